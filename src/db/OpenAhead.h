#pragma once
// A database file opened ahead on a thread of its own. SQLite reads the whole schema of a file on
// a connection's first statement: a school's file with 20 cohort years holds 1,207 tables (2 MB
// of CREATE TABLE text), which takes some hundred milliseconds. The program's start opens its
// file this way while it builds its windows, and then takes the connection:
//
//   db::OpenAhead ahead(path);          // returns at once
//   ...                                 // other work meanwhile
//   if (!ahead.handTo(database, path))  // waits for the thread
//       database.open(path);            // not opened ahead (no such file, it failed, the thread
//                                       // was given no time): as usual
//
// The thread reads at idle priority: the start's own work on the main thread (the first window)
// is never kept waiting by it, and it reads while a processor is otherwise idle (as it is once
// the main thread waits for it). A thread the machine gives no time while the main thread waits
// (every processor busy with other programs) is left to end on its own, its connection closed,
// and handTo answers false so that the file is opened as usual.
//
// Nothing is made ahead: a missing file is left for the usual open (which reports failures).

#include "db/Database.h"

#include <QString>

#include <functional>
#include <memory>
#include <thread>

namespace db {

class OpenAhead {
public:
    // `beforeOpen`, when given, runs on the thread before it opens the file (tests hold the
    // thread with it, as a machine that gives it no time would).
    explicit OpenAhead(const QString &path, std::function<void()> beforeOpen = {});
    ~OpenAhead();
    OpenAhead(const OpenAhead &) = delete;
    OpenAhead &operator=(const OpenAhead &) = delete;

    // Hands the connection to `db` when the file opened ahead is `path` and it opened well; the
    // connection is handed once.
    bool handTo(Database &db, const QString &path);

private:
    struct State;
    // Whether the thread has ended its work, waiting while it is given time.
    bool waitWhileRead();

    QString m_path;
    std::shared_ptr<State> m_state; // shared with the thread, which may outlive this
    std::thread m_thread;
};

} // namespace db
