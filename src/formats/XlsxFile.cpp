#include "formats/XlsxFile.h"

#include "core/SystemReason.h"

#include <QFile>

#include <cerrno>
#include <xlsxwriter.h>

namespace formats {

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
    // The library wrote the new file by its name; the open file of m_out is the same one.
    return m_out.commit() ? QString() : failure();
}

} // namespace formats
