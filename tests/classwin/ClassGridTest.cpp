// Typing into the class window's grids: a row appended by Down on the last row, a student number
// that another student holds, and the last typed cell when the window closes.
#include "MainWindowHost.h"
#include "classwin/ClassWindowIds.h"
#include "classwin/Students.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "core/TextNumber.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "db/Database.h"
#include "support/DatabaseContents.h"
#include "support/GridKeys.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace classwin;

namespace {

struct Prompter : core::Prompter {
    QStringList asked, told;
    bool ask(const QString &q) override { asked << q; return true; }
    void inform(const QString &m) override { told << m; }
};

struct Fixture : MainWindowHost<Prompter> {
    Fixture() : MainWindowHost(QStringLiteral("2564")) {}
    ~Fixture() { closeAll(); }
    int count(const QString &where = QStringLiteral("1"))
    {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(student, where)).toInt();
    }
    // The window of ม.2 with students 00001-00003 (numbers 101-103, ชื่อ1-ชื่อ3) in its list.
    ClassWindow *openWithThreeStudents()
    {
        ClassWindow *w = open(QStringLiteral("ม.2"));
        if (!w)
            return nullptr;
        for (int i = 1; i <= 3; ++i)
            db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, SNAME, FNAME, LNAME, STATUS) VALUES (?, ?, "
                                     "'เด็กชาย', ?, 'ใจดี', 'นักเรียน')")
                          .arg(student),
                      {QStringLiteral("0000%1").arg(i), QString::number(100 + i), QStringLiteral("ชื่อ%1").arg(i)});
        w->students().refresh();
        return w;
    }
    // ม.2 in 2564 is cohort 2565.
    QString student = QStringLiteral("\"Y_2565_Std_2_Student\"");
};

using Warnings = testsupport::QtWarnings;

// The class window on its first page whose grid edits `field`, standing on that column.
ui::DataGrid *gridWith(ClassWindow *w, const QString &field)
{
    for (const ListView &v : w->views()) {
        ui::DataGrid *g = w->grid(v.grid);
        if (!g)
            continue;
        const int column = g->datasetModel()->columnOf(field);
        if (column < 0 || !(g->datasetModel()->flags(g->datasetModel()->index(0, column)) & Qt::ItemIsEditable))
            continue;
        w->showView(v.name);
        g->setCurrentIndex(g->datasetModel()->index(std::max(0, w->students().row()), column));
        return g;
    }
    return nullptr;
}

// A key pressed and released on the widget (unused keys go on to its parents, as typed keys do).
void press(QWidget *w, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

// Opens the editor of the current cell, types the text and leaves with the key (0: stays).
QLineEdit *type(ui::DataGrid *g, const QString &text, int key = 0)
{
    g->edit(g->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
    if (!editor)
        return nullptr;
    editor->selectAll();
    editor->insert(text);
    if (key)
        press(editor, key);
    QCoreApplication::processEvents();
    return editor;
}

// Every row of every table, for comparing the whole database before and after.
QMap<QString, QList<QVariantList>> everyTable(db::Database &d)
{
    QMap<QString, QList<QVariantList>> out;
    for (const QString &t : d.tables())
        out.insert(t, d.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteIdent(t))));
    return out;
}

} // namespace

TEST(ClassGrid, DownOnTheLastRowMakesAStudentOnlyWhenSomethingIsTyped)
{
    Fixture f;
    ClassWindow *w = f.open(QStringLiteral("ม.2"));
    ASSERT_NE(w, nullptr);
    f.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, NOBILL, LICENSE, FNAME, STATUS) VALUES ('00001', '000001', '101', 'ก', 'นักเรียน')")
                    .arg(f.student));
    w->students().refresh();
    ui::DataGrid *g = gridWith(w, QStringLiteral("FNAME"));
    ASSERT_NE(g, nullptr);
    g->setFocus();

    // Down and back up: nothing is written, nothing asked.
    const int questions = f.prompter.asked.size();
    w->students().last();
    press(g, Qt::Key_Down);
    EXPECT_EQ(w->students().rowCount(), 2);
    press(g, Qt::Key_Up);
    EXPECT_EQ(w->students().rowCount(), 1);
    EXPECT_EQ(f.count(), 1);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Y_2565_Std_2_Edu_1A1\"")).toInt(), 0);
    EXPECT_EQ(f.prompter.asked.size(), questions);

    // Down and only blanks typed or pasted (invisible ones too: zero-width space, byte-order mark,
    // zero-width joiner), left by Up, by Tab to the next column or by Return: the row is dropped
    // as an untouched one.
    const QString blanks[] = {QStringLiteral("   "), QStringLiteral("\u200B"), QStringLiteral("\uFEFF"),
                              QStringLiteral("\u200D"), QStringLiteral(" \u200B\u200C\u2060 ")};
    for (const QString &blank : blanks)
        for (int key : {int(Qt::Key_Up), int(Qt::Key_Tab), int(Qt::Key_Return)}) {
            SCOPED_TRACE(key);
            SCOPED_TRACE(blank.toUcs4().value(blank.startsWith(QLatin1Char(' ')) ? 1 : 0));
            w->students().last();
            g->setCurrentIndex(
                g->datasetModel()->index(w->students().row(), g->datasetModel()->columnOf(QStringLiteral("FNAME"))));
            press(g, Qt::Key_Down);
            ASSERT_EQ(w->students().rowCount(), 2);
            ASSERT_NE(type(g, blank, key), nullptr);
            w->students().checkBrowseMode();
            EXPECT_EQ(w->students().rowCount(), 1);
            EXPECT_EQ(f.count(), 1);
            EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Y_2565_Std_2_Edu_1A1\"")).toInt(), 0);
        }
    w->students().last();
    g->setCurrentIndex(g->datasetModel()->index(w->students().row(), g->datasetModel()->columnOf(QStringLiteral("FNAME"))));

    // Down and a typed name: a whole new student with his key, number and subject rows.
    press(g, Qt::Key_Down);
    ASSERT_NE(type(g, QStringLiteral("สมใจ"), Qt::Key_Up), nullptr);
    EXPECT_EQ(f.count(), 2);
    const QList<QVariantList> added = f.db().rows(
        QStringLiteral("SELECT SCLINK, NOBILL, STATUS, PLLINK FROM %1 WHERE FNAME = 'สมใจ'").arg(f.student));
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0], (QVariantList{QStringLiteral("00002"), QStringLiteral("000002"), QStringLiteral("นักเรียน"),
                                      QStringLiteral("0001")}));
    const int template11 = f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Y_2565_Std_2_Edu_00\" WHERE PLLINK = '0001' "
                                                        "AND Class = 'ม.1' AND Term = '1' AND Status IN ('A', 'B')")).toInt();
    EXPECT_GT(template11, 0);
    EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Y_2565_Std_2_Edu_1A1\" WHERE SCLINK = '00002'")).toInt(), template11);
}

// A student typed on a new row gets the key after the largest one stored, also when stored keys
// are written in Thai digits or were pasted with invisible blanks: the key of a student on record
// is never given again.
TEST(ClassGrid, ANewStudentTypedInTheListPassesKeysStoredInThaiDigits)
{
    const struct {
        std::vector<const char *> stored;
        const char *next;
    } cases[] = {
        {{"00001", "๐๐๐๐๒"}, "00003"},
        {{"๐๐๐๐๕", "00003"}, "00006"},
        {{"\u00a000004\u200b", "00001"}, "00005"},
        {{"\ufeff๐๐๐๑๙ ", "00007"}, "00020"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.next);
        Fixture f;
        ClassWindow *w = f.open(QStringLiteral("ม.2"));
        ASSERT_NE(w, nullptr);
        int n = 0;
        for (const char *key : c.stored)
            f.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, FNAME, STATUS) VALUES (?, ?, 'ก', 'นักเรียน')")
                            .arg(f.student),
                        {QString::fromUtf8(key), QString::number(101 + n++)});
        w->students().refresh();
        ui::DataGrid *g = gridWith(w, QStringLiteral("FNAME"));
        ASSERT_NE(g, nullptr);
        QApplication::setActiveWindow(g->window());
        g->setFocus();
        w->students().last();
        g->setCurrentIndex(
            g->datasetModel()->index(w->students().row(), g->datasetModel()->columnOf(QStringLiteral("FNAME"))));
        press(g, Qt::Key_Down);
        ASSERT_EQ(w->students().rowCount(), int(c.stored.size()) + 1);
        EXPECT_TRUE(testsupport::typeAndEnter(QStringLiteral("สมใจ")));
        w->students().checkBrowseMode();
        EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT SCLINK FROM %1 WHERE FNAME = 'สมใจ'").arg(f.student)).toString(),
                  QLatin1String(c.next));
        // Every student keeps a key of his own, read as a number.
        QSet<int> keys;
        const QList<QVariantList> rows = f.db().rows(QStringLiteral("SELECT SCLINK FROM %1").arg(f.student));
        for (const QVariantList &r : rows)
            keys.insert(core::arabicDigits(core::trimControl(r.value(0).toString())).toInt());
        EXPECT_EQ(keys.size(), rows.size());
        w->close();
    }
}

// A new row of the grid whose subject rows cannot be made (here a trigger refuses them) is not
// saved either: the database is as it was, the registrar is told why, and the row stays typed for
// another try, which saves him with his subject rows once they can be made.
TEST(ClassGrid, ANewStudentWhoseSubjectRowsFailIsNotSavedWithoutThem)
{
    Fixture f;
    ClassWindow *w = f.openWithThreeStudents();
    ASSERT_NE(w, nullptr);
    w->students().last();
    ui::DataGrid *g = gridWith(w, QStringLiteral("FNAME")); // on the last student's name
    ASSERT_NE(g, nullptr);
    g->setFocus();
    f.db().exec(QStringLiteral("CREATE TRIGGER stop BEFORE INSERT ON \"Y_2565_Std_2_Edu_1A1\" "
                               "BEGIN SELECT RAISE(ABORT, 'ตารางรายวิชาถูกล็อก'); END"));
    const auto before = testsupport::databaseContents(f.db());
    const qsizetype told = f.prompter.told.size();

    press(g, Qt::Key_Down);
    g->edit(g->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
    ASSERT_NE(editor, nullptr);
    testsupport::typeText(editor, QStringLiteral("สมใจ"));
    press(editor, Qt::Key_Up);
    QCoreApplication::processEvents();

    EXPECT_EQ(testsupport::changedTables(before, testsupport::databaseContents(f.db())), QStringList());
    ASSERT_EQ(f.prompter.told.mid(told).size(), 1) << f.prompter.told.mid(told).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.prompter.told.at(told), NewStudentRowsFailed + QStringLiteral("ตารางรายวิชาถูกล็อก"));
    EXPECT_TRUE(w->students().isEditing());
    EXPECT_EQ(w->students().value(QStringLiteral("FNAME")).toString(), QStringLiteral("สมใจ"));

    // Once the rows can be made, the same row saves him with them.
    f.db().exec(QStringLiteral("DROP TRIGGER stop"));
    press(g, Qt::Key_Up);
    QCoreApplication::processEvents();
    w->students().checkBrowseMode();
    const QString key =
        f.db().scalar(QStringLiteral("SELECT SCLINK FROM %1 WHERE FNAME = 'สมใจ'").arg(f.student)).toString();
    EXPECT_EQ(key, QStringLiteral("00004"));
    EXPECT_GT(
        f.db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"Y_2565_Std_2_Edu_1A1\" WHERE SCLINK = ?"), {key}).toInt(),
        0);
    EXPECT_EQ(f.prompter.told.size(), told + 1);
}

// The PP1 book and number typed in Thai digits into the list are stored in Arabic digits, so that
// the next student's number follows them (a number the counter could not read gave the next
// student a number already issued).
TEST(ClassGrid, Pp1NumbersTypedInThaiDigitsAreCountedForTheNextStudent)
{
    Fixture f;
    ClassWindow *w = f.open(QStringLiteral("ม.2"));
    ASSERT_NE(w, nullptr);
    f.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, NOBOOK, NOBILL, LICENSE, FNAME, STATUS) VALUES "
                               "('00001', '001', '000001', '101', 'ก', 'นักเรียน')")
                    .arg(f.student));
    w->students().refresh();
    const struct {
        const char *field, *typed, *stored;
    } cases[] = {{"NoBill", "๐๐๐๑๒๕", "000125"}, {"NoBook", "\u00A0๐๐๒\u200B", "002"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        ui::DataGrid *g = gridWith(w, QLatin1String(c.field));
        ASSERT_NE(g, nullptr);
        w->locateStudent(QStringLiteral("00001"));
        g->setCurrentIndex(
            g->datasetModel()->index(w->students().row(), g->datasetModel()->columnOf(QLatin1String(c.field))));
        g->edit(g->currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        testsupport::typeText(editor, QString::fromUtf8(c.typed));
        press(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        w->students().checkBrowseMode();
        EXPECT_EQ(
            f.db()
                .scalar(
                    QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = '00001'").arg(QLatin1String(c.field), f.student))
                .toString(),
            QLatin1String(c.stored));
    }

    // A new student made by Down on the last row and a typed name takes the next number of the book.
    ui::DataGrid *g = gridWith(w, QStringLiteral("FNAME"));
    ASSERT_NE(g, nullptr);
    w->students().last();
    g->setCurrentIndex(
        g->datasetModel()->index(w->students().row(), g->datasetModel()->columnOf(QStringLiteral("FNAME"))));
    press(g, Qt::Key_Down);
    ASSERT_NE(type(g, QStringLiteral("สมใจ"), Qt::Key_Up), nullptr);
    w->students().checkBrowseMode();
    EXPECT_EQ(f.db()
                  .scalar(QStringLiteral("SELECT NOBOOK || '/' || NOBILL FROM %1 WHERE FNAME = 'สมใจ'").arg(f.student))
                  .toString(),
              QStringLiteral("002/000126"));
}

TEST(ClassGrid, TypedCellsPostWithoutEditorWarningsAndATakenNumberIsTold)
{
    Fixture f;
    ClassWindow *w = f.open(QStringLiteral("ม.2"));
    ASSERT_NE(w, nullptr);
    for (int i = 1; i <= 3; ++i)
        f.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, SNAME, FNAME, LNAME, STATUS) VALUES (?, ?, 'เด็กชาย', ?, 'ใจดี', 'นักเรียน')")
                        .arg(f.student),
                    {QStringLiteral("0000%1").arg(i), QString::number(100 + i), QStringLiteral("ชื่อ%1").arg(i)});
    w->students().refresh();
    ui::DataGrid *g = gridWith(w, QStringLiteral("LICENSE"));
    ASSERT_NE(g, nullptr);
    w->students().first();

    f.prompter.told.clear(); // what the start-up told
    Warnings warnings;
    // Each way of leaving a typed cell posts it, with no complaint of the view about its editor.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Tab), int(Qt::Key_Down)}) {
        SCOPED_TRACE(key);
        const QString sclink = w->currentSclink();
        ASSERT_NE(type(g, QStringLiteral("9%1").arg(key % 100), key), nullptr);
        w->students().checkBrowseMode();
        EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT LICENSE FROM %1 WHERE SCLINK = ?").arg(f.student), {sclink}).toString(),
                  QStringLiteral("9%1").arg(key % 100));
        g->setCurrentIndex(g->datasetModel()->index(0, g->datasetModel()->columnOf(QStringLiteral("LICENSE"))));
    }
    EXPECT_TRUE(warnings.list.filter(QStringLiteral("editor")).isEmpty()) << warnings.list.join('\n').toStdString();
    EXPECT_TRUE(f.prompter.told.isEmpty()) << f.prompter.told.join(QLatin1Char('\n')).toStdString();

    // A number another student holds: the warning names him; the value stays as typed.
    const QString holder = f.db().scalar(QStringLiteral("SELECT LICENSE FROM %1 WHERE SCLINK = '00003'").arg(f.student)).toString();
    w->locateStudent(QStringLiteral("00001"));
    ASSERT_NE(type(g, holder, Qt::Key_Return), nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.prompter.told.size(), 1);
    EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("เลขประจำตัวนักเรียน %1 ซ้ำกับ เด็กชายชื่อ3  ใจดี (รหัส 00003)").arg(holder)))
        << f.prompter.told[0].toStdString();
    w->students().checkBrowseMode();
    EXPECT_EQ(f.count(QStringLiteral("LICENSE = '%1'").arg(holder)), 2);

    // A cell still open when the window closes reaches the database.
    w->locateStudent(QStringLiteral("00002"));
    ASSERT_NE(type(g, QStringLiteral("777")), nullptr);
    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.count(QStringLiteral("SCLINK = '00002' AND LICENSE = '777'")), 1);
    EXPECT_TRUE(warnings.list.filter(QStringLiteral("editor")).isEmpty()) << warnings.list.join('\n').toStdString();
}

// A number typed into the list that another student holds is told whatever form either is
// written in: Thai digits, leading zeros, blanks pasted around the stored one.
TEST(ClassGrid, ATakenNumberIsToldWhateverDigitsEitherIsWrittenIn)
{
    const struct {
        const char *stored, *typed;
        bool told;
    } cases[] = {
        {"๐๐๑๒", "12", true},  {"\u00a012\u200b", "๑๒", true}, {"0012", "๐๐๐๑๒", true},
        {" 12 ", "012", true}, {"๐๐๑๒", "121", false},         {"\u00a0", "๑", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        Fixture f;
        ClassWindow *w = f.openWithThreeStudents();
        ASSERT_NE(w, nullptr);
        f.db().exec(QStringLiteral("UPDATE %1 SET LICENSE = ? WHERE SCLINK = '00003'").arg(f.student),
                    {QString::fromUtf8(c.stored)});
        w->students().refresh();
        ui::DataGrid *g = gridWith(w, QStringLiteral("LICENSE"));
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(w->locateStudent(QStringLiteral("00001")));
        QApplication::setActiveWindow(g->window());
        g->setFocus();
        g->setCurrentIndex(
            g->datasetModel()->index(w->students().row(), g->datasetModel()->columnOf(QStringLiteral("LICENSE"))));
        f.prompter.told.clear();
        EXPECT_TRUE(testsupport::typeAndEnter(QString::fromUtf8(c.typed)));
        QCoreApplication::processEvents();
        w->students().checkBrowseMode();
        if (c.told) {
            ASSERT_EQ(f.prompter.told.size(), 1) << f.prompter.told.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("ซ้ำกับ เด็กชายชื่อ3  ใจดี (รหัส 00003)")))
                << f.prompter.told[0].toStdString();
        } else {
            EXPECT_TRUE(f.prompter.told.isEmpty()) << f.prompter.told.join(QLatin1Char('\n')).toStdString();
        }
        // The number stays as typed, read as its reader reads it.
        EXPECT_EQ(
            f.db().scalar(QStringLiteral("SELECT LICENSE FROM %1 WHERE SCLINK = '00001'").arg(f.student)).toString(),
            core::readStudentNumber(QString::fromUtf8(c.typed)).text);
        w->close();
    }
}

// Enter in a cell being typed, in a list whose Enter opens the student: the value is stored on
// that student first, then the student opens, once; the cursor stays on him.
TEST(ClassGrid, EnterInATypedCellStoresTheValueThenOpensTheStudentOnce)
{
    Fixture f;
    ClassWindow *w = f.openWithThreeStudents();
    ASSERT_NE(w, nullptr);
    ui::DataGrid *g = gridWith(w, QStringLiteral("LICENSE"));
    ASSERT_NE(g, nullptr);
    w->locateStudent(QStringLiteral("00002"));
    QStringList opened; // the student opened, and his number as stored at that moment
    QObject::connect(w, &ClassWindow::studentActivated, w, [&](const QString &sclink) {
        opened << sclink + QLatin1Char('=') +
                f.db()
                    .scalar(QStringLiteral("SELECT LICENSE FROM %1 WHERE SCLINK = ?").arg(f.student), {sclink})
                    .toString();
    });
    Warnings warnings;
    g->edit(g->currentIndex());
    auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("777"));
    QTest::keyClick(editor, Qt::Key_Return);
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringList{QStringLiteral("00002=777")});
    EXPECT_EQ(w->currentSclink(), QStringLiteral("00002"));
    EXPECT_TRUE(warnings.list.filter(QStringLiteral("commitData")).isEmpty()) << warnings.list.join('\n').toStdString();
}

// A student number and rooms typed with keys in Thai digits into the class list's cells are
// stored in Arabic digits, as the record windows and the imports store them.
TEST(ClassGrid, ThaiDigitsTypedIntoTheListAreStoredAsArabic)
{
    Fixture f;
    ClassWindow *w = f.open(QStringLiteral("ม.2"));
    ASSERT_NE(w, nullptr);
    f.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, SNAME, FNAME, LNAME, STATUS) VALUES "
                               "('00001', '100', 'เด็กชาย', 'ชื่อ', 'ใจดี', 'นักเรียน')")
                    .arg(f.student));
    w->students().refresh();
    const struct {
        const char *field, *typed, *stored;
    } cases[] = {{"LICENSE", "๐๓๐๐๔", "03004"}, {"Room01", "๓", "3"}, {"Room02", "๑๒", "12"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        ui::DataGrid *g = gridWith(w, QLatin1String(c.field));
        ASSERT_NE(g, nullptr);
        w->locateStudent(QStringLiteral("00001"));
        g->setCurrentIndex(g->datasetModel()->index(w->students().row(), g->datasetModel()->columnOf(QLatin1String(c.field))));
        g->edit(g->currentIndex());
        auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editor, &down);
            QKeyEvent up(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editor, &up);
        }
        press(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        w->students().checkBrowseMode();
        EXPECT_EQ(f.db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = '00001'").arg(QLatin1String(c.field), f.student)).toString(),
                  QLatin1String(c.stored));
    }
    EXPECT_TRUE(f.prompter.told.filter(QStringLiteral("ไม่ถูกต้อง")).isEmpty()) << f.prompter.told.join(QLatin1Char('\n')).toStdString();
}

// The registrar types a long name into the list and closes the window while another program
// holds a write transaction on the school's file: the window says the name is not saved and
// stays open with it, and so does the program; the database is as it was. Once the other program is done, closing again
// saves the name and nothing else.
TEST(ClassGrid, ACellTheDatabaseRefusesAtClosingKeepsTheWindowOpenAndIsTold)
{
    Fixture f;
    ClassWindow *w = f.open(QStringLiteral("ม.2"));
    ASSERT_NE(w, nullptr);
    f.db().exec(
        QStringLiteral(
            "INSERT INTO %1 (SCLINK, NOBILL, LICENSE, FNAME, STATUS) VALUES ('00001', '000001', '101', 'ก', 'นักเรียน')")
            .arg(f.student));
    w->students().refresh();
    ui::DataGrid *g = gridWith(w, QStringLiteral("FNAME"));
    ASSERT_NE(g, nullptr);
    const QString name = QStringLiteral("ปิยะมหาราชาลัยศรีสุนทรวิเศษสมบูรณ์พัฒนาวงศ์");
    f.prompter.told.clear();
    const auto before = everyTable(f.db());

    db::Database other(f.db().path());
    other.execScript(QStringLiteral("BEGIN IMMEDIATE; CREATE TABLE other_program (x)"));
    ASSERT_NE(type(g, name), nullptr);
    const QPointer<ClassWindow> alive(w);
    w->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(alive && !alive->isHidden());
    ASSERT_EQ(f.prompter.told.size(), 1);
    EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("ยังไม่ได้บันทึก"))) << f.prompter.told[0].toStdString();
    EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("โปรแกรมอื่นกำลังใช้ฐานข้อมูลอยู่")))
        << f.prompter.told[0].toStdString();
    // Nor does the program end with it: the main window closes its children first.
    EXPECT_FALSE(f.w.close());
    ASSERT_TRUE(alive && !alive->isHidden());
    EXPECT_EQ(f.prompter.told.size(), 2);
    other.execScript(QStringLiteral("ROLLBACK"));
    EXPECT_TRUE(everyTable(f.db()) == before);

    w->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.prompter.told.size(), 2);
    // The name, and nothing else, is written.
    auto expected = before;
    qsizetype fname = -1;
    const QStringList columns = f.db().columns(QStringLiteral("Y_2565_Std_2_Student"));
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(QLatin1String("FNAME"), Qt::CaseInsensitive) == 0)
            fname = i;
    ASSERT_GE(fname, 0);
    ASSERT_EQ(expected[QStringLiteral("Y_2565_Std_2_Student")].size(), 1);
    expected[QStringLiteral("Y_2565_Std_2_Student")][0][fname] = name;
    const auto after = everyTable(f.db());
    EXPECT_EQ(after.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString();
}

// Opening the student on a row whose typed number the database refuses (another program holds a
// write transaction on the school's file), by Enter in the cell and by the menu's "แก้ไข": the
// registrar is told, no one is opened, the number stays typed in the row and the database is as
// it was; once the other program is done, the same key opens him with his number stored.
TEST(ClassGrid, OpeningAStudentWhoseRowTheDatabaseRefusesTellsAndOpensNoOne)
{
    Fixture f;
    ClassWindow *w = f.openWithThreeStudents();
    ASSERT_NE(w, nullptr);
    QStringList opened;
    QObject::connect(w, &ClassWindow::studentActivated, w, [&](const QString &sclink) { opened << sclink; });
    ui::DataGrid *g = gridWith(w, QStringLiteral("LICENSE"));
    ASSERT_NE(g, nullptr);
    const struct {
        const char *name;
        std::function<void(QLineEdit *)> open;
    } ways[] = {
        {"Enter in the cell", [](QLineEdit *editor) { QTest::keyClick(editor, Qt::Key_Return); }},
        {"the menu's item", [&](QLineEdit *) { w->action(ids::EditStudent)->trigger(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        w->locateStudent(QStringLiteral("00002"));
        g->setCurrentIndex(
            g->datasetModel()->index(w->students().row(), g->datasetModel()->columnOf(QStringLiteral("LICENSE"))));
        const QString typed = QStringLiteral("9%1").arg(opened.size());
        f.prompter.told.clear();
        opened.clear();
        const auto before = everyTable(f.db());
        {
            db::Database other(f.db().path());
            other.execScript(QStringLiteral("BEGIN IMMEDIATE; CREATE TABLE other_program (x)"));
            g->edit(g->currentIndex());
            auto *editor = qobject_cast<QLineEdit *>(g->indexWidget(g->currentIndex()));
            ASSERT_NE(editor, nullptr);
            editor->selectAll();
            QTest::keyClicks(editor, typed);
            EXPECT_NO_THROW({
                way.open(editor);
                for (int i = 0; i < 4; ++i)
                    QCoreApplication::processEvents();
            });
            EXPECT_TRUE(opened.isEmpty()) << opened.join(',').toStdString();
            ASSERT_FALSE(f.prompter.told.isEmpty());
            EXPECT_TRUE(f.prompter.told.last().contains(QStringLiteral("โปรแกรมอื่นกำลังใช้ฐานข้อมูลอยู่")))
                << f.prompter.told.last().toStdString();
            EXPECT_TRUE(w->students().isEditing());
            EXPECT_EQ(w->students().value(QStringLiteral("LICENSE")).toString(), typed);
            other.execScript(QStringLiteral("ROLLBACK"));
        }
        EXPECT_TRUE(everyTable(f.db()) == before);
        // Done again with the file free: he opens, his number stored.
        w->action(ids::EditStudent)->trigger();
        EXPECT_EQ(opened, QStringList{QStringLiteral("00002")});
        EXPECT_EQ(f.count(QStringLiteral("SCLINK = '00002' AND LICENSE = '%1'").arg(typed)), 1);
    }
}
