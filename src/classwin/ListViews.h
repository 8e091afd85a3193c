#pragma once
// The views of the class window's student list: for each view its captions, names, grouped
// header cells and the fields under them, and the rule that sizes the header cells (and from
// them the grid columns) to the window's width. Data and arithmetic only; the window draws them.
//
// A header is a row of cells laid out from left to right: a blank cell over the grid's row
// indicator, the cells, a blank cell over the scroll bar. A group cell carries a caption across
// its top and a row of cells below it. In every row exactly one cell fills what the others leave;
// the others keep their design width. Grid column k lies under the k-th cell that has a field.

#include "school/Level.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

namespace classwin {

struct HeaderCell {
    QString text;          // lines separated by "\n"
    int width = 0;         // design width (pixels at 96 dots per inch)
    enum class Size { Fixed, Fills, HalfOfRest, FifthOfGroup } size = Size::Fixed;
    QString field;         // the column's field; empty for a cell without a column
    bool upright = false;  // text turned by 90 degrees
    bool readOnly = false;
    QColor colour;         // cell (and column) background; invalid for the default
    QStringList pickList;  // values offered by the column's editor
    QString editName;      // a group's room edit in its caption (one of ids::roomEdits)
    QList<HeaderCell> children; // a group: these cells below its caption

    bool isGroup() const { return !children.isEmpty(); }
};

struct ListView {
    QString name;          // the view's name: "pp3", "pp1", "rooms" …
    QString caption;       // the view command's caption
    QString menuItem;      // item of the view menu (ids::Pp3ViewItem …)
    QString dropItem;      // item of the view drop-down (ids::Pp3DropItem …)
    QString page;          // ids::Pp3Page …
    QString grid;          // ids::Pp3Grid …
    int headerHeight = 60;
    QList<HeaderCell> cells; // including the two blank cells at the ends
    QString note;          // a line below the grid (evaluation view)
    bool doubleClickOpens = true;
    bool statusPopup = true;
    bool roomView = false;
    bool evaluationView = false;
};

// The views of a level in menu order (the PP1 view first, then PP3, PP7, room and number,
// address, and the evaluation view on levels B and C). The window opens on the PP3 view.
QList<ListView> listViews(const school::Level &level);
// The view opened first: the PP3 view.
inline const QString FirstView = QStringLiteral("pp3");

// A laid-out cell: where it stands in the header and its leaf index (-1 for a group or blank).
struct PlacedCell {
    const HeaderCell *cell = nullptr;
    QRect rect;
    int column = -1; // grid column under it; -1 when none
    int depth = 0;
};

// Lays the header out over `width` pixels and `height` pixels: each group's caption takes
// `captionHeight` pixels and its cells the rest. Widths follow the view's rules: fixed cells keep
// their width, a "half of the rest" cell takes (group − the other fixed cells) / 2 truncated, a
// "fifth of the group" cell the group's width / 5 rounded to even, and the filling cell of each
// row what is left (never less than 0).
QList<PlacedCell> layoutHeader(const ListView &view, int width, int height, int captionHeight = 22);
// The grid's column widths: each column's header cell width − 1, in column order.
QList<int> columnWidths(const QList<PlacedCell> &placed);
// The fields of the view's columns in column order.
QStringList viewFields(const ListView &view);

} // namespace classwin
