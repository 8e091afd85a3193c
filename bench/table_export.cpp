// Table exports of a long report: a class list of N pages (a title, a framed header row and 40
// student lines of six columns each), through the table grid into XLSX, XLS, CSV and HTML.
// Each export should take time in proportion to the pages (compare the figures for 100 and 500
// pages: the per-page cost must stay flat).
//
//   bench_table_export [pages=500]   (QT_QPA_PLATFORM=offscreen is set if missing)

#include "report/TableExport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

using namespace report;

namespace {

DisplayItem text(const QString &t, double x, double y, double w, double h, int frame = 0)
{
    DisplayItem it;
    it.type = DisplayItem::Text;
    it.rect = QRectF(x, y, w, h);
    it.font = QFont(QStringLiteral("Laksaman"), 10);
    it.frameSides = frame;
    it.lines = {TextLine{t, QRectF(0, 0, w, h)}};
    return it;
}

PreparedReport classList(int pages)
{
    const double widths[] = {12, 25, 70, 25, 25, 23};
    const QStringList heads = {"ที่", "เลขประจำตัว", "ชื่อ - ชื่อสกุล", "เกรดเฉลี่ย", "หน่วยกิต", "หมายเหตุ"};
    PreparedReport r;
    int student = 0;
    for (int p = 0; p < pages; ++p) {
        PreparedPage page;
        page.size = QSizeF(210, 297);
        page.items << text(QStringLiteral("รายชื่อนักเรียน หน้า %1").arg(p + 1), 10, 10, 180, 8);
        double x = 10;
        for (int c = 0; c < 6; ++c) {
            page.items << text(heads[c], x, 20, widths[c], 6, 15);
            x += widths[c];
        }
        for (int row = 0; row < 40; ++row, ++student) {
            const QStringList values = {QString::number(student + 1), QStringLiteral("%1").arg(10000 + student),
                                        QStringLiteral("ด.ช. นักเรียน %1 ใจดี").arg(student), QStringLiteral("3.25"),
                                        QStringLiteral("%1").arg(20 + student % 7), QString()};
            x = 10;
            for (int c = 0; c < 6; ++c) {
                page.items << text(values[c], x, 26 + row * 6, widths[c], 6, 15);
                x += widths[c];
            }
        }
        r.pages << page;
    }
    return r;
}

void run(int pages)
{
    const PreparedReport r = classList(pages);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    const TableGrid g = tableGrid(r);
    const qint64 grid = t.restart();
    exportXlsx(r, dir.filePath("a.xlsx"));
    const qint64 xlsx = t.restart();
    exportXls(r, dir.filePath("a.xls"));
    const qint64 xls = t.restart();
    exportCsv(r, dir.filePath("a.csv"));
    const qint64 csv = t.restart();
    exportHtml(r, dir.filePath("a.html"));
    const qint64 html = t.restart();
    std::printf("%4d pages, %d rows x %d cols: grid %lld ms, xlsx %lld ms (%lld kB), xls %lld ms (%lld kB), "
                "csv %lld ms, html %lld ms; per page %.2f ms in all\n",
                pages, g.rows, g.cols, grid, xlsx, QFileInfo(dir.filePath("a.xlsx")).size() / 1024, xls,
                QFileInfo(dir.filePath("a.xls")).size() / 1024, csv, html,
                double(grid + xlsx + xls + csv + html) / pages);
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    run(std::max(1, pages / 5));
    run(pages);
    return 0;
}
