/*
 * Puts the transcript items into a class window's menus and prints the transcript for a list of
 * students or for a single one. printPp1() and printPp1Student() differ only in the staging step
 * they pass to run(), which wraps it in a Pp1Form for runPrintJob(). Staging fills the database
 * tables, and binding then prepares the report for the chosen pages and copy. The template bytes
 * are shared by reference all the way down, so a template loaded during one print stays in use for
 * the window's next ones.
 */
#include "printing/ui/Pp1Commands.h"

#include "classwin/ui/ClassWindow.h"
#include "db/Database.h"
#include "printing/Pp1Print.h"
#include "printing/Pp1WorkTables.h"
#include "printing/ui/Pp1SettingsDialog.h"
#include "printing/ui/PrintJob.h"
#include "printing/ui/PrintingIds.h"
#include "report/Report.h"
#include "school/AppContext.h"
#include "ui/PleaseWait.h"

#include <QMenu>

namespace printing::ui {

namespace {

// The transcript of a level over the students a staging step writes. It prints the template
// the window holds (the built-in one at first); the designer group may choose another from the
// store, which then stays for the window's later prints.
class Pp1Form : public PrintForm {
public:
    // Level and template bytes are kept as references and must outlive the form; run() guarantees
    // this by using the form within one call.
    Pp1Form(const school::Level &level, QString cohortYear, QString pages, QString copys, QByteArray &templateXml,
            std::function<int()> stage)
        : m_level(level), m_cohortYear(std::move(cohortYear)), m_pages(std::move(pages)), m_copys(std::move(copys)),
          m_xml(templateXml), m_stage(std::move(stage))
    {
    }

    TemplateFamily family() const override { return {pp1Family(m_level), pp1Folder(m_level)}; }
    // Fills the bytes on first use, which also fills the caller's copy, since m_xml refers to it.
    // That is why a const method can change them.
    QByteArray builtInTemplate() const override
    {
        if (m_xml.isEmpty())
            m_xml = pp1BuiltInTemplate(m_level);
        return m_xml;
    }
    void shapeRequest(PrintRequest &request) const override
    {
        // Built-in here means whatever builtInTemplate() returns, which can be a store template
        // that an earlier print left in m_xml.
        request.source = TemplateSource::BuiltIn;
        request.title = pp1Family(m_level);
    }
    QString failure(const PrintJob &) const override { return QStringLiteral("พิมพ์ ปพ.1 ไม่สำเร็จ"); }
    QString failureTitle() const override { return pp1Family(m_level); }

    bool prepare(PrintJob &job) override
    {
        // Only a template loaded under an id other than 0 replaces the kept bytes; otherwise the
        // window goes on with the template it had.
        if (job.loaded.loaded && job.loaded.id != 0)
            m_xml = job.report.toXml();
        return true;
    }
    bool stage(PrintJob &job) override
    {
        // Has to run before the caption is looked up, because stagedStudentCaption() is given only
        // the database and so depends on what was staged there.
        m_stage();
        // A transcript of one student names that student, so the registrar sees whose it is.
        if (const QString who = stagedStudentCaption(job.context.database()); !who.isEmpty())
            job.request.title = QStringLiteral("%1 - %2").arg(job.request.title, who);
        return true;
    }
    report::Report &bind(PrintJob &job) override
    {
        ::ui::PleaseWait wait(job.parent);
        // Works on the job's own report in place, with the wait window passed along during the
        // preparation. It is ended before the report is handed back, so it does not remain up for
        // what follows.
        preparePp1(job.report, job.context, m_level, m_cohortYear, m_pages, m_copys, &wait);
        wait.end();
        return job.report;
    }

private:
    const school::Level &m_level;
    QString m_cohortYear, m_pages, m_copys;
    QByteArray &m_xml;
    std::function<int()> m_stage;
};

bool run(const PrintContext &ctx, const school::Level &level, const QString &cohortYear, const QString &pages,
         const QString &copys, QWidget *parent, QByteArray *templateXml, const std::function<int()> &stage)
{
    // Takes the place of the caller's bytes when none are given, so the template is then kept for
    // this call only. It must be declared before the form that refers to it.
    QByteArray builtIn;
    Pp1Form form(level, cohortYear, pages, copys, templateXml ? *templateXml : builtIn, stage);
    return runPrintJob(form, {ctx, parent});
}

// Per class window: the template its prints use (the designer group may replace it).
struct WindowTemplate {
    // Empty until the first print, when Pp1Form::builtInTemplate() fills it.
    QByteArray xml;
};

void attachPp1Commands(classwin::ClassWindow &w)
{
    const school::Level &level = w.level();
    const QString family = pp1Family(level);
    // Shared by the lambdas connected below, which keep it alive. Sample prints and menu prints
    // therefore use the same template, and one loaded in either serves both.
    auto tpl = std::make_shared<WindowTemplate>();
    if (QMenu *settings = w.menu(classwin::ids::PrintSettingsMenu)) {
        QAction *item = settings->addAction(family);
        item->setObjectName(ids::pp1::SettingsItem);
        QObject::connect(item, &QAction::triggered, &w, [&w, tpl] {
            Pp1SettingsDialog dlg(w.app().database(), w.level(), w.cohortYear(), w.app().academicYear(), &w);
            // The sample prints show the class window's current student.
            if (w.level().perTerm())
                dlg.setSamplePrinter([&w, tpl, &dlg](const QString &pages, const QString &copys) {
                    // The dialog is the parent, so messages appear over it and not behind it.
                    // Capturing it by reference works because the printer is called only while the
                    // dialog runs.
                    printPp1Student(w.app(), w.level(), w.cohortYear(), w.currentSclink(), pages, copys, &dlg, &tpl->xml);
                });
            dlg.exec();
        });
    }
    auto print = [&w, tpl](const QString &pages, const QString &copys) {
        // The selection is read when an item is triggered, so it is the current one and not that
        // of the time the menu was built.
        printPp1(w.app(), w.level(), w.cohortYear(), w.selectedIds(), pages, copys, &w, &tpl->xml);
    };
    const bool primary = !level.perTerm();
    // Maps a menu to its family submenu, so that rows for the same menu, such as original and
    // copy, share one submenu.
    QHash<QMenu *, QMenu *> pp1;
    for (const ids::pp1::CopyMenu &m : primary ? ids::pp1::PrimaryMenus : ids::pp1::SecondaryMenus) {
        QMenu *parent = w.menu(ids::menuName(m.menu));
        if (!parent)
            continue;
        // The lookup inserts a null entry for a new menu, and the reference lets the next lines
        // fill it in place. It is used only until the next insertion, which could invalidate it.
        QMenu *&familyMenu = pp1[parent];
        if (!familyMenu)
            familyMenu = parent->addMenu(family);
        QMenu *copyMenu = familyMenu->addMenu(QString::fromUtf8(m.copys));
        const QString hint = pp1CopyHint(QString::fromUtf8(m.copys));
        // Menus do not show tool tips by default. The family menu needs this for the copy entry's
        // tip, and the copy menu for the tips of its page items.
        familyMenu->setToolTipsVisible(true);
        copyMenu->setToolTipsVisible(true);
        copyMenu->menuAction()->setToolTip(hint);
        copyMenu->menuAction()->setStatusTip(hint);
        for (const ids::pp1::PageItem &it : m.items) {
            // An entry without a name is an unused slot in the row.
            if (!it.name)
                continue;
            QAction *act = copyMenu->addAction(QString::fromUtf8(it.caption));
            act->setObjectName(QLatin1String(it.name));
            act->setToolTip(hint);
            act->setStatusTip(hint);
            const QString pages = QString::fromUtf8(it.pages), copys = QString::fromUtf8(m.copys);
            QObject::connect(act, &QAction::triggered, &w, [print, pages, copys] { print(pages, copys); });
        }
    }
}

} // namespace

bool printPp1(const PrintContext &ctx, const school::Level &level, const QString &cohortYear, const QList<qint64> &studentIds,
              const QString &pages, const QString &copys, QWidget *parent, QByteArray *templateXml)
{
    return run(ctx, level, cohortYear, pages, copys, parent, templateXml,
               [&] { return stagePp1(ctx.database(), level, cohortYear, studentIds); });
}

bool printPp1Student(const PrintContext &ctx, const school::Level &level, const QString &cohortYear, const QString &sclink,
                     const QString &pages, const QString &copys, QWidget *parent, QByteArray *templateXml)
{
    // The tables are cleared first, so that students left from an earlier job are not printed with
    // this one.
    return run(ctx, level, cohortYear, pages, copys, parent, templateXml, [&] {
        clearWorkTables(ctx.database());
        return stageStudentsByKey(ctx.database(), level, cohortYear, {sclink});
    });
}

// Has no guard of its own: a second call would register the menus again.
void installPp1Commands()
{
    classwin::ClassWindow::addExtension(attachPp1Commands);
}

} // namespace printing::ui
