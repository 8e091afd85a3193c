#include <gtest/gtest.h>
#include "ui/ScreenFit.h"
#include "ui/DatePicker.h"
#include "ui/MessageDialog.h"
#include "ui/PleaseWait.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using testsupport::whenModalShows;

namespace {

QAbstractButton *buttonNamed(QWidget *w, const QString &text)
{
    for (auto *b : w->findChildren<QAbstractButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

TEST(MessageDialog, ThaiCaptionsAndResults)
{
    struct Case {
        const char *press; // a caption, or "Esc"
        int result;
    };
    for (const Case &c : {Case{"ตกลง", ui::mrOk}, Case{"ยกเลิก", ui::mrCancel}, Case{"Esc", ui::mrCancel}}) {
        QStringList captions;
        whenModalShows([&](QWidget *w) {
            for (auto *b : w->findChildren<QPushButton *>())
                captions << b->text();
            if (QString::fromUtf8(c.press) == QLatin1String("Esc"))
                QTest::keyClick(w, Qt::Key_Escape);
            else
                buttonNamed(w, QString::fromUtf8(c.press))->click();
        });
        EXPECT_EQ(ui::showMessageDialog(QStringLiteral("ต้องการลบ"), ui::DialogType::Confirmation, ui::BtnOK | ui::BtnCancel,
                                      {QStringLiteral("ตกลง"), QStringLiteral("ยกเลิก")}),
                  c.result)
            << c.press;
        captions.sort();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("ตกลง"), QStringLiteral("ยกเลิก")}));
    }
    // A prompter's confirmation answers yes only for "ตกลง".
    ui::MessagePrompter prompter;
    whenModalShows([](QWidget *w) { buttonNamed(w, QStringLiteral("ยกเลิก"))->click(); });
    EXPECT_FALSE(prompter.confirm(QStringLiteral("ต้องการเรียง ตาม ชื่อ")));
    whenModalShows([](QWidget *w) { buttonNamed(w, QStringLiteral("ตกลง"))->click(); });
    EXPECT_TRUE(prompter.confirm(QStringLiteral("ต้องการเรียง ตาม ชื่อ")));
}

TEST(PleaseWait, ShowsOneBarOnTopAndCannotBeClosed)
{
    ui::PleaseWait wait;
    core::Progress &progress = wait;
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("โปรดรอ......"));
    EXPECT_TRUE(wait.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(wait.windowFlags() & Qt::WindowCloseButtonHint);
    progress.begin(QStringLiteral("กำลังแก้ไขข้อมูล"), 3);
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("กำลังแก้ไขข้อมูล"));
    for (int i = 1; i <= 3; ++i)
        progress.setValue(i);
    EXPECT_EQ(wait.bar()->value(), 3);
    EXPECT_EQ(wait.bar()->maximum(), 3);
    EXPECT_FALSE(wait.close());
    EXPECT_TRUE(wait.isVisible());
    progress.end();
    EXPECT_FALSE(wait.isVisible());
}

TEST(PleaseWait, AQuestionAskedDuringTheWorkIsWholeOnTopAndActive)
{
    // Every way the program asks or tells while long work runs.
    ui::MessagePrompter prompter;
    const struct {
        const char *way;
        std::function<void()> ask;
    } ways[] = {
        {"confirmation", [&] { prompter.confirm(QStringLiteral("ต้องการสร้างข้อมูลใหม่")); }},
        {"question standing on No", [&] { prompter.askDefaultNo(QStringLiteral("ต้องการลบข้อมูล")); }},
        {"message", [&] { prompter.inform(QStringLiteral("บันทึกแล้ว")); }},
        {"platform question box",
         [] { QMessageBox::question(nullptr, QStringLiteral("Zorv"), QStringLiteral("ต้องการ Save Script")); }},
    };
    for (const auto &w : ways) {
        ui::PleaseWait wait;
        wait.begin(QStringLiteral("กำลังตรวจสอบรายวิชา"), 8);
        ASSERT_TRUE(wait.isVisible());
        QStringList hindrances{QStringLiteral("never shown")};
        whenModalShows([&](QWidget *question) {
            QApplication::processEvents();
            hindrances = testsupport::questionHindrances(question);
            QTest::keyClick(question, Qt::Key_Return);
        });
        w.ask();
        EXPECT_EQ(hindrances, QStringList()) << w.way;
        // The work goes on under the bar again, and the bar goes when it ends.
        EXPECT_TRUE(wait.isVisible()) << w.way;
        wait.setValue(5);
        EXPECT_EQ(wait.bar()->value(), 5);
        wait.end();
        EXPECT_FALSE(wait.isVisible()) << w.way;
    }
    // After the work a question leaves the hidden bar alone.
    ui::PleaseWait wait;
    wait.begin(QString(), 1);
    wait.end();
    whenModalShows([](QWidget *question) { QTest::keyClick(question, Qt::Key_Return); });
    prompter.inform(QStringLiteral("เสร็จแล้ว"));
    EXPECT_FALSE(wait.isVisible());
}

TEST(DatePicker, KeysMoveTheDateEnterChoosesEscCancels)
{
    const QDate start(2024, 6, 5);
    whenModalShows([](QWidget *w) {
        QWidget *target = w->findChild<QCalendarWidget *>()->findChild<QAbstractItemView *>();
        QTest::keyClick(target, Qt::Key_Down);  // a week later
        QTest::keyClick(target, Qt::Key_Left);  // a day earlier
        QTest::keyClick(target, Qt::Key_Return);
    });
    EXPECT_EQ(ui::DatePicker::pick(nullptr, start), start.addDays(6));

    whenModalShows([](QWidget *w) { QTest::keyClick(w->findChild<QCalendarWidget *>(), Qt::Key_Escape); });
    EXPECT_FALSE(ui::DatePicker::pick(nullptr, start).has_value());

    QString title;
    whenModalShows([&](QWidget *w) {
        title = w->windowTitle();
        buttonNamed(w, QStringLiteral("วันนี้"))->click();
        EXPECT_TRUE(w->isVisible());
        buttonNamed(w, QStringLiteral("เลือก"))->click();
    });
    EXPECT_EQ(ui::DatePicker::pick(nullptr, start, QStringLiteral("วันที่คำนวณ")), QDate::currentDate());
    EXPECT_EQ(title, QStringLiteral("วันที่คำนวณ"));
}

TEST(ScreenFit, AWindowTakesNoMoreThanTheScreensFreeAreaLessItsFrame)
{
    // A 1366 x 768 screen whose task bar takes 40 pixels: 1350 x 680 is the most a window gets.
    const QRect free(0, 0, 1366, 728);
    const struct {
        QSize wanted, got;
    } cases[] = {{{900, 1000}, {900, 680}}, {{1400, 900}, {1350, 680}}, {{640, 480}, {640, 480}}};
    for (const auto &c : cases)
        EXPECT_EQ(ui::fitWithin(c.wanted, free), c.got) << c.wanted.width() << "x" << c.wanted.height();
    // Resized on the screen it stands on, it is centred there and its frame stays within.
    QWidget w;
    ui::resizeToScreen(&w, QSize(5000, 5000));
    const QRect area = ui::freeScreenArea(&w);
    EXPECT_LE(w.height() + 48, area.height());
    EXPECT_GE(w.y(), area.top());
    EXPECT_LE(w.x() + w.width(), area.right() + 1);
}
