/*
 * Computes school-wide summaries from the cohort tables and writes the grade distribution to
 * files. A distribution request is resolved to table names, then runDistribution() fills temporary
 * tables and returns rows laid out as distributionColumns(). Sorting, the printout's dataset, the
 * grid, the workbook and the CSV file all rely on that column order. The GPA bands and the
 * characteristics instead walk the slots from classSlots(), pass over a slot whose student table
 * is missing and return formatted text. The temporary tables have fixed names on the database
 * connection, so a run drops and refills them.
 */
#include "printing/SideReports.h"

#include "core/Feedback.h"
#include "core/NumberPattern.h"
#include "curriculum/Decision.h"
#include "curriculum/GradeEntry.h"
#include "curriculum/GradePoints.h"
#include "curriculum/TermAverage.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "school/Level.h"

#include "core/TextNumber.h"
#include "core/UserError.h"
#include "formats/CsvWriter.h"
#include "formats/ReadError.h"
#include "formats/XlsxSheet.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <optional>

namespace printing {

namespace {

// The graded class of a text (ป.1 … ป.6, ม.1 … ม.6), blanks around ignored; nullptr for any other.
const school::ClassInfo *gradedClass(const QString &classText)
{
    const school::ClassInfo *c = school::classInfo(classText);
    // Kindergarten classes are known to classInfo() but refused here, so callers treat them like
    // an unknown text.
    return c && !c->kindergarten ? c : nullptr;
}

// Runs parallel to kCountColumns: entry i here is counted into column i there, "1.5" into C15 for
// example. distributionScript() loops over exactly ten entries and spells out the same column
// order in its INSERT, so a change here has to be made there too.
const char *const kGrades[] = {"0", "1", "1.5", "2", "2.5", "3", "3.5", "4", "ร", "มส"};
const char *const kCountColumns[] = {"A0", "B1", "C15", "D2", "E25", "F3", "G35", "H4", "w", "x"};

} // namespace

QString distributionFamily(bool primary)
{
    return primary ? QStringLiteral("สรุปเกรดสาระการเรียนรู้ จำแนกรายวิชา") : QStringLiteral("สรุปเกรดสาระการเรียนรู้ จำแนกรายวิชา มัธยมศึกษา");
}

QString distributionFolder(bool primary)
{
    return primary ? QStringLiteral("Report/สรุปเกรดสาระการเรียนรู้/") : QStringLiteral("Report/สรุปเกรดสาระการเรียนรู้_มัธยมศึกษา/");
}

DistributionTables distributionTables(const DistributionRequest &r)
{
    DistributionTables t;
    const school::ClassInfo *c = gradedClass(r.classText);
    // A refused class leaves every name empty; hasRankMemo() and runDistribution() test for that
    // before they ask the database for a table.
    if (!c)
        return t;
    const school::Level &level = *school::Level::ofClass(c->text);
    // A year text that is not a number reads as 0. The offset is simply added: 2567 with an offset
    // of -2 would give 2565.
    t.cohortYear = school::yearText(r.academicYear.trimmed().toInt() + c->offset);
    // Any term other than 2 is taken as the first.
    t.subject = level.tableName(t.cohortYear, level.subjectSuffix(c->gradeInLevel, r.term == 2 ? 2 : 1, false));
    t.student = level.tableName(t.cohortYear, QStringLiteral("Student"));
    // The room column goes by the grade within the level, so grade 3 reads Room03.
    t.roomColumn = QStringLiteral("Room0%1").arg(c->gradeInLevel);
    t.classCaption = curriculum::classInWords(c->text);
    return t;
}

bool hasRankMemo(db::Database &db, const DistributionTables &tables)
{
    if (tables.student.isEmpty() || !db.tableExists(tables.student))
        return false;
    // Compared without regard to case because SQLite resolves column names that way; the script's
    // Std.RankMemo then works however the table spells it.
    for (const QString &c : db.columns(tables.student))
        if (c.compare(QLatin1String("RankMemo"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList distributionColumns()
{
    // The order is a contract: the final SELECT lists these names, the rows are read by these
    // positions, and sortedDistributionRows() takes the first four as texts and the rest as
    // numbers.
    QStringList out{QStringLiteral("Room"), QStringLiteral("EDCODE"), QStringLiteral("DEST"), QStringLiteral("Status")};
    for (const char *c : kCountColumns)
        out << QLatin1String(c);
    out << QStringLiteral("oth") << QStringLiteral("S") << QStringLiteral("S34") << QStringLiteral("S34Percent") << QStringLiteral("EduSort");
    return out;
}

QString distributionScript(const DistributionRequest &request, const DistributionTables &t, bool withRankMemo)
{
    // Each grade as the grade reader reads it (G of temp.TmpGradeRead, filled by runDistribution).
    QStringList counts;
    QStringList known;
    for (int i = 0; i < 10; ++i) {
        counts << QStringLiteral("sum(case when Grade.G = '%1' then 1 else 0 end)").arg(QString::fromUtf8(kGrades[i]));
        known << QStringLiteral("'%1'").arg(QString::fromUtf8(kGrades[i]));
    }
    // These three follow the ten grade sums in the order oth, S, S34 of the INSERT. A stored grade
    // outside the ten goes to oth, including one the reader refused, whose G is NULL. A NULL GP
    // counts in S alone. Three students with a 4, a refused text and a NULL give H4 = 1, oth = 1,
    // S = 3, S34 = 1 and later S34Percent = 33.33.
    counts << QStringLiteral("sum(case when Edu.GP is not null and ifnull(Grade.G,'') not in (%1) then 1 else 0 end)")
                  .arg(known.join(QLatin1Char(',')))
           << QStringLiteral("count(*)")
           << QStringLiteral("sum(case when Grade.G in ('3','3.5','4') then 1 else 0 end)");
    // Any other filter text, or a table without RankMemo, adds no condition. The ifnull matters
    // for "ปรกติ": a bare <> would be NULL for an unmarked student and drop him.
    QString filter;
    if (withRankMemo && request.filter == QStringLiteral("ปรกติ"))
        filter = QStringLiteral(" AND ifnull(Std.RankMemo,'') <> 'LD'");
    else if (withRankMemo && request.filter == QStringLiteral("LD"))
        filter = QStringLiteral(" AND ifnull(Std.RankMemo,'') = 'LD'");
    const QString room = QStringLiteral("Std.") + t.roomColumn;
    // The inner join drops subject rows that have no student record. The LEFT JOIN keeps rows
    // whose grade is NULL, so they still count in S. GP is the key of TmpGradeRead, so the join
    // cannot multiply a row.
    const QString from =
        QStringLiteral(" FROM %1 Edu JOIN %2 Std ON Std.SCLINK = Edu.SCLINK LEFT JOIN temp.TmpGradeRead Grade "
                       "ON Grade.GP = Edu.GP WHERE Std.Status = 'นักเรียน'")
            .arg(db::quoteIdent(t.subject), db::quoteIdent(t.student)) +
        filter;
    // S34Percent is left out because the UPDATE fills it afterwards. The names must stay in step
    // with the expressions of both SELECT parts below.
    const QString columns = QStringLiteral("INSERT INTO TmpTableEDU (Room, EDCODE, DEST, Status, A0, B1, C15, D2, E25, F3, G35, H4, w, x, "
                                           "oth, S, S34, EduSort) SELECT ");
    QStringList script;
    // Room rows leave out students whose room is blank, but the "ทั้งหมด" rows count them, so a
    // subject's total can exceed the sum of its rooms. A group holds at least one row, so S is
    // never 0 when the percentage divides by it. Ordering by length first puts room 2 before room
    // 10, and the seven characters of "ทั้งหมด" after any shorter room name.
    script << QStringLiteral("DROP TABLE IF EXISTS TmpTableEDU;")
           << QStringLiteral("CREATE TEMPORARY TABLE TmpTableEDU (Room varchar(10) DEFAULT '', EDCODE varchar(10) DEFAULT '', "
                             "DEST varchar(120) DEFAULT '', Status varchar(10) DEFAULT '', A0 INT DEFAULT 0, B1 INT DEFAULT 0, "
                             "C15 INT DEFAULT 0, D2 INT DEFAULT 0, E25 INT DEFAULT 0, F3 INT DEFAULT 0, G35 INT DEFAULT 0, "
                             "H4 INT DEFAULT 0, w INT DEFAULT 0, x INT DEFAULT 0, oth INT DEFAULT 0, S INT DEFAULT 0, "
                             "S34 INT DEFAULT 0, S34Percent decimal(7,2) DEFAULT 0, EduSort INT DEFAULT 0);")
           << columns + QStringLiteral("trim(%1), trim(Edu.EDCODE), Edu.DEST, Edu.Status, %2, Edu.EduSort").arg(room, counts.join(QStringLiteral(", "))) +
                  from + QStringLiteral(" AND ifnull(trim(%1),'') <> '' GROUP BY trim(Edu.EDCODE), trim(%1);").arg(room)
           << columns + QStringLiteral("'ทั้งหมด', trim(Edu.EDCODE), Edu.DEST, Edu.Status, %1, Edu.EduSort").arg(counts.join(QStringLiteral(", "))) +
                  from + QStringLiteral(" GROUP BY trim(Edu.EDCODE);")
           << QStringLiteral("UPDATE TmpTableEDU SET S34Percent = round((S34 * 1.0 / S) * 100.0, 2);")
           << QStringLiteral("SELECT %1 FROM TmpTableEDU ORDER BY length(Room), Room, EduSort;").arg(distributionColumns().join(QStringLiteral(", ")));
    // runDistribution() finds the final query by the line break in front of it, so the statements
    // must be joined this way and the query must stay last.
    return script.join(QLatin1Char('\n'));
}

DistributionResult runDistribution(db::Database &db, const DistributionRequest &request)
{
    DistributionResult out;
    const DistributionTables t = distributionTables(request);
    // found also stays false when only the student table is missing.
    if (t.subject.isEmpty() || !db.tableExists(t.subject) || !db.tableExists(t.student))
        return out;
    out.found = true;
    // The class's rows as their columns' readers read them: a room an older file left in Thai
    // digits ("๑") groups with the room it reads as.
    const db::ReadCopies read(db, {t.student, t.subject});
    // The stored grades of the subject table, each once, with what the grade reader reads them as:
    // the grade or letter ("4" for "๔" or "4.0"); NULL for a blank and a text it refuses.
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.TmpGradeRead"));
    // Must be filled before the script runs, because both of its INSERT statements join this
    // table.
    db.exec(QStringLiteral("CREATE TEMPORARY TABLE TmpGradeRead (GP PRIMARY KEY, G TEXT)"));
    db::Statement reading(db, QStringLiteral("INSERT INTO temp.TmpGradeRead (GP, G) VALUES (?, ?)"));
    for (const curriculum::StoredGrade &g : curriculum::storedGrades(db, t.subject, QStringLiteral("GP"))) {
        reading.reset();
        const bool read = g.read.kind == curriculum::AveragedGrade::Kind::Number ||
            g.read.kind == curriculum::AveragedGrade::Kind::Letter;
        reading.bindAll({g.stored, read ? QVariant(g.read.text) : QVariant()});
        reading.exec();
    }
    const QString script = distributionScript(request, t, hasRankMemo(db, t));
    // The SELECT parts inside the INSERT statements follow a blank, not a line break, so this
    // matches the closing query only. What stands before it is executed as a script; the query
    // itself, from select + 1 to skip the line break, is run for its rows.
    const qsizetype select = script.lastIndexOf(QStringLiteral("\nSELECT "));
    db.execScript(script.left(select));
    out.rows = db.rows(script.mid(select + 1));
    return out;
}

namespace {

// The grid's columns: result column, heading.
struct GridColumn {
    const char *field, *title;
};
// Positions matter: distributionTable() and writeSheet() take the first four columns as text, and
// distributionTable() takes the last as the percentage, so a further count belongs between them.
// EduSort serves the ordering alone and has no grid column.
const GridColumn kGridColumns[] = {
    {"Room", "ห้อง"}, {"EDCODE", "รหัส"}, {"DEST", "วิชา"}, {"Status", "ประเภท"},
    {"H4", "ผลการเรียน\n4"}, {"G35", "ผลการเรียน\n3.5"}, {"F3", "ผลการเรียน\n3"}, {"E25", "ผลการเรียน\n2.5"},
    {"D2", "ผลการเรียน\n2"}, {"C15", "ผลการเรียน\n1.5"}, {"B1", "ผลการเรียน\n1"}, {"A0", "ผลการเรียน\n0"},
    {"w", "ผลการเรียน\nร"}, {"x", "ผลการเรียน\nมส"}, {"oth", "ผลการเรียน\nอื่นๆ"}, {"S", "นักเรียนรวม"},
    {"S34", "ผลการเรียน 3 ขึ้นไป\nจำนวน"}, {"S34Percent", "ผลการเรียน 3 ขึ้นไป\nร้อยละ"},
};
// Must equal the room text that distributionScript() writes into the subject totals, or those rows
// would be taken for an ordinary room.
const QString kAllRooms = QStringLiteral("ทั้งหมด");

// Zero gives an empty text, and larger counts get a thousands separator: 1234 becomes "1,234",
// which writeSheet() turns back into a number.
QString blankZero(qint64 v) { return v == 0 ? QString() : core::formatNumberPattern(QStringLiteral(",0"), double(v)); }

// Gives -1 for a name that is not in distributionColumns().
int columnOf(const char *field) { return int(distributionColumns().indexOf(QLatin1String(field))); }

} // namespace

QList<QVariantList> sortedDistributionRows(QList<QVariantList> rows, int column, bool descending)
{
    const QStringList cols = distributionColumns();
    // An index outside the list gives an empty name here and null cells below; all rows then
    // compare equal and keep their order.
    const QString field = cols.value(column);
    const bool text = column < 4; // Room, EDCODE, DEST, Status
    const bool room = field == QLatin1String("Room");
    auto less = [&](const QVariantList &a, const QVariantList &b) {
        const QVariant x = a.value(column), y = b.value(column);
        if (room)
            return core::textNumberLess(x.toString().trimmed(), y.toString().trimmed());
        if (text)
            return x.toString().trimmed().localeAwareCompare(y.toString().trimmed()) < 0;
        return x.toDouble() < y.toDouble();
    };
    // Falling order swaps the arguments instead of reversing the result, since a reversal would
    // also turn round the rows that compare equal.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const QVariantList &a, const QVariantList &b) { return descending ? less(b, a) : less(a, b); });
    return rows;
}

DistributionPrintRows distributionPrintRows(const DistributionResult &result)
{
    // In rising grade order; printed() relies on positions 5 to 7 being the grades 3, 3.5 and 4.
    static const char *const counts[] = {"A0", "B1", "C15", "D2", "E25", "F3", "G35", "H4"};
    DistributionPrintRows out;
    out.fields = distributionColumns();
    // The names must follow the order in which printed() appends values: eight counts, total, 3
    // and above, percentage, first for the row (T) and then for its room (G).
    for (const char *kind : {"T", "G"}) {
        for (const char *c : counts)
            out.fields << QLatin1String(c) + QLatin1String(kind);
        for (const char *c : {"Total", "S3", "Pct"})
            out.fields << QLatin1String(c) + QLatin1String(kind);
    }
    int idx[8];
    for (int i = 0; i < 8; ++i)
        idx[i] = columnOf(counts[i]);
    const int room = columnOf("Room");
    // Each room's sums of the eight counts.
    QHash<QString, std::array<qint64, 8>> sums;
    for (const QVariantList &r : result.rows) {
        // A room met for the first time starts with eight zeros. The "ทั้งหมด" rows form a group
        // of their own, so they do not add to any room's sums.
        auto &s = sums[r.value(room).toString()];
        for (int i = 0; i < 8; ++i)
            s[i] += r.value(idx[i]).toLongLong();
    }
    auto printed = [](const std::array<qint64, 8> &n, QVariantList &into) {
        qint64 total = 0;
        for (qint64 v : n) {
            total += v;
            into << blankZero(v);
        }
        // The total covers the eight numeric grades only, so this percentage can differ from
        // S34Percent, which divides by all students. One 2, two 3s, one 4 and one "ร" give 3 of 4,
        // "75.00", here but 3 of 5, 60.00, there.
        const qint64 up = n[5] + n[6] + n[7]; // 3, 3.5, 4
        into << blankZero(total) << blankZero(up) << (total == 0 ? QString() : QString::number(double(up) * 100.0 / double(total), 'f', 2));
    };
    for (QVariantList r : result.rows) {
        std::array<qint64, 8> own{};
        for (int i = 0; i < 8; ++i)
            own[i] = r.value(idx[i]).toLongLong();
        // r is a copy of the result row, and both calls append to its end, so the indexes of the
        // original columns stay valid for the second call.
        printed(own, r);
        printed(sums.value(r.value(room).toString()), r);
        out.rows << r;
    }
    return out;
}

DistributionTable distributionTable(const QList<QVariantList> &rows)
{
    DistributionTable t;
    const QStringList fields = distributionColumns();
    for (const GridColumn &c : kGridColumns) {
        t.titles << QString::fromUtf8(c.title);
        t.columns << int(fields.indexOf(QLatin1String(c.field)));
    }
    const int n = int(std::size(kGridColumns));
    std::vector<qint64> sums(n, 0);
    const int room = columnOf("Room");
    for (const QVariantList &row : rows) {
        const bool total = row.value(room).toString() == kAllRooms;
        QStringList cells;
        for (int c = 0; c < n; ++c) {
            const QVariant v = row.value(t.columns[c]);
            if (c < 4) {
                cells << v.toString();
            } else if (c == n - 1) {
                cells << core::formatNumberPattern(QStringLiteral(",0.00"), v.toDouble());
            } else {
                cells << blankZero(v.toLongLong());
                // Room rows are not added, because their students are already in the subject's
                // total: rooms of 20 and 15 with a total of 35 must give 35, not 70.
                if (total)
                    sums[c] += v.toLongLong();
            }
        }
        t.rows << cells;
    }
    // The totals row: the subjects' totals over all rooms.
    QStringList last{QStringLiteral("รวม")};
    // The code, name, type and percentage cells stay empty; percentages of different subjects
    // cannot be added up.
    for (int c = 1; c < n; ++c)
        last << (c >= 4 && c < n - 1 ? blankZero(sums[c]) : QString());
    t.rows << last;
    return t;
}

namespace {

// The rows of each room in the result's order, the rooms in order of their first row.
QList<std::pair<QString, QList<QVariantList>>> byRoom(const QList<QVariantList> &rows)
{
    QList<std::pair<QString, QList<QVariantList>>> out;
    const int room = columnOf("Room");
    for (const QVariantList &r : rows) {
        const QString name = r.value(room).toString();
        // Searches all groups, not just the latest, so a room's rows come together even when the
        // rows were sorted by another column and its rows lie apart.
        auto it = std::find_if(out.begin(), out.end(), [&](const auto &p) { return p.first == name; });
        if (it == out.end())
            out.append({name, {r}});
        else
            it->second << r;
    }
    return out;
}

void writeSheet(formats::XlsxFile &file, const QString &name, const DistributionTable &t)
{
    std::optional<formats::XlsxSheet> added;
    try {
        // Excel allows at most 31 characters in a sheet name, so a longer one is cut. A name that
        // is still refused arrives as invalid_argument and is turned into an error the user can
        // read.
        added.emplace(file, name.left(31));
    } catch (const std::invalid_argument &) {
        throw core::UserError(QStringLiteral("สร้างแผ่นงาน %1 ไม่ได้").arg(name));
    }
    formats::XlsxSheet &sheet = *added;
    formats::XlsxStyle look;
    look.bold = true;
    look.wrap = true;
    const formats::XlsxSheet::Style head = sheet.style(look);
    for (int c = 0; c < t.titles.size(); ++c)
        sheet.writeText(0, c, t.titles[c], head);
    for (int r = 0; r < t.rows.size(); ++r) {
        for (int c = 0; c < t.rows[r].size(); ++c) {
            const QString v = t.rows[r][c];
            bool number = false;
            // The separator has to go before the conversion: "1,234" is written as the number
            // 1234. An empty cell fails the conversion and is not written at all.
            const double d = QString(v).remove(QLatin1Char(',')).toDouble(&number);
            // Counts and percentages as numbers; codes and rooms stay text.
            if (number && c >= 4)
                sheet.writeNumber(r + 1, c, d);
            else if (!v.isEmpty())
                sheet.writeText(r + 1, c, v);
        }
    }
    // Column 2 is the subject's name, the widest text of the grid.
    sheet.setColumnWidth(2, 40);
}

} // namespace

void writeDistributionWorkbook(const QString &path, const QList<QVariantList> &rows, bool sheetPerRoom)
{
    formats::XlsxFile file(path);
    if (!file.book())
        throw core::UserError(QStringLiteral("สร้างแฟ้ม %1 ไม่ได้: %2").arg(path, file.failure()));
    if (sheetPerRoom) {
        for (const auto &[room, roomRows] : byRoom(rows))
            writeSheet(file, room == kAllRooms ? room : QStringLiteral("ห้อง ") + room, distributionTable(roomRows));
    } else {
        writeSheet(file, QStringLiteral("สรุปเกรด"), distributionTable(rows));
    }
    // An error thrown while the sheets are written leaves the function before this call, so an
    // incomplete workbook is never committed.
    if (const QString error = file.commit(); !error.isEmpty())
        throw core::UserError(QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: %2").arg(path, error));
}

void writeDistributionCsv(const QString &path, const QList<QVariantList> &rows)
{
    const DistributionTable t = distributionTable(rows);
    QStringList labels;
    // A two-line heading becomes one line, "ผลการเรียน 4" for instance, so the CSV header has no
    // line break inside a field.
    for (const QString &title : t.titles)
        labels << QString(title).replace(QLatin1Char('\n'), QLatin1Char(' '));
    QList<QVariantList> values;
    for (const QStringList &r : t.rows) {
        QVariantList v;
        for (const QString &cell : r)
            v << cell;
        values << v;
    }
    formats::MemoryRowSource source(labels, values);
    try {
        formats::writeCsvFile(source, path);
    } catch (const formats::WriteError &e) {
        throw core::UserError(e.message()); // "บันทึกแฟ้ม <path> ไม่ได้: <reason>"
    }
}

QList<ClassSlot> classSlots(bool primary, bool lowerSecondary, bool upperSecondary)
{
    const school::PerLevel<bool> ticked{primary, lowerSecondary, upperSecondary};
    QList<ClassSlot> out;
    for (const school::Level *level : school::Level::all()) {
        if (!ticked.of(*level))
            continue;
        for (const school::ClassInfo &c : level->classes()) {
            if (c.kindergarten)
                continue;
            const QString caption = curriculum::classInWords(c.text);
            // One slot is made per term table. A level that is not kept per term uses the plain
            // class caption as its label, without a term number.
            for (int term = 1; term <= level->termTables(); ++term)
                out.append({level->perTerm() ? QStringLiteral("%1 เทอม %2 ").arg(caption).arg(term) : caption, c.text,
                            level, c.offset, level->subjectSuffix(c.gradeInLevel, term, false)});
        }
    }
    return out;
}

int gpaBand(double average)
{
    // Two decimals as written (1.505 → 1.51), then bands that leave no gap.
    const int h = core::formatNumberPattern(QStringLiteral("0"), average * 100).toInt();
    // The test runs on the rounded value: 4.004 becomes 400 and is still in the top band, while
    // 4.01 becomes 401 and has none. Likewise 2.504 becomes 250 and falls in band 1, and 2.51
    // becomes 251 and falls in band 2.
    if (h < 0 || h > 400)
        return -1;
    if (h <= 150)
        return 0;
    if (h <= 250)
        return 1;
    if (h <= 350)
        return 2;
    return 3;
}

// Unlike blankZero(), which gives an empty text, a zero here comes from the pattern's third
// section, a single blank.
QString countText(int count) { return core::formatNumberPattern(QStringLiteral(",0;(,0); "), count); }

namespace {

// A table of the slot's cohort in that academic year.
QString slotTable(int academicYear, const ClassSlot &s, const QString &suffix)
{
    // The offset belongs to the class, so the slots of one academic year read tables of different
    // cohorts.
    return s.level->tableName(academicYear + s.offset, suffix);
}

// The student keys of a slot's student table in table order; nothing when it does not exist.
std::optional<QList<QVariantList>> slotStudents(db::Database &db, int year, const ClassSlot &s, const QString &columns)
{
    // A missing table gives nullopt and the callers drop the slot; an existing but empty table
    // gives an empty list and the slot keeps its line. The columns text goes into the query as it
    // is, so it must be valid SQL.
    const QString table = slotTable(year, s, QStringLiteral("Student"));
    if (!db.tableExists(table))
        return std::nullopt;
    return db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns, db::quoteIdent(table)));
}

} // namespace

QList<SlotRow> gpaBands(db::Database &db, int academicYear, const QList<ClassSlot> &classList, core::Progress *progress)
{
    QList<SlotRow> out;
    for (const ClassSlot &s : classList) {
        const QString subjects = slotTable(academicYear, s, s.subject);
        // The subject rows as their columns' readers read them: credits an older file left in
        // Thai digits ("๑.๕") weigh as the numbers they are.
        const db::ReadCopies read(db, {subjects});
        const auto students = slotStudents(db, academicYear, s, QStringLiteral("SCLINK"));
        if (!students)
            continue;
        if (progress)
            progress->begin(QStringLiteral("กำลังคำนวณ ชั้น ") + s.classText, int(students->size()));
        // Units and weighted grades of every student of the slot's subject table, in one pass.
        QHash<QString, std::pair<double, double>> sums;
        if (db.tableExists(subjects))
            for (const QVariantList &r :
                 db.rows(QStringLiteral("SELECT SCLINK, EDCODE, EDUNIT, GP FROM %1").arg(db::quoteIdent(subjects)))) {
                // A row without a subject code adds neither units nor grades.
                if (r.value(1).toString().isEmpty())
                    continue;
                auto &sum = sums[r.value(0).toString()];
                const double unit = r.value(2).toDouble();
                // Credits of 1.5 with grade 4 and 1.0 with grade 2 give 2.5 units and 8.0
                // weighted, an average of 3.20 and so band 2. A subject without credits changes
                // neither sum.
                sum.first += unit;
                sum.second += unit * curriculum::gradeValue(r.value(3).toString());
            }
        int counts[4] = {0, 0, 0, 0};
        int done = 0;
        for (const QVariantList &st : *students) {
            // A student with no subject rows gets the pair 0, 0. The zero units are caught before
            // the division, and his average of 0 puts him in band 0.
            const auto sum = sums.value(st.value(0).toString());
            const int band = gpaBand(sum.first == 0 ? 0 : sum.second / sum.first);
            // An average outside 0 to 4 gives -1 and is left out, so the four counts can add up to
            // less than the number of students.
            if (band >= 0)
                ++counts[band];
            if (progress)
                progress->setValue(++done);
        }
        out.append({s.label, {countText(counts[0]), countText(counts[1]), countText(counts[2]), countText(counts[3])}});
    }
    // A single end() closes the progress for all slots, although begin() was called anew for each.
    if (progress)
        progress->end();
    return out;
}

QList<SlotRow> characteristics(db::Database &db, int academicYear, const QList<ClassSlot> &classList, core::Progress *progress)
{
    QList<SlotRow> out;
    for (const ClassSlot &s : classList) {
        const auto students = slotStudents(db, academicYear, s, QStringLiteral("QUDECIDE"));
        if (!students)
            continue;
        if (progress)
            progress->begin(QStringLiteral("กำลังคำนวณ ชั้น ") + s.classText, int(students->size()));
        // The share of passes among the students assessed, and how many of how many were: a student
        // without a decision was never assessed and has not failed. Nobody assessed gives the
        // format's zero (a blank).
        int passed = 0, assessed = 0, unread = 0;
        for (const QVariantList &st : *students) {
            const curriculum::Decision d = curriculum::decisionOf(st.value(0).toString());
            // The comparisons add 1 or 0. An unread decision counts as assessed but not as passed,
            // so it lowers the share: of 30 students, 2 without a decision, 21 passes and 1 unread
            // give 21 of 28, "75.00", and "ประเมินแล้ว 28 จาก 30 คน".
            assessed += d != curriculum::Decision::NotAssessed;
            passed += d == curriculum::Decision::Pass;
            unread += d == curriculum::Decision::Unread;
        }
        // An empty class keeps its line with two empty texts, which sets it apart from a class
        // with students of whom nobody was assessed.
        if (students->isEmpty()) {
            out.append({s.label, {QString(), QString()}});
            continue;
        }
        const QString pct = core::formatNumberPattern(QStringLiteral(",0.00;(,0.00); "),
                                                      assessed == 0 ? 0 : passed * 100.0 / double(assessed));
        QString count = QStringLiteral("ประเมินแล้ว %1 จาก %2 คน").arg(assessed).arg(students->size());
        if (unread > 0)
            count += QStringLiteral(" (ผลที่อ่านไม่ออก %1 คน ไม่นับว่าผ่าน)").arg(unread);
        out.append({s.label, {pct, count}});
    }
    if (progress)
        progress->end();
    return out;
}

QString characteristicsNoteText()
{
    // The indentation is made of leading blanks: 15 for the heading, 19 for a first entry and 40
    // for those under it.
    const auto line = [](int blanks, const char *text) { return QString(blanks, QLatin1Char(' ')) + QString::fromUtf8(text); };
    return QStringList{line(15, "1.เกณฑ์การประเมินคุณลักษณะอันพึงประสงค์นักเรียน"),
                       line(19, "ตัวอย่าง         ผ่าน      หมายถึง  นักรียนได้คะแนนร้อยละ 60"),
                       QString(),
                       line(40, "ไม่ผ่าน  หมายถึง  นักรียนได้คะแนนร้อยละ 59 ลงมา"),
                       line(19, "หรือ               ดีเยี่ยม  หมายถึง  ผ่านเกณฑ์การประเมินร้อยละ 75 ขึ้นไป"),
                       line(40, "ดี           หมายถึง  ผ่านเกณฑ์การประเมินร้อยละ 65 -74"),
                       line(40, "ผ่านเกณฑ์การประเมิน  หมายถึง  ผ่านเกณฑ์การประเมินร้อยละ 50-64"),
                       QString(),
                       line(40, "ควรปรับปรุง  หมายถึง ร้อยละ 49 ลงมา"),
                       line(19, "เกณฑ์ที่สถานศึกษาใช้ประเมินคือ")}
        .join(QLatin1Char('\n'));
}

} // namespace printing
