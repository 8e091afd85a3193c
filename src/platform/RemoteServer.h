#pragma once
#include "core/UserError.h"
// The maker's server (program updates, default templates, the maker's download tool), reached
// through this interface: a MySQL/MariaDB client over Qt's QMYSQL driver, or a null server when
// nothing is configured or the driver is missing. Each operation makes its own server object and
// drops it afterwards.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <stdexcept>

namespace platform {

// Where the server is. An empty host and socket means "not configured".
struct RemoteConfig {
    QString host;
    int port = 3306;
    QString database;
    QString user;
    QString password;
    QString socket; // a local socket instead of host and port
    int connectTimeoutSeconds = 5;

    bool isConfigured() const { return !host.isEmpty() || !socket.isEmpty(); }
    // Reads [section] Host, Port, Database, User, Password, Socket of an ini file of ours; a missing
    // file or section gives an unconfigured server.
    static RemoteConfig fromIniFile(const QString &path, const QString &section);
};

class RemoteError : public core::UserError {
public:
    using core::UserError::UserError;
};

// Rows of one query, with the column names in their order.
struct RemoteResult {
    QStringList columns;
    QList<QVariantList> rows;
    int column(const QString &name) const; // -1 when absent (name compared without regard to case)
    QVariant value(int row, const QString &name) const;
    bool isEmpty() const { return rows.isEmpty(); }
};

class RemoteServer {
public:
    virtual ~RemoteServer() = default;
    // Connects; false (and lastError()) when the server cannot be reached or refuses.
    virtual bool open() = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    virtual QString lastError() const = 0;
    // "host:port/database", for messages.
    virtual QString description() const = 0;
    // One statement with named values (":name"); values are always bound, never pasted into the text.
    // Throws RemoteError when the server is not open or the statement fails.
    virtual RemoteResult query(const QString &sql, const QVariantMap &values = {}) = 0;
    // The number of changed rows.
    virtual int exec(const QString &sql, const QVariantMap &values = {}) = 0;
    virtual QStringList tables() = 0;
};

// Never connects: every operation answers "not reachable".
class NullRemoteServer : public RemoteServer {
public:
    bool open() override { return false; }
    bool isOpen() const override { return false; }
    void close() override {}
    QString lastError() const override;
    QString description() const override { return {}; }
    RemoteResult query(const QString &, const QVariantMap & = {}) override;
    int exec(const QString &, const QVariantMap & = {}) override;
    QStringList tables() override { return {}; }
};

class MysqlRemoteServer : public RemoteServer {
public:
    explicit MysqlRemoteServer(const RemoteConfig &config);
    ~MysqlRemoteServer() override;
    bool open() override;
    bool isOpen() const override;
    void close() override;
    QString lastError() const override { return m_error; }
    QString description() const override;
    RemoteResult query(const QString &sql, const QVariantMap &values = {}) override;
    int exec(const QString &sql, const QVariantMap &values = {}) override;
    QStringList tables() override;

    // The QMYSQL driver is installed.
    static bool driverAvailable();

private:
    RemoteConfig m_config;
    QString m_connectionName;
    QString m_error;
};

// A MySQL server for a configured address whose driver is present, else the null server.
std::unique_ptr<RemoteServer> makeRemoteServer(const RemoteConfig &config);

} // namespace platform
