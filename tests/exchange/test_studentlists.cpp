// Student lists from the registration system and the Data Center, the move into cohorts, and
// the leavers of the previous level carried into ม.1 / ม.4.
#include "db/Database.h"
#include "exchange/Spreadsheet.h"
#include "exchange/classio/StudentLists.h"
#include "school/Level.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using exchange::StudentList;

// Each test starts with an in-memory database holding what checkTables makes for std and 0000.
// Cohort tables are not asked for here: a test calls checkTables for the ones it fills, and the
// mover makes its own.
struct StudentListTest : ::testing::Test {
    db::Database db{QStringLiteral(":memory:")};
    void SetUp() override { school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("std"), QStringLiteral("0000")); }
    // Reads a sample workbook and stages it for the year 2566. The kind decides the table: Regis
    // goes to Y_2566_Regis, DataCenter to Y_2566_DMC.
    exchange::StagingResult stage(StudentList kind, const char *file)
    {
        return exchange::stageStudentList(db, kind, 2566, exchange::readWorkbook(testsupport::fixture(QStringLiteral("exchange/lists/") + QLatin1String(file))));
    }
    // Gives an empty list when nothing matches. The tests read it through value(i), which then
    // yields an invalid QVariant, so an absent row shows up as failed checks and not as a crash.
    QVariantList row(const QString &sql, const QVariantList &binds = {}) { return db.rows(sql, binds).value(0); }
    int count(const QString &table) { return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }
};

TEST_F(StudentListTest, RegisRowsAreStagedWithOnlyWhatTheListSupplies)
{
    const auto staged = stage(StudentList::Regis, "regis.xlsx");
    EXPECT_EQ(staged.rows, 6);
    EXPECT_EQ(staged.classCounts[exchange::listClasses().indexOf(QStringLiteral("ม.1"))], 4);
    // Equal to rows here because all six have a known class. Rows with a class outside the list
    // are staged but not counted, as the Data Center test shows with 4 rows and a total of 3.
    EXPECT_EQ(staged.total(), 6);
    const QVariantList r = row(QStringLiteral("SELECT SCYEAR, ROOM01, SNAME, FNAME, LNAME, BDATE, BMONTH, BYEAR, NATION, MADD0, Start, "
                                              "PLLINK, Status FROM Y_2566_Regis WHERE LICENSE = '1001'"));
    const QStringList expected{"ม.1", "9", "ด.ช.", "สมชาย", "ใจดี", "5", "มกราคม", "2555", "ไทย", "99 หมู่ที่ 3 ถนนหนึ่ง ซอยสอง", "16 พฤษภาคม 2566"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(r.value(i).toString(), expected[i]) << i;
    EXPECT_TRUE(r.value(11).isNull()); // no column default in a staged row
    // Staged rows carry ปกติ; once moved into a cohort the student's status reads นักเรียน, as the
    // mover test checks.
    EXPECT_EQ(r.value(12).toString(), QStringLiteral("ปกติ"));
    // A four-digit year is kept; a single word is the last name.
    EXPECT_EQ(row(QStringLiteral("SELECT BYEAR FROM Y_2566_Regis WHERE LICENSE = '1002'")).value(0).toString(), QStringLiteral("2555"));
    const QVariantList single = row(QStringLiteral("SELECT SNAME, FNAME, LNAME FROM Y_2566_Regis WHERE LICENSE = '1006'"));
    EXPECT_EQ(single.value(0).toString(), QString());
    EXPECT_EQ(single.value(2).toString(), QStringLiteral("เดี่ยว"));

    // Room counts by number: rooms 9 and 10 give 10.
    exchange::writeRoomCounts(db, QStringLiteral("Y_2566_Regis"));
    // The letter is the level and the digit the class in it: B1 is ม.1, C1 ม.4, A6 ป.6. The rooms
    // have to be compared as numbers, for as text 9 would rank above 10. A class without staged
    // students gives 0.
    const QVariantList rooms = row(QStringLiteral("SELECT COUNTB1, COUNTC1, COUNTA6, COUNTA1 FROM Std_StRoom"));
    EXPECT_EQ(rooms.value(0).toInt(), 10);
    EXPECT_EQ(rooms.value(1).toInt(), 2);
    EXPECT_EQ(rooms.value(2).toInt(), 1);
    EXPECT_EQ(rooms.value(3).toInt(), 0);
}

TEST_F(StudentListTest, DataCenterSexDatesAndIfSetColumns)
{
    const auto staged = stage(StudentList::DataCenter, "datacenter.xlsx");
    EXPECT_EQ(staged.rows, 4);
    EXPECT_EQ(staged.total(), 3); // ม.7 is no class
    // nullptr stands for a value that must not be stored. fromUtf8 turns it into a null QString,
    // which compares equal to an empty one, so it is the isNull checks that tell NULL from empty
    // text.
    struct Case {
        const char *license, *sex, *day, *month, *year;
        bool blood;
    };
    for (const Case &c : {Case{"2001", "ชาย", "5", "มกราคม", "2555", true}, Case{"2002", "หญิง", "5", "มกราคม", "2555", false},
                          Case{"2003", nullptr, nullptr, nullptr, nullptr, false}}) {
        const QVariantList r = row(QStringLiteral("SELECT Sex, BDATE, BMONTH, BYEAR, BLOOD, ROOM01 FROM Y_2566_DMC WHERE LICENSE = ?"), {QLatin1String(c.license)});
        EXPECT_EQ(r.value(0).toString(), QString::fromUtf8(c.sex)) << c.license;
        EXPECT_EQ(r.value(1).isNull(), c.day == nullptr) << c.license;
        EXPECT_EQ(r.value(2).toString(), QString::fromUtf8(c.month)) << c.license;
        EXPECT_EQ(r.value(3).toString(), QString::fromUtf8(c.year)) << c.license;
        EXPECT_EQ(r.value(4).isNull(), !c.blood) << c.license;
    }
}

TEST_F(StudentListTest, MoverAddsMatchesSkipsAndKeepsTheAcademicYear)
{
    stage(StudentList::Regis, "regis.xlsx");
    // No student of ม.2 is staged, which is reported as not found. The fifth argument is the
    // no-overwrite switch that the reruns below turn on and off.
    EXPECT_FALSE(exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.2"), 2566, false, true).found);

    const exchange::MoveOutcome m1 = exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, true);
    EXPECT_TRUE(m1.found);
    // A cohort is named after the year in which it finishes its level: ม.1 in 2566 reaches ม.3 in
    // 2568. In the same way ม.4 goes to 2568, while ป.6 in 2566 belongs to 2566.
    EXPECT_EQ(m1.cohortYear, QStringLiteral("2568"));
    EXPECT_EQ(m1.added, 2);
    EXPECT_EQ(m1.skipped, 2); // empty and "00000"
    const QList<QVariantList> students = db.rows(QStringLiteral("SELECT SCLINK, LICENSE, Status, PLLINK, DEST, ROOM01, FNAME, FromSc FROM Y_2568_Std_2_Student ORDER BY SCLINK"));
    ASSERT_EQ(students.size(), 2);
    EXPECT_EQ(students[0].value(0).toString(), QStringLiteral("00001"));
    EXPECT_EQ(students[1].value(0).toString(), QStringLiteral("00002"));
    EXPECT_EQ(students[0].value(2).toString(), QStringLiteral("นักเรียน"));
    EXPECT_EQ(students[0].value(3).toString(), QStringLiteral("0001"));
    EXPECT_EQ(students[0].value(4).toString(), QStringLiteral("สามัญ"));
    EXPECT_EQ(students[0].value(5).toString(), QStringLiteral("9"));
    EXPECT_TRUE(students[0].value(7).isNull()); // staging only
    // Every level's tables of that cohort year exist.
    EXPECT_TRUE(school::hasTable(db, QStringLiteral("Y_2568_Std_3_Student")));

    // A rerun with no-overwrite changes nothing, even after the student was edited.
    db.exec(QStringLiteral("UPDATE Y_2568_Std_2_Student SET FNAME = 'แก้แล้ว' WHERE LICENSE = '1001'"));
    const auto dump = [&] { return db.rows(QStringLiteral("SELECT * FROM Y_2568_Std_2_Student ORDER BY STD_ID")); };
    const auto before = dump();
    const exchange::MoveOutcome again = exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, true, true);
    // Both students are found and left as they are; the dump covers all columns, so it also proves
    // that the edited name survived.
    EXPECT_EQ(again.kept, 2);
    EXPECT_EQ(dump(), before);
    // Without it the list's particulars come back; the key stays.
    exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, false);
    EXPECT_EQ(row(QStringLiteral("SELECT FNAME, SCLINK FROM Y_2568_Std_2_Student WHERE LICENSE = '1001'")),
              (QVariantList{QStringLiteral("สมชาย"), QStringLiteral("00001")}));

    // A staged 123 finds a stored 00123.
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_3_"), QStringLiteral("2568"));
    db.exec(QStringLiteral("INSERT INTO Y_2568_Std_3_Student (SCLINK, LICENSE, FNAME) VALUES ('00007', '00123', 'เดิม')"));
    const exchange::MoveOutcome m4 = exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.4"), 2566, false, false);
    // Numbers are matched without regard to leading zeros, so the staged student updates the
    // stored one in place. The particulars import differs: there 1234 and 01234 are two students.
    EXPECT_EQ(m4.updated, 1);
    EXPECT_EQ(m4.added, 0);
    EXPECT_EQ(count(QStringLiteral("Y_2568_Std_3_Student")), 1);
}

TEST_F(StudentListTest, CopyFromPreviousLevel)
{
    // ป.6 of 2565 (level A cohort 2565) into ม.1 of 2566 (level B cohort 2568).
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_1_"), QStringLiteral("2565"));
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2568"));
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_3_"), QStringLiteral("2568"));
    // Gives all source students the same room, number, year, average and memo, so the checks on
    // the target can tell what was carried over from what was left behind or set from defaults.
    const auto p6 = [&](const char *sclink, const char *license, const char *status) {
        db.exec(QStringLiteral("INSERT INTO Y_2565_Std_1_Student (SCLINK, LICENSE, Status, FNAME, ROOM01, NO_01, YEAR04, LeTGP, STMEMO) "
                               "VALUES (?, ?, ?, 'ชื่อ', '3', 12, '2562', 3.5, 'บันทึก')"),
                {QLatin1String(sclink), QLatin1String(license), QString::fromUtf8(status)});
    };
    // Lower secondary takes only the current students: not the graduated nor those who moved.
    p6("00001", "123", "นักเรียน");
    p6("00002", "1234", "จบการศึกษา");
    p6("00003", "555", "ย้าย");
    p6("00004", "556", "นักเรียน");
    const QVariantMap defaults{{QStringLiteral("YEAR01"), QStringLiteral("2566")}, {QStringLiteral("FINISH"), QStringLiteral("จบ")}};
    // The source is the level A cohort of the year before, 2565 when 2566 is given. For 2500 there
    // is no such cohort, and that comes back as a flag instead of an exception.
    EXPECT_FALSE(exchange::copyFromPreviousLevel(db, QStringLiteral("2"), QStringLiteral("2568"), 2500, defaults).sourceFound);
    const exchange::CopyOutcome out = exchange::copyFromPreviousLevel(db, QStringLiteral("2"), QStringLiteral("2568"), 2566, defaults);
    EXPECT_TRUE(out.sourceFound);
    // Of 123, 1234, 555 and 556 the two with status นักเรียน, 123 and 556, are added; the graduate
    // and the one who moved away count as skipped.
    EXPECT_EQ(out.added, 2);
    EXPECT_EQ(out.skipped, 2);
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT SCLINK, LICENSE, Status, ROOM01, NO_01, YEAR04, YEAR01, FINISH, LeTGP, STMEMO "
                                                            "FROM Y_2568_Std_2_Student ORDER BY SCLINK"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].value(1).toString(), QStringLiteral("556"));
    EXPECT_EQ(rows[0].value(0).toString(), QStringLiteral("00001"));
    EXPECT_EQ(rows[0].value(2).toString(), QStringLiteral("นักเรียน"));
    // Not the ป.1 room and number, the ป.4 year nor the GPA of primary school.
    for (int i : {3, 5, 8})
        EXPECT_TRUE(rows[0].value(i).isNull()) << i;
    // Anything but the old 12 passes, NULL as well as a value the table sets by default.
    EXPECT_NE(rows[0].value(4).toInt(), 12);
    EXPECT_EQ(rows[0].value(6).toString(), QStringLiteral("2566"));
    EXPECT_EQ(rows[0].value(7).toString(), QStringLiteral("จบ"));
    EXPECT_EQ(rows[0].value(9).toString(), QStringLiteral("บันทึก"));
    // Twice: everybody found, keys kept, nothing added.
    const exchange::CopyOutcome second = exchange::copyFromPreviousLevel(db, QStringLiteral("2"), QStringLiteral("2568"), 2566, defaults);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.updated, 2);
    EXPECT_EQ(count(QStringLiteral("Y_2568_Std_2_Student")), 2);
}

TEST_F(StudentListTest, CopyFromPreviousLevelIntoUpperSecondaryTakesGraduatesNotThoseWhoLeft)
{
    // ม.3 of 2565 (the level-B table of 2565) into ม.4 of 2566 (level C cohort 2568).
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2565"));
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_3_"), QStringLiteral("2568"));
    // One student for each case: the graduate 201 and the current student 203 go on to ม.4, while
    // 202, who left, does not. On the way into ม.1 a graduate was skipped, so the rule depends on
    // the target level.
    for (const auto &[license, status] : {std::pair{"201", "จบการศึกษา"}, std::pair{"202", "ออกก่อน"}, std::pair{"203", "นักเรียน"}})
        db.exec(QStringLiteral("INSERT INTO Y_2565_Std_2_Student (SCLINK, LICENSE, Status, FNAME, LETGP) VALUES (?, ?, ?, 'ชื่อ', 3.2)"),
                {QString::fromLatin1(license), QString::fromLatin1(license), QString::fromUtf8(status)});
    const exchange::CopyOutcome out = exchange::copyFromPreviousLevel(db, QStringLiteral("3"), QStringLiteral("2568"), 2566, {});
    EXPECT_EQ(out.added, 2);
    EXPECT_EQ(out.skipped, 1);
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT LICENSE, Status, LETGP FROM Y_2568_Std_3_Student ORDER BY LICENSE"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(0).toString(), QStringLiteral("201"));
    EXPECT_EQ(rows[1].value(0).toString(), QStringLiteral("203"));
    for (const QVariantList &r : rows) {
        // Both start the new level as current students, even 201, whose status in the source is
        // that of a graduate.
        EXPECT_EQ(r.value(1).toString(), QStringLiteral("นักเรียน"));
        EXPECT_TRUE(r.value(2).isNull()); // the lower-secondary average stays behind
    }
}

TEST(StudentListDates, SplitAndParse)
{
    struct Case {
        const char *text, *day, *month, *year;
    };
    // A two-digit year has 2500 added, so 55 becomes 2555, and a short month name becomes the full
    // one. An unknown month such as xx leaves the month empty while day and year are kept.
    for (const Case &c : {Case{"5 ม.ค. 55", "5", "มกราคม", "2555"}, Case{"12 กุมภาพันธ์ 2555", "12", "กุมภาพันธ์", "2555"},
                          Case{"1 xx 55", "1", "", "2555"}}) {
        const exchange::ThaiDateParts p = exchange::splitThaiDate(QString::fromUtf8(c.text));
        EXPECT_EQ(p.day, QString::fromUtf8(c.day)) << c.text;
        EXPECT_EQ(p.month, QString::fromUtf8(c.month)) << c.text;
        EXPECT_EQ(p.year, QString::fromUtf8(c.year)) << c.text;
    }
    // Years are given in the Buddhist era: 2012 + 543 = 2555. A year already in that era, as in
    // the next line, gets nothing added.
    EXPECT_EQ(exchange::parseListDate(QStringLiteral("5/1/2012"))->year, QStringLiteral("2555"));
    EXPECT_EQ(exchange::parseListDate(QStringLiteral("5/1/2555"))->year, QStringLiteral("2555"));
    // 31 February has the right form but is no day of the calendar, so the result is empty, just
    // as for plain words.
    EXPECT_FALSE(exchange::parseListDate(QStringLiteral("31/2/2555")));
    EXPECT_FALSE(exchange::parseListDate(QStringLiteral("ไม่ทราบ")));
}

} // namespace

#include "core/Feedback.h"
#include "exchange/ui/StudentListDialog.h"

#include <QCheckBox>

namespace {

TEST_F(StudentListTest, ChooserCountsTicksAndMovesTheTickedClasses)
{
    core::FixedPrompter prompter;
    // The two hooks take the place of the file choice and of the shown chooser, so the whole run
    // goes through without a user. What showChooser returns is the answer: true goes on to the
    // move, false cancels.
    exchange::ui::StudentListRun run;
    run.chooseFile = [] { return testsupport::fixture(QStringLiteral("exchange/lists/regis.xlsx")); };
    run.showChooser = [](exchange::ui::StudentListDialog &d) {
        const int m1 = int(exchange::listClasses().indexOf(QStringLiteral("ม.1")));
        const int p6 = int(exchange::listClasses().indexOf(QStringLiteral("ป.6")));
        EXPECT_EQ(d.countText(m1), QStringLiteral("4"));
        EXPECT_TRUE(d.classBoxes()[m1]->isChecked());
        EXPECT_FALSE(d.classBoxes()[0]->isChecked());
        EXPECT_EQ(d.cellText(3, 0), QStringLiteral("LICENSE"));
        // "ทั้งหมด" off and on again ticks exactly the classes with students.
        d.allBox()->click();
        EXPECT_FALSE(d.classBoxes()[m1]->isChecked());
        d.allBox()->click();
        EXPECT_TRUE(d.classBoxes()[m1]->isChecked());
        EXPECT_FALSE(d.classBoxes()[0]->isChecked());
        d.classBoxes()[p6]->setChecked(false);
        return true;
    };
    exchange::ui::importStudentList(db, StudentList::Regis, 2566, prompter, nullptr, run);
    EXPECT_EQ(count(QStringLiteral("Y_2568_Std_2_Student")), 2);
    // The staged ม.4 student is added here, as this database holds no 00123 to match; in the mover
    // test the same student was an update.
    EXPECT_EQ(count(QStringLiteral("Y_2568_Std_3_Student")), 1);
    // ป.6 was unticked, so its student must not arrive. The table may exist if it is empty; the &&
    // keeps count from querying a table that is not there.
    EXPECT_FALSE(school::hasTable(db, QStringLiteral("Y_2566_Std_1_Student")) && count(QStringLiteral("Y_2566_Std_1_Student")) > 0);
    ASSERT_EQ(prompter.told.size(), 1);
    EXPECT_TRUE(prompter.told[0].contains(QStringLiteral("ชั้น ม.1: เพิ่ม 2 คน")));

    // Cancel leaves the room counts and cohorts as they were.
    db.exec(QStringLiteral("UPDATE Std_StRoom SET COUNTB1 = 77"));
    run.showChooser = [](exchange::ui::StudentListDialog &) { return false; };
    exchange::ui::importStudentList(db, StudentList::Regis, 2566, prompter, nullptr, run);
    // Had the room counts been written again, this would be 10, the highest room of ม.1 in the
    // list.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNTB1 FROM Std_StRoom")).toInt(), 77);
}

} // namespace
