/*
 * Brings the data of an older program into this one's tables: the lines of folders a user ticks
 * are sorted into template folders and year folders, and run() works through them in order after
 * the school's own data. A year goes through importYear, which takes the levels it finds, copies
 * their DBF tables one by one with copyTable in the order tableSteps gives, and then lets
 * setClassYears derive the class years from the subject tables just filled. All of that happens
 * inside one savepoint, so a step that reports an incomplete table undoes the year while the other
 * years go on. Counters kept across the run feed the closing summary, and run() resets them at its
 * start.
 */
#include "exchange/classio/OlderImport.h"
#include "exchange/classio/Log.h"
#include "exchange/classio/OlderImportFiles.h"
#include "exchange/classio/OlderImportRows.h"

#include "core/Cp874.h"
#include "core/Feedback.h"
#include "core/FileLookup.h"
#include "core/TextNumber.h"
#include "curriculum/Cohort.h"
#include "curriculum/MakerScript.h"
#include "db/BatchInsert.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "formats/Dbf.h"
#include "formats/Rtf.h"
#include "formats/Spreadsheet.h"
#include "school/ClassYear.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace exchange {

Q_LOGGING_CATEGORY(lcOlder, "zorv.exchange.older")

using namespace older;

QString withSlash(const QString &path)
{
    // A path already ending in a slash stays as it is, so callers can append a file name directly.
    // An empty path becomes "/".
    QString p = QDir::fromNativeSeparators(path);
    return p.endsWith(u'/') ? p : p + u'/';
}

// The files of a folder by their lower-case names (older folders ignore letter case); one
// listing instead of one per student.
QHash<QString, QString> filesByLowerName(const QString &folder)
{
    QHash<QString, QString> out;
    // QDir takes an empty path for the current directory; without this return a missing STUDY or
    // MEMO folder would list whatever files lie there.
    if (folder.isEmpty())
        return out;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::Reversed))
        out.insert(name.toLower(), dir.filePath(name)); // the exact-case name wins: sorted first, inserted last
    return out;
}

// Has to fold case the same way as filesByLowerName builds its keys. A name not listed gives an
// empty string, which callers take as "no file".
QString lookUp(const QHash<QString, QString> &files, const QString &name) { return files.value(name.toLower()); }

namespace {

enum class StepKind { Plain, Catalogue, Subject, Student };

// The order of the tests matters, because "Edu" is contained in all the other Edu names: the plain
// tables and the catalogue have to be picked out first, and what is left, such as "Edu_3B", is a
// subject or activity table.
StepKind stepKind(const QString &source)
{
    if (source.contains(QLatin1String("Edu_AB")) || source.contains(QLatin1String("Edu_O_NET"))
        || source.contains(QLatin1String("Edu_Plan")))
        return StepKind::Plain;
    if (source.contains(QLatin1String("Edu_00")))
        return StepKind::Catalogue;
    if (source.contains(QLatin1String("Edu")))
        return StepKind::Subject;
    if (source.compare(QLatin1String("Student"), Qt::CaseInsensitive) == 0)
        return StepKind::Student;
    return StepKind::Plain;
}

// The text a DBF value is taken over as.
QString valueText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
        return formats::numberText(v.toDouble());
    // Dates are spelled out with day first and four-digit year, so the text does not depend on the
    // locale of the machine.
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

} // namespace

// Lists the direct subfolders of the root and ticks beforehand those a run could use: template
// folders and paths ending in four digits. Other folders are listed too, but unticked.
QList<OlderFolder> listOlderFolders(const QString &root)
{
    QList<OlderFolder> out;
    const QDir dir(root);
    if (!dir.exists())
        return out;
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        const QString path = QDir::fromNativeSeparators(fi.absoluteFilePath());
        static const QRegularExpression year(QStringLiteral("[0-9]{4}$"));
        out.append({path, isOlderTemplateFolder(path) || year.match(path).hasMatch()});
    }
    return out;
}

bool isOlderTemplateFolder(const QString &path)
{
    QString p = QDir::fromNativeSeparators(path);
    // Trailing slashes would shift the four characters compared below: "OldForm/" ends in "orm/",
    // not in "Form".
    while (p.endsWith(u'/'))
        p.chop(1);
    return p.right(4).compare(QLatin1String("Form"), Qt::CaseInsensitive) == 0;
}

bool isOlderTemplateFile(const QString &name)
{
    return name.endsWith(QLatin1String(".fr3"), Qt::CaseInsensitive);
}

// The year is read from the last four characters of the path, so "D:/Old/Std2559/" gives 2559.
// Fewer than four digits at the end, as in "D:/Old/559", gives 0, which lineWork treats as no year
// folder.
int olderFolderYear(const QString &path)
{
    QString p = QDir::fromNativeSeparators(path);
    while (p.endsWith(u'/'))
        p.chop(1);
    const QString last = p.right(4);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{4}$"));
    return digits.match(last).hasMatch() ? last.toInt() : 0;
}

// Station.ini is looked for one level above the root. The six characters cut are a five-letter
// folder name with its slash: "D:/Old/Score" becomes "D:/Old/Score/", is cut to "D:/Old/" and
// gives "D:/Old/Station.ini". A root shorter than that leaves the bare file name.
QString olderStationPath(const QString &root)
{
    const QString r = withSlash(root);
    return r.left(std::max<qsizetype>(0, r.size() - 6)) + QStringLiteral("Station.ini");
}

namespace {

// What a run does with one line of the list.
enum class LineWork { None, Templates, Year };

// The one place that decides what a line means. The start question, the list of replaced years and
// the run itself all ask here, so what the user confirms is what gets done; a new condition
// belongs here and not in one of the callers.
LineWork lineWork(const OlderFolder &line, const OlderImportOptions &options)
{
    if (!line.ticked)
        return LineWork::None;
    if (isOlderTemplateFolder(line.path))
        return options.templates ? LineWork::Templates : LineWork::None;
    // A folder that has vanished since the list was made is passed over, so it is neither
    // announced as replaced nor imported.
    if (!options.data || olderFolderYear(line.path) == 0 || !QFileInfo(line.path).isDir())
        return LineWork::None;
    return LineWork::Year;
}

} // namespace

// Years come in the order of the lines. Two ticked folders that end in the same year put it in the
// list twice, as the run would import both.
QList<int> olderYearsReplaced(const QList<OlderFolder> &lines, const OlderImportOptions &options)
{
    QList<int> years;
    for (const OlderFolder &line : lines)
        if (lineWork(line, options) == LineWork::Year)
            years << olderFolderYear(line.path);
    return years;
}

// Builds the confirmation text from the same lineWork answers the run will use. The sentence on
// the school's data is added whatever is ticked, because run() calls importStation without looking
// at the lines.
QString olderStartQuestion(const QList<OlderFolder> &lines, const OlderImportOptions &options)
{
    QStringList years;
    for (int y : olderYearsReplaced(lines, options))
        years << QString::number(y);
    bool templates = false;
    for (const OlderFolder &line : lines)
        templates |= lineWork(line, options) == LineWork::Templates;
    QString q = QStringLiteral("ต้องการเริ่มนำเข้าข้อมูลจากโปรแกรมเดิมหรือไม่");
    if (!years.isEmpty())
        q += QStringLiteral("\nข้อมูลนักเรียนและผลการเรียนของปี %1 ในโปรแกรมนี้จะถูกแทนที่ด้วยข้อมูลจากโปรแกรมเดิม").arg(years.join(QStringLiteral(", ")));
    else
        q += QStringLiteral("\nไม่ได้เลือกปีใด จึงไม่มีข้อมูลนักเรียนถูกแทนที่");
    if (templates)
        q += QStringLiteral("\nแบบพิมพ์ของโปรแกรมเดิมจะถูกคัดลอกเข้าแทนแบบพิมพ์ \"Ulvo_\" ชื่อเดียวกัน");
    q += QStringLiteral("\nข้อมูลโรงเรียนจะถูกแทนที่ด้วยแฟ้ม Station.ini เมื่อมีแฟ้มนี้");
    return q;
}

namespace {
QString warningLine(const QString &warning) { return QStringLiteral("    คำเตือน: ") + warning; }
} // namespace

OlderImport::OlderImport(db::Database &db, const QString &appPath, QString userGroup, core::Progress *progress)
    : m_db(db), m_appPath(withSlash(appPath)), m_userGroup(std::move(userGroup)), m_progress(progress)
{
}

// The pairs of source table and target suffix, in the order they are copied. Student comes first:
// the pictures step works with the student table, and a student file that cannot be read ends the
// year before anything else of that level is copied.
QList<QPair<QString, QString>> OlderImport::tableSteps(const school::Level &level)
{
    QList<QPair<QString, QString>> steps;
    const auto add = [&](const QString &s, const QString &t) { steps.append({s, t}); };
    add(QStringLiteral("Student"), QStringLiteral("Student"));
    add(QStringLiteral("PICTURE"), QStringLiteral("Student_SubPicture"));
    add(QStringLiteral("Edu_O_NET"), QStringLiteral("Edu_O_NET"));
    add(QStringLiteral("Edu_Plan"), QStringLiteral("Edu_Plan"));
    add(QStringLiteral("Edu_00"), QStringLiteral("Edu_00"));
    // Level A keeps a table per grade; levels B and C one per grade and term, the older program's
    // six tables being the six terms in order. Only on level A did the older program keep a
    // second subject table per grade ("Edu_nB"), which joins the grade's table.
    const auto target = [&level](int n, bool activity) {
        if (!level.perTerm())
            return level.subjectSuffix(n, 0, activity);
        // Maps the six numbered tables to grade and term: n = 3 gives grade 2 term 1, n = 4 gives
        // grade 2 term 2, n = 6 gives grade 3 term 2.
        return level.subjectSuffix((n + 1) / 2, n % 2 == 1 ? 1 : 2, activity);
    };
    for (int n = 1; n <= 6; ++n)
        add(QStringLiteral("Edu_%1A").arg(n), target(n, false));
    // These steps write to the same targets as the A tables above; copyTable keeps the two sets of
    // rows apart by their status.
    if (!level.perTerm())
        for (int n = 1; n <= 6; ++n)
            add(QStringLiteral("Edu_%1B").arg(n), target(n, false));
    add(QStringLiteral("Edu_AB"), QStringLiteral("Edu_AB"));
    for (int n = 1; n <= 6; ++n)
        add(QStringLiteral("Edu_%1C").arg(n), target(n, true));
    return steps;
}

// Handles the lines one after another; a year that stops only records itself in m_stoppedYears,
// and the next line is still worked on. The log ends with the closing summary followed by the
// fixed end line.
void OlderImport::run(const QString &root, const QList<OlderFolder> &lines, const OlderImportOptions &options,
                      QStringList &log)
{
    school::checkTables(m_db, school::CheckHeader, QStringLiteral("0"), QStringLiteral("std"), QStringLiteral("0000"), m_progress);
    // The counters are members that importYear and copyTable add to, so a second run on the same
    // object would otherwise report the first run's problems as well.
    m_studentsWithoutYears = 0;
    m_tablesWarned = 0;
    m_tablesMissing = 0;
    m_valuesUnread = 0;
    m_stoppedYears.clear();
    importStation(root, options.recode, log);
    for (const OlderFolder &line : lines) {
        switch (lineWork(line, options)) {
        case LineWork::Templates:
            importTemplates(line.path, log);
            break;
        case LineWork::Year:
            importYear(withSlash(line.path), olderFolderYear(line.path), options.recode, log);
            break;
        case LineWork::None:
            break;
        }
    }
    if (m_studentsWithoutYears > 0)
        log.append(QStringLiteral("นักเรียน %1 คนไม่มีผลการเรียนรายชั้นในแฟ้มเดิม จึงไม่ได้กำหนดปีการศึกษาของชั้นให้: "
                                  "ผลการเรียนเฉลี่ยที่นำเข้าคงไว้ตามแฟ้มเดิม จนกว่าจะสั่งคำนวณผลการเรียนใหม่ "
                                  "(การคำนวณใหม่จะนับเฉพาะชั้นที่กรอกปีการศึกษาไว้)")
                       .arg(m_studentsWithoutYears));
    log.append(closingSummary());
    log.append(OlderImportEndLine);
}

// Unread values are not asked for separately: copyTable puts their lines among the table's
// warnings, and a table with warnings is counted in m_tablesWarned.
bool OlderImport::hadProblems() const { return m_tablesWarned > 0 || m_tablesMissing > 0 || !m_stoppedYears.isEmpty(); }

// Puts the sentence together from the counters, leaving out the clauses for unread values and
// missing files when their count is zero. The counts include tables of years that were rolled back
// afterwards, since their log lines remain too.
QString OlderImport::closingSummary() const
{
    if (!hadProblems())
        return QStringLiteral("สรุป: นำเข้าครบทุกตาราง ไม่มีคำเตือน");
    QString text = QStringLiteral("สรุป: ตารางที่มีคำเตือนหรือนำเข้าไม่ได้ %1 ตาราง").arg(m_tablesWarned);
    if (m_valuesUnread > 0)
        text += QStringLiteral(" ค่าที่อ่านไม่ได้ %1 ค่า").arg(m_valuesUnread);
    if (m_tablesMissing > 0)
        text += QStringLiteral(" ไม่พบแฟ้มตาราง %1 แฟ้ม").arg(m_tablesMissing);
    if (m_stoppedYears.isEmpty())
        return text + QStringLiteral(" ไม่มีปีที่หยุดนำเข้า (รายละเอียดอยู่ในบันทึกด้านบนและแฟ้ม Import.txt)");
    QStringList years;
    for (int y : m_stoppedYears)
        years << QString::number(y);
    return text +
        QStringLiteral(" หยุดนำเข้าปี %1 (ข้อมูลทุกตารางของปีนั้นคงเดิม รายละเอียดอยู่ในบันทึกด้านบนและแฟ้ม Import.txt)")
            .arg(years.join(QStringLiteral(", ")));
}

// Imports the levels of one year folder as a unit. Missing, skipped and failed tables let the year
// go on; an incomplete table, a failed picture step or a database error ends it through stop().
void OlderImport::importYear(const QString &yearDir, int year, bool recode, QStringList &log)
{
    // Padded to four digits because olderFolderYear returns a number: a folder "0559" gives 559
    // and has to become "0559" again for the table check and the STDYEAR column.
    const QString yyyy = QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
    // Done before the savepoint is opened, so a year that stops later does not undo what these
    // checks did.
    for (const char *group : {"_std_1_", "_std_2_", "_std_3_"})
        school::checkTables(m_db, school::CheckHeader, QStringLiteral("0"), QLatin1String(group), yyyy, m_progress);
    // The whole year or nothing of it, when a table of it was not read whole or not written.
    db::Savepoint whole(m_db);
    // Rolls back first and logs afterwards. The cause is left empty where the failing step has
    // already written its own reason to the log, and is given for errors caught in this method.
    const auto stop = [&](const QString &cause) {
        whole.rollback();
        if (!cause.isEmpty())
            log.append(QStringLiteral("บันทึกข้อมูลปี %1 ไม่ได้: %2").arg(year).arg(cause));
        log.append(olderYearStoppedLine(year));
        m_stoppedYears << year;
    };
    int withoutYears = 0;
    int levels = 0;
    try {
        // A level counts as present when its folder has a Student.dbf; without one the level's
        // other tables are not looked at and their stored data stays.
        for (const school::Level *level : school::Level::all()) {
            const QString studentDbf =
                core::findPathNoCase(yearDir, QStringLiteral("Std_%1/Student.dbf").arg(level->code()));
            if (studentDbf.isEmpty())
                continue;
            ++levels;
            QStringList missing;
            const QString levelDir = withSlash(QFileInfo(studentDbf).absolutePath());
            const auto table = [&](const QString &suffix) { return level->tableName(year, suffix); };
            for (const auto &[source, suffix] : tableSteps(*level)) {
                if (source == QLatin1String("PICTURE")) {
                    // The folder is searched without regard to letter case. When there is none,
                    // the plain name is passed on, and importPictures decides what that means; a
                    // false answer ends the year.
                    const QString pictures = core::findPathNoCase(levelDir, QStringLiteral("PICTURE"));
                    if (!importPictures(pictures.isEmpty() ? levelDir + QStringLiteral("PICTURE/")
                                                           : withSlash(pictures),
                                        *level, table(QStringLiteral("Student")), table(suffix), log))
                        return stop({});
                    continue;
                }
                const TableResult result = copyTable(levelDir, source, table(suffix), yyyy, recode, log);
                if (result == TableResult::Incomplete)
                    return stop({});
                if (result == TableResult::Missing)
                    missing << source + QStringLiteral(".dbf");
            }
            if (!missing.isEmpty()) {
                // Their tables keep what they held.
                log.append(QStringLiteral("ไม่พบแฟ้ม %1 แฟ้มใน %2 (ตารางเหล่านี้คงข้อมูลเดิม): %3")
                               .arg(missing.size())
                               .arg(levelDir, missing.join(QStringLiteral(", "))));
                m_tablesMissing += int(missing.size());
            }
            // Has to follow the table loop, since it reads the subject and activity tables just
            // copied. Its updates lie inside the savepoint and vanish with the year if a later
            // level stops it.
            withoutYears += setClassYears(year, *level);
        }
        if (levels == 0) {
            log.append(QStringLiteral("ไม่พบตารางนักเรียน (Std_1/Student.dbf, Std_2/Student.dbf, Std_3/Student.dbf) ใน %1")
                           .arg(yearDir));
            // A year folder without any student table counts as one missing table, so the summary
            // does not report a run free of problems.
            ++m_tablesMissing;
        }
        whole.commit();
    } catch (const db::Error &e) {
        // The disk failed while the class years were set or the year was committed.
        core::logCaught(lcExchangeClassio, QStringLiteral("OlderImport::importYear"), e);
        return stop(e.message());
    }
    // Added once the year is committed, so students of a year that was rolled back are not counted
    // in the note at the end of the run.
    m_studentsWithoutYears += withoutYears;
}

// Fills empty class-year columns of the level's student table and returns how many students have
// no class year at all afterwards. Years already entered are left alone.
int OlderImport::setClassYears(int year, const school::Level &level)
{
    // The older student tables keep no class years; each grade's (or grade-term's) subject and
    // activity tables tell which grades a student took, and the cohort year tells when: the last
    // grade of the level in the cohort year, each earlier one a year before.
    const curriculum::Cohort cohort{level, school::yearText(year)};
    const QString student = cohort.table(QStringLiteral("Student"));
    // Each asked of SQLite's schema: a query of sqlite_master walks a school's hundreds of tables.
    const auto present = [this](const QString &table) { return school::hasTable(m_db, table); };
    if (!present(student))
        return 0;
    const int grades = level.gradeCount();
    // Each grade's subject and activity tables that hold rows: a grade nobody took (a cohort's
    // later grades while it studies) needs no pass over the students. One statement asks them all.
    QList<QStringList> gradeTables(grades);
    // One EXISTS term per table, appended in step with gradeTables. The results are later read
    // back by position alone, so both lists must grow in the same order.
    QStringList holdsRows;
    for (int g = 1; g <= grades; ++g)
        for (bool activity : {false, true})
            for (int term = 1; term <= level.termTables(); ++term) {
                const QString t = cohort.table(cohort.subjectSuffix(g, term, activity));
                if (present(t)) {
                    gradeTables[g - 1] << t;
                    holdsRows << QStringLiteral("EXISTS (SELECT 1 FROM %1)").arg(db::quoteIdent(t));
                }
            }
    // Without any table the statement would be a bare "SELECT", which is no valid SQL; the empty
    // list then makes the loop below find nothing taken.
    const QVariantList withRows =
        holdsRows.isEmpty() ? QVariantList() : m_db.rows(QStringLiteral("SELECT ") + holdsRows.join(u',')).value(0);
    QStringList yearColumns;
    // Position in the row of EXISTS results. It runs on across the grades and has to advance for
    // tables without rows too, or the answers would be matched to the wrong tables.
    qsizetype asked = 0;
    for (int g = 1; g <= grades; ++g) {
        // The condition holds for students whose column has no entered year. It guards the update
        // here, and joined over the grades it selects the students counted at the end.
        const QString column = QStringLiteral("Year0%1").arg(g);
        const QString noYear = QStringLiteral("NOT (%1)").arg(school::classYearEnteredSql(column));
        yearColumns << noYear;
        QStringList taken;
        for (const QString &t : std::as_const(gradeTables[g - 1]))
            if (withRows.value(asked++).toBool())
                taken << QStringLiteral("SELECT SCLINK FROM ") + db::quoteIdent(t);
        if (taken.isEmpty())
            continue;
        // The year is counted back from the cohort year: with six grades and cohort 2559, grade 6
        // gets 2559, grade 5 gets 2558 and grade 1 gets 2554. UNION merges a grade's subject and
        // activity tables, so a student found in one of them is enough.
        m_db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 AND SCLINK IN (%4)")
                      .arg(db::quoteIdent(student), column, noYear, taken.join(QStringLiteral(" UNION "))),
                  {QStringLiteral("%1").arg(year - grades + g, 4, 10, QLatin1Char('0'))});
    }
    // The conditions are joined by AND: a student with a single class year entered is no longer
    // counted.
    return m_db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(db::quoteIdent(student), yearColumns.join(QStringLiteral(" AND ")))).toInt();
}

// NOLINTNEXTLINE(readability-function-size): one DBF table into its cohort table, the checks of each field in turn
OlderImport::TableResult OlderImport::copyTable(const QString &levelDir, const QString &source, const QString &target,
                                                const QString &year, bool recode, QStringList &log)
{
    // The log names the file as it was expected, while reading uses the path found without regard
    // to letter case.
    const QString wanted = withSlash(levelDir) + source + QStringLiteral(".dbf");
    const QString file = formats::findFileNoCase(wanted);
    if (file.isEmpty())
        return TableResult::Missing;
    // Settled before reading, because the handler below needs it to tell a lost student table from
    // any other.
    const StepKind kind = stepKind(source);
    formats::DbfTable dbf;
    try {
        dbf = formats::readDbf(file);
    } catch (const formats::ReadError &e) {
        core::logCaught(lcExchangeClassio, QStringLiteral("OlderImport::copyTable"), e);
        qCWarning(lcOlder).noquote() << "cannot read" << file << e.message();
        log.append(olderTableFailedLine(wanted));
        log.append(warningLine(e.message()));
        ++m_tablesWarned;
        // The level's other tables belong to its students: without them nothing of the year goes in.
        return kind == StepKind::Student ? TableResult::Incomplete : TableResult::Failed;
    }
    // A level without this target table passes the file over with no log line. The test comes
    // after reading, so a file that cannot be read is reported even then.
    if (!school::hasTable(m_db, target))
        return TableResult::Skipped;
    // Refused before the target is touched: the rows are replaced by deleting first, so going on
    // with part of the records would lose stored ones. The result also ends the year.
    if (!dbf.complete) {
        qCWarning(lcOlder).noquote() << "records lost" << file << dbf.warnings;
        log.append(olderTableIncompleteLine(wanted));
        for (const QString &w : std::as_const(dbf.warnings))
            log.append(warningLine(w));
        ++m_tablesWarned;
        return TableResult::Incomplete;
    }
    QStringList warnings = dbf.warnings;
    // Level A is recognised by the "_1_" in the target's name, as in the group "_std_1_"; the
    // status split and the derived columns below depend on it.
    const bool levelOne = target.contains(QLatin1String("_1_"));
    // Records marked deleted in the DBF are not imported, so they are left out of the progress
    // range and of the row count in the log.
    int liveCount = 0;
    for (const formats::DbfRecord &r : std::as_const(dbf.records))
        liveCount += r.deleted ? 0 : 1;
    if (m_progress)
        m_progress->begin(QFileInfo(file).fileName(), liveCount);
    TableResult result = TableResult::Copied;
    try {
        // Each table is a unit of its own within the year's savepoint. The commit is reached once
        // the rows are in and numbered, so a failed table can keep its former rows while the year
        // goes on.
        db::Transaction tx(m_db);
        const QString t = db::quoteIdent(target);
        const TargetColumns cols = targetColumns(m_db, target);
        // Target column for each source field by position, looked up once instead of per record;
        // negative where the target has no such column, and those fields are skipped.
        QList<int> fieldColumn;
        for (const formats::DbfField &f : dbf.fields)
            fieldColumn << cols.find(f.name);
        // What the source replaces: a level-A subject table holds the rows of two sources, told
        // apart by status; every other table has one source and is replaced whole.
        QString where;
        // The source name's last letter is the status: "Edu_1A" replaces the rows with STatus 'A'
        // and leaves those of "Edu_1B" in the same table. Just A and B get into the SQL text; the
        // activity tables ending in C have a target to themselves.
        const QChar last = source.isEmpty() ? QChar() : source.back().toUpper();
        if (kind == StepKind::Subject && levelOne && (last == u'A' || last == u'B'))
            where = QStringLiteral(" WHERE STatus = '%1'").arg(last);
        // The rows as the source gives them, each value read once by its column's reader on its way
        // in. A value that could not be read never replaces a stored one: when there is one, the
        // rows the source replaces are read before they go.
        RowValues row(cols);
        QHash<QString, QString> studyFiles, memoFiles;
        if (kind == StepKind::Student) {
            studyFiles = filesByLowerName(core::findPathNoCase(levelDir, QStringLiteral("STUDY")));
            memoFiles = filesByLowerName(core::findPathNoCase(levelDir, QStringLiteral("MEMO")));
        }
        const auto fieldValue = [&](const formats::DbfRecord &rec, const char *name) -> std::optional<QString> {
            const int i = dbf.fieldIndex(QLatin1String(name));
            if (i < 0 || rec.values.value(i).isNull())
                return std::nullopt;
            return valueText(rec.values.value(i));
        };
        std::vector<ReadRow> read;
        read.reserve(size_t(liveCount));
        bool anyUnreadable = false;
        // The index counts deleted records as well, so the record number told with an unread value
        // is its place in the file and not among the imported rows.
        for (qsizetype index = 0; index < dbf.records.size(); ++index) {
            const formats::DbfRecord &rec = dbf.records[index];
            if (rec.deleted)
                continue;
            row.clear();
            ReadRow &out = read.emplace_back();
            out.record = index;
            // The columns whose source value could not be read, with the source field's name.
            QList<QPair<int, QString>> &unreadable = out.unreadable;
            for (int f = 0; f < dbf.fields.size() && f < rec.values.size(); ++f) {
                const QVariant &v = rec.values[f];
                if (fieldColumn[f] < 0)
                    continue;
                if (rec.unreadable.contains(f)) {
                    unreadable.append({fieldColumn[f], dbf.fields[f].name});
                    continue;
                }
                // A null leaves the column unset, which keeps it out of the row's cells, unlike an
                // empty text that was really read.
                if (v.isNull())
                    continue;
                const QString text = recode ? core::redecodeAsCp874(valueText(v)) : valueText(v);
                // No number in a number column, or a value its column's reader refuses.
                if (row.take(fieldColumn[f], text, false, true) == RowValues::Taken::Unreadable)
                    unreadable.append({fieldColumn[f], dbf.fields[f].name});
            }
            // A source field copied into a second column: unreadable there as in its own.
            const auto copy = [&](const char *to, const char *from) {
                // The target column may be negative here; the insert loop passes over such entries
                // when it deals with unreadable values.
                const int f = dbf.fieldIndex(QLatin1String(from));
                const int column = cols.find(QLatin1String(to));
                if (f < 0)
                    return;
                if (rec.unreadable.contains(f))
                    unreadable.append({column, dbf.fields[f].name});
                else if (const auto v = fieldValue(rec, from);
                         v && row.take(column, *v, false, true) == RowValues::Taken::Unreadable)
                    unreadable.append({column, dbf.fields[f].name});
            };
            // The columns filled from here on have no field of their own name to rely on, or take
            // a fixed value, so they are set after the record's fields and the later value stands.
            if (kind == StepKind::Catalogue && !levelOne) {
                copy("SYP", "Sy1");
                row.set(QStringLiteral("SYS"), QStringLiteral("0"));
                copy("SYF", "Sy2");
                row.set(QStringLiteral("SYT"), 100.0);
            } else if (kind == StepKind::Subject && levelOne) {
                // Stamps the row with the letter the DELETE condition above selects by. Without it
                // the next import would not find these rows to replace and would store them twice.
                if (last == u'A' || last == u'B')
                    row.set(QStringLiteral("STatus"), QString(last));
            } else if (kind == StepKind::Subject) {
                copy("SYT1", "SyT1");
                copy("SYP", "Sy1");
                row.set(QStringLiteral("SYT2"), QStringLiteral("0"));
                row.set(QStringLiteral("SYS"), QStringLiteral("0"));
                copy("SYT3", "SyT2");
                copy("SYF", "Sy2");
                copy("SYT", "SyT");
            } else if (kind == StepKind::Student) {
                // The key names the student's text files: "123 " is trimmed and looked up as
                // "123.Rtf" in STUDY and in MEMO. A record without a key gets no texts from files.
                const QString sclink = fieldValue(rec, "Sclink").value_or(QString()).trimmed();
                for (const char *field : {"STUDY", "MEMO"}) {
                    const QString rtf = lookUp(field[0] == 'S' ? studyFiles : memoFiles, sclink + QStringLiteral(".Rtf"));
                    if (sclink.isEmpty() || rtf.isEmpty())
                        continue;
                    try {
                        // When the file cannot be read, the value is not set, the column keeps
                        // what the DBF field gave, and the table is reported with a warning.
                        row.set(QLatin1String(field), formats::loadRtfText(rtf));
                    } catch (const formats::ReadError &e) {
                        core::logCaught(lcExchangeClassio, QStringLiteral("OlderImport::copyTable"), e);
                        warnings << e.message();
                    }
                }
                if (studentRowShown) {
                    const auto text = [&](const char *name) {
                        const int c = cols.find(QLatin1String(name));
                        return row.isSet(c) ? row.value(c).toString() : QString();
                    };
                    studentRowShown(text("STUDY"), text("MEMO"));
                }
            }
            anyUnreadable = anyUnreadable || !unreadable.isEmpty();
            // The mask has a '1' for each column set in this row. Keeping just those cells makes
            // the waiting rows smaller and preserves the difference between unset and set columns
            // for the insert.
            const QByteArray &mask = row.setMask();
            out.cells.reserve(size_t(mask.count('1')));
            for (int c = 0; c < mask.size(); ++c)
                if (mask[c] == '1')
                    out.cells.emplace_back(c, row.read(c));
        }
        // Has to run before the DELETE below, which removes the very rows it reads. It is skipped
        // when everything was readable, sparing a pass over the stored table.
        const StoredValues stored = anyUnreadable
            ? storedValues(m_db, target, where, kind == StepKind::Subject, dbf, fieldColumn, cols)
            : StoredValues{};
        UnreadValues unread;
        m_db.exec(QStringLiteral("DELETE FROM ") + t + where);
        // A subject table left empty is numbered here, row by row as the rows go in: each row's
        // place among its student's rows (SCLINK), in the order of the rows and so of their row
        // ids. Rows another source left in the table, or a row whose student is not a text, leave
        // the numbering to the script below.
        const int sortAt = cols.find(QStringLiteral("EduSort"));
        const int linkAt = cols.find(QStringLiteral("SCLINK"));
        // With no condition the DELETE has emptied the table; otherwise one row is asked for to
        // see whether another status remains. Importing "Edu_1B" after "Edu_1A" usually finds such
        // rows and so goes to the script.
        bool numberHere = kind == StepKind::Subject && sortAt >= 0 && linkAt >= 0 && !cols.numeric[linkAt] &&
            (where.isEmpty() ||
             !m_db.scalar(QStringLiteral("SELECT 1 FROM ") + t + QStringLiteral(" LIMIT 1")).isValid());
        // Counts from zero per student and is raised before use: rows of students 101, 102, 101
        // get the places 1, 1 and 2.
        QHash<QString, qint64> placeOfStudent;

        Inserter inserter(m_db, target, cols, warnings);
        int done = 0;
        for (const ReadRow &r : read) {
            row.clear();
            for (const auto &[column, value] : r.cells)
                row.put(column, value);
            const formats::DbfRecord &rec = dbf.records[r.record];
            QStringList told; // a source field that fills two columns is one value
            for (const auto &[column, field] : std::as_const(r.unreadable)) {
                if (column < 0)
                    continue;
                // Puts the value stored before back in place of the unreadable one. Where there
                // was none, the column stays unset, and the report tells the two cases apart.
                const QVariant kept = stored.value(rec, column);
                if (!kept.isNull())
                    row.setValue(column, kept);
                if (!told.contains(field))
                    unread.add(int(r.record) + 1, field, !kept.isNull());
                told << field;
            }
            // Set after the record's cells, so the year of the folder stands over whatever the
            // source held.
            row.set(QStringLiteral("STDYEAR"), year);
            if (numberHere) {
                // Once a row fails this test, numbering here stays off for the rest of the table;
                // the script then numbers all rows afresh, including those already given a place.
                numberHere = row.isSet(linkAt) && row.value(linkAt).typeId() == QMetaType::QString;
                if (numberHere)
                    row.setValue(sortAt, ++placeOfStudent[row.value(linkAt).toString()]);
            }
            inserter.insert(row);
            if (m_progress && (++done % 64 == 0))
                m_progress->setValue(done);
        }
        // Rows still waiting in the inserter must be in the table before the script numbers them
        // and before the commit. Warnings are judged after this, as the inserter was handed the
        // same list.
        inserter.flush();
        warnings << unread.lines();
        m_valuesUnread += unread.count;

        if (kind == StepKind::Catalogue || (kind == StepKind::Subject && !numberHere)) {
            // Subject order 1 … n per plan, class and term (status on level A) in the catalogue,
            // per student in a subject table, in the order the rows were stored.
            const QString partition = kind == StepKind::Subject ? QStringLiteral("SCLINK")
                : levelOne                                       ? QStringLiteral("PLLINK, Class, Status")
                                                                 : QStringLiteral("PLLINK, Class, Term");
            // Numbers the rows within each partition by STD_ID through a temporary table: row ids
            // 4, 7 and 9 of one student get 1, 2 and 3. The leading DROP clears a table left by an
            // interrupted run. Both arguments go into one arg() call, which replaces them in a
            // single pass, so a "%" in the table name is not taken for a placeholder.
            const QString script =
                QStringLiteral("DROP TABLE IF EXISTS temp.zorv_edusort;\n"
                               "CREATE TEMP TABLE zorv_edusort (std_id INTEGER PRIMARY KEY, RowNum INTEGER);\n"
                               "INSERT INTO zorv_edusort SELECT STD_ID, CAST(ROW_NUMBER() OVER (PARTITION BY %2 ORDER BY STD_ID) AS INTEGER) FROM %1;\n"
                               "UPDATE %1 SET EduSort = (SELECT RowNum FROM zorv_edusort WHERE zorv_edusort.std_id = %1.STD_ID);\n"
                               "DROP TABLE temp.zorv_edusort;\n")
                    .arg(t, partition);
            if (kind == StepKind::Catalogue)
                curriculum::MakerScript{m_appPath, m_userGroup}.save(QStringLiteral("ImportPP1_A"),
                                                                     QStringLiteral("import_") + target + u'_', script);
            m_db.execScript(script);
        }
        // The log lines follow the commit, so a table is not reported as imported when the commit
        // itself fails and control goes to the handler below.
        tx.commit();
        if (warnings.isEmpty()) {
            log.append(olderTableOkLine(wanted, liveCount));
        } else {
            ++m_tablesWarned;
            log.append(olderTableWarnedLine(wanted, liveCount));
            for (const QString &w : std::as_const(warnings))
                log.append(warningLine(w));
        }
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeClassio, QStringLiteral("OlderImport::copyTable"), e);
        qCWarning(lcOlder).noquote() << "table step failed" << file << "→" << target << e.message() << e.sql();
        log.append(olderTableNotWrittenLine(wanted, e.message()));
        // A full disk (or the like) fails every table after it, and may have ended the year's
        // transaction: the year stops whole.
        result = e.stopsBulkWork() ? TableResult::Incomplete : TableResult::Failed;
        ++m_tablesWarned;
    }
    // Reached after success and after a caught database error alike; the earlier returns leave
    // before begin() was called.
    if (m_progress)
        m_progress->end();
    return result;
}

} // namespace exchange
