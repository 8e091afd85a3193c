// Pictures of the class window's PP1 and evaluation views over a class of 40 students, for the
// documentation; not part of the suite (disabled): scripts/screenshots runs it under xvfb-run
// with ZORV_SCREENSHOTS set.
#include "MainWindowHost.h"
#include "classwin/ClassRecord.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "school/AppContext.h"
#include "school/TableEngine.h"
#include "support/DialogAnswers.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace classwin;

namespace {

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Forty students of ม.1 in two rooms, with the particulars the two views show.
void addClassOfForty(db::Database &db, const QString &table)
{
    const char *const boys[] = {"สมชาย", "วิชัย", "ธนากร", "ประเสริฐ", "กิตติพงษ์", "ณัฐวุฒิ", "อนุชา", "ภูมิพัฒน์"};
    const char *const girls[] = {"มาลี", "สุดารัตน์", "กนกวรรณ", "พิมพ์ชนก", "ชนิดาภา", "ศิริพร", "อรอุมา", "ปิยะนุช"};
    const char *const last[] = {"ใจดี", "รักเรียน", "ศรีสุข", "ทองคำ", "บุญมา", "แก้วประเสริฐ", "สุขสวัสดิ์"};
    const char *const months[] = {"มกราคม", "กุมภาพันธ์", "มีนาคม", "เมษายน", "พฤษภาคม", "มิถุนายน",
                                  "กรกฎาคม", "สิงหาคม", "กันยายน", "ตุลาคม", "พฤศจิกายน", "ธันวาคม"};
    db::Transaction tx(db);
    for (int i = 1; i <= 40; ++i) {
        const bool boy = i % 2;
        const QString first = QString::fromUtf8(boy ? boys[i % 8] : girls[i % 8]);
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, SEX, SNAME, FNAME, LNAME, STATUS, ROOM01, NO_01, BDate, BMONTH,"
                               " BYEAR, IDCODE, LICENSE, Nation, Religion, LeTPERCENT, AN11, QU11, AN12, QU12, AN21, QU21,"
                               " AnSUCCESS, STMEMO) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                    .arg(db::quoteIdent(table)),
                {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), boy ? QStringLiteral("ชาย") : QStringLiteral("หญิง"),
                 boy ? QStringLiteral("ด.ช.") : QStringLiteral("ด.ญ."), first, QString::fromUtf8(last[i % 7]),
                 i == 17 ? QStringLiteral("ย้ายออก") : QStringLiteral("นักเรียน"), QString::number(1 + (i - 1) / 20),
                 1 + (i - 1) % 20, QString::number(1 + (i * 7) % 28), QString::fromUtf8(months[i % 12]), QStringLiteral("2556"),
                 QStringLiteral("1%1").arg(1049900012345LL + i * 7919LL), QStringLiteral("%1").arg(63001 + i),
                 QStringLiteral("ไทย"), QStringLiteral("พุทธ"), 80 + i % 20, 3, 3, i % 5 ? 3 : 2, 3, 2, 3,
                 QStringLiteral("ผ่าน"), i == 17 ? QStringLiteral("ย้ายไปโรงเรียนบ้านนา") : QString()});
    }
    tx.commit();
}

} // namespace

TEST(Screenshot, DISABLED_ClassWindowPP1AndEvaluationViews)
{
    const QString out = qEnvironmentVariable("ZORV_SCREENSHOTS");
    if (out.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set ZORV_SCREENSHOTS and run under xvfb-run";
    QDir().mkpath(out);
    testsupport::TempHome home;
    school::AppContext app;
    app.setAppPath(home.path());
    app.openDatabase();
    school::ensureStartupTables(app.database());
    school::ensureGlobalTables(app.database());
    app.setAcademicYear(QStringLiteral("2567"));
    app.particulars().name = QStringLiteral("โรงเรียนบ้านดอนวิทยา");
    const ClassContext ctx = classContext(QStringLiteral("ม.1"), app.year());
    app.enterClass(*school::classInfo(ctx.classText));
    school::ensureCohortTables(app.database(), *ctx.level, ctx.cohortYear.toInt());
    addClassOfForty(app.database(), ctx.level->tableName(ctx.cohortYear, QStringLiteral("Student")));

    core::FixedPrompter prompter(true);
    ClassWindow w(app, ctx, prompter);
    w.setTitleText(QStringLiteral("ชั้นมัธยมศึกษาปีที่ 1 ปีการศึกษา 2567"));
    w.resize(1400, 820);
    ASSERT_TRUE(w.openClass());
    w.show();
    for (const auto &[view, file] : {std::pair{"pp1", "class-window-pp1.png"}, std::pair{"evaluation", "class-window-evaluation.png"}}) {
        w.showView(QLatin1String(view));
        ASSERT_EQ(w.currentView(), QLatin1String(view));
        settle(400);
        EXPECT_TRUE(w.grab().save(out + QLatin1Char('/') + QLatin1String(file)));
    }
}

// The first opening of a level-A class asks "ต้องการสร้างข้อมูลใหม่" for each empty kind of subject, while the
// please-wait window of the opening is up: each question is whole, on top and active, and Enter
// answers it. With ZORV_SCREENSHOTS set under a display the first is pictured on a 1366 × 768
// screen.
TEST(Screenshot, FirstOpeningOfALevelAClassAsksOnTopOfThePleaseWaitWindow)
{
    MainWindowHost<ScreenPrompter> host(QStringLiteral("2567"));
    host.prompter.onScreen = true;
    // The whole screen, as maximised (a virtual display has no window manager to do it).
    host.w.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    host.w.show();
    QApplication::processEvents();
    const QString out = qEnvironmentVariable("ZORV_SCREENSHOTS");
    const bool picture = !out.isEmpty() && QGuiApplication::platformName() != QLatin1String("offscreen");
    QStringList asked, hindrances;
    const int shown = testsupport::answerDialogs(
        [&] { host.open(QStringLiteral("ป.1")); },
        {3, [&](QDialog *question) {
             settle(picture ? 300 : 20);
             if (auto *box = qobject_cast<QMessageBox *>(question))
                 asked << box->text();
             hindrances << testsupport::questionHindrances(question);
             if (picture && asked.size() == 1)
                 question->screen()->grabWindow(0).save(out + QStringLiteral("/class-first-opening-question.png"));
             QTest::keyClick(question, Qt::Key_Return);
         }});
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(asked, QStringList(3, classwin::NewDataQuestion));
    EXPECT_EQ(hindrances, QStringList());
    ASSERT_NE(host.cw, nullptr);
    host.prompter.onScreen = false;
}
