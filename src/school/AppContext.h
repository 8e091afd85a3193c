#pragma once
// The state every window reads: the data folder, the academic and cohort years, the open class and
// level, the school's particulars and the user group, and the one connection to the school
// database. The main window owns one AppContext and hands it to every window it opens; windows
// take it in their constructors instead of reaching for globals.

#include "db/Database.h"
#include "db/OpenAhead.h"
#include "school/SchoolRecord.h"

#include <QString>

#include <memory>

namespace school {

struct ClassInfo;
class Level;

// The school's particulars as last loaded from Std_Station_Ini (loadSchoolRecord): code, name and the
// fields MaSt1 … MaSt12 (st[1] … st[12]).
using SchoolParticulars = SchoolRecord;

class AppContext {
public:
    AppContext() = default;
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    // The data folder, always ending with "/" (see core::resolveAppPath).
    const QString &appPath() const { return m_appPath; }
    void setAppPath(const QString &folder) { m_appPath = folder; }

    // The working year (4-digit Buddhist-era year): the chosen academic year, or while a class
    // window is open the cohort year of that class.
    const QString &year() const { return m_year; }
    // The chosen academic year, whether a class is open or not.
    const QString &academicYear() const { return classOpen() ? m_academicYear : m_year; }
    // The year chosen at start-up: the academic year and the working year, no class open.
    void setAcademicYear(const QString &year);

    // The class road of the class menu, steps before the class window is made: keeps the academic
    // year, forgets the class text, makes the class's cohort year the working year and its level
    // code the open level. Returns the cohort year; throws std::invalid_argument when the
    // academic year is not a whole number (nothing is changed then).
    QString enterClass(const ClassInfo &cls);
    // The same for a class opened in a cohort already known (a found student's): the working
    // year becomes `cohortYear`, the academic year is kept.
    QString enterClass(const ClassInfo &cls, int cohortYear);
    // The class window closed: the working year is the academic year again.
    void leaveClass();
    // A class window is open (the working year is a cohort year).
    bool classOpen() const { return !m_academicYear.isEmpty(); }
    // The class of the open class window ("อ.1" … "ม.6"), set once the window is made, and the
    // level of the class entered (nullptr while no class is open).
    const QString &classText() const { return m_classText; }
    void setClassText(const QString &text) { m_classText = text; }
    const Level *level() const { return m_level; }

    // This computer's name, trimmed, and the user group ("SCHOOL", the maker's "^^^^^^", the
    // designer's "VuzeDE3" or any text given as the first argument).
    const QString &computerName() const { return m_computerName; }
    void setComputerName(const QString &name) { m_computerName = name; }
    const QString &userGroup() const { return m_userGroup; }
    void setUserGroup(const QString &group) { m_userGroup = group; }
    // The maker's group ("^^^^^^", compared without regard to case).
    bool isFactoryGroup() const;
    // The designer group ("VuzeDE3").
    bool isDesignerGroup() const;

    // The school's particulars.
    SchoolParticulars &particulars() { return m_particulars; }
    const SchoolParticulars &particulars() const { return m_particulars; }

    // The one connection to the school database.
    db::Database &database() { return m_db; }
    // The data folder + "F0000.db".
    QString databasePath() const { return databasePathIn(m_appPath); }
    static QString databasePathIn(const QString &appPath) { return appPath + QStringLiteral("F0000.db"); }
    // Closes the connection and opens (creating when missing) the data folder's "F0000.db". True
    // when the connection is open afterwards.
    bool openDatabase();
    // A database file being opened on a thread of its own (db::OpenAhead): the next openDatabase
    // takes its connection when it is this data folder's file and opened well.
    void setDatabaseAhead(std::unique_ptr<db::OpenAhead> ahead) { m_ahead = std::move(ahead); }

private:
    QString m_appPath;
    QString m_year;         // the working year
    QString m_academicYear; // the academic year while a class is open, else empty
    QString m_classText;
    const Level *m_level = nullptr;
    QString m_computerName;
    QString m_userGroup;
    SchoolParticulars m_particulars;
    db::Database m_db;
    std::unique_ptr<db::OpenAhead> m_ahead;
};

} // namespace school
