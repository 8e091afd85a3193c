/*
 * Prepares two reports on a cohort's graduates, the graduates list and the certificate issue
 * report, from template to filled copy. Staging empties the work tables and copies the students
 * in, and its counts later become the printed totals. A print copy is made from the stored
 * template and gets its band fonts, then the fill functions write school, people, dates and totals
 * into memos found by name and bind the staged students as a dataset. Differences between levels
 * sit in small per-level tables, so the filling code itself rarely asks which level it serves.
 */
#include "printing/Pp3Print.h"

#include "core/NumberPattern.h"
#include "core/ThaiDate.h"
#include "curriculum/GradeEntry.h"
#include "db/Database.h"
#include "printing/BandFonts.h"
#include "printing/Pp1WorkTables.h"
#include "report/Report.h"
#include "school/Level.h"

#include <QFile>

// Stands outside the namespace because Q_INIT_RESOURCE declares a function of the global namespace
// and does not link from within another one.
static void initFormsResources() { Q_INIT_RESOURCE(forms); }

namespace printing {

namespace {

// Dataset names under which bindStaged offers the data; they have to agree with the names used in
// the templates.
const QString PP3Dataset = QStringLiteral("frxDBDatasetPP3");
const QString HeaderDataset = QStringLiteral("รายละเอียดโรงเรียน");
// Printed in place of the director's position when the school has not entered one; AreaOffice does
// the same for the education area.
const QString Director = QStringLiteral("ผู้อำนวยการ/อาจารย์ใหญ่/ครูใหญ่");
const QString AreaOffice = QStringLiteral("สำนักงานเขตพื้นที่การศึกษา");

// Returns an empty array when the resource does not exist or cannot be opened, so callers have to
// be ready for an empty template. The resources are registered before the lookup.
QByteArray resource(const QString &name)
{
    initFormsResources();
    QFile f(QStringLiteral(":/forms/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What the graduates list of a level does differently.
struct GraduatesListRules {
    TopMemoHeight top;     // the height of the memos at the top of their band
    QStringList keepShape; // memos that keep their width and height (level A's title and remarks)
    // Memo14 and Memo24 say "2", Memo15 and Memo25 the cohort year (levels A and B); level C's
    // list instead hides its heading (Memo1, Memo11, Memo21, Picture1) when printed from the menu.
    bool cohortMemos;
    QString pathMemo; // the memo that holds the data folder
};

// The table is built on the first call and lives until the program ends, so the returned reference
// may be kept. Its entries stand in the order of levels A, B and C.
const GraduatesListRules &graduatesListRules(const school::Level &level)
{
    static const school::PerLevel<GraduatesListRules> table{
        {.top = TopMemoHeight::Exactly24,
         .keepShape = {QStringLiteral("Memo1"), QStringLiteral("Memo46")},
         .cohortMemos = true,
         .pathMemo = QStringLiteral("Memo49")},
        {.top = TopMemoHeight::Grow10, .keepShape = {}, .cohortMemos = true, .pathMemo = QStringLiteral("Memo54")},
        {.top = TopMemoHeight::Exactly36, .keepShape = {}, .cohortMemos = false, .pathMemo = QStringLiteral("Memo48")}};
    return table.of(level);
}

// Groups thousands and still shows zero: 1234 gives "1,234" and 0 gives "0".
QString count(int n) { return core::formatNumberPattern(QStringLiteral(",0"), n); }

// Copies by way of the XML form, so changes to fonts and texts for one print never reach the
// stored template.
std::unique_ptr<report::Report> copyOf(const report::Report &stored)
{
    auto r = std::make_unique<report::Report>();
    r->loadXml(stored.toXml());
    return r;
}

// Clears earlier bindings first, so a report that is filled again does not keep old data. The
// header is optional; without it only the students are bound. They come in rowid order, the order
// of staging.
void bindStaged(report::Report &r, db::Database &db, std::shared_ptr<report::DataSource> header)
{
    r.clearDatasets();
    if (header)
        r.bindDataset(HeaderDataset, std::move(header));
    r.bindDataset(PP3Dataset, report::queryDataSource(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(db::quoteIdent(FrxStudent))));
}

// Replaces the first line of a memo's text, keeping the lines after it.
void setFirstLine(report::Report &r, const QString &name, const QString &text)
{
    // A template may lack the memo or use the name for another kind of object; it is then left
    // untouched.
    report::Object *o = r.find(name);
    if (!o || o->kind() != report::Kind::Memo)
        return;
    QString rest = o->text();
    const int nl = rest.indexOf(QLatin1Char('\n'));
    // The rest is taken from the line break itself, not from behind it: "old\nposition" with the
    // new text "name" becomes "name\nposition". A memo of one line is replaced whole.
    r.setFittedMemoText(name, nl < 0 ? text : text + rest.mid(nl));
}

} // namespace

TemplateFamily pp3Family(const school::Level &level)
{
    return {QStringLiteral("ปพ.3 : ") + level.formLetter(), QStringLiteral("Report/PP3Std%1/").arg(level.code())};
}

// Values for levels A, B and C in turn: level A has no issue report.
bool hasPp2IssueReport(const school::Level &level) { return school::PerLevel<bool>{false, true, true}.of(level); }

TemplateFamily pp2IssueFamily(const school::Level &level)
{
    return {QStringLiteral("แบบรายงานการออกประกาศนียบัตร_ปพ_2_") + level.formLetter(),
            QStringLiteral("Report/PP2Std%1_Report/").arg(level.code())};
}

QString pp2IssueTitle(const school::Level &level)
{
    return QStringLiteral("แบบรายงานการออกประกาศนียบัตร (ปพ.2 : %1)").arg(level.formLetter());
}

QByteArray pp3BuiltInTemplate(const school::Level &level)
{
    return resource(QStringLiteral("PP3Std%1.fr3").arg(level.code()));
}

QByteArray pp2IssueBuiltInTemplate(const school::Level &level)
{
    return resource(QStringLiteral("PP2IssueStd%1.fr3").arg(level.code()));
}

// The certificate issue report reads its band fonts from this zone as well, so a change to the
// zone affects both reports.
QString pp3Zone(const school::Level &level)
{
    return QStringLiteral("SetFrom_3_%1A").arg(level.letter());
}

// Builds a dataset of exactly one row with the particulars of the school. The class is put into
// words, while the academic year is passed on as given.
std::shared_ptr<report::DataSource> schoolHeader(const PrintContext &ctx, const QString &classText, const QString &academicYear)
{
    const QStringList fields{"รหัสโรงเรียน", "ชั้น", "ปีการศึกษา", "ชื่อสถานศึกษา", "รร.สังกัด", "รร.ที่อยู่", "รร.ตำบล",
                             "รร.อำเภอ", "รร.จังหวัด", "เขตพื้นที่", "ชื่อผู้บริหาร", "ตำแหน่งผู้บริหาร", "ชื่อนายทะเบียน",
                             "ตำแหน่งนายทะเบียน", "SchoolName", "School Add1", "School Add2", "School Add3"};
    // Values match the field names above by position, so both lists must change together. The
    // indices are not in sequence: name and position of the director are 7 and 9, those of the
    // registrar 8 and 10. The last four fields are left empty.
    const QVariantList row{ctx.particulars().code, curriculum::classInWords(classText), academicYear, ctx.particulars().name, ctx.particulars().st[2], ctx.particulars().st[1],
                           ctx.particulars().st[3], ctx.particulars().st[4], ctx.particulars().st[5], ctx.particulars().st[6], ctx.particulars().st[7], ctx.particulars().st[9], ctx.particulars().st[8], ctx.particulars().st[10],
                           QString(), QString(), QString(), QString()};
    return std::make_shared<report::MemoryDataSource>(fields, QList<QVariantList>{row});
}

Pp3Counts stagePp3(db::Database &db, const school::Level &level, const QString &cohortYear, const QString &sortBy,
                   core::Progress *progress)
{
    // Clearing comes first, otherwise the new students would be added behind those of an earlier
    // print.
    clearWorkTables(db);
    const Pp3Counts n = stagePp3Students(db, level, cohortYear, sortBy, QStringLiteral("All"), progress);
    // The blank rows are appended after counting, and the number needed follows from the total.
    // The returned counts leave them out, so the printed totals cover real students only.
    appendBlankStudents(db, pp3Padding(n.all));
    return n;
}

// Applies the fonts set for the level to a fresh copy; the level's rules decide the height of the
// top memos and which memos keep their shape.
std::unique_ptr<report::Report> pp3PrintCopy(const report::Report &stored, db::Database &db, const school::Level &level)
{
    auto r = copyOf(stored);
    const GraduatesListRules &rules = graduatesListRules(level);
    bandFontPass(*r, readBandFonts(db, pp3Zone(level)), rules.top, rules.keepShape);
    return r;
}

void fillPp3(report::Report &r, const PrintContext &ctx, const school::Level &level, const QString &cohortYear,
             const Pp3Counts &counts, Pp3Entry entry, const Pp3Approval &approval,
             std::shared_ptr<report::DataSource> header)
{
    const GraduatesListRules &rules = graduatesListRules(level);
    if (rules.cohortMemos) {
        for (const char *m : {"Memo14", "Memo24"})
            r.setMemoText(QLatin1String(m), QStringLiteral("2"));
        for (const char *m : {"Memo15", "Memo25"})
            r.setMemoText(QLatin1String(m), cohortYear);
    } else {
        // Picture1 is no memo, so the objects are looked up and switched directly. Visibility is
        // set either way, which brings the heading back when the same report is filled again from
        // another entry.
        for (const char *m : {"Memo1", "Memo11", "Memo21", "Picture1"})
            if (report::Object *o = r.find(QLatin1String(m)))
                o->setVisible(entry != Pp3Entry::PrintMenu);
    }
    // These memo names are shared by the templates of all levels; only the memo for the data
    // folder differs and comes from the rules.
    r.setFittedMemoText(QStringLiteral("Memo20"), ctx.particulars().name);
    r.setFittedMemoText(QStringLiteral("Memo16"), ctx.particulars().st[3]);
    r.setFittedMemoText(QStringLiteral("Memo17"), ctx.particulars().st[4]);
    r.setFittedMemoText(QStringLiteral("Memo18"), ctx.particulars().st[5]);
    r.setFittedMemoText(QStringLiteral("Memo19"), ctx.particulars().st[6]);
    r.setMemoText(QStringLiteral("Memo62"), count(counts.boys));
    r.setMemoText(QStringLiteral("Memo63"), count(counts.girls));
    r.setMemoText(QStringLiteral("Memo64"), count(counts.all));
    r.setFittedMemoText(QStringLiteral("Memo43"),
                        ctx.particulars().st[7].isEmpty() ? QStringLiteral(" ") : ctx.particulars().st[7]);
    // An empty position falls back to the general title, so the line under the signature is never
    // left without one.
    r.setFittedMemoText(QStringLiteral("Memo44"),
                        ctx.particulars().st[9].isEmpty() ? Director : ctx.particulars().st[9]);
    r.setFittedMemoText(QStringLiteral("Memo10"),
                        ctx.particulars().st[12].isEmpty() ? AreaOffice : ctx.particulars().st[12]);
    r.setMemoText(QStringLiteral("Memo45"), approvalDateLine(approval.date));
    // The page-setup dialog's picker proposes the same date (none: the date line stays blank).
    if (report::Object *picker = r.find(QStringLiteral("DateEdit1")))
        picker->setAttr(QStringLiteral("Date"),
                        approval.date.isValid() ? approval.date.toString(Qt::ISODate) : QString());
    for (const QString &note : approval.notes)
        r.addNote(note);
    r.setMemoText(rules.pathMemo, ctx.appPath());
    // The header is moved from here, so it must not be used after this call.
    bindStaged(r, ctx.database(), std::move(header));
    r.setAppPath(ctx.appPath());
}

// Brackets around 46 blanks, leaving room to write a name by hand.
QString blankSignatureLine()
{
    return QStringLiteral("(") + QString(46, QLatin1Char(' ')) + QStringLiteral(")");
}

// An invalid date stands for "not approved yet" and gives the label followed by 57 blanks to fill
// in by hand; a valid one is written out as a long Thai date.
QString approvalDateLine(const QDate &approved)
{
    if (!approved.isValid())
        return QStringLiteral("วันที่") + QString(57, QLatin1Char(' '));
    return QStringLiteral("วันที่ ") + core::thaiLongDate(approved);
}

// Staged like the graduates list but without blank rows at the end, so the report holds exactly
// the students found.
Pp3Counts stagePp2Issue(db::Database &db, const school::Level &level, const QString &cohortYear, const QString &listOrder,
                        core::Progress *progress)
{
    clearWorkTables(db);
    return stagePp3Students(db, level, cohortYear, listOrder, QStringLiteral("All"), progress);
}

// Uses one fixed height rule for all levels and keeps no memo's shape, unlike the graduates list,
// which asks the level's rules.
std::unique_ptr<report::Report> pp2IssuePrintCopy(const report::Report &stored, db::Database &db, const school::Level &level)
{
    auto r = copyOf(stored);
    bandFontPass(*r, readBandFonts(db, pp3Zone(level)), TopMemoHeight::Grow10);
    return r;
}

void fillPp2Issue(report::Report &r, const PrintContext &ctx, const QString &cohortYear, const Pp3Counts &counts,
                  const QDate &approved, std::shared_ptr<report::DataSource> header)
{
    // Puts a name in brackets with three blanks on each side; a missing name gives the empty
    // brackets for a signature by hand.
    auto person = [](const QString &name) {
        return name.isEmpty() ? blankSignatureLine() : QStringLiteral("(   ") + name + QStringLiteral("   )");
    };
    // The signature memos hold further lines below the first, which come from the template and
    // must survive; hence setFirstLine instead of replacing the text.
    setFirstLine(r, QStringLiteral("Memo43"), person(ctx.particulars().st[7]));
    setFirstLine(r, QStringLiteral("Memo44"), ctx.particulars().st[9].isEmpty() ? Director : ctx.particulars().st[9]);
    setFirstLine(r, QStringLiteral("Memo36"), person(ctx.particulars().st[8]));
    // A missing registrar's position leaves the blank signature line, while a missing director's
    // position above falls back to a general title.
    setFirstLine(r, QStringLiteral("Memo28"), ctx.particulars().st[10].isEmpty() ? blankSignatureLine() : ctx.particulars().st[10]);
    setFirstLine(r, QStringLiteral("Memo45"), approvalDateLine(approved));
    r.setMemoText(QStringLiteral("Memo62"), count(counts.boys));
    r.setMemoText(QStringLiteral("Memo63"), count(counts.girls));
    r.setMemoText(QStringLiteral("Memo64"), count(counts.all));
    r.setMemoText(QStringLiteral("Memo15"), cohortYear);
    r.setMemoText(QStringLiteral("Memo25"), cohortYear);
    r.setFittedMemoText(QStringLiteral("Memo20"), ctx.particulars().name);
    r.setFittedMemoText(QStringLiteral("Memo16"), ctx.particulars().st[3]);
    r.setFittedMemoText(QStringLiteral("Memo17"), ctx.particulars().st[4]);
    r.setFittedMemoText(QStringLiteral("Memo18"), ctx.particulars().st[5]);
    // Memo names do not carry over between the two reports: the area office is Memo2 here and
    // Memo10 on the graduates list, and Memo14 takes a school particular here but the fixed "2"
    // there.
    r.setFittedMemoText(QStringLiteral("Memo2"),
                        ctx.particulars().st[12].isEmpty() ? AreaOffice : ctx.particulars().st[12]);
    r.setFittedMemoText(QStringLiteral("Memo14"), ctx.particulars().st[6]);
    bindStaged(r, ctx.database(), std::move(header));
    r.setAppPath(ctx.appPath());
}

} // namespace printing
