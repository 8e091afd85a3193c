/*
 * Builds the six grade blocks, three to a sub-page, and keeps their grid columns lined up with the
 * heading cells. gradeBlock() makes one block and registers its heading cells with the form;
 * layOutColumns() later reads the cells of one block back and applies their widths to the twelve
 * grids. It depends on the blocks, heads and grids having been made by the constructor.
 */
#include "record/ui/GradePages.h"

#include "record/GradeRules.h"
#include "record/RecordWindowIds.h"
#include "record/ui/FormParts.h"
#include "record/ui/RecordForm.h"
#include "record/ui/RecordGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace record {

namespace ids = recordwindow;

// Hands back three things: the block's column, a still empty line for the headings, and the cell
// with the year box. Neither the cell nor the line is placed yet: the caller adds the cell to
// heads at its position and then heads to the column.
QLabel *gradeBlockHeading(RecordForm &form, QWidget *block, QVBoxLayout *&column, QHBoxLayout *&heads, int g,
                          const QString &yearBox)
{
    column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    heads = new QHBoxLayout;
    heads->setSpacing(0);
    auto *head = new QLabel;
    head->setProperty("cell", true);
    auto *hv = new QVBoxLayout(head);
    hv->setContentsMargins(3, 0, 3, 0);
    hv->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(form.label(QStringLiteral("ป.%1  ปีการศึกษา").arg(g)));
    top->addWidget(form.edit(yearBox, gradeYearField(g), 44));
    top->addStretch(1);
    hv->addLayout(top);
    return head;
}

GradePages::GradePages(RecordForm &form)
{
    setObjectName(ids::GradePages);
    // Sub-page 0 takes grades 1 to 3 and sub-page 1 takes 4 to 6, from sub * 3 + 1 to sub * 3 + 3.
    for (int sub = 0; sub < 2; ++sub) {
        auto *page = new QWidget;
        page->setObjectName(sub == 0 ? ids::LowerGradesPage : ids::UpperGradesPage);
        auto *h = new QHBoxLayout(page);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        for (int g = sub * 3 + 1; g <= sub * 3 + 3; ++g)
            h->addWidget(gradeBlock(form, g), 1, Qt::AlignLeft);
        addWidget(page);
    }
}

QWidget *GradePages::gradeBlock(RecordForm &form, int g)
{
    auto *block = new QWidget;
    form.keep(block, ids::GradeBlocks[g - 1]);
    QVBoxLayout *v = nullptr;
    QHBoxLayout *heads = nullptr;
    QLabel *head = gradeBlockHeading(form, block, v, heads, g, ids::FrontYearBoxes[g - 1]);
    // Heading cells: "เรียง", "กลุ่มสาระ", the block heading with its year box, hours, result.
    QLabel *sort = form.cell(QStringLiteral("เรียง"), {}, 30);
    // The area is one letter: its heading goes over two lines and leaves the room to the names.
    QLabel *area = form.cell(QStringLiteral("กลุ่ม\nสาระ"), {}, 36);
    QLabel *hours = form.cell(QStringLiteral("เวลา\n(ชั่วโมง)"), {}, 50);
    QLabel *result = form.cell(QStringLiteral("ผลการเรียน"), {}, 48);
    result->setWordWrap(true);
    heads->addWidget(sort);
    heads->addWidget(area);
    heads->addWidget(head, 1);
    heads->addWidget(hours);
    heads->addWidget(result);
    // layOutColumns() reads such a list by position, so the order here must stay in step with its
    // indices.
    form.setHeads(QStringLiteral("A%1").arg(g), {sort, area, head, hours, result});
    v->addLayout(heads);
    // "ไม่คำนวณ" and "ไม่พิมพ์".
    auto *flags = new QHBoxLayout;
    flags->setContentsMargins(4, 0, 4, 0);
    form.addViewFlags(flags, g);
    flags->addStretch(1);
    v->addLayout(flags);
    for (int k = 0; k < 2; ++k) {
        QLabel *group = form.label(k == 0 ? QStringLiteral("    รายวิชาพื้นฐาน") : QStringLiteral("    รายวิชาเพิ่มเติม"),
                                   k == 0 ? ids::BasicSubjectsHeadings[g - 1] : ids::AdditionalSubjectsHeadings[g - 1]);
        group->setProperty("group", true);
        // Two consecutive grid numbers per grade, basic first: grade 4 gets 7 and 8.
        RecordGrid *grid = form.makeGrid(2 * g - 1 + k);
        auto *bar = new QHBoxLayout;
        bar->setSpacing(0);
        bar->addWidget(group, 1);
        bar->addWidget(form.gridNavigator(grid));
        v->addLayout(bar);
        grid->setMinimumHeight(form.px(k == 0 ? 170 : 110));
        v->addWidget(grid, k == 0 ? 3 : 2);
    }
    return block;
}

void GradePages::layOutColumns(RecordForm &form, int k)
{
    // Three equal grade blocks per sub-page.
    const int blockWidth = roundEven(width() / 3.0) - 1;
    // Each block is a pixel under a third, which leaves room for the gaps: at a width of 1200 it
    // is 399, but never less than 120.
    for (const QLatin1String name : ids::GradeBlocks)
        if (QWidget *b = form.control(name))
            b->setFixedWidth(qMax(120, blockWidth));
    // Layouts normally settle later; activating them now makes the heading widths read below the
    // new ones.
    if (QWidget *page = currentWidget())
        if (page->layout())
            page->layout()->activate();
    // The block of ป.4 is on the second sub-page, which may not be the current one, so its layout
    // is activated separately.
    if (QWidget *block = form.control(ids::GradeBlocks[3]))
        if (block->layout())
            block->layout()->activate();
    const QList<QWidget *> a = form.heads(QStringLiteral("A4"));
    for (int n = 1; n <= 12; ++n) {
        RecordGrid *g = form.grid(n);
        g->setColumnWidth(0, a[0]->width() - 1);
        g->setColumnWidth(1, a[1]->width() - 1);
        g->setColumnWidth(2, k);
        // The heading cell a[2] spans two columns, code and name. With a cell of 200 and k = 60
        // the name gets 139; the floor of 20 keeps it from vanishing.
        g->setColumnWidth(3, qMax(20, a[2]->width() - k - 1));
        g->setColumnWidth(4, a[3]->width() - 1);
        g->setColumnWidth(5, a[4]->width() - 1);
    }
}

} // namespace record
