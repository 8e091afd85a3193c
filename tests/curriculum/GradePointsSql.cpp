// The grade computation as it ran in SQL before the subject rows were summed in C++: the counted
// rows of the level's tables read in one UNION ALL, summed per student and learning area by a
// GROUP BY into Tmp_Table_Area, the areas' and the students' values written from there. Kept
// as the reference the C++ computation must match value for value, type for type and note for
// note.

#include "GradePointsSql.h"
#include "core/Log.h"
#include "core/Trim.h"
#include "curriculum/Log.h"
#include "db/Database.h"
#include "school/ClassYear.h"
#include "school/StoredValueNote.h"

#include <functional>

namespace curriculumtest {

using namespace curriculum;

namespace sqlrule {

QString yearFilled(int grade) { return school::classYearEnteredSql(QStringLiteral("Year0%1").arg(grade)); }

// The statements of one run. The counted subject rows of the level's tables are read once, in
// one UNION ALL, and summed per student and learning area into Tmp_Table_Area; the student
// totals are the sums of his areas' sums, so no subject row is copied or read twice.
// The run's statements and what reads the grades they leave out (see refusedRowsSql).
struct RunSql {
    QStringList statements;
    QString refusedRows; // SCLINK, EDCODE, DEST, GP of the counted rows whose grade is refused
    QStringList sources; // the subject tables read
};

RunSql statements(const Cohort &c, Scope scope, const GpaSettings &s)
{
    const bool all = scope == Scope::All;
    const auto who = [scope](const QString &column) { return whoSql(scope, column); };
    const bool a = c.shellLevel().isPrimary();
    const QString student = c.quoted(QStringLiteral("Student"));
    const QString eduAB = c.quoted(QStringLiteral("Edu_AB"));
    const QString w = a ? QStringLiteral("ifnull(a.EDUNIT,0)*1.0/40.0") : QStringLiteral("ifnull(a.EDUNIT,0)*1.0");
    // An average is taken from whole numbers: units and grades in hundredths, so that points ÷
    // weights is the average × 100 exactly (level A's hours ÷ 40 cancel out), whatever the order
    // of the rows. It is cut to two decimals (integer division) or rounded half up; NULL when
    // the weights are 0.
    const auto average = [&](const QString &points, const QString &weights) {
        return s.cutAv == QLatin1String("1")
            ? QStringLiteral("ROUND((%1)/(%2)/100.0,2)").arg(points, weights)
            : QStringLiteral("ROUND((2*(%1)+(%2))/(2*(%2))/100.0,2)").arg(points, weights);
    };

    QStringList sql;
    sql << QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Table_Area");

    // The counted subject rows: graded anything but "ร", of a student who took the grade and did
    // not leave it out (in all mode an enrolled one), with their weight W and learning area; a
    // subject's area is its DESCODE, else the first letter of its code.
    const QList<CountedTable> sources = countedTables(c, s);
    const QString gp = a ? QStringLiteral("a.GP") : QStringLiteral("ifnull(a.GP,'0')");
    const QString unit = a ? QStringLiteral("a.EDUNIT") : QStringLiteral("ifnull(a.EDUNIT,0)");
    const QString area =
        QStringLiteral("CASE WHEN ifnull(a.DESCODE,'') <> '' THEN a.DESCODE ELSE substr(a.EDCODE,1,1) END");
    QStringList rows, refused;
    RunSql out;
    for (const CountedTable &src : sources) {
        out.sources << c.quoted(src.suffix);
        QString students = QStringLiteral("SELECT SCLINK FROM %1 WHERE CGPA0%2 <> '1' AND %3")
                               .arg(student)
                               .arg(src.flag)
                               .arg(yearFilled(src.grade));
        students +=
            all ? QStringLiteral(" AND STATUS = 'นักเรียน'") : QStringLiteral(" AND ") + who(QStringLiteral("SCLINK"));
        // K and V: the grade as the grade reader reads it (temp.Tmp_Grade_Read, filled by the run).
        rows << QStringLiteral(
                    "SELECT a.SCLINK AS SCLINK, %1 AS AREA, a.Status AS STATUS, %2 AS GP, %3 AS EDUNIT, %4 AS W, "
                    "CAST(round(ifnull(a.EDUNIT,0)*100) AS INTEGER) AS H, g.K AS K, ifnull(g.V,0) AS V "
                    "FROM %5 a NOT INDEXED LEFT JOIN temp.Tmp_Grade_Read g ON g.GP = a.GP "
                    "WHERE ifnull(g.K,'') <> 'ร' AND a.SCLINK IN (%6)")
                    .arg(area, gp, unit, w, c.quoted(src.suffix), students);
        refused << QStringLiteral("SELECT a.SCLINK AS SCLINK, a.EDCODE AS EDCODE, a.DEST AS DEST, a.GP AS GP FROM %1 a "
                                  "JOIN temp.Tmp_Grade_Read g ON g.GP = a.GP WHERE g.K = 'X' AND a.SCLINK IN (%2)")
                       .arg(c.quoted(src.suffix), students);
    }
    out.refusedRows = QStringLiteral("SELECT ifnull(s.SNAME,''), ifnull(s.FNAME,''), ifnull(s.LNAME,''), "
                                     "ifnull(s.LICENSE,''), ifnull(r.EDCODE,''), ifnull(r.DEST,''), r.GP FROM (%1) r "
                                     "JOIN %2 s ON s.SCLINK = r.SCLINK ORDER BY length(s.LICENSE), s.LICENSE")
                          .arg(refused.join(QStringLiteral(" UNION ALL ")), student);

    // Sums per student and learning area. Each table is read in the order its rows were stored
    // (NOT INDEXED), whatever indexes it has: with hours that make no exact binary fraction of
    // 40 (36 hours: 0.9) the last bit of a sum depends on the order of its terms. A grade counts
    // in the averages with the value the grade reader gives it (a letter or a blank as 0), except
    // "ท" and a grade the reader refuses ("5", "มผ"), which count in the units only; at level A
    // a row without a grade (NULL) counts in the units only too. At levels B and C the credits of
    // status A and B (UA, UB) are the units themselves, passed when the grade is a number above 0.
    const QString averaged = QStringLiteral("a.GP IS NOT NULL AND ifnull(a.K,'') NOT IN ('ท','X')");
    QString areaSums = QStringLiteral("sum(CASE WHEN %1 THEN a.H*CAST(round(a.V*100) AS INTEGER) END) AS P, "
                                      "sum(CASE WHEN %1 THEN a.H END) AS W, "
                                      "sum(a.W) AS U, sum(CASE WHEN a.STATUS = 'A' THEN a.W END) AS UA, "
                                      "sum(CASE WHEN a.STATUS = 'B' THEN a.W END) AS UB")
                           .arg(averaged);
    if (!a) {
        const QString pass = QStringLiteral("a.K = 'N' AND a.V > 0 AND a.V <= 4");
        areaSums += QStringLiteral(", sum(CASE WHEN a.STATUS = 'A' AND %1 THEN a.EDUNIT END) AS PA"
                                   ", sum(CASE WHEN a.STATUS = 'B' AND %1 THEN a.EDUNIT END) AS PB")
                        .arg(pass);
    }
    sql << QStringLiteral(
               "CREATE TEMPORARY TABLE Tmp_Table_Area AS SELECT a.SCLINK AS SCLINK, a.AREA AS AREA, %1 FROM (%2) a "
               "GROUP BY a.SCLINK, a.AREA")
               .arg(areaSums, rows.join(QStringLiteral(" UNION ALL ")));
    sql << QStringLiteral("CREATE INDEX temp.Tmp_Table_Area_Index ON Tmp_Table_Area (SCLINK, AREA)");

    // A run for one or some students (after an edit, a re-applied template) leaves a student
    // without any class year as he is: no grade of his counts, and the totals he holds came from
    // elsewhere (the older program's import). The recompute-all command computes him.
    QStringList yearSet;
    for (int g = 1; g <= (a ? 6 : 3); ++g)
        yearSet << yearFilled(g);
    const QString hasYear = QStringLiteral("(") + yearSet.join(QStringLiteral(" OR ")) + QStringLiteral(")");
    const QString abCond = all
        ? QStringLiteral("SCLINK IN (SELECT SCLINK FROM %1 WHERE STATUS = 'นักเรียน')").arg(student)
        : who(QStringLiteral("SCLINK")) +
            QStringLiteral(" AND SCLINK IN (SELECT SCLINK FROM %1 WHERE %2)").arg(student, hasYear);
    // An area row without counted subjects gets "-" and empty units: the one-row aggregate
    // below reads NULL for them.
    sql << QStringLiteral(
               "UPDATE %1 SET (GP, EDUNIT, SYT1, SYT2) = (SELECT "
               "ifnull(max(CASE WHEN ifnull(s.U,0) = 0 THEN '-' ELSE printf('%.2f', ifnull(%2,'0.00')) END), '-'), "
               "max(s.U), max(s.UA), max(s.UB) FROM Tmp_Table_Area s WHERE s.SCLINK = %1.SCLINK AND s.AREA = "
               "%1.EDCODE) "
               "WHERE %3")
               .arg(eduAB, average(QStringLiteral("s.P"), QStringLiteral("s.W")), abCond);

    // Student totals: the sums of his areas (no row: every total empty).
    const QString stuCond =
        all ? QStringLiteral("STATUS = 'นักเรียน'") : who(QStringLiteral("SCLINK")) + QStringLiteral(" AND ") + hasYear;
    QString totals = QStringLiteral("(LeTGP, LETUNIT");
    QString values =
        QStringLiteral("%1, ROUND(sum(s.U),2)").arg(average(QStringLiteral("sum(s.P)"), QStringLiteral("sum(s.W)")));
    if (!a) {
        totals += QStringLiteral(", LEAUNIT, LEBUNIT, LEAPASS, LEBPASS");
        values += QStringLiteral(", sum(s.UA), sum(s.UB), sum(s.PA), sum(s.PB)");
    }
    totals += QLatin1Char(')');
    sql << QStringLiteral("UPDATE %1 SET %2 = (SELECT %3 FROM Tmp_Table_Area s WHERE s.SCLINK = %1.SCLINK) WHERE %4")
               .arg(student, totals, values, stuCond);

    // Share of the average in the final score, cut or rounded to two decimals, and the score.
    // Both factors are two-decimal values, so the cut takes them in whole hundredths: their
    // product is the share in millionths exactly (the floating product of 2.30 and 100 lies just
    // below 230 and would be cut to 2.29).
    const QString share = s.cutAv == QLatin1String("1")
        ? QStringLiteral(
              "ROUND((CAST(round(ifnull(LETGP,0)*100) AS INTEGER)*CAST(round(ifnull(LETPERCENT,0)*100) AS INTEGER))"
              "/10000/100.0,2)")
        : QStringLiteral("ROUND(ifnull(LETGP,0)*ifnull(LETPERCENT,0)/100.0,2)");
    sql << QStringLiteral("UPDATE %1 SET LETGP80 = %2, LEGP = %2 + ifnull(LETGP20,0) WHERE %3")
               .arg(student, share, stuCond);

    sql << QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Table_Area");
    out.statements = sql;
    return out;
}

// Reads every grade text of the sources once (core::readGrade) into temp.Tmp_Grade_Read: GP the
// text as stored, K "N" a number (V its value), "B" blank, "X" refused, or the letter as read
// ("ร", "ท", "มส", "ขส"). Returns whether a text was refused. The table stays after the run (the
// statements of recomputeScript read it), made afresh by the next.
bool readGrades(db::Database &db, const QStringList &sources)
{
    db.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Grade_Read; "
                                 "CREATE TEMPORARY TABLE Tmp_Grade_Read (GP TEXT PRIMARY KEY, K TEXT, V REAL)"));
    db::Statement add =
        db.prepare(QStringLiteral("INSERT OR IGNORE INTO temp.Tmp_Grade_Read (GP, K, V) VALUES (?, ?, ?)"));
    bool refused = false;
    for (const QString &table : sources)
        for (const QVariantList &r :
             db.rows(QStringLiteral("SELECT DISTINCT GP FROM %1 WHERE GP IS NOT NULL").arg(table))) {
            const QString text = r.value(0).toString();
            const AveragedGrade g = averagedGrade(text);
            QString kind;
            switch (g.kind) {
            case AveragedGrade::Kind::Number:
                kind = QStringLiteral("N");
                break;
            case AveragedGrade::Kind::Blank:
                kind = QStringLiteral("B");
                break;
            case AveragedGrade::Kind::Refused:
                kind = QStringLiteral("X");
                break;
            case AveragedGrade::Kind::Letter:
                kind = g.text;
                break;
            }
            refused = refused || g.kind == AveragedGrade::Kind::Refused;
            add.reset();
            add.bind(1, text);
            add.bind(2, kind);
            add.bind(3, g.value);
            add.exec();
        }
    return refused;
}

// Runs the statements in one transaction, `prepare` first and the grades read; throws db::Error.
GpaOutcome runStatements(db::Database &db, const RunSql &sql, const QString &scLink,
                         const std::function<void()> &prepare = {})
{
    GpaOutcome out;
    try {
        db::Transaction tx(db);
        if (prepare)
            prepare();
        const bool refused = readGrades(db, sql.sources);
        const auto bound = [&](const QString &s) {
            db::Statement st = db.prepare(s);
            if (st.parameterCount() > 0)
                st.bind(QStringLiteral(":sclink"), scLink);
            return st;
        };
        for (const QString &s : sql.statements)
            bound(s).exec();
        if (refused) {
            db::Statement rows = bound(sql.refusedRows);
            while (rows.step())
                out.notes << refusedGradeNote(school::studentLabel(rows.value(0).toString(), rows.value(1).toString(),
                                                                   rows.value(2).toString(), rows.value(3).toString()),
                                              rows.value(4).toString() + QLatin1Char(' ') + rows.value(5).toString(),
                                              averagedGrade(rows.value(6).toString()));
        }
        tx.commit();
        out.ok = true;
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculum, QStringLiteral("runStatements"), e);
        out.error = QStringLiteral("คำนวณผลการเรียนไม่สำเร็จ: ") + e.message();
        try {
            db.execScript(
                QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Table_Student; DROP TABLE IF EXISTS temp.Tmp_Table_Area; "
                               "DROP TABLE IF EXISTS temp.Tmp_Table; DROP TABLE IF EXISTS temp.Tmp_Table_Keys"));
        } catch (const db::Error &caught) {
            core::logCaught(lcCurriculum, QStringLiteral("runStatements"), caught);
        }
    }
    return out;
}

} // namespace sqlrule

GpaOutcome recomputeResultsSql(db::Database &db, const Cohort &cohort, Scope scope, const GpaSettings &settings,
                               const QString &scLink, const QStringList &listed)
{
    if (settings.calGpa == QLatin1String("False"))
        return {};
    using namespace sqlrule;
    RunSql sql = statements(cohort, scope, settings);
    if (scope != Scope::Listed)
        return runStatements(db, sql, scLink);
    // The program dropped the keys among the statements, before the notes' query read them: a
    // listed student's refused grade failed the whole run. The reference leaves them.
    return runStatements(db, sql, QString(), [&] {
        db.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.Tmp_Table_Keys; "
                                     "CREATE TEMPORARY TABLE Tmp_Table_Keys (SCLINK VARCHAR(20) PRIMARY KEY)"));
        db::Statement add = db.prepare(QStringLiteral("INSERT OR IGNORE INTO temp.Tmp_Table_Keys (SCLINK) VALUES (?)"));
        for (const QString &k : listed) {
            add.reset();
            add.bind(1, k);
            add.exec();
        }
    });
}

} // namespace curriculumtest
