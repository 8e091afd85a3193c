#pragma once
// The column catalogue: the ordered column list and index of every table kind of the school
// database, kept as data in Catalogue.cpp and nowhere else. The table engine (TableEngine.h)
// creates and rebuilds tables from it; windows bind their fields by these column names, and the
// declared types are what the dataset layer types the fields from.
//
// A column list never holds STD_ID: the engine adds it as the last column of every table.

#include "core/ValueKind.h"
#include "school/Level.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace school {

enum class TableKind {
    // global tables
    StartupSet,   // Std_Startup_set (MakeStartup_Set)
    Station,      // Std_Station_Ini (MakeStation_ini)
    Option,       // Std_Option_Ini (MakeOption_ini)
    SystemForm,   // Std_System_Form (MakeSystem_Form)
    Room,         // Std_StRoom (Make_Room)
    Surname,      // Std_Regis_Surname (MakeSurname)
    // work-table column sets
    EduEdit,      // EDU (Make_EduEdit)
    RepLine,      // FrxGP, FrxGPT, FrxGPExp, Student001-004, ... (Make_Rep_Student00)
    // cohort column sets (also staging tables and FrxStudent)
    Student,      // Make_STUDENT
    Photo,        // Make_STUDENTSubPicture
    ONet,         // Make_Edu_O_NET
    Plan,         // Make_PLAN
    Subject,      // Make_EDUCATION
    Group,        // Make_EDUGROUP
};

struct ColumnDef {
    QString name;
    QString declaration; // declared type and options, e.g. "varchar(20) DEFAULT NULL"
    // The kind of value it holds: whatever writes the column reads the value through the kind's
    // reader (core/ValueKind.h). Every column declares one; none only for a fault of the catalogue.
    std::optional<core::ValueKind> kind;
};

struct IndexDef {
    QString nameSuffix;  // "_index" or "_Index": the index is named table name + suffix
    QStringList columns;
};

struct TableSpec {
    TableKind kind;
    QString routine;            // the Make_* routine's name, for messages
    QList<ColumnDef> columns;   // without STD_ID
    std::optional<IndexDef> index;
};

// The catalogue entry of a table kind.
const TableSpec &tableSpec(TableKind kind);
// Every table kind.
const QList<TableKind> &allTableKinds();
// The column set of a cohort table kind.
TableKind tableKind(CohortKind kind);

// The per-term assessment columns of a student row: AN11 … AN62 (reading, thinking and writing)
// and QU11 … QU62 (desirable characteristics). Each holds the code 0-3 a teacher entered, or no
// value while the assessment was never made; 0 is a fail, so a new row must not hold it.
const QStringList &assessmentColumns();
// The assessment columns among `tableColumns` (spelt as given), each paired with no value: what a
// new student row writes, so that a table made when these columns defaulted to 0 gets no fail
// that nobody gave.
QList<QPair<QString, QVariant>> unassessedValues(const QStringList &tableColumns);

// Global table names as first created on a new database.
namespace global {
inline const QString StartupSet = QStringLiteral("Std_Startup_set");
inline const QString Station = QStringLiteral("Std_Station_ini");
inline const QString Option = QStringLiteral("Std_Option_ini");
inline const QString SystemForm = QStringLiteral("Std_System_Form");
inline const QString Room = QStringLiteral("Std_StRoom");
inline const QString Surname = QStringLiteral("Std_Regis_Surname");
} // namespace global

// The column set of a work (temporary) table by its fixed name: EDU, FrxStudent, FrxGP, FrxGPT,
// FrxGPExp, Student001 … Student004, Achievement, StudentExcel, Sh_ReportG00, Sh_ReportH00
// (names compared without regard to case). Empty for an unknown name.
std::optional<TableKind> workTableKind(const QString &name);

// The table kind of a table by its name: the global tables, the cohort tables of every level
// and suffix ("Y_2569_Std_2_Edu_1A1"), the staging tables of the student lists ("Y_2569_Regis",
// "Y_2569_DMC") and the work tables; nothing for another table. Case and quotes are ignored.
std::optional<TableKind> tableKindOfName(const QString &table);
// The kind of value a column of a table holds, as the catalogue declares it, except that a grade
// column outside the subject tables of a grade (Edu_1A1, Edu_1A …) and the learning-area
// summaries (Edu_AB) may also hold an activity's result ("ผ", "มผ"). Nothing for a table that
// is not the school's, an unknown column, STD_ID.
std::optional<core::ValueKind> columnKind(const QString &table, const QString &column);

// The kind a table kind's column declares, as the catalogue holds it (a grade column stays a
// grade); nothing for an unknown column or STD_ID. Case and surrounding blanks are ignored.
std::optional<core::ValueKind> declaredColumnKind(TableKind kind, const QString &column);

// Installs columnKind as the column-kind resolver of the dataset layer (db/ColumnKinds.h), so that
// every field write and batch insert into the school's tables reads its values through their
// kind's reader. Called by the table engine and when the school's database is opened; cheap to
// call again.
void installColumnKinds();

// The key line that ends every table's definition.
inline const QString StdIdDeclaration = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");

} // namespace school
