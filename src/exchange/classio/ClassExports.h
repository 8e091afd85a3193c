#pragma once
// The CSV exports of a class: the particulars (the class window's list as it stands), the
// subject results (one column of grades per subject of one grade, one grade and term, or all)
// and the learning-area averages (the grade point average and one column per learning area).
// Results and averages are one statement over the cohort's tables, one row per enrolled
// student, in the list's order.

#include "core/ValueKind.h"
#include "curriculum/Cohort.h"
#include "formats/CsvWriter.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Database;
}

namespace exchange {

// One results or averages item: a grade (1-based within the level) and term, or every
// subject (grade 0), or the averages.
struct ClassExportItem {
    QString name;    // menu item name
    QString caption; // menu caption
    bool averages = false;
    int grade = 0;   // 0: every grade
    int term = 0;    // levels B and C with a grade: 1 or 2
};

struct ClassExportMenu {
    QString particularsItem;   // by level
    QString resultsMenuName;   // submenu of the results items
    QString resultsMenuCaption;
    QList<ClassExportItem> results; // in menu order
    ClassExportItem averages;
};
// The export items of a level with their names and captions.
ClassExportMenu classExportMenu(const curriculum::Cohort &cohort);

// Default names offered in the save dialog (without extension). `title` is the class window's
// title (class and academic year in words).
QString particularsFileName(const curriculum::Cohort &cohort, const QString &title);
QString exportFileName(const curriculum::Cohort &cohort, const QString &academicYear, const ClassExportItem &item);

struct ExportStatement {
    QString sql;
    QVariantList values;
    int subjects = 0; // columns after the student's particulars
    // The kind of each column's stored values (student and document numbers, rooms, grades), by
    // which the file writes a value kept from before its reader existed.
    QList<std::optional<core::ValueKind>> kinds;
};

// The statement of a results or averages item for the class `classText` (its room and number
// columns; none for a kindergarten class), ordered by `orderBy` (the list's SQL order terms,
// may be empty). Subject codes and names reach the SQL as bound values and quoted aliases.
// A subject whose grade table is missing gives an empty column. Throws db::Error when the
// cohort's subject template cannot be read.
ExportStatement classExportStatement(db::Database &db, const curriculum::Cohort &cohort, const QString &classText,
                                     const ClassExportItem &item, const QString &orderBy);

// Writes the statement's rows into fileName through the CSV writer; returns the number of
// rows, and in `written` how the file was written. No row: nothing is written and 0 is returned.
int exportStatementToCsv(db::Database &db, const ExportStatement &statement, const QString &fileName,
                         formats::CsvWritten *written = nullptr);

// The file a chosen name writes: the name itself when it ends with ".csv" (any case), a
// spreadsheet's name (".xlsx", ".xls") with ".csv" in place of its extension, otherwise the
// name + ".csv".
QString csvFileFor(const QString &chosenName);

} // namespace exchange
