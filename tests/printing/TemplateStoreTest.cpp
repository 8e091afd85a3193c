#include "printing/TemplateStore.h"

#include "core/Feedback.h"
#include "core/Log.h"
#include "db/Database.h"
#include "report/Report.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"
#include "TemplateFixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

using namespace printing;

namespace {

using namespace printingtest;

using TemplateStoreTest = StoreFixture;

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

    storeTemplate(db, pp3.code, QStringLiteral("A"), templateXml("old A"));
    storeTemplate(db, pp3.code, QStringLiteral("Mine"), templateXml("user's"));
    storeTemplate(db, QStringLiteral("ปพ.3 : บ"), QStringLiteral("B"), templateXml("other family"));

    core::FixedPrompter prompter(true);
    const SeedResult r = reseedFamily(db, templateRequest(home.path(), pp3), templateXml("built-in"), prompter);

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
    EXPECT_FALSE(reseedFamily(db, templateRequest(home.path(), pp3), templateXml("built-in"), no).confirmed);
    EXPECT_TRUE(listTemplates(db, pp3.code).isEmpty());

    core::FixedPrompter yes(true);
    // Without a built-in template nothing is stored and the user is told of the missing folder.
    EXPECT_TRUE(reseedFamily(db, templateRequest(home.path(), pp3), QByteArray(), yes).stored.isEmpty());
    EXPECT_TRUE(listTemplates(db, pp3.code).isEmpty());
    ASSERT_EQ(yes.told.size(), 1);
    EXPECT_TRUE(yes.told[0].contains(QStringLiteral("PP3Std1")));

    // The missing folder was made by that reset, for templates to be put there later.
    EXPECT_TRUE(QFileInfo(home.path() + pp3.folder).isDir());
    const SeedResult r = reseedFamily(db, templateRequest(home.path(), pp3), templateXml("built-in"), yes);
    EXPECT_EQ(rowsOf(pp3.code), (QMap<QString, QString>{{pp3.code, "built-in"}}));
}

TEST_F(TemplateStoreTest, PrepareSeedsOnlyAnEmptyFamily)
{
    core::FixedPrompter prompter(true);
    const TemplateRequest req = templateRequest(home.path(), pp3);
    EXPECT_EQ(prepareFamily(db, req, templateXml("built-in"), prompter).size(), 1);
    EXPECT_EQ(prepareFamily(db, req, templateXml("other"), prompter).size(), 1);
    EXPECT_TRUE(prompter.asked.isEmpty()); // the built-in template is stored without a question
    EXPECT_EQ(rowsOf(pp3.code).value(pp3.code), QStringLiteral("built-in"));
}

// A form the program prints is in its library from the first print on, whether the seed folder
// is missing or the user declines to seed from it; the missing folder is made.
TEST_F(TemplateStoreTest, TheBuiltInTemplateIsStoredOnFirstUse)
{
    report::Report r;
    r.loadXml(templateXml("built-in"));
    core::FixedPrompter no(false);
    int offered = 0;
    const LoadOutcome out = loadFromStore(db, templateRequest(home.path(), pp3), r, no, [&](const TemplateRequest &q) {
        const QList<StoredTemplate> rows = listTemplates(db, q.family);
        offered = int(rows.size());
        return rows.isEmpty() ? std::optional<qint64>() : std::optional<qint64>(rows.first().id);
    });
    EXPECT_TRUE(out.loaded);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(rowsOf(pp3.code), (QMap<QString, QString>{{pp3.code, "built-in"}}));
    EXPECT_TRUE(QFileInfo(home.path() + pp3.folder).isDir());
    EXPECT_TRUE(no.told.isEmpty()); // no error about the folder

    // A seed folder whose seeding is declined still leaves the built-in template.
    const TemplateFamily &pp6 = *findTemplateFamily(QStringLiteral("ปพ.6 : ป"));
    ASSERT_TRUE(QDir().mkpath(home.path() + pp6.folder));
    writeFile(home.path() + pp6.folder + "A.fr3", templateXml("seed A"));
    EXPECT_EQ(prepareFamily(db, templateRequest(home.path(), pp6), templateXml("built-in"), no).size(), 1);
    EXPECT_EQ(no.asked.size(), 1);
    EXPECT_EQ(rowsOf(pp6.code), (QMap<QString, QString>{{pp6.code, "built-in"}}));
}

TEST_F(TemplateStoreTest, NamesAreBoundAndSaveAsTrims)
{
    const QString quoted = QStringLiteral("ครู' OR '1'='1");
    report::Report r;
    r.loadXml(templateXml("first"));
    storeTemplate(db, pp3.code, quoted, r);
    storeTemplate(db, pp3.code, quoted, templateXml("second"));
    EXPECT_EQ(rowsOf(pp3.code), (QMap<QString, QString>{{quoted, "second"}}));

    // Save-as stores, and a later plain save under the returned name finds, the trimmed name.
    const QString name = saveReportAs(db, pp3.code, QStringLiteral("  แบบใหม่ \t"), r);
    EXPECT_EQ(name, QStringLiteral("แบบใหม่"));
    storeTemplate(db, pp3.code, name, templateXml("again"));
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

TEST_F(TemplateStoreTest, LoadSeedsThroughScratchAndCancelKeepsBuiltIn)
{
    const QString folder = home.path() + QStringLiteral("Report/PP3Std1/");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + "A.fr3", templateXml("seed A"));
    writeFile(folder + "B.fr3", templateXml("seed B"));
    const TemplateRequest req = templateRequest(home.path(), pp3);

    report::Report r;
    r.loadXml(templateXml("built-in"));
    core::FixedPrompter yes(true);
    int picks = 0;
    // The library is cancelled after seeding: the caller's report still holds its own template.
    LoadOutcome out = loadFromStore(db, req, r, yes, [&](const TemplateRequest &) {
        ++picks;
        return std::optional<qint64>();
    });
    EXPECT_FALSE(out.loaded);
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(rowsOf(pp3.code), (QMap<QString, QString>{{"A", "seed A"}, {"B", "seed B"}}));
    EXPECT_EQ(memoText(r.toXml()), QStringLiteral("built-in"));

    // The picker may change the family (here: deletes A) before choosing B: B is read afresh.
    out = loadFromStore(db, req, r, yes, [&](const TemplateRequest &q) -> std::optional<qint64> {
        qint64 a = 0, b = 0;
        for (const StoredTemplate &row : listTemplates(db, q.family))
            (row.name == QStringLiteral("A") ? a : b) = row.id;
        db.exec(QStringLiteral("DELETE FROM Std_System_Form WHERE STD_ID = ?"), {a});
        return b;
    });
    EXPECT_TRUE(out.loaded);
    EXPECT_EQ(out.name, QStringLiteral("B"));
    EXPECT_EQ(memoText(r.toXml()), QStringLiteral("seed B"));
    EXPECT_EQ(yes.asked.size(), 1); // seeded once only
}

TEST_F(TemplateStoreTest, LoadTakesSingleRowOrToldDamagedOne)
{
    const TemplateRequest req = templateRequest(home.path(), pp3);
    storeTemplate(db, pp3.code, QStringLiteral("only"), templateXml("stored"));
    report::Report r;
    r.loadXml(templateXml("built-in"));
    core::FixedPrompter yes(true);
    auto never = [](const TemplateRequest &) -> std::optional<qint64> {
        ADD_FAILURE() << "the library was shown";
        return std::nullopt;
    };
    LoadOutcome out = loadFromStore(db, req, r, yes, never, /*pickAlways=*/false);
    EXPECT_TRUE(out.loaded);
    EXPECT_EQ(memoText(r.toXml()), QStringLiteral("stored"));

    // A damaged row is told in Thai, naming the template and its family, and the report keeps
    // what it held; the family is not emptied. The parser's own words go to the log only.
    QTemporaryDir logDir;
    core::startLogFile(logDir.path());
    for (const char *damaged : {"garbage", "<TfrxReport Name=broken/>"}) {
        db.exec(QStringLiteral("UPDATE Std_System_Form SET formData = ?"), {QByteArray(damaged)});
        r.loadXml(templateXml("built-in"));
        yes.told.clear();
        out = loadFromStore(db, req, r, yes, never, false);
        EXPECT_FALSE(out.loaded);
        ASSERT_EQ(yes.told.size(), 1);
        EXPECT_EQ(yes.told[0], QStringLiteral("แบบพิมพ์ \"only\" ของ ปพ.3 : ป เสียหาย เปิดไม่ได้\n"
                                              "โปรดเลือกแบบพิมพ์อื่น หรือ Reset แบบพิมพ์ของ ปพ.3 : ป"));
        EXPECT_EQ(memoText(r.toXml()), QStringLiteral("built-in"));
        EXPECT_EQ(listTemplates(db, pp3.code).size(), 1);
    }
    core::stopLogFile();
    QFile log(logDir.filePath(QStringLiteral("zorv.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Error parsing element attribute"));
}
