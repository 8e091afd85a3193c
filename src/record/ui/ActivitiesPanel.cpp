/*
 * Builds the back page's head and level A's block of activities for each grade, taking labels,
 * buttons and grids from the RecordForm passed in. The panel fills nothing itself: a click on a
 * block's button leaves as fillAsked with the grade. The fill-all button is returned unconnected
 * by addBackHead, so its caller has to wire it.
 */
#include "record/ui/ActivitiesPanel.h"

#include "record/RecordWindowIds.h"
#include "record/ui/GradePages.h"
#include "record/ui/RecordForm.h"
#include "record/ui/RecordGrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace record {

namespace ids = recordwindow;

QToolButton *addBackHead(RecordForm &form, QVBoxLayout *page, const QString &formHead)
{
    auto *numbers = new QHBoxLayout;
    QLabel *actTitle = form.label(QStringLiteral("ผลการประเมินกิจกรรมพัฒนาผู้เรียน"));
    actTitle->setProperty("title", true);
    numbers->addWidget(actTitle);
    QToolButton *fillAll = form.speedButton(ids::FillAllActivitiesButton, QStringLiteral("ผ"));
    numbers->addWidget(fillAll);
    numbers->addStretch(1);
    form.addDocumentNumbers(numbers, formHead, ids::BackBookBox, ids::BackNumberBox);
    page->addLayout(numbers);
    return fillAll;
}

ActivitiesPanel::ActivitiesPanel(RecordForm &form)
{
    auto *acts = new QGridLayout(this);
    acts->setContentsMargins(0, 0, 0, 0);
    acts->setSpacing(2);
    // Grades run left to right, then down: grade 4 gives row 3 / 2 = 1 and column 3 % 2 = 1.
    for (int g = 1; g <= 6; ++g)
        // Two grades side by side, so each block keeps room for its heading at the smallest size.
        acts->addWidget(activityBlock(form, g), (g - 1) / 2, (g - 1) % 2);
}

QWidget *ActivitiesPanel::activityBlock(RecordForm &form, int g)
{
    auto *block = new QWidget;
    // Both start null and are set by gradeBlockHeading, which must run before anything is added to
    // them below.
    QVBoxLayout *v = nullptr;
    QHBoxLayout *heads = nullptr;
    QLabel *head = gradeBlockHeading(form, block, v, heads, g, ids::BackYearBoxes[g - 1]);
    QLabel *sort = form.cell(QStringLiteral("เรียง"), {}, 34);
    // The cast is unchecked, so the heading label must already carry a QVBoxLayout.
    auto *hv = static_cast<QVBoxLayout *>(head->layout());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(form.label(QStringLiteral("กิจกรรม")));
    bottom->addStretch(1);
    RecordGrid *grid = form.makeGrid(12 + g);
    bottom->addWidget(form.gridNavigator(grid));
    QToolButton *fill = form.speedButton(ids::FillActivitiesButtons[g - 1], QStringLiteral("ผ"));
    // The grade is captured by value because the parameter is gone by the time the button is
    // clicked.
    connect(fill, &QToolButton::clicked, this, [this, g] { emit fillAsked(g); });
    bottom->addWidget(fill);
    hv->addLayout(bottom);
    QLabel *hours = form.cell(QStringLiteral("เวลา\n(ชั่วโมง)"), {}, 54);
    QLabel *result = form.cell(QStringLiteral("ผลการ\nประเมิน"), {}, 48);
    heads->addWidget(sort);
    heads->addWidget(head, 1);
    heads->addWidget(hours);
    heads->addWidget(result);
    // The list follows the left-to-right order in which the cells were added to the heading row.
    form.setHeads(QStringLiteral("C%1").arg(g), {sort, head, hours, result});
    v->addLayout(heads);
    grid->setMinimumHeight(form.px(110));
    v->addWidget(grid, 1);
    return block;
}

} // namespace record
