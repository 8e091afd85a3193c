/*
 * Lays out the weighting as three lines of captions and bound boxes: the school's percentage and
 * share, the national test's percentage and share, and the final grade. Nothing is calculated
 * here; each box is only tied to a field name through the form.
 */
#include "record/ui/WeightsPanel.h"

#include "record/RecordLevel.h"
#include "record/RecordWindowIds.h"
#include "record/ui/FormParts.h"
#include "record/ui/RecordForm.h"
#include "school/Level.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace record {

namespace ids = recordwindow;

WeightsPanel::WeightsPanel(RecordForm &form, const RecordLevel &level)
{
    // A short local name for the function lineOf, which sets a list of widgets in one line.
    const auto row = lineOf;
    setProperty("box", true);
    auto *wg = new QVBoxLayout(this);
    wg->setContentsMargins(6, 4, 6, 4);
    wg->setSpacing(2);
    QLabel *weightTitle = form.label(QStringLiteral("สัดส่วนผลการเรียนและผลการทดสอบระดับชาติ"), level.weightingTitleName());
    weightTitle->setProperty("title", true);
    wg->addWidget(weightTitle);
    // The span caption gets an object name, unlike its neighbours, so that it can be found and its
    // text, written for ป.4-6, replaced.
    wg->addWidget(row({form.label(QStringLiteral("1. ร้อยละ")), form.edit(ids::SchoolPercentBox, QStringLiteral("LETPERCENT"), 40),
                       form.label(QStringLiteral("ของผลการเรียนเฉลี่ยตลอด 3 ปี (ป.4-6)"), ids::SchoolSpanCaption),
                       form.label(QStringLiteral("=")), form.edit(ids::SchoolShareBox, QStringLiteral("LETGP80"), 50)}));
    // Read-only keeps the user from typing a second percentage beside LETPERCENT; setting the text
    // from code still works.
    QLineEdit *rest = form.edit(ids::TestPercentBox, QStringLiteral("CalLETPERCENT"), 40);
    rest->setReadOnly(true);
    wg->addWidget(row({form.label(QStringLiteral("2. ร้อยละ")), rest,
                       form.label(QStringLiteral("ของผลการทดสอบทางการศึกษาระดับชาติขั้นพื้นฐาน")), form.label(QStringLiteral("=")),
                       form.edit(ids::TestShareBox, QStringLiteral("LETGP20"), 50)}));
    wg->addWidget(row({form.label(QStringLiteral("3. ผลการเรียนเฉลี่ยรวม")), form.label(QStringLiteral("=")),
                       form.edit(ids::FinalGradeBox, QStringLiteral("LEGP"), 50)}));
}

} // namespace record
