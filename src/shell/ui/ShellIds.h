#pragma once
// The object names of the shell's windows and dialogs and of their controls, one section per
// window (the main window's menus are in MainMenu.h). They are the names these windows and
// controls have always had: tests find the controls by them.

#include <QString>

namespace shell::ids {

// ---- the year dialog
namespace year {
inline const QString Dialog = QStringLiteral("YearDialog");
inline const QString Caption = QStringLiteral("Panel6");
inline const QString Pages = QStringLiteral("PageControl1");
inline const QString NewsPage = QStringLiteral("TabSheet1");
inline const QString OfflinePage = QStringLiteral("TabSheet2");
inline const QString Version = QStringLiteral("Label2");
inline const QString Busy = QStringLiteral("AI");
inline const QString UpdateProgram = QStringLiteral("Button1");
inline const QString RemoteSupport = QStringLiteral("Button2");
inline const QString YearLabel = QStringLiteral("Label1");
inline const QString Years = QStringLiteral("ComboBox1");
inline const QString Open = QStringLiteral("OKBtn");
inline const QString Close = QStringLiteral("CancelBtn");
} // namespace year

// ---- the restore window
namespace restore {
inline const QString Window = QStringLiteral("Databases_Restore");
inline const QString ChooseArchive = QStringLiteral("Button7");
inline const QString ChooseFolder = QStringLiteral("Button8");
inline const QString All = QStringLiteral("CheckBox5");
inline const QString StudentTables = QStringLiteral("CheckBox7");
inline const QString YearEqual = QStringLiteral("CheckBox8");
inline const QString YearAtLeast = QStringLiteral("CheckBox10");
inline const QString SaveScript = QStringLiteral("Button4");
inline const QString DeleteScripts = QStringLiteral("Button1");
inline const QString Restore = QStringLiteral("Button2");
inline const QString Close = QStringLiteral("Button3");
inline const QString PutBack = QStringLiteral("PutBackButton");
} // namespace restore

// ---- the curriculum copy dialog
namespace copycurriculum {
inline const QString Dialog = QStringLiteral("CopyPlanDlg");
// Rows 0, 1, 2 (ป.6, ม.3, ม.6): the tick box, the source year and the target year.
inline QString rowBox(int row) { return QStringLiteral("CheckBox%1").arg(row + 1); }
inline QString sourceYear(int row) { return QStringLiteral("ComboBox%1").arg(2 * row + 1); }
inline QString targetYear(int row) { return QStringLiteral("ComboBox%1").arg(2 * row + 2); }
inline const QString Start = QStringLiteral("Button1");
inline const QString Cancel = QStringLiteral("CancelBtn");
} // namespace copycurriculum

// ---- the maker's tools
namespace monitor {
inline const QString Window = QStringLiteral("Factory_Tools_DBMonitor");
inline const QString Run = QStringLiteral("Button4");
} // namespace monitor
namespace admininfo {
inline const QString Dialog = QStringLiteral("Factory_AdminInfo");
} // namespace admininfo

// ---- the find-student dialog and the school details dialog (its edits are named after their
// columns)
namespace findstudent {
inline const QString Dialog = QStringLiteral("Se_Student");
} // namespace findstudent
namespace schooldetails {
inline const QString Dialog = QStringLiteral("ED_Station");
inline const QString Save = QStringLiteral("BitBtn1");
inline const QString Close = QStringLiteral("BitBtn2");
} // namespace schooldetails

} // namespace shell::ids
