#include "school/Catalogue.h"

#include <QHash>
#include <QRegularExpression>

namespace school {

namespace {

// One line of the catalogue: blank-separated name patterns sharing one declaration.
// A pattern may hold ranges "{1..4}" / "{01..06}" (zero-padded to the width of the lower bound)
// and choices "{P,S,F,T}"; several braces expand left to right ("AN{1..6}{1..2}" gives
// AN11, AN12, AN21 …).
struct Entry {
    const char *names;
    const char *declaration;
};

QStringList expand(const QString &pattern)
{
    const qsizetype open = pattern.indexOf(QLatin1Char('{'));
    if (open < 0)
        return {pattern};
    const qsizetype close = pattern.indexOf(QLatin1Char('}'), open);
    const QString head = pattern.left(open);
    const QString inner = pattern.mid(open + 1, close - open - 1);
    const QStringList tails = expand(pattern.mid(close + 1));
    QStringList parts;
    const qsizetype dots = inner.indexOf(QLatin1String(".."));
    if (dots >= 0) {
        const QString lo = inner.left(dots);
        const int from = lo.toInt();
        const int to = inner.mid(dots + 2).toInt();
        for (int i = from; i <= to; ++i)
            parts << QStringLiteral("%1").arg(i, int(lo.size()), 10, QLatin1Char('0'));
    } else {
        parts = inner.split(QLatin1Char(','));
    }
    QStringList out;
    for (const QString &p : parts)
        for (const QString &t : tails)
            out << head + p + t;
    return out;
}

QList<ColumnDef> columns(std::initializer_list<Entry> entries)
{
    QList<ColumnDef> out;
    for (const Entry &e : entries) {
        const QStringList names = QString::fromUtf8(e.names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString &n : names)
            for (const QString &name : expand(n))
                out << ColumnDef{name, QString::fromUtf8(e.declaration)};
    }
    return out;
}

// Declarations in the catalogue's shorthand.
#define TEXT(n) "varchar(" #n ") DEFAULT NULL"
#define NUM(p, s) "decimal(" #p "," #s ") DEFAULT 0"
#define FLAG "Boolean DEFAULT false"
#define V100 "varchar(100) NULL"

QList<ColumnDef> subjectHead()
{
    return columns({
        {"Status PLLINK SCLINK", TEXT(20)},
        {"Class", TEXT(10)},
        {"Term", TEXT(2)},
        {"OBCODE DESCODE EDCODE ENCODE", TEXT(20)},
        {"DEST DESE", TEXT(50)},
        {"SY{1..4} SYT{1..4} SYP SYS SYF SYE SYT", NUM(7, 2)},
    });
}

// NOLINTNEXTLINE(readability-function-size): the column catalogue as data, one table kind after another
QList<TableSpec> buildCatalogue()
{
    QList<TableSpec> c;

    c << TableSpec{TableKind::StartupSet, QStringLiteral("MakeStartup_Set"),
                   columns({{"ZoneForm BillMode St", V100}}), std::nullopt};

    c << TableSpec{TableKind::Station, QStringLiteral("MakeStation_ini"),
                   columns({
                       {"MaStCODE", "varchar(10) NULL"},
                       {"MaStNAME", "Blob NULL"},
                       {"MaStNAME_Eng MaSt{3..5}_Eng MaSt{1..10}", V100},
                       {"MaStA8 MaStA10 MaStB8 MaStB10 MaStC8 MaStC10", V100},
                       {"MaSt11 MaSt12 MaSt{13..20}", V100},
                       {"SC_Type", V100 " DEFAULT 'Normal'"},
                       {"SC_Teacher", V100 " DEFAULT 'OFF'"},
                       {"AnuB1", V100 " DEFAULT 'อ.1'"},
                       {"AnuB2", V100 " DEFAULT 'อ.2'"},
                       {"AnuB3", V100 " DEFAULT 'อ.3'"},
                       {"Mess_Term1", V100 " DEFAULT 'ภาคเรียนที่ 1'"},
                       {"Mess_sy1", V100 " DEFAULT 'คะแนนเก็บ'"},
                       {"Mess_sy2", V100 " DEFAULT 'ปลายภาค'"},
                       {"Mess_Term2", V100 " DEFAULT 'ภาคเรียนที่ 2'"},
                       {"Mess_sy3", V100 " DEFAULT 'คะแนนเก็บ'"},
                       {"Mess_sy4", V100 " DEFAULT 'ปลายภาค'"},
                       {"Mess_B_syP", V100 " DEFAULT 'ระหว่างเรียน'"},
                       {"Mess_B_syS", V100 " DEFAULT 'กลางภาค'"},
                       {"Mess_B_syF", V100 " DEFAULT 'ปลายภาค'"},
                       {"Mess_B_syT", V100 " DEFAULT 'รวม'"},
                       {"Mess_C_syP", V100 " DEFAULT 'ระหว่างเรียน'"},
                       {"Mess_C_syS", V100 " DEFAULT 'กลางภาค'"},
                       {"Mess_C_syF", V100 " DEFAULT 'ปลายภาค'"},
                       {"Mess_C_syT", V100 " DEFAULT 'รวม'"},
                       {"MaStLogo", "MEDIUMBLOB NULL"},
                       {"set_TimeTable_Start", V100 " DEFAULT '8:30'"},
                       {"set_TimeTable_Interval", V100 " DEFAULT '60'"},
                       {"set_Teacher_Room_EDU set_Teacher_Class_EDU set_EDU_Decimal set_REG_Decimal "
                        "set_SYT_Decimal set_Assessor_laq set_Assessor_good set_Assessor_ctc",
                        "varchar(4) NULL DEFAULT '0'"},
                       {"set_laq_Type set_laq_TClass", "varchar(1) NULL DEFAULT '0'"},
                       {"set_laq_Edu_A", "varchar(1) NULL DEFAULT '1'"},
                       {"set_laq_Edu_B set_laq_Edu_C set_laq_Year_Term", "varchar(1) NULL DEFAULT '0'"},
                       {"set_good_Type set_good_TClass", "varchar(1) NULL DEFAULT '0'"},
                       {"set_good_Edu_A", "varchar(1) NULL DEFAULT '1'"},
                       {"set_good_Edu_B set_good_Edu_C set_good_Year_Term", "varchar(1) NULL DEFAULT '0'"},
                       {"set_ctc_Type set_ctc_TClass", "varchar(1) NULL DEFAULT '0'"},
                       {"set_ctc_Edu_A", "varchar(1) NULL DEFAULT '1'"},
                       {"set_ctc_Edu_B set_ctc_Edu_C set_ctc_Year_Term", "varchar(1) NULL DEFAULT '0'"},
                   }),
                   std::nullopt};

    c << TableSpec{TableKind::Option, QStringLiteral("MakeOption_ini"),
                   columns({{"ZoneForm Option_Desc", V100}}), std::nullopt};

    c << TableSpec{TableKind::SystemForm, QStringLiteral("MakeSystem_Form"),
                   columns({
                       {"FormCODE FormCodeWeb FormNAME", V100},
                       {"FormDESC", "text NULL"},
                       {"formData", "MEDIUMBLOB NULL"},
                   }),
                   std::nullopt};

    c << TableSpec{TableKind::Room, QStringLiteral("Make_Room"),
                   columns({{"Count{01..03} CountA{1..6} CountB{1..3} CountC{1..3}", NUM(5, 0)}}), std::nullopt};

    c << TableSpec{TableKind::Surname, QStringLiteral("MakeSurname"),
                   columns({{"Number surcode", "varchar(10) NULL"}, {"surname", "varchar(200) NULL"}}),
                   std::nullopt};

    c << TableSpec{TableKind::EduEdit, QStringLiteral("Make_EduEdit"),
                   columns({
                       {"SCLINK Status LICENSE", TEXT(20)},
                       {"SNAME", TEXT(50)},
                       {"FNAME", TEXT(80)},
                       {"LNAME", TEXT(50)},
                       {"CalNAME", TEXT(160)},
                       {"Room", TEXT(5)},
                       {"No", NUM(18, 2)},
                       {"OBCODE EDCODE", TEXT(20)},
                       {"SY{1..4} SYT{1..4} SYP SYS SYF SYE SYT EdUnit", NUM(7, 2)},
                       {"GPP GPS GP", TEXT(5)},
                   }),
                   std::nullopt};

    c << TableSpec{TableKind::RepLine, QStringLiteral("Make_Rep_Student00"),
                   columns({
                       {"SCLINK Status PLLINK", TEXT(20)},
                       {"Class", TEXT(10)},
                       {"Term", TEXT(2)},
                       {"OBCODE DESCODE EDCODE ENCODE", TEXT(20)},
                       {"DEST DESE", TEXT(50)},
                       {"SY{1..4} SYT{1..4} SYP SYS SYF SYE SYT EduSort EdUnit", NUM(7, 2)},
                       {"GPP GPS GP GPSTR", TEXT(5)},
                       {"Col{00..35} Col40 Col45 Col50", TEXT(80)},
                       {"Co{000..089}", TEXT(10)},
                       {"Edu{01..11}", NUM(7, 2)},
                       {"EduSum", NUM(9, 2)},
                       {"EduAV", NUM(7, 2)},
                   }),
                   std::nullopt};

    c << TableSpec{TableKind::Student, QStringLiteral("Make_STUDENT"),
                   columns({
                       {"PLLINK", TEXT(20)},
                       {"DEST", TEXT(50)},
                       {"SCYEAR", TEXT(4)},
                       {"SCTYPE", TEXT(10)},
                       {"SCLINK Status NoBook NoBill NoPP2", TEXT(20)},
                       {"StYear", TEXT(4)},
                       {"NoPage ClSort Number", NUM(5, 0)},
                       {"RoomB{1..3} Room{01..06}", TEXT(5)},
                       {"No_B{1..3} No_{01..06}", NUM(18, 2)},
                       {"YearB{1..3} Year{01..06}", TEXT(10)},
                       {"CGPA{01..06} PGPA{01..06}", FLAG},
                       {"Start", TEXT(60)},
                       {"FromSc FromJun", TEXT(80)},
                       {"FiClass", TEXT(40)},
                       {"SNAME", TEXT(50)},
                       {"FNAME", TEXT(80)},
                       {"LNAME", TEXT(50)},
                       {"LICENSE", TEXT(20)},
                       {"IDCODE", TEXT(40)},
                       {"BDate", TEXT(2)},
                       {"BMONTH", TEXT(40)},
                       {"BYEAR", TEXT(4)},
                       {"Sex BLOOD", TEXT(10)},
                       {"Nation Religion", TEXT(20)},
                       {"FSNAME", TEXT(50)},
                       {"FFNAME FLNAME FTEL FOCCU BADD3 MID MAdd{0..3}", TEXT(80)},
                       {"MPost", TEXT(10)},
                       {"MSNAME", TEXT(50)},
                       {"MFNAME MLNAME MTEL MOCCU", TEXT(80)},
                       {"leAUnit leAPass", NUM(5, 2)},
                       {"leADecide", TEXT(20)},
                       {"leBUnit leBPass", NUM(5, 2)},
                       {"leBDecide leDecide AnDecide QuDecide", TEXT(20)},
                       {"leSUCCESS AnSUCCESS QuSUCCESS", TEXT(30)},
                       {"ExUnit", NUM(5, 2)},
                       {"ExDecide", TEXT(20)},
                       {"ExSUCCESS", TEXT(30)},
                       {"Finish OutDate", TEXT(60)},
                       {"OutProb", TEXT(80)},
                       {"LeTPERCENT LeTUnit LeTGP SYT{1..4} LeTGP80 LeTGP20 LeGP", NUM(7, 2)},
                       {"PP7FNo", TEXT(40)},
                       {"PP7FDate", TEXT(60)},
                       {"PP7No", TEXT(40)},
                       {"PP7Date PP7Extra", TEXT(60)},
                       {"STMEMO", TEXT(100)},
                       {"STUDY MEMO", "text"},
                       // A term's assessment holds a code 0-3 once made: no value until then.
                       {"AN{1..6}{1..2} QU{1..6}{1..2}", "decimal(7,2) DEFAULT NULL"},
                   }),
                   IndexDef{QStringLiteral("_index"),
                            {QStringLiteral("PLLINK"), QStringLiteral("SCLINK"), QStringLiteral("LICENSE"),
                             QStringLiteral("IDCODE")}}};

    c << TableSpec{TableKind::Photo, QStringLiteral("Make_STUDENTSubPicture"),
                   columns({{"SCLINK", "Varchar(20)"}, {"PicB{1..3} Pic{1..6}", "MEDIUMBLOB"}}),
                   IndexDef{QStringLiteral("_index"), {QStringLiteral("SCLINK")}}};

    QList<ColumnDef> onet = columns({
        {"SCLINK", TEXT(20)},
        {"IDCODE", TEXT(40)},
        {"LICENSE", TEXT(20)},
        {"SNAME", TEXT(50)},
        {"FNAME", TEXT(80)},
        {"LNAME", TEXT(50)},
    });
    for (int n = 1; n <= 10; ++n) {
        const QString k = QString::number(n);
        onet << ColumnDef{QStringLiteral("EDCODE") + k, QStringLiteral(TEXT(20))}
             << ColumnDef{QStringLiteral("DEST") + k, QStringLiteral(TEXT(50))}
             << ColumnDef{QStringLiteral("SYT") + k, QStringLiteral(TEXT(7))}
             << ColumnDef{QStringLiteral("SYE") + k, QStringLiteral(TEXT(7))};
    }
    c << TableSpec{TableKind::ONet, QStringLiteral("Make_Edu_O_NET"), onet,
                   IndexDef{QStringLiteral("_Index"), {QStringLiteral("SCLINK")}}};

    c << TableSpec{TableKind::Plan, QStringLiteral("Make_PLAN"),
                   columns({{"PLLINK", TEXT(20)}, {"DEST DESE", TEXT(50)}}),
                   IndexDef{QStringLiteral("_Index"), {QStringLiteral("PLLINK")}}};

    c << TableSpec{TableKind::Subject, QStringLiteral("Make_EDUCATION"),
                   subjectHead() + columns({{"EduSort EdUnit", NUM(7, 2)}, {"GPP GPS GP GPSTR", TEXT(5)}}),
                   IndexDef{QStringLiteral("_Index"),
                            {QStringLiteral("PLLINK"), QStringLiteral("SCLINK"), QStringLiteral("Status"),
                             QStringLiteral("Edusort"), QStringLiteral("Edcode")}}};

    c << TableSpec{TableKind::Group, QStringLiteral("Make_EDUGROUP"),
                   subjectHead() + columns({{"SGP{0..8} EduSort EdUnit", NUM(7, 2)}, {"GP GPSTR", TEXT(5)}}),
                   IndexDef{QStringLiteral("_Index"),
                            {QStringLiteral("PLLINK"), QStringLiteral("Status"), QStringLiteral("Edusort"),
                             QStringLiteral("Edcode")}}};
    return c;
}

#undef TEXT
#undef NUM
#undef FLAG
#undef V100

const QList<TableSpec> &catalogue()
{
    static const QList<TableSpec> c = buildCatalogue();
    return c;
}

} // namespace

const TableSpec &tableSpec(TableKind kind)
{
    for (const TableSpec &s : catalogue())
        if (s.kind == kind)
            return s;
    Q_UNREACHABLE();
}

const QStringList &assessmentColumns()
{
    static const QStringList names =
        expand(QStringLiteral("AN{1..6}{1..2}")) + expand(QStringLiteral("QU{1..6}{1..2}"));
    return names;
}

QList<QPair<QString, QVariant>> unassessedValues(const QStringList &tableColumns)
{
    QList<QPair<QString, QVariant>> out;
    for (const QString &c : tableColumns)
        if (assessmentColumns().contains(c, Qt::CaseInsensitive))
            out.append({c, QVariant()});
    return out;
}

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
