// What a student-list import lands, written out so that two builds can be compared: each list
// named (a registration-system list, or a Data Center one when its name holds "datacenter") and
// the benchmark's thin and full-width lists of 2,000 rows are imported three times into one
// fresh database whose cohorts already hold students (numbers a list finds, two students sharing
// one key): every class moved with room and number, then again without overwriting, then again
// overwriting without room and number. After each run the whole database (every table's rows
// with their rowids, each value as SQLite quotes it, and the counter table) and what the import
// told (its staging result, notes, room counts, each class's summary and row fates) are written
// to <out>/<list>-<run>.txt. Not a timing: a check of a change to the import, used as
//
//   ./build/bench/bench_student_list_rows OUT tests/fixtures/exchange/lists/*.xlsx
//   (the same with the older build into OUT2), then diff -r OUT OUT2
#include "BenchSupport.h"
#include "db/Database.h"
#include "exchange/classio/StudentLists.h"
#include "formats/Spreadsheet.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// Every table's rows in rowid order, each value as SQLite's quote() gives it, and the schema.
QStringList databaseText(db::Database &db)
{
    QStringList out;
    for (const QVariantList &t : db.rows(QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY type, name"))) {
        out << QStringLiteral("== ") + t.value(0).toString() + u'\n' + t.value(1).toString();
        const QString table = t.value(0).toString();
        if (t.value(1).toString().isEmpty() || !t.value(1).toString().startsWith(QLatin1String("CREATE TABLE")))
            continue;
        QStringList quoted;
        for (const QVariantList &c : db.rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
            quoted << QStringLiteral("quote(%1)").arg(db::quoteIdent(c.value(0).toString()));
        const QString sql = QStringLiteral("SELECT quote(rowid) || ' ' || %1 FROM %2 ORDER BY rowid")
                                .arg(quoted.join(QStringLiteral(" || '|' || ")), db::quoteIdent(table));
        for (const QVariantList &r : db.rows(sql))
            out << r.value(0).toString();
    }
    return out;
}

// What the import told about a run.
QStringList outcomeText(const exchange::StagingResult &staged, const exchange::ListMove &moved)
{
    QStringList out;
    out << QStringLiteral("staged %1 rows, first sheet row %2").arg(staged.rows).arg(staged.firstSheetRow);
    QStringList counts;
    for (int n : staged.classCounts)
        counts << QString::number(n);
    out << QStringLiteral("class counts ") + counts.join(u' ');
    out << QStringLiteral("refused numbers:") << staged.refusedNumbers;
    out << QStringLiteral("refused values:") << staged.refusedValues;
    out << QStringLiteral("unreadable dates:") << staged.unreadableDates;
    QHash<int, exchange::RowFate> fates;
    out << exchange::roomCountSummary(moved.rooms);
    for (const auto &[cls, m] : moved.classes) {
        out << QStringLiteral("%1 found %2 cohort %3").arg(cls).arg(m.found).arg(m.cohortYear) << m.summary(cls);
        QList<int> ids = m.fates.keys();
        std::sort(ids.begin(), ids.end());
        for (int id : ids)
            out << QStringLiteral("  row %1 fate %2 earlier %3")
                       .arg(id)
                       .arg(int(m.fates[id].kind))
                       .arg(m.fates[id].earlier);
        fates.insert(m.fates);
    }
    out << QStringLiteral("notes:") << staged.notes(fates);
    return out;
}

// Students on record in every cohort a list's class goes into (academic year 2566): numbers the
// fixtures and the benchmark's list find, in other forms, and one key two students share.
void storeStudents(db::Database &db)
{
    school::checkTables(db, QString(), QStringLiteral("0"), QStringLiteral("std"), QStringLiteral("0000"));
    for (const QString &cls : exchange::listClasses()) {
        const school::ClassInfo *info = school::classInfo(cls);
        const int cohortYear = 2566 + info->offset;
        for (const char *group : {"_std_1_", "_std_2_", "_std_3_"})
            school::checkTables(db, QString(), QStringLiteral("0"), QLatin1String(group), QString::number(cohortYear));
        const QString table = db::quoteIdent(info->level->tableName(cohortYear, QStringLiteral("Student")));
        if (db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt() > 0)
            continue;
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, FNAME, IDCODE, MEMO) VALUES "
                               "('00001', '5002', 'ห้าสอง', NULL, 'บันทึกเดิม'), ('00002', '05003', 'ห้าสาม', NULL, NULL), "
                               "('00003', '3009', 'สามเก้า', NULL, NULL), ('00004', '7001', 'คนแรก', NULL, NULL), "
                               "('00005', '07001', 'คนที่สอง', NULL, NULL), "
                               "('00006', '03004', 'เดิม', '1123400000016', 'บันทึกเดิม'), "
                               "('00007', '1001', 'เดิม', NULL, NULL), ('00008', '10001', 'เดิม', NULL, NULL), "
                               "('00009', '010003', 'เดิม', NULL, NULL)")
                    .arg(table));
    }
}

void write(const QString &file, const QStringList &lines)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::printf("cannot write %s\n", qPrintable(file));
        std::exit(1);
    }
    QTextStream(&f) << lines.join(u'\n') << '\n';
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::printf("usage: %s OUT [list.xlsx …]\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    QDir().mkpath(out.path());
    QStringList lists;
    for (int i = 2; i < argc; ++i)
        lists << QString::fromLocal8Bit(argv[i]);
    const QString thin = out.filePath(QStringLiteral("bench-thin.xlsx"));
    const QString full = out.filePath(QStringLiteral("bench-full.xlsx"));
    bench::writeRegisList(thin, 2000);
    bench::writeRegisList(full, 2000, true);
    lists << thin << full;
    for (const QString &list : std::as_const(lists)) {
        const QString name = QFileInfo(list).fileName();
        const exchange::StudentList kind = name.contains(QLatin1String("datacenter"), Qt::CaseInsensitive)
            ? exchange::StudentList::DataCenter
            : exchange::StudentList::Regis;
        db::Database db(QStringLiteral(":memory:"));
        storeStudents(db);
        const formats::SheetCells sheet = formats::readWorkbook(list);
        const struct {
            bool noOverwrite, roomAndNumber;
        } runs[] = {{false, true}, {true, false}, {false, false}};
        int run = 0;
        for (const auto &r : runs) {
            QStringList told;
            try {
                db::Transaction tx(db);
                const exchange::StagingResult staged = exchange::stageStudentList(db, kind, 2566, sheet);
                const exchange::ListMove moved =
                    exchange::moveStagedClasses(db, exchange::stagingTableName(kind, 2566), exchange::listClasses(),
                                                2566, r.noOverwrite, r.roomAndNumber);
                tx.commit();
                told = outcomeText(staged, moved);
            } catch (const formats::ReadError &e) {
                told << QStringLiteral("refused: ") + e.message();
            } catch (const db::Error &e) {
                told << QStringLiteral("failed: ") + e.message();
            }
            write(out.filePath(QStringLiteral("%1-%2.txt").arg(name).arg(++run)), told + databaseText(db));
        }
        std::printf("%s: %d runs written\n", qPrintable(name), run);
    }
    return 0;
}
