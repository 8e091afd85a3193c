#include "support/PrintDialogKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace testsupport {

void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

PrintDialogRun runWithPrintDialog(const std::function<void()> &command, const PrintDialogKeys &keys)
{
    PrintDialogRun run;
    QPointer<QDialog> dialog;
    // Two timers: Qt does not fire a timer again while its slot runs, and a message box shows
    // while the dialog's slot is still pressing Enter.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        run.told << box->text();
        if (!(keys.answer && keys.answer(box))) {
            if (QPushButton *b = box->defaultButton())
                b->click();
            else
                box->reject();
        }
        if (dialog && dialog->isVisible())
            dialog->reject();
    });
    QTimer dialogs;
    QElapsedTimer sinceEnter;
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *d = qobject_cast<QDialog *>(modal);
        if (!d || !d->inherits("QPrintDialog") || !d->isVisible())
            return;
        if (d == dialog) {
            // Still open long after its Enter: told and cancelled, so that the command ends and
            // the test fails with it instead of waiting for an answer nobody gives.
            if (sinceEnter.elapsed() > 10000) {
                run.told << QStringLiteral("(the print dialog stayed open after Enter)");
                d->reject();
            }
            return;
        }
        dialog = d;
        run.dialogShown = true;
        auto *printers = d->findChild<QComboBox *>(QStringLiteral("printers"));
        if (!keys.file.isEmpty()) {
            // "Print to File (PDF)" is the list's last entry.
            QTest::keyClick(printers, Qt::Key_End);
            auto *name = d->findChild<QLineEdit *>(QStringLiteral("filename"));
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            typeText(name, keys.file);
            // The name's completer offers the folder's files; the name typed stands.
            if (name->completer() && name->completer()->popup() && name->completer()->popup()->isVisible())
                QTest::keyClick(name->completer()->popup(), Qt::Key_Escape);
        } else if (!keys.printer.isEmpty()) {
            QTest::keyClick(printers, Qt::Key_Home);
            QTest::keyClicks(printers, keys.printer);
            // The list's search by typed letters starts again after a pause between keys (a busy
            // machine makes one): the name is then picked from the list, as with the mouse.
            if (printers->currentText() != keys.printer && printers->findText(keys.printer) >= 0)
                printers->setCurrentIndex(printers->findText(keys.printer));
        }
        QWidget *enter = printers;
        if (!keys.pages.isEmpty() || keys.everyOther > 0) {
            for (QPushButton *b : d->findChildren<QPushButton *>())
                if (b->text().contains(QLatin1String(">>")))
                    QTest::mouseClick(b, Qt::LeftButton);
        }
        if (keys.everyOther > 0) {
            auto *pageSet = d->findChild<QComboBox *>(QStringLiteral("pageSetCombo"));
            QTest::keyClick(pageSet, Qt::Key_Home);
            for (int i = 0; i < keys.everyOther; ++i)
                QTest::keyClick(pageSet, Qt::Key_Down);
        }
        if (!keys.pages.isEmpty()) {
            auto *typed = d->findChild<QRadioButton *>(QStringLiteral("pagesRadioButton"));
            QTest::mouseClick(typed, Qt::LeftButton);
            auto *box = d->findChild<QLineEdit *>(QStringLiteral("pagesLineEdit"));
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            typeText(box, keys.pages);
            enter = box;
        }
        sinceEnter.start();
        QTest::keyClick(enter, Qt::Key_Return);
    });
    boxes.start(20);
    dialogs.start(20);
    command();
    return run;
}

namespace {
// The line of the job named `job` in the session's job news window when the window shows it and
// the line holds news not read yet (turn above the last read); `read` marks it read.
QString unreadJobNews(const QString &job, bool read)
{
    static QMap<QString, int> turnsRead;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->objectName() != QLatin1String("printJobNews"))
            continue;
        auto *list = w->findChild<QTreeWidget *>(QStringLiteral("printJobNewsList"));
        for (int i = 0; list && i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *line = list->topLevelItem(i);
            const int turn = line->data(0, Qt::UserRole + 1).toInt();
            if (line->text(0) != job || turn <= turnsRead.value(job))
                continue;
            if (read)
                turnsRead[job] = turn;
            return line->data(0, Qt::UserRole).toString();
        }
    }
    return {};
}
} // namespace

QString nextPrintJobNews(const QString &job, int timeoutMs)
{
    QString text;
    (void)QTest::qWaitFor([&] { return !(text = unreadJobNews(job, true)).isEmpty(); }, timeoutMs);
    return text;
}

bool printJobNewsShowing(const QString &job) { return !unreadJobNews(job, false).isEmpty(); }

} // namespace testsupport
