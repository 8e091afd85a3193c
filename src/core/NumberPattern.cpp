/*
 * Turns a double into text, by a pattern or in a general form. The value is first cut to a decimal
 * digit string, and rounding and layout work on that string rather than on the binary value.
 * formatNumberPattern() picks a section of the pattern, splits it into tokens, measures its digit
 * places, rounds the digits to fit and lets render() walk the tokens. A value that rounds to zero
 * goes through these steps again with the zero section.
 */
#include "core/NumberPattern.h"

#include <QStringList>
#include <charconv>
#include <cmath>
#include <vector>

namespace core {

namespace {

constexpr int kSignificant = 15;

// |value| = 0.d1d2d3... x 10^point, digits without leading zeros ("" for zero).
struct Decimal {
    // 1234.5 is held as "12345" with point 4, and 0.05 as "5" with point -1.
    QString digits;
    int point = 0;
    bool negative = false;
    bool isZero() const { return digits.isEmpty(); }
};

// Restores the form Decimal promises. Each leading zero removed lowers the point by one, while
// trailing zeros do not affect it: "0050" with point 3 becomes "5" with point 1, still 5.
void stripZeros(Decimal &d)
{
    qsizetype lead = 0;
    while (lead < d.digits.size() && d.digits.at(lead) == QLatin1Char('0'))
        ++lead;
    d.digits.remove(0, lead);
    d.point -= int(lead);
    while (!d.digits.isEmpty() && d.digits.back() == QLatin1Char('0'))
        d.digits.chop(1);
    if (d.digits.isEmpty())
        d.point = 0;
}

Decimal toDecimal(double value)
{
    Decimal d;
    d.negative = std::signbit(value);
    if (value == 0.0)
        return d;
    char buf[64];
    // The precision counts the digits after the point, hence one less than the significant digits.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific,
                                   kSignificant - 1);
    const QString text = QString::fromLatin1(buf, res.ptr - buf); // d.dddde[+-]xx
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    d.digits = text.left(e).remove(QLatin1Char('.'));
    // The text has one digit before its point and Decimal has none, so the exponent grows by one:
    // 1234.5 is written with e+03 and gets point 4.
    d.point = text.mid(e + 1).toInt() + 1;
    stripZeros(d);
    return d;
}

// Keeps `keep` digits of d (counted from its first digit), rounding half away from zero.
void roundDigits(Decimal &d, int keep)
{
    if (keep >= d.digits.size())
        return;
    // The first digit lies more than one place past the last one kept, so the value is below a
    // tenth of that place and rounds to zero. With keep 0 the first digit still decides: 0.5 to no
    // decimals becomes 1.
    if (keep < 0) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    const bool up = d.digits.at(keep) >= QLatin1Char('5');
    d.digits.truncate(keep);
    if (up) {
        // Carries through nines. 9.99 to one decimal keeps "99", which turns into "00"; the carry
        // left over puts "1" in front and moves the point from 1 to 2, giving 10.
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (d.digits.at(i) == QLatin1Char('9')) {
                d.digits[i] = QLatin1Char('0');
            } else {
                d.digits[i] = QChar(d.digits.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0) {
            d.digits.prepend(QLatin1Char('1'));
            ++d.point;
        }
    }
    stripZeros(d);
}

// Splits at ';' outside quotes; at most three sections count.
QStringList splitSections(const QString &format)
{
    // Starts with one section, so even an empty format has a first one. Quote marks are kept in
    // the sections because tokenize() needs them; a quote left open runs to the end and takes any
    // ';' with it.
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            if (sections.size() == 3)
                break;
            sections.append(QString());
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

// One element of a section.
struct Token {
    enum Kind { Literal, Zero, Hash, Point, Comma, Exponent } kind;
    QString text;         // Literal: the text; Exponent: "E" or "e"
    bool alwaysSign = false; // Exponent: "+" (sign always) or "-" (only when negative)
    int minDigits = 0;    // Exponent: the zeros after the sign (at most 4)
};

// Breaks a section into tokens, dropping the quote marks and joining neighbouring literal
// characters into one token.
std::vector<Token> tokenize(const QString &section)
{
    std::vector<Token> tokens;
    auto literal = [&](QChar c) {
        if (tokens.empty() || tokens.back().kind != Token::Literal)
            tokens.push_back({Token::Literal, {}});
        tokens.back().text += c;
    };
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal(c);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('0')) {
            tokens.push_back({Token::Zero, {}});
        } else if (c == QLatin1Char('#')) {
            tokens.push_back({Token::Hash, {}});
        } else if (c == QLatin1Char('.')) {
            tokens.push_back({Token::Point, {}});
        } else if (c == QLatin1Char(',')) {
            tokens.push_back({Token::Comma, {}});
        } else if ((c == QLatin1Char('E') || c == QLatin1Char('e')) && i + 1 < section.size()
                   && (section.at(i + 1) == QLatin1Char('+') || section.at(i + 1) == QLatin1Char('-'))) {
            // Only an E directly followed by a sign gets here; any other E is literal text.
            Token t{Token::Exponent, QString(c), section.at(i + 1) == QLatin1Char('+')};
            for (i += 2; i < section.size() && section.at(i) == QLatin1Char('0') && t.minDigits < 4; ++i)
                ++t.minDigits;
            // The inner loop stops on the first character it did not take, and the outer loop's
            // ++i would skip it.
            --i;
            tokens.push_back(t);
        } else {
            literal(c);
        }
    }
    return tokens;
}

// Digit places of a section, counted from the left across the point. "#,##0.0#" has 6 places with
// decimalIndex 4, firstZero 3 and lastZero 4, which gives 4 integer and 2 fraction places, with at
// least 1 digit shown on each side.
struct Layout {
    int digitCount = 0;   // placeholders 0 and #
    int decimalIndex = -1; // placeholders before the decimal point
    int firstZero = -1;   // index of the first '0' placeholder
    int lastZero = -1;    // index of the last '0' placeholder
    bool thousands = false;
    bool scientific = false;

    int intPlaces() const { return decimalIndex < 0 ? digitCount : decimalIndex; }
    int fracPlaces() const { return digitCount - intPlaces(); }
    // Every place from the first '0' to the point must show a digit, so "0##" asks for three, just
    // as "#.#0" asks for two decimals.
    int minInt() const { return (firstZero >= 0 && firstZero < intPlaces()) ? intPlaces() - firstZero : 0; }
    int minFrac() const { return lastZero >= intPlaces() ? lastZero - intPlaces() + 1 : 0; }
};

Layout scan(const std::vector<Token> &tokens)
{
    Layout l;
    for (const Token &t : tokens) {
        switch (t.kind) {
        case Token::Zero:
            if (l.firstZero < 0)
                l.firstZero = l.digitCount;
            l.lastZero = l.digitCount;
            ++l.digitCount;
            break;
        case Token::Hash:
            ++l.digitCount;
            break;
        case Token::Point:
            if (l.decimalIndex < 0 && !l.scientific)
                l.decimalIndex = l.digitCount;
            break;
        case Token::Comma:
            l.thousands = true;
            break;
        case Token::Exponent:
            l.scientific = true;
            return l; // digit places end at the exponent
        case Token::Literal:
            break;
        }
    }
    return l;
}

// Writes the section with the digits of d (d already rounded for this layout).
QString render(const std::vector<Token> &tokens, const Layout &l, const Decimal &d, int exponent, bool minus)
{
    // Integer digits (at least minInt) and fraction digits (between minFrac and fracPlaces).
    QString intDigits;
    QString fracDigits;
    if (!d.isZero()) {
        for (int k = 0; k < d.point; ++k)
            intDigits += k < d.digits.size() ? d.digits.at(k) : QLatin1Char('0');
        // Starts at a negative index for values below 0.1, which yields the zeros after the point:
        // 0.05 with two places runs from -1 to 0 and gives "05".
        for (int k = d.point; k < d.point + l.fracPlaces(); ++k)
            fracDigits += (k >= 0 && k < d.digits.size()) ? d.digits.at(k) : QLatin1Char('0');
    }
    while (intDigits.size() < l.minInt())
        intDigits.prepend(QLatin1Char('0'));
    // Zeros that only '#' places would show are dropped: 1.5 with "0.0#" has "50" here and keeps
    // "5".
    while (fracDigits.size() > l.minFrac() && fracDigits.back() == QLatin1Char('0'))
        fracDigits.chop(1);
    while (fracDigits.size() < l.minFrac())
        fracDigits += QLatin1Char('0');

    const int intPlaces = l.intPlaces();
    QString out;
    if (minus)
        out += QLatin1Char('-');
    // Places beyond the available digits print nothing. A comma follows a digit when the number of
    // digits still to come is a multiple of three: 1234567 gets one after positions 7 and 4.
    auto emitInt = [&](int fromRight, int toRight) { // positions fromRight..toRight (1 = units)
        for (int k = fromRight; k >= toRight; --k) {
            if (k > intDigits.size())
                continue;
            out += intDigits.at(intDigits.size() - k);
            if (l.thousands && k > 1 && (k - 1) % 3 == 0)
                out += QLatin1Char(',');
        }
    };
    int place = 0;
    bool pointDone = false;
    bool exponentDone = false;
    for (const Token &t : tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Zero:
        case Token::Hash:
            if (exponentDone) {
                out += t.kind == Token::Zero ? QStringLiteral("0") : QString();
            } else if (place < intPlaces) {
                // With "(00) 00" and 12345 there are 4 places for 5 digits: the first place prints
                // "12", the second "3", and the result is "(123) 45".
                const int fromRight = intPlaces - place;
                // The first place also takes the digits the format has no room for.
                emitInt(place == 0 ? std::max<int>(fromRight, int(intDigits.size())) : fromRight, fromRight);
            } else if (const int j = place - intPlaces; j < fracDigits.size()) {
                out += fracDigits.at(j);
            }
            ++place;
            break;
        case Token::Point:
            if (!pointDone) {
                pointDone = true;
                // A pattern such as ".00" has no integer place to print the whole part, so it
                // comes out just before the point: 12.5 gives "12.50", and 0.5 gives ".50".
                if (intPlaces == 0)
                    emitInt(int(intDigits.size()), 1);
                if (!fracDigits.isEmpty())
                    out += QLatin1Char('.');
            }
            break;
        case Token::Comma:
            break; // only asks for thousands separators
        case Token::Exponent:
            if (exponentDone) {
                out += t.text + (t.alwaysSign ? QLatin1Char('+') : QLatin1Char('-'));
                break;
            }
            exponentDone = true;
            out += t.text;
            if (exponent < 0)
                out += QLatin1Char('-');
            else if (t.alwaysSign)
                out += QLatin1Char('+');
            // Pads to the least width with zeros but never cuts: exponent 4 with two zeros gives
            // "04", and 123 stays "123".
            out += QStringLiteral("%1").arg(std::abs(exponent), t.minDigits, 10, QLatin1Char('0'));
            break;
        }
    }
    return out;
}

} // namespace

QString generalNumberText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    Decimal d = toDecimal(value);
    if (d.isZero())
        return QStringLiteral("0");
    QString out = d.negative ? QStringLiteral("-") : QString();
    // Decimal's point is one more than the scientific exponent, so 0.00001 (point -4) is still
    // written out, while 0.000001 (point -5) becomes "1E-6".
    if (d.point > kSignificant || d.point < -4) {
        out += d.digits.at(0);
        if (d.digits.size() > 1)
            out += QLatin1Char('.') + d.digits.mid(1);
        out += QStringLiteral("E%1").arg(d.point - 1);
        return out;
    }
    if (d.point <= 0) {
        out += QStringLiteral("0.") + QString(-d.point, QLatin1Char('0')) + d.digits;
    } else if (d.point >= d.digits.size()) {
        out += d.digits + QString(d.point - d.digits.size(), QLatin1Char('0'));
    } else {
        out += d.digits.left(d.point) + QLatin1Char('.') + d.digits.mid(d.point);
    }
    return out;
}

QString formatNumberPattern(const QString &format, double value)
{
    const QStringList sections = splitSections(format);
    if (sections.at(0).isEmpty() || std::isnan(value) || std::isinf(value))
        return generalNumberText(value);

    // Falls back to the first section, which the check above has shown to be non-empty.
    auto sectionFor = [&](int index) -> int {
        return (index < sections.size() && !sections.at(index).isEmpty()) ? index : 0;
    };
    Decimal exact = toDecimal(value);
    int index = sectionFor(exact.isZero() ? 2 : (exact.negative ? 1 : 0));

    // Runs at most twice: the second pass starts from an exact zero and cannot meet the restart
    // condition again.
    for (;;) {
        const std::vector<Token> tokens = tokenize(sections.at(index));
        const Layout l = scan(tokens);
        Decimal d = exact;
        int exponent = 0;
        if (l.scientific) {
            // All places before the exponent count as significant digits, and at least one is kept
            // when the pattern has none.
            roundDigits(d, std::max(l.digitCount, 1));
            if (!d.isZero()) {
                // Puts as many digits before the point as the pattern has integer places. 12345
                // with "##0.0E+0" is rounded to "1235", and its point goes from 5 to 3, so the
                // exponent is 2 and the text "123.5E+2".
                exponent = d.point - l.intPlaces();
                d.point = l.intPlaces();
            }
        } else {
            // Counts the kept digits from the first one: 1.005 with "0.00" has point 1 and keeps 3
            // of "1005"; the 5 rounds up to "101", so 1.01.
            roundDigits(d, d.point + l.fracPlaces());
        }
        // With "0.00;(0.00);-", -0.004 first takes the second section, rounds to zero there and
        // ends as "-" from the third.
        if (d.isZero() && !exact.isZero()) {
            // Rounds to zero here: it prints as a zero, by the zero section.
            exact = Decimal();
            index = sectionFor(2);
            continue;
        }
        // A negative value has index 0 only when it has no section of its own, so the sign must be
        // added here.
        const bool minus = !d.isZero() && d.negative && index == 0;
        return render(tokens, l, d, exponent, minus);
    }
}

} // namespace core
