#pragma once
// A cohort in a private in-memory database with the tables the curriculum routines touch.

#include "curriculum/Cohort.h"
#include "db/Database.h"
#include <QVariant>

namespace curriculumtest {

class CohortDb {
public:
    explicit CohortDb(const QString &level, const QString &year = QStringLiteral("2569"));
    db::Database db;
    curriculum::Cohort c;

    // An enrolled student who took every grade (Year01..06 set, no leave-out flag).
    void addStudent(const QString &sclink, const QString &plan = QStringLiteral("0001"),
                    const QString &status = curriculum::kEnrolled);
    // A subject row of a student in a subject table.
    void addSubject(const QString &suffix, const QString &sclink, const QString &edcode, const QVariant &gp,
                    const QVariant &unit, const QString &status = QStringLiteral("A"), const QString &descode = {});
    // A learning-area row of a student in Edu_AB.
    void addArea(const QString &sclink, const QString &code);
    // The first subject table of the level that counts by default (level A: Edu_4A; else Edu_1A1).
    QString firstCounted() const;
    QVariant value(const QString &sql, const QVariantList &values = {});
    // Every row of a table, ordered by rowid, as text (for before/after comparisons).
    QString dump(const QString &suffix);
    void set(const QString &suffix, const QString &assignments, const QVariantList &values = {});
};

} // namespace curriculumtest
