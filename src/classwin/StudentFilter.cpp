/*
 * Decides which rows of a student list the search bar lets through, counts them by sex, and builds
 * the SELECT that lists them in the level's stored order. acceptRow brings the typed input into
 * its compared form, tests the row's joined search text, then runs the tests that look at one
 * column each. Rows are read only through a RowReader, so the filter itself needs no database;
 * only the stored order does. textTestPasses, searchTextAsked and columnTests take their input as
 * it is, so a caller using them directly must pass it through comparedInput first.
 */
#include "classwin/StudentFilter.h"

#include "classwin/ClassLevel.h"
#include "core/TextNumber.h"
#include "core/Trim.h"
#include "db/Database.h"
#include "school/Level.h"
#include "school/Settings.h"

#include <QLocale>

#include <cmath>

namespace classwin {

namespace {

const QString Boy = QStringLiteral("ชาย");
const QString Girl = QStringLiteral("หญิง");

// Pos(x, s) > 0: an empty x is never found.
bool found(const QString &needle, const QString &haystack)
{
    // contains() finds an empty string in every text, so without the first check an unfilled edit
    // would match every row.
    return !needle.isEmpty() && haystack.contains(needle, Qt::CaseSensitive);
}

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

} // namespace

QString searchFieldText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Whole numbers go through qint64, so 12.0 gives "12" and 2.50 falls through to "2.5". The
        // finite check and the 1e15 bound keep the cast within the range of qint64, outside which
        // its result is undefined.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    default:
        return value.toString();
    }
}

QString searchText(const school::Level &level, const RowReader &row)
{
    // The order matters: the first `numbers` entries are those whose digits are converted, so
    // LICENSE and IDCODE must stay in front. As the fields are joined without separators, a search
    // can also match across neighbours, such as a first and last name typed as one word.
    static const char *const tail[] = {"LICENSE", "IDCODE", "SNAME",  "FNAME", "LNAME",  "FSNAME",   "FFNAME",
                                       "FLNAME",  "MSNAME", "MFNAME", "MLNAME", "SEX",  "NATION", "RELIGION"};
    // Rooms and numbers stored in Thai digits (before the readers) are compared in Arabic ones;
    // the names, most of the text, are taken as they are.
    static constexpr int numbers = 2; // LICENSE, IDCODE
    QString text;
    const int firstGrade = level.firstClassNumber();
    // The column number counts from 1 while the grade shown starts at firstGrade. With firstGrade
    // 4, g = 2, ROOM02 "3" and NO_02 "17" the piece is "5/3-17"; with both empty it is still
    // "5/-".
    for (int g = 1; g <= ClassLevel::of(level).searchedRooms; ++g) {
        text += QString::number(firstGrade + g - 1) + QLatin1Char('/');
        text += core::arabicDigits(searchFieldText(row(QStringLiteral("ROOM") + two(g))));
        text += QLatin1Char('-');
        text += searchFieldText(row(QStringLiteral("NO_") + two(g)));
    }
    for (int i = 0; i < int(std::size(tail)); ++i) {
        const QString field = searchFieldText(row(QLatin1String(tail[i])));
        text += i < numbers ? core::arabicDigits(field) : field;
    }
    return text;
}

FilterInput comparedInput(const FilterInput &typed)
{
    const auto compared = [](const QString &edit) { return core::arabicDigits(core::trimControl(edit)); };
    // The status is left as typed here; columnTests trims it when it builds the status test.
    FilterInput in = typed;
    in.firstText = compared(typed.firstText);
    in.secondText = compared(typed.secondText);
    for (QString &edit : in.roomEdits)
        edit = compared(edit);
    return in;
}

const QStringList &statusEntries()
{
    static const QStringList entries{StatusAll,
                                     QStringLiteral("นักเรียน"),
                                     QStringLiteral("จบการศึกษา"),
                                     QStringLiteral("ออกก่อน"),
                                     QStringLiteral("ยังไม่จบ"),
                                     QStringLiteral("ซ้ำชั้น")};
    return entries;
}

QStringList roomFilterColumns(const school::Level &level)
{
    // Asked for once a row whenever a list is filtered: each level's names are built once.
    static const auto build = [](const school::Level &lvl) {
        QStringList columns;
        for (const school::ClassInfo &c : lvl.classes())
            columns << QStringLiteral("Room") + school::gradeColumnEnding(c.text);
        return columns;
    };
    static const school::PerLevel<QStringList> columns{build(school::Level::A()), build(school::Level::B()),
                                                       build(school::Level::C())};
    return columns.of(level);
}

bool textTestPasses(const FilterInput &input, const QString &searchText)
{
    const bool e1 = input.firstText.isEmpty();
    const bool e2 = input.secondText.isEmpty();
    // p1 and p2 are false for an empty edit, so the modes below need e1 and e2 to tell "not
    // filled" from "filled but not found".
    const bool p1 = found(input.firstText, searchText);
    const bool p2 = found(input.secondText, searchText);
    switch (input.mode) {
    case SearchMode::And:
        return (e1 || p1) && (e2 || p2);
    case SearchMode::Or:
        // Only filled edits take part; an empty one must not make every row match.
        return (e1 && e2) || p1 || p2;
    case SearchMode::None:
        break;
    }
    return e1 || p1;
}

bool acceptRow(const school::Level &level, const FilterInput &input, const RowReader &row)
{
    // The lambda refers to level and row without copying them, which holds because the other
    // acceptRow calls it before returning and does not keep it.
    return acceptRow(level, input, row, [&] { return searchText(level, row); });
}

bool searchTextAsked(const FilterInput &input)
{
    // Must stay in step with textTestPasses: whenever this is false, that test passes whatever the
    // text is, which is what lets acceptRow skip building it.
    return !input.firstText.isEmpty() || (input.mode != SearchMode::None && !input.secondText.isEmpty());
}

QList<ColumnTest> columnTests(const school::Level &level, const FilterInput &input)
{
    QList<ColumnTest> tests;
    // The comparison with StatusAll is exact, as in filterSwitchedOn. The tests capture their
    // texts by value, so they stay usable after `input` is gone.
    if (input.status != StatusAll) {
        tests.append({QStringLiteral("STATUS"), [status = core::trimControl(input.status)](const QVariant &v) {
                          return core::trimControl(searchFieldText(v)) == status;
                      }});
    }
    if (input.roomView) {
        const QStringList columns = roomFilterColumns(level);
        // Edits and columns are matched by position. The loop ends with the shorter list, so
        // missing edits test nothing and surplus ones are ignored.
        for (qsizetype i = 0; i < columns.size() && i < input.roomEdits.size(); ++i) {
            const QString &edit = input.roomEdits.at(i);
            if (!edit.isEmpty())
                tests.append({columns.at(i), [edit](const QVariant &v) {
                                  // Containment, not equality: an edit of "3" also lets room "13"
                                  // through.
                                  return found(edit, core::arabicDigits(searchFieldText(v)));
                              }});
        }
    }
    return tests;
}

bool acceptRow(const school::Level &level, const FilterInput &typed, const RowReader &row,
               const std::function<QString()> &text)
{
    const FilterInput input = comparedInput(typed);
    // With no search text asked for, every row passes the text test: its text is not built.
    if (searchTextAsked(input) && !textTestPasses(input, text()))
        return false;
    // The tests are built again on each call and the first that fails settles the row. A caller
    // with many rows can take them from columnTests once instead.
    for (const ColumnTest &t : columnTests(level, input))
        if (!t.passes(row(t.column)))
            return false;
    return true;
}

QString SearchTexts::text(qint64 id, const std::function<QString()> &build)
{
    if (id <= 0)
        return build();
    // Looked up with find() so that a kept text that happens to be empty counts as present and is
    // not built again.
    auto it = m_texts.find(id);
    if (it == m_texts.end())
        it = m_texts.insert(id, build());
    return *it;
}

bool filterSwitchedOn(const FilterInput &input)
{
    if (input.roomView)
        return true;
    return !(input.firstText.isEmpty() && input.secondText.isEmpty() && input.status == StatusAll);
}

Counter::Counter(const school::Level &level) : m_everyRowInTotal(ClassLevel::of(level).totalCountsEveryRow) {}

void Counter::add(const QString &sex, int rows)
{
    m_rows += rows;
    // The match is exact. A row with a blank or differently written sex reaches m_rows alone.
    if (sex == Boy)
        m_boys += rows;
    else if (sex == Girl)
        m_girls += rows;
}

// With 10 boys, 9 girls and one row without a sex the total is 20 where every row counts,
// otherwise 19.
Counts Counter::counts() const { return Counts{m_boys, m_girls, m_everyRowInTotal ? m_rows : m_boys + m_girls}; }

QString countText(int count)
{
    QLocale locale(QLocale::C);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    return locale.toString(count);
}

QList<SortEntry> sortEntries(const school::Level &level)
{
    const auto e = [](const QString &caption, const QString &order) { return SortEntry{caption, order}; };
    // Rooms and numbers are sorted as text, so the length comes first: "2" then stands before
    // "10", where plain text order would reverse them. arg() fills every %1 with the same
    // two-digit grade number.
    const QString room = QStringLiteral("Length(ROOM%1) ,ROOM%1 ,Length(NO_%1) , NO_%1");
    const QString license = QStringLiteral("Length(LICENSE),LICENSE ");
    const QString plan = QStringLiteral("PLLINK , ") + license;
    QList<SortEntry> list;
    list << e(QStringLiteral("สถานะ"), QStringLiteral("STATUS")) << e(QStringLiteral("เพศ"), QStringLiteral("SEX "));
    if (level.isPrimary()) {
        list << e(QStringLiteral("เพศ,เลขประจำตัวนักเรียน"), QStringLiteral("SEX , ") + license)
             << e(QStringLiteral("ชื่อ"), QStringLiteral("SNAME ,FNAME ,LNAME"))
             << e(QStringLiteral("ชื่อสกุล"), QStringLiteral("FNAME ,LNAME "))
             << e(QStringLiteral("เลขประจำตัวนักเรียน"), license)
             << e(QStringLiteral("เล่มที่/เลขที่ ปพ.1"), QStringLiteral("NOBOOK ,NOBILL "));
        for (int g = 1; g <= level.gradeCount(); ++g)
            list << e(QStringLiteral("ห้องเรียน/เลขที่  ป.%1").arg(g), room.arg(two(g)));
        for (int g = 1; g <= level.gradeCount(); ++g)
            list << e(QStringLiteral("ห้องเรียน ป.%1/เลขประจำตัวนักเรียน").arg(g),
                      QStringLiteral("Length(ROOM%1) ,ROOM%1 ,").arg(two(g)) + license);
        // The last entry has an empty order text, which studentSelect takes as no ORDER BY.
        list << e(QStringLiteral("แผนการศึกษา , เลขประจำตัวนักเรียน"), plan) << e(QStringLiteral("ไม่เรียง"), QString());
        return list;
    }
    list << e(QStringLiteral("ชื่อ"), QStringLiteral("SNAME ,FNAME ,LNAME"))
         << e(QStringLiteral("ชื่อสกุล"), QStringLiteral("FNAME ,LNAME "))
         << e(QStringLiteral("เลขประจำตัวนักเรียน"), license);
    if (ClassLevel::of(level).sortsByIdCode)
        list << e(QStringLiteral("เลขประจำตัวประชาชน"), QStringLiteral("Length(IDCODE) ,IDCODE  "));
    list << e(QStringLiteral("เล่มที่/เลขที่ ปพ.1"), QStringLiteral("NOBOOK ,NOBILL "))
         << e(QStringLiteral("เลขที่ ปพ.2"), QStringLiteral("Length(NOPP2) ,NOPP2 "));
    // The caption shows the class number while the columns count from 01: where the first class is
    // 4, the entry for ม.4 sorts by ROOM01 and NO_01.
    for (int g = 1; g <= level.gradeCount(); ++g)
        list << e(QStringLiteral("ห้องเรียน/เลขที่  ม.%1").arg(level.firstClassNumber() + g - 1), room.arg(two(g)));
    list << e(QStringLiteral("แผนการศึกษา , เลขประจำตัวนักเรียน"), plan);
    return list;
}

QString sortZone(const school::Level &level) { return QStringLiteral("SetFrom_std_") + level.code(); }

QString sortQuestion(const SortEntry &entry) { return QStringLiteral("ต้องการเรียง ตาม ") + entry.caption; }

void storeSortOrder(db::Database &db, const school::Level &level, const QString &orderText)
{
    school::writeSetting(db, sortZone(level), SortKey, orderText);
}

QString storedSortOrder(db::Database &db, const school::Level &level)
{
    const QString order = school::readSetting(db, sortZone(level), SortKey);
    // Nil becomes an empty string, so callers have a single form of "no order" to test for.
    return order == school::Nil ? QString() : order;
}

QString studentSelect(db::Database &db, const school::Level &level, int cohortYear)
{
    QString sql = QStringLiteral("SELECT * FROM ") + db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Student")));
    const QString order = storedSortOrder(db, level);
    // An order of blanks alone counts as none, because ORDER BY with nothing after it is a syntax
    // error.
    if (!order.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

} // namespace classwin
