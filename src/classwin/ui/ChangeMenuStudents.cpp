// The student items of the class window's menu เครื่องมือ → เปลี่ยน (ids::ChangeMenu): เปลี่ยน สถานะ
// ให้กับนักเรียนที่เลือกไว้ and เปลี่ยน แผนการศึกษาให้นักเรียนที่เลือกไว้, the status and the plan of the
// students selected in the grid of the page showing.

#include "classwin/ui/Log.h"
#include "classwin/ui/StudentCommandSupport.h"
#include "classwin/ui/StudentCommands.h"

#include "classwin/RepeatClass.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "curriculum/GradePoints.h"
#include "school/AppContext.h"
#include "ui/DataGrid.h"

namespace classwin {

// The status items and their handlers are paired by position: values[i] belongs to
// n.bulkStatus[i]. StatusRepeat is appended last, so a change in the order or number of
// statusValues() shifts which status an item writes.
void StudentCommands::addChangeItems()
{
    const ids::StudentItems &n = itemsOf(m_w.cohort());
    const QString sub = QLatin1String(n.bulkStatusMenu);
    m_w.addSubmenu(ids::ChangeMenu, sub, QStringLiteral("เปลี่ยน สถานะ ให้กับนักเรียนที่เลือกไว้"));
    QStringList values = statusValues();
    values << StatusRepeat;
    for (int i = 0; i < 5; ++i) {
        // A level without this status has a null name in its slot. The slot is skipped, not closed
        // up, so the later pairs still match.
        if (!n.bulkStatus[i])
            continue;
        const QString value = values[i];
        m_w.addItem(sub, QLatin1String(n.bulkStatus[i]), value);
        m_w.setCommand(QLatin1String(n.bulkStatus[i]), [this, value] { setSelectedStatus(value); });
    }
    m_w.addItem(ids::ChangeMenu, QLatin1String(n.changePlan), QStringLiteral("เปลี่ยน แผนการศึกษาให้นักเรียนที่เลือกไว้"));
    m_w.setCommand(QLatin1String(n.changePlan), [this] { setSelectedPlan(); });
}

// No grid and the evaluation page both give an empty list, which writeToSelected takes as nothing
// to do.
QList<qint64> StudentCommands::selectedRows() const
{
    ui::DataGrid *g = m_w.currentGrid();
    // The evaluation page's selection is not one of students to change.
    if (!g || g->objectName() == ids::EvaluationGrid)
        return {};
    return g->selectedIds();
}

// Writes the same values to all selected students, by row id. With `recompute` their results are
// worked out again in the same transaction, so a new plan is not committed without the averages
// that go with it.
void StudentCommands::writeToSelected(const QVariantMap &values, bool recompute)
{
    const QList<qint64> ids = selectedRows();
    if (ids.isEmpty())
        return;
    const qint64 current = m_w.students().currentId();
    if (run([&](core::Progress *p) {
            m_w.students().checkBrowseMode();
            db::Database &db = m_w.app().database();
            db::Transaction tx(db);
            applyChanges(db, m_w.cohort(), sameValues(ids, values), kWorking, p);
            if (recompute) {
                // Their averages follow at once, as after a post in the record window.
                QStringList keys;
                // The recomputation goes by SCLINK while the selection holds row ids, so the keys
                // are looked up here.
                for (const StudentRow &r : readStudents(db, m_w.cohort(), {QStringLiteral("SCLINK")}, &ids))
                    keys << r.text(QStringLiteral("SCLINK")).trimmed();
                const curriculum::GpaOutcome out = curriculum::recomputeResultsOf(
                    db, m_w.cohort(), keys, curriculum::readGpaSettings(db, m_w.cohort()));
                // Thrown before the commit below, so the column changes are given up with the
                // failed recomputation and run gets the error.
                if (!out.ok && !out.error.isEmpty())
                    throw db::Error(out.error);
            }
            tx.commit();
        }))
        reread(current);
}

// Asks first, then writes Status alone; no averages are recomputed for it.
void StudentCommands::setSelectedStatus(const QString &value)
{
    if (m_w.prompter().confirm(QStringLiteral("ต้องการ เปลี่ยนสถานะนักเรียนให้เป็น ") + value))
        writeToSelected({{QStringLiteral("Status"), value}});
}

// The plans are read before the selection is looked at, so the chooser can appear with no student
// selected; writeToSelected then does nothing. Reading can also write, as an empty plan table
// first gets the regular plan, hence the guard for database errors.
void StudentCommands::setSelectedPlan()
{
    QList<StudyPlan> plans;
    try {
        plans = studyPlans(m_w.app().database(), m_w.cohort());
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::setSelectedPlan"), e);
        m_w.prompter().warn(e.message());
        return;
    }
    // Code and name are written together, since the student's row holds both and they must name
    // the same plan. Choosing a plan is the consent; no further question is asked.
    if (const std::optional<StudyPlan> plan = planChooser ? planChooser(plans) : std::nullopt)
        writeToSelected({{QStringLiteral("PLLINK"), plan->code}, {QStringLiteral("DEST"), plan->name}}, true);
}

} // namespace classwin
