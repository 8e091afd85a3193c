#pragma once
// The class window's student list: the search text of a row, the filter decision of the search
// bar (status list, two search edits joined by "และ"/"หรือ", the room edits of the room and number
// view), when the filter is switched on, the boys/girls/total counts, and the stored sort orders.
// Plain functions over the row under examination, so the dataset's filter event, the counting
// copy and the tests share one rule.

#include "school/Level.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace db {
class Database;
}

namespace classwin {

// Reads one column of the row under examination by its name ("ROOM01", "FNAME", ...); a null
// QVariant for NULL.
using RowReader = std::function<QVariant(const QString &column)>;

// The text form of a field in the search text: NULL gives "", whole numbers have no fraction.
QString searchFieldText(const QVariant &value);

// The row's search text: grade/room-number pieces ("1/" ROOM01 "-" NO_01 ... on levels A and B,
// "4/" ... "6/" on level C) followed by the identity, name, parent, sex, nation and religion
// fields, all joined without separators.
QString searchText(const school::Level &level, const RowReader &row);

enum class SearchMode { None, And, Or };

inline const QString StatusAll = QStringLiteral("ทั้งหมด");
// The entries of the status list, in order.
const QStringList &statusEntries();

// The room columns tested by the room edits of a level, in grade order: RoomB1-RoomB3 and
// Room01-Room06 on level A, Room01-Room03 on levels B and C.
QStringList roomFilterColumns(const school::Level &level);

// What the search bar holds.
struct FilterInput {
    QString firstText;
    QString secondText;
    SearchMode mode = SearchMode::None;
    QString status = StatusAll;
    // Whether the room and number view is showing (the room edits only count then).
    bool roomView = false;
    // The room edits in the order of roomFilterColumns(); missing ones count as empty.
    QStringList roomEdits;
};

// The search bar as the list compares it: each edit's text (room edits too) with the digits of
// other scripts as the Arabic ones the program stores ("๕๐๐๒" finds the student 5002) and
// without the blanks a paste leaves at its ends (core::trimControl), so an edit of blanks alone is
// empty. The rows' rooms and numbers are compared with Arabic digits too (searchText, the room
// tests).
FilterInput comparedInput(const FilterInput &typed);

// The text test alone, of an input as comparedInput gives it. "และ": every filled edit must be found; "หรือ": one filled edit found is
// enough, and with no edit filled the row passes; no mode: only the first text counts.
bool textTestPasses(const FilterInput &input, const QString &searchText);

// Whether the search edits ask for the row's search text (a filled first edit, or a filled second
// one with "และ"/"หรือ").
bool searchTextAsked(const FilterInput &input);

// The tests of the filter that read one column each: the status unless "ทั้งหมด" (both sides
// trimmed of blanks and control characters), and in the room and number view each filled room
// edit (contained in its room column). A list asks them once for each distinct value of the
// column instead of once a row.
struct ColumnTest {
    QString column;
    std::function<bool(const QVariant &value)> passes; // the column's value, null for NULL
};
QList<ColumnTest> columnTests(const school::Level &level, const FilterInput &input);

// The whole filter decision for one row (its input read by comparedInput): text test, then status (both sides trimmed of blanks
// and control characters) unless "ทั้งหมด", then, in the room and number view, every filled
// room edit must be contained in its room column (the text test, then columnTests()).
bool acceptRow(const school::Level &level, const FilterInput &input, const RowReader &row);
// The same decision with the row's search text taken from `text` (asked only when the search
// edits need it), so that a list can keep its rows' texts between keystrokes.
bool acceptRow(const school::Level &level, const FilterInput &input, const RowReader &row,
               const std::function<QString()> &text);

// The search texts of a list's rows, kept by STD_ID, so that a keystroke in the search bar tests
// texts instead of building every row's text again. A text is built when first asked for and
// again after its row was forgotten (the list forgets a row whenever it reads or changes it);
// rows without an id (a new row before it is posted) are never kept.
class SearchTexts {
public:
    QString text(qint64 id, const std::function<QString()> &build);
    void forget(qint64 id) { m_texts.remove(id); }
    void clear() { m_texts.clear(); }
    qsizetype size() const { return m_texts.size(); }
private:
    QHash<qint64, QString> m_texts;
};

// Whether applying the search bar switches the filter on: always in the room and number view,
// otherwise unless both edits are empty and the status is exactly "ทั้งหมด".
bool filterSwitchedOn(const FilterInput &input);

// Boys/girls/total of the listed rows. Total is boys + girls on levels B and C and every row
// on level A.
struct Counts {
    int boys = 0;
    int girls = 0;
    int total = 0;
};
class Counter {
public:
    explicit Counter(const school::Level &level);
    // `rows` listed rows of that sex.
    void add(const QString &sex, int rows = 1);
    Counts counts() const;
private:
    bool m_everyRowInTotal;
    int m_boys = 0;
    int m_girls = 0;
    int m_rows = 0;
};
// A count as the labels show it: thousands separated ("1,234").
QString countText(int count);

// One entry of the sort menu: its caption and the ordering terms it stores.
struct SortEntry {
    QString caption;
    QString orderText;
};
// The sort menu of a level in menu order.
QList<SortEntry> sortEntries(const school::Level &level);

// Settings zone and key of the level's stored sort order.
QString sortZone(const school::Level &level);
inline const QString SortKey = QStringLiteral("student_OrderFields");
// The confirmation asked before storing an order.
QString sortQuestion(const SortEntry &entry);

// Stores the order text of the level (exactly, blanks kept).
void storeSortOrder(db::Database &db, const school::Level &level, const QString &orderText);
// The stored order text of the level; empty (no ordering) when none was ever stored.
QString storedSortOrder(db::Database &db, const school::Level &level);
// SELECT of every row of a cohort's Student table in the stored order of the level.
QString studentSelect(db::Database &db, const school::Level &level, int cohortYear);

} // namespace classwin
