#pragma once
// The report card (ปพ.6) of every level: template family, built-in template, and the binding of
// the gathered work tables (Pp6Data.h) to the report under the dataset names and field aliases
// the templates use.
//
//   printing::makePp6Tables(db);
//   printing::gatherPp6(db, level, cohortYear, cols, ids, today, app.MaStNAME);
//   printing::bindPp6(report, app, level, cohortYear, header);

#include "printing/TemplateStore.h"
#include "shell/Level.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace report { class DataSource; class Report; }
namespace shell { class AppContext; }

namespace printing {

TemplateFamily pp6Family(const shell::Level &level);
QByteArray pp6BuiltInTemplate(const shell::Level &level);

// The report's dataset names for Student001 … Student004, in that order.
QStringList pp6DatasetNames(const shell::Level &level);

// The class-term of the print-settings item: level B the open class's second term, level C
// always "ม.6-2"; level A the open class.
QString pp6SettingsClassTerm(const shell::Level &level, const QString &classText);

// Sets "HLine_1" to "โรงเรียน" + the school's name and binds the school header, the four work
// tables (the three line tables as details of the students by SCLINK, with the aliases the
// templates use, rebuilt on every call) and "StudentSubPicture"; the students' dataset is the
// report's main dataset, so each student gets his own page.
void bindPp6(report::Report &report, shell::AppContext &app, const shell::Level &level, const QString &cohortYear,
             std::shared_ptr<report::DataSource> header);

} // namespace printing
