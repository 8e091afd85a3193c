/*
 * Adds four entries to a menu that write the report's pages as XLSX, XLS, CSV or HTML. Each entry
 * pairs its own writer with one shared routine that asks for a path, completes the suffix, writes,
 * and shows a report error as a warning. Nothing is exported until an entry is triggered, so the
 * page source must still exist then.
 */
#include "report/ui/TableExportMenu.h"
#include "report/ui/Log.h"

#include "report/Report.h"
#include "report/TableExport.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <functional>

namespace report::ui {

namespace {
void addItem(QMenu *menu, QWidget *parent, const QString &caption, const QString &dialogTitle, const QString &filter,
             const QString &suffix, const std::function<void(const QString &path)> &write)
{
    // Captured by value, since the action runs after addItem has returned; with parent as context,
    // the connection ends when parent is destroyed.
    menu->addAction(caption, parent, [=] {
        QString path = QFileDialog::getSaveFileName(parent, dialogTitle, QString(), filter);
        if (path.isEmpty())
            return;
        // With ".xlsx", a typed "grades" becomes "grades.xlsx", while "grades.XLSX" stays as it
        // is.
        if (!path.endsWith(suffix, Qt::CaseInsensitive))
            path += suffix;
        try {
            write(path);
        } catch (const report::Error &e) {
            core::logCaught(lcReportUi, QStringLiteral("addItem"), e);
            QMessageBox::warning(parent, dialogTitle, e.message());
        }
    });
}
} // namespace

void addTableExports(QMenu *menu, QWidget *parent, PageSource &pages, const QString &title)
{
    // The writers copy this pointer; capturing the reference by value would copy the page source
    // itself.
    PageSource *p = &pages;
    addItem(menu, parent, QStringLiteral("ไฟล์ Excel (XLSX)..."), QStringLiteral("ส่งออกเป็น XLSX"),
            QStringLiteral("Excel (*.xlsx)"), QStringLiteral(".xlsx"),
            [p, title](const QString &path) { exportXlsx(*p, path, title); });
    addItem(menu, parent, QStringLiteral("ไฟล์ Excel 97-2003 (XLS)..."), QStringLiteral("ส่งออกเป็น XLS"),
            QStringLiteral("Excel 97-2003 (*.xls)"), QStringLiteral(".xls"),
            [p, title](const QString &path) { exportXls(*p, path, title); });
    addItem(menu, parent, QStringLiteral("ไฟล์ CSV..."), QStringLiteral("ส่งออกเป็น CSV"), QStringLiteral("CSV (*.csv)"),
            QStringLiteral(".csv"), [p](const QString &path) { exportCsv(*p, path); });
    addItem(menu, parent, QStringLiteral("เว็บเพจ HTML..."), QStringLiteral("ส่งออกเป็น HTML"),
            QStringLiteral("HTML (*.html)"), QStringLiteral(".html"),
            [p, title](const QString &path) { exportHtml(*p, path, title); });
}

} // namespace report::ui
