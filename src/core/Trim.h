#pragma once

#include <QString>

namespace core {

// Trims blanks and control characters (everything up to U+0020) at both ends.
QString trimControl(const QString &text);

// Whether a text holds nothing a reader sees: only blanks, control characters and invisible
// format characters (zero-width space, zero-width joiner and non-joiner, word joiner, byte-order
// mark). Such a text counts as blank where a typed value decides something (a new row).
bool isBlankText(const QString &text);

} // namespace core
