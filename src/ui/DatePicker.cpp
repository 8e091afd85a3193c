/*
 * Builds a modal date dialog around a ThaiCalendarWidget, which holds the chosen date itself.
 * pick() sets the date, runs the dialog and reads the date back after acceptance; showEvent
 * supplies today if the calendar holds no usable date.
 */
#include "ui/DatePicker.h"
#include "ui/ThaiCalendar.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

DatePicker::DatePicker(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("เลือกวันที่"));
    m_calendar = new ThaiCalendarWidget(this);

    auto *choose = new QPushButton(QStringLiteral("เลือก"), this);
    auto *today = new QPushButton(QStringLiteral("วันนี้"), this);
    auto *cancel = new QPushButton(QStringLiteral("ยกเลิก"), this);
    for (QPushButton *b : {choose, today, cancel})
        b->setAutoDefault(false); // Enter belongs to the calendar
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(choose);
    buttons->addStretch();
    buttons->addWidget(today);
    buttons->addStretch();
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_calendar, 1);
    layout->addLayout(buttons);

    connect(choose, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Moves the calendar to today but leaves the dialog open; the date still has to be accepted.
    connect(today, &QPushButton::clicked, this, [this] { setDate(QDate::currentDate()); });
    // Enter and a double-click on a day.
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

void DatePicker::setDate(const QDate &date)
{
    m_calendar->setSelectedDate(date);
    // An invalid date has no year or month to turn the page to.
    if (date.isValid())
        m_calendar->setCurrentPage(date.year(), date.month());
}

QDate DatePicker::date() const { return m_calendar->selectedDate(); }

void DatePicker::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // 30 December 1899 and earlier count as no date; DateEditLink uses the same day for an empty
    // field.
    if (!m_calendar->selectedDate().isValid() || m_calendar->selectedDate() <= QDate(1899, 12, 30))
        setDate(QDate::currentDate());
    // Centres the dialog on the owner's window: with that centre at (500, 400) and a 300 by 200
    // dialog, rect().center() is (149, 99) and the corner goes to (351, 301).
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    m_calendar->setFocus();
}

std::optional<QDate> DatePicker::pick(QWidget *owner, const QDate &initial, const QString &title)
{
    DatePicker picker(owner);
    picker.setDate(initial.isValid() ? initial : QDate::currentDate());
    if (!title.isEmpty())
        picker.setWindowTitle(title);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.date();
}

} // namespace ui
