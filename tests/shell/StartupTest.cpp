// The start-up sequence with injected answers, the academic-year choice and PPWork.ini.
#include "shell/Startup.h"
#include "BackupInChild.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "platform/SingleCopy.h"
#include "report/TempFolders.h"
#include "school/AppContext.h"
#include "school/Settings.h"
#include "school/TableEngine.h"
#include "shell/PreferencesFile.h"
#include "shell/ProgramUpdate.h"
#include "shell/YearChoice.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace shell;
using namespace school;

namespace {

// Answers the year dialog the way the dialog's OK button does (checked and stored), or cancels.
class TestHost : public StartupHost {
public:
    // An empty answer plays the cancel. The default 2567 is also the year the dialog offers for
    // the date in testEnvironment.
    explicit TestHost(AppContext &ctx, QString answer = QStringLiteral("2567")) : ctx(ctx), answer(std::move(answer)) {}
    QString chooseYear(const YearDialogRequest &request) override
    {
        // Noted before the answer is looked at, so a cancelled dialog is counted too and an empty
        // list proves that the dialog was never reached.
        requests << request;
        if (answer.isEmpty())
            return {};
        // Uses the database of the same context that runStartup works on, so the year is stored
        // where the start-up reads it. A year confirmYear refuses comes back as an empty string,
        // the same as a cancel; a test that wants the start to go on must answer with a year from
        // 2540 to 2632.
        return confirmYear(ctx.database(), answer).value_or(QString());
    }
    void fillStatusBar(const QStringList &panels) override { status = panels; }
    void setCaption(const QString &c) override { caption = c; }
    void applyStyle(const QString &name) override { style = name; }
    // Off unless a test turns it on. The imports and backups below are only counted, so saying yes
    // to a question changes nothing in the folder.
    bool importAvailable() const override { return canImport; }
    void runImport() override { ++imports; }
    void runBackup() override { ++backups; }

    AppContext &ctx;
    QString answer;
    QList<YearDialogRequest> requests;
    QStringList status;
    QString caption, style;
    bool canImport = false;
    int imports = 0, backups = 0;
};

// Gives the start-up fixed facts in place of the machine's own, so that the status bar, the user
// group and the day counts are the same wherever the tests run. With no desktop folder passed,
// nothing is told about a desktop entry; tests that compare the whole of `told` depend on that.
StartupEnvironment testEnvironment(const QString &desktop = {})
{
    StartupEnvironment env;
    env.computerName = QStringLiteral("school-pc");
    env.programFolder = QStringLiteral("/nonexistent/zorv/");
    env.programFile = env.programFolder + QStringLiteral("zorv");
    env.desktopFolder = desktop;
    env.versionText = QStringLiteral("1.0.2.106");
    env.localeName = QStringLiteral("ไทย (ไทย)");
    env.dpi = 96;
    // 2024 + 543 = 2567, the year expected in the dialog as long as no StartYear is stored.
    env.today = QDate(2024, 6, 20);
    return env;
}

} // namespace

TEST(Startup, FirstStartInAnEmptyFolderBuildsTheDatabase)
{
    testsupport::TempHome home;
    QTemporaryDir desktop;
    AppContext ctx;
    TestHost host(ctx);
    host.canImport = true;
    // Answers no to each question and keeps what was asked and told, in order, for the checks
    // below.
    core::FixedPrompter prompter(false);
    // A copy of the database that a restore broken off left behind goes at the start.
    QFile left(home.path() + QStringLiteral("F0000.db-restore"));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();
    ASSERT_EQ(runStartup(ctx, host, prompter, testEnvironment(desktop.path())), StartupResult::Ready);
    EXPECT_FALSE(left.exists());

    // The context was given no folder by the test: runStartup has to set it. The path ends with a
    // slash, which is why file names are simply appended to it.
    EXPECT_EQ(ctx.appPath(), home.path());
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("F0000.db")));
    // Year.ini: the fifty years 2551 … 2600, one per line.
    QFile years(home.path() + QStringLiteral("Year.ini"));
    ASSERT_TRUE(years.open(QIODevice::ReadOnly));
    // Empty parts are skipped so that a line break after the last year does not count as a
    // fifty-first entry.
    const QStringList lines = QString::fromUtf8(years.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 50);
    EXPECT_EQ(lines.first(), QStringLiteral("2551"));
    EXPECT_EQ(lines.last(), QStringLiteral("2600"));
    // Has to stop the test when it fails, as first() may not be called on an empty list.
    ASSERT_EQ(host.requests.size(), 1);
    // The dialog must offer the very list that was written to Year.ini, in the same order.
    EXPECT_EQ(host.requests.first().years, lines);
    EXPECT_EQ(host.requests.first().initialText, QStringLiteral("2567")); // June 2024, no StartYear yet
    EXPECT_EQ(host.requests.first().title, QStringLiteral(" โรงเรียน vัavezadีuv"));

    // Stored by the host's confirmYear, as the real dialog would; the context's year below must
    // agree with it.
    EXPECT_EQ(readSetting(ctx.database(), QStringLiteral("StartYear"), QStringLiteral("StartYear")), QStringLiteral("2567"));
    EXPECT_EQ(ctx.year(), QStringLiteral("2567"));
    EXPECT_EQ(ctx.particulars().code, QStringLiteral("0000"));
    EXPECT_EQ(ctx.particulars().st[2], QStringLiteral("สำนักงานคณะกรรมการการศึกษาขั้นพื้นฐาน"));
    EXPECT_EQ(host.caption, QStringLiteral("vัavezadีuv"));
    EXPECT_EQ(ctx.userGroup(), QStringLiteral("SCHOOL"));
    // These come from two steps of the start: Std_Station_Ini is there before the year dialog,
    // while Std_System_Form is made only after a year was chosen, as the cancelling test shows.
    for (const char *t : {"Std_Station_Ini", "Std_StRoom", "Std_Option_Ini", "Std_Startup_set", "Std_System_Form", "Std_Regis_Surname"})
        EXPECT_TRUE(hasTable(ctx.database(), QString::fromLatin1(t))) << t;

    // The order of the panels is part of the check. The user group is the fifth, and the user
    // group test reads it by its index 4.
    EXPECT_EQ(host.status, (QStringList{QStringLiteral("ปีการศึกษา :2567"), QStringLiteral("V.1.0.2.106"),
                                        QStringLiteral("Locale ไทย (ไทย)"), QStringLiteral("96 dpi"),
                                        QStringLiteral("SCHOOL"), home.path() + QStringLiteral("F0000.db")}));
    // With no PPWork.ini there is no stored style name, so the default applies.
    EXPECT_EQ(host.style, QStringLiteral("Windows"));
    // A new database is offered the import; with no PPWork.ini the backup reminder follows.
    EXPECT_EQ(prompter.asked, (QStringList{QStringLiteral("ต้องการ นำเข้าข้อมูลจากโปรแกรม Ulvo"), BackupReminderQuestion}));
    // The question was asked but answered no, so the host must not have been called.
    EXPECT_EQ(host.imports, 0);
    // The desktop entry was missing: made, with the message and the icon path.
    EXPECT_TRUE(QFile::exists(desktop.filePath(QStringLiteral("Zorv.desktop"))));
    EXPECT_TRUE(prompter.told.contains(ShortcutMessage));

    // The next start finds the tables, the entry and the year: no import question, no shortcut message.
    TestHost again(ctx, QStringLiteral("2566"));
    again.canImport = true;
    core::FixedPrompter second(true);
    ASSERT_EQ(runStartup(ctx, again, second, testEnvironment(desktop.path())), StartupResult::Ready);
    // Comes from the StartYear that the first run stored, not from this host's answer 2566, which
    // takes effect only after the dialog and is checked last.
    EXPECT_EQ(again.requests.first().initialText, QStringLiteral("2567"));
    // The reminder comes again because there is still no PPWork.ini: the first run's answer was
    // no.
    EXPECT_EQ(second.asked, QStringList{BackupReminderQuestion});
    // This prompter says yes, so the reminder leads to one call of runBackup.
    EXPECT_EQ(again.backups, 1);
    EXPECT_FALSE(second.told.contains(ShortcutMessage));
    EXPECT_EQ(ctx.year(), QStringLiteral("2566"));
}

// A desktop whose disk is full gets no entry, and start-up says why instead of saying it made one.
TEST(Startup, ADesktopEntryThatCannotBeWrittenIsToldNotClaimed)
{
    testsupport::TempHome home;
    QTemporaryDir dir;
    testsupport::SmallDisk desktop(dir.filePath(QStringLiteral("Desktop")), 64);
    if (!desktop.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    // With no room left, writing the entry fails with the system's "No space left on device",
    // which the message must carry.
    ASSERT_TRUE(desktop.fill());
    AppContext ctx;
    TestHost host(ctx);
    core::FixedPrompter prompter(false);
    // A desktop entry that cannot be made is told but does not stop the start.
    ASSERT_EQ(runStartup(ctx, host, prompter, testEnvironment(desktop.path())), StartupResult::Ready);
    EXPECT_FALSE(prompter.told.contains(ShortcutMessage));
    // filter() keeps each message that contains the failure text, so this asks for exactly one
    // such message, with the path and the reason after it, and leaves other messages out of the
    // comparison.
    EXPECT_EQ(
        prompter.told.filter(ShortcutFailedMessage),
        QStringList{
            ShortcutFailedMessage +
            QStringLiteral("เขียนแฟ้ม %1/Zorv.desktop ไม่ได้: ดิสก์เต็ม (No space left on device)").arg(desktop.path())});
    // A cut-short entry must not stay behind: the next start would find a file of that name where
    // an entry belongs.
    EXPECT_EQ(desktop.names(), QStringList());
}

TEST(Startup, WorkFolderOfAKilledBackupGoesAtTheNextStart)
{
    testsupport::TempHome home;
    {
        // Lives in its own block so that this connection is gone before the child process works on
        // the same file.
        db::Database d(home.path() + QStringLiteral("F0000.db"));
        d.execScript(QStringLiteral("CREATE TABLE Std_A(a); CREATE TABLE Std_B(b); INSERT INTO Std_B VALUES(1)"));
    }
    // SIGKILL cannot be caught, so the child gets no chance to remove its work folder itself.
    backupchild::runUntil(home.path() + QStringLiteral("F0000.db"), home.path(), SIGKILL, 0); // with part files
    // Proves that there is something to remove. Without it the check after the start would also
    // pass if the child had left nothing.
    ASSERT_EQ(backupchild::workFolders(home.path()).size(), 1);

    AppContext ctx;
    TestHost host(ctx);
    core::FixedPrompter prompter(false);
    ASSERT_EQ(runStartup(ctx, host, prompter, testEnvironment()), StartupResult::Ready);
    EXPECT_TRUE(backupchild::workFolders(home.path()).isEmpty());
    // The start removes not only the work folder but also TempPath above it once that is empty.
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("TempPath"))); // nothing else was there
}

// An update whose install script could not put a file in place (a file in the way of the
// program's folder, or of the folder of the old program's backup) is told at the next start, with
// the file and the system's reason, and only once; the program file and the download stay whole.
TEST(Startup, AFailedInstallOfAnUpdateIsToldOnceAtTheNextStart)
{
    // Each `told` is a template in which %1 stands for the data folder. With a file named
    // "program" the new program cannot be put in place, so it is not installed and the download is
    // kept. With a file named "Backup" only the copy of the old program fails; the new one still
    // goes in.
    const struct {
        const char *inTheWay; // a file where a folder should be
        bool installed;
        const char *told;
    } cases[] = {
        {"program", false,
         "ปรับรุ่นโปรแกรมไม่สำเร็จ: นำแฟ้มใหม่ไปแทน %1program/zorv ไม่ได้: ส่วนหนึ่งของที่อยู่เป็นแฟ้ม ไม่ใช่โฟลเดอร์ "
         "(Not a directory)\nโปรแกรมเดิมยังอยู่ครบตามเดิม แฟ้มที่ดาวน์โหลดยังเก็บไว้ที่ %1Temp.tmp"},
        {"Backup", true,
         "ปรับรุ่นโปรแกรมแล้ว แต่สำรองโปรแกรมเดิมไว้ที่ %1Backup/zorv ไม่ได้: ส่วนหนึ่งของที่อยู่เป็นแฟ้ม ไม่ใช่โฟลเดอร์ "
         "(Not a directory)\nแฟ้มที่สำรองไว้ครั้งก่อน (ถ้ามี) ยังอยู่ตามเดิม"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inTheWay);
        testsupport::TempHome home;
        const QString app = home.path();
        const QString prog = app + QStringLiteral("program/");
        const QByteArray download = "#!/bin/sh\nexit 0\n";
        // In the "program" case that path has to be a plain file, so no old program can be written
        // below it.
        if (QLatin1String(c.inTheWay) != QLatin1String("program"))
            testsupport::writeFile(prog + QStringLiteral("zorv"), "old program");
        testsupport::writeFile(app + QLatin1String(c.inTheWay), "in the way");
        testsupport::writeFile(app + update::DownloadFile, download);
        QProcess done;
        done.start(QStringLiteral("true"));
        done.waitForFinished();
        // QProcess gives 0 as the process id once the process has ended, and the fixed number then
        // takes its place; the script text is thus made with a nonzero id either way.
        const qint64 pid = done.processId() ? done.processId() : 2147483;
        const QString script = app + update::InstallScript;
        testsupport::writeFile(script, update::installScriptText(app, prog, QStringLiteral("zorv"), pid).toUtf8());
        // execute() waits for the script to end, so its results are complete when the files are
        // checked.
        QProcess::execute(QStringLiteral("/bin/sh"), {script});
        // A successful install uses up the download, while a failed one leaves it for another try.
        // The two checks after this also compare the contents, as a file that exists could still
        // be damaged.
        EXPECT_EQ(QFileInfo::exists(app + update::DownloadFile), !c.installed);
        if (c.installed)
            EXPECT_EQ(testsupport::readFile(prog + QStringLiteral("zorv")), download);
        else
            EXPECT_EQ(testsupport::readFile(app + update::DownloadFile), download);

        AppContext ctx;
        TestHost host(ctx);
        core::FixedPrompter prompter(false);
        ASSERT_EQ(runStartup(ctx, host, prompter, testEnvironment()), StartupResult::Ready);
        // Compares the whole list, so the message must come once and alone. arg() replaces every
        // %1, which the first template needs as it names the data folder twice.
        EXPECT_EQ(prompter.told, QStringList{QString::fromUtf8(c.told).arg(app)});
        core::FixedPrompter next(false);
        // Same folder and context as before: the first start must have cleared what the script
        // left to be told, or the message would come again.
        ASSERT_EQ(runStartup(ctx, host, next, testEnvironment()), StartupResult::Ready);
        EXPECT_TRUE(next.told.isEmpty()) << next.told.join(QLatin1Char('\n')).toStdString();
    }
}

// A preview of a copy of the program that was killed leaves its folders in the system's temporary
// folder (the file of laid-out pages, the PDF written alongside) and in memory (the PDF drawn
// there when the temporary folder had no room): the next start removes them. The folder of a
// copy running now (this process) and what is not the program's stay.
TEST(Startup, PreviewFoldersOfAKilledCopyGoAtTheNextStart)
{
    testsupport::TempHome home;
    QTemporaryDir temp, memory;
    const QByteArray before = qgetenv("TMPDIR");
    // Set before fork(), as is the memory folder, so that the child inherits both and makes its
    // folders where this test looks for them.
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const QString memoryBefore = report::memoryFolderRoot();
    report::setMemoryFolderRoot(memory.path());
    // Runs on every way out of the test, including a failed ASSERT, so later tests get the usual
    // memory folder back.
    const auto restoreMemory = qScopeGuard([&memoryBefore] { report::setMemoryFolderRoot(memoryBefore); });
    const pid_t child = fork();
    if (child == 0) {
        const auto pages = report::makeTempFolder(), pdf = report::makeTempFolder(),
                   inMemory = report::makeMemoryFolder();
        testsupport::writeFile(pages->filePath(QStringLiteral("pages")), "laid-out pages");
        testsupport::writeFile(pdf->filePath(QStringLiteral("pages.pdf")), "%PDF-1.4 cut short");
        testsupport::writeFile(inMemory->filePath(QStringLiteral("pages.pdf")), "%PDF-1.4 cut short");
        // Ends the child before the destructors of its three folders can run, which is what leaves
        // them on the disk.
        raise(SIGKILL);
        // Keeps the child from going on into the rest of the test as a second test process, should
        // raise() ever return.
        std::_Exit(0);
    }
    int status = 0;
    ASSERT_GT(child, 0);
    // The child must be dead and reaped before the folders are counted and the start-up decides
    // whose they are.
    waitpid(child, &status, 0);
    ASSERT_EQ(QDir(temp.path()).entryList({QStringLiteral("zorv-*")}, QDir::Dirs).size(), 2);
    ASSERT_EQ(QDir(memory.path()).entryList({QStringLiteral("zorv-*")}, QDir::Dirs).size(), 1);
    // Made after the count above, which covers only the child's `pages` and `pdf` folders. It
    // belongs to this live process, so the start must leave it alone.
    const auto running = report::makeTempFolder();
    testsupport::writeFile(running->filePath(QStringLiteral("pages.pdf")), "%PDF-1.4");
    // Has the same prefix as the program's folders but was not made by makeTempFolder: the name
    // alone must not be enough for a folder to be removed.
    QDir(temp.path()).mkdir(QStringLiteral("zorv-notes1"));
    testsupport::writeFile(temp.filePath(QStringLiteral("zorv-notes1/pages.pdf")), "not locked: not ours to judge");

    AppContext ctx;
    TestHost host(ctx);
    core::FixedPrompter prompter(false);
    const StartupResult started = runStartup(ctx, host, prompter, testEnvironment());
    // Put back before the result is asserted, since a failing ASSERT_EQ leaves the test at once.
    qputenv("TMPDIR", before);
    ASSERT_EQ(started, StartupResult::Ready);
    // The path ends with a slash, and QFileInfo gives an empty file name for such a path, so the
    // last character is cut off first.
    const QString runningName = QFileInfo(running->path().chopped(1)).fileName();
    QStringList left = QDir(temp.path()).entryList({QStringLiteral("zorv-*")}, QDir::Dirs);
    // The name of the running folder differs from run to run and may sort before or after
    // "zorv-notes1", so both lists are sorted before they are compared.
    left.sort();
    QStringList expected{QStringLiteral("zorv-notes1"), runningName};
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFile::exists(running->filePath(QStringLiteral("pages.pdf"))));
    EXPECT_EQ(QDir(memory.path()).entryList({QStringLiteral("zorv-*")}, QDir::Dirs), QStringList{});
}

TEST(Startup, CancellingTheYearDialogEndsBeforeTheDatabaseCheck)
{
    testsupport::TempHome home;
    AppContext ctx;
    TestHost host(ctx, QString());
    host.canImport = true;
    core::FixedPrompter prompter(true);
    EXPECT_EQ(runStartup(ctx, host, prompter, testEnvironment()), StartupResult::Cancelled);
    // Together with the next line this fixes where the cancel takes effect: the tables needed by
    // the dialog are already made, those of the later check are not.
    EXPECT_FALSE(hasTable(ctx.database(), QStringLiteral("Std_System_Form")));
    EXPECT_TRUE(hasTable(ctx.database(), QStringLiteral("Std_Station_Ini")));
    EXPECT_TRUE(host.status.isEmpty());
    // Import is available and the prompter would say yes, so an empty list shows that the start
    // ended before its questions.
    EXPECT_TRUE(prompter.asked.isEmpty());
    EXPECT_TRUE(prompter.told.isEmpty());
    EXPECT_TRUE(ctx.year().isEmpty());

    // The next start still sees a new database and offers the import.
    TestHost next(ctx);
    next.canImport = true;
    core::FixedPrompter answers(true);
    ASSERT_EQ(runStartup(ctx, next, answers, testEnvironment()), StartupResult::Ready);
    // The database file and Std_Station_Ini were already there from the cancelled start, so
    // neither of them may be taken as the sign that the database is not new.
    EXPECT_EQ(next.imports, 1);
}

TEST(Startup, UnopenableDatabaseEndsWithTheMessage)
{
    testsupport::TempHome home;
    // A folder where the database file should be.
    QDir().mkpath(home.path() + QStringLiteral("F0000.db"));
    AppContext ctx;
    TestHost host(ctx);
    core::FixedPrompter prompter(true);
    EXPECT_EQ(runStartup(ctx, host, prompter, testEnvironment()), StartupResult::DatabaseUnavailable);
    // The whole list is compared: one message and nothing after it.
    EXPECT_EQ(prompter.told, QStringList{DatabaseUnavailableMessage});
    EXPECT_TRUE(host.requests.isEmpty());

    // A file that is no database gives the same end.
    testsupport::TempHome other;
    QFile junk(other.path() + QStringLiteral("F0000.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // SQLite opens such a file without an error and reports that it is no database only when it is
    // first read, so the start has to read from the file before it counts it as open.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    AppContext ctx2;
    core::FixedPrompter p2(true);
    TestHost host2(ctx2);
    EXPECT_EQ(runStartup(ctx2, host2, p2, testEnvironment()), StartupResult::DatabaseUnavailable);
}

TEST(Startup, AFailedCheckOfTheSchoolTablesEndsWithWhatFailed)
{
    testsupport::TempHome home;
    {
        // A view where a school-wide table belongs: the check can neither make nor mend it.
        db::Database d(home.path() + QStringLiteral("F0000.db"));
        d.execScript(QStringLiteral("CREATE VIEW Std_StRoom AS SELECT 1 AS x"));
    }
    AppContext ctx;
    TestHost host(ctx);
    core::FixedPrompter prompter(true);
    // Differs from DatabaseUnavailable: the file opens and the year is chosen, and only the later
    // check of the tables fails.
    EXPECT_EQ(runStartup(ctx, host, prompter, testEnvironment()), StartupResult::CheckFailed);
    ASSERT_FALSE(prompter.told.isEmpty());
    // The fixed text comes first and the detail after it; the detail has to name the table, so
    // that the user can report which one failed.
    EXPECT_TRUE(prompter.told.last().startsWith(CheckFailedMessage)) << prompter.told.last().toStdString();
    EXPECT_TRUE(prompter.told.last().contains(QStringLiteral("Std_StRoom"))) << prompter.told.last().toStdString();
    EXPECT_TRUE(prompter.asked.isEmpty()); // no import or backup question after it
}

TEST(Startup, BackupReminderComesAfterSevenDays)
{
    const QDate today(2024, 6, 20);
    // The reminder is due after more than seven days, or when no date can be read. Slashed dates
    // are day first, with the year in either era: 13/6/2567 is 13 June 2024 (2567 - 543), seven
    // days before the 20th, so nothing is asked; 12/06/2024 is eight days before, so it is.
    const struct { const char *ini; bool asked; } cases[] = {
        {nullptr, true},                                      // no PPWork.ini at all
        {"[Backup]\nLastBackup=2024-06-20\n", false},         // today
        {"[Backup]\nLastBackup=2024-06-13\n", false},         // exactly 7 days
        {"[Backup]\nLastBackup=2024-06-12\n", true},          // 8 days
        {"[Backup]\nLastBackup=13/6/2567\n", false},          // an older short date, Buddhist year
        {"[Backup]\nLastBackup=12/06/2024\n", true},
        {"[Backup]\nLastBackup=not a date\n", true},
        {"[Style]\nStyleName=Sky\n", true},
    };
    for (const auto &c : cases) {
        testsupport::TempHome home;
        if (c.ini) {
            // The file is closed, and so written out, at the end of this block, before runStartup
            // reads it.
            QFile f(home.path() + QStringLiteral("PPWork.ini"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.ini);
        }
        AppContext ctx;
        TestHost host(ctx);
        core::FixedPrompter prompter(false);
        StartupEnvironment env = testEnvironment();
        env.today = today;
        ASSERT_EQ(runStartup(ctx, host, prompter, env), StartupResult::Ready);
        EXPECT_EQ(prompter.asked.contains(BackupReminderQuestion), c.asked) << (c.ini ? c.ini : "no file");
        // Holds for the cases that ask as well, because this prompter answers no.
        EXPECT_EQ(host.backups, 0);
    }
}

TEST(PreferencesFile, LastBackupIsWrittenAsAnIsoDateAndStyleKeepsOtherLines)
{
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    QFile f(app + QStringLiteral("PPWork.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Backup]\nLastBackup=1/2/2567\n[Other]\nKey=value\n");
    f.close();
    PreferencesFile ini(app);
    // Day first and Buddhist year: 1/2/2567 is 1 February 2024, not 2 January.
    EXPECT_EQ(ini.lastBackup(), QDate(2024, 2, 1));
    EXPECT_EQ(ini.styleName(), QStringLiteral("Windows"));
    // Both writes must change only their own entry: the [Other] section written above has to
    // survive them, and the old short date is replaced by an ISO one.
    ini.writeLastBackup(QDate(2024, 6, 20));
    EXPECT_TRUE(ini.writeStyleName(QStringLiteral("Windows10 Dark")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("LastBackup=2024-06-20"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Key=value")));
    // A fresh object has to read the name from the disk, so this shows that it was really written
    // and not just remembered by `ini`.
    EXPECT_EQ(PreferencesFile(app).styleName(), QStringLiteral("Windows10 Dark"));
    // From 20 to 28 June is 8 days, counted from the date just written through the same object.
    EXPECT_EQ(ini.daysSinceBackup(QDate(2024, 6, 28)), 8);
}

TEST(Startup, UserGroupFromComputerNameAndFirstArgument)
{
    // A first argument that is not empty is taken as the group as it stands, whatever the computer
    // is called; an empty one counts as none, and the computer's name decides. Blanks around that
    // name are ignored.
    const struct { const char *computer; QStringList args; const char *group; } cases[] = {
        {"school-pc", {}, "SCHOOL"},
        {"kor-tive", {}, "^^^^^^"},
        {" Mx271w5 ", {}, "^^^^^^"},
        {"LOMP", {QStringLiteral("SCHOOL")}, "SCHOOL"},
        {"school-pc", {QStringLiteral("VuzeDE3")}, "VuzeDE3"},
        {"school-pc", {QStringLiteral("any text")}, "any text"},
        {"QMF519H", {QString()}, "^^^^^^"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(userGroup(QString::fromUtf8(c.computer), c.args), QString::fromUtf8(c.group)) << c.computer;

    testsupport::TempHome home;
    AppContext ctx;
    TestHost host(ctx);
    core::FixedPrompter prompter(false);
    StartupEnvironment env = testEnvironment();
    env.computerName = QStringLiteral("k3t8w47r");
    ASSERT_EQ(runStartup(ctx, host, prompter, env), StartupResult::Ready);
    // The same rule seen through a whole start: the computer's name gives the group "^^^^^^",
    // which the context treats as the factory group and for which the SQLScript folder is there
    // afterwards.
    EXPECT_TRUE(ctx.isFactoryGroup());
    EXPECT_TRUE(QDir(home.path() + QStringLiteral("SQLScript")).exists());
    // value() gives an empty string when the list is too short, so a missing panel fails the check
    // instead of crashing the test.
    EXPECT_EQ(host.status.value(4), QStringLiteral("^^^^^^"));
}

TEST(Startup, SecondCopyIsToldAndRefused)
{
    QTemporaryDir dir;
    platform::SingleCopyLock first(QStringLiteral("zorv"), dir.path());
    // The same name and folder as `first`, which stays alive and holds the lock while this one
    // tries. The lock must therefore also work between two objects of one process.
    platform::SingleCopyLock second(QStringLiteral("zorv"), dir.path());
    core::FixedPrompter p1, p2;
    EXPECT_TRUE(acquireSingleCopy(first, p1));
    EXPECT_TRUE(p1.told.isEmpty());
    EXPECT_FALSE(acquireSingleCopy(second, p2));
    EXPECT_EQ(p2.told, QStringList{QStringLiteral("ไม่สามารถเปิดโปรแกรมพร้อมกันได้")});
}

TEST(YearChoice, OnlyBuddhistYearsWhoseCohortsAreFoundAreStored)
{
    // `stored` is what must be returned and kept, or null when the entry is refused. The range is
    // 2540 to 2632 with both ends included; Thai digits become plain ones and outer blanks go. A
    // Christian-era year such as 2024 is refused, not converted.
    const struct { const char *typed; const char *stored; } cases[] = {
        {"2567", "2567"}, {" 2566 ", "2566"}, {"๒๕๖๗", "2567"}, {"2540", "2540"}, {"2632", "2632"},
        // Years whose cohorts the program would never find again: a Christian-era year typed by
        // mistake, or one beyond the cohorts found.
        {"2024", nullptr}, {"2539", nullptr}, {"2633", nullptr}, {"9991", nullptr},
        {"9992", nullptr}, {"256", nullptr}, {"25670", nullptr}, {"0567", nullptr},
        {"25a7", nullptr}, {"", nullptr}, {"2567.5", nullptr}, {"-567", nullptr},
    };
    db::Database db(QStringLiteral(":memory:"));
    // Makes the tables that writeSetting and readSetting work on; an in-memory database starts
    // without any.
    ensureStartupTables(db);
    for (const auto &c : cases) {
        // Written anew for each case, so that a refused entry can be seen to leave the old value,
        // and a value stored by an earlier case cannot pass for this one's.
        writeSetting(db, QStringLiteral("StartYear"), QStringLiteral("StartYear"), QStringLiteral("before"));
        const std::optional<QString> y = confirmYear(db, QString::fromUtf8(c.typed));
        const QString stored = readSetting(db, QStringLiteral("StartYear"), QStringLiteral("StartYear"));
        if (c.stored) {
            EXPECT_EQ(y.value_or(QString()), QString::fromLatin1(c.stored)) << c.typed;
            EXPECT_EQ(stored, QString::fromLatin1(c.stored)) << c.typed;
        } else {
            EXPECT_FALSE(y.has_value()) << c.typed;
            EXPECT_EQ(stored, QStringLiteral("before")) << c.typed;
        }
    }
    // Pasted from a web page or a document: invisible blanks around the year.
    for (const char *typed : {"2567\u200B", "\uFEFF2567", "\u00A0๒๕๖๗\u00A0"})
        EXPECT_EQ(confirmYear(db, QString::fromUtf8(typed)).value_or(QString()), QStringLiteral("2567")) << typed;
    // Nothing is left once the invisible blanks are taken off, so it is refused like an empty
    // entry.
    EXPECT_FALSE(confirmYear(db, QStringLiteral("\u200B\u200B")));
    // The message names both ends of the accepted range, so it has to change together with the
    // limits tested above.
    EXPECT_TRUE(invalidYearMessage().contains(QStringLiteral("2540"))) << invalidYearMessage().toStdString();
    EXPECT_TRUE(invalidYearMessage().contains(QStringLiteral("2632"))) << invalidYearMessage().toStdString();
}

TEST(YearChoice, ExistingYearIniIsTakenAsItIs)
{
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    QFile f(app + QStringLiteral("Year.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Windows line ends: the carriage returns must not end up in the years offered, yet they must
    // still be in the file afterwards.
    f.write("2565\r\n2566\r\n");
    f.close();
    EXPECT_EQ(loadYearList(app), (QStringList{QStringLiteral("2565"), QStringLiteral("2566")}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("2565\r\n2566\r\n")); // never rewritten

    db::Database db(QStringLiteral(":memory:"));
    ensureStartupTables(db);
    // With no StartYear the calendar year plus 543 is offered, in January as in June: 2024 gives
    // 2567. A stored StartYear goes before the date, as the last check shows.
    EXPECT_EQ(initialYear(db, QDate(2024, 1, 5)), QStringLiteral("2567"));
    writeSetting(db, QStringLiteral("StartYear"), QStringLiteral("StartYear"), QStringLiteral("2566"));
    EXPECT_EQ(initialYear(db, QDate(2024, 1, 5)), QStringLiteral("2566"));
}

TEST(Startup, WindowIsMaximisedOnScreensNotWiderThanTheScaledSize)
{
    // The size is 1400 x 900 at 96 dpi and grows with the dpi: at 120 it is 1400 * 120 / 96 = 1750
    // by 1125, at 144 it is 2100 by 1350. The window is maximised when the screen is no wider than
    // that, so 1400 is and 1401 is not.
    const struct { int dpi, screen; bool maximised; int w, h; } cases[] = {
        {96, 1400, true, 1400, 900}, {96, 1401, false, 1400, 900},
        {120, 1750, true, 1750, 1125}, {120, 1920, false, 1750, 1125}, {144, 1920, true, 2100, 1350},
    };
    for (const auto &c : cases) {
        const WindowPlacement p = windowPlacement(c.dpi, c.screen);
        EXPECT_EQ(p.maximised, c.maximised) << c.dpi << " " << c.screen;
        // The scaled size is given for a maximised window too, even when it is wider than the
        // screen, as 2100 on 1920.
        EXPECT_EQ(p.width, c.w);
        EXPECT_EQ(p.height, c.h);
    }
}

TEST(Startup, LockFolderWithoutRoomIsToldAsTheDiskNotAsASecondCopy)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/run/";
    testsupport::SmallDisk disk(folder, 64);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    // Filled before the lock is tried, so that taking the lock fails for want of room although no
    // other copy holds it.
    testsupport::fillDisk(folder, 0);
    platform::SingleCopyLock lock(QStringLiteral("zorv"), folder);
    core::FixedPrompter p;
    // Without a lock the program does not start, whatever the reason; only the message differs.
    EXPECT_FALSE(acquireSingleCopy(lock, p));
    ASSERT_EQ(p.told.size(), 1);
    const QString told = p.told[0];
    // This word is in the message told to a second copy, which would send the user looking for a
    // running program that is not there.
    EXPECT_FALSE(told.contains(QStringLiteral("พร้อมกัน"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("ดิสก์เต็ม"))) << told.toStdString();
    // The path shows which disk has to be given room.
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(lock.lockPath()))) << told.toStdString();
    // No lock or probe is left behind on the full disk.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"filler"});
}
