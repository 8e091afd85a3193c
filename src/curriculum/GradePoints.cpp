/*
 * Reads stored grades, works out percentages and totals, and starts the recomputation of a
 * cohort's derived values. Stored grades pass through one reader, and both the SQL condition and
 * the notes rest on its verdict. The percentage routines build on one another down to a single
 * guarded division. The recompute entry points differ in where their settings come from and which
 * students they cover, and hand the work to one shared computation.
 */
#include "curriculum/GradePoints.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "curriculum/RecomputeRun.h"
#include "curriculum/RecomputeSql.h"
#include "db/Database.h"
#include "school/ClassYear.h"
#include "school/Settings.h"
#include "school/StoredValueNote.h"

#include <functional>

namespace curriculum {

QString gradeFromPercent(double p)
{
    // Highest bound first, as the first band reached wins: 79.9 misses 80 and gives 3.5. Nothing
    // is rounded up, and a value below 50 falls through to 0.
    static const struct { double bound; const char *grade; } bands[] = {
        {80, "4"}, {75, "3.5"}, {70, "3"}, {65, "2.5"}, {60, "2"}, {55, "1.5"}, {50, "1"}};
    for (const auto &b : bands)
        if (p >= b.bound)
            return QString::fromLatin1(b.grade);
    return QStringLiteral("0");
}

AveragedGrade averagedGrade(const QString &stored)
{
    const core::ReadValue read = core::readGrade(stored);
    AveragedGrade g;
    if (read.blank)
        return g;
    // Refusal is tested before the number, so a numeric text the reader rejects, such as 5, never
    // becomes a value.
    if (!read.ok()) {
        g.kind = AveragedGrade::Kind::Refused;
        g.text = core::trimControl(stored);
        g.refusal = read.refusal;
        return g;
    }
    g.text = read.text;
    bool number = false;
    g.value = read.text.toDouble(&number);
    g.kind = number ? AveragedGrade::Kind::Number : AveragedGrade::Kind::Letter;
    if (!number)
        g.value = 0;
    return g;
}

QString refusedGradeNote(const QString &whose, const QString &subject, const AveragedGrade &grade)
{
    return school::storedValueNote(whose, QStringLiteral("ผลการเรียนวิชา %1 ").arg(subject.trimmed()), grade.text,
                                   grade.refusal, QStringLiteral("ไม่นับในผลการเรียนเฉลี่ย"));
}

QList<StoredGrade> storedGrades(db::Database &db, const QString &table, const QString &column)
{
    QList<StoredGrade> out;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL")
                                             .arg(db::quoteIdent(column), db::quoteIdent(table))))
        out.append({r.value(0), averagedGrade(r.value(0).toString())});
    return out;
}

bool isKeptGrade(const QString &gp)
{
    const QString g = gp.trimmed();
    return g == QStringLiteral("ร") || g == QStringLiteral("มส") || g == QStringLiteral("ขส");
}

SqlCondition gradedSql(db::Database &db, const QString &table, const QString &column, const QString &expression)
{
    SqlCondition graded;
    // Each stored text bound back as it was read (a text, or a number where one is stored).
    for (const StoredGrade &g : storedGrades(db, table, column))
        if (g.read.kind == AveragedGrade::Kind::Number)
            graded.values << g.stored;
    // With no numeric grade stored the condition is a constant false with nothing to bind.
    // Otherwise marks and values match one to one: stored 4, 4.0 and ร give two of each.
    if (graded.values.isEmpty()) {
        graded.sql = QStringLiteral("0");
        return graded;
    }
    graded.sql = QStringLiteral("%1 IN (%2)")
                     .arg(expression, QStringList(graded.values.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    return graded;
}

float scorePercent(double score, double full)
{
    // The quotient is worked out in double and narrowed once, at the end.
    return full != 0 ? float(score / full * 100.0) : 0.0f;
}

float termPercent(double a, double b, double fullA, double fullB)
{
    // A part without a full mark is dropped along with its score: 30 of 50 beside 10 of 0 gives
    // 60, not 80.
    if (fullA != 0 && fullB != 0)
        return scorePercent(a + b, fullA + fullB);
    if (fullA != 0)
        return scorePercent(a, fullA);
    if (fullB != 0)
        return scorePercent(b, fullB);
    return 0.0f;
}

PartPercents partPercents(const double parts[4], const double fullMarks[4])
{
    PartPercents p;
    p.term1 = termPercent(parts[0], parts[1], fullMarks[0], fullMarks[1]);
    p.term2 = termPercent(parts[2], parts[3], fullMarks[2], fullMarks[3]);
    // Divides the sums instead of averaging the terms: 32 of 40 and 30 of 60 give 80 and 50, but
    // the year is 92 less 30, that is 62 of 100, not 65.
    p.year = scorePercent(parts[0] + parts[1] + parts[2] + parts[3],
                          fullMarks[0] + fullMarks[1] + fullMarks[2] + fullMarks[3]);
    return p;
}

float scoreTotal(double inCourse, double midTerm, double finalPart) { return float(inCourse + midTerm + finalPart); }

QList<int> countedGrades(const Cohort &cohort, const GpaSettings &settings)
{
    QList<int> grades;
    const school::Level &level = cohort.shellLevel();
    // Only the text 16, blanks aside, widens the span to grade 1; a missing key, read as Nil,
    // starts at grade 4.
    const int first = level.choosesAverageSpan() && settings.calGpa16.trimmed() != QLatin1String("16") ? 4 : 1;
    const int last = level.gradeCount();
    for (int g = first; g <= last; ++g)
        grades << g;
    return grades;
}

QString emptyYearHint(const Cohort &cohort, const GpaSettings &settings, const std::function<QString(int grade)> &yearOf)
{
    QStringList missing;
    // Walks the counted grades only, so an empty year in a grade the averages leave out is not
    // reported.
    for (int g : countedGrades(cohort, settings))
        if (!school::classYearEntered(yearOf(g)))
            missing << cohort.classText(g);
    if (missing.isEmpty())
        return {};
    return QStringLiteral("ยังไม่นับผลการเรียนชั้น %1 ในผลรวมและผลการเรียนเฉลี่ย เพราะยังไม่ได้กรอกปีการศึกษาของชั้นนั้น")
        .arg(missing.join(QStringLiteral(", ")));
}

QString gradeShareSql(const QString &average, const QString &percent, const QString &cutAv)
{
    // The casts make the cut a whole-number division: 3.57 at 80 is 357 × 8000 = 2856000, over
    // 10000 is 285, so 2.85. The other branch rounds 2.856 to 2.86.
    return cutAv == QLatin1String("1")
        ? QStringLiteral("ROUND((CAST(round(ifnull(%1,0)*100) AS INTEGER)*CAST(round(ifnull(%2,0)*100) AS INTEGER))"
                         "/10000/100.0,2)")
              .arg(average, percent)
        : QStringLiteral("ROUND(ifnull(%1,0)*ifnull(%2,0)/100.0,2)").arg(average, percent);
}

double gradeShare(db::Database &db, double average, double percent, const QString &cutAv)
{
    // The numbered marks stand in for the two expressions, so the average must be bound first and
    // the percentage second.
    return db
        .scalar(QStringLiteral("SELECT ") + gradeShareSql(QStringLiteral("?1"), QStringLiteral("?2"), cutAv),
                {average, percent})
        .toDouble();
}

GpaSettings readGpaSettings(db::Database &db, const Cohort &cohort)
{
    const QString zone = cohort.zone(QStringLiteral("A"));
    GpaSettings s;
    s.calGpa = school::readSetting(db, zone, QStringLiteral("CalGPA"));
    s.cutAv = school::readSetting(db, zone, QStringLiteral("CutAV"));
    s.calGpa16 = school::readSetting(db, zone, QStringLiteral("CalGPA16"));
    return s;
}

GpaOutcome recomputeResults(db::Database &db, const Cohort &cohort, const QString &scLink, const MakerScript &script)
{
    // Settings are read afresh on each call, so a change in them counts from the next run.
    return recomputeResultsWith(db, cohort, scLink, readGpaSettings(db, cohort), script);
}

QString recomputeScriptName(const Cohort &cohort)
{
    return cohort.shellLevel().isPrimary() ? QStringLiteral("คำนวณผลการเรียนทั้งหมด") : QStringLiteral("คำนวณใหม่ทั้งหมด");
}

QString recomputeScript(db::Database &db, const Cohort &cohort, const QString &scLink, const GpaSettings &settings)
{
    const bool all = scLink == kAllStudents;
    const recompute::RunSql sql =
        recompute::runStatements(db, cohort, all ? recompute::Scope::All : recompute::Scope::One, settings);
    QStringList parts;
    parts << sql.students << sql.subjects << sql.areas << sql.writeArea << sql.writeAreaWorked << sql.writeTotals;
    QString text;
    // Loops over copies, because the student's key replaces its mark as a quoted literal; a run
    // for all students has no key to write in.
    for (QString s : std::as_const(parts)) {
        if (!all)
            s.replace(QStringLiteral(":sclink"), db::quoteLiteral(scLink));
        text += s + QStringLiteral(" ;\n");
    }
    return text;
}

GpaOutcome recomputeResultsWith(db::Database &db, const Cohort &cohort, const QString &scLink,
                                const GpaSettings &settings, const MakerScript &script)
{
    // Tested before the script is kept, so a switched-off level leaves no script either. The
    // default outcome has ok false and an empty error, which lets a caller tell this from a
    // failure.
    if (settings.calGpa == QLatin1String("False"))
        return {};
    const bool all = scLink == kAllStudents;
    if (script.enabled())
        script.save(cohort.componentName(), recomputeScriptName(cohort), recomputeScript(db, cohort, scLink, settings));
    return recompute::runComputation(db, cohort, all ? recompute::Scope::All : recompute::Scope::One, settings, scLink);
}

GpaOutcome recomputeResultsOf(db::Database &db, const Cohort &cohort, const QStringList &scLinks,
                              const GpaSettings &settings)
{
    if (settings.calGpa == QLatin1String("False"))
        return {};
    // The single key stays empty because the Listed scope takes its students from the list.
    return recompute::runComputation(db, cohort, recompute::Scope::Listed, settings, QString(), scLinks);
}

} // namespace curriculum
