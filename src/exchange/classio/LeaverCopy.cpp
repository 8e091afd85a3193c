// The previous level's leavers (ป.6, ม.3) carried into the entry class of levels B and C.
#include "exchange/classio/StudentLists.h"

#include "core/Feedback.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "curriculum/Cohort.h"
#include "db/Affinity.h"
#include "db/BatchInsert.h"
#include "db/Database.h"
#include "exchange/classio/StudentListColumns.h"
#include "school/Catalogue.h"
#include "school/Keys.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QRegularExpression>

#include <algorithm>

namespace exchange {

using studentlist::columnsOf;

namespace {

const QString kGraduated = QStringLiteral("จบการศึกษา");

// The row a student number keeps in a kind of match: the key of core::studentNumberKey, a blank
// number under the empty key (it meets a blank one), and a number its reader refuses under its
// own trimmed text (such a number, stored before the readers, still finds itself).
QString leaverKey(const QString &license)
{
    if (core::isBlankText(license))
        return {};
    const QString key = core::studentNumberKey(license);
    return key.isEmpty() ? QStringLiteral("\u0001") + core::trimControl(license).toCaseFolded() : key;
}

// The target's students by leaverKey: a student on record (his STD_ID), none (-1), or a key two of
// them share (kSharedKey), which is given to neither of them.
constexpr qint64 kSharedKey = -2;
class LeaverMatch {
public:
    LeaverMatch(db::Database &db, const QString &quotedTable)
    {
        for (const QVariantList &r :
             db.rows(QStringLiteral("SELECT STD_ID, LICENSE FROM %1 ORDER BY STD_ID").arg(quotedTable))) {
            const QString key = leaverKey(r.value(1).toString());
            if (m_byKey.contains(key))
                m_byKey[key] = kSharedKey;
            else
                m_byKey.insert(key, r.value(0).toLongLong());
        }
    }
    qint64 onRecord(const QString &license) const { return m_byKey.value(leaverKey(license), -1); }

private:
    QHash<QString, qint64> m_byKey;
};

// The columns the copy takes from the source: those both tables have, but the keys and the
// previous level's per-class rooms, numbers, years, assessments and GPA flags, and (from ม.3)
// the level's results.
QStringList copiedColumns(db::Database &db, const school::Level &level, const QString &sourceTable,
                          const QString &targetTable)
{
    static const QRegularExpression perClass(
        QStringLiteral("^(ROOMB?\\d+|NO_B?\\d+|YEARB?\\d+|CGPA\\d+|PGPA\\d+|AN\\d\\d|QU\\d\\d)$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList excluded{QStringLiteral("STD_ID"), QStringLiteral("SCLINK")};
    if (school::PerLevel<bool>{false, false, true}.of(level)) // ม.4 starts without ม.3's results
        excluded << QStringLiteral("LETGP") << QStringLiteral("EXSUCCESS") << QStringLiteral("ANSUCCESS")
                 << QStringLiteral("QUSUCCESS") << QStringLiteral("STMEMO");
    const QStringList sourceColumns = columnsOf(db, sourceTable);
    QStringList copied;
    for (const QString &c : columnsOf(db, targetTable)) {
        if (excluded.contains(c, Qt::CaseInsensitive) || perClass.match(c).hasMatch())
            continue;
        if (sourceColumns.contains(c, Qt::CaseInsensitive))
            copied << c;
    }
    return copied;
}

} // namespace

QString CopyOutcome::summary() const
{
    QString text = QStringLiteral("นำเข้าข้อมูล %1 คน (เพิ่ม %2 คน ปรับปรุง %3 คน")
                       .arg(added + updated + unchanged)
                       .arg(added)
                       .arg(updated);
    if (unchanged > 0)
        text += QStringLiteral(" ไม่เปลี่ยน %1 คน").arg(unchanged);
    text += u')';
    if (skipped > 0) {
        QStringList each;
        for (const auto &[status, n] : skippedByStatus)
            each << QStringLiteral("%1 %2 คน").arg(status.trimmed().isEmpty() ? QStringLiteral("ไม่มีสถานะ") : status.trimmed()).arg(n);
        text += QStringLiteral("\nไม่นำเข้า %1 คน เพราะสถานะไม่ใช่ \"นักเรียน\" หรือ \"จบการศึกษา\" (ออกหรือย้ายก่อนจบชั้น): %2")
                    .arg(skipped)
                    .arg(each.join(QStringLiteral(", ")));
    }
    if (!repeated.isEmpty())
        text += QStringLiteral("\nเลขประจำตัวซ้ำกันในชั้นเดิม %1 แถว (ใช้ข้อมูลของแถวหลัง): %2")
                    .arg(repeated.size())
                    .arg(repeated.join(QStringLiteral(", ")));
    if (!shared.isEmpty())
        text += QStringLiteral("\nไม่นำเข้า %1 คน เพราะเลขประจำตัวตรงกับนักเรียนในชั้นมากกว่าหนึ่งคน: %2")
                    .arg(shared.size())
                    .arg(shared.join(QStringLiteral(", ")));
    return text;
}

namespace {

// The defaults of the cohort, and the values every copied student is given.
QVariantMap fixedValues(const QVariantMap &defaults)
{
    QVariantMap fixed;
    for (const char *c : {"YEAR01", "YEAR02", "YEAR03", "LEADECIDE", "LEBDECIDE", "ANSUCCESS", "ANDECIDE", "QUSUCCESS",
                          "QUDECIDE", "EXSUCCESS", "EXDECIDE", "FINISH", "OUTDATE", "OUTPROB"}) {
        const QVariant v = defaults.value(QLatin1String(c));
        fixed.insert(QLatin1String(c), v.isNull() ? QVariant() : QVariant(v.toString()));
    }
    for (const char *c : {"LETPERCENT", "STUDY", "MEMO"})
        fixed.insert(QLatin1String(c), defaults.value(QLatin1String(c)));
    fixed.insert(QStringLiteral("Status"), curriculum::kEnrolled);
    fixed.insert(QStringLiteral("LeTGP"), QVariant());
    return fixed;
}

// Whether a fixed value and a copied column share the name: the fixed one is what is stored,
// as the update's later assignment and the new rows give it.
bool isFixedColumn(const QVariantMap &fixed, const QString &column)
{
    return std::any_of(fixed.keyBegin(), fixed.keyEnd(),
                       [&column](const QString &key) { return key.compare(column, Qt::CaseInsensitive) == 0; });
}

// The update of a known student: the copied columns, then the fixed values, then his STD_ID. His
// row is written only when it would change, so that the rows changed are counted.
db::Statement knownStudentUpdate(db::Database &db, const QString &table, const QStringList &copied,
                                 const QVariantMap &fixed)
{
    QStringList written = copied;
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
        written << it.key();
    const QList<db::Affinity> affinities = db::columnAffinities(db, table, written);
    QStringList sets, same;
    for (qsizetype i = 0; i < written.size(); ++i) {
        const QString column = db::quoteIdent(written[i]);
        const QString value = QStringLiteral("?%1").arg(i + 1);
        sets << column + QStringLiteral(" = ") + value;
        // A copied column a fixed value of its name replaces stores that value, not its own.
        if (i >= copied.size() || !isFixedColumn(fixed, written[i]))
            same << db::storesSameSql(column, value, affinities.value(i, db::Affinity::Blob));
    }
    return db.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE STD_ID = ?%3 AND NOT (%4)")
                          .arg(table, sets.join(u','))
                          .arg(written.size() + 1)
                          .arg(same.join(QStringLiteral(" AND "))));
}

} // namespace

CopyOutcome copyFromPreviousLevel(db::Database &db, const school::Level &level, const QString &cohortYear,
                                  int academicYear, const QVariantMap &defaults, core::Progress *progress)
{
    CopyOutcome out;
    const school::Level *target = &level;
    const school::Level *source = level.levelBelow();
    if (!source)
        return out;
    const QString sourceTable = source->tableName(academicYear - 1, QStringLiteral("Student"));
    if (!school::hasTable(db, sourceTable))
        return out;
    out.sourceFound = true;
    const QString targetTable = target->tableName(cohortYear, QStringLiteral("Student"));
    const QString t = db::quoteIdent(targetTable);

    const QStringList copied = copiedColumns(db, level, sourceTable, targetTable);
    const QVariantMap fixed = fixedValues(defaults);

    db::Transaction tx(db);
    const QString firstKey = school::nextKeyInTable(db, targetTable, QStringLiteral("00000"), QString(), QStringLiteral("SCLINK"));
    int next = firstKey.toInt();
    // Students on record by the key of their number; a leaver is found under any form of his.
    const LeaverMatch match(db, t);
    QStringList selectList;
    for (const QString &c : std::as_const(copied))
        selectList << QStringLiteral("s.") + db::quoteIdent(c);
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT s.LICENSE, s.Status%1 FROM %2 s ORDER BY s.STD_ID")
                                                 .arg(selectList.isEmpty() ? QString() : u',' + selectList.join(u','),
                                                      db::quoteIdent(sourceTable)));
    const auto isFixed = [&fixed](const QString &column) { return isFixedColumn(fixed, column); };
    db::Statement update = knownStudentUpdate(db, t, copied, fixed);
    // The known students in the order the source first names them, each with the row that
    // writes him (the last of his number).
    QList<qint64> knownOrder;
    QHash<qint64, const QVariantList *> rowOfKnown;
    // New students are written at the end, many rows a statement, with the values the update
    // gives a known student (where a fixed value and a copied column share a name, the fixed one,
    // as the update's later assignment does).
    QStringList newColumns{QStringLiteral("SCLINK")};
    QList<int> newCopied; // the copied columns a new row takes, by their index in `copied`
    for (int i = 0; i < copied.size(); ++i) {
        if (!isFixed(copied[i])) {
            newColumns << copied[i];
            newCopied << i;
        }
    }
    for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
        newColumns << it.key();
    // A new student has no assessment of a term yet (a found one keeps his).
    const QList<QPair<QString, QVariant>> unassessed = school::unassessedValues(columnsOf(db, targetTable));
    for (const auto &u : unassessed)
        newColumns << u.first;
    QList<QVariantList> newRows;
    QHash<QString, qsizetype> newRowOf; // a new student's number → his row in newRows
    if (progress)
        progress->begin(QStringLiteral("กำลังนำเข้าข้อมูล"), int(rows.size()));
    int done = 0;
    for (const QVariantList &r : rows) {
        if (progress)
            progress->setValue(++done);
        // A status typed with a blank after it is the status it names.
        const QString status = r.value(1).toString().trimmed();
        // Students who left before the end of the previous level do not come on; its current
        // students and those who finished it (how schools mark ป.6 and ม.3 at the year's end) do.
        if (status != curriculum::kEnrolled && status != kGraduated) {
            ++out.skipped;
            auto it = std::find_if(out.skippedByStatus.begin(), out.skippedByStatus.end(),
                                   [&](const QPair<QString, int> &p) { return p.first == status; });
            if (it == out.skippedByStatus.end())
                out.skippedByStatus.append({status, 1});
            else
                ++it->second;
            continue;
        }
        const QString license = r.value(0).toString();
        const qint64 id = match.onRecord(license);
        if (id == kSharedKey) {
            out.shared << core::trimControl(license);
            continue;
        }
        if (id < 0) {
            // A number the source lists twice: its later row's values are the ones kept.
            const QString key = leaverKey(license);
            auto at = newRowOf.constFind(key);
            if (at == newRowOf.cend()) {
                at = newRowOf.insert(key, newRows.size());
                newRows.append(QVariantList{QStringLiteral("%1").arg(next++, 5, 10, QLatin1Char('0'))});
                ++out.added;
            } else {
                out.repeated << core::trimControl(license);
            }
            QVariantList &values = newRows[*at];
            values.resize(1);
            for (int i : std::as_const(newCopied)) {
                const QVariant v = r.value(i + 2);
                values << (v.isNull() ? QVariant() : v);
            }
            for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
                values << it.value();
            for (const auto &u : unassessed)
                values << u.second;
            continue;
        }
        // A number the source lists twice: its later row's values are the ones written.
        if (rowOfKnown.contains(id))
            out.repeated << core::trimControl(license);
        else
            knownOrder << id;
        rowOfKnown.insert(id, &r);
    }
    for (const qint64 id : std::as_const(knownOrder)) {
        const QVariantList &r = *rowOfKnown.value(id);
        update.reset();
        int p = 0;
        for (int i = 0; i < copied.size(); ++i) {
            const QVariant v = r.value(i + 2);
            update.bind(++p, v.isNull() ? QVariant() : v);
        }
        for (auto it = fixed.cbegin(); it != fixed.cend(); ++it)
            update.bind(++p, it.value());
        update.bind(++p, id);
        ++(update.exec() > 0 ? out.updated : out.unchanged);
    }
    db::BatchInsert add(db, targetTable, newColumns);
    // The rows copied hold what the database holds: a value stored before its column's reader
    // refused it goes with its student as it is.
    add.setRefused(db::BatchInsert::Refused::KeepAsStored);
    for (const QVariantList &values : std::as_const(newRows))
        add.add(values);
    add.flush();
    tx.commit();
    if (progress)
        progress->end();
    return out;
}

} // namespace exchange
