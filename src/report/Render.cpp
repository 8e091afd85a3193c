#include "report/Render.h"
#include "report/Log.h"

#include "core/CheckedFile.h"
#include "core/Feedback.h"
#include "core/SystemReason.h"
#include "report/BoundedCache.h"
#include "report/PdfToUnicode.h"
#include "report/PictureFile.h"
#include "report/Report.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <condition_variable>
#if defined(__GLIBC__)
#include <pthread.h>
#endif
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <zlib.h>

namespace report {

namespace {

constexpr int kPdfDpi = 600;

// Set on a PDF file's writer thread: QPdfWriter deflates every page's drawing at zlib's default
// level, and for the text operators of a form (one glyph and its advance a line) that was the
// larger part of writing the file. Level 3 makes the same drawing a quarter of the work for a
// file about a quarter larger; what the pages show does not change.
thread_local bool t_quickDeflate = false;
constexpr int kQuickDeflateLevel = 3;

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

// A font on one device: its metrics, and the texts drawn in it, each shaped once and measured
// when it is first drawn centred or right-aligned. Forms draw the same texts on page after page
// (grades, codes, subjects, captions), most of them aligned in their boxes.
struct DeviceFont {
    DeviceFont(const QFont &font, const QPaintDevice *device) : font(font, device), fm(this->font), ascent(fm.ascent()) {}
    const QFont font; // as on the device
    QFontMetricsF fm;
    const double ascent; // asked for every line: each asking locks the font database
    // A text as drawn: shaped (none for a text with a line separator, which a text layout would
    // break) and its advance (negative until it is drawn aligned). Shaping is half of drawing a
    // text; the advance is the metrics' own, as a box's free room is measured with it.
    struct Shaped {
        std::unique_ptr<QTextLayout> layout;
        double advance = -1;
    };
    BoundedCache<QString, Shaped> shaped{kShapedTexts};
    static constexpr int kShapedTexts = 512;
    // Draws `text` on a line whose box starts `leftMm` millimetres into its item (`k` device
    // units a millimetre; the item at `itemLeft`) and is `width` device units wide, placed in it
    // by the alignment, its baseline at `baseline`. The room left of the text is added to the
    // box's edge in millimetres, where the layout keeps its boxes.
    void draw(QPainter &p, const QString &text, int hAlign, double leftMm, double k, double width, double itemLeft,
              double baseline)
    {
        if (text.isEmpty())
            return;
        Shaped *s = shaped.find(text);
        if (!s)
            s = &shaped.insert(text, Shaped{shape(text)});
        double x = leftMm * k + itemLeft;
        if (hAlign != Qt::AlignLeft) {
            if (s->advance < 0)
                s->advance = fm.horizontalAdvance(text);
            const double free = width - s->advance;
            x = (leftMm + (hAlign == Qt::AlignRight ? free : free / 2) / k) * k + itemLeft;
        }
        if (!s->layout) {
            p.drawText(QPointF(x, baseline), text);
            return;
        }
        s->layout->draw(&p, QPointF(x, baseline - s->layout->lineAt(0).ascent()));
    }
    std::unique_ptr<QTextLayout> shape(const QString &text) const
    {
        if (text.contains(QChar::LineSeparator) || text.contains(QChar::ParagraphSeparator))
            return {};
        auto layout = std::make_unique<QTextLayout>(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setPosition(QPointF(0, 0));
        layout->endLayout();
        return layout;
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

// The few fonts asked for last, the latest first. A page's texts come in runs of a few fonts, each
// item with a copy of its font: telling such a copy from the font asked for before costs a
// comparison of their shared data, where a hash of a font reads its family names each time.
template<typename Key, typename Value> class RecentFonts {
public:
    static constexpr size_t kSize = 4;
    const Value *find(const Key &key)
    {
        for (size_t i = 0; i < m_used; ++i)
            if (m_entries[i].first == key) {
                std::rotate(m_entries.begin(), m_entries.begin() + qsizetype(i), m_entries.begin() + qsizetype(i) + 1);
                return &m_entries.front().second;
            }
        return nullptr;
    }
    void add(const Key &key, const Value &value)
    {
        m_used = std::min(m_used + 1, kSize);
        std::rotate(m_entries.begin(), m_entries.begin() + qsizetype(m_used) - 1,
                    m_entries.begin() + qsizetype(m_used));
        m_entries.front() = {key, value};
    }
    void clear()
    {
        m_entries = {};
        m_used = 0;
    }

private:
    std::array<std::pair<Key, Value>, kSize> m_entries;
    size_t m_used = 0;
};

} // namespace

struct PaintCache::Impl {
    BoundedCache<DeviceFontKey, std::shared_ptr<DeviceFont>> fonts{kMaxFonts};
    RecentFonts<DeviceFontKey, std::shared_ptr<DeviceFont>> recent;
    // Making metrics afresh costs a font lookup each time; a page draws a few fonts hundreds of times.
    std::shared_ptr<DeviceFont> font(const QFont &font, const QPaintDevice *device)
    {
        const DeviceFontKey key{font, device->devType(), device->logicalDpiX(), device->logicalDpiY()};
        if (const std::shared_ptr<DeviceFont> *f = recent.find(key))
            return *f;
        std::shared_ptr<DeviceFont> *f = fonts.find(key);
        std::shared_ptr<DeviceFont> found = f ? *f : fonts.insert(key, std::make_shared<DeviceFont>(font, device));
        recent.add(key, found);
        return found;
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
    // Texts cut at their memo's edges. The font and pen are set before the clip, so that they
    // stay as set when it is dropped. On a painter without a clip of its own the clip is set and
    // dropped without saving the painter's whole state.
    const bool clippedPainter = p.hasClipping();
    auto clipTo = [&p, clippedPainter](const QRectF &r) {
        if (clippedPainter) {
            p.save();
            p.setClipRect(r, Qt::IntersectClip);
        } else {
            p.setClipRect(r);
        }
    };
    auto unclip = [&p, clippedPainter] {
        if (clippedPainter)
            p.restore();
        else
            p.setClipping(false);
    };
    for (const DisplayItem &it : page.items) {
        const QRectF r = scaled(it.rect, k);
        switch (it.type) {
        case DisplayItem::Text: {
            if (it.fill.isValid())
                p.fillRect(r, it.fill);
            if (!it.lines.isEmpty()) {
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
                if (it.clip)
                    clipTo(r);
                if (it.rotation) {
                    p.save();
                    p.translate(r.left(), r.bottom());
                    p.rotate(-90);
                }
                const QPointF origin = it.rotation ? QPointF(0, 0) : r.topLeft();
                // Lines are laid out already: each is drawn at its baseline (the formatting
                // path of drawText(QRectF, flags) costs a text layout per call).
                const double ascent = deviceFont->ascent;
                for (const TextLine &l : it.lines)
                    deviceFont->draw(p, l.text, it.hAlign, l.box.x(), k, l.box.width() * k, origin.x(),
                                     l.box.y() * k + origin.y() + ascent);
                if (it.rotation)
                    p.restore();
                if (it.clip)
                    unclip();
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
            p.drawImage(r, it.picture());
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
                p.setFont(it.font);
                p.setPen(Qt::black);
                if (it.clip)
                    clipTo(r);
                for (const TextLine &l : it.lines)
                    p.drawText(scaled(l.box, k).translated(r.topLeft()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, l.text);
                if (it.clip)
                    unclip();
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

// The file is written by a thread of its own, so that the pages of a long report are laid out
// while the pages before them are compressed and written: a page waits in a short queue, and
// making pages stops while the queue is full (memory stays at a few pages). Fonts are not handed
// over as they are: a font caches its glyph engine in data shared by its copies, and that cache
// belongs to the thread that used it last, so the writer draws with copies of its own made once
// per font.
struct PdfFile::Impl {
    static constexpr size_t kQueued = 16;

    Impl(const QString &path, const QString &title) : path(path), title(title), out(path)
    {
        thread = std::thread([this] { writePages(); });
    }
    ~Impl() { close(); }

    // ---- the caller's side
    void put(PreparedPage &&page)
    {
        // Pictures kept as files are decoded by whichever side has time: here while the writer
        // has pages waiting (this side would wait for it anyway), else by the writer.
        bool writerBehind = false;
        {
            std::lock_guard lock(mutex);
            writerBehind = queue.size() >= kQueued / 2;
        }
        for (DisplayItem &it : page.items) {
            if (it.type == DisplayItem::Text || it.type == DisplayItem::Bars)
                it.font = writerFont(it.font);
            if (writerBehind && !it.imageFile.isEmpty()) {
                it.image = it.picture();
                it.imageFile.clear();
            }
        }
        std::deque<PreparedPage> drawn;
        {
            std::unique_lock lock(mutex);
            // A full queue is waited on until half of it is written: this side is then woken once
            // for a run of pages, not for each page, and every wakeup costs both threads system
            // calls and a switch. The layout's processor time fell by 5-7 % in PP1's benchmark.
            if (queue.size() >= kQueued)
                roomLeft.wait(lock, [this] { return queue.size() <= kQueued / 2 || done; });
            drawn.swap(this->drawn);
            if (done) // the writer has stopped on an error; the caller is told below
                return;
            queue.push_back(std::move(page));
        }
        pageReady.notify_one();
        // `drawn` goes here: a page's memory is given back by the thread that took it.
    }
    // Waits until every page is written and the file closed; returns the error, if any. A file
    // given no page at all is written (as one blank page) only when it is finished, not when it
    // is dropped on the way.
    QString close(bool finished = false)
    {
        {
            std::lock_guard lock(mutex);
            closing = true;
            blankIfEmpty = finished;
        }
        pageReady.notify_one();
        if (thread.joinable())
            thread.join();
        return error;
    }
    bool blankPage()
    {
        std::lock_guard lock(mutex);
        return blankIfEmpty && error.isEmpty() && !done;
    }
    QString failure()
    {
        std::lock_guard lock(mutex);
        return error;
    }
    QFont writerFont(const QFont &font)
    {
        // Items of a page mostly come in runs of a few fonts: the last ones are compared first.
        if (const QFont *f = recentFonts.find(font))
            return *f;
        if (const auto f = fonts.constFind(font); f != fonts.cend()) {
            recentFonts.add(font, *f);
            return *f;
        }
        if (fonts.size() >= 256)
            fonts.clear(); // the queued pages keep the copies they use
        // A copy for another resolution gets data of its own; the second step makes sure of it
        // whatever the font's resolution was, and ends at the PDF's.
        const QFont own(QFont(font, &otherResolution), &pdfResolution);
        fonts.insert(font, own);
        recentFonts.add(font, own);
        return own;
    }

    // ---- the writer's thread
    void writePages()
    {
#if defined(__GLIBC__)
        pthread_setname_np(pthread_self(), "zorv-pdf");
#endif
        const PdfFileDeflate deflate;
        if (!out.open()) {
            std::lock_guard lock(mutex);
            error = out.failureMessage();
            done = true;
            roomLeft.notify_all();
            return;
        }
        ToUnicodeMending mending(out);
        QPdfWriter writer(&mending);
        writer.setResolution(kPdfDpi);
        writer.setCreator(QStringLiteral("Zorv"));
        if (!title.isEmpty())
            writer.setTitle(title);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        PaintCache cache;
        QSizeF pageSize;
        auto fail = [this](const QString &message) {
            qCWarning(lcReport).noquote() << message;
            std::lock_guard lock(mutex);
            if (error.isEmpty())
                error = message;
            done = true;
            queue.clear();
            roomLeft.notify_all();
        };
        auto begin = [&](const QSizeF &size) {
            if (size.isValid())
                writer.setPageSize(QPageSize(size, QPageSize::Millimeter));
            return painter.begin(&writer);
        };
        for (;;) {
            PreparedPage page;
            bool roomMade = false;
            {
                std::unique_lock lock(mutex);
                pageReady.wait(lock, [this] { return !queue.empty() || closing; });
                if (queue.empty() || done)
                    break;
                page = std::move(queue.front());
                queue.pop_front();
                roomMade = queue.size() <= kQueued / 2;
            }
            if (roomMade)
                roomLeft.notify_one();
            try {
                if (!painter.isActive()) {
                    if (!begin(page.size)) {
                        fail(writeFailure());
                        return;
                    }
                } else {
                    if (page.size != pageSize) // a page size is looked up among the standard ones
                        writer.setPageSize(QPageSize(page.size, QPageSize::Millimeter));
                    writer.newPage();
                }
                pageSize = page.size;
                paintPage(painter, page, kPdfDpi, cache);
                drawnCount.fetch_add(1, std::memory_order_relaxed);
                if (!out.failure().isEmpty()) { // the disk refused: the pages left are not drawn
                    fail(out.failureMessage());
                    painter.end();
                    return;
                }
                std::lock_guard lock(mutex);
                drawn.push_back(std::move(page));
            } catch (const std::exception &e) {
                fail(QStringLiteral("เขียนไฟล์ PDF ไม่สำเร็จ: %1 (%2)").arg(path, QString::fromLocal8Bit(e.what())));
                if (painter.isActive())
                    painter.end();
                return;
            }
        }
        if (!painter.isActive() && blankPage() && !begin({})) { // an empty report: one blank page
            fail(writeFailure());
            return;
        }
        mending.fontsFollow();
        if ((painter.isActive() && !painter.end()) || !out.failure().isEmpty())
            fail(writeFailure());
        std::lock_guard lock(mutex);
        tablesLeft = mending.tablesLeft();
        done = true;
        roomLeft.notify_all();
    }

    // The reason the file is not written: the disk's, else the writer's own.
    QString writeFailure() const
    {
        return out.failure().isEmpty() ? QStringLiteral("เขียนไฟล์ PDF ไม่สำเร็จ: %1").arg(path) : out.failureMessage();
    }

    const QString path, title;
    core::CheckedFile out;     // written by the writer's thread; committed by the caller after it ends
    QHash<QFont, QFont> fonts; // the caller's font → the writer's copy
    RecentFonts<QFont, QFont> recentFonts; // the last ones asked for
    QImage pdfResolution = deviceAt(kPdfDpi), otherResolution = deviceAt(kPdfDpi + 1);
    std::mutex mutex;
    std::condition_variable pageReady, roomLeft;
    std::deque<PreparedPage> queue;
    std::deque<PreparedPage> drawn; // given back to the caller to be freed there
    bool closing = false, done = false, blankIfEmpty = false;
    bool tablesLeft = true; // ToUnicode tables the writer did not mend (read when it has ended)
    std::atomic<int> drawnCount{0};
    QString error;
    std::thread thread; // last: started when everything above is ready

private:
    static QImage deviceAt(int dpi)
    {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(qRound(dpi / 0.0254));
        i.setDotsPerMeterY(qRound(dpi / 0.0254));
        return i;
    }
};

PdfFileDeflate::PdfFileDeflate() : m_before(t_quickDeflate) { t_quickDeflate = true; }
PdfFileDeflate::~PdfFileDeflate() { t_quickDeflate = m_before; }

PdfFile::PdfFile(const QString &path, const QString &title) : d(std::make_unique<Impl>(path, title)) {}

PdfFile::~PdfFile() = default;

void PdfFile::addPage(PreparedPage &&page)
{
    if (const QString e = d->failure(); !e.isEmpty())
        throw Error(e);
    d->put(std::move(page));
    ++m_pages;
}

void PdfFile::write(const PreparedPage &page) { addPage(PreparedPage(page)); }

int PdfFile::pagesDrawn() const { return d->drawnCount.load(std::memory_order_relaxed); }

qint64 PdfFile::bytesWritten() const { return d->out.bytesTaken(); }

void PdfFile::skipSync() { d->out.skipSync(); }

void PdfFile::finish()
{
    if (const QString e = d->close(true); !e.isEmpty())
        throw Error(e);
    // Tables the writer could not mend as they passed are mended in the new file, before it
    // takes the target's name.
    QString reason;
    if (d->tablesLeft && (!d->out.flushHeldBytes() || !mendThaiToUnicode(d->out.temporaryPath(), reason)))
        d->out.setFailure(reason);
    if (!d->out.commit())
        throw Error(d->out.failureMessage());
}

void exportPdf(const PreparedReport &report, const QString &path, const QString &title)
{
    PdfFile pdf(path, title);
    for (const PreparedPage &page : report.pages)
        pdf.write(page);
    pdf.finish();
}

void exportPdf(PageSource &pages, const QString &path, const QString &title, core::Progress *progress)
{
    // The pages drawn to a PDF already, while they were looked at: that file is copied.
    if (const QString drawn = pages.drawnPdf(title, progress); !drawn.isEmpty()) {
        if (const QString reason = core::copyFileWhole(drawn, path); !reason.isEmpty())
            throw Error(core::writeFailureMessage(path, reason));
        return;
    }
    const int count = pages.pageCount();
    if (progress)
        progress->begin(QStringLiteral("กำลังเขียนไฟล์ PDF"), count);
    const auto ended = qScopeGuard([progress] {
        if (progress)
            progress->end();
    });
    PdfFile pdf(path, title);
    for (int i = 0; i < count; ++i) {
        pdf.write(pages.page(i));
        if (progress && i % 16 == 15)
            progress->setValue(i + 1);
    }
    pdf.finish();
}

bool pdfFileWhole(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.read(5) != "%PDF-")
        return false;
    constexpr qint64 kTail = 1024;
    const qint64 size = f.size();
    if (!f.seek(std::max<qint64>(0, size - kTail)))
        return false;
    const QByteArray tail = f.read(kTail);
    const qsizetype at = tail.lastIndexOf("startxref");
    const qsizetype end = tail.lastIndexOf("%%EOF");
    const QByteArray after = tail.mid(end + 5); // the trailer's line ends the file
    if (at < 0 || end < at || (after != "\n" && after != "\r\n"))
        return false;
    bool ok = false;
    const qint64 table = tail.mid(at + 9, end - at - 9).trimmed().toLongLong(&ok);
    return ok && table > 0 && table < size && f.seek(table) && f.read(4) == "xref";
}

bool commitWrittenPdf(core::CheckedFile &out)
{
    if (out.failure().isEmpty() && !pdfFileWhole(out.temporaryPath())) {
        // The writer did not see why; the disk tells it for a write of this routine's own.
        static const QByteArray probe(4096, '\n');
        if (out.write(probe) == probe.size() && out.flushHeldBytes())
            out.setFailure(QStringLiteral("เขียนได้ไม่ครบ"));
    }
    return out.commit();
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
    // Every page is written whole under a temporary name beside its file before any file is
    // replaced: a page that cannot be written leaves the files of an earlier export as they were.
    std::vector<std::unique_ptr<core::CheckedFile>> outs;
    QStringList files;
    for (int i = 0; i < pages.pageCount(); ++i) {
        const QString path = jpegPath(pathPattern, i);
        auto out = std::make_unique<core::CheckedFile>(path);
        if (out->open() && !renderPage(pages.page(i), dpi).save(out.get(), "JPEG", quality))
            out->setFailure(QStringLiteral("บันทึกภาพหน้ารายงานไม่ได้"));
        if (!out->finish())
            throw Error(QStringLiteral("ส่งออกภาพหน้าที่ %1 ไม่ได้: %2\nไม่ได้เปลี่ยนแฟ้มภาพใด แฟ้มที่มีอยู่เดิมยังอยู่ตามเดิม")
                            .arg(i + 1)
                            .arg(out->failureMessage()));
        outs.push_back(std::move(out));
        files << path;
    }
    // Only a rename is left, which fails only when the folder changed meanwhile.
    for (size_t i = 0; i < outs.size(); ++i)
        if (!outs[i]->commit())
            throw Error(QStringLiteral("ส่งออกภาพหน้าที่ %1 ไม่ได้: %2\nหน้าก่อนหน้านั้นเป็นภาพใหม่แล้ว "
                                       "หน้าที่ %1 เป็นต้นไปยังเป็นแฟ้มเดิม")
                            .arg(i + 1)
                            .arg(outs[i]->failureMessage()));
    return files;
}

QStringList exportJpeg(const PreparedReport &report, const QString &pathPattern, double dpi, int quality)
{
    HeldPages pages(report);
    return exportJpeg(pages, pathPattern, dpi, quality);
}

} // namespace report

// zlib's deflateInit (a macro for deflateInit_), as QPdfWriter calls it for each page: found here
// before the library's own, so that the PDF writer thread asks for a quicker level. Elsewhere
// the level asked for is kept. deflateInit_ is deflateInit2_ with zlib's defaults.
extern "C" __attribute__((visibility("default"))) int deflateInit_(z_streamp stream, int level, const char *version, int streamSize)
{
    if (report::t_quickDeflate && level == Z_DEFAULT_COMPRESSION)
        level = report::kQuickDeflateLevel;
    return deflateInit2_(stream, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version, streamSize);
}

namespace report {

QString DisplayItem::plainText() const
{
    QStringList parts;
    for (const TextLine &l : lines)
        parts << l.text;
    return parts.join(QLatin1Char('\n'));
}

QImage DisplayItem::picture() const { return imageFile.isEmpty() ? image : decodePictureFile(imageFile); }

} // namespace report
