/*
 * Pins how an error number becomes the reason shown to a user: Thai words with the system's own
 * text in brackets after them, or that text alone where there are no Thai words. The number and
 * the message text must lead to the same reason, and so must a write that really fails.
 */
#include "core/SystemReason.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

TEST(SystemReason, CommonWriteErrorsGetThaiWordsBeforeTheSystemsText)
{
    const struct {
        int error;
        const char *words; // empty: the system's text alone
    } cases[] = {
        {ENOSPC, "ดิสก์เต็ม"},
        {EDQUOT, "ใช้พื้นที่ดิสก์เกินโควตาที่ได้รับ"},
        {EROFS, "ดิสก์นี้เขียนไม่ได้ (อ่านได้อย่างเดียว)"},
        {EACCES, "ไม่มีสิทธิ์เขียน"},
        {EIO, "อ่านหรือเขียนดิสก์ไม่ได้"},
        {ENOENT, "ไม่พบแฟ้มหรือโฟลเดอร์นี้"},
        {EISDIR, "ชื่อนี้เป็นโฟลเดอร์ ไม่ใช่แฟ้ม"},
        {EBUSY, ""},
    };
    for (const auto &c : cases) {
        const QString system = QString::fromLocal8Bit(std::strerror(c.error));
        const QString words = QString::fromUtf8(c.words);
        const QString expected = words.isEmpty() ? system : words + QStringLiteral(" (") + system + u')';
        EXPECT_EQ(core::systemReason(c.error), expected) << c.error;
        // The same reason from the text a Qt file object reports.
        EXPECT_EQ(core::systemReason(system), expected) << c.error;
    }
    // A text that is no system message comes back unchanged.
    EXPECT_EQ(core::systemReason(QStringLiteral("zip: Read error")), QStringLiteral("zip: Read error"));
}

TEST(SystemReason, AFileThatCannotBeWrittenToldWithItsSystemReason)
{
    QFile full(QStringLiteral("/dev/full")); // every write fails as on a full disk
    // Unbuffered, so the write reaches the device inside writeAll and fails there, not at a later
    // flush.
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        GTEST_SKIP() << "no /dev/full";
    const QByteArray bytes(100, 'x');
    EXPECT_FALSE(core::writeAll(full, bytes.constData(), bytes.size()));
    EXPECT_EQ(core::writeFailureReason(full), core::systemReason(ENOSPC));
}
