#include "formats/Spreadsheet.h"
#include "formats/SheetReading.h"

#include "core/Cp874.h"
#include "core/TextNumber.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>
#include <QTime>

#include <cmath>
#include <optional>

namespace formats {

using namespace sheetreading;

// ---------------------------------------------------------------- number formats

namespace sheetreading {

bool isBuiltinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58) ||
        (id >= 71 && id <= 81);
}

bool isDateFormatCode(const QString &code)
{
    static const QLatin1String general("General");
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (QStringView(code).mid(i, general.size()).compare(general, Qt::CaseInsensitive) == 0) {
            i += int(general.size()) - 1;
        } else if (c.toLower() == QLatin1Char('e') && i + 1 < code.size() &&
                   (code[i + 1] == QLatin1Char('+') || code[i + 1] == QLatin1Char('-'))) {
            ++i;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            ++i;
        } else if (c == QLatin1Char('[')) {
            const int end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                return false;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m") ||
                inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                return true;
            i = end;
        } else if (c == QLatin1Char(';')) {
            return false; // only the first section decides
        } else {
            switch (c.toLower().unicode()) {
            case 'd':
            case 'm':
            case 'y':
            case 'h':
            case 's':
            case 'e':
            case 'b':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

} // namespace sheetreading

// ---------------------------------------------------------------- cell texts

QString numberText(double v)
{
    if (std::isnan(v) || std::isinf(v))
        return {};
    return core::numberText(v);
}

QString dateSerialText(double serial, bool date1904)
{
    if (!(serial >= 0) || serial > 2958465.99999)
        return numberText(serial);
    double whole = std::floor(serial);
    qint64 secs = std::llround((serial - whole) * 86400.0);
    if (secs >= 86400) {
        secs -= 86400;
        whole += 1;
    }
    const qint64 days = qint64(whole);
    QDate d;
    if (date1904)
        d = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        d = QDate(1899, 12, 30).addDays(days);
    else
        d = QDate(1899, 12, 31).addDays(days); // serial 60 is the calendar's non-existent 29/2/1900
    const QString time = QTime(0, 0).addSecs(int(secs)).toString(QStringLiteral("H:mm:ss"));
    if (!date1904 && days == 0 && secs != 0)
        return time;
    const QString date = d.toString(QStringLiteral("d/M/yyyy"));
    return secs == 0 ? date : date + QLatin1Char(' ') + time;
}

SheetCells readWorkbook(const QString &fileName, core::Progress *progress)
{
    QByteArray head;
    {
        QFile f(fileName);
        if (!f.open(QIODevice::ReadOnly))
            throw ReadError::cannotOpen(fileName);
        head = f.read(4);
    }
    if (head.isEmpty())
        throw ReadError::cannotRead(fileName, QStringLiteral("แฟ้มไม่มีข้อมูล"));
    if (head.startsWith("PK\x03\x04"))
        return readXlsx(fileName, progress);
    if (head.startsWith("PK"))
        throw ReadError::cannotRead(fileName, QStringLiteral("แฟ้มเสียหายหรือไม่สมบูรณ์"));
    // Every .xls workbook is a compound file; text, a web page or anything else is no workbook.
    if (!head.startsWith("\xD0\xCF\x11\xE0"))
        throw ReadError::cannotRead(fileName, QStringLiteral("ไม่ใช่แฟ้ม Excel (.xls หรือ .xlsx)"));
    return readXls(fileName, progress);
}

bool loadWorkbookIntoGrid(StringGrid &grid, const QString &fileName)
{
    const SheetCells s = readWorkbook(fileName);
    grid.defaultRowHeight = 21;
    grid.fillsParent = true;
    grid.setRowCount(s.rows + 1);
    grid.setColCount(s.cols + 1);
    for (int r = 0; r < s.rows; ++r)
        for (int c = 0; c < s.cols; ++c)
            grid.setCell(c + 1, r + 1, s.cells[r][c]);
    for (int r = 1; r < grid.rowCount(); ++r)
        grid.setCell(0, r, QString::number(r));
    for (int c = 1; c < grid.colCount(); ++c)
        grid.setCell(c, 0, QString(QChar(char16_t(64 + c))));
    return true;
}

// ---------------------------------------------------------------- CSV

QString decodeTextFile(const QByteArray &data)
{
    if (std::optional<QString> text = core::decodeByByteOrderMark(data))
        return *text;
    return core::decodeCp874(data);
}

namespace {

// "แฟ้มไม่สมบูรณ์ …": the reason a file cut short (a copy broken off, a save or a download stopped)
// is refused, naming the line where it breaks.
QString cutShortReason(int line, const QString &what)
{
    return QStringLiteral("แฟ้มไม่สมบูรณ์ บรรทัดที่ %1 %2 (แฟ้มอาจถูกตัดหรือบันทึกไม่เสร็จ)").arg(line).arg(what);
}

// The text of a comma-separated file. A file whose byte-order mark says UTF-8 or UTF-16 but whose
// bytes are not (cut inside a letter, or bytes of another code page pasted in) is refused: its
// text would reach the imports with a replacement character in place of the letters.
QString decodeCsvText(const QByteArray &data, const QString &fileName)
{
    std::optional<QStringConverter::Encoding> encoding;
    qsizetype bom = 0;
    if (data.startsWith("\xEF\xBB\xBF"))
        encoding = QStringConverter::Utf8, bom = 3;
    else if (data.startsWith("\xFF\xFE"))
        encoding = QStringConverter::Utf16LE, bom = 2;
    else if (data.startsWith("\xFE\xFF"))
        encoding = QStringConverter::Utf16BE, bom = 2;
    if (!encoding)
        return core::decodeCp874(data);
    QStringDecoder decoder(*encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(data).sliced(bom));
    if (decoder.hasError()) {
        // The line of the first character the decoder could not read.
        const qsizetype bad = text.indexOf(QChar::ReplacementCharacter);
        const int line = int(QStringView(text).first(bad < 0 ? text.size() : bad).count(QLatin1Char('\n'))) + 1;
        throw ReadError::cannotRead(fileName, cutShortReason(line, QStringLiteral("มีอักขระที่อ่านไม่ได้")));
    }
    return text;
}

} // namespace

QList<QStringList> parseCsvData(const QByteArray &data, const QString &fileName, const SheetLimits &limits)
{
    if (data.size() > limits.textBytes)
        throw ReadError::cannotRead(fileName, tooMuchText(limits));
    const QString text = decodeCsvText(data, fileName);
    qint64 fieldCount = 0;
    auto countField = [&] {
        if (++fieldCount > limits.cells)
            throw ReadError::cannotRead(fileName, tooManyCells(limits));
    };
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool fieldQuoted = false;
    bool lineHasContent = false; // anything since the last line break
    qsizetype lastFieldCount = 0; // fields of the last line with content, trailing empty ones too
    int line = 1;
    int quoteLine = 0;
    const qsizetype n = text.size();
    auto endRecord = [&] {
        if (lineHasContent)
            lastFieldCount = fields.size() + 1;
        // A trailing comma adds no field: "a,b," reads as "a,b".
        if (!(field.isEmpty() && !fieldQuoted && !fields.isEmpty())) {
            countField();
            fields << field;
        }
        records << fields;
        fields.clear();
        field.clear();
        fieldQuoted = false;
        lineHasContent = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('"') && field.isEmpty() && !fieldQuoted) {
            // A quoted field: up to the closing quote; "" inside is one quote.
            fieldQuoted = true;
            lineHasContent = true;
            quoteLine = line;
            ++i;
            for (;; ++i) {
                if (i >= n)
                    throw ReadError::cannotRead(fileName,
                                                QStringLiteral("เครื่องหมายคำพูดในบรรทัดที่ %1 ไม่มีคู่ปิด").arg(quoteLine));
                const QChar q = text[i];
                if (q == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += q;
                        ++i;
                        continue;
                    }
                    break;
                }
                if (q == QLatin1Char('\n'))
                    ++line;
                field += q;
            }
            continue;
        }
        if (ch == QLatin1Char(',')) {
            countField();
            fields << field;
            field.clear();
            fieldQuoted = false;
            lineHasContent = true;
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            ++line;
            endRecord();
        } else {
            field += ch;
            lineHasContent = true;
        }
    }
    if (lineHasContent) {
        // The file ends inside a line. A line saved whole has the fields of the line before it
        // (spreadsheet programs write every cell of a row, empty ones as nothing between commas);
        // one with fewer was cut short, and reading it would empty the cells it lost.
        if (lastFieldCount > fields.size() + 1)
            throw ReadError::cannotRead(
                fileName,
                cutShortReason(line,
                               QStringLiteral("มี %1 ช่อง น้อยกว่าบรรทัดก่อน (%2 ช่อง) และจบแฟ้มกลางบรรทัด")
                                   .arg(fields.size() + 1)
                                   .arg(lastFieldCount)));
        endRecord();
    }
    return records;
}

QList<QStringList> readCsvRecords(const QString &fileName)
{
    return parseCsvData(readWholeFile(fileName, SheetLimits::kTextBytes), fileName);
}

bool loadCsvIntoGrid(StringGrid &grid, const QString &fileName, int firstLine)
{
    const QByteArray data = readWholeFile(fileName, SheetLimits::kTextBytes);
    QList<QStringList> records = parseCsvData(data, fileName);
    // An empty file (or one holding only a byte-order mark) has nothing to import.
    if (records.isEmpty())
        throw ReadError::cannotRead(fileName, QStringLiteral("แฟ้มไม่มีข้อมูล"));
    records = records.mid(qBound(0, firstLine, int(records.size())));
    int width = 0;
    for (const auto &r : records)
        width = qMax(width, int(r.size()));
    if (qint64(width + 1) * (records.size() + 1) > kMaxCells)
        throw ReadError::cannotRead(fileName, tooManyCells({}));
    grid.setColCount(width + 1);
    grid.setRowCount(int(records.size()) + 1);
    grid.fixedCols = 0;
    grid.windows874 = !core::decodeByByteOrderMark(QByteArrayView(data).first(std::min<qsizetype>(data.size(), 4)));
    for (int i = 0; i < records.size(); ++i) {
        grid.setCell(0, i + 1, QString::number(i + 1));
        const QStringList &r = records[i];
        for (int j = 0; j < width; ++j)
            grid.setCell(j + 1, i + 1, j < r.size() ? r[j] : QString());
    }
    return true;
}

} // namespace formats
