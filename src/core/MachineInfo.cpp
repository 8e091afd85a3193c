/*
 * Reads facts about the system and the program from Qt and brings them to a fixed form; the
 * version getters all go through applicationVersionText().
 */
#include "core/MachineInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>

namespace core {

namespace {

// An index from 0 to 3 is in range, because applicationVersionText() gives four parts even for an
// empty version.
QString versionPart(int index)
{
    return applicationVersionText().split(QLatin1Char('.')).at(index);
}

} // namespace

QString systemLocaleName()
{
    const QLocale locale = QLocale::system();
    QString name = QLocale::languageToString(locale.language());
    if (locale.territory() != QLocale::AnyTerritory)
        name += QStringLiteral(" (") + QLocale::territoryToString(locale.territory()) + QLatin1Char(')');
    return name.left(255);
}

QString computerName()
{
    return QSysInfo::machineHostName().trimmed();
}

QString desktopPath()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (path.isEmpty())
        path = QDir::homePath() + QStringLiteral("/Desktop");
    // Stops at one character, so the root folder "/" is kept.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString applicationVersionText()
{
    const QStringList given = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    QStringList numbers;
    for (int i = 0; i < 4; ++i)
        numbers.append(QString::number(i < given.size() ? given.at(i).toInt() : 0));
    return numbers.join(QLatin1Char('.'));
}

QString applicationVersionMajor() { return versionPart(0); }
QString applicationVersionMinor() { return versionPart(1); }
QString applicationVersionRelease() { return versionPart(2); }

} // namespace core
