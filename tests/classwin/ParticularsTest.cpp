// Particulars that cannot be right are found when their field is left; the age column's
// "ข้อมูลไม่ครบ" follows the same birth-date rule.
#include "classwin/Particulars.h"
#include "classwin/StudentFields.h"
#include "curriculum/Cohort.h"
#include "db/Database.h"

#include <gtest/gtest.h>

#include <functional>

using namespace classwin;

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
