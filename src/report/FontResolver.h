#pragma once
// The one font resolver of every drawing path (memos, rich text, preview, print, PDF, designer,
// on-screen form pages). Templates name the fonts of the school's forms ("TH SarabunPSK",
// "FreesiaUPC"); when such a family is not installed it is replaced by a Debian Thai font at a
// measured size factor so that layouts keep their metrics. Qt's own fallback would pick the
// substitute at full size, which draws Thai text half as large again.

#include <QFont>
#include <QString>

class QTextDocument;

namespace report {

struct ResolvedFont {
    QString family;    // the family drawn
    double factor = 1; // drawn size = template size × factor
};

class FontResolver {
public:
    // The family to draw and the size factor for a template's family name.
    static ResolvedFont resolve(const QString &family);
    // A QFont for a template font of `points` size and style bits (1 bold, 2 italic,
    // 4 underline, 8 strike-out).
    static QFont font(const QString &family, double points, int style = 0);
    // True when the family is installed or has a substitute (the forms' "is this font
    // installed" checks).
    static bool isAvailable(const QString &family);
    // True when the family itself is installed.
    static bool isInstalled(const QString &family);
    // Puts every font of a rich-text document through the resolver (family and size), so that
    // rich text keeps the template's metrics as memos do. `defaultFamily` is taken where the
    // text names no font.
    static void resolveDocument(QTextDocument &doc, const QString &defaultFamily = QStringLiteral("TH SarabunPSK"));
};

} // namespace report
