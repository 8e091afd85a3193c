#pragma once
// Rows written to one table many at a time. Every INSERT statement on a table with
// AUTOINCREMENT reads and writes SQLite's counter table, which holds one row per such table of
// the whole database and has no index; one statement per row therefore costs in proportion to
// the database, not to the rows. The rows given here go in as statements of many rows each, in
// the order they were added, so their rowids follow that order as well.

#include "db/Database.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "db/ColumnKinds.h"

#include <functional>
#include <span>
#include <vector>

namespace db {

// Rows read by a BatchInsert's readers and laid out as it binds them, the texts as UTF-8 in one
// buffer: made by BatchInsert::encode() on any thread, handed to addEncoded() on the connection's.
// Between two threads they pass as a few buffers, not as a value a cell (a text made on one
// thread and let go on the other costs both of them more than its reading).
class EncodedRows {
public:
    int rows() const { return int(m_rows.size()); }
    void clear();

private:
    friend class BatchInsert;
    struct Cell {
        enum class Kind : unsigned char { Null, Text, Real, Other } kind = Kind::Null;
        qsizetype begin = 0; // Text: its bytes in m_utf8; Other: its value in m_others
        qsizetype size = 0;
        double real = 0;
    };
    struct Row {
        qsizetype cells = 0;    // its first cell in m_cells
        qsizetype bytes = 0;    // its first byte in m_utf8
        qsizetype refusals = 0; // its first refusal in m_refusals
    };
    // Where the next row would begin.
    Row end() const { return {qsizetype(m_cells.size()), m_utf8.size(), m_refusals.size()}; }
    void beginRow() { m_rows.push_back(end()); }
    void append(const QVariant &value);
    // Drops the last row begun, whatever of it was appended.
    void dropLastRow();

    std::vector<Cell> m_cells; // row after row
    std::vector<Row> m_rows;
    QByteArray m_utf8;
    QVariantList m_others;  // values other than texts and reals
    QStringList m_refusals; // of the rows' refused values, in order
};

class BatchInsert {
public:
    // Rows of `table` that fill `columns` (names as they are; they are quoted here). Without
    // columns every row is a row of defaults, written at once. `nullColumns` are written NULL in
    // every row instead of their defaults (a staged list's row holds only what the list supplies).
    BatchInsert(Database &db, const QString &table, const QStringList &columns, const QStringList &nullColumns = {});
    // Rows still pending are dropped: call flush() before committing.
    ~BatchInsert() = default;
    BatchInsert(const BatchInsert &) = delete;
    BatchInsert &operator=(const BatchInsert &) = delete;

    // What add() does with a value its column's reader refuses.
    enum class Refused {
        Throw,        // db::RefusedValue, keeping nothing of the row (the default)
        LeaveOut,     // the row goes in without it (NULL: a list's staged row supplies nothing)
        KeepAsStored, // the value goes in as it is: a mover copies what the database holds
    };
    // `note` is told the refusal's message (naming the field, the value and why) each time.
    void setRefused(Refused policy, std::function<void(const QString &message)> note = {});

    // One row's values, one per column, each read by its column's reader (db/ColumnKinds.h);
    // written when a statement's worth is pending. A refused value goes as setRefused says;
    // throws db::Error when a statement fails (the failed statement's rows are not written).
    void add(const QVariantList &values);
    // One row's values already read by their columns' readers (db/ColumnKinds.h), for a path that
    // reads each value once on its own way in: each is written as its reader read it, a refused
    // one as setRefused says. Throws db::Error when a value was read by the reader of another
    // kind than its column's (nothing of the row is then pending), as add() above otherwise.
    void addRead(std::span<const ColumnValue> values);
    // One row's values read by their columns' readers as add() reads them, a refused one as
    // setRefused() says, appended to `out` for addEncoded(). It changes nothing here: another
    // thread may encode rows while this one adds and writes those before them. Throws db::Error
    // when the count of values is not the count of columns.
    void encode(const QVariantList &values, EncodedRows &out) const;
    // Row `row` of `rows` as add() would have taken its values: each refusal told (or thrown) in
    // order, then the row pending.
    void addEncoded(const EncodedRows &rows, int row);
    // Writes the pending rows. Throws db::Error.
    void flush();

    int columnCount() const { return int(m_columns.size()); }
    // Rows per statement (at most 500, and at most 999 values a statement).
    int rowsPerStatement() const { return m_batchRows; }

private:
    void checkCount(qsizetype values) const;
    // Appends a read value to `out`, as setRefused says when refused (then its message too).
    void take(EncodedRows &out, const ColumnValue &read) const;
    // Tells the refusals of the row that begins at `row` in m_pending, or throws the first one
    // (dropping the row); the row is then taken.
    void settle(const EncodedRows::Row &row);
    void writeIfFull();
    void write(int rows);

    Database &m_db;
    QString m_table;
    QStringList m_columns;
    QStringList m_nullColumns;
    int m_batchRows = 1;
    EncodedRows m_pending;               // the rows not yet written
    Statement m_full;                    // the statement of a full batch, made on first use
    std::vector<ColumnReader> m_readers; // of each column (db/ColumnKinds.h)
    Refused m_refused = Refused::Throw;
    std::function<void(const QString &)> m_note;
};

} // namespace db
