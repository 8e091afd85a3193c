/*
 * Pins the Thai texts made from months and dates, and the month lookup that goes the other way.
 * Years are printed in the Buddhist era, the Gregorian year plus 543, while leap years follow the
 * Gregorian one. Bad input ends differently by function: an empty text, month 0, the text Err or
 * an exception.
 */
#include "core/ThaiDate.h"

#include <gtest/gtest.h>
#include "support/TestSupport.h"
#include <stdexcept>

using namespace core;

TEST(ThaiMonths, NamesBothWays)
{
    const struct { int month; const char *full; const char *abbreviation; } months[] = {
        {1, "มกราคม", "ม.ค."},     {2, "กุมภาพันธ์", "ก.พ."}, {3, "มีนาคม", "มี.ค."},
        {4, "เมษายน", "เม.ย."},    {5, "พฤษภาคม", "พ.ค."},   {6, "มิถุนายน", "มิ.ย."},
        {7, "กรกฎาคม", "ก.ค."},    {8, "สิงหาคม", "ส.ค."},   {9, "กันยายน", "ก.ย."},
        {10, "ตุลาคม", "ต.ค."},    {11, "พฤศจิกายน", "พ.ย."}, {12, "ธันวาคม", "ธ.ค."},
    };
    for (const auto &m : months) {
        SCOPED_TRACE(m.month);
        EXPECT_EQ(thaiMonthName(m.month), QString::fromUtf8(m.full));
        EXPECT_EQ(thaiMonthAbbreviation(m.month), QString::fromUtf8(m.abbreviation));
        EXPECT_EQ(monthOfThaiName(QString::fromUtf8(m.full)), m.month);
        EXPECT_EQ(monthOfThaiName(QString::fromUtf8(m.abbreviation)), m.month);
    }
    // Outside 1 to 12 the name is empty, whereas daysInMonth throws for the same months.
    EXPECT_EQ(thaiMonthName(0), QString());
    EXPECT_EQ(thaiMonthName(13), QString());
}

TEST(ThaiMonths, ReverseLookupTrimsButMatchesExactly)
{
    // Month 0 means no match, so a caller has to test for it before using the result as a month.
    const struct { const char *text; int month; } cases[] = {
        {"  ธ.ค. ", 12},
        {"\tมกราคม\r\n", 1},
        {"ม.ค", 0},        // abbreviation without its final dot
        {"December", 0},
        {"", 0},
        {"มกรา คม", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(monthOfThaiName(QString::fromUtf8(c.text)), c.month) << c.text;
}

TEST(ThaiDates, DateTexts)
{
    EXPECT_EQ(thaiLongDate(QDate(2024, 6, 5)), QString::fromUtf8("5 มิถุนายน พ.ศ. 2567"));
    EXPECT_EQ(thaiLongDate(QDate(2024, 1, 1)), QString::fromUtf8("1 มกราคม พ.ศ. 2567"));
    EXPECT_EQ(thaiDate(QDate(2024, 6, 5)), QString::fromUtf8("5 มิถุนายน 2567"));
    EXPECT_EQ(thaiDate(QDate(2023, 12, 31)), QString::fromUtf8("31 ธันวาคม 2566"));
    EXPECT_EQ(thaiLongDate(QDate()), QString());

    EXPECT_EQ(thaiNumericDate(QDate(2024, 6, 5)), QStringLiteral("05/06/2567"));
    EXPECT_EQ(thaiNumericDate(QDate(1900, 1, 1)), QStringLiteral("01/01/2443"));
    // The numeric form starts at 1900-01-01, printed as year 1900 + 543 = 2443; the day before
    // already gives an empty text.
    EXPECT_EQ(thaiNumericDate(QDate(1899, 12, 31)), QString());
    EXPECT_EQ(thaiNumericDate(QDate(1899, 12, 30)), QString()); // an unset date
    EXPECT_EQ(thaiNumericDate(QDate()), QString());
}

TEST(ThaiDates, DaysInMonthFollowsGregorianLeapYears)
{
    // 1900 and 2100 divide by 100 but not by 400, so their February has 28 days; 2000 divides by
    // 400 and has 29.
    const struct { int year, month, days; } cases[] = {
        {2000, 2, 29}, {2024, 2, 29}, {1900, 2, 28}, {2023, 2, 28}, {2100, 2, 28},
        {2023, 1, 31}, {2023, 4, 30}, {2023, 12, 31}, {2024, 9, 30},
    };
    for (const auto &c : cases)
        EXPECT_EQ(daysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
    EXPECT_THROW(daysInMonth(2024, 0), std::out_of_range);
    EXPECT_THROW(daysInMonth(2024, 13), std::out_of_range);
}

TEST(ThaiDates, AgeTextInYearsMonthsAndDays)
{
    // When the day of the month has not been reached, these cases borrow the length of the birth
    // month. From 15 August 2012 to 10 May 2024 the days are 10 - 15 + 31 = 26, and the months 5 -
    // 8 - 1 = -4, which become 8 by taking a year: 11 years. The blank at the end of each age
    // belongs to the text.
    const struct { QDate birth, date; const char *age; } cases[] = {
        {QDate(2010, 1, 31), QDate(2024, 3, 1), "14 ปี 1 เดือน 1 วัน "},   // borrows January's 31 days
        {QDate(2012, 8, 15), QDate(2024, 5, 10), "11 ปี 8 เดือน 26 วัน "},
        {QDate(2016, 2, 29), QDate(2024, 2, 28), "7 ปี 11 เดือน 28 วัน "},
        {QDate(2000, 12, 31), QDate(2001, 1, 1), "0 ปี 0 เดือน 1 วัน "},
        {QDate(2010, 1, 31), QDate(2011, 1, 30), "0 ปี 11 เดือน 30 วัน "},
        {QDate(2010, 5, 5), QDate(2020, 5, 5), "10 ปี 0 เดือน 0 วัน "},
        {QDate(2010, 5, 5), QDate(2010, 5, 5), "0 ปี 0 เดือน 0 วัน "},     // same day
        {QDate(2010, 5, 5), QDate(2001, 1, 1), "0 ปี 0 เดือน 0 วัน "},     // earlier
        {QDate(), QDate(2001, 1, 1), "Err"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ageText(c.birth, c.date), QString::fromUtf8(c.age)) << c.birth.toString(Qt::ISODate).toStdString();
}
