#pragma once
// The kinds of value a stored column holds. Each column of the school database declares its
// kind once (school/Catalogue); whatever writes a column reads the value through its kind's
// reader (ValueReaders.h), so that a text ends the same way on every path: stored as the reader
// gives it, or refused with the reader's Thai message.

#include "core/ValueReaders.h"

#include <QString>

namespace core {

enum class ValueKind {
    FreeText,       // keys, codes, settings, remarks: stored as given
    LineText,       // a single line typed or pasted (names, subject and plan names, an address line): lineText
    Binary,         // pictures, templates: stored as given
    Number,         // counts, positions, averages, percents: readNumber
    Score,          // a score, 0 or more (its full mark is the window's to check): readScore
    FullMark,       // readFullMark
    Grade,          // a subject's grade: readGrade
    ActivityGrade,  // a grade, or an activity's result "ผ" / "มผ"
    Credit,         // readCredit
    Code,           // readCode: subject, learning-area, national and English codes
    Day,            // readDay
    Month,          // readMonth
    BuddhistYear,   // readBuddhistYear
    StudentNumber,  // readStudentNumber
    DocumentNumber, // readDocumentNumber: a PP1 book and number, a PP2 number
    Room,           // readRoom
    NationalId,     // readNationalId
    Flag,           // readFlag
    DateText,       // readDateText
};

// The kind's reader applied to a text. FreeText and Binary read every text as it is; LineText
// refuses none (core::lineText).
ReadValue readValueOfKind(ValueKind kind, const QString &text);

// The kind's name for tests and logs ("score", "national ID").
QString valueKindName(ValueKind kind);
// What the registrar calls a value of the kind ("คะแนนเต็ม", "เลขประจำตัวประชาชน"); empty for
// free text and binary values.
QString valueKindThaiName(ValueKind kind);

// Whether the kind reads its values (everything but FreeText and Binary; LineText reads its
// texts and refuses none).
inline bool isReadKind(ValueKind kind) { return kind != ValueKind::FreeText && kind != ValueKind::Binary; }

// Whether the kind's reader takes a number given as a number (not as text) as it is: what
// readValueOfKind says of the number's text (numberText), answered without writing and reading
// it again, for the numbers an import writes by the thousand. Only a number of a number kind
// (Number, Score, FullMark, Credit, Grade, ActivityGrade) that the reader surely takes gets
// true; false means only the reader of its text can tell.
bool numberReadAsIs(ValueKind kind, double number);

} // namespace core
