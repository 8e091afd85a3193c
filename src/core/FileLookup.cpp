/*
 * Finds files by name where the letter case may differ from the disk, and lists a folder's
 * entries. The path search walks down one component at a time, and each step needs the real
 * spelling found by the step before.
 */
#include "core/FileLookup.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace core {

QString findPathNoCase(const QString &folder, const QString &relative)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]+"));
    QString current = folder;
    current.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A lone "/" is kept, since chopping it would turn the root into an empty path.
    while (current.size() > 1 && current.endsWith(QLatin1Char('/')))
        current.chop(1);
    if (!QFileInfo::exists(current))
        return {};
    for (const QString &part : relative.split(separators, Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        const QString prefix = current.endsWith(QLatin1Char('/')) ? current : current + QLatin1Char('/');
        // ".." is appended as it stands and not resolved. An exact name avoids reading the folder
        // at all.
        if (part == QLatin1String("..") || QFileInfo::exists(prefix + part)) {
            current = prefix + part;
            continue;
        }
        const QStringList entries = QDir(current).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        QString found;
        // Sorted by name, so the choice is repeatable when entries differ only in case.
        for (const QString &entry : entries) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                found = entry;
                break;
            }
        }
        if (found.isEmpty())
            return {};
        current = prefix + found;
    }
    return current;
}

void listFolderEntries(const QString &folder, QStringList &list)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &info : entries) {
        // Folders stay only when their name begins with a dot.
        if (!info.isDir() || info.fileName().startsWith(QLatin1Char('.')))
            list.append(info.fileName());
    }
}

} // namespace core
