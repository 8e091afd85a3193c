#include "printing/Pp7AbilityList.h"

#include "core/CheckedFile.h"
#include "core/Cp874.h"
#include "core/FileLookup.h"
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

QString specialAbilitiesPath(const QString &appPath)
{
    const QString found = core::findPathNoCase(appPath, SpecialAbilitiesFile);
    return found.isEmpty() ? appPath + SpecialAbilitiesFile : found;
}

QStringList textLines(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.isEmpty())
        return {};
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

std::optional<QStringList> readSpecialAbilities(const QString &appPath)
{
    QFile f(specialAbilitiesPath(appPath));
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return textLines(core::decodeSettingsText(f.readAll()));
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
    if (std::optional<QStringList> lines = readSpecialAbilities(appPath))
        return *lines;
    saveSpecialAbilities(appPath, defaultSpecialAbilities());
    return defaultSpecialAbilities();
}

} // namespace printing
