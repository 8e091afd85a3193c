#pragma once
// The data side of a class window: one cohort of one level, its datasets and the opening
// sequence, with no widget. The window (ui/ClassWindow) owns one and binds its views to it; the
// record window, the curriculum commands and the print jobs read and edit through the same
// datasets. Tests open a class through it without a screen.
//
// Datasets (component names as the other windows know them):
//   Table1              the cohort's Student table in the stored order; calculated fields CalName,
//                       CalSname, CalFname, CalMname, CalBDATE, CalLETPERCENT, CalD, CalM, CalY,
//                       CalLETUNIT, CalEXTUNIT (level B also CalOld); filtered by the search bar
//   UniTable1_Default   the cohort's one row of defaults for new students
//   TableSubPicture     the current student's photo (SCLINK, Pic6 on level A / Pic3), detail of Table1
//   Table2              the current student's O-NET row, detail of Table1 on SCLINK
//   TableEng            level B only: English particulars, detail of Table1 on SCLINK
//   TableDBStudent      print work table FrxStudent (same calculated fields), not opened
//   TableDBTableGP, TableDBTableGPT, TableDBTableGPExp
//                       print work tables FrxGP, FrxGPT, FrxGPExp, details of TableDBStudent, not opened
//   TableDBTableO_NET   national-test lines for printing, detail of TableDBStudent; the print job
//                       sets its table before opening it
//   UniQueryHeader      the school-header row (school code, class in words, academic year, …)

#include "classwin/StudentFilter.h"
#include "curriculum/Cohort.h"
#include "db/Dataset.h"
#include "school/Level.h"

#include <QEvent>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace core {
class Progress;
class Prompter;
}
namespace school {
class AppContext;
}

namespace classwin {

// What an opened class is: the level, the class text ("ป.3"), the cohort year (4 digits) and the
// academic year the user chose.
struct ClassContext {
    school::LevelRef level;
    QString classText;
    QString cohortYear;
    QString academicYear;

    curriculum::Cohort cohort() const { return {level, cohortYear}; }
};

// The context of a class opened from the class menu in an academic year; throws
// std::invalid_argument for an unknown class or a year that is not a whole number.
ClassContext classContext(const QString &classText, const QString &academicYear);

// The question asked before the default subjects of a kind are written.
inline const QString NewDataQuestion = QStringLiteral("ต้องการสร้างข้อมูลใหม่");

class ClassRecord : public QObject {
    Q_OBJECT
public:
    ClassRecord(school::AppContext &app, ClassContext context, core::Prompter &prompter, QObject *parent = nullptr);
    ~ClassRecord() override;

    school::AppContext &app() const { return m_app; }
    const ClassContext &context() const { return m_ctx; }
    const school::Level &level() const { return *m_ctx.level; }
    curriculum::Cohort cohort() const { return m_ctx.cohort(); }
    // "Y_" + cohort year + "_Std_" + level code + "_" + suffix.
    QString table(const QString &suffix) const;

    // The opening sequence: early defaults, digit pictures, default row, students in the stored
    // order, photo table, learning areas, regular plan, default subjects (asking
    // "ต้องการสร้างข้อมูลใหม่" per empty kind), cohort defaults, details, print work tables, field
    // captions, then what the first showing does (level A's four-subject O-NET question and
    // subject-order upgrade, the header query, the counts). Errors reach the caller as
    // db::Error (or std::exception); the caller then drops the whole record.
    void open(core::Progress *progress = nullptr);
    // Posts a pending edit of the student list (a row being typed); db::Error when the database
    // refuses it, the row then still being edited.
    void savePending();
    // Closes every dataset (a pending edit of the student list is posted first).
    void close();
    bool isOpen() const { return m_students && m_students->isOpen(); }

    // ---- datasets
    db::Dataset &students() const { return *m_students; }
    db::Dataset &defaults() const { return *m_defaults; }
    // The details answer for the list's current student: one left behind by a filter follows
    // first (followList).
    db::Dataset &photo() const
    {
        followList();
        return *m_photo;
    }
    db::Dataset &onet() const
    {
        followList();
        return *m_onet;
    }
    db::Dataset *english() const // level B only
    {
        followList();
        return m_english.get();
    }
    db::Dataset &printStudent() const { return *m_printStudent; }
    db::Dataset &printGP() const { return *m_printGP; }
    db::Dataset &printGPT() const { return *m_printGPT; }
    db::Dataset &printGPExp() const { return *m_printGPExp; }
    db::Dataset &printONet() const { return *m_printONet; }
    db::Dataset &header() const { return *m_header; }
    // By component name (ids::data in ClassWindowIds.h); null for another name.
    db::Dataset *dataset(const QString &componentName) const;

    // The O-NET set command ("4", "5" or "8" subjects): asks "ต้องการ เปลี่ยน
    // รายวิชาการทดสอบระดับชาติ เป็น N วิชา"; on Yes switches the listed students (the list's filter
    // applies) and the stored set in one transaction, then re-reads the O-NET row. A failure is
    // told. Returns whether the set was switched.
    bool switchONetSet(const QString &set, core::Progress *progress = nullptr);

    // The current student's SCLINK; empty when the list is empty.
    QString currentSclink() const;
    // Moves the list to the first student whose SCLINK begins with `sclink`; false (no move)
    // when none does.
    bool locateStudent(const QString &sclink);

    // ---- search bar, sort and counts
    const FilterInput &filterInput() const { return m_filter; }
    // Takes the search bar's state; used by the filter event from then on (also by counting).
    void setFilterInput(const FilterInput &input);
    // Applies the search bar: switches the list's filter on or off, stands on the first row and
    // recounts. The rows are read again when anything was written to the database since the last
    // call, but for posted edits of listed students whose changed fields the stored order does not
    // name (the list holds them as written); otherwise the rows held are tested again, with their
    // search texts kept between calls.
    // With Follow::Later (a key typed into a room box) the details and the work after a move of
    // the list (the student's detail rows, the record window) follow the new first student once
    // the events queued by then, the list's repaint among them, have been handled: keys that
    // come in one burst move them once.
    void applyFilter(db::Dataset::Follow follow = db::Dataset::Follow::Now);
    // Brings the details and the after-move work to the list's current student now, when a
    // filter left them behind (a failure is told); what they write does not make the next
    // filter read the list again.
    void followList() const;
    // Runs `work`, whose writes leave the student list's rows as they are (the grade menus' stamps
    // on the subject template): a list current before it is still current after it, so that the
    // next filter does not read it again. Any other write since the list was read still makes it
    // read again.
    void writeBesideTheList(const std::function<void()> &work);
    // Stores a sort entry's order for the level and reads the list again in that order.
    void setSortOrder(const QString &orderText);
    // Recounts the listed students and sends countsChanged.
    Counts recount();
    Counts counts() const { return m_counts; }

    // Writes `value`, read by the column's reader (db::RefusedValue when it refuses it), into
    // `column` of every student of the cohort (listed or not) in one bound statement, then reads
    // the list again keeping the current row. The column must be a column of the Student table
    // (db::Error otherwise).
    void writeToAll(const QString &column, const QString &value);

signals:
    void countsChanged(const classwin::Counts &counts);

protected:
    bool event(QEvent *event) override; // the follow a Follow::Later filter queued

private:
    static QEvent::Type followEvent();
    void addCalculatedFields(db::Dataset &ds);
    void ensureDefaultRow();
    void openStudents();
    // The list's filter by its index of status and room columns, its search texts kept.
    void filterByIndex(db::Dataset &ds);
    // A posted edit of a listed student leaves the list held for the next filter.
    void keepPostedEdits(db::Dataset &ds);
    void seedRegularPlan();
    void seedLearningAreas();
    void seedDefaultSubjects();
    void openDetails();
    void makePrintTables();
    void firstShow();
    void subjectOrderUpgrade();
    QString headerSql(QVariantList &values) const;

    school::AppContext &m_app;
    ClassContext m_ctx;
    core::Prompter &m_prompter;
    FilterInput m_filter;
    QList<ColumnTest> m_columnTests; // of m_filter
    SearchTexts m_searchTexts;
    mutable qint64 m_writtenAtFilter = -1;
    qint64 m_changesBeforeEdit = -1; // the database's changes before a post of an edit kept in the list
    bool m_followQueued = false;
    Counts m_counts;

    std::unique_ptr<db::Dataset> m_students, m_defaults, m_photo, m_onet, m_english;
    std::unique_ptr<db::Dataset> m_printStudent, m_printGP, m_printGPT, m_printGPExp, m_printONet;
    std::unique_ptr<db::Dataset> m_header;
};

} // namespace classwin
