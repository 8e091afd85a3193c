// The forms printed through a real print queue: a private CUPS server with a PDF printer whose
// default paper is Letter (scripts/services/cups). The transcript comes out on A4 and the
// graduates list on legal landscape, page for page, as the server spooled them; a queue that
// refuses jobs, is stopped or is gone is told and gets no job. Skipped without the server.
// Also (disabled) the writer of the printed samples in docs/samples/printed/.
#include "FormsFixture.h"
#include "Pp1SampleClass.h"
#include "printing/Pp1Print.h"
#include "report/JobWatcher.h"
#include "report/Report.h"
#include "report/ui/JobNewsWindow.h"
#include "report/ui/PreviewWindow.h"
#include "report/ui/ReportPrinter.h"
#include "support/PdfPages.h"
#include "support/PrintDialogKeys.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

using namespace printing;
using printingtest::FormsCohort;
using printingtest::Pp1SampleClass;

namespace {

QString testQueue() { return qEnvironmentVariable("ZORV_TEST_CUPS_QUEUE"); }
QString spoolFolder() { return qEnvironmentVariable("ZORV_TEST_CUPS_OUT"); }

// The test queue is shared by the test processes CTest runs side by side, and a print through
// the preview tells the jobs still waiting on its queue before it prints. Each test that prints
// takes the queue in turn (a lock beside the printer's output folder) and starts once the
// server has no unfinished job on it (a minute at most), so that no other test's job is told.
struct TestQueueTurn {
    int fd = -1;
    TestQueueTurn()
    {
        fd = ::open(QFile::encodeName(QDir(spoolFolder()).filePath(QStringLiteral("../test-queue.lock"))).constData(),
                    O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0)
            ::flock(fd, LOCK_EX);
        for (int tries = 0; tries < 240; ++tries) {
            cups_job_t *jobs = nullptr;
            const int n =
                cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, testQueue().toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
            cupsFreeJobs(n, jobs);
            if (n <= 0)
                break;
            QThread::msleep(250);
        }
    }
    ~TestQueueTurn()
    {
        if (fd >= 0)
            ::close(fd);
    }
    TestQueueTurn(const TestQueueTurn &) = delete;
    TestQueueTurn &operator=(const TestQueueTurn &) = delete;
};

#define SKIP_WITHOUT_PRINT_SERVER()                                                                                    \
    if (testQueue().isEmpty() || spoolFolder().isEmpty())                                                              \
        GTEST_SKIP() << "no test print server (source scripts/services/cups as root)";                                 \
    const TestQueueTurn queueTurn

// A job name no other test run on the shared server uses.
QString uniqueJob(const QString &form)
{
    return QStringLiteral("%1 %2-%3").arg(form).arg(QCoreApplication::applicationPid()).arg(QDateTime::currentMSecsSinceEpoch());
}

struct Job {
    int id = 0;
    int state = 0; // ipp_jstate_t
};

// The jobs on `queue` named `title`, as the server lists them (finished ones too).
QList<Job> jobsNamed(const QString &queue, const QString &title)
{
    cups_job_t *jobs = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QList<Job> out;
    for (int i = 0; i < n; ++i)
        if (QString::fromUtf8(jobs[i].title) == title)
            out << Job{jobs[i].id, int(jobs[i].state)};
    cupsFreeJobs(n, jobs);
    return out;
}

// The PDF files the printer made of the `count` jobs named `title`, in the order they were
// sent, once the server has finished them; empty (and a failure) when it does not within a
// minute.
QStringList spooledFiles(const QString &queue, const QString &title, int count = 1)
{
    QList<Job> jobs;
    for (int tries = 0; tries < 240; ++tries) {
        jobs = jobsNamed(queue, title);
        if (jobs.size() == count && std::all_of(jobs.begin(), jobs.end(), [](const Job &j) { return j.state >= IPP_JSTATE_CANCELED; }))
            break;
        QThread::msleep(250);
    }
    std::sort(jobs.begin(), jobs.end(), [](const Job &a, const Job &b) { return a.id < b.id; });
    QStringList out;
    for (const Job &job : jobs) {
        if (job.state != IPP_JSTATE_COMPLETED) {
            ADD_FAILURE() << "job " << title.toStdString() << " did not complete: id " << job.id << ", state " << job.state;
            return {};
        }
        // cups-pdf names the file after the job's title and id ("<title>-job_<id>.pdf").
        const QRegularExpression named(QStringLiteral("(^|[^0-9])job_%1([^0-9]|$)").arg(job.id));
        const QStringList files = QDir(spoolFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files).filter(named);
        if (files.size() != 1) {
            ADD_FAILURE() << "no single file for job " << job.id << " in " << spoolFolder().toStdString();
            return {};
        }
        out << QDir(spoolFolder()).filePath(files.first());
    }
    if (out.size() != count)
        ADD_FAILURE() << out.size() << " jobs named " << title.toStdString() << ", not " << count;
    return out;
}

QStringList pageSizes(const QString &pdf)
{
    QStringList sizes;
    for (const testsupport::PdfPage &p : testsupport::pdfPages(pdf))
        sizes << testsupport::pointsText(p.points);
    return sizes;
}

// Where the ink is on page `page` (from 1) of `pdf` as a viewer shows it, as a fraction of the
// sheet's width and height.
QRectF inkOnSheet(const QString &pdf, int page)
{
    QTemporaryDir dir;
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {"-r", "24", "-gray", "-png", "-f", QString::number(page), "-l", QString::number(page), "-singlefile",
                                         pdf, dir.filePath(QStringLiteral("page"))});
    p.waitForFinished(60000);
    const QImage image(dir.filePath(QStringLiteral("page.png")));
    if (image.isNull())
        return {};
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    return QRectF(double(left) / image.width(), double(top) / image.height(), double(right - left + 1) / image.width(),
                  double(bottom - top + 1) / image.height());
}

// A printer on the test queue as the print dialog leaves it: the queue's own default paper.
void onTestQueue(QPrinter &printer, const QString &queue = testQueue())
{
    printer.setPrinterName(queue);
    ASSERT_EQ(printer.printerName(), queue);
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
}

// Runs a CUPS command (lpadmin, cupsreject, ...) against the test server.
bool cupsCommand(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    return p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The transcript of one level-B student (front and back, A4) and the level-B graduates list of
// a class (front and back sheets, legal landscape).
report::PreparedReport pp1Pages(Pp1SampleClass &c)
{
    stagePp1(c.db(), c.level, c.year, c.ids);
    return pp1Report(pp1BuiltInTemplate(c.level), c.app, c.level, c.year, "AB", "สำเนา")->prepare();
}

// A class of `students` leaving level B, for the graduates list.
void addLeavers(FormsCohort &c, int students)
{
    static const char *const given[] = {"ธนกฤต", "พิมพ์ชนก", "ณัฐวุฒิ", "กัญญารัตน์", "ภูมิพัฒน์", "ศิริพร", "วรเมธ", "ชนิดา"};
    for (int i = 0; i < students; ++i) {
        const bool girl = i % 2 == 1;
        c.addStudent(QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')), QString::fromUtf8(given[i % 8]),
                     {{"SNAME", girl ? QStringLiteral("นางสาว") : QStringLiteral("นาย")}, {"SEX", girl ? QStringLiteral("หญิง") : QStringLiteral("ชาย")},
                      {"LNAME", QStringLiteral("ศรีสุข")}, {"LEAUNIT", 66}, {"LEBUNIT", 15}, {"LEAPASS", 66}, {"LEBPASS", 15},
                      {"LETGP", 2.75 + (i % 5) * 0.25}, {"ANSUCCESS", "ดีเยี่ยม"}, {"QUSUCCESS", "ดี"}, {"EXSUCCESS", "ผ่าน"},
                      {"NOPP2", QStringLiteral("%1/2567").arg(i + 1)}});
    }
}

// Prints `pages` on the test queue as job `title` and gives the file the printer made of it.
QString printThroughQueue(const report::PreparedReport &prepared, const QString &title)
{
    report::HeldPages pages(prepared);
    QPrinter printer(QPrinter::HighResolution);
    onTestQueue(printer);
    if (::testing::Test::HasFatalFailure())
        return {};
    // The dialog leaves the queue's own paper, Letter: nothing of the form's paper reaches the
    // printer unless the program sets it.
    const QPageSize queuePaper = QPrinterInfo(printer).defaultPageSize();
    EXPECT_EQ(queuePaper.id(), QPageSize::Letter);
    printer.setPageSize(queuePaper);
    printer.setDocName(title);
    const report::ui::PrintOutcome out = report::ui::printPages(printer, pages);
    EXPECT_TRUE(out.printed) << out.message.toStdString();
    EXPECT_EQ(out.pages, prepared.pages.size());
    return out.printed ? spooledFiles(testQueue(), title).value(0) : QString();
}

// A queue a test adds to the shared server, removed with its jobs when the test leaves it.
struct OwnQueue {
    QString name;
    ~OwnQueue() { cupsCommand("lpadmin", {"-x", name}); }
};

// A report of one A4 page, for the tests that print through the dialog.
report::PreparedReport onePage()
{
    report::PreparedReport r;
    report::PreparedPage page{QSizeF(210, 297), {}};
    report::DisplayItem bar;
    bar.type = report::DisplayItem::Rect;
    bar.fill = Qt::black;
    bar.rect = QRectF(20, 20, 40, 15);
    page.items << bar;
    r.pages << page;
    return r;
}

// The device of `queue` as the server has it ("zorv-fail:/").
QString deviceOf(const QString &queue)
{
    cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    if (!dest)
        return {};
    const QString uri = QString::fromUtf8(cupsGetOption("device-uri", dest->num_options, dest->options));
    cupsFreeDests(1, dest);
    return uri;
}

// Pages 1-3 on A4, 4-6 on legal landscape (or all on A4): the printer's PDF keeps no text to
// read back, so page i carries a black bar i × 20 mm long.
report::PreparedReport sixBarPages(bool mixedPapers)
{
    report::PreparedReport six;
    for (int i = 1; i <= 6; ++i) {
        const QSizeF mm = i <= 3 || !mixedPapers ? QSizeF(210, 297) : QSizeF(355.6, 215.9);
        report::PreparedPage page{mm, {}};
        report::DisplayItem bar;
        bar.type = report::DisplayItem::Rect;
        bar.fill = Qt::black;
        bar.rect = QRectF(20, 20, 20.0 * i, 15);
        page.items << bar;
        six.pages << page;
    }
    return six;
}

// The page numbers (read from the bars' lengths) of each of the `jobs` jobs named `title` the
// queue printed.
QList<QList<int>> barPagesPrinted(const QString &title, int jobs)
{
    QList<QList<int>> printed;
    for (const QString &pdf : spooledFiles(testQueue(), title, jobs)) {
        QList<int> numbers;
        const QList<testsupport::PdfPage> pages = testsupport::pdfPages(pdf);
        for (int p = 1; p <= pages.size(); ++p) {
            // The bar's length, however the sheet is turned.
            const QSizeF sheetMm = pages[p - 1].points * (25.4 / 72);
            const QRectF ink = inkOnSheet(pdf, p);
            numbers << qRound(std::max(ink.width() * sheetMm.width(), ink.height() * sheetMm.height()) / 20);
        }
        printed << numbers;
    }
    return printed;
}

// The line of the job named `job` in the session's job news window; null when it has none.
const QTreeWidgetItem *newsLine(const QString &job)
{
    const report::ui::JobNewsWindow *window = report::ui::JobNewsWindow::existing();
    for (int i = 0; window && i < window->list()->topLevelItemCount(); ++i)
        if (window->list()->topLevelItem(i)->text(report::ui::JobNewsWindow::JobColumn) == job)
            return window->list()->topLevelItem(i);
    return nullptr;
}

// The state of the one job named `title` on `queue` (0 when there is not exactly one).
int jobState(const QString &queue, const QString &title)
{
    const QList<Job> jobs = jobsNamed(queue, title);
    return jobs.size() == 1 ? jobs.first().state : 0;
}

} // namespace

TEST(PrintQueue, TranscriptAndGraduatesListComeOutOnTheirOwnPaperFromALetterQueue)
{
    SKIP_WITHOUT_PRINT_SERVER();
    {
        SCOPED_TRACE("transcript, A4 portrait");
        Pp1SampleClass c(school::Level::B(), 1);
        const report::PreparedReport pages = pp1Pages(c);
        ASSERT_EQ(pages.pages.size(), 2);
        const QString pdf = printThroughQueue(pages, uniqueJob(QStringLiteral("ปพ.1 : บ ม.3")));
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_EQ(pageSizes(pdf), QStringList({"595×842", "595×842"}));
    }
    {
        SCOPED_TRACE("graduates list, legal landscape");
        FormsCohort c(school::Level::B());
        addLeavers(c, 12);
        const report::PreparedReport pages = printingtest::pp3Pages(c);
        ASSERT_EQ(pages.pages.size(), 2);
        const QString pdf = printThroughQueue(pages, uniqueJob(QStringLiteral("ปพ.3 : บ ม.3")));
        ASSERT_FALSE(pdf.isEmpty());
        // Legal sheets fed for a landscape form: CUPS turns the page onto the upright legal
        // paper and the printer's PDF marks the sheet turned (/Rotate), as it is held to read.
        EXPECT_EQ(pageSizes(pdf), QStringList({"1008×612", "1008×612"}));
        // The whole form on each sheet (a form shrunk onto an upright sheet, or cut at a
        // narrower paper, fails this).
        for (int page = 1; page <= 2; ++page) {
            SCOPED_TRACE(page);
            const QRectF ink = inkOnSheet(pdf, page);
            EXPECT_GT(ink.width(), 0.85) << "form across " << ink.width() << " of the sheet's length";
            EXPECT_GT(ink.height(), 0.6) << "form across " << ink.height() << " of the sheet's width";
        }
    }
}

TEST(PrintQueue, AReportThatMixesPapersGoesAsOneJobPerPaper)
{
    SKIP_WITHOUT_PRINT_SERVER();
    // A print server gives a job one paper: pages of another paper would be shrunk onto it.
    report::PreparedReport mixed;
    for (const QSizeF &mm : {QSizeF(210, 297), QSizeF(210, 297), QSizeF(355.6, 215.9), QSizeF(210, 297)}) {
        report::PreparedPage page{mm, {}};
        for (int line = 0; line < 12; ++line) {
            report::DisplayItem text;
            text.rect = QRectF(15, 15 + line * 12, mm.width() - 30, 10);
            text.lines << report::TextLine{QStringLiteral("ระเบียนแสดงผลการเรียน Transcript of academic record %1").arg(line + 1),
                                           QRectF(0, 0, mm.width() - 30, 10)};
            page.items << text;
        }
        mixed.pages << page;
    }
    report::HeldPages pages(mixed);
    QPrinter printer(QPrinter::HighResolution);
    onTestQueue(printer);
    printer.setPageSize(QPrinterInfo(printer).defaultPageSize());
    const QString title = uniqueJob(QStringLiteral("รายงาน"));
    printer.setDocName(title);
    const report::ui::PrintOutcome out = report::ui::printPages(printer, pages);
    ASSERT_TRUE(out.printed) << out.message.toStdString();
    QList<QStringList> sizes;
    for (const QString &pdf : spooledFiles(testQueue(), title, 3))
        sizes << pageSizes(pdf);
    EXPECT_EQ(sizes, (QList<QStringList>{{"595×842", "595×842"}, {"1008×612"}, {"595×842"}}));
}

TEST(PrintQueue, ThePrinterChosenIsOfferedAgainInTheNextSession)
{
    SKIP_WITHOUT_PRINT_SERVER();
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("PPWork.ini"));
    {
        report::ui::PrintChoices session;
        session.setSettingsFile(ini);
        QPrinter chosen;
        onTestQueue(chosen);
        session.keep(chosen, QStringLiteral("ปพ.1 : บ"));
    }
    report::ui::PrintChoices next;
    next.setSettingsFile(ini);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    next.prepare(printer, QStringLiteral("ปพ.3 : บ"), 2);
    EXPECT_EQ(printer.printerName(), testQueue());
    EXPECT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
}

TEST(PrintQueue, AQueueThatTakesNoJobIsToldAndGetsNone)
{
    SKIP_WITHOUT_PRINT_SERVER();
    // Each case on a queue of its own, so that test runs sharing the server do not meet.
    const QString queue = QStringLiteral("zorv-refuse-%1").arg(QCoreApplication::applicationPid());
    struct Case {
        const char *name;
        QStringList before;       // command run after the dialog, before printing
        QStringList whileMaking;  // command run while the second page is being made
        QString told;
        bool queueStays = true;
    };
    const QString reject = QStringLiteral("เครื่องพิมพ์ \"%1\" ไม่รับงานพิมพ์ในขณะนี้").arg(queue);
    const Case cases[] = {
        {"rejects jobs", {"cupsreject", queue}, {}, reject},
        {"stopped", {"cupsdisable", queue}, {}, QStringLiteral("เครื่องพิมพ์ \"%1\" หยุดทำงานอยู่").arg(queue)},
        {"gone", {"lpadmin", "-x", queue}, {}, QStringLiteral("ไม่พบเครื่องพิมพ์ \"%1\"").arg(queue), false},
        {"starts rejecting while the job is made", {}, {"cupsreject", queue}, reject},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(cupsCommand("lpadmin", {"-p", queue, "-E", "-v", "file:///dev/null"}));
        QPrinter printer(QPrinter::HighResolution);
        onTestQueue(printer, queue);
        const QString title = uniqueJob(QStringLiteral("ปพ.1 : บ"));
        printer.setDocName(title);
        if (!c.before.isEmpty()) {
            ASSERT_TRUE(cupsCommand(c.before.first(), c.before.mid(1)));
        }

        // Pages made one at a time; the command runs as the second one is made.
        class Pages : public report::PageSource {
        public:
            explicit Pages(std::function<void()> atSecond) : m_atSecond(std::move(atSecond)) {}
            int pageCount() override { return 3; }
            const report::PreparedPage &page(int index) override
            {
                if (index == 1 && m_atSecond)
                    m_atSecond();
                return m_page;
            }
            QStringList messages() const override { return {}; }

        private:
            std::function<void()> m_atSecond;
            report::PreparedPage m_page{QSizeF(210, 297), {}};
        } pages(c.whileMaking.isEmpty() ? std::function<void()>() : [&] {
            EXPECT_TRUE(cupsCommand(c.whileMaking.first(), c.whileMaking.mid(1)));
        });

        const report::ui::PrintOutcome out = report::ui::printPages(printer, pages);
        EXPECT_FALSE(out.printed);
        EXPECT_TRUE(out.message.startsWith(c.told)) << out.message.toStdString();
        if (c.queueStays) {
            EXPECT_TRUE(jobsNamed(queue, title).isEmpty()) << "a job reached the queue";
            EXPECT_TRUE(cupsCommand("lpadmin", {"-x", queue}));
        }
    }
}

TEST(PrintQueue, PagesTypedInTheDialogsPageBoxArePrintedAndNoOthers)
{
    SKIP_WITHOUT_PRINT_SERVER();
    // Pages 1-3 on A4, 4-6 on legal landscape: two jobs, each holding only the pages chosen (a
    // choice left to the server would count each job's pages from 1).
    const report::PreparedReport six = sixBarPages(true);
    // Odd or even pages are the report's page numbers, not each job's.
    struct Case {
        QString typed;
        int everyOther; // steps down the dialog's page set: 1 odd, 2 even
        QList<QList<int>> jobs;
    };
    const Case cases[] = {
        {QStringLiteral("1,3-5"), 0, {{1, 3}, {4, 5}}},
        {{}, 1, {{1, 3}, {5}}},
        {QStringLiteral("2-6"), 2, {{2}, {4, 6}}},
    };
    report::ui::PrintChoices::session().clear();
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.typed).arg(c.everyOther).toStdString());
        report::ui::PreviewWindow preview(six, QStringLiteral("ทดสอบช่วงหน้า"));
        const QString title = uniqueJob(QStringLiteral("ช่วงหน้า"));
        preview.setJobName(title);
        preview.show();
        const testsupport::PrintDialogRun run =
            testsupport::runWithPrintDialog([&] { preview.print(); }, {testQueue(), {}, c.typed, c.everyOther, {}});
        ASSERT_TRUE(run.dialogShown);
        EXPECT_EQ(run.told, QStringList());
        int count = 0;
        for (const QList<int> &job : c.jobs)
            count += int(job.size());
        const QList<QList<int>> printed = barPagesPrinted(report::ui::printJobName(title, count), int(c.jobs.size()));
        EXPECT_EQ(printed, c.jobs);
    }
    report::ui::PrintChoices::session().clear();
}

TEST(PrintQueue, APrinterThatFailsAfterTakingTheJobIsToldAndTheNextPrintHearsOfIt)
{
    SKIP_WITHOUT_PRINT_SERVER();
    const QString failing = qEnvironmentVariable("ZORV_TEST_CUPS_FAILING_QUEUE");
    if (failing.isEmpty())
        GTEST_SKIP() << "no failing test printer (scripts/services/cups)";
    const QString device = deviceOf(failing);
    ASSERT_FALSE(device.isEmpty());
    // What the server does with a job whose printer failed: stop the queue (the job waits on
    // it), hold the job for a retry, or drop it. "%1" is the queue.
    struct Case {
        const char *policy;
        QString told;     // start of what the first print tells
        QString nextTold; // start of what the next print tells; empty: no next print
    };
    const QString jam = QStringLiteral("(Paper jam in tray 2)");
    const Case cases[] = {
        {"stop-printer", QStringLiteral("เครื่องพิมพ์ \"%1\" รับงานพิมพ์ไว้แล้ว แต่พิมพ์ไม่สำเร็จและหยุดทำงาน ") + jam,
         QStringLiteral("เครื่องพิมพ์ \"%1\" หยุดทำงานอยู่")},
        {"retry-job",
         QStringLiteral("เครื่องพิมพ์ \"%1\" รับงานพิมพ์ไว้แล้ว แต่พิมพ์ไม่สำเร็จ %2\nระบบการพิมพ์พักงานนี้ไว้ในคิวพิมพ์")
             .arg(QStringLiteral("%1"), jam),
         QStringLiteral("งานพิมพ์ก่อนหน้านี้ 1 งานยังค้างอยู่ในคิวของเครื่องพิมพ์ \"%1\"")},
        {"abort-job", QStringLiteral("เครื่องพิมพ์ \"%1\" รับงานพิมพ์ไว้แล้ว แต่พิมพ์ไม่สำเร็จ และระบบการพิมพ์ยกเลิกงานนี้ ") + jam, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.policy);
        const QString queue =
            QStringLiteral("zorv-fail-%1-%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(c.policy));
        const OwnQueue own{queue};
        ASSERT_TRUE(cupsCommand("lpadmin",
                                {"-p", queue, "-E", "-v", device, "-o",
                                 QStringLiteral("printer-error-policy=%1").arg(QLatin1String(c.policy))}));
        report::ui::PrintChoices::session().clear();
        report::ui::PreviewWindow preview(onePage(), QStringLiteral("ทดสอบ"));
        const QString title = uniqueJob(QStringLiteral("ปพ.1 : บ"));
        preview.setJobName(title);
        preview.show();
        const testsupport::PrintDialogRun first =
            testsupport::runWithPrintDialog([&] { preview.print(); }, {queue, {}, {}, 0, {}});
        EXPECT_EQ(first.told, QStringList()) << "the queue took the job";
        // The fault is told as it comes, the form and its pages named.
        const QString news = testsupport::nextPrintJobNews(report::ui::printJobName(title, 1));
        EXPECT_TRUE(news.startsWith(QStringLiteral("งานพิมพ์ \"%1\" หน้า 1\n").arg(report::ui::printJobName(title, 1))))
            << news.toStdString();
        EXPECT_TRUE(news.contains(c.told.arg(queue))) << news.toStdString();
        if (!c.nextTold.isEmpty()) {
            // The next print hears of the job still waiting, named; asked whether to go on, the
            // default answer sends nothing more.
            const testsupport::PrintDialogRun next =
                testsupport::runWithPrintDialog([&] { preview.print(); }, {queue, {}, {}, 0, {}});
            ASSERT_EQ(next.told.size(), 1);
            EXPECT_TRUE(next.told[0].contains(c.nextTold.arg(queue))) << next.told[0].toStdString();
            EXPECT_TRUE(next.told[0].contains(QStringLiteral("- %1 %2").arg(report::ui::printJobName(title, 1), jam)))
                << next.told[0].toStdString();
            EXPECT_EQ(jobsNamed(queue, report::ui::printJobName(title, 1)).size(), 1) << "no second job";
        }
    }
    report::ui::PrintChoices::session().clear();
}

// Two-sided by hand: the odd pages, the sheets turned over, then the even pages; the next plain
// print gives every page again. Odd or even is the choice of one print, never a range the form
// keeps; a range the form does keep shows in the dialog's opened options.
TEST(PrintQueue, OddPagesThenEvenPagesThenEveryPage)
{
    SKIP_WITHOUT_PRINT_SERVER();
    report::ui::PrintChoices::session().clear();
    report::ui::PreviewWindow preview(sixBarPages(false), QStringLiteral("ทดสอบสองหน้า"));
    const QString title = uniqueJob(QStringLiteral("ปพ.1 : บ ม.3"));
    preview.setJobName(title);
    preview.show();
    struct Pass {
        const char *name;
        int everyOther;
        QString typed;
        QList<int> pages;
    };
    const Pass passes[] = {
        {"odd", 1, {}, {1, 3, 5}},
        {"even", 2, {}, {2, 4, 6}},
        {"every page, the dialog left as it opens", 0, {}, {1, 2, 3, 4, 5, 6}},
        {"a range typed", 0, QStringLiteral("2-5"), {2, 3, 4, 5}},
        {"odd of the range", 1, QStringLiteral("2-5"), {3, 5}},
    };
    for (const Pass &pass : passes) {
        SCOPED_TRACE(pass.name);
        const QString job = uniqueJob(title);
        preview.setJobName(job);
        const testsupport::PrintDialogRun run =
            testsupport::runWithPrintDialog([&] { preview.print(); }, {testQueue(), {}, pass.typed, pass.everyOther, {}});
        ASSERT_TRUE(run.dialogShown);
        EXPECT_EQ(run.told, QStringList());
        EXPECT_EQ(barPagesPrinted(report::ui::printJobName(job, int(pass.pages.size())), 1), QList<QList<int>>{pass.pages});
    }
    // The range kept from the last print shows as the dialog opens.
    bool rangeShown = false;
    QString rangeText;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!d || !d->inherits("QPrintDialog") || !d->isVisible())
            return;
        auto *box = d->findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"));
        auto *typed = d->findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"));
        rangeShown = box && typed && box->isVisible() && typed->isChecked();
        rangeText = box ? box->text() : QString();
        d->reject();
    });
    look.start(20);
    preview.print();
    look.stop();
    EXPECT_TRUE(rangeShown);
    EXPECT_EQ(rangeText, QStringLiteral("2-5"));
    report::ui::PrintChoices::session().clear();
}

// Each job is watched in the background until it ends: the print returns as soon as the queue
// took the job (the job still on its way then), and whatever the job comes to later is told in a
// box that blocks no window, the form, its pages and the printer's reason named. Each case on a
// queue of its own whose printer fails its own way (the zorv-fail device, scripts/services/cups).
TEST(PrintQueue, AJobIsWatchedToItsEndAndEachBadTurnIsTold)
{
    SKIP_WITHOUT_PRINT_SERVER();
    const QString failing = qEnvironmentVariable("ZORV_TEST_CUPS_FAILING_QUEUE");
    if (failing.isEmpty())
        GTEST_SKIP() << "no failing test printer (scripts/services/cups)";
    const QString jam = QStringLiteral("(Paper jam in tray 2)");
    struct Case {
        const char *name;
        QString device;
        QString policy;
        QList<QString> told; // in turn, each after `between` ran; "%1" is the queue
        std::function<void(const QString &queue, int job)> between;
    };
    const Case cases[] = {
        {"fails after 12 seconds",
         "zorv-fail:/after/12",
         "abort-job",
         {QStringLiteral("เครื่องพิมพ์ \"%1\" รับงานพิมพ์ไว้แล้ว แต่พิมพ์ไม่สำเร็จ และระบบการพิมพ์ยกเลิกงานนี้ ") + jam},
         {}},
        {"held for a retry, aborted later",
         "zorv-fail:/",
         "retry-job",
         {QStringLiteral("เครื่องพิมพ์ \"%1\" รับงานพิมพ์ไว้แล้ว แต่พิมพ์ไม่สำเร็จ %2\nระบบการพิมพ์พักงานนี้ไว้ในคิวพิมพ์").arg("%1", jam),
          QStringLiteral("เครื่องพิมพ์ \"%1\" รับงานพิมพ์ไว้แล้ว แต่พิมพ์ไม่สำเร็จ และระบบการพิมพ์ยกเลิกงานนี้ ") + jam},
         // The server gives up on the held job at its next try (as it does after its last retry).
         [](const QString &queue, int job) {
             EXPECT_TRUE(cupsCommand("lpadmin", {"-p", queue, "-o", "printer-error-policy=abort-job"}));
             EXPECT_TRUE(cupsCommand("lp", {"-i", QString::number(job), "-H", "resume"}));
         }},
        {"tried again and again, the job cancelled at the queue",
         "zorv-fail:/",
         "retry-current-job",
         {QStringLiteral("เครื่องพิมพ์ \"%1\" พิมพ์งานนี้ไม่สำเร็จ และระบบการพิมพ์กำลังส่งงานนี้ให้เครื่องพิมพ์ซ้ำ"),
          QStringLiteral("งานพิมพ์นี้ถูกยกเลิกที่คิวของเครื่องพิมพ์ \"%1\"")},
         [](const QString &, int job) { EXPECT_TRUE(cupsCommand("cancel", {QString::number(job)})); }},
        {"a printer that does not answer, the job cancelled at the queue",
         "zorv-fail:/silent",
         "abort-job",
         {QStringLiteral("เครื่องพิมพ์ \"%1\" ไม่ตอบ (The printer is not responding.)"),
          QStringLiteral("งานพิมพ์นี้ถูกยกเลิกที่คิวของเครื่องพิมพ์ \"%1\"")},
         [](const QString &, int job) { EXPECT_TRUE(cupsCommand("cancel", {QString::number(job)})); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString queue = QStringLiteral("zorv-watch-%1-%2").arg(QCoreApplication::applicationPid()).arg(&c - cases);
        const OwnQueue own{queue};
        ASSERT_TRUE(cupsCommand("lpadmin", {"-p", queue, "-E", "-v", c.device, "-o",
                                            QStringLiteral("printer-error-policy=%1").arg(c.policy)}));
        report::ui::PrintChoices::session().clear();
        report::ui::PreviewWindow preview(sixBarPages(false), QStringLiteral("ทดสอบ"));
        const QString title = uniqueJob(QStringLiteral("ปพ.1 : บ ม.3"));
        preview.setJobName(title);
        preview.show();
        const testsupport::PrintDialogRun run =
            testsupport::runWithPrintDialog([&] { preview.print(); }, {queue, {}, QStringLiteral("2-3"), 0, {}});
        EXPECT_EQ(run.told, QStringList()) << "the queue took the job";
        const QString job = report::ui::printJobName(title, 2);
        const QList<Job> jobs = jobsNamed(queue, job);
        ASSERT_EQ(jobs.size(), 1);
        // The print did not wait for the printer: the job is still on its way.
        EXPECT_LT(jobState(queue, job), int(IPP_JSTATE_STOPPED));
        EXPECT_FALSE(testsupport::printJobNewsShowing(job));
        for (qsizetype i = 0; i < c.told.size(); ++i) {
            SCOPED_TRACE(i);
            if (i > 0 && c.between)
                c.between(queue, jobs.first().id);
            const QString news = testsupport::nextPrintJobNews(job);
            EXPECT_TRUE(news.startsWith(QStringLiteral("งานพิมพ์ \"%1\" หน้า 2-3\n").arg(job))) << news.toStdString();
            EXPECT_TRUE(news.contains(c.told[i].arg(queue))) << news.toStdString();
            if (i == 0 && c.device.endsWith("silent")) {
                // Before a second job goes to the printer that does not answer, the registrar hears
                // that it would queue behind the first; the default answer sends nothing.
                const testsupport::PrintDialogRun second =
                    testsupport::runWithPrintDialog([&] { preview.print(); }, {queue, {}, {}, 0, {}});
                ASSERT_EQ(second.told.size(), 1);
                EXPECT_TRUE(second.told[0].contains(QStringLiteral("- %1 (The printer is not responding.)").arg(job)))
                    << second.told[0].toStdString();
                EXPECT_TRUE(second.told[0].contains(QStringLiteral("งานที่สั่งพิมพ์ใหม่จะต่อคิวอยู่หลังงานเหล่านี้")))
                    << second.told[0].toStdString();
                EXPECT_TRUE(jobsNamed(queue, report::ui::printJobName(title, 6)).isEmpty()) << "no second job";
            }
        }
    }
    report::ui::PrintChoices::session().clear();
}

// Printers that hold a job until it is released, stop their queue or never answer nor say why
// (socket-like), through the real print queue: each job is told truly on its line of the news
// window, its state and reason in Thai, with its whole text; a held job is no failure and prints
// once released; the next print to a printer that does not answer asks first.
TEST(PrintQueue, HeldStoppedAndSilentPrintersAreToldAsTheyAre)
{
    SKIP_WITHOUT_PRINT_SERVER();
    const QString releaseText = QStringLiteral("งานพิมพ์นี้ถูกพักไว้ในคิวของเครื่องพิมพ์ \"%1\" (ตั้งให้พักงานไว้จนกว่าจะสั่งปล่อยงาน) "
                                               "และจะไม่พิมพ์ออกมาจนกว่าจะมีผู้สั่งปล่อยงาน\n"
                                               "ผู้ดูแลเครื่องพิมพ์ (หรือผู้ที่ตั้งให้คิวนี้พักงาน) ต้องสั่งปล่อยงานนี้ที่คิวพิมพ์ของเครื่องก่อน "
                                               "หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง");
    const QString stalled = QStringLiteral("ไม่มีความคืบหน้าเลยนาน 3 วินาที เครื่องพิมพ์อาจปิดอยู่หรือสายหลุด");
    struct Case {
        const char *name;
        const char *queueVariable;
        QString option;
        QString state;
        QString reason;
        QString told;  // after the line "งานพิมพ์ ... หน้า 1"; "%1" is the queue
        bool released; // printed once released at the queue
    };
    const Case cases[] = {
        {"a queue that holds every job", "ZORV_TEST_CUPS_HOLDING_QUEUE",
         QStringLiteral("job-hold-until-default=indefinite"), QStringLiteral("พักงานไว้ รอผู้สั่งปล่อยงาน"),
         QStringLiteral("ตั้งให้พักงานไว้จนกว่าจะสั่งปล่อยงาน"), releaseText, true},
        {"a printer that has the job held", "ZORV_TEST_CUPS_HOLD_QUEUE",
         QStringLiteral("printer-error-policy=abort-job"), QStringLiteral("พักงานไว้ รอผู้สั่งปล่อยงาน"),
         QStringLiteral("ตั้งให้พักงานไว้จนกว่าจะสั่งปล่อยงาน"), releaseText, false},
        {"a printer that stops its queue", "ZORV_TEST_CUPS_STOP_QUEUE",
         QStringLiteral("printer-error-policy=abort-job"), QStringLiteral("ค้างในคิว เครื่องพิมพ์หยุดทำงาน"),
         QStringLiteral("Printer cover open"),
         QStringLiteral("เครื่องพิมพ์ \"%1\" รับงานพิมพ์ไว้แล้ว แต่พิมพ์ไม่สำเร็จและหยุดทำงาน (Printer cover open)\n"
                        "งานนี้ค้างอยู่ในคิวพิมพ์ และจะพิมพ์ออกมาเมื่อเครื่องพิมพ์กลับมาทำงาน จึงไม่ต้องสั่งพิมพ์ซ้ำ "
                        "หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง"),
         false},
        {"a printer that never answers nor says why", "ZORV_TEST_CUPS_MUTE_QUEUE",
         QStringLiteral("printer-error-policy=abort-job"), QStringLiteral("เครื่องพิมพ์ไม่ตอบ งานค้างอยู่"), stalled,
         QStringLiteral("เครื่องพิมพ์ \"%1\" ไม่ตอบ (%2) งานนี้ค้างอยู่ในคิวพิมพ์และยังไม่ได้พิมพ์\n"
                        "กรุณาตรวจสอบเครื่องพิมพ์ (เปิดเครื่อง ต่อสาย) งานจะพิมพ์ต่อเมื่อเครื่องตอบสนอง "
                        "หากไม่ต้องการแล้ว ให้ยกเลิกงานนี้ที่คิวพิมพ์ของเครื่อง")
             .arg(QStringLiteral("%1"), stalled),
         false},
    };
    report::JobWatcher::session().setNoProgressTime(3000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString made = qEnvironmentVariable(c.queueVariable);
        if (made.isEmpty())
            GTEST_SKIP() << "no test printer " << c.queueVariable << " (scripts/services/cups)";
        const QString queue = QStringLiteral("zorv-odd-%1-%2").arg(QCoreApplication::applicationPid()).arg(&c - cases);
        const OwnQueue own{queue};
        ASSERT_TRUE(cupsCommand("lpadmin", {"-p", queue, "-E", "-v", deviceOf(made), "-o", c.option}));
        report::ui::PrintChoices::session().clear();
        report::ui::PreviewWindow preview(onePage(), QStringLiteral("ทดสอบ"));
        const QString title = uniqueJob(QStringLiteral("ปพ.1 : 12345 นายสมชาย ใจดี"));
        preview.setJobName(title);
        preview.show();
        const testsupport::PrintDialogRun run =
            testsupport::runWithPrintDialog([&] { preview.print(); }, {queue, {}, {}, 0, {}});
        EXPECT_EQ(run.told, QStringList()) << "the queue took the job";
        const QString job = report::ui::printJobName(title, 1);
        const QList<Job> jobs = jobsNamed(queue, job);
        ASSERT_EQ(jobs.size(), 1);
        const QString news = testsupport::nextPrintJobNews(job, 60000);
        EXPECT_EQ(news, QStringLiteral("งานพิมพ์ \"%1\" หน้า 1\n").arg(job) + c.told.arg(queue));
        EXPECT_FALSE(news.contains(QStringLiteral("จะพิมพ์ใหม่ภายหลัง")));
        const QTreeWidgetItem *line = newsLine(job);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text(report::ui::JobNewsWindow::PagesColumn), QStringLiteral("1"));
        EXPECT_EQ(line->text(report::ui::JobNewsWindow::PrinterColumn), queue);
        EXPECT_EQ(line->text(report::ui::JobNewsWindow::StateColumn), c.state);
        EXPECT_EQ(line->text(report::ui::JobNewsWindow::ReasonColumn), c.reason);
        if (c.released) {
            EXPECT_TRUE(cupsCommand("lp", {"-i", QString::number(jobs.first().id), "-H", "resume"}));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return line->text(report::ui::JobNewsWindow::StateColumn) == QStringLiteral("พิมพ์เสร็จแล้ว"); },
                30000))
                << line->text(report::ui::JobNewsWindow::StateColumn).toStdString();
        }
        if (QLatin1String(c.queueVariable).contains(QLatin1String("MUTE"))) {
            // The next print to it asks first; the default answer sends nothing.
            const testsupport::PrintDialogRun second =
                testsupport::runWithPrintDialog([&] { preview.print(); }, {queue, {}, {}, 0, {}});
            ASSERT_EQ(second.told.size(), 1);
            EXPECT_TRUE(second.told[0].contains(QStringLiteral("- %1 (%2)").arg(job, stalled)))
                << second.told[0].toStdString();
            EXPECT_TRUE(second.told[0].contains(QStringLiteral("งานที่สั่งพิมพ์ใหม่จะต่อคิวอยู่หลังงานเหล่านี้")))
                << second.told[0].toStdString();
            EXPECT_EQ(jobsNamed(queue, job).size(), 1) << "no second job";
        }
    }
    report::JobWatcher::session().setNoProgressTime(report::NoProgressSeconds * 1000LL);
    report::ui::PrintChoices::session().clear();
}

TEST(PrintQueue, AQueueThatRefusedTheJobIsNotRememberedAsThePrinter)
{
    SKIP_WITHOUT_PRINT_SERVER();
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("PPWork.ini"));
    report::ui::PrintChoices &choices = report::ui::PrintChoices::session();
    choices.clear();
    choices.setSettingsFile(ini);
    const QString refusing = QStringLiteral("zorv-refusing-%1").arg(QCoreApplication::applicationPid());
    const OwnQueue own{refusing};
    ASSERT_TRUE(cupsCommand("lpadmin", {"-p", refusing, "-E", "-v", "file:///dev/null"}));
    ASSERT_TRUE(cupsCommand("cupsreject", {refusing}));
    report::ui::PreviewWindow preview(onePage(), QStringLiteral("ทดสอบ"));
    preview.setJobName(uniqueJob(QStringLiteral("ปพ.1 : บ")));
    preview.show();
    const testsupport::PrintDialogRun refused =
        testsupport::runWithPrintDialog([&] { preview.print(); }, {refusing, {}, {}, 0, {}});
    ASSERT_EQ(refused.told.size(), 1);
    EXPECT_TRUE(refused.told[0].startsWith(QStringLiteral("เครื่องพิมพ์ \"%1\" ไม่รับงานพิมพ์").arg(refusing)))
        << refused.told[0].toStdString();
    EXPECT_EQ(choices.printerName(), QString());
    {
        report::ui::PrintChoices later;
        later.setSettingsFile(ini);
        EXPECT_EQ(later.printerName(), QString()) << "kept for the next session";
    }
    // A queue that takes the job is the one offered next time, in this session and the next.
    const testsupport::PrintDialogRun taken =
        testsupport::runWithPrintDialog([&] { preview.print(); }, {testQueue(), {}, {}, 0, {}});
    EXPECT_EQ(taken.told, QStringList());
    EXPECT_EQ(choices.printerName(), testQueue());
    report::ui::PrintChoices next;
    next.setSettingsFile(ini);
    EXPECT_EQ(next.printerName(), testQueue());
    choices.clear();
    choices.setSettingsFile({});
}

// Not a test: prints the level-B transcript and graduates list through the test queue (default
// paper Letter) and keeps what the printer made as docs/samples/printed/pp1-b-letter-queue.pdf
// and pp3-b.pdf (scripts/printed-samples).
TEST(PrintQueue, DISABLED_WriteSamples)
{
    SKIP_WITHOUT_PRINT_SERVER();
    const QString dir = testsupport::sourceDir() + QStringLiteral("/docs/samples/printed/");
    QDir().mkpath(dir);
    auto keep = [&](const QString &spooled, const QString &name) {
        ASSERT_FALSE(spooled.isEmpty());
        QFile::remove(dir + name);
        ASSERT_TRUE(QFile::copy(spooled, dir + name));
    };
    {
        Pp1SampleClass c(school::Level::B(), 2);
        keep(printThroughQueue(pp1Pages(c), uniqueJob(QStringLiteral("ปพ.1 : บ ม.3"))), QStringLiteral("pp1-b-letter-queue.pdf"));
    }
    {
        FormsCohort c(school::Level::B());
        addLeavers(c, 14);
        keep(printThroughQueue(printingtest::pp3Pages(c), uniqueJob(QStringLiteral("ปพ.3 : บ ม.3"))), QStringLiteral("pp3-b.pdf"));
    }
}
