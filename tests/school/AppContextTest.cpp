// The shared context keeps the working year, the academic year and the open class consistent:
// only choosing a year, entering and leaving a class change them.
#include "school/AppContext.h"
#include "school/Level.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace school;

TEST(AppContext, EnteringAndLeavingAClassKeepTheYearsConsistent)
{
    struct Case {
        const char *cls;
        int cohortYear; // 0: from the academic year
        const char *year, *level;
    };
    const Case cases[] = {
        {"อ.1", 0, "2575", "1"}, // อ.1 of 2567 is cohort 2575
        {"ม.1", 0, "2569", "2"},
        {"ม.6", 2575, "2575", "3"}, // a found student's cohort
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.cls);
        AppContext ctx;
        ctx.setAcademicYear(QStringLiteral("2567"));
        ctx.setClassText(QStringLiteral("ป.3"));
        const ClassInfo &cls = *classInfo(QString::fromUtf8(k.cls));
        EXPECT_EQ(k.cohortYear ? ctx.enterClass(cls, k.cohortYear) : ctx.enterClass(cls), QLatin1String(k.year));
        EXPECT_TRUE(ctx.classOpen());
        EXPECT_EQ(ctx.year(), QLatin1String(k.year));
        EXPECT_EQ(ctx.academicYear(), QStringLiteral("2567"));
        EXPECT_EQ(ctx.level(), Level::byCode(QLatin1String(k.level)));
        EXPECT_TRUE(ctx.classText().isEmpty()); // set once the window is made
        ctx.leaveClass();
        EXPECT_FALSE(ctx.classOpen());
        EXPECT_EQ(ctx.year(), QStringLiteral("2567"));
        EXPECT_EQ(ctx.academicYear(), QStringLiteral("2567"));
    }
}

TEST(AppContext, AYearThatIsNoNumberOpensNoClassAndChoosingAYearLeavesTheClass)
{
    AppContext ctx;
    ctx.setAcademicYear(QStringLiteral("25x7"));
    EXPECT_THROW(ctx.enterClass(*classInfo(QStringLiteral("ม.1"))), std::invalid_argument);
    EXPECT_EQ(ctx.year(), QStringLiteral("25x7"));
    EXPECT_FALSE(ctx.classOpen());

    ctx.setAcademicYear(QStringLiteral("2567"));
    ctx.enterClass(*classInfo(QStringLiteral("ม.1")));
    // A second class entered from an open one counts from the academic year, not the cohort's.
    EXPECT_EQ(ctx.enterClass(*classInfo(QStringLiteral("ม.2"))), QStringLiteral("2568"));
    EXPECT_EQ(ctx.academicYear(), QStringLiteral("2567"));
    ctx.setAcademicYear(QStringLiteral("2566"));
    EXPECT_FALSE(ctx.classOpen());
    EXPECT_EQ(ctx.year(), QStringLiteral("2566"));
    EXPECT_EQ(ctx.level(), nullptr);
}

// The start opens the school's file ahead on a thread of its own (db::OpenAhead); openDatabase
// takes that connection only when it is the data folder's file and it opened well, else it
// opens as it always did. Each case: what the folder holds, the folder opened ahead.
TEST(AppContext, TheDatabaseOpenedAheadIsTakenOnlyWhenItIsTheFoldersWholeFile)
{
    enum class Holds { School, Nothing, Damaged };
    struct Case {
        const char *name;
        Holds holds;
        bool aheadOfOtherFolder;
        bool opens;
    };
    const Case cases[] = {
        {"a school's file", Holds::School, false, true},
        {"a school's file, another folder's opened ahead", Holds::School, true, true},
        {"no file yet (the first start makes it)", Holds::Nothing, false, true},
        {"a damaged file", Holds::Damaged, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home, other;
        const QString folder = home.path() + QLatin1Char('/');
        const QString file = AppContext::databasePathIn(folder);
        if (c.holds == Holds::School) {
            db::Database d(file);
            d.execScript(
                QStringLiteral("CREATE TABLE Std_Station_Ini(MaSt TEXT); INSERT INTO Std_Station_Ini VALUES('x')"));
        } else if (c.holds == Holds::Damaged) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'z'));
        }
        if (c.aheadOfOtherFolder) {
            db::Database d(AppContext::databasePathIn(other.path() + QLatin1Char('/')));
            d.execScript(QStringLiteral("CREATE TABLE Elsewhere(a)"));
        }
        const QString aheadFolder = c.aheadOfOtherFolder ? other.path() + QLatin1Char('/') : folder;
        AppContext ctx;
        ctx.setAppPath(folder);
        ctx.setDatabaseAhead(std::make_unique<db::OpenAhead>(AppContext::databasePathIn(aheadFolder)));
        EXPECT_EQ(ctx.openDatabase(), c.opens);
        if (!c.opens) {
            EXPECT_FALSE(ctx.database().isOpen());
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray(4096, 'z')) << "the damaged file is left as it was";
            continue;
        }
        db::Database &d = ctx.database();
        EXPECT_EQ(d.path(), file);
        EXPECT_EQ(d.tables().contains(QStringLiteral("Std_Station_Ini")), c.holds == Holds::School);
        EXPECT_FALSE(d.tables().contains(QStringLiteral("Elsewhere")));
        // The connection is the program's own now: it writes on this thread and keeps it.
        d.execScript(QStringLiteral("CREATE TABLE Written(a); INSERT INTO Written VALUES(1)"));
        ASSERT_TRUE(ctx.openDatabase()) << "opened again, as a second start of the year does";
        EXPECT_EQ(ctx.database().scalar(QStringLiteral("SELECT count(*) FROM Written")).toInt(), 1);
    }
}
