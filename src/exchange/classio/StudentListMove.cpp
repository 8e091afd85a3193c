// The move of a staged class's students into their cohort's student table (StudentLists.h).
#include "exchange/classio/StudentLists.h"

#include "classwin/Students.h"
#include "core/Feedback.h"
#include "core/ValueReaders.h"
#include "curriculum/Cohort.h"
#include "db/Affinity.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "school/Keys.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QHash>
#include <QSet>

#include <map>

#include "exchange/classio/StudentListColumns.h"

namespace exchange {

using studentlist::ClassColumns;
using studentlist::classColumns;
using studentlist::columnsOf;

namespace {

// The 30 particulars the mover takes over.
const QStringList &movedColumns()
{
    static const QStringList c = QStringLiteral("IDCODE LICENSE SEX SNAME FNAME LNAME BDATE BMONTH BYEAR BLOOD NATION RELIGION "
                                                "FSNAME FFNAME FLNAME FTEL FOCCU MSNAME MFNAME MLNAME MTEL MOCCU MID MADD0 "
                                                "MADD1 MADD2 MADD3 MPOST START BADD3")
                                     .split(u' ');
    return c;
}

// The new students of a staged class written in one statement, straight from their staged rows
// (`added`: staged row and new key, in the list's order, so that their row ids follow it): each
// column the list may fill (`fromList`: the staged column of each of `columns`, empty for none)
// takes the staged value when it is neither NULL nor empty, else the column's value in
// `values`. The staged values were read by their columns' readers when they were staged (the
// staging table's columns are the cohort's, of the same kinds); the keys and `values` are read
// here. Returns the rows written.
int insertNewStudents(db::Database &db, const QString &table, const QString &stagingTable, const QStringList &columns,
                      const QVariantList &values, const QStringList &fromList,
                      const QList<QPair<qint64, QString>> &added)
{
    // A value the reader refuses is what the database holds (a cohort's default) and goes in as
    // it is, as BatchInsert::Refused::KeepAsStored writes it.
    const db::ColumnReader keyReader(table, columns[0]);
    // The pairs of staged row and key go into a temporary table keyed by the staged row, which
    // the insert walks in that order, finding each staged row by its row id: nothing is sorted
    // (a sort of the finished rows of 200 columns took a quarter of the move).
    const QString keys = db::quoteIdent(QStringLiteral("NewStudentKeys"));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + keys);
    db.exec(QStringLiteral("CREATE TEMP TABLE %1 (id INTEGER PRIMARY KEY, key)").arg(keys));
    {
        // A statement a pair: the table has no counter row to update, and a statement of many
        // pairs costs more to prepare than these to run.
        db::Statement pair = db.prepare(QStringLiteral("INSERT INTO temp.%1 (id, key) VALUES (?, ?)").arg(keys));
        for (const auto &[stagedId, key] : added) {
            pair.reset();
            pair.bind(1, stagedId).bind(2, keyReader.read(key).value());
            pair.exec();
        }
    }
    QStringList quoted{db::quoteIdent(columns[0])};
    QStringList picks{QStringLiteral("k.key")};
    QVariantList binds;
    for (qsizetype c = 1; c < columns.size(); ++c) {
        quoted << db::quoteIdent(columns[c]);
        picks << (fromList[c].isEmpty()
                      ? QStringLiteral("?")
                      : QStringLiteral("CASE WHEN s.%1 <> '' THEN s.%1 ELSE ? END").arg(db::quoteIdent(fromList[c])));
        binds << db::ColumnReader(table, columns[c]).read(values[c]).value();
    }
    const int written = db.exec(
        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM temp.%4 k JOIN %5 s ON s.STD_ID = k.id ORDER BY k.id")
            .arg(db::quoteIdent(table), quoted.join(u','), picks.join(u','), keys, db::quoteIdent(stagingTable)),
        binds);
    db.exec(QStringLiteral("DROP TABLE temp.") + keys);
    return written;
}

} // namespace

// NOLINTNEXTLINE(readability-function-size): the staged class's move, one savepoint over its steps
MoveOutcome moveStagedClass(db::Database &db, const QString &stagingTable, const QString &classText, int academicYear,
                            bool noOverwrite, bool roomAndNumber, core::Progress *progress)
{
    MoveOutcome out;
    const school::ClassInfo *info = school::classInfo(classText);
    if (!info)
        return out;
    // Only what the move takes: the number, the particulars and the class's room and number.
    const ClassColumns cc = classColumns(classText);
    QHash<QString, QString> stagedByUpper;
    for (const QString &c : columnsOf(db, stagingTable))
        stagedByUpper.insert(c.toUpper(), c);
    QStringList wanted{QStringLiteral("LICENSE")};
    for (const QString &c : movedColumns())
        if (c != QLatin1String("LICENSE") && stagedByUpper.contains(c))
            wanted << c;
    const int roomAt = int(wanted.size());
    wanted << cc.room.toUpper() << cc.number.toUpper();
    QStringList selectList;
    for (const QString &c : std::as_const(wanted))
        selectList << db::quoteIdent(stagedByUpper.value(c, c));
    // What becomes of each row is decided by its number alone; the particulars are read back only
    // for the rows that write a student already in the cohort.
    const QString rowsOfClass =
        QStringLiteral("FROM %1 WHERE SCYEAR = ? ORDER BY STD_ID").arg(db::quoteIdent(stagingTable));
    const QList<QVariantList> numbers =
        db.rows(QStringLiteral("SELECT %1, STD_ID ").arg(selectList[0]) + rowsOfClass, {classText});
    if (numbers.isEmpty())
        return out;
    out.found = true;
    const int cohortYear = academicYear + info->offset;
    out.cohortYear = QStringLiteral("%1").arg(cohortYear, 4, 10, QLatin1Char('0'));
    for (const char *group : {"_std_1_", "_std_2_", "_std_3_"})
        school::checkTables(db, school::CheckHeader, QStringLiteral("0"), QLatin1String(group), out.cohortYear);
    const school::LevelRef level = info->level;
    const QString table = level->tableName(cohortYear, QStringLiteral("Student"));
    const QString t = db::quoteIdent(table);
    QHash<QString, QString> targetByUpper;
    QHash<QString, QVariant> schemaDefault; // by upper-case name: what a row gets when the column is not named
    for (const QVariantList &c :
         db.rows(QStringLiteral("SELECT name, dflt_value FROM pragma_table_info(?)"), {table})) {
        const QString name = c.value(0).toString();
        targetByUpper.insert(name.toUpper(), name);
        const QString d = c.value(1).toString();
        schemaDefault.insert(name.toUpper(),
                             c.value(1).isNull() || d.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
                                 ? QVariant()
                                 : d.startsWith(u'\'')
                                 ? QVariant(d.mid(1, d.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")))
                                 : QVariant(d));
    }

    db::Transaction tx(db);
    QString next = school::nextKeyInTable(db, table, QStringLiteral("00000"), QString(), QStringLiteral("SCLINK"));
    int nextNumber = next.toInt();
    // A new student starts with the cohort's defaults, as one added in the class window does;
    // the list's particulars then replace those it supplies.
    QStringList newColumns{QStringLiteral("SCLINK"), QStringLiteral("Status"), QStringLiteral("PLLINK"), QStringLiteral("DEST")};
    QVariantList newValues{QVariant(), curriculum::kEnrolled, QStringLiteral("0001"), QStringLiteral("สามัญ")};
    for (const auto &[column, value] :
         classwin::cohortDefaultValues(db, curriculum::Cohort{info->level, out.cohortYear}))
        if (!value.isNull() && targetByUpper.contains(column.toUpper())) {
            newColumns << targetByUpper.value(column.toUpper());
            newValues << value;
        }
    // No assessment of a term is made yet.
    for (const auto &[column, value] : school::unassessedValues(targetByUpper.values())) {
        newColumns << column;
        newValues << value;
    }
    // A new student's row is written whole in one statement: the defaults above, then every
    // column the move may write (its value from the list when the list gives one, else the
    // default the row would have had).
    const int last = roomAndNumber ? int(wanted.size()) : roomAt;
    QStringList fromList(newColumns.size()); // the staged column each column of a new row takes, if any
    for (int i = 0; i < last; ++i) {
        if (!targetByUpper.contains(wanted[i]))
            continue;
        qsizetype at = -1;
        for (qsizetype c = 0; c < newColumns.size() && at < 0; ++c)
            if (newColumns[c].compare(wanted[i], Qt::CaseInsensitive) == 0)
                at = c;
        if (at < 0) {
            at = newColumns.size();
            newColumns << targetByUpper.value(wanted[i]);
            newValues << schemaDefault.value(wanted[i]);
            fromList << QString();
        }
        fromList[at] = stagedByUpper.value(wanted[i], wanted[i]);
    }
    // Students by the key of their number, read once; a key two students on record share finds
    // neither of them.
    QHash<QString, qint64> byLicense;
    QSet<QString> shared;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT STD_ID, LICENSE FROM %1 ORDER BY STD_ID").arg(t))) {
        const QString key = core::studentNumberKey(r.value(1).toString());
        if (key.isEmpty())
            continue;
        if (byLicense.contains(key))
            shared.insert(key);
        else
            byLicense.insert(key, r.value(0).toLongLong());
    }
    // New students go in whole, in one statement from their staged rows; their row ids are read
    // back afterwards for a later line that names one of them again, and the rows of found
    // students are then written in the list's order.
    const qint64 lastBefore = db.scalar(QStringLiteral("SELECT ifnull(max(STD_ID), 0) FROM %1").arg(t)).toLongLong();
    QList<QPair<qint64, QString>> added; // staged row and key of each new student
    struct Write {
        qint64 id;     // the student's row, or -2 - the index of a new student in `added`
        qsizetype row; // the list's row
    };
    QList<Write> writes;
    QHash<qint64, int> written; // students a row of this class has written → that row's staged number
    if (progress)
        progress->begin(QStringLiteral("นำเข้าข้อมูล ชั้น ") + classText, int(numbers.size()));
    int done = 0;
    for (qsizetype at = 0; at < numbers.size(); ++at) {
        const QVariantList &row = numbers[at];
        if (progress)
            progress->setValue(++done);
        const QString license = row.value(0).toString().trimmed();
        const int stagedId = row.value(1).toInt();
        // A line without a number names nobody: it is never matched nor added. A spreadsheet
        // turns "00000" into "0".
        if (isNoStudentNumber(license)) {
            ++out.skipped;
            out.fates.insert(stagedId, {RowFate::Skipped});
            continue;
        }
        // Two students on record under the number's key ("5002" and "05002"): the line is
        // given to neither, nor does it add a third.
        const QString key = core::studentNumberKey(license);
        if (shared.contains(key)) {
            out.shared << license;
            out.fates.insert(stagedId, {RowFate::Shared});
            continue;
        }
        // A student found keeps his number as it is stored, whatever form of it the list wrote
        // (zeros a spreadsheet dropped, other digits); so does one an earlier line added.
        qint64 id = byLicense.value(key, -1);
        if (id == -1) {
            added.append({row.value(1).toLongLong(), QStringLiteral("%1").arg(nextNumber++, 5, 10, QLatin1Char('0'))});
            id = -1 - qint64(added.size());
            byLicense.insert(key, id);
            ++out.added;
            out.fates.insert(stagedId, {RowFate::Added});
            written.insert(id, stagedId);
            continue;
        } else if (noOverwrite) {
            ++out.kept;
            out.fates.insert(stagedId, {RowFate::Kept});
            continue;
        } else if (const auto earlier = written.constFind(id); earlier != written.cend()) {
            out.repeated << license;
            out.fates.insert(stagedId, {RowFate::Overwrote, *earlier});
        } else {
            ++out.updated;
            out.fates.insert(stagedId, {RowFate::Updated});
        }
        written.insert(id, stagedId);
        writes.append({id, at});
    }
    if (!added.isEmpty())
        insertNewStudents(db, table, stagingTable, newColumns, newValues, fromList, added);
    // The new rows in the order they were added (AUTOINCREMENT numbers them upwards).
    QList<qint64> newIds;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT STD_ID FROM %1 WHERE STD_ID > ? ORDER BY STD_ID").arg(t), {lastBefore}))
        newIds << r.value(0).toLongLong();
    if (newIds.size() != added.size())
        throw db::Error(QStringLiteral("%1 new rows read back, %2 added").arg(newIds.size()).arg(added.size()));
    // The particulars of the rows that write a student already in the cohort (or one an earlier
    // line added), read in the order of their numbers.
    if (!writes.isEmpty()) {
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT %1 ").arg(selectList.join(u',')) + rowsOfClass, {classText});
        if (rows.size() != numbers.size())
            throw db::Error(QStringLiteral("%1 staged rows read back, %2 before").arg(rows.size()).arg(numbers.size()));
        // How each column stores a value, to tell a write that leaves the row as it is.
        QList<db::Affinity> affinity(wanted.size(), db::Affinity::Blob);
        for (qsizetype i = 1; i < wanted.size(); ++i)
            if (targetByUpper.contains(wanted[i]))
                affinity[i] =
                    db::columnAffinities(db, t, {targetByUpper.value(wanted[i])}).value(0, db::Affinity::Blob);
        // A found student the row leaves as he is on record was not updated: he counts, and his
        // row's fate reads, as unchanged.
        const auto unchanged = [&](const Write &w) {
            const int stagedId = numbers[w.row].value(1).toInt();
            if (out.fates.value(stagedId).kind != RowFate::Updated)
                return;
            --out.updated;
            ++out.kept;
            out.fates.insert(stagedId, {RowFate::Kept});
        };
        // UPDATE statements by the set of columns a row fills, prepared once each; each leaves a
        // row that already holds those values alone, so that the rows it changes are counted.
        std::map<QByteArray, db::Statement> updates;
        for (const Write &w : std::as_const(writes)) {
            const QVariantList &row = rows[w.row];
            // Non-empty values only, never the number (the student keeps the one stored or the one
            // an earlier line added); the room and number only when asked for.
            QByteArray mask(wanted.size(), '0');
            for (int i = 1; i < last; ++i) {
                const QVariant &v = row.value(i);
                if (!v.isNull() && !v.toString().isEmpty() && targetByUpper.contains(wanted[i]))
                    mask[i] = '1';
            }
            if (!mask.contains('1')) {
                unchanged(w);
                continue;
            }
            const qint64 id = w.id >= 0 ? w.id : newIds[-2 - w.id];
            auto it = updates.find(mask);
            if (it == updates.end()) {
                QStringList sets, same;
                int p = 0;
                for (int i = 0; i < mask.size(); ++i)
                    if (mask[i] == '1') {
                        const QString column = db::quoteIdent(targetByUpper.value(wanted[i]));
                        const QString value = QStringLiteral("?%1").arg(++p);
                        sets << column + QStringLiteral(" = ") + value;
                        same << db::storesSameSql(column, value, affinity[i]);
                    }
                it = updates
                         .emplace(mask,
                                  db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE STD_ID = ?%3 AND NOT (%4)")
                                                 .arg(t, sets.join(u','))
                                                 .arg(p + 1)
                                                 .arg(same.join(QStringLiteral(" AND ")))))
                         .first;
            }
            db::Statement &st = it->second;
            st.reset();
            int p = 0;
            for (int i = 0; i < mask.size(); ++i)
                if (mask[i] == '1')
                    st.bind(++p, row.value(i));
            st.bind(++p, id);
            if (st.exec() == 0)
                unchanged(w);
        }
    }
    tx.commit();
    if (progress)
        progress->end();
    return out;
}

ListMove moveStagedClasses(db::Database &db, const QString &stagingTable, const QStringList &classes, int academicYear,
                           bool noOverwrite, bool roomAndNumber, core::Progress *progress)
{
    ListMove out;
    db::Transaction tx(db);
    out.rooms = writeRoomCounts(db, stagingTable);
    for (const QString &cls : classes)
        out.classes.append(
            {cls, moveStagedClass(db, stagingTable, cls, academicYear, noOverwrite, roomAndNumber, progress)});
    tx.commit();
    return out;
}

} // namespace exchange
