/*
 * Connects menu commands to the dialogs, windows and functions that carry them out, and reports
 * the results through the main window's prompter. installBackupAndToolCommands registers one
 * lambda for each command, and the work starts only when a command is run. Modal dialogs live on
 * the stack for the length of the call, whereas windows that stay open are created with new and
 * passed to openChild. Backup and download share the main window's progress display.
 */
#include "shell/ui/BackupCommands.h"
#include "shell/ui/Log.h"

#include "platform/OnlineState.h"
#include "platform/RemoteServer.h"
#include "school/Level.h"
#include "school/Settings.h"
#include "shell/Backup.h"
#include "shell/MakerTools.h"
#include "shell/YearChoice.h"
#include "shell/ui/CopyCurriculumDialog.h"
#include "shell/ui/FindStudentDialog.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MakerToolsDialogs.h"
#include "shell/ui/MakerToolsMonitor.h"
#include "shell/ui/RestoreWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QPointer>

namespace shell {

using namespace school;

void backupToDisk(MainWindow &main)
{
    AppContext &ctx = main.context();
    db::Database &db = ctx.database();
    // The hooks give runBackupCommand its access to the settings and the folder dialog, so the
    // command itself needs no window. They hold references to `db` and `main` and are meant for
    // this call alone.
    BackupCommandHooks hooks;
    hooks.readFolderSetting = [&db] { return readSetting(db, QStringLiteral("Backup"), QStringLiteral("StrPath")); };
    hooks.writeFolderSetting = [&db](const QString &folder) {
        writeSetting(db, QStringLiteral("Backup"), QStringLiteral("StrPath"), folder);
    };
    hooks.chooseFolder = [&main](const QString &offered) {
        const QString chosen = QFileDialog::getExistingDirectory(&main, QStringLiteral("Backup to disk"), offered);
        // Cancelling the dialog gives an empty text, for which no folder may be made. mkpath
        // succeeds when the folder already exists.
        if (!chosen.isEmpty())
            QDir().mkpath(chosen);
        return chosen;
    };
    try {
        const BackupResult r = runBackupCommand(db, ctx.appPath(), hooks, main.progress());
        // An archive that was written but has a non-empty dateNotKept is reported as a warning
        // rather than a plain success. With an empty archivePath no message is shown.
        if (!r.archivePath.isEmpty() && r.dateNotKept.isEmpty())
            main.prompter().inform(backupDoneMessage(r));
        else if (!r.archivePath.isEmpty())
            main.prompter().warn(backupDoneMessage(r));
    } catch (const BackupError &e) {
        core::logCaught(lcShellUi, QStringLiteral("backupToDisk"), e);
        // The exception may have left the progress display running, so it is ended before the
        // message box opens.
        if (main.progress())
            main.progress()->end();
        main.prompter().warn(e.message());
    } catch (const db::Error &e) {
        core::logCaught(lcShellUi, QStringLiteral("backupToDisk"), e);
        if (main.progress())
            main.progress()->end();
        main.prompter().warn(e.message());
    }
}

void findStudentAndOpenClass(MainWindow &main)
{
    AppContext &ctx = main.context();
    FindStudentDialog dlg(ctx.database(), ctx.year().toInt(), &main);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const std::optional<FoundStudent> found = dlg.chosen();
    if (!found)
        return;
    // A class name that belongs to no level is dropped here, before openClass is asked for a
    // window.
    if (!Level::ofClass(found->className))
        return;
    // The class opens in the student's cohort; the context keeps the academic year from the
    // start (a cohort outside its level that year opens at its last class).
    QWidget *window = main.openClass(found->className, found->scYear.toInt());
    // The class window offers locateStudent(sclink); it moves the list to the found student.
    if (window)
        QMetaObject::invokeMethod(window, "locateStudent", Q_ARG(QString, found->sclink));
}

namespace {

void downloadFromServerCommand(MainWindow &main)
{
    const std::optional<platform::RemoteConfig> config = ConnectDialog::ask(&main);
    if (!config)
        return;
    std::unique_ptr<platform::RemoteServer> server = platform::makeRemoteServer(*config);
    // On failure the server's own error text is preferred, and the general message stands in when
    // that text is empty.
    if (!server->open()) {
        main.prompter().warn(server->lastError().isEmpty() ? QStringLiteral("ติดต่อ Server ไม่ได้") : server->lastError());
        return;
    }
    const DownloadReport report = downloadFromServer(*server, main.context().database(), main.progress(),
                                                     QStringLiteral("นำเข้าข้อมูลจาก ") + config->database);
    // The connection is closed before the message box, so it is not held open while the user reads
    // the report.
    server->close();
    if (report.complete())
        main.prompter().inform(report.message());
    else
        main.prompter().warn(report.message());
}

void environmentCommand(MainWindow &main)
{
    // The list is appended to one text window, so a second click lists it again.
    static QPointer<QPlainTextEdit> text;
    // QPointer turns null when the window is destroyed, so the next click builds a new one instead
    // of using a dangling pointer. A window that was merely hidden keeps its text and is shown
    // again by the show() below.
    if (!text) {
        text = new QPlainTextEdit;
        text->setWindowTitle(QStringLiteral("Get all environment variables"));
        main.openChild(text);
    }
    for (const QString &line : environmentLines())
        text->appendPlainText(line);
    text->show();
}

} // namespace

void installBackupAndToolCommands(MainWindow &main)
{
    // The lambdas keep this pointer after the function returns, so the main window has to outlive
    // the commands set on it.
    MainWindow *m = &main;
    main.setCommand(menu::BackupToDisk, [m] { backupToDisk(*m); });
    main.setCommand(menu::RestoreFromDisk, [m] {
        m->openChild(new RestoreWindow(m->context(), m->prompter()));
    });
    main.setCommand(menu::FindStudent, [m] { findStudentAndOpenClass(*m); });
    main.setCommand(menu::CopyCurriculum, [m] {
        db::Database &db = m->context().database();
        // The start year is read from the settings at each click, so the dialog gets the value
        // stored at that moment and not the one from installation.
        CopyCurriculumDialog dlg(db, storedStartYear(db), m->prompter(), m);
        dlg.exec();
    });
    main.setCommand(menu::DatabaseMonitor, [m] {
        m->openChild(new MakerToolsMonitor(m->context().database(), m->prompter()));
    });
    main.setCommand(menu::AdminInfo, [m] {
        AdminInfoDialog dlg(m);
        dlg.exec();
    });
    main.setCommand(menu::Environment, [m] { environmentCommand(*m); });
    main.setCommand(menu::InternetState, [m] {
        // Each message gets its own box, one after another.
        for (const QString &flag : internetStateMessages(platform::onlineState()))
            m->prompter().inform(flag);
    });
    main.setCommand(menu::DownloadDatabase, [m] { downloadFromServerCommand(*m); });
}

} // namespace shell
