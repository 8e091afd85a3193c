#pragma once
// The two pages of the record window of levels B and C, laid out like the secondary PP1 form.
// The front page: document numbers and heading, the particulars, the subject grids of the three
// classes with a tab per term, the learning-area summary. The back page: the activity grids of
// the six class-terms, the summary of assessments and decisions, graduation and leaving, the
// national test, the weighting, the learning areas, the remarks and the signatories.
//
// Both pages make their controls through the record window's form; the window binds and wires
// them.

#include <QWidget>

class QTabWidget;
class QVBoxLayout;

namespace record {

class RecordForm;
class RecordLevel;
class RecordWindow;

// What both pages share: the window that makes their controls and the level they show.
class TermPage : public QWidget {
    Q_OBJECT
protected:
    TermPage(RecordWindow &window, const RecordLevel &level);
    // A class column: its heading cell with the class and the academic-year box.
    QVBoxLayout *classColumnHead(QWidget *column, const QString &classText, const QString &yearBox, int grade);

    RecordWindow &m_w;
    RecordForm &m_f;
    const RecordLevel &m_level;
};

class TermFrontPage : public TermPage {
    Q_OBJECT
public:
    TermFrontPage(RecordWindow &window, const RecordLevel &level);
    // The term tabs of the three class columns.
    QTabWidget *termTabs(int column) const { return m_tabs[column]; }

private:
    QWidget *classColumn(int grade);
    QWidget *learningAreas();

    QTabWidget *m_tabs[3] = {};
};

class TermBackPage : public TermPage {
    Q_OBJECT
public:
    TermBackPage(RecordWindow &window, const RecordLevel &level);

private:
    QWidget *activityColumn(int grade);
    QWidget *summary();
    QWidget *learningAreas();
};

// Every grid's columns follow the heading cells above the first grid of its kind, the code
// column `codeWidth` pixels wide at most.
void layOutTermColumns(RecordForm &form, int codeWidth);

} // namespace record
