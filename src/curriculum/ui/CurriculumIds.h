#pragma once
// The object names of the curriculum windows' controls and of the items the curriculum commands
// put on the class window, one section per window. They are the names these windows have always
// had: tests and other commands find the windows, controls and items by them.

#include "classwin/ClassWindowIds.h"

#include <QString>

namespace curriculum::ui::ids {

// ---- the items on the class window (CurriculumCommands), named for levels A, B and C
using classwin::ids::ByLevel;
// เครื่องมือ: the editors.
inline constexpr ByLevel PlansItem{"N70", "N970", "N21"};
inline constexpr ByLevel LearningAreasItem{"N87", "N65", "N65"};
inline constexpr ByLevel SubjectsItem{"N88", "N66", "N66"}; // levels B and C: basic and additional together
inline constexpr ByLevel AdditionalSubjectsItem{"N89", "", ""};
inline constexpr ByLevel ActivitiesItem{"N92", "N67", "N67"};
// เปลี่ยน: the template brought to the students.
inline constexpr ByLevel ReapplyBasicItem{"N48", "N48", "N48"};
inline constexpr ByLevel ReapplyAdditionalItem{"N63", "N63", "N63"}; // hidden on levels B and C
inline constexpr ByLevel ReapplyActivitiesItem{"N64", "N64", "N64"};
inline constexpr ByLevel LearningAreasToAllItem{"N93", "N75", "N75"};
inline constexpr ByLevel SubjectOrderItem{"N85", "N85", "N126"};
inline constexpr ByLevel SubjectNamesItem{"N132", "N169", "N174"};
// เปลี่ยน → the O-NET subject sets of 4, 5 and 8 subjects.
inline const QString ONetSetMenu = QStringLiteral("ONetSetMenu");
inline constexpr ByLevel ONetSetItems[3] = {{"N417", "N414", "N415"}, {"N515", "N510", "N511"}, {"N810", "N810", "N810"}};
// คำนวณผลการเรียนใหม่ทั้งหมด: level A in เครื่องมือ, levels B and C in คำนวณ.
inline constexpr ByLevel RecomputeItem{"N96", "N78", "N78"};

// ---- the study-plan window
namespace plan {
inline QString window(const QString &levelLetter) { return QStringLiteral("TSe_Plan_PP1_") + levelLetter; }
inline const QString Table = QStringLiteral("Table1");
inline const QString Grid = QStringLiteral("DBGrid1");
inline const QString Choose = QStringLiteral("Button1");
inline const QString Leave = QStringLiteral("Button2");
} // namespace plan

// ---- the learning-area window
namespace areas {
inline QString window(const QString &levelLetter) { return QStringLiteral("TSE_Edu") + levelLetter + QStringLiteral("_Group"); }
inline const QString Query = QStringLiteral("UniQuery1");
inline const QString StandardAreas = QStringLiteral("Button1"); // "New": the nine standard areas
inline const QString Grid = QStringLiteral("DBGrid2");
inline const QString PlanName = QStringLiteral("Label1"); // the plan whose areas are listed
inline const QString PlanCode = QStringLiteral("Label2");
inline const QString Choose = QStringLiteral("Button2");
inline const QString Leave = QStringLiteral("Button3");
} // namespace areas

// ---- the subject template editor
namespace editor {
inline QString window(const QString &levelLetter) { return QStringLiteral("TSE_Edu") + levelLetter; }
inline const QString Query = QStringLiteral("UniQuery1");
inline const QString Renew = QStringLiteral("Button3"); // ใหม่: the default catalogue
inline const QString Choose = QStringLiteral("Button1");
inline const QString Leave = QStringLiteral("Button6");
inline const QString PlanLabel = QStringLiteral("Label11");
inline const QString PlanCode = QStringLiteral("Label5");
inline const QString PlanName = QStringLiteral("Label6");
inline const QString ChoosePlanA = QStringLiteral("Button4"); // the plan button: level A
inline const QString ChoosePlan = QStringLiteral("Button2");  //   levels B and C
inline const QString AllPlans = QStringLiteral("Button5");
inline const QString ClassFilter = QStringLiteral("ComboBox1");
inline const QString SearchText = QStringLiteral("Edit2");
inline const QString Search = QStringLiteral("SpeedButton3");
inline const QString GroupLabel = QStringLiteral("Label2");
inline const QString Grid = QStringLiteral("DBGrid1");
inline const QString Popup = QStringLiteral("PopupMenu1"); // level A: the grid's right-button menu
inline const QString Renumber = QStringLiteral("Update1"); // Update เรียง
} // namespace editor

// ---- the score entry window
namespace scores {
inline QString window(const QString &levelLetter) { return QStringLiteral("TED_EDU_") + levelLetter; }
inline const QString Table = QStringLiteral("Table1");
inline const QString ClassLabel = QStringLiteral("Label4");
inline const QString SubjectLabel = QStringLiteral("Label6");
inline const QString TimeLabel = QStringLiteral("Label8");
inline const QString YearLabel = QStringLiteral("Label15");
inline const QString TermLabel = QStringLiteral("Label13"); // levels B and C
inline const QString RoomFilter = QStringLiteral("ComboBox1");
// The full marks above the grid, numbered from 1 (levels B and C three).
inline QString fullMark(int number) { return QStringLiteral("CurrencyEdit%1").arg(number); }
inline const QString Grid = QStringLiteral("DBGrid1");
inline const QString Print = QStringLiteral("Button3");
inline const QString Design = QStringLiteral("Button4");
inline const QString Save = QStringLiteral("Button2");
inline const QString Leave = QStringLiteral("Button1");
} // namespace scores

// ---- the re-apply options dialog
namespace reapply {
inline QString window(const QString &levelLetter) { return QStringLiteral("TCH_PP1_") + levelLetter + QStringLiteral("_A"); }
inline const QString Title = QStringLiteral("Label3");
inline const QString Warning = QStringLiteral("Label2");
// The six class (or class-term) rows' captions, top to bottom.
inline const QString RowCaptions[6] = {QStringLiteral("Label1"), QStringLiteral("Label4"), QStringLiteral("Label5"),
                                       QStringLiteral("Label6"), QStringLiteral("Label7"), QStringLiteral("Label8")};
// The boxes, numbered from 1: 1-6 the rows, 7-12 their (hidden) delete boxes, 13-18 the rows'
// "ผ" boxes, 19 and 20 the two "ทั้งหมด" boxes.
inline QString box(int number) { return QStringLiteral("CheckBox%1").arg(number); }
} // namespace reapply

// The navigator bar above the curriculum grids.
inline const QString Navigator = QStringLiteral("DBNavigator1");

} // namespace curriculum::ui::ids
