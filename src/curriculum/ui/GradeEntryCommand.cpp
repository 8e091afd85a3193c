/*
 * Runs the entry of one subject's scores from the choice of plan to the save, and prints the sheet
 * while its window is open. runGradeEntry finds the subject's template row, fills the window's
 * table with the students, and installs handlers for printing and saving before it shows the
 * window. Printing goes through ScoreSheetForm, which takes rows, labels and full marks from that
 * same window, so paper and screen share one source. Hooks can replace the plan chooser, the
 * prompter and the showing of the window.
 */
#include "curriculum/ui/GradeEntryCommand.h"
#include "core/NumberPattern.h"
#include "curriculum/GradeEntry.h"
#include "curriculum/ui/Log.h"
#include "curriculum/ui/ScoreEntryWindow.h"
#include "db/Dataset.h"
#include "printing/ui/PrintJob.h"
#include "report/DataSource.h"
#include "report/Report.h"
#include "school/AppContext.h"
#include "school/Level.h"
#include "school/TableEngine.h"
#include "ui/MessageDialog.h"
#include "ui/PleaseWait.h"

#include <QFile>

// The sheets built into the program live in this library's resources.
static void initScoreSheets() { Q_INIT_RESOURCE(ScoreSheets); }

namespace curriculum::ui {

// The texts are keys as well as names: ScoreSheetForm::family looks the result up and, if it is
// unknown, builds the template folder from it. Changing a letter changes where templates are
// sought.
QString scoreSheetFamily(const Cohort &cohort)
{
    static const school::PerLevel<QString> families{QStringLiteral("บันทึกผลการเรียน_ประถมศึกษา"),
                                                    QStringLiteral("บันทึกผลการเรียน_มัธมยมศึกษาตอนต้น"),
                                                    QStringLiteral("บันทึกผลการเรียน_มัธมยมศึกษาตอนปลาย")};
    return families.of(cohort.shellLevel());
}

QByteArray builtInScoreSheet(const Cohort &cohort)
{
    // Resources in a static library must be registered explicitly before a ":/" path can be
    // opened. Q_INIT_RESOURCE does not work inside a namespace, hence the global helper.
    initScoreSheets();
    QFile f(cohort.shellLevel().isPrimary() ? QStringLiteral(":/curriculum/sheets/ScoreSheetA.fr3")
                                            : QStringLiteral(":/curriculum/sheets/ScoreSheetBC.fr3"));
    // Levels B and C share one sheet. If the resource cannot be opened, the result is an empty
    // array, not an error.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

GradeEntryResult runGradeEntry(QWidget *owner, school::AppContext &app, const Cohort &cohort, const QString &classText,
                               const QString &code, const GradeEntryHooks &hooks)
{
    db::Database &db = app.database();
    ::ui::MessagePrompter fallback(owner);
    core::Prompter &prompter = hooks.prompter ? *hooks.prompter : fallback;
    try {
        const std::optional<PlanRef> plan = hooks.choosePlan ? hooks.choosePlan() : PlanWindow::choose(owner, db, cohort, true);
        // A plan with an empty code is treated like no choice at all, since the code is needed to
        // find the template row.
        if (!plan || plan->code.isEmpty())
            return GradeEntryResult::NoPlan;
        const std::optional<TemplateRow> row = findTemplateRow(db, cohort, code.trimmed(), plan->code);
        if (!row)
            return GradeEntryResult::NoSubject;
        std::optional<SheetClass> sheet = sheetClass(cohort.year, row->cls);
        // The class of the template row decides whose sheet this is; if it leads to a level other
        // than the window's, the entry stops as if the subject were not found.
        if (!sheet || sheet->cohort.level != cohort.level)
            return GradeEntryResult::NoSubject;
        // Levels without terms use an empty term, whatever the template row holds.
        const QString term = !cohort.shellLevel().perTerm() ? QString() : row->term.trimmed();

        school::makeWorkTable(db, QStringLiteral("EDU"));
        ScoreEntryWindow w(db, cohort, owner);
        const QString unit = core::generalNumberText(row->unit);
        // The unit is worded by level: level A shows hours and the plan's name, while on levels B
        // and C a unit of 1.5 reads "1.5 หน่วยกิต".
        w.setLabels(row->cls, row->edcode + QLatin1Char(' ') + row->dest,
                    cohort.shellLevel().isPrimary() ? unit + QStringLiteral(" ชั่วโมง แผน ") + plan->name
                                                    : unit + QStringLiteral(" หน่วยกิต"),
                    app.academicYear(), term);
        w.setFullMarks(row->marks);
        {
            std::unique_ptr<::ui::PleaseWait> wait;
            if (!hooks.show)
                wait = std::make_unique<::ui::PleaseWait>(owner);
            // The filling flag brackets the append so that the window can tell these rows from the
            // user's typing. If the append throws, the window is destroyed with the flag still
            // set, so no reset is needed on that path.
            w.setFilling(true);
            LeftOut leftOut;
            appendSheetStudents(db, *sheet, term, row->edcode, plan->code, w.table(), wait.get(), &leftOut);
            w.setFilling(false);
            w.setHint(leftOutHint(leftOut, row->cls));
        }
        // Order and position are set after the filling, so the window opens on the first row of
        // the sorted sheet.
        w.table().setOrderBy(sheetOrderBy());
        w.table().first();
        // The references captured here stay valid because the window is a local that is shown and
        // closed before this function returns.
        w.setPrintHandler([owner, &app, cohort, classText, &w](bool design) {
            const auto action = design ? printing::ui::PrintAction::Design : printing::ui::PrintAction::Preview;
            printScoreSheet({app, owner, nullptr, action}, cohort, classText, w);
        });

        // The save, on "บันทึก" and when the room shown changes with typed scores unsaved.
        const auto saveSheet = [&] {
            // A full mark its reader refuses is never saved.
            if (const QString refusal = w.fullMarkRefusal(); !refusal.isEmpty()) {
                prompter.warn(refusal);
                return false;
            }
            std::unique_ptr<::ui::PleaseWait> wait;
            // After the window has closed it is no longer visible, so the wait window then falls
            // back to the owner as its parent.
            if (!hooks.show)
                wait = std::make_unique<::ui::PleaseWait>(w.isVisible() ? &w : owner);
            // Full marks are read from the window at the moment of saving, so edits made since
            // setFullMarks are included.
            const BulkOutcome out =
                saveGradeEntry(db, GradeSave{*sheet, term, *row, w.fullMarks()}, w.table(), wait.get());
            if (!out)
                prompter.warn(out.error);
            return bool(out);
        };
        w.setSaveHandler(saveSheet);
        if (hooks.prompter)
            w.setPrompter(hooks.prompter);

        const int result = hooks.show ? hooks.show(w) : w.exec();
        if (result != QDialog::Accepted)
            return GradeEntryResult::Left;
        // The save handler may already have stored the sheet as the window closed; returning here
        // avoids a second save.
        if (w.savedOnClose())
            return GradeEntryResult::Saved;
        return saveSheet() ? GradeEntryResult::Saved : GradeEntryResult::Failed;
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculumUi, QStringLiteral("runGradeEntry"), e);
        prompter.warn(e.message());
        return GradeEntryResult::Failed;
    }
}

// Rows are copied into memory cell by cell, so the report works on a snapshot of the table.
// Earlier bindings are cleared first, and the header is bound as a dataset of exactly one row.
void bindScoreSheet(report::Report &rep, const SheetHeader &h, db::Dataset &t)
{
    QList<QVariantList> rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < t.fieldCount(); ++f)
            row << t.valueAt(r, f);
        rows << row;
    }
    rep.clearDatasets();
    rep.bindDataset(QStringLiteral("รายละเอียดโรงเรียน"), std::make_shared<report::MemoryDataSource>(h.fields, QList<QVariantList>{h.values}));
    rep.bindDataset(QStringLiteral("คะแนนนักเรียน"), std::make_shared<report::MemoryDataSource>(t.fieldNames(), rows));
}

namespace {

// The score sheet of an open score entry window: its rows as the window shows them under the
// level's sheet header.
class ScoreSheetForm : public printing::ui::PrintForm {
public:
    // The form keeps references only, so the cohort, class text and window must outlive it;
    // printScoreSheet holds it on the stack for one job.
    ScoreSheetForm(const Cohort &cohort, const QString &classText, ScoreEntryWindow &window)
        : m_cohort(cohort), m_classText(classText), m_window(window)
    {
    }

    printing::TemplateFamily family() const override
    {
        const QString code = scoreSheetFamily(m_cohort);
        const printing::TemplateFamily *known = printing::findTemplateFamily(code);
        // An unknown family still gets a usable entry: its code serves as the name and as the
        // folder, "Report/<code>/".
        return known ? *known : printing::TemplateFamily{code, QStringLiteral("Report/%1/").arg(code)};
    }
    QByteArray builtInTemplate() const override { return builtInScoreSheet(m_cohort); }
    void shapeRequest(printing::ui::PrintRequest &request) const override { request.title = QStringLiteral("บันทึกผลการเรียน"); }

    // A score being typed is posted (or the user keeps editing: nothing is printed).
    bool stage(printing::ui::PrintJob &job) override
    {
        (void)job;
        return postPending(&m_window, m_window.table());
    }
    report::Report &bind(printing::ui::PrintJob &job) override
    {
        // Labels and full marks come from the window when the job binds, so the sheet shows what
        // is on screen, including marks not yet saved.
        const SheetHeader h = scoreSheetHeader(job.context.database(), job.context.particulars(), m_window.yearText(), m_cohort,
                                               m_classText, m_window.subjectText(), m_window.studyTimeText(), m_window.fullMarks());
        bindScoreSheet(job.report, h, m_window.table());
        return job.report;
    }

private:
    const Cohort &m_cohort;
    const QString &m_classText;
    ScoreEntryWindow &m_window;
};

} // namespace

bool printScoreSheet(const printing::ui::PrintSite &site, const Cohort &cohort, const QString &classText,
                     ScoreEntryWindow &window)
{
    ScoreSheetForm form(cohort, classText, window);
    return printing::ui::runPrintJob(form, site);
}

} // namespace curriculum::ui
