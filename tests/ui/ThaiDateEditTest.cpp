// The date box of report dialogs: Buddhist-era years shown, read, typed and stepped; calendar
// dates held. The calendars it and the date picker show, headed with Buddhist-era years.

#include <gtest/gtest.h>

#include "support/GridKeys.h"
#include "ui/DatePicker.h"
#include "ui/ThaiCalendar.h"
#include "ui/ThaiDateEdit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {
struct OpenDateBox : ui::ThaiDateEdit {
    using ThaiDateEdit::dateTimeFromText;
    using ThaiDateEdit::validate;
};
} // namespace

TEST(ThaiDateEdit, ShowsReadsTypesAndStepsBuddhistEraYears)
{
    OpenDateBox box;
    box.show();
    box.setDate(QDate(2024, 3, 31));
    EXPECT_EQ(box.text(), QStringLiteral("31/3/2567"));

    const struct {
        const char *text;
        QValidator::State state;
        QDate date; // when acceptable
    } cases[] = {
        {"15/11/2568", QValidator::Acceptable, QDate(2025, 11, 15)},
        {"29/2/2567", QValidator::Acceptable, QDate(2024, 2, 29)}, // 2024 is a leap year
        {"10/10/2500", QValidator::Acceptable, QDate(1957, 10, 10)},
        {"1/1/25", QValidator::Intermediate, {}},    // the year not yet typed whole
    };
    for (const auto &c : cases) {
        QString text = QString::fromLatin1(c.text);
        int pos = int(text.size());
        EXPECT_EQ(box.validate(text, pos), c.state) << c.text;
        if (c.state == QValidator::Acceptable) {
            EXPECT_EQ(box.dateTimeFromText(text).date(), c.date) << c.text;
        }
    }

    // The year typed over and stepped moves the calendar date by as many years.
    box.setFocus();
    box.setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(&box, QStringLiteral("2570"));
    QTest::keyClick(&box, Qt::Key_Enter);
    EXPECT_EQ(box.date(), QDate(2027, 3, 31));
    box.stepBy(1);
    EXPECT_EQ(box.date(), QDate(2028, 3, 31));
    EXPECT_EQ(box.text(), QStringLiteral("31/3/2571"));
}

// A registrar with the Thai keyboard types the day and the year in Thai digits: the box takes
// them as the Arabic ones (before, it dropped every one and kept the old date).
TEST(ThaiDateEdit, TakesDigitsTypedInThai)
{
    const struct {
        QDateTimeEdit::Section section;
        const char *typed;
        QDate date;
    } cases[] = {{QDateTimeEdit::DaySection, "๑๕", QDate(2024, 3, 15)},
                 {QDateTimeEdit::MonthSection, "๑๑", QDate(2024, 11, 30)},
                 {QDateTimeEdit::YearSection, "๒๕๗๐", QDate(2027, 3, 31)}};
    for (const auto &c : cases) {
        ui::ThaiDateEdit box;
        box.show();
        box.setDate(QDate(2024, 3, 31));
        box.setFocus();
        box.setSelectedSection(c.section);
        testsupport::typeText(&box, QString::fromUtf8(c.typed));
        QTest::keyClick(&box, Qt::Key_Enter);
        EXPECT_EQ(box.date().toString(Qt::ISODate), c.date.toString(Qt::ISODate)) << c.typed;
    }
}

namespace {

// Every text the calendar shows outside its day grid: buttons, the month list, the year box.
QStringList headingTexts(const QCalendarWidget *calendar)
{
    QStringList out;
    for (const QAbstractButton *b : calendar->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(calendar))
            out << b->text();
    for (const QComboBox *c : calendar->findChildren<QComboBox *>())
        if (c->isVisibleTo(calendar))
            out << c->currentText();
    for (const QSpinBox *s : calendar->findChildren<QSpinBox *>())
        if (s->isVisibleTo(calendar))
            out << s->text();
    return out;
}

} // namespace

// The calendars a registrar picks dates from head their months with the Buddhist-era year:
// the date box's drop-down, the date picker, and the year typed there is a Buddhist-era year.
TEST(ThaiCalendar, DropDownAndPickerShowBuddhistEraYears)
{
    ui::ThaiDateEdit box;
    box.setDate(QDate(2026, 12, 5));
    box.show();
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 4, box.height() / 2)); // the drop-down arrow
    auto *dropped = qobject_cast<ui::ThaiCalendarWidget *>(box.calendarWidget());
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(dropped->isVisible());
    EXPECT_EQ(dropped->heading(), QStringLiteral("ธันวาคม 2569"));
    const QStringList shown = headingTexts(dropped);
    EXPECT_TRUE(shown.contains(QStringLiteral("ธันวาคม"))) << shown.join(", ").toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("2569"))) << shown.join(", ").toStdString();
    EXPECT_TRUE(shown.filter(QStringLiteral("2026")).isEmpty()) << shown.join(", ").toStdString();

    // The year typed and the next month.
    auto *year = dropped->findChild<QSpinBox *>(QStringLiteral("buddhistYear"));
    ASSERT_NE(year, nullptr);
    year->setValue(2570);
    EXPECT_EQ(dropped->yearShown(), 2027);
    dropped->findChild<QToolButton *>(QStringLiteral("nextMonth"))->click();
    EXPECT_EQ(dropped->heading(), QStringLiteral("มกราคม 2571"));
    EXPECT_EQ(year->value(), 2571);
    auto *month = dropped->findChild<QComboBox *>(QStringLiteral("month"));
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->currentText(), QStringLiteral("มกราคม"));

    ui::DatePicker picker;
    picker.setDate(QDate(2024, 3, 31));
    picker.show();
    auto *calendar = qobject_cast<ui::ThaiCalendarWidget *>(picker.calendar());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->heading(), QStringLiteral("มีนาคม 2567"));
    EXPECT_TRUE(headingTexts(calendar).filter(QStringLiteral("2024")).isEmpty());
}

// The year a registrar types into a calendar's year box in Thai digits, or pastes with invisible
// blanks around it, is the year he means, as every number box reads it.
TEST(ThaiCalendar, YearTypedInThaiDigitsOrPastedWithBlanks)
{
    ui::DatePicker picker;
    picker.setDate(QDate(2024, 3, 31));
    picker.show();
    auto *calendar = qobject_cast<ui::ThaiCalendarWidget *>(picker.calendar());
    ASSERT_NE(calendar, nullptr);
    auto *year = calendar->findChild<QSpinBox *>(QStringLiteral("buddhistYear"));
    ASSERT_NE(year, nullptr);
    const struct {
        QString typed;
        int shown;
    } cases[] = {
        {QStringLiteral("๒๕๗๐"), 2027}, {QStringLiteral("\u200B2568\u00A0"), 2025}, {QStringLiteral("２５６６"), 2023}};
    for (const auto &c : cases) {
        year->setFocus();
        year->selectAll();
        testsupport::typeText(year, c.typed);
        QTest::keyClick(year, Qt::Key_Return);
        EXPECT_EQ(calendar->yearShown(), c.shown) << c.typed.toStdString();
    }
}

// The date picker and a date box's drop-down for the documentation. Runs only when ZORV_SCREENSHOTS names a folder, under
// a real display (scripts/screenshots).
TEST(ThaiCalendar, Screenshot)
{
    const QString out = qEnvironmentVariable("ZORV_SCREENSHOTS");
    if (out.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set ZORV_SCREENSHOTS and run under xvfb-run";
    QDir().mkpath(out);
    ui::DatePicker picker;
    picker.setWindowTitle(QStringLiteral("วันที่อนุมัติการจบการศึกษา"));
    picker.setDate(QDate(2026, 12, 5));
    picker.show();
    QTest::qWait(200);
    EXPECT_TRUE(picker.grab().save(out + QStringLiteral("/date-picker-thai.png")));
    picker.close();

    // The date box of a report's own dialog, its calendar dropped down.
    ui::ThaiDateEdit box;
    box.setDate(QDate(2026, 12, 5));
    box.resize(140, box.sizeHint().height());
    box.show();
    QTest::qWait(100);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 4, box.height() / 2));
    QTest::qWait(200);
    ASSERT_TRUE(box.calendarWidget()->isVisible());
    EXPECT_TRUE(box.calendarWidget()->window()->grab().save(out + QStringLiteral("/date-box-calendar-thai.png")));
}
