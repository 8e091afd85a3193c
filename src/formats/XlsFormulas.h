#pragma once
// What the .xls cell reader (freexl) does not give of an .xls workbook's first sheet (BIFF8 in a
// compound file): the results that a spreadsheet program stored with its formula cells (the cell
// reader skips them; LibreOffice, for one, writes TRUE and FALSE as formulas), and which of its
// number cells have a format that shows a date by the rule the .xlsx reader follows (the cell
// reader knows no date format that the Thai edition of Excel names by its id alone).

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace formats {

struct XlsFormulaResult {
    // Date: a number whose cell format shows a date or time (a serial day of the workbook's
    // date system).
    enum Kind { Number, Boolean, Text, Date };
    int row = 0;
    int col = 0;
    Kind kind = Number;
    double number = 0;
    bool boolean = false;
    QString text;
};

struct XlsSheetExtras {
    QList<XlsFormulaResult> formulas; // in file order
    QSet<qint64> dateNumbers;         // row << 16 | column of the number cells (no formula) in a date format
    bool date1904 = false;            // serial days count from 1904
};

// The first sheet's extras. An error result is the error's name ("#DIV/0!"), as text. Foreign
// bytes give what could be read (possibly nothing); a compound file whose sector chains loop gives
// nothing at all (std::nullopt), in time and memory bounded by the file's size. The reader never
// reads outside `file` and never throws.
std::optional<XlsSheetExtras> xlsSheetExtras(const QByteArray &file);

} // namespace formats
