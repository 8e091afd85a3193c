#pragma once
// The workbooks the registration system ("Regis") takes in: the parents of each student (family
// file), the subjects taught (subject file) and every student's result (grade file), for the
// current students of one cohort. The rows come from temporary work tables of the connection
// (QueryExport, QueryExportA, ImportGrade), filled from the cohort's tables with each value as
// its column's reader reads it (db::ReadCopies; a refused value as stored); each file is one
// .xlsx sheet.

#include "curriculum/Cohort.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace db { class Database; }
namespace school {
class Level;
}

namespace exchange {

// A class-term of levels B and C: grade 1-3 within the level and term 1-2.
using ClassTerm = QPair<int, int>;

struct RegisFile {
    QStringList headers;
    QList<QStringList> rows;
};

// Each file's statements go into `script` as they run (bound values written in), for the maker's
// group to keep (curriculum::MakerScript); what ran before a failure is there too.
//
// One row per current student: ID, the parents' names and the title codes of Std_Regis_Surname.
RegisFile regisFamilyFile(db::Database &db, const curriculum::Cohort &cohort, QString *script = nullptr);
// One row per Regis subject code: code + "-" + the cohort year's last two digits + its rank among
// the rows of the same code (RANK, so equal rows share a number and the next skips). Level A
// takes all six grades; levels B and C the class-terms given.
RegisFile regisSubjectFile(db::Database &db, const curriculum::Cohort &cohort, const QList<ClassTerm> &classTerms,
                           QString *script = nullptr);
// One row per current student and subject row with a code, with the Regis code of the subject
// file made just before (the same connection); level A's grades 1 … lastGrade.
RegisFile regisGradeFile(db::Database &db, const curriculum::Cohort &cohort, const QList<ClassTerm> &classTerms, int lastGrade = 6,
                         QString *script = nullptr);

enum class RegisFileKind { Family, Subject, Grade };
// The name under which the maker's group keeps a file's script after the class window's
// component name: the family and (levels A and B) subject commands by the clicked item's
// caption, the grade files "ImportSubject_primary", "ImportGrade_Lowersecondary",
// "ImportGrade_uppersecondary"; level C's subject command keeps none (empty).
QString regisScriptName(RegisFileKind kind, const school::Level &level, const QString &itemCaption);
// Writes the workbook with the file kind's layout (header, widths, heights, fonts, frames).
// Throws WriteError.
void writeRegisWorkbook(const QString &path, RegisFileKind kind, const school::Level &level, const RegisFile &file);

// File names: "ImportFamily_primary.xlsx" …; the class-term suffix "_11_12…" of levels B and C.
QString regisLevelWord(const school::Level &level); // primary, lowersecondary, uppersecondary
QString regisClassTermSuffix(const curriculum::Cohort &cohort, const QList<ClassTerm> &classTerms);

// The PP3-online list: one row per current student (numbers ordered by length, then text) with
// the document numbers, names, birth date, parents and results; level A without the PP2 number
// and credits, with "ผ่านทุกรายวิชา". Column 0 is the running number.
RegisFile pp3OnlineFile(db::Database &db, const curriculum::Cohort &cohort);
// Level A's list says "ผ่านทุกรายวิชา" of every student. The current students (in the list's order)
// whose subject rows (basic and additional) of a class they studied (its year set) hold a
// failing grade ("0", "ร", "มส") or no grade yet: each as the student number, the name and the
// subjects with their grade ("ท16101 0", "ค16101 ไม่มีผลการเรียน"). Empty on levels B and C.
QStringList pp3OnlineNotPassed(db::Database &db, const curriculum::Cohort &cohort);
// The question asked before writing the list when there are such students, naming at most twenty.
QString pp3OnlineNotPassedQuestion(const QStringList &students);
// "BookPP" + the cohort year + 1.
QString pp3OnlineName(const curriculum::Cohort &cohort);
// The chosen name without a workbook ending the user typed ("BookPP2568.xlsx" → "BookPP2568").
QString pp3OnlineBase(const QString &chosen);
// Writes base + ".xlsx" and base + ".xls" with the form's header colours and widths. Throws
// WriteError.
void writePp3OnlineWorkbook(const QString &path, const school::Level &level, const RegisFile &file, bool xls);

} // namespace exchange
