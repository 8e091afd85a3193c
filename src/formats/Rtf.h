#pragma once
// Rich text in RTF, as the remark fields (STUDY, MEMO), the remark template files and the rich
// text of reports keep it, to and from QTextDocument. The reader takes the subset that school
// remarks use — paragraphs, fonts and sizes, bold, italic, underline, strike-out, colour,
// alignment, indents, bullets, tabs and line breaks, characters as \'xx in the font's code page
// (CP874 for Thai) or as \uN — and skips every group it does not know; it never fails on bad
// input, it reads what it can.

#include "formats/ReadError.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace formats {

// Layout units of QTextDocument are pixels at 96 per inch; RTF measures in twips (1440 per inch).
inline constexpr double kTwipsPerPixel = 15.0;

// True when text starts (after blanks) with "{\rtf".
bool isRtf(const QString &text);

// Replaces doc's content with the RTF in rtf. Characters of rtf above U+007F are taken as they
// are (a field value); a file's bytes should first be decoded as CP874 (readRtfFile does that).
void rtfToDocument(const QString &rtf, QTextDocument &doc);

// A field value into doc: RTF when it is RTF, otherwise plain text.
void setRichText(QTextDocument &doc, const QString &fieldValue);

// doc as RTF: ANSI code page 874, Thai font charset, characters CP874 holds as \'xx and all
// others as \uN. Pure ASCII, ready to store in a text field or a file.
QString documentToRtf(const QTextDocument &doc);

// The RTF text of an .rtf file (its bytes decoded as CP874), to store in a field as it is;
// throws ReadError when the file cannot be read, is not RTF or is cut short (a group left open).
QString loadRtfText(const QString &fileName);
// Reads an .rtf file into doc; throws ReadError as loadRtfText does.
void readRtfFile(const QString &fileName, QTextDocument &doc);
// Writes doc as an .rtf file; throws WriteError.
void writeRtfFile(const QString &fileName, const QTextDocument &doc);

} // namespace formats
