/*
 * Checks the helpers that read numbers out of typed text: a float reader that falls back to 0, a
 * digit filter, a converter from Thai to Arabic digits and a sort order for numbers held as text.
 */
#include "core/TextNumber.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include "support/TestSupport.h"

using namespace core;

TEST(TextNumber, floatFromText)
{
    // Blanks around a number are accepted, but a comma, a stray letter or a Thai digit turns the
    // whole text into 0, as does 1e40, which is beyond a float. The result cannot be told from a
    // typed 0.
    const struct { const char *text; float value; } cases[] = {
        {"3.5", 3.5f}, {" 3.5 ", 3.5f}, {"-2", -2.0f}, {"+4", 4.0f}, {"1e3", 1000.0f}, {".5", 0.5f},
        {"1.", 1.0f}, {"0.7", 0.7f},
        {"", 0.0f}, {"abc", 0.0f}, {"3,5", 0.0f}, {"1,000", 0.0f}, {"3.5x", 0.0f}, {"-", 0.0f},
        {".", 0.0f}, {"๑", 0.0f}, {"1e40", 0.0f}, {"nan", 0.0f}, {"inf", 0.0f}, {"1 2", 0.0f},
    };
    for (const auto &c : cases)
        EXPECT_EQ(floatFromText(QString::fromUtf8(c.text)), c.value) << '"' << c.text << '"';
    // Single precision, as callers rely on: 0.7 reads as 0.699999988...
    EXPECT_NE(double(floatFromText(QStringLiteral("0.7"))), 0.7);
}

TEST(TextNumber, digitsOf)
{
    // Thai digits count as digits and stay Thai; only arabicDigits converts them.
    const struct { const char *text; const char *digits; } cases[] = {
        {"1-2345 67890-12-3", "1234567890123"},
        {" ๑๒๓-45 ", "๑๒๓45"},
        {"abc-", ""},
        {"", ""},
        {"เลขที่ 0012/๙", "0012๙"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(digitsOf(QString::fromUtf8(c.text)), QString::fromUtf8(c.digits)) << c.text;
}

TEST(TextNumber, arabicDigits)
{
    const struct { const char *text; const char *arabic; } cases[] = {
        {"๒๓๐๐๓", "23003"},
        {"๐๑๒๓๔๕๖๗๘๙", "0123456789"},
        {"ก ๑๒/๒๕๖๘", "ก 12/2568"},
        {"12-๓4", "12-34"},
        {"abc", "abc"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(arabicDigits(QString::fromUtf8(c.text)), QString::fromUtf8(c.arabic)) << c.text;
}

TEST(TextNumber, OrderByLengthThenText)
{
    QStringList list{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("100"), QStringLiteral("11"),
                     QStringLiteral("2"), QStringLiteral(""), QStringLiteral("1a")};
    std::sort(list.begin(), list.end(), textNumberLess);
    // Length decides before text, so 9 precedes 10, and 1a precedes 100.
    EXPECT_EQ(list, (QStringList{"", "2", "9", "10", "11", "1a", "100"}));
}
