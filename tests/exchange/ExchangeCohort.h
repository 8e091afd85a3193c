#pragma once
// A cohort of one level in a private in-memory database, with helpers to fill a mapping grid,
// write a workbook and read back what the imports wrote.

#include "curriculum/Cohort.h"
#include "db/Database.h"
#include "formats/StringGrid.h"
#include "formats/XlsxSheet.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QStringList>
#include <QVariant>

namespace exchangetest {

struct CohortDb {
    explicit CohortDb(const char *level, const char *year = "2569")
        : db(QStringLiteral(":memory:")), c{*school::Level::byCode(QLatin1String(level)), QLatin1String(year)}
    {
        school::ensureStartupTables(db);
        school::ensureCohortTables(db, c.shellLevel(), c.year.toInt());
    }
    db::Database db;
    curriculum::Cohort c;

    QString t(const QString &suffix) const { return c.quoted(suffix); }
    void student(const QString &sclink, const QString &license, const QString &status = curriculum::kEnrolled)
    {
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, LICENSE, Status, FNAME, LNAME, PLLINK) VALUES (?, ?, ?, 'ก', 'ข', '0001')")
                    .arg(t(QStringLiteral("Student"))),
                {sclink, license, status});
    }
    // A template subject of the cohort (full marks may follow through set()).
    void subject(const QString &cls, const QString &term, const QString &status, const QString &code, int sort = 1)
    {
        db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EDCODE, DEST, EduSort, EDUNIT) "
                               "VALUES ('0001', ?, ?, ?, ?, ?, ?, 1)")
                    .arg(t(QStringLiteral("Edu_00"))),
                {cls, term, status, code, QStringLiteral("วิชา ") + code, sort});
    }
    // A student's subject row.
    void row(const QString &suffix, const QString &sclink, const QString &code, const QString &gp = {})
    {
        db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, EDCODE, Status, GP) VALUES (?, ?, 'A', ?)").arg(t(suffix)),
                {sclink, code, gp});
    }
    void exec(const QString &sqlWithTable, const QString &suffix, const QVariantList &values = {})
    {
        db.exec(sqlWithTable.arg(t(suffix)), values);
    }
    QVariant value(const QString &suffix, const QString &column, const QString &where, const QVariantList &values = {})
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, t(suffix), where), values);
    }
    // Every row of a table as text, for "nothing changed" checks.
    QString dump(const QString &suffix)
    {
        QString out;
        for (const QVariantList &r : db.rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t(suffix)))) {
            for (const QVariant &v : r)
                out += (v.isNull() ? QStringLiteral("<null>") : v.toString()) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
        return out;
    }
};

// A mapping grid: row 0 the targets, row 1 the headings, then the data rows; column 0 is the
// readers' row-number column.
inline formats::StringGrid grid(const QStringList &targets, const QStringList &headings, const QList<QStringList> &rows)
{
    formats::StringGrid g(int(headings.size()) + 1, int(rows.size()) + 2);
    for (int c = 0; c < headings.size(); ++c) {
        g.setCell(c + 1, 0, targets.value(c));
        g.setCell(c + 1, 1, headings[c]);
        for (int r = 0; r < rows.size(); ++r)
            g.setCell(c + 1, r + 2, rows[r].value(c));
    }
    for (int r = 1; r < g.rowCount(); ++r)
        g.setCell(0, r, QString::number(r));
    return g;
}

// Writes a one-sheet workbook of text cells.
inline void writeXlsx(const QString &path, const QList<QStringList> &rows)
{
    formats::XlsxFile book(path);
    formats::XlsxSheet sheet(book, QString());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            sheet.writeText(r, c, rows[r][c]);
    book.commit();
}

} // namespace exchangetest
