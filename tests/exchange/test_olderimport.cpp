// The older program's data folder into an empty data folder, and the School MIS write-back.
#include "core/Feedback.h"
#include "db/Database.h"
#include "exchange/ReadError.h"
#include "exchange/classio/MisWriteBack.h"
#include "exchange/classio/OlderImport.h"
#include "exchange/ui/MisWriteBackDialog.h"
#include "exchange/ui/OlderImportDialog.h"
#include "core/Cp874.h"
#include "printing/TemplateStore.h"
#include "school/SchoolRecord.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"
#include "ExchangeCohort.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString olderRoot()
{
    return testsupport::fixture(QStringLiteral("exchange/older/Morwen/E0000"));
}

// A fresh data folder and database for each test. db takes its path from home, so home has to be
// declared first; members are destroyed in reverse order, so db goes before the folder it lives
// in.
struct OlderImportTest : ::testing::Test {
    testsupport::TempHome home;
    db::Database db{home.path() + QStringLiteral("F0000.db")};
    QStringList log;

    void SetUp() override { school::ensureStartupTables(db); }
    void importAll()
    {
        exchange::OlderImport job(db, home.path(), QString());
        job.run(olderRoot(), exchange::listOlderFolders(olderRoot()), {}, log);
    }
    QList<QVariantList> rows(const QString &sql) { return db.rows(sql); }
    // Every cohort row without its row key, in key order.
    QString dumpAll()
    {
        QString out;
        for (const QString &t : db.tables()) {
            if (!t.startsWith(QLatin1String("Y_")))
                continue;
            // SELECT * gives the columns in table order, so the place of STD_ID is looked up for
            // each table. The rows are still sorted by it, which makes storage order part of the
            // comparison while the key values themselves are free to change.
            const int key = int(db.columns(t).indexOf(QStringLiteral("STD_ID")));
            for (const QVariantList &r : db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY STD_ID").arg(db::quoteIdent(t)))) {
                out += t + u':';
                for (int i = 0; i < r.size(); ++i)
                    if (i != key)
                        out += (r[i].isNull() ? QStringLiteral("<null>") : r[i].toString()) + u'|';
                out += u'\n';
            }
        }
        return out;
    }
};

// The folders are empty, so the name alone decides the tick. x0000 is ticked though its year comes
// out as 0, so a year of 0 does not rule a folder out. FORM passes in capitals, while Form2 shows
// that beginning with the right word is not enough.
TEST_F(OlderImportTest, FolderListTicksYearsAndTemplateFoldersOnly)
{
    QTemporaryDir dir;
    for (const char *name : {"2563", "FORM", "Form2", "Backup", "x0000"})
        QDir(dir.path()).mkdir(QLatin1String(name));
    QStringList ticked, unticked;
    for (const exchange::OlderFolder &f : exchange::listOlderFolders(dir.path()))
        (f.ticked ? ticked : unticked) << QFileInfo(f.path).fileName();
    ticked.sort();
    unticked.sort();
    EXPECT_EQ(ticked, (QStringList{"2563", "FORM", "x0000"}));
    EXPECT_EQ(unticked, (QStringList{"Backup", "Form2"}));
    EXPECT_EQ(exchange::olderFolderYear(QStringLiteral("/a/x0000")), 0);
    EXPECT_EQ(exchange::olderStationPath(QStringLiteral("/old/Morwen/E0000")), QStringLiteral("/old/Morwen/Station.ini"));
}

TEST_F(OlderImportTest, ImportsEveryTableStudentsPicturesRemarksSchoolAndTemplates)
{
    importAll();

    // Students: the deleted record is left out, keys and Thai names as stored.
    const auto students = rows(QStringLiteral("SELECT SCLINK, LICENSE, FNAME FROM Y_2563_Std_1_Student ORDER BY STD_ID"));
    ASSERT_EQ(students.size(), 2);
    EXPECT_EQ(students[0][0].toString(), QStringLiteral("00001"));
    EXPECT_EQ(students[0][2].toString(), QStringLiteral("สมชาย"));
    // Rich texts by the trimmed key.
    const auto remarks = rows(QStringLiteral("SELECT STUDY, MEMO FROM Y_2563_Std_1_Student ORDER BY STD_ID"));
    EXPECT_TRUE(remarks[0][0].toString().contains(QStringLiteral("เกณฑ์")));
    EXPECT_TRUE(remarks[0][1].isNull());
    EXPECT_TRUE(remarks[1][1].toString().contains(QStringLiteral("บันทึก")));

    // Level-1 subject rows: the A and B tables land in Edu_1A with their status, numbered per
    // student in storage order.
    const auto subjects = rows(QStringLiteral("SELECT SCLINK, EDCODE, Status, EduSort, GP FROM Y_2563_Std_1_Edu_1A ORDER BY SCLINK, EduSort"));
    // Three rows belong to 00001 and one to 00002. The numbering runs on across the source tables:
    // the B row of 00001 gets 3, following the rows before it instead of starting at 1 for its
    // status, and 00002 starts again at 1.
    ASSERT_EQ(subjects.size(), 4);
    EXPECT_EQ(subjects[0][2].toString(), QStringLiteral("A"));
    EXPECT_EQ(subjects[2][1].toString(), QStringLiteral("ท11201"));
    EXPECT_EQ(subjects[2][2].toString(), QStringLiteral("B"));
    EXPECT_EQ(subjects[2][3].toInt(), 3);
    EXPECT_EQ(subjects[3][0].toString(), QStringLiteral("00002"));
    EXPECT_EQ(subjects[3][3].toInt(), 1);
    // Catalogue order per plan, class and status.
    const auto catalogue = rows(QStringLiteral("SELECT EDCODE, EduSort FROM Y_2563_Std_1_Edu_00 ORDER BY STD_ID"));
    ASSERT_EQ(catalogue.size(), 3);
    EXPECT_EQ(catalogue[1][1].toInt(), 2);
    EXPECT_EQ(catalogue[2][1].toInt(), 1);

    // Level 2: the older two-part scores become the first and third part.
    const auto l2 = rows(QStringLiteral("SELECT SY1, SY2, SYP, SYS, SYF, SYT1, SYT2, SYT3, SYT FROM Y_2564_Std_2_Edu_1A1 WHERE EDCODE = 'ท21101'"));
    ASSERT_EQ(l2.size(), 1);
    // In the order of the SELECT. The two scores 30 and 50 reappear as SYP and SYF with a 0 for
    // SYS between them, and 30 + 0 + 50 gives the SYT of 80. SYT1, SYT2 and SYT3 of 40, 0 and 60
    // come to 100, which is the SYT the catalogue row has to hold below.
    const QList<double> expected{30, 50, 30, 0, 50, 40, 0, 60, 80};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_DOUBLE_EQ(l2[0][i].toDouble(), expected[i]) << i;
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT SYT FROM Y_2564_Std_2_Edu_00 WHERE EDCODE = 'ท21101'")).toDouble(), 100);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT SYS FROM Y_2564_Std_2_Edu_00 WHERE EDCODE = 'ท21101'")).toDouble(), 0);
    // Every level's cohort tables exist for a year holding one level.
    EXPECT_TRUE(school::hasTable(db, QStringLiteral("Y_2564_Std_3_Student")));

    // Pictures: the readable one as JPEG into Pic6, the unreadable one skipped and logged.
    const QByteArray photo = db.scalar(QStringLiteral("SELECT Pic6 FROM Y_2563_Std_1_Student_SubPicture WHERE SCLINK = '00001'")).toByteArray();
    ASSERT_TRUE(photo.startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage::fromData(photo).size(), QSize(4, 3));
    // The student with the unreadable picture gets no row at all, rather than a row with an empty
    // Pic6.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Y_2563_Std_1_Student_SubPicture")).toInt(), 1);
    EXPECT_TRUE(log.filter(QStringLiteral("00002P.JPG")).size() == 1);

    // The damaged table is logged and left empty; the others are logged with their counts.
    EXPECT_EQ(log.filter(QStringLiteral("Edu_O_NET.dbf เปิดไม่ได้")).size(), 1);
    // The count is that of the rows stored, so the deleted record is not in it. Without the $ a
    // line ending in Ok 20 would match too.
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("2563/Std_1/Student.dbf Ok 2$"))).size(), 1);
    EXPECT_EQ(log.last(), exchange::OlderImportEndLine);

    // School particulars: the lines present, the name untouched, the rest as before.
    school::SchoolRecord r;
    ASSERT_TRUE(school::loadSchoolRecord(db, QStringLiteral("Read"), {}, r));
    EXPECT_EQ(r.st[1], QStringLiteral("สพฐ."));
    EXPECT_EQ(r.st[5], QStringLiteral("เขตสี่"));
    EXPECT_EQ(r.st[12], QStringLiteral("สำนักงานเขตพื้นที่การศึกษา"));

    // Templates: ".fr3" anywhere in the name, copied and stored.
    QStringList copied = QDir(home.path() + QStringLiteral("Report/PP7Std1")).entryList(QDir::Files);
    copied.sort();
    EXPECT_EQ(copied, (QStringList{"Ulvo_A.fr3", "Ulvo_A.fr3.bak"}));
    EXPECT_EQ(printing::listTemplates(db, QStringLiteral("ปพ.7 : ป")).size(), 2);
}

TEST_F(OlderImportTest, SecondImportChangesNothing)
{
    importAll();
    const QString first = dumpAll();
    log.clear();
    importAll();
    EXPECT_EQ(dumpAll(), first);
}

// Runs a single table through copyTable over data that an earlier import has filled, and makes it
// fail part way. RAISE(ABORT) undoes no more than the statement that hit it and leaves the
// transaction open, so the table gets its earlier contents back only if copyTable rolls back its
// own work.
TEST_F(OlderImportTest, FailingTableIsRolledBackWhole)
{
    importAll();
    const QString before = dumpAll();
    // A trigger makes the third row of the next import of Edu_00 fail.
    db.exec(QStringLiteral("CREATE TRIGGER stop BEFORE INSERT ON Y_2563_Std_1_Edu_00 WHEN NEW.EDCODE = 'ท11201' "
                           "BEGIN SELECT RAISE(ABORT, 'stop'); END"));
    log.clear();
    exchange::OlderImport job(db, home.path(), QString());
    job.copyTable(olderRoot() + QStringLiteral("/2563/Std_1/"), QStringLiteral("Edu_00"), QStringLiteral("Y_2563_Std_1_Edu_00"),
                  QStringLiteral("2563"), false, log);
    EXPECT_EQ(log.size(), 1);
    // A table that fails while its rows are being stored is logged with the same words as one that
    // cannot be opened.
    EXPECT_TRUE(log[0].endsWith(QStringLiteral("Edu_00.dbf เปิดไม่ได้")));
    db.exec(QStringLiteral("DROP TRIGGER stop"));
    EXPECT_EQ(dumpAll(), before);
}

TEST_F(OlderImportTest, DialogListsPreviewsAndSavesTheLogTwiceOver)
{
    exchange::ui::OlderImportDialog dialog(db, home.path(), QString());
    dialog.setRoot(olderRoot());
    ASSERT_EQ(dialog.folders()->count(), 4); // 2563, 2564, Backup, Form
    EXPECT_EQ(dialog.previewText(1), QStringLiteral("สมชาย"));
    dialog.startImport();
    dialog.startImport();
    QFile f(home.path() + QStringLiteral("Import.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The log file is in code page 874, not UTF-8: the end line is encoded for the comparison
    // here, and the whole file is decoded for the count below.
    EXPECT_TRUE(bytes.endsWith(core::encodeCp874(exchange::OlderImportEndLine) + "\r\n"));
    // Both runs, the first above the second.
    EXPECT_EQ(core::decodeCp874(bytes).count(exchange::OlderImportEndLine), 2);
}

// ------------------------------------------------------------------ School MIS write-back

struct MisTest : ::testing::Test {
    QTemporaryDir dir;
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString p = dir.filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }
    static QByteArray read(const QString &p)
    {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
};

// Takes one grid through the whole sequence: read, tick classes, fill in place, name the output,
// write it. The data rows cover a number found at once, one found without its leading zero and one
// not found.
TEST_F(MisTest, FillsGradesAndWritesTheGoldenFile)
{
    exchangetest::CohortDb a("1");
    a.subject(QStringLiteral("ป.3"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท13101"));
    a.subject(QStringLiteral("ป.4"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ค14101"));
    a.student(QStringLiteral("00001"), QStringLiteral("12345"));
    a.student(QStringLiteral("00002"), QStringLiteral("2345"));
    a.student(QStringLiteral("00003"), QStringLiteral("1234"));
    a.row(QStringLiteral("Edu_3A"), QStringLiteral("00001"), QStringLiteral("ท13101"), QStringLiteral("3.5"));
    // The 2 is the sign of a wrong match: 2345 is 12345 without its first digit, so a 2 in the
    // output would mean that X12345 lost a digit too many.
    a.row(QStringLiteral("Edu_3A"), QStringLiteral("00002"), QStringLiteral("ท13101"), QStringLiteral("2"));
    a.row(QStringLiteral("Edu_3A"), QStringLiteral("00003"), QStringLiteral("ท13101"), QStringLiteral("4"));

    const QString in = write(QStringLiteral("class3.CSV"), "\xEF\xBB\xBF"
                             "no,name,id,x,y,ท13101 ภาษาไทย,ค14101 คณิต,ก13901\r\n"
                             "1,\"Somchai, J\",X12345,,,,old,\r\n"
                             "2,สมหญิง,X01234,,,,,\r\n"
                             "3,ไม่มี,X99999,,,,,\r\n");
    exchange::MisGrid grid = exchange::readMisFile(in);
    // The comma in "Somchai, J" is inside quotes; splitting at it would give that row nine fields.
    ASSERT_EQ(grid.columns, 8);
    EXPECT_EQ(exchange::misStudentNumber(grid, 1), QStringLiteral("12345"));
    const auto boxes = exchange::misClassBoxes(a.c);
    QList<bool> ticks = exchange::misInitialTicks(a.c, QStringLiteral("ป.3"));
    ASSERT_EQ(ticks, (QList<bool>{false, false, true, false, false, false}));
    const exchange::MisFillOutcome out = exchange::fillMisGrades(a.db, a.c, boxes, ticks, grid);
    EXPECT_EQ(out.unknownStudents, (QStringList{"99999"}));

    const QString outName = exchange::misOutputName(in);
    EXPECT_EQ(QFileInfo(outName).fileName(), QStringLiteral("class3_Out.csv"));
    exchange::writeMisFile(grid, outName);
    // 12345 found directly (never as 2345); 01234 found as 1234; ค14101 is ป.4, not ticked.
    const QByteArray golden = "\xEF\xBB\xBF"
                              "no,name,id,x,y,\"ท13101 ภาษาไทย\",\"ค14101 คณิต\",ก13901\r\n"
                              "1,\"Somchai, J\",X12345,,,3.5,old,ผ\r\n"
                              "2,สมหญิง,X01234,,,4,,ผ\r\n"
                              "3,ไม่มี,X99999,,,,,ผ\r\n";
    // ก13901 gets ผ in every data row, the unknown student's included, though the test adds no
    // subject of that code. The unticked ค14101 keeps the cell that was already filled. Fields
    // with a blank or a comma come out quoted, which is why two headers gain quotes they did not
    // have in the input.
    EXPECT_EQ(QString::fromUtf8(read(outName)), QString::fromUtf8(golden));
}

TEST_F(MisTest, LevelBMatchesClassAndTermAndKeepsShorterFilesApart)
{
    exchangetest::CohortDb b("2");
    b.subject(QStringLiteral("ม.2"), QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("ว22102"));
    b.subject(QStringLiteral("ม.2"), QStringLiteral("1"), QStringLiteral("D"), QStringLiteral("ว22999"));
    b.student(QStringLiteral("00001"), QStringLiteral("55555"));
    b.row(QStringLiteral("Edu_2A2"), QStringLiteral("00001"), QStringLiteral("ว22102"), QStringLiteral("1.5"));
    b.row(QStringLiteral("Edu_2A1"), QStringLiteral("00001"), QStringLiteral("ว22999"), QStringLiteral("4"));

    const auto boxes = exchange::misClassBoxes(b.c);
    // Two terms for each of three classes, the terms of a class side by side. ม.2 therefore takes
    // places 2 and 3, and starting from ม.2 ticks both.
    ASSERT_EQ(boxes.size(), 6);
    EXPECT_EQ(boxes[3].caption, QStringLiteral("ม.2-2"));
    const QList<bool> ticks = exchange::misInitialTicks(b.c, QStringLiteral("ม.2"));
    EXPECT_EQ(ticks, (QList<bool>{false, false, true, true, false, false}));

    // The UTF-8 mark is a literal of its own because the a after it is a hex digit: written
    // together, the last escape would swallow it and become too large for a char.
    exchange::MisGrid wide = exchange::readMisFile(write(QStringLiteral("wide.csv"), "\xEF\xBB\xBF" "a,b,c,d,e,ว22102,ว22999,h,i\r\n1,2,X55555,,,,,8,9\r\n"));
    exchange::fillMisGrades(b.db, b.c, boxes, ticks, wide);
    EXPECT_EQ(wide.cell(5, 1), QStringLiteral("1.5"));
    // His grade of 4 is stored and term 1 is ticked, so nothing but the status keeps it out.
    EXPECT_EQ(wide.cell(6, 1), QString()); // status D is not sent
    // A shorter file read after it keeps its own width.
    exchange::MisGrid narrow = exchange::readMisFile(write(QStringLiteral("narrow.csv"), "\xEF\xBB\xBF" "a,b,c,d,e,ว22102\r\n1,2,X55555,,,\r\n"));
    EXPECT_EQ(narrow.columns, 6);
}

TEST_F(MisTest, DialogSaveWithoutFileSaysSoAndAutoWritesEveryFile)
{
    exchangetest::CohortDb a("1");
    core::FixedPrompter prompter;
    exchange::ui::MisWriteBackDialog dialog(a.db, a.c, QStringLiteral("ป.1"), dir.path() + u'/', prompter);
    EXPECT_FALSE(dialog.save());
    ASSERT_EQ(prompter.told.size(), 1);
    write(QStringLiteral("one.csv"), "a,b,c,d,e,f\r\n1,2,X1,,,\r\n");
    // A header of five fields and no data row. The subject columns in the other files of these
    // tests begin at the sixth field, so there is nothing to fill here, yet the file still has to
    // be written out.
    write(QStringLiteral("two.CSV"), "a,b,c,d,e\r\n");
    dialog.setFolder(dir.path());
    EXPECT_EQ(dialog.files()->count(), 2);
    dialog.saveAll();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("one_Out.csv"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("two_Out.csv"))));
    // The second file's output holds only its own five fields.
    EXPECT_EQ(read(dir.filePath(QStringLiteral("two_Out.csv"))), QByteArray("\xEF\xBB\xBF" "a,b,c,d,e\r\n"));
}

TEST_F(MisTest, UnreadableFileIsToldByName)
{
    // EXPECT_THROW would not give access to the message. FAIL() leaves the function by a return,
    // not by an exception, so the catch below cannot swallow it.
    try {
        exchange::readMisFile(dir.filePath(QStringLiteral("missing.csv")));
        FAIL();
    } catch (const exchange::ReadError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing.csv")));
    }
}

} // namespace
