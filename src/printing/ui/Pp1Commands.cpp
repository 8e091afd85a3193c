#include "printing/ui/Pp1Commands.h"
#include "printing/ui/Log.h"

#include "classwin/ui/ClassWindow.h"
#include "db/Database.h"
#include "printing/Pp1Print.h"
#include "printing/Pp1WorkTables.h"
#include "printing/ui/Pp1SettingsDialog.h"
#include "printing/ui/PrintCall.h"
#include "printing/ui/PrintingIds.h"
#include "report/Report.h"
#include "school/AppContext.h"
#include "ui/PleaseWait.h"

#include <QMenu>
#include <QMessageBox>

namespace printing::ui {

namespace {

void showError(QWidget *parent, const QString &title, const QString &message)
{
    QMessageBox::warning(parent, title, QStringLiteral("พิมพ์ ปพ.1 ไม่สำเร็จ\n") + message);
}

bool run(school::AppContext &app, const school::Level &level, const QString &cohortYear, const QString &pages,
         const QString &copys, QWidget *parent, QByteArray *templateXml, const std::function<int()> &stage)
{
    QByteArray builtIn;
    QByteArray &xml = templateXml ? *templateXml : builtIn;
    if (xml.isEmpty())
        xml = pp1BuiltInTemplate(level);
    const QString title = pp1Family(level);
    PrintRequest request = printRequest(app, title);
    request.templates.folder = pp1Folder(level);
    request.source = TemplateSource::BuiltIn;
    request.title = title;
    try {
        stage();
        report::Report report;
        report.loadXml(xml);
        // The designer group first chooses from the store; a chosen template stays for the
        // window's later prints.
        const LoadOutcome loaded = loadTemplate(app.database(), request, report, parent);
        if (loaded.loaded && loaded.id != 0)
            xml = report.toXml();
        ::ui::PleaseWait wait(parent);
        preparePp1(report, app, level, cohortYear, pages, copys, &wait);
        wait.end();
        return showOrDesign(app.database(), request, report, parent, loaded);
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("run"), e);
        showError(parent, title, e.message());
    } catch (const report::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("run"), e);
        showError(parent, title, e.message());
    } catch (const std::exception &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("run"), e);
        showError(parent, title, QString::fromUtf8(e.what()));
    }
    return false;
}

// Per class window: the template its prints use (the designer group may replace it).
struct WindowTemplate {
    QByteArray xml;
};

void attachPp1Commands(classwin::ClassWindow &w)
{
    const school::Level &level = w.level();
    const QString family = pp1Family(level);
    auto tpl = std::make_shared<WindowTemplate>();
    if (QMenu *settings = w.menu(classwin::ids::PrintSettingsMenu)) {
        QAction *item = settings->addAction(family);
        item->setObjectName(ids::pp1::SettingsItem);
        QObject::connect(item, &QAction::triggered, &w, [&w, tpl] {
            Pp1SettingsDialog dlg(w.app().database(), w.level(), w.cohortYear(), w.app().academicYear(), &w);
            // The sample prints show the class window's current student.
            if (w.level().perTerm())
                dlg.setSamplePrinter([&w, tpl, &dlg](const QString &pages, const QString &copys) {
                    printPp1Student(w.app(), w.level(), w.cohortYear(), w.currentSclink(), pages, copys, &dlg, &tpl->xml);
                });
            dlg.exec();
        });
    }
    auto print = [&w, tpl](const QString &pages, const QString &copys) {
        printPp1(w.app(), w.level(), w.cohortYear(), w.selectedIds(), pages, copys, &w, &tpl->xml);
    };
    const bool primary = !level.perTerm();
    QHash<QMenu *, QMenu *> pp1;
    for (const ids::pp1::CopyMenu &m : primary ? ids::pp1::PrimaryMenus : ids::pp1::SecondaryMenus) {
        QMenu *parent = w.menu(ids::menuName(m.menu));
        if (!parent)
            continue;
        QMenu *&familyMenu = pp1[parent];
        if (!familyMenu)
            familyMenu = parent->addMenu(family);
        QMenu *copyMenu = familyMenu->addMenu(QString::fromUtf8(m.copys));
        const QString hint = pp1CopyHint(QString::fromUtf8(m.copys));
        familyMenu->setToolTipsVisible(true);
        copyMenu->setToolTipsVisible(true);
        copyMenu->menuAction()->setToolTip(hint);
        copyMenu->menuAction()->setStatusTip(hint);
        for (const ids::pp1::PageItem &it : m.items) {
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

bool printPp1(school::AppContext &app, const school::Level &level, const QString &cohortYear, const QList<qint64> &studentIds,
              const QString &pages, const QString &copys, QWidget *parent, QByteArray *templateXml)
{
    return run(app, level, cohortYear, pages, copys, parent, templateXml,
               [&] { return stagePp1(app.database(), level, cohortYear, studentIds); });
}

bool printPp1Student(school::AppContext &app, const school::Level &level, const QString &cohortYear, const QString &sclink,
                     const QString &pages, const QString &copys, QWidget *parent, QByteArray *templateXml)
{
    return run(app, level, cohortYear, pages, copys, parent, templateXml, [&] {
        clearWorkTables(app.database());
        return copyDataBySclink(app.database(), level, cohortYear, {sclink});
    });
}

void installPp1Commands()
{
    classwin::ClassWindow::addExtension(attachPp1Commands);
}

} // namespace printing::ui
