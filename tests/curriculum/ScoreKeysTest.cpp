// Score entry as a registrar's keys go: after a score is refused, whichever key or click left
// the cell (Enter, Tab out of the last column, Shift+Tab, Down, Up, a click on another cell), the
// keyboard is back in the refused cell with its text selected, the refusal told once, and the
// correction lands in that cell; leaving the window ("ออก", Escape) with typed scores asks first.
// At a class of each level, every typed score checked in the database afterwards.

#include "ScoreSheetFixture.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace curriculum;
using namespace curriculum::ui;

namespace {

// A score cell of the sheet: row, and the index of its part among the level's score columns.
struct Cell {
    int row, part;
};

// How the keyboard leaves a cell.
enum class Exit { Enter, Tab, ShiftTab, Down, Up, Click };

struct Leaving {
    const char *name;
    Exit exit;
    Cell over;          // the cell a score over its full mark is typed into
    Cell clickedOn;     // Click: the cell clicked
    int lastPartsFirst; // Tab: the row's scores before it are typed first, Tab after each
};

class ScoreKeys : public scoresheettest::SheetOfLevel {
protected:
    // The message boxes told (their texts), each answered with Enter as a registrar does.
    QStringList told;
    QTimer answering;

    void SetUp() override
    {
        SheetOfLevel::SetUp();
        answering.setInterval(5);
        QObject::connect(&answering, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                told << box->text();
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        answering.start();
    }

    QStringList parts() const
    {
        return GetParam().level == std::string("1")
            ? QStringList{QStringLiteral("SY1"), QStringLiteral("SY2"), QStringLiteral("SY3"), QStringLiteral("SY4")}
            : QStringList{QStringLiteral("SYP"), QStringLiteral("SYS"), QStringLiteral("SYF")};
    }
    // 30, 20, 30, 20 (levels B and C: 30, 20, 40), typed into their boxes.
    void typeFullMarks(ScoreEntryWindow &w) const
    {
        const QStringList marks =
            parts().size() == 4 ? QStringList{"30", "20", "30", "20"} : QStringList{"30", "20", "40"};
        for (int i = 0; i < marks.size(); ++i) {
            QLineEdit *e = w.fullMarkEdit(i);
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, marks[i]);
        }
    }
    QModelIndex index(ScoreEntryWindow &w, Cell c) const
    {
        return w.grid()->model()->index(c.row, w.grid()->datasetModel()->columnOf(parts().value(c.part)));
    }
    // The keyboard on a cell of the grid (no editor open).
    void goTo(ScoreEntryWindow &w, Cell c) const
    {
        ::ui::DataGrid *g = w.grid();
        g->setFocus();
        g->setCurrentIndex(index(w, c));
        testsupport::runQueued();
    }
    // Types into the cell the keyboard is on: the first key opens its editor.
    static void typeIntoCell(ScoreEntryWindow &w, const QString &text)
    {
        QWidget *target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        if (target == w.grid()) {
            testsupport::typeCharacter(target, text.at(0));
            target = QApplication::focusWidget();
            ASSERT_NE(target, w.grid());
            testsupport::typeText(target, text.mid(1));
        } else {
            testsupport::typeText(target, text);
        }
    }
    void leave(ScoreEntryWindow &w, const Leaving &l) const
    {
        QWidget *from = QApplication::focusWidget();
        switch (l.exit) {
        case Exit::Enter:
            QTest::keyClick(from, Qt::Key_Return);
            break;
        case Exit::Tab:
            QTest::keyClick(from, Qt::Key_Tab);
            break;
        case Exit::ShiftTab:
            QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Exit::Down:
            QTest::keyClick(from, Qt::Key_Down);
            break;
        case Exit::Up:
            QTest::keyClick(from, Qt::Key_Up);
            break;
        case Exit::Click:
            QTest::mouseClick(w.grid()->viewport(), Qt::LeftButton, {},
                              w.grid()->visualRect(index(w, l.clickedOn)).center());
            break;
        }
        testsupport::runQueued();
    }
    // Where the keys go after a score the sheet takes.
    Cell after(const Leaving &l) const
    {
        const Cell o = l.over;
        const int last = int(parts().size()) - 1;
        switch (l.exit) {
        case Exit::Enter:
        case Exit::Down:
            return {o.row + 1, o.part};
        case Exit::Up:
            return {o.row - 1, o.part};
        case Exit::Tab:
            return o.part < last ? Cell{o.row, o.part + 1} : Cell{o.row + 1, 0};
        case Exit::ShiftTab:
            return o.part > 0 ? Cell{o.row, o.part - 1} : Cell{o.row - 1, last};
        case Exit::Click:
            return l.clickedOn;
        }
        return o;
    }
    // The editor open on a cell and holding the keyboard: that cell, else invalid.
    static QModelIndex editedCell(ScoreEntryWindow &w)
    {
        QWidget *focus = QApplication::focusWidget();
        ::ui::DataGrid *g = w.grid();
        QWidget *editor = g->indexWidget(g->currentIndex());
        if (!focus || !editor || (focus != editor && !editor->isAncestorOf(focus)))
            return {};
        return g->currentIndex();
    }
    // The score parts of every row as stored, "/" between them ("-" for none).
    QStringList storedScores()
    {
        QStringList columns;
        for (const QString &p : parts())
            columns << QStringLiteral("ifnull(%1, '-')").arg(p);
        QStringList out;
        for (const QVariantList &r : db().rows(
                 QStringLiteral("SELECT %1 FROM %2 ORDER BY SCLINK").arg(columns.join(','), c.quoted(subjectTable)))) {
            QStringList row;
            for (const QVariant &v : r)
                row << v.toString();
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    void clearScores()
    {
        QStringList sets;
        for (const QString &p : parts())
            sets << p + QStringLiteral(" = NULL");
        db().exec(QStringLiteral("UPDATE %1 SET %2").arg(c.quoted(subjectTable), sets.join(',')));
    }
};

} // namespace

TEST_P(ScoreKeys, ARefusalFromAnyKeyReturnsToTheRefusedCellOnce)
{
    const int last = GetParam().level == std::string("1") ? 3 : 2;
    const Leaving leavings[] = {
        {"Enter", Exit::Enter, {0, 0}, {}, 0},
        {"Tab out of the last column", Exit::Tab, {0, last}, {}, last},
        {"Tab", Exit::Tab, {1, 0}, {}, 0},
        {"Shift+Tab", Exit::ShiftTab, {1, 1}, {}, 0},
        {"Down", Exit::Down, {0, 1}, {}, 0},
        {"Up", Exit::Up, {2, 0}, {}, 0},
        {"a click on another row", Exit::Click, {0, 0}, {2, 1}, 0},
        {"a click on another column", Exit::Click, {1, 0}, {1, last}, 0},
    };
    for (const Leaving &l : leavings) {
        SCOPED_TRACE(l.name);
        told.clear();
        // What each cell should hold at the end: the save writes 0 into a part not typed.
        QList<QStringList> expected(4, QStringList(parts().size(), QStringLiteral("0")));
        const GradeEntryResult r = run([&](ScoreEntryWindow &w) {
            typeFullMarks(w);
            openAtFirstScore(w);
            // The scores of the row before the full one, Tab after each (Thai digits too).
            goTo(w, {l.over.row, 0});
            for (int p = 0; p < l.lastPartsFirst; ++p) {
                const QString score = p % 2 ? QStringLiteral("๑๘") : QStringLiteral("12");
                typeIntoCell(w, score);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                testsupport::runQueued();
                expected[l.over.row][p] = p % 2 ? QStringLiteral("18") : QStringLiteral("12");
            }
            goTo(w, l.over);
            typeIntoCell(w, QStringLiteral("๔๕")); // over every full mark
            leave(w, l);
            const bool back = settles([&] { return editedCell(w).isValid() && told.size() == 1; });
            EXPECT_TRUE(back) << "told " << told.size() << " times";
            if (!back)
                return int(QDialog::Rejected);
            EXPECT_EQ(editedCell(w), index(w, l.over)) << "the keys are back in the refused cell";
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            EXPECT_NE(editor, nullptr);
            if (!editor)
                return int(QDialog::Rejected);
            EXPECT_EQ(editor->selectedText(), editor->text());
            EXPECT_EQ(editor->text(), QStringLiteral("45"));
            // The correction goes into the refused cell; the same key then goes on as it would.
            testsupport::typeText(editor, QStringLiteral("๑๕"));
            leave(w, l);
            settles([] { return false; });
            expected[l.over.row][l.over.part] = QStringLiteral("15");
            EXPECT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
            const Cell next = after(l);
            EXPECT_EQ(w.grid()->currentIndex(), index(w, next)) << next.row << ":" << next.part;
            EXPECT_FALSE(editedCell(w).isValid() && editedCell(w) == index(w, l.over));
            return int(QDialog::Accepted);
        });
        ASSERT_EQ(r, GradeEntryResult::Saved) << prompter.told.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_TRUE(told.first().contains(QStringLiteral("45"))) << told.first().toStdString();
        QStringList rows;
        for (const QStringList &row : expected)
            rows << row.join(QLatin1Char('/'));
        EXPECT_EQ(storedScores(), rows);
        clearScores();
    }
}

// "ออก" and Escape with typed scores ask first, as a room change does, standing on "ใช่", which
// keeps them (the sheet is saved); "ไม่ใช่" leaves without them. Nothing typed: no question.
TEST_P(ScoreKeys, LeavingWithTypedScoresAsksFirst)
{
    const struct {
        const char *name;
        bool escape;  // Escape on the grid, else a click on "ออก"
        bool typed;   // a score was typed and posted
        bool pending; // a score is still in its open editor
        bool answer;
        GradeEntryResult result;
        const char *first; // the first row's first score as stored afterwards
    } cases[] = {
        {"ออก, typed, ใช่", false, true, false, true, GradeEntryResult::Saved, "12"},
        {"ออก, typed, ไม่ใช่", false, true, false, false, GradeEntryResult::Left, "-"},
        {"ออก, in the editor, ใช่", false, false, true, true, GradeEntryResult::Saved, "12"},
        {"Escape, typed, ใช่", true, true, false, true, GradeEntryResult::Saved, "12"},
        {"Escape, typed, ไม่ใช่", true, true, false, false, GradeEntryResult::Left, "-"},
        {"ออก, nothing typed", false, false, false, true, GradeEntryResult::Left, "-"},
        {"Escape, nothing typed", true, false, false, true, GradeEntryResult::Left, "-"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        prompter.asked.clear();
        prompter.standingOnNo.clear();
        prompter.setAnswer(k.answer);
        const GradeEntryResult r = run([&](ScoreEntryWindow &w) {
            typeFullMarks(w);
            openAtFirstScore(w);
            if (k.typed) {
                EXPECT_TRUE(testsupport::typeAndEnter(QStringLiteral("12")));
            }
            if (k.pending)
                typeIntoCell(w, QStringLiteral("๑๒"));
            if (k.escape) {
                w.grid()->setFocus();
                QTest::keyClick(w.grid(), Qt::Key_Escape);
            } else {
                QTest::mouseClick(w.findChild<QPushButton *>(curriculum::ui::ids::scores::Leave), Qt::LeftButton);
            }
            testsupport::runQueued();
            EXPECT_FALSE(w.isVisible());
            return w.result();
        });
        EXPECT_EQ(r, k.result);
        if (k.typed || k.pending) {
            ASSERT_EQ(prompter.asked.size(), 1);
            EXPECT_TRUE(prompter.asked.first().startsWith(QStringLiteral("คะแนนที่พิมพ์ไว้ยังไม่ได้บันทึก")))
                << prompter.asked.first().toStdString();
            EXPECT_TRUE(prompter.standingOnNo.isEmpty()) << "the question stands on ใช่";
        } else {
            EXPECT_TRUE(prompter.asked.isEmpty());
        }
        EXPECT_EQ(storedScores().value(0).section(QLatin1Char('/'), 0, 0), QString::fromUtf8(k.first));
        EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
        clearScores();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ScoreKeys,
                         ::testing::Values(scoresheettest::SheetLevel{"1", "2567", "ป.6", "ค16101", "SY1"},
                                           scoresheettest::SheetLevel{"2", "2566", "ม.2", "ค22101", "SYP"},
                                           scoresheettest::SheetLevel{"3", "2566", "ม.5", "ค32101", "SYP"}),
                         [](const ::testing::TestParamInfo<scoresheettest::SheetLevel> &info) {
                             return std::string("Level") + info.param.level;
                         });
