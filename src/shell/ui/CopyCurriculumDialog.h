#pragma once
// The copy-curriculum dialog: copies the study plans and subject templates of one
// cohort onto another of the same level, a row per level.

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace core {
class Prompter;
}
namespace db {
class Database;
}

namespace shell {

class CopyCurriculumDialog : public QDialog {
    Q_OBJECT
public:
    // startYear: the setting StartYear/StartYear, put into every year box.
    CopyCurriculumDialog(db::Database &db, const QString &startYear, core::Prompter &prompter, QWidget *parent = nullptr);

    // "เริ่ม": asks "เริ่มคัดลอก", copies the checked rows and tells how it went.
    void start();

    // Row 0, 1, 2 = levels "1", "2", "3".
    QCheckBox *rowCheck(int row) const { return m_check[row]; }
    QComboBox *sourceYear(int row) const { return m_source[row]; }
    QComboBox *targetYear(int row) const { return m_target[row]; }

private:
    db::Database &m_db;
    core::Prompter &m_prompter;
    QCheckBox *m_check[3] = {};
    QComboBox *m_source[3] = {};
    QComboBox *m_target[3] = {};
};

} // namespace shell
