#pragma once
// The paper a prepared page goes on when it is printed: the standard paper its size is (A4,
// legal, ...) in the page's own orientation, so that a printer is asked for a paper it knows
// whatever paper it would take by default.
//
//   printer.setPageLayout(report::paperLayout(page.size));   // A4 portrait, legal landscape ...

#include <QPageLayout>
#include <QSizeF>

namespace report {

// The layout for a page of `pageMm` (width × height in millimetres as the template draws it):
// landscape when it is wider than high; the paper is the standard size within a millimetre of the
// page's (turned upright), else a size of its own. No margins: the template's margins are part of
// what is drawn, from the paper's corner.
QPageLayout paperLayout(const QSizeF &pageMm);

} // namespace report
