// A test binary run by hand, without CTest's environment, still finds the committed fixtures.
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QFileInfo>

TEST(Fixtures, FoundWithoutTheTestEnvironment)
{
    const QByteArray source = qgetenv("ZORV_SOURCE_DIR");
    const QByteArray fixtures = qgetenv("ZORV_FIXTURES");
    // With both variables cleared, the two lookups below have to find their folders some other
    // way.
    qunsetenv("ZORV_SOURCE_DIR");
    qunsetenv("ZORV_FIXTURES");
    const QString sheet = testsupport::fixture(QStringLiteral("exchange/sheet.xlsx"));
    const QString readme = testsupport::sourceDir() + QStringLiteral("/README.md");
    // The environment belongs to the whole process, so it is put back before the checks. A null
    // value means the variable was not set, and it then stays unset.
    if (!source.isNull())
        qputenv("ZORV_SOURCE_DIR", source);
    if (!fixtures.isNull())
        qputenv("ZORV_FIXTURES", fixtures);
    EXPECT_TRUE(QFileInfo::exists(sheet)) << sheet.toStdString();
    EXPECT_TRUE(QFileInfo::exists(readme)) << readme.toStdString();
}
