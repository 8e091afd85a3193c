#pragma once
// Students without any result yet. The graduates list, the certificate of completion and the
// certificate of results print what a student's row holds, so a student nobody has graded gets
// "0.00" averages and "ได้สำเร็จการศึกษา" like everyone else. Before such a form is printed the
// registrar is asked once, naming them, whether to go on.
//
//   const QStringList names = printing::ungradedStaged(db, level, cohortYear);   // after staging
//   if (!printing::goOnWithUngraded(prompter, QStringLiteral("ปพ.3 : บ"), names))
//       return;

#include "printing/Pp3Staging.h"
#include "school/Level.h"

#include <QString>
#include <QStringList>

namespace core { class Prompter; }
namespace db { class Database; }

namespace printing {

// The staged students of FrxStudent (blank rows passed over), in staged order, who have no
// result in any subject of the cohort's subject tables: no subject row with a score (SYT not
// zero) or with a grade other than "0" (a row saved without scores gets "0"). Each as the title,
// first name and surname, with the student number in brackets when there is one.
QStringList ungradedStaged(db::Database &db, const school::Level &level, const QString &cohortYear);

// Asks once whether to print `form` for these students anyway ("ตกลง" / "ยกเลิก"), naming at most
// twenty of them; true when the user goes on or when there is nobody to ask about.
bool goOnWithUngraded(core::Prompter &prompter, const QString &form, const QStringList &names);

// The question before the graduates list: names the students it leaves out because their STATUS
// is "จบการศึกษา" (a registrar who marks the graduates first finds them missing otherwise; the
// number of those left out for another status follows) and the staged students without any
// result; true when the user goes on or when there is nobody of either kind to ask about (students
// who moved or left alone are no reason to ask).
bool goOnWithPp3(core::Prompter &prompter, const QString &form, const QList<LeftOutStudent> &leftOut,
                 const QStringList &ungraded);
// Its text; empty when there is nothing to ask.
QString pp3Question(const QString &form, const QList<LeftOutStudent> &leftOut, const QStringList &ungraded);

} // namespace printing
