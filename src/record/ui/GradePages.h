#pragma once
// Level A's grades on the front page: two sub-pages ("ป.1 - ป.3", "ป.4 - ป.6") of three grade
// blocks each. A block has its heading (grade, academic-year box), "ไม่คำนวณ" and "ไม่พิมพ์",
// and the grids of the basic (1, 3, …, 11) and the additional subjects (2, 4, …, 12).

#include <QStackedWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace record {

class RecordForm;

// A grade block's column and its heading cell ("ป.g  ปีการศึกษา" with the year box); `heads` is
// the line of heading cells the caller fills.
QLabel *gradeBlockHeading(RecordForm &form, QWidget *block, QVBoxLayout *&column, QHBoxLayout *&heads, int grade,
                          const QString &yearBox);

class GradePages : public QStackedWidget {
    Q_OBJECT
public:
    explicit GradePages(RecordForm &form);
    // The columns of the subject grids (12) follow the heading cells of ป.4, the code column
    // `codeWidth` pixels wide; the blocks share the width equally.
    void layOutColumns(RecordForm &form, int codeWidth);

private:
    QWidget *gradeBlock(RecordForm &form, int grade);
};

} // namespace record
