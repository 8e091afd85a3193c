#pragma once
// Windows code page 874 (Thai), the single-byte code page of the older program's files and of
// the text files that outside Thai systems read and write.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace core {

// Decodes CP874 bytes with the Windows table (the same as ICU's windows-874): every byte has a
// character (the few unassigned ones map to C1 controls and U+F8C1 ... U+F8C8), so decoding and
// encoding again gives the bytes back.
QString decodeCp874(QByteArrayView bytes);

// Encodes text in CP874. A character the code page cannot hold becomes "?" (one per character,
// also for characters outside the BMP).
QByteArray encodeCp874(QStringView text);

// The text of a file that is UTF-8 or, when its bytes are no UTF-8, in CP874 as the older
// program wrote its settings and lists; `cp874`, when given, tells which of the two it was.
QString decodeUtf8OrCp874(QByteArrayView bytes, bool *cp874 = nullptr);
// The bytes of a text for a file that decodeUtf8OrCp874 read: CP874 again when it was CP874 and
// every character fits the code page, so that lines not changed stay byte for byte; else UTF-8.
QByteArray encodeAsRead(QStringView text, bool cp874);

// True when encodeCp874 keeps every character of text (none becomes "?").
bool fitsCp874(QStringView text);

// Whether `written` is what encodeCp874 made of `stored`: the same text but for a "?" in place of
// each character of `stored` the code page cannot hold, at least one. An import of a CP874 file
// keeps the stored text then: the "?" stands for a letter the file could not carry.
bool isCp874Substitute(QStringView stored, QStringView written);

// The character of one CP874 byte.
char16_t cp874ToUnicode(unsigned char byte);
// The CP874 byte of one character, or -1 when the code page cannot hold it.
int unicodeToCp874(char32_t codePoint);

// Re-decodes text that was read in the wrong code page: the low eight bits of every UTF-16 unit
// are taken as one CP874 byte. Thai bytes read as U+00A1 ... U+00FF come out as Thai; ASCII passes
// unchanged; text that was already Thai is spoilt (U+0E01 keeps its low byte 01).
QString redecodeAsCp874(const QString &text);

} // namespace core
