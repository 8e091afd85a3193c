// The record rules of the secondary levels (B and C): the grade of a term row from its three
// scores, kept grades, the CalGPA switch, the averages after every subject save, new-row
// defaults, quick fills, the set-as-default template and level C's deletion of a term's rows.
#include "RecordFixture.h"

#include "record/GradeRules.h"
#include "record/RecordData.h"
#include "record/RecordLevel.h"
#include "record/RecordMenus.h"

#include <gtest/gtest.h>

using namespace record;

TEST(TermGradeRule, ScoresAreSummedAndBandedInSinglePrecision)
{
    // The three scores are added as float and the sum picks the grade: 10 + 20 + 20 = 50 gives 1,
    // while 49.5 is not rounded up and gives 0. Near 80 neighbouring floats lie about 0.0000076
    // apart, so 79.999999 becomes 80. In the split case 29.999999f stays just under 30, and it is
    // the sum with 30 and 20 that rounds to 80. With letter grades the total is still computed,
    // but the letter remains. Without full marks the total is 0 although the scores add up to 90.
    const struct {
        const char *what;
        float full[3];
        float score[3];
        const char *typed;
        float syt;
        const char *gp; // nullptr: the typed grade stays
    } cases[] = {
        {"50 of 100", {20, 30, 50}, {10, 20, 20}, "", 50, "1"},
        {"49.5 stays below 50", {20, 30, 50}, {10, 19.5f, 20}, "", 49.5f, "0"},
        {"79.999999 is 80 in single precision", {20, 30, 50}, {79.999999f, 0, 0}, "", 80, "4"},
        {"split 79.999999 too", {20, 30, 50}, {29.999999f, 30, 20}, "", 80, "4"},
        {"49.999999 is 50", {20, 30, 50}, {49.999999f, 0, 0}, "0", 50, "1"},
        {"bands", {20, 30, 50}, {20, 20, 34.5f}, "", 74.5f, "3"},
        {"pending kept", {20, 30, 50}, {20, 30, 40}, "ร", 90, nullptr},
        {"not admitted kept", {20, 30, 50}, {5, 5, 0}, "มส", 10, nullptr},
        {"not admitted (time) kept", {20, 30, 50}, {5, 5, 0}, "ขส", 10, nullptr},
        {"no full marks: total 0, typed grade stays", {0, 0, 0}, {20, 30, 40}, "4", 0, nullptr},
        {"no full marks: a letter stays", {0, 0, 0}, {0, 0, 0}, "ผ", 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TermMarks m;
        for (int i = 0; i < 3; ++i) {
            m.full[i] = c.full[i];
            m.score[i] = c.score[i];
        }
        // The typed grade is an input as well: 0 is replaced by the computed 1, whereas ร, มส and
        // ขส hold against any total in the table.
        m.gp = QString::fromUtf8(c.typed);
        const TermOutcome out = termGradeRule(m);
        EXPECT_FLOAT_EQ(out.syt, c.syt);
        // An empty optional tells the caller to leave the typed grade alone. The text <kept>
        // stands in for it, so a grade missing by mistake is readable in the failure output.
        if (c.gp)
            EXPECT_EQ(out.gp.value_or(QStringLiteral("<kept>")), QString::fromUtf8(c.gp));
        else
            EXPECT_FALSE(out.gp.has_value());
    }
}

TEST(TermLevels, ViewsTitlesAndTags)
{
    const RecordLevel &b = RecordLevel::B();
    const RecordLevel &c = RecordLevel::C();
    ASSERT_EQ(b.viewCount(), 13);
    EXPECT_EQ(RecordLevel::A().viewCount(), 19);
    // Subject views run by class and term: view = (class - 1) * 2 + term, so class 3 term 2 is
    // view 6. Activity views follow from 7 on in the same order. Level C uses the same table
    // suffixes, counting classes from 1, but shows them as ม.4 to ม.6: Edu_2A1 is captioned ม.5.
    // View 13 belongs to no class or term, hence its empty tag and picker caption.
    const struct {
        const RecordLevel *level;
        int view;
        const char *suffix, *tag, *caption, *status, *picker;
    } cases[] = {
        {&b, 1, "Edu_1A1", "ม.1-1", "ม.1 เทอม 1", "A", "มัธยมศึกษาปีที่ 1"},
        {&b, 6, "Edu_3A2", "ม.3-2", "ม.3 เทอม 2", "A", "มัธยมศึกษาปีที่ 3"},
        {&c, 3, "Edu_2A1", "ม.5-1", "ม.5 เทอม 1", "A", "มัธยมศึกษาปีที่ 5"},
        {&c, 8, "Edu_1C2", "ม.4-2", "ม.4 เทอม 2", "C", "มัธยมศึกษาปีที่ 4"},
        {&c, 13, "Edu_AB", "", "", "AV", ""},
        {&RecordLevel::A(), 10, "Edu_4A", "ป.4", "ป.4", "B", "ประถมศึกษาปีที่ 4"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.view);
        EXPECT_EQ(k.level->suffix(k.view), QLatin1String(k.suffix));
        EXPECT_EQ(k.level->classTermTag(k.view), QString::fromUtf8(k.tag));
        EXPECT_EQ(k.level->classTermCaption(k.view), QString::fromUtf8(k.caption));
        EXPECT_EQ(k.level->view(k.view).rowStatus(), QLatin1String(k.status));
        EXPECT_EQ(k.level->pickerCaption(k.view), QString::fromUtf8(k.picker));
    }
    // Activities start after the six subject views: 6 + (2 - 1) * 2 + 2 = 10.
    EXPECT_EQ(b.viewOf(RecordView::Activity, 2, 2), 10);
    EXPECT_FALSE(b.deletesTermRows());
    EXPECT_TRUE(c.deletesTermRows());
}

namespace {

// A level-B (ม.2) or level-C (ม.5) class with record data open on student 1.
struct TermFixture : recordtest::Fixture {
    // Held by pointer because it can be built only in the constructor body, once the student is
    // located and the class datasets are at hand. As a member of the derived struct it is
    // destroyed before the base fixture, whose context, cohort and prompter it was given.
    std::unique_ptr<RecordData> data;
    explicit TermFixture(const char *classText = "ม.2") : Fixture(QString::fromUtf8(classText))
    {
        cw->locateStudent(QStringLiteral("00001"));
        ClassData cd{&cw->students(), cw->dataset(QStringLiteral("Table2")), cw->dataset(QStringLiteral("TableSubPicture"))};
        data = std::make_unique<RecordData>(w.context(), cw->cohort(), cd, prompter);
        data->open();
    }
    // Reads the table itself, not the open view, so it shows what was really stored. Column and
    // condition go into the statement as they are; pass fixed SQL text from the tests.
    QVariant value(const char *suffix, const QString &column, const QString &where)
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, db::quoteIdent(table(suffix)), where));
    }
    // The default condition 1 is true for any row, so without an argument the whole table is
    // counted, other students included.
    int count(const char *suffix, const QString &where = QStringLiteral("1"))
    {
        return value(suffix, QStringLiteral("count(*)"), where).toInt();
    }
    // Full marks and scores typed into the first row of a view, saved.
    void typeScores(int view, const QList<double> &full, const QList<double> &scores, const QString &gp = {})
    {
        // Works on the first row of the view, which in view 1 is subject ท21101 of student 00001;
        // the checks look that row up by its code.
        db::Dataset &v = data->table(view);
        v.first();
        v.edit();
        // The two name lists run in parallel: index i pairs a full mark with the score it limits,
        // SYT1 with SYP, SYT2 with SYS and SYT3 with SYF.
        const char *fullNames[3] = {"SYT1", "SYT2", "SYT3"};
        const char *scoreNames[3] = {"SYP", "SYS", "SYF"};
        for (int i = 0; i < 3; ++i) {
            v.setValue(QLatin1String(fullNames[i]), full[i]);
            v.setValue(QLatin1String(scoreNames[i]), scores[i]);
        }
        // Null and empty differ here: left out, the argument is null and the stored grade is not
        // touched, while an empty but non-null string would clear it.
        if (!gp.isNull())
            v.setValue(QStringLiteral("GP"), gp);
        // Posting is what sets off the checks, the grading and the averages. If the row is
        // refused, db::Error passes through to the caller and the row is still in edit.
        v.post();
    }
};

} // namespace

TEST(TermRecord, OpensTheStudentsTermViews)
{
    // Both levels are expected to give the same counts, because their views share the numbering
    // and the table suffixes.
    for (const char *cls : {"ม.2", "ม.5"}) {
        TermFixture f(cls);
        SCOPED_TRACE(cls);
        EXPECT_EQ(f.data->tableCount(), 13);
        EXPECT_EQ(f.data->table(1).rowCount(), 3);  // class 1 term 1
        EXPECT_EQ(f.data->table(2).rowCount(), 1);  // class 1 term 2
        EXPECT_EQ(f.data->table(7).rowCount(), 2);  // activities class 1 term 1
        EXPECT_EQ(f.data->table(13).rowCount(), 3); // learning areas
        EXPECT_EQ(f.data->table(1).field(QStringLiteral("EDUNIT")).displayText(), QStringLiteral("1.5"));
    }
}

TEST(TermRecord, SavingASubjectGradesItAndRecomputesTheStudent)
{
    TermFixture f;
    // 18 + 27 + 40 = 85 out of 100, which falls in the band of grade 4.
    f.typeScores(1, {20, 30, 50}, {18, 27, 40});
    EXPECT_DOUBLE_EQ(f.value("Edu_1A1", QStringLiteral("SYT"), QStringLiteral("EDCODE = 'ท21101' AND SCLINK = '00001'")).toDouble(), 85);
    EXPECT_EQ(f.value("Edu_1A1", QStringLiteral("GP"), QStringLiteral("EDCODE = 'ท21101' AND SCLINK = '00001'")).toString(),
              QStringLiteral("4"));
    // The average was computed again and the list shows it.
    const double letgp = f.scalar(QStringLiteral("SELECT LETGP FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(f.table("Student")))).toDouble();
    // The exact average depends on the student's other rows, so the check asks for a value above 0
    // and then for the same value in the open student list. The latter fails if the list is not
    // refreshed after the recompute.
    EXPECT_GT(letgp, 0);
    EXPECT_DOUBLE_EQ(f.cw->students().field(QStringLiteral("LETGP")).asFloat(), letgp);
}

TEST(TermRecord, AScoreAboveItsFullMarkIsRefusedNamingTheSubject)
{
    // Each score part over its own full mark, at both levels: nothing is stored, the row stays in
    // edit for the correction, and the message names the student, the subject and the full mark.
    const struct {
        const char *cls;
        QList<double> scores;
        const char *message;
    } cases[] = {
        {"ม.2", {150, 0, 0}, "คะแนน 150 ของ เด็กชายสมชาย ใจดี วิชา ท21101 ภาษาไทย เกินคะแนนเต็ม 50"},
        {"ม.5", {0, 31, 0}, "คะแนน 31 ของ เด็กชายสมชาย ใจดี วิชา ท21101 ภาษาไทย เกินคะแนนเต็ม 30"},
        {"ม.5", {0, 0, 20.5}, "คะแนน 20.5 ของ เด็กชายสมชาย ใจดี วิชา ท21101 ภาษาไทย เกินคะแนนเต็ม 20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cls);
        TermFixture f(c.cls);
        const QString where = QStringLiteral("EDCODE = 'ท21101' AND SCLINK = '00001'");
        // Caught by hand instead of with EXPECT_THROW because the wording of the message is
        // checked too; reaching ADD_FAILURE means the score went through.
        try {
            f.typeScores(1, {50, 30, 20}, c.scores);
            ADD_FAILURE() << "the score was stored";
        } catch (const db::Error &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_TRUE(f.data->table(1).isEditing());
        // Total 0 and grade 4 are what the row held before the attempt, so neither the scores nor
        // a grade worked out from them has reached the table.
        EXPECT_DOUBLE_EQ(f.value("Edu_1A1", QStringLiteral("SYT"), where).toDouble(), 0);
        EXPECT_EQ(f.value("Edu_1A1", QStringLiteral("GP"), where).toString(), QStringLiteral("4"));
        // Corrected, the row is stored.
        f.data->table(1).setValue(QStringLiteral("SYP"), 40);
        // The correction continues the same edit without another edit() call, and the full marks
        // typed in the refused attempt are still in the row. 40 + 20 + 10 = 70 is then accepted.
        f.data->table(1).setValue(QStringLiteral("SYS"), 20);
        f.data->table(1).setValue(QStringLiteral("SYF"), 10);
        f.data->table(1).post();
        EXPECT_DOUBLE_EQ(f.value("Edu_1A1", QStringLiteral("SYT"), where).toDouble(), 70);
    }
}

// A recompute that fails after a subject row was saved: level C tells why, level B keeps quiet;
// the saved row stays saved at both.
TEST(TermRecord, RecomputeErrorsAreToldAtLevelCOnly)
{
    const struct {
        const char *cls;
        bool told;
    } cases[] = {{"ม.2", false}, {"ม.5", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cls);
        TermFixture f(c.cls);
        // The trigger blocks updates of the average on the student table alone. The subject table
        // is not affected, so the row is saved and the failure comes afterwards, in the recompute.
        f.db().exec(
            QStringLiteral(
                "CREATE TRIGGER StopAverages BEFORE UPDATE OF LeTGP ON %1 BEGIN SELECT RAISE(ABORT, 'ดิสก์เต็ม'); END")
                .arg(db::quoteIdent(f.table("Student"))));
        // NULL is turned into a dash, so an average that was never computed can be compared before
        // and after as well.
        const QString before =
            f.value("Student", QStringLiteral("ifnull(LeTGP, '-')"), QStringLiteral("SCLINK = '00001'")).toString();
        f.prompter.told.clear();
        // No exception may come out of this call at either level: the recompute's failure must not
        // look like a refusal of the subject row.
        f.typeScores(1, {20, 30, 50}, {18, 27, 40});
        EXPECT_DOUBLE_EQ(
            f.value("Edu_1A1", QStringLiteral("SYT"), QStringLiteral("EDCODE = 'ท21101' AND SCLINK = '00001'"))
                .toDouble(),
            85);
        EXPECT_EQ(
            f.value("Student", QStringLiteral("ifnull(LeTGP, '-')"), QStringLiteral("SCLINK = '00001'")).toString(),
            before);
        if (c.told) {
            ASSERT_EQ(f.prompter.told.size(), 1);
            // The message must carry both the program's own sentence and the database's reason,
            // here the text raised by the trigger.
            EXPECT_TRUE(f.prompter.told.first().startsWith(QStringLiteral("คำนวณผลการเรียนไม่สำเร็จ")))
                << f.prompter.told.first().toStdString();
            EXPECT_TRUE(f.prompter.told.first().contains(QStringLiteral("ดิสก์เต็ม")))
                << f.prompter.told.first().toStdString();
        } else {
            EXPECT_TRUE(f.prompter.told.isEmpty()) << f.prompter.told.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST(TermRecord, OnlyTheExactFalseSwitchesTheRulesOff)
{
    // The scores 1 + 2 + 3 = 6 would be graded 0, while the row starts with grade 4. A 4
    // afterwards therefore means the rules were off, a 0 that they ran. The comparison is exact:
    // lower-case false leaves them on, as does an unrelated word.
    const struct {
        const char *calGpa;
        const char *gp;
    } cases[] = {{"False", "4"}, {"false", "0"}, {"Nil", "0"}};
    for (const auto &c : cases) {
        TermFixture f;
        SCOPED_TRACE(c.calGpa);
        // Written after the record data was opened and still in force for the next save, so the
        // setting has to be looked up later than at opening.
        school::writeSetting(f.db(), f.cw->cohort().zone(QStringLiteral("A")), QStringLiteral("CalGPA"), QLatin1String(c.calGpa));
        f.typeScores(1, {20, 30, 50}, {1, 2, 3});
        EXPECT_EQ(f.value("Edu_1A1", QStringLiteral("GP"), QStringLiteral("EDCODE = 'ท21101' AND SCLINK = '00001'")).toString(),
                  QLatin1String(c.gp));
    }
}

TEST(TermRecord, NewRowsTakeTheStudentsNextSortNumberAndTheirKind)
{
    TermFixture f;
    // The next number follows from the rows the student already has in that view: three subjects
    // give 4, two activities give 3, and an empty view starts at 1.
    const struct {
        int view;
        const char *suffix;
        double sort;
        const char *status;
    } cases[] = {{1, "Edu_1A1", 4, "A"}, {7, "Edu_1C1", 3, "C"}, {8, "Edu_1C2", 1, "C"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix);
        db::Dataset &v = f.data->table(c.view);
        v.append();
        // The quote in the code would break any statement that spliced it in unescaped while the
        // row is saved; the lookup below binds it.
        v.setValue(QStringLiteral("EDCODE"), QStringLiteral("X'1"));
        v.post();
        const QList<QVariantList> rows = f.db().rows(QStringLiteral("SELECT EduSort, Status, SCLINK, Class, Term FROM %1 WHERE EDCODE = ?")
                                                         .arg(db::quoteIdent(f.table(c.suffix))),
                                                     {QStringLiteral("X'1")});
        ASSERT_EQ(rows.size(), 1);
        EXPECT_DOUBLE_EQ(rows[0][0].toDouble(), c.sort);
        EXPECT_EQ(rows[0][1].toString(), QLatin1String(c.status));
        // Student and class were not typed, so the new row must have received them from the view
        // it was appended to. The three views belong to the first class, hence ม.1 throughout.
        EXPECT_EQ(rows[0][2].toString(), QStringLiteral("00001"));
        EXPECT_EQ(rows[0][3].toString(), QStringLiteral("ม.1"));
    }
}

TEST(TermRecord, QuickFillsOfTheSecondaryForm)
{
    TermFixture f;
    // Class 1, term 1 has two activity rows. The count reads the table, so this fill has to store
    // its rows itself.
    f.data->fillActivities(1, 1);
    EXPECT_EQ(f.count("Edu_1C1", QStringLiteral("SCLINK = '00001' AND GP = 'ผ'")), 2);
    db::Dataset &s = f.cw->students();
    // Unlike the activities, these two fills change the student row and leave it in edit; the
    // caller decides whether to post.
    f.data->fillAssessments();
    f.data->fillDecisions();
    EXPECT_TRUE(s.isEditing());
    s.post();
    for (const char *field : {"LEADECIDE", "LEBDECIDE", "ANDECIDE", "QUDECIDE", "EXDECIDE", "EXSUCCESS"})
        EXPECT_EQ(s.field(QLatin1String(field)).asString(), QStringLiteral("ผ่าน")) << field;
    // This field is filled with a rating, ดี, and not with ผ่าน like the six above.
    EXPECT_EQ(s.field(QStringLiteral("ANSUCCESS")).asString(), QStringLiteral("ดี"));
}

TEST(TermRecord, SetAsDefaultWritesTheTemplateWholeOrNotAtAll)
{
    TermFixture f;
    // The template table is reduced to one recognisable old row, so it can be seen whether that
    // row survived or was replaced.
    f.db().exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(f.table("Edu_00"))));
    f.db().exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EduSort, EDCODE, DEST) VALUES "
                               "('0001', 'ม.1-1', '1', 'A', 1, 'old', 'เดิม')")
                    .arg(db::quoteIdent(f.table("Edu_00"))));
    // Refuses one particular subject, so the save breaks off at that row. As a TEMP trigger it
    // belongs to this connection and does not become part of the database file.
    f.db().exec(QStringLiteral("CREATE TEMP TRIGGER stop_one BEFORE INSERT ON %1 WHEN NEW.EDCODE = 'ก21902' "
                               "BEGIN SELECT RAISE(ABORT, 'stop'); END")
                    .arg(db::quoteIdent(f.table("Edu_00"))));
    EXPECT_THROW(saveViewsAsTemplate(*f.data, QStringLiteral("0001")), db::Error);
    // One row, and still the old one: removing the former template and writing the new rows must
    // succeed or be undone together, or the user would be left with half a template.
    EXPECT_EQ(f.count("Edu_00"), 1);
    EXPECT_EQ(f.count("Edu_00", QStringLiteral("EDCODE = 'old'")), 1);
    f.db().exec(QStringLiteral("DROP TRIGGER stop_one"));

    // Four subjects, two activities, three areas; the additional subject keeps its kind.
    EXPECT_EQ(saveViewsAsTemplate(*f.data, QStringLiteral("0001")), 9);
    // Class and term end up in separate columns, ม.1 and 2, not as one tag such as ม.1-2.
    EXPECT_EQ(f.count("Edu_00", QStringLiteral("EDCODE = 'ว21201' AND Status = 'B' AND Term = '2' AND Class = 'ม.1'")), 1);
    EXPECT_EQ(f.count("Edu_00", QStringLiteral("Status = 'C' AND Term = '1'")), 2);
    EXPECT_EQ(f.count("Edu_00", QStringLiteral("Status = 'AV'")), 3);
}

TEST(TermRecord, LevelCDeletesTheStudentsRowsOfOneTerm)
{
    TermFixture f("ม.5");
    // The return value is the number of rows deleted, here the three subjects of view 1.
    EXPECT_EQ(deleteStudentRows(*f.data, 1), 3);
    EXPECT_EQ(f.count("Edu_1A1", QStringLiteral("SCLINK = '00001'")), 0);
    // Another student's row in the same table and the same student's row of the other term must
    // stay, so the deletion has to be limited by student as well as by term.
    EXPECT_EQ(f.count("Edu_1A1", QStringLiteral("SCLINK = '00002'")), 1);
    EXPECT_EQ(f.count("Edu_1A2", QStringLiteral("SCLINK = '00001'")), 1);
    // The open view must show the deletion too, without being reopened by the caller.
    EXPECT_EQ(f.data->table(1).rowCount(), 0);
}

TEST(TermRecord, FieldMenuOfTheSecondaryFormByField)
{
    // The kind of a field does not decide whether the averages are computed again: CGPA06 and
    // PGPA01 are both check boxes and YEAR03 and LEBDECIDE both text, yet in each pair just the
    // first asks for a recompute.
    const struct {
        const char *field;
        WiredField::Kind kind;
        bool recompute;
    } cases[] = {{"NOBOOK", WiredField::Number, false}, {"LEBDECIDE", WiredField::Text, false},
                 {"YEAR03", WiredField::Text, true},    {"LETPERCENT", WiredField::Percent, true},
                 {"CGPA06", WiredField::CheckBox, true}, {"PGPA01", WiredField::CheckBox, false},
                 {"MEMO", WiredField::Rich, false}};
    for (const auto &c : cases) {
        const auto w = wiredTermField(QLatin1String(c.field));
        // Stops the test here for a field that is not found, because the lines below dereference
        // the optional.
        ASSERT_TRUE(w.has_value()) << c.field;
        EXPECT_EQ(w->kind, c.kind) << c.field;
        EXPECT_EQ(w->recompute, c.recompute) << c.field;
    }
    // A field the menu does not serve gives an empty optional rather than some default kind, so
    // callers have to test the result first.
    EXPECT_FALSE(wiredTermField(QStringLiteral("FNAME")).has_value());
}
