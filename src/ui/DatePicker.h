#pragma once
// The date picker: a small stay-on-top dialog "เลือกวันที่" with a month calendar and the buttons
// "เลือก", "วันนี้" and "ยกเลิก". Enter or a double-click on the calendar chooses, Esc cancels,
// the arrow keys move the date by a day (left, right) or a week (up, down).

#include <QDate>
#include <QDialog>

#include <optional>

class QCalendarWidget;

namespace ui {

class DatePicker : public QDialog {
    Q_OBJECT
public:
    explicit DatePicker(QWidget *owner = nullptr);

    void setDate(const QDate &date);
    QDate date() const;
    QCalendarWidget *calendar() const { return m_calendar; }

    // Shows the picker on `initial` (today when not valid) with the given title (the standard
    // title when empty); the chosen date, or nothing when cancelled.
    static std::optional<QDate> pick(QWidget *owner, const QDate &initial = QDate::currentDate(),
                                     const QString &title = {});

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCalendarWidget *m_calendar;
};

} // namespace ui
