#include "exchange/classio/MisreadText.h"

#include "core/Cp874.h"
#include "formats/StringGrid.h"

#include <QStringDecoder>

namespace exchange {

namespace {

// Enough text to judge a file by; the whole of a large file says no more.
constexpr qsizetype kSample = 64 * 1024;

// Counts the multi-byte UTF-8 sequences of the bytes; -1 when they are no well-formed UTF-8.
int utf8Sequences(const QByteArray &bytes)
{
    int sequences = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        int length = 0;
        if (b < 0x80)
            length = 1;
        else if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            length = 3;
        else if (b >= 0xF0 && b <= 0xF4)
            length = 4;
        else
            return -1;
        if (i + length > bytes.size())
            return -1;
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return -1;
        if (length > 1)
            ++sequences;
        i += length;
    }
    // Well-formed also in what the decoder refuses (overlong forms, surrogates).
    QStringDecoder strict(QStringDecoder::Utf8);
    (void)strict.decode(bytes);
    return strict.hasError() ? -1 : sequences;
}

} // namespace

bool looksLikeMisreadUtf8(const QString &text)
{
    // Two sequences at least: one could be chance.
    return utf8Sequences(core::encodeCp874(QStringView(text).left(kSample))) >= 2;
}

bool looksLikeMisreadUtf8(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &r : rows) {
        text += r.join(u'\n') + u'\n';
        if (text.size() >= kSample)
            break;
    }
    return looksLikeMisreadUtf8(text);
}

bool looksLikeMisreadUtf8(const formats::StringGrid &grid)
{
    QString text;
    // Row 0 holds the targets the program wrote, column 0 the row numbers.
    for (int r = 1; r < grid.rowCount() && text.size() < kSample; ++r)
        for (int c = 1; c < grid.colCount(); ++c)
            text += grid.cell(c, r) + u'\n';
    return looksLikeMisreadUtf8(text);
}

bool mostlyUnmatched(int unmatched, int total)
{
    return total > 0 && unmatched * 2 > total;
}

QString misreadUtf8Advice()
{
    return QStringLiteral("แฟ้มอาจเป็น UTF-8 ที่ไม่มี BOM จึงถูกอ่านเป็นภาษาไทยแบบ ANSI (ตัวอักษรเพี้ยน)\n"
                          "ให้บันทึกแฟ้มใหม่เป็น CSV UTF-8 (มี BOM) หรือเป็นแฟ้ม Excel แล้วนำเข้าอีกครั้ง");
}

QString misreadUtf8Note(int unmatched, int total)
{
    return QStringLiteral("ไม่พบนักเรียน %1 คน จาก %2 คน: ").arg(unmatched).arg(total) + misreadUtf8Advice();
}

} // namespace exchange
