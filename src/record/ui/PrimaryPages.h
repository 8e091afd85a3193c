#pragma once
// The two pages of the level-A record window, laid out like the primary PP1 form. The front
// page: document numbers, the particulars, the grade blocks of ป.1 - ป.3 and ป.4 - ป.6 (two
// sub-pages) and the learning areas of ป.4 - ป.6. The back page: the activities of the six
// grades, the summary of assessments and decisions, graduation and leaving, the national test,
// the weighting, the learning areas, the remarks and the signatories.
//
// Both pages make their controls through the record window's form; the window binds and wires
// them.

#include <QWidget>

namespace record {

class RecordWindow;

class PrimaryFrontPage : public QWidget {
    Q_OBJECT
public:
    explicit PrimaryFrontPage(RecordWindow &window);

private:
    // The title of the grades with the sub-page buttons.
    void addGradesBar(RecordWindow &window);
};

class PrimaryBackPage : public QWidget {
    Q_OBJECT
public:
    explicit PrimaryBackPage(RecordWindow &window);

private:
    QWidget *rightColumn(RecordWindow &window);
};

} // namespace record
