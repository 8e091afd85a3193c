#pragma once
// The object names of the items the print commands put on the class window and of the controls
// of the print windows and dialogs, one section per command set or window. They are the names
// these items and controls have always had: tests and other commands find them by them. The
// menus the items go into are the class window's (classwin/ClassWindowIds.h): print settings
// (the designer), print, and the drop-down of the print button.

#include "classwin/ClassWindowIds.h"

#include <QString>

namespace printing::ui::ids {

using classwin::ids::ByLevel;

// Where an item goes in the class window.
enum class ClassMenu { PrintSettings, Print, PrintDropDown, ResetForms };
inline const QString &menuName(ClassMenu menu)
{
    switch (menu) {
    case ClassMenu::PrintSettings: return classwin::ids::PrintSettingsMenu;
    case ClassMenu::Print: return classwin::ids::PrintMenu;
    case ClassMenu::PrintDropDown: return classwin::ids::PrintDropDown;
    case ClassMenu::ResetForms: break;
    }
    return classwin::ids::ResetFormsMenu;
}

// ---- PP1 (Pp1Commands)
namespace pp1 {
inline const QString SettingsItem = QStringLiteral("N35"); // print settings → the level's family
// One copy menu ("ต้นฉบับ" or "สำเนา") under the family's menu: its items' names, captions and pages.
struct PageItem {
    const char *name, *caption, *pages;
};
struct CopyMenu {
    ClassMenu menu; // Print or PrintDropDown
    const char *copys;
    PageItem items[4];
};
// Level A's menus, and those of levels B and C (the same items under their own names).
inline const CopyMenu PrimaryMenus[] = {
    {ClassMenu::Print, "ต้นฉบับ", {{"N24", "หน้าแรก", "หน้าแรก"}, {"N25", "หน้าหลัง", "หน้าหลัง"}, {"N78", "หน้าแรกสลับหน้าหลัง", "AB"}}},
    {ClassMenu::Print, "สำเนา", {{"N26", "หน้าแรก", "หน้าแรก"}, {"N27", "หน้าหลัง", "หน้าหลัง"}, {"N12", "หน้าแรกสลับหน้าหลัง    ", "AB"}}},
    {ClassMenu::PrintDropDown, "ต้นฉบับ", {{"N173", "หน้าแรก", "หน้าแรก"}, {"N172", "หน้าหลัง", "หน้าหลัง"}, {"N101", "หน้าแรกสลับหน้าหลัง", "AB"}}},
    {ClassMenu::PrintDropDown, "สำเนา", {{"N82", "หน้าแรก", "หน้าแรก"}, {"N81", "หน้าหลัง", "หน้าหลัง"}, {"N41", "หน้าแรกสลับหน้าหลัง", "AB"}}},
};
inline const CopyMenu SecondaryMenus[] = {
    {ClassMenu::Print, "ต้นฉบับ", {{"N410", "หน้าแรก 4 แถว", "หน้าแรก 4 แถว"}, {"N24", "หน้าแรก 3 แถว", "หน้าแรก"}, {"N25", "หน้าหลัง", "หน้าหลัง"},
                                 {"N97", "หน้าแรกสลับหน้าหลัง", "AB"}}},
    {ClassMenu::Print, "สำเนา", {{"N411", "หน้าแรก 4 แถว", "หน้าแรก 4 แถว"}, {"N26", "หน้าแรก 3 แถว", "หน้าแรก"}, {"N27", "หน้าหลัง", "หน้าหลัง"},
                               {"N99", "หน้าแรกสลับหน้าหลัง", "AB"}}},
    {ClassMenu::PrintDropDown, "ต้นฉบับ", {{"N327", "หน้าแรก", "หน้าแรก"}, {"N166", "หน้าหลัง", "หน้าหลัง"}, {"N164", "หน้าแรกสลับหน้าหลัง", "AB"}}},
    {ClassMenu::PrintDropDown, "สำเนา", {{"N326", "หน้าแรก", "หน้าแรก"}, {"N162", "หน้าหลัง", "หน้าหลัง"}, {"N160", "หน้าแรกสลับหน้าหลัง", "AB"}}},
};
} // namespace pp1

// ---- the PP1 print-settings dialog
namespace pp1settings {
inline QString dialog(const QString &levelLetter) { return QStringLiteral("Set_PP1_") + levelLetter; }
inline const QString TitleSize = QStringLiteral("RxSpinEdit8");
inline const QString FormSize = QStringLiteral("RxSpinEdit13");
inline const QString FontName = QStringLiteral("FontComboBox2");
inline const QString ResetHeader = QStringLiteral("SpeedButton8");
inline const QString ComputeGpa = QStringLiteral("CheckBox1");
inline const QString GpaOneToSix = QStringLiteral("RadioButton1"); // level A
inline const QString GpaFourToSix = QStringLiteral("RadioButton2"); // level A
// The controls of a page group: top and bottom margins, particulars, subjects, row height, the
// layout choice (its buttons take their number after the name) and the class-text box.
struct PageNames {
    const char *top, *bottom, *header, *detail, *height, *layoutPrefix, *classText;
};
inline constexpr PageNames FrontPage{"RxSpinEdit5", "RxSpinEdit6", "RxSpinEdit4", "RxSpinEdit1", "RxSpinEdit3", "RadioGroup1_", "CheckBox3"};
inline constexpr PageNames BackPage{"RxSpinEdit11", "RxSpinEdit12", "RxSpinEdit9", "RxSpinEdit10", "RxSpinEdit14", "RadioGroup2_", "CheckBox4"};
inline const QString RoundingPrefix = QStringLiteral("RadioGroup3_"); // rounding of the average: 0 round, 1 cut
inline const QString ResetFront = QStringLiteral("SpeedButton2");
inline const QString ResetBack = QStringLiteral("SpeedButton4");
// The sample prints of levels B and C.
inline const QString SampleOriginalFront = QStringLiteral("SpeedButton1");
inline const QString SampleCopyFront = QStringLiteral("SpeedButton7");
inline const QString SampleOriginalBack = QStringLiteral("SpeedButton3");
inline const QString SampleCopyBack = QStringLiteral("SpeedButton6");
inline const QString ShowONet = QStringLiteral("CheckBox5");
inline const QString ONetFourA = QStringLiteral("RadioButton5"); // level A
inline const QString ONetFour = QStringLiteral("RadioButton1");  // levels B and C
inline const QString ONetFive = QStringLiteral("RadioButton3");
inline const QString ONetEight = QStringLiteral("RadioButton4");
inline const QString PrintNames = QStringLiteral("CheckBox2");
inline const QString Save = QStringLiteral("SpeedButton5");
inline const QString Ok = QStringLiteral("BitBtn1");
inline const QString Cancel = QStringLiteral("BitBtn2");
} // namespace pp1settings

// ---- PP3 and the PP2 issue report (Pp3Commands)
namespace pp3 {
inline constexpr ByLevel SettingsItem{"N31", "N311", "N311"};
inline constexpr ByLevel PrintItem{"N21", "N91", "N91"};
inline constexpr ByLevel DropItem{"N324", "N328", "N328"};
inline constexpr ByLevel Pp2IssueSettingsItem{"", "N227", "N223"};
inline constexpr ByLevel Pp2IssuePrintItem{"", "N93", "N92"};
// The order dialog's buttons.
inline const QString ByStudentNumber = QStringLiteral("Button1");
inline const QString ByPp1Number = QStringLiteral("Button2");
inline const QString ByIdCode = QStringLiteral("Button3");
inline const QString AsListed = QStringLiteral("Button4");
} // namespace pp3

// ---- PP6 (Pp6Commands)
namespace pp6 {
// Level A: the family in the three menus.
inline const QString SettingsItemA = QStringLiteral("N626");
inline const QString PrintItemA = QStringLiteral("N627");
inline const QString DropItemA = QStringLiteral("N325");
// Levels B and C: แบบรายงานผลการเรียน.
inline constexpr ByLevel SettingsItem{"", "N106", "N137"};
inline const QString CardsMenu = QStringLiteral("N79");
inline const QString CardsTerm1 = QStringLiteral("N313");
inline const QString CardsTerm2 = QStringLiteral("N322");
// Level B: the hidden group of the assessment sheets, by grade and term.
inline const QString AssessmentMenu = QStringLiteral("N115");
struct AssessmentItem {
    const char *name;
    int grade, term;
    bool landscape;
};
inline const AssessmentItem AssessmentItems[] = {
    {"N316", 3, 1, false}, {"N323", 3, 2, false}, {"N211", 2, 1, false}, {"N223", 2, 2, false},
    {"N117", 1, 1, false}, {"N123", 1, 2, false}, {"N319", 3, 1, true},  {"N325", 3, 2, true},
    {"N2110", 2, 1, true}, {"N225", 2, 2, true},  {"N1111", 1, 1, true}, {"N1211", 1, 2, true}};
} // namespace pp6

// ---- the PP7 and PP2 certificates (CertificateCommands)
namespace certificates {
inline constexpr ByLevel Pp7Settings{"N710", "N104", "N103"};
inline constexpr ByLevel Pp7Print{"N99", "N101", "N100"};
inline constexpr ByLevel Pp7Drop{"N713", "N713", "N713"};
inline constexpr ByLevel Pp2Settings{"", "N217", "N217"};
inline constexpr ByLevel Pp2Print{"", "N218", "N218"};
inline constexpr ByLevel Pp2Drop{"", "N228", "N228"};
} // namespace certificates

// ---- the other reports (OtherReportCommands)
namespace other {
inline constexpr ByLevel SettingsItem{"N86", "N134", "N129"};
inline constexpr ByLevel PrintItem{"N36", "N135", "N130"};
inline const QString SpecialAbilities = QStringLiteral("N43"); // level A, in the tools menu
inline const QString SpecialAbilitiesText = QStringLiteral("Memo1"); // the dialog's list
} // namespace other

// ---- the GPAX report (GpaxCommands, level C)
namespace gpax {
inline const QString SettingsItem = QStringLiteral("N512");
inline const QString PrintItem = QStringLiteral("N513");
} // namespace gpax

// ---- the grade distribution window (the main window's report menu)
namespace distribution {
inline const QString WindowA = QStringLiteral("Show_School_A_EDU_Subject");
inline const QString Window = QStringLiteral("Show_School_B_EDU_Subject");
inline const QString Design = QStringLiteral("N2");
inline const QString Print = QStringLiteral("N3");
inline const QString Close = QStringLiteral("N5");
inline const QString SaveAs = QStringLiteral("N6"); // "บันทึกเป็น" (levels B and C)
inline const QString SaveExcel = QStringLiteral("Excel1");
inline const QString SavePdf = QStringLiteral("PDF1");
inline const QString SaveCsv = QStringLiteral("CSV1");
inline const QString ExportRooms = QStringLiteral("Excel2"); // Tools → every room
inline const QString ClassBox = QStringLiteral("stClass");
inline const QString Terms = QStringLiteral("RadioGroup1");
inline const QString FilterGroup = QStringLiteral("GroupBox2");
inline const QString Filter = QStringLiteral("ComboBox2");
inline const QString Count = QStringLiteral("BitBtn4");
inline const QString PrintButton = QStringLiteral("BitBtn3");
inline const QString CloseButton = QStringLiteral("BitBtn2");
inline const QString Grid = QStringLiteral("CRDBGrid1");
} // namespace distribution

// ---- the summary windows of averages and characteristics
namespace summary {
inline const QString CharacteristicsWindow = QStringLiteral("Sh_ReportH00");
inline const QString AveragesWindow = QStringLiteral("Sh_ReportG00");
inline const QString Compute = QStringLiteral("N5");
inline const QString Close = QStringLiteral("N4");
inline const QString ToolBar = QStringLiteral("ToolBar1");
// The level boxes, numbered from 1: primary, lower and upper secondary.
inline QString levelBox(int number) { return QStringLiteral("CheckBox%1").arg(number); }
inline const QString Year = QStringLiteral("ComboBox3");
inline const QString Grid = QStringLiteral("DBGrid1");
inline const QString Note = QStringLiteral("RichEdit1");
} // namespace summary

} // namespace printing::ui::ids
