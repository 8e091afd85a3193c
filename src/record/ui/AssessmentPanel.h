#pragma once
// Level A's summary of assessments and decisions on the back page: basic subjects, reading and
// writing, character, activities; each a result and a decision box, with buttons that fill the
// results ("ผ") and the decisions ("ผ่าน").

#include <QFrame>

#include <initializer_list>

class QGridLayout;

namespace record {

class RecordForm;

// Lines of the summary from `row` down: caption, result box, decision box (every level).
struct SummaryLine {
    const char *caption;
    QLatin1String result;
    const char *resultField;
    QLatin1String decision;
    const char *decisionField;
};
void addSummaryLines(RecordForm &form, QGridLayout *grid, int row, std::initializer_list<SummaryLine> lines);

class AssessmentPanel : public QFrame {
    Q_OBJECT
public:
    explicit AssessmentPanel(RecordForm &form);

signals:
    void fillResultsAsked();
    void fillDecisionsAsked();
};

} // namespace record
