#pragma once
// The program's modules: parts in files of their own (the camera, the report scripts' JavaScript
// engine), loaded the first time they are needed so that the libraries they bring are not mapped
// at the program's start.

#include <QFunctionPointer>
#include <QString>

namespace core {

// The path of the running executable, and its folder ending with "/"; both may be asked before
// the application object exists (the start of main()).
QString programFilePath();
QString programFolder();

// The exported function `entry` of the module file `fileName`, looked for beside the program (a
// portable copy), in the program's library folder (the package's lib/zorv/), and, for the programs
// of a build (tests, benches, the program run from there), in the build's folder of modules.
// Null when none loads; `error` then says where it was looked for and why it failed.
QFunctionPointer moduleEntry(const QString &fileName, const char *entry, QString *error);

} // namespace core
