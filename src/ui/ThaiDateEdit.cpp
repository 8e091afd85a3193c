#include "ui/ThaiDateEdit.h"

#include "core/TextNumber.h"
#include "core/ThaiDate.h"
#include "ui/ThaiCalendar.h"

namespace ui {

namespace {

// `text` with its year (the four digits after the last "/") moved by `years`; unchanged while
// the year is not yet typed whole.
QString movedYear(const QString &text, int years)
{
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return text;
    const QString tail = text.mid(slash + 1).trimmed();
    bool whole = tail.size() == 4;
    for (const QChar c : tail)
        whole = whole && c.isDigit() && c.unicode() < 128;
    if (!whole)
        return text;
    return text.left(slash + 1) + QString::number(tail.toInt() + years);
}

constexpr int kEra = core::buddhistYear(0);

} // namespace

ThaiDateEdit::ThaiDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("d/M/yyyy"));
    // Years of four digits either way.
    setMinimumDate(QDate(1000, 1, 1));
    setMaximumDate(QDate(9999 - kEra, 12, 31));
    // The dropped-down calendar heads its months with Buddhist-era years too.
    setCalendarPopup(true);
    setCalendarWidget(new ThaiCalendarWidget(this));
}

QString ThaiDateEdit::textFromDateTime(const QDateTime &dateTime) const
{
    return movedYear(QDateEdit::textFromDateTime(dateTime), kEra);
}

QDateTime ThaiDateEdit::dateTimeFromText(const QString &text) const
{
    return QDateEdit::dateTimeFromText(movedYear(text, -kEra));
}

QValidator::State ThaiDateEdit::validate(QString &input, int &pos) const
{
    // Digits typed or pasted in Thai (or another script) are the Arabic ones, character for
    // character, as every reader of the program takes them.
    input = core::arabicDigits(input);
    const QString typed = movedYear(input, -kEra);
    QString calendar = typed;
    const QValidator::State state = QDateEdit::validate(calendar, pos);
    if (calendar != typed) // mended by the box: shown with its Buddhist-era year again
        input = movedYear(calendar, kEra);
    return state;
}

void ThaiDateEdit::fixup(QString &input) const
{
    QString calendar = movedYear(input, -kEra);
    QDateEdit::fixup(calendar);
    input = movedYear(calendar, kEra);
}

} // namespace ui
