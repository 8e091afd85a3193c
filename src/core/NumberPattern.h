#pragma once
// Number formatting by format strings of the kind the program's display formats use:
// "0.00", "#.##", ",0", "0000", "0.##;(0.##); ", "0.0#;-0.0#;-", "M0000", ...
//
//   0        a digit, or 0 when the value has none there
//   #        a digit when the value has one there, else nothing
//   .        the decimal point (the first one counts); left out when no decimals are shown
//   ,        thousands separators in the integer part (anywhere in the section)
//   E+ E- e+ e-  scientific notation; the zeros after it give the least exponent digits
//   '..' ".."    literal text; any other character is literal too
//   ;        separates sections: positive;negative;zero
//
// Sections: a negative value uses the second section without a sign of its own, and a value
// that rounds to zero at the chosen section's decimals uses the third; an absent or empty
// second or third section falls back to the first (a negative value then gets a leading "-",
// a zero never does). An empty first section, or an empty format, gives the general form with
// 15 significant digits.
//
// Rounding is half away from zero, done in decimal on the value's 15 significant digits, so a
// value typed as a decimal (2.675 with "0.00") rounds as written ("2.68"), not as its nearest
// binary value would.

#include <QString>

namespace core {

QString formatNumberPattern(const QString &format, double value);

// The general form: up to 15 significant digits, no trailing zeros, scientific ("1.5E-6",
// "1E20") below 0.00001 or beyond 15 integer digits.
QString generalNumberText(double value);

} // namespace core
