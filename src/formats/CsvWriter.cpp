/*
 * Turns a row source into CSV text and saves it in one encoding for the whole file. collectLines
 * walks the source once, building the title line and the records and noting each cell that CP874
 * cannot hold. Those notes decide the encoding, so all lines must exist before the first byte is
 * made. The file is then written in one call, and CsvWritten can tell the user which cells forced
 * UTF-8. Both public functions rewind the source when they are done with it.
 */
#include "formats/CsvWriter.h"

#include "core/CheckedFile.h"
#include "core/Cp874.h"
#include "formats/Spreadsheet.h"

#include <QDate>
#include <QDateTime>

namespace formats {

namespace {

const QChar kDelimiter = QLatin1Char(',');
const QChar kEnclosure = QLatin1Char('"');

// The file's row of the next line: the titles are row 1.
QString cellName(qsizetype lineIndex, const QString &label)
{
    // Line index 0 becomes row 1. The label is put in last, so a percent sign in it is not taken
    // for a place marker.
    return QStringLiteral("แถว %1 %2").arg(lineIndex + 1).arg(label);
}

QString addHeader(const CsvRowSource &source, QStringList &unfit)
{
    QString line;
    for (int c = 0; c < source.columnCount(); ++c) {
        if (c > 0)
            line += kDelimiter;
        const QString label = source.label(c);
        if (!core::fitsCp874(label))
            unfit << cellName(0, label);
        line += escapeCsvField(label);
    }
    return line;
}

QString addRecord(const CsvRowSource &source, qsizetype lineIndex, QStringList &unfit)
{
    QString line;
    for (int c = 0; c < source.columnCount(); ++c) {
        if (c > 0)
            line += kDelimiter;
        // Binary columns keep their place with a single space, so the record has as many fields as
        // the title line. Empty values are written the same way.
        if (source.isBlob(c)) {
            line += QLatin1Char(' ');
            continue;
        }
        const QString t = source.text(c);
        if (!core::fitsCp874(t))
            unfit << cellName(lineIndex, source.label(c));
        line += t.isEmpty() ? QStringLiteral(" ") : escapeCsvField(t);
    }
    return line;
}

// CP874 when every line fits it, else UTF-8 with a byte-order mark.
void saveLines(const QStringList &lines, const CsvWritten &written, const QString &fileName)
{
    QByteArray bytes;
    if (written.utf8)
        bytes += "\xEF\xBB\xBF";
    for (const QString &l : lines) {
        bytes += written.utf8 ? l.toUtf8() : core::encodeCp874(l);
        bytes += "\r\n";
    }
    // An empty reason means success; any other text becomes the WriteError's message.
    if (const QString reason = core::writeFileWhole(fileName, bytes); !reason.isEmpty())
        throw WriteError(fileName, QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: %2").arg(fileName, reason));
}

} // namespace

// Null and invalid values give an empty text. A date-time at midnight is written as a date alone:
// 5 March 2024 00:00 gives "5/3/2024", and 14:05:09 that day gives "5/3/2024 14:05:09".
QString MemoryRowSource::valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("d/M/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        QString s = dt.date().toString(QStringLiteral("d/M/yyyy"));
        if (dt.time() != QTime(0, 0))
            s += QLatin1Char(' ') + dt.time().toString(QStringLiteral("H:mm:ss"));
        return s;
    }
    default:
        return v.toString();
    }
}

// value() falls back to an empty default, so a position or column out of range reads as empty
// text.
QString MemoryRowSource::text(int column) const { return valueText(m_rows.value(m_pos).value(column)); }

QString escapeCsvField(const QString &text)
{
    QString out = text;
    out.replace(kEnclosure, QStringLiteral("\"\""));
    // Quotes are doubled first and the field is then enclosed only if it needs it: a"b becomes
    // "a""b", while plain text stays bare.
    if (text.contains(kDelimiter) || text.contains(kEnclosure) || text.contains(QLatin1Char('\r'))
        || text.contains(QLatin1Char('\n')))
        out = kEnclosure + out + kEnclosure;
    return out;
}

QString CsvWritten::note() const
{
    if (!utf8)
        return {};
    // Lists at most 20 cells and counts the rest: 23 cells show 20 and a remainder of 3.
    constexpr qsizetype kListed = 20;
    QString cells = unfitCells.mid(0, kListed).join(QStringLiteral(", "));
    if (unfitCells.size() > kListed)
        cells += QStringLiteral(" และอีก %1 ช่อง").arg(unfitCells.size() - kListed);
    return QStringLiteral("ข้อมูล %1 ช่องมีอักขระที่แฟ้มภาษาไทย (Windows-874) เก็บไม่ได้ จึงบันทึกแฟ้มเป็น UTF-8 "
                          "เพื่อให้เก็บได้ครบทุกตัวอักษร: %2")
        .arg(unfitCells.size())
        .arg(cells);
}

namespace {

void collectLines(CsvRowSource &source, QStringList &lines, QStringList &unfit)
{
    source.first();
    lines << addHeader(source, unfit);
    for (; !source.atEnd(); source.next())
        lines << addRecord(source, lines.size(), unfit);
}

} // namespace

QStringList csvLines(CsvRowSource &source)
{
    QStringList lines, unfit;
    collectLines(source, lines, unfit);
    source.first();
    return lines;
}

CsvWritten writeCsvFile(CsvRowSource &source, const QString &fileName)
{
    QStringList lines;
    CsvWritten written;
    try {
        collectLines(source, lines, written.unfitCells);
    } catch (...) {
        // Nothing is written: a file of the rows read so far would pass for the whole export (an
        // outside system would take it as the class), and would replace an older whole file of
        // the name. The failure goes on to the caller.
        source.first();
        throw;
    }
    // Rewound before saving, so the source is back at its first row even if the write throws.
    source.first();
    written.utf8 = !written.unfitCells.isEmpty();
    saveLines(lines, written, fileName);
    return written;
}

} // namespace formats
