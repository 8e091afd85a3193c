/*
 * Turns the subject codes of a cohort's template table into the grade-entry menu tree and writes
 * each item's number back into that table. The parents come first, as an empty list in menu order;
 * the build then fills them through a class-and-term index while it stamps the rows in one
 * transaction. Level A and the per-term levels take separate paths, as they number and repeat
 * codes differently.
 */
#include "curriculum/GradeMenus.h"
#include "core/NumberPattern.h"
#include "core/Trim.h"
#include "db/Database.h"

#include <QHash>
#include <QSet>

namespace curriculum {

QString gradeMenuName(const Cohort &cohort, int grade, int term)
{
    // The closing 1 is appended apart from the pattern because "N0%11" would be read as place
    // marker 11; grade 3 gives N031.
    if (!cohort.shellLevel().perTerm())
        return QStringLiteral("N0%1").arg(grade) + QLatin1Char('1');
    static const char *const names[3][2] = {{"N112", "N121"}, {"N213", "N221"}, {"N312", "N321"}};
    // Grade must be 1 to 3 and term 1 or 2, as both index the table directly.
    return QLatin1String(names[grade - 1][term - 1]);
}

QList<GradeMenuParent> gradeMenuParents(const Cohort &cohort)
{
    QList<GradeMenuParent> out;
    if (!cohort.shellLevel().perTerm()) {
        for (int j = 6; j >= 1; --j) {
            const QString cls = cohort.classText(j);
            out << GradeMenuParent{gradeMenuName(cohort, j), cls, cls, QString(), {}};
        }
        return out;
    }
    for (int g = 3; g >= 1; --g)
        for (int t = 1; t <= 2; ++t) {
            const QString cls = cohort.classText(g);
            out << GradeMenuParent{gradeMenuName(cohort, g, t), cls + QStringLiteral(" เทอม ") + QString::number(t), cls,
                                   QString::number(t), {}};
        }
    return out;
}

QList<GradeMenuParent> buildGradeMenus(db::Database &db, const Cohort &cohort)
{
    QList<GradeMenuParent> parents = gradeMenuParents(cohort);
    QHash<QString, GradeMenuParent *> byClass;
    // The index points into the list that is returned, so items added through it land in the
    // result; adding or removing parents after this point would leave the pointers dangling.
    for (GradeMenuParent &p : parents)
        byClass.insert(p.classText + QLatin1Char('|') + p.term, &p);
    const QString t = cohort.quoted(QStringLiteral("Edu_00"));
    db::Transaction tx(db);
    if (cohort.shellLevel().isPrimary()) {
        db::Statement stamp = db.prepare(QStringLiteral("UPDATE %1 SET Sclink = ? WHERE EDCODE = ?").arg(t));
        db::Statement names = db.prepare(
            QStringLiteral("SELECT DEST FROM %1 WHERE EDCODE = ? GROUP BY DEST ORDER BY min(rowid)").arg(t));
        int i = 1;
        for (int j = 1; j <= 6; ++j) {
            const QString cls = cohort.classText(j);
            // min(Status) files a code that has both kinds under A. Length is compared before text
            // so that sort number 9 comes before 10.
            const QList<QVariantList> codes = db.rows(
                QStringLiteral("SELECT EDCODE, min(EduSort) AS EduSort, min(Status) AS Status FROM %1 "
                               "WHERE Status IN ('A', 'B') AND Class = ? GROUP BY EDCODE "
                               "ORDER BY Status, length(EduSort), EduSort")
                    .arg(t),
                {cls});
            for (const QVariantList &r : codes) {
                const QString code = r.at(0).toString();
                // The number is taken before an empty code is skipped, so the skip leaves a gap;
                // the counter runs on through all six classes.
                const QString number = core::formatNumberPattern(QStringLiteral("M0000"), i++);
                if (code.isEmpty())
                    continue;
                // Matches by code alone: a code in both ป.1 and ป.2 gets an item in each, and its
                // rows end with the later number.
                stamp.reset();
                stamp.bindAll({number, code});
                stamp.exec();
                QString caption = code;
                names.reset();
                names.bindAll({code});
                // Each name once as read: spellings that differ by a pasted blank are one name.
                QSet<QString> named;
                while (names.step()) {
                    const QString name = names.value(0).toString();
                    if (!named.contains(core::nameKey(name))) {
                        named.insert(core::nameKey(name));
                        caption += QLatin1Char(' ') + name;
                    }
                }
                byClass.value(cls + QLatin1Char('|'))->items << GradeMenuItem{number, caption, code};
            }
        }
    } else {
        // M000 marks a row as not yet listed. Without this reset, stamps of an earlier build would
        // make the lookup below take codes as already listed.
        db.exec(QStringLiteral("UPDATE %1 SET Sclink = 'M000'").arg(t));
        db::Statement stamped =
            db.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE EDCODE = ? AND Sclink <> 'M000' LIMIT 1").arg(t));
        db::Statement stamp = db.prepare(QStringLiteral("UPDATE %1 SET Sclink = ? WHERE STD_ID = ?").arg(t));
        int k = 1;
        for (int g = 1; g <= 3; ++g)
            for (int q = 1; q <= 2; ++q) {
                const QString cls = cohort.classText(g);
                // One row per code (the first by sort number), in the order of the sort numbers.
                const QList<QVariantList> rows = db.rows(
                    QStringLiteral("SELECT STD_ID, EDCODE, DEST FROM %1 WHERE Status IN ('A', 'B') AND Class = ? AND TERM = ? "
                                   "ORDER BY EduSort, rowid")
                        .arg(t),
                    {cls, QString::number(q)});
                QList<QVariantList> firsts;
                QSet<QString> seen;
                for (const QVariantList &r : rows)
                    if (!seen.contains(r.at(1).toString())) {
                        seen.insert(r.at(1).toString());
                        firsts << r;
                    }
                for (const QVariantList &r : std::as_const(firsts)) {
                    const QString code = r.at(1).toString();
                    const QString number = core::formatNumberPattern(QStringLiteral("M000"), k++);
                    stamped.reset();
                    stamped.bindAll({code});
                    // A code stamped in an earlier class-term is passed over, but its number is
                    // used up: if M001 returns as the third code, no item is called M003.
                    if (stamped.step())
                        continue;
                    stamp.reset();
                    // Goes by STD_ID, so the number lands on the row picked as the code's first,
                    // which is enough for the lookup above.
                    stamp.bindAll({number, r.at(0)});
                    stamp.exec();
                    if (code.isEmpty())
                        continue;
                    byClass.value(cls + QLatin1Char('|') + QString::number(q))
                        ->items << GradeMenuItem{number, code + QLatin1Char('-') + r.at(2).toString(), code};
                }
            }
    }
    tx.commit();
    return parents;
}

} // namespace curriculum
