#pragma once
// The built-in default curriculum of each level (basic and additional subjects, activities) and
// its writing into the cohort's template Edu_00.

#include "curriculum/Cohort.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace db { class Database; }

namespace curriculum {

// Group captions of the template editor.
inline const QString kGroupBasic = QStringLiteral("รายวิชาพื้นฐาน");          // level A, Status "A"
inline const QString kGroupAdditional = QStringLiteral("รายวิชาเพิ่มเติม");     // level A, Status "B"
inline const QString kGroupSubjects = QStringLiteral("รายวิชา");               // levels B, C: "A" and "B"
inline const QString kGroupActivities = QStringLiteral("กิจกรรมพัฒนาผู้เรียน"); // Status "C"
inline const QString kAllClasses = QStringLiteral("ทั้งหมด");

struct CatalogueRow {
    QString cls, term, status, edcode, descode, dest, encode, dese;
    double unit = 0;
    int sort = 0;
};

// The groups of the level in the order the class window fills them.
QStringList catalogueGroups(const Cohort &cohort);
// The template statuses that belong to a group.
QStringList groupStatuses(const Cohort &cohort, const QString &group);

// The default rows of a group. Level A generates the class of classFilter ("ป.1" … "ป.6") or all
// six for "ทั้งหมด"; levels B and C the class-term of classFilter ("ม.1-1" … "ม.3-2", level C
// "ม.4-1" … "ม.6-2") or all six for "ทั้งหมด". Any other filter generates nothing. Names depend
// on the cohort year at level A (before 2563 the older science and occupations names).
QList<CatalogueRow> defaultCatalogue(const Cohort &cohort, const QString &group, const QString &classFilter = kAllClasses);

// The class window's first opening: every group that plan "0001" has no row of gets the full
// default catalogue with plan "0001". One transaction; returns the number of rows written.
int fillEmptyTemplate(db::Database &db, const Cohort &cohort);

// The editor's "ใหม่": deletes the listed rows (the editor's current list, by STD_ID) whose
// Status belongs to the group, then appends the group's catalogue with the given plan. One
// transaction; a db::Error reaches the caller with nothing changed.
int replaceWithDefaultCatalogue(db::Database &db, const Cohort &cohort, const QString &group, const QString &plan,
                                const QList<qint64> &listedIds, const QString &classFilter = kAllClasses);

} // namespace curriculum
