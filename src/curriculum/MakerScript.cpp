/*
 * Stores SQL text as a UTF-8 file in a script folder, after checking the user group, and reports
 * failure through the returned bool.
 */
#include "curriculum/MakerScript.h"

#include "core/CheckedFile.h"

#include <QDir>
#include <QFile>

namespace curriculum {

bool MakerScript::enabled() const
{
    return userGroup.compare(QStringLiteral("^^^^^^"), Qt::CaseInsensitive) == 0;
}

QString MakerScript::path(const QString &component, const QString &command) const
{
    return appPath + QStringLiteral("SQLScript/") + component + QLatin1Char('_') + command + QStringLiteral(".txt");
}

bool MakerScript::save(const QString &component, const QString &command, const QString &sql) const
{
    if (!enabled() || appPath.isEmpty())
        return false;
    // mkpath also succeeds when the folder is already there, so later saves pass this check.
    if (!QDir().mkpath(appPath + QStringLiteral("SQLScript")))
        return false;
    return core::writeFileWhole(path(component, command), sql.toUtf8()).isEmpty();
}

} // namespace curriculum
