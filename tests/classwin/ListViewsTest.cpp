// The list's calculated fields, captions and the sizing of the grouped headers.
#include "classwin/ListViews.h"
#include "classwin/StudentFields.h"
#include "core/ThaiDate.h"
#include "db/Dataset.h"

#include <gtest/gtest.h>

using namespace classwin;
using school::Level;

namespace {

// The reference points into the caller's list, which must outlive it. An unknown name throws and
// so fails the test with that name.
const ListView &view(const QList<ListView> &views, const char *name)
{
    for (const ListView &v : views)
        if (v.name == QLatin1String(name))
            return v;
    throw std::runtime_error(name);
}

// Gives the width of the first cell bound to the field, or -1 when no cell is, which matches none
// of the widths expected here.
int widthOf(const QList<PlacedCell> &placed, const char *field)
{
    for (const PlacedCell &p : placed)
        if (p.cell->field == QLatin1String(field))
            return p.rect.width();
    return -1;
}

// Finds a cell by its caption, for group headings that have no field to look up.
int widthOfText(const QList<PlacedCell> &placed, const char *text)
{
    for (const PlacedCell &p : placed)
        if (p.cell->text == QString::fromUtf8(text))
            return p.rect.width();
    return -1;
}

} // namespace

TEST(StudentFields, AgeOrIncompleteData)
{
    // A fixed day keeps the expected ages the same whenever the tests run.
    const QDate today(2024, 6, 20);
    // The birth year is in the Buddhist era: 2553 − 543 = 2010, hence 5 March 2010.
    EXPECT_EQ(studentAge(QStringLiteral("5"), QStringLiteral("มีนาคม"), QStringLiteral("2553"), today),
              core::ageText(QDate(2010, 3, 5), today));
    // In turn: no year, no day, a day February does not have, an English month name, and a day
    // that is not a number. Each gives the same text instead of an age.
    const char *const bad[][3] = {{"5", "มีนาคม", ""}, {"", "มีนาคม", "2553"}, {"31", "กุมภาพันธ์", "2553"},
                                  {"5", "March", "2553"}, {"x", "มีนาคม", "2553"}};
    for (const auto &b : bad)
        EXPECT_EQ(studentAge(QString::fromUtf8(b[0]), QString::fromUtf8(b[1]), QString::fromUtf8(b[2]), today), IncompleteData)
            << b[0] << " " << b[1] << " " << b[2];
}

TEST(StudentFields, FinishSplitsIntoDayMonthYear)
{
    // A lone year fills just the year part, and words after the year are dropped. Gregorian and
    // two-digit years come out in the Buddhist era: 2025 + 543 = 2568, and 68 becomes 2568.
    struct {
        const char *finish, *d, *m, *y;
        int size;
    } const cases[] = {
        {"15 มีนาคม พ.ศ. 2567", "15", "มีนาคม", "2567", 40},
        {"15 มีนาคม 2567", "15", "มีนาคม", "2567", 4},
        {"", "", "", "", 40},
        {"2567", "", "", "2567", 4},
        {"1 เมษายน 2567 ครับ", "1", "เมษายน", "2567", 4},
        // Every form of a date the date reader keeps gives its day, month name and year.
        {"31/03/2568", "31", "มีนาคม", "2568", 4},
        {"2025-03-31", "31", "มีนาคม", "2568", 40},
        {"31 มี.ค. 68", "31", "มีนาคม", "2568", 4},
        {"๓๑ มีนาคม ๒๕๖๘", "31", "มีนาคม", "2568", 4},
    };
    for (const auto &c : cases) {
        const FinishParts p = splitFinish(QString::fromUtf8(c.finish), c.size);
        EXPECT_EQ(p.day, QString::fromUtf8(c.d)) << c.finish;
        EXPECT_EQ(p.month, QString::fromUtf8(c.m)) << c.finish;
        EXPECT_EQ(p.year, QString::fromUtf8(c.y)) << c.finish;
    }
}

TEST(StudentFields, CalculatedFieldsOfARow)
{
    db::Database db(QStringLiteral(":memory:"));
    db.exec(QStringLiteral("CREATE TABLE s (SNAME varchar(50), FNAME varchar(80), LNAME varchar(50), FSNAME varchar(50),"
                           " FFNAME varchar(80), FLNAME varchar(80), BDate varchar(2), BMONTH varchar(40), BYEAR varchar(4),"
                           " LeTPERCENT numeric(7,2), Finish varchar(60), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)"));
    // This row has no title and no birth year, so the name and the age each meet a missing part.
    db.exec(QStringLiteral("INSERT INTO s (SNAME, FNAME, LNAME, FSNAME, FFNAME, FLNAME, BDate, BMONTH, BYEAR, LeTPERCENT, Finish)"
                           " VALUES (NULL, 'สมชาย', 'ใจดี', 'นาย', 'มา', 'ใจดี', '5', 'มีนาคม', '', 80, '15 มีนาคม พ.ศ. 2567')"));
    db.exec(QStringLiteral("INSERT INTO s (SNAME, FNAME, LNAME, LeTPERCENT) VALUES ('ด.ช.', 'ก', 'ข', 0)"));
    db::Dataset ds(db);
    ds.setTable(QStringLiteral("s"));
    // The calculated fields and their handler are set before the dataset opens, so that the first
    // row already has its values. The formats are set on the open dataset.
    addStudentCalculatedFields(ds, Level::B());
    ds.events.onCalcFields = [](db::Dataset &d) { calcStudentFields(d, Level::B(), QDate(2024, 6, 20)); };
    ds.open();
    setStudentFieldFormats(ds);
    // A NULL title adds nothing to the name, and two spaces stand between first and last name.
    EXPECT_EQ(ds.field(QStringLiteral("CalName")).asString(), QStringLiteral("สมชาย  ใจดี"));
    EXPECT_EQ(ds.field(QStringLiteral("CalFname")).asString(), QStringLiteral("นายมา  ใจดี"));
    EXPECT_EQ(ds.field(QStringLiteral("CalBDATE")).asString(), QStringLiteral("5 มีนาคม"));
    // The field holds what is left of a hundred: 100 − 80 = 20.
    EXPECT_EQ(ds.field(QStringLiteral("CalLETPERCENT")).asFloat(), 20.0);
    // The empty birth year rules out an age, although the birth date above still shows the day and
    // month it has.
    EXPECT_EQ(ds.field(QStringLiteral("CalOld")).asString(), IncompleteData);
    EXPECT_EQ(ds.field(QStringLiteral("CalY")).asString(), QStringLiteral("2567"));
    ds.next();
    EXPECT_EQ(ds.field(QStringLiteral("CalName")).asString(), QStringLiteral("ด.ช.ก  ข"));
    // The second row has a LeTPERCENT of 0 and shows nothing here, where 100 − 0 would read as
    // 100.
    EXPECT_EQ(ds.field(QStringLiteral("CalLETPERCENT")).displayText().trimmed(), QString());
}

TEST(StudentFields, CaptionsPerLevel)
{
    // The captions are looked up by position below, so a caption added or moved in one level's
    // list shows up here. Index 64 is the last of level A's 65.
    EXPECT_EQ(studentFieldCaptions(Level::B()).size(), 45);
    EXPECT_EQ(studentFieldCaptions(Level::C()).size(), 43);
    EXPECT_EQ(studentFieldCaptions(Level::A()).size(), 65);
    EXPECT_EQ(studentFieldCaptions(Level::C()).at(23).second, QStringLiteral("ม.4 ปีการศึกษา"));
    EXPECT_EQ(studentFieldCaptions(Level::A()).at(51).second, QStringLiteral("ป.6 เลขที่"));
    EXPECT_EQ(studentFieldCaptions(Level::A()).at(64).first, QStringLiteral("MEMO"));
}

TEST(ListViews, NameGroupSplitsWhatSexAndTitleLeave)
{
    const QList<ListView> views = listViews(Level::B());
    const ListView &pp3 = view(views, "pp3");
    // 526: last name (526 − 56 − 70) div 2 = 200, first name 200; 527 gives the odd pixel to the first name.
    for (const auto &[group, last, first] : {std::tuple{526, 200, 200}, std::tuple{527, 200, 201}}) {
        ListView v = pp3;
        // v is a copy, so changing the group's width leaves the shared view as it was for the next
        // case.
        v.cells[2].width = group;
        const QList<PlacedCell> placed = layoutHeader(v, 1400, v.headerHeight);
        EXPECT_EQ(widthOf(placed, "LNAME"), last);
        EXPECT_EQ(widthOf(placed, "FNAME"), first);
    }
}

TEST(ListViews, FillingCellsTakeTheWidthAndColumnsAreOnePixelNarrower)
{
    const QList<ListView> views = listViews(Level::B());
    const ListView &pp3 = view(views, "pp3");
    // The same view is laid out at two widths 200 pixels apart, so the difference in a cell's
    // width tells whether it fills.
    const QList<PlacedCell> narrow = layoutHeader(pp3, 1400, 80);
    const QList<PlacedCell> wide = layoutHeader(pp3, 1600, 80);
    // Only the remark widens.
    EXPECT_EQ(widthOf(wide, "STMEMO") - widthOf(narrow, "STMEMO"), 200);
    EXPECT_EQ(widthOf(wide, "LICENSE"), 90);
    // 12 + 80 + 526 + 90 + 90 + 90 + 88 + 90 + 20 fixed.
    EXPECT_EQ(widthOf(narrow, "STMEMO"), 1400 - (12 + 80 + 526 + 90 + 90 + 90 + 88 + 90 + 20));
    const QList<int> cols = columnWidths(narrow);
    // There is one width for each field, since cells without a column are left out. The sizes are
    // asserted first so that the indexes below are in range.
    ASSERT_EQ(cols.size(), viewFields(pp3).size());
    // The 80-pixel cell gives a column of 79, and the 90-pixel cell below gives 89.
    EXPECT_EQ(cols[0], 79);
    EXPECT_EQ(cols[5], 89);
    // On the PP1 view only the empty cell without a column widens.
    const ListView &pp1 = view(views, "pp1");
    // The 300 extra pixels all go to a cell without a column, so the two lists of column widths
    // are equal.
    EXPECT_EQ(columnWidths(layoutHeader(pp1, 1400, 60)), columnWidths(layoutHeader(pp1, 1700, 60)));
    // Room view: the plan name fills.
    const ListView &room = view(views, "rooms");
    EXPECT_EQ(widthOf(layoutHeader(room, 1600, 60), "DEST") - widthOf(layoutHeader(room, 1400, 60), "DEST"), 200);
}

TEST(ListViews, LevelAAddressCellsAreFifthsOfTheGroup)
{
    const QList<ListView> views = listViews(Level::A());
    const ListView &address = view(views, "address");
    // Group = width − 12 − 80 − 240 − 90 − 122 − 51 − 20; make it 727.
    const int width = 727 + 12 + 80 + 240 + 90 + 122 + 51 + 20;
    const QList<PlacedCell> placed = layoutHeader(address, width, 60);
    EXPECT_EQ(widthOfText(placed, "ที่อยู่ปัจจุบัน"), 727);
    // 727 div 5 is 145, and the 2 pixels left over go to MAdd0: 4 × 145 + 147 = 727.
    for (const char *f : {"MAdd1", "MAdd2", "MAdd3", "MPost"})
        EXPECT_EQ(widthOf(placed, f), 145) << f;
    EXPECT_EQ(widthOf(placed, "MAdd0"), 147);
}

TEST(ListViews, EvaluationColumnsAndLevelDifferences)
{
    const QList<ListView> views = listViews(Level::B());
    const ListView &eval = view(views, "evaluation");
    const QStringList fields = viewFields(eval);
    // Three fields come before the twelve evaluation columns and two after them, so AnSUCCESS is
    // at index 15. The size is asserted before that index is used.
    ASSERT_EQ(fields.size(), 17);
    // Within each pair the AN column comes before its QU column, and the pairs run from 11 to 32.
    EXPECT_EQ(fields.mid(3, 12), (QStringList{"AN11", "QU11", "AN12", "QU12", "AN21", "QU21", "AN22", "QU22", "AN31",
                                              "QU31", "AN32", "QU32"}));
    EXPECT_EQ(fields[15], QStringLiteral("AnSUCCESS"));
    EXPECT_FALSE(eval.note.isEmpty());
    EXPECT_EQ(listViews(Level::A()).size(), 5);
    EXPECT_EQ(view(listViews(Level::C()), "evaluation").note, QString());
    EXPECT_EQ(view(listViews(Level::C()), "pp7").cells[4].text, QStringLiteral("แบบ ปพ.7 : พ"));
    EXPECT_EQ(view(listViews(Level::A()), "pp7").cells[4].text, QStringLiteral("ปพ.7"));
    EXPECT_EQ(view(listViews(Level::B()), "pp1").caption, QStringLiteral("แบบ ปพ.1 : บ / ปพ.2 : บ"));
    // The room view of level A: nine grades with their room edits.
    QStringList edits;
    // The list is kept in a variable because the loop runs over cells inside it. A temporary list
    // could be gone before the loop's first step.
    const QList<ListView> aViews = listViews(Level::A());
    for (const HeaderCell &c : view(aViews, "rooms").cells)
        if (!c.editName.isEmpty())
            edits << c.editName;
    EXPECT_EQ(edits, (QStringList{"Edit_A1", "Edit_A2", "Edit_A3", "Edit_P1", "Edit_P2", "Edit_P3", "Edit_P4", "Edit_P5", "Edit_P6"}));
}
