/*
 * Reads a sheet with one subject per column and one student per row and writes its cells into the
 * students' subject rows, inside one transaction. Rows are matched to students once. Then each
 * column's code is looked up in the cohort's Edu_00 template, which decides the subject table. A
 * Writer is pointed at that table with setColumn and takes the column's cells one by one, storing
 * the value, the full marks and the grade that follows. Refused cells, unknown numbers and changed
 * rows are gathered in the outcome, and summary turns that into the closing message.
 */
#include "exchange/classio/ScoreImport.h"
#include "exchange/classio/MisreadText.h"

#include "core/Feedback.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "curriculum/GradeEntry.h"
#include "curriculum/GradePoints.h"
#include "db/BatchInsert.h"
#include "db/Database.h"
#include "db/StoredRows.h"
#include "exchange/ColumnMapping.h"
#include "school/Level.h"

#include <QSet>

#include <optional>

namespace exchange {

namespace {

// The subject's name in a School MIS heading "code name": the heading after its first
// code-length characters (an invisible character pasted among them not counted), at most 100
// characters, trimmed.
QString misHeadingName(const QString &cell, const QString &code)
{
    const QString heading = core::trimControl(cell);
    // The length comes from the code's heading key, so it is compared with the counted characters
    // of the heading, not with raw positions. With a key of six characters, "ท16101 ภาษาไทย" stops
    // at position 6 and the name is what follows. A heading shorter than the key runs to its end
    // and gives an empty name.
    const qsizetype codeLength = headingKey(code).size();
    qsizetype at = 0;
    for (qsizetype seen = 0; at < heading.size() && seen < codeLength; ++at)
        if (!core::isBlankChar(heading[at]) || heading[at].isSpace())
            ++seen;
    return core::trimControl(heading.mid(at).left(100));
}

using curriculum::Cohort;

using db::nocaseKey;

// NULL counts as 0, and so does text that does not convert to a number, so the sums below need no
// checks of their own.
double num(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

// The detour through float drops the last binary digits of a computed value, so 79.9999999 is
// graded as 80 rather than as just below it.
QString band(double value)
{
    return curriculum::gradeFromPercent(double(float(value)));
}

// The subject's row of Edu_00 as importScores reads it; id is its STD_ID. The sort order and the
// credits stay QVariant so that they reach an added row as they were read, NULL included.
struct Template {
    qint64 id = 0;
    QString classText, term, status, descode, plan;
    QVariant eduSort, unit;
};

// Call setColumn before fullMarks, write or rowAsStored, since these work on the table and
// template row it sets. The cohort and the settings are held by reference and must outlive the
// writer. It opens no transaction: its updates belong to the one the caller holds.
class Writer {
public:
    Writer(db::Database &db, const Cohort &cohort, const ScoreImportSettings &s) : m_db(db), m_c(cohort), m_s(s) {}

    void setColumn(const QString &table, const Template &t)
    {
        m_table = db::quoteIdent(table);
        m_tpl = t;
        // Cleared for each column, so that the first accepted cell of the column stores the full
        // marks in the template once and the later cells skip that step.
        m_templateWritten = false;
    }

    // The most a cell of the column may hold: the full marks given, else those the template
    // keeps; a total is out of 100. 0 when nothing limits it.
    double fullMarks()
    {
        switch (m_s.kind) {
        case ScoreKind::Grade:
            return 0;
        case ScoreKind::ExamTotal:
        case ScoreKind::Total:
            return 100;
        default:
            break;
        }
        // A positive full mark in the settings wins over the template's. At 0 the template's own
        // value is looked up, in the column that belongs to the kind.
        if (m_s.fullMarks > 0)
            return m_s.fullMarks;
        QString column;
        if (m_c.shellLevel().isPrimary())
            column = QStringLiteral("SY%1").arg(int(m_s.kind) - int(ScoreKind::Assessment1) + 1);
        else
            column = m_s.kind == ScoreKind::During ? QStringLiteral("SYP")
                     : m_s.kind == ScoreKind::Midterm ? QStringLiteral("SYS") : QStringLiteral("SYF");
        // A missing template row or a NULL field both end as 0, which means no limit.
        return num(read(m_c.quoted(QStringLiteral("Edu_00")), column, m_tpl.id).value(0));
    }

    // Writes one cell into the student's row (id): a grade of the level, or a score read
    // against its full marks (an empty cell empties the field). A cell its reader refuses leaves
    // the row as it was (no full marks, no grade worked out): the refusal comes back.
    std::optional<QString> write(qint64 row, const QString &v)
    {
        if (m_s.kind == ScoreKind::Grade) {
            const core::ReadValue grade = core::readGrade(v);
            if (!grade.ok())
                return grade.refusal;
            // A grade goes into GP alone; the scores and totals already in the row stay as they
            // are. A blank cell stores the cell's own text, any other cell the reader's form of
            // the grade.
            m_db.exec(QStringLiteral("UPDATE %1 SET GP = ? WHERE STD_ID = ?").arg(m_table), {grade.blank ? v : grade.text, row});
            return std::nullopt;
        }
        // The limit is checked before the first update, so a refused cell changes neither the
        // student's row nor the template, even when it is the first of its column.
        const core::ReadValue score = core::readScore(v, fullMarks());
        if (!score.ok())
            return score.refusal;
        // A blank cell becomes NULL, not 0, in the score field. The totals worked out afterwards
        // still count it as 0.
        const QVariant value = score.blank ? QVariant() : QVariant(score.number);
        if (m_c.shellLevel().isPrimary())
            writeA(row, value);
        else
            writeBC(row, value);
        return std::nullopt;
    }

    // The student's subject row as stored, to tell whether a write changed it.
    QList<QVariantList> rowAsStored(qint64 row)
    {
        // The whole row is read because one cell also changes full marks, totals and GP, not just
        // its own column.
        return m_db.rows(QStringLiteral("SELECT * FROM %1 WHERE STD_ID = ?").arg(m_table), {row});
    }

private:
    void setTemplate(const QString &column, double value)
    {
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE STD_ID = ?").arg(m_c.quoted(QStringLiteral("Edu_00")), column),
                  {value, m_tpl.id});
    }
    void setStudent(qint64 row, const QString &column, const QVariant &value)
    {
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE STD_ID = ?").arg(m_table, column), {value, row});
    }
    // Gives an empty list when the row does not exist. Callers take fields with value(i), which
    // then yields an invalid QVariant that num turns into 0.
    QVariantList read(const QString &table, const QString &columns, qint64 id)
    {
        const auto rows = m_db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE STD_ID = ?").arg(columns, table), {id});
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

    // Stores one assessment or the exam total, then works the row out again from the template's
    // full marks and the scores now in the row. On this level the student's SYT1 to SYT4 hold
    // copies of the full marks, not scores.
    void writeA(qint64 row, const QVariant &value)
    {
        const bool exam = m_s.kind == ScoreKind::ExamTotal;
        const int m = exam ? 0 : int(m_s.kind) - int(ScoreKind::Assessment1) + 1;
        // The template must be updated before it is read back below, or the percentages would use
        // the former full marks. A full mark of 0 in the settings leaves the template's value in
        // place.
        if (!m_templateWritten) {
            if (exam)
                setTemplate(QStringLiteral("SYT"), 100);
            else if (m_s.fullMarks != 0)
                setTemplate(QStringLiteral("SY%1").arg(m), m_s.fullMarks);
            m_templateWritten = true;
        }
        // The score is stored before the row is read again, so the sums include it together with
        // the assessments from earlier imports.
        setStudent(row, exam ? QStringLiteral("SYT") : QStringLiteral("SY%1").arg(m), value);
        const QVariantList f = read(m_c.quoted(QStringLiteral("Edu_00")), QStringLiteral("SY1, SY2, SY3, SY4"), m_tpl.id);
        const QVariantList s = read(m_table, QStringLiteral("SY1, SY2, SY3, SY4, SYT"), row);
        double F[4], S[4];
        for (int i = 0; i < 4; ++i) {
            F[i] = num(f.value(i));
            S[i] = num(s.value(i));
        }
        // An exam total is already out of 100, so it is graded directly. SY1 to SY4 and the term
        // percentages in SYP and SYS are not touched.
        if (exam) {
            m_db.exec(QStringLiteral("UPDATE %1 SET SYT1 = ?, SYT2 = ?, SYT3 = ?, SYT4 = ?, GP = ? WHERE STD_ID = ?").arg(m_table),
                      {F[0], F[1], F[2], F[3], band(num(s.value(4))), row});
            return;
        }
        // The first two assessments make term 1 and the last two term 2. The year's percentage
        // comes from the sums, not from the two term results: scores 20, 15, 18 and 22 with full
        // marks of 25 each are 75 of 100. An assessment not yet entered adds 0 to the scores but
        // its full mark still counts, so the grade stays low until all four are in.
        const double p1 = curriculum::termPercent(S[0], S[1], F[0], F[1]);
        const double p2 = curriculum::termPercent(S[2], S[3], F[2], F[3]);
        const double p = curriculum::scorePercent(S[0] + S[1] + S[2] + S[3], F[0] + F[1] + F[2] + F[3]);
        m_db.exec(QStringLiteral("UPDATE %1 SET SYT1 = ?, SYT2 = ?, SYT3 = ?, SYT4 = ?, SYP = ?, SYS = ?, SYT = ?, GP = ? "
                                 "WHERE STD_ID = ?").arg(m_table),
                  {F[0], F[1], F[2], F[3], p1, p2, p, band(p), row});
    }

    // Stores one part score or the total, then brings SYT and GP in line. Kinds without an entry
    // in the table of places change nothing.
    void writeBC(qint64 row, const QVariant &value)
    {
        struct Place {
            ScoreKind kind;
            const char *score, *fullMarks;
        };
        // The score column has the same name in both tables but not the same meaning: in the
        // template it holds the full mark, in the student's row the score. The student's copy of
        // the full mark goes into SYT1, SYT2 or SYT3; the total has no such copy.
        static const Place places[] = {{ScoreKind::During, "SYP", "SYT1"},
                                       {ScoreKind::Midterm, "SYS", "SYT2"},
                                       {ScoreKind::Final, "SYF", "SYT3"},
                                       {ScoreKind::Total, "SYT", nullptr}};
        const Place *p = nullptr;
        for (const Place &x : places)
            if (x.kind == m_s.kind)
                p = &x;
        if (!p)
            return; // an option of level A: nothing to write on this level
        const QString score = QLatin1String(p->score);
        if (!m_templateWritten) {
            if (m_s.fullMarks != 0)
                setTemplate(score, m_s.fullMarks);
            m_templateWritten = true;
        }
        if (p->fullMarks)
            setStudent(row, QLatin1String(p->fullMarks), m_s.fullMarks);
        setStudent(row, score, value);
        // A part score makes the total the sum of the three parts, so 40 + 15 + 25 gives 80.
        // Without coalesce a single NULL part would make the whole sum NULL. A total taken from
        // the sheet is kept as given and the parts are not changed.
        if (m_s.kind != ScoreKind::Total)
            m_db.exec(QStringLiteral("UPDATE %1 SET SYT = coalesce(SYP, 0) + coalesce(SYS, 0) + coalesce(SYF, 0) WHERE STD_ID = ?")
                          .arg(m_table),
                      {row});
        // SYT is read back after either path, so GP follows the stored total whether it was summed
        // here or came from the sheet.
        setStudent(row, QStringLiteral("GP"), band(num(read(m_table, QStringLiteral("SYT"), row).value(0))));
    }

    db::Database &m_db;
    const Cohort &m_c;
    const ScoreImportSettings &m_s;
    // Already quoted by setColumn, so it goes into the SQL text as it is.
    QString m_table;
    Template m_tpl;
    bool m_templateWritten = false;
};

} // namespace

QString ScoreImportOutcome::summary() const
{
    QStringList lines{QStringLiteral("นำเข้าข้อมูลเสร็จ")};
    lines << QStringLiteral("บันทึก %1 คน").arg(writtenNumbers.size())
                 + (writtenNumbers.isEmpty() ? QString() : QStringLiteral(": ") + writtenNumbers.join(QStringLiteral(", ")));
    if (rowsAdded > 0)
        lines << QStringLiteral("เพิ่มรายวิชาให้นักเรียน %1 รายการ").arg(rowsAdded);
    if (!unknownNumbers.isEmpty()) {
        // Both counts are of different numbers, not of rows, so a student listed twice does not
        // distort the comparison. When most are unmatched in a text that looks misread, the note
        // about the encoding replaces the list of numbers.
        if (textMayBeUtf8 && mostlyUnmatched(int(unknownNumbers.size()), numbersLookedUp))
            lines << misreadUtf8Note(int(unknownNumbers.size()), numbersLookedUp);
        else
            lines << QStringLiteral("ไม่พบนักเรียน %1 คน: %2").arg(unknownNumbers.size()).arg(unknownNumbers.join(QStringLiteral(", ")));
    }
    // Appending a string list adds each entry as a line of its own below its heading; the two
    // lists that follow work the same way.
    if (!sharedNumbers.isEmpty())
        lines << QStringLiteral("ไม่บันทึก เลขประจำตัวนักเรียนซ้ำกันในชั้น %1 แถว:").arg(sharedNumbers.size()) << sharedNumbers;
    if (!overFullMarks.isEmpty())
        lines << QStringLiteral("ไม่บันทึก คะแนนเกินคะแนนเต็ม %1 รายการ:").arg(overFullMarks.size()) << overFullMarks;
    if (!refusedCells.isEmpty())
        lines << QStringLiteral("ไม่บันทึก ค่าที่รับไม่ได้ %1 รายการ (คงข้อมูลเดิมของแถวนั้นไว้):").arg(refusedCells.size()) << refusedCells;
    return lines.join(QLatin1Char('\n'));
}

QString overFullMarkMessage(const QString &student, const QString &score, double fullMarks)
{
    // One arg call fills all three places in a single pass, so a percent sign with a digit inside
    // the name or score is not taken for a placeholder.
    return QStringLiteral("คะแนน %1 ของ %2 เกินคะแนนเต็ม %3").arg(score, student, QString::number(fullMarks));
}

// Offer on each level just the kinds Writer can store there: writeA derives a column number from
// the kind, and writeBC passes over kinds it has no place for.
QList<ScoreOption> scoreOptions(const Cohort &cohort)
{
    if (cohort.shellLevel().isPrimary())
        return {{ScoreKind::Assessment1, QStringLiteral("กลางภาคการศึกษาที่ 1")},
                {ScoreKind::Assessment2, QStringLiteral("ปลายภาคการศึกษาที่ 1")},
                {ScoreKind::Assessment3, QStringLiteral("กลางภาคการศึกษาที่ 2")},
                {ScoreKind::Assessment4, QStringLiteral("ปลายภาคการศึกษาที่ 2")},
                {ScoreKind::ExamTotal, QStringLiteral("คะแนนสอบรวม")},
                {ScoreKind::Grade, QStringLiteral("ผลการเรียน")}};
    return {{ScoreKind::During, QStringLiteral("ระหว่างเรียน")},
            {ScoreKind::Midterm, QStringLiteral("กลางภาค")},
            {ScoreKind::Final, QStringLiteral("ปลายภาค")},
            {ScoreKind::Total, QStringLiteral("คะแนนรวม")},
            {ScoreKind::Grade, QStringLiteral("ผลการเรียน")}};
}

QStringList scoreTargets(db::Database &db, const Cohort &cohort)
{
    QStringList out{kStudentNumberTarget};
    const QString tpl = cohort.quoted(QStringLiteral("Edu_00"));
    // Trimming serves the test for emptiness alone; the code is listed as stored, with any spaces
    // around it.
    const auto add = [&out](const QList<QVariantList> &rows) {
        for (const QVariantList &r : rows)
            if (!r.first().toString().trimmed().isEmpty())
                out << r.first().toString();
    };
    const school::Level &level = cohort.shellLevel();
    for (int g = 1; g <= level.gradeCount(); ++g) {
        const QString cls = cohort.classText(g);
        if (cohort.shellLevel().isPrimary()) {
            // Grouping gives one entry per code within a class. A code found in two classes is
            // still listed under both.
            add(db.rows(QStringLiteral("SELECT EDCODE FROM %1 WHERE (Status = 'A' OR Status = 'B') AND Class = ? GROUP BY EDCODE")
                            .arg(tpl),
                        {cls}));
            continue;
        }
        // Here the rows come in template order and are not grouped. The term is bound as text.
        for (int term = 1; term <= 2; ++term)
            add(db.rows(QStringLiteral("SELECT EDCODE FROM %1 WHERE (Status = 'A' OR Status = 'B') AND Class = ? AND Term = ? "
                                       "ORDER BY STD_ID")
                            .arg(tpl),
                        {cls, QString::number(term)}));
    }
    return out;
}

QString subjectTableSuffix(const Cohort &cohort, const QString &classText, const QString &term)
{
    const std::optional<curriculum::SheetClass> sheet = curriculum::sheetClass(cohort.year, classText);
    // A class that resolves to another level than the cohort's gets no table, just like a class
    // that is not recognised.
    if (!sheet || sheet->cohort.level != cohort.level)
        return {};
    const QString t = term.trimmed();
    // The term is checked only on levels that keep a table per term; elsewhere a blank or odd term
    // does not stop the import.
    if (cohort.shellLevel().perTerm() && t != QLatin1String("1") && t != QLatin1String("2"))
        return {};
    return sheet->subjectSuffix(t);
}

ScoreImportOutcome importScores(db::Database &db, const Cohort &cohort, const formats::StringGrid &grid,
                                const ScoreImportSettings &settings, core::Progress *progress)
{
    ScoreImportOutcome out;
    const int idCol = studentNumberColumn(grid);
    // Returns before the database is touched, with studentNumberFound still false for the caller
    // to see.
    if (idCol < 0)
        return out;
    out.studentNumberFound = true;

    const StudentIndex students(db, cohort.table(QStringLiteral("Student")));
    // The student of every data row, found once.
    QList<std::optional<StudentIndex::Student>> rowStudent;
    // Kept in step with rowStudent: entry i of both belongs to grid row i + kFirstDataRow. A row
    // without a number still gets an entry, otherwise all later rows would shift to the wrong
    // student.
    QStringList rowNumber;
    QSet<QString> lookedUp;
    for (int r = kFirstDataRow; r < grid.rowCount(); ++r) {
        const QString number = core::trimControl(grid.cell(idCol, r));
        rowStudent << (number.isEmpty() ? std::nullopt : students.find(number));
        rowNumber << number;
        if (!number.isEmpty())
            lookedUp.insert(number);
        // Tested before the unknown case, so a shared number is reported once and not also as
        // matching nobody.
        if (!number.isEmpty() && students.shared(number)) {
            out.sharedNumbers << sharedNumberNote(r, number);
        } else if (!number.isEmpty() && !rowStudent.last()) {
            // Counts rows, while unknownNumbers takes each number once: one unknown number on
            // three rows gives 3 and a single entry.
            ++out.unknownStudents;
            if (!out.unknownNumbers.contains(number))
                out.unknownNumbers << number;
        }
    }
    QList<bool> rowWritten(rowStudent.size(), false);
    out.numbersLookedUp = int(lookedUp.size());
    // The text is examined only when some number matched nobody, as the answer is used for nothing
    // else.
    out.textMayBeUtf8 = !out.unknownNumbers.isEmpty() && looksLikeMisreadUtf8(grid);

    if (progress)
        progress->begin(kImportProgressCaption, grid.colCount() - 1);
    // Opened before the first write and committed after the last column. An error on the way
    // leaves without the commit, so no column is stored on its own.
    db::Transaction tx(db);
    // Each student's plan, for the subject rows the import adds.
    QHash<qint64, QVariant> planOf;
    if (settings.addMissingRows)
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT STD_ID, PLLINK FROM %1").arg(cohort.quoted(QStringLiteral("Student")))))
            planOf.insert(r.value(0).toLongLong(), r.value(1));
    Writer writer(db, cohort, settings);
    QSet<qint64> addedRows; // subject rows this import added: each a change whatever is written into it
    const QString tplTable = cohort.quoted(QStringLiteral("Edu_00"));
    for (int c = 1; c < grid.colCount(); ++c) {
        if (progress)
            progress->setValue(c);
        // Row 0 of the grid holds the subject code of each column; columns without one are passed
        // over.
        const QString code = core::trimControl(grid.cell(c, 0));
        if (code.isEmpty())
            continue;
        // Spaces and the case of ASCII letters do not matter in the match. When the template lists
        // a code more than once, the row with the lowest STD_ID decides the class, the term and so
        // the table.
        const auto found = db.rows(QStringLiteral("SELECT STD_ID, Class, Term, Status, DESCODE, EduSort, EDUNIT FROM %1 "
                                                  "WHERE trim(EDCODE) = ? COLLATE NOCASE ORDER BY STD_ID LIMIT 1")
                                       .arg(tplTable),
                                   {code});
        if (found.isEmpty())
            continue;
        const QVariantList &f = found.first();
        const Template tpl{f[0].toLongLong(), f[1].toString(), f[2].toString(), f[3].toString(), f[4].toString(), QString(),
                           f[5], f[6]};
        const QString suffix = subjectTableSuffix(cohort, tpl.classText, tpl.term);
        const QString table = suffix.isEmpty() ? QString() : cohort.table(suffix);
        // Such a column is left out without a message and is not counted in columns.
        if (table.isEmpty() || !db.tableExists(table))
            continue;
        ++out.columns;
        writer.setColumn(table, tpl);
        // The subject's name in a School MIS heading: what follows the code.
        const QString name = misHeadingName(grid.cell(c, 1), code);
        // The subject's rows by their student's key as NOCASE compares it (a key's first row),
        // read once; the rows still missing are then added together (in the file's order, one
        // for a student the file lists twice) before any cell is written.
        const QString quotedTable = db::quoteIdent(table);
        QHash<QString, qint64> rowOfKey;
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT STD_ID, SCLINK FROM %1 WHERE trim(EDCODE) = ? COLLATE NOCASE "
                                                            "AND SCLINK IS NOT NULL ORDER BY STD_ID")
                                                 .arg(quotedTable),
                                             {code})) {
            const QString key = nocaseKey(r.value(1).toString());
            // Rows come in STD_ID order, so the lowest id is kept for a student with two rows of
            // the subject; the second row is not written.
            if (!rowOfKey.contains(key))
                rowOfKey.insert(key, r.value(0).toLongLong());
        }
        QStringList adding; // keys of the rows to add, in the file's order
        // These point into rowStudent, so that list must not be changed or copied over until the
        // batch is filled.
        QList<const StudentIndex::Student *> addingStudents;
        for (const auto &student : std::as_const(rowStudent)) {
            const QString key = student ? nocaseKey(student->sclink) : QString();
            // The last test keeps a student listed on two file rows from getting two subject rows.
            if (student && settings.addMissingRows && !rowOfKey.contains(key) && !adding.contains(key)) {
                adding << key;
                addingStudents << &*student;
            }
        }
        if (!adding.isEmpty()) {
            // A row the record window lists and the averages count: the subject's class,
            // status and credits from the template, the plan from the student.
            const qint64 lastBefore = db.scalar(QStringLiteral("SELECT ifnull(max(STD_ID), 0) FROM %1").arg(quotedTable)).toLongLong();
            db::BatchInsert add(db, table,
                                {QStringLiteral("SCLINK"), QStringLiteral("PLLINK"), QStringLiteral("Class"), QStringLiteral("Term"),
                                 QStringLiteral("Status"), QStringLiteral("DESCODE"), QStringLiteral("EDCODE"), QStringLiteral("DEST"),
                                 QStringLiteral("EduSort"), QStringLiteral("EDUNIT")});
            add.setRefused(db::BatchInsert::Refused::KeepAsStored); // the template's values, as stored
            for (const StudentIndex::Student *student : std::as_const(addingStudents))
                add.add({student->sclink, planOf.value(student->id), tpl.classText, tpl.term, tpl.status, tpl.descode, code, name,
                         tpl.eduSort, tpl.unit});
            // Sends what the batch still holds, so that the query below sees every new row.
            add.flush();
            // The new rows in the order they were added (AUTOINCREMENT numbers them upwards).
            const QList<QVariantList> ids =
                db.rows(QStringLiteral("SELECT STD_ID FROM %1 WHERE STD_ID > ? ORDER BY STD_ID").arg(quotedTable), {lastBefore});
            // Ids are paired with students by position alone. With 120 as the highest id before
            // and three rows added, the ids above 120 belong to adding[0], adding[1] and adding[2]
            // in turn. A differing count would give scores to the wrong student, so the import is
            // abandoned instead.
            if (ids.size() != adding.size())
                throw db::Error(QStringLiteral("%1 new rows read back, %2 added").arg(ids.size()).arg(adding.size()));
            for (qsizetype i = 0; i < adding.size(); ++i) {
                rowOfKey.insert(adding[i], ids[i].value(0).toLongLong());
                addedRows.insert(ids[i].value(0).toLongLong());
            }
            out.rowsAdded += int(adding.size());
        }
        // 0 stands for no row to write: the number matched nobody, or the student does not have
        // the subject and none was added. Such cells are skipped and appear in no list of the
        // outcome.
        QList<qint64> subjectRow(rowStudent.size(), 0);
        for (qsizetype i = 0; i < rowStudent.size(); ++i)
            if (rowStudent[i])
                subjectRow[i] = rowOfKey.value(nocaseKey(rowStudent[i]->sclink), 0);
        for (int r = kFirstDataRow; r < grid.rowCount(); ++r) {
            const qint64 row = subjectRow[r - kFirstDataRow];
            if (!row)
                continue;
            const QString cell = core::trimControl(grid.cell(c, r));
            // Taken before the write to compare with the row afterwards. Added rows need no copy,
            // as they count as changed anyway.
            const QList<QVariantList> before =
                addedRows.contains(row) ? QList<QVariantList>() : writer.rowAsStored(row);
            if (const std::optional<QString> refusal = writer.write(row, cell)) {
                // The refusal is only text, so the cell is read again as a plain number to sort
                // it. With full marks of 30, a cell of 35 goes to overFullMarks, while "abc" or -1
                // goes to refusedCells with the reader's reason.
                const core::ReadValue number = core::readNumber(cell);
                const double full = writer.fullMarks();
                if (settings.kind != ScoreKind::Grade && number.ok() && full > 0 && number.number > full)
                    out.overFullMarks << QStringLiteral("%1 %2 %3 (คะแนนเต็ม %4)")
                                             .arg(rowNumber[r - kFirstDataRow], code, cell, QString::number(full));
                else
                    out.refusedCells << QStringLiteral("%1 %2 %3 (%4)").arg(rowNumber[r - kFirstDataRow], code, cell, *refusal);
                // The import goes on with the next row; one refused cell does not undo the others.
                continue;
            }
            ++out.cellsWritten;
            // A student counts as written only when a value of his changed: a cell that held the
            // same value already, and all that follows from it, leaves his row as it was.
            if (addedRows.contains(row) || !db::sameStoredRows(before, writer.rowAsStored(row)))
                rowWritten[r - kFirstDataRow] = true;
        }
    }
    // Comes before the lists of written students are filled, so they name only changes that are
    // stored.
    tx.commit();
    for (int i = 0; i < rowWritten.size(); ++i) {
        // A student on two changed rows is listed once, under the number of the first. rowWritten
        // is set only where a student was found, so the access needs no check.
        if (rowWritten[i] && !out.writtenKeys.contains(rowStudent[i]->sclink)) {
            out.writtenKeys << rowStudent[i]->sclink;
            out.writtenNumbers << rowNumber[i];
        }
    }
    if (progress)
        progress->end();
    return out;
}

} // namespace exchange
