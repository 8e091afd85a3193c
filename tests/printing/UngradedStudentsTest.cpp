// Students without any result, found among the staged students before a form that prints
// results, and the one question that names them.
#include "FormsFixture.h"
#include "core/Feedback.h"
#include "printing/Pp3Print.h"
#include "printing/UngradedStudents.h"

#include <gtest/gtest.h>

using namespace printing;
using printingtest::FormsCohort;

TEST(UngradedStudents, FoundAmongTheStagedStudentsOfEveryLevel)
{
    // What a student's subject rows hold, and whether he counts as graded.
    struct Row {
        QVariant syt;
        const char *gp;
    };
    const struct {
        const char *name;
        QList<Row> rows; // in the level's first and last subject tables
        bool graded;
    } students[] = {
        {"ผลครบ", {{70, "3"}, {55, "1.5"}}, true},
        {"ยังไม่มีแถว", {}, false},
        {"บันทึกโดยไม่มีคะแนน", {{0, "0"}, {QVariant(), ""}}, false}, // a row saved without scores gets "0"
        {"ร", {{0, ""}, {0, "ร"}}, true},                          // a result without a score
        {"เกรดพิมพ์เอง", {{0, "2.5"}}, true},                      // grades typed, scores not computed
        {"คะแนนเทอมหลัง", {{0, ""}, {40, "0"}}, true},
    };
    for (const school::Level *lv : school::Level::all()) {
        SCOPED_TRACE(lv->code().toStdString());
        FormsCohort c(*lv);
        const QString first = lv->subjectSuffix(1, 1, false), last = lv->subjectSuffix(lv->gradeCount(), lv->termTables(), false);
        QStringList expected;
        int n = 0;
        for (const auto &s : students) {
            const QString sclink = QStringLiteral("%1").arg(++n, 5, 10, QLatin1Char('0'));
            c.addStudent(sclink, QString::fromUtf8(s.name), {{"LICENSE", n == 2 ? QString() : QString::number(100 + n)}});
            for (int i = 0; i < s.rows.size(); ++i)
                c.insert(i == 0 ? first : last, {{"SCLINK", sclink}, {"Status", "A"}, {"EDCODE", "ท1"}, {"SYT", s.rows[i].syt},
                                                 {"GP", QString::fromUtf8(s.rows[i].gp)}});
            if (!s.graded)
                expected << QStringLiteral("นาย") + QString::fromUtf8(s.name) + QStringLiteral(" ใจดี")
                                + (n == 2 ? QString() : QStringLiteral(" (%1)").arg(100 + n));
        }
        // Staged as the graduates list stages them, blank rows and all.
        stagePp3(c.db(), c.level, c.year, QString());
        EXPECT_EQ(ungradedStaged(c.db(), c.level, c.year), expected);
    }
}

TEST(UngradedStudents, AskedOnceNamingThem)
{
    core::FixedPrompter no(false);
    EXPECT_TRUE(goOnWithUngraded(no, "ปพ.3 : บ", {}));
    EXPECT_TRUE(no.asked.isEmpty()) << "nobody to ask about";

    EXPECT_FALSE(goOnWithUngraded(no, "ปพ.7 : บ", {"นายก ใจดี (101)", "นายข ใจดี"}));
    ASSERT_EQ(no.confirmed.size(), 1);
    EXPECT_EQ(no.confirmed[0], "นักเรียน 2 คนต่อไปนี้ยังไม่มีผลการเรียนเลย\nนายก ใจดี (101)\nนายข ใจดี\n\nต้องการพิมพ์ ปพ.7 : บ ต่อหรือไม่");

    core::FixedPrompter yes(true);
    QStringList many;
    for (int i = 1; i <= 25; ++i)
        many << QStringLiteral("นักเรียน%1").arg(i);
    EXPECT_TRUE(goOnWithUngraded(yes, "ปพ.2 : พ", many));
    ASSERT_EQ(yes.confirmed.size(), 1);
    const QStringList lines = yes.confirmed[0].split('\n');
    EXPECT_EQ(lines.first(), "นักเรียน 25 คนต่อไปนี้ยังไม่มีผลการเรียนเลย");
    EXPECT_TRUE(lines.contains("นักเรียน20"));
    EXPECT_FALSE(lines.contains("นักเรียน21"));
    EXPECT_TRUE(lines.contains("และอีก 5 คน"));
}

// The graduates list asks when it leaves out students marked "จบการศึกษา" or finds students
// without results; those who moved or left alone are no reason to ask.
TEST(UngradedStudents, GraduatesListAsksAboutTheGraduatesItLeavesOut)
{
    const LeftOutStudent graduate{"นายก ใจดี (101)", "จบการศึกษา"}, moved{"นายข ใจดี (102)", "ย้าย"},
        blank{"นายค ใจดี", "(ว่าง)"};
    const struct {
        QList<LeftOutStudent> leftOut;
        QStringList ungraded;
        QString question;
    } cases[] = {
        {{}, {}, ""},
        {{moved, blank}, {}, ""},
        {{graduate},
         {},
         "ปพ.3 : บ มีเฉพาะนักเรียนที่มีสถานะ \"นักเรียน\" นักเรียน 1 คนต่อไปนี้มีสถานะ \"จบการศึกษา\" จึงไม่อยู่ในรายชื่อ\n"
         "นายก ใจดี (101)\n\nต้องการพิมพ์ ปพ.3 : บ ต่อหรือไม่"},
        {{moved, graduate, blank},
         {"นายง ใจดี"},
         "ปพ.3 : บ มีเฉพาะนักเรียนที่มีสถานะ \"นักเรียน\" นักเรียน 1 คนต่อไปนี้มีสถานะ \"จบการศึกษา\" จึงไม่อยู่ในรายชื่อ\n"
         "นายก ใจดี (101)\nไม่อยู่ในรายชื่อด้วย เพราะสถานะอื่น: \"(ว่าง)\" 1 คน, \"ย้าย\" 1 คน\n\n"
         "นักเรียน 1 คนต่อไปนี้ยังไม่มีผลการเรียนเลย\nนายง ใจดี\n\nต้องการพิมพ์ ปพ.3 : บ ต่อหรือไม่"},
        {{moved}, {"นายง ใจดี"}, "นักเรียน 1 คนต่อไปนี้ยังไม่มีผลการเรียนเลย\nนายง ใจดี\n\nต้องการพิมพ์ ปพ.3 : บ ต่อหรือไม่"},
    };
    for (const auto &k : cases) {
        EXPECT_EQ(pp3Question("ปพ.3 : บ", k.leftOut, k.ungraded), k.question);
        core::FixedPrompter no(false);
        EXPECT_EQ(goOnWithPp3(no, "ปพ.3 : บ", k.leftOut, k.ungraded), k.question.isEmpty());
        EXPECT_EQ(no.confirmed, k.question.isEmpty() ? QStringList() : QStringList{k.question});
    }

    // Read from the cohort: every status but "นักเรียน", in student-number order.
    FormsCohort c(school::Level::C());
    c.addStudent("00001", "ก", {{"LICENSE", "10"}});
    c.addStudent("00002", "ข", {{"LICENSE", "9"}, {"STATUS", "จบการศึกษา"}});
    c.addStudent("00003", "ค", {{"LICENSE", "11"}, {"STATUS", QVariant()}});
    c.addStudent("00004", "ง", {{"LICENSE", "8"}, {"STATUS", "นักเรียน "}});
    QStringList read;
    for (const LeftOutStudent &s : pp3LeftOut(c.db(), c.level, c.year))
        read << s.name + "|" + s.status;
    EXPECT_EQ(read, (QStringList{"นายง ใจดี (8)|นักเรียน ", "นายข ใจดี (9)|จบการศึกษา", "นายค ใจดี (11)|(ว่าง)"}));
}
