// Where Enter goes in the record window: along the particulars and the summary, down a grid's
// rows and on to the next grid, through the O-NET marks, and on to the next student.
#include "record/ui/RecordWindow.h"

#include "record/RecordKeys.h"
#include "record/RecordWindowIds.h"
#include "record/ui/NationalTestPanel.h"
#include "record/ui/RecordForm.h"
#include "record/ui/RecordGrid.h"
#include "record/ui/TermPages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

namespace record {

namespace ids = recordwindow;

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
