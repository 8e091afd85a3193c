#include "printing/TemplateStore.h"

#include "core/Feedback.h"
#include "db/Database.h"
#include "report/Report.h"
#include "shell/TableEngine.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSet>

using namespace printing;

namespace {

// A minimal template whose one memo carries `text`, so rows can be told apart.
QByteArray templateXml(const QString &text)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<TfrxReport Version=\"4.9.32\"><TfrxReportPage Name=\"Page1\">"
                          "<TfrxMemoView Name=\"Memo1\" Text=\"%1\"/></TfrxReportPage></TfrxReport>\n")
        .arg(text)
        .toUtf8();
}

QString memoText(const QByteArray &xml)
{
    report::Report r;
    r.loadXml(xml);
    return r.find(QStringLiteral("Memo1"))->text();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TemplateStoreTest : public ::testing::Test {
protected:
    void SetUp() override { shell::ensureGlobalTables(db); }

    QMap<QString, QString> rowsOf(const QString &family)
    {
        QMap<QString, QString> out;
        for (const StoredTemplate &row : listTemplates(db, family))
            out.insert(row.name, memoText(row.data));
        return out;
    }

    testsupport::TempHome home;
    db::Database db{QStringLiteral(":memory:")};
    const TemplateFamily &pp3 = *findTemplateFamily(QStringLiteral("ปพ.3 : ป"));
};

} // namespace

TEST(TemplateFamilies, TableKeepsStoredTextsAndFolders)
{
    const QList<TemplateFamily> &all = templateFamilies();
    ASSERT_EQ(all.size(), 25);
    QSet<QString> codes;
    for (const TemplateFamily &f : all) {
        codes.insert(f.code);
        EXPECT_TRUE(f.folder.startsWith(QStringLiteral("Report/")) && f.folder.endsWith(QLatin1Char('/'))) << f.folder.toStdString();
    }
    EXPECT_EQ(codes.size(), 25);
    // Stored templates are found only by these exact (misspelled) texts.
    const struct { const char *code, *folder; } kept[] = {
        {"บันทึกผลการเรียน_มัธมยมศึกษาตอนต้น", "Report/EDUStd2/"},
        {"บันทึกผลการเรียน_มัธมยมศึกษาตอนปลาย", "Report/EDUStd3/"},
        {"แบบรายงานคะแนนเรียนเฉลี่ย 5 ภาคเรียน GPAX", "Report/PP7Std3_Report/"},
        {"สรุปเกรดสาระการเรียนรู้ จำแนกรายวิชา มัธยมศึกษา", "Report/สรุปเกรดสาระการเรียนรู้_มัธยมศึกษา/"},
    };
    for (const auto &k : kept) {
        const TemplateFamily *f = findTemplateFamily(QString::fromUtf8(k.code));
        ASSERT_NE(f, nullptr) << k.code;
        EXPECT_EQ(f->folder, QString::fromUtf8(k.folder));
    }
    EXPECT_EQ(findTemplateFamily(QStringLiteral("บันทึกผลการเรียน_มัธยมศึกษาตอนต้น")), nullptr);
}

TEST(TemplateFamilies, SeedFileNames)
{
    const struct { const char *file; bool seed; const char *name; } cases[] = {
        {"A.fr3", true, "A"},
        {"X.FR3", false, "X"},
        {"X.fr3.bak", true, "X.bak"},
        {"a.fr3.FR3", true, "a"},
        {"notes.txt", false, "notes.txt"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(isSeedFile(QString::fromUtf8(c.file)), c.seed) << c.file;
        EXPECT_EQ(seedName(QString::fromUtf8(c.file)), QString::fromUtf8(c.name)) << c.file;
    }
}

TEST_F(TemplateStoreTest, SeedsFromFolderSkipsDamagedAndKeepsUserRows)
{
    // The folder is spelled in another case on disk: it is still found.
    const QString folder = home.path() + QStringLiteral("report/pp3std1/");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + "A.fr3", templateXml("new A"));
    writeFile(folder + "B.fr3", templateXml("new B"));
    writeFile(folder + "X.FR3", templateXml("upper"));
    writeFile(folder + "X.fr3.bak", templateXml("backup"));
    writeFile(folder + "broken.fr3", "<TfrxReport><unclosed");

    saveReportAsBase(db, pp3.code, QStringLiteral("A"), templateXml("old A"));
    saveReportAsBase(db, pp3.code, QStringLiteral("Mine"), templateXml("user's"));
    saveReportAsBase(db, QStringLiteral("ปพ.3 : บ"), QStringLiteral("B"), templateXml("other family"));

    core::FixedPrompter prompter(true);
    const SeedResult r = resetReport(db, templateRequest(home.path(), pp3), templateXml("built-in"), prompter);

    EXPECT_EQ(prompter.asked, QStringList{QStringLiteral("ต้องการ Reset แบบพิพม์ ปพ.3 : ป")});
    EXPECT_TRUE(r.folderFound);
    const QMap<QString, QString> expected{{"A", "new A"}, {"B", "new B"}, {"X.bak", "backup"}, {"Mine", "user's"}};
    EXPECT_EQ(rowsOf(pp3.code), expected);
    EXPECT_EQ(listTemplates(db, pp3.code).size(), 4); // A replaced in place, not added twice
    EXPECT_EQ(rowsOf(QStringLiteral("ปพ.3 : บ")).value("B"), QStringLiteral("other family"));

    ASSERT_EQ(r.skipped.size(), 1);
    EXPECT_TRUE(r.skipped[0].contains(QStringLiteral("broken.fr3")));
    EXPECT_EQ(prompter.told, r.skipped);
}

TEST_F(TemplateStoreTest, MissingFolderStoresBuiltInUnderFamilyName)
{
    core::FixedPrompter no(false);
    EXPECT_FALSE(resetReport(db, templateRequest(home.path(), pp3), templateXml("built-in"), no).confirmed);
    EXPECT_TRUE(listTemplates(db, pp3.code).isEmpty());

    core::FixedPrompter yes(true);
    // Without a built-in template nothing is stored and the user is told of the missing folder.
    EXPECT_TRUE(resetReport(db, templateRequest(home.path(), pp3), QByteArray(), yes).stored.isEmpty());
    EXPECT_TRUE(listTemplates(db, pp3.code).isEmpty());
    ASSERT_EQ(yes.told.size(), 1);
    EXPECT_TRUE(yes.told[0].contains(QStringLiteral("PP3Std1")));

    const SeedResult r = resetReport(db, templateRequest(home.path(), pp3), templateXml("built-in"), yes);
    EXPECT_FALSE(r.folderFound);
    EXPECT_EQ(rowsOf(pp3.code), (QMap<QString, QString>{{pp3.code, "built-in"}}));
}

TEST_F(TemplateStoreTest, PrepareSeedsOnlyAnEmptyFamily)
{
    core::FixedPrompter prompter(true);
    const TemplateRequest req = templateRequest(home.path(), pp3);
    EXPECT_EQ(prepareFamily(db, req, templateXml("built-in"), prompter).size(), 1);
    EXPECT_EQ(prepareFamily(db, req, templateXml("other"), prompter).size(), 1);
    EXPECT_EQ(prompter.asked.size(), 1);
    EXPECT_EQ(rowsOf(pp3.code).value(pp3.code), QStringLiteral("built-in"));
}

TEST_F(TemplateStoreTest, NamesAreBoundAndSaveAsTrims)
{
    const QString quoted = QStringLiteral("ครู' OR '1'='1");
    report::Report r;
    r.loadXml(templateXml("first"));
    saveReportAsBase(db, pp3.code, quoted, r);
    saveReportAsBase(db, pp3.code, quoted, templateXml("second"));
    EXPECT_EQ(rowsOf(pp3.code), (QMap<QString, QString>{{quoted, "second"}}));

    // Save-as stores, and a later plain save under the returned name finds, the trimmed name.
    const QString name = saveReportAs(db, pp3.code, QStringLiteral("  แบบใหม่ \t"), r);
    EXPECT_EQ(name, QStringLiteral("แบบใหม่"));
    saveReportAsBase(db, pp3.code, name, templateXml("again"));
    EXPECT_EQ(rowsOf(pp3.code), (QMap<QString, QString>{{quoted, "second"}, {name, "again"}}));
}

TEST_F(TemplateStoreTest, DamagedRowLeavesReportAsItWas)
{
    report::Report r;
    r.loadXml(templateXml("built-in"));
    QString error;
    EXPECT_FALSE(loadStoredTemplate({1, QStringLiteral("bad"), "not a template"}, r, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("bad")));
    EXPECT_EQ(memoText(r.toXml()), QStringLiteral("built-in"));

    EXPECT_TRUE(loadStoredTemplate({2, QStringLiteral("good"), templateXml("stored")}, r, &error));
    EXPECT_EQ(memoText(r.toXml()), QStringLiteral("stored"));
}
