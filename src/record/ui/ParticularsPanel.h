#pragma once
// The particulars on the record window's front page (every level): the school (from the school
// record, left), enrolment (left, below), the student and the parents (middle), the study plan
// and the score entry (middle, below) and the photo (right). Every student box is bound through
// the form; the panel says when a date, the plan or the scores are asked for.

#include "record/RecordData.h"

#include <QFrame>

class QGridLayout;

namespace record {

class RecordForm;
class StudentPhoto;

class ParticularsPanel : public QFrame {
    Q_OBJECT
public:
    ParticularsPanel(RecordForm &form, const QStringList &titles);
    StudentPhoto *photo() const { return m_photo; }

signals:
    void dateAsked(RecordData::DateField field);
    void planAsked();
    void scoresAsked();

private:
    void addSchool(QGridLayout *grid);
    void addStudent(QGridLayout *grid, const QStringList &titles);
    void addPlan(QGridLayout *grid);

    RecordForm &m_form;
    StudentPhoto *m_photo = nullptr;
};

} // namespace record
