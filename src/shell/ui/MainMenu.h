#pragma once
// The names of the main window's menus, items and controls, in one place. They are the object
// names the menus have always had (tests and the commands of other subsystems find the items by
// them: MainWindow::action, MainWindow::setCommand).

#include "school/Level.h"

#include <QString>

namespace shell::menu {

// The window, its MDI area, its menu bar and its status bar with the panels 0 … 5.
inline const QString Window = QStringLiteral("main");
inline const QString MdiArea = QStringLiteral("MdiArea");
inline const QString MenuBar = QStringLiteral("MainMenu1");
inline const QString StatusBar = QStringLiteral("StatusBar1");
inline QString statusPanel(int number) { return QStringLiteral("Panel%1").arg(number); }

// "บันทึก": the class menus of each level, find student, the year, exit.
inline const QString Record = QStringLiteral("N1");
inline const QString KindergartenClasses = QStringLiteral("N69");
inline const QString PrimaryClasses = QStringLiteral("N11");
inline const QString LowerSecondaryClasses = QStringLiteral("N12");
inline const QString UpperSecondaryClasses = QStringLiteral("N13");
inline const QString FindStudent = QStringLiteral("N30");
inline const QString ChooseYear = QStringLiteral("N9");
inline const QString Exit = QStringLiteral("P19");
// The item of a class in its level's menu: "N_Anuban_1", "N_P_6", "N_M_1" …
inline QString classItem(const school::ClassInfo &info)
{
    return info.kindergarten      ? QStringLiteral("N_Anuban_%1").arg(info.number)
        : info.level->isPrimary() ? QStringLiteral("N_P_%1").arg(info.number)
                                  : QStringLiteral("N_M_%1").arg(info.number);
}

// "รายงาน".
inline const QString Reports = QStringLiteral("N24");
inline const QString PrimaryReports = QStringLiteral("N14");
inline const QString PrimaryAchievement = QStringLiteral("N57");
inline const QString PrimaryGradeAverages = QStringLiteral("N56");
inline const QString PrimaryCharacteristics = QStringLiteral("N50");
inline const QString SecondaryReports = QStringLiteral("N16");
inline const QString SecondaryAchievement = QStringLiteral("N17");

// "เครื่องมือ".
inline const QString Tools = QStringLiteral("N3");
inline const QString SchoolDetails = QStringLiteral("N31");
inline const QString CopyCurriculum = QStringLiteral("N6");
inline const QString Styles = QStringLiteral("StyleMenu");
inline const QString UpgradeStructure = QStringLiteral("N34");
inline const QString RebuildIndexes = QStringLiteral("N35");
inline const QString Backup = QStringLiteral("N5");
inline const QString BackupToDisk = QStringLiteral("Backuptodisk1");
inline const QString RestoreFromDisk = QStringLiteral("Restorefromdrive1");
inline const QString DatabaseMonitor = QStringLiteral("ToolsDB1");
inline const QString DataCenter = QStringLiteral("DataCenter1");
inline const QString DataCenterStudentList = QStringLiteral("DataCenterXLS255701271");
inline const QString Regis = QStringLiteral("Regis1");
inline const QString RegisStudentList = QStringLiteral("N8");
inline const QString OlderImport = QStringLiteral("Ulvo1");

// The maker's menu.
inline const QString Factory = QStringLiteral("FactoryAdmin1");
inline const QString AdminInfo = QStringLiteral("AdminInfo1");
inline const QString DownloadDatabase = QStringLiteral("DownloadDatabaseFromServer1");
inline const QString Environment = QStringLiteral("est1");
inline const QString InternetState = QStringLiteral("GetInternetconnectedstate1");

} // namespace shell::menu
