#include "app/ClassWindowExtensions.h"
#include "app/JobNewsHook.h"
#include "app/Log.h"
#include "app/StartupProbe.h"
#include "classwin/ui/ClassWindow.h"
#include "core/AppPath.h"
#include "db/HugePages.h"
#include "db/OpenAhead.h"
#include "exchange/ui/ExchangeCommands.h"
#include "exchange/ui/OlderImportDialog.h"
#include "platform/SingleCopy.h"
#include "platform/System.h"
#include "printing/ui/DesignerOpener.h"
#include "printing/ui/SideReportWindows.h"
#include "report/JobWatcher.h"
#include "report/ui/JobNewsWindow.h"
#include "report/ui/ReportPrinter.h"
#include "school/AppContext.h"
#include "school/SchoolRecord.h"
#include "shell/PreferencesFile.h"
#include "shell/Startup.h"
#include "shell/YearDialogCopy.h"
#include "shell/ui/BackupCommands.h"
#include "shell/ui/MainWindow.h"
#include "ui/QtThai.h"
#include "ui/ShownMessageLog.h"

#include <QApplication>

#include <thread>

#include "db/Dataset.h"

int main(int argc, char *argv[])
{
    db::keepFreedMemory();
    db::adviseHugePagesForTheMainHeap();
    QApplication::setApplicationName(QStringLiteral("zorv"));
    // One running copy: the lock is taken first; a second copy says so once Qt's application
    // exists and ends before any window does.
    platform::SingleCopyLock lock(platform::programFileName());
    // SQLite reads the whole schema of the school's file first (some hundred milliseconds with
    // many cohort years): it does so on a thread of its own from here on, while Qt starts and the
    // windows are built. Only the copy that holds the lock opens the file.
    std::unique_ptr<db::OpenAhead> ahead;
    if (lock.acquire())
        ahead = std::make_unique<db::OpenAhead>(
            school::AppContext::databasePathIn(core::resolveAppPath(platform::programFolder())));
    // The cipher of the school's name, read before the year dialog, is readied on another (its
    // first use loads OpenSSL's configuration and providers).
    const std::jthread cipherAhead(school::prepareFieldCipher);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Zorv"));
    QApplication::setApplicationVersion(platform::versionText());
    // Qt's own dialogs and menus speak Thai from the first window on.
    ui::installQtThai();
    // Warnings and errors shown to the user go to the log as well (the log file starts once the
    // data folder is known).
    ui::logShownMessages(app);
    // Notes the moments of the start for bench_startup when ZORV_STARTUP_PROBE asks.
    app::installStartupProbe(app);

    {
        shell::WidgetPrompter prompter;
        if (!shell::acquireSingleCopy(lock, prompter)) {
            qCInfo(lcApp) << "not started: the single-copy lock was not taken";
            return 1;
        }
    }

    shell::MainWindow main;
    main.context().setDatabaseAhead(std::move(ahead));
    // Subsystems that are built later enable their menu items here (MainWindow::setCommand,
    // MainWindow::setClassWindowFactory).
    shell::installBackupAndToolCommands(main);
    classwin::installClassWindow(main);
    app::installClassWindowExtensions();
    printing::ui::installSideReports(main);
    printing::ui::installReportDesigner();
    exchange::ui::installMainWindowImports({
        [&main](const QString &item, std::function<void()> fn) { main.setCommand(item, std::move(fn)); },
        [&main]() -> db::Database & { return main.context().database(); },
        [&main] { return main.context().appPath(); },
        [&main] { return main.context().userGroup(); },
        [&main] { return main.context().year(); },
        [&main]() -> core::Prompter & { return main.prompter(); },
        &main,
    });
    // The news of print jobs belongs to the main window: it closes with it.
    report::ui::JobNewsWindow::setOwner(&main);
    if (app::jobNewsHookAsked())
        return app::runJobNewsHook(main);
    switch (main.start()) {
    case shell::StartupResult::Ready:
        break;
    case shell::StartupResult::Cancelled:
        qCInfo(lcApp) << "start cancelled by the user";
        return 0;
    default:
        qCWarning(lcApp) << "the start did not end well; the program ends";
        return 1;
    }
    // The printer chosen last time is offered first; a new choice is kept in PPWork.ini.
    report::ui::PrintChoices::session().setSettingsFile(shell::PreferencesFile(main.context().appPath()).path());
    // Jobs handed over in an earlier session and not ended then are followed again; what became of
    // them while the program was closed is told once.
    report::ui::showPrintJobNews();
    report::JobWatcher::session().remember(main.context().appPath() + QStringLiteral("PrintJobs.txt"));
    main.show();
    const int status = app.exec();
    // What the year dialog shows of the school's file, kept for the next start with the file's
    // stamp (shown at once while that start reads the file, if the file is still as it is now).
    shell::keepYearDialogCopy(main.context().database(), main.context().appPath());
    qCInfo(lcApp) << "the program ends with status" << status;
    return status;
}
