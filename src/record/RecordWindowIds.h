#pragma once
// The object names of the record window's controls, in one place. The window gives its controls
// these names; the field menu, the caption editor and the tests find controls by them. The
// caption controls' names are also the keys under which the caption editor keeps their texts and
// fonts in the settings store, so a value here must never change.
//
// Level A lays out both pages in the record window itself; levels B and C use the same names for
// the controls they share (the particulars, the summary, leaving, the national test, the weights,
// the remarks and signatories) and name the fields only they have after the field.

#include <QString>

namespace record::recordwindow {

using Id = QLatin1String;

// The window itself ("SW_PP1_" + the level letter).
inline constexpr Id WindowPrefix{"SW_PP1_"};

// ---------------------------------------------------------------- top bar
inline constexpr Id FrontPageButton{"SpeedButton3"}; // "หน้าแรก"
inline constexpr Id BackPageButton{"SpeedButton2"};  // "หน้าหลัง"
inline constexpr Id SetAsDefaultButton{"BitBtn2"};   // "กำหนดเป็นค่าเริ่มต้น"
inline constexpr Id PrintButton{"Button1"};          // "พิมพ์" with the print menu
inline constexpr Id PrintMenu{"PopupMenu1"};
// The print menu's items: original ("ต้นฉบับ") and copy ("สำเนา") of the front page, the back
// page and both.
inline constexpr Id PrintOriginalFront{"N2"};
inline constexpr Id PrintOriginalBack{"N3"};
inline constexpr Id PrintOriginalBoth{"N7"};
inline constexpr Id PrintCopyFront{"N4"};
inline constexpr Id PrintCopyBack{"N5"};
inline constexpr Id PrintCopyBoth{"N9"};
// Levels B and C: the front page in four columns, shown with the others for cohorts before 2555.
inline constexpr Id PrintOriginalFourColumns{"N41"};
inline constexpr Id PrintCopyFourColumns{"N42"};
// The student navigator; its buttons are named after it + "First", "Prior", "Next", "Last", "Insert".
inline constexpr Id StudentNavigator{"DBNavigator2"};
inline constexpr Id SaveAndCloseButton{"Button3"}; // "บันทึกออก"

// ---------------------------------------------------------------- pages
inline constexpr Id Pages{"PageControl1"};
inline constexpr Id FrontPage{"TabSheet1"};
inline constexpr Id BackPage{"TabSheet2"};
// Level A: the grade sub-pages of the front page and their buttons.
inline constexpr Id GradePages{"PageControl2"};
inline constexpr Id LowerGradesPage{"TabSheet3"};    // "ป.1 - ป.3"
inline constexpr Id UpperGradesPage{"TabSheet4"};    // "ป.4 - ป.6"
inline constexpr Id LowerGradesButton{"SpeedButton14"};
inline constexpr Id UpperGradesButton{"SpeedButton15"};
// Levels B and C: the term tabs of the three class columns, the form's heading and the
// learning-area summary of the front page.
inline constexpr Id TermTabs[3] = {Id("PageControl2"), Id("PageControl3"), Id("PageControl4")};
inline constexpr Id TermFormTitle{"Label48"};
inline constexpr Id TermLearningAreas{"Panel31"};

// ---------------------------------------------------------------- document numbers
inline constexpr Id FrontBookBox{"DBEdit1"};   // NOBOOK "ชุดที่"
inline constexpr Id FrontNumberBox{"DBEdit2"}; // NOBILL "เลขที่"
inline constexpr Id BackBookBox{"DBEdit15"};
inline constexpr Id BackNumberBox{"DBEdit16"};

// ---------------------------------------------------------------- particulars
// The school, filled from the school record.
inline constexpr Id SchoolName{"Label19"};
inline constexpr Id Affiliation{"Label21"};
inline constexpr Id Subdistrict{"Label23"};
inline constexpr Id District{"Label25"};
inline constexpr Id Province{"Label26"};
inline constexpr Id ServiceAreaCaption{"Label36"};
inline constexpr Id ServiceArea{"Label27"};
// Enrolment.
inline constexpr Id StartDateBox{"DBEdit3"};
inline constexpr Id StartDateButton{"SpeedButton1"};
inline constexpr Id FormerSchoolBox{"DBEdit4"};
inline constexpr Id FormerProvinceBox{"DBEdit5"};
inline constexpr Id FormerClassBox{"DBEdit6"};
// The student.
inline constexpr Id TitleBox{"DBComboBox1"};
inline constexpr Id FirstNameBox{"DBEdit8"};
inline constexpr Id SurnameBox{"DBEdit9"};
inline constexpr Id StudentNumberBox{"DBEdit10"};
inline constexpr Id IdCardBox{"DBEdit11"};
inline constexpr Id BirthDayBox{"DBEdit12"};
inline constexpr Id BirthMonthBox{"DBComboBox2"};
inline constexpr Id BirthYearBox{"DBEdit14"};
inline constexpr Id BirthDateButton{"SpeedButton8"};
inline constexpr Id SexBox{"DBComboBox3"};
inline constexpr Id NationalityBox{"DBEdit7"};
inline constexpr Id ReligionBox{"DBEdit13"};
// The parents: title, first name, surname.
inline constexpr Id FatherTitleBox{"DBEdit18"};
inline constexpr Id FatherFirstNameBox{"DBEdit19"};
inline constexpr Id FatherSurnameBox{"DBEdit20"};
inline constexpr Id MotherTitleBox{"DBEdit21"};
inline constexpr Id MotherFirstNameBox{"DBEdit22"};
inline constexpr Id MotherSurnameBox{"DBEdit23"};
// The study plan and the score entry.
inline constexpr Id PlanNameText{"DBText1"};
inline constexpr Id PlanCodeText{"DBText2"};
inline constexpr Id PlanButton{"Button5"};
inline constexpr Id ScoresButton{"Button4"}; // "บันทึกข้อมูลแบบคะแนน"
inline constexpr Id Photo{"DBImage1"};

// ---------------------------------------------------------------- grades (level A, by grade ป.1 … ป.6)
inline constexpr Id GradeBlocks[6] = {Id("Panel13"), Id("Panel12"), Id("Panel35"),
                                      Id("Panel52"), Id("Panel69"), Id("Panel88")};
// The academic-year boxes of the front page's grade blocks (levels B and C: of the class columns).
inline constexpr Id FrontYearBoxes[6] = {Id("DBEdit33"), Id("DBEdit26"), Id("DBEdit27"),
                                         Id("DBEdit28"), Id("DBEdit29"), Id("DBEdit30")};
// The headings over the basic and the additional subjects (caption keys).
inline constexpr Id BasicSubjectsHeadings[6] = {Id("Panel10"), Id("Panel29"), Id("Panel46"),
                                                Id("Panel63"), Id("Panel82"), Id("Panel99")};
inline constexpr Id AdditionalSubjectsHeadings[6] = {Id("Panel5"),  Id("Panel32"), Id("Panel49"),
                                                     Id("Panel66"), Id("Panel85"), Id("Panel102")};
// "ไม่คำนวณ" and "ไม่พิมพ์", by grade on level A and by class-term on levels B and C.
inline constexpr Id NoCalculationBoxes[6] = {Id("DBCheckBox1"), Id("DBCheckBox3"), Id("DBCheckBox5"),
                                             Id("DBCheckBox7"), Id("DBCheckBox9"), Id("DBCheckBox11")};
inline constexpr Id NoPrintBoxes[6] = {Id("DBCheckBox2"), Id("DBCheckBox4"),  Id("DBCheckBox6"),
                                       Id("DBCheckBox8"), Id("DBCheckBox10"), Id("DBCheckBox12")};

// The grids by number (1 … 20; which grid shows what: RecordKeys) and the small navigator of each.
inline QString gridName(int number)
{
    return QStringLiteral("DBGrid%1").arg(number);
}
inline constexpr Id GridNavigatorPrefix{"DBNavigator_"};
// The views of the student's rows by number (1 … 19; RecordData).
inline QString viewName(int number)
{
    return QStringLiteral("Table%1").arg(number);
}

// ---------------------------------------------------------------- learning areas
inline constexpr Id FrontAreasTitle{"Panel201"};        // caption key
inline constexpr Id FrontAreasTotalCaption{"Panel186"}; // caption key
inline constexpr Id FrontTotalUnitsBox{"DBEdit83"};     // LETUNIT
inline constexpr Id FrontTotalGradeBox{"DBEdit84"};     // LETGP
inline constexpr Id BackAreasTotalCaption{"Panel172"};  // caption key
inline constexpr Id BackTotalUnitsBox{"DBEdit85"};
inline constexpr Id BackTotalGradeBox{"DBEdit86"};

// ---------------------------------------------------------------- activities (by grade ป.1 … ป.6)
inline constexpr Id FillAllActivitiesButton{"SpeedButton18"};
inline constexpr Id BackYearBoxes[6] = {Id("DBEdit40"), Id("DBEdit43"), Id("DBEdit41"),
                                        Id("DBEdit44"), Id("DBEdit42"), Id("DBEdit45")};
// The "ผ" of each grade's activities (levels B and C: of each class-term).
inline constexpr Id FillActivitiesButtons[6] = {Id("SpeedButton6"),  Id("SpeedButton7"),  Id("SpeedButton10"),
                                                Id("SpeedButton11"), Id("SpeedButton12"), Id("SpeedButton13")};

// ---------------------------------------------------------------- summary of assessments and decisions
inline constexpr Id FillAssessmentsButton{"SpeedButton16"}; // "ผ"
inline constexpr Id FillDecisionsButton{"SpeedButton17"};   // "ผ่าน"
inline constexpr Id BasicSubjectsResultBox{"DBEdit17"};     // LESUCCESS
inline constexpr Id BasicSubjectsDecisionBox{"DBEdit24"};   // LEDECIDE
inline constexpr Id ReadingResultBox{"DBEdit25"};           // ANSUCCESS
inline constexpr Id ReadingDecisionBox{"DBEdit31"};         // ANDECIDE
inline constexpr Id CharacterResultBox{"DBEdit32"};         // QUSUCCESS
inline constexpr Id CharacterDecisionBox{"DBEdit34"};       // QUDECIDE
inline constexpr Id ActivitiesResultBox{"DBEdit35"};        // EXSUCCESS
inline constexpr Id ActivitiesDecisionBox{"DBEdit36"};      // EXDECIDE

// ---------------------------------------------------------------- graduation and leaving
inline constexpr Id FinishDateBox{"DBEdit37"};
inline constexpr Id FinishDateButton{"SpeedButton4"};
inline constexpr Id FinishDashButton{"SpeedButton20"};
inline constexpr Id LeavingDateBox{"DBEdit38"};
inline constexpr Id LeavingDateButton{"SpeedButton5"};
inline constexpr Id LeavingReasonBox{"DBEdit39"};

// ---------------------------------------------------------------- national test
inline constexpr Id OnetTitle{"Label96"}; // caption control
inline constexpr Id OnetIdCardText{"DBText7"};
inline constexpr Id OnetNameText{"DBText6"};
// The O-NET block by position (row 1 left, row 1 right, row 2 left, …): the boxes of the subject
// code, name, full mark and obtained mark, and the captions "เต็ม" and "ได้".
inline constexpr Id OnetBoxes[8][4] = {{Id("DBEdit51"), Id("DBEdit52"), Id("DBEdit53"), Id("DBEdit54")},
                                       {Id("DBEdit69"), Id("DBEdit70"), Id("DBEdit76"), Id("DBEdit80")},
                                       {Id("DBEdit63"), Id("DBEdit64"), Id("DBEdit65"), Id("DBEdit66")},
                                       {Id("DBEdit72"), Id("DBEdit71"), Id("DBEdit77"), Id("DBEdit81")},
                                       {Id("DBEdit68"), Id("DBEdit67"), Id("DBEdit75"), Id("DBEdit79")},
                                       {Id("DBEdit73"), Id("DBEdit74"), Id("DBEdit78"), Id("DBEdit82")},
                                       {Id("DBEdit55"), Id("DBEdit56"), Id("DBEdit57"), Id("DBEdit58")},
                                       {Id("DBEdit59"), Id("DBEdit60"), Id("DBEdit61"), Id("DBEdit62")}};
inline constexpr Id OnetCaptions[8][2] = {{Id("Label105"), Id("Label106")}, {Id("Label119"), Id("Label120")},
                                          {Id("Label107"), Id("Label108")}, {Id("Label118"), Id("Label121")},
                                          {Id("Label109"), Id("Label110")}, {Id("Label115"), Id("Label122")},
                                          {Id("Label111"), Id("Label112")}, {Id("Label114"), Id("Label123")}};

// ---------------------------------------------------------------- weighting
inline constexpr Id WeightingTitle{"Label93"};      // caption key
inline constexpr Id SchoolPercentBox{"DBEdit46"};   // LETPERCENT
inline constexpr Id SchoolSpanCaption{"Label100"};  // "ของผลการเรียนเฉลี่ยตลอด …"
inline constexpr Id SchoolShareBox{"DBEdit47"};     // LETGP80
inline constexpr Id TestPercentBox{"DBEdit50"};     // CalLETPERCENT, read-only
inline constexpr Id TestShareBox{"DBEdit48"};       // LETGP20
inline constexpr Id FinalGradeBox{"DBEdit49"};      // LEGP

// ---------------------------------------------------------------- remarks and signatories
inline constexpr Id CriteriaTitle{"Label94"}; // caption key
inline constexpr Id CriteriaRemark{"DBRichEdit1"}; // STUDY
inline constexpr Id MemoRemark{"DBRichEdit2"};     // MEMO
// Registrar and director: a free caption above, the name between brackets, the title below.
inline constexpr Id RegistrarCaption{"Label179"};
inline constexpr Id RegistrarName{"Label53"};
inline constexpr Id RegistrarTitle{"Label29"};
inline constexpr Id DirectorCaption{"Label178"};
inline constexpr Id DirectorName{"Label54"};
inline constexpr Id DirectorTitle{"Label31"};
inline constexpr Id SignatureDate{"Label32"};

// ---------------------------------------------------------------- back-page headings of levels B and C
// Level B's headings of the national test, the criteria and the remarks (the caption editor keeps
// their texts per year), and the weighting headings of levels B and C (no dialog).
inline constexpr Id TermOnetTitle{"Label65"};
inline constexpr Id TermCriteriaTitle{"Label66"};
inline constexpr Id TermMemoTitle{"Label67"};
inline constexpr Id WeightingTitleB{"Label3"};
inline constexpr Id WeightingTitleC{"Label94"};

} // namespace record::recordwindow
