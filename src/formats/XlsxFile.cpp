#include "formats/XlsxFile.h"

#include <QFile>

#include <cstdio>
#include <xlsxwriter.h>

namespace formats {

XlsxFile::XlsxFile(const QString &path) : m_path(path), m_part(path + QStringLiteral(".part"))
{
    QFile::remove(m_part);
    m_book = workbook_new(QFile::encodeName(m_part).constData());
}

XlsxFile::~XlsxFile()
{
    if (m_book) {
        lxw_workbook_free(m_book); // abandoned: nothing is written
        QFile::remove(m_part);
    }
}

QString XlsxFile::commit()
{
    if (!m_book)
        return QStringLiteral("workbook not started");
    const lxw_error err = workbook_close(m_book);
    m_book = nullptr;
    if (err != LXW_NO_ERROR) {
        QFile::remove(m_part);
        return QString::fromUtf8(lxw_strerror(err));
    }
    // rename() replaces the target in one step; removing it first could lose it.
    if (std::rename(QFile::encodeName(m_part).constData(), QFile::encodeName(m_path).constData()) != 0) {
        QFile::remove(m_part);
        return QStringLiteral("cannot replace %1").arg(m_path);
    }
    return {};
}

} // namespace formats
