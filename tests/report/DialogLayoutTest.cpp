// A template's dialog page as a Qt dialog keeps every text whole and every control apart at the
// screen's font, also when the font is half as large again (144 dots per inch); the transcript's
// print-margin dialog is the case.
#include <gtest/gtest.h>
#include "report/Report.h"
#include "report/ui/QtDialogRunner.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace report;

namespace {

// Faults of the dialog's layout, one line each.
QStringList layoutFaults(QWidget *dialog)
{
    QStringList faults;
    const QList<QWidget *> all = dialog->findChildren<QWidget *>();
    for (QWidget *w : all) {
        // Faults are reported by object name, so widgets without one are passed over, as are
        // hidden ones and the direct children of Qt's own helper widgets, whose names start with
        // qt_.
        if (!w->isVisibleTo(dialog) || w->objectName().isEmpty() || w->parentWidget()->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QString name = w->objectName();
        // sizeHint is the room the whole text wants at the current font, so a narrower label or
        // button cuts it.
        if ((qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)) && w->width() < w->sizeHint().width())
            faults << QStringLiteral("%1 cut: %2 of %3 pixels").arg(name).arg(w->width()).arg(w->sizeHint().width());
        if (auto *g = qobject_cast<QGroupBox *>(w); g && w->width() < g->fontMetrics().horizontalAdvance(g->title()))
            faults << QStringLiteral("%1 title cut").arg(name);
        // geometry() is in the parent's coordinates, so the parent's area is taken from (0, 0); a
        // control that just touches the edge is still inside.
        if (!QRect(QPoint(0, 0), w->parentWidget()->size()).contains(w->geometry()))
            faults << QStringLiteral("%1 outside its parent").arg(name);
        // Siblings share one coordinate system, so their rectangles compare directly. The name
        // order reports a pair once: when A and B overlap, A names B and B stays silent. Controls
        // that merely touch do not intersect.
        for (QWidget *other : all)
            if (other != w && other->parentWidget() == w->parentWidget() && other->isVisibleTo(dialog) && !other->objectName().isEmpty()
                && name < other->objectName() && w->geometry().intersects(other->geometry()))
                faults << QStringLiteral("%1 overlaps %2").arg(name, other->objectName());
    }
    return faults;
}

} // namespace

TEST(DialogPageLayout, TranscriptMarginDialogFitsItsTextsAtEveryFontSize)
{
    // The application font belongs to the whole process, so it is put back at the end for the
    // tests that follow.
    const QFont original = QApplication::font();
    for (double factor : {1.0, 1.5}) {
        SCOPED_TRACE(factor);
        QFont f = original;
        f.setPointSizeF(original.pointSizeF() * factor);
        QApplication::setFont(f);
        Report r;
        r.loadFile(testsupport::sourceDir() + QStringLiteral("/resources/templates/PP1Std1.fr3"));
        QStringList faults;
        QString title;
        // prepare() blocks while its dialog is open, so the checks are queued beforehand; the
        // timer fires in the dialog's event loop, when it is the active modal widget.
        QTimer::singleShot(0, [&] {
            QWidget *dlg = QApplication::activeModalWidget();
            ASSERT_NE(dlg, nullptr);
            title = dlg->windowTitle();
            faults = layoutFaults(dlg);
            const QString shots = qEnvironmentVariable("ZORV_SCREENSHOTS");
            if (factor == 1.0 && !shots.isEmpty() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
                QDir().mkpath(shots);
                dlg->grab().save(shots + QStringLiteral("/print-margins.png"));
            }
            // The click ends the modal loop and lets prepare() return, which must then report the
            // run as cancelled.
            dlg->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        });
        ui::QtDialogRunner runner;
        EXPECT_TRUE(r.prepare(&runner).cancelled);
        EXPECT_EQ(title, QStringLiteral("ปพ.1 : ป"));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    QApplication::setFont(original);
}

TEST(DialogPageLayout, EnterInTheTranscriptMarginDialogStartsThePrint)
{
    // Enter, wherever the focus stands, presses the button that closes with OK ("เริ่มพิมพ์"),
    // not "Reset": the typed margin is the one the page gets.
    Report r;
    r.loadFile(testsupport::sourceDir() + QStringLiteral("/resources/templates/PP1Std1.fr3"));
    QString defaultButton;
    bool accepted = false;
    QTimer::singleShot(0, [&] {
        QWidget *dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr);
        // Texts are appended, so a second default button would lengthen the string and fail the
        // comparison below.
        for (QPushButton *b : dlg->findChildren<QPushButton *>())
            if (b->isDefault())
                defaultButton += b->text();
        auto *top = dlg->findChild<QLineEdit *>(QStringLiteral("Edit3"));
        ASSERT_NE(top, nullptr);
        top->setFocus();
        top->setText(QStringLiteral("12.5"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers at once, so the result can be read on the next line. A line edit
        // leaves Return unhandled, and the dialog that then receives it presses its default
        // button.
        QApplication::sendEvent(top, &enter);
        accepted = static_cast<QDialog *>(dlg)->result() == QDialog::Accepted;
    });
    ui::QtDialogRunner runner;
    try {
        r.prepare(&runner); // the pages need the program's data, which this test does not bind
    } catch (const report::Error &) {
    }
    EXPECT_TRUE(accepted);
    EXPECT_EQ(defaultButton, QStringLiteral("เริ่มพิมพ์"));
    EXPECT_DOUBLE_EQ(r.find(QStringLiteral("Page1"))->number(QStringLiteral("TopMargin")), 12.5);
}
