#pragma once
// The school record: the one row of Std_Station_Ini, with the school name (MaStNAME) stored
// enciphered (AES-256-CBC under a key derived from the program's password with an MD5 hash; a
// random salt per write). Only the routines here read or write MaStNAME; every other query over
// the table leaves the column out.

#include "db/Database.h"
#include <QByteArray>
#include <QStringList>
#include <QVariant>
#include <array>

namespace school {

struct SchoolRecord {
    QString code;                 // MaStCODE
    QString name;                 // MaStNAME, deciphered
    std::array<QString, 13> st;   // st[1] … st[12] = MaSt1 … MaSt12; st[0] unused
};

// Which defaults a new row gets: those of the start-up load or those of the school-details dialog
// (MaStCODE "000", MaSt9 "ตำแหน่งผู้บริหาร", MaSt10 "ตำแหน่งนายทะเบียน").
enum class RecordDefaults { Load, Dialog };

// Makes the table when missing and adds the row with the defaults when the table has none.
void ensureSchoolRecordRow(db::Database &db, RecordDefaults defaults = RecordDefaults::Load);

// Makes sure the row exists, with mode "Write" (exactly) first stores lines 1 … 12 of `lines`
// into MaSt1 … MaSt12 (line 0 unused), then loads the row into `out`. Returns false, with nothing
// written and `out` untouched, when the table cannot be read or "Write" comes with fewer than 13
// lines.
bool loadSchoolRecord(db::Database &db, const QString &mode, const QStringList &lines, SchoolRecord &out);

// A school name as typed or pasted, read as a line of text (core::lineText): blanks around it
// dropped, the no-break and zero-width spaces and byte-order mark of a paste too, the invisible
// ones inside it as well. Empty for a name of blanks only.
QString readSchoolName(const QString &typed);

// A value of the record's column `column` (MaStCODE, MaSt1 …) as the column's kind reads it
// (school/Catalogue): the record's lines as lines of text, the settings as given. Every writer
// of the record's row binds its values through this.
QVariant readSchoolRecordValue(const QString &column, const QVariant &value);

// Writes the school name, as readSchoolName reads it, enciphered into the record's row.
void writeSchoolName(db::Database &db, const QString &name);

// The field cipher of MaStNAME.
QByteArray encryptField(const QString &plain);
// The plain text of a stored value; a value that is not our ciphertext is returned as its text.
QString decryptField(const QByteArray &stored);
// Readies the field cipher: OpenSSL's first use loads its configuration and providers (some
// milliseconds). The start runs it on a thread of its own before the school's name is read.
void prepareFieldCipher();

// The caption of the school's service area on forms: MaSt12, or the generic office name when the
// school left it empty.
inline QString serviceAreaCaption(const QString &maSt12)
{
    return maSt12.isEmpty() ? QStringLiteral("สำนักงานเขตพื้นที่การศึกษา") : maSt12;
}

inline const QString DefaultSchoolName = QStringLiteral("vัavezadีuv");

} // namespace school
