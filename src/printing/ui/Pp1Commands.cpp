#include "printing/ui/Pp1Commands.h"

#include "classwin/ui/ClassWindow.h"
#include "db/Database.h"
#include "printing/Pp1Print.h"
#include "printing/Pp1WorkTables.h"
#include "printing/ui/Pp1SettingsDialog.h"
#include "printing/ui/PrintCall.h"
#include "report/Report.h"
#include "shell/AppContext.h"
#include "ui/PleaseWait.h"

#include <QMenu>
#include <QMessageBox>

namespace printing::ui {

namespace {

const QString Title = QStringLiteral("ปพ.1 : ป");

void showError(QWidget *parent, const QString &message)
{
    QMessageBox::warning(parent, Title, QStringLiteral("พิมพ์ ปพ.1 ไม่สำเร็จ\n") + message);
}

bool run(shell::AppContext &app, const shell::Level &level, const QString &cohortYear, const QString &pages,
         const QString &copys, QWidget *parent, QByteArray *templateXml, const std::function<int()> &stage)
{
    QByteArray builtIn;
    QByteArray &xml = templateXml ? *templateXml : builtIn;
    if (xml.isEmpty())
        xml = pp1BuiltInTemplate();
    PrintRequest request = printRequest(app, Pp1FamilyA);
    request.templates.folder = Pp1FolderA;
    request.source = TemplateSource::BuiltIn;
    request.title = Title;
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
        showError(parent, e.message());
    } catch (const report::Error &e) {
        showError(parent, e.message());
    } catch (const std::exception &e) {
        showError(parent, QString::fromUtf8(e.what()));
    }
    return false;
}

// Per class window: the template its prints use (the designer group may replace it).
struct WindowTemplate {
    QByteArray xml;
};

void attach(classwin::ClassWindow &w)
{
    const shell::Level &level = w.level();
    const bool a = level.code() == QLatin1String("1");
    if (a || level.code() == QLatin1String("2")) {
        if (QMenu *settings = w.menu(QStringLiteral("N55"))) {
            QAction *n35 = settings->addAction(a ? QStringLiteral("ปพ.1 : ป") : QStringLiteral("ปพ.1 : บ"));
            n35->setObjectName(QStringLiteral("N35"));
            QObject::connect(n35, &QAction::triggered, &w, [&w] {
                Pp1SettingsDialog dlg(w.app().database(), w.level(), w.cohortYear(), w.app().SwMaStYEAR, &w);
                dlg.exec();
            });
        }
    }
    if (!a)
        return;
    auto tpl = std::make_shared<WindowTemplate>();
    auto print = [&w, tpl](const QString &pages, const QString &copys) {
        printPp1(w.app(), w.level(), w.cohortYear(), w.selectedIds(), pages, copys, &w, &tpl->xml);
    };
    struct Item {
        const char *name, *caption, *pages;
    };
    const struct {
        const char *menu;
        const char *copys;
        Item items[3];
    } menus[] = {
        {"N11", "ต้นฉบับ", {{"N24", "หน้าแรก", "หน้าแรก"}, {"N25", "หน้าหลัง", "หน้าหลัง"}, {"N78", "หน้าแรกสลับหน้าหลัง", "AB"}}},
        {"N11", "สำเนา", {{"N26", "หน้าแรก", "หน้าแรก"}, {"N27", "หน้าหลัง", "หน้าหลัง"}, {"N12", "หน้าแรกสลับหน้าหลัง    ", "AB"}}},
        {"PopupMenu3", "ต้นฉบับ", {{"N173", "หน้าแรก", "หน้าแรก"}, {"N172", "หน้าหลัง", "หน้าหลัง"}, {"N101", "หน้าแรกสลับหน้าหลัง", "AB"}}},
        {"PopupMenu3", "สำเนา", {{"N82", "หน้าแรก", "หน้าแรก"}, {"N81", "หน้าหลัง", "หน้าหลัง"}, {"N41", "หน้าแรกสลับหน้าหลัง", "AB"}}},
    };
    QHash<QMenu *, QMenu *> pp1;
    for (const auto &m : menus) {
        QMenu *parent = w.menu(QLatin1String(m.menu));
        if (!parent)
            continue;
        QMenu *&family = pp1[parent];
        if (!family)
            family = parent->addMenu(Title);
        QMenu *copyMenu = family->addMenu(QString::fromUtf8(m.copys));
        for (const Item &it : m.items) {
            QAction *act = copyMenu->addAction(QString::fromUtf8(it.caption));
            act->setObjectName(QLatin1String(it.name));
            const QString pages = QString::fromUtf8(it.pages), copys = QString::fromUtf8(m.copys);
            QObject::connect(act, &QAction::triggered, &w, [print, pages, copys] { print(pages, copys); });
        }
    }
}

} // namespace

bool printPp1(shell::AppContext &app, const shell::Level &level, const QString &cohortYear, const QList<qint64> &studentIds,
              const QString &pages, const QString &copys, QWidget *parent, QByteArray *templateXml)
{
    return run(app, level, cohortYear, pages, copys, parent, templateXml,
               [&] { return stagePp1(app.database(), level, cohortYear, studentIds); });
}

bool printPp1Student(shell::AppContext &app, const shell::Level &level, const QString &cohortYear, const QString &sclink,
                     const QString &pages, const QString &copys, QWidget *parent)
{
    return run(app, level, cohortYear, pages, copys, parent, nullptr, [&] {
        clearWorkTables(app.database());
        return copyDataBySclink(app.database(), level, cohortYear, {sclink});
    });
}

void installPp1Commands()
{
    classwin::ClassWindow::addExtension(attach);
}

} // namespace printing::ui
