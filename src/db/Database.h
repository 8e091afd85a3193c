#pragma once
// Thin RAII layer over the sqlite3 C API. The program keeps one Database for its whole life;
// every statement goes through Statement with bound values.

#include "core/FileStamp.h"

#include <QString>
#include <QVariant>
#include <QStringList>
#include <QByteArrayView>
#include <functional>
#include <stdexcept>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace db {

class Error : public std::runtime_error {
public:
    Error(const QString &message, int code = 0, const QString &sql = {}, bool endedTransaction = false);
    QString message() const { return m_message; }
    QString sql() const { return m_sql; }
    int code() const { return m_code; }
    // SQLite ended the whole transaction with this failure (a full disk, an I/O error): every
    // guard that was open is gone, and nothing more can be written until the outermost one
    // has ended. Work that catches failures of its units stops on such an error.
    bool endedTransaction() const { return m_endedTransaction; }
    // The failure is the disk's or the database file's (full, unreadable, read-only, damaged),
    // not one row's: bulk work stops instead of going on with its next unit.
    bool stopsBulkWork() const;

private:
    QString m_message;
    QString m_sql;
    int m_code;
    bool m_endedTransaction;
};

// The message of a failure of SQLite as the user reads it: the cause in Thai words first for
// the failures of the disk and of the file ("ดิสก์เต็ม: database or disk is full"), SQLite's own
// text alone for the others. `systemError` is the errno behind an I/O error, 0 when none.
QString failureMessage(int code, const QString &sqliteMessage, int systemError = 0);

// Quotes an identifier for SQL ("name" with inner quotes doubled).
QString quoteIdent(const QString &name);
// A text as SQLite's NOCASE (and its comparison of names) folds it: ASCII letters in lower
// case, nothing else.
inline QString nocaseKey(QString text)
{
    for (QChar &ch : text)
        if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
            ch = QChar(ch.unicode() + ('a' - 'A'));
    return text;
}
// Quotes a text literal ('text' with inner apostrophes doubled). Only for SQL that is written
// to a file (dumps, scripts); statements run here bind their values instead.
QString quoteLiteral(const QString &text);

// A LIKE pattern that matches the text anywhere in a value, '%', '_' and '\\' of the text taken
// literally; use it with likeEscape() after the pattern ("col LIKE ? ESCAPE '\\'").
QString likeContains(const QString &text);
// The ESCAPE clause that belongs to likeContains patterns.
QString likeEscape();

class Statement;

class Database {
public:
    Database() = default;
    explicit Database(const QString &path) { open(path); }
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens or creates the file (":memory:" for a private in-memory database).
    void open(const QString &path);
    void close();
    // Takes the open connection of `other` (a connection made on another thread that no longer
    // uses it, none of its transactions open); `other` is left closed.
    void takeOver(Database &other);
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }
    // The stamp of the connection's file as it was opened (none in memory): tells whether the
    // file now at path() is still the one the connection reads.
    const std::optional<core::FileStamp> &openedFile() const { return m_openedFile; }

    Statement prepare(const QString &sql);
    // Runs one statement with positional values and returns the number of changed rows.
    int exec(const QString &sql, const QVariantList &values = {});
    // Runs one write of one row by its key (an UPDATE or a DELETE) and throws Error(`missing`)
    // when it changed no row: the row is gone (another program deleted it) or a trigger skipped
    // it. Work that counts or reports what it wrote uses it, so that no row it did not change is
    // told as done; inside a transaction the caller's work then rolls back whole.
    void execOneRow(const QString &sql, const QVariantList &values, const QString &missing);
    // Runs SQL text of one or more statements without values; stops at the first error.
    void execScript(const QString &sql);
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Every row as a list of values.
    QList<QVariantList> rows(const QString &sql, const QVariantList &values = {});

    qint64 lastInsertRowId() const;
    int changes() const;
    // Rows inserted, changed or deleted since the connection was opened (0 when closed).
    qint64 totalChanges() const;
    bool inTransaction() const;
    // Whether its file alone holds the whole database as it stands: a file of its own (not in
    // memory) in a rollback journal mode (not WAL, whose pages may lie outside the file), and no
    // transaction of this connection open.
    bool wholeInItsFile();
    // Whether closing the connection would lose nothing but its cache: wholeInItsFile(), no
    // statement prepared and no temporary table.
    bool reopenable();
    // The most values that one statement may take (SQLite's limit of this connection).
    int variableLimit() const;

    // A non-temporary table of this name exists, the name compared without regard to case.
    bool tableExists(const QString &name);
    // An index of exactly this name exists.
    bool indexExists(const QString &name);
    // The column names of a table in their order (empty when the table is missing).
    QStringList columns(const QString &table);
    // Every non-temporary table name.
    QStringList tables();

    QString lastErrorMessage() const;

private:
    friend struct RawHandles;
    friend class Statement;
    friend class Transaction;
    // The error of a failure SQLite reported for `sql` (its code `rc`), logged; it tells whether
    // the failure ended the transaction that guards had open, and keeps that failure.
    Error failure(int rc, const QString &sql, const QString &message = {});
    // The failure that ended the guards' transaction, thrown again by every write tried after it.
    Error lostTransaction(const QString &sql) const;
    // Guards are open but SQLite has ended their transaction.
    bool transactionLost() const;
    sqlite3 *m_db = nullptr;
    QString m_path;
    std::optional<core::FileStamp> m_openedFile;
    int m_guards = 0;
    QString m_lostMessage;
    int m_lostCode = 0;
};

class Statement {
public:
    Statement() = default;
    Statement(Database &db, const QString &sql);
    ~Statement();
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Positions start at 1 as in SQLite.
    Statement &bind(int position, const QVariant &value);
    // Named values ":name", "@name" or "$name"; the name may be given with or without its sign.
    Statement &bind(const QString &name, const QVariant &value);
    Statement &bindAll(const QVariantList &values);
    void clearBindings();

    // Advances to the next row; false when done.
    bool step();
    // Runs to completion and returns the changed-row count.
    int exec();
    // exec() of a write of one row by its key; throws Error(`missing`) when it changed none
    // (see Database::execOneRow).
    void execOneRow(const QString &missing)
    {
        if (exec() == 0)
            throw Error(missing, 0, sql());
    }
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    // The declared type of the table column behind a result column (empty for expressions).
    QString columnDeclType(int column) const;
    // The table and the column a result column comes from (empty for expressions).
    QString columnTableName(int column) const;
    QString columnOriginName(int column) const;
    QVariant value(int column) const;
    QVariant value(const QString &columnName) const;
    bool isNull(int column) const;
    int parameterCount() const;

    // Fast paths for bulk work: values without a QVariant each. The storage class of a column
    // of the current row, and its value as SQLite gives it in that class.
    enum class Kind { Integer = 1, Real = 2, Text = 3, Blob = 4, Null = 5 };
    Kind kind(int column) const;
    qint64 integerAt(int column) const;
    double realAt(int column) const;
    // The bytes of a text (UTF-8) or blob value, valid until the next step or reset.
    QByteArrayView bytesAt(int column) const;
    // A text value decoded from UTF-8 (empty for NULL; other classes as SQLite converts them).
    QString textAt(int column) const;
    // A column of the current row with one call into SQLite: its storage class and its value in
    // that class (the bytes of a text or blob, valid until the next step or reset).
    struct Cell {
        Kind kind = Kind::Null;
        QByteArrayView bytes;
        qint64 integer = 0;
        double real = 0;
    };
    Cell cellAt(int column) const;
    // Binding without a QVariant; db::Error when SQLite refuses the value. bindUtf8View does not
    // copy: the bytes must stay unchanged until the statement has run.
    void bindNull(int position);
    void bindInteger(int position, qint64 value);
    void bindReal(int position, double value);
    void bindUtf8View(int position, QByteArrayView utf8);
    void bindBlobView(int position, QByteArrayView bytes);
    // A statement was prepared (false for a default-made one or one whose SQL was refused).
    bool isPrepared() const { return m_stmt != nullptr; }
    QString sql() const;

private:
    friend struct ScriptStatement;
    friend struct RawHandles;
    Statement(Database *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}
    static QByteArrayView textBytes(sqlite3_value *value);
    Database *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// Decimal text read as SQLite reads it (`CAST(text AS REAL)`). SQLite's reader (3.40) is not
// correctly rounded for every value, so code that writes or reads REAL literals of SQL text and
// must agree with SQLite to the bit asks SQLite itself.
class RealReader {
public:
    explicit RealReader(Database &db);
    // The value of a decimal literal ("12.5", "-3e-7"); db::Error when SQLite fails.
    double read(QByteArrayView decimal);

private:
    Statement m_cast;
};

inline void Database::execOneRow(const QString &sql, const QVariantList &values, const QString &missing)
{
    prepare(sql).bindAll(values).execOneRow(missing);
}

// Rolls back everything since its creation unless commit() was called. Nested guards use
// savepoints, so a guard may be opened inside another's work.
// When a failure ends the whole transaction (SQLite rolls it back on a full disk and on some
// I/O errors), rolling back is done already, commit() throws that failure, and so does opening
// a guard or running a write before the outermost guard has ended: no write goes on outside
// the transaction the work believes it is in.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    void commit();
    void rollback();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
private:
    void close();
    Database &m_db;
    QString m_name;
    bool m_outermost = false;
    bool m_open = true;
};

// A savepoint of its own name, for one unit of bulk work that may fail alone.
using Savepoint = Transaction;

// Replaces the whole main database of `to` by that of `from` with SQLite's online backup. The
// pages are written in one write transaction of `to`, so a failure or a crash midway leaves `to`
// as it was (its journal undoes the partial copy when it is next opened). `pages` is told the
// pages done and their total after each step. Neither may be inside a transaction. Throws
// db::Error.
void copyDatabase(Database &from, Database &to, const std::function<void(int done, int total)> &pages = {});

// Copies the file of `from` into a new file `to` (replaced when it exists) as it stands between
// transactions: a read transaction of `from` keeps every writer out while its bytes are copied
// by the system. `from` must be wholeInItsFile(). The copy is not synced. Throws db::Error.
void copyDatabaseFile(Database &from, const QString &to);

} // namespace db
