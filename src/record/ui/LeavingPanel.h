#pragma once
// Graduation and leaving on the record window's back page (every level): the date the
// graduation was approved (FINISH, with "-" for none), the date the student left (OUTDATE) and
// why (OUTPROB).

#include "record/RecordData.h"

#include <QFrame>

namespace record {

class RecordForm;

class LeavingPanel : public QFrame {
    Q_OBJECT
public:
    explicit LeavingPanel(RecordForm &form);

signals:
    void dateAsked(RecordData::DateField field);
    void finishDashClicked();
};

} // namespace record
