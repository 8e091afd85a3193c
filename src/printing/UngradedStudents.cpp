#include "printing/UngradedStudents.h"

#include "core/Feedback.h"
#include "curriculum/Cohort.h"
#include "db/Database.h"
#include "printing/Pp1WorkTables.h"
#include "printing/Pp3Staging.h"

#include <QMap>

namespace printing {

namespace {

constexpr int kNamesShown = 20;

// At most twenty names, one a line, then how many more.
QString namesShown(const QStringList &names)
{
    QStringList lines = names.mid(0, kNamesShown);
    if (names.size() > kNamesShown)
        lines << QStringLiteral("และอีก %1 คน").arg(names.size() - kNamesShown);
    return lines.join(QLatin1Char('\n'));
}

QString ungradedParagraph(const QStringList &names)
{
    return QStringLiteral("นักเรียน %1 คนต่อไปนี้ยังไม่มีผลการเรียนเลย\n").arg(names.size()) + namesShown(names);
}

QString goOnLine(const QString &form) { return QStringLiteral("\n\nต้องการพิมพ์ ") + form + QStringLiteral(" ต่อหรือไม่"); }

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
    return prompter.confirm(ungradedParagraph(names) + goOnLine(form));
}

QString pp3Question(const QString &form, const QList<LeftOutStudent> &leftOut, const QStringList &ungraded)
{
    const QString graduated = QStringLiteral("จบการศึกษา");
    QStringList graduates;
    QMap<QString, int> others;
    for (const LeftOutStudent &s : leftOut) {
        if (s.status.trimmed() == graduated)
            graduates << s.name;
        else
            ++others[s.status];
    }
    if (graduates.isEmpty() && ungraded.isEmpty())
        return {};
    QStringList paragraphs;
    if (!graduates.isEmpty()) {
        QString p = QStringLiteral("%1 มีเฉพาะนักเรียนที่มีสถานะ \"นักเรียน\" นักเรียน %2 คนต่อไปนี้มีสถานะ \"จบการศึกษา\" "
                                   "จึงไม่อยู่ในรายชื่อ\n")
                        .arg(form)
                        .arg(graduates.size()) +
            namesShown(graduates);
        if (!others.isEmpty()) {
            QStringList counts;
            for (auto it = others.cbegin(); it != others.cend(); ++it)
                counts << QStringLiteral("\"%1\" %2 คน").arg(it.key()).arg(it.value());
            p += QStringLiteral("\nไม่อยู่ในรายชื่อด้วย เพราะสถานะอื่น: ") + counts.join(QStringLiteral(", "));
        }
        paragraphs << p;
    }
    if (!ungraded.isEmpty())
        paragraphs << ungradedParagraph(ungraded);
    return paragraphs.join(QStringLiteral("\n\n")) + goOnLine(form);
}

bool goOnWithPp3(core::Prompter &prompter, const QString &form, const QList<LeftOutStudent> &leftOut,
                 const QStringList &ungraded)
{
    const QString question = pp3Question(form, leftOut, ungraded);
    return question.isEmpty() || prompter.confirm(question);
}

} // namespace printing
