#include "db/ScriptRunner.h"
#include "db/RawHandles.h"

#include <sqlite3.h>

namespace db {

namespace {

// The end of the statement that starts at `start` when SQLite could not prepare it: the first
// ';' after which the text so far is a complete statement (so that ';' inside quotes, comments
// and trigger bodies does not count), or the end of the text.
const char *endOfBrokenStatement(const char *start, const char *end)
{
    QByteArray piece;
    for (const char *p = start; p < end; ++p) {
        if (*p != ';')
            continue;
        piece = QByteArray(start, int(p - start + 1));
        if (sqlite3_complete(piece.constData()))
            return p + 1;
    }
    return end;
}

QString statementText(const ScriptStatement &s)
{
    return QString::fromUtf8(s.begin, int(s.end - s.begin)).trimmed();
}

// Steps a prepared statement to its end; false with SQLite's message and code when it fails.
bool runStatement(Statement &st, QString &message, int &code)
{
    int rc;
    while ((rc = sqlite3_step(RawHandles::of(st))) == SQLITE_ROW) {}
    if (rc == SQLITE_DONE)
        return true;
    message = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(RawHandles::of(st))));
    code = rc;
    sqlite3_reset(RawHandles::of(st));
    return false;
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
    pos = skipBlanksAndComments(pos, end);
    if (pos >= end)
        return false;
    sqlite3 *h = RawHandles::of(db);
    const char *tail = nullptr;
    sqlite3_stmt *st = nullptr;
    // With the terminating NUL counted SQLite reads the text in place.
    const int rc = sqlite3_prepare_v2(h, pos, int(end - pos) + 1, &st, &tail);
    if (rc == SQLITE_OK && !st) {
        pos = end; // only blanks or comments were left
        return false;
    }
    begin = pos;
    code = rc;
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        error = QString::fromUtf8(sqlite3_errmsg(h));
        this->end = endOfBrokenStatement(pos, end);
    } else {
        statement = Statement(&db, st);
        this->end = tail && tail <= end ? tail : end;
    }
    pos = this->end;
    return true;
}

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
