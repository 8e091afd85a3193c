/*
 * Moves the scores of one subject and class between the yearly cohort tables and an in-memory
 * sheet dataset, and applies the grading rule on the way. A sheet is filled by
 * appendSheetStudents, which joins each enrolled student to the subject row of the chosen plan.
 * While it is edited, applyScoreRule turns scores into totals and grades, and
 * refuseScoreOutsideFullMarks throws when a score doesn't fit its full mark. saveGradeEntry then
 * checks every row again, writes full marks, student particulars and subject rows in one
 * transaction, and recomputes each student's results last. Level A works with four part scores and
 * the other levels with three, so most steps branch on the level.
 */
#include "curriculum/GradeEntry.h"
#include "core/Feedback.h"
#include "core/NumberPattern.h"
#include "core/ValueReaders.h"
#include "curriculum/Log.h"
#include "db/ColumnKinds.h"
#include "db/Dataset.h"
#include "school/Level.h"
#include "school/SchoolRecord.h"
#include "school/Settings.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace curriculum {

namespace {

// Index i of both arrays and of FullMarks::f means the same part: in a subject row SY2 is the
// score and SYT2 its full mark, both paired with f[1].
const char *const kPartColumns[] = {"SY1", "SY2", "SY3", "SY4"};
const char *const kFullColumns[] = {"SYT1", "SYT2", "SYT3", "SYT4"};

// The fourteen score columns and the three grades that go both ways between EDU and a subject row.
const QStringList kNumberColumns = {QStringLiteral("SY1"),  QStringLiteral("SY2"),  QStringLiteral("SY3"),
                                    QStringLiteral("SY4"),  QStringLiteral("SYT1"), QStringLiteral("SYT2"),
                                    QStringLiteral("SYT3"), QStringLiteral("SYT4"), QStringLiteral("SYP"),
                                    QStringLiteral("SYS"),  QStringLiteral("SYF"),  QStringLiteral("SYE"),
                                    QStringLiteral("SYT"),  QStringLiteral("EdUnit")};
// Text columns, unlike the numeric list above. saveGradeEntry appends them after the numbers in
// both its SET list and its bound values, so the two lists must be walked in the same order in
// both places.
const QStringList kGradeColumns = {QStringLiteral("GPP"), QStringLiteral("GPS"), QStringLiteral("GP")};

QString grade(float p) { return gradeFromPercent(double(p)); }

// The scores typed into a sheet row, and what the rule makes of them (percentages, total).
QStringList typedScoreColumns(bool levelA)
{
    // SYP, SYS and SYF are typed input only outside level A; at level A the teacher's input is SY1
    // to SY4.
    return levelA
        ? QStringList{QStringLiteral("SY1"), QStringLiteral("SY2"), QStringLiteral("SY3"), QStringLiteral("SY4")}
        : QStringList{QStringLiteral("SYP"), QStringLiteral("SYS"), QStringLiteral("SYF")};
}
QStringList derivedScoreColumns(bool levelA)
{
    // At level A SYP and SYS are results of the rule, while for the other levels they are typed
    // scores. Listing them as derived there would make the blanking of unscored rows wipe input
    // columns.
    return levelA ? QStringList{QStringLiteral("SYP"), QStringLiteral("SYS"), QStringLiteral("SYT")}
                  : QStringList{QStringLiteral("SYT")};
}

// A student's room or number written back as text: whole numbers without decimals.
QString numberText(const QVariant &v)
{
    if (v.isNull())
        return QString();
    return core::formatNumberPattern(QStringLiteral("0.##"), v.toDouble());
}

// A stored score, full mark or credit as its column's reader reads it (a "๑๕" kept from before
// the reader existed is 15); none, or a text the reader refuses, is 0.
double storedNumber(const QString &table, const QString &column, const QVariant &v)
{
    // A null is answered here as 0, so the reader only meets real values.
    if (v.isNull())
        return 0;
    // The reader depends on the table and column as well as the value, so callers must pass the
    // column the value really came from.
    const db::ColumnValue read = db::ColumnReader(table, column).read(v);
    return read.refused() ? 0 : read.value().toDouble();
}

QSet<QString> upperColumns(db::Database &db, const QString &table)
{
    // Names are folded to upper case because the column lists here mix cases ("EdUnit"); every
    // lookup in the set must fold its name too. Callers use it to skip columns a subject table
    // doesn't have.
    QSet<QString> out;
    for (const QString &c : db.columns(table))
        out.insert(c.toUpper());
    return out;
}

} // namespace

QString SheetClass::subjectSuffix(const QString &term) const
{
    // A blank or non-numeric term becomes 0 through toInt, so a sheet without a term is passed on
    // as term 0.
    return cohort.subjectSuffix(grade, term.trimmed().toInt(), false);
}

std::optional<SheetClass> sheetClass(const QString &cohortYear, const QString &classText)
{
    // An unknown class text and a kindergarten class both give no sheet, so callers must test the
    // result before using the cohort.
    const school::ClassInfo *c = school::classInfo(classText);
    if (!c || c->kindergarten)
        return std::nullopt;
    // The values are positional and must follow the member order of SheetClass. The last one is
    // the ending that is appended to Room, No_ and Year to name the student columns of this grade.
    return SheetClass{Cohort{c->level, cohortYear}, c->text, c->gradeInLevel, school::gradeColumnEnding(c->text)};
}

// Works on plain values only, so the dataset overload below can compare the row before and after
// and write just the differences.
void applyScoreRule(bool levelA, bool calGpa, const FullMarks &m, ScoreRow &r)
{
    const double *f = m.f;
    if (levelA) {
        // With calculation off at level A, the row stays exactly as it was, full marks included.
        if (!calGpa)
            return;
        const PartPercents p = partPercents(r.sy, f);
        for (int i = 0; i < 4; ++i)
            r.syt[i] = f[i];
        r.syp = p.term1;
        r.sys = p.term2;
        r.syt_ = p.year;
        // When the four full marks add up to 0 there is nothing to grade against, so the grades
        // keep their old text although the percentages above were replaced.
        if (f[0] + f[1] + f[2] + f[3] != 0) {
            r.gpp = grade(p.term1);
            r.gps = grade(p.term2);
            r.gp = grade(p.year);
        }
        return;
    }
    for (int i = 0; i < 3; ++i)
        r.syt[i] = f[i];
    const float sum = scoreTotal(r.syp, r.sys, r.syf);
    r.syt_ = sum;
    // A grade that isKeptGrade recognises survives recalculation, while the total is still
    // updated. The level A branch has no such exception and replaces all three grades.
    if (f[0] + f[1] + f[2] != 0 && !isKeptGrade(r.gp))
        r.gp = grade(sum);
}

std::optional<QString> scoreOutsideFullMarks(bool levelA, const FullMarks &marks, const ScoreRow &row,
                                             const QString &student, const QString &subject)
{
    // Both levels are brought into one array so that the loops below can pair scores[i] with
    // marks.f[i]. The fourth entry is only a filler outside level A, where parts is 3 and it is
    // never looked at.
    const double scores[4] = {levelA ? row.sy[0] : row.syp, levelA ? row.sy[1] : row.sys, levelA ? row.sy[2] : row.syf,
                              levelA ? row.sy[3] : 0};
    // Builds the name used in the message: student "ก" with subject "ท11101" gives "ก วิชา
    // ท11101". With no student the joining space would lead the text, hence the second trim.
    QString whose = student.trimmed();
    if (!subject.trimmed().isEmpty())
        whose += QStringLiteral(" วิชา ") + subject.trimmed();
    whose = whose.trimmed();
    const int parts = levelA ? 4 : 3;
    // All full marks are checked before the first score, so an unusable full mark is reported as
    // itself and not as a student's wrong score. The first fault found ends the check.
    for (int i = 0; i < parts; ++i)
        if (const QString fault = core::fullMarkFault(marks.f[i]); !fault.isEmpty())
            return fault;
    for (int i = 0; i < parts; ++i)
        if (const QString fault = core::scoreFault(scores[i], marks.f[i], whose); !fault.isEmpty())
            return fault;
    return std::nullopt;
}

void refuseScoreOutsideFullMarks(bool levelA, const std::optional<FullMarks> &marks, db::Dataset &ds,
                                 const QString &student)
{
    // A column the dataset doesn't have reads as 0, so the same code serves sheets of either
    // level.
    const auto num = [&ds](const QString &name) {
        const db::Field f = ds.findField(name);
        return f.isValid() ? f.asFloat() : 0.0;
    };
    ScoreRow r;
    // The full marks saved in the row itself, used only when the caller passes none.
    FullMarks stored;
    for (int i = 0; i < 4; ++i) {
        r.sy[i] = num(QLatin1String(kPartColumns[i]));
        stored.f[i] = num(QLatin1String(kFullColumns[i]));
    }
    r.syp = num(QStringLiteral("SYP"));
    r.sys = num(QStringLiteral("SYS"));
    r.syf = num(QStringLiteral("SYF"));
    const auto text = [&ds](const QString &name) {
        const db::Field f = ds.findField(name);
        return f.isValid() ? f.asString().trimmed() : QString();
    };
    // The caller's name wins; otherwise the sheet's composed CalNAME is used, which may be missing
    // and then leaves the message without a name.
    const QString name = student.isEmpty() ? text(QStringLiteral("CalNAME")) : student;
    const QString subject = (text(QStringLiteral("EDCODE")) + QLatin1Char(' ') + text(QStringLiteral("DEST"))).trimmed();
    // Unlike the function it calls, this one throws, which stops the caller's edit or post with
    // the message as the error text.
    if (const std::optional<QString> message = scoreOutsideFullMarks(levelA, marks.value_or(stored), r, name, subject))
        throw db::Error(*message);
}

void applyScoreRule(bool levelA, bool calGpa, const FullMarks &marks, db::Dataset &ds)
{
    // This must come before the unscored branch below, which would otherwise write full marks into
    // a level A row even with calculation off.
    if (levelA && !calGpa)
        return;
    // A row without any score typed takes the full marks and keeps its grades (none): no
    // percentage, no total, no grade of 0 for a student not scored yet.
    const QStringList typed = typedScoreColumns(levelA);
    // A row counts as scored once a single typed column holds non-blank text. A typed 0 therefore
    // counts as a score and is graded, while a null doesn't.
    const bool scored = std::any_of(typed.begin(), typed.end(), [&ds](const QString &name) {
        const db::Field f = ds.findField(name);
        return f.isValid() && !f.isNull() && !f.asString().trimmed().isEmpty();
    });
    if (!scored) {
        // A null is written even when the new full mark is 0, since comparing numbers alone could
        // not tell the two apart. Values already equal are left alone.
        for (int i = 0; i < (levelA ? 4 : 3); ++i)
            if (const db::Field f = ds.findField(QLatin1String(kFullColumns[i]));
                f.isValid() && (f.isNull() || f.asFloat() != marks.f[i]))
                f.setValue(marks.f[i]);
        // Clearing a score takes its old percentages and total with it. The grade columns are not
        // in this list, so a grade entered by hand on an unscored row remains.
        for (const QString &name : derivedScoreColumns(levelA))
            if (const db::Field f = ds.findField(name); f.isValid() && !f.isNull())
                f.setValue(QVariant());
        return;
    }
    const auto num = [&ds](const QString &name) {
        const db::Field f = ds.findField(name);
        return f.isValid() ? f.asFloat() : 0.0;
    };
    const auto text = [&ds](const QString &name) {
        const db::Field f = ds.findField(name);
        return f.isValid() ? f.asString() : QString();
    };
    ScoreRow r;
    for (int i = 0; i < 4; ++i) {
        r.sy[i] = num(QLatin1String(kPartColumns[i]));
        r.syt[i] = num(QLatin1String(kFullColumns[i]));
    }
    r.syp = num(QStringLiteral("SYP"));
    r.sys = num(QStringLiteral("SYS"));
    r.syf = num(QStringLiteral("SYF"));
    r.syt_ = num(QStringLiteral("SYT"));
    r.gpp = text(QStringLiteral("GPP"));
    r.gps = text(QStringLiteral("GPS"));
    r.gp = text(QStringLiteral("GP"));
    // The copy is what the setters below compare against, so it has to be taken before the rule
    // changes r.
    const ScoreRow before = r;
    applyScoreRule(levelA, calGpa, marks, r);

    // A null column was read as 0, so a result of 0 would look unchanged; the null test makes sure
    // a scored row gets a real 0 stored.
    const auto setNum = [&ds](const QString &name, double was, double now) {
        const db::Field f = ds.findField(name);
        if (f.isValid() && (now != was || f.isNull()))
            f.setValue(now);
    };
    const auto setText = [&ds](const QString &name, const QString &was, const QString &now) {
        const db::Field f = ds.findField(name);
        if (f.isValid() && now != was)
            f.setValue(now);
    };
    // Outside level A only three full marks exist, so SYT4 is not touched.
    for (int i = 0; i < (levelA ? 4 : 3); ++i)
        setNum(QLatin1String(kFullColumns[i]), before.syt[i], r.syt[i]);
    // For the other levels SYP and SYS are the user's own input and GPP and GPS are not
    // calculated, so only SYT and GP are written back for them.
    if (levelA) {
        setNum(QStringLiteral("SYP"), before.syp, r.syp);
        setNum(QStringLiteral("SYS"), before.sys, r.sys);
        setText(QStringLiteral("GPP"), before.gpp, r.gpp);
        setText(QStringLiteral("GPS"), before.gps, r.gps);
    }
    setNum(QStringLiteral("SYT"), before.syt_, r.syt_);
    setText(QStringLiteral("GP"), before.gp, r.gp);
}

bool levelAScoresOn(db::Database &db)
{
    // Calculation is on unless the setting reads exactly "False". The comparison is
    // case-sensitive, so "false" or any other text leaves it on.
    return school::readSetting(db, school::Level::A().settingsZone(QStringLiteral("A")), QStringLiteral("CalGPA")) !=
        QLatin1String("False");
}

std::optional<TemplateRow> findTemplateRow(db::Database &db, const Cohort &cohort, const QString &edcode, const QString &plan)
{
    // In the template SY1 to SY4 (or SYP, SYS, SYF) hold full marks, whereas in a subject row the
    // same names hold a student's scores. The literal 0 keeps four mark columns in the result for
    // every level. Code and plan are compared as given, without trimming, and of several matches
    // the oldest row by rowid is taken.
    const QString sql = QStringLiteral("SELECT STD_ID, Class, Term, EDCODE, DEST, PLLINK, EDUNIT, %1 FROM %2 "
                                       "WHERE EDCODE = ? AND PLLINK = ? ORDER BY rowid LIMIT 1")
                            .arg(cohort.shellLevel().isPrimary() ? QStringLiteral("SY1, SY2, SY3, SY4")
                                                                 : QStringLiteral("SYP, SYS, SYF, 0"),
                                 cohort.quoted(QStringLiteral("Edu_00")));
    const QList<QVariantList> rows = db.rows(sql, {edcode, plan});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList &r = rows.first();
    TemplateRow t;
    t.id = r.at(0).toLongLong();
    t.cls = r.at(1).toString();
    t.term = r.at(2).toString();
    t.edcode = r.at(3).toString();
    t.dest = r.at(4).toString();
    t.plan = r.at(5).toString();
    const QString table = cohort.table(QStringLiteral("Edu_00"));
    t.unit = storedNumber(table, QStringLiteral("EDUNIT"), r.at(6));
    const QStringList marks = cohort.shellLevel().isPrimary()
        ? QStringList{QStringLiteral("SY1"), QStringLiteral("SY2"), QStringLiteral("SY3"), QStringLiteral("SY4")}
        : QStringList{QStringLiteral("SYP"), QStringLiteral("SYS"), QStringLiteral("SYF"), QString()};
    // The marks begin at result column 7, after the seven columns listed first in the SELECT, so
    // adding a column there means shifting this offset.
    for (int i = 0; i < 4; ++i)
        t.marks.f[i] = storedNumber(table, marks[i], r.at(7 + i));
    return t;
}

QString sheetOrderBy()
{
    // Rooms, numbers and licences are text, so length is compared first: "2" (length 1) comes
    // before "10" (length 2), while plain text order would put "10" first.
    return QStringLiteral("length(Room) , room , length(No) , (no) ,length(License) ,License");
}

QString leftOutHint(const LeftOut &leftOut, const QString &classText)
{
    // Each reason with a count above 0 adds one phrase. With neither, the result is empty, so a
    // caller can test it to see whether there is anything to show.
    QStringList parts;
    if (leftOut.withoutYear > 0)
        // The way to fill the year for the whole class at once, not one student at a time.
        parts << QStringLiteral("%1 คน ยังไม่ได้กรอกปีการศึกษาของชั้น %2 (กรอกให้ทั้งชั้นได้ในหน้าต่างชั้นเรียน: "
                                "เปิดระเบียนนักเรียนคนใดก็ได้ คลิกขวาที่ช่องปีการศึกษาของชั้น %2 "
                                "แล้วเลือก \"ใช้กับนักเรียนทุกคน\")")
                     .arg(leftOut.withoutYear)
                     .arg(classText);
    if (leftOut.withoutSubject > 0)
        parts << QStringLiteral("%1 คน ไม่มีรายวิชานี้ในแผนการเรียนที่เลือก").arg(leftOut.withoutSubject);
    if (parts.isEmpty())
        return {};
    return QStringLiteral("ไม่แสดงนักเรียน ") + parts.join(QStringLiteral(" และ "));
}

int appendSheetStudents(db::Database &db, const SheetClass &sheet, const QString &term, const QString &edcode,
                        const QString &plan, db::Dataset &table, core::Progress *progress, LeftOut *leftOut)
{
    // Stands in when the caller wants no counts, so the loop can count without testing a pointer.
    // The counts are cleared before the first return, so old numbers never survive a call.
    LeftOut ignored;
    LeftOut &out = leftOut ? *leftOut : ignored;
    out = {};
    const Cohort &c = sheet.cohort;
    const bool levelA = c.shellLevel().isPrimary();
    const QString studentTable = c.table(QStringLiteral("Student"));
    if (!db.tableExists(studentTable))
        return 0;
    const QString room = QStringLiteral("Room") + sheet.ending;
    const QString no = QStringLiteral("No_") + sheet.ending;
    const QString year = QStringLiteral("Year") + sheet.ending;
    // The loop below reads these columns by position: 0 SCLINK, 1 licence, 2 to 4 the name, 5
    // room, 6 number, 7 year. Ordering by length first makes number 9 come before 10.
    const QList<QVariantList> students =
        db.rows(QStringLiteral("SELECT SCLINK, License, Sname, Fname, Lname, %1, %2, %3 FROM %4 WHERE Status IN (?) "
                               "ORDER BY length(%1), %1, length(%2), %2")
                    .arg(db::quoteIdent(room), db::quoteIdent(no), db::quoteIdent(year), db::quoteIdent(studentTable)),
                {kEnrolled});

    const QString subjectTable = c.table(sheet.subjectSuffix(term));
    const QSet<QString> subjectColumns = upperColumns(db, subjectTable);
    // Prepared once and rebound for each student. When a student has the code twice in the same
    // plan, the first row by rowid is shown.
    db::Statement subject = db.prepare(QStringLiteral("SELECT * FROM %1 WHERE Sclink = ? AND EDCODE = ? AND PLLINK = ? "
                                                      "ORDER BY rowid LIMIT 1")
                                           .arg(db::quoteIdent(subjectTable)));
    if (progress)
        progress->begin(QStringLiteral("กำลังคำนวณ ชั้น ") + sheet.text +
                            (term.isEmpty() ? QString() : QStringLiteral(" เทอม ") + term),
                        int(students.size()));
    int appended = 0;
    int step = 0;
    for (const QVariantList &s : students) {
        if (progress)
            progress->setValue(++step);
        // The year is tested before the subject, so a student lacking both is counted only under
        // withoutYear. The progress step has already been taken, so skipped students still advance
        // the bar.
        if (s.at(7).toString().isEmpty()) {
            ++out.withoutYear;
            continue;
        }
        // The statement must be reset before new values are bound, since the previous student's
        // row may still be open on it.
        subject.reset();
        subject.bindAll({s.at(0), edcode.trimmed(), plan.trimmed()});
        if (!subject.step()) {
            ++out.withoutSubject;
            continue;
        }
        table.append();
        // Each copy on its own: a value a field refuses leaves the field at its default.
        const auto copy = [&table](const char *field, const QVariant &value) {
            // Only db::Error is caught, and it is logged with the row kept: one bad stored value
            // costs that cell and not the student's place on the sheet.
            try {
                const db::Field f = table.findField(QLatin1String(field));
                if (f.isValid())
                    f.setValue(value);
            } catch (const db::Error &caught) {
                core::logCaught(lcCurriculum, QStringLiteral("appendSheetStudents"), caught);
            }
        };
        const auto copyNamed = [&table](const QString &field, const QVariant &value) {
            try {
                const db::Field f = table.findField(field);
                if (f.isValid())
                    f.setValue(value);
            } catch (const db::Error &caught) {
                core::logCaught(lcCurriculum, QStringLiteral("appendSheetStudents"), caught);
            }
        };
        copy("Room", s.at(5).toString());
        copy("No", s.at(6).toString().trimmed());
        copy("SCLINK", s.at(0).toString());
        copy("LICENSE", s.at(1).toString());
        copy("SNAME", s.at(2).toString());
        copy("FNAME", s.at(3).toString());
        copy("LNAME", s.at(4).toString());
        // Title and first name are joined without a space, as Thai names are written: "นาย", "ก"
        // and "ข" give "นายก ข". Later score messages name the student by this text.
        copy("CalNAME", s.at(2).toString() + s.at(3).toString() + QLatin1Char(' ') + s.at(4).toString());
        // A subject row never scored (every score 0, no grade) comes with blank scores, so that
        // a score of 0 typed later is told from none.
        bool neverScored = true;
        // One non-zero typed score or one non-blank grade is enough to count as scored. A row with
        // scores 0, 0, 0 and grade "0" therefore keeps its zeros, while the same row without a
        // grade comes up blank.
        for (const QString &col : typedScoreColumns(levelA))
            if (subjectColumns.contains(col.toUpper()) && storedNumber(subjectTable, col, subject.value(col)) != 0)
                neverScored = false;
        for (const QString &col : kGradeColumns)
            if (subjectColumns.contains(col.toUpper()) && !subject.value(col).toString().trimmed().isEmpty())
                neverScored = false;
        // Only typed and derived columns are blanked. Full marks, SYE and EdUnit are still copied
        // as numbers for a student never scored.
        const QStringList blank = neverScored ? typedScoreColumns(levelA) + derivedScoreColumns(levelA) : QStringList();
        for (const QString &col : kNumberColumns)
            if (subjectColumns.contains(col.toUpper()))
                copyNamed(col,
                          blank.contains(col) ? QVariant()
                                              : QVariant(storedNumber(subjectTable, col, subject.value(col))));
        for (const QString &col : kGradeColumns)
            if (subjectColumns.contains(col.toUpper()))
                copyNamed(col, subject.value(col).toString());
        // Posted only after all copies, so any handler on posting sees a complete row.
        table.post();
        ++appended;
    }
    if (progress)
        progress->end();
    return appended;
}

BulkOutcome saveGradeEntry(db::Database &db, const GradeSave &save, db::Dataset &table, core::Progress *progress)
{
    // When the student table doesn't exist, this is returned untouched and nothing is written.
    BulkOutcome out;
    const Cohort &c = save.sheet.cohort;
    const QString studentTable = c.table(QStringLiteral("Student"));
    if (!db.tableExists(studentTable))
        return out;
    QString current; // the student being written, for the message
    // Every row is written, whatever room the sheet shows: the filter is lifted while the rows
    // are read and put back after.
    const bool filtered = table.isFiltered();
    // Runs on every way out, including a thrown error. It catches errors itself because an
    // exception leaving the guard during cleanup would end the program.
    const auto refilter = qScopeGuard([&table, filtered] {
        if (filtered && table.isOpen() && !table.isFiltered()) {
            try {
                table.setFiltered(true);
            } catch (const db::Error &caught) {
                core::logCaught(lcCurriculum, QStringLiteral("saveGradeEntry"), caught);
            }
        }
    });
    try {
        table.checkBrowseMode();
        table.setFiltered(false);
        // Everything up to the commit belongs to this transaction, the recomputation of results
        // included, so grades and the values derived from them are stored together.
        db::Transaction tx(db);
        const FullMarks &m = save.marks;
        // Every row the sheet shows is written, or none: a row gone from the file since the sheet
        // was filled (another program deleted it) fails the save whole.
        const QString subjectGone =
            QStringLiteral("ไม่พบรายวิชา %1 ในแผนการเรียนแล้ว (อาจมีโปรแกรมอื่นลบไป)").arg(save.subject.edcode.trimmed());
        // The full marks go to the one template row found by its STD_ID. They are written before
        // the student loop, so a subject deleted meanwhile fails early, with no student named in
        // the message.
        if (c.shellLevel().isPrimary())
            db.execOneRow(QStringLiteral("UPDATE %1 SET SY1 = ?, SY2 = ?, SY3 = ?, SY4 = ? WHERE STD_ID = ?")
                              .arg(c.quoted(QStringLiteral("Edu_00"))),
                          {m.f[0], m.f[1], m.f[2], m.f[3], save.subject.id}, subjectGone);
        else
            db.execOneRow(QStringLiteral("UPDATE %1 SET SYP = ?, SYS = ?, SYF = ? WHERE STD_ID = ?")
                              .arg(c.quoted(QStringLiteral("Edu_00"))),
                          {m.f[0], m.f[1], m.f[2], save.subject.id}, subjectGone);

        QStringList saved;
        {
        const QString subjectTable = c.table(save.sheet.subjectSuffix(save.term));
        const QSet<QString> subjectColumns = upperColumns(db, subjectTable);
        QStringList sets;
        // Builds one "column = ?" for each column the table really has. The value list in the loop
        // below repeats this order and this test; changing one without the other would put scores
        // into the wrong columns.
        for (const QString &col : kNumberColumns + kGradeColumns)
            if (subjectColumns.contains(col.toUpper()))
                sets << db::quoteIdent(col) + QStringLiteral(" = ?");
        const QString st = db::quoteIdent(studentTable);
        // The search is looser than the one that filled the sheet: stored spaces and letter case
        // are ignored, because the key read back from the sheet is trimmed.
        db::Statement findStudent = db.prepare(
            QStringLiteral("SELECT STD_ID FROM %1 WHERE trim(SCLINK) = ? COLLATE NOCASE ORDER BY rowid LIMIT 1").arg(st));
        db::Statement writeStudent = db.prepare(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ?, License = ? WHERE STD_ID = ?")
                                                    .arg(st, db::quoteIdent(QStringLiteral("Room") + save.sheet.ending),
                                                         db::quoteIdent(QStringLiteral("No_") + save.sheet.ending)));
        // The row the sheet was filled from (the plan's), else the first row of the code.
        db::Statement findSubject = db.prepare(
            QStringLiteral("SELECT STD_ID FROM %1 WHERE trim(SCLINK) = ? COLLATE NOCASE AND EDCODE = ? COLLATE NOCASE "
                           "ORDER BY (PLLINK = ?) DESC, rowid LIMIT 1")
                .arg(db::quoteIdent(subjectTable)));
        db::Statement writeSubject = db.prepare(
            QStringLiteral("UPDATE %1 SET %2 WHERE STD_ID = ?").arg(db::quoteIdent(subjectTable), sets.join(QStringLiteral(", "))));

        const int rows = table.rowCount();
        if (progress)
            progress->begin(QStringLiteral("กำลังคำนวณ ชั้น ") + save.sheet.text, rows);
        const int fSclink = table.fieldIndex(QStringLiteral("SCLINK"));
        for (int r = 0; r < rows; ++r) {
            if (progress)
                progress->setValue(r + 1);
            // A column missing from the sheet gives a null value, which later becomes 0 or empty
            // text instead of an error.
            const auto at = [&](const QString &name) {
                const int i = table.fieldIndex(name);
                return i < 0 ? QVariant() : table.valueAt(r, i);
            };
            const QString sclink = table.valueAt(r, fSclink).toString().trimmed();
            // Set before any lookup or write for the row, so whatever fails next is reported with
            // the right student.
            current = sclink;
            const QString gone = QStringLiteral("ไม่พบ%1ของนักเรียนรหัส %2 ในตาราง %3 แล้ว (อาจมีโปรแกรมอื่นลบไป)");
            findStudent.reset();
            findStudent.bindAll({sclink});
            if (!findStudent.step())
                throw db::Error(gone.arg(QStringLiteral("แถว"), sclink, studentTable));
            const qint64 studentId = findStudent.value(0).toLongLong();
            findSubject.reset();
            findSubject.bindAll({sclink, save.subject.edcode.trimmed(), save.subject.plan});
            if (!findSubject.step())
                throw db::Error(
                    gone.arg(QStringLiteral("รายวิชา %1 ").arg(save.subject.edcode.trimmed()), sclink, subjectTable));
            const qint64 subjectId = findSubject.value(0).toLongLong();
            // A score above its full mark (one lowered after the score was typed) is never stored:
            // the save fails whole, naming the student and the full mark.
            ScoreRow typed;
            // Blank cells become 0 here, so a student not yet scored is checked as having 0 in
            // each part.
            for (int i = 0; i < 4; ++i)
                typed.sy[i] = at(QLatin1String(kPartColumns[i])).toDouble();
            typed.syp = at(QStringLiteral("SYP")).toDouble();
            typed.sys = at(QStringLiteral("SYS")).toDouble();
            typed.syf = at(QStringLiteral("SYF")).toDouble();
            if (const std::optional<QString> fault = scoreOutsideFullMarks(
                    c.shellLevel().isPrimary(), m, typed, at(QStringLiteral("CalNAME")).toString(),
                    save.subject.edcode + QLatin1Char(' ') + save.subject.dest))
                throw db::Error(*fault);

            writeStudent.reset();
            // Bound in the order of the placeholders: room, number, licence, then the row id. Room
            // and number go to the columns of this sheet's grade only.
            writeStudent.bindAll({at(QStringLiteral("Room")).toString(), numberText(at(QStringLiteral("No"))),
                                  at(QStringLiteral("LICENSE")).toString(), studentId});
            // The row was found a moment ago, but the update still insists on hitting one row and
            // otherwise fails with the same "gone" message.
            writeStudent.execOneRow(gone.arg(QStringLiteral("แถว"), sclink, studentTable));

            QVariantList values;
            // Blank scores are stored as 0. The next filling of the sheet shows them blank again,
            // because all scores are 0 and no grade is present.
            for (const QString &col : kNumberColumns)
                if (subjectColumns.contains(col.toUpper()))
                    values << at(col).toDouble();
            for (const QString &col : kGradeColumns)
                if (subjectColumns.contains(col.toUpper()))
                    values << at(col).toString();
            values << subjectId;
            writeSubject.reset();
            writeSubject.bindAll(values);
            writeSubject.execOneRow(
                gone.arg(QStringLiteral("รายวิชา %1 ").arg(save.subject.edcode.trimmed()), sclink, subjectTable));
            saved << sclink;
        }
        } // the statements end here: the computation below drops and makes tables
        // The students' derived values follow their new grades.
        const GpaSettings settings = readGpaSettings(db, c);
        for (const QString &sclink : std::as_const(saved)) {
            current = sclink;
            const GpaOutcome g = recomputeResultsWith(db, c, sclink, settings);
            // Only a failure that carries a message stops the save; one with an empty message is
            // passed over and the next student follows.
            if (!g && !g.error.isEmpty())
                throw db::Error(g.error);
        }
        tx.commit();
        // The count is set after the commit, so it reports only what was really stored.
        out.students = int(saved.size());
        if (progress)
            progress->end();
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculum, QStringLiteral("saveGradeEntry"), e);
        if (progress)
            progress->end();
        out.ok = false;
        out.students = 0;
        // current is empty until the loop reaches its first row, so an error in the template
        // update is reported without a student in brackets.
        out.error = QStringLiteral("บันทึกผลการเรียนไม่สำเร็จ") +
            (current.isEmpty() ? QString() : QStringLiteral(" (นักเรียน ") + current + QLatin1Char(')')) +
            QStringLiteral(" ไม่มีข้อมูลใดถูกบันทึก\n") + e.message();
    }
    return out;
}

QString classInWords(const QString &classText)
{
    // A text that is no known class comes back unchanged, so the header still shows what was
    // chosen.
    const school::ClassInfo *c = school::classInfo(classText);
    if (!c)
        return classText;
    // Kindergarten has its own fixed word, while the other classes take the word from their level,
    // followed by the number.
    if (c->kindergarten)
        return QStringLiteral("อนุบาล ") + QString::number(c->number);
    return c->level->classWord() + QLatin1Char(' ') + QString::number(c->number);
}

SheetHeader scoreSheetHeader(db::Database &db, const school::SchoolRecord &school, const QString &academicYear,
                             const Cohort &cohort, const QString &classText, const QString &subject, const QString &studyTime,
                             const FullMarks &marks)
{
    // The English particulars are read from the school record; a database without it leaves them empty.
    QVariantList eng = {QString(), QString(), QString(), QString()};
    // This read has its own catch so that a failure costs only the English fields; the Thai part
    // of the header is still built.
    try {
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT MaStNAME_Eng, MaSt3_Eng, MaSt4_Eng, MaSt5_Eng FROM std_Station_ini LIMIT 1"));
        if (!rows.isEmpty())
            for (int i = 0; i < 4; ++i)
                eng[i] = rows.first().at(i).toString();
    } catch (const db::Error &caught) {
        core::logCaught(lcCurriculum, QStringLiteral("scoreSheetHeader"), caught);
    }
    // The pattern's sections serve positive, negative and zero values. The last is a single space,
    // so a full mark of 0 prints as a blank.
    const auto mark = [](double v) { return core::formatNumberPattern(QStringLiteral(",0.##;,-0.##; "), v); };
    SheetHeader h;
    // Name and value are appended together, which keeps the two lists equal in length and matched
    // by index.
    const auto add = [&h](const QString &field, const QVariant &value) {
        h.fields << field;
        h.values << value;
    };
    add(QStringLiteral("รหัสโรงเรียน"), school.code);
    add(QStringLiteral("ชั้น"), classInWords(classText));
    add(QStringLiteral("ปีการศึกษา"), academicYear.trimmed());
    add(QStringLiteral("ชื่อสถานศึกษา"), school.name.trimmed());
    // The st indexes don't follow the order of the fields: 2 comes before 1, and 9 before 8. Each
    // must be matched to its caption and not renumbered in sequence.
    add(QStringLiteral("รร.สังกัด"), school.st[2]);
    add(QStringLiteral("รร.ที่อยู่"), school.st[1]);
    add(QStringLiteral("รร.ตำบล"), school.st[3]);
    add(QStringLiteral("รร.อำเภอ"), school.st[4]);
    add(QStringLiteral("รร.จังหวัด"), school.st[5]);
    add(QStringLiteral("เขตพื้นที่"), school.st[6]);
    add(QStringLiteral("ชื่อผู้บริหาร"), school.st[7]);
    add(QStringLiteral("ตำแหน่งผู้บริหาร"), school.st[9]);
    add(QStringLiteral("ชื่อนายทะเบียน"), school.st[8]);
    add(QStringLiteral("ตำแหน่งนายทะเบียน"), school.st[10]);
    add(QStringLiteral("SchoolName"), eng[0]);
    add(QStringLiteral("School Add1"), eng[1]);
    add(QStringLiteral("School Add2"), eng[2]);
    add(QStringLiteral("School Add3"), eng[3]);
    add(QStringLiteral("วิชา"), subject);
    add(QStringLiteral("เวลาเรียน"), studyTime);
    // After the 20 common fields, level A adds four mark fields and the others three, with
    // different captions, so a header has 24 or 23 fields.
    if (cohort.shellLevel().isPrimary()) {
        add(QStringLiteral("ระหว่างเรียน_1"), mark(marks.f[0]));
        add(QStringLiteral("ปลายภาค_1"), mark(marks.f[1]));
        add(QStringLiteral("ระหว่างเรียน_2"), mark(marks.f[2]));
        add(QStringLiteral("ปลายภาค_2"), mark(marks.f[3]));
    } else {
        add(QStringLiteral("ระหว่างเรียน"), mark(marks.f[0]));
        add(QStringLiteral("กลางภาค"), mark(marks.f[1]));
        add(QStringLiteral("ปลายภาค"), mark(marks.f[2]));
    }
    return h;
}

} // namespace curriculum
