/*
 * Lays out three lines of boxes for graduation and leaving, tied to the student's fields through
 * the form. The buttons change no data here: a click is passed on as a signal, and whoever is
 * connected does the work. The two date buttons share one signal and differ in the field they
 * send.
 */
#include "record/ui/LeavingPanel.h"

#include "record/RecordWindowIds.h"
#include "record/ui/FormParts.h"
#include "record/ui/RecordForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace record {

namespace ids = recordwindow;

LeavingPanel::LeavingPanel(RecordForm &form)
{
    setProperty("box", true);
    auto *lg = new QGridLayout(this);
    lg->setContentsMargins(6, 4, 6, 4);
    lg->setVerticalSpacing(2);
    // The buttons are made before the lines because they are both connected and placed.
    QToolButton *finishDate = form.speedButton(ids::FinishDateButton, QStringLiteral("..."));
    QToolButton *dash = form.speedButton(ids::FinishDashButton, QStringLiteral("-"));
    QToolButton *outDate = form.speedButton(ids::LeavingDateButton, QStringLiteral("..."));
    connect(finishDate, &QToolButton::clicked, this, [this] { emit dateAsked(RecordData::DateField::Finish); });
    connect(outDate, &QToolButton::clicked, this, [this] { emit dateAsked(RecordData::DateField::OutDate); });
    connect(dash, &QToolButton::clicked, this, &LeavingPanel::finishDashClicked);
    // A short name for the helper; each call wraps its widgets in a new line widget that takes one
    // grid row.
    const auto row = lineOf;
    lg->addWidget(row({form.label(QStringLiteral("วันอนุมัติการจบ")), form.edit(ids::FinishDateBox, QStringLiteral("FINISH"), 150),
                       finishDate, form.label(QStringLiteral("ให้เลือก->")), dash}),
                  0, 0);
    lg->addWidget(row({form.label(QStringLiteral("วันออกจากโรงเรียน")), form.edit(ids::LeavingDateBox, QStringLiteral("OUTDATE"), 150),
                       outDate}),
                  1, 0);
    lg->addWidget(row({form.label(QStringLiteral("สาเหตุที่ออกจากโรงเรียน")),
                       form.edit(ids::LeavingReasonBox, QStringLiteral("OUTPROB"), 260)}),
                  2, 0);
}

} // namespace record
