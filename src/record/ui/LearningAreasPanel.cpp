/*
 * Builds one of two tables of learning areas, chosen by the front flag: heading cells, a grid and
 * a row of totals. Both variants go into the same vertical layout made by the constructor and
 * share totalsRow(), which ties the boxes to the same two fields. The hint label exists in the
 * front variant alone, and showEmptyYearHint() relies on that.
 */
#include "record/ui/LearningAreasPanel.h"

#include "record/RecordWindowIds.h"
#include "record/ui/RecordForm.h"
#include "record/ui/RecordGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace record {

namespace ids = recordwindow;

namespace {

// Object name and width of one total box; the field it shows is chosen by totalsRow().
struct TotalBox {
    QLatin1String name;
    int width;
};

// The caption, then the units and the grade average (LETUNIT, LETGP) centred in their boxes.
QHBoxLayout *totalsRow(RecordForm &form, QLabel *caption, TotalBox units, TotalBox grade)
{
    // The row is returned without a parent; the caller's addLayout() takes it over together with
    // its widgets.
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(caption);
    for (const auto &[box, field] : {std::pair{units, QStringLiteral("LETUNIT")}, std::pair{grade, QStringLiteral("LETGP")}}) {
        QLineEdit *edit = form.edit(box.name, field, box.width);
        edit->setAlignment(Qt::AlignCenter);
        row->addWidget(edit);
    }
    return row;
}

} // namespace

LearningAreasPanel::LearningAreasPanel(RecordForm &form, bool front)
{
    // Must exist before either build function runs, since both fetch it through layout() and cast
    // it without a check.
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    if (front)
        buildFront(form);
    else
        buildBack(form);
}

void LearningAreasPanel::buildFront(RecordForm &form)
{
    auto *v = static_cast<QVBoxLayout *>(layout());
    QLabel *title = form.cell(QStringLiteral("กลุ่มสาระการเรียนรู้ (ป.4 - ป.6)"), ids::FrontAreasTitle);
    v->addWidget(title);
    auto *h = new QHBoxLayout;
    h->setSpacing(0);
    const QList<QWidget *> heads = {form.cell(QStringLiteral("กลุ่ม"), {}, 44), form.cell(QStringLiteral("กลุ่มสาระการเรียนรู้"), {}, 160),
                                    form.cell(QStringLiteral("เวลา"), {}, 50), form.cell(QStringLiteral("ผลการเรียน"), {}, 74)};
    for (QWidget *x : heads)
        h->addWidget(x);
    v->addLayout(h);
    form.setHeads(QStringLiteral("AF"), heads);
    v->addWidget(form.makeGrid(20), 1);
    // The widths repeat the heading cells so that the totals stand under their columns: 44 + 160 =
    // 204 for the caption, then 50 and 74.
    v->addLayout(totalsRow(form, form.cell(QStringLiteral("รวม / เฉลี่ย (ป.4 - ป.6)"), ids::FrontAreasTotalCaption, 204),
                           {ids::FrontTotalUnitsBox, 50}, {ids::FrontTotalGradeBox, 74}));
    // Why the totals stay "-": grades whose year is not filled in are not counted.
    m_emptyYearHint = new QLabel;
    m_emptyYearHint->setObjectName(QStringLiteral("EmptyYearHint"));
    m_emptyYearHint->setWordWrap(true);
    m_emptyYearHint->setStyleSheet(QStringLiteral("color: #8a4b00; border: none; background: transparent;"));
    // Stays hidden until showEmptyYearHint() gets a text.
    m_emptyYearHint->hide();
    v->addWidget(m_emptyYearHint);
    setFixedWidth(form.px(330));
}

void LearningAreasPanel::buildBack(RecordForm &form)
{
    auto *v = static_cast<QVBoxLayout *>(layout());
    auto *h = new QHBoxLayout;
    h->setSpacing(0);
    const QList<QWidget *> heads = {form.cell(QStringLiteral("กลุ่มสาระ"), {}, 56), form.cell(QStringLiteral("กลุ่มสาระการเรียนรู้"), {}, 200),
                                    form.cell(QStringLiteral("หน่วยน้ำหนัก\nที่เรียน"), {}, 86),
                                    form.cell(QStringLiteral("ระดับผล\nการเรียนเฉลี่ย"), {}, 100)};
    for (QWidget *x : heads)
        h->addWidget(x);
    h->addStretch(1);
    v->addLayout(h);
    form.setHeads(QStringLiteral("AB"), heads);
    RecordGrid *g = form.makeGrid(19);
    // Room for about eight lines of text: with a font height of 16 this is 8 * 20 + 4 = 164.
    g->setMinimumHeight(8 * (g->fontMetrics().height() + 4) + 4);
    // The sum of the four heading widths, 442, is converted by px() as a whole before 2 pixels are
    // added. A change to a heading width has to be made here too.
    g->setFixedWidth(form.px(56 + 200 + 86 + 100) + 2);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    v->addWidget(g, 1);
    QHBoxLayout *totals = totalsRow(form, form.cell(QStringLiteral("ผลการเรียนเฉลี่ยตลอด 3 ปี (ป.4-6)"), ids::BackAreasTotalCaption),
                                    {ids::BackTotalUnitsBox, 86}, {ids::BackTotalGradeBox, 100});
    totals->addStretch(1);
    v->addLayout(totals);
}

void LearningAreasPanel::showEmptyYearHint(const QString &hint)
{
    // The pointer stays null on the back page, so the call does nothing there.
    if (!m_emptyYearHint)
        return;
    m_emptyYearHint->setText(hint);
    m_emptyYearHint->setVisible(!hint.isEmpty());
}

} // namespace record
