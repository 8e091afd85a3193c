/*
 * Turns a style name into a palette and style sheet for the whole application, and draws icons
 * from SVG text to suit that style. The active name is kept in g_active, which applyStyle() sets
 * and iconColour() reads to choose the icons' tint. setIcon() leaves the icon's name on the action
 * or button as a property, and applyStyle() later walks the widgets, reads that property and sets
 * the icon afresh. icon() shares one picture per name and tint and puts off the drawing until
 * somebody asks for it. The font functions stand apart: they pick the installed Thai families and
 * set them for the application and its menus.
 */
#include "shell/ui/Styles.h"
#include "shell/StyleNames.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyleFactory>
#include <QWidget>

namespace shell {

namespace {

// The colours of one style. The rows in lookOf() fill it by position, so the order of these
// members and of the values in each row must change together.
struct Look {
    QColor window, base, alternate, text, button, highlight, highlightedText, menuBar, menuText, workspace;
};

// Looks the style up in a table built on the first call. A name that is not in it gets the
// "Windows" row, so the caller always receives ten usable colours.
Look lookOf(const QString &name)
{
    // window, base, alternate, text, button, highlight, highlighted text, menu bar, menu text, workspace
    static const QHash<QString, Look> looks = {
        {QStringLiteral("Windows"), {"#f0f0f0", "#ffffff", "#f5f5f5", "#000000", "#e1e1e1", "#0078d7", "#ffffff", "#f0f0f0", "#000000", "#ababab"}},
        {QStringLiteral("Aqua Light Slate"), {"#e4e9ef", "#f7f9fb", "#edf1f5", "#1d2a36", "#d5dde6", "#5b8db8", "#ffffff", "#c9d5e1", "#1d2a36", "#9fb0c2"}},
        {QStringLiteral("Golden Graphite"), {"#3b3b3b", "#2e2e2e", "#363636", "#ece6d6", "#4a4a4a", "#c9a227", "#1e1e1e", "#2a2a2a", "#e8c55a", "#262626"}},
        {QStringLiteral("Onyx Blue"), {"#232a35", "#1b2029", "#222833", "#dce4ee", "#303a48", "#3a7bd5", "#ffffff", "#161b22", "#9cc3f5", "#12161c"}},
        {QStringLiteral("Ruby Graphite"), {"#383838", "#2c2c2c", "#333333", "#eeeeee", "#474747", "#b0243a", "#ffffff", "#292929", "#f07a8c", "#222222"}},
        {QStringLiteral("Sky"), {"#dcebf8", "#ffffff", "#eef5fc", "#0f2a44", "#c6ddf2", "#2f7fd0", "#ffffff", "#a9cdef", "#0f2a44", "#8fb8e0"}},
        {QStringLiteral("Windows10"), {"#f0f0f0", "#ffffff", "#f7f7f7", "#000000", "#e5e5e5", "#0078d7", "#ffffff", "#ffffff", "#000000", "#c8c8c8"}},
        {QStringLiteral("Windows10 Blue"), {"#eef3f9", "#ffffff", "#f4f8fc", "#000000", "#dde7f2", "#1f5fa8", "#ffffff", "#1f5fa8", "#ffffff", "#b9cce2"}},
        {QStringLiteral("Windows10 Dark"), {"#2b2b2b", "#1e1e1e", "#262626", "#f0f0f0", "#3c3c3c", "#0078d7", "#ffffff", "#202020", "#f0f0f0", "#171717"}},
        {QStringLiteral("Windows10 Green"), {"#eff6ef", "#ffffff", "#f5faf5", "#000000", "#dcebdc", "#2e7d32", "#ffffff", "#2e7d32", "#ffffff", "#b8d6b9"}},
        {QStringLiteral("Windows10 Purple"), {"#f4eff8", "#ffffff", "#f9f5fb", "#000000", "#e6dcef", "#6a1b9a", "#ffffff", "#6a1b9a", "#ffffff", "#cdb9dd"}},
        {QStringLiteral("Windows10 SlateGray"), {"#eef0f2", "#ffffff", "#f5f6f7", "#000000", "#dcdfe3", "#708090", "#ffffff", "#708090", "#ffffff", "#b9c0c8"}},
    };
    return looks.value(name, looks.value(QStringLiteral("Windows")));
}

// Written only by applyStyle(). The starting value is also the name of the fallback row in
// lookOf(), and it holds until a style is applied.
QString g_active = QStringLiteral("Windows");

// Icons as SVG text on a 24 × 24 grid, in their own colours.
const QHash<QString, QByteArray> &svgIcons()
{
    // Each body is only the inside of a picture; render() puts the svg element with its 24 × 24
    // view box around it. A body must not contain a closing bracket directly followed by a double
    // quote, since that ends the raw string.
    static const QHash<QString, QByteArray> icons = {
        {"class", R"(<rect x="3" y="4" width="18" height="16" rx="2" fill="#4a90d9"/><rect x="6" y="8" width="12" height="2" fill="#fff"/><rect x="6" y="12" width="9" height="2" fill="#fff"/><rect x="6" y="16" width="6" height="2" fill="#fff"/>)"},
        {"search", R"(<circle cx="10" cy="10" r="6" fill="none" stroke="#2d7d46" stroke-width="3"/><path d="M14.5 14.5 L21 21" stroke="#2d7d46" stroke-width="3" stroke-linecap="round"/>)"},
        {"year", R"(<rect x="3" y="5" width="18" height="16" rx="2" fill="#ffffff" stroke="#c0392b" stroke-width="2"/><rect x="3" y="5" width="18" height="5" fill="#c0392b"/><rect x="7" y="13" width="3" height="3" fill="#c0392b"/><rect x="14" y="13" width="3" height="3" fill="#c0392b"/>)"},
        {"exit", R"(<path d="M10 4 H4 V20 H10" fill="none" stroke="#7f8c8d" stroke-width="2.5"/><path d="M9 12 H20 M16 8 L20 12 L16 16" fill="none" stroke="#c0392b" stroke-width="2.5" stroke-linecap="round"/>)"},
        {"report", R"(<path d="M5 3 H15 L19 7 V21 H5 Z" fill="#f5f5f5" stroke="#8e44ad" stroke-width="2"/><rect x="8" y="11" width="2" height="6" fill="#8e44ad"/><rect x="11" y="9" width="2" height="8" fill="#8e44ad"/><rect x="14" y="13" width="2" height="4" fill="#8e44ad"/>)"},
        {"school", R"(<path d="M2 10 L12 4 L22 10 Z" fill="#d35400"/><rect x="4" y="10" width="16" height="10" fill="#e67e22"/><rect x="10" y="14" width="4" height="6" fill="#fff"/>)"},
        {"copy", R"(<rect x="8" y="8" width="12" height="13" rx="1" fill="#fff" stroke="#2980b9" stroke-width="2"/><path d="M5 16 V4 H15" fill="none" stroke="#2980b9" stroke-width="2"/>)"},
        {"style", R"(<circle cx="12" cy="12" r="9" fill="#f1c40f"/><circle cx="8" cy="10" r="2" fill="#c0392b"/><circle cx="12" cy="7" r="2" fill="#2980b9"/><circle cx="16" cy="10" r="2" fill="#27ae60"/>)"},
        {"upgrade", R"(<ellipse cx="12" cy="6" rx="8" ry="3" fill="#16a085"/><path d="M4 6 V18 C4 20 20 20 20 18 V6" fill="#1abc9c"/><path d="M12 16 V9 M9 12 L12 9 L15 12" stroke="#fff" stroke-width="2" fill="none"/>)"},
        {"index", R"(<ellipse cx="12" cy="6" rx="8" ry="3" fill="#2c3e50"/><path d="M4 6 V18 C4 20 20 20 20 18 V6" fill="#34495e"/><path d="M8 11 H16 M8 15 H14" stroke="#fff" stroke-width="2"/>)"},
        {"backup", R"(<rect x="3" y="13" width="18" height="7" rx="1" fill="#7f8c8d"/><path d="M12 3 V12 M8 8 L12 12 L16 8" stroke="#27ae60" stroke-width="2.5" fill="none"/>)"},
        {"restore", R"(<rect x="3" y="13" width="18" height="7" rx="1" fill="#7f8c8d"/><path d="M12 12 V3 M8 7 L12 3 L16 7" stroke="#e67e22" stroke-width="2.5" fill="none"/>)"},
        {"monitor", R"(<rect x="2" y="4" width="20" height="13" rx="1" fill="#34495e"/><path d="M5 13 L9 9 L12 12 L18 7" stroke="#2ecc71" stroke-width="2" fill="none"/><rect x="9" y="18" width="6" height="2" fill="#34495e"/>)"},
        {"import", R"(<path d="M5 3 H15 L19 7 V21 H5 Z" fill="#fff" stroke="#27ae60" stroke-width="2"/><path d="M12 9 V17 M8 13 L12 17 L16 13" stroke="#27ae60" stroke-width="2" fill="none"/>)"},
        {"admin", R"(<circle cx="12" cy="12" r="4" fill="none" stroke="#7f8c8d" stroke-width="3"/><path d="M12 2 V6 M12 18 V22 M2 12 H6 M18 12 H22 M5 5 L8 8 M16 16 L19 19 M5 19 L8 16 M16 8 L19 5" stroke="#7f8c8d" stroke-width="2.5"/>)"},
        {"update", R"(<path d="M19 12 A7 7 0 1 1 16 6" fill="none" stroke="#2980b9" stroke-width="2.5"/><path d="M13 3 L17 6 L13 9" fill="none" stroke="#2980b9" stroke-width="2.5"/>)"},
        {"remote", R"(<rect x="2" y="5" width="9" height="7" fill="#3498db"/><rect x="13" y="12" width="9" height="7" fill="#3498db"/><path d="M7 14 V17 H11 M17 10 V7 H13" stroke="#2c3e50" stroke-width="2" fill="none"/>)"},
        {"open", R"(<path d="M3 6 H10 L12 8 H21 V19 H3 Z" fill="#f39c12"/><path d="M3 19 L6 11 H23 L20 19 Z" fill="#f7c46c"/>)"},
        {"close", R"(<circle cx="12" cy="12" r="9" fill="#c0392b"/><path d="M8 8 L16 16 M16 8 L8 16" stroke="#fff" stroke-width="2.5"/>)"},
        {"save", R"(<rect x="3" y="3" width="18" height="18" rx="2" fill="#2980b9"/><rect x="7" y="3" width="10" height="6" fill="#ecf0f1"/><rect x="6" y="13" width="12" height="8" fill="#ecf0f1"/>)"},
    };
    return icons;
}

// Draws one body as a square of size pixels. The reading is done by Qt's image plugin for "svg";
// if the plugin is absent or the text cannot be read, the image is null and an empty pixmap is
// returned.
QPixmap render(const QByteArray &body, int size, const QColor &tint)
{
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">" + body + "</svg>";
    QBuffer buffer;
    // The data must be set before the buffer is opened, because QBuffer ignores setData() while it
    // is open.
    buffer.setData(svg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    // Set before read(), so that the shapes are drawn at the wanted size instead of a finished
    // picture being stretched.
    reader.setScaledSize(QSize(size, size));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // The tinting below needs an alpha channel, and this is the format QPainter composes in best.
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // SourceIn keeps each pixel's opacity and replaces its colour: a clear pixel stays clear, and
    // an edge pixel of half opacity becomes the tint at half opacity. An invalid tint leaves the
    // picture's own colours. The painter ends with this block, before the image is turned into a
    // pixmap.
    if (tint.isValid()) {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), tint);
    }
    return QPixmap::fromImage(image);
}

// The dynamic property that links setIcon() with applyStyle(); a widget or action without it is
// left alone when the style changes.
const char *IconProperty = "zorvIcon";

// An icon drawn when it is first shown, not when it is set: the main window's menus set some
// forty icons before the year dialog appears, and none of them shows before a menu opens.
// The first use makes the icon as it always was (each size drawn from its SVG text, in the
// colour of the style of the moment the icon was asked for) and every question goes to it.
class DrawnWhenShown : public QIconEngine {
public:
    // The function is only stored here and may run much later, so it must own whatever it draws
    // from.
    explicit DrawnWhenShown(std::function<QIcon()> draw) : m_draw(std::move(draw)) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // The ratio 1.0 asks for exactly this many pixels; without it QIcon would apply the
        // application's own device pixel ratio.
        return drawn().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // QIcon::pixmap() multiplies the size by the ratio itself, so the size is divided first:
        // 32 × 32 at scale 2 is asked for as 16 × 16 at ratio 2, which is 32 × 32 pixels again. A
        // scale of zero or less leaves the size as it is.
        return drawn().pixmap(scale > 0 ? size / scale : size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        // Questions about sizes have to draw the icon as well, since only the finished icon knows
        // them.
        return drawn().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().availableSizes(mode, state);
    }
    // Answered without drawing. icon() relies on it: a stored icon counts as present even before
    // its first use, so it is not made anew on each call.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("zorvDrawnWhenShown"); }
    // Copies the function and whatever has been drawn so far. A copy made before the first use
    // draws for itself.
    QIconEngine *clone() const override { return new DrawnWhenShown(*this); }

private:
    // The one place where the drawing is set off. The result is kept, so later questions cost
    // nothing more; if no size could be drawn the icon stays null, and the next question tries
    // again.
    const QIcon &drawn()
    {
        if (m_icon.isNull())
            m_icon = m_draw();
        return m_icon;
    }

    std::function<QIcon()> m_draw;
    QIcon m_icon;
};

} // namespace

// Depends on g_active, so the tint changes only when applyStyle() has set another name. The
// invalid colour is the sign for "no tint" that icon() and render() test for.
QColor iconColour()
{
    return styleHasLightIcons(g_active) ? QColor(0xF0, 0xF0, 0xF0) : QColor();
}

QIcon icon(const QString &name)
{
    const auto it = svgIcons().find(name);
    // Unknown names leave here, before the table of drawn icons is touched, so it gathers no empty
    // entries.
    if (it == svgIcons().end())
        return {};
    // Each icon is drawn once in each colour, when it is first shown (DrawnWhenShown): a menu's
    // items share a few pictures, and a style redraws every icon set through setIcon() (the start
    // sets the style after the menus exist).
    const QColor tint = iconColour();
    // The key is the name, a space and the tint: "save " for the icon's own colours, "save
    // #fff0f0f0" for the light grey. Going back to an earlier style thus finds its icons already
    // there.
    static QHash<QString, QIcon> drawn;
    // operator[] adds an empty icon for a new key, and the reference lets the assignment below
    // fill that entry in place.
    QIcon &result = drawn[name + QLatin1Char(' ') + (tint.isValid() ? tint.name(QColor::HexArgb) : QString())];
    // The lambda holds copies of the body and tint, so a later change of style does not alter an
    // icon that is still undrawn.
    if (result.isNull())
        result = QIcon(new DrawnWhenShown([body = it.value(), tint] {
            QIcon icon;
            // Requests for other sizes are served from these four. QIcon does not enlarge pixmaps,
            // so 48 pixels is the most this icon gives.
            for (int size : {16, 24, 32, 48})
                icon.addPixmap(render(body, size, tint));
            return icon;
        }));
    return result;
}

// The name is stored beside the icon because a finished QIcon cannot tell which picture it came
// from. applyStyle() finds the action only through a widget it has been added to.
void setIcon(QAction *action, const QString &name)
{
    action->setProperty(IconProperty, name);
    action->setIcon(icon(name));
}

// Buttons need no registration: applyStyle() meets them among the application's widgets.
void setIcon(QAbstractButton *button, const QString &name)
{
    button->setProperty(IconProperty, name);
    button->setIcon(icon(name));
}

// The order matters: g_active is set first, since the icons renewed at the end take their tint
// from it, and the palette comes after the Fusion style, since a change of style in Qt may reset
// it.
void applyStyle(const QString &requested)
{
    const QString name = knownStyleName(requested);
    g_active = name;
    const Look l = lookOf(name);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    p.setColor(QPalette::Window, l.window);
    p.setColor(QPalette::WindowText, l.text);
    p.setColor(QPalette::Base, l.base);
    p.setColor(QPalette::AlternateBase, l.alternate);
    p.setColor(QPalette::Text, l.text);
    p.setColor(QPalette::Button, l.button);
    p.setColor(QPalette::ButtonText, l.text);
    p.setColor(QPalette::Highlight, l.highlight);
    p.setColor(QPalette::HighlightedText, l.highlightedText);
    p.setColor(QPalette::ToolTipBase, l.base);
    p.setColor(QPalette::ToolTipText, l.text);
    // In Qt a factor below 100 makes lighter() darken, which is what light text gets here: #dce4ee
    // has lightness 229, takes the first branch and is dimmed with 70.
    p.setColor(QPalette::PlaceholderText, l.text.lighter(l.text.lightness() > 128 ? 70 : 250));
    // Light text is dimmed by dividing its brightness by 1.8, so #eeeeee goes from 238 to about
    // 132. Dark text takes one fixed grey, whatever its own shade.
    const QColor disabled = l.text.lightness() > 128 ? l.text.darker(180) : QColor(0x90, 0x90, 0x90);
    // The calls above name no colour group and so set all of them, the disabled one included.
    // These exceptions therefore have to come after them.
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    // Disabled menu text is etched in the Light colour; on a dark ground that shows as a ghost.
    if (l.window.lightness() < 128)
        p.setColor(QPalette::Disabled, QPalette::Light, l.window);
    QApplication::setPalette(p);
    // The menu bar and the work area have colours of their own in Look, which the palette does not
    // carry. One arg() call fills %1 to %6 in the order of its arguments, so a new placeholder
    // must keep to that order.
    qApp->setStyleSheet(QStringLiteral(
        "QMenuBar { background: %1; color: %2; }"
        "QMenuBar::item { background: transparent; padding: 4px 10px; }"
        "QMenuBar::item:selected { background: %3; color: %4; }"
        "QStatusBar { background: %1; color: %2; }"
        "QStatusBar QLabel { border: 1px solid %5; padding: 1px 4px; }"
        "QMdiArea { qproperty-background: %6; }")
        .arg(l.menuBar.name(), l.menuText.name(), l.highlight.name(), l.highlightedText.name(),
             l.button.darker(115).name(), l.workspace.name()));
    // Hidden widgets are in this list too, so closed dialogs and menus are renewed as well. An
    // action added to several widgets is set several times, which costs little because icon()
    // returns the stored picture. Anything created later picks up the new tint through setIcon().
    for (QWidget *w : QApplication::allWidgets()) {
        for (QAction *a : w->actions()) {
            const QString n = a->property(IconProperty).toString();
            if (!n.isEmpty())
                a->setIcon(icon(n));
        }
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            const QString n = b->property(IconProperty).toString();
            if (!n.isEmpty())
                b->setIcon(icon(n));
        }
    }
}

// Gives the name as knownStyleName() returned it, which may differ from the one requested.
QString activeStyle()
{
    return g_active;
}

QStringList thaiFontFamilies()
{
    QStringList found;
    const QStringList installed = QFontDatabase::families();
    // The order of preference is that of this list, not of the system's: with "loma" and "Tahoma"
    // installed the result is Tahoma, Loma, in the spelling used here.
    for (const QString &f : {QStringLiteral("Tahoma"), QStringLiteral("Loma"), QStringLiteral("Garuda"),
                             QStringLiteral("Waree"), QStringLiteral("Sawasdee"), QStringLiteral("Umpush")})
        if (installed.contains(f, Qt::CaseInsensitive))
            found << f;
    return found;
}

void applyThaiFonts()
{
    const QStringList families = thaiFontFamilies();
    // Without a Thai family the application's fonts stay wholly untouched, sizes included.
    if (families.isEmpty())
        return;
    QFont f = QApplication::font();
    f.setFamilies(families);
    f.setPointSize(10);
    QApplication::setFont(f);
    // Asked for only after the application's font has been set, because menuFont() starts from
    // that font and changes just the families and the size.
    const QFont menu = menuFont();
    QApplication::setFont(menu, "QMenuBar");
    QApplication::setFont(menu, "QMenu");
}

// Works on a copy of the application's font, so calling it changes nothing by itself.
QFont menuFont()
{
    QFont menu = QApplication::font();
    const QStringList families = thaiFontFamilies();
    if (!families.isEmpty()) {
        menu.setFamilies(families);
        menu.setPointSize(11);
    }
    return menu;
}

} // namespace shell
