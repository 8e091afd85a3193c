// Class window figures for a class of 500 and of 5,000 students (ม.1, filled like a school's
// cohort: every column of the student rows, a photo each, English and national-test rows): the
// first opening (which seeds plans, subjects and defaults), later openings of the data side
// (ClassRecord::open) and of the whole window offscreen (ClassWindow::openClass, shown), and a
// filter keystroke: the search bar's filter applied to the data side, a key event typed into the
// focused room box of the room view timed until the grid has painted, and the search bar of the
// window.
//
// The keystroke's floor, in the same process: the same keys typed into a line edit that filters
// a bare QTableView (QSortFilterProxyModel over a QStandardItemModel of as many rows and columns
// as the grid shows, the room column as text), timed the same way from the key event until the
// view has painted. The program's keys and the floor's alternate, key by key.
//
//   bench_classwin [students [rounds=15]]   (both sizes without arguments; QT_QPA_PLATFORM=offscreen
//                                            is set if missing)
//   bench_classwin --keys students rounds    the keys alone (no openings, no search bar), for a
//                                            profiler: under callgrind, the program's keys are
//                                            typeProgramKey's, the floor's typeFloorKey's
//   bench_classwin --x11-keys students rounds the keys alone, typed through the display server
//                                            into the windows on screen (QT_QPA_PLATFORM=xcb; under
//                                            xvfb-run, with xdotool run by a shell started once,
//                                            not from this process): timed from the key event's
//                                            arrival, and from the server's time of the key; the
//                                            program's keys first, then the floor's (making the
//                                            other window active between keys repaints both)
// The class window is opened as the program opens it, with every subsystem's commands on it.
// Targets: an opening under 100 ms at 500 students (300 ms at 5,000), a filter keystroke under
// 16 ms (one frame) with the window redrawn, and under 12 ms at 5,000.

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
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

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

// The application, noting when the window of a watched widget has been brought to the screen
// with the widget painted (the end of the window's update request): a key's time ends there, not
// at whatever the event loop runs after it in the same pass.
// With keys typed through the display server (--x11-keys), a key's time starts when its event
// reaches the application (keyTarget), and is also told from the server's time of the key.
class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;
    QWidget *watched = nullptr;
    bool paintSeen = false;
    QElapsedTimer sinceKey;
    double paintedMs = -1;
    QWidget *keyTarget = nullptr; // typed through the display server: not yet arrived
    quint64 keyServerMs = 0;
    double sinceServerMs = -1;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (keyTarget && receiver == keyTarget && event->type() == QEvent::KeyPress && event->spontaneous()) {
            sinceKey.start();
            keyServerMs = static_cast<QKeyEvent *>(event)->timestamp();
            keyTarget = nullptr;
        }
        const bool done = QApplication::notify(receiver, event);
        if (watched && paintedMs < 0 && !keyTarget) {
            if (receiver == watched && event->type() == QEvent::Paint)
                paintSeen = true;
            else if (paintSeen && receiver == watched->window() && event->type() == QEvent::UpdateRequest) {
                paintedMs = sinceKey.nsecsElapsed() / 1e6;
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                sinceServerMs = double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6 - double(keyServerMs);
            }
        }
        return done;
    }
};

void print(const char *what, const Figures &f, double target)
{
    std::printf("%-55s best %6.1f ms  median %6.1f ms  cpu median %6.1f ms  (target < %.0f ms)%s\n", what, f.best(),
                f.median(), f.cpuMedian(), target, f.median() < target ? "" : "  SLOWER");
}

// Keys typed through the display server come from one shell, started before the class is filled,
// that runs xdotool for each key named on its input. A process started from here for each key
// would fork this one, and each page the key then writes would first be copied (the fork's
// copy-on-write): 5-10 ms of the program's key and some 100 ms of the floor's, which no
// registrar's key costs.
QProcess *keySender = nullptr;

void startKeySender()
{
    keySender = new QProcess;
    keySender->setProcessChannelMode(QProcess::ForwardedChannels);
    keySender->start(QStringLiteral("sh"),
                     {QStringLiteral("-c"), QStringLiteral("while read -r k; do xdotool key \"$k\"; done")});
    keySender->waitForStarted();
}

void sendKey(const QString &name)
{
    keySender->write((name + QLatin1Char('\n')).toLatin1());
    keySender->waitForBytesWritten(1000);
}

void stopKeySender()
{
    if (!keySender)
        return;
    keySender->closeWriteChannel();
    keySender->waitForFinished(5000);
    delete keySender;
    keySender = nullptr;
}

// The registrar's keys in a room box ("1", "", "1", "12", "1", ""): the next one typed into
// `edit`, timed from the key event until `viewport` has finished painting (the window paints as
// it does on screen, only what changed, when the event loop comes to it); the wall time in
// milliseconds. Counts a key without a paint within a second in `unpainted`. What the program
// queues behind the paint (the details following the list) runs before this returns.
// With `viaDisplay`, the key is typed through the display server (xdotool's XTEST key into the
// window, made active first and left to settle; see startKeySender) and timed from its event's
// arrival; the server's time of the key to the paint is kept in `fromServer`.
struct KeyTyper {
    QWidget *edit;
    QWidget *viewport;
    bool viaDisplay = false;
    int next = 0;
    int unpainted = 0;
    std::vector<double> fromServer;
    // The edit's window active with the edit focused, and the repaints that brings done.
    void makeActive() const
    {
        edit->window()->raise();
        edit->window()->activateWindow();
        edit->setFocus();
        QElapsedTimer t;
        t.start();
        while ((QApplication::activeWindow() != edit->window() || t.elapsed() < 60) && t.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    double typeOne()
    {
        static const int keys[] = {Qt::Key_1, Qt::Key_Backspace, Qt::Key_1,
                                   Qt::Key_2, Qt::Key_Backspace, Qt::Key_Backspace};
        const int key = keys[next++ % 6];
        const QString text = key == Qt::Key_Backspace ? QString() : QString(QChar(u'0' + (key - Qt::Key_0)));
        auto *app = static_cast<BenchApplication *>(QCoreApplication::instance());
        if (viaDisplay && QApplication::activeWindow() != edit->window())
            makeActive();
        app->watched = viewport;
        app->paintSeen = false;
        app->paintedMs = -1;
        app->sinceKey.start();
        if (viaDisplay) {
            app->keyTarget = edit;
            sendKey(text.isEmpty() ? QStringLiteral("BackSpace") : text);
            // Waiting as a program waits for a key: asleep until an event comes (two seconds at
            // most), not spinning on the processors that the display server and xdotool share.
            QTimer patience;
            patience.setSingleShot(true);
            patience.start(2000);
            while (app->keyTarget && patience.isActive())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            app->keyTarget = nullptr;
        } else {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QApplication::sendEvent(edit, &press);
            QApplication::sendEvent(edit, &release);
        }
        while (app->paintedMs < 0 && app->sinceKey.elapsed() < 1000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            if (app->paintSeen && app->paintedMs < 0) // painted outside an update request
                app->paintedMs = app->sinceKey.nsecsElapsed() / 1e6;
        }
        app->watched = nullptr;
        unpainted += app->paintedMs < 0;
        if (viaDisplay && app->paintedMs >= 0)
            fromServer.push_back(app->sinceServerMs);
        return app->paintedMs < 0 ? app->sinceKey.nsecsElapsed() / 1e6 : app->paintedMs;
    }
};

// The floor of the keystroke: a bare window of a line edit over a QTableView of the same size
// as the class window's grid, the view over a QSortFilterProxyModel that keeps the rows whose
// room column holds the typed text, over a QStandardItemModel of `rows` rows of `columns` texts
// (Thai names, the room 1-12 as the class is filled).
class FloorWindow : public QWidget {
public:
    FloorWindow(int rows, int columns, QSize gridSize)
    {
        auto *layout = new QVBoxLayout(this);
        m_edit = new QLineEdit(this);
        m_view = new QTableView(this);
        layout->addWidget(m_edit);
        layout->addWidget(m_view);
        m_model.setColumnCount(columns);
        m_model.setRowCount(rows);
        const int room = std::min(2, columns - 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                m_model.setItem(r, c,
                                new QStandardItem(c == room ? QString::number(1 + (r + 1) % 12)
                                                            : QStringLiteral("สมชาย%1 ใจดี").arg(r + 1)));
        m_proxy.setSourceModel(&m_model);
        m_proxy.setFilterKeyColumn(room);
        m_view->setModel(&m_proxy);
        connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &t) { m_proxy.setFilterFixedString(t); });
        resize(gridSize + QSize(0, m_edit->sizeHint().height() + 20));
    }
    QLineEdit *edit() const { return m_edit; }
    QWidget *viewport() const { return m_view->viewport(); }

private:
    QLineEdit *m_edit;
    QTableView *m_view;
    QStandardItemModel m_model;
    QSortFilterProxyModel m_proxy;
};

} // namespace

// Out of line, so that a profiler can tell the program's keys from the floor's by name (each
// counts its own keys after the key, so that the compiler neither folds the two into one nor
// leaves them by a jump).
static int programKeysTyped = 0, floorKeysTyped = 0;
static Q_NEVER_INLINE double typeProgramKey(KeyTyper &typer)
{
    const double ms = typer.typeOne();
    ++programKeysTyped;
    return ms;
}
static Q_NEVER_INLINE double typeFloorKey(KeyTyper &typer)
{
    const double ms = typer.typeOne();
    ++floorKeysTyped;
    return ms;
}

// The openings (data side, window shown) and the search bar's filter on the data side.
static void timeOpeningsAndFilter(school::AppContext &app, const ClassContext &ctx, core::Prompter &prompter,
                                  const std::function<void()> &enter, int rounds, double openTarget)
{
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
}

static void run(int students, int rounds, bool keysOnly = false, bool viaDisplay = false)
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
    if (!keysOnly)
        timeOpeningsAndFilter(app, ctx, prompter, enter, rounds, openTarget);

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
    ::ui::DataGrid *grid = w->currentGrid();
    FloorWindow floor(w->students().rowCount(), grid->model()->columnCount(), grid->size());
    floor.show();
    floor.edit()->setFocus();
    QApplication::processEvents();
    // The program's keys and the floor's in turn, so that a busy machine weighs on both.
    KeyTyper program{room, grid->viewport(), viaDisplay}, bare{floor.edit(), floor.viewport(), viaDisplay};
    Figures keys, floorKeys;
    // Through the display server, the keys of a window come in a run: making the other window
    // active in between would repaint both.
    for (int i = 0; i < rounds * 2; ++i) {
        double ms = 0, floorMs = 0;
        const Figures one = timeIt(1, [&] { ms = typeProgramKey(program); });
        const Figures oneFloor = viaDisplay ? one : timeIt(1, [&] { floorMs = typeFloorKey(bare); });
        keys.ms.push_back(ms);
        keys.cpu.push_back(one.cpu.front());
        floorKeys.ms.push_back(floorMs);
        floorKeys.cpu.push_back(oneFloor.cpu.front());
    }
    for (int i = 0; viaDisplay && i < rounds * 2; ++i) {
        double floorMs = 0;
        const Figures oneFloor = timeIt(1, [&] { floorMs = typeFloorKey(bare); });
        floorKeys.ms[size_t(i)] = floorMs;
        floorKeys.cpu[size_t(i)] = oneFloor.cpu.front();
    }
    const double keyTarget = students > 500 ? 12 : 16;
    print("key typed into the room box, until the grid has painted", keys, keyTarget);
    std::printf("%-55s\n", "  (its cpu: the key and all it queued, the details following the list after the paint)");
    if (keys.ms.size() >= 6) {
        std::printf(
            "  the first six keys (1, 1 erased, 1, 12, 2 erased, 1 erased): %.1f, %.1f, %.1f, %.1f, %.1f, %.1f ms\n",
            keys.ms[0], keys.ms[1], keys.ms[2], keys.ms[3], keys.ms[4], keys.ms[5]);
        std::printf("  (the first and the fourth show their rows for the first time; the others show rows\n"
                    "   shown before, whose cells the grid keeps as pictures)\n");
    }
    print("  floor: the key into a bare filtered QTableView", floorKeys, keyTarget);
    std::printf("%-55s %6.2f\n", "  ratio of the medians (program / floor)", keys.median() / floorKeys.median());
    if (program.unpainted || bare.unpainted)
        std::printf("  (%d keys of the program, %d of the floor without a paint within a second)\n", program.unpainted,
                    bare.unpainted);
    if (viaDisplay && !program.fromServer.empty() && !bare.fromServer.empty())
        std::printf("%-55s %6.1f ms, the floor's %6.1f ms\n", "  median from the display server's time of the key",
                    Figures::medianOf(program.fromServer), Figures::medianOf(bare.fromServer));
    if (keysOnly) {
        delete w;
        return;
    }
    w->firstSearchText()->setText(QStringLiteral("สมชาย"));
    const char *const texts[] = {"ส", "สม", "สมช", "สมชา", "สมชาย", "สมชาย1"};
    int k = 0;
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
    const bool viaDisplay = argc > 3 && qstrcmp(argv[1], "--x11-keys") == 0;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", viaDisplay ? "xcb" : "offscreen");
    QTemporaryDir home;
    qputenv("ZORV_HOME", home.path().toLocal8Bit());
    BenchApplication qapp(argc, argv);
    // The class window as the program opens it: with every subsystem's commands on it.
    app::installClassWindowExtensions();
    if (argc > 3 && (qstrcmp(argv[1], "--keys") == 0 || viaDisplay)) {
        if (viaDisplay)
            startKeySender();
        run(std::max(1, atoi(argv[2])), std::max(1, atoi(argv[3])), true, viaDisplay);
        stopKeySender();
        return 0;
    }
    if (argc > 1) {
        run(std::max(1, atoi(argv[1])), argc > 2 ? std::max(1, atoi(argv[2])) : 15);
        return 0;
    }
    run(500, 15);
    run(5000, 5);
    return 0;
}
