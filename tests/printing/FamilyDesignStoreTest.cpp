// The designer's store of one family over Std_System_Form: open, save unchanged, save-as.
#include "printing/FamilyDesignStore.h"
#include "printing/TemplateStore.h"

#include "db/Database.h"
#include "report/Report.h"
#include "report/ui/ReportDesigner.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(FamilyDesignStore, DesignerOpensSavesBackIdenticalAndSavesAsTrimmed)
{
    testsupport::TempHome home;
    db::Database db{QStringLiteral(":memory:")};
    school::ensureGlobalTables(db);
    const QString family = QStringLiteral("ปพ.3 : พ");
    // Stored by the old program: its own spacing, CRLF line ends.
    const QByteArray stored = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
                              "<TfrxReport Version=\"4.9.32\" ScriptLanguage=\"PascalScript\">\r\n"
                              "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">"
                              "<TfrxReportTitle Name=\"ReportTitle1\" Top=\"18.89\" Height=\"60\" Width=\"718\">"
                              "<TfrxMemoView Name=\"Memo1\" Left=\"10\" Top=\"10\" Width=\"200\" Height=\"24\" Text=\"บัญชีรายชื่อ\"/>"
                              "</TfrxReportTitle></TfrxReportPage>\r\n</TfrxReport>\r\n";
    printing::storeTemplate(db, family, QStringLiteral("แบบ ก"), stored);
    printing::storeTemplate(db, family, QStringLiteral("แบบ ข"), stored);

    printing::FamilyDesignStore store(db, family);
    EXPECT_EQ(store.names(), (QStringList{"แบบ ก", "แบบ ข"}));
    EXPECT_THROW(store.load(QStringLiteral("ไม่มี")), report::Error);

    report::Report r;
    r.loadXml(store.load(QStringLiteral("แบบ ก")));
    report::ui::ReportDesigner d(r, &store, QStringLiteral("แบบ ก"), stored);
    ASSERT_TRUE(d.save());
    EXPECT_EQ(printing::listTemplates(db, family).value(0).data, stored); // byte for byte

    // A change reaches the row; save-as stores under the trimmed name and adopts it.
    d.document().setAttribute(r.find(QStringLiteral("Memo1")), QStringLiteral("Text"), QStringLiteral("บัญชีรายชื่อนักเรียน"));
    ASSERT_TRUE(d.save());
    ASSERT_TRUE(d.saveAs(QStringLiteral("  แบบ ค ")));
    EXPECT_EQ(d.templateName(), QStringLiteral("แบบ ค"));
    EXPECT_EQ(store.names(), (QStringList{"แบบ ก", "แบบ ข", "แบบ ค"}));
    for (const QString &name : {QStringLiteral("แบบ ก"), QStringLiteral("แบบ ค")}) {
        report::Report check;
        check.loadXml(store.load(name));
        EXPECT_EQ(check.find(QStringLiteral("Memo1"))->text(), QStringLiteral("บัญชีรายชื่อนักเรียน"));
    }
    // Opening another template of the family replaces what the designer shows.
    ASSERT_TRUE(d.openTemplate(QStringLiteral("แบบ ข")));
    EXPECT_EQ(r.find(QStringLiteral("Memo1"))->text(), QStringLiteral("บัญชีรายชื่อ"));
    EXPECT_EQ(d.document().xml(), stored);

    // A save whose write changes no row (a trigger skips it) is not told as saved: the change
    // stays unsaved and the stored template as it was.
    d.document().setAttribute(r.find(QStringLiteral("Memo1")), QStringLiteral("Text"), QStringLiteral("ชื่อใหม่"));
    db.execScript(QStringLiteral("CREATE TRIGGER skip BEFORE UPDATE ON \"%1\" BEGIN SELECT RAISE(IGNORE); END")
                      .arg(printing::storedTemplateTable()));
    EXPECT_FALSE(d.save());
    EXPECT_TRUE(d.document().isModified());
    EXPECT_EQ(store.load(QStringLiteral("แบบ ข")), stored);
}
