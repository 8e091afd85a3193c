#pragma once
// The state every window reads: the data folder, the academic and cohort years, the open class and
// level, the school's particulars and the user group, and the one connection to the school
// database. The main window owns one AppContext and hands it to every window it opens; windows
// take it in their constructors instead of reaching for globals.

#include "db/Database.h"

#include <QString>

namespace school {

struct ClassInfo;

class AppContext {
public:
    AppContext() = default;
    AppContext(const AppContext &) = delete;
    AppContext &operator=(const AppContext &) = delete;

    // The data folder, always ending with "/" (see core::resolveAppPath).
    QString APP_PATH;
    // The chosen academic year (4-digit Buddhist-era year); while a class window is open, the
    // cohort year of that class.
    QString MaStYEAR;
    // The chosen academic year, kept while MaStYEAR holds a cohort year.
    QString SwMaStYEAR;
    // The class of the open class window ("อ.1" … "ม.6") and its level code ("1", "2", "3").
    QString MessageOfCLASS;
    QString MessageOfBill;
    // This computer's name, trimmed, and the user group ("SCHOOL", the maker's "^^^^^^", the
    // designer's "VuzeDE3" or any text given as the first argument).
    QString MaComputerName;
    QString MaUserGroup;

    // The school's particulars as last loaded from Std_Station_Ini (MaSt_ini).
    QString MaStCODE;
    QString MaStNAME;
    QString MaSt1, MaSt2, MaSt3, MaSt4, MaSt5, MaSt6, MaSt7, MaSt8, MaSt9, MaSt10, MaSt11, MaSt12;
    // MaSt1 … MaSt12 by number (1-12); any other number is a caller error (throws std::out_of_range).
    QString &MaSt(int n);
    const QString &MaSt(int n) const;

    // Template family and folder handed to the report designer.
    QString RepDesignerFilter;
    QString RepDesignerPath;
    // Declared for the level-C cumulative-grade export; nothing sets them, so they read empty.
    QString MAIN_PATH, MaStSchoolCode, MaStPost, MaStTEL, MaStFAX;

    // The one connection to the school database.
    db::Database &database() { return m_db; }
    // APP_PATH + "F0000.db".
    QString databasePath() const { return APP_PATH + QStringLiteral("F0000.db"); }
    // Closes the connection and opens (creating when missing) APP_PATH + "F0000.db". True when
    // the connection is open afterwards.
    bool openDatabase();

    // The maker's group ("^^^^^^", compared without regard to case).
    bool isFactoryGroup() const;
    // The designer group ("VuzeDE3").
    bool isDesignerGroup() const;

    // The class road of the class menu, steps before the class window is made: keeps the academic
    // year in SwMaStYEAR, empties MessageOfCLASS, puts the class's cohort year into MaStYEAR and
    // its level code into MessageOfBill. Returns the cohort year; throws std::invalid_argument
    // when the academic year is not a whole number (nothing is changed then).
    QString enterClass(const ClassInfo &cls);
    // The same for a class opened in a cohort already known (a found student's): MaStYEAR
    // becomes `cohortYear`, the academic year is kept in SwMaStYEAR.
    QString enterClass(const ClassInfo &cls, int cohortYear);
    // The class window closed: MaStYEAR is the academic year again.
    void leaveClass();
    // A class window is open (MaStYEAR holds a cohort year).
    bool classOpen() const { return !SwMaStYEAR.isEmpty(); }

private:
    db::Database m_db;
};

} // namespace school
