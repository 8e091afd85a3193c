#include "formats/CsvWriter.h"
#include "formats/Log.h"

#include "core/CheckedFile.h"
#include "core/Cp874.h"
#include "formats/Spreadsheet.h"

#include <QDate>
#include <QDateTime>

namespace formats {

namespace {

const QChar kDelimiter = QLatin1Char(',');
const QChar kEnclosure = QLatin1Char('"');

QString addHeader(const CsvRowSource &source)
{
    QString line;
    for (int c = 0; c < source.columnCount(); ++c) {
        if (c > 0)
            line += kDelimiter;
        line += escapeCsvField(source.label(c));
    }
    return line;
}

QString addRecord(const CsvRowSource &source)
{
    QString line;
    for (int c = 0; c < source.columnCount(); ++c) {
        if (c > 0)
            line += kDelimiter;
        if (source.isBlob(c)) {
            line += QLatin1Char(' ');
            continue;
        }
        const QString t = source.text(c);
        line += t.isEmpty() ? QStringLiteral(" ") : escapeCsvField(t);
    }
    return line;
}

void saveLines(const QStringList &lines, const QString &fileName)
{
    QByteArray bytes;
    for (const QString &l : lines) {
        bytes += core::encodeCp874(l);
        bytes += "\r\n";
    }
    if (const QString reason = core::writeFileWhole(fileName, bytes); !reason.isEmpty())
        throw WriteError(fileName, QStringLiteral("บันทึกแฟ้ม %1 ไม่ได้: %2").arg(fileName, reason));
}

} // namespace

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

QString MemoryRowSource::text(int column) const { return valueText(m_rows.value(m_pos).value(column)); }

QString escapeCsvField(const QString &text)
{
    QString out = text;
    out.replace(kEnclosure, QStringLiteral("\"\""));
    if (text.contains(kDelimiter) || text.contains(kEnclosure) || text.contains(QLatin1Char('\r'))
        || text.contains(QLatin1Char('\n')))
        out = kEnclosure + out + kEnclosure;
    return out;
}

namespace {

void collectLines(CsvRowSource &source, QStringList &lines)
{
    source.first();
    lines << addHeader(source);
    for (; !source.atEnd(); source.next())
        lines << addRecord(source);
}

} // namespace

QStringList csvLines(CsvRowSource &source)
{
    QStringList lines;
    collectLines(source, lines);
    source.first();
    return lines;
}

void writeCsvFile(CsvRowSource &source, const QString &fileName)
{
    QStringList lines;
    try {
        collectLines(source, lines);
    } catch (...) {
        // What was read so far is still written; the failure goes on to the caller.
        try {
            saveLines(lines, fileName);
        } catch (...) {
            core::logCaught(lcFormats, QStringLiteral("writeCsvFile"));
        }
        source.first();
        throw;
    }
    source.first();
    saveLines(lines, fileName);
}

} // namespace formats
