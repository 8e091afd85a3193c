#pragma once

#include <QString>

namespace core {

// Whether a character is nothing a reader sees: a blank (also the no-break space and every other
// space of Unicode), a control character, or an invisible format character (zero-width space,
// zero-width joiner and non-joiner, word joiner, byte-order mark, direction marks). The one
// definition of blank: trimControl trims these and isBlankText calls a text of them blank.
bool isBlankChar(QChar c);

// Trims blank characters (isBlankChar) at both ends: a cell pasted with a no-break space or a
// zero-width space around its value is the value.
QString trimControl(const QString &text);

// A single line of free text (a name, a religion, an address's line) as pasted from a web page,
// a chat or a spreadsheet: blanks (isBlankChar) trimmed at both ends; inside it the invisible
// format characters (zero-width space, zero-width joiner and non-joiner, word joiner, soft
// hyphen, byte-order mark, direction marks), which no Thai or English text needs, dropped, and
// every other space (a no-break space, a thin or an ideographic one) made the ordinary space,
// one for one. Ordinary spaces stay as they are, never collapsed, and so do a tab and a line
// break inside it (a title kept on two lines). A text of only blanks gives the empty text; a
// text with nothing to mend is given back as it is.
QString lineText(const QString &text);

// A name (a subject's, an activity's, a learning area's, a plan's) as the line reader reads it
// (lineText), for finding a row by its name: a name stored before the reader existed, with a
// zero-width space or a no-break space pasted into it, and the same name stored since, read,
// give the same key. Every look-up by name compares these keys on both sides.
QString nameKey(const QString &name);

// The blank characters (isBlankChar) of the Basic Multilingual Plane that are no control
// character: the spaces of every kind (also the no-break space) and the invisible format
// characters (zero-width space, byte-order mark, direction marks …). A trim by these removes
// what pasted text leaves around a value and keeps tabs and line breaks (SQL trim(X, Y)).
const QString &blanksBesideControls();

// Whether a text holds nothing but blank characters (isBlankChar); the same as
// trimControl(text).isEmpty(). Such a text counts as blank where a typed value decides something
// (a new row).
bool isBlankText(const QString &text);

} // namespace core
