#pragma once
// The school-details dialog (SchoolDetailsDialog): edits the row of Std_Station_Ini; "บันทึก" saves and
// closes with OK (the main window then runs start-up again), "ออก" closes without saving.

#include <QDialog>
#include <QHash>

class QGridLayout;
class QPlainTextEdit;
class QWidget;

namespace core { class Prompter; }

namespace school { class AppContext; }

namespace shell {

class SchoolDetailsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SchoolDetailsDialog(school::AppContext &ctx, QWidget *owner = nullptr);

    // The edit box of a column ("MaSt2", "MaSt9", …): a QLineEdit or, for MaSt9, a QPlainTextEdit.
    QWidget *editor(const QString &column) const { return m_editors.value(column); }
    // Text of a column's box.
    QString text(const QString &column) const;
    void setText(const QString &column, const QString &value);

    // "บันทึก": stores the editable boxes and closes with OK; an error is shown and the dialog stays.
    void save();

private:
    void addFields(QGridLayout *grid);
    QPlainTextEdit *multiLineBox(const QString &column, const QString &value);

    school::AppContext &m_ctx;
    QHash<QString, QWidget *> m_editors;
};

} // namespace shell
