// The transcript (PP1) of a cohort to PDF on the program's own template, every student with a full
// year of subjects in each class (13 subjects and 5 activities a year). Prints:
//   - the steps of one print job (staging, work-table lines and binding, engine, PDF size);
//   - the program's path of a registrar who previews and then saves "ไฟล์ PDF...": staging, the
//     lines and binding, the preview's layout (report::ReportPages::open, its PDF drawn beside it
//     as it goes) and the PDF export (a copy of that PDF, once its drawing has ended), beside the engine's one pass (the same staging and binding, then the
//     layout streamed into the PDF file) and beside the raw floor ("raw, shaped once" below);
//     and once more with no room in the temporary folder (the PDF drawn in memory instead, or,
//     past its room there, the pages laid out again as the export reads them), beside a one pass,
//     rounds alternating, medians;
//   - the engine (layout with the template's script, pages written to the PDF as they are made, by
//     the PDF file's own thread) against raw QPdfWriter drawing of the same page content (texts,
//     cut where the page cuts them, lines, frames, pictures at the places the engine put them),
//     run alternately in one process, medians of the rounds; processor time of the main thread
//     and of all threads;
//   - the peak resident memory of a whole print job to PDF at 500 and at 5,000 students, each
//     in a process of its own;
//   - two raw sides: "raw drawing" shapes every text again wherever it comes (as a routine that
//     calls drawText would), "raw, shaped once" shapes each distinct text of a font once and draws
//     its glyphs wherever it comes (the least our PDF path can do for these pages); both compress
//     their pages at the deflate level of the engine's PDF file, and draw the photos decoded
//     beforehand;
//   - the photos' decoding from their stored JPEG bytes, timed apart (the raw sides leave it out),
//     and the floor with it added, to show how much of the engine's distance it is;
//   - as its last line "ratio N.NN": raw time shaped once ÷ engine time at the given number of
//     students (higher is better; 1 would be the engine as fast as drawing alone).
// Every student has a photo (a JPEG of about 20 kB, each a different one), as a school's have.
//
//   bench_pp1 [students=500] [level=A] [rounds=3] [--no-peak] [--two-cores]
//   --two-cores                     the process (and its children) pinned to two processors, as
//                                   `taskset -c` would: the goal of a whole school's transcripts is
//                                   set for a two-core machine. The engine's layout then keeps to
//                                   the first and its PDF writer to the second, the floor is drawn
//                                   on each of the two, and each thread's processor time is counted
//                                   in floors of its own processor (the goal's figure): a virtual
//                                   machine's processors are at times of different speeds
//   bench_pp1 --peak N [level] [--preview [--no-room]]   one print job of N students; prints its
//                                   peak memory and times; with --preview the program's path
//                                   instead (the preview's layout, then its PDF), with --no-room
//                                   with no room in the temporary folder
//                                   (ZORV_BENCH_PERF: see profiler() below; ZORV_BENCH_WARM: a
//                                   first job before it, so that a profile of the job measured
//                                   leaves out what a fresh process loads once)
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
#include "report/PictureFile.h"
#include "report/Render.h"
#include "report/Report.h"
#include "report/ReportPages.h"

#include <QApplication>
#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <memory>
#include <sched.h>
#include <sys/types.h>
#include <unordered_map>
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

// A photo: a JPEG of 240 × 320 pixels, about 20 kB (a face on a coloured ground, a number, and
// grain as a camera's). Each student has one of their own (its number and grain differ): the file
// of laid-out pages keeps each picture once, and a school's photos are all different.
QByteArray studentPhoto(int i)
{
    QImage img(240, 320, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(i * 37 % 360, 60, 220));
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv(25, 90, 170 + i % 40));
        p.drawEllipse(QRectF(60, 50, 120, 150));
        p.setBrush(QColor(30, 40, 90));
        p.drawRoundedRect(QRectF(20, 220, 200, 120), 40, 40);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 280, 240, 30), Qt::AlignCenter, QString::number(i + 1));
    }
    QRandomGenerator grain(quint32(i + 1));
    for (int y = 0; y < img.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int d = int(grain.bounded(17)) - 8;
            line[x] = qRgb(qBound(0, qRed(line[x]) + d, 255), qBound(0, qGreen(line[x]) + d, 255), qBound(0, qBlue(line[x]) + d, 255));
        }
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    img.save(&out, "JPEG", 80);
    return jpeg;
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
        c.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, %2) VALUES (?, ?)")
                        .arg(db::quoteIdent(c.table(QStringLiteral("Student_SubPicture"))), c.level.photoColumn()),
                    {sc, studentPhoto(i)});
    }
    tx.commit();
    c.set(c.level.settingsZone("A"), "TypeColum", primary ? "2" : "1");
    c.set(c.level.settingsZone("B"), "DisplayO-NET", "True");
    c.set(c.level.settingsZone(QStringLiteral("A") + c.year), "ONET_5_8", "4");
    // The photos are printed: the transcript's page setup (its own settings file) says so.
    QFile setup(c.app.appPath() + QStringLiteral("Startup.set"));
    if (setup.open(QIODevice::WriteOnly))
        setup.write(QStringLiteral("[%1]\r\nPicStudent=True\r\n").arg(c.level.settingsZone(QStringLiteral("PP1B"))).toUtf8());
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
                raw.ops.push_back({RawOp::Image, 0, 0, r.topLeft(), r.bottomRight(), {}, m_doc.imageOf(it.picture())});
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

// The raw pages drawn on a PDF file: texts by the drawing that `textDrawer` makes for the
// writer (a callable taking the painter, the font index, the text and its baseline point), the
// rest as the engine draws it.
template <typename TextDrawer>
void drawRawPages(const RawDocument &doc, const QString &path, TextDrawer textDrawer)
{
    const report::PdfFileDeflate deflate; // pages compressed as the engine's PDF file compresses them
    QPdfWriter w(path);
    w.setResolution(int(kDpi));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!doc.pages.empty())
        w.setPageSize(QPageSize(doc.pages.front().size, QPageSize::Millimeter));
    QPainter p(&w);
    auto drawText = textDrawer(w);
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
                    drawText(p, op.font, op.text, op.a);
                } else {
                    p.save();
                    p.translate(op.a);
                    p.rotate(-90);
                    drawText(p, op.font, op.text, op.b);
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

// Every text shaped again wherever it is drawn, as the engine's own drawing does.
void drawRaw(const RawDocument &doc, const QString &path)
{
    drawRawPages(doc, path, [](QPdfWriter &) {
        return [](QPainter &p, int, const QString &text, QPointF at) { p.drawText(at, text); };
    });
}

// The same drawing with each distinct text of a font shaped once and its glyphs drawn wherever
// it comes again: what is left is the PDF writer's own work (the floor of our PDF path).
void drawRawShaped(const RawDocument &doc, const QString &path)
{
    drawRawPages(doc, path, [&doc](QPdfWriter &w) {
        struct Shaped {
            std::vector<QFont> fonts;
            std::vector<double> ascents;
            std::vector<std::unordered_map<QString, std::unique_ptr<QTextLayout>>> layouts;
        };
        auto shaped = std::make_shared<Shaped>();
        for (const QFont &f : doc.fonts) {
            shaped->fonts.emplace_back(f, &w);
            shaped->ascents.push_back(QFontMetricsF(shaped->fonts.back()).ascent());
        }
        shaped->layouts.resize(doc.fonts.size());
        return [shaped](QPainter &p, int font, const QString &text, QPointF at) {
            if (text.isEmpty())
                return;
            std::unique_ptr<QTextLayout> &l = shaped->layouts[size_t(font)][text];
            if (!l) {
                l = std::make_unique<QTextLayout>(text, shaped->fonts[size_t(font)]);
                QTextOption option;
                option.setWrapMode(QTextOption::NoWrap);
                l->setTextOption(option);
                l->setCacheEnabled(true);
                l->beginLayout();
                l->createLine().setPosition(QPointF(0, 0));
                l->endLayout();
            }
            l->draw(&p, QPointF(at.x(), at.y() - shaped->ascents[size_t(font)]));
        };
    });
}

// ---------------------------------------------------------------- the runs

struct JobTimes {
    double staging = 0, lines = 0, engine = 0;
    int pages = 0;
    qint64 pdfBytes = 0;
};

// The first two steps of every run: staging, then lines and binding, each timed into `t`.
template <class Times>
auto stageAndBind(printingtest::Pp1Cohort &c, const QList<qint64> &ids, Times &t)
{
    QElapsedTimer timer;
    timer.start();
    printing::stagePp1(c.db(), c.level, c.year, ids);
    t.staging = seconds(timer);
    timer.restart();
    auto r = transcript(c);
    t.lines = seconds(timer);
    return r;
}

// One print job of the whole cohort to a PDF file: staging, lines and binding, the engine.
JobTimes printJob(printingtest::Pp1Cohort &c, const QList<qint64> &ids, const QString &pdf, report::PageSink *also = nullptr)
{
    JobTimes t;
    auto r = stageAndBind(c, ids, t);
    QElapsedTimer timer;
    timer.start();
    report::PdfFile file(pdf);
    struct Both : report::PageSink {
        report::PdfFile &file;
        report::PageSink *also;
        Both(report::PdfFile &f, report::PageSink *a) : file(f), also(a) {}
        void addPage(report::PreparedPage &&page) override
        {
            if (!also)
                return file.addPage(std::move(page)); // as a print job hands its pages on
            file.write(page);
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

// The program's path: staging, lines and binding, the preview's layout, then "ไฟล์ PDF..." from
// the preview's pages.
struct ProgramTimes {
    double staging = 0, lines = 0, preview = 0, pdf = 0, cpu = 0;
    // Bytes in the temporary folder while the preview is open (its file of laid-out pages and the
    // PDF drawn beside it), when it was opened or after its PDF was written, whichever is more,
    // and of the PDF exported (the floor: the form itself).
    qint64 tempBytes = 0, pdfBytes = 0;
    bool told = false;   // the preview says why its pages are made again
    bool copied = false; // the export copied the PDF drawn beside the preview
    double total() const { return staging + lines + preview + pdf; }
};

// With `noRoom`, the temporary folder takes no file at all: the preview lays its pages out again,
// a chunk at a time, as they are asked for.
ProgramTimes previewThenPdf(printingtest::Pp1Cohort &c, const QList<qint64> &ids, const QString &pdf,
                            bool noRoom = false)
{
    ProgramTimes t;
    // A temporary folder of its own, to count what the preview puts there.
    QTemporaryDir temp;
    const QByteArray systemTemp = qgetenv("TMPDIR");
    QFile notAFolder(temp.filePath(QStringLiteral("not-a-folder")));
    if (noRoom && notAFolder.open(QIODevice::WriteOnly))
        qputenv("TMPDIR", QFile::encodeName(notAFolder.fileName()));
    else
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
    const double cpu = processSeconds();
    auto r = stageAndBind(c, ids, t);
    QElapsedTimer timer;
    timer.start();
    // As the preview does: its pages are laid out into the file of laid-out pages and drawn to a
    // PDF beside it while the temporary folder has room for both; "ไฟล์ PDF..." copies that PDF
    // into the file chosen (waiting for the drawing to end), else draws the pages read back.
    const QString title = QStringLiteral("ปพ.1");
    report::ReportPages pages(*r);
    pages.drawPdfAlongside(title);
    pages.open();
    t.preview = seconds(timer);
    // The bytes of every file in the temporary folder.
    auto tempBytes = [&temp] {
        qint64 bytes = 0;
        QDirIterator files(temp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            bytes += files.nextFileInfo().size();
        return bytes;
    };
    const qint64 opened = tempBytes();
    timer.restart();
    report::exportPdf(pages, pdf, title);
    t.pdf = seconds(timer);
    t.cpu = processSeconds() - cpu;
    // The preview is still open: its files are all there.
    t.tempBytes = std::max(opened, tempBytes());
    t.pdfBytes = QFileInfo(pdf).size();
    t.told = !pages.status().isEmpty();
    t.copied = !pages.drawnPdf(title, nullptr).isEmpty();
    if (systemTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", systemTemp);
    return t;
}

// Pins this process to the first two processors it may run on; returns them (none on failure).
std::vector<int> pinToTwoProcessors()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return {};
    cpu_set_t two;
    CPU_ZERO(&two);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            cpus.push_back(cpu);
        }
    if (cpus.size() < 2 || sched_setaffinity(0, sizeof two, &two) != 0)
        return {};
    return cpus;
}

// Keeps thread `tid` (0: the calling thread) to the given processors.
bool pinThread(pid_t tid, std::initializer_list<int> cpus)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus)
        CPU_SET(cpu, &set);
    return sched_setaffinity(tid, sizeof set, &set) == 0;
}

// The threads of this process.
std::vector<pid_t> threadsNow()
{
    std::vector<pid_t> tids;
    QDirIterator tasks(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext())
        tids.push_back(pid_t(QFileInfo(tasks.next()).fileName().toInt()));
    std::sort(tids.begin(), tids.end());
    return tids;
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

// Under `perf record -D -1 --control fifo:FIFO` with ZORV_BENCH_PERF=FIFO, profiles the print
// job alone (not the making of the cohort): "enable" and "disable" are written to the fifo.
void profiler(const char *command)
{
    const QString fifo = qEnvironmentVariable("ZORV_BENCH_PERF");
    if (fifo.isEmpty())
        return;
    QFile f(fifo);
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        f.write(QByteArray(command) + '\n');
}

int peakRun(int students, const QString &letter, bool preview, bool noRoom)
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
    if (qEnvironmentVariableIsSet("ZORV_BENCH_WARM")) // a first job, so that the one measured runs warm
        printJob(c, ids, c.app.appPath() + QStringLiteral("warm.pdf"));
    resetPeak();
    profiler("enable");
    const double mainCpu = threadSeconds(), allCpu = processSeconds();
    if (preview) {
        const ProgramTimes p = previewThenPdf(c, ids, c.app.appPath() + QStringLiteral("pp1.pdf"), noRoom);
        profiler("disable");
        std::printf(
            "program's path: peak %ld kB (resident %ld kB before), %.2f s: staging %.2f s, lines and binding %.2f s, "
            "the preview's layout %.2f s, PDF export %.2f s%s; processor time %.2f s\n",
            statusKb("VmHWM:"), before, p.total(), p.staging, p.lines, p.preview, p.pdf,
            p.copied ? " (the PDF drawn beside it copied)" : " (the pages drawn at export)", p.cpu);
        std::printf("temporary folder while the preview is open: %.1f MB (goal <= 150 MB at 5,000 students); the PDF "
                    "itself %.1f MB; ratio %.2f\n",
                    p.tempBytes / 1e6, p.pdfBytes / 1e6, double(p.tempBytes) / double(std::max<qint64>(1, p.pdfBytes)));
        return 0;
    }
    const JobTimes t = printJob(c, ids, c.app.appPath() + QStringLiteral("pp1.pdf"));
    const double jobMainCpu = threadSeconds() - mainCpu, jobAllCpu = processSeconds() - allCpu;
    profiler("disable");
    std::printf("peak %ld kB (resident %ld kB before the print job, %ld kB at most while the cohort was made in %.1f s)\n",
                statusKb("VmHWM:"), before, cohortPeak, filling);
    std::printf("job %.2f s: staging %.2f s, lines and binding %.2f s, engine to PDF %.2f s; %d pages, PDF %.1f MB\n",
                t.staging + t.lines + t.engine, t.staging, t.lines, t.engine, t.pages, t.pdfBytes / 1e6);
    // Unlike wall time, processor time hardly grows while other programs share the processors.
    std::printf("processor time of the job %.2f s: main thread %.2f s, other threads (the PDF file's writer) %.2f s\n", jobAllCpu,
                jobMainCpu, jobAllCpu - jobMainCpu);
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

// Kept whole: each mode of the bench reads its own arguments and prints its own figures, one
// after the other, as the README's benchmark list describes them.
// NOLINTNEXTLINE(readability-function-size)
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Pinned before any thread starts, so that every thread (and every child) keeps to the two.
    std::vector<int> pinned;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--two-cores") == 0)
            pinned = pinToTwoProcessors();
    QApplication qapp(argc, argv);
    db::keepFreedMemory(); // as the program does at start
    QStringList args = qapp.arguments().mid(1);
    const bool twoCores = args.removeAll(QStringLiteral("--two-cores"));
    if (twoCores && pinned.size() != 2) {
        std::fprintf(stderr, "cannot pin to two processors\n");
        return 1;
    }
    if (const qsizetype at = args.indexOf(QStringLiteral("--students")); at >= 0 && at + 1 < args.size()) {
        args.prepend(args.takeAt(at + 1)); // --students N: the same as N first
        args.removeAt(at + 1);
    }
    if (args.value(0) == QLatin1String("--peak")) {
        const bool preview = args.removeAll(QStringLiteral("--preview"));
        const bool noRoom = args.removeAll(QStringLiteral("--no-room"));
        return peakRun(args.value(1).toInt(), args.value(2, QStringLiteral("A")), preview, noRoom);
    }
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
    if (twoCores)
        std::printf("pinned to processors %d and %d\n", pinned[0], pinned[1]);

    if (peaks) {
        for (int n : {500, 5000})
            for (const bool preview : {false, true}) {
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                QStringList childArgs{QStringLiteral("--peak"), QString::number(n), letter};
                if (preview)
                    childArgs << QStringLiteral("--preview");
                child.start(qapp.applicationFilePath(), childArgs); // keeps the pinning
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
    const QString enginePdf = c.app.appPath() + QStringLiteral("engine.pdf"), rawPdf = c.app.appPath() + QStringLiteral("raw.pdf"),
                  shapedPdf = c.app.appPath() + QStringLiteral("shaped.pdf");

    // A first job warms fonts and caches and records the pages for the raw runs.
    RawDocument raw;
    RawRecorder recorder(raw);
    const JobTimes first = printJob(c, ids, enginePdf, &recorder);
    std::printf("level %s, %d students, %d pages, PDF %.1f MB; staging %.2f s, lines and binding %.2f s\n",
                qPrintable(letter.toUpper()), students, first.pages, first.pdfBytes / 1e6, first.staging, first.lines);
    std::vector<double> engine, drawing, shapedOnce, layout, engineCpu, drawingCpu, shapedCpu, layoutCpu, engineAllCpu;
    // The photos as stored (each student's JPEG): the raw sides draw them decoded beforehand, the
    // engine decodes them as it lays the pages out; their decoding is timed apart to show it.
    std::vector<QByteArray> photos;
    photos.reserve(size_t(students));
    for (int i = 0; i < students; ++i)
        photos.push_back(studentPhoto(i));
    std::vector<double> decodingCpu, readerCpu;
    std::vector<double> floorOnWriters, floorOnLayouts; // on two processors: the floor pinned to each
    // The floor over the engine with each of the engine's threads counted in floors of its own
    // processor (the layout's thread on the first, the writer on the second): what the engine
    // costs against the drawing alone, whatever the two processors' speeds that round.
    auto onOwnProcessors = [&](size_t i) {
        return 1.0 / (engineCpu[i] / floorOnLayouts[i] + (engineAllCpu[i] - engineCpu[i]) / floorOnWriters[i]);
    };
    std::vector<double> program, programPreview, programPdf, programCpu, onePass, onePassCpu;
    qint64 tempBytes = 0, programPdfBytes = 0;
    const QString programFile = c.app.appPath() + QStringLiteral("program.pdf"),
                  noRoomFile = c.app.appPath() + QStringLiteral("program-no-room.pdf");
    for (int i = 0; i < rounds; ++i) {
        {
            // The program's path and the engine's one pass, each from staging on.
            const ProgramTimes p = previewThenPdf(c, ids, programFile);
            program.push_back(p.total());
            programPreview.push_back(p.preview);
            programPdf.push_back(p.pdf);
            programCpu.push_back(p.cpu);
            tempBytes = p.tempBytes;
            programPdfBytes = p.pdfBytes;
            const double cpu = processSeconds();
            const JobTimes one = printJob(c, ids, enginePdf);
            onePass.push_back(one.staging + one.lines + one.engine);
            onePassCpu.push_back(processSeconds() - cpu);
            std::printf(
                "round %d: program's path %.3f s (the preview's layout %.3f s, the PDF export %.3f s), one pass "
                "%.3f s: %.2f\n",
                i + 1, program.back(), p.preview, p.pdf, onePass.back(), program.back() / onePass.back());
        }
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
        // On two processors the layout keeps to the first and the PDF file's writer to the
        // second, so that the writer is set against the floor drawn on its own processor: this
        // virtual machine's processors are at times of different speeds, and the floor drawn on
        // the other one would compare the two processors, not the drawing.
        if (twoCores)
            pinThread(0, {pinned[0]});
        double cpu = threadSeconds();
        const double allCpu = processSeconds();
        {
            const std::vector<pid_t> before = twoCores ? threadsNow() : std::vector<pid_t>();
            report::PdfFile file(enginePdf);
            if (twoCores) { // the writer: the one thread the file started
                std::vector<pid_t> started;
                const std::vector<pid_t> after = threadsNow();
                std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                                    std::back_inserter(started));
                if (started.size() != 1 || !pinThread(started[0], {pinned[1]}))
                    std::printf("the PDF file's writer could not be pinned\n");
            }
            r->prepareTo(file);
            file.finish();
        }
        engine.push_back(seconds(t));
        engineCpu.push_back(threadSeconds() - cpu);
        engineAllCpu.push_back(processSeconds() - allCpu);
        if (twoCores) {
            // The floor on each processor of the two: the writer's, then the layout's.
            for (const int p : {1, 0}) {
                pinThread(0, {pinned[size_t(p)]});
                cpu = threadSeconds();
                drawRawShaped(raw, shapedPdf);
                (p == 1 ? floorOnWriters : floorOnLayouts).push_back(threadSeconds() - cpu);
            }
            pinThread(0, {pinned[0], pinned[1]});
        }
        t.restart();
        cpu = threadSeconds();
        drawRaw(raw, rawPdf);
        drawing.push_back(seconds(t));
        drawingCpu.push_back(threadSeconds() - cpu);
        t.restart();
        cpu = threadSeconds();
        drawRawShaped(raw, shapedPdf);
        shapedOnce.push_back(seconds(t));
        shapedCpu.push_back(threadSeconds() - cpu);
        cpu = threadSeconds();
        qint64 pixels = 0;
        for (const QByteArray &jpeg : photos)
            pixels += report::decodePictureFile(jpeg).sizeInBytes(); // as the engine decodes them
        decodingCpu.push_back(threadSeconds() - cpu);
        cpu = threadSeconds();
        for (const QByteArray &jpeg : photos)
            pixels -= QImage::fromData(jpeg, "JPEG").sizeInBytes();
        readerCpu.push_back(threadSeconds() - cpu);
        if (pixels != 0)
            std::printf("the photos decoded otherwise than by Qt's reader\n");
        std::printf(
            "round %d: engine %.3f s (layout alone %.3f s), raw drawing %.3f s, raw shaped once %.3f s; processor "
            "time: engine %.3f s (layout's thread %.3f s, the PDF file's writer %.3f s), raw shaped once %.3f s: "
            "%.2f\n",
            i + 1, engine.back(), layout.back(), drawing.back(), shapedOnce.back(), engineAllCpu.back(),
            engineCpu.back(), engineAllCpu.back() - engineCpu.back(), shapedCpu.back(),
            shapedCpu.back() / engineAllCpu.back());
        if (twoCores)
            std::printf("round %d: raw shaped once on the writer's processor %.3f s, on the layout's %.3f s; the "
                        "writer %.2f of the floor on its processor, the layout's thread %.2f on its own; each thread "
                        "against the floor on its own processor: %.2f\n",
                        i + 1, floorOnWriters.back(), floorOnLayouts.back(),
                        (engineAllCpu.back() - engineCpu.back()) / floorOnWriters.back(),
                        engineCpu.back() / floorOnLayouts.back(), onOwnProcessors(i));
    }
    const double e = median(engine), d = median(drawing), o = median(shapedOnce);
    std::printf("engine %.3f s = %.0f pages/s (layout alone %.3f s), raw drawing %.3f s = %.0f pages/s, raw shaped once %.3f s = "
                "%.0f pages/s (medians of %d rounds)\n",
                e, first.pages / e, median(layout), d, first.pages / d, o, first.pages / o, rounds);
    std::printf("processor time of the main thread: engine %.3f s (layout alone %.3f s), raw drawing %.3f s, raw shaped once %.3f s\n",
                median(engineCpu), median(layoutCpu), median(drawingCpu), median(shapedCpu));
    std::printf("processor time of all threads: engine %.3f s (layout and the PDF file's writer); raw / engine %.2f, "
                "raw shaped once / engine %.2f\n",
                median(engineAllCpu), median(drawingCpu) / median(engineAllCpu), median(shapedCpu) / median(engineAllCpu));
    std::printf(
        "the photos' decoding (%d, as stored) %.3f s of processor time (through Qt's image reader %.3f s); raw "
        "shaped once with it / engine %.2f (no goal: shows how much of the engine's distance from the floor the "
        "decoding is)\n",
        int(photos.size()), median(decodingCpu), median(readerCpu),
        (median(shapedCpu) + median(decodingCpu)) / median(engineAllCpu));
    std::printf("PDF files: engine %.2f MB, raw drawing %.2f MB, raw shaped once %.2f MB\n", QFileInfo(enginePdf).size() / 1e6,
                QFileInfo(rawPdf).size() / 1e6, QFileInfo(shapedPdf).size() / 1e6);
    std::printf("raw drawing / engine %.2f (shapes every text on every page: no floor)\n", d / e);
    const double path = median(program), one = median(onePass);
    std::printf(
        "program's path (staging, lines and binding, the preview's layout %.3f s, then the PDF export %.3f s) %.3f s, "
        "processor time %.3f s; engine's one pass (staging on) %.3f s, processor time %.3f s; raw shaped once %.3f s, "
        "processor time %.3f s\n",
        median(programPreview), median(programPdf), path, median(programCpu), one, median(onePassCpu), o,
        median(shapedCpu));
    std::printf("temporary folder while the preview is open: %.1f MB (its file of laid-out pages and the PDF drawn "
                "beside it when there is room) against the PDF itself %.1f MB (the floor): ratio %.2f\n",
                tempBytes / 1e6, programPdfBytes / 1e6,
                double(tempBytes) / double(std::max<qint64>(1, programPdfBytes)));
    // Processor time as well: on a loaded machine it keeps what the path does beyond the one pass.
    if (!twoCores) {
        std::printf("program's path / one pass %.2f (goal <= 1.05; processor time %.2f); engine's processor time: raw "
                    "shaped once / engine %.2f (goal >= 0.60)\n",
                    path / one, median(programCpu) / median(onePassCpu), median(shapedCpu) / median(engineAllCpu));
    } else {
        // Each round's figure from that round's floors, the median of the rounds: a round's figures
        // are taken within seconds of one another.
        std::vector<double> own;
        for (size_t i = 0; i < engineAllCpu.size(); ++i)
            own.push_back(onOwnProcessors(i));
        std::printf("program's path / one pass %.2f (goal <= 1.05; processor time %.2f); engine's processor time: raw "
                    "shaped once / engine %.2f; each thread against the floor on its own processor %.2f (goal >= "
                    "0.60; the rounds' median)\n",
                    path / one, median(programCpu) / median(onePassCpu), median(shapedCpu) / median(engineAllCpu),
                    median(own));
    }
    {
        // No room in the temporary folder: the preview says so, its PDF is drawn in memory (or,
        // past the room there, the export lays the pages out again as it reads them). Rounds
        // alternating with a one pass, medians.
        std::vector<double> full, fullPreview, fullPdf, fullCpu, ones, onesCpu;
        bool told = true, copied = true;
        for (int i = 0; i < rounds; ++i) {
            const double cpu = processSeconds();
            const JobTimes one = printJob(c, ids, enginePdf);
            ones.push_back(one.staging + one.lines + one.engine);
            onesCpu.push_back(processSeconds() - cpu);
            const ProgramTimes p = previewThenPdf(c, ids, noRoomFile, true);
            full.push_back(p.total());
            fullPreview.push_back(p.preview);
            fullPdf.push_back(p.pdf);
            fullCpu.push_back(p.cpu);
            told = told && p.told;
            copied = copied && p.copied;
            std::printf(
                "no room, round %d: program's path %.3f s (the preview's layout %.3f s, the PDF export %.3f s), "
                "one pass %.3f s: %.2f\n",
                i + 1, full.back(), p.preview, p.pdf, ones.back(), full.back() / ones.back());
        }
        std::printf("no room in the temporary folder (%s): the preview's layout %.3f s, the PDF export %.3f s (%s), "
                    "processor time %.3f s; / one pass %.2f (processor time %.2f; goal <= 1.5)\n",
                    told ? "the preview says so" : "NOT TOLD", median(fullPreview), median(fullPdf),
                    copied ? "the PDF drawn in memory copied" : "pages laid out again", median(fullCpu),
                    median(full) / median(ones), median(fullCpu) / median(onesCpu));
    }
    if (qEnvironmentVariableIsSet("ZORV_BENCH_KEEP")) { // the files, to compare them
        const QString keep = qEnvironmentVariable("ZORV_BENCH_KEEP");
        QFile::remove(keep + QStringLiteral("engine.pdf"));
        QFile::remove(keep + QStringLiteral("raw.pdf"));
        QFile::copy(enginePdf, keep + QStringLiteral("engine.pdf"));
        QFile::copy(rawPdf, keep + QStringLiteral("raw.pdf"));
        QFile::remove(keep + QStringLiteral("shaped.pdf"));
        QFile::copy(shapedPdf, keep + QStringLiteral("shaped.pdf"));
        QFile::remove(keep + QStringLiteral("program.pdf"));
        QFile::copy(programFile, keep + QStringLiteral("program.pdf"));
        QFile::remove(keep + QStringLiteral("program-no-room.pdf"));
        QFile::copy(noRoomFile, keep + QStringLiteral("program-no-room.pdf"));
    }
    std::printf("ratio %.2f\n", o / e); // against the raw side that shapes each text once
    return 0;
}
