// The jobs that change every student of a cohort, on a database whose disk fills midway: the
// cohort stays as it was and the message says the disk is full.

#include "CohortFixture.h"
#include "curriculum/GradePoints.h"
#include "curriculum/SubjectTemplate.h"
#include <gtest/gtest.h>

#include <functional>

using curriculumtest::CohortDb;

namespace {

// Holds just the two result fields the checks read, so that each job's own result fits one
// std::function signature.
struct JobOutcome {
    bool ok;
    QString error;
};

} // namespace

TEST(BulkFullDisk, JobsOverEveryStudentChangeNothingAndSayTheDiskIsFull)
{
    const struct {
        const char *name;
        std::function<JobOutcome(CohortDb &)> run;
    } jobs[] = {
        {"recompute every student",
         [](CohortDb &t) {
             const auto o = curriculum::recomputeResults(t.db, t.c, curriculum::kAllStudents);
             return JobOutcome{o.ok, o.error};
         }},
        {"learning areas to every student",
         [](CohortDb &t) {
             const auto o = curriculum::learningAreasToAll(t.db, t.c);
             return JobOutcome{o.ok, o.error};
         }},
    };
    const QStringList tables{QStringLiteral("Student"), QStringLiteral("Edu_AB")};
    for (const auto &job : jobs)
        for (const char *level : {"1", "2", "3"}) {
            SCOPED_TRACE(std::string(job.name) + ", level " + level);
            // A new in-memory database for each job and level keeps the page limit set below from
            // reaching the next case.
            CohortDb t(QString::fromLatin1(level));
            // This is the plan that addStudent links students to by default, so their PLLINK has a
            // row to match.
            t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, DEST) VALUES ('0001', 'สามัญ')")
                          .arg(t.c.quoted(QStringLiteral("Edu_Plan"))));
            curriculum::stdEduGroupNew(t.db, t.c);
            for (int i = 1; i <= 300; ++i) {
                // Pads the key with zeros to five digits: 1 gives 00001 and 300 gives 00300.
                const QString sclink = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
                t.addStudent(sclink);
                // Each student gets one subject graded 3 and one graded 0, both of one unit.
                t.addSubject(t.firstCounted(), sclink, QStringLiteral("ท1"), QStringLiteral("3"), 1);
                t.addSubject(t.firstCounted(), sclink, QStringLiteral("ค1"), QStringLiteral("0"), 1);
            }
            // Taken after all the setup and before the page limit, so a later difference can come
            // only from the job.
            QStringList before;
            for (const QString &table : tables)
                before << t.dump(table);
            // Not one page more: the first page the job needs fills the disk.
            t.db.scalar(QStringLiteral("PRAGMA max_page_count = %1")
                            .arg(t.db.scalar(QStringLiteral("PRAGMA page_count")).toInt()));
            const JobOutcome out = job.run(t);
            EXPECT_FALSE(out.ok);
            EXPECT_TRUE(out.error.contains(QStringLiteral("ดิสก์เต็ม"))) << out.error.toStdString();
            QStringList after;
            for (const QString &table : tables)
                after << t.dump(table);
            // The dumps are read through the job's own connection, which would also see
            // uncommitted changes, so equality means that the rows really are back as they were.
            EXPECT_EQ(after, before);
            // Equal rows alone would not show a transaction left open after the failure.
            EXPECT_FALSE(t.db.inTransaction());
        }
}
