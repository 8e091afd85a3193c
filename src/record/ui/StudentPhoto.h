#pragma once
// The student's photo on the record window's particulars (3 x 4 cm); a placeholder text without
// one.

#include <QLabel>

namespace db {
class Dataset;
}

namespace record {

class RecordForm;

class StudentPhoto : public QLabel {
    Q_OBJECT
public:
    explicit StudentPhoto(RecordForm &form);
    // The picture in `column` of the photo dataset's current row.
    void showFrom(db::Dataset *photo, const QString &column);
};

} // namespace record
