/*
 * Limits what SQL may do on a connection for the lifetime of an object. The constructor installs
 * authorize(), which SQLite calls while preparing statements; a denial is recorded per connection
 * in refusals, and explainedFailure() reads it back to build the message. The mutex guards that
 * shared map, as connections may be used on different threads.
 */
#include "db/ScriptRestrictions.h"
#include "db/RawHandles.h"

#include <QHash>
#include <QMutex>

#include <sqlite3.h>

namespace db {

namespace {

// What was refused last on each restricted connection.
QMutex refusalsMutex;
QHash<const sqlite3 *, QString> refusals;

void refuse(sqlite3 *h, const QString &what)
{
    QMutexLocker lock(&refusalsMutex);
    refusals.insert(h, what);
}

int authorize(void *data, int action, const char *a, const char *b, const char *, const char *)
{
    auto *h = static_cast<sqlite3 *>(data);
    const auto text = [](const char *s) { return s ? QString::fromUtf8(s) : QString(); };
    switch (action) {
    case SQLITE_ATTACH:
        refuse(h, QStringLiteral("สคริปต์ต่อหรือเขียนแฟ้มฐานข้อมูลอื่นไม่ได้ (ATTACH หรือ VACUUM INTO แฟ้ม %1)").arg(text(a)));
        return SQLITE_DENY;
    case SQLITE_DETACH:
        refuse(h, QStringLiteral("สคริปต์ปลดฐานข้อมูล %1 ไม่ได้ (DETACH)").arg(text(a)));
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        if (a && qstricmp(a, "writable_schema") == 0 && b) {
            refuse(h, QStringLiteral("สคริปต์แก้โครงสร้างของฐานข้อมูลโดยตรงไม่ได้ (PRAGMA writable_schema)"));
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    default:
        return SQLITE_OK;
    }
}

} // namespace

ScriptRestrictions::ScriptRestrictions(Database &db) : m_db(db)
{
    sqlite3 *h = RawHandles::of(db);
    if (!h)
        return;
    // The value -1 changes nothing and only reports the present mode, which the destructor puts
    // back.
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, -1, &m_defensive);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(h, &authorize, h);
}

ScriptRestrictions::~ScriptRestrictions()
{
    sqlite3 *h = RawHandles::of(m_db);
    if (!h)
        return;
    sqlite3_set_authorizer(h, nullptr, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, m_defensive, nullptr);
    QMutexLocker lock(&refusalsMutex);
    // A later connection could get the same address, and would otherwise inherit this one's
    // refusal text.
    refusals.remove(h);
}

QString explainedFailure(sqlite3 *h, int rc, const QString &sqliteMessage)
{
    // The low byte is the primary result code, so an extended code such as 279 (23 + 256) still
    // counts as SQLITE_AUTH, which is 23.
    if ((rc & 0xFF) != SQLITE_AUTH)
        return sqliteMessage;
    QMutexLocker lock(&refusalsMutex);
    const QString refused = refusals.value(h);
    return refused.isEmpty() ? sqliteMessage : refused + QStringLiteral(" (") + sqliteMessage + QLatin1Char(')');
}

} // namespace db
