#pragma once
// The academic-year dialog (YearDialog): the year to work in, the maker's news page and the program
// update. Shown by every run of the start-up sequence.

#include "shell/Startup.h"

#include <QDialog>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace core { class Prompter; }

namespace school { class AppContext; }

namespace shell {

class YearDialog : public QDialog {
    Q_OBJECT
public:
    YearDialog(school::AppContext &ctx, const YearDialogRequest &request, core::Prompter &prompter, QWidget *owner = nullptr);

    // The caption, the years offered, the year shown and the version (the dialog may be made
    // before they are known).
    void setRequest(const YearDialogRequest &request);
    // Lays the dialog out and draws its icons before it is shown.
    void makeReady();
    // While waiting (shown before the school's file is read and checked), "เปิด" cannot be
    // pressed and the network is not asked; both follow once the wait ends.
    void setWaiting(bool waiting);
    bool isPainted() const { return m_painted; }

    // The year confirmed with "เปิด" (checked and stored as "StartYear").
    QString year() const { return m_year; }
    QComboBox *yearBox() const { return m_yearBox; }
    QPushButton *updateButton() const { return m_updateButton; }
    // Which page shows: 0 the news page, 1 the offline placeholder.
    int page() const;

    // The online part of showing: news page, version check and its question.
    void showOnlinePart();
    // "เปิด": checks and stores the year; stays open with a message when it is no year.
    void acceptYear();
    // Downloads the update and, when the user agrees, starts the install script and ends the program.
    void startUpdate();
    void runSupportTool();
    // The user accepted an update: start-up must end the program.
    bool updateAccepted() const { return m_updateAccepted; }

signals:
    // The dialog's first paint (its picture on the screen follows at once).
    void firstPainted();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QStackedWidget *buildPages();
    QHBoxLayout *buildCommandRow();

    school::AppContext &m_ctx;
    core::Prompter &m_prompter;
    YearDialogRequest m_request;
    QString m_year;
    bool m_shown = false;
    bool m_painted = false;
    bool m_waiting = false;
    bool m_onlinePartDue = false;
    bool m_updateAccepted = false;

    QLabel *m_caption;
    QStackedWidget *m_pages;
    QLabel *m_news;
    QLabel *m_versionLabel;
    QProgressBar *m_busy;
    QPushButton *m_updateButton;
    QPushButton *m_supportButton;
    QComboBox *m_yearBox;
    QPushButton *m_openButton;
    QPushButton *m_closeButton;
};

} // namespace shell
