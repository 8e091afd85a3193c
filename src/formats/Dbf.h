#pragma once
// dBASE III tables (.dbf) with their memo files (.dbt), as the older transcript program kept its
// data. Text is CP874. The reader reads the complete records the file holds whatever the header
// claims, says in `warnings` everything it had to read around (a missing or damaged memo, a value
// that is no number or date, a header that disagrees with the file), marks each value it could
// not read and a table of which records were lost as not complete; it throws ReadError for a file
// it cannot make sense of.

#include "formats/ReadError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace formats {

struct DbfField {
    QString name;  // as stored (the older program's case)
    char type = 'C'; // C, N, F, D, L, M (others are read as text)
    int length = 0;
    int decimals = 0;
};

struct DbfRecord {
    bool deleted = false;
    // One value per field: C and M → QString (trailing blanks cut), N and F → qlonglong when the
    // field has no decimals and the value is whole, otherwise double; D → QDate; L → bool; a blank
    // N, F, D or L value → null QVariant.
    QVariantList values;
    // The fields (their indices) whose value could not be read. Their values are null, never an
    // empty or cut text, a 0 or a guess. A memo: no memo file, a pointer that is no block number,
    // a block outside the file, a file that ends inside the text, a block of zeros or of bytes
    // that are no text (control bytes, a dBASE IV block without its header), a pointer into
    // another memo's text or onto the block another record points at, or (in a file whose texts
    // carry the end mark) a text ended by NUL, what is left of a text overwritten by zeros. A
    // number, date or logical value: anything but its form or blanks.
    QList<int> unreadable;
};

struct DbfTable {
    QList<DbfField> fields;
    QList<DbfRecord> records; // every record in file order, deleted ones marked
    QStringList warnings;     // what was read around (a missing memo file, a bad memo block, …), Thai
    // False when records were lost: the file ends inside a record, or holds fewer records than its
    // header counts (cut short, or a record length no record of the file fits).
    bool complete = true;

    int fieldIndex(const QString &name) const; // case-insensitive; -1 when absent
    QList<DbfRecord> liveRecords() const;      // the records not marked deleted
};

// Reads fileName; the memo file is the file of the same base name ending ".dbt" in any letter
// case beside it.
DbfTable readDbf(const QString &fileName);
// The same from bytes; memo may be empty when the table has no memo file.
DbfTable readDbfData(const QByteArray &dbf, const QByteArray &memo, const QString &fileName, bool haveMemo);

// The path of an existing file whose name matches path's last part without regard to letter case
// (the folder part must exist as written); path itself when it exists; empty when none matches.
QString findFileNoCase(const QString &path);

} // namespace formats
