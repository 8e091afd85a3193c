// Trimming and blank text: what counts as nothing typed.
#include "core/Trim.h"

#include "support/TestSupport.h"
#include <gtest/gtest.h>

TEST(BlankText, InvisibleCharactersAreBlankAndAnythingVisibleIsNot)
{
    const struct {
        const char16_t *text;
        bool blank;
    } cases[] = {
        {u"", true},
        {u"   ", true},
        {u"\t\r\n", true},
        {u"\u00A0", true},               // no-break space
        {u"\u200B", true},               // zero-width space
        {u"\uFEFF", true},               // byte-order mark
        {u"\u200D", true},               // zero-width joiner
        {u" \u200C\u2060\u200B ", true}, // non-joiner, word joiner
        {u"ก", false},
        {u"\u200Bก\u200B", false},
        {u"0", false},
        {u"\u0E48", false}, // a Thai tone mark alone is still something typed
        {u"-", false},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(core::isBlankText(text), c.blank) << text.toUcs4().value(0);
    }
}

TEST(BlankText, TrimmingTakesExactlyWhatBlankTextCallsBlank)
{
    const struct {
        const char16_t *text;
        const char16_t *trimmed;
    } cases[] = {
        {u"\u00A03009\u00A0", u"3009"}, // no-break spaces pasted from a web page
        {u"\uFEFF3009", u"3009"},       // a byte-order mark a CSV file starts with
        {u"\u200B\u200C\u200D3009\u2060", u"3009"},
        {u" \t3009\r\n", u"3009"},
        {u"30\u200B09", u"30\u200B09"}, // inside a value nothing is taken out
        {u"\u00A0\u200B\uFEFF", u""},
        {u"\u200Bก ข\u200B", u"ก ข"},
        {u"\u0E48", u"\u0E48"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(core::trimControl(text), QString::fromUtf16(c.trimmed)) << text.toUcs4().value(0);
        EXPECT_EQ(core::isBlankText(text), core::trimControl(text).isEmpty()) << text.toUcs4().value(0);
    }
}

TEST(BlankText, BlanksBesideControlsAreEveryBlankButTheControls)
{
    const QString &set = core::blanksBesideControls();
    for (const char16_t c : {u' ', u'\u00A0', u'\u200B', u'\uFEFF', u'\u200D', u'\u2060', u'\u3000', u'\u2003'})
        EXPECT_TRUE(set.contains(QChar(c))) << int(c);
    for (const char16_t c : {u'\t', u'\n', u'\r', u'\x01', u'0', u'ก', u'\u0E48', u'-'})
        EXPECT_FALSE(set.contains(QChar(c))) << int(c);
    for (const QChar c : set)
        EXPECT_TRUE(core::isBlankChar(c)) << int(c.unicode());
}
