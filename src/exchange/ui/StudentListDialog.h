#pragma once
// The class chooser of the student-list imports (registration system, Data Center): the staged
// workbook, the number of students found per class, the classes to move and the two options.

#include "exchange/classio/StudentLists.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QTableView;

namespace core { class Prompter; }
namespace db { class Database; }

namespace exchange::ui {

class StudentListModel;

// The chooser shows the loaded sheet without copying it: `sheet` must outlive the dialog.
class StudentListDialog : public QDialog {
    Q_OBJECT
public:
    StudentListDialog(const formats::SheetCells &sheet, StudentList kind, const StagingResult &staged, QWidget *parent = nullptr);

    QList<QCheckBox *> classBoxes() const { return m_boxes; }
    QCheckBox *allBox() const { return m_all; }
    QCheckBox *noOverwriteBox() const { return m_noOverwrite; }
    QCheckBox *roomAndNumberBox() const { return m_roomNo; }
    QString countText(int classIndex) const;
    QString cellText(int col, int row) const;
    // Shows every cell's text re-read as UTF-8 (for lists saved in the wrong encoding); display only.
    void decode();

private:
    StudentListModel *m_model;
    QTableView *m_grid;
    QList<QCheckBox *> m_boxes;
    QList<QLabel *> m_counts;
    QCheckBox *m_all;
    QCheckBox *m_noOverwrite;
    QCheckBox *m_roomNo;
};

// The whole import from the main window: file, staging, chooser, room counts, the move of each
// ticked class; ends with a Thai summary. `chooseFile` and `showChooser` are replaced by tests.
struct StudentListRun {
    std::function<QString()> chooseFile;
    std::function<bool(StudentListDialog &)> showChooser;
};
void importStudentList(db::Database &db, StudentList kind, int academicYear, core::Prompter &prompter, QWidget *owner,
                       const StudentListRun &run = {});

} // namespace exchange::ui
