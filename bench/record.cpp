// The record window's step from one student to the next, what the registrar waits for between
// students while entering a class's records: a class of ม.3 (level B) in the academic year 2567,
// every student with every column filled and a photo (bench/SchoolCohort.h), ten subjects a term
// in each of the six terms, three activities a term and eight learning areas. The window is made,
// prepared and shown as the class window opens it (timed once), at its size on a 1366 × 768
// screen, on its front page, and the navigator's "▶" is clicked; each step is timed from the
// click until the window has painted the next student (the first term grid's paint and the
// window's update request done).
//
// Beside it, in the same process, the floor of the data the step reads: the student's rows of
// the six subject tables, the six activity tables and the learning areas, his photo and national
// test row, each by a prepared statement on his key, and his photo decoded. Steps and floor
// alternate, so that a busy machine weighs on both.
//
//   bench_record [students=500 [steps=40]]   (QT_QPA_PLATFORM=offscreen is set if missing)
// Goal: a step under 100 ms (the registrar sees the next student at once).

#include "SchoolCohort.h"

#include "app/ClassWindowExtensions.h"
#include "classwin/ClassRecord.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "record/RecordWindowIds.h"
#include "record/ui/RecordGrid.h"
#include "record/ui/RecordWindow.h"
#include "shell/YearChoice.h"
#include "shell/ui/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double medianOf(std::vector<double> s)
{
    std::sort(s.begin(), s.end());
    return s.empty() ? 0 : s[s.size() / 2];
}

// Notes when the watched widget has painted and its window's update request has ended.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;
    QWidget *watched = nullptr;
    bool paintSeen = false;
    bool painted = false;
    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool done = QApplication::notify(receiver, event);
        if (watched && !painted) {
            if (receiver == watched && event->type() == QEvent::Paint)
                paintSeen = true;
            else if (paintSeen && receiver == watched->window() && event->type() == QEvent::UpdateRequest)
                painted = true;
        }
        return done;
    }
};

// Ten subjects a term in the six terms of ม.1-ม.3, three activities a term, eight learning areas.
void fillRecords(db::Database &db, const school::Level &level, int cohortYear, int students)
{
    const char *const areas[] = {"ท", "ค", "ว", "ส", "พ", "ศ", "ง", "อ"};
    const char *const names[] = {"ภาษาไทยพื้นฐาน",    "คณิตศาสตร์พื้นฐาน", "วิทยาศาสตร์และเทคโนโลยี", "สังคมศึกษา ศาสนาและวัฒนธรรม",
                                 "สุขศึกษาและพลศึกษา", "ทัศนศิลป์และดนตรี", "การงานอาชีพ",           "ภาษาอังกฤษพื้นฐาน",
                                 "คณิตศาสตร์เพิ่มเติม",  "ประวัติศาสตร์"};
    const char *const activities[] = {"แนะแนว", "ลูกเสือ-เนตรนารี", "ชุมนุมวิทยาศาสตร์"};
    const char *const grades[] = {"4", "3.5", "3", "2.5", "2", "1.5", "1", "0"};
    db::Transaction tx(db);
    for (int g = 1; g <= 3; ++g) {
        for (int term = 1; term <= 2; ++term) {
            const QString suffix = QStringLiteral("%1A%2").arg(g).arg(term);
            db::Statement subject = db.prepare(
                QStringLiteral(
                    "INSERT INTO %1 (SCLINK, PLLINK, Class, Term, Status, EduSort, DESCODE, EDCODE, DEST, EDUNIT, "
                    "GP, SYT1, SYT2, SYT3, SYP, SYS, SYF, SYT) VALUES (?,?,?,?,?,?,?,?,?,?,?,70,10,20,56,8,16,80)")
                    .arg(db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Edu_") + suffix))));
            db::Statement activity = db.prepare(
                QStringLiteral(
                    "INSERT INTO %1 (SCLINK, PLLINK, Class, Term, Status, EduSort, DESCODE, EDCODE, DEST, EDUNIT, GP)"
                    " VALUES (?,?,?,?,'C',?,'',?,?,20,'ผ')")
                    .arg(db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Edu_%1C%2").arg(g).arg(term)))));
            for (int i = 1; i <= students; ++i) {
                const QString sclink = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
                const QString cls = QStringLiteral("ม.%1").arg(g);
                for (int k = 0; k < 10; ++k) {
                    const QString area = QString::fromUtf8(areas[k % 8]);
                    subject.reset();
                    subject.bindAll({sclink, QStringLiteral("0001"), cls, QString::number(term),
                                     k < 8 ? QStringLiteral("A") : QStringLiteral("B"), k + 1, area,
                                     QStringLiteral("%1%2%3%4")
                                         .arg(area)
                                         .arg(20 + g)
                                         .arg(k < 8 ? 1 : 2)
                                         .arg(k + 1, 2, 10, QLatin1Char('0')),
                                     QString::fromUtf8(names[k]), k < 8 ? 1.5 : 1.0,
                                     QString::fromUtf8(grades[(i + k + g) % 8])});
                    subject.exec();
                }
                for (int k = 0; k < 3; ++k) {
                    activity.reset();
                    activity.bindAll({sclink, QStringLiteral("0001"), cls, QString::number(term), k + 1,
                                      QStringLiteral("ก2%1%2").arg(g).arg(901 + k), QString::fromUtf8(activities[k])});
                    activity.exec();
                }
            }
        }
    }
    db::Statement area =
        db.prepare(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Status, EDCODE, DEST, EduSort, GP, EDUNIT)"
                                  " VALUES (?,'0001','AV',?,?,?,'3.25',9)")
                       .arg(db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Edu_AB")))));
    for (int i = 1; i <= students; ++i)
        for (int k = 0; k < 8; ++k) {
            area.reset();
            area.bindAll({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QString::fromUtf8(areas[k]),
                          QString::fromUtf8(areas[k]), k + 1});
            area.exec();
        }
    tx.commit();
}

// The floor: the rows of one student the step shows, read by prepared statements on his key.
struct DataFloor {
    std::vector<db::Statement> reads;
    db::Statement photo;
    DataFloor(db::Database &db, const school::Level &level, int cohortYear)
        : photo(db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ?")
                               .arg(level.photoColumn(),
                                    db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Student_SubPicture"))))))
    {
        QStringList tables{QStringLiteral("Edu_AB"), QStringLiteral("Edu_O_NET")};
        for (int g = 1; g <= 3; ++g)
            for (int term = 1; term <= 2; ++term)
                tables << QStringLiteral("Edu_%1A%2").arg(g).arg(term) << QStringLiteral("Edu_%1C%2").arg(g).arg(term);
        for (const QString &t : tables)
            reads.push_back(db.prepare(
                QStringLiteral("SELECT * FROM %1 WHERE SCLINK = ?%2")
                    .arg(db::quoteIdent(level.tableName(cohortYear, t)),
                         t == QLatin1String("Edu_O_NET") ? QString() : QStringLiteral(" ORDER BY EduSort"))));
    }
    // Reads every row and value of the student; the count of values read.
    qint64 read(const QString &sclink)
    {
        qint64 values = 0;
        for (db::Statement &s : reads) {
            s.reset();
            s.bindAll({sclink});
            while (s.step())
                for (int c = 0; c < s.columnCount(); ++c)
                    values += s.value(c).isValid() ? 1 : 0;
        }
        photo.reset();
        photo.bindAll({sclink});
        if (photo.step())
            values += QImage::fromData(photo.value(0).toByteArray()).isNull() ? 0 : 1;
        return values;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int students = argc > 1 ? std::max(10, atoi(argv[1])) : 500;
    const int steps = argc > 2 ? std::max(3, atoi(argv[2])) : 40;
    QTemporaryDir home, desktop;
    qputenv("ZORV_HOME", home.path().toLocal8Bit());
    BenchApplication qapp(argc, argv);
    app::installClassWindowExtensions();

    core::FixedPrompter prompter(true);
    shell::MainWindow w;
    shell::StartupEnvironment env = w.environment();
    env.desktopFolder = desktop.path();
    w.setEnvironment(env);
    w.setPrompter(&prompter);
    const QString year = QStringLiteral("2567");
    w.setYearChooser([&w, year](const shell::YearDialogRequest &) {
        return shell::confirmYear(w.context().database(), year).value_or(QString());
    });
    if (w.start() != shell::StartupResult::Ready) {
        std::fprintf(stderr, "the main window did not start\n");
        return 1;
    }
    classwin::installClassWindow(w);
    school::AppContext &ctx = w.context();
    db::Database &db = ctx.database();
    const QString classText = QStringLiteral("ม.3");
    const classwin::ClassContext cls = classwin::classContext(classText, ctx.year());
    const int cohortYear = cls.cohortYear.toInt();
    const school::Level &level = *cls.level;
    QElapsedTimer t;
    t.start();
    bench::fillCohort(db, level, cohortYear, students);
    fillRecords(db, level, cohortYear, students);
    std::printf("class %s, cohort %d, %d students, filled in %.1f s\n", qPrintable(classText), cohortYear, students,
                t.nsecsElapsed() / 1e9);

    auto *cw = qobject_cast<classwin::ClassWindow *>(w.openClass(classText));
    if (!cw) {
        std::fprintf(stderr, "the class window did not open\n");
        return 1;
    }
    cw->students().first();
    t.restart();
    record::RecordWindow win(*cw);
    win.prepare();
    win.resize(win.openingSize(QRect(0, 0, 1366, 768)));
    win.show();
    QApplication::processEvents();
    std::printf("%-50s %7.1f ms\n", "record window made, prepared and shown", t.nsecsElapsed() / 1e6);
    auto *next = win.findChild<QToolButton *>(record::recordwindow::StudentNavigator + QStringLiteral("Next"));
    record::RecordGrid *grid = win.grid(1);
    if (!next || !grid) {
        std::fprintf(stderr, "the navigator or the first grid is missing\n");
        return 1;
    }

    DataFloor floor(db, level, cohortYear);
    std::vector<double> ms, cpu, floorMs;
    int unpainted = 0;
    qint64 values = 0;
    for (int i = 0; i < steps; ++i) {
        qapp.watched = grid->viewport();
        qapp.paintSeen = qapp.painted = false;
        const double c0 = threadCpuMs();
        t.restart();
        next->click();
        while (!qapp.painted && t.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        ms.push_back(t.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMs() - c0);
        unpainted += qapp.painted ? 0 : 1;
        qapp.watched = nullptr;
        const QString sclink = cw->students().field(QStringLiteral("SCLINK")).asString();
        t.restart();
        values += floor.read(sclink);
        floorMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const double median = medianOf(ms);
    std::printf("%-50s best %6.1f ms  median %6.1f ms  cpu median %6.1f ms  (target < 100 ms)%s\n",
                "step to the next student, until painted", *std::min_element(ms.begin(), ms.end()), median,
                medianOf(cpu), median < 100 ? "" : "  SLOWER");
    std::printf("%-50s median %6.2f ms (%lld values read)\n", "  floor: his rows read, his photo decoded",
                medianOf(floorMs), static_cast<long long>(values));
    std::printf("%-50s %6.1f\n", "  ratio of the medians (step / floor)", median / std::max(0.001, medianOf(floorMs)));
    if (unpainted)
        std::printf("  (%d steps without a paint within two seconds)\n", unpainted);
    win.reject();
    return 0;
}
