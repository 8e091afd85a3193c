#pragma once
// Level A's learner-development activities on the back page: a block per grade (ป.1 … ป.6, two
// side by side) with its heading, academic-year box, fill button ("ผ") and grid (13 … 18).

#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace record {

class RecordForm;

// The back page's head (every level): the activities' title with the fill-all button, then the
// form's heading and the document numbers. Gives the fill-all button.
QToolButton *addBackHead(RecordForm &form, QVBoxLayout *page, const QString &formHead);

class ActivitiesPanel : public QWidget {
    Q_OBJECT
public:
    explicit ActivitiesPanel(RecordForm &form);

signals:
    // The fill button of grade 1 … 6.
    void fillAsked(int grade);

private:
    QWidget *activityBlock(RecordForm &form, int grade);
};

} // namespace record
