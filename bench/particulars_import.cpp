// The particulars import of a class window adding a whole class: a level-A cohort whose template
// holds the default plan (so every new student gets his subject and activity rows of all six
// grades), in a database file, already holding 40 students; a file of N students not on record
// with their names, identity numbers, birth dates and parents. Times 100 and 1,220 new students
// and prints the time per new student of each and, last, "ratio N.NN" = time per student at
// 1,220 ÷ time per student at 100 (an import whose work grows with the file stays near 1).
#include "classwin/Students.h"
#include "curriculum/Cohort.h"
#include "curriculum/DefaultCatalogue.h"
#include "db/Database.h"
#include "exchange/ColumnMapping.h"
#include "exchange/classio/ParticularsImport.h"
#include "formats/StringGrid.h"
#include "school/CohortSeed.h"
#include "school/TableEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QStringList kHeadings = {exchange::kStudentNumberTarget,
                               QStringLiteral("หน้าชื่อ"),
                               QStringLiteral("ชื่อ"),
                               QStringLiteral("ชื่อสกุล"),
                               QStringLiteral("เลขประจำตัวประชาชน"),
                               QStringLiteral("วันเกิด"),
                               QStringLiteral("เดือนเกิด"),
                               QStringLiteral("ปีเกิด"),
                               QStringLiteral("เพศ"),
                               QStringLiteral("ชื่อบิดา"),
                               QStringLiteral("ชื่อมารดา"),
                               QStringLiteral("ป.1 ห้อง"),
                               QStringLiteral("ป.1 เลขที่")};

formats::StringGrid classFile(int students)
{
    formats::StringGrid g(int(kHeadings.size()) + 1, students + 2);
    for (int c = 0; c < kHeadings.size(); ++c) {
        g.setCell(c + 1, 0, kHeadings[c]);
        g.setCell(c + 1, 1, kHeadings[c]);
    }
    for (int r = 0; r < students; ++r) {
        const QStringList cells = {QString::number(60000 + r),
                                   r % 2 ? QStringLiteral("เด็กหญิง") : QStringLiteral("เด็กชาย"),
                                   QStringLiteral("ชื่อนักเรียน%1").arg(r),
                                   QStringLiteral("นามสกุลยาวพอสมควร%1").arg(r),
                                   QStringLiteral("11037%1").arg(10000000 + r),
                                   QString::number(r % 28 + 1),
                                   QStringLiteral("พฤษภาคม"),
                                   QStringLiteral("2562"),
                                   r % 2 ? QStringLiteral("หญิง") : QStringLiteral("ชาย"),
                                   QStringLiteral("บิดา%1").arg(r),
                                   QStringLiteral("มารดา%1").arg(r),
                                   QString::number(r % 12 + 1),
                                   QString::number(r / 12 + 1)};
        for (int c = 0; c < cells.size(); ++c)
            g.setCell(c + 1, r + 2, cells[c]);
        g.setCell(0, r + 2, QString::number(r + 1));
    }
    return g;
}

// Milliseconds of one import of `students` new students into a fresh cohort.
double importMs(const QString &folder, int students)
{
    const curriculum::Cohort cohort{school::Level::A(), QStringLiteral("2568")};
    db::Database db(folder + QStringLiteral("/F%1.db").arg(students));
    school::ensureStartupTables(db);
    school::ensureCohortTables(db, cohort.shellLevel(), cohort.year.toInt());
    curriculum::fillEmptyTemplate(db, cohort);
    school::seedStandardLearningAreas(db, cohort.shellLevel(), cohort.year.toInt());
    const classwin::StudyPlan plan = classwin::studyPlans(db, cohort).first();
    classwin::addStudents(db, cohort, plan, 40);
    const formats::StringGrid file = classFile(students);
    const classwin::PlanChooser chooser = [](const QList<classwin::StudyPlan> &) {
        return std::optional<classwin::StudyPlan>();
    };
    QElapsedTimer t;
    t.start();
    const exchange::ParticularsOutcome out = exchange::importParticulars(db, cohort, file, chooser);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (out.added != students)
        std::printf("added %d, not %d\n", out.added, students);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    double perStudent[2] = {0, 0};
    const int sizes[2] = {100, 1220};
    for (int i = 0; i < 2; ++i) {
        const double ms = importMs(dir.path(), sizes[i]);
        perStudent[i] = ms / sizes[i];
        std::printf("%5d new students: %.0f ms, %.2f ms per student\n", sizes[i], ms, perStudent[i]);
    }
    std::printf("ratio %.2f\n", perStudent[1] / perStudent[0]);
    return 0;
}
