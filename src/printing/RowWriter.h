#pragma once
// Appends rows of text values to a work table through one prepared statement; a column the row
// does not name is written as NULL.
//
//   printing::RowWriter out(db, "Student002", {"SCLINK", "Col01", "Col50"});
//   out.write({{"SCLINK", sclink}, {"Col50", "P"}});

#include "db/Database.h"

#include <QMap>
#include <QStringList>

namespace printing {

using WorkRow = QMap<QString, QString>;

class RowWriter {
public:
    RowWriter(db::Database &db, const QString &table, const QStringList &columns) : m_columns(columns)
    {
        QStringList names, marks;
        for (const QString &c : columns) {
            names << db::quoteIdent(c);
            marks << QStringLiteral("?");
        }
        m_st = db::Statement(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(db::quoteIdent(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    }
    void write(const WorkRow &row)
    {
        m_st.reset();
        m_st.clearBindings();
        for (int i = 0; i < m_columns.size(); ++i) {
            const auto it = row.constFind(m_columns[i]);
            m_st.bind(i + 1, it == row.constEnd() ? QVariant() : QVariant(*it));
        }
        m_st.exec();
    }

private:
    QStringList m_columns;
    db::Statement m_st;
};

} // namespace printing
