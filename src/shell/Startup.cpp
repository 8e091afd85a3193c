#include "shell/Startup.h"
#include "core/AppPath.h"
#include "core/Feedback.h"
#include "core/Log.h"
#include "core/MachineInfo.h"
#include "platform/DesktopEntry.h"
#include "platform/SingleCopy.h"
#include "platform/System.h"
#include "report/TempFolders.h"
#include "school/AppContext.h"
#include "school/OldAssessmentZeros.h"
#include "school/SchoolRecord.h"
#include "school/TableEngine.h"
#include "shell/Log.h"
#include "shell/PreferencesFile.h"
#include "shell/PrivateWorkFolder.h"
#include "shell/ProgramUpdate.h"
#include "shell/Restore.h"
#include "shell/StyleNames.h"
#include "shell/YearChoice.h"
#include "shell/YearDialogCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace shell {

using namespace school;

StartupEnvironment StartupEnvironment::fromSystem(const QStringList &argumentsAfterProgram)
{
    StartupEnvironment env;
    env.computerName = core::computerName();
    env.arguments = argumentsAfterProgram;
    env.programFolder = platform::programFolder();
    env.programFile = platform::programFilePath();
    env.desktopFolder = platform::desktopFolder();
    env.versionText = platform::versionText();
    env.localeName = core::systemLocaleName();
    env.dpi = platform::screenDpi();
    env.today = QDate::currentDate();
    return env;
}

QString userGroup(const QString &computerName, const QStringList &arguments)
{
    if (!arguments.isEmpty() && !arguments.first().isEmpty())
        return arguments.first();
    for (const QString &w : MakerWorkstations)
        if (w.compare(computerName.trimmed(), Qt::CaseInsensitive) == 0)
            return QStringLiteral("^^^^^^");
    return QStringLiteral("SCHOOL");
}

bool acquireSingleCopy(platform::SingleCopyLock &lock, core::Prompter &prompter)
{
    if (lock.acquire())
        return true;
    prompter.warn(platform::singleCopyRefusal(lock));
    return false;
}

WindowPlacement windowPlacement(int dpi, int screenWidth)
{
    const double s = dpi / 96.0;
    const int w = qRound(1400 * s);
    return {w >= screenWidth, w, qRound(900 * s)};
}

QStringList statusBarTexts(const AppContext &ctx, const StartupEnvironment &env)
{
    return {QStringLiteral("ปีการศึกษา :") + ctx.year(),
            QStringLiteral("V.") + env.versionText,
            QStringLiteral("Locale ") + env.localeName,
            QString::number(env.dpi) + QStringLiteral(" dpi"),
            ctx.userGroup(),
            QDir::toNativeSeparators(ctx.databasePath())};
}

namespace {

// The desktop entry the start makes (it is missing), empty when there is none to make.
QString missingDesktopEntry(const StartupEnvironment &env)
{
    if (env.desktopFolder.isEmpty() || !QDir(env.desktopFolder).exists())
        return {};
    const QString entry = env.desktopFolder + QLatin1Char('/') + platform::shortcutFileName(QStringLiteral("Zorv"));
    return QFileInfo::exists(entry) ? QString() : entry;
}

// The desktop entry, made when it is missing.
void ensureDesktopEntry(const AppContext &ctx, StartupHost &host, core::Prompter &prompter,
                        const StartupEnvironment &env)
{
    if (missingDesktopEntry(env).isEmpty())
        return;
    const QString icon = ctx.appPath() + QStringLiteral("icon.ico");
    QFile::remove(icon); // an error is ignored
    host.saveProgramIcon(icon);
    // The desktop folder of the environment (the system's desktop unless a test gives its own).
    // Made is said only of an entry that was written.
    QString failure;
    if (platform::createShortcut(env.programFile, platform::ShortcutType::OtherFolder, env.desktopFolder, ctx.appPath(),
                                 {}, QStringLiteral("Zorv"), &failure)
            .isEmpty())
        prompter.warn(ShortcutFailedMessage + failure);
    else
        prompter.inform(ShortcutMessage);
}

YearDialogRequest yearDialogRequest(const QString &schoolName, const QString &appPath, const QString &initialText,
                                    const StartupEnvironment &env)
{
    YearDialogRequest request;
    request.title = QStringLiteral(" โรงเรียน ") + schoolName;
    request.years = loadYearList(appPath);
    request.initialText = initialText;
    request.versionLabel = QStringLiteral("V.") + env.versionText;
    return request;
}

// Opens the school's file and reads its record (the start's checks before the year dialog); the
// year dialog, shown early from the last session's copy when the file is as that session left
// it and nothing is to be told before it. The end of the start when it failed (told).
std::optional<StartupResult> openSchoolFile(AppContext &ctx, StartupHost &host, core::Prompter &prompter,
                                            const StartupEnvironment &env, SchoolRecord &record)
{
    host.prepareYearDialog();
    if (missingDesktopEntry(env).isEmpty())
        if (const std::optional<YearDialogCopy> copy = readYearDialogCopy(ctx.appPath()))
            host.showYearDialogEarly(
                yearDialogRequest(copy->schoolName, ctx.appPath(), initialYear(copy->startYear, env.today), env));
    if (!ctx.openDatabase()) {
        host.withdrawYearDialog();
        prompter.warn(DatabaseUnavailableMessage);
        return StartupResult::DatabaseUnavailable;
    }

    ensureDesktopEntry(ctx, host, prompter, env);

    db::Database &db = ctx.database();
    try {
        ensureStartupTables(db);
        if (!loadSchoolRecord(db, QString(), {}, record)) {
            host.withdrawYearDialog();
            prompter.warn(NoDatabaseMessage);
            return StartupResult::NoDatabase;
        }
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("runStartup"), e);
        host.withdrawYearDialog();
        prompter.warn(e.message());
        prompter.warn(NoDatabaseMessage);
        return StartupResult::NoDatabase;
    }
    return std::nullopt;
}

} // namespace

StartupResult runStartup(AppContext &ctx, StartupHost &host, core::Prompter &prompter, const StartupEnvironment &env)
{
    ctx.setComputerName(env.computerName.trimmed());
    ctx.setUserGroup(userGroup(ctx.computerName(), env.arguments));

    ctx.setAppPath(core::resolveAppPath(env.programFolder));
    QDir().mkpath(ctx.appPath());
    // From here on the log is kept in the data folder as well.
    core::startLogFile(ctx.appPath());
    if (ctx.isFactoryGroup())
        QDir().mkpath(ctx.appPath() + QStringLiteral("SQLScript"));
    host.setFactoryMenuVisible(ctx.isFactoryGroup());

    // A restore broken off leaves its copy of the database behind; the database itself is whole.
    removeRestoreCopy(ctx.databasePath());
    // So does a backup or an unpacking killed midway: its folder under the work folder.
    if (removeStaleWorkFolders(restoreWorkFolder(ctx.appPath())) > 0)
        QDir().rmdir(restoreWorkFolder(ctx.appPath())); // only when nothing else is left there
    // And a preview of a copy of the program that was killed: its folders in the system's
    // temporary folder (those of copies running now stay).
    report::removeDeadTempFolders(QDir::tempPath());
    if (const QString memory = report::memoryFolderRoot(); !memory.isEmpty())
        report::removeDeadTempFolders(memory);
    // An update whose install script could not put the new program (or the old one's backup) in
    // place is told once, at the first start after it.
    if (const QString failed = update::takeInstallFailure(ctx.appPath()); !failed.isEmpty())
        prompter.warn(failed);
    // The style first: the database may still be being opened ahead (AppContext::setDatabaseAhead).
    const PreferencesFile preferences(ctx.appPath());
    const qint64 daysSinceBackup = preferences.daysSinceBackup(env.today);
    host.applyStyle(knownStyleName(preferences.styleName()));

    SchoolRecord record;
    if (const std::optional<StartupResult> failed = openSchoolFile(ctx, host, prompter, env, record))
        return *failed;
    db::Database &db = ctx.database();
    ctx.particulars() = record;
    host.setCaption(ctx.particulars().name);

    const QString year =
        host.chooseYear(yearDialogRequest(ctx.particulars().name, ctx.appPath(), initialYear(db, env.today), env));
    if (year.isEmpty())
        return StartupResult::Cancelled;
    ctx.setAcademicYear(year);

    host.fillStatusBar(statusBarTexts(ctx, env));

    const bool newDatabase = !hasTable(db, QStringLiteral("Std_System_Form"));
    try {
        checkTables(db, CheckHeader, QStringLiteral("0"), QStringLiteral("std"), ctx.year(), host.progress());
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("runStartup"), e);
        // Nothing after this can work without the school-wide tables: tell what failed and end.
        prompter.warn(CheckFailedMessage + QStringLiteral("\n") + e.message());
        return StartupResult::CheckFailed;
    }

    // A database made before the term assessments defaulted to no value: its never-assessed
    // students hold 0 ("ไม่ผ่าน") in every one; offered once, standing on "ไม่ใช่".
    try {
        school::OldAssessmentZeros(db).offerOnce(prompter, ctx.academicYear().toInt());
    } catch (const db::Error &e) {
        core::logCaught(lcShell, QStringLiteral("runStartup"), e);
        prompter.warn(QStringLiteral("ล้างผลประเมินที่เป็นค่าเริ่มต้น 0 ไม่สำเร็จ ข้อมูลยังคงเดิม\n") + e.message());
    }

    if (newDatabase && host.importAvailable()
        && prompter.ask(QStringLiteral("ต้องการ ") + ImportCaption) && ctx.database().isOpen())
        host.runImport();

    if (daysSinceBackup > BackupReminderDays && prompter.ask(BackupReminderQuestion))
        host.runBackup();
    return StartupResult::Ready;
}

} // namespace shell
