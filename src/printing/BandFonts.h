#pragma once
// The style pass that the graduates list, the issuance report and their relatives run over a
// template before it prints: fonts by band from a settings zone, grey dotted lines, paragraph
// and horizontal gaps, auto-width of left-aligned memos and the height of top-aligned ones.
//
// The pass changes the report it is given; print jobs run it on a print-time copy of the stored
// template, so the designer and the store never see a restyled layout.

#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }
namespace report { class Object; class Report; }

namespace printing {

struct BandFonts {
    std::optional<QString> name;        // PageHeaderBand_FontName: every memo
    std::optional<int> pageHeader;      // PageHeaderBand_FontSize: PageHeader1, Child1; Memo1 gets + 2
    std::optional<int> columnHeader;    // ColumnHeaderBand1_FontSize: ColumnHeader1
    std::optional<int> pageFooter;      // PageFooterBand_FontSize: PageFooter1
    std::optional<int> detail;          // DetailBand_FontSize: MasterData1
};

// A dotted line prints grey (red, green and blue 150 each); other lines keep their colour.
void greyIfDotted(report::Object &line);

// The five keys of a zone. A missing key, and a size that is not a whole number, leave the
// template's value as designed.
BandFonts readBandFonts(db::Database &db, const QString &zone);

// What the pass does to the height of unrotated, top-aligned memos.
enum class TopMemoHeight { Grow10, Exactly36, Exactly24 };

// Memos named in `keepShape` keep their width and height (level A's title and remarks).
void bandFontPass(report::Report &report, const BandFonts &fonts, TopMemoHeight top, const QStringList &keepShape = {});

} // namespace printing
