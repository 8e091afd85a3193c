#include "formats/Dbf.h"

#include "core/Cp874.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace formats {

namespace {

constexpr int kMemoBlock = 512;
constexpr qint64 kMaxFileBytes = 1024LL * 1024 * 1024;

quint16 le16(const char *p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 le32(const char *p)
{
    return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) | (quint32(quint8(p[3])) << 24);
}

QByteArray rtrim(QByteArray b)
{
    qsizetype n = b.size();
    while (n > 0 && (b[n - 1] == ' ' || b[n - 1] == '\0'))
        --n;
    b.truncate(n);
    return b;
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
    Unreadable, // no block there, a file cut inside the text, or a block of zeros
    Marked,     // ended by the end-of-file mark 0x1A (or a dBASE IV block's length)
    NulEnded,   // ended by a NUL without the mark
};

// The text of one memo. A block that begins with NUL is zeros, what an interrupted copy leaves
// at the end of a file that has its full size: there is no text to read.
MemoRead readMemo(const QByteArray &memo, qint64 block, QString &out)
{
    if (block <= 0)
        return MemoRead::Unreadable;
    int blockSize = kMemoBlock;
    // dBASE IV files keep their block size in the header; dBASE III ones use 512.
    if (memo.size() >= 22) {
        const quint16 bs = le16(memo.constData() + 20);
        if (memo.size() > 16 && memo[16] != 0x03 && bs >= 64 && bs % 64 == 0)
            blockSize = bs;
    }
    const qint64 start = block * blockSize;
    if (start >= memo.size())
        return MemoRead::Unreadable;
    const char *p = memo.constData() + start;
    const qint64 left = memo.size() - start;
    if (p[0] == '\0')
        return MemoRead::Unreadable;
    QByteArray bytes;
    MemoRead how = MemoRead::Marked;
    if (left >= 8 && quint8(p[0]) == 0xFF && quint8(p[1]) == 0xFF && p[2] == 0x08 && p[3] == 0x00) {
        // dBASE IV block: the length counts the 8-byte block header. Zeros inside the text are
        // what is left of a text overwritten by zeros.
        const quint32 len = le32(p + 4);
        if (len < 8 || len - 8 > quint64(left - 8))
            return MemoRead::Unreadable;
        bytes = QByteArray(p + 8, qsizetype(len - 8));
        if (bytes.contains('\0'))
            return MemoRead::Unreadable;
    } else {
        // dBASE III: the text runs to the end-of-file mark 0x1A (normally two of them); a block
        // written without the mark ends at its padding, the first NUL.
        const char *end = static_cast<const char *>(memchr(p, 0x1A, size_t(left)));
        const char *nul = static_cast<const char *>(memchr(p, 0, size_t(end ? end - p : left)));
        if (nul) {
            end = nul;
            how = MemoRead::NulEnded;
        }
        // Neither mark nor padding before the end of the file: the file was cut inside the text.
        if (!end)
            return MemoRead::Unreadable;
        bytes = QByteArray(p, qsizetype(end - p));
    }
    out = core::decodeCp874(bytes);
    return how;
}

QVariant numberValue(const QByteArray &raw, int decimals)
{
    const QByteArray t = raw.trimmed();
    if (t.isEmpty() || t.contains('*'))
        return {};
    bool ok = false;
    if (decimals == 0 && !t.contains('.') && !t.contains('e') && !t.contains('E')) {
        const qlonglong v = t.toLongLong(&ok);
        if (ok)
            return v;
    }
    const double d = t.toDouble(&ok);
    if (!ok)
        return {};
    return d;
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
    QList<qint64> badMemos; // record numbers (from 1) whose memo could not be read
    // Memos ended by NUL without the end mark (record, field), and whether any memo has the mark.
    QList<QPair<int, int>> nulEnded;
    bool anyMarked = false;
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
            const QByteArray raw(rec + offsets[k], f.length);
            switch (f.type) {
            case 'N':
            case 'F':
                r.values << numberValue(raw, f.decimals);
                break;
            case 'D': {
                const QDate d = QDate::fromString(QString::fromLatin1(raw.trimmed()), QStringLiteral("yyyyMMdd"));
                r.values << (d.isValid() ? QVariant(d) : QVariant());
                break;
            }
            case 'L': {
                const char c = raw.isEmpty() ? ' ' : raw[0];
                if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
                    r.values << QVariant(true);
                else if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
                    r.values << QVariant(false);
                else
                    r.values << QVariant();
                break;
            }
            case 'M': {
                qint64 block = 0;
                if (f.length == 4) {
                    block = le32(raw.constData());
                } else {
                    bool ok = false;
                    const QByteArray t = raw.trimmed();
                    block = t.isEmpty() ? 0 : t.toLongLong(&ok);
                    if (!ok)
                        block = 0;
                }
                // A blank pointer is no memo at all: NULL, not an empty text.
                if (block <= 0) {
                    r.values << QVariant();
                    break;
                }
                QString text;
                const MemoRead how = haveMemo ? readMemo(memo, block, text) : MemoRead::Unreadable;
                if (how == MemoRead::Unreadable) {
                    if (haveMemo)
                        badMemos << i + 1;
                    r.unreadableMemos << k;
                    r.values << QVariant();
                    break;
                }
                anyMarked |= how == MemoRead::Marked;
                if (how == MemoRead::NulEnded)
                    nulEnded.append({int(table.records.size()), k});
                r.values << QVariant(text);
                break;
            }
            default:
                r.values << QVariant(core::decodeCp874(rtrim(raw)));
                break;
            }
        }
        table.records << r;
    }
    // A writer that never writes the end mark ends each text at its padding. In a file whose
    // texts carry the mark, a text ended by NUL was overwritten by zeros after that point (the
    // zero-filled tail of an interrupted copy): what is left of it is no text to take.
    if (anyMarked) {
        for (const auto &[recordIndex, field] : std::as_const(nulEnded)) {
            DbfRecord &r = table.records[recordIndex];
            r.values[field] = QVariant();
            r.unreadableMemos << field;
            std::sort(r.unreadableMemos.begin(), r.unreadableMemos.end());
            if (!badMemos.contains(recordIndex + 1))
                badMemos << recordIndex + 1;
        }
        std::sort(badMemos.begin(), badMemos.end());
    }
    // One line for the damaged memos, however many: a memo file of another table damages them all.
    if (!badMemos.isEmpty()) {
        QStringList shown;
        for (qint64 n : badMemos.mid(0, 10))
            shown << QString::number(n);
        table.warnings << QStringLiteral("บันทึกช่วยจำเสียหาย %1 ระเบียน (ระเบียนที่ %2%3)")
                              .arg(badMemos.size())
                              .arg(shown.join(QStringLiteral(", ")), badMemos.size() > 10 ? QStringLiteral(" …") : QString());
    }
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
