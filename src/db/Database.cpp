/*
 * Wraps a SQLite connection, its prepared statements, nested transactions and whole-database
 * copies, and turns SQLite's result codes into Error exceptions, many of them worded in Thai.
 * Database's exec, scalar and rows prepare a Statement, bind positional values and step it; a
 * Statement kept for many runs is reset before it is bound again. Transaction guards are
 * savepoints counted in the Database: when guards are open but SQLite is back in autocommit,
 * everything since the outermost guard has been undone, and scripts and new writes are refused
 * until the last guard closes. Failures of stepping and of scripts pass through Database::failure,
 * which remembers the first cause of such a loss.
 */
#include "db/Database.h"
#include "db/Log.h"
#include "db/RawHandles.h"
#include "db/ScriptRestrictions.h"

#include "core/SystemReason.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>
#include <utility>

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace db {

namespace {

// The error of a statement that failed, logged with the statement (its values are bound, so the
// text holds none) before it is thrown.
Error failed(const QString &message, int code = 0, const QString &sql = {})
{
    // The log line stops at 2000 characters of the statement, as one inserting many rows can be
    // very long; the Error keeps the whole text.
    if (sql.isEmpty())
        qCWarning(lcDb).noquote() << "database error" << code << message;
    else
        qCWarning(lcDb).noquote() << "statement failed:" << message << "(" << code << ") in:" << sql.left(2000);
    return Error(message, code, sql);
}

// SQLite counts every block it allocates, under a lock of the whole library, for statistics the
// program never reads (sqlite3_memory_used, sqlite3_status, a soft heap limit): the schema of a
// school's file with 20 cohort years alone is some 100,000 blocks, and the count took 14 % of its
// read. Turned off before the library's first use, which sqlite3_config requires (a library
// already in use keeps its counting).
void configureLibraryOnce()
{
    // The initializer of a local static runs once, even when threads open their first databases
    // together, so later opens do not repeat the call.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
}

} // namespace

Error::Error(const QString &message, int code, const QString &sql, bool endedTransaction)
    : std::runtime_error(message.toStdString()), m_message(message), m_sql(sql), m_code(code),
      m_endedTransaction(endedTransaction)
{
}

// Tells a loop over many rows whether going on after this error is pointless. Codes may be
// extended ones whose low byte is the primary code: a failed write is 778 (0x30A), and 778 & 0xFF
// is 10, SQLITE_IOERR. A refused row, such as a constraint failure, answers false.
bool Error::stopsBulkWork() const
{
    switch (m_code & 0xFF) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
        return true;
    default:
        // Whatever the code, an error that ended the transaction has also undone the rows before
        // it, so the loop cannot simply skip the failed row.
        return m_endedTransaction;
    }
}

// Puts the Thai reason first and SQLite's own message after a colon. systemError is used for I/O
// errors alone, where 0 means that the cause is not known; codes without a Thai wording give
// SQLite's message unchanged.
QString failureMessage(int code, const QString &sqliteMessage, int systemError)
{
    const auto with = [&](const QString &words) { return words + QStringLiteral(": ") + sqliteMessage; };
    switch (code & 0xFF) {
    case SQLITE_FULL:
        return with(core::systemReasonWords(ENOSPC));
    case SQLITE_IOERR: {
        if (systemError == 0)
            return with(QStringLiteral("อ่านหรือเขียนแฟ้มฐานข้อมูลไม่ได้"));
        // A system error without words of its own falls back to the general read/write phrase; the
        // system's text in parentheses still tells the exact cause.
        const QString words = core::systemReasonWords(systemError);
        return (words.isEmpty() ? QStringLiteral("อ่านหรือเขียนแฟ้มฐานข้อมูลไม่ได้") : words) + QStringLiteral(": ") +
            sqliteMessage + QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(systemError)) +
            QLatin1Char(')');
    }
    case SQLITE_READONLY:
        return with(QStringLiteral("ฐานข้อมูลเขียนไม่ได้ (แฟ้มหรือดิสก์เปิดให้อ่านอย่างเดียว)"));
    case SQLITE_PERM:
        return with(QStringLiteral("ไม่มีสิทธิ์เขียนฐานข้อมูล"));
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return with(QStringLiteral("โปรแกรมอื่นกำลังใช้ฐานข้อมูลอยู่"));
    case SQLITE_NOMEM:
        return with(QStringLiteral("หน่วยความจำไม่พอ"));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return with(QStringLiteral("แฟ้มฐานข้อมูลเสียหาย"));
    case SQLITE_CANTOPEN:
        return with(QStringLiteral("เปิดแฟ้มฐานข้อมูลไม่ได้"));
    default:
        return sqliteMessage;
    }
}

// Doubles the quotes inside the name, so a"b becomes "a""b" and cannot end the identifier early.
// Names cannot be bound as parameters, so they have to enter the SQL this way.
QString quoteIdent(const QString &name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Makes a LIKE pattern that finds the text anywhere and literally: 50%_a becomes %50\%\_a%. The
// backslash is replaced first, otherwise the ones added before % and _ would be doubled as well.
QString likeContains(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    t.replace(QLatin1Char('%'), QLatin1String("\\%"));
    t.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

// Has to follow each LIKE that takes a pattern from likeContains, since SQLite has no escape
// character unless one is named. The leading space lets it be appended directly.
QString likeEscape()
{
    return QStringLiteral(" ESCAPE '\\'");
}

// For places in SQL where a value cannot be bound; a quote inside is doubled, so it's becomes
// 'it''s'.
QString quoteLiteral(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

Database::~Database() { close(); }

// Closes whatever was open before, then opens the file, creating it when it does not exist. When
// it throws, the object is left closed.
void Database::open(const QString &path)
{
    configureLibraryOnce();
    close();
    sqlite3 *h = nullptr;
    const QByteArray p = path.toUtf8();
    // A connection is used by one thread at a time (the program's by its main thread), so SQLite
    // need not lock it on every call: each value read would otherwise take and give back a lock.
    int rc = sqlite3_open_v2(p.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open can still hand back a handle that carries the message. The message and system
    // error are copied out before the handle is closed; a null handle means SQLite could not even
    // allocate one.
    if (rc != SQLITE_OK) {
        QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
        const int system = h ? sqlite3_system_errno(h) : 0;
        sqlite3_close(h);
        throw failed(failureMessage(rc, msg, system), rc);
    }
    m_db = h;
    m_path = path;
    m_openedFile = core::fileStamp(path);
    // From here on result codes carry their detailed form, which is why the code compares them
    // after & 0xFF.
    sqlite3_extended_result_codes(m_db, 1);
    // A lock held by another connection is waited for up to 5 seconds before a statement fails as
    // busy.
    sqlite3_busy_timeout(m_db, 5000);
    // Reading the schema proves the file is a database before anybody relies on it.
    try {
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        close();
        throw;
    }
}

// Moves the open connection here without reopening the file and leaves `other` closed with an
// empty path. Guards and statements keep pointing at the Database they were made on and do not
// follow the handle, so none should be open on either side; the guard count starts again from
// zero.
void Database::takeOver(Database &other)
{
    close();
    m_db = std::exchange(other.m_db, nullptr);
    m_path = std::exchange(other.m_path, QString());
    m_openedFile = std::exchange(other.m_openedFile, std::nullopt);
    m_guards = 0;
    m_lostMessage.clear();
    m_lostCode = 0;
}

void Database::close()
{
    if (m_db) {
        // With statements still alive, sqlite3_close_v2 puts off the real closing until the last
        // of them is finalized, so a Statement may be destroyed after its Database was closed.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    m_openedFile.reset();
}

Statement Database::prepare(const QString &sql) { return Statement(*this, sql); }

int Database::exec(const QString &sql, const QVariantList &values)
{
    Statement st(*this, sql);
    st.bindAll(values);
    return st.exec();
}

// Runs several statements separated by semicolons, without bound values and dropping any rows. It
// stops at the first failure, and what ran before it stays done unless a transaction undoes it.
void Database::execScript(const QString &sql)
{
    if (!m_db)
        throw failed(QStringLiteral("database is not open"));
    // Without this check a SAVEPOINT or a write would start afresh outside the transaction its
    // caller believes to be open.
    if (transactionLost())
        throw lostTransaction(sql);
    char *err = nullptr;
    const QByteArray s = sql.toUtf8();
    int rc = sqlite3_exec(m_db, s.constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        throw failure(rc, sql, msg);
    }
}

// Makes the Error of a failed step or script and records whether the failure also ended the
// guards' transaction. An empty message is replaced by the connection's last one.
Error Database::failure(int rc, const QString &sql, const QString &message)
{
    const QString text = message.isEmpty() ? lastErrorMessage() : explainedFailure(m_db, rc, message);
    const int system = m_db && (rc & 0xFF) == SQLITE_IOERR ? sqlite3_system_errno(m_db) : 0;
    const QString shown = failureMessage(rc, text, system);
    const bool ended = transactionLost();
    // The first cause is the one kept: later errors merely follow from it, and lostTransaction
    // repeats this message to whoever tries to go on.
    if (ended && m_lostMessage.isEmpty()) {
        m_lostMessage = shown;
        m_lostCode = rc;
        qCWarning(lcDb).noquote() << "the failure ended the transaction; everything since its start is undone";
    }
    // Called for its log line; the Error returned below is built separately because it carries the
    // ended flag.
    failed(shown, rc, sql);
    return Error(shown, rc, sql, ended);
}

// An open guard means that SQLite should be inside a savepoint, so autocommit being on shows that
// it rolled everything back by itself, as it may on a full disk or an I/O error. This relies on
// guards being counted after their SAVEPOINT succeeds and uncounted before their own ROLLBACK.
bool Database::transactionLost() const { return m_guards > 0 && m_db && sqlite3_get_autocommit(m_db); }

// The flag passed as true makes stopsBulkWork answer true, so a loop over rows stops here whatever
// the first code was.
Error Database::lostTransaction(const QString &sql) const
{
    return Error(m_lostMessage.isEmpty() ? QStringLiteral("ธุรกรรมของงานนี้สิ้นสุดไปแล้ว งานที่ทำไว้ถูกยกเลิกทั้งหมด")
                                         : m_lostMessage,
                 m_lostCode, sql, true);
}

// The first column of the first row. No row and a NULL both give an invalid QVariant, so a caller
// cannot tell them apart.
QVariant Database::scalar(const QString &sql, const QVariantList &values)
{
    Statement st(*this, sql);
    st.bindAll(values);
    if (st.step())
        return st.value(0);
    return {};
}

// Reads the whole result into memory and finishes the statement before returning, so the caller
// may update the same table while walking the rows, as readCopiedValues does.
QList<QVariantList> Database::rows(const QString &sql, const QVariantList &values)
{
    Statement st(*this, sql);
    st.bindAll(values);
    QList<QVariantList> out;
    const int n = st.columnCount();
    while (st.step()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(st.value(i));
        out.append(row);
    }
    return out;
}

qint64 Database::lastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }
int Database::changes() const { return m_db ? sqlite3_changes(m_db) : 0; }
qint64 Database::totalChanges() const { return m_db ? sqlite3_total_changes64(m_db) : 0; }
bool Database::inTransaction() const { return m_db && !sqlite3_get_autocommit(m_db); }

// Whether the main file alone holds all committed data, so that copying its bytes copies the
// database. An open transaction, a database in memory or a path given as a URI answers false.
bool Database::wholeInItsFile()
{
    if (!m_db || inTransaction() || m_path.isEmpty() || m_path == QLatin1String(":memory:")
        || m_path.startsWith(QLatin1String("file:")))
        return false;
    // In these modes a commit ends up in the main file. In WAL mode recent commits may still lie
    // in a separate file, so it is refused, as are the memory and off modes.
    const QString mode = scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower();
    return mode == QLatin1String("delete") || mode == QLatin1String("truncate") || mode == QLatin1String("persist");
}

// Whether closing the connection and opening the file again would lose nothing: no statement is
// alive and no temporary table exists, such as those of a living ReadCopies. The statements used
// for the checks themselves are finalized before, or made after, the search for living ones.
bool Database::reopenable()
{
    return wholeInItsFile() && !sqlite3_next_stmt(m_db, nullptr)
        && scalar(QStringLiteral("SELECT count(*) FROM temp.sqlite_master")).toInt() == 0;
}
// A limit of -1 asks for the current value without changing it.
int Database::variableLimit() const { return m_db ? sqlite3_limit(m_db, SQLITE_LIMIT_VARIABLE_NUMBER, -1) : 0; }

bool Database::tableExists(const QString &name)
{
    // SQLite's own lookup in its schema (a table of the main database, not a view, ASCII letters
    // without regard to case): a query of sqlite_master walks a school's 1,700 tables and indexes.
    // A statement on that table comes first, as SQLite reads the schema again there when another
    // connection has changed it since (the lookup alone would answer from the schema it holds).
    scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE rowid = 0"));
    const QByteArray table = name.toUtf8();
    // The name is passed on as a C string, so one with a zero byte inside would be looked up as
    // the part before that byte.
    if (table.isEmpty() || table.contains('\0'))
        return false;
    const int rc = sqlite3_table_column_metadata(m_db, "main", table.constData(), nullptr, nullptr, nullptr, nullptr,
                                                 nullptr, nullptr);
    if (rc == SQLITE_OK || (rc & 0xFF) == SQLITE_ERROR) // the error: no such table (or a view)
        return rc == SQLITE_OK;
    throw failure(rc, QStringLiteral("table %1").arg(name), {});
}

// Compares the name exactly, including the case of its letters, unlike tableExists.
bool Database::indexExists(const QString &name)
{
    return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND name=? LIMIT 1"), {name})
        .isValid();
}

QStringList Database::columns(const QString &table)
{
    QStringList out;
    Statement st(*this, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    st.bind(1, table);
    while (st.step())
        out << st.value(0).toString();
    return out;
}

// SQLite's own tables, such as sqlite_sequence, are listed too when the database has them.
QStringList Database::tables()
{
    QStringList out;
    Statement st(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    while (st.step())
        out << st.value(0).toString();
    return out;
}

QString Database::lastErrorMessage() const
{
    return m_db ? explainedFailure(m_db, sqlite3_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db))) : QString();
}

// ---------------------------------------------------------------------------------------------

Statement::Statement(Database &db, const QString &sql) : m_db(&db)
{
    if (!db.isOpen())
        throw failed(QStringLiteral("database is not open"), 0, sql);
    const QByteArray s = sql.toUtf8();
    const char *tail = nullptr;
    // Compiles the first statement of the text and no more; several statements belong in
    // execScript.
    int rc = sqlite3_prepare_v2(RawHandles::of(db), s.constData(), int(s.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK)
        throw failed(db.lastErrorMessage(), rc, sql);
    // Blank text or a lone comment compiles without an error but gives no statement, which the
    // other methods could not work on.
    if (!m_stmt)
        throw failed(QStringLiteral("empty statement"), 0, sql);
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    // Leaves the source empty so that its destructor does not finalize the statement now owned
    // here.
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

// Binds one value, positions counting from 1, with a storage class chosen by the variant's type; a
// type not listed goes in as the text toString gives. A statement that has been stepped has to be
// reset first, or SQLite refuses the binding and this throws.
Statement &Statement::bind(int position, const QVariant &value)
{
    int rc;
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(m_stmt, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
            break;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            // SQLite's integers are signed, so a value above 2^63 - 1 is stored as a negative
            // number: 2^64 - 1 goes in as -1.
            rc = sqlite3_bind_int64(m_stmt, position, qint64(value.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `b` is gone
            // before the statement runs. The text below is bound the same way.
            rc = sqlite3_bind_blob64(m_stmt, position, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = value.toString().toUtf8();
            rc = sqlite3_bind_text64(m_stmt, position, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                     SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw failed(m_db->lastErrorMessage(), rc, sql());
    return *this;
}

// A name that brings its own sign (:, @ or $) has to match a parameter exactly. A bare name is
// tried with each sign in that order, and the first parameter found is bound. No match throws, so
// a misspelt name cannot silently leave a NULL.
Statement &Statement::bind(const QString &name, const QVariant &value)
{
    static const char signs[] = {':', '@', '$'};
    if (!name.isEmpty() && (name[0] == QLatin1Char(':') || name[0] == QLatin1Char('@') || name[0] == QLatin1Char('$'))) {
        int idx = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
        if (idx == 0)
            throw failed(QStringLiteral("no parameter %1").arg(name), 0, sql());
        return bind(idx, value);
    }
    for (char c : signs) {
        const QByteArray n = QByteArray(1, c) + name.toUtf8();
        int idx = sqlite3_bind_parameter_index(m_stmt, n.constData());
        if (idx > 0)
            return bind(idx, value);
    }
    throw failed(QStringLiteral("no parameter %1").arg(name), 0, sql());
}

// Binds from position 1 on. Too many values make bind throw; with too few, the remaining
// parameters keep what they held, which is NULL in a new statement.
Statement &Statement::bindAll(const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
    return *this;
}

// Needed to set the parameters back to NULL, since reset() keeps the bound values for the next
// run.
void Statement::clearBindings() { sqlite3_clear_bindings(m_stmt); }

// Returns true when a row is ready to read and false when the statement has finished. The check
// below concerns the start of a run: a busy statement is already under way, and one that reads
// only may still run after a loss.
bool Statement::step()
{
    // A write after the guards' transaction was ended by SQLite would go in on its own.
    if (m_db->m_guards > 0 && !sqlite3_stmt_busy(m_stmt) && m_db->transactionLost() && !sqlite3_stmt_readonly(m_stmt))
        throw m_db->lostTransaction(sql());
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message is taken before the reset, as a further call on the connection may replace it.
    // The reset leaves the statement ready to be bound and run again.
    QString msg = m_db->lastErrorMessage();
    sqlite3_reset(m_stmt);
    throw m_db->failure(rc, sql(), msg);
}

int Statement::exec()
{
    while (step()) {
    }
    // SQLite keeps this count for INSERT, UPDATE and DELETE; after another kind of statement, such
    // as CREATE TABLE, it is still that of an earlier one.
    int n = m_db->changes();
    sqlite3_reset(m_stmt);
    return n;
}

void Statement::reset() { sqlite3_reset(m_stmt); }

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

// The type as declared in the table's definition. A column that is an expression has none and
// gives an empty string.
QString Statement::columnDeclType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, column));
}

// The real name of the table behind a result column, not its alias in the query; an expression
// gives an empty string.
QString Statement::columnTableName(int column) const
{
    return QString::fromUtf8(sqlite3_column_table_name(m_stmt, column));
}

QString Statement::columnOriginName(int column) const
{
    return QString::fromUtf8(sqlite3_column_origin_name(m_stmt, column));
}

// Goes by the type of the value stored in this row, not by the column's declared type, so one
// column may give numbers in some rows and texts in others. NULL gives an invalid QVariant.
QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        const char *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(t, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const void *b = sqlite3_column_blob(m_stmt, column);
        return QVariant(QByteArray(static_cast<const char *>(b), sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

// Letters match without regard to case, and the leftmost column wins when a join yields the same
// name twice. The names are searched on each call, so loops over many rows do better with an
// index.
QVariant Statement::value(const QString &name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return value(i);
    throw failed(QStringLiteral("no column %1").arg(name), 0, sql());
}

bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }
int Statement::parameterCount() const { return sqlite3_bind_parameter_count(m_stmt); }

// kind() and cellAt() cast SQLite's type codes straight to Kind, which holds just as long as these
// numbers agree.
static_assert(int(Statement::Kind::Integer) == SQLITE_INTEGER && int(Statement::Kind::Real) == SQLITE_FLOAT
              && int(Statement::Kind::Text) == SQLITE_TEXT && int(Statement::Kind::Blob) == SQLITE_BLOB
              && int(Statement::Kind::Null) == SQLITE_NULL);

Statement::Kind Statement::kind(int column) const { return Kind(sqlite3_column_type(m_stmt, column)); }
qint64 Statement::integerAt(int column) const { return sqlite3_column_int64(m_stmt, column); }
double Statement::realAt(int column) const { return sqlite3_column_double(m_stmt, column); }

// For texts and blobs the cell's bytes point into SQLite's own memory. They are valid until the
// statement is stepped, reset or finalized, so a caller that keeps them has to copy them.
Statement::Cell Statement::cellAt(int column) const
{
    // The column's value once (one call that takes the connection's lock); reading it is then
    // plain memory access.
    sqlite3_value *value = sqlite3_column_value(m_stmt, column);
    Cell cell;
    cell.kind = Kind(sqlite3_value_type(value));
    switch (cell.kind) {
    case Kind::Integer:
        cell.integer = sqlite3_value_int64(value);
        break;
    case Kind::Real:
        cell.real = sqlite3_value_double(value);
        break;
    case Kind::Text:
        cell.bytes = textBytes(value);
        break;
    case Kind::Blob: {
        const auto *blob = static_cast<const char *>(sqlite3_value_blob(value));
        cell.bytes = QByteArrayView(blob, sqlite3_value_bytes(value));
        break;
    }
    case Kind::Null:
        break;
    }
    return cell;
}

QByteArrayView Statement::textBytes(sqlite3_value *value)
{
    // The size first: it makes a text of a UTF-16 file UTF-8. Then the bytes as a blob's, which
    // SQLite gives as it holds them; sqlite3_value_text would copy each value that lies in a
    // page to add a terminating zero. An empty text is "", never a null view.
    const int size = sqlite3_value_bytes(value);
    const auto *text = static_cast<const char *>(sqlite3_value_blob(value));
    return size > 0 && text ? QByteArrayView(text, size) : QByteArrayView("", 0);
}

// A view without a copy, valid until the next step or reset, as with cellAt. A number is turned
// into text by SQLite, so the integer 12 gives "12", and a NULL gives a null view.
QByteArrayView Statement::bytesAt(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_TEXT:
        return textBytes(sqlite3_column_value(m_stmt, column));
    case SQLITE_BLOB: {
        // The pointer first, then the size: the order SQLite asks for.
        const auto *blob = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QByteArrayView(blob, sqlite3_column_bytes(m_stmt, column));
    }
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
    }
    }
}

// NULL gives a null QString and an empty text an empty one, so isNull() tells them apart. Numbers
// come as SQLite writes them.
QString Statement::textAt(int column) const
{
    const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)) : QString();
}

namespace {

// Fetches the message and the SQL after a failure only, so a successful binding costs a single
// comparison.
void checkBound(Database *db, sqlite3_stmt *st, int rc)
{
    if (rc != SQLITE_OK)
        throw failed(db ? db->lastErrorMessage() : QString(), rc, QString::fromUtf8(sqlite3_sql(st)));
}

} // namespace

void Statement::bindNull(int position) { checkBound(m_db, m_stmt, sqlite3_bind_null(m_stmt, position)); }
void Statement::bindInteger(int position, qint64 value)
{
    checkBound(m_db, m_stmt, sqlite3_bind_int64(m_stmt, position, value));
}
void Statement::bindReal(int position, double value)
{
    checkBound(m_db, m_stmt, sqlite3_bind_double(m_stmt, position, value));
}
// SQLITE_STATIC means that SQLite does not copy: the caller's bytes have to stay in place and
// unchanged until the statement has run and the parameter is bound anew or cleared.
void Statement::bindUtf8View(int position, QByteArrayView utf8)
{
    // A null pointer would bind NULL, so a null view is passed as "" and stored as an empty text.
    // bindBlobView does the same to store an empty blob.
    checkBound(m_db, m_stmt,
               sqlite3_bind_text64(m_stmt, position, utf8.isNull() ? "" : utf8.data(), sqlite3_uint64(utf8.size()),
                                   SQLITE_STATIC, SQLITE_UTF8));
}
void Statement::bindBlobView(int position, QByteArrayView bytes)
{
    checkBound(m_db, m_stmt,
               sqlite3_bind_blob64(m_stmt, position, bytes.isNull() ? "" : bytes.data(), sqlite3_uint64(bytes.size()),
                                   SQLITE_STATIC));
}
QString Statement::sql() const { return m_stmt ? QString::fromUtf8(sqlite3_sql(m_stmt)) : QString(); }

RealReader::RealReader(Database &db) : m_cast(db, QStringLiteral("SELECT CAST(?1 AS REAL)")) {}

// Lets SQLite itself turn the text into a number, so the result equals that of a CAST in SQL. Its
// rules apply too: "12abc" gives 12, and a text that does not begin with a number gives 0.
double RealReader::read(QByteArrayView decimal)
{
    m_cast.bindUtf8View(1, decimal);
    if (!m_cast.step())
        throw failed(QStringLiteral("no value"), 0, m_cast.sql());
    const double value = m_cast.realAt(0);
    // Ends the run so that the next call may bind again and SQLite is done with the caller's
    // bytes.
    m_cast.reset();
    return value;
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Database &db) : m_db(db)
{
    // Unique names keep RELEASE and ROLLBACK TO on this guard's own savepoint when guards are
    // nested; the counter is atomic because connections may live on different threads.
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("zorv_sp_%1").arg(++counter);
    // execScript refuses it while the guards' transaction is lost.
    const bool outermost = !m_db.inTransaction();
    // Outside a transaction, SAVEPOINT starts one, and the release of that savepoint is its
    // commit.
    m_db.execScript(QStringLiteral("SAVEPOINT ") + m_name);
    m_outermost = outermost;
    // Counted last: when SAVEPOINT throws, the destructor does not run, and the count would
    // otherwise stay one too high.
    ++m_db.m_guards;
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            // A guard that leaves its scope without commit() undoes its work. An exception must
            // not escape a destructor, so a failed rollback is logged instead.
            rollback();
        } catch (...) {
            core::logCaught(lcDb, QStringLiteral("Transaction::~Transaction"));
        }
    }
}

void Transaction::close()
{
    m_open = false;
    // The cause of a loss is forgotten when the last guard closes and not before, so that the
    // outer guards of a nested set still report it.
    if (--m_db.m_guards == 0) {
        m_db.m_lostMessage.clear();
        m_db.m_lostCode = 0;
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    if (m_db.transactionLost()) {
        // The Error is built before close(), which clears the stored message when this is the last
        // guard.
        const Error lost = m_db.lostTransaction(QStringLiteral("RELEASE ") + m_name);
        close();
        throw lost;
    }
    try {
        m_db.execScript(QStringLiteral("RELEASE ") + m_name);
    } catch (...) {
        // The commit of the outermost guard failed (the disk filled while the journal was
        // written): what is still open goes back whole.
        rollback();
        throw;
    }
    close();
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    if (m_db.transactionLost()) {
        close(); // SQLite has undone it all already
        return;
    }
    // Closed before the SQL runs, so that a ROLLBACK that throws is not tried again by the
    // destructor.
    close();
    // An inner guard undoes its own part alone. ROLLBACK TO leaves the savepoint on the stack, so
    // the RELEASE after it is needed to remove it.
    if (m_outermost)
        m_db.execScript(QStringLiteral("ROLLBACK"));
    else
        m_db.execScript(QStringLiteral("ROLLBACK TO ") + m_name + QStringLiteral("; RELEASE ") + m_name);
}

// Replaces the main database of `to` with that of `from` through SQLite's backup, calling `pages`
// with the pages done and the total after each successful step. An exception thrown by `pages`
// ends the copy.
void copyDatabase(Database &from, Database &to, const std::function<void(int, int)> &pages)
{
    sqlite3_backup *b = sqlite3_backup_init(RawHandles::of(to), "main", RawHandles::of(from), "main");
    if (!b)
        throw Error(to.lastErrorMessage(), sqlite3_errcode(RawHandles::of(to)));
    int rc = SQLITE_OK;
    int chunk = 1; // the first step tells the size; then about a hundred steps
    int busy = 0;
    try {
        for (;;) {
            rc = sqlite3_backup_step(b, chunk);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                // The tries are counted over the whole copy, not for each step: up to 100 pauses
                // of 20 ms, some 2 seconds in all, before it gives up with the busy code.
                if (++busy > 100)
                    break;
                sqlite3_sleep(20);
                continue;
            }
            if (rc != SQLITE_OK && rc != SQLITE_DONE)
                break;
            const int total = sqlite3_backup_pagecount(b);
            // With 25,000 pages a step takes 250; below 200 pages it takes one. The total is asked
            // again each time because the source may grow during the copy.
            chunk = std::max(1, total / 100);
            if (pages)
                pages(total - sqlite3_backup_remaining(b), total);
            if (rc == SQLITE_DONE)
                break;
        }
    } catch (...) {
        sqlite3_backup_finish(b); // rolls the partial copy back
        throw;
    }
    const int finished = sqlite3_backup_finish(b);
    // The cause in the words of every other failure of the database (a full disk: "ดิสก์เต็ม").
    const auto failure = [&](int code) {
        sqlite3 *h = RawHandles::of(to);
        const int system = (code & 0xFF) == SQLITE_IOERR ? sqlite3_system_errno(h) : 0;
        return failed(failureMessage(code, QString::fromUtf8(sqlite3_errstr(code)), system), code);
    };
    // Checked before `finished` because finishing a backup that was given up as busy does not
    // itself count as an error.
    if (rc != SQLITE_DONE)
        throw failure(rc);
    if (finished != SQLITE_OK)
        throw failure(finished);
}

// Copies the bytes of the database file instead of its pages through SQLite, which is right only
// while the file alone holds the whole database. An existing file at `to` is emptied first.
void copyDatabaseFile(Database &from, const QString &to)
{
    if (!from.wholeInItsFile())
        throw failed(QStringLiteral("copyDatabaseFile: the database is not a file between transactions"));
    // A savepoint by itself locks nothing; the query after it takes the lock, and the open
    // transaction keeps it from being given back when that query ends, so no other connection
    // changes the file during the copy loop.
    Transaction read(from);
    from.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")); // takes the shared lock
    // In the words of every other failure of the database (a full disk: "ดิสก์เต็ม").
    const auto why = [](const QString &file) {
        // Saved at once, since the calls that build the message may change errno.
        const int error = errno;
        // A used-up quota counts as a full disk, so both get the same words and both make
        // stopsBulkWork answer true.
        const int code = error == ENOSPC || error == EDQUOT ? SQLITE_FULL : SQLITE_IOERR;
        return failed(failureMessage(code, QString::fromUtf8(sqlite3_errstr(code)), error), code, file);
    };
    const QByteArray src = QFile::encodeName(from.path());
    const QByteArray dst = QFile::encodeName(to);
    const int in = ::open(src.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        throw why(from.path());
    const int out = ::open(dst.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        const Error e = why(to);
        ::close(in);
        throw e;
    }
    bool ok = true;
    for (;;) {
        // Copies up to 1 GiB a call inside the kernel. The null offsets make it use and advance
        // the files' own positions, so the read and write loop below carries on where this one
        // stopped. Zero means the end of the source.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (n > 0)
            continue;
        if (n == 0)
            break;
        if (errno == EINTR)
            continue;
        if (errno != EXDEV && errno != ENOSYS && errno != EOPNOTSUPP && errno != EINVAL) {
            ok = false;
            break;
        }
        // The system cannot copy between these files: read and write.
        char buf[1 << 16];
        for (ssize_t got; ok && (got = ::read(in, buf, sizeof buf)) != 0;) {
            if (got < 0) {
                // A read interrupted by a signal is tried again; any other error ends both loops
                // through `ok`.
                ok = errno == EINTR;
                continue;
            }
            for (ssize_t done = 0; ok && done < got;) {
                // A write may take fewer bytes than it was given, so `done` advances by what went
                // in and the rest is offered again.
                const ssize_t w = ::write(out, buf + done, size_t(got - done));
                if (w > 0)
                    done += w;
                else if (w < 0 && errno != EINTR)
                    ok = false;
            }
        }
        break;
    }
    // Built before the descriptors are closed, because errno still holds the cause of the failed
    // copy here.
    const Error e = ok ? Error(QString()) : why(to);
    ::close(in);
    // Some file systems report a failed write no earlier than at close. The call stands first in
    // the condition so that the descriptor is closed after a failed copy too.
    if (::close(out) != 0 && ok)
        throw why(to);
    if (!ok) {
        // What was copied before the failure is no usable database, so it is not left behind under
        // the target's name.
        QFile::remove(to);
        throw e;
    }
    read.commit();
}

} // namespace db
