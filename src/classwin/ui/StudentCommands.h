#pragma once
// The student commands of a class window: new, edit, delete, the detail rows kept on every
// move, the status pop-up with repeating a class, the bulk status and plan of selected
// students, and the repair commands of the Tools menu. One object per window (a child named
// "StudentCommands"); its choosers can be replaced, so the commands run without dialogs too.
//
// Each menu's items and commands are in the file named after the menu (StudentCommands.cpp
// holds what they share and registers them in order; the item names are in ClassWindowIds.h):
//   FileMenuStudents.cpp    แฟ้ม: new, edit and delete a student
//   StatusPopup.cpp         the grids' status pop-up: the statuses and ซ้ำชั้น
//   ChangeMenuStudents.cpp  เครื่องมือ → เปลี่ยน: the status and plan of the selected students
//   ToolsMenuStudents.cpp   เครื่องมือ: เล่มที่ เลขที่ ปพ.1, เลขที่ ปพ.2, the duplicates, level A's
//                           problem fixer
//   AdjustMenuStudents.cpp  เครื่องมือ → ปรับ: student and identity numbers, enrolment and birth
//                           years, sexes, subject codes
//   CalcMenuStudents.cpp    เครื่องมือ → คำนวณ: the name titles from the students' ages

#include "classwin/ProblemFixer.h"
#include "classwin/Repairs.h"
#include "classwin/Students.h"

#include <QDate>
#include <QObject>
#include <functional>
#include <optional>

namespace db { class Dataset; }

namespace classwin {

class ClassWindow;

class StudentCommands : public QObject {
    Q_OBJECT
public:
    explicit StudentCommands(ClassWindow &window);

    // The dialogs the commands show; tests and callers may replace them.
    PlanChooser planChooser;
    std::function<std::optional<QDate>()> datePicker;
    std::function<std::optional<FixerChoice>()> fixerDialog;

    // แฟ้ม (FileMenuStudents.cpp). A new student of the chosen plan, saved at once; the list
    // stands on him and the record window is asked for him (studentActivated). Returns his key
    // (empty on failure).
    QString newStudent();
    // Edit (or double-click): the current student, or a new one when the list is empty.
    void editStudent();
    // Delete: after the question that names him, the current student with his rows of every cohort table.
    void deleteStudent();

    // Keeps the current student's one-per-student detail rows (run on every move of the list).
    void keepDetailRows();

    // Status pop-up (StatusPopup.cpp): writes the value into the current student (nothing on an
    // empty list).
    void setStatus(const QString &value);
    // "ซ้ำชั้น": copies the current student into the next cohort after the question.
    void repeatClass();

    // เปลี่ยน (ChangeMenuStudents.cpp): bulk status and plan of the rows selected in the grid of
    // the page showing.
    void setSelectedStatus(const QString &value);
    void setSelectedPlan();
    // The rows the bulk commands act on: the grid selection of the page showing, none on the
    // evaluation page.
    QList<qint64> selectedRows() const;

    // Repairs in เครื่องมือ (ToolsMenuStudents.cpp).
    void renumberPp1(const QString &caption, bool onlyEmpty);
    void renumberPp2(const QString &caption, bool onlyEmpty);
    void removeDuplicates(const QString &question);
    void fixCommonProblems();
    // Repairs in ปรับ (AdjustMenuStudents.cpp); level A has the subject codes in เครื่องมือ.
    void formatLicenses(const QString &caption, bool fiveDigits);
    void idCodesToDigits();
    void repairEnrolmentDates(const QString &caption);
    void repairBirthYears(const QString &caption);
    void sexFromTitles();
    void removeBlanksFromCodes(const QString &caption);
    // คำนวณ (CalcMenuStudents.cpp).
    void titlesFromAge();

protected:
    // A double-click on the empty list of a grid that opens students.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Registers the menus below in order, each in its own file, and hooks the list.
    void install();
    void addFileMenuItems();
    void addStatusItems();
    void addChangeItems();
    void addToolsItems();
    void addAdjustItems();
    void addCalcItems();
    // An item of `menu` running `fn`.
    void addCommand(const QString &menu, const QString &name, const QString &caption, std::function<void()> fn);
    // Shared by the menus (StudentCommands.cpp).
    // Runs work under the please-wait window; a db::Error or core::UserError is shown and
    // gives false.
    bool run(const std::function<void(core::Progress *)> &work);
    // Reads the list again, standing on the student of `stdId` when given, else on the same row.
    void reread(qint64 stdId = 0);
    // Writes the list's pending edit before a command on the current student (db::Error when it
    // cannot). False when the list stood on a new row left untouched: the row is dropped and
    // there is nobody to work on (the row the list goes back to is another student).
    bool settleCurrentStudent();
    // Warns when the number of the student row (by STD_ID; 0: the row being added) is held by
    // another student of the cohort.
    void checkStudentNumber(qint64 stdId);
    // แฟ้ม (FileMenuStudents.cpp): gives a row appended in a grid, about to be posted, a new
    // student's keys and values.
    void completeAppendedStudent(db::Dataset &row);
    // เปลี่ยน (ChangeMenuStudents.cpp): writes the values into every selected row (one
    // transaction), then reads the list again; with recompute the averages of those students follow.
    void writeToSelected(const QVariantMap &values, bool recompute = false);
    // เครื่องมือ (ToolsMenuStudents.cpp): the list rows from the current one to the last, with the
    // named columns.
    QList<StudentRow> rowsFromCurrent(const QStringList &columns) const;
    // ปรับ (AdjustMenuStudents.cpp): asks the question, then writes rule(value of readColumn) into
    // writeColumn of the listed rows (listedOnly) or of the whole cohort, where the rule gives a
    // value.
    using ValueRule = std::function<std::optional<QString>(const QString &)>;
    // `okCancel`: the question has "ตกลง" and "ยกเลิก" rather than Yes and No.
    void repairColumn(const QString &question, const QString &readColumn, const QString &writeColumn, bool listedOnly,
                      const QString &caption, const ValueRule &rule, bool okCancel = false);
    // The list's rows, as filtered, with the named columns.
    QList<StudentRow> listedRows(const QStringList &columns) const;

    ClassWindow &m_w;
    bool m_keeping = false;
    // The student whose detail rows were last kept, and the database's change count just after.
    QString m_keptKey;
    qint64 m_keptAtChanges = -1;
    QString m_appendedKey, m_appendedPlan; // an appended row being posted, until it gets its rows
};

// Attaches the commands to a class window (done by the window itself when it opens).
void installStudentCommands(ClassWindow &window);

} // namespace classwin
