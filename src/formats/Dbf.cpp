#include "formats/Dbf.h"

#include "core/Cp874.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace formats {

namespace {

constexpr int kMemoBlock = 512;
constexpr qint64 kMaxFileBytes = 1024LL * 1024 * 1024;

quint16 le16(const char *p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 le32(const char *p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) | (quint32(quint8(p[3])) << 24);
}

QByteArrayView rtrim(QByteArrayView b)
{
    qsizetype n = b.size();
    while (n > 0 && (b[n - 1] == ' ' || b[n - 1] == '\0'))
        --n;
    return b.first(n);
}

QByteArray readFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ReadError::cannotOpen(fileName);
    if (f.size() > kMaxFileBytes)
        throw ReadError::cannotRead(fileName, QStringLiteral("แฟ้มมีขนาดใหญ่เกินไป"));
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ReadError::cannotRead(fileName, f.errorString());
    return data;
}

// How one memo reads.
enum class MemoRead {
    Unreadable, // no block there, a file cut inside the text, a block of zeros or of no text
    Marked,     // ended by the end-of-file mark 0x1A (or a dBASE IV block's length)
    NulEnded,   // ended by a NUL without the mark
};

// Whether bytes can be a memo's text: CP874 characters, tabs and line breaks. A block of random
// bytes, of binary data or a dBASE IV block read without its header holds control bytes or bytes
// the code page leaves free.
bool isMemoText(QByteArrayView bytes)
{
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\t' || b == '\n' || b == '\r')
            continue;
        if (b < 0x20 || b == 0x7F)
            return false;
        if (b >= 0x80) {
            const char16_t c = core::cp874ToUnicode(b);
            if (c < 0xA0 || (c >= 0xF8C1 && c <= 0xF8C8))
                return false;
        }
    }
    return true;
}

// The block size of a memo file and whether it is a dBASE IV file (every text after a block
// header): dBASE IV files keep their block size in the header; dBASE III ones use 512.
struct MemoFormat {
    int blockSize = kMemoBlock;
    bool dbase4 = false;
};

MemoFormat memoFormat(const QByteArray &memo)
{
    MemoFormat f;
    if (memo.size() >= 22) {
        const quint16 bs = le16(memo.constData() + 20);
        if (memo.size() > 16 && memo[16] != 0x03 && bs >= 64 && bs % 64 == 0) {
            f.blockSize = bs;
            f.dbase4 = true;
        }
    }
    return f;
}

// The text of one memo and the blocks it takes. A block that begins with NUL is zeros, what an
// interrupted copy leaves at the end of a file that has its full size: there is no text to read.
MemoRead readMemo(const QByteArray &memo, const MemoFormat &format, qint64 block, QString &out, qint64 &blocks)
{
    if (block <= 0)
        return MemoRead::Unreadable;
    const qint64 start = block * format.blockSize;
    if (start >= memo.size())
        return MemoRead::Unreadable;
    const char *p = memo.constData() + start;
    const qint64 left = memo.size() - start;
    if (p[0] == '\0')
        return MemoRead::Unreadable;
    QByteArray bytes;
    MemoRead how = MemoRead::Marked;
    qint64 used = 0;
    if (left >= 8 && quint8(p[0]) == 0xFF && quint8(p[1]) == 0xFF && p[2] == 0x08 && p[3] == 0x00) {
        // dBASE IV block: the length counts the 8-byte block header. Zeros inside the text are
        // what is left of a text overwritten by zeros.
        const quint32 len = le32(p + 4);
        if (len < 8 || len - 8 > quint64(left - 8))
            return MemoRead::Unreadable;
        bytes = QByteArray(p + 8, qsizetype(len - 8));
        if (bytes.contains('\0'))
            return MemoRead::Unreadable;
        used = len;
    } else {
        // In a dBASE IV file every text has its block header: a block without it is no text.
        if (format.dbase4)
            return MemoRead::Unreadable;
        // dBASE III: the text runs to the end-of-file mark 0x1A (normally two of them); a block
        // written without the mark ends at its padding, the first NUL.
        const char *end = static_cast<const char *>(memchr(p, 0x1A, size_t(left)));
        const char *nul = static_cast<const char *>(memchr(p, 0, size_t(end ? end - p : left)));
        if (nul) {
            // Padding runs to the end of its block; bytes after the NUL (a dBASE IV text read
            // without its header, whose length bytes hold NULs) mean the NUL ends no text.
            const qint64 blockEnd = std::min<qint64>(left, ((nul - p) / format.blockSize + 1) * format.blockSize);
            for (const char *q = nul; q < p + blockEnd; ++q)
                if (*q != '\0')
                    return MemoRead::Unreadable;
            end = nul;
            how = MemoRead::NulEnded;
        }
        // Neither mark nor padding before the end of the file: the file was cut inside the text.
        if (!end)
            return MemoRead::Unreadable;
        bytes = QByteArray(p, qsizetype(end - p));
        used = end - p + 1;
    }
    if (!isMemoText(bytes))
        return MemoRead::Unreadable;
    out = core::decodeCp874(bytes);
    blocks = std::max<qint64>(1, (used + format.blockSize - 1) / format.blockSize);
    return how;
}

// A value as it reads: blank (null), a value, or unreadable (null and marked).
struct FieldRead {
    QVariant value;
    bool unreadable = false;
};

// A number field holds blanks or a number right-aligned in blanks. Anything else (letters,
// control bytes, the "*" of a value too wide for the field, zeros where the digits were) is no
// number: it is unreadable, never 0.
FieldRead numberValue(QByteArrayView raw, int decimals)
{
    const QByteArrayView t = raw.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    if (decimals == 0 && !t.contains('.') && !t.contains('e') && !t.contains('E')) {
        const qlonglong v = t.toLongLong(&ok);
        if (ok)
            return {v};
    }
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return {{}, true};
    return {d};
}

// A date field holds yyyyMMdd, or blanks (or zeros) for no date.
FieldRead dateValue(QByteArrayView raw)
{
    const QByteArrayView t = raw.trimmed();
    if (t.isEmpty() || t == "00000000")
        return {};
    const QDate d = QDate::fromString(QString::fromLatin1(t), QStringLiteral("yyyyMMdd"));
    if (!d.isValid())
        return {{}, true};
    return {d};
}

// A logical field holds T, t, Y, y, F, f, N or n, or "?" or a blank for no value.
FieldRead logicalValue(QByteArrayView raw)
{
    const char c = raw.isEmpty() ? ' ' : raw[0];
    if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
        return {true};
    if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
        return {false};
    if (c == '?' || c == ' ')
        return {};
    return {{}, true};
}

// The block a memo field points at: 0 for a blank pointer, -1 for one that is no block number.
qint64 memoPointer(QByteArrayView raw)
{
    if (raw.size() == 4)
        return le32(raw.data());
    const QByteArrayView t = raw.trimmed();
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const qint64 block = t.toLongLong(&ok);
    return ok && block >= 0 ? block : -1;
}

} // namespace

int DbfTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QList<DbfRecord> DbfTable::liveRecords() const
{
    QList<DbfRecord> out;
    for (const auto &r : records)
        if (!r.deleted)
            out << r;
    return out;
}

// NOLINTNEXTLINE(readability-function-size): the DBF reader's checks, one field type after another
DbfTable readDbfData(const QByteArray &dbf, const QByteArray &memo, const QString &fileName, bool haveMemo)
{
    auto corrupt = [&](const QString &why) { return ReadError::cannotRead(fileName, why); };
    if (dbf.size() < 32)
        throw corrupt(QStringLiteral("แฟ้มสั้นเกินไป ไม่ใช่ตาราง DBF"));
    const quint8 version = quint8(dbf[0]);
    const quint8 low = version & 0x07;
    const bool known = low == 2 || low == 3 || low == 4 || low == 5 || version == 0x30 || version == 0x31 || version == 0x32;
    if (!known)
        throw corrupt(QStringLiteral("ไม่ใช่ตาราง DBF"));
    const quint32 headerCount = le32(dbf.constData() + 4);
    const quint16 headerLen = le16(dbf.constData() + 8);
    const quint16 recordLen = le16(dbf.constData() + 10);
    if (headerLen < 33 || recordLen < 1)
        throw corrupt(QStringLiteral("ส่วนหัวของตารางเสียหาย"));
    if (headerLen > dbf.size())
        throw corrupt(QStringLiteral("แฟ้มถูกตัดสั้น ส่วนหัวไม่ครบ"));

    DbfTable table;
    QList<int> highBytes; // Clipper and FoxPro keep the high byte of a long C field's length there
    for (int pos = 32; pos + 32 <= headerLen; pos += 32) {
        const char *d = dbf.constData() + pos;
        if (d[0] == 0x0D)
            break;
        DbfField f;
        const QByteArray rawName(d, qstrnlen(d, 11));
        f.name = core::decodeCp874(rawName).trimmed();
        f.type = char(QChar::fromLatin1(d[11]).toUpper().toLatin1());
        f.length = quint8(d[16]);
        f.decimals = quint8(d[17]);
        highBytes << (f.type == 'C' ? quint8(d[17]) : 0);
        table.fields << f;
    }
    if (table.fields.isEmpty())
        throw corrupt(QStringLiteral("ตารางไม่มีเขตข้อมูล"));
    auto recordWidth = [&](bool withHigh) {
        int w = 1;
        for (int i = 0; i < table.fields.size(); ++i)
            w += table.fields[i].length + (withHigh ? highBytes[i] * 256 : 0);
        return w;
    };
    if (recordWidth(false) != recordLen && recordWidth(true) == recordLen) {
        for (int i = 0; i < table.fields.size(); ++i) {
            table.fields[i].length += highBytes[i] * 256;
            if (highBytes[i])
                table.fields[i].decimals = 0;
        }
    }
    QList<int> offsets;
    int offset = 1; // after the deletion flag
    for (const DbfField &f : std::as_const(table.fields)) {
        if (f.length == 0)
            throw corrupt(QStringLiteral("คำอธิบายเขตข้อมูล %1 เสียหาย").arg(f.name));
        offsets << offset;
        offset += f.length;
    }
    if (offset > recordLen)
        throw corrupt(QStringLiteral("ความยาวระเบียนไม่ตรงกับเขตข้อมูล"));

    bool hasMemoField = false;
    for (const auto &f : table.fields)
        hasMemoField |= f.type == 'M';
    if (hasMemoField && !haveMemo)
        table.warnings << QStringLiteral("ไม่พบแฟ้มบันทึกช่วยจำ (.dbt) ของ %1").arg(fileName);

    if (offset != recordLen)
        table.warnings << QStringLiteral("ความยาวระเบียนในส่วนหัว (%1 ไบต์) ไม่ตรงกับเขตข้อมูล (%2 ไบต์)").arg(recordLen).arg(offset);

    // The complete records the file holds, up to the end-of-file mark; the header's count is
    // checked against them afterwards.
    const qint64 dataBytes = dbf.size() - headerLen;
    const qint64 available = dataBytes / recordLen;
    qint64 read = 0;
    bool endMark = false;
    const MemoFormat format = memoFormat(memo);
    // Memos ended by NUL without the end mark (record, field), and whether any memo has the mark.
    QList<QPair<int, int>> nulEnded;
    bool anyMarked = false;
    // The blocks each memo read takes: (first block, blocks, record, field).
    struct MemoSpan {
        qint64 first, blocks;
        int record, field;
    };
    QList<MemoSpan> spans;
    table.records.reserve(available);
    for (qint64 i = 0; i < available; ++i) {
        const char *rec = dbf.constData() + headerLen + i * recordLen;
        if (rec[0] == 0x1A) {
            endMark = true;
            break;
        }
        ++read;
        DbfRecord r;
        r.deleted = rec[0] == '*';
        r.values.reserve(table.fields.size());
        for (int k = 0; k < table.fields.size(); ++k) {
            const DbfField &f = table.fields[k];
            const QByteArrayView raw(rec + offsets[k], f.length); // read where it lies
            FieldRead v;
            switch (f.type) {
            case 'N':
            case 'F':
                v = numberValue(raw, f.decimals);
                break;
            case 'D':
                v = dateValue(raw);
                break;
            case 'L':
                v = logicalValue(raw);
                break;
            case 'M': {
                // A blank pointer is no memo at all: NULL, not an empty text. A pointer that is no
                // block number, or a block that holds no text, is unreadable.
                const qint64 block = memoPointer(raw);
                if (block == 0)
                    break;
                QString text;
                qint64 blocks = 0;
                const MemoRead how =
                    haveMemo && block > 0 ? readMemo(memo, format, block, text, blocks) : MemoRead::Unreadable;
                if (how == MemoRead::Unreadable) {
                    v.unreadable = true;
                    break;
                }
                anyMarked |= how == MemoRead::Marked;
                if (how == MemoRead::NulEnded)
                    nulEnded.append({int(table.records.size()), k});
                spans.append({block, blocks, int(table.records.size()), k});
                v.value = text;
                break;
            }
            default:
                v.value = core::decodeCp874(rtrim(raw));
                break;
            }
            if (v.unreadable)
                r.unreadable << k;
            r.values.push_back(std::move(v.value));
        }
        table.records.push_back(std::move(r));
    }
    const auto markUnreadable = [&](int recordIndex, int field) {
        DbfRecord &r = table.records[recordIndex];
        if (r.unreadable.contains(field))
            return;
        r.values[field] = QVariant();
        r.unreadable << field;
        std::sort(r.unreadable.begin(), r.unreadable.end());
    };
    // A writer that never writes the end mark ends each text at its padding. In a file whose
    // texts carry the mark, a text ended by NUL was overwritten by zeros after that point (the
    // zero-filled tail of an interrupted copy): what is left of it is no text to take.
    if (anyMarked)
        for (const auto &[recordIndex, field] : std::as_const(nulEnded))
            markUnreadable(recordIndex, field);
    // Every memo has blocks of its own. A pointer that lands inside another memo's text, or on the
    // block another record points at, was garbled: the text there is not this record's.
    std::sort(spans.begin(), spans.end(), [](const MemoSpan &a, const MemoSpan &b) { return a.first < b.first; });
    for (qsizetype i = 1; i < spans.size(); ++i) {
        const MemoSpan &before = spans[i - 1];
        if (spans[i].first == before.first)
            markUnreadable(before.record, before.field);
        if (spans[i].first < before.first + before.blocks)
            markUnreadable(spans[i].record, spans[i].field);
    }
    // One line for the damaged memos and one for the other values, however many: a memo file of
    // another table damages them all.
    QList<qint64> badMemos; // record numbers (from 1) whose memo could not be read
    QStringList badValues;  // record number and field of the other values
    for (int i = 0; i < table.records.size(); ++i)
        for (int k : std::as_const(table.records[i].unreadable)) {
            if (table.fields[k].type != 'M')
                badValues << QStringLiteral("ระเบียนที่ %1 %2").arg(i + 1).arg(table.fields[k].name);
            else if (haveMemo && !badMemos.contains(i + 1))
                badMemos << i + 1;
        }
    if (!badMemos.isEmpty()) {
        QStringList shown;
        for (qint64 n : badMemos.mid(0, 10))
            shown << QString::number(n);
        table.warnings << QStringLiteral("บันทึกช่วยจำเสียหาย %1 ระเบียน (ระเบียนที่ %2%3)")
                              .arg(badMemos.size())
                              .arg(shown.join(QStringLiteral(", ")), badMemos.size() > 10 ? QStringLiteral(" …") : QString());
    }
    if (!badValues.isEmpty())
        table.warnings << QStringLiteral("ตัวเลข วันที่ หรือค่าจริงเท็จที่อ่านไม่ได้ %1 ค่า (%2%3)")
                              .arg(badValues.size())
                              .arg(badValues.mid(0, 10).join(QStringLiteral(", ")),
                                   badValues.size() > 10 ? QStringLiteral(" …") : QString());
    // Bytes after the last whole record: nothing, the end-of-file mark, or a record cut short.
    const qint64 rest = dataBytes - available * recordLen;
    if (!endMark && rest > 0 && !(rest == 1 && dbf.back() == 0x1A)) {
        table.complete = false;
        table.warnings << QStringLiteral("ระเบียนสุดท้ายไม่ครบ (%1 จาก %2 ไบต์) แฟ้มถูกตัดสั้น").arg(rest).arg(recordLen);
    }
    if (headerCount > quint64(read)) {
        table.complete = false;
        table.warnings << QStringLiteral("ส่วนหัวระบุ %1 ระเบียน แต่อ่านได้ %2 ระเบียน").arg(headerCount).arg(read);
    } else if (headerCount < quint64(read)) {
        table.warnings << QStringLiteral("ส่วนหัวระบุ %1 ระเบียน แต่แฟ้มมี %2 ระเบียน").arg(headerCount).arg(read);
    }
    return table;
}

QString findFileNoCase(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.exists())
        return path;
    const QDir dir = fi.dir();
    if (!dir.exists())
        return {};
    const QString name = fi.fileName();
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(e);
    return {};
}

DbfTable readDbf(const QString &fileName)
{
    const QString actual = findFileNoCase(fileName);
    if (actual.isEmpty())
        throw ReadError::cannotOpen(fileName);
    const QByteArray dbf = readFile(actual);
    const QFileInfo fi(actual);
    const QString memoPath = findFileNoCase(fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".dbt")));
    QByteArray memo;
    if (!memoPath.isEmpty())
        memo = readFile(memoPath);
    return readDbfData(dbf, memo, fileName, !memoPath.isEmpty());
}

} // namespace formats
