#pragma once
// For bench_startup: with ZORV_STARTUP_PROBE naming a file, the program appends to it one line
// per moment of its start, "<what> <nanoseconds of the monotonic clock>":
//   year-dialog   the first paint of the year dialog (its "เปิด" is then pressed for the user)
//   main-window   the first paint of the main window (the program then ends)
//   window NAME   any other window shown in between (a question the bench's data folder asks)
// Without the variable nothing is installed.

class QApplication;

namespace app {

void installStartupProbe(QApplication &app);

} // namespace app
