#pragma once
// What the class window and its record need to know of a level beyond school::Level: the few
// rules in which the three levels' class windows differ, each asked by name. The widths and
// captions of the list views, which differ by level too, are tables at their place in
// ListViews.cpp.

#include "school/Level.h"

namespace classwin {

struct ClassLevel {
    // The total beside the boys and girls counts every listed row: level A. Levels B and C add
    // up boys and girls, so a row of neither sex counts in no label.
    bool totalCountsEveryRow = false;
    // Room-and-number pieces at the head of a row's search text ("1/" ROOM01 "-" NO_01 …): six
    // on levels A and B (level B's last three are its unused Room04-Room06), three on level C
    // ("4/" … "6/").
    int searchedRooms = 6;
    // The list shows the student's age ("CalOld", from the birth date): level B.
    bool showsAge = false;
    // Characters of the approval year kept in "CalY": 40 on level B, 4 on levels A and C.
    int finishYearLength = 4;
    // The criteria and remarks columns ("STUDY", "MEMO") carry captions: levels A and B.
    bool captionsRemarks = true;
    // The list sums a student's learning up as the grade average ("LeTGP"): levels B and C;
    // level A shows the assessment of the basic subjects ("leSUCCESS") instead.
    bool listsGradeAverage = true;
    // The sort menu offers the citizen number: level B.
    bool sortsByIdCode = false;
    // The search bar's keys: F10 selects the search text and Enter in an empty search edit
    // opens the current student. Levels B and C.
    bool hasSearchBarKeys = true;
    // The grade switch ("CalGPA") is written when the window first opens the level, before the
    // cohort's defaults: levels B and C (level A writes it with its cohort block).
    bool writesGradeSwitchEarly = true;
    // A new cohort's transcript shows the O-NET block with four subjects: levels A and B.
    bool defaultsNationalTest = true;
    // A cohort without study plans gets the regular plan when its list opens: levels B and C.
    bool seedsRegularPlan = true;
    // At the first showing of the window, the offer to switch to the four O-NET subjects and the
    // upgrade of the stored subject order: level A.
    bool checksOnFirstShow = false;
    // Removing the blanks from subject codes also cleans the older program's tables Edu_1B …
    // Edu_6B where the cohort still holds them: level C.
    bool cleansOlderSubjectTables = false;
    // The command that removes the blanks from subject codes stands in the tools menu (level A),
    // else in the adjust menu.
    bool codesInToolsMenu = false;
    // Renumbering the PP1 numbers of only the students without one looks at the book ("NOBOOK")
    // and numbers those students one after another: level A. Levels B and C look at the number
    // ("NOBILL") and leave the numbers of the students passed over free.
    bool renumbersPp1ByBook = false;
    // A repeating student's copy in the next cohort is set to "นักเรียน": levels B and C; level
    // A's copy keeps the status the student had.
    bool enrolsRepeatersCopy = true;

    static const ClassLevel &of(const school::Level &level);
};

} // namespace classwin
