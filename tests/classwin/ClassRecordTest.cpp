// Opening a class without a window: tables, settings, digit pictures, plans, subjects, print
// work tables and the school header; the filter, sort and counts over the opened list.
#include "classwin/ClassRecord.h"
#include "classwin/DigitPictures.h"
#include "core/Feedback.h"
#include "db/ColumnKinds.h"
#include "school/AppContext.h"
#include "school/Settings.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <type_traits>

using namespace classwin;
using school::Level;

namespace {

// A data folder with a school database, the academic year chosen and one class entered.
struct OpenClass {
    testsupport::TempHome home;
    school::AppContext app;
    core::FixedPrompter prompter{true};
    std::unique_ptr<ClassRecord> record;

    explicit OpenClass(const QString &classText, const QString &year = QStringLiteral("2567"), bool open = true)
    {
        app.setAppPath(home.path());
        app.openDatabase();
        school::ensureStartupTables(app.database());
        school::ensureGlobalTables(app.database());
        app.setAcademicYear(year);
        app.particulars().name = QStringLiteral("โรงเรียนบ้าน'ดอน");
        if (open)
            enter(classText);
    }
    void enter(const QString &classText)
    {
        const ClassContext ctx = classContext(classText, app.year());
        app.enterClass(*school::classInfo(classText));
        school::ensureCohortTables(app.database(), *ctx.level, ctx.cohortYear.toInt());
        record = std::make_unique<ClassRecord>(app, ctx, prompter);
        record->open();
    }
    db::Database &db() { return app.database(); }
    int count(const QString &sql) { return db().scalar(sql).toInt(); }
    QString setting(const QString &zone, const QString &key) { return school::readSetting(db(), zone, key); }
    void addStudent(const QString &sclink, const QString &sex, const QString &room, int no, const QString &status = QStringLiteral("นักเรียน"),
                    const QString &fname = QStringLiteral("สมชาย"))
    {
        db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, SEX, ROOM01, NO_01, STATUS, FNAME, LNAME) VALUES (?,?,?,?,?,?,?)")
                      .arg(db::quoteIdent(record->table(QStringLiteral("Student")))),
                  {sclink, sex, room, no, status, fname, QStringLiteral("ใจดี")});
    }
};

} // namespace

TEST(ClassRecordOpening, EachLevelMakesItsTablesSettingsPicturesAndRegularPlan)
{
    struct {
        const char *cls, *cohort, *prefix, *zoneA;
        int questions;
    } const cases[] = {
        {"ม.1", "2569", "Y_2569_Std_2_", "SetFrom_2_A", 2},
        {"อ.1", "2575", "Y_2575_Std_1_", "SetFrom_1_A", 3},
        {"ม.4", "2569", "Y_2569_Std_3_", "SetFrom_3_A", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cls);
        OpenClass o(QString::fromUtf8(c.cls));
        const QString prefix = QString::fromLatin1(c.prefix);
        EXPECT_EQ(o.app.year(), QLatin1String(c.cohort));
        EXPECT_TRUE(school::hasTable(o.db(), prefix + QStringLiteral("Student")));
        EXPECT_TRUE(school::hasTable(o.db(), prefix + QStringLiteral("Student_SubPicture")));
        EXPECT_EQ(o.count(QStringLiteral("SELECT COUNT(*) FROM \"%1Student_Default\"").arg(prefix)), 1);
        // The regular plan with its nine learning areas and the default subjects (every
        // question answered "ตกลง").
        EXPECT_EQ(o.count(QStringLiteral("SELECT COUNT(*) FROM \"%1Edu_Plan\" WHERE PLLINK = '0001'").arg(prefix)), 1);
        EXPECT_EQ(o.count(QStringLiteral("SELECT COUNT(*) FROM \"%1Edu_00\" WHERE PLLINK = '0001' AND Status = 'AV'").arg(prefix)), 9);
        EXPECT_GT(o.count(QStringLiteral("SELECT COUNT(*) FROM \"%1Edu_00\" WHERE PLLINK = '0001' AND Status = 'C'").arg(prefix)), 0);
        EXPECT_EQ(o.prompter.asked.count(NewDataQuestion), c.questions);
        // ... in the confirmation dialog with "ตกลง" and "ยกเลิก", not as a Yes/No question.
        EXPECT_EQ(o.prompter.confirmed.count(NewDataQuestion), c.questions);
        // Print work tables are temporary tables of the connection.
        EXPECT_EQ(o.count(QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master WHERE name IN ('FrxStudent','FrxGP','FrxGPT','FrxGPExp')")), 4);
        EXPECT_FALSE(o.record->printStudent().isOpen());
        EXPECT_EQ(o.setting(QString::fromLatin1(c.zoneA), QStringLiteral("CutAV")), QStringLiteral("1"));
        EXPECT_EQ(o.setting(QString::fromLatin1(c.zoneA) + QLatin1String(c.cohort), QStringLiteral("ONET_5_8")), QStringLiteral("4"));
        for (char style : {'A', 'B'})
            for (int d = 0; d < 10; ++d)
                EXPECT_TRUE(QFileInfo::exists(digitPictureFolder(o.home.path()) + QLatin1Char(style) + QString::number(d) + QStringLiteral(".bmp")));
        // The datasets other windows bind to.
        EXPECT_TRUE(o.record->students().isOpen());
        EXPECT_TRUE(o.record->onet().isOpen());
        EXPECT_TRUE(o.record->defaults().isOpen());
        EXPECT_EQ(o.record->english() != nullptr, QString::fromUtf8(c.cls) == QStringLiteral("ม.1"));
        EXPECT_EQ(o.record->dataset(QStringLiteral("TableDBTableGP")), &o.record->printGP());

        // Closing restores the chosen academic year.
        o.record->close();
        o.app.leaveClass();
        EXPECT_EQ(o.app.year(), QStringLiteral("2567"));
    }
}

TEST(ClassRecordOpening, SecondOpeningChangesNoSettingAndAsksNothingNew)
{
    OpenClass o(QStringLiteral("ม.1"));
    const auto settings = [&] { return o.db().rows(QStringLiteral("SELECT ZoneForm, BillMode, St FROM Std_Startup_set ORDER BY STD_ID")); };
    const auto before = settings();
    const int subjects = o.count(QStringLiteral("SELECT COUNT(*) FROM Y_2569_Std_2_Edu_00"));
    o.record->close();
    o.app.leaveClass();
    o.prompter.asked.clear();
    o.enter(QStringLiteral("ม.1"));
    EXPECT_EQ(settings(), before);
    EXPECT_EQ(o.count(QStringLiteral("SELECT COUNT(*) FROM Y_2569_Std_2_Edu_00")), subjects);
    EXPECT_EQ(o.count(QStringLiteral("SELECT COUNT(*) FROM Y_2569_Std_2_Student_Default")), 1);
    EXPECT_TRUE(o.prompter.asked.isEmpty());
}

TEST(ClassRecordOpening, CancelledSubjectQuestionLeavesTheKindEmptyAndAsksAgain)
{
    OpenClass o(QStringLiteral("ม.2"), QStringLiteral("2567"), false);
    o.prompter = core::FixedPrompter(false);
    o.enter(QStringLiteral("ม.2"));
    EXPECT_EQ(o.prompter.asked.count(NewDataQuestion), 2);
    EXPECT_EQ(o.count(QStringLiteral("SELECT COUNT(*) FROM Y_2568_Std_2_Edu_00 WHERE Status <> 'AV'")), 0);
    o.record->close();
    o.app.leaveClass();
    o.enter(QStringLiteral("ม.2"));
    EXPECT_EQ(o.prompter.asked.count(NewDataQuestion), 4);
}

// A cohort and an opened class are made only with their level: the compiler refuses one without
// it, so no routine has to check for a missing level.
TEST(ClassRecordOpening, CohortAndClassCannotBeMadeWithoutALevel)
{
    const struct {
        const char *what;
        bool buildable;
    } cases[] = {
        {"Cohort{}", std::is_default_constructible_v<curriculum::Cohort>},
        {"Cohort{nullptr, year}", std::is_constructible_v<curriculum::Cohort, std::nullptr_t, QString>},
        {"Cohort{const Level *, year}", std::is_constructible_v<curriculum::Cohort, const Level *, QString>},
        {"ClassContext{}", std::is_default_constructible_v<ClassContext>},
        {"ClassContext{nullptr, class}", std::is_constructible_v<ClassContext, std::nullptr_t, QString>},
        {"ClassContext{const Level *, class}", std::is_constructible_v<ClassContext, const Level *, QString>},
    };
    for (const auto &k : cases)
        EXPECT_FALSE(k.buildable) << k.what;
    const curriculum::Cohort c{Level::C(), QStringLiteral("2569")};
    EXPECT_EQ(c.table(QStringLiteral("Student")), QStringLiteral("Y_2569_Std_3_Student"));
    EXPECT_EQ(classContext(QStringLiteral("ม.5"), QStringLiteral("2567")).cohort().table(QStringLiteral("Student")),
              QStringLiteral("Y_2568_Std_3_Student"));
}

TEST(DigitPictures, TwentyEightBitPicturesOfTheStatedSizesNeverOverwritten)
{
    testsupport::TempHome home;
    EXPECT_EQ(writeDigitPictures(home.path()).size(), 20);
    for (char style : {'A', 'B'}) {
        for (int d = 0; d < 10; ++d) {
            const QString file = digitPictureFolder(home.path()) + QLatin1Char(style) + QString::number(d) + QStringLiteral(".bmp");
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray head = f.read(30);
            EXPECT_EQ(head.left(2), QByteArray("BM"));
            EXPECT_EQ(quint8(head[28]), 8) << file.toStdString(); // bits per pixel
            const QImage img(file);
            EXPECT_EQ(img.width(), 47);
            if (style == 'B')
                EXPECT_EQ(img.height(), 69);
            else
                EXPECT_TRUE(img.height() >= 62 && img.height() <= 67);
        }
    }
    // One deleted: only that one comes back; the others keep their content.
    const QString b3 = digitPictureFolder(home.path()) + QStringLiteral("B3.bmp");
    const QString a1 = digitPictureFolder(home.path()) + QStringLiteral("A1.bmp");
    QFile::remove(b3);
    QFile mark(a1);
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.write("x");
    mark.close();
    EXPECT_EQ(writeDigitPictures(home.path()), QStringList{b3});
    EXPECT_EQ(QFileInfo(a1).size(), 1);
}

namespace {

QStringList listed(const db::Dataset &ds, const char *field)
{
    QStringList out;
    const int f = ds.fieldIndex(QLatin1String(field));
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.valueAt(r, f).toString();
    return out;
}

} // namespace

TEST(ClassRecordList, StoredSortFilterModesStatusAndCounts)
{
    OpenClass o(QStringLiteral("ม.1"));
    o.addStudent(QStringLiteral("00001"), QStringLiteral("ชาย"), QStringLiteral("10"), 2);
    o.addStudent(QStringLiteral("00002"), QStringLiteral("หญิง"), QStringLiteral("2"), 1, QStringLiteral("ออกก่อน"), QStringLiteral("ดีใจ"));
    o.addStudent(QStringLiteral("00003"), QStringLiteral("ชาย"), QStringLiteral("1"), 10);
    o.addStudent(QStringLiteral("00004"), QString(), QStringLiteral("1"), 9);
    ClassRecord &r = *o.record;
    r.students().refresh();

    // The room sort: rooms 1, 2, 10 and numbers in numeric order within a room; stored for
    // the level and kept by the next opening.
    const QList<SortEntry> entries = sortEntries(Level::B());
    const auto room1 = std::find_if(entries.begin(), entries.end(), [](const SortEntry &e) { return e.orderText.contains(QStringLiteral("ROOM01")); });
    ASSERT_NE(room1, entries.end());
    r.setSortOrder(room1->orderText);
    EXPECT_EQ(listed(r.students(), "SCLINK"), (QStringList{"00004", "00003", "00002", "00001"}));
    EXPECT_EQ(storedSortOrder(o.db(), Level::B()), room1->orderText);

    struct Case {
        const char *edit1, *edit2;
        SearchMode mode;
        const char *status;
        QStringList expected;
        int boys, girls, total;
    } const cases[] = {
        {"", "", SearchMode::None, "ทั้งหมด", {"00004", "00003", "00002", "00001"}, 2, 1, 3},
        {"1/1-", "", SearchMode::None, "ทั้งหมด", {"00004", "00003"}, 1, 0, 1},
        {"ดี", "หญิง", SearchMode::And, "ทั้งหมด", {"00002"}, 0, 1, 1},
        {"1/10", "หญิง", SearchMode::Or, "ทั้งหมด", {"00002", "00001"}, 1, 1, 2},
        // "หรือ" with one box empty: only the filled box counts.
        {"", "หญิง", SearchMode::Or, "ทั้งหมด", {"00002"}, 0, 1, 1},
        {"", "", SearchMode::None, "ออกก่อน", {"00002"}, 0, 1, 1},
        {"", "", SearchMode::None, "ออก", {}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.edit1) + "|" + c.edit2 + "|" + c.status);
        FilterInput in;
        in.firstText = QString::fromUtf8(c.edit1);
        in.secondText = QString::fromUtf8(c.edit2);
        in.mode = c.mode;
        in.status = QString::fromUtf8(c.status);
        r.setFilterInput(in);
        r.applyFilter();
        EXPECT_EQ(listed(r.students(), "SCLINK"), c.expected);
        const Counts n = r.counts();
        EXPECT_EQ(n.boys, c.boys);
        EXPECT_EQ(n.girls, c.girls);
        EXPECT_EQ(n.total, c.total);
    }

    // A posted change recounts at once.
    r.setFilterInput(FilterInput{});
    r.applyFilter();
    r.students().locate(QStringLiteral("SCLINK"), QStringLiteral("00004"));
    r.students().edit();
    r.students().setValue(QStringLiteral("SEX"), QStringLiteral("หญิง"));
    r.students().post();
    EXPECT_EQ(r.counts().girls, 2);
    EXPECT_EQ(r.counts().total, 4);

    // Several filled room boxes in the room view must all match.
    FilterInput rooms;
    rooms.roomView = true;
    rooms.roomEdits = {QStringLiteral("1"), QString(), QString()};
    r.setFilterInput(rooms);
    r.applyFilter();
    EXPECT_EQ(listed(r.students(), "SCLINK"), (QStringList{"00004", "00003", "00001"}));
}

TEST(ClassRecordList, WriteToAllBindsTheValueAndFindsTheStudent)
{
    OpenClass o(QStringLiteral("ม.4"));
    o.addStudent(QStringLiteral("00001"), QStringLiteral("ชาย"), QStringLiteral("1"), 1);
    o.addStudent(QStringLiteral("00002"), QStringLiteral("หญิง"), QStringLiteral("1"), 2, QStringLiteral("ออกก่อน"));
    ClassRecord &r = *o.record;
    FilterInput in;
    in.status = QStringLiteral("ออกก่อน");
    r.setFilterInput(in);
    r.applyFilter();
    ASSERT_EQ(r.students().rowCount(), 1);
    // Every student of the cohort, listed or not, gets the value; apostrophes are plain text.
    r.writeToAll(QStringLiteral("STMEMO"), QStringLiteral("ม.'4"));
    EXPECT_EQ(o.count(QStringLiteral("SELECT COUNT(*) FROM Y_2569_Std_3_Student WHERE STMEMO = 'ม.''4'")), 2);
    r.writeToAll(QStringLiteral("QU21"), QStringLiteral("3"));
    EXPECT_EQ(o.count(QStringLiteral("SELECT SUM(QU21) FROM Y_2569_Std_3_Student")), 6);
    EXPECT_THROW(r.writeToAll(QStringLiteral("QU21 = 0; DROP TABLE x; --"), QStringLiteral("1")), db::Error);

    r.setFilterInput(FilterInput{});
    r.applyFilter();
    EXPECT_TRUE(r.locateStudent(QStringLiteral("00002")));
    EXPECT_EQ(r.currentSclink(), QStringLiteral("00002"));
    EXPECT_FALSE(r.locateStudent(QStringLiteral("00009")));
    EXPECT_EQ(r.currentSclink(), QStringLiteral("00002"));
}

// The value written to every student is read by its column's reader first, as an edit of one
// student's cell is: Thai digits and blanks pasted around it are stored as the reader gives them,
// and a value the reader refuses reaches nobody.
TEST(ClassRecordList, WriteToAllReadsTheValueByItsColumnsReader)
{
    const struct {
        const char *column, *value;
        const char *stored; // every student's value after; nullptr: refused, nobody's changed
    } cases[] = {
        {"QU21", "๓", "3"},             // Thai digits
        {"QU21", "\u200b2\u00a0", "2"}, // pasted with invisible blanks around
        {"YEAR01", "๒๕๖๙", "2569"},     // a year in Thai digits
        {"YEAR01", "2012", nullptr},    // a Christian year
        {"QU21", "ดี", nullptr},         // a word where a code is stored
        {"STMEMO", " ม.4 ", " ม.4 "},   // free text as given
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        OpenClass o(QStringLiteral("ม.4"));
        o.addStudent(QStringLiteral("00001"), QStringLiteral("ชาย"), QStringLiteral("1"), 1);
        o.addStudent(QStringLiteral("00002"), QStringLiteral("หญิง"), QStringLiteral("1"), 2);
        const QString column = QLatin1String(c.column);
        const QString values =
            QStringLiteral("SELECT group_concat(ifnull(%1, '-'), '|') FROM Y_2569_Std_3_Student").arg(column);
        const QString before = o.db().scalar(values).toString();
        if (!c.stored) {
            EXPECT_THROW(o.record->writeToAll(column, QString::fromUtf8(c.value)), db::RefusedValue);
            EXPECT_EQ(o.db().scalar(values).toString(), before);
            continue;
        }
        o.record->writeToAll(column, QString::fromUtf8(c.value));
        EXPECT_EQ(o.db().scalar(values).toString(), QString::fromUtf8(c.stored) + u'|' + QString::fromUtf8(c.stored));
    }
}

TEST(ClassRecordList, HeaderRowCarriesTheClassYearAndSchoolNameAsGiven)
{
    OpenClass o(QStringLiteral("ป.3"));
    const db::Dataset &h = o.record->header();
    ASSERT_TRUE(h.isOpen());
    ASSERT_EQ(h.rowCount(), 1);
    EXPECT_EQ(h.valueAt(0, h.fieldIndex(QStringLiteral("ชั้น"))).toString(), QStringLiteral("ประถมศึกษาปีที่ 3"));
    EXPECT_EQ(h.valueAt(0, h.fieldIndex(QStringLiteral("ปีการศึกษา"))).toString(), QStringLiteral("2567"));
    EXPECT_EQ(h.valueAt(0, h.fieldIndex(QStringLiteral("ชื่อสถานศึกษา"))).toString(), QStringLiteral("โรงเรียนบ้าน'ดอน"));
    EXPECT_EQ(h.fieldCount(), 18);
}

TEST(ClassRecordOpening, LevelAUpgradesSubjectOrderOncePerCohort)
{
    OpenClass o(QStringLiteral("ป.3"));
    EXPECT_EQ(o.setting(QStringLiteral("DATABASE"), QStringLiteral("UPDATE2570ป.3")), QStringLiteral("31"));
    // The same cohort a year later, or opened with a marker of the cohort alone, runs no upgrade.
    o.db().exec(QStringLiteral("UPDATE Y_2570_Std_1_Edu_00 SET EduSort = 99"));
    o.record->close();
    o.app.leaveClass();
    o.app.setAcademicYear(QStringLiteral("2568"));
    o.enter(QStringLiteral("ป.4"));
    EXPECT_EQ(o.count(QStringLiteral("SELECT COUNT(*) FROM Y_2570_Std_1_Edu_00 WHERE EduSort <> 99")), 0);
    EXPECT_EQ(o.setting(QStringLiteral("DATABASE"), QStringLiteral("UPDATE2570ป.4")), school::Nil);
}

TEST(ClassRecordOpening, LevelAAsksTheFourSubjectQuestionForCohorts2560To2562)
{
    OpenClass o(QStringLiteral("ป.6"), QStringLiteral("2561"), false);
    o.prompter = core::FixedPrompter(false);
    // The cohort's count exists but is not "4" before the window opens.
    school::writeSetting(o.db(), QStringLiteral("SetFrom_1_A2561"), QStringLiteral("ONET_5_8"), QStringLiteral("8"));
    o.enter(QStringLiteral("ป.6"));
    EXPECT_TRUE(o.prompter.asked.contains(QStringLiteral("ต้องการ เปลี่ยน รายวิชาการทดสอบระดับชาติ เป็น 4 วิชา")));
    EXPECT_EQ(o.setting(QStringLiteral("SetFrom_1_A2561"), QStringLiteral("ONET_5_8")), QStringLiteral("8"));
}

namespace {

// The SCLINKs the filter rule lets through, judged on every row read afresh from the table.
QStringList passingRows(OpenClass &o, const FilterInput &in)
{
    const QString table = o.record->table(QStringLiteral("Student"));
    const QStringList columns = o.db().columns(table);
    QStringList out;
    for (const QVariantList &row : o.db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteIdent(table)))) {
        const RowReader reader = [&](const QString &column) {
            for (int i = 0; i < columns.size(); ++i)
                if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
                    return row[i];
            return QVariant();
        };
        if (!filterSwitchedOn(in) || acceptRow(o.record->level(), in, reader))
            out << reader(QStringLiteral("SCLINK")).toString();
    }
    return out;
}

} // namespace

TEST(ClassRecordList, FilterListsWhatTheRuleGivesTheStoredRowsAfterEveryChange)
{
    OpenClass o(QStringLiteral("ม.1"));
    o.addStudent(QStringLiteral("00001"), QStringLiteral("ชาย"), QStringLiteral("1"), 2);
    o.addStudent(QStringLiteral("00002"), QStringLiteral("หญิง"), QStringLiteral("2"), 12, QStringLiteral("ออกก่อน"), QStringLiteral("มาลี"));
    o.addStudent(QStringLiteral("00003"), QStringLiteral("ชาย"), QStringLiteral("12"), 1, QStringLiteral("นักเรียน"), QStringLiteral("สมศักดิ์"));
    o.addStudent(QStringLiteral("00004"), QStringLiteral("หญิง"), QString(), 3, QStringLiteral("นักเรียน"), QStringLiteral("วิภา"));
    ClassRecord &r = *o.record;
    r.students().refresh();

    struct Case {
        const char *edit1, *edit2;
        SearchMode mode;
        const char *status;
        QStringList rooms; // the room view's boxes when given
    };
    const Case cases[] = {
        {"", "", SearchMode::None, "ทั้งหมด", {}},
        {"สม", "", SearchMode::None, "ทั้งหมด", {}},
        {"ใจดี", "", SearchMode::None, "นักเรียน", {}},
        {"วิภา", "", SearchMode::None, "ทั้งหมด", {}},
        {"1/12-", "", SearchMode::None, "ทั้งหมด", {}},
        {"12", "", SearchMode::None, "ทั้งหมด", {}},
        {"0000", "", SearchMode::None, "ทั้งหมด", {}},
        {"ไม่มีใคร", "", SearchMode::None, "ทั้งหมด", {}},
        {"สม", "หญิง", SearchMode::And, "ทั้งหมด", {}},
        {"มาลี", "สมศักดิ์", SearchMode::Or, "ทั้งหมด", {}},
        {"", "", SearchMode::None, "ออกก่อน", {}},
        {"", "", SearchMode::None, "ทั้งหมด", {QStringLiteral("1"), QString(), QString()}},
        {"", "", SearchMode::None, "นักเรียน", {QStringLiteral("12"), QString(), QString()}},
        {"สม", "", SearchMode::None, "ทั้งหมด", {QStringLiteral("2"), QString(), QString()}},
        {"", "", SearchMode::None, "ทั้งหมด", {QString(), QStringLiteral("1"), QString()}},
        // Thai digits and invisible spaces as pasted text brings them; a blank status.
        {"", "", SearchMode::None, "ทั้งหมด", {QStringLiteral("๑"), QString(), QString()}},
        {"", "", SearchMode::None, "ทั้งหมด", {QStringLiteral("1\u200B"), QString(), QString()}},
        {"", "", SearchMode::None, " นักเรียน\u200B", {QStringLiteral("\u00A01"), QString(), QString()}},
        {"", "", SearchMode::None, "", {}},
    };
    auto checkAll = [&](const char *after) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(after) + ": " + c.edit1 + "|" + c.edit2 + "|" + c.status);
            FilterInput in;
            in.firstText = QString::fromUtf8(c.edit1);
            in.secondText = QString::fromUtf8(c.edit2);
            in.mode = c.mode;
            in.status = QString::fromUtf8(c.status);
            in.roomView = !c.rooms.isEmpty();
            in.roomEdits = c.rooms;
            r.setFilterInput(in);
            r.applyFilter();
            const QStringList passing = passingRows(o, in);
            EXPECT_EQ(listed(r.students(), "SCLINK"), passing);
            // Counted as the sexes of the stored rows give it.
            Counter counter(r.level());
            for (const QString &key : passing)
                counter.add(o.db()
                                .scalar(QStringLiteral("SELECT SEX FROM %1 WHERE SCLINK = ?")
                                            .arg(db::quoteIdent(r.table(QStringLiteral("Student")))),
                                        {key})
                                .toString());
            const Counts expected = counter.counts(), counts = r.counts();
            EXPECT_EQ(QList<int>({counts.boys, counts.girls, counts.total}),
                      QList<int>({expected.boys, expected.girls, expected.total}));
        }
        r.setFilterInput(FilterInput{});
        r.applyFilter();
    };
    checkAll("opening");

    // A name changed in the list: the search finds the new name, not the old one.
    ASSERT_TRUE(r.students().locate(QStringLiteral("SCLINK"), QStringLiteral("00004")));
    r.students().edit();
    r.students().setValue(QStringLiteral("FNAME"), QStringLiteral("สมใจ"));
    r.students().setValue(QStringLiteral("ROOM01"), QStringLiteral("12"));
    r.students().post();
    checkAll("a posted edit");

    // A cancelled edit leaves the stored name findable.
    ASSERT_TRUE(r.students().locate(QStringLiteral("SCLINK"), QStringLiteral("00002")));
    r.students().edit();
    r.students().setValue(QStringLiteral("FNAME"), QStringLiteral("สมปอง"));
    r.students().cancel();
    checkAll("a cancelled edit");

    // A student added through the list, and a change written to every student.
    r.students().append();
    r.students().setValue(QStringLiteral("SCLINK"), QStringLiteral("00005"));
    r.students().setValue(QStringLiteral("FNAME"), QStringLiteral("สมพร"));
    r.students().setValue(QStringLiteral("STATUS"), QStringLiteral("นักเรียน"));
    r.students().post();
    checkAll("an added student");
    r.writeToAll(QStringLiteral("LNAME"), QStringLiteral("ทองคำ 12"));
    checkAll("a value written to all");

    // Rooms, a status and a sex written by another command (as an import writes them).
    o.db().exec(QStringLiteral("UPDATE %1 SET ROOM01 = CASE SCLINK WHEN '00002' THEN '1' ELSE '2' END,"
                               " STATUS = CASE SCLINK WHEN '00003' THEN 'ออกก่อน' ELSE STATUS END,"
                               " SEX = CASE SCLINK WHEN '00001' THEN 'หญิง' ELSE SEX END")
                    .arg(db::quoteIdent(r.table(QStringLiteral("Student")))));
    checkAll("rooms written by another command");
}

// The list read at the opening, or by the last filter, is tested by the next filter as it is held
// unless something was written since. Writes beside the list (the grade menus' stamps on the
// subject template) keep a current list current, and only a current one: a student written before
// or after them is read again by the next filter.
TEST(ClassRecordList, WritesBesideTheListHideNoWriteOfAStudent)
{
    enum class Order { StudentOnly, StudentThenBeside, BesideThenStudent };
    const struct {
        const char *name;
        Order order;
    } cases[] = {
        {"a student written after the list was read", Order::StudentOnly},
        {"a student written, then the template stamped beside the list", Order::StudentThenBeside},
        {"the template stamped beside the list, then a student written", Order::BesideThenStudent},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OpenClass o(QStringLiteral("ม.1"));
        o.addStudent(QStringLiteral("00001"), QStringLiteral("ชาย"), QStringLiteral("1"), 1);
        o.addStudent(QStringLiteral("00002"), QStringLiteral("หญิง"), QStringLiteral("1"), 2);
        ClassRecord &r = *o.record;
        r.applyFilter(); // reads the list: it is current from here on
        ASSERT_EQ(listed(r.students(), "FNAME"), QStringList({QStringLiteral("สมชาย"), QStringLiteral("สมชาย")}));
        const auto writeStudent = [&] {
            o.db().exec(QStringLiteral("UPDATE %1 SET FNAME = 'มานี' WHERE SCLINK = '00002'")
                            .arg(db::quoteIdent(r.table(QStringLiteral("Student")))));
        };
        const auto stampBeside = [&] {
            r.writeBesideTheList([&] {
                o.db().exec(QStringLiteral("INSERT INTO %1 (Sclink, EDCODE) VALUES ('M0001', 'ท21101')")
                                .arg(db::quoteIdent(r.table(QStringLiteral("Edu_00")))));
            });
        };
        if (c.order == Order::BesideThenStudent)
            stampBeside();
        writeStudent();
        if (c.order == Order::StudentThenBeside)
            stampBeside();
        FilterInput in;
        in.firstText = QStringLiteral("มานี");
        r.setFilterInput(in);
        r.applyFilter();
        EXPECT_EQ(listed(r.students(), "SCLINK"), QStringList{QStringLiteral("00002")});
    }
}
