/*
 * Reads and writes one row of Std_Station_Ini through a single field list, which fixes the SELECT
 * order in loadStation and the columns saveStation may update. Values travel as text in a hash
 * keyed by column name, so a key that is not in the list never becomes a column of the UPDATE. The
 * school name is the exception: it has no entry in the list, and saveStation passes it to
 * writeSchoolName inside the same transaction.
 */
#include "shell/StationEdit.h"
#include "school/SchoolRecord.h"
#include "db/Database.h"

#include <QStringList>

namespace shell {

using namespace school;

const QList<StationField> &stationFields()
{
    static const QList<StationField> fields = {
        {QStringLiteral("MaStCODE"), QStringLiteral("รหัสโรงเรียน"), true, false},
        {QStringLiteral("MaSt1"), QStringLiteral("ที่อยู่"), true, false},
        {QStringLiteral("MaSt3"), QStringLiteral("ตำบล/แขวง"), true, false},
        {QStringLiteral("MaSt4"), QStringLiteral("อำเภอ/เขต"), true, false},
        {QStringLiteral("MaSt5"), QStringLiteral("จังหวัด"), true, false},
        {QStringLiteral("MaSt2"), QStringLiteral("สังกัด"), true, false},
        {QStringLiteral("MaSt12"), QString(), true, false},
        {QStringLiteral("MaSt6"), QString(), true, false},
        {QStringLiteral("MaSt7"), QStringLiteral("ชื่อผู้บริหาร"), true, false},
        {QStringLiteral("MaSt9"), QStringLiteral("ตำแหน่งผู้บริหาร"), true, true},
        {QStringLiteral("MaSt8"), QStringLiteral("ชื่อนายทะเบียน"), true, false},
        {QStringLiteral("MaSt10"), QStringLiteral("ตำแหน่งนายทะเบียน"), true, false},
        {QStringLiteral("MaStNAME_Eng"), QStringLiteral("School Name"), true, false},
        {QStringLiteral("MaSt3_Eng"), QStringLiteral("School Address"), true, false},
        {QStringLiteral("MaSt4_Eng"), QString(), true, false},
        {QStringLiteral("MaSt5_Eng"), QString(), true, false},
    };
    return fields;
}

QHash<QString, QString> loadStation(db::Database &db)
{
    ensureSchoolRecordRow(db, RecordDefaults::Dialog);
    QStringList cols;
    for (const StationField &f : stationFields())
        cols << db::quoteIdent(f.column);
    QHash<QString, QString> values;
    // Result column i belongs to field i because both loops walk the same list. The lowest STD_ID
    // is chosen here and by the UPDATE in saveStation, so a table with several rows is still read
    // and written at the same one.
    db::Statement st = db.prepare(QStringLiteral("SELECT %1 FROM Std_Station_Ini ORDER BY STD_ID LIMIT 1").arg(cols.join(QStringLiteral(", "))));
    if (st.step()) {
        for (int i = 0; i < stationFields().size(); ++i)
            values.insert(stationFields().at(i).column, st.isNull(i) ? QString() : st.value(i).toString());
    }
    return values;
}

void saveStation(db::Database &db, const QHash<QString, QString> &values)
{
    QStringList sets;
    QVariantList binds;
    for (const StationField &f : stationFields()) {
        if (!f.editable || !values.contains(f.column))
            continue;
        // The placeholder and its bind are appended together, which keeps the nth "?" matched to
        // the nth value.
        sets << db::quoteIdent(f.column) + QStringLiteral(" = ?");
        binds << readSchoolRecordValue(f.column, values.value(f.column));
    }
    const bool withName = values.contains(QStringLiteral("MaStNAME"));
    if (sets.isEmpty() && !withName)
        return;
    // This check comes before the transaction and before the row is made, so a refused name does
    // not even leave a default row behind.
    if (withName && readSchoolName(values.value(QStringLiteral("MaStNAME"))).isEmpty())
        throw db::Error(QStringLiteral("กรุณาใส่ชื่อโรงเรียน"));
    db::Transaction tx(db);
    ensureSchoolRecordRow(db, RecordDefaults::Dialog);
    // With only the name to save there is no SET list, and an UPDATE without one would be a syntax
    // error.
    if (!sets.isEmpty())
        db.exec(QStringLiteral("UPDATE Std_Station_Ini SET %1 WHERE STD_ID = (SELECT min(STD_ID) FROM Std_Station_Ini)")
                    .arg(sets.join(QStringLiteral(", "))),
                binds);
    if (withName)
        writeSchoolName(db, values.value(QStringLiteral("MaStNAME")));
    tx.commit();
}

} // namespace shell
