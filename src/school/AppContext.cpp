/*
 * Switches the shared state between the chosen academic year and an open class's cohort year, and
 * opens the school database. A non-empty m_academicYear marks a class as open: enterClass fills
 * it, leaveClass and setAcademicYear empty it.
 */
#include "school/AppContext.h"
#include "school/Catalogue.h"
#include "school/Log.h"
#include "school/Level.h"

#include <stdexcept>

namespace school {

void AppContext::setAcademicYear(const QString &year)
{
    m_year = year;
    m_academicYear.clear();
    m_classText.clear();
    m_level = nullptr;
}

bool AppContext::openDatabase()
{
    m_db.close();
    installColumnKinds();
    // Taken out of the member first, so a connection opened ahead is tried once and then dropped;
    // if it cannot be handed over, the ordinary open below runs.
    const std::unique_ptr<db::OpenAhead> ahead = std::move(m_ahead);
    if (ahead && ahead->handTo(m_db, databasePath()))
        return true;
    try {
        m_db.open(databasePath());
        // A file that is not a database opens lazily; read it once so the failure shows here.
        m_db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const db::Error &caught) {
        core::logCaught(lcSchool, QStringLiteral("AppContext::openDatabase"), caught);
        m_db.close();
        return false;
    }
    return m_db.isOpen();
}

bool AppContext::isFactoryGroup() const
{
    return m_userGroup.compare(QStringLiteral("^^^^^^"), Qt::CaseInsensitive) == 0;
}

bool AppContext::isDesignerGroup() const
{
    return m_userGroup == QStringLiteral("VuzeDE3");
}

QString AppContext::enterClass(const ClassInfo &cls)
{
    bool ok = false;
    const int year = academicYear().trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("the academic year is not a whole number");
    return enterClass(cls, year + cls.offset);
}

QString AppContext::enterClass(const ClassInfo &cls, int cohortYear)
{
    // Must run before m_year changes. With a class already open this yields the kept year, so that
    // class's cohort year does not become the academic one.
    m_academicYear = academicYear();
    m_classText.clear();
    m_year = yearText(cohortYear);
    m_level = cls.level.get();
    return m_year;
}

void AppContext::leaveClass()
{
    if (classOpen())
        m_year = m_academicYear;
    m_academicYear.clear();
}

} // namespace school
