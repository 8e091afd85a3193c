// The student items straight in the class window's menu เครื่องมือ (ids::ToolsMenu): the
// submenu เล่มที่ เลขที่ ปพ.1, on levels B and C the submenu เลขที่ ปพ.2, the search for duplicated
// students, and on level A แก้ไขปัญหาที่พบบ่อย and ปรับรหัสวิชา เอาช่องว่างออก (which levels B and C
// have in ปรับ, AdjustMenuStudents.cpp).

#include "classwin/ui/Log.h"
#include "classwin/ui/StudentCommandSupport.h"
#include "classwin/ui/StudentCommands.h"

#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "school/AppContext.h"
#include "ui/PleaseWait.h"

#include <QAction>
#include <QMenu>

namespace classwin {

namespace {

// The caption of the duplicates command differs by level.
const school::PerLevel<const char *> kDuplicatesCaption{"ค้นหาชื่อนักเรียนซ้ำ", "ค้นหาข้อมูลซ้ำ", "ค้นหานักเรียก ชื่อซ้ำ"};

} // namespace

// Captions are picked by level and item names by cohort; a null name in StudentItems means that
// this cohort lacks the command, so it is tested before use. Each caption is also handed to the
// command's handler, which shows it again in its question.
void StudentCommands::addToolsItems()
{
    const school::Level &level = m_w.level();
    const ids::StudentItems &n = itemsOf(m_w.cohort());
    const QString &tools = ids::ToolsMenu;

    // PP1 and PP2 numbers.
    const QString pp1 = QLatin1String(n.pp1NumbersMenu);
    m_w.addSubmenu(tools, pp1, QStringLiteral("เล่มที่ เลขที่ ปพ.1"));
    const QString pp1All = school::PerLevel<QString>{QStringLiteral("คำนวณเลข ปพ.1 ใหม่ เพิ่มค่าจากนักเรียนที่เลือกอยู่"),
                                                     QStringLiteral("คำนวณเลข ปพ.1 ใหม่ เพิ่มค่าจากนักเรียนที่เลือก"),
                                                     QStringLiteral("คำนวณเลข ปพ.1 ใหม่ เพิ่มค่าจากนักเรียนที่เลือก")}
                               .of(level);
    // The caption for empty rows is the full caption plus a suffix, so a change to pp1All shows in
    // both items. The first level's suffix begins with two spaces, the others with one.
    const QString pp1Empty = pp1All +
        school::PerLevel<QString>{QStringLiteral("  เฉพาะนักเรียนที่ไม่มีข้อมูล"), QStringLiteral(" เฉพาะนักเรียนที่ไม่มีข้อมูล"),
                                  QStringLiteral(" เฉพาะนักเรียนที่ไม่มีข้อมูล")}
            .of(level);
    // The caption is captured by value because the handler runs long after this function's locals
    // are gone. The flag is onlyEmpty: false here, true for the item below.
    addCommand(pp1, n.pp1NumbersAll, pp1All, [this, pp1All] { renumberPp1(pp1All, false); });
    addCommand(pp1, n.pp1NumbersEmpty, pp1Empty, [this, pp1Empty] { renumberPp1(pp1Empty, true); });
    // A check mark, on at first, that each choice turns off or on; nothing reads it.
    if (QAction *automatic = m_w.addItem(pp1, ids::AutomaticPp1NumbersItem, QStringLiteral("เลขที่ ปพ.๑ อัตโนมัติ"))) {
        automatic->setCheckable(true);
        automatic->setChecked(true);
        automatic->setEnabled(true);
    }
    // Without a name for the submenu, neither it nor its two commands are added.
    if (n.pp2NumbersMenu) {
        const QString pp2 = QLatin1String(n.pp2NumbersMenu);
        m_w.addSubmenu(tools, pp2, QStringLiteral("เลขที่ ปพ.2"));
        const QString all = QStringLiteral("คำนวณเลข ปพ.2 ใหม่ เพิ่มค่าจากนักเรียนที่เลือกไว้");
        const QString empty = all + QStringLiteral("  เฉพาะนักเรียนที่ไม่มีข้อมูล");
        addCommand(pp2, n.pp2NumbersAll, all, [this, all] { renumberPp2(all, false); });
        addCommand(pp2, n.pp2NumbersEmpty, empty, [this, empty] { renumberPp2(empty, true); });
    }

    // Straight in the Tools menu: duplicates; level A also the fixer and the subject codes.
    const QString dup = QString::fromUtf8(kDuplicatesCaption.of(level));
    m_w.menu(tools)->addSeparator();
    addCommand(tools, n.removeDuplicates, dup, [this, dup] { removeDuplicates(dup); });
    if (n.problemFixer)
        addCommand(tools, n.problemFixer, QStringLiteral("แก้ไขปัญหาที่พบบ่อย"), [this] { fixCommonProblems(); });
    if (ClassLevel::of(level).codesInToolsMenu)
        addCommand(tools, n.subjectCodes, kCodesCaption, [this] { removeBlanksFromCodes(kCodesCaption); });
}

// Reads the given columns for the current student and those below it in the list's present order.
// With 5 rows and row() at 2, the ids of rows 2, 3 and 4 are taken.
QList<StudentRow> StudentCommands::rowsFromCurrent(const QStringList &columns) const
{
    db::Dataset &list = m_w.students();
    QList<qint64> ids;
    for (int r = std::max(0, list.row()); r < list.rowCount(); ++r)
        ids << list.idAt(r);
    // A negative row() means no current student. The loop, which starts at 0 in that case, has
    // then gathered the whole list, so the ids are dropped to keep a renumbering from reaching
    // everyone.
    if (list.row() < 0)
        ids.clear();
    return readStudents(m_w.app().database(), m_w.cohort(), columns, &ids);
}

// Asks first, then reads the rows from the current student down, has the new numbers worked out by
// the free function of the same name, and stores them with applyChanges(). The list is reread only
// when run() reports success.
void StudentCommands::renumberPp1(const QString &caption, bool onlyEmpty)
{
    const school::Level &level = m_w.level();
    const QString ask = school::PerLevel<QString>{QStringLiteral("ต้องการ คำนวณ เล่มที่ เลขที่ ปพ.1 "),
                                                  QStringLiteral("ต้องการ "), QStringLiteral("ต้องการ ")}
                            .of(level);
    if (!m_w.prompter().confirm(ask + caption))
        return;
    // Taken before the work starts, so that reread() can be given the student who was current when
    // the command was chosen.
    const qint64 current = m_w.students().currentId();
    if (run([&](core::Progress *p) {
            m_w.students().checkBrowseMode();
            const QList<StudentRow> rows = rowsFromCurrent({QStringLiteral("NOBOOK"), QStringLiteral("NOBILL")});
            // The classwin:: prefix is needed: inside the class the bare name finds this method,
            // which hides the free function.
            applyChanges(m_w.app().database(), m_w.cohort(),
                         classwin::renumberPp1(rows, onlyEmpty, ClassLevel::of(level).renumbersPp1ByBook), kWorking, p);
        }))
        reread(current);
}

// Takes the same steps as renumberPp1(), but with one wording of the question for all levels and
// with the Status and NoPP2 columns.
void StudentCommands::renumberPp2(const QString &caption, bool onlyEmpty)
{
    if (!m_w.prompter().confirm(QStringLiteral("ต้องการ ") + caption))
        return;
    const qint64 current = m_w.students().currentId();
    if (run([&](core::Progress *p) {
            m_w.students().checkBrowseMode();
            const QList<StudentRow> rows = rowsFromCurrent({QStringLiteral("Status"), QStringLiteral("NoPP2")});
            applyChanges(m_w.app().database(), m_w.cohort(), classwin::renumberPp2(rows, onlyEmpty), kWorking, p);
        }))
        reread(current);
}

// Works in two separate runs, a search and a deletion, with the second question between them, so
// nothing is deleted until the user has been asked about what was found.
void StudentCommands::removeDuplicates(const QString &question)
{
    if (!m_w.prompter().ask(question))
        return;
    // Declared outside the run because the search fills it and the questions, the deletion and the
    // report below all use it.
    DuplicateFindings found;
    if (!run([&](core::Progress *) {
            m_w.students().checkBrowseMode();
            found = findDuplicateStudents(m_w.app().database(), m_w.cohort());
        }))
        return;
    if (found.isEmpty()) {
        m_w.prompter().inform(QStringLiteral("ไม่พบข้อมูลซ้ำ"));
        return;
    }
    // Rows of one number that are different students are only shown, never deleted.
    const QString conflicts = duplicateConflictReport(found);
    // Something was found but nothing can be removed, so the conflicts are shown and the second
    // question is skipped.
    if (found.removals.isEmpty()) {
        m_w.prompter().warn(conflicts);
        return;
    }
    // A refusal deletes nothing, yet the conflicts are still shown, as they need attention either
    // way.
    if (!m_w.prompter().askDefaultNo(duplicateRemovalQuestion(found))) {
        if (!conflicts.isEmpty())
            m_w.prompter().warn(conflicts);
        return;
    }
    QList<RemovedStudent> removed;
    if (!run([&](core::Progress *p) { removed = removeDuplicateStudents(m_w.app().database(), m_w.cohort(), found, p); }))
        return;
    // No id is passed here, unlike after a renumbering: the student who was current may be among
    // those deleted.
    reread();
    QStringList lines;
    // Number and name go into one arg() call, which fills both places in a single pass; with two
    // chained calls a %2 inside the first text would be replaced as well. std::as_const keeps the
    // loop from detaching the list.
    for (const RemovedStudent &r : std::as_const(removed))
        lines << QStringLiteral("เลขประจำตัว %1  %2").arg(r.license, r.name.trimmed());
    // The count is filled in before the lines are appended, so a percent sign in a name is never
    // taken for a placeholder.
    QString report = QStringLiteral("ลบข้อมูลซ้ำ %1 รายการ\n").arg(removed.size()) + lines.join(QLatin1Char('\n'));
    if (!conflicts.isEmpty())
        report += QStringLiteral("\n\n") + conflicts;
    m_w.prompter().inform(report);
}

// Gets the choice through the fixerDialog callable; when none is set, or the dialog gives no
// choice, the command ends without touching anything.
void StudentCommands::fixCommonProblems()
{
    const std::optional<FixerChoice> choice = fixerDialog ? fixerDialog() : std::nullopt;
    if (!choice)
        return;
    FixerReport report;
    {
        // Lives only in this block, so the wait display is over before the errors are shown and
        // the list is reread.
        ui::PleaseWait wait(&m_w);
        try {
            // Must succeed before the fixer runs: a db::Error here is logged and shown, and the
            // command stops with no repair begun.
            m_w.students().checkBrowseMode();
        } catch (const db::Error &e) {
            core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::fixCommonProblems"), e);
            m_w.prompter().warn(e.message());
            return;
        }
        report = runProblemFixer(m_w.app().database(), m_w.cohort(), *choice, m_w.prompter(), &wait);
        wait.end();
    }
    if (!report.errors.isEmpty())
        m_w.prompter().warn(report.errors.join(QLatin1Char('\n')));
    // Done even when the report lists errors, since other repairs may have changed rows.
    reread();
}

} // namespace classwin
