#pragma once
// For the test of the end of the program with job news open (tests/printing, JobNewsQuit): with
// ZORV_TEST_JOB_NEWS set, the program shows the main window without its start-up, fills the job
// news window with one line of each kind, follows a job on the print server that CUPS_SERVER
// names (one that may never answer), writes "ready" on standard output and chooses "บันทึก ▸ ออก"
// when a line comes on standard input.

namespace shell {
class MainWindow;
}

namespace app {

// Whether the test asks for it (ZORV_TEST_JOB_NEWS).
bool jobNewsHookAsked();
// Runs the program that way; its exit code.
int runJobNewsHook(shell::MainWindow &main);

} // namespace app
