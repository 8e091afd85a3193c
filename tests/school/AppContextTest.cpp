// The shared context keeps the working year, the academic year and the open class consistent:
// only choosing a year, entering and leaving a class change them.
#include "school/AppContext.h"
#include "school/Level.h"

#include <gtest/gtest.h>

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
