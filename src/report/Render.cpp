#include "report/Render.h"

#include "report/Report.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace report {

namespace {

QPen makePen(const DisplayItem &it, double k)
{
    QPen pen(it.penColor.isValid() ? it.penColor : QColor(Qt::black));
    pen.setWidthF(std::max(it.penWidth * k, 0.5));
    pen.setStyle(it.penStyle);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void drawFrame(QPainter &p, const DisplayItem &it, const QRectF &r, double k)
{
    if (!it.frameSides)
        return;
    p.setPen(makePen(it, k));
    if (it.frameSides & 1) p.drawLine(r.topLeft(), r.bottomLeft());
    if (it.frameSides & 2) p.drawLine(r.topRight(), r.bottomRight());
    if (it.frameSides & 4) p.drawLine(r.topLeft(), r.topRight());
    if (it.frameSides & 8) p.drawLine(r.bottomLeft(), r.bottomRight());
}

QRectF scaled(const QRectF &r, double k) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); }

// Width of a line of text as the painter's device draws it. Forms centre and right-align the
// same texts on page after page (numbers, grades, captions); each is measured once per font and
// device resolution.
double deviceAdvance(const QFontMetricsF &fm, const QFont &font, const QPaintDevice *device, const QString &text)
{
    struct Key {
        QFont font;
        int type, dpiX, dpiY;
        bool operator==(const Key &o) const { return type == o.type && dpiX == o.dpiX && dpiY == o.dpiY && font == o.font; }
    };
    struct Widths {
        Key key;
        QHash<QString, double> widths;
    };
    // Kept to the end of the process: fonts must not be released after the application is gone.
    thread_local auto &cache = *new std::vector<Widths>;
    const Key key{font, device->devType(), device->logicalDpiX(), device->logicalDpiY()};
    auto it = std::find_if(cache.begin(), cache.end(), [&](const Widths &w) { return w.key == key; });
    if (it == cache.end()) {
        if (cache.size() >= 32)
            cache.clear();
        cache.push_back({key, {}});
        it = cache.end() - 1;
    }
    if (const auto w = it->widths.constFind(text); w != it->widths.cend())
        return *w;
    if (it->widths.size() > 20000)
        it->widths.clear();
    const double w = fm.horizontalAdvance(text);
    it->widths.insert(text, w);
    return w;
}

QImage &richDevice()
{
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(3780); // 96 dpi
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return img;
}

// Thai fonts of the TLWG family reach their shifted vowel and tone-mark glyphs through the
// private-use code points U+F700…U+F71A, and Qt maps those glyphs back to them in the PDF's
// ToUnicode tables, so copied or searched text lost its marks. The tables are uncompressed and
// the replacement has the same length, so the file is mended in place.
void mendThaiToUnicode(const QString &path)
{
    static const ushort pua[] = {
        0x0E10, 0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F700-F709
        0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E0D, 0x0E31, 0x0E4D, 0x0E47, 0x0E48, // F70A-F713
        0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E38, 0x0E39, 0x0E3A};                      // F714-F71A
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QByteArray pdf = f.readAll();
    f.close();
    bool changed = false;
    for (qsizetype at = pdf.indexOf("begincmap"); at >= 0; at = pdf.indexOf("begincmap", at)) {
        const qsizetype end = pdf.indexOf("endcmap", at);
        if (end < 0)
            break;
        for (qsizetype i = pdf.indexOf("<F7", at); i >= 0 && i + 6 <= end; i = pdf.indexOf("<F7", i + 1)) {
            bool ok = false;
            const int code = pdf.mid(i + 1, 4).toInt(&ok, 16);
            if (!ok || pdf[i + 5] != '>' || code < 0xF700 || code > 0xF71A)
                continue;
            pdf.replace(i + 1, 4, QByteArray::number(pua[code - 0xF700], 16).toUpper().rightJustified(4, '0'));
            changed = true;
        }
        at = end;
    }
    if (changed && f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(pdf);
}

} // namespace

void paintPage(QPainter &p, const PreparedPage &page, double dpi)
{
    const double k = dpi / 25.4; // device dots per mm
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const DisplayItem &it : page.items) {
        const QRectF r = scaled(it.rect, k);
        switch (it.type) {
        case DisplayItem::Text: {
            if (it.fill.isValid())
                p.fillRect(r, it.fill);
            if (!it.lines.isEmpty()) {
                if (it.clip) {
                    p.save();
                    p.setClipRect(r);
                }
                p.setFont(it.font);
                p.setPen(it.textColor.isValid() ? it.textColor : QColor(Qt::black));
                if (it.rotation) {
                    p.save();
                    p.translate(r.left(), r.bottom());
                    p.rotate(-90);
                }
                const QPointF origin = it.rotation ? QPointF(0, 0) : r.topLeft();
                // Lines are laid out already: each is drawn at its baseline (the formatting
                // path of drawText(QRectF, flags) costs a text layout per call).
                const QFontMetricsF fm(it.font, p.device());
                for (const TextLine &l : it.lines) {
                    const QRectF box = scaled(l.box, k).translated(origin);
                    double x = box.left();
                    if (it.hAlign != Qt::AlignLeft) {
                        const double free = box.width() - deviceAdvance(fm, it.font, p.device(), l.text);
                        x += it.hAlign == Qt::AlignRight ? free : free / 2;
                    }
                    p.drawText(QPointF(x, box.top() + fm.ascent()), l.text);
                }
                if (it.rotation)
                    p.restore();
                if (it.clip)
                    p.restore();
            }
            drawFrame(p, it, r, k);
            break;
        }
        case DisplayItem::Line:
            p.setPen(makePen(it, k));
            p.drawLine(r.topLeft(), r.bottomRight());
            break;
        case DisplayItem::Rect:
        case DisplayItem::Ellipse:
        case DisplayItem::RoundRect:
        case DisplayItem::Polygon:
            p.setBrush(it.fill.isValid() ? QBrush(it.fill) : Qt::NoBrush);
            p.setPen(it.frameSides ? makePen(it, k) : QPen(Qt::NoPen));
            if (it.type == DisplayItem::Ellipse) {
                p.drawEllipse(r);
            } else if (it.type == DisplayItem::RoundRect) {
                p.drawRoundedRect(r, it.radius * k, it.radius * k);
            } else if (it.type == DisplayItem::Polygon) {
                QPolygonF poly;
                for (const QPointF &pt : it.points)
                    poly << pt * k;
                p.drawPolygon(poly);
            } else {
                p.drawRect(r);
            }
            p.setBrush(Qt::NoBrush);
            break;
        case DisplayItem::Image:
            p.drawImage(r, it.image);
            drawFrame(p, it, r, k);
            break;
        case DisplayItem::Rich: {
            QTextDocument doc;
            doc.documentLayout()->setPaintDevice(&richDevice());
            doc.setDocumentMargin(0);
            doc.setHtml(it.html);
            doc.setTextWidth(it.rect.width() * 96.0 / 25.4);
            p.save();
            p.translate(r.topLeft());
            p.scale(dpi / 96.0, dpi / 96.0);
            doc.drawContents(&p, QRectF(0, 0, it.rect.width() * 96.0 / 25.4, it.rect.height() * 96.0 / 25.4));
            p.restore();
            drawFrame(p, it, r, k);
            break;
        }
        case DisplayItem::Bars:
            for (const QRectF &b : it.bars)
                p.fillRect(scaled(b, k).translated(r.topLeft()), Qt::black);
            if (!it.lines.isEmpty()) {
                if (it.clip) {
                    p.save();
                    p.setClipRect(r);
                }
                p.setFont(it.font);
                p.setPen(Qt::black);
                for (const TextLine &l : it.lines)
                    p.drawText(scaled(l.box, k).translated(r.topLeft()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, l.text);
            }
            break;
        }
    }
    p.restore();
}

QImage renderPage(const PreparedPage &page, double dpi)
{
    const double k = dpi / 25.4;
    QImage img(QSize(std::max(1, int(page.size.width() * k + 0.5)), std::max(1, int(page.size.height() * k + 0.5))), QImage::Format_RGB32);
    img.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    img.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, page, dpi);
    p.end();
    return img;
}

void exportPdf(const PreparedReport &report, const QString &path, const QString &title)
{
    constexpr int kDpi = 600;
    QPdfWriter writer(path);
    writer.setResolution(kDpi);
    writer.setCreator(QStringLiteral("Zorv"));
    if (!title.isEmpty())
        writer.setTitle(title);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!report.pages.isEmpty())
        writer.setPageSize(QPageSize(report.pages.first().size, QPageSize::Millimeter));
    QPainter p;
    if (!p.begin(&writer))
        throw Error(QStringLiteral("สร้างไฟล์ PDF ไม่ได้: %1").arg(path));
    for (int i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(QPageSize(report.pages[i].size, QPageSize::Millimeter));
            writer.newPage();
        }
        paintPage(p, report.pages[i], kDpi);
    }
    if (!p.end())
        throw Error(QStringLiteral("เขียนไฟล์ PDF ไม่สำเร็จ: %1").arg(path));
    mendThaiToUnicode(path);
}

QStringList exportJpeg(const PreparedReport &report, const QString &pathPattern, double dpi, int quality)
{
    QStringList files;
    for (int i = 0; i < report.pages.size(); ++i) {
        QString path;
        if (pathPattern.contains(QLatin1String("%1"))) {
            path = pathPattern.arg(i + 1);
        } else if (i == 0) {
            path = pathPattern;
        } else {
            const QFileInfo fi(pathPattern);
            path = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QString::number(i + 1) + QLatin1Char('.') + fi.suffix();
        }
        if (!renderPage(report.pages[i], dpi).save(path, "JPEG", quality))
            throw Error(QStringLiteral("บันทึกภาพหน้ารายงานไม่ได้: %1").arg(path));
        files << path;
    }
    return files;
}

} // namespace report

namespace report {

QString DisplayItem::plainText() const
{
    QStringList parts;
    for (const TextLine &l : lines)
        parts << l.text;
    return parts.join(QLatin1Char('\n'));
}

} // namespace report
