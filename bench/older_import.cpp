// The older program's folder import: 10 cohort years of level 1, each with 300 students and
// 8 subject rows a student, against plain prepared inserts of the same rows into the same tables
// in one transaction. Prints the times and, last, "ratio N.NN" = import time ÷ plain time.
#include "core/Cp874.h"
#include "db/Database.h"
#include "exchange/classio/OlderImport.h"
#include "school/TableEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

struct Field {
    const char *name;
    int length;
};

// A dBASE III table of character fields.
QByteArray dbf(const QList<Field> &fields, const QList<QStringList> &rows)
{
    int recordLength = 1;
    for (const Field &f : fields)
        recordLength += f.length;
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    QByteArray out(32, '\0');
    out[0] = 0x03;
    const auto put32 = [&](int at, quint32 v) { for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xff); };
    const auto put16 = [&](int at, quint16 v) { out[at] = char(v & 0xff); out[at + 1] = char(v >> 8); };
    put32(4, quint32(rows.size()));
    put16(8, quint16(headerLength));
    put16(10, quint16(recordLength));
    for (const Field &f : fields) {
        QByteArray d(32, '\0');
        const QByteArray n(f.name);
        d.replace(0, n.size(), n);
        d[11] = 'C';
        d[16] = char(f.length);
        out += d;
    }
    out += '\x0d';
    for (const QStringList &r : rows) {
        out += ' ';
        for (int i = 0; i < fields.size(); ++i)
            out += core::encodeCp874(r.value(i)).leftJustified(fields[i].length, ' ', true);
    }
    out += '\x1a';
    return out;
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int years = 10, students = 300, subjects = 8;
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("E0000"));
    const QList<Field> studentFields{{"SCLINK", 5}, {"LICENSE", 10}, {"FNAME", 30}, {"LNAME", 30}, {"STATUS", 20}};
    const QList<Field> subjectFields{{"SCLINK", 5}, {"EDCODE", 10}, {"DEST", 40}, {"GP", 5}, {"SY1", 6}, {"SYT", 6}};
    QList<QStringList> studentRows, subjectRows;
    for (int s = 1; s <= students; ++s) {
        const QString key = QStringLiteral("%1").arg(s, 5, 10, QLatin1Char('0'));
        studentRows << QStringList{key, QString::number(1000 + s), QStringLiteral("ชื่อ%1").arg(s), QStringLiteral("สกุล"), QStringLiteral("นักเรียน")};
        for (int j = 1; j <= subjects; ++j)
            subjectRows << QStringList{key, QStringLiteral("ท1110%1").arg(j), QStringLiteral("วิชาที่ %1").arg(j), QStringLiteral("3"),
                                       QStringLiteral("70"), QStringLiteral("100")};
    }
    QList<exchange::OlderFolder> lines;
    for (int y = 0; y < years; ++y) {
        const QString folder = root + QStringLiteral("/%1").arg(2560 + y);
        write(folder + QStringLiteral("/Std_1/Student.dbf"), dbf(studentFields, studentRows));
        write(folder + QStringLiteral("/Std_1/Edu_1A.dbf"), dbf(subjectFields, subjectRows));
        lines << exchange::OlderFolder{folder, true};
    }

    // The import, cohort tables made beforehand so that both runs write into the same tables.
    db::Database a(dir.filePath(QStringLiteral("import.db")));
    school::ensureStartupTables(a);
    for (int y = 0; y < years; ++y)
        school::checkTables(a, QString(), QStringLiteral("0"), QStringLiteral("_std_1_"), QString::number(2560 + y));
    QElapsedTimer t;
    t.start();
    for (int y = 0; y < years; ++y)
        for (const char *g : {"_std_1_", "_std_2_", "_std_3_"})
            school::checkTables(a, QString(), QStringLiteral("0"), QLatin1String(g), QString::number(2560 + y));
    std::printf("checks alone %.1f ms\n", double(t.nsecsElapsed()) / 1e6);
    t.restart();
    QStringList log;
    exchange::OlderImport job(a, dir.path() + u'/', QString());
    for (const exchange::OlderFolder &line : lines)
        job.run(root, {line}, {false, true, false}, log);
    const double importMs = double(t.nsecsElapsed()) / 1e6;

    // Plain inserts of the same rows.
    db::Database b(dir.filePath(QStringLiteral("plain.db")));
    school::ensureStartupTables(b);
    for (int y = 0; y < years; ++y)
        school::checkTables(b, QString(), QStringLiteral("0"), QStringLiteral("_std_1_"), QString::number(2560 + y));
    t.restart();
    for (int y = 0; y < years; ++y) {
        db::Transaction tx(b);
        db::Statement st = b.prepare(QStringLiteral("INSERT INTO Y_%1_Std_1_Student (SCLINK, LICENSE, FNAME, LNAME, Status) VALUES (?,?,?,?,?)").arg(2560 + y));
        for (const QStringList &r : std::as_const(studentRows)) {
            st.reset();
            st.bindAll({r[0], r[1], r[2], r[3], r[4]});
            st.exec();
        }
        db::Statement su = b.prepare(QStringLiteral("INSERT INTO Y_%1_Std_1_Edu_1A (SCLINK, EDCODE, DEST, GP, SY1, SYT) VALUES (?,?,?,?,?,?)").arg(2560 + y));
        for (const QStringList &r : std::as_const(subjectRows)) {
            su.reset();
            su.bindAll({r[0], r[1], r[2], r[3], r[4].toDouble(), r[5].toDouble()});
            su.exec();
        }
        tx.commit();
    }
    const double plainMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("rows %d (students %d, subject rows %d)\n", years * students * (1 + subjects), years * students, years * students * subjects);
    std::printf("import %.1f ms (with the database checks of each year and the subject order)\n", importMs);
    std::printf("plain insert %.1f ms\n", plainMs);
    std::printf("ratio %.2f\n", importMs / plainMs);
    return 0;
}
