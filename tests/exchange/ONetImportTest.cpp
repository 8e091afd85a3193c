// O-NET result imports of levels B and C: each layout over a small file (CSV and .xlsx), the
// identity match (whole, digits only, Thai digits), duplicates, empty and unknown rows, the
// test share, the mapped 2554 layouts, and the recomputation that follows.

#include "curriculum/ONetImport.h"
#include "ExchangeCohort.h"
#include "core/Cp874.h"
#include "curriculum/GradePoints.h"
#include "curriculum/ONet.h"
#include "exchange/ColumnMapping.h"
#include "support/DatabaseContents.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using exchangetest::CohortDb;
using namespace curriculum;

namespace {

QString utf8(const char *s) { return QString::fromUtf8(s); }

// A file row of `width` cells with the given cells (file columns from 1) filled.
QStringList fileRow(int width, const QList<std::pair<int, QString>> &cells)
{
    QStringList r;
    for (int i = 0; i < width; ++i)
        r << QString();
    for (const auto &[col, text] : cells)
        r[col - 1] = text;
    return r;
}

void writeCsv(const QString &path, const QList<QStringList> &rows)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (const QStringList &r : rows)
        f.write(core::encodeCp874(r.join(QLatin1Char(','))) + "\r\n"); // as the testing office writes it
}

formats::StringGrid load(const QString &path)
{
    formats::StringGrid g;
    exchange::loadImportFile(g, path);
    return g;
}

struct ONetCohort : CohortDb {
    explicit ONetCohort(const char *level) : CohortDb(level, "2566")
    {
        add("00001", "1-2345-67890-12-3"); // dashed
        add("00002", "3100700000002");
        add("00003", "๑๒๓๔๕๖๗๘๙๐๑๒๕");    // Thai digits
        add("00004", "3100700000002");     // shares 00002's number: 00002 receives the results
        db.exec(QStringLiteral("UPDATE %1 SET LETGP20 = 9, LETPERCENT = 80").arg(t(QStringLiteral("Student"))));
    }
    void add(const char *sclink, const char *id)
    {
        student(QLatin1String(sclink), QLatin1String(sclink));
        db.exec(QStringLiteral("UPDATE %1 SET IDCODE = ? WHERE SCLINK = ?").arg(t(QStringLiteral("Student"))), {utf8(id), QLatin1String(sclink)});
    }
    QString scores(const char *sclink)
    {
        QStringList out;
        const QVariantList r = db.rows(QStringLiteral("SELECT SYE1, SYE2, SYE3, SYE4, SYE5, SYE6, SYE7, SYE8, EDCODE1 FROM %1 WHERE SCLINK = ?")
                                           .arg(t(QStringLiteral("Edu_O_NET"))),
                                       {QLatin1String(sclink)})
                                   .value(0);
        for (const QVariant &v : r)
            out << (v.isNull() ? QStringLiteral("-") : v.toString());
        return out.join(QLatin1Char('|'));
    }
    QVariant studentValue(const char *sclink, const char *column)
    {
        return value(QStringLiteral("Student"), QLatin1String(column), QStringLiteral("SCLINK = '%1'").arg(QLatin1String(sclink)));
    }
};

} // namespace

TEST(ONetImport, LayoutsAndMenus)
{
    const Cohort b{school::Level::B(), QStringLiteral("2566")}, c{school::Level::C(), QStringLiteral("2566")};
    const struct { ONetLayout layout; const Cohort *cohort; int id, first, letgp20; bool digits, p70; const char *set; int slotColumns[8]; } cases[] = {
        {ONetLayout::Years2555To2557, &b, 3, 9, 21, false, false, "", {5, 8, 12, 6, 7, 9, 10, 11}},
        {ONetLayout::FiveSubjects, &b, 3, 9, 15, false, false, "5", {5, 8, 9, 6, 7, 0, 0, 0}},
        {ONetLayout::FiveSubjects, &c, 3, 9, 15, true, false, "5", {5, 8, 9, 6, 7, 0, 0, 0}},
        {ONetLayout::FourSubjects, &b, 3, 11, 13, true, true, "4", {5, 0, 8, 6, 7, 0, 0, 0}},
        {ONetLayout::Mapped2554First, &c, 7, 2, 0, false, false, "", {12, 13, 14, 17, 21, 23, 25, 27}},
        {ONetLayout::Mapped2554Second, &b, 7, 2, 0, false, false, "", {12, 13, 14, 15, 16, 17, 18, 19}},
    };
    for (const auto &k : cases) {
        const ONetColumns cols = onetColumns(k.layout, *k.cohort);
        EXPECT_EQ(cols.identity, k.id);
        EXPECT_EQ(cols.firstRow, k.first);
        EXPECT_EQ(cols.letgp20, k.letgp20);
        EXPECT_EQ(cols.digitsOnly, k.digits);
        EXPECT_EQ(cols.percent70, k.p70);
        EXPECT_EQ(cols.setFirst, QLatin1String(k.set));
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(cols.slotColumns[s], k.slotColumns[s]);
    }
    EXPECT_EQ(onetImportItems(b).size(), 9);
    EXPECT_EQ(onetImportItems(c).size(), 7);
    EXPECT_TRUE(onetImportItems({school::Level::A(), QStringLiteral("2566")}).isEmpty());
    EXPECT_EQ(cropDigits(utf8(" 1-2345 ๖๗ ab ")), utf8("12345๖๗"));
}

TEST(ONetImport, FiveSubjectsOfLevelCFromAnUpperCaseCsvFile)
{
    ONetCohort t("3");
    QTemporaryDir dir;
    QList<QStringList> rows;
    for (int i = 1; i <= 8; ++i)
        rows << fileRow(15, {{1, QStringLiteral("หัว %1").arg(i)}});
    rows << fileRow(15, {{3, utf8("1234567890123")}, {4, utf8("ก ข")}, {5, utf8("45.5")}, {6, utf8("30")}, {7, utf8("20.25")}, {8, utf8("50")}, {9, utf8("61")}, {15, utf8("")}})
         << fileRow(15, {{3, utf8("๑๒๓๔๕๖๗๘๙๐๑๒๕")}, {5, utf8("10")}, {15, utf8("0.5")}})
         << fileRow(15, {{3, utf8("1234567890124")}, {5, utf8("99")}})                // nobody
         << fileRow(15, {{3, utf8("")}, {5, utf8("99")}})                             // no identity number
         << fileRow(15, {{3, utf8("3100700000002")}, {5, utf8("1")}, {15, utf8("0.8")}})
         << fileRow(15, {{3, utf8("3100700000002")}, {5, utf8("2")}, {6, utf8("12345678")}, {15, utf8("x")}}); // later line wins; too long; no number
    const QString path = dir.filePath(QStringLiteral("onet.CSV"));
    writeCsv(path, rows);
    formats::StringGrid g = load(path);
    labelFixedLayout(g, t.c, ONetLayout::FiveSubjects);
    EXPECT_EQ(g.cell(3, 0), kIdentityLabel);
    EXPECT_EQ(g.cell(9, 1), QStringLiteral("03"));
    EXPECT_EQ(g.cell(15, 0), QStringLiteral("O-NET"));
    ASSERT_EQ(g.cell(3, 9), utf8("1234567890123")) << "the CSV reader keeps the file's rows in place";

    const ONetImportOutcome out = importONet(t.db, t.c, g, ONetLayout::FiveSubjects);
    EXPECT_EQ(out.imported, 3) << "00002's two lines count once";
    EXPECT_EQ(out.unknown, QStringList{utf8("1234567890124")});
    EXPECT_EQ(out.emptyIdentity, 1);
    EXPECT_EQ(out.repeated, 1);
    EXPECT_EQ(out.refused, 2);
    // Slot k from the layout's columns: 1 E, 2 H, 3 I, 4 F, 5 G; the new row carries the codes.
    EXPECT_EQ(t.scores("00001"), utf8("45.5|50|61|30|20.25|0|0|0|01"));
    EXPECT_TRUE(t.studentValue("00001", "LETGP20").isNull()) << "an empty total stores NULL";
    EXPECT_EQ(t.scores("00003"), utf8("10|||||0|0|0|01")) << "the file's empty cells empty their slots";
    EXPECT_DOUBLE_EQ(t.studentValue("00003", "LETGP20").toDouble(), 0.5);
    EXPECT_EQ(t.scores("00002").left(2), utf8("2|"));
    EXPECT_DOUBLE_EQ(t.studentValue("00002", "LETGP20").toDouble(), 0.8) << "a total that is no number leaves it";
    EXPECT_EQ(t.scores("00004"), QString()) << "the first of two sharing a number receives the results";
    EXPECT_DOUBLE_EQ(t.studentValue("00001", "LETPERCENT").toDouble(), 80);
    EXPECT_TRUE(out.summary().contains(utf8("1234567890124")));
}

namespace {

// A results file of one line in the layout: the identity cell and slot 1's score "41".
formats::StringGrid oneLineFile(const Cohort &c, ONetLayout layout, const QString &id)
{
    const ONetColumns cols = onetColumns(layout, c);
    formats::StringGrid g(28, cols.firstRow + 1);
    g.setCell(cols.identity, cols.firstRow, id);
    g.setCell(cols.slotColumns[0], cols.firstRow, QStringLiteral("41"));
    if (isMapped(layout))
        labelMappedLayout(g, c, layout);
    else
        labelFixedLayout(g, c, layout);
    return g;
}

// A cohort of two students, the first with `stored` as his identity number; the students' rows
// and the O-NET rows' slots as text after importing `file` (empty: before the import). The
// mapped layouts copy the file's identity cell into the O-NET row as its reader reads it.
QString afterImport(const char *level, ONetLayout layout, const QString &stored, const QString &file,
                    ONetImportOutcome *out = nullptr)
{
    CohortDb t(level);
    t.student(QStringLiteral("00001"), QStringLiteral("1"));
    t.student(QStringLiteral("00002"), QStringLiteral("2"));
    const QString students = t.t(QStringLiteral("Student"));
    t.db.exec(QStringLiteral("UPDATE %1 SET IDCODE = ? WHERE SCLINK = '00001'").arg(students), {stored});
    t.db.exec(QStringLiteral("UPDATE %1 SET IDCODE = '1103700012345' WHERE SCLINK = '00002'").arg(students));
    if (!file.isEmpty()) {
        const ONetImportOutcome o = importONet(t.db, t.c, oneLineFile(t.c, layout, file), layout);
        if (out)
            *out = o;
    }
    QString onetRows;
    for (const QVariantList &r :
         t.db.rows(QStringLiteral("SELECT SCLINK, LICENSE, FNAME, LNAME, EDCODE1, SYE1, SYE2, SYE3, "
                                  "SYE4, SYE5, SYE6, SYE7, SYE8 FROM %1 ORDER BY rowid")
                       .arg(t.t(QStringLiteral("Edu_O_NET")))))
        for (const QVariant &v : r)
            onetRows += v.toString() + QLatin1Char('|');
    return t.dump(QStringLiteral("Student")) + onetRows;
}

} // namespace

// A file line finds the student whose identity number it is in every layout, whichever of the
// two wrote it in Thai digits, with dashes between its groups or with blanks pasted into it: the
// database after the import is the one an import of the number exactly as stored gives, and a
// line of another number leaves the database as it was.
TEST(ONetImport, IdentityNumbersMatchAsReadOnBothSidesInEveryLayout)
{
    const struct {
        const char *level;
        ONetLayout layout;
    } layouts[] = {
        {"2", ONetLayout::Years2555To2557}, {"2", ONetLayout::FiveSubjects},    {"3", ONetLayout::FiveSubjects},
        {"2", ONetLayout::FourSubjects},    {"3", ONetLayout::Mapped2554First}, {"2", ONetLayout::Mapped2554Second},
    };
    const struct {
        const char *stored, *file;
    } forms[] = {
        {"๓๑๐๐๗๐๐๐๐๐๐๐๒", "3100700000002"},
        {"3100700000002", "๓๑๐๐๗๐๐๐๐๐๐๐๒"},
        {"3-1007-00000-00-2", "3100700000002"},
        {"3100700000002", "๓-๑๐๐๗-๐๐๐๐๐-๐๐-๒"},
        {"3\u00a01007\u200b00000\u00a000\u00a02", "3 1007 00000 00 2"},
        {"\u200b3100700000002\u00a0", "3\u20131007\u201300000\u201300\u20132"},
        {"g-1234567890", "G\u200b1234567890"},
    };
    for (const auto &l : layouts)
        for (const auto &f : forms) {
            SCOPED_TRACE(std::string(l.level) + " " + std::to_string(int(l.layout)) + " " + f.stored + " / " + f.file);
            const QString stored = utf8(f.stored);
            const QString before = afterImport(l.level, l.layout, stored, {});
            ONetImportOutcome out;
            const QString after = afterImport(l.level, l.layout, stored, utf8(f.file), &out);
            EXPECT_EQ(out.imported, 1);
            EXPECT_TRUE(out.unknown.isEmpty()) << out.summary().toStdString();
            EXPECT_NE(after, before);
            EXPECT_EQ(after, afterImport(l.level, l.layout, stored, stored)) << "as the number written as stored";
            EXPECT_TRUE(after.contains(QStringLiteral("|41|"))) << after.toStdString();

            const QString other = afterImport(l.level, l.layout, stored, QStringLiteral("3100700000003"), &out);
            EXPECT_EQ(out.unknown, QStringList{QStringLiteral("3100700000003")});
            EXPECT_EQ(other, before) << "another number finds nobody";
        }
}

TEST(ONetImport, FourSubjectsFromAWorkbookSetsThePercentageAndRecomputes)
{
    ONetCohort t("2");
    switchONetSet(t.db, t.c, QStringLiteral("4"), {});
    QTemporaryDir dir;
    QList<QStringList> rows;
    for (int i = 1; i <= 10; ++i)
        rows << fileRow(13, {{1, QStringLiteral("หัว")}});
    rows << fileRow(13, {{3, utf8("1234567890123")}, {5, utf8("55")}, {6, utf8("40")}, {7, utf8("35")}, {8, utf8("60")}, {13, utf8("0.65")}});
    const QString path = dir.filePath(QStringLiteral("onet.xlsx"));
    exchangetest::writeXlsx(path, rows);
    formats::StringGrid g = load(path);
    labelFixedLayout(g, t.c, ONetLayout::FourSubjects);
    const ONetImportOutcome out = importONet(t.db, t.c, g, ONetLayout::FourSubjects);
    ASSERT_EQ(out.imported, 1) << out.summary().toStdString();
    EXPECT_EQ(t.scores("00001"), utf8("55|0|60|40|35|0|0|0|91"));
    EXPECT_DOUBLE_EQ(t.studentValue("00001", "LETPERCENT").toDouble(), 70);
    EXPECT_DOUBLE_EQ(t.studentValue("00002", "LETPERCENT").toDouble(), 80) << "only matched students";

    // The recomputation after the import: LEGP = cut(LeTGP × 70) / 100 + LETGP20.
    t.db.exec(QStringLiteral("UPDATE %1 SET YEAR01 = '2564'").arg(t.t(QStringLiteral("Student"))));
    t.db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, GP, EDUNIT, Status) VALUES ('00001', 'ท21101', '3.5', 1.5, 'A'), "
                             "('00001', 'ค21101', '3', 1, 'A')")
                  .arg(t.t(QStringLiteral("Edu_1A1"))));
    ASSERT_TRUE(recomputeResults(t.db, t.c, kAllStudents));
    EXPECT_DOUBLE_EQ(t.studentValue("00001", "LETGP").toDouble(), 3.3);
    EXPECT_DOUBLE_EQ(t.studentValue("00001", "LETGP80").toDouble(), 2.31);
    EXPECT_DOUBLE_EQ(t.studentValue("00001", "LEGP").toDouble(), 2.31 + 0.65);
}

TEST(ONetImport, Mapped2554HeadingsAreMappedWithoutTyping)
{
    ONetCohort t("3");
    formats::StringGrid g(20, 4);
    g.setCell(1, 1, utf8("ลำดับ"));
    g.setCell(9, 2, utf8("นายสมชาย ใจดี"));
    g.setCell(9, 3, utf8("สมหญิง"));
    g.setCell(7, 2, utf8("3100700000002"));
    g.setCell(7, 3, utf8("9999999999999"));
    for (int s = 12; s <= 19; ++s)
        g.setCell(s, 2, QString::number(s * 2));
    labelMappedLayout(g, t.c, ONetLayout::Mapped2554Second);
    EXPECT_EQ(g.cell(10, 2), utf8("นายสมชาย "));
    EXPECT_EQ(g.cell(11, 2), utf8("ใจดี"));
    EXPECT_EQ(g.cell(10, 3), QString());
    EXPECT_EQ(g.cell(11, 3), utf8("สมหญิง"));
    for (int s = 12; s <= 19; ++s)
        EXPECT_EQ(g.cell(s, 0), QStringLiteral("0%1").arg(s - 11)) << "slot labels in the target row";
    EXPECT_EQ(g.cell(7, 0), kIdentityLabel);
    EXPECT_EQ(g.cell(1, 0), QString());

    const ONetImportOutcome out = importONet(t.db, t.c, g, ONetLayout::Mapped2554Second);
    EXPECT_EQ(out.imported, 1);
    EXPECT_EQ(out.unknown.size(), 1);
    EXPECT_EQ(t.scores("00002"), utf8("24|26|28|30|32|34|36|38|01"));
    // The name's cell split at its blank keeps the blank; the first name is stored as a line.
    EXPECT_EQ(t.value(QStringLiteral("Edu_O_NET"), QStringLiteral("FNAME || '/' || LNAME"),
                      QStringLiteral("SCLINK = '00002'"))
                  .toString(),
              utf8("นายสมชาย/ใจดี"));
    EXPECT_DOUBLE_EQ(t.studentValue("00002", "LETGP20").toDouble(), 9) << "the 2554 layouts leave the student row";

    g.setCell(7, 0, QString()); // no identity column: nothing, and the summary says why
    const ONetImportOutcome none = importONet(t.db, t.c, g, ONetLayout::Mapped2554Second);
    EXPECT_TRUE(none.noIdentityColumn);
    EXPECT_TRUE(none.summary().contains(kIdentityLabel));
}

// The eight-subject layout into a cohort of the 4-subject set: the scores of slots 2, 6, 7 and 8
// have no subject code in that set, so the summary counts them and says why.
TEST(ONetImport, ScoresOutsideTheCohortsSetAreCountedInTheSummary)
{
    // Slot 8's cell is empty: no score goes missing there.
    const struct { const char *set; int outside; } cases[] = {{"4", 3}, {"5", 2}, {"8", 0}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.set);
        ONetCohort t("2");
        switchONetSet(t.db, t.c, QLatin1String(k.set), {});
        formats::StringGrid g(22, 10);
        g.setCell(3, 9, utf8("3100700000002"));
        for (int col = 5; col <= 12; ++col)
            g.setCell(col, 9, QString::number(col * 3));
        g.setCell(11, 9, QString());
        const ONetImportOutcome out = importONet(t.db, t.c, g, ONetLayout::Years2555To2557);
        ASSERT_EQ(out.imported, 1);
        EXPECT_EQ(out.outsideSet, k.outside);
        const QString summary = out.summary();
        if (k.outside > 0)
            EXPECT_TRUE(summary.contains(QStringLiteral("%1 คะแนนอยู่ในช่องวิชาที่ไม่อยู่ในชุดวิชา O-NET ของรุ่นนี้ (%2 วิชา)")
                                             .arg(k.outside)
                                             .arg(QLatin1String(k.set))))
                << summary.toStdString();
        else
            EXPECT_FALSE(summary.contains(QStringLiteral("ชุดวิชา"))) << summary.toStdString();
    }
}

// Each cell of a results file goes in as the score and total readers read it: digits of other
// scripts, blanks and invisible characters pasted around a value, "80.0" and "080" are stored as
// a window stores them; a cell no reader takes is refused and counted, its field kept.
TEST(ONetImport, CellsAreReadAsTheWindowsReadThem)
{
    const struct {
        const char *cell, *stored; // stored: the slot's value after the import
        const char *total;         // the LETGP20 cell
        double storedTotal;        // -1: the total kept (9)
        int refused;
    } cases[] = {
        {"๘๐", "80", "๐.๖๕", 0.65, 0},
        {" 45.5\u00a0", "45.5", "\u200b0.8\ufeff", 0.8, 0},
        {"\u200b61\ufeff", "61", " 0.5 ", 0.5, 0},
        {"\u200c80.0", "80", "１", 1, 0},
        {"080", "80", "0", 0, 0},
        {"0", "0", "0.0", 0, 0},
        {"５５", "55", "2", 2, 0},
        {"abc", "0", "x", -1, 2},
        {"-5", "0", "-", -1, 2},
        {"8 0", "0", "0.6", 0.6, 1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.cell);
        ONetCohort t("2");
        formats::StringGrid g(22, 10);
        g.setCell(3, 9, utf8("3100700000002"));
        g.setCell(5, 9, utf8(k.cell));
        g.setCell(21, 9, utf8(k.total));
        const ONetImportOutcome out = importONet(t.db, t.c, g, ONetLayout::Years2555To2557);
        EXPECT_EQ(out.imported, 1);
        EXPECT_EQ(out.refused, k.refused);
        EXPECT_EQ(t.scores("00002").section(u'|', 0, 0), utf8(k.stored));
        EXPECT_DOUBLE_EQ(t.studentValue("00002", "LETGP20").toDouble(), k.storedTotal < 0 ? 9 : k.storedTotal);
    }
}

// An identity number pasted with blanks or invisible characters around it finds the student whose
// stored number it is.
TEST(ONetImport, IdentityCellsPastedWithInvisibleBlanksFindTheStudent)
{
    const char *const ids[] = {"\u200b3100700000002\ufeff", "\u00a03100700000002 ", "\u200c3100700000002\u2060"};
    for (const char *id : ids) {
        SCOPED_TRACE(id);
        ONetCohort t("2");
        formats::StringGrid g(22, 10);
        g.setCell(3, 9, utf8(id));
        g.setCell(5, 9, utf8("41"));
        const ONetImportOutcome out = importONet(t.db, t.c, g, ONetLayout::Years2555To2557);
        EXPECT_EQ(out.imported, 1);
        EXPECT_TRUE(out.unknown.isEmpty()) << out.summary().toStdString();
        EXPECT_EQ(t.scores("00002").section(u'|', 0, 0), utf8("41"));
    }
}

// "นำเข้าผลการสอบ O-NET แล้ว N รายการ" counts the students whose stored rows the import changed,
// each once: a file imported again, its values written otherwise, changes nothing and says 0; a
// line whose every value is refused and a student's second line are told beside the count.
TEST(ONetImport, TheSummaryCountsOnlyStudentsWhoseRowsChanged)
{
    struct Line {
        const char *id, *score, *total; // identity, slot 1's score, LETGP20
    };
    const struct {
        const char *name;
        QList<Line> lines;
        int imported, repeated, refused;
        QStringList changed; // the students whose rows differ afterwards
    } cases[] = {
        {"the same file again", {{"3100700000002", "45.5", "0.8"}, {"1-2345-67890-12-3", "30", "0.5"}}, 0, 0, 0, {}},
        {"the same values written otherwise",
         {{"๓๑๐๐๗๐๐๐๐๐๐๐๒", "๔๕.๕", " 0.80"}, {"1234567890123", "\u200b30.0", "๐.๕"}},
         0,
         0,
         0,
         {}},
        {"its values refused, its empty cells as stored", {{"3100700000002", "abc", "x"}}, 0, 0, 2, {}},
        {"one student changed", {{"3100700000002", "46", "0.8"}, {"1234567890123", "30", "0.5"}}, 1, 0, 0, {"00002"}},
        {"a student twice, his values again last",
         {{"3100700000002", "46", "0.8"}, {"3100700000002", "45.5", "0.8"}},
         0,
         1,
         0,
         {}},
        {"a student twice, changed",
         {{"3100700000002", "45.5", "0.8"}, {"3100700000002", "47", "0.8"}},
         1,
         1,
         0,
         {"00002"}},
        {"a student without an O-NET row", {{"๑๒๓๔๕๖๗๘๙๐๑๒๕", "10", "0.5"}}, 1, 0, 0, {"00003"}},
    };
    const auto file = [](const QList<Line> &lines) {
        formats::StringGrid g(22, 9 + int(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            g.setCell(3, 9 + int(i), utf8(lines[i].id));
            g.setCell(5, 9 + int(i), utf8(lines[i].score));
            g.setCell(21, 9 + int(i), utf8(lines[i].total));
        }
        return g;
    };
    const QStringList sclinks{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003"),
                              QStringLiteral("00004")};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        ONetCohort t("2");
        const auto rowsOf = [&t](const QString &sclink) {
            QList<QVariantList> rows;
            for (const char *table : {"Edu_O_NET", "Student"})
                rows += t.db.rows(QStringLiteral("SELECT * FROM %1 WHERE SCLINK = ?").arg(t.t(QLatin1String(table))),
                                  {sclink});
            return rows;
        };
        ASSERT_EQ(importONet(t.db, t.c, file({{"3100700000002", "45.5", "0.8"}, {"1-2345-67890-12-3", "30", "0.5"}}),
                             ONetLayout::Years2555To2557)
                      .imported,
                  2);
        const auto contents = testsupport::databaseContents(t.db);
        QList<QList<QVariantList>> before;
        for (const QString &s : sclinks)
            before << rowsOf(s);

        const ONetImportOutcome out = importONet(t.db, t.c, file(k.lines), ONetLayout::Years2555To2557);
        EXPECT_EQ(out.imported, k.imported);
        EXPECT_EQ(out.repeated, k.repeated);
        EXPECT_EQ(out.refused, k.refused);
        EXPECT_TRUE(out.summary().startsWith(QStringLiteral("นำเข้าผลการสอบ O-NET แล้ว %1 รายการ").arg(k.imported)))
            << out.summary().toStdString();
        QStringList changed;
        for (qsizetype i = 0; i < sclinks.size(); ++i)
            if (rowsOf(sclinks[i]) != before[i])
                changed << sclinks[i];
        EXPECT_EQ(changed, k.changed);
        if (k.changed.isEmpty()) {
            EXPECT_EQ(testsupport::databaseContents(t.db), contents);
        }
    }
}
