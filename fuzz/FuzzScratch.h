#pragma once
// What the importers' fuzzers share: a scratch data folder that lives as long as the program, a
// database made once as a template, and a fresh in-memory copy of it for every input, so that an
// input never sees what an earlier one wrote.

#include "core/UserError.h"
#include "db/Database.h"
#include "formats/ReadError.h"
#include "school/TableEngine.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>

namespace fuzzscratch {

// The folder (ending with "/") that ZORV_HOME names for the run.
inline QString folder()
{
    static const QString path = [] {
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv); // lives as long as the program
        static QTemporaryDir dir;
        qputenv("ZORV_HOME", QFile::encodeName(dir.path()));
        return dir.path() + QLatin1Char('/');
    }();
    return path;
}

// Writes bytes to a file of the scratch folder (replacing it) and gives its path.
inline QString writeFile(const QString &relative, const QByteArray &bytes)
{
    const QString path = folder() + relative;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    f.write(bytes);
    return path;
}

// The tables of the school as the program makes them when it starts (the settings, the school's
// particulars, the room counts, the name titles).
inline void makeSchoolTables(db::Database &db)
{
    school::ensureStartupTables(db);
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("std"), QStringLiteral("0000"));
}

// A database made once by `make`; each input works inside a transaction of it that is rolled back
// afterwards (the imports' own transactions nest in it as savepoints), so that an input never sees
// what an earlier one wrote and the schema is not read again for every input.
class Template {
public:
    explicit Template(const std::function<void(db::Database &)> &make) : m_db(QStringLiteral(":memory:")) { make(m_db); }
    void run(const std::function<void(db::Database &)> &work)
    {
        db::Transaction scratch(m_db);
        work(m_db);
    } // rolled back

private:
    db::Database m_db;
};

// A database error is the import's answer to data the tables refuse (a constraint, a type); a
// statement that SQLite cannot even read, or that names a table or column that is not there,
// means text of the file reached the SQL, or a name was built wrong: that is a fault.
inline void checkDbError(const db::Error &e)
{
    for (const char *fault : {"syntax error", "unrecognized token", "no such column", "no such table", "incomplete input", "within a transaction"})
        if (e.message().contains(QLatin1String(fault)))
            qFatal("faulty SQL: %s\n%s", qPrintable(e.message()), qPrintable(e.sql()));
}

// Runs an import, taking the ways it refuses an input (a file it cannot read or write, data the
// database refuses, a message for the user) as answers; anything else escapes and fails the run.
inline void refusalsAllowed(const std::function<void()> &work)
{
    try {
        work();
    } catch (const formats::FileError &) {
    } catch (const db::Error &e) {
        checkDbError(e);
    } catch (const core::UserError &) {
    }
}

// The input's bytes after the first `skip`.
inline QByteArray rest(const uint8_t *data, size_t size, size_t skip)
{
    return size <= skip ? QByteArray() : QByteArray(reinterpret_cast<const char *>(data) + skip, qsizetype(size - skip));
}

} // namespace fuzzscratch
