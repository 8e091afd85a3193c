/*
 * Builds the front and back page of the term-based record form and later fits the grid columns to
 * the headings. Both constructors make single controls through the window's form (m_f), take whole
 * panels from the window (m_w) and nest them in layouts. Grid numbers follow from the level's view
 * numbers: the view itself for subjects, view + 6 for activities, with 20 and 19 for the learning
 * areas of front and back. One set of heading cells per kind is registered with the form under S,
 * C, AB or AF; layOutTermColumns reads their widths back, so it must run after the pages are built
 * and laid out.
 */
#include "record/ui/TermPages.h"

#include "record/GradeRules.h"
#include "record/RecordLevel.h"
#include "record/RecordWindowIds.h"
#include "record/ui/AssessmentPanel.h"
#include "record/ui/FormParts.h"
#include "record/ui/LeavingPanel.h"
#include "record/ui/NationalTestPanel.h"
#include "record/ui/ParticularsPanel.h"
#include "record/ui/RecordForm.h"
#include "record/ui/RecordGrid.h"
#include "record/ui/RecordWindow.h"
#include "record/ui/RemarksPanel.h"
#include "record/ui/WeightsPanel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace record {

namespace ids = recordwindow;

namespace {

// Hands the new layout back through `v`, already installed on `page`. A QWidget subclass paints a
// style sheet background only with WA_StyledBackground set, so without it a background rule for
// the name "paper" would have no effect on the pages.
void setupPaper(QWidget *page, QVBoxLayout *&v)
{
    page->setObjectName(QStringLiteral("paper"));
    page->setAttribute(Qt::WA_StyledBackground, true);
    v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(4);
}

// Marks the label with a dynamic property that a style sheet can select on, and returns the same
// label so that the call nests inside addWidget.
QLabel *title(QLabel *l)
{
    l->setProperty("title", true);
    return l;
}

// The heading cells over a grid: each as wide as its text, the name's cell (`nameCell`) takes
// the width left, so that subject names show whole.
void addHeads(QHBoxLayout *heads, const QList<QWidget *> &cells, int nameCell)
{
    for (int i = 0; i < cells.size(); ++i) {
        const bool name = i == nameCell;
        // Fixed holds a cell at its size hint, so when the row narrows the name's cell is the one
        // that gives way.
        cells[i]->setSizePolicy(name ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Preferred);
        heads->addWidget(cells[i], name ? 1 : 0);
    }
}

} // namespace

// Keeps references only, so window and level must outlive the page, and the window's form must
// exist before a page is made. The widget starts without a parent; the caller has to place it.
TermPage::TermPage(RecordWindow &window, const RecordLevel &level) : m_w(window), m_f(window.form()), m_level(level) {}

// Installs a layout on `column` with the heading as its first item and returns it, so that the
// caller appends the terms below. The heading is a label without text that serves as a frame for a
// layout of its own. Front and back page pass different box names for the same grade but get the
// same year field, so the name tells the two boxes apart.
QVBoxLayout *TermPage::classColumnHead(QWidget *column, const QString &classText, const QString &yearBox, int grade)
{
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *head = new QLabel;
    head->setProperty("cell", true);
    auto *hh = new QHBoxLayout(head);
    hh->setContentsMargins(3, 0, 3, 0);
    hh->addWidget(m_f.label(classText + QStringLiteral(" ปีการศึกษา")));
    hh->addWidget(m_f.edit(yearBox, gradeYearField(grade), 44));
    hh->addStretch(1);
    v->addWidget(head);
    return v;
}

// ---------------------------------------------------------------- front page

TermFrontPage::TermFrontPage(RecordWindow &window, const RecordLevel &level) : TermPage(window, level)
{
    QVBoxLayout *v = nullptr;
    setupPaper(this, v);
    setMinimumWidth(m_f.px(1170));

    auto *numbers = new QHBoxLayout;
    QLabel *heading = title(m_f.label(m_level.formTitle(), ids::TermFormTitle));
    numbers->addWidget(heading);
    numbers->addStretch(1);
    m_f.addDocumentNumbers(numbers, m_level.formHead(), ids::FrontBookBox, ids::FrontNumberBox);
    v->addLayout(numbers);
    v->addWidget(m_w.makeParticulars());
    v->addWidget(title(m_f.label(QStringLiteral("ผลการเรียนรายวิชา"))));

    auto *columns = new QHBoxLayout;
    columns->setSpacing(2);
    // The class columns take more than the summary, so codes and names show whole.
    for (int g = 1; g <= 3; ++g)
        columns->addWidget(classColumn(g), 6);
    // The stretches add up to 6 + 6 + 6 + 2 = 20: of 1000 free pixels each class gets about 300
    // and the summary 100, unless a minimum width asks for more.
    columns->addWidget(learningAreas(), 2);
    v->addLayout(columns, 1);

    v->addWidget(m_f.label(QStringLiteral("หมายเหตุ")));
    v->addWidget(m_f.label(QStringLiteral("ตัวอักษรช่องกลุ่มสาระ  ต้องตรงกับ กลุ่มสาระการเรียนรู้ที่คำนวณผลการเรียนเฉลี่ย, "
                                          "ตัวอักษรช่องประเภท A = รายวิชาพื้นฐาน B = รายวิชาเพิ่มเติม")));
}

QWidget *TermFrontPage::classColumn(int g)
{
    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("ClassColumn%1").arg(g));
    // The class text is taken from the view of term 1 and stands over both tabs; the term's own
    // caption comes from its view inside the loop.
    QVBoxLayout *v = classColumnHead(column, m_level.classText(m_level.viewOf(RecordView::Subject, g, 1)),
                                     ids::FrontYearBoxes[g - 1], g);

    auto *tabs = new QTabWidget;
    tabs->setObjectName(ids::TermTabs[g - 1]);
    tabs->setDocumentMode(true);
    m_tabs[g - 1] = tabs;
    for (int term = 1; term <= 2; ++term) {
        // The view doubles as the grid number, and layOutTermColumns takes 1 to 6 for subject
        // grids, so subject views have to stay in that range.
        const int view = m_level.viewOf(RecordView::Subject, g, term);
        auto *page = new QWidget;
        auto *pv = new QVBoxLayout(page);
        pv->setContentsMargins(0, 0, 0, 0);
        pv->setSpacing(0);
        RecordGrid *grid = m_f.makeGrid(view);
        auto *flags = new QHBoxLayout;
        flags->setContentsMargins(4, 0, 0, 0);
        flags->addWidget(m_f.label(m_level.classTermCaption(view)));
        m_f.addViewFlags(flags, view);
        flags->addStretch(1);
        flags->addWidget(m_f.gridNavigator(grid));
        pv->addLayout(flags);
        auto *heads = new QHBoxLayout;
        heads->setSpacing(0);
        // The order of the cells is a contract: index 3, the cell for code and name, is the wide
        // one in addHeads and the one layOutTermColumns splits in two. Moving it means changing
        // both places.
        QList<QWidget *> cells = {m_f.cell(QStringLiteral("เรียง")), m_f.cell(QStringLiteral("กลุ่ม\nสาระ")),
                                  m_f.cell(QStringLiteral("ประเภท")), m_f.cell(QStringLiteral("รหัส/รายวิชา")),
                                  m_f.cell(QStringLiteral("หน่วย\nกิต")), m_f.cell(QStringLiteral("ผลการ\nเรียน"))};
        addHeads(heads, cells, 3);
        // One set of cells speaks for all six subject grids, which have the same headings. The
        // other sets are not registered, so widths are measured on the column that holds view 1.
        if (view == 1)
            m_f.setHeads(QStringLiteral("S"), cells);
        pv->addLayout(heads);
        grid->setMinimumHeight(m_f.px(200));
        pv->addWidget(grid, 1);
        tabs->addTab(page, QStringLiteral("ภาคเรียนที่ %1").arg(term));
    }
    v->addWidget(tabs, 1);
    return column;
}

QWidget *TermFrontPage::learningAreas()
{
    auto *w = new QWidget;
    w->setObjectName(ids::TermLearningAreas);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(m_f.cell(QStringLiteral("ผลการเรียนเฉลี่ย\nรายกลุ่มสาระการเรียนรู้")));
    auto *h = new QHBoxLayout;
    h->setSpacing(0);
    QList<QWidget *> heads = {m_f.cell(QStringLiteral("กลุ่ม\nสาระ")), m_f.cell(QStringLiteral("กลุ่มสาระ\nการเรียนรู้")),
                              m_f.cell(QStringLiteral("หน่วยกิต\nรวม")), m_f.cell(QStringLiteral("ผลการเรียน\nเฉลี่ย"))};
    addHeads(h, heads, 1);
    m_f.setHeads(QStringLiteral("AF"), heads);
    v->addLayout(h);
    RecordGrid *grid = m_f.makeGrid(20);
    // Bars edits begun by key or mouse in grid 20; changes made through its model still show.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->addWidget(grid, 1);
    auto *totals = new QGridLayout;
    totals->setSpacing(2);
    totals->addWidget(m_f.label(QStringLiteral("ผลการเรียนเฉลี่ยตลอดหลักสูตร")), 0, 0, 1, 2);
    totals->addWidget(m_f.label(QStringLiteral("หน่วยกิต")), 1, 0);
    // LETUNIT and LETGP also fill the two boxes under the back page's area grid, so code that
    // needs one certain box must go by its name, not by its field.
    totals->addWidget(m_f.edit(ids::FrontTotalUnitsBox, QStringLiteral("LETUNIT"), 60), 1, 1);
    totals->addWidget(m_f.label(QStringLiteral("ผลการเรียนเฉลี่ย")), 2, 0);
    totals->addWidget(m_f.edit(ids::FrontTotalGradeBox, QStringLiteral("LETGP"), 60), 2, 1);
    // The empty third column takes the spare width and keeps the boxes next to their captions.
    totals->setColumnStretch(2, 1);
    v->addLayout(totals);
    return w;
}

// ---------------------------------------------------------------- back page

TermBackPage::TermBackPage(RecordWindow &window, const RecordLevel &level) : TermPage(window, level)
{
    QVBoxLayout *v = nullptr;
    setupPaper(this, v);
    setMinimumWidth(m_f.px(1170));

    m_w.addBackHead(v);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(10);
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    auto *acts = new QHBoxLayout;
    acts->setSpacing(3);
    for (int g = 1; g <= 3; ++g)
        acts->addWidget(activityColumn(g), 1);
    // Only the activity columns have a stretch here, so spare height goes to their grids while the
    // summary and the leaving panel keep their own height.
    left->addLayout(acts, 1);
    left->addWidget(summary());
    left->addWidget(m_w.makeLeaving());
    columns->addLayout(left, 2);

    auto *rightColumn = new QWidget;
    rightColumn->setObjectName(QStringLiteral("RightColumn"));
    auto *right = new QVBoxLayout(rightColumn);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(4);
    right->addWidget(m_w.makeNationalTest());
    right->addWidget(m_w.makeWeights());
    right->addWidget(learningAreas());
    right->addWidget(m_w.makeRemarks(), 1);
    columns->addWidget(rightColumn, 1);
    v->addLayout(columns, 1);
}

QWidget *TermBackPage::activityColumn(int g)
{
    auto *column = new QWidget;
    QVBoxLayout *v = classColumnHead(column, m_level.classText(m_level.viewOf(RecordView::Activity, g, 1)),
                                     ids::BackYearBoxes[g - 1], g);
    for (int term = 1; term <= 2; ++term) {
        const int view = m_level.viewOf(RecordView::Activity, g, term);
        // Activity views run from 7 to 12: view 7 gives grid 13 and fill button 0, view 12 gives
        // grid 18 and button 5. A view outside that range would index past the button names.
        const int number = view + 6; // grids 13 … 18
        RecordGrid *grid = m_f.makeGrid(number);
        auto *strip = new QHBoxLayout;
        strip->setSpacing(2);
        QLabel *termCaption = m_f.label(QStringLiteral("    ภาคเรียนที่ %1").arg(term));
        termCaption->setProperty("group", true);
        strip->addWidget(termCaption, 1);
        QToolButton *fill = m_f.speedButton(ids::FillActivitiesButtons[view - 7], QStringLiteral("ผ"));
        // The outer lambda copies g and term, since the click comes long after the loop has ended.
        // The inner one borrows those copies by reference, so it may not be kept beyond the click.
        QObject::connect(fill, &QToolButton::clicked, &m_w,
                         [this, g, term] { m_w.guarded([&] { m_w.data().fillActivities(g, term); }); });
        strip->addWidget(fill);
        strip->addWidget(m_f.gridNavigator(grid));
        v->addLayout(strip);
        auto *heads = new QHBoxLayout;
        heads->setSpacing(0);
        QList<QWidget *> cells = {m_f.cell(QStringLiteral("เรียง")), m_f.cell(QStringLiteral("รหัส/รายวิชา")),
                                  m_f.cell(QStringLiteral("เวลา\n(ชั่วโมง)")), m_f.cell(QStringLiteral("ผลการ\nประเมิน"))};
        addHeads(heads, cells, 1);
        // The first activity view's cells give the widths for grids 13 to 18, as view 1's do for
        // the subjects.
        if (view == 7)
            m_f.setHeads(QStringLiteral("C"), cells);
        v->addLayout(heads);
        grid->setMinimumHeight(m_f.px(90));
        v->addWidget(grid, 1);
    }
    return column;
}

QWidget *TermBackPage::summary()
{
    auto *box = new QFrame;
    box->setProperty("box", true);
    auto *g = new QGridLayout(box);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(2);
    QToolButton *fillResults = m_f.speedButton(ids::FillAssessmentsButton, QStringLiteral("ผ"));
    QToolButton *fillDecisions = m_f.speedButton(ids::FillDecisionsButton, QStringLiteral("ผ่าน"));
    QObject::connect(fillResults, &QToolButton::clicked, &m_w, [this] { m_w.guarded([this] { m_w.data().fillAssessments(); }); });
    QObject::connect(fillDecisions, &QToolButton::clicked, &m_w, [this] { m_w.guarded([this] { m_w.data().fillDecisions(); }); });
    g->addWidget(lineOf({title(m_f.label(QStringLiteral("สรุปผลการประเมิน"))), fillResults}), 0, 1);
    g->addWidget(lineOf({title(m_f.label(QStringLiteral("ผลการตัดสิน"))), fillDecisions}), 0, 2);
    g->addWidget(m_f.label(QStringLiteral("1. จำนวนหน่วยกิตรายวิชาพื้นฐานที่เรียน")), 1, 0);
    g->addWidget(lineOf({m_f.edit(QStringLiteral("LEAUNIT"), QStringLiteral("LEAUNIT"), 50), m_f.label(QStringLiteral("ได้")),
                         m_f.edit(QStringLiteral("LEAPASS"), QStringLiteral("LEAPASS"), 50)}),
                 1, 1);
    g->addWidget(m_f.edit(QStringLiteral("LEADECIDE"), QStringLiteral("LEADECIDE"), 100), 1, 2);
    g->addWidget(m_f.label(QStringLiteral("    จำนวนหน่วยกิตรายวิชาเพิ่มเติมที่เรียน")), 2, 0);
    g->addWidget(lineOf({m_f.edit(QStringLiteral("LEBUNIT"), QStringLiteral("LEBUNIT"), 50), m_f.label(QStringLiteral("ได้")),
                         m_f.edit(QStringLiteral("LEBPASS"), QStringLiteral("LEBPASS"), 50)}),
                 2, 1);
    g->addWidget(m_f.edit(QStringLiteral("LEBDECIDE"), QStringLiteral("LEBDECIDE"), 100), 2, 2);
    // Each entry holds a caption, the result box with its field and the decision box with its
    // field. The lines start at row 3, below the titles in row 0 and the credit rows 1 and 2.
    addSummaryLines(m_f, g, 3, {{"2. ผลการประเมินการอ่าน คิดวิเคราะห์ และเขียน", ids::ReadingResultBox, "ANSUCCESS", ids::ReadingDecisionBox, "ANDECIDE"},
                               {"3. ผลการประเมินคุณลักษณะอันพึ่งประสงค์", ids::CharacterResultBox, "QUSUCCESS", ids::CharacterDecisionBox, "QUDECIDE"},
                               {"4. ผลการประเมินกิจกรรมพัฒนาผู้เรียน", ids::ActivitiesResultBox, "EXSUCCESS", ids::ActivitiesDecisionBox, "EXDECIDE"}});
    g->setColumnStretch(0, 1);
    return box;
}

QWidget *TermBackPage::learningAreas()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto *h = new QHBoxLayout;
    h->setSpacing(0);
    QList<QWidget *> heads = {m_f.cell(QStringLiteral("กลุ่ม\nสาระ")), m_f.cell(QStringLiteral("กลุ่มสาระการเรียนรู้")),
                              m_f.cell(QStringLiteral("หน่วยกิต\nรวม")), m_f.cell(QStringLiteral("ผลการเรียน\nเฉลี่ย"))};
    addHeads(h, heads, 1);
    m_f.setHeads(QStringLiteral("AB"), heads);
    v->addLayout(h);
    RecordGrid *grid = m_f.makeGrid(19);
    // Room for eight rows of text height plus 4, and 4 more for the whole: a font 16 pixels high
    // gives 8 * 20 + 4 = 164.
    grid->setMinimumHeight(8 * (grid->fontMetrics().height() + 4) + 4);
    v->addWidget(grid, 1);
    v->addWidget(lineOf({m_f.label(QStringLiteral("ผลการเรียนเฉลี่ยตลอดหลักสูตร")),
                         m_f.edit(ids::BackTotalUnitsBox, QStringLiteral("LETUNIT"), 60),
                         m_f.edit(ids::BackTotalGradeBox, QStringLiteral("LETGP"), 60)}));
    return w;
}

// ---------------------------------------------------------------- grid columns

void layOutTermColumns(RecordForm &form, int k)
{
    // The widths are those the cells have at this moment. Called before the layout has sized them,
    // or not called again after a resize, the columns stand out of line with the headings.
    const QList<QWidget *> s = form.heads(QStringLiteral("S"));
    const QList<QWidget *> c = form.heads(QStringLiteral("C"));
    for (int n = 1; n <= 18; ++n) {
        // The two pages make grids 1 to 6 and 13 to 18, so the numbers between are skipped here.
        RecordGrid *g = form.grid(n);
        if (!g)
            continue;
        const QList<QWidget *> &heads = n <= 6 ? s : c;
        // Index of the heading that covers two grid columns, code and name. Headings after it
        // therefore belong one column further right: subject heading 4 sets column 5, activity
        // heading 2 sets column 3.
        const int codeColumn = n <= 6 ? 3 : 1;
        for (int i = 0; i < heads.size(); ++i) {
            if (i == codeColumn) {
                // The code takes its design width, but no more than a code needs in a narrow cell.
                const int code = qMin(k, g->fontMetrics().horizontalAdvance(QStringLiteral("ว21101")) + 10);
                // With k = 60, a sample code 45 pixels wide and a heading of 200, the code gets
                // min(60, 55) = 55 and the name 200 - 55 - 1 = 144. The floor of 20 keeps the name
                // column from vanishing or going negative under a narrow heading.
                g->setColumnWidth(i, code);
                g->setColumnWidth(i + 1, qMax(20, heads[i]->width() - code - 1));
            } else {
                g->setColumnWidth(i < codeColumn ? i : i + 1, qMax(10, heads[i]->width() - 1));
            }
        }
    }
    // The order matters: AB belongs to grid 19 on the back page, AF to grid 20 on the front page.
    // These grids have one column per heading, so no index shifts. Unlike above, the grid is used
    // without a null check, so it must exist once its headings are registered.
    const char *areaHeads[2] = {"AB", "AF"};
    for (int i = 0; i < 2; ++i) {
        const QList<QWidget *> a = form.heads(QLatin1String(areaHeads[i]));
        for (int col = 0; col < a.size(); ++col)
            form.grid(19 + i)->setColumnWidth(col, qMax(10, a[col]->width() - (col == a.size() - 1 ? 2 : 1)));
    }
}

} // namespace record
