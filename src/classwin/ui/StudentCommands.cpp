// The student commands of a class window: what their menus share (the hooks of the list, the
// please-wait run, reading the list again), and the menus registered in order. Each menu's
// items and commands are in the file named after the menu (listed in StudentCommands.h).

#include "classwin/ui/StudentCommands.h"
#include "classwin/ui/Log.h"
#include "classwin/ui/StudentCommandSupport.h"

#include "classwin/ui/ClassWindow.h"
#include "classwin/ui/StudentDialogs.h"
#include "core/Feedback.h"
#include "core/UserError.h"
#include "school/AppContext.h"
#include "ui/DataGrid.h"
#include "ui/DatePicker.h"
#include "ui/PleaseWait.h"

namespace classwin {

StudentCommands::StudentCommands(ClassWindow &window) : QObject(&window), m_w(window)
{
    setObjectName(QStringLiteral("StudentCommands"));
    // The plan chooser comes with the curriculum commands (the plan window in choosing mode);
    // without one a new student of a cohort with several plans gets the regular plan.
    datePicker = [this] { return ui::DatePicker::pick(&m_w, QDate::currentDate(), QStringLiteral("วันที่คำนวณ")); };
    fixerDialog = [this] { return ProblemFixerDialog::ask(&m_w); };
    install();
}

void installStudentCommands(ClassWindow &window)
{
    if (!window.findChild<StudentCommands *>(QStringLiteral("StudentCommands"), Qt::FindDirectChildrenOnly))
        new StudentCommands(window);
}

void StudentCommands::install()
{
    addFileMenuItems();
    addStatusItems();
    addChangeItems();
    addToolsItems();
    addAdjustItems();
    addCalcItems();

    db::Dataset &list = m_w.students();
    db::Dataset::Hook previous = list.events.afterScroll;
    list.events.afterScroll = [this, previous](db::Dataset &d) {
        if (previous)
            previous(d);
        keepDetailRows();
    };
    // A row appended in a grid (Down on the last row) becomes a student only when something was
    // typed into it: then it is posted and gets what a new student gets. An untouched one is
    // dropped when the grid leaves it.
    db::Dataset::Hook previousBeforePost = list.events.beforePost;
    list.events.beforePost = [this, previousBeforePost](db::Dataset &d) {
        if (previousBeforePost)
            previousBeforePost(d);
        // A key left by an appended row whose saving failed belongs to no row of this post.
        m_appendedKey.clear();
        if (d.state() == db::Dataset::State::Insert)
            completeAppendedStudent(d);
    };
    // His subject rows are written with his row, in one savepoint: when they cannot be made, his
    // row is not written either and stays in the grid for another try.
    db::Dataset::Hook previousAfterWrite = list.events.afterWrite;
    list.events.afterWrite = [this, previousAfterWrite](db::Dataset &d) {
        if (previousAfterWrite)
            previousAfterWrite(d);
        if (m_appendedKey.isEmpty())
            return;
        const QString key = m_appendedKey, plan = m_appendedPlan;
        m_appendedKey.clear();
        try {
            giveNewStudentRows(m_w.app().database(), m_w.cohort(), key, plan);
        } catch (const db::Error &e) {
            core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::install"), e);
            throw db::Error(NewStudentRowsFailed + e.message(), e.code(), e.sql(), e.endedTransaction());
        }
    };
    // A double-click on an empty list makes a new student, as the edit command does.
    for (const ListView &v : m_w.views())
        if (v.doubleClickOpens)
            if (ui::DataGrid *g = m_w.grid(v.grid))
                g->viewport()->installEventFilter(this);
    // A student number typed into a grid is checked against the other students.
    for (const ListView &v : m_w.views())
        if (ui::DataGrid *g = m_w.grid(v.grid))
            connect(g, &ui::DataGrid::cellEdited, this, [this, g](const QModelIndex &index) {
                const int field = g->datasetModel()->fieldIndex(index.column());
                if (field >= 0 && g->dataset() == &m_w.students()
                    && g->dataset()->field(field).name().compare(QLatin1String("LICENSE"), Qt::CaseInsensitive) == 0) {
                    // After the editor has closed: the message must not come in the middle of its
                    // commit. The row is named by its STD_ID (0: the new row being typed).
                    const qint64 id = g->dataset()->idAt(index.row());
                    QMetaObject::invokeMethod(this, [this, id] { checkStudentNumber(id); }, Qt::QueuedConnection);
                }
            });

    // A new English row carries the student's identity.
    if (db::Dataset *eng = m_w.record().english()) {
        db::Dataset::Hook previousNew = eng->events.onNewRecord;
        eng->events.onNewRecord = [this, previousNew](db::Dataset &d) {
            if (previousNew)
                previousNew(d);
            db::Dataset &students = m_w.students();
            if (students.row() < 0)
                return;
            for (const QString &c : {QStringLiteral("SCLINK"), QStringLiteral("IDCODE"), QStringLiteral("LICENSE")})
                d.copyStoredValue(c, students.value(c));
        };
    }
    keepDetailRows();
}

void StudentCommands::addCommand(const QString &menu, const QString &name, const QString &caption,
                                 std::function<void()> fn)
{
    m_w.addItem(menu, name, caption);
    m_w.setCommand(name, std::move(fn));
}

bool StudentCommands::run(const std::function<void(core::Progress *)> &work)
{
    ui::PleaseWait wait(&m_w);
    try {
        work(&wait);
        wait.end();
        return true;
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::run"), e);
        wait.end();
        m_w.prompter().warn(QStringLiteral("แก้ไขข้อมูลไม่สำเร็จ ไม่มีข้อมูลใดถูกเปลี่ยน\n") + e.message());
    } catch (const core::UserError &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::run"), e);
        wait.end();
        m_w.prompter().warn(e.message());
    }
    return false;
}

void StudentCommands::reread(qint64 stdId)
{
    db::Dataset &list = m_w.students();
    if (!list.isOpen())
        return;
    try {
        list.refresh();
        if (stdId)
            list.locateId(stdId);
        m_w.record().recount();
    } catch (const db::Error &caught) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::reread"), caught);
        // The list shows the new values when it is next read.
    }
    keepDetailRows();
}

bool StudentCommands::settleCurrentStudent()
{
    db::Dataset &list = m_w.students();
    const bool inserting = list.state() == db::Dataset::State::Insert;
    const int rows = list.rowCount();
    list.checkBrowseMode();
    return !(inserting && list.rowCount() < rows);
}

void StudentCommands::checkStudentNumber(qint64 stdId)
{
    db::Dataset &list = m_w.students();
    if (!list.isOpen())
        return;
    const int row = stdId ? list.rowOfId(stdId) : (list.state() == db::Dataset::State::Insert ? list.row() : -1);
    if (row < 0)
        return;
    const QString license = list.valueAt(row, list.fieldIndex(QStringLiteral("LICENSE"))).toString();
    const QString sclink = list.valueAt(row, list.fieldIndex(QStringLiteral("SCLINK"))).toString();
    try {
        if (const auto holder = studentNumberHolder(m_w.app().database(), m_w.cohort(), license, sclink))
            m_w.prompter().warn(duplicateNumberMessage(license, *holder));
    } catch (const db::Error &caught) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::checkStudentNumber"), caught);
        // The check is a help; a failing look-up leaves the value as typed.
    }
}

void StudentCommands::keepDetailRows()
{
    db::Dataset &list = m_w.students();
    if (m_keeping || !list.isOpen() || list.row() < 0 || list.isEditing())
        return;
    const QString key = m_w.currentSclink();
    if (key.isEmpty())
        return;
    // The same student again with nothing written since his rows were kept (a filter keystroke
    // that leaves him first, a redraw): his rows are as they were.
    db::Database &db = m_w.app().database();
    if (key == m_keptKey && db.totalChanges() == m_keptAtChanges)
        return;
    m_keeping = true;
    try {
        // The details follow the list by themselves; they are read again only when a row of
        // theirs was just added or removed.
        if (classwin::keepDetailRows(db, m_w.cohort(), key)) {
            for (db::Dataset *d : {&m_w.record().onet(), m_w.record().english()})
                if (d && d->isOpen() && !d->isEditing())
                    d->refresh();
        }
        m_keptKey = key;
        m_keptAtChanges = db.totalChanges();
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::keepDetailRows"), e);
        m_w.prompter().warn(e.message());
    }
    m_keeping = false;
}

} // namespace classwin
