/*
 * Supplies what a level's free-form reports need: the template family, its seed template, the
 * field names and the staged data. The differences between levels sit in one rules table, which
 * the alias list, the seed and the binding all consult. A print first stages the selected
 * students, then binds the datasets, because the binding reads the students from the work tables.
 * The aliases built here are the names templates use for student fields, so renaming one breaks
 * the stored templates that use it.
 */
#include "printing/OtherReports.h"

#include "db/Database.h"
#include "printing/Pp1Print.h"
#include "printing/Pp1WorkTables.h"
#include "report/Report.h"
#include "school/Level.h"

#include <QFile>

// Q_INIT_RESOURCE has to be used outside any namespace, hence a global function. It registers the
// resources explicitly, which is needed when they are linked in from a static library.
static void initOtherReportResources() { Q_INIT_RESOURCE(forms); }

namespace printing {

namespace {

// An empty report with the three datasets of the command listed: what levels B and C seed
// their family with, for the school to design.
const char EmptyReport[] = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.9.32" DotMatrixReport="False" ScriptLanguage="JavaScript" ScriptText.Text=""><Datasets><item DataSet="รายละเอียดโรงเรียน" DataSetName="รายละเอียดโรงเรียน"/><item DataSet="ข้อมูลนักเรียน_อื่นๆ" DataSetName="ข้อมูลนักเรียน_อื่นๆ"/><item DataSet="StudentSubPicture" DataSetName="StudentSubPicture"/></Datasets></TfrxReport>
)";

// What the other reports of a level offer.
struct OtherReportRules {
    QString seed;     // the built-in template's resource; none: the empty report
    bool age;         // "อายุ" (levels B and C; level C's students have no age: it reads empty)
    bool studentLink; // "SCLINK" (level A)
    bool studyAndMemo; // "คำอธิบายเกณฑ์การประเมิน" and "หมายเหตุ" (level A)
    bool classList; // the class list "ข้อมูลนักเรียน" besides the selected students (level A)
};

// Entries follow the order A, B, C. The table is static, so the returned reference stays valid
// after the call.
const OtherReportRules &otherReportRules(const school::Level &level)
{
    // Level A's seed is the identity card; levels B and C seed the empty report.
    static const school::PerLevel<OtherReportRules> table{
        {.seed = QStringLiteral(":/forms/OtherStd1.fr3"),
         .age = false,
         .studentLink = true,
         .studyAndMemo = true,
         .classList = true},
        {.seed = {}, .age = true, .studentLink = false, .studyAndMemo = false, .classList = false},
        {.seed = {}, .age = true, .studentLink = false, .studyAndMemo = false, .classList = false}};
    return table.of(level);
}

} // namespace

// A family the store knows is returned as it stands; otherwise one is put together from the
// level's name and code, so the caller gets a usable family either way.
TemplateFamily otherReportsFamily(const school::Level &level)
{
    const QString code = QStringLiteral("รายงานอื่นๆ_") + level.name();
    const TemplateFamily *f = findTemplateFamily(code);
    return f ? *f : TemplateFamily{code, QStringLiteral("Report/PPOtherStd%1/").arg(level.code())};
}

QList<QPair<QString, QString>> otherStudentAliases(const school::Level &level)
{
    const OtherReportRules &r = otherReportRules(level);
    QList<QPair<QString, QString>> out;
    auto add = [&out](const QString &alias, const QString &column) { out.append({alias, column}); };
    // Aliases are Thai and decoded as UTF-8; column names are plain ASCII, so Latin-1 is enough.
    auto addAll = [&add](std::initializer_list<std::pair<const char *, const char *>> list) {
        for (const auto &[alias, column] : list)
            add(QString::fromUtf8(alias), QLatin1String(column));
    };
    addAll({{"หน้าชื่อ ชื่อ นามสกุล", "CalName"}});
    if (r.age)
        addAll({{"อายุ", "CalOld"}});
    addAll({{"หน้าชื่อ ชื่อ นามสกุล บิดา", "CalFname"}, {"หน้าชื่อ ชื่อ นามสกุล มารดา", "CalMname"}, {"หน้าชื่อ ชื่อ", "CalSname"},
            {"จบ วันที่", "CalD"}, {"จบ ปีที่", "CalY"}, {"จบ เดือนที่", "CalM"}});
    if (r.studentLink)
        addAll({{"SCLINK", "SCLINK"}});
    addAll({{"สถานะ", "STATUS"}, {"ปพ.1 เล่มที่", "NOBOOK"}, {"ปพ.1 เลขที่", "NOBILL"}, {"ปพ.2 เลขที่", "NOPP2"}});
    // Kindergarten classes are left out before numbering, so column number 01 belongs to the first
    // class after them.
    QStringList classes;
    for (const school::ClassInfo &c : level.classes())
        if (!c.kindergarten)
            classes << c.text;
    const struct {
        const char *column, *what;
    } perClass[] = {{"ROOM", "ห้อง"}, {"No_", "เลขที่"}, {"YEAR", "ปีการศึกษา"}};
    // The class's position in the filtered list, counted from 1 and padded to two digits, picks
    // the column. For a first class ป.1 the alias "ชั้น ป.1 ห้อง" reads ROOM01, and a second class
    // reads ROOM02. The list of classes must therefore stay in the order the work table numbers
    // them.
    for (const auto &p : perClass)
        for (int g = 0; g < classes.size(); ++g)
            add(QStringLiteral("ชั้น %1 %2").arg(classes[g], QString::fromUtf8(p.what)),
                QLatin1String(p.column) + QStringLiteral("%1").arg(g + 1, 2, 10, QLatin1Char('0')));
    addAll({{"วันเข้าเรียน", "START"}, {"โรงเรียนเดิม", "FROMSC"}, {"โรงเรียนเดิม จังหวัด", "FROMJUN"},
            {"โรงเรียนเดิม ชั้นเรียนสุดท้าย", "FICLASS"}, {"หน้าชื่อ", "SNAME"}, {"ชื่อ", "FNAME"}, {"นามสกุล", "LNAME"},
            {"เลขทะเบียน", "LICENSE"}, {"เลขประจำตัวประชาชน", "IDCODE"}, {"วันเกิด", "BDATE"}, {"เดือนเกิด", "BMONTH"},
            {"ปีเกิด", "BYEAR"}, {"เพศ", "SEX"}, {"สัญชาติ", "NATION"}, {"ศาสนา", "RELIGION"}, {"บิดา หน้าชื่อ", "FSNAME"},
            {"บิดา ชื่อ", "FFNAME"}, {"บิดา นามสกุล", "FLNAME"}, {"มารดา หน้าชื่อ", "MSNAME"}, {"มารดา ชื่อ", "MFNAME"},
            {"มารดา นามสกุล", "MLNAME"}, {"ผลการตัดสิน อ่านคิดวิเคราะห์และเขียน", "ANDECIDE"},
            {"ผลการตัดสิน คุณลักษณะอันพึ่งประสงค์", "QUDECIDE"}, {"ผลการตัดสิน กิจกรรมพัฒนาผู้เรียน", "EXDECIDE"},
            {"วันอนุมัติการจบ", "FINISH"}, {"วันออกจากโรงเรียน", "OUTDATE"}, {"สาเหตุที่ออกจากโรงเรียน", "OUTPROB"},
            {"กรุ๊ฟเลือด", "BLOOD"}, {"บิดาอาชีพ", "FOCCU"}, {"สถานที่เกิด", "BADD3"}, {"ที่อยู่ เลขที่", "MADD0"},
            {"ที่อยู่ ตำบล", "MADD1"}, {"ที่อยู่ อำเภอ", "MADD2"}, {"ที่อยู่ จังหวัด", "MADD3"}, {"ที่อยู่ ปณ.", "MPOST"},
            {"ที่อยู่ โทรศัพท์", "MTEL"}, {"มารดา อาชีพ", "MOCCU"}});
    if (r.studyAndMemo)
        addAll({{"คำอธิบายเกณฑ์การประเมิน", "STUDY"}, {"หมายเหตุ", "MEMO"}});
    return out;
}

// An empty seed path in the rules selects the empty report. A seed that can't be opened gives an
// empty array instead, which is not a loadable report.
QByteArray otherReportsBuiltInTemplate(const school::Level &level)
{
    const QString &seed = otherReportRules(level).seed;
    if (seed.isEmpty())
        return QByteArray(EmptyReport);
    // Must come before the file is opened, or the path may not be found; calling it again does no
    // harm.
    initOtherReportResources();
    QFile f(seed);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int stageOtherReports(db::Database &db, const school::Level &level, const QString &cohortYear, const QList<qint64> &studentIds)
{
    // Rows of an earlier print would otherwise be printed along with this selection.
    clearWorkTables(db);
    return stageStudents(db, level, cohortYear, studentIds);
}

void bindOtherReports(report::Report &r, db::Database &db, const school::Level &level, const QString &cohortYear,
                      std::shared_ptr<report::DataSource> header, std::shared_ptr<report::DataSource> classList)
{
    // Clears datasets a loaded template or an earlier binding brought along, so only those bound
    // below remain.
    r.clearDatasets();
    if (header)
        r.bindDataset(QStringLiteral("รายละเอียดโรงเรียน"), std::move(header));
    // The hash drops the list's order, and a repeated alias would keep only its last column, so
    // aliases have to be unique.
    QHash<QString, QString> aliases;
    for (const auto &[alias, column] : otherStudentAliases(level))
        aliases.insert(alias, column);
    r.bindDataset(OtherStudentsDataset, stagedStudentsSource(db, level), aliases);
    // A class list passed for level B or C is ignored. The aliases are shared with the selected
    // students, so one field name works in both datasets.
    if (classList && otherReportRules(level).classList)
        r.bindDataset(QStringLiteral("ข้อมูลนักเรียน"), std::move(classList), aliases);
    // The photos are given the students' dataset name, to which they are tied as details, so that
    // name must match the one bound above. When no photo source comes back, the report simply has
    // no "StudentSubPicture".
    if (auto photos = studentPhotos(db, level, cohortYear, OtherStudentsDataset))
        r.bindDataset(QStringLiteral("StudentSubPicture"), std::move(*photos));
}

} // namespace printing
