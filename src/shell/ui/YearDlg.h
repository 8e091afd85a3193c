#pragma once
// The academic-year dialog (TYearDlg): the year to work in, the maker's news page and the program
// update. Shown by every run of the start-up sequence.

#include "shell/Startup.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace core { class Prompter; }

namespace shell {

class AppContext;

class TYearDlg : public QDialog {
    Q_OBJECT
public:
    TYearDlg(AppContext &ctx, const YearDialogRequest &request, core::Prompter &prompter, QWidget *owner = nullptr);

    // The year confirmed with "เปิด" (checked and stored as "StartYear").
    QString year() const { return m_year; }
    QComboBox *yearBox() const { return ComboBox1; }
    QPushButton *updateButton() const { return Button1; }
    // Which page shows: 0 the news page, 1 the offline placeholder.
    int page() const;

    // The online part of showing: news page, version check and its question.
    void FormShow();
    // OKBtn: checks and stores the year; stays open with a message when it is no year.
    void OKBtnClick();
    // Downloads the update and, when the user agrees, starts the install script and ends the program.
    void UpdateStart();
    void Button2Click();
    // The user accepted an update: start-up must end the program.
    bool updateAccepted() const { return m_updateAccepted; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    AppContext &m_ctx;
    core::Prompter &m_prompter;
    YearDialogRequest m_request;
    QString m_year;
    bool m_shown = false;
    bool m_updateAccepted = false;

    QLabel *Panel6;
    QStackedWidget *PageControl1;
    QLabel *News;
    QLabel *Label2;
    QProgressBar *AI;
    QPushButton *Button1;
    QPushButton *Button2;
    QComboBox *ComboBox1;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
};

} // namespace shell
