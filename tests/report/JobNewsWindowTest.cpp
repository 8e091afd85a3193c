// The job news window: one line per job, updated as the job turns; it waits behind a modal
// question instead of covering it, and it goes with the window that owns it.
#include "report/ui/JobNewsWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using report::QueueJob;
using report::ui::JobNewsWindow;

namespace {
report::JobNews newsOf(int id, QueueJob::Status status, const QString &reason, bool onPurpose = false)
{
    QueueJob state;
    state.id = id;
    state.status = status;
    state.reason = reason;
    state.heldOnPurpose = onPurpose;
    const report::WatchedJob job{QStringLiteral("zorv-letter"), id, QStringLiteral("ปพ.6 : ม.2/%1 (3 หน้า)").arg(id),
                                 QStringLiteral("1-3")};
    return {job, state, status == QueueJob::Done ? QString() : report::jobNewsText(job, state)};
}
} // namespace

TEST(JobNewsWindow, OneLinePerJobItsStateAndReasonInThaiWaitingBehindAModalQuestion)
{
    auto *owner = new QWidget;
    owner->show();
    JobNewsWindow::setOwner(owner);
    JobNewsWindow &window = JobNewsWindow::session();
    EXPECT_EQ(window.parentWidget(), owner);
    EXPECT_FALSE(window.isVisible());
    // News while the "jobs still waiting" question is up: the window stays hidden until it is answered.
    bool hiddenWhileAsked = false;
    QTimer::singleShot(50, [&] {
        window.tell(newsOf(1, QueueJob::Held, QStringLiteral("ตั้งให้พักงานไว้จนกว่าจะสั่งปล่อยงาน"), true));
        QTest::qWait(700);
        hiddenWhileAsked = !window.isVisible();
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->reject();
    });
    QMessageBox::question(owner, QStringLiteral("ทดสอบ"), QStringLiteral("ต้องการพิมพ์งานนี้ต่อหรือไม่"));
    EXPECT_TRUE(hiddenWhileAsked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 2000));

    window.tell(newsOf(2, QueueJob::Dropped, QStringLiteral("Paper jam in tray 2")));
    window.tell(newsOf(1, QueueJob::Done, {})); // released and printed: the same line
    window.tell(newsOf(3, QueueJob::Done, {})); // printed, never told: no line
    QTreeWidget *list = window.list();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QStringList want[] = {
        {QStringLiteral("ปพ.6 : ม.2/1 (3 หน้า)"), QStringLiteral("1-3"), QStringLiteral("zorv-letter"),
         QStringLiteral("พิมพ์เสร็จแล้ว"), QStringLiteral("-")},
        {QStringLiteral("ปพ.6 : ม.2/2 (3 หน้า)"), QStringLiteral("1-3"), QStringLiteral("zorv-letter"),
         QStringLiteral("พิมพ์ไม่สำเร็จ ยกเลิกแล้ว"), QStringLiteral("Paper jam in tray 2")},
    };
    for (int i = 0; i < 2; ++i) {
        QStringList columns;
        for (int c = 0; c < list->columnCount(); ++c)
            columns << list->topLevelItem(i)->text(c);
        EXPECT_EQ(columns, want[i]);
    }
    // The chosen line's whole text below the list.
    EXPECT_EQ(window.findChild<QPlainTextEdit *>()->toPlainText(),
              newsOf(2, QueueJob::Dropped, QStringLiteral("Paper jam in tray 2")).text);
    // It goes with its owner.
    QPointer<JobNewsWindow> alive(&window);
    delete owner;
    EXPECT_TRUE(alive.isNull());
    JobNewsWindow::setOwner(nullptr);
}
