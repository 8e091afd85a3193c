#pragma once
// The main-menu commands of backup and restore, find-student, copy-curriculum and the maker's
// tools, plugged into the main window.

namespace shell {

class MainWindow;

// Enables and connects menu::BackupToDisk, RestoreFromDisk, FindStudent, CopyCurriculum,
// DatabaseMonitor, AdminInfo, Environment, InternetState and DownloadDatabase.
void installBackupAndToolCommands(MainWindow &main);

// The main menu's backup to disk: asks for the folder and writes one archive.
void backupToDisk(MainWindow &main);
// The main menu's find-student command: the find-student dialog, then the class window of the chosen student.
void findStudentAndOpenClass(MainWindow &main);

} // namespace shell
