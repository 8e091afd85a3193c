#pragma once
// What the record window and its rules need to know of a level: the views of the student's
// rows (their tables, kinds, classes and terms), the texts that name them, and the few rules in
// which the levels differ. Level A has nineteen views (basic and additional subjects of ป.1-6
// filtered from one table per grade, activities, learning areas); levels B and C thirteen (one
// subject and one activity table per class and term, learning areas).
//
// Views are numbered from 1 in this order:
//   level A:     1-6 basic subjects ป.1-6, 7-12 additional subjects, 13-18 activities, 19 areas
//   levels B, C: 1-6 subjects (class 1 term 1, class 1 term 2, class 2 term 1, …),
//                7-12 activities in the same order, 13 learning areas

#include "curriculum/Cohort.h"
#include "school/Level.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace record {

struct RecordView {
    enum Kind { Subject, Activity, Areas };
    Kind kind = Subject;
    int grade = 0;  // 1-based within the level; 0 for the learning areas
    int term = 0;   // 1 or 2 on levels B and C; 0 on level A
    QString status; // level A subjects: the rows shown ("A" basic, "B" additional); else empty
    // The kind a new or template row of the view carries: "A"/"B" (level A), "A" (subjects of
    // levels B and C), "C" (activities), "AV" (learning areas).
    QString rowStatus() const;
};

class RecordLevel {
public:
    const school::Level &level() const { return *m_level; }
    QString code() const;
    QString letter() const;
    bool isPrimary() const; // level A
    // A cohort of this level.
    curriculum::Cohort cohort(const QString &year) const;

    int viewCount() const { return int(m_views.size()); }
    const RecordView &view(int n) const { return m_views.at(n - 1); }
    int areaView() const { return viewCount(); }
    QList<int> subjectViews() const;
    QList<int> activityViews() const;
    // The view of a kind, grade and term (level A: term ignored, Subject with status "A" or
    // "B"); 0 when there is none.
    int viewOf(RecordView::Kind kind, int grade, int term, const QString &status = QStringLiteral("A")) const;

    // The table suffix of a view: "Edu_4A", "Edu_2A1", "Edu_2C2", "Edu_AB".
    QString suffix(int n) const;
    // The class of a view's grade: "ป.4", "ม.2", "ม.5"; empty for the learning areas.
    QString classText(int n) const;
    // The class-term tag the template application and the pickers take: level A "ป.4"; levels B
    // and C "ม.2-1"; empty for the learning areas.
    QString classTermTag(int n) const;
    // The caption of the score window's class-term button: "ม.2 เทอม 1" (level A "ป.4").
    QString classTermCaption(int n) const;
    // The title of the grid menu's choice dialog.
    QString menuTitle(int n) const;
    // The caption of the subject picker: "ประถมศึกษาปีที่ 4", "มัธยมศึกษาปีที่ 2".
    QString pickerCaption(int n) const;

    // The quick fills: the summary column's results and the decisions.
    QList<std::pair<QString, QString>> assessmentFills() const;
    QStringList decisionFields() const;
    // Fields the set-as-default command copies into the default record as text.
    QStringList defaultTextFields() const;
    // "ผ" for every activity: level A passes over activities without hours.
    bool fillsActivitiesWithoutHours() const { return !isPrimary(); }
    // A new row's EduSort: level A the largest of the whole table + 1, levels B and C the
    // largest of the student's rows + 1.
    bool sortsPerStudent() const { return !isPrimary(); }
    // Level C's grid menu deletes the student's rows of a class-term.
    bool deletesTermRows() const;
    // Level C tells why the recompute of a student's averages failed; levels A and B keep
    // quiet (the saved row stays saved either way).
    bool tellsRecomputeErrors() const;

    // Texts of the window.
    QString windowCaption() const;
    QString formHead() const;  // "ปพ.1 : ป", "ปพ.1 : บ", "ปพ.1 : พ"
    QString formTitle() const; // the heading of the front page
    QString onetHeading() const;
    QString criteriaHeading() const;
    QString onetTitle() const; // "ผลการทดสอบระดับชาติ" (A), "ผลการประเมินระดับชาติ" (B, C)
    // The object names of the back page's headings, by which the caption editor finds them; empty
    // where the level's heading has no name of its own: the national test's and the criteria's
    // (A, B), the remarks' (B), the weighting's (every level).
    QString onetTitleName() const;
    QString criteriaTitleName() const;
    QString memoTitleName() const;
    QString weightingTitleName() const;
    QStringList titles() const; // the name titles of the title box

    static const RecordLevel &A();
    static const RecordLevel &B();
    static const RecordLevel &C();
    // The description of a level; throws db::Error for none.
    static const RecordLevel &of(const school::Level &level);

private:
    explicit RecordLevel(const school::Level &level);
    const school::Level *m_level;
    QList<RecordView> m_views;
};

} // namespace record
