#pragma once
// What a print job reads of the running program: the school database, the data folder, the
// school's particulars, the working year, the user group and the open class. Print logic takes
// this instead of the whole application context, so a job cannot reach the windows' state.
//
//   printing::PrintContext ctx(app);                       // a window starting a job
//   printing::PrintContext ctx(db, appPath, particulars);  // a test or a tool without windows

#include "school/SchoolRecord.h"

#include <QString>

namespace db { class Database; }
namespace school { class AppContext; }

namespace printing {

class PrintContext {
public:
    // Taken from the application context as it stands when the job starts. Implicit, so that a
    // window hands its context to a print routine as it is.
    PrintContext(school::AppContext &app); // NOLINT(google-explicit-constructor)
    PrintContext(db::Database &db, QString appPath, school::SchoolRecord particulars = {}, QString year = {},
                 QString userGroup = {}, QString className = {});

    db::Database &database() const { return *m_db; }
    // The data folder, ending with "/".
    const QString &appPath() const { return m_appPath; }
    const school::SchoolRecord &particulars() const { return m_particulars; }
    // The working year (the cohort year while a class window is open).
    const QString &year() const { return m_year; }
    // The running user group ("VuzeDE3" the designer's, "^^^^^^" the maker's).
    const QString &userGroup() const { return m_userGroup; }
    // The class of the open class window ("ป.6"), empty when none is open.
    const QString &className() const { return m_className; }

private:
    db::Database *m_db;
    QString m_appPath;
    school::SchoolRecord m_particulars;
    QString m_year;
    QString m_userGroup;
    QString m_className;
};

} // namespace printing
