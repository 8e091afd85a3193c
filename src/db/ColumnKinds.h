#pragma once
// The one door of every stored value: the dataset's field write (Field::setValue, which every
// grid and bound control goes through) and BatchInsert (the rows of the imports and movers) ask
// which kind of value a column holds and read the value through that kind's reader
// (core/ValueKind.h). The kinds are the school's (school/Catalogue), which installs its
// resolver here: db knows no table of its own.

#include "db/Database.h"

#include "core/ValueKind.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

namespace db {

// Thrown when a column's reader refuses a value; the message names the field and the value and
// says why in Thai. Nothing was written.
class RefusedValue : public Error {
public:
    explicit RefusedValue(const QString &message) : Error(message) {}
};

// The kind of a table's column; nothing for a column that reads every value as it is given.
using ColumnKindResolver = std::function<std::optional<core::ValueKind>(const QString &table, const QString &column)>;

// Installs the resolver of the whole program (replacing any before it).
void setColumnKindResolver(ColumnKindResolver resolver);
// The installed resolver's answer; nothing when none is installed.
std::optional<core::ValueKind> columnKindOf(const QString &table, const QString &column);

// `value` as a column of `kind` stores it: a text as the kind's reader gives it (Thai digits as
// Arabic, trimmed; a blank text as ""), a number, check value or other value as it is once its
// text is read. Throws RefusedValue, "<field> "<value>" ไม่ถูกต้อง: <why>", when the reader
// refuses it. NULL and values of a kind that reads nothing pass unchanged.
QVariant readColumnValue(std::optional<core::ValueKind> kind, const QString &field, const QVariant &value);

// The refusal of `text` by the reader of `kind`, as every writer of a column words it:
// "<field> "<text>" ไม่ถูกต้อง: <why>", a field given by its bare column name ("IDCODE") told with
// what the registrar calls the kind's values ("เลขประจำตัวประชาชน IDCODE"), one given by its Thai
// name ("วันเกิด", "ม.1 ห้อง") as it is.
QString refusalMessage(core::ValueKind kind, const QString &field, const QString &text, const QString &why);

// A value as its column's reader read it: what BatchInsert writes as it is. Only ColumnReader
// makes one, so a value handed over this way has been through a reader, and through the reader
// of its column's kind (BatchInsert checks the kind): no path can write an unread value by it.
class ColumnValue {
public:
    // The value as stored; the value as given when the reader refused it.
    const QVariant &value() const { return m_value; }
    // The refusal's message, "<field> "<value>" ไม่ถูกต้อง: <why>"; empty when read.
    const QString &refusal() const { return m_refusal; }
    bool refused() const { return !m_refusal.isEmpty(); }
    // The kind whose reader read it.
    std::optional<core::ValueKind> kind() const { return m_kind; }

private:
    friend class ColumnReader;
    ColumnValue(QVariant value, QString refusal, std::optional<core::ValueKind> kind)
        : m_value(std::move(value)), m_refusal(std::move(refusal)), m_kind(kind)
    {
    }
    QVariant m_value;
    QString m_refusal;
    std::optional<core::ValueKind> m_kind;
};

// One column's reader, its kind asked once: for paths that read many values of a column and go
// on past a refused one (the imports' staging).
class ColumnReader {
public:
    // The reader of `table`'s `column` (its kind from the installed resolver).
    ColumnReader(const QString &table, const QString &column) : ColumnReader(columnKindOf(table, column), column) {}
    // A reader of `kind` whose refusals name `field`.
    ColumnReader(std::optional<core::ValueKind> kind, QString field) : m_kind(kind), m_field(std::move(field)) {}

    // `value` read as readColumnValue reads it, without throwing.
    ColumnValue read(const QVariant &value) const;
    // Whether read() gives `value` back as it is: a column of a kind that reads nothing (free
    // text, binary data), or no value at all.
    bool keepsAsGiven(const QVariant &value) const
    {
        return !m_kind || !core::isReadKind(*m_kind) || !value.isValid() || value.isNull();
    }
    std::optional<core::ValueKind> kind() const { return m_kind; }
    const QString &field() const { return m_field; }

private:
    std::optional<core::ValueKind> m_kind;
    QString m_field;
};

// Rows read from one stored table, each value as the reader of its column's kind reads it, for
// whatever writes them out or counts with them (an export, an average): a value kept from before
// its reader existed ("๓.๕๐", "๐๐๑", "4.00") as the reader gives it ("3.5", "001", "4"), a value
// the reader refuses as it is stored. columns[i] is the column of `table` the rows' i-th value
// comes from; a value of no column (an empty name, an expression) stays as it is.
void readStoredRows(QList<QVariantList> &rows, const QString &table, const QStringList &columns);

// The condition of a WHERE that finds the rows of `table` (quoted) whose `column` holds `name` as
// the line reader reads both (core::nameKey): a name stored before its reader existed, with a
// zero-width or no-break space pasted into it, and the same name stored since. It is
// "<column> IN (?, …)", each distinct stored value that reads as `name` appended to `values` as
// stored (the texts are bound, never written into the SQL), or "0" when none does.
QString sameNameCondition(Database &db, const QString &table, const QString &column, const QString &name,
                          QVariantList &values);

// Stored tables as their columns' readers read them, for statements that compute, group or order
// with their values in SQL (INSERT … SELECT into work tables, ORDER BY): while it lives, each
// table of the main database given is shadowed by a temporary copy under its own name (a name
// without its schema finds the temporary table first), with the same rowids and each value of a
// read kind as the column's reader reads it, as readStoredRows reads it ("๑" a credit of 1, a
// pasted blank around a number dropped); a value the reader refuses stays as it is stored, and
// a table that does not exist is left to fail in the statements. Made outside any transaction
// (throws Error inside one: a rolled-back drop would leave the copy in place); dropped at its end.
// Given `readColumns`, only those columns are read and the others copied as stored (a statement
// that joins on a code as stored and takes a name as read).
class ReadCopies {
public:
    ReadCopies(Database &db, const QStringList &tables, const QStringList &readColumns = {});
    ~ReadCopies();
    ReadCopies(const ReadCopies &) = delete;
    ReadCopies &operator=(const ReadCopies &) = delete;

private:
    Database &m_db;
    QStringList m_made;
};

} // namespace db
