// The lines the older program's import writes to its log (Import.txt and the list on screen).
#include "exchange/classio/OlderImport.h"

#include "core/CheckedFile.h"
#include "core/Cp874.h"

namespace exchange {

QString olderTableOkLine(const QString &dbfPath, int records)
{
    // Both texts go into one arg() call, which fills the markers in a single pass, so a "%2"
    // inside the path is not replaced by the record count.
    return QStringLiteral("แฟ้ม %1 Ok %2").arg(dbfPath, QString::number(records));
}

QString olderTableFailedLine(const QString &dbfPath)
{
    return QStringLiteral("แฟ้ม %1 เปิดไม่ได้").arg(dbfPath);
}

QString olderTableNotWrittenLine(const QString &dbfPath, const QString &cause)
{
    return QStringLiteral("แฟ้ม %1 นำเข้าไม่ได้: %2").arg(dbfPath, cause);
}

QString olderTableWarnedLine(const QString &dbfPath, int records)
{
    return QStringLiteral("แฟ้ม %1 นำเข้า %2 ระเบียน มีคำเตือน:").arg(dbfPath, QString::number(records));
}

QString olderTableIncompleteLine(const QString &dbfPath)
{
    return QStringLiteral("แฟ้ม %1 อ่านได้ไม่ครบ:").arg(dbfPath);
}

QString saveOlderImportLog(const QString &appPath, const QStringList &lines)
{
    QByteArray bytes;
    // The last line gets its CR LF as well, and an empty list gives an empty file.
    for (const QString &l : lines)
        bytes += core::encodeCp874(l) + "\r\n";
    // The name is appended directly, so appPath must already end in a separator.
    const QString path = appPath + QStringLiteral("Import.txt");
    const QString reason = core::writeFileWhole(path, bytes);
    return reason.isEmpty() ? QString() : core::writeFailureMessage(path, reason);
}

QString olderYearStoppedLine(int year)
{
    // One arg() fills both places, as it replaces every occurrence of the lowest marker.
    return QStringLiteral("หยุดนำเข้าปี %1: ข้อมูลทุกตารางของปี %1 คงเดิมเหมือนก่อนนำเข้า").arg(year);
}

} // namespace exchange
