/*
 * Reads and writes text settings by zone and key, and turns stored text into numbers. Lookups trim
 * both parts and take the lowest STD_ID, so a value written is the one read back even when
 * duplicate rows exist. The number readers work on text already fetched and return nothing instead
 * of a default.
 */
#include "school/Settings.h"

#include "core/ValueReaders.h"

#include <cmath>
#include <limits>

namespace school {

namespace {

// Must keep the same filter and order as readSetting, or a write could update a row that reads
// never return.
QVariant firstRowId(db::Database &db, const QString &zone, const QString &key)
{
    return db.scalar(QStringLiteral("SELECT STD_ID FROM Std_Startup_set WHERE ZoneForm = ? AND BillMode = ? "
                                    "ORDER BY STD_ID LIMIT 1"),
                     {zone.trimmed(), key.trimmed()});
}

} // namespace

QString readSetting(db::Database &db, const QString &zone, const QString &key)
{
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT St FROM Std_Startup_set WHERE ZoneForm = ? "
                                                            "AND BillMode = ? ORDER BY STD_ID LIMIT 1"),
                                             {zone.trimmed(), key.trimmed()});
    if (rows.isEmpty())
        return Nil;
    // A NULL becomes empty text here, which keeps it distinct from a setting that has no row.
    return rows.first().first().toString();
}

void writeSetting(db::Database &db, const QString &zone, const QString &key, const QString &value)
{
    const QVariant id = firstRowId(db, zone, key);
    if (id.isValid())
        db.exec(QStringLiteral("UPDATE Std_Startup_set SET St = ? WHERE STD_ID = ?"), {value, id});
    else
        db.exec(QStringLiteral("INSERT INTO Std_Startup_set (ZoneForm, BillMode, St) VALUES (?, ?, ?)"),
                {zone.trimmed(), key.trimmed(), value});
}

QString readOrWriteDefault(db::Database &db, const QString &zone, const QString &key, const QString &defaultValue)
{
    const QString v = readSetting(db, zone, key);
    if (v != Nil)
        return v;
    writeSetting(db, zone, key, defaultValue);
    return defaultValue;
}

std::optional<double> settingNumber(const QString &stored)
{
    core::ReadValue v = core::readNumber(stored);
    // A second try, made only when the first reading fails and no point is present: "2,5" is
    // reread as "2.5".
    if (!v.ok() && stored.contains(QLatin1Char(',')) && !stored.contains(QLatin1Char('.')))
        v = core::readNumber(QString(stored).replace(QLatin1Char(','), QLatin1Char('.')));
    if (!v.ok() || v.blank)
        return std::nullopt;
    return v.number;
}

std::optional<int> settingWholeNumber(const QString &stored)
{
    const std::optional<double> v = settingNumber(stored);
    // The range is tested before the cast, since converting a double beyond int is undefined.
    // "12.0" gives 12, "12.5" gives nothing, and a NaN fails the floor comparison.
    if (!v || *v != std::floor(*v) || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*v);
}

} // namespace school
