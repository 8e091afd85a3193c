/*
 * Checks the seeding of a cohort's standard learning areas against an in-memory database, and the
 * default position worked out from a subject's name. The cohort tables must exist before seeding,
 * which can be asked for by table prefix or by level and year. Seeding is run twice on the same
 * tables, with incomplete plans added in between, to show that it fills gaps without doubling
 * rows.
 */
#include <gtest/gtest.h>
#include "school/CohortSeed.h"
#include "school/TableEngine.h"

using namespace school;

TEST(CohortSeed, EveryPlanGetsExactlyNineLearningAreas)
{
    db::Database d(QStringLiteral(":memory:"));
    ensureCohortTables(d, Level::A(), 2567);
    const QString g = QStringLiteral("Y_2567_Std_1_Edu_00");
    // The prefix is in another letter case than the table names; SQLite matches table names
    // regardless of ASCII case.
    seedStandardLearningAreas(d, QStringLiteral("Y_2567_std_1_"));
    EXPECT_EQ(d.rows(QStringLiteral("SELECT PLLINK, DEST FROM Y_2567_Std_1_Edu_Plan")),
              (QList<QVariantList>{{QStringLiteral("0001"), QStringLiteral("สามัญ")}}));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM ") + g).toInt(), 9);

    // Plan 0002 starts with a subject row but no area, plan 0003 with one 'AV' row that has no
    // OBCODE.
    d.execScript(QStringLiteral("INSERT INTO Y_2567_Std_1_Edu_Plan (PLLINK, DEST) VALUES ('0002', 'ก'), ('0003', 'ข');"
                                "INSERT INTO Y_2567_Std_1_Edu_00 (Status, PLLINK, EDCODE) VALUES ('A', '0002', 'ท11101');"
                                "INSERT INTO Y_2567_Std_1_Edu_00 (Status, PLLINK, EDCODE) VALUES ('AV', '0003', 'x');"));
    seedStandardLearningAreas(d, Level::A(), 2567);
    // group_concat skips NULL, so nine rows with nine codes leave no room for an area without one.
    // Plan 0001 was complete already and must stay at nine; the sum 45 is 1 + 2 + ... + 9.
    EXPECT_EQ(d.rows(QStringLiteral("SELECT PLLINK, count(*), group_concat(OBCODE), sum(EduSort) FROM ") + g
                     + QStringLiteral(" WHERE Status = 'AV' GROUP BY PLLINK")),
              (QList<QVariantList>{{QStringLiteral("0001"), 9, QStringLiteral("61,62,63,64,65,66,67,68,69"), 45},
                                   {QStringLiteral("0002"), 9, QStringLiteral("61,62,63,64,65,66,67,68,69"), 45},
                                   {QStringLiteral("0003"), 9, QStringLiteral("61,62,63,64,65,66,67,68,69"), 45}}));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT Dest FROM ") + g + QStringLiteral(" WHERE EDCODE = 'I' LIMIT 1")).toString(),
              QStringLiteral("การศึกษาค้นคว้าด้วยตนเอง (IS)"));
    // The subject row of plan 0002 outlives the seeding, which concerns the 'AV' rows.
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM ") + g + QStringLiteral(" WHERE Status = 'A'")).toInt(), 1);
    EXPECT_THROW(seedStandardLearningAreas(d, QStringLiteral("Y_2567_Std_1_; DROP TABLE x")), db::Error);
    EXPECT_THROW(seedStandardLearningAreas(d, Level::B(), 2567), db::Error); // cohort without tables
}

TEST(CohortSeed, DefaultSubjectPositionFromTheNameWords)
{
    // Several names share words, so the match must be specific: the activity name containing
    // "สังคม" gives 4, not the 5 of "สังคมศึกษา". An empty name gives 10.
    const struct { const char *dest; int sort; } cases[] = {
        {"กิจกรรมแนะแนว", 1}, {"ภาษาอังกฤษพื้นฐาน", 9}, {"ภาษาต่างประเทศ", 9}, {"สังคมศึกษา ประวัติศาสตร์", 5},
        {"กิจกรรมเพื่อสังคมและสาธารณประโยชน์", 4}, {"ดนตรี", 10}, {"ภาษาไทย", 1}, {"คณิตศาสตร์เพิ่มเติม", 2},
        {"ลูกเสือ เนตรนารี", 2}, {"ชุมนุมคอมพิวเตอร์", 3}, {"", 10},
    };
    for (const auto &c : cases)
        EXPECT_EQ(defaultSubjectPosition(QString::fromUtf8(c.dest)), c.sort) << c.dest;
}
