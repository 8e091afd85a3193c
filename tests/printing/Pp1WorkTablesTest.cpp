// The transcript's print work tables: staging in the order given, the subject, learning-area and
// activity lines with their texts, formats and styles, and the column markers per layout.
#include "Pp1Fixture.h"
#include "printing/Pp1WorkTables.h"

#include <gtest/gtest.h>

using namespace printing;
using printingtest::Pp1Cohort;

namespace {

// One year for each of the six level-A classes, in class order. An empty string in a list like
// this marks a class the student has no year for.
const QStringList Years{"2562", "2563", "2564", "2565", "2566", "2567"};

// "text|style|marker" of every front-page line of a student.
QStringList frontLines(Pp1Cohort &c, const QString &sclink)
{
    QStringList out;
    // The lines carry no sequence number here; the order they were written in is the order of the
    // page, so the query must sort by rowid.
    for (const QVariantList &r : c.db().rows("SELECT Col00, Col40, Col50 FROM FrxGP WHERE SCLINK = ? ORDER BY rowid", {sclink}))
        out << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString();
    return out;
}

// The classes (Col18 of the year headers) before which a new column starts.
QStringList breaks(Pp1Cohort &c, const QString &table, const QString &sclink)
{
    QStringList out;
    // The marker sits on the year header of the class that opens the new column, so Col18 of the
    // marked rows names those classes.
    for (const QVariantList &r : c.db().rows(QStringLiteral("SELECT Col18 FROM %1 WHERE SCLINK = ? AND Col50 = 'L' ORDER BY rowid").arg(table), {sclink}))
        out << r[0].toString();
    return out;
}

} // namespace

TEST(Pp1WorkTables, StagingKeepsTheOrderGivenAndEmptiesEarlierRuns)
{
    Pp1Cohort c;
    const qint64 a = c.addStudent("00001", "ก", Years);
    const qint64 b = c.addStudent("00002", "ข", Years);
    const qint64 d = c.addStudent("00003", "ค", Years);
    EXPECT_EQ(stageStudents(c.db(), c.level, c.year, {a, b}), 2);
    clearWorkTables(c.db());
    // 999 is the id of none of the students added, so it is passed over and not counted: three ids
    // give 2. The order given, third student before first, must survive.
    EXPECT_EQ(stageStudents(c.db(), c.level, c.year, {d, 999, a}), 2);
    // Staging does not clear by itself: this student is added behind the two already staged. Only
    // clearWorkTables above removed the first run, which is why 00001 appears once in the result.
    EXPECT_EQ(stageStudentsByKey(c.db(), c.level, c.year, {"00002"}), 1);
    QStringList order;
    for (const QVariantList &r : c.db().rows("SELECT SCLINK, FNAME, NOBOOK FROM FrxStudent ORDER BY rowid"))
        order << r[0].toString() + r[1].toString() + r[2].toString();
    EXPECT_EQ(order, (QStringList{"00003ค12345", "00001ก12345", "00002ข12345"}));
}

// A transcript of one student is titled (preview, print job, PDF) with the student's number and
// name, never the internal key.
TEST(Pp1WorkTables, TheOneStudentStagedIsNamedByNumberAndName)
{
    Pp1Cohort c;
    const qint64 a = c.addStudent("00008", "สมชาย", Years);
    c.addStudent("00009", "สมหญิง", Years);
    // Only the first student gets a number that differs from the key, so the caption shows which
    // column it was taken from: 17001, not 00008.
    c.db().exec(QStringLiteral("UPDATE %1 SET LICENSE = '17001' WHERE SCLINK = '00008'")
                    .arg(db::quoteIdent(c.table("Student"))));
    stageStudents(c.db(), c.level, c.year, {a});
    EXPECT_EQ(stagedStudentCaption(c.db()), QStringLiteral("17001 เด็กชายสมชาย ใจดี"));
    clearWorkTables(c.db());
    stageStudentsByKey(c.db(), c.level, c.year, {"00008", "00009"});
    // With more than one student staged there is no single name to give, and the caption is empty.
    EXPECT_EQ(stagedStudentCaption(c.db()), QString()) << "two staged";
}

TEST(Pp1WorkTables, SubjectLinesOfAStudent)
{
    Pp1Cohort c;
    // ป.1 and ป.2 studied; ป.3 not printed; ป.4 without basic subjects; ป.5 without a year.
    const qint64 id = c.addStudent("00001", "ก", {"2562", "2563", "2564", "2565", "", ""});
    // PGPA03 takes the third class out of the print, although the student has a year and a subject
    // for it; neither its header nor ท13101 may appear below.
    c.db().exec(QStringLiteral("UPDATE %1 SET PGPA03 = 1").arg(db::quoteIdent(c.table("Student"))));
    // The sort numbers run against the order of entry: this subject has 2 and the next one 1, so
    // ค11101 must print first. The "-2" at the end of the code is dropped in the printed text but
    // kept in EDCODE.
    c.addSubject(1, "00001", "A", "ท11101-2", "ภาษาไทย", 200, "4", 2);
    c.addSubject(1, "00001", "A", "ค11101", "คณิตศาสตร์", 0, "ร", 1);
    c.addSubject(1, "00001", "B", "อ11201", "ภาษาอังกฤษ", 40.5, "2.5", 3);
    c.addSubject(2, "00001", "A", "ท12101", "ภาษาไทย", 200, "3", 1);
    c.addSubject(3, "00001", "A", "ท13101", "ภาษาไทย", 200, "3", 1);
    c.addSubject(4, "00001", "B", "อ14201", "ภาษาอังกฤษ", 40, "2", 1);
    c.addSubject(5, "00001", "A", "ท15101", "ภาษาไทย", 200, "3", 1);
    c.set("SetFrom_1_A", "TypeColum", "1");
    c.set("SetFrom_1_A", "DisplayClass", "True");
    // The heading for basic subjects of the second class is replaced by this text with its outer
    // blanks trimmed; the first class keeps the default heading.
    c.set("SetFrom_1_2567", "Panel29", "  พื้นฐาน ป.2 ");
    stageStudents(c.db(), c.level, c.year, {id});
    buildLineTables(c.db(), c.level, c.year, BuildMode::PP1);

    // Each line reads text, style, marker. The first class has no marker, the second carries L
    // because layout 1 opens a column for each further class. The fourth class has only additional
    // subjects, so it brings a blank line, its heading and its subject, but no year header. The
    // fifth has no year and brings nothing, although a subject is stored for it.
    EXPECT_EQ(frontLines(c, "00001"),
              (QStringList{"ปีการศึกษา 2562 ชั้นประถมศึกษาปีที่ 1|B|",
                           "รายวิชาพื้นฐาน|BB|",
                           "ค11101 คณิตศาสตร์||",
                           "ท11101 ภาษาไทย||",
                           "รายวิชาเพิ่มเติม|BB|",
                           "อ11201 ภาษาอังกฤษ||",
                           "||",
                           "ปีการศึกษา 2563 ชั้นประถมศึกษาปีที่ 2|B|L",
                           "พื้นฐาน ป.2|BB|",
                           "ท12101 ภาษาไทย||",
                           "||",
                           "รายวิชาเพิ่มเติม|BB|",
                           "อ14201 ภาษาอังกฤษ||"}));
    // Hours, class, grade and the numbers beside them.
    const QList<QVariantList> rows = c.db().rows(
        "SELECT Col10, Col18, Col19, Col20, Edu02, Edu04, EDCODE, GPP FROM FrxGP WHERE Col00 LIKE '%ภาษา%' OR Col00 LIKE '%คณิต%' ORDER BY rowid");
    // The two patterns match the subject names only, not the headings, so the rows are ค11101,
    // ท11101, อ11201, ท12101 and อ14201, in that order.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[0][0].toString(), " ");   // 0 hours: one blank
    EXPECT_EQ(rows[0][3].toString(), "ร");   // a letter grade prints as it is
    // Edu04 holds the grade as a number beside the printed text; a letter grade has no number and
    // gives 0.
    EXPECT_EQ(rows[0][5].toDouble(), 0);
    EXPECT_EQ(rows[1][0].toString(), "200");
    EXPECT_EQ(rows[1][1].toString(), "ป.1");
    EXPECT_EQ(rows[1][2].toString(), "ท");
    EXPECT_EQ(rows[1][6].toString(), "ท11101-2"); // the source row's columns under their names
    EXPECT_EQ(rows[2][0].toString(), "40.5");
    EXPECT_EQ(rows[2][4].toDouble(), 40.5);
    EXPECT_EQ(rows[2][5].toDouble(), 2.5);
}

TEST(Pp1WorkTables, LearningAreaLines)
{
    Pp1Cohort c;
    const qint64 id = c.addStudent("00001", "ก", Years);
    // Area 62 is entered first but has sort number 2, so area 61 must come out above it.
    c.addArea("00001", "62", "คณิตศาสตร์", 1200, "3.25", 2, 1000, 200);
    c.addArea("00001", "61", "ภาษาไทย", 0, " ", 1);
    stageStudents(c.db(), c.level, c.year, {id});
    buildLineTables(c.db(), c.level, c.year, BuildMode::PP1);
    const QList<QVariantList> rows = c.db().rows("SELECT Col00, Col10, Col20, Col30, Col40, Col50 FROM FrxGPT ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2);
    // Zero hours and a blank grade both print as "-", while the two hour columns left out of the
    // call hold one blank each.
    EXPECT_EQ(rows[0], (QVariantList{"ภาษาไทย", "-", "-", "61", " ", " "}));
    // Each hours column has its own format: 1200 becomes "1200.0" in Col10, 1000 stays "1000" in
    // Col40, and 200 becomes "200.00" in Col50.
    EXPECT_EQ(rows[1], (QVariantList{"คณิตศาสตร์", "1200.0", "3.25", "62", "1000", "200.00"}));
}

TEST(Pp1WorkTables, ColumnBreaksPerLayoutAndAfreshForEveryStudent)
{
    struct {
        int typeColum;
        QStringList front;
    } const cases[] = {
        {0, {"ป.2", "ป.3", "ป.4", "ป.5", "ป.6"}}, // markers written; the template ignores them for 0
        {1, {"ป.2", "ป.3", "ป.4", "ป.5", "ป.6"}},
        {2, {"ป.3", "ป.5"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.typeColum);
        Pp1Cohort c;
        // Three students: the first with all six classes, the second without ป.1 (his first
        // written class is ป.2), the third with all six again.
        QList<qint64> ids;
        ids << c.addStudent("00001", "ก", Years) << c.addStudent("00002", "ข", {"", "2563", "2564", "2565", "2566", "2567"})
            << c.addStudent("00003", "ค", Years);
        for (const QString s : {"00001", "00002", "00003"})
            for (int n = 1; n <= 6; ++n)
                c.addClass(n, s);
        c.set("SetFrom_1_A", "TypeColum", QString::number(k.typeColum));
        // The back layout is fixed at 1 in all three cases, so a build that used the front setting
        // for the back page would fail for layout 2.
        c.set("SetFrom_1_B", "TypeColum", "1");
        stageStudents(c.db(), c.level, c.year, ids);
        buildLineTables(c.db(), c.level, c.year, BuildMode::PP1);

        EXPECT_EQ(breaks(c, "FrxGP", "00001"), k.front);
        // The second student writes five classes, an odd number. If the pairs of layout 2 ran on
        // from one student to the next, the third student's breaks would move from ป.3 and ป.5 to
        // ป.2, ป.4 and ป.6.
        EXPECT_EQ(breaks(c, "FrxGP", "00003"), k.front);
        QStringList second = k.front;
        // ป.2 is the first class this student has, and a first class gets no marker. With layout 2
        // the breaks count written classes, not class numbers: the third and fifth written are ป.4
        // and ป.6.
        second.removeAll("ป.2");
        if (k.typeColum == 2)
            second = QStringList{"ป.4", "ป.6"};
        EXPECT_EQ(breaks(c, "FrxGP", "00002"), second);
        // The back page follows its own layout: a new column for every class after the first.
        EXPECT_EQ(breaks(c, "FrxGPExp", "00003"), (QStringList{"ป.2", "ป.3", "ป.4", "ป.5", "ป.6"}));
        // No student starts with a separator or a marker.
        for (const QString s : {"00001", "00002", "00003"}) {
            EXPECT_FALSE(frontLines(c, s).first().endsWith("|L"));
            EXPECT_FALSE(frontLines(c, s).first().startsWith("||"));
        }
    }
}

TEST(Pp1WorkTables, ActivityLinesAndTheirYearHeaders)
{
    Pp1Cohort c;
    const qint64 id = c.addStudent("00001", "ก", {"2562", "2563"});
    c.addClass(1, "00001");
    c.addClass(2, "00001");
    // Two classes share a column in this layout, so the first marker would fall on a third class.
    // This student has only two, hence no breaks at the end.
    c.set("SetFrom_1_B", "TypeColum", "2");
    stageStudents(c.db(), c.level, c.year, {id});
    buildLineTables(c.db(), c.level, c.year, BuildMode::PP1);
    // The year headers carry no class name here because DisplayClass is not set, unlike in the
    // subject lines test.
    EXPECT_EQ(c.column("FrxGPExp", "Col00", "00001"),
              (QStringList{"ปีการศึกษา 2562", "ก11901 กิจกรรมแนะแนว", "ก11902 ลูกเสือ-เนตรนารี", "ปีการศึกษา 2563",
                           "ก12901 กิจกรรมแนะแนว", "ก12902 ลูกเสือ-เนตรนารี"}));
    EXPECT_EQ(c.column("FrxGPExp", "Col20", "00001"), (QStringList{"", "ผ", "ผ", "", "ผ", "ผ"}));
    // Index 0 is the year header; the first activity, with its source row's columns, is at 1.
    EXPECT_EQ(c.column("FrxGPExp", "DEST", "00001")[1], "กิจกรรมแนะแนว");
    EXPECT_TRUE(breaks(c, "FrxGPExp", "00001").isEmpty());
}

TEST(Pp1WorkTables, CertificateModeAddsClassAndOverallAverages)
{
    Pp1Cohort c;
    const qint64 id = c.addStudent("00001", "ก", {"2562", "2563", "2564"});
    // ป.1 has no hours; ป.2: 200 h of 4 and 100 h of "ร" (hours count, points do not);
    // ป.3 is left out of the averages.
    c.addSubject(1, "00001", "A", "ท11101", "ภาษาไทย", 0, "4", 1);
    c.addSubject(2, "00001", "A", "ท12101", "ภาษาไทย", 200, "4", 1);
    c.addSubject(2, "00001", "A", "ค12101", "คณิตศาสตร์", 100, "ร", 2);
    c.addSubject(3, "00001", "A", "ท13101", "ภาษาไทย", 200, "1", 1);
    // CGPA03 takes the third class out of the averages. Were it counted, the overall line would
    // read 500 hours and (800 + 200) / 500 = 2.00.
    c.db().exec(QStringLiteral("UPDATE %1 SET CGPA03 = 1").arg(db::quoteIdent(c.table("Student"))));
    stageStudents(c.db(), c.level, c.year, {id});
    buildLineTables(c.db(), c.level, c.year, BuildMode::PP7);
    QStringList averages;
    for (const QVariantList &r : c.db().rows("SELECT Col00, Col10, Col20 FROM FrxGP WHERE Col00 LIKE '%เฉลี่ย%' ORDER BY rowid"))
        averages << r[0].toString().trimmed() + "|" + r[1].toString() + "|" + r[2].toString();
    // For the second class, 200 × 4 + 100 × 0 = 800 points over 300 hours give 2.67. The first
    // class has no hours to divide by, so its line stays but without numbers. The overall average
    // therefore rests on the second class alone and repeats its figures.
    EXPECT_EQ(averages, (QStringList{"ชั้นประถมศึกษาปีที่ 1 มีผลการเรียนเฉลี่ย||",
                                     "ชั้นประถมศึกษาปีที่ 2 มีผลการเรียนเฉลี่ย|300|2.67",
                                     "ผลการเรียนเฉลี่ย รวม|300|2.67"}));
}

// A grade or a credit stored before the readers existed ("๔", "4.00", " 4" with a pasted blank)
// is the grade the grade reader reads: the certificate counts it in its averages and prints it as
// the reader writes it, as the recompute and a grade typed today do.
TEST(Pp1WorkTables, CertificateAveragesReadEveryStoredGradeAsTheGradeReader)
{
    const struct {
        const char *grade, *unit;
    } cases[] = {{"4", "200"}, {"๔", "200"}, {"4.00", "200"}, {" 4\u200b", "๒๐๐"}, {"\u00a04.0\ufeff", " 200.0"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(QString::fromUtf8(k.grade).toStdString());
        Pp1Cohort c;
        const qint64 id = c.addStudent("00001", "ก", {"2562"});
        c.addSubject(1, "00001", "A", "ท11101", "ภาษาไทย", 0, "4", 1);
        c.addSubject(1, "00001", "A", "ค11101", "คณิตศาสตร์", 100, "2", 2);
        // The stored texts are put in directly, so the row holds them exactly as spelled in the
        // case. The 0 hours given to addSubject are replaced here too.
        c.db().exec(QStringLiteral("UPDATE %1 SET GP = ?, EdUnit = ? WHERE EDCODE = 'ท11101'")
                        .arg(db::quoteIdent(c.table("Edu_1A"))),
                    {QString::fromUtf8(k.grade), QString::fromUtf8(k.unit)});
        stageStudents(c.db(), c.level, c.year, {id});
        buildLineTables(c.db(), c.level, c.year, BuildMode::PP7);
        QStringList lines;
        // Headings and blank lines have neither hours nor a grade, so this leaves the subjects and
        // the averages.
        for (const QVariantList &r :
             c.db().rows("SELECT Col00, Col10, Col20 FROM FrxGP WHERE Col10 <> '' OR Col20 <> '' ORDER BY rowid"))
            lines << r[0].toString().trimmed() + "|" + r[1].toString() + "|" + r[2].toString();
        // Every spelling must give the same lines: 200 × 4 + 100 × 2 = 1000 points over 300 hours,
        // which is 3.33. A grade read as no number would lower the average while its hours still
        // counted.
        EXPECT_EQ(lines,
                  (QStringList{"ท11101 ภาษาไทย|200|4", "ค11101 คณิตศาสตร์|100|2",
                               "ชั้นประถมศึกษาปีที่ 1 มีผลการเรียนเฉลี่ย|300|3.33", "ผลการเรียนเฉลี่ย รวม|300|3.33"}));
    }
}

TEST(Pp1WorkTables, AClassOfManySubjectsKeepsTheirOrderAndEachLineItsOwnRow)
{
    Pp1Cohort c;
    const qint64 first = c.addStudent("00001", "ก", {"2562"});
    const qint64 second = c.addStudent("00002", "ข", {"2562"});
    // More subjects than are written at once, their order numbers of every kind a column holds
    // (ties go by their order of entry); the second student's rows lie between them.
    const QVariantList sorts{3, QVariant(), 1.5, "x", 2, 1, "a", -1, 2.0, " 1"};
    // The ten sort values repeat through the 45 rows, so each value occurs four or five times and
    // the ties are tested as well. GPP holds the running number i, which tells apart the source
    // row behind each line.
    for (int i = 0; i < 45; ++i) {
        if (i == 20)
            c.addSubject(1, "00002", "A", "ท11101", "ภาษาไทย", 200, "4", 1);
        c.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, Status, EDCODE, DEST, EdUnit, GP, EduSort, GPP) VALUES (?,?,?,?,?,?,?,?)")
                        .arg(db::quoteIdent(c.table("Edu_1A"))),
                    {"00001", "A", QStringLiteral("ว%1").arg(i, 2, 10, QLatin1Char('0')), "วิชา", 40, "3", sorts[i % sorts.size()],
                     QString::number(i)});
    }
    QStringList expected;
    // The expected order is asked of the database itself, because the values mix nulls, numbers
    // and texts. The build must agree with this ordering, with rowid deciding between equal
    // values.
    for (const QVariantList &r : c.db().rows(QStringLiteral("SELECT EDCODE, GPP FROM %1 WHERE SCLINK = '00001' ORDER BY EduSort, rowid")
                                                 .arg(db::quoteIdent(c.table("Edu_1A")))))
        expected << r[0].toString() + " วิชา|" + r[0].toString() + "|" + r[1].toString();
    // The second student is staged first, against both the key order and the order of entry.
    stageStudents(c.db(), c.level, c.year, {second, first});
    for (int build = 0; build < 2; ++build) { // a second build of the same staging writes the same lines
        buildLineTables(c.db(), c.level, c.year, BuildMode::PP1);
        QStringList lines;
        // Heading and separator lines come from no subject row and have no EDCODE, so only the
        // subject lines are compared.
        for (const QVariantList &r : c.db().rows("SELECT Col00, EDCODE, GPP FROM FrxGP WHERE SCLINK = '00001' AND EDCODE IS NOT NULL ORDER BY rowid"))
            lines << r[0].toString() + "|" + r[1].toString() + "|" + r[2].toString();
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(c.column("FrxGP", "Col00", "00001").mid(0, 2), (QStringList{"ปีการศึกษา 2562", "รายวิชาพื้นฐาน"}));
        // The first line of 00001 follows directly on the last line of 00002: each student's lines
        // form one unbroken run, in staging order, even though their source rows are mixed.
        EXPECT_EQ(c.db().scalar("SELECT MIN(rowid) FROM FrxGP WHERE SCLINK = '00001'").toLongLong(),
                  c.db().scalar("SELECT MAX(rowid) FROM FrxGP WHERE SCLINK = '00002'").toLongLong() + 1);
    }
}

TEST(Pp1WorkTables, TheBuildTellsWhereEachStudentsLinesLieAsTheTablesHoldThem)
{
    for (const school::Level *level : {&school::Level::A(), &school::Level::C()}) {
        Pp1Cohort c(*level);
        QList<qint64> ids;
        for (const char *sclink : {"00001", "00002", "00003"}) {
            ids << c.addStudent(sclink, "ก", level->perTerm() ? QStringList{"2565", "2566", "2567"} : Years);
            for (int n = 1; n <= 2; ++n)
                level->perTerm() ? c.addGrade(n, sclink) : c.addClass(n, sclink);
            c.addArea(sclink, "61", "ภาษาไทย", 1200, "3.75", 1);
        }
        // The order differs from the key order and the last id repeats the first, so the spans
        // cannot be right just by following sorted, unique keys.
        stageStudents(c.db(), c.level, c.year, {ids[2], ids[0], ids[1], ids[2]}); // one of them twice
        LineSpans spans;
        // The settings are read by the caller and passed in, and the build fills spans: for each
        // table, the student's key with the line count and the first and last rowid.
        buildLineTables(c.db(), c.level, c.year, BuildMode::PP1, readBuildSettings(c.db(), c.level, c.year), nullptr,
                        &spans);
        for (const QString &table : {FrxGP, FrxGPT, FrxGPExp}) {
            QStringList read, told;
            for (const QVariantList &r : c.db().rows(QStringLiteral("SELECT SCLINK, COUNT(*), MIN(rowid), MAX(rowid) FROM %1 GROUP BY SCLINK").arg(table)))
                read << QStringLiteral("%1 %2 %3-%4").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString());
            for (auto it = spans.value(table).cbegin(); it != spans.value(table).cend(); ++it)
                told << QStringLiteral("%1 %2 %3-%4").arg(it.key()).arg(it->count).arg(it->firstRowid).arg(it->lastRowid);
            // Each entry begins with the student's key, so sorting the texts brings them into the
            // key order of the grouped query, whatever order the map has.
            told.sort();
            EXPECT_EQ(told, read) << qPrintable(level->letter() + QLatin1Char(' ') + table);
            // Without this check, an empty table and an empty span map would count as agreement.
            EXPECT_EQ(read.size(), 3);
        }
    }
}

TEST(Pp1WorkTables, NoStudentStagedLeavesTheTablesEmpty)
{
    Pp1Cohort c;
    buildLineTables(c.db(), c.level, c.year, BuildMode::PP1);
    // The tables must exist even when nobody is staged, or the query itself would fail. No count
    // can be negative, so a sum of 0 means all three are empty.
    EXPECT_EQ(c.db().scalar("SELECT (SELECT COUNT(*) FROM FrxGP) + (SELECT COUNT(*) FROM FrxGPT) + (SELECT COUNT(*) FROM FrxGPExp)").toInt(), 0);
}
