#pragma once
// A month calendar headed in Thai with the Buddhist-era year ("ธันวาคม 2569"), as every date the
// registrar sees is written. The calendar's own navigation bar names the month with the
// Christian-era year; this one hides it and shows a bar of its own in its place: the previous
// and next month, the month chosen from the Thai month names and the year typed or stepped as
// a Buddhist-era year. The dates it holds and gives are calendar dates, as QCalendarWidget's.

#include <QCalendarWidget>

class QComboBox;
class QSpinBox;
class QToolButton;

namespace ui {

class ThaiCalendarWidget : public QCalendarWidget {
    Q_OBJECT
public:
    explicit ThaiCalendarWidget(QWidget *parent = nullptr);

    // The heading of the month shown: its Thai name and Buddhist-era year.
    QString heading() const;

    // The month grid's sizes with this bar over it in place of the calendar's own.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    QSize withBar(QSize grid) const;

    void showShownPage();

    QWidget *m_bar;
    QToolButton *m_previous;
    QComboBox *m_month;
    QSpinBox *m_year;
    QToolButton *m_next;
};

} // namespace ui
