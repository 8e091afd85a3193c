#include "printing/ui/Pp3Commands.h"
#include "printing/ui/PrintingIds.h"

#include "classwin/ui/ClassWindow.h"
#include "db/Database.h"
#include "printing/Pp3Print.h"
#include "printing/UngradedStudents.h"
#include "printing/ui/PrintCall.h"
#include "report/Report.h"
#include "school/AppContext.h"
#include "ui/DatePicker.h"
#include "ui/PleaseWait.h"

#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace printing::ui {

Pp3SortDialog::Pp3SortDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ปพ : 3 เรียนแบบ"));
    auto *layout = new QVBoxLayout(this);
    const struct {
        const QString &name;
        const char *caption;
        int result;
    } buttons[] = {{ids::pp3::ByStudentNumber, "เรียงตามเลขทะเบียน *", Pp3ByStudentNumber},
                   {ids::pp3::ByPp1Number, "เลข ปพ.1", Pp3ByPp1Number},
                   {ids::pp3::ByIdCode, "เลขประจำตัวประชาชน", Pp3ByIdCode},
                   {ids::pp3::AsListed, "เรียงตามข้อมูลที่ปรากฏ", Pp3AsListed}};
    for (const auto &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(b.name);
        button->setMinimumWidth(240);
        const int result = b.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        layout->addWidget(button);
        if (b.result == Pp3ByStudentNumber)
            button->setDefault(true);
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

namespace {

void printPp3(classwin::ClassWindow &w, Pp3Entry entry)
{
    school::AppContext &app = w.app();
    const school::Level &level = w.level();
    const TemplateFamily family = pp3Family(level);
    guardedPrint(&w, [&] {
        PrintRequest request = familyRequest(app, family, entry == Pp3Entry::Settings);
        report::Report stored;
        stored.loadXml(pp3BuiltInTemplate(level));
        const LoadOutcome loaded = loadTemplate(app.database(), request, stored, &w);
        if (!loaded.loaded)
            return;
        Pp3SortDialog sort(&w);
        const QString order = pp3OrderText(sort.exec(), w.students().orderBy());
        ::ui::PleaseWait wait(&w);
        const Pp3Counts counts = stagePp3(app.database(), level, w.cohortYear(), order, &wait);
        wait.end();
        const auto header = schoolHeader(app, w.classText(), w.academicYear());
        const bool design = request.action == PrintAction::Design || request.designerGroup();
        if (!design && !goOnWithUngraded(w.prompter(), family.code, ungradedStaged(app.database(), level, w.cohortYear())))
            return;
        std::unique_ptr<report::Report> copy = design ? nullptr : pp3PrintCopy(stored, app.database(), level);
        report::Report &target = design ? stored : *copy;
        fillPp3(target, app, level, w.cohortYear(), counts, entry, QDate::currentDate(), header);
        showOrDesign(app.database(), request, target, &w, loaded);
    });
}

void printPp2Issue(classwin::ClassWindow &w, bool design)
{
    school::AppContext &app = w.app();
    const school::Level &level = w.level();
    const TemplateFamily family = pp2IssueFamily(level);
    guardedPrint(&w, [&] {
        PrintRequest request = familyRequest(app, family, design);
        report::Report stored;
        stored.loadXml(pp2IssueBuiltInTemplate(level));
        const LoadOutcome loaded = loadTemplate(app.database(), request, stored, &w);
        if (!loaded.loaded)
            return;
        const std::optional<QDate> approved = ::ui::DatePicker::pick(&w, QDate::currentDate(), QStringLiteral("วันที่อนุมัติการจบการศึกษา"));
        if (!approved)
            return;
        ::ui::PleaseWait wait(&w);
        const Pp3Counts counts = stagePp2Issue(app.database(), level, w.cohortYear(), w.students().orderBy(), &wait);
        wait.end();
        const auto header = schoolHeader(app, w.classText(), w.academicYear());
        const bool toDesigner = design || request.designerGroup();
        std::unique_ptr<report::Report> copy = toDesigner ? nullptr : pp2IssuePrintCopy(stored, app.database(), level);
        report::Report &target = toDesigner ? stored : *copy;
        fillPp2Issue(target, app, w.cohortYear(), counts, *approved, header);
        showOrDesign(app.database(), request, target, &w, loaded);
    });
}

void addAction(classwin::ClassWindow &w, const QString &menu, const QString &name, const QString &caption, std::function<void()> run)
{
    QMenu *m = w.menu(menu);
    if (!m)
        return;
    QAction *a = m->addAction(caption);
    a->setObjectName(name);
    QObject::connect(a, &QAction::triggered, &w, std::move(run));
}

void attachPp3Commands(classwin::ClassWindow &w)
{
    const school::Level &level = w.level();
    const bool a = level.code() == QLatin1String("1");
    const QString pp3 = pp3Family(level).code;
    addAction(w, classwin::ids::PrintSettingsMenu, ids::pp3::SettingsItem.of(level), pp3, [&w] { printPp3(w, Pp3Entry::Settings); });
    addAction(w, classwin::ids::PrintMenu, ids::pp3::PrintItem.of(level), pp3, [&w] { printPp3(w, Pp3Entry::PrintMenu); });
    addAction(w, classwin::ids::PrintDropDown, ids::pp3::DropItem.of(level), pp3, [&w] { printPp3(w, Pp3Entry::PrintButton); });
    if (a)
        return;
    const bool b = level.code() == QLatin1String("2");
    const QString form = b ? QStringLiteral("(ปพ.2 : บ)") : QStringLiteral("(ปพ.2 : พ)");
    addAction(w, classwin::ids::PrintSettingsMenu, ids::pp3::Pp2IssueSettingsItem.of(level),
              (b ? QStringLiteral("แบบรายงานการออกประกาศนียบัตรฯ ") : QStringLiteral("แบบการออกประกาศนียบัตร ")) + form,
              [&w] { printPp2Issue(w, true); });
    addAction(w, classwin::ids::PrintMenu, ids::pp3::Pp2IssuePrintItem.of(level), QStringLiteral("แบบการออกประกาศนียบัตร ") + form, [&w] { printPp2Issue(w, false); });
}

} // namespace

void installPp3Commands()
{
    classwin::ClassWindow::addExtension(attachPp3Commands);
}

} // namespace printing::ui
