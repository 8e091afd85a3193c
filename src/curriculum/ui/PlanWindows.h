#pragma once
// The study-plan window and the learning-area window of a cohort. Each is an editor (its "เลือก" button hidden) or a
// chooser (the button shown: the answer is the current row when it closes with 1).
//
// Callers outside this folder use the static functions:
//   PlanWindow::edit(owner, db, cohort)                       the plan editor
//   PlanWindow::choose(owner, db, cohort, takeOnlyPlan)       a plan, or nullopt when left
//   LearningAreaWindow::edit(owner, db, cohort, plan)         the areas of one plan
//   LearningAreaWindow::chooseArea(owner, db, cohort, prefix, onePerCode)
//        an area code (EDCODE), or nullopt when left. The list holds the areas of every plan
//        (one row per code when onePerCode, else every row) and opens on the first code that
//        begins with `prefix` (the subject's current DESCODE). The record window's sort-number
//        picker passes onePerCode = false; the template editor passes true.

#include "curriculum/Cohort.h"
#include "curriculum/CurriculumLists.h"

#include <QDialog>
#include <optional>

class QLabel;
class QPushButton;

namespace core { class Prompter; }
namespace db { class Database; class Dataset; }
namespace ui { class DataGrid; }

namespace curriculum::ui {

class HeaderBand;
class Navigator;

struct PlanRef {
    QString code; // PLLINK
    QString name; // DEST
};

class PlanWindow : public QDialog {
    Q_OBJECT
public:
    // Opens its table on the cohort's Edu_Plan; an empty plan table gets "0001" "สามัญ" at once.
    PlanWindow(db::Database &db, const Cohort &cohort, QWidget *owner = nullptr);
    ~PlanWindow() override;
    void setChooser(bool chooser);
    bool isChooser() const;
    db::Dataset &table() const { return *m_table; }
    ::ui::DataGrid *grid() const { return m_grid; }
    PlanRef current() const;

    static void edit(QWidget *owner, db::Database &db, const Cohort &cohort);
    static std::optional<PlanRef> choose(QWidget *owner, db::Database &db, const Cohort &cohort, bool takeOnlyPlan);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Cohort m_cohort;
    db::Dataset *m_table;
    ::ui::DataGrid *m_grid;
    HeaderBand *m_header;
    Navigator *m_nav;
    QPushButton *m_choose;
};

class LearningAreaWindow : public QDialog {
    Q_OBJECT
public:
    LearningAreaWindow(db::Database &db, const Cohort &cohort, QWidget *owner = nullptr);
    ~LearningAreaWindow() override;
    // The plan whose areas are listed (code and caption; "กลุ่มสาระ" in chooser use), below the grid.
    void setPlan(const QString &code, const QString &caption);
    void setChooser(bool chooser);
    bool isChooser() const;
    void setPrompter(core::Prompter *prompter) { m_prompter = prompter; }
    // Opens the list with the statement.
    void openList(const SqlText &statement);
    db::Dataset &query() const { return *m_query; }
    ::ui::DataGrid *grid() const { return m_grid; }
    // "New": after the question every plan's areas become the nine standard ones.
    void seedDefaults();

    static void edit(QWidget *owner, db::Database &db, const Cohort &cohort, const PlanRef &plan);
    static std::optional<QString> chooseArea(QWidget *owner, db::Database &db, const Cohort &cohort,
                                             const QString &prefix, bool onePerCode = true);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    db::Database &m_db;
    Cohort m_cohort;
    db::Dataset *m_query;
    ::ui::DataGrid *m_grid;
    HeaderBand *m_header;
    Navigator *m_nav;
    QLabel *m_planName;
    QLabel *m_planCode;
    QPushButton *m_choose;
    core::Prompter *m_prompter = nullptr;
};

// What is typed in the window and not yet in its field goes in (ui::storeTypedFields), then a
// pending edit of the dataset is posted; false (after showing the error) when either cannot be.
bool postPending(QWidget *window, db::Dataset &dataset);

} // namespace curriculum::ui
