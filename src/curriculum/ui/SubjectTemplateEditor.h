#pragma once
// The subject template window of a cohort: one status group of
// the cohort's Edu_00 at a time, filtered by plan, class (and term) and a search text; an editor
// ("เลือก" hidden) or a chooser ("เลือก" shown).
//
// Chooser use from another window (the record window's subject grids):
//
//   curriculum::ui::TemplatePick pick;
//   pick.plan = studentPlan; pick.planName = planName;         // the plan labels
//   pick.group = curriculum::kGroupBasic;                      // the group label
//   pick.caption = "ประถมศึกษาปีที่ 1"; pick.classFilter = "ป.1";    // window caption, class filter
//   pick.locateField = "EDCODE"; pick.locateValue = row's EDCODE; // activities: "DEST" and the name
//   if (auto chosen = curriculum::ui::SubjectTemplateEditor::choose(this, db, cohort, pick))
//       ... copy chosen->cls, term, edcode, descode, dest, status, unit into the row ...
//
// The list opens on the first row whose locateField begins with locateValue (letter case
// ignored); nullopt when the user leaves without choosing. In the chooser the user may widen
// the class filter, search, pick another plan and change a subject's learning area.

#include "curriculum/Cohort.h"
#include "curriculum/CurriculumLists.h"
#include "curriculum/ui/PlanWindows.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace core { class Prompter; }
namespace db { class Database; class Dataset; }
namespace ui { class DataGrid; }

namespace curriculum::ui {

class HeaderBand;
class Navigator;

// The chosen template row.
struct TemplateChoice {
    qint64 id = 0;
    QString plan, cls, term, edcode, descode, dest, status;
    double unit = 0;
};

struct TemplatePick {
    QString plan;        // PLLINK shown
    QString planName;    // the plan's name as the caller words it
    QString group;       // kGroupBasic, kGroupAdditional, kGroupSubjects, kGroupActivities
    QString caption;     // window caption
    QString classFilter; // "ป.1"; levels B, C "ม.1-1"; empty keeps "ทั้งหมด"
    QString locateField = QStringLiteral("EDCODE");
    QString locateValue;
};

class SubjectTemplateEditor : public QDialog {
    Q_OBJECT
public:
    SubjectTemplateEditor(db::Database &db, const Cohort &cohort, QWidget *owner = nullptr);
    ~SubjectTemplateEditor() override;

    // ---- what the caller sets before refresh()
    void setGroup(const QString &group);                        // the group label
    void setPlan(const QString &code, const QString &caption);  // the plan labels
    void setClassFilter(const QString &item);                   // runs no statement
    void setSearch(const QString &text);
    void setChooser(bool chooser);                              // "เลือก" visible
    void setPrompter(core::Prompter *prompter) { m_prompter = prompter; }
    bool isChooser() const;
    QString group() const;
    QString plan() const;
    TemplateFilter filter() const;
    QStringList classItems() const;

    // The search button: builds the list statement from the filter and opens the list.
    void refresh();
    db::Dataset &list() const { return *m_query; }
    ::ui::DataGrid *grid() const { return m_grid; }
    HeaderBand *header() const { return m_header; }
    TemplateChoice current() const;

    // ---- commands
    // "ใหม่": the question (when ask), then the group's rows of the shown plan and
    // class are replaced by the default catalogue. Refused while every plan is shown.
    void renewCatalogue(bool ask = true);
    // "Update เรียง" (level A, the grid's right button): EduSort 1, 2, 3 … down the list.
    void renumber();
    // "ทั้งหมด": every plan.
    void showAllPlans();
    // The plan button: another plan from the plan chooser.
    void choosePlan();
    // A double-click on the area column: the area chooser; true when the area was changed.
    bool chooseArea();

    static std::optional<TemplateChoice> choose(QWidget *owner, db::Database &db, const Cohort &cohort, const TemplatePick &pick);
    // The class window's openers: the editor of one group and plan.
    static void edit(QWidget *owner, db::Database &db, const Cohort &cohort, const QString &group, const PlanRef &plan,
                     const QString &caption);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QHBoxLayout *buildCommandRow();
    QHBoxLayout *buildFilterRow();
    void connectGrid();
    void setUpNewRows();
    void layoutColumns();
    void warn(const QString &message);
    void dropActivityColumns();

    db::Database &m_db;
    Cohort m_cohort;
    db::Dataset *m_query;
    ::ui::DataGrid *m_grid;
    HeaderBand *m_header;
    Navigator *m_nav;
    QLabel *m_groupLabel, *m_planCode, *m_planName;
    QComboBox *m_class;
    QLineEdit *m_search;
    QPushButton *m_choose, *m_new, *m_all;
    QToolButton *m_planButton, *m_searchButton;
    core::Prompter *m_prompter = nullptr;
    bool m_activityLayout = false;
};

} // namespace curriculum::ui
