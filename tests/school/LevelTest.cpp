/*
 * Pins down the rules that hang on a school level: which cohort year and table infix a class text
 * leads to, which tables a cohort has, and how values kept per level are looked up. Expected
 * values are written out for the school year 2567, while other tests walk through the levels and
 * compare their named rules with their own class lists. Levels are compared by address in several
 * places, so the code under test must hand out the same level objects on each call.
 */
#include <gtest/gtest.h>
#include "school/Level.h"

#include <type_traits>

using namespace school;

TEST(Level, CohortYearOfEveryClassIn2567)
{
    // The cohort year is the school year in which the class reaches the last class of its level:
    // ป.4 is two years from ป.6, so 2567 + 2 = 2569, and อ.1 is eight years from it, so 2575. ม.3
    // ends its own level, so ม.1 counts towards ม.3 and not ม.6.
    const struct { const char *cls; const char *cohort; const char *infix; } cases[] = {
        {"อ.1", "2575", "_Std_1_"}, {"อ.2", "2574", "_Std_1_"}, {"อ.3", "2573", "_Std_1_"},
        {"ป.1", "2572", "_Std_1_"}, {"ป.2", "2571", "_Std_1_"}, {"ป.3", "2570", "_Std_1_"},
        {"ป.4", "2569", "_Std_1_"}, {"ป.5", "2568", "_Std_1_"}, {"ป.6", "2567", "_Std_1_"},
        {"ม.1", "2569", "_Std_2_"}, {"ม.2", "2568", "_Std_2_"}, {"ม.3", "2567", "_Std_2_"},
        {"ม.4", "2569", "_Std_3_"}, {"ม.5", "2568", "_Std_3_"}, {"ม.6", "2567", "_Std_3_"},
    };
    for (const auto &c : cases) {
        const QString cls = QString::fromUtf8(c.cls);
        EXPECT_EQ(cohortYearText(cls, QStringLiteral("2567")), QLatin1String(c.cohort)) << c.cls;
        EXPECT_EQ(levelInfix(cls), QLatin1String(c.infix)) << c.cls;
        // The ASSERT ends the test on a null level, because the next line dereferences the
        // pointer.
        ASSERT_NE(Level::ofClass(cls), nullptr);
        EXPECT_TRUE(Level::ofClass(cls)->classTexts().contains(cls));
    }
}

TEST(Level, BlanksAndUnknownClasses)
{
    // Blanks around a primary or secondary class are ignored, while an unknown class or a year
    // that is not a number gives an empty text.
    EXPECT_EQ(cohortYearText(QStringLiteral("  ป.4 "), QStringLiteral("2567")), QStringLiteral("2569"));
    EXPECT_EQ(cohortYearText(QStringLiteral("ป.7"), QStringLiteral("2567")), QString());
    EXPECT_EQ(cohortYearText(QStringLiteral("ป.4"), QStringLiteral("25x7")), QString());
    // ม.6 adds nothing to the year, so 99 stays 99 and is padded to four digits.
    EXPECT_EQ(cohortYearText(QStringLiteral("ม.6"), QStringLiteral("99")), QStringLiteral("0099"));
    EXPECT_EQ(levelInfix(QStringLiteral(" ม.2 ")), QStringLiteral("_Std_2_"));
    // the kindergarten classes must match exactly
    EXPECT_EQ(levelInfix(QStringLiteral(" อ.1 ")), QString());
    EXPECT_EQ(levelInfix(QStringLiteral("ม.7")), QString());
    EXPECT_EQ(Level::byCode(QStringLiteral("4")), nullptr);
}

TEST(Level, TwentyCohortTablesPerLevel)
{
    const QList<CohortTableDef> a = Level::A().cohortTables();
    const QList<CohortTableDef> b = Level::B().cohortTables();
    // The sizes are asserted first because the checks below index up to 19.
    ASSERT_EQ(a.size(), 20);
    ASSERT_EQ(b.size(), 20);
    // Positions 7 to 12 hold six tables at both levels: one for each of the six classes at A (1A
    // to 6A), and one for each class and term at B (1A1, 1A2, up to 3A2). The order is part of
    // what is checked, not only the names.
    EXPECT_EQ(a[7].suffix, QStringLiteral("Edu_1A"));
    EXPECT_EQ(a[12].suffix, QStringLiteral("Edu_6A"));
    EXPECT_EQ(a[13].suffix, QStringLiteral("Edu_AB"));
    EXPECT_EQ(a[19].suffix, QStringLiteral("Edu_6C"));
    EXPECT_EQ(b[7].suffix, QStringLiteral("Edu_1A1"));
    EXPECT_EQ(b[8].suffix, QStringLiteral("Edu_1A2"));
    EXPECT_EQ(b[12].suffix, QStringLiteral("Edu_3A2"));
    EXPECT_EQ(b[19].suffix, QStringLiteral("Edu_3C2"));
    EXPECT_EQ(Level::C().tableName(2569, QStringLiteral("Edu_00")), QStringLiteral("Y_2569_Std_3_Edu_00"));
    EXPECT_EQ(classCaption(QStringLiteral("อ.2"), QStringLiteral("2567")), QStringLiteral("ชั้นอนุบาล 2 ปีการศึกษา 2567"));
    EXPECT_EQ(classCaption(QStringLiteral("ม.5"), QStringLiteral("2567")), QStringLiteral("ชั้นมัธยมศึกษาปีที่ 5 ปีการศึกษา 2567"));
    EXPECT_EQ(gradeColumnEnding(QStringLiteral("อ.3")), QStringLiteral("B3"));
    // ม.5 is the second class of its level, and its ending is 02, not 05.
    EXPECT_EQ(gradeColumnEnding(QStringLiteral("ม.5")), QStringLiteral("02"));
}

TEST(Level, PerLevelValueOfEachLevel)
{
    // The three values are given in the order A, B, C; swapping two of them would pair a level
    // with another level's letter.
    const PerLevel<QString> captions{QStringLiteral("ป"), QStringLiteral("บ"), QStringLiteral("พ")};
    for (const Level *level : Level::all())
        EXPECT_EQ(captions.of(*level), level->formLetter()) << level->code().toStdString();
    constexpr int heights[] = {36, 28, 30};
    const PerLevel rows{heights[0], heights[1], heights[2]};
    EXPECT_EQ(rows.of(Level::A()), 36);
    EXPECT_EQ(rows.of(Level::B()), 28);
    EXPECT_EQ(rows.of(Level::C()), 30);
    // Comparing addresses shows that of() returns a reference to the stored member, not a copy.
    EXPECT_EQ(&rows.of(Level::C()), &rows.c);
}

// The rules named on the level agree with its classes: the first graded class's number and the
// level's kind of classes.
TEST(Level, NamedRulesAgreeWithTheClasses)
{
    for (const Level *level : Level::all()) {
        SCOPED_TRACE(level->code().toStdString());
        int first = 0;
        bool kindergarten = false;
        for (const ClassInfo &c : level->classes()) {
            kindergarten = kindergarten || c.kindergarten;
            // Zero means no graded class has been met yet, so the first one in list order wins; at
            // level A the kindergarten classes in front are passed over.
            if (!c.kindergarten && first == 0)
                first = c.number;
        }
        EXPECT_EQ(level->firstClassNumber(), first);
        EXPECT_EQ(level->isPrimary(), kindergarten);
        EXPECT_EQ(level->perTerm(), !level->isPrimary());
    }
    EXPECT_EQ(Level::C().name(), QStringLiteral("มัธยมศึกษาตอนปลาย"));
    EXPECT_EQ(Level::B().transcriptFamily(), QStringLiteral("ปพ.1 : บ"));
}

TEST(Level, PreviousLevelAndTheLevelOfEveryClass)
{
    EXPECT_EQ(Level::A().levelBelow(), nullptr);
    EXPECT_EQ(Level::B().levelBelow(), &Level::A());
    EXPECT_EQ(Level::C().levelBelow(), &Level::B());
    // Each class must point back to the very level object that lists it, not to an equal copy.
    for (const Level *level : Level::all())
        for (const ClassInfo &c : level->classes())
            EXPECT_EQ(c.level.get(), level) << c.text.toStdString();
    // Equal totals show that the full class list has no more and no fewer entries than the three
    // levels together.
    EXPECT_EQ(Level::A().classes().size() + Level::B().classes().size() + Level::C().classes().size(),
              allClasses().size());
}

// A class and a level reference are made only from a level: no default, no pointer, no null. What
// would build one without a level does not compile, so nothing has to check for a missing level
// at run time.
TEST(Level, ClassAndLevelReferenceCannotBeMadeWithoutALevel)
{
    // The traits are settled at compile time but kept as values, so a constructor that should not
    // exist shows up as a failed case with its name.
    const struct {
        const char *what;
        bool buildable;
    } cases[] = {
        {"LevelRef{}", std::is_default_constructible_v<LevelRef>},
        {"LevelRef{nullptr}", std::is_constructible_v<LevelRef, std::nullptr_t>},
        {"LevelRef{const Level *}", std::is_constructible_v<LevelRef, const Level *>},
        {"ClassInfo{}", std::is_default_constructible_v<ClassInfo>},
        {"ClassInfo{text, const Level *}", std::is_constructible_v<ClassInfo, QString, const Level *>},
        {"ClassInfo{text, nullptr}", std::is_constructible_v<ClassInfo, QString, std::nullptr_t>},
    };
    for (const auto &k : cases)
        EXPECT_FALSE(k.buildable) << k.what;
    // What a level reference is made from reads as the level.
    const LevelRef b = Level::B();
    EXPECT_EQ(b->code(), QStringLiteral("2"));
    EXPECT_TRUE(b == Level::B());
    EXPECT_FALSE(b == LevelRef(Level::C()));
    // The conversion must yield the level object itself, since callers may compare levels by
    // address.
    EXPECT_EQ(&static_cast<const Level &>(b), &Level::B());
}
