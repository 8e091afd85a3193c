/*
 * Checks that the application's version splits into its parts, with missing ones filled in, and
 * that the locale name and desktop path have a usable form.
 */
#include "core/MachineInfo.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include "support/TestSupport.h"

using namespace core;

TEST(MachineInfo, VersionNumbers)
{
    // The version is shared by the whole process, so it is put back for later tests.
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.2.106"));
    EXPECT_EQ(applicationVersionText(), QStringLiteral("1.0.2.106"));
    EXPECT_EQ(applicationVersionMajor(), QStringLiteral("1"));
    EXPECT_EQ(applicationVersionMinor(), QStringLiteral("0"));
    EXPECT_EQ(applicationVersionRelease(), QStringLiteral("2"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.4"));
    EXPECT_EQ(applicationVersionText(), QStringLiteral("3.4.0.0"));
    QCoreApplication::setApplicationVersion(saved);

    EXPECT_FALSE(systemLocaleName().isEmpty());
    EXPECT_FALSE(desktopPath().endsWith(QLatin1Char('/')));
}
