#pragma once
// What several benchmarks share: the process's resident memory, and the registration system's
// student workbook of a given size.

#include <QByteArray>
#include <QFile>
#include <QLatin1Char>
#include <QString>

#include <xlsxwriter.h>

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
    lxw_workbook *wb = workbook_new(file.toUtf8().constData());
    lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
    for (int c = 0; c < 46; ++c) {
        worksheet_write_string(ws, 0, lxw_col_t(c), "หัว", nullptr);
        worksheet_write_string(ws, 1, lxw_col_t(c), QStringLiteral("H%1").arg(c + 1).toUtf8().constData(), nullptr);
    }
    for (int r = 0; r < rows; ++r) {
        const auto put = [&](int col, const QString &text) { worksheet_write_string(ws, lxw_row_t(r + 2), lxw_col_t(col - 1), text.toUtf8().constData(), nullptr); };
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
    workbook_close(wb);
}

} // namespace bench
