/*
 * Computes credit-weighted grade averages for a student, per learning area and overall, and builds
 * the list of such rows for a cohort. Subject rows are read for the flagged terms and turned into
 * whole numbers, filtered by area, and summed into a GpaSums that divides only at the end. One
 * GpaSums is carried through the areas, so the overall average is ready only after the last of
 * them. Grades that averagedGrade refuses stay out of the sums and travel separately, ending as
 * notes on the cohort's rows.
 */
#include "curriculum/TermAverage.h"
#include "core/Feedback.h"
#include "curriculum/GradePoints.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "school/Level.h"
#include "school/Settings.h"
#include "school/StoredValueNote.h"
#include <algorithm>
#include <cmath>
#include <iterator>

namespace curriculum {

// Drops the kind of the reading, so code that must leave refused grades out calls averagedGrade
// itself, as subjects() does.
double gradeValue(const QString &text) { return averagedGrade(text).value; }

double GpaSums::average(const QString &cutAv) const
{
    // No counted credits gives 0 instead of a division by zero.
    if (units == 0)
        return 0;
    // Only the exact text "0" turns the cut off; any other value cuts to two decimals.
    if (cutAv == QLatin1String("0"))
        return double(points) / double(units) / 1e4;
    // points / units = average × 10^4; cut at 10^2, in whole numbers.
    const qint64 den = units * 100;
    qint64 q = points / den;
    // Integer division truncates toward zero, so a negative quotient with a remainder needs one
    // step down.
    if ((points % den != 0) && ((points < 0) != (den < 0)))
        --q; // floor for negative values
    return double(q) / 100.0;
}

// The GPAX lists and files of every level are cut by level C's setting.
QString termAverageCutAv(db::Database &db)
{
    return school::readSetting(db, school::Level::C().settingsZone(QStringLiteral("A")), QStringLiteral("CutAV"));
}

QStringList reportTermFlags()
{
    // Position k - 1 stands for term k of six; only "*" includes a term, so the sixth is left out
    // here.
    return {QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("No")};
}

QStringList gpaxAreas()
{
    // The order fixes the index of each average in StudentAverages::areas. The codes must not be
    // prefixes of one another, or a subject would enter the overall sums twice.
    return {QStringLiteral("ท"), QStringLiteral("ค"), QStringLiteral("ว"), QStringLiteral("ส"), QStringLiteral("พ"),
            QStringLiteral("ศ"), QStringLiteral("ง"), QStringLiteral("อ"), QStringLiteral("I")};
}

namespace {

// Unit and grade are held × 10^4, so 1.5 credits are 15000 and sums stay exact.
struct Subject {
    QString code, area;
    qint64 unit, grade;
    bool refused; // a grade the reader refuses: counted nowhere
};

// The student's subjects of the flagged terms; the grades the reader refuses go to leftOut too.
QList<Subject> subjects(db::Database &db, const Cohort &cohort, const QString &sclink, const QStringList &flags,
                        QList<LeftOutGrade> *leftOut)
{
    QList<Subject> out;
    for (int k = 1; k <= 6; ++k) {
        // A list shorter than six yields an empty text here, which skips the term.
        if (flags.value(k - 1) != QLatin1String("*"))
            continue;
        // k = 1 to 6 becomes year and term 1-1, 1-2, 2-1, 2-2, 3-1, 3-2.
        const QString table = cohort.table(cohort.subjectSuffix((k + 1) / 2, 2 - k % 2, false));
        const QStringList columns{QStringLiteral("EDCODE"), QStringLiteral("DESCODE"), QStringLiteral("EDUNIT"),
                                  QStringLiteral("GP"), QStringLiteral("DEST")};
        // Credits kept as text ("๑.๕") count as their reader reads them.
        QList<QVariantList> rows = db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ? ORDER BY rowid")
                                               .arg(columns.join(u','), db::quoteIdent(table)),
                                           {sclink});
        db::readStoredRows(rows, table, columns);
        for (const QVariantList &r : rows) {
            const AveragedGrade grade = averagedGrade(r.value(3).toString());
            const bool refused = grade.kind == AveragedGrade::Kind::Refused;
            out.append({r.value(0).toString(), r.value(1).toString().trimmed(), qRound64(r.value(2).toDouble() * 1e4),
                        qRound64(grade.value * 1e4), refused});
            // Rows without a code are not reported, since average() skips them whatever their
            // grade.
            if (refused && leftOut && !r.value(0).toString().isEmpty())
                leftOut->append({(r.value(0).toString() + QLatin1Char(' ') + r.value(4).toString()).trimmed(), grade});
        }
    }
    return out;
}

// Adds the subjects of the area to sums and returns the area's own average.
double average(const QList<Subject> &subjects, const QString &area, GpaSums &sums, const QString &cutAv)
{
    GpaSums own;
    for (const Subject &s : subjects) {
        if (s.code.isEmpty() || s.refused)
            continue;
        // The stored area decides; the start of the subject code is used only when the area is
        // blank. A subject matching no listed area is missing from the overall average too.
        const QString byArea = s.area.left(area.size());
        if (!(byArea.isEmpty() ? s.code.left(area.size()) == area : byArea == area))
            continue;
        own.units += s.unit;
        own.points += s.unit * s.grade;
    }
    sums.units += own.units;
    sums.points += own.points;
    return own.average(cutAv);
}

} // namespace

// Adds to sums without clearing it, so a caller can pass the same object for several areas and
// take the overall average from it. Refused grades are skipped without being reported.
double subjectAreaAverage(db::Database &db, const Cohort &cohort, const QString &sclink, const QString &area, const QStringList &flags,
                  GpaSums &sums, const QString &cutAv)
{
    return average(subjects(db, cohort, sclink, flags, nullptr), area, sums, cutAv);
}

StudentAverages studentAverages(db::Database &db, const Cohort &cohort, const QString &sclink, const QStringList &flags,
                                const QString &cutAv)
{
    StudentAverages out;
    const QList<Subject> subj = subjects(db, cohort, sclink, flags, &out.leftOut);
    const QStringList areas = gpaxAreas();
    GpaSums sums;
    for (int i = 0; i < areas.size(); ++i)
        out.areas[i] = average(subj, areas[i], sums, cutAv);
    // Weighted by credits over all the areas, not the mean of the area averages, which may already
    // be cut.
    out.overall = sums.average(cutAv);
    return out;
}

QList<GpaxRow> cohortGpaxRows(db::Database &db, const Cohort &cohort, const QString &plan, const QStringList &flags,
                                const QString &cutAv, core::Progress *progress)
{
    QList<GpaxRow> out;
    const QString student = cohort.table(QStringLiteral("Student"));
    if (!db.tableExists(student))
        return out;
    QString sql = QStringLiteral("SELECT SCLINK, LICENSE, SNAME, FNAME, LNAME, IDCODE FROM %1 WHERE STATUS = 'นักเรียน'").arg(db::quoteIdent(student));
    QVariantList args;
    // The plan by its name as read on both sides (a student's plan name kept with a pasted blank
    // is the plan's).
    if (!plan.isEmpty())
        sql += QStringLiteral(" AND ") +
            db::sameNameCondition(db, db::quoteIdent(student), QStringLiteral("DEST"), plan, args);
    QList<QVariantList> students = db.rows(sql + QStringLiteral(" ORDER BY LICENSE COLLATE BINARY"), args);
    // The names must stay in the order of the SELECT, as the values are matched to them by
    // position.
    db::readStoredRows(students, student,
                       QStringLiteral("SCLINK LICENSE SNAME FNAME LNAME IDCODE").split(QLatin1Char(' ')));
    if (progress)
        progress->begin(QStringLiteral("กำลังคำนวณ..."), int(students.size()));
    for (const QVariantList &s : students) {
        GpaxRow row;
        row.sclink = s.value(0).toString();
        row.license = s.value(1).toString();
        row.fullName = s.value(2).toString() + s.value(3).toString() + QStringLiteral("  ") + s.value(4).toString();
        row.idcode = s.value(5).toString();
        const StudentAverages a = studentAverages(db, cohort, row.sclink, flags, cutAv);
        for (const LeftOutGrade &g : a.leftOut)
            row.notes << refusedGradeNote(
                school::studentLabel(s.value(2).toString(), s.value(3).toString(), s.value(4).toString(), row.license),
                g.subject, g.grade);
        std::copy(std::begin(a.areas), std::end(a.areas), std::begin(row.areas));
        row.overall = a.overall;
        out.append(row);
        if (progress)
            progress->setValue(int(out.size()));
    }
    if (progress)
        progress->end();
    return out;
}

} // namespace curriculum
