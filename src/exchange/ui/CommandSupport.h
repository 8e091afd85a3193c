#pragma once
// What the menus of the exchange commands share (ExchangeCommands.cpp and its menu files): the
// questions and messages every import and export says alike, and the run of import work behind
// the please-wait window.

#include "exchange/ui/Log.h"

#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "ui/PleaseWait.h"

#include <QString>

#include <exception>

namespace exchange::ui {

inline const QString kOverwriteQuestion = QStringLiteral("ต้องการบันทึกทับข้อมูลเดิม");
inline const QString kNoData = QStringLiteral("ไม่มีข้อมูล");
inline const QString kImportFailed = QStringLiteral("นำเข้าข้อมูลไม่สำเร็จ ไม่มีข้อมูลใดถูกบันทึก\n");

// Runs import work behind the please-wait window; a failure is told and nothing was written.
template <class Work>
bool runImport(classwin::ClassWindow &w, Work work)
{
    ::ui::PleaseWait wait(&w);
    try {
        work(&wait);
        wait.end();
        return true;
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("runImport"), e);
        wait.end();
        w.prompter().warn(kImportFailed + e.message());
    } catch (const std::exception &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("runImport"), e);
        wait.end();
        w.prompter().warn(kImportFailed + QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace exchange::ui
