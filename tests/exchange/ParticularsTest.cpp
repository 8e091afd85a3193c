// The particulars import: students found by number are updated, others added with the defaults
// of a new student; keys never change; level A trims, levels B and C keep blanks (but for the
// lines of text, whose columns read them).

#include "ExchangeCohort.h"
#include "exchange/ColumnMapping.h"
#include "exchange/classio/ParticularsImport.h"

#include "db/ColumnKinds.h"
#include "formats/Spreadsheet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace exchange;
using exchangetest::CohortDb;
using exchangetest::grid;

namespace {

const QString kNo = kStudentNumberTarget;

classwin::PlanChooser noChooser()
{
    return [](const QList<classwin::StudyPlan> &) { return std::optional<classwin::StudyPlan>(); };
}

QVariantList studentRow(CohortDb &t, const QString &license, const QString &columns)
{
    const auto rows = t.db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE LICENSE = ?").arg(columns, t.t(QStringLiteral("Student"))), {license});
    return rows.isEmpty() ? QVariantList() : rows.first();
}

int students(CohortDb &t)
{
    return t.value(QStringLiteral("Student"), QStringLiteral("COUNT(*)"), QStringLiteral("1")).toInt();
}

} // namespace

TEST(ParticularsImport, TargetsAndProposal)
{
    CohortDb t("3");
    const QList<ParticularField> fields = particularFields(t.db, t.c);
    const QStringList targets = particularTargets(fields);
    EXPECT_EQ(targets.first(), QStringLiteral("ปพ.1 เล่มที่"));
    EXPECT_TRUE(targets.contains(QStringLiteral("ม.4 ห้อง")));
    EXPECT_FALSE(targets.contains(QStringLiteral("หมายเหตุ"))); // level C has no STUDY and MEMO captions
    EXPECT_FALSE(targets.contains(QStringLiteral("SCLINK")));

    formats::StringGrid g = grid({}, {QStringLiteral("เลขประจำตัวนักเรียน"), QStringLiteral(" ชื่อ "), QStringLiteral("SCLINK"),
                             QStringLiteral("DEST"), QStringLiteral("ชื่อเล่น")},
                        {});
    proposeParticulars(g, fields);
    EXPECT_EQ(g.cell(1, 0), kNo);
    EXPECT_EQ(g.cell(2, 0), QStringLiteral("ชื่อ"));
    EXPECT_EQ(g.cell(3, 0), QStringLiteral("SCLINK"));
    EXPECT_EQ(g.cell(4, 0), QStringLiteral("DEST"));
    EXPECT_EQ(g.cell(5, 0), QString());
}

TEST(ParticularsImport, UpdatesFoundStudentsAndAddsNewOnes)
{
    CohortDb t("1");
    t.student(QStringLiteral("00001"), QStringLiteral("01234"));
    t.exec(QStringLiteral("UPDATE %1 SET IDCODE = '1100000000016', No_01 = 7"), QStringLiteral("Student"));
    t.exec(QStringLiteral("INSERT INTO %1 (Nation, Religion) VALUES ('ไทย', 'พุทธ')"), QStringLiteral("Student_Default"));
    t.subject(QStringLiteral("ป.1"), {}, QStringLiteral("A"), QStringLiteral("ท11101"));
    // Columns: number, first name, last name, SCLINK (never changes a key), a cleared target,
    // ป.1 เลขที่ (a number field), identity number (an empty cell empties it).
    const formats::StringGrid g =
        grid({kNo, QStringLiteral("ชื่อ"), QStringLiteral(" ชื่อสกุล"), QStringLiteral("SCLINK"), QString(),
              QStringLiteral("ป.1 เลขที่"), QStringLiteral("เลขประจำตัวประชาชน")},
             {kNo, QStringLiteral("ชื่อ"), QStringLiteral("ชื่อสกุล"), QStringLiteral("SCLINK"), QStringLiteral("ศาสนา"),
              QStringLiteral("เลขที่"), QStringLiteral("บัตร")},
             {{QStringLiteral("01234"), QStringLiteral("  สมชาย "), QStringLiteral("ใจดี"), QStringLiteral("99999"),
               QStringLiteral("คริสต์"), QStringLiteral("สิบ"), QString()},
              {QStringLiteral("5678"), QStringLiteral("สมหญิง"), QStringLiteral("รักเรียน"), QStringLiteral("88888"),
               QStringLiteral("คริสต์"), QStringLiteral("12"), QStringLiteral("1100000000024")},
              {QString(), QStringLiteral("ไม่มีเลข"), QString(), QString(), QString(), QString(), QString()}});
    EXPECT_EQ(countParticulars(t.db, t.c, g).added, 1);
    EXPECT_EQ(countParticulars(t.db, t.c, g).updated, 1);
    const ParticularsOutcome out = importParticulars(t.db, t.c, g, noChooser());
    EXPECT_EQ(countParticulars(t.db, t.c, g).added, 0);
    EXPECT_EQ(countParticulars(t.db, t.c, g).updated, 2);
    EXPECT_EQ(out.updated, 1);
    EXPECT_EQ(out.added, 1);
    EXPECT_EQ(out.refusedValues, 1);
    EXPECT_EQ(students(t), 2);

    const QVariantList first = studentRow(t, QStringLiteral("01234"), QStringLiteral("SCLINK, FNAME, LNAME, Religion, No_01, IDCODE"));
    EXPECT_EQ(first[0].toString(), QStringLiteral("00001"));
    EXPECT_EQ(first[1].toString(), QStringLiteral("สมชาย")); // level A trims
    EXPECT_EQ(first[2].toString(), QStringLiteral("ใจดี"));
    EXPECT_TRUE(first[3].isNull());                         // cleared target: not imported
    EXPECT_EQ(first[4].toDouble(), 7.0);                    // "สิบ" is no number: kept
    EXPECT_TRUE(first[5].toString().isEmpty());             // empty cell empties the field

    const QVariantList added =
        studentRow(t, QStringLiteral("5678"), QStringLiteral("SCLINK, FNAME, LNAME, Status, Nation, No_01, PLLINK"));
    EXPECT_EQ(added[0].toString(), QStringLiteral("00002"));
    EXPECT_EQ(added[1].toString(), QStringLiteral("สมหญิง"));
    EXPECT_EQ(added[2].toString(), QStringLiteral("รักเรียน"));
    EXPECT_EQ(added[3].toString(), curriculum::kEnrolled);
    EXPECT_EQ(added[4].toString(), QStringLiteral("ไทย")); // the cohort's defaults
    EXPECT_EQ(added[5].toDouble(), 12.0);
    EXPECT_EQ(added[6].toString(), QStringLiteral("0001"));
    // The new student got his subject rows from the plan.
    EXPECT_EQ(t.value(QStringLiteral("Edu_1A"), QStringLiteral("COUNT(*)"), QStringLiteral("SCLINK = '00002'")).toInt(), 1);
}

// Levels B and C take the targets as they are; a name's cell is read as a line of text by its
// column at every level (the blanks around it dropped).
TEST(ParticularsImport, LevelsBAndCKeepBlanks)
{
    for (const char *level : {"2", "3"}) {
        SCOPED_TRACE(level);
        CohortDb t(level);
        t.student(QStringLiteral("00001"), QStringLiteral("01234"));
        const formats::StringGrid g = grid({kNo, QStringLiteral("ชื่อ"), QStringLiteral(" ชื่อสกุล")}, {kNo, QStringLiteral("a"), QStringLiteral("b")},
                                  {{QStringLiteral("01234"), QStringLiteral(" สมชาย "), QStringLiteral("ใจดี")}});
        importParticulars(t.db, t.c, g, noChooser());
        const QVariantList r = studentRow(t, QStringLiteral("01234"), QStringLiteral("FNAME, LNAME"));
        EXPECT_EQ(r[0].toString(), QStringLiteral("สมชาย"));
        EXPECT_EQ(r[1].toString(), QStringLiteral("ข")); // " ชื่อสกุล" is no label untrimmed
    }
}

TEST(ParticularsImport, NoStudentNumberColumnOrAFailureWritesNothing)
{
    CohortDb t("1");
    t.student(QStringLiteral("00001"), QStringLiteral("01234"));
    const QString before = t.dump(QStringLiteral("Student"));
    formats::StringGrid g = grid({QStringLiteral("ชื่อ"), QStringLiteral("ชื่อ")}, {QStringLiteral("a"), QStringLiteral("b")},
                        {{QStringLiteral("01234"), QStringLiteral("ใหม่")}});
    EXPECT_FALSE(importParticulars(t.db, t.c, g, noChooser()).studentNumberFound);
    EXPECT_EQ(t.dump(QStringLiteral("Student")), before);

    // The second row fails after a student was added and one updated: neither stays.
    t.db.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 WHEN NEW.FNAME = 'boom' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(t.t(QStringLiteral("Student"))));
    g = grid({kNo, QStringLiteral("ชื่อ")}, {kNo, QStringLiteral("ชื่อ")},
             {{QStringLiteral("01234"), QStringLiteral("สมชาย")}, {QStringLiteral("5555"), QStringLiteral("boom")}});
    EXPECT_THROW(importParticulars(t.db, t.c, g, noChooser()), db::Error);
    EXPECT_EQ(t.dump(QStringLiteral("Student")), before);
    EXPECT_FALSE(t.db.inTransaction());
}

// A class of new students goes in many a statement: each gets the keys adding him alone would
// give (SCLINK and NOBILL one after the other, the book of the highest NOBILL), his subject rows
// and his particulars, exactly as adding them one by one and writing their particulars does. A
// student the database refuses late in the list leaves nothing written.
TEST(ParticularsImport, ManyNewStudentsAreAddedAsOneByOneOrNotAtAll)
{
    const int count = 300;
    const auto setUp = [](CohortDb &t) {
        t.student(QStringLiteral("00007"), QStringLiteral("7"));
        t.exec(QStringLiteral("UPDATE %1 SET NOBILL = '000041', NOBOOK = 'B2'"), QStringLiteral("Student"));
        t.subject(QStringLiteral("ม.1"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท21101"));
        t.subject(QStringLiteral("ม.1"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท21102"), 2);
    };
    const auto dump = [](CohortDb &t) { return t.dump(QStringLiteral("Student")) + t.dump(QStringLiteral("Edu_1A1")); };
    QList<QStringList> cells;
    for (int i = 1; i <= count; ++i)
        cells << QStringList{QString::number(9000 + i), QStringLiteral("ชื่อ%1").arg(i)};
    cells << QStringList{QStringLiteral("9001"), QStringLiteral("ซ้ำ")} << QStringList{QStringLiteral("7"), QStringLiteral("เดิม")};
    const formats::StringGrid g = grid({kNo, QStringLiteral("ชื่อ")}, {kNo, QStringLiteral("ชื่อ")}, cells);

    CohortDb oneByOne("2");
    setUp(oneByOne);
    const classwin::StudyPlan plan = classwin::studyPlans(oneByOne.db, oneByOne.c).first();
    for (const QStringList &r : cells) {
        const QVariant found = oneByOne.value(QStringLiteral("Student"), QStringLiteral("SCLINK"), QStringLiteral("LICENSE = ?"), {r[0]});
        const QString key = found.isNull() ? classwin::addStudent(oneByOne.db, oneByOne.c, plan) : found.toString();
        oneByOne.exec(QStringLiteral("UPDATE %1 SET LICENSE = ?, FNAME = ? WHERE SCLINK = ?"), QStringLiteral("Student"), {r[0], r[1], key});
    }

    CohortDb t("2");
    setUp(t);
    const QString before = dump(t);
    const auto schema = [&t] {
        return t.db.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    };
    const QList<QVariantList> schemaBefore = schema();
    t.db.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.SCLINK = '00290' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(t.t(QStringLiteral("Student"))));
    EXPECT_THROW(importParticulars(t.db, t.c, g, noChooser()), db::Error);
    EXPECT_EQ(dump(t), before);
    EXPECT_FALSE(t.db.inTransaction());
    EXPECT_EQ(schema().size(), schemaBefore.size() + 1); // the trigger; nothing the work made stays

    t.db.execScript(QStringLiteral("DROP TRIGGER refuse"));
    const ParticularsOutcome out = importParticulars(t.db, t.c, g, noChooser());
    EXPECT_EQ(out.added, count);
    EXPECT_EQ(out.updated, 2);
    EXPECT_EQ(students(t), count + 1);
    EXPECT_EQ(dump(t), dump(oneByOne));
    const QVariantList last = studentRow(t, QString::number(9000 + count), QStringLiteral("SCLINK, NOBILL, NOBOOK"));
    EXPECT_EQ(last.value(0).toString(), QStringLiteral("00307"));
    EXPECT_EQ(last.value(1).toString(), QStringLiteral("000341"));
    EXPECT_EQ(last.value(2).toString(), QStringLiteral("B2"));
    EXPECT_EQ(out.lastSclink, QStringLiteral("00007"));
    EXPECT_EQ(schema(), schemaBefore);
}

// A spreadsheet drops the zeros a number starts with, Thai digits are the digits they are, and a
// number of zeros only names nobody: each row finds the student it means, the question before
// the import says what it will do, and the import does exactly that.
TEST(ParticularsImport, NumbersAreFoundAsTheStudentsTheyMean)
{
    CohortDb t("1");
    t.student(QStringLiteral("00001"), QStringLiteral("02001"));
    t.student(QStringLiteral("00002"), QStringLiteral("00017"));
    t.student(QStringLiteral("00003"), QStringLiteral("๓๐๐๑"));
    const struct {
        const char *number;
        const char *sclink; // the student the row writes; "new": one added; nullptr: nobody
    } cases[] = {{"2001", "00001"},  {"17", "00002"}, {"๐๒๐๐๑", "00001"}, {"3001", "00003"},
                 {"๐๐๐๐๐", nullptr}, {"0", nullptr},  {"00000", nullptr}, {"9999", "new"}};
    QList<QStringList> rows;
    for (const auto &c : cases)
        rows << QStringList{QString::fromUtf8(c.number), QStringLiteral("ชื่อ%1").arg(rows.size())};
    const formats::StringGrid g = grid({kNo, QStringLiteral("ชื่อ")}, {kNo, QStringLiteral("ชื่อ")}, rows);
    const ParticularsCount count = countParticulars(t.db, t.c, g);
    EXPECT_EQ(count.updated, 3);
    EXPECT_EQ(count.added, 1);
    EXPECT_EQ(particularsQuestion(count),
              QStringLiteral("ต้องการนำเข้าข้อมูล\nปรับปรุงข้อมูลนักเรียนเดิม 3 คน เพิ่มนักเรียนใหม่ 1 คน"));

    const ParticularsOutcome out = importParticulars(t.db, t.c, g, noChooser());
    EXPECT_EQ(students(t), 4);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].number);
        const QString name = QStringLiteral("ชื่อ%1").arg(i);
        const QVariant holder = t.value(QStringLiteral("Student"), QStringLiteral("group_concat(SCLINK)"),
                                        QStringLiteral("FNAME = ?"), {name});
        if (!cases[i].sclink) {
            EXPECT_TRUE(holder.isNull());
        } else if (QLatin1String(cases[i].sclink) == QLatin1String("new")) {
            EXPECT_EQ(holder.toString(), QStringLiteral("00004"));
        } else if (i != 0) { // the row of 2001 was written over by that of ๐๒๐๐๑
            EXPECT_EQ(holder.toString(), QLatin1String(cases[i].sclink));
        }
    }
    // The stored numbers keep their zeros and digits.
    EXPECT_EQ(t.value(QStringLiteral("Student"), QStringLiteral("group_concat(LICENSE, ' ')"),
                      QStringLiteral("SCLINK < '00004'"))
                  .toString(),
              QStringLiteral("02001 00017 ๓๐๐๑"));
    EXPECT_EQ(out.summary(),
              QStringLiteral("นำเข้าข้อมูลเสร็จ\nปรับปรุงข้อมูลนักเรียน 3 คน: 2001, 17, 3001\nเพิ่มนักเรียนใหม่ 1 คน: 9999"));
}

// A whole birth date in the birth day's column fills the day, the month's name and the Buddhist
// year; a day alone is the day; an empty cell leaves the whole date as it was; what is no date
// is listed with its row and leaves the student's birth date as it was.
TEST(ParticularsImport, AWholeBirthDateFillsItsThreeParts)
{
    const struct {
        const char *cell;
        const char *day, *month, *year; // what the student holds afterwards
    } cases[] = {
        {"19/04/2558", "19", "เมษายน", "2558"},
        {"19/4/2015", "19", "เมษายน", "2558"},
        {"2015-04-19", "19", "เมษายน", "2558"},
        {"๑๙/๐๔/๒๕๕๘", "19", "เมษายน", "2558"},
        {"19 เม.ย. 58", "19", "เมษายน", "2558"},
        {"1 มกราคม 2560", "1", "มกราคม", "2560"},
        {"19 เมย 2558", "19", "เมษายน", "2558"},
        {"5", "5", "มีนาคม", "2550"},
        {"", "9", "มีนาคม", "2550"},
        {"31/02/2558", "9", "มีนาคม", "2550"},
        {"ไม่ทราบ", "9", "มีนาคม", "2550"},
        {"19/04", "9", "มีนาคม", "2550"},
    };
    CohortDb t("1");
    QList<QStringList> rows;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const QString number = QString::number(101 + i);
        t.student(QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')), number);
        rows << QStringList{number, QString::fromUtf8(cases[i].cell)};
    }
    t.exec(QStringLiteral("UPDATE %1 SET BDate = '9', BMONTH = 'มีนาคม', BYEAR = '2550'"), QStringLiteral("Student"));
    const formats::StringGrid g = grid({kNo, QStringLiteral("วันเกิด")}, {kNo, QStringLiteral("วันเกิด")}, rows);
    const ParticularsOutcome out = importParticulars(t.db, t.c, g, noChooser());
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].cell);
        const QVariantList r =
            studentRow(t, QString::number(101 + i), QStringLiteral("ifnull(BDate, ''), BMONTH, BYEAR"));
        EXPECT_EQ(r.value(0).toString(), QString::fromUtf8(cases[i].day));
        EXPECT_EQ(r.value(1).toString(), QString::fromUtf8(cases[i].month));
        EXPECT_EQ(r.value(2).toString(), QString::fromUtf8(cases[i].year));
    }
    EXPECT_EQ(out.unreadableDates,
              (QStringList{QStringLiteral("แถว 11: 31/02/2558"), QStringLiteral("แถว 12: ไม่ทราบ"),
                           QStringLiteral("แถว 13: 19/04")}));
    const QStringList lines = out.summary().split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("วันเกิดที่อ่านไม่ได้ 3 แถว (ไม่ได้บันทึกวันเกิดของแถวนั้น): "
                                              "แถว 11: 31/02/2558, แถว 12: ไม่ทราบ, แถว 13: 19/04")))
        << out.summary().toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("วันเกิดในแฟ้มไม่ครบ 1 แถว (คงวัน เดือน ปีเกิดเดิมไว้ทั้งหมด): แถว 10")))
        << out.summary().toStdString();
}

// "เลขที่" alone heads a class list's roll numbers: it is proposed as the open class's roll
// number unless the file names that field itself, never as the PP1's document number, whose
// targets say they are the PP1's.
TEST(ParticularsImport, RollNumberHeadingIsNotThePp1Number)
{
    CohortDb t("1");
    const QList<ParticularField> fields = particularFields(t.db, t.c);
    const QStringList targets = particularTargets(fields);
    EXPECT_TRUE(targets.contains(QStringLiteral("ปพ.1 เล่มที่")));
    EXPECT_TRUE(targets.contains(QStringLiteral("ปพ.1 เลขที่")));
    EXPECT_FALSE(targets.contains(QStringLiteral("เลขที่")));
    const QString roll = QStringLiteral("ป.2 เลขที่");
    const struct {
        QStringList headings;
        QString rollLabel;
        QStringList proposed;
    } cases[] = {
        {{kNo, QStringLiteral("เลขที่"), QStringLiteral("ชื่อ")}, roll, {kNo, roll, QStringLiteral("ชื่อ")}},
        {{kNo, QStringLiteral("เลขที่"), roll}, roll, {kNo, QString(), roll}},
        {{kNo, QStringLiteral("เลขที่")}, QString(), {kNo, QString()}},
        {{kNo, QStringLiteral("ปพ.1 เลขที่"), QStringLiteral("เลขที่")}, roll, {kNo, QStringLiteral("ปพ.1 เลขที่"), roll}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.headings.join(u',').toStdString());
        formats::StringGrid g = grid({}, c.headings, {});
        proposeParticulars(g, fields, c.rollLabel);
        QStringList proposed;
        for (int col = 1; col < g.colCount(); ++col)
            proposed << g.cell(col, 0);
        EXPECT_EQ(proposed, c.proposed);
    }
}

namespace {

// The label a level gives a Student column (its caption, or the column name).
QString labelOf(CohortDb &t, const QString &column)
{
    for (const ParticularField &f : particularFields(t.db, t.c))
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return f.label;
    return {};
}

} // namespace

// The particulars export writes a memo (STUDY, MEMO) as one blank and an empty field (NULL or
// "") as one blank; a spreadsheet may give a stored blank back as an empty cell. None of these
// is a value: at every level a blank cell leaves a memo and an empty field as they are, so the
// file the export wrote changes nothing, and the summary says no student changed. A memo cell
// with a text still writes it.
TEST(ParticularsImport, BlankCellsNeverTurnIntoValues)
{
    for (const char *level : {"1", "2", "3"}) {
        SCOPED_TRACE(level);
        CohortDb t(level);
        t.student(QStringLiteral("00001"), QStringLiteral("01234"));
        t.student(QStringLiteral("00002"), QStringLiteral("01235"));
        t.exec(QStringLiteral("UPDATE %1 SET STUDY = '{\\rtf1\\ansi เกณฑ์การประเมิน\\par}', MEMO = '{\\rtf1\\ansi หมายเหตุเดิม\\par}', "
                              "Room01 = NULL, NoBook = '', OutDate = ' ', PP7No = NULL, Year01 = NULL"),
               QStringLiteral("Student"));
        const QStringList columns{QStringLiteral("LICENSE"), QStringLiteral("STUDY"), QStringLiteral("MEMO"),
                                  QStringLiteral("Room01"),  QStringLiteral("NoBook"), QStringLiteral("OutDate"),
                                  QStringLiteral("PP7No"),   QStringLiteral("Year01")};
        QStringList labels;
        for (const QString &c : columns)
            labels << labelOf(t, c);
        const QString before = t.dump(QStringLiteral("Student"));
        // The export's blanks, and the empty cells a spreadsheet makes of them.
        const QList<QStringList> files[] = {
            {{QStringLiteral("01234"), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
              QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}},
            {{QStringLiteral("01234"), QString(), QString(), QString(), QString(), QString(), QString(), QString()},
             {QStringLiteral("01235"), QStringLiteral("  "), QStringLiteral("\t"), QString(), QStringLiteral("   "), QString(),
              QStringLiteral(" "), QStringLiteral("  ")}},
        };
        for (const QList<QStringList> &rows : files) {
            const ParticularsOutcome out = importParticulars(t.db, t.c, grid(labels, labels, rows), noChooser());
            EXPECT_EQ(t.dump(QStringLiteral("Student")), before);
            EXPECT_EQ(out.summary(), QStringLiteral("นำเข้าข้อมูลเสร็จ\nปรับปรุงข้อมูลนักเรียน 0 คน\n"
                                                    "ข้อมูลในแฟ้มตรงกับที่มีอยู่แล้ว %1 คน (ไม่ได้เปลี่ยน)")
                                         .arg(rows.size()));
        }
        // A text in a memo's column is the memo the file gives.
        const ParticularsOutcome out = importParticulars(
            t.db, t.c,
            grid(labels, labels,
                 {{QStringLiteral("01235"), QString(), QStringLiteral("ย้ายมาจากโรงเรียนอื่น"), QString(), QString(), QString(),
                   QString(), QString()}}),
            noChooser());
        EXPECT_EQ(t.value(QStringLiteral("Student"), QStringLiteral("MEMO"), QStringLiteral("SCLINK = '00002'")).toString(),
                  QStringLiteral("ย้ายมาจากโรงเรียนอื่น"));
        EXPECT_EQ(t.value(QStringLiteral("Student"), QStringLiteral("STUDY"), QStringLiteral("SCLINK = '00002'")).toString(),
                  QStringLiteral("{\\rtf1\\ansi เกณฑ์การประเมิน\\par}"));
        EXPECT_EQ(out.summary(), QStringLiteral("นำเข้าข้อมูลเสร็จ\nปรับปรุงข้อมูลนักเรียน 1 คน: 01235"));
    }
}

// The birth date's day, month and year are one value. A row whose mapped birth-date cells leave
// a part empty writes none of the three (the summary lists the row when the file says something
// else of the date); a whole date in the day's column writes all three; a filled day, month and
// year write all three; a date that is no date is listed and writes nothing.
TEST(ParticularsImport, BirthDateIsOneValue)
{
    const QString dayL = QStringLiteral("วันเกิด"), monthL = QStringLiteral("เดือนเกิด"), yearL = QStringLiteral("ปีเกิด");
    const QString kept = QStringLiteral("วันเกิดในแฟ้มไม่ครบ 1 แถว (คงวัน เดือน ปีเกิดเดิมไว้ทั้งหมด): แถว 2");
    const QString unreadable = QStringLiteral("วันเกิดที่อ่านไม่ได้ 1 แถว (ไม่ได้บันทึกวันเกิดของแถวนั้น): แถว 2: 31/02/2558");
    const auto unreadableParts = [](const char *cells) {
        return QStringLiteral("วันเกิดที่อ่านไม่ได้ 1 แถว (ไม่ได้บันทึกวันเกิดของแถวนั้น): แถว 2: ") + QString::fromUtf8(cells);
    };
    struct Case {
        const char *what;
        QVariantList stored;  // BDate, BMONTH, BYEAR
        QStringList headings; // after the student number
        QStringList cells;
        QStringList expected; // the three parts afterwards ("<null>" for NULL)
        QString line;         // the summary's line of the birth date; empty for none
    };
    const QVariant null;
    const Case cases[] = {
        {"the day's column alone, empty", {"5", "เมษายน", "2556"}, {dayL}, {""}, {"5", "เมษายน", "2556"}, kept},
        {"the day empty, month and year given",
         {"5", "เมษายน", "2556"},
         {dayL, monthL, yearL},
         {" ", "เมษายน", "2556"},
         {"5", "เมษายน", "2556"},
         kept},
        {"the year empty",
         {"5", "เมษายน", "2556"},
         {dayL, monthL, yearL},
         {"5", "เมษายน", ""},
         {"5", "เมษายน", "2556"},
         kept},
        {"no date on record, none in the file", {null, null, null}, {dayL}, {""}, {"<null>", "<null>", "<null>"}, {}},
        {"a date without its day on record, the same in the file",
         {null, "มีนาคม", "2550"},
         {dayL, monthL, yearL},
         {" ", "มีนาคม", "2550"},
         {"<null>", "มีนาคม", "2550"},
         {}},
        {"three parts given",
         {"5", "เมษายน", "2556"},
         {dayL, monthL, yearL},
         {"7", "พฤษภาคม", "2557"},
         {"7", "พฤษภาคม", "2557"},
         {}},
        {"a whole date in the day's column",
         {"5", "เมษายน", "2556"},
         {dayL},
         {"19/04/2558"},
         {"19", "เมษายน", "2558"},
         {}},
        {"no date", {"5", "เมษายน", "2556"}, {dayL}, {"31/02/2558"}, {"5", "เมษายน", "2556"}, unreadable},
        {"three parts that make no date",
         {"5", "เมษายน", "2556"},
         {dayL, monthL, yearL},
         {"31", "กุมภาพันธ์", "2557"},
         {"5", "เมษายน", "2556"},
         unreadableParts("31 กุมภาพันธ์ 2557")},
        {"three parts in Thai digits that make no date",
         {"5", "เมษายน", "2556"},
         {dayL, monthL, yearL},
         {"๒๙", "๒", "๒๕๕๗"},
         {"5", "เมษายน", "2556"},
         unreadableParts("๒๙ ๒ ๒๕๕๗")},
        {"a day that the stored month has not",
         {"5", "กุมภาพันธ์", "2557"},
         {dayL},
         {"30"},
         {"5", "กุมภาพันธ์", "2557"},
         unreadableParts("30")},
        {"a part its reader refuses",
         {"5", "เมษายน", "2556"},
         {dayL, monthL, yearL},
         {"5", "เมษายน", "2012"},
         {"5", "เมษายน", "2556"},
         unreadableParts("5 เมษายน 2012")},
        {"three parts with invisible blanks and a spreadsheet's year",
         {"5", "เมษายน", "2556"},
         {dayL, monthL, yearL},
         {"\u00A029\u200B", "กุมภาพันธ์", "2559.0"},
         {"29", "กุมภาพันธ์", "2559"},
         {}},
    };
    for (const char *level : {"1", "2"})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(level) + " " + c.what);
            CohortDb t(level);
            t.student(QStringLiteral("00001"), QStringLiteral("01234"));
            t.exec(QStringLiteral("UPDATE %1 SET BDate = ?, BMONTH = ?, BYEAR = ?"), QStringLiteral("Student"), c.stored);
            const QString before = t.dump(QStringLiteral("Student"));
            const ParticularsOutcome out = importParticulars(
                t.db, t.c, grid(QStringList{kNo} + c.headings, QStringList{kNo} + c.headings, {QStringList{QStringLiteral("01234")} + c.cells}),
                noChooser());
            const QVariantList parts = studentRow(t, QStringLiteral("01234"), QStringLiteral("BDate, BMONTH, BYEAR"));
            QStringList got;
            for (const QVariant &v : parts)
                got << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            EXPECT_EQ(got, c.expected);
            const QStringList lines = out.summary().split(QLatin1Char('\n'));
            if (c.line.isEmpty()) {
                EXPECT_FALSE(out.summary().contains(QStringLiteral("วันเกิด"))) << out.summary().toStdString();
            } else {
                EXPECT_TRUE(lines.contains(c.line)) << out.summary().toStdString();
            }
            // The summary counts the student as changed exactly when he was.
            EXPECT_EQ(out.updatedNumbers.size(), before != t.dump(QStringLiteral("Student")) ? 1 : 0);
        }
}

// Numbers, birth parts and rooms read in Thai digits are stored in Arabic digits, as the record
// windows store them; a cell their reader refuses leaves its field as it was and is counted.
TEST(ParticularsImport, ThaiDigitsAreStoredAsArabicAndRefusedCellsAreKept)
{
    CohortDb t("2");
    t.student(QStringLiteral("00001"), QStringLiteral("03004"));
    t.student(QStringLiteral("00002"), QStringLiteral("03006"));
    t.exec(QStringLiteral("UPDATE %1 SET BDate = '9', BMONTH = 'มีนาคม', BYEAR = '2550', Room01 = '1'"), QStringLiteral("Student"));
    const QStringList targets{kNo, QStringLiteral("วันเกิด"), QStringLiteral("เดือนเกิด"), QStringLiteral("ปีเกิด"),
                              QStringLiteral("ม.1 ห้อง")};
    const formats::StringGrid g = grid(targets, targets,
                                       {{QStringLiteral("๐๓๐๐๔"), QStringLiteral("๑๕"), QStringLiteral("มิ.ย."),
                                         QStringLiteral("๒๕๕๕"), QStringLiteral("๒")},
                                        {QStringLiteral("๒๐๑๐๕"), QStringLiteral("๗"), QStringLiteral("๔"),
                                         QStringLiteral("๒๕๕๔"), QStringLiteral("๑๐")},
                                        {QStringLiteral("03006"), QStringLiteral("45"), QStringLiteral("เดือนห้า"),
                                         QStringLiteral("2012"), QStringLiteral("2/1")}});
    const QString columns = QStringLiteral("SCLINK, LICENSE, BDate, BMONTH, BYEAR, Room01");
    const auto rowText = [&](const QString &license) {
        QStringList out;
        for (const QVariant &v : studentRow(t, license, columns))
            out << v.toString();
        return out.join(u'|');
    };
    const QString keptBefore = rowText(QStringLiteral("03006"));
    const ParticularsOutcome out = importParticulars(t.db, t.c, g, noChooser());
    EXPECT_EQ(students(t), 3);
    EXPECT_EQ(rowText(QStringLiteral("03004")), QStringLiteral("00001|03004|15|มิถุนายน|2555|2"));
    EXPECT_EQ(rowText(QStringLiteral("20105")), QStringLiteral("00003|20105|7|เมษายน|2554|10"));
    EXPECT_EQ(rowText(QStringLiteral("03006")), keptBefore); // every cell of its row refused
    EXPECT_EQ(out.summary(),
              QStringLiteral("นำเข้าข้อมูลเสร็จ\nปรับปรุงข้อมูลนักเรียน 1 คน: ๐๓๐๐๔\n"
                             "ข้อมูลในแฟ้มตรงกับที่มีอยู่แล้ว 1 คน (ไม่ได้เปลี่ยน)\n"
                             "เพิ่มนักเรียนใหม่ 1 คน: ๒๐๑๐๕\nค่าที่บันทึกไม่ได้ 1 ช่อง\n"
                             "แถว 4: ห้อง \"2/1\" ไม่ถูกต้อง: ห้องต้องเป็นตัวเลข\n"
                             "วันเกิดที่อ่านไม่ได้ 1 แถว (ไม่ได้บันทึกวันเกิดของแถวนั้น): แถว 4: 45 เดือนห้า 2012"))
        << out.summary().toStdString();
}

// The national ID, a class's academic year and the entry date are read as the birth parts are:
// Thai digits stored as Arabic ones; a cell their reader refuses is counted once, listed with its
// row in the words of the field's write, and leaves its field as it was.
TEST(ParticularsImport, IdsYearsAndDatesAreReadAsTheirWriteReadsThem)
{
    CohortDb t("2");
    t.student(QStringLiteral("00001"), QStringLiteral("03004"));
    t.student(QStringLiteral("00002"), QStringLiteral("03006"));
    t.exec(QStringLiteral("UPDATE %1 SET IDCODE = '1100000000016', Year01 = '2560', Start = '16 พฤษภาคม 2560'"),
           QStringLiteral("Student"));
    const QStringList targets{kNo, QStringLiteral("เลขประจำตัวประชาชน"), QStringLiteral("ม.1 ปีการศึกษา"),
                              QStringLiteral("วันเข้าเรียน")};
    const QStringList refused{QStringLiteral("1103700012347"), QStringLiteral("69"), QStringLiteral("31 ก.พ. 69")};
    const formats::StringGrid g = grid(targets, targets,
                                       {{QStringLiteral("๐๓๐๐๔"), QStringLiteral("\u00A0๑๑๐๓๗๐๐๐๑๒๓๔๖\u200B"),
                                         QStringLiteral("๒๕๖๙"), QStringLiteral("๑๖ พ.ค. ๒๕๕๒")},
                                        {QStringLiteral("03006"), refused[0], refused[1], refused[2]}});
    const QString columns = QStringLiteral("IDCODE, Year01, Start");
    const auto rowText = [&](const QString &license) {
        QStringList out;
        for (const QVariant &v : studentRow(t, license, columns))
            out << v.toString();
        return out.join(u'|');
    };
    const QString keptBefore = rowText(QStringLiteral("03006"));
    const ParticularsOutcome out = importParticulars(t.db, t.c, g, noChooser());
    EXPECT_EQ(rowText(QStringLiteral("03004")), QStringLiteral("1103700012346|2569|16 พ.ค. 2552"));
    EXPECT_EQ(rowText(QStringLiteral("03006")), keptBefore);
    EXPECT_EQ(out.refusedValues, 3);
    const QString table = t.c.table(QStringLiteral("Student"));
    QStringList told;
    for (int i = 0; i < 3; ++i)
        told << QStringLiteral("แถว 3: ") +
                db::ColumnReader(table, columns.split(QStringLiteral(", "))[i]).read(refused[i]).refusal();
    EXPECT_EQ(out.refusedCells, told);
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("แถว 3: เลขประจำตัวประชาชน IDCODE \"1103700012347\" ไม่ถูกต้อง: ")))
        << told.first().toStdString();
    EXPECT_EQ(out.updatedNumbers, QStringList{QStringLiteral("๐๓๐๐๔")});
}

// The entry date is printed as it is kept, so a date of the Christian era (a date cell of a
// workbook, as LibreOffice saves one; "31/03/2026"; "31 มีนาคม 2026") is stored as the same day in
// the Buddhist era; a Buddhist date as written; a year of neither era is listed with its row and
// leaves the stored date as it was. Nothing else of the students changes.
TEST(ParticularsImport, DatesOfTheChristianEraAreStoredInTheBuddhistEra)
{
    const QString dateCell =
        formats::readWorkbook(testsupport::fixture(QStringLiteral("exchange/birthdates/birth-dates-libreoffice.xlsx")))
            .at(3, 1);
    ASSERT_EQ(dateCell, QStringLiteral("19/4/2015")); // the cell of 19 April 2015 as the reader gives it
    const struct {
        QString cell;
        const char *stored; // nullptr: refused, the stored date kept
    } cases[] = {
        {dateCell, "19 เมษายน 2558"},
        {QStringLiteral("31/03/2026"), "31 มีนาคม 2569"},
        {QStringLiteral("31/3/2569"), "31/3/2569"},
        {QStringLiteral("๓๑/๐๓/๒๕๖๙"), "31/03/2569"},
        {QStringLiteral("31 มีนาคม 2026"), "31 มีนาคม 2569"},
        {QStringLiteral("2026-03-31"), "31 มีนาคม 2569"},
        {QStringLiteral("31/03/1850"), nullptr},
    };
    CohortDb t("2");
    QList<QStringList> rows;
    for (const auto &c : cases) {
        const QString number = QString::number(3001 + rows.size());
        t.student(QStringLiteral("0000%1").arg(rows.size() + 1), number);
        rows << QStringList{number, c.cell};
    }
    const QString kept = QStringLiteral("16 พฤษภาคม 2560");
    t.exec(QStringLiteral("UPDATE %1 SET Start = '16 พฤษภาคม 2560'"), QStringLiteral("Student"));
    const QString before = t.dump(QStringLiteral("Student"));
    const QStringList targets{kNo, QStringLiteral("วันเข้าเรียน")};
    const ParticularsOutcome out = importParticulars(t.db, t.c, grid(targets, targets, rows), noChooser());
    QStringList told;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i][1].toStdString());
        const char *stored = cases[i].stored;
        EXPECT_EQ(studentRow(t, rows[i][0], QStringLiteral("Start")).value(0).toString(),
                  stored ? QString::fromUtf8(stored) : kept);
        if (!stored)
            told << QStringLiteral("แถว %1: ").arg(i + 2) +
                    db::ColumnReader(t.c.table(QStringLiteral("Student")), QStringLiteral("Start"))
                        .read(rows[i][1])
                        .refusal();
    }
    EXPECT_EQ(out.refusedCells, told);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().endsWith(QStringLiteral("ต้องเป็นปี พ.ศ. (ค.ศ. + 543)"))) << told.first().toStdString();
    t.exec(QStringLiteral("UPDATE %1 SET Start = '16 พฤษภาคม 2560'"), QStringLiteral("Student"));
    EXPECT_EQ(t.dump(QStringLiteral("Student")), before);
}

// A flag takes only the words the program's export writes ("True", "False"), as a spreadsheet
// shows ("TRUE") or reads them back ("1", "0"); any other word is refused with its row and the
// flag stays as it was, never cleared silently.
TEST(ParticularsImport, FlagsTakeOnlyTheExportsWords)
{
    struct Case {
        const char *cell;
        int stored;
        const char *after; // the flag afterwards ("<null>" for NULL)
        bool refused;
    };
    for (const Case &c : {Case{"ใช่", 1, "1", true}, Case{"✓", 1, "1", true}, Case{"-", 1, "1", true},
                          Case{"yes", 0, "0", true}, Case{"False", 1, "0", false}, Case{"FALSE", 1, "0", false},
                          Case{"0", 1, "0", false}, Case{"True", 0, "1", false}, Case{"TRUE", 0, "1", false},
                          Case{"\u00A01\u200B", 0, "1", false}, Case{"True", 1, "1", false}}) {
        SCOPED_TRACE(c.cell);
        CohortDb t("2");
        t.student(QStringLiteral("00001"), QStringLiteral("01234"));
        t.exec(QStringLiteral("UPDATE %1 SET CGPA01 = ?"), QStringLiteral("Student"), {c.stored});
        const QString before = t.dump(QStringLiteral("Student"));
        const QStringList targets{kNo, QStringLiteral("CGPA01")};
        const ParticularsOutcome out = importParticulars(
            t.db, t.c, grid(targets, targets, {{QStringLiteral("01234"), QString::fromUtf8(c.cell)}}), noChooser());
        const QVariant flag = studentRow(t, QStringLiteral("01234"), QStringLiteral("CGPA01")).value(0);
        EXPECT_EQ(flag.isNull() ? QStringLiteral("<null>") : flag.toString(), QString::fromUtf8(c.after));
        EXPECT_EQ(out.refusedCells,
                  c.refused ? QStringList{QStringLiteral("แถว 2 CGPA01 \"%1\": ต้องเป็น True หรือ False")
                                              .arg(QString::fromUtf8(c.cell))}
                            : QStringList{});
        // The summary says exactly what was written.
        const bool changed = before != t.dump(QStringLiteral("Student"));
        EXPECT_EQ(out.updatedNumbers, changed ? QStringList{QStringLiteral("01234")} : QStringList{});
    }
}

// A number that two students on record share under the one key ("5002" and "05002"), or that its
// reader refuses, writes nothing and adds nobody; "05002" and "๐๕๐๐๓" find "5002" and "5003".
TEST(ParticularsImport, OneKeyFindsTheStudentAndASharedNumberIsRefused)
{
    CohortDb t("2");
    t.student(QStringLiteral("00001"), QStringLiteral("5002"));
    t.student(QStringLiteral("00002"), QStringLiteral("5003"));
    t.student(QStringLiteral("00003"), QStringLiteral("7001"));
    t.student(QStringLiteral("00004"), QStringLiteral("07001"));
    const QStringList targets{kNo, QStringLiteral("ชื่อ")};
    const QString before = t.dump(QStringLiteral("Student"));
    const ParticularsOutcome out =
        importParticulars(t.db, t.c,
                          grid(targets, targets,
                               {{QStringLiteral("05002"), QStringLiteral("ห้าสอง")},
                                {QStringLiteral("๐๕๐๐๓"), QStringLiteral("ห้าสาม")},
                                {QStringLiteral("7001"), QStringLiteral("ซ้ำ")},
                                {QStringLiteral("3009.5"), QStringLiteral("ทศนิยม")},
                                {QStringLiteral("\u00A05003.0\u200B"), QStringLiteral("ห้าสาม")}}),
                          noChooser());
    EXPECT_EQ(students(t), 4);
    EXPECT_EQ(studentRow(t, QStringLiteral("5002"), QStringLiteral("LICENSE, FNAME")),
              (QVariantList{QStringLiteral("5002"), QStringLiteral("ห้าสอง")}));
    EXPECT_EQ(studentRow(t, QStringLiteral("5003"), QStringLiteral("LICENSE, FNAME")),
              (QVariantList{QStringLiteral("5003"), QStringLiteral("ห้าสาม")}));
    EXPECT_NE(studentRow(t, QStringLiteral("7001"), QStringLiteral("FNAME")).value(0).toString(), QStringLiteral("ซ้ำ"));
    EXPECT_NE(studentRow(t, QStringLiteral("07001"), QStringLiteral("FNAME")).value(0).toString(),
              QStringLiteral("ซ้ำ"));
    EXPECT_EQ(out.refusedRows,
              (QStringList{QStringLiteral("แถว 4: เลขประจำตัวนักเรียน 7001 ตรงกับนักเรียนมากกว่าหนึ่งคน"),
                           QStringLiteral("แถว 5: เลขประจำตัวนักเรียน \"3009.5\" เลขประจำตัวนักเรียนต้องไม่มีทศนิยม")}));
    EXPECT_EQ(out.updatedNumbers, (QStringList{QStringLiteral("05002"), QStringLiteral("๐๕๐๐๓")}));
    EXPECT_NE(before, t.dump(QStringLiteral("Student")));
}

// A Windows-874 file carries "?" for each letter the code page lacks: "Jos?" for José, "?????"
// for a Lao or Khmer name. At every level such a cell leaves the stored text as it is and is
// listed with its row and field; a cell that says something else ("Zoe" for "Zoë"), a "?" where
// the stored letter fits the code page ("ใจด?"), and a student the file adds are written as they
// are.
TEST(ParticularsImport, QuestionMarksOfACp874FileNeverReplaceTheLettersTheyStandFor)
{
    for (const char *level : {"1", "2", "3"}) {
        SCOPED_TRACE(level);
        CohortDb t(level);
        t.student(QStringLiteral("00001"), QStringLiteral("01234"));
        t.student(QStringLiteral("00002"), QStringLiteral("01235"));
        t.exec(QStringLiteral("UPDATE %1 SET SNAME = 'Mr.', FNAME = 'José', LNAME = 'ສົມໃຈ ວົງສາ', FFNAME = 'សុខា', "
                              "MFNAME = 'Zoë' WHERE SCLINK = '00001'"),
               QStringLiteral("Student"));
        t.exec(QStringLiteral("UPDATE %1 SET FNAME = 'Noël', LNAME = 'ใจดี' WHERE SCLINK = '00002'"),
               QStringLiteral("Student"));
        const QStringList columns{QStringLiteral("LICENSE"), QStringLiteral("SNAME"),  QStringLiteral("FNAME"),
                                  QStringLiteral("LNAME"),   QStringLiteral("FFNAME"), QStringLiteral("MFNAME")};
        QStringList labels;
        for (const QString &c : columns)
            labels << labelOf(t, c);
        const formats::StringGrid g = grid(
            labels, labels,
            {{QStringLiteral("01234"), QStringLiteral("Mr."), QStringLiteral("Jos?"), QStringLiteral("????? ?????"),
              QStringLiteral("????"), QStringLiteral("Zoe")},
             {QStringLiteral("01235"), QString(), QStringLiteral("No?l"), QStringLiteral("ใจด?"), QString(), QString()},
             {QStringLiteral("07777"), QString(), QStringLiteral("Jos?"), QStringLiteral("ສົມ"), QString(), QString()}});
        const QString before = t.dump(QStringLiteral("Student"));
        const ParticularsOutcome out = importParticulars(t.db, t.c, g, noChooser());
        // Written: the mother's "Zoe" (a letter that fits), "ใจด?" (ี fits CP874), the new student.
        EXPECT_EQ(studentRow(t, QStringLiteral("01234"), QStringLiteral("SNAME, FNAME, LNAME, FFNAME, MFNAME")),
                  (QVariantList{QStringLiteral("Mr."), QStringLiteral("José"), QStringLiteral("ສົມໃຈ ວົງສາ"),
                                QStringLiteral("សុខា"), QStringLiteral("Zoe")}));
        EXPECT_EQ(studentRow(t, QStringLiteral("01235"), QStringLiteral("FNAME, LNAME")),
                  (QVariantList{QStringLiteral("Noël"), QStringLiteral("ใจด?")}));
        EXPECT_EQ(studentRow(t, QStringLiteral("07777"), QStringLiteral("FNAME, LNAME")),
                  (QVariantList{QStringLiteral("Jos?"), QStringLiteral("ສົມ")}));
        EXPECT_NE(t.dump(QStringLiteral("Student")), before);
        EXPECT_EQ(out.summary(),
                  QStringLiteral("นำเข้าข้อมูลเสร็จ\nปรับปรุงข้อมูลนักเรียน 2 คน: 01234, 01235\n"
                                 "เพิ่มนักเรียนใหม่ 1 คน: 07777\n"
                                 "ค่าในแฟ้มที่มี \"?\" แทนอักขระที่แฟ้มภาษาไทย (Windows-874) เก็บไม่ได้ 4 ช่อง (คงค่าเดิมไว้): "
                                 "แถว 2 %1, แถว 2 %2, แถว 2 %3, แถว 3 %1")
                      .arg(labelOf(t, QStringLiteral("FNAME")), labelOf(t, QStringLiteral("LNAME")),
                           labelOf(t, QStringLiteral("FFNAME"))));
    }
}
