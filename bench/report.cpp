// Report engine throughput: a transcript-like template (front page in three columns with a
// subject grid, back page with an activity list and a footer) for N students, rendered to PDF,
// against raw QPdfWriter drawing of the same texts at the same places.
//
//   bench_report [students=200] [--png folder]   (QT_QPA_PLATFORM=offscreen is set if missing)

#include "db/Dataset.h"
#include "report/Render.h"
#include "report/Report.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace report;

namespace {

// Builds one text object of the template as an XML element. Position and size go in as given,
// while the font size is turned from points into a negative pixel height at 96 dots an inch: 14
// becomes -19, 18 becomes -24. The extra attributes are inserted raw, so they must already be
// valid XML.
QString memo(const QString &name, double l, double t, double w, double h, const QString &text, int size = 14, const QString &extra = {})
{
    // The text is escaped because expressions such as [DBStudent."F0"] hold quotes that would end
    // the attribute. It goes in together with the extra attributes in one arg call, so a % sign
    // followed by a digit in either is not taken for a place marker.
    return QStringLiteral("<TfrxMemoView Name=\"%1\" Left=\"%2\" Top=\"%3\" Width=\"%4\" Height=\"%5\" Font.Name=\"TH SarabunPSK\" Font.Height=\"%6\" %7 Text=\"%8\"/>")
        .arg(name).arg(l).arg(t).arg(w).arg(h).arg(-qRound(size * 96.0 / 72.0)).arg(extra, text.toHtmlEscaped());
}

// Puts the report's XML together from two strings, the front page's title band and the back page's
// footer, and adds the data bands in the final arg call. Object, field and dataset names must
// agree with the script below and with bindData.
QByteArray transcriptTemplate()
{
    QString front, back;
    // Title band: labels with dotted underlines and values from the student dataset.
    const QStringList labels = {"ชื่อ", "ชื่อสกุล", "เลขประจำตัวนักเรียน", "เลขประจำตัวประชาชน", "เกิดวันที่", "เดือน", "พ.ศ.", "เพศ",
                                "สัญชาติ", "ศาสนา", "ชื่อ - ชื่อสกุลบิดา", "ชื่อ - ชื่อสกุลมารดา", "โรงเรียน", "สังกัด", "ตำบล/แขวง", "อำเภอ/เขต",
                                "จังหวัด", "วันเข้าเรียน", "โรงเรียนเดิม", "ชั้นเรียนสุดท้าย"};
    front += memo("Title", 0, 0, 718, 28, "ระเบียนแสดงผลการเรียนหลักสูตรแกนกลางการศึกษาขั้นพื้นฐาน ระดับประถมศึกษา", 18, "HAlign=\"haCenter\" Font.Style=\"1\"");
    for (int i = 0; i < labels.size(); ++i) {
        // Two label and value pairs share a row. For i = 5 the row is 2, so the pair stands at
        // left 360, top 84; the last row, 9, ends at 260, above the box at 304.
        const int row = i / 2;
        const double l = (i % 2) * 360, t = 40 + row * 22;
        front += memo(QStringLiteral("L%1").arg(i), l, t, 110, 22, labels[i]);
        // The dataset has only the fields F0 to F7, so the twenty values go round them: V13 shows
        // F5.
        front += memo(QStringLiteral("V%1").arg(i), l + 110, t, 240, 22, QStringLiteral("[DBStudent.\"F%1\"]").arg(i % 8));
        front += QStringLiteral("<TfrxLineView Name=\"U%1\" Left=\"%2\" Top=\"%3\" Width=\"240\" Height=\"0\" Frame.Style=\"fsDot\" Frame.Color=\"9868950\" Frame.Typ=\"4\"/>")
                     .arg(i).arg(l + 110).arg(t + 20);
    }
    // The box starts just above the column headings and, at 760 high, reaches far past the band's
    // own 363, so it also frames the subject rows that follow below the band.
    front += QStringLiteral("<TfrxShapeView Name=\"Shape1\" Left=\"0\" Top=\"304\" Width=\"718\" Height=\"760\"/>");
    for (int c = 0; c < 3; ++c) {
        front += memo(QStringLiteral("H%1").arg(c), c * 239 + 1, 306, 170, 50, "รหัส/รายวิชา", 14, "HAlign=\"haCenter\" VAlign=\"vaCenter\"");
        front += memo(QStringLiteral("HH%1").arg(c), c * 239 + 175, 306, 30, 50, "เวลา", 14, "Rotation=\"90\"");
        front += memo(QStringLiteral("HR%1").arg(c), c * 239 + 207, 306, 30, 50, "ผลการเรียน", 14, "Rotation=\"90\"");
    }
    front += memo("PageNo", 0, 0, 300, 20, "หน้า [Page#] จาก [TotalPages#]", 12);
    // Back page: footer blocks.
    for (int i = 0; i < 40; ++i) {
        const int row = i / 2;
        // Even blocks hold fixed text and odd ones a student field, so the footer mixes both
        // kinds. Block 39 is in row 19 and ends at 450, within the footer's height of 500.
        back += memo(QStringLiteral("B%1").arg(i), (i % 2) * 360, 10 + row * 22, 350, 22,
                     i % 2 ? QStringLiteral("[DBStudent.\"F%1\"]").arg(i % 8) : QStringLiteral("ผลการประเมินกิจกรรมพัฒนาผู้เรียนข้อ %1").arg(i));
    }

    // The handler is named in MasterData1's OnBeforePrint and decides the layout from the row's
    // data: COL50 = 'L' moves to the next column, COL40 = 'B' makes the subject text bold.
    // bindData sets both marks on the year heading rows.
    const QString script = QStringLiteral(
        "function MasterData1OnBeforePrint(s) {\n"
        "  if (field('DBTableGP', 'COL50') == 'L') Engine.NewColumn();\n"
        "  DBTableGPCOL10.Font.Bold = field('DBTableGP', 'COL40') == 'B';\n"
        "}\n");
    // Line ends are replaced after the escaping, or the & of &#10; would itself be escaped. Left
    // as plain line ends in an attribute, they would reach the script as spaces, since an XML
    // parser normalizes them.
    QString s = script.toHtmlEscaped();
    s.replace(QLatin1Char('\n'), QLatin1String("&#10;"));
    // The margins leave 210 - 2 × 7.4 = 195.2 mm, a third of which is the column width of 65.07
    // mm. At 96 units an inch these are the 738 of the full-width bands and the 246 of the data
    // bands, so a change to one needs the others changed too.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<TfrxReport ScriptLanguage=\"JavaScript\" ScriptText.Text=\"%1\">"
        "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"7.4\" RightMargin=\"7.4\" TopMargin=\"7.94\" BottomMargin=\"7.94\" Columns=\"3\" ColumnWidth=\"65.07\">"
        "<TfrxReportTitle Name=\"ReportTitle1\" Height=\"363\" Top=\"0\" Width=\"738\">%2</TfrxReportTitle>"
        "<TfrxMasterData Name=\"MasterData1\" Height=\"18\" Top=\"400\" Width=\"246\" DataSet=\"DBTableGP\" OnBeforePrint=\"MasterData1OnBeforePrint\">"
        "%3</TfrxMasterData>"
        "</TfrxReportPage>"
        "<TfrxReportPage Name=\"Page2\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"7.4\" RightMargin=\"7.4\" TopMargin=\"7.94\" BottomMargin=\"9.26\" Columns=\"3\" ColumnWidth=\"65.07\">"
        "<TfrxReportTitle Name=\"ReportTitle3\" Height=\"155\" Top=\"0\" Width=\"738\">%4</TfrxReportTitle>"
        "<TfrxMasterData Name=\"MasterData2\" Height=\"18\" Top=\"200\" Width=\"246\" DataSet=\"DBTableGPExp\">%5</TfrxMasterData>"
        "<TfrxPageFooter Name=\"PageFooter2\" Height=\"500\" Top=\"600\" Width=\"738\">%6</TfrxPageFooter>"
        "</TfrxReportPage></TfrxReport>")
        .arg(s, front,
             memo("DBTableGPCOL10", 1, 0, 170, 18, "[DBTableGP.\"COL00\"]", 14) + memo("DBTableGPCOL20", 175, 0, 30, 18, "[DBTableGP.\"COL10\"]", 14, "HAlign=\"haCenter\"")
                 + memo("DBTableGPCOL30", 207, 0, 30, 18, "[DBTableGP.\"COL20\"]", 14, "HAlign=\"haCenter\""),
             memo("Memo18", 0, 70, 718, 24, "ผลการประเมินกิจกรรมพัฒนาผู้เรียน", 16, "HAlign=\"haCenter\""),
             memo("DBTableGPExpCOL00", 1, 0, 170, 18, "[DBTableGPExp.\"COL00\"]", 14) + memo("DBTableGPExpCOL10", 175, 0, 30, 18, "[DBTableGPExp.\"COL10\"]", 14),
             back);
    return xml.toUtf8();
}

// Fills three tables in memory and ties the two detail tables to the student through SCLINK. Each
// student adds one student row, 6 × (1 + 9) = 60 subject rows and 30 activity rows, so 200
// students give 12,000 and 6,000 detail rows.
void bindData(Report &r, int students)
{
    QList<QVariantList> st, gp, exp;
    const QStringList subjects = {"ท11101 ภาษาไทย", "ค11101 คณิตศาสตร์", "ว11101 วิทยาศาสตร์", "ส11101 สังคมศึกษา ศาสนาและวัฒนธรรม",
                                  "ส11102 ประวัติศาสตร์", "พ11101 สุขศึกษาและพลศึกษา", "ศ11101 ศิลปะ", "ง11101 การงานอาชีพ", "อ11101 ภาษาอังกฤษ"};
    for (int s = 0; s < students; ++s) {
        QVariantList row{s};
        for (int f = 0; f < 8; ++f)
            row << QStringLiteral("ข้อมูลนักเรียน %1-%2").arg(s).arg(f);
        st << row;
        for (int year = 0; year < 6; ++year) {
            // A heading row opens each year. The column break is set for year 2 and year 4 only,
            // the third and fifth headings, so that each of the three columns takes two years, or
            // 20 rows. Year 0 needs none, being in the first column already.
            gp << QVariantList{s, QStringLiteral("ชั้นประถมศึกษาปีที่ %1").arg(year + 1), "", "", "B", year % 2 == 0 && year > 0 ? "L" : ""};
            for (const QString &sub : subjects)
                gp << QVariantList{s, sub, 160, 4, "", ""};
        }
        for (int a = 0; a < 30; ++a)
            exp << QVariantList{s, QStringLiteral("กิจกรรมแนะแนว %1").arg(a), 40, "ผ"};
    }
    // Values are matched to fields by position, so each list of names must keep the order in which
    // the rows above were filled. The subject table has no COL30: its fifth value is COL40 and its
    // sixth COL50.
    QStringList stFields{"SCLINK"};
    for (int f = 0; f < 8; ++f)
        stFields << QStringLiteral("F%1").arg(f);
    r.bindDataset("DBStudent", std::make_shared<MemoryDataSource>(stFields, st));
    r.bindDataset("DBTableGP", {std::make_shared<MemoryDataSource>(QStringList{"SCLINK", "COL00", "COL10", "COL20", "COL40", "COL50"}, gp), {}, "DBStudent", "SCLINK", "SCLINK"});
    r.bindDataset("DBTableGPExp", {std::make_shared<MemoryDataSource>(QStringList{"SCLINK", "COL00", "COL10", "COL20"}, exp), {}, "DBStudent", "SCLINK", "SCLINK"});
    r.setMainDataset("DBStudent");
}

// Processor time of this thread in seconds: the work itself when other programs share the machine.
double cpuSec()
{
    // This clock counts the calling thread alone, so work done on other threads would not show.
    // Only the difference of two readings has a meaning.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Bytes the heap holds for live allocations (freed blocks kept by the allocator not counted).
long heapInUseKb()
{
#if defined(__GLIBC__)
    return long(mallinfo2().uordblks / 1024);
#else
    // Without glibc the heap figures printed by main are all zero and say nothing about growth.
    return 0;
#endif
}

// The second number in statm is the count of resident pages, taken here as 4 kB each: 25,000 pages
// give 100,000 kB. If the file can't be read, the split yields a single empty part and the result
// is 0.
long rssKb()
{
    QFile f("/proc/self/statm");
    f.open(QIODevice::ReadOnly);
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

// The same texts drawn straight on a QPdfWriter, one drawText per line at the same places.
double rawPdf(const PreparedReport &prepared, const QString &path, double *cpu)
{
    QElapsedTimer t;
    const double c0 = cpuSec();
    t.start();
    QPdfWriter w(path);
    // The resolution must agree with k below, which turns the prepared pages' millimetres into
    // dots, about 23.6 to one. With no margins the painter's origin is the corner of the paper.
    w.setResolution(600);
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    w.setPageSize(QPageSize(QPageSize::A4));
    QPainter p(&w);
    const double k = 600 / 25.4;
    for (int i = 0; i < prepared.pages.size(); ++i) {
        // The writer begins with a page open, so a new one is asked for only from the second page
        // on.
        if (i)
            w.newPage();
        for (const DisplayItem &it : prepared.pages[i].items) {
            // Lines and shapes are left out, so the raw figure stands for the text alone.
            if (it.type != DisplayItem::Text)
                continue;
            // A line's box is relative to its item, hence the sums. drawText puts the baseline at
            // the given point, here the bottom of the box.
            p.setFont(it.font);
            for (const TextLine &l : it.lines)
                p.drawText(QPointF((it.rect.left() + l.box.left()) * k, (it.rect.top() + l.box.bottom()) * k), l.text);
        }
    }
    // Ending the painter finishes the PDF, which has to happen before the clocks are read for its
    // cost to count.
    p.end();
    *cpu = cpuSec() - c0;
    return t.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    // QApplication picks its platform when it is constructed, so the variable has to be set before
    // that.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    db::keepFreedMemory(); // as the program does at start
    int students = 200;
    QString pngDir;
    for (int i = 1; i < argc; ++i) {
        if (QString::fromLocal8Bit(argv[i]) == QLatin1String("--png") && i + 1 < argc)
            pngDir = QString::fromLocal8Bit(argv[++i]);
        else
            students = QString::fromLocal8Bit(argv[i]).toInt();
    }
    QTemporaryDir dir;
    const QByteArray xml = transcriptTemplate();

    double engineCpu = 0;
    // One full engine run on a fresh Report. The pages are moved to the caller if it wants them,
    // otherwise they are freed on return, which the memory figures of the later runs rely on.
    auto engineRun = [&](int n, PreparedReport *keep, double *prepSec, double *pdfSec) {
        const double c0 = cpuSec();
        Report r;
        r.loadXml(xml);
        bindData(r, n);
        QElapsedTimer t;
        // The wall clock starts after loading and binding, but c0 was read before them, so the
        // processor time covers more than prepare and PDF together.
        t.start();
        PreparedReport out = r.prepare();
        *prepSec = t.nsecsElapsed() / 1e9;
        t.restart();
        exportPdf(out, dir.filePath("engine.pdf"));
        *pdfSec = t.nsecsElapsed() / 1e9;
        engineCpu = cpuSec() - c0;
        if (keep)
            *keep = std::move(out);
    };

    double prep = 0, pdf = 0;
    // These pages live until the end, for the PNG pictures. They exist before the memory baselines
    // are read, so they don't count as growth.
    PreparedReport warm;
    engineRun(5, &warm, &prep, &pdf); // fonts and caches
    const long rss0 = rssKb();
    const long heap0 = heapInUseKb();
    PreparedReport prepared;
    engineRun(students, &prepared, &prep, &pdf);
    // Read before the raw drawing, whose memory would otherwise be counted as the engine's.
    const long rss1 = rssKb();
    const int pages = int(prepared.pages.size());
    const double mainCpu = engineCpu;
    double rawCpu = 0;
    const double raw = rawPdf(prepared, dir.filePath("raw.pdf"), &rawCpu);
    qsizetype items = 0;
    for (const auto &p : prepared.pages)
        items += p.items.size();

    std::printf("students %d, pages %d, display items %lld\n", students, pages, (long long)items);
    std::printf("engine: prepare %.3f s + PDF %.3f s = %.1f pages/s\n", prep, pdf, pages / (prep + pdf));
    std::printf("raw QPdfWriter drawText of the same texts: %.3f s = %.1f pages/s\n", raw, pages / raw);
    // Raw time over engine time is the ratio of the two speeds: 1 s raw against 4 s for the engine
    // gives 0.25, a quarter of the raw speed.
    std::printf("engine / raw = %.2f\n", raw / (prep + pdf));
    std::printf("processor time: engine %.3f s = %.1f pages/s, raw %.3f s = %.1f pages/s, engine / raw = %.2f\n", mainCpu,
                pages / mainCpu, rawCpu, pages / rawCpu, rawCpu / mainCpu);
    std::printf("memory: %ld kB resident growth for the run (%.1f kB a page)\n", rss1 - rss0, double(rss1 - rss0) / std::max(1, pages));
    // Memory must not grow with the number of students beyond the prepared pages: a second run
    // of the same size after dropping the first must not add to it.
    // (Freed memory stays with the process, as in the program: the figures show whether later
    // runs need more, not what the system got back.)
    prepared = PreparedReport();
    std::printf("heap in use after dropping the pages: %+ld kB against before the run\n", heapInUseKb() - heap0);
    // The resident size is compared with rss1, read while the first run's pages were still held,
    // and the heap with heap0, read before they existed.
    for (int run = 2; run <= 4; ++run) {
        engineRun(students, nullptr, &prep, &pdf);
        std::printf("after run %d: resident %+ld kB against the first run's end, heap in use %+ld kB against before the first run\n",
                    run, rssKb() - rss1, heapInUseKb() - heap0);
    }
    if (!pngDir.isEmpty()) {
        QDir().mkpath(pngDir);
        // The pictures come from the warm-up pages, as the measured ones are already dropped, and
        // stop early if there are fewer than two.
        for (int i = 0; i < std::min<qsizetype>(2, warm.pages.size()); ++i)
            renderPage(warm.pages[i], 100).save(QStringLiteral("%1/bench-page%2.png").arg(pngDir).arg(i + 1));
    }
    return 0;
}
