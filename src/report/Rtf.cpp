/*
 * Turns RTF text into HTML or plain text in two stages. A single pass over the characters builds
 * paragraphs of equally formatted runs plus a table of font names. Two writers then walk that
 * result, one giving styled spans with resolved fonts, the other the bare text. Input that does
 * not begin with the RTF signature bypasses the parser in both. Nothing is kept between calls.
 */
#include "report/Rtf.h"

#include "report/FontResolver.h"

#include <QHash>
#include <QStack>
#include <QStringList>

namespace report {

namespace {

QChar cp874(int b)
{
    if (b < 0x80)
        return QChar(b);
    // Thai bytes lie at a fixed distance from their Unicode places: 0xA1 + 0x0D60 = 0x0E01, the
    // first Thai letter.
    if (b >= 0xA1 && b <= 0xFB)
        return QChar(b + 0x0D60);
    if (b == 0xA0)
        return QChar(0xA0);
    if (b == 0x85)
        return QChar(0x2026);
    if (b >= 0x91 && b <= 0x97) {
        // Indexed by b - 0x91, so the range tested above must match the table's seven entries:
        // 0x93 takes index 2, the left double quote.
        static const ushort map[] = {0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014};
        return QChar(map[b - 0x91]);
    }
    return QChar(b);
}

// The formatting in force at one point of the text. It is copied whole at an opening brace and put
// back at the closing one, which is also how a skipped destination or the font table ends.
struct State {
    bool bold = false, italic = false, underline = false;
    // -1 matches no font table entry, so the HTML falls back to its default family.
    int font = -1;
    int halfPoints = 24;
    bool skip = false;   // inside a destination that is not text
    bool fontTable = false;
    int uc = 1;
};

struct Run {
    QString text;
    State st;
};

struct Para {
    QList<Run> runs;
    QString align = QStringLiteral("left");
};

struct Parsed {
    QList<Para> paras;
    QHash<int, QString> fonts;
};

Parsed parse(const QString &rtf)
{
    Parsed out;
    out.paras.append(Para{});
    QStack<State> stack;
    State st;
    QString align = QStringLiteral("left");
    int curFontDef = -1;
    QString fontName;
    int skipChars = 0;
    auto put = [&](QChar c) {
        // Checked before the destination tests, so a fallback character is used up wherever it
        // stands.
        if (skipChars > 0) {
            --skipChars;
            return;
        }
        if (st.skip)
            return;
        if (st.fontTable) {
            // A semicolon ends a font's name; until then the characters gather in fontName, not in
            // the text.
            if (c != QLatin1Char(';'))
                fontName += c;
            else if (curFontDef >= 0) {
                out.fonts.insert(curFontDef, fontName.trimmed());
                fontName.clear();
            }
            return;
        }
        Para &p = out.paras.last();
        p.align = align;
        // A new run starts only when a visible format differs, so neighbouring characters with the
        // same look share one span.
        if (p.runs.isEmpty() || p.runs.last().st.bold != st.bold || p.runs.last().st.italic != st.italic
            || p.runs.last().st.underline != st.underline || p.runs.last().st.font != st.font
            || p.runs.last().st.halfPoints != st.halfPoints)
            p.runs.append(Run{{}, st});
        p.runs.last().text += c;
    };
    const int n = int(rtf.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = rtf[i];
        if (c == QLatin1Char('{')) {
            stack.push(st);
        } else if (c == QLatin1Char('}')) {
            // Stores a last name that had no semicolon. This must come before the pop, which may
            // restore a state outside the font table.
            if (st.fontTable && !fontName.trimmed().isEmpty() && curFontDef >= 0)
                out.fonts.insert(curFontDef, fontName.trimmed());
            // A surplus closing brace leaves the state as it is, since popping an empty stack is
            // not allowed.
            if (!stack.isEmpty())
                st = stack.pop();
            fontName.clear();
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 >= n)
                break;
            const QChar d = rtf[i + 1];
            if (d == QLatin1Char('\'')) {
                put(cp874(rtf.mid(i + 2, 2).toInt(nullptr, 16)));
                // With the loop's own step this passes the four characters of \'xx.
                i += 3;
                continue;
            }
            if (!d.isLetter()) {
                if (d == QLatin1Char('*'))
                    st.skip = true;
                else if (d == QLatin1Char('~'))
                    put(QChar(0xA0));
                else if (d == QLatin1Char('\\') || d == QLatin1Char('{') || d == QLatin1Char('}'))
                    put(d);
                ++i;
                continue;
            }
            int j = i + 1;
            while (j < n && rtf[j].isLetter())
                ++j;
            const QString word = rtf.mid(i + 1, j - i - 1);
            int k = j;
            if (k < n && (rtf[k] == QLatin1Char('-') || rtf[k].isDigit())) {
                ++k;
                while (k < n && rtf[k].isDigit())
                    ++k;
            }
            const bool hasArg = k > j;
            // A word without a number counts as 1, while an explicit 0 switches a format off: \b
            // is bold, \b0 is not.
            const int arg = hasArg ? rtf.mid(j, k - j).toInt() : 1;
            if (k < n && rtf[k] == QLatin1Char(' '))
                ++k;
            // One space after the word belongs to it and is not text. For "\fs32 A" the loop's
            // step then lands on the A.
            i = k - 1;
            if (word == QLatin1String("fonttbl")) st.fontTable = true;
            else if (word == QLatin1String("colortbl") || word == QLatin1String("stylesheet") || word == QLatin1String("info")
                     || word == QLatin1String("pict") || word == QLatin1String("header") || word == QLatin1String("footer")
                     || word == QLatin1String("object") || word == QLatin1String("listtable") || word == QLatin1String("listoverridetable"))
                st.skip = true;
            else if (word == QLatin1String("f")) {
                if (st.fontTable) { curFontDef = arg; fontName.clear(); }
                else st.font = arg;
            }
            else if (word == QLatin1String("fs")) st.halfPoints = arg;
            else if (word == QLatin1String("b")) st.bold = !hasArg || arg != 0;
            else if (word == QLatin1String("i")) st.italic = !hasArg || arg != 0;
            else if (word == QLatin1String("ul")) st.underline = !hasArg || arg != 0;
            else if (word == QLatin1String("ulnone")) st.underline = false;
            else if (word == QLatin1String("plain")) { st.bold = st.italic = st.underline = false; st.halfPoints = 24; }
            else if (word == QLatin1String("pard")) align = QStringLiteral("left");
            else if (word == QLatin1String("qc")) align = QStringLiteral("center");
            else if (word == QLatin1String("qr")) align = QStringLiteral("right");
            else if (word == QLatin1String("qj")) align = QStringLiteral("justify");
            else if (word == QLatin1String("ql")) align = QStringLiteral("left");
            else if (word == QLatin1String("par") || word == QLatin1String("line")) {
                // Breaks inside skipped destinations or the font table must not add blank
                // paragraphs.
                if (!st.skip && !st.fontTable)
                    out.paras.append(Para{{}, align});
            }
            else if (word == QLatin1String("tab")) put(QLatin1Char('\t'));
            else if (word == QLatin1String("uc")) st.uc = arg;
            else if (word == QLatin1String("u")) {
                // The number is a signed 16-bit value: -3913 becomes 61623, which is 0xF0B7.
                put(QChar(ushort(arg < 0 ? arg + 65536 : arg)));
                skipChars = st.uc;
            }
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Line ends in the source are only layout; paragraphs come from control words.
            continue;
        } else {
            put(c);
        }
    }
    // Trailing breaks give no blank lines, but one paragraph stays even for empty input.
    while (out.paras.size() > 1 && out.paras.last().runs.isEmpty())
        out.paras.removeLast();
    return out;
}

} // namespace

QString rtfToHtml(const QString &rtf)
{
    // Escaped before the line breaks are inserted, or the <br> tags would be escaped too.
    if (!rtf.trimmed().startsWith(QLatin1String("{\\rtf")))
        return QStringLiteral("<p style=\"margin:0\">%1</p>").arg(rtf.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>")));
    const Parsed p = parse(rtf);
    QString html;
    for (const Para &para : p.paras) {
        html += QStringLiteral("<p style=\"margin:0\" align=\"%1\">").arg(para.align);
        if (para.runs.isEmpty())
            html += QStringLiteral("&nbsp;");
        for (const Run &r : para.runs) {
            const QString family = p.fonts.value(r.st.font, QStringLiteral("TH SarabunPSK"));
            const ResolvedFont rf = FontResolver::resolve(family);
            // Half points become points, scaled by the resolved font's factor: 32 with a factor of
            // 1 gives 16pt.
            QString style = QStringLiteral("font-family:'%1';font-size:%2pt;").arg(rf.family).arg(r.st.halfPoints / 2.0 * rf.factor);
            if (r.st.bold) style += QStringLiteral("font-weight:bold;");
            if (r.st.italic) style += QStringLiteral("font-style:italic;");
            if (r.st.underline) style += QStringLiteral("text-decoration:underline;");
            // Both values go in with one arg call, so a "%1" or "%2" within the text is not taken
            // for a place marker.
            html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, r.text.toHtmlEscaped());
        }
        html += QStringLiteral("</p>");
    }
    return html;
}

QString rtfToPlainText(const QString &rtf)
{
    if (!rtf.trimmed().startsWith(QLatin1String("{\\rtf")))
        return rtf;
    QStringList lines;
    // The loop's reference to the member keeps the whole temporary result alive until the loop
    // ends.
    for (const Para &para : parse(rtf).paras) {
        QString s;
        for (const Run &r : para.runs)
            s += r.text;
        lines << s;
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace report
