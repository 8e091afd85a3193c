#pragma once
#include <QString>

namespace core {

// The data folder (APP_PATH, ending with "/") that holds F0000.db, the ini files and the
// working folders. Chosen in this order, never by writability alone:
//   1. the environment variable ZORV_HOME;
//   2. the program's own folder when it holds F0000.db or a "portable" marker file;
//   3. $XDG_DATA_HOME/zorv/ (~/.local/share/zorv/).
// programDir is the folder of the executable (QCoreApplication::applicationDirPath()).
QString resolveAppPath(const QString &programDir);

// Appends "/" when missing and turns "\" separators into "/".
QString normalizeFolder(const QString &path);

} // namespace core
