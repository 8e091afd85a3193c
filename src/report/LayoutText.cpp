#include "report/LayoutText.h"

#include "core/NumberPattern.h"
#include "report/LayoutCache.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace report::detail {

// A memo's text in paragraphs (split at LF or CR LF). Most texts are one paragraph.
QStringList paragraphs(const QString &text)
{
    if (!text.contains(QLatin1Char('\n')))
        return {text};
    static const QRegularExpression lineEnd(QStringLiteral("\\r?\\n"));
    return text.split(lineEnd);
}

// Breaks a paragraph into lines no wider than `width` units (Thai broken between words).
QStringList wrap(FontEntry &fe, const QString &para, double width)
{
    if (para.isEmpty() || fe.surelyFits(para, width) || fe.width(para) <= width + 0.01)
        return {para};
    // Forms wrap the same labels on every page: a paragraph is broken once per width.
    const auto key = std::make_pair(para, width);
    if (const auto it = fe.wraps.constFind(key); it != fe.wraps.cend())
        return *it;
    QTextLayout tl(para, fe.font, &measuringDevice());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    tl.setTextOption(opt);
    tl.beginLayout();
    QStringList lines;
    for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
        line.setLineWidth(std::max(1.0, width * kRefScale));
        QString s = para.mid(line.textStart(), line.textLength());
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        lines << s;
    }
    tl.endLayout();
    if (fe.wraps.size() > 5000)
        fe.wraps.clear();
    fe.wraps.insert(key, lines);
    return lines;
}

// Height in report units of rich text (HTML) laid out at `width` units, as the renderers lay it
// out (96 dots per inch, no document margin).
double richTextHeight(const QString &html, double width)
{
    static QImage device = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&device);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(width);
    return doc.size().height();
}

Qt::PenStyle penStyle(const QString &frameStyle)
{
    if (frameStyle == QLatin1String("fsDot")) return Qt::DotLine;
    if (frameStyle == QLatin1String("fsDash")) return Qt::DashLine;
    if (frameStyle == QLatin1String("fsDashDot")) return Qt::DashDotLine;
    if (frameStyle == QLatin1String("fsDashDotDot")) return Qt::DashDotDotLine;
    return Qt::SolidLine;
}

QString variantText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return {};
        return formatNumber(d);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return v.isNull() ? QString() : v.toString();
    }
}

// Delphi Format ("%2.2f", "%d", "%n") and formatNumberPattern ("#,##0.00") patterns over a number.
QString formatNumeric(const QString &fmt, double v)
{
    if (fmt.contains(QLatin1Char('%'))) {
        static const QRegularExpression re(QStringLiteral("%-?(\\d*)(?:\\.(\\d+))?([dfgenm])"), QRegularExpression::CaseInsensitiveOption);
        const auto m = re.match(fmt);
        if (!m.hasMatch())
            return formatNumber(v);
        const int prec = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
        const QChar c = m.captured(3).at(0).toLower();
        // Fixed decimals round as every number the forms print does, in decimal with halves away
        // from zero: an average of 2.675, whose nearest binary value lies below it, prints 2.68.
        const auto fixed = [v](int decimals) {
            return core::formatNumberPattern(
                decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0"), v);
        };
        QString s;
        if (c == QLatin1Char('d'))
            s = fixed(0);
        else if (c == QLatin1Char('f') || c == QLatin1Char('m'))
            s = fixed(prec < 0 ? 2 : prec);
        else if (c == QLatin1Char('n'))
            s = QLocale::c().toString(fixed(prec < 0 ? 2 : prec).toDouble(), 'f', prec < 0 ? 2 : prec);
        else if (c == QLatin1Char('e'))
            s = QString::number(v, 'e', prec < 0 ? 6 : prec);
        else
            s = QString::number(v, 'g', prec < 0 ? 15 : prec);
        return QString(fmt).replace(m.capturedStart(), m.capturedLength(), s);
    }
    // A picture ("0.00", "#,##0.0#") with its sections for negative values and zero: a blank
    // zero section ("0.00;0.00; ") prints a zero as a blank.
    return core::formatNumberPattern(fmt, v);
}

} // namespace report::detail
