/*
 * Keeps the tree of report objects, each with its raw attribute list and parsed copies of the
 * properties read often. Changes to attributes end in setAttr, which updates the list, raises the
 * revision counters and then lets parse refresh the parsed copy, so the two stay in step. The
 * layout compares these revisions to tell whether what it has cached still holds. A parent owns
 * its children, while the link back to the parent is a plain pointer. One further counter, shared
 * by all objects, follows changes of position, size, visibility and tree structure.
 */
#include "report/Model.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>

namespace report {

// Red sits in the lowest byte and blue in the third: 0x00FF8000 gives red 0, green 128, blue 255.
// kNoColor gives an invalid QColor, which the layout takes as no fill.
QColor fromDelphiColor(quint32 value)
{
    if (value == kNoColor)
        return {};
    if (value & 0xFF000000u) // system colours: treat as black text / white window
        return value == 0xFF000005u ? QColor(Qt::white) : QColor(Qt::black);
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QString formatNumber(double v)
{
    // Whole numbers take a short path without decimals: 12.0000000001 becomes "12" and -0.0
    // becomes "0". The 1e15 bound keeps the value well inside qint64.
    if (std::abs(v - std::round(v)) < 1e-9 && std::abs(v) < 1e15)
        return QString::number(qint64(std::llround(v)));
    // Infinity and NaN fail the test above, as their difference is NaN, and must leave here: their
    // text has no digits at the places read below.
    if (!std::isfinite(v))
        return QString::number(v, 'g', 15);
    // The text QString::number(v, 'g', 15) gives, without Qt's general conversion (scripts set
    // geometry a few hundred times a page). Both round to the nearest 15 digits; at a tie Qt rounds
    // up and std::to_chars to even, so a value whose 17 digits end in "50" (every tie does) is
    // left to Qt.
    char text[40];
    std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 16); // "-d.dddddddddddddddde+X"
    // The first digit is at [0] and the point at [1], so from the second digit on, digit n stands
    // at [n]. For 0.1 + 0.2 the 17 digits end in "04", so the quick path is taken and gives "0.3".
    const char *digits = text + (v < 0 ? 1 : 0); // the 16th and 17th digits at [16] and [17]
    if (digits[16] == '5' && digits[17] == '0')
        return QString::number(v, 'g', 15);
    const auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 15);
    // to_chars writes no terminating zero, so the length must come from the end pointer it
    // returns.
    return QString::fromLatin1(text, written.ptr - text);
}

namespace {

// Starts at 1, so a holder can keep 0 for "not taken yet". Relaxed order is enough because the
// number guards no other data.
std::atomic<quint64> g_geometryRevision{1};
void geometryChanged() { g_geometryRevision.fetch_add(1, std::memory_order_relaxed); }

struct TypeInfo { Kind kind; BandType band; };

// Turns a type name into its kind and, for bands, the band type. An unknown name is not refused:
// it becomes Kind::Other, so the object keeps its place in the tree and the layout prints nothing
// for it.
TypeInfo classify(const QString &type)
{
    static const QHash<QString, TypeInfo> table = {
        {QStringLiteral("TfrxReport"), {Kind::Report, BandType::None}},
        {QStringLiteral("TfrxReportPage"), {Kind::Page, BandType::None}},
        {QStringLiteral("TfrxDataPage"), {Kind::DataPage, BandType::None}},
        {QStringLiteral("TfrxDialogPage"), {Kind::DialogPage, BandType::None}},
        {QStringLiteral("TfrxReportTitle"), {Kind::Band, BandType::ReportTitle}},
        {QStringLiteral("TfrxReportSummary"), {Kind::Band, BandType::ReportSummary}},
        {QStringLiteral("TfrxPageHeader"), {Kind::Band, BandType::PageHeader}},
        {QStringLiteral("TfrxPageFooter"), {Kind::Band, BandType::PageFooter}},
        {QStringLiteral("TfrxColumnHeader"), {Kind::Band, BandType::ColumnHeader}},
        {QStringLiteral("TfrxColumnFooter"), {Kind::Band, BandType::ColumnFooter}},
        {QStringLiteral("TfrxHeader"), {Kind::Band, BandType::Header}},
        {QStringLiteral("TfrxFooter"), {Kind::Band, BandType::Footer}},
        {QStringLiteral("TfrxMasterData"), {Kind::Band, BandType::MasterData}},
        {QStringLiteral("TfrxDetailData"), {Kind::Band, BandType::DetailData}},
        {QStringLiteral("TfrxSubdetailData"), {Kind::Band, BandType::SubdetailData}},
        {QStringLiteral("TfrxGroupHeader"), {Kind::Band, BandType::GroupHeader}},
        {QStringLiteral("TfrxGroupFooter"), {Kind::Band, BandType::GroupFooter}},
        {QStringLiteral("TfrxChild"), {Kind::Band, BandType::Child}},
        {QStringLiteral("TfrxOverlay"), {Kind::Band, BandType::Overlay}},
        {QStringLiteral("TfrxMemoView"), {Kind::Memo, BandType::None}},
        {QStringLiteral("TfrxSysMemoView"), {Kind::Memo, BandType::None}},
        {QStringLiteral("TfrxLineView"), {Kind::Line, BandType::None}},
        {QStringLiteral("TfrxShapeView"), {Kind::Shape, BandType::None}},
        {QStringLiteral("TfrxPictureView"), {Kind::Picture, BandType::None}},
        {QStringLiteral("TfrxRichView"), {Kind::Rich, BandType::None}},
        {QStringLiteral("TfrxBarCodeView"), {Kind::Barcode, BandType::None}},
    };
    auto it = table.constFind(type);
    if (it != table.constEnd())
        return *it;
    // Dialog controls are known by the shape of their name alone, so "TfrxButtonControl" needs no
    // row in the table.
    if (type.startsWith(QLatin1String("Tfrx")) && type.endsWith(QLatin1String("Control")))
        return {Kind::Control, BandType::None};
    return {Kind::Other, BandType::None};
}

// Only "True", in any letter case, is true; "1" and an empty string are false.
bool parseBool(const QString &v) { return v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; }

} // namespace

// Sets the parent link only; it is addChild that puts the object into the parent's list. Lines,
// pictures and shapes start without frame sides, which a later Frame.Typ attribute can still
// change.
Object::Object(const QString &type, Object *parent) : m_type(type), m_parent(parent)
{
    const TypeInfo info = classify(type);
    m_kind = info.kind;
    m_band = info.band;
    if (m_kind == Kind::Line || m_kind == Kind::Picture || m_kind == Kind::Shape)
        m_frameTyp = 0;
}

quint64 geometryRevision() { return g_geometryRevision.load(std::memory_order_relaxed); }

// The returned pointer stays valid when the list grows, since the list moves the owning pointers
// and not the objects. It ends with the child's removal and destruction.
Object *Object::addChild(const QString &type)
{
    geometryChanged();
    m_children.push_back(std::make_unique<Object>(type, this));
    return m_children.back().get();
}

int Object::indexOf(const Object *child) const
{
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i].get() == child)
            return int(i);
    return -1;
}

// Takes over the child, which must not be null.
void Object::insertChild(int index, std::unique_ptr<Object> child)
{
    geometryChanged();
    child->m_parent = this;
    // An index out of range is not an error: -1 inserts at the front and one past the size
    // appends.
    index = std::clamp(index, 0, int(m_children.size()));
    m_children.insert(m_children.begin() + index, std::move(child));
}

// Hands the child to the caller, who then owns it. An object that is not a direct child gives null
// and leaves the geometry revision as it was.
std::unique_ptr<Object> Object::takeChild(Object *child)
{
    const int i = indexOf(child);
    if (i < 0)
        return nullptr;
    geometryChanged();
    // Moved out before the erase, which would otherwise destroy the child.
    std::unique_ptr<Object> out = std::move(m_children[size_t(i)]);
    m_children.erase(m_children.begin() + i);
    // Without this, page() and band() would still climb into the tree the child has left.
    out->m_parent = nullptr;
    return out;
}

// Replaces all attributes but keeps the type, the parent and the children.
void Object::setAttributes(const QList<QPair<QString, QString>> &attrs)
{
    // Parsed properties go back to their defaults before the new attributes are read.
    const Object fresh(m_type, nullptr);
    // An attribute missing from the new list never reaches parse, so each parsed field has to be
    // reset here; a new one needs its own line. The defaults come from an object of the same type
    // because the frame sides depend on it.
    m_textKey = fresh.m_textKey;
    m_name = fresh.m_name;
    m_left = fresh.m_left; m_top = fresh.m_top; m_width = fresh.m_width; m_height = fresh.m_height;
    m_visible = fresh.m_visible;
    m_text = fresh.m_text;
    m_font = fresh.m_font;
    m_hAlign = fresh.m_hAlign; m_vAlign = fresh.m_vAlign;
    m_rotation = fresh.m_rotation;
    m_wordWrap = fresh.m_wordWrap; m_autoWidth = fresh.m_autoWidth;
    m_gapX = fresh.m_gapX; m_gapY = fresh.m_gapY; m_lineSpacing = fresh.m_lineSpacing;
    m_frameTyp = fresh.m_frameTyp; m_frameStyle = fresh.m_frameStyle; m_frameWidth = fresh.m_frameWidth;
    m_frameColor = fresh.m_frameColor; m_color = fresh.m_color;
    m_dataSet = fresh.m_dataSet; m_dataField = fresh.m_dataField;
    m_allowExpressions = fresh.m_allowExpressions;
    m_onBeforePrint = fresh.m_onBeforePrint; m_onAfterPrint = fresh.m_onAfterPrint;
    m_displayKind = fresh.m_displayKind; m_displayFormat = fresh.m_displayFormat;
    m_stretchMode = fresh.m_stretchMode; m_stretched = fresh.m_stretched; m_clipped = fresh.m_clipped;
    // Raised rather than reset, so a revision remembered from before cannot match the new state.
    ++m_revision;
    ++m_revisionBesidesText;
    geometryChanged();
    m_attrs.clear();
    // For a key given twice the later value wins, in the place of the first.
    for (const auto &a : attrs)
        setAttr(a.first, a.second);
}

// The search starts at the object itself, so a page returns itself. Null means that no page lies
// above.
Object *Object::page() const
{
    for (Object *o = const_cast<Object *>(this); o; o = o->m_parent)
        if (o->m_kind == Kind::Page || o->m_kind == Kind::DataPage || o->m_kind == Kind::DialogPage)
            return o;
    return nullptr;
}

// Gives the nearest band, which for a band is the band itself.
Object *Object::band() const
{
    for (Object *o = const_cast<Object *>(this); o; o = o->m_parent)
        if (o->m_kind == Kind::Band)
            return o;
    return nullptr;
}

// A linear, case-sensitive search. The fallback serves only a missing key: one present with an
// empty value returns the empty string.
QString Object::attr(const QString &key, const QString &fallback) const
{
    for (const auto &a : m_attrs)
        if (a.first == key)
            return a.second;
    return fallback;
}

bool Object::hasAttr(const QString &key) const
{
    for (const auto &a : m_attrs)
        if (a.first == key)
            return true;
    return false;
}

// The path by which attributes change. An equal value returns before any counter moves, so the
// layout's cached memo states survive it; a new key counts as a change even if its value equals
// the default.
void Object::setAttr(const QString &key, const QString &value)
{
    bool found = false;
    for (auto &a : m_attrs)
        if (a.first == key) {
            if (a.second == value)
                return; // scripts set the same values row after row
            a.second = value;
            found = true;
            break;
        }
    if (!found)
        m_attrs.append({key, value});
    ++m_revision;
    // A new text alone leaves this counter as it was, which lets memoState keep its present state
    // while a script sets text row after row.
    if (!isTextKey(key))
        ++m_revisionBesidesText;
    // These are the keys autoWidthRoom measures neighbours by, so a change to one must make the
    // layout work out the room again.
    if (key == QLatin1String("Left") || key == QLatin1String("Top") || key == QLatin1String("Width") ||
        key == QLatin1String("Height") || key == QLatin1String("Visible"))
        geometryChanged();
    parse(key, value);
}

double Object::number(const QString &key, double fallback) const
{
    bool ok = false;
    const double v = attr(key).toDouble(&ok);
    return ok ? v : fallback;
}

// Only a missing or empty value gives the fallback; other text than "True" is false even where the
// fallback is true.
bool Object::flag(const QString &key, bool fallback) const
{
    const QString v = attr(key);
    return v.isEmpty() ? fallback : parseBool(v);
}

// The parsed field is read back from the text, so it holds what 15 digits can carry.
void Object::setNumber(const QString &key, double value) { setAttr(key, formatNumber(value)); }
void Object::setFlag(const QString &key, bool value)
{
    setAttr(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void Object::parse(const QString &key, const QString &value)
{
    // Keys compared by their first letter first: this runs for every attribute of a template.
    if (key == QLatin1String("Name")) m_name = value;
    else if (key == QLatin1String("Left")) m_left = value.toDouble();
    else if (key == QLatin1String("Top")) m_top = value.toDouble();
    else if (key == QLatin1String("Width")) m_width = value.toDouble();
    else if (key == QLatin1String("Height")) m_height = value.toDouble();
    else if (key == QLatin1String("Visible")) m_visible = parseBool(value);
    else if (isTextKey(key)) {
        m_text = value;
        // Remembers which of the text keys was used, so that setText writes back to the same one
        // instead of adding a second.
        m_textKey = key;
    } else if (key == QLatin1String("Font.Name"))
        m_font.name = value;
    else if (key == QLatin1String("Font.Height")) m_font.size = int(std::lround(-value.toDouble() * 72.0 / 96.0));
    else if (key == QLatin1String("Font.Style")) m_font.style = value.toInt();
    else if (key == QLatin1String("Font.Color")) m_font.color = quint32(value.toLongLong());
    else if (key == QLatin1String("HAlign")) {
        // An unknown word falls to left alignment, as below to top.
        m_hAlign = value == QLatin1String("haRight") ? HAlign::Right
                 : value == QLatin1String("haCenter") ? HAlign::Center
                 : value == QLatin1String("haBlock") ? HAlign::Justify : HAlign::Left;
    }
    else if (key == QLatin1String("VAlign")) {
        m_vAlign = value == QLatin1String("vaBottom") ? VAlign::Bottom
                 : value == QLatin1String("vaCenter") ? VAlign::Center : VAlign::Top;
    }
    else if (key == QLatin1String("Rotation")) m_rotation = value.toInt();
    else if (key == QLatin1String("WordWrap")) m_wordWrap = parseBool(value);
    else if (key == QLatin1String("AutoWidth")) m_autoWidth = parseBool(value);
    else if (key == QLatin1String("GapX")) m_gapX = value.toDouble();
    else if (key == QLatin1String("GapY")) m_gapY = value.toDouble();
    else if (key == QLatin1String("LineSpacing")) m_lineSpacing = value.toDouble();
    else if (key == QLatin1String("Frame.Typ")) {
        // The sides are bits: 1 left, 2 right, 4 top, 8 bottom. "15" is all four, and "[ftLeft,
        // ftTop]" gives 1 + 4 = 5.
        bool ok = false;
        m_frameTyp = value.toInt(&ok);
        if (!ok) // written as a set of names
            m_frameTyp = (value.contains(QLatin1String("ftLeft")) ? 1 : 0) | (value.contains(QLatin1String("ftRight")) ? 2 : 0)
                       | (value.contains(QLatin1String("ftTop")) ? 4 : 0) | (value.contains(QLatin1String("ftBottom")) ? 8 : 0);
    }
    else if (key == QLatin1String("Frame.Style")) m_frameStyle = value;
    else if (key == QLatin1String("Frame.Width")) m_frameWidth = value.toDouble();
    else if (key == QLatin1String("Frame.Color")) m_frameColor = quint32(value.toLongLong());
    else if (key == QLatin1String("Color")) m_color = quint32(value.toLongLong());
    else if (key == QLatin1String("DataSet") || (key == QLatin1String("DataSetName") && m_dataSet.isEmpty()))
        m_dataSet = value;
    else if (key == QLatin1String("DataField")) m_dataField = value;
    else if (key == QLatin1String("AllowExpressions")) m_allowExpressions = parseBool(value);
    else if (key == QLatin1String("OnBeforePrint")) m_onBeforePrint = value;
    else if (key == QLatin1String("OnAfterPrint")) m_onAfterPrint = value;
    else if (key == QLatin1String("DisplayFormat.Kind")) m_displayKind = value;
    else if (key == QLatin1String("DisplayFormat.FormatStr")) m_displayFormat = value;
    else if (key == QLatin1String("StretchMode")) m_stretchMode = value;
    else if (key == QLatin1String("Clipped")) m_clipped = parseBool(value);
    else if (key == QLatin1String("Stretched")) m_stretched = value.isEmpty() ? -1 : parseBool(value) ? 1 : 0;
}

void Object::setText(const QString &text) { setAttr(m_textKey, text); }

bool Object::isTextKey(const QString &key)
{
    return key == QLatin1String("Text") || key == QLatin1String("Memo.UTF8W") || key == QLatin1String("Memo.UTF8");
}
void Object::setVisible(bool visible) { setFlag(QStringLiteral("Visible"), visible); }
void Object::setLeft(double v) { setNumber(QStringLiteral("Left"), v); }
void Object::setTop(double v) { setNumber(QStringLiteral("Top"), v); }
void Object::setWidth(double v) { setNumber(QStringLiteral("Width"), v); }
void Object::setHeight(double v) { setNumber(QStringLiteral("Height"), v); }
void Object::setFontName(const QString &name) { setAttr(QStringLiteral("Font.Name"), name); }
// 10 points give 13.33 pixels, stored as "-13", which parse turns back into 10.
void Object::setFontSize(int points)
{
    // Stored as the negative pixel height at 96 dpi, rounded as the platform rounds it.
    setAttr(QStringLiteral("Font.Height"), QString::number(-int(std::lround(points * 96.0 / 72.0))));
    m_font.size = points;
}
void Object::setFontStyle(int style) { setAttr(QStringLiteral("Font.Style"), QString::number(style)); }
void Object::setFontColor(quint32 color) { setAttr(QStringLiteral("Font.Color"), QString::number(color)); }
void Object::setHAlign(HAlign a)
{
    // Indexed by the enum's number, so the names must stay in the order of HAlign.
    static const char *names[] = {"haLeft", "haRight", "haCenter", "haBlock"};
    setAttr(QStringLiteral("HAlign"), QLatin1String(names[int(a)]));
}
void Object::setVAlign(VAlign a)
{
    // The order must follow VAlign in the same way.
    static const char *names[] = {"vaTop", "vaBottom", "vaCenter"};
    setAttr(QStringLiteral("VAlign"), QLatin1String(names[int(a)]));
}
void Object::setAutoWidth(bool on) { setFlag(QStringLiteral("AutoWidth"), on); }
void Object::setWordWrap(bool on) { setFlag(QStringLiteral("WordWrap"), on); }
void Object::setGapX(double v) { setNumber(QStringLiteral("GapX"), v); }
void Object::setGapY(double v) { setNumber(QStringLiteral("GapY"), v); }
// Written as an unsigned decimal, so a colour the template gave as a negative number changes its
// text here, though it parses to the same value.
void Object::setFillColor(quint32 color) { setAttr(QStringLiteral("Color"), QString::number(color)); }
void Object::setFrameColor(quint32 color) { setAttr(QStringLiteral("Frame.Color"), QString::number(color)); }

} // namespace report
