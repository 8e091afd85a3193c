#pragma once
// The program's visual styles and its icons. Every style is Fusion with a palette and a style
// sheet of its own; icons are drawn from SVG text, in their own colours or, for a style whose name
// contains "Dark", in light grey.

#include <QIcon>
#include <QString>

class QAction;
class QAbstractButton;

namespace shell {

// Makes the style active for the whole application and redraws every icon set through setIcon().
// An unknown name gives the "Windows" look.
void applyStyle(const QString &name);
// The name of the active style.
QString activeStyle();

// Icon names: "class", "search", "year", "exit", "report", "school", "copy", "style", "upgrade",
// "index", "backup", "restore", "monitor", "import", "admin", "update", "remote", "open", "close",
// "save". An unknown name gives an empty icon.
QIcon icon(const QString &name);
// The colour icons are drawn in for the active style: invalid when they keep their own colours.
QColor iconColour();
// Sets an icon that follows the style (redrawn by applyStyle).
void setIcon(QAction *action, const QString &name);
void setIcon(QAbstractButton *button, const QString &name);

// The Thai user-interface font families, best first, and the font of menus (11 points).
QStringList thaiFontFamilies();
void applyThaiFonts();
// The menus' font as applyThaiFonts sets it (the application's font where no Thai family is
// installed).
QFont menuFont();

} // namespace shell
