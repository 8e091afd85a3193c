/*
 * Rewrites Thai private-use codes inside a PDF's begincmap…endcmap tables as the standard Thai
 * code points. One table routine serves two routes: the device mends tables as pieces pass through
 * it, and the file function searches a written file and overwrites tables where they stand. A
 * table the device cannot see whole passes unchanged and sets a flag, which tells the caller that
 * the file route is still needed.
 */
#include "report/PdfToUnicode.h"

#include "core/SystemReason.h"

#include <QByteArrayView>
#include <QFile>

#include <algorithm>

namespace report {

namespace {

// Replaces the private-use codes in a table running from its "begincmap" to before its
// "endcmap"; true when anything was replaced.
bool mendToUnicodeTable(char *table, qsizetype size)
{
    static const ushort pua[] = {
        0x0E10, 0x0E34, 0x0E35, 0x0E36, 0x0E37, 0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, // F700-F709
        0x0E48, 0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E0D, 0x0E31, 0x0E4D, 0x0E47, 0x0E48, // F70A-F713
        0x0E49, 0x0E4A, 0x0E4B, 0x0E4C, 0x0E38, 0x0E39, 0x0E3A};                        // F714-F71A
    const QByteArrayView view(table, size);
    bool changed = false;
    // An entry is six characters, "<F70A>" for example, so a match too near the end is never read
    // past.
    for (qsizetype i = view.indexOf("<F7"); i >= 0 && i + 6 <= size; i = view.indexOf("<F7", i + 1)) {
        bool ok = false;
        const int code = view.sliced(i + 1, 4).toInt(&ok, 16);
        if (!ok || table[i + 5] != '>' || code < 0xF700 || code > 0xF71A)
            continue;
        // For F70A the index is 10, giving 0x0E48; padding "E48" to "0E48" keeps four digits, so
        // no byte offset in the PDF moves.
        const QByteArray mended = QByteArray::number(pua[code - 0xF700], 16).toUpper().rightJustified(4, '0');
        std::copy(mended.cbegin(), mended.cend(), table + i + 1);
        changed = true;
    }
    return changed;
}

} // namespace

bool mendThaiToUnicode(const QString &path, QString &reason)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) {
        reason = core::systemReason(f.errorString());
        return false;
    }
    constexpr qint64 kBlock = 1 << 20;
    const QByteArray begin("begincmap"), end("endcmap");
    qint64 at = 0;
    while (at < f.size()) {
        f.seek(at);
        const QByteArray block = f.read(kBlock + begin.size());
        const qsizetype found = block.indexOf(begin);
        if (found < 0) {
            // Stepping on by the block less nine bytes finds a keyword cut between blocks; with
            // nine or fewer left, the step would be zero and the loop endless.
            if (block.size() <= begin.size())
                break;
            at += block.size() - begin.size();
            continue;
        }
        // A table: read from its start to its end (tables are small) and mend it.
        const qint64 start = at + found;
        f.seek(start);
        QByteArray table;
        qsizetype close = -1;
        while (close < 0 && !f.atEnd()) {
            table += f.read(kBlock);
            // Searches all that was gathered, since the end keyword may straddle two reads.
            close = table.indexOf(end);
        }
        if (close < 0)
            break;
        table.truncate(close);
        if (mendToUnicodeTable(table.data(), table.size()) &&
            !(f.seek(start) && core::writeAll(f, table.constData(), table.size()))) {
            reason = core::writeFailureReason(f);
            return false;
        }
        at = start + close + end.size();
    }
    // Buffered bytes may fail to reach the disk only now.
    if (!f.flush()) {
        reason = core::writeFailureReason(f);
        return false;
    }
    return true;
}

ToUnicodeMending::ToUnicodeMending(QIODevice &out) : m_out(out) { open(QIODevice::WriteOnly); }

qint64 ToUnicodeMending::writeData(const char *data, qint64 size)
{
    if (!m_fonts)
        return m_out.write(data, size);
    static constexpr QByteArrayView kBegin("begincmap"), kEnd("endcmap");
    const QByteArrayView bytes(data, size);
    // A table's start cut at the end of this piece is not seen here.
    for (qsizetype n = 1; n < kBegin.size() && !m_left; ++n)
        m_left = bytes.endsWith(kBegin.first(n));
    qsizetype begin = bytes.indexOf(kBegin);
    if (begin < 0)
        return m_out.write(data, size);
    QByteArray mended(data, size);
    for (; begin >= 0; begin = bytes.indexOf(kBegin, begin + 1)) {
        const qsizetype end = bytes.indexOf(kEnd, begin);
        if (end < 0) {
            m_left = true;
            break;
        }
        mendToUnicodeTable(mended.data() + begin, end - begin);
    }
    // The length is unchanged, so the count returned fits the caller's size.
    return m_out.write(mended);
}

} // namespace report
