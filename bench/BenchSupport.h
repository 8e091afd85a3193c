#pragma once
// What several benchmarks share: the process's resident memory, and the registration system's
// student workbook of a given size.

#include <QByteArray>
#include <QFile>
#include <QLatin1Char>
#include <QString>

#include "core/ValueReaders.h"
#include "exchange/classio/StudentLists.h"
#include "formats/XlsxFile.h"
#include "formats/XlsxSheet.h"

#include <QStringList>
#include <initializer_list>
#include <utility>

namespace bench {

// Peak and current resident memory of this process in kB ("VmHWM:", "VmRSS:").
inline long statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Starts the peak resident memory afresh from the present resident memory.
inline void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// A national ID of 13 digits that its reader takes: the twelve digits of `twelve` and the check
// digit that agrees with them, in the dashed groups schools write ("1-1234-00000-01-6").
inline QString nationalId(qint64 twelve)
{
    const QString digits = QStringLiteral("%1").arg(twelve, 12, 10, QLatin1Char('0'));
    for (int check = 0; check <= 9; ++check)
        if (const QString id = digits + QString::number(check); core::nationalIdCheckDigitRight(id))
            return QStringLiteral("%1-%2-%3-%4-%5").arg(id.left(1), id.mid(1, 4), id.mid(5, 5), id.mid(10, 2), id.right(1));
    return {};
}

// A registration-system student workbook: a title row and the 46 headings of the list, then
// `rows` students alternately of ม.1 and ม.4 (twelve rooms each). A thin list holds number,
// identity, name, birth date, address, date of entry and parents; a full-width one fills every
// column with what the registration system writes there, at the length it writes it.
inline void writeRegisList(const QString &file, int rows, bool fullWidth = false)
{
    formats::XlsxFile book(file);
    formats::XlsxSheet sheet(book, QString());
    const QStringList headings = exchange::stagingCaptions(exchange::StudentList::Regis);
    sheet.writeText(0, 0, QStringLiteral("ข้อมูลนักเรียน"));
    for (int c = 0; c < headings.size(); ++c)
        sheet.writeText(1, c, headings[c]);
    for (int r = 0; r < rows; ++r) {
        const auto put = [&](int col, const QString &text) { sheet.writeText(r + 2, col - 1, text); };
        put(2, nationalId(112340000000 + r));
        put(3, QString::number(10000 + r));
        put(4, QStringLiteral("%1/%2").arg(r % 2 ? QStringLiteral("ม.1") : QStringLiteral("ม.4")).arg(r % 12 + 1));
        put(5, QStringLiteral("ด.ช. ชื่อ%1 นามสกุล%1").arg(r));
        put(6, QStringLiteral("5 ม.ค. 55"));
        put(7, QStringLiteral("ชาย"));
        put(8, QStringLiteral("ไทย"));
        put(9, QStringLiteral("พุทธ"));
        put(14, QString::number(r));
        put(15, QStringLiteral("3"));
        put(23, QStringLiteral("16 พ.ค. 2566"));
        put(26, QStringLiteral("พ่อ%1").arg(r));
        put(32, QStringLiteral("แม่%1").arg(r));
        if (!fullWidth)
            continue;
        const QString id = QStringLiteral("3-1012-%1-45-6").arg(10000 + r);
        put(1, QString::number(r + 1));
        put(5, QStringLiteral("เด็กชาย ศุภวิชญ์%1 ประเสริฐวงศ์ตระกูลสกุลใหญ่").arg(r));
        for (const auto &[col, text] : std::initializer_list<std::pair<int, QString>>{
                 {10, QStringLiteral("ปกติ")},
                 {11, QStringLiteral("16/05/2566 10:32:11")},
                 {12, QStringLiteral("ไม่พิการ")},
                 {13, QStringLiteral("1012%1").arg(r, 7, 10, QLatin1Char('0'))},
                 {16, QStringLiteral("ถนนมิตรภาพ")},
                 {17, QStringLiteral("ซอยบ้านหนองหญ้าปล้อง %1").arg(r % 40)},
                 {18, QStringLiteral("ในเมือง")},
                 {19, QStringLiteral("เมืองนครราชสีมา")},
                 {20, QStringLiteral("นครราชสีมา")},
                 {21, QStringLiteral("30000")},
                 {22, QStringLiteral("08%1").arg(r, 8, 10, QLatin1Char('0'))},
                 {24, id},
                 {25, QStringLiteral("นาย")},
                 {27, QStringLiteral("ประเสริฐวงศ์ตระกูล")},
                 {28, QStringLiteral("มีชีวิต")},
                 {29, QStringLiteral("ไทย")},
                 {30, id},
                 {31, QStringLiteral("นาง")},
                 {33, QStringLiteral("ประเสริฐวงศ์ตระกูล")},
                 {34, QStringLiteral("มีชีวิต")},
                 {35, QStringLiteral("ไทย")},
                 {36, id},
                 {37, QStringLiteral("นาง")},
                 {38, QStringLiteral("ผู้ปกครอง%1").arg(r)},
                 {39, QStringLiteral("รับจ้างทั่วไป")},
                 {40, QStringLiteral("09%1").arg(r, 8, 10, QLatin1Char('0'))},
                 {41, QStringLiteral("มารดา")},
                 {42, QString::number(140 + r % 30)},
                 {43, QString::number(35 + r % 25)},
                 {44, QStringLiteral("โรงเรียนบ้านหนองหญ้าปล้องวิทยาคม %1").arg(r % 50)},
                 {45, QStringLiteral("ป.6")},
                 {46, r % 2 ? QStringLiteral("ม.1") : QStringLiteral("ม.4")}})
            put(col, text);
    }
    book.commit();
}

} // namespace bench
