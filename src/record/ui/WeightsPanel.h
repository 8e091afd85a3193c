#pragma once
// The weighting on the record window's back page (every level): the school's share of the final
// grade (LETPERCENT of the three-year grade average gives LETGP80), the national test's share
// (the rest, of LETGP20) and the final grade LEGP.

#include <QFrame>

namespace record {

class RecordForm;
class RecordLevel;

class WeightsPanel : public QFrame {
    Q_OBJECT
public:
    WeightsPanel(RecordForm &form, const RecordLevel &level);
};

} // namespace record
