#pragma once
// The settings store: text values by zone and key in Std_Startup_set. A setting never written
// reads as "Nil"; the caller then takes (and as a rule writes) its own default.

#include "db/Database.h"

#include <optional>

namespace school {

inline const QString Nil = QStringLiteral("Nil");

// The value under the zone and key (both trimmed, compared exactly, case included), "Nil" when
// there is none, the empty text for a row whose value is empty or NULL. With two rows of the same
// zone and key the first one answers.
QString readSetting(db::Database &db, const QString &zone, const QString &key);

// Stores the value (unchanged, blanks kept) under the trimmed zone and key, updating the first
// row of that zone and key or adding one.
void writeSetting(db::Database &db, const QString &zone, const QString &key, const QString &value);

// Reads a setting and, when it reads "Nil", writes and returns the default.
QString readOrWriteDefault(db::Database &db, const QString &zone, const QString &key, const QString &defaultValue);

// A stored setting read as a number the way a typed one is read (core::readNumber: Thai digits
// as Arabic ones, blanks around it dropped, pasted invisible ones too), a decimal comma as a
// point. Nothing for "Nil", a blank or anything that is not a number. Every reader of a number
// kept in the store goes through these.
std::optional<double> settingNumber(const QString &stored);
// The same for a whole number ("12" or "๑๒.0"); nothing for a fraction or one beyond an int.
std::optional<int> settingWholeNumber(const QString &stored);

} // namespace school
