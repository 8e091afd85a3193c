// Sort numbers and subject names from the template.

#include "CohortFixture.h"
#include "curriculum/SubjectOrder.h"
#include "support/TestSupport.h"
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace curriculum;
using curriculumtest::CohortDb;

namespace {
// Checks how sort numbers and subject names travel from the template table Edu_00 into a student's
// subject rows. Each test fills a fresh CohortDb with template rows through tpl and with rows of
// student 00001 through row, runs one of the two commands, then reads a column back in insertion
// order. Which plan is looked up, the row's own or the student's, depends on the level and the
// command, so the tests give the two different values. Failures are provoked by dropping a table
// the command has to visit.
void tpl(CohortDb &t, const char *plan, const char *code, const char *name, int sort)
{
    t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Status, EDCODE, DEST, EduSort) VALUES (?, 'A', ?, ?, ?)").arg(t.c.quoted(QStringLiteral("Edu_00"))),
              {QString::fromUtf8(plan), QString::fromUtf8(code), QString::fromUtf8(name), sort});
}
// EduSort starts at 99, a number no template row here uses: a 99 read back means the row was not
// touched, while NULL means it was visited and found no match.
void row(CohortDb &t, const QString &table, const char *plan, const char *code, const QVariant &name, const char *descode = "")
{
    t.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, EDCODE, DEST, DESCODE, EduSort) VALUES ('00001', ?, ?, ?, ?, 99)").arg(t.c.quoted(table)),
              {QString::fromUtf8(plan), QString::fromUtf8(code), name, QString::fromUtf8(descode)});
}
// Rowid order is the order of the row() calls, so the expected lists can be read against them one
// by one.
QList<QVariantList> column(CohortDb &t, const QString &table, const char *col)
{
    return t.db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(QLatin1String(col), t.c.quoted(table)));
}
} // namespace

// The student is on plan 0001, where ท11101 sorts 3, but the first row carries plan 0002 and must
// get 7: at this level the plan on the row decides.
TEST(SubjectOrder, LevelAUsesTheRowsPlanOnlyForTickedClasses)
{
    CohortDb t(QStringLiteral("1"));
    t.addStudent(QStringLiteral("00001"), QStringLiteral("0001"));
    tpl(t, "0001", "ท11101", "ภาษาไทย", 3);
    tpl(t, "0002", "ท11101", "ภาษาไทย", 7);
    tpl(t, "0001", "ก11901", "แนะแนว", 2);
    row(t, QStringLiteral("Edu_1A"), "0002", "ท11101", QStringLiteral("x")); // plan stored on the row
    row(t, QStringLiteral("Edu_1A"), "0001", "ค99999", QStringLiteral("x")); // no template row
    row(t, QStringLiteral("Edu_1C"), "0001", "ก11901", QStringLiteral("x"));
    row(t, QStringLiteral("Edu_2A"), "0001", "ท11101", QStringLiteral("x")); // class not ticked
    // Index 0 stands for the first class, which covers both its subject table Edu_1A and its
    // activity table Edu_1C; Edu_2A belongs to index 1.
    const bool ticked[6] = {true, false, false, false, false, false};
    ASSERT_TRUE(subjectOrderFromTemplate(t.db, t.c, ticked));
    // The row without a template match loses its 99 and becomes NULL instead of keeping the old
    // number.
    EXPECT_EQ(column(t, QStringLiteral("Edu_1A"), "EduSort"), QList<QVariantList>({{7}, {QVariant()}}));
    EXPECT_EQ(column(t, QStringLiteral("Edu_1C"), "EduSort"), QList<QVariantList>({{2}}));
    EXPECT_EQ(column(t, QStringLiteral("Edu_2A"), "EduSort"), QList<QVariantList>({{99}}));

    // A failing table rolls the whole command back.
    t.set(QStringLiteral("Edu_1A"), QStringLiteral("EduSort = 50"));
    // Edu_1A can still be renumbered to 7 and NULL, so finding 50 in both rows afterwards shows
    // that work on a healthy table was undone too.
    t.db.execScript(QStringLiteral("DROP TABLE %1").arg(t.c.quoted(QStringLiteral("Edu_1C"))));
    const OrderOutcome failed = subjectOrderFromTemplate(t.db, t.c, ticked);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(column(t, QStringLiteral("Edu_1A"), "EduSort"), QList<QVariantList>({{50}, {50}}));
}

// The row still says plan 0001 (sort 3) while the student is now on 0002 (sort 8); the expected 8
// shows that the student's plan wins here.
TEST(SubjectOrder, LevelCUsesTheStudentsPlanAndGoesOnPastAFailingTable)
{
    testsupport::TempHome home;
    CohortDb t(QStringLiteral("3"));
    t.addStudent(QStringLiteral("00001"), QStringLiteral("0002")); // changed plan since the rows were made
    tpl(t, "0001", "ท31101", "ภาษาไทย", 3);
    tpl(t, "0002", "ท31101", "ภาษาไทย", 8);
    row(t, QStringLiteral("Edu_1A1"), "0001", "ท31101", QStringLiteral("x"));
    t.db.execScript(QStringLiteral("DROP TABLE %1").arg(t.c.quoted(QStringLiteral("Edu_1C1"))));
    bool ticked[6] = {true, false, false, false, false, false};
    const OrderOutcome out = subjectOrderFromTemplate(t.db, t.c, ticked, home.path());
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.failedTables, QStringList({t.c.table(QStringLiteral("Edu_1C1"))}));
    // Told in Thai, naming the table and saying the others were changed.
    EXPECT_TRUE(out.error.startsWith(QStringLiteral("เปลี่ยนการเรียงรายวิชาไม่สำเร็จที่ตาราง ") +
                                     t.c.table(QStringLiteral("Edu_1C1")) +
                                     QStringLiteral(" (ตารางอื่นที่เลือกเปลี่ยนแล้ว)\n")))
        << out.error.toStdString();
    EXPECT_EQ(column(t, QStringLiteral("Edu_1A1"), "EduSort"), QList<QVariantList>({{8}}));
    // The error file is named after the template table Edu_00, not after the table that failed.
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("Err_EduSortSubTable_") + t.c.table(QStringLiteral("Edu_00")) + QStringLiteral(".txt")));
}

TEST(SubjectOrder, SortNumbersKeptInThaiDigitsOrWithPastedBlanksGoInAsNumbers)
{
    struct Case {
        const char *level, *subjects, *stored;
        int sort;
    };
    const Case cases[] = {{"1", "Edu_1A", "๓", 3},
                          {"1", "Edu_1A", "\u00a012", 12},
                          {"3", "Edu_1A1", "๑๒", 12},
                          {"3", "Edu_1A1", "4\u200b", 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        CohortDb t(QString::fromLatin1(c.level));
        t.addStudent(QStringLiteral("00001"), QStringLiteral("0001"));
        // tpl takes an int, so the row goes in with 0 and the text form is written over it by the
        // next statement.
        tpl(t, "0001", "ท11101", "ภาษาไทย", 0);
        // A sort number kept from before its reader existed.
        t.set(QStringLiteral("Edu_00"), QStringLiteral("EduSort = ?"), {QString::fromUtf8(c.stored)});
        row(t, QString::fromLatin1(c.subjects), "0001", "ท11101", QStringLiteral("x"));
        const bool ticked[6] = {true, false, false, false, false, false};
        ASSERT_TRUE(subjectOrderFromTemplate(t.db, t.c, ticked));
        const QVariant sort = column(t, QString::fromLatin1(c.subjects), "EduSort").value(0).value(0);
        // The type is checked apart from the value: a text would fail here even if its digits were
        // right.
        EXPECT_EQ(sort.typeId(), QMetaType::LongLong) << sort.toString().toStdString();
        EXPECT_EQ(sort, QVariant(qlonglong(c.sort)));
    }
}

// Both template rows share the code ท101. The rows store plan 0001, yet the expected name is that
// of 0002, the student's plan, at level A as well, unlike the sort numbers.
TEST(SubjectNames, LevelsAAndCTakeTheTemplateNameAndKeepUnmatched)
{
    for (const char *level : {"1", "3"}) {
        CohortDb t(QString::fromLatin1(level));
        const QString subj = t.c.shellLevel().isPrimary() ? QStringLiteral("Edu_3A") : QStringLiteral("Edu_2A2");
        const QString act = t.c.shellLevel().isPrimary() ? QStringLiteral("Edu_3C") : QStringLiteral("Edu_2C2");
        t.addStudent(QStringLiteral("00001"), QStringLiteral("0002"));
        tpl(t, "0001", "ท101", "ภาษาไทย เก่า", 1);
        // The apostrophe would end a quoted SQL string early, so the name arrives whole only if it
        // is bound or escaped.
        tpl(t, "0002", "ท101", "ภาษาไทย's", 1);
        row(t, subj, "0001", "ท101", QStringLiteral("ไทย"));
        row(t, subj, "0001", "X1", QStringLiteral("วิชาเลือก"));
        // Same code as the template row, but in an activity table: its name must stay.
        row(t, act, "0001", "ท101", QStringLiteral("กิจกรรม"));
        ASSERT_TRUE(subjectNamesFromTemplate(t.db, t.c));
        EXPECT_EQ(column(t, subj, "DEST"), QList<QVariantList>({{QStringLiteral("ภาษาไทย's")}, {QStringLiteral("วิชาเลือก")}}));
        EXPECT_EQ(column(t, act, "DEST"), QList<QVariantList>({{QStringLiteral("กิจกรรม")}}));
    }
}

TEST(SubjectNames, LevelBFillsOnlyEmptyNamesFallingBackToTheArea)
{
    testsupport::TempHome home;
    CohortDb t(QStringLiteral("2"));
    t.addStudent(QStringLiteral("00001"));
    tpl(t, "0001", "ท21101", "ภาษาไทย 1", 1);
    // The area belongs to student 00009, so the fallback finds a name by area code and not by the
    // student of the row being filled.
    t.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, DEST) VALUES ('00009', 'ค', 'คณิตศาสตร์')").arg(t.c.quoted(QStringLiteral("Edu_AB"))));
    row(t, QStringLiteral("Edu_3A1"), "0001", "ท21101", QStringLiteral("ชื่อเดิม"));
    // An empty string and the NULL of the next rows both count as no name.
    row(t, QStringLiteral("Edu_3A1"), "0001", "ท21101", QString(""));
    row(t, QStringLiteral("Edu_3A1"), "0001", "ค21101", QVariant(), "ค");
    row(t, QStringLiteral("Edu_3A1"), "0001", "ว21101", QVariant(), "ว");
    ASSERT_TRUE(subjectNamesFromTemplate(t.db, t.c, MakerScript{home.path(), QStringLiteral("^^^^^^")}));
    // In order: a name already there is kept, an empty one comes from the template by code, ค21101
    // has no template row and takes the name of area ค, and ว has neither, so it stays NULL.
    EXPECT_EQ(column(t, QStringLiteral("Edu_3A1"), "DEST"),
              QList<QVariantList>({{QStringLiteral("ชื่อเดิม")}, {QStringLiteral("ภาษาไทย 1")}, {QStringLiteral("คณิตศาสตร์")}, {QVariant()}}));
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("SQLScript/ED_PP1_B_") + kNamesCaption + QStringLiteral(".txt")));
}
