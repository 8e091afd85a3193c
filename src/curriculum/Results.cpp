/*
 * Decides whether a subject row holds an entered score or grade, and counts such rows per student.
 * The test exists in two forms over one column list: in C++ for a row already read, and as an SQL
 * condition for counting inside the database. The count walks the cohort's existing tables, builds
 * the condition for each from the columns it has, and adds the numbers up by student key.
 */
#include "curriculum/Results.h"
#include "core/ValueReaders.h"
#include "db/Database.h"

#include <QSet>

namespace curriculum {

const QStringList &resultColumns()
{
    // Upper case matters: holdsResult looks these names up in upper-cased rows, and holdsResultSql
    // compares them with upper-cased column names.
    static const QStringList columns = {QStringLiteral("SY1"), QStringLiteral("SY2"), QStringLiteral("SY3"),
                                        QStringLiteral("SY4"), QStringLiteral("SYP"), QStringLiteral("SYS"),
                                        QStringLiteral("SYF"), QStringLiteral("SYE"), QStringLiteral("SYT"),
                                        QStringLiteral("GP")};
    return columns;
}

namespace {

// A stored score other than 0, a text as the number reader reads it ("๘๐" kept from before the
// reader existed is a score); a text the reader refuses is something stored all the same.
bool holdsScore(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return v.toDouble() != 0;
    const core::ReadValue read = core::readNumber(v.toString());
    // Blank text and "0" give false, "80" gives true, and a refused text gives true without its
    // number being looked at.
    return !read.blank && (!read.ok() || read.number != 0);
}

} // namespace

bool holdsResult(const QVariantMap &row)
{
    for (const QString &c : resultColumns()) {
        const QVariant v = row.value(c);
        // Also passes over a column the row lacks, since value() then returns an invalid, null
        // QVariant.
        if (v.isNull())
            continue;
        if (c == QLatin1String("GP")) {
            if (!v.toString().trimmed().isEmpty())
                return true;
        } else if (holdsScore(v)) {
            return true;
        }
    }
    return false;
}

QString holdsResultSql(db::Database &db, const QString &table)
{
    QSet<QString> have;
    for (const QString &c : db.columns(table))
        have.insert(c.toUpper());
    QStringList terms;
    for (const QString &c : resultColumns()) {
        if (!have.contains(c))
            continue;
        terms << (c == QLatin1String("GP") ? QStringLiteral("trim(ifnull(GP, '')) <> ''")
                                           : QStringLiteral("ifnull(%1, 0) <> 0").arg(db::quoteIdent(c)));
    }
    // With none of the columns present, "0" is a condition no row meets; the parentheses keep the
    // ORs together when a caller adds AND.
    return terms.isEmpty() ? QStringLiteral("0") : QLatin1Char('(') + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QStringList resultTables(db::Database &db, const Cohort &cohort)
{
    const int grades = cohort.shellLevel().gradeCount();
    const int terms = cohort.shellLevel().termTables();
    QStringList out;
    for (bool activity : {false, true})
        for (int g = 1; g <= grades; ++g)
            for (int t = 1; t <= terms; ++t) {
                const QString name = cohort.table(cohort.subjectSuffix(g, t, activity));
                if (db.tableExists(name))
                    out << name;
            }
    return out;
}

QHash<QString, int> resultRowCounts(db::Database &db, const Cohort &cohort, const QStringList &sclinks)
{
    QHash<QString, int> out;
    if (sclinks.isEmpty())
        return out;
    const QSet<QString> wanted(sclinks.cbegin(), sclinks.cend());
    for (const QString &table : resultTables(db, cohort)) {
        // One pass per table, grouped by key; the keys asked for are picked out here.
        const QString sql = QStringLiteral("SELECT SCLINK, COUNT(*) FROM %1 WHERE %2 GROUP BY SCLINK")
                                .arg(db::quoteIdent(table), holdsResultSql(db, table));
        for (const QVariantList &r : db.rows(sql)) {
            const QString key = r.value(0).toString();
            // Sums over the tables: two rows in one and one in another give 3.
            if (wanted.contains(key))
                out[key] += r.value(1).toInt();
        }
    }
    return out;
}

} // namespace curriculum
