#include "core/Cp874.h"

#include <gtest/gtest.h>
#include <unicode/ucnv.h>

#include <memory>

namespace {

struct ConverterCloser {
    void operator()(UConverter *c) const { ucnv_close(c); }
};

std::unique_ptr<UConverter, ConverterCloser> icu874()
{
    UErrorCode err = U_ZERO_ERROR;
    UConverter *c = ucnv_open("windows-874", &err);
    EXPECT_TRUE(U_SUCCESS(err)) << u_errorName(err);
    ucnv_setFallback(c, false);
    return std::unique_ptr<UConverter, ConverterCloser>(c);
}

} // namespace

// Every byte decodes as ICU's windows-874 table says, and encodes back to itself.
TEST(Cp874, DecodingMatchesIcuForEveryByte)
{
    auto conv = icu874();
    for (int b = 0; b < 256; ++b) {
        const char in = char(b);
        UChar out[4] = {};
        UErrorCode err = U_ZERO_ERROR;
        ucnv_reset(conv.get());
        const int32_t n = ucnv_toUChars(conv.get(), out, 4, &in, 1, &err);
        ASSERT_TRUE(U_SUCCESS(err));
        ASSERT_EQ(n, 1);
        const QString ours = core::decodeCp874(QByteArray(1, in));
        EXPECT_EQ(ours.at(0).unicode(), out[0]) << "byte " << b;
        EXPECT_EQ(core::encodeCp874(ours), QByteArray(1, in)) << "byte " << b;
    }
}

// Every BMP character encodes as ICU does without fallbacks; characters it cannot hold become "?".
TEST(Cp874, EncodingMatchesIcuForTheWholeBmp)
{
    auto conv = icu874();
    int mapped = 0;
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const UChar in = UChar(c);
        char out[8] = {};
        UErrorCode err = U_ZERO_ERROR;
        ucnv_reset(conv.get());
        ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
        const int32_t n = ucnv_fromUChars(conv.get(), out, 8, &in, 1, &err);
        const int ours = core::unicodeToCp874(c);
        if (U_FAILURE(err) || n != 1) {
            ASSERT_EQ(ours, -1) << "U+" << std::hex << unsigned(c);
        } else {
            ASSERT_EQ(ours, int(quint8(out[0]))) << "U+" << std::hex << unsigned(c);
            ++mapped;
        }
    }
    EXPECT_EQ(mapped, 255); // every byte but 0
}

TEST(Cp874, TextRoundTripAndSubstitution)
{
    const QString thai = QStringLiteral("โรงเรียนบ้านนา ๒๕๖๗ – “ป.๖” €");
    EXPECT_EQ(core::decodeCp874(core::encodeCp874(thai)), thai);
    // One "?" per character the code page lacks, a character outside the BMP included.
    EXPECT_EQ(core::encodeCp874(QStringLiteral("a中\U0001F600b")), QByteArray("a??b"));
    EXPECT_EQ(core::encodeCp874(QStringLiteral("é")), QByteArray("?"));
    // fitsCp874 tells beforehand whether any "?" will be written.
    EXPECT_TRUE(core::fitsCp874(thai));
    for (const QString &lacks : {QStringLiteral("a中b"), QStringLiteral("x\U0001F600"), QStringLiteral("é")})
        EXPECT_FALSE(core::fitsCp874(lacks));
}

// A "?" of a CP874 file stands for the stored letter only where the code page lacks that letter,
// in the same place, one "?" per character (outside the BMP too).
TEST(Cp874, SubstituteStandsOnlyForLettersTheCodePageLacks)
{
    struct Case {
        const char *stored, *written;
        bool substitute;
    };
    const Case cases[] = {
        {"José", "Jos?", true},
        {"ສົມໃຈ ວົງສາ", "????? ?????", true},
        {"សុខា", "????", true},
        {"นายJosé ใจดี", "นายJos? ใจดี", true},
        {"a\U0001F600b", "a?b", true},
        {"José", "José", false},   // the same text is no substitute (nor a change)
        {"Jose", "Jos?", false},   // "e" fits: the "?" is the file's own
        {"สมชาย", "สมช?ย", false}, // Thai fits
        {"José", "Jos??", false},  // one "?" per letter
        {"José", "Jo??", false},   // "s" fits
        {"José", "Josa", false},
        {"ສົມ", "", false},
        {"", "", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(core::isCp874Substitute(QString::fromUtf8(c.stored), QString::fromUtf8(c.written)), c.substitute)
            << c.stored << " / " << c.written;
}

TEST(Cp874, RedecodeAsCp874RepairsMisreadText)
{
    // Thai bytes read as Latin-1 become Thai; ASCII passes; Thai already decoded is spoilt.
    EXPECT_EQ(core::redecodeAsCp874(QString::fromLatin1("\xA1\xD2\xC3 ab1")), QStringLiteral("การ ab1"));
    EXPECT_EQ(core::redecodeAsCp874(QString()), QString());
    EXPECT_EQ(core::redecodeAsCp874(QStringLiteral("ก")), QString(QChar(0x0001)));
}
