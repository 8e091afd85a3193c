#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <QTemporaryDir>
#include <functional>

class QDialog;
class QWidget;

namespace testsupport {

// The folder of committed fixture files (tests/fixtures).
QString fixturesDir();
// A fixture file's full path.
QString fixture(const QString &relative);
// The source tree's top folder.
QString sourceDir();
// A file's bytes; "<unreadable: PATH>" when it cannot be read, so that a missing file never
// compares equal to an empty one.
QByteArray readFile(const QString &path);
// Writes a file (making its folder when missing) and returns its path; a file that cannot be
// written fails the test.
QString writeFile(const QString &path, const QByteArray &bytes = {});

// A private data folder for one test: sets ZORV_HOME to it while it lives.
class TempHome {
public:
    TempHome();
    ~TempHome();
    QString path() const; // ends with "/"
private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    bool m_hadHome;
};

// Answers the next modal dialog that shows with the result, after running `before` on it (for
// commands that show a dialog modally). A modal window that is no dialog (a please-wait window
// of the work before it) is waited out.
void answerNextDialog(int result, const std::function<void(QDialog *)> &before = {});
// Runs `act` on the modal widget once one shows (waiting through the event loop until then).
void whenModalShows(const std::function<void(QWidget *)> &act);
// What keeps a registrar from answering a question on the screen: it is not the active window,
// a button of it is hidden, or a window that stays on top (as the please-wait window does) lies
// over it ("covered by <title>"). Empty when the question is whole, on top and active.
QStringList questionHindrances(QWidget *question);

// Qt's warnings (and critical messages) while it lives.
struct QtWarnings {
    static inline QStringList list;
    QtMessageHandler previous;
    QtWarnings() : previous(qInstallMessageHandler(handler)) { list.clear(); }
    ~QtWarnings() { qInstallMessageHandler(previous); }
    static void handler(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        if (type == QtWarningMsg || type == QtCriticalMsg)
            list << message;
    }
};

} // namespace testsupport

// Failing expectations print QStrings as text rather than as arrays of code units.
#include <ostream>
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
