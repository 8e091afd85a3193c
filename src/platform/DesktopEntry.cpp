/*
 * Writes freedesktop .desktop files that act as program shortcuts. createShortcut() picks a folder
 * from the shortcut type, derives the file name from the description, builds the entry's text,
 * writes it and marks it executable. Text passes through up to two layers of escaping, first the
 * quoting of the program's path for the Exec line, then the escaping that values of the file get,
 * and the order matters.
 */
#include "platform/DesktopEntry.h"
#include "core/CheckedFile.h"
#include "core/MachineInfo.h"
#include "platform/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

QString desktopFolder()
{
    QString d = qEnvironmentVariable("ZORV_DESKTOP_DIR");
    if (d.isEmpty())
        return core::desktopPath();
    // Trailing slashes go, so "/tmp/desk//" becomes "/tmp/desk", while a lone "/" stays as it is.
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d;
}

QString shortcutFileName(const QString &description)
{
    const QString name = QFileInfo(description).fileName();
    // Only a dot after the first character starts a suffix: "Tool.exe" gives "Tool.desktop", but
    // ".tool" gives ".tool.desktop".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? name.left(dot) : name) + QStringLiteral(".desktop");
}

namespace {

// Quotes one argument of an Exec line (the quoting rules of desktop entry files).
QString execQuote(const QString &arg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    bool needs = arg.isEmpty();
    for (QChar c : arg)
        if (reserved.contains(c))
            needs = true;
    QString a = arg;
    // A percent sign starts a field code in Exec, so it is doubled whether or not the argument
    // needs quotes.
    a.replace(QLatin1Char('%'), QStringLiteral("%%"));
    if (!needs)
        return a;
    QString q;
    for (QChar c : a) {
        // These four stay special inside double quotes. A path a$b becomes "a\$b" here, and
        // valueEscape() then doubles the backslash, giving "a\\$b" in the file.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            q += QLatin1Char('\\');
        q += c;
    }
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Escapes a value of a string key (backslash, newline, tab).
QString valueEscape(QString v)
{
    // Backslashes go first; done later, this would double the ones added for newlines and tabs.
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    v.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return v;
}

} // namespace

QString createShortcut(const QString &sourceFileName, ShortcutType location, const QString &subFolder,
                       const QString &workingDir, const QString &parameters, const QString &description,
                       QString *failure)
{
    QString folder;
    switch (location) {
    case ShortcutType::Desktop: folder = desktopFolder(); break;
    case ShortcutType::StartMenu: folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation); break;
    case ShortcutType::OtherFolder: folder = subFolder; break;
    // These types have no folder here, so the result is empty and `failure` is left untouched, as
    // with an empty subFolder for OtherFolder.
    case ShortcutType::QuickLaunch:
    case ShortcutType::SendTo: break;
    }
    if (folder.isEmpty())
        return {};
    const QString link = shortcutFileName(description);
    // For OtherFolder, subFolder is already the whole folder; for the others it is a level below
    // the chosen one.
    QString full = (!subFolder.isEmpty() && location != ShortcutType::OtherFolder)
                       ? folder + QLatin1Char('/') + subFolder + QLatin1Char('/') + link
                       : folder + QLatin1Char('/') + link;

    QString exec = execQuote(sourceFileName);
    // Parameters are added as given, so they can hold several arguments, and the caller does any
    // quoting they need.
    if (!parameters.isEmpty())
        exec += QLatin1Char(' ') + parameters;
    QString workDir = workingDir;
    QString icon;
    if (!workDir.isEmpty()) {
        QString wd = workDir;
        if (!wd.endsWith(QLatin1Char('/')))
            wd += QLatin1Char('/');
        // The icon is expected in the given working directory: "/opt/app" gives
        // "/opt/app/icon.ico". Without one, the program's own folder becomes the working directory
        // and the Icon line is left out.
        icon = wd + QStringLiteral("icon.ico");
    } else {
        workDir = QFileInfo(sourceFileName).absolutePath();
    }
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    // A description such as ".tool" has no base name, so the whole description serves as the name.
    text += QStringLiteral("Name=") + valueEscape(QFileInfo(description).completeBaseName().isEmpty() ? description : QFileInfo(description).completeBaseName()) + QLatin1Char('\n');
    text += QStringLiteral("Comment=") + valueEscape(description) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + valueEscape(exec) + QLatin1Char('\n');
    text += QStringLiteral("Path=") + valueEscape(workDir) + QLatin1Char('\n');
    if (!icon.isEmpty())
        text += QStringLiteral("Icon=") + valueEscape(icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");

    // An empty reason means the file was written. Only a failed write fills `failure`, which tells
    // it apart from a type without a folder.
    if (const QString reason = core::writeFileWhole(full, text.toUtf8()); !reason.isEmpty()) {
        const QString message = core::writeFailureMessage(full, reason);
        qCWarning(lcPlatform).noquote() << message;
        if (failure)
            *failure = message;
        return {};
    }
    // Desktops start only entries that are marked executable.
    QFile::setPermissions(full, QFile::permissions(full) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return full;
}

} // namespace platform
