// Student lists from the registration system and the Data Center, the move into cohorts, and
// the leavers of the previous level carried into ม.1 / ม.4.
#include "exchange/classio/StudentLists.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "exchange/ui/StudentListDialog.h"
#include "formats/Spreadsheet.h"
#include "formats/XlsxFile.h"
#include "formats/XlsxSheet.h"
#include "school/Level.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using exchange::StudentList;

struct StudentListTest : ::testing::Test {
    db::Database db{QStringLiteral(":memory:")};
    void SetUp() override { school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("std"), QStringLiteral("0000")); }
    exchange::StagingResult stage(StudentList kind, const char *file)
    {
        return exchange::stageStudentList(db, kind, 2566, formats::readWorkbook(testsupport::fixture(QStringLiteral("exchange/lists/") + QLatin1String(file))));
    }
    QVariantList row(const QString &sql, const QVariantList &binds = {}) { return db.rows(sql, binds).value(0); }
    int count(const QString &table) { return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }
};

TEST_F(StudentListTest, RegisRowsAreStagedWithOnlyWhatTheListSupplies)
{
    const auto staged = stage(StudentList::Regis, "regis.xlsx");
    EXPECT_EQ(staged.rows, 6);
    EXPECT_EQ(staged.classCounts[exchange::listClasses().indexOf(QStringLiteral("ม.1"))], 4);
    EXPECT_EQ(staged.total(), 6);
    const QVariantList r = row(QStringLiteral("SELECT SCYEAR, ROOM01, SNAME, FNAME, LNAME, BDATE, BMONTH, BYEAR, NATION, MADD0, Start, "
                                              "PLLINK, Status FROM Y_2566_Regis WHERE LICENSE = '1001'"));
    const QStringList expected{"ม.1", "9", "ด.ช.", "สมชาย", "ใจดี", "5", "มกราคม", "2555", "ไทย", "99 หมู่ที่ 3 ถนนหนึ่ง ซอยสอง", "16 พฤษภาคม 2566"};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(r.value(i).toString(), expected[i]) << i;
    EXPECT_TRUE(r.value(11).isNull()); // no column default in a staged row
    EXPECT_EQ(r.value(12).toString(), QStringLiteral("ปกติ"));
    // A four-digit year is kept; a single word is the last name.
    EXPECT_EQ(row(QStringLiteral("SELECT BYEAR FROM Y_2566_Regis WHERE LICENSE = '1002'")).value(0).toString(), QStringLiteral("2555"));
    const QVariantList single = row(QStringLiteral("SELECT SNAME, FNAME, LNAME FROM Y_2566_Regis WHERE LICENSE = '1006'"));
    EXPECT_EQ(single.value(0).toString(), QString());
    EXPECT_EQ(single.value(2).toString(), QStringLiteral("เดี่ยว"));

    // Room counts by number: rooms 9 and 10 give 10.
    exchange::writeRoomCounts(db, QStringLiteral("Y_2566_Regis"));
    const QVariantList rooms = row(QStringLiteral("SELECT COUNTB1, COUNTC1, COUNTA6, COUNTA1 FROM Std_StRoom"));
    EXPECT_EQ(rooms.value(0).toInt(), 10);
    EXPECT_EQ(rooms.value(1).toInt(), 2);
    EXPECT_EQ(rooms.value(2).toInt(), 1);
    EXPECT_EQ(rooms.value(3).toInt(), 0);
}

TEST_F(StudentListTest, ThaiDigitNumbersFindTheStoredStudentAndLandInArabicDigits)
{
    // 03004 and 03005 are on record; the list writes "๐๓๐๐๔", "๓๐๐๕" (its zero lost) and a new
    // "๒๐๑๐๕", rooms in Thai digits.
    stage(StudentList::Regis, "regis-thai-number.xlsx");
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2568"));
    db.exec(QStringLiteral("INSERT INTO Y_2568_Std_2_Student (SCLINK, LICENSE, FNAME, IDCODE, MEMO) VALUES "
                           "('00001', '03004', 'เดิม', '1123400000016', 'บันทึกเดิม'), "
                           "('00002', '03005', 'เดิมสอง', '1123400000024', NULL)"));
    const auto dump = [&] {
        return db.rows(QStringLiteral("SELECT SCLINK, LICENSE, FNAME, LNAME, ROOM01, BDATE, BMONTH, BYEAR, IDCODE, MEMO "
                                      "FROM Y_2568_Std_2_Student ORDER BY STD_ID"));
    };
    const QList<QVariantList> before = dump();
    const exchange::MoveOutcome m =
        exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, true);
    EXPECT_EQ(m.summary(QStringLiteral("ม.1")),
              QStringLiteral("ชั้น ม.1: เพิ่ม 1 คน ปรับปรุง 2 คน ไม่เปลี่ยน 0 คน ไม่มีเลขประจำตัว 0 แถว"));
    const QList<QVariantList> after = dump();
    // What the summary says, row by row: two updated under their stored numbers, one added.
    ASSERT_EQ(before.size(), 2);
    ASSERT_EQ(after.size(), 3);
    const auto text = [](const QVariantList &r) {
        QStringList t;
        for (const QVariant &v : r)
            t << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        return t.join(u'|');
    };
    EXPECT_EQ(text(after[0]), QStringLiteral("00001|03004|เลข|ไทย|2|5|มกราคม|2555|1123400000016|บันทึกเดิม"));
    EXPECT_EQ(text(after[1]), QStringLiteral("00002|03005|ศูนย์|หาย|2|6|มกราคม|2555|1123400000024|NULL"));
    EXPECT_EQ(text(after[2]), QStringLiteral("00003|20105|คน|ใหม่|3|7|มกราคม|2555|1123400000032|NULL"));
}

TEST_F(StudentListTest, DataCenterSexDatesAndIfSetColumns)
{
    const auto staged = stage(StudentList::DataCenter, "datacenter.xlsx");
    EXPECT_EQ(staged.rows, 4);
    EXPECT_EQ(staged.total(), 3); // ม.7 is no class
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
    EXPECT_FALSE(exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.2"), 2566, false, true).found);

    const exchange::MoveOutcome m1 = exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, true);
    EXPECT_TRUE(m1.found);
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
    EXPECT_EQ(m4.updated, 1);
    EXPECT_EQ(m4.added, 0);
    EXPECT_EQ(count(QStringLiteral("Y_2568_Std_3_Student")), 1);
}

// A list moved again counts as updated only the students whose rows it changed: the summary's
// "ปรับปรุง" is what the cohort's table shows changed, the others are "ไม่เปลี่ยน".
TEST_F(StudentListTest, AMoveCountsAsUpdatedOnlyTheStudentsItChanged)
{
    stage(StudentList::Regis, "regis.xlsx");
    const QString staging = QStringLiteral("Y_2566_Regis");
    ASSERT_EQ(exchange::moveStagedClass(db, staging, QStringLiteral("ม.1"), 2566, false, true).added, 2);
    const auto dump = [&] { return db.rows(QStringLiteral("SELECT * FROM Y_2568_Std_2_Student ORDER BY STD_ID")); };
    struct Case {
        const char *edit; // what another hand changed since, if anything
        bool roomAndNumber;
        int updated, unchanged;
        int changedRows; // rows of the table the move changed
    };
    for (const Case &c : {Case{nullptr, true, 0, 2, 0}, Case{"FNAME = 'แก้แล้ว'", true, 1, 1, 1},
                          Case{"ROOM01 = '3'", false, 0, 2, 0}, Case{nullptr, true, 1, 1, 1}}) {
        if (c.edit)
            db.exec(
                QStringLiteral("UPDATE Y_2568_Std_2_Student SET %1 WHERE LICENSE = '1001'").arg(QLatin1String(c.edit)));
        const QList<QVariantList> before = dump();
        const exchange::MoveOutcome m =
            exchange::moveStagedClass(db, staging, QStringLiteral("ม.1"), 2566, false, c.roomAndNumber);
        const QList<QVariantList> after = dump();
        ASSERT_EQ(after.size(), before.size());
        int changed = 0;
        for (qsizetype i = 0; i < after.size(); ++i)
            changed += after[i] != before[i];
        const QString told = m.summary(QStringLiteral("ม.1"));
        EXPECT_EQ(changed, c.changedRows) << told.toStdString();
        EXPECT_EQ(told,
                  QStringLiteral("ชั้น ม.1: เพิ่ม 0 คน ปรับปรุง %1 คน ไม่เปลี่ยน %2 คน ไม่มีเลขประจำตัว 2 แถว")
                      .arg(c.updated)
                      .arg(c.unchanged));
        int updatedFates = 0;
        for (const exchange::RowFate &f : std::as_const(m.fates))
            updatedFates += f.kind == exchange::RowFate::Updated;
        EXPECT_EQ(updatedFates, c.updated);
    }
}

TEST_F(StudentListTest, CopyFromPreviousLevel)
{
    // ป.6 of 2565 (level A cohort 2565) into ม.1 of 2566 (level B cohort 2568).
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_1_"), QStringLiteral("2565"));
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2568"));
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_3_"), QStringLiteral("2568"));
    const auto p6 = [&](const char *sclink, const char *license, const char *status) {
        db.exec(QStringLiteral("INSERT INTO Y_2565_Std_1_Student (SCLINK, LICENSE, Status, FNAME, ROOM01, NO_01, YEAR04, LeTGP, STMEMO) "
                               "VALUES (?, ?, ?, 'ชื่อ', '3', 12, '2562', 3.5, 'บันทึก')"),
                {QLatin1String(sclink), QLatin1String(license), QString::fromUtf8(status)});
    };
    // Lower secondary takes the current students and those who finished ป.6 (how schools mark
    // ป.6 at the year's end), not those who moved or left.
    p6("00001", "123", "นักเรียน");
    p6("00002", "1234", "จบการศึกษา");
    p6("00003", "555", "ย้าย");
    p6("00004", "556", "นักเรียน");
    p6("00005", "557", "ออกกลางคัน");
    p6("00006", "558", "ย้าย");
    const QVariantMap defaults{{QStringLiteral("YEAR01"), QStringLiteral("2566")}, {QStringLiteral("FINISH"), QStringLiteral("จบ")}};
    EXPECT_FALSE(
        exchange::copyFromPreviousLevel(db, school::Level::B(), QStringLiteral("2568"), 2500, defaults).sourceFound);
    const exchange::CopyOutcome out =
        exchange::copyFromPreviousLevel(db, school::Level::B(), QStringLiteral("2568"), 2566, defaults);
    EXPECT_TRUE(out.sourceFound);
    EXPECT_EQ(out.added, 3);
    EXPECT_EQ(out.skipped, 3);
    // The summary says how many were left out and why.
    EXPECT_TRUE(out.summary().contains(QStringLiteral("ไม่นำเข้า 3 คน"))) << out.summary().toStdString();
    EXPECT_TRUE(out.summary().contains(QStringLiteral("ย้าย 2 คน, ออกกลางคัน 1 คน"))) << out.summary().toStdString();
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT SCLINK, LICENSE, Status, ROOM01, NO_01, YEAR04, YEAR01, FINISH, LeTGP, STMEMO "
                                                            "FROM Y_2568_Std_2_Student ORDER BY SCLINK"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[1].value(1).toString(), QStringLiteral("1234"));
    EXPECT_EQ(rows[1].value(2).toString(), QStringLiteral("นักเรียน"));
    EXPECT_EQ(rows[2].value(1).toString(), QStringLiteral("556"));
    EXPECT_EQ(rows[0].value(0).toString(), QStringLiteral("00001"));
    EXPECT_EQ(rows[0].value(2).toString(), QStringLiteral("นักเรียน"));
    // Not the ป.1 room and number, the ป.4 year nor the GPA of primary school.
    for (int i : {3, 5, 8})
        EXPECT_TRUE(rows[0].value(i).isNull()) << i;
    EXPECT_NE(rows[0].value(4).toInt(), 12);
    EXPECT_EQ(rows[0].value(6).toString(), QStringLiteral("2566"));
    EXPECT_EQ(rows[0].value(7).toString(), QStringLiteral("จบ"));
    EXPECT_EQ(rows[0].value(9).toString(), QStringLiteral("บันทึก"));
    // Twice: everybody found as the first copy left him, keys kept, nothing added.
    const exchange::CopyOutcome second =
        exchange::copyFromPreviousLevel(db, school::Level::B(), QStringLiteral("2568"), 2566, defaults);
    EXPECT_EQ(second.added, 0);
    EXPECT_EQ(second.updated, 0);
    EXPECT_EQ(second.unchanged, 3);
    EXPECT_EQ(count(QStringLiteral("Y_2568_Std_2_Student")), 3);
    // A number on record in Thai digits is the same number: found, not added a second time (his
    // number is written as the previous level gives it).
    db.exec(QStringLiteral("UPDATE Y_2568_Std_2_Student SET LICENSE = '๕๕๖' WHERE LICENSE = '556'"));
    const exchange::CopyOutcome third =
        exchange::copyFromPreviousLevel(db, school::Level::B(), QStringLiteral("2568"), 2566, defaults);
    EXPECT_EQ(third.summary(),
              QStringLiteral("นำเข้าข้อมูล 3 คน (เพิ่ม 0 คน ปรับปรุง 1 คน ไม่เปลี่ยน 2 คน)\n"
                             "ไม่นำเข้า 3 คน เพราะสถานะไม่ใช่ \"นักเรียน\" หรือ \"จบการศึกษา\" "
                             "(ออกหรือย้ายก่อนจบชั้น): ย้าย 2 คน, ออกกลางคัน 1 คน"));
    EXPECT_EQ(count(QStringLiteral("Y_2568_Std_2_Student")), 3);
}

// A whole level: the new students go in many a statement, numbered in the list's order; a
// number the list gives twice is one student with the later row's particulars. A student the
// database refuses late in the list leaves the level as it was, those of the statements before
// him and the particulars written over a known student included.
TEST_F(StudentListTest, CopyFromPreviousLevelWritesTheWholeLevelOrNothing)
{
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_1_"), QStringLiteral("2565"));
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2568"));
    const int students = 700;
    {
        db::Transaction tx(db);
        for (int s = 1; s <= students; ++s)
            db.exec(QStringLiteral("INSERT INTO Y_2565_Std_1_Student (SCLINK, LICENSE, Status, FNAME) VALUES (?, ?, 'นักเรียน', ?)"),
                    {QStringLiteral("%1").arg(s, 5, 10, QLatin1Char('0')), QString::number(1000 + s), QStringLiteral("ชื่อ%1").arg(s)});
        db.exec(QStringLiteral("INSERT INTO Y_2565_Std_1_Student (SCLINK, LICENSE, Status, FNAME) VALUES ('00999', '1002', 'นักเรียน', 'ซ้ำ')"));
        db.exec(QStringLiteral("INSERT INTO Y_2568_Std_2_Student (SCLINK, LICENSE, FNAME) VALUES ('00001', '1001', 'เดิม')"));
        tx.commit();
    }
    const auto dump = [&] {
        QString out;
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT * FROM Y_2568_Std_2_Student ORDER BY STD_ID")))
            for (const QVariant &v : r)
                out += (v.isNull() ? QStringLiteral("<null>") : v.toString()) + QLatin1Char('|');
        return out;
    };
    const QString before = dump();
    db.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Y_2568_Std_2_Student WHEN NEW.LICENSE = '1690' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(exchange::copyFromPreviousLevel(db, school::Level::B(), QStringLiteral("2568"), 2566, {}), db::Error);
    EXPECT_EQ(dump(), before);
    EXPECT_FALSE(db.inTransaction());

    db.execScript(QStringLiteral("DROP TRIGGER refuse"));
    const exchange::CopyOutcome out =
        exchange::copyFromPreviousLevel(db, school::Level::B(), QStringLiteral("2568"), 2566, {});
    EXPECT_EQ(out.added, students - 1);
    EXPECT_EQ(out.updated, 1); // 1001; 1002's second row is told, not counted again
    EXPECT_EQ(out.repeated, QStringList{QStringLiteral("1002")});
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT SCLINK, LICENSE, FNAME, Status FROM Y_2568_Std_2_Student ORDER BY STD_ID"));
    ASSERT_EQ(rows.size(), students);
    EXPECT_EQ(rows[0].value(2).toString(), QStringLiteral("ชื่อ1"));
    EXPECT_EQ(rows[1].value(0).toString(), QStringLiteral("00002"));
    EXPECT_EQ(rows[1].value(1).toString(), QStringLiteral("1002"));
    EXPECT_EQ(rows[1].value(2).toString(), QStringLiteral("ซ้ำ"));
    EXPECT_EQ(rows.last().value(0).toString(), QStringLiteral("00700"));
    EXPECT_EQ(rows.last().value(1).toString(), QStringLiteral("1700"));
    for (const QVariantList &r : rows)
        EXPECT_EQ(r.value(3).toString(), QStringLiteral("นักเรียน"));
}

TEST_F(StudentListTest, CopyFromPreviousLevelIntoUpperSecondaryTakesGraduatesNotThoseWhoLeft)
{
    // ม.3 of 2565 (the level-B table of 2565) into ม.4 of 2566 (level C cohort 2568).
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2565"));
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_3_"), QStringLiteral("2568"));
    for (const auto &[license, status] : {std::pair{"201", "จบการศึกษา"}, std::pair{"202", "ออกก่อน"}, std::pair{"203", "นักเรียน"}})
        db.exec(QStringLiteral("INSERT INTO Y_2565_Std_2_Student (SCLINK, LICENSE, Status, FNAME, LETGP) VALUES (?, ?, ?, 'ชื่อ', 3.2)"),
                {QString::fromLatin1(license), QString::fromLatin1(license), QString::fromUtf8(status)});
    const exchange::CopyOutcome out =
        exchange::copyFromPreviousLevel(db, school::Level::C(), QStringLiteral("2568"), 2566, {});
    EXPECT_EQ(out.added, 2);
    EXPECT_EQ(out.skipped, 1);
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT LICENSE, Status, LETGP FROM Y_2568_Std_3_Student ORDER BY LICENSE"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(0).toString(), QStringLiteral("201"));
    EXPECT_EQ(rows[1].value(0).toString(), QStringLiteral("203"));
    for (const QVariantList &r : rows) {
        EXPECT_EQ(r.value(1).toString(), QStringLiteral("นักเรียน"));
        EXPECT_TRUE(r.value(2).isNull()); // the lower-secondary average stays behind
    }
}

// A status typed with blanks around it is the status it names: "นักเรียน " and " จบการศึกษา"
// come on, "ย้าย " is counted with "ย้าย" under one heading; the summary's figures are the rows
// written.
TEST_F(StudentListTest, CopyFromPreviousLevelReadsAStatusWithoutItsBlanks)
{
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_1_"), QStringLiteral("2565"));
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2568"));
    const struct {
        const char *license, *status;
        bool copied;
    } cases[] = {{"301", "นักเรียน ", true}, {"302", " จบการศึกษา", true}, {"303", "ย้าย ", false},
                 {"304", "ย้าย", false},    {"305", "นักเรียน\t", true},   {"306", "ออกกลางคัน  ", false}};
    QStringList expected;
    for (const auto &c : cases) {
        db.exec(
            QStringLiteral("INSERT INTO Y_2565_Std_1_Student (SCLINK, LICENSE, Status, FNAME) VALUES (?, ?, ?, 'ชื่อ')"),
            {QString::fromLatin1(c.license), QString::fromLatin1(c.license), QString::fromUtf8(c.status)});
        if (c.copied)
            expected << QString::fromLatin1(c.license);
    }
    const exchange::CopyOutcome out =
        exchange::copyFromPreviousLevel(db, school::Level::B(), QStringLiteral("2568"), 2566, {});
    QStringList written;
    for (const QVariantList &r :
         db.rows(QStringLiteral("SELECT LICENSE, Status FROM Y_2568_Std_2_Student ORDER BY LICENSE"))) {
        written << r.value(0).toString();
        EXPECT_EQ(r.value(1).toString(), QStringLiteral("นักเรียน"));
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(out.added, int(expected.size()));
    EXPECT_EQ(out.summary(),
              QStringLiteral("นำเข้าข้อมูล 3 คน (เพิ่ม 3 คน ปรับปรุง 0 คน)\n"
                             "ไม่นำเข้า 3 คน เพราะสถานะไม่ใช่ \"นักเรียน\" หรือ \"จบการศึกษา\" (ออกหรือย้ายก่อนจบชั้น): "
                             "ย้าย 2 คน, ออกกลางคัน 1 คน"));
}

// The summary of the copy says what the entry class's table shows: the students on record it
// changed as updated, those it found as they were as unchanged, and a number the previous level
// lists twice as one student, its later row told.
TEST_F(StudentListTest, CopyFromPreviousLevelCountsTheStudentsItChanged)
{
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_1_"), QStringLiteral("2565"));
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2568"));
    int sclink = 0;
    for (const auto &[license, status, name] :
         {std::tuple{"701", "นักเรียน", "หนึ่ง"}, std::tuple{"702", "จบการศึกษา", "สอง"}, std::tuple{"703", "นักเรียน", "สาม"},
          std::tuple{"703", "นักเรียน", "สามซ้ำ"}})
        db.exec(QStringLiteral("INSERT INTO Y_2565_Std_1_Student (SCLINK, LICENSE, Status, FNAME) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("%1").arg(++sclink, 5, 10, QLatin1Char('0')), QString::fromLatin1(license),
                 QString::fromUtf8(status), QString::fromUtf8(name)});
    const QVariantMap defaults{{QStringLiteral("YEAR01"), QStringLiteral("2566")}};
    const auto dump = [&] { return db.rows(QStringLiteral("SELECT * FROM Y_2568_Std_2_Student ORDER BY STD_ID")); };
    const QString twice = QStringLiteral("\nเลขประจำตัวซ้ำกันในชั้นเดิม 1 แถว (ใช้ข้อมูลของแถวหลัง): 703");
    struct Case {
        const char *edit; // what another hand changed in the entry class since, if anything
        const char *counts;
        int changedRows;
    };
    for (const Case &c :
         {Case{nullptr, "เพิ่ม 3 คน ปรับปรุง 0 คน", 3}, Case{nullptr, "เพิ่ม 0 คน ปรับปรุง 0 คน ไม่เปลี่ยน 3 คน", 0},
          Case{"FNAME = 'แก้' WHERE LICENSE = '701'", "เพิ่ม 0 คน ปรับปรุง 1 คน ไม่เปลี่ยน 2 คน", 1},
          Case{"FNAME = 'แก้' WHERE LICENSE = '703'", "เพิ่ม 0 คน ปรับปรุง 1 คน ไม่เปลี่ยน 2 คน", 1}}) {
        if (c.edit)
            db.exec(QStringLiteral("UPDATE Y_2568_Std_2_Student SET ") + QString::fromUtf8(c.edit));
        const QList<QVariantList> before = dump();
        const exchange::CopyOutcome out =
            exchange::copyFromPreviousLevel(db, school::Level::B(), QStringLiteral("2568"), 2566, defaults);
        const QList<QVariantList> after = dump();
        ASSERT_EQ(after.size(), 3);
        int changed = int(after.size() - before.size());
        for (qsizetype i = 0; i < before.size(); ++i)
            changed += after[i] != before[i];
        EXPECT_EQ(changed, c.changedRows) << out.summary().toStdString();
        EXPECT_EQ(out.summary(), QStringLiteral("นำเข้าข้อมูล 3 คน (%1)").arg(QString::fromUtf8(c.counts)) + twice);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT FNAME FROM Y_2568_Std_2_Student WHERE LICENSE = '703'")).toString(),
                  QStringLiteral("สามซ้ำ"));
    }
}

// A file of another layout is refused by the staging itself, before the staging table is
// touched, with a message naming the layout expected.
// The layout is told by the headings of the columns the import reads, not by their number: a
// sheet with the headings in another order is refused before anything is staged, a column of the
// school's own after the last one does no harm.
TEST_F(StudentListTest, ListsOfAnotherLayoutAreRefusedBeforeAnythingIsStaged)
{
    stage(StudentList::Regis, "regis.xlsx");
    const auto staged = [&] { return count(QStringLiteral("Y_2566_Regis")); };
    ASSERT_EQ(staged(), 6);
    struct Case {
        StudentList kind;
        const char *file, *names, *wrong;
    };
    for (const Case &c :
         {Case{StudentList::Regis, "five-columns.xlsx", "Regis", "คอลัมน์ B ต้องเป็น \"IDCODE\" แต่พบ \"ง\""},
          Case{StudentList::Regis, "datacenter.xlsx", "Regis", "คอลัมน์ B ต้องเป็น \"IDCODE\" แต่พบ \"โรงเรียน\""},
          Case{StudentList::Regis, "regis-reordered.xlsx", "Regis", "คอลัมน์ F ต้องเป็น \"BirthDAY\" แต่พบ \"Sex\""},
          Case{StudentList::DataCenter, "regis.xlsx", "Data Center", "คอลัมน์ C ต้องเป็น \"IDCODE\" แต่พบ \"\""},
          Case{StudentList::DataCenter, "five-columns.xlsx", "Data Center", "คอลัมน์ C ต้องเป็น \"IDCODE\" แต่พบ \"ชื่อ\""},
          Case{StudentList::DataCenter, "datacenter-reordered.xlsx", "Data Center",
               "คอลัมน์ H ต้องเป็น \"SNAME\" แต่พบ \"FNAME\"\nคอลัมน์ I ต้องเป็น \"FNAME\" แต่พบ \"SNAME\""}}) {
        try {
            stage(c.kind, c.file);
            ADD_FAILURE() << c.file << " was staged";
        } catch (const formats::ReadError &e) {
            const QString m = e.message();
            EXPECT_TRUE(m.contains(QLatin1String(c.names))) << m.toStdString();
            EXPECT_TRUE(m.contains(c.kind == StudentList::Regis ? QStringLiteral("แถวที่ 2 ต้องเป็นหัวคอลัมน์ 46 คอลัมน์")
                                                                : QStringLiteral("แถวที่ 1 ต้องเป็นหัวคอลัมน์ 83 คอลัมน์")))
                << m.toStdString();
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.wrong))) << c.file << ": " << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral("โปรแกรมอ่านเฉพาะแผ่นงาน (sheet) แรกของแฟ้ม"))) << m.toStdString();
        }
        EXPECT_EQ(staged(), 6) << c.file;
    }
    EXPECT_FALSE(school::hasTable(db, QStringLiteral("Y_2566_DMC")));

    const auto extra = stage(StudentList::Regis, "regis-extra-column.xlsx");
    EXPECT_EQ(extra.rows, 1);
    EXPECT_EQ(row(QStringLiteral("SELECT FNAME, BMONTH, Sex FROM Y_2566_Regis")),
              (QVariantList{QStringLiteral("สมชาย"), QStringLiteral("มกราคม"), QStringLiteral("ชาย")}));
}

// Address and date of entry left empty by the list: a re-import leaves every stored value.
TEST_F(StudentListTest, EmptyComposedParticularsNeverClearStoredValues)
{
    stage(StudentList::Regis, "regis-blanks.xlsx");
    const QVariantList staged = row(QStringLiteral("SELECT MADD0, Start FROM Y_2566_Regis WHERE LICENSE = '1001'"));
    EXPECT_TRUE(staged.value(0).toString().isEmpty());
    EXPECT_TRUE(staged.value(1).toString().isEmpty());
    exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, true);
    // What the school typed in after the first import.
    db.exec(QStringLiteral("UPDATE Y_2568_Std_2_Student SET MADD0 = '7 หมู่ที่ 2 ถนนสาม', Start = '16 พฤษภาคม 2566'"));
    const auto dump = [&] { return db.rows(QStringLiteral("SELECT * FROM Y_2568_Std_2_Student ORDER BY STD_ID")); };
    const auto before = dump();
    stage(StudentList::Regis, "regis-blanks.xlsx");
    const exchange::MoveOutcome again = exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, true);
    EXPECT_EQ(again.updated, 0); // found, and left as they were
    EXPECT_EQ(again.kept, 2);
    EXPECT_EQ(dump(), before);
}

// A number of zeros only, in any digits, or none names nobody; any other digit or letter names
// someone.
// A class cell as a school's copy of the list may hold it: Thai digits, a blank after the dot,
// blanks pasted around it (a no-break or zero-width space) name the class all the same; its
// students are counted under it and moved into it. A line whose cell names no class is told.
TEST_F(StudentListTest, ClassCellsWithThaiDigitsAndPastedBlanksNameTheirClass)
{
    const QString zw = QStringLiteral("\u200B"), nb = QStringLiteral("\u00A0");
    struct Line {
        QString number, classCell, room; // the Data Center's room in a column of its own
    };
    const QList<Line> lines{{QStringLiteral("4001"), QStringLiteral("ม.๑/๒"), QStringLiteral("๒")},
                            {QStringLiteral("4002"), zw + QStringLiteral("ม.1/3") + zw, QStringLiteral("3") + zw},
                            {QStringLiteral("4003"), nb + QStringLiteral("ม. 1 / 4"), nb + QStringLiteral("4")},
                            {QStringLiteral("4004"), QStringLiteral("ม.7/1"), QStringLiteral("1")},
                            {QStringLiteral("4005"), QString(), QString()},
                            {QString(), QString(), QString()}};
    for (const StudentList kind : {StudentList::Regis, StudentList::DataCenter}) {
        const bool regis = kind == StudentList::Regis;
        SCOPED_TRACE(regis ? "Regis" : "Data Center");
        db.exec(QStringLiteral("DROP TABLE IF EXISTS Y_2568_Std_2_Student"));
        formats::SheetCells sheet;
        const QStringList captions = exchange::stagingCaptions(kind);
        if (regis)
            sheet.cells << QStringList{QStringLiteral("รายชื่อนักเรียน")};
        sheet.cells << captions;
        for (const Line &l : lines) {
            QStringList row(captions.size());
            row[regis ? 2 : 5] = l.number;
            row[3] = regis ? l.classCell : l.classCell.section(u'/', 0, 0);
            if (!regis)
                row[4] = l.room;
            row[regis ? 4 : 8] = QStringLiteral("ชื่อ") + l.number;
            sheet.cells << row;
        }
        sheet.rows = int(sheet.cells.size());
        sheet.cols = int(captions.size());
        const exchange::StagingResult staged = exchange::stageStudentList(db, kind, 2566, sheet);
        EXPECT_EQ(staged.classCounts[exchange::listClasses().indexOf(QStringLiteral("ม.1"))], 3);
        EXPECT_EQ(staged.total(), 3);
        const int first = regis ? 3 : 2; // the sheet row of the first line
        const QString seven = regis ? QStringLiteral("ม.7/1") : QStringLiteral("ม.7");
        EXPECT_EQ(staged.notes(),
                  QStringList{QStringLiteral("ชั้นเรียนที่ไม่รู้จัก 2 แถว ไม่ได้นำเข้า (ชั้นต้องเป็น อ.1-อ.3, "
                                             "ป.1-ป.6 หรือ ม.1-ม.6):\nแถว %1 (4004): \"%2\"\nแถว %3 (4005): \"\"")
                                  .arg(QString::number(first + 3), seven, QString::number(first + 4))});
        const exchange::MoveOutcome m = exchange::moveStagedClass(db, exchange::stagingTableName(kind, 2566),
                                                                  QStringLiteral("ม.1"), 2566, false, true);
        EXPECT_EQ(m.added, 3);
        QStringList moved;
        for (const QVariantList &r :
             db.rows(QStringLiteral("SELECT LICENSE, ROOM01 FROM Y_2568_Std_2_Student ORDER BY STD_ID")))
            moved << r.value(0).toString() + u'/' + r.value(1).toString();
        EXPECT_EQ(moved, (QStringList{QStringLiteral("4001/2"), QStringLiteral("4002/3"), QStringLiteral("4003/4")}));
    }
}

TEST(StudentListNumbers, ZerosOnlyNameNobody)
{
    for (const char *nobody : {"", " ", "0", "00000", " 000 ", "๐๐๐", "０"})
        EXPECT_TRUE(exchange::isNoStudentNumber(QString::fromUtf8(nobody))) << nobody;
    for (const char *somebody : {"01", "10", "๐๑", "0a", "O", "0 0", "\u200B"})
        EXPECT_FALSE(exchange::isNoStudentNumber(QString::fromUtf8(somebody))) << somebody;
}

// Numbers a spreadsheet changed: "0" names nobody; "1234" finds "01234" and leaves its number.
// A number given twice is listed, not counted as an update.
TEST_F(StudentListTest, ChangedAndRepeatedNumbers)
{
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2568"));
    db.exec(QStringLiteral("INSERT INTO Y_2568_Std_2_Student (SCLINK, LICENSE, FNAME) VALUES ('00001', '01234', 'เดิม')"));
    const auto staged = stage(StudentList::Regis, "regis-edges.xlsx");
    ASSERT_EQ(staged.duplicates.size(), 1);
    EXPECT_EQ(staged.duplicates[0].first, QStringLiteral("1001"));
    EXPECT_EQ(staged.duplicates[0].second, (QList<int>{6, 7}));
    const QString notes = staged.notes().join(u'\n');
    EXPECT_TRUE(notes.contains(QStringLiteral("แถว 7 (1001) วันเกิด: 31 xx 55"))) << notes.toStdString();

    const exchange::MoveOutcome m = exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, true);
    EXPECT_EQ(m.skipped, 2);   // "0" and "000"
    EXPECT_EQ(m.added, 1);     // 1001 once
    EXPECT_EQ(m.updated, 1);   // 01234
    EXPECT_EQ(m.repeated, QStringList{QStringLiteral("1001")});
    EXPECT_TRUE(m.summary(QStringLiteral("ม.1")).contains(QStringLiteral("เลขประจำตัวซ้ำ 1 แถว (1001)")));
    EXPECT_EQ(count(QStringLiteral("Y_2568_Std_2_Student")), 2);
    EXPECT_EQ(row(QStringLiteral("SELECT LICENSE, FNAME FROM Y_2568_Std_2_Student WHERE SCLINK = '00001'")),
              (QVariantList{QStringLiteral("01234"), QStringLiteral("เลข")}));
}

TEST_F(StudentListTest, DataCenterIsoAndUnreadableDates)
{
    const auto staged = stage(StudentList::DataCenter, "datacenter-edges.xlsx");
    for (const char *license : {"3001", "3002"}) {
        const QVariantList r = row(QStringLiteral("SELECT BDATE, BMONTH, BYEAR FROM Y_2566_DMC WHERE LICENSE = ? ORDER BY STD_ID"), {QLatin1String(license)});
        EXPECT_EQ(r, (QVariantList{QStringLiteral("5"), QStringLiteral("มกราคม"), QStringLiteral("2555")})) << license;
    }
    EXPECT_EQ(staged.unreadableDates, QStringList{QStringLiteral("แถว 4 (3003) วันเกิด: 5 มกรา")});
    ASSERT_EQ(staged.duplicates.size(), 1);
    EXPECT_EQ(staged.duplicates[0].second, (QList<int>{2, 5}));
}

// New students of a list start with the cohort's defaults as one added in the class window
// does; what the list supplies wins.
TEST_F(StudentListTest, NewStudentsOfAListGetTheCohortDefaults)
{
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2568"));
    db.exec(QStringLiteral(
        "INSERT INTO Y_2568_Std_2_Student_Default (YEAR01, YEAR02, YEAR03, Start, Nation, FINISH, Religion) "
        "VALUES ('2566', '2567', '2568', '15 พฤษภาคม 2566', 'ลาว', 'จบ', 'คริสต์')"));
    stage(StudentList::Regis, "regis-blanks.xlsx");
    // Cells left empty are staged as empty texts (the house address here; the religion as an
    // empty cell stages it): a new student takes the cohort's default, or none, in their place.
    db.exec(QStringLiteral("UPDATE Y_2566_Regis SET RELIGION = ''"));
    ASSERT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Y_2566_Regis WHERE MADD0 = ''")).toInt(), 2);
    exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, true);
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT YEAR01, YEAR02, YEAR03, Start, Nation, FINISH, Status, PLLINK, "
                               "Religion, MADD0, MADD1 FROM Y_2568_Std_2_Student ORDER BY SCLINK"));
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantList &r : rows) {
        QStringList texts;
        for (const QVariant &v : r)
            texts << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        EXPECT_EQ(texts.join(u'|'), QStringLiteral("2566|2567|2568|15 พฤษภาคม 2566|ไทย|จบ|นักเรียน|0001|คริสต์|NULL|ตำบล"));
    }
}

// The please-wait window shows the work from the start of reading: a busy bar while the file is
// opened and unpacked, then the sheet's rows, then the staging's lines.
TEST_F(StudentListTest, ReadingAndStagingReportProgressFromTheStart)
{
    struct Recorder : core::Progress {
        QStringList events;
        void begin(const QString &caption, int maximum) override { events << QStringLiteral("begin %1 %2").arg(caption).arg(maximum); }
        void setValue(int value) override
        {
            if (events.isEmpty() || events.last() != QStringLiteral("value %1").arg(value))
                events << QStringLiteral("value %1").arg(value);
        }
        void end() override { events << QStringLiteral("end"); }
    };
    Recorder reading;
    const formats::SheetCells sheet = formats::readWorkbook(testsupport::fixture(QStringLiteral("exchange/lists/regis.xlsx")), &reading);
    ASSERT_GE(reading.events.size(), 4);
    EXPECT_EQ(reading.events.first(), QStringLiteral("begin กำลังอ่านแฟ้ม regis.xlsx 0"));
    EXPECT_TRUE(reading.events.contains(QStringLiteral("begin กำลังอ่านแฟ้ม 8"))) << reading.events.join(u'|').toStdString();
    EXPECT_EQ(reading.events.mid(reading.events.size() - 2), (QStringList{QStringLiteral("value 8"), QStringLiteral("end")}));
    Recorder staging;
    exchange::stageStudentList(db, StudentList::Regis, 2566, sheet, &staging);
    EXPECT_EQ(staging.events.first(), QStringLiteral("begin กำลังจัดเตรียมข้อมูล 6"));
    EXPECT_EQ(staging.events.mid(staging.events.size() - 2), (QStringList{QStringLiteral("value 6"), QStringLiteral("end")}));
    // A workbook of the older format is read by a helper process: the bar is busy meanwhile.
    Recorder xls;
    formats::readWorkbook(testsupport::fixture(QStringLiteral("exchange/sheet.xls")), &xls);
    EXPECT_EQ(xls.events.first(), QStringLiteral("begin กำลังอ่านแฟ้ม sheet.xls 0"));
    EXPECT_EQ(xls.events.last(), QStringLiteral("end"));
}

// Every column of a table, row by row, by column name.
QList<QVariantMap> tableRows(db::Database &db, const QString &table)
{
    QStringList names;
    for (const QVariantList &c : db.rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        names << c.value(0).toString();
    QList<QVariantMap> out;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY STD_ID").arg(table))) {
        QVariantMap m;
        for (int i = 0; i < names.size(); ++i)
            m.insert(names[i], r.value(i));
        out << m;
    }
    return out;
}

// Dates as schools write them, in the workbook as made and as LibreOffice saves it (.xlsx and
// .xls): month names without dots, Thai digits and date cells are read as the dates they are; a
// date that cannot be read writes none of its parts, and the summary lists exactly those cells.
TEST_F(StudentListTest, RegisDatesAreReadWholeOrNotAtAll)
{
    const QString table = QStringLiteral("Y_2568_Std_2_Student");
    for (const char *file : {"regis-dates.xlsx", "regis-dates-lo.xlsx", "regis-dates-lo.xls"}) {
        SCOPED_TRACE(file);
        db.exec(QStringLiteral("DROP TABLE IF EXISTS ") + table);
        stage(StudentList::Regis, file);
        exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, true);
        // The dates the school had before this list.
        db.exec(
            QStringLiteral("UPDATE %1 SET BDate = '16', BMONTH = 'พฤษภาคม', BYEAR = '2556', Start = '1 มิถุนายน 2565'")
                .arg(table));
        QList<QVariantMap> expected = tableRows(db, table);
        ASSERT_EQ(expected.size(), 5);

        const exchange::StagingResult staged = stage(StudentList::Regis, file);
        const exchange::MoveOutcome m =
            exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, true);
        EXPECT_EQ(m.updated, 4);
        EXPECT_EQ(m.kept, 1); // 1005, whose dates cannot be read, is left as it was
        const QStringList starts{QStringLiteral("16 พฤษภาคม 2566"), QStringLiteral("16 พฤษภาคม 2566"),
                                 QStringLiteral("16 พฤษภาคม 2566"), QStringLiteral("16 พฤษภาคม 66")};
        for (int i = 0; i < 4; ++i) { // 1001 … 1004; 1005 keeps every date it had
            expected[i][QStringLiteral("BDate")] = QStringLiteral("7");
            expected[i][QStringLiteral("BMONTH")] = QStringLiteral("มีนาคม");
            expected[i][QStringLiteral("BYEAR")] = QStringLiteral("2555");
            expected[i][QStringLiteral("Start")] = starts[i];
        }
        EXPECT_EQ(tableRows(db, table), expected);
        EXPECT_EQ(staged.notes(),
                  QStringList{QStringLiteral("วันที่ที่อ่านไม่ได้ 2 ช่อง ไม่ได้นำเข้า (วันที่เดิมในเครื่องคงไว้):\n"
                                             "แถว 7 (1005) วันเกิด: 31 ก.พ. 55\n"
                                             "แถว 7 (1005) วันที่เข้าเรียน: 16 xx 2566")});
    }
}

// A one-student re-import recounts the rooms of every class from the file (the largest room of
// each class, in Arabic or Thai digits; 0 for a class not in the file), and the summary says
// which counts changed. Its other paragraphs each stand under their own heading.
TEST_F(StudentListTest, RoomCountsThatChangeAreInTheSummary)
{
    core::FixedPrompter prompter;
    exchange::ui::StudentListRun run;
    QString file = QStringLiteral("regis.xlsx");
    run.chooseFile = [&] { return testsupport::fixture(QStringLiteral("exchange/lists/") + file); };
    run.showChooser = [](exchange::ui::StudentListDialog &) { return true; };
    const auto counts = [&] {
        return row(
            QStringLiteral("SELECT COUNT01, COUNT02, COUNT03, COUNTA1, COUNTA2, COUNTA3, COUNTA4, COUNTA5, COUNTA6, "
                           "COUNTB1, COUNTB2, COUNTB3, COUNTC1, COUNTC2, COUNTC3 FROM Std_StRoom"));
    };
    const auto withCounts = [](const QList<int> &changed) {
        QVariantList v;
        for (int n : changed)
            v << n;
        return v;
    };
    exchange::ui::importStudentList(db, StudentList::Regis, 2566, prompter, nullptr, run);
    EXPECT_EQ(counts(), withCounts({0, 0, 0, 0, 0, 0, 0, 0, 1, 10, 0, 0, 2, 0, 0}));
    ASSERT_EQ(prompter.told.size(), 1);
    EXPECT_TRUE(prompter.told[0].contains(
        QStringLiteral("\n\nจำนวนห้องเรียนที่เปลี่ยน (นับจากห้องสูงสุดของแต่ละชั้นในแฟ้ม ชั้นที่ไม่มีในแฟ้มเป็น 0): "
                       "ป.6 จาก 0 เป็น 1 ห้อง, ม.1 จาก 0 เป็น 10 ห้อง, ม.4 จาก 0 เป็น 2 ห้อง")))
        << prompter.told[0].toStdString();

    file = QStringLiteral("regis-one.xlsx");
    exchange::ui::importStudentList(db, StudentList::Regis, 2566, prompter, nullptr, run);
    EXPECT_EQ(counts(), withCounts({0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0}));
    ASSERT_EQ(prompter.told.size(), 2);
    EXPECT_EQ(prompter.told[1],
              QStringLiteral("ชั้น ม.1: เพิ่ม 0 คน ปรับปรุง 0 คน ไม่เปลี่ยน 1 คน ไม่มีเลขประจำตัว 0 แถว\n\n"
                             "จำนวนห้องเรียนที่เปลี่ยน (นับจากห้องสูงสุดของแต่ละชั้นในแฟ้ม ชั้นที่ไม่มีในแฟ้มเป็น 0): "
                             "ป.6 จาก 1 เป็น 0 ห้อง, ม.1 จาก 10 เป็น 9 ห้อง, ม.4 จาก 2 เป็น 0 ห้อง"));

    // Rooms written in Thai digits count as their values: ม.1/๑๒ gives 12 rooms.
    file = QStringLiteral("regis-dates.xlsx");
    exchange::ui::importStudentList(db, StudentList::Regis, 2566, prompter, nullptr, run);
    EXPECT_EQ(counts(), withCounts({0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0}));
    ASSERT_EQ(prompter.told.size(), 3);
    EXPECT_TRUE(prompter.told[2].contains(QStringLiteral("ม.1 จาก 9 เป็น 12 ห้อง"))) << prompter.told[2].toStdString();
}

// One number on lines of two classes goes to two cohorts, and both students are added; on two
// lines of one class the later line writes over the earlier one. The summary says, under a
// heading of its own, what was done with each of those lines.
TEST_F(StudentListTest, NumbersGivenTwiceAreToldLineByLine)
{
    core::FixedPrompter prompter;
    exchange::ui::StudentListRun run;
    run.chooseFile = [] { return testsupport::fixture(QStringLiteral("exchange/lists/regis-two-cohorts.xlsx")); };
    run.showChooser = [](exchange::ui::StudentListDialog &d) {
        d.classBoxes()[int(exchange::listClasses().indexOf(QStringLiteral("ป.6")))]->setChecked(false);
        return true;
    };
    exchange::ui::importStudentList(db, StudentList::Regis, 2566, prompter, nullptr, run);
    const auto students = [&](const char *table) {
        QStringList out;
        for (const QVariantList &r :
             db.rows(QStringLiteral("SELECT LICENSE, FNAME, ROOM01 FROM %1 ORDER BY STD_ID").arg(QLatin1String(table))))
            out << r.value(0).toString() + u' ' + r.value(1).toString() + u' ' + r.value(2).toString();
        return out;
    };
    EXPECT_EQ(students("Y_2568_Std_2_Student"),
              (QStringList{QStringLiteral("5001 ต้น 1"), QStringLiteral("5002 คนหลัง 2")}));
    EXPECT_EQ(students("Y_2568_Std_3_Student"), QStringList{QStringLiteral("5001 ปลาย 1")});
    EXPECT_FALSE(school::hasTable(db, QStringLiteral("Y_2566_Std_1_Student"))); // ป.6 was not moved
    ASSERT_EQ(prompter.told.size(), 1);
    EXPECT_EQ(prompter.told[0].section(QStringLiteral("\n\n"), 2),
              QStringLiteral("เลขประจำตัวซ้ำกันในแฟ้ม 2 เลข สิ่งที่ทำกับแต่ละแถว:\n"
                             "  เลข 5001 แถว 3 (ม.1/1): เพิ่มเป็นนักเรียนใหม่\n"
                             "  เลข 5001 แถว 5 (ม.4/1): เพิ่มเป็นนักเรียนใหม่\n"
                             "  เลข 5001 แถว 7 (ป.6/1): ไม่ได้นำเข้า (ไม่ได้เลือกชั้น ป.6)\n"
                             "  เลข 5002 แถว 4 (ม.1/1): เพิ่มเป็นนักเรียนใหม่\n"
                             "  เลข 5002 แถว 6 (ม.1/2): เขียนทับข้อมูลที่แถว 4 เขียนไว้ (นักเรียนคนเดียวกัน)"))
        << prompter.told[0].toStdString();
    EXPECT_TRUE(
        prompter.told[0].startsWith(QStringLiteral("ชั้น ม.1: เพิ่ม 2 คน ปรับปรุง 0 คน ไม่เปลี่ยน 0 คน ไม่มีเลขประจำตัว 0 แถว "
                                                   "เลขประจำตัวซ้ำ 1 แถว (5002)\nชั้น ม.4: เพิ่ม 1 คน")))
        << prompter.told[0].toStdString();
}

TEST_F(StudentListTest, ChooserCountsTicksAndMovesTheTickedClasses)
{
    core::FixedPrompter prompter;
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
        // The chooser shows the loaded sheet itself: row 0 the captions, column 0 the row numbers.
        EXPECT_EQ(d.cellText(5, 3), QStringLiteral("ด.ช. สมชาย ใจดี"));
        EXPECT_EQ(d.cellText(0, 3), QStringLiteral("3"));
        const QByteArray out = qgetenv("ZORV_SCREENSHOTS");
        if (!out.isEmpty()) {
            d.show();
            d.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/student-list-chooser.png"));
        }
        return true;
    };
    exchange::ui::importStudentList(db, StudentList::Regis, 2566, prompter, nullptr, run);
    EXPECT_EQ(count(QStringLiteral("Y_2568_Std_2_Student")), 2);
    EXPECT_EQ(count(QStringLiteral("Y_2568_Std_3_Student")), 1);
    EXPECT_FALSE(school::hasTable(db, QStringLiteral("Y_2566_Std_1_Student")) && count(QStringLiteral("Y_2566_Std_1_Student")) > 0);
    ASSERT_EQ(prompter.told.size(), 1);
    EXPECT_TRUE(prompter.told[0].contains(QStringLiteral("ชั้น ม.1: เพิ่ม 2 คน")));

    // Cancel leaves the room counts and cohorts as they were.
    db.exec(QStringLiteral("UPDATE Std_StRoom SET COUNTB1 = 77"));
    run.showChooser = [](exchange::ui::StudentListDialog &) { return false; };
    exchange::ui::importStudentList(db, StudentList::Regis, 2566, prompter, nullptr, run);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT COUNTB1 FROM Std_StRoom")).toInt(), 77);
}

} // namespace

// Numbers as pasted text and spreadsheets write them, in lists saved by LibreOffice: each finds
// the student on record under its one key and never makes a second one; a number two stored
// students share, or one its reader refuses, writes nothing.
TEST_F(StudentListTest, PastedAndSpreadsheetNumbersFindTheStudentOnRecord)
{
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2568"));
    db.exec(
        QStringLiteral("INSERT INTO Y_2568_Std_2_Student (SCLINK, LICENSE, FNAME) VALUES ('00001', '5002', 'ห้าสอง'), "
                       "('00002', '05003', 'ห้าสาม'), ('00003', '3009', 'สามเก้า'), ('00004', '7001', 'คนแรก'), "
                       "('00005', '07001', 'คนที่สอง')"));
    const auto dump = [&] {
        QStringList out;
        for (const QVariantList &r :
             db.rows(QStringLiteral("SELECT SCLINK, LICENSE, FNAME, LNAME FROM Y_2568_Std_2_Student ORDER BY STD_ID")))
            out << r.value(0).toString() + u'|' + r.value(1).toString() + u'|' + r.value(2).toString() + u'|' +
                    r.value(3).toString();
        return out;
    };
    const auto staged = stage(StudentList::Regis, "regis-hostile-lo.xlsx");
    EXPECT_EQ(staged.refusedNumbers, QStringList{QStringLiteral("แถว 7: \"3009.5\" เลขประจำตัวนักเรียนต้องไม่มีทศนิยม")});
    const exchange::MoveOutcome m =
        exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, false);
    EXPECT_EQ(m.summary(QStringLiteral("ม.1")),
              QStringLiteral("ชั้น ม.1: เพิ่ม 1 คน ปรับปรุง 3 คน ไม่เปลี่ยน 0 คน ไม่มีเลขประจำตัว 1 แถว ไม่ได้นำเข้า "
                             "เลขประจำตัวตรงกับนักเรียนในเครื่องมากกว่าหนึ่งคน 1 แถว (7001)"));
    // Found students keep their numbers as stored; the two who share 7001 are left alone; the new
    // student's number is stored without its byte-order mark.
    EXPECT_EQ(dump(),
              (QStringList{QStringLiteral("00001|5002|ช่องว่าง|ล่องหน"), QStringLiteral("00002|05003|เต็ม|ความกว้าง"),
                           QStringLiteral("00003|3009|ทศนิยม|ศูนย์"), QStringLiteral("00004|7001|คนแรก|"),
                           QStringLiteral("00005|07001|คนที่สอง|"), QStringLiteral("00006|8001|คน|ใหม่")}));
    // A second run of the same list adds nobody.
    stage(StudentList::Regis, "regis-hostile-lo.xlsx");
    EXPECT_EQ(
        exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, false).added,
        0);
    EXPECT_EQ(dump().size(), 6);

    // The Data Center's list: full-width "05002" and Arabic-Indic "8002" (new), "3009.0", and a
    // number cell holding only a zero-width space (no number).
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_1_"), QStringLiteral("2571"));
    db.exec(QStringLiteral("INSERT INTO Y_2571_Std_1_Student (SCLINK, LICENSE, FNAME) VALUES ('00001', '5002', 'เดิม'), "
                           "('00002', '3009', 'เดิม')"));
    exchange::stageStudentList(
        db, StudentList::DataCenter, 2566,
        formats::readWorkbook(testsupport::fixture(QStringLiteral("exchange/lists/datacenter-hostile-lo.xlsx"))));
    const exchange::MoveOutcome dc =
        exchange::moveStagedClass(db, QStringLiteral("Y_2566_DMC"), QStringLiteral("ป.1"), 2566, false, false);
    EXPECT_EQ(dc.summary(QStringLiteral("ป.1")),
              QStringLiteral("ชั้น ป.1: เพิ่ม 1 คน ปรับปรุง 2 คน ไม่เปลี่ยน 0 คน ไม่มีเลขประจำตัว 1 แถว"));
    QStringList rows;
    for (const QVariantList &r :
         db.rows(QStringLiteral("SELECT SCLINK, LICENSE, FNAME FROM Y_2571_Std_1_Student ORDER BY STD_ID")))
        rows << r.value(0).toString() + u'|' + r.value(1).toString() + u'|' + r.value(2).toString();
    EXPECT_EQ(rows,
              (QStringList{QStringLiteral("00001|5002|ชื่อ０５００２"), QStringLiteral("00002|3009|ชื่อ3009.0"),
                           QStringLiteral("00003|8002|ชื่อ٨٠٠٢")}));
}

// The registration system's list of regis.xlsx with its first line written 200 times: more
// than three of the blocks its rows are read in. A number is given twice, on both sides of a
// block's edge (lines 10 and 150); lines 3, 63, 64 and 199 hold no national identity number and
// lines 65 and 128 an unreadable birth date.
formats::SheetCells longRegisList(int lines)
{
    formats::SheetCells sheet =
        formats::readWorkbook(testsupport::fixture(QStringLiteral("exchange/lists/regis.xlsx")));
    const QStringList line = sheet.cells.value(2);
    sheet.cells = sheet.cells.mid(0, 2);
    for (int i = 0; i < lines; ++i) {
        QStringList l = line;
        l[0] = QString::number(i + 1);
        l[2] = i == 10 || i == 150 ? QStringLiteral("7777") : QString::number(5000 + i); // the number
        if (i == 3 || i == 63 || i == 64 || i == 199)
            l[1] = QStringLiteral("12345"); // no national identity number
        if (i == 65 || i == 128)
            l[5] = QStringLiteral("31 xx 55"); // the birth date
        sheet.cells << l;
    }
    sheet.rows = int(sheet.cells.size());
    return sheet;
}

// A list longer than the blocks its rows are read in: every row staged in the list's order, and
// each note, number given twice and refused value told with its own sheet row, in order, as the
// rows before and after a block's edge give them.
TEST_F(StudentListTest, ALongListIsStagedInItsOrderWithEachNoteOnItsRow)
{
    const int lines = 200;
    const exchange::StagingResult staged =
        exchange::stageStudentList(db, StudentList::Regis, 2566, longRegisList(lines));
    EXPECT_EQ(staged.rows, lines);
    QStringList numbers;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT LICENSE FROM Y_2566_Regis ORDER BY STD_ID")))
        numbers << r.value(0).toString();
    ASSERT_EQ(numbers.size(), lines);
    for (int i = 0; i < lines; ++i)
        EXPECT_EQ(numbers[i], i == 10 || i == 150 ? QStringLiteral("7777") : QString::number(5000 + i)) << i;
    // A line is sheet row i + 3 (after the two heading rows).
    QStringList refusedRows;
    for (const QString &note : staged.refusedValues)
        refusedRows << note.section(u':', 0, 0);
    EXPECT_EQ(refusedRows,
              (QStringList{QStringLiteral("แถว 6"), QStringLiteral("แถว 66"), QStringLiteral("แถว 67"),
                           QStringLiteral("แถว 202")}));
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT group_concat(STD_ID) FROM Y_2566_Regis WHERE IDCODE IS NULL")).toString(),
        QStringLiteral("4,64,65,200"));
    ASSERT_EQ(staged.unreadableDates.size(), 2);
    EXPECT_TRUE(staged.unreadableDates[0].startsWith(QStringLiteral("แถว 68 (5065)")));
    EXPECT_TRUE(staged.unreadableDates[1].startsWith(QStringLiteral("แถว 131 (5128)")));
    ASSERT_EQ(staged.duplicates.size(), 1);
    EXPECT_EQ(staged.duplicates[0].second, (QList<int>{13, 153}));
}

// The same list saved as a workbook and imported as the registrar imports it, through the import's
// window: the class's students land in its cohort in the list's order, and the summary says what
// the database holds.
TEST_F(StudentListTest, ALongListThroughTheImportWindowLandsWhatItsSummarySays)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("regis-long.xlsx"));
    const formats::SheetCells sheet = longRegisList(200);
    {
        formats::XlsxFile book(file);
        formats::XlsxSheet out(book, QStringLiteral("Sheet1"));
        for (int r = 0; r < sheet.rows; ++r)
            for (int c = 0; c < sheet.cells[r].size(); ++c)
                if (!sheet.cells[r][c].isEmpty())
                    out.writeText(r, c, sheet.cells[r][c]);
        ASSERT_EQ(book.commit(), QString());
    }
    const QString klass = sheet.at(3, 2).section(u'/', 0, 0);
    const school::ClassInfo *info = school::classInfo(klass);
    ASSERT_TRUE(info) << klass.toStdString();
    core::FixedPrompter prompter;
    exchange::ui::StudentListRun run;
    run.chooseFile = [&] { return file; };
    run.showChooser = [](exchange::ui::StudentListDialog &) { return true; };
    exchange::ui::importStudentList(db, StudentList::Regis, 2566, prompter, nullptr, run);
    const QString cohort = info->level->tableName(2566 + info->offset, QStringLiteral("Student"));
    QStringList numbers;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT LICENSE FROM %1 ORDER BY STD_ID").arg(cohort)))
        numbers << r.value(0).toString();
    QStringList expected;
    for (int i = 0; i < 200; ++i)
        if (i != 150) // the number's second line writes over the student its first line added
            expected << (i == 10 ? QStringLiteral("7777") : QString::number(5000 + i));
    EXPECT_EQ(numbers, expected);
    ASSERT_EQ(prompter.told.size(), 1);
    const QString told = prompter.told[0];
    EXPECT_TRUE(told.startsWith(QStringLiteral("ชั้น %1: เพิ่ม 199 คน ปรับปรุง 0 คน").arg(klass))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("เลข 7777 แถว 153"))) << told.toStdString();
    for (const char *row : {"แถว 6:", "แถว 66:", "แถว 67:", "แถว 202:", "แถว 68 (5065)", "แถว 131 (5128)"})
        EXPECT_TRUE(told.contains(QString::fromUtf8(row))) << row << "\n" << told.toStdString();
}
