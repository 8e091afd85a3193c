// New students of a class window and their deletion.

#include "classwin/Students.h"
#include "db/Database.h"
#include "school/Keys.h"
#include "school/Level.h"
#include "school/TableEngine.h"
#include <gtest/gtest.h>

using namespace classwin;

namespace {

// Test fixture: an in-memory database holding the tables of one level and year, with helpers that
// fill and read them by table suffix. Each object starts from empty tables, so keys can be
// predicted from the rows a test inserts.
class Cohort {
public:
    // The result of byCode is dereferenced at once, so the level code must be one that exists; the
    // tests use "1", "2" and "3". The tables are made from c, so the level and year there and in
    // the database agree.
    explicit Cohort(const char *level, const char *year = "2565")
        : db(QStringLiteral(":memory:")), c{*school::Level::byCode(QLatin1String(level)), QLatin1String(year)}
    {
        school::ensureStartupTables(db);
        school::ensureCohortTables(db, c.shellLevel(), c.year.toInt());
    }
    db::Database db;
    curriculum::Cohort c;

    // The statement carries %1 where the table goes; it is replaced by the quoted full name of
    // this cohort's table. Values are bound to the question marks instead of being put into the
    // text.
    void exec(const QString &sql, const QString &table, const QVariantList &values = {})
    {
        db.exec(sql.arg(c.quoted(table)), values);
    }
    // Arguments left out are stored as NULL. The same SCLINK may be inserted twice, which the test
    // for shared keys relies on.
    void student(const QVariant &sclink, const QVariant &nobill = {}, const QVariant &nobook = {})
    {
        exec(QStringLiteral("INSERT INTO %1 (SCLINK, NOBILL, NOBOOK) VALUES (?, ?, ?)"), QStringLiteral("Student"),
             {sclink, nobill, nobook});
    }
    // Adds a subject to the template table Edu_00, from which addStudent fills a new student's
    // subjects. Plan, class, term and status together decide who gets it and in which table.
    void templateRow(const QString &plan, const QString &cls, const QString &term, const QString &status, const QString &code)
    {
        exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EDCODE, DEST, EduSort) VALUES (?, ?, ?, ?, ?, ?, 1)"),
             QStringLiteral("Edu_00"), {plan, cls, term, status, code, QStringLiteral("วิชา ") + code});
    }
    // Sorted by code, so the comparison does not depend on the order in which the rows were
    // inserted.
    QStringList codes(const QString &table, const QString &sclink)
    {
        QStringList out;
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT EDCODE FROM %1 WHERE SCLINK = ? ORDER BY EDCODE")
                                                 .arg(c.quoted(table)), {sclink}))
            out << r.first().toString();
        return out;
    }
    // The column list goes into the SQL as written, and values come back in that order. An empty
    // list means that no row has the key, so callers check for it before they index.
    QVariantList studentRow(const QString &sclink, const QString &columns)
    {
        const QList<QVariantList> r = db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ?").arg(columns, c.quoted(QStringLiteral("Student"))),
                                              {sclink});
        return r.isEmpty() ? QVariantList() : r.first();
    }
    int count(const QString &table, const QString &sclink)
    {
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SCLINK = ?").arg(c.quoted(table)), {sclink}).toInt();
    }
};

// Rows to insert and the three keys expected next. An empty nobook means that no book can be
// carried over.
struct KeyCase {
    const char *name;
    QList<std::array<const char *, 3>> rows; // SCLINK, NOBILL, NOBOOK (nullptr = NULL)
    const char *sclink, *nobill, *nobook;
};

// SCLINK and NOBILL each continue from their largest numeric value, while NOBOOK is taken from the
// row that holds the largest bill, not from the largest book.
TEST(StudentKeys, LargestPlusOneByNumericValue)
{
    // In the unpadded case 99 would win as text, but 000120 is the larger number, so the next is
    // 000121 in book 1. In the non-digit case "x7" and " " are skipped, leaving 000002 with book
    // 3. Results are padded to five digits for SCLINK and six for NOBILL.
    const KeyCase cases[] = {
        {"empty cohort", {}, "00001", "000001", ""},
        {"gaps are not reused", {{"00007", "000003", "1"}, {"00012", "000004", "1"}}, "00013", "000005", "1"},
        {"unpadded bill does not outrank", {{"00001", "000120", "1"}, {"00002", "99", "2"}}, "00003", "000121", "1"},
        {"non-digit values are passed over", {{"ABC", " ", "9"}, {"00003", "x7", "8"}, {"00002", "000002", "3"}},
         "00004", "000003", "3"},
        {"blank and NULL bills only", {{"00001", "  ", "5"}, {"00002", nullptr, "6"}}, "00003", "000001", ""},
        // A document number never stops enrolment: it grows past six digits.
        {"bill over six digits widens it", {{"00001", "1234567", "4"}, {"00002", "000010", "5"}}, "00003", "1234568", "4"},
        {"999999 goes on", {{"00001", "0000999999", "2"}}, "00002", "1000000", "2"},
    };
    for (const KeyCase &k : cases) {
        SCOPED_TRACE(k.name);
        for (const char *level : {"1", "2"}) {
            // A new database for each case and level, because rows from an earlier case would
            // raise the maximum.
            Cohort t(level);
            // A nullptr bill becomes a real NULL here, which the case with blank and NULL bills
            // needs; the other two values are given as text in all rows.
            for (const auto &r : k.rows)
                t.student(QString::fromUtf8(r[0]), r[1] ? QVariant(QString::fromUtf8(r[1])) : QVariant(),
                          QString::fromUtf8(r[2]));
            const StudentKeys keys = nextStudentKeys(t.db, t.c);
            EXPECT_EQ(keys.sclink, QLatin1String(k.sclink));
            EXPECT_EQ(keys.nobill, QLatin1String(k.nobill));
            EXPECT_EQ(keys.nobook, QLatin1String(k.nobook));
        }
    }
}

TEST(StudentKeys, NumbersTypedInThaiDigitsOrPastedCount)
{
    // A PP1 number stored in Thai digits or with invisible blanks around it is the number it reads
    // as: the next student never gets a number already issued.
    const KeyCase cases[] = {
        {"Thai digits", {{"00001", "๐๐๐๑๒๕", "๓"}, {"00002", "000010", "5"}}, "00003", "000126", "3"},
        {"pasted", {{"00001", "\u200b000130\u00a0", "\ufeff4"}, {"00002", "000010", "5"}}, "00003", "000131", "4"},
    };
    for (const KeyCase &k : cases) {
        SCOPED_TRACE(k.name);
        Cohort t("2");
        for (const auto &r : k.rows)
            t.student(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]));
        // Asking for the keys does not reserve them: addStudent further down must arrive at the
        // same ones by itself.
        const StudentKeys keys = nextStudentKeys(t.db, t.c);
        EXPECT_EQ(keys.sclink, QLatin1String(k.sclink));
        EXPECT_EQ(keys.nobill, QLatin1String(k.nobill));
        EXPECT_EQ(keys.nobook, QLatin1String(k.nobook));
        // A new student takes them.
        EXPECT_EQ(addStudent(t.db, t.c, StudyPlan{QStringLiteral("0001"), QStringLiteral("สามัญ")}),
                  QLatin1String(k.sclink));
        // Both columns are joined into one text, so a single comparison covers them; if either
        // were NULL the whole result would be NULL and the check would fail.
        EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT NOBILL || '/' || NOBOOK FROM %1 WHERE SCLINK = ?")
                                  .arg(t.c.quoted(QStringLiteral("Student"))),
                              {QLatin1String(k.sclink)})
                      .toString(),
                  QLatin1String(k.nobill) + QLatin1Char('/') + QLatin1String(k.nobook));
    }
}

// Unlike the bill number, which may grow wider, SCLINK is held to five digits: after 99999 there
// is no next key and an exception is thrown instead of a longer or reused one.
TEST(StudentKeys, FullRangeIsRefused)
{
    Cohort t("2");
    t.student(QStringLiteral("99999"));
    EXPECT_THROW(nextStudentKeys(t.db, t.c), school::KeyOverflow);
}

// A cohort just made offers a single plan, 0001. choosePlan consults its callback only when there
// is something to choose, and falls back to 0001 when the callback returns nothing.
TEST(StudyPlans, RegularPlanAndChoice)
{
    Cohort t("2");
    const QList<StudyPlan> regular = studyPlans(t.db, t.c);
    ASSERT_EQ(regular.size(), 1);
    EXPECT_EQ(regular.first().code, QLatin1String("0001"));
    EXPECT_EQ(regular.first().name, QStringLiteral("สามัญ"));
    EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.c.quoted(QStringLiteral("Edu_Plan")))).toInt(), 1);

    bool asked = false;
    // Plays a user who leaves without choosing, and records that the question was put.
    const PlanChooser ask = [&](const QList<StudyPlan> &) { asked = true; return std::optional<StudyPlan>(); };
    EXPECT_EQ(choosePlan(regular, ask).code, QLatin1String("0001"));
    EXPECT_FALSE(asked) << "a single plan is taken without asking";

    // Plan 0001 is deliberately absent from this list, so getting it back below shows that the
    // fallback does not depend on the plans offered.
    const QList<StudyPlan> two = {{QStringLiteral("0002"), QStringLiteral("วิทย์")}, {QStringLiteral("0003"), QStringLiteral("ศิลป์")}};
    const StudyPlan left = choosePlan(two, ask);
    EXPECT_TRUE(asked);
    EXPECT_EQ(left.code, QLatin1String("0001"));
    EXPECT_EQ(left.name, QStringLiteral("สามัญ"));
    EXPECT_EQ(choosePlan(two, [](const QList<StudyPlan> &p) { return std::optional<StudyPlan>(p.at(1)); }).code,
              QLatin1String("0003"));
}

// Follows one new student through all sources of its data: keys from the Student table, preset
// values from Student_Default, plan from the argument and subjects from the template rows of that
// plan.
TEST(AddStudent, LevelBRowDefaultsAndSubjectsOfThePlan)
{
    Cohort t("2");
    // The largest SCLINK is 12 and the largest bill 120 in book 1, so the new row must get 00013,
    // 000121 and book 1.
    t.student(QStringLiteral("00007"), QStringLiteral("000120"), QStringLiteral("1"));
    t.student(QStringLiteral("00012"), QStringLiteral("99"), QStringLiteral("2"));
    // This key 99999 must not count towards the next SCLINK, or adding would be refused as out of
    // range. FNAME is filled to show that it is not copied: the new student gets "ใหม่" instead.
    t.exec(QStringLiteral("INSERT INTO %1 (SCLINK, START, FROMSC, YEAR03, LEADECIDE, LETPERCENT, MEMO, FNAME) "
                          "VALUES ('99999', '16 พ.ค. 2563', 'โรงเรียนเดิม', '2565', 'ผ่าน', 80.5, 'บันทึก', 'ไม่คัดลอก')"),
           QStringLiteral("Student_Default"));
    // Class, term and status name the target table: ม.2, term 1, status A leads to Edu_2A1, and
    // ม.3, term 2, status C to Edu_3C2.
    t.templateRow(QStringLiteral("0002"), QStringLiteral("ม.2"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท22101"));
    t.templateRow(QStringLiteral("0002"), QStringLiteral("ม.2"), QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("ท22102"));
    t.templateRow(QStringLiteral("0002"), QStringLiteral("ม.3"), QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("ก23902"));
    // Same class, term and status as the first template row but of another plan, so it must not
    // turn up beside ท22101 in Edu_2A1.
    t.templateRow(QStringLiteral("0001"), QStringLiteral("ม.2"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ค22101"));
    // Has neither class nor term; status AV sends it to Edu_AB.
    t.templateRow(QStringLiteral("0002"), QString(), QString(), QStringLiteral("AV"), QStringLiteral("61"));

    const QString key = addStudent(t.db, t.c, {QStringLiteral("0002"), QStringLiteral("วิทย์")});
    EXPECT_EQ(key, QLatin1String("00013"));
    // The order of these columns must match the expected list below, which is compared by
    // position.
    const QVariantList row = t.studentRow(key, QStringLiteral("NOBILL, NOBOOK, Status, SNAME, FNAME, FSNAME, MSNAME, PLLINK, DEST, "
                                                              "START, FROMSC, YEAR03, LEADECIDE, LETPERCENT, MEMO, CGPA03, PGPA06"));
    // Stops the test when the row is missing, since indexing an empty list below would be out of
    // range.
    ASSERT_FALSE(row.isEmpty());
    const QVariantList expected = {QStringLiteral("000121"), QStringLiteral("1"), QStringLiteral("นักเรียน"), QString(),
                                   QStringLiteral("ใหม่"), QStringLiteral("นาย"), QStringLiteral("นาง"), QStringLiteral("0002"),
                                   QStringLiteral("วิทย์"), QStringLiteral("16 พ.ค. 2563"), QStringLiteral("โรงเรียนเดิม"),
                                   QStringLiteral("2565"), QStringLiteral("ผ่าน"), 80.5, QStringLiteral("บันทึก"), 0, 0};
    // Compared as text, so it does not matter whether a column holds 0 as a number or a string; a
    // NULL reads as the empty string expected for SNAME.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(row.at(i).toString(), expected.at(i).toString()) << "column " << i;

    EXPECT_EQ(t.codes(QStringLiteral("Edu_2A1"), key), QStringList{QStringLiteral("ท22101")});
    EXPECT_EQ(t.codes(QStringLiteral("Edu_2A2"), key), QStringList{QStringLiteral("ท22102")});
    EXPECT_EQ(t.codes(QStringLiteral("Edu_3C2"), key), QStringList{QStringLiteral("ก23902")});
    EXPECT_EQ(t.codes(QStringLiteral("Edu_AB"), key), QStringList{QStringLiteral("61")});
    // No template row is for ม.1, so that grade's table gets nothing for this student.
    EXPECT_TRUE(t.codes(QStringLiteral("Edu_1A1"), key).isEmpty());
}

// On level A the tables are per grade and not per term: ป.4 with term 1 goes to Edu_4A or Edu_4C
// by its status. With no students yet, both numbers start at 1.
TEST(AddStudent, LevelAFirstStudentGetsEveryGrade)
{
    Cohort t("1");
    t.templateRow(QStringLiteral("0001"), QStringLiteral("ป.4"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท14101"));
    t.templateRow(QStringLiteral("0001"), QStringLiteral("ป.4"), QStringLiteral("1"), QStringLiteral("C"), QStringLiteral("ก14901"));
    // An empty callback is enough here because a cohort just made has a single plan, which is
    // taken without asking.
    const StudyPlan plan = choosePlan(studyPlans(t.db, t.c), {});
    const QString key = addStudent(t.db, t.c, plan);
    EXPECT_EQ(key, QLatin1String("00001"));
    EXPECT_EQ(t.studentRow(key, QStringLiteral("NOBILL")).value(0).toString(), QLatin1String("000001"));
    EXPECT_EQ(t.codes(QStringLiteral("Edu_4A"), key), QStringList{QStringLiteral("ท14101")});
    EXPECT_EQ(t.codes(QStringLiteral("Edu_4C"), key), QStringList{QStringLiteral("ก14901")});
}

// Adding a student is all or nothing: if one subject table fails, neither the Student row nor
// subjects for other tables may remain.
TEST(AddStudent, FailureWritesNothing)
{
    Cohort t("2");
    t.templateRow(QStringLiteral("0001"), QStringLiteral("ม.1"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท21101"));
    // Breaks one of the tables addStudent has to work with, while the template row above gives it
    // something to write to Edu_1A1.
    t.db.exec(QStringLiteral("DROP TABLE %1").arg(t.c.quoted(QStringLiteral("Edu_AB"))));
    EXPECT_ANY_THROW(addStudent(t.db, t.c, {QStringLiteral("0001"), QStringLiteral("สามัญ")}));
    // 00001 is the key the student would have received in this empty cohort.
    EXPECT_EQ(t.count(QStringLiteral("Student"), QStringLiteral("00001")), 0);
    EXPECT_EQ(t.count(QStringLiteral("Edu_1A1"), QStringLiteral("00001")), 0);
}

// Deletion covers each table that holds rows per student, leaves the neighbouring key alone and
// does not touch tables that belong to the cohort as a whole.
TEST(DeleteStudent, RemovesTheKeyFromEveryCohortTable)
{
    for (const char *level : {"1", "2", "3"}) {
        SCOPED_TRACE(level);
        Cohort t(level);
        // These hold presets, plans and subject templates, not data of a single student, so
        // deletion must leave them out.
        const QStringList keep = {QStringLiteral("Student_Default"), QStringLiteral("Edu_Plan"), QStringLiteral("Edu_00")};
        QStringList tables;
        // The list is taken from the level's own definitions, so a table added there is tested
        // without changing this code.
        for (const school::CohortTableDef &d : t.c.shellLevel().cohortTables())
            if (!keep.contains(d.suffix))
                tables << d.suffix;
        // Key 00012 gets the same rows as 00013, to show afterwards that the delete is limited to
        // one key.
        for (const QString &key : {QStringLiteral("00012"), QStringLiteral("00013")})
            for (const QString &table : tables)
                t.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES (?)"), table, {key});
        t.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('00013')"), QStringLiteral("Student_Default"));

        // The result is 1 although a row goes from each of the listed tables, so it is not the
        // total of rows removed.
        EXPECT_EQ(deleteStudent(t.db, t.c, QStringLiteral("00013")), 1);
        for (const QString &table : tables) {
            EXPECT_EQ(t.count(table, QStringLiteral("00013")), 0) << qPrintable(table);
            EXPECT_EQ(t.count(table, QStringLiteral("00012")), 1) << qPrintable(table);
        }
        EXPECT_EQ(t.count(QStringLiteral("Student_Default"), QStringLiteral("00013")), 1);
        // A key freed at the top is given again, now without stale rows behind it.
        EXPECT_EQ(nextStudentKeys(t.db, t.c).sclink, QLatin1String("00013"));
    }
}

// Two kinds of trouble are told apart: a table that does not exist is skipped and the delete goes
// on, while an error from an existing table cancels the whole delete.
TEST(DeleteStudent, MissingTableIsPassedOverAndFailureKeepsEverything)
{
    Cohort t("2");
    t.student(QStringLiteral("00001"));
    t.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('00001')"), QStringLiteral("Edu_1A1"));
    t.db.exec(QStringLiteral("DROP TABLE %1").arg(t.c.quoted(QStringLiteral("Edu_3C2"))));
    EXPECT_EQ(deleteStudent(t.db, t.c, QStringLiteral("00001")), 1);

    t.student(QStringLiteral("00002"));
    t.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('00002')"), QStringLiteral("Edu_1A1"));
    // A table whose rows cannot be deleted stops the whole delete.
    t.db.exec(QStringLiteral("CREATE TRIGGER no_delete BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'locked'); END")
                  .arg(t.c.quoted(QStringLiteral("Edu_AB"))));
    // SQLite runs the trigger for each row about to be deleted, so without this row nothing would
    // be raised and the delete would succeed.
    t.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('00002')"), QStringLiteral("Edu_AB"));
    EXPECT_ANY_THROW(deleteStudent(t.db, t.c, QStringLiteral("00002")));
    // The rows of the tables without a trigger must still be there too, wherever in the order the
    // failure came.
    EXPECT_EQ(t.count(QStringLiteral("Student"), QStringLiteral("00002")), 1);
    EXPECT_EQ(t.count(QStringLiteral("Edu_1A1"), QStringLiteral("00002")), 1);
}

} // namespace

// Tables are found by the name of the cohort they belong to, not just from the level's
// definitions: an unknown table of year 2565, level 1 is cleared, while those of another level or
// year keep the same key.
TEST(DeleteStudent, OtherTablesOfTheCohortToo_OtherCohortsAndLevelsNever)
{
    Cohort t("1");
    // A table the program never makes, with the key, in this cohort and in another level.
    for (const char *name : {"Y_2565_Std_1_Student_subdetail", "Y_2565_Std_2_Student_subdetail", "Y_2566_Std_1_Edu_AB"})
        t.db.exec(QStringLiteral("CREATE TABLE %1 (SCLINK varchar(20), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)").arg(db::quoteIdent(QLatin1String(name))));
    for (const char *name : {"Y_2565_Std_1_Student_subdetail", "Y_2565_Std_2_Student_subdetail", "Y_2566_Std_1_Edu_AB"})
        t.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('00012')").arg(db::quoteIdent(QLatin1String(name))));
    t.student(QStringLiteral("00012"));
    EXPECT_EQ(deleteStudent(t.db, t.c, QStringLiteral("00012")), 1);
    // Counts all rows whatever their key, which is enough because each of these tables was given
    // exactly one.
    const auto rows = [&](const char *name) {
        return t.db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdent(QLatin1String(name)))).toInt();
    };
    EXPECT_EQ(rows("Y_2565_Std_1_Student_subdetail"), 0);
    EXPECT_EQ(rows("Y_2565_Std_2_Student_subdetail"), 1);
    EXPECT_EQ(rows("Y_2566_Std_1_Edu_AB"), 1);
}

// SCLINK may be shared by several Student rows, so deleting by row must keep the key's rows in
// other tables until the last holder is gone.
TEST(DeleteStudent, OneRowKeepsTheRowsOfAKeyAnotherRowHolds)
{
    Cohort t("2");
    t.student(QStringLiteral("00005"));
    t.student(QStringLiteral("00005"));
    t.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('00005')"), QStringLiteral("Edu_AB"));
    // STD_ID tells the two rows apart, as their SCLINK is equal.
    const QList<QVariantList> ids = t.db.rows(QStringLiteral("SELECT STD_ID FROM %1 ORDER BY STD_ID").arg(t.c.quoted(QStringLiteral("Student"))));
    // The second row still holds 00005, so just the Student row goes and the Edu_AB row stays.
    EXPECT_TRUE(deleteStudentRow(t.db, t.c, ids[0][0].toLongLong()));
    EXPECT_EQ(t.count(QStringLiteral("Student"), QStringLiteral("00005")), 1);
    EXPECT_EQ(t.count(QStringLiteral("Edu_AB"), QStringLiteral("00005")), 1);
    // Now nobody holds the key any more, and its Edu_AB row goes along with the student.
    EXPECT_TRUE(deleteStudentRow(t.db, t.c, ids[1][0].toLongLong()));
    EXPECT_EQ(t.count(QStringLiteral("Edu_AB"), QStringLiteral("00005")), 0);
    // The row is already gone; this is reported as false and not as an error.
    EXPECT_FALSE(deleteStudentRow(t.db, t.c, ids[1][0].toLongLong()));
}

// keepDetailRows repairs in both directions: 00001 starts with no detail rows and must gain one,
// 00002 starts with three and must be cut to one. Edu_O_NET is treated so on all three levels,
// StudentEng on level B alone.
TEST(DetailRows, ExactlyOneNationalTestRowAndOnLevelBOneEnglishRow)
{
    for (const char *level : {"1", "2", "3"}) {
        SCOPED_TRACE(level);
        Cohort t(level);
        t.exec(QStringLiteral("INSERT INTO %1 (SCLINK, IDCODE, LICENSE) VALUES ('00001', '1101', '55')"), QStringLiteral("Student"));
        t.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('00002')"), QStringLiteral("Student"));
        // FNAME numbers the three surplus rows 0, 1 and 2, so that the one that survives can be
        // recognised.
        for (int i = 0; i < 3; ++i) {
            t.exec(QStringLiteral("INSERT INTO %1 (SCLINK, FNAME) VALUES ('00002', ?)"), QStringLiteral("Edu_O_NET"), {QString::number(i)});
            t.exec(QStringLiteral("INSERT INTO %1 (SCLINK, FNAME) VALUES ('00002', ?)"), QStringLiteral("StudentEng"), {QString::number(i)});
        }
        // A row made or removed is told (the window then reads its details again); a second
        // pass finds nothing to do.
        for (int pass = 0; pass < 2; ++pass)
            for (const QString &key : {QStringLiteral("00001"), QStringLiteral("00002")})
                EXPECT_EQ(keepDetailRows(t.db, t.c, key), pass == 0) << qPrintable(key) << " pass " << pass;
        const bool b = QLatin1String(level) == QLatin1String("2");
        EXPECT_EQ(t.count(QStringLiteral("Edu_O_NET"), QStringLiteral("00001")), 1);
        EXPECT_EQ(t.count(QStringLiteral("Edu_O_NET"), QStringLiteral("00002")), 1);
        // The row kept is the first one inserted, so data entered there is not lost to a later
        // duplicate.
        EXPECT_EQ(t.db.scalar(QStringLiteral("SELECT FNAME FROM %1 WHERE SCLINK = '00002'").arg(t.c.quoted(QStringLiteral("Edu_O_NET")))).toString(),
                  QStringLiteral("0"));
        EXPECT_EQ(t.count(QStringLiteral("StudentEng"), QStringLiteral("00001")), b ? 1 : 0);
        // On the other levels StudentEng is left as found: none for 00001 and all three for 00002.
        EXPECT_EQ(t.count(QStringLiteral("StudentEng"), QStringLiteral("00002")), b ? 1 : 3);
        if (b) {
            // The row made for 00001 is not blank: it takes over IDCODE and LICENSE from the
            // Student row.
            EXPECT_EQ(t.db.rows(QStringLiteral("SELECT IDCODE, LICENSE FROM %1 WHERE SCLINK = '00001'").arg(t.c.quoted(QStringLiteral("StudentEng"))))
                          .value(0),
                      (QVariantList{QStringLiteral("1101"), QStringLiteral("55")}));
        }
    }
}

// The next key is worked out from the Student table, so rows elsewhere do not block a key;
// addStudent therefore has to clear what is still stored under it before it adds its own.
TEST(AddStudent, AFreedKeyStartsWithoutTheRowsLeftUnderIt)
{
    Cohort t("1");
    // The only Student row, so the next key is 00002 even though four other tables already contain
    // it.
    t.student(QStringLiteral("00001"));
    // Left by a student "00002" whose rows outlived him: a photo, grades and an O-NET row.
    for (const char *table : {"Student_SubPicture", "Edu_4A", "Edu_O_NET", "StudentEng"})
        t.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('00002')"), QLatin1String(table));
    t.templateRow(QStringLiteral("0001"), QStringLiteral("ป.4"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท14101"));
    const QString key = addStudent(t.db, t.c, {QStringLiteral("0001"), QStringLiteral("สามัญ")});
    ASSERT_EQ(key, QLatin1String("00002"));
    // The leftover Edu_4A row has no EDCODE and would show up as an extra empty entry, so this
    // also proves that it was removed.
    EXPECT_EQ(t.codes(QStringLiteral("Edu_4A"), key), QStringList{QStringLiteral("ท14101")});
    for (const char *table : {"Student_SubPicture", "Edu_O_NET", "StudentEng"})
        EXPECT_EQ(t.count(QLatin1String(table), key), 0) << table;
    // Clearing the new key's leftovers must not reach the student who was there before.
    EXPECT_EQ(t.count(QStringLiteral("Student"), QStringLiteral("00001")), 1);
}
