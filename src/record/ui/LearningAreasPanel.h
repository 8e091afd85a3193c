#pragma once
// Level A's learning areas: on the front page the areas of ป.4 - ป.6 (grid 20) with the totals
// LETUNIT and LETGP and, under them, why the totals stay "-" when a year is missing; on the back
// page the areas with their weights and grades (grid 19) and the three-year average.

#include <QWidget>

class QLabel;

namespace record {

class RecordForm;

class LearningAreasPanel : public QWidget {
    Q_OBJECT
public:
    LearningAreasPanel(RecordForm &form, bool front);
    // The front page's hint under the totals (hidden when empty); nothing on the back page.
    void showEmptyYearHint(const QString &hint);

private:
    void buildFront(RecordForm &form);
    void buildBack(RecordForm &form);

    QLabel *m_emptyYearHint = nullptr;
};

} // namespace record
