/*
 * Keeps four colours in a dynamic property of an action and paints its menu items with them
 * through a proxy style. setItemColours writes the property and puts the style on the menus that
 * hold the action at that moment. When such a menu paints, the style finds the action, reads the
 * colours back with itemColours and draws the item itself, or leaves it to the base style when
 * there are none.
 */
#include "ui/MenuItemColours.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace ui {

namespace {

const char *const ColoursProperty = "zorvItemColours";

// Draws the items that carry colours; every other item as the style does.
class ItemColourStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        const auto *menu = qobject_cast<const QMenu *>(widget);
        const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
        ItemColours c;
        // The style option does not name its action, so the action is looked up by the middle of
        // the item's rectangle.
        QAction *action = menu && item ? menu->actionAt(option->rect.center()) : nullptr;
        if (element != CE_MenuItem || !action || !itemColours(action, &c)) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const bool selected = option->state & State_Selected;
        painter->save();
        painter->fillRect(option->rect, selected ? c.selectedBackground : c.background);
        painter->setPen(selected ? c.selectedText : c.text);
        painter->setFont(item->font);
        const QFontMetrics fm(item->font);
        const int y = option->rect.top() + (option->rect.height() - fm.height()) / 2;
        QString caption = item->text;
        // Menu text holds the shortcut after a tab; only the part before it is drawn, so
        // "&Open\tCtrl+O" comes out as "Open".
        caption = caption.left(caption.indexOf(QLatin1Char('\t')) < 0 ? caption.size() : caption.indexOf(QLatin1Char('\t')));
        painter->drawText(QPoint(option->rect.left() + 22, y + fm.ascent()), caption.remove(QLatin1Char('&')));
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
            QStyleOptionMenuItem arrow = *item;
            const int size = fm.height() / 2;
            arrow.rect = QRect(option->rect.right() - size - 6, option->rect.center().y() - size / 2, size, size);
            arrow.palette.setColor(QPalette::ButtonText, selected ? c.selectedText : c.text);
            arrow.palette.setColor(QPalette::WindowText, selected ? c.selectedText : c.text);
            proxy()->drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
        }
        painter->restore();
    }
};

} // namespace

void setItemColours(QAction *item, const ItemColours &colours)
{
    if (!item)
        return;
    item->setProperty(ColoursProperty, QVariant::fromValue(QList<QColor>{colours.background, colours.text,
                                                                         colours.selectedBackground, colours.selectedText}));
    for (QObject *o : item->associatedObjects()) {
        auto *menu = qobject_cast<QMenu *>(o);
        if (!menu || menu->findChild<ItemColourStyle *>(QString(), Qt::FindDirectChildrenOnly))
            continue;
        auto *style = new ItemColourStyle;
        // QWidget::setStyle takes no ownership, so the menu is made the parent and deletes the
        // style with itself.
        style->setParent(menu);
        menu->setStyle(style);
    }
}

bool itemColours(const QAction *item, ItemColours *colours)
{
    const QList<QColor> c = item ? item->property(ColoursProperty).value<QList<QColor>>() : QList<QColor>{};
    // A property that was never set reads as an empty list, so exactly four entries mark a
    // coloured action. Their order must match the one setItemColours writes.
    if (c.size() != 4)
        return false;
    if (colours)
        *colours = {c[0], c[1], c[2], c[3]};
    return true;
}

} // namespace ui
