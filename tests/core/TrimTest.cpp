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
