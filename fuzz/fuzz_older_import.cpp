// libFuzzer target: one table of the older program's data folder copied into its cohort table,
// as the import of that folder does it table by table. The first byte picks the level and the
// table step (and bit 7 the re-decoding of the text as CP874); the next two give where the DBF
// table ends and its memo file begins, as in the DBF reader's fuzzer.
#include "FuzzScratch.h"

#include "exchange/classio/OlderImport.h"
#include "school/TableEngine.h"

#include <QDir>

namespace {

const QString kYear = QStringLiteral("2569");

// The school's tables and the three levels' tables of the cohort year.
fuzzscratch::Template &cohorts()
{
    static fuzzscratch::Template made([](db::Database &db) {
        fuzzscratch::makeSchoolTables(db);
        for (const char *group : {"_std_1_", "_std_2_", "_std_3_"})
            school::checkTables(db, school::CheckHeader, QStringLiteral("0"), QLatin1String(group), kYear);
    });
    return made;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzscratch::folder();
    cohorts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const QString home = fuzzscratch::folder();
    const int level = (data[0] & 0x7f) % 3 + 1;
    const auto steps = exchange::OlderImport::tableSteps(*school::Level::all().at(level - 1));
    const QPair<QString, QString> &step = steps[((data[0] & 0x7f) / 3) % steps.size()];
    const QString source = step.first;
    const QString target = QStringLiteral("Y_%1_Std_%2_%3").arg(kYear).arg(level).arg(step.second);
    if (source == QLatin1String("PICTURE"))
        return 0; // pictures are files of their own, not a table
    const bool recode = data[0] & 0x80;
    const size_t split = qMin(size - 3, size_t(data[1] | (data[2] << 8)));
    const char *p = reinterpret_cast<const char *>(data) + 3;
    const QString levelDir = QStringLiteral("older/%1/Std_%2/").arg(kYear).arg(level);
    QDir(home + levelDir).removeRecursively(); // no table of an earlier input stays
    QDir(home).mkpath(levelDir);
    fuzzscratch::writeFile(levelDir + source + QStringLiteral(".dbf"), QByteArray(p, qsizetype(split)));
    if (size - 3 > split)
        fuzzscratch::writeFile(levelDir + source + QStringLiteral(".dbt"), QByteArray(p + split, qsizetype(size - 3 - split)));
    cohorts().run([&](db::Database &db) {
        exchange::OlderImport job(db, home, QString());
        QStringList log;
        fuzzscratch::refusalsAllowed([&] { job.copyTable(home + levelDir, source, target, kYear, recode, log); });
    });
    return 0;
}
