// The older program's data folder into an empty data folder, and the School MIS write-back.
#include "CohortRows.h"
#include "ExchangeCohort.h"
#include "core/Cp874.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "exchange/classio/MisWriteBack.h"
#include "exchange/classio/MisreadText.h"
#include "exchange/classio/OlderImport.h"
#include "exchange/ui/MisWriteBackDialog.h"
#include "exchange/ui/OlderImportDialog.h"
#include "formats/ReadError.h"
#include "printing/TemplateStore.h"
#include "school/SchoolRecord.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"

#include "curriculum/GradePoints.h"
#include "formats/Rtf.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTextEdit>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QString olderRoot()
{
    return testsupport::fixture(QStringLiteral("exchange/older/Morwen/E0000"));
}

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
    // Imports a fixture folder (under tests/fixtures/exchange/older/) afresh into the database;
    // the folder's path.
    QString importFixture(const QString &folder)
    {
        const QString root = testsupport::fixture(QStringLiteral("exchange/older/") + folder);
        log.clear();
        exchange::OlderImport job(db, home.path(), QString());
        job.run(root, exchange::listOlderFolders(root), {}, log);
        return root;
    }
    QList<QVariantList> rows(const QString &sql) { return db.rows(sql); }
    // Every cohort row without its row key, in key order.
    QString dumpAll() { return exchangetest::cohortRows(db, QStringLiteral("Y_")); }
};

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
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Y_2563_Std_1_Student_SubPicture")).toInt(), 1);
    EXPECT_TRUE(log.filter(QStringLiteral("00002P.JPG")).size() == 1);

    // The damaged table is logged and left empty; the others are logged with their counts.
    EXPECT_EQ(log.filter(QStringLiteral("Edu_O_NET.dbf เปิดไม่ได้")).size(), 1);
    EXPECT_EQ(log.filter(QRegularExpression(QStringLiteral("2563/Std_1/Student.dbf Ok 2$"))).size(), 1);
    EXPECT_EQ(log.last(), exchange::OlderImportEndLine);

    // School particulars: the lines present, the name untouched, the rest as before.
    school::SchoolRecord r;
    ASSERT_TRUE(school::loadSchoolRecord(db, QStringLiteral("Read"), {}, r));
    EXPECT_EQ(r.st[1], QStringLiteral("สพฐ."));
    EXPECT_EQ(r.st[5], QStringLiteral("เขตสี่"));
    EXPECT_EQ(r.st[12], QStringLiteral("สำนักงานเขตพื้นที่การศึกษา"));

    // Templates: only names ending in ".fr3" are copied and stored; the backup beside it is
    // told and left out.
    QStringList copied = QDir(home.path() + QStringLiteral("Report/PP7Std1")).entryList(QDir::Files);
    EXPECT_EQ(copied, (QStringList{"Ulvo_A.fr3"}));
    const auto stored = printing::listTemplates(db, QStringLiteral("ปพ.7 : ป"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(log.filter(QStringLiteral("ข้ามแฟ้ม A.fr3.bak")).size(), 1);
}

// Subject rows are numbered 1 … n per student in the order of their rows (their row ids),
// whether a table is filled by one source, by two (level 1's A and B tables), or imported again
// over the rows of the other source.
TEST_F(OlderImportTest, SubjectRowsAreNumberedPerStudentInTheirRowOrder)
{
    struct Case {
        const char *name;
        const char *leftOut; // a file of the fixture not copied
        int runs;
    };
    for (const Case &c : {Case{"one source per table", "2563/Std_1/Edu_1B.dbf", 1}, Case{"A and B sources", "", 1},
                          Case{"imported again over the B rows", "", 2}}) {
        SCOPED_TRACE(c.name);
        testsupport::TempHome caseHome;
        db::Database d(caseHome.path() + QStringLiteral("F0000.db"));
        school::ensureStartupTables(d);
        const QString root = caseHome.path() + QStringLiteral("E0000");
        for (QDirIterator it(olderRoot(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString rel = QDir(olderRoot()).relativeFilePath(it.next());
            if (rel == QLatin1String(c.leftOut))
                continue;
            QDir().mkpath(QFileInfo(root + u'/' + rel).absolutePath());
            ASSERT_TRUE(QFile::copy(it.filePath(), root + u'/' + rel));
        }
        QStringList runLog;
        for (int run = 0; run < c.runs; ++run)
            exchange::OlderImport(d, caseHome.path(), QString())
                .run(root, exchange::listOlderFolders(root), {}, runLog);
        int checked = 0, later = 0;
        for (const QString &t : d.tables()) {
            const QStringList cols = d.columns(t);
            // The subject and activity tables (the catalogue, Edu_00, is numbered per plan and class).
            if (!t.startsWith(QLatin1String("Y_")) || t.endsWith(QLatin1String("_Edu_00")) ||
                !cols.contains(QStringLiteral("EduSort"), Qt::CaseInsensitive) ||
                !cols.contains(QStringLiteral("SCLINK"), Qt::CaseInsensitive))
                continue;
            for (const QVariantList &r :
                 d.rows(QStringLiteral("SELECT SCLINK, EduSort, (SELECT count(*) FROM %1 u WHERE u.SCLINK IS t.SCLINK"
                                       " AND u.STD_ID <= t.STD_ID) FROM %1 t ORDER BY STD_ID")
                            .arg(db::quoteIdent(t)))) {
                EXPECT_EQ(r[1].toLongLong(), r[2].toLongLong())
                    << t.toStdString() << " " << r[0].toString().toStdString();
                EXPECT_EQ(r[1].typeId(), QMetaType::LongLong) << t.toStdString();
                ++checked;
                later += r[2].toInt() > 1 ? 1 : 0;
            }
        }
        EXPECT_GE(checked, 5);
        EXPECT_GE(later, 1); // a student with more than one row
    }
}

TEST_F(OlderImportTest, ClassYearsComeFromTheGradeTablesSoARecomputeKeepsTheAverage)
{
    importAll();
    // Level 2 of cohort 2564: the ม.1 term-1 table holds the student's rows, so ม.1 was 2562.
    const auto years = rows(QStringLiteral("SELECT Year01, ifnull(Year02,''), ifnull(Year03,'') FROM Y_2564_Std_2_Student"));
    ASSERT_EQ(years.size(), 1);
    EXPECT_EQ(years[0][0].toString(), QStringLiteral("2562"));
    EXPECT_EQ(years[0][1].toString(), QString());
    EXPECT_EQ(years[0][2].toString(), QString());
    // Level 1 of 2563: both students have ป.1 rows (2558).
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Y_2563_Std_1_Student WHERE Year01 = '2558'")).toInt(), 2);

    // A recompute counts the imported grades: (3 × 1 + 4 × 1.5) / 2.5.
    const curriculum::Cohort cohort{school::Level::B(), QStringLiteral("2564")};
    ASSERT_TRUE(curriculum::recomputeResults(db, cohort, QStringLiteral("00001")).ok);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT LeTGP FROM Y_2564_Std_2_Student")).toDouble(), 3.6);
}

// A grade whose rows are only in its last table (the activities of its second term, which the
// older folder has no file for and so keep what they held) is a grade the student took; the
// grades between stay without a year.
TEST_F(OlderImportTest, AGradeTakenOnlyInItsLastTableGetsItsClassYear)
{
    importAll();
    const curriculum::Cohort cohort{school::Level::B(), QStringLiteral("2564")};
    const QString student = db.scalar(QStringLiteral("SELECT SCLINK FROM Y_2564_Std_2_Student")).toString();
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE) VALUES (?, 'ก23902')")
                .arg(cohort.quoted(cohort.subjectSuffix(3, 2, true))),
            {student});
    importAll();
    EXPECT_EQ(rows(QStringLiteral("SELECT Year01, ifnull(Year02, ''), Year03 FROM Y_2564_Std_2_Student")),
              (QList<QVariantList>{{QStringLiteral("2562"), QString(), QStringLiteral("2564")}}));
}

TEST_F(OlderImportTest, StartQuestionNamesTheYearsReplaced)
{
    const QList<exchange::OlderFolder> lines = exchange::listOlderFolders(olderRoot());
    EXPECT_EQ(exchange::olderYearsReplaced(lines, {}), (QList<int>{2563, 2564}));
    const QString q = exchange::olderStartQuestion(lines, {});
    EXPECT_TRUE(q.contains(QStringLiteral("ปี 2563, 2564"))) << q.toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("Ulvo_")));
    exchange::OlderImportOptions noData;
    noData.data = false;
    EXPECT_TRUE(exchange::olderYearsReplaced(lines, noData).isEmpty());
}

// The reader's warnings reach the log under their table; a table whose reader lost records
// stops its year with every table of that year as it was.
TEST_F(OlderImportTest, ReaderWarningsAreLoggedAndAYearWithLostRecordsStaysAsItWas)
{
    const QString root = testsupport::fixture(QStringLiteral("exchange/older/Faulty/E0000"));
    // Before: cohorts 2566 and 2567 hold a student and a subject row of their own.
    for (const char *year : {"2566", "2567"})
        for (const char *group : {"_std_1_", "_std_2_", "_std_3_"})
            school::checkTables(db, school::CheckHeader, QStringLiteral("0"), QLatin1String(group), QLatin1String(year));
    db.exec(QStringLiteral("INSERT INTO Y_2566_Std_1_Student (SCLINK, FNAME) VALUES ('00009', 'เดิม')"));
    db.exec(QStringLiteral("INSERT INTO Y_2567_Std_2_Edu_1A1 (SCLINK, EDCODE) VALUES ('00009', 'เดิม')"));
    const QString before = dumpAll().split(u'\n').filter(QRegularExpression(QStringLiteral("^Y_256[67]"))).join(u'\n');

    exchange::OlderImport job(db, home.path(), QString());
    job.run(root, exchange::listOlderFolders(root), {}, log);
    const QString text = log.join(u'\n');

    // The missing memo file: the table comes in, with the warning and without "Ok".
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("2565/Std_1/Student.dbf Ok")))) << text.toStdString();
    const qsizetype at = log.indexOf(exchange::olderTableWarnedLine(root + QStringLiteral("/2565/Std_1/Student.dbf"), 2));
    ASSERT_GE(at, 0) << text.toStdString();
    EXPECT_TRUE(log.value(at + 1).contains(QStringLiteral(".dbt")));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Y_2565_Std_1_Student")).toInt(), 2);

    // A subject table cut short and a student table of an impossible record length: told, and
    // the year stopped.
    EXPECT_TRUE(log.contains(exchange::olderTableIncompleteLine(root + QStringLiteral("/2566/Std_1/Edu_1A.dbf"))));
    EXPECT_TRUE(log.contains(exchange::olderTableIncompleteLine(root + QStringLiteral("/2567/Std_2/Student.dbf"))));
    EXPECT_TRUE(log.contains(exchange::olderYearStoppedLine(2566)));
    EXPECT_TRUE(log.contains(exchange::olderYearStoppedLine(2567)));
    EXPECT_EQ(dumpAll().split(u'\n').filter(QRegularExpression(QStringLiteral("^Y_256[67]"))).join(u'\n'), before);

    // Class years: ป.1 and ป.3 from the tables of the student who has rows there; the other
    // student has none, which the closing lines say.
    const auto years = rows(QStringLiteral("SELECT ifnull(Year01,''), ifnull(Year02,''), ifnull(Year03,'') FROM Y_2565_Std_1_Student ORDER BY SCLINK"));
    ASSERT_EQ(years.size(), 2);
    EXPECT_EQ(years[0], (QVariantList{QStringLiteral("2560"), QString(), QStringLiteral("2562")}));
    EXPECT_EQ(years[1], (QVariantList{QString(), QString(), QString()}));
    EXPECT_TRUE(log.value(log.size() - 3).startsWith(QStringLiteral("นักเรียน 1 คนไม่มีผลการเรียนรายชั้น")))
        << text.toStdString();
    // The run closes with how many tables had warnings and which years were stopped.
    EXPECT_EQ(log.value(log.size() - 2),
              QStringLiteral("สรุป: ตารางที่มีคำเตือนหรือนำเข้าไม่ได้ 3 ตาราง ไม่พบแฟ้มตาราง 20 แฟ้ม หยุดนำเข้าปี 2566, 2567 "
                             "(ข้อมูลทุกตารางของปีนั้นคงเดิม รายละเอียดอยู่ในบันทึกด้านบนและแฟ้ม Import.txt)"));
    EXPECT_EQ(log.last(), exchange::OlderImportEndLine);

    // That student's average from the older program stays through the recompute an edit of his
    // record runs, and goes only with the recompute-all command.
    const curriculum::Cohort cohort{school::Level::A(), QStringLiteral("2565")};
    const QString letgp = QStringLiteral("SELECT LeTGP FROM Y_2565_Std_1_Student WHERE SCLINK = '00002'");
    ASSERT_DOUBLE_EQ(db.scalar(letgp).toDouble(), 3.25);
    ASSERT_TRUE(curriculum::recomputeResults(db, cohort, QStringLiteral("00002")).ok);
    EXPECT_DOUBLE_EQ(db.scalar(letgp).toDouble(), 3.25);
    ASSERT_TRUE(curriculum::recomputeResults(db, cohort, curriculum::kAllStudents).ok);
    EXPECT_TRUE(db.scalar(letgp).isNull());
}

// A year imported again from a folder whose memo file was cut short or is missing: the students'
// memos that could not be read keep the text the earlier import stored; everything else of the
// table is taken over, and the log says how many memos were kept.
TEST_F(OlderImportTest, UnreadableMemosNeverReplaceStoredOnes)
{
    const auto run = [&](const char *variant) {
        const QString root =
            testsupport::fixture(QStringLiteral("exchange/older/Memo/%1/E0000").arg(QLatin1String(variant)));
        log.clear();
        exchange::OlderImport job(db, home.path(), QString());
        job.run(root, exchange::listOlderFolders(root), {}, log);
        return log.join(u'\n');
    };
    const auto students = [&] {
        return rows(QStringLiteral("SELECT SCLINK, FNAME, STMEMO FROM Y_2568_Std_1_Student ORDER BY SCLINK"));
    };
    run("Good");
    const QList<QVariantList> good = students();
    ASSERT_EQ(good.size(), 3);
    for (const QVariantList &s : good)
        EXPECT_TRUE(s.value(2).toString().size() >= 220 && s.value(2).toString().size() <= 260)
            << s.value(2).toString().size();
    const QString before = dumpAll();

    // Cut at 1,124 bytes: the first memo is whole, the second cut inside its text, the third gone.
    QString text = run("Cut");
    QList<QVariantList> expected = good;
    expected[0][1] = QStringLiteral("สมใจใหม่");
    EXPECT_EQ(students(), expected);
    EXPECT_EQ(dumpAll(), QString(before).replace(QStringLiteral("|สมใจ|"), QStringLiteral("|สมใจใหม่|")));
    EXPECT_TRUE(text.contains(QStringLiteral("คำเตือน: บันทึกช่วยจำเสียหาย 2 ระเบียน (ระเบียนที่ 2, 3)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("คำเตือน: ค่าที่อ่านไม่ได้ 2 ค่า: คงค่าเดิมในเครื่องไว้ 2 ค่า ไม่มีค่าเดิม 0 ค่า")))
        << text.toStdString();
    EXPECT_EQ(log.value(log.size() - 2),
              QStringLiteral("สรุป: ตารางที่มีคำเตือนหรือนำเข้าไม่ได้ 1 ตาราง ค่าที่อ่านไม่ได้ 2 ค่า ไม่พบแฟ้มตาราง 22 แฟ้ม "
                             "ไม่มีปีที่หยุดนำเข้า (รายละเอียดอยู่ในบันทึกด้านบนและแฟ้ม Import.txt)"));

    // No memo file at all.
    text = run("Missing");
    EXPECT_EQ(students(), good);
    EXPECT_EQ(dumpAll(), before);
    EXPECT_TRUE(text.contains(QStringLiteral("คำเตือน: ค่าที่อ่านไม่ได้ 3 ค่า: คงค่าเดิมในเครื่องไว้ 3 ค่า ไม่มีค่าเดิม 0 ค่า")))
        << text.toStdString();

    // An interrupted copy: the memo file has its full size, its end is zeros from 100 bytes into
    // the second remark on. The first remark carries its end mark, so the second, ended by NUL,
    // is cut and the third is a block of zeros: both keep the stored text, the table is not
    // "Ok" and the run does not end without warnings. Only the changed name is written.
    text = run("ZeroTail");
    EXPECT_EQ(students(), expected);
    EXPECT_EQ(dumpAll(), QString(before).replace(QStringLiteral("|สมใจ|"), QStringLiteral("|สมใจใหม่|")));
    EXPECT_TRUE(text.contains(QStringLiteral("คำเตือน: บันทึกช่วยจำเสียหาย 2 ระเบียน (ระเบียนที่ 2, 3)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("คำเตือน: ค่าที่อ่านไม่ได้ 2 ค่า: คงค่าเดิมในเครื่องไว้ 2 ค่า ไม่มีค่าเดิม 0 ค่า")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(".dbf Ok "))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ไม่มีคำเตือน"))) << text.toStdString();
}

// A year imported again from files damaged as disks and copies damage them (made by
// tests/fixtures/exchange/older/make_older.py): a garbled memo pointer, memo blocks of no text (a
// dBASE IV block without its header, random bytes, control bytes), a garbled average and a
// garbled score, a missing activity table. Each unreadable value keeps the stored one and is
// named by table, record and field and counted; the tables are not "Ok"; the missing table is
// named, and the closing line does not say every table was imported.
TEST_F(OlderImportTest, DamagedValuesKeepTheStoredOnesAndAreNamed)
{
    const auto run = [&](const char *variant) {
        return importFixture(QStringLiteral("Damaged/%1/E0000").arg(QLatin1String(variant)));
    };
    run("Good");
    const auto memos = rows(QStringLiteral("SELECT SCLINK, length(STMEMO) FROM Y_2569_Std_1_Student ORDER BY SCLINK"));
    ASSERT_EQ(memos.size(), 4);
    EXPECT_EQ(memos[0][1].toInt(), 242);
    const QString before = dumpAll();

    const QString root = run("Bad");
    const QString text = log.join(u'\n');
    // Only the changed name is written: every memo, the average and the score are as before.
    EXPECT_EQ(dumpAll(), QString(before).replace(QStringLiteral("|สมใจ|"), QStringLiteral("|สมใจใหม่|")));
    EXPECT_DOUBLE_EQ(
        db.scalar(QStringLiteral("SELECT LETGP FROM Y_2569_Std_1_Student WHERE SCLINK = '00002'")).toDouble(), 3.25);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT SY1 FROM Y_2569_Std_2_Edu_1A1")).toDouble(), 75.5);
    EXPECT_DOUBLE_EQ(db.scalar(QStringLiteral("SELECT SYP FROM Y_2569_Std_2_Edu_1A1")).toDouble(), 75.5);

    const QString students = root + QStringLiteral("/2569/Std_1/Student.dbf");
    EXPECT_FALSE(text.contains(students + QStringLiteral(" Ok"))) << text.toStdString();
    const qsizetype at = log.indexOf(exchange::olderTableWarnedLine(students, 4));
    ASSERT_GE(at, 0) << text.toStdString();
    const QStringList expected{
        QStringLiteral("    คำเตือน: บันทึกช่วยจำเสียหาย 4 ระเบียน (ระเบียนที่ 1, 2, 3, 4)"),
        QStringLiteral("    คำเตือน: ตัวเลข วันที่ หรือค่าจริงเท็จที่อ่านไม่ได้ 1 ค่า (ระเบียนที่ 2 LETGP)"),
        QStringLiteral("    คำเตือน: ระเบียนที่ 1 เขตข้อมูล STMEMO อ่านไม่ได้: คงค่าเดิมในเครื่องไว้"),
        QStringLiteral("    คำเตือน: ระเบียนที่ 2 เขตข้อมูล LETGP อ่านไม่ได้: คงค่าเดิมในเครื่องไว้"),
        QStringLiteral("    คำเตือน: ระเบียนที่ 2 เขตข้อมูล STMEMO อ่านไม่ได้: คงค่าเดิมในเครื่องไว้"),
        QStringLiteral("    คำเตือน: ระเบียนที่ 3 เขตข้อมูล STMEMO อ่านไม่ได้: คงค่าเดิมในเครื่องไว้"),
        QStringLiteral("    คำเตือน: ระเบียนที่ 4 เขตข้อมูล STMEMO อ่านไม่ได้: คงค่าเดิมในเครื่องไว้"),
        QStringLiteral("    คำเตือน: ค่าที่อ่านไม่ได้ 5 ค่า: คงค่าเดิมในเครื่องไว้ 5 ค่า ไม่มีค่าเดิม 0 ค่า"),
    };
    EXPECT_EQ(log.mid(at + 1, expected.size()), expected) << text.toStdString();
    EXPECT_TRUE(log.contains(exchange::olderTableWarnedLine(root + QStringLiteral("/2569/Std_2/Edu_1A.dbf"), 1)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ระเบียนที่ 1 เขตข้อมูล SY1 อ่านไม่ได้: คงค่าเดิมในเครื่องไว้"))) << text.toStdString();
    // The missing activity table is named; its stored rows stay.
    const QString missingOfStd1 = QStringLiteral("แฟ้มใน %1/2569/Std_1/ (ตารางเหล่านี้คงข้อมูลเดิม): ").arg(root);
    EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [&](const QString &line) {
        return line.startsWith(QStringLiteral("ไม่พบแฟ้ม ")) && line.contains(missingOfStd1) &&
               line.contains(QStringLiteral("Edu_1C.dbf"));
    })) << text.toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM Y_2569_Std_1_Edu_1C")).toInt(), 1);
    EXPECT_FALSE(text.contains(QStringLiteral("นำเข้าครบทุกตาราง"))) << text.toStdString();
    EXPECT_TRUE(log.value(log.size() - 2).contains(QStringLiteral("ค่าที่อ่านไม่ได้ 6 ค่า"))) << text.toStdString();
    EXPECT_TRUE(log.value(log.size() - 2).contains(QStringLiteral("ไม่พบแฟ้มตาราง"))) << text.toStdString();
}

// Values the columns' readers refuse, written plainly in readable fields (Damaged/Refused, made by
// make_older.py): a grade of 9, a score of -5, a student number 9003.5, and a score of -0.50 in a
// text field. Each value is read once on its way in. Into empty tables a refused value is left out and counted as having none stored;
// imported over the good year, each keeps the stored value and is named under its table by record
// and field, and nothing but the changed name is written.
TEST_F(OlderImportTest, RefusedValuesKeepTheStoredOnesAndAreNamed)
{
    const auto run = [&](const char *variant) {
        return importFixture(QStringLiteral("Damaged/%1/E0000").arg(QLatin1String(variant)));
    };
    const auto values = [&] {
        return QVariantList{
            db.scalar(QStringLiteral("SELECT LICENSE FROM Y_2569_Std_1_Student WHERE SCLINK = '00003'")),
            db.scalar(QStringLiteral("SELECT GP FROM Y_2569_Std_1_Edu_1A WHERE SCLINK = '00001'")),
            db.scalar(QStringLiteral("SELECT SY1 FROM Y_2569_Std_1_Edu_1A WHERE SCLINK = '00002'")),
            db.scalar(QStringLiteral("SELECT SY1 FROM Y_2569_Std_2_Edu_1A1")),
            db.scalar(QStringLiteral("SELECT SYP FROM Y_2569_Std_2_Edu_1A1")),
        };
    };
    run("Refused");
    EXPECT_EQ(values(), (QVariantList{QVariant(), QVariant(), 0, 0, 0}));
    EXPECT_TRUE(log.contains(QStringLiteral("    คำเตือน: ค่าที่อ่านไม่ได้ 2 ค่า: คงค่าเดิมในเครื่องไว้ 0 ค่า ไม่มีค่าเดิม 2 ค่า")))
        << log.join(u'\n').toStdString();

    run("Good");
    EXPECT_EQ(values(), (QVariantList{QStringLiteral("9003"), QStringLiteral("4"), 70, 75.5, 75.5}));
    const QString before = dumpAll();
    const QString root = run("Refused");
    const QString text = log.join(u'\n');
    EXPECT_EQ(dumpAll(), QString(before).replace(QStringLiteral("|สมใจ|"), QStringLiteral("|สมใจใหม่|")));
    EXPECT_FALSE(text.contains(QStringLiteral("ไม่ถูกต้อง"))) << text.toStdString();
    const auto kept = [](int record, const char *field) {
        return QStringLiteral("    คำเตือน: ระเบียนที่ %1 เขตข้อมูล %2 อ่านไม่ได้: คงค่าเดิมในเครื่องไว้")
            .arg(record)
            .arg(QLatin1String(field));
    };
    const QList<std::pair<QString, QStringList>> tables{
        {QStringLiteral("/2569/Std_1/Student.dbf"), {kept(3, "LICENSE")}},
        {QStringLiteral("/2569/Std_1/Edu_1A.dbf"), {kept(1, "GP"), kept(2, "SY1")}},
        {QStringLiteral("/2569/Std_2/Edu_1A.dbf"), {kept(1, "SY1")}},
    };
    for (const auto &[file, lines] : tables) {
        const int records = file.contains(QLatin1String("Std_2")) ? 1 : file.contains(QLatin1String("Student")) ? 4 : 2;
        const qsizetype at = log.indexOf(exchange::olderTableWarnedLine(root + file, records));
        ASSERT_GE(at, 0) << file.toStdString() << "\n" << text.toStdString();
        EXPECT_EQ(log.mid(at + 1, lines.size()), lines) << text.toStdString();
    }
    EXPECT_TRUE(log.value(log.size() - 2).contains(QStringLiteral("ค่าที่อ่านไม่ได้ 4 ค่า"))) << text.toStdString();
}

TEST_F(OlderImportTest, EachStudentsRichTextsAreShownAsTheRowIsWritten)
{
    exchange::OlderImport job(db, home.path(), QString());
    QList<QPair<QString, QString>> shown;
    job.studentRowShown = [&](const QString &study, const QString &memo) { shown.append({study, memo}); };
    school::checkTables(db, school::CheckHeader, QStringLiteral("0"), QStringLiteral("_std_1_"), QStringLiteral("2563"));
    ASSERT_EQ(job.copyTable(olderRoot() + QStringLiteral("/2563/Std_1/"), QStringLiteral("Student"),
                            QStringLiteral("Y_2563_Std_1_Student"), QStringLiteral("2563"), false, log),
              exchange::OlderImport::TableResult::Copied);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(formats::isRtf(shown[0].first));
    EXPECT_TRUE(shown[0].second.isEmpty());
    EXPECT_TRUE(shown[1].first.isEmpty());
    EXPECT_TRUE(formats::isRtf(shown[1].second));
}

TEST_F(OlderImportTest, SecondImportChangesNothing)
{
    importAll();
    const QString first = dumpAll();
    log.clear();
    importAll();
    EXPECT_EQ(dumpAll(), first);
}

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
    // The table was read; what failed was its writing, told with the cause.
    EXPECT_TRUE(log[0].endsWith(QStringLiteral("Edu_00.dbf นำเข้าไม่ได้: stop"))) << log[0].toStdString();
    db.exec(QStringLiteral("DROP TRIGGER stop"));
    EXPECT_EQ(dumpAll(), before);
}

// A whole level's pictures go in many a statement, in the student list's order; a key the list
// holds twice has one picture. A picture the database refuses late in the list leaves
// the pictures as they were, is logged, and the import goes on.
TEST_F(OlderImportTest, PicturesOfAWholeLevelAreAllOrNothing)
{
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_1_"), QStringLiteral("2563"));
    const QString students = QStringLiteral("Y_2563_Std_1_Student"), pictures = QStringLiteral("Y_2563_Std_1_Student_SubPicture");
    const QString folder = home.path() + QStringLiteral("PICTURE/");
    QDir().mkpath(folder);
    const int count = 600;
    const auto key = [](int s) { return QStringLiteral("%1").arg(s, 5, 10, QLatin1Char('0')); };
    {
        db::Transaction tx(db);
        for (int s = 1; s <= count; ++s) {
            db.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES (?)").arg(students), {key(s)});
            QImage(1 + s % 5, 1, QImage::Format_RGB32).save(folder + key(s) + QStringLiteral("P.JPG"), "JPEG");
        }
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('00003')").arg(students));
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, Pic6) VALUES ('00001', x'00')").arg(pictures));
        tx.commit();
    }
    const QString before = dumpAll();
    db.execScript(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 WHEN NEW.SCLINK = '00590' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                      .arg(pictures));
    exchange::OlderImport job(db, home.path(), QString());
    job.importPictures(folder, school::Level::A(), students, pictures, log);
    EXPECT_EQ(log.filter(QStringLiteral("refused")).size(), 1);
    EXPECT_EQ(dumpAll(), before);
    EXPECT_FALSE(db.inTransaction());

    db.execScript(QStringLiteral("DROP TRIGGER refuse"));
    job.importPictures(folder, school::Level::A(), students, pictures, log);
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT SCLINK, Pic6 FROM %1 ORDER BY STD_ID").arg(pictures));
    ASSERT_EQ(rows.size(), count);
    for (int s = 1; s <= count; ++s) {
        EXPECT_EQ(rows[s - 1].value(0).toString(), key(s));
        EXPECT_EQ(QImage::fromData(rows[s - 1].value(1).toByteArray()).width(), 1 + s % 5) << s;
    }
}

TEST_F(OlderImportTest, DialogListsPreviewsAndSavesTheLogTwiceOver)
{
    core::FixedPrompter prompter;
    exchange::ui::OlderImportDialog dialog(db, home.path(), QString(), prompter);
    dialog.setRoot(olderRoot());
    ASSERT_EQ(dialog.folders()->count(), 4); // 2563, 2564, Backup, Form
    EXPECT_EQ(dialog.previewText(1), QStringLiteral("สมชาย"));
    EXPECT_TRUE(dialog.startImport());
    EXPECT_TRUE(dialog.startImport());
    EXPECT_EQ(prompter.asked.size(), 2);
    QFile f(home.path() + QStringLiteral("Import.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith(core::encodeCp874(exchange::OlderImportEndLine) + "\r\n"));
    // Both runs, the first above the second.
    EXPECT_EQ(core::decodeCp874(bytes).count(exchange::OlderImportEndLine), 2);
}

TEST_F(OlderImportTest, EnterInTheFolderBoxListsOnlyAndStartAsksFirst)
{
    core::FixedPrompter no(false);
    exchange::ui::OlderImportDialog dialog(db, home.path(), QString(), no);
    dialog.show();
    auto *box = dialog.findChild<QLineEdit *>();
    ASSERT_NE(box, nullptr);
    box->setFocus();
    box->setText(olderRoot());
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent enter(type, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    }
    EXPECT_EQ(dialog.folders()->count(), 4);
    EXPECT_TRUE(no.asked.isEmpty());
    EXPECT_FALSE(school::hasTable(db, QStringLiteral("Y_2563_Std_1_Student")));

    // "เริ่มนำเข้า" asks, naming the years; No leaves everything as it was.
    EXPECT_FALSE(dialog.startImport());
    ASSERT_EQ(no.asked.size(), 1);
    EXPECT_TRUE(no.asked[0].contains(QStringLiteral("2563, 2564")));
    EXPECT_FALSE(school::hasTable(db, QStringLiteral("Y_2563_Std_1_Student")));
    EXPECT_FALSE(QFile::exists(home.path() + QStringLiteral("Import.txt")));

    // Yes: the views show the rich texts of the last student written (2563's 00002 has a remark).
    core::FixedPrompter yes;
    exchange::ui::OlderImportDialog second(db, home.path(), QString(), yes);
    second.setRoot(olderRoot());
    for (int i = 0; i < second.folders()->count(); ++i)
        if (!second.folders()->item(i)->text().endsWith(QStringLiteral("2563")))
            second.folders()->item(i)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(second.startImport());
    EXPECT_TRUE(yes.asked[0].contains(QStringLiteral("ปี 2563 ใน"))) << yes.asked[0].toStdString();
    EXPECT_TRUE(second.findChild<QTextEdit *>(QStringLiteral("memoView"))->toPlainText().contains(QStringLiteral("บันทึก")));
    EXPECT_TRUE(second.findChild<QTextEdit *>(QStringLiteral("studyView"))->toPlainText().isEmpty());
}

// Long folder paths in the list keep their end (the year, "Form") in sight at the dialog's size
// on a 1366 x 768 screen; after a run the bar stands full, and what went wrong is told in the
// closing message.
TEST_F(OlderImportTest, DialogKeepsTheYearInSightAndTellsTheOutcomeAtTheEnd)
{
    QTemporaryDir tmp;
    const QString root =
        tmp.path() + QStringLiteral("/ข้อมูลโรงเรียนบ้านหนองหญ้าปล้องวิทยาคม สำนักงานเขตพื้นที่การศึกษามัธยมศึกษานครราชสีมา/E0000");
    for (const char *sub : {"2563", "2564", "Form"})
        ASSERT_TRUE(QDir().mkpath(root + u'/' + QLatin1String(sub)));
    core::FixedPrompter prompter;
    exchange::ui::OlderImportDialog dialog(db, home.path(), QString(), prompter);
    dialog.show();
    dialog.setRoot(root);
    QListWidget *list = dialog.folders();
    ASSERT_EQ(list->count(), 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << "lines run past the list's edge";
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        const QString end = item->text().right(4);
        // What the list draws: the line elided to the width it has.
        EXPECT_LE(list->visualItemRect(item).right(), list->viewport()->width());
        const int width =
            list->visualItemRect(item).width() - 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) - 24;
        ASSERT_GT(list->fontMetrics().horizontalAdvance(item->text()), width) << "the line fits: nothing to see";
        const QString shown = list->fontMetrics().elidedText(item->text(), list->textElideMode(), width);
        EXPECT_TRUE(shown.endsWith(end)) << shown.toStdString();
        EXPECT_EQ(item->toolTip(), item->text());
    }

    // A run over the faulty folder: the bar is full, and the closing message says what the log says.
    core::FixedPrompter yes;
    exchange::ui::OlderImportDialog second(db, home.path(), QString(), yes);
    second.show();
    second.setRoot(testsupport::fixture(QStringLiteral("exchange/older/Faulty/E0000")));
    ASSERT_TRUE(second.startImport());
    const QProgressBar *bar = second.findChild<QProgressBar *>();
    ASSERT_NE(bar, nullptr);
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    ASSERT_EQ(yes.told.size(), 1);
    EXPECT_EQ(yes.told[0],
              QStringLiteral("สรุป: ตารางที่มีคำเตือนหรือนำเข้าไม่ได้ 3 ตาราง ไม่พบแฟ้มตาราง 20 แฟ้ม หยุดนำเข้าปี 2566, 2567 "
                             "(ข้อมูลทุกตารางของปีนั้นคงเดิม รายละเอียดอยู่ในบันทึกด้านบนและแฟ้ม Import.txt)"));
    EXPECT_TRUE(second.logLines().contains(yes.told[0]));
}

// Not a check: the dialog after importing the older fixture's first year, with its remark views
// and the log. Runs only when ZORV_SCREENSHOTS names a folder, under a real display
// (scripts/screenshots).
TEST_F(OlderImportTest, DISABLED_DialogScreenshot)
{
    const QString out = qEnvironmentVariable("ZORV_SCREENSHOTS");
    if (out.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set ZORV_SCREENSHOTS and run under xvfb-run";
    core::FixedPrompter yes;
    exchange::ui::OlderImportDialog dialog(db, home.path(), QString(), yes);
    dialog.show();
    dialog.setRoot(olderRoot());
    // Only 2563: its last student has a remark, shown in the view at the end.
    for (int i = 0; i < dialog.folders()->count(); ++i) {
        QListWidgetItem *item = dialog.folders()->item(i);
        item->setCheckState(item->text().endsWith(QStringLiteral("2563")) ? Qt::Checked : Qt::Unchecked);
    }
    ASSERT_TRUE(dialog.startImport());
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QDir().mkpath(out);
    EXPECT_TRUE(dialog.grab().save(out + QStringLiteral("/older-import-dialog.png")));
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

TEST_F(MisTest, FillsGradesAndWritesTheGoldenFile)
{
    exchangetest::CohortDb a("1");
    a.subject(QStringLiteral("ป.3"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท13101"));
    a.subject(QStringLiteral("ป.4"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ค14101"));
    a.student(QStringLiteral("00001"), QStringLiteral("12345"));
    a.student(QStringLiteral("00002"), QStringLiteral("2345"));
    a.student(QStringLiteral("00003"), QStringLiteral("1234"));
    a.row(QStringLiteral("Edu_3A"), QStringLiteral("00001"), QStringLiteral("ท13101"), QStringLiteral("3.5"));
    a.row(QStringLiteral("Edu_3A"), QStringLiteral("00002"), QStringLiteral("ท13101"), QStringLiteral("2"));
    a.row(QStringLiteral("Edu_3A"), QStringLiteral("00003"), QStringLiteral("ท13101"), QStringLiteral("4"));

    const QString in = write(QStringLiteral("class3.CSV"), "\xEF\xBB\xBF"
                             "no,name,id,x,y,ท13101 ภาษาไทย,ค14101 คณิต,ก13901\r\n"
                             "1,\"Somchai, J\",X12345,,,,old,\r\n"
                             "2,สมหญิง,X01234,,,,,\r\n"
                             "3,ไม่มี,X99999,,,,,\r\n");
    exchange::MisGrid grid = exchange::readMisFile(in);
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
    ASSERT_EQ(boxes.size(), 6);
    EXPECT_EQ(boxes[3].caption, QStringLiteral("ม.2-2"));
    const QList<bool> ticks = exchange::misInitialTicks(b.c, QStringLiteral("ม.2"));
    EXPECT_EQ(ticks, (QList<bool>{false, false, true, true, false, false}));

    exchange::MisGrid wide = exchange::readMisFile(write(QStringLiteral("wide.csv"), "\xEF\xBB\xBF" "a,b,c,d,e,ว22102,ว22999,h,i\r\n1,2,X55555,,,,,8,9\r\n"));
    exchange::fillMisGrades(b.db, b.c, boxes, ticks, wide);
    EXPECT_EQ(wide.cell(5, 1), QStringLiteral("1.5"));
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
    write(QStringLiteral("two.CSV"), "a,b,c,d,e\r\n");
    dialog.setFolder(dir.path());
    EXPECT_EQ(dialog.files()->count(), 2);
    dialog.saveAll();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("one_Out.csv"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("two_Out.csv"))));
    // The second file's output holds only its own five fields.
    EXPECT_EQ(read(dir.filePath(QStringLiteral("two_Out.csv"))), QByteArray("\xEF\xBB\xBF" "a,b,c,d,e\r\n"));
}

// A School MIS file saved as UTF-8 without a byte-order mark is told with the remedy when it is
// read: its garbled texts are neither filled nor written back; the other files of the folder are.
TEST_F(MisTest, DialogRefusesAFileInUtf8WithoutMark)
{
    exchangetest::CohortDb a("1");
    core::FixedPrompter prompter;
    write(QStringLiteral("a-utf8.csv"),
          QStringLiteral("no,name,id,x,y,ท13101 ภาษาไทย\r\n1,สมชาย,X12345,,,\r\n").toUtf8());
    write(QStringLiteral("b-bom.csv"),
          "\xEF\xBB\xBF" + QStringLiteral("no,name,id,x,y,ท13101 ภาษาไทย\r\n1,สมชาย,X12345,,,\r\n").toUtf8());
    exchange::ui::MisWriteBackDialog dialog(a.db, a.c, QStringLiteral("ป.3"), dir.path() + u'/', prompter);
    dialog.setFolder(dir.path());
    ASSERT_EQ(dialog.files()->count(), 2);
    const QString refused = QStringLiteral("ไม่ได้อ่านแฟ้ม a-utf8.csv ไม่มีแฟ้มใดถูกบันทึก\n") + exchange::misreadUtf8Advice();
    EXPECT_FALSE(dialog.loadFile(0));
    EXPECT_EQ(prompter.told, QStringList{refused});
    EXPECT_FALSE(dialog.save());
    prompter.told.clear();
    dialog.saveAll();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a-utf8_Out.csv"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("b-bom_Out.csv"))));
    ASSERT_EQ(prompter.told.size(), 2);
    EXPECT_EQ(prompter.told[0], refused);
    EXPECT_TRUE(prompter.told[1].contains(QStringLiteral("b-bom_Out.csv"))) << prompter.told[1].toStdString();
}

// The fill tells the students it could not find apart from the known students who have no
// grade yet, in the dialog's message for one file and in the one message of "Auto ทั้งหมด".
TEST_F(MisTest, UnknownStudentsAndMissingGradesAreShownApart)
{
    exchangetest::CohortDb a("1");
    a.subject(QStringLiteral("ป.3"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท13101"));
    a.subject(QStringLiteral("ป.3"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ค13101"));
    for (const char *s : {"00001/12345", "00002/22222", "00003/33333"})
        a.student(QLatin1String(s).left(5), QLatin1String(s).mid(6));
    // 22222 has no rows; 33333 has an empty grade in ท13101.
    for (const auto &[sclink, code, gp] : {std::tuple{"00001", "ท13101", "3.5"}, std::tuple{"00001", "ค13101", "4"},
                                           std::tuple{"00003", "ท13101", ""}, std::tuple{"00003", "ค13101", "2"}})
        a.row(QStringLiteral("Edu_3A"), QLatin1String(sclink), QString::fromUtf8(code), QLatin1String(gp));
    write(QStringLiteral("p3.csv"), "\xEF\xBB\xBF"
                                    "no,name,id,x,y,ท13101,ค13101\r\n"
                                    "1,a,X12345,,,,\r\n"
                                    "2,b,X22222,,,,\r\n"
                                    "3,c,X33333,,,,\r\n"
                                    "4,d,X99999,,,,\r\n"
                                    "5,e,X88888,,,,\r\n");
    core::FixedPrompter prompter;
    exchange::ui::MisWriteBackDialog dialog(a.db, a.c, QStringLiteral("ป.3"), dir.path() + u'/', prompter);
    dialog.setFolder(dir.path());
    ASSERT_TRUE(dialog.loadFile(0));
    dialog.putGrades();
    ASSERT_EQ(prompter.told.size(), 1);
    const QString told = prompter.told[0];
    EXPECT_TRUE(told.contains(QStringLiteral("ไม่พบนักเรียน 2 คน (ไม่มีในชั้นเรียนนี้): 88888, 99999"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("นักเรียนที่ยังไม่มีผลการเรียน 2 คน (เลขประจำตัว และรหัสวิชา): 22222 (ท13101, ค13101), 33333 (ท13101)")))
        << told.toStdString();
    EXPECT_EQ(dialog.grid().cell(5, 1), QStringLiteral("3.5"));

    dialog.saveAll();
    ASSERT_EQ(prompter.told.size(), 2);
    EXPECT_TRUE(prompter.told[1].contains(QStringLiteral("p3_Out.csv")));
    EXPECT_TRUE(prompter.told[1].contains(QStringLiteral("88888, 99999")));
}

// A file saved as UTF-8 without a byte-order mark is read as CP874: its Thai-digit numbers come
// out garbled and match nobody; the report says the file may be UTF-8 instead of listing them.
TEST_F(MisTest, MisreadUtf8FileIsNamedNotListed)
{
    exchangetest::CohortDb a("1");
    a.subject(QStringLiteral("ป.3"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท13101"));
    a.subject(QStringLiteral("ป.3"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("I13201"));
    a.student(QStringLiteral("00001"), QStringLiteral("12345"));
    const auto fill = [&](const QString &file) {
        exchange::MisGrid grid = exchange::readMisFile(file);
        return exchange::fillMisGrades(a.db, a.c, exchange::misClassBoxes(a.c), exchange::misInitialTicks(a.c, QStringLiteral("ป.3")), grid);
    };
    const QString lines = QStringLiteral("1,สมชาย,X๑๒๓๔๕,,,\r\n2,สมหญิง,X๒๓๔๕๖,,,\r\n3,สมศรี,X12345,,,\r\n");
    // A Thai subject code comes out garbled and is found nowhere.
    const QString thaiCode = write(QStringLiteral("thai.csv"), (QStringLiteral("no,name,id,x,y,ท13101\r\n") + lines).toUtf8());
    const exchange::MisFillOutcome codes = fill(thaiCode);
    ASSERT_EQ(codes.unknownCodes.size(), 1);
    EXPECT_TRUE(codes.textMayBeUtf8);
    EXPECT_TRUE(codes.report().startsWith(QStringLiteral("ไม่พบรหัสวิชา 1 รหัส จาก 1 รหัส: แฟ้มอาจเป็น UTF-8"))) << codes.report().toStdString();
    EXPECT_FALSE(codes.report().contains(codes.unknownCodes[0])) << codes.report().toStdString();
    // Under a code without Thai letters, the garbled Thai-digit numbers are found nowhere.
    const QString latinCode = write(QStringLiteral("latin.csv"), (QStringLiteral("no,name,id,x,y,I13201\r\n") + lines).toUtf8());
    const exchange::MisFillOutcome numbers = fill(latinCode);
    ASSERT_EQ(numbers.unknownStudents.size(), 2);
    EXPECT_TRUE(numbers.report().contains(QStringLiteral("ไม่พบนักเรียน 2 คน จาก 3 คน: แฟ้มอาจเป็น UTF-8"))) << numbers.report().toStdString();
    EXPECT_FALSE(numbers.report().contains(numbers.unknownStudents[0])) << numbers.report().toStdString();
    // The same file with its byte-order mark reads right: "๑๒๓๔๕" is the student 12345, as every
    // import finds him; the number nobody holds is listed as it is.
    const exchange::MisFillOutcome plain = fill(write(QStringLiteral("bom.csv"), "\xEF\xBB\xBF" + read(latinCode)));
    EXPECT_FALSE(plain.textMayBeUtf8);
    EXPECT_EQ(plain.unknownStudents, QStringList{QStringLiteral("๒๓๔๕๖")});
    EXPECT_TRUE(plain.report().contains(QStringLiteral("ไม่พบนักเรียน 1 คน"))) << plain.report().toStdString();
    EXPECT_TRUE(plain.report().contains(QStringLiteral("๒๓๔๕๖"))) << plain.report().toStdString();
}

// A fill the database refuses part-way (a subject table gone, another program holding the file)
// leaves the file's grid as it was read, not with the columns filled before the refusal; "Auto
// ทั้งหมด" then writes no output for that file and names only the files it wrote.
TEST_F(MisTest, AFillTheDatabaseRefusesLeavesTheFileUnfilledAndUnwritten)
{
    exchangetest::CohortDb a("1");
    a.subject(QStringLiteral("ป.3"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ท13101"));
    a.subject(QStringLiteral("ป.4"), QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("ค14101"));
    a.student(QStringLiteral("00001"), QStringLiteral("12345"));
    a.row(QStringLiteral("Edu_3A"), QStringLiteral("00001"), QStringLiteral("ท13101"), QStringLiteral("3.5"));
    const QByteArray bytes = "\xEF\xBB\xBF"
                             "no,name,id,x,y,ท13101,ค14101\r\n"
                             "1,a,X12345,,,,\r\n";
    const QString first = write(QStringLiteral("a-refused.csv"), bytes);
    write(QStringLiteral("b-level3.csv"),
          "\xEF\xBB\xBF"
          "no,name,id,x,y,ท13101\r\n"
          "1,a,X12345,,,\r\n");
    a.db.exec(QStringLiteral("DROP TABLE %1").arg(a.t(QStringLiteral("Edu_4A"))));
    QList<bool> ticks(6, false);
    ticks[2] = ticks[3] = true; // ป.3 and ป.4

    exchange::MisGrid grid = exchange::readMisFile(first);
    const exchange::MisGrid asRead = grid;
    EXPECT_THROW(exchange::fillMisGrades(a.db, a.c, exchange::misClassBoxes(a.c), ticks, grid), db::Error);
    EXPECT_EQ(grid.rows, asRead.rows);

    core::FixedPrompter prompter;
    exchange::ui::MisWriteBackDialog dialog(a.db, a.c, QStringLiteral("ป.3"), dir.path() + u'/', prompter);
    dialog.setFolder(dir.path());
    ASSERT_EQ(dialog.files()->count(), 2);
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>())
        if (box->text() == QStringLiteral("ป.4"))
            box->setChecked(true); // beside the open ป.3
    dialog.saveAll();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("a-refused_Out.csv"))));
    EXPECT_EQ(read(dir.filePath(QStringLiteral("b-level3_Out.csv"))),
              QByteArray("\xEF\xBB\xBF"
                         "no,name,id,x,y,ท13101\r\n"
                         "1,a,X12345,,,3.5\r\n"));
    ASSERT_EQ(prompter.told.size(), 2);
    EXPECT_FALSE(prompter.told[1].contains(QStringLiteral("a-refused"))) << prompter.told[1].toStdString();
    EXPECT_TRUE(prompter.told[1].contains(QStringLiteral("b-level3_Out.csv"))) << prompter.told[1].toStdString();
}

TEST_F(MisTest, UnreadableFileIsToldByName)
{
    try {
        exchange::readMisFile(dir.filePath(QStringLiteral("missing.csv")));
        FAIL();
    } catch (const formats::ReadError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("missing.csv")));
    }
}

} // namespace
