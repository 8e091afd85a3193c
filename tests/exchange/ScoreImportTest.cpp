// The score import and the School MIS results import: what lands in the subject rows and the
// template, which rows are skipped, and that a failure leaves nothing behind.

#include "exchange/classio/ScoreImport.h"
#include "ExchangeCohort.h"
#include "core/Cp874.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "exchange/ColumnMapping.h"
#include "exchange/classio/MisreadText.h"
#include "support/DatabaseContents.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exchange;
using exchangetest::CohortDb;
using exchangetest::grid;

namespace {

const QString kNumberColumn = kStudentNumberTarget;
const QString kStudent = QStringLiteral("00001");

QVariantList rowOf(CohortDb &t, const QString &suffix, const QString &columns, const QString &sclink = kStudent)
{
    const auto rows = t.db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ?").arg(columns, t.t(suffix)), {sclink});
    return rows.isEmpty() ? QVariantList() : rows.first();
}

ScoreImportOutcome run(CohortDb &t, const QString &code, const QString &cell, ScoreKind kind, double fullMarks = 100)
{
    const formats::StringGrid g = grid({kNumberColumn, code}, {kNumberColumn, code}, {{QStringLiteral("01234"), cell}});
    return importScores(t.db, t.c, g, {kind, fullMarks, false});
}

QString text(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("<null>") : QString::number(v.toDouble());
}

// Students 00001 (number 1001) and 00002 (1002) of class 1, each with a row of subject ว21101;
// the name of the subject rows' table.
QString twoStudentsTakingOneSubject(CohortDb &t)
{
    t.student(QStringLiteral("00001"), QStringLiteral("1001"));
    t.student(QStringLiteral("00002"), QStringLiteral("1002"));
    const bool a = t.c.shellLevel().isPrimary();
    t.subject(t.c.classText(1), a ? QString() : QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ว21101"));
    const QString table = a ? QStringLiteral("Edu_1A") : QStringLiteral("Edu_1A1");
    for (const char *s : {"00001", "00002"})
        t.row(table, QLatin1String(s), QStringLiteral("ว21101"));
    return table;
}

} // namespace

TEST(ScoreImport, TargetsListTheGradedSubjectsInOrder)
{
    CohortDb a("1");
    a.subject(QStringLiteral("ป.2"), {}, QStringLiteral("A"), QStringLiteral("ค12101"));
    a.subject(QStringLiteral("ป.1"), {}, QStringLiteral("B"), QStringLiteral("ท11201"));
    a.subject(QStringLiteral("ป.1"), {}, QStringLiteral("A"), QStringLiteral("ท11101"));
    a.subject(QStringLiteral("ป.1"), {}, QStringLiteral("A"), QStringLiteral("ท11101")); // grouped
    a.subject(QStringLiteral("ป.1"), {}, QStringLiteral("C"), QStringLiteral("ก11901"));  // activity
    a.subject(QStringLiteral("ป.1"), {}, QStringLiteral("A"), QStringLiteral(" "));       // empty code
    EXPECT_EQ(scoreTargets(a.db, a.c), (QStringList{kNumberColumn, QStringLiteral("ท11101"), QStringLiteral("ท11201"), QStringLiteral("ค12101")}));

    CohortDb b("2");
    b.subject(QStringLiteral("ม.1"), QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("ท21102"));
    b.subject(QStringLiteral("ม.1"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท21101"));
    b.subject(QStringLiteral("ม.2"), QStringLiteral("1"), QStringLiteral("B"), QStringLiteral("ท21101")); // listed twice
    EXPECT_EQ(scoreTargets(b.db, b.c),
              (QStringList{kNumberColumn, QStringLiteral("ท21101"), QStringLiteral("ท21102"), QStringLiteral("ท21101")}));
}

// Level A: the four assessments give the semester and year percentages and the grade.
TEST(ScoreImport, LevelAAssessmentsAndTotals)
{
    struct Case {
        const char *name;
        ScoreKind kind;
        double fullMarks;
        const char *cell;
        // stored before: template SY1..SY4, student SY1..SY4, SYP, SYS
        QVariantList tpl, before;
        // expected: template SY1..SY4, SYT; student SY1..SY4, SYT1..SYT4, SYP, SYS, SYT; GP
        QStringList tplAfter, after;
        const char *gp;
    };
    const QVariant n;
    const Case cases[] = {
        {"midterm 1 of 20 with end of semester 1 stored", ScoreKind::Assessment1, 20, "15", {n, 30, n, n}, {n, 24, n, n, n, n},
         {"20", "30", "<null>", "<null>", "0"}, {"15", "24", "<null>", "<null>", "20", "30", "0", "0", "78", "0", "78"}, "3.5"},
        {"only the second assessment has full marks", ScoreKind::Assessment2, 40, "20", {n, n, n, n}, {n, n, n, n, n, n},
         {"<null>", "40", "<null>", "<null>", "0"}, {"<null>", "20", "<null>", "<null>", "0", "40", "0", "0", "50", "0", "50"}, "1"},
        {"full marks 0 keep the stored ones", ScoreKind::Assessment3, 0, "40", {10, 10, 50, 50}, {10, 10, n, 40, n, n},
         {"10", "10", "50", "50", "0"}, {"10", "10", "40", "40", "10", "10", "50", "50", "100", "80", "83.3333"}, "4"},
        {"a text that is no number leaves the row as it was", ScoreKind::Assessment1, 50, "ขาด", {n, 50, n, n},
         {30, 25, n, n, n, n}, {"<null>", "50", "<null>", "<null>", "0"},
         {"30", "25", "<null>", "<null>", "0", "0", "0", "0", "<null>", "<null>", "0"}, ""},
        {"an empty cell empties the score", ScoreKind::Assessment1, 50, "", {n, 50, n, n}, {30, 25, n, n, n, n},
         {"50", "50", "<null>", "<null>", "0"}, {"<null>", "25", "<null>", "<null>", "50", "50", "0", "0", "25", "0", "25"}, "0"},
        {"exam total", ScoreKind::ExamTotal, 40, "85", {10, 10, n, n}, {n, n, n, n, 12, 13},
         {"10", "10", "<null>", "<null>", "100"}, {"<null>", "<null>", "<null>", "<null>", "10", "10", "0", "0", "12", "13", "85"}, "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CohortDb t("1");
        t.student(kStudent, QStringLiteral("01234"));
        t.subject(QStringLiteral("ป.3"), {}, QStringLiteral("A"), QStringLiteral("ท13101"));
        t.exec(QStringLiteral("UPDATE %1 SET SY1 = ?, SY2 = ?, SY3 = ?, SY4 = ?"), QStringLiteral("Edu_00"), c.tpl);
        t.row(QStringLiteral("Edu_3A"), kStudent, QStringLiteral("ท13101"));
        t.exec(QStringLiteral("UPDATE %1 SET SY1 = ?, SY2 = ?, SY3 = ?, SY4 = ?, SYP = ?, SYS = ?"), QStringLiteral("Edu_3A"), c.before);
        const ScoreImportOutcome out = run(t, QStringLiteral("ท13101"), QString::fromUtf8(c.cell), c.kind, c.fullMarks);
        EXPECT_EQ(out.cellsWritten, QLatin1String(c.cell) == QLatin1String("ขาด") ? 0 : 1);
        QStringList tplAfter, after;
        const QVariantList tpl = t.db.rows(QStringLiteral("SELECT SY1, SY2, SY3, SY4, SYT FROM %1").arg(t.t(QStringLiteral("Edu_00")))).first();
        for (const QVariant &v : tpl)
            tplAfter << text(v);
        for (const QVariant &v : rowOf(t, QStringLiteral("Edu_3A"), QStringLiteral("SY1, SY2, SY3, SY4, SYT1, SYT2, SYT3, SYT4, SYP, SYS, SYT")))
            after << text(v);
        EXPECT_EQ(tplAfter, c.tplAfter);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(t.value(QStringLiteral("Edu_3A"), QStringLiteral("GP"), QStringLiteral("1")).toString(), QString::fromUtf8(c.gp));
    }
}

// Levels B and C: the score of one part of the term, the total as the plain sum, the grade.
TEST(ScoreImport, LevelsBAndCTermScores)
{
    struct Case {
        const char *name;
        const char *level;
        ScoreKind kind;
        const char *cell;
        QStringList after; // SYP, SYS, SYF, SYT, SYT1, SYT2, SYT3; template SYP, SYS, SYF, SYT (0 by default)
        const char *gp;
    };
    const Case cases[] = {
        {"end of term", "2", ScoreKind::Final, "29", {"20", "30", "29", "79", "0", "0", "40", "0", "0", "40", "0"}, "3.5"},
        {"during the term", "3", ScoreKind::During, "10", {"10", "30", "0", "40", "40", "0", "0", "40", "0", "0", "0"}, "0"},
        {"total", "2", ScoreKind::Total, "85", {"20", "30", "0", "85", "0", "0", "0", "0", "0", "0", "40"}, "4"},
        {"grade text", "3", ScoreKind::Grade, "ร", {"20", "30", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, "ร"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CohortDb t(c.level);
        t.student(kStudent, QStringLiteral("01234"));
        // ม.2 (level B) / ม.5 (level C), term 1: the grade-2 table of term 1.
        const QString cls = t.c.classText(2);
        t.subject(cls, QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ว22101"));
        t.row(QStringLiteral("Edu_2A1"), kStudent, QStringLiteral("ว22101"));
        t.exec(QStringLiteral("UPDATE %1 SET SYP = 20, SYS = 30"), QStringLiteral("Edu_2A1"));
        run(t, QStringLiteral("ว22101"), QString::fromUtf8(c.cell), c.kind, 40);
        QStringList after;
        for (const QVariant &v : rowOf(t, QStringLiteral("Edu_2A1"), QStringLiteral("SYP, SYS, SYF, SYT, SYT1, SYT2, SYT3")))
            after << text(v);
        const QVariantList tpl = t.db.rows(QStringLiteral("SELECT SYP, SYS, SYF, SYT FROM %1").arg(t.t(QStringLiteral("Edu_00")))).first();
        for (const QVariant &v : tpl)
            after << text(v);
        EXPECT_EQ(after, c.after);
        EXPECT_EQ(t.value(QStringLiteral("Edu_2A1"), QStringLiteral("GP"), QStringLiteral("1")).toString(), QString::fromUtf8(c.gp));
    }
}

// Which rows and columns are written: students by number (then with a leading zero), subject
// rows by key and code, and nothing without a student-number column.
TEST(ScoreImport, MatchingStudentsAndSubjects)
{
    CohortDb t("1");
    t.student(QStringLiteral("00001"), QStringLiteral("01234"));
    t.student(QStringLiteral("00002"), QStringLiteral("5678"));
    t.student(QStringLiteral("00003"), QString());
    t.subject(QStringLiteral("ป.1"), {}, QStringLiteral("A"), QStringLiteral("ท11101"));
    t.subject(QStringLiteral("ป.1"), {}, QStringLiteral("C"), QStringLiteral("ก11901"));
    for (const char *s : {"00001", "00002", "00003"}) {
        t.row(QStringLiteral("Edu_1A"), QLatin1String(s), QStringLiteral("ท11101"));
        t.row(QStringLiteral("Edu_1C"), QLatin1String(s), QStringLiteral("ก11901"));
    }
    const formats::StringGrid g = grid({QStringLiteral("x"), kNumberColumn, QStringLiteral(" ท11101"), QStringLiteral("ก11901"), QStringLiteral("ไม่มี")},
                              {QStringLiteral("ชื่อ"), kNumberColumn, QStringLiteral("ไทย"), QStringLiteral("กิจกรรม"), QStringLiteral("อื่น")},
                              {{QStringLiteral("ก"), QStringLiteral("1234"), QStringLiteral("3"), QStringLiteral("ผ"), QStringLiteral("1")},
                               {QStringLiteral("ข"), QStringLiteral(" 5678 "), QStringLiteral("2.5"), QStringLiteral("ผ"), QStringLiteral("1")},
                               {QStringLiteral("ค"), QStringLiteral(""), QStringLiteral("4"), QStringLiteral("ผ"), QStringLiteral("1")},
                               {QStringLiteral("ง"), QStringLiteral("9999"), QStringLiteral("4"), QStringLiteral("ผ"), QStringLiteral("1")}});
    const QString activities = t.dump(QStringLiteral("Edu_1C"));
    const ScoreImportOutcome out = importScores(t.db, t.c, g, {ScoreKind::Grade, 100, false});
    EXPECT_TRUE(out.studentNumberFound);
    EXPECT_EQ(out.unknownStudents, 1);
    EXPECT_EQ(out.cellsWritten, 2);
    EXPECT_EQ(t.value(QStringLiteral("Edu_1A"), QStringLiteral("GP"), QStringLiteral("SCLINK = '00001'")).toString(), QStringLiteral("3"));
    EXPECT_EQ(t.value(QStringLiteral("Edu_1A"), QStringLiteral("GP"), QStringLiteral("SCLINK = '00002'")).toString(), QStringLiteral("2.5"));
    EXPECT_EQ(t.value(QStringLiteral("Edu_1A"), QStringLiteral("GP"), QStringLiteral("SCLINK = '00003'")).toString(), QString());
    EXPECT_EQ(t.dump(QStringLiteral("Edu_1C")), activities); // an activity's rows are not in the subject table

    // Without a student-number column nothing is written.
    formats::StringGrid none = g;
    none.setCell(2, 0, QStringLiteral("B"));
    const QString before = t.dump(QStringLiteral("Edu_1A"));
    EXPECT_FALSE(importScores(t.db, t.c, none, {ScoreKind::Grade, 100, false}).studentNumberFound);
    EXPECT_EQ(t.dump(QStringLiteral("Edu_1A")), before);
}

// School MIS, level A: a student without a row for the subject gets one the record window
// lists (the subject's class, status and credits from the template) with the name of the
// heading; without addMissingRows (level B) nothing is added.
TEST(ScoreImport, SchoolMisAddsMissingSubjectRowsOnLevelA)
{
    CohortDb t("1");
    t.student(kStudent, QStringLiteral("01234"));
    t.subject(QStringLiteral("ป.1"), {}, QStringLiteral("B"), QStringLiteral("ท11201"));
    formats::StringGrid g = grid({}, {QStringLiteral("รหัสนักเรียน"), QStringLiteral("ท11201 ภาษาไทยเพิ่มเติม ")},
                        {{QStringLiteral("'01234"), QStringLiteral("3.5")}});
    proposeMisTargets(g, scoreTargets(t.db, t.c));

    EXPECT_EQ(importScores(t.db, t.c, g, {ScoreKind::Grade, 100, false}).rowsAdded, 0);
    EXPECT_EQ(t.value(QStringLiteral("Edu_1A"), QStringLiteral("COUNT(*)"), QStringLiteral("1")).toInt(), 0);

    const ScoreImportOutcome out = importScores(t.db, t.c, g, {ScoreKind::Grade, 100, true});
    EXPECT_EQ(out.rowsAdded, 1);
    const QVariantList r = rowOf(t, QStringLiteral("Edu_1A"), QStringLiteral("EDCODE, DEST, GP, Class, Status, PLLINK, EDUNIT"));
    ASSERT_EQ(r.size(), 7);
    EXPECT_EQ(r[0].toString(), QStringLiteral("ท11201"));
    EXPECT_EQ(r[1].toString(), QStringLiteral("ภาษาไทยเพิ่มเติม"));
    EXPECT_EQ(r[2].toString(), QStringLiteral("3.5"));
    EXPECT_EQ(r[3].toString(), QStringLiteral("ป.1"));
    EXPECT_EQ(r[4].toString(), QStringLiteral("B"));
    EXPECT_EQ(r[5].toString(), QStringLiteral("0001"));
    EXPECT_EQ(r[6].toDouble(), 1.0);
}

// School MIS, level A, headings as a pasted or hand-typed sheet gives them: each finds its subject,
// and the row added for the student is named by what follows the code in the heading.
TEST(ScoreImport, SchoolMisHeadingsAsPastedNameTheSubjectAndItsAddedRow)
{
    const QString zw = QStringLiteral("\u200B"), nb = QStringLiteral("\u00A0");
    const QString headings[] = {
        QStringLiteral("ท11201 ภาษาไทยเพิ่มเติม"),
        QStringLiteral("ท๑๑๒๐๑ ภาษาไทยเพิ่มเติม"),
        QStringLiteral("ท112") + zw + QStringLiteral("01 ภาษาไทยเพิ่มเติม"),
        QStringLiteral("ท11201") + nb + QStringLiteral("ภาษาไทยเพิ่มเติม"),
        zw + QStringLiteral("ท11201") + zw + QStringLiteral(" ภาษาไทยเพิ่มเติม") + nb,
    };
    for (const QString &heading : headings) {
        SCOPED_TRACE(heading.toStdString());
        CohortDb t("1");
        t.student(kStudent, QStringLiteral("01234"));
        t.subject(QStringLiteral("ป.1"), {}, QStringLiteral("B"), QStringLiteral("ท11201"));
        formats::StringGrid g =
            grid({}, {QStringLiteral("รหัสนักเรียน"), heading}, {{QStringLiteral("'01234"), QStringLiteral("3.5")}});
        proposeMisTargets(g, scoreTargets(t.db, t.c));
        const ScoreImportOutcome out = importScores(t.db, t.c, g, {ScoreKind::Grade, 100, true});
        EXPECT_EQ(out.rowsAdded, 1);
        EXPECT_EQ(out.writtenNumbers, QStringList{QStringLiteral("01234")});
        const QVariantList r = rowOf(t, QStringLiteral("Edu_1A"), QStringLiteral("EDCODE, DEST, GP"));
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(r[0].toString(), QStringLiteral("ท11201"));
        EXPECT_EQ(r[1].toString(), QStringLiteral("ภาษาไทยเพิ่มเติม"));
        EXPECT_EQ(r[2].toString(), QStringLiteral("3.5"));
    }
}

// A failure in the middle (here a trigger refusing one write) leaves no column written.
TEST(ScoreImport, FailureLeavesNothingWritten)
{
    CohortDb t("1");
    t.student(kStudent, QStringLiteral("01234"));
    t.subject(QStringLiteral("ป.1"), {}, QStringLiteral("A"), QStringLiteral("ท11101"));
    t.subject(QStringLiteral("ป.2"), {}, QStringLiteral("A"), QStringLiteral("ท12101"));
    t.row(QStringLiteral("Edu_1A"), kStudent, QStringLiteral("ท11101"));
    t.row(QStringLiteral("Edu_2A"), kStudent, QStringLiteral("ท12101"));
    t.db.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'locked'); END")
                        .arg(t.t(QStringLiteral("Edu_2A"))));
    const QString before = t.dump(QStringLiteral("Edu_1A")) + t.dump(QStringLiteral("Edu_00"));
    const formats::StringGrid g = grid({kNumberColumn, QStringLiteral("ท11101"), QStringLiteral("ท12101")}, {kNumberColumn, QStringLiteral("a"), QStringLiteral("b")},
                              {{QStringLiteral("01234"), QStringLiteral("80"), QStringLiteral("70")}});
    EXPECT_THROW(importScores(t.db, t.c, g, {ScoreKind::Assessment1, 100, false}), db::Error);
    EXPECT_EQ(t.dump(QStringLiteral("Edu_1A")) + t.dump(QStringLiteral("Edu_00")), before);
    EXPECT_FALSE(t.db.inTransaction());
}

// School MIS, level A, a whole year's list: the rows added for the students without one go in
// many a statement, in the file's order, one for a student the file lists twice (his later cell
// written); one the database refuses late in the list leaves every row unwritten, those of the
// statements before it and the grades of the students who had rows included.
TEST(ScoreImport, SchoolMisAddedRowsAreAllOrNothing)
{
    CohortDb t("1");
    t.subject(QStringLiteral("ป.1"), {}, QStringLiteral("B"), QStringLiteral("ท11201"));
    const int students = 700;
    QList<QStringList> cells;
    for (int s = 1; s <= students; ++s) {
        const QString key = QStringLiteral("%1").arg(s, 5, 10, QLatin1Char('0'));
        t.student(key, QString::number(5000 + s));
        cells << QStringList{QString::number(5000 + s), QString::number(s % 4 + 1)};
    }
    t.row(QStringLiteral("Edu_1A"), QStringLiteral("00002"), QStringLiteral("ท11201"), QStringLiteral("0"));
    cells << QStringList{QStringLiteral("5003"), QStringLiteral("ร")};
    formats::StringGrid g = grid({}, {QStringLiteral("รหัสนักเรียน"), QStringLiteral("ท11201 ภาษาไทยเพิ่มเติม")}, cells);
    proposeMisTargets(g, scoreTargets(t.db, t.c));
    const QString before = t.dump(QStringLiteral("Edu_1A"));
    t.db.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.SCLINK = '00690' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(t.t(QStringLiteral("Edu_1A"))));
    EXPECT_THROW(importScores(t.db, t.c, g, {ScoreKind::Grade, 100, true}), db::Error);
    EXPECT_EQ(t.dump(QStringLiteral("Edu_1A")), before);
    EXPECT_FALSE(t.db.inTransaction());

    t.db.execScript(QStringLiteral("DROP TRIGGER refuse"));
    const ScoreImportOutcome out = importScores(t.db, t.c, g, {ScoreKind::Grade, 100, true});
    EXPECT_EQ(out.rowsAdded, students - 1);
    EXPECT_EQ(out.cellsWritten, students + 1);
    const QList<QVariantList> rows =
        t.db.rows(QStringLiteral("SELECT SCLINK, GP, DEST, Class FROM %1 ORDER BY STD_ID").arg(t.t(QStringLiteral("Edu_1A"))));
    ASSERT_EQ(rows.size(), students);
    // The student who had a row keeps it, first; the others follow in the file's order.
    EXPECT_EQ(rows[0].value(0).toString(), QStringLiteral("00002"));
    EXPECT_EQ(rows[0].value(1).toString(), QStringLiteral("3"));
    EXPECT_EQ(rows[1].value(0).toString(), QStringLiteral("00001"));
    EXPECT_EQ(rows[2].value(0).toString(), QStringLiteral("00003"));
    EXPECT_EQ(rows[2].value(1).toString(), QStringLiteral("ร"));
    EXPECT_EQ(rows.last().value(0).toString(), QStringLiteral("00700"));
    EXPECT_EQ(rows.last().value(1).toString(), QStringLiteral("1"));
    EXPECT_EQ(rows.last().value(2).toString(), QStringLiteral("ภาษาไทยเพิ่มเติม"));
    EXPECT_EQ(rows.last().value(3).toString(), QStringLiteral("ป.1"));
}

// A score above its full marks is not written and is listed; students the file names but the
// cohort lacks are listed too; the summary tells both.
TEST(ScoreImport, ScoresAboveFullMarksAndUnknownStudentsAreListed)
{
    struct Case {
        const char *name;
        const char *level;
        ScoreKind kind;
        double fullMarks;
        const char *column; // where the score lands
    };
    const Case cases[] = {
        {"level A assessment", "1", ScoreKind::Assessment1, 30, "SY1"},
        {"level B final", "2", ScoreKind::Final, 30, "SYF"},
        {"level C total out of 100", "3", ScoreKind::Total, 0, "SYT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CohortDb t(c.level);
        const QString table = twoStudentsTakingOneSubject(t);
        const QVariant before = t.value(table, QLatin1String(c.column), QStringLiteral("SCLINK = '00002'"));
        const formats::StringGrid g = grid({kNumberColumn, QStringLiteral("ว21101")}, {kNumberColumn, QStringLiteral("วิทย์")},
                                  {{QStringLiteral("1001"), QStringLiteral("25")},
                                   {QStringLiteral("1002"), QStringLiteral("199")},
                                   {QStringLiteral("9999"), QStringLiteral("10")}});
        const ScoreImportOutcome out = importScores(t.db, t.c, g, {c.kind, c.fullMarks, false});
        EXPECT_EQ(out.writtenNumbers, QStringList{QStringLiteral("1001")});
        EXPECT_EQ(out.writtenKeys, QStringList{QStringLiteral("00001")});
        EXPECT_EQ(out.unknownNumbers, QStringList{QStringLiteral("9999")});
        ASSERT_EQ(out.overFullMarks.size(), 1);
        EXPECT_TRUE(out.overFullMarks[0].startsWith(QStringLiteral("1002 ว21101 199"))) << out.overFullMarks[0].toStdString();
        EXPECT_EQ(t.value(table, QLatin1String(c.column), QStringLiteral("SCLINK = '00002'")), before);
        EXPECT_EQ(t.value(table, QLatin1String(c.column), QStringLiteral("SCLINK = '00001'")).toDouble(), 25.0);
        const QString summary = out.summary();
        for (const char *part : {"บันทึก 1 คน: 1001", "ไม่พบนักเรียน 1 คน: 9999", "คะแนนเกินคะแนนเต็ม"})
            EXPECT_TRUE(summary.contains(QString::fromUtf8(part))) << summary.toStdString();
    }
}

// A CSV file saved as UTF-8 without a byte-order mark is read as CP874: when most of its
// numbers then match nobody, the summary says the file may be UTF-8 instead of listing them.
TEST(ScoreImport, MostlyUnmatchedMisreadUtf8FileIsNamed)
{
    CohortDb t("2");
    t.student(QStringLiteral("00001"), QStringLiteral("1001"));
    t.subject(t.c.classText(1), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ว21101"));
    t.row(QStringLiteral("Edu_1A1"), QStringLiteral("00001"), QStringLiteral("ว21101"));
    QTemporaryDir dir;
    const auto load = [&](const QByteArray &bytes) {
        const QString file = dir.filePath(QStringLiteral("scores.csv"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        formats::StringGrid g;
        loadImportFile(g, file);
        g.setCell(1, 0, kNumberColumn);
        g.setCell(3, 0, QStringLiteral("ว21101"));
        return g;
    };
    const QByteArray text = QStringLiteral("เลขประจำตัว,ชื่อ,ว21101\r\n1001,สมชาย,3\r\n๑๐๐๒,สมหญิง,4\r\n๑๐๐๓,สมศรี,2\r\n").toUtf8();
    const ScoreImportOutcome misread = importScores(t.db, t.c, load(text), {ScoreKind::Grade, 100, false});
    EXPECT_EQ(misread.writtenNumbers, QStringList{QStringLiteral("1001")});
    EXPECT_EQ(misread.unknownNumbers.size(), 2);
    EXPECT_TRUE(misread.summary().contains(QStringLiteral("ไม่พบนักเรียน 2 คน จาก 3 คน: แฟ้มอาจเป็น UTF-8"))) << misread.summary().toStdString();
    EXPECT_FALSE(misread.summary().contains(misread.unknownNumbers[0]));
    // Read right (with its byte-order mark) the numbers not found are listed as they are.
    const ScoreImportOutcome right = importScores(t.db, t.c, load("\xEF\xBB\xBF" + text), {ScoreKind::Grade, 100, false});
    EXPECT_TRUE(right.summary().contains(QStringLiteral("ไม่พบนักเรียน 2 คน: ๑๐๐๒, ๑๐๐๓"))) << right.summary().toStdString();
    // Thai text read right as CP874 is not taken for UTF-8.
    EXPECT_FALSE(looksLikeMisreadUtf8(QStringLiteral("สมชาย ใจดี เลขประจำตัว ๑๐๐๒")));
    EXPECT_TRUE(looksLikeMisreadUtf8(core::decodeCp874(QStringLiteral("สมชาย ใจดี").toUtf8())));
}

namespace {

// A teacher's sheet of ว22101 (ม.2 term 1, level B) imported as the class window does: the file
// read, its headings proposed as targets, the option and full marks of the mapping dialog.
struct SheetImport {
    CohortDb t{"2"};
    SheetImport(const QStringList &numbers, const QString &gp)
    {
        t.subject(t.c.classText(2), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ว22101"));
        for (int i = 0; i < numbers.size(); ++i) {
            const QString sclink = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
            t.student(sclink, numbers[i]);
            t.row(QStringLiteral("Edu_2A1"), sclink, QStringLiteral("ว22101"), gp);
        }
        t.exec(QStringLiteral("UPDATE %1 SET SYP = 10, SYS = 5, SYT = 15"), QStringLiteral("Edu_2A1"));
    }
    ScoreImportOutcome run(const char *file, ScoreKind kind, double fullMarks)
    {
        formats::StringGrid g;
        loadImportFile(g, testsupport::fixture(QStringLiteral("exchange/scores/") + QLatin1String(file)));
        proposeTargets(g, scoreTargets(t.db, t.c));
        return importScores(t.db, t.c, g, {kind, fullMarks, false});
    }
    // Each student's subject row as "number: SYF SYT SYT3 GP".
    QStringList rows()
    {
        QStringList out;
        for (const QVariantList &r : t.db.rows(QStringLiteral("SELECT s.LICENSE, e.SYF, e.SYT, e.SYT3, e.GP FROM %1 e JOIN %2 s "
                                                              "ON s.SCLINK = e.SCLINK ORDER BY s.LICENSE")
                                                   .arg(t.t(QStringLiteral("Edu_2A1")), t.t(QStringLiteral("Student"))))) {
            QStringList cells;
            for (const QVariant &v : r.mid(1))
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out << r.value(0).toString() + QStringLiteral(": ") + cells.join(u' ');
        }
        return out;
    }
};

} // namespace

// Scores in Thai digits are the numbers they are; a negative score or a word is refused: its
// row keeps its scores, full marks and grade ("ร" too) and is listed. The database afterwards
// differs from before in exactly the rows the summary names as written.
TEST(ScoreImport, ThaiDigitScoresAreReadAndARefusedCellLeavesItsRowAsItWas)
{
    SheetImport s({QStringLiteral("01234"), QStringLiteral("01235"), QStringLiteral("01236"), QStringLiteral("01237"),
                   QStringLiteral("01238")},
                  QStringLiteral("ร"));
    const QStringList before = s.rows();
    const ScoreImportOutcome out = s.run("scores-thai.xlsx", ScoreKind::Final, 100);
    EXPECT_EQ(out.summary(), QStringLiteral("นำเข้าข้อมูลเสร็จ\nบันทึก 3 คน: ๐๑๒๓๔, 01237, 01238\n"
                                            "ไม่บันทึก ค่าที่รับไม่ได้ 2 รายการ (คงข้อมูลเดิมของแถวนั้นไว้):\n"
                                            "01235 ว22101 -5 (คะแนน -5 ติดลบ คะแนนต้องอยู่ระหว่าง 0 ถึงคะแนนเต็ม 100)\n"
                                            "01236 ว22101 ขาด ('ขาด' ไม่ใช่ตัวเลข)"))
        << out.summary().toStdString();
    const QStringList after = s.rows();
    EXPECT_EQ(after, (QStringList{QStringLiteral("01234: 80 95 100 4"), before[1], before[2], QStringLiteral("01237: 50 65 100 2.5"),
                                  QStringLiteral("01238: <null> 15 100 0")}));
    EXPECT_EQ(before[1], QStringLiteral("01235: 0 15 0 ร"));
    EXPECT_EQ(s.t.value(QStringLiteral("Edu_00"), QStringLiteral("SYF"), QStringLiteral("1")).toDouble(), 100.0);
}

// The grade option takes only the grades a subject can have, Thai digits read as numbers; any
// other text leaves the stored grade and is listed.
TEST(ScoreImport, TheGradeOptionTakesOnlyTheGradesOfTheLevel)
{
    SheetImport s({QStringLiteral("01234"), QStringLiteral("01235"), QStringLiteral("01236"), QStringLiteral("01237"),
                   QStringLiteral("01238"), QStringLiteral("01239")},
                  QStringLiteral("1"));
    const QString templateBefore = s.t.dump(QStringLiteral("Edu_00"));
    const ScoreImportOutcome out = s.run("grades.xlsx", ScoreKind::Grade, 100);
    const QString refusal = QStringLiteral("ผลการเรียนต้องเป็น 0, 1, 1.5, 2, 2.5, 3, 3.5, 4, ร, ท, มส หรือ ขส");
    EXPECT_EQ(out.summary(), QStringLiteral("นำเข้าข้อมูลเสร็จ\nบันทึก 3 คน: 01234, 01238, 01239\n"
                                            "ไม่บันทึก ค่าที่รับไม่ได้ 3 รายการ (คงข้อมูลเดิมของแถวนั้นไว้):\n"
                                            "01235 ว22101 5 (%1)\n01236 ว22101 -1 (%1)\n01237 ว22101 ผ (%1)")
                                 .arg(refusal))
        << out.summary().toStdString();
    EXPECT_EQ(s.rows(), (QStringList{QStringLiteral("01234: 0 15 0 4"), QStringLiteral("01235: 0 15 0 1"),
                                     QStringLiteral("01236: 0 15 0 1"), QStringLiteral("01237: 0 15 0 1"),
                                     QStringLiteral("01238: 0 15 0 ร"), QStringLiteral("01239: 0 15 0 3.5")}));
    EXPECT_EQ(s.t.dump(QStringLiteral("Edu_00")), templateBefore);
}

// "บันทึก N คน" names the students whose stored values the import changed: a sheet imported again,
// its numbers and scores written otherwise (Thai digits, pasted blanks, "20.0"), changes nothing
// and says so; a sheet that changes one student's score names him alone.
TEST(ScoreImport, TheSummaryCountsOnlyStudentsWhoseValuesChanged)
{
    struct Case {
        const char *name;
        const char *level;
        ScoreKind kind;
        const char *first1, *first2; // the first sheet's cells of 1001 and 1002
        const char *same1, *same2;   // the same values written otherwise
        const char *changed2;        // a new value for 1002
    };
    const Case cases[] = {
        {"level A assessment", "1", ScoreKind::Assessment1, "25", "20", "๒๕", "20.0", "21"},
        {"level B final", "2", ScoreKind::Final, "25", "20", " ๒๕\u00a0", "๒๐", "19.5"},
        {"level C total", "3", ScoreKind::Total, "80", "65", "80.00", "\u200b65", "66"},
        {"level B grade", "2", ScoreKind::Grade, "3", "2.5", "๓", "๒.๕", "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CohortDb t(c.level);
        const QString table = twoStudentsTakingOneSubject(t);
        const auto sheet = [](const QString &n1, const char *v1, const QString &n2, const char *v2) {
            return grid({kNumberColumn, QStringLiteral("ว21101")}, {kNumberColumn, QStringLiteral("วิทย์")},
                        {{n1, QString::fromUtf8(v1)}, {n2, QString::fromUtf8(v2)}});
        };
        const ScoreImportSettings settings{c.kind, 30, false};

        const ScoreImportOutcome first = importScores(
            t.db, t.c, sheet(QStringLiteral("1001"), c.first1, QStringLiteral("1002"), c.first2), settings);
        EXPECT_TRUE(first.summary().contains(QStringLiteral("บันทึก 2 คน: 1001, 1002"))) << first.summary().toStdString();

        const auto before = testsupport::databaseContents(t.db);
        const ScoreImportOutcome again = importScores(
            t.db, t.c, sheet(QStringLiteral("๑๐๐๑"), c.same1, QStringLiteral(" 1002\u00a0"), c.same2), settings);
        EXPECT_EQ(testsupport::databaseContents(t.db), before);
        EXPECT_EQ(again.cellsWritten, 2);
        EXPECT_TRUE(again.writtenKeys.isEmpty());
        EXPECT_TRUE(again.summary().contains(QStringLiteral("บันทึก 0 คน"))) << again.summary().toStdString();

        const QVariantList kept = rowOf(t, table, QStringLiteral("*"), QStringLiteral("00001"));
        const QVariantList was = rowOf(t, table, QStringLiteral("*"), QStringLiteral("00002"));
        const ScoreImportOutcome one = importScores(
            t.db, t.c, sheet(QStringLiteral("1001"), c.first1, QStringLiteral("1002"), c.changed2), settings);
        EXPECT_EQ(rowOf(t, table, QStringLiteral("*"), QStringLiteral("00001")), kept);
        EXPECT_NE(rowOf(t, table, QStringLiteral("*"), QStringLiteral("00002")), was);
        EXPECT_EQ(one.writtenKeys, QStringList{QStringLiteral("00002")});
        EXPECT_TRUE(one.summary().contains(QStringLiteral("บันทึก 1 คน: 1002\n")) ||
                    one.summary().endsWith(QStringLiteral("บันทึก 1 คน: 1002")))
            << one.summary().toStdString();
    }
}
