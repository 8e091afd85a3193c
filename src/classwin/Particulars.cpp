/*
 * Judges a student's birth date, national ID and first name and words a Thai message for what
 * looks wrong, without changing any data. particularsOf copies the values out of a student row and
 * particularFault picks the check by field name. Birth parts are first read one by one, then
 * judged together as a date. The search for a second holder of an ID is passed in as a function,
 * so the other checks work without a database.
 */
#include "classwin/Particulars.h"
#include "classwin/StudentFields.h"

#include "core/ValueReaders.h"
#include "curriculum/Cohort.h"
#include "db/Database.h"
#include "db/Dataset.h"

#include <QRegularExpression>

namespace classwin {

namespace {

// Drops dashes and plain blanks only, so "12-3 4" becomes "1234"; letters and other signs stay in
// the result.
QString idDigits(const QString &id)
{
    QString digits = id;
    digits.remove(QLatin1Char('-')).remove(QLatin1Char(' '));
    return digits;
}

// Accepts 0 to 9 only: Thai digits do not match, and neither does an empty text.
bool allDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

QString quoted(const QString &value) { return QLatin1Char('"') + value + QLatin1Char('"'); }

// The message naming a birth part and why its reader refuses it; empty when read or blank.
QString partFault(const char *column, const QString &text)
{
    return readStudentValue(QLatin1String(column), text).value_or(core::ReadValue()).refusal;
}

QString dayFault(const QString &bdate) { return partFault("BDATE", bdate); }
QString monthFault(const QString &bmonth) { return partFault("BMONTH", bmonth); }
QString yearFault(const QString &byear) { return partFault("BYEAR", byear); }

// A fault of the whole date once every part is there and each looks right by itself
// (31 เมษายน, 29 กุมภาพันธ์ of a common year).
QString dateFault(const StudentParticulars &p)
{
    if (p.bdate.trimmed().isEmpty() || p.bmonth.trimmed().isEmpty() || p.byear.trimmed().isEmpty())
        return {};
    // Without this test a part that cannot be read would be reported as a date that does not
    // exist, because birthDateOf gives nothing for it either.
    if (!dayFault(p.bdate).isEmpty() || !monthFault(p.bmonth).isEmpty() || !yearFault(p.byear).isEmpty())
        return {};
    if (birthDateOf(p.bdate, p.bmonth, p.byear))
        return {};
    return QStringLiteral("วันเกิด %1 %2 %3 ไม่มีอยู่จริง").arg(p.bdate.trimmed(), p.bmonth.trimmed(), p.byear.trimmed());
}

} // namespace

std::optional<QDate> birthDateOf(const QString &bdate, const QString &bmonth, const QString &byear)
{
    return core::dateOfParts(bdate, bmonth, byear);
}

bool thaiIdCheckDigitRight(const QString &id)
{
    return core::nationalIdCheckDigitRight(idDigits(id));
}

StudentParticulars particularsOf(const db::Dataset &students)
{
    // A column the dataset lacks reads as empty text.
    auto text = [&](const char *name) {
        const db::Field f = students.findField(QLatin1String(name));
        return f.isValid() ? f.asString() : QString();
    };
    // The order must follow the members of StudentParticulars. The key is trimmed because the
    // holder query compares it with a trimmed SCLINK.
    return {text("SCLINK").trimmed(), text("BDate"), text("BMONTH"), text("BYEAR"), text("IDCODE"), text("FNAME")};
}

IdHolder cohortIdHolder(db::Database &db, const curriculum::Cohort &cohort)
{
    const QString table = cohort.quoted(QStringLiteral("Student"));
    // The function keeps a reference to the database, which must outlive it, but its own copy of
    // the table name, so the cohort may go.
    return [&db, table](const QString &digits, const QString &ownKey) -> QString {
        // Strips the stored IDs as idDigits strips the typed one, so both spellings meet. COALESCE
        // matters for a student with a null SCLINK: the comparison would otherwise be null and the
        // row never found.
        const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT LICENSE, SNAME, FNAME, LNAME FROM %1 "
                                                               "WHERE REPLACE(REPLACE(IDCODE, '-', ''), ' ', '') = ?1 "
                                                               "AND TRIM(COALESCE(SCLINK, '')) <> ?2 LIMIT 1").arg(table),
                                                {digits, ownKey});
        if (rows.isEmpty())
            return {};
        const QVariantList &r = rows.first();
        const QString name =
            (r.value(1).toString().trimmed() + r.value(2).toString().trimmed() + QLatin1Char(' ') + r.value(3).toString().trimmed())
                .trimmed();
        const QString license = r.value(0).toString().trimmed();
        return license.isEmpty() ? name : QStringLiteral("%1 เลขประจำตัว %2").arg(name, license);
    };
}

// Keep this list in step with the fields particularFault handles; it returns no message for
// others.
bool isCheckedParticular(const QString &field)
{
    static const QStringList fields{QStringLiteral("BDate"), QStringLiteral("BMONTH"), QStringLiteral("BYEAR"),
                                    QStringLiteral("IDCODE"), QStringLiteral("FNAME")};
    return fields.contains(field, Qt::CaseInsensitive);
}

QString particularFault(const QString &field, const StudentParticulars &p, const IdHolder &holder)
{
    if (field.compare(QLatin1String("FNAME"), Qt::CaseInsensitive) == 0)
        return p.fname.trimmed().isEmpty() ? QStringLiteral("ชื่อ ว่างอยู่: นักเรียนต้องมีชื่อ") : QString();
    if (field.compare(QLatin1String("IDCODE"), Qt::CaseInsensitive) == 0) {
        const QString digits = idDigits(p.idcode.trimmed());
        if (digits.isEmpty())
            return {};
        // Only Thai IDs (13 digits) have a check digit; others (students without Thai
        // nationality, other systems' numbers) are only looked up for a second holder.
        if (digits.size() == 13 && allDigits(digits) && !thaiIdCheckDigitRight(digits))
            return QStringLiteral("เลขประจำตัวประชาชน %1 ไม่ถูกต้อง: เลขหลักสุดท้าย (เลขตรวจสอบ) ไม่ตรงกับ 12 หลักแรก")
                .arg(quoted(p.idcode.trimmed()));
        // An empty function means that nobody looks for a second holder.
        if (holder) {
            const QString other = holder(digits, p.key);
            if (!other.isEmpty())
                return QStringLiteral("เลขประจำตัวประชาชน %1 ซ้ำกับของนักเรียนอีกคน: %2").arg(quoted(p.idcode.trimmed()), other);
        }
        return {};
    }
    QString own;
    if (field.compare(QLatin1String("BDate"), Qt::CaseInsensitive) == 0)
        own = dayFault(p.bdate);
    else if (field.compare(QLatin1String("BMONTH"), Qt::CaseInsensitive) == 0)
        own = monthFault(p.bmonth);
    else if (field.compare(QLatin1String("BYEAR"), Qt::CaseInsensitive) == 0)
        own = yearFault(p.byear);
    else
        return {};
    // The part's own fault comes first; only a part that reads well leads on to the date as a
    // whole.
    return own.isEmpty() ? dateFault(p) : own;
}

} // namespace classwin
