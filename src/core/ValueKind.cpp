/*
 * Sends a text to the reader that its kind calls for and hands back that reader's ReadValue: the
 * text to keep, whether it is blank, and the refusal if there is one. A caller that already holds
 * a number can ask numberReadAsIs first and go through the text only when the answer is false. The
 * two naming functions give a kind its words, in Thai or in English. A new kind needs a case in
 * the reading and in both namings; without one it is passed through as given and has an empty
 * name.
 */
#include "core/ValueKind.h"
#include "core/Trim.h"

#include <QStringList>

#include <cmath>

namespace core {

namespace {

// Sets the text alone, untrimmed, and leaves the rest of ReadValue at its defaults; a caller that
// needs the blank mark sets it itself, as the LineText case does.
ReadValue asGiven(const QString &text)
{
    ReadValue v;
    v.text = text;
    return v;
}

ReadValue readActivityGrade(const QString &text)
{
    // An activity's result is a word of its own ("ผ", the quick-fill words of the record window)
    // or a grade.
    static const QStringList words = {QStringLiteral("ผ"),    QStringLiteral("มผ"),      QStringLiteral("ผ่าน"),
                                      QStringLiteral("ไม่ผ่าน"), QStringLiteral("ดี"), QStringLiteral("ดีเยี่ยม"),
                                      QStringLiteral("-")};
    const QString t = trimControl(text);
    // The words are looked up before the grade reader sees the text, and the trimmed word is what
    // is kept: "ผ" with spaces around it gives "ผ".
    if (words.contains(t))
        return asGiven(t);
    // Whatever is not one of the words is judged as an ordinary grade. Only the refusal's wording
    // is replaced, because here the accepted values include the words as well as the grades.
    ReadValue v = readGrade(text);
    if (!v.ok())
        v.refusal = QStringLiteral("ผลการเรียนต้องเป็น 0, 1, 1.5, 2, 2.5, 3, 3.5, 4, ร, ท, มส, ขส, ผ, มผ, ผ่าน, ไม่ผ่าน, ดี, ดีเยี่ยม หรือ -");
    return v;
}

} // namespace

ReadValue readValueOfKind(ValueKind kind, const QString &text)
{
    switch (kind) {
    // These two keep the text exactly, blanks and control characters included.
    case ValueKind::FreeText:
    case ValueKind::Binary:
        return asGiven(text);
    // lineText trims and mends the text first, so a cell of only spaces or zero-width characters
    // ends up empty and is marked blank.
    case ValueKind::LineText: {
        ReadValue v = asGiven(lineText(text));
        v.blank = v.text.isEmpty();
        return v;
    }
    // From here on the reader of the kind decides alone what is kept, blank or refused; its result
    // is returned untouched.
    case ValueKind::Number:
        return readNumber(text);
    case ValueKind::Score:
        return readScore(text, 0);
    case ValueKind::FullMark:
        return readFullMark(text);
    case ValueKind::Grade:
        return readGrade(text);
    case ValueKind::ActivityGrade:
        return readActivityGrade(text);
    case ValueKind::Credit:
        return readCredit(text);
    case ValueKind::Code:
        return readCode(text);
    case ValueKind::Day:
        return readDay(text);
    case ValueKind::Month:
        return readMonth(text);
    case ValueKind::BuddhistYear:
        return readBuddhistYear(text);
    case ValueKind::StudentNumber:
        return readStudentNumber(text);
    case ValueKind::DocumentNumber:
        return readDocumentNumber(text);
    case ValueKind::Room:
        return readRoom(text);
    case ValueKind::NationalId:
        return readNationalId(text);
    case ValueKind::Flag:
        return readFlag(text);
    case ValueKind::DateText:
        return readDateText(text);
    }
    // A kind without a case above ends here, its text unread and unrefused.
    return asGiven(text);
}

// Tells whether a number can be taken directly, without writing it out and reading the text. False
// is no refusal: it only means that the reader of the text has to decide.
bool numberReadAsIs(ValueKind kind, double number)
{
    // Numbers whose text is plain digits that read back as a number of the same sign: whole ones
    // below 10^15 (written as they are), and others from 10^-3 to 10^13 (15 significant digits,
    // no exponent). Every other number goes through the reader of its text.
    const double size = std::fabs(number);
    // Infinities and NaN fail at once. Fractions have a lower ceiling than whole numbers because
    // their decimals share the 15 digits: 1234567890123.5 passes, 12345678901234.5 does not, while
    // 12345678901234 does.
    if (!std::isfinite(number) || !(number == std::floor(number) ? size < 1e15 : size >= 1e-3 && size < 1e13))
        return false;
    switch (kind) {
    case ValueKind::Number:
        return true;
    // Only the sign is checked here: zero passes and a negative number is left to the reader. No
    // upper limit is applied.
    case ValueKind::Score:
    case ValueKind::FullMark:
    case ValueKind::Credit:
        return number >= 0;
    // Doubling finds the half steps: 2.5 gives 5, a whole number, while 2.3 gives 4.6 and fails.
    // 0.5 would pass that test, so it is shut out by itself. Activity grades share the check
    // because their reader, too, falls back on the grade reader for anything but its words.
    case ValueKind::Grade:
    case ValueKind::ActivityGrade:
        // The eight bands, exactly: 0, 1, 1.5 … 4.
        return number >= 0 && number <= 4 && number != 0.5 && number * 2 == std::floor(number * 2);
    // Codes, days, rooms and the other kinds go through their text even when the number is whole.
    default:
        return false;
    }
}

// The name is empty for the kinds that take text as it comes, so a caller building a sentence must
// allow for that. Grade and ActivityGrade share one name, and so do Day and DateText: a kind
// cannot be told back from it.
QString valueKindThaiName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::FreeText:
    case ValueKind::LineText:
    case ValueKind::Binary: return {};
    case ValueKind::Number: return QStringLiteral("ตัวเลข");
    case ValueKind::Score: return QStringLiteral("คะแนน");
    case ValueKind::FullMark: return QStringLiteral("คะแนนเต็ม");
    case ValueKind::Grade:
    case ValueKind::ActivityGrade: return QStringLiteral("ผลการเรียน");
    case ValueKind::Credit: return QStringLiteral("หน่วยกิต");
    case ValueKind::Code:
        return QStringLiteral("รหัส");
    case ValueKind::Day: return QStringLiteral("วันที่");
    case ValueKind::Month: return QStringLiteral("เดือน");
    case ValueKind::BuddhistYear: return QStringLiteral("ปี พ.ศ.");
    case ValueKind::StudentNumber: return QStringLiteral("เลขประจำตัวนักเรียน");
    case ValueKind::DocumentNumber:
        return QStringLiteral("เลขที่เอกสาร");
    case ValueKind::Room: return QStringLiteral("ห้อง");
    case ValueKind::NationalId: return QStringLiteral("เลขประจำตัวประชาชน");
    case ValueKind::Flag: return QStringLiteral("ค่าเลือก");
    case ValueKind::DateText: return QStringLiteral("วันที่");
    }
    return {};
}

// Unlike the Thai names, these differ for each kind listed, so that Grade and ActivityGrade, or
// Day and DateText, can be told apart.
QString valueKindName(ValueKind kind)
{
    switch (kind) {
    case ValueKind::FreeText:
        return QStringLiteral("free text");
    case ValueKind::LineText:
        return QStringLiteral("line of text");
    case ValueKind::Binary:
        return QStringLiteral("binary");
    case ValueKind::Number:
        return QStringLiteral("number");
    case ValueKind::Score:
        return QStringLiteral("score");
    case ValueKind::FullMark:
        return QStringLiteral("full mark");
    case ValueKind::Grade:
        return QStringLiteral("grade");
    case ValueKind::ActivityGrade:
        return QStringLiteral("activity grade");
    case ValueKind::Credit:
        return QStringLiteral("credit");
    case ValueKind::Code:
        return QStringLiteral("code");
    case ValueKind::Day:
        return QStringLiteral("day");
    case ValueKind::Month:
        return QStringLiteral("month");
    case ValueKind::BuddhistYear:
        return QStringLiteral("Buddhist year");
    case ValueKind::StudentNumber:
        return QStringLiteral("student number");
    case ValueKind::DocumentNumber:
        return QStringLiteral("document number");
    case ValueKind::Room:
        return QStringLiteral("room");
    case ValueKind::NationalId:
        return QStringLiteral("national ID");
    case ValueKind::Flag:
        return QStringLiteral("flag");
    case ValueKind::DateText:
        return QStringLiteral("date text");
    }
    return {};
}

} // namespace core
