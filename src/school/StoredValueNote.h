#pragma once
// What a form or an average tells of a stored value its reader refuses: whose value, which, what
// it holds and what was done instead. Such a value is never read as a guess: a form prints it
// blank and adds this note to its preview (report::Report::addNote); an average leaves it out.
//
//   report.addNote(school::storedValueNote(school::studentLabel("นาย", "ก", "ใจดี", "001"),
//                  "วันเกิด", "5 มีนาคม 2012", refusal, "เว้นวันเกิดและอายุว่างไว้"));

#include <QString>

namespace school {

// The student as notes and lists name him: title, first and last name, then the student number
// in parentheses (left out when blank).
QString studentLabel(const QString &title, const QString &first, const QString &last, const QString &number);

// "<what>ของ <whose> คือ "<stored>" อ่านไม่ได้ (<why>) จึง<printed>".
QString storedValueNote(const QString &whose, const QString &what, const QString &stored, const QString &why,
                        const QString &printed);

} // namespace school
