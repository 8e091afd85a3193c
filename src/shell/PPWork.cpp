/*
 * Reads and writes the visual style and the last backup date in PPWork.ini, under the same keys
 * that PreferencesFile uses. Each call makes a new IniFile from the stored path, and no value is
 * kept in the object.
 */
#include "shell/PPWork.h"
#include "shell/Log.h"
#include "core/IniFile.h"

namespace shell {

PPWork::PPWork(const QString &appPath) : m_path(appPath + QStringLiteral("PPWork.ini")) {}

QString PPWork::styleName() const
{
    const QString s = core::IniFile(m_path).readString(QStringLiteral("Style"), QStringLiteral("StyleName"));
    return s.isEmpty() ? QStringLiteral("Windows") : s;
}

bool PPWork::writeStyleName(const QString &name)
{
    try {
        core::IniFile(m_path).writeString(QStringLiteral("Style"), QStringLiteral("StyleName"), name);
        return true;
    } catch (const core::IniError &caught) {
        core::logCaught(lcShell, QStringLiteral("PPWork::writeStyleName"), caught);
        return false;
    }
}

QDate PPWork::lastBackup() const
{
    return core::IniFile(m_path).readDate(QStringLiteral("Backup"), QStringLiteral("LastBackup"));
}

void PPWork::writeLastBackup(const QDate &date)
{
    core::IniFile(m_path).writeDate(QStringLiteral("Backup"), QStringLiteral("LastBackup"), date);
}

qint64 PPWork::daysSinceBackup(const QDate &today) const
{
    QDate last = lastBackup();
    // QDate::daysTo returns 0 for an invalid date, which would look like a backup made today;
    // counting from 1899 gives a large number instead.
    if (!last.isValid())
        last = QDate(1899, 12, 30);
    return last.daysTo(today);
}

} // namespace shell
