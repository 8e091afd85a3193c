#include "formats/XlsxFile.h"

#include "core/SystemReason.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <xlsxwriter.h>
#include <zip.h>

namespace formats {

namespace {

// Whether an XML part read as its first bytes `head` and its last bytes `tail` is whole: it
// ends with the closing tag of its root element.
bool xmlPartWhole(const QByteArray &head, const QByteArray &tail)
{
    qsizetype at = 0;
    while ((at = head.indexOf('<', at)) >= 0 && at + 1 < head.size() && (head[at + 1] == '?' || head[at + 1] == '!'))
        ++at;
    if (at < 0)
        return false;
    qsizetype end = at + 1;
    while (end < head.size() && !QByteArrayView(" \t\r\n/>").contains(head[end]))
        ++end;
    const QByteArray root = head.mid(at + 1, end - at - 1);
    return !root.isEmpty() && end < head.size() && tail.trimmed().endsWith("</" + root + '>');
}

// The name of the first XML part of the workbook file `path` that is not whole (empty, or cut
// short), or of the first part that cannot be read; empty when every part is whole.
QString firstPartNotWhole(const QString &path)
{
    int error = 0;
    const std::unique_ptr<zip_t, void (*)(zip_t *)> book(
        zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error), zip_discard);
    if (!book)
        return QStringLiteral("[Content_Types].xml");
    constexpr qsizetype kEnds = 512;
    QByteArray block(1 << 16, Qt::Uninitialized);
    const zip_int64_t parts = zip_get_num_entries(book.get(), 0);
    for (zip_int64_t i = 0; i < parts; ++i) {
        const QString name = QString::fromUtf8(zip_get_name(book.get(), zip_uint64_t(i), 0));
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels")))
            continue;
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> part(zip_fopen_index(book.get(), zip_uint64_t(i), 0),
                                                                      zip_fclose);
        if (!part)
            return name;
        QByteArray head, tail;
        for (zip_int64_t got; (got = zip_fread(part.get(), block.data(), zip_uint64_t(block.size()))) != 0;) {
            if (got < 0)
                return name;
            const QByteArrayView read(block.constData(), qsizetype(got));
            if (head.size() < kEnds)
                head.append(read.first(std::min(read.size(), kEnds - head.size())));
            tail.append(read.last(std::min(read.size(), kEnds)));
            tail = tail.right(kEnds);
        }
        if (!xmlPartWhole(head, tail))
            return name;
    }
    return {};
}

} // namespace

XlsxFile::XlsxFile(const QString &path) : m_out(path)
{
    if (!m_out.open())
        return;
    m_book = workbook_new(QFile::encodeName(m_out.temporaryPath()).constData());
    if (!m_book)
        m_out.setFailure(QStringLiteral("เริ่มสมุดงานไม่ได้"));
}

XlsxFile::~XlsxFile()
{
    if (m_book)
        lxw_workbook_free(m_book); // abandoned: nothing is written, the new file goes with m_out
}

QString XlsxFile::commit()
{
    if (!m_book)
        return failure().isEmpty() ? QStringLiteral("เริ่มสมุดงานไม่ได้") : failure();
    errno = 0;
    const lxw_error err = workbook_close(m_book);
    const int error = errno;
    m_book = nullptr;
    if (err != LXW_NO_ERROR) {
        // The library names its step; the system's reason (a full disk) is the one to tell.
        m_out.setFailure(error ? core::systemReason(error) : QString::fromUtf8(lxw_strerror(err)));
        m_out.cancel();
        return failure();
    }
    // The library writes each part into a file of the system's temporary folder first and does
    // not look at those writes: a part that folder refused comes out empty or cut short. The parts
    // are read back from the new file before it takes the target's name.
    if (const QString part = firstPartNotWhole(m_out.temporaryPath()); !part.isEmpty())
        m_out.setFailure(QStringLiteral("ส่วน %1 ของสมุดงานเขียนได้ไม่ครบ (ดิสก์ของโฟลเดอร์ชั่วคราวของระบบอาจเต็ม)").arg(part));
    // The library wrote the new file by its name; the open file of m_out is the same one.
    return m_out.commit() ? QString() : failure();
}

} // namespace formats
