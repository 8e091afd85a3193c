/*
 * Answers questions about the program's version, its file and the screens. The screen queries
 * first check that a GUI application object exists and otherwise fall back to 96 dots per inch or
 * index 0. The path queries pass through to core.
 */
#include "platform/System.h"

#include "core/Module.h"

#include <QCoreApplication>
#include <QCursor>
#include <algorithm>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#ifndef ZORV_VERSION
// Applies only when the build does not define a version.
#define ZORV_VERSION "1.0.0.0"
#endif

namespace platform {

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

// An empty list gives 0, and of two equally distant screens the earlier wins because the
// comparison is strict.
int nearestScreen(const QList<QRect> &screens, const QRect &square)
{
    int best = 0;
    qint64 bestDistance = -1;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect &r = screens.at(i);
        if (r.intersects(square))
            return i;
        // The gap along one axis, 0 where the ranges overlap. A screen whose right edge is 99 and
        // a square starting at 110 on the same height give dx = 11, dy = 0 and d = 121. Squared
        // distances rank like real ones, and 64 bits keep the squares from overflowing an int.
        const qint64 dx = std::max({qint64(r.left()) - square.right(), qint64(square.left()) - r.right(), qint64(0)});
        const qint64 dy = std::max({qint64(r.top()) - square.bottom(), qint64(square.top()) - r.bottom(), qint64(0)});
        const qint64 d = dx * dx + dy * dy;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int monitorNumber()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0;
    QList<QRect> rects;
    for (const QScreen *s : QGuiApplication::screens())
        rects << s->geometry();
    return nearestScreen(rects, QRect(QCursor::pos(), QSize(100, 100)));
}

QString programFilePath() { return core::programFilePath(); }

QString programFileName()
{
    const QString p = programFilePath();
    return p.isEmpty() ? QStringLiteral("zorv") : QFileInfo(p).fileName();
}

QString programFolder() { return core::programFolder(); }

} // namespace platform
