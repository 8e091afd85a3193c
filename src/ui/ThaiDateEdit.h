#pragma once
// A date box that shows and takes Buddhist-era years ("31/3/2567") while the date it holds is
// the calendar date (2024-03-31). Its display format is "d/M/yyyy"; it drops down a calendar
// headed with Buddhist-era years (ThaiCalendarWidget). Digits typed or pasted in Thai ("๓๑")
// are taken as the Arabic ones.

#include <QDateEdit>

namespace ui {

class ThaiDateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit ThaiDateEdit(QWidget *parent = nullptr);

protected:
    QString textFromDateTime(const QDateTime &dateTime) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
};

} // namespace ui
