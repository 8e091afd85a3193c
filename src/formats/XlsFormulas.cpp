#include "formats/XlsFormulas.h"
#include "formats/SheetReading.h"

#include <QHash>
#include <QStringList>
#include <QtEndian>
#include <cstring>
#include <optional>
#include <vector>

namespace formats {

namespace {

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 NoSector = 0xFFFFFFFF;

quint16 u16(const QByteArray &b, qsizetype at)
{
    return at >= 0 && at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}
quint32 u32(const QByteArray &b, qsizetype at)
{
    return at >= 0 && at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}

// A compound file: its sectors, allocation table and directory. Every chain is walked at most
// once through each sector: a chain that comes back to a sector it passed, or that is longer
// than the file has sectors, marks the file damaged and ends.
class CompoundFile {
public:
    explicit CompoundFile(const QByteArray &file) : m_file(file)
    {
        static const char magic[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
        if (file.size() < 512 || std::memcmp(file.constData(), magic, 8) != 0)
            return;
        const quint16 shift = u16(file, 0x1E);
        const quint16 miniShift = u16(file, 0x20);
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return;
        m_sectorSize = qsizetype(1) << shift;
        m_sectors = quint32(qMax<qsizetype>(0, file.size() / m_sectorSize - 1));
        m_miniCutoff = u32(file, 0x38);

        // The allocation table's sectors: 109 in the header, then the chain of DIFAT sectors.
        // There are never more of them than the file has sectors.
        std::vector<quint32> fatSectors;
        const auto addFatSector = [&](quint32 s) {
            if (s >= m_sectors) // free, a special mark, or past the end of a cut file
                return true;
            if (fatSectors.size() >= m_sectors) {
                m_damaged = true;
                return false;
            }
            fatSectors.push_back(s);
            return true;
        };
        for (int i = 0; i < 109; ++i)
            if (!addFatSector(u32(file, 0x4C + 4 * i)))
                return;
        const qsizetype perDifat = m_sectorSize / 4 - 1;
        std::vector<bool> seen(m_sectors, false);
        for (quint32 difat = u32(file, 0x44); difat < EndOfChain;) {
            const qsizetype at = offset(difat);
            if (at < 0 || seen[difat]) {
                m_damaged = m_damaged || at >= 0;
                break;
            }
            seen[difat] = true;
            for (qsizetype i = 0; i < perDifat; ++i)
                if (!addFatSector(u32(file, at + 4 * i)))
                    return;
            difat = u32(file, at + 4 * perDifat);
        }
        for (quint32 s : fatSectors) {
            const qsizetype at = offset(s);
            if (at < 0)
                continue;
            for (qsizetype i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(u32(file, at + 4 * i));
        }

        m_directory = chain(u32(file, 0x30));
        const QByteArray root = m_directory.left(128);
        if (root.size() == 128 && quint8(root[66]) == 5) {
            m_miniStream = chain(u32(root, 116)).left(u32(root, 120));
            const QByteArray miniFat = chain(u32(file, 0x3C));
            for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
                m_miniFat.push_back(u32(miniFat, i));
        }
    }

    // Whether a chain of the file loops or runs past the file's sectors.
    bool damaged() const { return m_damaged; }

    // The stream of that name (compared without regard to case); empty when there is none.
    QByteArray stream(const QStringList &names) const
    {
        for (qsizetype e = 0; e + 128 <= m_directory.size(); e += 128) {
            if (quint8(m_directory[e + 66]) != 2)
                continue;
            const int nameBytes = qBound(0, int(u16(m_directory, e + 64)) - 2, 62);
            QString name;
            for (int i = 0; i < nameBytes / 2; ++i)
                name += QChar(u16(m_directory, e + 2 * i));
            bool wanted = false;
            for (const QString &n : names)
                wanted |= name.compare(n, Qt::CaseInsensitive) == 0;
            if (!wanted)
                continue;
            const quint32 start = u32(m_directory, e + 116);
            const quint32 size = u32(m_directory, e + 120);
            return (size < m_miniCutoff ? miniChain(start) : chain(start)).left(size);
        }
        return {};
    }

private:
    qsizetype offset(quint32 sector) const
    {
        const qsizetype at = (qsizetype(sector) + 1) * m_sectorSize;
        return sector < EndOfChain && at + m_sectorSize <= m_file.size() ? at : -1;
    }
    // The units of one chain appended from `data` (`unit` bytes each, `count` of them), following
    // `next`; a unit met twice ends the chain and marks the file damaged.
    template<typename Data, typename Next>
    QByteArray walk(quint32 start, quint32 count, qsizetype unit, Data data, Next next) const
    {
        QByteArray out;
        std::vector<bool> seen(count, false);
        for (quint32 s = start; s < EndOfChain;) {
            const char *p = s < count ? data(s) : nullptr;
            if (!p)
                break;
            if (seen[s]) {
                m_damaged = true;
                break;
            }
            seen[s] = true;
            out.append(p, unit);
            s = next(s);
        }
        return out;
    }
    QByteArray chain(quint32 start) const
    {
        return walk(
            start, m_sectors, m_sectorSize,
            [this](quint32 s) { return offset(s) < 0 ? nullptr : m_file.constData() + offset(s); },
            [this](quint32 s) { return s < m_fat.size() ? m_fat[s] : EndOfChain; });
    }
    QByteArray miniChain(quint32 start) const
    {
        return walk(
            start, quint32(m_miniStream.size() / 64), 64,
            [this](quint32 s) { return m_miniStream.constData() + qsizetype(s) * 64; },
            [this](quint32 s) { return s < m_miniFat.size() ? m_miniFat[s] : EndOfChain; });
    }

    const QByteArray &m_file;
    qsizetype m_sectorSize = 512;
    quint32 m_sectors = 0; // whole sectors after the header
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat, m_miniFat;
    QByteArray m_directory, m_miniStream;
    mutable bool m_damaged = false;
};

constexpr quint16 RecBof = 0x0809, RecEof = 0x000A, RecBoundSheet = 0x0085, RecFormula = 0x0006, RecString = 0x0207,
                  RecFormat = 0x041E, RecXf = 0x00E0, RecDateMode = 0x0022, RecNumber = 0x0203, RecRk = 0x027E,
                  RecMulRk = 0x00BD;
constexpr quint16 kBiff8 = 0x0600;

// What the workbook globals say of the first sheet: where its substream starts (-1 for none),
// which cell formats (XF records, by their index) show dates, and the date system.
struct Globals {
    qsizetype sheet = -1;
    std::vector<bool> dateXf;
    bool date1904 = false;
};

// A FORMAT record's number format: its id and code (BIFF8: a count of two bytes, option flags
// with bit 0 for two bytes a character; BIFF5: a count of one byte, single-byte characters).
std::pair<int, QString> formatRecord(const QByteArray &data, bool biff8)
{
    const int id = u16(data, 0);
    const int count = biff8 ? u16(data, 2) : (data.size() > 2 ? quint8(data[2]) : 0);
    const bool wide = biff8 && data.size() > 4 && (quint8(data[4]) & 1);
    const qsizetype first = biff8 ? 5 : 3;
    QString code;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = first + (wide ? 2 * i : i);
        if (at + (wide ? 2 : 1) > data.size())
            break;
        code += wide ? QChar(u16(data, at)) : QChar(quint8(data[at]));
    }
    return {id, code};
}

Globals readGlobals(const QByteArray &book)
{
    Globals g;
    const bool biff8 = u16(book, 4) == kBiff8;
    QHash<int, bool> codeIsDate;
    std::vector<int> xfFormat;
    for (qsizetype p = 0; p + 4 <= book.size();) {
        const quint16 type = u16(book, p), len = u16(book, p + 2);
        const QByteArray data = book.mid(p + 4, len);
        p += 4 + len;
        if (type == RecBoundSheet && len >= 6 && g.sheet < 0)
            g.sheet = u32(data, 0);
        else if (type == RecDateMode)
            g.date1904 = u16(data, 0) == 1;
        else if (type == RecXf && len >= 4)
            xfFormat.push_back(u16(data, 2));
        else if (type == RecFormat) {
            const auto [id, code] = formatRecord(data, biff8);
            codeIsDate.insert(id, sheetreading::isDateFormatCode(code));
        } else if (type == RecEof)
            break;
    }
    for (const int id : xfFormat)
        g.dateXf.push_back(codeIsDate.value(id, sheetreading::isBuiltinDateFormat(id)));
    return g;
}

// A STRING record's text: character count, option flags (bit 0: two bytes a character), characters.
QString stringRecord(const QByteArray &data)
{
    const int count = u16(data, 0);
    if (data.size() < 3)
        return {};
    const bool wide = quint8(data[2]) & 1;
    QString out;
    for (int i = 0; i < count; ++i) {
        const qsizetype at = 3 + (wide ? 2 * i : i);
        if (at + (wide ? 2 : 1) > data.size())
            break;
        out += wide ? QChar(u16(data, at)) : QChar(quint8(data[at]));
    }
    return out;
}

// The name of an error value by its code ("#DIV/0!" for 7), as the .xlsx holds it; "#N/A" for a
// code no spreadsheet program writes.
QString errorName(quint8 code)
{
    static const std::pair<quint8, const char *> names[] = {{0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"},
                                                            {0x17, "#REF!"},  {0x1D, "#NAME?"},  {0x24, "#NUM!"}};
    for (const auto &[known, name] : names)
        if (known == code)
            return QLatin1String(name);
    return QStringLiteral("#N/A");
}

} // namespace

std::optional<XlsSheetExtras> xlsSheetExtras(const QByteArray &file)
{
    XlsSheetExtras extras;
    QList<XlsFormulaResult> &out = extras.formulas;
    const CompoundFile cf(file);
    const QByteArray book = cf.stream({QStringLiteral("Workbook"), QStringLiteral("Book")});
    if (cf.damaged())
        return std::nullopt;
    if (book.size() < 4 || u16(book, 0) != RecBof)
        return extras;

    // The first sheet's substream, from the workbook globals' first sheet entry.
    const Globals globals = readGlobals(book);
    extras.date1904 = globals.date1904;
    const qsizetype sheet = globals.sheet;
    if (sheet <= 0 || sheet + 4 > book.size() || u16(book, sheet) != RecBof)
        return extras;
    const auto isDate = [&globals](quint16 xf) { return xf < globals.dateXf.size() && globals.dateXf[xf]; };

    std::optional<XlsFormulaResult> pendingText; // a text result's characters follow in a STRING record
    for (qsizetype p = sheet + 4 + u16(book, sheet + 2); p + 4 <= book.size();) {
        const quint16 type = u16(book, p), len = u16(book, p + 2);
        const QByteArray data = book.mid(p + 4, len);
        p += 4 + len;
        if (type == RecEof || type == RecBof)
            break;
        if (type == RecString && pendingText) {
            pendingText->text = stringRecord(data);
            out << *pendingText;
            pendingText.reset();
            continue;
        }
        if (type == RecNumber || type == RecRk || type == RecMulRk) {
            // A number cell (NUMBER, RK) names its format after its row and column; a run of them
            // (MULRK) gives a format and a number, six bytes, for each column from the first.
            const qint64 row = qint64(u16(data, 0)) << 16;
            const int first = u16(data, 2);
            const int count = type == RecMulRk ? int(qMax<qsizetype>(0, data.size() - 6) / 6) : 1;
            for (int i = 0; i < count; ++i)
                if (isDate(u16(data, type == RecMulRk ? 4 + 6 * i : 4)))
                    extras.dateNumbers.insert(row | ((first + i) & 0xFFFF));
            continue;
        }
        if (type != RecFormula || data.size() < 14)
            continue;
        XlsFormulaResult r;
        r.row = u16(data, 0);
        r.col = u16(data, 2);
        if (quint8(data[12]) == 0xFF && quint8(data[13]) == 0xFF) {
            switch (quint8(data[6])) {
            case 0: // text, in the STRING record that follows
                r.kind = XlsFormulaResult::Text;
                pendingText = r;
                break;
            case 1:
                r.kind = XlsFormulaResult::Boolean;
                r.boolean = quint8(data[8]) != 0;
                out << r;
                break;
            case 3: // an empty text
                r.kind = XlsFormulaResult::Text;
                out << r;
                break;
            case 2: // an error value, by its name as a workbook writes it
                r.kind = XlsFormulaResult::Text;
                r.text = errorName(quint8(data[8]));
                out << r;
                break;
            default:
                break;
            }
            continue;
        }
        r.kind = isDate(u16(data, 4)) ? XlsFormulaResult::Date : XlsFormulaResult::Number;
        r.number = qFromLittleEndian<double>(data.constData() + 6);
        out << r;
    }
    return extras;
}

} // namespace formats
