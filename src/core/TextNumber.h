#pragma once
// Numbers held as text: reading them, keeping their digits, and their order.

#include <QString>
#include <QStringView>

#include <optional>

namespace core {

// Whether a text is a number written plainly: an optional sign, digits with an optional decimal
// point ("70", "-3.5", ".5", "5."), in Arabic digits and nothing else (no blanks, no exponent).
bool isPlainNumber(QStringView text);

// The number QString::toDouble reads in the text (blanks around it allowed); nothing when it
// reads none. A short plainly written number is read without Qt's general conversion, which
// costs an import more than the rest of reading the value: both round correctly, so the number
// is the same.
std::optional<double> textToDouble(QStringView text);

// The number written in the text, as single precision (as the program has always kept such
// values). Blanks around it are allowed; the decimal separator is "."; an optional sign and
// exponent are read. Any other text, an empty one, or a number outside the single range gives 0.
float floatFromText(const QString &text);

// The trimmed text with only its digits kept, in order: Arabic "0"-"9" and Thai "๐"-"๙" (Thai
// digits stay Thai). "1-2345 67890-12-3" gives "1234567890123".
QString digitsOf(const QString &text);

// A number as the program writes it: no exponent below 10^15 ("0.00001", not "1e-05"), no
// trailing zeros ("38", "38.5", "-5"), at most 15 significant digits. A whole number is written without the general
// conversion, which costs a bulk import more than reading the text does.
QString numberText(double value);

// The text with the digits a keyboard or a spreadsheet writes in other scripts as Arabic "0"-"9":
// Thai "๐"-"๙", full-width "０"-"９", Arabic-Indic "٠"-"٩" and Extended Arabic-Indic "۰"-"۹";
// every other character stays.
QString arabicDigits(QString text);

// Order of numbers held as text (student numbers, rooms, sort numbers): shorter text first,
// then by text: "9" < "10" < "11" < "100".
bool textNumberLess(const QString &a, const QString &b);

// SQL ordering terms for that order over a column: length(`col`), `col`.
QString textNumberOrderBy(const QString &column, bool descending = false);

} // namespace core
