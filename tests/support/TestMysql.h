#pragma once
// The private MariaDB server that scripts/services/mariadb starts for the test command. Tests that
// need it make a TestMysqlDatabase and begin with ZORV_NEED_TEST_MYSQL(db): without a server the
// test is skipped on a developer's machine, and fails where CI=true is set (the CI run must not
// pass with these tests unrun).

#include "platform/RemoteServer.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <optional>

namespace testsupport {

// The server's address from ZORV_TEST_MYSQL_*, or nothing when the server is not running.
inline std::optional<platform::RemoteConfig> testMysqlServer()
{
    const QString host = qEnvironmentVariable("ZORV_TEST_MYSQL_HOST");
    const QString socket = qEnvironmentVariable("ZORV_TEST_MYSQL_SOCKET");
    if (host.isEmpty() && socket.isEmpty())
        return std::nullopt;
    platform::RemoteConfig c;
    c.host = host.isEmpty() ? QStringLiteral("localhost") : host;
    c.port = qEnvironmentVariableIntValue("ZORV_TEST_MYSQL_PORT");
    if (c.port == 0)
        c.port = 3306;
    c.socket = socket;
    c.user = qEnvironmentVariable("ZORV_TEST_MYSQL_USER", QStringLiteral("root"));
    c.password = qEnvironmentVariable("ZORV_TEST_MYSQL_PASSWORD");
    c.connectTimeoutSeconds = 3;
    platform::MysqlRemoteServer probe(c);
    if (!probe.open())
        return std::nullopt;
    return c;
}

// A new empty database on the test server, named after the test process and a counter; dropped
// by the destructor.
class TestMysqlDatabase {
public:
    TestMysqlDatabase()
    {
        auto server = testMysqlServer();
        if (!server)
            return;
        static int counter = 0;
        m_config = *server;
        m_config.database = QStringLiteral("zorv_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++counter);
        platform::MysqlRemoteServer admin(*server);
        if (!admin.open())
            return;
        admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_config.database));
        admin.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(m_config.database));
        m_ok = true;
    }
    ~TestMysqlDatabase()
    {
        if (!m_ok)
            return;
        platform::RemoteConfig c = m_config;
        c.database.clear();
        platform::MysqlRemoteServer admin(c);
        if (admin.open())
            admin.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(m_config.database));
    }
    bool ok() const { return m_ok; }
    const platform::RemoteConfig &config() const { return m_config; }

private:
    platform::RemoteConfig m_config;
    bool m_ok = false;
};

// Whether a missing test server fails the tests that need it (CI=true in the environment).
inline bool testMysqlRequired()
{
    const QString ci = qEnvironmentVariable("CI").trimmed().toLower();
    return ci == QLatin1String("true") || ci == QLatin1String("1") || ci == QLatin1String("yes");
}

} // namespace testsupport

#define ZORV_NEED_TEST_MYSQL(database)                                                                          \
    do {                                                                                                       \
        if (!(database).ok()) {                                                                                \
            if (testsupport::testMysqlRequired())                                                              \
                FAIL() << "no test MariaDB server, and CI=true needs one (scripts/services/mariadb)";           \
            GTEST_SKIP() << "no test MariaDB server (scripts/services/mariadb)";                               \
        }                                                                                                      \
    } while (false)
