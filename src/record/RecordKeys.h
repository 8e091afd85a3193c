#pragma once
// The keyboard rules of the level-A record window that need no window: where Enter goes from a
// particulars or summary field, the two chains of grids, the order of the O-NET mark boxes and
// the sex that follows a name title.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace record {

// Where Enter in a student field goes (field names in upper case).
struct EnterTarget {
    enum Kind {
        None,         // Enter does nothing here
        Field,        // the field named
        FirstGrid,    // sub-page "ป.1 - ป.3" and the ป.1 basic-subject grid
        NextStudent,  // the next-student step (after OUTPROB)
    } kind = None;
    QString field;
};
EnterTarget enterTarget(const QString &field);
// The same on the form of levels B and C: the particulars as on level A, then the back page
// from LEAUNIT (credits of basic subjects) through the decisions to OUTPROB.
EnterTarget termEnterTarget(const QString &field);

// The grids of the window of levels B and C by number: 1 … 6 the subjects of the six class-terms
// (views 1-6), 13 … 18 their activities (views 7-12), 19 and 20 the learning areas of the back
// and front page (view 13).
int termViewOfGrid(int grid);
// The Enter chain of those grids: 1 → … → 6 → 13 → … → 18; 0 after
// the last (the focus goes to LEAUNIT).
int termNextGrid(int grid);

// The grids of the level-A window by number (1 … 20) and the views they show.
//   1, 3, 5, 7, 9, 11   basic subjects of ป.1 … ป.6        views 1 … 6
//   2, 4, …, 12         additional subjects of ป.1 … ป.6   views 7 … 12
//   13 … 18             activities of ป.1 … ป.6            views 13 … 18
//   19, 20              learning areas (back, front)       view 19
int tableOfGrid(int grid);
int gradeOfGrid(int grid); // 1-6; 0 for the learning-area grids
bool isSubjectGrid(int grid);
bool isActivityGrid(int grid);
// The grade (1-6) and kind of a view: "A" views 1-6, "B" 7-12, "C" 13-18, "AV" 19.
int gradeOfTable(int table);
QString kindOfTable(int table);

// The grid after `grid` in its Enter chain: subjects 1 → … → 12 → 13 (the activity chain)
// → … → 18; 0 after 18 (the focus goes to LESUCCESS) and for the
// learning-area grids.
int nextGridInChain(int grid);

// Positions of the O-NET block in screen order: row 1 left, row 1 right, row 2 left, …, row 4
// right. The subject (1-8) each position shows for a trimmed ONET_5_8 value, 0 when hidden:
// "4" → 1 5 4 3 and rows 3, 4 hidden; "5" → 1 2 4 3 5 and the rest hidden; else the design
// 1 6 4 7 5 8 2 3.
QList<int> onetLayout(const QString &onet58);
// The design subject of each position.
QList<int> onetDesignLayout();
// The position after `position` in the Enter order of the obtained marks (down the left column,
// then down the right column), skipping hidden positions; -1 after the last (then LETGP20).
int nextOnetPosition(int position, const QList<int> &layout);
// The first visible position in that order (-1 when none).
int firstOnetPosition(const QList<int> &layout);

// What leaving a control of the window saves, by the control's object name: a grade's academic
// year box (the class's averages), the weighting and the totals (the learning areas), a
// particulars or summary box or the test percentage (the student). The O-NET boxes are told
// apart by the window itself.
enum class ControlExit { None, Year, Weights, Particulars };
ControlExit exitOfControl(const QString &control);
// Whether Enter in the control of that name steps along the particulars' chain (enterTarget()):
// every particulars and summary box, every academic-year box and the weighting but the test
// share (which has an Enter of its own).
bool chainsEnter(const QString &control);

// The sex a name title implies, compared exactly: "ชาย" for "เด็กชาย", "นาย", "ด.ช.";
// "หญิง" for "เด็กหญิง", "นางสาว", "ด.ญ."; nothing for any other title.
std::optional<QString> sexOfTitle(const QString &title);

} // namespace record
