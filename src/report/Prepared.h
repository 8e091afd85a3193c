#pragma once
// Prepared pages: what layout produces and every renderer (preview, print, PDF, JPEG, exporters)
// reads. Geometry is in millimetres from the paper's top left corner.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace core {
class Progress;
}

namespace report {

struct TextLine {
    QString text;
    QRectF box; // mm, relative to the item's rect (before rotation)
};

} // namespace report

Q_DECLARE_TYPEINFO(report::TextLine, Q_RELOCATABLE_TYPE);

namespace report {

// The font a new item starts with: a copy of one font made once (a QFont made afresh asks the
// application for its font under a lock, and layout makes hundreds of items a page).
inline const QFont &startFont()
{
    static const QFont *font = new QFont; // kept to the end: fonts outlive no application
    return *font;
}

struct DisplayItem {
    enum Type { Text, Line, Rect, Ellipse, Image, Rich, Bars, RoundRect, Polygon };
    Type type = Text;
    QString name;   // the template object that made it
    QRectF rect;    // mm; for lines the start point is topLeft and the end bottomRight
    // Fill and frame (Text, Rect, Ellipse; a Line uses pen*).
    QColor fill;
    int frameSides = 0; // 1 left, 2 right, 4 top, 8 bottom
    QColor penColor = Qt::black;
    double penWidth = 0.26; // mm
    Qt::PenStyle penStyle = Qt::SolidLine;
    // Text
    QFont font = startFont(); // the resolved font (family and point size as drawn)
    QColor textColor = Qt::black;
    int hAlign = Qt::AlignLeft; // of each line inside its box
    int rotation = 0;    // 0 or 90 (turned counter-clockwise)
    bool clip = false;   // the text is wider than its memo (`Clipped` set) and is cut at its edges
    bool overflows = false; // the text does not fit its memo's box, even after the shrinking it allows
    QString overflowText;   // then the whole text it was to print
    QVector<TextLine> lines;
    // Image (scaled to rect) and rich text (HTML of the rich-text object, at the item's width)
    QImage image;
    // Or the picture as its file's bytes (a photo read from a dataset): decoded where it is
    // drawn, so that the thread that writes a PDF decodes it, not the one that lays out pages.
    QByteArray imageFile;
    QString html;
    // Bars (barcode): rectangles in mm relative to rect
    QVector<QRectF> bars;
    // Polygon (triangle, diamond): corners in mm on the page; RoundRect: corner radius in mm.
    QVector<QPointF> points;
    double radius = 0;

    // All the text of the item, lines joined by "\n".
    QString plainText() const;
    // The picture of an Image item: `image`, or `imageFile` decoded.
    QImage picture() const;
};

} // namespace report

// Every member moves as bytes: a page's list grows by moving its memory, not item by item.
Q_DECLARE_TYPEINFO(report::DisplayItem, Q_RELOCATABLE_TYPE);

namespace report {

struct PreparedPage {
    QSizeF size; // mm
    QVector<DisplayItem> items;
};

// A text object whose text did not fit its box after the shrinking or wrapping it allows.
struct Overflow {
    QString object; // the template object's name
    int page = 0;   // 1-based page of the report
    QString text;   // what it printed
    bool operator==(const Overflow &o) const { return page == o.page && object == o.object && text == o.text; }
};

// What the user is told of texts that do not fit: how many, on which pages and the first few
// texts, and that they print cut or over the lines beside them (empty when there are none). For
// a template of the school's store (`storedTemplate`) it adds that the template may be one stored
// before the texts shrank to fit; the program's own templates are never blamed so.
QString overflowNote(const QVector<Overflow> &overflows, bool storedTemplate);

struct PreparedReport {
    QVector<PreparedPage> pages;
    // Notes for the user (for example a skipped script); the preview shows them.
    QStringList messages;
    // The template's own dialog was cancelled: nothing was built and nothing is to be shown.
    bool cancelled = false;
};

// Takes pages in order as they are made (a PDF file, a printer), so that a report of thousands
// of pages never has to be held whole.
class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void addPage(PreparedPage &&page) = 0;
};

// Pages read by number (the preview, print and the exports). A source may make a page again
// when it is asked for; the reference holds until the next call.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() = 0;
    virtual const PreparedPage &page(int index) = 0;
    // Notes for the user (for example a skipped script).
    virtual QStringList messages() const = 0;
    // How the pages are kept, when the user should know it (a slower way taken, and why); empty
    // when all is as usual.
    virtual QString status() const { return {}; }
    // A PDF file of these very pages titled `title`, drawn already or being drawn (waited for,
    // `progress` told the pages drawn); empty when there is none. report::exportPdf copies it.
    virtual QString drawnPdf(const QString &title, core::Progress *progress)
    {
        Q_UNUSED(title);
        Q_UNUSED(progress);
        return {};
    }
};

// The pages of a report held in memory.
class HeldPages : public PageSource {
public:
    explicit HeldPages(PreparedReport report) : m_report(std::move(report)) {}
    int pageCount() override { return int(m_report.pages.size()); }
    const PreparedPage &page(int index) override { return m_report.pages.at(index); }
    QStringList messages() const override { return m_report.messages; }
    const PreparedReport &report() const { return m_report; }

private:
    PreparedReport m_report;
};

} // namespace report
