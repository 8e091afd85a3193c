// The particulars import: students found by number are updated, others added with the defaults
// of a new student; keys never change; level A trims, levels B and C keep blanks.

#include "ExchangeCohort.h"
#include "exchange/ColumnMapping.h"
#include "exchange/classio/ParticularsImport.h"

#include <gtest/gtest.h>

using namespace exchange;
using exchangetest::CohortDb;
using exchangetest::grid;

namespace {

const QString kNo = kStudentNumberTarget;

// Stands for a user who picks no plan. The tests that add students still expect a plan and its
// subject rows on them, so the import has to settle on one without this answer.
classwin::PlanChooser noChooser()
{
    return [](const QList<classwin::StudyPlan> &) { return std::optional<classwin::StudyPlan>(); };
}

// Looks up by the exact number, so 1234 and 01234 are different students here. The values come in
// the order of columns; without a match the list is empty, and it must not be indexed with []
// then.
QVariantList studentRow(CohortDb &t, const QString &license, const QString &columns)
{
    const auto rows = t.db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE LICENSE = ?").arg(columns, t.t(QStringLiteral("Student"))), {license});
    return rows.isEmpty() ? QVariantList() : rows.first();
}

int students(CohortDb &t)
{
    return t.value(QStringLiteral("Student"), QStringLiteral("COUNT(*)"), QStringLiteral("1")).toInt();
}

} // namespace

TEST(ParticularsImport, TargetsAndProposal)
{
    CohortDb t("3");
    const QList<ParticularField> fields = particularFields(t.db, t.c);
    const QStringList targets = particularTargets(fields);
    EXPECT_EQ(targets.first(), QStringLiteral("เล่มที่"));
    EXPECT_TRUE(targets.contains(QStringLiteral("ม.4 ห้อง")));
    EXPECT_FALSE(targets.contains(QStringLiteral("หมายเหตุ"))); // level C has no STUDY and MEMO captions
    EXPECT_FALSE(targets.contains(QStringLiteral("SCLINK")));

    // Row 0 of a grid holds the targets and column 0 is no source column, so the first header
    // belongs to cell(1, 0). The five headers try a known caption, one with blanks around it, two
    // field names and a word that fits nothing.
    formats::StringGrid g = grid({}, {QStringLiteral("เลขประจำตัวนักเรียน"), QStringLiteral(" ชื่อ "), QStringLiteral("SCLINK"),
                             QStringLiteral("DEST"), QStringLiteral("ชื่อเล่น")},
                        {});
    proposeParticulars(g, fields);
    EXPECT_EQ(g.cell(1, 0), kNo);
    EXPECT_EQ(g.cell(2, 0), QStringLiteral("ชื่อ"));
    // A header equal to a field name is proposed as it stands, even SCLINK, which is not among the
    // targets offered above. That it still changes no key is checked in the next test.
    EXPECT_EQ(g.cell(3, 0), QStringLiteral("SCLINK"));
    EXPECT_EQ(g.cell(4, 0), QStringLiteral("DEST"));
    EXPECT_EQ(g.cell(5, 0), QString());
}

TEST(ParticularsImport, UpdatesFoundStudentsAndAddsNewOnes)
{
    CohortDb t("1");
    t.student(QStringLiteral("00001"), QStringLiteral("01234"));
    // Values the import has to clear or to leave: without them an emptied IDCODE and a kept No_01
    // would look like fields that were never filled.
    t.exec(QStringLiteral("UPDATE %1 SET IDCODE = '1100000000001', No_01 = 7"), QStringLiteral("Student"));
    t.exec(QStringLiteral("INSERT INTO %1 (Nation, Religion) VALUES ('ไทย', 'พุทธ')"), QStringLiteral("Student_Default"));
    t.subject(QStringLiteral("ป.1"), {}, QStringLiteral("A"), QStringLiteral("ท11101"));
    // Columns: number, first name, last name, SCLINK (never changes a key), a cleared target,
    // ป.1 เลขที่ (a number field), identity number (an empty cell empties it).
    const formats::StringGrid g = grid({kNo, QStringLiteral("ชื่อ"), QStringLiteral(" ชื่อสกุล"), QStringLiteral("SCLINK"), QString(),
                               QStringLiteral("ป.1 เลขที่"), QStringLiteral("เลขประจำตัวประชาชน")},
                              {kNo, QStringLiteral("ชื่อ"), QStringLiteral("ชื่อสกุล"), QStringLiteral("SCLINK"), QStringLiteral("ศาสนา"),
                               QStringLiteral("เลขที่"), QStringLiteral("บัตร")},
                              {{QStringLiteral("01234"), QStringLiteral("  สมชาย "), QStringLiteral("ใจดี"), QStringLiteral("99999"),
                                QStringLiteral("คริสต์"), QStringLiteral("สิบ"), QString()},
                               {QStringLiteral("1234"), QStringLiteral("สมหญิง"), QStringLiteral("รักเรียน"), QStringLiteral("88888"),
                                QStringLiteral("คริสต์"), QStringLiteral("12"), QStringLiteral("1100000000002")},
                               {QString(), QStringLiteral("ไม่มีเลข"), QString(), QString(), QString(), QString(), QString()}});
    // Counts without writing. Of the three rows, 01234 exists, 1234 is new and the one without a
    // number is passed over, which gives 1; asked again after the import, the answer is 0.
    EXPECT_EQ(newStudentCount(t.db, t.c, g), 1);
    const ParticularsOutcome out = importParticulars(t.db, t.c, g, noChooser());
    EXPECT_EQ(newStudentCount(t.db, t.c, g), 0);
    EXPECT_EQ(out.updated, 1);
    EXPECT_EQ(out.added, 1); // 1234 is not 01234 here: a second student
    EXPECT_EQ(out.refusedValues, 1);
    EXPECT_EQ(students(t), 2);

    const QVariantList first = studentRow(t, QStringLiteral("01234"), QStringLiteral("SCLINK, FNAME, LNAME, Religion, No_01, IDCODE"));
    EXPECT_EQ(first[0].toString(), QStringLiteral("00001"));
    EXPECT_EQ(first[1].toString(), QStringLiteral("สมชาย")); // level A trims
    // The target was given with a blank in front and still reached LNAME: level A trims the target
    // as well as the value.
    EXPECT_EQ(first[2].toString(), QStringLiteral("ใจดี"));
    EXPECT_TRUE(first[3].isNull());                         // cleared target: not imported
    EXPECT_EQ(first[4].toDouble(), 7.0);                    // "สิบ" is no number: kept
    EXPECT_TRUE(first[5].toString().isEmpty());             // empty cell empties the field

    const QVariantList added = studentRow(t, QStringLiteral("1234"), QStringLiteral("SCLINK, FNAME, LNAME, Status, Nation, No_01, PLLINK"));
    EXPECT_EQ(added[0].toString(), QStringLiteral("00002"));
    EXPECT_EQ(added[1].toString(), QStringLiteral("สมหญิง"));
    EXPECT_EQ(added[2].toString(), QStringLiteral("รักเรียน"));
    EXPECT_EQ(added[3].toString(), curriculum::kEnrolled);
    EXPECT_EQ(added[4].toString(), QStringLiteral("ไทย")); // the cohort's defaults
    EXPECT_EQ(added[5].toDouble(), 12.0);
    EXPECT_EQ(added[6].toString(), QStringLiteral("0001"));
    // The new student got his subject rows from the plan.
    EXPECT_EQ(t.value(QStringLiteral("Edu_1A"), QStringLiteral("COUNT(*)"), QStringLiteral("SCLINK = '00002'")).toInt(), 1);
}

TEST(ParticularsImport, LevelsBAndCKeepBlanks)
{
    for (const char *level : {"2", "3"}) {
        SCOPED_TRACE(level);
        CohortDb t(level);
        t.student(QStringLiteral("00001"), QStringLiteral("01234"));
        const formats::StringGrid g = grid({kNo, QStringLiteral("ชื่อ"), QStringLiteral(" ชื่อสกุล")}, {kNo, QStringLiteral("a"), QStringLiteral("b")},
                                  {{QStringLiteral("01234"), QStringLiteral(" สมชาย "), QStringLiteral("ใจดี")}});
        importParticulars(t.db, t.c, g, noChooser());
        const QVariantList r = studentRow(t, QStringLiteral("01234"), QStringLiteral("FNAME, LNAME"));
        EXPECT_EQ(r[0].toString(), QStringLiteral(" สมชาย "));
        // ข is nowhere in the grid: it is what student() stored, left alone because a target that
        // fits no field is passed over without an error.
        EXPECT_EQ(r[1].toString(), QStringLiteral("ข")); // " ชื่อสกุล" is no label untrimmed
    }
}

TEST(ParticularsImport, NoStudentNumberColumnOrAFailureWritesNothing)
{
    CohortDb t("1");
    t.student(QStringLiteral("00001"), QStringLiteral("01234"));
    const QString before = t.dump(QStringLiteral("Student"));
    // Both columns aim at the first name, so nothing says which student a row belongs to. The
    // outcome reports that instead of an exception.
    formats::StringGrid g = grid({QStringLiteral("ชื่อ"), QStringLiteral("ชื่อ")}, {QStringLiteral("a"), QStringLiteral("b")},
                        {{QStringLiteral("01234"), QStringLiteral("ใหม่")}});
    EXPECT_FALSE(importParticulars(t.db, t.c, g, noChooser()).studentNumberFound);
    EXPECT_EQ(t.dump(QStringLiteral("Student")), before);

    // The second row fails after a student was added and one updated: neither stays.
    t.db.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 WHEN NEW.FNAME = 'boom' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(t.t(QStringLiteral("Student"))));
    // The trigger watches UPDATE, so the failure depends on a new student's particulars being
    // written by an UPDATE after his row is inserted. Particulars put straight into the INSERT
    // would not set it off.
    g = grid({kNo, QStringLiteral("ชื่อ")}, {kNo, QStringLiteral("ชื่อ")},
             {{QStringLiteral("01234"), QStringLiteral("สมชาย")}, {QStringLiteral("5555"), QStringLiteral("boom")}});
    EXPECT_THROW(importParticulars(t.db, t.c, g, noChooser()), db::Error);
    EXPECT_EQ(t.dump(QStringLiteral("Student")), before);
    EXPECT_FALSE(t.db.inTransaction());
}

// A class of new students goes in many a statement: each gets the keys adding him alone would
// give (SCLINK and NOBILL one after the other, the book of the highest NOBILL), his subject rows
// and his particulars, exactly as adding them one by one and writing their particulars does. A
// student the database refuses late in the list leaves nothing written.
TEST(ParticularsImport, ManyNewStudentsAreAddedAsOneByOneOrNotAtAll)
{
    const int count = 300;
    // The existing student fixes where the numbers go on: his SCLINK 00007 and NOBILL 000041 make
    // 00008 and 000042 the first new ones. The two subjects give the new students rows in Edu_1A1.
    const auto setUp = [](CohortDb &t) {
        t.student(QStringLiteral("00007"), QStringLiteral("7"));
        t.exec(QStringLiteral("UPDATE %1 SET NOBILL = '000041', NOBOOK = 'B2'"), QStringLiteral("Student"));
        t.subject(QStringLiteral("ม.1"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท21101"));
        t.subject(QStringLiteral("ม.1"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท21102"), 2);
    };
    const auto dump = [](CohortDb &t) { return t.dump(QStringLiteral("Student")) + t.dump(QStringLiteral("Edu_1A1")); };
    QList<QStringList> cells;
    for (int i = 1; i <= count; ++i)
        cells << QStringList{QString::number(9000 + i), QStringLiteral("ชื่อ%1").arg(i)};
    // Two rows that must not add anyone. 9001 comes a second time, so the student added from the
    // first row has to be found again though he was not in the database at the start; 7 is the
    // student who was there. They make up the two updates.
    cells << QStringList{QStringLiteral("9001"), QStringLiteral("ซ้ำ")} << QStringList{QStringLiteral("7"), QStringLiteral("เดิม")};
    const formats::StringGrid g = grid({kNo, QStringLiteral("ชื่อ")}, {kNo, QStringLiteral("ชื่อ")}, cells);

    CohortDb oneByOne("2");
    setUp(oneByOne);
    const classwin::StudyPlan plan = classwin::studyPlans(oneByOne.db, oneByOne.c).first();
    // The result to compare with: each row looks its number up afresh, so the second 9001 finds
    // the student added by the first and merely changes his name.
    for (const QStringList &r : cells) {
        const QVariant found = oneByOne.value(QStringLiteral("Student"), QStringLiteral("SCLINK"), QStringLiteral("LICENSE = ?"), {r[0]});
        const QString key = found.isNull() ? classwin::addStudent(oneByOne.db, oneByOne.c, plan) : found.toString();
        oneByOne.exec(QStringLiteral("UPDATE %1 SET LICENSE = ?, FNAME = ? WHERE SCLINK = ?"), QStringLiteral("Student"), {r[0], r[1], key});
    }

    CohortDb t("2");
    setUp(t);
    const QString before = dump(t);
    // New student n gets SCLINK 7 + n, so 00290 is the 283rd of the 300 and the refusal comes
    // after 282 others have gone before him.
    t.db.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.SCLINK = '00290' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(t.t(QStringLiteral("Student"))));
    EXPECT_THROW(importParticulars(t.db, t.c, g, noChooser()), db::Error);
    EXPECT_EQ(dump(t), before);
    EXPECT_FALSE(t.db.inTransaction());

    t.db.execScript(QStringLiteral("DROP TRIGGER refuse"));
    // Runs on the same database as the failed import. Had that one used up any numbers, the keys
    // would start later and differ from the one-by-one result.
    const ParticularsOutcome out = importParticulars(t.db, t.c, g, noChooser());
    EXPECT_EQ(out.added, count);
    EXPECT_EQ(out.updated, 2);
    EXPECT_EQ(students(t), count + 1);
    EXPECT_EQ(dump(t), dump(oneByOne));
    const QVariantList last = studentRow(t, QString::number(9000 + count), QStringLiteral("SCLINK, NOBILL, NOBOOK"));
    // 7 + 300 = 307 and, for NOBILL, 41 + 300 = 341, each padded with zeros to its width.
    EXPECT_EQ(last.value(0).toString(), QStringLiteral("00307"));
    EXPECT_EQ(last.value(1).toString(), QStringLiteral("000341"));
    EXPECT_EQ(last.value(2).toString(), QStringLiteral("B2"));
    // Follows the last row of the grid, whose student was updated; the last one added has 00307.
    EXPECT_EQ(out.lastSclink, QStringLiteral("00007"));
}
