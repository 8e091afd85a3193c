#pragma once
// Each student's national-test (O-NET) row: slot layout per level, the 4-, 5- and 8-subject
// sets, the defaults of a new row and the commands that switch a cohort's set.

#include "curriculum/Cohort.h"
#include "curriculum/BulkRun.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace db { class Database; }
namespace core { class Progress; }

namespace curriculum {

struct ONetSlot {
    QString code; // level A "61" …, level B "91" …, level C "01" …
    QString name;
};

// The eight slots of the level, slot 1 first.
QList<ONetSlot> onetSlots(const Cohort &cohort);
// The slots (1-8) of the set a trimmed ONET_5_8 value names: "4" → 1, 3, 4, 5; "5" → 1-5;
// anything else ("8", "Nil") → 1-8.
QList<int> onetSet(const QString &onet58);
// Settings zone of ONET_5_8: "SetFrom_" + level + "_A" + cohort year.
QString onetZone(const Cohort &cohort);
// The question of a set command: "ต้องการ เปลี่ยน รายวิชาการทดสอบระดับชาติ เป็น 4 วิชา".
QString onetQuestion(const QString &onet58);
// Level A offers the 4-subject set at opening: cohorts 2560-2562 whose stored set is not "4".
bool offerFourSubjects(const Cohort &cohort, const QString &storedOnet58);

// The cohort's stored ONET_5_8 ("Nil" when missing: all eight subjects).
QString readONetSet(db::Database &db, const Cohort &cohort);

// Keeps exactly one O-NET row for the student: surplus rows go (the first stays); when there is
// none, one is appended with the student's identity and the slots of the set. One savepoint.
// Returns whether a row was added or removed.
bool ensureONetRow(db::Database &db, const Cohort &cohort, const QString &sclink, const QString &onet58);

// A set command's work on the rows of the listed students (the class window's list, in order):
// identity copied, slots of the set get code, name and full marks "100" with the score kept;
// other slots 1-8 are emptied with full marks "0" (levels A and B also score "0"). Slots 9 and
// 10 are not touched. ONET_5_8 is stored in the same transaction: on error nothing has changed,
// the setting included, and the outcome says why.
BulkOutcome switchONetSet(db::Database &db, const Cohort &cohort, const QString &onet58, const QStringList &sclinks,
                          core::Progress *progress = nullptr);

} // namespace curriculum
