#pragma once
// The caption editor of the record windows without the window: which labels and panels it edits
// on each level, the font the text dialog starts with, and where a confirmed text and font are
// kept (settings store, most of it per cohort year; the school particulars in the school record).
// The header and signature captions are the same on every level; level A adds its twelve
// subject-grid headings and two titles, level B its three back-page headings.

#include "curriculum/Cohort.h"

#include <QFont>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Database;
}
namespace record {
class RecordLevel;
}
namespace school {
class AppContext;
}

namespace record {

struct CaptionTarget {
    enum Kind {
        School,    // affiliation, subdistrict, service area: the caption only (school record)
        Signature, // the signatories' names and titles: caption (school record) and font per year
        DateLine,  // the signature date: text and font per year
        Free,      // the signatories' free captions: text, font name and size without year
        Heading,   // the twelve subject-grid headings: text per year, the dialog's own title and font
        Title,     // level A's weighting and criteria titles, level B's national-test, criteria and
                   // remarks headings: text per year, the label's font shown and taken
        None,      // a title without a dialog (only the school-record write): level A's national-
                   // test title and back learning-area total, the weighting heading of B and C
    };
    Kind kind = None;
    QString title; // the dialog's title; empty: the dialog keeps its own (free captions: empty title)
    bool takesFont() const { return kind == Signature || kind == DateLine || kind == Free || kind == Title; }
};

// The caption control of that name on the level; nothing for a control without the handler.
std::optional<CaptionTarget> captionTarget(const QString &control, const RecordLevel &level);
QStringList captionControls(const RecordLevel &level);
// The same by the level's stored code ("1", "2", "3"; another code is taken as level A's).
std::optional<CaptionTarget> captionTarget(const QString &control, const QString &levelCode = QStringLiteral("1"));
QStringList captionControls(const QString &levelCode = QStringLiteral("1"));

// The stored starting font of a signature or free caption: family and point size as stored,
// each empty / 0 when not stored. A stored size that is not a whole number throws db::Error.
struct StoredFont {
    QString family;
    int size = 0;
};
StoredFont storedCaptionFont(db::Database &db, const curriculum::Cohort &cohort, const QString &control);

// The texts the caption editor kept per year for the cohort's headings and titles (level A's
// grid headings and titles, level B's headings), by control; what is not stored is left out.
QHash<QString, QString> storedHeadings(db::Database &db, const curriculum::Cohort &cohort);

// A confirmed text and font of a control into the settings store, as its kind asks.
void storeCaption(db::Database &db, const curriculum::Cohort &cohort, const QString &control, const QString &text,
                  const QFont &font);

// The school record's MaSt2 … MaSt10 from the nine captions affiliation, subdistrict, district,
// province, service area, director's name, registrar's name, director's title, registrar's title
// (in this order; recordwindow ids in RecordWindowIds.h), and MaSt11 from a tenth, the date line,
// when given; the others (MaSt1, MaSt12, and MaSt11 without a tenth) keep the program's current
// values. The program's school fields are loaded again from the record. False when the record
// cannot be written.
bool writeSchoolCaptions(db::Database &db, school::AppContext &app, const QStringList &captions);

// A confirmed caption kept whole, in one transaction: its text and font as storeCaption keeps
// them, and the school record from the nine captions as writeSchoolCaptions writes it (the
// confirmed text among them where the control is one of them). Returns the caption as kept, for
// the window to show: one of the nine as the school record's line reads it (no blanks pasted
// around it), any other as given (a heading keeps the blanks that indent it). When either write
// is refused nothing of both is kept and the program's school fields stay as they were: nothing
// for a refused school record, db::Error thrown for a refused settings write.
std::optional<QString> storeConfirmedCaption(db::Database &db, school::AppContext &app,
                                             const curriculum::Cohort &cohort, const QString &control,
                                             const QString &text, const QFont &font, const QStringList &schoolCaptions);

// Told when the school record could not be written.
inline const QString SchoolCaptionsNotStored = QStringLiteral("บันทึกข้อมูลโรงเรียนไม่สำเร็จ");

// The director's date line (recordwindow::SignatureDate) as the cohort's: zone + year, key "Label32".
void storeDateLine(db::Database &db, const curriculum::Cohort &cohort, const QString &text);

} // namespace record
