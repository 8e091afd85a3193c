/*
 * Turns the students staged in the work table into the printed lines of the transcript. Staging
 * copies rows of the cohort's student table one key at a time and then rewrites numbers, years and
 * dates held as text. A build reads those rows in staging order, fetches each student's subject
 * rows through one source reader and passes them to three line writers, one per line table. Levels
 * with one table per term take a path of their own; the other level works class by class and can
 * add average lines. Staging must come before the build, which replaces the lines of an earlier
 * build inside one transaction.
 */
#include "printing/Pp1WorkTables.h"

#include "core/Feedback.h"
#include "core/NumberPattern.h"
#include "core/ValueKind.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "printing/Pp1LineWriter.h"
#include "school/ClassYear.h"
#include "school/Settings.h"

#include <QHash>
#include <QSet>

namespace printing::lines {

namespace {

const QString Caption = QStringLiteral("กำลังสร้าง ข้อมูลการพิมพ์ปพ.1");

// Reads a flag column that may hold a number, a text or nothing. NULL is false, a number is true
// unless it is zero ("0" and "0.0" false, "-1" true), and of other texts "true" in any case counts
// as set, so "yes" or an empty text is false.
bool truthy(const QVariant &v)
{
    if (v.isNull())
        return false;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok)
        return d != 0;
    return v.toString().trimmed().compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

// Pads to two digits for the numbered student columns: 3 gives "03", as in Year03.
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// A line with only its student set.
Line emptyLine(const QByteArray &sclink)
{
    Line l;
    l[cSCLINK] = Cell(sclink);
    return l;
}

// Running totals behind an average, which is points divided by hours. Hours grow with every
// subject row, points only with rows whose grade is a number: 2 hours of grade 4 and 1 hour of "ร"
// give 3 hours and 8 points, an average of 2.67.
struct Sums {
    double hours = 0;
    double points = 0;
};

// How the subject lines of a block print their credits or hours and their grade number.
struct LineFormat {
    // Not owned: it points at a NumberTexts member of the build's Formats, which must outlive it.
    NumberTexts *credits;   // Col10
    bool numericGradeOnly;  // Edu04 stays unset for a grade that is no number ("ร", "มผ")
};

// Levels B and C: credits "0.0#" on subject lines, "0.##" on activity lines; no credits, no text.
QString subjectCredits(double v) { return v == 0 ? QString() : core::formatNumberPattern(QStringLiteral("0.0#;0.0#; "), v); }
// Differs from subjectCredits in whole numbers: 1 prints "1" here and "1.0" there. Both give an
// empty text for 0.
QString activityCredits(double v) { return v == 0 ? QString() : core::formatNumberPattern(QStringLiteral("0.##;0.##; "), v); }
// A learning area without credits shows a dash, where a subject line shows nothing.
QString areaCredits(double v) { return v == 0 ? QStringLiteral("-") : core::formatNumberPattern(QStringLiteral("0.0#;0.0#; "), v); }
// Zero is not caught beforehand here or in areaExtra, so it takes the pattern's third section and
// prints a single blank.
QString areaBasic(double v) { return core::formatNumberPattern(QStringLiteral("0.##;0.##; "), v); }
QString areaExtra(double v) { return core::formatNumberPattern(QStringLiteral("0.00;0.00; "), v); }

// The number formats of one build. Level A: hours "0.##", 0 hours a single blank.
struct Formats {
    // Each NumberTexts is tied to the function that makes its texts. The LineFormat members below
    // hold addresses of these members, so one Formats is made per build and handed on by
    // reference; a copy's LineFormats would still point into the original.
    NumberTexts hours{&hoursText}, subject{&subjectCredits}, activity{&activityCredits};
    NumberTexts areaUnit{&areaCredits}, areaSyt1{&areaBasic}, areaSyt2{&areaExtra};
    LineFormat primaryLines{&hours, false}, subjectLines{&subject, true}, activityLines{&activity, true};
};

// Values of Col40 and Col50 that steer the layout: the two heading styles, the column break, and
// the empty text for a line that has no break.
const QByteArray StyleHeading = QByteArrayLiteral("B"), StyleSubheading = QByteArrayLiteral("BB"),
                 NewColumn = QByteArrayLiteral("L"), NoText = QByteArrayLiteral("");

// One block of a class (CopyRepfrxPP1A): the year header, the sub-header and one line per row.
// `breakBefore` is whether the year header starts a new column. Returns the lines written.
int writeBlock(LineWriter &out, SourceReader &in, const QString &table, const QString &status, const StagedStudent &student,
               const QString &yearText, const QString &caption, const QString &classLabel, bool breakBefore,
               Sums &sums, const LineFormat &format)
{
    // The rows come first because a block without rows must leave no heading behind. The 0
    // returned then tells buildPerTerm that the year heading has not been used yet.
    const QList<SourceRow> rows = in.rows(table, RowKind::Subject, student, status);
    if (rows.isEmpty())
        return 0;
    // The span belongs to the student, not to the block: its count covers what earlier blocks
    // wrote into this table, which is how the break below knows whether anything stands above.
    report::KeySpan &lines = out.linesOf(student.sclink);
    const Cell sclink(student.sclinkText), label(classLabel);
    int written = 0;
    // Callers pass an empty year for a block that continues a class already headed, and the
    // heading is then left out.
    if (school::classYearEntered(yearText)) {
        Line l;
        l[cSCLINK] = sclink;
        l[cCol00] = Cell(yearText.trimmed());
        l[cCol18] = label;
        l[cCol40] = Cell(StyleHeading);
        // A break is written only when the student already has lines in this table; otherwise the
        // first heading would open with an empty column.
        l[cCol50] = Cell((breakBefore && lines.count > 0) ? NewColumn : NoText);
        out.write(l, lines);
        ++written;
    }
    // A caption of blanks gives no sub-header. The activity lines of level A pass none and go
    // straight from the year to the rows.
    if (!caption.trimmed().isEmpty()) {
        Line l;
        l[cSCLINK] = sclink;
        l[cCol00] = Cell(caption.trimmed());
        l[cCol18] = label;
        l[cCol40] = Cell(StyleSubheading);
        l[cCol50] = Cell(NoText);
        out.write(l, lines);
        ++written;
    }
    for (const SourceRow &r : rows) {
        Line l;
        l[cSCLINK] = sclink;
        l[cCol00] = Cell(subjectLineText(r.edcode, r.dest));
        l[cCol10] = Cell((*format.credits)(r.unit));
        l[cCol18] = label;
        l[cCol50] = Cell(NoText);
        l[cEdu02] = Cell(r.unit);
        l[cEdu03] = Cell(r.syt);
        // Col20 stays unset, rather than set to an empty text, when the row has no result.
        if (!r.gpText.isEmpty())
            l[cCol20] = Cell(r.gpText);
        // Level A writes Edu04 even when the grade is no number; the per-term levels leave it
        // unset then, so "ร" does not turn up there as a numeric grade.
        if (r.gpOk || !format.numericGradeOnly)
            l[cEdu04] = Cell(r.gp);
        out.write(l, table, RowKind::Subject, r.rowid, lines);
        ++written;
        // The hours count before the grade is looked at, so a subject without a numeric grade
        // weighs on the average with its hours and adds no points.
        sums.hours += r.unit;
        if (r.gpOk)
            sums.points += r.unit * r.gp;
    }
    // Counts the headings too, so any value above 0 means that the year heading, if one was given,
    // is written.
    return written;
}

// Writes the learning-area lines of one student. Col40 and Col50 carry the two weights here
// instead of style and column break, so code that reads line tables must know which table a line
// comes from. A student without such rows gets no lines.
void writeLearningAreas(LineWriter &out, SourceReader &in, const QString &table, const StagedStudent &student, Formats &formats)
{
    const QList<SourceRow> rows = in.rows(table, RowKind::LearningArea, student, QString());
    if (rows.isEmpty())
        return;
    report::KeySpan &lines = out.linesOf(student.sclink);
    const Cell sclink(student.sclinkText);
    for (const SourceRow &r : rows) {
        Line l;
        l[cSCLINK] = sclink;
        l[cCol10] = Cell(formats.areaUnit(r.unit));
        // Only the test trims: a blank result becomes a dash, any other result is printed as
        // stored.
        l[cCol20] = Cell(r.gpText.trimmed().isEmpty() ? QStringLiteral("-") : r.gpText);
        l[cCol40] = Cell(formats.areaSyt1(r.syt1));
        l[cCol50] = Cell(formats.areaSyt2(r.syt2));
        l[cEdu02] = Cell(r.unit);
        l[cEdu03] = Cell(r.syt);
        l[cEdu04] = Cell(r.gp);
        out.write(l, table, RowKind::LearningArea, r.rowid, lines);
    }
}

// Column pairing of one student: the first class written starts the student; with layout 2
// classes go two to a column, with any other layout every later class asks for a new column.
class Pairing {
public:
    explicit Pairing(int typeColum) : m_type(typeColum) {}
    // Whether the year header of the next class asks for a new column.
    bool nextClass()
    {
        // The first class is handled apart and leaves m_pair at 1, since it already fills the
        // first place of its column.
        if (m_first) {
            m_first = false;
            return true; // the header of a student's first lines never carries "L" anyway
        }
        // With layout 2 the answers for five classes run true, false, true, false, true: the
        // second class raises m_pair to 2, the third finds the column full, resets it to 1 and
        // asks for a new one.
        if (m_type == 2) {
            if (m_pair >= 2) {
                m_pair = 1;
                return true;
            }
            ++m_pair;
            return false;
        }
        return true;
    }

private:
    int m_type;
    bool m_first = true;
    // Classes placed in the current column, 1 or 2; it matters only for layout 2.
    int m_pair = 1;
};

// Loads the staged students in rowid order, which is the order of staging and so the order of
// printing. Each gets six years and two sets of six flags, indexed from 0.
QList<StagedStudent> stagedStudents(db::Database &db)
{
    QList<StagedStudent> out;
    const QStringList have = db.columns(FrxStudent);
    QSet<QString> lower;
    for (const QString &c : have)
        lower.insert(c.toLower());
    QStringList cols{QStringLiteral("rowid"), QStringLiteral("SCLINK")};
    for (const char *p : {"Year", "PGPA", "CGPA"})
        for (int n = 1; n <= 6; ++n) {
            const QString c = QLatin1String(p) + twoDigits(n);
            // A column the work table lacks is selected as NULL, so every value keeps its fixed
            // place: rowid and SCLINK at 0 and 1, the years at 2 to 7, PGPA at 8 to 13, CGPA at 14
            // to 19. The reading loop below relies on these offsets.
            cols << (lower.contains(c.toLower()) ? c : QStringLiteral("NULL"));
        }
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(cols.join(QLatin1Char(',')), FrxStudent))) {
        StagedStudent s;
        s.position = r.value(0).toLongLong();
        s.sclink = r.value(1).toString();
        // The UTF-8 form is made once here because every line of the student carries it.
        s.sclinkText = s.sclink.toUtf8();
        for (int n = 0; n < 6; ++n) {
            s.year[n] = r.value(2 + n).toString();
            // PGPA holds the "do not print" flags and CGPA the "no average" flags. A missing
            // column reads as NULL and so as not set.
            s.notPrinted[n] = truthy(r.value(8 + n));
            s.noAverage[n] = truthy(r.value(14 + n));
        }
        out << s;
    }
    return out;
}

// The class number a year heading of a grade of the level names (ม.1 … ม.3 or ม.4 … ม.6).
int classNumber(const school::Level &level, int grade)
{
    for (const school::ClassInfo &c : level.classes())
        if (!c.kindergarten && c.gradeInLevel == grade)
            return c.number;
    return grade;
}

// The lines of levels B and C, whose grades keep one table per term. Front page: for every
// grade with a year, the year heading, then each term not marked "ไม่พิมพ์" with its caption and
// subjects; the learning areas follow each student. Back page: the activities the same way.
// The year heading goes with the first term of the grade that has lines, so a grade whose
// first term is skipped or empty still names its year.
void buildPerTerm(LineWriter &gp, LineWriter &gpt, LineWriter &gpexp, SourceReader &in, const QList<StagedStudent> &students,
                  const school::Level &level, const QString &cohortYear, const BuildSettings &settings, Formats &formats,
                  core::Progress &p)
{
    // Builds the year heading; the class is named only when the page's display setting asks for
    // it.
    auto heading = [&level](const QString &year, int grade, bool displayClass) {
        QString t = QStringLiteral("ปีการศึกษา ") + year.trimmed();
        if (displayClass)
            t += QStringLiteral(" ชั้นมัธยมศึกษาปีที่ ") + QString::number(classNumber(level, grade));
        return t;
    };
    // One run over all students for one page. Front and back differ in the writer, settings,
    // captions and source tables, all chosen by `activity`; the progress starts again for each
    // page.
    auto pass = [&](LineWriter &out, bool activity) {
        p.begin(Caption, int(students.size()));
        int done = 0;
        for (const StagedStudent &s : students) {
            p.setValue(++done);
            // Made anew for each student, so the column layout starts over with him.
            Pairing pairing(activity ? settings.typeColumB : settings.typeColumA);
            for (int g = 1; g <= level.gradeCount(); ++g) {
                if (!school::classYearEntered(s.year[g - 1]))
                    continue;
                // Asked once per grade, not per term: both terms share one place in the column
                // pairing.
                const bool breakBefore = pairing.nextClass();
                const QString year = heading(s.year[g - 1], g, activity ? settings.displayClassB : settings.displayClassA);
                const QString label = QStringLiteral("ม.") + QString::number(classNumber(level, g));
                bool headed = false;
                for (int t = 1; t <= 2; ++t) {
                    // The flags run by term, two to a grade: grade 1 uses 0 and 1, grade 2 uses 2
                    // and 3, so the second term of grade 3 is index 5, column PGPA06.
                    if (s.notPrinted[2 * (g - 1) + t - 1])
                        continue;
                    // The settings arrays are indexed by grade here: the basic caption names term
                    // 1 and the extra caption term 2. The back page has a fixed caption for term 1
                    // but shares the setting for term 2.
                    const QString caption = t == 1 ? (activity ? QStringLiteral("ภาคเรียนที่ 1") : settings.basicCaption[g - 1])
                                                   : settings.extraCaption[g - 1];
                    // Needed by writeBlock only; these levels print no average lines, so the
                    // totals are dropped.
                    Sums sums;
                    const int written = writeBlock(out, in, level.tableName(cohortYear, level.subjectSuffix(g, t, activity)),
                                                   QString(), s, headed ? QString() : year, caption, label, breakBefore,
                                                   sums, activity ? formats.activityLines : formats.subjectLines);
                    // Once a term has written lines, the next term of the grade gets an empty
                    // year. If term 1 has no rows, `headed` stays false and term 2 carries the
                    // heading.
                    headed = headed || written > 0;
                }
            }
            // Front run only; on both runs the learning areas would be written twice.
            if (!activity)
                writeLearningAreas(gpt, in, level.tableName(cohortYear, QStringLiteral("Edu_AB")), s, formats);
        }
    };
    pass(gp, false);
    pass(gpexp, true);
}

} // namespace

} // namespace printing::lines

namespace printing {

QStringList workTableLineColumns()
{
    return lines::LineColumns + lines::copiedColumns();
}

// 40 gives "40" and 1.5 gives "1.5", with no trailing zeros.
QString hoursText(double hours)
{
    return core::formatNumberPattern(QStringLiteral("0.##;0.##; "), hours);
}

// Cuts the code at its first dash: "ท11101-1" with the name "ภาษาไทย" gives "ท11101 ภาษาไทย". A
// code without a dash is kept whole.
QString subjectLineText(const QString &edcode, const QString &dest)
{
    const int dash = edcode.indexOf(QLatin1Char('-'));
    return (dash >= 0 ? edcode.left(dash) : edcode) + QLatin1Char(' ') + dest;
}

// Deletes rows and keeps the tables. Unlike the deletion at the start of a build, it takes the
// staged students too, so staging has to follow it.
void clearWorkTables(db::Database &db)
{
    for (const QString &t : {FrxStudent, FrxGP, FrxGPT, FrxGPExp})
        db.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(t)));
}

namespace {

// Copies one source row per key into FrxStudent, in the order of the keys. Should a key match
// several rows, the one with the lowest STD_ID is taken. `keyColumn` goes into the SQL as it is,
// so callers pass a fixed column name; the keys themselves are bound. A key without a row inserts
// nothing and does not count.
int copyWhere(db::Database &db, const school::Level &level, const QString &cohortYear, const QString &keyColumn,
              const QVariantList &keys)
{
    const QString source = level.tableName(cohortYear, QStringLiteral("Student"));
    const QString list = sharedStudentColumns(db, level, cohortYear);
    db::Statement st(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 WHERE %4 = ? ORDER BY STD_ID LIMIT 1")
                             .arg(db::quoteIdent(FrxStudent), list, db::quoteIdent(source), keyColumn));
    int n = 0;
    for (const QVariant &k : keys) {
        // The statement is prepared once and run for each key; SQLite takes new bindings only
        // after a reset.
        st.reset();
        st.clearBindings();
        st.bind(1, k);
        n += st.exec();
    }
    // Runs once after the last insert, and goes over all rows of the work table, not just the ones
    // added now.
    readStagedNumbers(db);
    return n;
}

} // namespace

namespace {
// The kinds of the staged values read into the text their reader gives, not into a number.
bool readAsText(std::optional<core::ValueKind> kind)
{
    // An empty optional equals none of these, so a column of no known kind gives false.
    return kind == core::ValueKind::BuddhistYear || kind == core::ValueKind::Day || kind == core::ValueKind::DateText;
}
} // namespace

// Works in two steps: a single query picks the rows where any column of interest holds text, then
// each such cell is read by the reader of its kind and updated on its own. A staging with nothing
// to convert costs one query.
void readStagedNumbers(db::Database &db)
{
    // `columns`, `anyText` and `kinds` grow together, so index i means the same column in all
    // three.
    QStringList columns, anyText;
    QList<core::ValueKind> kinds;
    for (const QString &c : db.columns(FrxStudent)) {
        const std::optional<core::ValueKind> kind = db::columnKindOf(FrxStudent, c);
        // A column without a known kind is skipped here as well, which is what allows `*kind` to
        // be read below.
        if (kind != core::ValueKind::Number && kind != core::ValueKind::Credit && !readAsText(kind))
            continue;
        columns << db::quoteIdent(c);
        anyText << QStringLiteral("typeof(%1) = 'text'").arg(columns.constLast());
        kinds << *kind;
    }
    // With no columns the query would have an empty WHERE clause.
    if (columns.isEmpty())
        return;
    // A number column holds a text only where SQLite saw no plain number in it; a year, a day and
    // a date kept as text are always text, and stay text (a template's script reads "2566", never
    // 2566.0): the birth day "๑๕" prints "15" beside the year its reader gives, the graduation
    // date "๓๑ มีนาคม ๒๕๖๘" "31 มีนาคม 2568".
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3")
            .arg(columns.join(QLatin1Char(',')), db::quoteIdent(FrxStudent), anyText.join(QStringLiteral(" OR "))));
    for (const QVariantList &r : rows)
        for (int i = 0; i < columns.size(); ++i) {
            // One text cell brings in the whole row, so its other cells may be numbers or NULL and
            // are left alone. The index is shifted by one because the rowid comes first.
            if (r.value(i + 1).typeId() != QMetaType::QString)
                continue;
            const QString stored = r.value(i + 1).toString();
            const core::ReadValue read = core::readValueOfKind(kinds[i], stored);
            const bool text = readAsText(kinds[i]);
            // Refused and blank readings leave the cell as it is. A text kind is written only when
            // the reading differs, so a stored "2566" causes no update, while a number kind is
            // written whenever it can be read, since it is stored as text here.
            if (read.ok() && !read.blank && !(text && read.text == stored))
                db.exec(
                    QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(db::quoteIdent(FrxStudent), columns[i]),
                    {text ? QVariant(read.text) : QVariant(read.number), r.value(0)});
        }
}

// Compares names without regard to case and keeps the work table's order and spelling. copyWhere
// uses the list for both the INSERT and the SELECT, so each value lands in the column of the same
// name. STD_ID is left out so that the work table can number its own rows.
QString sharedStudentColumns(db::Database &db, const school::Level &level, const QString &cohortYear)
{
    QSet<QString> have;
    for (const QString &c : db.columns(level.tableName(cohortYear, QStringLiteral("Student"))))
        have.insert(c.toLower());
    QStringList cols;
    for (const QString &c : db.columns(FrxStudent))
        if (have.contains(c.toLower()) && c.compare(QStringLiteral("STD_ID"), Qt::CaseInsensitive) != 0)
            cols << db::quoteIdent(c);
    return cols.join(QLatin1Char(','));
}

int stageStudents(db::Database &db, const school::Level &level, const QString &cohortYear,
                  const QList<qint64> &studentIds)
{
    QVariantList keys;
    for (qint64 id : studentIds)
        keys << id;
    return copyWhere(db, level, cohortYear, QStringLiteral("STD_ID"), keys);
}

QString stagedStudentCaption(db::Database &db)
{
    // The work table has the columns of the school's Student table: any of these may be missing.
    const QStringList have = db.columns(FrxStudent);
    // A missing column is read as an empty text, which keeps the four positions used below.
    QStringList read;
    // The student's number (never the internal key) and name.
    for (const char *name : {"LICENSE", "SNAME", "FNAME", "LNAME"})
        read << (have.contains(QLatin1String(name), Qt::CaseInsensitive) ? db::quoteIdent(QLatin1String(name))
                                                                         : QStringLiteral("''"));
    // Two rows are enough to tell one staged student from several.
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT %1 FROM %2 LIMIT 2").arg(read.join(QLatin1Char(',')), db::quoteIdent(FrxStudent)));
    if (rows.size() != 1)
        return {};
    const QVariantList &r = rows.first();
    // Title and first name are joined without a blank, as Thai writes them. simplified() closes
    // the gaps that empty parts leave.
    return QStringLiteral("%1 %2%3 %4")
        .arg(r.value(0).toString().trimmed(), r.value(1).toString().trimmed(), r.value(2).toString().trimmed(),
             r.value(3).toString().trimmed())
        .simplified();
}

int stageStudentsByKey(db::Database &db, const school::Level &level, const QString &cohortYear,
                       const QStringList &sclinks)
{
    QVariantList keys;
    for (const QString &s : sclinks)
        keys << s;
    return copyWhere(db, level, cohortYear, QStringLiteral("SCLINK"), keys);
}

BuildSettings readBuildSettings(db::Database &db, const school::Level &level, const QString &cohortYear)
{
    // The setting names follow no regular step, so they are listed by class, ป.1 first. Per-term
    // levels use the same places for their grades, starting at 0.
    static const char *const basicKeys[6] = {"Panel10", "Panel29", "Panel46", "Panel63", "Panel82", "Panel99"};
    static const char *const extraKeys[6] = {"Panel5", "Panel32", "Panel49", "Panel66", "Panel85", "Panel102"};
    BuildSettings s;
    const QString zoneA = level.settingsZone(QStringLiteral("A"));
    const QString zoneB = level.settingsZone(QStringLiteral("B"));
    s.typeColumA = school::settingWholeNumber(school::readSetting(db, zoneA, QStringLiteral("TypeColum"))).value_or(0);
    s.typeColumB = school::settingWholeNumber(school::readSetting(db, zoneB, QStringLiteral("TypeColum"))).value_or(0);
    // Only the exact text "True" switches the class name on; a missing setting or another spelling
    // leaves it off.
    s.displayClassA = school::readSetting(db, zoneA, QStringLiteral("DisplayClass")) == QLatin1String("True");
    s.displayClassB = school::readSetting(db, zoneB, QStringLiteral("DisplayClass")) == QLatin1String("True");
    const QString captions = level.settingsZone(cohortYear);
    for (int n = 0; n < 6; ++n) {
        const QString b = school::readSetting(db, captions, QLatin1String(basicKeys[n]));
        const QString e = school::readSetting(db, captions, QLatin1String(extraKeys[n]));
        // Nil selects the default caption, which names a term on per-term levels and a subject
        // group otherwise. Other values are taken as they stand, and one made of blanks makes
        // writeBlock leave out the sub-header.
        if (level.perTerm()) {
            s.basicCaption[n] = b == school::Nil ? QStringLiteral("ภาคเรียนที่ 1") : b;
            s.extraCaption[n] = e == school::Nil ? QStringLiteral("ภาคเรียนที่ 2") : e;
        } else {
            s.basicCaption[n] = b == school::Nil ? QStringLiteral("รายวิชาพื้นฐาน") : b;
            s.extraCaption[n] = e == school::Nil ? QStringLiteral("รายวิชาเพิ่มเติม") : e;
        }
    }
    return s;
}

void buildLineTables(db::Database &db, const school::Level &level, const QString &cohortYear, BuildMode mode,
                     core::Progress *progress)
{
    buildLineTables(db, level, cohortYear, mode, readBuildSettings(db, level, cohortYear), progress);
}

void buildLineTables(db::Database &db, const school::Level &level, const QString &cohortYear, BuildMode mode,
                     const BuildSettings &settings, core::Progress *progress, LineSpans *spans)
{
    using namespace lines;
    const QList<StagedStudent> students = stagedStudents(db);
    core::Progress quiet;
    // Without a caller's progress a local one takes the calls, so the code below needs no null
    // checks.
    core::Progress &p = progress ? *progress : quiet;
    p.begin(Caption, int(students.size()));

    // The deletions and all new lines belong to this transaction, and the commit stands only in
    // `finish`; an exception on the way never reaches it.
    db::Transaction tx(db);
    // Lines of an earlier build of the same staging never stay beside the new ones.
    for (const QString &t : {FrxGP, FrxGPT, FrxGPExp})
        db.exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdent(t)));
    LineWriter gp(db, FrxGP), gpt(db, FrxGPT), gpexp(db, FrxGPExp);
    SourceReader in(db);
    Formats formats;
    auto yearText = [](const QString &year, int n, bool displayClass) {
        QString t = QStringLiteral("ปีการศึกษา ") + year;
        if (displayClass)
            t += QStringLiteral(" ชั้นประถมศึกษาปีที่ ") + QString::number(n);
        return t;
    };
    // The last lines written, the build is kept.
    auto finish = [&] {
        // Flushing has to come before the commit, or lines still held by a writer would miss the
        // transaction.
        for (LineWriter *w : {&gp, &gpt, &gpexp})
            w->flush();
        if (spans)
            *spans = {{FrxGP, gp.spans()}, {FrxGPT, gpt.spans()}, {FrxGPExp, gpexp.spans()}};
        tx.commit();
        p.end();
    };
    // `mode` plays no part on this path: levels with tables per term get no average lines.
    if (level.perTerm()) {
        buildPerTerm(gp, gpt, gpexp, in, students, level, cohortYear, settings, formats, p);
        finish();
        return;
    }
    // A class counts when its year is entered and its flag is off; index 0 is ป.1, and year and
    // flag share the index.
    auto included = [](const StagedStudent &s, int i) { return school::classYearEntered(s.year[i]) && !s.notPrinted[i]; };
    const QString learningAreas = level.tableName(cohortYear, QStringLiteral("Edu_AB"));

    int done = 0;
    for (const StagedStudent &s : students) {
        p.setValue(++done);
        Pairing pairing(settings.typeColumA);
        Sums total;
        for (int i = 0; i < 6; ++i) {
            if (!included(s, i))
                continue;
            const int n = i + 1;
            const QString label = QStringLiteral("ป.") + QString::number(n);
            // The basic and additional subjects of a class lie in the same table and are told
            // apart by the status "A" or "B" passed to writeBlock.
            const QString table = level.tableName(cohortYear, QStringLiteral("Edu_%1A").arg(n));
            const bool breakBefore = pairing.nextClass();
            // A blank line parts the class from the lines above it; the student's first class has
            // none above and gets none.
            if (gp.linesOf(s.sclink).count > 0)
                gp.write(emptyLine(s.sclinkText), gp.linesOf(s.sclink));
            // Both blocks add to the same sums, so the class average covers basic and additional
            // subjects together.
            Sums sums;
            writeBlock(gp, in, table, QStringLiteral("A"), s, yearText(s.year[i], n, settings.displayClassA),
                       settings.basicCaption[i], label, breakBefore, sums, formats.primaryLines);
            // Continues the class: the empty year leaves out a second heading, and with it any
            // column break.
            writeBlock(gp, in, table, QStringLiteral("B"), s, QString(), settings.extraCaption[i], label, false, sums,
                       formats.primaryLines);
            // A class flagged as without average loses its line and also stays out of the overall
            // totals, which are added up inside this branch.
            if (mode == BuildMode::PP7 && !s.noAverage[i]) {
                Line l = emptyLine(s.sclinkText);
                l[cCol00] = Cell(QStringLiteral("   ชั้นประถมศึกษาปีที่ ") + QString::number(n) + QStringLiteral(" มีผลการเรียนเฉลี่ย"));
                l[cCol10] = Cell(core::formatNumberPattern(QStringLiteral("#.##"), sums.hours));
                l[cCol18] = Cell(label);
                // A class without hours has no average: empty at every class.
                l[cCol20] = Cell(sums.hours != 0 ? core::formatNumberPattern(QStringLiteral("0.00"), sums.points / sums.hours) : QString());
                l[cCol40] = Cell(StyleHeading);
                gp.write(l, gp.linesOf(s.sclink));
                // The overall average is weighted by hours: 40 hours with 120 points and 20 hours
                // with 80 points give 200 / 60 = 3.33, not the 3.50 midway between the class
                // averages 3.00 and 4.00.
                total.hours += sums.hours;
                total.points += sums.points;
            }
        }
        if (mode == BuildMode::PP7) {
            gp.write(emptyLine(s.sclinkText), gp.linesOf(s.sclink));
            Line l = emptyLine(s.sclinkText);
            l[cCol00] = Cell(QStringLiteral("ผลการเรียนเฉลี่ย รวม"));
            l[cCol10] = Cell(core::formatNumberPattern(QStringLiteral("#.##"), total.hours));
            // The result stays empty when no class added hours, which also avoids a division by
            // zero.
            l[cCol20] = Cell(total.hours != 0 ? core::formatNumberPattern(QStringLiteral("0.00"), total.points / total.hours) : QString());
            l[cCol40] = Cell(StyleHeading);
            gp.write(l, gp.linesOf(s.sclink));
        }
        // Written in both modes, once per student after all his classes.
        writeLearningAreas(gpt, in, learningAreas, s, formats);
    }

    // The back page is a second run over the same students with its own progress and its own
    // column setting.
    p.begin(Caption, int(students.size()));
    done = 0;
    for (const StagedStudent &s : students) {
        p.setValue(++done);
        Pairing pairing(settings.typeColumB);
        for (int i = 0; i < 6; ++i) {
            if (!included(s, i))
                continue;
            const int n = i + 1;
            const bool breakBefore = pairing.nextClass();
            // Filled because writeBlock requires it; activity lines lead to no average.
            Sums sums;
            // There is no caption, so the block is a year heading followed directly by the
            // activities.
            writeBlock(gpexp, in, level.tableName(cohortYear, QStringLiteral("Edu_%1C").arg(n)), QStringLiteral("C"), s,
                       yearText(s.year[i], n, settings.displayClassB), QString(), QStringLiteral("ป.") + QString::number(n),
                       breakBefore, sums, formats.primaryLines);
        }
    }
    finish();
}

} // namespace printing
