/*
 * Moves the transcript's print settings between a settings struct and the key/value store, and
 * gives the values its reset buttons put in. One per-level table holds the differences between the
 * three levels, and loading, storing and resetting all consult it or the zone names built from it.
 * Loading starts from the designed values and overlays what is stored; the resets change the
 * struct alone, so nothing they choose reaches the store until storePp1Settings runs. Load and
 * store must use the same level and cohort year, since both choose the zones.
 */
#include "printing/Pp1Settings.h"

#include "core/NumberPattern.h"
#include "school/Settings.h"

namespace printing {

namespace {

// What the transcript's settings do differently at each level.
struct TranscriptSettingsRules {
    QString frontMargins, backMargins; // zone parts of the pages' margins (level B: with the pages' other keys)
    int layouts; // layout items: "ต่อเนื่อง", "แถวละ 1 ปี" and at level A "แถวละ 2 ปี"
    int designedLayout;     // the layout the dialog shows before it loads: level A two years, else continuous
    bool calGpaUnlessFalse; // level A computes unless "False" is stored; B and C on "True" or a missing key
    int cutAv;              // CutAV when no whole number is stored: level A rounds, B and C cut
    bool resetShowsONet;    // a back-page reset shows the O-NET block (levels A and C; B leaves it)
    // Expects a year without surrounding blanks, because it is compared as text; resetBack trims
    // it first.
    QString (*resetONetSet)(const QString &academicYear); // the O-NET subjects a back-page reset gives
};

const TranscriptSettingsRules &transcriptSettingsRules(const school::Level &level)
{
    // The entries are positional: levels A, B and C in that order. The table is built once and
    // lives as long as the program, so the returned reference stays valid.
    static const school::PerLevel<TranscriptSettingsRules> table{
        {.frontMargins = QStringLiteral("PP1A"),
         .backMargins = QStringLiteral("PP1B"),
         .layouts = 3,
         .designedLayout = 2,
         .calGpaUnlessFalse = true,
         .cutAv = 0,
         .resetShowsONet = true,
         .resetONetSet = [](const QString &) { return QStringLiteral("4"); }},
        {.frontMargins = QStringLiteral("A"),
         .backMargins = QStringLiteral("B"),
         .layouts = 2,
         .designedLayout = 0,
         .calGpaUnlessFalse = false,
         .cutAv = 1,
         .resetShowsONet = false,
         .resetONetSet =
             [](const QString &year) {
                 // Text comparison orders four-digit years correctly. At level B "2561" gives "4",
                 // "2559" gives "5" and "2557" gives "8"; an empty year also ends at "8".
                 return year >= QLatin1String("2560")                                   ? QStringLiteral("4")
                     : (year == QLatin1String("2558") || year == QLatin1String("2559")) ? QStringLiteral("5")
                                                                                        : QStringLiteral("8");
             }},
        {.frontMargins = QStringLiteral("PP1A"),
         .backMargins = QStringLiteral("PP1B"),
         .layouts = 2,
         .designedLayout = 0,
         .calGpaUnlessFalse = false,
         .cutAv = 1,
         .resetShowsONet = true,
         .resetONetSet = [](const QString &year) {
             // Level C has one boundary: "2557" gives "8", while "2558" and all later four-digit
             // years give "5".
             return year < QLatin1String("2558") ? QStringLiteral("8") : QStringLiteral("5");
         }}};
    return table.of(level);
}

// The zone names one load or store works with, built in one place so that both address the same
// keys.
struct Zones {
    QString a, b, frontMargins, backMargins, onet, signatures;
};

Zones zones(const school::Level &level, const QString &year)
{
    Zones z;
    z.a = level.settingsZone(QStringLiteral("A"));
    z.b = level.settingsZone(QStringLiteral("B"));
    z.frontMargins = pp1MarginZone(level, true);
    z.backMargins = pp1MarginZone(level, false);
    // The year is part of the zone name, so each cohort keeps its own O-NET set and signature
    // sizes, while the page settings are shared by all cohorts of the level.
    z.onet = level.settingsZone(QStringLiteral("A") + year);
    z.signatures = level.settingsZone(QStringLiteral("FS") + year);
    return z;
}

std::optional<int> whole(const QString &v) { return school::settingWholeNumber(v); }

// Overwrites the target only with a stored whole number. A missing key or other text leaves the
// value the caller put there, which is how the designed sizes survive a load.
void size(const QString &v, int &into)
{
    if (v == school::Nil)
        return;
    if (const auto n = whole(v))
        into = *n;
}

// Unlike the sizes, a margin never keeps its designed value: 0.2 or 0.38 becomes 7.94 when no
// number is stored.
double margin(const QString &v) { return school::settingNumber(v).value_or(7.94); }

QString flag(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }
QString decimalText(double v) { return core::generalNumberText(v); }

// Expects p to hold the designed values already, since sizes and height are only replaced by
// usable stored numbers.
void loadPage(db::Database &db, const QString &zone, const QString &marginZone, Pp1PageSettings &p)
{
    auto read = [&db](const QString &z, const char *key) { return school::readSetting(db, z, QLatin1String(key)); };
    size(read(zone, "PageHeaderBand_FontSize"), p.header);
    size(read(zone, "DetailBand_FontSize"), p.detail);
    size(read(zone, "DetailBand_Height"), p.height);
    p.top = margin(read(marginZone, "Topmargin"));
    p.bottom = margin(read(marginZone, "Bottommargin"));
    // Without a stored whole number the layout becomes 0, continuous, whatever p held before; at
    // level A that replaces the designed 2.
    p.layout = whole(read(zone, "TypeColum")).value_or(0);
    // Only the exact text "True" switches it on, so a missing key gives false.
    p.classText = read(zone, "DisplayClass") == QLatin1String("True");
}

// Counterpart of loadPage: the keys and the split between the two zones must match there, or a
// stored value is not found again.
void storePage(db::Database &db, const QString &zone, const QString &marginZone, const Pp1PageSettings &p)
{
    auto write = [&db](const QString &z, const char *key, const QString &value) { school::writeSetting(db, z, QLatin1String(key), value); };
    write(zone, "DisplayClass", flag(p.classText));
    write(zone, "PageHeaderBand_FontSize", QString::number(p.header));
    write(zone, "DetailBand_FontSize", QString::number(p.detail));
    write(zone, "DetailBand_Height", QString::number(p.height));
    write(marginZone, "Topmargin", decimalText(p.top));
    write(marginZone, "Bottommargin", decimalText(p.bottom));
    write(zone, "TypeColum", QString::number(p.layout));
}

// The sizes, height, margins and layout a page reset gives.
void resetPage(Pp1PageSettings &p, const school::Level &level, bool sarabun)
{
    p.header = sarabun ? 13 : 12;
    p.detail = sarabun ? 11 : 10;
    p.height = 16;
    p.top = p.bottom = 7.94;
    p.layout = transcriptSettingsRules(level).layouts - 1; // the widest: two years a row at level A, one at B and C
    p.classText = true;
}

} // namespace

// zones() takes the margin zones from here too, so a changed table entry moves loading and storing
// together.
QString pp1MarginZone(const school::Level &level, bool front)
{
    const TranscriptSettingsRules &r = transcriptSettingsRules(level);
    return level.settingsZone(front ? r.frontMargins : r.backMargins);
}

// Layout values count from 0, so the highest valid one is this count less one: 2 at level A, 1 at
// B and C.
int layoutItems(const school::Level &level) { return transcriptSettingsRules(level).layouts; }

Pp1Settings designedPp1Settings(const school::Level &level)
{
    Pp1Settings s;
    // Replaces the struct's own default of 2, which is an item only level A has.
    s.front.layout = s.back.layout = transcriptSettingsRules(level).designedLayout;
    return s;
}

// Leaves signatureSize empty, so storing freshly loaded settings does not touch the signature
// captions.
Pp1Settings loadPp1Settings(db::Database &db, const school::Level &level, const QString &cohortYear)
{
    const Zones z = zones(level, cohortYear);
    auto read = [&db](const QString &zone, const char *key) { return school::readSetting(db, zone, QLatin1String(key)); };
    Pp1Settings s = designedPp1Settings(level);
    const TranscriptSettingsRules &r = transcriptSettingsRules(level);
    if (level.choosesAverageSpan())
        s.gpa16 = read(z.a, "CalGPA16").trimmed() == QLatin1String("16");
    const QString onet = read(z.onet, "ONET_5_8").trimmed();
    // Anything but "4" or "5", a missing key included, is read as "8".
    s.onetSet = (onet == QLatin1String("4") || onet == QLatin1String("5")) ? onet : QStringLiteral("8");
    const QString calGpa = read(z.a, "CalGPA");
    // The two rules part on odd text: a stored "yes" computes at level A but not at B or C.
    s.calGpa = r.calGpaUnlessFalse ? calGpa.trimmed() != QLatin1String("False")
                                   : (calGpa == QLatin1String("True") || calGpa == school::Nil);
    // The fallback comes from the level's table, not from the designed value: 0 at level A, 1 at B
    // and C.
    s.cutAv = whole(read(z.a, "CutAV")).value_or(r.cutAv);
    size(read(z.a, "PageHeaderBand_FontSizeTop1"), s.titleSize);
    size(read(z.a, "PageHeaderBand_FontSizeTop2"), s.formSize);
    if (const QString f = read(z.a, "PageHeaderBand_FontName"); f != school::Nil)
        s.fontName = f;
    loadPage(db, z.a, z.frontMargins, s.front);
    loadPage(db, z.b, z.backMargins, s.back);
    s.printNames = read(z.b, "PrintPA") == QLatin1String("True");
    s.onet = read(z.b, "DisplayO-NET") == QLatin1String("True");
    return s;
}

void storePp1Settings(db::Database &db, const school::Level &level, const QString &cohortYear, const Pp1Settings &s)
{
    const Zones z = zones(level, cohortYear);
    auto write = [&db](const QString &zone, const char *key, const QString &value) {
        school::writeSetting(db, zone, QLatin1String(key), value);
    };
    write(z.onet, "ONET_5_8", s.onetSet);
    // Only a level that offers the choice reads or writes this key; elsewhere gpa16 keeps its
    // default.
    if (level.choosesAverageSpan())
        write(z.a, "CalGPA16", s.gpa16 ? QStringLiteral("16") : QStringLiteral("46"));
    write(z.a, "CalGPA", flag(s.calGpa));
    write(z.a, "CutAV", QString::number(s.cutAv));
    write(z.a, "PageHeaderBand_FontSizeTop1", QString::number(s.titleSize));
    write(z.a, "PageHeaderBand_FontSizeTop2", QString::number(s.formSize));
    write(z.a, "PageHeaderBand_FontName", s.fontName);
    storePage(db, z.a, z.frontMargins, s.front);
    write(z.b, "PrintPA", flag(s.printNames));
    write(z.b, "DisplayO-NET", flag(s.onet));
    storePage(db, z.b, z.backMargins, s.back);
    // Set only by a front or back reset; one size then goes to all five captions of this cohort.
    if (s.signatureSize)
        for (const char *key : {"Label53", "Label29", "Label54", "Label31", "Label32"})
            write(z.signatures, key, QString::number(*s.signatureSize));
}

// Touches the two title sizes only; the font name stays as chosen.
void resetHeader(Pp1Settings &s, bool sarabun)
{
    s.titleSize = sarabun ? 18 : 17;
    s.formSize = sarabun ? 15 : 14;
}

void resetFront(Pp1Settings &s, const school::Level &level, bool sarabun)
{
    s.titleSize = sarabun ? 18 : 17;
    // Without the Sarabun font this is 13, while resetHeader gives 14, so the two resets are not
    // interchangeable.
    s.formSize = sarabun ? 15 : 13;
    s.fontName = sarabun ? QStringLiteral("TH SarabunPSK") : QStringLiteral("FreesiaUPC");
    resetPage(s.front, level, sarabun);
    s.signatureSize = sarabun ? 13 : 12;
    s.calGpa = true;
    // Cuts at every level, although a missing key at level A loads as 0, round.
    s.cutAv = 1;
}

void resetBack(Pp1Settings &s, const school::Level &level, bool sarabun, const QString &academicYear)
{
    resetPage(s.back, level, sarabun);
    s.signatureSize = sarabun ? 13 : 12;
    s.printNames = false;
    const TranscriptSettingsRules &r = transcriptSettingsRules(level);
    // Where the table says no, as at level B, the user's current choice for the block stays.
    if (r.resetShowsONet)
        s.onet = true;
    // Follows the academic year passed in, yet storePp1Settings files the result under the cohort
    // year.
    s.onetSet = r.resetONetSet(academicYear.trimmed());
}

} // namespace printing
