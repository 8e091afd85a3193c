/*
 * Gathers the figures of a student report card into four print work tables, for a class year at
 * level A and for a class and term at levels B and C. pp6Columns turns the chosen class text into
 * the column names and table suffixes that the gathering reads by, and makePp6Tables has to have
 * made the work tables before gatherPp6 writes to them. gatherPp6 computes the class statistics
 * once, then goes through the chosen students, writing their subject, activity and assessment
 * lines and last their own row. The SCLINK value ties the lines to the student's row. Values that
 * cannot be read do not stop the run; they are left out or left blank and reported through the
 * optional notes.
 */
#include "printing/Pp6Data.h"

#include "core/Feedback.h"
#include "core/NumberPattern.h"
#include "core/ThaiDate.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "curriculum/Cohort.h"
#include "curriculum/Decision.h"
#include "curriculum/GradePoints.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "printing/RowWriter.h"
#include "school/ClassYear.h"
#include "school/Level.h"
#include "school/StoredValueNote.h"
#include "school/TableEngine.h"

#include <QHash>
#include <QMap>

namespace printing {

namespace {

// Student001 holds one row per student. The use of the others depends on the level: at level A,
// 002 and 003 take the subjects of parts A and B and 004 the activities; at levels B and C, 002
// takes the subjects, 003 the activities and 004 the two assessments.
const QStringList WorkTables{QStringLiteral("Student001"), QStringLiteral("Student002"), QStringLiteral("Student003"),
                             QStringLiteral("Student004")};

using Row = WorkRow;

// Numbers are padded to two digits, so 3 gives "Col03" and 45 gives "Col45". The keys of the rows
// written later are spelled the same way and have to match.
QStringList colNames(std::initializer_list<int> numbers)
{
    QStringList out{QStringLiteral("SCLINK")};
    for (int n : numbers)
        out << QStringLiteral("Col%1").arg(n, 2, 10, QLatin1Char('0'));
    return out;
}

// NULL, empty text and text that is no plain number all count as 0, so a caller cannot tell a
// missing score from a real zero. A decimal comma is not accepted either: "1,5" gives 0.
double cellNumber(const QVariant &v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

// How the report card of a level writes its lines.
struct CardLines {
    QString credits;       // number pattern of the subjects' credits (hours at level A)
    QString scores;        // number pattern of the scores and statistics
    QString subjectOrder;  // how a student's subject rows are read: level A by part, then sort number
    QString activityOrder; // and his activity rows: level C by sort number, the others as stored
    // The two assessments also for a student without a year in the class (level B); level C
    // writes them only with the year set, level A has none.
    bool assessesWithoutYear;
};

const CardLines &cardLines(const school::Level &level)
{
    // The entries stand in the order of levels A, B and C. Only the first subjectOrder carries a
    // placeholder of its own, so the subject statement takes a second bound value at level A and
    // just the SCLINK at the others.
    static const school::PerLevel<CardLines> table{
        {.credits = QStringLiteral("0.##"),
         .scores = QStringLiteral("0.##"),
         .subjectOrder = QStringLiteral(" AND Status = ? ORDER BY length(EDUSort), EDUSort"),
         .activityOrder = QStringLiteral(" ORDER BY rowid"),
         .assessesWithoutYear = false},
        {.credits = QStringLiteral("0.0#"),
         .scores = QStringLiteral("0.##"),
         .subjectOrder = QStringLiteral(" ORDER BY rowid"),
         .activityOrder = QStringLiteral(" ORDER BY rowid"),
         .assessesWithoutYear = true},
        {.credits = QStringLiteral("0.0#;(0.0#); "),
         .scores = QStringLiteral("0.##;(0.##); "),
         .subjectOrder = QStringLiteral(" ORDER BY EduSort"),
         .activityOrder = QStringLiteral(" ORDER BY EduSort"),
         .assessesWithoutYear = false}};
    return table.of(level);
}

QString text(const db::Statement &st, const char *column) { return st.value(QLatin1String(column)).toString(); }

// Title and first name are joined without a blank, and two blanks precede the last name even when
// it is empty, so a person with no name at all yields two blanks and not an empty text.
QString fullName(const db::Statement &st, const char *title, const char *first, const char *last)
{
    return text(st, title) + text(st, first) + QStringLiteral("  ") + text(st, last);
}

// Highest, lowest and average of a score over the enrolled students whose row of the subject
// holds a grade in the matching grade column ("0" to "4" as the grade reader reads it); a score
// of 0 so graded counts. A row not graded yet (its 0 is no score), "ร" and "มส" stay out. Nobody
// graded: no statistics.
struct Stat {
    // The zeros mean nothing while `graded` is 0; they are just what gets printed for a subject
    // nobody has a grade in.
    double max = 0, min = 0, avg = 0;
    qint64 graded = 0; // the scores taken
    // Takes in the statistics of more scores of the same subject.
    void add(const Stat &more)
    {
        // A group without grades carries min 0, which would pull the real lowest score down to 0
        // if it were merged.
        if (!more.graded)
            return;
        // For the same reason the first graded group replaces the initial values whole:
        // std::min(0, 55) would give 0.
        if (!graded) {
            *this = more;
            return;
        }
        max = std::max(max, more.max);
        min = std::min(min, more.min);
        // The averages are weighted by their counts, so 70 over 2 scores and 80 over 3 give (140 +
        // 240) / 5 = 76, not 75. This must run before `graded` is raised, because it needs the old
        // count.
        avg = (avg * double(graded) + more.avg * double(more.graded)) / double(graded + more.graded);
        graded += more.graded;
    }
};
// A subject with a code by its code; one without by its name as read (core::nameKey), so that
// students' rows of one activity whose names differ by a blank pasted before names were read
// make one activity's statistics.
struct Stats {
    QHash<QString, QVector<Stat>> byCode, byName;
    // An unknown subject gets a vector of `parts` zeroed entries, so the caller may index it
    // without a check. `parts` has to equal the number of score pairs given to classStats: 3 at
    // level A, 1 at levels B and C.
    QVector<Stat> of(const QString &code, const QString &name, int parts) const
    {
        return code.isEmpty() ? byName.value(core::nameKey(name), QVector<Stat>(parts))
                              : byCode.value(code, QVector<Stat>(parts));
    }
};

// A score column and the grade column that grades it.
struct GradedScore {
    const char *score;
    const char *grade;
};

// Runs one grouped query per kind of key over the whole cohort's subject rows joined to its
// enrolled students. `byName` adds the pass over names for subjects without a code; levels B and C
// do without it, since their lines print no scores for such rows.
Stats classStats(db::Database &db, const QString &subjects, const QString &students, const QList<GradedScore> &scores,
                 bool byName)
{
    QStringList agg;
    QVariantList values;
    for (const GradedScore &s : scores) {
        const curriculum::SqlCondition graded = curriculum::gradedSql(db, subjects, QLatin1String(s.grade),
                                                                      QStringLiteral("edu.") + QLatin1String(s.grade));
        // The CASE has no ELSE, so an ungraded row yields NULL, which MAX, MIN, AVG and COUNT all
        // skip. A subject with no graded row comes back as NULLs and a count of 0, and Stat::add
        // ignores it.
        const QString score = QStringLiteral("CASE WHEN %1 THEN edu.%2 END").arg(graded.sql, QLatin1String(s.score));
        agg << QStringLiteral("MAX(%1), MIN(%1), AVG(%1), COUNT(%1)").arg(score);
        // The condition appears in all four aggregates, so its values are bound four times, in the
        // order the placeholders occur in the text. The status is appended after the loop because
        // the WHERE follows the select list.
        for (int i = 0; i < 4; ++i)
            values += graded.values;
    }
    values << curriculum::kEnrolled;
    Stats out;
    for (const char *key : {"EDCODE", "DEST"}) {
        const bool code = QLatin1String(key) == QLatin1String("EDCODE");
        if (!code && !byName)
            continue;
        const QString sql = QStringLiteral("SELECT edu.%1, %2 FROM %3 AS edu INNER JOIN %4 AS stu ON edu.Sclink = stu.Sclink "
                                           "WHERE stu.Status = ? GROUP BY edu.%1")
                                .arg(QLatin1String(key), agg.join(QStringLiteral(", ")), db::quoteIdent(subjects), db::quoteIdent(students));
        for (const QVariantList &r : db.rows(sql, values)) {
            // SQL groups by the name as stored, so two spellings with the same nameKey arrive as
            // separate groups. They meet under one key here, which is why the figures are merged
            // by add() and not assigned.
            const QString key = code ? r.value(0).toString() : core::nameKey(r.value(0).toString());
            QVector<Stat> &v = (code ? out.byCode : out.byName)[key];
            v.resize(scores.size());
            // Column 0 is the key and each score takes four columns after it: score 0 uses 1 to 4
            // and score 1 uses 5 to 8, as maximum, minimum, average and count.
            for (int i = 0; i < scores.size(); ++i)
                v[i].add(Stat{r.value(1 + 4 * i).toDouble(), r.value(2 + 4 * i).toDouble(),
                              r.value(3 + 4 * i).toDouble(), r.value(4 + 4 * i).toLongLong()});
        }
    }
    return out;
}

} // namespace

std::optional<Pp6Columns> pp6Columns(const school::Level &level, const QString &classOrTerm)
{
    const QString t = classOrTerm.trimmed();
    Pp6Columns c;
    // Level A goes by class alone. A class text that is unknown or belongs to another level gives
    // nothing, so columns of one level are never used on another level's tables.
    if (!level.perTerm()) {
        const school::ClassInfo *info = school::classInfo(t);
        if (!info || *info->level != level)
            return std::nullopt;
        c.classText = info->text;
        // A kindergarten class returns with only its text set. The empty names are a signal to
        // gatherPp6, which then reads no number, room or year and no subject tables.
        if (info->kindergarten)
            return c;
        const QString end = school::gradeColumnEnding(info->text);
        c.number = QStringLiteral("No_") + end;
        c.room = QStringLiteral("Room") + end;
        c.year = QStringLiteral("Year") + end;
        c.subjects = level.subjectSuffix(info->gradeInLevel, 0, false);
        c.activities = level.subjectSuffix(info->gradeInLevel, 0, true);
        return c;
    }
    // The text has to be a class of three characters, a dash and one digit for the term.
    if (t.size() != 5 || t.at(3) != QLatin1Char('-'))
        return std::nullopt;
    const school::ClassInfo *info = school::classInfo(t.left(3));
    // toInt gives 0 for anything that is no number, and the check below refuses that along with
    // every term other than 1 and 2.
    const int term = t.mid(4).toInt();
    if (!info || *info->level != level || (term != 1 && term != 2))
        return std::nullopt;
    // Grade 1 in term 2 gives NO_01, ROOM01 and YEAR01, which hold for the whole year, and AN12
    // and QU12, which belong to that term.
    const int g = info->gradeInLevel;
    c.classText = info->text;
    c.term = term;
    c.number = QStringLiteral("NO_0%1").arg(g);
    c.room = QStringLiteral("ROOM0%1").arg(g);
    c.year = QStringLiteral("YEAR0%1").arg(g);
    c.subjects = level.subjectSuffix(g, term, false);
    c.activities = level.subjectSuffix(g, term, true);
    c.reading = QStringLiteral("AN%1%2").arg(g).arg(term);
    c.character = QStringLiteral("QU%1%2").arg(g).arg(term);
    return c;
}

BirthRead readBirthDate(const QString &day, const QString &month, const QString &buddhistYear)
{
    // `stored` refers to the caller's strings, so that a refused part can be quoted as it was
    // kept.
    const struct {
        core::ReadValue value;
        const char *name;
        const QString &stored;
    } parts[] = {{core::readDay(day), "วันที่", day},
                 {core::readMonth(month), "เดือน", month},
                 {core::readBuddhistYear(buddhistYear), "ปีเกิด", buddhistYear}};
    // There are three outcomes: a date, a fault that says why there is none, or neither when some
    // part is blank.
    BirthRead out;
    bool blank = false;
    for (const auto &p : parts) {
        if (!p.value.ok()) {
            out.fault = QStringLiteral("%1 \"%2\" %3")
                            .arg(QString::fromUtf8(p.name), core::trimControl(p.stored), p.value.refusal);
            return out;
        }
        // A blank part is only remembered here, so that a refused part after it is still reported:
        // a blank day with an unreadable month is a fault, not a missing date.
        blank = blank || p.value.blank;
    }
    if (blank)
        return out;
    // Each part can be valid while the whole is not, as with day 31 in month 2; this is where that
    // shows.
    out.date = core::dateOfParts(day, month, buddhistYear);
    if (!out.date)
        out.fault = QStringLiteral("ไม่มีวันที่นี้ในปฏิทิน");
    return out;
}

std::optional<QDate> birthDate(const QString &day, const QString &month, const QString &buddhistYear)
{
    return readBirthDate(day, month, buddhistYear).date;
}

void makePp6Tables(db::Database &db)
{
    // The gathering opens its writers on these tables by name and does not make them itself, so
    // this has to run first.
    for (const QString &t : WorkTables)
        school::makeWorkTable(db, t);
}

// NOLINTNEXTLINE(readability-function-size): the report card's gathering, one pass over each student's rows
int gatherPp6(db::Database &db, const school::Level &level, const QString &cohortYear, const Pp6Columns &cols,
              const QList<qint64> &studentIds, const QDate &today, const QString &schoolName, core::Progress *progress,
              QStringList *notes)
{
    core::Progress quiet;
    core::Progress &p = progress ? *progress : quiet;
    const bool a = !level.perTerm();
    const CardLines &card = cardLines(level);
    const QString studentTable = level.tableName(cohortYear, QStringLiteral("Student"));
    const QString classTerm = a ? cols.classText : cols.classText + QStringLiteral("-") + QString::number(cols.term);
    p.begin(a ? QStringLiteral("กำลังคำนวณ ชั้น %1 ห้อง ทั้งหมด").arg(classTerm)
              : QStringLiteral("กำลังคำนวณ แบบรายงานผลการเรียน ") + classTerm,
            int(studentIds.size()));

    // Number formats of the lines.
    const QString &credits = card.credits;
    const QString &score = card.scores;
    const QString hours = QStringLiteral("0.##;(0.##); ");
    auto fmt = [](const QString &f, double v) { return core::formatNumberPattern(f, v); };

    // False for a kindergarten class, whose students then get their Student001 row without
    // statistics or lines.
    const bool hasTables = !cols.subjects.isEmpty();
    const QString subjectTable = hasTables ? level.tableName(cohortYear, cols.subjects) : QString();
    const QString activityTable = hasTables ? level.tableName(cohortYear, cols.activities) : QString();
    // The cohort's rows as their columns' readers read them (credits, scores and grades an older
    // file left in Thai digits, "๑.๕", "๙๐", "๔"; a number in class "๑๔"), for the lines and the
    // class's statistics alike: the copies stand in for the stored tables until the gathering ends.
    const db::ReadCopies read(db, {studentTable, subjectTable, activityTable});

    // Begun after the read copies and declared after them, so the transaction ends before the
    // copies are dropped.
    db::Transaction tx(db);
    RowWriter students(db, QStringLiteral("Student001"),
                       colNames({0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
    RowWriter lines2(db, QStringLiteral("Student002"),
                     colNames({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                               30, 31, 32, 33, 34, 45, 50}));
    RowWriter lines3(db, QStringLiteral("Student003"),
                     colNames({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32,
                               33, 34, 45, 50}));
    RowWriter lines4(db, QStringLiteral("Student004"), colNames({1, 2, 3, 40, 45, 50}));

    // The order of the pairs fixes the index k used for the statistics further down, so a pair
    // moved here would print its figures under another score's columns.
    const QList<GradedScore> scores =
        a ? QList<GradedScore>{{"SYP", "GPP"}, {"SYS", "GPS"}, {"SYT", "GP"}} : QList<GradedScore>{{"SYT", "GP"}};
    // Computed once over all enrolled students and not just those in `studentIds`, so a card
    // printed for a single student still shows the figures of the whole class.
    const Stats stats = hasTables ? classStats(db, subjectTable, studentTable, scores, a) : Stats{};

    db::Statement student(db, QStringLiteral("SELECT * FROM %1 WHERE STD_ID = ?").arg(db::quoteIdent(studentTable)));
    db::Statement subjects, activities;
    if (hasTables) {
        const QString rowsOf = QStringLiteral("SELECT * FROM %1 WHERE Sclink = ?%2");
        subjects = db::Statement(db, rowsOf.arg(db::quoteIdent(subjectTable), card.subjectOrder));
        activities = db::Statement(db, rowsOf.arg(db::quoteIdent(activityTable), card.activityOrder));
    }

    const auto note = [notes](const QString &n) {
        if (notes)
            notes->append(n);
    };
    const auto whose = [](const db::Statement &st) {
        return school::studentLabel(text(st, "SNAME"), text(st, "FNAME"), text(st, "LNAME"), text(st, "LICENSE"));
    };
    int gathered = 0, done = 0;
    for (qint64 id : studentIds) {
        // Progress counts every id asked for, while `gathered` counts only the students found, so
        // the returned number can be smaller than the list.
        p.setValue(++done);
        // The statements are prepared once and used for every student; SQLite accepts new bindings
        // only after a reset.
        student.reset();
        student.clearBindings();
        student.bind(1, id);
        if (!student.step())
            continue;
        const QString sclink = text(student, "SCLINK");
        Row s{{"SCLINK", sclink}};
        const QString yearText = cols.year.isEmpty() ? QString() : student.value(cols.year).toString();
        if (!cols.number.isEmpty()) {
            s[QStringLiteral("Col00")] = fmt(QStringLiteral("0;(0); "), cellNumber(student.value(cols.number)));
            s[QStringLiteral("Col14")] = cols.classText;
            s[QStringLiteral("Col15")] = student.value(cols.room).toString();
        }
        // The same fact goes to a different column by level: the year is Col18 at level A and
        // Col06 at levels B and C, where Col07 holds the term.
        if (a) {
            s[QStringLiteral("Col18")] = yearText;
            s[QStringLiteral("Col19")] = schoolName;
        } else {
            s[QStringLiteral("Col06")] = yearText;
            s[QStringLiteral("Col07")] = QString::number(cols.term);
        }
        s[QStringLiteral("Col01")] = text(student, "LICENSE");
        s[QStringLiteral("Col02")] = fullName(student, "SNAME", "FNAME", "LNAME");
        const QString bdate = text(student, "BDATE"), bmonth = text(student, "BMONTH"), byear = text(student, "BYEAR");
        // A blank birth date prints the "no information" text, whereas one that cannot be read
        // leaves both cells empty and is reported, so the two cases stay distinguishable. The age
        // is counted to `today`, passed in by the caller.
        if (const BirthRead born = readBirthDate(bdate, bmonth, byear); born.date) {
            s[QStringLiteral("Col03")] = core::thaiNumericDate(*born.date);
            s[QStringLiteral("Col04")] = core::ageText(*born.date, today);
        } else if (born.fault.isEmpty()) {
            s[QStringLiteral("Col03")] = NoInformation;
            s[QStringLiteral("Col04")] = NoInformation;
        } else {
            s[QStringLiteral("Col03")] = QString();
            s[QStringLiteral("Col04")] = QString();
            note(school::storedValueNote(
                whose(student), QStringLiteral("วันเกิด"),
                QStringList{bdate.trimmed(), bmonth.trimmed(), byear.trimmed()}.join(QLatin1Char(' ')), born.fault,
                QStringLiteral("เว้นวันเกิดและอายุว่างไว้")));
        }
        s[QStringLiteral("Col05")] = text(student, "IDCODE");
        s[QStringLiteral("Col10")] = fullName(student, "FSNAME", "FFNAME", "FLNAME");
        s[QStringLiteral("Col11")] = fullName(student, "MSNAME", "MFNAME", "MLNAME");
        s[QStringLiteral("Col12")] = text(student, "FROMSC");
        s[QStringLiteral("Col13")] = text(student, "SEX");
        s[QStringLiteral("Col16")] = text(student, "NATION");
        s[QStringLiteral("Col17")] = text(student, "RELIGION");

        // Without a year entered for this class no subject or activity lines are written, even if
        // the tables hold rows for the student.
        const bool studied = hasTables && school::classYearEntered(yearText);
        // Totals of this student alone. The index k stands for GPP, GPS and GP in turn; hours left
        // out are kept per grade, because one grade of a subject may be refused while the other
        // two count.
        double hourTotal = 0, points[3] = {0, 0, 0}, leftOut[3] = {0, 0, 0};
        if (studied && a) {
            // The same statement runs twice with the part bound to its Status placeholder. A
            // subject whose Status is neither "A" nor "B" is not read, so it gets no line and adds
            // no hours.
            for (const char *part : {"A", "B"}) {
                subjects.reset();
                subjects.clearBindings();
                subjects.bind(1, sclink);
                subjects.bind(2, QLatin1String(part));
                RowWriter &to = QLatin1String(part) == QLatin1String("A") ? lines2 : lines3;
                while (subjects.step()) {
                    const QString code = text(subjects, "EDCODE"), name = text(subjects, "DEST");
                    const double unit = cellNumber(subjects.value(QStringLiteral("EDUNIT")));
                    const QVector<Stat> st = stats.of(code, name, 3);
                    Row r{{"SCLINK", sclink}, {"Col01", code}, {"Col02", name}, {"Col03", fmt(score, unit)},
                          {"Col04", QStringLiteral("100")}, {"Col45", QLatin1String(part)}, {"Col50", QStringLiteral("P")}};
                    // k = 0 fills Col05 to Col07, k = 1 Col08 to Col10 and k = 2 Col11 to Col13,
                    // each as maximum, minimum and average.
                    for (int k = 0; k < 3; ++k) {
                        r[QStringLiteral("Col%1").arg(5 + 3 * k, 2, 10, QLatin1Char('0'))] = fmt(score, st[k].max);
                        r[QStringLiteral("Col%1").arg(6 + 3 * k, 2, 10, QLatin1Char('0'))] = fmt(score, st[k].min);
                        r[QStringLiteral("Col%1").arg(7 + 3 * k, 2, 10, QLatin1Char('0'))] = fmt(score, st[k].avg);
                    }
                    const char *own[] = {"SY1", "SY2", "SY3", "SY4", "SYP", "SYS", "SYT"};
                    for (int k = 0; k < 7; ++k)
                        r[QStringLiteral("Col%1").arg(21 + k)] = fmt(score, cellNumber(subjects.value(QLatin1String(own[k]))));
                    // A grade that is no number adds nothing to its average; one the grade reader
                    // refuses is left out of it whole, hours too, and told.
                    const char *grades[] = {"GPP", "GPS", "GP"};
                    // The grade is printed as stored in Col28 to Col30 whatever the reader makes
                    // of it; only the averages depend on the reading.
                    for (int k = 0; k < 3; ++k) {
                        const QString g = text(subjects, grades[k]);
                        r[QStringLiteral("Col%1").arg(28 + k)] = g;
                        const curriculum::AveragedGrade read = curriculum::averagedGrade(g);
                        if (read.kind == curriculum::AveragedGrade::Kind::Refused) {
                            leftOut[k] += unit;
                            note(curriculum::refusedGradeNote(whose(student), code + QLatin1Char(' ') + name, read));
                        } else {
                            points[k] += read.value * unit;
                        }
                    }
                    for (int k = 0; k < 4; ++k)
                        r[QStringLiteral("Col%1").arg(31 + k)] = fmt(score, cellNumber(subjects.value(QStringLiteral("SYT%1").arg(k + 1))));
                    to.write(r);
                    // Added once per subject and over both parts, so the averages at the end span
                    // parts A and B together.
                    hourTotal += unit;
                }
            }
            // Activities have no part and are read once, after both subject passes. Their hours
            // are printed but not added to hourTotal, so they weigh nothing in the averages.
            activities.reset();
            activities.clearBindings();
            activities.bind(1, sclink);
            while (activities.step())
                lines4.write({{"SCLINK", sclink}, {"Col01", text(activities, "EDCODE")}, {"Col02", text(activities, "DEST")},
                              {"Col03", fmt(hours, cellNumber(activities.value(QStringLiteral("EDUNIT"))))},
                              {"Col40", text(activities, "GP")}, {"Col45", QStringLiteral("C")}, {"Col50", QStringLiteral("P")}});
        } else if (studied) {
            subjects.reset();
            subjects.clearBindings();
            subjects.bind(1, sclink);
            while (subjects.step()) {
                const QString code = text(subjects, "EDCODE");
                Row r{{"SCLINK", sclink}, {"Col01", code}, {"Col02", text(subjects, "DEST")}, {"Col50", QStringLiteral("P")}};
                // A row without a code prints only its name: its credit, score and grade columns
                // stay unset, which is not the same as printing zeros.
                if (!code.isEmpty()) {
                    const Stat st = stats.of(code, {}, 1).value(0);
                    r[QStringLiteral("Col03")] = fmt(credits, cellNumber(subjects.value(QStringLiteral("EDUNIT"))));
                    r[QStringLiteral("Col04")] = fmt(score, 100);
                    r[QStringLiteral("Col05")] = fmt(score, st.max);
                    r[QStringLiteral("Col06")] = fmt(score, st.min);
                    r[QStringLiteral("Col07")] = fmt(score, st.avg);
                    const char *own[] = {"SYP", "SYS", "SYF", "SYT"};
                    // The student's own scores fill Col08 to Col11, and the four SYT parts below
                    // fill Col15 to Col18.
                    for (int k = 0; k < 4; ++k)
                        r[QStringLiteral("Col%1").arg(8 + k, 2, 10, QLatin1Char('0'))] = fmt(score, cellNumber(subjects.value(QLatin1String(own[k]))));
                    for (int k = 0; k < 4; ++k)
                        r[QStringLiteral("Col%1").arg(15 + k)] = fmt(score, cellNumber(subjects.value(QStringLiteral("SYT%1").arg(k + 1))));
                    r[QStringLiteral("Col20")] = text(subjects, "GP");
                    r[QStringLiteral("Col21")] = text(subjects, "GPSTR");
                }
                lines2.write(r);
            }
            activities.reset();
            activities.clearBindings();
            activities.bind(1, sclink);
            while (activities.step())
                lines3.write({{"SCLINK", sclink}, {"Col01", text(activities, "EDCODE")}, {"Col02", text(activities, "DEST")},
                              {"Col03", fmt(hours, cellNumber(activities.value(QStringLiteral("EDUNIT"))))},
                              {"Col20", text(activities, "GP")}, {"Col21", text(activities, "GPSTR")}, {"Col50", QStringLiteral("C")}});
        }
        // The two assessments of levels B and C.
        if (!a && (studied || card.assessesWithoutYear)) {
            // Both words come from the student's own row, not from the subject tables, which is
            // why they can be written for a student without a year in the class.
            lines4.write({{"SCLINK", sclink}, {"Col02", QStringLiteral("อ่าน คิด วิเคราะห์และเขียน")},
                          {"Col03", curriculum::assessmentWord(student.value(cols.reading))}, {"Col50", QStringLiteral("E")}});
            lines4.write({{"SCLINK", sclink}, {"Col02", QStringLiteral("คุณลักษณะอันพึงประสงค์")},
                          {"Col03", curriculum::assessmentWord(student.value(cols.character))}, {"Col50", QStringLiteral("E")}});
        }
        if (a) {
            s[QStringLiteral("Col20")] = fmt(hours, hourTotal);
            for (int k = 0; k < 3; ++k) {
                // Hours of refused grades leave the divisor too. With 40 hours at grade 4, 80 at
                // grade 3 and 40 refused, the points are 160 + 240 = 400 and the weights 160 - 40
                // = 120, which prints 3.33 and not 2.50.
                const double weights = hourTotal - leftOut[k];
                // The weights are 0 when the student has no subject hours or every grade was
                // refused; the dash then takes the place of a division by zero.
                s[QStringLiteral("Col%1").arg(21 + k)] =
                    weights != 0 ? fmt(QStringLiteral("0.00;(0.00); "), points[k] / weights) : QStringLiteral("-");
            }
        }
        // Written last because the hours and averages in this row are known only after all subject
        // lines have been read.
        students.write(s);
        ++gathered;
    }
    // One commit covers every student, so the four tables become visible together.
    tx.commit();
    p.end();
    return gathered;
}

} // namespace printing
