/*
 * Shows the print job news window filled with made-up jobs, for a run driven from outside through
 * stdin and stdout. The main window and the news come up first, then one job is handed to the
 * watcher and six more go straight to the news window, each with its own state. After 1.5 seconds
 * a line on stdout tells whether the news is visible, and a newline or the end of stdin triggers
 * the menu's Exit.
 */
#include "app/JobNewsHook.h"

#include "report/JobWatcher.h"
#include "report/ui/JobNewsWindow.h"
#include "report/ui/ReportPrinter.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace app {

bool jobNewsHookAsked() { return qEnvironmentVariableIsSet("ZORV_TEST_JOB_NEWS"); }

int runJobNewsHook(shell::MainWindow &main)
{
    main.show();
    report::ui::showPrintJobNews();
    report::JobWatcher::session().watch(
        {QStringLiteral("zorv-mute"), 7, QStringLiteral("ปพ.1 : บ ม.3/1 (2 หน้า)"), QStringLiteral("1-2")});
    using report::QueueJob;
    // Held appears twice because heldOnPurpose sets a deliberate hold apart from a printer fault.
    const struct {
        QueueJob::Status status;
        bool onPurpose;
        bool silent;
        const char *reason;
    } kinds[] = {
        {QueueJob::Held, false, false, "Paper jam in tray 2"},
        {QueueJob::Held, true, false, "ตั้งให้พักงานไว้จนกว่าจะสั่งปล่อยงาน"},
        {QueueJob::Waiting, false, false, "Printer cover open"},
        {QueueJob::Queued, false, true, "The printer is not responding."},
        {QueueJob::Dropped, false, false, "Paper jam in tray 2"},
        {QueueJob::Cancelled, false, false, "ผู้สั่งพิมพ์ยกเลิกงาน"},
    };
    int id = 100;
    for (const auto &k : kinds) {
        QueueJob state;
        // Ids run from 101 to 106, and id - 100 numbers the titles, so the first job reads ม.2/1.
        state.id = ++id;
        state.status = k.status;
        state.heldOnPurpose = k.onPurpose;
        state.printerSilent = k.silent;
        state.reason = QString::fromUtf8(k.reason);
        const report::WatchedJob job{QStringLiteral("zorv-letter"), id,
                                     QStringLiteral("ปพ.6 : บ ม.2/%1 (3 หน้า)").arg(id - 100), QStringLiteral("1-3")};
        report::ui::JobNewsWindow::session().tell({job, state, report::jobNewsText(job, state)});
    }
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &main);
    QObject::connect(input, &QSocketNotifier::activated, &main, [&main, input] {
        char c = 0;
        // End of input and a read error count as a newline; other bytes are ignored.
        if (::read(STDIN_FILENO, &c, 1) <= 0 || c == '\n') {
            // At end of input the descriptor stays readable, so the notifier would keep firing.
            input->setEnabled(false);
            main.action(shell::menu::Exit)->trigger();
        }
    });
    // Ready once the news shows and the watch has begun asking the server.
    QTimer::singleShot(1500, &main, [] {
        std::fputs(report::ui::JobNewsWindow::existing() && report::ui::JobNewsWindow::existing()->isVisible()
                       ? "ready\n"
                       : "no news\n",
                   stdout);
        // Piped stdout is buffered, so without the flush the waiting reader would not see the line
        // yet.
        std::fflush(stdout);
    });
    return QApplication::exec();
}

} // namespace app
