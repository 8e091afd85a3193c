// The date box of report dialogs: Buddhist-era years shown, read, typed and stepped; calendar
// dates held.

#include <gtest/gtest.h>

#include "ui/ThaiDateEdit.h"

#include <QTest>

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
