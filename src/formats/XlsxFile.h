#pragma once
// An .xlsx workbook written whole or not at all.

#include "core/CheckedFile.h"

#include <QString>

struct lxw_workbook;

namespace formats {

// libxlsxwriter writes the workbook into the new file of a core::CheckedFile beside the target;
// only a complete workbook, synced to the disk, replaces the target, in one rename, so that a
// failure leaves the earlier file as it was and no half-written one.
class XlsxFile {
public:
    explicit XlsxFile(const QString &path);
    ~XlsxFile();
    XlsxFile(const XlsxFile &) = delete;
    XlsxFile &operator=(const XlsxFile &) = delete;

    // Null when the workbook could not be started (failure() tells why).
    lxw_workbook *book() const { return m_book; }
    // Why the workbook could not be started or written, in the words of core::CheckedFile.
    QString failure() const { return m_out.failure(); }
    // Writes the workbook and puts it in place. Returns an empty text, or what went wrong.
    QString commit();

private:
    core::CheckedFile m_out;
    lxw_workbook *m_book = nullptr;
};

} // namespace formats
