#pragma once
// The SQLite handles behind a Database and a Statement, for the db library's own fast paths (and
// a test that makes the database fail on purpose). The rest of the program never sees them.

#include "db/Database.h"

namespace db {

struct RawHandles {
    static sqlite3 *of(const Database &db) { return db.m_db; }
    static sqlite3_stmt *of(const Statement &statement) { return statement.m_stmt; }
};

} // namespace db
