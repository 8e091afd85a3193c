// Repair commands of the class window: value rules and their appliers.

#include "classwin/Repairs.h"
#include "classwin/ProblemFixer.h"
#include "core/Feedback.h"
#include "core/TextNumber.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "school/Settings.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace classwin;

namespace {

// An in-memory database with the startup tables and the tables of one cohort, 2565, of the level
// given by its code. The year is given once as text for the cohort and once as a number for its
// tables, and the two must agree.
struct RepairDb {
    db::Database db{QStringLiteral(":memory:")};
    curriculum::Cohort c;
    explicit RepairDb(const char *level = "2") : c{*school::Level::byCode(QLatin1String(level)), QStringLiteral("2565")}
    {
        school::ensureStartupTables(db);
        school::ensureCohortTables(db, c.shellLevel(), 2565);
    }
    // Inserts one row straight through SQL, with a placeholder for each value, so a test can store
    // texts that the column's reader would change or refuse. The column and table names become
    // part of the statement itself. The result is the new row's STD_ID, by which the repairs
    // address it.
    qint64 student(const QString &cols, const QVariantList &values, const QString &table = QStringLiteral("Student"))
    {
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(c.quoted(table), cols, QStringList(values.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                values);
        return db.lastInsertRowId();
    }
    // Reads one column in storage order and shows NULL as "<NULL>", so that it cannot pass for an
    // empty text. The column goes into the statement as it is, so callers may also pass an SQL
    // expression such as two columns joined with ||.
    QStringList column(const QString &col, const QString &table = QStringLiteral("Student"))
    {
        QStringList out;
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY STD_ID").arg(col, c.quoted(table))))
            out << (r.first().isNull() ? QStringLiteral("<NULL>") : r.first().toString());
        return out;
    }
};

// Builds a row in memory for the numbering rules, which work on lists of rows and need no
// database. A column not given here is missing from the row's values.
StudentRow row(qint64 id, std::initializer_list<std::pair<const char *, const char *>> values)
{
    StudentRow r;
    r.id = id;
    for (const auto &v : values)
        r.values.insert(QLatin1String(v.first), QString::fromUtf8(v.second));
    return r;
}

// Turns each change into a text such as "1:NOBILL=000045,NOBOOK=12". The map keeps its keys
// sorted, so NOBILL comes before NOBOOK whatever order the rule set them in.
QStringList describe(const QList<RowChange> &changes)
{
    QStringList out;
    for (const RowChange &c : changes) {
        QStringList parts;
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it)
            parts << it.key() + QLatin1Char('=') + it.value().toString();
        out << QString::number(c.id) + QLatin1Char(':') + parts.join(QLatin1Char(','));
    }
    return out;
}

} // namespace

TEST(Repairs, EnrolmentDates)
{
    // Years from 2400 to 2642 stay as they are. Lower ones gain 543 (2022 becomes 2565, 2399
    // becomes 2942) and higher ones lose 543 (3108 becomes 2565, 2643 becomes 2100). The day keeps
    // its leading zero, and month 13 has no name, which leaves two spaces. Text that is not three
    // numbers between slashes gives no result.
    const struct {
        const char *in;
        const char *out; // nullptr: unchanged
    } cases[] = {
        {"1/5/3108", "1 พฤษภาคม 2565"},
        {"01/05/2565", "01 พฤษภาคม 2565"},
        {"15/11/2022", "15 พฤศจิกายน 2565"}, // a Gregorian year, never 1479
        {"3/13/3108", "3  2565"},
        {"1/5/2542", "1 พฤษภาคม 2542"},
        {"1/5/2400", "1 พฤษภาคม 2400"},
        {"1/5/2399", "1 พฤษภาคม 2942"},
        {"1/5/2642", "1 พฤษภาคม 2642"},
        {"1/5/2643", "1 พฤษภาคม 2100"},
        {"1 พฤษภาคม 2565", nullptr},
        {"1/5/2565 10:00", nullptr},
        {"1/ม.ค./2565", nullptr},
        {"", nullptr},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.in);
        const std::optional<QString> r = enrolmentDate(QString::fromUtf8(k.in));
        if (k.out)
            EXPECT_EQ(r.value_or(QStringLiteral("<none>")), QString::fromUtf8(k.out));
        else
            EXPECT_FALSE(r.has_value());
    }
}

TEST(Repairs, NumbersYearsSexAndCodes)
{
    // The plain form drops leading zeros and the other form pads to five digits. A longer number
    // is not cut, and a letter, a trailing space or an empty text gives no result.
    const struct {
        const char *in, *plain, *five;
    } licenses[] = {{"00123", "123", "00123"}, {"123", "123", "00123"}, {"123456", "123456", "123456"},
                    {"12A", nullptr, nullptr},  {"", nullptr, nullptr},     {"123 ", nullptr, nullptr}};
    for (const auto &k : licenses) {
        SCOPED_TRACE(k.in);
        const auto text = [](const std::optional<QString> &v) { return v.value_or(QStringLiteral("<none>")); };
        EXPECT_EQ(text(formatLicense(QLatin1String(k.in), false)), k.plain ? QLatin1String(k.plain) : QLatin1String("<none>"));
        EXPECT_EQ(text(formatLicense(QLatin1String(k.in), true)), k.five ? QLatin1String(k.five) : QLatin1String("<none>"));
    }

    // The same shift of 543 applies to birth years, with other limits: 2550 and 2600 stay, 2008
    // becomes 2551, 3108 becomes 2565, and 2499 already counts as too low and becomes 3042.
    const struct {
        const char *in, *out;
    } years[] = {{"3108", "2565"}, {"2008", "2551"}, {"2550", "2550"}, {"2600", "2600"}, {"2499", "3042"}, {"25x0", nullptr}};
    for (const auto &k : years)
        EXPECT_EQ(birthYear(QLatin1String(k.in)).value_or(QStringLiteral("<none>")),
                  k.out ? QLatin1String(k.out) : QLatin1String("<none>"))
            << k.in;

    // Blanks around a title do not matter, and a title outside the known ones gives no sex instead
    // of a guess.
    const struct {
        const char *title, *sex;
    } titles[] = {{" เด็กชาย ", "ชาย"}, {"นาย", "ชาย"},     {"ด.ช.", "ชาย"},   {"เด็กหญิง", "หญิง"},
                  {"นางสาว", "หญิง"},   {"นาง", "หญิง"},    {"ด.ญ.", "หญิง"}, {"Mr.", nullptr}};
    for (const auto &k : titles)
        EXPECT_EQ(sexOfTitle(QString::fromUtf8(k.title)).value_or(QStringLiteral("<none>")),
                  k.sex ? QString::fromUtf8(k.sex) : QStringLiteral("<none>"))
            << k.title;

    // Blanks go from inside the code as well as from its ends, tabs and line breaks included.
    for (const char *code : {" ท 21101 ", "ท21101", "\tท21 101\n"})
        EXPECT_EQ(codeWithoutBlanks(QString::fromUtf8(code)), QStringLiteral("ท21101")) << code;
}

TEST(Repairs, PastedBlanksInTitlesAndSubjectCodes)
{
    // Invisible blanks are dropped at the ends of a title but not within it, so the last one,
    // split by a zero-width space, is not recognised.
    const struct {
        const char *title, *sex;
    } titles[] = {{"\u200bนาย", "ชาย"}, {"นางสาว\u00a0", "หญิง"}, {"\ufeffด.ญ.\u200b", "หญิง"}, {"นา\u200bย", nullptr}};
    for (const auto &k : titles)
        EXPECT_EQ(sexOfTitle(QString::fromUtf8(k.title)).value_or(QStringLiteral("<none>")),
                  k.sex ? QString::fromUtf8(k.sex) : QStringLiteral("<none>"))
            << k.title;
    // In a subject code the invisible blanks go wherever they stand, and so does the wide space
    // U+3000.
    for (const char *code : {"\u00a0ท21101", "ท\u00a021101", "ท21\u200b101", "\ufeffท 21\u3000101\u200b"})
        EXPECT_EQ(codeWithoutBlanks(QString::fromUtf8(code)), QStringLiteral("ท21101")) << code;

    RepairDb t;
    t.student(QStringLiteral("EDCODE"), {QStringLiteral("ค\u00a022101")}, QStringLiteral("Edu_2A1"));
    t.student(QStringLiteral("EDCODE"), {QStringLiteral("ค22102")}, QStringLiteral("Edu_2A1"));
    t.student(QStringLiteral("EDCODE"), {QStringLiteral("ค ๒๒๑๐๓")}, QStringLiteral("Edu_2A1"));
    // Of the three codes the middle one is already right and is not counted. The last one also has
    // its Thai digits stored as Arabic ones.
    EXPECT_EQ(removeBlanksFromSubjectCodes(t.db, t.c), 2);
    EXPECT_EQ(t.column(QStringLiteral("EDCODE"), QStringLiteral("Edu_2A1")),
              (QStringList{"ค22101", "ค22102", "ค22103"}));
}

TEST(Repairs, TitleFromAge)
{
    // The birth years are in the Buddhist era, so 2551 is 2008. A birthday on 16 May 2008 makes
    // exactly 15 years on this day, while 17 May falls one day short and keeps the child's title.
    const QDate at(2023, 5, 16); // 16 May 2566
    const struct {
        const char *sex, *day, *month, *year, *title;
    } cases[] = {
        {"ชาย", "16", "พฤษภาคม", "2551", "นาย"},    // 15 that very day
        {"ชาย", "17", "พฤษภาคม", "2551", "เด็กชาย"}, // one day short
        {"หญิง", "1", "มกราคม", "2550", "นางสาว"},
        {"หญิง", "1", "ม.ค.", "2560", "เด็กหญิง"},
        {"ช", "1", "มกราคม", "2550", nullptr},     // sex not recorded in full
        {"ชาย", "", "", "", nullptr},              // no birth fields
        {"ชาย", "31", "กุมภาพันธ์", "2550", nullptr}, // no such date
        // Stored before the reader existed: pasted blanks around the sex, Thai digits.
        {"ชาย\u00a0", "16", "พฤษภาคม", "2551", "นาย"},
        {"\u200bหญิง", "1", "มกราคม", "2550", "นางสาว"},
        {" ชาย ", "๑๗", "พฤษภาคม", "๒๕๕๑", "เด็กชาย"},
        {"หญิง", "1", "\u00a0มกราคม", "2550", "นางสาว"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.day + std::string(" ") + k.month);
        // No title comes back when the sex or the birth date cannot be read, so a caller can leave
        // such a student's title alone.
        const std::optional<QString> t = titleFromAge(QString::fromUtf8(k.sex), QString::fromUtf8(k.day), QString::fromUtf8(k.month),
                                                      QString::fromUtf8(k.year), at);
        EXPECT_EQ(t.value_or(QStringLiteral("<none>")), k.title ? QString::fromUtf8(k.title) : QStringLiteral("<none>"));
    }
}

TEST(Repairs, PP1AndPP2Numbering)
{
    // The first row holds the starting point, book 12 and number 45. The second has numbers of its
    // own that do not follow on, and the last two have none.
    const QList<StudentRow> list = {row(1, {{"NOBOOK", "12"}, {"NOBILL", "000045"}}), row(2, {{"NOBOOK", "3"}, {"NOBILL", "000050"}}),
                                    row(3, {{"NOBOOK", ""}, {"NOBILL", ""}}), row(4, {{"NOBOOK", ""}, {"NOBILL", ""}})};
    // Every row is numbered on from the first, so the second row's 3 and 000050 are replaced by 12
    // and 000046.
    EXPECT_EQ(describe(renumberPp1(list, false, false)),
              (QStringList{"1:NOBILL=000045,NOBOOK=12", "2:NOBILL=000046,NOBOOK=12", "3:NOBILL=000047,NOBOOK=12",
                           "4:NOBILL=000048,NOBOOK=12"}));
    // With just the empty rows filled, the count still runs over all of them: the third row is two
    // places after 45 and gets 47, although the second row keeps its 000050.
    EXPECT_EQ(describe(renumberPp1(list, true, false)), (QStringList{"3:NOBILL=000047,NOBOOK=12", "4:NOBILL=000048,NOBOOK=12"}));
    // Level A fills by the book and counts only the rows it fills.
    EXPECT_EQ(describe(renumberPp1(list, true, true)), (QStringList{"3:NOBILL=000045,NOBOOK=12", "4:NOBILL=000046,NOBOOK=12"}));
    const QList<StudentRow> odd = {row(7, {{"NOBOOK", "1"}, {"NOBILL", "ก45"}}), row(8, {{"NOBOOK", ""}, {"NOBILL", ""}})};
    // A starting number that cannot be read as one counts as 0, so the first row itself is
    // rewritten to 000000 and the next gets 000001.
    EXPECT_EQ(describe(renumberPp1(odd, false, false)), (QStringList{"7:NOBILL=000000,NOBOOK=1", "8:NOBILL=000001,NOBOOK=1"}));
    // Six digits is the least width and not a limit: 999999 + 1 is written with seven digits.
    EXPECT_EQ(describe(renumberPp1({row(9, {{"NOBOOK", "1"}, {"NOBILL", "999999"}}), row(10, {})}, false, false)).last(),
              QStringLiteral("10:NOBILL=1000000,NOBOOK=1"));

    // The second row's status is not that of a current student, so it gets no number and takes no
    // place in the count.
    const QList<StudentRow> pp2 = {row(1, {{"Status", "นักเรียน"}, {"NoPP2", "7"}}), row(2, {{"Status", "จบการศึกษา"}, {"NoPP2", ""}}),
                                   row(3, {{"Status", "นักเรียน"}, {"NoPP2", ""}}), row(4, {{"Status", "นักเรียน"}, {"NoPP2", "3"}})};
    // The count runs on from the first row's 7, and the 3 already stored in the last row is
    // replaced by 9.
    EXPECT_EQ(describe(renumberPp2(pp2, false)), (QStringList{"1:NoPP2=7", "3:NoPP2=8", "4:NoPP2=9"}));
    // When just the empty ones are filled, the first of them gets the starting number itself, 7,
    // and not the one after it.
    EXPECT_EQ(describe(renumberPp2(pp2, true)), (QStringList{"3:NoPP2=7"}));
    // With no number to start from, the count begins at 1.
    EXPECT_EQ(describe(renumberPp2({row(5, {{"Status", "นักเรียน"}, {"NoPP2", ""}})}, false)), QStringList{"5:NoPP2=1"});
}

TEST(Repairs, StoredNumbersInThaiDigitsOrWithPastedBlanksCount)
{
    // A PP1 number typed in Thai digits is the number the count goes on from; a cell holding only
    // a pasted invisible blank has no number.
    const QList<StudentRow> pp1 = {
        row(1, {{"NOBOOK", "๑๒"}, {"NOBILL", "๐๐๐๐๔๕"}}), row(2, {{"NOBOOK", "12"}, {"NOBILL", "\u200b"}}),
        row(3, {{"NOBOOK", "\u00a0"}, {"NOBILL", "000050"}}), row(4, {{"NOBOOK", ""}, {"NOBILL", "\ufeff"}})};
    // The starting number is written back in Arabic digits, and the second row's zero-width space
    // is overwritten like an empty cell.
    EXPECT_EQ(describe(renumberPp1(pp1, false, false)),
              (QStringList{"1:NOBILL=000045,NOBOOK=12", "2:NOBILL=000046,NOBOOK=12", "3:NOBILL=000047,NOBOOK=12",
                           "4:NOBILL=000048,NOBOOK=12"}));
    // Rows 2 and 4 have nothing readable in NOBILL and are filled by their place in the list: 45 +
    // 1 and 45 + 3.
    EXPECT_EQ(describe(renumberPp1(pp1, true, false)),
              (QStringList{"2:NOBILL=000046,NOBOOK=12", "4:NOBILL=000048,NOBOOK=12"}));
    // Filling by the book picks other rows: row 3 is taken because its NOBOOK is blank, even
    // though it has a number, and row 2 is passed over because its book is there.
    EXPECT_EQ(describe(renumberPp1(pp1, true, true)),
              (QStringList{"3:NOBILL=000045,NOBOOK=12", "4:NOBILL=000046,NOBOOK=12"}));
    // Blanks around the starting number do not stop it from being read. The second row has neither
    // value at all and is numbered like an empty one.
    EXPECT_EQ(describe(renumberPp1({row(5, {{"NOBOOK", "1"}, {"NOBILL", "\u200b000045 "}}), row(6, {})}, false, false)),
              (QStringList{"5:NOBILL=000045,NOBOOK=1", "6:NOBILL=000046,NOBOOK=1"}));

    const QList<StudentRow> pp2 = {row(1, {{"Status", "นักเรียน"}, {"NoPP2", "๗"}}),
                                   row(2, {{"Status", "นักเรียน"}, {"NoPP2", "\u00a0"}}),
                                   row(3, {{"Status", "นักเรียน"}, {"NoPP2", "๘"}})};
    // All three rows are renumbered, so the Thai ๗ and ๘ come back as 7 and 9, with the blank cell
    // between them taking 8.
    EXPECT_EQ(describe(renumberPp2(pp2, false)), (QStringList{"1:NoPP2=7", "2:NoPP2=8", "3:NoPP2=9"}));
    EXPECT_EQ(describe(renumberPp2(pp2, true)), (QStringList{"2:NoPP2=7"}));

    // The Thai digits are read and the blanks dropped before the zeros are stripped or added, so
    // all three give the same pair of results.
    const struct {
        const char *in, *plain, *five;
    } licenses[] = {{"๐๐๑๒๓", "123", "00123"}, {"\u00a0123", "123", "00123"}, {"\u200b๑๒๓", "123", "00123"}};
    for (const auto &k : licenses) {
        SCOPED_TRACE(k.in);
        EXPECT_EQ(formatLicense(QString::fromUtf8(k.in), false).value_or(QStringLiteral("<none>")),
                  QLatin1String(k.plain));
        EXPECT_EQ(formatLicense(QString::fromUtf8(k.in), true).value_or(QStringLiteral("<none>")),
                  QLatin1String(k.five));
    }
    EXPECT_EQ(birthYear(QStringLiteral("๓๑๐๘")).value_or(QStringLiteral("<none>")), QStringLiteral("2565"));
}

TEST(Repairs, AppliersWriteOnlyTheirRowsInOneTransaction)
{
    RepairDb t;
    const qint64 a = t.student(QStringLiteral("SCLINK, Status"), {QStringLiteral("00001"), QStringLiteral("นักเรียน")});
    const qint64 b = t.student(QStringLiteral("SCLINK, Status"), {QStringLiteral("00002"), QStringLiteral("นักเรียน")});
    t.student(QStringLiteral("SCLINK, Status"), {QStringLiteral("00003"), QStringLiteral("นักเรียน")});
    // Both rows get the same set of values. The third row is not in the list and must keep its
    // status.
    applyChanges(t.db, t.c, sameValues({a, b}, {{QStringLiteral("Status"), QStringLiteral("จบการศึกษา")}}));
    EXPECT_EQ(t.column(QStringLiteral("Status")), (QStringList{"จบการศึกษา", "จบการศึกษา", "นักเรียน"}));

    // A failing row undoes the rows before it.
    QList<RowChange> bad = sameValues({a}, {{QStringLiteral("Status"), QStringLiteral("ออกก่อน")}});
    // The first change is valid and comes first, so it has been made by the time the unknown
    // column fails.
    bad << RowChange{b, {{QStringLiteral("NoSuchColumn"), 1}}};
    EXPECT_THROW(applyChanges(t.db, t.c, bad), db::Error);
    // The row still has the status of the first call, so the valid change was taken back together
    // with the failed one.
    EXPECT_EQ(t.column(QStringLiteral("Status")).first(), QStringLiteral("จบการศึกษา"));

    // Identity numbers through the generic rule walk: only changed rows are written.
    t.db.exec(QStringLiteral("UPDATE %1 SET IDCODE = ? WHERE STD_ID = ?").arg(t.c.quoted(QStringLiteral("Student"))),
              {QStringLiteral("3-1007-00000-00-7"), a});
    // Together with the dashed number above, this one in Thai digits and spaces comes down to the
    // same thirteen digits.
    t.db.exec(QStringLiteral("UPDATE %1 SET IDCODE = ? WHERE STD_ID = ?").arg(t.c.quoted(QStringLiteral("Student"))),
              {QStringLiteral("๓ ๑๐๐๗ ๐๐๐๐๐ ๐๐ ๗"), b});
    // The rule returns the wanted values for a row, and repairRows writes those that differ from
    // what was read. For the third student the wanted text is empty and the column is NULL, which
    // counts as no change.
    const int written = repairRows(t.db, t.c, readStudents(t.db, t.c, {QStringLiteral("IDCODE")}), [](const StudentRow &r) {
        return std::optional<QVariantMap>(QVariantMap{{QStringLiteral("IDCODE"), core::digitsOf(r.text(QStringLiteral("IDCODE")))}});
    });
    EXPECT_EQ(written, 2); // the third has no number to crop
    EXPECT_EQ(t.column(QStringLiteral("IDCODE")), (QStringList{"3100700000007", "3100700000007", "<NULL>"}));
}

// The rows were read, then one is not written: another program deleted it, or a trigger skips
// its write. The repair fails whole and says why, instead of counting the row as repaired.
TEST(Repairs, ARowNotWrittenFailsTheRepairWhole)
{
    const struct {
        const char *what, *sql;
    } cases[] = {
        {"deleted since it was read", "DELETE FROM %1 WHERE SCLINK = '00002'"},
        {"its write skipped by a trigger",
         "CREATE TRIGGER skip BEFORE UPDATE ON %1 WHEN OLD.SCLINK = '00002' BEGIN SELECT RAISE(IGNORE); END"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RepairDb t;
        // All three rows need the repair, so a row stands before and after the one that will not
        // be written.
        for (const char *sclink : {"00001", "00002", "00003"})
            t.student(QStringLiteral("SCLINK, IDCODE"), {QLatin1String(sclink), QStringLiteral("๓ ๑๐๐๗ ๐๐๐๐๐ ๐๐ ๗")});
        // The rows are read before the script runs, so the repair works from a list that no longer
        // fits the table or meets a write that has no effect.
        const QList<StudentRow> rows = readStudents(t.db, t.c, {QStringLiteral("IDCODE")});
        t.db.execScript(QString::fromUtf8(c.sql).arg(t.c.quoted(QStringLiteral("Student"))));
        // Taken after the script, so that the comparison at the end shows what the repair did and
        // not what the script did. The key is joined to the number so that each value stays tied
        // to its row.
        const QStringList before = t.column(QStringLiteral("SCLINK || '|' || IDCODE"));
        try {
            const int written = repairRows(t.db, t.c, rows, [](const StudentRow &r) {
                return std::optional<QVariantMap>(
                    QVariantMap{{QStringLiteral("IDCODE"), core::digitsOf(r.text(QStringLiteral("IDCODE")))}});
            });
            // Reaching this line means that the skipped row went unnoticed, and the count shows
            // how many rows were claimed.
            ADD_FAILURE() << "told " << written << " rows repaired";
        } catch (const db::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("ไม่พบแถวของนักเรียนที่จะแก้ไขในตาราง ")))
                << e.message().toStdString();
        }
        // The first row was within the repair's reach before the failing one, and it must be back
        // to its uncropped number.
        EXPECT_EQ(t.column(QStringLiteral("SCLINK || '|' || IDCODE")), before);
    }
}

TEST(Repairs, RepairedValuesAreReadByTheirColumnsReaders)
{
    RepairDb t;
    const QString student = t.c.quoted(QStringLiteral("Student"));
    // Identity numbers as a registrar pasted them: Thai digits with dashes, a wrong check digit
    // between blanks, the same stored bare before the readers, one without a digit, one between
    // invisible blanks.
    const struct {
        const char *idcode, *stored; // stored: after the repair
    } ids[] = {{"๓-๑๐๐๗-๐๐๐๐๐-๐๐-๗", "3100700000007"},
               {"1 2345 67890 12 3", "1 2345 67890 12 3"},
               {"1234567890123", "1234567890123"},
               {"ไม่มี", ""},
               {"\u200b3100700000007\u00a0", "3100700000007"}};
    QList<qint64> rowIds;
    // Keys and student numbers follow from the rows added so far, so the second student has key
    // 00002 and number 5002, which the report is expected to name.
    for (const auto &k : ids)
        rowIds << t.student(QStringLiteral("SCLINK, LICENSE, SNAME, FNAME, LNAME, IDCODE"),
                            {QStringLiteral("%1").arg(rowIds.size() + 1, 5, 10, QLatin1Char('0')),
                             QString::number(5001 + rowIds.size()), QStringLiteral("เด็กชาย"), QStringLiteral("สมชาย"),
                             QStringLiteral("ใจดี"), QString::fromUtf8(k.idcode)});
    QList<RefusedRow> refused;
    // The rule reduces each number to its digits, and the column's reader then decides whether the
    // result may be stored. Refused rows are collected in the last argument while the other rows
    // are still written.
    const int written = repairRows(
        t.db, t.c, readStudents(t.db, t.c, {QStringLiteral("IDCODE")}),
        [](const StudentRow &r) {
            return std::optional<QVariantMap>(
                QVariantMap{{QStringLiteral("IDCODE"), core::digitsOf(r.text(QStringLiteral("IDCODE")))}});
        },
        {}, nullptr, &refused);
    QStringList expected;
    for (const auto &k : ids)
        expected << QString::fromUtf8(k.stored);
    EXPECT_EQ(t.column(QStringLiteral("IDCODE")), expected);
    // Written are the first, the fourth and the fifth. The second is refused, and the third
    // already equals its own digits, so there is nothing to write.
    EXPECT_EQ(written, 3);
    // The number with the wrong check digit is told; the one stored so already is left unsaid.
    ASSERT_EQ(refused.size(), 1);
    // The second number comes down to 1234567890123, whose check digit should be 1, so it is
    // refused and its blanks stay as stored.
    EXPECT_EQ(refused[0].id, rowIds[1]);
    // The report counts the rows written and those refused, then names each refused student with
    // the value that could not be stored.
    const QString report = refusedRowsReport(t.db, t.c, written, refused);
    EXPECT_TRUE(report.startsWith(QStringLiteral("แก้ไขข้อมูลแล้ว 3 รายการ\nไม่ได้แก้ไข 1 รายการ"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("เลขประจำตัว 5002 เด็กชายสมชาย ใจดี: "))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\"1234567890123\""))) << report.toStdString();
    // With no refused row there is nothing to report, however many rows were written.
    EXPECT_TRUE(refusedRowsReport(t.db, t.c, 3, {}).isEmpty());

    // Birth years in Thai digits are stored as the year reader stores them; one the reader
    // refuses ("0543" from a year 0) stays as it was.
    t.db.exec(QStringLiteral("UPDATE %1 SET BYEAR = CASE STD_ID WHEN ? THEN '๓๑๐๘' WHEN ? THEN '0' ELSE '2550' END")
                  .arg(student),
              {rowIds[0], rowIds[1]});
    // The list still holds the identity number refused above, and the size checked below is meant
    // for this run alone.
    refused.clear();
    // The first year becomes 3108 − 543 = 2565 and is the one row counted. The second becomes 0 +
    // 543 and is refused, and 2550 is in range already and stays.
    EXPECT_EQ(repairRows(
                  t.db, t.c, readStudents(t.db, t.c, {QStringLiteral("BYEAR")}),
                  [](const StudentRow &r) -> std::optional<QVariantMap> {
                      const std::optional<QString> y = birthYear(r.text(QStringLiteral("BYEAR")));
                      return y ? std::optional<QVariantMap>(QVariantMap{{QStringLiteral("BYEAR"), *y}}) : std::nullopt;
                  },
                  {}, nullptr, &refused),
              1);
    EXPECT_EQ(t.column(QStringLiteral("BYEAR")), (QStringList{"2565", "0", "2550", "2550", "2550"}));
    EXPECT_EQ(refused.size(), 1);

    // The bulk writer reads its values too, and a refused one leaves every row as it was.
    applyChanges(t.db, t.c, sameValues({rowIds[0], rowIds[2]}, {{QStringLiteral("NOBILL"), QStringLiteral("๐๐๐๐๔๕")}}));
    // The Thai digits are stored as Arabic ones with their leading zeros kept. The expression
    // shows "-" for rows that have no number.
    EXPECT_EQ(t.column(QStringLiteral("ifnull(NOBILL, '-')")), (QStringList{"000045", "-", "000045", "-", "-"}));
    QList<RowChange> bad = sameValues({rowIds[1]}, {{QStringLiteral("NOBILL"), QStringLiteral("000046")}});
    // The valid change for the second student stands before a birth year that cannot be read, so a
    // writer that stored rows as it went would leave 000046 behind.
    bad << RowChange{rowIds[3], {{QStringLiteral("BYEAR"), QStringLiteral("25x0")}}};
    EXPECT_THROW(applyChanges(t.db, t.c, bad), db::RefusedValue);
    // The second student still has no number: the refusal undid the change that came before it.
    EXPECT_EQ(t.column(QStringLiteral("ifnull(NOBILL, '-')")), (QStringList{"000045", "-", "000045", "-", "-"}));
}

TEST(Repairs, DuplicateStudentNumbers)
{
    RepairDb t;
    // Copies of one student under "101" (two keys, one with a graded subject), a "101 " pair,
    // blanks, and a unique number.
    const struct {
        const char *sclink, *license, *fname, *idcode;
    } rows[] = {{"00001", "101", "สมชาย", "1-1"}, {"00002", "", "ก", ""},      {"00003", "101", "สมชาย", "11"},
                {"00004", "  ", "ข", ""},         {"00005", "101", "สมชาย", "11"}, {"00006", "101 ", "ค", ""},
                {"00007", "101 ", "ค", ""},       {"00008", "", "ก", ""},      {"00009", "202", "ง", ""},
                {"00010", "  ", "ข", ""}};
    for (const auto &r : rows) {
        // Every student also gets a subject row without a grade, to show later which subject rows
        // go with a removed student.
        t.student(QStringLiteral("SCLINK, LICENSE, FNAME, LNAME, IDCODE"),
                  {QLatin1String(r.sclink), QLatin1String(r.license), QString::fromUtf8(r.fname), QStringLiteral("ใจดี"),
                   QLatin1String(r.idcode)});
        t.student(QStringLiteral("SCLINK, EDCODE"), {QLatin1String(r.sclink), QStringLiteral("x")}, QStringLiteral("Edu_1A1"));
    }
    // This grade is what makes the first copy worth keeping over the ones stored after it.
    t.student(QStringLiteral("SCLINK, EDCODE, GP"), {QStringLiteral("00001"), QStringLiteral("y"), QStringLiteral("3")},
              QStringLiteral("Edu_1A1"));
    // A stray second row under a key that stays: his subject rows must stay too.
    t.student(QStringLiteral("SCLINK, LICENSE"), {QStringLiteral("00009"), QStringLiteral("303")});
    // This row shares the number 303 with the stray row and is stored later, so the stray one is
    // the copy to be removed.
    t.student(QStringLiteral("SCLINK, LICENSE"), {QStringLiteral("00011"), QStringLiteral("303")});

    // Under 101 there are five rows but two people. The three copies count as one person because
    // their names agree and "1-1" and "11" have the same digits. The rows with blank numbers are
    // not compared at all, even where their names agree.
    const DuplicateFindings found = findDuplicateStudents(t.db, t.c);
    QStringList keys;
    // Each removal is written as key/number/graded rows, with the number as stored, so the
    // trailing space in "101 " stays visible.
    for (const DuplicateRow &r : found.removals)
        keys << QStringLiteral("%1/%2/%3").arg(r.sclink, r.license).arg(r.resultRows);
    // "101" and "101 " are one number; of สมชาย's copies the one whose key carries his grade
    // stays (00001), not the one stored last.
    EXPECT_EQ(keys, (QStringList{"00003/101/0", "00005/101/0", "00006/101 /0", "00009/303/0"}));
    // One row for each of the two people stays under 101, and those two make up the conflict that
    // is left for the user to settle.
    ASSERT_EQ(found.conflicts.size(), 1);
    ASSERT_EQ(found.conflicts[0].size(), 2);
    EXPECT_EQ(found.conflicts[0][0].sclink, QStringLiteral("00001"));
    EXPECT_EQ(found.conflicts[0][1].sclink, QStringLiteral("00007"));
    EXPECT_TRUE(found.held.isEmpty());
    // None of the removed rows has a grade, so the question tells the user that 0 results would be
    // lost.
    EXPECT_TRUE(duplicateRemovalQuestion(found).contains(QStringLiteral("ผลการเรียน 0 รายการ")));

    const QList<RemovedStudent> removed = removeDuplicateStudents(t.db, t.c, found);
    EXPECT_EQ(removed.size(), 4);
    // 00009 is still here once: its row with number 202 stays and just the stray one with 303 is
    // gone.
    EXPECT_EQ(t.column(QStringLiteral("SCLINK")),
              (QStringList{"00001", "00002", "00004", "00007", "00008", "00009", "00010", "00011"}));
    // Subject rows went with the removed students, except under a key still held.
    EXPECT_EQ(t.column(QStringLiteral("SCLINK"), QStringLiteral("Edu_1A1")),
              (QStringList{"00001", "00002", "00004", "00007", "00008", "00009", "00010", "00001"}));
    // A second search finds nothing to remove, although the two people under 101 still share their
    // number.
    EXPECT_TRUE(findDuplicateStudents(t.db, t.c).removals.isEmpty());
}

// Duplicate removal reads each student number as its reader does, and never loses what a row
// alone carries: the row kept is the one with grades, a photo or remarks, and two rows that each
// carry their own are both kept and listed.
TEST(Repairs, DuplicatesAreFoundByTheNumberAsReadAndTheRowWithDataStays)
{
    // One student to store. The last three members are what a row alone can carry, and each of
    // them is enough to protect it from removal.
    struct Row {
        const char *sclink, *license, *fname;
        bool graded = false, photo = false;
        const char *memo = "";
    };
    // One list of rows with the outcome expected. Removed rows go, held rows are copies of one
    // person that each carry something, and conflicts counts the numbers shared by different
    // people.
    struct Case {
        const char *name;
        std::vector<Row> rows;
        const char *removed; // keys removed, in storage order
        const char *held;    // keys kept because each carries data of its own
        int conflicts;
    };
    // The last row stored stays when no copy carries anything, so in the first case 00003 is kept.
    // A row with data wins over later ones without any. Where two have data, both are held and
    // just the empty copy between them goes.
    const Case cases[] = {
        {"Thai digits and pasted blanks are one number",
         {{"00001", "๐๐๑๒", "ก"}, {"00002", "12", "ก"}, {"00003", "\u00a012\u200b", "ก"}},
         "00001,00002",
         "",
         0},
        {"leading zeros are one number", {{"00001", "0012", "ก"}, {"00002", " 12 ", "ก"}}, "00001", "", 0},
        {"an earlier row with grades stays", {{"00001", "12", "ก", true}, {"00002", "๑๒", "ก"}}, "00002", "", 0},
        {"an earlier row with a photo stays",
         {{"00001", "๑๒", "ก", false, true}, {"00002", "12", "ก"}, {"00003", "12", "ก"}},
         "00002,00003",
         "",
         0},
        {"an earlier row with remarks stays",
         {{"00001", "12", "ก", false, false, "ย้ายมาจากโรงเรียนอื่น"}, {"00002", "12", "ก"}},
         "00002",
         "",
         0},
        {"two rows each with grades both stay and are listed",
         {{"00001", "12", "ก", true}, {"00002", "12", "ก"}, {"00003", "๑๒", "ก", true}},
         "00002",
         "00001,00003",
         0},
        {"different people under one number are listed, not removed",
         {{"00001", "๐๐๑๒", "ก"}, {"00002", "12", "ข"}},
         "",
         "",
         1},
        {"blank numbers are nobody's", {{"00001", "", "ก"}, {"00002", "\u00a0", "ก"}, {"00003", "  ", "ก"}}, "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RepairDb t;
        for (const Row &r : c.rows) {
            t.student(QStringLiteral("SCLINK, LICENSE, FNAME, LNAME, MEMO"),
                      {QLatin1String(r.sclink), QString::fromUtf8(r.license), QString::fromUtf8(r.fname),
                       QStringLiteral("ใจดี"), QString::fromUtf8(r.memo)});
            // Each student has a subject row, graded or not, so the cases also show that a subject
            // row without a grade does not count as data.
            t.student(QStringLiteral("SCLINK, EDCODE, GP"),
                      {QLatin1String(r.sclink), QStringLiteral("ท21101"), r.graded ? QStringLiteral("3") : QString()},
                      QStringLiteral("Edu_1A1"));
            // The photo is in a table of its own, so the search has to look beyond the student
            // row. A few bytes are enough, since the query below asks just whether Pic1 is NULL.
            if (r.photo)
                t.student(QStringLiteral("SCLINK, Pic1"), {QLatin1String(r.sclink), QByteArray("\xff\xd8\xff")},
                          QStringLiteral("Student_SubPicture"));
        }
        const DuplicateFindings found = findDuplicateStudents(t.db, t.c);
        QStringList removed, held;
        for (const DuplicateRow &r : found.removals)
            removed << r.sclink;
        // The groups are flattened into one list of keys in the order found, to compare with the
        // comma-separated text of the case.
        for (const QList<DuplicateRow> &rows : found.held)
            for (const DuplicateRow &r : rows)
                held << r.sclink;
        EXPECT_EQ(removed.join(u','), QLatin1String(c.removed));
        EXPECT_EQ(held.join(u','), QLatin1String(c.held));
        EXPECT_EQ(found.conflicts.size(), c.conflicts);
        // The report must name the held rows by their keys, for instance "00001, 00003", because
        // their numbers and names do not tell them apart.
        if (*c.held) {
            EXPECT_TRUE(duplicateConflictReport(found).contains(
                QStringLiteral("(รหัส %1)").arg(held.join(QStringLiteral(", ")))))
                << duplicateConflictReport(found).toStdString();
        }

        // What stays after the removal: every grade, photo and remark of the rows before it.
        const auto carried = [&t] {
            // Lists each student that has a remark, a grade or a photo, together with those
            // values. The left joins keep students who lack some of them, and the condition leaves
            // out those who have none.
            return t.db.rows(
                QStringLiteral("SELECT s.SCLINK, s.MEMO, e.GP, p.Pic1 FROM %1 s LEFT JOIN %2 e ON e.SCLINK = s.SCLINK "
                               "LEFT JOIN %3 p ON p.SCLINK = s.SCLINK WHERE s.MEMO <> '' OR e.GP <> '' "
                               "OR p.Pic1 IS NOT NULL ORDER BY s.STD_ID")
                    .arg(t.c.quoted(QStringLiteral("Student")), t.c.quoted(QStringLiteral("Edu_1A1")),
                         t.c.quoted(QStringLiteral("Student_SubPicture"))));
        };
        const QList<QVariantList> before = carried();
        // The removal works from the findings made above, so the same list is compared before and
        // after it with nothing else changed in between.
        removeDuplicateStudents(t.db, t.c, found);
        EXPECT_EQ(carried(), before);
        // The table must shrink by exactly the rows listed for removal, so that nothing else went
        // with them.
        EXPECT_EQ(t.column(QStringLiteral("SCLINK")).size(), qsizetype(c.rows.size()) - removed.size());
    }
}

TEST(Repairs, DuplicateNumbersOfDifferentStudentsAreListedNotDeleted)
{
    RepairDb t;
    // A typo gave two students one number; a third row is a true copy of the second, whose grade
    // was entered on the copy only.
    const struct {
        const char *sclink, *fname, *lname, *idcode;
    } rows[] = {{"00001", "สมชาย", "ใจดี", "1100000000001"},
                {"00002", "สมหญิง", "ใจงาม", "1100000000002"},
                {"00003", "สมหญิง", "ใจงาม", "1100000000002"},
                {"00004", "สมชาย", "ใจดี", "1100000000009"}}; // same name, another person
    for (const auto &r : rows) {
        t.student(QStringLiteral("SCLINK, LICENSE, FNAME, LNAME, IDCODE"),
                  {QLatin1String(r.sclink), QStringLiteral("5012"), QString::fromUtf8(r.fname), QString::fromUtf8(r.lname),
                   QLatin1String(r.idcode)});
        // Of the two copies, 00002 has no grade and 00003 has one. That makes the earlier copy the
        // one to remove.
        t.student(QStringLiteral("SCLINK, EDCODE, GP"),
                  {QLatin1String(r.sclink), QStringLiteral("ท21101"),
                   QLatin1String(r.sclink) == QLatin1String("00002") ? QString() : QStringLiteral("4")},
                  QStringLiteral("Edu_1A1"));
    }
    const DuplicateFindings found = findDuplicateStudents(t.db, t.c);
    // Four rows under one number yield a single removal, because just two of them agree in both
    // name and identity number.
    ASSERT_EQ(found.removals.size(), 1);
    EXPECT_EQ(found.removals[0].sclink, QStringLiteral("00002"));
    EXPECT_EQ(found.removals[0].resultRows, 0);
    // The three rows that stay form one conflict. 00001 and 00004 have the same name but different
    // identity numbers, so they count as two people.
    ASSERT_EQ(found.conflicts.size(), 1);
    QStringList listed;
    for (const DuplicateRow &r : found.conflicts[0])
        listed << r.sclink;
    EXPECT_EQ(listed, (QStringList{"00001", "00003", "00004"}));
    const QString report = duplicateConflictReport(found);
    // The user needs the shared number and the names to settle the conflict by hand.
    EXPECT_TRUE(report.contains(QStringLiteral("5012")));
    EXPECT_TRUE(report.contains(QStringLiteral("สมชาย  ใจดี")));

    removeDuplicateStudents(t.db, t.c, found);
    EXPECT_EQ(t.column(QStringLiteral("SCLINK")), (QStringList{"00001", "00003", "00004"}));
    // The ungraded subject row of 00002 went with its student, and the grade entered on the copy
    // is still there.
    EXPECT_EQ(t.column(QStringLiteral("SCLINK"), QStringLiteral("Edu_1A1")), (QStringList{"00001", "00003", "00004"}));
    // Nothing more to remove; the different students stay listed.
    const DuplicateFindings again = findDuplicateStudents(t.db, t.c);
    // The search can be run again after a removal: it offers nothing more to delete but still
    // reports the shared number.
    EXPECT_TRUE(again.removals.isEmpty());
    EXPECT_EQ(again.conflicts.size(), 1);
}

TEST(Repairs, SubjectCodesOfEveryTableTheCohortHolds)
{
    RepairDb t("3");
    // Pins the number of tables searched for this level, so a table added to or dropped from the
    // cohort is noticed here.
    EXPECT_EQ(subjectCodeTables(t.c).size(), 19);
    t.student(QStringLiteral("EDCODE"), {QStringLiteral(" ว 31101 ")}, QStringLiteral("Edu_1A1"));
    t.student(QStringLiteral("EDCODE"), {QStringLiteral("ก31901")}, QStringLiteral("Edu_3C2"));
    // A NULL code has no blanks to remove and must stay NULL instead of turning into an empty
    // text.
    t.student(QStringLiteral("EDCODE"), {QVariant()}, QStringLiteral("Edu_3C2"));
    t.student(QStringLiteral("EDCODE"), {QStringLiteral("6 1")}, QStringLiteral("Edu_AB"));
    // Just " ว 31101 " and "6 1" change, in two different tables, and the count covers all tables
    // together.
    EXPECT_EQ(removeBlanksFromSubjectCodes(t.db, t.c), 2);
    EXPECT_EQ(t.column(QStringLiteral("EDCODE"), QStringLiteral("Edu_1A1")), QStringList{"ว31101"});
    EXPECT_EQ(t.column(QStringLiteral("EDCODE"), QStringLiteral("Edu_3C2")), (QStringList{"ก31901", "<NULL>"}));
    EXPECT_EQ(t.column(QStringLiteral("EDCODE"), QStringLiteral("Edu_AB")), QStringList{"61"});
}

// The blank subject rows go with a code and a name blank as read: one stored before they were
// read, of nothing but a pasted zero-width space or no-break space, is blank; a code or a name
// with them stays.
TEST(ProblemFixer, BlankRowsTakeACodeAndANameOfPastedBlanksAlone)
{
    RepairDb t("1");
    // The prompter is built with false, so the questions a repair asks are declined. It also keeps
    // them in a list that a test can check.
    core::FixedPrompter no(false);
    // The last member says whether the row should be deleted, which takes both a code and a name
    // that are blank once read.
    const struct {
        const char *code, *name;
        bool goes;
    } rows[] = {{"", "", true},
                {"", "\u200B", true},
                {"", "\u00A0\u200B", true},
                {"\u200B", "", true},
                {"\u00A0", "\u200B", true},
                {"", "ภาษา\u200Bไทย", false},
                {"", "\u00A0ศิลปะ", false},
                {"\u200Bท11101", "", false}};
    for (const auto &r : rows)
        t.student(QStringLiteral("EDCODE, DEST"), {QString::fromUtf8(r.code), QString::fromUtf8(r.name)},
                  QStringLiteral("Edu_1A"));
    FixerChoice blank;
    blank.blankRows = true;
    // The first flag stands for grade 1, whose rows are in Edu_1A.
    blank.grades = {true, false, false, false, false, false};
    EXPECT_EQ(runProblemFixer(t.db, t.c, blank, no).blankRowsDeleted, 5);
    // The rows that stay are expected in the order they were stored and with their texts
    // unchanged, including the invisible blanks inside or before them.
    QStringList kept, keptCodes;
    for (const auto &r : rows)
        if (!r.goes) {
            kept << QString::fromUtf8(r.name);
            keptCodes << QString::fromUtf8(r.code);
        }
    EXPECT_EQ(t.column(QStringLiteral("DEST"), QStringLiteral("Edu_1A")), kept);
    EXPECT_EQ(t.column(QStringLiteral("EDCODE"), QStringLiteral("Edu_1A")), keptCodes);
}

TEST(ProblemFixer, RunsOnlyTheTickedRepairs)
{
    RepairDb t("1");
    core::FixedPrompter no(false);
    // Nothing ticked: nothing written, nothing asked.
    EXPECT_TRUE(runProblemFixer(t.db, t.c, FixerChoice{}, no).errors.isEmpty());
    // The setting is absent, so a run with nothing ticked has not written the defaults that the
    // results repair would.
    EXPECT_EQ(school::readSetting(t.db, QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA16")), school::Nil);
    EXPECT_TRUE(no.asked.isEmpty());

    // Blank subject rows of the ticked grades only; a row with a name or a NULL code stays.
    for (int g : {1, 3, 4}) {
        const QString table = QStringLiteral("Edu_%1A").arg(g);
        // An empty but non-null text is needed here, to keep this row apart from the one below
        // whose code is NULL.
        t.student(QStringLiteral("EDCODE, DEST"), {QString(QLatin1String("")), QString(QLatin1String(""))}, table);
        t.student(QStringLiteral("EDCODE, DEST"), {QString(QLatin1String("")), QStringLiteral("ภาษาไทย")}, table);
        t.student(QStringLiteral("EDCODE, DEST"), {QVariant(), QString(QLatin1String(""))}, table);
    }
    FixerChoice blank;
    blank.blankRows = true;
    // Grades 3 and 4 are ticked and grade 1 is not, although all three tables hold the same three
    // rows.
    blank.grades = {false, false, true, true, false, false};
    FixerReport r = runProblemFixer(t.db, t.c, blank, no);
    // One row goes from each of the two ticked tables. Grade 1 keeps all three of its rows, and
    // grade 3 keeps two.
    EXPECT_EQ(r.blankRowsDeleted, 2);
    EXPECT_EQ(t.column(QStringLiteral("DEST"), QStringLiteral("Edu_1A")).size(), 3);
    EXPECT_EQ(t.column(QStringLiteral("DEST"), QStringLiteral("Edu_3A")).size(), 2);

    // Trim: blanks go, a tab after remarks stays, MID and the keys that other tables match are
    // left alone.
    t.student(QStringLiteral("SCLINK, PLLINK, FNAME, STMEMO, MID"),
              {QStringLiteral(" 00001 "), QStringLiteral("0001 "), QStringLiteral(" สมชาย "), QStringLiteral("ใจดี\t"),
               QStringLiteral(" m ")});
    FixerChoice trim;
    trim.trim = true;
    r = runProblemFixer(t.db, t.c, trim, no);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.studentsTrimmed, 1);
    // The joined text shows at a glance which of the five columns changed: the name alone lost its
    // blanks.
    EXPECT_EQ(t.column(QStringLiteral("FNAME || '|' || STMEMO || '|' || MID || '|' || SCLINK || '|' || PLLINK")),
              QStringList{QStringLiteral("สมชาย|ใจดี\t| m | 00001 |0001 ")});

    // Results: the settings and the two questions, in this order.
    FixerChoice results;
    results.results = true;
    r = runProblemFixer(t.db, t.c, results, no);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(QLatin1Char('\n')).toStdString();
    // Without the choice for grades one to six, the results repair stores 46. It also writes the
    // rest of the level's block, such as CalGPA.
    EXPECT_EQ(school::readSetting(t.db, QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA16")), QStringLiteral("46"));
    EXPECT_EQ(school::readSetting(t.db, QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA")), QStringLiteral("True"));
    // One prompter has served every run so far, so this list also shows that the blank-row and
    // trim repairs asked nothing.
    EXPECT_EQ(no.asked, (QStringList{LearningAreasQuestion, RecomputeQuestion}));
    results.gradesOneToSix = true;
    // The setting is there already with 46, and this run has to replace it and not leave it alone
    // as an opening of the class would.
    runProblemFixer(t.db, t.c, results, no);
    EXPECT_EQ(school::readSetting(t.db, QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA16")), QStringLiteral("16"));
}

// A repair the database refuses part way (a trigger aborts the delete of one grade's table) is
// rolled back whole: the error says nothing was changed, and no row is counted as deleted.
TEST(ProblemFixer, ARefusedRepairCountsNothingAndChangesNothing)
{
    RepairDb t("1");
    core::FixedPrompter no(false);
    for (int g : {3, 4})
        t.student(QStringLiteral("EDCODE, DEST"), {QString(QLatin1String("")), QString(QLatin1String(""))},
                  QStringLiteral("Edu_%1A").arg(g));
    // Grade 3 can be cleared and grade 4 cannot, so the delete that succeeded has to be undone as
    // well.
    t.db.execScript(QStringLiteral("CREATE TRIGGER stop BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'ห้ามลบ'); END;")
                        .arg(t.c.quoted(QStringLiteral("Edu_4A"))));
    FixerChoice blank;
    blank.blankRows = true;
    blank.grades = {false, false, true, true, false, false};
    const FixerReport r = runProblemFixer(t.db, t.c, blank, no);
    // The count must not keep the row of grade 3, since its delete was rolled back.
    EXPECT_EQ(r.blankRowsDeleted, 0);
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors.first().startsWith(QStringLiteral("ลบรายวิชาที่เป็นช่องว่าง ไม่สำเร็จ ไม่มีข้อมูลใดถูกเปลี่ยน\n")))
        << r.errors.first().toStdString();
    // Both blank rows are still stored, the one in the table without a trigger included.
    EXPECT_EQ(t.column(QStringLiteral("DEST"), QStringLiteral("Edu_3A")).size(), 1);
    EXPECT_EQ(t.column(QStringLiteral("DEST"), QStringLiteral("Edu_4A")).size(), 1);
}

TEST(ProblemFixer, TrimTakesPastedBlanksAndCountsTheRowsItWrote)
{
    RepairDb t("1");
    core::FixedPrompter no(false);
    // A class of 300 from a pasted list: every third row has no-break spaces, zero-width spaces
    // or byte-order marks around its names and number.
    const QString name = QStringLiteral("สมศักดิ์ศรีสวัสดิ์เจริญรุ่งเรืองวัฒนาพงศ์ไพบูลย์");
    // Rows 0, 3, 6 and so on up to 297 are pasted ones, which makes 100 of the 300.
    for (int i = 0; i < 300; ++i) {
        const bool pasted = i % 3 == 0;
        // MID has a no-break space in every row. If it were trimmed too, the count would be 300
        // and not 100.
        t.student(QStringLiteral("SCLINK, FNAME, LNAME, LICENSE, MID"),
                  {QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                   pasted ? QStringLiteral("\u00a0") + name + QStringLiteral("\u200b") : name,
                   pasted ? QStringLiteral("\ufeffใจดี\t") : QStringLiteral("ใจดี"),
                   pasted ? QStringLiteral("\u200b %1\u00a0").arg(5000 + i) : QString::number(5000 + i),
                   QStringLiteral("\u00a0m")});
    }
    FixerChoice trim;
    trim.trim = true;
    const FixerReport r = runProblemFixer(t.db, t.c, trim, no);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.studentsTrimmed, 100);
    const QStringList stored = t.column(QStringLiteral("FNAME || '|' || LNAME || '|' || LICENSE || '|' || MID"));
    ASSERT_EQ(stored.size(), 300);
    // Each row is compared in full: row 3, for instance, was stored with blanks around 5003 and
    // must read as 5003 alone.
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        // A line loses the tab after it as its reader reads it; MID is not trimmed.
        EXPECT_EQ(stored[i], name + QStringLiteral("|ใจดี|") + QString::number(5000 + i) + QStringLiteral("|\u00a0m"));
    }
    // Nothing is left to trim.
    EXPECT_EQ(runProblemFixer(t.db, t.c, trim, no).studentsTrimmed, 0);
}

// The trim repair reads every column of single lines through its reader, as a field write
// stores a line now: a zero-width space inside a name goes and a pasted space becomes a plain
// one; other columns lose only the blanks around their values, remarks keep what is inside them
// and MID is left alone. The count is the rows changed, a row with two mended columns once.
TEST(ProblemFixer, TrimReadsLinesAsTheirReaderAndCountsTheRowsChanged)
{
    // Where the stored and the mended text are the same, the repair must leave the column as it
    // is. Those rows must not be counted either.
    const struct {
        const char *column, *stored, *mended;
    } cases[] = {
        {"FNAME", "สม\u200bชาย", "สมชาย"},
        {"LNAME", "ใจ\u00a0ดี", "ใจ ดี"},
        {"Religion", "\u200bพุทธ\u2060", "พุทธ"},
        {"MAdd1", "12 หมู่\u200c3\t", "12 หมู่3"},
        {"SNAME", "นาย", "นาย"},
        {"DEST", " ป.6\u00a0", "ป.6"},
        {"STMEMO", "หมาย\u200bเหตุ\t", "หมาย\u200bเหตุ\t"},
        {"MID", "\u200bm", "\u200bm"},
    };
    // The first database gets the texts to repair and the second the texts expected afterwards.
    // Rows go into both in the same order, so their ids agree and whole tables can be compared.
    RepairDb t("1"), mended("1");
    int changedRows = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &k = cases[i];
        const QString cols = QStringLiteral("SCLINK, ") + QLatin1String(k.column);
        const QString sclink = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        t.student(cols, {sclink, QString::fromUtf8(k.stored)});
        mended.student(cols, {sclink, QString::fromUtf8(k.mended)});
        // Five of the eight cases differ. With the row added below, six rows are expected to be
        // counted.
        changedRows += qstrcmp(k.stored, k.mended) != 0;
    }
    // Two columns of this one row need mending, and it must add one to the count and not two.
    t.student(QStringLiteral("SCLINK, FNAME, DEST"),
              {QStringLiteral("00099"), QStringLiteral("ก\u200bข"), QStringLiteral(" x ")});
    mended.student(QStringLiteral("SCLINK, FNAME, DEST"),
                   {QStringLiteral("00099"), QStringLiteral("กข"), QStringLiteral("x")});
    ++changedRows;
    // Puts every column of every student into one text, so a change in a column that the cases do
    // not mention shows as well.
    const auto dump = [](RepairDb &d) {
        QString out;
        for (const QVariantList &r :
             d.db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY STD_ID").arg(d.c.quoted(QStringLiteral("Student")))))
            for (const QVariant &v : r)
                out += (v.isNull() ? QStringLiteral("<NULL>") : v.toString()) + QLatin1Char('|');
        return out;
    };
    const QString before = dump(t);
    core::FixedPrompter no(false);
    FixerChoice trim;
    trim.trim = true;
    const FixerReport r = runProblemFixer(t.db, t.c, trim, no);
    EXPECT_TRUE(r.errors.isEmpty()) << r.errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.studentsTrimmed, changedRows);
    // Makes sure that the repair wrote something at all, before the result is compared with the
    // expected table.
    EXPECT_NE(dump(t), before);
    EXPECT_EQ(dump(t), dump(mended));
    // Nothing is left to mend.
    EXPECT_EQ(runProblemFixer(t.db, t.c, trim, no).studentsTrimmed, 0);
    // The second run must not touch what the first one left, even in the columns that kept some of
    // their blanks.
    EXPECT_EQ(dump(t), dump(mended));
}
