#pragma once
// The national testing office's O-NET result files (levels B and C): the layout of each year,
// the labels the mapping grid gets, and the import of the scores into the students' O-NET rows
// and of the test share LETGP20 into their student rows, in one transaction, with a summary of
// what was imported and what was skipped.

#include "curriculum/Cohort.h"
#include "formats/StringGrid.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace db { class Database; }
namespace core { class Progress; }

namespace curriculum {

enum class ONetLayout {
    Mapped2554First,  // "แบบ 1" / "แบบที่ 1": the user maps the columns
    Mapped2554Second, // "แบบ 2" / "แบบที่ 2"
    Years2555To2557,
    FiveSubjects,     // B 2558-2559, C 2558-2562
    FourSubjects,     // B 2560-2562
};

// Columns of a fixed layout (file columns from 1; 0 = not read).
struct ONetColumns {
    int identity = 0, name = 0;
    int slotColumns[8] = {};
    int letgp20 = 0;
    int firstRow = 0;      // first data row of the file
    bool digitsOnly = false; // match by the identity number's digits only, letters dropped on both sides
    bool percent70 = false;  // LETPERCENT becomes 70
    QString setFirst;        // the subject set switched to before the import ("5", "4" or none)
};
ONetColumns onetColumns(ONetLayout layout, const Cohort &cohort);
bool isMapped(ONetLayout layout);

// One menu entry of the import.
struct ONetImportItem {
    QString name;    // component name
    QString caption; // as the menu shows it
    QString parent;  // a submenu caption ("แบบปีการศึกษา 2554") or empty
    ONetLayout layout;
};
// The entries of the level's menu, in menu order (none at level A).
QList<ONetImportItem> onetImportItems(const Cohort &cohort);

// The identity-number label of a grid column.
inline const QString kIdentityLabel = QStringLiteral("เลขประจำตัวประชาชน");

// The display labels of the O-NET row's fields, by which a mapping grid's targets find them:
// IDCODE "เลขประจำตัวประชาชน", FNAME "ชื่อ", LNAME "ชื่อสกุล", SYE1 … SYE8 the slot codes
// ("91" … "98" at B, "01" … "08" at C). Field name → label.
QList<std::pair<QString, QString>> onetFieldLabels(const Cohort &cohort);

// Fixed layouts: the labels over the layout's columns, in the file's heading row (1) and the
// target row (0).
void labelFixedLayout(formats::StringGrid &grid, const Cohort &cohort, ONetLayout layout);
// 2554 layouts: the labels in row 1, the full name of column 9 split at its first blank into
// columns 10 and 11 (at most 100 characters), then every column whose row-1 text is a field's
// label gets that label in row 0.
void labelMappedLayout(formats::StringGrid &grid, const Cohort &cohort, ONetLayout layout);

// digitsOf: the digits of the trimmed text, Arabic and Thai, in order and unchanged.
QString cropDigits(const QString &text);

struct ONetImportOutcome {
    int imported = 0;       // students whose stored rows the import changed (an O-NET row added, a
                            // value that differs written), each once however many lines he has
    int emptyIdentity = 0;  // rows without an identity number
    QStringList unknown;    // identity numbers of rows that matched no student
    int repeated = 0;       // rows of a student already written from an earlier row
    int refused = 0;        // cells left as they were: one its column's reader refuses (a score or total that is no
                            // number, a negative score), a value longer than its field
    // "แถว 2 ชื่อ": cells that give the stored text with "?" for the letters CP874 cannot hold (a
    // Windows-874 file of a name in Lao, Khmer or accented Latin); the stored text is kept.
    QStringList keptUnwritable;
    int outsideSet = 0;     // scores written into slots the cohort's subject set leaves without a code
    QString set;            // the cohort's set as stored ("4", "5", "8", "Nil")
    bool noIdentityColumn = false; // mapped layouts: no column labelled with the identity label
    // The summary shown after the import.
    QString summary() const;
};

// Writes the grid's rows into the cohort: scores into the O-NET rows (made with the stored
// set's defaults when missing), LETGP20 (and LETPERCENT 70) into the students. A file line and
// a student's IDCODE are matched by one key read alike on both sides (core::nationalIdKey: Thai
// digits, dashes and pasted blanks ignored, case folded; digits only where the layout says), the
// first student in table order winning a shared key. A cell that gives the stored text with "?"
// for the letters a Windows-874 file cannot hold ("Jos?" for "José") leaves it and is listed, as
// the particulars import does. One transaction: on a database error nothing is written
// (db::Error).
ONetImportOutcome importONet(db::Database &db, const Cohort &cohort, const formats::StringGrid &grid, ONetLayout layout,
                             core::Progress *progress = nullptr);

} // namespace curriculum
