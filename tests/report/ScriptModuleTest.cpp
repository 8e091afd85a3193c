// The report scripts' JavaScript engine is a module (zorv-script.so) loaded when a report first
// needs it. With it, expressions and scripts give what they always gave; without it (the test
// program copied away from the build by the test report.ScriptModuleMissing), a report that needs
// JavaScript fails with a Thai message naming the module, and one that needs none still prints.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "report/ScriptEngine.h"

using namespace report;
using reporttest::smallTemplate;
using testsupport::itemsNamed;

namespace {

struct Case {
    const char *name;
    QString text;    // the memo's text
    QString script;  // the report's script (kNoJavaScript: a template of no script language)
    QString printed; // what the memo prints with the module; null: needs no JavaScript
};

// A template of no script language: nothing of it is JavaScript.
const QString kNoJavaScript = QStringLiteral("-");

QString prepared(const Case &c)
{
    Report r;
    // The memo names a handler, which only the handler's case defines.
    r.loadXml(smallTemplate(QStringLiteral("<TfrxMemoView Name=\"M\" Width=\"300\" Height=\"20\" Text=\"%1\" "
                                           "OnBeforePrint=\"MOnBeforePrint\"/>")
                                .arg(c.text.toHtmlEscaped()),
                            c.script == kNoJavaScript ? QString() : c.script,
                            c.script == kNoJavaScript ? QString() : QStringLiteral("JavaScript")));
    const PreparedReport out = r.prepare();
    return itemsNamed(out.pages.value(0), QStringLiteral("M")).value(0)->plainText();
}

} // namespace

TEST(ReportScriptModule, ExpressionsAndScriptsRunOrAReportSaysInThaiThatTheModuleIsMissing)
{
    const bool missing = qEnvironmentVariableIsSet("ZORV_TEST_WITHOUT_SCRIPT_MODULE");
    const QList<Case> cases = {
        {"number", QStringLiteral("[1+2]"), {}, QStringLiteral("3")},
        {"text", QStringLiteral("a[\"b\" + \"c\"]d"), {}, QStringLiteral("abcd")},
        {"null prints empty", QStringLiteral("x[null]"), {}, QStringLiteral("x")},
        {"division by zero prints empty", QStringLiteral("x[1/0]"), {}, QStringLiteral("x")},
        {"failing expression prints empty", QStringLiteral("x[nosuch()]"), {}, QStringLiteral("x")},
        {"script's expression", QStringLiteral("[twice(21)]"), QStringLiteral("function twice(n) { return 2 * n; }"),
         QStringLiteral("42")},
        {"script's handler", QStringLiteral("x"),
         QStringLiteral("function MOnBeforePrint(s) { s.Text = 'n=' + (40 + 2); }"), QStringLiteral("n=42")},
        {"no JavaScript", QStringLiteral("page [Page#]"), kNoJavaScript, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool needsJs = !c.printed.isNull();
        if (missing && needsJs) {
            try {
                prepared(c);
                ADD_FAILURE() << "expected the missing module to be told";
            } catch (const Error &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("ไม่พบส่วนของโปรแกรม"))) << e.message().toStdString();
                EXPECT_TRUE(e.message().contains(QString::fromLatin1(ScriptModuleFile))) << e.message().toStdString();
            }
        } else {
            EXPECT_EQ(prepared(c), needsJs ? c.printed : QStringLiteral("page 1"));
        }
    }
}
