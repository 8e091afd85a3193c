#pragma once
// One cohort of one level: the key every curriculum routine works on. Table names are built
// only from the level's code, the four-digit cohort year and fixed suffixes.

#include "school/Level.h"

#include <QString>

namespace curriculum {

// Built from its level and year: Cohort{school::Level::B(), "2569"}; there is no cohort without
// a level.
struct Cohort {
    school::LevelRef level;
    QString year;  // cohort year, four digits ("2569")

    // The cohort is of that level.
    bool is(const school::Level &other) const;
    // "Y_" + year + "_Std_" + level code + "_" + suffix.
    QString table(const QString &suffix) const;
    // The same, quoted for SQL.
    QString quoted(const QString &suffix) const;
    // Subject or activity table of grade g (1-based within the level) and term t (1, 2; not used
    // on level A): "Edu_3A", "Edu_3C" / "Edu_2A1", "Edu_2C1".
    QString subjectSuffix(int grade, int term, bool activity) const;
    // The class window's component name: "ED_PP1_A", "ED_PP1_B", "ED_PP1_C".
    QString componentName() const;
    // Class text of grade g within the level: "ป.g"; "ม.g" (B) or "ม.(g+3)" (C).
    QString classText(int grade) const;
    // Settings zone "SetFrom_" + level code + "_" + part.
    QString zone(const QString &part) const;
    // The level.
    const school::Level &shellLevel() const { return *level; }
};

// Student status of an enrolled student.
inline const QString kEnrolled = QStringLiteral("นักเรียน");
// The argument of the grade computation that means every enrolled student.
inline const QString kAllStudents = QStringLiteral("ทั้งหมด");

} // namespace curriculum
