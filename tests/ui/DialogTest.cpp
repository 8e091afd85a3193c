#include <gtest/gtest.h>
#include "ui/ScreenFit.h"
#include "ui/DatePicker.h"
#include "ui/MessageDialog.h"
#include "ui/PleaseWait.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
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

// A message stands over its parent's window while that window is on the screen, and in the
// middle of the screen while it is not (the questions of the start, asked before the main window
// shows) or when it has no parent.
TEST(MessageDialog, StandsOverItsWindowOrInTheMiddleOfTheScreen)
{
    QWidget shown, hidden;
    for (QWidget *w : {&shown, &hidden})
        w->setGeometry(20, 40, 400, 300);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    const QPoint screenMiddle = ui::freeScreenArea(&shown).center();
    const struct {
        const char *name;
        QWidget *parent;
        QPoint middle;
    } cases[] = {{"over its window", &shown, shown.geometry().center()},
                 {"its window hidden", &hidden, screenMiddle},
                 {"no parent", nullptr, screenMiddle}};
    for (const auto &c : cases) {
        QPoint middle;
        whenModalShows([&](QWidget *w) {
            middle = w->geometry().center();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        ui::showMessageDialog(QStringLiteral("ต้องการ นำเข้าข้อมูล"), ui::DialogType::Confirmation, ui::BtnYes | ui::BtnNo,
                              {}, c.parent);
        // Within the frame's title bar that the screen's middle allows for.
        EXPECT_LE((middle - c.middle).manhattanLength(), 30)
            << c.name << ": " << middle.x() << "," << middle.y() << " against " << c.middle.x() << "," << c.middle.y();
    }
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

namespace {

// A question shaped like the one before the PP3-online export: a lead line, twenty students each
// with the subjects they have not passed, a count of the rest, then the question itself.
QString longQuestion()
{
    QStringList lines;
    for (int i = 1; i <= 20; ++i) {
        QStringList subjects;
        for (int s = 1; s <= 9; ++s)
            subjects << QStringLiteral("ค%1 คณิตศาสตร์เพิ่มเติม 0").arg(33100 + s);
        lines << QStringLiteral("%1. ด.ช.สมชาย นามสกุลยาวมากเป็นพิเศษ%1 ห้อง 2 : ").arg(i) +
                subjects.join(QStringLiteral(", "));
    }
    lines << QStringLiteral("และอีก 41 คน");
    return QStringLiteral("แฟ้มนี้เขียนว่า \"ผ่านทุกรายวิชา\" ให้นักเรียนทุกคน แต่นักเรียน 61 คนต่อไปนี้มีผลการเรียนไม่ผ่าน\n") +
        lines.join(QLatin1Char('\n')) + QStringLiteral("\n\nต้องการบันทึกแฟ้มต่อหรือไม่");
}

// Asks the long question on the screen the program has and checks, while it stands, that its
// frame, its buttons and the question line lie inside the screen's free area; answers No.
void askLongQuestionWithinScreen()
{
    bool checked = false;
    whenModalShows([&](QWidget *w) {
        checked = true;
        const QRect area = ui::freeScreenArea(w);
        EXPECT_LE(w->height() + 48, area.height()) << w->width() << "x" << w->height();
        EXPECT_LE(w->width() + 16, area.width()) << w->width() << "x" << w->height();
        for (QWidget *part : w->findChildren<QWidget *>()) {
            const bool isButton = qobject_cast<QAbstractButton *>(part) != nullptr;
            const auto *label = qobject_cast<QLabel *>(part);
            const bool isQuestion = label && label->text() == QStringLiteral("ต้องการบันทึกแฟ้มต่อหรือไม่");
            if (!isButton && !isQuestion)
                continue;
            const QRect onScreen(part->mapToGlobal(QPoint(0, 0)), part->size());
            EXPECT_TRUE(part->isVisible()) << part->objectName().toStdString();
            EXPECT_TRUE(area.contains(onScreen))
                << (isButton ? "button " : "question ") << onScreen.y() << " of " << area.height();
            EXPECT_TRUE(w->rect().contains(QRect(part->mapTo(w, QPoint(0, 0)), part->size())));
        }
        // The whole list is there, to be scrolled to.
        QString shown;
        for (const QLabel *l : w->findChildren<QLabel *>())
            shown += l->text();
        EXPECT_TRUE(shown.contains(QStringLiteral("และอีก 41 คน")));
        buttonNamed(w, QStringLiteral("&No")) ? buttonNamed(w, QStringLiteral("&No"))->click()
                                              : QTest::keyClick(w, Qt::Key_Escape);
    });
    ui::MessagePrompter prompter;
    EXPECT_FALSE(prompter.askDefaultNo(longQuestion()));
    EXPECT_TRUE(checked);
}

} // namespace

// A question with a long list of students fits the screen: the list scrolls inside the box, the
// question line and the buttons stay inside the screen. Asked on the screen the tests have, then
// again in a run of this program on a 1366 x 768 screen.
TEST(MessageDialog, ALongQuestionKeepsItsButtonsOnTheScreen)
{
    askLongQuestionWithinScreen();
    if (qEnvironmentVariableIsSet("ZORV_LAPTOP_SCREEN")) {
        EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
        return;
    }
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                   "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("ZORV_LAPTOP_SCREEN"), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=MessageDialog.ALongQuestionKeepsItsButtonsOnTheScreen")});
    ASSERT_TRUE(run.waitForFinished(-1));
    const QString output = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
