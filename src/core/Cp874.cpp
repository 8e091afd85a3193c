/*
 * Converts between bytes and text for code page 874, UTF-8 and UTF-16, so that a settings file can
 * be read and later written back in its own coding. Two single-character functions hold the CP874
 * mapping, and the functions for whole CP874 texts are built on them. Reading tries a byte-order
 * mark first, then UTF-8, then CP874, and reports the outcome in a TextFileCoding. Writing is
 * steered by that same value, so a caller keeps it between decodeSettingsText and
 * encodeSettingsText.
 */
#include "core/Cp874.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <array>

namespace core {

namespace {

// 0x80 ... 0x9F: the Windows additions; the other bytes of this row stand for the C1 controls.
constexpr char16_t kHigh80[32] = {
    0x20AC, 0x0081, 0x0082, 0x0083, 0x0084, 0x2026, 0x0086, 0x0087,
    0x0088, 0x0089, 0x008A, 0x008B, 0x008C, 0x008D, 0x008E, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F,
};
// The eight bytes the Thai block leaves free (0xDB ... 0xDE, 0xFC ... 0xFF) are kept in the
// private-use characters U+F8C1 ... U+F8C8, as Windows does, so every byte survives a round trip.
constexpr unsigned char kFreeBytes[8] = {0xDB, 0xDC, 0xDD, 0xDE, 0xFC, 0xFD, 0xFE, 0xFF};

} // namespace

char16_t cp874ToUnicode(unsigned char b)
{
    if (b < 0x80)
        return b;
    if (b < 0xA0)
        return kHigh80[b - 0x80];
    if (b == 0xA0)
        return 0x00A0;
    // Thai block: 0xA1 ... 0xDA and 0xDF ... 0xFB map to U+0E01 ... U+0E3A and U+0E3F ... U+0E5B.
    if (b <= 0xDA || (b >= 0xDF && b <= 0xFB))
        return char16_t(0x0E00 + (b - 0xA0));
    for (int i = 0; i < 8; ++i)
        if (kFreeBytes[i] == b)
            return char16_t(0xF8C1 + i);
    // Not reached: from 0xA1 up, a byte is either in the Thai block or one of kFreeBytes.
    return 0;
}

int unicodeToCp874(char32_t c)
{
    if (c < 0x80)
        return int(c);
    if (c == 0x00A0)
        return 0xA0;
    if ((c >= 0x0E01 && c <= 0x0E3A) || (c >= 0x0E3F && c <= 0x0E5B))
        return int(c - 0x0E00 + 0xA0);
    if (c >= 0xF8C1 && c <= 0xF8C8)
        return kFreeBytes[c - 0xF8C1];
    // Only what the table holds fits: U+0081 gives 0x81, but U+0080 and U+0085 give -1, because
    // bytes 0x80 and 0x85 stand for U+20AC and U+2026.
    for (int i = 0; i < 32; ++i)
        if (kHigh80[i] != 0 && kHigh80[i] == c)
            return 0x80 + i;
    return -1;
}

QString decodeCp874(QByteArrayView bytes)
{
    // Every byte's character, looked up: imports decode each field of thousands of records.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = cp874ToUnicode(static_cast<unsigned char>(b));
        return t;
    }();
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    // Read as unsigned so that the table index stays within 0 ... 255; a signed char would be
    // negative from 0x80 up.
    const auto *b = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = table[b[i]];
    return out;
}

QByteArray encodeCp874(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A surrogate pair is joined first so that it yields one "?" and not two. A lone half goes
        // on as it is and becomes "?" too.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const int b = unicodeToCp874(c);
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

QString decodeUtf8OrCp874(QByteArrayView bytes, bool *cp874)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // Asked after the assignment to a QString, which is what runs the conversion. Plain ASCII has
    // no error, so it is reported as UTF-8.
    const bool older = utf8.hasError();
    if (older)
        text = decodeCp874(bytes);
    if (cp874)
        *cp874 = older;
    return text;
}

QByteArray encodeAsRead(QStringView text, bool cp874)
{
    return cp874 && fitsCp874(text) ? encodeCp874(text) : text.toUtf8();
}

std::optional<QString> decodeByByteOrderMark(QByteArrayView bytes, TextFileCoding *coding)
{
    TextFileCoding c;
    c.bom = true;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.sliced(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        c.kind = bytes.startsWith("\xFF\xFE") ? TextFileCoding::Utf16LE : TextFileCoding::Utf16BE;
        QStringDecoder utf16(c.kind == TextFileCoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        text = utf16.decode(bytes.sliced(2));
    } else {
        // `coding` is left untouched here; decodeSettingsText fills it in once it knows which
        // coding applied.
        return std::nullopt;
    }
    if (coding)
        *coding = c;
    return text;
}

QString decodeSettingsText(QByteArrayView bytes, TextFileCoding *coding)
{
    if (std::optional<QString> text = decodeByByteOrderMark(bytes, coding))
        return *text;
    bool cp874 = false;
    QString text = decodeUtf8OrCp874(bytes, &cp874);
    if (coding)
        *coding = {cp874 ? TextFileCoding::Cp874 : TextFileCoding::Utf8, false};
    return text;
}

QByteArray encodeSettingsText(QStringView text, const TextFileCoding &coding)
{
    switch (coding.kind) {
    case TextFileCoding::Utf16LE:
    case TextFileCoding::Utf16BE: {
        QStringEncoder utf16(coding.kind == TextFileCoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
                             QStringEncoder::Flag::Stateless);
        // The encoder adds no byte-order mark unless told to, so it is put in front by hand. `bom`
        // is not consulted for UTF-16.
        return QByteArray(coding.kind == TextFileCoding::Utf16LE ? "\xFF\xFE" : "\xFE\xFF") +
            QByteArray(utf16.encode(text));
    }
    case TextFileCoding::Cp874:
        return encodeAsRead(text, true);
    case TextFileCoding::Utf8:
        break;
    }
    return (coding.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
}

bool fitsCp874(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (unicodeToCp874(text[i].unicode()) < 0)
            return false; // a surrogate half never fits either
    return true;
}

bool isCp874Substitute(QStringView stored, QStringView written)
{
    // The first test makes sure at least one character was lost. Stored "né" encodes to "n?", so
    // written "n?" matches; stored "n?" fits the code page and gives false.
    return !fitsCp874(stored) && decodeCp874(encodeCp874(stored)) == written;
}

QString keptCp874SubstitutesNote(const QStringList &cells)
{
    // The joined cells go in last, so a "%1" inside a cell's text is not taken for a placeholder.
    return QStringLiteral("ค่าในแฟ้มที่มี \"?\" แทนอักขระที่แฟ้มภาษาไทย (Windows-874) เก็บไม่ได้ %1 ช่อง (คงค่าเดิมไว้): %2")
        .arg(cells.size())
        .arg(cells.join(QStringLiteral(", ")));
}

QString redecodeAsCp874(const QString &text)
{
    QByteArray bytes;
    bytes.resize(text.size());
    // For example, U+00A1 gives byte 0xA1, which decodes to U+0E01.
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(text[i].unicode() & 0xFF);
    return decodeCp874(bytes);
}

} // namespace core
