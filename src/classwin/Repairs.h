#pragma once
// Repair commands of a class window: values rewritten for many students at once (PP1 and PP2
// numbers, student and identity numbers, duplicates, enrolment and birth years, sex, titles,
// subject codes) and the bulk status and plan of selected students. The rules are plain
// functions of a value; the appliers run over the cohort's rows in one transaction each, so a
// failure leaves every row as it was.

#include "curriculum/Cohort.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace db { class Database; }
namespace core { class Progress; }

namespace classwin {

// The whole-number value of a text: optional blanks before (core::isBlankChar), an optional
// sign, then digits only, Thai ones as Arabic (a blank inside or at the end, letters or an empty
// text give nothing).
std::optional<qint64> wholeNumber(const QString &text);
// The whole-number value of a stored PP1 or PP2 number as the column's reader reads it: Thai
// digits and blanks around it, pasted ones too, read as the number ("๐๐๐๐๔๕ " gives 45).
std::optional<qint64> documentNumber(const QString &stored);

// ---- one student's change
struct RowChange {
    qint64 id = 0;       // STD_ID of the Student row
    QVariantMap values;  // column → new value
};

// Writes the changes into the cohort's Student table by STD_ID, in one transaction; the
// progress bar advances per row under `caption`. Columns are quoted; values bound, each read by
// its column's reader first (Thai digits stored as Arabic ones): a value the reader refuses
// throws db::RefusedValue and nothing is written.
void applyChanges(db::Database &db, const curriculum::Cohort &cohort, const QList<RowChange> &changes,
                  const QString &caption = {}, core::Progress *progress = nullptr);

// The same value for every listed row (the bulk status and plan of selected students).
QList<RowChange> sameValues(const QList<qint64> &ids, const QVariantMap &values);

// A student row as the repairs read it: STD_ID and the named columns (NULL read as empty text).
struct StudentRow {
    qint64 id = 0;
    QVariantMap values;
    QString text(const QString &column) const { return values.value(column).toString(); }
};

// The named columns of the cohort's students: the rows of `ids` in that order, or every row in
// storage order when `ids` is null.
QList<StudentRow> readStudents(db::Database &db, const curriculum::Cohort &cohort, const QStringList &columns,
                               const QList<qint64> *ids = nullptr);

// A rule over one row: the new values, or nothing to leave the row as it is.
using RowRule = std::function<std::optional<QVariantMap>(const StudentRow &)>;

// A student row whose new value its column's reader refused: the row keeps what it holds.
struct RefusedRow {
    qint64 id = 0;   // STD_ID
    QString message; // the reader's refusal, naming the field and the value
};

// The rule over the rows; each new value is read by its column's reader, and only values that
// then differ from the stored ones are written (one transaction). A value the reader refuses is
// not written and its row is listed in `refused` (when given), unless the rule left the value
// as stored. Returns the number of rows written.
int repairRows(db::Database &db, const curriculum::Cohort &cohort, const QList<StudentRow> &rows, const RowRule &rule,
               const QString &caption = {}, core::Progress *progress = nullptr, QList<RefusedRow> *refused = nullptr);

// What a repair tells once it has run: the rows written, and each row left because its new
// value was refused, named by the student's number and name. Empty when nothing was refused.
QString refusedRowsReport(db::Database &db, const curriculum::Cohort &cohort, int written,
                          const QList<RefusedRow> &refused);

// ---- PP1 and PP2 numbers, walked from the selected student (rows[0]) to the end of the list
// PP1: every row walked gets the selected student's book and the next number ("000000"); with
// onlyEmpty only rows without a number (byBook, level A's way: without a book) are filled. The
// count starts at the selected student's number (0 when not a whole number) and advances per
// row walked (byBook with onlyEmpty: per row filled).
QList<RowChange> renumberPp1(const QList<StudentRow> &rows, bool onlyEmpty, bool byBook);
// PP2: only enrolled students ("นักเรียน") are numbered ("0" format), from the selected
// student's number (1 when not a whole number); with onlyEmpty only those without a number,
// and the count advances per row numbered.
QList<RowChange> renumberPp2(const QList<StudentRow> &rows, bool onlyEmpty);

// ---- student and identity numbers, duplicates
// The student number without leading zeros ("0") or at least five digits ("00000"); nothing
// when it is not a whole number.
std::optional<QString> formatLicense(const QString &license, bool fiveDigits);

struct RemovedStudent {
    QString sclink, license, name;
};

// A student row that shares its student number with another row of the cohort.
struct DuplicateRow {
    qint64 id = 0; // STD_ID
    QString sclink, license, name, idcode;
    int resultRows = 0; // graded subject rows that go with him (0 when another row keeps his key)
};

// What duplicate removal finds among the rows that share a non-blank student number (compared
// as core::studentNumberKey reads it: "๐๐๑๒", "0012" and "12" pasted with blanks are one number).
// Rows of one number with the same first and last name and the same national identity number
// (its digits) are one student entered more than once: one row of his stays, the one stored last
// whose key carries grades or a photo, else the last with remarks, else the last; the others are
// to be removed, except a row whose removal would lose what it alone carries (grades or a photo
// under a key no staying row holds, remarks no staying row has), which stays too and is listed.
// Rows of one number that are different people are never removed; they are listed for the user
// to correct.
struct DuplicateFindings {
    QList<DuplicateRow> removals;         // in storage order
    QList<QList<DuplicateRow>> conflicts; // per number, one row per person, in storage order
    QList<QList<DuplicateRow>> held;      // per student, his rows that each carry data of their own
    bool isEmpty() const { return removals.isEmpty() && conflicts.isEmpty() && held.isEmpty(); }
};
DuplicateFindings findDuplicateStudents(db::Database &db, const curriculum::Cohort &cohort);

// The question asked before the removals: who goes, under which number, with how many graded
// rows.
QString duplicateRemovalQuestion(const DuplicateFindings &findings);
// The rows that share a number but not the person, and a student's rows kept because each carries
// data of its own, for the user to correct; empty when none.
QString duplicateConflictReport(const DuplicateFindings &findings);

// Deletes the removals with their rows of every cohort table (as a delete does: rows of a key
// still held by a remaining student stay). One transaction. Returns who was removed.
QList<RemovedStudent> removeDuplicateStudents(db::Database &db, const curriculum::Cohort &cohort,
                                              const DuplicateFindings &findings, core::Progress *progress = nullptr);

// ---- clean-up rules
// Enrolment date typed as day/month/year → day, Thai month name and year; a year below 2400 is
// taken as Gregorian (+543), one above 2642 as 543 too large (−543). Nothing for an empty text,
// one without two "/" or with a part that is not a whole number.
std::optional<QString> enrolmentDate(const QString &start);
// Birth year moved into the Buddhist range: above 2600 −543, below 2500 +543 ("0000").
std::optional<QString> birthYear(const QString &byear);
// Sex of a name title ("เด็กชาย", "นาย", "ด.ช." → "ชาย"; "เด็กหญิง", "นางสาว", "นาง", "ด.ญ." →
// "หญิง"), the title trimmed of blanks (core::trimControl: pasted invisible ones too); nothing
// for any other title.
std::optional<QString> sexOfTitle(const QString &title);
// Title from sex and completed years at `date` (the birthday counts): under 15 "เด็กชาย" /
// "เด็กหญิง", else "นาย" / "นางสาว"; nothing for another sex or birth fields that form no date.
std::optional<QString> titleFromAge(const QString &sex, const QString &bdate, const QString &bmonth, const QString &byear,
                                    const QDate &date);
// A subject code with no blank left: control characters and blanks trimmed at both ends, then
// every blank removed (each of core::blanksBesideControls: no-break and zero-width spaces too).
QString codeWithoutBlanks(const QString &code);

// The cohort's tables whose subject codes are cleaned, in order (level C also Edu_1B … Edu_6B).
QStringList subjectCodeTables(const curriculum::Cohort &cohort);
// Cleans EDCODE in every listed table the cohort holds, each code written as the column's reader
// reads it (one transaction); returns the number of codes changed.
int removeBlanksFromSubjectCodes(db::Database &db, const curriculum::Cohort &cohort, core::Progress *progress = nullptr);

} // namespace classwin
