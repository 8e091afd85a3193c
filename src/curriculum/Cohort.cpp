#include "curriculum/Cohort.h"
#include "db/Database.h"

namespace curriculum {

QString Cohort::table(const QString &suffix) const
{
    return QStringLiteral("Y_") + year + QStringLiteral("_Std_") + level + QLatin1Char('_') + suffix;
}

QString Cohort::quoted(const QString &suffix) const { return db::quoteIdent(table(suffix)); }

QString Cohort::subjectSuffix(int grade, int term, bool activity) const
{
    QString s = QStringLiteral("Edu_") + QString::number(grade) + (activity ? QLatin1Char('C') : QLatin1Char('A'));
    if (!isA())
        s += QString::number(term);
    return s;
}

QString Cohort::componentName() const
{
    const char *letter = level == QLatin1String("1") ? "A" : level == QLatin1String("2") ? "B" : "C";
    return QStringLiteral("ED_PP1_") + QLatin1String(letter);
}

QString Cohort::classText(int grade) const
{
    if (isA())
        return QStringLiteral("ป.") + QString::number(grade);
    return QStringLiteral("ม.") + QString::number(level == QLatin1String("3") ? grade + 3 : grade);
}

QString Cohort::zone(const QString &part) const { return QStringLiteral("SetFrom_") + level + QLatin1Char('_') + part; }

} // namespace curriculum
