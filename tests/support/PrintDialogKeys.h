#pragma once
// Drives the print dialog the way a registrar does: picks the printer (or "print to file" and a
// file name) in the dialog's own boxes, opens its options, ticks "หน้า", types the pages and
// presses Enter. The message boxes that show meanwhile or after are read and answered.

#include <QString>
#include <QStringList>

#include <functional>

class QMessageBox;
class QWidget;

namespace testsupport {

// Types `text` into `widget` key by key; a Thai character comes as a Thai keyboard sends it (a
// key event carrying the character), which QTest::keyClicks cannot send.
void typeText(QWidget *widget, const QString &text);

struct PrintDialogKeys {
    QString printer; // a queue's name, typed into the printer list; empty: as the dialog offers
    QString file;    // print to this file instead of a queue
    QString pages;   // typed into the "หน้า" box; empty: all pages
    int everyOther = 0; // the options' page set, steps down its list: 1 odd pages, 2 even pages
    // Answers a message box (clicks a button); unset or false: its default button is pressed.
    std::function<bool(QMessageBox *)> answer;
};

struct PrintDialogRun {
    bool dialogShown = false;
    QStringList told; // the texts of the message boxes shown, in order
};

// Runs `command`, which opens the print dialog; answers it with `keys`. A message box shown
// while the dialog is still open (a refused entry) is read, closed, and the dialog cancelled. A
// dialog still open 10 s after its Enter is told as "(the print dialog stayed open after Enter)"
// and cancelled.
PrintDialogRun runWithPrintDialog(const std::function<void()> &command, const PrintDialogKeys &keys);

// Waits (the window's events running) for the next news of the print job named `job` (handed
// over earlier) on its line of the job news window (shown, blocking no window), and reads it (the
// whole text told); empty when none shows within `timeoutMs`.
QString nextPrintJobNews(const QString &job, int timeoutMs = 90000);
// Whether the job news window shows news of the job named `job` not read yet.
bool printJobNewsShowing(const QString &job);

} // namespace testsupport
