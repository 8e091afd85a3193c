/*
 * Collects a workbook's sheets, fonts and formats in memory and turns them into the bytes of an
 * XLS file. The cells' indexes lead into the workbook's lists, which only grow, so an index once
 * returned stays good. workbookStream() first gathers the shared strings, then writes the global
 * records and after them the sheets, patching each sheet's stream position into the globals as it
 * becomes known. compoundFile() wraps that one stream in the sector container, and save() writes
 * the result in one go. Cell positions are checked only when the stream is built, so an Error for
 * them comes from there.
 */
#include "report/XlsWriter.h"

#include "core/CheckedFile.h"
#include "report/Report.h"

#include <QFile>
#include <QHash>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace report::xls {

namespace {

// Little-endian byte building.
struct Bytes {
    QByteArray b;
    void u8(unsigned v) { b.append(char(v & 0xFF)); }
    void u16(unsigned v) { u8(v); u8(v >> 8); }
    void u32(quint32 v) { u16(v & 0xFFFF); u16(v >> 16); }
    // Copies the bit pattern and writes the low half first, so the result doesn't depend on the
    // host's byte order: 1.0 becomes 00 00 00 00 00 00 F0 3F.
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        u32(quint32(bits & 0xFFFFFFFFu));
        u32(quint32(bits >> 32));
    }
    void utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
    }
    // A short Unicode string: one-byte length, flags (always UTF-16), characters.
    void shortString(const QString &s)
    {
        // The length is a single byte counting UTF-16 units, so anything past 255 is cut.
        const QString t = s.left(255);
        u8(unsigned(t.size()));
        u8(0x01);
        utf16(t);
    }
};

// Overwrites four bytes in place and doesn't grow the array; pos + 4 must not pass its end.
void putU32At(QByteArray &b, int pos, quint32 v)
{
    qToLittleEndian<quint32>(v, reinterpret_cast<uchar *>(b.data() + pos));
}

// The most data one BIFF8 record may carry, without its 4 header bytes; longer content goes on in
// CONTINUE records.
constexpr int MaxRecordData = 8224;

enum : unsigned {
    BOF = 0x0809, EOFRec = 0x000A, CODEPAGE = 0x0042, WINDOW1 = 0x003D, FONT = 0x0031, XF = 0x00E0,
    STYLE = 0x0293, BOUNDSHEET = 0x0085, SST = 0x00FC, CONTINUE = 0x003C, EXTSST = 0x00FF, DIMENSIONS = 0x0200,
    COLINFO = 0x007D, ROW = 0x0208, LABELSST = 0x00FD, BLANK = 0x0201, NUMBER = 0x0203, MERGEDCELLS = 0x00E5, WINDOW2 = 0x023E,
};

// Appends type, 16-bit length and data. It neither splits nor checks the data, so callers have to
// keep it within MaxRecordData.
void record(QByteArray &out, unsigned type, const QByteArray &data)
{
    Bytes h;
    h.u16(type);
    h.u16(unsigned(data.size()));
    out += h.b;
    out += data;
}

QByteArray bof(unsigned kind)
{
    Bytes d;
    d.u16(0x0600); // BIFF8
    d.u16(kind);   // 0x0005 workbook globals, 0x0010 worksheet
    d.u16(0x0DBB);
    d.u16(0x07CC);
    d.u32(0);
    d.u32(0x00000006);
    return d.b;
}

QByteArray fontRecord(const Font &f)
{
    Bytes d;
    // Heights are in twentieths of a point: 10.5 points are written as 210.
    d.u16(unsigned(std::lround(f.points * 20)));
    d.u16(f.italic ? 0x0002 : 0);
    d.u16(0x7FFF); // automatic colour
    d.u16(f.bold ? 700 : 400);
    d.u16(0);
    d.u8(0);
    d.u8(0);
    d.u8(0);
    d.u8(0);
    d.shortString(f.name);
    return d.b;
}

// Font indexes skip 4, which the format reserves.
unsigned fontIndex(int font)
{
    return font >= 4 ? unsigned(font) + 1 : unsigned(font);
}

// Builds one 20-byte format record; `style` chooses between a style record, which has no parent,
// and a cell format based on style 0.
QByteArray xfRecord(const Format &f, bool style)
{
    Bytes d;
    d.u16(fontIndex(f.font));
    d.u16(0); // General number format
    d.u16(style ? 0xFFF5 : 0x0001);
    // Horizontal alignment sits in the low three bits, wrapping in bit 3 and vertical alignment
    // from bit 4: values 2, wrapped, and 1 give 2 + 8 + 16 = 26.
    d.u8(unsigned(f.hAlign) | (f.wrap ? 0x08 : 0) | (unsigned(f.vAlign) << 4));
    d.u8(0);
    d.u8(0);
    d.u8(style ? 0xF4 : 0xFC);
    // Bits 1, 2, 4 and 8 of `borders` are left, right, top and bottom. Each side gets thin line
    // style 1 and colour 8 (black); the left and right colours share this word with the styles,
    // the top and bottom colours go in the next. All four sides give 0x04081111 and then 0x0408.
    quint32 border = 0;
    if (f.borders & 1) border |= 1u | (8u << 16);
    if (f.borders & 2) border |= (1u << 4) | (8u << 23);
    if (f.borders & 4) border |= 1u << 8;
    if (f.borders & 8) border |= 1u << 12;
    d.u32(border);
    quint32 colours = 0;
    if (f.borders & 4) colours |= 8u;
    if (f.borders & 8) colours |= 8u << 7;
    d.u32(colours);
    d.u16(64 | (65 << 7));
    return d.b;
}

} // namespace

// Cells may be added in any order, because workbookStream() sorts a copy of them. An empty text
// still makes a cell, which carries its format.
void Sheet::setText(int row, int col, const QString &text, int format)
{
    Cell c;
    c.row = row;
    c.col = col;
    c.text = text;
    c.format = format;
    m_cells.append(c);
}

void Sheet::setNumber(int row, int col, double value, int format)
{
    Cell c;
    c.row = row;
    c.col = col;
    c.isNumber = true;
    c.number = value;
    c.format = format;
    m_cells.append(c);
}

// Font 0 is there from the start, so workbookStream() can read m_fonts[0] even when no font was
// added.
Workbook::Workbook()
{
    m_fonts.append(Font());
}

// Equal fonts are not merged. The constructor's font holds index 0, so the first call returns 1.
int Workbook::addFont(const Font &font)
{
    m_fonts.append(font);
    return int(m_fonts.size()) - 1;
}

// The returned index is what setText() and setNumber() take as `format`; the first one is 0 and
// becomes XF record 16.
int Workbook::addFormat(const Format &format)
{
    m_formats.append(format);
    return int(m_formats.size()) - 1;
}

// Finish with the returned sheet before adding another, since growing m_sheets can move its
// elements.
Sheet &Workbook::addSheet(const QString &name)
{
    QString n = name;
    // Spreadsheet programs refuse these seven characters in a sheet name, and names longer than 31
    // characters.
    for (QChar bad : QStringLiteral("[]:*?/\\"))
        n.replace(bad, QLatin1Char('_'));
    n = n.left(31);
    if (n.isEmpty())
        n = QStringLiteral("Sheet%1").arg(m_sheets.size() + 1);
    m_sheets.append(Sheet(n));
    return m_sheets.last();
}

// NOLINTNEXTLINE(readability-function-size): the workbook's BIFF records, written in the order the format fixes
QByteArray Workbook::workbookStream() const
{
    // Shared strings, in order of first use.
    QStringList strings;
    // Maps a text to its place in `strings`, which is what the LABELSST records refer to. Cells
    // "A", "B", "A" give two strings and three uses; the table's head needs both counts.
    QHash<QString, int> stringIndex;
    int stringUses = 0;
    for (const Sheet &s : m_sheets) {
        for (const Cell &c : s.cells()) {
            if (c.row < 0 || c.row >= MaxRows || c.col < 0 || c.col >= MaxColumns)
                throw Error(QStringLiteral("ตารางยาวเกินกว่าที่แฟ้ม XLS รับได้ (%1 แถว %2 คอลัมน์)").arg(MaxRows).arg(MaxColumns));
            if (c.isNumber || c.text.isEmpty())
                continue; // an empty text is a blank cell, not a shared string (readers refuse those)
            ++stringUses;
            if (!stringIndex.contains(c.text)) {
                stringIndex.insert(c.text, int(strings.size()));
                strings << c.text;
            }
        }
    }

    QByteArray globals;
    record(globals, BOF, bof(0x0005));
    {
        Bytes d;
        d.u16(1200); // UTF-16
        record(globals, CODEPAGE, d.b);
    }
    {
        Bytes d;
        d.u16(0); d.u16(0); d.u16(0x4000); d.u16(0x2000); d.u16(0x0038); d.u16(0); d.u16(0); d.u16(1); d.u16(0x0258);
        record(globals, WINDOW1, d.b);
    }
    for (int i = 0; i < 4; ++i)
        record(globals, FONT, fontRecord(m_fonts[0]));
    for (int i = 1; i < m_fonts.size(); ++i)
        record(globals, FONT, fontRecord(m_fonts[i]));
    for (int i = 0; i < 15; ++i)
        record(globals, XF, xfRecord(Format(), true));
    record(globals, XF, xfRecord(Format(), false)); // 15: the default cell format
    for (const Format &f : m_formats)
        record(globals, XF, xfRecord(f, false));
    {
        Bytes d;
        d.u16(0x8000);
        d.u8(0);
        d.u8(0xFF);
        record(globals, STYLE, d.b);
    }
    // The sheets' positions are unknown until the globals are complete, so zeros are written
    // first.
    QList<int> sheetOffsetPos; // where each BOUNDSHEET's stream offset is patched
    for (const Sheet &s : m_sheets) {
        Bytes d;
        d.u32(0);
        d.u8(0);
        d.u8(0);
        d.shortString(s.name());
        // record() puts 4 bytes of type and length before the data, and the offset is the data's
        // first field.
        sheetOffsetPos << int(globals.size()) + 4;
        record(globals, BOUNDSHEET, d.b);
    }

    // The shared string table, split into CONTINUE records; a string cut by a record boundary
    // goes on after a fresh flags byte.
    const int bucketSize = std::max(8, int(std::ceil(strings.size() / 128.0)));
    // `stream` is a position in the whole stream, `inRecord` one from the start of the record's
    // header. With the bucket size above there are at most 128 buckets (2000 strings make 125 of
    // 16), so EXTSST stays within 2 + 128 * 8 = 1026 bytes.
    struct Bucket { int stream; int inRecord; };
    QList<Bucket> buckets;
    {
        QByteArray data;
        Bytes head;
        head.u32(quint32(stringUses));
        head.u32(quint32(strings.size()));
        data = head.b;
        bool first = true;
        // Closes the pending record: the first is the SST itself, each later one a CONTINUE.
        auto flush = [&] {
            record(globals, first ? SST : CONTINUE, data);
            first = false;
            data.clear();
        };
        for (int i = 0; i < strings.size(); ++i) {
            const QString &s = strings[i];
            // A string that does not fit the rest of the record starts a new one, so strings of up
            // to 8221 characters span two records at most (freexl reads no more than that).
            const bool holdsStrings = data.size() > (first ? 8 : 0);
            // The first test keeps a string's 3-byte head together with at least one character, as
            // a head may not be cut by a record boundary.
            if (data.size() + 3 + 2 > MaxRecordData || (holdsStrings && data.size() + 3 + 2 * s.size() > MaxRecordData))
                flush();
            // Must come after the flush above, or the position would point into the previous
            // record. The pending record isn't in `globals` yet, hence the 4 for its header: the
            // first string lies at 12 in its record, after header and counts.
            if (i % bucketSize == 0)
                buckets.append({int(globals.size()) + 4 + int(data.size()), 4 + int(data.size())});
            Bytes h;
            h.u16(unsigned(s.size()));
            h.u8(0x01);
            data += h.b;
            int done = 0;
            while (done < s.size()) {
                // Counts whole characters, so none is cut in half; an odd byte left over just
                // makes the record shorter. A fresh CONTINUE record takes (8224 - 3) / 2 = 4110
                // characters of a string, and the next, after its flags byte, 4111.
                int room = (MaxRecordData - int(data.size())) / 2;
                if (room == 0) {
                    flush();
                    data.append(char(0x01));
                    room = (MaxRecordData - 1) / 2;
                }
                const int n = std::min(room, int(s.size()) - done);
                Bytes chars;
                chars.utf16(s.mid(done, n));
                data += chars.b;
                done += n;
            }
        }
        // Writes the last record, and without any strings still an SST with both counts 0.
        flush();
    }
    {
        Bytes d;
        d.u16(unsigned(bucketSize));
        for (const Bucket &b : buckets) {
            d.u32(quint32(b.stream));
            d.u16(unsigned(b.inRecord));
            d.u16(0);
        }
        record(globals, EXTSST, d.b);
    }
    record(globals, EOFRec, {});

    QByteArray stream = globals;
    for (int si = 0; si < m_sheets.size(); ++si) {
        const Sheet &s = m_sheets[si];
        // The globals open the stream, so the positions noted while building them are still right
        // here; the current size is where this sheet's BOF will land.
        putU32At(stream, sheetOffsetPos[si], quint32(stream.size()));
        QByteArray out;
        record(out, BOF, bof(0x0010));
        // Starting at -1 makes an empty sheet's range 0 to 0, because DIMENSIONS holds the row and
        // column after the last. Merges count too, as they can reach beyond the last cell.
        int lastRow = -1, lastCol = -1;
        for (const Cell &c : s.cells()) {
            lastRow = std::max(lastRow, c.row);
            lastCol = std::max(lastCol, c.col);
        }
        for (const Merge &m : s.merges()) {
            lastRow = std::max(lastRow, m.lastRow);
            lastCol = std::max(lastCol, m.lastCol);
        }
        {
            Bytes d;
            d.u32(0);
            d.u32(quint32(lastRow + 1));
            d.u16(0);
            d.u16(unsigned(lastCol + 1));
            d.u16(0);
            record(out, DIMENSIONS, d.b);
        }
        // Widths are in 1/256 of a character: 10.5 becomes 2688. Columns outside the format's
        // range are passed over, unlike cells there, which throw.
        for (auto it = s.columnWidths().cbegin(); it != s.columnWidths().cend(); ++it) {
            if (it.key() < 0 || it.key() >= MaxColumns)
                continue;
            Bytes d;
            d.u16(unsigned(it.key()));
            d.u16(unsigned(it.key()));
            d.u16(unsigned(std::clamp(std::lround(it.value() * 256), 0L, 65535L)));
            d.u16(15);
            d.u16(0);
            d.u16(0);
            record(out, COLINFO, d.b);
        }
        // Heights are in twentieths of a point, so 15 becomes 300; the clamp keeps at least 1, and
        // rows out of range are passed over.
        for (auto it = s.rowHeights().cbegin(); it != s.rowHeights().cend(); ++it) {
            if (it.key() < 0 || it.key() >= MaxRows)
                continue;
            Bytes d;
            d.u16(unsigned(it.key()));
            d.u16(0);
            d.u16(unsigned(lastCol + 1));
            d.u16(unsigned(std::clamp(std::lround(it.value() * 20), 1L, 8191L)));
            d.u16(0);
            d.u16(0);
            d.u16(0x0140); // the height was set by hand
            d.u16(15);
            record(out, ROW, d.b);
        }
        // A copy is sorted because the method is const and records should run by row, then column;
        // the stable sort leaves cells of equal position in the order they were added.
        QVector<Cell> cells = s.cells();
        std::stable_sort(cells.begin(), cells.end(),
                         [](const Cell &a, const Cell &b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
        for (const Cell &c : cells) {
            Bytes d;
            d.u16(unsigned(c.row));
            d.u16(unsigned(c.col));
            // Fifteen style records and the default cell format take XF 0 to 15, so format 0 is XF
            // 16. An index that isn't in m_formats falls back to the default, 15.
            d.u16(c.format >= 0 && c.format < m_formats.size() ? unsigned(16 + c.format) : 15u);
            if (c.isNumber) {
                d.f64(c.number);
                record(out, NUMBER, d.b);
            } else if (c.text.isEmpty()) {
                record(out, BLANK, d.b); // keeps the cell's format (frame, fill)
            } else {
                // The loop at the top entered every non-empty text, so the lookup finds it.
                d.u32(quint32(stringIndex.value(c.text)));
                record(out, LABELSST, d.b);
            }
        }
        // One record takes 1026 merges, 2 + 1026 * 8 = 8210 bytes, which stays under
        // MaxRecordData; 2000 merges make records of 1026 and 974.
        for (int from = 0; from < s.merges().size(); from += 1026) {
            const int n = std::min(1026, int(s.merges().size()) - from);
            Bytes d;
            d.u16(unsigned(n));
            for (int i = from; i < from + n; ++i) {
                const Merge &m = s.merges()[i];
                d.u16(unsigned(m.firstRow));
                d.u16(unsigned(m.lastRow));
                d.u16(unsigned(m.firstCol));
                d.u16(unsigned(m.lastCol));
            }
            record(out, MERGEDCELLS, d.b);
        }
        {
            Bytes d;
            d.u16(si == 0 ? 0x06B6 : 0x04B6); // the first sheet is the selected one
            d.u16(0);
            d.u16(0);
            d.u16(64);
            d.u16(0);
            d.u16(0);
            d.u16(0);
            d.u32(0);
            record(out, WINDOW2, d.b);
        }
        record(out, EOFRec, {});
        stream += out;
    }
    return stream;
}

// "Workbook" is the stream name by which readers find BIFF8 data in the container.
QByteArray Workbook::toBytes() const
{
    return compoundFile(QStringLiteral("Workbook"), workbookStream());
}

void Workbook::save(const QString &path) const
{
    // Built completely before the path is touched, so an Error about the table's size leaves the
    // disk alone.
    const QByteArray bytes = toBytes();
    // The file appears whole or not at all: a failed write leaves an existing file as it was.
    if (const QString reason = core::writeFileWhole(path, bytes); !reason.isEmpty())
        throw Error(core::writeFailureMessage(path, reason));
}

// Lays out header, stream, directory, FAT and DIFAT in that order. Sector k starts at byte (k + 1)
// * 512, as the header takes the first 512 bytes. The stream comes by value because it is padded
// here.
QByteArray compoundFile(const QString &streamName, QByteArray stream)
{
    constexpr quint32 FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD, DifSect = 0xFFFFFFFC,
                      NoStream = 0xFFFFFFFF;
    constexpr int SectorSize = 512;
    // The format keeps streams under 4096 bytes in a separate mini stream; padding to that size
    // avoids needing one.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // Taken after the first padding but before the second: 5000 bytes fill 10 sectors, and the
    // directory still says 5000.
    const int streamSize = int(stream.size());
    if (stream.size() % SectorSize)
        stream.append(QByteArray(SectorSize - stream.size() % SectorSize, '\0'));
    const int n = int(stream.size() / SectorSize); // stream sectors 0 … n-1
    const int dirSector = n;
    // FAT sectors follow the directory; the header lists the first 109 of them, DIFAT sectors
    // after the FAT list the rest (127 each, the last word of each pointing to the next).
    constexpr int PerSector = SectorSize / 4;
    int fatSectors = 1, difatSectors = 0;
    // The FAT also has to list its own sectors and the DIFAT's, so it grows until all fit. With n
    // = 127, one FAT sector would need 129 entries but has 128; two need 130 and have 256.
    for (;;) {
        difatSectors = fatSectors > 109 ? (fatSectors - 109 + PerSector - 2) / (PerSector - 1) : 0;
        if (n + 1 + fatSectors + difatSectors <= fatSectors * PerSector)
            break;
        ++fatSectors;
    }
    const int firstFat = n + 1, firstDifat = n + 1 + fatSectors;

    Bytes header;
    header.b.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.b.append(QByteArray(16, '\0'));
    header.u16(0x003E);
    header.u16(0x0003);
    header.u16(0xFFFE);
    // Sector sizes as powers of two, 2^9 = 512 and 2^6 = 64; the first must agree with SectorSize.
    header.u16(9);
    header.u16(6);
    header.b.append(QByteArray(6, '\0'));
    header.u32(0);
    header.u32(quint32(fatSectors));
    header.u32(quint32(dirSector));
    header.u32(0);
    header.u32(4096);
    header.u32(EndOfChain);
    header.u32(0);
    header.u32(difatSectors ? quint32(firstDifat) : EndOfChain);
    header.u32(quint32(difatSectors));
    for (int i = 0; i < 109; ++i)
        header.u32(i < fatSectors ? quint32(firstFat + i) : FreeSect);

    // Each entry is 128 bytes, so the four below fill exactly one sector. The name field has 64
    // bytes for 31 characters and a terminating zero, and its length counts bytes with the
    // terminator: "Workbook" gives 18.
    auto dirEntry = [](Bytes &d, const QString &name, int type, quint32 child, quint32 start, quint32 size) {
        Bytes e;
        e.utf16(name.left(31));
        e.u16(0);
        e.b.append(QByteArray(64 - e.b.size(), '\0'));
        e.u16(name.isEmpty() ? 0 : unsigned((name.left(31).size() + 1) * 2));
        e.u8(unsigned(type));
        e.u8(type ? 1 : 0); // black
        e.u32(NoStream);
        e.u32(NoStream);
        e.u32(child);
        e.b.append(QByteArray(16 + 4 + 8 + 8, '\0'));
        e.u32(start);
        e.u32(size);
        e.u32(0);
        d.b += e.b;
    };
    Bytes dir;
    // The root's child is entry 1, the stream; with no mini stream, the root has no sectors of its
    // own.
    dirEntry(dir, QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    dirEntry(dir, streamName, 2, NoStream, 0, quint32(streamSize));
    dirEntry(dir, QString(), 0, NoStream, 0, 0);
    dirEntry(dir, QString(), 0, NoStream, 0, 0);

    Bytes fat;
    // Each entry names the next sector of its chain; the stream lies in one piece, so sector i
    // leads to i + 1. The entries must follow the order in which the sectors are written.
    for (int i = 0; i < n; ++i)
        fat.u32(i + 1 < n ? quint32(i + 1) : EndOfChain);
    fat.u32(EndOfChain); // the directory
    for (int i = 0; i < fatSectors; ++i)
        fat.u32(FatSect);
    for (int i = 0; i < difatSectors; ++i)
        fat.u32(DifSect);
    // The table must fill its sectors exactly; the sizing loop made sure the entries so far don't
    // exceed them.
    while (fat.b.size() < fatSectors * SectorSize)
        fat.u32(FreeSect);

    Bytes difat;
    for (int d = 0; d < difatSectors; ++d) {
        for (int i = 0; i < PerSector - 1; ++i) {
            // Goes on where the header's 109 entries end: the first DIFAT sector starts at FAT
            // sector 109, the second at 236.
            const int fatIndex = 109 + d * (PerSector - 1) + i;
            difat.u32(fatIndex < fatSectors ? quint32(firstFat + fatIndex) : FreeSect);
        }
        difat.u32(d + 1 < difatSectors ? quint32(firstDifat + d + 1) : EndOfChain);
    }

    // The sector numbers above rest on this order; moving a part means recalculating them.
    return header.b + stream + dir.b + fat.b + difat.b;
}

} // namespace report::xls
