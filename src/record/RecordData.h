#pragma once
// The data side of the level-A record window (RecordWindow): the nineteen views of the current
// student's subject, activity and learning-area rows, details of the class window's student
// list, with the rules that run when they are saved and the commands of the window that need no
// widget. The window binds its controls to these views and to the class window's datasets; tests
// drive this class directly.
//
// Views by number (object names Table1 … Table19), ordered by EduSort, details of the student
// list by SCLINK:
//   1 … 6     Edu_1A … Edu_6A, Status 'A' (basic subjects of ป.1 … ป.6)
//   7 … 12    the same tables, Status 'B' (additional subjects)
//   13 … 18   Edu_1C … Edu_6C (activities)
//   19        Edu_AB (learning areas)
// A new row of views 1 … 18 takes the largest EduSort of its whole table + 1, the student's
// key, the grade's class and the view's status. Saving a subject row runs the grade rule before
// and the recomputation of the student's averages after; saving a learning-area row recomputes
// the weighted final grade.

#include "curriculum/Cohort.h"
#include "db/Dataset.h"
#include "record/RecordLevel.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <vector>
#include <functional>
#include <memory>
#include <optional>

namespace core {
class Prompter;
}
namespace school {
class AppContext;
}

namespace record {

// What the student-list side gives the record window: the class window's datasets.
struct ClassData {
    db::Dataset *students = nullptr; // the class window's student list
    db::Dataset *onet = nullptr;     // the student's O-NET row
    db::Dataset *photo = nullptr;    // the student's photo row
};

// The question before a new student is added at the end of the list, and before the next one.
inline const QString AddStudentQuestion = QStringLiteral("ต้องการเพิ่มข้อมูลใหม่");
inline const QString NextStudentQuestion = QStringLiteral("ต้องการแก้ไขข้อมูลคนถัดไป");

class RecordData : public QObject {
    Q_OBJECT
public:
    RecordData(school::AppContext &app, curriculum::Cohort cohort, ClassData data, core::Prompter &prompter,
               QObject *parent = nullptr);
    ~RecordData() override;

    school::AppContext &app() const { return m_app; }
    db::Database &database() const { return m_db; }
    const curriculum::Cohort &cohort() const { return m_cohort; }
    const RecordLevel &level() const { return m_level; }
    db::Dataset &students() const { return *m_data.students; }
    db::Dataset *onet() const { return m_data.onet; }
    db::Dataset *photo() const { return m_data.photo; }
    // The views, numbered as RecordLevel numbers them.
    db::Dataset &table(int n) const;
    int tableCount() const { return int(m_tables.size()); }

    // ---- showing and closing
    // Opening of a showing: keeps the student's one O-NET row, then opens the nineteen views as
    // details of the student list. While open, moving to a student who has no learning-area rows
    // gives him those of his plan and recomputes his averages.
    void open();
    // Closing of a showing: saves the student, then each view, then closes the views. Nothing is
    // discarded; a save that fails leaves the views open and the error reaches the caller.
    void close();
    bool isOpen() const { return m_open; }
    // Saves the student and every view being edited (the closing step without closing).
    void saveAll();

    // ---- rules on saving (also called by the field exits and by other windows)
    // After a subject row is saved: the student's averages again; on success the learning-area
    // view and the student's row are read again. False when the computation is off or failed.
    bool subjectsSaved();
    // After a learning-area row is saved: learning-area totals and the weighted final grade again, student saved.
    bool areasSaved();

    // ---- field exits
    // Leaving a particulars or summary box: the sex follows the title, then the student is saved.
    void particularsLeft();
    // Leaving a year box: a student being edited is saved and his averages are computed again.
    void yearLeft();
    // Leaving an O-NET box: the O-NET row is saved.
    void onetLeft();
    // Leaving a grid column: views 1 … 19 are saved in order, each when being edited.
    void saveViews();
    // A click on "ไม่คำนวณ" or "ไม่พิมพ์": the student is saved and his averages are computed again.
    void checkBoxReleased();

    // ---- moving between students
    enum class NextOutcome { Moved, Added, StayedLast, StayedSame };
    // Enter in OUTPROB: saves, moves to the next student asking whether to edit him; past the
    // last student asks whether to add one (stored at once).
    NextOutcome nextStudent();
    // Enter in LETGP20: saves, recomputes and moves to the next student without asking.
    void nextStudentQuietly();
    // The navigator's insert button and the "add" answer: a new student stored at once with the
    // class's new-student rule (plan chosen through the chooser when the cohort has several),
    // made current, the views read again. Returns his key.
    QString addStudent();
    // The class window's own new-student command, used by addStudent() when given: it returns
    // the new key (empty when nothing was added) and leaves the list standing on him.
    void setStudentAdder(std::function<QString()> adder) { m_adder = std::move(adder); }
    using PlanChooser = std::function<std::optional<std::pair<QString, QString>>(const QList<std::pair<QString, QString>> &)>;
    void setPlanChooser(PlanChooser chooser) { m_planChooser = std::move(chooser); }

    // ---- commands of the window
    // "ผ" of the activities of one grade (and term on levels B and C): each row gets GP "ผ",
    // saved (level A passes over rows without hours). All of them, in one transaction: a row the
    // database refuses leaves every row as it was, the views read again, and the error reaches
    // the caller.
    void fillActivities(int grade, int term = 0);
    void fillAllActivities();
    // "ผ" beside "สรุปผลการประเมิน" and "ผ่าน" beside "ผลการตัดสิน": the usual results and the
    // decisions of the level; the student stays in edit mode unless he is new.
    void fillAssessments();
    void fillDecisions();
    // The graduation date "-".
    void finishDash();
    enum class DateField { Start, Finish, OutDate, Birth };
    // A date picked with one of the four date buttons (not saved here).
    void writeDate(DateField field, const QDate &date);
    // The plan chosen with the plan button: PLLINK and DEST of the student, saved.
    void setPlan(const QString &pllink, const QString &name);
    // Stages the student for the PP1 print: false (nothing to print) for cohorts up to 2554.
    bool printable() const;

    // ---- pickers
    // A catalogue row chosen for the current row of a subject or activity view: PLLINK from the
    // student, Class, Term, EDCODE, DESCODE, Dest, Status and EDUNIT from the choice (each copy on
    // its own: one that fails does not stop the others), then the row is saved.
    void applyCatalogueChoice(int table, const QVariantMap &choice);
    // A learning area chosen from the sort-number column: DESCODE := its EDCODE, saved.
    void applyAreaChoice(int table, const QString &edcode);

    // ---- texts the window shows
    // The captions and labels set at every opening: the span texts by CalGPA16, the stored
    // captions of the caption editor, the school and signatory labels (control name → text).
    QHash<QString, QString> captions() const;
    // The font stored for a signatory's free caption (family, point size; empty / 0 when not stored).
    std::pair<QString, int> signatoryFont(const QString &label) const;
    // The trimmed ONET_5_8 of the cohort ("Nil" when missing).
    QString onetSet() const;

signals:
    // The views or the student row were read again.
    void refreshed();

private:
    void studentScrolled();
    void newRow(db::Dataset &ds, int n);
    void beforeSubjectPost(db::Dataset &ds, int n);
    void fillActivityViews(const QList<int> &views);
    void refreshIdleViews();
    void keepOnetRow();
    QString currentSclink() const;
    void saveStudent();

    school::AppContext &m_app;
    db::Database &m_db;
    curriculum::Cohort m_cohort;
    const RecordLevel &m_level;
    ClassData m_data;
    core::Prompter &m_prompter;
    std::vector<std::unique_ptr<db::Dataset>> m_tables;
    bool m_open = false;
    bool m_filling = false;
    PlanChooser m_planChooser;
    std::function<QString()> m_adder;
};

} // namespace record
