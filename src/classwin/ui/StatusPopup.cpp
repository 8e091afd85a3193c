// The class window's status pop-up (ids::StatusPopup, the grids' right-button menu): the
// student statuses (statusValues) written into the current student, and ซ้ำชั้น, repeating a
// class.

#include "classwin/ui/Log.h"
#include "classwin/ui/StudentCommandSupport.h"
#include "classwin/ui/StudentCommands.h"

#include "classwin/RepeatClass.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "school/AppContext.h"
#include "ui/PleaseWait.h"

#include <QAction>
#include <QMenu>

namespace classwin {

// Item names and statuses are paired by position, so the order of statusValues decides which
// command writes which value, and it must hold at least four.
void StudentCommands::addStatusItems()
{
    const ids::StudentItems &n = itemsOf(m_w.cohort());
    const QStringList values = statusValues();
    for (int i = 0; i < 4; ++i) {
        const QString &value = values[i];
        m_w.addItem(ids::StatusPopup, QLatin1String(n.status[i]), value);
        // The lambda captures its own copy of the text, as the list it comes from ends with this
        // method.
        m_w.setCommand(QLatin1String(n.status[i]), [this, value] { setStatus(value); });
    }
    m_w.menu(ids::StatusPopup)->addSeparator()->setObjectName(QLatin1String(n.statusSeparator));
    m_w.addItem(ids::StatusPopup, QLatin1String(n.repeatClass), StatusRepeat);
    m_w.setCommand(QLatin1String(n.repeatClass), [this] { repeatClass(); });
}

void StudentCommands::setStatus(const QString &value)
{
    db::Dataset &list = m_w.students();
    // On an empty list there is nobody to give a status.
    if (!list.isOpen() || list.isEmpty() || list.row() < 0)
        return;
    try {
        // A row already being edited is not opened again; what was typed into it is posted
        // together with the status.
        if (!list.isEditing())
            list.edit();
        list.setValue(QStringLiteral("Status"), value);
        list.post();
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::setStatus"), e);
        // Drops the whole pending edit, earlier typing included, so the row is out of editing
        // before the message appears.
        list.cancel();
        m_w.prompter().warn(e.message());
    }
}

void StudentCommands::repeatClass()
{
    db::Dataset &list = m_w.students();
    if (!list.isOpen() || list.isEmpty() || list.row() < 0)
        return;
    try {
        // Pending typing is saved before the question is asked. An untouched new row is dropped
        // instead, and the command ends silently, since the list then stands on a different
        // student.
        if (!settleCurrentStudent())
            return;
    } catch (const db::Error &e) {
        core::logCaught(lcClasswinUi, QStringLiteral("StudentCommands::repeatClass"), e);
        m_w.prompter().warn(e.message());
        return;
    }
    if (!m_w.prompter().confirm(repeatQuestion(m_w.cohort(), m_w.classText())))
        return;
    const QString name = list.findField(QStringLiteral("CalName")).asString();
    const qint64 id = list.currentId();
    ui::PleaseWait wait(&m_w);
    // The namespace is spelt out because the method of the same name hides the free function.
    const RepeatOutcome out = classwin::repeatClass(m_w.app().database(), m_w.cohort(), m_w.classText(), m_w.currentSclink(),
                                                    name, &wait);
    // Closes the waiting window before a message is shown.
    wait.end();
    if (out.result == RepeatOutcome::Refused)
        m_w.prompter().inform(out.message);
    else if (out.result == RepeatOutcome::Failed)
        m_w.prompter().warn(out.message);
    else {
        // Only success reads the list again, and the id taken beforehand puts it back on the same
        // student.
        reread(id);
        m_w.prompter().inform(out.message);
    }
}

} // namespace classwin
