#pragma once
// What a script from outside the program (an archive being restored) may not do on a database.

#include "db/Database.h"

struct sqlite3;

namespace db {

// While it lives, these statements are refused when they are prepared on db: ATTACH and DETACH
// (VACUUM INTO attaches the file it writes, so it is refused too) and PRAGMA writable_schema;
// SQLite's defensive mode keeps the schema table from being written any other way. A refused
// statement fails with SQLITE_AUTH, its message saying in Thai what was refused. One at a time per
// connection.
class ScriptRestrictions {
public:
    explicit ScriptRestrictions(Database &db);
    ~ScriptRestrictions();
    ScriptRestrictions(const ScriptRestrictions &) = delete;
    ScriptRestrictions &operator=(const ScriptRestrictions &) = delete;

private:
    Database &m_db;
    int m_defensive = 0; // SQLite's defensive mode before
};

// SQLite's message for the failure `rc` of connection h, preceded by what ScriptRestrictions
// refused when that was the cause.
QString explainedFailure(sqlite3 *h, int rc, const QString &sqliteMessage);

} // namespace db
