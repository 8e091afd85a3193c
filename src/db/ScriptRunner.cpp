#include "db/ScriptRunner.h"
#include "db/RawHandles.h"
#include "db/ScriptRestrictions.h"

#include <sqlite3.h>

#include <cctype>
#include <cstring>

namespace db {

namespace {

bool isIdentifierChar(unsigned char c) { return c >= 0x80 || std::isalnum(c) || c == '_' || c == '$'; }

// The kind of a word for the completeness scan below.
enum Token { Semi, Blank, Other, Explain, Create, Temp, Trigger, End };

Token wordToken(const char *p, size_t n)
{
    const QByteArrayView w(p, qsizetype(n));
    auto is = [&w](const char *k) { return w.compare(QByteArrayView(k), Qt::CaseInsensitive) == 0; };
    if (is("create"))
        return Create;
    if (is("trigger"))
        return Trigger;
    if (is("temp") || is("temporary"))
        return Temp;
    if (is("end"))
        return End;
    if (is("explain"))
        return Explain;
    return Other;
}

// The end of the statement that starts at `start` when SQLite could not prepare it: the first
// ';' after which the text so far is a complete statement, or the end of the text. The text is
// read once, with the rules of sqlite3_complete(): ';' inside quotes, comments and the body of
// CREATE TRIGGER does not end the statement, and SQLite reads nothing past a NUL byte.
const char *endOfBrokenStatement(const char *start, const char *end)
{
    // States: 0 nothing yet, 1 after a complete statement, 2 in a statement, 3 after EXPLAIN,
    // 4 after CREATE, 5 in CREATE TRIGGER, 6 after ';' in its body, 7 after END there.
    static constexpr unsigned char next[8][8] = {
        // Semi Blank Other Explain Create Temp Trigger End
        {1, 0, 2, 3, 4, 2, 2, 2}, {1, 1, 2, 3, 4, 2, 2, 2}, {1, 2, 2, 2, 2, 2, 2, 2}, {1, 3, 3, 2, 4, 2, 2, 2},
        {1, 4, 2, 2, 2, 4, 5, 2}, {6, 5, 5, 5, 5, 5, 5, 5}, {6, 6, 5, 5, 5, 5, 5, 7}, {1, 7, 5, 5, 5, 5, 5, 5},
    };
    // SQLite reads nothing past a NUL byte: a statement can only be complete before it.
    const char *nul = static_cast<const char *>(std::memchr(start, '\0', size_t(end - start)));
    const char *limit = nul ? nul : end;
    int state = 0;
    for (const char *p = start; p < limit; ++p) {
        Token token = Other;
        switch (*p) {
        case ';':
            token = Semi;
            break;
        case ' ':
        case '\t':
        case '\n':
        case '\r':
        case '\f':
        case '\v':
            token = Blank;
            break;
        case '/':
            if (p + 1 < limit && p[1] == '*') {
                const char *close = static_cast<const char *>(std::memchr(p + 2, '*', size_t(limit - p - 2)));
                while (close && !(close + 1 < limit && close[1] == '/'))
                    close = static_cast<const char *>(std::memchr(close + 1, '*', size_t(limit - close - 1)));
                if (!close)
                    return end;
                p = close + 1;
                token = Blank;
            }
            break;
        case '-':
            if (p + 1 < limit && p[1] == '-') {
                const char *eol = static_cast<const char *>(std::memchr(p, '\n', size_t(limit - p)));
                if (!eol)
                    return end;
                p = eol;
                token = Blank;
            }
            break;
        case '[':
        case '`':
        case '"':
        case '\'': {
            const char close = *p == '[' ? ']' : *p;
            const char *q = static_cast<const char *>(std::memchr(p + 1, close, size_t(limit - p - 1)));
            if (!q)
                return end;
            p = q;
            break;
        }
        default:
            if (isIdentifierChar(static_cast<unsigned char>(*p))) {
                const char *w = p;
                while (p + 1 < limit && isIdentifierChar(static_cast<unsigned char>(p[1])))
                    ++p;
                token = wordToken(w, size_t(p - w + 1));
            }
            break;
        }
        state = next[state][token];
        if (token == Semi && state == 1)
            return p + 1;
    }
    return end;
}

QString statementText(const ScriptStatement &s)
{
    return QString::fromUtf8(s.begin, int(s.end - s.begin)).trimmed();
}

// Steps a prepared statement to its end; false with SQLite's message and code when it fails.
// A failure that ended the transaction the script runs in is thrown: nothing after it may run.
bool runStatement(Statement &st, QString &message, int &code)
{
    try {
        while (st.step()) {}
        return true;
    } catch (const Error &e) {
        if (e.endedTransaction())
            throw;
        message = e.message();
        code = e.code();
        return false;
    }
}

} // namespace

// Skips blanks and comments, so that a statement's text starts with the statement itself.
const char *skipBlanksAndComments(const char *p, const char *end)
{
    while (p < end) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v') {
            ++p;
        } else if (*p == '-' && p + 1 < end && p[1] == '-') {
            while (p < end && *p != '\n')
                ++p;
        } else if (*p == '/' && p + 1 < end && p[1] == '*') {
            p += 2;
            while (p + 1 < end && !(p[0] == '*' && p[1] == '/'))
                ++p;
            p = p + 1 < end ? p + 2 : end;
        } else {
            break;
        }
    }
    return p;
}

bool ScriptStatement::next(Database &db, const char *&pos, const char *end)
{
    statement = Statement();
    error.clear();
    code = 0;
    sqlite3 *h = RawHandles::of(db);
    const char *tail = nullptr;
    sqlite3_stmt *st = nullptr;
    int rc = SQLITE_OK;
    // Empty statements (a lone ';') give no statement and move on; SQLite also gives none at a
    // NUL byte, where it stops as at the text's end.
    for (;;) {
        pos = skipBlanksAndComments(pos, end);
        if (pos >= end)
            return false;
        tail = nullptr;
        // With the terminating NUL counted SQLite reads the text in place.
        rc = sqlite3_prepare_v2(h, pos, int(end - pos) + 1, &st, &tail);
        if (rc != SQLITE_OK || st || !tail || tail <= pos || tail > end)
            break;
        pos = tail;
    }
    begin = pos;
    code = rc;
    if (rc == SQLITE_OK && !st) {
        // Text after a NUL byte, which SQLite cannot read: the script cannot run whole.
        code = SQLITE_ERROR;
        error = nulByteMessage();
        this->end = end;
    } else if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        error = explainedFailure(h, rc, QString::fromUtf8(sqlite3_errmsg(h)));
        this->end = endOfBrokenStatement(pos, end);
        if (this->end == end && std::memchr(pos, '\0', size_t(end - pos)))
            error += QStringLiteral("; ") + nulByteMessage();
    } else {
        statement = Statement(&db, st);
        this->end = tail && tail <= end ? tail : end;
    }
    pos = this->end;
    return true;
}

QString nulByteMessage() { return QStringLiteral("สคริปต์มีไบต์ NUL (รหัส 0) อ่านข้อความต่อจากนั้นไม่ได้"); }

ScriptResult ScriptRunner::run(const QString &script, Mode mode)
{
    if (!m_db.isOpen())
        throw Error(QStringLiteral("database is not open"));
    ScriptResult result;
    const QByteArray text = script.toUtf8();
    const char *pos = text.constData();
    const char *end = pos + text.size();
    ScriptStatement piece;
    int index = 0;
    while (piece.next(m_db, pos, end)) {
        const QString statement = statementText(piece);
        if (onStatement)
            onStatement(index, statement);
        ++index;
        int rc = piece.code;
        QString message = piece.error;
        if (!piece.statement.isPrepared()) {
            // not prepared: reported below
        } else if (runStatement(piece.statement, message, rc)) {
            ++result.executed;
            continue;
        }
        ScriptError err{statement, message, rc};
        if (mode == Mode::StopAtFirstError)
            throw Error(message, rc, statement);
        result.errors.append(err);
        if (onError && !onError(err))
            break;
    }
    return result;
}

} // namespace db
