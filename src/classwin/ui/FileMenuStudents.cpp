// The student items of the class window's menu แฟ้ม (ids::FileMenu): new, edit and delete a
// student (ids::NewStudent, EditStudent, DeleteStudent), with what the grids do alike: a
// double-click on an empty list makes a new student, and a row appended in a grid becomes one.

#include "classwin/ui/Log.h"
#include "classwin/ui/StudentCommands.h"

#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "core/UserError.h"
#include "school/AppContext.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

namespace classwin {

void StudentCommands::addFileMenuItems()
{
    m_w.setCommand(ids::NewStudent, [this] { newStudent(); });
    m_w.setCommand(ids::EditStudent, [this] { editStudent(); });
    m_w.setCommand(ids::DeleteStudent, [this] { deleteStudent(); });
}

// Returns the new student's SCLINK, or an empty string when the list is closed or a db::Error or
// UserError stops the work before he is added. addStudent writes through the database, not through
// the list, so the list shows him only after reread().
QString StudentCommands::newStudent()
{
    db::Dataset &list = m_w.students();
    if (!list.isOpen())
        return {};
    db::Database &db = m_w.app().database();
    QString key;
    try {
        // Stands inside the try so that a failure here is reported like a failed insert and no
        // student is added.
        list.checkBrowseMode();
        const StudyPlan plan = choosePlan(studyPlans(db, m_w.cohort()), planChooser);
        key = addStudent(db, m_w.cohort(), plan);
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::newStudent"), e);
        m_w.prompter().warn(QStringLiteral("เพิ่มนักเรียนไม่สำเร็จ\n") + e.message());
        return {};
    } catch (const core::UserError &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::newStudent"), e);
        m_w.prompter().warn(QStringLiteral("เพิ่มนักเรียนไม่สำเร็จ\n") + e.message());
        return {};
    }
    reread();
    if (!m_w.locateStudent(key)) {
        // The search bar hides him: it is cleared so that the record window opens on him.
        m_w.firstSearchText()->clear();
        m_w.secondSearchText()->clear();
        // The record's filter is emptied directly because ClassWindow::applyFilter would first
        // take the search bar, room boxes included, back into it.
        m_w.record().setFilterInput(FilterInput{});
        m_w.statusBox()->setCurrentText(StatusAll);
        try {
            // A failure here only warns: the student already exists, so the method goes on and
            // still returns his key.
            m_w.record().applyFilter();
        } catch (const db::Error &e) {
            core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::newStudent"), e);
            m_w.prompter().warn(e.message());
        }
        m_w.locateStudent(key);
    }
    keepDetailRows();
    emit m_w.studentActivated(key);
    return key;
}

void StudentCommands::editStudent()
{
    db::Dataset &list = m_w.students();
    if (!list.isOpen())
        return;
    // An empty list that is being edited holds a row still being typed, so it must not start a
    // second new student.
    if (list.isEmpty() && !list.isEditing()) {
        newStudent();
        return;
    }
    m_w.activateCurrent();
}

void StudentCommands::deleteStudent()
{
    db::Dataset &list = m_w.students();
    if (!list.isOpen() || list.isEmpty() || list.row() < 0)
        return;
    // The message says that nothing was deleted, so it serves only the steps up to
    // deleteStudentRow; reread() stays outside the try.
    const auto failed = [this](const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::deleteStudent"), e);
        m_w.prompter().warn(QStringLiteral("ลบข้อมูลไม่สำเร็จ ไม่มีข้อมูลใดถูกลบ\n") + e.message());
    };
    try {
        // Comes before the name and id are read, so the question and the deletion concern the
        // settled row. False ends the command without a message.
        if (!settleCurrentStudent())
            return;
    } catch (const db::Error &e) {
        failed(e);
        return;
    }
    // SNAME and FNAME join without a space: นาย, สมชาย and ใจดี give "นายสมชาย ใจดี".
    const QString name = list.field(QStringLiteral("SNAME")).asString() + list.field(QStringLiteral("FNAME")).asString() +
                         QLatin1Char(' ') + list.field(QStringLiteral("LNAME")).asString();
    if (!m_w.prompter().askDefaultNo(deleteStudentQuestion(list.field(QStringLiteral("LICENSE")).asString(), name)))
        return;
    try {
        deleteStudentRow(m_w.app().database(), m_w.cohort(), list.currentId());
    } catch (const db::Error &e) {
        failed(e);
        return;
    }
    reread();
}

// Only fills the row's fields and posts nothing; a database error passes to the caller.
void StudentCommands::completeAppendedStudent(db::Dataset &row)
{
    db::Database &db = m_w.app().database();
    const StudyPlan plan = choosePlan(studyPlans(db, m_w.cohort()), planChooser);
    // What the user typed stays; every other column gets a new student's value.
    for (const auto &v : newStudentValues(db, m_w.cohort(), plan)) {
        const db::Field f = row.findField(v.first);
        // A typed FNAME is kept, while an empty writable column takes its value from
        // newStudentValues.
        if (f.isValid() && f.isWritable() && f.asString().isEmpty())
            f.setValue(v.second);
    }
    // Read back from the row after the loop, so a typed SCLINK wins over the generated one.
    m_appendedKey = row.value(QStringLiteral("SCLINK")).toString();
    m_appendedPlan = plan.code;
}

bool StudentCommands::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the double-click from the grid; during an edit it passes through.
    if (event->type() == QEvent::MouseButtonDblClick && m_w.students().isOpen() && m_w.students().isEmpty()
        && !m_w.students().isEditing()) {
        editStudent();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace classwin
