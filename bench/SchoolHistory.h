#pragma once
// A school's history in one database: cohort years of all three levels, their tables made by the
// program's table routines and filled the way a school fills them (every student column, a photo
// a student, subject and activity rows). Benchmarks measure how their work grows with it.

#include "db/Database.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace bench {

// Values for a column of the catalogue by its declared type.
inline QVariant valueFor(const QString &type, int row, int col, QRandomGenerator &rng)
{
    const QString t = type.toLower();
    if (t.contains(QLatin1String("blob")))
        return QVariant();
    if (t.startsWith(QLatin1String("decimal")) || t.startsWith(QLatin1String("numeric")) || t.contains(QLatin1String("int")))
        return rng.bounded(10000) / 100.0;
    if (t.startsWith(QLatin1String("bool")))
        return int(rng.bounded(2));
    static const QStringList words = {"สมชาย", "ใจดี", "กรุงเทพมหานคร", "รับราชการ", "ไทย", "พุทธ", "ผ่าน", "081-234-5678"};
    const QString &w = words[(row + col) % words.size()];
    if (t.startsWith(QLatin1String("varchar(")) || t.startsWith(QLatin1String("char("))) {
        const int width = t.mid(t.indexOf('(') + 1).toInt();
        return QString(w + QString::number(row)).left(std::max(1, width));
    }
    return w + QString::number(row);
}

// The insert statement for the named columns of a table (all but STD_ID when none are named),
// with their declared types.
struct Inserter {
    db::Statement st;
    QStringList types;
};
inline Inserter inserter(db::Database &d, const QString &table, const QStringList &only = {})
{
    QStringList cols, marks, types;
    for (const QVariantList &r : d.rows("SELECT name, type FROM pragma_table_info(?)", {table})) {
        const QString c = r[0].toString();
        if (c == QLatin1String("STD_ID") || (!only.isEmpty() && !only.contains(c)))
            continue;
        cols << db::quoteIdent(c);
        marks << "?";
        types << r[1].toString();
    }
    return {d.prepare(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(db::quoteIdent(table), cols.join(','), marks.join(','))),
            types};
}

// `years` cohort years from 2561, each with the three levels' tables made by the table check
// and `students` students a level: every student column filled, one photo of 8-14 KB, ten
// subject rows in each subject table and three in each activity table.
inline void generateHistory(db::Database &d, int years, int students)
{
    QRandomGenerator rng(2567);
    school::ensureGlobalTables(d);
    int next = 0;
    for (int year = 2561; year < 2561 + years; ++year) {
        for (const school::Level *level : school::Level::all()) {
            school::ensureCohortTables(d, *level, year);
            db::Transaction tx(d);
            Inserter student = inserter(d, level->tableName(year, "Student"));
            Inserter photo = inserter(d, level->tableName(year, "Student_SubPicture"), {"SCLINK", level->photoColumn()});
            std::vector<Inserter> subjects;
            QList<int> perStudent;
            for (bool activity : {false, true})
                for (int g = 1; g <= level->gradeCount(); ++g)
                    for (int term = 1; term <= level->termTables(); ++term) {
                        subjects.push_back(inserter(d, level->tableName(year, level->subjectSuffix(g, term, activity))));
                        perStudent << (activity ? 3 : 10);
                    }
            for (int s = 0; s < students; ++s) {
                const QString link = QString("%1").arg(++next, 6, 10, QChar('0'));
                for (int c = 0; c < student.types.size(); ++c)
                    student.st.bind(c + 1, c == 4 ? QVariant(link) : valueFor(student.types[c], s, c, rng));
                student.st.exec();
                QByteArray pic(8000 + int(rng.bounded(6000)), Qt::Uninitialized);
                rng.fillRange(reinterpret_cast<quint32 *>(pic.data()), pic.size() / 4);
                photo.st.bindAll({link, pic});
                photo.st.exec();
                for (size_t t = 0; t < subjects.size(); ++t)
                    for (int k = 0; k < perStudent[qsizetype(t)]; ++k) {
                        Inserter &in = subjects[t];
                        for (int c = 0; c < in.types.size(); ++c)
                            in.st.bind(c + 1, c == 2 ? QVariant(link) : valueFor(in.types[c], k, c, rng));
                        in.st.exec();
                    }
            }
            tx.commit();
        }
    }
}

} // namespace bench
