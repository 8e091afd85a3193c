/*
 * Keeps the visual style and the last backup date in an ini file. Each call builds a new IniFile
 * from the stored path, so the object holds no values and needs no order of calls.
 */
#include "shell/PreferencesFile.h"
#include "shell/Log.h"
#include "core/IniFile.h"

namespace shell {

// appPath is joined to the file name as it is, so it must end with a separator.
PreferencesFile::PreferencesFile(const QString &appPath) : m_path(appPath + QStringLiteral("PPWork.ini")) {}

QString PreferencesFile::styleName() const
{
    const QString s = core::IniFile(m_path).readString(QStringLiteral("Style"), QStringLiteral("StyleName"));
    return s.isEmpty() ? QStringLiteral("Windows") : s;
}

bool PreferencesFile::writeStyleName(const QString &name)
{
    try {
        core::IniFile(m_path).writeString(QStringLiteral("Style"), QStringLiteral("StyleName"), name);
        return true;
    } catch (const core::IniError &caught) {
        core::logCaught(lcShell, QStringLiteral("PreferencesFile::writeStyleName"), caught);
        return false;
    }
}

QDate PreferencesFile::lastBackup() const
{
    return core::IniFile(m_path).readDate(QStringLiteral("Backup"), QStringLiteral("LastBackup"));
}

void PreferencesFile::writeLastBackup(const QDate &date)
{
    core::IniFile(m_path).writeDate(QStringLiteral("Backup"), QStringLiteral("LastBackup"), date);
}

qint64 PreferencesFile::daysSinceBackup(const QDate &today) const
{
    QDate last = lastBackup();
    // For 1 January 2024 this gives 45292 days; with the date left invalid, daysTo would return 0.
    if (!last.isValid())
        last = QDate(1899, 12, 30);
    return last.daysTo(today);
}

} // namespace shell
