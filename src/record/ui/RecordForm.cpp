/*
 * Makes the controls of a record window and files them by name, by bound student field and, for
 * grids, by number. A panel calls a factory and puts the result in a layout, which gives the
 * control its parent. Filing a field does not connect it to data: the window walks the filed
 * controls after the pages are built and makes the links then. The grids need an ordered end
 * through deleteGrids(), while the datasets they show are still there.
 */
#include "record/ui/RecordForm.h"

#include "curriculum/ui/GridParts.h"
#include "record/RecordWindowIds.h"
#include "record/ui/FormParts.h"
#include "record/ui/RecordGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace record {

namespace ids = recordwindow;

RecordForm::RecordForm(QObject *watcher, double scale, std::function<RecordGrid *(int)> makeGrid)
    : m_watcher(watcher), m_scale(scale), m_makeGrid(std::move(makeGrid))
{
}

int RecordForm::px(int designPixels) const
{
    // At a scale of 1.5 a design size of 60 gives 90 pixels.
    return roundEven(designPixels * m_scale);
}

void RecordForm::watch(QObject *object)
{
    object->installEventFilter(m_watcher);
}

void RecordForm::keep(QWidget *w, const QString &name)
{
    w->setObjectName(name);
    // A name is a key: a second control kept under the same name takes the first one's place in
    // control().
    m_controls.insert(name, w);
}

void RecordForm::addViewFlags(QHBoxLayout *row, int view)
{
    auto *noCalc = new QCheckBox(QStringLiteral("ไม่คำนวณ"));
    auto *noPrint = new QCheckBox(QStringLiteral("ไม่พิมพ์"));
    // Views count from 1 and the name arrays from 0. View 3 takes the names at index 2 and the
    // fields CGPA03 and PGPA03, the number padded to two digits.
    keep(noCalc, recordwindow::NoCalculationBoxes[view - 1]);
    keep(noPrint, recordwindow::NoPrintBoxes[view - 1]);
    bindField(noCalc, QStringLiteral("CGPA%1").arg(view, 2, 10, QLatin1Char('0')));
    bindField(noPrint, QStringLiteral("PGPA%1").arg(view, 2, 10, QLatin1Char('0')));
    row->addWidget(noCalc);
    row->addWidget(noPrint);
}

QLabel *RecordForm::label(const QString &text, const QString &name)
{
    auto *l = new QLabel(text);
    // A label without a name is not filed, so control() cannot find it and no caption can be set
    // on it.
    if (!name.isEmpty())
        keep(l, name);
    return l;
}

QLabel *RecordForm::cell(const QString &text, const QString &name, int width)
{
    QLabel *l = label(text, name);
    l->setProperty("cell", true);
    l->setAlignment(Qt::AlignCenter);
    if (width > 0)
        l->setFixedWidth(px(width));
    return l;
}

QLineEdit *RecordForm::edit(const QString &name, const QString &field, int width)
{
    auto *e = new QLineEdit;
    keep(e, name);
    m_fieldOf.insert(e, field);
    // A width of 0 leaves the size to the layout.
    if (width > 0)
        e->setFixedWidth(px(width));
    e->installEventFilter(m_watcher);
    return e;
}

QComboBox *RecordForm::combo(const QString &name, const QString &field, const QStringList &items, int width)
{
    auto *c = new QComboBox;
    c->setEditable(true);
    c->addItems(items);
    c->setFixedWidth(px(width));
    keep(c, name);
    m_fieldOf.insert(c, field);
    // In an editable combo box the inner line edit has the focus and gets the keys, so it is filed
    // and watched as well as the box. The window's binding skips the inner edit, so that the field
    // gets one link.
    m_fieldOf.insert(c->lineEdit(), field);
    c->installEventFilter(m_watcher);
    c->lineEdit()->installEventFilter(m_watcher);
    return c;
}

QToolButton *RecordForm::speedButton(const QString &name, const QString &text)
{
    auto *b = new QToolButton;
    b->setText(text);
    keep(b, name);
    return b;
}

RecordGrid *RecordForm::makeGrid(int n)
{
    RecordGrid *g = m_makeGrid(n);
    // n must be 1 to 20, as it is the index here. The grid has named itself, so it is filed under
    // that name directly.
    m_grids[n - 1] = g;
    m_controls.insert(g->objectName(), g);
    return g;
}

QWidget *RecordForm::gridNavigator(RecordGrid *grid)
{
    auto *nav = new curriculum::ui::Navigator;
    nav->setObjectName(ids::GridNavigatorPrefix + grid->objectName());
    // Read once, so the grid must have its dataset before its navigator is made.
    nav->setDataset(grid->dataset());
    for (const char *name : {"first", "prior", "next", "last", "post"})
        nav->button(QLatin1String(name))->hide();
    for (const char *name : {"insert", "delete", "refresh"}) {
        nav->button(QLatin1String(name))->setMinimumWidth(0);
        nav->button(QLatin1String(name))->setFixedSize(px(20), px(18));
    }
    return nav;
}

void RecordForm::addDocumentNumbers(QHBoxLayout *line, const QString &formHead, const QString &bookBox,
                                    const QString &numberBox)
{
    QLabel *form = label(formHead);
    QFont big = form->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    form->setFont(big);
    line->addWidget(form);
    line->addSpacing(16);
    line->addWidget(label(QStringLiteral("ชุดที่")));
    line->addWidget(edit(bookBox, QStringLiteral("NOBOOK"), 90));
    line->addWidget(label(QStringLiteral("เลขที่")));
    line->addWidget(edit(numberBox, QStringLiteral("NOBILL"), 90));
}

void RecordForm::deleteGrids()
{
    // By reference, so that each slot is cleared: grid() then gives null and a second call deletes
    // nothing. A deleted grid also leaves its parent, which will not delete it again.
    for (RecordGrid *&g : m_grids) {
        delete g;
        g = nullptr;
    }
}

} // namespace record
