// A student row made by any path (a new student of the class window or the record window, the
// particulars import's new students, a registration or Data Center list, the previous level's
// leavers) holds no per-term assessment, even in a table made when those columns defaulted to 0;
// the report card then prints the assessments blank, and a 0 a teacher entered still "ไม่ผ่าน".
#include "classwin/Students.h"
#include "curriculum/Cohort.h"
#include "db/Database.h"
#include "exchange/classio/StudentLists.h"
#include "formats/Spreadsheet.h"
#include "printing/Pp6Data.h"
#include "school/Catalogue.h"
#include "school/Level.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kTarget = QStringLiteral("Y_2568_Std_2_Student"); // ม.1 of 2566

// The student table as a school's database made before holds it: the assessment columns
// declared with the default 0 (the table is still empty here).
void asStoredWithZeroDefaults(db::Database &db, const QString &table)
{
    // SQLite keeps the text of the CREATE TABLE statement in sqlite_master, so the real
    // declaration is edited here and no copy of the schema has to be kept in the test.
    QString sql = db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
                      .toString();
    // Group 1 captures only the word NULL, so the rest of the declaration survives the edit: AN11
    // decimal(7,2) DEFAULT NULL becomes AN11 decimal(7,2) DEFAULT 0.
    static const QRegularExpression declared(QStringLiteral(R"("?(?:AN|QU)\d\d"?\s+decimal\(7,2\)\s+DEFAULT\s+(NULL))"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Matches are prepended so that the last one in the text is replaced first. Each replacement
    // shortens the text by three characters, which would shift the offsets of any later match
    // still waiting.
    QList<QRegularExpressionMatch> found;
    for (auto it = declared.globalMatch(sql); it.hasNext();)
        found.prepend(it.next());
    // Stops the helper if the pattern no longer fits the declarations; otherwise the table would
    // keep its NULL defaults and the paths would pass without meeting a default of 0.
    ASSERT_EQ(found.size(), 24) << qPrintable(sql);
    for (const QRegularExpressionMatch &m : found)
        sql.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("0"));
    // SQLite cannot alter the default of an existing column, so the table is dropped and made
    // again. Rows would be lost, so this has to run before any student is added.
    db.exec(QStringLiteral("DROP TABLE ") + db::quoteIdent(table));
    db.execScript(sql);
}

// One way of creating students. makeRows gets a database whose target table exists, is empty and
// defaults to 0, and must leave exactly two rows there.
struct Path {
    const char *name;
    std::function<void(db::Database &)> makeRows; // adds two students to ม.1 of 2566
};

// Flattens the gathered card into one string of label=result entries, in insertion order. In
// SQLite, joining text with NULL gives NULL, so ifnull keeps the label visible when the result is
// blank.
QString assessments(db::Database &db)
{
    QStringList out;
    for (const QVariantList &r :
         db.rows(QStringLiteral("SELECT Col02 || '=' || ifnull(Col03, '') FROM Student004 ORDER BY rowid")))
        out << r.value(0).toString();
    return out.join(QLatin1Char('|'));
}

} // namespace

TEST(UnassessedRows, EveryNewStudentPrintsNoFailOnTheReportCard)
{
    const Path paths[] = {
        {"class window, record window and particulars import",
         [](db::Database &db) {
             classwin::addStudents(db, curriculum::Cohort{school::Level::B(), QStringLiteral("2568")},
                                   classwin::StudyPlan{QStringLiteral("0001"), QStringLiteral("สามัญ")}, 2);
         }},
        {"registration list moved into the cohort",
         [](db::Database &db) {
             // Staging comes first because the move below reads its students from the staged list
             // Y_2566_Regis.
             exchange::stageStudentList(
                 db, exchange::StudentList::Regis, 2566,
                 formats::readWorkbook(testsupport::fixture(QStringLiteral("exchange/lists/regis.xlsx"))));
             EXPECT_EQ(
                 exchange::moveStagedClass(db, QStringLiteral("Y_2566_Regis"), QStringLiteral("ม.1"), 2566, false, true)
                     .added,
                 2);
         }},
        {"previous level's leavers",
         [](db::Database &db) {
             // The source table is made here because the loop prepares only the target level's
             // table.
             school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_1_"), QStringLiteral("2565"));
             // The leavers carry real assessments (3 and 2), so a copy that took these along with
             // the names would be caught by the count of assessment values.
             for (const char *license : {"123", "124"})
                 db.exec(QStringLiteral("INSERT INTO Y_2565_Std_1_Student (SCLINK, LICENSE, Status, FNAME, AN11, QU62) "
                                        "VALUES (?, ?, 'นักเรียน', 'ชื่อ', 3, 2)"),
                         {QLatin1String(license), QLatin1String(license)});
             EXPECT_EQ(exchange::copyFromPreviousLevel(db, school::Level::B(), QStringLiteral("2568"), 2566, {}).added,
                       2);
         }},
    };
    const QString reading = QStringLiteral("อ่าน คิด วิเคราะห์และเขียน");
    const QString character = QStringLiteral("คุณลักษณะอันพึงประสงค์");
    for (const Path &p : paths) {
        SCOPED_TRACE(p.name);
        db::Database db(QStringLiteral(":memory:"));
        school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("std"), QStringLiteral("0000"));
        school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2568"));
        // From here on, an insert that merely leaves the assessment columns out stores 0, so a
        // path passes only if it writes NULL itself.
        asStoredWithZeroDefaults(db, kTarget);
        p.makeRows(db);

        // Both new rows hold no value in every assessment column.
        QStringList made;
        // count(column) skips NULL but counts 0, so the sum is 0 only when every cell is NULL; two
        // rows filled with zeros would give 48.
        for (const QString &c : school::assessmentColumns())
            made << QStringLiteral("count(%1)").arg(c);
        // Checked as well because an empty table would also give a sum of 0 below.
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(kTarget)).toInt(), 2);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT %1 FROM %2").arg(made.join(QStringLiteral(" + ")), kTarget)).toInt(),
                  0);

        // Runs twice per path, before and after the teacher's entry. Both comparisons expect
        // exactly four entries, two per student, so results left over from the first run would
        // fail the second.
        const auto card = [&] {
            printing::makePp6Tables(db);
            const QList<QVariantList> ids =
                db.rows(QStringLiteral("SELECT STD_ID FROM %1 ORDER BY STD_ID").arg(kTarget));
            EXPECT_EQ(printing::gatherPp6(db, school::Level::B(), QStringLiteral("2568"),
                                          *printing::pp6Columns(school::Level::B(), QStringLiteral("ม.1-1")),
                                          {ids.value(0).value(0).toLongLong(), ids.value(1).value(0).toLongLong()},
                                          QDate(2024, 3, 5), {}),
                      2);
            return assessments(db);
        };
        EXPECT_EQ(card(), QStringList({reading + "=", character + "=", reading + "=", character + "="}).join('|'));
        // A 0 the teacher entered is a fail; a 2 is "ดี".
        db.exec(QStringLiteral("UPDATE %1 SET AN11 = 0, QU11 = 2 WHERE STD_ID = (SELECT min(STD_ID) FROM %1)")
                    .arg(kTarget));
        // Only the student with the lowest STD_ID was changed. One entered term is enough for a
        // result while the other terms stay NULL, and the second student's card must remain blank.
        EXPECT_EQ(card(),
                  QStringList({reading + "=ไม่ผ่าน", character + "=ดี", reading + "=", character + "="}).join('|'));
    }
}

// Leaves the defaults as checkTables declares them, so the insert naming only SCLINK shows what a
// newly made table stores by itself.
TEST(UnassessedRows, NewTablesDeclareNoAssessment)
{
    db::Database db(QStringLiteral(":memory:"));
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("_std_3_"), QStringLiteral("2568"));
    db.exec(QStringLiteral("INSERT INTO Y_2568_Std_3_Student (SCLINK) VALUES ('00001')"));
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT count(AN11) + count(QU62) + count(AN32) FROM Y_2568_Std_3_Student")).toInt(),
        0);
    // Ties the column list to the 24 declarations the helper rewrites; a shorter list would make
    // the first test's sum skip columns unnoticed.
    EXPECT_EQ(school::assessmentColumns().size(), 24);
}
