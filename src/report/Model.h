#pragma once
// Template model of the banded report engine.
//
// A template is a tree of objects read from the report platform's XML (root `TfrxReport`). Every
// element keeps its attributes in their original order and spelling so that writing it back gives
// the same text; the properties that layout and scripts use are also kept parsed (geometry in
// report units of 1/96 inch, fonts in points) and every setter updates both.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace report {

// Report units (1/96 inch) per millimetre.
constexpr double kUnitsPerMm = 96.0 / 25.4;

enum class Kind {
    Report, Page, DataPage, DialogPage, Band,
    Memo, Line, Shape, Picture, Rich, Barcode,
    Control, // a control of a dialog page
    Other
};

enum class BandType {
    None, ReportTitle, ReportSummary, PageHeader, PageFooter, ColumnHeader, ColumnFooter,
    Header, Footer, MasterData, DetailData, SubdetailData, GroupHeader, GroupFooter, Child, Overlay
};

enum class HAlign { Left, Right, Center, Justify };
enum class VAlign { Top, Bottom, Center };

// Delphi colour value meaning "no colour".
constexpr quint32 kNoColor = 0x1FFFFFFF;
// A Delphi colour (0x00BBGGRR) as a QColor; kNoColor gives an invalid QColor.
QColor fromDelphiColor(quint32 value);

struct FontSpec {
    QString name = QStringLiteral("Arial");
    int size = 10;       // points, as the template gives them
    int style = 0;       // 1 bold, 2 italic, 4 underline, 8 strike-out
    quint32 color = 0;
    bool bold() const { return style & 1; }
};

class Object {
public:
    Object(const QString &type, Object *parent);

    // Element name (for example "TfrxMemoView") and what it is.
    const QString &type() const { return m_type; }
    Kind kind() const { return m_kind; }
    BandType bandType() const { return m_band; }
    bool isView() const { return m_kind >= Kind::Memo && m_kind <= Kind::Barcode; }

    Object *parent() const { return m_parent; }
    const std::vector<std::unique_ptr<Object>> &children() const { return m_children; }
    Object *addChild(const QString &type);
    // Tree edits (the designer): a detached child is owned by the caller until it is put back.
    int indexOf(const Object *child) const;
    void insertChild(int index, std::unique_ptr<Object> child);
    std::unique_ptr<Object> takeChild(Object *child);
    // The page (report page, data page or dialog page) and the band this object sits on.
    Object *page() const;
    Object *band() const;

    // Raw attributes, in their order.
    const QList<QPair<QString, QString>> &attributes() const { return m_attrs; }
    QString attr(const QString &key, const QString &fallback = {}) const;
    bool hasAttr(const QString &key) const;
    void setAttr(const QString &key, const QString &value);
    // Text between the element's tags (rare in templates; kept for round trips).
    QString innerText;

    // Parsed properties.
    const QString &name() const { return m_name; }
    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    bool visible() const { return m_visible; }
    QString text() const { return m_text; }
    const FontSpec &font() const { return m_font; }
    HAlign hAlign() const { return m_hAlign; }
    VAlign vAlign() const { return m_vAlign; }
    int rotation() const { return m_rotation; }
    bool wordWrap() const { return m_wordWrap; }
    bool autoWidth() const { return m_autoWidth; }
    double gapX() const { return m_gapX; }
    double gapY() const { return m_gapY; }
    double lineSpacing() const { return m_lineSpacing; }
    int frameSides() const { return m_frameTyp; } // 1 left, 2 right, 4 top, 8 bottom
    const QString &frameStyle() const { return m_frameStyle; } // fsSolid, fsDot, fsDash, ...
    double frameWidth() const { return m_frameWidth; }
    quint32 frameColor() const { return m_frameColor; }
    quint32 fillColor() const { return m_color; }
    const QString &dataSet() const { return m_dataSet; } // the dataset named by the object or band
    const QString &dataField() const { return m_dataField; }
    bool allowExpressions() const { return m_allowExpressions; }
    const QString &onBeforePrint() const { return m_onBeforePrint; }
    const QString &onAfterPrint() const { return m_onAfterPrint; }
    const QString &displayFormatKind() const { return m_displayKind; } // `DisplayFormat.Kind`
    const QString &displayFormat() const { return m_displayFormat; }   // `DisplayFormat.FormatStr`
    const QString &stretchMode() const { return m_stretchMode; }       // empty when not given
    // `Stretched`: a band that grows to its views, a picture scaled to its box.
    bool stretched(bool fallback) const { return m_stretched < 0 ? fallback : m_stretched > 0; }
    bool clipped() const { return m_clipped; } // `Clipped`: text wider than the memo is cut
    // Counts the changes of the attributes: what layout made of an unchanged object holds.
    quint64 revision() const { return m_revision; }
    // Counts the changes of the attributes besides the text (a script that sets a memo's text
    // row after row leaves its other attributes as they were).
    quint64 revisionBesidesText() const { return m_revisionBesidesText; }
    // The attributes that hold an object's text: "Text", or "Memo.UTF8W" / "Memo.UTF8".
    static bool isTextKey(const QString &key);

    void setText(const QString &text);
    void setVisible(bool visible);
    void setLeft(double v);
    void setTop(double v);
    void setWidth(double v);
    void setHeight(double v);
    void setFontName(const QString &name);
    void setFontSize(int points);
    void setFontStyle(int style);
    void setFontColor(quint32 color);
    void setHAlign(HAlign a);
    void setVAlign(VAlign a);
    void setAutoWidth(bool on);
    void setWordWrap(bool on);
    void setGapX(double v);
    void setGapY(double v);
    void setFillColor(quint32 color);
    void setFrameColor(quint32 color);

    // Replaces every attribute (in the given order) and parses them afresh.
    void setAttributes(const QList<QPair<QString, QString>> &attrs);

    // Numeric and switch attributes ("True"/"False") with defaults.
    double number(const QString &key, double fallback = 0) const;
    bool flag(const QString &key, bool fallback = false) const;
    void setNumber(const QString &key, double value);
    void setFlag(const QString &key, bool value);

    // Picture set at run time (by a script or the program); overrides the template's own.
    // A null image with runtimePictureSet means "cleared".
    QImage runtimePicture;
    bool runtimePictureSet = false;

    // Walks this object and all below it.
    template<typename F> void forEach(F &&f)
    {
        f(this);
        for (auto &c : m_children)
            c->forEach(f);
    }

private:
    void parse(const QString &key, const QString &value);

    QString m_type;
    Kind m_kind = Kind::Other;
    BandType m_band = BandType::None;
    Object *m_parent;
    std::vector<std::unique_ptr<Object>> m_children;
    QList<QPair<QString, QString>> m_attrs;
    QString m_textKey = QStringLiteral("Text");

    QString m_name;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    bool m_visible = true;
    QString m_text;
    FontSpec m_font;
    HAlign m_hAlign = HAlign::Left;
    VAlign m_vAlign = VAlign::Top;
    int m_rotation = 0;
    bool m_wordWrap = true;
    bool m_autoWidth = false;
    double m_gapX = 2, m_gapY = 1, m_lineSpacing = 2;
    int m_frameTyp = 0;
    QString m_frameStyle = QStringLiteral("fsSolid");
    double m_frameWidth = 1;
    quint32 m_frameColor = 0;
    quint32 m_color = kNoColor;
    QString m_dataSet, m_dataField;
    bool m_allowExpressions = true;
    QString m_onBeforePrint, m_onAfterPrint;
    QString m_displayKind, m_displayFormat, m_stretchMode;
    int m_stretched = -1;
    bool m_clipped = false;
    quint64 m_revision = 0;
    quint64 m_revisionBesidesText = 0;
};

// Number written the way the templates write them ("7.9375", "363").
QString formatNumber(double v);

// Counts the changes of any object's place, size or visibility and of any object's children (in
// every template): what was measured against a view's neighbours holds while it stays the same.
quint64 geometryRevision();

} // namespace report
