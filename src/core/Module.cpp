/*
 * Locates the running executable and, from its folder, the module files whose functions are loaded
 * by name at run time.
 */
#include "core/Module.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace core {

QString programFilePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Before the application object: the link the system keeps to the running executable, which
    // is where Qt itself finds it on Linux.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString programFolder()
{
    const QString file = programFilePath();
    QString d = file.isEmpty() ? QString() : QFileInfo(file).path();
    if (!d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

QFunctionPointer moduleEntry(const QString &fileName, const char *entry, QString *error)
{
    const QString program = programFolder();
    // Tried in this order, and the first folder whose file loads and has the entry wins. A program
    // in /usr/bin/ also looks in /usr/bin/../lib/zorv/.
    QStringList folders = {program, program + QStringLiteral("../lib/zorv/")};
    if (program.startsWith(QStringLiteral(ZORV_BUILD_ROOT "/")))
        folders << QStringLiteral(ZORV_BUILD_MODULES "/");
    QStringList failures;
    for (const QString &folder : folders) {
        const QString path = folder + fileName;
        // A missing file is not noted as a failure, so the error can tell "found nowhere" from
        // "found but not loadable".
        if (!QFileInfo::exists(path))
            continue;
        // The QLibrary destructor does not unload the library, so the returned pointer outlives
        // this object.
        QLibrary module(path);
        if (const QFunctionPointer f = module.resolve(entry))
            return f;
        failures << path + QStringLiteral(": ") + module.errorString();
    }
    if (error)
        *error = failures.isEmpty() ? fileName + QStringLiteral(" is in none of ") + folders.join(QStringLiteral(", "))
                                    : failures.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace core
