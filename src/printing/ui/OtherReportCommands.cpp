/*
 * Adds printing and tool items to a class window's menus: a report over the selected students from
 * a template of the level's family, an editor for the list of special abilities, and groups of
 * items that start hidden. installOtherReportCommands() registers attachOtherReportCommands(),
 * which fills the menus of the window it is given. A report command builds an OtherReportForm on
 * the stack and hands it to runPrintJob(), which calls back for template, staging and binding. The
 * special abilities travel from their file to the dialog, back to the file, and then to the PP7
 * page's pick list.
 */
#include "printing/ui/OtherReportCommands.h"
#include "printing/ui/PrintingIds.h"
#include "printing/ui/Log.h"

#include "classwin/ui/ClassWindow.h"
#include "classwin/ui/ListPage.h"
#include "core/Feedback.h"
#include "core/UserError.h"
#include "db/Database.h"
#include "printing/OtherReports.h"
#include "printing/Pp1Print.h"
#include "printing/Pp3Print.h"
#include "printing/Pp7AbilityList.h"
#include "printing/TemplateFileCopy.h"
#include "printing/ui/Pp1SettingsDialog.h"
#include "printing/ui/PrintCall.h"
#include "printing/ui/PrintJob.h"
#include "report/Report.h"
#include "school/AppContext.h"
#include "school/Level.h"

#include <QDialogButtonBox>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace printing::ui {

// The dialog only edits text: both buttons just close it, and storing the lines is left to
// editSpecialAbilities(), which looks at the result code.
SpecialAbilitiesDialog::SpecialAbilitiesDialog(const QStringList &lines, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ความสามารถพิเศษ"));
    auto *layout = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(ids::other::SpecialAbilitiesText);
    m_text->setPlainText(lines.join(QLatin1Char('\n')));
    layout->addWidget(m_text);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("บันทึก"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("SaveButton"));
    buttons->addButton(QStringLiteral("ออก"), QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CloseButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(360, 300);
    // Fixes the window at the 360 x 300 just set, so this must follow resize().
    setFixedSize(size());
}

// Reads the text box anew at each call, so it also gives the edited text after exec() has
// returned, as long as the dialog object exists.
QStringList SpecialAbilitiesDialog::lines() const
{
    return textLines(m_text->toPlainText());
}

namespace {

// The key of the pick list on the PP7 page. Opening a window and saving the list must both use it,
// or the saved lines would go to another field than the one filled at the start.
const QString SpecialAbilityField = QStringLiteral("PP7Extra");

// Searches the window's children by object name and gives null when there is no such page, so
// callers test the result.
classwin::ListPage *pp7Page(classwin::ClassWindow &w)
{
    return w.findChild<classwin::ListPage *>(classwin::ids::Pp7Page);
}

// Any template of the level's family, printed over the students selected in the view that shows.
class OtherReportForm : public PrintForm {
public:
    // Keeps a reference to the window, so the form must not outlive it; printOtherReport() holds
    // it for one job only.
    explicit OtherReportForm(classwin::ClassWindow &w) : m_w(w) {}

    TemplateFamily family() const override { return otherReportsFamily(m_w.level()); }
    QByteArray builtInTemplate() const override { return otherReportsBuiltInTemplate(m_w.level()); }

    bool stage(PrintJob &job) override
    {
        // Staging is given the database and the student ids, not the pages, so edits still pending
        // in the window have to be saved first or the report would miss them.
        savePendingEdits(m_w);
        stageOtherReports(job.context.database(), m_w.level(), m_w.cohortYear(), m_w.selectedIds());
        return true;
    }
    report::Report &bind(PrintJob &job) override
    {
        // The report draws on two sources: the database that stage() has written to, and the
        // window's own student dataset. The header is built here from the window's class text and
        // academic year, so it shows what the window shows at the time of the job.
        bindOtherReports(job.report, job.context.database(), m_w.level(), m_w.cohortYear(),
                         schoolHeader(job.context, m_w.classText(), m_w.academicYear()), datasetSource(m_w.students()));
        job.report.setAppPath(job.context.appPath());
        return job.report;
    }

private:
    classwin::ClassWindow &m_w;
};

// The settings menu passes true for design and the print menu false; everything else about the two
// commands is the same.
void printOtherReport(classwin::ClassWindow &w, bool design)
{
    OtherReportForm form(w);
    runPrintJob(form, w, design);
}

// A menu group the window keeps hidden and disabled, with its items; "a>b,c" is a group a with
// the items b and c, "N8=หน้าหลัง" an item with its object name. The items carry no command
// unless hiddenCommand() gives them one.
struct HiddenGroup {
    // Searched for the window's level code as a substring, so a row could serve two levels with a
    // text such as "23".
    const char *levels;  // the level codes whose window has it
    ids::ClassMenu menu; // print settings, print, or แฟ้ม → Reset แบบพิมพ์
    const char *name;    // object name, or empty
    const char *caption;
    // Empty for an entry that is a plain menu item instead of a submenu.
    const char *items;   // "|"-separated
};

// Within one menu the rows appear in table order. An object name is also the key by which
// hiddenCommand() finds a command, so changing a name here can cut the item off from it. N711
// stands in two rows, for levels 2 and 3; a window takes the rows of its own level, so it gets one
// of them.
const HiddenGroup HiddenGroups[] = {
    {"1", ids::ClassMenu::PrintSettings, "", "รายงานผลการเรียน",
     "ภาคการศึกษาที่ 1 แยกกลางภาคปลายภาค>ป.1,ป.2,ป.3,ป.4,ป.5,ป.6|ภากการศึกษาที่ 1 รวม>ป.1,ป.2,ป.3,ป.4,ป.5,ป.6|"
     "ผลการเรียนประจำปีการศึกษา>ป.1,ป.2,ป.3,ป.4,ป.5,ป.6|ผลการเรียนประจำปีการศึกษา ไม่แสดงคะแนน>ป.1,ป.2,ป.3,ป.4,ป.5,ป.6"},
    {"1", ids::ClassMenu::Print, "", "รายงานผลการเรียน",
     "ภาคการศึกษาที่ 1 แยกกลางภาคปลายภาค>ป.1,ป.2,ป.3,ป.4,ป.5,ป.6|ภากการศึกษาที่ 1 รวม>ป.1,ป.2,ป.3,ป.4,ป.5,ป.6|"
     "ผลการเรียนประจำปีการศึกษา>ป.1,ป.2,ป.3,ป.4,ป.5,ป.6|ผลการเรียนประจำปีการศึกษา ไม่แสดงคะแนน>ป.1,ป.2,ป.3,ป.4,ป.5,ป.6"},
    {"1", ids::ClassMenu::Print, "", "ปพ.7 : ป แบบก่อนปี 2555", "หนังสือรับรองการเป็นนักเรียนของโรงเรียน|หนังสือรับรองผลการเรียนของนักเรียน"},
    {"1", ids::ClassMenu::PrintSettings, "", "ปพ.7 : ป แบบก่อนปี 2555", "ปพ.7 หนังสือรับรองการเป็นนักเรียนของโรงเรียน"},
    {"1", ids::ClassMenu::ResetForms, "", "ปพ.1 : ป", ""},
    {"1", ids::ClassMenu::ResetForms, "", "ปพ.3 : ป", ""},
    {"1", ids::ClassMenu::ResetForms, "", "ปพ.6 : ป", ""},
    {"1", ids::ClassMenu::ResetForms, "", "ปพ.7 : ป", ""},
    {"1", ids::ClassMenu::Print, "", "ผลการประเมินแยกรายวิชา", "ป.1|ป.2|ป.3|ป.4|ป.5|ป.6"},
    {"1", ids::ClassMenu::PrintSettings, "", "ปพ.1 : ป แบบก่อนปี 2555", ""},
    {"1", ids::ClassMenu::Print, "", "ปพ.1 : ป แบบก่อนปี 2555", "ต้นฉบับ>หน้าแรก,หน้าหลัง|สำเนา>หน้าแรก,หน้าหลัง"},
    {"2", ids::ClassMenu::ResetForms, "", "ปพ.3 : บ", ""},
    {"2", ids::ClassMenu::ResetForms, "N145", "รายงานผลการเรียน", ""},
    {"3", ids::ClassMenu::ResetForms, "N140", "รายงานผลการเรียน", ""},
    {"2", ids::ClassMenu::PrintSettings, "", "ปพ.7 : บ แบบก่อนปี 2555", "ปพ.7 (หนังสือรับรองการเป็นนักเรียนของโรงเรียน)"},
    {"2", ids::ClassMenu::PrintSettings, "N125551", "ปพ.1 : บ แบบก่อนปี 2555", ""},
    {"3", ids::ClassMenu::PrintSettings, "N117", "ปพ.1 : พ แบบก่อนปี 2555", ""},
    {"2", ids::ClassMenu::Print, "", "ปพ.2 : บ แบบก่อนปี 2555", "หน้าแรก|หน้าหลัง"},
    {"2", ids::ClassMenu::Print, "", "ปพ.3 : บ แบบก่อนปี 2555", "A42=หน้าแรก|N8=หน้าหลัง"},
    {"3", ids::ClassMenu::Print, "N325551", "ปพ.3 : พ แบบก่อนปี 2555", "A42=หน้าแรก|N8=หน้าหลัง"},
    {"2", ids::ClassMenu::Print, "", "ปพ.7 : บ แบบก่อนปี 2555", "หนังสือรับรองการเป็นนักเรียนของโรงเรียน"},
    {"2", ids::ClassMenu::Print, "N80", "บัตรประจำตัวนักเรียน", ""},
    {"2", ids::ClassMenu::ResetForms, "N224", "ปพ.2 : บ", ""},
    {"2", ids::ClassMenu::ResetForms, "N711", "ปพ.7 : บ", ""},
    {"3", ids::ClassMenu::ResetForms, "N220", "ปพ.2 : พ", ""},
    {"3", ids::ClassMenu::ResetForms, "N711", "ปพ.7 : พ", ""},
    {"3", ids::ClassMenu::Print, "", "ปพ.2 : พ แบบก่อนปี 2555", "หน้าแรก|หน้าหลัง"},
};

// Sets both flags, so code that brings an item back must make it visible and enable it; visible
// alone leaves it greyed out.
void hide(QAction *a)
{
    a->setVisible(false);
    a->setEnabled(false);
}

// The PP1 print settings of the level, opened from the hidden item of the forms before 2555:
// the same dialog, marked with that year.
void openPp1SettingsBefore2555(classwin::ClassWindow &w)
{
    Pp1SettingsDialog dlg(w.app().database(), w.level(), w.cohortYear(), w.app().academicYear(), &w);
    // Only changes the year label in the dialog. The settings loaded and saved are the same ones
    // the ordinary settings item edits.
    dlg.setModeSet(QStringLiteral("2554"));
    dlg.exec();
}

// The reset items that copy template files (upper secondary): asked first, then told.
void resetTemplateFiles(classwin::ClassWindow &w, const TemplateFileCopy &copy)
{
    // A refusal leaves before any file is touched.
    if (!w.prompter().ask(resetQuestion(copy.caption)))
        return;
    // The copying happens while the message's arguments are evaluated, so the files are already
    // done when the message appears, and its text depends on the outcome.
    w.prompter().inform(templateCopyMessage(copy, copyTemplateFiles(w.app().appPath(), copy)));
}

// The command of a hidden item, if it has one. The items stay hidden and disabled; the command is
// connected so that the item works wherever it is shown.
std::function<void()> hiddenCommand(classwin::ClassWindow &w, const QString &name)
{
    // One name for each of the levels 2 and 3; both open the same dialog, which takes the level
    // from the window.
    if (name == QLatin1String("N125551") || name == QLatin1String("N117"))
        return [&w] { openPp1SettingsBefore2555(w); };
    // The copy description is captured by value because the optional is gone by the time the item
    // is triggered. The window can be captured by reference, since hiddenItem() makes it the
    // context of the connection, which ends with it.
    if (const std::optional<TemplateFileCopy> copy = templateFileCopy(w.level(), name))
        return [&w, c = *copy] { resetTemplateFiles(w, c); };
    // An empty function tells hiddenItem() to connect nothing.
    return {};
}

// Splits at the first "=": "A42=หน้าแรก" has it at index 3, which gives the object name "A42" and
// the caption "หน้าแรก". Text without "=" is all caption and gets no name.
QAction *hiddenItem(classwin::ClassWindow &w, QMenu *menu, const QString &item)
{
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    QAction *a = menu->addAction(eq < 0 ? item : item.mid(eq + 1));
    if (eq >= 0)
        a->setObjectName(item.left(eq));
    if (const std::function<void()> run = hiddenCommand(w, a->objectName()))
        QObject::connect(a, &QAction::triggered, &w, run);
    return a;
}

void addHiddenGroups(classwin::ClassWindow &w)
{
    const QString code = w.level().code();
    for (const HiddenGroup &g : HiddenGroups) {
        QMenu *menu = w.menu(ids::menuName(g.menu));
        // A row is passed over when the window lacks the menu or the level does not match.
        if (!menu || !QLatin1String(g.levels).contains(code))
            continue;
        const QString items = QString::fromUtf8(g.items);
        if (items.isEmpty()) {
            // Builds "name=caption" for hiddenItem(). With an empty name the text starts with "=",
            // found at index 0, so the "=" is still stripped from the caption and the name stays
            // empty.
            hide(hiddenItem(w, menu, QLatin1String(g.name) + QLatin1Char('=') + QString::fromUtf8(g.caption)));
            continue;
        }
        QMenu *group = menu->addMenu(QString::fromUtf8(g.caption));
        group->menuAction()->setObjectName(QLatin1String(g.name));
        // Only the group's own entry is hidden. The items inside keep their normal state and are
        // out of reach because the group is, so showing the group brings them all back.
        hide(group->menuAction());
        for (const QString &item : items.split(QLatin1Char('|'))) {
            // "ต้นฉบับ>หน้าแรก,หน้าหลัง" becomes a submenu "ต้นฉบับ" with two leaves; an item
            // without ">" goes straight into the group. The leaves bypass hiddenItem(), so a
            // "name=" prefix is not understood there and they get no command.
            const QStringList parts = item.split(QLatin1Char('>'));
            if (parts.size() == 1) {
                hiddenItem(w, group, item);
                continue;
            }
            QMenu *sub = group->addMenu(parts[0]);
            for (const QString &leaf : parts[1].split(QLatin1Char(',')))
                sub->addAction(leaf);
        }
    }
}

void attachOtherReportCommands(classwin::ClassWindow &w)
{
    const school::Level &level = w.level();
    const QString caption = QStringLiteral("รายงานอื่นๆ");
    const QString settingsItem = ids::other::SettingsItem.of(level);
    const QString printItem = ids::other::PrintItem.of(level);
    // The command is attached only if addItem() returns true. It captures the window by reference
    // and reads level, cohort and selection when it runs, not now.
    if (w.addItem(classwin::ids::PrintSettingsMenu, settingsItem, caption))
        w.setCommand(settingsItem, [&w] { printOtherReport(w, true); });
    if (w.addItem(classwin::ids::PrintMenu, printItem, caption))
        w.setCommand(printItem, [&w] { printOtherReport(w, false); });
    if (keepsSpecialAbilityList(level)) {
        if (w.addItem(classwin::ids::ToolsMenu, ids::other::SpecialAbilities, QStringLiteral("ความสามารถพิเศษ")))
            w.setCommand(ids::other::SpecialAbilities, [&w] { editSpecialAbilities(w); });
        // The list kept from an earlier session is offered from the start; one that cannot be
        // read is told when the registrar opens it for editing.
        try {
            // Without a saved list, or without a PP7 page, the pick list stays as the page made
            // it.
            if (const std::optional<QStringList> saved = readSpecialAbilities(w.app().appPath()))
                if (classwin::ListPage *page = pp7Page(w))
                    page->setPickList(SpecialAbilityField, *saved);
        } catch (const core::UserError &e) {
            // Logged and not passed on, so an unreadable list does not stop the window from
            // opening and the hidden groups below are still added.
            core::logCaught(lcPrintingUi, QStringLiteral("attachOtherReportCommands"), e);
        }
    }
    addHiddenGroups(w);
}

} // namespace

void editSpecialAbilities(classwin::ClassWindow &w, const std::function<int(SpecialAbilitiesDialog &)> &exec)
{
    const QString appPath = w.app().appPath();
    const QString title = QStringLiteral("ความสามารถพิเศษ");
    try {
        // A missing file is written with the defaults before the dialog shows, so it exists
        // afterwards even if the user leaves with "ออก".
        SpecialAbilitiesDialog dialog(ensureSpecialAbilities(appPath), &w);
        if ((exec ? exec(dialog) : dialog.exec()) != QDialog::Accepted)
            return;
        const QStringList lines = dialog.lines();
        // The file is written before the page is updated: if saving raises a UserError, the column
        // keeps offering its former list.
        saveSpecialAbilities(appPath, lines);
        if (classwin::ListPage *page = pp7Page(w))
            page->setPickList(SpecialAbilityField, lines);
    } catch (const core::UserError &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("editSpecialAbilities"), e);
        QMessageBox::warning(&w, title, e.message());
    }
}

void installOtherReportCommands()
{
    // The flag lasts for the whole process, so later calls do not register the function again and
    // the windows do not get the items twice.
    static bool installed = false;
    if (!installed)
        classwin::ClassWindow::addExtension(attachOtherReportCommands);
    installed = true;
}

} // namespace printing::ui
