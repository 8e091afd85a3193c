#pragma once
// An .xlsx workbook written whole or not at all.

#include <QString>

struct lxw_workbook;

namespace formats {

// libxlsxwriter writes the workbook into a file beside the target ("<target>.part"); only a
// complete workbook replaces the target, in one rename, so that a failure leaves the earlier
// file as it was and no half-written one.
class XlsxFile {
public:
    explicit XlsxFile(const QString &path);
    ~XlsxFile();
    XlsxFile(const XlsxFile &) = delete;
    XlsxFile &operator=(const XlsxFile &) = delete;

    // Null when the workbook could not be started.
    lxw_workbook *book() const { return m_book; }
    // Writes the workbook and puts it in place. Returns an empty text, or what went wrong.
    QString commit();

private:
    QString m_path;
    QString m_part;
    lxw_workbook *m_book = nullptr;
};

} // namespace formats
