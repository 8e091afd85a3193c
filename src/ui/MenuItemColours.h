#pragma once
// A menu item drawn in colours of its own, as a few items of the class window are: the item's
// rectangle filled with one colour and its caption written in another (other colours while it is
// selected), the caption 22 pixels from the left and centred on the height of "W". The other
// items of the menu keep the style's look.
//
//   ui::setItemColours(menu->menuAction(), {Qt::yellow, Qt::blue, Qt::blue, Qt::white});

#include <QColor>

class QAction;

namespace ui {

struct ItemColours {
    QColor background, text;                 // not selected
    QColor selectedBackground, selectedText; // selected (under the mouse or the keyboard)
};

// Gives the item its colours in every menu that holds it now (add it to its menu first).
void setItemColours(QAction *item, const ItemColours &colours);
// The colours an item was given; nothing when it has the style's look.
bool itemColours(const QAction *item, ItemColours *colours = nullptr);

} // namespace ui
