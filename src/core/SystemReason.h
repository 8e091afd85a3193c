#pragma once
// Why a file or the disk refused the work, in words the registrar reads: Thai words for the
// common causes followed by the system's own text ("ดิสก์เต็ม (No space left on device)"). Every
// message about a failed write of a file or of the database takes its reason from here.

#include <QString>

class QFileDevice;

namespace core {

// The reason of the system error number `error` (errno).
QString systemReason(int error);
// The reason behind a system text as Qt reports it (QFileDevice::errorString()); texts of the
// common errors get their Thai words, any other is kept as it is.
QString systemReason(const QString &systemText);
// Thai words for an error number, empty when there are none for it.
QString systemReasonWords(int error);

// Writes all n bytes. A disk that fills up takes part of a write without an error (Qt then says
// "Unknown error"); the rest, written again, fails with the system's reason.
bool writeAll(QFileDevice &out, const char *data, qint64 n);
// Why `file` could not be written or flushed: its system reason.
QString writeFailureReason(const QFileDevice &file);

} // namespace core
