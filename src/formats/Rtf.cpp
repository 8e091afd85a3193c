/*
 * Turns RTF text into the blocks, character formats and lists of a QTextDocument, and loads RTF
 * files after checking that they are whole. The reader walks the source once: braces push and pop
 * a state, control words change that state or the paragraph settings, and characters go to the
 * font table, the colour table or the runs of the paragraph being gathered. A paragraph is written
 * to the document when its end is met, and the last one when the input ends. Fonts and colours are
 * looked up as each character arrives, so their tables must come before the text that uses them.
 */
#include "formats/Rtf.h"

#include "core/Cp874.h"

#include <QColor>
#include <QFile>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace formats {

namespace {

// Limit on stored group states, the base state included; deeper groups are counted but share the
// state of the deepest stored one.
constexpr int kMaxDepth = 256;
// 24 half-points are 12 points, the size of text that has had no \fs.
constexpr int kDefaultHalfPoints = 24;

// ---------------------------------------------------------------- reader

struct CharState {
    // Key into the reader's font table; -1 until \f or \deff chooses one.
    int font = -1;
    int halfPoints = kDefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // Index into the colour table; 0 leaves the document's own colour, and the same holds for
    // highlight.
    int color = 0;
    int highlight = 0;
    int vertical = 0; // 1 super, -1 sub
    int uc = 1;       // characters to skip after \uN
    // Set by \v. Being part of the character state, it is inherited by inner groups and ends with
    // the group that set it.
    bool skip = false; // inside a group whose text is not document text
};

// Paragraph settings live outside the group stack: a closing brace does not restore them, they
// last until \pard or another paragraph word changes them. Lengths are in twips, twentieths of a
// point.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstTwips = 0;
    int beforeTwips = 0;
    int afterTwips = 0;
    int list = 0; // 0 none, 1 bullets, 2 numbers
};

// A stretch of text with one format; a paragraph is gathered as a list of these.
struct Run {
    QString text;
    QTextCharFormat format;
};

struct Font {
    QString name;
    int charset = 0;
};

// Where the characters of a group go. FontEntry is a group opened inside the font table,
// ListMarker is a \pn group whose words set the list kind, and text in Skip is dropped.
enum class Dest { Text, FontTable, ColorTable, FontEntry, Skip, ListMarker };

// Reads one RTF string into one document. It keeps references to both, so they must outlive the
// reader.
class RtfReader {
public:
    RtfReader(const QString &src, QTextDocument &doc) : m_src(src), m_doc(doc), m_cursor(&doc) {}

    void run()
    {
        // The document is emptied first, and the cursor is made anew to start in its single empty
        // block.
        m_doc.clear();
        m_cursor = QTextCursor(&m_doc);
        // The base state lies below the first brace. cs() and dest() read the last entry, so the
        // stack must not become empty.
        m_stack.append({CharState(), Dest::Text, 0});
        const qsizetype n = m_src.size();
        while (m_pos < n) {
            const QChar c = m_src[m_pos];
            if (c == QLatin1Char('{')) {
                ++m_pos;
                pushGroup();
            } else if (c == QLatin1Char('}')) {
                ++m_pos;
                popGroup();
            } else if (c == QLatin1Char('\\')) {
                ++m_pos;
                controlWord();
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // Raw line breaks in RTF source only wrap the file and are no text; they also do
                // not use up a fallback character.
                ++m_pos;
            } else {
                ++m_pos;
                if (m_skipChars > 0) {
                    --m_skipChars;
                    continue;
                }
                if (c.unicode() >= 0x20 || c == QLatin1Char('\t'))
                    textChar(c);
            }
        }
        // Text after the last \par would otherwise be lost; with nothing gathered no empty
        // paragraph is added.
        flushParagraph(false);
    }

private:
    // What an opening brace saves and its closing brace brings back.
    struct Group {
        CharState cs;
        Dest dest;
        int depthSkipped; // groups beyond kMaxDepth counted, not pushed
    };

    CharState &cs() { return m_stack.last().cs; }
    Dest dest() const { return m_stack.last().dest; }

    void pushGroup()
    {
        // Past the limit only a counter grows, so deeply nested input cannot grow the stack. With
        // the base entry in place, 255 nested groups get a state of their own and the next one is
        // counted.
        if (m_stack.size() >= kMaxDepth) {
            ++m_stack.last().depthSkipped;
            return;
        }
        // The new group starts as a copy of the outer one, which is how formatting and a skipped
        // destination pass inward; the counter belongs to one entry and starts again at 0.
        Group g = m_stack.last();
        g.depthSkipped = 0;
        if (g.dest == Dest::FontTable)
            g.dest = Dest::FontEntry;
        m_stack.append(g);
        m_groupStart = true;
    }

    void popGroup()
    {
        m_skipChars = 0;
        // Closing braces are matched against the counted groups first, so the stored state is
        // removed only by its own brace.
        if (m_stack.last().depthSkipped > 0) {
            --m_stack.last().depthSkipped;
            return;
        }
        if (m_stack.size() <= 1)
            return; // a stray closing brace
        const Dest d = dest();
        // A font entry may end at its brace without a ";". If the ";" has already ended it, the
        // second call does nothing.
        if (d == Dest::FontEntry)
            endFontEntry();
        m_stack.removeLast();
    }

    bool textIsShown() const
    {
        const Dest d = m_stack.last().dest;
        return d == Dest::Text && !m_stack.last().cs.skip;
    }

    // ------------------------------------------------ control words

    void controlWord()
    {
        const qsizetype n = m_src.size();
        if (m_pos >= n)
            return;
        const QChar c = m_src[m_pos];
        if (c == QLatin1Char('*')) {
            // An ignorable destination follows: skipped unless it is one we know.
            ++m_pos;
            // m_groupStart is left set here, so in "{\*\word" the word still counts as the first
            // of its group.
            m_ignorable = true;
            return;
        }
        if (!isAsciiLetter(c)) {
            ++m_pos;
            controlSymbol(c);
            m_groupStart = false;
            return;
        }
        const qsizetype start = m_pos;
        while (m_pos < n && isAsciiLetter(m_src[m_pos]) && m_pos - start < 32)
            ++m_pos;
        const QString word = m_src.mid(start, m_pos - start);
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        // A hyphen belongs to the word only when a digit follows; otherwise it stays in the source
        // and is read as text.
        if (m_pos < n && m_src[m_pos] == QLatin1Char('-') && m_pos + 1 < n && m_src[m_pos + 1].isDigit()) {
            negative = true;
            ++m_pos;
        }
        int digits = 0;
        while (m_pos < n && m_src[m_pos].unicode() >= '0' && m_src[m_pos].unicode() <= '9') {
            // Digits past the tenth are consumed but not added, so the 64-bit value cannot
            // overflow however long the number is.
            if (digits < 10)
                param = param * 10 + (m_src[m_pos].unicode() - '0');
            ++digits;
            ++m_pos;
            hasParam = true;
        }
        // One space after a control word is its delimiter, not text; a second space is text.
        if (m_pos < n && m_src[m_pos] == QLatin1Char(' '))
            ++m_pos;
        // Clamped so the later conversion to int is exact: 9999999999 becomes 2147483647.
        param = qBound(qint64(-2147483647), negative ? -param : param, qint64(2147483647));
        const bool first = m_groupStart;
        m_groupStart = false;
        if (m_skipChars > 0 && word != QLatin1String("u")) {
            // A control word stands for one of the characters that follow \uN.
            --m_skipChars;
            return;
        }
        word_(word, hasParam, int(param), first);
    }

    // Control words that stand for one character.
    static char16_t symbolWord(const QString &w)
    {
        // \cell becomes a tab here and \row ends a paragraph in word_, so a table reads as one
        // tab-separated line per row.
        static const QHash<QString, char16_t> symbols = {
            {QStringLiteral("cell"), u'\t'},        {QStringLiteral("tab"), u'\t'},
            {QStringLiteral("line"), QChar::LineSeparator},
            {QStringLiteral("emdash"), 0x2014},    {QStringLiteral("endash"), 0x2013},
            {QStringLiteral("bullet"), 0x2022},    {QStringLiteral("lquote"), 0x2018},
            {QStringLiteral("rquote"), 0x2019},    {QStringLiteral("ldblquote"), 0x201C},
            {QStringLiteral("rdblquote"), 0x201D},
        };
        // 0 means the word stands for no character, and word_ goes on to its other tests.
        return symbols.value(w, 0);
    }

    static bool isAsciiLetter(QChar c)
    {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
    }

    void controlSymbol(QChar c)
    {
        switch (c.unicode()) {
        case '\'': {
            int value = 0;
            int got = 0;
            // Takes up to two hex digits and stops at anything else: "e9" gives 14 * 16 + 9 = 233.
            while (got < 2 && m_pos < m_src.size()) {
                const int h = hexValue(m_src[m_pos]);
                if (h < 0)
                    break;
                value = value * 16 + h;
                ++got;
                ++m_pos;
            }
            // Tested after the digits are consumed, so that a skipped \'hh counts as one character
            // and its digits do not turn up as text.
            if (m_skipChars > 0) {
                --m_skipChars;
                return;
            }
            if (got > 0)
                byteChar(quint8(value));
            return;
        }
        case '\\':
        case '{':
        case '}':
            if (m_skipChars > 0) {
                --m_skipChars;
                return;
            }
            textChar(c);
            return;
        case '~':
            textChar(QChar(0x00A0));
            return;
        case '_':
            textChar(QChar(0x2011));
            return;
        case '-':
            return; // optional hyphen
        // A backslash before a line break means the same as \par.
        case '\r':
        case '\n':
            paragraph();
            return;
        case '\t':
            textChar(QLatin1Char('\t'));
            return;
        default:
            return;
        }
    }

    static int hexValue(QChar c)
    {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            return u - '0';
        if (u >= 'a' && u <= 'f')
            return u - 'a' + 10;
        if (u >= 'A' && u <= 'F')
            return u - 'A' + 10;
        return -1;
    }

    // NOLINTNEXTLINE(readability-function-size): one switch over the RTF control words
    void word_(const QString &w, bool hasParam, int p, bool firstInGroup)
    {
        // Taken and cleared at once, so the \* mark bears on a single word.
        const bool ignorable = m_ignorable;
        m_ignorable = false;
        CharState &s = cs();
        // A switch word without a number turns its property on, and 0 turns it off: \b gives 1,
        // \b0 gives 0.
        const int on = hasParam ? p : 1;

        // Destinations.
        static const QStringList skipped = {
            QStringLiteral("stylesheet"), QStringLiteral("info"), QStringLiteral("pict"), QStringLiteral("object"),
            QStringLiteral("header"), QStringLiteral("headerl"), QStringLiteral("headerr"), QStringLiteral("headerf"),
            QStringLiteral("footer"), QStringLiteral("footerl"), QStringLiteral("footerr"), QStringLiteral("footerf"),
            QStringLiteral("footnote"), QStringLiteral("fldinst"), QStringLiteral("listtable"),
            QStringLiteral("listoverridetable"), QStringLiteral("pntext"), QStringLiteral("listtext"),
            QStringLiteral("revtbl"), QStringLiteral("rsidtbl"), QStringLiteral("xmlnstbl"), QStringLiteral("themedata"),
            QStringLiteral("colorschememapping"), QStringLiteral("latentstyles"), QStringLiteral("datastore"),
            QStringLiteral("filetbl"), QStringLiteral("generator"), QStringLiteral("bkmkstart"), QStringLiteral("bkmkend"),
            QStringLiteral("pntxta"), QStringLiteral("pntxtb"), QStringLiteral("nonshppict"), QStringLiteral("shppict"),
            QStringLiteral("userprops"), QStringLiteral("template"), QStringLiteral("docvar"), QStringLiteral("annotation"),
            QStringLiteral("atnid"), QStringLiteral("atnauthor"), QStringLiteral("comment"), QStringLiteral("author"),
            QStringLiteral("operator"), QStringLiteral("title"), QStringLiteral("subject"), QStringLiteral("keywords"),
        };
        // Handled before the Skip test below, because pictures are skipped groups: braces inside
        // their raw bytes would otherwise be taken for the ends of groups.
        if (w == QLatin1String("bin")) {
            // Raw binary data of the given length (pictures, objects): never text.
            m_pos = qMin(m_src.size(), m_pos + qMax(0, p));
            return;
        }
        // The destination is set on the group that holds the word; pushGroup turns groups opened
        // inside it into FontEntry, and the closing brace ends the table.
        if (w == QLatin1String("fonttbl")) {
            m_stack.last().dest = Dest::FontTable;
            return;
        }
        if (w == QLatin1String("colortbl")) {
            m_stack.last().dest = Dest::ColorTable;
            m_colorStarted = false;
            return;
        }
        if (w == QLatin1String("pn")) {
            // Old-style paragraph numbering: its level word tells bullets from numbers.
            m_stack.last().dest = Dest::ListMarker;
            return;
        }
        // The rest of the group is dropped, inner groups included, since they copy this
        // destination.
        if (skipped.contains(w)) {
            m_stack.last().dest = Dest::Skip;
            return;
        }
        // The destinations handled above never get here, so "\*\pn" is still read. \fldrslt is let
        // through because it holds the visible result of a field.
        if (ignorable && firstInGroup && w != QLatin1String("fldrslt")) {
            // "\*\word" of a destination we do not know.
            m_stack.last().dest = Dest::Skip;
            return;
        }
        if (dest() == Dest::Skip)
            return;

        if (dest() == Dest::FontEntry || dest() == Dest::FontTable) {
            // \f opens an entry in the table and drops what was gathered for an unfinished one;
            // outside the table the same word selects a font.
            if (w == QLatin1String("f") && hasParam) {
                m_fontId = p;
                m_fontName.clear();
                m_fontCharset = 0;
            } else if (w == QLatin1String("fcharset")) {
                m_fontCharset = p;
            }
            // Other words of the table, such as the font family, must not change the character
            // state.
            return;
        }
        if (dest() == Dest::ColorTable) {
            if (w == QLatin1String("red"))
                m_color.setRed(qBound(0, p, 255));
            else if (w == QLatin1String("green"))
                m_color.setGreen(qBound(0, p, 255));
            else if (w == QLatin1String("blue"))
                m_color.setBlue(qBound(0, p, 255));
            // Tells an entry with components from an empty one, which stands for the automatic
            // colour.
            m_colorStarted = true;
            return;
        }
        if (dest() == Dest::ListMarker) {
            // Stored in the paragraph settings, so the list kind outlives the \pn group. Once
            // bullets are set, a numbering word does not replace them.
            if (w == QLatin1String("pnlvlblt"))
                m_para.list = 1;
            else if (w == QLatin1String("pnlvlbody") || w == QLatin1String("pnlvlcont") || w == QLatin1String("pndec"))
                m_para.list = m_para.list == 1 ? 1 : 2;
            return;
        }

        if (w == QLatin1String("rtf") || w == QLatin1String("ansi")) {
            return;
        } else if (w == QLatin1String("ansicpg")) {
            m_ansiCp = p;
        } else if (w == QLatin1String("deff")) {
            // Text already under way without a font takes the default at once; groups opened later
            // inherit it.
            m_defaultFont = p;
            if (s.font < 0)
                s.font = p;
        } else if (w == QLatin1String("uc")) {
            s.uc = qBound(0, p, 8);
        } else if (w == QLatin1String("u") && hasParam) {
            // RTF writes the code as a signed 16-bit number, so codes above 32767 arrive negative:
            // -4051 + 65536 = 61485.
            int code = p;
            if (code < 0)
                code += 65536;
            if (m_skipChars == 0)
                textChar(QChar(char16_t(code & 0xFFFF)));
            m_skipChars = s.uc;
        } else if (w == QLatin1String("par")) {
            paragraph();
        } else if (w == QLatin1String("row")) {
            paragraph();
        } else if (const char16_t sym = symbolWord(w)) {
            textChar(QChar(sym));
        } else if (w == QLatin1String("plain")) {
            // CharState() would also reset these two, so they are carried over: \plain changes
            // neither the fallback count nor whether the text is hidden.
            const int uc = s.uc;
            const bool skip = s.skip;
            s = CharState();
            s.font = m_defaultFont;
            s.uc = uc;
            s.skip = skip;
        } else if (w == QLatin1String("b")) {
            s.bold = on != 0;
        } else if (w == QLatin1String("i")) {
            s.italic = on != 0;
        } else if (w == QLatin1String("ul") || w == QLatin1String("uld") || w == QLatin1String("uldb")
                   || w == QLatin1String("ulw") || w == QLatin1String("ulth") || w == QLatin1String("uldash")) {
            s.underline = on != 0;
        } else if (w == QLatin1String("ulnone")) {
            s.underline = false;
        } else if (w == QLatin1String("strike") || w == QLatin1String("striked")) {
            s.strike = on != 0;
        } else if (w == QLatin1String("f") && hasParam) {
            s.font = p;
        } else if (w == QLatin1String("fs") && hasParam) {
            // 2 to 3276 half-points, that is 1 to 1638 points, which keeps the size above zero.
            s.halfPoints = qBound(2, p, 3276);
        } else if (w == QLatin1String("cf") && hasParam) {
            s.color = p;
        } else if ((w == QLatin1String("highlight") || w == QLatin1String("cb") || w == QLatin1String("chcbpat")) && hasParam) {
            s.highlight = p;
        } else if (w == QLatin1String("super")) {
            s.vertical = 1;
        } else if (w == QLatin1String("sub")) {
            s.vertical = -1;
        } else if (w == QLatin1String("nosupersub")) {
            s.vertical = 0;
        } else if (w == QLatin1String("v")) {
            s.skip = on != 0; // hidden text
        } else if (w == QLatin1String("pard")) {
            // Also clears the list kind, so the paragraphs that follow leave the list unless it is
            // set again.
            m_para = ParaState();
        } else if (w == QLatin1String("ql")) {
            m_para.align = Qt::AlignLeft;
        } else if (w == QLatin1String("qc")) {
            m_para.align = Qt::AlignHCenter;
        } else if (w == QLatin1String("qr")) {
            m_para.align = Qt::AlignRight;
        } else if (w == QLatin1String("qj") || w == QLatin1String("qd")) {
            m_para.align = Qt::AlignJustify;
        } else if (w == QLatin1String("li")) {
            m_para.leftTwips = p;
        } else if (w == QLatin1String("ri")) {
            m_para.rightTwips = p;
        } else if (w == QLatin1String("fi")) {
            m_para.firstTwips = p;
        } else if (w == QLatin1String("sb")) {
            m_para.beforeTwips = p;
        } else if (w == QLatin1String("sa")) {
            m_para.afterTwips = p;
        } else if (w == QLatin1String("ls") || w == QLatin1String("pnlvlblt")) {
            m_para.list = 1;
        }
    }

    // ------------------------------------------------ text

    void byteChar(quint8 b)
    {
        // The code page of the current font's character set; the document's otherwise.
        int cp = m_ansiCp;
        // Inside the font table the charset just read for the entry applies, so a font's name is
        // decoded in its own character set. This needs \fcharset to come before the name.
        const Dest d = dest();
        int charset = -1;
        if (d == Dest::FontEntry || d == Dest::FontTable)
            charset = m_fontCharset;
        else if (m_fonts.contains(cs().font))
            charset = m_fonts.value(cs().font).charset;
        // Charset 222 selects CP874 whatever the document says; 0, 1 or an unlisted font falls
        // back to \ansicpg.
        if (charset == 222)
            cp = 874;
        else if (charset == 0 || charset == 1 || charset < 0)
            cp = m_ansiCp;
        else
            cp = 1252;
        // Outside CP874 the byte is used as the code point: 0xE9 becomes U+00E9.
        QChar ch = cp == 874 ? QChar(core::cp874ToUnicode(b)) : QChar(char16_t(b));
        textChar(ch);
    }

    void textChar(QChar c)
    {
        const Dest d = dest();
        if (d == Dest::FontEntry || d == Dest::FontTable) {
            // The ";" ends an entry, so a table that lists its fonts without inner braces is read
            // too.
            if (c == QLatin1Char(';'))
                endFontEntry();
            else
                m_fontName += c;
            return;
        }
        if (d == Dest::ColorTable) {
            // Each ";" adds one colour, so an index equals the number of ";" before it. In
            // ";\red255;" index 0 is the automatic colour and index 1 is red; the reset to black
            // makes missing components 0.
            if (c == QLatin1Char(';')) {
                m_colors << (m_colorStarted ? m_color : QColor());
                m_color = QColor(0, 0, 0);
                m_colorStarted = false;
            }
            return;
        }
        // Comes after the two tables, whose characters are wanted although they are not shown.
        if (!textIsShown())
            return;
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t') || (u >= 0xFDD0 && u <= 0xFDEF) || u == 0xFFFC || u >= 0xFFFE)
            return; // control characters and the document's own markers are not text
        if (u == QChar::ParagraphSeparator) {
            paragraph();
            return;
        }
        const QTextCharFormat f = currentFormat();
        // Neighbouring characters of equal format share a run, which saves an insertion for each
        // character.
        if (!m_runs.isEmpty() && m_runs.last().format == f)
            m_runs.last().text += c;
        else
            m_runs.append({QString(c), f});
    }

    void endFontEntry()
    {
        if (m_fontId < 0)
            return;
        QString name = m_fontName.trimmed();
        if (name.endsWith(QLatin1Char(';')))
            name.chop(1);
        // An entry without a name does not replace a known font, but a new id is stored even so,
        // because byteChar needs its charset.
        if (!m_fonts.contains(m_fontId) || !name.isEmpty())
            m_fonts.insert(m_fontId, {name, m_fontCharset});
        // Marks that no entry is open, so the closing brace does not store this one again.
        m_fontId = -1;
        m_fontName.clear();
    }

    QTextCharFormat currentFormat() const
    {
        const CharState &s = m_stack.last().cs;
        QTextCharFormat f;
        // An unknown id gives an empty name, and the document's own family then applies.
        const QString family = m_fonts.value(s.font).name;
        if (!family.isEmpty())
            f.setFontFamilies({family});
        f.setFontPointSize(s.halfPoints / 2.0);
        if (s.bold)
            f.setFontWeight(QFont::Bold);
        if (s.italic)
            f.setFontItalic(true);
        if (s.underline)
            f.setFontUnderline(true);
        if (s.strike)
            f.setFontStrikeOut(true);
        // An index of 0, one outside the table or an automatic colour leaves the colour unset.
        if (s.color > 0 && s.color < m_colors.size() && m_colors[s.color].isValid())
            f.setForeground(m_colors[s.color]);
        if (s.highlight > 0 && s.highlight < m_colors.size() && m_colors[s.highlight].isValid())
            f.setBackground(m_colors[s.highlight]);
        if (s.vertical != 0)
            f.setVerticalAlignment(s.vertical > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
        return f;
    }

    void paragraph()
    {
        // A paragraph end inside hidden or skipped text must not split the visible paragraph
        // around it.
        if (!textIsShown())
            return;
        flushParagraph(true);
    }

    // Writes the paragraph gathered so far; at the end of the input only when it holds text.
    void flushParagraph(bool ended)
    {
        if (!ended && m_runs.isEmpty())
            return;
        // A cleared document already has one empty block; inserting before the first paragraph
        // would leave a blank line at the top.
        if (!m_firstBlock)
            m_cursor.insertBlock();
        m_firstBlock = false;
        QTextBlockFormat bf;
        bf.setAlignment(m_para.align);
        // Negative margins are cut to 0, but the first-line indent may stay negative, as a hanging
        // indent needs.
        bf.setLeftMargin(qMax(0.0, m_para.leftTwips / kTwipsPerPixel));
        bf.setRightMargin(qMax(0.0, m_para.rightTwips / kTwipsPerPixel));
        bf.setTextIndent(m_para.firstTwips / kTwipsPerPixel);
        bf.setTopMargin(qMax(0.0, m_para.beforeTwips / kTwipsPerPixel));
        bf.setBottomMargin(qMax(0.0, m_para.afterTwips / kTwipsPerPixel));
        if (m_para.list != 0) {
            // The list draws the marker; the indents RTF gives for it are the list's own.
            bf.setLeftMargin(0);
            bf.setTextIndent(0);
        }
        // insertBlock carries over the format of the block before, so the whole format is set
        // here, not merged.
        m_cursor.setBlockFormat(bf);
        // An empty paragraph has no run to take a format from; the state in force gives its line
        // the right height.
        const QTextCharFormat blockChar = m_runs.isEmpty() ? currentFormat() : m_runs.first().format;
        m_cursor.setBlockCharFormat(blockChar);
        m_cursor.setCharFormat(blockChar);
        for (const Run &r : std::as_const(m_runs))
            m_cursor.insertText(r.text, r.format);
        m_runs.clear();
        // Done after setBlockFormat, since Qt keeps list membership in the block's format.
        // Neighbouring paragraphs of one style join the same list, so numbering runs on; a plain
        // paragraph between them starts a new list.
        if (m_para.list != 0) {
            const auto style = m_para.list == 1 ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
            if (m_list && m_list->format().style() == style)
                m_list->add(m_cursor.block());
            else
                m_list = m_cursor.createList(style);
        } else {
            m_list = nullptr;
        }
    }

    const QString &m_src;
    QTextDocument &m_doc;
    QTextCursor m_cursor;
    qsizetype m_pos = 0;
    QList<Group> m_stack;
    bool m_groupStart = false;
    bool m_ignorable = false;
    int m_skipChars = 0;
    // Used when the source has no \ansicpg.
    int m_ansiCp = 874;
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    int m_fontId = -1;
    int m_fontCharset = 0;
    QString m_fontName;
    QList<QColor> m_colors; // the colour table; an invalid colour is "auto"
    QColor m_color = QColor(0, 0, 0);
    bool m_colorStarted = false;
    ParaState m_para;
    QList<Run> m_runs;
    bool m_firstBlock = true;
    // The list of the paragraph written last, or null if that was not in a list. It belongs to the
    // document.
    QTextList *m_list = nullptr;
};

} // namespace

bool isRtf(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    // Only the opening is tested; whether the groups close is checked by groupsClose.
    return QStringView(text).mid(i).startsWith(QLatin1String("{\\rtf"));
}

void rtfToDocument(const QString &rtf, QTextDocument &doc)
{
    RtfReader r(rtf, doc);
    r.run();
}

void setRichText(QTextDocument &doc, const QString &fieldValue)
{
    // Field values may be RTF or plain text; both replace what the document held.
    if (isRtf(fieldValue))
        rtfToDocument(fieldValue, doc);
    else
        doc.setPlainText(fieldValue);
}

namespace {

// Whether every group the text opens is closed, and none is closed that was not opened: a file
// cut short leaves groups open (its readers would give the part before the cut).
bool groupsClose(const QString &text)
{
    // In "{a\}}" the backslash steps over the first "}", and the last one brings the depth back to
    // 0; "{a\}" ends at 1 and is refused.
    qsizetype depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\\')
            ++i; // an escaped brace or backslash, or a control word's first letter
        else if (c == u'{')
            ++depth;
        else if (c == u'}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace

QString loadRtfText(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ReadError::cannotOpen(fileName);
    // readAll returns what it got even when reading fails, so the error has to be asked for
    // afterwards.
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ReadError::cannotRead(fileName, f.errorString());
    // Raw bytes become CP874 characters here whatever their font; only \'hh escapes go through the
    // font's character set.
    const QString text = core::decodeCp874(bytes);
    if (!isRtf(text))
        throw ReadError::cannotRead(fileName, QStringLiteral("ไม่ใช่แฟ้ม RTF"));
    if (!groupsClose(text))
        throw ReadError::cannotRead(fileName, QStringLiteral("แฟ้ม RTF ไม่ครบ"));
    return text;
}

// The file is loaded and checked before the document is touched, so doc keeps its content when
// loadRtfText throws.
void readRtfFile(const QString &fileName, QTextDocument &doc) { rtfToDocument(loadRtfText(fileName), doc); }

} // namespace formats
