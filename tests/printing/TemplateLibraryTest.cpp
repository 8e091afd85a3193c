#include "printing/TemplateLibrary.h"

#include "core/Feedback.h"
#include "platform/RemoteServer.h"
#include "support/TestMysql.h"
#include "TemplateFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace printing;
using namespace printingtest;

namespace {

using TemplateLibraryTest = StoreFixture;

QStringList namesOf(const QList<StoredTemplate> &rows)
{
    QStringList out;
    for (const StoredTemplate &r : rows)
        out << r.name;
    return out;
}

// A test server database with the maker's table holding the given (family, name, text) rows.
void putOnServer(platform::RemoteServer &server, const QString &family, const QString &name, const QByteArray &data)
{
    server.exec(QStringLiteral("INSERT INTO std_system_form (FormCODE, FormNAME, FormDESC, FormCodeWeb, formData) "
                               "VALUES (:c, :n, :d, :w, :x)"),
                {{":c", family}, {":n", name}, {":d", "desc " + name}, {":w", "W" + name}, {":x", data}});
}

} // namespace

TEST_F(TemplateLibraryTest, SearchTakesTypedTextLiterallyAndAllOrdersByFamily)
{
    storeTemplate(db, pp3.code, QStringLiteral("แบบ 2"), templateXml("a"));
    storeTemplate(db, pp3.code, QStringLiteral("แบบ 1"), templateXml("b"));
    storeTemplate(db, pp3.code, QStringLiteral("100% Form"), templateXml("c"));
    storeTemplate(db, QStringLiteral("ปพ.3 : บ"), QStringLiteral("แบบ 0"), templateXml("d"));

    EXPECT_EQ(namesOf(searchTemplates(db, pp3.code, {})), (QStringList{"แบบ 2", "แบบ 1", "100% Form"})); // table order
    EXPECT_EQ(namesOf(searchTemplates(db, pp3.code, "2")), (QStringList{"แบบ 2"}));
    EXPECT_EQ(namesOf(searchTemplates(db, pp3.code, "%")), (QStringList{"100% Form"}));
    EXPECT_EQ(namesOf(searchTemplates(db, pp3.code, "form")), (QStringList{"100% Form"}));
    EXPECT_EQ(namesOf(searchTemplates(db, pp3.code, "'")), QStringList());
    const QList<StoredTemplate> all = searchTemplates(db, pp3.code, "แบบ", true);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].family, QStringLiteral("ปพ.3 : บ"));
    EXPECT_EQ(namesOf(all.mid(1)), (QStringList{"แบบ 1", "แบบ 2"}));
}

TEST_F(TemplateLibraryTest, RenameAddDeleteAndBlankRow)
{
    const qint64 id = addBlankTemplate(db, pp3.code);
    auto row = findTemplate(db, id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, pp3.code);
    report::Report blank;
    EXPECT_NO_THROW(blank.loadXml(row->data));
    EXPECT_EQ(blank.pages().size(), 1);

    renameTemplate(db, id, QStringLiteral("ของครู'ส"));
    EXPECT_EQ(findTemplate(db, id)->name, QStringLiteral("ของครู'ส"));
    deleteTemplate(db, id);
    EXPECT_FALSE(findTemplate(db, id));
}

// A write of a stored template that changes no row (another program deleted the row, or a
// trigger skips the write) is refused with a Thai message instead of being taken as saved: the
// designer's save, the library's rename and its update from the server.
TEST_F(TemplateLibraryTest, AWriteThatChangesNoRowIsNotTakenAsSaved)
{
    const QString skip = QStringLiteral("CREATE TRIGGER skip BEFORE UPDATE ON \"%1\" BEGIN SELECT RAISE(IGNORE); END")
                             .arg(storedTemplateTable());
    const QString gone = QStringLiteral("DELETE FROM \"%1\" WHERE FormNAME = 'แบบ ก'").arg(storedTemplateTable());
    const StoredTemplate fromServer{0, QStringLiteral("แบบ ข"), templateXml("จากเซิร์ฟเวอร์")};
    core::FixedPrompter yes;
    const struct {
        const char *what;
        QString change, name;
        std::function<void(qint64 id)> write;
    } cases[] = {
        {"designer's save, the write skipped", skip, QStringLiteral("แบบ ก"),
         [&](qint64) { storeTemplate(db, pp3.code, QStringLiteral("แบบ ก"), templateXml("ใหม่")); }},
        {"rename of a deleted row", gone, QStringLiteral("แบบ ค"),
         [&](qint64 id) { renameTemplate(db, id, QStringLiteral("แบบ ค")); }},
        {"rename, the write skipped", skip, QStringLiteral("แบบ ค"),
         [&](qint64 id) { renameTemplate(db, id, QStringLiteral("แบบ ค")); }},
        {"update from the server into a deleted row", gone, QStringLiteral("แบบ ข"),
         [&](qint64 id) { updateFromServerTemplate(db, id, fromServer, yes); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        db.exec(QStringLiteral("DELETE FROM \"%1\"").arg(storedTemplateTable()));
        db.execScript(QStringLiteral("DROP TRIGGER IF EXISTS skip"));
        storeTemplate(db, pp3.code, QStringLiteral("แบบ ก"), templateXml("เดิม"));
        const qint64 id = listTemplates(db, pp3.code).value(0).id;
        db.execScript(c.change);
        const QMap<QString, QString> before = rowsOf(pp3.code);
        try {
            c.write(id);
            ADD_FAILURE() << "taken as saved";
        } catch (const db::Error &e) {
            EXPECT_EQ(e.message(), templateNotWrittenMessage(c.name));
        }
        EXPECT_EQ(rowsOf(pp3.code), before);
    }
}

TEST_F(TemplateLibraryTest, SaveToDiskWritesEveryRowReportsCollisionsAndStripsSeparators)
{
    const struct { const char *name, *file; } cases[] = {
        {"ปพ.3 : พ", "ปพ_3_พ.fr3"},
        {"ปพ:3:พ", "ปพ_3_พ.fr3"},
        {"../../etc/x", "______etc_x.fr3"},
        {"a\\b c", "a_bc.fr3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(diskFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.file)) << c.name;

    QList<StoredTemplate> rows;
    rows << StoredTemplate{1, QStringLiteral("ปพ.3 : พ"), templateXml("first")}
         << StoredTemplate{2, QStringLiteral("ปพ:3:พ"), templateXml("second")}
         << StoredTemplate{3, QStringLiteral("../x"), templateXml("third")}
         << StoredTemplate{4, QStringLiteral("ปพ.6"), templateXml("other family"), QStringLiteral("ปพ.6 : ป")};
    // The folder is missing: it is made. Every row is written, not only those below the current one.
    const DiskResult r = saveTemplatesToDisk(templateRequest(home.path(), pp3), rows);
    // The two rows of one file name wrote one file: counted once, as the folders hold it.
    EXPECT_EQ(r.written, (QStringList{"ปพ_3_พ.fr3", "___x.fr3", "ปพ_6.fr3"}));
    QStringList onDisk = QDir(home.path() + pp3.folder).entryList(QDir::Files, QDir::Name);
    onDisk += QDir(home.path() + QStringLiteral("Report/PP6Std1/")).entryList(QDir::Files, QDir::Name);
    QStringList written = r.written;
    written.sort();
    onDisk.sort();
    EXPECT_EQ(written, onDisk);
    ASSERT_EQ(r.collisions.size(), 1);
    EXPECT_TRUE(r.collisions[0].contains(QStringLiteral("ปพ:3:พ")));
    EXPECT_TRUE(r.failed.isEmpty());
    QFile f(home.path() + pp3.folder + QStringLiteral("ปพ_3_พ.fr3"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), templateXml("second")); // bytes unchanged, the later row wins
    EXPECT_TRUE(QFile::exists(home.path() + pp3.folder + QStringLiteral("___x.fr3")));
    EXPECT_EQ(QDir(home.path() + QStringLiteral("Report")).entryList(QDir::Files).size(), 0);
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("Report/PP6Std1/ปพ_6.fr3")));
}

TEST_F(TemplateLibraryTest, UnreachableServerIsToldAndResetFallsBackToFolder)
{
    const QString folder = home.path() + pp3.folder;
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + "A.fr3", templateXml("folder A"));
    storeTemplate(db, pp3.code, QStringLiteral("C"), templateXml("local C"));

    platform::RemoteConfig nowhere;
    nowhere.host = QStringLiteral("127.0.0.1");
    nowhere.port = 1; // nothing listens there
    nowhere.connectTimeoutSeconds = 1;
    std::unique_ptr<platform::RemoteServer> server = platform::makeRemoteServer(nowhere);
    core::FixedPrompter yes(true);
    const LibraryResetResult r = resetFromServer(db, templateRequest(home.path(), pp3), server.get(), yes);
    EXPECT_FALSE(r.fromServer);
    ASSERT_GE(yes.told.size(), 1);
    EXPECT_TRUE(yes.told[0].contains(QStringLiteral("ติดต่อเซิร์ฟเวอร์แบบพิมพ์ไม่ได้")));
    EXPECT_EQ(yes.asked, (QStringList{"ต้องการ Reset", "ต้องการ Reset แบบพิพม์ ปพ.3 : ป"}));
    EXPECT_EQ(rowsOf(pp3.code), (QMap<QString, QString>{{"A", "folder A"}, {"C", "local C"}}));

    // No server and no folder: an empty template is never stored over the family's rows.
    QDir(folder).removeRecursively();
    core::FixedPrompter again(true);
    resetFromServer(db, templateRequest(home.path(), pp3), nullptr, again);
    EXPECT_EQ(rowsOf(pp3.code), (QMap<QString, QString>{{"A", "folder A"}, {"C", "local C"}}));
    EXPECT_TRUE(again.told.last().contains(QStringLiteral("ยังไม่มีแบบพิมพ์ในโฟลเดอร์"))) << again.told.last().toStdString();
    EXPECT_TRUE(QFileInfo(folder).isDir()); // made, not reported as an error

    // Push to an unreachable server: told, nothing claimed.
    core::FixedPrompter push(true);
    EXPECT_TRUE(pushTemplates(*server, listTemplates(db, pp3.code), "โรงเรียน", push).isEmpty());
    EXPECT_EQ(push.told.size(), 1);
}

TEST_F(TemplateLibraryTest, ResetImportUpdateAndPushAgainstMariaDb)
{
    testsupport::TestMysqlDatabase mysql;
    ZORV_NEED_TEST_MYSQL(mysql);
    platform::MysqlRemoteServer server(mysql.config());
    ASSERT_TRUE(server.open());
    ensureServerTemplateTable(server);
    putOnServer(server, pp3.code, "a", templateXml("server A")); // letter case differs from the local "A"
    putOnServer(server, pp3.code, "B", templateXml("server B"));
    putOnServer(server, pp3.code, "broken", "not a template");
    putOnServer(server, "ปพ.3 : บ", "Z", templateXml("other family"));
    server.close();

    storeTemplate(db, pp3.code, QStringLiteral("A"), templateXml("local A"));
    storeTemplate(db, pp3.code, QStringLiteral("C"), templateXml("local C"));
    core::FixedPrompter yes(true);
    const LibraryResetResult r = resetFromServer(db, templateRequest(home.path(), pp3), &server, yes);
    EXPECT_TRUE(r.fromServer);
    EXPECT_EQ(r.replaced, QStringList{"a"});
    EXPECT_EQ(r.added, QStringList{"B"});
    EXPECT_EQ(r.skipped.size(), 1);
    EXPECT_EQ(yes.asked, QStringList{"ต้องการ Reset"}); // no seeding question
    EXPECT_EQ(rowsOf(pp3.code), (QMap<QString, QString>{{"a", "server A"}, {"B", "server B"}, {"C", "local C"}}));
    EXPECT_FALSE(server.isOpen());

    ASSERT_TRUE(server.open());
    const QList<StoredTemplate> offered = serverTemplates(server, pp3.code);
    server.close();
    ASSERT_EQ(offered.size(), 3);
    EXPECT_EQ(offered[1].codeWeb, QStringLiteral("WB"));

    // Import twice: two rows of the same name; the damaged one is told and skipped.
    core::FixedPrompter told(true);
    EXPECT_EQ(importServerTemplates(db, pp3.code, offered, told), (QStringList{"a", "B"}));
    EXPECT_EQ(told.told.size(), 1);
    EXPECT_EQ(listTemplates(db, pp3.code).size(), 5);
    const StoredTemplate imported = listTemplates(db, pp3.code).last();
    EXPECT_EQ(imported.desc, QStringLiteral("desc B"));

    // Update changes only the content of the row.
    const StoredTemplate c = searchTemplates(db, pp3.code, "C").first();
    EXPECT_TRUE(updateFromServerTemplate(db, c.id, offered[1], told));
    EXPECT_EQ(findTemplate(db, c.id)->name, QStringLiteral("C"));
    EXPECT_EQ(memoText(findTemplate(db, c.id)->data), QStringLiteral("server B"));
    EXPECT_FALSE(updateFromServerTemplate(db, c.id, offered[2], told));
    EXPECT_EQ(memoText(findTemplate(db, c.id)->data), QStringLiteral("server B"));

    // Push a name with an apostrophe twice: one server row, updated, with the school's name.
    const QString quoted = QStringLiteral("ครู' OR '1'='1");
    storeTemplate(db, pp3.code, quoted, templateXml("v1"));
    StoredTemplate mine = searchTemplates(db, pp3.code, quoted).first();
    core::FixedPrompter admin(true);
    EXPECT_EQ(pushTemplates(server, {mine}, QStringLiteral("โรงเรียนทดสอบ"), admin), QStringList{quoted});
    storeTemplate(db, pp3.code, quoted, templateXml("v2"));
    mine = searchTemplates(db, pp3.code, quoted).first();
    EXPECT_EQ(pushTemplates(server, {mine}, QStringLiteral("โรงเรียนทดสอบ"), admin), QStringList{quoted});
    EXPECT_TRUE(admin.told.isEmpty());
    ASSERT_TRUE(server.open());
    const platform::RemoteResult back = server.query(
        QStringLiteral("SELECT FormScname, formData FROM std_system_form WHERE FormNAME = :n"), {{":n", quoted}});
    server.close();
    ASSERT_EQ(back.rows.size(), 1);
    EXPECT_EQ(back.rows[0][0].toString(), QStringLiteral("โรงเรียนทดสอบ"));
    EXPECT_EQ(memoText(back.rows[0][1].toByteArray()), QStringLiteral("v2"));

    // Declining the question pushes nothing.
    core::FixedPrompter no(false);
    EXPECT_TRUE(pushTemplates(server, {mine}, "x", no).isEmpty());
}
