#include "report/Paper.h"

#include <QPageSize>

namespace report {

QPageLayout paperLayout(const QSizeF &pageMm)
{
    const bool landscape = pageMm.width() > pageMm.height();
    const QSizeF upright = landscape ? pageMm.transposed() : pageMm;
    // A size that is not quite a standard one (templates store millimetres rounded to a few
    // places) is still that paper: a custom size matches no tray and the printer's own default
    // would be used instead.
    const QPageSize size(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

} // namespace report
