#pragma once
// The data of the school-details dialog (SchoolDetailsDialog): the columns of the Std_Station_Ini row it
// shows, which of them the user may change, and loading and saving them. The school name is shown
// from AppContext::MaStNAME and written enciphered (writeSchoolName) when saved with the others.

#include <QHash>
#include <QList>
#include <QString>

namespace db { class Database; }

namespace shell {

struct StationField {
    QString column;   // column of Std_Station_Ini
    QString label;    // caption beside the box (empty: the label is itself a field, MaSt12)
    bool editable;
    bool multiLine;   // several lines, centred (MaSt9)
};

// The fields of the dialog in their order on the form.
const QList<StationField> &stationFields();

// Makes the row when missing (with the dialog's defaults) and returns the value of every field's
// column, NULL as the empty text.
QHash<QString, QString> loadStation(db::Database &db);

// Writes the editable fields of `values` into the row with bound values, and the school name when
// `values` holds "MaStNAME" (read by school::readSchoolName), all in one transaction; fields that
// are not editable and columns not in `values` keep their stored values. A name of blanks only
// throws db::Error ("กรุณาใส่ชื่อโรงเรียน") and nothing is written.
void saveStation(db::Database &db, const QHash<QString, QString> &values);

} // namespace shell
