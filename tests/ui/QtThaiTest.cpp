// Qt's own dialogs speak Thai once the program's translation is installed, and the two kinds of
// question carry their own buttons.
#include <gtest/gtest.h>
#include "ui/MessageDialog.h"
#include "ui/QtThai.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using testsupport::whenModalShows;

namespace {

// Gathers push buttons at any depth below the widget, whether shown or not, so it also works on a
// box that was never shown. The list comes back sorted because the order of buttons differs
// between platforms; a caller must sort its expected list the same way before comparing.
QStringList buttonTexts(const QWidget *w)
{
    QStringList texts;
    for (const auto *b : w->findChildren<QPushButton *>())
        if (!b->text().isEmpty())
            texts << b->text();
    texts.sort();
    return texts;
}

// Every visible label, button and group title of a dialog.
QStringList shownTexts(const QWidget *w)
{
    QStringList texts;
    // isVisibleTo asks whether the label would be seen if w itself were shown, so parts the dialog
    // hides and pages behind the current tab are left out.
    for (const auto *l : w->findChildren<QLabel *>())
        if (l->isVisibleTo(w) && !l->text().isEmpty())
            texts << l->text();
    for (const auto *b : w->findChildren<QAbstractButton *>())
        if (b->isVisibleTo(w) && !b->text().isEmpty())
            texts << b->text();
    return texts;
}

class QtThai : public ::testing::Test {
protected:
    // Runs once before the first test of the suite; the translation then stays installed for the
    // tests that follow.
    static void SetUpTestSuite() { ASSERT_TRUE(ui::installQtThai()); }
};

} // namespace

TEST_F(QtThai, QuestionsShowTheirOwnButtons)
{
    struct Case {
        // Held as a callable because asking blocks: the handler that answers has to be in place
        // before the question is opened.
        std::function<bool()> question;
        // The first entry is the button that means yes, so the order matters here.
        QStringList buttons;
    };
    const Case cases[] = {
        {[] {
             return QMessageBox::question(nullptr, QStringLiteral("Zorv"), QStringLiteral("ต้องการลบข้อมูล"),
                                          QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
         },
         {QStringLiteral("ใช่"), QStringLiteral("ไม่ใช่")}},
        {[] { return ui::confirm(QStringLiteral("ต้องการสร้างข้อมูลใหม่")); }, {QStringLiteral("ตกลง"), QStringLiteral("ยกเลิก")}},
    };
    for (const Case &c : cases) {
        QStringList shown;
        // Must come before c.question(), which returns only once its dialog is closed. The handler
        // notes the buttons first and then clicks, since the click ends the dialog.
        whenModalShows([&](QWidget *w) {
            shown = buttonTexts(w);
            // The first button (Yes, OK) answers yes.
            for (auto *b : w->findChildren<QPushButton *>())
                if (b->text() == c.buttons.first())
                    b->click();
        });
        EXPECT_TRUE(c.question());
        // A sorted copy is compared, so that c.buttons keeps its yes button in front. Comparing
        // whole lists makes an extra button fail as well as a missing one.
        QStringList wanted = c.buttons;
        wanted.sort();
        EXPECT_EQ(shown, wanted);
    }
}

TEST_F(QtThai, StandardButtonsAndEditMenusAreThai)
{
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes | QDialogButtonBox::No
                         | QDialogButtonBox::Close);
    QStringList wanted{QStringLiteral("ตกลง"), QStringLiteral("ยกเลิก"), QStringLiteral("ใช่"), QStringLiteral("ไม่ใช่"),
                       QStringLiteral("ปิด")};
    wanted.sort();
    EXPECT_EQ(buttonTexts(&box), wanted);

    QLineEdit edit;
    // The caller owns the menu that createStandardContextMenu returns. Being declared after edit,
    // it is deleted before the line edit is.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList items;
    // An action's text may carry its shortcut after a tab, as in "ตัด\tCtrl+X"; section 0 keeps
    // only "ตัด". The list is not sorted, so the order of the menu is checked too.
    for (const QAction *a : menu->actions())
        if (!a->isSeparator())
            items << a->text().section(QLatin1Char('\t'), 0, 0);
    EXPECT_EQ(items, (QStringList{QStringLiteral("เลิกทำ"), QStringLiteral("ทำซ้ำ"), QStringLiteral("ตัด"),
                                  QStringLiteral("คัดลอก"), QStringLiteral("วาง"), QStringLiteral("ลบ"),
                                  QStringLiteral("เลือกทั้งหมด")}));
}

TEST_F(QtThai, FileChooserPrintAndPageSetupDialogsShowNoEnglish)
{
    QTemporaryDir dir;
    QFileDialog files(nullptr, QStringLiteral("เลือกโฟลเดอร์"), dir.path());
    // A native chooser would not be built from Qt child widgets, leaving shownTexts and the search
    // for lookInLabel nothing to find.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setFileMode(QFileDialog::Directory);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog print(&printer);
    QPageSetupDialog page(&printer);
    // With a print server the print dialog also shows the printers' own words (the driver's
    // make and model, the location): those come from the driver, not from Qt.
    QStringList printerWords;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters())
        printerWords << info.makeAndModel() << info.location() << info.description();
    // A printer may have no location or description; QString() equals any empty string, so this
    // drops them all.
    printerWords.removeAll(QString());
    for (QDialog *d : {static_cast<QDialog *>(&files), static_cast<QDialog *>(&print), static_cast<QDialog *>(&page)}) {
        d->show();
        // Lets the pending show and layout events run before the texts are read.
        QApplication::processEvents();
        QStringList texts = shownTexts(d);
        // Only a text equal to a printer's word as a whole is dropped; a longer text that merely
        // contains one is still checked.
        for (const QString &w : printerWords)
            texts.removeAll(w);
        // Without this, a dialog that yielded no texts would pass the loop below unexamined.
        EXPECT_FALSE(texts.isEmpty());
        for (const QString &t : texts) {
            // Units, numbers and paper names stay as they are; words must not be English.
            static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
            static const QRegularExpression allowed(QStringLiteral("^(PDF|Alt|mm|inch|A4|Letter)$"));
            // Looks at each run of three or more Latin letters on its own. "PDF (mm)" gives the
            // single match "PDF", which is allowed, while "mm" is too short to be caught;
            // "Letters" would fail, as the allowed words must match from end to end.
            auto it = english.globalMatch(t);
            while (it.hasNext()) {
                const QString word = it.next().captured();
                EXPECT_TRUE(allowed.match(word).hasMatch()) << d->metaObject()->className() << ": " << t.toStdString();
            }
        }
        d->hide();
    }
    EXPECT_EQ(files.findChild<QLabel *>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("ค้นหาใน:"));
}

// The printer's own settings window ("Properties" in the print dialog) of a real print queue
// (scripts/services/cups): its title, tabs and job options in Thai. The options the printer's
// driver lists come from the driver and stay as it words them.
TEST_F(QtThai, PrinterPropertiesWindowShowsNoEnglish)
{
    const QString queue = qEnvironmentVariable("ZORV_TEST_CUPS_QUEUE");
    if (queue.isEmpty())
        GTEST_SKIP() << "no test print server (source scripts/services/cups as root)";
    QPrinter printer;
    printer.setPrinterName(queue);
    // A valid queue name switches the printer to native output, while an unknown one changes
    // nothing, so a printer that started out with PDF output stops the test here.
    ASSERT_EQ(printer.outputFormat(), QPrinter::NativeFormat);
    QPrintDialog print(&printer);
    print.show();
    QApplication::processEvents();
    QPushButton *properties = print.findChild<QPushButton *>(QStringLiteral("properties"));
    ASSERT_NE(properties, nullptr);
    // Clicking a disabled button does nothing, so the window would never open and the handler
    // never run.
    ASSERT_TRUE(properties->isEnabled());
    QString title;
    QStringList texts;
    // Set up before the click, which returns only when the window has closed. Title and texts are
    // copied out here for the checks that follow.
    whenModalShows([&](QWidget *w) {
        title = w->windowTitle();
        texts = shownTexts(w);
        // Tab titles are painted by the tab bar and are not labels or buttons, so shownTexts
        // misses them.
        for (const QTabWidget *tabs : w->findChildren<QTabWidget *>())
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i);
        // Takes every entry of this one list, not just the current one. Other combo boxes are left
        // out.
        for (const QComboBox *box : w->findChildren<QComboBox *>(QStringLiteral("jobHoldComboBox")))
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        // Closes the window without accepting its settings and lets properties->click() return.
        static_cast<QDialog *>(w)->reject();
    });
    properties->click();
    EXPECT_EQ(title, QStringLiteral("คุณสมบัติเครื่องพิมพ์"));
    EXPECT_TRUE(texts.contains(QStringLiteral("ตัวเลือกงานพิมพ์"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("พิมพ์ทันที"))) << texts.join(QLatin1Char('|')).toStdString();
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
    static const QRegularExpression allowed(QStringLiteral("^(PDF|mm|inch|A4|Letter|Legal|Portrait|Landscape)$"));
    for (const QString &t : texts) {
        auto it = english.globalMatch(t);
        while (it.hasNext()) {
            const QString word = it.next().captured();
            EXPECT_TRUE(allowed.match(word).hasMatch()) << t.toStdString();
        }
    }
    print.hide();
}

// The Thai file chooser and question for the documentation. Runs only when ZORV_SCREENSHOTS
// names a folder, under a real display (scripts/screenshots).
TEST_F(QtThai, DISABLED_Screenshots)
{
    // The DISABLED_ prefix already keeps this out of ordinary runs; it has to be asked for with
    // --gtest_also_run_disabled_tests, and the folder is checked after that.
    const QString out = qEnvironmentVariable("ZORV_SCREENSHOTS");
    if (out.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set ZORV_SCREENSHOTS and run under xvfb-run";
    QDir().mkpath(out);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("สำรองข้อมูล"));
    // The CSV filter of the chooser below lists the two .csv files and leaves the .pdf out.
    for (const char *name : {"รายชื่อนักเรียน ป.6.csv", "ผลการเรียน ป.6.csv", "ระเบียน ปพ.1.pdf"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("1\n");
    }
    QFileDialog files(nullptr, QStringLiteral("ส่งออกข้อมูล"), dir.path(), QStringLiteral("CSV (*.csv)"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.setViewMode(QFileDialog::Detail);
    files.resize(760, 460);
    files.show();
    // The chooser reads its folder in the background; waiting with the event loop running lets the
    // entries arrive before the picture is taken.
    QTest::qWait(800);
    files.grab().save(out + QStringLiteral("/file-chooser-thai.png"));
    files.hide();

    // The picture is taken while the question is still open, then the cancel button is clicked,
    // which is why confirm is expected to return false.
    whenModalShows([&](QWidget *w) {
        QTest::qWait(300);
        w->grab().save(out + QStringLiteral("/question-thai.png"));
        for (auto *b : w->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("ยกเลิก"))
                b->click();
    });
    EXPECT_FALSE(ui::confirm(QStringLiteral("ต้องการสร้างข้อมูลใหม่")));
}
