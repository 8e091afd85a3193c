/*
 * Parses the embedded title list on first use, keeps it for the life of the program, and copies it
 * into a database table whose row count falls short of it.
 */
#include "school/NameTitles.h"

#include <QFile>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initSchoolResources() { Q_INIT_RESOURCE(school); }

namespace school {

const QList<NameTitle> &nameTitles()
{
    static const QList<NameTitle> list = [] {
        initSchoolResources();
        QList<NameTitle> out;
        QFile f(QStringLiteral(":/school/NameTitles.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return out;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &line : lines) {
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            // Splits at the first tab; a line with no tab, or with nothing before it, is skipped.
            if (tab > 0)
                out << NameTitle{line.left(tab), line.mid(tab + 1)};
        }
        return out;
    }();
    return list;
}

void seedNameTitles(db::Database &db, const QString &table)
{
    const QList<NameTitle> &list = nameTitles();
    if (list.isEmpty())
        throw db::Error(QStringLiteral("ไม่พบรายการคำนำหน้าชื่อในโปรแกรม"));
    const QString t = db::quoteIdent(table.trimmed());
    // Only the row count is compared, so edited titles survive as long as no row is missing.
    if (db.scalar(QStringLiteral("SELECT count(*) FROM ") + t).toLongLong() >= list.size())
        return;
    // Delete and inserts commit together, so a failed insert does not leave a half-filled table.
    db::Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM ") + t);
    db::Statement ins = db.prepare(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (Number, surcode, surname) VALUES (?, ?, ?)"));
    for (int i = 0; i < list.size(); ++i) {
        ins.reset();
        ins.bind(1, QString::number(i + 1)).bind(2, list[i].code).bind(3, list[i].title);
        ins.exec();
    }
    tx.commit();
}

} // namespace school
