/*
 * Turns a cohort's tables into rows of text for family, subject, grade and online PP3 lists, and
 * writes those rows out as Excel workbooks. The builders fill a RegisFile with headers and rows in
 * matching column order; the two writers know nothing of the database and lay out what they are
 * handed by column position. The subject builder leaves its temp table QueryExport on the
 * connection, and the grade builder looks its codes up there, so the subject file has to be built
 * first on the same connection for the grades to carry those codes. The three Regis builders can
 * also append the SQL they run to a script string, with bound values written in as literals. The
 * primary level differs from the other two throughout: its subject tables are per grade, its units
 * are hours, and its PP3 list has other columns.
 */
#include "exchange/classio/RegisExports.h"

#include "core/CheckedFile.h"
#include "core/TextNumber.h"
#include "curriculum/Cohort.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "formats/ReadError.h"
#include "formats/XlsxSheet.h"
#include "report/Report.h"
#include "report/XlsWriter.h"
#include "school/ClassYear.h"
#include "school/Level.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace exchange {

namespace {

// The statements of one file as the maker's group keeps them: each with its bound values written
// in as quoted literals, ended by ";", one after another as they run.
void keep(QString *script, const QString &sql, const QVariantList &binds = {})
{
    // A null script means the caller keeps none, so the helpers below can pass their pointer on
    // unchecked.
    if (!script)
        return;
    QString text;
    qsizetype next = 0;
    for (const QChar ch : sql) {
        // Placeholders are filled in the order they stand in the text, and a quote inside a value
        // is doubled: binds {"O'Neil"} turn "x = ?" into "x = 'O''Neil'". A question mark beyond
        // the last bind stays as it is. The scan does not know SQL quoting, so a statement with
        // binds must not hold a literal "?" of its own.
        if (ch == QLatin1Char('?') && next < binds.size())
            text += QLatin1Char('\'') + binds[next++].toString().replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        else
            text += ch;
    }
    *script += text.trimmed();
    // Statements come both with and without their own ending; the temp table scripts already end
    // in a semicolon and must not get a second one.
    if (!text.trimmed().endsWith(QLatin1Char(';')))
        *script += QLatin1Char(';');
    *script += QLatin1Char('\n');
}

// One statement, kept in the script first.
void run(db::Database &db, QString *script, const QString &sql, const QVariantList &binds = {})
{
    keep(script, sql, binds);
    db.exec(sql, binds);
}

// Runs a query and turns its values to strings; a NULL becomes an empty string, so a NULL and an
// empty text look the same to the writers.
QList<QStringList> textRows(db::Database &db, const QString &sql, const QVariantList &binds = {}, QString *script = nullptr)
{
    keep(script, sql, binds);
    QList<QStringList> out;
    for (const QVariantList &r : db.rows(sql, binds)) {
        QStringList t;
        for (const QVariant &v : r)
            t << v.toString();
        out << t;
    }
    return out;
}

// The subject and activity tables of a run, in order (their names, not quoted).
QStringList subjectTables(const curriculum::Cohort &cohort, const QList<ClassTerm> &classTerms, int lastGrade, QList<QPair<int, int>> *gradeTerm)
{
    QStringList tables;
    const auto add = [&](int g, int t) {
        // The subject table is added before the activity table, so even positions are subjects and
        // odd ones activities. regisSubjectFile tells them apart by that parity, and gradeTerm
        // gets one pair per table so that both lists share an index.
        for (bool activity : {false, true}) {
            tables << cohort.table(cohort.subjectSuffix(g, t, activity));
            if (gradeTerm)
                gradeTerm->append({g, t});
        }
    };
    // A level without terms has one pair of tables per grade, asked for as term 0, and classTerms
    // is ignored. A level with terms takes exactly the pairs in classTerms, and lastGrade is
    // ignored.
    if (!cohort.shellLevel().perTerm())
        for (int g = 1; g <= lastGrade; ++g)
            add(g, 0);
    else
        for (const ClassTerm &ct : classTerms)
            add(ct.first, ct.second);
    return tables;
}

QString areaCase()
{
    return QStringLiteral("CASE e.DESCODE WHEN 'ท' THEN 'กลุ่มวิชาภาษาไทย' WHEN 'ค' THEN 'กลุ่มวิชาคณิตศาสตร์' "
                          "WHEN 'พ' THEN 'กลุ่มวิชาสุขศึกษาและพลศึกษา' WHEN 'ศ' THEN 'กลุ่มวิชาศิลปะ' "
                          "WHEN 'ส' THEN 'กลุ่มวิชาสังคมศึกษา ศาสนา และวัฒนธรรม' WHEN 'ว' THEN 'กลุ่มวิชาวิทยาศาสตร์และเทคโนโลยี' "
                          "WHEN 'ง' THEN 'กลุ่มวิชาการงานอาชีพ' WHEN 'ต' THEN 'กลุ่มวิชาภาษาต่างประเทศ' WHEN 'อ' THEN 'กลุ่มวิชาภาษาต่างประเทศ' "
                          "WHEN 'I' THEN 'กลุ่มวิชาการศึกษาค้นคว้าด้วยตนเอง (IS)' WHEN 'i' THEN 'กลุ่มวิชาการศึกษาค้นคว้าด้วยตนเอง (IS)' "
                          "ELSE 'ไม่มีกลุ่มสาระการเรียนรู้' END");
}

// The cohort's tables a file's statements read (its student table and the subject tables
// given), shadowed while they run by copies whose values are as their columns' readers read them:
// the files write and compute with what the other exports write ("๑" a credit of 1 and 40
// hours), a value a reader refuses as it is stored. The kept script names the stored tables.
db::ReadCopies readTables(db::Database &db, const curriculum::Cohort &cohort, const QStringList &subjects = {})
{
    // The caller has to hold the returned object in a named variable until its last statement has
    // run, since the copies stand in for the stored tables during its lifetime. That is why the
    // builders have a variable "read" that nothing else mentions.
    return db::ReadCopies(db, QStringList{cohort.table(QStringLiteral("Student"))} + subjects);
}

} // namespace

QString regisLevelWord(const school::Level &level)
{
    static const school::PerLevel<QString> words{QStringLiteral("primary"), QStringLiteral("lowersecondary"),
                                                 QStringLiteral("uppersecondary")};
    return words.of(level);
}

QString regisScriptName(RegisFileKind kind, const school::Level &level, const QString &itemCaption)
{
    // The caption names the script of a family file, and of a subject file at levels A and B; a
    // grade file ignores the caption and takes a fixed name for its level. An empty result stands
    // for no script.
    switch (kind) {
    case RegisFileKind::Family:
        return itemCaption;
    case RegisFileKind::Subject:
        // Level C's subject command keeps no script.
        return school::PerLevel<QString>{itemCaption, itemCaption, QString()}.of(level);
    case RegisFileKind::Grade:
        break;
    }
    static const school::PerLevel<QString> gradeScripts{QStringLiteral("ImportSubject_primary"),
                                                        QStringLiteral("ImportGrade_Lowersecondary"),
                                                        QStringLiteral("ImportGrade_uppersecondary")};
    return gradeScripts.of(level);
}

QString regisClassTermSuffix(const curriculum::Cohort &cohort, const QList<ClassTerm> &classTerms)
{
    QString s;
    // Class numbers within the level count from 1, so the base shifts them to the level's own
    // numbering. With a first class number of 4 the base is 3, and the pairs {1,1} and {2,1} give
    // "_41_51". An empty list gives an empty suffix.
    const int base = cohort.shellLevel().firstClassNumber() - 1;
    for (const ClassTerm &ct : classTerms)
        s += QStringLiteral("_%1%2").arg(ct.first + base).arg(ct.second);
    return s;
}

RegisFile regisFamilyFile(db::Database &db, const curriculum::Cohort &cohort, QString *script)
{
    RegisFile f;
    f.headers = QStringList{"รหัสบัตรประจำตัวประชาชนนักเรียน *", "รหัสบัตรประจำตัวประชาชนบิดา", "คำนำหน้าบิดา", "ชื่อบิดา\n(ภาษาไทย)",
                            "นามสกุลบิดา\n(ภาษาไทย)", "ชื่อบิดา\n(ภาษาอังกฤษ)", "นามสกุลบิดา\n(ภาษาอังกฤษ)", "รหัสบัตรประจำตัวประชาชนมารดา",
                            "คำนำหน้ามารดา", "ชื่อมารดา\n(ภาษาไทย)", "นามสกุลมารดา\n(ภาษาไทย)", "ชื่อมารดา\n(ภาษาอังกฤษ)",
                            "นามสกุลมารดา\n(ภาษาอังกฤษ)"};
    const db::ReadCopies read = readTables(db, cohort);
    // Looks up the code of a parent's title. The lowest rowid wins when a title is listed twice,
    // and a title without an entry gives an empty cell instead of NULL. The %1 is filled with the
    // father's or the mother's column below.
    const QString title = QStringLiteral("ifnull((SELECT surcode FROM Std_Regis_Surname r WHERE r.surname = s.%1 ORDER BY r.rowid LIMIT 1), '')");
    // The thirteen selected values match the thirteen headers by position. The parents' identity
    // numbers and English names are selected as empty strings to keep the later columns in place,
    // so adding or removing a header needs the same change here.
    f.rows = textRows(db, QStringLiteral("SELECT ifnull(s.IDCODE, ''), '', %1, ifnull(s.FFNAME, ''), ifnull(s.FLNAME, ''), '', '', '', %2, "
                                         "ifnull(s.MFNAME, ''), ifnull(s.MLNAME, ''), '', '' FROM %3 s WHERE s.Status = ? ORDER BY s.rowid")
                                .arg(title.arg(QStringLiteral("FSNAME")), title.arg(QStringLiteral("MSNAME")), cohort.quoted(QStringLiteral("Student"))),
                      {curriculum::kEnrolled}, script);
    return f;
}

RegisFile regisSubjectFile(db::Database &db, const curriculum::Cohort &cohort, const QList<ClassTerm> &classTerms, QString *script)
{
    // QueryExportA collects the rows, its autoincrement key recording the order they went in;
    // QueryExport takes the finished rows with their codes. Both are dropped first so that a
    // second export on the same connection starts empty, and neither is dropped at the end because
    // regisGradeFile reads QueryExport afterwards.
    const QString make = QStringLiteral(
        "DROP TABLE IF EXISTS temp.QueryExport; DROP TABLE IF EXISTS temp.QueryExportA;"
        "CREATE TEMP TABLE QueryExportA (Edcode varchar(20) default '', Regiscode varchar(20) default '', DesT varchar(200) default '', "
        "DesE varchar(200) default '', EdUnit varchar(200) default '', EdUnitFull varchar(20) default '', EdUnitMonth varchar(20) default '', "
        "ClassLevel varchar(200) default '', TypeSubject varchar(200) default '', GroupSubject varchar(200) default '', "
        "STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
        "CREATE TEMP TABLE QueryExport AS SELECT * FROM QueryExportA WHERE 0;");
    keep(script, make);
    db.execScript(make);
    QString credits, hours, perWeek, level;
    // Primary tables keep hours in EdUnit, and 40 hours make one credit: 20 hours give 0.5.
    // Multiplying by 1.0 forces real division, as SQLite would otherwise cut 20 / 40 down to 0.
    if (cohort.shellLevel().isPrimary()) {
        credits = perWeek = QStringLiteral("ifnull(e.EdUnit,0)*1.0 / 40.0");
        hours = QStringLiteral("e.EdUnit");
    } else {
        // Here EdUnit holds credits already, and the hours are derived from them: 1.5 credits come
        // out as "60" at level B and "60.0" at level C.
        credits = perWeek = QStringLiteral("e.EdUnit");
        // Level B writes the hours as a whole number, level C as SQLite's rounded real.
        hours = school::PerLevel<QString>{{},
                                          QStringLiteral("printf('%.0f', round(e.EdUnit*1.0 * 40.0))"),
                                          QStringLiteral("round(e.EdUnit * 40)")}
                    .of(cohort.shellLevel());
    }
    level = cohort.shellLevel().name();
    // The 6 matters at a level without terms, where it takes in grades 1 to 6; elsewhere
    // classTerms decides. The grade and term of a table are not needed for subjects, hence the
    // null pointer.
    const QStringList tables = subjectTables(cohort, classTerms, 6, nullptr);
    const db::ReadCopies read = readTables(db, cohort, tables);
    for (int i = 0; i < tables.size(); ++i) {
        // Relies on subjectTables adding a subject table and then its activity table, in that
        // order. Rows of an activity table get the activity type whatever their Status says.
        const bool activity = i % 2 == 1;
        const QString type = activity ? QStringLiteral("'กิจกรรมพัฒนาผู้เรียน'")
                                      : QStringLiteral("CASE e.Status WHEN 'A' THEN 'รายวิชาพื้นฐาน' WHEN 'B' THEN 'รายวิชาเพิ่มเติม' ELSE 'กิจกรรมพัฒนาผู้เรียน' END");
        // Subject tables hold one row per student and subject; the GROUP BY folds them into one
        // row per code, name and unit, and the join drops subjects that no enrolled student takes.
        // Sorting by length before text puts "9" ahead of "10". The level name is bound first
        // because its placeholder stands before the Status one.
        run(db, script,
            QStringLiteral("INSERT INTO QueryExportA (Edcode, DesT, DesE, EdUnit, EdUnitFull, EdUnitMonth, ClassLevel, TypeSubject, GroupSubject) "
                           "SELECT e.EDCODE, e.DEST, e.DESE, %1, %2, %3, ?, %4, %5 FROM %6 e INNER JOIN %7 s ON e.SCLINK = s.SCLINK "
                           "WHERE s.Status = ? AND ifnull(e.EDCODE, '') <> '' GROUP BY e.EDCODE, e.DEST, e.EdUnit "
                           "ORDER BY length(e.EduSort), e.EduSort")
                .arg(credits, hours, perWeek, type, areaCase(), db::quoteIdent(tables[i]),
                     cohort.quoted(QStringLiteral("Student"))),
            {level, curriculum::kEnrolled});
    }
    // The code becomes subject code, hyphen, two digits of the year and a rank among rows sharing
    // the subject code. For year "2566", code X1 with two different names gives "X1-661" and
    // "X1-662". RANK gives equal rows the same number, so a subject met again in another table
    // with the same name and unit keeps one code; after two such ties the next rank is 3.
    run(db, script,
        QStringLiteral("INSERT INTO QueryExport (Edcode, Regiscode, DesT, DesE, EdUnit, EdUnitFull, EdUnitMonth, ClassLevel, TypeSubject, GroupSubject) "
                       "SELECT Edcode, Edcode || '-' || ? || RANK() OVER (PARTITION BY Edcode ORDER BY Edcode, DesT, EdUnit), DesT, DesE, "
                       "EdUnit, EdUnitFull, EdUnitMonth, ClassLevel, TypeSubject, GroupSubject FROM QueryExportA ORDER BY STD_ID"),
        {cohort.year.mid(2, 2)});
    RegisFile f;
    f.headers = QStringList{"รหัสวิชา *", "ชื่อวิชา (ไทย) *", "ชื่อวิชา (อังกฤษ)", "หน่วยกิต *", "จำนวนชั่วโมง (เต็ม)", "จำนวนชั่วโมง (ต่อสัปดาห์)",
                            "ระดับการศึกษา *", "ประเภทวิชา *", "กลุ่มสาระการเรียนรู้ *"};
    // Grouping by the finished code merges the tied rows, so a subject found in several grades or
    // terms is listed once.
    f.rows = textRows(db, QStringLiteral("SELECT Regiscode, ifnull(DesT,''), ifnull(DesE,''), ifnull(EdUnit,''), ifnull(EdUnitFull,''), "
                                         "ifnull(EdUnitMonth,''), ClassLevel, TypeSubject, GroupSubject FROM QueryExport GROUP BY Regiscode ORDER BY Regiscode"),
                      {}, script);
    return f;
}

RegisFile regisGradeFile(db::Database &db, const curriculum::Cohort &cohort, const QList<ClassTerm> &classTerms, int lastGrade, QString *script)
{
    // QueryExport is created only if it does not exist yet, so codes left by an earlier subject
    // file survive, whereas ImportGrade is rebuilt from nothing on each call.
    const QString make = QStringLiteral(
        "DROP TABLE IF EXISTS temp.ImportGrade;"
        "CREATE TEMP TABLE ImportGrade (LICENSE varchar(20) default NULL, STDYEAR varchar(10) default NULL, TERM varchar(10) default NULL, "
        "EDCODE varchar(20) default NULL, RegisCODE varchar(20) default NULL, Dest varchar(200) default NULL, EDUnit varchar(200) default NULL, "
        "SYT varchar(10) default NULL, GP varchar(10) default NULL, EduSort decimal(7,2) default 0, Status varchar(10) default NULL);"
        // Without a subject file made before, no row finds a Regis code.
        "CREATE TEMP TABLE IF NOT EXISTS QueryExport (Edcode, Regiscode, DesT, EdUnit, EdUnitFull, STD_ID INTEGER PRIMARY KEY);");
    keep(script, make);
    db.execScript(make);
    QList<QPair<int, int>> gradeTerm;
    const QStringList tables = subjectTables(cohort, classTerms, lastGrade, &gradeTerm);
    const db::ReadCopies read = readTables(db, cohort, tables);
    const int yearsBefore = cohort.shellLevel().gradeCount();
    for (int i = 0; i < tables.size(); ++i) {
        const auto [g, t] = gradeTerm[i];
        // The cohort's year is the year of its last grade, and earlier grades count back from it.
        // With year 2566 and six grades, grade 1 gives 2566 - 6 + 1 = 2561 and grade 6 gives 2566.
        const QString year = QStringLiteral("%1").arg(cohort.year.toInt() - yearsBefore + g, 4, 10, QLatin1Char('0'));
        // Takes one row per enrolled student and subject, with no grouping here. The binds follow
        // the placeholders: year, term, Status. A level without terms writes term "2" for its
        // yearly results.
        run(db, script,
            QStringLiteral(
                "INSERT INTO ImportGrade (LICENSE, STDYEAR, TERM, EDCODE, Dest, EDUnit, SYT, GP, EduSort, Status) "
                "SELECT s.LICENSE, ?, ?, e.EDCODE, e.DEST, e.EdUnit, e.SYT, e.GP, e.EduSort, e.Status FROM %1 e "
                "INNER JOIN %2 s ON e.SCLINK = s.SCLINK WHERE s.Status = ? AND ifnull(e.EDCODE, '') <> ''")
                .arg(db::quoteIdent(tables[i]), cohort.quoted(QStringLiteral("Student"))),
            {year, !cohort.shellLevel().perTerm() ? QStringLiteral("2") : QString::number(t), curriculum::kEnrolled});
    }
    // The unit copied into ImportGrade is the stored one, so it must be compared with the column
    // that kept it unchanged. At the primary level that is the hours in EdUnitFull, since EdUnit
    // there was divided by 40; at the others it is the credits in EdUnit.
    const QString unit = cohort.shellLevel().isPrimary() ? QStringLiteral("EdUnitFull") : QStringLiteral("EdUnit");
    // Code, name and unit must all agree once trimmed, because a code can have several Regis codes
    // that differ just in name or unit. A NULL on either side never matches; RegisCODE then stays
    // NULL and the final SELECT writes the plain subject code instead.
    run(db, script,
        QStringLiteral("UPDATE ImportGrade SET RegisCODE = (SELECT q.Regiscode FROM QueryExport q WHERE trim(q.Edcode) = trim(ImportGrade.EDCODE) "
                       "AND trim(q.DesT) = trim(ImportGrade.Dest) AND trim(q.%1) = trim(ImportGrade.EDUnit) ORDER BY q.STD_ID LIMIT 1)")
            .arg(unit));
    // Sorts within one student and year, where activities come last. Primary rows run basic,
    // additional, then the rest; the other levels go by term first and move Status C to the end of
    // its term.
    const QString order = cohort.shellLevel().isPrimary()
        ? QStringLiteral("CASE Status WHEN 'A' THEN 0 WHEN 'B' THEN 1 ELSE 2 END, EduSort")
        : QStringLiteral("TERM, CASE WHEN Status = 'C' THEN 1 ELSE 0 END, EduSort");
    RegisFile f;
    f.headers = QStringList{"ปีการศึกษา *", "ภาคเรียน *", "รหัสวิชา *", "รหัสนักเรียน *", "คะแนนรวม", "ผลการเรียน *"};
    f.rows = textRows(db, QStringLiteral("SELECT STDYEAR, TERM, CASE WHEN ifnull(RegisCODE, '') <> '' THEN RegisCODE ELSE EDCODE END, "
                                         "ifnull(LICENSE, ''), ifnull(SYT, ''), ifnull(GP, '') FROM ImportGrade ORDER BY LICENSE, STDYEAR, %1")
                                .arg(order),
                      {}, script);
    return f;
}

void writeRegisWorkbook(const QString &path, RegisFileKind kind, const school::Level &level, const RegisFile &file)
{
    // Layouts: widths in pixels, heights in pixels, points, header fill.
    QList<int> widths;
    // These starting values are the subject file's layout. The family case changes the header
    // height and fill, and the grade case makes header and rows equally high with smaller type and
    // leaves the border colour at its default.
    int headerPx = 28, rowPx = 32;
    double points = 16;
    bool yellow = false, grey = true;
    switch (kind) {
    case RegisFileKind::Family:
        widths = {220, 188, 100, 100, 100, 88, 88, 200, 100, 100, 100, 92, 92};
        headerPx = 52;
        yellow = true;
        break;
    case RegisFileKind::Subject:
        widths = school::PerLevel<QList<int>>{
            {124, 188, 192, 88, 152, 176, 144, 136, 232},
            {124, 188, 192, 136, 136, 176, 144, 136, 232},
            {84, 156, 160, 152, 152, 176, 144, 136,
             232}}.of(level);
        break;
    case RegisFileKind::Grade:
        widths = {80, 72, 108, 124, 88, 92};
        headerPx = rowPx = 24;
        points = 14;
        grey = false;
        break;
    }
    formats::XlsxFile out(path);
    // Checked before the sheet is made, so a workbook that could not be started ends in a
    // WriteError with its reason, not in writes to a missing book.
    if (!out.book())
        throw formats::WriteError(path,
                                  QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: %2").arg(QFileInfo(path).fileName(), out.failure()));
    formats::XlsxSheet sheet(out, QStringLiteral("Sheet1"));
    const auto style = [&](bool header) {
        formats::XlsxStyle look;
        look.font = QStringLiteral("TH SarabunPSK");
        look.points = points;
        look.lines = formats::XlsxStyle::AllSides;
        if (grey)
            look.lineColour = 0x808080;
        // The yellow header belongs to the family file, whose headers contain line breaks and need
        // wrapping. In the other two kinds the header and body styles come out the same.
        if (header && yellow) {
            look.fill = 0xFFFF00;
            look.across = formats::XlsxStyle::Across::Centre;
            look.down = formats::XlsxStyle::Down::Bottom;
            look.wrap = true;
        } else if (kind == RegisFileKind::Subject) {
            look.across = formats::XlsxStyle::Across::Left;
        }
        return sheet.style(look);
    };
    const formats::XlsxSheet::Style head = style(true);
    const formats::XlsxSheet::Style body = style(false);
    for (int c = 0; c < widths.size(); ++c)
        sheet.setColumnPixels(c, widths[c]);
    sheet.setRowPixels(0, headerPx);
    for (int c = 0; c < file.headers.size(); ++c)
        sheet.writeText(0, c, file.headers[c], head);
    // Row 0 holds the headers, so data row r goes to sheet row r + 1. Values are written as text,
    // which keeps leading zeros in identity and student numbers.
    for (int r = 0; r < file.rows.size(); ++r) {
        sheet.setRowPixels(r + 1, rowPx);
        for (int c = 0; c < file.rows[r].size(); ++c)
            sheet.writeText(r + 1, c, file.rows[r][c], body);
    }
    // The file counts as written once commit returns an empty reason; a full disk or a locked
    // target may show up no earlier than this, so the result must not be ignored.
    if (const QString reason = out.commit(); !reason.isEmpty())
        throw formats::WriteError(path, QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: %2").arg(QFileInfo(path).fileName(), reason));
}

QString pp3OnlineName(const curriculum::Cohort &cohort)
{
    // The name carries the year after the cohort's: year 2566 gives "BookPP2567".
    return QStringLiteral("BookPP%1").arg(cohort.year.toInt() + 1, 4, 10, QLatin1Char('0'));
}

QString pp3OnlineBase(const QString &chosen)
{
    QString base = chosen;
    // Each ending is taken off at most once, the longer one first and without regard to case.
    // "List.XLSX" gives "List" and "list.xls.xlsx" gives "list", but "list.xlsx.xls" keeps its
    // ".xlsx".
    for (const char *ending : {".xlsx", ".xls"})
        if (base.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            base.chop(int(qstrlen(ending)));
    return base;
}

RegisFile pp3OnlineFile(db::Database &db, const curriculum::Cohort &cohort)
{
    const bool a = cohort.shellLevel().isPrimary();
    RegisFile f;
    f.headers << QStringLiteral("ลำดับที่") << QStringLiteral("เลขประจำตัวนักเรียน") << QStringLiteral("เลขประจำตัวประชาชน")
              << QStringLiteral("ชุดที่ ปพ.1") << QStringLiteral("เลขที่ ปพ.1");
    if (!a)
        f.headers << QStringLiteral("เลขที่ ปพ.2");
    f.headers << QStringLiteral("คำนำหน้า") << QStringLiteral("ชื่อ") << QStringLiteral("ชื่อสกุล") << QStringLiteral("เกิดวันที่")
              << QStringLiteral("เดือนเกิด") << QStringLiteral("ปี พ.ศ. เกิด") << QStringLiteral("คำนำหน้าบิดา") << QStringLiteral("ชื่อบิดา")
              << QStringLiteral("สกุลบิดา") << QStringLiteral("คำนำหน้ามารดา") << QStringLiteral("ชื่อมารดา") << QStringLiteral("สกุลมารดา");
    // The primary list has an unnamed column here, which the row loop fills with an empty cell.
    // Headers and cells are built under the same two conditions in the same order; changing one
    // side alone shifts every later column.
    if (a)
        f.headers << QString() << QStringLiteral("ผลการประเมินรายวิชาพื้นฐาน");
    else
        f.headers << QStringLiteral("หน่วยกิตที่เรียน") << QStringLiteral("หน่วยกิตที่ได้") << QStringLiteral("ผลการเรียนเฉลี่ยตลอดหลักสูตร");
    f.headers << QStringLiteral("ผลการประเมินการอ่านคิดวิเคราะห์ และเขียน") << QStringLiteral("ผลการประเมินคุณลักษณะอันพึงประสงค์")
              << QStringLiteral("ผลการประเมินกิจกรรมพัฒนาผู้เรียน") << QStringLiteral("หมายเหตุ")
              << QStringLiteral("อื่นๆ (กรณีที่ไม่มีหลักฐาน) ระบุลำดับคอลัมภ์ที่พบว่าไม่มี");
    // The stored columns, each read by its column's reader; the credits are summed from the values
    // read, so that credits kept as text ("๔๐") count.
    QStringList columns = QStringLiteral("License IDCODE NoBook NoBill").split(u' ');
    if (!a)
        columns << QStringLiteral("NoPP2");
    columns
        << QStringLiteral("SNAME FNAME LNAME BDate BMONTH BYEAR FSNAME FFNAME FLNAME MSNAME MFNAME MLNAME").split(u' ');
    const QStringList credits = QStringLiteral("LEAUNIT LEBUNIT LEAPASS LEBPASS LETGP").split(u' ');
    const QStringList results = QStringLiteral("AnSUCCESS QuSUCCESS ExSUCCESS STMEMO").split(u' ');
    // The names serve both as the SELECT list and as the guide for readStoredRows, so the two stay
    // in step. License must remain first because the sort below compares value 0.
    const QStringList all = columns + credits + results;
    QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE Status = ? ORDER BY %3")
                    .arg(all.join(QStringLiteral(", ")), cohort.quoted(QStringLiteral("Student")),
                         core::textNumberOrderBy(QStringLiteral("License"))),
                {curriculum::kEnrolled});
    db::readStoredRows(rows, cohort.table(QStringLiteral("Student")), all);
    // Numbers in the order of the numbers read ("๙" before "10").
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantList &x, const QVariantList &y) {
        return core::textNumberLess(x.value(0).toString(), y.value(0).toString());
    });
    const qsizetype at = columns.size();
    int n = 0;
    for (const QVariantList &r : rows) {
        QStringList row{QString::number(++n)};
        for (qsizetype i = 0; i < at; ++i)
            row << r.value(i).toString();
        // Credits are addressed from the end of the plain columns: 0 and 1 are the credits taken,
        // 2 and 3 those earned, 4 the average. An empty or non-numeric value counts as 0, so 41
        // taken in one part and nothing in the other still gives 41.
        const auto credit = [&](qsizetype k) { return r.value(at + k).toDouble(); };
        // The primary phrase is written for every student without looking at any grade;
        // pp3OnlineNotPassed lists the students it would not be true for, so that the user can be
        // asked first.
        if (a)
            row << QString() << QStringLiteral("ผ่านทุกรายวิชา");
        else
            row << core::numberText(credit(0) + credit(1)) << core::numberText(credit(2) + credit(3))
                << r.value(at + 4).toString();
        for (qsizetype k = 0; k < results.size(); ++k)
            row << r.value(at + credits.size() + k).toString();
        row << QStringLiteral("                   ");
        f.rows << row;
    }
    return f;
}

QStringList pp3OnlineNotPassed(db::Database &db, const curriculum::Cohort &cohort)
{
    // The other levels write credits and an average instead of the fixed phrase, so there is
    // nothing to warn about.
    if (!cohort.shellLevel().isPrimary())
        return {};
    const QString students = cohort.quoted(QStringLiteral("Student"));
    QStringList parts;
    for (int g = 1; g <= 6; ++g) {
        const QString table = cohort.table(cohort.subjectSuffix(g, 1, false));
        // A grade's table may not exist, and naming it would make the whole UNION fail.
        if (!db.tableExists(table))
            continue;
        // Looks at basic and additional subjects with a code, in class years the student has
        // entered, whose grade is empty or one of the three failing marks. The first arg call
        // fills %1 with the grade number; the second then fills %2 to %4 from the lowest marker
        // left, so the calls cannot change places.
        parts << QStringLiteral(
                     "SELECT e.SCLINK, %1 AS Class, e.EduSort, e.rowid AS Row, trim(ifnull(e.EDCODE, '')) AS Code, "
                     "trim(ifnull(e.GP, '')) AS Grade FROM %2 AS e INNER JOIN %3 AS s ON s.SCLINK = e.SCLINK "
                     "WHERE e.Status IN ('A', 'B') AND trim(ifnull(e.EDCODE, '')) <> '' AND %4 "
                     "AND trim(ifnull(e.GP, '')) IN ('', '0', 'ร', 'มส')")
                     .arg(g)
                     .arg(db::quoteIdent(table), students, school::classYearEnteredSql(QStringLiteral("s.Year0%1").arg(g)));
    }
    if (parts.isEmpty())
        return {};
    // The loop below starts a new line whenever the student changes, so one student's rows must
    // come together. Sorting by number, SCLINK, class and subject order ensures that, and the
    // length first puts "9" before "10".
    const QString sql =
        QStringLiteral("SELECT trim(ifnull(s.License, '')), ifnull(s.SNAME, '') || ifnull(s.FNAME, '') || ' ' || "
                       "ifnull(s.LNAME, ''), f.Code, f.Grade FROM (%1) AS f INNER JOIN %2 AS s ON s.SCLINK = f.SCLINK "
                       "WHERE s.Status = ? ORDER BY length(s.License), s.License, s.SCLINK, f.Class, f.EduSort, f.Row")
            .arg(parts.join(QStringLiteral(" UNION ALL ")), students);
    QStringList out;
    QString last, line;
    for (const QVariantList &r : db.rows(sql, {curriculum::kEnrolled})) {
        const QString who =
            QStringLiteral("%1 %2").arg(r.value(0).toString(), r.value(1).toString().trimmed()).trimmed();
        const QString grade = r.value(3).toString().isEmpty() ? QStringLiteral("ไม่มีผลการเรียน") : r.value(3).toString();
        const QString subject = QStringLiteral("%1 %2").arg(r.value(2).toString(), grade).trimmed();
        // A student's subjects gather on one line: "12 NAME: X1 0, X2 ร". The line is stored when
        // the next student turns up, so the last one has to be added after the loop.
        if (who != last) {
            if (!line.isEmpty())
                out << line;
            last = who;
            line = who + QStringLiteral(": ") + subject;
        } else {
            line += QStringLiteral(", ") + subject;
        }
    }
    if (!line.isEmpty())
        out << line;
    return out;
}

QString pp3OnlineNotPassedQuestion(const QStringList &students)
{
    constexpr int kShown = 20;
    QStringList lines = students.mid(0, kShown);
    // With 23 students the question shows 20 lines and then says that 3 more follow. The count in
    // the opening sentence is the full 23.
    if (students.size() > kShown)
        lines << QStringLiteral("และอีก %1 คน").arg(students.size() - kShown);
    // The names are joined on after arg has run, so a percent sign in a name is never taken for a
    // placeholder.
    return QStringLiteral(
               "แฟ้มนี้เขียนว่า \"ผ่านทุกรายวิชา\" ให้นักเรียนทุกคน แต่นักเรียน %1 คนต่อไปนี้มีผลการเรียนไม่ผ่านหรือยังไม่มีผลการเรียน\n")
               .arg(students.size()) +
        lines.join(QLatin1Char('\n')) + QStringLiteral("\n\nต้องการบันทึกแฟ้มต่อหรือไม่");
}

void writePp3OnlineWorkbook(const QString &path, const school::Level &level, const RegisFile &file, bool xls)
{
    // Level A's list has neither the PP2 number nor the credits, and says "ผ่านทุกรายวิชา".
    const bool withoutCertificate = !level.issuesCertificate();
    // There are 24 widths for the primary list and 26 for the others, one for each header
    // pp3OnlineFile makes: the others add the PP2 number and have three credit columns in place of
    // two.
    QList<int> widths = withoutCertificate ? QList<int>{36,  56,  108, 72,  72,  76,  148, 160, 68, 132, 64,  76,
                                                        160, 160, 76,  160, 160, 160, 64,  60,  60, 60,  140, 124}
                                           : QList<int>{36,  56,  108, 72,  72,  72, 76, 148, 160, 68, 132, 64,  76,
                                                        160, 160, 76,  160, 160, 44, 56, 60,  60,  60, 60,  140, 124};
    // Position of the father's title, one further right when the PP2 number stands before it. The
    // next three columns are the father's and the three after them the mother's, each group with
    // its own header colour.
    const int fatherAt = withoutCertificate ? 11 : 12;
    const auto fill = [&](int c) -> quint32 {
        if (c >= fatherAt && c < fatherAt + 3)
            return 0xA6E3B7;
        if (c >= fatherAt + 3 && c < fatherAt + 6)
            return 0xFFC599;
        return 0xFEF2CD;
    };
    // Counts from 0: the phrase follows the unnamed column at 17. The value -1 matches no column,
    // so nothing is centred at the other levels.
    const int centred = withoutCertificate ? 18 : -1; // "ผ่านทุกรายวิชา"
    const QString failed = QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้").arg(QFileInfo(path).fileName());
    if (xls) {
        report::xls::Workbook book;
        const int font = book.addFont({QStringLiteral("TH SarabunPSK"), 11, false, false});
        report::xls::Format h;
        h.font = font;
        h.hAlign = report::xls::Format::Center;
        h.vAlign = report::xls::Format::Middle;
        h.wrap = true;
        h.borders = 15;
        const int head = book.addFormat(h);
        report::xls::Format b = h;
        b.hAlign = report::xls::Format::Left;
        b.wrap = false;
        const int body = book.addFormat(b);
        b.hAlign = report::xls::Format::Center;
        const int mid = book.addFormat(b);
        report::xls::Sheet &sheet = book.addSheet(QStringLiteral("Sheet1"));
        for (int c = 0; c < widths.size(); ++c)
            sheet.setColumnWidth(c, widths[c] / 7.0);
        // This format takes heights in points, where the .xlsx branch uses pixels: 76 pixels are
        // 57 points, and the 32 of a data row are 24.
        sheet.setRowHeight(0, 57);
        for (int c = 0; c < file.headers.size(); ++c)
            sheet.setText(0, c, file.headers[c], head);
        for (int r = 0; r < file.rows.size(); ++r) {
            sheet.setRowHeight(r + 1, 24);
            for (int c = 0; c < file.rows[r].size(); ++c)
                sheet.setText(r + 1, c, file.rows[r][c], c == centred ? mid : body);
        }
        // The workbook is built in memory and handed over in one go; an empty reason means
        // success, as with commit in the other branch.
        if (const QString reason = core::writeFileWhole(path, book.toBytes()); !reason.isEmpty())
            throw formats::WriteError(path, failed + QStringLiteral(": ") + reason);
        return;
    }
    formats::XlsxFile out(path);
    if (!out.book())
        throw formats::WriteError(path, failed + QStringLiteral(": ") + out.failure());
    formats::XlsxSheet sheet(out, QStringLiteral("Sheet1"));
    const auto style = [&](bool header, quint32 colour, bool centre) {
        formats::XlsxStyle look;
        look.font = QStringLiteral("TH SarabunPSK");
        look.points = 11;
        look.lines = formats::XlsxStyle::AllSides;
        look.down = formats::XlsxStyle::Down::Centre;
        look.across = header || centre ? formats::XlsxStyle::Across::Centre : formats::XlsxStyle::Across::Left;
        if (header) {
            look.fill = colour;
            look.wrap = true;
        }
        return sheet.style(look);
    };
    const formats::XlsxSheet::Style body = style(false, 0, false);
    const formats::XlsxSheet::Style mid = style(false, 0, true);
    for (int c = 0; c < widths.size(); ++c)
        sheet.setColumnPixels(c, widths[c]);
    sheet.setRowPixels(0, 76);
    // The header style is made per column because its fill depends on the position; the two body
    // styles have no fill and are shared by all rows.
    for (int c = 0; c < file.headers.size(); ++c)
        sheet.writeText(0, c, file.headers[c], style(true, fill(c), true));
    for (int r = 0; r < file.rows.size(); ++r) {
        sheet.setRowPixels(r + 1, 32);
        for (int c = 0; c < file.rows[r].size(); ++c)
            sheet.writeText(r + 1, c, file.rows[r][c], c == centred ? mid : body);
    }
    if (const QString reason = out.commit(); !reason.isEmpty())
        throw formats::WriteError(path, failed + QStringLiteral(": ") + reason);
}

} // namespace exchange
