/*
 * Finds the test tree's files, swaps ZORV_HOME for the life of an object and acts on modal windows
 * from inside the event loop. Paths come from the environment first: fixture() follows
 * ZORV_FIXTURES, then ZORV_SOURCE_DIR, then the compiled-in or current folder. The two modal
 * helpers only queue a zero-delay timer and return, so call them before the code that blocks in a
 * dialog.
 */
#include "support/TestSupport.h"
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTimer>

namespace testsupport {

QString sourceDir()
{
    const QByteArray s = qgetenv("ZORV_SOURCE_DIR");
    if (!s.isEmpty())
        return QString::fromLocal8Bit(s);
#ifdef ZORV_TEST_SOURCE_DIR
    return QStringLiteral(ZORV_TEST_SOURCE_DIR);
#else
    return QDir::currentPath(); // a program that compiles this file on its own (a benchmark)
#endif
}

QString fixturesDir()
{
    const QByteArray f = qgetenv("ZORV_FIXTURES");
    return f.isEmpty() ? sourceDir() + QStringLiteral("/tests/fixtures") : QString::fromLocal8Bit(f);
}

QString fixture(const QString &relative) { return fixturesDir() + QLatin1Char('/') + relative; }

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<unreadable: " + path.toUtf8() + '>';
    return f.readAll();
}

// The flag tells an unset variable from one set to empty, so the destructor can bring back either
// state.
TempHome::TempHome() : m_hadHome(qEnvironmentVariableIsSet("ZORV_HOME"))
{
    m_oldHome = qgetenv("ZORV_HOME");
    qputenv("ZORV_HOME", m_dir.path().toLocal8Bit());
}

TempHome::~TempHome()
{
    if (m_hadHome)
        qputenv("ZORV_HOME", m_oldHome);
    else
        qunsetenv("ZORV_HOME");
}

QString TempHome::path() const { return m_dir.path() + QLatin1Char('/'); }

void answerNextDialog(int result, const std::function<void(QDialog *)> &before)
{
    // Copies the arguments, since the call has returned by the time the timer fires.
    QTimer::singleShot(0, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *d = qobject_cast<QDialog *>(modal)) {
            if (before)
                before(d);
            d->done(result);
        } else if (modal) { // a please-wait window of the work before the dialog: not the one
            // Queues a fresh look on the next turn; with no modal window up at all, the wait ends
            // here, unlike in whenModalShows.
            answerNextDialog(result, before);
        }
    });
}

void whenModalShows(const std::function<void(QWidget *)> &act)
{
    QTimer::singleShot(0, [act] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) {
            whenModalShows(act);
            return;
        }
        act(w);
    });
}

QStringList questionHindrances(QWidget *question)
{
    QStringList out;
    if (QApplication::activeWindow() != question)
        out << QStringLiteral("not the active window");
    for (QAbstractButton *b : question->findChildren<QAbstractButton *>())
        if (!b->isVisible())
            out << QStringLiteral("button hidden: ") + b->text();
    // A question that itself stays on top is not counted as covered, whatever other windows
    // overlap it.
    const bool onTop = question->windowFlags() & Qt::WindowStaysOnTopHint;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == question || !w->isVisible() || onTop || !(w->windowFlags() & Qt::WindowStaysOnTopHint))
            continue;
        if (w->frameGeometry().intersects(question->frameGeometry()))
            out << QStringLiteral("covered by ") + w->windowTitle();
    }
    return out;
}

} // namespace testsupport
