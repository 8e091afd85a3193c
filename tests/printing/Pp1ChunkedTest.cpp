// The transcript of a class too large to hold whole: its lines are read a few students at a
// time as the pages are made. The pages equal those of the lines held whole, in order and when
// the preview makes them again out of order, and no student ever shows another's lines, also
// where one read of students ends and the next begins.
#include "Pp1Fixture.h"
#include "PreparedText.h"
#include "printing/Pp1Print.h"
#include "printing/Pp1WorkTables.h"
#include "report/Report.h"
#include "report/ReportPages.h"

#include <gtest/gtest.h>

using namespace printing;
using printingtest::Pp1Cohort;

namespace {

// Rebinds the details as the whole tables held in memory, each row found through the engine's
// own index of the master's key: what the pages must equal.
void bindWhole(report::Report &r, Pp1Cohort &c)
{
    const QString master = QStringLiteral("DBStudent"), key = QStringLiteral("SCLINK");
    auto whole = [&](const QString &sql) { return report::DatasetBinding{report::queryDataSource(c.db(), sql), {}, master, key, key}; };
    QStringList cols;
    for (const QString &col : workTableLineColumns())
        cols << db::quoteIdent(col);
    for (const QString &t : {FrxGP, FrxGPT, FrxGPExp})
        r.bindDataset(QStringLiteral("DBTable") + t.mid(3), whole(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(cols.join(','), t)));
    r.bindDataset(QStringLiteral("DBTableO_NET"),
                  whole(QStringLiteral("SELECT * FROM %1 ORDER BY STD_ID").arg(db::quoteIdent(c.table(QStringLiteral("Edu_O_NET"))))));
    r.bindDataset(QStringLiteral("StudentSubPicture"),
                  whole(QStringLiteral("SELECT SCLINK, %1, STD_ID FROM %2 ORDER BY STD_ID")
                            .arg(c.level.photoColumn(), db::quoteIdent(c.table(QStringLiteral("Student_SubPicture"))))));
}

} // namespace

TEST(Pp1Chunked, AClassReadAFewStudentsAtATimePrintsAsTheWholeOneWithNoLinesOfAnother)
{
    // More students than one read holds; staged in reverse, so that staging and the cohort's
    // order differ. Each student's subjects, activities and learning areas carry his number;
    // student 5 (staged 50th, the last of the first read) and student 4 (the first of the
    // second) have no lines at all; every third student has his O-NET scores.
    constexpr int kStudents = 54;
    Pp1Cohort c;
    QList<qint64> ids;
    {
        db::Transaction tx(c.db());
        for (int i = 1; i <= kStudents; ++i) {
            const QString sc = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
            const bool empty = i == 4 || i == 5;
            ids.prepend(c.addStudent(sc, QStringLiteral("นักเรียน%1").arg(i), empty ? QStringList() : QStringList{"2566", "2567"}));
            if (empty)
                continue;
            for (int n = 1; n <= 1 + i % 2; ++n) {
                c.addSubject(n, sc, "A", QStringLiteral("ท1%1101").arg(n), QStringLiteral("วิชาของ%1").arg(sc), 200, "4", 1);
                c.addSubject(n, sc, "B", QStringLiteral("อ1%1201").arg(n), QStringLiteral("วิชาเพิ่มของ%1").arg(sc), 40, "3", 2);
                c.addSubject(n, sc, "C", QStringLiteral("ก1%1901").arg(n), QStringLiteral("กิจกรรมของ%1").arg(sc), 40, "ผ", 1);
            }
            c.addArea(sc, "61", QStringLiteral("สาระของ%1").arg(sc), 1200, "3.75", 1, 1200, 0);
            if (i % 3 == 0)
                c.addONet(sc, {10.0 + i, 40, 30, 38.25, 61, 0, 0, 0});
        }
        tx.commit();
    }
    c.set(c.level.settingsZone("B"), "DisplayO-NET", "True");
    c.set(c.level.settingsZone(QStringLiteral("A") + c.year), "ONET_5_8", "4");
    ASSERT_EQ(stagePp1(c.db(), c.level, c.year, ids), kStudents);

    auto job = [&] { return pp1Report(pp1BuiltInTemplate(c.level), c.app, c.level, c.year, QStringLiteral("AB"), QStringLiteral("สำเนา")); };
    auto wholeReport = job();
    bindWhole(*wholeReport, c);
    const report::PreparedReport expected = wholeReport->prepare();
    ASSERT_EQ(expected.pages.size(), 2 * kStudents); // front and back of every student

    auto chunked = job();
    const report::PreparedReport made = chunked->prepare();
    ASSERT_EQ(made.pages.size(), expected.pages.size());
    for (int p = 0; p < made.pages.size(); ++p) {
        EXPECT_EQ(testsupport::pageContent(made.pages[p]), testsupport::pageContent(expected.pages[p])) << "page " << p + 1;
        // Student k (staged k-th) prints pages 2k and 2k + 1, with his own lines only.
        const QString sc = QStringLiteral("%1").arg(kStudents - p / 2, 5, 10, QLatin1Char('0'));
        int own = 0;
        for (const report::DisplayItem &it : made.pages[p].items) {
            const QString text = it.plainText();
            for (const char *mark : {"วิชาของ", "วิชาเพิ่มของ", "กิจกรรมของ", "สาระของ"}) {
                const int at = int(text.indexOf(QString::fromUtf8(mark)));
                if (at < 0)
                    continue;
                EXPECT_EQ(text.mid(at + QString::fromUtf8(mark).size(), 5), sc) << "page " << p + 1 << ": " << text.toStdString();
                ++own;
            }
        }
        const bool empty = sc == QLatin1String("00004") || sc == QLatin1String("00005");
        EXPECT_EQ(own > 0, !empty) << "page " << p + 1;
    }

    // The preview makes chunks again out of order (backwards, from the end), with the same pages.
    auto previewed = job();
    report::ReportPages pages(*previewed, 4);
    ASSERT_TRUE(pages.open());
    ASSERT_EQ(pages.pageCount(), expected.pages.size());
    for (int p = pages.pageCount() - 1; p >= 0; --p)
        EXPECT_EQ(testsupport::pageContent(pages.page(p)), testsupport::pageContent(expected.pages[p])) << "page " << p + 1;
}
