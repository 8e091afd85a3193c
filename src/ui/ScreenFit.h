#pragma once
// Windows that fit the screen they open on: a window asks for the size its contents want and
// gets no more than the screen's free area (the task bar left out) less its frame and title
// bar, so that its buttons stay in sight on a 1366 x 768 screen.

#include <QRect>
#include <QSize>

class QWidget;

namespace ui {

// `wanted` bounded by `freeArea` less the room a window frame and title bar take.
QSize fitWithin(const QSize &wanted, const QRect &freeArea);

// The free area of the screen the widget stands on (the primary screen when it has none).
QRect freeScreenArea(const QWidget *widget);

// Resizes the window to `wanted`, bounded by the free area of its screen, and centres it there.
void resizeToScreen(QWidget *window, const QSize &wanted);

// Centres the window, as it is sized, on the free area of its screen; one larger than that area
// keeps its top left corner (and its title bar) in sight.
void centreOnScreen(QWidget *window);

} // namespace ui
