/*
 * Turns text into Code 39 bars in two passes over the same characters. The first sums the widths
 * in narrow units and gives up on an unknown character; the second places the bars at the scale
 * found. Both must count widths and gaps alike, or the bars miss the given width.
 */
#include "report/Barcode.h"

#include "core/TextNumber.h"

#include <QHash>

namespace report {

QVector<QRectF> code39Bars(const QString &textIn, double width, double height)
{
    // Each character: 5 bars and 4 spaces, alternating, n = narrow, w = wide.
    static const QHash<QChar, const char *> patterns = {
        {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
        {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
        {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"},
        {'F', "nnwnwwnnn"}, {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
        {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"}, {'O', "wnnnwnnwn"},
        {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"}, {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"},
        {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"}, {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"},
        {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'*', "nwnnwnwnn"},
        {'$', "nwnwnwnnn"}, {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"},
    };
    // Thai digits are read as the digits they are: a number typed in Thai scans as the same number.
    const QString text = QLatin1Char('*') + core::arabicDigits(textIn).toUpper() + QLatin1Char('*');
    constexpr double wide = 2.5;
    double modules = 0;
    for (QChar c : text) {
        auto it = patterns.constFind(c);
        if (it == patterns.constEnd())
            return {};
        for (const char *p = *it; *p; ++p)
            modules += *p == 'w' ? wide : 1;
        modules += 1; // gap between characters
    }
    // Every character takes 6 narrow and 3 wide elements plus a gap, 14.5 units: "1" becomes *1*,
    // 43.5 units, so at width 87 a narrow bar is 2 and a wide one 5.
    const double unit = width / modules;
    QVector<QRectF> bars;
    double x = 0;
    for (QChar c : text) {
        const char *p = patterns.value(c);
        for (int i = 0; p[i]; ++i) {
            const double w = (p[i] == 'w' ? wide : 1) * unit;
            // Even elements are bars; odd ones only move x.
            if (i % 2 == 0)
                bars.append(QRectF(x, 0, w, height));
            x += w;
        }
        // A pattern starts and ends with a bar: without this gap two characters' bars would merge.
        x += unit;
    }
    return bars;
}

} // namespace report
