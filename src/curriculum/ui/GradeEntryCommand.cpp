#include "curriculum/ui/GradeEntryCommand.h"
#include "curriculum/ui/Log.h"
#include "core/NumberPattern.h"
#include "curriculum/GradeEntry.h"
#include "curriculum/ui/ScoreEntryWindow.h"
#include "db/Dataset.h"
#include "printing/ui/PrintCall.h"
#include "report/DataSource.h"
#include "report/Report.h"
#include "school/AppContext.h"
#include "school/TableEngine.h"
#include "ui/MessageDialog.h"
#include "ui/PleaseWait.h"

#include <QFile>

// The sheets built into the program live in this library's resources.
static void initScoreSheets() { Q_INIT_RESOURCE(ScoreSheets); }

namespace curriculum::ui {

QString scoreSheetFamily(const Cohort &cohort)
{
    if (cohort.isA())
        return QStringLiteral("บันทึกผลการเรียน_ประถมศึกษา");
    return cohort.level == QLatin1String("2") ? QStringLiteral("บันทึกผลการเรียน_มัธมยมศึกษาตอนต้น")
                                              : QStringLiteral("บันทึกผลการเรียน_มัธมยมศึกษาตอนปลาย");
}

QByteArray builtInScoreSheet(const Cohort &cohort)
{
    initScoreSheets();
    QFile f(cohort.isA() ? QStringLiteral(":/curriculum/sheets/ScoreSheetA.fr3") : QStringLiteral(":/curriculum/sheets/ScoreSheetBC.fr3"));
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
        if (!plan || plan->code.isEmpty())
            return GradeEntryResult::NoPlan;
        const std::optional<TemplateRow> row = findTemplateRow(db, cohort, code.trimmed(), plan->code);
        if (!row)
            return GradeEntryResult::NoSubject;
        std::optional<SheetClass> sheet = sheetClass(cohort.year, row->cls);
        if (!sheet || sheet->cohort.level != cohort.level)
            return GradeEntryResult::NoSubject;
        const QString term = cohort.isA() ? QString() : row->term.trimmed();

        school::makeWorkTable(db, QStringLiteral("EDU"));
        ScoreEntryWindow w(db, cohort, owner);
        const QString unit = core::generalNumberText(row->unit);
        w.setLabels(row->cls, row->edcode + QLatin1Char(' ') + row->dest,
                    cohort.isA() ? unit + QStringLiteral(" ชั่วโมง แผน ") + plan->name : unit + QStringLiteral(" หน่วยกิต"),
                    app.academicYear(), term);
        w.setFullMarks(row->marks);
        {
            std::unique_ptr<::ui::PleaseWait> wait;
            if (!hooks.show)
                wait = std::make_unique<::ui::PleaseWait>(owner);
            w.setFilling(true);
            LeftOut leftOut;
            searchStudent(db, *sheet, term, row->edcode, plan->code, w.table(), wait.get(), &leftOut);
            w.setFilling(false);
            w.setHint(leftOutHint(leftOut, row->cls));
        }
        w.table().setOrderBy(sheetOrderBy());
        w.table().first();
        w.setPrintHandler([owner, &app, cohort, classText, &w](bool design) { printScoreSheet(owner, app, cohort, classText, w, design); });

        const int result = hooks.show ? hooks.show(w) : w.exec();
        if (result != QDialog::Accepted)
            return GradeEntryResult::Left;
        std::unique_ptr<::ui::PleaseWait> wait;
        if (!hooks.show)
            wait = std::make_unique<::ui::PleaseWait>(owner);
        const BulkOutcome out = saveGradeEntry(db, GradeSave{*sheet, term, *row, w.fullMarks()}, w.table(), wait.get());
        if (!out) {
            prompter.warn(out.error);
            return GradeEntryResult::Failed;
        }
        return GradeEntryResult::Saved;
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculumUi, QStringLiteral("runGradeEntry"), e);
        prompter.warn(e.message());
        return GradeEntryResult::Failed;
    }
}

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

void printScoreSheet(QWidget *owner, school::AppContext &app, const Cohort &cohort, const QString &classText,
                     ScoreEntryWindow &w, bool design)
{
    db::Database &db = app.database();
    printing::ui::PrintRequest req = printing::ui::printRequest(app, scoreSheetFamily(cohort));
    req.action = design ? printing::ui::PrintAction::Design : printing::ui::PrintAction::Preview;
    req.title = QStringLiteral("บันทึกผลการเรียน");
    report::Report rep;
    try {
        rep.loadXml(builtInScoreSheet(cohort));
    } catch (const std::exception &caught) {
        core::logCaught(lcCurriculumUi, QStringLiteral("printScoreSheet"), caught);
        // The store still offers the family's stored templates.
    }
    const printing::LoadOutcome loaded = printing::ui::loadTemplate(db, req, rep, owner);
    if (!loaded.loaded)
        return;
    if (!postPending(&w, w.table()))
        return;
    const SheetHeader h = scoreSheetHeader(app, cohort, classText, w.subjectText(), w.studyTimeText(), w.fullMarks());
    bindScoreSheet(rep, h, w.table());
    printing::ui::showOrDesign(db, req, rep, owner, loaded);
}

} // namespace curriculum::ui
