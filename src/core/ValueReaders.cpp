#include "core/ValueReaders.h"

#include "core/SharedRegex.h"
#include "core/TextNumber.h"
#include "core/ThaiDate.h"
#include "core/Trim.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace core {

namespace {

// The text as every reader sees it: trimmed of blanks and invisible characters, digits of other
// scripts as Arabic ones.
QString plain(const QString &text) { return arabicDigits(trimControl(text)); }

// The text as QString::simplified gives it; the text itself, not a copy, when it already is so
// (single blanks between words), as nearly every date of a list is.
QString simplifiedText(const QString &text)
{
    bool afterBlank = true; // at the start, or after a blank
    for (const QChar c : text) {
        if (!c.isSpace()) {
            afterBlank = false;
            continue;
        }
        if (afterBlank || c != u' ')
            return text.simplified();
        afterBlank = true;
    }
    return afterBlank && !text.isEmpty() ? text.simplified() : text;
}

// Whether every character is one of the Arabic digits 0-9 (true for an empty text). The readers
// look at plain texts and each of them at every value an import writes, so these are loops, not
// patterns.
bool onlyDigits(QStringView t)
{
    return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A whole number as a spreadsheet writes it in a number cell ("3009.0", "3009.00") as its digits
// ("3009"); any other text as it is.
QString wholeNumber(const QString &t)
{
    const qsizetype dot = t.indexOf(u'.');
    if (dot <= 0 || dot == t.size() - 1 || !onlyDigits(QStringView(t).left(dot)))
        return t;
    const QStringView zeros = QStringView(t).mid(dot + 1);
    return std::all_of(zeros.begin(), zeros.end(), [](QChar c) { return c == u'0'; }) ? t.left(dot) : t;
}

// Whether a text holds an invisible character or a blank other than the plain space: inside a
// value such a character is refused, never kept.
bool hasInvisibleInside(const QString &t)
{
    return std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c != u' ' && isBlankChar(c); });
}

ReadValue blankValue()
{
    ReadValue v;
    v.blank = true;
    return v;
}

ReadValue refused(const QString &message)
{
    ReadValue v;
    v.refusal = message;
    return v;
}

// The refusal of a year written in the Christian era where a Buddhist one is stored.
ReadValue christianYearRefused() { return refused(QStringLiteral("ต้องเป็นปี พ.ศ. (ค.ศ. + 543)")); }

// One digit 0-9 or more, nothing else.
bool allDigits(QStringView text) { return !text.isEmpty() && onlyDigits(text); }

// The month of a full Thai name, an abbreviation with or without its dots, or a number 1 … 12.
int monthOf(const QString &text)
{
    if (const int m = monthOfThaiName(text))
        return m;
    QString bare = text;
    bare.remove(u'.').remove(u' ');
    if (bare.isEmpty())
        return 0;
    // Each month's abbreviation without its dots and its full name, made once.
    static const std::array<std::pair<QString, QString>, 12> names = [] {
        std::array<std::pair<QString, QString>, 12> n;
        for (int m = 1; m <= 12; ++m)
            n[size_t(m) - 1] = {thaiMonthAbbreviation(m).remove(u'.'), thaiMonthName(m)};
        return n;
    }();
    for (int m = 1; m <= 12; ++m)
        if (bare == names[size_t(m) - 1].first || bare == names[size_t(m) - 1].second)
            return m;
    return 0;
}

} // namespace

ReadValue readNumber(const QString &text)
{
    const QString t = plain(text);
    if (t.isEmpty())
        return blankValue();
    // An optional sign, digits and an optional decimal point, in Arabic digits (isPlainNumber).
    const std::optional<double> read = isPlainNumber(t) ? textToDouble(t) : std::nullopt;
    const double value = read.value_or(0.0);
    if (!read || !std::isfinite(value))
        return refused(QStringLiteral("'%1' ไม่ใช่ตัวเลข").arg(trimControl(text)));
    ReadValue v;
    v.number = value == 0 ? 0.0 : value; // never "-0"
    v.text = numberText(v.number);
    return v;
}

QString scoreFault(double score, double fullMark, const QString &whose)
{
    if (score >= 0 && (fullMark <= 0 || score <= fullMark))
        return {}; // judged before anything is written: this runs for every score an import reads
    const QString s = numberText(score);
    const QString full = numberText(fullMark);
    const QString of = whose.trimmed().isEmpty() ? QString() : QStringLiteral(" ของ ") + whose.trimmed();
    if (score < 0)
        return fullMark > 0 ? QStringLiteral("คะแนน %1%2 ติดลบ คะแนนต้องอยู่ระหว่าง 0 ถึงคะแนนเต็ม %3").arg(s, of, full)
                            : QStringLiteral("คะแนน %1%2 ติดลบ คะแนนต้องไม่ต่ำกว่า 0").arg(s, of);
    if (fullMark > 0 && score > fullMark)
        return QStringLiteral("คะแนน %1%2 เกินคะแนนเต็ม %3").arg(s, of, full);
    return {};
}

ReadValue readScore(const QString &text, double fullMark, const QString &whose)
{
    ReadValue v = readNumber(text);
    if (v.ok() && !v.blank)
        if (const QString fault = scoreFault(v.number, fullMark, whose); !fault.isEmpty())
            return refused(fault);
    return v;
}

QString fullMarkFault(double fullMark)
{
    if (fullMark < 0)
        return QStringLiteral("คะแนนเต็ม %1 ติดลบ คะแนนเต็มต้องไม่ต่ำกว่า 0").arg(numberText(fullMark));
    return {};
}

ReadValue readFullMark(const QString &text)
{
    ReadValue v = readNumber(text);
    if (v.ok() && !v.blank)
        if (const QString fault = fullMarkFault(v.number); !fault.isEmpty())
            return refused(fault);
    return v;
}

ReadValue readDay(const QString &text)
{
    const QString t = wholeNumber(plain(text));
    if (t.isEmpty())
        return blankValue();
    if (!allDigits(t) || t.size() > 2 || t.toInt() < 1 || t.toInt() > 31)
        return refused(QStringLiteral("วันที่ต้องเป็นตัวเลข 1 ถึง 31"));
    ReadValue v;
    v.number = t.toInt();
    v.text = QString::number(t.toInt());
    return v;
}

ReadValue readMonth(const QString &text)
{
    const QString t = wholeNumber(plain(text));
    if (t.isEmpty())
        return blankValue();
    int month = monthOf(t);
    if (month == 0 && allDigits(t) && t.size() <= 2 && t.toInt() >= 1 && t.toInt() <= 12)
        month = t.toInt();
    if (month == 0)
        return refused(QStringLiteral("ต้องเป็นชื่อเดือนภาษาไทย เช่น มกราคม"));
    ReadValue v;
    v.number = month;
    v.text = thaiMonthName(month);
    return v;
}

ReadValue readBuddhistYear(const QString &text)
{
    const QString t = wholeNumber(plain(text));
    if (t.isEmpty())
        return blankValue();
    if (!allDigits(t) || t.size() != 4)
        return refused(QStringLiteral("ต้องเป็นปี พ.ศ. ตัวเลข 4 หลัก เช่น 2555"));
    if (t.toInt() < 2400)
        return christianYearRefused();
    ReadValue v;
    v.number = t.toInt();
    v.text = t;
    return v;
}

std::optional<ThaiDateParts> readDateParts(const QString &day, const QString &month, const QString &year)
{
    const ReadValue d = readDay(day);
    const ReadValue m = readMonth(month);
    const ReadValue y = readBuddhistYear(year);
    for (const ReadValue *part : {&d, &m, &y})
        if (!part->ok() || part->blank)
            return std::nullopt;
    if (!QDate(int(y.number) - 543, int(m.number), int(d.number)).isValid())
        return std::nullopt;
    return ThaiDateParts{d.text, m.text, y.text};
}

std::optional<QDate> dateOfParts(const QString &day, const QString &month, const QString &year)
{
    const std::optional<ThaiDateParts> parts = readDateParts(day, month, year);
    if (!parts)
        return std::nullopt;
    return QDate(parts->year.toInt() - 543, monthOfThaiName(parts->month), parts->day.toInt());
}

std::optional<ThaiDateParts> readListDate(const QString &text)
{
    static const QRegularExpression dmy =
        core::sharedRegex(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})(\\s.*)?$"));
    static const QRegularExpression iso =
        core::sharedRegex(QStringLiteral("^([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})([T\\s].*)?$"));
    const QString t = plain(text);
    int day = 0, month = 0, year = 0;
    if (const QRegularExpressionMatch m = dmy.match(t); m.hasMatch()) {
        day = m.captured(1).toInt();
        month = m.captured(2).toInt();
        year = m.captured(3).toInt();
    } else if (const QRegularExpressionMatch i = iso.match(t); i.hasMatch()) {
        year = i.captured(1).toInt();
        month = i.captured(2).toInt();
        day = i.captured(3).toInt();
    } else {
        return std::nullopt;
    }
    if (year < 2400)
        year += 543;
    // The same day in either era must be a real date.
    if (!QDate(year > 2400 ? year - 543 : year, month, day).isValid())
        return std::nullopt;
    if (year > 2600)
        year -= 543;
    return ThaiDateParts{QString::number(day), thaiMonthName(month), QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'))};
}

std::optional<ThaiDateParts> readWrittenDate(const QString &text, DateYear year)
{
    const QString t = simplifiedText(plain(text));
    if (t.isEmpty())
        return std::nullopt;
    // A date cell, or a date typed with slashes or dashes: always a Buddhist year in full.
    const qsizetype blank = t.indexOf(u' ');
    if (const QStringView head = QStringView(t).left(blank); blank < 0 || head.contains(u'/') || head.contains(u'-'))
        return readListDate(t);
    // Three parts between single blanks (the text is simplified), "พ.ศ." before the year left
    // out. Every imported date passes here, so the parts are looked at where they lie.
    std::array<QStringView, 3> parts;
    size_t count = 0;
    for (const QStringView part : QStringView(t).tokenize(u' ')) {
        if (part == QStringView(u"พ.ศ."))
            continue;
        if (count == parts.size())
            return std::nullopt;
        parts[count++] = part;
    }
    if (count != parts.size())
        return std::nullopt;
    const int month = monthOf(parts[1].toString());
    const bool dayDigits = allDigits(parts[0]) && parts[0].size() <= 2;
    const bool yearDigits = allDigits(parts[2]) && (parts[2].size() == 2 || parts[2].size() == 4);
    if (!dayDigits || month == 0 || !yearDigits)
        return std::nullopt;
    const int day = parts[0].toInt();
    int full = parts[2].toInt();
    if (parts[2].size() == 2)
        full += 2500;
    else if (full < 2400) // a Christian year
        full += 543;
    if (!QDate(full - 543, month, day).isValid())
        return std::nullopt;
    const QString yearText =
        year == DateYear::AsWritten && parts[2].size() == 2 ? parts[2].toString() : QString::number(full);
    return ThaiDateParts{QString::number(day), thaiMonthName(month), yearText};
}

QString dateTextYear(const QString &text)
{
    if (const std::optional<ThaiDateParts> date = readWrittenDate(text, DateYear::Buddhist))
        return date->year;
    const QString t = text.trimmed();
    return t.size() > 4 ? t.right(4) : t;
}

ThaiDateParts splitThaiDate(const QString &text)
{
    const auto cut = [](const QString &t) -> std::pair<QString, QString> {
        const qsizetype at = t.indexOf(u' ');
        return {at < 0 ? QString() : t.left(at), (at < 0 ? t : t.mid(at)).trimmed()};
    };
    const auto [day, rest] = cut(text);
    const auto [month, year] = cut(rest);
    ThaiDateParts p{day, thaiMonthName(monthOfThaiName(month)), year};
    // A two-digit Buddhist year is written in full; a full year is kept.
    static const QRegularExpression twoDigits = core::sharedRegex(QStringLiteral("^[0-9]{2}$"));
    if (twoDigits.match(year).hasMatch())
        p.year = QStringLiteral("25") + year;
    return p;
}

ReadValue readDocumentNumber(const QString &text)
{
    const QString t = wholeNumber(plain(text));
    if (t.isEmpty())
        return blankValue();
    if (hasInvisibleInside(t))
        return refused(QStringLiteral("มีอักขระที่มองไม่เห็นอยู่ในเลข"));
    ReadValue v;
    v.text = t;
    return v;
}

ReadValue readStudentNumber(const QString &text)
{
    ReadValue v = readDocumentNumber(text);
    // A fraction: digits or none, a point, then digits.
    const QString &t = v.text;
    const qsizetype point = t.indexOf(u'.');
    if (point >= 0 && onlyDigits(QStringView(t).left(point)) && allDigits(QStringView(t).mid(point + 1)))
        return refused(QStringLiteral("เลขประจำตัวนักเรียนต้องไม่มีทศนิยม"));
    // A text without a digit ("เลขประจำตัวนักเรียน", "ลำดับ", "-") is a list's heading or a mark
    // read as a data row, not the number of a student.
    if (v.ok() && !v.blank && std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return refused(QStringLiteral("เลขประจำตัวนักเรียนต้องมีตัวเลข"));
    return v;
}

QString studentNumberKey(const QString &text)
{
    const ReadValue number = readStudentNumber(text);
    if (number.blank || !number.ok())
        return {};
    const QString key = number.text.toCaseFolded();
    if (!allDigits(key))
        return key;
    // Without its leading zeros (a search, not a pattern: this runs for every line of a list).
    const auto first = std::find_if(key.cbegin(), key.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    return first == key.cend() ? QStringLiteral("0") : key.mid(first - key.cbegin());
}

ReadValue readRoom(const QString &text)
{
    const QString t = wholeNumber(plain(text));
    if (t.isEmpty())
        return blankValue();
    if (!allDigits(t))
        return refused(QStringLiteral("ห้องต้องเป็นตัวเลข"));
    ReadValue v;
    v.text = t;
    v.number = t.toDouble();
    return v;
}

ReadValue readGrade(const QString &text)
{
    const QString t = plain(text);
    if (t.isEmpty())
        return blankValue();
    static const QStringList letters{QStringLiteral("ร"), QStringLiteral("ท"), QStringLiteral("มส"), QStringLiteral("ขส")};
    ReadValue v;
    // A band written as it is stored ("0" … "4", "1.5", "2.5", "3.5"), as nearly every grade a file
    // holds, is that band without reading it as a number.
    const bool whole = t.size() == 1 && t[0] >= u'0' && t[0] <= u'4';
    if (whole || (t.size() == 3 && t[0] >= u'1' && t[0] <= u'3' && t[1] == u'.' && t[2] == u'5')) {
        v.number = (t[0].unicode() - u'0') + (whole ? 0.0 : 0.5);
        v.text = t;
        return v;
    }
    if (letters.contains(t)) {
        v.text = t;
        return v;
    }
    const ReadValue n = readNumber(t);
    // Numbers of the eight bands only: 0, 1, 1.5 … 4.
    const double twice = n.number * 2;
    if (n.ok() && n.number >= 0 && n.number <= 4 && n.number != 0.5 && twice == std::floor(twice) && !t.startsWith(u'-')
        && !t.startsWith(u'+')) {
        v.number = n.number;
        v.text = n.text;
        return v;
    }
    return refused(QStringLiteral("ผลการเรียนต้องเป็น 0, 1, 1.5, 2, 2.5, 3, 3.5, 4, ร, ท, มส หรือ ขส"));
}

} // namespace core

namespace core {

bool nationalIdCheckDigitRight(const QString &digits)
{
    if (digits.size() != 13 || !allDigits(digits))
        return false;
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digits.at(i).digitValue() * (13 - i);
    return (11 - sum % 11) % 10 == digits.at(12).digitValue();
}

namespace {

// A national ID's text without the blanks and dashes that part its groups.
QString withoutGroupMarks(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text)
        if (!isBlankChar(c) && c.category() != QChar::Punctuation_Dash)
            digits += c;
    return digits;
}

} // namespace

QString nationalIdDigits(const QString &text)
{
    const QString digits = withoutGroupMarks(plain(text));
    return allDigits(digits) ? digits : QString();
}

QString nationalIdKey(const QString &text) { return withoutGroupMarks(plain(text)).toCaseFolded(); }

ReadValue readNationalId(const QString &text)
{
    const QString t = plain(text);
    if (t.isEmpty())
        return blankValue();
    // The groups without what parts them: blanks (a no-break or zero-width space of a pasted
    // number too) and dashes (also an en dash or a full-width hyphen).
    const QString digits = withoutGroupMarks(t);
    ReadValue v;
    static const QRegularExpression spreadsheetNumber = core::sharedRegex(QStringLiteral("[.,+]"));
    if (!allDigits(digits) && !digits.contains(spreadsheetNumber)) {
        // Letters: a number given to a student without a Thai ID, kept as written.
        v.text = t;
        return v;
    }
    if (digits.size() != 13)
        return refused(QStringLiteral("เลขประจำตัวประชาชนต้องเป็นตัวเลข 13 หลัก"));
    if (!nationalIdCheckDigitRight(digits))
        return refused(QStringLiteral("เลขหลักสุดท้าย (เลขตรวจสอบ) ไม่ตรงกับ 12 หลักแรก"));
    v.text = digits;
    return v;
}

ReadValue readCredit(const QString &text)
{
    ReadValue v = readNumber(text);
    if (v.ok() && !v.blank && v.number < 0)
        return refused(QStringLiteral("หน่วยกิต %1 ติดลบ หน่วยกิตต้องไม่ต่ำกว่า 0").arg(v.text));
    return v;
}

ReadValue readCode(const QString &text)
{
    const QString t = plain(text);
    if (t.isEmpty())
        return blankValue();
    ReadValue v;
    if (!hasInvisibleInside(t)) {
        v.text = t;
        return v;
    }
    // Inside the code a blank is a plain space and an invisible character is nothing, so that a
    // code an older file or a paste wrote so is kept, not left out.
    v.text.reserve(t.size());
    for (const QChar c : t) {
        if (c == u' ' || !isBlankChar(c))
            v.text += c;
        else if (c.isSpace())
            v.text += u' ';
    }
    return v;
}

ReadValue readFlag(const QString &text)
{
    const QString t = plain(text).toLower();
    if (t.isEmpty())
        return blankValue();
    ReadValue v;
    if (t == QLatin1String("1") || t == QLatin1String("true")) {
        v.text = QStringLiteral("1");
        v.number = 1;
        return v;
    }
    if (t == QLatin1String("0") || t == QLatin1String("false")) {
        v.text = QStringLiteral("0");
        return v;
    }
    return refused(QStringLiteral("'%1' ไม่ใช่ค่าที่เลือกได้ (ต้องเป็น True หรือ False)").arg(trimControl(text)));
}

} // namespace core

namespace core {

namespace {

// The year of a date as written: after the last "/" of "31/03/2026", before the first "-" of
// "2026-03-31", else the last word ("31 มีนาคม 2026").
QStringView writtenYear(const QString &t)
{
    const QStringView head = QStringView(t).left(t.indexOf(u' '));
    if (head.contains(u'/'))
        return head.mid(head.lastIndexOf(u'/') + 1);
    if (head.contains(u'-'))
        return head.left(head.indexOf(u'-'));
    return QStringView(t).mid(t.lastIndexOf(u' ') + 1);
}

} // namespace

ReadValue readDateText(const QString &text)
{
    const QString t = simplifiedText(plain(text));
    if (t.isEmpty())
        return blankValue();
    // "-": the registrar's "no date" (a quick-fill text of the record window), kept as written.
    if (t == QLatin1String("-")) {
        ReadValue v;
        v.text = t;
        return v;
    }
    const std::optional<ThaiDateParts> date = readWrittenDate(t, DateYear::AsWritten);
    if (!date)
        return refused(QStringLiteral("'%1' ไม่ใช่วันที่ที่มีอยู่จริง เช่น 31 มีนาคม 2569").arg(trimControl(text)));
    ReadValue v;
    v.text = t;
    // The text is printed as it is kept (the PP1's dates), so its year must be the Buddhist one.
    // A four-digit year below 2400 is a Christian one: from 1900 to 2199 (a date cell of a
    // spreadsheet, "31/03/2026", "31 มีนาคม 2026") the date is kept as the program writes a date,
    // in the Buddhist era ("31 มีนาคม 2569"); any other such year is refused.
    const QStringView year = writtenYear(t);
    if (year.size() == 4 && allDigits(year) && year.toInt() < 2400) {
        if (year.toInt() < 1900 || year.toInt() >= 2200)
            return christianYearRefused();
        v.text = QStringLiteral("%1 %2 %3").arg(date->day, date->month).arg(year.toInt() + 543);
    }
    return v;
}

} // namespace core

namespace core {

bool sameRoom(const QString &a, const QString &b)
{
    const ReadValue ra = readRoom(a);
    const ReadValue rb = readRoom(b);
    if (ra.ok() && rb.ok() && !ra.blank && !rb.blank)
        return ra.number == rb.number;
    return trimControl(a) == trimControl(b);
}

} // namespace core
