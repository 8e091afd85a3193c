/*
 * Turns a cohort's level and year into the table names, subject suffixes, class texts and settings
 * zones other routines use, leaving the naming rules to school::Level.
 */
#include "curriculum/Cohort.h"
#include "db/Database.h"
#include "school/Level.h"

namespace curriculum {

bool Cohort::is(const school::Level &other) const { return *level == other; }

QString Cohort::table(const QString &suffix) const
{
    return shellLevel().tableName(year, suffix);
}

QString Cohort::quoted(const QString &suffix) const { return db::quoteIdent(table(suffix)); }

QString Cohort::subjectSuffix(int grade, int term, bool activity) const
{
    return shellLevel().subjectSuffix(grade, term, activity);
}

QString Cohort::componentName() const
{
    return QStringLiteral("ED_PP1_") + shellLevel().letter();
}

QString Cohort::classText(int grade) const
{
    const school::Level &l = shellLevel();
    // Grade counts from 1 within the level, hence the - 1: on level C, grade 1 gives 4 + 1 - 1,
    // "ม.4".
    return (l.isPrimary() ? QStringLiteral("ป.") : QStringLiteral("ม.")) +
        QString::number(l.firstClassNumber() + grade - 1);
}

QString Cohort::zone(const QString &part) const { return shellLevel().settingsZone(part); }

} // namespace curriculum
