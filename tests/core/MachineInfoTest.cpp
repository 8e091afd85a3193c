#include "core/MachineInfo.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include "support/TestSupport.h"

using namespace core;

TEST(MachineInfo, VersionNumbers)
{
    const QString saved = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.2.106"));
    EXPECT_EQ(GetVersion(), QStringLiteral("1.0.2.106"));
    EXPECT_EQ(GetVersionMajor(), QStringLiteral("1"));
    EXPECT_EQ(GetVersionMinor(), QStringLiteral("0"));
    EXPECT_EQ(GetVersionRelease(), QStringLiteral("2"));
    QCoreApplication::setApplicationVersion(QStringLiteral("3.4"));
    EXPECT_EQ(GetVersion(), QStringLiteral("3.4.0.0"));
    QCoreApplication::setApplicationVersion(saved);

    EXPECT_FALSE(GetSystemLocaleName().isEmpty());
    EXPECT_FALSE(desktopPath().endsWith(QLatin1Char('/')));
}
