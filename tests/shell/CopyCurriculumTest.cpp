/*
 * Runs shell::copyCurriculum against an in-memory SQLite database and checks both the stored rows
 * and the text built from the results. A request names a level, a source year and a target year;
 * the results come back in request order, and curriculumCopyMessage turns the whole list into one
 * message. The fixture seeds source and target tables, and the failure tests snapshot the target
 * first and then compare it whole. Together they pin the contract that a target is either replaced
 * completely or left exactly as it was.
 */
#include <gtest/gtest.h>

#include "db/Database.h"
#include "shell/CopyCurriculum.h"
#include "school/Level.h"
#include "school/TableEngine.h"

namespace {

using shell::CurriculumCopyResult;

QList<QVariantList> rowsOf(db::Database &d, const QString &table)
{
    // The sort gives the list comparisons a stable row order, and it means a table passed here
    // must have an STD_ID column.
    return d.rows("SELECT * FROM " + db::quoteIdent(table) + " ORDER BY STD_ID");
}

class CopyCurriculum : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a trigger or page limit set in one test
    // never reaches the next.
    db::Database d{":memory:"};
    const school::Level &A = school::Level::A();
    void SetUp() override
    {
        for (int y : {2566, 2567})
            school::ensureCohortTables(d, A, y);
        // Level B gets 2567 but not 2566; the missing-cohort test depends on that gap.
        school::ensureCohortTables(d, school::Level::B(), 2567);
        for (const char *p : {"0001", "0002"})
            d.exec("INSERT INTO " + A.tableName(2566, "Edu_Plan") + " (PLLINK, DESE) VALUES (?, 'แผนการเรียน')", {p});
        d.exec("INSERT INTO " + A.tableName(2566, "Edu_00") + " (PLLINK, STD_ID) VALUES ('0001', 40)");
        // PLLINK 9999 does not occur in the source, so a copy that merged instead of replacing
        // would leave it behind and fail the equality check.
        d.exec("INSERT INTO " + A.tableName(2567, "Edu_Plan") + " (PLLINK, DESE) VALUES ('9999', 'เดิม')");
        d.exec("INSERT INTO " + school::Level::B().tableName(2567, "Edu_Plan") + " (PLLINK, DESE) VALUES ('8888', 'เดิม')");
    }
};

} // namespace

TEST_F(CopyCurriculum, TargetBecomesAnExactCopyWithinTheLevel)
{
    // The spaces around 2566 are deliberate: the year must still be recognised and the copy
    // succeed.
    const auto r = shell::copyCurriculum(d, {{&school::Level::A(), " 2566 ", "2567"}});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].status, CurriculumCopyResult::Copied);
    EXPECT_EQ(rowsOf(d, A.tableName(2567, "Edu_Plan")), rowsOf(d, A.tableName(2566, "Edu_Plan")));
    EXPECT_EQ(rowsOf(d, A.tableName(2567, "Edu_00")), rowsOf(d, A.tableName(2566, "Edu_00"))); // STD_ID 40 too
    EXPECT_EQ(shell::curriculumCopyMessage(r), "คัดลอก สมบูรณ์");
}

TEST_F(CopyCurriculum, AMissingCohortChangesNothingAndIsReported)
{
    const auto before = rowsOf(d, school::Level::B().tableName(2567, "Edu_Plan"));
    // Level B has no cohort 2566: the target keeps its plans. Same years copy nothing quietly.
    const auto r = shell::copyCurriculum(d,
                                         {{&school::Level::B(), "2566", "2567"},
                                          {&school::Level::A(), "2567", "2567"},
                                          {&school::Level::C(), "25x6", "2567"}});
    // A failed first request must not stop the later ones: each of the three still gets its own
    // result.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].status, CurriculumCopyResult::Failed);
    EXPECT_TRUE(r[0].error.contains("Y_2566_Std_2_Edu_00"));
    EXPECT_EQ(r[1].status, CurriculumCopyResult::SameCohort);
    EXPECT_EQ(r[2].status, CurriculumCopyResult::Failed);
    EXPECT_EQ(rowsOf(d, school::Level::B().tableName(2567, "Edu_Plan")), before);
    // The one row is the seeded 9999. Copying a cohort onto itself by deleting first would leave
    // none.
    EXPECT_EQ(rowsOf(d, A.tableName(2567, "Edu_Plan")).size(), 1);
    const QString msg = shell::curriculumCopyMessage(r);
    EXPECT_TRUE(msg.startsWith("คัดลอกไม่สมบูรณ์")) << msg.toStdString();
    EXPECT_TRUE(msg.contains("ม.3")) << msg.toStdString();
}

TEST_F(CopyCurriculum, AFailingInsertLeavesTheTargetAsItWas)
{
    // A target table with a constraint the source rows break: the delete must not survive.
    const QString target = A.tableName(2567, "Edu_Plan");
    // RAISE(ABORT) undoes only the failing INSERT and keeps the transaction open, so earlier
    // deletes and inserts come back only if the copy rolls back itself.
    d.execScript("CREATE TRIGGER refuse BEFORE INSERT ON " + target + " WHEN NEW.PLLINK = '0002' "
                 "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto before = rowsOf(d, target);
    const auto before00 = rowsOf(d, A.tableName(2567, "Edu_00"));
    const auto r = shell::copyCurriculum(d, {{&school::Level::A(), "2566", "2567"}});
    EXPECT_EQ(r[0].status, CurriculumCopyResult::Failed);
    EXPECT_EQ(r[0].error, "refused");
    EXPECT_EQ(rowsOf(d, target), before);
    EXPECT_EQ(rowsOf(d, A.tableName(2567, "Edu_00")), before00);
}

TEST_F(CopyCurriculum, ASourceWithoutPlansOrTemplatesIsRefusedAndTheTargetKept)
{
    // 2564 holds nothing; 2565 holds a plan but no subject templates.
    for (int y : {2564, 2565})
        school::ensureCohortTables(d, A, y);
    d.exec("INSERT INTO " + A.tableName(2565, "Edu_Plan") + " (PLLINK, DESE) VALUES ('0001', 'แผน')");
    // Without this row the target's Edu_00 would start empty, and wiping it would go unnoticed.
    d.exec("INSERT INTO " + A.tableName(2567, "Edu_00") + " (PLLINK, STD_ID) VALUES ('9999', 7)");
    const auto plans = rowsOf(d, A.tableName(2567, "Edu_Plan"));
    const auto templates = rowsOf(d, A.tableName(2567, "Edu_00"));
    const struct {
        const char *source;
        const char *missing;
    } cases[] = {{"2564", "แผนการเรียน"}, {"2565", "รายวิชาต้นแบบ"}};
    // Both cases share one target and one pair of snapshots, so the second also relies on the
    // first having changed nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        const auto r = shell::copyCurriculum(d, {{&school::Level::A(), c.source, "2567"}});
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r[0].status, CurriculumCopyResult::Failed);
        EXPECT_TRUE(r[0].error.contains(c.source)) << r[0].error.toStdString();
        EXPECT_TRUE(r[0].error.contains(c.missing)) << r[0].error.toStdString();
        EXPECT_TRUE(shell::curriculumCopyMessage(r).startsWith("คัดลอกไม่สมบูรณ์"));
        EXPECT_EQ(rowsOf(d, A.tableName(2567, "Edu_Plan")), plans);
        EXPECT_EQ(rowsOf(d, A.tableName(2567, "Edu_00")), templates);
    }
}

TEST_F(CopyCurriculum, ADiskThatFillsMidwayLeavesTheTargetAsItWasAndSaysSo)
{
    // A source large enough that its copy needs pages the disk no longer has.
    d.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
           "INSERT INTO " +
           A.tableName(2566, "Edu_00") + " (PLLINK, EDCODE, DESE) SELECT '0001', 'ท' || i, printf('%0200d', i) FROM n");
    const auto plans = rowsOf(d, A.tableName(2567, "Edu_Plan"));
    const auto subjects = rowsOf(d, A.tableName(2567, "Edu_00"));
    // The limit has to come after the seeding, which needs pages too. The 400 source rows carry
    // 200 digits each, 80,000 bytes in all, while three extra pages of SQLite's default 4096 bytes
    // give 12,288.
    d.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(d.scalar("PRAGMA page_count").toInt() + 3));
    const auto r = shell::copyCurriculum(d, {{&school::Level::A(), "2566", "2567"}});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].status, CurriculumCopyResult::Failed);
    const QString message = shell::curriculumCopyMessage(r);
    EXPECT_TRUE(message.contains("ดิสก์เต็ม")) << message.toStdString();
    EXPECT_TRUE(message.startsWith("คัดลอกไม่สมบูรณ์ ข้อมูลของรุ่นปลายทางยังคงเดิม")) << message.toStdString();
    EXPECT_EQ(rowsOf(d, A.tableName(2567, "Edu_Plan")), plans);
    EXPECT_EQ(rowsOf(d, A.tableName(2567, "Edu_00")), subjects);
    // SQLite may roll back by itself when the disk is full, so the copy has to end with no open
    // transaction whether or not that happened.
    EXPECT_FALSE(d.inTransaction());
}
