#pragma once
// What became of the session's print jobs, in one window that blocks none: one line per job (the
// job's name — the form, its class or student and its number of pages —, the pages, the printer,
// its state and the reason, in Thai), and the whole text of the chosen line below the list. The
// window belongs to the main window (setOwner), so it closes with the program and never keeps it
// running. News that comes while a modal question is up (the "jobs still waiting" question, a
// message box) waits until the question is answered: the window never covers it.
//
//   report::ui::JobNewsWindow::setOwner(&mainWindow);        // at start
//   report::ui::JobNewsWindow::session().tell(news);         // each report::JobWatcher::news

#include "report/PrintJobs.h"

#include <QWidget>

class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace report::ui {

class JobNewsWindow : public QWidget {
    Q_OBJECT
public:
    // The columns of the list.
    enum Column { JobColumn, PagesColumn, PrinterColumn, StateColumn, ReasonColumn };
    // Data of a line's first column: the whole text told of the job, and how many times it was told.
    static constexpr int TextRole = Qt::UserRole;
    static constexpr int TurnRole = Qt::UserRole + 1;

    // The window of the session: made on first use, a window of its own owned by the owner.
    static JobNewsWindow &session();
    // The window the news window belongs to (the main window); the news window made before is
    // given to it.
    static void setOwner(QWidget *owner);
    // The window of the session when it exists (for tests and the end of the program).
    static JobNewsWindow *existing();

    // Puts the news of a job on its line (a new line for a job not told before) and shows the
    // window, once no modal question is up. A job's end without anything to tell (printed)
    // updates its line only when it has one.
    void tell(const report::JobNews &news);

    QTreeWidget *list() const { return m_list; }

private:
    explicit JobNewsWindow(QWidget *owner);
    void showWhenFree();
    void showChosen();

    QTreeWidget *m_list = nullptr;
    QPlainTextEdit *m_text = nullptr;
    bool m_waiting = false;
};

} // namespace report::ui
