/*
 * Lays the texts of a report's prepared pages out as a grid of cells and writes that grid as XLSX,
 * XLS, CSV or HTML. The pages are read twice: the first reading gathers the column edges of the
 * whole report and counts the rows, the second builds one page's cells at a time against those
 * shared columns and hands them to the writer of the format. The page source must therefore give
 * the same pages both times. Columns are common to the report, while rows belong to a page and are
 * numbered on from one page to the next.
 */
#include "report/TableExport.h"

#include "core/CheckedFile.h"
#include "formats/CsvWriter.h"
#include "formats/XlsxSheet.h"
#include "report/Report.h"
#include "report/XlsWriter.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace report {

namespace {

constexpr double Tolerance = 0.5; // mm: edges closer than this are one

// Starts of the clusters of sorted values.
QVector<double> clusterStarts(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    QVector<double> starts;
    // Each value is compared with the first of its cluster, not with its neighbour, so a chain of
    // close edges cannot grow into one: 10.0, 10.4 and 10.8 give the starts 10.0 and 10.8. This
    // relies on the sort above.
    for (double v : values)
        if (starts.isEmpty() || v - starts.last() > Tolerance)
            starts << v;
    return starts;
}

// The index of the last start at or before x (within the tolerance).
int indexOf(const QVector<double> &starts, double x)
{
    // The search finds the first start beyond x plus the tolerance, and the one before it is the
    // answer: with starts 10 and 50, x = 49.7 gives index 1. The lower bound of 0 covers an x left
    // of the first start.
    const auto it = std::upper_bound(starts.begin(), starts.end(), x + Tolerance);
    return std::max(0, int(it - starts.begin()) - 1);
}

QString itemText(const DisplayItem &item)
{
    // Rich text goes through a document so that its tags and entities do not end up in the cell.
    if (item.type == DisplayItem::Rich) {
        QTextDocument doc;
        doc.setHtml(item.html);
        return doc.toPlainText();
    }
    return item.plainText();
}

// Millimetres to spreadsheet units: column widths in characters of an 11-point default font
// (about 7 pixels at 96 dpi), row heights in points.
double widthChars(double mm)
{
    // 25.4 mm is 96 pixels, or about 13.7 characters; the minimum keeps a very narrow column from
    // shrinking to nothing.
    return std::max(0.5, mm * 96.0 / 25.4 / 7.0);
}
double heightPoints(double mm)
{
    return std::max(3.0, mm * 72.0 / 25.4);
}

// Spreadsheet programs hold at most this many characters in a cell; a longer text is refused
// rather than cut.
constexpr int MaxCellText = 32767;

// Builds the error without throwing it, because exportXlsx keeps it until its walk over the pages
// is over. Rows and columns count from 0 in the cell and from 1 in the message.
Error cellTooLong(const QString &path, const TableCell &c)
{
    return Error(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: ข้อความในแถว %2 คอลัมน์ %3 ยาวเกิน %4 ตัวอักษร")
                     .arg(path).arg(c.row + 1).arg(c.col + 1).arg(MaxCellText));
}

// A text that is written exactly as the number it stands for: an optional minus, digits without
// a leading zero (except "0" itself), optional decimals; at most 15 significant digits.
std::optional<double> plainNumber(const QString &text)
{
    // Thousands separators, a plus sign and digits other than 0-9 do not match, so "1,250" stays a
    // text.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{1,14})?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Writing the number back at 15 significant digits also turns away texts with more digits than
    // that, and small values such as 0.00001, which come back in exponent form.
    if (!ok || QString::number(v, 'g', 15) != text)
        return std::nullopt; // "2.50" would come back as 2.5: keep the text as shown
    return v;
}

QString sheetTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Sheet1") : title;
}

} // namespace

// Looks through the cells one by one, so reading a whole grid this way is slow for a long report.
// A position inside a span but not at its start gives an empty text, as an unused one does.
QString TableGrid::text(int row, int col) const
{
    for (const TableCell &c : cells)
        if (c.row == row && c.col == col)
            return c.text;
    return {};
}

namespace {

struct Placed {
    // Points into the page's items, so the page must outlive this.
    const DisplayItem *item;
    QString text;
    QRectF rect; // normalized
};

// The page's views that export a text.
QVector<Placed> placedItems(const PreparedPage &page)
{
    QVector<Placed> placed;
    for (const DisplayItem &item : page.items) {
        // Pictures that stand for a text (digit pictures of a document number) export it.
        const bool textPicture = item.type == DisplayItem::Image && !item.lines.isEmpty();
        if (item.type != DisplayItem::Text && item.type != DisplayItem::Rich && !textPicture)
            continue;
        QString text = itemText(item);
        // Blank texts are dropped before any edges are gathered, so they create neither a row nor
        // a column.
        if (text.trimmed().isEmpty())
            continue;
        // Normalizing puts left before right and top before bottom even for a rectangle of
        // negative size; the edge arithmetic below depends on it.
        placed.append({&item, std::move(text), item.rect.normalized()});
    }
    return placed;
}

// Both readings take a page's row starts from here, which is what makes the row count of the first
// agree with the rows built in the second. A row begins where a text begins; bottom edges create
// none.
QVector<double> rowStartsOf(const QVector<Placed> &placed)
{
    QVector<double> tops;
    tops.reserve(placed.size());
    for (const Placed &pl : placed)
        tops << pl.rect.top();
    return clusterStarts(tops);
}

// What the first reading of the pages gives: the columns (shared by all pages) and the rows.
struct TableShape {
    QVector<double> colStarts;
    QVector<double> colWidths;
    // One entry for each page. A page without exported text adds no rows, so the next page then
    // has the same first row.
    QVector<int> pageFirstRow;
    int rows = 0;
    int pages = 0;
};

TableShape tableShape(PageSource &pages)
{
    TableShape shape;
    // Forms put their views at the same few places on every page: the distinct edges are few.
    std::set<double> lefts;
    double rightmost = 0;
    shape.pages = pages.pageCount();
    for (int p = 0; p < shape.pages; ++p) {
        const QVector<Placed> placed = placedItems(pages.page(p));
        for (const Placed &pl : placed) {
            lefts.insert(pl.rect.left());
            rightmost = std::max(rightmost, pl.rect.right());
        }
        // Must be stored before the page's own rows are added, as it is the number of the page's
        // first row.
        shape.pageFirstRow << shape.rows;
        shape.rows += int(rowStartsOf(placed).size());
    }
    shape.colStarts = clusterStarts(QVector<double>(lefts.begin(), lefts.end()));
    const int cols = int(shape.colStarts.size());
    // A column reaches to the start of the next, the last one to the rightmost edge of the texts
    // but at least 5 mm: starts 10 and 60 with a rightmost edge of 100 give widths 50 and 40.
    for (int i = 0; i < cols; ++i)
        shape.colWidths << (i + 1 < cols ? shape.colStarts[i + 1] - shape.colStarts[i] : std::max(5.0, rightmost - shape.colStarts[i]));
    return shape;
}

// The cells of one page, its rows numbered from `firstRow`; they point into `page`.
struct PageTable {
    QVector<double> rowHeights;
    QVector<TableCell> cells; // in row, then column order
};

// Puts each text in the cell of its top left corner, joins texts that meet in one cell, sorts the
// cells and then cuts back the spans that would collide. Columns come from the whole report, row
// starts from this page alone.
PageTable pageTable(const PreparedPage &page, const QVector<double> &colStarts, int firstRow)
{
    PageTable t;
    const QVector<Placed> placed = placedItems(page);
    const QVector<double> starts = rowStartsOf(placed);
    double bottom = 0;
    for (const Placed &pl : placed)
        bottom = std::max(bottom, pl.rect.bottom());
    for (int i = 0; i < starts.size(); ++i)
        t.rowHeights << (i + 1 < starts.size() ? starts[i + 1] - starts[i] : std::max(4.0, bottom - starts[i]));

    // Each view in the cell where it starts; two views starting in one cell share it.
    const int cols = std::max<int>(1, int(colStarts.size()));
    QHash<qint64, int> startAt; // row * cols + col → index in t.cells
    // Numbers the cells along the rows: with 5 columns, row 2 and column 3 give 13. The numbers
    // stay distinct because a column index, spans included, remains below `cols`.
    auto key = [cols](int row, int col) { return qint64(row) * cols + col; };
    for (const Placed &pl : placed) {
        const QRectF &r = pl.rect;
        TableCell c;
        c.item = pl.item;
        c.text = pl.text;
        const int pageRow = indexOf(starts, r.top());
        c.row = firstRow + pageRow;
        c.col = indexOf(colStarts, r.left());
        // The right edge is drawn in by 1 mm and indexOf gives half of that back, so a view must
        // reach at least 0.5 mm into a column to span it. With starts 10, 50 and 90, a view from
        // 10 to 50.3 takes one column and a view from 10 to 60 takes two. The minimum of 1 keeps
        // very thin views in their own cell.
        c.colSpan = std::max(1, indexOf(colStarts, r.right() - 2 * Tolerance) - c.col + 1);
        c.rowSpan = std::max(1, indexOf(starts, r.bottom() - 2 * Tolerance) - pageRow + 1);
        const qint64 k = key(c.row, c.col);
        // The view that came first in the page keeps its item, and so its font and frame, as well
        // as its spans; a later one only adds its text after a blank.
        if (const auto at = startAt.constFind(k); at != startAt.cend()) {
            t.cells[*at].text += QLatin1Char(' ') + c.text;
            continue;
        }
        startAt.insert(k, int(t.cells.size()));
        t.cells << c;
    }
    // The indexes held in `startAt` no longer match after this sort, so the steps below work from
    // `cellStarts`. The order also settles who gets contested space: the upper cell first, then
    // the left one.
    std::sort(t.cells.begin(), t.cells.end(),
              [](const TableCell &a, const TableCell &b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    // Filled completely before any span is checked, so that a span also stops at cells that come
    // later in the order.
    QSet<qint64> cellStarts;
    for (const TableCell &c : t.cells)
        cellStarts.insert(key(c.row, c.col));

    // Spans never cover another view's cell nor an earlier span.
    QSet<qint64> covered;
    // The cell's own start is exempt from the second test, since it is in `cellStarts` itself.
    auto fits = [&](const TableCell &c, int rows, int spanCols) {
        for (int r = c.row; r < c.row + rows; ++r)
            for (int col = c.col; col < c.col + spanCols; ++col) {
                const qint64 k = key(r, col);
                if (covered.contains(k) || ((r != c.row || col != c.col) && cellStarts.contains(k)))
                    return false;
            }
        return true;
    };
    for (TableCell &c : t.cells) {
        // A colliding span is first cut to one row, then to one column, and last to a single cell;
        // sizes in between are not tried. A view of 2 rows by 3 columns with another text under it
        // becomes 1 by 3.
        if (!fits(c, c.rowSpan, c.colSpan)) {
            if (fits(c, 1, c.colSpan))
                c.rowSpan = 1;
            else if (fits(c, c.rowSpan, 1))
                c.colSpan = 1;
            else
                c.rowSpan = c.colSpan = 1;
        }
        for (int r = c.row; r < c.row + c.rowSpan; ++r)
            for (int col = c.col; col < c.col + c.colSpan; ++col)
                covered.insert(key(r, col));
    }
    return t;
}

// The second reading: each page's table in turn, rows numbered on down the sheet.
template <class Write>
void forEachPageTable(PageSource &pages, const TableShape &shape, Write write)
{
    int row = 0;
    for (int p = 0; p < shape.pages; ++p) {
        // The cells of `t` point into the page just read, so `write` must be done with them when
        // it returns.
        const PageTable t = pageTable(pages.page(p), shape.colStarts, row);
        write(p, row, t);
        // Advances as `pageFirstRow` did in the first reading, so the rows passed to `write` match
        // the sheet ranges worked out from that list.
        row += int(t.rowHeights.size());
    }
}

// The sheets of an XLS export from the first row of each page.
std::vector<XlsSheetRange> sheetRanges(const QVector<int> &pageFirstRow, int rows, int cols)
{
    // Rows can run on to another sheet but columns cannot, so a report that is too wide fails
    // outright.
    if (cols > xls::MaxColumns)
        throw Error(QStringLiteral("รายงานนี้กว้างเกินกว่าที่แฟ้ม XLS รับได้ (%1 คอลัมน์) กรุณาส่งออกเป็น XLSX").arg(xls::MaxColumns));
    std::vector<XlsSheetRange> sheets;
    const int pages = int(pageFirstRow.size());
    for (int p = 0; p < pages; ++p) {
        const int first = pageFirstRow[p];
        const int end = p + 1 < pages ? pageFirstRow[p + 1] : rows;
        // A page is never divided between sheets, so one that is too long by itself cannot be
        // placed.
        if (end - first > xls::MaxRows)
            throw Error(QStringLiteral("หน้าที่ %1 ของรายงานยาวเกินกว่าที่แฟ้ม XLS รับได้ (%2 แถว) กรุณาส่งออกเป็น XLSX")
                            .arg(p + 1)
                            .arg(xls::MaxRows));
        // Pages join the current sheet while its total stays within the limit. If a sheet held 100
        // rows, pages of 60, 30 and 20 rows would give the ranges 0 to 90 and 90 to 110, the end
        // row being excluded.
        if (sheets.empty() || end - sheets.back().firstRow > xls::MaxRows)
            sheets.push_back({first, end});
        else
            sheets.back().endRow = end;
    }
    // A report without pages still gets one empty range, because exportXls reads the first range's
    // sheet unconditionally when it starts.
    if (sheets.empty())
        sheets.push_back({0, rows});
    return sheets;
}

} // namespace

// Holds the cells of the whole report at once, unlike the exporters. They point to items of
// `report`, which must therefore outlive the grid.
TableGrid tableGrid(const PreparedReport &report)
{
    HeldPages pages(report);
    const TableShape shape = tableShape(pages);
    TableGrid g;
    g.cols = int(shape.colStarts.size());
    g.colWidths = shape.colWidths;
    for (int p = 0; p < report.pages.size(); ++p) {
        // The cells point into `report` itself, not into the copy read above.
        PageTable t = pageTable(report.pages[p], shape.colStarts, g.rows);
        g.pageFirstRow << g.rows;
        g.rows += int(t.rowHeights.size());
        g.rowHeights += t.rowHeights;
        g.cells += t.cells;
    }
    return g;
}

std::vector<XlsSheetRange> xlsSheetRanges(const TableGrid &g)
{
    return sheetRanges(g.pageFirstRow, g.rows, g.cols);
}

namespace {

// Colour is left out because neither spreadsheet export passes it on; a font property added there
// has to be added here too.
QString fontKey(const DisplayItem &item)
{
    return QStringLiteral("%1|%2|%3|%4").arg(item.font.family()).arg(item.font.pointSizeF()).arg(item.font.bold()).arg(item.font.italic());
}

} // namespace

void exportXlsx(PageSource &pages, const QString &path, const QString &title)
{
    const TableShape shape = tableShape(pages);
    formats::XlsxFile file(path);
    if (!file.book())
        throw Error(core::writeFailureMessage(path, file.failure()));
    // Excel refuses these characters in a sheet name and allows at most 31 characters, hence the
    // replacement here and the cut below.
    QString name = sheetTitle(title);
    for (QChar bad : QStringLiteral("[]:*?/\\"))
        name.replace(bad, QLatin1Char('_'));
    // A name that is still refused must not fail the export, so the sheet is then made with an
    // empty one.
    const auto namedSheet = [&] {
        try {
            return formats::XlsxSheet(file, name.left(31));
        } catch (const std::invalid_argument &) {
            return formats::XlsxSheet(file, QString());
        }
    };
    formats::XlsxSheet sheet = namedSheet();

    QHash<QString, formats::XlsxSheet::Style> styles;
    auto styleOf = [&](const DisplayItem &item) {
        const int h = item.hAlign & Qt::AlignHorizontal_Mask;
        // The key has to cover whatever varies in `look`; a property set below but missing here
        // would give an item the cached style of another.
        const QString k = QStringLiteral("%1|%2|%3").arg(fontKey(item)).arg(h).arg(item.frameSides);
        const auto known = styles.constFind(k);
        if (known != styles.constEnd())
            return *known;
        formats::XlsxStyle look;
        look.font = item.font.family();
        look.points = item.font.pointSizeF();
        look.bold = item.font.bold();
        look.italic = item.font.italic();
        using Across = formats::XlsxStyle::Across;
        look.across = h == Qt::AlignRight                              ? Across::Right
                      : h == Qt::AlignHCenter || h == Qt::AlignCenter ? Across::Centre
                                                                       : Across::Left;
        look.down = formats::XlsxStyle::Down::Top;
        look.wrap = true;
        look.lines = item.frameSides & formats::XlsxStyle::AllSides; // the same side bits
        const formats::XlsxSheet::Style s = sheet.style(look);
        styles.insert(k, s);
        return s;
    };

    for (int c = 0; c < shape.colWidths.size(); ++c)
        sheet.setColumnWidth(c, widthChars(shape.colWidths[c]));
    std::optional<Error> failed;
    forEachPageTable(pages, shape, [&](int, int firstRow, const PageTable &t) {
        for (int r = 0; r < t.rowHeights.size(); ++r)
            sheet.setRowHeight(firstRow + r, heightPoints(t.rowHeights[r]));
        for (const TableCell &c : t.cells) {
            if (c.text.size() > MaxCellText) {
                // The return ends this page only and the later pages are still walked, so the
                // first failure is the one kept for the message.
                if (!failed)
                    failed = cellTooLong(path, c);
                return;
            }
            const formats::XlsxSheet::Style s = styleOf(*c.item);
            // A merged range receives its text first. If that text is a plain number, writeNumber
            // below then replaces it in the range's first cell, so a merged "125" ends as a number
            // while a merged "007" keeps the text from here. The writeText branch is left to
            // single cells.
            if (c.rowSpan > 1 || c.colSpan > 1)
                sheet.mergeText(c.row, c.col, c.row + c.rowSpan - 1, c.col + c.colSpan - 1, c.text, s);
            // A number is a number cell; a text that only looks like one (leading zeros of a
            // document number) stays text.
            if (const std::optional<double> n = plainNumber(c.text))
                sheet.writeNumber(c.row, c.col, *n, s);
            else if (c.rowSpan == 1 && c.colSpan == 1)
                sheet.writeText(c.row, c.col, c.text, s);
        }
    });
    if (failed)
        throw *failed; // the workbook is abandoned: nothing is written
    const QString err = file.commit();
    if (!err.isEmpty())
        throw Error(core::writeFailureMessage(path, err));
}

void exportXls(PageSource &pages, const QString &path, const QString &title)
{
    const TableShape shape = tableShape(pages);
    // Whole pages go on one sheet as long as it holds them; the next page starts the next sheet.
    const std::vector<XlsSheetRange> ranges = sheetRanges(shape.pageFirstRow, shape.rows, int(shape.colStarts.size()));
    xls::Workbook book;
    // From the look of a font or format to the index the workbook gave it, so that equal looks are
    // added once for all sheets.
    QHash<QString, int> fonts, formats;
    size_t sheetIndex = 0;
    xls::Sheet *sheet = nullptr;
    auto startSheet = [&] {
        // The cut to 24 characters leaves room for the number within the 31 of a sheet name: "
        // (2)" takes four, and even " (9999)" just fits.
        const QString name = sheetIndex == 0 ? sheetTitle(title) : sheetTitle(title).left(24) + QStringLiteral(" (%1)").arg(sheetIndex + 1);
        sheet = &book.addSheet(name);
        for (int c = 0; c < shape.colWidths.size(); ++c)
            sheet->setColumnWidth(c, widthChars(shape.colWidths[c]));
    };
    startSheet();
    forEachPageTable(pages, shape, [&](int, int firstRow, const PageTable &t) {
        // Moves on when a page starts at or past the end of the current range. The second
        // condition keeps a last page without rows, whose first row equals the total, on the last
        // sheet.
        while (firstRow >= ranges[sheetIndex].endRow && sheetIndex + 1 < ranges.size()) {
            ++sheetIndex;
            startSheet();
        }
        // Rows are numbered through the whole report but from 0 on each sheet: with a range
        // starting at 90, row 95 becomes row 5.
        const int top = ranges[sheetIndex].firstRow;
        for (int r = 0; r < t.rowHeights.size(); ++r)
            sheet->setRowHeight(firstRow - top + r, heightPoints(t.rowHeights[r]));
        for (const TableCell &c : t.cells) {
            // Can throw straight from the walk, since nothing is written to `path` before the save
            // at the end.
            if (c.text.size() > MaxCellText)
                throw cellTooLong(path, c);
            const DisplayItem &item = *c.item;
            const QString fk = fontKey(item);
            // Qt gives -1 as the point size of a font that was set in pixels; 10 points stand in
            // for it.
            if (!fonts.contains(fk))
                fonts.insert(fk, book.addFont({item.font.family(), item.font.pointSizeF() > 0 ? item.font.pointSizeF() : 10,
                                               item.font.bold(), item.font.italic()}));
            const int h = item.hAlign & Qt::AlignHorizontal_Mask;
            xls::Format f;
            f.font = fonts.value(fk);
            f.hAlign = h == Qt::AlignRight ? xls::Format::Right
                       : h == Qt::AlignHCenter || h == Qt::AlignCenter ? xls::Format::Center
                                                                       : xls::Format::Left;
            f.vAlign = xls::Format::Top;
            f.wrap = true;
            f.borders = item.frameSides;
            // Alignment to the top and wrapping are the same for all cells here, so the key leaves
            // them out.
            const QString formatKey = QStringLiteral("%1|%2|%3").arg(fk).arg(int(f.hAlign)).arg(f.borders);
            if (!formats.contains(formatKey))
                formats.insert(formatKey, book.addFormat(f));
            const int row = c.row - top;
            // Numbers are written as texts too; the plainNumber test belongs to the XLSX export.
            sheet->setText(row, c.col, c.text, formats.value(formatKey));
            // The order is first row, last row, first column, last column, unlike the corner pairs
            // of mergeText in exportXlsx.
            if (c.rowSpan > 1 || c.colSpan > 1)
                sheet->merge(row, row + c.rowSpan - 1, c.col, c.col + c.colSpan - 1);
        }
    });
    book.save(path);
}

void exportCsv(PageSource &pages, const QString &path)
{
    const TableShape shape = tableShape(pages);
    // The file appears whole or not at all: a failed write leaves an existing file as it was.
    core::CheckedFile f(path);
    if (!f.open())
        throw Error(f.failureMessage());
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding of the Thai
    // texts.
    bool ok = f.write("\xEF\xBB\xBF") == 3;
    const int cols = int(shape.colStarts.size());
    forEachPageTable(pages, shape, [&](int, int firstRow, const PageTable &t) {
        // Each line starts with an empty field for every column, so positions without a text,
        // including those inside a span, still get their comma and the columns stay aligned.
        QVector<QStringList> lines(t.rowHeights.size(), QStringList(QList<QString>(cols)));
        for (const TableCell &c : t.cells)
            lines[c.row - firstRow][c.col] = formats::escapeCsvField(c.text);
        QByteArray out;
        for (const QStringList &line : lines)
            out += line.join(QLatin1Char(',')).toUtf8() + "\r\n";
        // After one short write `ok` stays false and no further bytes are written.
        ok = ok && f.write(out) == out.size();
    });
    // The short circuit skips the commit after a failed write, so an incomplete file does not
    // replace the existing one.
    if (!ok || !f.commit())
        throw Error(f.failureMessage());
}

void exportHtml(PageSource &pages, const QString &path, const QString &title)
{
    const TableShape shape = tableShape(pages);
    core::CheckedFile f(path);
    if (!f.open())
        throw Error(f.failureMessage());
    bool ok = true;
    auto put = [&](const QString &html) {
        const QByteArray bytes = html.toUtf8();
        ok = ok && f.write(bytes) == bytes.size();
    };
    const int cols = int(shape.colStarts.size());
    double width = 0;
    for (double w : shape.colWidths)
        width += w;
    put(QStringLiteral("<!DOCTYPE html>\n<html lang=\"th\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                       "<style>\ntable{border-collapse:collapse;table-layout:fixed;margin-bottom:12mm}\n"
                       "td{vertical-align:top;padding:0 1mm;white-space:pre-wrap;overflow:hidden}\n"
                       ".page{page-break-after:always}\n</style>\n</head>\n<body>\n")
            .arg(title.toHtmlEscaped()));
    forEachPageTable(pages, shape, [&](int, int firstRow, const PageTable &t) {
        QSet<qint64> covered;
        QHash<qint64, const TableCell *> startAt;
        auto key = [cols](int row, int col) { return qint64(row) * std::max(1, cols) + col; };
        for (const TableCell &c : t.cells) {
            // The pointers lead into `t.cells`, which stays unchanged while the page is written.
            startAt.insert(key(c.row, c.col), &c);
            for (int r = c.row; r < c.row + c.rowSpan; ++r)
                for (int col = c.col; col < c.col + c.colSpan; ++col)
                    if (r != c.row || col != c.col)
                        covered.insert(key(r, col));
        }
        QString html = QStringLiteral("<div class=\"page\">\n<table style=\"width:%1mm\">\n<colgroup>").arg(width, 0, 'f', 1);
        for (double w : shape.colWidths)
            html += QStringLiteral("<col style=\"width:%1mm\">").arg(w, 0, 'f', 1);
        html += QStringLiteral("</colgroup>\n");
        for (int i = 0; i < t.rowHeights.size(); ++i) {
            const int r = firstRow + i;
            html += QStringLiteral("<tr style=\"height:%1mm\">").arg(t.rowHeights[i], 0, 'f', 1);
            for (int col = 0; col < cols; ++col) {
                const qint64 k = key(r, col);
                // HTML expects no cell where a span already reaches; an extra one would push the
                // rest of the row to the right. After a cell with colspan 3 in column 0, the next
                // one written is that of column 3.
                if (covered.contains(k))
                    continue;
                const TableCell *c = startAt.value(k);
                // An unused position needs an empty cell, or the later texts of the row would
                // slide left.
                if (!c) {
                    html += QStringLiteral("<td></td>");
                    continue;
                }
                const DisplayItem &item = *c->item;
                QStringList style;
                style << QStringLiteral("font-family:'%1'").arg(item.font.family().toHtmlEscaped());
                if (item.font.pointSizeF() > 0)
                    style << QStringLiteral("font-size:%1pt").arg(item.font.pointSizeF(), 0, 'f', 1);
                if (item.font.bold())
                    style << QStringLiteral("font-weight:bold");
                if (item.font.italic())
                    style << QStringLiteral("font-style:italic");
                const int h = item.hAlign & Qt::AlignHorizontal_Mask;
                if (h == Qt::AlignRight)
                    style << QStringLiteral("text-align:right");
                else if (h == Qt::AlignHCenter || h == Qt::AlignCenter)
                    style << QStringLiteral("text-align:center");
                if (item.textColor.isValid() && item.textColor != Qt::black)
                    style << QStringLiteral("color:%1").arg(item.textColor.name());
                if (item.fill.isValid() && item.fill.alpha() > 0)
                    style << QStringLiteral("background:%1").arg(item.fill.name());
                // The order follows the bits of `frameSides`: 1 left, 2 right, 4 top, 8 bottom. A
                // value of 5 draws the left and top borders.
                const char *sides[] = {"left", "right", "top", "bottom"};
                for (int s = 0; s < 4; ++s)
                    if (item.frameSides & (1 << s))
                        style << QStringLiteral("border-%1:1px solid #000").arg(QLatin1String(sides[s]));
                html += QStringLiteral("<td");
                if (c->rowSpan > 1)
                    html += QStringLiteral(" rowspan=\"%1\"").arg(c->rowSpan);
                if (c->colSpan > 1)
                    html += QStringLiteral(" colspan=\"%1\"").arg(c->colSpan);
                // The text is escaped before its line breaks become tags, since the other order
                // would escape the tags as well. Passing both values in one arg call keeps a "%1"
                // inside the style or text from being taken for a placeholder.
                html += QStringLiteral(" style=\"%1\">%2</td>")
                            .arg(style.join(QLatin1Char(';')).toHtmlEscaped(),
                                 c->text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
            }
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</table>\n</div>\n");
        // Written page by page, so the markup of one page at a time is held in memory.
        put(html);
    });
    put(QStringLiteral("</body>\n</html>\n"));
    if (!ok || !f.commit())
        throw Error(f.failureMessage());
}

// This and the three overloads after it wrap a finished report in HeldPages, so that the page-wise
// exporters above do the work for both kinds of input.
void exportXlsx(const PreparedReport &report, const QString &path, const QString &title)
{
    HeldPages pages(report);
    exportXlsx(pages, path, title);
}

void exportXls(const PreparedReport &report, const QString &path, const QString &title)
{
    HeldPages pages(report);
    exportXls(pages, path, title);
}

void exportCsv(const PreparedReport &report, const QString &path)
{
    HeldPages pages(report);
    exportCsv(pages, path);
}

void exportHtml(const PreparedReport &report, const QString &path, const QString &title)
{
    HeldPages pages(report);
    exportHtml(pages, path, title);
}

} // namespace report
