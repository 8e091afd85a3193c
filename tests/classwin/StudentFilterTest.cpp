/*
 * Checks which students a class window's filter lets through, how listed students are counted and
 * how a chosen sort order reaches the student query. Filter cases are tables: a level, a
 * FilterInput built by a small helper and an in-memory Row go to acceptRow, and the answer is
 * compared with the expected one, so no database is involved. The sort tests do need one, because
 * the order is stored there: storeSortOrder must run before studentSelect builds the query that is
 * to follow it.
 */
#include "classwin/StudentFilter.h"

#include "db/Database.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace classwin;
using school::Level;

namespace {

// A student row by column name, any case; missing columns read as NULL.
struct Row {
    // Keys are held in upper case; the constructor and reader() both convert, so "Room03" and
    // "ROOM03" find the same value.
    QHash<QString, QVariant> values;
    Row(std::initializer_list<std::pair<const char *, QVariant>> list)
    {
        for (const auto &[k, v] : list)
            values.insert(QString::fromUtf8(k).toUpper(), v);
    }
    // The returned function keeps a pointer to this Row, so the Row must outlive it. A column that
    // was not given yields an invalid QVariant, which stands for NULL.
    RowReader reader() const
    {
        return [this](const QString &column) { return values.value(column.toUpper()); };
    }
};

// With the default mode, acceptRow looks at firstText alone, yet a filled secondText still
// switches the filter on, as the cases of filterSwitchedOn show.
FilterInput text(const QString &e1, const QString &e2 = {}, SearchMode mode = SearchMode::None)
{
    FilterInput in;
    in.firstText = e1;
    in.secondText = e2;
    in.mode = mode;
    return in;
}

// Text and room edits stay empty, so the status alone decides the row.
FilterInput status(const QString &s)
{
    FilterInput in;
    in.status = s;
    return in;
}

// The position of an edit picks its column: on level B the first goes with ROOM01 and the third
// with ROOM03, while on level A the first goes with ROOMB1 and the fourth with ROOM01.
FilterInput rooms(QStringList edits, bool roomView = true)
{
    FilterInput in;
    in.roomView = roomView;
    in.roomEdits = std::move(edits);
    return in;
}

// One row of a decision table. The name is printed on failure, since all cases share a single
// EXPECT_EQ line.
struct FilterCase {
    const char *name;
    const Level *level;
    FilterInput input;
    Row row;
    bool accepted;
};

// On level B this row reads "3/2-15", which contains "3/2-1". First and last name meet without a
// separator, so the text "ชายดี" is found across them.
const Row somchai{{"ROOM03", "2"}, {"NO_03", 15.0}, {"FNAME", "สมชาย"}, {"LNAME", "ดีใจ"}, {"SEX", "ชาย"}};
// Same room as the row above but number 21: "3/2-21" contains "3/2" and not "3/2-1", which
// separates the two searches.
const Row malee{{"ROOM03", "2"}, {"NO_03", 21.0}, {"FNAME", "มาลี"}, {"LNAME", "ดีมาก"}, {"SEX", "หญิง"}};
// Has no room or number columns, and its status carries a leading blank and a trailing tab, so it
// matches "ออกก่อน" only if the stored side is trimmed too.
const Row kanya{{"FNAME", "กันยา"}, {"LNAME", "สุขสันต์"}, {"SEX", "หญิง"}, {"STATUS", " ออกก่อน\t"}};

} // namespace

TEST(StudentFilter, DecidesRowsByTextStatusAndRooms)
{
    const Level &A = Level::A(), &B = Level::B(), &C = Level::C();
    // The first text occurs in the last names of both somchai and malee, the second only in
    // malee's SEX, so an And search over the two must part them.
    const QString di = QStringLiteral("ดี"), girl = QStringLiteral("หญิง");
    // The same columns read differently by level: ROOM03 "2" with NO_03 5 is "6/2-5" on level C,
    // where grades start at 4, but would begin with "3/" on level B. In Or mode an empty edit must
    // not count as found, because an empty string is contained in any text and would let each row
    // pass.
    const FilterCase cases[] = {
        // grade/room-number written as on the forms; whole decimals lose their fraction
        {"room and number prefix", &B, text("3/2-1"), somchai, true},
        {"other number", &B, text("3/2-1"), malee, false},
        {"room only", &B, text("3/2"), malee, true},
        {"level C grades 4-6", &C, text("6/2-5"), Row{{"ROOM03", "2"}, {"NO_03", 5.0}}, true},
        {"level C has no 3/", &C, text("3/2"), Row{{"ROOM03", "2"}, {"NO_03", 5.0}}, false},
        {"kindergarten rooms are not searched", &A, text("1/7"), Row{{"ROOMB1", "7"}}, false},
        {"primary room searched", &A, text("6/3-4"), Row{{"ROOM06", "3"}, {"NO_06", 4.0}}, true},
        {"fraction kept", &B, text("1/1-2.5"), Row{{"ROOM01", "1"}, {"NO_01", 2.5}}, true},
        {"across neighbouring fields", &B, text("ชายดี"), somchai, true},
        {"case-sensitive", &B, text("abc"), Row{{"FNAME", "ABC"}}, false},
        {"null row, empty edits", &B, text(""), Row{}, true},
        // modes
        {"and: both found", &B, text(di, girl, SearchMode::And), malee, true},
        {"and: one missing", &B, text(di, girl, SearchMode::And), somchai, false},
        {"and: empty secondText counts as found", &B, text(di, "", SearchMode::And), somchai, true},
        {"or: either found", &B, text("สมชาย", girl, SearchMode::Or), malee, true},
        {"or: neither found", &B, text("สมชาย", di, SearchMode::Or), kanya, false},
        {"or: empty secondText does not match every row", &B, text("สมชาย", "", SearchMode::Or), kanya, false},
        {"or: empty firstText does not match every row", &B, text("", "สมชาย", SearchMode::Or), kanya, false},
        {"or: no edit filled passes", &B, text("", "", SearchMode::Or), kanya, true},
        {"no mode ignores secondText", &B, text("", "ไม่มี"), kanya, true},
        {"no mode uses firstText", &B, text("ไม่มี", girl), kanya, false},
        // status, trimmed of blanks and control characters on both sides
        {"status matches trimmed", &B, status(QStringLiteral("ออกก่อน ")), kanya, true},
        {"status differs", &B, status(QStringLiteral("นักเรียน")), kanya, false},
        {"half-typed status lists nobody", &B, status(QStringLiteral("ออก")), kanya, false},
        {"null status against a status", &B, status(QStringLiteral("นักเรียน")), somchai, false},
        {"all statuses", &B, status(StatusAll), kanya, true},
        // room edits: contains, not equals; every filled edit must match
        {"room contains", &B, rooms({"1"}), Row{{"ROOM01", "10"}}, true},
        {"room not contained", &B, rooms({"1"}), Row{{"ROOM01", "2"}}, false},
        {"room edits ignored outside the room view", &B, rooms({"1"}, false), Row{{"ROOM01", "2"}}, true},
        {"empty room edits pass", &B, rooms({"", "", ""}), Row{}, true},
        {"all filled room edits must match", &B, rooms({"1", "", "3"}), Row{{"ROOM01", "1"}, {"ROOM03", "2"}}, false},
        {"earlier room edit is not overruled", &B, rooms({"9", "2"}), Row{{"ROOM01", "1"}, {"ROOM02", "2"}}, false},
        {"all filled match", &B, rooms({"1", "", "3"}), Row{{"ROOM01", "1"}, {"ROOM03", "3"}}, true},
        {"level A kindergarten room edit", &A, rooms({"2"}), Row{{"ROOMB1", "2"}}, true},
        {"level A P1 edit is the fourth", &A, rooms({"", "", "", "5"}), Row{{"ROOM01", "4"}}, false},
    };
    for (const FilterCase &c : cases)
        EXPECT_EQ(acceptRow(*c.level, c.input, c.row.reader()), c.accepted) << c.name;
}

// Typed text and stored values must both be brought to the same form before they are compared:
// Thai digits become Arabic ones and invisible blanks at the ends are dropped. The cases therefore
// put the Thai digits once on the typed side and once on the stored side.
TEST(StudentFilter, TypedThaiDigitsAndPastedBlanksFindWhatTheyRead)
{
    const Level &B = Level::B();
    // "๒/๓-๗" reads as 2/3-7 and meets ROOM02 "3" with NO_02 7.0; "๓๑๐๐๗" reads as 31007, the
    // start of this IDCODE.
    const Row numbered{
        {"ROOM02", "3"}, {"NO_02", 7.0}, {"LICENSE", "5002"}, {"IDCODE", "3100700000007"}, {"FNAME", "สมชาย"}};
    const Row older{{"ROOM02", "๓"}, {"LICENSE", "๕๐๐๒"}, {"FNAME", "สมชาย"}}; // stored before the readers
    const FilterCase cases[] = {
        {"number in Thai digits", &B, text("๕๐๐๒"), numbered, true},
        {"identity number in Thai digits", &B, text("๓๑๐๐๗"), numbered, true},
        {"room and number in Thai digits", &B, text("๒/๓-๗"), numbered, true},
        {"pasted with invisible blanks", &B, text("\u200b5002\u00a0"), numbered, true},
        {"byte-order mark before a name", &B, text("\ufeffสมชาย"), numbered, true},
        {"second edit in Thai digits", &B, text("สมชาย", "๕๐๐๒", SearchMode::And), numbered, true},
        {"another number", &B, text("๕๐๐๓"), numbered, false},
        {"a number stored in Thai digits", &B, text("5002"), older, true},
        {"blanks alone ask for nothing", &B, text("\u00a0 \u200b"), numbered, true},
        {"room edit in Thai digits", &B, rooms({"", "๓"}), numbered, true},
        {"room stored in Thai digits", &B, rooms({"", "3"}), older, true},
        {"room edit of another room", &B, rooms({"", "๔"}), numbered, false},
    };
    for (const FilterCase &c : cases)
        EXPECT_EQ(acceptRow(*c.level, c.input, c.row.reader()), c.accepted) << c.name;
    // After comparedInput has cleaned the text nothing is left of it, so the filter must count as
    // off, in step with the case above where blanks alone let the row pass.
    EXPECT_FALSE(filterSwitchedOn(comparedInput(text("\u200b\u00a0"))));
}

// A search mode without any text asks for nothing, whereas the room view switches the filter on
// even with no edits at all.
TEST(StudentFilter, SwitchesTheFilterOnOnlyWhenSomethingIsAsked)
{
    struct {
        FilterInput input;
        bool on;
    } const cases[] = {
        {FilterInput{}, false},
        {text("", "", SearchMode::And), false},
        {text("x"), true},
        {text("", "x"), true},
        {status(QStringLiteral("นักเรียน")), true},
        {status(QStringLiteral(" ทั้งหมด")), true},
        {rooms({}), true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(filterSwitchedOn(c.input), c.on) << c.input.firstText.toStdString() << c.input.status.toStdString();
}

// Sex is compared exactly here: "ชาย " with its trailing blank is not a boy, and neither is the
// null value, leaving 1 boy and 2 girls out of five entries.
TEST(StudentFilter, CountsBoysGirlsAndTotalPerLevel)
{
    const QStringList sexes{QStringLiteral("ชาย"), QStringLiteral("หญิง"), QStringLiteral("หญิง"), QString(),
                            QStringLiteral("ชาย ")};
    for (const Level *level : Level::all()) {
        // A fresh counter for each level, because the level given here decides how the total is
        // formed and earlier counts must not carry over.
        Counter counter(*level);
        for (const QString &s : sexes)
            counter.add(s);
        const Counts c = counter.counts();
        EXPECT_EQ(c.boys, 1);
        EXPECT_EQ(c.girls, 2);
        // Level A counts every listed student; B and C only boys and girls.
        EXPECT_EQ(c.total, level == &Level::A() ? 5 : 3) << level->code().toStdString();
    }
    EXPECT_EQ(countText(1234), QStringLiteral("1,234"));
    EXPECT_EQ(countText(0), QStringLiteral("0"));
}

namespace {

// A private database with the tables of one level and year; studentSelect has to be asked for that
// same pair. Members are built in the order declared, so home exists before db is opened and goes
// away after it.
struct CohortDb {
    testsupport::TempHome home;
    db::Database db{QStringLiteral(":memory:")};
    CohortDb(const Level &level, int year)
    {
        school::ensureStartupTables(db);
        school::ensureCohortTables(db, level, year);
    }
};

} // namespace

TEST(StudentSort, RoomSortOrdersRoomsAndNumbersAsNumbers)
{
    CohortDb c(Level::B(), 2569);
    const QString table = Level::B().tableName(2569, QStringLiteral("Student"));
    // Chosen so that comparing as text would fail: "10" sorts before "2" as text, both for the
    // rooms and for the numbers 9 and 10 within room 2.
    const QList<QPair<QString, double>> students{{"10", 1}, {"2", 10}, {"1", 2}, {"2", 9}, {"1", 1}};
    for (const auto &[room, no] : students)
        c.db.exec(QStringLiteral("INSERT INTO %1 (Room01, No_01) VALUES (?, ?)").arg(db::quoteIdent(table)), {room, no});

    EXPECT_EQ(storedSortOrder(c.db, Level::B()), QString()); // never stored: no order

    const QList<SortEntry> entries = sortEntries(Level::B());
    // The entry is looked up by its exact caption, including the two blanks before the grade.
    const auto m1 = std::find_if(entries.begin(), entries.end(),
                                 [](const SortEntry &e) { return e.caption == QStringLiteral("ห้องเรียน/เลขที่  ม.1"); });
    // Must stop the test here, since the end iterator is dereferenced just below.
    ASSERT_NE(m1, entries.end());
    EXPECT_EQ(sortQuestion(*m1), QStringLiteral("ต้องการเรียง ตาม ห้องเรียน/เลขที่  ม.1"));
    storeSortOrder(c.db, Level::B(), m1->orderText);

    QStringList order;
    db::Statement st = c.db.prepare(studentSelect(c.db, Level::B(), 2569));
    // searchFieldText drops the fraction of a whole decimal, so room "2" with number 10.0 is
    // collected as "2-10".
    while (st.step())
        order << searchFieldText(st.value(QStringLiteral("Room01"))) + QLatin1Char('-')
                     + searchFieldText(st.value(QStringLiteral("No_01")));
    EXPECT_EQ(order, (QStringList{"1-1", "1-2", "2-9", "2-10", "10-1"}));
    // The order is the level's: level C is untouched.
    EXPECT_EQ(storedSortOrder(c.db, Level::C()), QString());
}

// Goes through the whole sort menu of each level, so an entry whose order text the student table
// cannot run is caught and named by its caption.
TEST(StudentSort, EveryMenuOrderRunsAgainstTheStudentTable)
{
    for (const Level *level : Level::all()) {
        CohortDb c(*level, 2570);
        for (const SortEntry &entry : sortEntries(*level)) {
            // Each entry replaces the order stored by the one before, so the select built next
            // uses this entry alone.
            storeSortOrder(c.db, *level, entry.orderText);
            // Stored exactly, trailing blanks included; an empty text is stored, not missing.
            EXPECT_EQ(storedSortOrder(c.db, *level), entry.orderText);
            EXPECT_NO_THROW(c.db.rows(studentSelect(c.db, *level, 2570))) << entry.caption.toStdString();
        }
    }
}
