// The writer of RTF (Rtf.h): a QTextDocument as ANSI RTF with code page 874.
#include "formats/Rtf.h"

#include "core/CheckedFile.h"
#include "core/Cp874.h"

#include <QColor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace formats {

namespace {

void appendEscaped(QString &out, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        // These three are RTF syntax; a bare brace would open or close a group and upset the
        // nesting of the rest.
        if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            // The trailing space ends the control word and is not text; without it, a tab before
            // "le" would read as \table.
            out += QStringLiteral("\\tab ");
        } else if (u == QChar::LineSeparator || u == '\n' || u == '\v') {
            out += QStringLiteral("\\line ");
        } else if (u == 0x00A0) {
            out += QStringLiteral("\\~");
        } else if (u >= 0x20 && u < 0x80) {
            out += c;
        } else if (u < 0x20) {
            // Other control characters are dropped. This has to come after the tab and line break
            // tests, which are below 0x20 too.
            continue;
        } else {
            const int b = core::unicodeToCp874(u);
            if (b >= 0xA1 && b != 0xFF && (u >= 0x0E00 && u <= 0x0E7F)) {
                out += QStringLiteral("\\'") + QString::number(b, 16).rightJustified(2, QLatin1Char('0'));
            } else {
                // \uN with N as a signed 16-bit number, followed by one substitute for old readers.
                out += QStringLiteral("\\u") + QString::number(qint16(u)) + QLatin1Char('?');
            }
        }
    }
}

QString twips(double pixels) { return QString::number(qRound(pixels * kTwipsPerPixel)); }

} // namespace

// The body is built first, because walking the text is what fills the font and colour tables; the
// header that lists them is put in front afterwards.
QString documentToRtf(const QTextDocument &doc)
{
    // Font and colour tables from what the text uses.
    QStringList fonts;
    QList<QColor> colors;
    const QString defaultFamily = doc.defaultFont().family();
    // A font sized in pixels reports a point size of -1, hence the fallback to 12.
    const double defaultSize = doc.defaultFont().pointSizeF() > 0 ? doc.defaultFont().pointSizeF() : 12.0;
    // Returns the N of \fN, adding the family on first use. Only the first family of a run's list
    // is kept.
    auto fontIndex = [&](const QTextCharFormat &f) {
        const QStringList fams = f.fontFamilies().toStringList();
        QString fam = fams.isEmpty() ? defaultFamily : fams.first();
        if (fam.isEmpty())
            fam = defaultFamily;
        qsizetype i = fonts.indexOf(fam);
        if (i < 0) {
            fonts << fam;
            i = fonts.size() - 1;
        }
        return int(i);
    };
    // Numbers start at 1, as entry 0 of the colour table is the empty one written before the first
    // colour.
    auto colorIndex = [&](const QColor &c) {
        qsizetype i = colors.indexOf(c.toRgb());
        if (i < 0) {
            colors << c.toRgb();
            i = colors.size() - 1;
        }
        return int(i) + 1;
    };
    // Puts the default family at index 0 before any run is seen; \deff0 and the \f0 of the list
    // markers count on it.
    fontIndex(QTextCharFormat());

    QString body;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat bf = block.blockFormat();
        // \pard resets the paragraph properties, so nothing carries over from the block before and
        // left alignment or zero margins need no word.
        body += QStringLiteral("\\pard");
        const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            body += QStringLiteral("\\qc");
        else if (a & Qt::AlignJustify)
            body += QStringLiteral("\\qj");
        else if ((a & Qt::AlignRight) || (a & Qt::AlignTrailing))
            body += QStringLiteral("\\qr");
        // List items take their indent from the list level alone; the block's own left margin and
        // text indent are not written.
        if (QTextList *list = block.textList()) {
            const int level = qMax(1, list->format().indent());
            if (list->format().style() == QTextListFormat::ListDisc || list->format().style() == QTextListFormat::ListCircle
                || list->format().style() == QTextListFormat::ListSquare) {
                body += QStringLiteral("{\\pntext\\f0\\'95\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'95}}");
            } else {
                // Every style other than the three bullets is written as decimal. itemNumber
                // counts from 0, so the third item shows "3.".
                body += QStringLiteral("{\\pntext\\f0 %1.\\tab}{\\*\\pn\\pnlvlbody\\pnf0\\pnindent0\\pnstart1\\pndec{\\pntxta.}}")
                            .arg(list->itemNumber(block) + 1);
            }
            // A quarter inch per level with the marker hanging: level 2 gives \li720 with the
            // first line starting at 360.
            body += QStringLiteral("\\fi-360\\li%1").arg(360 * level);
        } else {
            if (bf.leftMargin() != 0)
                body += QStringLiteral("\\li") + twips(bf.leftMargin());
            if (bf.textIndent() != 0)
                body += QStringLiteral("\\fi") + twips(bf.textIndent());
        }
        if (bf.rightMargin() != 0)
            body += QStringLiteral("\\ri") + twips(bf.rightMargin());
        if (bf.topMargin() != 0)
            body += QStringLiteral("\\sb") + twips(bf.topMargin());
        if (bf.bottomMargin() != 0)
            body += QStringLiteral("\\sa") + twips(bf.bottomMargin());
        body += QLatin1Char(' ');
        // Each run is a group of its own, so its formatting ends at the closing brace and never
        // has to be switched off.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            const QTextCharFormat f = frag.charFormat();
            body += QStringLiteral("{\\f") + QString::number(fontIndex(f));
            const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : defaultSize;
            // \fs counts half points: 10.5 pt is written as \fs21.
            body += QStringLiteral("\\fs") + QString::number(qRound(pt * 2));
            if (f.fontWeight() >= QFont::DemiBold)
                body += QStringLiteral("\\b");
            if (f.fontItalic())
                body += QStringLiteral("\\i");
            if (f.fontUnderline())
                body += QStringLiteral("\\ul");
            if (f.fontStrikeOut())
                body += QStringLiteral("\\strike");
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                body += QStringLiteral("\\cf") + QString::number(colorIndex(f.foreground().color()));
            if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
                body += QStringLiteral("\\highlight") + QString::number(colorIndex(f.background().color()));
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                body += QStringLiteral("\\super");
            else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
                body += QStringLiteral("\\sub");
            // Without this space a run starting with "12" after \fs24 would read as \fs2412.
            body += QLatin1Char(' ');
            appendEscaped(body, frag.text());
            body += QLatin1Char('}');
        }
        body += QStringLiteral("\\par\n");
    }

    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg874\\deff0\\deflang1054{\\fonttbl");
    for (int i = 0; i < fonts.size(); ++i) {
        out += QStringLiteral("{\\f%1\\fnil\\fcharset222 ").arg(i);
        appendEscaped(out, fonts[i]);
        out += QStringLiteral(";}");
    }
    out += QLatin1Char('}');
    if (!colors.isEmpty()) {
        out += QStringLiteral("{\\colortbl ;");
        for (const QColor &c : colors)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        out += QLatin1Char('}');
    }
    out += QStringLiteral("\n\\viewkind4\\uc1");
    out += body;
    out += QStringLiteral("}\n");
    return out;
}

void writeRtfFile(const QString &fileName, const QTextDocument &doc)
{
    // Loses nothing, since documentToRtf returns only ASCII.
    const QByteArray bytes = documentToRtf(doc).toLatin1();
    // An empty result means success; otherwise it is the reason shown in the error.
    if (const QString reason = core::writeFileWhole(fileName, bytes); !reason.isEmpty())
        throw WriteError(fileName, QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: %2").arg(fileName, reason));
}

} // namespace formats
