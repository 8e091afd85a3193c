#include "exchange/ColumnMapping.h"

#include "core/TextNumber.h"
#include "core/Trim.h"
#include "db/Database.h"
#include "formats/Spreadsheet.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace exchange {

bool isCsvFile(const QString &fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
}

void loadImportFile(formats::StringGrid &grid, const QString &fileName)
{
    if (isCsvFile(fileName))
        formats::loadCsvIntoGrid(grid, fileName, 0);
    else
        formats::loadWorkbookIntoGrid(grid, fileName);
}

void proposeTargets(formats::StringGrid &grid, const QStringList &candidates)
{
    for (int c = 0; c < grid.colCount(); ++c) {
        const QString heading = core::trimControl(grid.cell(c, 1));
        for (const QString &t : candidates)
            if (heading == core::trimControl(t))
                grid.setCell(c, 0, t);
    }
}

void proposeMisTargets(formats::StringGrid &grid, const QStringList &targets)
{
    for (int c = 0; c < grid.colCount(); ++c) {
        const QString heading = core::trimControl(grid.cell(c, 1));
        if (heading == kMisStudentNumberHeading) {
            grid.setCell(c, 0, kStudentNumberTarget);
            for (int r = kFirstDataRow; r < grid.rowCount(); ++r) {
                const QString v = grid.cell(c, r);
                const qsizetype quote = v.lastIndexOf(QLatin1Char('\''));
                if (quote >= 0)
                    grid.setCell(c, r, v.mid(quote + 1));
            }
            continue;
        }
        const qsizetype blank = heading.indexOf(QLatin1Char(' '));
        const QString code = blank < 0 ? QString() : core::trimControl(heading.left(blank));
        if (code.isEmpty())
            continue;
        for (const QString &t : targets)
            if (code == core::trimControl(t))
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

namespace {

// The key a student number is filed under: Thai digits as Arabic ones, letter case folded.
QString numberKey(const QString &number) { return core::arabicDigits(number).toCaseFolded(); }

} // namespace

StudentIndex::StudentIndex(db::Database &db, const QString &studentTable)
{
    const auto rows = db.rows(QStringLiteral("SELECT LICENSE, SCLINK, STD_ID FROM %1 ORDER BY STD_ID").arg(db::quoteIdent(studentTable)));
    for (const QVariantList &r : rows) {
        const QString key = numberKey(r[0].toString());
        if (key.isEmpty() || m_byNumber.contains(key))
            continue;
        m_byNumber.insert(key, Student{r[2].toLongLong(), r[1].toString().trimmed()});
    }
}

std::optional<StudentIndex::Student> StudentIndex::find(const QString &number, bool retryWithZero) const
{
    if (number.isEmpty())
        return std::nullopt;
    const QString key = numberKey(number);
    auto it = m_byNumber.constFind(key);
    if (it == m_byNumber.constEnd() && retryWithZero)
        it = m_byNumber.constFind(QLatin1Char('0') + key);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,4}$"));
    if (it == m_byNumber.constEnd() && retryWithZero && digits.match(key).hasMatch())
        it = m_byNumber.constFind(key.rightJustified(5, QLatin1Char('0')));
    if (it == m_byNumber.constEnd())
        return std::nullopt;
    return *it;
}

void StudentIndex::add(const QString &number, const Student &student)
{
    const QString key = numberKey(number);
    if (!key.isEmpty() && !m_byNumber.contains(key))
        m_byNumber.insert(key, student);
}

} // namespace exchange
