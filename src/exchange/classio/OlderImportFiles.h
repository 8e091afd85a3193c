#pragma once
// What the steps of the older program's import share: its logging category and the lookup of
// files in folders whose names ignore letter case.

#include <QHash>
#include <QLoggingCategory>
#include <QString>

namespace exchange {

Q_DECLARE_LOGGING_CATEGORY(lcOlder)

// The path with a closing "/" (and "/" for every separator).
QString withSlash(const QString &path);
// The files of a folder by their lower-case names (older folders ignore letter case); one
// listing instead of one per student.
QHash<QString, QString> filesByLowerName(const QString &folder);
QString lookUp(const QHash<QString, QString> &files, const QString &name);

} // namespace exchange
