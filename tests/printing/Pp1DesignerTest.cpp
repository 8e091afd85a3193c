// The designer user group: the transcript's print call opens the report designer on the
// template instead of the preview, and the designer's save writes to the template store.
#include "Pp1Fixture.h"
#include "classwin/DigitPictures.h"
#include "printing/Pp1Print.h"
#include "printing/TemplateStore.h"
#include "printing/ui/DesignerOpener.h"
#include "printing/ui/Pp1Commands.h"
#include "printing/ui/PrintCall.h"
#include "printing/ui/TemplateLibraryDialog.h"
#include "report/Model.h"
#include "report/Report.h"
#include "report/ui/PreviewWindow.h"
#include "report/ui/ReportDesigner.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using printingtest::Pp1Cohort;

// Two tests drive blocking UI calls from a polling timer: the timer starts before the call, and
// its callback finds the open windows, edits one memo in the designer, saves and closes, which
// lets the call return. Flags and strings captured by reference carry what was seen out to the
// checks after the call. The result is then read back from the template store, not from the
// window. The opener installed for the designer is shared beyond a single test, so each test ends
// by setting an empty one.
TEST(Pp1Designer, DesignerGroupGetsTheDesignerAndItsSaveStoresTheTemplate)
{
    Pp1Cohort c(school::Level::C());
    classwin::writeDigitPictures(c.app.appPath());
    const qint64 id = c.addStudent("00001", "สมชาย", {"2565", "2566", "2567"});
    c.addGrade(1, "00001");
    c.app.setUserGroup(QStringLiteral("vuzede3"));
    // The family holds the built-in template under its own name.
    const QString family = QStringLiteral("ปพ.1 : พ");
    printing::storeTemplate(c.db(), family, family, printing::pp1BuiltInTemplate(c.level));

    printing::ui::installReportDesigner();
    bool libraryShown = false, designerShown = false, previewShown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The library is answered first and the tick ends there; the designer or preview can only
        // be found on a later tick, once accept() has let the print call go on.
        if (auto *lib = qobject_cast<printing::ui::TemplateLibraryDialog *>(QApplication::activeModalWidget())) {
            libraryShown = true;
            lib->setCurrentRow(0);
            lib->accept();
            return;
        }
        // Closed windows may stay in Qt's top-level list until they are deleted, so hidden ones
        // are skipped.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (qobject_cast<report::ui::PreviewWindow *>(w)) {
                // An unexpected preview is noted and closed, so that the print call can return and
                // the check below reports it.
                previewShown = true;
                w->close();
            } else if (auto *d = qobject_cast<report::ui::ReportDesigner *>(w)) {
                designerShown = true;
                report::Object *title = d->document().report().find(QStringLiteral("Memo49"));
                ASSERT_TRUE(title);
                d->document().setAttribute(title, QStringLiteral("Text"), QStringLiteral("ผลการเรียนรายวิชา (ปรับ)"));
                // The save comes before the close, because the stored row checked at the end must
                // already hold the new text.
                EXPECT_TRUE(d->save());
                d->close();
            }
        }
    });
    poll.start(20);
    QByteArray windowTemplate;
    printing::ui::printPp1(c.app, c.level, c.year, {id}, QStringLiteral("AB"), QStringLiteral("สำเนา"), nullptr, &windowTemplate);
    poll.stop();
    printing::ui::setDesignerOpener({});

    EXPECT_TRUE(libraryShown);
    EXPECT_TRUE(designerShown);
    EXPECT_FALSE(previewShown);
    const auto rows = printing::listTemplates(c.db(), family);
    // One template was stored before printing, so a single row now means the save replaced it
    // under its name and added no second one.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(rows.first().data).contains(QStringLiteral("ผลการเรียนรายวิชา (ปรับ)")));
}

TEST(Pp1Designer, TheLibrarysEditOpensTheDesignerOnTheStoredTemplate)
{
    Pp1Cohort c(school::Level::B());
    const QString family = QStringLiteral("ปพ.1 : บ");
    printing::storeTemplate(c.db(), family, QStringLiteral("แบบโรงเรียน"), printing::pp1BuiltInTemplate(c.level));
    printing::ui::installReportDesigner();
    printing::ui::TemplateLibraryDialog::Options options;
    options.online = false;
    printing::ui::TemplateLibraryDialog library(c.db(), {c.app.appPath(), family, QStringLiteral("Report/PP1Std2/")}, options);
    ASSERT_NE(library.findChild<QPushButton *>(QStringLiteral("DesignButton")), nullptr);
    library.setCurrentRow(0);
    QString opened;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<report::ui::ReportDesigner *>(w); d && d->isVisible()) {
                // The name is copied out while the designer is still open; the check runs after it
                // has closed.
                opened = d->templateName();
                d->document().setAttribute(d->document().report().find(QStringLiteral("Memo2")), QStringLiteral("Text"),
                                           QStringLiteral("ปพ.1 : บ (แก้ไข)"));
                d->save();
                d->close();
            }
    });
    poll.start(20);
    // This runs the edit on row 0, chosen above. The timer must already be running, as its
    // callback has to act before this call returns.
    library.designCurrent();
    poll.stop();
    printing::ui::setDesignerOpener({});
    EXPECT_EQ(opened, QStringLiteral("แบบโรงเรียน"));
    const auto rows = printing::listTemplates(c.db(), family);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(QString::fromUtf8(rows.first().data).contains(QStringLiteral("ปพ.1 : บ (แก้ไข)")));
}
