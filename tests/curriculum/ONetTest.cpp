// O-NET rows: slot layouts, sets, new-row defaults and switching a cohort's set.

#include "CohortFixture.h"
#include "curriculum/ONet.h"
#include <gtest/gtest.h>

using namespace curriculum;
using curriculumtest::CohortDb;

namespace {
// Slot k of the student's row as "code|name|full|score".
QString slot(CohortDb &t, int k, const char *sclink = "00001")
{
    // QString::arg(k) fills each %1 at once and leaves %2 for the table, so k = 1 reads EDCODE1,
    // DEST1, SYT1 and SYE1. With no row for the student, value(0) is an empty list and the result
    // is an empty string.
    const QVariantList r = t.db.rows(QStringLiteral("SELECT EDCODE%1, DEST%1, SYT%1, SYE%1 FROM %2 WHERE SCLINK = ?")
                                         .arg(k).arg(t.c.quoted(QStringLiteral("Edu_O_NET"))),
                                     {QString::fromLatin1(sclink)})
                               .value(0);
    QStringList f;
    // NULL is spelled out because toString() would make it look like an empty text; the tests tell
    // a blanked slot ("||0|0") from one never written.
    for (const QVariant &v : r)
        f << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    return f.join(QLatin1Char('|'));
}
} // namespace

TEST(ONet, SetsAndLayouts)
{
    // The padded " 4 " must still be read as 4; that set skips subject 2, so its slots are not
    // consecutive.
    EXPECT_EQ(onetSet(QStringLiteral(" 4 ")), QList<int>({1, 3, 4, 5}));
    EXPECT_EQ(onetSet(QStringLiteral("5")), QList<int>({1, 2, 3, 4, 5}));
    EXPECT_EQ(onetSet(QStringLiteral("Nil")).size(), 8);
    const Cohort a{school::Level::A(), QStringLiteral("2561")}, b{school::Level::B(), QStringLiteral("2563")},
        c{school::Level::C(), QStringLiteral("2563")};
    // The list counts from 0 while the columns count from 1: index 0 is slot 1 and index 7 is slot
    // 8. The code is a level digit (6, 9 or 0) followed by the slot number, hence "61" and "98".
    EXPECT_EQ(onetSlots(a)[0].code, QStringLiteral("61"));
    EXPECT_EQ(onetSlots(b)[7].code, QStringLiteral("98"));
    EXPECT_EQ(onetSlots(c)[1].code + onetSlots(c)[1].name, QStringLiteral("02สังคมศึกษาฯ"));
    EXPECT_EQ(onetSlots(b)[1].name, QStringLiteral("สังคมศึกษา ศาสนาและวัฒนธรรม"));
    EXPECT_EQ(onetZone(c), QStringLiteral("SetFrom_3_A2563"));
    EXPECT_EQ(onetQuestion(QStringLiteral("8")), QStringLiteral("ต้องการ เปลี่ยน รายวิชาการทดสอบระดับชาติ เป็น 8 วิชา"));
    // The offer depends on both the set and the year: a cohort already on 4 gets none, nor do
    // level A's 2559 and 2563 on set 8.
    EXPECT_TRUE(offerFourSubjects(a, QStringLiteral("5")));
    EXPECT_FALSE(offerFourSubjects(a, QStringLiteral(" 4")));
    EXPECT_FALSE(offerFourSubjects({school::Level::A(), QStringLiteral("2559")}, QStringLiteral("8")));
    EXPECT_FALSE(offerFourSubjects({school::Level::A(), QStringLiteral("2563")}, QStringLiteral("8")));
}

TEST(ONet, NewRowTakesIdentityAndTheSet)
{
    CohortDb t(QStringLiteral("1"));
    t.addStudent(QStringLiteral("00001"));
    t.set(QStringLiteral("Student"), QStringLiteral("IDCODE = '1234', FNAME = 'สมชาย', LNAME = 'ใจดี'"));
    ensureONetRow(t.db, t.c, QStringLiteral("00001"), QStringLiteral("4"));
    ensureONetRow(t.db, t.c, QStringLiteral("00001"), QStringLiteral("8")); // already there: unchanged
    // The leading 1 is the row count, followed by IDCODE 1234 and the names; a second row would
    // make the text start with 2.
    EXPECT_EQ(t.value(QStringLiteral("SELECT count(*) || IDCODE || FNAME || LNAME FROM %1").arg(t.c.quoted(QStringLiteral("Edu_O_NET")))).toString(),
              QStringLiteral("11234สมชายใจดี"));
    EXPECT_EQ(slot(t, 1), QStringLiteral("61|ภาษาไทย|100|0"));
    // Subject 2 is in set 8 but not in set 4, so a blank slot here also proves that the second
    // call did not refill the row.
    EXPECT_EQ(slot(t, 2), QStringLiteral("||0|0"));
    EXPECT_EQ(slot(t, 9), QStringLiteral("<null>|<null>|<null>|<null>"));
    // Surplus rows go.
    t.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('00001')").arg(t.c.quoted(QStringLiteral("Edu_O_NET"))));
    // Two rows now share the SCLINK, and the call has to bring them back to one.
    ensureONetRow(t.db, t.c, QStringLiteral("00001"), QStringLiteral("4"));
    EXPECT_EQ(t.value(QStringLiteral("SELECT count(*) FROM %1").arg(t.c.quoted(QStringLiteral("Edu_O_NET")))).toInt(), 1);
}

TEST(ONet, SwitchingSetsKeepsScoresOfTheSetAndLevelCKeepsAll)
{
    for (const char *level : {"2", "3"}) {
        CohortDb t(QString::fromLatin1(level));
        t.addStudent(QStringLiteral("00001"));
        t.addStudent(QStringLiteral("00002"));
        ensureONetRow(t.db, t.c, QStringLiteral("00001"), QStringLiteral("8"));
        // SYE9 lies outside the eight subjects; its 'x' is a marker that must come through the
        // switch untouched.
        t.set(QStringLiteral("Edu_O_NET"), QStringLiteral("SYE1 = '45.5', SYE2 = '30', SYE6 = '20', SYE9 = 'x'"));
        ASSERT_TRUE(switchONetSet(t.db, t.c, QStringLiteral("4"), {QStringLiteral("00001"), QStringLiteral("00002")}));
        const QString first = *t.c.level == school::Level::B() ? QStringLiteral("9") : QStringLiteral("0");
        EXPECT_EQ(slot(t, 1), first + QStringLiteral("1|ภาษาไทย|100|45.5"));
        // Both levels blank the code, name and full mark of the dropped subject, but level B also
        // resets its score from 30 to 0.
        EXPECT_EQ(slot(t, 2), *t.c.level == school::Level::B() ? QStringLiteral("||0|0") : QStringLiteral("||0|30"));
        EXPECT_EQ(slot(t, 9), QStringLiteral("<null>|<null>|<null>|x"));
        EXPECT_EQ(slot(t, 5, "00002"), first + QStringLiteral("5|วิทยาศาสตร์|100|0")); // a row made on the way
        ASSERT_TRUE(switchONetSet(t.db, t.c, QStringLiteral("8"), {QStringLiteral("00001")}));
        // Returning to 8 restores the subject's code and name at both levels. The 20 reappears
        // only at level C, since level B zeroed it in the switch to 4.
        EXPECT_EQ(slot(t, 6),
                  first +
                      (*t.c.level == school::Level::B() ? QStringLiteral("6|สุขศึกษาและพลศึกษา|100|0")
                                                        : QStringLiteral("6|สุขศึกษาและพลศึกษา|100|20")));
    }
}

TEST(ONet, SwitchStoresTheSetWithTheRowsOrNeither)
{
    CohortDb t(QStringLiteral("1"), QStringLiteral("2561"));
    t.addStudent(QStringLiteral("00001"));
    EXPECT_EQ(readONetSet(t.db, t.c), QStringLiteral("Nil"));
    // An empty student list still stores the set, and leaves student 00001 without a row for the
    // next step.
    ASSERT_TRUE(switchONetSet(t.db, t.c, QStringLiteral("5"), {}));
    EXPECT_EQ(readONetSet(t.db, t.c), QStringLiteral("5"));
    // The switch has to insert the missing row of 00001, which fires this trigger and fails; a row
    // made earlier would let the switch avoid the insert.
    t.db.execScript(QStringLiteral("CREATE TRIGGER stop BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'stop'); END")
                        .arg(t.c.quoted(QStringLiteral("Edu_O_NET"))));
    const BulkOutcome out = switchONetSet(t.db, t.c, QStringLiteral("4"), {QStringLiteral("00001")});
    EXPECT_FALSE(out.ok);
    EXPECT_TRUE(out.error.contains(QStringLiteral("00001")));
    // Still 5, not 4: the failed row must take the stored set back with it.
    EXPECT_EQ(readONetSet(t.db, t.c), QStringLiteral("5"));
}

TEST(ONet, EightToFourAtEveryLevel)
{
    const struct { const char *level, *slot1, *slot2; } cases[] = {
        {"1", "61|ภาษาไทย|100|45", "||0|0"}, {"2", "91|ภาษาไทย|100|45", "||0|0"}, {"3", "01|ภาษาไทย|100|45", "||0|30"}};
    for (const auto &k : cases) {
        CohortDb t(QString::fromLatin1(k.level));
        t.addStudent(QStringLiteral("00001"));
        ensureONetRow(t.db, t.c, QStringLiteral("00001"), QStringLiteral("8"));
        t.set(QStringLiteral("Edu_O_NET"), QStringLiteral("SYE1 = '45', SYE2 = '30'"));
        ASSERT_TRUE(switchONetSet(t.db, t.c, QStringLiteral("4"), {QStringLiteral("00001")}));
        // Slot 1 belongs to both sets, so its 45 stays at every level; in slot 2 the 30 survives
        // only at level "3".
        EXPECT_EQ(slot(t, 1), QString::fromUtf8(k.slot1)) << k.level;
        EXPECT_EQ(slot(t, 2), QString::fromUtf8(k.slot2)) << k.level;
        for (int s : {3, 4, 5})
            EXPECT_TRUE(slot(t, s).contains(QStringLiteral("|100|"))) << k.level << " slot " << s;
        for (int s : {6, 7, 8})
            EXPECT_TRUE(slot(t, s).startsWith(QStringLiteral("||0|"))) << k.level << " slot " << s;
    }
}
