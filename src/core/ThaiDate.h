#pragma once
// Thai date texts: month names, Buddhist-era years (Gregorian year + 543) and the age text.
// Every routine takes only the calendar date and never raises (except daysInMonth for a month
// outside 1..12, which is a caller error).

#include <QDate>
#include <QString>

namespace core {

// Full Thai name of month 1..12; empty text for any other number.
QString thaiMonthName(int month);
// Abbreviated Thai name of month 1..12 ("ม.ค." ...); empty text for any other number.
QString thaiMonthAbbreviation(int month);
// Month number of a full Thai month name or its abbreviation, compared exactly after trimming
// blanks and control characters at both ends; 0 when nothing matches.
int monthOfThaiName(const QString &month);

// Buddhist-era year of a Gregorian year.
constexpr int buddhistYear(int gregorianYear) { return gregorianYear + 543; }

// "5 มิถุนายน พ.ศ. 2567"; empty text for an invalid date.
QString thaiLongDate(const QDate &date);
// "5 มิถุนายน 2567"; empty text for an invalid date.
QString thaiDate(const QDate &date);
// "05/06/2567"; empty text for an invalid date or one before 1 January 1900 (an unset date).
QString thaiNumericDate(const QDate &date);

// Gregorian leap year.
bool isLeapYear(int year);
// Days of a month of a Gregorian year; throws std::out_of_range for a month outside 1..12.
int daysInMonth(int year, int month);

// Age from birth (the earlier date) to date as "Y ปี M เดือน D วัน " (with the trailing blank);
// "0 ปี 0 เดือน 0 วัน " when date is not later than birth; "Err" for an invalid date.
// A day shortfall borrows the length of the birth month.
QString ageText(const QDate &birth, const QDate &date);

} // namespace core
