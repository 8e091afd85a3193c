/*
 * Lays out the summary of assessments as a grid of caption, result box and decision box, with a
 * heading row above. The boxes are made by RecordForm from a control name and a field name. The
 * two fill buttons only raise the panel's signals, so whoever listens has to write the values.
 */
#include "record/ui/AssessmentPanel.h"

#include "record/RecordWindowIds.h"
#include "record/ui/RecordForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace record {

namespace ids = recordwindow;

// The row is a by-value copy that moves down one per line, so the caller's own number does not
// advance; a caller adding more rows must count the lines itself. Captions are decoded as UTF-8
// because they hold Thai text, while control and field names are plain Latin-1.
void addSummaryLines(RecordForm &form, QGridLayout *grid, int row, std::initializer_list<SummaryLine> lines)
{
    for (const SummaryLine &l : lines) {
        grid->addWidget(form.label(QString::fromUtf8(l.caption)), row, 0);
        grid->addWidget(form.edit(l.result, QLatin1String(l.resultField), 150), row, 1);
        grid->addWidget(form.edit(l.decision, QLatin1String(l.decisionField), 100), row, 2);
        ++row;
    }
}

AssessmentPanel::AssessmentPanel(RecordForm &form)
{
    setProperty("box", true);
    auto *sg = new QGridLayout(this);
    sg->setContentsMargins(6, 4, 6, 4);
    sg->setVerticalSpacing(2);
    QToolButton *fillResults = form.speedButton(ids::FillAssessmentsButton, QStringLiteral("ผ"));
    QToolButton *fillDecisions = form.speedButton(ids::FillDecisionsButton, QStringLiteral("ผ่าน"));
    connect(fillResults, &QToolButton::clicked, this, &AssessmentPanel::fillResultsAsked);
    connect(fillDecisions, &QToolButton::clicked, this, &AssessmentPanel::fillDecisionsAsked);
    // The stretch of 1 gives spare width to the title and leaves the button at its own size.
    auto pair = [](QWidget *a, QWidget *b) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a, 1);
        h->addWidget(b);
        return w;
    };
    QLabel *sumTitle = form.label(QStringLiteral("สรุปผลการประเมิน"));
    sumTitle->setProperty("title", true);
    QLabel *decTitle = form.label(QStringLiteral("ผลการตัดสิน"));
    decTitle->setProperty("title", true);
    // Column 0 stays empty in this row, since the captions below it need no heading.
    sg->addWidget(pair(sumTitle, fillResults), 0, 1);
    sg->addWidget(pair(decTitle, fillDecisions), 0, 2);
    // Starting at row 1 keeps clear of the headings; the four lines take rows 1 to 4.
    addSummaryLines(form, sg, 1,
                    {{"1. ผลการประเมินรายวิชาพื้นฐาน", ids::BasicSubjectsResultBox, "LESUCCESS", ids::BasicSubjectsDecisionBox, "LEDECIDE"},
                     {"2. ผลการประเมินการอ่าน คิดวิเคราะห์ และเขียน", ids::ReadingResultBox, "ANSUCCESS", ids::ReadingDecisionBox, "ANDECIDE"},
                     {"3. ผลการประเมินคุณลักษณะอันพึงประสงค์", ids::CharacterResultBox, "QUSUCCESS", ids::CharacterDecisionBox, "QUDECIDE"},
                     {"4. ผลการประเมินกิจกรรมพัฒนาผู้เรียน", ids::ActivitiesResultBox, "EXSUCCESS", ids::ActivitiesDecisionBox, "EXDECIDE"}});
}

} // namespace record
