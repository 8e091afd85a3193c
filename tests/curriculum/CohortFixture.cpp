#include "CohortFixture.h"

namespace curriculumtest {

namespace {
QString subjectColumns()
{
    QString s = QStringLiteral("Status varchar(20), PLLINK varchar(20), SCLINK varchar(20), Class varchar(10), Term varchar(2), "
                               "OBCODE varchar(20), DESCODE varchar(20), EDCODE varchar(20), ENCODE varchar(20), "
                               "DEST varchar(50), DESE varchar(50)");
    for (const char *c : {"SY1", "SY2", "SY3", "SY4", "SYT1", "SYT2", "SYT3", "SYT4", "SYP", "SYS", "SYF", "SYE", "SYT"})
        s += QStringLiteral(", %1 decimal(7,2) default 0").arg(QLatin1String(c));
    return s;
}
} // namespace

CohortDb::CohortDb(const QString &level, const QString &year) : db(QStringLiteral(":memory:")), c{level, year}
{
    QString stu = QStringLiteral("SCLINK varchar(20), Status varchar(20), PLLINK varchar(20), DEST varchar(50), "
                                 "LICENSE varchar(20), IDCODE varchar(40), SNAME varchar(50), FNAME varchar(80), LNAME varchar(50)");
    for (int i = 1; i <= 6; ++i)
        stu += QStringLiteral(", Year0%1 varchar(10), CGPA0%1 Boolean default 0").arg(i);
    stu += QStringLiteral(", leAUnit decimal(5,2), leAPass decimal(5,2), leBUnit decimal(5,2), leBPass decimal(5,2)");
    for (const char *c : {"LeTPERCENT", "LeTUnit", "LeTGP", "LeTGP80", "LeTGP20", "LeGP"})
        stu += QStringLiteral(", %1 decimal(7,2) default 0").arg(QLatin1String(c));
    const auto make = [&](const QString &suffix, const QString &cols) {
        db.execScript(QStringLiteral("CREATE TABLE %1 (%2, STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)").arg(c.quoted(suffix), cols));
    };
    make(QStringLiteral("Student"), stu);
    const QString subj = subjectColumns() + QStringLiteral(", EduSort decimal(7,2) default 0, EdUnit decimal(7,2) default 0, "
                                                           "GPP varchar(5), GPS varchar(5), GP varchar(5), GPSTR varchar(5)");
    for (int g = 1; g <= (c.isA() ? 6 : 3); ++g)
        for (int t = 1; t <= (c.isA() ? 1 : 2); ++t) {
            make(c.subjectSuffix(g, t, false), subj);
            make(c.subjectSuffix(g, t, true), subj);
        }
    QString tpl = subjectColumns();
    for (int i = 0; i <= 8; ++i)
        tpl += QStringLiteral(", SGP%1 decimal(7,2) default 0").arg(i);
    tpl += QStringLiteral(", EduSort decimal(7,2) default 0, EdUnit decimal(7,2) default 0, GP varchar(5), GPSTR varchar(5)");
    make(QStringLiteral("Edu_00"), tpl);
    make(QStringLiteral("Edu_AB"), tpl);
    make(QStringLiteral("Edu_Plan"), QStringLiteral("PLLINK varchar(20), DEST varchar(50), DESE varchar(50)"));
    QString onet = QStringLiteral("SCLINK varchar(20), IDCODE varchar(40), LICENSE varchar(20), SNAME varchar(50), "
                                  "FNAME varchar(80), LNAME varchar(50)");
    for (int k = 1; k <= 10; ++k)
        onet += QStringLiteral(", EDCODE%1 varchar(20), DEST%1 varchar(50), SYT%1 varchar(7), SYE%1 varchar(7)").arg(k);
    make(QStringLiteral("Edu_O_NET"), onet);
}

void CohortDb::addStudent(const QString &sclink, const QString &plan, const QString &status)
{
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, Status, PLLINK, LICENSE, Year01, Year02, Year03, Year04, Year05, Year06) "
                           "VALUES (?, ?, ?, ?, '2560', '2561', '2562', '2563', '2564', '2565')")
                .arg(c.quoted(QStringLiteral("Student"))),
            {sclink, status, plan, sclink});
}

void CohortDb::addSubject(const QString &suffix, const QString &sclink, const QString &edcode, const QVariant &gp,
                          const QVariant &unit, const QString &status, const QString &descode)
{
    db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, GP, EDUNIT, Status, DESCODE) VALUES (?, ?, ?, ?, ?, ?)")
                .arg(c.quoted(suffix)),
            {sclink, edcode, gp, unit, status, descode.isNull() ? QVariant() : QVariant(descode)});
}

void CohortDb::addArea(const QString &sclink, const QString &code)
{
    db.exec(QStringLiteral("INSERT INTO %1 (Status, SCLINK, EDCODE) VALUES ('AV', ?, ?)").arg(c.quoted(QStringLiteral("Edu_AB"))),
            {sclink, code});
}

QString CohortDb::firstCounted() const { return c.isA() ? QStringLiteral("Edu_4A") : QStringLiteral("Edu_1A1"); }

QVariant CohortDb::value(const QString &sql, const QVariantList &values) { return db.scalar(sql, values); }

QString CohortDb::dump(const QString &suffix)
{
    QString out;
    for (const QVariantList &row : db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(c.quoted(suffix)))) {
        for (const QVariant &v : row)
            out += (v.isNull() ? QStringLiteral("<null>") : v.toString()) + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

void CohortDb::set(const QString &suffix, const QString &assignments, const QVariantList &values)
{
    db.exec(QStringLiteral("UPDATE %1 SET %2").arg(c.quoted(suffix), assignments), values);
}

} // namespace curriculumtest
