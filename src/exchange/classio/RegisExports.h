#pragma once
// The workbooks the registration system ("Regis") takes in: the parents of each student (family
// file), the subjects taught (subject file) and every student's result (grade file), for the
// current students of one cohort. The rows come from temporary work tables of the connection
// (QueryExport, QueryExportA, ImportGrade); each file is one .xlsx sheet.

#include "curriculum/Cohort.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db { class Database; }

namespace exchange {

// A class-term of levels B and C: grade 1-3 within the level and term 1-2.
using ClassTerm = QPair<int, int>;

struct RegisFile {
    QStringList headers;
    QList<QStringList> rows;
};

// One row per current student: ID, the parents' names and the title codes of Std_Regis_Surname.
RegisFile regisFamilyFile(db::Database &db, const curriculum::Cohort &cohort);
// One row per Regis subject code: code + "-" + the cohort year's last two digits + its rank among
// the rows of the same code (RANK, so equal rows share a number and the next skips). Level A
// takes all six grades; levels B and C the class-terms given.
RegisFile regisSubjectFile(db::Database &db, const curriculum::Cohort &cohort, const QList<ClassTerm> &classTerms);
// One row per current student and subject row with a code, with the Regis code of the subject
// file made just before (the same connection); level A's grades 1 … lastGrade.
RegisFile regisGradeFile(db::Database &db, const curriculum::Cohort &cohort, const QList<ClassTerm> &classTerms, int lastGrade = 6);

enum class RegisFileKind { Family, Subject, Grade };
// Writes the workbook with the file kind's layout (header, widths, heights, fonts, frames).
// Throws WriteError.
void writeRegisWorkbook(const QString &path, RegisFileKind kind, const QString &levelCode, const RegisFile &file);

// File names: "ImportFamily_primary.xlsx" …; the class-term suffix "_11_12…" of levels B and C.
QString regisLevelWord(const QString &levelCode); // primary, lowersecondary, uppersecondary
QString regisClassTermSuffix(const curriculum::Cohort &cohort, const QList<ClassTerm> &classTerms);

} // namespace exchange
