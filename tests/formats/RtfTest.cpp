/*
 * Tests RTF reading and writing by comparing QTextDocument contents, going through the formats
 * functions and inspecting the blocks, character formats and lists that result. One test builds a
 * document, writes it and reads it back; another reads hand-written RTF against known paragraphs;
 * a third feeds in broken input and mainly asks that the call returns. The last works on files,
 * where reading is stricter: text that the in-memory reader would take as far as it goes is
 * refused with ReadError if its groups do not balance.
 */
#include "formats/Rtf.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

using namespace formats;

namespace {

// The character format at position pos of block n.
QTextCharFormat formatAt(const QTextDocument &doc, int block, int pos)
{
    // QTextCursor::charFormat() describes the character before the cursor, so the cursor goes one
    // past the wanted one: pos 0 in a block starting at 11 puts it at 12. Without the + 1 the
    // answer would belong to the preceding character.
    const QTextBlock b = doc.findBlockByNumber(block);
    QTextCursor c(b);
    c.setPosition(b.position() + pos + 1);
    return c.charFormat();
}

// Gives one entry per paragraph, empty ones included, so comparing two lists also compares the
// paragraph count. A line break inside a paragraph stays in its entry as U+2028.
QStringList blockTexts(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

} // namespace

// Thai text, bold, centring, fonts and sizes, underline, strike, colour, bullets and tabs survive
// QTextDocument → RTF → QTextDocument; the RTF itself is plain ASCII with Thai as \'xx.
TEST(Rtf, RoundTripThroughTextDocument)
{
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.setBlockFormat(centred);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontFamilies({QStringLiteral("TH SarabunPSK")});
    bold.setFontPointSize(16);
    c.insertText(QStringLiteral("ผลการเรียน {ดี}"), bold);
    // The explicit default format ends the centring; insertBlock() without an argument would copy
    // it from the block before, and the left-alignment check below would fail.
    c.insertBlock(QTextBlockFormat());
    QTextCharFormat fancy;
    fancy.setFontItalic(true);
    fancy.setFontUnderline(true);
    fancy.setFontStrikeOut(true);
    fancy.setForeground(QColor(200, 0, 0));
    fancy.setFontPointSize(12);
    // Mixes characters that need different treatment: é has no place in Windows-874, so \'xx in
    // the Thai code page cannot carry it, and a backslash would start a control word if it were
    // not escaped.
    c.insertText(QStringLiteral("ก\tข “ค” é\\"), fancy);
    c.insertBlock();
    c.createList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("หนึ่ง"));
    // The new block inherits the block format, list membership included, so both items belong to
    // the one list made above.
    c.insertBlock();
    c.insertText(QStringLiteral("สอง"));

    const QString rtf = documentToRtf(doc);
    ASSERT_TRUE(isRtf(rtf));
    for (QChar ch : rtf)
        ASSERT_LT(ch.unicode(), 0x80) << rtf.toStdString();
    // Windows-874 places Thai letters at code point - 0x0E00 + 0xA0: U+0E1C gives bc and U+0E25
    // gives c5. The comparison is case-sensitive, so the hex digits must be lower case.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\'bc\\'c5"))) << rtf.toStdString(); // ผล

    QTextDocument back;
    rtfToDocument(rtf, back);
    EXPECT_EQ(blockTexts(back), blockTexts(doc));
    EXPECT_EQ(back.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(back.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    const QTextCharFormat b = formatAt(back, 0, 1);
    EXPECT_EQ(b.fontWeight(), QFont::Bold);
    EXPECT_EQ(b.fontFamilies().toStringList().value(0), QStringLiteral("TH SarabunPSK"));
    EXPECT_EQ(b.fontPointSize(), 16);
    const QTextCharFormat f = formatAt(back, 1, 0);
    EXPECT_NE(f.fontWeight(), QFont::Bold);
    EXPECT_TRUE(f.fontItalic());
    EXPECT_TRUE(f.fontUnderline());
    EXPECT_TRUE(f.fontStrikeOut());
    EXPECT_EQ(f.foreground().color(), QColor(200, 0, 0));
    QTextList *list = back.findBlockByNumber(2).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->format().style(), QTextListFormat::ListDisc);
    // Comparing pointers tells one list of two items from two lists of one item each, which would
    // look alike by style.
    EXPECT_EQ(back.findBlockByNumber(3).textList(), list);

    // Written again, the text is the same.
    EXPECT_EQ(documentToRtf(back).toStdString(), rtf.toStdString());
}

// RTF as word processors write it: a Thai font charset with \'xx, \uN with its substitute,
// ignorable and unknown destinations, old-style bullets, colour table, \line and \tab.
TEST(Rtf, ReadsWordProcessorOutput)
{
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1054{\\fonttbl{\\f0\\fnil\\fcharset222 Angsana New;}"
        "{\\f1\\fnil\\fcharset0 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}{\\*\\unknownthing skip {me} too}{\\info{\\author x}}\\viewkind4\\uc1 \r\n"
        "\\pard\\qc\\b\\f0\\fs32\\'c3\\'d2\\'c2\\'a7\\'d2\\'b9\\b0\\par\r\n"
        "\\pard\\cf1\\f1\\fs24 A\\u3585?B\\tab C\\line D\\cf0\\par\r\n"
        "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720 item\\par\r\n"
        "{\\pntext\\f2\\'B7\\tab}item2\\par\r\n"
        "\\pard\\qr\\uc2\\u3586\\'ff\\'ff!\\par\r\n"
        "}\r\n");
    QTextDocument doc;
    rtfToDocument(rtf, doc);
    // Five entries also show that the last \par opens no empty sixth paragraph, and that the
    // \pntext bullets and their tabs do not end up in the item text.
    EXPECT_EQ(blockTexts(doc), (QStringList{QStringLiteral("รายงาน"), QStringLiteral("AกB\tC\u2028D"),
                                            QStringLiteral("item"), QStringLiteral("item2"), QStringLiteral("ข!")}));
    EXPECT_EQ(doc.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(formatAt(doc, 0, 0).fontWeight(), QFont::Bold);
    // \fs counts half points, so \fs32 is 16 points.
    EXPECT_EQ(formatAt(doc, 0, 0).fontPointSize(), 16);
    EXPECT_EQ(formatAt(doc, 0, 0).fontFamilies().toStringList().value(0), QStringLiteral("Angsana New"));
    // The colour table opens with an empty entry, index 0, which makes \cf1 the first colour
    // written out, red.
    EXPECT_EQ(formatAt(doc, 1, 0).foreground().color(), QColor(255, 0, 0));
    EXPECT_NE(formatAt(doc, 1, 0).fontWeight(), QFont::Bold);
    ASSERT_NE(doc.findBlockByNumber(2).textList(), nullptr);
    EXPECT_EQ(doc.findBlockByNumber(3).textList(), doc.findBlockByNumber(2).textList());
    EXPECT_EQ(doc.findBlockByNumber(4).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

// Bad input never crashes or hangs; whatever text can be found is kept.
TEST(Rtf, DamagedInputIsReadAsFarAsItGoes)
{
    // Covers empty input, escapes cut off midway, numbers too large for an int, indexes outside
    // the font and colour tables, and an overlong control word. The 200,000 nested groups would
    // exhaust the stack of a reader that calls itself once per group.
    const QList<QString> inputs = {
        QString(), QStringLiteral("{"), QStringLiteral("}}}}{"), QStringLiteral("{\\rtf1 \\u"), QStringLiteral("{\\rtf1 \\'"),
        QStringLiteral("{\\rtf1 \\'zz x"), QStringLiteral("{\\rtf1{\\fonttbl{\\f0"), QStringLiteral("{\\rtf1 \\u-99999999999999 a"),
        QStringLiteral("{\\rtf1\\uc99999 \\u65 abc}"), QStringLiteral("{\\rtf1 \\fs-5 \\cf999 \\highlight-1 \\f77 x}"),
        QStringLiteral("{\\rtf1 \\abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz123 x}"),
        QString(200000, QLatin1Char('{')) + QStringLiteral("deep") + QString(200000, QLatin1Char('}')),
        QStringLiteral("{\\rtf1{\\colortbl;\\red999\\green-4;}\\cf1 x\\par"),
    };
    for (const QString &in : inputs) {
        QTextDocument doc;
        rtfToDocument(in, doc);
        SUCCEED();
    }
    QTextDocument doc;
    rtfToDocument(QString(200000, QLatin1Char('{')) + QStringLiteral("deep") + QString(200000, QLatin1Char('}')), doc);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("deep"));
    // Binary data may hold braces; they do not end groups.
    rtfToDocument(QStringLiteral("{\\rtf1 a{\\*\\blipuid{\\pict\\bin4 }}{{}}b}"), doc);
    // The document still held "deep" from the read before, so this equality also shows that
    // reading replaces the old content.
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ab"));
}

TEST(Rtf, FieldValuesAndFiles)
{
    {
        // A remark template as a word processor saved it.
        QTextDocument remark;
        readRtfFile(testsupport::fixture(QStringLiteral("exchange/remark.rtf")), remark);
        EXPECT_EQ(blockTexts(remark), (QStringList{QStringLiteral("เกณฑ์การประเมิน"), QStringLiteral("1.\tผ่าน ด"),
                                                   QStringLiteral("item")}));
        EXPECT_EQ(remark.findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(formatAt(remark, 0, 0).fontWeight(), QFont::Bold);
        EXPECT_NE(remark.findBlockByNumber(2).textList(), nullptr);
    }
    QTextDocument doc;
    // Braces alone do not make a value RTF: text without the RTF opening goes in literally, braces
    // included.
    setRichText(doc, QStringLiteral("ข้อความธรรมดา {ไม่ใช่ RTF}"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("ข้อความธรรมดา {ไม่ใช่ RTF}"));

    QTemporaryDir dir;
    const QString p = dir.filePath(QStringLiteral("STUDYA.Rtf"));
    setRichText(doc, QStringLiteral("{\\rtf1\\ansi\\ansicpg874{\\fonttbl{\\f0\\fcharset222 Tahoma;}}\\f0 \\'a1\\'d2\\'c3\\par}"));
    writeRtfFile(p, doc);
    QTextDocument back;
    readRtfFile(p, back);
    // Holds only if the closing \par adds no paragraph, since toPlainText() would then end in a
    // line break.
    EXPECT_EQ(back.toPlainText(), QStringLiteral("การ"));
    EXPECT_EQ(loadRtfText(p), documentToRtf(doc));

    const QString notRtf = dir.filePath(QStringLiteral("x.rtf"));
    QFile f(notRtf);
    f.open(QIODevice::WriteOnly);
    f.write("plain");
    f.close();
    // An existing file with other content and a missing file both end in the same exception type,
    // so callers need only one handler.
    EXPECT_THROW(readRtfFile(notRtf, back), ReadError);
    EXPECT_THROW(readRtfFile(dir.filePath(QStringLiteral("none.rtf")), back), ReadError);

    // A file cut short leaves a group open and is refused; blanks and a NUL after the last group
    // are a writer's and are read.
    const QByteArray whole = loadRtfText(p).toLatin1();
    // The cuts are made in bytes, which matches the text because the written RTF is ASCII. The
    // last case is the opposite of a cut: one closing brace too many is refused as well.
    const struct {
        QByteArray bytes;
        bool read;
    } ends[] = {{whole + "\r\n", true},
                {whole + QByteArray(1, '\0'), true},
                {whole.left(whole.size() - 3), false},
                {whole.left(whole.indexOf("\\par")), false},
                {whole + "}", false}};
    for (const auto &e : ends) {
        const QString cut = dir.filePath(QStringLiteral("cut.rtf"));
        QFile c(cut);
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write(e.bytes);
        c.close();
        // NUL does not count as white space, so it is removed before trimming; otherwise it would
        // shield any blanks in front of it.
        if (e.read)
            EXPECT_EQ(loadRtfText(cut).remove(QChar(0)).trimmed(), QString::fromLatin1(whole).trimmed())
                << e.bytes.toStdString();
        else
            EXPECT_THROW(loadRtfText(cut), ReadError) << e.bytes.toStdString();
    }
}
