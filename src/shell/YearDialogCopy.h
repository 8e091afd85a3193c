#pragma once
// What the year dialog shows of the school's file (the school's name and the year it starts
// with), kept beside the file at the end of a session with the file's stamp then, so that the
// next start can show the dialog while SQLite still reads the file's schema (1,207 tables with 20
// cohort years). The copy is read back only while the school's file is exactly the one it was
// taken from: the same file (device and inode: a restore or another file put in its place is
// another), of the same size and the same times of change (any write since, by this program or
// another, sets them), with no journal beside it. The start reads and checks the file all the
// same before "เปิด" can be pressed, and the dialog is given what it read.

#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace shell {

struct YearDialogCopy {
    QString schoolName;
    QString startYear; // the setting "StartYear" as stored ("Nil" when never written)
};

// "YearDialog.dat" in the data folder.
QString yearDialogCopyPath(const QString &appPath);

// Keeps the copy of `db`, the connection to the data folder's school file, as that file stands;
// false (and no copy left) when the connection's file is not the one at its path any more, a
// transaction or a journal is open, the values cannot be read, or the file changed while they
// were read. The values are read once the system's clock has passed the file's stamp (some
// milliseconds at most), so that a write after them cannot leave the stamp as it was.
bool keepYearDialogCopy(db::Database &db, const QString &appPath);

// The copy kept for the data folder's school file as it stands now; none when there is none,
// it is damaged, or the file is not exactly the one it was taken from.
std::optional<YearDialogCopy> readYearDialogCopy(const QString &appPath);

} // namespace shell
