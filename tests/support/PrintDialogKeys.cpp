#include "support/PrintDialogKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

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
    QObject::connect(&dialogs, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *d = qobject_cast<QDialog *>(modal);
        if (!d || !d->inherits("QPrintDialog") || d == dialog || !d->isVisible())
            return;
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
        QTest::keyClick(enter, Qt::Key_Return);
    });
    boxes.start(20);
    dialogs.start(20);
    command();
    return run;
}

namespace {
// A box telling of the job named `job`; boxes of other jobs are closed when `closeOthers`.
QMessageBox *shownJobNews(const QString &job, bool closeOthers)
{
    const QString named = QStringLiteral("\"%1\"").arg(job);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || !box->isVisible() || box->isModal() || box->objectName() != QLatin1String("printJobNews"))
            continue;
        if (box->text().contains(named))
            return box;
        if (closeOthers)
            box->close();
    }
    return nullptr;
}
} // namespace

QString nextPrintJobNews(const QString &job, int timeoutMs)
{
    QMessageBox *box = nullptr;
    if (!QTest::qWaitFor([&] { return (box = shownJobNews(job, true)) != nullptr; }, timeoutMs))
        return {};
    const QString text = box->text();
    box->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return text;
}

bool printJobNewsShowing(const QString &job) { return shownJobNews(job, false) != nullptr; }

} // namespace testsupport
