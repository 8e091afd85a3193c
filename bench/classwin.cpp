// Class window figures for a class of 500 and of 5,000 students (ม.1, filled like a school's
// cohort: every column of the student rows, a photo each, English and national-test rows): the
// first opening (which seeds plans, subjects and defaults), later openings of the data side
// (ClassRecord::open) and of the whole window offscreen (ClassWindow::openClass, shown), and a
// filter keystroke: the search bar's filter applied to the data side, a key event typed into the
// focused room box of the room view timed until the grid has painted, and the search bar of the
// window.
//
//   bench_classwin [students [rounds=15]]   (both sizes without arguments; QT_QPA_PLATFORM=offscreen
//                                            is set if missing)
// The class window is opened as the program opens it, with every subsystem's commands on it.
// Targets: an opening under 100 ms at 500 students (300 ms at 5,000), a filter keystroke under
// 16 ms (one frame) with the window redrawn.

#include "SchoolCohort.h"

#include "app/ClassWindowExtensions.h"
#include "classwin/ClassRecord.h"
#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "school/AppContext.h"
#include "school/TableEngine.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace classwin;

namespace {

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Wall-clock and processor times of each round; the processor time shows the work itself when
// other programs share the machine.
struct Figures {
    std::vector<double> ms, cpu;
    double best() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const { return medianOf(ms); }
    double cpuMedian() const { return medianOf(cpu); }
    static double medianOf(std::vector<double> s)
    {
        std::sort(s.begin(), s.end());
        return s[s.size() / 2];
    }
};

Figures timeIt(int rounds, const std::function<void()> &run)
{
    Figures f;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        const double c0 = threadCpuMs();
        t.start();
        run();
        f.ms.push_back(t.nsecsElapsed() / 1e6);
        f.cpu.push_back(threadCpuMs() - c0);
    }
    return f;
}

// Notes that a widget painted (installed on the grid's viewport).
class PaintWatch : public QObject {
public:
    bool seen = false;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            seen = true;
        return false;
    }
};

void print(const char *what, const Figures &f, double target)
{
    std::printf("%-55s best %6.1f ms  median %6.1f ms  cpu median %6.1f ms  (target < %.0f ms)%s\n", what, f.best(),
                f.median(), f.cpuMedian(), target, f.median() < target ? "" : "  SLOWER");
}

} // namespace

static void run(int students, int rounds)
{
    QTemporaryDir home;
    qputenv("ZORV_HOME", home.path().toLocal8Bit());
    school::AppContext app;
    app.setAppPath(home.path() + QLatin1Char('/'));
    app.openDatabase();
    db::Database &db = app.database();
    school::ensureStartupTables(db);
    school::ensureGlobalTables(db);
    app.setAcademicYear(QStringLiteral("2567"));
    app.particulars().name = QStringLiteral("โรงเรียนบ้านดอน");
    const QString classText = QStringLiteral("ม.1");
    const ClassContext ctx = classContext(classText, app.year());
    core::FixedPrompter prompter(true);
    auto enter = [&] { app.enterClass(*school::classInfo(classText)); };
    enter();
    bench::fillCohort(db, *ctx.level, ctx.cohortYear.toInt(), students);
    app.leaveClass();
    std::printf("class %s, cohort %s, %d students\n", qPrintable(classText), qPrintable(ctx.cohortYear), students);

    const double openTarget = students <= 500 ? 100 : 300;
    // The first opening seeds the cohort (plans, default subjects, settings).
    const Figures first = timeIt(1, [&] {
        enter();
        ClassRecord r(app, ctx, prompter);
        r.open();
        r.close();
        app.leaveClass();
    });
    std::printf("%-55s %6.1f ms\n", "first opening (seeds the cohort), data side", first.best());

    print("opening, data side (ClassRecord::open)", timeIt(rounds, [&] {
              enter();
              ClassRecord r(app, ctx, prompter);
              r.open();
              r.close();
              app.leaveClass();
          }),
          openTarget);

    print("opening, window shown (ClassWindow::openClass)", timeIt(rounds, [&] {
              enter();
              auto *w = new ClassWindow(app, ctx, prompter);
              w->resize(1400, 800);
              w->openClass();
              w->show();
              QApplication::processEvents();
              delete w; // closes the datasets and leaves the class
              QApplication::processEvents();
          }),
          openTarget);

    // Filter keystrokes on an open class.
    enter();
    ClassRecord r(app, ctx, prompter);
    r.open();
    const char *const texts[] = {"ส", "สม", "สมช", "สมชา", "สมชาย", "สมชาย1"};
    int k = 0;
    print("filter keystroke, data side (ClassRecord::applyFilter)",
          timeIt(rounds * 2,
                 [&] {
                     FilterInput in;
                     in.firstText = QString::fromUtf8(texts[k++ % 6]);
                     in.status = QStringLiteral("นักเรียน");
                     r.setFilterInput(in);
                     r.applyFilter();
                 }),
          16);
    r.close();
    app.leaveClass();

    enter();
    auto *w = new ClassWindow(app, ctx, prompter);
    w->resize(1400, 800);
    w->openClass();
    w->show();
    w->showView(QStringLiteral("rooms"));
    QApplication::processEvents();
    QLineEdit *room = w->roomEdit(ids::roomEdits(w->level()).first());
    room->setFocus();
    QApplication::processEvents();
    // The registrar's keys in the focused room box ("1", "", "1", "12", "1", ""), each timed from
    // the key event until the grid has painted the filtered rows: the window paints as it does
    // on screen, only what changed, when the event loop comes to it.
    ::ui::DataGrid *grid = w->currentGrid();
    PaintWatch painted;
    grid->viewport()->installEventFilter(&painted);
    const int keys[] = {Qt::Key_1, Qt::Key_Backspace, Qt::Key_1, Qt::Key_2, Qt::Key_Backspace, Qt::Key_Backspace};
    k = 0;
    int unpainted = 0;
    print("key typed into the room box, until the grid has painted",
          timeIt(rounds * 2,
                 [&] {
                     const int key = keys[k++ % 6];
                     const QString text =
                         key == Qt::Key_Backspace ? QString() : QString(QChar(u'0' + (key - Qt::Key_0)));
                     painted.seen = false;
                     QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
                     QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
                     QApplication::sendEvent(room, &press);
                     QApplication::sendEvent(room, &release);
                     QElapsedTimer cap;
                     cap.start();
                     while (!painted.seen && cap.elapsed() < 1000)
                         QApplication::processEvents(QEventLoop::AllEvents, 5);
                     unpainted += !painted.seen;
                 }),
          16);
    grid->viewport()->removeEventFilter(&painted);
    if (unpainted)
        std::printf("  (%d keys without a paint of the grid within a second)\n", unpainted);
    w->firstSearchText()->setText(QStringLiteral("สมชาย"));
    k = 0;
    print("filter, search bar of the window (redrawn)",
          timeIt(rounds * 2,
                 [&] {
                     w->firstSearchText()->setText(QString::fromUtf8(texts[k++ % 6]));
                     w->applyFilter();
                     w->repaint();
                     QApplication::processEvents();
                 }),
          16);
    delete w;
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("ZORV_HOME", home.path().toLocal8Bit());
    QApplication qapp(argc, argv);
    // The class window as the program opens it: with every subsystem's commands on it.
    app::installClassWindowExtensions();
    if (argc > 1) {
        run(std::max(1, atoi(argv[1])), argc > 2 ? std::max(1, atoi(argv[2])) : 15);
        return 0;
    }
    run(500, 15);
    run(5000, 5);
    return 0;
}
