/*
 * Writes dates in Thai from one table of month names, reads a month's number back from that table,
 * and works out an age in years, months and days. The two worded forms of a date share
 * dayMonthYear and differ only in what stands between month and year; the numeric form is built
 * apart but pads its year the same way. Years stay Gregorian in all the reckoning and become
 * Buddhist-era only as the text is written.
 */
#include "core/ThaiDate.h"

#include <array>
#include <stdexcept>

#include "core/Trim.h"

namespace core {

namespace {

struct MonthName {
    const char16_t *full;
    const char16_t *abbreviation;
};

// The position is the month number less one, for the names written and for those read alike, so
// the order must stay January to December.
constexpr std::array<MonthName, 12> kMonths{{
    {u"มกราคม", u"ม.ค."},
    {u"กุมภาพันธ์", u"ก.พ."},
    {u"มีนาคม", u"มี.ค."},
    {u"เมษายน", u"เม.ย."},
    {u"พฤษภาคม", u"พ.ค."},
    {u"มิถุนายน", u"มิ.ย."},
    {u"กรกฎาคม", u"ก.ค."},
    {u"สิงหาคม", u"ส.ค."},
    {u"กันยายน", u"ก.ย."},
    {u"ตุลาคม", u"ต.ค."},
    {u"พฤศจิกายน", u"พ.ย."},
    {u"ธันวาคม", u"ธ.ค."},
}};

QString fourDigits(int number)
{
    // Four is the least width: 567 becomes "0567", 2567 stays as it is.
    return QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

QString dayMonthYear(const QDate &date, const QString &between)
{
    if (!date.isValid())
        return {};
    return QString::number(date.day()) + QLatin1Char(' ') + thaiMonthName(date.month()) + between
        + fourDigits(buddhistYear(date.year()));
}

} // namespace

QString thaiMonthName(int month)
{
    if (month < 1 || month > 12)
        return {};
    // Made once and shared: every date a list or a window writes asks for its month's name.
    static const std::array<QString, 12> names = [] {
        std::array<QString, 12> n;
        for (size_t m = 0; m < n.size(); ++m)
            n[m] = QString::fromUtf16(kMonths[m].full);
        return n;
    }();
    return names[size_t(month) - 1];
}

QString thaiMonthAbbreviation(int month)
{
    if (month < 1 || month > 12)
        return {};
    return QString::fromUtf16(kMonths[month - 1].abbreviation);
}

int monthOfThaiName(const QString &month)
{
    const QString text = trimControl(month);
    for (int i = 0; i < 12; ++i) {
        // A name must match in full: an abbreviation without its last full stop gives 0.
        if (text == QStringView(kMonths[i].full) || text == QStringView(kMonths[i].abbreviation))
            return i + 1;
    }
    return 0;
}

QString thaiLongDate(const QDate &date)
{
    return dayMonthYear(date, QStringLiteral(" พ.ศ. "));
}

QString thaiDate(const QDate &date)
{
    return dayMonthYear(date, QStringLiteral(" "));
}

QString thaiNumericDate(const QDate &date)
{
    if (!date.isValid() || date < QDate(1900, 1, 1))
        return {};
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(fourDigits(buddhistYear(date.year())));
}

bool isLeapYear(int year)
{
    // So 2000 and 2024 are leap years, 1900 is not.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        throw std::out_of_range("daysInMonth: month outside 1..12");
    return kDays[month - 1] + ((month == 2 && isLeapYear(year)) ? 1 : 0);
}

QString ageText(const QDate &birth, const QDate &date)
{
    if (!birth.isValid() || !date.isValid())
        return QStringLiteral("Err");
    int years = 0, months = 0, days = 0;
    // A date equal to the birth or before it skips the reckoning and leaves three zeros.
    if (date > birth) {
        const int y1 = birth.year(), m1 = birth.month(), d1 = birth.day();
        int y2 = date.year(), m2 = date.month();
        const int d2 = date.day();
        // Born 20 November 2000, on 5 January 2020: 30 - 20 + 5 = 15 days, and January less one
        // month becomes December 2019, which gives 1 month and 19 years. The days cannot go
        // negative, as d1 is never above the length of its own month.
        if (d2 < d1) {
            // Borrow the length of the birth month, then one month of the later date.
            days = daysInMonth(y1, m1) - d1 + d2;
            if (--m2 == 0) {
                m2 = 12;
                --y2;
            }
        } else {
            days = d2 - d1;
        }
        // Born 10 November 2000, on 15 March 2020: 12 - 11 + 3 = 4 months, and the years count to
        // 2019, so 19. When the day's borrowing has already moved m2 to 12 this branch cannot run,
        // so a year is taken off at most once.
        if (m2 < m1) {
            months = 12 - m1 + m2;
            --y2;
        } else {
            months = m2 - m1;
        }
        years = y2 - y1;
    }
    return QStringLiteral("%1 ปี %2 เดือน %3 วัน ").arg(years).arg(months).arg(days);
}

} // namespace core
