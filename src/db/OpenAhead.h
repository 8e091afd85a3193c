#pragma once
// A database file opened ahead on a thread of its own. SQLite reads the whole schema of a file on
// a connection's first statement: a school's file with 20 cohort years holds 1,207 tables (2 MB
// of CREATE TABLE text), which takes some hundred milliseconds. The program's start opens its
// file this way while it builds its windows, and then takes the connection:
//
//   db::OpenAhead ahead(path);          // returns at once
//   ...                                 // other work meanwhile
//   if (!ahead.handTo(database, path))  // waits for the thread
//       database.open(path);            // not opened ahead (no such file, or it failed): as usual
//
// Nothing is made ahead: a missing file is left for the usual open (which reports failures).

#include "db/Database.h"

#include <QString>
#include <thread>

namespace db {

class OpenAhead {
public:
    explicit OpenAhead(const QString &path);
    ~OpenAhead();
    OpenAhead(const OpenAhead &) = delete;
    OpenAhead &operator=(const OpenAhead &) = delete;

    // Hands the connection to `db` when the file opened ahead is `path` and it opened well; the
    // connection is handed once.
    bool handTo(Database &db, const QString &path);

private:
    void wait();

    QString m_path;
    Database m_db;
    bool m_opened = false; // by the thread; read after it has ended
    std::thread m_thread;
};

} // namespace db
