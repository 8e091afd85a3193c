#pragma once
// The restore window: unpacks a backup archive into the work folder, lets the
// user choose, view and edit the scripts, and runs the chosen ones against the open database.

#include "shell/Restore.h"

#include <QMainWindow>
#include <functional>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;

namespace core {
class Prompter;
}

namespace school { class AppContext; }

namespace shell {

// The question before a restore: what is replaced (the ticked tables) and what stays.
QString restoreQuestion(const QString &database, qsizetype tables);
// The question before the work folder is removed: only the unpacked scripts go; the database
// stays as it is.
QString deleteWorkFolderQuestion(const QString &folder, const QString &database);

class RestoreWindow : public QMainWindow {
    Q_OBJECT
public:
    // The prompter asks the window's questions and shows its messages.
    RestoreWindow(school::AppContext &ctx, core::Prompter &prompter, QWidget *parent = nullptr);
    ~RestoreWindow() override;

    // The archive and folder pickers (file dialogs by default; tests replace them). An empty
    // answer is Cancel.
    std::function<QString(const QString &startFolder)> chooseArchive;
    std::function<QString(const QString &startFolder)> chooseFolder;
    // The choice among the dated copies kept before earlier restores (captions, newest first):
    // the index chosen, -1 for Cancel (a list dialog by default; tests replace it).
    std::function<int(const QStringList &captions)> chooseEarlier;

    // Archive button: unpack a chosen archive into the work folder and list it.
    void openArchive();
    // Folder button: list the scripts of a chosen folder.
    void openFolder();
    // "เริ่ม Restore database".
    void startRestore();
    // "ฐานข้อมูลก่อน Restore": puts a dated copy back in place of the database, after a question.
    void putBackEarlier();
    // "Delete Temporary Folder" (with its question).
    void deleteTemporaryFolder();
    // "Save" (with its question).
    void saveScript();

    // Inspection for tests.
    QProgressBar *progressBar() const { return m_bar; }
    QStringList scriptNames() const;
    QStringList checkedScripts() const;
    void setChecked(const QString &name, bool on);
    QString scriptText() const;
    void setScriptText(const QString &text); // as if typed
    bool saveEnabled() const;
    QString workFolder() const;
    void selectScript(int row);
    void setContinueOnError(bool on);
    QCheckBox *selector(const QString &name) const; // "All", "Std", "=", ">="
    void setYearText(const QString &year);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGridLayout *buildSourcePanel();
    QHBoxLayout *buildSelectionRow();
    QSplitter *buildScriptPanel();
    QHBoxLayout *buildBottomRow();
    void listFolder(const QString &folder, bool fromArchive);
    void applySelector(QCheckBox *box);
    void loadScript();
    void setStatus(int panel, const QString &text);

    school::AppContext &m_ctx;
    core::Prompter &m_prompter;
    QLineEdit *m_server = nullptr;
    QLineEdit *m_database = nullptr;
    QLineEdit *m_tempFolder = nullptr;
    QCheckBox *m_all = nullptr;
    QCheckBox *m_std = nullptr;
    QCheckBox *m_equal = nullptr;
    QCheckBox *m_atLeast = nullptr;
    QLineEdit *m_year = nullptr;
    QCheckBox *m_continue = nullptr;
    QListWidget *m_list = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_save = nullptr;
    QProgressBar *m_bar = nullptr;
    QList<QLabel *> m_panels;
    bool m_loading = false;
};

} // namespace shell
