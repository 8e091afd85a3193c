#include "db/ScriptRunner.h"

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

struct Piece {
    const char *begin;
    const char *end;
    sqlite3_stmt *stmt; // null when preparing failed or the piece is empty
    int rc;
    QString error;
};

// Prepares the next statement from `pos`; returns false at the end of the text.
bool nextPiece(sqlite3 *h, const char *&pos, const char *end, Piece &out)
{
    pos = skipBlanksAndComments(pos, end);
    while (pos < end) {
        const char *tail = nullptr;
        sqlite3_stmt *st = nullptr;
        const int rc = sqlite3_prepare_v2(h, pos, int(end - pos), &st, &tail);
        if (rc == SQLITE_OK && !st) {
            // Only blanks or comments were left.
            pos = end;
            return false;
        }
        out.begin = pos;
        out.stmt = st;
        out.rc = rc;
        if (rc != SQLITE_OK) {
            out.error = QString::fromUtf8(sqlite3_errmsg(h));
            out.end = endOfBrokenStatement(pos, end);
        } else {
            out.end = tail ? tail : end;
        }
        pos = out.end;
        return true;
    }
    return false;
}

QString pieceText(const Piece &p)
{
    return QString::fromUtf8(p.begin, int(p.end - p.begin)).trimmed();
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


ScriptResult ScriptRunner::run(const QString &script, Mode mode)
{
    if (!m_db.isOpen())
        throw Error(QStringLiteral("database is not open"));
    sqlite3 *h = m_db.handle();
    ScriptResult result;
    const QByteArray text = script.toUtf8();
    const char *pos = text.constData();
    const char *end = pos + text.size();
    Piece piece{};
    int index = 0;
    while (nextPiece(h, pos, end, piece)) {
        const QString statement = pieceText(piece);
        if (onStatement)
            onStatement(index, statement);
        ++index;
        int rc = piece.rc;
        QString message = piece.error;
        if (piece.stmt) {
            while ((rc = sqlite3_step(piece.stmt)) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE)
                rc = SQLITE_OK;
            else
                message = QString::fromUtf8(sqlite3_errmsg(h));
            sqlite3_finalize(piece.stmt);
            piece.stmt = nullptr;
        }
        if (rc == SQLITE_OK) {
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
