/*
 * Gives an errno value, or the text Qt reports for one, as Thai words with the system's own text
 * in brackets. A reason that arrives only as text is matched back to its number by comparing it
 * with the system's text for each listed error, so both forms end in the same wording. A caller
 * runs writeAll and, when it gives false, asks writeFailureReason about the same file while that
 * still holds its error.
 */
#include "core/SystemReason.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

namespace core {

namespace {

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The errors a write (or the read of a file to copy) meets that deserve words of their own.
constexpr int kKnownErrors[] = {ENOSPC, EDQUOT, EROFS,  EACCES,  EPERM,       EIO,
                                EFBIG,  EISDIR, ENOENT, ENOTDIR, ENAMETOOLONG};

} // namespace

QString systemReasonWords(int error)
{
    // Each error with words here also stands in kKnownErrors; one added only here would get its
    // Thai words by number but not by text.
    switch (error) {
    case ENOSPC:
        return QStringLiteral("ดิสก์เต็ม");
    case EDQUOT:
        return QStringLiteral("ใช้พื้นที่ดิสก์เกินโควตาที่ได้รับ");
    case EROFS:
        return QStringLiteral("ดิสก์นี้เขียนไม่ได้ (อ่านได้อย่างเดียว)");
    case EACCES:
    case EPERM:
        return QStringLiteral("ไม่มีสิทธิ์เขียน");
    case EIO:
        return QStringLiteral("อ่านหรือเขียนดิสก์ไม่ได้");
    case EFBIG:
        return QStringLiteral("แฟ้มใหญ่เกินกว่าที่ดิสก์รับได้");
    case EISDIR:
        return QStringLiteral("ชื่อนี้เป็นโฟลเดอร์ ไม่ใช่แฟ้ม");
    case ENOENT:
        return QStringLiteral("ไม่พบแฟ้มหรือโฟลเดอร์นี้");
    case ENOTDIR:
        return QStringLiteral("ส่วนหนึ่งของที่อยู่เป็นแฟ้ม ไม่ใช่โฟลเดอร์");
    case ENAMETOOLONG:
        return QStringLiteral("ชื่อแฟ้มยาวเกินไป");
    default:
        return {};
    }
}

QString systemReason(int error)
{
    const QString words = systemReasonWords(error);
    return words.isEmpty() ? systemText(error) : QStringLiteral("%1 (%2)").arg(words, systemText(error));
}

QString systemReason(const QString &text)
{
    // The whole text must be equal: one with a file name around the system's words is given back
    // unchanged.
    for (int error : kKnownErrors)
        if (text == systemText(error))
            return systemReason(error);
    return text;
}

bool writeAll(QFileDevice &out, const char *data, qint64 n)
{
    while (n > 0) {
        const qint64 w = out.write(data, n);
        // Zero counts as a failure too, since n would not shrink and the loop would never end.
        if (w <= 0)
            return false;
        // Of 100 bytes with 60 taken, the next turn offers the 40 that start at data + 60.
        data += w;
        n -= w;
    }
    return true;
}

QString writeFailureReason(const QFileDevice &file)
{
    // A write can fall short with no error set; the system then has no text to quote, so the
    // message says only that the writing was incomplete.
    if (file.error() == QFileDevice::NoError)
        return QStringLiteral("เขียนได้ไม่ครบ");
    return systemReason(file.errorString());
}

} // namespace core
