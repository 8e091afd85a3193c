#include "platform/System.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QScreen>
#include <QSysInfo>

#ifndef ZORV_VERSION
#define ZORV_VERSION "1.0.0.0"
#endif

namespace platform {

QString computerName()
{
    return QSysInfo::machineHostName().trimmed();
}

QString systemLocaleName()
{
    const QLocale l = QLocale::system();
    QString lang = l.nativeLanguageName();
    const QString territory = l.nativeTerritoryName();
    if (lang.isEmpty())
        lang = QLocale::languageToString(l.language());
    const QString name = territory.isEmpty() ? lang : lang + QStringLiteral(" (") + territory + QLatin1Char(')');
    return name.left(255);
}

QVersionNumber programVersion()
{
    QVersionNumber v = QVersionNumber::fromString(QStringLiteral(ZORV_VERSION));
    QList<int> parts = v.segments();
    while (parts.size() < 4)
        parts << 0;
    return QVersionNumber(parts.mid(0, 4));
}

QString versionText()
{
    return programVersion().toString();
}

int screenDpi()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (QScreen *s = QGuiApplication::primaryScreen())
            return qRound(s->logicalDotsPerInch());
    }
    return 96;
}

double scalingFactor()
{
    return screenDpi() / 96.0;
}

QString programFilePath()
{
    return QCoreApplication::applicationFilePath();
}

QString programFileName()
{
    const QString p = programFilePath();
    return p.isEmpty() ? QStringLiteral("zorv") : QFileInfo(p).fileName();
}

QString programFolder()
{
    QString d = QCoreApplication::applicationDirPath();
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

} // namespace platform
