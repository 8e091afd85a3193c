/*
 * Links the work tables already filled for the report card to a report, and supplies the names and
 * the built-in form that depend on the level. The column lists give each table's columns the names
 * the templates use, and the dataset names and the lists are both picked by table position, so
 * their orders must agree. bindPp6 brings these together: it drops the old bindings, binds
 * students first and their lines as details, then rebuilds the notes. The work tables must be
 * filled on the same connection beforehand, because binding queries them there.
 */
#include "printing/Pp6Print.h"

#include "classwin/ClassWindowIds.h"
#include "db/Database.h"
#include "printing/Pp1Print.h"
#include "report/Report.h"
#include "school/Level.h"
#include "school/OldAssessmentZeros.h"

#include <QFile>

// Stays outside the namespace because Q_INIT_RESOURCE declares a global function; expanded inside
// printing it would name one that does not exist, and linking would fail.
static void initPp6Resources() { Q_INIT_RESOURCE(forms); }

namespace printing {

namespace {

using ColumnAliases = QList<QPair<const char *, const char *>>;

// Column → alias, in the order each list is filled.
const ColumnAliases StudentsA{{"STatus", "STatus"}, {"Col00", "เลขที่"}, {"COL14", "ชั้น"}, {"COL15", "ห้อง"}, {"SCLink", "SCLink"},
                        {"Col01", "เลขทะเบียน"}, {"Col02", "ชื่อ-นามสกุล"}, {"Col03", "วันเกิด"}, {"Col04", "อายุ"},
                        {"Col05", "ปปช"}, {"COL20", "เวลาเรียนรวม"}, {"COL21", "ผลการเรียนเฉลี่ยภาค1"},
                        {"COL22", "ผลการเรียนเฉลี่ยภาค2"}, {"COL23", "ผลการเรียนเฉลี่ย"}, {"COL10", "ชื่อ-นามสกุล(บิดา)"},
                        {"COL11", "ชื่อ-นามสกุล(มารดา)"}, {"COL12", "โรงเรียนเดิม"}, {"COL13", "เพศ"}, {"COL16", "สัญฃาติ"},
                        {"COL17", "ศาสนา"}, {"Col18", "ปีการศึกษา"}, {"Col19", "ชื่อสถานศึกษา"}};
// On level A this list serves both Student002 and Student003, basic and additional subjects, so
// both tables must keep the same column layout.
const ColumnAliases SubjectsA{{"SCLink", "SCLink"}, {"Col01", "รหัส"}, {"Col02", "รายวิชา"}, {"Col03", "เวลาเรียน"}, {"Col04", "เต็ม100"},
                        {"Col05", "ภาค1MAX"}, {"Col06", "ภาค1MIN"}, {"Col07", "ภาค1AV"}, {"Col08", "ภาค2MAX"},
                        {"Col09", "ภาค2MIN"}, {"Col10", "ภาค2AV"}, {"Col11", "รวมMAX"}, {"Col12", "รวมMIN"}, {"Col13", "รวมAV"},
                        {"Col21", "กลางภาค1"}, {"Col22", "ปลายภาค1"}, {"Col23", "กลางภาค2"}, {"Col24", "ปลายภาค2"},
                        {"Col25", "คะแนนรวมภาค1"}, {"Col26", "คะแนนรวมภาค2"}, {"Col27", "คะแนนรวม"}, {"Col28", "ผลการเรียนภาค1"},
                        {"Col29", "ผลการเรียนภาค2"}, {"Col30", "ผลการเรียน"}, {"Col31", "เต็มกลางภาค1"},
                        {"Col32", "เต็มปลายภาค1"}, {"Col33", "เต็มกลางภาค2"}, {"Col34", "เต็มปลายภาค2"}, {"Col45", "ประเภท"},
                        {"Col50", "Col50"}};
const ColumnAliases ActivitiesA{{"SCLink", "SCLink"}, {"Col01", "รหัส"}, {"Col02", "รายวิชา"}, {"Col03", "เวลาเรียน"},
                          {"Col40", "ผลการประเมิน"}, {"Col45", "ประเภท"}, {"Col50", "Col50"}};
const ColumnAliases StudentsBC{{"SCLink", "SCLink"}, {"STatus", "STatus"}, {"Col00", "เลขที่"}, {"COL14", "ชั้น"}, {"COL15", "ห้อง"},
                         {"COL06", "ปีการศึกษา"}, {"COL07", "ภาคเรียน"}, {"Col01", "เลขทะเบียน"}, {"Col02", "ชื่อ-นามสกุล"},
                         {"Col03", "วันเกิด"}, {"Col04", "อายุ"}, {"Col05", "ปปช"}, {"COL10", "ชื่อ-นามสกุล(บิดา)"},
                         {"COL11", "ชื่อ-นามสกุล(มารดา)"}, {"COL12", "โรงเรียนเดิม"}, {"COL13", "เพศ"}, {"COL16", "สัญฃาติ"},
                         {"COL17", "ศาสนา"}};
// The same column can mean something else than on level A: Col05 is the highest total here but the
// first term's highest score there, so the two subject lists cannot be merged.
const ColumnAliases SubjectsBC{{"SCLink", "SCLink"}, {"Col01", "รหัส"}, {"Col02", "รายวิชา"}, {"Col03", "เวลาเรียน"},
                         {"Col08", "ระหว่างเรียน"}, {"Col09", "กลางภาค"}, {"Col10", "ปลายภาค"}, {"Col15", "เต็มระหว่างเรียน"},
                         {"Col16", "เต็มกลางภาค"}, {"Col17", "เต็มปลายภาค"}, {"Col05", "รวมMAX"}, {"Col06", "รวมMIN"},
                         {"Col07", "รวมAV"}, {"Col11", "รวม"}, {"Col04", "เต็ม100"}, {"Col20", "ผลการเรียน"},
                         {"Col21", "ผลการเรียนอื่น"}, {"Col50", "Col50"}};
const ColumnAliases ActivitiesBC{{"SCLink", "SCLink"}, {"Col01", "รหัส"}, {"Col02", "รายวิชา"}, {"Col03", "เวลาเรียน"},
                           {"Col20", "ผลการประเมิน"}, {"Col21", "ผลการประเมินอื่น"}, {"Col50", "Col50"}};
const ColumnAliases AssessmentsBC{{"SCLink", "SCLink"}, {"Col02", "รายละเอียด"}, {"Col03", "ผลการประเมิน"}, {"Col50", "Col50"}};

// Turns a list round, so that a template's alias leads to the table column: "เลขที่" gives
// "Col00". An alias listed twice would keep its last column, as insert replaces the earlier entry.
QHash<QString, QString> aliasesByName(const ColumnAliases &list)
{
    QHash<QString, QString> h;
    for (const auto &[column, alias] : list)
        h.insert(QString::fromUtf8(alias), QString::fromLatin1(column));
    return h;
}

} // namespace

TemplateFamily pp6Family(const school::Level &level)
{
    return {QStringLiteral("ปพ.6 : ") + level.formLetter(), QStringLiteral("Report/PP6Std%1/").arg(level.code())};
}

// Gives an empty array when the form cannot be opened, so a caller must take empty as no template.
QByteArray pp6BuiltInTemplate(const school::Level &level)
{
    // Must come before the file is opened: resources linked in from a static library are not
    // registered by themselves.
    initPp6Resources();
    QFile f(QStringLiteral(":/forms/PP6Std%1.fr3").arg(level.code()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Position i names the table Student00(i+1), and bindPp6 takes position 0 as the master of the
// others. Changing the order here means changing its alias lists too.
QStringList pp6DatasetNames(const school::Level &level)
{
    if (!level.perTerm())
        return {QStringLiteral("PP6_ผู้เรียน"), QStringLiteral("PP6_รายวิชาพื้นฐาน"), QStringLiteral("PP6_รายวิชาเพิ่มเติม"),
                QStringLiteral("PP6_กิจกรรมพัฒนาผู้เรียน")};
    return {QStringLiteral("รายละเอียดนักเรียน"), QStringLiteral("รายวิชาพื้นฐานเพิ่มเติม"), QStringLiteral("กิจกรรมพัฒนาผู้เรียน"),
            QStringLiteral("ประเมินอื่น")};
}

QString pp6SettingsClassTerm(const school::Level &level, const QString &classText)
{
    if (!level.perTerm())
        return classText.trimmed();
    // Level C designs on its last class whatever class is open.
    static const school::PerLevel<QString> designedClass{{}, {}, QStringLiteral("ม.6")};
    // Empty for levels A and B, which means the open class is used: "ม.2" on level B gives
    // "ม.2-2", while level C gives "ม.6-2" for whatever class is passed.
    const QString &fixed = designedClass.of(level);
    return (fixed.isEmpty() ? classText.trimmed() : fixed) + QStringLiteral("-2");
}

QList<Pp6FixedItem> pp6FixedItems(const school::Level &level)
{
    if (!level.perTerm())
        return {};
    const int first = level.firstClassNumber();
    const char *names[4] = {"N114", "N122", "N215", "N222"};
    QList<Pp6FixedItem> items;
    for (int i = 0; i < 4; ++i) {
        // Halving i steps the grade every second item and the remainder switches the term: with
        // first = 4, i = 2 gives grade 5 term 1, so N215 stands for "ม.5-1".
        const int grade = first + i / 2, term = i % 2 + 1;
        items.append({QLatin1String(names[i]), QStringLiteral("ม.%1 เทอม %2").arg(grade).arg(term),
                      QStringLiteral("ม.%1-%2").arg(grade).arg(term)});
    }
    return items;
}

// Any grid but the address grid passes on every level; the per-level table is consulted for that
// one alone.
bool pp6GathersFrom(const school::Level &level, const QString &gridName)
{
    // Level B leaves its address view out.
    static const school::PerLevel<bool> fromAddressGrid{true, false, true};
    return gridName != classwin::ids::AddressGrid || fromAddressGrid.of(level);
}

void bindPp6(report::Report &r, const PrintContext &ctx, const school::Level &level, const QString &cohortYear,
             std::shared_ptr<report::DataSource> header)
{
    db::Database &db = ctx.database();
    r.setFittedMemoText(QStringLiteral("HLine_1"), QStringLiteral("โรงเรียน") + ctx.particulars().name);
    const QStringList names = pp6DatasetNames(level);
    const bool a = !level.perTerm();
    // One list per work table, in the order of pp6DatasetNames. Level A has two subject tables
    // before its activities; levels B and C have one, then activities and assessments.
    const ColumnAliases *lists[4] = {a ? &StudentsA : &StudentsBC, a ? &SubjectsA : &SubjectsBC, a ? &SubjectsA : &ActivitiesBC,
                               a ? &ActivitiesA : &AssessmentsBC};
    // Cleared first so that binding the same report again, perhaps for another level, leaves no
    // dataset of the previous call behind.
    r.clearDatasets();
    if (header)
        r.bindDataset(QStringLiteral("รายละเอียดโรงเรียน"), std::move(header));
    const QString key = QStringLiteral("SCLINK");
    for (int i = 0; i < 4; ++i) {
        // Reading by rowid keeps the order in which the rows were gathered; without ORDER BY the
        // database promises none. The student table has no master and no keys, while the other
        // three hang on names[0] with SCLINK on both sides, so each student shows just his own
        // lines.
        const QString table = QStringLiteral("Student00%1").arg(i + 1);
        report::DatasetBinding b{report::queryDataSource(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteIdent(table))),
                                 aliasesByName(*lists[i]), i == 0 ? QString() : names[0], i == 0 ? QString() : key,
                                 i == 0 ? QString() : key};
        r.bindDataset(names[i], std::move(b));
    }
    // The photo dataset is bound only when studentPhotos returns one; otherwise the report goes
    // without it.
    if (auto photos = studentPhotos(db, level, cohortYear, names[0]))
        r.bindDataset(QStringLiteral("StudentSubPicture"), std::move(*photos));
    r.setMainDataset(names[0]);
    // Notes added to the report before this call are dropped here, on level A as well, so a caller
    // with notes from gathering must add them afterwards.
    r.setAppPath(ctx.appPath());
    // Levels B and C print the term assessments: a row still holding the old default 0 in each
    // prints "ไม่ผ่าน" though nobody may have assessed the student, which the preview says.
    r.clearNotes();
    if (level.perTerm()) {
        // The count is limited to the students now in Student001, so the note speaks of the cards
        // being printed and not of the whole cohort.
        QStringList sclinks;
        for (const QVariantList &row : db.rows(QStringLiteral("SELECT SCLINK FROM Student001")))
            sclinks << row.value(0).toString();
        if (const int n = school::OldAssessmentZeros(db).countAmong(level, cohortYear.toInt(), sclinks); n > 0)
            r.addNote(school::OldAssessmentZeros::printNote(n));
    }
}

} // namespace printing
