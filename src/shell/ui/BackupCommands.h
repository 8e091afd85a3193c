#pragma once
// The main-menu commands of backup and restore, find-student, copy-curriculum and the maker's
// tools, plugged into the main window.

namespace shell {

class MainWindow;

// Enables and connects "Backuptodisk1", "Restorefromdrive1", "N30", "N6", "ToolsDB1",
// "AdminInfo1", "est1", "GetInternetconnectedstate1" and "DownloadDatabaseFromServer1".
void installBackupAndToolCommands(MainWindow &main);

// The main menu's backup to disk: asks for the folder and writes one archive.
void backupToDisk(MainWindow &main);
// The main menu's find-student command: the find-student dialog, then the class window of the chosen student.
void findStudentAndOpenClass(MainWindow &main);

} // namespace shell
