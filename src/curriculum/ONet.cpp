/*
 * Works out which of eight test slots a cohort uses and keeps the matching columns of each
 * student's Edu_O_NET row in step. onetSlots supplies codes and names, onetSet the slots in use,
 * and slotAssignments turns the two into SQL assignments that fillRow runs together with the
 * identity columns. oneRow leaves a single row per student and fills it only when it had to make
 * it. ensureONetRow wraps that in a savepoint, while switchONetSet also refills the rows that
 * already existed and stores the setting in the same transaction.
 */
#include "curriculum/ONet.h"
#include "core/Feedback.h"
#include "curriculum/Log.h"
#include "db/Database.h"
#include "school/Level.h"
#include "school/Settings.h"

namespace curriculum {

QList<ONetSlot> onetSlots(const Cohort &cohort)
{
    static const char *const names[] = {"ภาษาไทย", "สังคมศึกษา ศาสนาและวัฒนธรรม", "ภาษาอังกฤษ", "คณิตศาสตร์",
                                        "วิทยาศาสตร์", "สุขศึกษาและพลศึกษา", "ศิลปะ", "การงานอาชีพและเทคโนโลยี"};
    const school::Level &level = cohort.shellLevel();
    // The first digit of the slot codes: "6" (ป.6), "9" (ม.3), "0" (ม.6).
    const QString first =
        school::PerLevel<QString>{QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("0")}.of(level);
    QList<ONetSlot> out;
    // A code is the level's digit followed by the slot number, so slot 3 at level A is "6" + "3" =
    // "63". The names are in slot order, with name k - 1 belonging to slot k.
    for (int k = 1; k <= 8; ++k)
        out.append({first + QString::number(k), QString::fromUtf8(names[k - 1])});
    // Level C writes the social-studies subject short.
    out[1].name = school::PerLevel<QString>{out[1].name, out[1].name, QStringLiteral("สังคมศึกษาฯ")}.of(level);
    return out;
}

QList<int> onetSet(const QString &onet58)
{
    const QString v = onet58.trimmed();
    if (v == QLatin1String("4"))
        return {1, 3, 4, 5};
    if (v == QLatin1String("5"))
        return {1, 2, 3, 4, 5};
    return {1, 2, 3, 4, 5, 6, 7, 8};
}

QString onetZone(const Cohort &cohort) { return cohort.zone(QStringLiteral("A")) + cohort.year; }

QString onetQuestion(const QString &onet58)
{
    return QStringLiteral("ต้องการ เปลี่ยน รายวิชาการทดสอบระดับชาติ เป็น ") + onet58.trimmed() + QStringLiteral(" วิชา");
}

QString readONetSet(db::Database &db, const Cohort &cohort) { return school::readSetting(db, onetZone(cohort), QStringLiteral("ONET_5_8")); }

bool offerFourSubjects(const Cohort &cohort, const QString &storedOnet58)
{
    // Years are compared as text, which gives numeric order for four-digit years: "2562" passes
    // and "2563" does not.
    return cohort.shellLevel().isPrimary() && storedOnet58.trimmed() != QLatin1String("4") &&
        cohort.year >= QLatin1String("2560") && cohort.year < QLatin1String("2563");
}

namespace {

const char *const kIdentity[] = {"SCLINK", "IDCODE", "LICENSE", "SNAME", "FNAME", "LNAME"};

// The slot columns of slots 1-8 for the set. A new row gets score "0" everywhere; an existing
// row keeps the scores of the set's slots (level C keeps every score).
QString slotAssignments(const Cohort &cohort, const QString &onet58, bool newRow, QVariantList &values)
{
    const bool keepsEveryScore = school::PerLevel<bool>{false, false, true}.of(cohort.shellLevel());
    const QList<ONetSlot> layout = onetSlots(cohort);
    const QList<int> set = onetSet(onet58);
    QStringList parts;
    for (int k = 1; k <= 8; ++k) {
        const bool in = set.contains(k);
        // Each placeholder added to parts needs its value added to values in the same order, since
        // fillRow binds them by position.
        parts << QStringLiteral("EDCODE%1 = ?").arg(k) << QStringLiteral("DEST%1 = ?").arg(k) << QStringLiteral("SYT%1 = ?").arg(k);
        values << (in ? layout[k - 1].code : QString()) << (in ? layout[k - 1].name : QString())
               << (in ? QStringLiteral("100") : QStringLiteral("0"));
        // With set "4" at level B, slot 2 is outside the set, so its score goes back to "0"; at
        // level C an existing row's SYE2 is left out of the statement and keeps its value.
        if (newRow || (!in && !keepsEveryScore)) {
            parts << QStringLiteral("SYE%1 = ?").arg(k);
            values << QStringLiteral("0");
        }
    }
    return parts.join(QStringLiteral(", "));
}

// Copies the identity columns from the student's row into his O-NET row(s) and sets the slots.
void fillRow(db::Database &db, const Cohort &cohort, qint64 rowid, const QString &sclink, const QString &onet58, bool newRow)
{
    QStringList identity;
    // Each column has its own subquery with its own placeholder; the lowest rowid wins if several
    // student rows share the SCLINK.
    for (const char *c : kIdentity)
        identity << QStringLiteral("%1 = (SELECT s.%1 FROM %2 s WHERE s.SCLINK = ? ORDER BY s.rowid LIMIT 1)")
                        .arg(QLatin1String(c), cohort.quoted(QStringLiteral("Student")));
    QVariantList values;
    // One SCLINK for each of the six kIdentity subqueries, so this count must follow that array.
    // The slot values and then the rowid come after them, in the order of the placeholders below.
    for (int i = 0; i < 6; ++i)
        values << sclink;
    const QString slotSql = slotAssignments(cohort, onet58, newRow, values);
    values << rowid;
    db.exec(QStringLiteral("UPDATE %1 SET %2, %3 WHERE rowid = ?")
                .arg(cohort.quoted(QStringLiteral("Edu_O_NET")), identity.join(QStringLiteral(", ")), slotSql),
            values);
}

// The student's O-NET row, made when missing; surplus rows removed. `changed` tells whether a row
// was made or removed.
qint64 oneRow(db::Database &db, const Cohort &cohort, const QString &sclink, const QString &onet58, bool *made = nullptr,
              bool *changed = nullptr)
{
    const QString table = cohort.quoted(QStringLiteral("Edu_O_NET"));
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT rowid FROM %1 WHERE SCLINK = ? ORDER BY rowid").arg(table), {sclink});
    for (int i = 1; i < rows.size(); ++i)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table), {rows[i].value(0)});
    if (made)
        *made = rows.isEmpty();
    // Three rows found means two were deleted, and none found means one is added below; exactly
    // one leaves the table as it was.
    if (changed)
        *changed = rows.size() != 1;
    if (!rows.isEmpty())
        return rows.first().value(0).toLongLong();
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES (?)").arg(table), {sclink});
    const qint64 id = db.lastInsertRowId();
    // The new row holds just its SCLINK so far; filling it with newRow true sets all eight scores
    // to "0".
    fillRow(db, cohort, id, sclink, onet58, true);
    return id;
}

} // namespace

bool ensureONetRow(db::Database &db, const Cohort &cohort, const QString &sclink, const QString &onet58)
{
    // A savepoint can nest, so importONet may call this inside its own open transaction.
    db::Savepoint sp(db);
    bool changed = false;
    oneRow(db, cohort, sclink, onet58, nullptr, &changed);
    sp.commit();
    return changed;
}

BulkOutcome switchONetSet(db::Database &db, const Cohort &cohort, const QString &onet58, const QStringList &sclinks,
                          core::Progress *progress)
{
    // The setting and the rows change together or not at all.
    try {
        db::Transaction tx(db);
        school::writeSetting(db, onetZone(cohort), QStringLiteral("ONET_5_8"), onet58.trimmed());
        const BulkOutcome out =
            runPerStudent(db, sclinks, QStringLiteral("กำลังแก้ไขข้อมูล") + onet58.trimmed() + QStringLiteral(" วิชา"), progress, [&](int i) {
                bool made = false;
                const qint64 id = oneRow(db, cohort, sclinks[i], onet58, &made);
                // A row oneRow has just made is already filled, so only older rows are refilled
                // here, with newRow false to keep the scores of the set's slots.
                if (!made)
                    fillRow(db, cohort, id, sclinks[i], onet58, false);
            });
        // A failed run leaves the block without a commit, so the setting written above is given up
        // along with the rows.
        if (out.ok)
            tx.commit();
        return out;
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculum, QStringLiteral("switchONetSet"), e);
        BulkOutcome out;
        out.ok = false;
        out.error = QStringLiteral("บันทึกค่าไม่สำเร็จ\n") + e.message();
        return out;
    }
}

} // namespace curriculum
