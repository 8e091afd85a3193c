#pragma once
// The table engine: creates every table of the school database from the column catalogue,
// rebuilds a table to its current column list keeping the data of the columns that survive,
// makes temporary work tables and adds missing indexes.
//
// Modes (compared without regard to case):
//   "Temp"  drop any temporary table of that name and create it empty as a temporary table
//   "MODI"  create when missing; else rebuild to exactly the catalogue's columns, in one
//           transaction (a failure leaves the old table and its data as they were)
//   "INDEX" create when missing; always run the index statement
//   other   ("0", "2") create when missing and add a missing index
//
// Every table ends with STD_ID INTEGER PRIMARY KEY AUTOINCREMENT. Table names are compared
// without regard to case; an existing table keeps the spelling of its first creation.

#include "school/Catalogue.h"
#include "db/Database.h"

namespace core { class Progress; }

namespace school {

enum class Mode { Check, Modi, Temp, Index };

// "Temp", "MODI", "INDEX" in any letter case; anything else is Check.
Mode parseMode(const QString &mode);

// Whether a (non-temporary) table of that name exists, case-insensitive.
bool hasTable(db::Database &db, const QString &table);
// Whether an index of exactly that name exists on exactly that table name.
bool hasIndex(db::Database &db, const QString &table, const QString &index);

// Makes table `name` of a kind in a mode. Errors of the create and rebuild
// statements reach the caller as db::Error; a failing index statement is ignored.
void makeTable(db::Database &db, TableKind kind, const QString &name, Mode mode);
inline void makeTable(db::Database &db, TableKind kind, const QString &name, const QString &mode)
{
    makeTable(db, kind, name, parseMode(mode));
}

// Makes an empty temporary work table: EDU, FrxStudent, FrxGP, FrxGPT, FrxGPExp, Student001 …
// Student004, Achievement, StudentExcel, Sh_ReportG00, Sh_ReportH00. Throws db::Error for
// another name.
void makeWorkTable(db::Database &db, const QString &name);
// Makes an empty temporary table of any name with the column set of a kind.
void makeWorkTable(db::Database &db, TableKind kind, const QString &name);

// The three tables start-up makes before the school record is loaded, in this order:
// Std_Startup_set, Std_Station_ini, Std_Option_ini (mode "0").
void ensureStartupTables(db::Database &db);

// The global check: Std_Station_Ini, Std_StRoom, Std_Option_Ini, Std_Startup_set,
// Std_System_Form, then Std_Regis_Surname with its 534 name titles. One transaction.
void ensureGlobalTables(db::Database &db, Mode mode = Mode::Check, core::Progress *progress = nullptr);

// The 20 tables of one cohort of one level, in the order of Level::cohortTables(). One transaction.
void ensureCohortTables(db::Database &db, const Level &level, int cohortYear, Mode mode = Mode::Check,
                        core::Progress *progress = nullptr);

// The routine every caller goes through: `group` is "std" (global tables) or
// "_std_1_", "_std_2_", "_std_3_" (cohort tables of that level for `year`), compared without
// regard to case; any other group makes nothing. `header` is the please-wait caption.
void checkTables(db::Database &db, const QString &header, const QString &mode, const QString &group,
                  const QString &year, core::Progress *progress = nullptr);

struct CohortRef {
    int year;
    const Level *level;
    bool operator==(const CohortRef &o) const { return year == o.year && level == o.level; }
};

// The cohorts whose student table exists, years FirstCohortYear … LastCohortYear, ordered by year and then level:
// one query over sqlite_master.
QList<CohortRef> findCohorts(db::Database &db);

// Whether ensureCohortTables in mode Check, run for each of `cohorts` in turn, would end without
// an error, told from the schema alone (nothing is made): every table it would make has a name
// that nothing of the database holds (no table, view or index, in any letter case) nor anything
// it would make before, and every table it would find is an ordinary table. False when the
// schema does not show that; the caller then runs the check itself, which tells the failure.
// (Only the database's resources, a full disk or memory, can fail the check beyond this.)
bool cohortChecksWouldPass(db::Database &db, const QList<CohortRef> &cohorts);

// The structure upgrade: the global tables and every found cohort in mode "MODI".
void upgradeStructure(db::Database &db, core::Progress *progress = nullptr);
// The index check: the same walk in mode "INDEX" (header "กำลังสร้างแฟ้มดัชนีใหม่").
void checkIndexes(db::Database &db, core::Progress *progress = nullptr);

inline const QString CheckHeader = QStringLiteral("กำลังตรวจสอบแฟ้มข้อมูล");
inline const QString IndexHeader = QStringLiteral("กำลังสร้างแฟ้มดัชนีใหม่");

} // namespace school
