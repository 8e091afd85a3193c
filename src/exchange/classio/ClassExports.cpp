/*
 * Describes a class's CSV exports, builds the query for a chosen one and writes its rows to a
 * file. A ClassExportItem from classExportMenu carries the choice: its averages flag, grade and
 * term steer both exportFileName and classExportStatement, and grade 0 stands for all grades.
 * classExportStatement first reads the list of subjects and then makes one result column of each.
 * The ExportStatement it returns holds SQL, bound values and column kinds that must stay in step,
 * and exportStatementToCsv runs it.
 */
#include "exchange/classio/ClassExports.h"

#include "db/ColumnKinds.h"
#include "db/Dataset.h"
#include "exchange/CsvDataset.h"
#include "exchange/classio/ScoreImport.h"
#include "school/Level.h"

namespace exchange {

using curriculum::Cohort;

// Primary levels get one item per grade from 1 to 6, the others one per grade and term; both end
// with an item for everything and a separate one for the averages.
ClassExportMenu classExportMenu(const Cohort &cohort)
{
    ClassExportMenu m;
    const QString avg = QStringLiteral("ผลการเรียนเฉลี่ยกลุ่มสาระการเรียนรู้");
    if (cohort.shellLevel().isPrimary()) {
        m.particularsItem = QStringLiteral("N166");
        m.resultsMenuName = QStringLiteral("N_export_csv");
        m.resultsMenuCaption = QStringLiteral("ผลการเรียนสาระการเรียนรู้");
        for (int g = 1; g <= 6; ++g)
            m.results << ClassExportItem{QStringLiteral("N_export_csv_p%1").arg(g), QStringLiteral("ชั้น ป.%1").arg(g), false, g, 0};
        m.results << ClassExportItem{QStringLiteral("N_export_csv_pall"), QStringLiteral("ทุกชั้น"), false, 0, 0};
        m.averages = {QStringLiteral("N162"), avg, true, 0, 0};
        return m;
    }
    // The item names of levels B and C.
    const school::Level &level = cohort.shellLevel();
    // The first slot of this and the later per-level lists stays empty because primary levels have
    // returned above.
    m.particularsItem = school::PerLevel<QString>{{}, QStringLiteral("N154"), QStringLiteral("N153")}.of(level);
    m.resultsMenuName = QStringLiteral("N_export_csv");
    m.resultsMenuCaption = QStringLiteral("ผลการประเมินรายวิชาพื้นฐาน");
    static const char *const namesB[] = {"N3110", "N324", "N2111", "N226", "N1110", "N1210"};
    static const char *const namesC[] = {"N612", "N621", "N514", "N521", "N416", "N421"};
    const char *const *names = school::PerLevel<const char *const *>{nullptr, namesB, namesC}.of(level);
    int i = 0;
    // The name arrays follow the order of these loops, grade 3 down to 1 with terms 1 and 2
    // inside: i = 0 is grade 3 term 1, i = 5 is grade 1 term 2. Changing the loops or an array
    // alone would attach names to the wrong items.
    for (int g = 3; g >= 1; --g)
        for (int t = 1; t <= 2; ++t, ++i)
            m.results << ClassExportItem{QLatin1String(names[i]),
                                         QStringLiteral("%1 เทอม %2").arg(cohort.classText(g)).arg(t), false, g, t};
    m.results << ClassExportItem{
        school::PerLevel<QString>{{}, QStringLiteral("N153"), QStringLiteral("N152")}.of(level),
        QStringLiteral("ทุกรายวิชา"), false, 0, 0};
    m.averages = {school::PerLevel<QString>{{}, QStringLiteral("N151"), QStringLiteral("N150")}.of(level), avg, true, 0,
                  0};
    return m;
}

QString particularsFileName(const Cohort &cohort, const QString &title)
{
    if (cohort.shellLevel().isPrimary())
        return cohort.year + QStringLiteral("_รายละเอียดของนักเรียน_") + title;
    return title;
}

QString exportFileName(const Cohort &cohort, const QString &academicYear, const ClassExportItem &item)
{
    const school::Level &level = cohort.shellLevel();
    if (item.averages) {
        // Level C names the averages by the academic year, levels A and B by the cohort year.
        const QString year = school::PerLevel<QString>{cohort.year, cohort.year, academicYear}.of(level);
        return year + QStringLiteral("_ผลการเรียนเฉลี่ยกลุ่มสาระการเรียนรู้_") + level.name();
    }
    // Primary result files carry the cohort year, while those of the other levels below carry the
    // academic year.
    if (cohort.shellLevel().isPrimary())
        return item.grade ? cohort.year + QStringLiteral("_ผลการเรียนสาระการเรียนรู้ชั้น_ป_%1").arg(item.grade)
                          : cohort.year + QStringLiteral("_ผลการเรียนสาระการเรียนรู้");
    const QString base = academicYear + QStringLiteral("_รายวิชาพื้นฐาน_รายวิชาเพิ่มเติม");
    if (!item.grade)
        return base + school::PerLevel<QString>{{}, QStringLiteral("_ม_3_ALL"), QStringLiteral("_ALL")}.of(level);
    // The grade within the level is turned into the class number: with a first class number of 4,
    // grade 2 gives 2 + 4 - 1 = 5.
    return base + QStringLiteral("_ม_%1_%2").arg(item.grade + level.firstClassNumber() - 1).arg(item.term);
}

// Builds a SELECT with one row per student and one column per subject, each filled by a subquery
// on the student's SCLINK, so a student without a grade in a subject still gets a row, with NULL
// there. Two orders must hold: st.kinds gets one entry for each entry of cols, since the CSV
// writer looks kinds up by column index, and st.values follows the placeholders from left to
// right.
ExportStatement classExportStatement(db::Database &db, const Cohort &cohort, const QString &classText,
                                     const ClassExportItem &item, const QString &orderBy)
{
    const QString tpl = cohort.quoted(QStringLiteral("Edu_00"));
    QString listSql;
    QVariantList listValues;
    if (item.averages) {
        // Each of the three list queries returns four columns, with '' where there is no term, so
        // the loop below can read s[0] to s[3] in every case. Grouping by EDCODE yields one row,
        // and so one column, per subject code.
        listSql = QStringLiteral("SELECT EDCODE, DEST, CLASS, '' FROM %1 WHERE Status = 'AV' GROUP BY EDCODE ORDER BY EDUSORT").arg(tpl);
    } else if (cohort.shellLevel().isPrimary()) {
        listSql = QStringLiteral("SELECT EDCODE, DEST, CLASS, '' FROM %1 WHERE (Status = 'A' OR Status = 'B')%2 "
                                 "GROUP BY EDCODE ORDER BY CLASS, Status, EduSort")
                      .arg(tpl, item.grade ? QStringLiteral(" AND CLASS = ?") : QString());
        if (item.grade)
            listValues << cohort.classText(item.grade);
    } else {
        listSql = QStringLiteral("SELECT EDCODE, DEST, CLASS, Term FROM %1 WHERE %2(Status = 'A' OR Status = 'B') "
                                 "GROUP BY EDCODE ORDER BY CLASS, Term, EduSort")
                      .arg(tpl, item.grade ? QStringLiteral("CLASS = ? AND Term = ? AND ") : QString());
        // Bound under the same condition that put the placeholders into the text, class before
        // term; with grade 0 there are neither placeholders nor values.
        if (item.grade)
            listValues << cohort.classText(item.grade) << QString::number(item.term);
    }
    const QList<QVariantList> subjects = db.rows(listSql, listValues);

    ExportStatement st;
    const QString studentTable = cohort.table(QStringLiteral("Student"));
    QStringList cols{QStringLiteral("Stu.SCLINK AS \"SCLINK\""), QStringLiteral("Stu.LICENSE AS \"เลขประจำตัวนักเรียน\""),
                     QStringLiteral("Stu.SNAME AS \"หน้าชื่อ\""), QStringLiteral("Stu.FNAME AS \"ชื่อ\""),
                     QStringLiteral("Stu.LNAME AS \"ชื่อสกุล\"")};
    // nullopt leaves the column to the writer's own choice of reader by update table and field
    // name.
    st.kinds << std::nullopt << db::columnKindOf(studentTable, QStringLiteral("LICENSE")) << std::nullopt
             << std::nullopt << std::nullopt;
    const school::ClassInfo *info = school::classInfo(classText);
    // Room and number columns are added only when classText names a class of this cohort's own
    // level that is not kindergarten. The grade is padded to two digits to form the column names:
    // grade 3 reads ROOM03 and NO_03.
    if (info && !info->kindergarten && info->level == cohort.level) {
        const QString n = QStringLiteral("%1").arg(info->gradeInLevel, 2, 10, QLatin1Char('0'));
        cols << QStringLiteral("Stu.ROOM%1 AS \"ROOM\"").arg(n) << QStringLiteral("Stu.NO_%1 AS \"No\"").arg(n);
        st.kinds << db::columnKindOf(studentTable, QStringLiteral("ROOM") + n)
                 << db::columnKindOf(studentTable, QStringLiteral("NO_") + n);
    }
    if (item.averages) {
        cols << QStringLiteral("Stu.LETGP AS \"เฉลี่ย\"");
        st.kinds << db::columnKindOf(studentTable, QStringLiteral("LETGP"));
    }
    const QString areas = cohort.quoted(QStringLiteral("Edu_AB"));
    for (const QVariantList &s : subjects) {
        const QString code = s[0].toString().trimmed();
        if (item.averages) {
            const QString name = s[1].toString().trimmed();
            // The code is bound as a value, but the heading is a column alias, which SQL cannot
            // bind, so it is quoted as an identifier.
            cols << QStringLiteral("(SELECT GP FROM %1 AS Edu WHERE Edu.SCLINK = Stu.SCLINK AND %2 = ? LIMIT 1) AS %3")
                        .arg(areas,
                             cohort.shellLevel().isPrimary() ? QStringLiteral("trim(Edu.EDCODE)")
                                                             : QStringLiteral("Edu.EDCODE"),
                             db::quoteIdent(name));
            st.values << code;
            st.kinds << db::columnKindOf(cohort.table(QStringLiteral("Edu_AB")), QStringLiteral("GP"));
        } else {
            const QString suffix = subjectTableSuffix(cohort, s[2].toString().trimmed(), s[3].toString());
            const QString table = suffix.isEmpty() ? QString() : cohort.table(suffix);
            // A query that names a missing table cannot be prepared, so the table is looked up
            // first. Without it the subject keeps its heading over an empty column, and since that
            // column has no placeholder, no value is added.
            if (!table.isEmpty() && db.tableExists(table)) {
                cols << QStringLiteral("(SELECT GP FROM %1 AS Edu WHERE Edu.SCLINK = Stu.SCLINK AND Edu.EDCODE = ? LIMIT 1) AS %2")
                            .arg(db::quoteIdent(table), db::quoteIdent(code));
                st.values << code;
                st.kinds << db::columnKindOf(table, QStringLiteral("GP"));
            } else {
                cols << QStringLiteral("'' AS %1").arg(db::quoteIdent(code));
                st.kinds << std::nullopt;
            }
        }
        // Counts the subjects left empty for want of a table as well.
        ++st.subjects;
    }
    st.sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral("\n      ,")) + QStringLiteral("\nFROM %1 AS Stu\n")
                                                                                     .arg(cohort.quoted(QStringLiteral("Student")));
    // These status values come last because the WHERE clause follows the subqueries in the text;
    // bound earlier, they would shift each subject code to the wrong placeholder. Primary levels
    // list students of two statuses, the others only the enrolled.
    if (cohort.shellLevel().isPrimary()) {
        st.sql += QStringLiteral("WHERE Stu.Status IN (?, ?)");
        st.values << curriculum::kEnrolled << QStringLiteral("จบการศึกษา");
    } else {
        st.sql += QStringLiteral("WHERE Stu.Status = ?");
        st.values << curriculum::kEnrolled;
    }
    // orderBy goes in as SQL text, so it must be a valid ORDER BY list that fits the alias Stu;
    // when it is blank the row order is left to SQLite.
    if (!orderBy.trimmed().isEmpty())
        st.sql += QStringLiteral("\nORDER BY ") + orderBy;
    return st;
}

// Returns the number of rows found. With 0 rows no file is written and *written keeps what it
// held, so a caller has to look at the returned count first.
int exportStatementToCsv(db::Database &db, const ExportStatement &statement, const QString &fileName,
                         formats::CsvWritten *written)
{
    db::Dataset ds(db);
    ds.setQuery(statement.sql, statement.values);
    ds.open();
    const int rows = ds.rowCount();
    if (rows > 0) {
        const formats::CsvWritten w = writeCsvFile(ds, fileName, statement.kinds);
        if (written)
            *written = w;
    }
    ds.close();
    return rows;
}

// "marks.CSV" stays as it is, "marks.xlsx" becomes "marks.csv", and another ending is kept with
// the new one after it: "marks.txt" becomes "marks.txt.csv".
QString csvFileFor(const QString &chosenName)
{
    if (chosenName.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return chosenName;
    // A spreadsheet's name chosen for a CSV file: the file is CSV, so is its name.
    for (const QLatin1String sheet : {QLatin1String(".xlsx"), QLatin1String(".xls")})
        if (chosenName.endsWith(sheet, Qt::CaseInsensitive))
            return chosenName.left(chosenName.size() - sheet.size()) + QStringLiteral(".csv");
    return chosenName + QStringLiteral(".csv");
}

} // namespace exchange
