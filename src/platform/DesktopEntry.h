#pragma once
// Shortcuts: an XDG ".desktop" entry stands in for a shell link.

#include <QString>

namespace platform {

enum class ShortcutType { Desktop, QuickLaunch, SendTo, StartMenu, OtherFolder };

// The user's desktop folder without a trailing separator ($ZORV_DESKTOP_DIR overrides it, for
// tests and kiosks; otherwise XDG's desktop folder).
QString desktopFolder();

// The entry file name of a shortcut named `description` ("Zorv" → "Zorv.desktop"): the file-name
// part of the description with its extension replaced.
QString shortcutFileName(const QString &description);

// Writes a desktop entry that starts sourceFileName with parameters, in the folder of `location`
// (desktop, the applications menu, or `subFolder` itself for OtherFolder; quick launch and
// send-to have no counterpart here and give the empty text). With a working folder the entry
// starts there and shows workingDir + "icon.ico". The file is written whole through the checked
// write or not at all. Returns the full name of the file written, or the empty text when there
// is no folder or the file cannot be written; then `failure` receives what to tell ("เขียนแฟ้ม …
// ไม่ได้: ดิสก์เต็ม (…)").
QString createShortcut(const QString &sourceFileName, ShortcutType location, const QString &subFolder,
                       const QString &workingDir, const QString &parameters, const QString &description,
                       QString *failure = nullptr);

} // namespace platform
