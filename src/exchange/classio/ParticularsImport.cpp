#include "exchange/classio/ParticularsImport.h"
#include "exchange/classio/Log.h"
#include "exchange/classio/MisreadText.h"
#include "exchange/classio/StudentLists.h"

#include "classwin/StudentFields.h"
#include "core/Cp874.h"
#include "core/Feedback.h"
#include "core/TextNumber.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "db/ColumnKinds.h"
#include "db/Dataset.h"
#include "exchange/ColumnMapping.h"
#include "exchange/CsvDataset.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <optional>

namespace exchange {

QList<ParticularField> particularFields(db::Database &db, const curriculum::Cohort &cohort)
{
    const QStringList columns = db.columns(cohort.table(QStringLiteral("Student")));
    QList<ParticularField> out;
    QStringList taken;
    for (const auto &c : classwin::studentFieldCaptions(cohort.shellLevel())) {
        if (!columns.contains(c.first, Qt::CaseInsensitive))
            continue;
        out << ParticularField{c.second, c.first};
        taken << c.first;
    }
    for (const QString &col : columns)
        if (!taken.contains(col, Qt::CaseInsensitive))
            out << ParticularField{col, col};
    return out;
}

QStringList particularTargets(const QList<ParticularField> &fields)
{
    QStringList out;
    for (const ParticularField &f : fields)
        if (f.label.compare(f.column, Qt::CaseInsensitive) != 0)
            out << f.label;
    return out;
}

void proposeParticulars(formats::StringGrid &grid, const QList<ParticularField> &fields, const QString &rollNumberLabel)
{
    QStringList labels;
    for (const ParticularField &f : fields)
        labels << f.label;
    proposeTargets(grid, labels);
    if (rollNumberLabel.isEmpty() || !labels.contains(rollNumberLabel))
        return;
    for (int c = 0; c < grid.colCount(); ++c)
        if (core::trimControl(grid.cell(c, 0)) == rollNumberLabel)
            return; // the file names the roll number's field itself
    for (int c = 0; c < grid.colCount(); ++c)
        if (headingKey(grid.cell(c, 1)) == kRollNumberHeading) {
            grid.setCell(c, 0, rollNumberLabel);
            return;
        }
}

namespace {

// The student number of a data row; empty when the row names nobody (no number, or zeros only).
QString rowNumber(const formats::StringGrid &grid, int idCol, int row)
{
    const QString number = core::trimControl(grid.cell(idCol, row));
    return isNoStudentNumber(number) ? QString() : number;
}

bool isColumn(const QString &column, const char *name)
{
    return column.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// The column each grid column writes (empty: none); a key (SCLINK, STD_ID) is never written.
QStringList columnTargets(const formats::StringGrid &grid, const QList<ParticularField> &fields, bool trim)
{
    QStringList target(grid.colCount());
    for (int c = 1; c < grid.colCount(); ++c) {
        const QString label = trim ? core::trimControl(grid.cell(c, 0)) : grid.cell(c, 0);
        if (label.isEmpty())
            continue;
        for (const ParticularField &f : fields) {
            if ((trim ? core::trimControl(f.label) : f.label) != label)
                continue;
            if (!isColumn(f.column, "SCLINK") && !isColumn(f.column, "STD_ID"))
                target[c] = f.column;
            break;
        }
    }
    return target;
}

// The cells of a Windows-874 file that may have lost a letter: the file's columns that write a
// line of text (a name, an address's line) with the label each was mapped to. None for a file
// of another kind (a workbook, a UTF-8 or UTF-16 text), whose "?" is its own.
struct LostLetterCells {
    QList<std::pair<int, QString>> columns; // grid column, its target's label

    // The cells of grid row `row` that hold a "?": 'ชื่อ "Jos?"', …; empty when none does.
    QString of(const formats::StringGrid &grid, int row) const
    {
        QStringList out;
        for (const auto &[col, label] : columns)
            if (const QString cell = core::trimControl(grid.cell(col, row)); cell.contains(u'?'))
                out << QStringLiteral("%1 \"%2\"").arg(label, cell);
        return out.join(QStringLiteral(", "));
    }
};

LostLetterCells lostLetterCells(db::Database &db, const curriculum::Cohort &cohort, const formats::StringGrid &grid)
{
    LostLetterCells out;
    if (!grid.windows874)
        return out;
    const bool trim = cohort.shellLevel().isPrimary();
    const QStringList targets = columnTargets(grid, particularFields(db, cohort), trim);
    const QString table = cohort.table(QStringLiteral("Student"));
    for (int c = 1; c < targets.size(); ++c)
        if (!targets[c].isEmpty() && db::columnKindOf(table, targets[c]) == core::ValueKind::LineText)
            out.columns.append({c, core::trimControl(grid.cell(c, 0))});
    return out;
}

// Why a row that would add a student adds nobody: the student's cells `cells` (of grid row
// `cellsRow`) lost a letter, and a name is never written so.
QString lostLetterNote(int row, const QString &number, int cellsRow, const QString &cells)
{
    return QStringLiteral("แถว %1: ไม่ได้เพิ่มนักเรียนเลขประจำตัว %2 เพราะ %3 มี \"?\" แทนอักขระที่แฟ้มภาษาไทย "
                          "(Windows-874) เก็บไม่ได้ ให้บันทึกแฟ้มเป็น .xlsx หรือ CSV UTF-8 แล้วนำเข้าใหม่")
        .arg(row)
        .arg(number, cellsRow == row ? cells : QStringLiteral("แถว %1 %2").arg(cellsRow).arg(cells));
}

// The student each data row writes, found as the import finds him: a student on record (his row
// id) or the n-th student the file adds (id -1 - n), whom a later row of his number finds again.
struct RowStudent {
    int row = 0;
    QString number;
    StudentIndex::Student student;
    bool adds = false; // the row that adds him
};

// The rows' students. A row whose number its reader refuses ("3009.5"), or whose number two
// students on record share ("5002" and "05002"), names nobody: it is listed in `refused` and
// neither written nor added. So is every row of a student the file would add when a row of his
// holds a line of text with a lost letter (`lost`): he is not added with it.
QList<RowStudent> rowStudents(StudentIndex students, const formats::StringGrid &grid, int idCol,
                              const LostLetterCells &lost, QStringList *refused = nullptr)
{
    // The first row of each number whose lines lost a letter, and those cells.
    QHash<QString, std::pair<int, QString>> lostAt;
    for (int r = kFirstDataRow; r < grid.rowCount() && !lost.columns.isEmpty(); ++r)
        if (const QString cells = lost.of(grid, r); !cells.isEmpty())
            if (const QString key = core::studentNumberKey(rowNumber(grid, idCol, r)); !lostAt.contains(key))
                lostAt.insert(key, {r, cells});
    lostAt.remove(QString()); // a row that names nobody is passed over below
    QList<RowStudent> out;
    qint64 added = 0;
    for (int r = kFirstDataRow; r < grid.rowCount(); ++r) {
        const QString number = rowNumber(grid, idCol, r);
        if (number.isEmpty())
            continue;
        if (const core::ReadValue read = core::readStudentNumber(number); !read.ok()) {
            if (refused)
                *refused << QStringLiteral("แถว %1: เลขประจำตัวนักเรียน \"%2\" %3").arg(r).arg(number, read.refusal);
            continue;
        }
        if (students.shared(number)) {
            if (refused)
                *refused << sharedNumberNote(r, number);
            continue;
        }
        if (const std::optional<StudentIndex::Student> found = students.find(number)) {
            out.append({r, number, *found, false});
            continue;
        }
        if (const auto at = lostAt.constFind(core::studentNumberKey(number)); at != lostAt.cend()) {
            if (refused)
                *refused << lostLetterNote(r, number, at->first, at->second);
            continue;
        }
        const StudentIndex::Student made{-1 - added++, QString()};
        students.add(number, made);
        out.append({r, number, made, true});
    }
    return out;
}

// A cell that says what the field holds leaves it as it is: the same text (level A: the same
// text without its surrounding blanks), the same digits in the other script ("3001" for
// "๓๐๐๑"), or a text that a spreadsheet turned into a number and so lost the zeros it started
// with ("0812345678" comes back as 812345678). A blank cell says nothing of an empty field: NULL,
// "" and blanks are all no value, so the " " the export writes for an empty field (and a
// spreadsheet's empty cell for a stored blank) never changes it.
bool keepsStoredText(const QVariant &stored, const QString &value, bool trim)
{
    const QString storedText = stored.isNull() ? QString() : stored.toString();
    if (core::isBlankText(storedText) && core::isBlankText(value))
        return true;
    const QString text = core::arabicDigits(trim ? core::trimControl(storedText) : storedText);
    const QString cell = core::arabicDigits(value);
    if (text == cell)
        return true;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!text.startsWith(QLatin1Char('0')) || !digits.match(text).hasMatch() || !digits.match(cell).hasMatch())
        return false;
    qsizetype zeros = 0;
    while (zeros < text.size() - 1 && text[zeros] == QLatin1Char('0'))
        ++zeros;
    return QStringView(text).mid(zeros) == cell;
}

// The cells of one row that give the birth date's day, month and year: one value, written
// whole or not at all.
class BirthCells {
public:
    enum Reading {
        None,       // the file maps no part of the birth date
        WholeDate,  // the day's cell holds a whole date ("19/04/2558", "19 เมษายน 2558")
        Parts,      // every mapped part has its cell filled
        Incomplete, // a mapped part's cell is empty: the date on record stays whole
    };
    // Takes the cell when the column is a part of the birth date.
    bool take(const QString &column, const QString &value)
    {
        const int part = isColumn(column, "BDATE") ? 0 : isColumn(column, "BMONTH") ? 1 : isColumn(column, "BYEAR") ? 2 : -1;
        if (part < 0)
            return false;
        m_parts[part] = {column, value};
        return true;
    }
    Reading reading() const
    {
        static const QRegularExpression dayAlone(QStringLiteral("^[0-9]{1,2}$"));
        const QString day = core::arabicDigits(core::trimControl(m_parts[0].second));
        if (!m_parts[0].first.isEmpty() && !core::isBlankText(day) && !dayAlone.match(day).hasMatch())
            return WholeDate;
        const QList<std::pair<QString, QString>> mapped = parts();
        if (mapped.isEmpty())
            return None;
        for (const auto &part : mapped)
            if (core::isBlankText(part.second))
                return Incomplete;
        return Parts;
    }
    QString day() const { return m_parts[0].second; }
    // Whether the file maps part 0 (day), 1 (month) or 2 (year), and its cell.
    bool maps(int part) const { return !m_parts[part].first.isEmpty(); }
    QString part(int part) const { return m_parts[part].second; }
    // The mapped parts (column, cell) in the order day, month, year.
    QList<std::pair<QString, QString>> parts() const
    {
        QList<std::pair<QString, QString>> out;
        for (const auto &p : m_parts)
            if (!p.first.isEmpty())
                out << p;
        return out;
    }

private:
    std::pair<QString, QString> m_parts[3];
};

} // namespace

std::optional<BirthDate> readBirthDate(const QString &text)
{
    return core::readWrittenDate(text, core::DateYear::Buddhist);
}

ParticularsCount countParticulars(db::Database &db, const curriculum::Cohort &cohort, const formats::StringGrid &grid)
{
    ParticularsCount out;
    const int idCol = studentNumberColumn(grid);
    if (idCol < 0)
        return out;
    QSet<qint64> onRecord;
    for (const RowStudent &s : rowStudents(StudentIndex(db, cohort.table(QStringLiteral("Student"))), grid, idCol,
                                           lostLetterCells(db, cohort, grid))) {
        if (s.adds)
            ++out.added;
        else if (s.student.id >= 0)
            onRecord.insert(s.student.id);
    }
    out.updated = int(onRecord.size());
    return out;
}

QString particularsQuestion(const ParticularsCount &count)
{
    return kImportQuestion +
        QStringLiteral("\nปรับปรุงข้อมูลนักเรียนเดิม %1 คน เพิ่มนักเรียนใหม่ %2 คน").arg(count.updated).arg(count.added);
}

QString ParticularsOutcome::summary() const
{
    QStringList lines{QStringLiteral("นำเข้าข้อมูลเสร็จ")};
    lines << QStringLiteral("ปรับปรุงข้อมูลนักเรียน %1 คน").arg(updatedNumbers.size())
                 + (updatedNumbers.isEmpty() ? QString() : QStringLiteral(": ") + updatedNumbers.join(QStringLiteral(", ")));
    if (unchanged > 0)
        lines << QStringLiteral("ข้อมูลในแฟ้มตรงกับที่มีอยู่แล้ว %1 คน (ไม่ได้เปลี่ยน)").arg(unchanged);
    const int numbers = int(updatedNumbers.size() + addedNumbers.size()) + unchanged;
    if (!addedNumbers.isEmpty() && textMayBeUtf8 && mostlyUnmatched(int(addedNumbers.size()), numbers))
        lines << QStringLiteral("เพิ่มนักเรียนใหม่ %1 คน").arg(addedNumbers.size()) << misreadUtf8Note(int(addedNumbers.size()), numbers);
    else if (!addedNumbers.isEmpty())
        lines << QStringLiteral("เพิ่มนักเรียนใหม่ %1 คน: %2").arg(addedNumbers.size()).arg(addedNumbers.join(QStringLiteral(", ")));
    if (!refusedRows.isEmpty())
        lines << QStringLiteral("ไม่ได้นำเข้า %1 แถว:").arg(refusedRows.size()) << refusedRows;
    if (refusedValues > 0)
        lines << QStringLiteral("ค่าที่บันทึกไม่ได้ %1 ช่อง").arg(refusedValues) << refusedCells;
    if (!unreadableDates.isEmpty())
        lines << QStringLiteral("วันเกิดที่อ่านไม่ได้ %1 แถว (ไม่ได้บันทึกวันเกิดของแถวนั้น): %2")
                     .arg(unreadableDates.size())
                     .arg(unreadableDates.join(QStringLiteral(", ")));
    if (!keptUnwritable.isEmpty())
        lines << core::keptCp874SubstitutesNote(keptUnwritable);
    if (!keptBirthDates.isEmpty())
        lines << QStringLiteral("วันเกิดในแฟ้มไม่ครบ %1 แถว (คงวัน เดือน ปีเกิดเดิมไว้ทั้งหมด): %2")
                     .arg(keptBirthDates.size())
                     .arg(keptBirthDates.join(QStringLiteral(", ")));
    return lines.join(QLatin1Char('\n'));
}

namespace {

// The flag words the program's own export writes ("True", "False"), as a spreadsheet shows them
// ("TRUE", "FALSE") or reads a flag cell back ("1", "0"): the one text a flag is set or cleared
// by. Nothing for any other text ("ใช่", "✓", "-").
std::optional<bool> flagWord(const QString &text)
{
    const core::ReadValue read = core::readFlag(text);
    if (!read.ok() || read.blank)
        return std::nullopt;
    return read.number != 0;
}

// Writes the cells of the file's rows into the students' rows, each field through its reader.
class RowWriter {
public:
    RowWriter(db::Database &db, const QString &table, const formats::StringGrid &grid,
              const QList<ParticularField> &fields, bool trim, ParticularsOutcome &out)
        : m_db(db), m_grid(grid), m_trim(trim), m_out(out), m_target(columnTargets(grid, fields, trim)),
          m_select(QStringLiteral("SELECT * FROM %1 WHERE STD_ID = ?").arg(db::quoteIdent(table)))
    {
        for (const ParticularField &f : fields)
            m_labelOf.insert(f.column, f.label);
        for (const ParticularField &f : fields)
            for (int part = 0; part < 3; ++part)
                if (isColumn(f.column, kBirthParts[part]))
                    m_birthColumns[part] = f.column;
        // The columns whose export is a placeholder (memos, pictures), and the flags.
        m_placeholder.fill(false, grid.colCount());
        m_flag.fill(false, grid.colCount());
        db::Dataset types(db);
        types.setQuery(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(db::quoteIdent(table)));
        types.open();
        for (int c = 1; c < grid.colCount(); ++c)
            if (!m_target[c].isEmpty()) {
                m_placeholder[c] = writtenAsPlaceholder(types.field(m_target[c]).type());
                m_flag[c] = types.field(m_target[c]).type() == db::FieldType::Boolean;
            }
    }
    // Whether the file writes the document numbers a new student's keys follow.
    bool writesKeys() const
    {
        return std::any_of(m_target.cbegin(), m_target.cend(),
                           [](const QString &c) { return isColumn(c, "NOBILL") || isColumn(c, "NOBOOK"); });
    }
    // Writes grid row `gridRow` into the student's row; whether it changed anything.
    bool writeRow(qint64 id, int gridRow)
    {
        db::Dataset row(m_db);
        row.setQuery(m_select, {id});
        row.open();
        if (row.isEmpty())
            return false;
        row.edit();
        m_row = &row;
        m_gridRow = gridRow;
        m_changed = false;
        BirthCells birth;
        for (int c = 1; c < m_grid.colCount(); ++c) {
            if (m_target[c].isEmpty())
                continue;
            const QString value = m_trim ? core::trimControl(m_grid.cell(c, gridRow)) : m_grid.cell(c, gridRow);
            if (birth.take(m_target[c], value))
                continue;
            // The export's placeholder of a memo or a picture is no value of it.
            if (m_placeholder[c] && core::isBlankText(value))
                continue;
            if (m_flag[c] && !core::isBlankText(value)) {
                // A flag is written as the word read, whatever blanks surround it.
                if (const std::optional<bool> flag = flagWord(value))
                    write(m_target[c], *flag ? QStringLiteral("True") : QStringLiteral("False"));
                else
                    refuse(m_target[c], value, QStringLiteral("ต้องเป็น True หรือ False"));
                continue;
            }
            write(m_target[c], value);
        }
        writeBirthDate(birth);
        m_row = nullptr;
        if (!m_changed) {
            row.cancel();
            return false;
        }
        row.post();
        return true;
    }

private:
    static constexpr const char *kBirthParts[3] = {"BDATE", "BMONTH", "BYEAR"};

    void refuse(const QString &column, const QString &value, const QString &why)
    {
        ++m_out.refusedValues;
        m_out.refusedCells
            << QStringLiteral("แถว %1 %2 \"%3\": %4").arg(m_gridRow).arg(column, core::trimControl(value), why);
    }

    // One field: a number, date part or room is stored as its reader gives it (Arabic digits); a
    // value its reader refuses leaves the field as it was and is listed. A cell that says what
    // the field holds leaves it, whatever its reader makes of it.
    void write(const QString &column, const QString &cell)
    {
        if (keepsStoredText(m_row->value(column), cell, m_trim))
            return;
        // A CP874 file's "?" for a letter it could not carry is no value of the field.
        if (const QString stored = m_row->value(column).toString();
            core::isCp874Substitute(m_trim ? core::trimControl(stored) : stored, cell)) {
            m_out.keptUnwritable << QStringLiteral("แถว %1 %2").arg(m_gridRow).arg(m_labelOf.value(column, column));
            return;
        }
        // The number the student was found by keeps the form it is stored in.
        if (const QString key = core::studentNumberKey(cell); isColumn(column, "LICENSE") && !key.isEmpty() &&
            key == core::studentNumberKey(m_row->value(column).toString()))
            return;
        QString value = cell;
        if (const std::optional<core::ReadValue> read = classwin::readStudentValue(column, value)) {
            if (!read->ok()) {
                ++m_out.refusedValues;
                m_out.refusedCells << QStringLiteral("แถว %1: %2").arg(m_gridRow).arg(read->refusal);
                return;
            }
            if (!read->blank)
                value = read->text;
        }
        if (keepsStoredText(m_row->value(column), value, m_trim))
            return;
        // A value kept from before its reader existed ("๐๕", a name between blanks) that its
        // reader reads as the cell's value is that value: it stays as it is stored (the exports
        // write it as read).
        if (const QString stored = m_row->value(column).toString(); !value.isEmpty()) {
            const std::optional<core::ReadValue> storedRead = classwin::readStudentValue(column, stored);
            if (storedRead && storedRead->ok() && !storedRead->blank && storedRead->text == value)
                return;
        }
        const db::Field field = m_row->field(column);
        const QVariant before = field.value();
        const QString beforeText = field.asString();
        try {
            field.setValue(value);
        } catch (const db::Error &caught) {
            core::logCaught(lcExchangeClassio, QStringLiteral("importParticulars"), caught);
            refuse(column, value, caught.message()); // the field keeps its value
            return;
        }
        // The field's own reading of the cell may be what it holds ("TRUE" for a flag that is
        // set, "12.50" for 12.5): then it keeps its value as it was stored.
        if (field.asString() == beforeText) {
            field.setValue(before);
            return;
        }
        m_changed = true;
    }

    // The birth date's day, month and year: one value, written whole or not at all.
    void writeBirthDate(const BirthCells &birth)
    {
        switch (birth.reading()) {
        case BirthCells::None:
            break;
        case BirthCells::WholeDate:
            if (const std::optional<BirthDate> date = readBirthDate(birth.day())) {
                write(m_birthColumns[0], date->day);
                write(m_birthColumns[1], date->month);
                write(m_birthColumns[2], date->year);
            } else {
                m_out.unreadableDates
                    << QStringLiteral("แถว %1: %2").arg(m_gridRow).arg(core::trimControl(birth.day()));
            }
            break;
        case BirthCells::Parts:
            writeBirthParts(birth);
            break;
        case BirthCells::Incomplete:
            // One of the date's cells is empty: the date is left whole as it is on record. Told
            // when the file says something else of it.
            for (const auto &[column, value] : birth.parts())
                if (!keepsStoredText(m_row->value(column), value, m_trim)) {
                    m_out.keptBirthDates << QStringLiteral("แถว %1").arg(m_gridRow);
                    break;
                }
            break;
        }
    }

    // The parts in their own cells are read as one date, a part the file does not map taken as
    // it is stored: a date that is no date (31 กุมภาพันธ์ 2557), or a part its reader refuses, is
    // listed with its row as a whole date that cannot be read is, and none of the parts is
    // written. A cell that says what the field holds is no change of it.
    void writeBirthParts(const BirthCells &birth)
    {
        QString cells[3];
        bool whole = true;
        QStringList given;
        bool says = false;
        for (int part = 0; part < 3; ++part) {
            const QString value = birth.part(part);
            const QString column = m_birthColumns[part];
            if (birth.maps(part)) {
                cells[part] = value;
                given << core::trimControl(value);
                says |= !keepsStoredText(m_row->value(column), value, m_trim);
            } else {
                cells[part] = column.isEmpty() ? QString() : m_row->value(column).toString();
                whole &= !core::isBlankText(cells[part]);
            }
        }
        bool read = whole ? core::readDateParts(cells[0], cells[1], cells[2]).has_value() : true;
        for (int part = 0; part < 3 && read; ++part)
            if (const std::optional<core::ReadValue> r =
                    classwin::readStudentValue(kBirthPartColumn(part), cells[part]);
                birth.maps(part) && r && !r->ok())
                read = false;
        if (!read) {
            if (says)
                m_out.unreadableDates << QStringLiteral("แถว %1: %2").arg(m_gridRow).arg(given.join(u' '));
            return;
        }
        for (const auto &[column, value] : birth.parts())
            write(column, value);
    }
    static QString kBirthPartColumn(int part) { return QLatin1String(kBirthParts[part]); }

    db::Database &m_db;
    const formats::StringGrid &m_grid;
    const bool m_trim;
    ParticularsOutcome &m_out;
    const QStringList m_target;
    const QString m_select;
    QString m_birthColumns[3];
    QList<bool> m_placeholder, m_flag;
    QHash<QString, QString> m_labelOf; // column → its label
    db::Dataset *m_row = nullptr;
    int m_gridRow = 0;
    bool m_changed = false;
};

} // namespace

ParticularsOutcome importParticulars(db::Database &db, const curriculum::Cohort &cohort,
                                     const formats::StringGrid &grid, const classwin::PlanChooser &chooser,
                                     core::Progress *progress)
{
    ParticularsOutcome out;
    const int idCol = studentNumberColumn(grid);
    if (idCol < 0)
        return out;
    out.studentNumberFound = true;
    const QString table = cohort.table(QStringLiteral("Student"));
    RowWriter writer(db, table, grid, particularFields(db, cohort), cohort.shellLevel().isPrimary(), out);
    // The new students go in together, many a statement, before the rows are written. When the
    // file writes the numbers a new student's keys follow, each row is written before the next
    // student is made, as those keys depend on it.
    const bool writesKeys = writer.writesKeys();
    if (progress)
        progress->begin(kImportProgressCaption, grid.rowCount() - 1);
    db::Transaction tx(db);
    const QList<RowStudent> rows =
        rowStudents(StudentIndex(db, table), grid, idCol, lostLetterCells(db, cohort, grid), &out.refusedRows);
    std::optional<classwin::StudyPlan> plan;
    // The students made so far, in the order the file adds them.
    QList<classwin::NewStudent> made;
    int toMake = 0;
    QSet<qint64> onRecord, changedOnRecord;
    const auto writeRow = [&](const RowStudent &w) {
        if (progress)
            progress->setValue(w.row);
        const classwin::NewStudent student =
            w.student.id >= 0 ? classwin::NewStudent{w.student.id, w.student.sclink} : made[-1 - w.student.id];
        const bool changed = writer.writeRow(student.id, w.row);
        out.lastSclink = student.sclink;
        if (changed && w.student.id >= 0 && !changedOnRecord.contains(w.student.id)) {
            changedOnRecord.insert(w.student.id);
            out.updatedNumbers << w.number;
        }
    };
    int written = 0;
    const auto writeRows = [&](qsizetype upTo) {
        if (toMake > 0)
            made.append(classwin::addStudents(db, cohort, *plan, toMake));
        toMake = 0;
        for (; written < upTo; ++written)
            writeRow(rows[written]);
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const RowStudent &s = rows[i];
        if (s.adds) {
            if (!plan)
                plan = classwin::choosePlan(classwin::studyPlans(db, cohort), chooser);
            ++toMake;
            ++out.added;
            out.addedNumbers << s.number;
        } else {
            ++out.updated;
            if (s.student.id >= 0)
                onRecord.insert(s.student.id);
        }
        if (writesKeys)
            writeRows(i + 1);
    }
    writeRows(rows.size());
    out.unchanged = int(onRecord.size() - changedOnRecord.size());
    // As the class window's list gives a student it appends: his national-test row (and on level
    // B his English-particulars row), here with the particulars just written.
    QStringList madeKeys;
    for (const classwin::NewStudent &s : std::as_const(made))
        madeKeys << s.sclink;
    classwin::keepDetailRows(db, cohort, madeKeys);
    tx.commit();
    out.textMayBeUtf8 = !out.addedNumbers.isEmpty() && looksLikeMisreadUtf8(grid);
    if (progress)
        progress->end();
    return out;
}

} // namespace exchange
