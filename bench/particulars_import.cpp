// The particulars import of a class window adding a whole class: a level-A cohort whose template
// holds the default plan (so every new student gets his subject and activity rows of all six
// grades), in a database file, already holding 40 students; a workbook of N students not on
// record with their names, identity numbers, birth dates and parents. Times the registrar's whole
// command on the class window (offscreen): reading the file, counting for the question, the
// import, and the class window's list refreshed; and the import step alone beside it. For 100 and
// 1,220 new students; prints the time per new student and, last, "ratio N.NN" = time per student
// of the command at 1,220 ÷ at 100 (a command whose work grows with the file stays near 1).
#include "classwin/Students.h"
#include "curriculum/Cohort.h"
#include "curriculum/DefaultCatalogue.h"
#include "db/Database.h"
#include "exchange/ColumnMapping.h"
#include "exchange/classio/ParticularsImport.h"
#include "formats/StringGrid.h"
#include "school/CohortSeed.h"
#include "school/TableEngine.h"

#include "app/ClassWindowExtensions.h"
#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "exchange/ui/ExchangeCommands.h"
#include "exchange/ui/ExchangeIds.h"
#include "exchange/ui/ImportDialogs.h"
#include "school/AppContext.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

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

// The class file as a registrar saves it for level A's import (its item reads CSV): UTF-8 with
// the byte-order mark, the headings in the first line.
void writeClassFile(const QString &file, int students)
{
    const formats::StringGrid g = classFile(students);
    QByteArray text("\xEF\xBB\xBF");
    for (int r = 1; r < g.rowCount(); ++r) {
        QStringList line;
        for (int c = 1; c < g.colCount(); ++c)
            line << g.cell(c, r);
        text += line.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
        std::printf("cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
}

struct Times {
    double command = 0; // the registrar's click until the class window shows the students
    double import = 0;  // the import step alone (exchange::importParticulars), in its own cohort
};

// One import of `students` new students into a fresh cohort of ป.1 (academic year 2568) holding 40
// students.
Times importTimes(const QString &folder, int students)
{
    // ป.1 of the academic year 2568 and its cohort.
    const QString classText = QStringLiteral("ป.1");
    const classwin::ClassContext ctx = classwin::classContext(classText, QStringLiteral("2568"));
    const curriculum::Cohort cohort{school::Level::A(), ctx.cohortYear};
    const auto makeCohort = [&](db::Database &db) {
        school::ensureStartupTables(db);
        school::ensureGlobalTables(db);
        school::ensureCohortTables(db, cohort.shellLevel(), cohort.year.toInt());
        curriculum::fillEmptyTemplate(db, cohort);
        school::seedStandardLearningAreas(db, cohort.shellLevel(), cohort.year.toInt());
        const classwin::StudyPlan plan = classwin::studyPlans(db, cohort).first();
        classwin::addStudents(db, cohort, plan, 40);
    };
    const QString file = folder + QStringLiteral("/class%1.csv").arg(students);
    writeClassFile(file, students);
    Times out;

    // The import step alone.
    {
        db::Database db(folder + QStringLiteral("/step%1.db").arg(students));
        makeCohort(db);
        const QList<exchange::ParticularField> fields = exchange::particularFields(db, cohort);
        formats::StringGrid grid;
        exchange::loadImportFile(grid, file);
        exchange::proposeParticulars(grid, fields, QStringLiteral("ป.1 ") + exchange::kRollNumberHeading);
        const classwin::PlanChooser chooser = [](const QList<classwin::StudyPlan> &) {
            return std::optional<classwin::StudyPlan>();
        };
        QElapsedTimer t;
        t.start();
        const exchange::ParticularsOutcome r = exchange::importParticulars(db, cohort, grid, chooser);
        out.import = double(t.nsecsElapsed()) / 1e6;
        if (r.added != students)
            std::printf("import step: added %d, not %d\n", r.added, students);
    }

    // The whole command of the class window: the file read and mapped, the students counted for
    // the question, the import with its progress window, the summary, and the list refreshed
    // standing on the last student. The file and mapping dialogs and the question are answered
    // at once.
    const QString home = folder + QStringLiteral("/home%1").arg(students);
    QDir().mkpath(home);
    qputenv("ZORV_HOME", home.toLocal8Bit());
    school::AppContext app;
    app.setAppPath(home + QLatin1Char('/'));
    app.openDatabase();
    makeCohort(app.database());
    app.setAcademicYear(QStringLiteral("2568"));
    app.enterClass(*school::classInfo(classText));
    core::FixedPrompter prompter(true);
    auto *w = new classwin::ClassWindow(app, ctx, prompter);
    w->resize(1366, 768);
    w->openClass();
    w->show();
    QApplication::processEvents();
    auto *commands = w->findChild<exchange::ui::ExchangeCommands *>(QStringLiteral("ExchangeCommands"));
    QAction *item = w->action(QLatin1String(exchange::ui::ids::ImportItemsByLevel.a.particulars));
    if (!commands || !item) {
        std::printf("the class window has no particulars import\n");
        std::exit(1);
    }
    commands->openFiles = [&](bool) { return QStringList{file}; };
    commands->showMapping = [](exchange::ui::ImportDataDialog &) { return true; };
    QElapsedTimer t;
    t.start();
    item->trigger();
    QApplication::processEvents();
    out.command = double(t.nsecsElapsed()) / 1e6;
    const int listed = w->students().rowCount();
    if (listed != students + 40)
        std::printf("command: the list shows %d students, not %d\n", listed, students + 40);
    delete w;
    QApplication::processEvents();
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    app::installClassWindowExtensions();
    QTemporaryDir dir;
    double perStudent[2] = {0, 0};
    const int sizes[2] = {100, 1220};
    for (int i = 0; i < 2; ++i) {
        const Times t = importTimes(dir.path(), sizes[i]);
        perStudent[i] = t.command / sizes[i];
        std::printf("%5d new students: whole command %.0f ms (%.2f ms per student); import step alone %.0f ms\n",
                    sizes[i], t.command, perStudent[i], t.import);
    }
    std::printf("ratio %.2f\n", perStudent[1] / perStudent[0]);
    return 0;
}
