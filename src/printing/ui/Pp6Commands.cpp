/*
 * Puts the report-card and assessment-sheet items into a class window's menus and prints them. The
 * two take different paths: a report card runs as a Pp6Form through runPrintJob, while an
 * assessment sheet builds its data, loads its template file and shows the preview itself. For a
 * report card, stage gathers the selected students and keeps the notes, and bind then fills the
 * report and attaches those notes. The class text is read when an item is clicked, not when the
 * menus are built.
 */
#include "printing/ui/Pp6Commands.h"

#include "classwin/ui/ClassWindow.h"
#include "db/Database.h"
#include "printing/AssessmentSheet.h"
#include "printing/Pp3Print.h"
#include "printing/Pp6Data.h"
#include "printing/Pp6Print.h"
#include "printing/ui/PrintCall.h"
#include "printing/ui/PrintJob.h"
#include "printing/ui/PrintingIds.h"
#include "report/Report.h"
#include "report/ui/PreviewWindow.h"
#include "school/AppContext.h"
#include "school/Level.h"
#include "ui/DataGrid.h"
#include "ui/PleaseWait.h"

#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

namespace printing::ui {

namespace {

const QString NothingFound = QStringLiteral("ไม่พบข้อมูลที่ต้องการ");

// The report card of a class-term, gathered from the students selected in the view showing.
class Pp6Form : public PrintForm {
public:
    Pp6Form(classwin::ClassWindow &w, QString classTerm) : m_w(w), m_classTerm(std::move(classTerm)) {}

    TemplateFamily family() const override { return pp6Family(m_w.level()); }
    QByteArray builtInTemplate() const override { return pp6BuiltInTemplate(m_w.level()); }

    // Gathers cards only when the class-term gives columns and the grid showing is one that
    // pp6GathersFrom accepts for the level. In every other case the count stays 0, so the user
    // gets the same message as for an empty result and the job stops.
    bool stage(PrintJob &job) override
    {
        const school::Level &level = m_w.level();
        const std::optional<Pp6Columns> cols = pp6Columns(level, m_classTerm);
        db::Database &db = job.context.database();
        makePp6Tables(db);
        int gathered = 0;
        const ::ui::DataGrid *grid = m_w.currentGrid();
        if (cols && grid && pp6GathersFrom(level, grid->objectName())) {
            ::ui::PleaseWait wait(&m_w);
            gathered = gatherPp6(db, level, m_w.cohortYear(), *cols, m_w.selectedIds(), QDate::currentDate(),
                                 job.context.particulars().name, &wait, &m_notes);
            // Closes the wait window before the message box below can open.
            wait.end();
        }
        if (gathered == 0)
            QMessageBox::information(&m_w, family().code, NothingFound);
        return gathered > 0;
    }
    report::Report &bind(PrintJob &job) override
    {
        // Relies on the tables that stage filled from the selection, so it must come after a stage
        // that returned true.
        bindPp6(job.report, job.context, m_w.level(), m_w.cohortYear(), schoolHeader(job.context, m_w.classText(), m_w.academicYear()));
        for (const QString &note : m_notes)
            job.report.addNote(note);
        return job.report;
    }

private:
    classwin::ClassWindow &m_w;
    QString m_classTerm;
    QStringList m_notes; // the values the gathering could not read, for the preview
};

void printPp6(classwin::ClassWindow &w, const QString &classTerm, bool design)
{
    Pp6Form form(w, classTerm);
    runPrintJob(form, w, design);
}

// Works outside runPrintJob, so it brings its own guardedPrint to have failures reported to the
// user. The report is local to the lambda and is lent to showReport for the length of that call.
void printAssessment(classwin::ClassWindow &w, int grade, int term, bool landscape)
{
    school::AppContext &app = w.app();
    const QString title = assessmentTitle(grade, term);
    guardedPrint(&w, [&] {
        ::ui::PleaseWait wait(&w);
        buildAssessmentSheet(app.database(), w.cohortYear(), grade, term, &wait);
        // The wait window covers the building of the data alone and is gone before the preview
        // opens.
        wait.end();
        const QString file = assessmentTemplatePath(app.appPath(), landscape);
        if (!QFileInfo::exists(file))
            return; // the sheet prints only through its template file
        report::Report r;
        r.loadFile(file);
        bindAssessmentSheet(r, app.database(), title,
                            {app.particulars().name, app.particulars().st[3], app.particulars().st[4], app.particulars().st[5], app.particulars().st[6], app.particulars().st[7], app.particulars().st[8], app.particulars().st[9], app.particulars().st[10]});
        r.setAppPath(app.appPath());
        report::ui::showReport(r, &w, title);
    });
}

// The context object bounds the life of the connection: callers pass the window, whose reference
// their handlers hold.
QAction *addAction(QMenu *m, const QString &name, const QString &caption, QObject *context, std::function<void()> run)
{
    QAction *a = m->addAction(caption);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, context, std::move(run));
    return a;
}

void attachPp6Commands(classwin::ClassWindow &w)
{
    const school::Level &level = w.level();
    QMenu *settings = w.menu(classwin::ids::PrintSettingsMenu);
    QMenu *print = w.menu(classwin::ids::PrintMenu);
    QMenu *button = w.menu(classwin::ids::PrintDropDown);
    // A level not split by term uses the bare class text as its class-term and needs one item in
    // each menu. The other levels get a submenu with one item per term.
    if (!level.perTerm()) {
        const QString caption = pp6Family(level).code;
        // The handlers below copy run, since this local is gone when they fire. The copies still
        // refer to the window itself.
        auto run = [&w](bool design) { printPp6(w, w.classText(), design); };
        if (settings)
            addAction(settings, ids::pp6::SettingsItemA, caption, &w, [run] { run(true); });
        if (print)
            addAction(print, ids::pp6::PrintItemA, caption, &w, [run] { run(false); });
        if (button)
            addAction(button, ids::pp6::DropItemA, caption, &w, [run] { run(false); });
        return;
    }
    const QString caption = QStringLiteral("แบบรายงานผลการเรียน");
    // The designer needs one class-term although the level has two per class, so
    // pp6SettingsClassTerm chooses it from the class text at the click.
    if (settings)
        addAction(settings, ids::pp6::SettingsItem.of(level), caption, &w,
                  [&w] { printPp6(w, pp6SettingsClassTerm(w.level(), w.classText()), true); });
    if (print) {
        QMenu *cards = print->addMenu(caption);
        cards->setObjectName(ids::pp6::CardsMenu);
        // The suffix makes the class-term: class text X gives X-1 here and X-2 for the second
        // term.
        addAction(cards, ids::pp6::CardsTerm1, QStringLiteral("ภาคเรียนที่ 1"), &w, [&w] { printPp6(w, w.classText() + QStringLiteral("-1"), false); });
        addAction(cards, ids::pp6::CardsTerm2, QStringLiteral("ภาคเรียนที่ 2"), &w, [&w] { printPp6(w, w.classText() + QStringLiteral("-2"), false); });
        // The fixed class-terms of the first two grades, kept hidden.
        for (const Pp6FixedItem &it : pp6FixedItems(level)) {
            // Copies the class-term into the handler, because the list being looped over does not
            // outlive this function.
            QAction *a = addAction(cards, it.name, it.caption, &w, [&w, term = it.classTerm] { printPp6(w, term, false); });
            a->setVisible(false);
            a->setEnabled(false);
        }
        if (hasAssessmentSheet(level)) {
            // The assessment sheet's group is kept hidden; its template files are put in place.
            installAssessmentTemplates(w.app().appPath());
            QMenu *group = print->addMenu(QStringLiteral("ผลการประเมินรายวิชาพื้นฐาน/เพิ่มเติม"));
            // A submenu's entry in its parent is its menuAction(), so the name, the hiding and the
            // disabling go there and not on the QMenu.
            group->menuAction()->setObjectName(ids::pp6::AssessmentMenu);
            group->menuAction()->setVisible(false);
            group->menuAction()->setEnabled(false);
            QMenu *portrait = group->addMenu(QStringLiteral("A4 แนวตั้ง 15 วิชา"));
            QMenu *landscape = group->addMenu(QStringLiteral("A4 แนวนอน 25 วิชา     "));
            for (const ids::pp6::AssessmentItem &it : ids::pp6::AssessmentItems) {
                // Plain copies for the handler to keep. As an example, grade 2, term 1 with
                // landscape set lands in the second submenu as "ม.2 เทอม 1".
                const int grade = it.grade, term = it.term;
                const bool wide = it.landscape;
                addAction(wide ? landscape : portrait, QLatin1String(it.name), QStringLiteral("ม.%1 เทอม %2").arg(grade).arg(term), &w,
                          [&w, grade, term, wide] { printAssessment(w, grade, term, wide); });
            }
        }
    }
}

} // namespace

// Only registers the function; the menus are filled when it is called with a window.
void installPp6Commands()
{
    classwin::ClassWindow::addExtension(attachPp6Commands);
}

} // namespace printing::ui
