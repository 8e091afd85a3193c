// Repeating a class: the student and his rows copied into the next cohort in one transaction.

#include "classwin/RepeatClass.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "school/Level.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace classwin;

namespace {

// Exercises repeatClass and its helpers against an in-memory database that each fixture creates
// afresh. A test first makes the open cohort's tables, enters a student with rows in several of
// them, and then calls repeatClass with the class, the student's key and his display name. The
// outcome and the rows of both cohorts are compared with what should have moved, what should have
// stayed and what the message says. The tables of the next cohort are prepared beforehand in some
// tests and left for the copy to make in others. Snapshots taken before and after show that a
// refused or failed repeat changes nothing.
struct RepeatDb {
    db::Database db{QStringLiteral(":memory:")};
    RepeatDb() { school::ensureStartupTables(db); }
    curriculum::Cohort cohort(const char *level, const char *year, bool make = true)
    {
        // The looked-up level is dereferenced at once, so the code must be one that byCode knows;
        // here "1" is level A and "2" is level B.
        curriculum::Cohort c{*school::Level::byCode(QLatin1String(level)), QLatin1String(year)};
        if (make)
            school::ensureCohortTables(db, c.shellLevel(), c.year.toInt());
        return c;
    }
    void insert(const curriculum::Cohort &c, const QString &table, const QString &cols, const QVariantList &values)
    {
        // One placeholder is made per value, so three values give "?,?,?" and cols must name
        // exactly three columns. Table and columns become part of the SQL text, while the values
        // are bound and may hold quotes or Thai text.
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(c.quoted(table), cols, QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                values);
    }
    int count(const curriculum::Cohort &c, const QString &table, const QString &where = QStringLiteral("1"), const QVariantList &v = {})
    {
        // The condition is pasted into the statement, with its own values bound from v. The
        // default "1" is true for every row and so counts the whole table.
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(c.quoted(table), where), v).toInt();
    }
    QString status(const curriculum::Cohort &c, const QString &sclink)
    {
        // A status that is NULL comes back as an empty string, which is why a student whose status
        // was never written can be compared with QString().
        return db.scalar(QStringLiteral("SELECT Status FROM %1 WHERE SCLINK = ?").arg(c.quoted(QStringLiteral("Student"))), {sclink})
            .toString();
    }
    // Every row of every table of a cohort, as text, to compare before and after.
    QStringList snapshot(const curriculum::Cohort &c)
    {
        QStringList out;
        // Tables are found by asking the database instead of from a fixed list, so a table that a
        // test created by hand is compared and counted too. Each row gives one entry, and the size
        // of the list is therefore the number of rows in the cohort.
        for (const QString &t : db.tables()) {
            // An empty suffix leaves just the prefix that the cohort's tables share, which keeps
            // the rows of the neighbouring cohort out of the snapshot.
            if (!t.startsWith(c.table(QString()), Qt::CaseInsensitive))
                continue;
            for (const QVariantList &r : db.rows(QStringLiteral("SELECT * FROM %1").arg(db::quoteIdent(t)))) {
                QStringList cells;
                for (const QVariant &v : r)
                    cells << v.toString();
                out << t + QLatin1Char(':') + cells.join(QLatin1Char('|'));
            }
        }
        return out;
    }
};

// A level-B student "00003" of cohort 2565 with rows in several tables.
void levelBStudent(RepeatDb &d, const curriculum::Cohort &c, const QString &license = QStringLiteral("1234"))
{
    d.insert(c, QStringLiteral("Student"), QStringLiteral("SCLINK, LICENSE, FNAME, Status, PLLINK, NOBOOK, NOBILL"),
             {QStringLiteral("00003"), license, QStringLiteral("สมชาย"), QStringLiteral("ยังไม่จบ"), QStringLiteral("0002"),
              QStringLiteral("7"), QStringLiteral("000031")});
    // The second student is there to be left behind: his rows in Student and Edu_2A1 would show up
    // in the counts if the copy forgot to filter by key.
    d.insert(c, QStringLiteral("Student"), QStringLiteral("SCLINK, LICENSE"), {QStringLiteral("00004"), QStringLiteral("9999")});
    d.insert(c, QStringLiteral("Edu_2A1"), QStringLiteral("SCLINK, EDCODE, GP"), {QStringLiteral("00003"), QStringLiteral("ค22101"), QStringLiteral("2")});
    d.insert(c, QStringLiteral("Edu_2A1"), QStringLiteral("SCLINK, EDCODE"), {QStringLiteral("00004"), QStringLiteral("ค22101")});
    d.insert(c, QStringLiteral("Edu_1C2"), QStringLiteral("SCLINK, EDCODE"), {QStringLiteral("00003"), QStringLiteral("ก21902")});
    d.insert(c, QStringLiteral("Edu_AB"), QStringLiteral("SCLINK, EDCODE"), {QStringLiteral("00003"), QStringLiteral("61")});
    d.insert(c, QStringLiteral("Edu_O_NET"), QStringLiteral("SCLINK"), {QStringLiteral("00003")});
    d.insert(c, QStringLiteral("Student_SubPicture"), QStringLiteral("SCLINK"), {QStringLiteral("00003")});
    // This row has the right key but is expected not to travel, unlike those in the tables above
    // it.
    d.insert(c, QStringLiteral("StudentEng"), QStringLiteral("SCLINK"), {QStringLiteral("00003")});
}

} // namespace

TEST(RepeatClass, StepsQuestionAndYears)
{
    const curriculum::Cohort b{school::Level::B(), QStringLiteral("2565")};
    // The cohort year is not the class's academic year: ม.2 of cohort 2565 is taught in 2564.
    // Repeating it moves the student to cohort 2566, where ม.2 falls in 2565, the target year
    // named in the question.
    EXPECT_EQ(classAcademicYear(b, QStringLiteral("ม.2")), 2564);
    EXPECT_EQ(repeatQuestion(b, QStringLiteral("ม.2")),
              QStringLiteral("นักเรียนซ้ำชั้น จะคัดลอกข้อมูลจากชั้น ม.2 ปีการศึกษา 2564 ไปชั้น ม.2 ปีการศึกษา 2565"));
    const curriculum::Cohort a{school::Level::A(), QStringLiteral("2570")};
    // Each case gives the number of steps, one table that must be missing because it belongs to
    // the repeated grade, and one that must be present. The cohorts are held by pointer, so a and
    // b have to outlive the table.
    const struct {
        const curriculum::Cohort *cohort;
        const char *cls;
        int steps;
        const char *absent; // a table the steps must not name
        const char *present;
    } cases[] = {
        {&b, "ม.2", 22, "Edu_2B", "Edu_3C2_time"},
        {&a, "ป.3", 25, "Edu_3A", "Edu_4B_laq"},
        {&a, "อ.2", 28, "", "Edu_3C"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.cls);
        const QList<RepeatStep> steps = repeatSteps(*k.cohort, QString::fromUtf8(k.cls));
        EXPECT_EQ(steps.size(), k.steps);
        // A step can cover several tables, so the suffixes of all steps are flattened into one
        // list before looking for a name.
        QStringList all;
        for (const RepeatStep &s : steps)
            all << s.suffixes;
        // An empty name means that the case has no table to rule out, as for อ.2.
        if (*k.absent) {
            EXPECT_FALSE(all.contains(QLatin1String(k.absent)));
        }
        EXPECT_TRUE(all.contains(QLatin1String(k.present)));
        EXPECT_EQ(steps.first().caption, QStringLiteral("กำลังแก้ไขข้อมูล Student"));
        // Edu_AB has to stay last: FailureLeavesBothCohortsUnchanged blocks inserts into it in
        // order to fail after the other tables have been written.
        EXPECT_EQ(steps.last().suffixes, QStringList{QStringLiteral("Edu_AB")});
    }
}

TEST(RepeatClass, LevelBCopiesIntoTheNextCohortUnderANewKey)
{
    RepeatDb d;
    const curriculum::Cohort c = d.cohort("2", "2565");
    levelBStudent(d, c);
    // The next cohort does not exist yet: its tables are made by the copy.
    const curriculum::Cohort next{school::Level::B(), QStringLiteral("2566")};
    // A table the program never makes, present in both cohorts, with the repeated year's rows.
    for (const curriculum::Cohort *k : {&c, &next})
        d.db.exec(QStringLiteral("CREATE TABLE %1 (SCLINK varchar(20), STDYEAR varchar(4), NOTE varchar(20), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)")
                      .arg(k->quoted(QStringLiteral("Student_daytime"))));
    // The class repeated is ม.2 of 2564, so of these two rows only the one for 2563 belongs to a
    // year the student keeps.
    for (const char *y : {"2563", "2564"})
        d.insert(c, QStringLiteral("Student_daytime"), QStringLiteral("SCLINK, STDYEAR"), {QStringLiteral("00003"), QLatin1String(y)});
    d.insert(c, QStringLiteral("Student_daytime"), QStringLiteral("SCLINK, NOTE"), {QStringLiteral("00003"), QStringLiteral("ไม่มีปี")});

    core::Progress progress;
    const RepeatOutcome out = repeatClass(d.db, c, QStringLiteral("ม.2"), QStringLiteral("00003"), QStringLiteral("สมชาย"), &progress);
    // The checks below read the copied rows, so the test stops here if nothing was copied and
    // prints the message that tells why.
    ASSERT_EQ(out.result, RepeatOutcome::Copied) << out.message.toStdString();
    // The key comes from the next cohort, not from the old one: no student is there yet, so 00003
    // becomes 00001.
    EXPECT_EQ(out.newKey, QLatin1String("00001"));
    EXPECT_EQ(d.count(next, QStringLiteral("Student"), QStringLiteral("SCLINK = '00001' AND LICENSE = '1234' AND FNAME = 'สมชาย' "
                                                                        "AND PLLINK = '0002' AND NOBILL = '000031'")),
              1);
    // At level B the copy starts again as an ordinary student, although the original stood at
    // "ยังไม่จบ"; the original is the one marked as repeating.
    EXPECT_EQ(d.status(next, QStringLiteral("00001")), QStringLiteral("นักเรียน"));
    EXPECT_EQ(d.status(c, QStringLiteral("00003")), QStringLiteral("ซ้ำชั้น"));
    EXPECT_EQ(d.status(c, QStringLiteral("00004")), QString());
    EXPECT_EQ(d.count(next, QStringLiteral("Edu_2A1"), QStringLiteral("SCLINK = '00001' AND GP = '2'")), 1);
    EXPECT_EQ(d.count(next, QStringLiteral("Edu_2A1")), 1) << "other students are not copied";
    for (const char *t : {"Edu_1C2", "Edu_AB", "Edu_O_NET", "Student_SubPicture"})
        EXPECT_EQ(d.count(next, QLatin1String(t), QStringLiteral("SCLINK = '00001'")), 1) << t;
    EXPECT_EQ(d.count(next, QStringLiteral("StudentEng")), 0);
    // The repeated year 2564 and rows without a year stay behind.
    EXPECT_EQ(d.count(next, QStringLiteral("Student_daytime")), 1);
    EXPECT_EQ(d.count(next, QStringLiteral("Student_daytime"), QStringLiteral("STDYEAR = '2563'")), 1);

    // The same student again: refused by his student number, nothing more copied.
    const RepeatOutcome again = repeatClass(d.db, c, QStringLiteral("ม.2"), QStringLiteral("00003"), QStringLiteral("สมชาย  ใจดี"));
    EXPECT_EQ(again.result, RepeatOutcome::Refused);
    EXPECT_EQ(again.message, QStringLiteral("มีนักเรียน ชื่อ สมชาย  ใจดี ซ้ำชั้นอยู่แล้ว"));
    EXPECT_EQ(d.count(next, QStringLiteral("Student")), 1);
}

TEST(RepeatClass, EmptyStudentNumberIsNoDuplicateAndKeysFollowTheNextCohort)
{
    RepeatDb d;
    const curriculum::Cohort c = d.cohort("2", "2565");
    const curriculum::Cohort next = d.cohort("2", "2566");
    levelBStudent(d, c, QString());
    // Both students lack a number. If two empty numbers counted as equal, the repeat would be
    // refused here.
    d.insert(next, QStringLiteral("Student"), QStringLiteral("SCLINK, LICENSE"), {QStringLiteral("00041"), QString()});
    // A quote in the student number is a value like any other.
    d.insert(next, QStringLiteral("Student"), QStringLiteral("SCLINK, LICENSE"), {QStringLiteral("00007"), QStringLiteral("1'2")});
    const RepeatOutcome out = repeatClass(d.db, c, QStringLiteral("ม.2"), QStringLiteral("00003"), QString());
    ASSERT_EQ(out.result, RepeatOutcome::Copied) << out.message.toStdString();
    // The new key is one above the highest in use, 00041, even though 00007 was inserted later and
    // lower keys are free.
    EXPECT_EQ(out.newKey, QLatin1String("00042"));
    EXPECT_EQ(d.status(next, QStringLiteral("00042")), QStringLiteral("นักเรียน"));
}

TEST(RepeatClass, AnEarlierCopyIsFoundByTheNumberInAnyFormItIsWritten)
{
    // The copy's number was made five digits, retyped in Thai digits or pasted after the first
    // repeat: the student is still the one already copied. Another number is another student.
    const struct {
        // The number of the student being repeated in the open cohort, and the number already held
        // by a student of the next cohort.
        const char *here, *there;
        bool refused;
    } cases[] = {{"1234", "01234", true},      {"1234", "๑๒๓๔", true},  {"1234", "1234\u00a0", true},
                 {"1234", "\u200b1234", true}, {"๐๑๒๓๔", "1234", true}, {"1234", "12340", false},
                 {"1234", "\u200b", false},    {"\u00a0", "", false}};
    for (const auto &k : cases) {
        // Names the failing pair in the test output; a number made only of invisible characters
        // shows as blank there.
        SCOPED_TRACE(std::string(k.here) + " / " + k.there);
        RepeatDb d;
        const curriculum::Cohort c = d.cohort("2", "2565");
        const curriculum::Cohort next = d.cohort("2", "2566");
        levelBStudent(d, c, QString::fromUtf8(k.here));
        d.insert(next, QStringLiteral("Student"), QStringLiteral("SCLINK, LICENSE"),
                 {QStringLiteral("00001"), QString::fromUtf8(k.there)});
        // Both cohorts are recorded because a refusal must also leave the original's status alone,
        // not just add no rows to the next cohort.
        const QStringList before = d.snapshot(next) + d.snapshot(c);
        const RepeatOutcome out =
            repeatClass(d.db, c, QStringLiteral("ม.2"), QStringLiteral("00003"), QStringLiteral("สมชาย  ใจดี"));
        EXPECT_EQ(out.result, k.refused ? RepeatOutcome::Refused : RepeatOutcome::Copied) << out.message.toStdString();
        // When the numbers differ or are blank, the next cohort ends with two students: the one
        // entered above and the copy.
        if (k.refused)
            EXPECT_EQ(d.snapshot(next) + d.snapshot(c), before);
        else
            EXPECT_EQ(d.count(next, QStringLiteral("Student")), 2);
    }
}

TEST(RepeatClass, RowsLeftUnderTheNewKeyAreNotCarriedOver)
{
    RepeatDb d;
    const curriculum::Cohort c = d.cohort("2", "2565");
    const curriculum::Cohort next = d.cohort("2", "2566");
    levelBStudent(d, c);
    // Student 00001 of the next cohort was deleted before his rows were: the key is free again.
    d.insert(next, QStringLiteral("Edu_2A1"), QStringLiteral("SCLINK, EDCODE, GP"), {QStringLiteral("00001"), QStringLiteral("อ22101"), QStringLiteral("1")});
    // The copy writes nothing to StudentEng, so this row disappears only if the clearing of the
    // new key reaches beyond the tables being copied.
    d.insert(next, QStringLiteral("StudentEng"), QStringLiteral("SCLINK"), {QStringLiteral("00001")});
    const RepeatOutcome out = repeatClass(d.db, c, QStringLiteral("ม.2"), QStringLiteral("00003"), QString());
    ASSERT_EQ(out.result, RepeatOutcome::Copied) << out.message.toStdString();
    // The test means something only if the new student gets the very key that the leftover rows
    // carry, so any other key ends it here.
    ASSERT_EQ(out.newKey, QLatin1String("00001"));
    // One row in total is the copied ค22101; the leftover อ22101 would make it two, and the next
    // check makes sure that the one remaining is not the leftover.
    EXPECT_EQ(d.count(next, QStringLiteral("Edu_2A1"), QStringLiteral("SCLINK = '00001'")), 1);
    EXPECT_EQ(d.count(next, QStringLiteral("Edu_2A1"), QStringLiteral("EDCODE = 'อ22101'")), 0);
    EXPECT_EQ(d.count(next, QStringLiteral("StudentEng")), 0);
}

TEST(RepeatClass, FailureLeavesBothCohortsUnchanged)
{
    RepeatDb d;
    const curriculum::Cohort c = d.cohort("2", "2565");
    const curriculum::Cohort next = d.cohort("2", "2566");
    levelBStudent(d, c);
    // Gives the next cohort a row of its own, so that the comparison would also notice existing
    // data being lost.
    d.insert(next, QStringLiteral("Student"), QStringLiteral("SCLINK, LICENSE"), {QStringLiteral("00001"), QStringLiteral("1")});
    // The last table of the copy fails.
    d.db.exec(QStringLiteral("CREATE TRIGGER stop BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                  .arg(next.quoted(QStringLiteral("Edu_AB"))));
    // Both snapshots are taken after the trigger is in place and just before the call, so any
    // difference comes from the repeat itself.
    const QStringList before = d.snapshot(next);
    const QStringList openBefore = d.snapshot(c);
    const RepeatOutcome out = repeatClass(d.db, c, QStringLiteral("ม.2"), QStringLiteral("00003"), QString());
    EXPECT_EQ(out.result, RepeatOutcome::Failed);
    // The text raised by the trigger has to reach the message, so that the user learns the cause.
    EXPECT_TRUE(out.message.contains(QStringLiteral("disk full")));
    EXPECT_EQ(d.snapshot(next), before);
    EXPECT_EQ(d.snapshot(c), openBefore);
    // RAISE(ABORT) undoes only the failing statement and leaves SQLite's transaction open, so the
    // rollback has to come from repeatClass. A transaction left open would swallow whatever is
    // written next.
    EXPECT_FALSE(d.db.inTransaction());
}

TEST(RepeatClass, LevelALeavesTheRepeatedGradeAndKeepsTheStatus)
{
    RepeatDb d;
    const curriculum::Cohort c = d.cohort("1", "2568");
    d.insert(c, QStringLiteral("Student"), QStringLiteral("SCLINK, LICENSE, Status"),
             {QStringLiteral("00001"), QStringLiteral("55"), QStringLiteral("ยังไม่จบ")});
    // Every grade gets a row in both its A and its C table, so a grade wrongly skipped or wrongly
    // copied shows up by number.
    for (int g = 1; g <= 6; ++g) {
        d.insert(c, QStringLiteral("Edu_%1A").arg(g), QStringLiteral("SCLINK"), {QStringLiteral("00001")});
        d.insert(c, QStringLiteral("Edu_%1C").arg(g), QStringLiteral("SCLINK"), {QStringLiteral("00001")});
    }
    const RepeatOutcome out = repeatClass(d.db, c, QStringLiteral("ป.3"), QStringLiteral("00001"), QString());
    ASSERT_EQ(out.result, RepeatOutcome::Copied) << out.message.toStdString();
    const curriculum::Cohort next{school::Level::A(), QStringLiteral("2569")};
    for (int g = 1; g <= 6; ++g) {
        // Only grade 3 is left out. Grades 4 to 6 come after the repeated one and are still copied
        // along with 1 and 2.
        EXPECT_EQ(d.count(next, QStringLiteral("Edu_%1A").arg(g)), g == 3 ? 0 : 1) << g;
        EXPECT_EQ(d.count(next, QStringLiteral("Edu_%1C").arg(g)), g == 3 ? 0 : 1) << g;
    }
    // Level A carries the status over as it was, where level B resets it to "นักเรียน". The
    // original is marked as repeating at both levels.
    EXPECT_EQ(d.status(next, out.newKey), QStringLiteral("ยังไม่จบ"));
    EXPECT_EQ(d.status(c, QStringLiteral("00001")), QStringLiteral("ซ้ำชั้น"));
}

TEST(RepeatClass, EveryRowOfTheStudentIsCarriedAndCountedInTheMessage)
{
    // A table an older program made in the open cohort, however its name was written, with or
    // without its twin in the next cohort: the student's rows in it go along, and the message
    // counts exactly the rows the next cohort gained.
    const struct {
        // The spellings differ in quoting, letter case and the blank before the bracket, because
        // the next cohort's table may have to be made from a statement written in any of these
        // ways.
        const char *create; // %1: the open cohort's table name
        bool nextHasIt;
    } cases[] = {
        {"CREATE TABLE \"%1\" (SCLINK varchar(20), NOTE varchar(20), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)", false},
        {"create table [%1](SCLINK varchar(20), NOTE varchar(20), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)", false},
        {"CREATE TABLE %1 (SCLINK varchar(20), NOTE varchar(20), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)", false},
        {"CREATE TABLE `%1` (SCLINK varchar(20), NOTE varchar(20), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)", true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.create);
        RepeatDb d;
        const curriculum::Cohort c = d.cohort("2", "2565");
        const curriculum::Cohort next = d.cohort("2", "2566");
        levelBStudent(d, c);
        // The plain table name is used here, since each statement brings its own quoting or
        // deliberately has none.
        d.db.exec(QString::fromUtf8(k.create).arg(c.table(QStringLiteral("Student_competencies"))));
        if (k.nextHasIt)
            d.db.exec(QString::fromUtf8(k.create).arg(next.table(QStringLiteral("Student_competencies"))));
        for (const char *note : {"อ่านคล่อง", "เขียนได้"})
            d.insert(c, QStringLiteral("Student_competencies"), QStringLiteral("SCLINK, NOTE"),
                     {QStringLiteral("00003"), QString::fromUtf8(note)});
        // A row of another student in the same table, which must neither travel nor be counted.
        d.insert(c, QStringLiteral("Student_competencies"), QStringLiteral("SCLINK, NOTE"),
                 {QStringLiteral("00004"), QStringLiteral("x")});
        // Counts rows over all tables of the next cohort. A table that does not exist yet simply
        // adds none, so cases with and without the twin table are measured alike.
        const int before = int(d.snapshot(next).size());
        const RepeatOutcome out =
            repeatClass(d.db, c, QStringLiteral("ม.2"), QStringLiteral("00003"), QStringLiteral("สมชาย  ใจดี"));
        ASSERT_EQ(out.result, RepeatOutcome::Copied) << out.message.toStdString();
        EXPECT_EQ(d.count(next, QStringLiteral("Student_competencies"), QStringLiteral("SCLINK = '00001'")), 2);
        EXPECT_EQ(d.count(next, QStringLiteral("Student_competencies")), 2);
        const int gained = int(d.snapshot(next).size()) - before;
        // The six rows of levelBStudent that travel and the two notes should make eight. Comparing
        // with the measured gain keeps the reported number honest if a step is added.
        EXPECT_EQ(out.rows, gained);
        EXPECT_EQ(out.message,
                  QStringLiteral("คัดลอกข้อมูลนักเรียนซ้ำชั้น สมชาย  ใจดี ไปชั้น ม.2 ปีการศึกษา 2565 แล้ว %1 แถว").arg(gained));
        // A copied row is numbered by its new table.
        EXPECT_EQ(d.count(next, QStringLiteral("Student_competencies"), QStringLiteral("STD_ID IS NULL")), 0);
    }
}

TEST(RepeatClass, AStudentWhoseNumberWasNeverTypedIsCopiedToo)
{
    // A new student has no number until one is typed (NULL), or one cleared or pasted blank:
    // he is found by his key and copied like any other.
    const QVariant numbers[] = {QVariant(), QString(QLatin1String("")), QStringLiteral("\u00a0")};
    // NULL, an empty text and a lone no-break space all mean that there is no number; the student
    // must then be found by his key alone.
    for (const QVariant &number : numbers) {
        SCOPED_TRACE(number.isNull() ? std::string("NULL") : number.toString().toStdString());
        RepeatDb d;
        const curriculum::Cohort c = d.cohort("2", "2565");
        const curriculum::Cohort next = d.cohort("2", "2566");
        d.insert(c, QStringLiteral("Student"), QStringLiteral("SCLINK, LICENSE, FNAME"),
                 {QStringLiteral("00001"), number, QStringLiteral("ใหม่")});
        d.insert(c, QStringLiteral("Edu_AB"), QStringLiteral("SCLINK, EDCODE"),
                 {QStringLiteral("00001"), QStringLiteral("61")});
        // This student has the same key as the one being repeated but a number of his own. Equal
        // keys in two cohorts do not make a duplicate, and the copy moves on to 00002.
        d.insert(next, QStringLiteral("Student"), QStringLiteral("SCLINK, LICENSE"),
                 {QStringLiteral("00001"), QStringLiteral("55")});
        const RepeatOutcome out =
            repeatClass(d.db, c, QStringLiteral("ม.2"), QStringLiteral("00001"), QStringLiteral("ใหม่"));
        ASSERT_EQ(out.result, RepeatOutcome::Copied) << out.message.toStdString();
        EXPECT_EQ(out.newKey, QLatin1String("00002"));
        EXPECT_EQ(d.count(next, QStringLiteral("Student"), QStringLiteral("SCLINK = '00002' AND FNAME = 'ใหม่'")), 1);
        EXPECT_EQ(d.count(next, QStringLiteral("Edu_AB"), QStringLiteral("SCLINK = '00002'")), 1);
        // One row from Student and one from Edu_AB; the student has no others to bring.
        EXPECT_EQ(out.rows, 2);
        EXPECT_EQ(d.status(c, QStringLiteral("00001")), QStringLiteral("ซ้ำชั้น"));
    }
}
