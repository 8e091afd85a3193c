#pragma once
// Code 39 bars for barcode views.

#include <QRectF>
#include <QString>
#include <QVector>

namespace report {

// The bars of `text` (upper-cased, Thai digits read as Arabic ones, with the start and stop
// characters added) as rectangles filling `width` × `height`; empty when the text holds a
// character Code 39 cannot show.
QVector<QRectF> code39Bars(const QString &text, double width, double height);

} // namespace report
