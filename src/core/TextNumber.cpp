#include "core/TextNumber.h"


#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace core {

bool isPlainNumber(QStringView t)
{
    qsizetype i = t.startsWith(u'+') || t.startsWith(u'-') ? 1 : 0;
    qsizetype digits = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        ++digits;
    if (i < t.size() && t[i] == u'.')
        for (++i; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
            ++digits;
    return i == t.size() && digits > 0;
}

std::optional<double> textToDouble(QStringView text)
{
    const QStringView t = text.trimmed();
    // Short enough that no plainly written number overflows or underflows.
    constexpr qsizetype shortNumber = 30;
    if (t.size() <= shortNumber && isPlainNumber(t)) {
        std::array<char, shortNumber> ascii{};
        size_t n = 0;
        for (const QChar c : t)
            if (c != u'+') // from_chars takes no plus sign
                ascii[n++] = char(c.unicode());
        double d = 0;
        const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + n, d);
        if (error == std::errc() && end == ascii.data() + n)
            return d;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

QString numberText(double value)
{
    constexpr double wholeBelow = 1e15;
    const bool finiteBelow = std::isfinite(value) && std::fabs(value) < wholeBelow;
    if (finiteBelow && value == std::floor(value))
        return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    // The general conversion writes numbers under 0.0001 with an exponent ("1e-05"), which no
    // reader of numbers takes: such a number is written out, from its 15 significant digits.
    if (finiteBelow && text.contains(QLatin1Char('e'))) {
        std::array<char, 400> digits{}; // the smallest double written out takes about 330
        const auto [end, error] =
            std::to_chars(digits.data(), digits.data() + digits.size(), text.toDouble(), std::chars_format::fixed);
        if (error == std::errc())
            text = QString::fromLatin1(digits.data(), end - digits.data());
    }
    return text;
}

float floatFromText(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!number.match(text).hasMatch())
        return 0.0f;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return 0.0f;
    return static_cast<float>(value);
}

QString digitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text.trimmed()) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'\u0E50' && u <= u'\u0E59'))
            digits += c;
    }
    return digits;
}

QString arabicDigits(QString text)
{
    // The zero of each script a keyboard or a spreadsheet writes digits in; its nine follow it.
    static constexpr char16_t zeros[] = {u'\u0E50', u'\uFF10', u'\u0660', u'\u06F0'};
    // Most texts hold none of them (Thai letters included): such a text is given back
    // unchanged, not copied.
    const auto otherDigit = [](QChar c) {
        return c.unicode() >= u'\u0660' && std::any_of(std::begin(zeros), std::end(zeros), [&](char16_t zero) {
                   return c.unicode() >= zero && c.unicode() <= zero + 9;
               });
    };
    if (std::none_of(text.cbegin(), text.cend(), otherDigit))
        return text;
    for (QChar &c : text)
        for (const char16_t zero : zeros)
            if (c.unicode() >= zero && c.unicode() <= zero + 9) {
                c = QChar(u'0' + (c.unicode() - zero));
                break;
            }
    return text;
}

bool textNumberLess(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

QString textNumberOrderBy(const QString &column, bool descending)
{
    QString quoted = column;
    quoted.replace(QLatin1Char('`'), QStringLiteral("``"));
    quoted = QLatin1Char('`') + quoted + QLatin1Char('`'); // always a column, never a text value
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    return QStringLiteral("length(%1)%2, %1%2").arg(quoted, dir);
}

} // namespace core
