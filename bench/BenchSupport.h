#pragma once
// What several benchmarks share: the process's resident memory, and the registration system's
// student workbook of a given size.

#include <QByteArray>
#include <QFile>
#include <QLatin1Char>
#include <QString>

#include "formats/XlsxSheet.h"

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

// A registration-system student workbook: two heading rows of 46 columns, then `rows` students
// alternately of ม.1 and ม.4 (twelve rooms each) with number, identity, name, birth date,
// address, date of entry and parents.
inline void writeRegisList(const QString &file, int rows)
{
    formats::XlsxFile book(file);
    formats::XlsxSheet sheet(book, QString());
    for (int c = 0; c < 46; ++c) {
        sheet.writeText(0, c, QStringLiteral("หัว"));
        sheet.writeText(1, c, QStringLiteral("H%1").arg(c + 1));
    }
    for (int r = 0; r < rows; ++r) {
        const auto put = [&](int col, const QString &text) { sheet.writeText(r + 2, col - 1, text); };
        put(2, QStringLiteral("1-1234-%1").arg(r, 5, 10, QLatin1Char('0')));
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
    }
    book.commit();
}

} // namespace bench
