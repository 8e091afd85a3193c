#pragma once
// The grade-entry menus of a class window: one sub-menu per class (level A) or class and term
// (levels B and C) under "บันทึกผลการเรียน", one item per subject code of the cohort's template.
// Building them stamps each code's template rows with the number of its item (Edu_00.Sclink).

#include "curriculum/Cohort.h"
#include <QList>
#include <QString>

namespace db { class Database; }

namespace curriculum {

struct GradeMenuItem {
    QString name;    // "M0001" (level A), "M001" (levels B, C)
    QString caption; // level A: code and every name of the code; levels B, C: code + "-" + name
    QString code;    // the subject code the item enters
};

struct GradeMenuParent {
    QString name;      // N011 … N061; N112, N121, N213, N221, N312, N321
    QString caption;   // "ป.1"; "ม.1 เทอม 1"
    QString classText; // "ป.1"; "ม.1"
    QString term;      // "" on level A; "1" or "2"
    QList<GradeMenuItem> items;
};

// The object name of a grade-entry sub-menu: level A one per grade (N011 … N061), levels B and C
// one per grade and term (N112, N121, N213, N221, N312, N321).
QString gradeMenuName(const Cohort &cohort, int grade, int term = 1);

// The parents of the level in menu order (top first): ป.6 … ป.1; ม.3 เทอม 1, ม.3 เทอม 2, …,
// ม.1 เทอม 2 (level C ม.6 … ม.4), without items.
QList<GradeMenuParent> gradeMenuParents(const Cohort &cohort);

// The parents in menu order with their items. Level A lists each code of basic
// and additional subjects once per class that has it (basic first, then by sort number);
// levels B and C list each code once, under the first class-term that has it, by sort number.
// The stamps are written in one transaction; a db::Error reaches the caller with nothing changed.
QList<GradeMenuParent> buildGradeMenus(db::Database &db, const Cohort &cohort);

} // namespace curriculum
