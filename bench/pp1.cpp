// The transcript (PP1) of a cohort to PDF on the program's own template, every student with a full
// year of subjects in each class (13 subjects and 5 activities a year). Prints:
//   - the steps of one print job (staging, work-table lines and binding, engine, PDF size);
//   - the engine (layout with the template's script, pages written to the PDF as they are made, by
//     the PDF file's own thread) against raw QPdfWriter drawing of the same page content (texts,
//     cut where the page cuts them, lines, frames, pictures at the places the engine put them),
//     run alternately in one process, medians of the rounds; processor time of the main thread
//     and of all threads;
//   - the peak resident memory of a whole print job to PDF at 500 and at 5,000 students, each
//     in a process of its own;
//   - as its last line "ratio N.NN": raw time ÷ engine time at the given number of students
//     (higher is better; 1 would be the engine as fast as drawing alone).
//
//   bench_pp1 [students=500] [level=A] [rounds=3] [--no-peak]
//   bench_pp1 --peak N [level]      one print job of N students; prints its peak memory and times
//   bench_pp1 --lines N [level] [rounds=5]   only staging and the work-table lines with the
//                                   binding of the datasets, N students: each round (the first on
//                                   empty work tables, the later ones staging over the lines of the
//                                   round before) and the medians
// (QT_QPA_PLATFORM=offscreen is set if missing.)

#include "BenchSupport.h"
#include "printing/Pp1Fixture.h"
#include "support/TestSupport.cpp" // the fixture's private data folder (plain Qt, no test framework)
#include "classwin/DigitPictures.h"
#include "db/Dataset.h"
#include "printing/Pp1Print.h"
#include "printing/Pp1WorkTables.h"
#include "report/Render.h"
#include "report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

using bench::resetPeak;
using bench::statusKb;

double seconds(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e9; }

// Processor time of this thread in seconds: unlike wall time, it does not grow while other
// programs hold the processors (a shared machine under load).
double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Processor time of all threads of this process (the PDF file is written by a thread of its own).
double processSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// A cohort of `students`, each with 13 subjects and 5 activities in every class of the level.
void fillCohort(printingtest::Pp1Cohort &c, int students, QList<qint64> &ids)
{
    static const char *subjects[13] = {"ภาษาไทย", "คณิตศาสตร์", "วิทยาศาสตร์และเทคโนโลยี", "สังคมศึกษา ศาสนาและวัฒนธรรม", "ประวัติศาสตร์",
                                       "สุขศึกษาและพลศึกษา", "ศิลปะ", "การงานอาชีพ", "ภาษาอังกฤษ", "ภาษาอังกฤษเพื่อการสื่อสาร",
                                       "หน้าที่พลเมือง", "คอมพิวเตอร์", "ภาษาจีน"};
    static const char *codes = "ทควสสพศงออสวจ";
    static const char *activities[5] = {"กิจกรรมแนะแนว", "ลูกเสือ-เนตรนารี", "ชุมนุม", "กิจกรรมเพื่อสังคมและสาธารณประโยชน์", "กิจกรรมเสริมหลักสูตร"};
    const QString letters = QString::fromUtf8(codes);
    static const char *grades[] = {"4", "3.5", "3", "2.5", "2", "1.5", "1"};
    const bool primary = !c.level.perTerm();
    db::Transaction tx(c.db());
    for (int i = 0; i < students; ++i) {
        const QString sc = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        const QStringList years = primary ? QStringList{"2562", "2563", "2564", "2565", "2566", "2567"} : QStringList{"2565", "2566", "2567"};
        ids << c.addStudent(sc, QStringLiteral("นักเรียน%1").arg(i + 1), years, QStringLiteral("%1").arg(10000 + i),
                            QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
        for (int n = 1; n <= c.level.gradeCount(); ++n) {
            const QString cls = QString::number(primary ? n : (c.level.code() == QLatin1String("3") ? n + 3 : n));
            for (int s = 0; s < 13; ++s) {
                const QString code = letters.mid(s, 1) + (primary ? QStringLiteral("1") : QStringLiteral("2")) + cls
                                     + QStringLiteral("1%1").arg(s + 1, 2, 10, QLatin1Char('0'));
                const QString gp = QString::fromLatin1(grades[(i + n + s) % 7]);
                if (primary)
                    c.addSubject(n, sc, s < 9 ? "A" : "B", code, QString::fromUtf8(subjects[s]), s < 9 ? 120 : 40, gp, s + 1,
                                 letters.mid(s, 1));
                else
                    c.addTermSubject(n, s < 7 ? 1 : 2, false, sc, code, QString::fromUtf8(subjects[s]), s < 9 ? 1.5 : 0.5, gp, s + 1);
            }
            for (int a = 0; a < 5; ++a) {
                const QString code = QStringLiteral("ก1%1%2").arg(cls).arg(901 + a);
                if (primary)
                    c.addSubject(n, sc, "C", code, QString::fromUtf8(activities[a]), 40, QStringLiteral("ผ"), a + 1);
                else
                    c.addTermSubject(n, a < 3 ? 1 : 2, true, sc, code, QString::fromUtf8(activities[a]), 20, QStringLiteral("ผ"), a + 1);
            }
        }
        c.addArea(sc, "61", "ภาษาไทย", 1200, "3.75", 1, 1200, 0);
        c.addArea(sc, "62", "คณิตศาสตร์", 1200, "3.50", 2, 1200, 0);
        c.addONet(sc, {55.5, 40, 30, 38.25, 61, 0, 0, 0});
    }
    tx.commit();
    c.set(c.level.settingsZone("A"), "TypeColum", primary ? "2" : "1");
    c.set(c.level.settingsZone("B"), "DisplayO-NET", "True");
    c.set(c.level.settingsZone(QStringLiteral("A") + c.year), "ONET_5_8", "4");
}

std::unique_ptr<report::Report> transcript(printingtest::Pp1Cohort &c)
{
    return printing::pp1Report(printing::pp1BuiltInTemplate(c.level), c.app, c.level, c.year, QStringLiteral("AB"), QStringLiteral("สำเนา"));
}

// ---------------------------------------------------------------- raw drawing

// What a hand-written drawing routine would issue for the same pages: every text at its final
// place (alignment worked out beforehand), cut at its box where the page cuts it, lines, frames
// and pictures, fonts and pens set only when they change.
struct RawOp {
    enum Kind { Text, TurnedText, Line, Rect, Image, Clip, Unclip } kind;
    int font = 0;
    int pen = 0;
    QPointF a, b; // text: the baseline point (turned: the turning point); line: ends; rect: corners
    QString text;
    int image = 0;
};
struct RawPage {
    QSizeF size;
    std::vector<RawOp> ops;
};
struct RawDocument {
    std::vector<RawPage> pages;
    QList<QFont> fonts;
    QList<QPen> pens;
    QList<QImage> images;
    int fontOf(const QFont &f)
    {
        const int i = int(fonts.indexOf(f));
        return i >= 0 ? i : (fonts << f, int(fonts.size()) - 1);
    }
    int penOf(const QPen &p)
    {
        const int i = int(pens.indexOf(p));
        return i >= 0 ? i : (pens << p, int(pens.size()) - 1);
    }
    int imageOf(const QImage &img)
    {
        for (int i = 0; i < images.size(); ++i)
            if (images[i].cacheKey() == img.cacheKey())
                return i;
        images << img;
        return int(images.size()) - 1;
    }
};

constexpr double kDpi = 600;

// Records the engine's pages as raw operations (at the PDF's resolution), for the raw run.
class RawRecorder : public report::PageSink {
public:
    explicit RawRecorder(RawDocument &doc) : m_doc(doc) { m_pdf.setResolution(int(kDpi)); }
    void addPage(report::PreparedPage &&page) override
    {
        const double k = kDpi / 25.4;
        RawPage raw;
        raw.size = page.size;
        auto pen = [&](const report::DisplayItem &it) {
            QPen p(it.penColor.isValid() ? it.penColor : QColor(Qt::black));
            p.setWidthF(std::max(it.penWidth * k, 0.5));
            p.setStyle(it.penStyle);
            p.setCapStyle(Qt::FlatCap);
            return m_doc.penOf(p);
        };
        for (const report::DisplayItem &it : page.items) {
            const QRectF r(it.rect.x() * k, it.rect.y() * k, it.rect.width() * k, it.rect.height() * k);
            switch (it.type) {
            case report::DisplayItem::Text: {
                const QFontMetricsF fm(it.font, &m_pdf);
                const int font = m_doc.fontOf(it.font);
                if (it.clip) // a text wider than its box is cut at the box's edges
                    raw.ops.push_back({RawOp::Clip, 0, 0, r.topLeft(), r.bottomRight(), {}, 0});
                for (const report::TextLine &l : it.lines) {
                    const QRectF box(l.box.x() * k, l.box.y() * k, l.box.width() * k, l.box.height() * k);
                    double x = box.left();
                    if (it.hAlign != Qt::AlignLeft) {
                        const double free = box.width() - fm.horizontalAdvance(l.text);
                        x += it.hAlign == Qt::AlignRight ? free : free / 2;
                    }
                    RawOp op{it.rotation ? RawOp::TurnedText : RawOp::Text, font, 0, {}, {}, l.text, 0};
                    if (it.rotation) {
                        op.a = r.bottomLeft();
                        op.b = QPointF(x, box.top() + fm.ascent());
                    } else {
                        op.a = QPointF(r.left() + x, r.top() + box.top() + fm.ascent());
                    }
                    raw.ops.push_back(op);
                }
                if (it.clip)
                    raw.ops.push_back({RawOp::Unclip, 0, 0, {}, {}, {}, 0});
                if (it.frameSides) {
                    const int p = pen(it);
                    if (it.frameSides == 15)
                        raw.ops.push_back({RawOp::Rect, 0, p, r.topLeft(), r.bottomRight(), {}, 0});
                    else {
                        if (it.frameSides & 1) raw.ops.push_back({RawOp::Line, 0, p, r.topLeft(), r.bottomLeft(), {}, 0});
                        if (it.frameSides & 2) raw.ops.push_back({RawOp::Line, 0, p, r.topRight(), r.bottomRight(), {}, 0});
                        if (it.frameSides & 4) raw.ops.push_back({RawOp::Line, 0, p, r.topLeft(), r.topRight(), {}, 0});
                        if (it.frameSides & 8) raw.ops.push_back({RawOp::Line, 0, p, r.bottomLeft(), r.bottomRight(), {}, 0});
                    }
                }
                break;
            }
            case report::DisplayItem::Line:
                raw.ops.push_back({RawOp::Line, 0, pen(it), r.topLeft(), r.bottomRight(), {}, 0});
                break;
            case report::DisplayItem::Rect:
                raw.ops.push_back({RawOp::Rect, 0, pen(it), r.topLeft(), r.bottomRight(), {}, 0});
                break;
            case report::DisplayItem::Image:
                raw.ops.push_back({RawOp::Image, 0, 0, r.topLeft(), r.bottomRight(), {}, m_doc.imageOf(it.image)});
                break;
            default: break;
            }
        }
        m_doc.pages.push_back(std::move(raw));
    }

private:
    RawDocument &m_doc;
    QPdfWriter m_pdf{QStringLiteral("/dev/null")}; // measures as the PDF's device does
};

void drawRaw(const RawDocument &doc, const QString &path)
{
    QPdfWriter w(path);
    w.setResolution(int(kDpi));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!doc.pages.empty())
        w.setPageSize(QPageSize(doc.pages.front().size, QPageSize::Millimeter));
    QPainter p(&w);
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        if (i)
            w.newPage();
        int font = -1, pen = -1;
        for (const RawOp &op : doc.pages[i].ops) {
            switch (op.kind) {
            case RawOp::Text:
            case RawOp::TurnedText:
                if (op.font != font)
                    p.setFont(doc.fonts[font = op.font]);
                if (pen != -2)
                    p.setPen(QColor(Qt::black)), pen = -2;
                if (op.kind == RawOp::Text) {
                    p.drawText(op.a, op.text);
                } else {
                    p.save();
                    p.translate(op.a);
                    p.rotate(-90);
                    p.drawText(op.b, op.text);
                    p.restore();
                }
                break;
            case RawOp::Line:
                if (op.pen != pen)
                    p.setPen(doc.pens[pen = op.pen]);
                p.drawLine(op.a, op.b);
                break;
            case RawOp::Rect:
                if (op.pen != pen)
                    p.setPen(doc.pens[pen = op.pen]);
                p.drawRect(QRectF(op.a, op.b));
                break;
            case RawOp::Image:
                p.drawImage(QRectF(op.a, op.b), doc.images[op.image]);
                break;
            case RawOp::Clip:
                p.save();
                p.setClipRect(QRectF(op.a, op.b));
                break;
            case RawOp::Unclip:
                p.restore();
                break;
            }
        }
    }
    p.end();
}

// ---------------------------------------------------------------- the runs

struct JobTimes {
    double staging = 0, lines = 0, engine = 0;
    int pages = 0;
    qint64 pdfBytes = 0;
};

// One print job of the whole cohort to a PDF file: staging, lines and binding, the engine.
JobTimes printJob(printingtest::Pp1Cohort &c, const QList<qint64> &ids, const QString &pdf, report::PageSink *also = nullptr)
{
    JobTimes t;
    QElapsedTimer timer;
    timer.start();
    printing::stagePp1(c.db(), c.level, c.year, ids);
    t.staging = seconds(timer);
    timer.restart();
    auto r = transcript(c);
    t.lines = seconds(timer);
    timer.restart();
    report::PdfFile file(pdf);
    struct Both : report::PageSink {
        report::PdfFile &file;
        report::PageSink *also;
        Both(report::PdfFile &f, report::PageSink *a) : file(f), also(a) {}
        void addPage(report::PreparedPage &&page) override
        {
            file.write(page);
            if (also)
                also->addPage(std::move(page));
        }
    } sink(file, also);
    r->prepareTo(sink);
    file.finish();
    t.engine = seconds(timer);
    t.pages = file.pageCount();
    t.pdfBytes = QFileInfo(pdf).size();
    return t;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

const school::Level &levelOf(const QString &letter)
{
    for (const school::Level *l : school::Level::all())
        if (l->letter() == letter.toUpper())
            return *l;
    return school::Level::A();
}

int peakRun(int students, const QString &letter)
{
    printingtest::Pp1Cohort c(levelOf(letter));
    classwin::writeDigitPictures(c.app.appPath());
    QList<qint64> ids;
    QElapsedTimer fill;
    fill.start();
    fillCohort(c, students, ids);
    const double filling = seconds(fill);
    const long before = statusKb("VmRSS:");
    const long cohortPeak = statusKb("VmHWM:");
    // The peak from here on is the print job's: staging, the lines, binding the datasets, the
    // engine and the PDF (what stays resident of making the cohort counts in it as well).
    resetPeak();
    const JobTimes t = printJob(c, ids, c.app.appPath() + QStringLiteral("pp1.pdf"));
    std::printf("peak %ld kB (resident %ld kB before the print job, %ld kB at most while the cohort was made in %.1f s)\n",
                statusKb("VmHWM:"), before, cohortPeak, filling);
    std::printf("job %.2f s: staging %.2f s, lines and binding %.2f s, engine to PDF %.2f s; %d pages, PDF %.1f MB\n",
                t.staging + t.lines + t.engine, t.staging, t.lines, t.engine, t.pages, t.pdfBytes / 1e6);
    return 0;
}

// Only the work-table lines and the binding of the datasets (no engine), `rounds` times.
int linesRun(int students, const QString &letter, int rounds)
{
    printingtest::Pp1Cohort c(levelOf(letter));
    QList<qint64> ids;
    fillCohort(c, students, ids);
    std::vector<double> staging, lines;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        printing::stagePp1(c.db(), c.level, c.year, ids);
        staging.push_back(seconds(timer));
        timer.restart();
        auto r = transcript(c);
        lines.push_back(seconds(timer));
        std::printf("round %d: staging %.3f s, lines and binding %.3f s\n", i + 1, staging.back(), lines.back());
    }
    std::printf("level %s, %d students: staging %.3f s, lines and binding %.3f s (medians of %d rounds)\n",
                qPrintable(letter.toUpper()), students, median(staging), median(lines), rounds);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    db::keepFreedMemory(); // as the program does at start
    QStringList args = qapp.arguments().mid(1);
    if (args.value(0) == QLatin1String("--peak"))
        return peakRun(args.value(1).toInt(), args.value(2, QStringLiteral("A")));
    if (args.value(0) == QLatin1String("--lines"))
        return linesRun(args.value(1).toInt(), args.value(2, QStringLiteral("A")), args.value(3, QStringLiteral("5")).toInt());
    const bool peaks = !args.removeAll(QStringLiteral("--no-peak"));
    const int students = args.value(0, QStringLiteral("500")).toInt();
    const QString letter = args.value(1, QStringLiteral("A"));
    const int rounds = std::max(1, args.value(2, QStringLiteral("3")).toInt());

    std::FILE *load = std::fopen("/proc/loadavg", "r");
    char loadText[64] = {};
    if (load) {
        if (!std::fgets(loadText, sizeof loadText, load))
            loadText[0] = 0;
        std::fclose(load);
    }
    std::printf("machine load (1, 5, 15 min): %.*s\n", int(qstrlen(loadText)) > 0 ? int(qstrlen(loadText)) - 1 : 0, loadText);

    if (peaks) {
        for (int n : {500, 5000}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(qapp.applicationFilePath(), {QStringLiteral("--peak"), QString::number(n), letter});
            child.waitForFinished(-1);
            const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
            for (const QByteArray &l : lines)
                std::printf("%d students: %s\n", n, l.constData());
        }
    }

    printingtest::Pp1Cohort c(levelOf(letter));
    classwin::writeDigitPictures(c.app.appPath());
    QList<qint64> ids;
    fillCohort(c, students, ids);
    const QString enginePdf = c.app.appPath() + QStringLiteral("engine.pdf"), rawPdf = c.app.appPath() + QStringLiteral("raw.pdf");

    // A first job warms fonts and caches and records the pages for the raw runs.
    RawDocument raw;
    RawRecorder recorder(raw);
    const JobTimes first = printJob(c, ids, enginePdf, &recorder);
    std::printf("level %s, %d students, %d pages, PDF %.1f MB; staging %.2f s, lines and binding %.2f s\n",
                qPrintable(letter.toUpper()), students, first.pages, first.pdfBytes / 1e6, first.staging, first.lines);
    std::vector<double> engine, drawing, layout, engineCpu, drawingCpu, layoutCpu, engineAllCpu;
    for (int i = 0; i < rounds; ++i) {
        {
            // The layout alone (pages made and dropped): the engine's part besides drawing.
            struct Drop : report::PageSink {
                void addPage(report::PreparedPage &&) override {}
            } drop;
            auto r = transcript(c);
            QElapsedTimer t;
            t.start();
            const double cpu = threadSeconds();
            r->prepareTo(drop);
            layout.push_back(seconds(t));
            layoutCpu.push_back(threadSeconds() - cpu);
        }
        auto r = transcript(c); // afresh each round; building lines is not the engine's work
        QElapsedTimer t;
        t.start();
        double cpu = threadSeconds();
        const double allCpu = processSeconds();
        report::PdfFile file(enginePdf);
        r->prepareTo(file);
        file.finish();
        engine.push_back(seconds(t));
        engineCpu.push_back(threadSeconds() - cpu);
        engineAllCpu.push_back(processSeconds() - allCpu);
        t.restart();
        cpu = threadSeconds();
        drawRaw(raw, rawPdf);
        drawing.push_back(seconds(t));
        drawingCpu.push_back(threadSeconds() - cpu);
        std::printf("round %d: engine %.3f s (layout alone %.3f s), raw drawing %.3f s\n", i + 1, engine.back(), layout.back(),
                    drawing.back());
    }
    const double e = median(engine), d = median(drawing);
    std::printf("engine %.3f s = %.0f pages/s (layout alone %.3f s), raw drawing %.3f s = %.0f pages/s (medians of %d rounds)\n", e,
                first.pages / e, median(layout), d, first.pages / d, rounds);
    std::printf("processor time of the main thread: engine %.3f s (layout alone %.3f s), raw drawing %.3f s, raw / engine %.2f\n",
                median(engineCpu), median(layoutCpu), median(drawingCpu), median(drawingCpu) / median(engineCpu));
    std::printf("processor time of all threads: engine %.3f s (layout and the PDF file's writer), raw drawing %.3f s, raw / engine %.2f\n",
                median(engineAllCpu), median(drawingCpu), median(drawingCpu) / median(engineAllCpu));
    std::printf("PDF files: engine %.2f MB, raw drawing %.2f MB\n", QFileInfo(enginePdf).size() / 1e6, QFileInfo(rawPdf).size() / 1e6);
    if (qEnvironmentVariableIsSet("ZORV_BENCH_KEEP")) { // the two files, to compare them
        const QString keep = qEnvironmentVariable("ZORV_BENCH_KEEP");
        QFile::remove(keep + QStringLiteral("engine.pdf"));
        QFile::remove(keep + QStringLiteral("raw.pdf"));
        QFile::copy(enginePdf, keep + QStringLiteral("engine.pdf"));
        QFile::copy(rawPdf, keep + QStringLiteral("raw.pdf"));
    }
    std::printf("ratio %.2f\n", d / e);
    return 0;
}
