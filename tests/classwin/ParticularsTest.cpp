// Particulars that cannot be right are found when their field is left; the age column's
// "ข้อมูลไม่ครบ" follows the same birth-date rule.
#include "classwin/Particulars.h"
#include "classwin/StudentFields.h"
#include "curriculum/Cohort.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "school/Catalogue.h"

#include <gtest/gtest.h>

#include <functional>

using namespace classwin;

namespace {

const QString kStudentTable = QStringLiteral("Y_2569_Std_2_Student");

} // namespace

// What the windows' editors and the particulars import read a student's field by is what the
// field's write reads it by, for every column of the student table: the reader of the column's
// kind in the catalogue. A value one of them takes, the other stores the same; a value one
// refuses, the other refuses, in the same words unless the registrar names the field.
TEST(StudentValue, EveryStudentColumnIsReadAsItsWriteReadsIt)
{
    school::installColumnKinds();
    const QStringList texts{QStringLiteral("๒๕๕๕"),
                            QStringLiteral(" 15 "),
                            QStringLiteral("2012"),
                            QStringLiteral("abc"),
                            QStringLiteral("3009.5"),
                            QStringLiteral("True"),
                            QStringLiteral("0"),
                            QStringLiteral("\u00A0๑๑๐๓๗๐๐๐๑๒๓๔๖\u200B"),
                            QStringLiteral("1103700012347"),
                            QStringLiteral("๑๖ พ.ค. ๒๕๕๒"),
                            QStringLiteral("มี.ค."),
                            QStringLiteral("2/1"),
                            QStringLiteral("-1"),
                            QString()};
    const QStringList named{QStringLiteral("LICENSE"), QStringLiteral("BDate"), QStringLiteral("BMONTH"),
                            QStringLiteral("BYEAR")};
    int readColumns = 0;
    for (const school::ColumnDef &c : school::tableSpec(school::TableKind::Student).columns) {
        SCOPED_TRACE(c.name.toStdString());
        const db::ColumnReader door(kStudentTable, c.name);
        ASSERT_EQ(door.kind(), c.kind);
        const bool reads = door.kind() && core::isReadKind(*door.kind());
        readColumns += reads ? 1 : 0;
        for (const QString &text : texts) {
            SCOPED_TRACE(text.toStdString());
            const std::optional<core::ReadValue> read = readStudentValue(c.name, text);
            EXPECT_EQ(read.has_value(), reads);
            if (!reads || !read)
                continue;
            const db::ColumnValue written = door.read(text);
            EXPECT_EQ(read->ok(), !written.refused()) << read->refusal.toStdString();
            if (!read->ok() || written.refused()) {
                if (!named.contains(c.name) && !c.name.startsWith(QLatin1String("Room"))) {
                    EXPECT_EQ(read->refusal, written.refusal());
                }
                continue;
            }
            EXPECT_EQ(read->blank ? QString() : read->text, written.value().toString());
        }
    }
    EXPECT_GT(readColumns, 40); // the birth parts, rooms, years, IDs, dates, credits, flags, numbers
}

// Typed or imported values as the registrar meets them: Thai digits and invisible blanks read as
// Arabic digits; a refusal names the field as the registrar knows it, or, for a field only its
// column names, as the field's write does. Free text, and a column no student table holds, are
// taken as they are; the bare Room of the class's subject list is a room.
TEST(StudentValue, ReadsAndRefusalsAsTheRegistrarSeesThem)
{
    struct Case {
        const char *column, *typed;
        const char *stored;  // nullptr when refused or not read
        const char *refusal; // the refusal's start; nullptr when read or not read
    };
    const Case cases[] = {
        {"LICENSE", "๐๓๐๐๔", "03004", nullptr},
        {"license", "3009.5", nullptr, "เลขประจำตัวนักเรียน \"3009.5\" ไม่ถูกต้อง: "},
        {"BDate", "\u00A0๑๕\u200B", "15", nullptr},
        {"BDATE", "45", nullptr, "วันเกิด \"45\" ไม่ถูกต้อง: วันที่ต้องเป็นตัวเลข 1 ถึง 31"},
        {"BMONTH", "มี.ค.", "มีนาคม", nullptr},
        {"BMONTH", "มีนา", nullptr, "เดือนเกิด \"มีนา\" ไม่ถูกต้อง: "},
        {"BYEAR", "๒๕๕๕", "2555", nullptr},
        {"BYEAR", "2012", nullptr, "ปีเกิด \"2012\" ไม่ถูกต้อง: "},
        {"Room01", "๒", "2", nullptr},
        {"RoomB3", "2/1", nullptr, "ห้อง \"2/1\" ไม่ถูกต้อง: ห้องต้องเป็นตัวเลข"},
        {"Room", "๑๐", "10", nullptr},
        {"ROOM", "ก", nullptr, "ห้อง \"ก\" ไม่ถูกต้อง: "},
        {"IDCODE", "๑๑๐๓๗๐๐๐๑๒๓๔๖", "1103700012346", nullptr},
        {"IDCODE", "1103700012347", nullptr, "เลขประจำตัวประชาชน IDCODE \"1103700012347\" ไม่ถูกต้อง: "},
        {"YearB1", "๒๕๖๙", "2569", nullptr},
        {"Year03", "69", nullptr, "ปี พ.ศ. Year03 \"69\" ไม่ถูกต้อง: "},
        {"Start", "๑๖ พ.ค. ๒๕๕๒", "16 พ.ค. 2552", nullptr},
        {"Start", "31 ก.พ. 69", nullptr, "วันที่ Start \"31 ก.พ. 69\" ไม่ถูกต้อง: "},
        {"leAUnit", "-1", nullptr, "หน่วยกิต leAUnit \"-1\" ไม่ถูกต้อง: "},
        {"CGPA01", "ใช่", nullptr, "ค่าเลือก CGPA01 \"ใช่\" ไม่ถูกต้อง: "},
        {"No_01", "๑๒", "12", nullptr},
        {"FNAME", "\u00A0สม\u200Bชาย ๑๒\uFEFF", "สมชาย ๑๒", nullptr}, // a line of text: its digits as typed
        {"STMEMO", "\u00A0๑๒", nullptr, nullptr},
        {"Nothing", "๑๒", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        const std::optional<core::ReadValue> read =
            readStudentValue(QLatin1String(c.column), QString::fromUtf8(c.typed));
        if (!c.stored && !c.refusal) {
            EXPECT_FALSE(read.has_value());
            continue;
        }
        ASSERT_TRUE(read.has_value());
        if (c.stored) {
            EXPECT_TRUE(read->ok()) << read->refusal.toStdString();
            EXPECT_EQ(read->text, QString::fromUtf8(c.stored));
        } else {
            EXPECT_TRUE(read->refusal.startsWith(QString::fromUtf8(c.refusal))) << read->refusal.toStdString();
        }
    }
}

TEST(Particulars, ThaiIdCheckDigit)
{
    struct Case {
        const char *id;
        bool right;
    };
    const Case cases[] = {
        {"1234567890121", true},     {"1103700012346", true},  {"3100600123450", true},
        {"1-1037-00012-34-6", true}, {"1234567890122", false}, {"3100600123451", false},
        {"123456789012", false},     {"12345678901210", false}, {"12345678901x1", false}, {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(thaiIdCheckDigitRight(QString::fromUtf8(c.id)), c.right) << c.id;
}

TEST(Particulars, FaultsNameTheFieldAndWhatIsWrong)
{
    const StudentParticulars good{QStringLiteral("0001"), QStringLiteral("5"), QStringLiteral("มีนาคม"),
                                  QStringLiteral("2553"), QStringLiteral("1234567890121"), QStringLiteral("สมชาย")};
    struct Case {
        const char *field;
        std::function<void(StudentParticulars &)> change;
        const char *fault; // part of the message; "" when the value may be right
    };
    const Case cases[] = {
        {"BDate", [](auto &) {}, ""},
        {"BDate", [](auto &p) { p.bdate = QStringLiteral("32"); }, "วันเกิด \"32\" ไม่ถูกต้อง"},
        {"BDate", [](auto &p) { p.bdate = QStringLiteral("x"); }, "วันเกิด \"x\""},
        {"BDate", [](auto &p) { p.bdate = QString(); }, ""},
        {"BDate", [](auto &p) { p.bdate = QStringLiteral("31"); p.bmonth = QStringLiteral("เมษายน"); },
         "วันเกิด 31 เมษายน 2553 ไม่มีอยู่จริง"},
        {"BYEAR", [](auto &p) { p.bdate = QStringLiteral("29"); p.bmonth = QStringLiteral("ก.พ."); },
         "วันเกิด 29 ก.พ. 2553 ไม่มีอยู่จริง"},
        {"BYEAR", [](auto &p) { p.bdate = QStringLiteral("29"); p.bmonth = QStringLiteral("ก.พ."); p.byear = QStringLiteral("2555"); },
         ""},
        {"BMONTH", [](auto &p) { p.bmonth = QStringLiteral("มีนา"); }, "เดือนเกิด \"มีนา\" ไม่ถูกต้อง"},
        {"BYEAR", [](auto &p) { p.byear = QStringLiteral("25x7"); }, "ปีเกิด \"25x7\" ไม่ถูกต้อง"},
        {"BYEAR", [](auto &p) { p.byear = QStringLiteral("2010"); }, "ต้องเป็นปี พ.ศ."},
        {"BYEAR", [](auto &p) { p.byear = QString(); }, ""},
        {"IDCODE", [](auto &p) { p.idcode = QStringLiteral("1234567890122"); }, "เลขประจำตัวประชาชน \"1234567890122\" ไม่ถูกต้อง"},
        // Not 13 digits (students without Thai nationality): no check digit.
        {"IDCODE", [](auto &p) { p.idcode = QStringLiteral("G123456"); }, ""},
        {"IDCODE", [](auto &p) { p.idcode = QStringLiteral("123456789012"); }, ""},
        {"IDCODE", [](auto &p) { p.idcode = QString(); }, ""},
        {"FNAME", [](auto &p) { p.fname = QStringLiteral("  "); }, "ชื่อ ว่างอยู่"},
        {"LNAME", [](auto &p) { p.fname.clear(); p.bdate = QStringLiteral("32"); }, ""},
    };
    for (const Case &c : cases) {
        StudentParticulars p = good;
        c.change(p);
        const QString field = QString::fromLatin1(c.field);
        const QString fault = particularFault(field, p);
        const QString wanted = QString::fromUtf8(c.fault);
        if (wanted.isEmpty())
            EXPECT_TRUE(fault.isEmpty()) << c.field << ": " << fault.toStdString();
        else
            EXPECT_TRUE(fault.contains(wanted)) << c.field << ": " << fault.toStdString();
        // The list's age says "ข้อมูลไม่ครบ" exactly when no birth date can be formed.
        EXPECT_EQ(studentAge(p.bdate, p.bmonth, p.byear, QDate(2024, 1, 1)) == IncompleteData,
                  !birthDateOf(p.bdate, p.bmonth, p.byear).has_value());
    }
    EXPECT_TRUE(isCheckedParticular(QStringLiteral("bmonth")));
    EXPECT_FALSE(isCheckedParticular(QStringLiteral("LNAME")));
}

TEST(Particulars, AnIdHeldByAnotherStudentOfTheCohort)
{
    db::Database db(QStringLiteral(":memory:"));
    const curriculum::Cohort cohort{school::Level::A(), QStringLiteral("2567")};
    db.exec(QStringLiteral("CREATE TABLE %1 (SCLINK TEXT, LICENSE TEXT, SNAME TEXT, FNAME TEXT, LNAME TEXT, IDCODE TEXT)")
                .arg(cohort.quoted(QStringLiteral("Student"))));
    db.exec(QStringLiteral("INSERT INTO %1 VALUES ('0001', '101', 'เด็กชาย', 'สมชาย', 'ใจดี', '1-2345-67890-12-1'), "
                           "('0002', '102', 'เด็กหญิง', 'สมศรี', 'ใจงาม', 'G123456')")
                .arg(cohort.quoted(QStringLiteral("Student"))));
    const IdHolder holder = cohortIdHolder(db, cohort);
    StudentParticulars p{QStringLiteral("0003"), {}, {}, {}, QStringLiteral("1234567890121"), QStringLiteral("สมปอง")};
    EXPECT_EQ(particularFault(QStringLiteral("IDCODE"), p, holder),
              QStringLiteral("เลขประจำตัวประชาชน \"1234567890121\" ซ้ำกับของนักเรียนอีกคน: เด็กชายสมชาย ใจดี เลขประจำตัว 101"));
    // Numbers of other systems are looked up too.
    p.idcode = QStringLiteral("G123456");
    EXPECT_TRUE(particularFault(QStringLiteral("IDCODE"), p, holder).contains(QStringLiteral("สมศรี")));
    // The student's own row is not a second holder.
    p.key = QStringLiteral("0001");
    p.idcode = QStringLiteral("1234567890121");
    EXPECT_TRUE(particularFault(QStringLiteral("IDCODE"), p, holder).isEmpty());
}
