// The class window's two "School MIS (Quellan)" submenus of levels A and B: in นำเข้า / ส่งออกข้อมูล
// (ids::MisImportMenu) นำเข้าผลการเรียน, the score import of School MIS files (ImportMenu.cpp),
// and นำเข้าข้อมูลรายละเอียด, which has no command; in เครื่องมือ (ids::MisToolsMenu) บันทึกข้อมูล
// ผลการเรียน ลงแฟ้ม Quellan, the grades written back into School MIS files.

#include "exchange/ui/ExchangeCommands.h"

#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ClassWindow.h"
#include "exchange/ui/ExchangeIds.h"
#include "exchange/ui/MisWriteBackDialog.h"
#include "school/AppContext.h"
#include "school/Level.h"

namespace exchange::ui {

void ExchangeCommands::addSchoolMisMenus()
{
    const curriculum::Cohort cohort = m_w.cohort();
    const ids::ImportItems &n = ids::ImportItemsByLevel.of(*cohort.level);
    if (n.misScores) {
        const QString &mis = ids::MisImportMenu;
        if (!m_w.menu(mis))
            m_w.addSubmenu(classwin::ids::ExchangeMenu, mis, QStringLiteral("School MIS (Quellan)"));
        addCommand(mis, n.misScores, QStringLiteral("นำเข้าผลการเรียน"), [this] { importScores(true); });
        addCommand(mis, n.misParticulars, QStringLiteral("นำเข้าข้อมูลรายละเอียด"), nullptr);
    }

    // The grade write-back into School MIS files (levels A and B, those with School MIS items),
    // under the tools menu.
    if (n.misScores) {
        const QString &tools = ids::MisToolsMenu;
        if (!m_w.menu(tools))
            m_w.addSubmenu(classwin::ids::ToolsMenu, tools, QStringLiteral("School MIS (Quellan)"));
        const QString &name = cohort.shellLevel().isPrimary() ? ids::MisWriteBackA : ids::MisWriteBack;
        const QString caption = QStringLiteral("บันทึกข้อมูล ผลการเรียน ลงแฟ้ม Quellan");
        m_w.addItem(tools, name, caption);
        m_w.setCommand(name, [this, caption] {
            MisWriteBackDialog dialog(m_w.app().database(), m_w.cohort(), m_w.app().classText(), m_w.app().appPath(),
                                      m_w.prompter(), &m_w);
            dialog.setWindowTitle(caption);
            dialog.exec();
        });
    }
}

} // namespace exchange::ui
