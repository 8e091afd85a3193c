// The grade computation as it was written before it read the subject rows in one pass: the
// subject rows copied into Tmp_Table, summed per area and per student in two passes, each total
// looked up per row. Kept as the reference the one-pass computation must match exactly.

#include "GradePointsBefore.h"
#include "db/Database.h"
#include "school/ClassYear.h"

namespace curriculumtest {

using namespace curriculum;

namespace {

QStringList statementsBefore(const Cohort &c, Scope scope, const GpaSettings &s)
{
    const bool all = scope == Scope::All;
    const auto who = [scope](const QString &column) { return whoSql(scope, column); };
    const bool a = c.shellLevel().isPrimary();
    const QString student = c.quoted(QStringLiteral("Student"));
    const QString eduAB = c.quoted(QStringLiteral("Edu_AB"));
    const QString w = a ? QStringLiteral("(ifnull(a.EDUNIT,0)*1.0/40.0)") : QStringLiteral("(ifnull(a.EDUNIT,0)*1.0)");
    // Averages are cut to two decimals (the multiplier keeps 2.3 from becoming 2.29) or rounded.
    const auto average = [&](const QString &x) {
        return s.cutAv == QLatin1String("1")
                   ? QStringLiteral("ROUND(floor((%1)*100.00000000000001)/100.0,2)").arg(x)
                   : QStringLiteral("ROUND(%1,2)").arg(x);
    };

    QStringList sql;
    sql << QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Table")
        << QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Table_Area")
        << QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Table_Student")
        << QStringLiteral("CREATE TEMPORARY TABLE Tmp_Table (SCLINK VARCHAR(20), Status VARCHAR(20), YEAR VARCHAR(20), "
                          "GP decimal(5,2), EDUNIT decimal(5,2), EDCODE VARCHAR(20), DESCODE VARCHAR(20))")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS temp.Tmp_Table_Index ON Tmp_Table (SCLINK)");

    // The counted subject rows: graded anything but "ร", in a grade the student took and did
    // not leave out.
    const QList<CountedTable> sources = countedTables(c, s);
    const QString gp = a ? QStringLiteral("a.GP") : QStringLiteral("ifnull(a.GP,'0')");
    const QString unit = a ? QStringLiteral("a.EDUNIT") : QStringLiteral("ifnull(a.EDUNIT,0)");
    for (const CountedTable &src : sources) {
        QString q = QStringLiteral("INSERT INTO Tmp_Table (SCLINK, Status, YEAR, GP, EDUNIT, EDCODE, DESCODE) "
                                   "SELECT a.SCLINK, a.Status, stu.Year0%1, %2, %3, a.EDCODE, a.DESCODE "
                                   "FROM %4 a INNER JOIN %5 stu ON stu.SCLINK = a.SCLINK "
                                   "WHERE stu.CGPA0%6 <> '1' AND %7 AND ifnull(a.GP,'') <> 'ร'")
                        .arg(src.grade).arg(gp, unit, c.quoted(src.suffix), student).arg(src.flag)
                        .arg(school::classYearEnteredSql(QStringLiteral("stu.Year0%1").arg(src.grade)));
        if (!all)
            q += QStringLiteral(" AND ") + who(QStringLiteral("stu.SCLINK"));
        sql << q;
    }

    // Sums per student and learning area; a subject's area is its DESCODE, else the first
    // letter of its code. In all mode only enrolled students count.
    const QString area = QStringLiteral("CASE WHEN ifnull(a.DESCODE,'') <> '' THEN a.DESCODE ELSE substr(a.EDCODE,1,1) END");
    const QString sums = QStringLiteral("sum(CASE WHEN a.GP <> 'ท' THEN %1*a.GP END) AS P, "
                                        "sum(CASE WHEN a.GP <> 'ท' THEN %1 END) AS W, sum(%1) AS U")
                             .arg(w);
    sql << QStringLiteral("CREATE TEMPORARY TABLE Tmp_Table_Area AS SELECT a.SCLINK AS SCLINK, %1 AS AREA, %2, "
                          "sum(CASE WHEN a.STATUS = 'A' THEN %3 END) AS UA, sum(CASE WHEN a.STATUS = 'B' THEN %3 END) AS UB "
                          "FROM Tmp_Table a INNER JOIN %4 stu ON a.SCLINK = stu.SCLINK%5 GROUP BY a.SCLINK, AREA")
               .arg(area, sums, w, student,
                    all ? QStringLiteral(" AND stu.STATUS = 'นักเรียน'") : QString());
    sql << QStringLiteral("CREATE INDEX temp.Tmp_Table_Area_Index ON Tmp_Table_Area (SCLINK, AREA)");

    // A run for one or some students (after an edit, a re-applied template) leaves a student
    // without any class year as he is: no grade of his counts, and the totals he holds came from
    // elsewhere (the older program's import). The recompute-all command computes him. A year of
    // blanks is no year, as for the grades that count.
    QStringList yearSet;
    for (int g = 1; g <= (a ? 6 : 3); ++g)
        yearSet << school::classYearEnteredSql(QStringLiteral("Year0%1").arg(g));
    const QString hasYear = QStringLiteral("(") + yearSet.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    const QString abCond = all ? QStringLiteral("SCLINK IN (SELECT SCLINK FROM %1 WHERE STATUS = 'นักเรียน')").arg(student)
                               : who(QStringLiteral("SCLINK")) + QStringLiteral(" AND SCLINK IN (SELECT SCLINK FROM %1 WHERE %2)").arg(student, hasYear);
    const QString match = QStringLiteral("FROM Tmp_Table_Area s WHERE s.SCLINK = %1.SCLINK AND s.AREA = %1.EDCODE").arg(eduAB);
    sql << QStringLiteral("UPDATE %1 SET "
                          "GP = ifnull((SELECT CASE WHEN ifnull(s.U,0) = 0 THEN '-' ELSE printf('%.2f', ifnull(%2,'0.00')) END %3), '-'), "
                          "EDUNIT = (SELECT s.U %3), SYT1 = (SELECT s.UA %3), SYT2 = (SELECT s.UB %3) WHERE %4")
               .arg(eduAB, average(QStringLiteral("s.P/s.W")), match, abCond);

    // Student totals.
    QString stuSums = QStringLiteral("CREATE TEMPORARY TABLE Tmp_Table_Student AS SELECT a.SCLINK AS SCLINK, %1").arg(sums);
    if (!a) {
        const QString pass = QStringLiteral("ifnull(a.GP,0) > 0 AND ifnull(a.GP,0) <= 4");
        stuSums += QStringLiteral(", sum(CASE WHEN a.status = 'A' THEN ifnull(a.EDUNIT,0) END) AS LA"
                                  ", sum(CASE WHEN a.status = 'B' THEN ifnull(a.EDUNIT,0) END) AS LB"
                                  ", sum(CASE WHEN a.status = 'A' AND %1 THEN ifnull(a.EDUNIT,0) END) AS PA"
                                  ", sum(CASE WHEN a.status = 'B' AND %1 THEN ifnull(a.EDUNIT,0) END) AS PB")
                       .arg(pass);
    }
    stuSums += QStringLiteral(" FROM Tmp_Table a GROUP BY a.SCLINK");
    sql << stuSums << QStringLiteral("CREATE INDEX temp.Tmp_Table_Student_Index ON Tmp_Table_Student (SCLINK)");

    const QString stuCond = all ? QStringLiteral("STATUS = 'นักเรียน'") : who(QStringLiteral("SCLINK")) + QStringLiteral(" AND ") + hasYear;
    const QString one = QStringLiteral("(SELECT %1 FROM Tmp_Table_Student s WHERE s.SCLINK = ") + student + QStringLiteral(".SCLINK)");
    QString setTotals = QStringLiteral("LeTGP = %1, LETUNIT = %2")
                            .arg(one.arg(average(QStringLiteral("s.P/s.W"))), one.arg(QStringLiteral("ROUND(s.U,2)")));
    if (!a)
        setTotals += QStringLiteral(", LEAUNIT = %1, LEBUNIT = %2, LEAPASS = %3, LEBPASS = %4")
                         .arg(one.arg(QStringLiteral("s.LA")), one.arg(QStringLiteral("s.LB")),
                              one.arg(QStringLiteral("s.PA")), one.arg(QStringLiteral("s.PB")));
    sql << QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(student, setTotals, stuCond);

    // Share of the average in the final score, cut or rounded to two decimals, and the score.
    const QString share = s.cutAv == QLatin1String("1")
                              ? QStringLiteral("ROUND(floor(ifnull(LETGP,0)*ifnull(LETPERCENT,0))/100.0,2)")
                              : QStringLiteral("ROUND(ifnull(LETGP,0)*ifnull(LETPERCENT,0)/100.0,2)");
    sql << QStringLiteral("UPDATE %1 SET LETGP80 = %2, LEGP = %2 + ifnull(LETGP20,0) WHERE %3").arg(student, share, stuCond);

    sql << QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Table_Student")
        << QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Table_Area")
        << QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Table");
    return sql;
}

} // namespace

QString whoSql(Scope scope, const QString &column)
{
    return scope == Scope::One ? column + QStringLiteral(" = :sclink")
                               : column + QStringLiteral(" IN (SELECT SCLINK FROM temp.Tmp_Table_Keys)");
}

QList<CountedTable> countedTables(const Cohort &c, const GpaSettings &s)
{
    QList<CountedTable> sources;
    if (c.shellLevel().isPrimary()) {
        const int first = s.calGpa16.trimmed() == QLatin1String("16") ? 1 : 4;
        for (int g = first; g <= 6; ++g)
            sources.append({c.subjectSuffix(g, 0, false), g, g});
    } else {
        for (int g = 1; g <= 3; ++g)
            for (int t = 1; t <= 2; ++t)
                sources.append({c.subjectSuffix(g, t, false), g, 2 * (g - 1) + t});
    }
    return sources;
}

void recomputeResultsBefore(db::Database &db, const Cohort &cohort, Scope scope, const GpaSettings &settings,
                            const QString &scLink, const QStringList &listed)
{
    db::Transaction tx(db);
    if (scope == Scope::Listed) {
        db.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Table_Keys; "
                                     "CREATE TEMPORARY TABLE Tmp_Table_Keys (SCLINK VARCHAR(20) PRIMARY KEY)"));
        for (const QString &k : listed)
            db.exec(QStringLiteral("INSERT OR IGNORE INTO temp.Tmp_Table_Keys (SCLINK) VALUES (?)"), {k});
    }
    for (const QString &s : statementsBefore(cohort, scope, settings)) {
        db::Statement st = db.prepare(s);
        if (st.parameterCount() > 0)
            st.bind(QStringLiteral(":sclink"), scLink);
        st.exec();
    }
    db.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Table_Keys"));
    tx.commit();
}

} // namespace curriculumtest
