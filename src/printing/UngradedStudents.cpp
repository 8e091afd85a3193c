#include "printing/UngradedStudents.h"

#include "core/Feedback.h"
#include "db/Database.h"
#include "printing/Pp1WorkTables.h"

namespace printing {

namespace {

constexpr int kNamesShown = 20;

} // namespace

QStringList ungradedStaged(db::Database &db, const school::Level &level, const QString &cohortYear)
{
    QStringList graded;
    for (int g = 1; g <= level.gradeCount(); ++g)
        for (int t = 1; t <= level.termTables(); ++t) {
            const QString table = level.tableName(cohortYear, level.subjectSuffix(g, t, false));
            if (db.tableExists(table))
                graded << QStringLiteral("EXISTS (SELECT 1 FROM %1 AS e WHERE e.SCLINK = s.SCLINK AND "
                                         "(ifnull(e.SYT, 0) <> 0 OR trim(ifnull(e.GP, '')) NOT IN ('', '0')))")
                              .arg(db::quoteIdent(table));
        }
    const QString where = graded.isEmpty() ? QString() : QStringLiteral(" AND NOT (") + graded.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    QStringList out;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT ifnull(SNAME, ''), ifnull(FNAME, ''), ifnull(LNAME, ''), "
                                                        "trim(ifnull(LICENSE, '')) FROM %1 AS s "
                                                        "WHERE trim(ifnull(s.SCLINK, '')) <> ''%2 ORDER BY s.rowid")
                                             .arg(db::quoteIdent(FrxStudent), where))) {
        QString name = r.value(0).toString() + r.value(1).toString() + QLatin1Char(' ') + r.value(2).toString();
        name = name.trimmed();
        if (!r.value(3).toString().isEmpty())
            name += QStringLiteral(" (") + r.value(3).toString() + QLatin1Char(')');
        out << name;
    }
    return out;
}

bool goOnWithUngraded(core::Prompter &prompter, const QString &form, const QStringList &names)
{
    if (names.isEmpty())
        return true;
    QStringList lines = names.mid(0, kNamesShown);
    if (names.size() > kNamesShown)
        lines << QStringLiteral("และอีก %1 คน").arg(names.size() - kNamesShown);
    return prompter.confirm(QStringLiteral("นักเรียน %1 คนต่อไปนี้ยังไม่มีผลการเรียนเลย\n").arg(names.size()) + lines.join(QLatin1Char('\n'))
                            + QStringLiteral("\n\nต้องการพิมพ์ ") + form + QStringLiteral(" ต่อหรือไม่"));
}

} // namespace printing
