// libFuzzer target: the imports of a class window from a file the user picks (the score import,
// the School MIS results, the particulars, the O-NET results, the School MIS grade write-back),
// each into a cohort of two students with subjects. The first byte picks the import, the second
// the level and the import's option (score kind, O-NET layout); the rest is the file.
#include "FuzzScratch.h"

#include "classwin/Students.h"
#include "curriculum/Cohort.h"
#include "curriculum/ONetImport.h"
#include "db/Database.h"
#include "exchange/ColumnMapping.h"
#include "exchange/classio/MisWriteBack.h"
#include "exchange/classio/ParticularsImport.h"
#include "exchange/classio/ScoreImport.h"
#include "school/TableEngine.h"

namespace {

// Inputs pick their level by index from school::Level::all(), so a level left out here would have
// no cohort in the template.
const char *const kLevels[] = {"1", "2", "3"};

// A cohort of level `code` (year 2569): two students, a basic and an additional subject of the
// first class in the template and in the students' subject rows.
void addCohort(db::Database &db, const char *code)
{
    const curriculum::Cohort c{*school::Level::byCode(QLatin1String(code)), QStringLiteral("2569")};
    school::ensureCohortTables(db, c.shellLevel(), c.year.toInt());
    // True for the primary level, whose subject rows lie in Edu_1A and carry an empty term; the
    // other levels use Edu_1A1 and term 1.
    const bool a = c.shellLevel().isPrimary();
    const QString cls = a ? QStringLiteral("ป.1") : QStringLiteral("ม.1");
    const QString rows = a ? QStringLiteral("Edu_1A") : QStringLiteral("Edu_1A1");
    const QString term = a ? QString() : QStringLiteral("1");
    const QString codes[] = {a ? QStringLiteral("ท11101") : QStringLiteral("ท21101"), a ? QStringLiteral("ค11201") : QStringLiteral("ค21201")};
    // The digit s ends each key: student 2 gets SCLINK 00002, LICENSE 01232 and the 13-digit
    // IDCODE 1100000000002. PLLINK 0001 is the same for both and must match the Edu_00 rows below.
    for (int s = 1; s <= 2; ++s) {
        const QString sclink = QStringLiteral("0000%1").arg(s);
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, IDCODE, Status, FNAME, LNAME, PLLINK) "
                               "VALUES (?, ?, ?, 'นักเรียน', 'ก', 'ข', '0001')")
                    .arg(c.quoted(QStringLiteral("Student"))),
                {sclink, QStringLiteral("0123%1").arg(s), QStringLiteral("110000000000%1").arg(s)});
        // Each student already holds grade 3 in both subjects, so an import meets existing values.
        // The loop's code hides the level parameter of the same name.
        for (const QString &code : codes)
            db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, Status, GP) VALUES (?, ?, ?, '3')").arg(c.quoted(rows)),
                    {sclink, code, code == codes[0] ? QStringLiteral("A") : QStringLiteral("B")});
    }
    for (const QString &code : codes)
        db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EDCODE, DEST, EduSort, EDUNIT) "
                               "VALUES ('0001', ?, ?, ?, ?, 'วิชา', 1, 1)")
                    .arg(c.quoted(QStringLiteral("Edu_00"))),
                {cls, term, code == codes[0] ? QStringLiteral("A") : QStringLiteral("B"), code});
}

// The school's tables and a cohort of each level, made once.
fuzzscratch::Template &cohorts()
{
    // Built on the first call only; LLVMFuzzerInitialize makes that call, so no input pays for
    // creating the tables.
    static fuzzscratch::Template made([](db::Database &db) {
        fuzzscratch::makeSchoolTables(db);
        for (const char *code : kLevels)
            addCohort(db, code);
    });
    return made;
}

formats::StringGrid loaded(const QString &path)
{
    formats::StringGrid grid;
    exchange::loadImportFile(grid, path);
    return grid;
}

// The option serves twice: its remainder by the number of score options picks the kind, and its
// parity the 100.0 or 20.0 in the settings. Option 5, being odd, gives 100.0.
void importScores(db::Database &db, const curriculum::Cohort &c, const QString &path, int option, bool mis)
{
    const QList<exchange::ScoreOption> options = exchange::scoreOptions(c);
    const QStringList targets = exchange::scoreTargets(db, c);
    formats::StringGrid grid = loaded(path);
    // Replaces whatever loading left in the corner cell, before the targets are proposed.
    grid.setCell(0, 0, exchange::kChooseTargetCaption);
    if (mis)
        exchange::proposeMisTargets(grid, targets);
    else
        exchange::proposeTargets(grid, targets);
    const exchange::ScoreImportSettings settings{options[option % options.size()].kind, option % 2 ? 100.0 : 20.0,
                                                 mis && c.shellLevel().isPrimary()};
    // The summary's text is dropped; it is asked for so that building it is fuzzed as well. The
    // other imports do the same with their summary or report.
    exchange::importScores(db, c, grid, settings).summary();
}

void importParticulars(db::Database &db, const curriculum::Cohort &c, const QString &path)
{
    const QList<exchange::ParticularField> fields = exchange::particularFields(db, c);
    formats::StringGrid grid = loaded(path);
    exchange::proposeParticulars(grid, fields, QStringLiteral("ป.1 เลขที่"));
    // The count and the question run before the import, which then goes ahead as if the user had
    // agreed.
    exchange::particularsQuestion(exchange::countParticulars(db, c, grid));
    // Stands in for the user's choice of a study plan: the first one offered, or none when the
    // list is empty.
    const classwin::PlanChooser first = [](const QList<classwin::StudyPlan> &plans) {
        return plans.isEmpty() ? std::nullopt : std::optional<classwin::StudyPlan>(plans.first());
    };
    exchange::importParticulars(db, c, grid, first).summary();
}

void importONet(db::Database &db, const curriculum::Cohort &c, const QString &path, int option)
{
    const QList<curriculum::ONetImportItem> items = curriculum::onetImportItems(c);
    // Returning here also keeps the remainder below from dividing by zero.
    if (items.isEmpty())
        return; // level A has none
    const curriculum::ONetLayout layout = items[option % items.size()].layout;
    formats::StringGrid grid = loaded(path);
    // The grid has to be labelled for its kind of layout before importONet reads it.
    if (curriculum::isMapped(layout))
        curriculum::labelMappedLayout(grid, c, layout);
    else
        curriculum::labelFixedLayout(grid, c, layout);
    curriculum::importONet(db, c, grid, layout).summary();
}

void writeBackMis(db::Database &db, const curriculum::Cohort &c, const QString &path)
{
    if (c.is(school::Level::C()))
        return; // levels A and B only
    exchange::MisGrid grid = exchange::readMisFile(path);
    const QList<exchange::MisClassBox> boxes = exchange::misClassBoxes(c);
    // Every class box is ticked, so no class is left out of the write-back.
    const QList<bool> ticks(boxes.size(), true);
    exchange::fillMisGrades(db, c, boxes, ticks, grid).report();
    // This file is written outside the database, so the rollback after the input does not undo it.
    exchange::writeMisFile(grid, exchange::misOutputName(path));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The folder comes first: it creates the QCoreApplication and sets ZORV_HOME before any table
    // is made.
    fuzzscratch::folder();
    cohorts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int import = data[0] % 5;
    const int level = data[1] % 3;
    // Level and option share one byte without overlapping: 16 gives level index 1 and option 5,
    // and the option runs from 0 to 85.
    const int option = data[1] / 3;
    const curriculum::Cohort c{*school::Level::all().at(level), QStringLiteral("2569")};
    // The name stays import.csv for all five imports, and each input replaces the file of the one
    // before.
    const QString path = fuzzscratch::writeFile(QStringLiteral("import.csv"), fuzzscratch::rest(data, size, 2));
    cohorts().run([&](db::Database &db) {
        // Refusals are caught inside the transaction's scope, so a refused input ends like an
        // accepted one, with the rollback.
        fuzzscratch::refusalsAllowed([&] {
            switch (import) {
            // Cases 0 and 1 differ only in the flag that proposes the targets the School MIS way.
            case 0:
            case 1:
                importScores(db, c, path, option, import == 1);
                break;
            case 2:
                importParticulars(db, c, path);
                break;
            case 3:
                importONet(db, c, path, option);
                break;
            default:
                writeBackMis(db, c, path);
                break;
            }
        });
    });
    return 0;
}
