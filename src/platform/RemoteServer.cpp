/*
 * Reads a server's address from an ini file and runs SQL on that server through Qt's QMYSQL
 * driver. makeRemoteServer() picks the real client or the null one, and the caller then has to
 * call open() before query() or exec(). The client keeps no database object: its methods look the
 * connection up in Qt's registry by m_connectionName. A failed open() returns false and leaves its
 * text in lastError(), while a failed statement throws RemoteError.
 */
#include "platform/RemoteServer.h"
#include "core/Cp874.h"
#include "platform/Log.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QFile>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace platform {

// Section and key names match without regard to case, the keys because they are stored in lower
// case. A key given twice keeps its later value, since insert() replaces the earlier one.
RemoteConfig RemoteConfig::fromIniFile(const QString &path, const QString &section)
{
    RemoteConfig c;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return c;
    // Values are taken whole: a password may hold ";" or "#", so only whole comment lines are skipped.
    QHash<QString, QString> values;
    bool inSection = false;
    for (const QString &raw : core::decodeSettingsText(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        // Splitting at the first "=" keeps later ones in the value: "Password = a=b;c" is stored
        // under "password" as "a=b;c". A line that starts with "=" has no key and is dropped.
        const int eq = line.indexOf(QLatin1Char('='));
        if (inSection && eq > 0)
            values.insert(line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed());
    }
    c.host = values.value(QStringLiteral("host"));
    c.port = values.value(QStringLiteral("port"), QStringLiteral("3306")).toInt();
    c.database = values.value(QStringLiteral("database"));
    c.user = values.value(QStringLiteral("user"));
    c.password = values.value(QStringLiteral("password"));
    c.socket = values.value(QStringLiteral("socket"));
    // A missing, unreadable, zero or negative timeout reads as 0 or less and leaves the default of
    // the structure in place.
    const int timeout = values.value(QStringLiteral("timeout")).toInt();
    if (timeout > 0)
        c.connectTimeoutSeconds = timeout;
    return c;
}

// When two columns share a name, the first one is found.
int RemoteResult::column(const QString &name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// An unknown column or a row out of range gives an invalid QVariant instead of failing, so callers
// may ask without checking first.
QVariant RemoteResult::value(int row, const QString &name) const
{
    const int c = column(name);
    if (c < 0 || row < 0 || row >= rows.size())
        return {};
    return rows.at(row).value(c);
}

QString NullRemoteServer::lastError() const
{
    return QStringLiteral("ไม่ได้กำหนดเซิร์ฟเวอร์");
}

// Throws rather than returning no rows, so that a missing server cannot be mistaken for an empty
// table.
RemoteResult NullRemoteServer::query(const QString &, const QVariantMap &)
{
    throw RemoteError(lastError());
}

int NullRemoteServer::exec(const QString &, const QVariantMap &)
{
    throw RemoteError(lastError());
}

namespace {
// Shared by all clients in the process, so each gets its own connection name ("zorv_remote_0",
// then "zorv_remote_1"). Relaxed ordering is enough because only the uniqueness of the number
// matters.
QAtomicInt g_connectionCounter;
}

MysqlRemoteServer::MysqlRemoteServer(const RemoteConfig &config)
    : m_config(config),
      m_connectionName(QStringLiteral("zorv_remote_%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

// Qt wants no database handle in use when a connection is removed; the one close() takes is a
// temporary that is gone by then. The name is absent from the registry when open() never got as
// far as adding it.
MysqlRemoteServer::~MysqlRemoteServer()
{
    close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

bool MysqlRemoteServer::driverAvailable()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QMYSQL"));
}

// A configured socket takes the place of host and port, giving for example "/tmp/s.sock/shop"
// instead of "localhost:3306/shop".
QString MysqlRemoteServer::description() const
{
    const QString where = m_config.socket.isEmpty() ? m_config.host + QLatin1Char(':') + QString::number(m_config.port)
                                                    : m_config.socket;
    return where + QLatin1Char('/') + m_config.database;
}

bool MysqlRemoteServer::open()
{
    if (isOpen())
        return true;
    if (!driverAvailable()) {
        m_error = QStringLiteral("ไม่พบตัวเชื่อมต่อฐานข้อมูล MySQL (QMYSQL)");
        qCWarning(lcPlatform) << "remote server: no QMYSQL driver";
        return false;
    }
    {
        // A later open() reuses the registered connection, because adding the same name again
        // would replace it. The false argument keeps database() from opening it before the
        // settings below are applied.
        QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                              ? QSqlDatabase::database(m_connectionName, false)
                              : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
        db.setHostName(m_config.host);
        db.setPort(m_config.port);
        db.setDatabaseName(m_config.database);
        db.setUserName(m_config.user);
        db.setPassword(m_config.password);
        QStringList options;
        options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(m_config.connectTimeoutSeconds)
                << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=60") << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=60");
        if (!m_config.socket.isEmpty())
            options << QStringLiteral("UNIX_SOCKET=") + m_config.socket;
        // Connect options take effect only when the connection is opened, so they must be set
        // before db.open().
        db.setConnectOptions(options.join(QLatin1Char(';')));
        if (!db.open()) {
            m_error = db.lastError().text();
            qCWarning(lcPlatform).noquote() << "remote server" << m_config.host << "cannot be opened:" << m_error;
            return false;
        }
        // Sets the session's character set before any caller's statement runs; utf8mb4 covers all
        // of Unicode, Thai text included.
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET NAMES utf8mb4"));
    }
    m_error.clear();
    return true;
}

// The registry is asked first because looking up an unknown name makes Qt print a warning. The
// false argument keeps this question from opening the connection itself.
bool MysqlRemoteServer::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

// Leaves the connection registered, so that open() can use it again; the destructor removes it.
void MysqlRemoteServer::close()
{
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::database(m_connectionName, false).close();
}

namespace {

// The common path of query() and exec(): prepare, bind, execute. Each failure is thrown, so a
// returned query has been executed successfully.
QSqlQuery run(const QString &connection, const QString &sql, const QVariantMap &values)
{
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    if (!db.isOpen())
        throw RemoteError(QStringLiteral("ยังไม่ได้เชื่อมต่อเซิร์ฟเวอร์"));
    QSqlQuery q(db);
    // Has to be set before the statement is prepared. It spares the caching of rows already
    // passed, at the price that they can be read only once and forwards, as query() does.
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        qCWarning(lcPlatform).noquote() << "remote statement refused:" << q.lastError().text();
        throw RemoteError(q.lastError().text());
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Accepts keys with or without the colon: "id" and ":id" both bind to ":id".
        const QString name = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        q.bindValue(name, it.value());
    }
    if (!q.exec()) {
        qCWarning(lcPlatform).noquote() << "remote statement failed:" << q.lastError().text();
        throw RemoteError(q.lastError().text());
    }
    return q;
}

} // namespace

// Copies every row into memory, so the result stays usable after the connection is closed. The
// column names are filled in even when no row comes back.
RemoteResult MysqlRemoteServer::query(const QString &sql, const QVariantMap &values)
{
    QSqlQuery q = run(m_connectionName, sql, values);
    RemoteResult r;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.columns << rec.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            row << q.value(i);
        r.rows << row;
    }
    return r;
}

int MysqlRemoteServer::exec(const QString &sql, const QVariantMap &values)
{
    QSqlQuery q = run(m_connectionName, sql, values);
    // Qt gives -1 here when the number cannot be determined.
    return q.numRowsAffected();
}

// Unlike query() and exec(), this does not throw on a closed connection but returns an empty list,
// which therefore does not prove that the database has no tables.
QStringList MysqlRemoteServer::tables()
{
    if (!isOpen())
        return {};
    return QSqlDatabase::database(m_connectionName, false).tables(QSql::Tables);
}

// Only the configuration and the driver are examined here; no connection is attempted.
std::unique_ptr<RemoteServer> makeRemoteServer(const RemoteConfig &config)
{
    if (!config.isConfigured() || !MysqlRemoteServer::driverAvailable())
        return std::make_unique<NullRemoteServer>();
    return std::make_unique<MysqlRemoteServer>(config);
}

} // namespace platform
