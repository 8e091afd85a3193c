/*
 * Fills a CSV grade sheet with a cohort's stored grades and writes the result as a new CSV.
 * readMisFile gives a MisGrid whose first row holds subject codes from column 5 on and whose
 * column 2 holds the student numbers. fillMisGrades goes through it column by column, picking the
 * grade table by the ticked class box that fits the subject, and collects what found no match for
 * MisFillOutcome::report. writeMisFile then saves the grid under the name its caller gives.
 * fillMisHeaderFromCatalogue puts the cohort's own subject codes into the first row instead.
 */
#include "exchange/classio/MisWriteBack.h"
#include "exchange/ColumnMapping.h"

#include "core/CheckedFile.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "exchange/classio/MisreadText.h"
#include "formats/ReadError.h"
#include "formats/Spreadsheet.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <optional>

namespace exchange {

namespace {

const QString kActivityMark = QStringLiteral("ก");
const QString kPass = QStringLiteral("ผ");

// Line breaks count among the characters below 0x20, so a cell holding one is quoted and stays one
// field.
bool needsQuotes(const QString &text)
{
    for (const QChar c : text) {
        if (c == u' ' || c == u',' || c == u'"' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

QString quoted(const QString &text)
{
    if (!needsQuotes(text))
        return text;
    QString t = text;
    // Inner quotes are doubled before the outer pair goes on, or that pair would be doubled too:
    // a"b becomes "a""b".
    t.replace(u'"', QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

} // namespace

// A row that does not exist is ignored, never added. A short row grows to reach the column:
// writing column 6 of a 3-cell row appends four blanks first. The other rows are not widened along
// with it.
void MisGrid::setCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= rows.size() || col < 0)
        return;
    QStringList &r = rows[row];
    while (r.size() <= col)
        r.append(QString());
    r[col] = text;
    columns = std::max(columns, col + 1);
}

// The order matters: ticks are matched to these boxes by index. Term 0 marks a box for the whole
// year; per-term levels run 1-1, 1-2, 2-1 and so on.
QList<MisClassBox> misClassBoxes(const curriculum::Cohort &cohort)
{
    QList<MisClassBox> boxes;
    if (!cohort.shellLevel().perTerm()) {
        for (int g = 1; g <= 6; ++g)
            boxes.append({QStringLiteral("ป.%1").arg(g), g, 0});
    } else {
        for (int g = 1; g <= 3; ++g)
            for (int t = 1; t <= 2; ++t)
                boxes.append({QStringLiteral("%1-%2").arg(cohort.classText(g)).arg(t), g, t});
    }
    return boxes;
}

// At a per-term level both terms of the open class start ticked; a class text that fits no box
// leaves every tick off.
QList<bool> misInitialTicks(const curriculum::Cohort &cohort, const QString &openClass)
{
    const QString open = openClass.trimmed();
    QList<bool> ticks;
    for (const MisClassBox &b : misClassBoxes(cohort))
        ticks.append(cohort.classText(b.grade) == open);
    return ticks;
}

MisGrid readMisFile(const QString &fileName)
{
    MisGrid grid;
    grid.rows = formats::readCsvRecords(fileName);
    for (const QStringList &r : std::as_const(grid.rows))
        grid.columns = std::max(grid.columns, int(r.size()));
    // Short records are padded to the widest one, so that each row has a cell in every column.
    for (QStringList &r : grid.rows)
        while (r.size() < grid.columns)
            r.append(QString());
    return grid;
}

QString misStudentNumber(const MisGrid &grid, int row)
{
    // Drops the cell's first character and takes the next five: "x01234y" gives "01234". A cell of
    // one character or none gives an empty number, which the fill skips.
    return grid.cell(2, row).mid(1, 5).trimmed();
}

MisFillOutcome fillMisGrades(db::Database &db, const curriculum::Cohort &cohort, const QList<MisClassBox> &boxes,
                             const QList<bool> &ticked, MisGrid &file, core::Progress *progress)
{
    // The grades go into a copy, given to the file's grid only once every column is filled: a
    // fill the database refuses part-way leaves the grid as it was read.
    MisGrid grid = file;
    MisFillOutcome out;
    if (progress)
        progress->begin(QString(), grid.columns);
    db::Statement catalogue = db.prepare(QStringLiteral("SELECT Class, Term, Status FROM %1 WHERE EDCode = ? ORDER BY STD_ID LIMIT 1")
                                             .arg(cohort.quoted(QStringLiteral("Edu_00"))));
    // The student a number names, found by the one student-number key of the imports (Thai
    // digits, zeros a spreadsheet dropped), then without a leading zero the school's list does
    // not have; nothing when it names nobody of the cohort, or a number two students share.
    const StudentIndex students(db, cohort.table(QStringLiteral("Student")));
    const auto studentOf = [&students](const QString &number) {
        std::optional<StudentIndex::Student> found = students.find(number);
        // The shared check comes first: a number two students hold must stay unresolved and not
        // slip through to somebody else without its zero, as "01234" would to "1234".
        if (!found && !students.shared(number) && number.startsWith(u'0'))
            found = students.find(number.mid(1).trimmed());
        return found;
    };
    QSet<QString> unknown, lookedUp;
    QMap<QString, QStringList> missing; // number → subject codes without a grade
    for (int c = 5; c < grid.columns; ++c) {
        if (progress)
            progress->setValue(c);
        // Only the first six characters are the code, so a header cell may carry more text after
        // it.
        const QString code = grid.cell(c, 0).left(6).trimmed();
        if (code.startsWith(kActivityMark)) {
            // Activity columns need neither catalogue nor ticks: every row below the header gets
            // the pass mark.
            for (int r = 1; r < grid.rows.size(); ++r)
                grid.setCell(c, r, kPass);
            ++out.columnsFilled;
            continue;
        }
        if (code.isEmpty())
            continue;
        catalogue.reset();
        catalogue.bind(1, code);
        // Counted before the lookup, so misses are included; the report weighs the unknown codes
        // against this total.
        ++out.codesLookedUp;
        if (!catalogue.step()) {
            out.unknownCodes << code;
            continue;
        }
        const QString cls = catalogue.value(0).toString().trimmed();
        const QString term = catalogue.value(1).toString().trimmed();
        const QString status = catalogue.value(2).toString().trimmed();
        // Above primary, a subject of another status is passed over without being reported as
        // unknown.
        if (!cohort.shellLevel().isPrimary() && status != u"A" && status != u"B" && status != u"C")
            continue;
        const MisClassBox *box = nullptr;
        // The first ticked box of the subject's class wins. The term is compared only at per-term
        // levels, since the other boxes carry term 0. A tick missing from a short list counts as
        // off.
        for (int i = 0; i < boxes.size() && !box; ++i) {
            if (!ticked.value(i) || cohort.classText(boxes[i].grade) != cls)
                continue;
            if (cohort.shellLevel().perTerm() && QString::number(boxes[i].term) != term)
                continue;
            box = &boxes[i];
        }
        // The subject's class or term was not ticked, so its column keeps the text it was read
        // with.
        if (!box)
            continue;
        ++out.columnsFilled;
        // Prepared anew for each column because the table depends on the grade and term of the
        // box.
        db::Statement grade = db.prepare(QStringLiteral("SELECT GP FROM %1 WHERE EDCode = ? AND SCLINK = ? ORDER BY STD_ID LIMIT 1")
                                             .arg(cohort.quoted(cohort.subjectSuffix(box->grade, box->term, false))));
        // No row gives nullopt and a row without a grade gives an empty text; the caller treats
        // both as a missing grade.
        const auto lookUp = [&](const StudentIndex::Student &student) -> std::optional<QString> {
            grade.reset();
            grade.bind(1, code);
            grade.bind(2, student.sclink);
            if (!grade.step())
                return std::nullopt;
            return grade.value(0).toString().trimmed();
        };
        for (int r = 1; r < grid.rows.size(); ++r) {
            const QString number = misStudentNumber(grid, r);
            if (number.isEmpty())
                continue;
            if (progress)
                progress->setCaption(number);
            // A set, so a student met in many columns counts once in studentsLookedUp.
            lookedUp.insert(number);
            const std::optional<StudentIndex::Student> student = studentOf(number);
            const std::optional<QString> gp = student ? lookUp(*student) : std::nullopt;
            // The cell is written only for a real grade; otherwise its old text stays.
            if (gp && !gp->isEmpty()) {
                grid.setCell(c, r, *gp);
                ++out.cellsFilled;
            } else if (student) {
                missing[number] << code;
            } else {
                unknown.insert(number);
            }
        }
    }
    out.unknownStudents = QStringList(unknown.begin(), unknown.end());
    // A QSet has no dependable order; sorting makes the report the same on each run.
    out.unknownStudents.sort();
    out.studentsLookedUp = int(lookedUp.size());
    for (auto it = missing.cbegin(); it != missing.cend(); ++it)
        out.missingGrades << QStringLiteral("%1 (%2)").arg(it.key(), it.value().join(QStringLiteral(", ")));
    // Has to precede the move below, after which grid's content cannot be relied on.
    out.textMayBeUtf8 = looksLikeMisreadUtf8(grid.rows);
    file = std::move(grid);
    if (progress)
        progress->end();
    return out;
}

// Gives an empty text when everything matched.
QString MisFillOutcome::report() const
{
    QStringList lines;
    // Text read in the wrong code page: its codes and numbers are garbled, listing them helps nobody.
    if (textMayBeUtf8 && mostlyUnmatched(int(unknownCodes.size()), codesLookedUp))
        return QStringLiteral("ไม่พบรหัสวิชา %1 รหัส จาก %2 รหัส: ").arg(unknownCodes.size()).arg(codesLookedUp)
               + misreadUtf8Advice();
    if (!unknownCodes.isEmpty())
        lines << QStringLiteral("ไม่พบรหัสวิชาในหลักสูตร %1 รหัส (คอลัมน์นั้นไม่ได้เติม): %2")
                     .arg(unknownCodes.size())
                     .arg(unknownCodes.join(QStringLiteral(", ")));
    if (!unknownStudents.isEmpty()) {
        // Here the advice replaces only the list of students; the other parts of the report still
        // stand.
        if (textMayBeUtf8 && mostlyUnmatched(int(unknownStudents.size()), studentsLookedUp))
            lines << misreadUtf8Note(int(unknownStudents.size()), studentsLookedUp);
        else
            lines << QStringLiteral("ไม่พบนักเรียน %1 คน (ไม่มีในชั้นเรียนนี้): %2")
                         .arg(unknownStudents.size())
                         .arg(unknownStudents.join(QStringLiteral(", ")));
    }
    if (!missingGrades.isEmpty())
        lines << QStringLiteral("นักเรียนที่ยังไม่มีผลการเรียน %1 คน (เลขประจำตัว และรหัสวิชา): %2")
                     .arg(missingGrades.size())
                     .arg(missingGrades.join(QStringLiteral(", ")));
    return lines.join(u'\n');
}

QString misOutputName(const QString &inputFile)
{
    // Everything from the first ".csv" on, in any letter case, is dropped: "M1.CSV" gives
    // "M1_Out.csv". A name without it is kept whole before the suffix.
    const int at = inputFile.indexOf(QStringLiteral(".csv"), 0, Qt::CaseInsensitive);
    return (at < 0 ? inputFile : inputFile.left(at)) + QStringLiteral("_Out.csv");
}

void writeMisFile(const MisGrid &grid, const QString &outputFile)
{
    // The UTF-8 byte-order mark, by which spreadsheet programs recognise the encoding of the Thai
    // text.
    QByteArray data("\xEF\xBB\xBF");
    for (const QStringList &row : grid.rows) {
        QStringList fields;
        // Runs to the grid's width, not the row's: value() gives an empty text past a short row's
        // end, so each record has the same number of fields.
        for (int c = 0; c < grid.columns; ++c)
            fields.append(quoted(row.value(c)));
        data += fields.join(u',').toUtf8();
        data += "\r\n";
    }
    // An empty reason means the file was written; anything else reaches the caller as an
    // exception.
    if (const QString reason = core::writeFileWhole(outputFile, data); !reason.isEmpty())
        throw formats::WriteError(outputFile,
                                  QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: %2").arg(QFileInfo(outputFile).fileName(), reason));
}

void fillMisHeaderFromCatalogue(db::Database &db, const curriculum::Cohort &cohort, MisGrid &grid)
{
    // Grouping gives each code one column. Sorting by length before text puts an EduSort of "9"
    // ahead of "10".
    const QList<QVariantList> codes =
        db.rows(QStringLiteral("SELECT EDCODE FROM %1 WHERE Status IN ('A', 'B', 'C') GROUP BY EDCODE "
                               "ORDER BY Class, Status, length(EduSort), EduSort")
                    .arg(cohort.quoted(QStringLiteral("Edu_00"))));
    if (grid.rows.isEmpty())
        grid.rows.append(QStringList());
    // The first five columns are left for the student's particulars; the codes start at index 5.
    const int columns = int(codes.size()) + 5;
    for (QStringList &r : grid.rows) {
        while (r.size() < columns)
            r.append(QString());
        // Cells beyond the last code are cut from every row, so a wider grid loses them.
        while (r.size() > std::max(columns, 5))
            r.removeLast();
    }
    grid.columns = columns;
    for (int i = 0; i < codes.size(); ++i)
        grid.rows[0][5 + i] = codes[i].value(0).toString();
}

} // namespace exchange
