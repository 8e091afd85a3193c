/*
 * Prepares an import grid for column mapping and finds students by number. loadImportFile fills
 * the grid, one of the propose functions writes targets into row 0 by comparing heading keys from
 * row 1, and studentNumberColumn then finds the column that identifies a row's student.
 * StudentIndex reads the student table once, when it is built, and answers look-ups from memory;
 * students added later must be passed to add to be found.
 */
#include "exchange/ColumnMapping.h"

#include "core/ValueReaders.h"
#include "core/Trim.h"
#include "db/Database.h"
#include "exchange/Log.h"
#include "formats/Spreadsheet.h"

#include <QFileInfo>

namespace exchange {

bool isCsvFile(const QString &fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

void loadImportFile(formats::StringGrid &grid, const QString &fileName)
{
    try {
        if (isCsvFile(fileName))
            formats::loadCsvIntoGrid(grid, fileName, 0);
        else
            formats::loadWorkbookIntoGrid(grid, fileName);
    } catch (const std::exception &e) {
        // Logged here because the file name is at hand, then rethrown so that the caller still
        // sees the failure.
        core::logCaught(lcExchange, QStringLiteral("reading the import file %1").arg(fileName), e);
        throw;
    }
    qCInfo(lcExchange) << "read" << grid.rowCount() << "rows of" << fileName;
}

QString headingKey(const QString &text) { return core::readCode(text).text; }

void proposeTargets(formats::StringGrid &grid, const QStringList &candidates)
{
    QStringList keys;
    for (const QString &t : candidates)
        keys << headingKey(t);
    for (int c = 0; c < grid.colCount(); ++c) {
        const QString heading = headingKey(grid.cell(c, 1));
        // The search goes on after a match, so of two candidates with equal keys the later one
        // ends up in the target row.
        for (qsizetype i = 0; i < candidates.size(); ++i)
            if (heading == keys[i])
                grid.setCell(c, 0, candidates[i]);
    }
}

void proposeMisTargets(formats::StringGrid &grid, const QStringList &targets)
{
    for (int c = 0; c < grid.colCount(); ++c) {
        const QString heading = headingKey(grid.cell(c, 1));
        if (heading == kMisStudentNumberHeading) {
            grid.setCell(c, 0, kStudentNumberTarget);
            for (int r = kFirstDataRow; r < grid.rowCount(); ++r) {
                const QString v = grid.cell(c, r);
                // The text after the last apostrophe is kept: "'12345" becomes "12345", and a cell
                // without one stays as it is.
                const qsizetype quote = v.lastIndexOf(QLatin1Char('\''));
                if (quote >= 0)
                    grid.setCell(c, r, v.mid(quote + 1));
            }
            continue;
        }
        // The heading as read has plain spaces only: a no-break space or a tab after the code
        // parts it from the name as a blank does.
        const qsizetype blank = heading.indexOf(QLatin1Char(' '));
        // "ท21101 คณิตศาสตร์" gives the code "ท21101". A heading without a blank gives no code, so
        // its column keeps the target it had.
        const QString code = blank < 0 ? QString() : heading.left(blank);
        if (code.isEmpty())
            continue;
        for (const QString &t : targets)
            if (code == headingKey(t))
                grid.setCell(c, 0, t);
    }
}

int studentNumberColumn(const formats::StringGrid &grid)
{
    for (int c = 0; c < grid.colCount(); ++c)
        if (core::trimControl(grid.cell(c, 0)) == kStudentNumberTarget)
            return c;
    return -1;
}

QString cellStatusText(const formats::StringGrid &grid, int col, int row)
{
    return QStringLiteral("%1/%2/%3").arg(col).arg(row).arg(grid.cell(col, 0));
}

QString chooserLabel(const formats::StringGrid &grid, int col)
{
    return grid.cell(col, 1) + QStringLiteral(" ->>");
}

StudentIndex::StudentIndex(db::Database &db, const QString &studentTable)
{
    const auto rows = db.rows(QStringLiteral("SELECT LICENSE, SCLINK, STD_ID FROM %1 ORDER BY STD_ID").arg(db::quoteIdent(studentTable)));
    for (const QVariantList &r : rows) {
        const QString key = core::studentNumberKey(r[0].toString());
        if (key.isEmpty())
            continue;
        // With "5002" and "05002" on record, the lower STD_ID goes into m_byNumber and the second
        // marks the key as shared. The first entry stays there, which is why find has to look at
        // m_shared before m_byNumber.
        if (m_byNumber.contains(key))
            m_shared.insert(key);
        else
            m_byNumber.insert(key, Student{r[2].toLongLong(), r[1].toString().trimmed()});
    }
}

std::optional<StudentIndex::Student> StudentIndex::find(const QString &number) const
{
    const QString key = core::studentNumberKey(number);
    if (key.isEmpty() || m_shared.contains(key))
        return std::nullopt;
    if (const auto it = m_byNumber.constFind(key); it != m_byNumber.constEnd())
        return *it;
    return std::nullopt;
}

bool StudentIndex::shared(const QString &number) const { return m_shared.contains(core::studentNumberKey(number)); }

// A key already present keeps its first student, and m_shared is left alone: adding a student
// during an import never makes a number shared. A number whose key is empty is ignored.
void StudentIndex::add(const QString &number, const Student &student)
{
    const QString key = core::studentNumberKey(number);
    if (!key.isEmpty() && !m_byNumber.contains(key))
        m_byNumber.insert(key, student);
}

QString sharedNumberNote(int row, const QString &number)
{
    return QStringLiteral("แถว %1: เลขประจำตัวนักเรียน %2 ตรงกับนักเรียนมากกว่าหนึ่งคน").arg(row).arg(core::trimControl(number));
}

} // namespace exchange
