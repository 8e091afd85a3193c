#pragma once
// What the curriculum editors list and change: the subject template of a group, plan, class and
// search text; the learning areas of a plan or of every plan; renumbering and the "ใหม่"
// command of the template editor. Values are always bound, so any text may be searched.

#include "curriculum/Cohort.h"
#include <QList>
#include <QString>
#include <QVariantList>

namespace db { class Database; }

namespace curriculum {

// The plan filter's word for "every plan".
inline const QString kAllPlans = QStringLiteral("ทั้งหมด");

struct SqlText {
    QString sql;
    QVariantList values;
};

// The template editor's filter.
struct TemplateFilter {
    QString group;                   // kGroupBasic, kGroupAdditional, kGroupSubjects, kGroupActivities
    QString classFilter = QStringLiteral("ทั้งหมด"); // "ทั้งหมด"; level A "ป.3"; levels B, C "ม.2-1"
    QString plan = kAllPlans;        // a PLLINK or kAllPlans
    QString search;                  // matched inside class, code, name, units and area code, as typed
                                     // and as the code reader reads it
};

// The list statement of the template editor: the rows of the group, class (and term), plan and
// search text, ordered by class (and term) and sort number (shorter first). Without the search
// text when withSearch is false (what "ใหม่" clears).
SqlText templateListSql(const Cohort &cohort, const TemplateFilter &filter, bool withSearch = true);

// The learning areas of a plan in the order of their sort numbers.
SqlText planAreasSql(const Cohort &cohort, const QString &plan);
// The learning areas of every plan: one row per code (onePerCode) or every row.
SqlText allAreasSql(const Cohort &cohort, bool onePerCode);

// Gives the rows (by STD_ID, in the given order) EduSort 1, 2, 3 … in one transaction.
void renumberTemplate(db::Database &db, const Cohort &cohort, const QList<qint64> &ids);

// The "ใหม่" command of the template editor: the group's rows of the plan and class filter are
// replaced by the default catalogue of that plan and class (and term), in one transaction. The
// search text does not narrow what is cleared, so nothing is generated twice. Returns the rows
// written. A plan of kAllPlans (or an empty one) is refused with db::Error: new rows need a plan.
int renewTemplateGroup(db::Database &db, const Cohort &cohort, const TemplateFilter &filter);

// The message when a new template row or "ใหม่" finds every plan shown.
QString choosePlanFirstMessage();

} // namespace curriculum
