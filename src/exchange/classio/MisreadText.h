#pragma once
// A comma-separated file without a byte-order mark is read as CP874. When it was saved as UTF-8
// its Thai texts come out as strings of other Thai letters ("เธ…"), and every identifier with a
// Thai character in it (student numbers in Thai digits, subject codes) matches nothing; the
// imports then say that the file may be UTF-8 instead of listing the garbled numbers.

#include <QList>
#include <QString>
#include <QStringList>

namespace formats {
class StringGrid;
}

namespace exchange {

// Whether text decoded as CP874 holds bytes that are well-formed UTF-8 with Thai or other
// non-ASCII characters in it: the CP874 bytes of the text form valid UTF-8 sequences only.
bool looksLikeMisreadUtf8(const QString &text);
bool looksLikeMisreadUtf8(const QList<QStringList> &rows);
bool looksLikeMisreadUtf8(const formats::StringGrid &grid);

// Most of the identifiers looked up matched nothing.
bool mostlyUnmatched(int unmatched, int total);

// "แฟ้มอาจเป็น UTF-8 …" and what to do about it.
QString misreadUtf8Advice();
// "ไม่พบนักเรียน N คน จาก M คน: แฟ้มอาจเป็น UTF-8 …": the summary's line in place of the list of
// numbers not found.
QString misreadUtf8Note(int unmatched, int total);

} // namespace exchange
