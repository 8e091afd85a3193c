/*
 * Creates a cohort's tables in an in-memory database, then fills and reads them through short SQL
 * helpers. The constructor makes the tables, so a test can call the helpers straight afterwards.
 * The helpers that touch a table get its SQL name from the cohort's quoted(), so callers pass only
 * a suffix such as Edu_1A1, and row values are bound rather than pasted into the statement.
 */
#include "CohortFixture.h"
#include "school/Level.h"
#include "school/TableEngine.h"

namespace curriculumtest {

// The level must be a code that byCode finds, because the result is dereferenced at once. The year
// must be numeric text, as toInt turns anything else into 0.
CohortDb::CohortDb(const QString &level, const QString &year)
    : db(QStringLiteral(":memory:")), c{*school::Level::byCode(level), year}
{
    school::ensureStartupTables(db);
    school::ensureCohortTables(db, c.shellLevel(), year.toInt());
}

void CohortDb::addStudent(const QString &sclink, const QString &plan, const QString &status)
{
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, Status, PLLINK, LICENSE, Year01, Year02, Year03, Year04, Year05, Year06) "
                           "VALUES (?, ?, ?, ?, '2560', '2561', '2562', '2563', '2564', '2565')")
                .arg(c.quoted(QStringLiteral("Student"))),
            {sclink, status, plan, sclink});
}

void CohortDb::addSubject(const QString &suffix, const QString &sclink, const QString &edcode, const QVariant &gp,
                          const QVariant &unit, const QString &status, const QString &descode)
{
    // A null descode, the default, is stored as SQL NULL, while an empty but non-null one stays
    // empty text.
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, GP, EDUNIT, Status, DESCODE) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(c.quoted(suffix)),
            {sclink, edcode, gp, unit, status, descode.isNull() ? QVariant() : QVariant(descode)});
}

void CohortDb::addArea(const QString &sclink, const QString &code)
{
    db.exec(QStringLiteral("INSERT INTO %1 (Status, SCLINK, EDCODE) VALUES ('AV', ?, ?)").arg(c.quoted(QStringLiteral("Edu_AB"))),
            {sclink, code});
}

QString CohortDb::firstCounted() const
{
    return c.shellLevel().isPrimary() ? QStringLiteral("Edu_4A") : QStringLiteral("Edu_1A1");
}

QVariant CohortDb::value(const QString &sql, const QVariantList &values) { return db.scalar(sql, values); }

QString CohortDb::dump(const QString &suffix)
{
    QString out;
    for (const QVariantList &row : db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(c.quoted(suffix)))) {
        // NULL gets its own marker so that it differs from empty text: NULL followed by 3 reads
        // <null>|3|.
        for (const QVariant &v : row)
            out += (v.isNull() ? QStringLiteral("<null>") : v.toString()) + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

void CohortDb::set(const QString &suffix, const QString &assignments, const QVariantList &values)
{
    // There is no WHERE, so every row changes. The assignments are SQL text whose placeholders
    // take the values in order.
    db.exec(QStringLiteral("UPDATE %1 SET %2").arg(c.quoted(suffix), assignments), values);
}

} // namespace curriculumtest
