#pragma once
// The score window of the record window ("บันทึกข้อมูลแบบคะแนน"): the subjects of one class and
// term (levels B and C) or of one grade's basic and additional subjects (level A) with every
// score part beside its full mark, over the record window's own views, so every change lands in
// the same rows. Leaving a column saves the row, whose rules give the total and the grade at
// once. A strip above shows the class window's student with buttons to the previous and next.
//
// Enter walks from the learning-area column to the kind and the code, then down the column over
// the subjects with credits; on level A past the last basic subject into the additional ones,
// and past the last additional subject to the next student.

#include "curriculum/ui/GridParts.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

namespace record {

class RecordGrid;
class RecordWindow;

class ScoreWindow : public QDialog {
    Q_OBJECT
public:
    explicit ScoreWindow(RecordWindow &record, QWidget *parent = nullptr);

    // The class-term (grade) buttons from the left, 0-5; the chosen one.
    QToolButton *choiceButton(int i) const { return m_choices[i]; }
    int choice() const { return m_choice; }
    void choose(int i);
    // The grid of the chosen subjects (level A: 0 basic, 1 additional).
    RecordGrid *grid(int k = 0) const { return m_grids[k]; }
    // The view each grid shows now.
    int viewOf(int k = 0) const;

private:
    QHBoxLayout *buildStudentStrip();
    QHBoxLayout *buildChoiceBar(QButtonGroup *group);
    void addGrids(QVBoxLayout *v);
    void enterIn(int k);
    // Grid k over the view of the chosen class-term, with the score columns.
    void showView(int k);
    // Saves the rows being edited; false (the refusal told) when one cannot be saved.
    bool saveChosen();
    // The navigator's step to the next or prior student, after the chosen views are saved.
    void stepStudent(db::Dataset &students, bool forward);
    int gridFrameWidth() const;

    RecordWindow &m_record;
    QToolButton *m_choices[6] = {};
    RecordGrid *m_grids[2] = {};
    curriculum::ui::HeaderBand *m_headers[2] = {};
    int m_choice = 0;
    QList<curriculum::ui::HeaderColumn> m_columns;
};

} // namespace record
