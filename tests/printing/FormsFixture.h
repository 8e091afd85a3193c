#pragma once
// A small cohort of any level for the tests of the graduates list, the issuance report, the
// report card and the assessment sheet: students given column by column, subject rows, the
// print work tables made.

#include "db/Database.h"
#include "school/AppContext.h"
#include "school/Level.h"
#include "school/Settings.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"
#include "Pp1Fixture.h"
#include "printing/Pp3Print.h"
#include "report/Report.h"

#include <QMap>
#include <QStringList>

namespace printingtest {

using Columns = QMap<QString, QVariant>;

struct FormsCohort {
    testsupport::TempHome home;
    school::AppContext app;
    const school::Level &level;
    QString year;

    explicit FormsCohort(const school::Level &lv = school::Level::B(), const QString &cohortYear = QStringLiteral("2567"))
        : level(lv), year(cohortYear)
    {
        openFixtureSchool(app, home.path(), level, year, QStringLiteral("บ้านหนองบัววิทยา"), QString());
    }
    db::Database &db() { return app.database(); }
    QString table(const QString &suffix) const { return level.tableName(year, suffix); }
    void set(const QString &zone, const QString &key, const QString &value) { school::writeSetting(db(), zone, key, value); }

    void insert(const QString &suffix, const Columns &cols)
    {
        QStringList names, marks;
        QVariantList vals;
        for (auto it = cols.begin(); it != cols.end(); ++it) {
            names << db::quoteIdent(it.key());
            marks << QStringLiteral("?");
            vals << it.value();
        }
        db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::quoteIdent(table(suffix)), names.join(','), marks.join(',')),
                  vals);
    }
    // An enrolled student; `more` adds or replaces columns.
    qint64 addStudent(const QString &sclink, const QString &fname, const Columns &more = {})
    {
        Columns c{{"SCLINK", sclink}, {"STATUS", QStringLiteral("นักเรียน")}, {"SNAME", QStringLiteral("นาย")},
                  {"FNAME", fname}, {"LNAME", QStringLiteral("ใจดี")}, {"LICENSE", sclink.right(3)},
                  {"IDCODE", QStringLiteral("11002") + sclink + QStringLiteral("001")}, {"SEX", QStringLiteral("ชาย")},
                  {"BDATE", "5"}, {"BMONTH", QStringLiteral("มีนาคม")}, {"BYEAR", "2552"}};
        for (auto it = more.begin(); it != more.end(); ++it)
            c[it.key()] = it.value();
        insert(QStringLiteral("Student"), c);
        return db().lastInsertRowId();
    }
    // One column of the rows of a table, in row order.
    QStringList column(const QString &tableName, const QString &col, const QString &where = QString(), const QVariantList &values = {})
    {
        QStringList out;
        for (const QVariantList &r : db().rows(QStringLiteral("SELECT %1 FROM %2 %3 ORDER BY rowid").arg(col, db::quoteIdent(tableName), where),
                                               values))
            out << r.value(0).toString();
        return out;
    }
};

// The graduates list of the cohort's students in student-number order, as the print button
// prints it for class ม.3 on 31 March 2024.
inline report::PreparedReport pp3Pages(FormsCohort &c)
{
    const printing::Pp3Counts n = printing::stagePp3(c.db(), c.level, c.year, printing::pp3OrderText(printing::Pp3ByStudentNumber, {}));
    report::Report stored;
    stored.loadXml(printing::pp3BuiltInTemplate(c.level));
    auto print = printing::pp3PrintCopy(stored, c.db(), c.level);
    printing::fillPp3(*print, c.app, c.level, c.year, n, printing::Pp3Entry::PrintButton, QDate(2024, 3, 31),
                      printing::schoolHeader(c.app, QStringLiteral("ม.3"), c.year));
    return print->prepare();
}

} // namespace printingtest
