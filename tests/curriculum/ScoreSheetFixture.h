#pragma once
// A class of each level for the score entry window's tests: four students, numbered 1 to 4 (1
// and 2 in room 1, 3 and 4 in room 2), one subject, and the window run offscreen through the
// grade-entry command with keys typed as a registrar types them.

#include "core/Feedback.h"
#include "curriculum/GradeEntry.h"
#include "curriculum/ui/CurriculumIds.h"
#include "curriculum/ui/GradeEntryCommand.h"
#include "curriculum/ui/ScoreEntryWindow.h"
#include "db/Dataset.h"
#include "school/AppContext.h"
#include "school/Settings.h"
#include "school/TableEngine.h"
#include "support/GridKeys.h"
#include "support/TestSupport.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace scoresheettest {

using namespace curriculum;
using namespace curriculum::ui;

// A class of each level with four students, numbered 1 to 4 (1 and 2 in room 1, 3 and 4 in
// room 2), and one subject.
struct SheetLevel {
    const char *level;
    const char *cohortYear;
    const char *cls;
    const char *code;
    const char *firstPart; // the first score column: SY1 at level A, SYP at levels B and C
};

class SheetOfLevel : public ::testing::TestWithParam<SheetLevel> {
protected:
    testsupport::TempHome home;
    school::AppContext app;
    core::FixedPrompter prompter{true};
    Cohort c{*school::Level::byCode(QString::fromLatin1(GetParam().level)), QString::fromLatin1(GetParam().cohortYear)};
    QString subjectTable;

    void SetUp() override
    {
        const SheetLevel &p = GetParam();
        const school::ClassInfo *info = school::classInfo(QString::fromUtf8(p.cls));
        ASSERT_NE(info, nullptr);
        app.setAppPath(home.path());
        ASSERT_TRUE(app.openDatabase());
        app.setAcademicYear(QStringLiteral("2567"));
        app.enterClass(*info, c.year.toInt());
        school::ensureStartupTables(db());
        school::ensureCohortTables(db(), c.shellLevel(), c.year.toInt());
        const int g = info->gradeInLevel;
        subjectTable = c.subjectSuffix(g, c.shellLevel().isPrimary() ? 0 : 1, false);
        db().exec(QStringLiteral("INSERT INTO %1 (PLLINK, DEST) VALUES ('0001', 'สามัญ')")
                      .arg(c.quoted(QStringLiteral("Edu_Plan"))));
        db().exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EDCODE, DEST, EDUNIT) VALUES ('0001', "
                                 "?, ?, 'A', ?, 'คณิตศาสตร์', ?)")
                      .arg(c.quoted(QStringLiteral("Edu_00"))),
                  {QString::fromUtf8(p.cls), c.shellLevel().isPrimary() ? QString() : QStringLiteral("1"),
                   QString::fromUtf8(p.code), c.shellLevel().isPrimary() ? 160 : 1.5});
        for (int i = 1; i <= 4; ++i) {
            const QString sc = QStringLiteral("0000%1").arg(i);
            db().exec(
                QStringLiteral(
                    "INSERT INTO %1 (SCLINK, LICENSE, Status, PLLINK, SNAME, FNAME, LNAME, Year0%2, Room0%2, No_0%2) "
                    "VALUES (?, ?, 'นักเรียน', '0001', 'ด.ช.', ?, 'ใจดี', '2567', ?, ?)")
                    .arg(c.quoted(QStringLiteral("Student")))
                    .arg(g),
                {sc, QStringLiteral("10%1").arg(i), QStringLiteral("นักเรียน%1").arg(i),
                 i <= 2 ? QStringLiteral("1") : QStringLiteral("2"), QString::number(i)});
            db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, PLLINK, Status, EDCODE, DEST, EDUNIT) VALUES (?, '0001', "
                                     "'A', ?, 'คณิตศาสตร์', 1)")
                          .arg(c.quoted(subjectTable)),
                      {sc, QString::fromUtf8(p.code)});
        }
    }
    db::Database &db() { return app.database(); }
    GradeEntryResult run(const std::function<int(ScoreEntryWindow &)> &show)
    {
        GradeEntryHooks hooks;
        hooks.show = show;
        hooks.prompter = &prompter;
        return runGradeEntry(nullptr, app, c, QString::fromUtf8(GetParam().cls), QString::fromUtf8(GetParam().code),
                             hooks);
    }
    // The window shown and active, the keyboard in the first score column of the first row.
    static void openAtFirstScore(ScoreEntryWindow &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        ::ui::DataGrid *g = w.grid();
        g->setFocus();
        g->setCurrentIndex(
            g->model()->index(0, g->datasetModel()->columnOf(QString::fromLatin1(GetParam().firstPart))));
    }
    // The full mark of the first part, typed into its box.
    static void typeFullMark(ScoreEntryWindow &w, const QString &text)
    {
        QLineEdit *e = w.fullMarkEdit(0);
        e->setFocus();
        e->selectAll();
        testsupport::typeText(e, text);
    }
    // The first score column, as the grid has it.
    static int firstScoreColumn(ScoreEntryWindow &w)
    {
        return w.grid()->datasetModel()->columnOf(QString::fromLatin1(GetParam().firstPart));
    }
    // Types into the editor that has the keyboard (a cell's editor opened again after a
    // refusal) and presses Enter there.
    static void typeIntoOpenEditor(const QString &text)
    {
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        testsupport::typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        testsupport::runQueued();
    }
    // Runs what is queued until `done` holds (a refused cell opens again after its message).
    static bool settles(const std::function<bool()> &done)
    {
        for (int i = 0; i < 200 && !done(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    // The editor open on a cell of the grid that has the keyboard: the cell, else invalid.
    static QModelIndex editedCell(ScoreEntryWindow &w)
    {
        QWidget *focus = QApplication::focusWidget();
        ::ui::DataGrid *g = w.grid();
        QWidget *editor = g->indexWidget(g->currentIndex());
        if (!focus || !editor || (focus != editor && !editor->isAncestorOf(focus)))
            return {};
        return g->currentIndex();
    }
    QString dumpSubjects()
    {
        QString out;
        for (const QVariantList &r :
             db().rows(QStringLiteral("SELECT SCLINK, %1, GP, SYT FROM %2 ORDER BY SCLINK")
                           .arg(QString::fromLatin1(GetParam().firstPart), c.quoted(subjectTable))))
            for (const QVariant &v : r)
                out += v.toString() + QLatin1Char('|');
        return out;
    }
    QStringList stored(const QString &column)
    {
        QStringList out;
        for (const QVariantList &r : db().rows(
                 QStringLiteral("SELECT ifnull(%1, '-') FROM %2 ORDER BY SCLINK").arg(column, c.quoted(subjectTable))))
            out << r.at(0).toString();
        return out;
    }
};

} // namespace scoresheettest
