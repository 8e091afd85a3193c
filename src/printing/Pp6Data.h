#pragma once
// The data of the report card (ปพ.6): for each chosen student of a class (level A) or class-term
// (levels B and C: "ม.5-2"), the particulars, the subject lines with the class's highest, lowest
// and average score, the activities and, on levels B and C, the two assessments, gathered into
// the work tables Student001 (students), Student002, Student003 and Student004 (their lines,
// linked by SCLINK). Every value is written as text; the report only walks the tables.
//
//   const printing::Pp6Columns cols = *printing::pp6Columns(level, "ม.5-2");
//   printing::makePp6Tables(db);
//   printing::gatherPp6(db, level, cohortYear, cols, selectedIds, QDate::currentDate(), schoolName);

#include "school/Level.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace core { class Progress; }
namespace db { class Database; }

namespace printing {

inline const QString NoInformation = QStringLiteral("ข้อมูลไม่ครบ");

// The cohort columns and tables of one class or class-term.
struct Pp6Columns {
    QString classText;   // "ป.6", "ม.5"
    int term = 0;        // 1 or 2 on levels B and C, 0 on level A
    QString number;      // NO_0g / No_0n
    QString room;        // ROOM0g
    QString year;        // YEAR0g
    QString subjects;    // table suffix: "Edu_2A2" / "Edu_6A"
    QString activities;  // "Edu_2C2" / "Edu_6C"
    QString reading;     // AN<g><t> (levels B and C)
    QString character;   // QU<g><t>
};

// Level A takes a class ("ป.1" … "ป.6"; a kindergarten class has no columns and gives an empty
// classText-only result); levels B and C a class-term "ม.g-t" of their own grades. Nothing for a
// text that is neither.
std::optional<Pp6Columns> pp6Columns(const school::Level &level, const QString &classOrTerm);

// The birth date of the three stored parts, each read by its reader (core::readDay, readMonth,
// readBuddhistYear: Thai digits, abbreviated months; a Christian year is refused, never turned
// into one): the date; or, when a part is blank, that the data is incomplete (the card prints
// NoInformation); or why a part given cannot be read or the three make no date (the card prints
// the date and the age blank and notes `fault`).
struct BirthRead {
    std::optional<QDate> date;
    QString fault; // empty when read or incomplete
};
BirthRead readBirthDate(const QString &day, const QString &month, const QString &buddhistYear);
// The date alone; nothing when the parts make none.
std::optional<QDate> birthDate(const QString &day, const QString &month, const QString &buddhistYear);

// Makes the four work tables empty (temporary tables of the connection).
void makePp6Tables(db::Database &db);

// Gathers the students of these STD_IDs (in that order; ids without a row are passed over) into
// the four work tables, ages taken on `today`. Statistics of a subject cover every enrolled
// student of the cohort (STATUS "นักเรียน") whose row of it is graded "0" to "4" (a score of 0
// included), whatever was selected; 0 (the format's zero) while nobody is graded. One
// transaction; returns the
// number of students gathered; db::Error when a cohort table cannot be read (nothing is kept).
// A stored value the card cannot read (a birth date, a grade) prints blank and is told in `notes`
// (for the preview), naming the student and the value.
int gatherPp6(db::Database &db, const school::Level &level, const QString &cohortYear, const Pp6Columns &columns,
              const QList<qint64> &studentIds, const QDate &today, const QString &schoolName,
              core::Progress *progress = nullptr, QStringList *notes = nullptr);

} // namespace printing
