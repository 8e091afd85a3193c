// libFuzzer target: the student lists of the registration system and the Data Center, staged
// from a workbook and the entry class of a level moved into its cohort. The first byte picks the
// list (bit 0) and whether the rest is a workbook file or, to reach the staging's own checks
// sooner, a CSV text taken as the sheet's cells (bit 1); the second the two options (bits 0, 1)
// and the class moved.
#include "FuzzScratch.h"

#include "exchange/classio/StudentLists.h"
#include "formats/ReadError.h"
#include "formats/Spreadsheet.h"
#include "school/Level.h"
#include "school/TableEngine.h"

namespace {

const int kYear = 2569;

formats::SheetCells sheetOfCsv(const QByteArray &bytes)
{
    formats::SheetCells sheet;
    sheet.cells = formats::parseCsvData(bytes, QStringLiteral("list.csv"));
    sheet.rows = int(sheet.cells.size());
    for (const QStringList &row : std::as_const(sheet.cells))
        sheet.cols = std::max(sheet.cols, int(row.size()));
    for (QStringList &row : sheet.cells)
        while (row.size() < sheet.cols)
            row << QString();
    return sheet;
}

// The classes a run moves: the entry class of each level.
const QStringList &movedClasses()
{
    static const QStringList classes{QStringLiteral("ป.1"), QStringLiteral("ม.1"), QStringLiteral("ม.4")};
    return classes;
}

// The school's tables and those of the cohorts the moved classes belong to, which the move would
// otherwise make for every input.
fuzzscratch::Template &schoolWithCohorts()
{
    static fuzzscratch::Template made([](db::Database &db) {
        fuzzscratch::makeSchoolTables(db);
        for (const QString &cls : movedClasses()) {
            const QString cohortYear = QString::number(kYear + school::classInfo(cls)->offset);
            for (const char *group : {"_std_1_", "_std_2_", "_std_3_"})
                school::checkTables(db, QString(), QStringLiteral("0"), QLatin1String(group), cohortYear);
        }
    });
    return made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzscratch::folder();
    schoolWithCohorts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const auto kind = data[0] & 1 ? exchange::StudentList::DataCenter : exchange::StudentList::Regis;
    const bool workbook = !(data[0] & 2);
    const bool noOverwrite = data[1] & 1, roomAndNumber = data[1] & 2;
    const QString cls = movedClasses().value((data[1] >> 2) % movedClasses().size());
    const QByteArray bytes = fuzzscratch::rest(data, size, 2);
    formats::SheetCells sheet;
    try {
        sheet = workbook ? formats::readWorkbook(fuzzscratch::writeFile(QStringLiteral("list.xlsx"), bytes)) : sheetOfCsv(bytes);
    } catch (const formats::ReadError &) {
        return 0;
    }
    schoolWithCohorts().run([&](db::Database &db) {
        fuzzscratch::refusalsAllowed([&] {
            exchange::stageStudentList(db, kind, kYear, sheet).notes();
            const QString table = exchange::stagingTableName(kind, kYear);
            exchange::writeRoomCounts(db, table);
            exchange::moveStagedClass(db, table, cls, kYear, noOverwrite, roomAndNumber).summary(cls);
        });
    });
    return 0;
}
