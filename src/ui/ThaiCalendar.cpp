/*
 * Puts a bar of Thai month names and Buddhist-era years over the month grid. A choice in the bar
 * only turns the calendar's page; the page change then comes back through one slot that refills
 * the bar and sets its arrows. The calendar's own page is thus the single record of what is shown,
 * whoever turned it. Years are converted only at the bar's edge, so the calendar works with
 * Christian-era years throughout.
 */
#include "ui/ThaiCalendar.h"

#include "core/ThaiDate.h"
#include "ui/NumberSpinBox.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

namespace ui {

namespace {

QToolButton *arrow(QWidget *parent, Qt::ArrowType type, const QString &name, const QString &tip)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setArrowType(type);
    b->setAutoRaise(true);
    b->setToolTip(tip);
    return b;
}

} // namespace

ThaiCalendarWidget::ThaiCalendarWidget(QWidget *parent) : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::Thai, QLocale::Thailand)); // Thai day names over the columns
    setNavigationBarVisible(false);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader); // no week numbers
    setGridVisible(true);

    auto *bar = m_bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("thaiCalendarBar"));
    m_previous = arrow(bar, Qt::LeftArrow, QStringLiteral("previousMonth"), QStringLiteral("เดือนก่อน"));
    m_next = arrow(bar, Qt::RightArrow, QStringLiteral("nextMonth"), QStringLiteral("เดือนถัดไป"));
    m_month = new QComboBox(bar);
    m_month->setObjectName(QStringLiteral("month"));
    for (int m = 1; m <= 12; ++m)
        m_month->addItem(core::thaiMonthName(m));
    m_year = new WholeNumberSpinBox(bar);
    m_year->setObjectName(QStringLiteral("buddhistYear"));
    m_year->setRange(core::buddhistYear(minimumDate().year()), core::buddhistYear(maximumDate().year()));
    m_year->setToolTip(QStringLiteral("ปี พ.ศ."));

    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(m_previous);
    row->addStretch();
    row->addWidget(m_month);
    row->addWidget(m_year);
    row->addStretch();
    row->addWidget(m_next);
    // QCalendarWidget stacks its navigation bar over the month view in a box layout.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->insertWidget(0, bar);

    connect(m_previous, &QToolButton::clicked, this, &QCalendarWidget::showPreviousMonth);
    connect(m_next, &QToolButton::clicked, this, &QCalendarWidget::showNextMonth);
    // Activated comes from the user's choice alone, not from setting the index in code; the index
    // counts from 0, so 11 gives December.
    connect(m_month, &QComboBox::activated, this, [this](int index) { setCurrentPage(yearShown(), index + 1); });
    connect(m_year, &QSpinBox::valueChanged, this, [this](int year) {
        // The era of year 0 is the offset between the two counts, 543: 2569 typed gives 2026.
        const int calendarYear = year - core::buddhistYear(0);
        if (calendarYear != yearShown())
            setCurrentPage(calendarYear, monthShown());
    });
    connect(this, &QCalendarWidget::currentPageChanged, this, &ThaiCalendarWidget::showShownPage);
    // No page change has been signalled yet, so the first filling is done by hand.
    showShownPage();
}

QSize ThaiCalendarWidget::withBar(QSize grid) const
{
    // The bar lies above the grid: the wider of the two sets the width, while the heights add up.
    const QSize bar = m_bar->sizeHint();
    return {std::max(grid.width(), bar.width()), grid.height() + bar.height()};
}

QSize ThaiCalendarWidget::sizeHint() const { return withBar(QCalendarWidget::sizeHint()); }

QSize ThaiCalendarWidget::minimumSizeHint() const { return withBar(QCalendarWidget::minimumSizeHint()); }

QString ThaiCalendarWidget::heading() const
{
    return core::thaiMonthName(monthShown()) + QLatin1Char(' ') + QString::number(core::buddhistYear(yearShown()));
}

void ThaiCalendarWidget::showShownPage()
{
    // Blocked while the page is copied into the fields, so that filling them is not taken for a
    // choice and does not turn the page again.
    const QSignalBlocker month(m_month), year(m_year);
    m_month->setCurrentIndex(monthShown() - 1);
    m_year->setValue(core::buddhistYear(yearShown()));
    // Compares first days of months: with a minimum of 15 March, 1 March stops the arrow and 1
    // April leaves it on.
    m_previous->setEnabled(QDate(yearShown(), monthShown(), 1) > minimumDate());
    m_next->setEnabled(QDate(yearShown(), monthShown(), 1).addMonths(1) <= maximumDate());
}

} // namespace ui
