#pragma once
// The catalogue pickers the record window opens from its grids: the subject list of the cohort's
// curriculum template (the subject-template editor in choosing mode) and its learning-area list.
// The record window calls the curriculum windows through these two functions; tests put their
// own in to answer for the user.

#include "curriculum/Cohort.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QWidget;
namespace db {
class Database;
}

namespace record {

// The subject list opened on a plan, a class and a kind, standing on the first row whose
// `locateField` begins with `locateValue` (its first row when none does).
struct SubjectPick {
    QString plan;      // the student's PLLINK
    QString planName;  // the student's DEST
    QString kind;      // "รายวิชาพื้นฐาน", "รายวิชาเพิ่มเติม" or "กิจกรรมพัฒนาผู้เรียน"
    QString caption;   // "ประถมศึกษาปีที่ 1" …
    QString classText; // the class filter: "ป.1" …
    QString locateField; // "EDCODE" (subjects) or "Dest" (activities)
    QString locateValue;
};

// The learning-area list: every learning-area row of the cohort's template (all plans), in
// numeric order of EduSort, standing on the first row whose EDCODE begins with `locateCode`.
struct AreaPick {
    QString caption; // "กลุ่มสาระ"
    QString locateCode;
};

struct Pickers {
    // The chosen catalogue row by field name (Class, Term, EDCODE, DESCODE, Dest, Status,
    // EDUNIT, …); nothing when the user left with "ออก".
    using Subject = std::function<std::optional<QVariantMap>(QWidget *owner, db::Database &db,
                                                             const curriculum::Cohort &cohort, const SubjectPick &)>;
    using Area = std::function<std::optional<QVariantMap>(QWidget *owner, db::Database &db,
                                                          const curriculum::Cohort &cohort, const AreaPick &)>;
    Subject subject;
    Area area;
};

} // namespace record
