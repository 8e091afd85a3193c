#pragma once
// Giving a menu item its command: windows whose items are filled in by later work (the main
// window, the class window) enable an item and connect it to a handler through this one rule.

#include <QString>

#include <functional>

class QAction;
class QObject;

namespace ui {

// Replaces the item's handler (connected with `context` as receiver) and enables it; an empty
// handler disables the item. A null item does nothing.
void setCommand(QAction *item, QObject *context, std::function<void()> handler);

} // namespace ui
