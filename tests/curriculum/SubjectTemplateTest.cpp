// Applying the subject template to a student: the edge cases of each variant, the bulk commands
// and their all-or-nothing behaviour.

#include "CohortFixture.h"
#include "core/Feedback.h"
#include "curriculum/DefaultCatalogue.h"
#include "curriculum/GradePoints.h"
#include "curriculum/SubjectTemplate.h"
#include <gtest/gtest.h>

using namespace curriculum;
using curriculumtest::CohortDb;

namespace {

// Checks that applying the template table Edu_00 rewrites a student's subject, activity and
// learning-area rows without losing results that still belong somewhere. The Template tests run at
// each of the three levels: tplRow fills the template, entered adds rows with scores, app builds
// the request, and rows reads the outcome back as text lines in rowid order. The later tests drive
// the commands that work on whole classes or on a new student, and compare table dumps to show
// that a failure or a trial run leaves nothing changed. Results that a re-apply removes or writes
// over are collected as LostResult entries and checked against the database.
struct LevelCase {
    const char *level;
    const char *tplClass; // CLASS of template rows of the first class
    const char *classText; // SwClass
    const char *table, *activities;
};
const LevelCase kLevels[] = {{"1", "ป.1", "ป.1", "Edu_1A", "Edu_1C"},
                             {"2", "ม.1", "ม.1-1", "Edu_1A1", "Edu_1C1"},
                             {"3", "ม.4", "ม.4-1", "Edu_1A1", "Edu_1C1"}};

class Template : public ::testing::TestWithParam<LevelCase> {
protected:
    // Declared before t because members are initialised in declaration order and t is built from
    // p.level.
    const LevelCase &p = GetParam();
    CohortDb t{QString::fromLatin1(p.level)};
    bool levelA() const { return t.c.shellLevel().isPrimary(); }

    void tplRow(const QString &status, const QString &code, const QString &name, double unit, int sort,
                const QString &plan = QStringLiteral("0001"))
    {
        // SYP 60 and SYT1 70 differ on purpose: the full marks read back tell which template
        // column they came from. Learning areas (AV) get an empty class, and DESCODE is the first
        // character of the code.
        t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EDCODE, DEST, DESCODE, EDUNIT, EduSort, "
                                 "SYP, SYS, SYF, SYT1, ENCODE) VALUES (?, ?, '1', ?, ?, ?, ?, ?, ?, 60, 20, 20, 70, 'EN')")
                      .arg(t.c.quoted(QStringLiteral("Edu_00"))),
                  {plan, status == QLatin1String("AV") ? QString() : QString::fromUtf8(p.tplClass), status, code, name,
                   code.left(1), unit, sort});
    }
    // An entered subject row of student 00001 with scores.
    void entered(const QString &table, const QString &status, const QString &code, const QString &name, const QString &gp,
                 const QString &sclink = QStringLiteral("00001"))
    {
        // The score 33 and the full mark 44 occur nowhere in the template rows, so finding them
        // later shows they were carried over from this row.
        t.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, Status, EDCODE, DEST, GP, SY1, SYT1) VALUES (?, ?, ?, ?, ?, 33, 44)")
                      .arg(t.c.quoted(table)),
                  {sclink, status, code, name, gp});
    }
    // Builds a request for student 00001 on plan 0001. Kind C goes to the activity table, AV to
    // Edu_AB with no class text, and other kinds to the subject table. del asks for old rows
    // without a match to go, and grade is the result given to new activities.
    Application app(const QString &kind, bool del, const QString &grade = {})
    {
        const bool act = kind == QLatin1String("C");
        const bool av = kind == QLatin1String("AV");
        return {av ? QStringLiteral("Edu_AB") : QString::fromUtf8(act ? p.activities : p.table),
                av ? QString() : QString::fromUtf8(p.classText), kind, QStringLiteral("00001"), del, grade, QStringLiteral("0001")};
    }
    // The student's rows: code, name, status, grade, SY1, SYT1 (full marks), one line each.
    QStringList rows(const QString &table, const QString &sclink = QStringLiteral("00001"))
    {
        QStringList out;
        // Rowid order makes the expected lists check the order in which the rows stand, not just
        // their content.
        for (const QVariantList &r : t.db.rows(QStringLiteral("SELECT EDCODE, DEST, Status, GP, SY1, SYT1 FROM %1 WHERE SCLINK = ? "
                                                              "ORDER BY rowid").arg(t.c.quoted(table)),
                                               {sclink})) {
            QStringList f;
            // NULL becomes "-" and an empty string stays blank, so a grade that is absent can be
            // told from one stored as empty text.
            for (const QVariant &v : r)
                f << (v.isNull() ? QStringLiteral("-") : v.toString());
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    QString table() const { return QString::fromUtf8(p.table); }
    // Full marks a row matched with an entered one ends with: the template's SYP on level B,
    // the old row's otherwise.
    QString keptMarks() const { return *t.c.level == school::Level::B() ? QStringLiteral("60") : QStringLiteral("44"); }
    // A row with no entered counterpart gets the template's SYP, 60, on level B and 0 on the
    // others; the template's 70 does not reach it through a merge.
    QString newMarks() const { return *t.c.level == school::Level::B() ? QStringLiteral("60") : QStringLiteral("0"); }
};

} // namespace

TEST_P(Template, NewStudentGetsEveryTemplateRow)
{
    tplRow(QStringLiteral("A"), QStringLiteral("ท101"), QStringLiteral("ภาษาไทย"), 1.5, 1);
    tplRow(QStringLiteral("A"), QStringLiteral("ค101"), QStringLiteral("คณิตศาสตร์"), 1.0, 2);
    // Same name and class as the first row but another plan, so picking it up would add a third
    // line.
    tplRow(QStringLiteral("A"), QStringLiteral("ท201"), QStringLiteral("ภาษาไทย"), 1.0, 1, QStringLiteral("0002")); // other plan
    mergeTemplateRows(t.db, t.c, app(QStringLiteral("A"), false));
    EXPECT_EQ(rows(table()), QStringList({QStringLiteral("ท101|ภาษาไทย|A|-|0|") + newMarks(),
                                          QStringLiteral("ค101|คณิตศาสตร์|A|-|0|") + newMarks()}));
    if (levelA()) { // the replacing variant gives the same rows, full marks from the template
        // It runs over the two rows the merge has just made, so a list of two also shows they were
        // replaced and not doubled.
        replaceTemplateRows(t.db, t.c, app(QStringLiteral("A"), false));
        EXPECT_EQ(rows(table()), QStringList({QStringLiteral("ท101|ภาษาไทย|A|-|0|70"), QStringLiteral("ค101|คณิตศาสตร์|A|-|0|70")}));
    }
}

TEST_P(Template, ScoresFollowCodeOrNameAcrossChanges)
{
    // ท101 renamed, ค101 recoded (to ค102), ว101 both changed (to ว109 "วิทย์ใหม่"), ส101 dropped.
    tplRow(QStringLiteral("A"), QStringLiteral("ท101"), QStringLiteral("ภาษาไทยใหม่"), 1.5, 1);
    tplRow(QStringLiteral("A"), QStringLiteral("ค102"), QStringLiteral("คณิตศาสตร์"), 1.0, 2);
    tplRow(QStringLiteral("A"), QStringLiteral("ว109"), QStringLiteral("วิทย์ใหม่"), 1.0, 3);
    entered(table(), QStringLiteral("A"), QStringLiteral("ท101"), QStringLiteral("ภาษาไทย"), QStringLiteral("3"));
    entered(table(), QStringLiteral("A"), QStringLiteral("ค101"), QStringLiteral("คณิตศาสตร์"), QStringLiteral("2.5"));
    entered(table(), QStringLiteral("A"), QStringLiteral("ว101"), QStringLiteral("วิทยาศาสตร์"), QStringLiteral("4"));
    // A grade of "0" counts as no reason to keep a row the template lost, so this one goes at
    // level C too, where ว101 with grade 4 stays.
    entered(table(), QStringLiteral("A"), QStringLiteral("ส101"), QStringLiteral("สังคม"), QStringLiteral("0"));
    // The same code and name under another student is the control: its lines are taken before the
    // merge and must be identical afterwards.
    entered(table(), QStringLiteral("A"), QStringLiteral("ท101"), QStringLiteral("ภาษาไทย"), QStringLiteral("1"), QStringLiteral("00002"));
    const QStringList other = rows(table(), QStringLiteral("00002"));

    mergeTemplateRows(t.db, t.c, app(QStringLiteral("A"), true));
    // ท101 is found by its code and takes the new name with its old grade 3; ค102 is found by its
    // name and takes over 2.5 from ค101. ว109 matches neither way, so it starts with no grade and
    // score 0.
    QStringList expected{QStringLiteral("ท101|ภาษาไทยใหม่|A|3|33|") + keptMarks(),
                         QStringLiteral("ค102|คณิตศาสตร์|A|2.5|33|") + keptMarks(),
                         QStringLiteral("ว109|วิทย์ใหม่|A|-|0|") + newMarks()};
    if (*t.c.level == school::Level::C()) // level C keeps the graded subject the template lost
        expected << QStringLiteral("ว101|วิทยาศาสตร์|A|4|33|44");
    EXPECT_EQ(rows(table()), expected);
    EXPECT_EQ(rows(table(), QStringLiteral("00002")), other);
}

// With del false, rows the template doesn't know survive with their results, and matched ones take
// on the template's spelling.
TEST_P(Template, MergeModeKeepsOtherRowsAndIgnoresCase)
{
    tplRow(QStringLiteral("A"), QStringLiteral("EN101"), QStringLiteral("English"), 1.0, 1);
    tplRow(QStringLiteral("A"), QStringLiteral("ท101"), QStringLiteral("ภาษาไทย"), 1.0, 2);
    // Both code and name differ from the template, the code in case alone, so grade 3.5 reaches
    // EN101 only through a comparison that ignores case.
    entered(table(), QStringLiteral("A"), QStringLiteral("en101"), QStringLiteral("english old"), QStringLiteral("3.5"));
    entered(table(), QStringLiteral("A"), QStringLiteral("X1"), QStringLiteral("ชุมนุม'พิเศษ"), QStringLiteral("4"));
    mergeTemplateRows(t.db, t.c, app(QStringLiteral("A"), false));
    // The matched row stands first, the unmatched X1 keeps its score and full mark of 44, and the
    // new ท101 comes last.
    EXPECT_EQ(rows(table()), QStringList({QStringLiteral("EN101|English|A|3.5|33|") + keptMarks(),
                                          QStringLiteral("X1|ชุมนุม'พิเศษ|A|4|33|44"),
                                          QStringLiteral("ท101|ภาษาไทย|A|-|0|") + newMarks()}));
}

TEST_P(Template, ActivitiesAreMadeAfreshWithOrWithoutPassGrade)
{
    tplRow(QStringLiteral("C"), QStringLiteral("ก901"), QStringLiteral("แนะแนว"), 40, 1);
    // Zero hours is the special case: at level A such an activity gets no pass grade, whereas
    // levels B and C give it "ผ" like the rest.
    tplRow(QStringLiteral("C"), QStringLiteral("ก902"), QStringLiteral("ชุมนุม"), 0, 2);
    entered(QString::fromUtf8(p.activities), QStringLiteral("C"), QStringLiteral("ก901"), QStringLiteral("แนะแนว"), QStringLiteral("มผ"));
    mergeTemplateRows(t.db, t.c, app(QStringLiteral("C"), true, QStringLiteral("ผ")));
    const QString marks = *t.c.level == school::Level::B() ? QStringLiteral("60") : QStringLiteral("0");
    // The entered "มผ" and the score 33 are both gone although ก901 matches by code and name: with
    // del set, activities start over from the template.
    EXPECT_EQ(rows(QString::fromUtf8(p.activities)),
              QStringList({QStringLiteral("ก901|แนะแนว|C|ผ|0|") + marks,
                           QStringLiteral("ก902|ชุมนุม|C|") + (levelA() ? QStringLiteral("-") : QStringLiteral("ผ")) + QStringLiteral("|0|") + marks}));
    // Without a grade in the request the "ผ" given a moment ago isn't carried over either, so both
    // rows end with NULL.
    mergeTemplateRows(t.db, t.c, app(QStringLiteral("C"), true));
    EXPECT_EQ(rows(QString::fromUtf8(p.activities)),
              QStringList({QStringLiteral("ก901|แนะแนว|C|-|0|") + marks, QStringLiteral("ก902|ชุมนุม|C|-|0|") + marks}));
}

// Template names stored before they were read as lines, with a zero-width space, a byte-order
// mark or a no-break space pasted around them: a student's rows copied from them hold the names
// as a line reads them, and an activity (found by its name) is found again when the template is
// applied once more, its result kept, not given a second row.
TEST_P(Template, NamesPastedIntoTheTemplateAreCopiedAsLinesAndFoundAgain)
{
    // Outer blanks and the zero-width space disappear, while the no-break space between the two
    // words turns into a plain one, so the copy reads "ชุมนุม ดนตรี".
    tplRow(QStringLiteral("C"), QStringLiteral("ก905"), QStringLiteral("\u200bชุมนุม\u00a0ดนตรี\u00a0"), 0, 1);
    tplRow(QStringLiteral("A"), QStringLiteral("ท101"), QStringLiteral("\ufeffภาษาไทย\u200b"), 1.0, 1);
    const QString activities = QString::fromUtf8(p.activities);
    const QString marks = *t.c.level == school::Level::B() ? QStringLiteral("60") : QStringLiteral("0");
    mergeTemplateRows(t.db, t.c, app(QStringLiteral("C"), false));
    EXPECT_EQ(rows(activities), QStringList({QStringLiteral("ก905|ชุมนุม ดนตรี|C|-|0|") + marks}));
    // Gives the row a result, so that the second merge has something to lose if it fails to find
    // the row again.
    t.db.exec(QStringLiteral("UPDATE %1 SET GP = 'ผ'").arg(t.c.quoted(activities)));
    mergeTemplateRows(t.db, t.c, app(QStringLiteral("C"), false));
    EXPECT_EQ(rows(activities), QStringList({QStringLiteral("ก905|ชุมนุม ดนตรี|C|ผ|0|") + marks}));
    mergeTemplateRows(t.db, t.c, app(QStringLiteral("A"), false));
    EXPECT_EQ(rows(table()), QStringList({QStringLiteral("ท101|ภาษาไทย|A|-|0|") + newMarks()}));
    if (levelA()) { // the replacing variant copies them the same way
        replaceTemplateRows(t.db, t.c, app(QStringLiteral("A"), false));
        EXPECT_EQ(rows(table()), QStringList({QStringLiteral("ท101|ภาษาไทย|A|-|0|70")}));
    }
}

// Credits and hours kept in the template before their reader existed, in Thai digits or with a
// pasted blank: the students' rows get them as numbers, and level A's pass grade goes on the
// activity whose hours are written so.
TEST_P(Template, UnitsKeptInThaiDigitsAreCopiedAsNumbers)
{
    // The %1 is filled with a quoted table name for each use; the code stays a bound parameter.
    const QString unitOf = QStringLiteral("SELECT EDUNIT FROM %1 WHERE EDCODE = ?");
    for (const QString &stored : {QStringLiteral("๑.๕"), QStringLiteral("\u00a01.5"), QStringLiteral("1.5\u200b")}) {
        SCOPED_TRACE(stored.toStdString());
        // The template is emptied at each turn because the codes repeat. The student's rows from
        // the turn before remain, and the merges below replace them as they run with del set.
        t.db.exec(QStringLiteral("DELETE FROM %1").arg(t.c.quoted(QStringLiteral("Edu_00"))));
        tplRow(QStringLiteral("A"), QStringLiteral("ท101"), QStringLiteral("ภาษาไทย"), 0, 1);
        tplRow(QStringLiteral("C"), QStringLiteral("ก901"), QStringLiteral("แนะแนว"), 0, 1);
        // tplRow takes the unit as a number, so the text spelling has to be written over it
        // afterwards, in both template rows at once.
        t.set(QStringLiteral("Edu_00"), QStringLiteral("EDUNIT = ?"), {stored});
        mergeTemplateRows(t.db, t.c, app(QStringLiteral("A"), true));
        mergeTemplateRows(t.db, t.c, app(QStringLiteral("C"), true, QStringLiteral("ผ")));
        // Each of the three spellings must come out as the number 1.5.
        EXPECT_EQ(t.value(unitOf.arg(t.c.quoted(table())), {QStringLiteral("ท101")}), QVariant(1.5));
        EXPECT_EQ(t.value(unitOf.arg(t.c.quoted(QString::fromUtf8(p.activities))), {QStringLiteral("ก901")}),
                  QVariant(1.5));
        // Field 3, counted from zero, is the grade. At level A it is "ผ" only if the hours were
        // read as more than zero, since an activity with zero hours gets none.
        EXPECT_EQ(rows(QString::fromUtf8(p.activities)).value(0).section(QLatin1Char('|'), 3, 3), QStringLiteral("ผ"));
    }
}

// A subject whose only result is a score kept in Thai digits or with a pasted blank, with no
// grade yet: replacing the rows tells it as a result that goes.
TEST_P(Template, AScoreKeptInThaiDigitsIsToldWhenItGoes)
{
    tplRow(QStringLiteral("A"), QStringLiteral("ท101"), QStringLiteral("ภาษาไทย"), 1.0, 1);
    for (const QString &stored : {QStringLiteral("๘๐"), QStringLiteral("8\u200b")}) {
        SCOPED_TRACE(stored.toStdString());
        // GP is left out, so SY1 alone has to make the row count as a result. The merge removes
        // the row, so each turn inserts it again.
        t.db.exec(QStringLiteral(
                      "INSERT INTO %1 (SCLINK, Status, EDCODE, DEST, SY1) VALUES ('00001', 'A', 'ค999', 'วิชาเก่า', ?)")
                      .arg(t.c.quoted(table())),
                  {stored});
        QList<LostResult> lost;
        mergeTemplateRows(t.db, t.c, app(QStringLiteral("A"), true), &lost);
        // Stops the test on a wrong count, because first() below needs an element in the list. The
        // ungraded ท101 row left from the first turn must not be counted in the second.
        ASSERT_EQ(lost.size(), 1);
        EXPECT_EQ(lost.first().code, QStringLiteral("ค999"));
    }
}

TEST_P(Template, LearningAreasIgnoreTheClass)
{
    tplRow(QStringLiteral("AV"), QStringLiteral("ท"), QStringLiteral("ภาษาไทย"), 4, 1);
    tplRow(QStringLiteral("AV"), QStringLiteral("ค"), QStringLiteral("คณิตศาสตร์"), 4, 2);
    Application a = app(QStringLiteral("AV"), true);
    // app leaves the class empty for this kind. Setting one here shows it does not filter: the
    // template's learning areas have no class, and a comparison would find none of them.
    a.classText = QString::fromUtf8(p.classText);
    mergeTemplateRows(t.db, t.c, a);
    EXPECT_EQ(rows(QStringLiteral("Edu_AB")).size(), 2);
    EXPECT_EQ(t.value(QStringLiteral("SELECT count(*) FROM %1 WHERE Status = 'AV'").arg(t.c.quoted(QStringLiteral("Edu_AB")))).toInt(), 2);
}

TEST_P(Template, FailureLeavesTheRowsAsTheyWere)
{
    tplRow(QStringLiteral("A"), QStringLiteral("ท101"), QStringLiteral("ภาษาไทย"), 1.0, 1);
    tplRow(QStringLiteral("A"), QStringLiteral("ค101"), QStringLiteral("คณิตศาสตร์"), 1.0, 2);
    entered(table(), QStringLiteral("A"), QStringLiteral("ท101"), QStringLiteral("ภาษาไทย"), QStringLiteral("3"));
    const QString before = t.dump(table());
    // The trigger refuses the second template row. By then the old rows may be gone and ท101
    // written, so there is work to undo when the error comes.
    t.db.execScript(QStringLiteral("CREATE TRIGGER stop BEFORE INSERT ON %1 WHEN NEW.EDCODE = 'ค101' BEGIN SELECT RAISE(ABORT, 'stop'); END")
                        .arg(t.c.quoted(table())));
    // A single merge reports failure by throwing, unlike the bulk commands further down, which
    // return an outcome with an error text.
    EXPECT_THROW(mergeTemplateRows(t.db, t.c, app(QStringLiteral("A"), true)), db::Error);
    EXPECT_EQ(t.dump(table()), before);
    if (levelA()) {
        EXPECT_THROW(replaceTemplateRows(t.db, t.c, app(QStringLiteral("A"), true)), db::Error);
        EXPECT_EQ(t.dump(table()), before);
    }
    // An open transaction left behind by the exception would swallow the next commands on this
    // connection.
    EXPECT_FALSE(t.db.inTransaction());
}

INSTANTIATE_TEST_SUITE_P(Levels, Template, ::testing::ValuesIn(kLevels),
                         [](const auto &info) { return std::string("level") + info.param.level; });

TEST(TemplateLevelA, KindsOfOneTableAreAppliedSeparately)
{
    CohortDb t(QStringLiteral("1"));
    // All of these rows belong to ป.2 of plan 0001 and have no Term, since level A classes are not
    // split by term.
    const auto tpl = [&](const char *status, const char *code, const char *name, int sort) {
        t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Status, EDCODE, DEST, EDUNIT, EduSort) VALUES ('0001', 'ป.2', ?, ?, ?, 40, ?)")
                      .arg(t.c.quoted(QStringLiteral("Edu_00"))),
                  {QString::fromUtf8(status), QString::fromUtf8(code), QString::fromUtf8(name), sort});
    };
    // Sort numbers 10 and 9 tell numeric order from text order: as numbers ค12101 comes first, as
    // text "10" would put ท12101 first.
    tpl("A", "ท12101", "ภาษาไทย", 10);
    tpl("A", "ค12101", "คณิตศาสตร์", 9);
    tpl("B", "ส12231", "หน้าที่พลเมือง", 1);
    // An old additional row whose name matches a basic subject restores into that row.
    t.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, Status, EDCODE, DEST, GP, SY1) VALUES ('00001', 'B', 'ท9', 'ภาษาไทย', '4', 80)")
                  .arg(t.c.quoted(QStringLiteral("Edu_2A"))));
    // Kind A with del set may remove rows of Status A, but the old row ท9 has Status B in the same
    // table and must outlive this step.
    const Application basic{QStringLiteral("Edu_2A"), QStringLiteral("ป.2"), QStringLiteral("A"), QStringLiteral("00001"), true, {}, QStringLiteral("0001")};
    mergeTemplateRows(t.db, t.c, basic);
    // The basic rows come in sort-number order; the old additional row is untouched by kind "A".
    EXPECT_EQ(t.db.rows(QStringLiteral("SELECT EDCODE, GP FROM %1 ORDER BY rowid").arg(t.c.quoted(QStringLiteral("Edu_2A")))),
              QList<QVariantList>({{QStringLiteral("ท9"), QStringLiteral("4")},
                                   {QStringLiteral("ค12101"), QVariant()},
                                   {QStringLiteral("ท12101"), QVariant()}}));
    Application additional = basic;
    additional.kind = QStringLiteral("B");
    mergeTemplateRows(t.db, t.c, additional);
    // Applying kind B finds no additional template row for ท9. Its name, ภาษาไทย, leads to the
    // basic row ท12101, which takes over grade 4 and score 80, and ท9 itself goes. The new ส12231
    // is the one additional row left.
    EXPECT_EQ(t.db.rows(QStringLiteral("SELECT EDCODE, Status, GP, SY1 FROM %1 ORDER BY rowid").arg(t.c.quoted(QStringLiteral("Edu_2A")))),
              QList<QVariantList>({{QStringLiteral("ค12101"), QStringLiteral("A"), QVariant(), 0},
                                   {QStringLiteral("ท12101"), QStringLiteral("A"), QStringLiteral("4"), 80},
                                   {QStringLiteral("ส12231"), QStringLiteral("B"), QVariant(), 0}}));
}

TEST(TemplateLevelA, ReplacingOrdersBySortNumberAsTextNumber)
{
    CohortDb t(QStringLiteral("1"));
    // The numbers are stored from text and inserted in descending order, so neither insertion
    // order nor text order (10, 2, 9) gives the expected 2, 9, 10.
    for (const char *sort : {"10", "9", "2"})
        t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Status, EDCODE, EduSort) VALUES ('0001', 'ป.1', 'C', ?, ?)")
                      .arg(t.c.quoted(QStringLiteral("Edu_00"))),
                  {QStringLiteral("ก") + QString::fromLatin1(sort), QString::fromLatin1(sort)});
    // This graded row is missing from the result although the request has del false: the replacing
    // variant clears the student's rows of the kind in any case.
    t.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, Status, EDCODE, GP) VALUES ('00001', 'C', 'old', 'ผ')").arg(t.c.quoted(QStringLiteral("Edu_1C"))));
    replaceTemplateRows(t.db, t.c,
                        {QStringLiteral("Edu_1C"),
                         QStringLiteral("ป.1"),
                         QStringLiteral(" C "),
                         QStringLiteral("00001"),
                         false,
                         {},
                         QStringLiteral("0001")});
    EXPECT_EQ(t.db.rows(QStringLiteral("SELECT EDCODE, Class FROM %1 ORDER BY rowid").arg(t.c.quoted(QStringLiteral("Edu_1C")))),
              QList<QVariantList>({{QStringLiteral("ก2"), QStringLiteral("ป.1")},
                                   {QStringLiteral("ก9"), QStringLiteral("ป.1")},
                                   {QStringLiteral("ก10"), QStringLiteral("ป.1")}}));
}

namespace {
// Keeps what the command last reported. maximum starts at -1, so a begin that was not called can't
// be mistaken for a run over zero students.
class RecordingProgress : public core::Progress {
public:
    void begin(const QString &caption, int maximum) override { this->caption = caption; this->maximum = maximum; }
    void setValue(int v) override { value = v; }
    QString caption;
    int maximum = -1, value = 0;
};
} // namespace

TEST(Reapply, TickedClassesOfEveryStudentAllOrNothing)
{
    CohortDb t(QStringLiteral("3"));
    t.addStudent(QStringLiteral("00001"));
    t.addStudent(QStringLiteral("00002"));
    t.addStudent(QStringLiteral("00003"), QStringLiteral("0001"), QStringLiteral("จบการศึกษา"));
    // Both rows are of term 2, so they belong to the tables ending in 2 and not to those of the
    // first term.
    for (const char *cls : {"ม.4", "ม.6"})
        t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EDCODE, DEST, EDUNIT) VALUES ('0001', ?, '2', 'C', 'ก1', 'แนะแนว', 20)")
                      .arg(t.c.quoted(QStringLiteral("Edu_00"))),
                  {QString::fromUtf8(cls)});
    // These helpers count rows from 1, while the ReapplyRow array counts from 0: row 6 is rows[5],
    // class ม.6-2, activity table Edu_3C2.
    EXPECT_EQ(reapplyClass(t.c, 6), QStringLiteral("ม.6-2"));
    EXPECT_EQ(reapplyTable(t.c, 6, true), QStringLiteral("Edu_3C2"));
    ReapplyRow rows[6];
    // The first flag ticks the row and the second asks for the pass grade on its activities.
    rows[1] = {true, true};  // ม.4-2 with "ผ"
    rows[5] = {true, false}; // ม.6-2
    RecordingProgress progress;
    const BulkOutcome out = reapplyTemplates(t.db, t.c, ReapplyItem::Activities, rows, &progress);
    ASSERT_TRUE(out.ok) << out.error.toStdString();
    // The steps are students, not tables: two classes are ticked and two of the three students are
    // enrolled, and reaching 2 at the end means each of them was reported.
    EXPECT_EQ(progress.maximum, 2); // level C: enrolled students only
    EXPECT_EQ(progress.value, 2);
    const auto count = [&](const char *table, const char *where) {
        return t.value(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(t.c.quoted(QString::fromLatin1(table)), QString::fromUtf8(where))).toInt();
    };
    // One activity for each of two students gives 2 in either table; the grade differs because
    // only row 2 asked for it.
    EXPECT_EQ(count("Edu_1C2", "GP = 'ผ'"), 2);
    EXPECT_EQ(count("Edu_3C2", "GP IS NULL"), 2);
    EXPECT_EQ(count("Edu_1C2", "SCLINK = '00003'"), 0);

    // A failure at the second student undoes the first one's changes as well.
    const QString before = t.dump(QStringLiteral("Edu_1C2"));
    // Student 00001 passes the trigger and 00002 does not, so the failure comes with one student's
    // rows possibly already rewritten.
    t.db.execScript(QStringLiteral("CREATE TRIGGER stop BEFORE INSERT ON %1 WHEN NEW.SCLINK = '00002' BEGIN SELECT RAISE(ABORT, 'stop'); END")
                        .arg(t.c.quoted(QStringLiteral("Edu_1C2"))));
    // Without the pass grade, 00001 would change from "ผ" to NULL. That makes an incomplete
    // rollback show in the dump; repeating the same request could hide it.
    rows[1] = {true, false};
    const BulkOutcome failed = reapplyTemplates(t.db, t.c, ReapplyItem::Activities, rows);
    EXPECT_FALSE(failed.ok);
    // The message has to name the student at whom the command stopped.
    EXPECT_TRUE(failed.error.contains(QStringLiteral("00002")));
    EXPECT_EQ(t.dump(QStringLiteral("Edu_1C2")), before);
}

TEST(LearningAreas, StandardAreasThenEveryStudentGetsHisPlans)
{
    for (const char *level : {"1", "2"}) {
        CohortDb t(QString::fromLatin1(level));
        t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, DEST) VALUES ('0001', 'สามัญ'), ('0002', 'พิเศษ')").arg(t.c.quoted(QStringLiteral("Edu_Plan"))));
        // The old AV row must be replaced, not added to: were it kept, plan 0001 would count 10
        // areas below instead of 9.
        t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Status, EDCODE) VALUES ('0001', 'AV', 'old'), ('0001', 'A', 'ท101')")
                      .arg(t.c.quoted(QStringLiteral("Edu_00"))));
        stdEduGroupNew(t.db, t.c);
        // Each plan gets its own full set: 9 areas whose units add up to 22.
        EXPECT_EQ(t.db.rows(QStringLiteral("SELECT PLLINK, count(*), sum(EDUNIT), max(SGP7) FROM %1 WHERE Status = 'AV' GROUP BY PLLINK")
                                .arg(t.c.quoted(QStringLiteral("Edu_00")))),
                  QList<QVariantList>({{QStringLiteral("0001"), 9, 22, 80}, {QStringLiteral("0002"), 9, 22, 80}}));
        EXPECT_EQ(t.value(QStringLiteral("SELECT DEST FROM %1 WHERE Status = 'AV' AND EduSort = 9").arg(t.c.quoted(QStringLiteral("Edu_00")))),
                  QVariant(QStringLiteral("การศึกษาค้นคว้าด้วยตนเอง (IS)")));

        // The plan is stored with blanks around it. It must still find the template rows of 0002,
        // and the rows made from it carry the plan without blanks.
        t.addStudent(QStringLiteral("00001"), QStringLiteral(" 0002 "));
        // This student has left early but gets the areas too; unlike the level C re-apply, the
        // command does not skip him.
        t.addStudent(QStringLiteral("00002"), QStringLiteral("0001"), QStringLiteral("ออกก่อน"));
        t.addArea(QStringLiteral("00001"), QStringLiteral("old"));
        ASSERT_TRUE(learningAreasToAll(t.db, t.c));
        // Nine rows for 00001 also means that the area "old" was removed. The result is grouped by
        // student alone, and PLLINK is one value within each group as all rows of a student follow
        // one plan.
        EXPECT_EQ(t.db.rows(QStringLiteral("SELECT SCLINK, PLLINK, count(*) FROM %1 GROUP BY SCLINK").arg(t.c.quoted(QStringLiteral("Edu_AB")))),
                  QList<QVariantList>({{QStringLiteral("00001"), QStringLiteral("0002"), 9}, {QStringLiteral("00002"), QStringLiteral("0001"), 9}}));
    }
}

TEST(NewStudent, GetsOneRowForEveryTemplateRowOfHisPlan)
{
    for (const char *level : {"1", "2", "3"}) {
        CohortDb t(QString::fromLatin1(level));
        // The comparison at the end would hold trivially on an empty template, so the filling must
        // report at least one row.
        ASSERT_GT(fillEmptyTemplate(t.db, t.c), 0);
        // One learning area for each plan: the one of plan 0002 must not reach a student on 0001.
        t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Status, EDCODE, DEST) VALUES ('0001', 'AV', 'ท', 'ภาษาไทย'), "
                                 "('0002', 'AV', 'ค', 'คณิตศาสตร์')").arg(t.c.quoted(QStringLiteral("Edu_00"))));
        applyTemplateToNewStudent(t.db, t.c, QStringLiteral("00007"), QStringLiteral("0001"));
        int rows = 0;
        // Goes through the six re-apply rows twice, for subjects and for activities, to add up
        // what the student received over all of them.
        for (int k = 1; k <= 6; ++k)
            for (bool act : {false, true})
                rows += t.value(QStringLiteral("SELECT count(*) FROM %1 WHERE SCLINK = '00007' AND PLLINK = '0001'")
                                    .arg(t.c.quoted(reapplyTable(t.c, k, act)))).toInt();
        // Learning areas are counted without a plan filter, so a row wrongly taken from plan 0002
        // would raise the sum above the template's count.
        rows += t.value(QStringLiteral("SELECT count(*) FROM %1 WHERE SCLINK = '00007'").arg(t.c.quoted(QStringLiteral("Edu_AB")))).toInt();
        EXPECT_EQ(rows, t.value(QStringLiteral("SELECT count(*) FROM %1 WHERE PLLINK = '0001'").arg(t.c.quoted(QStringLiteral("Edu_00")))).toInt())
            << level;
    }
}

TEST(Reapply, CountsTheResultsItWouldRemoveAndRecomputesTheAverages)
{
    // Level, its first counted class and its reapply row, and how many results go: levels A and
    // B drop every unmatched graded row, level C keeps those whose grade is not "0".
    const struct {
        const char *level, *cls;
        // row counts from 1 as in the re-apply list; lost is the number of results expected to go.
        int row, lost;
    } levels[] = {{"1", "ป.4", 4, 2}, {"2", "ม.1", 1, 2}, {"3", "ม.4", 1, 1}};
    for (const auto &l : levels) {
        SCOPED_TRACE(l.level);
        CohortDb t{QString::fromLatin1(l.level)};
        // The table has to agree with the class in cls and the position in row, otherwise the
        // re-apply would work on another table than the one filled here.
        const QString table = t.firstCounted();
        t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EDCODE, DEST, EDUNIT, EduSort) "
                                 "VALUES ('0001', ?, '1', 'A', 'ท101', 'ภาษาไทย', 40, 1)")
                      .arg(t.c.quoted(QStringLiteral("Edu_00"))),
                  {QString::fromUtf8(l.cls)});
        t.addStudent(QStringLiteral("00001"));
        t.addStudent(QStringLiteral("00002"));
        // The code matches the template, so this grade of 1 is kept and is not among the losses.
        t.addSubject(table, QStringLiteral("00001"), QStringLiteral("ท101"), QStringLiteral("1"), 40);
        t.addSubject(table, QStringLiteral("00001"), QStringLiteral("ค999"), QStringLiteral("4"), 40); // graded, unmatched
        t.addSubject(table, QStringLiteral("00001"), QStringLiteral("ว999"), QStringLiteral("0"), 40); // a fail is a result
        t.addSubject(table, QStringLiteral("00001"), QStringLiteral("ส999"), QVariant(), 40);          // nothing entered
        // An empty string is no result, just like the NULL above. Student 00002 therefore loses a
        // row but no result, which is why one student is counted below.
        t.addSubject(table, QStringLiteral("00002"), QStringLiteral("ส999"), QString(), 40);
        // Gives each row a name built from its code, so none matches the template's ภาษาไทย and
        // matching rests on the code alone.
        t.set(table, QStringLiteral("DEST = 'วิชา ' || EDCODE"));
        // Plants averages that don't follow from the grades; they must be gone once the re-apply
        // has recomputed them.
        t.set(QStringLiteral("Student"), QStringLiteral("LeTGP = 0.16, LETUNIT = 28"));

        ReapplyRow rows[6];
        rows[l.row - 1].apply = true;
        // Students are dumped along with the subjects because a re-apply changes both the rows and
        // the averages.
        const QString before = t.dump(table) + t.dump(QStringLiteral("Student"));
        const QList<LostResult> losing = reapplyLosses(t.db, t.c, ReapplyItem::Basic, rows);
        EXPECT_EQ(t.dump(table) + t.dump(QStringLiteral("Student")), before); // a trial changes nothing
        // On levels A and B ค999 with 4 and ว999 with 0 go, making 2. Level C keeps ค999, leaving
        // 1.
        EXPECT_EQ(losing.size(), l.lost);
        EXPECT_EQ(lostStudentCount(losing), 1);
        EXPECT_TRUE(reapplyLossQuestion(t.db, t.c, losing)
                        .contains(QStringLiteral("จะลบผลการเรียน %1 รายการ ของนักเรียน 1 คน").arg(l.lost)));

        // The real run fills its own list, which must name the same losses that the trial counted.
        QList<LostResult> lost;
        ASSERT_TRUE(reapplyTemplates(t.db, t.c, ReapplyItem::Basic, rows, nullptr, &lost));
        QStringList codes;
        for (const LostResult &r : lost)
            codes << r.sclink + QLatin1Char(' ') + r.code + QLatin1Char(' ') + r.grade;
        // Each entry reads student, code, grade; the kept ท101 and the ungraded ส999 appear in
        // neither list.
        EXPECT_EQ(codes, (l.lost == 2 ? QStringList{"00001 ค999 4", "00001 ว999 0"} : QStringList{"00001 ว999 0"}));
        EXPECT_TRUE(lostResultsReport(t.db, t.c, lost).contains(QStringLiteral("ว999 (0)")));

        // The averages stand as a fresh computation gives them, for both students.
        const QString computed = t.dump(QStringLiteral("Student"));
        // Computes the averages again over the new rows. Had the re-apply left them stale, this
        // would change the Student table and the dumps would differ.
        ASSERT_TRUE(recomputeResultsOf(t.db, t.c, {QStringLiteral("00001"), QStringLiteral("00002")},
                                       readGpaSettings(t.db, t.c)));
        EXPECT_EQ(t.dump(QStringLiteral("Student")), computed);
        // Two equal dumps could also mean that nothing was computed either time, so the planted
        // 0.16 must have been replaced.
        EXPECT_NE(t.value(QStringLiteral("SELECT LeTGP FROM %1 WHERE SCLINK = '00001'").arg(t.c.quoted(QStringLiteral("Student")))),
                  QVariant(0.16));
    }
}

TEST(Reapply, AResultARestoreWritesOverIsCountedAndNamed)
{
    // Each case: the template rows and the student's rows of the table before the re-apply, and
    // the results the re-apply replaces. A restore lands on a row that already holds a result of
    // its own: level A's row of the other kind found by name, a second old row of one code, and
    // level C's second graded leftover of one code.
    struct Row {
        // Used for template rows and for old rows alike; gp and sy1 count only for the old ones,
        // as the template insert leaves them out.
        const char *status, *code, *name, *gp;
        int sy1;
    };
    // In each case the later old row writes over the earlier result. At level A, ท9 has no
    // additional template row, so its 4/80 lands by name on ท14101 and replaces 2/55. At level B
    // two rows share ท21101 and 1/52 replaces 3/70. At level C two leftovers share ง30201 and 2/60
    // replaces 3.5/75. The replaced one is what must be reported.
    const struct {
        const char *level, *cls, *table;
        int reapplyRow;
        ReapplyItem item;
        QList<Row> tpl, old;
        QStringList replaced;
    } cases[] = {
        {"1",
         "ป.4",
         "Edu_4A",
         4,
         ReapplyItem::Additional,
         {{"A", "ท14101", "ภาษาไทย", "", 0}, {"B", "ส14231", "หน้าที่พลเมือง", "", 0}},
         {{"A", "ท14101", "ภาษาไทย", "2", 55}, {"B", "ท9", "ภาษาไทย", "4", 80}},
         {"ท14101 ภาษาไทย 2"}},
        {"2",
         "ม.1",
         "Edu_1A1",
         1,
         ReapplyItem::Basic,
         {{"A", "ท21101", "ภาษาไทย 1", "", 0}},
         {{"A", "ท21101", "ภาษาไทย 1", "3", 70}, {"A", "ท21101", "ภาษาไทยเสริม", "1", 52}},
         {"ท21101 ภาษาไทย 1 3"}},
        {"3",
         "ม.4",
         "Edu_1A1",
         1,
         ReapplyItem::Basic,
         {{"A", "ท31101", "ภาษาไทย 1", "", 0}},
         {{"B", "ง30201", "คอมพิวเตอร์", "3.5", 75}, {"B", "ง30201", "คอมพิวเตอร์ 2", "2", 60}},
         {"ง30201 คอมพิวเตอร์ 3.5"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.level);
        CohortDb t{QString::fromLatin1(k.level)};
        for (const Row &r : k.tpl)
            t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EDCODE, DEST, EDUNIT, EduSort) "
                                     "VALUES ('0001', ?, '1', ?, ?, ?, 1, 1)")
                          .arg(t.c.quoted(QStringLiteral("Edu_00"))),
                      {QString::fromUtf8(k.cls), QString::fromUtf8(r.status), QString::fromUtf8(r.code),
                       QString::fromUtf8(r.name)});
        // The student is needed because the bulk command goes through the students, not through
        // the subject rows.
        t.addStudent(QStringLiteral("00001"));
        for (const Row &r : k.old)
            t.db.exec(
                QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Class, Term, Status, EDCODE, DEST, GP, SY1, EDUNIT) "
                               "VALUES ('00001', '0001', ?, '1', ?, ?, ?, ?, ?, 1)")
                    .arg(t.c.quoted(QString::fromLatin1(k.table))),
                {QString::fromUtf8(k.cls), QString::fromUtf8(r.status), QString::fromUtf8(r.code),
                 QString::fromUtf8(r.name), QString::fromUtf8(r.gp), r.sy1});
        // The results as the database holds them: grade and score of every row that has one.
        const auto results = [&] {
            QStringList out;
            // Grade and score are joined into one text such as "2/55", so a row that kept its
            // grade but took another score would count as changed.
            for (const QVariantList &r :
                 t.db.rows(QStringLiteral("SELECT GP || '/' || SY1 FROM %1 WHERE trim(ifnull(GP, '')) <> '' "
                                          "ORDER BY 1")
                               .arg(t.c.quoted(QString::fromLatin1(k.table)))))
                out << r.value(0).toString();
            return out;
        };
        const QStringList before = results();
        ReapplyRow rows[6];
        rows[k.reapplyRow - 1].apply = true;
        // The trial has to come before the real run, while the old results are still there to be
        // found.
        const QList<LostResult> losing = reapplyLosses(t.db, t.c, k.item, rows);
        QList<LostResult> lost;
        ASSERT_TRUE(reapplyTemplates(t.db, t.c, k.item, rows, nullptr, &lost));
        QStringList named;
        for (const LostResult &l : lost)
            named << l.code + QLatin1Char(' ') + l.name + QLatin1Char(' ') + l.grade;
        // Compares codes, names and grades, so it also shows that the overwritten result is named
        // and not the one that took its place.
        EXPECT_EQ(named, k.replaced);
        EXPECT_EQ(losing.size(), lost.size());
        EXPECT_TRUE(reapplyLossQuestion(t.db, t.c, losing)
                        .contains(QStringLiteral("จะลบผลการเรียน %1 รายการ").arg(k.replaced.size())));
        // What the question counted is what went from the database.
        QStringList gone = before;
        // Takes out one equal entry for each surviving result, so equal results are counted
        // separately. At level A, "2/55" and "4/80" less the surviving "4/80" leaves "2/55": one
        // result gone, as reported.
        for (const QString &r : results())
            gone.removeOne(r);
        EXPECT_EQ(gone.size(), lost.size()) << gone.join(QLatin1Char(' ')).toStdString();
    }
}
