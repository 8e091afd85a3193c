#pragma once
// Logs every warning and error message box the program shows (whichever window opens it: the
// program's message dialog, a prompter, a plain QMessageBox), with the window it belongs to, under
// "zorv.ui". Installed once on the application by main().

class QCoreApplication;

namespace ui {

void logShownMessages(QCoreApplication &app);

} // namespace ui
