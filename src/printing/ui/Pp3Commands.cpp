/*
 * Adds the graduates-list and certificate-issuance items to a class window's menus and runs the
 * print job behind each. A click reaches printPp3 or printPp2Issue, which builds a form object on
 * the stack and hands it to runPrintJob. The job works through the form's overrides: prepare asks
 * the user, stage fills the database, and bind fills the report. Each step leaves its result in
 * members that a later one reads, so the order prepare, stage, bind must hold. The form also owns
 * the restyled copy that bind may return, so it has to live until the report has been shown.
 */
#include "printing/ui/Pp3Commands.h"
#include "printing/ui/PrintingIds.h"

#include "classwin/ui/ClassWindow.h"
#include "db/Database.h"
#include "printing/Pp3Print.h"
#include "printing/UngradedStudents.h"
#include "printing/ui/PrintJob.h"
#include "report/Report.h"
#include "school/Level.h"
#include "ui/DatePicker.h"
#include "ui/PleaseWait.h"

#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace printing::ui {

// Each button ends the dialog through done() with its own code, so the caller reads the chosen
// order straight from exec(). Esc and the close box give 0 instead, which is none of the four
// codes.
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
        // The handler runs long after the loop has ended, so it keeps its own copy of the code; a
        // reference to b would dangle by then.
        const int result = b.result;
        connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
        layout->addWidget(button);
        if (b.result == Pp3ByStudentNumber)
            button->setDefault(true);
    }
    // Ties the window to the size its buttons need, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

namespace {

// The graduates list of the window's level, in the order the sort dialog gives.
class Pp3Form : public PrintForm {
public:
    Pp3Form(classwin::ClassWindow &w, Pp3Entry entry) : m_w(w), m_entry(entry) {}

    TemplateFamily family() const override { return pp3Family(m_w.level()); }
    QByteArray builtInTemplate() const override { return pp3BuiltInTemplate(m_w.level()); }

    bool prepare(PrintJob &) override
    {
        Pp3SortDialog sort(&m_w);
        // Closing the dialog without a button does not cancel the print: exec() then gives 0,
        // which goes to pp3OrderText like the other codes, along with the order the student list
        // has now.
        m_order = pp3OrderText(sort.exec(), m_w.students().orderBy());
        return true;
    }
    bool stage(PrintJob &job) override
    {
        db::Database &db = job.context.database();
        ::ui::PleaseWait wait(&m_w);
        m_counts = stagePp3(db, m_w.level(), m_w.cohortYear(), m_order, &wait);
        // Ended by hand, not left to the destructor, so that the wait window is gone before
        // goOnWithPp3 gets the prompter.
        wait.end();
        m_approval = pp3Approval(db, QDate::currentDate());
        // For the designer the || stops here, so neither the left-out nor the ungraded students
        // are looked up. For a preview, a false answer from goOnWithPp3 becomes the result of the
        // stage.
        return job.toDesigner() ||
            goOnWithPp3(m_w.prompter(), family().code, pp3LeftOut(db, m_w.level(), m_w.cohortYear()),
                        ungradedStaged(db, m_w.level(), m_w.cohortYear()));
    }
    report::Report &bind(PrintJob &job) override
    {
        // The preview shows a restyled copy; the designer edits the template itself.
        if (!job.toDesigner())
            m_copy = pp3PrintCopy(job.report, job.context.database(), m_w.level());
        // With no copy made, as in the designer, the fill goes into the job's own report. The
        // reference returned may therefore point into m_copy, which belongs to this form.
        report::Report &target = m_copy ? *m_copy : job.report;
        fillPp3(target, job.context, m_w.level(), m_w.cohortYear(), m_counts, m_entry, m_approval,
                schoolHeader(job.context, m_w.classText(), m_w.academicYear()));
        return target;
    }

private:
    classwin::ClassWindow &m_w;
    Pp3Entry m_entry;
    QString m_order;
    Pp3Counts m_counts;
    Pp3Approval m_approval;
    std::unique_ptr<report::Report> m_copy;
};

// The certificate issuance report of levels B and C, dated with the approval the user picks.
class Pp2IssueForm : public PrintForm {
public:
    explicit Pp2IssueForm(classwin::ClassWindow &w) : m_w(w) {}

    TemplateFamily family() const override { return pp2IssueFamily(m_w.level()); }
    QByteArray builtInTemplate() const override { return pp2IssueBuiltInTemplate(m_w.level()); }
    void shapeRequest(PrintRequest &request) const override { request.title = pp2IssueTitle(m_w.level()); }

    bool prepare(PrintJob &) override
    {
        // A cancelled date picker leaves m_approved empty and prepare returns false. bind
        // dereferences the date without a check, so it depends on this result stopping the job.
        m_approved = ::ui::DatePicker::pick(&m_w, QDate::currentDate(), QStringLiteral("วันที่อนุมัติการจบการศึกษา"));
        return m_approved.has_value();
    }
    bool stage(PrintJob &job) override
    {
        ::ui::PleaseWait wait(&m_w);
        // No sort dialog here: the rows follow the order the window's student list has at this
        // moment.
        m_counts = stagePp2Issue(job.context.database(), m_w.level(), m_w.cohortYear(), m_w.students().orderBy(), &wait);
        wait.end();
        return true;
    }
    report::Report &bind(PrintJob &job) override
    {
        if (!job.toDesigner())
            m_copy = pp2IssuePrintCopy(job.report, job.context.database(), m_w.level());
        report::Report &target = m_copy ? *m_copy : job.report;
        fillPp2Issue(target, job.context, m_w.cohortYear(), m_counts, *m_approved,
                     schoolHeader(job.context, m_w.classText(), m_w.academicYear()));
        return target;
    }

private:
    classwin::ClassWindow &m_w;
    std::optional<QDate> m_approved;
    Pp3Counts m_counts;
    std::unique_ptr<report::Report> m_copy;
};

// Just the Settings entry opens the designer. The print menu and the drop-down both preview, but
// the entry still travels in the form because fillPp3 receives it.
void printPp3(classwin::ClassWindow &w, Pp3Entry entry)
{
    Pp3Form form(w, entry);
    runPrintJob(form, w, entry == Pp3Entry::Settings);
}

void printPp2Issue(classwin::ClassWindow &w, bool design)
{
    Pp2IssueForm form(w);
    runPrintJob(form, w, design);
}

// A window that lacks the named menu simply goes without the item. The window is the connection's
// context object, so the connection ends with it and the reference to w held in run is not used
// afterwards.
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
    const QString pp3 = pp3Family(level).code;
    addAction(w, classwin::ids::PrintSettingsMenu, ids::pp3::SettingsItem.of(level), pp3, [&w] { printPp3(w, Pp3Entry::Settings); });
    addAction(w, classwin::ids::PrintMenu, ids::pp3::PrintItem.of(level), pp3, [&w] { printPp3(w, Pp3Entry::PrintMenu); });
    addAction(w, classwin::ids::PrintDropDown, ids::pp3::DropItem.of(level), pp3, [&w] { printPp3(w, Pp3Entry::PrintButton); });
    // Levels without the issuance report end here with their three graduates-list items.
    if (!hasPp2IssueReport(level))
        return;
    const QString form = QStringLiteral("(ปพ.2 : %1)").arg(level.formLetter());
    // The designer's item is worded its own way on level B.
    static const school::PerLevel<QString> designCaption{
        {}, QStringLiteral("แบบรายงานการออกประกาศนียบัตรฯ "), QStringLiteral("แบบการออกประกาศนียบัตร ")};
    // The caption is joined from the level's wording and the form suffix, so the trailing space in
    // each wording is what separates the two.
    addAction(w, classwin::ids::PrintSettingsMenu, ids::pp3::Pp2IssueSettingsItem.of(level),
              designCaption.of(level) + form, [&w] { printPp2Issue(w, true); });
    addAction(w, classwin::ids::PrintMenu, ids::pp3::Pp2IssuePrintItem.of(level), QStringLiteral("แบบการออกประกาศนียบัตร ") + form, [&w] { printPp2Issue(w, false); });
}

} // namespace

void installPp3Commands()
{
    classwin::ClassWindow::addExtension(attachPp3Commands);
}

} // namespace printing::ui
