/*
 * Builds one worksheet of a workbook through libxlsxwriter. The constructor needs a workbook that
 * has already started, and either ends with a usable sheet or throws. After that a caller makes
 * looks with style(), which registers a format in the shared workbook and hands back a small
 * number. The write and merge calls take that number and turn it back into the library's format
 * through format(). Row and column numbers count from zero, as the library counts them.
 */
#include "formats/XlsxSheet.h"

#include <xlsxwriter.h>

#include <stdexcept>

namespace formats {

XlsxSheet::XlsxSheet(XlsxFile &file, const QString &name) : m_file(file)
{
    lxw_workbook *book = file.book();
    if (!book)
        throw std::logic_error("XlsxSheet: the workbook was not started");
    const QByteArray utf8 = name.toUtf8();
    // The library numbers the sheet itself for a null name, so an empty one is passed as null and
    // not as an empty string.
    m_sheet = workbook_add_worksheet(book, name.isEmpty() ? nullptr : utf8.constData());
    if (!m_sheet)
        throw std::invalid_argument("XlsxSheet: the sheet name is refused: " + utf8.toStdString());
}

XlsxSheet::Style XlsxSheet::style(const XlsxStyle &look)
{
    lxw_format *f = workbook_add_format(m_file.book());
    if (!look.font.isEmpty())
        format_set_font_name(f, look.font.toUtf8().constData());
    if (look.points > 0)
        format_set_font_size(f, look.points);
    if (look.bold)
        format_set_bold(f);
    if (look.italic)
        format_set_italic(f);
    switch (look.across) {
    case XlsxStyle::Across::General: break;
    case XlsxStyle::Across::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
    case XlsxStyle::Across::Centre: format_set_align(f, LXW_ALIGN_CENTER); break;
    case XlsxStyle::Across::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
    }
    // Horizontal and vertical alignment share one library call but are kept apart inside the
    // format, so this does not undo the choice made above.
    switch (look.down) {
    case XlsxStyle::Down::Default: break;
    case XlsxStyle::Down::Top: format_set_align(f, LXW_ALIGN_VERTICAL_TOP); break;
    case XlsxStyle::Down::Centre: format_set_align(f, LXW_ALIGN_VERTICAL_CENTER); break;
    case XlsxStyle::Down::Bottom: format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM); break;
    }
    if (look.wrap)
        format_set_text_wrap(f);
    // Side flags add up: 5 is left and top, 15 takes the one call for all sides, and 0 falls
    // through the tests below and draws nothing.
    if (look.lines == XlsxStyle::AllSides) {
        format_set_border(f, LXW_BORDER_THIN);
    } else {
        if (look.lines & XlsxStyle::LeftSide) format_set_left(f, LXW_BORDER_THIN);
        if (look.lines & XlsxStyle::RightSide) format_set_right(f, LXW_BORDER_THIN);
        if (look.lines & XlsxStyle::TopSide) format_set_top(f, LXW_BORDER_THIN);
        if (look.lines & XlsxStyle::BottomSide) format_set_bottom(f, LXW_BORDER_THIN);
    }
    if (look.lineColour)
        format_set_border_color(f, *look.lineColour);
    if (look.fill)
        format_set_bg_color(f, *look.fill);
    m_formats.push_back(f);
    // The number is a position in this sheet's own list, 0 for the first look, so it means
    // something only to the sheet that made it.
    return Style(m_formats.size() - 1);
}

lxw_format *XlsxSheet::format(Style look) const
{
    // With three looks made, 0 to 2 are found; NoStyle and 3 give null, which the library takes as
    // the default look.
    return look >= 0 && size_t(look) < m_formats.size() ? m_formats[size_t(look)] : nullptr;
}

void XlsxSheet::setColumnWidth(int column, double characters)
{
    worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), characters, nullptr);
}

void XlsxSheet::setColumnPixels(int column, int pixels)
{
    worksheet_set_column_pixels(m_sheet, lxw_col_t(column), lxw_col_t(column), uint32_t(pixels), nullptr);
}

void XlsxSheet::setRowHeight(int row, double points)
{
    worksheet_set_row(m_sheet, lxw_row_t(row), points, nullptr);
}

void XlsxSheet::setRowPixels(int row, int pixels)
{
    // The library turns pixels into points at 0.75 each, so 20 pixels is the same height as 15
    // points.
    worksheet_set_row_pixels(m_sheet, lxw_row_t(row), uint32_t(pixels), nullptr);
}

void XlsxSheet::writeText(int row, int column, const QString &text, Style look)
{
    // The temporary UTF-8 bytes live until the call returns. For an empty text the library writes
    // a blank cell if there is a look, and nothing otherwise.
    worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), format(look));
}

void XlsxSheet::writeNumber(int row, int column, double value, Style look)
{
    worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, format(look));
}

void XlsxSheet::mergeText(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text, Style look)
{
    // The look covers the whole range, not just the first cell. The library merges only two cells
    // or more.
    worksheet_merge_range(m_sheet, lxw_row_t(firstRow), lxw_col_t(firstColumn), lxw_row_t(lastRow),
                          lxw_col_t(lastColumn), text.toUtf8().constData(), format(look));
}

} // namespace formats
