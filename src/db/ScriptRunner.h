#pragma once
// Runs SQL text of several statements one statement at a time, so that a failing statement can
// be reported with its own text and, when wanted, skipped while the rest of the script goes on.

#include "db/Database.h"

#include <functional>

namespace db {

struct ScriptError {
    QString statement; // the failing statement's text, trimmed
    QString message;   // the database's message
    int code = 0;
};

struct ScriptResult {
    int executed = 0;          // statements that ran without error
    QList<ScriptError> errors; // in script order
    bool ok() const { return errors.isEmpty(); }
};

class ScriptRunner {
public:
    enum class Mode {
        StopAtFirstError, // the first failure ends the run and is thrown as db::Error (sql() = statement)
        RunAll,           // every failure is recorded and the run goes on with the next statement
    };

    explicit ScriptRunner(Database &db) : m_db(db) {}

    // Called before each statement runs (statement number from 0, its text); for progress.
    std::function<void(int index, const QString &statement)> onStatement;
    // Called for each failure in RunAll mode; returning false ends the run there.
    std::function<bool(const ScriptError &error)> onError;

    ScriptResult run(const QString &script, Mode mode = Mode::StopAtFirstError);

private:
    Database &m_db;
};

// One statement of SQL text, prepared. `statement` is empty when SQLite could not prepare it;
// `error` says why, and `end` is then the first ';' after which the text is a complete statement
// (so that ';' inside quotes, comments and trigger bodies does not count), or the text's end.
struct ScriptStatement {
    const char *begin = nullptr; // the statement's first character
    const char *end = nullptr;   // after its ';'
    Statement statement;
    QString error;
    int code = 0;

    // Prepares the statement at pos (after blanks, comments and empty statements) and moves pos
    // to its end; false when only those were left. Text after a NUL byte is a statement that
    // could not be prepared (nulByteMessage()), reaching to the text's end. The text must be
    // NUL-terminated at `end` (as a QByteArray's is): SQLite then reads it in place instead of
    // copying the rest of the text for every statement.
    bool next(Database &db, const char *&pos, const char *end);
};

// The message of a script that holds a NUL byte outside comments: SQLite reads no further.
QString nulByteMessage();

// Skips blanks and SQL comments, so that a statement's text starts with the statement itself.
const char *skipBlanksAndComments(const char *p, const char *end);

} // namespace db
