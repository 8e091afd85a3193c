// What the record window's controls do with the keyboard and the mouse: the event filter over
// every control (the grids' and fields' menus, caption clicks, the remark editor on a click),
// the saves when a control is left, and where Enter goes: along the particulars and the summary,
// down a grid's rows and on to the next grid, through the O-NET marks, and on to the next student.
#include "record/ui/RecordWindow.h"

#include "classwin/Students.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "record/CaptionStore.h"
#include "record/RecordKeys.h"
#include "record/RichRemark.h"
#include "record/RecordWindowIds.h"
#include "record/ui/NationalTestPanel.h"
#include "record/ui/RecordForm.h"
#include "record/ui/RecordGrid.h"
#include "record/ui/RemarkEditor.h"
#include "record/ui/RemarksPanel.h"
#include "record/ui/TermPages.h"
#include "school/AppContext.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace record {

namespace ids = recordwindow;

// ---------------------------------------------------------------- events and exits

bool RecordWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return QDialog::eventFilter(watched, event);
    // The combo's line edit stands for the combo.
    if (auto *c = qobject_cast<QComboBox *>(w->parentWidget()); c && c->lineEdit() == w)
        w = c;
    // The grids' menu opens on the right button's release over their cells.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        for (int n = 1; n <= 20; ++n) {
            if (grid(n) && grid(n)->viewport() == w && (n != 19 || !level().isPrimary())) {
                QTimer::singleShot(0, this, [this, n] { gridMenu(n); });
                return true;
            }
        }
    }
    // The rich-text boxes are watched through their viewports.
    if (auto *r = qobject_cast<QTextEdit *>(w->parentWidget()); r && r->viewport() == w)
        w = r;
    if (event->type() == QEvent::ContextMenu && wiringOf(w))
        return true; // the field menu stands in for it
    if (event->type() == QEvent::MouseButtonPress) {
        if (controlPressed(w, static_cast<QMouseEvent *>(event)->button()))
            return true;
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && enterPressed(w))
            return true;
    } else if (event->type() == QEvent::FocusOut && !m_closing && isVisible()) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
        controlLeft(w);
    }
    return QDialog::eventFilter(watched, event);
}

void RecordWindow::controlLeft(QWidget *w)
{
    if (!m_data->isOpen())
        return;
    db::Dataset &s = m_data->students();
    // What the control still holds goes into the row first.
    if (s.isEditing())
        emit s.updateRecord();
    if (m_nationalTest->isBox(w)) {
        if (db::Dataset *o = m_data->onet(); o && o->isEditing())
            emit o->updateRecord();
        guarded([this] { m_data->onetLeft(); });
    } else {
        switch (exitOfControl(w->objectName())) {
        case ControlExit::Year:
            guarded([this] { m_data->yearLeft(); });
            break;
        case ControlExit::Weights:
            guarded([this] { m_data->areasSaved(); });
            break;
        case ControlExit::Particulars:
            guarded([this] { m_data->particularsLeft(); });
            break;
        case ControlExit::None:
            break;
        }
    }
    if (m_form->fieldOf(w) == QLatin1String("LICENSE") && s.row() >= 0) {
        // A number another student holds is told, naming him; the value stays as typed.
        const QString license = s.value(QStringLiteral("LICENSE")).toString();
        guarded([&] {
            if (const auto holder = classwin::studentNumberHolder(m_data->database(), m_data->cohort(), license,
                                                                  s.value(QStringLiteral("SCLINK")).toString()))
                m_class.prompter().warn(classwin::duplicateNumberMessage(license, *holder));
        });
    }
}

bool RecordWindow::controlPressed(QWidget *w, Qt::MouseButton button)
{
    // A left click on a remark: the remark editor over STUDY or MEMO.
    if (button == Qt::LeftButton) {
        if (const int i = m_remarks->remarkOf(w); i >= 0) {
            QTimer::singleShot(0, this, [this, i] { openRemark(i); });
            return true;
        }
    }
    if (captionTarget(w->objectName(), level())) {
        const QString name = w->objectName();
        QTimer::singleShot(0, this, [this, name, button] { captionPressed(name, button); });
        return true;
    }
    if (button == Qt::RightButton && wiringOf(w)) {
        const QString name = w->objectName();
        QTimer::singleShot(0, this, [this, name] { fieldMenu(name); });
        return true;
    }
    return false;
}

void RecordWindow::openRemark(int i)
{
    // The editor cancels what it did not save: the student's own pending edits go in first.
    if (!guarded([this] {
            db::Dataset &s = m_data->students();
            if (s.isEditing()) {
                emit s.updateRecord();
                s.post();
            }
        }))
        return;
    RemarkEditor::Opening o;
    o.student = &m_data->students();
    o.title = i == 0 ? StudyTitle : MemoTitle;
    o.letter = m_data->level().letter();
    o.appPath = m_class.app().appPath();
    o.defaults = m_class.dataset(QStringLiteral("UniTable1_Default"));
    guarded([&] { RemarkEditor::edit(o, m_class.prompter(), this); });
    m_remarks->showTexts(m_data->students());
}

// ---------------------------------------------------------------- Enter

bool RecordWindow::enterPressed(QWidget *w)
{
    const QString name = w->objectName();
    if (name == ids::TestShareBox || m_nationalTest->positionOfMark(w) >= 0) {
        onetEnter(w);
        return true;
    }
    const bool chained = level().isPrimary()
                             ? chainsEnter(name)
                             : (termEnterTarget(m_form->fieldOf(w)).kind != EnterTarget::None || chainsEnter(name));
    if (chained) {
        particularsEnter(w);
        return true;
    }
    return false;
}

void RecordWindow::particularsEnter(QWidget *w)
{
    const QString field = m_form->fieldOf(w);
    const EnterTarget t = level().isPrimary() ? enterTarget(field) : termEnterTarget(field);
    switch (t.kind) {
    case EnterTarget::None:
        return;
    case EnterTarget::Field:
        for (auto it = m_form->fields().cbegin(); it != m_form->fields().cend(); ++it) {
            auto *target = qobject_cast<QWidget *>(it.key());
            // The front page's control of a field comes first (NOBOOK and NOBILL are on both pages).
            if (target && it.value() == t.field && target->objectName() != ids::BackBookBox &&
                target->objectName() != ids::BackNumberBox && !qobject_cast<QComboBox *>(target->parentWidget())) {
                target->setFocus();
                if (auto *e = qobject_cast<QLineEdit *>(target))
                    e->selectAll();
                return;
            }
        }
        return;
    case EnterTarget::FirstGrid:
        showSubPage(0);
        grid(1)->setFocus();
        grid(1)->selectColumn(0);
        return;
    case EnterTarget::NextStudent:
        nextStudent();
        return;
    }
}

void RecordWindow::nextStudent()
{
    RecordData::NextOutcome outcome = RecordData::NextOutcome::StayedSame;
    if (!guarded([&] { outcome = m_data->nextStudent(); }))
        return;
    if (outcome == RecordData::NextOutcome::Added || outcome == RecordData::NextOutcome::Moved) {
        showPage(0);
        showSubPage(0);
        control(ids::FrontNumberBox)->setFocus();
    }
}

void RecordWindow::gridEnter(int n)
{
    RecordGrid *g = grid(n);
    db::Dataset *ds = g->dataset();
    if (!ds || !ds->isOpen())
        return;
    if (n == 19 || (n == 20 && !level().isPrimary()))
        return;
    if (n == 20) {
        guarded([&] {
            if (ds->row() < ds->rowCount() - 1)
                ds->next();
        });
        return;
    }
    const int result = g->model()->columnCount() - 1;
    const int column = g->currentColumn();
    if (column < result && ds->rowCount() > 0) {
        g->selectColumn(column + 1);
        return;
    }
    if (ds->rowCount() > 0) {
        bool past = false;
        const bool ok = guarded([&] {
            for (;;) {
                if (ds->row() >= ds->rowCount() - 1) {
                    ds->checkBrowseMode();
                    past = true;
                    return;
                }
                ds->next();
                if (ds->field(QStringLiteral("EDUNIT")).asFloat() != 0)
                    return;
            }
        });
        if (!ok)
            return;
        if (!past) {
            g->selectColumn(result);
            return;
        }
    }
    goToGrid(nextGrid(n));
}

void RecordWindow::goToGrid(int n)
{
    if (n == 0) {
        control(level().isPrimary() ? ids::BasicSubjectsResultBox : QStringLiteral("LEAUNIT"))->setFocus();
        return;
    }
    if (n >= 13 && page() != 1)
        showPage(1);
    if (m_termFront && n <= 6) {
        m_termFront->termTabs((n - 1) / 2)->setCurrentIndex((n - 1) % 2);
    } else if (n <= 12) {
        const int sub = n >= 7 ? 1 : 0;
        if (subPage() != sub)
            showSubPage(sub);
    }
    RecordGrid *g = grid(n);
    g->setFocus();
    g->selectColumn(g->model()->columnCount() - 1);
}

void RecordWindow::onetEnter(QWidget *w)
{
    if (w->objectName() == ids::TestShareBox) {
        // LETGP20: save, recompute, next student without a question, back to the first mark.
        guarded([this] { m_data->nextStudentQuietly(); });
        const int first = firstOnetPosition(m_onetLayout);
        if (first >= 0)
            m_nationalTest->box(first, 3)->setFocus();
        return;
    }
    const int next = nextOnetPosition(m_nationalTest->positionOfMark(w), m_onetLayout);
    QWidget *target = next >= 0 ? static_cast<QWidget *>(m_nationalTest->box(next, 3)) : control(ids::TestShareBox);
    target->setFocus();
}

} // namespace record
