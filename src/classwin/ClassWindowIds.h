#pragma once
// The object names of the class window's menus, items and controls, in one place. They are the
// names these menus and controls have always had: the commands of other subsystems attach to the
// window by them (ClassWindow::setCommand, addItem, menu) and tests find the controls by them.
// The three levels' windows once had forms of their own, so some items carry another name on
// level A (the "…A" constants) and the student commands have a table by level.

#include "curriculum/Cohort.h"
#include "school/Level.h"

#include <QString>
#include <QStringList>

namespace classwin::ids {

// The name of an item that the three levels' windows name each their own way; an empty name:
// no such item at that level. The subsystems that attach items to the window name them so too.
struct ByLevel {
    const char *a, *b, *c;
    QString of(const school::Level &level) const
    {
        return QLatin1String(school::PerLevel<const char *>{a, b, c}.of(level));
    }
    QString of(const curriculum::Cohort &cohort) const { return of(cohort.shellLevel()); }
};

// ---- the menu bar and its submenus
inline const QString FileMenu = QStringLiteral("FileMenu");         // แฟ้ม
inline const QString ViewMenu = QStringLiteral("ViewMenu");         // มุมมอง
inline const QString ToolsMenu = QStringLiteral("ToolsMenu");       // เครื่องมือ
inline const QString SortMenu = QStringLiteral("SortMenu");         // เครื่องมือ → เรียงข้อมูล
inline const QString ChangeMenu = QStringLiteral("ChangeMenu");     // เครื่องมือ → เปลี่ยน
inline const QString CalcMenu = QStringLiteral("CalcMenu");         // เครื่องมือ → คำนวณ
inline const QString AdjustMenu = QStringLiteral("AdjustMenu");     // เครื่องมือ → ปรับ
inline const QString ExchangeMenu = QStringLiteral("ExchangeMenu"); // เครื่องมือ → นำเข้า / ส่งออกข้อมูล
inline const QString HelpMenu = QStringLiteral("HelpMenu");         // hidden
// The drop-downs of the tool bar's two split buttons and the grids' right-button menu.
inline const QString ViewDropDown = QStringLiteral("PopupMenu2");
inline const QString PrintDropDown = QStringLiteral("PopupMenu3");
inline const QString StatusPopup = QStringLiteral("StatusPopup");

// ---- the file menu
inline const QString NewStudent = QStringLiteral("N19");
inline const QString EditStudent = QStringLiteral("N20");
inline const QString DeleteStudent = QStringLiteral("N23");
inline const QString GradeEntryMenuA = QStringLiteral("N65"); // บันทึกผลการเรียน, level A
inline const QString GradeEntryMenu = QStringLiteral("N72");  // บันทึกผลการเรียน, levels B and C
inline const QString PrintSettingsMenu = QStringLiteral("N55"); // กำหนดค่าการพิมพ์
inline const QString ResetFormsMenu = QStringLiteral("Reset1"); // Reset แบบพิมพ์ (hidden)
inline const QString PrintMenu = QStringLiteral("N11");         // พิมพ์
inline const QString CloseWindow = QStringLiteral("N4");        // ออก

inline QString gradeEntryMenu(const school::Level &level)
{
    return school::PerLevel<QString>{GradeEntryMenuA, GradeEntryMenu, GradeEntryMenu}.of(level);
}

// ---- the tools menu
// The entries of the sort menu, numbered from 1 in menu order.
inline QString sortItem(int number) { return QStringLiteral("N58_%1").arg(number); }
// นำเข้าข้อมูลจาก ชั้น ป.6 / ม.3 (levels B and C, shown in the level's entry class).
inline const QString TakeOverLeavers = QStringLiteral("N610");

// ---- the tool bar
inline const QString ToolBar = QStringLiteral("ToolBar1");
inline const QString ViewButton = QStringLiteral("Button1");  // มุมมอง, drops ViewDropDown
inline const QString PrintButton = QStringLiteral("Button5"); // พิมพ์, drops PrintDropDown
inline const QString ClassPanel = QStringLiteral("Panel56");  // class and academic year in words

// ---- the search bar
inline const QString StatusBox = QStringLiteral("ComboBox1");
inline const QString FirstSearchText = QStringLiteral("Edit1");
inline const QString AndButton = QStringLiteral("SpeedButton1");
inline const QString OrButton = QStringLiteral("SpeedButton2");
inline const QString SecondSearchText = QStringLiteral("Edit2");
inline const QString SearchButton = QStringLiteral("Button7");
inline const QString SelectAllButton = QStringLiteral("Button8");
// Boys, girls, total: the captions and the counts beside them.
inline const QString CountCaptions[3] = {QStringLiteral("Label16"), QStringLiteral("Label17"), QStringLiteral("Label19")};
inline const QString CountValues[3] = {QStringLiteral("Label12"), QStringLiteral("Label13"), QStringLiteral("Label18")};

// The room edits in the captions of the room view's grade groups, in grade order: level A
// kindergarten 1-3 and primary 1-6, level B secondary 1-3, level C secondary 4-6.
inline QStringList roomEdits(const school::Level &level)
{
    return school::PerLevel<QStringList>{
        {QStringLiteral("Edit_A1"), QStringLiteral("Edit_A2"), QStringLiteral("Edit_A3"), QStringLiteral("Edit_P1"),
         QStringLiteral("Edit_P2"), QStringLiteral("Edit_P3"), QStringLiteral("Edit_P4"), QStringLiteral("Edit_P5"),
         QStringLiteral("Edit_P6")},
        {QStringLiteral("Edit_M1"), QStringLiteral("Edit_M2"), QStringLiteral("Edit_M3")},
        {QStringLiteral("Edit_M4"), QStringLiteral("Edit_M5"), QStringLiteral("Edit_M6")}}
        .of(level);
}

// ---- the list views: the item in the view menu, the item in the view drop-down, the page
// (stacked) and its grid.
inline const QString Pages = QStringLiteral("PageControl1");

inline const QString Pp3ViewItem = QStringLiteral("N39");
inline const QString Pp3DropItemA = QStringLiteral("N32");
inline const QString Pp3DropItem = QStringLiteral("N320");
inline const QString Pp3Page = QStringLiteral("TabSheet1");
inline const QString Pp3Grid = QStringLiteral("DBGrid1");

inline const QString RoomViewItem = QStringLiteral("N38");
inline const QString RoomDropItemA = QStringLiteral("N29");
inline const QString RoomDropItem = QStringLiteral("N155");
inline const QString RoomPage = QStringLiteral("TabSheet2");
inline const QString RoomGrid = QStringLiteral("DBGrid2");

inline const QString Pp1ViewItem = QStringLiteral("N40");
inline const QString Pp1DropItemA = QStringLiteral("N15");
inline const QString Pp1DropItem = QStringLiteral("N1212");
inline const QString Pp1Page = QStringLiteral("TabSheet3");
inline const QString Pp1Grid = QStringLiteral("DBGrid3");

inline const QString Pp7ViewItem = QStringLiteral("N42");
inline const QString Pp7DropItemA = QStringLiteral("N73");
inline const QString Pp7DropItem = QStringLiteral("N712");
inline const QString Pp7Page = QStringLiteral("TabSheet5");
inline const QString Pp7Grid = QStringLiteral("DBGrid5");

inline const QString AddressViewItemA = QStringLiteral("N34");
inline const QString AddressViewItem = QStringLiteral("N81");
inline const QString AddressDropItemA = QStringLiteral("N30");
inline const QString AddressDropItem = QStringLiteral("N156");
inline const QString AddressPage = QStringLiteral("TabSheet6");
inline const QString AddressGrid = QStringLiteral("DBGrid4");

// Levels B and C only.
inline const QString EvaluationViewItemB = QStringLiteral("N116");
inline const QString EvaluationViewItemC = QStringLiteral("N132");
inline const QString EvaluationDropItem = QStringLiteral("N157");
inline const QString EvaluationPage = QStringLiteral("TabSheet7");
inline const QString EvaluationGrid = QStringLiteral("DBGrid6");

// ---- the student commands (StudentCommands), by level; nullptr where a level has no such item.
struct StudentItems {
    const char *status[4];         // the status popup, in statusValues() order
    const char *statusSeparator;   // the line above the repeat item
    const char *repeatClass;       // ซ้ำชั้น in the status popup
    const char *bulkStatusMenu;    // เปลี่ยน → เปลี่ยน สถานะ ให้กับนักเรียนที่เลือกไว้
    const char *bulkStatus[5];     // its items, statusValues order; the fifth (ซ้ำชั้น) only on level C
    const char *changePlan;        // เปลี่ยน → เปลี่ยน แผนการศึกษาให้นักเรียนที่เลือกไว้
    const char *pp1NumbersMenu;    // เครื่องมือ → เล่มที่ เลขที่ ปพ.1
    const char *pp1NumbersAll;     //   renumber from the selected student
    const char *pp1NumbersEmpty;   //   renumber only the students without one
    const char *pp2NumbersMenu;    // เครื่องมือ → เลขที่ ปพ.2 (levels B and C)
    const char *pp2NumbersAll;
    const char *pp2NumbersEmpty;
    const char *studentNumbersMenu; // ปรับ → ปรับเลขประจำตัวนักเรียน
    const char *idCodesToDigits;   // ปรับ → ปรับเลขประจำตัวประชาชน
    const char *removeDuplicates;  // เครื่องมือ → find the duplicated students
    const char *enrolmentYears;    // ปรับ → ปรับวันที่เข้าเรียน
    const char *subjectCodes;      // ปรับรหัสวิชา เอาช่องว่างออก (level A in the tools menu)
    const char *birthYears;        // ปรับ → ปรับปีเกิด (level A)
    const char *sexFromTitles;     // ปรับ → ปรับเพศ (level A)
    const char *titlesFromAge;     // คำนวณ → คำนวณคำนำหน้าชื่อ (levels B and C)
    const char *problemFixer;      // เครื่องมือ → แก้ไขปัญหาที่พบบ่อย (level A)
};

// Indexed by level: A, B, C.
inline const StudentItems StudentItemsByLevel[3] = {
    {{"N17", "N116", "N18", "N84"}, "N117", "N83", "N76", {"N98", "N79", "N100", "N115", nullptr}, "N69",
     "N120", "N121", "N122", nullptr, nullptr, nullptr, "N000041", "N131", "N154", "N80", "N159",
     "N5431", "N97", nullptr, "N123"},
    {{"N17", "N107", "N18", "N95"}, "N94", "N108", "N84", {"N90", "N109", "N100", "N103", nullptr}, "N89",
     "N137", "N138", "N139", "N216", "N220", "N229", "N136", "s1", "N147", "N87", "N148",
     nullptr, nullptr, "N85", nullptr},
    {{"N17", "N120", "N18", "N95"}, "N93", "N123", "N90", {"N102", "N124", "N118", "N119", "N125"}, "N88",
     "N148", "N167", "N173", "N219", "N224", "N225", "N134", "N113", "N142", "N5431", "N143",
     nullptr, nullptr, "N85", nullptr},
};

// ---- the datasets of the class (ClassRecord::dataset finds them by these names)
namespace data {
inline const QString Students = QStringLiteral("Table1");            // the list
inline const QString Defaults = QStringLiteral("UniTable1_Default"); // the cohort's default row
inline const QString Photos = QStringLiteral("TableSubPicture");
inline const QString ONet = QStringLiteral("Table2");
inline const QString English = QStringLiteral("TableEng");           // level B
inline const QString PrintStudent = QStringLiteral("TableDBStudent");
inline const QString PrintGP = QStringLiteral("TableDBTableGP");
inline const QString PrintGPT = QStringLiteral("TableDBTableGPT");
inline const QString PrintGPExp = QStringLiteral("TableDBTableGPExp");
inline const QString PrintONet = QStringLiteral("TableDBTableO_NET");
inline const QString Header = QStringLiteral("UniQueryHeader");
} // namespace data

// The two items of the student numbers submenu (every level).
inline const QString StudentNumbersPlain = QStringLiteral("N000042");
inline const QString StudentNumbersFiveDigits = QStringLiteral("N0000051");
// The check item "เลขที่ ปพ.๑ อัตโนมัติ" of the PP1 numbers submenu, every level.
inline const QString AutomaticPp1NumbersItem = QStringLiteral("N9");

} // namespace classwin::ids
