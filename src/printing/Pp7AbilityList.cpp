/*
 * Keeps an editable list of abilities as a text file in the data folder, one entry a line. Reading
 * tells a missing file from an empty one, and ensureSpecialAbilities writes the defaults only for
 * a missing one. Saving and reading mirror each other through textLines, so a saved list comes
 * back with the same entries.
 */
#include "printing/Pp7AbilityList.h"

#include "core/CheckedFile.h"
#include "core/Cp874.h"
#include "core/FileLookup.h"
#include "core/SystemReason.h"
#include "core/UserError.h"

#include "school/Level.h"

#include <QFile>

namespace printing {

bool keepsSpecialAbilityList(const school::Level &level)
{
    return school::PerLevel<bool>{true, false, false}.of(level);
}

QStringList defaultSpecialAbilities()
{
    return {QStringLiteral("นักกีฬาวอลเลย์บอล"), QStringLiteral("นักกีฬาฟุตบอล"), QStringLiteral("นักกีฬาว่ายน้ำ"),
            QStringLiteral("นักกีฬาขี่จักรยาน"), QStringLiteral("นักกีฬาบาสเกตบอล")};
}

// The fallback joins the folder and the name directly, so appPath must already end with a
// separator.
QString specialAbilitiesPath(const QString &appPath)
{
    const QString found = core::findPathNoCase(appPath, SpecialAbilitiesFile);
    return found.isEmpty() ? appPath + SpecialAbilitiesFile : found;
}

QStringList textLines(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Without this check, split would turn empty text into one blank entry.
    if (t.isEmpty())
        return {};
    // Only one ending is removed: "a\r\n\r\n" gives "a" and a blank line.
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

std::optional<QStringList> readSpecialAbilities(const QString &appPath)
{
    const QString path = specialAbilitiesPath(appPath);
    QFile f(path);
    if (!f.exists())
        return std::nullopt;
    // A file there that cannot be read is not a missing one: the registrar's list is never
    // taken as absent and written over with the defaults.
    QByteArray bytes;
    if (f.open(QIODevice::ReadOnly))
        bytes = f.readAll();
    // Tested after reading because readAll reports no failure itself; a partial read must not pass
    // for the full list.
    if (!f.isOpen() || f.error() != QFileDevice::NoError)
        throw core::UserError(QStringLiteral("อ่านรายการความสามารถพิเศษไม่ได้ จึงไม่ได้เปลี่ยนรายการ\n%1\n%2")
                                  .arg(path, core::systemReason(f.errorString())));
    return textLines(core::decodeSettingsText(bytes));
}

void saveSpecialAbilities(const QString &appPath, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += (line + QStringLiteral("\r\n")).toUtf8();
    const QString path = specialAbilitiesPath(appPath);
    if (const QString reason = core::writeFileWhole(path, bytes); !reason.isEmpty())
        throw core::UserError(QStringLiteral("บันทึกรายการความสามารถพิเศษไม่สำเร็จ\n%1\n%2").arg(path, reason));
}

QStringList ensureSpecialAbilities(const QString &appPath)
{
    // Tests whether a file was found, not whether it has lines, so a list emptied on purpose stays
    // empty.
    if (std::optional<QStringList> lines = readSpecialAbilities(appPath))
        return *lines;
    saveSpecialAbilities(appPath, defaultSpecialAbilities());
    return defaultSpecialAbilities();
}

} // namespace printing
