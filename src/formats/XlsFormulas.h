#pragma once
// The results that a spreadsheet program stored with the formula cells of an .xls workbook (BIFF8
// in a compound file). The .xls cell reader skips formula cells; LibreOffice, for one, writes
// TRUE and FALSE as formulas, so their stored results are read here.

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace formats {

struct XlsFormulaResult {
    // Date: a number whose cell format shows a date or time (a serial day of the workbook's
    // date system, date1904 for the system from 1904).
    enum Kind { Number, Boolean, Text, Date };
    int row = 0;
    int col = 0;
    Kind kind = Number;
    double number = 0;
    bool date1904 = false;
    bool boolean = false;
    QString text;
};

// The stored results of the formula cells of the workbook's first sheet, in file order. An error
// result is the error's name ("#DIV/0!"), as text. Foreign bytes give what could be read (possibly nothing); a compound file
// whose sector chains loop gives nothing at all (std::nullopt), in time and memory bounded by the
// file's size. The reader never reads outside `file` and never throws.
std::optional<QList<XlsFormulaResult>> xlsFormulaResults(const QByteArray &file);

} // namespace formats
