/*
 * Builds ReadError objects that carry the file name and a Thai message for the user.
 */
#include "formats/ReadError.h"
#include <QFileInfo>

namespace formats {

ReadError ReadError::cannotRead(const QString &fileName, const QString &reason)
{
    QString msg = QStringLiteral("อ่านแฟ้ม %1 ไม่ได้").arg(fileName);
    if (!reason.isEmpty())
        msg += QStringLiteral(": ") + reason;
    return ReadError(fileName, msg);
}

ReadError ReadError::cannotOpen(const QString &fileName)
{
    // Existence is looked up when the error is built, so a missing file and a locked one get
    // different messages.
    if (!QFileInfo::exists(fileName))
        return ReadError(fileName, QStringLiteral("ไม่พบแฟ้ม %1").arg(fileName));
    return ReadError(fileName, QStringLiteral("เปิดแฟ้ม %1 ไม่ได้").arg(fileName));
}

} // namespace formats
