#include "report/TableExport.h"

#include "exchange/CsvWriter.h"
#include "report/Report.h"
#include "report/XlsWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <optional>
#include <xlsxwriter.h>

namespace report {

namespace {

constexpr double Tolerance = 0.5; // mm: edges closer than this are one

// Starts of the clusters of sorted values.
QVector<double> clusterStarts(QVector<double> values)
{
    std::sort(values.begin(), values.end());
    QVector<double> starts;
    for (double v : values)
        if (starts.isEmpty() || v - starts.last() > Tolerance)
            starts << v;
    return starts;
}

// The index of the last start at or before x (within the tolerance).
int indexOf(const QVector<double> &starts, double x)
{
    const auto it = std::upper_bound(starts.begin(), starts.end(), x + Tolerance);
    return std::max(0, int(it - starts.begin()) - 1);
}

QString itemText(const DisplayItem &item)
{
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
    return std::max(0.5, mm * 96.0 / 25.4 / 7.0);
}
double heightPoints(double mm)
{
    return std::max(3.0, mm * 72.0 / 25.4);
}

// Spreadsheet programs hold at most this many characters in a cell; a longer text is refused
// rather than cut.
constexpr int MaxCellText = 32767;

void checkCellTexts(const TableGrid &g, const QString &path)
{
    for (const TableCell &c : g.cells)
        if (c.text.size() > MaxCellText)
            throw Error(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: ข้อความในแถว %2 คอลัมน์ %3 ยาวเกิน %4 ตัวอักษร")
                            .arg(path).arg(c.row + 1).arg(c.col + 1).arg(MaxCellText));
}

// A text that is written exactly as the number it stands for: an optional minus, digits without
// a leading zero (except "0" itself), optional decimals; at most 15 significant digits.
std::optional<double> plainNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{1,14})?$"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || QString::number(v, 'g', 15) != text)
        return std::nullopt; // "2.50" would come back as 2.5: keep the text as shown
    return v;
}

QString sheetTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Sheet1") : title;
}

} // namespace

QString TableGrid::text(int row, int col) const
{
    for (const TableCell &c : cells)
        if (c.row == row && c.col == col)
            return c.text;
    return {};
}

TableGrid tableGrid(const PreparedReport &report)
{
    TableGrid g;
    struct Placed {
        int page;
        const DisplayItem *item;
        QString text;
    };
    QVector<Placed> placed;
    QVector<double> lefts;
    double rightmost = 0;
    for (int p = 0; p < report.pages.size(); ++p) {
        for (const DisplayItem &item : report.pages[p].items) {
            // Pictures that stand for a text (digit pictures of a document number) export it.
            const bool textPicture = item.type == DisplayItem::Image && !item.lines.isEmpty();
            if (item.type != DisplayItem::Text && item.type != DisplayItem::Rich && !textPicture)
                continue;
            const QString text = itemText(item);
            if (text.trimmed().isEmpty())
                continue;
            const QRectF r = item.rect.normalized();
            placed.append({p, &item, text});
            lefts << r.left();
            rightmost = std::max(rightmost, r.right());
        }
    }
    const QVector<double> colStarts = clusterStarts(lefts);
    g.cols = int(colStarts.size());
    for (int i = 0; i < g.cols; ++i)
        g.colWidths << (i + 1 < g.cols ? colStarts[i + 1] - colStarts[i] : std::max(5.0, rightmost - colStarts[i]));

    // Rows page by page.
    QVector<QVector<double>> tops(report.pages.size());
    QVector<double> bottoms(report.pages.size(), 0.0);
    for (const Placed &pl : placed) {
        tops[pl.page] << pl.item->rect.normalized().top();
        bottoms[pl.page] = std::max(bottoms[pl.page], pl.item->rect.normalized().bottom());
    }
    QVector<QVector<double>> rowStarts(report.pages.size());
    for (int p = 0; p < report.pages.size(); ++p) {
        rowStarts[p] = clusterStarts(tops[p]);
        g.pageFirstRow << g.rows;
        const double bottom = bottoms[p];
        const QVector<double> &starts = rowStarts[p];
        for (int i = 0; i < starts.size(); ++i)
            g.rowHeights << (i + 1 < starts.size() ? starts[i + 1] - starts[i] : std::max(4.0, bottom - starts[i]));
        g.rows += int(starts.size());
    }

    // Each view in the cell where it starts; two views starting in one cell share it.
    QHash<qint64, int> startAt; // row * cols + col → index in g.cells
    auto key = [&g](int row, int col) { return qint64(row) * std::max(1, g.cols) + col; };
    for (const Placed &pl : placed) {
        const QRectF r = pl.item->rect.normalized();
        const QVector<double> &starts = rowStarts[pl.page];
        TableCell c;
        c.item = pl.item;
        c.text = pl.text;
        const int pageRow = indexOf(starts, r.top());
        c.row = g.pageFirstRow[pl.page] + pageRow;
        c.col = indexOf(colStarts, r.left());
        c.colSpan = std::max(1, indexOf(colStarts, r.right() - 2 * Tolerance) - c.col + 1);
        c.rowSpan = std::max(1, indexOf(starts, r.bottom() - 2 * Tolerance) - pageRow + 1);
        const qint64 k = key(c.row, c.col);
        if (startAt.contains(k)) {
            g.cells[startAt.value(k)].text += QLatin1Char(' ') + c.text;
            continue;
        }
        startAt.insert(k, int(g.cells.size()));
        g.cells << c;
    }
    std::sort(g.cells.begin(), g.cells.end(),
              [](const TableCell &a, const TableCell &b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    QSet<qint64> starts;
    for (const TableCell &c : g.cells)
        starts.insert(key(c.row, c.col));

    // Spans never cover another view's cell nor an earlier span.
    QSet<qint64> covered;
    auto fits = [&](const TableCell &c, int rows, int cols) {
        for (int r = c.row; r < c.row + rows; ++r)
            for (int col = c.col; col < c.col + cols; ++col) {
                const qint64 k = key(r, col);
                if (covered.contains(k) || ((r != c.row || col != c.col) && starts.contains(k)))
                    return false;
            }
        return true;
    };
    for (TableCell &c : g.cells) {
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
    return g;
}

void exportXlsx(const PreparedReport &report, const QString &path, const QString &title)
{
    const TableGrid g = tableGrid(report);
    checkCellTexts(g, path);
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        throw Error(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้").arg(path));
    QString name = sheetTitle(title);
    for (QChar bad : QStringLiteral("[]:*?/\\"))
        name.replace(bad, QLatin1Char('_'));
    lxw_worksheet *sheet = workbook_add_worksheet(book, name.left(31).toUtf8().constData());
    if (!sheet)
        sheet = workbook_add_worksheet(book, nullptr);

    QHash<QString, lxw_format *> formats;
    auto formatOf = [&](const DisplayItem &item) {
        const int h = item.hAlign & Qt::AlignHorizontal_Mask;
        const QString k = QStringLiteral("%1|%2|%3|%4|%5|%6")
                              .arg(item.font.family())
                              .arg(item.font.pointSizeF())
                              .arg(item.font.bold())
                              .arg(item.font.italic())
                              .arg(h)
                              .arg(item.frameSides);
        if (lxw_format *f = formats.value(k))
            return f;
        lxw_format *f = workbook_add_format(book);
        format_set_font_name(f, item.font.family().toUtf8().constData());
        if (item.font.pointSizeF() > 0)
            format_set_font_size(f, item.font.pointSizeF());
        if (item.font.bold())
            format_set_bold(f);
        if (item.font.italic())
            format_set_italic(f);
        format_set_align(f, h == Qt::AlignRight ? LXW_ALIGN_RIGHT
                            : h == Qt::AlignHCenter || h == Qt::AlignCenter ? LXW_ALIGN_CENTER
                                                                            : LXW_ALIGN_LEFT);
        format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        format_set_text_wrap(f);
        if (item.frameSides & 1) format_set_left(f, LXW_BORDER_THIN);
        if (item.frameSides & 2) format_set_right(f, LXW_BORDER_THIN);
        if (item.frameSides & 4) format_set_top(f, LXW_BORDER_THIN);
        if (item.frameSides & 8) format_set_bottom(f, LXW_BORDER_THIN);
        formats.insert(k, f);
        return f;
    };

    for (int c = 0; c < g.cols; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widthChars(g.colWidths[c]), nullptr);
    for (int r = 0; r < g.rows; ++r)
        worksheet_set_row(sheet, lxw_row_t(r), heightPoints(g.rowHeights[r]), nullptr);
    for (const TableCell &c : g.cells) {
        lxw_format *f = formatOf(*c.item);
        const QByteArray text = c.text.toUtf8();
        if (c.rowSpan > 1 || c.colSpan > 1)
            worksheet_merge_range(sheet, lxw_row_t(c.row), lxw_col_t(c.col), lxw_row_t(c.row + c.rowSpan - 1),
                                  lxw_col_t(c.col + c.colSpan - 1), text.constData(), f);
        // A number is a number cell; a text that only looks like one (leading zeros of a
        // document number) stays text.
        if (const std::optional<double> n = plainNumber(c.text))
            worksheet_write_number(sheet, lxw_row_t(c.row), lxw_col_t(c.col), *n, f);
        else if (c.rowSpan == 1 && c.colSpan == 1)
            worksheet_write_string(sheet, lxw_row_t(c.row), lxw_col_t(c.col), text.constData(), f);
    }
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR)
        throw Error(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้: %2").arg(path, QString::fromUtf8(lxw_strerror(err))));
}

std::vector<XlsSheetRange> xlsSheetRanges(const TableGrid &g)
{
    if (g.cols > xls::MaxColumns)
        throw Error(QStringLiteral("รายงานนี้กว้างเกินกว่าที่แฟ้ม XLS รับได้ (%1 คอลัมน์) กรุณาส่งออกเป็น XLSX").arg(xls::MaxColumns));
    std::vector<XlsSheetRange> sheets;
    const int pages = int(g.pageFirstRow.size());
    for (int p = 0; p < pages; ++p) {
        const int first = g.pageFirstRow[p];
        const int end = p + 1 < pages ? g.pageFirstRow[p + 1] : g.rows;
        if (end - first > xls::MaxRows)
            throw Error(QStringLiteral("หน้าที่ %1 ของรายงานยาวเกินกว่าที่แฟ้ม XLS รับได้ (%2 แถว) กรุณาส่งออกเป็น XLSX")
                            .arg(p + 1)
                            .arg(xls::MaxRows));
        if (sheets.empty() || end - sheets.back().firstRow > xls::MaxRows)
            sheets.push_back({first, end});
        else
            sheets.back().endRow = end;
    }
    if (sheets.empty())
        sheets.push_back({0, g.rows});
    return sheets;
}

void exportXls(const PreparedReport &report, const QString &path, const QString &title)
{
    const TableGrid g = tableGrid(report);
    checkCellTexts(g, path);
    // Whole pages go on one sheet as long as it holds them; the next page starts the next sheet.
    const std::vector<XlsSheetRange> ranges = xlsSheetRanges(g);
    xls::Workbook book;
    QHash<QString, int> fonts, formats;
    auto cell = g.cells.cbegin();
    for (size_t si = 0; si < ranges.size(); ++si) {
        const XlsSheetRange &range = ranges[si];
        const QString name = si == 0 ? sheetTitle(title) : sheetTitle(title).left(24) + QStringLiteral(" (%1)").arg(si + 1);
        xls::Sheet &sheet = book.addSheet(name);
        for (int c = 0; c < g.cols; ++c)
            sheet.setColumnWidth(c, widthChars(g.colWidths[c]));
        for (int r = range.firstRow; r < range.endRow; ++r)
            sheet.setRowHeight(r - range.firstRow, heightPoints(g.rowHeights[r]));
        for (; cell != g.cells.cend() && cell->row < range.endRow; ++cell) {
            const TableCell &c = *cell;
            const DisplayItem &item = *c.item;
            const QString fontKey = QStringLiteral("%1|%2|%3|%4").arg(item.font.family()).arg(item.font.pointSizeF())
                                        .arg(item.font.bold()).arg(item.font.italic());
            if (!fonts.contains(fontKey))
                fonts.insert(fontKey, book.addFont({item.font.family(), item.font.pointSizeF() > 0 ? item.font.pointSizeF() : 10,
                                                    item.font.bold(), item.font.italic()}));
            const int h = item.hAlign & Qt::AlignHorizontal_Mask;
            xls::Format f;
            f.font = fonts.value(fontKey);
            f.hAlign = h == Qt::AlignRight ? xls::Format::Right
                       : h == Qt::AlignHCenter || h == Qt::AlignCenter ? xls::Format::Center
                                                                       : xls::Format::Left;
            f.vAlign = xls::Format::Top;
            f.wrap = true;
            f.borders = item.frameSides;
            const QString formatKey = QStringLiteral("%1|%2|%3").arg(fontKey).arg(int(f.hAlign)).arg(f.borders);
            if (!formats.contains(formatKey))
                formats.insert(formatKey, book.addFormat(f));
            const int row = c.row - range.firstRow;
            sheet.setText(row, c.col, c.text, formats.value(formatKey));
            if (c.rowSpan > 1 || c.colSpan > 1)
                sheet.merge(row, row + c.rowSpan - 1, c.col, c.col + c.colSpan - 1);
        }
    }
    book.save(path);
}

void exportCsv(const PreparedReport &report, const QString &path)
{
    const TableGrid g = tableGrid(report);
    QVector<QStringList> lines(g.rows, QStringList(QList<QString>(g.cols)));
    for (const TableCell &c : g.cells)
        lines[c.row][c.col] = exchange::EscapeString(c.text);
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList &line : lines)
        out += line.join(QLatin1Char(',')).toUtf8() + "\r\n";
    // The file appears whole or not at all.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(out) != out.size() || !f.commit())
        throw Error(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้").arg(path));
}

void exportHtml(const PreparedReport &report, const QString &path, const QString &title)
{
    const TableGrid g = tableGrid(report);
    QSet<qint64> covered;
    QHash<qint64, const TableCell *> startAt;
    auto key = [&g](int row, int col) { return qint64(row) * std::max(1, g.cols) + col; };
    for (const TableCell &c : g.cells) {
        startAt.insert(key(c.row, c.col), &c);
        for (int r = c.row; r < c.row + c.rowSpan; ++r)
            for (int col = c.col; col < c.col + c.colSpan; ++col)
                if (r != c.row || col != c.col)
                    covered.insert(key(r, col));
    }
    double width = 0;
    for (double w : g.colWidths)
        width += w;

    QString html;
    html += QStringLiteral("<!DOCTYPE html>\n<html lang=\"th\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                           "<style>\ntable{border-collapse:collapse;table-layout:fixed;margin-bottom:12mm}\n"
                           "td{vertical-align:top;padding:0 1mm;white-space:pre-wrap;overflow:hidden}\n"
                           ".page{page-break-after:always}\n</style>\n</head>\n<body>\n")
                .arg(title.toHtmlEscaped());
    for (int p = 0; p < g.pageFirstRow.size(); ++p) {
        const int first = g.pageFirstRow[p];
        const int end = p + 1 < g.pageFirstRow.size() ? g.pageFirstRow[p + 1] : g.rows;
        html += QStringLiteral("<div class=\"page\">\n<table style=\"width:%1mm\">\n<colgroup>").arg(width, 0, 'f', 1);
        for (double w : g.colWidths)
            html += QStringLiteral("<col style=\"width:%1mm\">").arg(w, 0, 'f', 1);
        html += QStringLiteral("</colgroup>\n");
        for (int r = first; r < end; ++r) {
            html += QStringLiteral("<tr style=\"height:%1mm\">").arg(g.rowHeights[r], 0, 'f', 1);
            for (int col = 0; col < g.cols; ++col) {
                const qint64 k = key(r, col);
                if (covered.contains(k))
                    continue;
                const TableCell *c = startAt.value(k);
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
                const char *sides[] = {"left", "right", "top", "bottom"};
                for (int s = 0; s < 4; ++s)
                    if (item.frameSides & (1 << s))
                        style << QStringLiteral("border-%1:1px solid #000").arg(QLatin1String(sides[s]));
                html += QStringLiteral("<td");
                if (c->rowSpan > 1)
                    html += QStringLiteral(" rowspan=\"%1\"").arg(c->rowSpan);
                if (c->colSpan > 1)
                    html += QStringLiteral(" colspan=\"%1\"").arg(c->colSpan);
                html += QStringLiteral(" style=\"%1\">%2</td>")
                            .arg(style.join(QLatin1Char(';')).toHtmlEscaped(),
                                 c->text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
            }
            html += QStringLiteral("</tr>\n");
        }
        html += QStringLiteral("</table>\n</div>\n");
    }
    html += QStringLiteral("</body>\n</html>\n");
    QSaveFile f(path);
    const QByteArray bytes = html.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw Error(QStringLiteral("เขียนแฟ้ม %1 ไม่ได้").arg(path));
}

} // namespace report
