// The class window's item เครื่องมือ → บันทึก ปพ.3 ลงแฟ้ม BookPPxxxx.xlsx (ปพ.3 Online)
// (ids::Pp3OnlineByLevel): the PP3-online list written as BookPP<year>.xlsx and .xls.

#include "exchange/ui/CommandSupport.h"
#include "exchange/ui/ExchangeCommands.h"

#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ClassWindow.h"
#include "exchange/classio/RegisExports.h"
#include "formats/ReadError.h"
#include "exchange/ui/ExchangeIds.h"
#include "school/AppContext.h"

#include <QDir>
#include <QFile>

namespace exchange::ui {

// Puts the command in the tools menu under an id picked by level; only the caption differs between
// primary and the other levels. The handler asks the window for its cohort again when it runs.
void ExchangeCommands::addPp3OnlineItem()
{
    const curriculum::Cohort cohort = m_w.cohort();
    const QString item = QLatin1String(ids::Pp3OnlineByLevel.of(*cohort.level));
    m_w.addItem(classwin::ids::ToolsMenu, item,
                cohort.shellLevel().isPrimary() ? QStringLiteral("บันทึก ปพ.3 ลงแฟ้ม BookPPxxxx.Xlsx (ปพ.3 Online)")
                                                : QStringLiteral("บันทึก ปพ.3 ลงแฟ้ม BookPPxxxx.xlsx (ปพ.3 Online)"));
    m_w.setCommand(item, [this] { exportPp3Online(); });
}

// Writes one list as two workbooks. The rows are fetched and checked for emptiness before the
// not-passed question, so nobody is asked about a list with nothing to write. Answering No there
// ends the command before either workbook is begun.
void ExchangeCommands::exportPp3Online()
{
    const curriculum::Cohort cohort = m_w.cohort();
    const QString chosen = saveFile(m_w.app().appPath() + exchange::pp3OnlineName(cohort));
    if (chosen.isEmpty())
        return;
    // Both paths are built from this base, so both formats are tried whichever name was picked in
    // the save dialog.
    const QString base = exchange::pp3OnlineBase(chosen);
    try {
        const exchange::RegisFile file = exchange::pp3OnlineFile(m_w.app().database(), cohort);
        if (file.rows.isEmpty()) {
            m_w.prompter().inform(kNoData);
            return;
        }
        const QStringList notPassed = exchange::pp3OnlineNotPassed(m_w.app().database(), cohort);
        if (!notPassed.isEmpty() && !m_w.prompter().askDefaultNo(exchange::pp3OnlineNotPassedQuestion(notPassed)))
            return;
        QStringList written, skipped;
        for (bool xls : {false, true}) {
            const QString path = base + (xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"));
            // Each path gets its own question, and No skips just that format.
            if (QFile::exists(path) && !m_w.prompter().ask(kOverwriteQuestion)) {
                skipped << QDir::toNativeSeparators(path);
                continue;
            }
            // The inner catch keeps a failure to its own format: when the .xlsx cannot be written,
            // its message joins the skipped list and the .xls is still tried.
            try {
                exchange::writePp3OnlineWorkbook(path, *cohort.level, file, xls);
                written << QDir::toNativeSeparators(path);
            } catch (const formats::FileError &e) {
                core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportPp3Online"), e);
                skipped << e.message();
            }
        }
        reportRegisFiles(written, skipped);
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportPp3Online"), e);
        m_w.prompter().warn(e.message());
    }
}

} // namespace exchange::ui
