// A school database made while the term assessments defaulted to 0: its never-assessed students
// hold 0 in every assessment column. The first start after the upgrade tells the registrar per
// class and empties them only on "ใช่"; the question stands on "ไม่ใช่" and is asked once.

#include "core/Feedback.h"
#include "db/Database.h"
#include "school/Catalogue.h"
#include "school/OldAssessmentZeros.h"
#include "school/Settings.h"
#include "school/TableEngine.h"

#include <gtest/gtest.h>

using namespace school;

namespace {

// A database as the older program left it: two cohorts of level C (ม.5 and ม.6 of 2567) and one of
// level A, whose rows hold 0 in every assessment column unless a teacher entered a code.
struct OldSchool {
    db::Database db{QStringLiteral(":memory:")};
    OldSchool()
    {
        ensureStartupTables(db);
        ensureGlobalTables(db);
        for (int year : {2567, 2568})
            ensureCohortTables(db, Level::C(), year);
        ensureCohortTables(db, Level::A(), 2567);
    }
    // A student row as the old default wrote it: 0 in every assessment column, then the codes given.
    void student(const Level &level, int year, const char *sclink, const QList<QPair<QString, QVariant>> &codes = {})
    {
        const QString table = db::quoteIdent(level.tableName(year, QStringLiteral("Student")));
        QStringList cols{QStringLiteral("SCLINK")}, marks{QStringLiteral("?")};
        QVariantList values{QLatin1String(sclink)};
        for (const QString &c : assessmentColumns()) {
            cols << c;
            marks << QStringLiteral("?");
            values << 0;
        }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(','), marks.join(',')), values);
        for (const auto &[column, code] : codes)
            db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE SCLINK = ?").arg(table, column), {code, QLatin1String(sclink)});
    }
    // Every row of every student table and the settings, as text.
    QStringList dump()
    {
        QStringList out;
        for (const QString &t : db.tables())
            if (t.endsWith(QStringLiteral("_Student")) || t == QStringLiteral("Std_Startup_set"))
                for (const QVariantList &r : db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteIdent(t)))) {
                    QStringList cells{t};
                    for (const QVariant &v : r)
                        cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                    out << cells.join('|');
                }
        return out;
    }
};

// An old database of 45 students of ม.5 (15 never assessed, 30 assessed in term 1), two
// never-assessed students of ม.6, one row of the new kind (no values) and one level-A row.
void fill(OldSchool &s)
{
    for (int i = 1; i <= 45; ++i) {
        const QByteArray sclink = QByteArray::number(10000 + i);
        if (i <= 15)
            s.student(Level::C(), 2568, sclink.constData());
        else // assessed: a fail (0) in reading, a good in characteristics
            s.student(Level::C(), 2568, sclink.constData(), {{"QU21", 2}});
    }
    s.student(Level::C(), 2567, "20001");
    s.student(Level::C(), 2567, "20002");
    s.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('20003')")
                  .arg(db::quoteIdent(Level::C().tableName(2567, QStringLiteral("Student")))));
    s.student(Level::A(), 2567, "30001", {{"AN61", 3}, {"QU61", 1}});
}

// The rows without the one marker row of the question (which must be there once).
QStringList withoutMarker(QStringList rows)
{
    const qsizetype n = rows.size();
    rows.removeIf([](const QString &r) { return r.startsWith(QStringLiteral("Std_Startup_set|DATABASE|UnassessedZeros|")); });
    EXPECT_EQ(rows.size(), n - 1) << "the marker is written once";
    return rows;
}

} // namespace

TEST(OldAssessmentZeros, TellsPerClassAndKeepsEverythingOnNo)
{
    OldSchool s;
    fill(s);
    OldAssessmentZeros zeros(s.db);
    const QList<ZeroAssessmentGroup> groups = zeros.find(2567);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].cohortYear, 2567);
    EXPECT_EQ(groups[0].classText, QStringLiteral("ม.6"));
    EXPECT_EQ(groups[0].count, 2);
    EXPECT_EQ(groups[1].cohortYear, 2568);
    EXPECT_EQ(groups[1].classText, QStringLiteral("ม.5"));
    EXPECT_EQ(groups[1].count, 15);

    const QStringList before = s.dump();
    core::FixedPrompter no(false);
    EXPECT_EQ(zeros.offerOnce(no, 2567), 0);
    ASSERT_EQ(no.standingOnNo.size(), 1) << "the question stands on ไม่ใช่";
    EXPECT_EQ(no.standingOnNo[0],
              QStringLiteral("พบนักเรียน 17 คนที่ผลประเมินการอ่าน คิด วิเคราะห์และเขียน และคุณลักษณะอันพึงประสงค์ "
                             "เป็น 0 ทุกภาคเรียน ซึ่งเป็นค่าเริ่มต้นของโปรแกรมรุ่นก่อน (ยังไม่เคยประเมิน) "
                             "ไม่ใช่ผลที่ครูให้ ปพ.6 จึงพิมพ์ว่า \"ไม่ผ่าน\"\n"
                             "- ระดับมัธยมศึกษาตอนปลาย ชั้น ม.6 รุ่นปี 2567: 2 คน\n"
                             "- ระดับมัธยมศึกษาตอนปลาย ชั้น ม.5 รุ่นปี 2568: 15 คน\n"
                             "ต้องการล้างค่า 0 เหล่านี้ให้เป็นว่าง (ยังไม่ประเมิน) หรือไม่"));
    // Nothing but the marker changed.
    EXPECT_EQ(withoutMarker(s.dump()), before);
    // Asked once: the next start asks nothing, though the rows remain.
    core::FixedPrompter again(true);
    EXPECT_EQ(OldAssessmentZeros(s.db).offerOnce(again, 2567), 0);
    EXPECT_TRUE(again.asked.isEmpty());
    EXPECT_EQ(zeros.countAmong(Level::C(), 2568, {QStringLiteral("10001"), QStringLiteral("10016"), QStringLiteral(" 10002 ")}), 2);
}

TEST(OldAssessmentZeros, EmptiesOnlyTheRowsOfAllZerosOnYes)
{
    OldSchool s;
    fill(s);
    // What "ใช่" must do: the rows of all zeros hold no value in their assessment columns.
    const QStringList never{QStringLiteral("20001"), QStringLiteral("20002")};
    OldSchool model;
    fill(model);
    for (int i = 1; i <= 15; ++i)
        model.db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE SCLINK = ?")
                          .arg(db::quoteIdent(Level::C().tableName(2568, QStringLiteral("Student"))),
                               assessmentColumns().join(QStringLiteral(" = NULL, ")) + QStringLiteral(" = NULL")),
                      {QString::number(10000 + i)});
    for (const QString &sclink : never)
        model.db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE SCLINK = ?")
                          .arg(db::quoteIdent(Level::C().tableName(2567, QStringLiteral("Student"))),
                               assessmentColumns().join(QStringLiteral(" = NULL, ")) + QStringLiteral(" = NULL")),
                      {sclink});
    const QStringList expected = model.dump();
    ASSERT_NE(expected, s.dump());

    core::FixedPrompter yes(true);
    EXPECT_EQ(OldAssessmentZeros(s.db).offerOnce(yes, 2567), 17);
    EXPECT_EQ(yes.asked.size(), 1);
    EXPECT_EQ(withoutMarker(s.dump()), expected);
    EXPECT_TRUE(OldAssessmentZeros(s.db).find(2567).isEmpty());
    EXPECT_EQ(OldAssessmentZeros(s.db).countAmong(Level::C(), 2568, {QStringLiteral("10001")}), 0);
}

// A new database holds no such rows: nothing is asked, and the marker keeps it from looking again.
TEST(OldAssessmentZeros, ANewDatabaseIsNotAsked)
{
    OldSchool s;
    s.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('10001')")
                  .arg(db::quoteIdent(Level::C().tableName(2568, QStringLiteral("Student")))));
    core::FixedPrompter p(true);
    EXPECT_EQ(OldAssessmentZeros(s.db).offerOnce(p, 2567), 0);
    EXPECT_TRUE(p.asked.isEmpty());
    EXPECT_TRUE(OldAssessmentZeros(s.db).offered());
}
