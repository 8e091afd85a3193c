#pragma once
// What the spreadsheet readers share (not part of the library's interface): the size limit of a
// sheet, whole-file reading, the cell layout built while reading and the reading progress.

#include "formats/ReadError.h"
#include "formats/Spreadsheet.h"

#include "core/Feedback.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace formats::sheetreading {

// Beyond this a sheet is refused rather than laid out cell by cell.
constexpr qint64 kMaxCells = SheetLimits::kCells;
// The largest sheet of either workbook format.
constexpr int kMaxXlsxRows = 1'048'576;
constexpr int kMaxXlsxCols = 16'384;

inline QString tooLarge() { return QStringLiteral("แผ่นงานมีขนาดใหญ่เกินไป"); }
// What went beyond the bound: "แผ่นงานมีขนาดใหญ่เกินไป: <what> เกิน <bound>".
inline QString tooLarge(const QString &what, qint64 bound)
{
    return QStringLiteral("%1: %2เกิน %3").arg(tooLarge(), what, QLocale(QLocale::English).toString(bound));
}
inline QString tooManyCells(const SheetLimits &limits) { return tooLarge(QStringLiteral("จำนวนเซลล์"), limits.cells); }
inline QString tooMuchText(const SheetLimits &limits)
{
    return tooLarge(QStringLiteral("ข้อความในแฟ้ม (ไบต์)"), limits.textBytes);
}

// The built-in number formats (by their id, shared by .xls and .xlsx) that show dates or times,
// those of the Thai edition (71 to 81) among them.
bool isBuiltinDateFormat(int id);
// A custom format shows a date or time when it has a date/time letter outside quotes, escapes and
// brackets ([Red], [$-41E] ...; elapsed time [h] counts as time). The word "General" (LibreOffice
// writes it as a custom format) and the exponent of a scientific format (E+, E-) are no dates.
bool isDateFormatCode(const QString &code);

// The file's bytes; a file larger than `maxBytes` is refused before it is read.
inline QByteArray readWholeFile(const QString &fileName, qint64 maxBytes = -1)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw ReadError::cannotOpen(fileName);
    if (maxBytes >= 0 && f.size() > maxBytes)
        throw ReadError::cannotRead(fileName, tooLarge(QStringLiteral("ขนาดแฟ้ม (ไบต์)"), maxBytes));
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ReadError::cannotRead(fileName, f.errorString());
    return data;
}

// Lays cells out as the used range while they are read, so that no cell is held twice; a sheet
// whose used range grows beyond kMaxCells is refused as soon as it does.
class SheetBuilder {
public:
    explicit SheetBuilder(const QString &fileName, const SheetLimits &limits = {}) : m_file(fileName), m_limits(limits)
    {
    }

    void put(int row, int col, QString text)
    {
        m_textBytes += text.size() * qint64(sizeof(QChar));
        if (m_textBytes > m_limits.textBytes)
            throw ReadError::cannotRead(m_file, tooMuchText(m_limits));
        if (row >= m_sheet.rows || col >= m_sheet.cols) {
            const int rows = qMax(m_sheet.rows, row + 1);
            const int cols = qMax(m_sheet.cols, col + 1);
            if (qint64(rows) * cols > m_limits.cells)
                throw ReadError::cannotRead(m_file, tooManyCells(m_limits));
            m_sheet.rows = rows;
            m_sheet.cols = cols;
            if (m_sheet.cells.size() < rows)
                m_sheet.cells.resize(rows);
        }
        QStringList &r = m_sheet.cells[row];
        if (r.size() <= col)
            r.resize(col + 1);
        r[col] = std::move(text);
    }

    // Every row as wide as the widest.
    SheetCells take()
    {
        for (QStringList &r : m_sheet.cells)
            r.resize(m_sheet.cols);
        return std::move(m_sheet);
    }

private:
    QString m_file;
    SheetLimits m_limits;
    qint64 m_textBytes = 0;
    SheetCells m_sheet;
};

// Progress of reading: a busy bar until the rows are known, then row by row.
class ReadProgress {
public:
    ReadProgress(core::Progress *progress, const QString &fileName) : m_progress(progress)
    {
        if (m_progress)
            m_progress->begin(QStringLiteral("กำลังอ่านแฟ้ม %1").arg(QFileInfo(fileName).fileName()), 0);
    }
    ~ReadProgress()
    {
        if (m_progress)
            m_progress->end();
    }
    ReadProgress(const ReadProgress &) = delete;
    ReadProgress &operator=(const ReadProgress &) = delete;
    void rows(int count)
    {
        m_count = count;
        if (m_progress)
            m_progress->begin(QStringLiteral("กำลังอ่านแฟ้ม"), count);
    }
    // Lets the busy bar move (and the window repaint) while the rows are not known yet.
    void tick()
    {
        if (m_progress)
            m_progress->setValue(0);
    }
    void row(int done)
    {
        if (m_progress && (done % 64 == 0 || done == m_count))
            m_progress->setValue(done);
    }

private:
    core::Progress *m_progress;
    int m_count = 0;
};

} // namespace formats::sheetreading
