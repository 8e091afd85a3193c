/*
 * Works out subject grades from marks and a student's weighted average from the learning areas,
 * then writes them into dataset rows. The rules themselves (gradeRule, termGradeRule, weighting)
 * touch no database; applyGradeRule, applyTermGradeRule and recomputeWeighting gather their input
 * from a row and store the result. All three leave the row untouched when the calculation setting
 * is "False". Several sums and results pass through single precision on purpose, so changing a
 * type can change a stored value.
 */
#include "record/GradeRules.h"

#include "core/ValueReaders.h"
#include "curriculum/GradePoints.h"
#include "db/Dataset.h"
#include "school/Settings.h"

namespace record {

namespace {

// Compared exactly, case included: any other text, even "false", leaves the calculation switched
// on.
const QString False = QStringLiteral("False");

// A column the dataset lacks reads as 0, so rows with fewer mark columns can go through the same
// rules.
double asNumber(const db::Dataset &ds, const char *field)
{
    const db::Field f = ds.findField(QLatin1String(field));
    return f.isValid() ? f.asFloat() : 0.0;
}

float asSingle(const db::Dataset &ds, const char *field) { return float(asNumber(ds, field)); }

} // namespace

// Pads to two digits: grade 3 gives "YEAR03", grade 12 gives "YEAR12".
QString gradeYearField(int grade)
{
    return QStringLiteral("YEAR%1").arg(grade, 2, 10, QLatin1Char('0'));
}

// Percentages are worked out only when there are full marks and the start year is not after the
// grade year. Otherwise a non-zero stored percentage still yields a grade, with the three
// percentages left unset; failing that too, the outcome stays empty and nothing is written.
GradeOutcome gradeRule(const SubjectMarks &m, const QString &start, const QString &gradeYear)
{
    GradeOutcome out;
    const double fullTotal = m.syt[0] + m.syt[1] + m.syt[2] + m.syt[3];
    const QString e = core::dateTextYear(start);
    const QString y = gradeYear.trimmed();
    // The years are compared as text, which orders them correctly only while both have the same
    // number of digits. An empty grade year sorts before any year, so it leads to the stored
    // percentage.
    if (fullTotal != 0.0 && e.compare(y) <= 0) {
        const curriculum::PartPercents p = curriculum::partPercents(m.sy, m.syt);
        out.syp = p.term1;
        out.sys = p.term2;
        out.syt = p.year;
        out.gp = curriculum::gradeFromPercent(p.year);
    } else if (m.storedSyt != 0.0f) {
        out.gp = curriculum::gradeFromPercent(m.storedSyt);
    }
    return out;
}

// Sets fields on the row but neither starts an edit nor posts; that is left to the caller.
void applyGradeRule(db::Dataset &row, const QString &start, const QString &gradeYear, const QString &calGpa)
{
    if (calGpa == False)
        return;
    SubjectMarks m;
    static const char *const sy[] = {"SY1", "SY2", "SY3", "SY4"};
    static const char *const syt[] = {"SYT1", "SYT2", "SYT3", "SYT4"};
    for (int i = 0; i < 4; ++i) {
        m.sy[i] = asNumber(row, sy[i]);
        m.syt[i] = asNumber(row, syt[i]);
    }
    m.storedSyt = asSingle(row, "SYT");
    const GradeOutcome out = gradeRule(m, start, gradeYear);
    // Written as the single-precision value it is, not rounded to the column's two decimals.
    if (out.syp)
        row.setValue(QStringLiteral("SYP"), double(*out.syp));
    if (out.sys)
        row.setValue(QStringLiteral("SYS"), double(*out.sys));
    if (out.syt)
        row.setValue(QStringLiteral("SYT"), double(*out.syt));
    if (out.gp)
        row.setValue(QStringLiteral("GP"), *out.gp);
}

// The full marks only decide whether there is anything to grade. The grade comes from the score
// total itself, taken as a percentage, and a grade that isKeptGrade recognises is left alone.
TermOutcome termGradeRule(const TermMarks &m)
{
    TermOutcome out;
    const float full = m.full[0] + m.full[1] + m.full[2];
    if (full == 0.0f)
        return out;
    out.syt = curriculum::scoreTotal(m.score[0], m.score[1], m.score[2]);
    if (!curriculum::isKeptGrade(m.gp))
        out.gp = curriculum::gradeFromPercent(double(out.syt));
    return out;
}

void applyTermGradeRule(db::Dataset &row, const QString &calGpa)
{
    if (calGpa == False)
        return;
    TermMarks m;
    static const char *const full[] = {"SYT1", "SYT2", "SYT3"};
    static const char *const score[] = {"SYP", "SYS", "SYF"};
    for (int i = 0; i < 3; ++i) {
        m.full[i] = asSingle(row, full[i]);
        m.score[i] = asNumber(row, score[i]);
    }
    m.gp = row.field(QStringLiteral("GP")).asString();
    const TermOutcome out = termGradeRule(m);
    // SYT is written on every call, even when the full marks are zero, whereas GP is written only
    // when the grade really changes.
    row.setValue(QStringLiteral("SYT"), double(out.syt));
    if (out.gp && *out.gp != m.gp)
        row.setValue(QStringLiteral("GP"), *out.gp);
}

// Averages syt3 weighted by syt1. Weights 2 and 1 with values 80 and 50 give sums 3 and 210, so
// syt1 is 3 and syt3 is 70. With no areas or a zero weight sum the division is skipped and the
// defaults stay.
Weighting weighting(const QList<AreaWeight> &areas)
{
    float s1 = 0, s13 = 0;
    for (const AreaWeight &a : areas) {
        s1 += float(a.syt1);
        s13 += float(double(float(a.syt1)) * double(float(a.syt3)));
    }
    Weighting w;
    if (s1 != 0.0f) {
        w.syt1 = s1;
        w.syt3 = double(s13) / double(s1);
    }
    return w;
}

// Needs an open dataset standing on a row; otherwise it returns false and changes nothing.
bool recomputeWeighting(db::Database &db, const curriculum::Cohort &cohort, db::Dataset &students)
{
    const curriculum::GpaSettings settings = curriculum::readGpaSettings(db, cohort);
    if (settings.calGpa == False || !students.isOpen() || students.row() < 0)
        return false;
    const QString sclink = students.field(QStringLiteral("SCLINK")).asString().trimmed();
    QList<AreaWeight> areas;
    const auto rows = db.rows(QStringLiteral("SELECT SYT1, SYT3 FROM %1 WHERE SCLink = ?")
                                  .arg(cohort.quoted(QStringLiteral("Edu_AB"))),
                              {sclink});
    // A null column reads as 0: a null weight drops the area from the average, while a null value
    // with a weight lowers it.
    for (const QVariantList &r : rows)
        areas.append({r.value(0).toDouble(), r.value(1).toDouble()});
    // An edit the caller already has open is joined, not restarted, and the post below then saves
    // the caller's pending changes too.
    if (!students.isEditing())
        students.edit();
    const Weighting w = weighting(areas);
    const double share = curriculum::gradeShare(db, students.field(QStringLiteral("LETGP")).asFloat(),
                                                students.field(QStringLiteral("LETPERCENT")).asFloat(), settings.cutAv);
    students.setValue(QStringLiteral("SYT1"), w.syt1);
    students.setValue(QStringLiteral("SYT2"), w.syt2);
    students.setValue(QStringLiteral("SYT3"), w.syt3);
    students.setValue(QStringLiteral("SYT4"), w.syt4);
    students.setValue(QStringLiteral("LETGP80"), share);
    // LEGP from LETGP80 as the field now holds it.
    students.setValue(QStringLiteral("LEGP"),
                      students.field(QStringLiteral("LETGP80")).asFloat() +
                          students.field(QStringLiteral("LETGP20")).asFloat());
    if (students.isEditing())
        students.post();
    return true;
}

} // namespace record
