#pragma once
// Runs one restore script (one table's dump, or any SQL script) statement by statement.

#include <QByteArray>
#include <QList>
#include <QString>

namespace db {
class Database;
}

namespace shell {

enum class RestoreMode {
    // Each script runs inside its own savepoint; the first failing statement rolls the script's
    // work back, so its table stays as it was, and the script stops there.
    RollbackOnError,
    // Every statement runs; a failing one is reported and skipped (for archives whose scripts
    // fail harmlessly in places).
    ContinueOnError,
};

struct StatementFailure {
    QString statement;
    QString error;
    int line = 0; // the script's line where the statement starts, from 1 (0: not in the script)
};

// A failure as the restore lists it: the script's name, the line, the error and the statement.
QString failureText(const QString &script, const StatementFailure &failure);

struct ScriptOutcome {
    QString name;
    int statements = 0;               // statements that ran without error
    QList<StatementFailure> failures; // statements that failed, in order
    bool rolledBack = false;          // the script's work was undone
    bool failed() const { return !failures.isEmpty(); }
};

// Runs the SQL text (UTF-8) against db. BEGIN, COMMIT, END and ROLLBACK statements of the
// script are recognised: the first three are skipped, since the script already runs inside a
// savepoint, and ROLLBACK undoes the script's work so far. Never throws for SQL errors.
ScriptOutcome runRestoreScript(db::Database &db, const QString &name, const QByteArray &sql, RestoreMode mode);

// The kind of transaction statement that a statement is, from its first keyword.
enum class TransactionWord { None, Begin, Commit, Rollback };
TransactionWord transactionWord(const char *sql, int length);

} // namespace shell
