// The class window's menu เครื่องมือ → นำเข้าผลการสอบ O-NET แฟ้ม Excel จาก สทศ. (ids::ONetMenu) of
// levels B and C: the O-NET result files of the national testing office, one entry per year,
// the older years in a submenu of their own (ids::ONetOlderMenu).

#include "exchange/ui/CommandSupport.h"
#include "exchange/ui/ExchangeCommands.h"

#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ClassWindow.h"
#include "curriculum/ONetImport.h"
#include "curriculum/ui/CurriculumCommands.h"
#include "exchange/ColumnMapping.h"
#include "exchange/ui/ExchangeIds.h"
#include "exchange/ui/ImportDialogs.h"
#include "formats/ReadError.h"
#include "school/AppContext.h"
#include "school/Level.h"
#include "ui/MenuItemColours.h"

#include <QMenu>

namespace exchange::ui {

void ExchangeCommands::addONetImportMenu()
{
    const curriculum::Cohort cohort = m_w.cohort();
    // Levels B and C: the O-NET result files of the national testing office, one entry per year.
    const QList<curriculum::ONetImportItem> onet = curriculum::onetImportItems(cohort);
    if (!onet.isEmpty()) {
        const QString &onetMenu = ids::ONetMenu;
        QMenu *onetItems = m_w.addSubmenu(classwin::ids::ToolsMenu, onetMenu, QStringLiteral("นำเข้าผลการสอบ O-NET แฟ้ม Excel จาก สทศ."));
        // Level B draws the submenu's item in yellow (blue while selected) so that it stands out.
        const bool highlighted = school::PerLevel<bool>{false, true, false}.of(cohort.shellLevel());
        if (onetItems && highlighted)
            ::ui::setItemColours(onetItems->menuAction(), {QColor(255, 255, 0), QColor(0, 0, 255), QColor(0, 0, 255), QColor(255, 255, 255)});
        for (const curriculum::ONetImportItem &i : onet) {
            QString menu = onetMenu;
            if (!i.parent.isEmpty()) {
                menu = ids::ONetOlderMenu;
                if (!m_w.menu(menu))
                    m_w.addSubmenu(onetMenu, menu, i.parent);
            }
            m_w.addItem(menu, i.name, i.caption);
            m_w.setCommand(i.name, [this, i] { importONet(i); });
        }
    }
}

void ExchangeCommands::importONet(const curriculum::ONetImportItem &item)
{
    db::Database &db = m_w.app().database();
    const curriculum::Cohort cohort = m_w.cohort();
    const curriculum::ONetColumns cols = curriculum::onetColumns(item.layout, cohort);
    const bool mapped = curriculum::isMapped(item.layout);
    // The 5- and 4-subject entries first offer the year's subject set; the import goes on
    // whatever the answer.
    if (!cols.setFirst.isEmpty())
        curriculum::ui::switchONetSet(m_w, cols.setFirst);
    if (m_w.students().isOpen())
        m_w.students().checkBrowseMode();
    const auto run = [&]() {
        TargetChooser chooser(&m_w);
        ImportDataDialog dialog(cohort, chooser, &m_w);
        dialog.hideOptions();
        QStringList labels;
        for (const auto &l : curriculum::onetFieldLabels(cohort))
            labels << l.second;
        chooser.setTargets(labels);
        const QStringList files = openFiles(false);
        if (files.isEmpty())
            return false;
        formats::StringGrid grid;
        try {
            loadImportFile(grid, files.first());
        } catch (const formats::ReadError &e) {
            core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importONet"), e);
            m_w.prompter().warn(e.message());
            return true;
        }
        if (refusedAsMisreadUtf8(files.first(), grid))
            return true;
        if (mapped)
            curriculum::labelMappedLayout(grid, cohort, item.layout);
        else
            curriculum::labelFixedLayout(grid, cohort, item.layout);
        dialog.setGrid(grid);
        if (!showMapping(dialog) || !m_w.prompter().confirm(kImportQuestion))
            return true;
        const formats::StringGrid rows = dialog.grid();
        curriculum::ONetImportOutcome out;
        if (runImport(m_w, [&](core::Progress *p) { out = curriculum::importONet(db, cohort, rows, item.layout, p); })) {
            try {
                m_w.students().refresh();
                m_w.record().onet().refresh();
            } catch (const db::Error &caught) {
                core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importONet"), caught);
            }
            m_w.prompter().inform(out.summary());
        }
        return true;
    };
    const bool fileChosen = run();
    // The yearly layouts end with the recomputation (it asks its own question); the mapped
    // 2554 layouts leave the student rows alone and end when no file was chosen.
    if (!mapped)
        recomputeAll();
    (void)fileChosen;
}

} // namespace exchange::ui
