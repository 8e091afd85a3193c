#pragma once
// The academic-year dialog's logic: the list of years in Year.ini, the year offered first (the
// setting "StartYear"), and the check and storage of the year confirmed.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }

namespace shell {

// Year.ini in the data folder: its lines as they are; when the file is missing, the years 2551 …
// 2600 are written into it (one per line) and returned.
QStringList loadYearList(const QString &appPath);

// The setting "StartYear"/"StartYear" as stored ("Nil" when it was never written).
QString storedStartYear(db::Database &db);
// The text the year box starts with: the setting "StartYear"/"StartYear", or, when it reads "Nil",
// the current Buddhist-era year of `today`.
QString initialYear(db::Database &db, const QDate &today);
// The same of a stored "StartYear" already read.
QString initialYear(const QString &storedStartYear, const QDate &today);

// A typed year as the program stores it: a Buddhist-era year as core::readBuddhistYear reads it
// (Thai digits as Arabic ones, blanks around dropped, pasted zero-width ones and a byte-order mark
// too), from firstAcademicYear() to lastAcademicYear(), so that every cohort of the year is one
// the program finds again. Nothing for anything else.
std::optional<QString> normalizeYear(const QString &text);
// The message for a year that normalizeYear refuses.
QString invalidYearMessage();

// The OK button: stores the year as "StartYear"/"StartYear" when it is valid and returns it;
// nothing (and nothing stored) otherwise.
std::optional<QString> confirmYear(db::Database &db, const QString &text);

} // namespace shell
