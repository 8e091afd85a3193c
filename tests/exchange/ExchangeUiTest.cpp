// The mapping dialog and the class window's import and export commands, offscreen.

#include "ExchangeCohort.h"
#include "classwin/ClassWindowIds.h"
#include "classwin/MainWindowHost.h"
#include "classwin/ProblemFixer.h"
#include "classwin/Students.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Cp874.h"
#include "core/TextNumber.h"
#include "core/ThaiDate.h"
#include "exchange/ColumnMapping.h"
#include "exchange/classio/MisreadText.h"
#include "exchange/classio/ParticularsImport.h"
#include "exchange/classio/ScoreImport.h"
#include "exchange/ui/ExchangeCommands.h"
#include "exchange/ui/ExchangeIds.h"
#include "exchange/ui/ImportDialogs.h"
#include "formats/Spreadsheet.h"
#include "school/Catalogue.h"
#include "support/DatabaseContents.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTableWidget>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/GridKeys.h" // typing as a registrar does, Thai too
#include <QClipboard>

using namespace exchange;
using exchange::ui::ExchangeCommands;
using exchange::ui::ImportDataDialog;
using exchange::ui::RegisExportDialog;
using exchange::ui::TargetChooser;
using exchangetest::writeXlsx;

namespace {

struct ExchangeUiPrompter : core::Prompter {
    bool answer = true;
    QStringList asked, told, standingOnNo;
    bool ask(const QString &q) override { asked << q; return answer; }
    bool askDefaultNo(const QString &q) override
    {
        standingOnNo << q;
        return ask(q);
    }
    void inform(const QString &m) override { told << m; }
};

const QList<QStringList> kThaiSheet = {
    {QStringLiteral("ลำดับ"), QStringLiteral("เลขประจำตัวนักเรียน"), QStringLiteral("ชื่อ - ชื่อสกุล"), QStringLiteral("ท11101"),
     QStringLiteral("ค11101"), QStringLiteral("ว11101"), QStringLiteral("หมายเหตุ")},
    {QStringLiteral("1"), QStringLiteral("01234"), QStringLiteral("เด็กชายสมชาย ใจดี"), QStringLiteral("4"), QStringLiteral("3.5"),
     QStringLiteral("3"), QString()},
    {QStringLiteral("2"), QStringLiteral("01235"), QStringLiteral("เด็กหญิงสมหญิง รักเรียน"), QStringLiteral("3"), QStringLiteral("4"),
     QStringLiteral("2.5"), QStringLiteral("ย้ายเข้า")},
    {QStringLiteral("3"), QStringLiteral("01236"), QStringLiteral("เด็กชายมานะ ขยันดี"), QStringLiteral("2.5"), QStringLiteral("3"),
     QStringLiteral("4"), QString()},
};




struct ExchangeUiFixture : MainWindowHost<ExchangeUiPrompter> {
    ExchangeUiFixture() : MainWindowHost(QStringLiteral("2564")) { exchange::ui::installExchangeCommands(); }
    ExchangeCommands *cmds = nullptr;
    QTemporaryDir dir;

    void openClass(const QString &cls)
    {
        ASSERT_TRUE(open(cls));
        cmds = cw->findChild<ExchangeCommands *>(QStringLiteral("ExchangeCommands"));
        ASSERT_TRUE(cmds);
    }
    QString table(const QString &suffix) const { return cw->cohort().quoted(suffix); }
    void student(const QString &sclink, const QString &license)
    {
        db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, Status, FNAME, PLLINK) VALUES (?, ?, 'นักเรียน', 'เดิม', '0001')")
                      .arg(table(QStringLiteral("Student"))),
                  {sclink, license});
        cw->students().refresh();
    }
};

} // namespace

TEST(ImportDialog, TargetRowChooserStatusAndEdits)
{
    TargetChooser chooser;
    chooser.setTargets({kStudentNumberTarget, QStringLiteral("ท11101")});
    EXPECT_EQ(chooser.targets().size(), 2);
    ImportDataDialog d({school::Level::A(), QStringLiteral("2569")}, chooser);
    EXPECT_EQ(d.objectName(), exchange::ui::ids::mapping::DialogA);
    formats::StringGrid g(4, 8);
    g.setCell(1, 0, kStudentNumberTarget);
    g.setCell(2, 0, QStringLiteral("ท11101"));
    g.setCell(3, 0, QStringLiteral("C"));
    g.setCell(2, 1, QStringLiteral("ไทย"));
    d.setGrid(g);

    QStringList labels;
    std::optional<QString> answer = QString();
    d.chooseTarget = [&](const QString &label) { labels << label; return answer; };
    d.selectCell(2, 0); // OK with an empty text clears the target
    EXPECT_EQ(labels, QStringList{QStringLiteral("ไทย ->>")});
    EXPECT_EQ(d.grid().cell(2, 0), QString());
    answer = std::nullopt; // Cancel changes nothing
    d.selectCell(1, 0);
    EXPECT_EQ(d.grid().cell(1, 0), kStudentNumberTarget);
    d.selectCell(3, 7); // a data cell: status only
    EXPECT_EQ(labels.size(), 2);
    EXPECT_EQ(d.statusLabel()->text(), QStringLiteral("คอลัมน์ 4 แถว 8 : นำเข้าเป็น C"));
    d.selectCell(0, 3);
    EXPECT_EQ(d.statusLabel()->text(), QStringLiteral("คอลัมน์ 1 แถว 4 : ไม่นำเข้า"));
    // A Thai title, the instruction over the grid and Thai buttons.
    EXPECT_EQ(d.windowTitle(), QStringLiteral("จับคู่คอลัมน์ของแฟ้มกับข้อมูลที่จะนำเข้า"));
    auto *howTo = d.findChild<QLabel *>(exchange::ui::ids::mapping::Instruction);
    ASSERT_NE(howTo, nullptr);
    EXPECT_TRUE(howTo->text().contains(QStringLiteral("คลิกช่องในแถวแรกเพื่อเลือกหรือเปลี่ยน")));
    EXPECT_EQ(d.findChild<QPushButton *>(exchange::ui::ids::mapping::Ok)->text(), QStringLiteral("ตกลง"));
    EXPECT_EQ(d.findChild<QPushButton *>(exchange::ui::ids::mapping::Cancel)->text(), QStringLiteral("ยกเลิก"));
    d.table()->item(0, 3)->setText(QStringLiteral("ท11101")); // typed straight into the target row
    EXPECT_EQ(d.grid().cell(3, 0), QStringLiteral("ท11101"));
    EXPECT_EQ(d.scoreKind(), ScoreKind::Grade);
    EXPECT_EQ(d.fullMarks(), 100.0);

    ImportDataDialog b({school::Level::B(), QStringLiteral("2569")}, chooser);
    EXPECT_EQ(b.objectName(), exchange::ui::ids::mapping::Dialog);
    EXPECT_EQ(b.findChildren<QRadioButton *>().size(), 5);
    b.setScoreKind(ScoreKind::Final);
    EXPECT_EQ(b.scoreKind(), ScoreKind::Final);
}

// The full mark of a score import is typed as the score window's are: Thai and full-width digits
// are their number, blanks pasted around it are dropped; a text that is no number leaves the
// full mark it had.
TEST(ImportDialog, FullMarkTypedInOtherDigitsIsItsNumber)
{
    const struct {
        const char *typed;
        double fullMark;
        bool pasted; // pasted whole, else typed key by key
    } cases[] = {{"๕๐", 50, false},   {"８０", 80, false},     {"๑๒.๕", 12.5, false},       {"0", 0, false},
                 {"abc", 100, false}, {" ๖๐\u200b", 60, true}, {"\ufeff45\u00a0", 45, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        TargetChooser chooser;
        ImportDataDialog d({school::Level::B(), QStringLiteral("2569")}, chooser);
        d.show();
        auto *box = d.findChild<QWidget *>(exchange::ui::ids::mapping::FullMarks);
        ASSERT_NE(box, nullptr);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (c.pasted) {
            QApplication::clipboard()->setText(QString::fromUtf8(c.typed));
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        } else {
            testsupport::typeText(box, QString::fromUtf8(c.typed));
        }
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(d.fullMarks(), c.fullMark);
    }
}

// The chooser offers its list with an empty text; OK gives what was chosen or typed, Cancel
// nothing.
TEST(ImportDialog, ChooserGivesTheTextOrNothing)
{
    TargetChooser chooser;
    chooser.setTargets({kStudentNumberTarget, QStringLiteral("ท11101")});
    for (const bool ok : {true, false}) {
        QString shownLabel, shownText;
        QTimer::singleShot(0, &chooser, [&] {
            shownLabel = chooser.label()->text();
            shownText = chooser.comboBox()->currentText();
            chooser.comboBox()->setEditText(QStringLiteral("ท11101"));
            ok ? chooser.accept() : chooser.reject();
        });
        const std::optional<QString> got = chooser.choose(QStringLiteral("ไทย ->>"));
        EXPECT_EQ(shownLabel, QStringLiteral("ไทย ->>"));
        EXPECT_EQ(shownText, QString());
        EXPECT_EQ(got, ok ? std::optional<QString>(QStringLiteral("ท11101")) : std::nullopt);
    }
}

// A Thai workbook loaded and proposed shows in the dialog as it will be imported. With
// ZORV_SCREENSHOTS set, the dialog's picture is saved there.
TEST(ImportDialog, ShowsALoadedThaiWorkbook)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("คะแนน ป.1.xlsx"));
    writeXlsx(file, kThaiSheet);
    formats::StringGrid g;
    loadImportFile(g, file);
    g.setCell(0, 0, kChooseTargetCaption);
    proposeTargets(g, {kStudentNumberTarget, QStringLiteral("ท11101"), QStringLiteral("ค11101")});
    TargetChooser chooser;
    ImportDataDialog d({school::Level::A(), QStringLiteral("2569")}, chooser);
    d.setGrid(g);
    d.show();
    d.table()->setCurrentCell(2, 4);
    EXPECT_EQ(d.table()->rowCount(), 5);
    EXPECT_EQ(d.table()->item(0, 2)->text(), kStudentNumberTarget);
    EXPECT_EQ(d.table()->item(0, 6)->text(), QStringLiteral("F")); // no target: the reader's letter
    EXPECT_EQ(d.table()->item(3, 3)->text(), QStringLiteral("เด็กหญิงสมหญิง รักเรียน"));
    EXPECT_EQ(d.statusLabel()->text(), QStringLiteral("คอลัมน์ 5 แถว 3 : นำเข้าเป็น ท11101"));
    const QByteArray out = qgetenv("ZORV_SCREENSHOTS");
    if (!out.isEmpty())
        d.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/import-mapping-dialog.png"));
}

// The score import from the class window's menu: a workbook mapped by its headings, confirmed,
// written; the particulars import adds a student the list then shows.
TEST(ExchangeCommands, LevelAImportsFromTheMenu)
{
    ExchangeUiFixture f;
    f.openClass(QStringLiteral("ป.1"));
    db::Database &db = f.db();
    f.student(QStringLiteral("90001"), QStringLiteral("01234"));
    db.exec(QStringLiteral("INSERT INTO %1 (Class, Status, EDCODE, PLLINK) VALUES ('ป.1', 'A', 'ท19901', '0001')").arg(f.table(QStringLiteral("Edu_00"))));
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, Status) VALUES ('90001', 'ท19901', 'A')").arg(f.table(QStringLiteral("Edu_1A"))));
    const QString xlsx = f.dir.filePath(QStringLiteral("คะแนน.xlsx"));
    writeXlsx(xlsx, {{kStudentNumberTarget, QStringLiteral("ท19901")}, {QStringLiteral("1234"), QStringLiteral("3.5")}});
    f.cmds->openFiles = [&](bool several) {
        EXPECT_FALSE(several);
        return QStringList{xlsx};
    };
    int shown = 0;
    f.cmds->showMapping = [&](ImportDataDialog &d) {
        ++shown;
        EXPECT_EQ(d.grid().cell(2, 0), QStringLiteral("ท19901"));
        EXPECT_EQ(d.grid().cell(0, 0), kChooseTargetCaption);
        return true;
    };
    f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.scores));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(f.prompter.asked.contains(kImportQuestion));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT GP FROM %1 WHERE SCLINK = '90001'").arg(f.table(QStringLiteral("Edu_1A")))).toString(),
              QStringLiteral("3.5"));

    // Particulars: a number not on record adds a student whom the list shows at once.
    const int listed = f.cw->students().rowCount();
    const QString csv = f.dir.filePath(QStringLiteral("นักเรียน.csv"));
    testsupport::writeFile(csv, "\xEF\xBB\xBF" + QStringLiteral("เลขประจำตัวนักเรียน,ชื่อ,ชื่อสกุล\r\n77777,มานี,มีนา\r\n").toUtf8());
    f.cmds->openFiles = [&](bool) { return QStringList{csv}; };
    f.cmds->showMapping = [](ImportDataDialog &d) {
        EXPECT_FALSE(d.optionsPanel()->isVisibleTo(&d));
        return true;
    };
    f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.particulars));
    EXPECT_EQ(f.cw->students().rowCount(), listed + 1);
    EXPECT_EQ(f.cw->students().value(QStringLiteral("LICENSE")).toString(), QStringLiteral("77777"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT FNAME || LNAME FROM %1 WHERE LICENSE = '77777'").arg(f.table(QStringLiteral("Student")))).toString(),
              QStringLiteral("มานีมีนา"));

    // A file that cannot be read is a message; nothing is shown.
    f.cmds->openFiles = [&](bool) { return QStringList{f.dir.filePath(QStringLiteral("ไม่มี.xlsx"))}; };
    shown = 0;
    f.prompter.told.clear();
    f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.scores));
    EXPECT_EQ(shown, 0);
    ASSERT_EQ(f.prompter.told.size(), 1);
    EXPECT_TRUE(f.prompter.told.first().contains(QStringLiteral("ไม่มี.xlsx")));
}

// Names, a religion, a father's and a plan's name pasted into a spreadsheet from a web page or a chat, with
// no-break spaces, zero-width spaces and byte-order marks around and inside them, imported as
// particulars into a class of each level (levels B and C take the cells untrimmed): the
// database afterwards is the one before with the student's fields set to the clean texts, as a
// line reads them, and nothing else.
TEST(ExchangeCommands, ParticularsImportStoresPastedNamesWithoutInvisibleBlanks)
{
    const struct {
        const char *column, *heading;
        QString cell;
        const char *stored;
    } cells[] = {
        {"FNAME", "ชื่อ", QStringLiteral("\u00A0สม\u200Bหญิง\u00A0"), "สมหญิง"},
        {"LNAME", "ชื่อสกุล", QStringLiteral("\uFEFFใจ\u00A0ดี\u200B"), "ใจ ดี"},
        {"Religion", "ศาสนา", QStringLiteral("\u200B\u200Bพุทธ\u2060"), "พุทธ"},
        {"FFNAME", "ชื่อบิดา", QStringLiteral("สม  ศักดิ์\u00AD"), "สม  ศักดิ์"},
        {"DEST", "DEST", QStringLiteral("\u200Bวิทย์\u00A0-\u00A0คณิต\u00A0"), "วิทย์ - คณิต"}, // the plan's name
    };
    ExchangeUiFixture f;
    db::Database &db = f.db();
    for (const char *cls : {"ป.2", "ม.2", "ม.5"}) {
        SCOPED_TRACE(cls);
        f.closeAll();
        f.openClass(QString::fromUtf8(cls));
        f.student(QStringLiteral("90001"), QStringLiteral("01234"));
        const QString student = f.table(QStringLiteral("Student"));
        const auto contents = testsupport::databaseContents(db);
        QString csv = QStringLiteral("เลขประจำตัวนักเรียน");
        QString line = QStringLiteral("01234");
        for (const auto &c : cells) {
            csv += u',' + QString::fromUtf8(c.heading);
            line += u',' + c.cell;
        }
        // The fields as set by hand to the clean texts: what the import must leave.
        {
            db::Transaction tx(db);
            for (const auto &c : cells)
                db.exec(
                    QStringLiteral("UPDATE %1 SET %2 = ? WHERE SCLINK = '90001'").arg(student, QLatin1String(c.column)),
                    {QString::fromUtf8(c.stored)});
            const auto expected = testsupport::databaseContents(db);
            tx.rollback();
            ASSERT_EQ(testsupport::databaseContents(db), contents);

            const QString file = f.dir.filePath(QString::fromUtf8(cls) + QStringLiteral(".csv"));
            testsupport::writeFile(
                file, "\xEF\xBB\xBF" + (csv + QStringLiteral("\r\n") + line + QStringLiteral("\r\n")).toUtf8());
            f.cmds->openFiles = [&](bool) { return QStringList{file}; };
            f.cmds->showMapping = [](ImportDataDialog &) { return true; };
            f.prompter.told.clear();
            f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.of(f.cw->cohort().shellLevel()).particulars));
            ASSERT_EQ(f.prompter.told.size(), 1);
            EXPECT_TRUE(f.prompter.told.first().contains(QStringLiteral("ปรับปรุงข้อมูลนักเรียน 1 คน: 01234")))
                << f.prompter.told.first().toStdString();
            const auto after = testsupport::databaseContents(db);
            EXPECT_EQ(testsupport::changedTables(expected, after), QStringList());
            for (const auto &c : cells)
                EXPECT_EQ(db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = '90001'")
                                        .arg(QLatin1String(c.column), student))
                              .toString(),
                          QString::fromUtf8(c.stored))
                    << c.column;
        }
    }
}

// Student particulars saved as "CSV" by a spreadsheet program on a Thai Windows (Windows-874),
// which wrote "?" for each letter the code page lacks: "José" as "Jos?", a Lao surname as
// "?????". Imported from the class window's menu into a class with one student on record and
// two the file would add with those names: neither of the two is added, each row is listed
// with what to do, and the database afterwards is the one the same file gives without their
// rows, read from UTF-8. Imported again from the UTF-8 copy, they are added with every letter.
TEST(ExchangeCommands, ParticularsImportAddsNoStudentWhoseNameAWindows874FileLost)
{
    const QString cp874 = testsupport::fixture(QStringLiteral("exchange/lost-letters/particulars-cp874.csv"));
    const QString utf8 = testsupport::fixture(QStringLiteral("exchange/lost-letters/particulars-utf8.csv"));
    const auto importFrom = [](ExchangeUiFixture &f, const QString &file) {
        f.cmds->openFiles = [file](bool) { return QStringList{file}; };
        f.cmds->showMapping = [](ImportDataDialog &) { return true; };
        f.prompter.told.clear();
        f.prompter.asked.clear();
        f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.of(f.cw->cohort().shellLevel()).particulars));
        return f.prompter.told.join(u'\n');
    };
    const auto classWithOneStudent = [](ExchangeUiFixture &f) {
        f.openClass(QStringLiteral("ม.2"));
        f.student(QStringLiteral("90001"), QStringLiteral("01234"));
    };
    // What the file may write: its rows of the student on record and of the student whose names
    // the code page holds, read from UTF-8.
    ExchangeUiFixture written;
    classWithOneStudent(written);
    {
        QStringList lines = QString::fromUtf8(testsupport::readFile(utf8)).split(QStringLiteral("\r\n"));
        lines.removeAt(2); // 01232, ສົມໃຈ
        lines.removeAt(1); // 01231, José
        const QString file = written.dir.filePath(QStringLiteral("written.csv"));
        testsupport::writeFile(file, "\xEF\xBB\xBF" + lines.join(QStringLiteral("\r\n")).toUtf8());
        const QString told = importFrom(written, file);
        ASSERT_TRUE(told.contains(QStringLiteral("เพิ่มนักเรียนใหม่ 1 คน: 01233"))) << told.toStdString();
    }

    ExchangeUiFixture f;
    classWithOneStudent(f);
    const QString told = importFrom(f, cp874);
    // The question before the import counts the students it will write.
    EXPECT_TRUE(f.prompter.asked.join(u'\n').contains(QStringLiteral("ปรับปรุงข้อมูลนักเรียนเดิม 1 คน เพิ่มนักเรียนใหม่ 1 คน")))
        << f.prompter.asked.join(u'\n').toStdString();
    // Each database's school record holds the school's name enciphered anew: the rest is compared.
    const auto contents = [](ExchangeUiFixture &of) {
        auto c = testsupport::databaseContents(of.db());
        c.remove(school::global::Station);
        return c;
    };
    EXPECT_EQ(testsupport::changedTables(contents(written), contents(f)), QStringList());
    const QString why = QStringLiteral("มี \"?\" แทนอักขระที่แฟ้มภาษาไทย (Windows-874) เก็บไม่ได้ "
                                       "ให้บันทึกแฟ้มเป็น .xlsx หรือ CSV UTF-8 แล้วนำเข้าใหม่");
    const QStringList lines = told.split(u'\n');
    for (const QString &line : {QStringLiteral("ปรับปรุงข้อมูลนักเรียน 1 คน: 01234"),
                                QStringLiteral("เพิ่มนักเรียนใหม่ 1 คน: 01233"), QStringLiteral("ไม่ได้นำเข้า 2 แถว:"),
                                QStringLiteral("แถว 2: ไม่ได้เพิ่มนักเรียนเลขประจำตัว 01231 เพราะ ชื่อ \"Jos?\" ") + why,
                                QStringLiteral("แถว 3: ไม่ได้เพิ่มนักเรียนเลขประจำตัว 01232 เพราะ ชื่อสกุล \"?????\" ") + why})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\n" << told.toStdString();

    // Saved as UTF-8 and imported again: the two are added with their names whole.
    const QString again = importFrom(f, utf8);
    EXPECT_TRUE(again.contains(QStringLiteral("เพิ่มนักเรียนใหม่ 2 คน: 01231, 01232"))) << again.toStdString();
    EXPECT_EQ(f.db().rows(QStringLiteral("SELECT LICENSE, FNAME, LNAME FROM %1 WHERE LICENSE IN ('01231', '01232') "
                                         "ORDER BY LICENSE")
                              .arg(f.table(QStringLiteral("Student")))),
              QList<QVariantList>({{QStringLiteral("01231"), QStringLiteral("José"), QStringLiteral("ใจดี")},
                                   {QStringLiteral("01232"), QStringLiteral("สมใจ"), QStringLiteral("ສົມໃຈ")}}));
}

// Every score import ends with its summary: an import that matches nobody says so with the
// numbers; on level A the imported students' averages are worked out at once.
TEST(ExchangeCommands, ScoreImportEndsWithItsSummaryAndLevelAAverages)
{
    ExchangeUiFixture f;
    f.openClass(QStringLiteral("ป.4")); // the averages count ป.4 to ป.6
    db::Database &db = f.db();
    f.student(QStringLiteral("90001"), QStringLiteral("01234"));
    db.exec(QStringLiteral("UPDATE %1 SET Year04 = '2564', CGPA04 = '0'").arg(f.table(QStringLiteral("Student"))));
    db.exec(QStringLiteral("INSERT INTO %1 (Class, Status, EDCODE, PLLINK, EDUNIT) VALUES ('ป.4', 'A', 'ท19901', '0001', 40)")
                .arg(f.table(QStringLiteral("Edu_00"))));
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, Status, EDUNIT) VALUES ('90001', 'ท19901', 'A', 40)")
                .arg(f.table(QStringLiteral("Edu_4A"))));
    f.cmds->showMapping = [](ImportDataDialog &) { return true; };

    const QString nobody = f.dir.filePath(QStringLiteral("ไม่ตรง.xlsx"));
    writeXlsx(nobody, {{kStudentNumberTarget, QStringLiteral("ท19901")},
                       {QStringLiteral("5551"), QStringLiteral("3")},
                       {QStringLiteral("5552"), QStringLiteral("3")},
                       {QStringLiteral("5553"), QStringLiteral("3")}});
    f.cmds->openFiles = [&](bool) { return QStringList{nobody}; };
    f.prompter.told.clear();
    f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.scores));
    ASSERT_EQ(f.prompter.told.size(), 1);
    EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("บันทึก 0 คน"))) << f.prompter.told[0].toStdString();
    EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("ไม่พบนักเรียน 3 คน: 5551, 5552, 5553"))) << f.prompter.told[0].toStdString();

    const QString one = f.dir.filePath(QStringLiteral("คะแนน.xlsx"));
    writeXlsx(one, {{kStudentNumberTarget, QStringLiteral("ท19901")}, {QStringLiteral("1234"), QStringLiteral("3")}});
    f.cmds->openFiles = [&](bool) { return QStringList{one}; };
    f.prompter.told.clear();
    f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.scores));
    ASSERT_EQ(f.prompter.told.size(), 1);
    EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("บันทึก 1 คน: 1234"))) << f.prompter.told[0].toStdString();
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT LETGP FROM %1 WHERE SCLINK = '90001'").arg(f.table(QStringLiteral("Student")))).toDouble(),
                     3.0);
}

// School MIS on level A: several files, each with its own mapping dialog and no question; Cancel
// on the first imports only the second; a student without the subject's row gets one.
TEST(ExchangeCommands, LevelASchoolMisTakesSeveralFiles)
{
    ExchangeUiFixture f;
    f.openClass(QStringLiteral("ป.1"));
    db::Database &db = f.db();
    f.student(QStringLiteral("90001"), QStringLiteral("01234"));
    db.exec(QStringLiteral("INSERT INTO %1 (Class, Status, EDCODE, PLLINK) VALUES ('ป.1', 'A', 'ท19901', '0001'), ('ป.1', 'A', 'ค19901', '0001')")
                .arg(f.table(QStringLiteral("Edu_00"))));
    const QString first = f.dir.filePath(QStringLiteral("ไทย.csv"));
    const QString second = f.dir.filePath(QStringLiteral("คณิต.xlsx"));
    testsupport::writeFile(first, "\xEF\xBB\xBF" + QStringLiteral("รหัสนักเรียน,ท19901 ภาษาไทย\r\n'01234,4\r\n").toUtf8());
    writeXlsx(second, {{QStringLiteral("รหัสนักเรียน"), QStringLiteral("ค19901 คณิตศาสตร์")}, {QStringLiteral("'01234"), QStringLiteral("3")}});
    f.cmds->openFiles = [&](bool several) {
        EXPECT_TRUE(several);
        return QStringList{first, second};
    };
    int shown = 0;
    f.cmds->showMapping = [&](ImportDataDialog &) { return ++shown == 2; };
    f.prompter.asked.clear();
    f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.misScores));
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(f.prompter.asked.isEmpty());
    const auto grades = db.rows(QStringLiteral("SELECT EDCODE, DEST, GP FROM %1 WHERE SCLINK = '90001' ORDER BY EDCODE").arg(f.table(QStringLiteral("Edu_1A"))));
    ASSERT_EQ(grades.size(), 1);
    EXPECT_EQ(grades[0][0].toString(), QStringLiteral("ค19901"));
    EXPECT_EQ(grades[0][1].toString(), QStringLiteral("คณิตศาสตร์"));
    EXPECT_EQ(grades[0][2].toString(), QStringLiteral("3"));
}

// Levels B and C ask for the recomputation whenever a file was loaded, also after Cancel; a file
// without a student-number column is told.
TEST(ExchangeCommands, LevelBRecomputesAfterAnyLoadedFile)
{
    ExchangeUiFixture f;
    f.openClass(QStringLiteral("ม.1"));
    const QString csv = f.dir.filePath(QStringLiteral("scores.csv"));
    testsupport::writeFile(csv, "a,b\r\n1,2\r\n");
    f.cmds->openFiles = [&](bool) { return QStringList{csv}; };
    f.cmds->showMapping = [](ImportDataDialog &) { return false; };
    f.prompter.asked.clear();
    f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.b.scores));
    EXPECT_EQ(f.prompter.asked, QStringList{classwin::RecomputeQuestion});

    f.cmds->showMapping = [](ImportDataDialog &) { return true; };
    f.prompter.asked.clear();
    f.prompter.told.clear();
    f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.b.misScores)); // School MIS: no "รหัสนักเรียน" heading
    EXPECT_EQ(f.prompter.asked, (QStringList{kImportQuestion, classwin::RecomputeQuestion}));
    EXPECT_EQ(f.prompter.told, QStringList{kNoStudentNumberMessage});
}

// A class list whose first line is its title, as schools print them: the proposal finds no
// heading there, so the registrar picks each column's target in the dialog, and the heading line
// comes in as the first data row. It names no student: no student "เลขประจำตัวนักเรียน" is
// added, the summary says the line was not imported, and the students of the list are.
TEST(ExchangeCommands, ParticularsOfAListWithATitleLineAddNoStudentFromItsHeadings)
{
    ExchangeUiFixture f;
    f.openClass(QStringLiteral("ป.1"));
    f.student(QStringLiteral("90001"), QStringLiteral("01234"));
    const QString sheet = f.dir.filePath(QStringLiteral("รายชื่อ.xlsx"));
    writeXlsx(
        sheet,
        {{QStringLiteral("รายชื่อนักเรียนชั้นประถมศึกษาปีที่ 1/1 ปีการศึกษา 2564")},
         {QStringLiteral("ลำดับ"), QStringLiteral("เลขประจำตัวนักเรียน"), QStringLiteral("ชื่อ"), QStringLiteral("ชื่อสกุล")},
         {QStringLiteral("1"), QStringLiteral("01234"), QStringLiteral("สมชาย"), QStringLiteral("ใจดี")},
         {QStringLiteral("2"), QStringLiteral("01299"), QStringLiteral("มานี"), QStringLiteral("มีนา")}});
    f.cmds->openFiles = [&](bool) { return QStringList{sheet}; };
    f.cmds->showMapping = [](ImportDataDialog &d) {
        const QStringList picked{kStudentNumberTarget, QStringLiteral("ชื่อ"), QStringLiteral("ชื่อสกุล")};
        qsizetype next = 0;
        d.chooseTarget = [&](const QString &) { return std::optional<QString>(picked.value(next++)); };
        for (int c = 2; c <= 4; ++c)
            d.selectCell(c, 0);
        return true;
    };
    f.prompter.told.clear();
    f.prompter.asked.clear();
    f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.particulars));
    // The question counts what the import then does.
    EXPECT_EQ(f.prompter.asked, QStringList{exchange::particularsQuestion({1, 1})});
    ASSERT_EQ(f.prompter.told.size(), 1);
    const QString summary = f.prompter.told[0];
    EXPECT_TRUE(summary.contains(QStringLiteral("เพิ่มนักเรียนใหม่ 1 คน: 01299"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("ไม่ได้นำเข้า 1 แถว"))) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("เลขประจำตัวนักเรียนต้องมีตัวเลข"))) << summary.toStdString();
    QStringList students;
    for (const QVariantList &r : f.db().rows(QStringLiteral("SELECT LICENSE, FNAME, LNAME FROM %1 ORDER BY SCLINK")
                                                 .arg(f.table(QStringLiteral("Student")))))
        students << r.value(0).toString() + u' ' + r.value(1).toString() + u' ' + r.value(2).toString();
    EXPECT_EQ(students, (QStringList{QStringLiteral("01234 สมชาย ใจดี"), QStringLiteral("01299 มานี มีนา")}));
}

// A class list saved as .xls whose birth dates were typed with their Buddhist-era year as the
// date's year (5/1/2555): the particulars import gives the students the days typed, as it does
// from the .xlsx of the same sheet (the .xls gave 1/1/2555, four days early).
TEST(ExchangeCommands, BirthDatesOfAnXlsListAreTheDaysTyped)
{
    for (const char *file : {"lo-dates.xls", "lo-dates.xlsx"}) {
        SCOPED_TRACE(file);
        ExchangeUiFixture f;
        f.openClass(QStringLiteral("ป.1"));
        f.student(QStringLiteral("90001"), QStringLiteral("01234"));
        f.student(QStringLiteral("90002"), QStringLiteral("01235"));
        const QString sheet = testsupport::fixture(QStringLiteral("exchange/") + QLatin1String(file));
        f.cmds->openFiles = [&](bool) { return QStringList{sheet}; };
        f.cmds->showMapping = [](ImportDataDialog &d) {
            d.chooseTarget = [](const QString &) { return std::optional<QString>(QString()); };
            d.selectCell(3, 0); // the time of entry is not imported
            return true;
        };
        f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.particulars));
        QStringList days;
        for (const QVariantList &r : f.db().rows(QStringLiteral("SELECT LICENSE, BDATE, BMONTH, BYEAR FROM %1 "
                                                                "WHERE SCLINK IN ('90001', '90002') ORDER BY SCLINK")
                                                     .arg(f.table(QStringLiteral("Student")))))
            days << QStringList{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                r.value(3).toString()}
                        .join(u' ');
        EXPECT_EQ(days, (QStringList{QStringLiteral("01234 5 มกราคม 2555"), QStringLiteral("01235 31 ธันวาคม 2554")}));
    }
}

// A teacher's score sheet whose headings were typed in Thai digits or pasted with a zero-width
// space: OK in the mapping dialog as it opens imports every subject column, and the summary
// counts the students whose scores the database then holds.
TEST(ExchangeCommands, ScoreSheetWithThaiDigitHeadingsImportsEverySubject)
{
    ExchangeUiFixture f;
    f.openClass(QStringLiteral("ม.1"));
    db::Database &db = f.db();
    f.student(QStringLiteral("90001"), QStringLiteral("01234"));
    f.student(QStringLiteral("90002"), QStringLiteral("01235"));
    for (const char *code : {"ท21101", "ค21101"}) {
        db.exec(
            QStringLiteral(
                "INSERT INTO %1 (Class, Term, Status, EDCODE, PLLINK, EDUNIT) VALUES ('ม.1', '1', 'A', ?, '0001', 1)")
                .arg(f.table(QStringLiteral("Edu_00"))),
            {QString::fromUtf8(code)});
        for (const char *s : {"90001", "90002"})
            db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, Status, EDUNIT) VALUES (?, ?, 'A', 1)")
                        .arg(f.table(QStringLiteral("Edu_1A1"))),
                    {QLatin1String(s), QString::fromUtf8(code)});
    }
    const QString sheet = f.dir.filePath(QStringLiteral("คะแนน.xlsx"));
    writeXlsx(sheet,
              {{QStringLiteral("เลขประจำตัว\u200Bนักเรียน"), QStringLiteral("ท๒๑๑๐๑"), QStringLiteral("ค21\u200B101")},
               {QStringLiteral("๐๑๒๓๔"), QStringLiteral("๔"), QStringLiteral("0")},
               {QStringLiteral("01235"), QStringLiteral("3.5"), QStringLiteral("๒")}});
    f.cmds->openFiles = [&](bool) { return QStringList{sheet}; };
    f.cmds->showMapping = [](ImportDataDialog &) { return true; };
    f.prompter.told.clear();
    f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.b.scores));
    ASSERT_FALSE(f.prompter.told.isEmpty());
    EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("บันทึก 2 คน"))) << f.prompter.told[0].toStdString();
    const auto grades = db.rows(QStringLiteral("SELECT SCLINK, EDCODE, GP FROM %1 ORDER BY SCLINK, EDCODE")
                                    .arg(f.table(QStringLiteral("Edu_1A1"))));
    QStringList got;
    for (const QVariantList &r : grades)
        got << r.value(0).toString() + u' ' + r.value(1).toString() + u' ' + r.value(2).toString();
    EXPECT_EQ(got,
              (QStringList{QStringLiteral("90001 ค21101 0"), QStringLiteral("90001 ท21101 4"),
                           QStringLiteral("90002 ค21101 2"), QStringLiteral("90002 ท21101 3.5")}));
}

// The exports: the particulars of the list with the overwrite question, and a results file;
// a class without enrolled students says so and writes nothing.
TEST(ExchangeCommands, CsvExports)
{
    ExchangeUiFixture f;
    f.openClass(QStringLiteral("ป.2"));
    f.student(QStringLiteral("90001"), QStringLiteral("01234"));
    const exchange::ClassExportMenu menu = exchange::classExportMenu(f.cw->cohort());
    const QString chosen = f.dir.filePath(QStringLiteral("รายชื่อ"));
    f.cmds->saveFile = [&](const QString &proposed) {
        EXPECT_TRUE(proposed.endsWith(QStringLiteral("_รายละเอียดของนักเรียน_") + f.cw->titleText() + QStringLiteral(".csv")))
            << proposed.toStdString();
        // The dialog offers the format written, then every file.
        EXPECT_EQ(exchange::ui::ExchangeCommands::saveFilter(proposed), QStringLiteral("CSV (*.csv);;ทุกแฟ้ม (*)"));
        return chosen;
    };
    f.prompter.told.clear();
    f.trigger(menu.particularsItem);
    // Done, and where.
    EXPECT_EQ(f.prompter.told, QStringList{exchange::ui::exportedMessage(chosen + QStringLiteral(".csv"))});
    EXPECT_TRUE(f.prompter.told.value(0).contains(QDir::toNativeSeparators(chosen + QStringLiteral(".csv"))));
    const QByteArray first = testsupport::readFile(chosen + QStringLiteral(".csv"));
    EXPECT_TRUE(formats::decodeTextFile(first).contains(kStudentNumberTarget));
    EXPECT_TRUE(formats::decodeTextFile(first).contains(QStringLiteral("01234")));

    // A name ending in ".xlsx" (even an existing file's) gets the CSV file's own extension.
    const QString sheet = f.dir.filePath(QStringLiteral("รายชื่อ2.xlsx"));
    testsupport::writeFile(sheet, "a workbook");
    f.cmds->saveFile = [&](const QString &) { return sheet; };
    f.prompter.told.clear();
    f.trigger(menu.particularsItem);
    EXPECT_EQ(f.prompter.told, QStringList{exchange::ui::exportedMessage(f.dir.filePath(QStringLiteral("รายชื่อ2.csv")))});
    EXPECT_EQ(testsupport::readFile(sheet), QByteArray("a workbook"));
    EXPECT_FALSE(QFile::exists(sheet + QStringLiteral(".csv")));
    EXPECT_EQ(exchange::ui::ExchangeCommands::saveFilter(QStringLiteral("BookPP2568.xlsx")), QStringLiteral("Excel (*.xlsx);;ทุกแฟ้ม (*)"));
    f.cmds->saveFile = [&](const QString &) { return chosen; };

    testsupport::writeFile(chosen + QStringLiteral(".csv"), "keep");
    f.prompter.answer = false;
    f.prompter.asked.clear();
    f.trigger(menu.particularsItem);
    EXPECT_EQ(f.prompter.asked, QStringList{QStringLiteral("ต้องการบันทึกทับข้อมูลเดิม")});
    EXPECT_EQ(testsupport::readFile(chosen + QStringLiteral(".csv")), QByteArray("keep"));

    f.prompter.answer = true;
    const QString results = f.dir.filePath(QStringLiteral("ผล"));
    f.cmds->saveFile = [&](const QString &) { return results; };
    f.prompter.told.clear();
    f.trigger(menu.results[1].name); // ป.2
    EXPECT_TRUE(formats::decodeTextFile(testsupport::readFile(results + QStringLiteral(".csv"))).startsWith(QStringLiteral("SCLINK,เลขประจำตัวนักเรียน")));
    EXPECT_EQ(f.prompter.told, QStringList{exchange::ui::exportedMessage(results + QStringLiteral(".csv"))});

    f.db().exec(QStringLiteral("UPDATE %1 SET Status = 'ออกก่อน'").arg(f.table(QStringLiteral("Student"))));
    const QString none = f.dir.filePath(QStringLiteral("ว่าง"));
    f.cmds->saveFile = [&](const QString &) { return none; };
    f.prompter.told.clear();
    f.trigger(menu.averages.name);
    EXPECT_EQ(f.prompter.told, QStringList{QStringLiteral("ไม่มีข้อมูล")});
    EXPECT_FALSE(QFile::exists(none + QStringLiteral(".csv")));
}

// Every row of every table of the open class's cohort, for "the class is as it was" checks.
QString cohortDump(db::Database &db, const curriculum::Cohort &cohort)
{
    QString out;
    const QString prefix = cohort.table(QString());
    for (const QString &t : db.tables()) {
        if (!t.startsWith(prefix, Qt::CaseInsensitive))
            continue;
        out += t + QLatin1Char('\n');
        for (const QVariantList &r :
             db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteIdent(t)))) {
            for (const QVariant &v : r)
                out += (v.isNull() ? QStringLiteral("<null>") : v.toString()) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// The particulars of a class exported, opened in LibreOffice and saved as a workbook (which
// turns "02001" into 2001, a telephone number into a number without its first zero and an
// identity number into a number), then imported again: the question says every student will be
// updated and none added, and the class is exactly as it was. particulars-p2.csv is the export of
// this class (checked here; ZORV_REMAKE_FIXTURES=1 writes it anew) and
// particulars-p2-libreoffice.xlsx its LibreOffice copy (tests/fixtures/exchange/roundtrip/make_roundtrip.sh).
TEST(ExchangeCommands, ParticularsRoundTripThroughLibreOfficeLeavesTheClassAsItWas)
{
    ExchangeUiFixture f;
    f.openClass(QStringLiteral("ป.2"));
    db::Database &db = f.db();
    const curriculum::Cohort cohort = f.cw->cohort();
    db.exec(QStringLiteral("DELETE FROM %1").arg(f.table(QStringLiteral("Student_Default"))));
    db.exec(QStringLiteral("INSERT INTO %1 (YEAR01, YEAR02, NATION, RELIGION, START) VALUES ('2563', '2564', 'ไทย', "
                           "'พุทธ', '16 พฤษภาคม 2563')")
                .arg(f.table(QStringLiteral("Student_Default"))));
    const classwin::StudyPlan plan = classwin::studyPlans(db, cohort).first();
    const struct {
        const char *license, *sname, *fname, *lname, *idcode, *ftel, *bdate, *bmonth, *byear, *no;
    } students[] = {
        {"02001", "เด็กชาย", "ศุภวิชญ์พัฒนาการณ์", "ศรีสุวรรณวัฒนาเจริญกิจกุล", "1103700012345", "0812345678", "5", "เมษายน",
         "2556", "1"},
        {"02002", "เด็กหญิง", "ปวีณ์ธิดารัตนาภรณ์", "เจริญรุ่งเรืองศรีสวัสดิ์วงศ์", "1103700012346", "021234567", "19", "ธันวาคม",
         "2556", "2"},
        {"00417", "เด็กชาย", "ธนกฤต", "ใจดี", "3100600123457", "", "1", "มกราคม", "2557", "3"},
    };
    for (const auto &s : students) {
        const QString key = classwin::addStudent(db, cohort, plan);
        db.exec(QStringLiteral("UPDATE %1 SET LICENSE = ?, SNAME = ?, FNAME = ?, LNAME = ?, IDCODE = ?, FTEL = ?, "
                               "BDate = ?, BMONTH = ?, "
                               "BYEAR = ?, No_02 = ?, Room02 = '1', Sex = 'ชาย' WHERE SCLINK = ?")
                    .arg(f.table(QStringLiteral("Student"))),
                {QString::fromUtf8(s.license), QString::fromUtf8(s.sname), QString::fromUtf8(s.fname),
                 QString::fromUtf8(s.lname), QString::fromUtf8(s.idcode),
                 *s.ftel ? QVariant(QString::fromUtf8(s.ftel)) : QVariant(), QString::fromUtf8(s.bdate),
                 QString::fromUtf8(s.bmonth), QString::fromUtf8(s.byear), QString::fromUtf8(s.no).toInt(), key});
    }
    f.cw->students().refresh();

    // The export is the file the fixture was made from.
    const QString exported = f.dir.filePath(QStringLiteral("particulars.csv"));
    f.cmds->saveFile = [&](const QString &) { return exported; };
    f.trigger(exchange::classExportMenu(cohort).particularsItem);
    const QString csvFixture = testsupport::fixture(QStringLiteral("exchange/roundtrip/particulars-p2.csv"));
    if (qEnvironmentVariableIsSet("ZORV_REMAKE_FIXTURES")) {
        QFile::remove(csvFixture);
        ASSERT_TRUE(QFile::copy(exported, csvFixture));
    }
    ASSERT_EQ(testsupport::readFile(exported), testsupport::readFile(csvFixture))
        << "the export changed: remake the round-trip fixtures (tests/fixtures/exchange/roundtrip/make_roundtrip.sh)";

    const QString before = cohortDump(db, cohort);
    f.cmds->openFiles = [&](bool) {
        return QStringList{testsupport::fixture(QStringLiteral("exchange/roundtrip/particulars-p2-libreoffice.xlsx"))};
    };
    f.cmds->showMapping = [](ImportDataDialog &) { return true; };
    f.prompter.asked.clear();
    f.prompter.told.clear();
    f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.particulars));
    EXPECT_EQ(f.prompter.asked, QStringList{exchange::particularsQuestion({3, 0})});
    EXPECT_EQ(f.prompter.told, QStringList{QStringLiteral("นำเข้าข้อมูลเสร็จ\nปรับปรุงข้อมูลนักเรียน 0 คน\n"
                                                          "ข้อมูลในแฟ้มตรงกับที่มีอยู่แล้ว 3 คน (ไม่ได้เปลี่ยน)")});
    EXPECT_EQ(cohortDump(db, cohort), before);
}

// The students a particulars file adds are the students the class window's own "เพิ่ม" makes:
// the same row of defaults (the cohort's default particulars and class years included), the same
// subject rows and the same detail rows (national test, English particulars on level B), apart
// from their keys and what the file gives.
TEST(ExchangeCommands, ParticularsImportAddsStudentsAsTheClassWindowDoes)
{
    for (const char *cls : {"ป.2", "ม.1"}) {
        SCOPED_TRACE(cls);
        ExchangeUiFixture f;
        f.openClass(QString::fromUtf8(cls));
        db::Database &db = f.db();
        const curriculum::Cohort cohort = f.cw->cohort();
        db.exec(QStringLiteral("UPDATE %1 SET YEAR01 = '2564', NATION = 'ไทย', RELIGION = 'พุทธ', START = '17 พฤษภาคม "
                               "2564', FROMSC = 'โรงเรียนเดิม'")
                    .arg(f.table(QStringLiteral("Student_Default"))));
        f.trigger(classwin::ids::NewStudent);
        ASSERT_EQ(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(f.table(QStringLiteral("Student")))).toInt(),
                  1);
        const QString csv = f.dir.filePath(QStringLiteral("ใหม่.csv"));
        testsupport::writeFile(
            csv, "\xEF\xBB\xBF" + QStringLiteral("เลขประจำตัวนักเรียน,ชื่อ\r\n22222,ข\r\n33333,ค\r\n").toUtf8());
        f.cmds->openFiles = [&](bool) { return QStringList{csv}; };
        f.cmds->showMapping = [](ImportDataDialog &) { return true; };
        f.trigger(QLatin1String((cohort.shellLevel().isPrimary() ? exchange::ui::ids::ImportItemsByLevel.a
                                                                 : exchange::ui::ids::ImportItemsByLevel.b)
                                    .particulars));
        // Every column but the keys and what the file wrote.
        const auto row = [&](const QString &sclink) {
            QStringList out;
            const QList<QVariantList> rows = db.rows(
                QStringLiteral("SELECT * FROM %1 WHERE SCLINK = ?").arg(f.table(QStringLiteral("Student"))), {sclink});
            const QStringList columns = db.columns(cohort.table(QStringLiteral("Student")));
            for (int c = 0; rows.size() == 1 && c < columns.size(); ++c)
                if (!QStringList{QStringLiteral("STD_ID"), QStringLiteral("SCLINK"), QStringLiteral("NOBILL"),
                                 QStringLiteral("LICENSE"), QStringLiteral("FNAME")}
                         .contains(columns[c], Qt::CaseInsensitive))
                    out << columns[c] + QLatin1Char('=') +
                            (rows[0][c].isNull() ? QStringLiteral("<null>") : rows[0][c].toString());
            return out;
        };
        const QStringList made = row(QStringLiteral("00001"));
        ASSERT_FALSE(made.isEmpty());
        EXPECT_TRUE(made.contains(QStringLiteral("Year01=2564"))) << made.join(u' ').toStdString();
        for (const QString &added : {QStringLiteral("00002"), QStringLiteral("00003")}) {
            SCOPED_TRACE(added.toStdString());
            EXPECT_EQ(row(added), made);
            for (const QString &t : classwin::studentRowTables(db, cohort))
                EXPECT_EQ(
                    db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SCLINK = ?").arg(db::quoteIdent(t)),
                              {added})
                        .toInt(),
                    db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SCLINK = '00001'").arg(db::quoteIdent(t)))
                        .toInt())
                    << t.toStdString();
        }
    }
}

// A class list saved by LibreOffice (tests/fixtures/exchange/birthdates/make_birthdates.sh): its
// "เลขที่" column is the open class's roll number, not the PP1's number; its birth dates (date
// cells, a Thai date typed as text) fill day, month name and Buddhist year, a day alone is the
// day, and the one that is no date is listed with its row and leaves the student's as it was.
// The summary says exactly that, and nothing else of the class changes.
TEST(ExchangeCommands, ClassListWithRollNumbersAndBirthDatesFromLibreOffice)
{
    ExchangeUiFixture f;
    f.openClass(QStringLiteral("ป.2"));
    db::Database &db = f.db();
    const QString student = f.table(QStringLiteral("Student"));
    const char *names[] = {"ศุภวิชญ์", "ปวีณ์ธิดา", "ธนกฤต", "มานี", "มานะ"};
    for (int i = 0; i < 5; ++i)
        db.exec(QStringLiteral(
                    "INSERT INTO %1 (SCLINK, LICENSE, Status, FNAME, PLLINK, NOBILL, No_02, BDate, BMONTH, BYEAR) "
                    "VALUES (?, ?, 'นักเรียน', ?, '0001', ?, 0, '9', 'มีนาคม', '2550')")
                    .arg(student),
                {QStringLiteral("0000%1").arg(i + 1), QStringLiteral("0200%1").arg(i + 1), QString::fromUtf8(names[i]),
                 QStringLiteral("00004%1").arg(i + 1)});
    // Their detail rows, as the list gives them when it passes over them.
    classwin::keepDetailRows(db, f.cw->cohort(),
                             QStringList{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003"),
                                         QStringLiteral("00004"), QStringLiteral("00005")});
    f.cw->students().refresh();
    const QString before = cohortDump(db, f.cw->cohort());
    f.cmds->openFiles = [](bool) {
        return QStringList{testsupport::fixture(QStringLiteral("exchange/birthdates/birth-dates-libreoffice.xlsx"))};
    };
    QStringList proposed;
    f.cmds->showMapping = [&](ImportDataDialog &d) {
        for (int c = 1; c < d.grid().colCount(); ++c)
            proposed << d.grid().cell(c, 0);
        return true;
    };
    f.prompter.asked.clear();
    f.prompter.told.clear();
    f.trigger(QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.particulars));
    EXPECT_EQ(
        proposed,
        (QStringList{QStringLiteral("ป.2 เลขที่"), kStudentNumberTarget, QStringLiteral("ชื่อ"), QStringLiteral("วันเกิด")}));
    EXPECT_EQ(f.prompter.asked, QStringList{exchange::particularsQuestion({5, 0})});
    EXPECT_EQ(f.prompter.told,
              QStringList{QStringLiteral("นำเข้าข้อมูลเสร็จ\nปรับปรุงข้อมูลนักเรียน 5 คน: 02001, 02002, 02003, 02004, 02005\n"
                                         "วันเกิดที่อ่านไม่ได้ 1 แถว (ไม่ได้บันทึกวันเกิดของแถวนั้น): แถว 5: 31/02/2558")});
    const QStringList expected = {
        QStringLiteral("02001 1 19 เมษายน 2558 000041"), QStringLiteral("02002 2 29 กุมภาพันธ์ 2559 000042"),
        QStringLiteral("02003 3 5 ธันวาคม 2558 000043"), QStringLiteral("02004 4 9 มีนาคม 2550 000044"),
        QStringLiteral("02005 5 7 มีนาคม 2550 000045")};
    QStringList written;
    for (const QVariantList &r :
         db.rows(QStringLiteral("SELECT LICENSE, No_02, BDate, BMONTH, BYEAR, NOBILL FROM %1 ORDER BY LICENSE")
                     .arg(student))) {
        QStringList cells;
        for (const QVariant &v : r)
            cells << v.toString();
        written << cells.join(u' ');
    }
    EXPECT_EQ(written, expected);
    // Nothing else changed.
    db.exec(QStringLiteral("UPDATE %1 SET No_02 = 0, BDate = '9', BMONTH = 'มีนาคม', BYEAR = '2550'").arg(student));
    EXPECT_EQ(cohortDump(db, f.cw->cohort()), before);
}

// A CSV file saved as UTF-8 without a byte-order mark is read as Thai ANSI and its headings come
// out garbled: every import that reads CSV says so, with the remedy, before the mapping dialog,
// and writes nothing.
TEST(ExchangeCommands, CsvInUtf8WithoutMarkIsToldBeforeAnythingIsWritten)
{
    const struct {
        const char *cls;
        QString item;
    } imports[] = {{"ป.1", QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.particulars)},
                   {"ป.1", QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.scores)},
                   {"ม.1", QLatin1String(exchange::ui::ids::ImportItemsByLevel.b.misScores)},
                   {"ม.6", QStringLiteral("N25581")}}; // O-NET, five subjects
    for (const auto &k : imports) {
        SCOPED_TRACE(k.item.toStdString());
        ExchangeUiFixture f;
        f.openClass(QString::fromUtf8(k.cls));
        f.student(QStringLiteral("90001"), QStringLiteral("01234"));
        const QString csv = f.dir.filePath(QStringLiteral("utf8.csv"));
        testsupport::writeFile(csv, QStringLiteral("เลขประจำตัวนักเรียน,ชื่อ,รหัสนักเรียน\r\n01234,สมชาย,'01234\r\n").toUtf8());
        f.cmds->openFiles = [&](bool) { return QStringList{csv}; };
        int shown = 0;
        f.cmds->showMapping = [&](ImportDataDialog &) { return ++shown > 0; };
        const QString before = cohortDump(f.db(), f.cw->cohort());
        f.prompter.told.clear();
        f.prompter.answer = false; // the O-NET subject set and the recomputation are not the file's
        f.trigger(k.item);
        EXPECT_EQ(shown, 0);
        ASSERT_EQ(f.prompter.told.size(), 1);
        EXPECT_EQ(f.prompter.told[0],
                  QStringLiteral("ไม่ได้นำเข้าข้อมูลจากแฟ้ม utf8.csv ไม่มีข้อมูลใดถูกบันทึก\n") + exchange::misreadUtf8Advice());
        EXPECT_EQ(cohortDump(f.db(), f.cw->cohort()), before);
    }
}

// A score sheet or a class list saved as CSV and cut short (a copy broken off in the middle of
// the last student's line) is refused with the reason before the mapping dialog: the student's
// stored scores and name stay as they were, nothing is said to be imported.
TEST(ExchangeCommands, CsvCutShortIsToldAndChangesNothing)
{
    const QString misHeadings = QStringLiteral("รหัสนักเรียน,ชื่อ,ชื่อสกุล,ท11101 ภาษาไทย");
    const QString headings = QStringLiteral("เลขประจำตัวนักเรียน,ชื่อ,ชื่อสกุล,ท11101");
    const struct {
        const char *cls;
        QString item;
        QString headings;
        const char *mark; // before each student number
    } imports[] = {{"ป.1", QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.particulars), headings, ""},
                   {"ป.1", QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.scores), headings, ""},
                   {"ม.1", QLatin1String(exchange::ui::ids::ImportItemsByLevel.b.scores), headings, ""},
                   {"ม.1", QLatin1String(exchange::ui::ids::ImportItemsByLevel.b.misScores), misHeadings, "'"}};
    for (const auto &k : imports) {
        SCOPED_TRACE(k.item.toStdString());
        ExchangeUiFixture f;
        f.openClass(QString::fromUtf8(k.cls));
        f.student(QStringLiteral("90001"), QStringLiteral("01234"));
        f.student(QStringLiteral("90002"), QStringLiteral("01235"));
        const bool a = f.cw->cohort().shellLevel().isPrimary();
        const QString rows = a ? QStringLiteral("Edu_1A") : QStringLiteral("Edu_1A1");
        f.db().exec(QStringLiteral("INSERT INTO %1 (Class, Term, Status, EDCODE, PLLINK, EDUNIT) "
                                   "VALUES (?, ?, 'A', 'ท11101', '0001', 1)")
                        .arg(f.table(QStringLiteral("Edu_00"))),
                    {f.cw->cohort().classText(1), a ? QString() : QStringLiteral("1")});
        for (const char *s : {"90001", "90002"})
            f.db().exec(
                QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, Status, SYT, GP) VALUES (?, 'ท11101', 'A', 85, '4')")
                    .arg(f.table(rows)),
                {QLatin1String(s)});
        // As Excel's "CSV UTF-8" saves it, then cut inside the last student's name.
        const QByteArray whole = "\xEF\xBB\xBF" +
            QStringLiteral("%1\r\n%201234,สมชาย,ใจดี,80\r\n%201235,สมหญิง,รักเรียน,79.5\r\n")
                .arg(k.headings, QLatin1String(k.mark))
                .toUtf8();
        const QString csv = f.dir.filePath(QStringLiteral("คะแนน.csv"));
        testsupport::writeFile(csv, whole.left(whole.indexOf("สมหญิง") + 4));
        f.cmds->openFiles = [&](bool) { return QStringList{csv}; };
        int shown = 0;
        f.cmds->showMapping = [&](ImportDataDialog &) { return ++shown > 0; };
        const QString before = cohortDump(f.db(), f.cw->cohort());
        f.prompter.told.clear();
        f.prompter.answer = false; // level B's recomputation after a loaded file is not the file's
        f.trigger(k.item);
        EXPECT_EQ(shown, 0);
        ASSERT_EQ(f.prompter.told.size(), 1);
        EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("แฟ้มไม่สมบูรณ์ บรรทัดที่ 3")))
            << f.prompter.told[0].toStdString();
        EXPECT_FALSE(f.prompter.told[0].contains(QStringLiteral("นำเข้าข้อมูลเสร็จ"))) << f.prompter.told[0].toStdString();
        EXPECT_EQ(cohortDump(f.db(), f.cw->cohort()), before);
    }
}

// The registration system's files of level B: the chosen class-terms name the files; a subject
// file kept by the user keeps its grade file too, and the end message lists what was written.
TEST(ExchangeCommands, RegisSubjectAndGradeFilesOfLevelB)
{
    ExchangeUiFixture f;
    f.openClass(QStringLiteral("ม.1"));
    f.student(QStringLiteral("00001"), QStringLiteral("5001"));
    f.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, DEST, EdUnit, GP, Status, EduSort) VALUES ('00001', 'ท21102', 'ภาษาไทย', 1.5, '3', 'A', 1)")
                    .arg(f.table(QStringLiteral("Edu_3A2"))));
    f.cmds->showRegisDialog = [&](RegisExportDialog &d) {
        for (QCheckBox *b : d.boxes())
            b->setChecked(false);
        d.boxes()[5]->setChecked(true); // ม.3 ภาคเรียนที่ 2
        d.setFolder(f.dir.path());
        return true;
    };
    f.prompter.told.clear();
    f.trigger(exchange::ui::ids::RegisSubjectsAndGrades);
    const QString subject = f.dir.filePath(QStringLiteral("ImportSubject_lowersecondary_32.xlsx"));
    const QString grade = f.dir.filePath(QStringLiteral("ImportGrade_lowersecondary_32.xlsx"));
    ASSERT_TRUE(QFile::exists(subject));
    ASSERT_TRUE(QFile::exists(grade));
    ASSERT_EQ(f.prompter.told.size(), 1);
    EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("ImportGrade_lowersecondary_32.xlsx")));
    const formats::SheetCells g = formats::readXlsx(grade);
    ASSERT_EQ(g.rows, 2);
    EXPECT_EQ(g.at(1, 1), QStringLiteral("2"));
    EXPECT_EQ(g.at(2, 1), QStringLiteral("ท21102-661"));

    // Declining the subject file's overwrite leaves the grade file alone.
    QFile::remove(grade);
    f.prompter.answer = false;
    f.trigger(exchange::ui::ids::RegisSubjectsAndGrades);
    EXPECT_FALSE(QFile::exists(grade));
}

// The PP3-online workbooks: both files from one name (a typed ending is not doubled), current
// students only, numbers by length then text; read back from both formats.
TEST(ExchangeCommands, Pp3OnlineWorkbooks)
{
    ExchangeUiFixture f;
    f.openClass(QStringLiteral("ม.1"));
    for (const char *n : {"100", "9", "10"})
        f.student(QStringLiteral("0%1").arg(QLatin1String(n)), QLatin1String(n));
    f.db().exec(QStringLiteral("UPDATE %1 SET Status = 'ย้าย' WHERE LICENSE = '10'").arg(f.table(QStringLiteral("Student"))));
    QString proposed;
    f.cmds->saveFile = [&](const QString &p) {
        proposed = p;
        return f.dir.filePath(QStringLiteral("BookPP2567.xlsx"));
    };
    f.prompter.told.clear();
    f.trigger(QLatin1String(exchange::ui::ids::Pp3OnlineByLevel.b));
    EXPECT_TRUE(proposed.endsWith(QStringLiteral("BookPP2567"))); // cohort 2566 + 1
    const QString xlsx = f.dir.filePath(QStringLiteral("BookPP2567.xlsx"));
    const QString xls = f.dir.filePath(QStringLiteral("BookPP2567.xls"));
    ASSERT_TRUE(QFile::exists(xlsx));
    ASSERT_TRUE(QFile::exists(xls));
    for (const formats::SheetCells &s : {formats::readXlsx(xlsx), formats::readXls(xls)}) {
        ASSERT_EQ(s.rows, 3);
        EXPECT_EQ(s.at(5, 0), QStringLiteral("เลขที่ ปพ.2"));
        EXPECT_EQ(s.at(1, 1), QStringLiteral("9"));
        EXPECT_EQ(s.at(1, 2), QStringLiteral("100"));
        EXPECT_EQ(s.at(18, 1), QStringLiteral("0")); // no credits counted as 0
    }
    ASSERT_EQ(f.prompter.told.size(), 1);
    EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("BookPP2567.xls")));
}

// Level A's PP3-online list writes "ผ่านทุกรายวิชา" for every student: before it is written the
// students whose subjects of a class they studied hold a failing grade or none are named and the
// question stands on "ไม่ใช่"; declining writes nothing, going on keeps the list's text.
TEST(ExchangeCommands, Pp3OnlineAsksAboutStudentsWhoDidNotPassEverySubject)
{
    ExchangeUiFixture f;
    f.openClass(QStringLiteral("ป.6"));
    const QString name = QStringLiteral("วรวิทย์ศักดิ์สิทธิ์ชัยปัณณวัฒน์ธนากรเกียรติภูมิ");
    const struct {
        const char *sclink, *license, *year05, *grade5, *grade6;
    } students[] = {
        {"01", "101", "2563", "4", "3.5"}, // passed everything
        {"02", "102", "2563", "0", "4"},   // a real 0 in ป.5
        {"03", "103", "2563", "3", ""},    // not graded yet in ป.6
        {"04", "104", "", "ร", "มส"},      // ป.5 not studied here: only ป.6's "มส" counts
        {"05", "105", "2563", "0", "0"},   // left the school: not on the list
    };
    for (const auto &k : students) {
        f.student(QLatin1String(k.sclink), QLatin1String(k.license));
        f.db().exec(QStringLiteral("UPDATE %1 SET SNAME = 'เด็กชาย', FNAME = ?, LNAME = 'ใจดี', Year05 = ?, Year06 = "
                                   "'2564' WHERE SCLINK = ?")
                        .arg(f.table(QStringLiteral("Student"))),
                    {name, QString::fromUtf8(k.year05), QLatin1String(k.sclink)});
        for (const auto &[cls, grade] : {std::pair{5, k.grade5}, {6, k.grade6}})
            f.db().exec(
                QStringLiteral(
                    "INSERT INTO %1 (SCLINK, Status, EDCODE, DEST, GP, EduSort) VALUES (?, 'A', ?, 'คณิตศาสตร์', ?, 1)")
                    .arg(f.table(QStringLiteral("Edu_%1A").arg(cls))),
                {QLatin1String(k.sclink), "ค1" + QString::number(cls) + "101", QString::fromUtf8(grade)});
    }
    f.db().exec(
        QStringLiteral("UPDATE %1 SET Status = 'ย้าย' WHERE SCLINK = '05'").arg(f.table(QStringLiteral("Student"))));
    const QString who = "เด็กชาย" + name + " ใจดี";
    const QStringList named{"102 " + who + ": ค15101 0", "103 " + who + ": ค16101 ไม่มีผลการเรียน",
                            "104 " + who + ": ค16101 มส"};
    EXPECT_EQ(exchange::pp3OnlineNotPassed(f.db(), f.cw->cohort()), named);

    const QString xlsx = f.dir.filePath(QStringLiteral("BookPP2565.xlsx"));
    f.cmds->saveFile = [&](const QString &) { return xlsx; };
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "go on" : "declined");
        f.prompter.standingOnNo.clear();
        f.prompter.told.clear();
        f.prompter.answer = goOn;
        f.trigger(QLatin1String(exchange::ui::ids::Pp3OnlineByLevel.a));
        ASSERT_EQ(f.prompter.standingOnNo.size(), 1) << (f.prompter.told + f.prompter.asked).join('\n').toStdString();
        for (const QString &line : named)
            EXPECT_TRUE(f.prompter.standingOnNo[0].contains(line)) << f.prompter.standingOnNo[0].toStdString();
        EXPECT_FALSE(f.prompter.standingOnNo[0].contains("\n101 ")) << "a student who passed is not named";
        EXPECT_EQ(QFile::exists(xlsx), goOn);
        EXPECT_EQ(f.prompter.told.size(), goOn ? 1 : 0);
    }
    const formats::SheetCells s = formats::readXlsx(xlsx);
    ASSERT_EQ(s.rows, 5);
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(s.at(18, r), QStringLiteral("ผ่านทุกรายวิชา"));
}

namespace {

QString thaiDigits(QString text)
{
    for (QChar &c : text)
        if (c >= u'0' && c <= u'9')
            c = QChar(0x0E50 + (c.unicode() - u'0'));
    return text;
}

// Random values of every kind a column of a student table can hold, the same for the same seed:
// texts (long Thai names, Thai digits, commas and quotes, line breaks, blanks around, a
// telephone number and an identity number that a spreadsheet reads as numbers, Thai dates),
// NULL, "" and one blank; RTF memos; numbers with and without decimals and 0; flags; pictures.
struct StudentValues {
    QRandomGenerator rng;
    explicit StudentValues(quint32 seed) : rng(seed) {}

    QVariant text()
    {
        static const char *const names[] = {"ศุภวิชญ์พัฒนาการณ์ศรีสุวรรณวัฒนาเจริญกิจกุล", "ปวีณ์ธิดารัตนาภรณ์", "ธนกฤต", "โรงเรียนบ้านหนองน้ำใสวิทยาคม"};
        switch (rng.bounded(12)) {
        case 0: return {};
        case 1: return QString(QLatin1String(""));
        case 2: return QStringLiteral(" ");
        case 3: return QString::fromUtf8(names[rng.bounded(4)]) + QString::number(rng.bounded(100));
        case 4: return thaiDigits(QString::number(rng.bounded(1000, 99999)));
        case 5: return QStringLiteral("บ้านเลขที่ %1, \"หมู่ %2\"").arg(rng.bounded(1, 300)).arg(rng.bounded(1, 12));
        case 6: return QStringLiteral("บรรทัดหนึ่ง\nบรรทัดสอง %1").arg(rng.bounded(100));
        case 7: return QStringLiteral("  ") + QString::fromUtf8(names[rng.bounded(4)]) + QStringLiteral(" ");
        case 8: return QStringLiteral("08%1").arg(rng.bounded(10000000, 99999999));
        case 9: return QStringLiteral("1%1").arg(rng.bounded(100000000, 999999999)) + QStringLiteral("123");
        case 10: return QStringLiteral("%1 %2 %3").arg(rng.bounded(1, 29)).arg(core::thaiMonthName(rng.bounded(1, 13))).arg(rng.bounded(2540, 2570));
        default: return QStringLiteral("ข้อความ %1").arg(rng.bounded(1000));
        }
    }
    QVariant memo()
    {
        switch (rng.bounded(3)) {
        case 0: return {};
        case 1: return QString(QLatin1String(""));
        default:
            return QStringLiteral("{\\rtf1\\ansi\\ansicpg874{\\fonttbl{\\f0 Tahoma;}}\\f0 ") + text().toString() +
                QStringLiteral(", บันทึก\\par ๑๒๓}");
        }
    }
    QVariant number()
    {
        switch (rng.bounded(4)) {
        case 0: return {};
        case 1: return 0;
        case 2: return int(rng.bounded(1, 60));
        default: return rng.bounded(1, 400) + 0.5;
        }
    }
    QVariant of(db::FieldType type)
    {
        switch (type) {
        case db::FieldType::Memo: return memo();
        case db::FieldType::Integer:
        case db::FieldType::Float: return number();
        case db::FieldType::Boolean: return rng.bounded(3) == 0 ? QVariant() : QVariant(int(rng.bounded(2)));
        case db::FieldType::Blob: {
            QByteArray b(int(rng.bounded(1, 300)), '\0');
            for (char &c : b)
                c = char(rng.bounded(256));
            return b;
        }
        default: return text();
        }
    }
    // A birth date: whole, none, or without its day.
    QVariantList birthDate()
    {
        switch (rng.bounded(3)) {
        case 0: return {QVariant(), QVariant(), QVariant()};
        case 1: return {QVariant(), core::thaiMonthName(int(rng.bounded(1, 13))), QString::number(rng.bounded(2545, 2560))};
        default:
            return {QString::number(rng.bounded(1, 29)), core::thaiMonthName(int(rng.bounded(1, 13))),
                    QString::number(rng.bounded(2545, 2560))};
        }
    }
    QVariant classYear()
    {
        const int k = int(rng.bounded(4));
        return k == 0 ? QVariant() : k == 1 ? QVariant(QStringLiteral(" ")) : QVariant(QString::number(rng.bounded(2560, 2570)));
    }
};

// Every column of `table` but the ones kept, set to a random value of its kind in every row.
void fillEveryColumn(db::Database &db, const QString &table, StudentValues &values, const QStringList &kept)
{
    const QList<QVariantList> info = db.rows(QStringLiteral("PRAGMA table_info(%1)").arg(db::quoteIdent(table)));
    const QList<QVariantList> ids = db.rows(QStringLiteral("SELECT STD_ID FROM %1 ORDER BY STD_ID").arg(db::quoteIdent(table)));
    for (const QVariantList &id : ids)
        for (const QVariantList &column : info) {
            const QString name = column.value(1).toString();
            if (kept.contains(name, Qt::CaseInsensitive) || name.compare(QLatin1String("STD_ID"), Qt::CaseInsensitive) == 0)
                continue;
            db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE STD_ID = ?").arg(db::quoteIdent(table), db::quoteIdent(name)),
                    {values.of(db::fieldTypeFromDeclaration(column.value(2).toString())), id.value(0)});
        }
}

// LibreOffice opening each CSV file as a registrar does (Thai, Windows-874, or the `charset`
// LibreOffice numbers another encoding by, 76 for UTF-8; every column "Standard", so digits
// become numbers) and saving it in `format` ("xlsx:…", "csv:…") into
// `outDir`. Empty when it ran; else why not.
QString saveWithLibreOffice(const QString &soffice, const QString &profile, const QStringList &files,
                            const QString &format, const QString &outDir, int charset = 32)
{
    QProcess p;
    p.start(soffice,
            QStringList{QStringLiteral("-env:UserInstallation=file://%1").arg(profile), QStringLiteral("--headless"),
                        QStringLiteral("--norestore"),
                        QStringLiteral("--infilter=Text - txt - csv (StarCalc):44,34,%1,1").arg(charset),
                        QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir} +
                files);
    if (!p.waitForFinished(600000))
        return QStringLiteral("LibreOffice did not finish");
    if (p.exitCode() != 0)
        return QString::fromLocal8Bit(p.readAllStandardError());
    return {};
}

} // namespace

// The particulars of a class of every level, every column of every student table filled with
// random values of each kind it can hold, exported; one student's first name changed in the file
// on purpose; the file opened in LibreOffice and saved as .xlsx, .xls, Thai CSV (Windows-874)
// and UTF-8 CSV with a byte-order mark; each imported in turn. After each import the database is
// the one before, table by table, but for that first name, and the summary says exactly that:
// one student changed, the others given as they are. No memo, no empty field, no birth date and
// no class year changes on the way.
TEST(ExchangeCommands, ParticularsRoundTripOfEveryKindOfValueThroughLibreOffice)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    ExchangeUiFixture f;
    db::Database &db = f.db();
    StudentValues values(20261214);
    const int perClass = 8;
    const QString changedNumber = QStringLiteral("12345");
    const QString oldName = QStringLiteral("ชื่อเดิมก่อนแก้ในแฟ้ม"), newName = QStringLiteral("ชื่อใหม่ที่แก้ในแฟ้ม");
    struct ClassFile {
        QString cls, file;
    };
    const QList<ClassFile> classes{{QStringLiteral("ป.2"), QStringLiteral("A")},
                                   {QStringLiteral("ม.2"), QStringLiteral("B")},
                                   {QStringLiteral("ม.5"), QStringLiteral("C")}};
    QStringList exported;
    for (const ClassFile &k : classes) {
        SCOPED_TRACE(k.cls.toStdString());
        f.closeAll();
        f.openClass(k.cls);
        const curriculum::Cohort cohort = f.cw->cohort();
        const classwin::StudyPlan plan = classwin::studyPlans(db, cohort).first();
        for (int i = 0; i < perClass; ++i)
            classwin::addStudent(db, cohort, plan);
        QStringList keys;
        for (const QVariantList &r :
             db.rows(QStringLiteral("SELECT SCLINK FROM %1 ORDER BY STD_ID").arg(f.table(QStringLiteral("Student")))))
            keys << r.value(0).toString();
        classwin::keepDetailRows(db, cohort, keys);
        db::Transaction fill(db);
        // Every student table of the class, and the cohort's defaults.
        for (const QString &t : QStringList{cohort.table(QStringLiteral("Student")), cohort.table(QStringLiteral("Student_Default"))} +
                 classwin::studentRowTables(db, cohort))
            fillEveryColumn(db, t, values, {QStringLiteral("SCLINK"), QStringLiteral("PLLINK"), QStringLiteral("Status"),
                                            QStringLiteral("LICENSE")});
        // Each student's number (one with a leading zero, one in Thai digits, the one the file
        // changes), birth date and class years.
        const QString student = f.table(QStringLiteral("Student"));
        for (int i = 0; i < keys.size(); ++i) {
            const QString number = i == 0 ? changedNumber
                : i == 1                  ? thaiDigits(QStringLiteral("0%1").arg(k.file == u'A' ? 3004 : 3005))
                                          : QStringLiteral("0%1%2").arg(int(k.file.at(0).unicode())).arg(i, 2, 10, QLatin1Char('0'));
            const QVariantList birth = values.birthDate();
            db.exec(QStringLiteral("UPDATE %1 SET LICENSE = ?, Status = 'นักเรียน', BDate = ?, BMONTH = ?, BYEAR = ? WHERE SCLINK = ?")
                        .arg(student),
                    {number, birth[0], birth[1], birth[2], keys[i]});
            for (const QString &column : db.columns(cohort.table(QStringLiteral("Student"))))
                if (column.startsWith(QLatin1String("Year"), Qt::CaseInsensitive))
                    db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE SCLINK = ?").arg(student, db::quoteIdent(column)),
                            {values.classYear(), keys[i]});
        }
        db.exec(QStringLiteral("UPDATE %1 SET FNAME = ? WHERE LICENSE = ?").arg(student), {oldName, changedNumber});
        fill.commit();
        f.cw->students().refresh();

        // The export, with the one name changed in it.
        const QString file = f.dir.filePath(k.file + QStringLiteral(".csv"));
        f.cmds->saveFile = [&](const QString &) { return file; };
        f.trigger(exchange::classExportMenu(cohort).particularsItem);
        const QString text = core::decodeCp874(testsupport::readFile(file));
        ASSERT_TRUE(text.contains(oldName)); // in its column and in the list's full name
        testsupport::writeFile(file, core::encodeCp874(QString(text).replace(oldName, newName)));
        exported << file;
    }

    // LibreOffice 7.4 writes no byte-order mark in UTF-8: the mark is put in front of its file,
    // as a spreadsheet program that writes one saves it.
    const QString profile = f.dir.filePath(QStringLiteral("profile"));
    const struct {
        const char *folder, *format, *extension;
        bool mark;
    } saves[] = {
        {"xlsx", "xlsx:Calc MS Excel 2007 XML", "xlsx", false},
        {"xls", "xls:MS Excel 97", "xls", false},
        {"thai", "csv:Text - txt - csv (StarCalc):44,34,32,1,,0,false,true,true,false,false", "csv", false},
        {"utf8", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false", "csv", true},
    };
    for (const auto &s : saves) {
        const QString out = f.dir.filePath(QLatin1String(s.folder));
        ASSERT_EQ(saveWithLibreOffice(soffice, profile, exported, QLatin1String(s.format), out), QString()) << s.folder;
        for (const ClassFile &k : classes) {
            const QString saved = QStringLiteral("%1/%2.%3").arg(out, k.file, QLatin1String(s.extension));
            ASSERT_TRUE(QFile::exists(saved)) << saved.toStdString();
            if (s.mark)
                testsupport::writeFile(saved, "\xEF\xBB\xBF" + testsupport::readFile(saved));
        }
    }

    for (const ClassFile &k : classes) {
        f.closeAll();
        f.openClass(k.cls);
        const QString student = f.table(QStringLiteral("Student"));
        const auto contents = testsupport::databaseContents(db);
        db.exec(QStringLiteral("UPDATE %1 SET FNAME = ? WHERE LICENSE = ?").arg(student), {newName, changedNumber});
        const auto expected = testsupport::databaseContents(db);
        db.exec(QStringLiteral("UPDATE %1 SET FNAME = ? WHERE LICENSE = ?").arg(student), {oldName, changedNumber});
        ASSERT_EQ(testsupport::databaseContents(db), contents);
        const QString item = QLatin1String(exchange::ui::ids::ImportItemsByLevel.of(f.cw->cohort().shellLevel()).particulars);
        for (const auto &s : saves) {
            const QString file = QStringLiteral("%1/%2.%3").arg(f.dir.filePath(QLatin1String(s.folder)), k.file, QLatin1String(s.extension));
            SCOPED_TRACE((k.cls + QLatin1Char(' ') + file).toStdString());
            f.cmds->openFiles = [&](bool) { return QStringList{file}; };
            f.cmds->showMapping = [](ImportDataDialog &) { return true; };
            f.prompter.asked.clear();
            f.prompter.told.clear();
            f.trigger(item);
            EXPECT_EQ(f.prompter.asked, QStringList{exchange::particularsQuestion({perClass, 0})});
            EXPECT_EQ(f.prompter.told,
                      QStringList{QStringLiteral("นำเข้าข้อมูลเสร็จ\nปรับปรุงข้อมูลนักเรียน 1 คน: %1\n"
                                                 "ข้อมูลในแฟ้มตรงกับที่มีอยู่แล้ว %2 คน (ไม่ได้เปลี่ยน)")
                                      .arg(changedNumber)
                                      .arg(perClass - 1)});
            const auto after = testsupport::databaseContents(db);
            EXPECT_EQ(testsupport::changedTables(expected, after), QStringList());
            for (const QString &t : expected.keys())
                if (expected.value(t) != after.value(t))
                    for (int r = 0; r < expected.value(t).size(); ++r)
                        if (expected.value(t).value(r) != after.value(t).value(r)) {
                            ADD_FAILURE() << t.toStdString() << "\n was " << expected.value(t).value(r).toStdString()
                                          << "\n now " << after.value(t).value(r).toStdString();
                            break;
                        }
            db.exec(QStringLiteral("UPDATE %1 SET FNAME = ? WHERE LICENSE = ?").arg(student), {oldName, changedNumber});
        }
    }
}

// Names in accented Latin, Lao and Khmer (one of 45 letters), every other column of every student
// table filled: the particulars export writes them as they are (UTF-8 with a byte-order mark,
// and says so with the cells), and importing that file, or LibreOffice's workbook of it, leaves
// the database as it was. The Windows-874 file an older export wrote of the same class ("Jos?",
// "?????") changes nothing either: the summary lists every cell whose "?" kept the stored name.
TEST(ExchangeCommands, NamesWindows874CannotHoldSurviveTheParticularsRoundTrip)
{
    ExchangeUiFixture f;
    db::Database &db = f.db();
    StudentValues values(20261215);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const struct {
        const char *license, *sname, *fname, *lname;
    } names[] = {
        {"05001", "Mr.", "José", "García-Ñúñez Lefèvre"},
        {"05002", "ທ້າວ", "ສົມໃຈ", "ວົງສາພັນທະວົງສາຄຳມະນີວັນນະສິດສຸລິຍະວົງ"},
        {"05003", "លោក", "សុខា", "ចាន់ធី"},
        {"05004", "เด็กชาย", "ธนกฤต", "ใจดี"},
    };
    for (const QString &cls : {QStringLiteral("ป.2"), QStringLiteral("ม.2"), QStringLiteral("ม.5")}) {
        SCOPED_TRACE(cls.toStdString());
        f.closeAll();
        f.openClass(cls);
        const curriculum::Cohort cohort = f.cw->cohort();
        const classwin::StudyPlan plan = classwin::studyPlans(db, cohort).first();
        QStringList keys;
        for (int i = 0; i < 4; ++i)
            keys << classwin::addStudent(db, cohort, plan);
        classwin::keepDetailRows(db, cohort, keys);
        const QString student = f.table(QStringLiteral("Student"));
        {
            db::Transaction fill(db);
            for (const QString &t :
                 QStringList{cohort.table(QStringLiteral("Student"))} + classwin::studentRowTables(db, cohort))
                fillEveryColumn(db, t, values,
                                {QStringLiteral("SCLINK"), QStringLiteral("PLLINK"), QStringLiteral("Status")});
            for (int i = 0; i < keys.size(); ++i) {
                const QVariantList birth = values.birthDate();
                db.exec(QStringLiteral("UPDATE %1 SET LICENSE = ?, SNAME = ?, FNAME = ?, LNAME = ?, Status = 'นักเรียน', "
                                       "BDate = ?, BMONTH = ?, BYEAR = ? WHERE SCLINK = ?")
                            .arg(student),
                        {QString::fromUtf8(names[i].license), QString::fromUtf8(names[i].sname),
                         QString::fromUtf8(names[i].fname), QString::fromUtf8(names[i].lname), birth[0], birth[1],
                         birth[2], keys[i]});
                for (const QString &column : db.columns(cohort.table(QStringLiteral("Student"))))
                    if (column.startsWith(QLatin1String("Year"), Qt::CaseInsensitive))
                        db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE SCLINK = ?")
                                    .arg(student, db::quoteIdent(column)),
                                {values.classYear(), keys[i]});
            }
            fill.commit();
        }
        f.cw->students().refresh();

        // The export: UTF-8 with its mark, every name as it is, the cells told.
        const QString file = f.dir.filePath(cls.right(1) + QStringLiteral(".csv"));
        f.cmds->saveFile = [&](const QString &) { return file; };
        f.prompter.told.clear();
        f.trigger(exchange::classExportMenu(cohort).particularsItem);
        const QByteArray bytes = testsupport::readFile(file);
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(bytes.mid(3));
        for (const auto &n : names)
            EXPECT_TRUE(text.contains(QString::fromUtf8(n.lname))) << n.lname;
        // The file's rows of the students, and the cells Windows-874 cannot hold.
        const QList<QStringList> records = formats::readCsvRecords(file);
        const QStringList header = records.value(0);
        QStringList unfit, keptCells;
        for (int r = 0; r < records.size(); ++r)
            for (int c = 0; c < records[r].size(); ++c)
                if (!core::fitsCp874(records[r][c])) {
                    unfit << QStringLiteral("แถว %1 %2").arg(r + 1).arg(header.value(c));
                    // The import writes the Student table's own columns; the list's full name is none.
                    if (r > 0 &&
                        exchange::particularTargets(exchange::particularFields(db, cohort)).contains(header.value(c)))
                        keptCells << QStringLiteral("แถว %1 %2").arg(r + 1).arg(header.value(c));
                }
        EXPECT_GE(keptCells.size(), 6);
        formats::CsvWritten written;
        written.utf8 = true;
        written.unfitCells = unfit;
        EXPECT_EQ(f.prompter.told, QStringList{exchange::ui::exportedMessage(file, written)});

        // The Windows-874 file of the same class, as the export wrote it before.
        const QString old = f.dir.filePath(cls.right(1) + QStringLiteral("-874.csv"));
        testsupport::writeFile(old, core::encodeCp874(text));
        QStringList files{file, old};
        if (!soffice.isEmpty()) {
            const QString out = f.dir.filePath(QStringLiteral("xlsx"));
            ASSERT_EQ(saveWithLibreOffice(soffice, f.dir.filePath(QStringLiteral("profile")), {file},
                                          QStringLiteral("xlsx:Calc MS Excel 2007 XML"), out, 76),
                      QString());
            files << out + QLatin1Char('/') + cls.right(1) + QStringLiteral(".xlsx");
        }
        const auto contents = testsupport::databaseContents(db);
        const QString item = QLatin1String(exchange::ui::ids::ImportItemsByLevel.of(cohort.shellLevel()).particulars);
        for (const QString &in : files) {
            SCOPED_TRACE(in.toStdString());
            f.cmds->openFiles = [&](bool) { return QStringList{in}; };
            f.cmds->showMapping = [](ImportDataDialog &) { return true; };
            f.prompter.told.clear();
            f.trigger(item);
            QString summary = QStringLiteral("นำเข้าข้อมูลเสร็จ\nปรับปรุงข้อมูลนักเรียน 0 คน\n"
                                             "ข้อมูลในแฟ้มตรงกับที่มีอยู่แล้ว 4 คน (ไม่ได้เปลี่ยน)");
            if (in == old)
                summary += QStringLiteral("\nค่าในแฟ้มที่มี \"?\" แทนอักขระที่แฟ้มภาษาไทย (Windows-874) เก็บไม่ได้ %1 ช่อง "
                                          "(คงค่าเดิมไว้): %2")
                               .arg(keptCells.size())
                               .arg(keptCells.join(QStringLiteral(", ")));
            EXPECT_EQ(f.prompter.told, QStringList{summary});
            const auto after = testsupport::databaseContents(db);
            EXPECT_EQ(testsupport::changedTables(contents, after), QStringList());
            for (const QString &t : contents.keys())
                for (int r = 0; r < contents.value(t).size(); ++r)
                    if (contents.value(t).value(r) != after.value(t).value(r)) {
                        const QStringList was = contents.value(t).value(r).split(u'|'),
                                          now = after.value(t).value(r).split(u'|');
                        for (int c = 0; c < was.size(); ++c)
                            if (was[c] != now.value(c))
                                ADD_FAILURE() << t.toStdString() << " row " << r << " column " << c << " was "
                                              << was[c].toStdString() << " now " << now.value(c).toStdString();
                    }
        }
    }
}
