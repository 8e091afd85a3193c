#pragma once
// Particulars that cannot be right: a birth day, month or year that makes no date, a 13-digit
// national ID whose check digit is wrong or that another student of the cohort holds, an empty
// first name. The user is told when leaving the field and may keep the value (records brought
// from other systems hold such values); nothing here refuses a value.

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace db { class Database; class Dataset; }
namespace curriculum { struct Cohort; }

namespace classwin {

// The birth date from the day, the Thai month name (or its abbreviation) and the Buddhist year;
// nullopt when a part is missing, not a number, or the three make no date. The list's age
// shows "ข้อมูลไม่ครบ" exactly when this gives nullopt.
std::optional<QDate> birthDateOf(const QString &bdate, const QString &bmonth, const QString &byear);

// True for a national ID of 13 digits (dashes and blanks aside) whose last digit is the check
// digit of the first twelve.
bool thaiIdCheckDigitRight(const QString &id);

// The particulars the checks read, from a student row.
struct StudentParticulars {
    QString key; // SCLINK
    QString bdate, bmonth, byear;
    QString idcode;
    QString fname;
};
StudentParticulars particularsOf(const db::Dataset &students);

// Who else holds a national ID: the other student's name and number, or empty when nobody.
// `digits` is the ID without dashes and blanks; `ownKey` the SCLINK of the student being checked.
using IdHolder = std::function<QString(const QString &digits, const QString &ownKey)>;
// Looks the ID up among the cohort's students (one query).
IdHolder cohortIdHolder(db::Database &db, const curriculum::Cohort &cohort);

// Whether the user's change of `field` is checked when the field is left.
bool isCheckedParticular(const QString &field);

// The Thai message that names the field and what is wrong with it after the user changed
// `field`; empty when the value may be right. A birth part that is still empty is not a fault
// (the user may fill the three in turn); the whole date is judged once all three are there.
QString particularFault(const QString &field, const StudentParticulars &p, const IdHolder &holder = {});

} // namespace classwin
