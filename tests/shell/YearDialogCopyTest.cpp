// The year dialog's data kept beside the school's file: read back only while the file is the one
// it was taken from.
#include "shell/YearDialogCopy.h"
#include "OfflineStart.h"
#include "core/FileStamp.h"
#include "db/Database.h"
#include "platform/DesktopEntry.h"
#include "school/AppContext.h"
#include "school/SchoolRecord.h"
#include "school/TableEngine.h"
#include "shell/Backup.h"
#include "shell/Restore.h"
#include "shell/YearChoice.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/ShellIds.h"
#include "shell/ui/YearDialog.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

using namespace shell;

namespace {

// 50 letters, as long as a school's name runs.
const QString KeptName = QStringLiteral("โรงเรียนเทศบาลวัดพระธาตุเจดีย์หลวงวิทยาคมนครเชียงใหม่");
const QString OtherName = QStringLiteral("โรงเรียนบ้านหนองบัวแดงประชาสามัคคี");

// A school's file in the data folder as the start leaves it: its record named, its year stored.
void makeSchoolFile(school::AppContext &ctx, const QString &appPath, const QString &name, const QString &year)
{
    ctx.setAppPath(appPath);
    ASSERT_TRUE(ctx.openDatabase());
    school::ensureStartupTables(ctx.database());
    school::SchoolRecord record;
    ASSERT_TRUE(school::loadSchoolRecord(ctx.database(), QString(), {}, record));
    school::writeSchoolName(ctx.database(), name);
    ASSERT_TRUE(confirmYear(ctx.database(), year));
}

// Sets the file's time of last change of contents to `ns` exactly, as a copying tool that keeps
// times does (the system still sets its time of last change).
void setModifiedNs(const QString &path, qint64 ns)
{
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// A copy of the file `from` as `to` with its times of last change of contents.
void copyKeepingTimes(const QString &from, const QString &to)
{
    ASSERT_TRUE(QFile::copy(from, to));
    setModifiedNs(to, core::fileStamp(from)->modifiedNs);
}

// Puts `from` in the place of `to` in one step, as a restore or a copied file does.
void putInPlace(const QString &from, const QString &to)
{
    ASSERT_EQ(std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()), 0);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Puts `line` as line `index` (from 0: the file's stamp is 1, the name 2) of the data folder's copy.
void replaceCopyLine(const QString &app, int index, const QByteArray &line)
{
    QFile f(yearDialogCopyPath(app));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    f.close();
    ASSERT_GT(lines.size(), index);
    lines[index] = line;
    writeFile(yearDialogCopyPath(app), lines.join('\n'));
}

// The moments of a start's year dialog: its first paint, and when its "เปิด" could first be
// pressed (then the registrar types a year and Enter); what it showed then and whether the
// school's file was open.
struct YearDialogWatch : QObject {
    struct Moment {
        bool seen = false;
        QString caption, year;
        bool openEnabled = false, fileOpen = false;
    };
    explicit YearDialogWatch(school::AppContext &ctx) : ctx(ctx)
    {
        qApp->installEventFilter(this);
        // A dialog that never lets "เปิด" be pressed fails the test instead of holding it.
        QTimer::singleShot(20000, this, [] {
            if (QWidget *m = QApplication::activeModalWidget())
                m->close();
        });
    }
    ~YearDialogWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (auto *d = qobject_cast<YearDialog *>(o); d && e->type() == QEvent::Paint && !firstPaint.seen)
            note(firstPaint, d);
        auto *open = qobject_cast<QPushButton *>(o);
        if (open && e->type() == QEvent::EnabledChange && open->objectName() == ids::year::Open && open->isEnabled() &&
            !openable.seen) {
            auto *d = qobject_cast<YearDialog *>(open->window());
            note(openable, d);
            QTimer::singleShot(0, d, [d] {
                QLineEdit *edit = d->yearBox()->lineEdit();
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("2568"));
                QTest::keyClick(edit, Qt::Key_Return);
            });
        }
        return false;
    }
    void note(Moment &m, YearDialog *d)
    {
        m.seen = true;
        m.caption = d->findChild<QLabel *>(ids::year::Caption)->text();
        m.year = d->yearBox()->currentText();
        m.openEnabled = d->findChild<QPushButton *>(ids::year::Open)->isEnabled();
        m.fileOpen = ctx.database().isOpen();
    }
    school::AppContext &ctx;
    Moment firstPaint, openable;
};

// Notes each message told while a year dialog is on the screen.
struct DialogWatchingPrompter : core::FixedPrompter {
    DialogWatchingPrompter() : FixedPrompter(false) {}
    void inform(const QString &message) override
    {
        FixedPrompter::inform(message);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<YearDialog *>(w) && w->isVisible())
                toldOverTheDialog << message;
    }
    QStringList toldOverTheDialog;
};

} // namespace

// After the copy was kept at a session's end, each case does what may happen to the folder before
// the next start; the copy is good only where nothing touched the school's file.
TEST(YearDialogCopy, IsReadBackOnlyWhileTheSchoolFileIsTheOneItWasTakenFrom)
{
    struct Case {
        const char *what;
        std::function<void(school::AppContext &ctx, const QString &app)> act;
        bool kept;
    };
    const QString stale = QStringLiteral("the copy shows what the file no longer holds");
    const Case cases[] = {
        {"nothing happened", [](school::AppContext &, const QString &) {}, true},
        {"the connection closed, the file read again",
         [](school::AppContext &ctx, const QString &) {
             ctx.database().close();
             ASSERT_TRUE(ctx.openDatabase());
             (void)ctx.database().scalar(QStringLiteral("SELECT MaStNAME FROM Std_Station_Ini"));
         },
         true},
        {"another copy of the program renamed the school",
         [](school::AppContext &ctx, const QString &) {
             db::Database other(ctx.databasePath());
             school::writeSchoolName(other, OtherName);
         },
         false},
        {"another copy of the program stored another year (same size)",
         [](school::AppContext &ctx, const QString &) {
             db::Database other(ctx.databasePath());
             ASSERT_TRUE(confirmYear(other, QStringLiteral("2566")));
         },
         false},
        {"a write whose file times were set back afterwards",
         [](school::AppContext &ctx, const QString &) {
             const core::FileStamp before = *core::fileStamp(ctx.databasePath());
             {
                 db::Database other(ctx.databasePath());
                 ASSERT_TRUE(confirmYear(other, QStringLiteral("2566")));
             }
             setModifiedNs(ctx.databasePath(), before.modifiedNs);
             ASSERT_EQ(core::fileStamp(ctx.databasePath())->size, before.size);
         },
         false},
        {"the same bytes copied into its place",
         [](school::AppContext &ctx, const QString &) {
             copyKeepingTimes(ctx.databasePath(), ctx.databasePath() + QStringLiteral(".same"));
             putInPlace(ctx.databasePath() + QStringLiteral(".same"), ctx.databasePath());
         },
         false},
        {"another school's file put in its place",
         [](school::AppContext &, const QString &app) {
             testsupport::TempHome otherHome;
             school::AppContext other;
             makeSchoolFile(other, otherHome.path(), OtherName, QStringLiteral("2567"));
             other.database().close();
             putInPlace(other.databasePath(), school::AppContext::databasePathIn(app));
         },
         false},
        {"a backup of the school with another name restored",
         [](school::AppContext &ctx, const QString &app) {
             db::Database &d = ctx.database();
             school::writeSchoolName(d, OtherName);
             const QString backups = app + QStringLiteral("Backup/");
             QDir().mkpath(backups);
             const BackupResult b = writeBackup(d, backups, app, QDateTime(QDate(2024, 6, 5), QTime(14, 30)));
             school::writeSchoolName(d, KeptName);
             keepYearDialogCopy(d, app); // the session ends, then the restore is run
             ASSERT_TRUE(unpackArchive(b.archivePath, restoreWorkFolder(app)).ok());
             QStringList station;
             for (const QString &s : listWorkFolder(restoreWorkFolder(app)))
                 if (s.startsWith(QStringLiteral("Std_Station"), Qt::CaseInsensitive))
                     station << s;
             ASSERT_EQ(station.size(), 1);
             ASSERT_TRUE(runRestore(d, restoreWorkFolder(app), station, RestoreMode::RollbackOnError).complete());
         },
         false},
        {"a journal left beside it",
         [](school::AppContext &ctx, const QString &) {
             writeFile(ctx.databasePath() + QStringLiteral("-journal"), QByteArray(512, '\1'));
         },
         false},
        {"the copy cut short",
         [](school::AppContext &, const QString &app) {
             QFile f(yearDialogCopyPath(app));
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             ASSERT_TRUE(f.resize(f.size() - 6));
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempHome home;
        school::AppContext ctx;
        makeSchoolFile(ctx, home.path(), KeptName, QStringLiteral("2567"));
        ASSERT_TRUE(keepYearDialogCopy(ctx.database(), home.path()));
        c.act(ctx, home.path());
        const std::optional<YearDialogCopy> copy = readYearDialogCopy(home.path());
        EXPECT_EQ(copy.has_value(), c.kept) << (copy ? stale.toStdString() : std::string());
        if (copy && c.kept) {
            EXPECT_EQ(copy->schoolName, KeptName);
            EXPECT_EQ(copy->startYear, QStringLiteral("2567"));
        }
    }
}

// The copy of one data folder is not read for another, even with the same bytes in its files.
TEST(YearDialogCopy, OfAnotherDataFolderIsNotRead)
{
    testsupport::TempHome home, other;
    school::AppContext ctx;
    makeSchoolFile(ctx, home.path(), KeptName, QStringLiteral("2567"));
    ASSERT_TRUE(keepYearDialogCopy(ctx.database(), home.path()));
    ctx.database().close();
    for (const QString &name : QDir(home.path()).entryList(QDir::Files))
        copyKeepingTimes(home.path() + name, other.path() + name);
    EXPECT_TRUE(readYearDialogCopy(home.path()));
    EXPECT_FALSE(readYearDialogCopy(other.path()));
}

// A connection to a file that was replaced under it holds what the new file does not: nothing is
// kept, and a copy kept before goes.
TEST(YearDialogCopy, IsNotKeptFromAConnectionWhoseFileWasReplaced)
{
    testsupport::TempHome home, otherHome;
    school::AppContext ctx, other;
    makeSchoolFile(ctx, home.path(), KeptName, QStringLiteral("2567"));
    ASSERT_TRUE(keepYearDialogCopy(ctx.database(), home.path()));
    makeSchoolFile(other, otherHome.path(), OtherName, QStringLiteral("2567"));
    other.database().close();
    putInPlace(other.databasePath(), ctx.databasePath());
    EXPECT_FALSE(keepYearDialogCopy(ctx.database(), home.path()));
    EXPECT_FALSE(QFile::exists(yearDialogCopyPath(home.path())));
    EXPECT_FALSE(readYearDialogCopy(home.path()));

    // Opened again on the file now in place, it is kept with what that file holds.
    ctx.database().close();
    ASSERT_TRUE(ctx.openDatabase());
    ASSERT_TRUE(keepYearDialogCopy(ctx.database(), home.path()));
    const std::optional<YearDialogCopy> copy = readYearDialogCopy(home.path());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->schoolName, OtherName);
}

// The start with a copy kept: the dialog is painted with the copy's name before the school's file is
// read, and "เปิด" can be pressed only once the file is read and checked, the dialog then showing
// what the file holds (here a copy that got past its stamps with another name).
TEST(YearDialogCopy, DialogShownFromItWaitsForTheFileAndShowsWhatTheFileHolds)
{
    OfflineStart start(QDate(2024, 6, 20));
    writeFile(start.desktop.path() + QLatin1Char('/') + platform::shortcutFileName(QStringLiteral("Zorv")), "made");
    const QString app = start.home.path();
    {
        school::AppContext ctx;
        makeSchoolFile(ctx, app, KeptName, QStringLiteral("2566"));
        ASSERT_TRUE(keepYearDialogCopy(ctx.database(), app));
    }
    replaceCopyLine(app, 2, school::encryptField(OtherName).toBase64());
    YearDialogWatch watch(start.w.context());
    ASSERT_EQ(start.w.start(), StartupResult::Ready);
    ASSERT_TRUE(watch.firstPaint.seen);
    EXPECT_EQ(watch.firstPaint.caption, QStringLiteral(" โรงเรียน ") + OtherName);
    EXPECT_EQ(watch.firstPaint.year, QStringLiteral("2566"));
    EXPECT_FALSE(watch.firstPaint.fileOpen);
    EXPECT_FALSE(watch.firstPaint.openEnabled);
    ASSERT_TRUE(watch.openable.seen);
    EXPECT_TRUE(watch.openable.fileOpen);
    EXPECT_EQ(watch.openable.caption, QStringLiteral(" โรงเรียน ") + KeptName);
    EXPECT_EQ(watch.openable.year, QStringLiteral("2566"));
    EXPECT_EQ(start.w.context().particulars().name, KeptName);
    EXPECT_EQ(start.w.context().year(), QStringLiteral("2568"));
    EXPECT_TRUE(start.prompter.told.isEmpty()) << start.prompter.told.join(QLatin1Char('\n')).toStdString();
}

// A school's file that cannot be opened is told as without a copy, with no year dialog left on the
// screen, though one was painted from the copy.
TEST(YearDialogCopy, FileThatCannotBeOpenedAfterTheDialogShowedIsToldAlone)
{
    OfflineStart start(QDate(2024, 6, 20));
    DialogWatchingPrompter prompter;
    start.w.setPrompter(&prompter);
    writeFile(start.desktop.path() + QLatin1Char('/') + platform::shortcutFileName(QStringLiteral("Zorv")), "made");
    const QString app = start.home.path();
    {
        school::AppContext ctx;
        makeSchoolFile(ctx, app, KeptName, QStringLiteral("2567"));
        ASSERT_TRUE(keepYearDialogCopy(ctx.database(), app));
    }
    const QString path = school::AppContext::databasePathIn(app);
    writeFile(path + QStringLiteral(".junk"), QByteArray(4096, 'x'));
    putInPlace(path + QStringLiteral(".junk"), path);
    replaceCopyLine(app, 1, core::fileStamp(path)->text());
    YearDialogWatch watch(start.w.context());
    EXPECT_EQ(start.w.start(), StartupResult::DatabaseUnavailable);
    EXPECT_TRUE(watch.firstPaint.seen);
    EXPECT_FALSE(watch.openable.seen);
    EXPECT_EQ(prompter.told, QStringList{DatabaseUnavailableMessage});
    EXPECT_TRUE(prompter.toldOverTheDialog.isEmpty());
}
