#include "school/AppContext.h"
#include "school/Level.h"

#include <stdexcept>

namespace school {

QString &AppContext::MaSt(int n)
{
    QString *fields[] = {&MaSt1, &MaSt2, &MaSt3, &MaSt4, &MaSt5, &MaSt6, &MaSt7, &MaSt8, &MaSt9, &MaSt10, &MaSt11, &MaSt12};
    if (n < 1 || n > 12)
        throw std::out_of_range("MaSt: field number outside 1-12");
    return *fields[n - 1];
}

const QString &AppContext::MaSt(int n) const
{
    return const_cast<AppContext *>(this)->MaSt(n);
}

bool AppContext::openDatabase()
{
    m_db.close();
    try {
        m_db.open(databasePath());
        // A file that is not a database opens lazily; read it once so the failure shows here.
        m_db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const db::Error &) {
        m_db.close();
        return false;
    }
    return m_db.isOpen();
}

bool AppContext::isFactoryGroup() const
{
    return MaUserGroup.compare(QStringLiteral("^^^^^^"), Qt::CaseInsensitive) == 0;
}

bool AppContext::isDesignerGroup() const
{
    return MaUserGroup == QStringLiteral("VuzeDE3");
}

QString AppContext::enterClass(const ClassInfo &cls)
{
    bool ok = false;
    const int year = MaStYEAR.trimmed().toInt(&ok);
    if (!ok)
        throw std::invalid_argument("the academic year is not a whole number");
    SwMaStYEAR = MaStYEAR;
    MessageOfCLASS.clear();
    MaStYEAR = yearText(year + cls.offset);
    MessageOfBill = cls.levelCode;
    return MaStYEAR;
}

QString AppContext::enterClass(const ClassInfo &cls, int cohortYear)
{
    SwMaStYEAR = MaStYEAR;
    MessageOfCLASS.clear();
    MaStYEAR = yearText(cohortYear);
    MessageOfBill = cls.levelCode;
    return MaStYEAR;
}

void AppContext::leaveClass()
{
    if (!SwMaStYEAR.isEmpty())
        MaStYEAR = SwMaStYEAR;
    SwMaStYEAR.clear();
}

} // namespace school
