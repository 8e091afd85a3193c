// The report card's data: the columns and tables of a class-term, the assessment texts, birth
// dates, and the lines gathered for a small cohort with the class statistics.
#include "FormsFixture.h"
#include "curriculum/Decision.h"
#include "printing/Pp6Data.h"
#include "printing/Pp6Print.h"
#include "report/Report.h"
#include "school/Catalogue.h"
#include "school/OldAssessmentZeros.h"

#include <gtest/gtest.h>

using namespace printing;
using printingtest::FormsCohort;

TEST(Pp6Data, ClassTermMapping)
{
    const struct {
        const school::Level *level;
        QString term;
        QStringList expected; // number, room, year, subjects, activities, reading, character
    } cases[] = {
        {&school::Level::C(), "ม.5-2", {"NO_02", "ROOM02", "YEAR02", "Edu_2A2", "Edu_2C2", "AN22", "QU22"}},
        {&school::Level::C(), "ม.4-1", {"NO_01", "ROOM01", "YEAR01", "Edu_1A1", "Edu_1C1", "AN11", "QU11"}},
        {&school::Level::B(), "ม.3-2", {"NO_03", "ROOM03", "YEAR03", "Edu_3A2", "Edu_3C2", "AN32", "QU32"}},
        {&school::Level::A(), "ป.6", {"No_06", "Room06", "Year06", "Edu_6A", "Edu_6C", "", ""}},
        {&school::Level::A(), "อ.2", {"", "", "", "", "", "", ""}},
    };
    for (const auto &c : cases) {
        const auto cols = pp6Columns(*c.level, c.term);
        ASSERT_TRUE(cols) << qPrintable(c.term);
        EXPECT_EQ((QStringList{cols->number, cols->room, cols->year, cols->subjects, cols->activities, cols->reading, cols->character}),
                  c.expected)
            << qPrintable(c.term);
    }
    for (const char *bad : {"ม.5-3", "ม.2-1", "ม.5", "ป.6-1", "x"})
        EXPECT_FALSE(pp6Columns(school::Level::C(), QString::fromUtf8(bad))) << bad;
    EXPECT_FALSE(pp6Columns(school::Level::A(), "ม.1"));
}

TEST(Pp6Data, AssessmentTextsAndBirthDates)
{
    const struct {
        QVariant code;
        QString text;
    } codes[] = {{3, "ดีเยี่ยม"}, {2.0, "ดี"}, {"1", "ผ่าน"}, {0, "ไม่ผ่าน"}, {2.5, ""}, {4, ""}, {QVariant(), ""}, {"", ""}};
    for (const auto &c : codes)
        EXPECT_EQ(curriculum::assessmentWord(c.code), c.text) << qPrintable(c.code.toString());

    const struct {
        const char *day, *month, *year;
        QDate date;
    } births[] = {{"5", "มีนาคม", "2552", QDate(2009, 3, 5)}, {" 05 ", "ม.ค.", "2550", QDate(2007, 1, 5)},
                  {"29", "กุมภาพันธ์", "2551", QDate(2008, 2, 29)}, {"29", "กุมภาพันธ์", "2552", QDate()},
                  {"", "มีนาคม", "2552", QDate()}, {"5", "March", "2552", QDate()}, {"5", "มีนาคม", "", QDate()},
                  {"x", "มีนาคม", "2552", QDate()}};
    for (const auto &b : births) {
        const auto d = birthDate(QString::fromUtf8(b.day), QString::fromUtf8(b.month), QString::fromUtf8(b.year));
        EXPECT_EQ(d.value_or(QDate()), b.date) << b.day << b.month << b.year;
    }
}

namespace {

void subject(FormsCohort &c, const QString &table, const QString &sclink, const QString &code, const QString &name, double unit,
             const QVariant &syt, const QString &gp, int sort)
{
    c.insert(table, {{"SCLINK", sclink}, {"EDCODE", code}, {"DEST", name}, {"EdUnit", unit}, {"SYT", syt}, {"SYP", 20},
                     {"SYS", 20}, {"SYF", 35}, {"SYT1", 30}, {"SYT2", 20}, {"SYT3", 50}, {"GP", gp}, {"EduSort", sort},
                     {"Status", "A"}});
}

// ม.5 term 2: two enrolled students, one who left and one not graded yet (both left out of the
// statistics: the ungraded one would make every card's lowest score 0).
void cohort(FormsCohort &c)
{
    const QString t = "Edu_2A2";
    c.addStudent("00001", "ก", {{"YEAR02", "2566"}, {"NO_02", 7}, {"ROOM02", "1"}, {"AN22", 3}, {"QU22", 0}});
    // Assessments not made yet: no value, as a new row holds.
    c.addStudent("00002", "ข", {{"YEAR02", "2566"}, {"BDATE", ""}, {"AN22", QVariant()}, {"QU22", QVariant()}});
    c.addStudent("00003", "ค", {{"YEAR02", "2566"}, {"STATUS", QStringLiteral("ออกก่อน")}});
    c.addStudent("00004", "ง", {});
    subject(c, t, "00001", "ท32102", "ภาษาไทย", 1.0, 80, "4", 2);
    subject(c, t, "00001", "", "กลุ่มสาระภาษาไทย", 0, QVariant(), "", 1);
    subject(c, t, "00001", "ค32102", "คณิตศาสตร์", 0, 55.5, "1.5", 3);
    subject(c, t, "00002", "ท32102", "ภาษาไทย", 1.0, 60, "3", 1);
    subject(c, t, "00003", "ท32102", "ภาษาไทย", 1.0, 99, "4", 1);
    subject(c, t, "00004", "ท32102", "ภาษาไทย", 1.0, 0, "", 1);
    c.insert("Edu_2C2", {{"SCLINK", "00001"}, {"EDCODE", "ก32902"}, {"DEST", "แนะแนว"}, {"EdUnit", 20}, {"GP", "ผ"}, {"EduSort", 1}});
}

} // namespace

TEST(Pp6Data, LinesOfAClassTermWithStatisticsOverEnrolledStudents)
{
    const struct {
        const school::Level *level;
        QString term;
        QStringList thai;      // Col01|Col03|Col04|Col05|Col06|Col07|Col11|Col20 of the first coded line
        QString zeroCredit;    // Col03 of the subject with 0 credits
        int assessments;       // rows of Student004
    } cases[] = {
        {&school::Level::C(), "ม.5-2", {"ท32102", "1.0", "100", "80", "60", "70", "80", "4"}, " ", 4},
        {&school::Level::B(), "ม.2-2", {"ท32102", "1.0", "100", "80", "60", "70", "80", "4"}, "0.0", 6},
    };
    for (const auto &k : cases) {
        FormsCohort c(*k.level);
        cohort(c);
        makePp6Tables(c.db());
        const QList<qint64> ids{4, 1, 2, 99};
        EXPECT_EQ(gatherPp6(c.db(), c.level, c.year, *pp6Columns(c.level, k.term), ids, QDate(2024, 3, 5), "โรงเรียน"), 3);
        EXPECT_EQ(c.column("Student001", "SCLINK"), (QStringList{"00004", "00001", "00002"}));
        EXPECT_EQ(c.column("Student001", "Col00||'|'||Col06||'|'||Col07||'|'||Col14||'|'||Col15", "WHERE SCLINK = '00001'"),
                  QStringList{"7|2566|2|" + k.term.left(3) + "|1"});
        EXPECT_EQ(c.column("Student001", "Col03||'|'||Col04", "WHERE SCLINK = '00001'"), QStringList{"05/03/2552|15 ปี 0 เดือน 0 วัน "});
        EXPECT_EQ(c.column("Student001", "Col03||'|'||Col04", "WHERE SCLINK = '00002'"), QStringList{"ข้อมูลไม่ครบ|ข้อมูลไม่ครบ"});
        EXPECT_EQ(c.column("Student001", "Col00", "WHERE SCLINK = '00002'"), QStringList{" "});
        const QStringList thai = c.column("Student002", "Col01||'|'||Col03||'|'||Col04||'|'||Col05||'|'||Col06||'|'||Col07||'|'||Col11||'|'||Col20",
                                          "WHERE SCLINK = '00001' AND Col01 = 'ท32102'");
        EXPECT_EQ(thai, QStringList{k.thai.join('|')});
        EXPECT_EQ(c.column("Student002", "Col03", "WHERE Col01 = 'ค32102'"), QStringList{k.zeroCredit});
        // A line without a code is a heading: the name alone.
        EXPECT_EQ(c.column("Student002", "coalesce(Col03, 'null')||Col50", "WHERE Col02 = 'กลุ่มสาระภาษาไทย'"), QStringList{"nullP"});
        EXPECT_EQ(c.column("Student003", "Col01||Col03||Col20||Col50"), QStringList{"ก3290220ผC"});
        EXPECT_EQ(c.column("Student004", "Col03", "WHERE SCLINK = '00001'"), (QStringList{"ดีเยี่ยม", "ไม่ผ่าน"}));
        EXPECT_EQ(c.column("Student004", "Col03", "WHERE SCLINK = '00002'"), (QStringList{"", ""}));
        EXPECT_EQ(c.column("Student004", "count(*)").value(0).toInt(), k.assessments) << "level B: also without the year";
    }
    // Level C orders lines by EduSort, level B keeps the table's order.
    FormsCohort b(school::Level::B());
    cohort(b);
    makePp6Tables(b.db());
    gatherPp6(b.db(), b.level, b.year, *pp6Columns(b.level, "ม.2-2"), {1}, QDate(2024, 3, 5), {});
    EXPECT_EQ(b.column("Student002", "Col02"), (QStringList{"ภาษาไทย", "กลุ่มสาระภาษาไทย", "คณิตศาสตร์"}));
    FormsCohort cc(school::Level::C());
    cohort(cc);
    makePp6Tables(cc.db());
    gatherPp6(cc.db(), cc.level, cc.year, *pp6Columns(cc.level, "ม.5-2"), {1}, QDate(2024, 3, 5), {});
    EXPECT_EQ(cc.column("Student002", "Col02"), (QStringList{"กลุ่มสาระภาษาไทย", "ภาษาไทย", "คณิตศาสตร์"}));
}

TEST(Pp6Data, LevelAAveragesAndHours)
{
    FormsCohort c(school::Level::A());
    c.addStudent("00001", "ก", {{"Year06", "2567"}, {"No_06", 3}});
    c.addStudent("00002", "ข", {{"Year06", "2567"}});
    auto add = [&](const QString &sclink, const QString &status, const QString &code, double unit, const QString &gp, double syt) {
        c.insert("Edu_6A", {{"SCLINK", sclink}, {"Status", status}, {"EDCODE", code}, {"DEST", code}, {"EdUnit", unit}, {"GP", gp},
                            {"GPP", gp}, {"GPS", gp}, {"SYT", syt}, {"SYP", syt / 2}, {"SYS", syt / 2}, {"EduSort", 1}});
    };
    add("00001", "A", "ท16101", 200, "4", 90);
    add("00001", "A", "ค16101", 100, "ร", 40);
    add("00001", "B", "อ16201", 40, "2.5", 70);
    add("00002", "A", "ท16101", 200, "2", 60);
    add("00002", "A", "ค16101", 100, "", 0); // not graded yet: not in the class's statistics
    c.insert("Edu_6C", {{"SCLINK", "00001"}, {"EDCODE", "ก16901"}, {"DEST", "แนะแนว"}, {"EdUnit", 40}, {"GP", "ผ"}});
    makePp6Tables(c.db());
    gatherPp6(c.db(), c.level, c.year, *pp6Columns(c.level, "ป.6"), {1, 2}, QDate(2024, 3, 5), "โรงเรียนบ้านหนองบัว");
    // (4×200 + 2.5×40) / 340, the "ร" subject in the hours only
    EXPECT_EQ(c.column("Student001", "Col00||'|'||Col20||'|'||Col23||'|'||Col19", "WHERE SCLINK = '00001'"),
              QStringList{"3|340|2.65|โรงเรียนบ้านหนองบัว"});
    EXPECT_EQ(c.column("Student002", "Col11||'|'||Col12||'|'||Col13||'|'||Col45", "WHERE SCLINK = '00001' AND Col01 = 'ท16101'"),
              QStringList{"90|60|75|A"});
    // "ร" and a row not graded yet: nobody graded in the subject, no statistics.
    EXPECT_EQ(c.column("Student002", "Col11||'|'||Col12||'|'||Col13", "WHERE SCLINK = '00001' AND Col01 = 'ค16101'"),
              QStringList{"0|0|0"});
    EXPECT_EQ(c.column("Student003", "Col45"), QStringList{"B"});
    EXPECT_EQ(c.column("Student004", "Col40||Col45||Col50"), QStringList{"ผCP"});

    // No subjects (a kindergarten class): a single blank for the hours and "-" for the averages.
    FormsCohort k(school::Level::A());
    k.addStudent("00001", "ก", {});
    makePp6Tables(k.db());
    gatherPp6(k.db(), k.level, k.year, *pp6Columns(k.level, "อ.2"), {1}, QDate(2024, 3, 5), {});
    EXPECT_EQ(k.column("Student001", "coalesce(Col00,'')||'|'||Col20||'|'||Col21||Col22||Col23"), QStringList{"| |---"});
}

// A level A subject without a code takes the class's statistics by its name. Students' rows of it
// stored before names were read as lines keep the blanks pasted with them (a zero-width space
// inside, a no-break space after): whichever way each student's row spells it, the statistics
// are those of all three scores.
TEST(Pp6Data, StatisticsOfASubjectWithoutACodeFindItsNameAsRead)
{
    FormsCohort c(school::Level::A());
    const struct {
        const char *sclink, *name, *gp;
        double syt;
    } rows[] = {{"00001", "การงาน\u200Bอาชีพ", "4", 90},
                {"00002", "การงานอาชีพ\u00A0", "2", 60},
                {"00003", "การงานอาชีพ", "1", 30}};
    for (const auto &r : rows) {
        c.addStudent(r.sclink, "ก", {{"Year06", "2567"}});
        c.insert("Edu_6A",
                 {{"SCLINK", r.sclink},
                  {"Status", "A"},
                  {"EDCODE", ""},
                  {"DEST", QString::fromUtf8(r.name)},
                  {"EdUnit", 40},
                  {"GP", r.gp},
                  {"GPP", r.gp},
                  {"GPS", r.gp},
                  {"SYT", r.syt},
                  {"SYP", r.syt / 2},
                  {"SYS", r.syt / 2},
                  {"EduSort", 1}});
    }
    makePp6Tables(c.db());
    gatherPp6(c.db(), c.level, c.year, *pp6Columns(c.level, "ป.6"), {1, 2, 3}, QDate(2024, 3, 5), {});
    for (const auto &r : rows)
        EXPECT_EQ(c.column("Student002", "Col05||'|'||Col06||'|'||Col07||'|'||Col11||'|'||Col12||'|'||Col13",
                           "WHERE SCLINK = ?", {QString::fromLatin1(r.sclink)}),
                  QStringList{"45|15|30|90|30|60"})
            << r.sclink;
}

// A score of 0 is a score once its row is graded "0": the class's lowest is 0 and the average
// takes it in. Rows not graded yet, "ร" and "มส" stay out; a subject nobody is graded in yet
// prints the format's zero (level C: a blank) for all three.
TEST(Pp6Data, StatisticsTakeGradedZeroScoresAndLeaveOutUngradedRows)
{
    const struct {
        const school::Level *level;
        QString term;
        QString subjects;
        QString statistics; // highest|lowest|average of the graded subject
        QString ownZero;    // the zero-scorer's own total
        QString nobody;     // highest|lowest|average of the subject nobody is graded in
    } cases[] = {
        {&school::Level::A(), "ป.6", "Edu_6A", "70|0|45", "0", "0|0|0"},
        {&school::Level::B(), "ม.2-2", "Edu_2A2", "70|0|45", "0", "0|0|0"},
        {&school::Level::C(), "ม.5-2", "Edu_2A2", "70| |45", " ", " | | "},
    };
    const struct {
        const char *sclink;
        double score;
        const char *grade;
    } rows[] = {{"00001", 0, "0"},  {"00002", 70, "3"},  {"00003", 65, " 2.5"}, {"00004", 0, ""},
                {"00005", 40, "ร"}, {"00006", 30, "มส"}, {"00007", 90, "4"}};
    for (const auto &k : cases) {
        FormsCohort c(*k.level);
        const bool a = k.level == &school::Level::A();
        const QString year = a ? "Year06" : "YEAR02";
        for (const auto &r : rows) {
            // The last one left the school: his 90 is no one's statistics.
            c.addStudent(r.sclink, "ก",
                         {{year, "2567"}, {"STATUS", QString(r.sclink) == "00007" ? "ออกก่อน" : "นักเรียน"}});
            for (const char *code : {"ท32102", "ค32102"}) {
                const bool graded = QString(code) == "ท32102";
                const QString gp = graded ? QString::fromUtf8(r.grade) : QString();
                c.insert(k.subjects,
                         {{"SCLINK", r.sclink},
                          {"Status", "A"},
                          {"EDCODE", code},
                          {"DEST", code},
                          {"EdUnit", 1},
                          {"SYT", graded ? r.score : 0},
                          {"SYP", graded ? r.score : 0},
                          {"SYS", graded ? r.score : 0},
                          {"SYF", 0},
                          {"GP", gp},
                          {"GPP", gp},
                          {"GPS", gp},
                          {"EduSort", 1}});
            }
        }
        makePp6Tables(c.db());
        gatherPp6(c.db(), c.level, c.year, *pp6Columns(c.level, k.term), {1, 2}, QDate(2024, 3, 5), {});
        // Level A prints the three statistics of the during-term, mid and total scores.
        const QString stats = a ? "Col11||'|'||Col12||'|'||Col13" : "Col05||'|'||Col06||'|'||Col07";
        const QString own = a ? "Col27" : "Col11";
        for (const char *sclink : {"00001", "00002"}) {
            EXPECT_EQ(c.column("Student002", stats, "WHERE SCLINK = ? AND Col01 = 'ท32102'", {QString(sclink)}),
                      QStringList{k.statistics})
                << qPrintable(k.term);
        }
        if (a) {
            EXPECT_EQ(c.column("Student002", "Col05||'|'||Col06||'|'||Col07||'|'||Col08||'|'||Col09||'|'||Col10",
                               "WHERE SCLINK = '00001' AND Col01 = 'ท32102'"),
                      QStringList{k.statistics + "|" + k.statistics});
        }
        EXPECT_EQ(c.column("Student002", own, "WHERE SCLINK = '00001' AND Col01 = 'ท32102'"), QStringList{k.ownZero})
            << qPrintable(k.term);
        EXPECT_EQ(c.column("Student002", stats, "WHERE SCLINK = '00001' AND Col01 = 'ค32102'"), QStringList{k.nobody})
            << qPrintable(k.term);
    }
}

// A grade is graded for the class's statistics as the grade reader reads it, the same reading
// that counts it in the student's own average: a grade stored in Thai digits, as "2.0", or with a
// blank pasted around it (no-break, zero-width) is a grade, and its score is among the highest,
// lowest and average; "ร" and a row not graded yet stay out.
TEST(Pp6Data, StatisticsTakeEveryGradeTheGradeReaderReads)
{
    const struct {
        const school::Level *level;
        QString term;
        QString subjects;
        QString statistics; // highest|lowest|average
    } cases[] = {
        {&school::Level::A(), "ป.6", "Edu_6A", "90|50|67.5"},
        {&school::Level::B(), "ม.2-2", "Edu_2A2", "90|50|67.5"},
        {&school::Level::C(), "ม.5-2", "Edu_2A2", "90|50|67.5"},
    };
    const struct {
        const char *sclink;
        double score;
        const char *grade;
    } rows[] = {{"00001", 90, "4"}, {"00002", 70, "๓"}, {"00003", 60, "2.0"},       {"00004", 50, "1\u200b"},
                {"00005", 40, "ร"}, {"00006", 0, ""},   {"00007", 55, "\u00a01.5 "}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.term.toStdString());
        FormsCohort c(*k.level);
        const bool a = k.level == &school::Level::A();
        for (const auto &r : rows) {
            // The last one left the school: he is in no one's statistics, whatever his grade.
            c.addStudent(
                r.sclink, "ก",
                {{a ? "Year06" : "YEAR02", "2567"}, {"STATUS", QString(r.sclink) == "00007" ? "ออกก่อน" : "นักเรียน"}});
            const QString gp = QString::fromUtf8(r.grade);
            c.insert(k.subjects,
                     {{"SCLINK", r.sclink},
                      {"Status", "A"},
                      {"EDCODE", "ท32102"},
                      {"DEST", "ภาษาไทย"},
                      {"EdUnit", 1},
                      {"SYT", r.score},
                      {"SYP", r.score},
                      {"SYS", r.score},
                      {"GP", gp},
                      {"GPP", gp},
                      {"GPS", gp},
                      {"EduSort", 1}});
        }
        makePp6Tables(c.db());
        gatherPp6(c.db(), c.level, c.year, *pp6Columns(c.level, k.term), {1}, QDate(2024, 3, 5), {});
        const QString stats = a
            ? "Col05||'|'||Col06||'|'||Col07||'|'||Col08||'|'||Col09||'|'||Col10||'|'||Col11||'|'||Col12||'|'||Col13"
            : "Col05||'|'||Col06||'|'||Col07";
        EXPECT_EQ(c.column("Student002", stats),
                  QStringList{a ? QStringList(3, k.statistics).join('|') : k.statistics});
    }
}

// A class year of blanks is no year: the student has no lines of that class, exactly as with an
// empty year, at every level.
TEST(Pp6Data, AClassYearOfBlanksPrintsNoSubjects)
{
    const struct {
        const school::Level *level;
        const char *cls, *year, *subjects;
    } levels[] = {{&school::Level::A(), "ป.6", "Year06", "Edu_6A"},
                  {&school::Level::B(), "ม.2-2", "YEAR02", "Edu_2A2"},
                  {&school::Level::C(), "ม.5-2", "YEAR02", "Edu_2A2"}};
    const struct {
        QVariant year;
        int lines;
    } years[] = {{"2567", 1}, {"", 0}, {QVariant(), 0}, {" ", 0}, {"   ", 0}};
    for (const auto &l : levels)
        for (const auto &y : years) {
            SCOPED_TRACE(std::string(l.cls) + " '" + y.year.toString().toStdString() + "'");
            FormsCohort c(*l.level);
            c.addStudent("00001", "ก", {{l.year, y.year}});
            c.insert(l.subjects, {{"SCLINK", "00001"}, {"Status", "A"}, {"EDCODE", "ท32102"}, {"DEST", "ไทย"}, {"EdUnit", 1},
                                  {"SYT", 70}, {"GP", "3"}, {"EduSort", 1}});
            makePp6Tables(c.db());
            gatherPp6(c.db(), c.level, c.year, *pp6Columns(c.level, QString::fromUtf8(l.cls)), {1}, QDate(2024, 3, 5), {});
            EXPECT_EQ(c.column("Student002", "Col01", "WHERE SCLINK = '00001'").size(), y.lines);
        }
}

// The birth date and age of the card read the three stored parts as the readers read them: Thai
// digits and abbreviations are dates; a blank part is "ข้อมูลไม่ครบ"; a part the reader refuses (a
// Christian year, a word) or a day the calendar lacks prints the date and the age blank, never a
// guess, and the preview is told whose and what. Printed through a school's template that shows
// the two fields.
TEST(Pp6Data, BirthDateAndAgeReadTheStoredPartsAsTheReadersDo)
{
    const struct {
        const char *day, *month, *year;
        const char *born, *age; // as printed; "" blank
        bool noted;
    } cases[] = {
        {"5", "มีนาคม", "2552", "05/03/2552", "15 ปี 0 เดือน 0 วัน", false},
        {"๕", "มี.ค.", "๒๕๕๒", "05/03/2552", "15 ปี 0 เดือน 0 วัน", false},
        {" 05 ", "มีค", "2552", "05/03/2552", "15 ปี 0 เดือน 0 วัน", false},
        {"29", "2", "2551", "29/02/2551", "16 ปี 0 เดือน 5 วัน", false},
        {"", "มีนาคม", "2552", "ข้อมูลไม่ครบ", "ข้อมูลไม่ครบ", false},
        {"5", "มีนาคม", " ", "ข้อมูลไม่ครบ", "ข้อมูลไม่ครบ", false},
        {"5", "มีนาคม", "2012", "", "", true}, // a Christian year: not 1469, not 2555
        {"5", "มีนาคม", "52", "", "", true},
        {"5", "March", "2552", "", "", true},
        {"x", "มีนาคม", "2552", "", "", true},
        {"32", "มีนาคม", "2552", "", "", true},
        {"29", "กุมภาพันธ์", "2552", "", "", true},
        {"5", "มีนาคม", "๒๐๑๒", "", "", true},
    };
    for (const school::Level *level : school::Level::all()) {
        FormsCohort c(*level);
        QList<qint64> ids;
        int i = 0;
        for (const auto &k : cases) {
            ++i;
            ids << c.addStudent(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("ชื่อ%1").arg(i),
                                {{"BDATE", QString::fromUtf8(k.day)},
                                 {"BMONTH", QString::fromUtf8(k.month)},
                                 {"BYEAR", QString::fromUtf8(k.year)}});
        }
        makePp6Tables(c.db());
        QStringList notes;
        const QString classTerm = level->perTerm() ? (level->code() == "2" ? "ม.2-2" : "ม.5-2") : "ป.6";
        ASSERT_EQ(gatherPp6(c.db(), *level, c.year, *pp6Columns(*level, classTerm), ids, QDate(2567 - 543, 3, 5), {},
                            nullptr, &notes),
                  int(ids.size()));

        report::Report r;
        r.loadXml(
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\" "
                           "PaperWidth=\"210\" PaperHeight=\"297\"><TfrxReportTitle Name=\"Title\" Height=\"100\" "
                           "Width=\"700\"><TfrxMemoView Name=\"Born\" Left=\"0\" Top=\"0\" Width=\"600\" Height=\"20\" "
                           "Text=\"[%1.&#34;วันเกิด&#34;]|[%1.&#34;อายุ&#34;]\"/></TfrxReportTitle></TfrxReportPage>"
                           "</TfrxReport>")
                .arg(pp6DatasetNames(*level).first())
                .toUtf8());
        bindPp6(r, c.app, *level, c.year, {});
        for (const QString &n : notes)
            r.addNote(n);
        const report::PreparedReport out = r.prepare();
        ASSERT_EQ(out.pages.size(), ids.size()) << qPrintable(level->code());
        int notedAt = 0;
        i = 0;
        for (const auto &k : cases) {
            SCOPED_TRACE(std::string(k.day) + "|" + k.month + "|" + k.year + " level " + level->code().toStdString());
            QString printed;
            for (const report::DisplayItem &it : out.pages[i].items)
                if (it.name == "Born")
                    printed = it.plainText().trimmed();
            EXPECT_EQ(printed, QString::fromUtf8(k.born) + "|" + QString::fromUtf8(k.age));
            ++i;
            if (!k.noted)
                continue;
            // Whose, and what he holds.
            ASSERT_LT(notedAt, out.messages.size());
            const QString note = out.messages[notedAt++];
            EXPECT_TRUE(note.contains(QStringLiteral("นายชื่อ%1 ใจดี").arg(i))) << qPrintable(note);
            EXPECT_TRUE(note.contains(QStringLiteral("\"%1 %2 %3\"")
                                          .arg(QString::fromUtf8(k.day).trimmed(), QString::fromUtf8(k.month).trimmed(),
                                               QString::fromUtf8(k.year).trimmed())))
                << qPrintable(note);
        }
        EXPECT_EQ(notedAt, out.messages.size()) << qPrintable(out.messages.join('\n'));
    }
}

// Level A's card averages read each grade as the grade reader does: "๓" is 3; a grade it refuses
// ("5") is not counted as 5 nor as 0 (its hours leave the divisor, not the total hours) and is
// told with the student and the subject.
TEST(Pp6Data, LevelAAveragesLeaveOutGradesTheReaderRefuses)
{
    FormsCohort c(school::Level::A(), "2567");
    c.addStudent("00001", "ก", {{"Year06", "2567"}});
    const auto add = [&](const QString &code, double unit, const QString &gp) {
        c.insert("Edu_6A",
                 {{"SCLINK", "00001"},
                  {"Status", "A"},
                  {"EDCODE", code},
                  {"DEST", "วิชา" + code},
                  {"EdUnit", unit},
                  {"GP", gp},
                  {"GPP", gp},
                  {"GPS", gp},
                  {"SYT", 50},
                  {"EduSort", 1}});
    };
    add("ท16101", 200, "4");
    add("ค16101", 100, "5");
    add("ว16101", 40, "๓");
    makePp6Tables(c.db());
    QStringList notes;
    gatherPp6(c.db(), c.level, c.year, *pp6Columns(c.level, "ป.6"), {1}, QDate(2024, 3, 5), {}, nullptr, &notes);
    // (4×200 + 3×40) / 240; all 340 hours studied.
    EXPECT_EQ(c.column("Student001", "Col20||'|'||Col21||'|'||Col22||'|'||Col23"), QStringList{"340|3.83|3.83|3.83"});
    ASSERT_EQ(notes.size(), 3) << qPrintable(notes.join('\n')); // term 1, term 2 and the year
    for (const QString &n : notes)
        EXPECT_TRUE(n.contains("นายก ใจดี (001)") && n.contains("ค16101") && n.contains("\"5\"")) << qPrintable(n);
}

// A school database made before the assessments defaulted to no value: a never-assessed student's
// row holds 0 in every assessment column, so his report card prints "ไม่ผ่าน" twice and the
// preview notes it. Once the registrar has the zeros emptied, the card prints nothing there and
// the note is gone; a teacher's 0 beside other codes is kept.
TEST(Pp6Data, OldDefaultZerosAreNotedOnThePreviewUntilEmptied)
{
    FormsCohort c(school::Level::C());
    cohort(c);
    // What the older program wrote: 0 in each assessment column of every row made then.
    QStringList zeros;
    for (const QString &col : school::assessmentColumns())
        zeros << db::quoteIdent(col) + QStringLiteral(" = 0");
    c.db().exec(QStringLiteral("UPDATE %1 SET %2 WHERE SCLINK = '00002'").arg(db::quoteIdent(c.table("Student")), zeros.join(',')));
    c.db().exec(QStringLiteral("UPDATE %1 SET %2, AN22 = 3 WHERE SCLINK = '00001'").arg(db::quoteIdent(c.table("Student")), zeros.join(',')));
    const auto print = [&c] {
        makePp6Tables(c.db());
        gatherPp6(c.db(), c.level, c.year, *pp6Columns(c.level, "ม.5-2"), {1, 2}, QDate(2024, 3, 5), {});
        report::Report r;
        r.loadXml(pp6BuiltInTemplate(c.level));
        bindPp6(r, c.app, c.level, c.year, schoolHeader(c.app, "ม.5", c.year));
        return r.notes();
    };
    EXPECT_EQ(print(), QStringList{school::OldAssessmentZeros::printNote(1)});
    EXPECT_EQ(c.column("Student004", "Col03", "WHERE SCLINK = '00002'"), (QStringList{"ไม่ผ่าน", "ไม่ผ่าน"}));
    EXPECT_EQ(c.column("Student004", "Col03", "WHERE SCLINK = '00001'"), (QStringList{"ดีเยี่ยม", "ไม่ผ่าน"}));

    EXPECT_EQ(school::OldAssessmentZeros(c.db()).clear(), 1);
    EXPECT_EQ(print(), QStringList());
    EXPECT_EQ(c.column("Student004", "Col03", "WHERE SCLINK = '00002'"), (QStringList{"", ""}));
    EXPECT_EQ(c.column("Student004", "Col03", "WHERE SCLINK = '00001'"), (QStringList{"ดีเยี่ยม", "ไม่ผ่าน"}));
}

// Numbers an older file left in the cohort's tables as texts in Thai digits print on the card as
// the columns' readers read them, and count so in the class's statistics: the credits (hours at
// level A), the scores, the grade, the number in class and the room. Student ก holds them in
// Arabic digits, ข in Thai ones; the class's highest total is ข's 90 on both cards.
TEST(Pp6Data, NumbersStoredInThaiDigitsPrintAndCountAsRead)
{
    const struct {
        const school::Level *level;
        QString classTerm, subjects, number, room, year;
        QString unit, unitPrinted;                             // ข's credits (hours) as stored and as printed
        QString credits, highest, lowest, average, own, grade; // the line's columns
    } cases[] = {
        {&school::Level::A(), "ป.6", "Edu_6A", "No_06", "Room06", "Year06", "๘๐", "80", "Col03", "Col11", "Col12",
         "Col13", "Col27", "Col30"},
        {&school::Level::B(), "ม.2-2", "Edu_2A2", "NO_02", "ROOM02", "YEAR02", "๑.๕", "1.5", "Col03", "Col05", "Col06",
         "Col07", "Col11", "Col20"},
        {&school::Level::C(), "ม.5-2", "Edu_2A2", "NO_02", "ROOM02", "YEAR02", "๑.๕", "1.5", "Col03", "Col05", "Col06",
         "Col07", "Col11", "Col20"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE("level " + k.level->code().toStdString());
        FormsCohort c(*k.level);
        const qint64 arabic = c.addStudent("00001", "ก", {{k.year, "2566"}, {k.number, 7}, {k.room, "1"}});
        const qint64 thai = c.addStudent("00002", "ข", {{k.year, "2566"}, {k.number, "๑๔"}, {k.room, "๑"}});
        const bool a = !k.level->perTerm();
        c.insert(k.subjects,
                 {{"SCLINK", "00001"},
                  {"Status", "A"},
                  {"EDCODE", "ท32102"},
                  {"DEST", "ภาษาไทย"},
                  {"EdUnit", a ? 80 : 1.5},
                  {"SYP", 35},
                  {"SYS", 35},
                  {"SYT", 70},
                  {"GPP", "2.5"},
                  {"GPS", "2.5"},
                  {"GP", "2.5"},
                  {"EduSort", 1}});
        c.insert(k.subjects,
                 {{"SCLINK", "00002"},
                  {"Status", "A"},
                  {"EDCODE", "ท32102"},
                  {"DEST", "ภาษาไทย"},
                  {"EdUnit", k.unit},
                  {"SYP", "๔๕"},
                  {"SYS", "๔๕"},
                  {"SYT", "๙๐"},
                  {"GPP", "๔"},
                  {"GPS", "๔"},
                  {"GP", "๔"},
                  {"EduSort", "๑"}});
        makePp6Tables(c.db());
        ASSERT_EQ(gatherPp6(c.db(), c.level, c.year, *pp6Columns(c.level, k.classTerm), {arabic, thai},
                            QDate(2024, 3, 5), {}),
                  2);
        EXPECT_EQ(c.column("Student001", "Col00||'|'||Col15"), (QStringList{"7|1", "14|1"}));
        const QString line = QStringList{k.credits, k.highest, k.lowest, k.average, k.own, k.grade}.join("||'|'||");
        EXPECT_EQ(c.column("Student002", line),
                  (QStringList{QStringList{k.unitPrinted, "90", "70", "80", "70", "2.5"}.join('|'),
                               QStringList{k.unitPrinted, "90", "70", "80", "90", "4"}.join('|')}));
        if (a) { // hours and the year's average of ข: 4 over his 80 hours
            EXPECT_EQ(c.column("Student001", "Col20||'|'||Col23", "WHERE SCLINK = '00002'"), QStringList{"80|4.00"});
        }
    }
}
