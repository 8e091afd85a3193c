#pragma once
// One sheet of an .xlsx workbook being written: cell looks, column widths, row heights, texts,
// numbers and merged ranges. The only place besides XlsxFile that speaks to libxlsxwriter.

#include "formats/XlsxFile.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

struct lxw_format;
struct lxw_worksheet;

namespace formats {

// How a cell looks.
struct XlsxStyle {
    enum class Across { General, Left, Centre, Right };
    enum class Down { Default, Top, Centre, Bottom };
    // Sides that get a thin line.
    enum Side { LeftSide = 1, RightSide = 2, TopSide = 4, BottomSide = 8, AllSides = 15 };

    QString font;       // empty: the workbook's font
    double points = 0;  // 0: the workbook's size
    bool bold = false;
    bool italic = false;
    bool wrap = false;
    Across across = Across::General;
    Down down = Down::Default;          // Excel's default is the bottom
    int lines = 0;                       // Side flags
    std::optional<quint32> lineColour;   // 0xRRGGBB; black when not given
    std::optional<quint32> fill;         // 0xRRGGBB; none when not given
};

class XlsxSheet {
public:
    // A look made by style(); looks belong to the workbook and live as long as it does.
    using Style = int;
    static constexpr Style NoStyle = -1;

    // Adds a sheet to the workbook of `file` (which must have started: file.book() not null).
    // An empty name gives the sheet libxlsxwriter's own name ("Sheet1", ...); a name the format
    // refuses (too long, a character of []:*?/\, a name already taken) throws
    // std::invalid_argument.
    XlsxSheet(XlsxFile &file, const QString &name);

    Style style(const XlsxStyle &look);
    void setColumnWidth(int column, double characters);
    void setColumnPixels(int column, int pixels);
    void setRowHeight(int row, double points);
    void setRowPixels(int row, int pixels);
    void writeText(int row, int column, const QString &text, Style look = NoStyle);
    void writeNumber(int row, int column, double value, Style look = NoStyle);
    // Merges the range and writes `text` into its first cell.
    void mergeText(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString &text,
                   Style look = NoStyle);

private:
    lxw_format *format(Style look) const;

    XlsxFile &m_file;
    lxw_worksheet *m_sheet = nullptr;
    std::vector<lxw_format *> m_formats;
};

} // namespace formats
