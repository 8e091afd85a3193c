/*
 * Stores what a print job reads as members of its own, except the database, which is kept as a
 * plain pointer and must therefore outlive the context.
 */
#include "printing/PrintContext.h"

#include "school/AppContext.h"

#include <utility>

namespace printing {

// classText() is asked only while a class is open.
PrintContext::PrintContext(school::AppContext &app)
    : PrintContext(app.database(), app.appPath(), app.particulars(), app.year(), app.userGroup(),
                   app.classOpen() ? app.classText() : QString())
{
}

PrintContext::PrintContext(db::Database &db, QString appPath, school::SchoolRecord particulars, QString year,
                           QString userGroup, QString className)
    : m_db(&db), m_appPath(std::move(appPath)), m_particulars(std::move(particulars)), m_year(std::move(year)),
      m_userGroup(std::move(userGroup)), m_className(std::move(className))
{
}

} // namespace printing
