#pragma once
// Text helpers of the layout (internal to the engine): paragraphs, line breaking, rich-text
// height, frame styles and the display formats of values.

#include "report/Model.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

struct FontEntry;

namespace detail {

inline constexpr double kMm = 1.0 / kUnitsPerMm; // report units → mm
// Stands for the page total in a text until the total is known.
inline const QString kTotalMark = QStringLiteral("\uE000TotalPages\uE000");

// A memo's text in paragraphs (split at LF or CR LF). Most texts are one paragraph.
QStringList paragraphs(const QString &text);
// Breaks a paragraph into lines no wider than `width` units (Thai broken between words).
QStringList wrap(FontEntry &fe, const QString &para, double width);
// Height in report units of rich text (HTML) laid out at `width` units, as the renderers lay it
// out (96 dots per inch, no document margin).
double richTextHeight(const QString &html, double width);
Qt::PenStyle penStyle(const QString &frameStyle);
QString variantText(const QVariant &v);
// Delphi Format ("%2.2f", "%d", "%n") and formatNumberPattern ("#,##0.00") patterns over a number.
QString formatNumeric(const QString &fmt, double v);

} // namespace detail
} // namespace report
