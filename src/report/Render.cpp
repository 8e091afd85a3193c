#include "report/Render.h"

#include "report/BoundedCache.h"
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

constexpr int kPdfDpi = 600;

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
    if (it.frameSides == 15) { // a closed box: one rectangle, its corners joined
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (it.frameSides & 1) p.drawLine(r.topLeft(), r.bottomLeft());
    if (it.frameSides & 2) p.drawLine(r.topRight(), r.bottomRight());
    if (it.frameSides & 4) p.drawLine(r.topLeft(), r.topRight());
    if (it.frameSides & 8) p.drawLine(r.bottomLeft(), r.bottomRight());
}

QRectF scaled(const QRectF &r, double k) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); }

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
// the replacement has the same length, so the file is mended in place, a block at a time (a
// report of thousands of pages is not read into memory whole).
void mendThaiToUnicode(const QString &path)
{
    static const ushort pua[] = {
        0x0E10, 0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F700-F709
        0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E0D, 0x0E31, 0x0E4D, 0x0E47, 0x0E48, // F70A-F713
        0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E38, 0x0E39, 0x0E3A};                      // F714-F71A
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return;
    constexpr qint64 kBlock = 1 << 20;
    const QByteArray begin("begincmap"), end("endcmap");
    qint64 at = 0;
    while (at < f.size()) {
        f.seek(at);
        const QByteArray block = f.read(kBlock + begin.size());
        const qsizetype found = block.indexOf(begin);
        if (found < 0) {
            if (block.size() <= begin.size())
                break;
            at += block.size() - begin.size();
            continue;
        }
        // A table: read from its start to its end (tables are small) and mend it.
        const qint64 start = at + found;
        f.seek(start);
        QByteArray table;
        qsizetype close = -1;
        while (close < 0 && !f.atEnd()) {
            table += f.read(kBlock);
            close = table.indexOf(end);
        }
        if (close < 0)
            break;
        table.truncate(close);
        bool changed = false;
        for (qsizetype i = table.indexOf("<F7"); i >= 0 && i + 6 <= table.size(); i = table.indexOf("<F7", i + 1)) {
            bool ok = false;
            const int code = table.mid(i + 1, 4).toInt(&ok, 16);
            if (!ok || table[i + 5] != '>' || code < 0xF700 || code > 0xF71A)
                continue;
            table.replace(i + 1, 4, QByteArray::number(pua[code - 0xF700], 16).toUpper().rightJustified(4, '0'));
            changed = true;
        }
        if (changed) {
            f.seek(start);
            f.write(table);
        }
        at = start + close + end.size();
    }
}

// A font on one device: its metrics, and the widths of the texts drawn aligned in it. Forms
// centre and right-align the same texts on page after page (numbers, grades, captions); each is
// measured once.
struct DeviceFont {
    DeviceFont(const QFont &font, const QPaintDevice *device) : fm(font, device) {}
    QFontMetricsF fm;
    QHash<QString, double> widths;
    double advance(const QString &text)
    {
        if (const auto w = widths.constFind(text); w != widths.cend())
            return *w;
        if (widths.size() > 20000)
            widths.clear();
        const double w = fm.horizontalAdvance(text);
        widths.insert(text, w);
        return w;
    }
};

struct DeviceFontKey {
    QFont font;
    int type, dpiX, dpiY;
    bool operator==(const DeviceFontKey &o) const
    {
        return type == o.type && dpiX == o.dpiX && dpiY == o.dpiY && font == o.font;
    }
};

size_t qHash(const DeviceFontKey &k, size_t seed = 0) { return qHashMulti(seed, k.font, k.type, k.dpiX, k.dpiY); }

} // namespace

struct PaintCache::Impl {
    BoundedCache<DeviceFontKey, std::shared_ptr<DeviceFont>> fonts{kMaxFonts};
    // Making metrics afresh costs a font lookup each time; a page draws a few fonts hundreds of times.
    std::shared_ptr<DeviceFont> font(const QFont &font, const QPaintDevice *device)
    {
        const DeviceFontKey key{font, device->devType(), device->logicalDpiX(), device->logicalDpiY()};
        if (std::shared_ptr<DeviceFont> *f = fonts.find(key))
            return *f;
        return fonts.insert(key, std::make_shared<DeviceFont>(font, device));
    }
};

PaintCache::PaintCache() : d(std::make_unique<Impl>()) {}
PaintCache::~PaintCache() = default;
int PaintCache::fontCount() const { return int(d->fonts.size()); }

void paintPage(QPainter &p, const PreparedPage &page, double dpi)
{
    PaintCache cache;
    paintPage(p, page, dpi, cache);
}

void paintPage(QPainter &p, const PreparedPage &page, double dpi, PaintCache &cache)
{
    const double k = dpi / 25.4; // device dots per mm
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Fonts and text colours are set when they change: setting them costs a font resolution.
    const QFont *font = nullptr;
    std::shared_ptr<DeviceFont> deviceFont; // of `font`
    QColor textColor;
    bool textPen = false;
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
                if (!font || !(*font == it.font)) {
                    p.setFont(it.font);
                    font = &it.font;
                    deviceFont = cache.d->font(it.font, p.device());
                }
                const QColor color = it.textColor.isValid() ? it.textColor : QColor(Qt::black);
                if (!textPen || color != textColor) {
                    p.setPen(color);
                    textColor = color;
                    textPen = true;
                }
                if (it.rotation) {
                    p.save();
                    p.translate(r.left(), r.bottom());
                    p.rotate(-90);
                }
                const QPointF origin = it.rotation ? QPointF(0, 0) : r.topLeft();
                // Lines are laid out already: each is drawn at its baseline (the formatting
                // path of drawText(QRectF, flags) costs a text layout per call).
                const QFontMetricsF &fm = deviceFont->fm;
                for (const TextLine &l : it.lines) {
                    const QRectF box = scaled(l.box, k).translated(origin);
                    double x = box.left();
                    if (it.hAlign != Qt::AlignLeft) {
                        const double free = box.width() - deviceFont->advance(l.text);
                        x += it.hAlign == Qt::AlignRight ? free : free / 2;
                    }
                    p.drawText(QPointF(x, box.top() + fm.ascent()), l.text);
                }
                if (it.rotation)
                    p.restore();
                if (it.clip) {
                    p.restore(); // back to the font and pen before the clip
                    font = nullptr;
                    textPen = false;
                }
            }
            if (it.frameSides) {
                drawFrame(p, it, r, k);
                textPen = false;
            }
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
        // Other items set pens (and a barcode its font) of their own.
        if (it.type != DisplayItem::Text)
            textPen = false;
        if (it.type == DisplayItem::Bars)
            font = nullptr;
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

struct PdfFile::Impl {
    explicit Impl(const QString &path) : writer(path) {}
    QPdfWriter writer;
    QPainter painter;
    PaintCache cache;
};

PdfFile::PdfFile(const QString &path, const QString &title) : d(std::make_unique<Impl>(path)), m_path(path)
{
    d->writer.setResolution(kPdfDpi);
    d->writer.setCreator(QStringLiteral("Zorv"));
    if (!title.isEmpty())
        d->writer.setTitle(title);
    d->writer.setPageMargins(QMarginsF(0, 0, 0, 0));
}

PdfFile::~PdfFile()
{
    if (d->painter.isActive())
        d->painter.end();
}

void PdfFile::begin(const QSizeF &pageSize)
{
    if (pageSize.isValid())
        d->writer.setPageSize(QPageSize(pageSize, QPageSize::Millimeter));
    if (!d->painter.begin(&d->writer))
        throw Error(QStringLiteral("สร้างไฟล์ PDF ไม่ได้: %1").arg(m_path));
}

void PdfFile::write(const PreparedPage &page)
{
    if (!d->painter.isActive()) {
        begin(page.size);
    } else {
        if (page.size != m_pageSize) // a page size is looked up among the standard ones
            d->writer.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
        d->writer.newPage();
    }
    m_pageSize = page.size;
    paintPage(d->painter, page, kPdfDpi, d->cache);
    ++m_pages;
}

void PdfFile::finish()
{
    if (!d->painter.isActive() && m_pages == 0)
        begin({});
    if (!d->painter.end())
        throw Error(QStringLiteral("เขียนไฟล์ PDF ไม่สำเร็จ: %1").arg(m_path));
    mendThaiToUnicode(m_path);
}

void exportPdf(const PreparedReport &report, const QString &path, const QString &title)
{
    PdfFile pdf(path, title);
    for (const PreparedPage &page : report.pages)
        pdf.write(page);
    pdf.finish();
}

void exportPdf(PageSource &pages, const QString &path, const QString &title)
{
    PdfFile pdf(path, title);
    for (int i = 0; i < pages.pageCount(); ++i)
        pdf.write(pages.page(i));
    pdf.finish();
}

namespace {
QString jpegPath(const QString &pathPattern, int i)
{
    if (pathPattern.contains(QLatin1String("%1")))
        return pathPattern.arg(i + 1);
    if (i == 0)
        return pathPattern;
    const QFileInfo fi(pathPattern);
    return fi.path() + QLatin1Char('/') + fi.completeBaseName() + QString::number(i + 1) + QLatin1Char('.') + fi.suffix();
}
} // namespace

QStringList exportJpeg(PageSource &pages, const QString &pathPattern, double dpi, int quality)
{
    QStringList files;
    for (int i = 0; i < pages.pageCount(); ++i) {
        const QString path = jpegPath(pathPattern, i);
        if (!renderPage(pages.page(i), dpi).save(path, "JPEG", quality))
            throw Error(QStringLiteral("บันทึกภาพหน้ารายงานไม่ได้: %1").arg(path));
        files << path;
    }
    return files;
}

QStringList exportJpeg(const PreparedReport &report, const QString &pathPattern, double dpi, int quality)
{
    HeldPages pages(report);
    return exportJpeg(pages, pathPattern, dpi, quality);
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
