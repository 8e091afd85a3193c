// The record window's right-click menus and its set-as-default command: a field's value to the
// default record or to other students, a grid's rows from the plan, a subject deleted from every
// student, renumbering, and the student's rows as the plan's template. Bulk writes are whole or
// nothing, and texts with quotes are stored as typed.
#include "RecordFixture.h"

#include "db/ColumnKinds.h"
#include "record/RecordData.h"
#include "record/RecordKeys.h"
#include "record/RecordMenus.h"
#include "record/RecordWindowIds.h"
#include "record/ui/ChoiceDialog.h"
#include "record/ui/ChoiceDialogIds.h"
#include "record/ui/RecordGrid.h"
#include "record/ui/RecordWindow.h"
#include "support/DatabaseContents.h"
#include "support/DialogAnswers.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace record;
namespace ids = record::recordwindow;
using recordtest::t;

namespace {

struct MenuFixture : recordtest::Fixture {
    std::unique_ptr<RecordData> data;
    db::Dataset *defaults = nullptr;

    MenuFixture()
    {
        // Student 2 follows another plan, student 3 has left.
        db().exec(QStringLiteral("UPDATE %1 SET PLLINK = '0002', DEST = 'พิเศษ' WHERE SCLINK = '00002'").arg(db::quoteIdent(t("Student"))));
        db().exec(QStringLiteral("UPDATE %1 SET STATUS = 'จบการศึกษา' WHERE SCLINK = '00003'").arg(db::quoteIdent(t("Student"))));
        cw->students().refresh();
        cw->locateStudent(QStringLiteral("00001"));
        ClassData cd{&cw->students(), cw->dataset(QStringLiteral("Table2")), cw->dataset(QStringLiteral("TableSubPicture"))};
        data = std::make_unique<RecordData>(w.context(), cw->cohort(), cd, prompter);
        data->open();
        defaults = cw->dataset(QStringLiteral("UniTable1_Default"));
    }
    QVariant student(const QString &column, const char *sclink)
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ?").arg(column, db::quoteIdent(t("Student"))),
                      {QLatin1String(sclink)});
    }
    void setAll(const QString &column, const QVariant &value)
    {
        db().exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(db::quoteIdent(t("Student")), column), {value});
        cw->students().refresh();
    }
    int count(const char *table, const QString &where = QStringLiteral("1"), const QVariantList &values = {})
    {
        return scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(db::quoteIdent(t(table)), where), values).toInt();
    }
    void templateRow(const char *cls, const char *status, double sort, const char *code, const char *name, double hours,
                     const char *plan = "0001")
    {
        db().exec(QStringLiteral("INSERT INTO %1 (PLLINK, SCLINK, Class, Status, EduSort, DESCODE, EDCODE, DEST, EDUNIT, SYT1, SY1) "
                                 "VALUES (?, '', ?, ?, ?, '', ?, ?, ?, 60, 60)")
                      .arg(db::quoteIdent(t("Edu_00"))),
                  {QLatin1String(plan), QString::fromUtf8(cls), QLatin1String(status), sort, QString::fromUtf8(code),
                   QString::fromUtf8(name), hours});
    }
    QStringList codes(int table)
    {
        QStringList c;
        db::Dataset &v = data->table(table);
        for (int r = 0; r < v.rowCount(); ++r)
            c << v.valueAt(r, v.fieldIndex(QStringLiteral("EDCODE"))).toString();
        return c;
    }
};

} // namespace

TEST(FieldMenu, WiringFollowsTheFormsControls)
{
    const struct {
        QLatin1String control;
        const char *field;
        WiredField::Kind kind;
        bool recompute;
    } cases[] = {{ids::BackBookBox, "NOBOOK", WiredField::Number, false},
                 {ids::NationalityBox, "NATION", WiredField::Text, false},
                 {ids::FrontYearBoxes[0], "YEAR01", WiredField::Text, true},
                 {ids::FrontYearBoxes[5], "YEAR06", WiredField::Text, true},
                 {ids::SchoolPercentBox, "LETPERCENT", WiredField::Percent, true},
                 {ids::MemoRemark, "MEMO", WiredField::Rich, false},
                 {ids::NoCalculationBoxes[2], "CGPA03", WiredField::CheckBox, true},
                 {ids::NoPrintBoxes[5], "PGPA06", WiredField::CheckBox, false},
                 {ids::TestPercentBox, "", WiredField::None, false},
                 {ids::BackYearBoxes[0], "", WiredField::None, false}};
    for (const auto &c : cases) {
        const auto w = wiredField(c.control);
        ASSERT_TRUE(w.has_value()) << c.control.data();
        EXPECT_EQ(w->field, QLatin1String(c.field)) << c.control.data();
        EXPECT_EQ(w->kind, c.kind) << c.control.data();
        EXPECT_EQ(w->recompute, c.recompute) << c.control.data();
    }
    EXPECT_FALSE(wiredField(ids::FirstNameBox).has_value()); // first name: no menu
}

TEST(FieldMenu, BulkResultsReachTheRightStudentsAndStoreQuotesAsTyped)
{
    const struct {
        QLatin1String control;
        int result;
        const char *text;
        const char *before[3]; // the field of students 1, 2, 3 before ("" empty, "-" NULL)
        const char *after[3];
    } cases[] = {
        // All enrolled students; a leaver keeps his value.
        {ids::NationalityBox, ToAll, "ไทย'ลาว", {"x", "y", "z"}, {"ไทย'ลาว", "ไทย'ลาว", "z"}},
        // The same plan only.
        {ids::NationalityBox, ToSamePlan, "ไทย", {"x", "y", "z"}, {"ไทย", "y", "z"}},
        // The same plan and only where still empty: student 1 has a value.
        {ids::ReligionBox, ToSamePlanEmpty, "พุทธ", {"คริสต์", "", ""}, {"คริสต์", "", ""}},
        {ids::ReligionBox, ToSamePlanEmpty, "พุทธ", {"-", "", ""}, {"พุทธ", "", ""}},
        // Book numbers too are written only where still empty, never over a student's own number.
        {ids::FrontBookBox, ToSamePlanEmpty, "00009", {"00001", "00001", "00001"}, {"00001", "00001", "00001"}},
        {ids::FrontNumberBox, ToSamePlanEmpty, "00009", {"-", "", "00001"}, {"00009", "", "00001"}},
    };
    for (const auto &c : cases) {
        MenuFixture f;
        const WiredField w = *wiredField(c.control);
        const char *keys[3] = {"00001", "00002", "00003"};
        for (int i = 0; i < 3; ++i)
            f.db().exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE SCLINK = ?").arg(db::quoteIdent(t("Student")), w.field),
                        {QLatin1String(c.before[i]) == QLatin1String("-") ? QVariant() : QVariant(QString::fromUtf8(c.before[i])),
                         QLatin1String(keys[i])});
        f.cw->students().refresh();
        f.cw->locateStudent(QStringLiteral("00001"));
        applyFieldToStudents(*f.data, w, c.result, QString::fromUtf8(c.text));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.student(w.field, keys[i]).toString(), QString::fromUtf8(c.after[i])) << c.control.data() << " " << c.result << " " << i;
        // The list shows the new values.
        EXPECT_EQ(f.cw->students().field(w.field).asString(), QString::fromUtf8(c.after[0]));
    }
}

TEST(FieldMenu, PercentAndCheckBoxesFollowTheirOwnRules)
{
    MenuFixture f;
    const WiredField percent = *wiredField(ids::SchoolPercentBox);
    applyFieldToStudents(f.data.operator*(), percent, ToAll, QString());
    EXPECT_TRUE(f.student(QStringLiteral("LETPERCENT"), "00001").isNull());
    EXPECT_TRUE(f.student(QStringLiteral("LETPERCENT"), "00002").isNull());
    applyFieldToStudents(*f.data, percent, ToSamePlan, QString());
    EXPECT_EQ(f.student(QStringLiteral("LETPERCENT"), "00001"), QVariant(QString()));

    const WiredField box = *wiredField(ids::NoCalculationBoxes[1]); // CGPA02
    EXPECT_EQ(applyFieldToStudents(*f.data, box, ToSamePlanEmpty, QStringLiteral("1")), 0);
    EXPECT_EQ(f.student(QStringLiteral("CGPA02"), "00001").toInt(), 0);
    EXPECT_EQ(applyFieldToStudents(*f.data, box, ToAll, QStringLiteral("1")), 2);
    EXPECT_EQ(f.student(QStringLiteral("CGPA02"), "00002").toInt(), 1);
    EXPECT_EQ(f.student(QStringLiteral("CGPA02"), "00003").toInt(), 0);
    // Controls without a field set nothing.
    EXPECT_EQ(applyFieldToStudents(*f.data, *wiredField(ids::TestPercentBox), ToAll, QStringLiteral("20")), 0);
}

TEST(FieldMenu, GradeYearsRecomputeTheClassOtherFieldsDoNot)
{
    MenuFixture f;
    f.setAll(QStringLiteral("LETGP"), 9.99);
    applyFieldToStudents(*f.data, *wiredField(ids::FormerSchoolBox), ToAll, QStringLiteral("โรงเรียนเดิม"));
    EXPECT_DOUBLE_EQ(f.student(QStringLiteral("LETGP"), "00001").toDouble(), 9.99);
    applyFieldToStudents(*f.data, *wiredField(ids::FrontYearBoxes[2]), ToAll, QStringLiteral("2564"));
    EXPECT_EQ(f.student(QStringLiteral("YEAR03"), "00002").toString(), QStringLiteral("2564"));
    EXPECT_NE(f.student(QStringLiteral("LETGP"), "00001").toDouble(), 9.99);
    EXPECT_NE(f.student(QStringLiteral("LETGP"), "00002").toDouble(), 9.99);
}

TEST(FieldMenu, AFailingBulkWriteChangesNoStudent)
{
    MenuFixture f;
    f.setAll(QStringLiteral("NATION"), QStringLiteral("เดิม"));
    // A value the field's reader refuses (a Christian year) is written to nobody.
    f.setAll(QStringLiteral("YEAR02"), QStringLiteral("2568"));
    EXPECT_THROW(applyFieldToStudents(*f.data, *wiredField(ids::FrontYearBoxes[1]), ToAll, QStringLiteral("2012")),
                 db::RefusedValue);
    EXPECT_EQ(f.count("Student", QStringLiteral("YEAR02 = '2568'")), 3);
    f.db().exec(QStringLiteral("CREATE TEMP TRIGGER stop_one BEFORE UPDATE ON %1 WHEN NEW.SCLINK = '00002' "
                               "BEGIN SELECT RAISE(ABORT, 'stop'); END")
                    .arg(db::quoteIdent(t("Student"))));
    EXPECT_THROW(applyFieldToStudents(*f.data, *wiredField(ids::NationalityBox), ToAll, QStringLiteral("ไทย")), db::Error);
    EXPECT_EQ(f.student(QStringLiteral("NATION"), "00001").toString(), QStringLiteral("เดิม"));
    EXPECT_FALSE(f.db().inTransaction());
}

TEST(FieldMenu, ResultOneCopiesTheFieldIntoTheDefaultRecord)
{
    MenuFixture f;
    ASSERT_NE(f.defaults, nullptr);
    db::Dataset &s = f.cw->students();
    s.edit();
    s.setValue(QStringLiteral("NATION"), QStringLiteral("ไทย"));
    s.setValue(QStringLiteral("YEAR06"), QStringLiteral("2567"));
    s.setValue(QStringLiteral("NOBOOK"), QStringLiteral("00077"));
    s.setValue(QStringLiteral("LETPERCENT"), QVariant());
    s.post();
    for (const QLatin1String control : {ids::NationalityBox, ids::FrontYearBoxes[5], ids::FrontBookBox, ids::SchoolPercentBox})
        copyFieldToDefault(*wiredField(control), s, *f.defaults);
    EXPECT_FALSE(f.defaults->isEditing());
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT NATION FROM %1").arg(db::quoteIdent(t("Student_Default")))).toString(), QStringLiteral("ไทย"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT YEAR06 FROM %1").arg(db::quoteIdent(t("Student_Default")))).toString(), QStringLiteral("2567"));
    EXPECT_NE(f.scalar(QStringLiteral("SELECT ifnull(NOBOOK,'') FROM %1").arg(db::quoteIdent(t("Student_Default")))).toString(), QStringLiteral("00077"));
    EXPECT_TRUE(f.scalar(QStringLiteral("SELECT LETPERCENT FROM %1").arg(db::quoteIdent(t("Student_Default")))).isNull());
    EXPECT_EQ(f.count("Student_Default"), 1);
}

TEST(GridMenu, TitlesAndDeleteCaption)
{
    const RecordLevel &a = RecordLevel::A();
    EXPECT_EQ(a.menuTitle(1), QStringLiteral("รายวิชาพื้นฐานชั้น ป.1"));
    EXPECT_EQ(a.menuTitle(12), QStringLiteral("รายวิชาเพิ่มเติม ป.6"));
    EXPECT_EQ(a.menuTitle(15), QStringLiteral("รายวิชากิจกรรมพัฒนาผู้เรียน ป.3"));
    EXPECT_EQ(a.menuTitle(19), QStringLiteral("รายวิชากลุ่มสาระการเรียนรู้"));
    // Levels B and C: the class and term of the grid.
    EXPECT_EQ(RecordLevel::B().menuTitle(4), QStringLiteral("รายวิชาชั้น ม.2 เทอม 2"));
    EXPECT_EQ(RecordLevel::C().menuTitle(7), QStringLiteral("รายวิชา กิจกรรมพัฒนาผู้เรียน ม.4 เทอม 1"));
    EXPECT_EQ(gridDeleteCaption(QStringLiteral("ท14101"), QStringLiteral("ภาษาไทย")),
              QStringLiteral("ต้องการ ลบเฉพาะวิชา  ท14101 ภาษาไทย ของนักเรียนทุกคน ออก"));
}

TEST(GridMenu, ADoubleClickOpensTheCatalogueGroupOfTheGridsRows)
{
    const struct {
        const RecordLevel &level;
        int view;
        const char *group;
    } cases[] = {
        {RecordLevel::A(), 1, "รายวิชาพื้นฐาน"},       {RecordLevel::A(), 6, "รายวิชาพื้นฐาน"},
        {RecordLevel::A(), 7, "รายวิชาเพิ่มเติม"},       {RecordLevel::A(), 12, "รายวิชาเพิ่มเติม"},
        {RecordLevel::A(), 13, "กิจกรรมพัฒนาผู้เรียน"}, {RecordLevel::B(), 1, "รายวิชา"},
        {RecordLevel::B(), 7, "กิจกรรมพัฒนาผู้เรียน"},  {RecordLevel::C(), 6, "รายวิชา"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(catalogueGroupOf(c.level, c.view), QString::fromUtf8(c.group)) << c.level.code().toStdString() << c.view;
}

TEST(PrintMenu, EachItemPrintsItsPagesAndCopy)
{
    namespace ids = recordwindow;
    const struct {
        QLatin1String item;
        const char *pages; // nullptr: the item prints nothing
        const char *copies;
    } cases[] = {
        {ids::PrintOriginalFront, "หน้าแรก", "ต้นฉบับ"},  {ids::PrintOriginalBack, "หน้าหลัง", "ต้นฉบับ"},
        {ids::PrintOriginalBoth, "AB", "ต้นฉบับ"},       {ids::PrintCopyFront, "หน้าแรก", "สำเนา"},
        {ids::PrintCopyBack, "หน้าหลัง", "สำเนา"},       {ids::PrintCopyBoth, "AB", "สำเนา"},
        {ids::PrintOriginalFourColumns, nullptr, nullptr}, {QLatin1String(""), nullptr, nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<PrintChoice> choice = printChoiceOf(c.item);
        ASSERT_EQ(choice.has_value(), c.pages != nullptr) << c.item.data();
        if (choice) {
            EXPECT_EQ(choice->pages, QString::fromUtf8(c.pages)) << c.item.data();
            EXPECT_EQ(choice->copies, QString::fromUtf8(c.copies)) << c.item.data();
        }
    }
}

TEST(GridMenu, RecreatingFromThePlanKeepsScoresOfListedSubjectsOnly)
{
    MenuFixture f;
    f.db().exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(t("Edu_00"))));
    f.templateRow("ป.4", "A", 1, "ส14101", "สังคมศึกษา", 80);
    f.templateRow("ป.4", "A", 2, "ท14101", "ภาษาไทย", 200);
    f.templateRow("ป.4", "B", 1, "อ14201", "ภาษาอังกฤษเพิ่ม", 40);
    f.templateRow("", "AV", 1, "ส", "สังคมศึกษา", 0);
    f.templateRow("", "AV", 2, "ท", "ภาษาไทย", 0);
    const LossAnswer yes = [](const QList<curriculum::LostResult> &) { return true; };
    GridRecreation what;
    what.grid = 4; // ป.4 basic
    recreateGridRows(*f.data, what, yes);
    EXPECT_EQ(f.codes(4), (QStringList{QStringLiteral("ส14101"), QStringLiteral("ท14101")}));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT GP FROM %1 WHERE SCLINK = '00001' AND EDCODE = 'ท14101'").arg(db::quoteIdent(t("Edu_4A")))).toString(),
              QStringLiteral("4"));
    // The additional subjects of ป.4 are not touched by the basic grid.
    EXPECT_EQ(f.codes(10), QStringList{QStringLiteral("ว14201")});
    // The learning-area grid: every old row goes.
    what.grid = 19;
    recreateGridRows(*f.data, what, yes);
    EXPECT_EQ(f.codes(19), (QStringList{QStringLiteral("ส"), QStringLiteral("ท")}));
    EXPECT_EQ(f.count("Edu_AB", QStringLiteral("SCLINK = '00001'")), 2);
}

TEST(GridMenu, DeletingASubjectTakesItFromEveryStudentByCodeElseByName)
{
    MenuFixture f;
    ASSERT_TRUE(f.data->table(4).locate(QStringLiteral("EDCODE"), QStringLiteral("ท14101")));
    EXPECT_EQ(deleteSubjectEverywhere(*f.data, 4), 2); // students 1 and 2
    EXPECT_EQ(f.count("Edu_4A", QStringLiteral("EDCODE = 'ท14101'")), 0);
    EXPECT_EQ(f.data->table(4).rowCount(), 2);
    // A row with neither code nor name deletes nothing.
    db::Dataset &v = f.data->table(4);
    v.first();
    v.edit();
    v.setValue(QStringLiteral("EDCODE"), QString());
    v.setValue(QStringLiteral("DEST"), QString());
    v.post();
    const int before = f.count("Edu_4A");
    EXPECT_EQ(deleteSubjectEverywhere(*f.data, 4), 0);
    EXPECT_EQ(f.count("Edu_4A"), before);
    // A name with a quote is matched as it stands.
    f.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, Class, Status, EduSort, EDCODE, DEST, EDUNIT) VALUES "
                               "('00001', 'ป.4', 'C', 3, '', 'ชุมนุม''คอม', 10)").arg(db::quoteIdent(t("Edu_4C"))));
    f.data->table(16).refresh();
    ASSERT_TRUE(f.data->table(16).locate(QStringLiteral("DEST"), QStringLiteral("ชุมนุม'คอม")));
    EXPECT_EQ(deleteSubjectEverywhere(*f.data, 16), 1);
}

TEST(GridMenu, RenumberGivesOneTwoThreeInThePresentOrder)
{
    MenuFixture f;
    const double sorts[3][2] = {{1, 5}, {2, 9}, {3, 12}};
    for (const auto &s : sorts)
        f.db().exec(QStringLiteral("UPDATE %1 SET EduSort = ? WHERE SCLINK = '00001' AND Status = 'A' AND EduSort = ?")
                        .arg(db::quoteIdent(t("Edu_4A"))),
                    {s[1], s[0]});
    f.data->table(4).refresh();
    const QStringList order = f.codes(4);
    renumberGrid(*f.data, 4);
    EXPECT_EQ(f.codes(4), order);
    const QList<QVariantList> rows = f.db().rows(
        QStringLiteral("SELECT EduSort FROM %1 WHERE SCLINK = '00001' AND Status = 'A' ORDER BY EduSort").arg(db::quoteIdent(t("Edu_4A"))));
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(rows[i][0].toDouble(), i + 1);
}

TEST(SetAsDefault, TheStudentsRowsReplaceThePlansTemplateWholeOrNotAtAll)
{
    MenuFixture f;
    f.db().exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(t("Edu_00"))));
    f.templateRow("ป.4", "B", 1, "อ14201", "ภาษาอังกฤษเพิ่ม", 40);
    f.templateRow("", "AV", 1, "ส", "สังคมศึกษา", 0);
    f.templateRow("ป.4", "A", 1, "ท14101", "ภาษาไทย", 200, "0002");
    // A name kept with the blanks pasted into it before names were read as lines.
    f.db().exec(
        QStringLiteral("UPDATE %1 SET SYT1 = 70, DEST = ? WHERE EDCODE = 'ค14102'").arg(db::quoteIdent(t("Edu_4A"))),
        {QStringLiteral("\u200bคณิตศาสตร์\u00a0เพิ่มเติม\u00a0")});
    f.data->table(4).refresh();

    // A write that fails part-way leaves the old template.
    f.db().exec(QStringLiteral("CREATE TEMP TRIGGER stop_one BEFORE INSERT ON %1 WHEN NEW.EDCODE = 'ก14902' "
                               "BEGIN SELECT RAISE(ABORT, 'stop'); END").arg(db::quoteIdent(t("Edu_00"))));
    EXPECT_THROW(saveViewsAsTemplate(*f.data, QStringLiteral("0001")), db::Error);
    EXPECT_EQ(f.count("Edu_00", QStringLiteral("PLLINK = '0001'")), 2);
    f.db().exec(QStringLiteral("DROP TRIGGER stop_one"));

    // ป.4: three basic, one additional, two activities; three learning areas.
    EXPECT_EQ(saveViewsAsTemplate(*f.data, QStringLiteral("0001")), 9);
    EXPECT_EQ(f.count("Edu_00", QStringLiteral("PLLINK = '0001'")), 9);
    EXPECT_EQ(f.count("Edu_00", QStringLiteral("PLLINK = '0002'")), 1);
    EXPECT_EQ(f.count("Edu_00", QStringLiteral("PLLINK = '0001' AND EDCODE = 'อ14201'")), 0);
    const QList<QVariantList> row =
        f.db().rows(QStringLiteral("SELECT Class, Status, EduSort, SY1, SYT1, ifnull(SCLINK, 'null'), DEST FROM %1 "
                                   "WHERE PLLINK = '0001' AND EDCODE = 'ค14102'")
                        .arg(db::quoteIdent(t("Edu_00"))));
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0][0].toString(), QStringLiteral("ป.4"));
    EXPECT_EQ(row[0][1].toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(row[0][2].toDouble(), 3);
    EXPECT_DOUBLE_EQ(row[0][3].toDouble(), 70);
    EXPECT_DOUBLE_EQ(row[0][4].toDouble(), 70);
    EXPECT_EQ(row[0][5].toString(), QString());
    EXPECT_EQ(row[0][6].toString(), QStringLiteral("คณิตศาสตร์ เพิ่มเติม")) << "the name as a line reads it";
    EXPECT_EQ(f.count("Edu_00", QStringLiteral("PLLINK = '0001' AND Status = 'AV' AND ifnull(Class, '') = ''")), 3);
}

TEST(SetAsDefault, ParticularsAndRemarksGoToTheDefaultRecord)
{
    MenuFixture f;
    db::Dataset &s = f.cw->students();
    s.edit();
    s.setValue(QStringLiteral("FROMSC"), QStringLiteral("โรงเรียนอนุบาล"));
    s.setValue(QStringLiteral("STUDY"), QStringLiteral("{\\rtf1 x}"));
    s.setValue(QStringLiteral("LETPERCENT"), 70);
    s.post();
    copyStudentToDefault(RecordLevel::A(), s, *f.defaults);
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT FROMSC || '|' || STUDY || '|' || LETPERCENT FROM %1").arg(db::quoteIdent(t("Student_Default")))).toString(),
              QStringLiteral("โรงเรียนอนุบาล|{\\rtf1 x}|70"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT YEAR01 FROM %1").arg(db::quoteIdent(t("Student_Default")))).toString(), QStringLiteral("2562"));
}

// ---------------------------------------------------------------- on the window

namespace {

struct WindowMenus : recordtest::Fixture {
    std::unique_ptr<RecordWindow> win;
    WindowMenus()
    {
        cw->locateStudent(QStringLiteral("00001"));
        win = std::make_unique<RecordWindow>(*cw);
        win->prepare();
        win->show();
    }
    ~WindowMenus()
    {
        if (win && win->isVisible())
            win->reject();
        win.reset();
    }
    // The column of every student, "SCLINK=value", in the order of SCLINK.
    QStringList columnValues(const QString &column)
    {
        QStringList v;
        for (const QVariantList &r : db().rows(
                 QStringLiteral("SELECT SCLINK, %1 FROM %2 ORDER BY SCLINK").arg(column, db::quoteIdent(t("Student")))))
            v << r.value(0).toString() + QLatin1Char('=') + r.value(1).toString();
        return v;
    }
    // `text` typed into the box in place of what it shows, as a registrar does (Thai too, key by key).
    void retype(QLatin1String name, const QString &text)
    {
        auto *box = qobject_cast<QLineEdit *>(win->control(name));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        recordtest::typeText(box, text);
    }
};

} // namespace

TEST(RecordWindowMenus, ARightClickOnAFieldShowsTheMenuAndResultOneFillsTheDefault)
{
    WindowMenus f;
    auto *nation = qobject_cast<QLineEdit *>(f.win->control(ids::NationalityBox));
    nation->setText(QStringLiteral("ลาว"));
    emit nation->textEdited(nation->text());
    QString buttons;
    // The menu opens once the click has been handled.
    QTest::mouseClick(nation, Qt::RightButton);
    testsupport::answerNextDialog(ToDefault, [&](QDialog *d) {
        for (auto *b : d->findChildren<QPushButton *>())
            buttons += b->text() + QLatin1Char('|');
    });
    QTest::qWait(100);
    EXPECT_EQ(buttons, QStringLiteral("กำหนดเป็นค่าเริ่มต้น|ใช้กับนักเรียนทุกคน|ใช้กับนักเรียนที่มีแผนการศึกษาเหมือนกัน|"
                                      "กำหนดค่าเรียง 1234....|ลบวิชาในภาคเรียนนี้ออกทั้งหมด|ออก|"));
    // The typing was posted before the menu, the default took it.
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT NATION FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(t("Student")))).toString(),
              QStringLiteral("ลาว"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT NATION FROM %1").arg(db::quoteIdent(t("Student_Default")))).toString(), QStringLiteral("ลาว"));
}

TEST(RecordWindowMenus, FieldMenuNamesTheFieldAndValueAndTellsHowManyChanged)
{
    WindowMenus f;
    const struct {
        QLatin1String box;
        const char *column;
        const char *typed;
        const char *question; // after "ต้องการ กำหนด "
        const char *told;
        int changed; // students whose value the command changed, the one typed into not counted
    } cases[] = {
        {ids::FrontYearBoxes[1], "YEAR02", "2568", "\"ป.2 ปีการศึกษา\" เป็น \"2568\" ใช้กับนักเรียนทุกคน",
         "กำหนด \"ป.2 ปีการศึกษา\" ให้นักเรียนอีก 2 คนแล้ว", 2},
        // Again: everybody holds it already.
        {ids::FrontYearBoxes[1], "YEAR02", "2568", "\"ป.2 ปีการศึกษา\" เป็น \"2568\" ใช้กับนักเรียนทุกคน",
         "ไม่มีนักเรียนคนอื่นถูกเปลี่ยน \"ป.2 ปีการศึกษา\"", 0},
        {ids::FormerSchoolBox, "FROMSC", "โรงเรียน'เดิม", "\"โรงเรียนเดิม\" เป็น \"โรงเรียน'เดิม\" ใช้กับนักเรียนทุกคน",
         "กำหนด \"โรงเรียนเดิม\" ให้นักเรียนอีก 2 คนแล้ว", 2},
        {ids::FormerSchoolBox, "FROMSC", "", "\"โรงเรียนเดิม\" เป็น ค่าว่าง ใช้กับนักเรียนทุกคน",
         "กำหนด \"โรงเรียนเดิม\" ให้นักเรียนอีก 2 คนแล้ว", 2},
    };
    for (const auto &c : cases) {
        const QString column = QLatin1String(c.column);
        const QStringList before = f.columnValues(column);
        // Typed into the box as a registrar does, then the box's menu.
        f.retype(c.box, QString::fromUtf8(c.typed));
        f.prompter.asked.clear();
        f.prompter.told.clear();
        QTest::mouseClick(f.win->control(c.box), Qt::RightButton);
        testsupport::answerNextDialog(ToAll);
        QTest::qWait(100);
        EXPECT_EQ(f.prompter.asked,
                  QStringList{QStringLiteral("ต้องการ กำหนด ") + QString::fromUtf8(c.question) +
                              QStringLiteral("\n(ค่าจากข้อมูลของ เด็กชายสมชาย ใจดี)")});
        EXPECT_EQ(f.prompter.told, QStringList{QString::fromUtf8(c.told)});
        // The database: the typed student and exactly as many others as told.
        const QStringList after = f.columnValues(column);
        int others = 0;
        for (int i = 0; i < after.size(); ++i)
            if (after[i] != before.value(i) && !after[i].startsWith(QLatin1String("00001=")))
                ++others;
        EXPECT_EQ(others, c.changed) << c.column << " " << c.typed;
        for (const QString &v : after)
            EXPECT_TRUE(v.endsWith(QLatin1Char('=') + QString::fromUtf8(c.typed))) << v.toStdString();
    }
}

// What the field menu writes to the other students is the value as its column's reader reads it,
// the same as the typed-into student gets: Thai digits and blanks pasted around it do not reach
// the others as typed, and a value the reader refuses reaches nobody. The question names the
// value it then writes, not the keys typed.
TEST(RecordWindowMenus, FieldMenuGivesTheOthersTheValueAsRead)
{
    const struct {
        QLatin1String box;
        const char *column;
        const char *typed;
        const char *stored; // every student's value after; nullptr: nobody's changed
    } cases[] = {
        {ids::FrontYearBoxes[1], "YEAR02", "๒๕๖๙", "2569"},
        {ids::FrontYearBoxes[1], "YEAR02", "\u200b2568\u00a0", "2568"},
        {ids::FinishDateBox, "FINISH", "๓๑ มี.ค. ๒๕๖๙", "31 มี.ค. 2569"},
        {ids::SchoolPercentBox, "LETPERCENT", "๗๐", "70"},
        {ids::FrontYearBoxes[1], "YEAR02", "2012", nullptr},              // a Christian year: refused
        {ids::FinishDateBox, "FINISH", "31 มีนาคม 2026", "31 มีนาคม 2569"}, // a Christian year
        {ids::FinishDateBox, "FINISH", "31/12/1850", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        WindowMenus f;
        const QString column = QLatin1String(c.column);
        const QStringList before = f.columnValues(column);
        f.retype(c.box, QString::fromUtf8(c.typed));
        f.prompter.asked.clear();
        QTest::mouseClick(f.win->control(c.box), Qt::RightButton);
        testsupport::answerNextDialog(ToAll);
        QTest::qWait(100);
        const QStringList after = f.columnValues(column);
        ASSERT_EQ(after.size(), 3);
        if (!c.stored) {
            EXPECT_EQ(after.mid(1), before.mid(1));
            EXPECT_EQ(f.prompter.asked, QStringList());
            continue;
        }
        ASSERT_EQ(f.prompter.asked.size(), 1);
        EXPECT_TRUE(f.prompter.asked.first().contains(QStringLiteral(" เป็น \"%1\" ").arg(QString::fromUtf8(c.stored))))
            << f.prompter.asked.first().toStdString();
        for (const QString &v : after)
            EXPECT_EQ(v.section(u'=', 1), QString::fromUtf8(c.stored)) << v.toStdString();
    }
}

TEST(RecordWindowMenus, GridMenuOnRightButtonOnlyWithTheGridsTitleAndDeleteCaption)
{
    WindowMenus f;
    RecordGrid *g = f.win->grid(7);
    g->setCurrentIndex(g->model()->index(0, 2));
    QString title, ok, del;
    // A left click opens nothing.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 2)).center());
    QTest::qWait(20);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->visualRect(g->model()->index(0, 2)).center());
    testsupport::answerNextDialog(MenuExit, [&](QDialog *d) {
        title = d->windowTitle();
        ok = static_cast<ChoiceDialog *>(d)->button(choicedialog::ToDefaultButton)->text();
        del = static_cast<ChoiceDialog *>(d)->button(choicedialog::ToAllButton)->text();
    });
    QTest::qWait(100);
    EXPECT_EQ(title, QStringLiteral("รายวิชาพื้นฐานชั้น ป.4"));
    EXPECT_EQ(ok, title);
    EXPECT_EQ(del, QStringLiteral("ต้องการ ลบเฉพาะวิชา  ท14101 ภาษาไทย ของนักเรียนทุกคน ออก"));
    // Choosing "ออก" changed nothing.
    EXPECT_EQ(f.win->grid(7)->model()->rowCount(), 3);
}

TEST(RecordWindowMenus, SetAsDefaultIsEnabledAndWithThePlanListLeftStillFillsTheDefault)
{
    WindowMenus f;
    auto *button = qobject_cast<QPushButton *>(f.win->control(ids::SetAsDefaultButton));
    ASSERT_TRUE(button->isEnabled());
    const int before = f.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdent(t("Edu_00")))).toInt();
    db::Dataset &s = f.cw->students();
    s.edit();
    s.setValue(QStringLiteral("RELIGION"), QStringLiteral("พุทธ"));
    f.prompter.asked.clear();
    testsupport::answerNextDialog(2); // the plan list left with "ออก"
    button->click();
    EXPECT_EQ(f.prompter.asked.value(0), setAsDefaultQuestion());
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT RELIGION FROM %1").arg(db::quoteIdent(t("Student_Default")))).toString(), QStringLiteral("พุทธ"));
    EXPECT_EQ(f.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(db::quoteIdent(t("Edu_00")))).toInt(), before);
}

// A student holding a value stored before its reader existed (a grade year of the Christian era)
// is made the default: the refusal is told and the default record keeps none of his values, not
// even those copied before the refused one; the next write of the default record (the field
// menu's first result on the nationality) writes that field alone.
TEST(RecordWindowMenus, ARefusedSetAsDefaultLeavesTheDefaultRecordAsItWas)
{
    WindowMenus f;
    const QString defaults = db::quoteIdent(t("Student_Default"));
    const auto stored = [&] {
        return f.scalar(QStringLiteral("SELECT ifnull(FROMSC, '') || '|' || ifnull(YEAR03, '') || '|' || ifnull(NATION, '') FROM %1")
                            .arg(defaults))
            .toString();
    };
    f.db().exec(QStringLiteral("UPDATE %1 SET FROMSC = 'โรงเรียนวัดใหม่', YEAR03 = '2012', NATION = 'ลาว' WHERE SCLINK = '00001'")
                    .arg(db::quoteIdent(t("Student"))));
    f.cw->students().refresh();
    f.win->prepare();
    const QString before = stored();
    f.prompter.told.clear();
    qobject_cast<QPushButton *>(f.win->control(ids::SetAsDefaultButton))->click();
    QApplication::processEvents();
    ASSERT_EQ(f.prompter.told.size(), 1);
    EXPECT_TRUE(f.prompter.told.first().contains(QStringLiteral("2012"))) << f.prompter.told.first().toStdString();
    EXPECT_EQ(stored(), before);
    QTest::mouseClick(f.win->control(ids::NationalityBox), Qt::RightButton);
    testsupport::answerNextDialog(ToDefault);
    QTest::qWait(100);
    EXPECT_EQ(stored(), before.section(u'|', 0, 1) + QStringLiteral("|ลาว"));
}

namespace {

// A record window whose questions are the program's own message boxes, answered on the screen.
struct OnScreenWindow : recordtest::FixtureWith<ScreenPrompter> {
    std::unique_ptr<RecordWindow> win;
    explicit OnScreenWindow(const char *cls) : FixtureWith(QString::fromUtf8(cls))
    {
        cw->locateStudent(QStringLiteral("00001"));
        win = std::make_unique<RecordWindow>(*cw);
        win->prepare();
        win->show();
        prompter.onScreen = true;
    }
    ~OnScreenWindow()
    {
        prompter.onScreen = false;
        if (win && win->isVisible())
            win->reject();
        win.reset();
    }
};

} // namespace

// "สร้างรายวิชาจากค่าเริ่มต้น" on one student's subject grid, at each level, for a student whose
// subjects the template no longer lists hold a grade or a score: before anything goes the
// question counts and names the results that would go, standing on No; Enter (No) leaves the
// database as it was; Yes makes the rows afresh and takes exactly the results it named (level C
// keeps a graded subject the template no longer lists, and does not name it).
TEST(RecordWindowMenus, RecreatingOneStudentsGridNamesTheResultsThatWouldGoAndAsksFirst)
{
    const struct {
        const char *cls;      // the class window's class
        int grid;             // the window's grid of the level's first basic subjects
        const char *table;    // its cohort table
        const char *tplClass; // the template's class of that grid
        const char *scoreColumn;
        const char *kept, *keptName; // the one subject the template lists
        const char *scored;          // an ungraded subject it no longer lists, given a score
        const char *named;           // the student's line in the question
        int lost;
        const char *first; // the dialogs before the question
    } cases[] = {
        {"ป.6", 7, "Edu_4A", "ป.4", "SY1", "ท14101", "ภาษาไทย", "ค14101",
         "6001 เด็กชายสมชาย  ใจดี: ค14101 คณิตศาสตร์, ค14102 คณิตศาสตร์เพิ่ม (2)", 2, "menu"},
        {"ม.2", 1, "Edu_1A1", "ม.1", "SYP", "ท21101", "ภาษาไทย", "ค21191",
         "6001 เด็กชายสมชาย  ใจดี: ค21191 ชุมนุมคณิต, ค21101 คณิตศาสตร์ (2)", 2, "menu|delete old rows|plan"},
        {"ม.5", 1, "Edu_1A1", "ม.4", "SYP", "ท21101", "ภาษาไทย", "ค21191", "6001 เด็กชายสมชาย  ใจดี: ค21191 ชุมนุมคณิต", 1,
         "menu|plan"},
    };
    for (const auto &k : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(k.cls) + (yes ? " yes" : " no"));
            OnScreenWindow f(k.cls);
            const QString table = db::quoteIdent(f.table(k.table));
            const QString tpl = db::quoteIdent(f.table("Edu_00"));
            f.db().exec(QStringLiteral("DELETE FROM %1").arg(tpl));
            f.db().exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EduSort, EDCODE, DEST, EDUNIT) "
                                       "VALUES ('0001', ?, '1', 'A', 1, ?, ?, 1)")
                            .arg(tpl),
                        {QString::fromUtf8(k.tplClass), QString::fromUtf8(k.kept), QString::fromUtf8(k.keptName)});
            f.db().exec(QStringLiteral("UPDATE %1 SET %2 = 12 WHERE SCLINK = '00001' AND EDCODE = ?")
                            .arg(table, QLatin1String(k.scoreColumn)),
                        {QString::fromUtf8(k.scored)});
            // The student's results in the grid's table: code, grade and score of each row with one.
            const auto results = [&] {
                QStringList out;
                for (const QVariantList &r : f.db().rows(
                         QStringLiteral("SELECT EDCODE || ' ' || ifnull(GP, '') || ' ' || ifnull(%2, 0) FROM %1 "
                                        "WHERE SCLINK = '00001' AND (trim(ifnull(GP, '')) <> '' OR ifnull(%2, 0) <> 0) "
                                        "ORDER BY 1")
                             .arg(table, QLatin1String(k.scoreColumn))))
                    out << r.value(0).toString();
                return out;
            };
            const QStringList resultsBefore = results();
            const auto before = testsupport::databaseContents(f.db());

            // The grid's menu as the registrar opens it: a right click on its first row.
            RecordGrid *g = f.win->grid(k.grid);
            ASSERT_NE(g, nullptr);
            const QModelIndex cell = g->model()->index(0, 2);
            g->setCurrentIndex(cell);
            QStringList shown;
            bool lossStoodOnNo = false;
            const std::function<void(QDialog *)> answer = [&](QDialog *d) {
                if (qobject_cast<ChoiceDialog *>(d)) {
                    shown << QStringLiteral("menu");
                    d->done(ToDefault);
                } else if (auto *box = qobject_cast<QMessageBox *>(d)) {
                    const QString asked = f.prompter.asked.isEmpty() ? QString() : f.prompter.asked.last();
                    if (asked.startsWith(QStringLiteral("ต้องการ \"ลบ\""))) {
                        shown << QStringLiteral("delete old rows");
                        box->button(QMessageBox::Yes)->click();
                        return;
                    }
                    shown << asked;
                    lossStoodOnNo = box->defaultButton() == box->button(QMessageBox::No);
                    if (yes)
                        box->button(QMessageBox::Yes)->click();
                    else
                        QTest::keyClick(box, Qt::Key_Return);
                } else {
                    shown << QStringLiteral("plan");
                    d->accept(); // the student's plan, the first of the list
                }
            };
            bool done = false;
            testsupport::answerDialogs(
                [&] {
                    QTest::mouseClick(g->viewport(), Qt::RightButton, {}, g->visualRect(cell).center());
                    // The menu runs once the click has been handled; its dialogs are answered inside.
                    done = QTest::qWaitFor([&] { return !shown.isEmpty() && !QApplication::activeModalWidget(); });
                },
                QList<std::function<void(QDialog *)>>(6, answer));
            ASSERT_TRUE(done);

            const QString question =
                QStringLiteral("รายวิชาที่ไม่มีในค่าเริ่มต้นแล้ว จะลบผลการเรียน %1 รายการ ของนักเรียน 1 คน\n%2\n\n"
                               "ต้องการดำเนินการต่อหรือไม่")
                    .arg(k.lost)
                    .arg(QString::fromUtf8(k.named));
            EXPECT_EQ(shown.join(QLatin1Char('|')), QString::fromUtf8(k.first) + QLatin1Char('|') + question);
            EXPECT_TRUE(lossStoodOnNo);
            if (!yes) {
                EXPECT_EQ(testsupport::changedTables(before, testsupport::databaseContents(f.db())), QStringList());
                continue;
            }
            // Yes: the results that went are the ones named, and the subject the template lists
            // kept its grade.
            QStringList gone = resultsBefore;
            for (const QString &r : results())
                gone.removeOne(r);
            QStringList named;
            for (const QString &r : resultsBefore)
                if (QString::fromUtf8(k.named).contains(r.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ')))
                    named << r;
            EXPECT_EQ(gone, named);
            EXPECT_EQ(gone.size(), k.lost);
            EXPECT_EQ(f.scalar(QStringLiteral("SELECT GP FROM %1 WHERE SCLINK = '00001' AND EDCODE = ?").arg(table),
                               {QString::fromUtf8(k.kept)})
                          .toString(),
                      QStringLiteral("4"));
        }
    }
}
