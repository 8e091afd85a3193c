/*
 * Holds the column catalogue of the school's tables and answers from it what kind of value a
 * column holds. Compact pattern lines are expanded once into table specs; a table's name is then
 * reduced to a table kind, and the column is looked up in that kind's list. columnKind joins the
 * two steps, keeps its answers per thread, and is handed to the database layer by
 * installColumnKinds. The catalogue does not change once built, so the references and positions
 * taken from it stay good.
 */
#include "school/Catalogue.h"

#include "db/ColumnKinds.h"

#include <QHash>
#include <QRegularExpression>

namespace school {

namespace {

// One line of the catalogue: blank-separated name patterns sharing one declaration.
// A pattern may hold ranges "{1..4}" / "{01..06}" (zero-padded to the width of the lower bound)
// and choices "{P,S,F,T}"; several braces expand left to right ("AN{1..6}{1..2}" gives
// AN11, AN12, AN21 …).
struct Entry {
    // Each blank-separated pattern is expanded by itself, and the names come out in the order
    // written here, which becomes the column order of the table spec.
    const char *names;
    // SQL text that follows the column name, shared by every name on the line. It is read as
    // UTF-8, since some defaults are Thai words.
    const char *declaration;
    std::optional<core::ValueKind> kind; // every line names one: a column without is caught by the tests
};

using K = core::ValueKind;

// Expands the first brace and leaves the rest of the pattern to a recursive call. "Room{01..06}"
// splits into the head "Room", the inner text "01..06" and an empty tail, and gives Room01 to
// Room06. A pattern without a brace comes back as its own single name, which ends the recursion.
QStringList expand(const QString &pattern)
{
    const qsizetype open = pattern.indexOf(QLatin1Char('{'));
    if (open < 0)
        return {pattern};
    const qsizetype close = pattern.indexOf(QLatin1Char('}'), open);
    const QString head = pattern.left(open);
    const QString inner = pattern.mid(open + 1, close - open - 1);
    // Even when nothing follows the brace this list holds one entry, the empty string, so the
    // loops below still give one name for each part.
    const QStringList tails = expand(pattern.mid(close + 1));
    QStringList parts;
    const qsizetype dots = inner.indexOf(QLatin1String(".."));
    if (dots >= 0) {
        // The lower bound is kept as text because its length is the minimum width: "{000..089}"
        // gives 000, 001 up to 089, while "{1..10}" has width 1 and gives 1 up to an unpadded 10.
        // Both bounds are included.
        const QString lo = inner.left(dots);
        const int from = lo.toInt();
        const int to = inner.mid(dots + 2).toInt();
        for (int i = from; i <= to; ++i)
            parts << QStringLiteral("%1").arg(i, int(lo.size()), 10, QLatin1Char('0'));
    } else {
        parts = inner.split(QLatin1Char(','));
    }
    // The parts run in the outer loop, so the leftmost brace changes slowest. For "QU{1..6}{1..2}"
    // the parts are 1 to 6 and the tails 1 and 2, giving QU11, QU12, QU21 and so on.
    QStringList out;
    for (const QString &p : parts)
        for (const QString &t : tails)
            out << head + p + t;
    return out;
}

// Flattens the lines into one column list, keeping the order of the lines, of the patterns in a
// line and of the names in a pattern. Nothing here drops a repeated name; declaredColumnKind
// settles on the first of two.
QList<ColumnDef> columns(std::initializer_list<Entry> entries)
{
    QList<ColumnDef> out;
    for (const Entry &e : entries) {
        const QStringList names = QString::fromUtf8(e.names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &n : names)
            for (const QString &name : expand(n))
                out << ColumnDef{name, QString::fromUtf8(e.declaration), e.kind};
    }
    return out;
}

// Declarations in the catalogue's shorthand.
#define TEXT(n) "varchar(" #n ") DEFAULT NULL"
// The arguments are turned into text, so NUM(7, 2) becomes "decimal(7,2) DEFAULT 0". A row
// inserted without the column holds 0, not null; a column where "no value yet" matters needs its
// declaration written out, as the assessment columns of the student table have.
#define NUM(p, s) "decimal(" #p "," #s ") DEFAULT 0"
#define FLAG "Boolean DEFAULT false"
// Ends before any default so that a line can add one by joining literals: V100 " DEFAULT 'OFF'"
// reads "varchar(100) NULL DEFAULT 'OFF'".
#define V100 "varchar(100) NULL"

// The leading columns that the subject and group tables have in common; each adds its own columns
// after them. A change here alters both specs. Note that SYT1 to SYT4 are full marks, while SYT
// without a number is a score like its neighbours.
QList<ColumnDef> subjectHead()
{
    return columns({
        {"Status PLLINK SCLINK", TEXT(20), K::FreeText},
        {"Class", TEXT(10), K::FreeText},
        {"Term", TEXT(2), K::FreeText},
        {"OBCODE DESCODE EDCODE ENCODE", TEXT(20), K::Code},
        // The subject's, activity's or learning area's name, Thai and English: a line typed or
        // pasted (a subject is found by its name where it has no code, as read on both sides).
        {"DEST DESE", TEXT(50), K::LineText},
        {"SY{1..4}", NUM(7, 2), K::Score},
        {"SYT{1..4}", NUM(7, 2), K::FullMark},
        {"SYP SYS SYF SYE SYT", NUM(7, 2), K::Score},
    });
}

// NOLINTNEXTLINE(readability-function-size): the column catalogue as data, one table kind after another
QList<TableSpec> buildCatalogue()
{
    // Each entry gives the kind, a name, the columns and, where there is one, the index. Every
    // TableKind that tableSpec may be asked for needs an entry here, and a new kind also needs a
    // way to be found from a table's name in tableKindOfName.
    QList<TableSpec> c;

    c << TableSpec{TableKind::StartupSet, QStringLiteral("MakeStartup_Set"),
                   columns({{"ZoneForm BillMode St", V100, K::FreeText}}), std::nullopt};

    c << TableSpec{TableKind::Station, QStringLiteral("MakeStation_ini"),
                   columns({
                       {"MaStCODE", "varchar(10) NULL", K::LineText},
                       // Enciphered: only school/SchoolRecord writes it, the name read as a line.
                       {"MaStNAME", "Blob NULL", K::FreeText},
                       {"MaStNAME_Eng MaSt{3..5}_Eng MaSt{1..10}", V100, K::LineText},
                       {"MaStA8 MaStA10 MaStB8 MaStB10 MaStC8 MaStC10", V100, K::LineText},
                       {"MaSt11 MaSt12 MaSt{13..20}", V100, K::LineText},
                       {"SC_Type", V100 " DEFAULT 'Normal'", K::FreeText},
                       {"SC_Teacher", V100 " DEFAULT 'OFF'", K::FreeText},
                       {"AnuB1", V100 " DEFAULT 'อ.1'", K::FreeText},
                       {"AnuB2", V100 " DEFAULT 'อ.2'", K::FreeText},
                       {"AnuB3", V100 " DEFAULT 'อ.3'", K::FreeText},
                       {"Mess_Term1", V100 " DEFAULT 'ภาคเรียนที่ 1'", K::FreeText},
                       {"Mess_sy1", V100 " DEFAULT 'คะแนนเก็บ'", K::FreeText},
                       {"Mess_sy2", V100 " DEFAULT 'ปลายภาค'", K::FreeText},
                       {"Mess_Term2", V100 " DEFAULT 'ภาคเรียนที่ 2'", K::FreeText},
                       {"Mess_sy3", V100 " DEFAULT 'คะแนนเก็บ'", K::FreeText},
                       {"Mess_sy4", V100 " DEFAULT 'ปลายภาค'", K::FreeText},
                       {"Mess_B_syP", V100 " DEFAULT 'ระหว่างเรียน'", K::FreeText},
                       {"Mess_B_syS", V100 " DEFAULT 'กลางภาค'", K::FreeText},
                       {"Mess_B_syF", V100 " DEFAULT 'ปลายภาค'", K::FreeText},
                       {"Mess_B_syT", V100 " DEFAULT 'รวม'", K::FreeText},
                       {"Mess_C_syP", V100 " DEFAULT 'ระหว่างเรียน'", K::FreeText},
                       {"Mess_C_syS", V100 " DEFAULT 'กลางภาค'", K::FreeText},
                       {"Mess_C_syF", V100 " DEFAULT 'ปลายภาค'", K::FreeText},
                       {"Mess_C_syT", V100 " DEFAULT 'รวม'", K::FreeText},
                       {"MaStLogo", "MEDIUMBLOB NULL", K::Binary},
                       {"set_TimeTable_Start", V100 " DEFAULT '8:30'", K::FreeText},
                       {"set_TimeTable_Interval", V100 " DEFAULT '60'", K::FreeText},
                       {"set_Teacher_Room_EDU set_Teacher_Class_EDU set_EDU_Decimal set_REG_Decimal "
                        "set_SYT_Decimal set_Assessor_laq set_Assessor_good set_Assessor_ctc",
                        "varchar(4) NULL DEFAULT '0'", K::FreeText},
                       {"set_laq_Type set_laq_TClass", "varchar(1) NULL DEFAULT '0'", K::FreeText},
                       {"set_laq_Edu_A", "varchar(1) NULL DEFAULT '1'", K::FreeText},
                       {"set_laq_Edu_B set_laq_Edu_C set_laq_Year_Term", "varchar(1) NULL DEFAULT '0'", K::FreeText},
                       {"set_good_Type set_good_TClass", "varchar(1) NULL DEFAULT '0'", K::FreeText},
                       {"set_good_Edu_A", "varchar(1) NULL DEFAULT '1'", K::FreeText},
                       {"set_good_Edu_B set_good_Edu_C set_good_Year_Term", "varchar(1) NULL DEFAULT '0'", K::FreeText},
                       {"set_ctc_Type set_ctc_TClass", "varchar(1) NULL DEFAULT '0'", K::FreeText},
                       {"set_ctc_Edu_A", "varchar(1) NULL DEFAULT '1'", K::FreeText},
                       {"set_ctc_Edu_B set_ctc_Edu_C set_ctc_Year_Term", "varchar(1) NULL DEFAULT '0'", K::FreeText},
                   }),
                   std::nullopt};

    c << TableSpec{TableKind::Option, QStringLiteral("MakeOption_ini"),
                   columns({{"ZoneForm Option_Desc", V100, K::FreeText}}), std::nullopt};

    c << TableSpec{TableKind::SystemForm, QStringLiteral("MakeSystem_Form"),
                   columns({
                       {"FormCODE FormCodeWeb FormNAME", V100, K::FreeText},
                       {"FormDESC", "text NULL", K::FreeText},
                       {"formData", "MEDIUMBLOB NULL", K::Binary},
                   }),
                   std::nullopt};

    // Expands to fifteen columns: Count01 to Count03 with a leading zero, then CountA1 to CountA6,
    // CountB1 to CountB3 and CountC1 to CountC3 without one.
    c << TableSpec{TableKind::Room, QStringLiteral("Make_Room"),
                   columns({{"Count{01..03} CountA{1..6} CountB{1..3} CountC{1..3}", NUM(5, 0), K::Number}}),
                   std::nullopt};

    c << TableSpec{
        TableKind::Surname, QStringLiteral("MakeSurname"),
        columns({{"Number surcode", "varchar(10) NULL", K::FreeText}, {"surname", "varchar(200) NULL", K::FreeText}}),
        std::nullopt};

    // Reached through the work table name "edu". Its grade columns are declared Grade, yet
    // columnKind reports them as ActivityGrade, because a work table's name does not say that its
    // rows hold subject grades alone.
    c << TableSpec{TableKind::EduEdit, QStringLiteral("Make_EduEdit"),
                   columns({
                       {"SCLINK Status", TEXT(20), K::FreeText},
                       {"LICENSE", TEXT(20), K::StudentNumber},
                       {"SNAME", TEXT(50), K::FreeText},
                       {"FNAME", TEXT(80), K::FreeText},
                       {"LNAME", TEXT(50), K::FreeText},
                       {"CalNAME", TEXT(160), K::FreeText},
                       {"Room", TEXT(5), K::Room},
                       {"No", NUM(18, 2), K::Number},
                       {"OBCODE EDCODE", TEXT(20), K::FreeText},
                       {"SY{1..4}", NUM(7, 2), K::Score},
                       {"SYT{1..4}", NUM(7, 2), K::FullMark},
                       {"SYP SYS SYF SYE SYT", NUM(7, 2), K::Score},
                       {"EdUnit", NUM(7, 2), K::Credit},
                       {"GPP GPS GP", TEXT(5), K::Grade},
                   }),
                   std::nullopt};

    // Shared by all the report work tables listed in workTableKind. The codes and names that
    // subjectHead declares as Code and LineText are FreeText here, while marks, credits and grades
    // keep their kinds. The widest ranges are Col00 to Col35 and Co000 to Co089, 36 and 90
    // columns.
    c << TableSpec{TableKind::RepLine, QStringLiteral("Make_Rep_Student00"),
                   columns({
                       {"SCLINK Status PLLINK", TEXT(20), K::FreeText},
                       {"Class", TEXT(10), K::FreeText},
                       {"Term", TEXT(2), K::FreeText},
                       {"OBCODE DESCODE EDCODE ENCODE", TEXT(20), K::FreeText},
                       {"DEST DESE", TEXT(50), K::FreeText},
                       {"SY{1..4}", NUM(7, 2), K::Score},
                       {"SYT{1..4}", NUM(7, 2), K::FullMark},
                       {"SYP SYS SYF SYE SYT", NUM(7, 2), K::Score},
                       {"EduSort", NUM(7, 2), K::Number},
                       {"EdUnit", NUM(7, 2), K::Credit},
                       {"GPP GPS GP", TEXT(5), K::Grade},
                       {"GPSTR", TEXT(5), K::FreeText},
                       {"Col{00..35} Col40 Col45 Col50", TEXT(80), K::FreeText},
                       {"Co{000..089}", TEXT(10), K::FreeText},
                       {"Edu{01..11}", NUM(7, 2), K::Number},
                       {"EduSum", NUM(9, 2), K::Number},
                       {"EduAV", NUM(7, 2), K::Number},
                   }),
                   std::nullopt};

    // Serves more than one table: tableKindOfName also maps the default and English student tables
    // and the "regis" and "dmc" staging lists to this kind, so a changed column kind applies to
    // them all.
    c << TableSpec{TableKind::Student, QStringLiteral("Make_STUDENT"),
                   columns({
                       {"PLLINK", TEXT(20), K::FreeText},
                       {"DEST", TEXT(50), K::LineText}, // the plan's name, as the plan table holds it
                       {"SCYEAR", TEXT(4), K::FreeText},
                       {"SCTYPE", TEXT(10), K::FreeText},
                       {"SCLINK Status", TEXT(20), K::FreeText},
                       {"NoBook NoBill NoPP2", TEXT(20), K::DocumentNumber},
                       {"StYear", TEXT(4), K::FreeText},
                       {"NoPage ClSort Number", NUM(5, 0), K::Number},
                       {"RoomB{1..3} Room{01..06}", TEXT(5), K::Room},
                       {"No_B{1..3} No_{01..06}", NUM(18, 2), K::Number},
                       {"YearB{1..3} Year{01..06}", TEXT(10), K::BuddhistYear},
                       {"CGPA{01..06} PGPA{01..06}", FLAG, K::Flag},
                       {"Start", TEXT(60), K::DateText},
                       {"FromSc FromJun", TEXT(80), K::LineText},
                       {"FiClass", TEXT(40), K::LineText},
                       {"SNAME", TEXT(50), K::LineText},
                       {"FNAME", TEXT(80), K::LineText},
                       {"LNAME", TEXT(50), K::LineText},
                       {"LICENSE", TEXT(20), K::StudentNumber},
                       {"IDCODE", TEXT(40), K::NationalId},
                       {"BDate", TEXT(2), K::Day},
                       {"BMONTH", TEXT(40), K::Month},
                       {"BYEAR", TEXT(4), K::BuddhistYear},
                       {"Sex BLOOD", TEXT(10), K::LineText},
                       {"Nation Religion", TEXT(20), K::LineText},
                       {"FSNAME", TEXT(50), K::LineText},
                       {"FFNAME FLNAME FTEL FOCCU BADD3 MID MAdd{0..3}", TEXT(80), K::LineText},
                       {"MPost", TEXT(10), K::LineText},
                       {"MSNAME", TEXT(50), K::LineText},
                       {"MFNAME MLNAME MTEL MOCCU", TEXT(80), K::LineText},
                       {"leAUnit leAPass", NUM(5, 2), K::Credit},
                       {"leADecide", TEXT(20), K::LineText},
                       {"leBUnit leBPass", NUM(5, 2), K::Credit},
                       {"leBDecide leDecide AnDecide QuDecide", TEXT(20), K::LineText},
                       {"leSUCCESS AnSUCCESS QuSUCCESS", TEXT(30), K::LineText},
                       {"ExUnit", NUM(5, 2), K::Credit},
                       {"ExDecide", TEXT(20), K::LineText},
                       {"ExSUCCESS", TEXT(30), K::LineText},
                       {"Finish OutDate", TEXT(60), K::DateText},
                       {"OutProb", TEXT(80), K::LineText},
                       {"LeTPERCENT", NUM(7, 2), K::Number},
                       {"LeTUnit", NUM(7, 2), K::Credit},
                       {"LeTGP SYT{1..4} LeTGP80 LeTGP20 LeGP", NUM(7, 2), K::Number},
                       {"PP7FNo", TEXT(40), K::LineText},
                       {"PP7FDate", TEXT(60), K::DateText},
                       {"PP7No", TEXT(40), K::LineText},
                       {"PP7Date", TEXT(60), K::DateText},
                       {"PP7Extra", TEXT(60), K::LineText},
                       // Remarks: kept as written.
                       {"STMEMO", TEXT(100), K::FreeText},
                       {"STUDY MEMO", "text", K::FreeText},
                       // A term's assessment holds a code 0-3 once made: no value until then.
                       {"AN{1..6}{1..2} QU{1..6}{1..2}", "decimal(7,2) DEFAULT NULL", K::Number},
                   }),
                   IndexDef{QStringLiteral("_index"),
                            {QStringLiteral("PLLINK"), QStringLiteral("SCLINK"), QStringLiteral("LICENSE"),
                             QStringLiteral("IDCODE")}}};

    c << TableSpec{TableKind::Photo, QStringLiteral("Make_STUDENTSubPicture"),
                   columns({{"SCLINK", "Varchar(20)", K::FreeText}, {"PicB{1..3} Pic{1..6}", "MEDIUMBLOB", K::Binary}}),
                   IndexDef{QStringLiteral("_index"), {QStringLiteral("SCLINK")}}};

    QList<ColumnDef> onet = columns({
        {"SCLINK", TEXT(20), K::FreeText},
        {"IDCODE", TEXT(40), K::NationalId},
        {"LICENSE", TEXT(20), K::StudentNumber},
        {"SNAME", TEXT(50), K::LineText},
        {"FNAME", TEXT(80), K::LineText},
        {"LNAME", TEXT(50), K::LineText},
    });
    // Built in a loop because the four columns of one number stand together: EDCODE1, DEST1, SYT1,
    // SYE1, then EDCODE2. A pattern line would put all ten EDCODE columns first. The marks are
    // declared as text of 7 characters here, though their kinds are still FullMark and Score.
    for (int n = 1; n <= 10; ++n) {
        const QString k = QString::number(n);
        onet << ColumnDef{QStringLiteral("EDCODE") + k, QStringLiteral(TEXT(20)), K::FreeText}
             << ColumnDef{QStringLiteral("DEST") + k, QStringLiteral(TEXT(50)), K::LineText}
             << ColumnDef{QStringLiteral("SYT") + k, QStringLiteral(TEXT(7)), K::FullMark}
             << ColumnDef{QStringLiteral("SYE") + k, QStringLiteral(TEXT(7)), K::Score};
    }
    c << TableSpec{TableKind::ONet, QStringLiteral("Make_Edu_O_NET"), onet,
                   IndexDef{QStringLiteral("_Index"), {QStringLiteral("SCLINK")}}};

    c << TableSpec{TableKind::Plan, QStringLiteral("Make_PLAN"),
                   columns({{"PLLINK", TEXT(20), K::FreeText}, {"DEST DESE", TEXT(50), K::LineText}}),
                   IndexDef{QStringLiteral("_Index"), {QStringLiteral("PLLINK")}}};

    // The index names Edusort and Edcode differ in case from the columns EduSort and EDCODE;
    // SQLite matches column names without regard to case, so they mean the same columns.
    c << TableSpec{TableKind::Subject, QStringLiteral("Make_EDUCATION"),
                   subjectHead() +
                       columns({{"EduSort", NUM(7, 2), K::Number},
                                {"EdUnit", NUM(7, 2), K::Credit},
                                {"GPP GPS GP", TEXT(5), K::Grade},
                                {"GPSTR", TEXT(5), K::FreeText}}),
                   IndexDef{QStringLiteral("_Index"),
                            {QStringLiteral("PLLINK"), QStringLiteral("SCLINK"), QStringLiteral("Status"),
                             QStringLiteral("Edusort"), QStringLiteral("Edcode")}}};

    // Unlike the subject table it has SGP0 to SGP8 and only the one grade column GP, and its index
    // leaves out SCLINK.
    c << TableSpec{TableKind::Group, QStringLiteral("Make_EDUGROUP"),
                   subjectHead() +
                       columns({{"SGP{0..8} EduSort", NUM(7, 2), K::Number},
                                {"EdUnit", NUM(7, 2), K::Credit},
                                {"GP", TEXT(5), K::Grade},
                                {"GPSTR", TEXT(5), K::FreeText}}),
                   IndexDef{QStringLiteral("_Index"),
                            {QStringLiteral("PLLINK"), QStringLiteral("Status"), QStringLiteral("Edusort"),
                             QStringLiteral("Edcode")}}};
    return c;
}

#undef TEXT
#undef NUM
#undef FLAG
#undef V100

// Built at the first call and kept until the program ends. The language makes that first call safe
// when several threads arrive together, and callers may hold references into the list.
const QList<TableSpec> &catalogue()
{
    static const QList<TableSpec> c = buildCatalogue();
    return c;
}

} // namespace

// Walks the catalogue and returns a reference into it, so the caller need not copy the spec.
const TableSpec &tableSpec(TableKind kind)
{
    for (const TableSpec &s : catalogue())
        if (s.kind == kind)
            return s;
    // Reaching this is undefined behaviour, not an error that can be caught: a kind without a
    // catalogue entry must not be passed in.
    Q_UNREACHABLE();
}

// Gives 24 names, AN11 to AN62 and QU11 to QU62, from the same patterns as the student table's
// assessment line. The two must be changed together, or unassessedValues will miss a column.
const QStringList &assessmentColumns()
{
    static const QStringList names =
        expand(QStringLiteral("AN{1..6}{1..2}")) + expand(QStringLiteral("QU{1..6}{1..2}"));
    return names;
}

// Pairs each assessment column found in the given list with a null, keeping the list's order and
// spelling; other columns are left out, so a table without any gives an empty list. Null is needed
// because 0 is itself an assessment code and would read as an assessment already made.
QList<QPair<QString, QVariant>> unassessedValues(const QStringList &tableColumns)
{
    QList<QPair<QString, QVariant>> out;
    for (const QString &c : tableColumns)
        if (assessmentColumns().contains(c, Qt::CaseInsensitive))
            out.append({c, QVariant()});
    return out;
}

// Taken from the catalogue itself, in its order, so a kind added there appears here without a
// second list to keep up.
const QList<TableKind> &allTableKinds()
{
    static const QList<TableKind> kinds = [] {
        QList<TableKind> k;
        for (const TableSpec &s : catalogue())
            k << s.kind;
        return k;
    }();
    return kinds;
}

// Maps each cohort kind to the table kind of the same name. There is no default branch, which lets
// the compiler warn when a new CohortKind is not handled.
TableKind tableKind(CohortKind kind)
{
    switch (kind) {
    case CohortKind::Student: return TableKind::Student;
    case CohortKind::Photo: return TableKind::Photo;
    case CohortKind::ONet: return TableKind::ONet;
    case CohortKind::Plan: return TableKind::Plan;
    case CohortKind::Group: return TableKind::Group;
    case CohortKind::Subject: return TableKind::Subject;
    }
    Q_UNREACHABLE();
}

// Matches whole names only, trimmed and without regard to case: "FrxGP" is a report line table and
// "edu" the edit table, but "edu_1a1" is not found here and gives no kind. The keys are stored in
// lower case, so a name added to the list must be lowered too.
std::optional<TableKind> workTableKind(const QString &name)
{
    static const QHash<QString, TableKind> kinds = [] {
        QHash<QString, TableKind> h;
        h.insert(QStringLiteral("edu"), TableKind::EduEdit);
        h.insert(QStringLiteral("frxstudent"), TableKind::Student);
        for (const char *n : {"FrxGP", "FrxGPT", "FrxGPExp", "Student001", "Student002", "Student003",
                              "Student004", "Achievement", "StudentExcel", "Sh_ReportG00", "Sh_ReportH00"})
            h.insert(QString::fromLatin1(n).toLower(), TableKind::RepLine);
        return h;
    }();
    const auto it = kinds.constFind(name.trimmed().toLower());
    if (it == kinds.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace school

namespace school {

namespace {

// Brings a name to the form the lookups compare: trimmed, without its quoting, in lower case.
// "[Edu]" becomes "edu", and a doubled quote inside a quoted name becomes a single one. The last
// character is taken as the closing mark of whichever opening mark was found.
QString bareName(const QString &table)
{
    QString t = table.trimmed();
    if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'`' || t.front() == u'['))
        t = t.mid(1, t.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return t.toLower();
}

// The cohort table's suffix ("edu_1a1"), or the staging list's ("regis"); empty for another name.
QString cohortSuffix(const QString &lower)
{
    // Both patterns are written in lower case and expect a name from bareName.
    // "y_2567_std_2_edu_1a1" gives "edu_1a1" and "y_2567_regis" gives "regis". They cannot both
    // match, since one needs "_std_" after the year and the other ends right after its list name.
    static const QRegularExpression cohort(QStringLiteral("^y_[0-9]{4}_std_[123]_(.+)$"));
    static const QRegularExpression staging(QStringLiteral("^y_[0-9]{4}_(regis|dmc)$"));
    if (const QRegularExpressionMatch m = cohort.match(lower); m.hasMatch())
        return m.captured(1);
    if (const QRegularExpressionMatch m = staging.match(lower); m.hasMatch())
        return m.captured(1);
    return {};
}

// Recognises a subject table's suffix and captures its letter: "edu_1a1" gives "a" and "edu_3c"
// gives "c". "edu_00" and "edu_ab" do not match and are left to the suffix table in
// tableKindOfName. judgedTable relies on the capture, so the group must stay the first.
const QRegularExpression &subjectSuffix()
{
    static const QRegularExpression subject(QStringLiteral("^edu_[1-6]([ac])[12]?$"));
    return subject;
}

} // namespace

// Tries the fixed global names, then the work tables, then the cohort pattern. A quoted
// "Y_2567_Std_2_Edu_1A1" is lowered and unquoted, misses the first two, leaves the suffix
// "edu_1a1" and is a Subject. A name that fits none of them gives no kind, which callers must
// treat as unknown.
std::optional<TableKind> tableKindOfName(const QString &table)
{
    const QString lower = bareName(table);
    static const QHash<QString, TableKind> globals = {
        {global::StartupSet.toLower(), TableKind::StartupSet},
        {global::Station.toLower(), TableKind::Station},
        {global::Option.toLower(), TableKind::Option},
        {global::SystemForm.toLower(), TableKind::SystemForm},
        {global::Room.toLower(), TableKind::Room},
        {global::Surname.toLower(), TableKind::Surname},
    };
    if (const auto it = globals.constFind(lower); it != globals.constEnd())
        return *it;
    if (const std::optional<TableKind> work = workTableKind(lower))
        return work;
    const QString suffix = cohortSuffix(lower);
    if (suffix.isEmpty())
        return std::nullopt;
    if (subjectSuffix().match(suffix).hasMatch())
        return TableKind::Subject;
    // Suffixes compared whole, after the subject pattern has failed. Several lead to one kind, so
    // the kind alone no longer tells which table was named; judgedTable goes back to the suffix
    // for that.
    static const QHash<QString, TableKind> suffixes = {
        {QStringLiteral("student"), TableKind::Student},    {QStringLiteral("student_default"), TableKind::Student},
        {QStringLiteral("studenteng"), TableKind::Student}, {QStringLiteral("regis"), TableKind::Student},
        {QStringLiteral("dmc"), TableKind::Student},        {QStringLiteral("student_subpicture"), TableKind::Photo},
        {QStringLiteral("edu_o_net"), TableKind::ONet},     {QStringLiteral("edu_plan"), TableKind::Plan},
        {QStringLiteral("edu_00"), TableKind::Group},       {QStringLiteral("edu_ab"), TableKind::Group},
    };
    if (const auto it = suffixes.constFind(suffix); it != suffixes.constEnd())
        return *it;
    return std::nullopt;
}

std::optional<core::ValueKind> declaredColumnKind(TableKind kind, const QString &column)
{
    // Each kind's columns by their case-folded names, made once: an import judges every column of
    // each year's tables, and a walk of a student table's 150 columns costs more than the rest.
    // A name found is the column the walk below would find first; one not found is walked for.
    static const QHash<TableKind, QHash<QString, qsizetype>> byName = [] {
        // Holds positions in each spec's column list, not copies of the columns. This works
        // because the catalogue is never changed after it is built.
        QHash<TableKind, QHash<QString, qsizetype>> all;
        for (const TableSpec &s : catalogue()) {
            QHash<QString, qsizetype> &columns = all[s.kind];
            for (qsizetype i = 0; i < s.columns.size(); ++i)
                if (const QString key = s.columns[i].name.toCaseFolded(); !columns.contains(key))
                    columns.insert(key, i); // the first of two that differ in case alone, as the walk
        }
        return all;
    }();
    const QString name = column.trimmed();
    const QList<ColumnDef> &columns = tableSpec(kind).columns;
    // The folded key only proposes a column; the comparison inside confirms it by the same rule as
    // the walk. If either step fails, the walk decides, so the index can save time but not change
    // an answer.
    if (const auto kindColumns = byName.constFind(kind); kindColumns != byName.cend())
        if (const auto at = kindColumns->constFind(name.toCaseFolded()); at != kindColumns->cend())
            if (columns[*at].name.compare(name, Qt::CaseInsensitive) == 0)
                return columns[*at].kind;
    for (const ColumnDef &c : columns) {
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c.kind;
    }
    return std::nullopt;
}

namespace {

// What a table's name tells of its columns' kinds: the table's kind, and whether a grade in it
// is a subject's or a learning area's grade only (elsewhere, in activities, templates and work
// tables, also an activity's result).
struct JudgedTable {
    // Empty when the name fits no known table; every column of such a table is then judged to have
    // no kind.
    std::optional<TableKind> kind;
    bool gradeOnly = false;
    // Keyed by the column name as asked. An empty answer is stored as well, so an unknown column
    // is not searched for again.
    QHash<QString, std::optional<core::ValueKind>> columns; // judged so far
};

// Judges what depends on the table's name alone. "y_2567_std_1_edu_1a1" and a table ending in
// "edu_ab" hold grades only; "edu_1c1" and "edu_00" have the same kinds, Subject and Group, but do
// not. An unknown name returns early with gradeOnly false.
JudgedTable judgedTable(const QString &table)
{
    JudgedTable judged;
    judged.kind = tableKindOfName(table);
    if (!judged.kind)
        return judged;
    const QString suffix = cohortSuffix(bareName(table));
    const QRegularExpressionMatch subject = subjectSuffix().match(suffix);
    judged.gradeOnly =
        (subject.hasMatch() && subject.captured(1) == QLatin1String("a")) || suffix == QLatin1String("edu_ab");
    return judged;
}

// The kind of a column judged from the names: the table's kind by its name, the column in its
// column list.
std::optional<core::ValueKind> judgedColumnKind(const JudgedTable &table, const QString &column)
{
    if (!table.kind)
        return std::nullopt;
    const std::optional<core::ValueKind> kind = declaredColumnKind(*table.kind, column);
    // A column without a kind also leaves here, since an empty optional is unequal to any value.
    // Only Grade goes on to be split: GP is a Grade in "y_2567_std_1_edu_1a1" but an ActivityGrade
    // in the work table "edu".
    if (kind != core::ValueKind::Grade)
        return kind;
    return table.gradeOnly ? core::ValueKind::Grade : core::ValueKind::ActivityGrade;
}

} // namespace

std::optional<core::ValueKind> columnKind(const QString &table, const QString &column)
{
    // A dataset asks this for each of its fields at every fetch (a detail list at every move of
    // its master: some 200 fields, each judged by a walk of the column list), and an import for
    // each column of every year's tables. The answer depends on the two names alone: each thread
    // keeps what it judged, the table's name judged once for all its columns.
    thread_local QHash<QString, JudgedTable> judged;
    // Caps each thread's store at 512 table names. Only a name not yet stored can empty it, so
    // repeated questions about known tables keep their answers. What is dropped is merely judged
    // again.
    if (judged.size() >= 512 && !judged.contains(table))
        judged.clear(); // names made up on the fly (temporary tables) do not pile up
    // The name is the key exactly as given, so a quoted and a plain spelling of one table are
    // stored apart, with equal answers. Storing a column below changes only the inner hash, so
    // this iterator stays valid.
    auto at = judged.find(table);
    if (at == judged.end())
        at = judged.insert(table, judgedTable(table));
    if (const auto it = at->columns.constFind(column); it != at->columns.constEnd())
        return *it;
    const std::optional<core::ValueKind> kind = judgedColumnKind(*at, column);
    at->columns.insert(column, kind);
    return kind;
}

// May be called any number of times: the static's initialiser registers the resolver at the first
// call and later calls do nothing. AppContext::openDatabase calls it before it opens or takes over
// a connection, so the resolver is in place for the first query.
void installColumnKinds()
{
    static const bool done = [] {
        db::setColumnKindResolver(&columnKind);
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace school
