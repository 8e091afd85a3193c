// The class window's menu นำเข้า / ส่งออกข้อมูล → นำเข้าข้อมูล (ids::ImportMenu): the score import
// and the particulars import of the class; beside it in นำเข้า / ส่งออกข้อมูล, levels B and C's
// item นำเข้าข้อมูลจาก ชั้น ป.6 / ม.3 (the previous level's leavers into the entry class). The
// score import also runs from the School MIS submenu (SchoolMisMenus.cpp).

#include "exchange/ui/CommandSupport.h"
#include "exchange/ui/ExchangeCommands.h"

#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ClassWindow.h"
#include "classwin/ui/StudentCommands.h"
#include "curriculum/GradePoints.h"
#include "curriculum/MakerScript.h"
#include "exchange/ColumnMapping.h"
#include "exchange/classio/ParticularsImport.h"
#include "exchange/classio/ScoreImport.h"
#include "exchange/classio/StudentLists.h"
#include "exchange/ui/ExchangeIds.h"
#include "exchange/ui/ImportDialogs.h"
#include "school/AppContext.h"

#include <QAction>

namespace exchange::ui {

namespace {

const QString kNoSubjectColumn = QStringLiteral("ไม่พบคอลัมน์ที่ตรงกับรหัสวิชา ไม่มีข้อมูลใดถูกนำเข้า");

} // namespace

// The names and captions come from the table for the cohort's level. The same importScores serves
// the School MIS submenu; false selects the plain import.
void ExchangeCommands::addImportMenu()
{
    const curriculum::Cohort cohort = m_w.cohort();
    const ids::ImportItems &n = ids::ImportItemsByLevel.of(*cohort.level);
    const QString &imports = ids::ImportMenu;
    m_w.addSubmenu(classwin::ids::ExchangeMenu, imports, QStringLiteral("นำเข้าข้อมูล"));
    addCommand(imports, n.scores, QString::fromUtf8(n.scoresCaption), [this] { importScores(false); });
    addCommand(imports, n.particulars, QString::fromUtf8(n.particularsCaption), [this] { importParticulars(); });
}

// The menu item itself is not created here. It gets its command only if the level has one below it
// and the item is present and visible in this window.
void ExchangeCommands::addTakeOverLeavers()
{
    const curriculum::Cohort cohort = m_w.cohort();
    // The previous level's leavers into the entry class of levels B and C.
    if (cohort.shellLevel().levelBelow() && m_w.action(classwin::ids::TakeOverLeavers) &&
        m_w.action(classwin::ids::TakeOverLeavers)->isVisible())
        m_w.setCommand(classwin::ids::TakeOverLeavers, [this] { copyFromPreviousLevel(); });
}

// Takes each file through loading, target proposals, the mapping dialog and the import. One dialog
// serves the whole run, and setGrid leaves the options panel alone, so the score kind and full
// marks chosen for one file are still set for the next.
void ExchangeCommands::importScores(bool schoolMis)
{
    db::Database &db = m_w.app().database();
    const curriculum::Cohort cohort = m_w.cohort();
    // The School MIS import of level A takes several files, each without the question.
    const bool several = schoolMis && cohort.shellLevel().isPrimary();
    if (m_w.students().isOpen())
        m_w.students().checkBrowseMode();

    TargetChooser chooser(&m_w);
    ImportDataDialog dialog(cohort, chooser, &m_w);
    QStringList targets;
    try {
        // Read before the file dialog opens, so a database error ends the command before the user
        // has picked anything.
        targets = scoreTargets(db, cohort);
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importScores"), e);
        m_w.prompter().warn(e.message());
        return;
    }
    chooser.setTargets(targets);
    const QStringList files = openFiles(several);
    // Becomes true once a file has been read and accepted as text, and decides on the
    // recomputation after the loop.
    bool loaded = false;
    for (const QString &file : files) {
        formats::StringGrid grid;
        try {
            loadImportFile(grid, file);
        } catch (const formats::ReadError &e) {
            core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importScores"), e);
            m_w.prompter().warn(e.message());
            // A file that cannot be read ends the run even when several were chosen, while a
            // misread encoding, a cancelled mapping or a missing student number skips to the next
            // file.
            break;
        }
        if (refusedAsMisreadUtf8(file, grid)) {
            if (several)
                continue;
            break;
        }
        loaded = true;
        // The corner cell carries a caption for the user, not a target; its text also makes
        // setGrid widen the first column.
        grid.setCell(0, 0, kChooseTargetCaption);
        if (schoolMis)
            proposeMisTargets(grid, targets);
        else
            proposeTargets(grid, targets);
        dialog.setGrid(grid);
        if (!showMapping(dialog)) {
            if (several)
                continue;
            break;
        }
        if (!several && !m_w.prompter().confirm(kImportQuestion))
            break;
        // The import works on the grid read back from the dialog, which holds the user's changes;
        // the local grid still has only the proposals.
        const formats::StringGrid mapped = dialog.grid();
        // A negative column means that no target names the student number, and without it the rows
        // cannot be assigned to students.
        if (studentNumberColumn(mapped) < 0) {
            m_w.prompter().warn(kNoStudentNumberMessage);
            if (several)
                continue;
            break;
        }
        const ScoreImportSettings settings{dialog.scoreKind(), dialog.fullMarks(), several};
        ScoreImportOutcome out;
        // The lambda fills out by reference. When runImport reports failure, out is not looked at
        // and the loop goes on.
        if (!runImport(m_w, [&](core::Progress *p) { out = exchange::importScores(db, cohort, mapped, settings, p); }))
            continue;
        if (out.columns == 0) {
            m_w.prompter().warn(kNoSubjectColumn);
            continue;
        }
        // Level A: every imported student's averages and GPA as the record window leaves them
        // after a post.
        if (cohort.shellLevel().isPrimary())
            recomputeStudents(out.writtenKeys);
        m_w.prompter().inform(out.summary());
    }
    // Level A has already recomputed the students of each file inside the loop; the other levels
    // do the whole class once, after the last file.
    if (loaded && !cohort.shellLevel().isPrimary())
        recomputeAll();
}

// Recomputes the listed students one by one. An empty list does nothing, not even a refresh.
void ExchangeCommands::recomputeStudents(const QStringList &sclinks)
{
    const curriculum::MakerScript script{m_w.app().appPath(), m_w.app().userGroup()};
    for (const QString &sclink : sclinks) {
        const curriculum::GpaOutcome out =
            curriculum::recomputeResults(m_w.app().database(), m_w.cohort(), sclink, script);
        // A failure without an error text is passed over and the next student follows. The first
        // one with a text is shown and ends the loop, so one cause does not bring a message per
        // student; the refresh below still shows those already done.
        if (!out && !out.error.isEmpty()) {
            m_w.prompter().warn(out.error);
            break;
        }
    }
    if (!sclinks.isEmpty())
        m_w.students().refresh();
}

void ExchangeCommands::importParticulars()
{
    db::Database &db = m_w.app().database();
    const curriculum::Cohort cohort = m_w.cohort();
    if (m_w.students().isOpen())
        m_w.students().checkBrowseMode();
    TargetChooser chooser(&m_w);
    ImportDataDialog dialog(cohort, chooser, &m_w);
    dialog.hideOptions();
    // The same fields feed the chooser's list and the proposals, so the two agree on what a column
    // can become.
    const QList<ParticularField> fields = particularFields(db, cohort);
    chooser.setTargets(particularTargets(fields));
    const QStringList files = openFiles(false);
    if (files.isEmpty())
        return;
    formats::StringGrid grid;
    try {
        loadImportFile(grid, files.first());
    } catch (const formats::ReadError &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importParticulars"), e);
        m_w.prompter().warn(e.message());
        return;
    }
    if (refusedAsMisreadUtf8(files.first(), grid))
        return;
    proposeParticulars(grid, fields, m_w.classText() + QLatin1Char(' ') + kRollNumberHeading);
    dialog.setGrid(grid);
    if (!showMapping(dialog))
        return;
    const formats::StringGrid mapped = dialog.grid();
    if (studentNumberColumn(mapped) < 0) {
        m_w.prompter().warn(kNoStudentNumberMessage);
        return;
    }
    // The question says what the import will do.
    ParticularsCount count;
    try {
        // Counts first without importing, so that the user can decline on real figures; the number
        // of added students also decides whether a study plan is needed.
        count = countParticulars(db, cohort, mapped);
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importParticulars"), e);
        m_w.prompter().warn(kImportFailed + e.message());
        return;
    }
    if (!m_w.prompter().confirm(particularsQuestion(count)))
        return;
    // The plan of the students the file adds is chosen before the work starts.
    classwin::PlanChooser planChooser;
    if (count.added > 0) {
        // Stays empty when the window has no StudentCommands as a direct child, and choosePlan is
        // then called with an empty chooser.
        classwin::PlanChooser ask;
        if (auto *sc = m_w.findChild<classwin::StudentCommands *>(QStringLiteral("StudentCommands"), Qt::FindDirectChildrenOnly))
            ask = sc->planChooser;
        try {
            const classwin::StudyPlan plan = classwin::choosePlan(classwin::studyPlans(db, cohort), ask);
            // The plan is captured by value and returned whatever list is offered, so the import
            // gets its answer without opening a dialog while it is running.
            planChooser = [plan](const QList<classwin::StudyPlan> &) { return std::optional<classwin::StudyPlan>(plan); };
        } catch (const db::Error &e) {
            core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importParticulars"), e);
            m_w.prompter().warn(kImportFailed + e.message());
            return;
        }
    }
    ParticularsOutcome out;
    if (runImport(m_w, [&](core::Progress *p) { out = exchange::importParticulars(db, cohort, mapped, planChooser, p); }))
        m_w.prompter().inform(out.summary());
    // The list shows the students as written, standing on the last one.
    m_w.students().refresh();
    m_w.record().recount();
    if (!out.lastSclink.isEmpty())
        m_w.locateStudent(out.lastSclink);
}

void ExchangeCommands::copyFromPreviousLevel()
{
    // The question repeats the item's own caption, which names the level the students come from.
    const QAction *item = m_w.action(classwin::ids::TakeOverLeavers);
    if (!m_w.prompter().ask(QStringLiteral("ต้องการ ") + (item ? item->text() : QString())))
        return;
    db::Database &db = m_w.app().database();
    const curriculum::Cohort cohort = m_w.cohort();
    if (m_w.students().isOpen())
        m_w.students().checkBrowseMode();
    QVariantMap defaults;
    try {
        // Column names are stored in upper case, so the keys do not depend on how the table spells
        // them. Without a row the map stays empty.
        db::Statement st = db.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(cohort.quoted(QStringLiteral("Student_Default"))));
        if (st.step())
            for (int c = 0; c < st.columnCount(); ++c)
                defaults.insert(st.columnName(c).toUpper(), st.value(c));
    } catch (const db::Error &caught) {
        // Logged but not shown: the defaults are optional, and the copy goes ahead with an empty
        // or partly filled map.
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::copyFromPreviousLevel"), caught);
        // No defaults row: the copied students keep what the previous level had.
    }
    exchange::CopyOutcome out;
    // Two results are kept apart: done is false when the run itself failed, while sourceFound is
    // false when it ran but there was no former data to copy, which is reported as information.
    const bool done = runImport(m_w, [&](core::Progress *p) {
        out = exchange::copyFromPreviousLevel(db, *cohort.level, cohort.year, m_w.academicYear().toInt(), defaults, p);
    });
    if (!done)
        return;
    if (!out.sourceFound) {
        m_w.prompter().inform(exchange::NoFormerDataMessage);
        return;
    }
    m_w.students().refresh();
    m_w.prompter().inform(out.summary());
}

} // namespace exchange::ui
