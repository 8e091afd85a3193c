#include "ui/Commands.h"

#include <QAction>

namespace ui {

void setCommand(QAction *item, QObject *context, std::function<void()> handler)
{
    if (!item)
        return;
    QObject::disconnect(item, &QAction::triggered, context, nullptr);
    if (!handler) {
        item->setEnabled(false);
        return;
    }
    QObject::connect(item, &QAction::triggered, context, [handler = std::move(handler)] { handler(); });
    item->setEnabled(true);
}

} // namespace ui
