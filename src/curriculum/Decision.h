#pragma once
// What an assessment decided, by one rule for every form and summary. A term's assessment of
// reading and of desirable characteristics (AN11 … QU62) is a code 0-3 that the report card prints
// as its word; a decision of the record (QUDECIDE, ANDECIDE, …) is a word typed by the teacher or
// put by the record window's "ผ่าน" button. Both are read here:
//
//   curriculum::assessmentWord(3)              → "ดีเยี่ยม"
//   curriculum::decisionOf(QStringLiteral("ผ")) → Decision::Pass

#include <QString>
#include <QVariant>

namespace curriculum {

enum class Decision {
    NotAssessed, // no value, or a blank text: nobody has assessed the student
    Pass,        // "ดีเยี่ยม", "ดี", "ผ่าน" and the words that say so ("ผ", "ผ่านเกณฑ์", …)
    Fail,        // "ไม่ผ่าน" and the words that say so ("มผ", "ควรปรับปรุง", …)
    Unread       // a text that says neither: a decision was made, but not which
};

// The word of an assessment code: 3 "ดีเยี่ยม", 2 "ดี", 1 "ผ่าน", 0 "ไม่ผ่าน"; no value (never
// assessed) and any other value the empty text.
QString assessmentWord(const QVariant &code);

// What an assessment code decided: 1-3 a pass, 0 a fail, no value (or a blank text) not assessed,
// any other value unread.
Decision assessmentDecision(const QVariant &code);

// What a decision typed as text says. Blanks and invisible characters anywhere, a final full stop
// and Thai digits are read past; the words of the report card ("ดีเยี่ยม", "ดี", "ผ่าน", "ไม่ผ่าน"),
// their codes "3" … "0", the short forms "ผ" and "มผ", and the criteria's words ("ผ่านเกณฑ์…",
// "ไม่ผ่านเกณฑ์…", "ดีมาก", "พอใช้", "ควรปรับปรุง") are known; a text beginning "ไม่ผ่าน" fails and one
// beginning "ผ่าน" passes. A blank text is no decision; any other text is Unread.
Decision decisionOf(const QString &text);

} // namespace curriculum
