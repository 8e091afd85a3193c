#include "shell/RestoreScript.h"
#include "db/ScriptRunner.h"

#include "db/Database.h"

#include <QByteArrayView>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace shell {

namespace {

std::string nextWord(const char *&p, const char *end)
{
    p = db::skipBlanksAndComments(p, end);
    std::string w;
    while (p < end && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_')) {
        w.push_back(char(std::toupper(static_cast<unsigned char>(*p))));
        ++p;
    }
    return w;
}

QString statementText(const char *p, const char *e)
{
    constexpr int kShown = 4000;
    QString s = QString::fromUtf8(p, int(e - p)).trimmed();
    if (s.size() > kShown)
        s = s.left(kShown) + QStringLiteral(" …");
    return s;
}

// The line of each position of a text, counted as the positions move on through it.
class LineCounter {
public:
    explicit LineCounter(const char *start) : m_start(start), m_at(start) {}
    int lineOf(const char *p)
    {
        if (p < m_at) {
            m_at = m_start;
            m_line = 1;
        }
        m_line += int(std::count(m_at, p, '\n'));
        m_at = p;
        return m_line;
    }

private:
    const char *m_start;
    const char *m_at;
    int m_line = 1;
};

class ScriptSavepoint {
public:
    explicit ScriptSavepoint(db::Database &db) : m_db(db)
    {
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("zorv_restore_%1").arg(++counter);
        open();
    }
    bool open() { return m_open = exec(QStringLiteral("SAVEPOINT ") + m_name); }
    bool isOpen() const { return m_open; }
    // SQLite drops the whole transaction on some errors; the savepoint is gone then.
    void noteLost()
    {
        if (m_open && !m_db.inTransaction())
            m_open = false;
    }
    void rollback()
    {
        noteLost();
        if (m_open)
            exec(QStringLiteral("ROLLBACK TO ") + m_name);
    }
    QString release()
    {
        noteLost();
        if (!m_open)
            return {};
        if (exec(QStringLiteral("RELEASE ") + m_name)) {
            m_open = false;
            return {};
        }
        const QString err = m_error;
        rollback();
        exec(QStringLiteral("RELEASE ") + m_name);
        m_open = false;
        return err;
    }
    QString error() const { return m_error; }
    ~ScriptSavepoint()
    {
        if (m_open) {
            rollback();
            exec(QStringLiteral("RELEASE ") + m_name);
        }
    }
private:
    bool exec(const QString &sql)
    {
        try {
            m_db.execScript(sql);
            return true;
        } catch (const db::Error &e) {
            m_error = e.message();
            return false;
        }
    }
    db::Database &m_db;
    QString m_name;
    QString m_error;
    bool m_open = false;
};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The blanks of the "C" locale (std::isspace there), tested without a call per character.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char *skipSpace(const char *p, const char *end)
{
    while (p < end && isBlank(*p))
        ++p;
    return p;
}

// The keyword at p (any case) followed by a character that ends a word; the position after it.
const char *keyword(const char *p, const char *end, const char *word)
{
    const size_t n = std::strlen(word);
    if (size_t(end - p) < n || qstrnicmp(p, qsizetype(n), word, qsizetype(n)) != 0)
        return nullptr;
    p += n;
    return p < end && isWordChar(*p) ? nullptr : p;
}

// A table or column name: "quoted" ("" inside), `quoted`, [quoted] or a plain word.
const char *identifier(const char *p, const char *end)
{
    if (p >= end)
        return nullptr;
    const char close = *p == '"' ? '"' : *p == '`' ? '`' : *p == '[' ? ']' : 0;
    if (close) {
        for (++p; p < end; ++p) {
            if (*p != close)
                continue;
            if (close != ']' && p + 1 < end && p[1] == close) {
                ++p;
                continue;
            }
            return p + 1;
        }
        return nullptr;
    }
    const char *start = p;
    while (p < end && isWordChar(*p))
        ++p;
    return p > start ? p : nullptr;
}

// The value of every hex digit, either case; 0x10 marks a byte that is not one.
struct HexValues {
    unsigned char value[256];
    constexpr HexValues() : value()
    {
        for (int c = 0; c < 256; ++c)
            value[c] = c >= '0' && c <= '9' ? c - '0'
                : c >= 'a' && c <= 'f'      ? c - 'a' + 10
                : c >= 'A' && c <= 'F'      ? c - 'A' + 10
                                            : 0x10;
    }
};
constexpr HexValues kHexValues;

// The bytes of 2 × n hex digits into out; false when one of them is not a hex digit.
bool decodeHex(const char *digits, size_t n, char *out)
{
    const auto *d = reinterpret_cast<const unsigned char *>(digits);
    unsigned bad = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned hi = kHexValues.value[d[2 * i]];
        const unsigned lo = kHexValues.value[d[2 * i + 1]];
        bad |= hi | lo;
        out[i] = char(hi << 4 | lo);
    }
    return (bad & 0x10) == 0;
}

// The rows of a dump, "INSERT INTO t (columns) VALUES(literals);", run through prepared
// statements with the literals bound, instead of one statement compiled for every row. Runs of
// rows of the same table and columns go in as one statement of up to kBatchRows rows: every
// statement on a table with AUTOINCREMENT reads and writes SQLite's counter table, which holds
// one row per table of the database, so a statement per row would cost in proportion to the
// whole database. Literals are read as SQLite reads them (decimal reals through SQLite's own
// conversion); any other form of statement is left to SQLite itself.
class RowInserts {
public:
    // Called for a row SQLite refused (its text, SQLite's message); false stops the script.
    using Fail = std::function<bool(const char *from, const char *to, const QString &error)>;

    RowInserts(db::Database &db, Fail fail, int &done) : m_db(db), m_fail(std::move(fail)), m_done(done) {}
    ~RowInserts() = default;
    RowInserts(const RowInserts &) = delete;
    RowInserts &operator=(const RowInserts &) = delete;

    enum class Outcome { NotTaken, Taken, Stopped };
    // Takes the statement at p when it is a row of that form (`statementEnd` is then set after
    // its ';'); it is run with the rows that follow it, at the latest by flush().
    Outcome add(const char *p, const char *end, const char *&statementEnd)
    {
        const char *prefixEnd = insertPrefix(p, end);
        if (!prefixEnd)
            return Outcome::NotTaken;
        const size_t valuesBefore = m_values.size();
        const size_t buffersBefore = m_usedBuffers;
        const char *e = readValues(prefixEnd, end);
        const size_t columns = m_values.size() - valuesBefore;
        if (!e || columns == 0) {
            m_values.resize(valuesBefore);
            m_usedBuffers = buffersBefore;
            return Outcome::NotTaken;
        }
        const bool sameRun = !m_rows.empty() && columns == m_columns && size_t(prefixEnd - p) == m_prefix.size()
            && std::memcmp(p, m_prefix.data(), m_prefix.size()) == 0;
        if (!sameRun && !m_rows.empty()) {
            // The row just read goes after the pending ones: move its values out of the way.
            std::vector<Value> row(m_values.begin() + std::ptrdiff_t(valuesBefore), m_values.end());
            m_values.resize(valuesBefore);
            std::vector<std::string> rowBuffers;
            for (Value &v : row)
                if (v.owned >= 0) {
                    rowBuffers.push_back(std::move(m_buffers[size_t(v.owned)]));
                    v.owned = int(rowBuffers.size() - 1);
                }
            m_usedBuffers = buffersBefore;
            if (!flush())
                return Outcome::Stopped;
            for (Value &v : row)
                if (v.owned >= 0) {
                    buffer() = std::move(rowBuffers[size_t(v.owned)]);
                    v.owned = int(m_usedBuffers - 1);
                }
            m_values = std::move(row);
        }
        if (m_rows.empty()) {
            m_prefix.assign(p, prefixEnd);
            m_columns = columns;
            m_batchRows = batchRows(columns);
        }
        m_rows.push_back({p, e});
        for (size_t i = valuesBefore; i < m_values.size(); ++i)
            if (m_values[i].owned >= 0)
                m_pendingBytes += m_buffers[size_t(m_values[i].owned)].size();
        statementEnd = e;
        if ((m_rows.size() >= m_batchRows || m_pendingBytes >= kBatchBytes) && !flush())
            return Outcome::Stopped;
        return Outcome::Taken;
    }

    // Runs the rows taken so far; false when a failure stopped the script.
    bool flush()
    {
        if (m_rows.empty())
            return true;
        bool go = true;
        if (m_rows.size() > 1) {
            db::Statement *st = statement(m_rows.size());
            const bool ok = st && runRows(*st, 0, m_rows.size());
            if (ok) {
                m_done += int(m_rows.size());
            } else if (st && !m_db.inTransaction()) {
                // SQLite dropped the whole transaction (a full disk and the like): the rows
                // are gone with the rest of the script's work.
                go = m_fail(m_rows.front().from, m_rows.back().to, m_error);
            } else {
                // A row the table refuses undoes its statement only: the rows go again one by
                // one, so that the refused row is reported by itself.
                go = runSingly();
            }
        } else {
            go = runSingly();
        }
        clear();
        return go;
    }

private:
    struct Value {
        enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
        qint64 integer = 0;
        double real = 0;
        const char *from = nullptr; // text without doubled quotes, in the script itself
        size_t length = 0;
        int owned = -1; // else the buffer holding the text or the bytes
    };

    // "INSERT INTO name [(columns)] VALUES(": the position after the '('.
    static const char *insertPrefix(const char *p, const char *end)
    {
        if (!(p = keyword(p, end, "INSERT")) || !(p = keyword(skipSpace(p, end), end, "INTO")))
            return nullptr;
        if (!(p = identifier(skipSpace(p, end), end)))
            return nullptr;
        p = skipSpace(p, end);
        if (p < end && *p == '(') {
            for (;;) {
                if (!(p = identifier(skipSpace(p + 1, end), end)))
                    return nullptr;
                p = skipSpace(p, end);
                if (p < end && *p == ')')
                    break;
                if (p >= end || *p != ',')
                    return nullptr;
            }
            p = skipSpace(p + 1, end);
        }
        if (!(p = keyword(p, end, "VALUES")))
            return nullptr;
        p = skipSpace(p, end);
        return p < end && *p == '(' ? p + 1 : nullptr;
    }

    QByteArrayView ownedBytes(const Value &v) const
    {
        const std::string &b = m_buffers[size_t(v.owned)];
        return QByteArrayView(b.data(), qsizetype(b.size()));
    }

    std::string &buffer()
    {
        if (m_usedBuffers == m_buffers.size())
            m_buffers.emplace_back();
        std::string &b = m_buffers[m_usedBuffers++];
        b.clear();
        return b;
    }

    // Rows per statement: at most kBatchRows, and no more values than SQLite takes in one.
    size_t batchRows(size_t columns) const
    {
        const int limit = m_db.variableLimit();
        return std::clamp<size_t>(size_t(std::max(limit, 1)) / columns, 1, kBatchRows);
    }

    // The statement for `rows` rows of the pending table and columns; full batches and single
    // rows are kept for the next run, others are made for the one use.
    db::Statement *statement(size_t rows)
    {
        const bool keep = rows == 1 || rows == m_batchRows;
        std::string &key = m_key;
        key = m_prefix;
        key += '#';
        key += std::to_string(m_columns);
        key += '#';
        key += std::to_string(rows);
        if (keep)
            if (auto it = m_statements.find(key); it != m_statements.end())
                return it->second.isPrepared() ? &it->second : nullptr;
        std::string tuple = "?";
        for (size_t i = 1; i < m_columns; ++i)
            tuple += ",?";
        std::string sql = m_prefix; // ends with the first row's '('
        sql.reserve(sql.size() + rows * (tuple.size() + 3));
        for (size_t r = 0; r < rows; ++r) {
            if (r)
                sql += "),(";
            sql += tuple;
        }
        sql += ')';
        db::Statement st;
        try {
            st = m_db.prepare(QString::fromUtf8(sql.data(), qsizetype(sql.size())));
        } catch (const db::Error &) {
            // SQLite reports the fault when it reads the row itself
        }
        db::Statement &kept = keep ? m_statements.insert_or_assign(key, std::move(st)).first->second
                                   : (m_oneUse = std::move(st));
        return kept.isPrepared() ? &kept : nullptr;
    }

    // Binds rows [first, first + count) of the pending ones to st and runs it.
    bool runRows(db::Statement &st, size_t first, size_t count)
    {
        try {
            bindRows(st, first, count);
            st.exec();
            st.clearBindings();
            return true;
        } catch (const db::Error &e) {
            m_error = e.message();
            st.reset();
            st.clearBindings();
            return false;
        }
    }

    void bindRows(db::Statement &st, size_t first, size_t count)
    {
        int at = 1;
        for (size_t i = first * m_columns; i < (first + count) * m_columns; ++i, ++at) {
            const Value &v = m_values[i];
            switch (v.kind) {
            case Value::Null:
                st.bindNull(at);
                break;
            case Value::Integer:
                st.bindInteger(at, v.integer);
                break;
            case Value::Real:
                st.bindReal(at, v.real);
                break;
            case Value::Text:
                if (v.owned < 0)
                    st.bindUtf8View(at, QByteArrayView(v.from, qsizetype(v.length)));
                else
                    st.bindUtf8View(at, ownedBytes(v));
                break;
            case Value::Blob:
                st.bindBlobView(at, ownedBytes(v));
                break;
            }
        }
    }

    // The pending rows one statement each; a row that cannot be prepared goes to SQLite as it
    // is written, so that SQLite's own message names its fault.
    bool runSingly()
    {
        db::Statement *st = statement(1);
        for (size_t r = 0; r < m_rows.size(); ++r) {
            if (st) {
                if (runRows(*st, r, 1)) {
                    ++m_done;
                    continue;
                }
            } else {
                try {
                    m_db.execScript(QString::fromUtf8(m_rows[r].from, qsizetype(m_rows[r].to - m_rows[r].from)));
                    ++m_done;
                    continue;
                } catch (const db::Error &e) {
                    m_error = e.message();
                }
            }
            if (!m_fail(m_rows[r].from, m_rows[r].to, m_error))
                return false;
        }
        return true;
    }

    void clear()
    {
        m_rows.clear();
        m_values.clear();
        m_usedBuffers = 0;
        m_pendingBytes = 0;
        m_oneUse = db::Statement();
    }

    // The literals up to ")" and ";", appended to m_values: the position after the ';', or null
    // for any other form.
    const char *readValues(const char *p, const char *end)
    {
        for (;;) {
            p = skipSpace(p, end);
            if (p >= end)
                return nullptr;
            Value v;
            if (*p == '\'') {
                const char *q = ++p;
                bool doubled = false;
                for (;; ++q) {
                    if (q >= end)
                        return nullptr;
                    if (*q != '\'')
                        continue;
                    if (q + 1 < end && q[1] == '\'') {
                        doubled = true;
                        ++q;
                        continue;
                    }
                    break;
                }
                // SQLite reads no text past a NUL byte: such a row is left to SQLite to refuse.
                if (std::memchr(p, '\0', size_t(q - p)))
                    return nullptr;
                v.kind = Value::Text;
                if (doubled) {
                    std::string &b = buffer();
                    for (const char *c = p; c < q; ++c) {
                        b.push_back(*c);
                        if (*c == '\'')
                            ++c;
                    }
                    v.owned = int(m_usedBuffers - 1);
                } else {
                    v.from = p;
                    v.length = size_t(q - p);
                }
                p = q + 1;
            } else if ((*p == 'X' || *p == 'x') && p + 1 < end && p[1] == '\'') {
                const char *q = p + 2;
                const char *close = static_cast<const char *>(std::memchr(q, '\'', size_t(end - q)));
                if (!close || (close - q) % 2)
                    return nullptr;
                std::string &b = buffer();
                b.resize(size_t(close - q) / 2);
                if (!decodeHex(q, b.size(), b.data()))
                    return nullptr;
                v.kind = Value::Blob;
                v.owned = int(m_usedBuffers - 1);
                p = close + 1;
            } else if (const char *after = keyword(p, end, "NULL")) {
                p = after;
            } else if (!(p = number(p, end, v))) {
                return nullptr;
            }
            m_values.push_back(v);
            p = skipSpace(p, end);
            if (p < end && *p == ',') {
                ++p;
                continue;
            }
            if (p >= end || *p != ')')
                return nullptr;
            p = skipSpace(p + 1, end);
            return p < end && *p == ';' ? p + 1 : nullptr;
        }
    }

    // An integer or a decimal real with an optional sign.
    const char *number(const char *p, const char *end, Value &v)
    {
        bool negative = false;
        if (p < end && (*p == '-' || *p == '+')) {
            negative = *p == '-';
            p = skipSpace(p + 1, end);
        }
        const char *start = p;
        while (p < end && std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        const char *digitsEnd = p;
        bool real = false;
        if (p < end && *p == '.') {
            real = true;
            ++p;
            while (p < end && std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
        }
        if (p == start || (p == start + 1 && *start == '.'))
            return nullptr;
        if (p < end && (*p == 'e' || *p == 'E')) {
            real = true;
            ++p;
            if (p < end && (*p == '-' || *p == '+'))
                ++p;
            const char *exponent = p;
            while (p < end && std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
            if (p == exponent)
                return nullptr;
        }
        if (p < end && (isWordChar(*p) || *p == '.'))
            return nullptr;
        if (!real) {
            if (digitsEnd - start > 19)
                return nullptr;
            unsigned long long n = 0;
            for (const char *c = start; c < digitsEnd; ++c)
                n = n * 10 + unsigned(*c - '0');
            // Past the largest integer SQLite reads a real; that is left to SQLite.
            if (n > 9223372036854775807ull)
                return nullptr;
            v.kind = Value::Integer;
            v.integer = negative ? -qint64(n) : qint64(n);
            return p;
        }
        // SQLite's own conversion, so that every real comes back with the bits SQLite gives it.
        double d = 0;
        try {
            if (!m_real)
                m_real.emplace(m_db);
            d = m_real->read(QByteArrayView(start, p - start));
        } catch (const db::Error &) {
            return nullptr; // left to SQLite
        }
        v.kind = Value::Real;
        v.real = negative ? -d : d;
        return p;
    }

    struct Row {
        const char *from;
        const char *to;
    };
    static constexpr size_t kBatchRows = 500;
    // Bytes of decoded BLOBs and texts waiting at most; large pictures go in smaller batches.
    static constexpr size_t kBatchBytes = size_t(16) << 20;

    db::Database &m_db;
    Fail m_fail;
    int &m_done;
    std::optional<db::RealReader> m_real;
    std::unordered_map<std::string, db::Statement> m_statements;
    db::Statement m_oneUse;
    // The rows taken and not yet run: one table and column list, their values row after row.
    std::string m_prefix;
    size_t m_columns = 0;
    size_t m_batchRows = 1;
    std::vector<Row> m_rows;
    std::vector<Value> m_values;
    std::vector<std::string> m_buffers;
    size_t m_usedBuffers = 0;
    size_t m_pendingBytes = 0;
    std::string m_key;
    QString m_error;
};

} // namespace

QString failureText(const QString &script, const StatementFailure &failure)
{
    const QString where = failure.line > 0 ? QStringLiteral(" บรรทัด %1").arg(failure.line) : QString();
    return script + where + QStringLiteral(": ") + failure.error + QStringLiteral("\n\n") + failure.statement;
}

TransactionWord transactionWord(const char *sql, int length)
{
    const char *p = sql;
    const char *end = sql + length;
    const std::string first = nextWord(p, end);
    if (first == "BEGIN")
        return TransactionWord::Begin;
    if (first == "COMMIT" || first == "END")
        return TransactionWord::Commit;
    if (first == "ROLLBACK") {
        // "ROLLBACK [TRANSACTION] TO [SAVEPOINT] name" only goes back to a savepoint of the script.
        for (std::string w = nextWord(p, end); !w.empty(); w = nextWord(p, end))
            if (w == "TO")
                return TransactionWord::None;
        return TransactionWord::Rollback;
    }
    return TransactionWord::None;
}

ScriptOutcome runRestoreScript(db::Database &db, const QString &name, const QByteArray &sql, RestoreMode mode)
{
    ScriptOutcome out;
    out.name = name;
    if (!db.isOpen()) {
        out.failures.append({QString(), QStringLiteral("database is not open")});
        return out;
    }
    ScriptSavepoint sp(db);
    if (!sp.isOpen()) {
        out.failures.append({QString(), sp.error()});
        return out;
    }

    // sql is NUL-terminated (QByteArray), so prepare reads one statement at a time without
    // copying the rest of the script.
    const char *p = sql.constData();
    const char *end = p + sql.size();
    LineCounter lines(p);
    auto fail = [&](const char *from, const char *to, const QString &error) {
        out.failures.append({statementText(from, to), error, lines.lineOf(from)});
        sp.noteLost();
        if (mode == RestoreMode::RollbackOnError) {
            sp.rollback();
            out.rolledBack = true;
            return false;
        }
        if (!sp.isOpen()) {
            // SQLite undid the script's work itself (a full disk and the like): the rest of it
            // alone would leave the table partly restored, so the script stops here.
            out.rolledBack = true;
            return false;
        }
        return true;
    };

    db::ScriptStatement next;
    RowInserts rows(db, [&](const char *from, const char *to, const QString &error) { return fail(from, to, error); },
                    out.statements);
    while (p < end) {
        p = db::skipBlanksAndComments(p, end);
        if (p >= end)
            break;
        const char *rowEnd = nullptr;
        switch (rows.add(p, end, rowEnd)) {
        case RowInserts::Outcome::Taken:
            p = rowEnd;
            continue;
        case RowInserts::Outcome::Stopped:
            return out;
        case RowInserts::Outcome::NotTaken:
            break;
        }
        if (!rows.flush())
            return out;
        if (!next.next(db, p, end))
            break; // only comments were left
        if (!next.statement.isPrepared()) {
            if (!fail(next.begin, next.end, next.error))
                return out;
            continue;
        }
        if (const char *w = next.begin; nextWord(w, next.end) == "VACUUM") {
            // VACUUM rewrites the whole database, and VACUUM INTO writes a file anywhere.
            next.statement = db::Statement();
            if (!fail(next.begin, next.end, QStringLiteral("สคริปต์สั่ง VACUUM ไม่ได้ (VACUUM INTO เขียนแฟ้มอื่นนอกฐานข้อมูล)")))
                return out;
            continue;
        }
        switch (transactionWord(next.begin, int(next.end - next.begin))) {
        case TransactionWord::Begin:
        case TransactionWord::Commit:
            continue;
        case TransactionWord::Rollback:
            next.statement = db::Statement(); // not running while the work is undone
            sp.rollback();
            out.rolledBack = true;
            continue;
        case TransactionWord::None:
            break;
        }
        try {
            next.statement.exec();
            ++out.statements;
        } catch (const db::Error &e) {
            next.statement = db::Statement();
            if (!fail(next.begin, next.end, e.message()))
                return out;
        }
    }
    if (!rows.flush())
        return out;
    const QString err = sp.release();
    if (!err.isEmpty()) {
        out.failures.append({QStringLiteral("RELEASE"), err});
        out.rolledBack = true;
    }
    return out;
}

} // namespace shell
