#include "exchange/classio/ParticularsImport.h"
#include "exchange/classio/Log.h"
#include "exchange/classio/MisreadText.h"

#include "classwin/StudentFields.h"
#include "core/Feedback.h"
#include "core/Trim.h"
#include "db/Dataset.h"
#include "exchange/ColumnMapping.h"

#include <QSet>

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

void proposeParticulars(formats::StringGrid &grid, const QList<ParticularField> &fields)
{
    QStringList labels;
    for (const ParticularField &f : fields)
        labels << f.label;
    proposeTargets(grid, labels);
}

int newStudentCount(db::Database &db, const curriculum::Cohort &cohort, const formats::StringGrid &grid)
{
    const int idCol = studentNumberColumn(grid);
    if (idCol < 0)
        return 0;
    const StudentIndex students(db, cohort.table(QStringLiteral("Student")));
    QSet<QString> unknown;
    for (int r = kFirstDataRow; r < grid.rowCount(); ++r) {
        const QString number = core::trimControl(grid.cell(idCol, r));
        if (!number.isEmpty() && !students.find(number, false))
            unknown.insert(number.toCaseFolded());
    }
    return int(unknown.size());
}

QString ParticularsOutcome::summary() const
{
    QStringList lines{QStringLiteral("นำเข้าข้อมูลเสร็จ")};
    lines << QStringLiteral("ปรับปรุงข้อมูลนักเรียน %1 คน").arg(updatedNumbers.size())
                 + (updatedNumbers.isEmpty() ? QString() : QStringLiteral(": ") + updatedNumbers.join(QStringLiteral(", ")));
    const int numbers = int(updatedNumbers.size() + addedNumbers.size());
    if (!addedNumbers.isEmpty() && textMayBeUtf8 && mostlyUnmatched(int(addedNumbers.size()), numbers))
        lines << QStringLiteral("เพิ่มนักเรียนใหม่ %1 คน").arg(addedNumbers.size()) << misreadUtf8Note(int(addedNumbers.size()), numbers);
    else if (!addedNumbers.isEmpty())
        lines << QStringLiteral("เพิ่มนักเรียนใหม่ %1 คน: %2").arg(addedNumbers.size()).arg(addedNumbers.join(QStringLiteral(", ")));
    if (refusedValues > 0)
        lines << QStringLiteral("ค่าที่บันทึกไม่ได้ %1 ช่อง").arg(refusedValues);
    return lines.join(QLatin1Char('\n'));
}

ParticularsOutcome importParticulars(db::Database &db, const curriculum::Cohort &cohort, const formats::StringGrid &grid,
                                     const classwin::PlanChooser &chooser, core::Progress *progress)
{
    ParticularsOutcome out;
    const int idCol = studentNumberColumn(grid);
    if (idCol < 0)
        return out;
    out.studentNumberFound = true;
    const bool trim = cohort.isA();
    const QList<ParticularField> fields = particularFields(db, cohort);

    // The column each grid column writes (empty: none).
    QStringList target(grid.colCount());
    for (int c = 1; c < grid.colCount(); ++c) {
        const QString label = trim ? core::trimControl(grid.cell(c, 0)) : grid.cell(c, 0);
        if (label.isEmpty())
            continue;
        for (const ParticularField &f : fields) {
            if ((trim ? core::trimControl(f.label) : f.label) != label)
                continue;
            const QString key = f.column.toUpper();
            if (key != QLatin1String("SCLINK") && key != QLatin1String("STD_ID"))
                target[c] = f.column;
            break;
        }
    }

    // The new students go in together, many a statement, before the rows are written. When the
    // file writes the numbers a new student's keys follow, each row is written before the next
    // student is made, as those keys depend on it.
    bool writesKeys = false;
    for (const QString &column : std::as_const(target))
        writesKeys |= column.compare(QLatin1String("NOBILL"), Qt::CaseInsensitive) == 0
                      || column.compare(QLatin1String("NOBOOK"), Qt::CaseInsensitive) == 0;

    const QString table = cohort.table(QStringLiteral("Student"));
    if (progress)
        progress->begin(kImportProgressCaption, grid.rowCount() - 1);
    db::Transaction tx(db);
    StudentIndex students(db, table);
    std::optional<classwin::StudyPlan> plan;
    // A student still to be made is in the index under -1 - his place in `made`.
    QList<classwin::NewStudent> made;
    int toMake = 0;
    struct Write {
        int row;
        qint64 id;
        QString sclink;
    };
    QList<Write> writes;
    const auto writeRows = [&] {
        if (toMake > 0)
            made.append(classwin::addStudents(db, cohort, *plan, toMake));
        toMake = 0;
        for (const Write &w : std::as_const(writes)) {
            if (progress)
                progress->setValue(w.row);
            const classwin::NewStudent student = w.id >= 0 ? classwin::NewStudent{w.id, w.sclink} : made[-1 - w.id];
            db::Dataset row(db);
            row.setQuery(QStringLiteral("SELECT * FROM %1 WHERE STD_ID = ?").arg(db::quoteIdent(table)), {student.id});
            row.open();
            if (row.isEmpty())
                continue;
            row.edit();
            for (int c = 1; c < grid.colCount(); ++c) {
                if (target[c].isEmpty())
                    continue;
                const QString value = trim ? core::trimControl(grid.cell(c, w.row)) : grid.cell(c, w.row);
                try {
                    row.setValue(target[c], value);
                } catch (const db::Error &caught) {
                    core::logCaught(lcExchangeClassio, QStringLiteral("importParticulars"), caught);
                    ++out.refusedValues; // the field keeps its value
                }
            }
            row.post();
            out.lastSclink = student.sclink;
        }
        writes.clear();
    };
    for (int r = kFirstDataRow; r < grid.rowCount(); ++r) {
        const QString number = core::trimControl(grid.cell(idCol, r));
        if (number.isEmpty())
            continue;
        std::optional<StudentIndex::Student> student = students.find(number, false);
        if (!student) {
            if (!plan)
                plan = classwin::choosePlan(classwin::studyPlans(db, cohort), chooser);
            student = StudentIndex::Student{-1 - qint64(made.size() + toMake++), QString()};
            students.add(number, *student);
            ++out.added;
            out.addedNumbers << number;
        } else {
            ++out.updated;
            if (!out.updatedNumbers.contains(number))
                out.updatedNumbers << number;
        }
        writes.append({r, student->id, student->sclink});
        if (writesKeys)
            writeRows();
    }
    writeRows();
    tx.commit();
    out.textMayBeUtf8 = !out.addedNumbers.isEmpty() && looksLikeMisreadUtf8(grid);
    if (progress)
        progress->end();
    return out;
}

} // namespace exchange
