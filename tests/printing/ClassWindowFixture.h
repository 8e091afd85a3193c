#pragma once
// A class window as the class menu opens it, and the items of its menus, for the tests of the
// commands the print subsystem puts on it.

#include "classwin/ui/ClassWindow.h"
#include "school/AppContext.h"
#include "school/TableEngine.h"

#include <QAction>
#include <QMenu>
#include <QStringList>
#include <memory>

namespace printingtest {

// The window of the class (e.g. "ม.3") in the academic year: the cohort's tables made, the class
// entered, the window opened. Null when the window does not open.
inline std::unique_ptr<classwin::ClassWindow> openClassWindow(school::AppContext &app, const QString &classText,
                                                              core::Prompter &prompter,
                                                              const QString &academicYear = QStringLiteral("2567"))
{
    const classwin::ClassContext ctx = classwin::classContext(classText, academicYear);
    school::ensureCohortTables(app.database(), *ctx.level, ctx.cohortYear.toInt());
    app.enterClass(*school::classInfo(classText));
    auto w = std::make_unique<classwin::ClassWindow>(app, ctx, prompter);
    if (!w->openClass())
        return nullptr;
    return w;
}

enum class HiddenItems { Unmarked, Marked };

// "caption/caption=objectName" of the items under a menu whose object name starts with "N",
// depth first; with HiddenItems::Marked each caption of an item or sub-menu that does not show
// is followed by "(hidden)".
inline QStringList menuItems(QMenu *menu, HiddenItems hidden = HiddenItems::Unmarked, const QString &path = {})
{
    QStringList out;
    for (QAction *a : menu->actions()) {
        QString here = path.isEmpty() ? a->text() : path + QLatin1Char('/') + a->text();
        if (hidden == HiddenItems::Marked && !a->isVisible())
            here += QStringLiteral("(hidden)");
        if (a->menu())
            out << menuItems(a->menu(), hidden, here);
        else if (a->objectName().startsWith(QLatin1Char('N')))
            out << here + QLatin1Char('=') + a->objectName();
    }
    return out;
}

} // namespace printingtest
