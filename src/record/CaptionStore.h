#pragma once
// The caption editor of the level-A record window without the window: which labels and panels
// it edits, the font the text dialog starts with, and where a confirmed text and font are kept
// (settings store, most of it per cohort year; the school particulars in the school record).

#include "curriculum/Cohort.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Database;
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
        Title,     // the weighting and criteria titles: text per year, the label's font shown and taken
        None,      // the national-test title, the back learning-area total: no dialog
    };
    Kind kind = None;
    QString title; // the dialog's title; empty: the dialog keeps its own (free captions: empty title)
    bool takesFont() const { return kind == Signature || kind == DateLine || kind == Free || kind == Title; }
};

// The caption control of that name; nothing for a control without the handler.
std::optional<CaptionTarget> captionTarget(const QString &control);
QStringList captionControls();

// The stored starting font of a signature or free caption: family and point size as stored,
// each empty / 0 when not stored. A stored size that is not a whole number throws db::Error.
struct StoredFont {
    QString family;
    int size = 0;
};
StoredFont storedCaptionFont(db::Database &db, const curriculum::Cohort &cohort, const QString &control);

// A confirmed text and font of a control into the settings store, as its kind asks.
void storeCaption(db::Database &db, const curriculum::Cohort &cohort, const QString &control, const QString &text,
                  const QFont &font);

// The school record's MaSt2 … MaSt10 from the nine captions affiliation, subdistrict, district,
// province, service area, director's name, registrar's name, director's title, registrar's title
// (in this order; recordwindow ids in RecordWindowIds.h); MaSt1, MaSt11 and MaSt12 keep the
// program's current values. The program's school fields are loaded again from the record.
// False when the record cannot be written.
bool writeSchoolCaptions(db::Database &db, school::AppContext &app, const QStringList &nineCaptions);

} // namespace record
