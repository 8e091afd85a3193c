/*
 * Prepares the PP7 and PP2 certificates of a school level for printing: it finds the templates,
 * stages the students, fills the memos and binds the datasets. What differs between the levels
 * sits in the table behind certificateRules, which the alias lists, memo values, datasets and
 * photo handling consult. Staging comes first, because bindCertificate prints the staged students.
 * The memos have to be filled before bindCertificate runs, because its line fitting reads the text
 * of TypeColumA. Photos are not loaded during binding but by a row handler while the report is
 * built.
 */
#include "printing/CertificatePrint.h"
#include "classwin/ClassWindowIds.h"

#include "core/FileLookup.h"
#include "db/Database.h"
#include "printing/BandFonts.h"
#include "printing/Pp1Print.h"
#include "printing/Pp1WorkTables.h"
#include "report/Report.h"
#include "school/Settings.h"

#include <QFile>
#include <QImage>

#include <algorithm>
#include <cmath>

// Stands outside the namespace because Q_INIT_RESOURCE has to be expanded at global scope; inside
// printing it would refer to an init function that does not exist there.
static void initCertificateResources() { Q_INIT_RESOURCE(forms); }

namespace printing {

namespace {

using Aliases = QList<QPair<QString, QString>>;

// What the certificates of a level do differently.
struct CertificateRules {
    bool layoutMemos;        // the eight layout memos of the transcript's front page (level A)
    bool schoolName2;        // `Stname2` = "โรงเรียน" + the school's name (level B)
    bool signatureMemos;     // `Memo7`, `Memo8`, `Register`, `Possessed` (levels B and C)
    // Where the photo box STPicture takes the student's photo from: the cohort's picture folder
    // (level B), else, on the certificate of results only, the photo stored in the cohort's
    // picture table, when the box does not name a field of its own (level C's box names none,
    // level A's names Pic6).
    bool photoFromFolder;
    bool failureNamesFile;   // the failure message names the template (all but level C)
    QString hoursAlias;      // the subject lines' hours or credits: "เวลา" / "หน่วยกิต"
    // Level A's forms: every dataset offers SCLINK, the subject lines their class (COL18) and
    // area (COL19); the area lines have no COL50.
    bool studentLinkFields;
    // The PP1 book and number, the PP2 number, the approval and leaving dates (levels B and C).
    bool bookAndDateFields;
    // After the captions of the total credits and the overall average: level A's count ป.4-ป.6.
    QString totalsSpan;
};

// The rule sets are static, so callers may keep the reference. PerLevel takes them in the order A,
// B, C; swapping them in the table would give a level the rules of another.
const CertificateRules &certificateRules(const school::Level &level)
{
    static const CertificateRules a{.layoutMemos = true,
                                    .schoolName2 = false,
                                    .signatureMemos = false,
                                    .photoFromFolder = false,
                                    .failureNamesFile = true,
                                    .hoursAlias = QStringLiteral("เวลา"),
                                    .studentLinkFields = true,
                                    .bookAndDateFields = false,
                                    .totalsSpan = QStringLiteral(" (ป.4-6)")};
    static const CertificateRules b{.layoutMemos = false,
                                    .schoolName2 = true,
                                    .signatureMemos = true,
                                    .photoFromFolder = true,
                                    .failureNamesFile = true,
                                    .hoursAlias = QStringLiteral("หน่วยกิต"),
                                    .studentLinkFields = false,
                                    .bookAndDateFields = true,
                                    .totalsSpan = {}};
    static const CertificateRules c{.layoutMemos = false,
                                    .schoolName2 = false,
                                    .signatureMemos = true,
                                    .photoFromFolder = false,
                                    .failureNamesFile = false,
                                    .hoursAlias = QStringLiteral("หน่วยกิต"),
                                    .studentLinkFields = false,
                                    .bookAndDateFields = true,
                                    .totalsSpan = {}};
    static const school::PerLevel<CertificateRules> table{a, b, c};
    return table.of(level);
}

// Maps a column to itself, for fields that a template addresses by the raw column name.
Aliases plain(std::initializer_list<const char *> columns)
{
    Aliases out;
    for (const char *c : columns)
        out.append({QLatin1String(c), QLatin1String(c)});
    return out;
}

// In each pair the first text is the name a template uses and the second the column it reads. The
// captions are therefore part of the contract with the stored templates: changing one here cuts
// off the fields that use it.
Aliases studentAliases(const school::Level &level)
{
    const CertificateRules &r = certificateRules(level);
    Aliases out{{QStringLiteral("ชื่อ-นามสกุล"), QStringLiteral("CalName")},
                {QStringLiteral("ชื่อ-นามสกุล บิดา"), QStringLiteral("CalFname")},
                {QStringLiteral("ชื่อ-นามสกุล มารดา"), QStringLiteral("CalMname")}};
    if (r.studentLinkFields)
        out.append({QStringLiteral("SCLINK"), QStringLiteral("SCLINK")});
    if (r.bookAndDateFields)
        out << QPair<QString, QString>{QStringLiteral("ปพ.1 เล่มที่"), QStringLiteral("NOBOOK")}
            << QPair<QString, QString>{QStringLiteral("ปพ.1 เลขที่"), QStringLiteral("NOBILL")}
            << QPair<QString, QString>{QStringLiteral("ปพ.2 เลขที่"), QStringLiteral("NOPP2")};
    out << QPair<QString, QString>{QStringLiteral("หน้าชื่อ"), QStringLiteral("SNAME")}
        << QPair<QString, QString>{QStringLiteral("ชื่อ"), QStringLiteral("FNAME")}
        << QPair<QString, QString>{QStringLiteral("นามสกุล"), QStringLiteral("LNAME")}
        << QPair<QString, QString>{QStringLiteral("เลขประจำตัวนักเรียน"), QStringLiteral("LICENSE")}
        << QPair<QString, QString>{QStringLiteral("เลขประจำตัวประชาชน"), QStringLiteral("IDCODE")}
        << QPair<QString, QString>{QStringLiteral("วันเกิด"), QStringLiteral("BDATE")}
        << QPair<QString, QString>{QStringLiteral("เดือนเกิด"), QStringLiteral("BMONTH")}
        << QPair<QString, QString>{QStringLiteral("ปีเกิด"), QStringLiteral("BYEAR")}
        << QPair<QString, QString>{QStringLiteral("เพศ"), QStringLiteral("SEX")}
        << QPair<QString, QString>{QStringLiteral("สัญชาติ"), QStringLiteral("NATION")}
        << QPair<QString, QString>{QStringLiteral("ศาสนา"), QStringLiteral("RELIGION")}
        << QPair<QString, QString>{QStringLiteral("หน้าชื่อ บิดา"), QStringLiteral("FSNAME")}
        << QPair<QString, QString>{QStringLiteral("ชื่อ บิดา"), QStringLiteral("FFNAME")}
        << QPair<QString, QString>{QStringLiteral("นามสกุล บิดา"), QStringLiteral("FLNAME")}
        << QPair<QString, QString>{QStringLiteral("หน้าชื่อ มารดา"), QStringLiteral("MSNAME")}
        << QPair<QString, QString>{QStringLiteral("ชื่อ มารดา"), QStringLiteral("MFNAME")}
        << QPair<QString, QString>{QStringLiteral("นามสกุล มารดา"), QStringLiteral("MLNAME")};
    if (r.bookAndDateFields)
        out << QPair<QString, QString>{QStringLiteral("วันอนุมัติการจบ"), QStringLiteral("FINISH")}
            << QPair<QString, QString>{QStringLiteral("วันออกจากโรงเรียน"), QStringLiteral("OUTDATE")};
    // At level A the span becomes part of the alias, "หน่วยกิตรวม (ป.4-6)", while levels B and C
    // use the bare caption. A template field has to spell the caption of its own level.
    out << QPair<QString, QString>{QStringLiteral("หน่วยกิตรวม") + r.totalsSpan, QStringLiteral("LETUNIT")}
        << QPair<QString, QString>{QStringLiteral("ผลการเรียนเฉลี่ยรวม") + r.totalsSpan, QStringLiteral("LETGP")}
        << QPair<QString, QString>{QStringLiteral("หมู่เลือด"), QStringLiteral("BLOOD")}
        << QPair<QString, QString>{QStringLiteral("เลขที่ ปพ.7"), QStringLiteral("PP7NO")}
        << QPair<QString, QString>{QStringLiteral("วันที่ ปพ.7"), QStringLiteral("PP7DATE")}
        << QPair<QString, QString>{QStringLiteral("ความสามารถพิเศษ"), QStringLiteral("PP7EXTRA")};
    return out;
}

// Turns the ordered list into the lookup that a dataset binding takes. The order is lost, and if
// an alias occurred twice the later column would win.
QHash<QString, QString> aliasHash(const Aliases &list)
{
    QHash<QString, QString> h;
    for (const auto &[alias, column] : list)
        h.insert(alias, column);
    return h;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// Form and level code together name the folder: PP7 of a level with code X gives
// "Report/PP7StdX/". The path is relative and ends in a slash, so a file name can be appended
// directly.
TemplateFamily certificateFamily(const school::Level &level, CertificateForm form)
{
    const bool pp7 = form == CertificateForm::Pp7;
    return {(pp7 ? QStringLiteral("ปพ.7 : ") : QStringLiteral("ปพ.2 : ")) + level.formLetter(),
            QStringLiteral("Report/%1Std%2/").arg(pp7 ? QStringLiteral("PP7") : QStringLiteral("PP2"), level.code())};
}

// Reads the template compiled into the program, named after the same form and code as the folder
// in certificateFamily. If there is no such resource the result is an empty array, which the
// caller has to check for.
QByteArray certificateBuiltInTemplate(const school::Level &level, CertificateForm form)
{
    // Has to come before the open: when the resources sit in a static library, the ":/forms" path
    // is not known until they are registered.
    initCertificateResources();
    QFile f(QStringLiteral(":/forms/%1Std%2.fr3").arg(form == CertificateForm::Pp7 ? QStringLiteral("PP7") : QStringLiteral("PP2"),
                                                        level.code()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool certificateStagesFrom(const QString &viewPage)
{
    // The pages whose student selection counts for a certificate. The comparison is exact, so
    // upper and lower case in the page id matter.
    static const QStringList pages{classwin::ids::Pp3Page, classwin::ids::RoomPage, classwin::ids::Pp1Page,
                                   classwin::ids::Pp7Page, classwin::ids::AddressPage};
    return pages.contains(viewPage);
}

int stageCertificate(db::Database &db, const school::Level &level, const QString &cohortYear, const QString &viewPage,
                     const QList<qint64> &studentIds)
{
    // The selection is passed on only from the pages listed above; from any other page stagePp1
    // receives an empty list, whatever was selected there.
    return stagePp1(db, level, cohortYear, certificateStagesFrom(viewPage) ? studentIds : QList<qint64>{});
}

QList<QPair<QString, QString>> certificateLayoutMemos(db::Database &db, const school::Level &level)
{
    // Each row holds the settings key, the memo it fills and the fallback text. If the zone has no
    // Topmargin, for example, P1Topmargin shows 0.29.
    static const char *const keys[][3] = {{"TypeColum", "TypeColumA", "0"},
                                          {"DetailBand_Height", "P1DetailBand_Height", "18"},
                                          {"Topmargin", "P1Topmargin", "0.29"},
                                          {"Bottommargin", "P1Bottommargin", "0.29"},
                                          {"PageHeaderBand_FontName", "P1PageHeaderBand_FontName", "TH SarabunPSK"},
                                          {"PageHeaderBand_FontSize", "P1PageHeaderBand_FontSize", "10"},
                                          {"DetailBand_FontName", "P1DetailBand_FontName", "TH SarabunPSK"},
                                          {"DetailBand_FontSize", "P1DetailBand_FontSize", "10"}};
    QList<QPair<QString, QString>> out;
    const QString zone = level.settingsZone(QStringLiteral("A"));
    for (const auto &k : keys) {
        const QString v = school::readSetting(db, zone, QLatin1String(k[0]));
        // The fallback replaces only the Nil marker of a missing key; any other stored value goes
        // into the memo as it was read, without a check of its range.
        out.append({QLatin1String(k[1]), v == school::Nil ? QLatin1String(k[2]) : v});
    }
    return out;
}

// Builds the memo texts as pairs without touching the report. The St memos take the entry of the
// same number, so St3 shows st[3]. Memo7, Register and Possessed repeat st[5], st[8] and st[7],
// which also appear as St5, St8 and St7, so both spellings change together.
QList<QPair<QString, QString>> certificateMemoValues(const PrintContext &ctx, const school::Level &level,
                                                     const QString &templateName, const QString &classTitle)
{
    const CertificateRules &r = certificateRules(level);
    QList<QPair<QString, QString>> out{{QStringLiteral("StFilename"), templateName},
                                       {QStringLiteral("StGrade"), classTitle},
                                       {QStringLiteral("Stname"), ctx.particulars().name}};
    if (r.schoolName2)
        out.append({QStringLiteral("Stname2"), QStringLiteral("โรงเรียน") + ctx.particulars().name});
    if (r.signatureMemos)
        out << QPair<QString, QString>{QStringLiteral("Memo8"), ctx.particulars().st[2]} << QPair<QString, QString>{QStringLiteral("Memo7"), ctx.particulars().st[5]};
    out << QPair<QString, QString>{QStringLiteral("St3"), ctx.particulars().st[3]} << QPair<QString, QString>{QStringLiteral("St4"), ctx.particulars().st[4]}
        << QPair<QString, QString>{QStringLiteral("St5"), ctx.particulars().st[5]} << QPair<QString, QString>{QStringLiteral("St6"), ctx.particulars().st[6]}
        << QPair<QString, QString>{QStringLiteral("St7"), ctx.particulars().st[7]} << QPair<QString, QString>{QStringLiteral("St9"), ctx.particulars().st[9]}
        << QPair<QString, QString>{QStringLiteral("St8"), ctx.particulars().st[8]} << QPair<QString, QString>{QStringLiteral("St10"), ctx.particulars().st[10]};
    if (r.signatureMemos)
        out << QPair<QString, QString>{QStringLiteral("Register"), ctx.particulars().st[8]} << QPair<QString, QString>{QStringLiteral("Possessed"), ctx.particulars().st[7]};
    out << QPair<QString, QString>{QStringLiteral("APP_PATH"), ctx.appPath()} << QPair<QString, QString>{QStringLiteral("STDYEAR"), ctx.year()};
    return out;
}

void fillCertificateMemos(report::Report &report, const PrintContext &ctx, const school::Level &level, const QString &templateName,
                          const QString &classTitle)
{
    QList<QPair<QString, QString>> values = certificateMemoValues(ctx, level, templateName, classTitle);
    // Appended for level A only, which makes the later text assignment cover the layout memos too,
    // among them the TypeColumA that fitSubjectLines reads.
    if (certificateRules(level).layoutMemos)
        values += certificateLayoutMemos(ctx.database(), level);
    // Only the dotted-line greying and the paragraph gap of the band font pass are applied in this
    // loop; no font name or height is changed here.
    for (const report::ViewInfo &v : report.views()) {
        if (v.kind == report::Kind::Line)
            greyIfDotted(*v.object);
        else if (v.kind == report::Kind::Memo)
            v.object->setAttr(QStringLiteral("ParagraphGap"), QStringLiteral("1"));
    }
    // The school's particulars shrink to fit their memos; the other values are the program's own.
    static const QStringList particulars{"Stname", "Stname2", "Memo8", "Memo7", "St3",  "St4",      "St5",
                                         "St6",    "St7",     "St8",   "St9",   "St10", "Register", "Possessed"};
    // A new memo for the school's particulars has to be entered in the list above as well, spelled
    // exactly as in certificateMemoValues; otherwise its text is set without being fitted.
    for (const auto &[memo, text] : values) {
        if (particulars.contains(memo))
            report.setFittedMemoText(memo, text);
        else
            report.setMemoText(memo, text);
    }
}

// Describes the datasets of a level without opening any of them. The base aliases are common to
// the levels; the rules then add the link, class and area columns for level A, or COL50 on the
// area lines for levels B and C.
QList<CertificateDataset> certificateDatasets(const school::Level &level)
{
    const CertificateRules &r = certificateRules(level);
    const QString &hours = r.hoursAlias;
    Aliases gp{{QStringLiteral("รหัส/รายวิชา"), QStringLiteral("COL00")}, {hours, QStringLiteral("COL10")},
               {QStringLiteral("ผลการเรียน"), QStringLiteral("COL20")}};
    gp += plain({"COL30", "COL40", "COL50"});
    Aliases gpt{{QStringLiteral("กลุ่มสาระการเรียนรู้"), QStringLiteral("COL00")}, {QStringLiteral("หน่วยกิต"), QStringLiteral("COL10")},
                {QStringLiteral("ผลการเรียน"), QStringLiteral("COL20")}};
    gpt += plain({"COL30", "COL40"});
    Aliases exp{{QStringLiteral("กิจกรรม"), QStringLiteral("COL10")}, {QStringLiteral("เวลา"), QStringLiteral("COL20")},
                {QStringLiteral("ผลการประเมิน"), QStringLiteral("COL30")}};
    exp += plain({"COL40", "COL50"});
    if (r.studentLinkFields) {
        gp.prepend({QStringLiteral("SCLINK"), QStringLiteral("SCLINK")});
        gp << QPair<QString, QString>{QStringLiteral("ชั้น"), QStringLiteral("COL18")}
           << QPair<QString, QString>{QStringLiteral("กลุ่มสาระ"), QStringLiteral("COL19")};
        gpt.prepend({QStringLiteral("SCLINK"), QStringLiteral("SCLINK")});
        gpt += plain({"COL19"});
        exp.prepend({QStringLiteral("SCLINK"), QStringLiteral("SCLINK")});
        exp += plain({"COL19"});
    } else {
        gpt += plain({"COL50"});
    }
    const QString photo = level.photoColumn();
    // bindCertificate picks these entries by position: 0 school, 1 students, 2 subjects, 3 areas,
    // 4 activities, 5 photos. Inserting or moving an entry means changing the indexes there. The
    // school entry has no aliases, because its source comes ready from the caller.
    return {{QStringLiteral("รายละเอียดโรงเรียน"), QStringLiteral("frxDBHeader"), {}},
            {QStringLiteral("ข้อมูลนักเรียน"), QStringLiteral("PP7DBStudent"), studentAliases(level)},
            {QStringLiteral("รายวิชาสาระการเรียนรู้"), QStringLiteral("PP7DBTableGP"), gp},
            {QStringLiteral("กลุ่มสาระการเรียนรู้"), QStringLiteral("PP7DBTableGPT"), gpt},
            {QStringLiteral("รายวิชากิจกรรมพัฒนาผู้เรียน"), QStringLiteral("PP7DBTableGPExp"), exp},
            {QStringLiteral("StudentSubPicture"), QStringLiteral("frxDBDatasetSubPicture"),
             {{QStringLiteral("Sclink"), QStringLiteral("SCLINK")}, {photo, photo}, {QStringLiteral("std_id"), QStringLiteral("STD_ID")}}}};
}

// The picture folder has the name of the cohort's PICTURE table and lies under appPath. A link of
// " 123 " is trimmed and looked up as "123P.JPG" there. A blank link returns an empty path at
// once, which the row handler takes as no photo.
QString certificatePhotoFile(const QString &appPath, const school::Level &level, const QString &cohortYear, const QString &sclink)
{
    if (sclink.trimmed().isEmpty())
        return {};
    return core::findPathNoCase(appPath, level.tableName(cohortYear, QStringLiteral("PICTURE")) + QLatin1Char('/') + sclink.trimmed()
                                             + QStringLiteral("P.JPG"));
}

namespace {

// The height of the three subject cells' band of the certificate of results and the lines of
// the busiest column of any staged student (TypeColumA 1 or 2: a marked line starts a column;
// 0: the lines run on through the three columns). When they do not fit the space between the
// title and the frame's bottom (else the page footer), the cells are made lower and their font
// smaller so that every student's certificate stays on one page with the last line clear of
// the frame.
void fitSubjectLines(report::Report &r, db::Database &db)
{
    // The band holding Description is the one that repeats per subject line. If the cell, its band
    // or the page is missing, the template has another layout and stays as designed.
    report::Object *cell = r.find(QStringLiteral("Description"));
    report::Object *band = cell ? cell->band() : nullptr;
    report::Object *page = band ? band->page() : nullptr;
    if (!band || !page || page->kind() != report::Kind::Page)
        return;
    // At least one column, since the count is used as a divisor below.
    const int columns = std::max(1, int(page->number(QStringLiteral("Columns"), 1)));
    double title = 0, footer = 0;
    for (const auto &b : page->children()) {
        if (b->bandType() == report::BandType::ReportTitle || b->bandType() == report::BandType::PageHeader)
            title += b->height();
        else if (b->bandType() == report::BandType::PageFooter)
            footer += b->height();
    }
    // Paper height and margins are in millimetres and are converted to report units before the
    // band heights, which are already in those units, are taken off. A page without a paper height
    // counts as 297 mm, the height of A4.
    double room = (page->number(QStringLiteral("PaperHeight"), 297) - page->number(QStringLiteral("TopMargin"))
                   - page->number(QStringLiteral("BottomMargin")))
                      * report::kUnitsPerMm
                  - title - footer;
    // The frame is drawn in the title band but hangs below it, and only the hanging part is room
    // for lines. With top 200, height 800 and a title band of 300, that is 200 + 800 - 300 - 2 =
    // 698; the 2 units keep the last line off the border.
    if (report::Object *frame = r.find(QStringLiteral("Shape2")); frame && frame->band()
        && frame->band()->bandType() == report::BandType::ReportTitle)
        room = std::min(room, frame->top() + frame->height() - frame->band()->height() - 2);
    // A missing memo, or text that is not a number, gives mode 0, where the lines run on.
    const report::Object *modeMemo = r.find(QStringLiteral("TypeColumA"));
    const int mode = modeMemo ? modeMemo->text().trimmed().toInt() : 0;

    // Rows a column must hold: with forced columns the busiest column of any student; with lines
    // that run on, a student's lines shared out over the columns.
    const bool forcedColumns = mode == 1 || mode == 2;
    int needed = 0;
    QString student;
    int rows = 0, total = 0;
    // Closes the student counted so far. When lines run on, the division rounds up: 40 lines in 3
    // columns need (40 + 2) / 3 = 14 rows. Before the first line the counts are 0 and add nothing.
    const auto close = [&] { needed = std::max(needed, forcedColumns ? rows : (total + columns - 1) / columns); };
    // A change of SCLINK ends a student, so this relies on a student's lines standing together in
    // rowid order.
    for (const QVariantList &line : db.rows(QStringLiteral("SELECT SCLINK, COL50 FROM %1 ORDER BY rowid").arg(db::quoteIdent(FrxGP)))) {
        if (line.value(0).toString() != student) {
            close();
            student = line.value(0).toString();
            rows = total = 0;
        }
        if (forcedColumns && !line.value(1).toString().left(1).trimmed().isEmpty() && rows > 0) {
            needed = std::max(needed, rows);
            rows = 0;
        }
        ++rows;
        ++total;
    }
    // No later line follows the last student, so his count is closed here.
    close();
    const double height = band->height();
    // Lines that fit keep the designed height and font. The first two tests also protect the
    // divisions below from a zero divisor.
    if (needed <= 0 || height <= 0 || needed * height <= room)
        return;
    // Rounded down to hundredths so that the rows together stay within the room: 700 units for 45
    // rows give 15.55, and 45 × 15.55 = 699.75.
    const double lower = std::floor(room / needed * 100) / 100;
    // The font shrinks in the same proportion, rounded down and never below 6: size 14 in a band
    // lowered from 18 to 15.55 gives 12.09, so 12.
    const int size = std::max(6, int(std::floor(cell->font().size * lower / height)));
    // The three cells are changed only where they share Description's band; an object of the same
    // name in another band keeps its shape.
    for (const char *name : {"Description", "Times", "Result"})
        if (report::Object *o = r.find(QLatin1String(name)); o && o->band() == band) {
            o->setHeight(lower);
            o->setFontSize(size);
        }
    // Lines take up the height of the band, so lowering the cells alone would gain no room.
    band->setHeight(lower);
}

} // namespace

// Connects the report to the staged students and installs the photo handler. The report, the level
// and the database are used again while the pages are built, so the caller has to keep them alive
// until then.
void bindCertificate(report::Report &r, const PrintContext &ctx, const school::Level &level, CertificateForm form,
                     const QString &cohortYear, std::shared_ptr<report::DataSource> header, core::Progress *progress)
{
    db::Database &db = ctx.database();
    // Comes first because the subject, area and activity queries read these tables, and
    // fitSubjectLines counts their rows.
    buildLineTables(db, level, cohortYear, BuildMode::PP7, progress);
    const QList<CertificateDataset> sets = certificateDatasets(level);
    const QString master = sets[1].name, key = QStringLiteral("SCLINK");
    // Links a detail dataset to the student dataset through SCLINK on both sides, so a certificate
    // shows only the lines of its own student.
    auto detail = [&](const QString &sql, const Aliases &aliases) {
        return report::DatasetBinding{report::queryDataSource(db, sql), aliasHash(aliases), master, key, key};
    };
    const QString lineColumns = workTableLineColumns().join(QLatin1Char(','));
    // The same rowid order in which fitSubjectLines counts the lines; another order here would
    // make the measured columns differ from the printed ones.
    auto lines = [&](const QString &table) { return QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(lineColumns, db::quoteIdent(table)); };

    // Removes bindings from an earlier use of the report, which could otherwise remain where this
    // run binds nothing, such as a header or photos that are not available.
    r.clearDatasets();
    if (header)
        r.bindDataset(sets[0].name, std::move(header));
    // Kept in a variable because the photo handler reads the same source by row number; a second
    // query might number the students differently.
    auto students = stagedStudentsSource(db, level);
    r.bindDataset(master, report::DatasetBinding{students, aliasHash(sets[1].aliases), {}, {}, {}});
    r.bindDataset(sets[2].name, detail(lines(FrxGP), sets[2].aliases));
    r.bindDataset(sets[3].name, detail(lines(FrxGPT), sets[3].aliases));
    r.bindDataset(sets[4].name, detail(lines(FrxGPExp), sets[4].aliases));
    // Photos are bound only when studentPhotos offers a source; its aliases are then replaced by
    // the names listed in certificateDatasets.
    if (std::optional<report::DatasetBinding> photos = studentPhotos(db, level, cohortYear, master)) {
        photos->aliases = aliasHash(sets[5].aliases);
        r.bindDataset(sets[5].name, std::move(*photos));
    }
    r.setMainDataset(master);
    r.setAppPath(ctx.appPath());
    fitSubjectLines(r, db);

    // Each student's photo goes into STPicture as his certificate is built; a student without one
    // gets an empty frame.
    const bool fromFolder = certificateRules(level).photoFromFolder;
    // Level B passes the following test for either form, even without a photo box, in which case
    // the handler simply returns. For the other levels an early return here still leaves the data
    // fully bound.
    const report::Object *box = r.find(QStringLiteral("STPicture"));
    // The certificate of completion of levels A and C loads none: its frame is where the school
    // puts the photo (a template that wants the stored one binds its picture to the photos).
    if (!fromFolder && (form != CertificateForm::Pp7 || !box || box->kind() != report::Kind::Picture ||
                        !box->dataField().isEmpty()))
        return;
    const QString photoTable = level.tableName(cohortYear, QStringLiteral("Student_SubPicture"));
    std::shared_ptr<db::Statement> stored;
    // Prepared once and run again for each student. It stays null when photos come from the folder
    // or the cohort has no photo table, and the box then remains empty. If a student has several
    // stored photos, the one with the lowest STD_ID is used.
    if (!fromFolder && db.tableExists(photoTable))
        stored = std::make_shared<db::Statement>(
            db,
            QStringLiteral("SELECT %1 FROM %2 WHERE SCLINK = ? AND %1 IS NOT NULL ORDER BY STD_ID LIMIT 1")
                .arg(db::quoteIdent(level.photoColumn()), db::quoteIdent(photoTable)));
    // Stays -1 if the staged students have no SCLINK column; the handler then works with an empty
    // link and shows no photo.
    int sc = -1;
    const QStringList fields = students->fieldNames();
    for (int i = 0; i < fields.size() && sc < 0; ++i)
        if (sameName(fields[i], key))
            sc = i;
    const QString &appPath = ctx.appPath();
    // The report and the level are captured by reference, the path and the year are copied, and
    // the shared pointers keep the student source and the statement alive after this function has
    // returned.
    r.setMainRowHandler([&r, students, sc, appPath, &level, cohortYear, fromFolder, stored](int row) {
        report::Object *picture = r.find(QStringLiteral("STPicture"));
        if (!picture || picture->kind() != report::Kind::Picture)
            return;
        QImage image;
        const QString sclink = sc >= 0 ? students->value(row, sc).toString().trimmed() : QString();
        if (fromFolder) {
            const QString file = certificatePhotoFile(appPath, level, cohortYear, sclink);
            if (!file.isEmpty())
                image.load(file);
        } else if (stored && !sclink.isEmpty()) {
            // The statement still stands on the previous student's result and has to be reset
            // before a new link is bound. Parameters count from 1, result columns from 0.
            stored->reset();
            stored->bind(1, sclink);
            if (stored->step())
                image.loadFromData(stored->value(0).toByteArray());
        }
        // Assigned even when no image was loaded; otherwise the box would still hold the photo of
        // the student before.
        picture->runtimePicture = image;
        picture->runtimePictureSet = true;
    });
}

// Level C gets a fixed text, so templateName is ignored there. For levels A and B the name is
// inserted between the two parts without added spaces.
QString certificateFailure(const school::Level &level, const QString &templateName)
{
    if (!certificateRules(level).failureNamesFile)
        return QStringLiteral("แฟ้ม ไม่สามารถเปิดได้");
    return QStringLiteral("แฟ้ม") + templateName + QStringLiteral("ไม่สามารถเปิดได้");
}

} // namespace printing
