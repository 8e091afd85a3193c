#pragma once
// The grade-entry command of a subject item in the grade-entry menus of the class window:
// the plan (the only one without asking), the subject's template row, the score entry window
// over a fresh work table EDU, and on "บันทึก" the save of full marks, scores and averages.
// Also the score sheet print of the window.

#include "curriculum/Cohort.h"
#include "curriculum/GradeEntry.h"
#include "curriculum/ui/PlanWindows.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace core { class Prompter; }
namespace school { class AppContext; }
namespace report { class Report; }
namespace db { class Dataset; }
namespace printing::ui { struct PrintSite; }

namespace curriculum::ui {

class ScoreEntryWindow;

enum class GradeEntryResult { NoPlan, NoSubject, Left, Saved, Failed };

struct GradeEntryHooks {
    // The plan; by default the plan window (the only plan without asking).
    std::function<std::optional<PlanRef>()> choosePlan;
    // Shows the filled window and returns its result; by default exec().
    std::function<int(ScoreEntryWindow &)> show;
    // Messages (a failed save); by default message boxes over the owner.
    core::Prompter *prompter = nullptr;
};

// The command for one subject code of the cohort. `classText` is the class window's class
// (the sheet's header names it).
GradeEntryResult runGradeEntry(QWidget *owner, school::AppContext &app, const Cohort &cohort, const QString &classText,
                               const QString &code, const GradeEntryHooks &hooks = {});

// The score sheet of the window, run as a print job at `site`: the level's family from the
// template store (seeded from the sheet built into the program), chosen before a pending score
// is posted; the preview or (Design) the report designer. True when one was shown.
bool printScoreSheet(const printing::ui::PrintSite &site, const Cohort &cohort, const QString &classText,
                     ScoreEntryWindow &window);

// Binds the sheet's two datasets: the header row and the rows the dataset presents.
void bindScoreSheet(report::Report &report, const SheetHeader &header, db::Dataset &rows);

// The built-in sheet of the level (template XML).
QByteArray builtInScoreSheet(const Cohort &cohort);
// The template family of the level's score sheet.
QString scoreSheetFamily(const Cohort &cohort);

} // namespace curriculum::ui
