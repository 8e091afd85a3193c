#pragma once
// The rows a table step of the older program's import builds and writes: the target's columns
// with their readers, a row's values each read once on its way in, the rows written many to a
// statement, and the stored rows a step replaces.

#include "db/BatchInsert.h"
#include "db/ColumnKinds.h"
#include "formats/Dbf.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Database;
}

namespace exchange::older {

// The columns of a table, with whether each takes numbers only and the reader of each.
struct TargetColumns {
    QStringList names;
    QList<bool> numeric;
    QHash<QString, int> byLower;
    std::vector<db::ColumnReader> readers; // each column's, its kind asked once (db/ColumnKinds.h)
    // The column of a name in any case, or -1. Rows name the same few columns row after row,
    // each spelled the same way: a spelling is lowered once.
    int find(const QString &name) const
    {
        if (const auto it = bySpelling.constFind(name); it != bySpelling.cend())
            return *it;
        const int column = byLower.value(name.toLower(), -1);
        bySpelling.insert(name, column);
        return column;
    }

private:
    mutable QHash<QString, int> bySpelling;
};

// The target's columns but its row key, which is the target's own.
TargetColumns targetColumns(db::Database &db, const QString &table);

// One row being built: a value slot per target column, each value read once by its column's
// reader on its way in, and which of the slots were set.
class RowValues {
public:
    explicit RowValues(const TargetColumns &cols)
        : m_cols(cols), m_values(size_t(cols.names.size())), m_set(cols.names.size(), '0')
    {
    }
    void clear() { m_set.fill('0'); }

    // What became of a source's text.
    enum class Taken {
        Set,        // read and set (a refused value too, when the caller keeps refused ones)
        Blank,      // no number in a number column, and no text either: nothing set
        Unreadable, // no number in a number column, or (when refused ones are not kept) refused
    };
    // Sets a column from text the way a field takes text: a number column takes the text's number
    // (a text that is no number is unreadable, and a blank one sets nothing), then the column's
    // reader reads the value. With `keepRefused` a refused value is set as it is, for the door
    // (BatchInsert) to leave out and tell; without, the column is left as it was. `sourceForm`:
    // the text comes from the source's own field, whose number a reading column takes only as
    // its reader writes numbers.
    Taken take(int column, const QString &text, bool keepRefused = true, bool sourceForm = false);
    void set(const QString &column, const QString &text) { take(m_cols.find(column), text); }
    // A value as it is (a stored value, a number), read by the column's reader.
    void setValue(int column, const QVariant &value)
    {
        if (column >= 0)
            put(column, m_cols.readers[size_t(column)].read(value));
    }
    void set(const QString &column, double number) { setValue(m_cols.find(column), number); }
    void put(int column, db::ColumnValue read)
    {
        m_values[size_t(column)] = std::move(read);
        m_set[column] = '1';
    }
    const QByteArray &setMask() const { return m_set; }
    bool isSet(int column) const { return column >= 0 && m_set[column] == '1'; }
    // The value of a set column as it goes in.
    const db::ColumnValue &read(int column) const { return m_values[size_t(column)].value(); }
    const QVariant &value(int column) const { return read(column).value(); }

private:
    const TargetColumns &m_cols;
    std::vector<std::optional<db::ColumnValue>> m_values;
    QByteArray m_set;
};

// A record's row as read from the source, kept until the rows it replaces have been looked at:
// its set columns in order, and the columns whose source value could not be read.
struct ReadRow {
    qsizetype record = 0;
    std::vector<std::pair<int, db::ColumnValue>> cells;
    QList<QPair<int, QString>> unreadable; // column, source field
};

// The rows of a table, written many to a statement: consecutive rows that fill the same
// columns go in together, in their order (the row ids follow it, and the subject order with them).
class Inserter {
public:
    // A value refused at the door (one the checks below did not see) is left out and told in
    // `warnings`.
    Inserter(db::Database &db, QString table, const TargetColumns &cols, QStringList &warnings)
        : m_db(db), m_table(std::move(table)), m_cols(cols), m_warnings(warnings)
    {
    }
    void insert(const RowValues &row);
    // Writes the rows still pending; before anything reads the table.
    void flush()
    {
        if (m_batch)
            m_batch->flush();
    }

private:
    db::Database &m_db;
    QString m_table;
    const TargetColumns &m_cols;
    QStringList &m_warnings;
    std::unique_ptr<db::BatchInsert> m_batch;
    QByteArray m_mask;
    std::vector<db::ColumnValue> m_values;
};

// The values of a table the source holds unreadable, for the log: each named by record and
// field (the first ones), and counted.
struct UnreadValues {
    int count = 0;
    int kept = 0;
    QStringList named;

    void add(int record, const QString &field, bool keptStored);
    QStringList lines() const;
};

// The stored rows a table step replaces, by their key (the student, plan, class, term, status
// and subject fields the source shares with the target), so that a value the source holds
// unreadable keeps what the row held.
struct StoredValues {
    QList<int> keyFields;               // source fields
    QList<int> keyColumns;              // their target columns
    QHash<QString, QVariantList> byKey; // every target column, in the target's order

    QString key(const formats::DbfRecord &rec) const;
    // The stored value of a column for the record, null when there is none.
    QVariant value(const formats::DbfRecord &rec, int column) const;
};

// The stored rows of `target` (`where` narrows them) that the step's DBF rows replace.
StoredValues storedValues(db::Database &db, const QString &target, const QString &where, bool subject,
                          const formats::DbfTable &dbf, const QList<int> &fieldColumn, const TargetColumns &cols);

} // namespace exchange::older
