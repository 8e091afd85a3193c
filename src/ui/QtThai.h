#pragma once
// Thai texts for Qt's own dialogs and menus: standard buttons ("ใช่", "ไม่ใช่", "ตกลง",
// "ยกเลิก"), the file and folder chooser, the print and page-setup dialogs, the edit menus of
// text fields, the colour and font dialogs.

namespace ui {

// Installs the translation into the running application (once; later calls do nothing).
// Returns false when the built-in translation could not be loaded.
bool installQtThai();

} // namespace ui
