#pragma once

#include <QString>

namespace core {

// Trims blanks and control characters (everything up to U+0020) at both ends.
QString trimControl(const QString &text);

} // namespace core
