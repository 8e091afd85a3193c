/*
 * Sizes and places windows with one shared frame allowance, taken off the free area when sizing
 * and added to the window when centring, which must come second because it reads the new size.
 */
#include "ui/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ui {

namespace {

// The frame and title bar, which a window's own size leaves out.
const QSize kFrame(16, 48);

} // namespace

QSize fitWithin(const QSize &wanted, const QRect &freeArea)
{
    // A free area of 1366 x 728 leaves 1350 x 680; the floor of 1 x 1 keeps a tiny area from
    // giving a negative size.
    const QSize room = (freeArea.size() - kFrame).expandedTo(QSize(1, 1));
    return wanted.boundedTo(room);
}

QRect freeScreenArea(const QWidget *widget)
{
    const QScreen *screen = widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
}

void resizeToScreen(QWidget *window, const QSize &wanted)
{
    const QRect area = freeScreenArea(window);
    // The window's minimum size wins over the screen's bound.
    window->resize(fitWithin(wanted, area).expandedTo(window->minimumSize()));
    centreOnScreen(window);
}

void centreOnScreen(QWidget *window)
{
    const QRect area = freeScreenArea(window);
    QRect frame(QPoint(0, 0), window->size() + kFrame);
    frame.moveCenter(area.center());
    const QPoint at(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
    window->move(at + QPoint(kFrame.width() / 2, 0));
}

} // namespace ui
