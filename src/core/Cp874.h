#pragma once
// Windows code page 874 (Thai), the single-byte code page of the older program's files and of
// the text files that outside Thai systems read and write.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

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

// How a text file of settings or lists was written, so that a write gives it back the same way:
// UTF-8 (with or without a byte-order mark), UTF-16 with its byte-order mark (what an older
// Notepad saves as "Unicode"), or the older program's CP874.
struct TextFileCoding {
    enum Kind { Utf8, Utf16LE, Utf16BE, Cp874 } kind = Utf8;
    bool bom = false; // the file began with a byte-order mark (always so for UTF-16)
};
// The text of bytes that begin with a byte-order mark (UTF-8, UTF-16 LE or BE), the mark taken
// off; nothing for bytes without one.
std::optional<QString> decodeByByteOrderMark(QByteArrayView bytes, TextFileCoding *coding = nullptr);
// The text of a settings or list file (PPWork.ini, Year.ini, Server.ini, Startup.set, …) in any
// of the codings above, its byte-order mark taken off; `coding`, when given, tells which it was.
// Every reader of such a file decodes it here.
QString decodeSettingsText(QByteArrayView bytes, TextFileCoding *coding = nullptr);
// The bytes of a text for a file that decodeSettingsText read: its byte-order mark and coding
// again (CP874 as encodeAsRead keeps it), so that lines not changed stay byte for byte.
QByteArray encodeSettingsText(QStringView text, const TextFileCoding &coding);

// True when encodeCp874 keeps every character of text (none becomes "?").
bool fitsCp874(QStringView text);

// Whether `written` is what encodeCp874 made of `stored`: the same text but for a "?" in place of
// each character of `stored` the code page cannot hold, at least one. An import of a CP874 file
// keeps the stored text then: the "?" stands for a letter the file could not carry.
bool isCp874Substitute(QStringView stored, QStringView written);
// The line of an import's summary on the cells it kept that way ("แถว 2 ชื่อ", …): every import
// of a file says it in these words.
QString keptCp874SubstitutesNote(const QStringList &cells);

// The character of one CP874 byte.
char16_t cp874ToUnicode(unsigned char byte);
// The CP874 byte of one character, or -1 when the code page cannot hold it.
int unicodeToCp874(char32_t codePoint);

// Re-decodes text that was read in the wrong code page: the low eight bits of every UTF-16 unit
// are taken as one CP874 byte. Thai bytes read as U+00A1 ... U+00FF come out as Thai; ASCII passes
// unchanged; text that was already Thai is spoilt (U+0E01 keeps its low byte 01).
QString redecodeAsCp874(const QString &text);

} // namespace core
