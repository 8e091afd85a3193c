#pragma once
// "นำข้อมูลเข้า": takes over the older transcript program's data folder (years, levels, pictures,
// remarks, templates, school particulars). The user picks the folder, ticks the years and the
// template folder, compares the raw and re-decoded names of the preview to choose the encoding,
// and starts after a question naming the years whose tables are replaced; Enter in the folder
// box only lists the folder. While a student table is copied the two rich-text views show the
// assessment criteria (STUDY) and remarks (MEMO) of the student being written. The log shows
// each table and is saved as Import.txt in the data folder.

#include "exchange/classio/OlderImport.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QVBoxLayout;

namespace core { class Prompter; }
namespace db { class Database; }

namespace exchange::ui {

class OlderImportDialog : public QDialog {
    Q_OBJECT
public:
    OlderImportDialog(db::Database &db, QString appPath, QString userGroup, core::Prompter &prompter, QWidget *parent = nullptr);

    // Lists the subfolders of root and previews the first line.
    void setRoot(const QString &root);
    // "เริ่มนำเข้า": asks first; false when the user said no.
    bool startImport();
    // The job over the ticked lines; the log is shown and saved as Import.txt.
    void runImport();

    QListWidget *folders() const { return m_folders; }
    QStringList logLines() const;
    QString previewText(int which) const; // 0-2 raw, 3-5 re-decoded

private:
    QVBoxLayout *buildOptions();
    void preview();
    QList<OlderFolder> lines() const;
    OlderImportOptions options() const;

    db::Database &m_db;
    QString m_appPath;
    QString m_userGroup;
    core::Prompter &m_prompter;
    QLineEdit *m_root;
    QListWidget *m_folders;
    QRadioButton *m_plain;
    QRadioButton *m_recode;
    QCheckBox *m_data;
    QCheckBox *m_templates;
    QList<QLineEdit *> m_preview;
    QTextEdit *m_study;
    QTextEdit *m_memo;
    QPlainTextEdit *m_log;
    QProgressBar *m_bar;
    QPushButton *m_start;
    QPushButton *m_close;
};

// What the main window's imports need of the main window.
struct MainWindowHooks {
    std::function<void(const QString &item, std::function<void()> handler)> setCommand;
    std::function<db::Database &()> database;
    std::function<QString()> appPath;
    std::function<QString()> userGroup;
    std::function<QString()> academicYear;
    std::function<core::Prompter &()> prompter;
    QWidget *owner = nullptr;
};

// Connects the main window's import items: shell::menu::OlderImport (the older program's
// folder), RegisStudentList (the registration system's list) and DataCenterStudentList.
void installMainWindowImports(const MainWindowHooks &hooks);

} // namespace exchange::ui
