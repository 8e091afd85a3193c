// The watch of print jobs as the registrar hears of it, on states a fake print server answers:
// a job begun again after the print server restarted, a job stopped for a moment as the server
// shuts down and a job the printer makes no progress with; the server's reasons in Thai; the jobs
// kept in the data folder across sessions. (The real print server: tests/printing PrintQueue.)
#include "report/PrintJobs.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using report::JobNews;
using report::JobWatch;
using report::QueueJob;

namespace {

QueueJob printing(qint64 startedAt, const QString &reason = QStringLiteral("กำลังพิมพ์"), bool printerSaid = false)
{
    QueueJob j;
    j.id = 7;
    j.status = QueueJob::Queued;
    j.processing = true;
    j.startedAt = startedAt;
    j.reason = reason;
    j.printerSaid = printerSaid;
    return j;
}

QueueJob withStatus(QueueJob::Status status, const QString &reason = {})
{
    QueueJob j;
    j.id = 7;
    j.status = status;
    j.reason = reason;
    return j;
}

const report::WatchedJob watched{QStringLiteral("q1"), 7, QStringLiteral("ปพ.1 : 12345 นายสมชาย ใจดี (2 หน้า)"),
                                 QStringLiteral("1-2")};

// The texts told for each state the server answers in turn (empty: nothing told at that poll).
QStringList toldInTurn(const QList<QueueJob> &turns, qint64 noProgressMs = 3600000)
{
    JobWatch watch;
    qsizetype turn = 0;
    watch.setAsker([&](const QString &, int) { return turns.value(turn); });
    watch.setNoProgressTime(noProgressMs);
    watch.add(watched);
    QStringList told;
    for (; turn < turns.size(); ++turn) {
        QStringList now;
        for (const JobNews &n : watch.poll())
            now << n.text;
        told << now.join(QLatin1Char('|'));
    }
    return told;
}

} // namespace

TEST(PrintJobs, ARestartOfThePrintServerIsNoNewsButAFaultTriedAgainIs)
{
    const QString jam = QStringLiteral("Paper jam in tray 2");
    struct Case {
        const char *name;
        QList<QueueJob> turns;
        QStringList told;
    };
    const QString retried =
        QStringLiteral(
            "งานพิมพ์ \"%1\" หน้า 1-2\nเครื่องพิมพ์ \"q1\" พิมพ์งานนี้ไม่สำเร็จ และระบบการพิมพ์กำลังส่งงานนี้ให้เครื่องพิมพ์ซ้ำ (%2)\n"
            "กรุณาตรวจสอบเครื่องพิมพ์ หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง")
            .arg(watched.name, jam);
    const Case cases[] = {
        {"the server restarted: stopped for a moment, begun again, printed",
         {printing(100), withStatus(QueueJob::Stopped, report::jobReasonsText({"job-printing", "job-restartable"})),
          printing(200), withStatus(QueueJob::Done)},
         {"", "", "", ""}},
        {"the printer failed and the server tries again",
         {printing(100), printing(200, jam, true), withStatus(QueueJob::Done)},
         {"", retried, ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toldInTurn(c.turns), c.told);
    }
}

TEST(PrintJobs, AJobStoppedOrPrintingWithoutProgressIsToldOnceWhenTheTimeIsUp)
{
    // Nothing new of the job for the time set: its printer does not answer; told once.
    const QStringList told = [&] {
        JobWatch watch;
        watch.setAsker([](const QString &, int) { return printing(100); });
        watch.setNoProgressTime(300);
        watch.add(watched);
        QStringList t;
        for (int i = 0; i < 3; ++i) {
            QStringList now;
            for (const JobNews &n : watch.poll())
                now << n.text;
            t << now.join(QLatin1Char('|'));
            if (i == 0)
                QThread::msleep(400);
        }
        EXPECT_EQ(watch.silentJobs().value(QStringLiteral("q1")).size(), 1);
        EXPECT_EQ(watch.silentJobs().value(QStringLiteral("q1")).value(0).title, watched.name);
        return t;
    }();
    EXPECT_EQ(told,
              (QStringList{QString(),
                           QStringLiteral("งานพิมพ์ \"%1\" หน้า 1-2\nเครื่องพิมพ์ \"q1\" ไม่ตอบ (ไม่มีความคืบหน้าเลยนาน 0 วินาที "
                                          "เครื่องพิมพ์อาจปิดอยู่หรือสายหลุด) งานนี้ค้างอยู่ในคิวพิมพ์และยังไม่ได้พิมพ์\n"
                                          "กรุณาตรวจสอบเครื่องพิมพ์ (เปิดเครื่อง ต่อสาย) งานจะพิมพ์ต่อเมื่อเครื่องตอบสนอง "
                                          "หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง")
                               .arg(watched.name),
                           QString()}));
}

TEST(PrintJobs, TheServersReasonsAndStatesAreToldInThai)
{
    struct Case {
        QStringList keywords;
        QString thai;
    };
    const Case cases[] = {
        {{"job-printing"}, QStringLiteral("กำลังพิมพ์")},
        {{"none"}, QString()},
        {{"job-hold-until-specified"}, QStringLiteral("ตั้งให้พักงานไว้จนกว่าจะสั่งปล่อยงาน")},
        {{"printer-stopped", "job-printing"}, QStringLiteral("เครื่องพิมพ์หยุดทำงาน, กำลังพิมพ์")},
        {{"job-canceled-by-user"}, QStringLiteral("ผู้สั่งพิมพ์ยกเลิกงาน")},
        {{"some-new-keyword"}, QStringLiteral("ไม่ทราบสาเหตุ")},
        {{"some-new-keyword", "job-printing"}, QStringLiteral("กำลังพิมพ์")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(report::jobReasonsText(c.keywords), c.thai) << c.keywords.join(',').toStdString();
    QueueJob held = withStatus(QueueJob::Held, QStringLiteral("ตั้งให้พักงานไว้จนกว่าจะสั่งปล่อยงาน"));
    EXPECT_EQ(report::jobStateText(held), QStringLiteral("พิมพ์ไม่สำเร็จ พักไว้พิมพ์ใหม่"));
    held.heldOnPurpose = true;
    EXPECT_EQ(report::jobStateText(held), QStringLiteral("พักงานไว้ รอผู้สั่งปล่อยงาน"));
    EXPECT_EQ(report::jobProblemText(held, QStringLiteral("q1")),
              QStringLiteral("งานพิมพ์นี้ถูกพักไว้ในคิวของเครื่องพิมพ์ \"q1\" (ตั้งให้พักงานไว้จนกว่าจะสั่งปล่อยงาน) "
                             "และจะไม่พิมพ์ออกมาจนกว่าจะมีผู้สั่งปล่อยงาน\n"
                             "ผู้ดูแลเครื่องพิมพ์ (หรือผู้ที่ตั้งให้คิวนี้พักงาน) ต้องสั่งปล่อยงานนี้ที่คิวพิมพ์ของเครื่องก่อน "
                             "หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง"));
}

// A session keeps its jobs not ended in the data folder; the next tells once what became of
// those that ended badly while the program was closed, and forgets them; a printed one is
// forgotten without a word.
TEST(PrintJobs, JobsThatEndedWhileTheProgramWasClosedAreToldOnceAtTheNextStart)
{
    QTemporaryDir dir;
    const QString memory = dir.filePath(QStringLiteral("PrintJobs.txt"));
    const report::WatchedJob printed{QStringLiteral("q1"), 8, QStringLiteral("ปพ.3 : ม.3/1 (4 หน้า)"),
                                     QStringLiteral("1-4")};
    QMap<int, QueueJob> server{{7, printing(100)}, {8, printing(101)}};
    auto ask = [&](const QString &, int id) {
        QueueJob j = server.value(id);
        j.id = id;
        return j;
    };
    {
        JobWatch session;
        session.setAsker(ask);
        ASSERT_TRUE(session.remember(memory));
        session.add(watched);
        session.add(printed);
        EXPECT_TRUE(session.poll().isEmpty());
    } // the program is closed
    QFile kept(memory);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        QString::fromUtf8(kept.readAll()),
        QStringLiteral("q1\t7\t0\t1-2\tปพ.1 : 12345 นายสมชาย ใจดี (2 หน้า)\nq1\t8\t0\t1-4\tปพ.3 : ม.3/1 (4 หน้า)\n"));
    kept.close();
    server[7] = withStatus(QueueJob::Dropped, QStringLiteral("Paper jam in tray 2"));
    server[7].printerSaid = true;
    server[8] = withStatus(QueueJob::Done);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        JobWatch next;
        next.setAsker(ask);
        ASSERT_TRUE(next.remember(memory));
        EXPECT_EQ(next.isEmpty(), start > 0);
        QStringList told;
        for (const JobNews &n : next.poll())
            if (!n.text.isEmpty())
                told << n.text;
        if (start == 0)
            EXPECT_EQ(told,
                      QStringList{QStringLiteral("งานพิมพ์ \"%1\" หน้า 1-2 ที่สั่งพิมพ์ไว้ก่อนปิดโปรแกรมครั้งก่อน\n"
                                                 "เครื่องพิมพ์ \"q1\" รับงานพิมพ์ไว้แล้ว แต่พิมพ์ไม่สำเร็จ และระบบการพิมพ์ยกเลิกงานนี้ "
                                                 "(Paper jam in tray 2)\nกรุณาตรวจสอบเครื่องพิมพ์ แล้วพิมพ์อีกครั้ง")
                                      .arg(watched.name)});
        else
            EXPECT_EQ(told, QStringList());
    }
    EXPECT_EQ(QFileInfo(memory).size(), 0);
    // A data folder that cannot be written: the jobs are watched all the same, and it is said.
    JobWatch unwritable;
    EXPECT_FALSE(unwritable.remember(dir.filePath(QStringLiteral("gone/PrintJobs.txt"))));
}
