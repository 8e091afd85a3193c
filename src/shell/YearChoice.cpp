/*
 * Supplies the years to choose from, the one offered first and the check on the one confirmed.
 * Stored text is offered unchecked by initialYear; confirmYear puts whatever the user leaves in
 * the box through normalizeYear and stores only its result.
 */
#include "shell/YearChoice.h"
#include "core/IniFile.h"
#include "core/ValueReaders.h"
#include "school/Level.h"
#include "school/Settings.h"

#include <QFileInfo>

namespace shell {

using namespace school;

namespace {
const QString StartYear = QStringLiteral("StartYear");
}

QStringList loadYearList(const QString &appPath)
{
    const QString path = appPath + QStringLiteral("Year.ini");
    // An existing file wins even when it is empty, so an edited list is never overwritten.
    if (QFileInfo::exists(path))
        return core::readTextLines(path);
    QStringList years;
    for (int y = 2551; y <= 2600; ++y)
        years << QString::number(y).rightJustified(4, QLatin1Char('0'));
    core::writeTextLines(path, years);
    return years;
}

QString storedStartYear(db::Database &db) { return readSetting(db, StartYear, StartYear); }

QString initialYear(db::Database &db, const QDate &today) { return initialYear(storedStartYear(db), today); }

QString initialYear(const QString &stored, const QDate &today)
{
    // The Buddhist era runs 543 years ahead of the Gregorian calendar: 2024 gives "2567".
    if (stored == Nil)
        return QString::number(today.year() + 543).rightJustified(4, QLatin1Char('0'));
    return stored;
}

std::optional<QString> normalizeYear(const QString &text)
{
    // Blank text is tested separately from ok(), so an empty box is refused like a bad year.
    const core::ReadValue year = core::readBuddhistYear(text);
    if (!year.ok() || year.blank || year.number < firstAcademicYear() || year.number > lastAcademicYear())
        return std::nullopt;
    return year.text;
}

QString invalidYearMessage()
{
    return QStringLiteral("ปีการศึกษาต้องเป็นปี พ.ศ. %1 ถึง %2 เช่น 2567").arg(firstAcademicYear()).arg(lastAcademicYear());
}

std::optional<QString> confirmYear(db::Database &db, const QString &text)
{
    const std::optional<QString> year = normalizeYear(text);
    if (year)
        writeSetting(db, StartYear, StartYear, *year);
    return year;
}

} // namespace shell
