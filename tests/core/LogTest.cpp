// The log file: capped in size, rotated into numbered copies, the oldest dropped.
#include "core/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LogFile, IsCappedAndRotated)
{
    QTemporaryDir dir;
    // At most 4096 bytes per file and two numbered copies, so 3 * 4096 = 12288 bytes in all. The
    // 300 lines below take over 66 characters each, about 20000, which forces the oldest out.
    core::startLogFile(dir.path(), core::LogFileLimits{4096, 2});
    for (int i = 0; i < 300; ++i)
        qCWarning(lcCore).noquote() << "line" << i << QString(40, QLatin1Char('x'));
    EXPECT_EQ(core::logFilePath(), dir.filePath(QStringLiteral("zorv.log")));
    // Logging ends before the files are measured, so that no later message can change them.
    core::stopLogFile();
    EXPECT_TRUE(core::logFilePath().isEmpty());

    for (const char *name : {"zorv.log", "zorv.log.1", "zorv.log.2"}) {
        const QFileInfo info(dir.filePath(QLatin1String(name)));
        EXPECT_TRUE(info.exists()) << name;
        EXPECT_LE(info.size(), 4096) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("zorv.log.3"))));
    QFile current(dir.filePath(QStringLiteral("zorv.log")));
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    const QByteArray text = current.readAll();
    EXPECT_TRUE(text.contains("warning zorv.core: line 299 "));
    EXPECT_FALSE(text.contains("line 0 "));
}
