/*
 * Restyles a report template in place from font settings. readBandFonts turns one settings zone
 * into optional values, and bandFontPass walks the report's views once and applies those that are
 * present. Lines go only through the dotted-line greying, and views that are neither lines nor
 * memos are left alone.
 */
#include "printing/BandFonts.h"

#include "report/Report.h"
#include "school/Settings.h"

namespace printing {

namespace {
constexpr quint32 DotGrey = 0x969696; // red, green and blue 150 each

std::optional<int> wholeSize(db::Database &db, const QString &zone, const QString &key)
{
    // Zero and negative sizes count as missing too, so they never reach setFontSize.
    const std::optional<int> v = school::settingWholeNumber(school::readSetting(db, zone, key));
    return v && *v > 0 ? v : std::nullopt;
}

bool named(const QString &name, const char *what) { return name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0; }
} // namespace

void greyIfDotted(report::Object &line)
{
    if (line.frameStyle() == QLatin1String("fsDot"))
        line.setFrameColor(DotGrey);
}

BandFonts readBandFonts(db::Database &db, const QString &zone)
{
    BandFonts f;
    const QString name = school::readSetting(db, zone, QStringLiteral("PageHeaderBand_FontName"));
    if (name != school::Nil && !name.trimmed().isEmpty())
        f.name = name;
    f.pageHeader = wholeSize(db, zone, QStringLiteral("PageHeaderBand_FontSize"));
    f.columnHeader = wholeSize(db, zone, QStringLiteral("ColumnHeaderBand1_FontSize"));
    f.pageFooter = wholeSize(db, zone, QStringLiteral("PageFooterBand_FontSize"));
    f.detail = wholeSize(db, zone, QStringLiteral("DetailBand_FontSize"));
    return f;
}

void bandFontPass(report::Report &r, const BandFonts &fonts, TopMemoHeight top, const QStringList &keepShape)
{
    for (const report::ViewInfo &v : r.views()) {
        report::Object *o = v.object;
        if (v.kind == report::Kind::Line) {
            greyIfDotted(*o);
            continue;
        }
        if (v.kind != report::Kind::Memo)
            continue;
        if (fonts.name)
            o->setFontName(*fonts.name);
        // Stays empty in bands not named below: their memos keep the designed size but still take
        // the font name.
        std::optional<int> size;
        const QString band = v.band;
        if (named(band, "PageHeader1") || named(band, "Child1"))
            size = fonts.pageHeader;
        else if (named(band, "ColumnHeader1"))
            size = fonts.columnHeader;
        else if (named(band, "PageFooter1"))
            size = fonts.pageFooter;
        else if (named(band, "MasterData1"))
            size = fonts.detail;
        // Tested after the band, so Memo1 follows the page header size wherever it sits: a setting
        // of 16 gives 18.
        if (named(o->name(), "Memo1") && fonts.pageHeader)
            size = *fonts.pageHeader + 2;
        if (size)
            o->setFontSize(*size);
        o->setAttr(QStringLiteral("ParagraphGap"), QStringLiteral("1"));
        o->setGapX(2);
        // The font and the gaps above apply to rotated and keepShape memos as well; only the width
        // and height steps are skipped.
        if (o->rotation() != 0 || keepShape.contains(o->name(), Qt::CaseInsensitive))
            continue;
        if (o->hAlign() == report::HAlign::Left)
            o->setAutoWidth(true);
        // Grow10 adds to the current height, so a second pass over the same report grows the memo
        // again.
        if (o->vAlign() == report::VAlign::Top) {
            switch (top) {
            case TopMemoHeight::Grow10: o->setHeight(o->height() + 10); break;
            case TopMemoHeight::Exactly36: o->setHeight(36); break;
            case TopMemoHeight::Exactly24: o->setHeight(24); break;
            }
        }
    }
}

} // namespace printing
