#include "curriculum/RecomputeSql.h"
#include "db/Database.h"
#include "school/ClassYear.h"

#include <QHash>

#include <utility>

namespace curriculum::recompute {

namespace {

// A student's class year of a grade is entered (NULL, "" and blanks are no year). The one test
// both for the grades that count and for the student a one-student run leaves alone, so that
// both runs count the same rows.
QString yearFilled(int grade) { return school::classYearEnteredSql(QStringLiteral("Year0%1").arg(grade)); }

QList<Source> countedSources(const Cohort &c, const GpaSettings &s)
{
    QList<Source> sources;
    if (c.shellLevel().isPrimary()) {
        const int first = s.calGpa16.trimmed() == QLatin1String("16") ? 1 : 4;
        for (int g = first; g <= 6; ++g)
            sources.append({c.quoted(c.subjectSuffix(g, 0, false)), g, g});
    } else {
        for (int g = 1; g <= 3; ++g)
            for (int t = 1; t <= 2; ++t)
                sources.append({c.quoted(c.subjectSuffix(g, t, false)), g, 2 * (g - 1) + t});
    }
    return sources;
}

// The affinities of the result columns (as the file declares them) by table and column name.
struct ResultColumns {
    QHash<QString, db::Affinity> byName; // "Edu_AB.GP", "Student.LeTGP", ...

    static ResultColumns of(db::Database &db, const Cohort &c)
    {
        ResultColumns r;
        const QStringList area = {QStringLiteral("GP"), QStringLiteral("EDUNIT"), QStringLiteral("SYT1"),
                                  QStringLiteral("SYT2")};
        QStringList totals = {QStringLiteral("LeTGP"), QStringLiteral("LETUNIT"), QStringLiteral("LETGP80"),
                              QStringLiteral("LEGP")};
        if (!c.shellLevel().isPrimary())
            totals << QStringLiteral("LEAUNIT") << QStringLiteral("LEBUNIT") << QStringLiteral("LEAPASS")
                   << QStringLiteral("LEBPASS");
        for (const auto &[table, columns] :
             {std::pair{QStringLiteral("Edu_AB"), area}, std::pair{QStringLiteral("Student"), totals}}) {
            const QList<db::Affinity> found = db::columnAffinities(db, c.quoted(table), columns);
            for (qsizetype i = 0; i < columns.size(); ++i)
                r.byName.insert(table + QLatin1Char('.') + columns[i], found.value(i, db::Affinity::Blob));
        }
        return r;
    }
    db::Affinity of(const QString &table, const QString &column) const
    {
        return byName.value(table + QLatin1Char('.') + column, db::Affinity::Blob);
    }
};

// A column a write sets, and the value (an SQL expression) it sets it to.
struct Assignment {
    QString column;
    QString value;
};

// The write of one row of a table (Edu_AB, Student) by its rowid, which leaves alone a row whose
// columns hold what it would store (db::storesSameSql): a run over unchanged grades writes
// nothing, so its transaction ends without a page written or a journal synced.
QString changedRowUpdate(const Cohort &c, const QString &table, const QList<Assignment> &sets,
                         const ResultColumns &columns, const QString &rowid)
{
    QStringList set, same;
    for (const Assignment &a : sets) {
        set << QStringLiteral("%1 = %2").arg(a.column, a.value);
        same << db::storesSameSql(a.column, a.value, columns.of(table, a.column));
    }
    return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = %3 AND NOT (%4)")
        .arg(c.quoted(table), set.join(QStringLiteral(", ")), rowid, same.join(QStringLiteral(" AND ")));
}

RunSql statements(const Cohort &c, Scope scope, const GpaSettings &s, const ResultColumns &results)
{
    const bool all = scope == Scope::All;
    const bool a = c.shellLevel().isPrimary();
    const QString student = c.quoted(QStringLiteral("Student"));
    const QString eduAB = c.quoted(QStringLiteral("Edu_AB"));
    const QString one = scope == Scope::One ? QStringLiteral(" WHERE SCLINK = :sclink") : QString();
    RunSql out;
    out.sources = countedSources(c, s);

    // The students: a source counts for one who took its grade (his class year entered) and did
    // not leave it out, in all mode an enrolled one; a listed or named student takes his totals
    // when he has any class year (without one, his totals came from elsewhere: the older
    // program's import), in all mode every enrolled one does.
    QStringList yearSet;
    for (int g = 1; g <= (a ? 6 : 3); ++g)
        yearSet << yearFilled(g);
    const QString enrolled = QStringLiteral("STATUS = 'นักเรียน'");
    QString columns = all ? enrolled : QStringLiteral("(") + yearSet.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    for (const Source &src : std::as_const(out.sources))
        columns += QStringLiteral(", CGPA0%1 <> '1' AND %2%3")
                       .arg(src.flag)
                       .arg(yearFilled(src.grade), all ? QStringLiteral(" AND ") + enrolled : QString());
    out.students = QStringLiteral("SELECT rowid, SCLINK, %1 FROM %2%3").arg(columns, student, one);

    // A subject row: graded anything but "ร" counts (the grade read in C++), with its learning
    // area (its DESCODE, else the first letter of its code: rowArea), its weight W (level A:
    // hours ÷ 40), its units in whole hundredths H (rowUnits) and (levels B and C) its units as
    // stored, the passed credits. Each table is read in the order its rows were stored (NOT
    // INDEXED): with hours that make no exact binary fraction of 40 (36 hours: 0.9) the last bit
    // of a sum depends on the order of its terms.
    const QString w = a ? QStringLiteral("ifnull(EDUNIT,0)*1.0/40.0") : QStringLiteral("ifnull(EDUNIT,0)*1.0");
    for (const Source &src : std::as_const(out.sources)) {
        out.subjects << QStringLiteral(
                            "SELECT SCLINK, DESCODE, EDCODE, Status, GP, EDUNIT, rowid FROM %1 NOT INDEXED%2")
                            .arg(src.table, one);
        out.subjectUnits << QStringLiteral(
                                "SELECT %1, CAST(round(ifnull(EDUNIT,0)*100) AS INTEGER) FROM %2 WHERE rowid = ?")
                                .arg(w, src.table);
        out.subjectNames
            << QStringLiteral("SELECT ifnull(EDCODE,''), ifnull(DEST,'') FROM %1 WHERE rowid = ?").arg(src.table);
    }
    out.areas = QStringLiteral("SELECT rowid, SCLINK, EDCODE, GP, EDUNIT, SYT1, SYT2 FROM %1%2").arg(eduAB, one);
    out.names =
        QStringLiteral("SELECT ifnull(SNAME,''), ifnull(FNAME,''), ifnull(LNAME,''), ifnull(LICENSE,''), LICENSE "
                       "FROM %1 WHERE SCLINK = ? ORDER BY rowid")
            .arg(student);

    // An average is taken from whole numbers: units and grades in hundredths, so that points ÷
    // weights is the average × 100 exactly (level A's hours ÷ 40 cancel out), whatever the order
    // of the rows. It is cut to two decimals (integer division) or rounded half up; NULL when
    // the weights are 0 or there are none.
    const auto average = [&](const QString &points, const QString &weights) {
        return s.cutAv == QLatin1String("1")
            ? QStringLiteral("ROUND((%1)/(%2)/100.0,2)").arg(points, weights)
            : QStringLiteral("ROUND((2*(%1)+(%2))/(2*(%2))/100.0,2)").arg(points, weights);
    };
    // An area row without counted subjects (no sums: ?1 NULL) gets "-" and empty units, one
    // whose subjects all carry "ท" or a refused grade "0.00". The run gives the text of the
    // average itself where the sums are plain whole numbers (areaGradeText, ?7 of writeArea),
    // the expression works it out where they are not (writeAreaWorked).
    const QString areaGrade = QStringLiteral("CASE WHEN ifnull(?1,0) = 0 THEN '-' "
                                             "ELSE printf('%.2f', ifnull(%1,'0.00')) END")
                                  .arg(average(QStringLiteral("?2"), QStringLiteral("?3")));
    out.writeArea =
        QStringLiteral("UPDATE %1 SET GP = ?7, EDUNIT = ?1, SYT1 = ?4, SYT2 = ?5 WHERE rowid = ?6").arg(eduAB);
    out.writeAreaWorked = changedRowUpdate(c, QStringLiteral("Edu_AB"),
                                           {{QStringLiteral("GP"), areaGrade},
                                            {QStringLiteral("EDUNIT"), QStringLiteral("?1")},
                                            {QStringLiteral("SYT1"), QStringLiteral("?4")},
                                            {QStringLiteral("SYT2"), QStringLiteral("?5")}},
                                           results, QStringLiteral("?6"));
    for (const char *column : {"GP", "EDUNIT", "SYT1", "SYT2"})
        out.areaAffinities << results.of(QStringLiteral("Edu_AB"), QString::fromLatin1(column));
    // Student totals: the sums of his areas' sums (no area: every total empty). Then the share of
    // the average in the final score (gradeShareSql, the record window's rule too), and the
    // score. The share is taken from the average as computed: the value the column stores (a
    // whole average stored as an integer is the same number).
    const QString gpa = average(QStringLiteral("?1"), QStringLiteral("?2"));
    const QString share = gradeShareSql(gpa, QStringLiteral("LETPERCENT"), s.cutAv);
    QList<Assignment> totals = {{QStringLiteral("LeTGP"), gpa},
                                {QStringLiteral("LETUNIT"), QStringLiteral("ROUND(?3,2)")}};
    if (!a)
        totals << Assignment{QStringLiteral("LEAUNIT"), QStringLiteral("?4")}
               << Assignment{QStringLiteral("LEBUNIT"), QStringLiteral("?5")}
               << Assignment{QStringLiteral("LEAPASS"), QStringLiteral("?6")}
               << Assignment{QStringLiteral("LEBPASS"), QStringLiteral("?7")};
    totals << Assignment{QStringLiteral("LETGP80"), share}
           << Assignment{QStringLiteral("LEGP"), share + QStringLiteral(" + ifnull(LETGP20,0)")};
    const QString rowid = a ? QStringLiteral("?4") : QStringLiteral("?8");
    out.writeTotals = changedRowUpdate(c, QStringLiteral("Student"), totals, results, rowid);
    // The same values beside the stored ones, each expression worked out once: the run writes
    // only the rows where they differ.
    QStringList stored, values;
    for (const Assignment &t : std::as_const(totals)) {
        stored << t.column;
        values << t.value;
        out.totalsAffinities << results.of(QStringLiteral("Student"), t.column);
    }
    out.readTotals = QStringLiteral("SELECT %1, %2 FROM %3 WHERE rowid = %4")
                         .arg(stored.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), student, rowid);
    return out;
}

} // namespace

RunSql runStatements(db::Database &db, const Cohort &cohort, Scope scope, const GpaSettings &settings)
{
    return statements(cohort, scope, settings, ResultColumns::of(db, cohort));
}

} // namespace curriculum::recompute
