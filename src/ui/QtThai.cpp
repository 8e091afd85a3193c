/*
 * Loads the compiled Thai catalogue from the program's resources and installs it on the
 * application; a failed load keeps nothing, so a later call tries again.
 */
#include "ui/QtThai.h"

#include <QCoreApplication>
#include <QTranslator>

namespace ui {

bool installQtThai()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral(":/translations/qt_th.qm"))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace ui
