/*
 * Turns the font family a template names into the family to draw with and a factor for its size,
 * then applies the pair to single fonts or whole text documents. An installed family is kept at
 * factor 1; otherwise the substitute table is tried, and a family not found there also comes back
 * unchanged. The installed families and the resolved results are kept for the life of the process
 * under one mutex.
 */
#include "report/FontResolver.h"

#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace report {

namespace {

// `factor` multiplies the template's point size: 16 pt TH SarabunPSK is drawn as Laksaman at 16 ×
// 0.6648 = 10.64 pt.
struct Substitute {
    const char *family;
    const char *drawn;
    double factor;
};

// Laksaman's glyphs are TH Sarabun's scaled by 150.42 %, so 1 / 1.5042 = 0.6648.
// FreesiaUPC has the small Thai body of the UPC families; Umpush (a plain Thai sans) at 0.6
// gives its digits the widths the UPC faces have at the same size (digit advance 0.25 em of the
// template size, as Laksaman at 0.6648 gives them).
const Substitute kSubstitutes[] = {
    {"TH SarabunPSK", "Laksaman", 0.6648},
    {"TH Sarabun PSK", "Laksaman", 0.6648},
    {"TH SarabunIT9", "Laksaman", 0.6648},
    {"TH Sarabun New", "Laksaman", 0.6648},
    {"FreesiaUPC", "Umpush", 0.6},
};

QMutex g_mutex;

// Call with g_mutex held. The set is read once, so a font added after the first call is not
// noticed.
QSet<QString> &installedFamilies()
{
    static QSet<QString> families = [] {
        QSet<QString> s;
        for (const QString &f : QFontDatabase::families())
            s.insert(f.toCaseFolded());
        return s;
    }();
    return families;
}

} // namespace

bool FontResolver::isInstalled(const QString &family)
{
    QMutexLocker lock(&g_mutex);
    return installedFamilies().contains(family.trimmed().toCaseFolded());
}

ResolvedFont FontResolver::resolve(const QString &family)
{
    static QHash<QString, ResolvedFont> cache;
    {
        // The lock ends with this block because isInstalled() takes the same non-recursive mutex
        // and would deadlock. Two threads may then resolve the same family at once, but they
        // insert equal results.
        QMutexLocker lock(&g_mutex);
        auto it = cache.constFind(family);
        if (it != cache.constEnd())
            return *it;
    }
    ResolvedFont r{family, 1.0};
    if (!isInstalled(family)) {
        const QString key = family.trimmed();
        for (const Substitute &s : kSubstitutes)
            if (key.compare(QLatin1String(s.family), Qt::CaseInsensitive) == 0) {
                r = {QString::fromLatin1(s.drawn), s.factor};
                break;
            }
    }
    QMutexLocker lock(&g_mutex);
    cache.insert(family, r);
    return r;
}

QFont FontResolver::font(const QString &family, double points, int style)
{
    const ResolvedFont r = resolve(family);
    QFont f(r.family);
    f.setPointSizeF(points * r.factor);
    // The style is a set of bits, so 5 means bold and underlined.
    f.setBold(style & 1);
    f.setItalic(style & 2);
    f.setUnderline(style & 4);
    f.setStrikeOut(style & 8);
    return f;
}

// Changes are collected first and applied afterwards, since merging formats can split or join the
// fragments being iterated. The recorded positions stay valid because the text itself does not
// change.
void FontResolver::resolveDocument(QTextDocument &doc, const QString &defaultFamily)
{
    struct Change { int start, length; QTextCharFormat format; };
    QList<Change> changes;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QTextCharFormat fmt = f.charFormat();
            const QStringList families = fmt.fontFamilies().toStringList();
            const QString family = !families.isEmpty() ? families.first() : defaultFamily;
            // A fragment without a point size of its own takes the document's default, and the
            // scaled result is then set on it explicitly.
            const double size = fmt.fontPointSize() > 0 ? fmt.fontPointSize() : doc.defaultFont().pointSizeF();
            const ResolvedFont r = resolve(family);
            QTextCharFormat change;
            change.setFontFamilies({r.family});
            change.setFontPointSize(size * r.factor);
            changes.append({f.position(), f.length(), change});
        }
    }
    QTextCursor c(&doc);
    for (const Change &ch : changes) {
        c.setPosition(ch.start);
        c.setPosition(ch.start + ch.length, QTextCursor::KeepAnchor);
        c.mergeCharFormat(ch.format);
    }
}

bool FontResolver::isAvailable(const QString &family)
{
    // A family unknown to the table resolves to itself, so a different name means that a
    // substitute exists.
    return isInstalled(family) || resolve(family).family.compare(family, Qt::CaseInsensitive) != 0;
}

} // namespace report
