// The older program's school particulars (Station.ini) and its PP2 and PP7 templates (see
// OlderImport.h).
#include "exchange/classio/Log.h"
#include "exchange/classio/OlderImport.h"
#include "exchange/classio/OlderImportFiles.h"

#include "core/CheckedFile.h"
#include "core/Cp874.h"
#include "core/Feedback.h"
#include "core/FileLookup.h"
#include "db/Database.h"
#include "formats/Dbf.h"
#include "formats/ReadError.h"
#include "formats/Spreadsheet.h"
#include "printing/TemplateStore.h"
#include "school/SchoolRecord.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace exchange {

namespace {

struct TemplateTarget {
    const char *source;
    const char *target;
};
const TemplateTarget kTemplateTargets[] = {
    {"PP2/Std_2", "Report/PP2STD2/"}, {"PP2/Std_3", "Report/PP2STD3/"}, {"PP7/Std_1", "Report/PP7STD1/"},
    {"PP7/Std_2", "Report/PP7STD2/"}, {"PP7/Std_3", "Report/PP7STD3/"},
};

} // namespace

bool OlderImport::importStation(const QString &root, bool recode, QStringList &log)
{
    const QString wanted = olderStationPath(root);
    const QString path = formats::findFileNoCase(wanted);
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        log.append(formats::ReadError::cannotOpen(path).message());
        return false;
    }
    QString text = formats::decodeTextFile(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (recode)
        for (QString &l : lines)
            l = core::redecodeAsCp874(l);
    // A short file writes the lines it has; the others keep what the record holds.
    school::SchoolRecord current;
    if (!school::loadSchoolRecord(m_db, QStringLiteral("Read"), {}, current))
        return false;
    QStringList full{lines.value(0)};
    for (int i = 1; i <= 12; ++i)
        full << (i < lines.size() ? lines[i] : current.st[size_t(i)]);
    school::SchoolRecord written;
    return school::loadSchoolRecord(m_db, QStringLiteral("Write"), full, written);
}

void OlderImport::importTemplates(const QString &formDir, QStringList &log)
{
    if (m_progress)
        m_progress->begin(QFileInfo(formDir).fileName(), 23);
    int position = 0;
    for (const TemplateTarget &t : kTemplateTargets) {
        ++position;
        const QString sourceDir = core::findPathNoCase(formDir, QLatin1String(t.source));
        if (sourceDir.isEmpty())
            continue;
        if (m_progress)
            m_progress->setValue(position);
        // The family whose seed folder this is, so that the store gets the template too.
        const printing::TemplateFamily *family = nullptr;
        for (const printing::TemplateFamily &f : printing::templateFamilies())
            if (f.folder.compare(QLatin1String(t.target), Qt::CaseInsensitive) == 0)
                family = &f;
        const QString existing = core::findPathNoCase(m_appPath, QLatin1String(t.target));
        const QString targetDir =
            withSlash(existing.isEmpty() ? m_appPath + (family ? family->folder : QLatin1String(t.target)) : existing);
        QDir().mkpath(targetDir);
        QStringList files;
        core::listFolderEntries(sourceDir, files);
        for (const QString &name : std::as_const(files)) {
            if (!printing::isSeedFile(name))
                continue;
            // A backup or a copy the older program left beside its templates ("A.fr3.bak") is
            // no template: copied, the next reset of the family would store it as one.
            if (!isOlderTemplateFile(name)) {
                log.append(QStringLiteral("ข้ามแฟ้ม %1: ไม่ใช่แบบพิมพ์ (ชื่อไม่ได้ลงท้ายด้วย .fr3)").arg(name));
                continue;
            }
            // The copy of an earlier import stays until the new one is whole: a reset of the
            // family seeds from it.
            const QString to = targetDir + QStringLiteral("Ulvo_") + name;
            if (const QString reason = core::copyFileWhole(withSlash(sourceDir) + name, to); !reason.isEmpty()) {
                qCWarning(lcOlder).noquote() << "cannot copy template" << name << "to" << to << reason;
                log.append(QStringLiteral("คัดลอกแบบพิมพ์ %1 ไม่ได้: %2").arg(name, reason));
                continue;
            }
            if (!family)
                continue;
            QFile in(to);
            if (!in.open(QIODevice::ReadOnly))
                continue;
            try {
                printing::storeTemplate(m_db, family->code, printing::seedName(QStringLiteral("Ulvo_") + name),
                                        in.readAll());
            } catch (const db::Error &e) {
                core::logCaught(lcExchangeClassio, QStringLiteral("OlderImport::importTemplates"), e);
                qCWarning(lcOlder).noquote() << "cannot store template" << name << e.message();
                log.append(QStringLiteral("เก็บแบบพิมพ์ %1 ไม่ได้: %2").arg(name, e.message()));
            }
        }
    }
    if (m_progress)
        m_progress->end();
}

} // namespace exchange
