// The registration system's student list: a 2,000-row workbook read, staged and moved into its
// cohorts (ม.1 and ม.4, 1,000 each), against plain prepared inserts of the same rows into the same
// student tables in one transaction. Prints the times and, last, "ratio N.NN" = import time ÷
// plain time.
#include "BenchSupport.h"
#include "db/Database.h"
#include "formats/Spreadsheet.h"
#include "exchange/classio/StudentLists.h"
#include "school/TableEngine.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int rows = 2000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("regis.xlsx"));
    bench::writeRegisList(file, rows);

    db::Database a(dir.filePath(QStringLiteral("import.db")));
    db::Database b(dir.filePath(QStringLiteral("plain.db")));
    for (db::Database *d : {&a, &b}) {
        school::checkTables(*d, QString(), QStringLiteral("0"), QStringLiteral("std"), QStringLiteral("0000"));
        for (const char *g : {"_std_1_", "_std_2_", "_std_3_"})
            school::checkTables(*d, QString(), QStringLiteral("0"), QLatin1String(g), QStringLiteral("2568"));
    }

    QElapsedTimer t;
    t.start();
    const exchange::SheetCells sheet = exchange::readWorkbook(file);
    const double readMs = double(t.nsecsElapsed()) / 1e6;
    exchange::stageStudentList(a, exchange::StudentList::Regis, 2566, sheet);
    exchange::writeRoomCounts(a, QStringLiteral("Y_2566_Regis"));
    for (const char *cls : {"ม.1", "ม.4"})
        exchange::moveStagedClass(a, QStringLiteral("Y_2566_Regis"), QString::fromUtf8(cls), 2566, false, true);
    const double importMs = double(t.nsecsElapsed()) / 1e6;

    t.restart();
    {
        db::Transaction tx(b);
        db::Statement st2 = b.prepare(QStringLiteral("INSERT INTO Y_2568_Std_2_Student (SCLINK, LICENSE, IDCODE, SNAME, FNAME, LNAME, BDATE, BMONTH, BYEAR, Sex, Nation, Religion, MADD0, Start, FFNAME, MFNAME, ROOM01, Status, PLLINK, DEST) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        db::Statement st3 = b.prepare(QStringLiteral("INSERT INTO Y_2568_Std_3_Student (SCLINK, LICENSE, IDCODE, SNAME, FNAME, LNAME, BDATE, BMONTH, BYEAR, Sex, Nation, Religion, MADD0, Start, FFNAME, MFNAME, ROOM01, Status, PLLINK, DEST) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int r = 0; r < rows; ++r) {
            db::Statement &st = r % 2 ? st2 : st3;
            st.reset();
            st.bindAll({QStringLiteral("%1").arg(r / 2 + 1, 5, 10, QLatin1Char('0')), QString::number(10000 + r), QStringLiteral("1-1234-%1").arg(r, 5, 10, QLatin1Char('0')),
                        QStringLiteral("ด.ช."), QStringLiteral("ชื่อ%1").arg(r), QStringLiteral("นามสกุล%1").arg(r), QStringLiteral("5"), QStringLiteral("มกราคม"),
                        QStringLiteral("2555"), QStringLiteral("ชาย"), QStringLiteral("ไทย"), QStringLiteral("พุทธ"), QStringLiteral("%1 หมู่ที่ 3  ").arg(r),
                        QStringLiteral("16 พฤษภาคม 2566"), QStringLiteral("พ่อ%1").arg(r), QStringLiteral("แม่%1").arg(r), QString::number(r % 12 + 1),
                        QStringLiteral("นักเรียน"), QStringLiteral("0001"), QStringLiteral("สามัญ")});
            st.exec();
        }
        tx.commit();
    }
    const double plainMs = double(t.nsecsElapsed()) / 1e6;
    std::printf("rows %d\n", rows);
    std::printf("import %.1f ms (reading the workbook %.1f ms, staging, room counts, the move of two classes)\n", importMs, readMs);
    std::printf("plain insert %.1f ms\n", plainMs);
    std::printf("ratio %.2f\n", importMs / plainMs);
    return 0;
}
