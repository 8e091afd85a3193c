#pragma once
// The report card (ปพ.6) of every level: template family, built-in template, and the binding of
// the gathered work tables (Pp6Data.h) to the report under the dataset names and field aliases
// the templates use.
//
//   printing::makePp6Tables(db);
//   printing::gatherPp6(db, level, cohortYear, cols, ids, today, ctx.particulars().name);
//   printing::bindPp6(report, ctx, level, cohortYear, header);

#include "printing/PrintContext.h"
#include "printing/TemplateStore.h"
#include "school/Level.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace report { class DataSource; class Report; }

namespace printing {

TemplateFamily pp6Family(const school::Level &level);
QByteArray pp6BuiltInTemplate(const school::Level &level);

// The report's dataset names for Student001 … Student004, in that order.
QStringList pp6DatasetNames(const school::Level &level);

// The class-term of the print-settings item: level B the open class's second term, level C
// always "ม.6-2"; level A the open class.
QString pp6SettingsClassTerm(const school::Level &level, const QString &classText);

// The items of the card menu kept hidden on levels B and C, each for a fixed class-term of the
// first two grades: N114 "ม.1 เทอม 1" ("ม.1-1"), N122, N215, N222 (level C ม.4 and ม.5). None
// on level A.
struct Pp6FixedItem {
    QString name, caption, classTerm;
};
QList<Pp6FixedItem> pp6FixedItems(const school::Level &level);

// Whether a card gathers the students selected in the class window's view with this grid:
// level B leaves the address view (classwin::ids::AddressGrid) out, so nothing is found there.
bool pp6GathersFrom(const school::Level &level, const QString &gridName);

// Sets "HLine_1" to "โรงเรียน" + the school's name and binds the school header, the four work
// tables (the three line tables as details of the students by SCLINK, with the aliases the
// templates use, rebuilt on every call) and "StudentSubPicture"; the students' dataset is the
// report's main dataset, so each student gets his own page.
void bindPp6(report::Report &report, const PrintContext &ctx, const school::Level &level, const QString &cohortYear,
             std::shared_ptr<report::DataSource> header);

} // namespace printing
