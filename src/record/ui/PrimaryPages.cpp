/*
 * Builds the two paper sheets of the primary record window. Each constructor sets up its sheet and
 * then fills one vertical layout from top to bottom, partly with controls from the window's
 * RecordForm, partly with panels the window makes and wires itself. No data is touched here: the
 * buttons and panels call back into the window, which switches the sub-page or runs a RecordData
 * command inside guarded(). The front page also leaves its grade pages and learning areas in
 * members of the window, whose layout and text code uses them later.
 */
#include "record/ui/PrimaryPages.h"

#include "record/RecordWindowIds.h"
#include "record/ui/ActivitiesPanel.h"
#include "record/ui/AssessmentPanel.h"
#include "record/ui/FormParts.h"
#include "record/ui/GradePages.h"
#include "record/ui/LearningAreasPanel.h"
#include "record/ui/LeavingPanel.h"
#include "record/ui/NationalTestPanel.h"
#include "record/ui/ParticularsPanel.h"
#include "record/ui/RecordForm.h"
#include "record/ui/RecordWindow.h"
#include "record/ui/RemarksPanel.h"
#include "record/ui/WeightsPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace record {

namespace ids = recordwindow;

// ---------------------------------------------------------------- front page

PrimaryFrontPage::PrimaryFrontPage(RecordWindow &w)
{
    RecordForm &form = w.form();
    QVBoxLayout *v = nullptr;
    setUpPaperSheet(this, v, form.px(1170));

    // Document numbers, top right.
    auto *numbers = new QHBoxLayout;
    numbers->addStretch(1);
    form.addDocumentNumbers(numbers, w.level().formHead(), ids::FrontBookBox, ids::FrontNumberBox);
    v->addLayout(numbers);

    v->addWidget(w.makeParticulars());
    // Appends itself through layout(), so the sheet must be set up by now and the particulars
    // above it already added.
    addGradesBar(w);

    // Grade blocks (two sub-pages) and the learning areas beside them.
    auto *gradesRow = new QHBoxLayout;
    gradesRow->setSpacing(6);
    w.m_gradePages = new GradePages(form);
    // However the sub-page is changed, the column widths are worked out again for the one that
    // comes up.
    connect(w.m_gradePages, &QStackedWidget::currentChanged, &w, [&w] { w.computeLayout(); });
    gradesRow->addWidget(w.m_gradePages, 1);
    // Kept by the window, because showLinkedTexts() puts the empty-year hint on this panel.
    w.m_frontAreas = new LearningAreasPanel(form, true);
    gradesRow->addWidget(w.m_frontAreas);
    v->addLayout(gradesRow, 1);

    auto *note = new QHBoxLayout;
    note->addWidget(form.label(QStringLiteral("หมายเหตุ")));
    note->addWidget(form.label(QStringLiteral("ตัวอักษรช่องกลุ่มสาระ  ต้องตรงกับ กลุ่มสาระการเรียนรู้ที่คำนวณผลการเรียนเฉลี่ย")));
    note->addStretch(1);
    v->addLayout(note);
}

void PrimaryFrontPage::addGradesBar(RecordWindow &w)
{
    RecordForm &form = w.form();
    auto *gradesBar = new QHBoxLayout;
    QLabel *gradesTitle = form.label(QStringLiteral("ผลการเรียนรายวิชา"));
    gradesTitle->setProperty("title", true);
    gradesBar->addWidget(gradesTitle);
    QToolButton *low = form.speedButton(ids::LowerGradesButton, QStringLiteral("ป.1 - ป.3"));
    QToolButton *high = form.speedButton(ids::UpperGradesButton, QStringLiteral("ป.4 - ป.6"));
    for (QToolButton *b : {low, high}) {
        b->setCheckable(true);
        // Auto-exclusive buttons release each other among the children of one parent; both end up
        // on this page.
        b->setAutoExclusive(true);
        b->setMinimumWidth(form.px(80));
        gradesBar->addWidget(b);
    }
    // 0 is ป.1 - ป.3 and 1 is ป.4 - ป.6, the same numbers prepare() uses to choose the first
    // sub-page.
    connect(low, &QToolButton::clicked, &w, [&w] { w.showSubPage(0); });
    connect(high, &QToolButton::clicked, &w, [&w] { w.showSubPage(1); });
    gradesBar->addStretch(1);
    static_cast<QVBoxLayout *>(layout())->addLayout(gradesBar);
}

// ---------------------------------------------------------------- back page

PrimaryBackPage::PrimaryBackPage(RecordWindow &w)
{
    RecordForm &form = w.form();
    QVBoxLayout *v = nullptr;
    setUpPaperSheet(this, v, form.px(1170));

    w.addBackHead(v);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(10);
    // Left: activities, summary, graduation.
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    auto *activities = new ActivitiesPanel(form);
    // The grade goes unchanged from the panel to the data; a database error becomes a message and
    // does not leave the slot.
    connect(activities, &ActivitiesPanel::fillAsked, &w,
            [&w](int g) { w.guarded([&] { w.data().fillActivities(g); }); });
    left->addWidget(activities, 1);

    auto *summary = new AssessmentPanel(form);
    connect(summary, &AssessmentPanel::fillResultsAsked, &w, [&w] { w.guarded([&w] { w.data().fillAssessments(); }); });
    connect(summary, &AssessmentPanel::fillDecisionsAsked, &w, [&w] { w.guarded([&w] { w.data().fillDecisions(); }); });
    left->addWidget(summary);

    left->addWidget(w.makeLeaving());
    columns->addLayout(left, 1);
    // No stretch here: the left column takes the spare width, while this one stays between its two
    // limits.
    columns->addWidget(rightColumn(w));
    v->addLayout(columns, 1);
}

QWidget *PrimaryBackPage::rightColumn(RecordWindow &w)
{
    // National test, weighting, learning areas, remarks, signatories.
    RecordForm &form = w.form();
    auto *column = new QWidget;
    // Design sizes: at a scale of 1.25 the column may be 550 to 625 pixels wide.
    column->setMinimumWidth(form.px(440));
    column->setMaximumWidth(form.px(500));
    auto *right = new QVBoxLayout(column);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(4);
    right->addWidget(w.makeNationalTest());
    right->addWidget(w.makeWeights());
    right->addWidget(new LearningAreasPanel(form, false));
    // The one stretched panel of the column, so the remarks take the height the others leave.
    right->addWidget(w.makeRemarks(), 1);
    return column;
}

} // namespace record
