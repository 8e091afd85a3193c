#pragma once
// One reader for each kind of value a registrar types or a file brings: a number, a score
// against its full mark, a full mark, a day, a month, a Buddhist-era year, a whole date, a
// student number, a room and a grade. Every window editor and every import reads through these,
// so that a value means the same wherever it comes from. Each reader takes the digits of other
// scripts (Thai "๐"-"๙", full-width, Arabic-Indic) as the Arabic ones, trims what
// core::isBlankChar calls blank (also no-break and zero-width spaces and a byte-order mark; a
// text of only those is blank), and gives the value as the program stores it (Arabic digits) or
// the one Thai message that refuses it. A spreadsheet's whole number "3009.0" in a cell of a
// number kind (day, year, room, student number) is that number.

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace core {

// What a reader made of a text.
struct ReadValue {
    QString text;        // the value as stored: Arabic digits, trimmed; empty when blank or refused
    double number = 0;   // the value of a number (score, full mark, day, year, room)
    bool blank = false;  // the text held nothing but blanks: no value (the caller clears or keeps)
    QString refusal;     // the Thai message when the text is refused; empty when it was read
    bool ok() const { return refusal.isEmpty(); }
};

// A number: optional sign, digits, optional decimal point ("๓๘", " 38.5 ", "-5"). Refused:
// "'abc' ไม่ใช่ตัวเลข" (the text as given, trimmed).
ReadValue readNumber(const QString &text);

// A score out of fullMark (0: no upper limit). Refused: not a number, below 0, above the full mark,
// with the score windows' messages; whose (student and subject) is named when given.
ReadValue readScore(const QString &text, double fullMark, const QString &whose = {});
// The message refusing a score below 0 or above its full mark (0: no upper limit); empty when
// the score is within. readScore and the score rules of every window ask this one check.
QString scoreFault(double score, double fullMark, const QString &whose = {});

// A full mark: a number, 0 or more (0: the part is not used). Refused: not a number, below 0.
ReadValue readFullMark(const QString &text);
// The message refusing a full mark below 0; empty for 0 or more.
QString fullMarkFault(double fullMark);

// A day of a month: 1 … 31, written without leading zeros ("๐๕" → "5"). Refused:
// "วันที่ต้องเป็นตัวเลข 1 ถึง 31".
ReadValue readDay(const QString &text);
// A month: its full Thai name, its abbreviation (with or without dots: "มี.ค.", "มีค") or its
// number 1 … 12; the text is the full name. Refused: "ต้องเป็นชื่อเดือนภาษาไทย เช่น มกราคม".
ReadValue readMonth(const QString &text);
// A Buddhist-era year: four digits, 2400 or later ("๒๕๕๕" → "2555"). Refused:
// "ต้องเป็นปี พ.ศ. ตัวเลข 4 หลัก เช่น 2555", or "ต้องเป็นปี พ.ศ. (ค.ศ. + 543)" for an earlier year.
ReadValue readBuddhistYear(const QString &text);

// A date as three stored parts: day "5", the full Thai month name, Buddhist year "2555".
struct ThaiDateParts {
    QString day, month, year;
};
// The calendar date of day, month and Buddhist year as the readers above read them; nothing
// when a part is refused or blank, or the three make no date (31 เมษายน).
std::optional<QDate> dateOfParts(const QString &day, const QString &month, const QString &year);
// The parts read and stored whole: each part as its reader gives it; nothing when a part is
// refused or blank or the three make no date.
std::optional<ThaiDateParts> readDateParts(const QString &day, const QString &month, const QString &year);

// A date cell of a list: "d/M/yyyy" or "yyyy-MM-dd" (Christian or Buddhist era, Thai or Arabic
// digits, a time after it ignored); nothing when it is no real date.
std::optional<ThaiDateParts> readListDate(const QString &text);
// A date written out: day, Thai month name (full, abbreviated, or abbreviated without its dots)
// and year, separated by blanks ("พ.ศ." before the year allowed), or a date cell as readListDate
// reads it. A Christian year becomes a Buddhist one; a two-digit year is written in full ("25"
// before it) unless `year` keeps it as written. Nothing when the text is no real date.
enum class DateYear { Buddhist, AsWritten };
std::optional<ThaiDateParts> readWrittenDate(const QString &text, DateYear year);
// The Buddhist year of a date kept as text (a student's entry date): the year of the date as
// readWrittenDate reads it ("16 พฤษภาคม 2552", "1 พ.ค. 52", "16/05/2009" and "2552-05-16" all
// give "2552"); a text that is no date gives its trimmed last four characters (the whole text
// when shorter).
QString dateTextYear(const QString &text);
// "5 ม.ค. 55" split at its blanks: day "5", "มกราคม", year "2555" (a four-digit year kept as it
// is); no part is checked.
ThaiDateParts splitThaiDate(const QString &text);

// A student number: trimmed, digits of other scripts as Arabic ones, a spreadsheet's whole
// number without its decimals ("3009.0" → "3009"), otherwise as written ("๐๓๐๐๔" → "03004").
// A blank number is blank (it names nobody). Refused: a number with decimals ("3009.5":
// "เลขประจำตัวนักเรียนต้องไม่มีทศนิยม"), one with an invisible character inside it
// ("มีอักขระที่มองไม่เห็นอยู่ในเลข") and a text without a digit, such as a list's heading read as
// a data row ("เลขประจำตัวนักเรียน": "เลขประจำตัวนักเรียนต้องมีตัวเลข").
ReadValue readStudentNumber(const QString &text);
// The number of a document (a PP1 book and its number, a PP2 number), which the program counts
// on and prints digit by digit: read as readStudentNumber reads a student number ("๐๐๐๑๒๕" →
// "000125"), a number with decimals kept as written.
ReadValue readDocumentNumber(const QString &text);
// The one key a stored student is found by, whatever form of his number a file or a window
// wrote: the number read as readStudentNumber reads it, letter case folded, and a number of
// digits only without its leading zeros ("05002", "๐๕๐๐๒", "5002.0" and "5002" all give
// "5002"; "00000" gives "0"). Empty for a blank or refused number, which finds nobody. Two
// stored students under one key (stored "5002" and "05002") are one number written twice: an
// import that meets such a key refuses the row instead of choosing between them.
QString studentNumberKey(const QString &text);

// A room: digits only ("๒" → "2", "2.0" → "2"). Refused: "ห้องต้องเป็นตัวเลข".
ReadValue readRoom(const QString &text);

// A grade of a subject: "0", "1", "1.5", "2", "2.5", "3", "3.5", "4" (Thai digits, "4.0" and
// "4.00" read as "4") or the letters "ร", "ท", "มส", "ขส". Refused:
// "ผลการเรียนต้องเป็น 0, 1, 1.5, 2, 2.5, 3, 3.5, 4, ร, ท, มส หรือ ขส".
ReadValue readGrade(const QString &text);

} // namespace core

namespace core {

// A national identity number. Thirteen digits (Thai digits read as Arabic ones, blanks as
// isBlankChar calls them and dashes of any kind between the groups dropped) are stored bare once
// their check digit (the 13th) agrees with the first twelve. An ID that holds letters (the numbers given to students without a Thai ID) is
// kept as written, unless it is a spreadsheet's number ("1.10370001234E+12", "1,103…"). Refused: a number of digits only that is not 13 digits long
// ("เลขประจำตัวประชาชนต้องเป็นตัวเลข 13 หลัก"), or whose check digit is wrong.
ReadValue readNationalId(const QString &text);
// Whether 13 digits end with the check digit of the first twelve.
bool nationalIdCheckDigitRight(const QString &digits);
// The digits of an identity number as a window or a paste may write it: Thai digits read as
// Arabic ones, the blanks and dashes between its groups dropped ("๓-๑๐๐๗-๐๐๐๐๐-๐๐-๒" and
// "3 1007 00000 00 2" give "3100700000002", whatever the check digit). Empty for a text that
// holds anything else, and for a blank one.
QString nationalIdDigits(const QString &text);
// The one key a student is found by his identity number, whatever form a window, a paste or a
// file wrote it in: digits of other scripts as Arabic ones, the blanks (also no-break and
// zero-width spaces) and dashes of any kind dropped, letter case folded ("๓-๑๐๐๗-๐๐๐๐๐-๐๐-๒",
// "3 1007 00000 00 2" and "3100700000002" give "3100700000002"; "g-1234" and "G1234" give
// "g1234"), whatever the check digit. Empty for a blank text, which finds nobody.
QString nationalIdKey(const QString &text);

// Credits (or study hours): a number, 0 or more. Refused: not a number, below 0.
ReadValue readCredit(const QString &text);

// A code the program matches subjects by (a subject's code, its learning area's, the national
// area code, the English code): trimmed of blanks and invisible characters, digits of other
// scripts as Arabic ones ("ท๒๑๑๐๑" and "ท21101" pasted with a zero-width space are "ท21101");
// inside it another blank is a plain space and an invisible character is dropped. Never refused.
ReadValue readCode(const QString &text);

// A check value as the program stores it: "1", "0", "True", "False" (any letter case); the text
// is "1" or "0". Refused: any other word ("ใช่", "✓", "-").
ReadValue readFlag(const QString &text);

} // namespace core

namespace core {

// A date kept as text (entry, graduation, leaving, certificate dates) and printed as kept: a date
// as readWrittenDate reads it ("31 มี.ค. 69", "31 มีนาคม 2569", "31/03/2569"), kept as written
// with Arabic digits and single blanks. A date in a Christian year from 1900 to 2199 (a date cell
// of a spreadsheet, "31/03/2026", "2026-03-31", "31 มีนาคม 2026") is kept as the same day in the
// Buddhist era, day, full month name and year: "31 มีนาคม 2569". Refused: a text that is no real
// date ("31 ก.พ. 69", "วันนี้"), and a date of another four-digit year below 2400 ("1/1/1850":
// "ต้องเป็นปี พ.ศ. (ค.ศ. + 543)").
ReadValue readDateText(const QString &text);

} // namespace core

namespace core {

// Whether two texts name one room: both read as rooms, the same number ("01", "1" and "๑" are
// one room); else the same text, trimmed.
bool sameRoom(const QString &a, const QString &b);

} // namespace core
