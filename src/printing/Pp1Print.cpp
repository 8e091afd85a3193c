/*
 * Makes a transcript report ready to print from a template, the stored settings and the staged
 * students. Fonts, sizes, captions, margins and signature memos are written into the template's
 * objects first; then the line tables are built and bound as details of the student dataset by
 * SCLINK. Staging comes before preparation, because the build and the datasets work on the
 * students staged in FrxStudent. The order inside the preparation matters as well: the signature
 * step clears texts that the style step has set, and the datasets need the row spans that the
 * build returns.
 */
#include "printing/Pp1Print.h"

#include "classwin/StudentFields.h"
#include "core/NumberPattern.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "printing/BandFonts.h"
#include "printing/Pp1Settings.h"
#include "printing/Pp1WorkTables.h"
#include "report/Report.h"
#include "school/SchoolRecord.h"
#include "school/Settings.h"

#include <QDate>
#include <QFile>
#include <QSet>

// Stands outside the namespaces because Q_INIT_RESOURCE declares a function by name in the scope
// where it is used, and inside a namespace the linker would not find it.
static void initPrintingResources() { Q_INIT_RESOURCE(printing); }

namespace printing {

namespace {

const QString Sarabun = QStringLiteral("TH SarabunPSK");
// Fifty blanks between brackets leave room to write a name by hand; used when names are withheld
// or the name is empty.
const QString EmptyName = QStringLiteral("(") + QString(50, QLatin1Char(' ')) + QStringLiteral(")");
const QString DateLine = QStringLiteral("วันที่_________________________");

// The settings the job reads, each key once.
class Store {
public:
    Store(db::Database &db) : m_db(db) {}
    QString read(const QString &zone, const QString &key) { return school::readSetting(m_db, zone, key); }
    bool present(const QString &zone, const QString &key) { return read(zone, key) != school::Nil; }
    // A whole-number size, or nothing when the key is missing or holds no whole number.
    std::optional<int> size(const QString &zone, const QString &key)
    {
        return school::settingWholeNumber(read(zone, key));
    }

private:
    db::Database &m_db;
};

// A missing object or size is passed over, so the size that was there before stays, be it the
// template's or one set by an earlier rule.
void setSize(report::Object *o, std::optional<int> size)
{
    if (o && size)
        o->setFontSize(*size);
}

// Whether a name is the prefix followed by a whole number within the range. With "MemoAB", 1 and
// 9, "memoab7" passes, while "MemoAB10" is out of range and a bare "MemoAB" has no number.
bool inside(const QString &name, const QString &prefix, int from, int to)
{
    if (!name.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    bool ok = false;
    const int n = name.mid(prefix.size()).toInt(&ok);
    return ok && n >= from && n <= to;
}

// Goes over every view once and applies rules from general to particular: font name, then width
// and height, then size by page and band, then text or size by memo name. A later rule replaces
// what an earlier one set, so the order of the blocks decides the result.
void stylePass(report::Report &r, Store &s, const school::Level &level, const QString &year)
{
    // Zone A supplies the sizes of the first page and zone B those of the second, but the font
    // name and some title sizes of the second page come from A as well.
    const QString zA = level.settingsZone(QStringLiteral("A")), zB = level.settingsZone(QStringLiteral("B"));
    const QString zFS = level.settingsZone(QStringLiteral("FS") + year);
    const QString fontName = s.read(zA, QStringLiteral("PageHeaderBand_FontName"));
    const auto top1 = s.size(zA, QStringLiteral("PageHeaderBand_FontSizeTop1"));
    const auto top2 = s.size(zA, QStringLiteral("PageHeaderBand_FontSizeTop2"));
    const auto headA = s.size(zA, QStringLiteral("PageHeaderBand_FontSize"));
    const auto detA = s.size(zA, QStringLiteral("DetailBand_FontSize"));
    const auto headB = s.size(zB, QStringLiteral("PageHeaderBand_FontSize"));
    const auto detB = s.size(zB, QStringLiteral("DetailBand_FontSize"));
    // A missing size stays missing, so the template's size is kept and not replaced by a bare 2; a
    // stored 10 gives 12.
    const auto plus2 = [](std::optional<int> v) { return v ? std::optional<int>(*v + 2) : std::nullopt; };
    // Only the stored text "16" selects the captions for six years; anything else, a missing key
    // included, gives those for ป.4-6.
    const bool six = s.read(zA, QStringLiteral("CalGPA16")).trimmed() == QLatin1String("16");
    // The height of the memos at the top of their band (level B's grids are lower).
    static const school::PerLevel<int> topMemoHeight{36, 28, 36};

    for (const report::ViewInfo &v : r.views()) {
        report::Object *o = v.object;
        if (v.kind == report::Kind::Line) {
            greyIfDotted(*o);
            continue;
        }
        if (v.kind == report::Kind::Rich) {
            o->setAttr(QStringLiteral("Font.Charset"), QStringLiteral("1"));
            continue;
        }
        if (v.kind != report::Kind::Memo)
            continue;
        const QString name = o->name();
        if (fontName != school::Nil)
            o->setFontName(fontName);
        o->setGapX(2);
        o->setAttr(QStringLiteral("ParagraphGap"), QStringLiteral("1"));
        // Rotated memos keep the template's height and skip the page and band sizes below. The
        // font name and the rules by memo name still reach them.
        const bool turned = o->rotation() != 0;
        const bool printed = o->page() && o->page()->kind() == report::Kind::Page;
        const QString band = o->band() ? o->band()->name() : QString();
        const bool dataBand = o->band() && (o->band()->bandType() == report::BandType::MasterData
                                            || o->band()->bandType() == report::BandType::DetailData);
        // These two keep a fixed width whatever their alignment. Since the other branch is skipped
        // for them, their height stays as in the template too.
        if (name.compare(QStringLiteral("Memo95"), Qt::CaseInsensitive) == 0
            || name.compare(QStringLiteral("Memo108"), Qt::CaseInsensitive) == 0) {
            o->setAutoWidth(false);
        } else if (!turned && printed) {
            // Cells of the grids (data rows, framed table cells) keep their column's width.
            if (o->hAlign() == report::HAlign::Left && !dataBand && o->frameSides() == 0)
                o->setAutoWidth(true);
            if (o->vAlign() == report::VAlign::Top)
                o->setHeight(topMemoHeight.of(level));
        }
        if (!turned) {
            const QString page = v.page;
            auto is = [&](std::initializer_list<const char *> names) {
                for (const char *n : names)
                    if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
                        return true;
                return false;
            };
            // On this page a memo in any other band gets the heading size of zone A, so no upright
            // memo here is passed over. With a heading size of 10, Memo49 gets 12.
            if (page.compare(QStringLiteral("Page1"), Qt::CaseInsensitive) == 0) {
                if (band.compare(QStringLiteral("ReportTitle1"), Qt::CaseInsensitive) == 0)
                    setSize(o, is({"Memo1"}) ? top1 : is({"Memo2", "Memo3", "Memo4"}) ? top2 : is({"Memo49"}) ? plus2(headA) : headA);
                else if (band.compare(QStringLiteral("MasterData1"), Qt::CaseInsensitive) == 0)
                    setSize(o, detA);
                else
                    setSize(o, headA);
            } else if (page.compare(QStringLiteral("Page2"), Qt::CaseInsensitive) == 0) {
                // Memo15 to Memo18 take their sizes from zone A, which matches the title of the
                // first page; the rest of this band follows zone B. Unlike on Page1, a memo that
                // fits none of these cases keeps its size.
                if (band.compare(QStringLiteral("ReportTitle3"), Qt::CaseInsensitive) == 0)
                    setSize(o, is({"Memo15", "Memo16", "Memo17"}) ? top2 : is({"Memo18"}) ? plus2(headA) : headB);
                else if (band.compare(QStringLiteral("MasterData2"), Qt::CaseInsensitive) == 0)
                    setSize(o, detB);
                else if (inside(name, QStringLiteral("MemoAB"), 1, 9) || inside(name, QStringLiteral("ABU"), 1, 9)
                         || inside(name, QStringLiteral("ABG"), 1, 9) || is({"Memo91", "DBStudentLETUNIT", "DBStudentLETGP"}))
                    setSize(o, detB);
            }
        }
        // By name, on any page.
        auto named = [&](const char *n) { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; };
        // At levels without this choice the four captions stay as the template has them.
        const bool spanChosen = level.choosesAverageSpan();
        if (spanChosen && named("Memo61"))
            o->setText(six ? QStringLiteral("หน่วยน้ำหนัก รวม(ป.1-6)") : QStringLiteral("หน่วยน้ำหนัก รวม(ป.4-6)"));
        else if (spanChosen && named("Memo63"))
            o->setText(six ? QStringLiteral("ผลการเรียนเฉลี่ย เฉลี่ย(ป.1-6)") : QStringLiteral("ผลการเรียนเฉลี่ย เฉลี่ย(ป.4-6)"));
        else if (spanChosen && named("Memo98"))
            o->setText(six ? QStringLiteral("ของผลการเรียนเฉลี่ยตลอด 6 ปี (ป.1-6)") : QStringLiteral("ของผลการเรียนเฉลี่ยตลอด 3 ปี (ป.4-6)"));
        else if (spanChosen && named("Memo91"))
            o->setText(six ? QStringLiteral("ผลการเรียนเฉลี่ยตลอด 6 ปี (ป.1-6)") : QStringLiteral("ผลการเรียนเฉลี่ยตลอด 3 ปี (ป.4-6)"));
        else if (named("Memo126") || named("Memo127"))
            setSize(o, s.size(zFS, QStringLiteral("Label53")));
        else if (named("Memo123") || named("Memo95"))
            setSize(o, s.size(zFS, QStringLiteral("Label29")));
        else if (named("Memo128"))
            setSize(o, s.size(zFS, QStringLiteral("Label54")));
        else if (named("Memo108"))
            setSize(o, s.size(zFS, QStringLiteral("Label31")));
        else if (named("Memo109"))
            setSize(o, s.size(zFS, QStringLiteral("Label32")));
        else if (named("Memo179_1") || named("Memo179") || named("Memo178")) {
            // Memo179 and Memo179_1 share one key. The text comes from zone FC and its size from
            // zone FS without the year, whereas the signature memos above read their sizes from
            // the zone with the year.
            const QString key = named("Memo178") ? QStringLiteral("Label178") : QStringLiteral("Label179");
            const QString text = s.read(level.settingsZone(QStringLiteral("FC")), key);
            // A missing or empty setting blanks the memo, so the template's own text does not get
            // printed.
            if (text == school::Nil || text.isEmpty()) {
                o->setText(QString());
            } else {
                o->setText(text);
                setSize(o, s.size(level.settingsZone(QStringLiteral("FS")), key));
            }
        }
    }
}

// The O-NET block: shown with its slots, or a single large dash across the empty block.
void onetSwitch(report::Report &r, bool shown)
{
    // Collects 49 names: the block's heading memo and six objects for each of the eight slots.
    // Those the template lacks are skipped.
    QStringList names{QStringLiteral("OBMEMO00")};
    for (int i = 1; i <= 8; ++i) {
        for (const char *p : {"OBCODE", "DEST", "OBMEMO", "SYT", "SYE"})
            names << QLatin1String(p) + QString::number(i);
        // The slot number comes before the final 1, so slot 3 gives "OBMEMO31".
        names << QLatin1String("OBMEMO") + QString::number(i) + QLatin1Char('1'); // the "ได้" caption of slot i
    }
    for (const QString &n : names)
        if (report::Object *o = r.find(n))
            o->setVisible(shown);
    if (shown)
        return;
    // SYE4 has just been hidden with the other slots and is shown again to carry the dash, so this
    // has to come after the loop.
    if (report::Object *dash = r.find(QStringLiteral("SYE4"))) {
        dash->setVisible(true);
        dash->setLeft(218);
        dash->setTop(310);
        dash->setFontSize(16);
        // Unties the memo from its data field, so that it holds the dash set next and not a
        // student's value.
        dash->setAttr(QStringLiteral("DataField"), QString());
        r.setMemoText(QStringLiteral("SYE4"), QStringLiteral("-"));
    }
}

// Only a missing setting takes the fallback; one stored as empty text stays empty.
QString orDefault(const QString &value, const QString &fallback) { return value == school::Nil ? fallback : value; }

// The one margin setting of each page (the print-settings dialog's) goes onto the page and into
// its parameter memos; a missing one keeps the template's margin and the memo's "0.29".
void margins(report::Report &r, db::Database &db, const school::Level &level)
{
    // Covers four margins, top and bottom of both pages. The memo is filled even when the template
    // lacks the page, and a page without a usable setting is left alone.
    for (const bool front : {true, false}) {
        report::Object *page = r.find(front ? QStringLiteral("Page1") : QStringLiteral("Page2"));
        const QString prefix = front ? QStringLiteral("P1") : QStringLiteral("P2");
        for (const bool top : {true, false}) {
            const std::optional<double> mm = pp1Margin(db, level, front, top);
            const QString key = top ? QStringLiteral("Topmargin") : QStringLiteral("Bottommargin");
            r.setMemoText(prefix + key, mm ? core::generalNumberText(*mm) : QStringLiteral("0.29"));
            if (page && mm)
                page->setAttr(top ? QStringLiteral("TopMargin") : QStringLiteral("BottomMargin"), core::generalNumberText(*mm));
        }
    }
}

// Fills six memos for each side, with P1 standing for zone A and P2 for zone B: DetailBand_Height
// of zone B goes to "P2DetailBand_Height", or "18" when it is missing. TypeColum is the exception,
// with the side at the end of the name, as in "TypeColumA".
void layoutMemos(report::Report &r, Store &s, const school::Level &level)
{
    struct Key {
        const char *memo, *key, *fallback;
    };
    static const Key keys[] = {{"TypeColum", "TypeColum", "0"},
                               {"DetailBand_Height", "DetailBand_Height", "18"},
                               {"PageHeaderBand_FontName", "PageHeaderBand_FontName", "TH SarabunPSK"},
                               {"PageHeaderBand_FontSize", "PageHeaderBand_FontSize", "10"},
                               {"DetailBand_FontName", "DetailBand_FontName", "TH SarabunPSK"},
                               {"DetailBand_FontSize", "DetailBand_FontSize", "10"}};
    for (const char *side : {"A", "B"}) {
        const QString zone = level.settingsZone(QLatin1String(side));
        const QString prefix = QLatin1String(side) == QLatin1String("A") ? QStringLiteral("P1") : QStringLiteral("P2");
        for (const Key &k : keys) {
            const QString memo = QLatin1String(k.memo) == QLatin1String("TypeColum")
                                     ? QStringLiteral("TypeColum") + QLatin1String(side)
                                     : prefix + QLatin1String(k.memo);
            r.setMemoText(memo, orDefault(s.read(zone, QLatin1String(k.key)), QLatin1String(k.fallback)));
        }
    }
}

// Fills the signature memos and must run after stylePass(), because on an original without names
// it clears memos that stylePass() has filled.
void signatures(report::Report &r, Store &s, const PrintContext &ctx, const school::Level &level, const QString &year,
                bool original)
{
    // A copy carries the names in any case; an original does so only when PrintPA is exactly
    // "True".
    const bool names = !original || s.read(level.settingsZone(QStringLiteral("B")), QStringLiteral("PrintPA")) == QLatin1String("True");
    // The two pictures depend on the kind of print alone; PrintPA does not bring them back on an
    // original.
    for (const char *p : {"Picture1", "Picture13"})
        if (report::Object *o = r.find(QLatin1String(p)))
            o->setVisible(!original);
    auto person = [&](const QString &name) {
        return (!names || name.isEmpty()) ? EmptyName : QStringLiteral("( ") + name + QStringLiteral(" )");
    };
    r.setFittedMemoText(QStringLiteral("Memo126"), person(ctx.particulars().st[8]));
    r.setFittedMemoText(QStringLiteral("Memo127"), person(ctx.particulars().st[8]));
    // The captions of the posts are not withheld on an original. An empty one is replaced by a
    // general title, here and for Memo108.
    const QString registrar = ctx.particulars().st[10].isEmpty() ? QStringLiteral("นายทะเบียน") : ctx.particulars().st[10];
    r.setFittedMemoText(QStringLiteral("Memo123"), registrar);
    r.setFittedMemoText(QStringLiteral("Memo95"), registrar);
    r.setFittedMemoText(QStringLiteral("Memo128"), person(ctx.particulars().st[7]));
    r.setFittedMemoText(QStringLiteral("Memo108"),
                        ctx.particulars().st[9].isEmpty() ? QStringLiteral("ผู้อำนวยการ/อาจารย์ใหญ่/ครูใหญ่")
                                                          : ctx.particulars().st[9]);
    QString date = DateLine;
    if (names) {
        // Here Label32 is the date text, in the zone of the year; the same key in the FS zone of
        // the year is the font size of Memo109. A missing or empty text leaves the line to be
        // filled in by hand.
        const QString stored = s.read(level.settingsZone(year), QStringLiteral("Label32"));
        if (stored != school::Nil && !stored.isEmpty())
            date = stored;
    } else {
        // Takes back the texts that stylePass() gave these three memos.
        for (const char *p : {"Memo179_1", "Memo179", "Memo178"})
            r.setMemoText(QLatin1String(p), QString());
    }
    r.setMemoText(QStringLiteral("Memo109"), date);
}

} // namespace

QString pp1Family(const school::Level &level) { return level.transcriptFamily(); }

// Ends in a slash, so a file name can be appended directly.
QString pp1Folder(const school::Level &level)
{
    return QStringLiteral("Report/PP1Std%1/").arg(level.code());
}

// Gives nothing for a missing key, for text that is no number and for a number out of range;
// margins() then leaves the page's own margin in place.
std::optional<double> pp1Margin(db::Database &db, const school::Level &level, bool front, bool top)
{
    const QString text = school::readSetting(db, pp1MarginZone(level, front), top ? QStringLiteral("Topmargin") : QStringLiteral("Bottommargin"));
    if (text == school::Nil)
        return std::nullopt;
    const std::optional<double> v = school::settingNumber(text);
    // Accepts values above 0 up to and including 100. Writing the test as not greater than 0
    // refuses a NaN too, which would pass a plain comparison with 0 or less.
    if (!v || !(*v > 0) || *v > 100)
        return std::nullopt;
    return v;
}

QByteArray pp1BuiltInTemplate(const school::Level &level)
{
    // Resources in a static library are not registered by themselves, so this has to come before
    // the file is opened; calling it again does no harm.
    initPrintingResources();
    QFile f(QStringLiteral(":/printing/PP1Std%1.fr3").arg(level.code()));
    // A level without a template in the resources gives an empty array, so callers must check for
    // that.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Any text other than the front and back choices means both pages, an empty one included. The
// front page in four columns counts as the front here; preparePp1() passes on the number of
// columns separately.
Pp1Pages pp1Pages(const QString &pages)
{
    if (pages == QStringLiteral("หน้าแรก") || pages == Pp1FrontFourColumns)
        return Pp1Pages::Front;
    if (pages == QStringLiteral("หน้าหลัง"))
        return Pp1Pages::Back;
    return Pp1Pages::Both;
}

// Anything but this one word is treated as a copy, which prints the pictures and the names.
bool pp1Original(const QString &copys)
{
    return copys.compare(QStringLiteral("ต้นฉบับ"), Qt::CaseInsensitive) == 0;
}

// Uses the same test as the printing, so the hint and the result agree on which texts mean an
// original.
QString pp1CopyHint(const QString &copys)
{
    if (pp1Original(copys))
        return QStringLiteral("ต้นฉบับ: พิมพ์ลงบนแบบพิมพ์ ปพ.1 ที่พิมพ์มาแล้ว จึงเว้นหัวเรื่อง ตราสัญลักษณ์ เลขที่ "
                              "และชื่อผู้ลงนามที่แบบพิมพ์มีอยู่แล้ว (บนกระดาษเปล่าจะดูไม่ครบ)");
    return QStringLiteral("สำเนา: พิมพ์ลงบนกระดาษเปล่า ครบทั้งหัวเรื่อง ตราสัญลักษณ์ เลขที่ และชื่อผู้ลงนาม");
}

// Run this before preparePp1(), which neither stages nor clears students itself. The rowids of the
// staged rows become the order in which the students are printed.
int stagePp1(db::Database &db, const school::Level &level, const QString &cohortYear, const QList<qint64> &studentIds)
{
    clearWorkTables(db);
    return stageStudents(db, level, cohortYear, studentIds);
}

// Copies every row at once, so the result no longer needs the dataset. Fields with a display
// format are stored as their shown text, the others as their raw value.
std::shared_ptr<report::DataSource> datasetSource(db::Dataset &ds)
{
    const QStringList names = ds.fieldNames();
    QList<QVariantList> rows;
    rows.reserve(ds.rowCount());
    for (int r = 0; r < ds.rowCount(); ++r) {
        QVariantList row;
        row.reserve(names.size());
        for (int f = 0; f < names.size(); ++f) {
            const db::Field field = ds.field(f);
            row << (field.displayFormat().isEmpty() ? ds.valueAt(r, f) : QVariant(ds.displayTextAt(r, f)));
        }
        rows << row;
    }
    return std::make_shared<report::MemoryDataSource>(names, rows);
}

namespace {

// The rows of an open dataset that it keeps: the values are read from it as asked for, those of
// a field with a display format as shown (each made once for the row last asked for).
class HeldDatasetSource : public report::DataSource {
public:
    // Which fields have a display format is noted here once, so formats must be set before the
    // dataset is handed over. The field names are read from m_dataset after the move, which works
    // because that member is declared first.
    explicit HeldDatasetSource(std::unique_ptr<db::Dataset> dataset) : m_dataset(std::move(dataset)), m_names(m_dataset->fieldNames())
    {
        for (int f = 0; f < m_names.size(); ++f)
            m_formatted << !m_dataset->field(f).displayFormat().isEmpty();
        m_shown.resize(m_names.size());
    }
    QStringList fieldNames() const override { return m_names; }
    int rowCount() const override { return m_dataset->rowCount(); }
    QVariant value(int row, int field) const override
    {
        // A row or field out of range gives an invalid value and does not reach the dataset.
        if (row < 0 || row >= rowCount() || field < 0 || field >= m_names.size())
            return {};
        if (!m_formatted[field])
            return m_dataset->valueAt(row, field);
        // The shown texts belong to one row, so moving to another row drops them. Reading a row
        // field by field formats each value at most once, while jumping between rows formats
        // again.
        if (row != m_shownRow) {
            m_shownRow = row;
            m_shown.fill(std::nullopt);
        }
        std::optional<QVariant> &shown = m_shown[field];
        if (!shown)
            shown = QVariant(m_dataset->displayTextAt(row, field));
        return *shown;
    }

private:
    std::unique_ptr<db::Dataset> m_dataset;
    QStringList m_names;
    QList<bool> m_formatted;
    // Changed by value(), which is const, so these two have to be mutable. The -1 matches no row,
    // so the first request starts with empty texts.
    mutable int m_shownRow = -1;
    mutable QList<std::optional<QVariant>> m_shown;
};

} // namespace

std::shared_ptr<report::DataSource> stagedStudentsSource(db::Database &db, const school::Level &level)
{
    auto students = std::make_unique<db::Dataset>(db);
    students->setTable(FrxStudent);
    classwin::addStudentCalculatedFields(*students, level);
    // The callback keeps a reference to the level, so the level must live as long as the returned
    // source, which still reads from the dataset while pages are made.
    students->events.onCalcFields = [&level](db::Dataset &d) { classwin::calcStudentFields(d, level, QDate::currentDate()); };
    // Staging order, the same order in which preparePp1() lists the keys for the detail tables.
    students->setOrderBy(QStringLiteral("rowid"));
    students->open();
    // Has to come before the source is made, because its constructor notes which fields have a
    // format.
    classwin::setStudentFieldFormats(*students);
    return std::make_shared<HeldDatasetSource>(std::move(students));
}

// Gives nothing when the cohort has no picture table, so the caller can leave the binding out.
// Otherwise the pictures are tied to the master's rows by SCLINK, in order of STD_ID.
std::optional<report::DatasetBinding> studentPhotos(db::Database &db, const school::Level &level, const QString &cohortYear,
                                                    const QString &master)
{
    const QString photos = level.tableName(cohortYear, QStringLiteral("Student_SubPicture"));
    if (!db.tableExists(photos))
        return std::nullopt;
    const QString key = QStringLiteral("SCLINK");
    return report::DatasetBinding{report::queryDataSource(db, QStringLiteral("SELECT SCLINK, %1, STD_ID FROM %2 ORDER BY STD_ID")
                                                                  .arg(level.photoColumn(), db::quoteIdent(photos))),
                                  {}, master, key, key};
}

// Expects a loaded template and students already staged. It changes the report in place and
// rebuilds the line tables.
void preparePp1(report::Report &r, const PrintContext &ctx, const school::Level &level, const QString &cohortYear,
                const QString &pages, const QString &copys, core::Progress *progress,
                std::shared_ptr<report::DataSource> header)
{
    db::Database &db = ctx.database();
    Store s(db);
    // Comes before the other steps because it sets texts that signatures() may clear again.
    stylePass(r, s, level, cohortYear);

    // O-NET: the cohort's subject set for the script, the block on or off.
    r.setMemoText(QStringLiteral("ONET_5_8"), s.read(level.settingsZone(QStringLiteral("A") + cohortYear), QStringLiteral("ONET_5_8")).trimmed());
    // Only "True" shows the block; a missing setting gives the dash.
    onetSwitch(r, s.read(level.settingsZone(QStringLiteral("B")), QStringLiteral("DisplayO-NET")) == QLatin1String("True"));

    r.setMemoText(QStringLiteral("Memo48"), ctx.appPath());
    r.setMemoText(QStringLiteral("STYEAR"), cohortYear);
    layoutMemos(r, s, level);
    margins(r, db, level);
    signatures(r, s, ctx, level, cohortYear, pp1Original(copys));

    const Pp1Pages which = pp1Pages(pages);
    // Cleared for every other choice, so a report prepared a second time does not keep the "4"
    // from before.
    r.setMemoText(QStringLiteral("FrontColumns"), pages == Pp1FrontFourColumns ? QStringLiteral("4") : QString());
    // Each page is hidden only when the other one alone was chosen, so Both leaves the two
    // visible.
    r.setPageVisible(QStringLiteral("Page1"), which != Pp1Pages::Back);
    r.setPageVisible(QStringLiteral("Page2"), which != Pp1Pages::Front);

    r.setFittedMemoText(QStringLiteral("MaStNAME"), ctx.particulars().name);
    r.setFittedMemoText(QStringLiteral("MaSt2"), ctx.particulars().st[2]);
    r.setFittedMemoText(QStringLiteral("MaSt3"), ctx.particulars().st[3]);
    r.setFittedMemoText(QStringLiteral("MaSt4"), ctx.particulars().st[4]);
    r.setFittedMemoText(QStringLiteral("MaSt5"), ctx.particulars().st[5]);
    r.setFittedMemoText(QStringLiteral("MaSt6"), ctx.particulars().st[6]);
    r.setMemoText(QStringLiteral("Memo86"), ctx.appPath());
    r.setFittedMemoText(QStringLiteral("Memo10"), school::serviceAreaCaption(ctx.particulars().st[12]));

    LineSpans spans;
    // Fills the line tables and the spans, so it has to run before the line tables are bound
    // below.
    buildLineTables(db, level, cohortYear, BuildMode::PP1, readBuildSettings(db, level, cohortYear), progress, &spans);

    // Removes earlier bindings, so that a report prepared again does not keep sources from its
    // last run.
    r.clearDatasets();
    // The school details are optional; without them the dataset is simply not bound.
    if (header)
        r.bindDataset(QStringLiteral("รายละเอียดโรงเรียน"), std::move(header));
    r.bindDataset(QStringLiteral("DBStudent"), stagedStudentsSource(db, level));
    // The details are read a few students at a time as the pages are made, so that a whole
    // school's lines are never held at once.
    QStringList students;
    // The keys are listed in the order of the DBStudent rows, so the details read ahead belong to
    // the students whose pages come next.
    for (const QVariantList &row : db.rows(QStringLiteral("SELECT SCLINK FROM %1 ORDER BY rowid").arg(db::quoteIdent(FrxStudent))))
        students << row.value(0).toString();
    const QString master = QStringLiteral("DBStudent"), key = QStringLiteral("SCLINK");
    auto detail = [&](const QString &table, const QString &columns, const QString &orderBy) {
        return report::DatasetBinding{report::keyedTableSource(db, db::quoteIdent(table), columns, key, orderBy, students), {},
                                      master, key, key};
    };
    // The build tells where each student's lines lie, so the line tables are not read for it.
    auto lines = [&](const QString &table, const QString &columns) {
        // Lines are read in rowid order, the order they were written in. The spans are looked up
        // by table name and tell the source which rowids belong to a student.
        return report::DatasetBinding{report::keyedTableSource(db, db::quoteIdent(table), columns, key, QStringLiteral("rowid"), students,
                                                               spans.value(table)),
                                      {}, master, key, key};
    };
    // The columns the build writes; the others of the line tables stay empty and read so
    // through the missing field as well.
    QStringList lineColumns;
    for (const QString &c : workTableLineColumns())
        lineColumns << db::quoteIdent(c);
    // Dropping the first three letters gives the dataset names: FrxGP becomes DBTableGP and
    // FrxGPExp becomes DBTableGPExp.
    for (const QString &t : {FrxGP, FrxGPT, FrxGPExp})
        r.bindDataset(QStringLiteral("DBTable") + t.mid(3), lines(t, lineColumns.join(QLatin1Char(','))));
    r.bindDataset(QStringLiteral("DBTableO_NET"),
                  detail(level.tableName(cohortYear, QStringLiteral("Edu_O_NET")), QStringLiteral("*"), QStringLiteral("STD_ID")));
    r.bindDataset(QStringLiteral("StudentSubPicture"),
                  detail(level.tableName(cohortYear, QStringLiteral("Student_SubPicture")),
                         QStringLiteral("SCLINK, %1, STD_ID").arg(level.photoColumn()), QStringLiteral("STD_ID")));
    // The student rows drive the report; the detail sets bound above follow the current student
    // through SCLINK.
    r.setMainDataset(master);
    r.setAppPath(ctx.appPath());
}

// The template is loaded first because the preparation looks up its objects by name. The caller
// owns the returned report, and the students must have been staged before this call.
std::unique_ptr<report::Report> pp1Report(const QByteArray &templateXml, const PrintContext &ctx, const school::Level &level,
                                          const QString &cohortYear, const QString &pages, const QString &copys,
                                          core::Progress *progress, std::shared_ptr<report::DataSource> header)
{
    auto r = std::make_unique<report::Report>();
    r->loadXml(templateXml);
    preparePp1(*r, ctx, level, cohortYear, pages, copys, progress, std::move(header));
    return r;
}

} // namespace printing
