/*
 * Turns the factory function exported by the script module into engines that the caller owns. The
 * lookup runs on the first call, and its outcome, found or not, serves the calls after it.
 */
#include "report/ScriptEngine.h"

#include "core/Module.h"
#include "report/Log.h"
#include "report/Report.h"

namespace report {

std::unique_ptr<ScriptEngine> makeScriptEngine()
{
    // Looked for once (core::moduleEntry says where) and kept.
    static const MakeScriptEngine make = []() -> MakeScriptEngine {
        QString error;
        if (auto entry = reinterpret_cast<MakeScriptEngine>(
                core::moduleEntry(QString::fromLatin1(ScriptModuleFile), ScriptModuleEntry, &error)))
            return entry;
        qCWarning(lcReport).noquote() << "no script module: reports with JavaScript cannot be printed:" << error;
        return nullptr;
    }();
    // A failed lookup stays null in the static, so later calls throw here too, without searching
    // again or logging twice.
    if (!make)
        throw Error(QStringLiteral("พิมพ์รายงานนี้ไม่ได้ เพราะไม่พบส่วนของโปรแกรมที่ทำงานตามสคริปต์ของรายงาน (%1) "
                                   "กรุณาติดตั้งโปรแกรมใหม่")
                        .arg(QString::fromLatin1(ScriptModuleFile)));
    return std::unique_ptr<ScriptEngine>(make());
}

} // namespace report
