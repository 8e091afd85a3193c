#include "shell/RestoreScript.h"
#include "db/ScriptRunner.h"

#include "db/Database.h"

#include <sqlite3.h>

#include <atomic>
#include <cctype>
#include <cstring>
#include <string>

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

// The end of the statement that starts at p (after its ';'), found with SQLite's own notion of
// a complete statement, so that ';' inside quotes does not count.
const char *statementEnd(const char *p, const char *end)
{
    const char *q = p;
    while ((q = static_cast<const char *>(std::memchr(q, ';', size_t(end - q))))) {
        ++q;
        const std::string piece(p, q);
        if (sqlite3_complete(piece.c_str()))
            return q;
    }
    return end;
}

QString statementText(const char *p, const char *e)
{
    constexpr int kShown = 4000;
    QString s = QString::fromUtf8(p, int(e - p)).trimmed();
    if (s.size() > kShown)
        s = s.left(kShown) + QStringLiteral(" …");
    return s;
}

class ScriptSavepoint {
public:
    explicit ScriptSavepoint(sqlite3 *h) : m_h(h)
    {
        static std::atomic<int> counter{0};
        m_name = "zorv_restore_" + std::to_string(++counter);
        open();
    }
    bool open() { return m_open = exec("SAVEPOINT " + m_name); }
    bool isOpen() const { return m_open; }
    // SQLite drops the whole transaction on some errors; the savepoint is gone then.
    void noteLost()
    {
        if (m_open && sqlite3_get_autocommit(m_h))
            m_open = false;
    }
    void rollback()
    {
        noteLost();
        if (m_open)
            exec("ROLLBACK TO " + m_name);
    }
    QString release()
    {
        noteLost();
        if (!m_open)
            return {};
        if (exec("RELEASE " + m_name)) {
            m_open = false;
            return {};
        }
        const QString err = QString::fromUtf8(sqlite3_errmsg(m_h));
        rollback();
        exec("RELEASE " + m_name);
        m_open = false;
        return err;
    }
    ~ScriptSavepoint()
    {
        if (m_open) {
            rollback();
            exec("RELEASE " + m_name);
        }
    }
private:
    bool exec(const std::string &sql) { return sqlite3_exec(m_h, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3 *m_h;
    std::string m_name;
    bool m_open = false;
};

} // namespace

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
    sqlite3 *h = db.handle();
    if (!h) {
        out.failures.append({QString(), QStringLiteral("database is not open")});
        return out;
    }
    ScriptSavepoint sp(h);
    if (!sp.isOpen()) {
        out.failures.append({QString(), QString::fromUtf8(sqlite3_errmsg(h))});
        return out;
    }

    // sql is NUL-terminated (QByteArray), so prepare reads one statement at a time without
    // copying the rest of the script.
    const char *p = sql.constData();
    const char *end = p + sql.size();
    auto fail = [&](const char *from, const char *to, const QString &error) {
        out.failures.append({statementText(from, to), error});
        sp.noteLost();
        if (mode == RestoreMode::RollbackOnError) {
            sp.rollback();
            out.rolledBack = true;
            return false;
        }
        if (!sp.isOpen()) {
            out.rolledBack = true; // SQLite undid the script's work itself
            sp.open();
        }
        return true;
    };

    while (p < end) {
        p = db::skipBlanksAndComments(p, end);
        if (p >= end)
            break;
        sqlite3_stmt *st = nullptr;
        const char *tail = nullptr;
        if (sqlite3_prepare_v2(h, p, -1, &st, &tail) != SQLITE_OK) {
            const QString err = QString::fromUtf8(sqlite3_errmsg(h));
            sqlite3_finalize(st);
            const char *e = statementEnd(p, end);
            if (!fail(p, e, err))
                return out;
            p = e;
            continue;
        }
        if (!st) { // only comments were left
            p = tail && tail > p ? tail : end;
            continue;
        }
        const char *e = tail ? tail : end;
        switch (transactionWord(p, int(e - p))) {
        case TransactionWord::Begin:
        case TransactionWord::Commit:
            sqlite3_finalize(st);
            p = e;
            continue;
        case TransactionWord::Rollback:
            sqlite3_finalize(st);
            sp.rollback();
            out.rolledBack = true;
            p = e;
            continue;
        case TransactionWord::None:
            break;
        }
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            const QString err = QString::fromUtf8(sqlite3_errmsg(h));
            sqlite3_finalize(st);
            if (!fail(p, e, err))
                return out;
        } else {
            sqlite3_finalize(st);
            ++out.statements;
        }
        p = e;
    }
    const QString err = sp.release();
    if (!err.isEmpty()) {
        out.failures.append({QStringLiteral("RELEASE"), err});
        out.rolledBack = true;
    }
    return out;
}

} // namespace shell
