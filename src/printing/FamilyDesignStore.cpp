/*
 * Gives the report designer a template family's list, load, save and save-as by forwarding each
 * call to the template store with the family held by the object. Every call runs inside guarded(),
 * so a db::Error leaves as a report::Error carrying the database's message.
 */
#include "printing/FamilyDesignStore.h"

#include "db/Database.h"
#include "printing/TemplateStore.h"
#include "report/Report.h"

namespace printing {

namespace {

// Hands back whatever the callable returns; exceptions other than db::Error pass through
// unchanged.
template<typename F> auto guarded(F &&f)
{
    try {
        return f();
    } catch (const db::Error &e) {
        throw report::Error(QStringLiteral("ฐานข้อมูลแบบพิมพ์ผิดพลาด: %1").arg(e.message()));
    }
}

} // namespace

QStringList FamilyDesignStore::names()
{
    return guarded([&] {
        QStringList out;
        for (const StoredTemplate &t : listTemplates(m_db, m_family))
            out << t.name;
        return out;
    });
}

QByteArray FamilyDesignStore::load(const QString &name)
{
    return guarded([&] {
        // The first row of the name, as every write of the store updates the first one.
        for (const StoredTemplate &t : listTemplates(m_db, m_family))
            if (t.name == name)
                return t.data;
        // An unknown name throws instead of returning empty bytes, so it can't be taken for an
        // empty template.
        throw report::Error(QStringLiteral("ไม่พบแบบพิมพ์ \"%1\" ใน %2").arg(name, m_family));
    });
}

void FamilyDesignStore::save(const QString &name, const QByteArray &xml)
{
    guarded([&] {
        storeTemplate(m_db, m_family, name, xml);
        return 0;
    });
}

QString FamilyDesignStore::saveAs(const QString &typedName, const report::Report &report)
{
    return guarded([&] { return saveReportAs(m_db, m_family, typedName, report); });
}

} // namespace printing
