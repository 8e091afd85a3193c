/*
 * Learns why a lock could not be written by writing a small file beside it and reading that file's
 * error.
 */
#include "core/LockFailure.h"

#include "core/SystemReason.h"

#include <QFile>

#include <cerrno>

namespace core {

QString lockWriteFailureReason(const QString &lockPath, QLockFile::LockError error)
{
    QFile probe(lockPath + QStringLiteral(".probe"));
    QString reason;
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        reason = systemReason(probe.errorString());
    } else {
        // A full disk may let the file be made and refuse only its bytes, so opening it proves too
        // little.
        const QByteArray lockSized(64, 'x');
        if (!writeAll(probe, lockSized.constData(), lockSized.size()) || !probe.flush())
            reason = writeFailureReason(probe);
        probe.close();
        probe.remove();
    }
    if (reason.isEmpty())
        reason = error == QLockFile::PermissionError ? systemReason(EACCES) : QStringLiteral("เขียนแฟ้มล็อกไม่ได้");
    return reason;
}

} // namespace core
