#include <gtest/gtest.h>

#include "core/CheckedFile.h"
#include "core/Feedback.h"
#include "core/SystemReason.h"
#include "db/Database.h"
#include "school/AppContext.h"
#include "shell/ui/MakerToolsMonitor.h"
#include "shell/ui/RestoreWindow.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>

namespace {

// Opens `path` in the window, types `text` over what it holds and saves it.
using SaveTyped = std::function<void(const QString &path, const QString &text, core::Prompter &prompter)>;

void saveInRestoreWindow(const QString &path, const QString &text, core::Prompter &prompter)
{
    testsupport::TempHome home;
    school::AppContext ctx;
    ctx.setAppPath(home.path());
    ASSERT_TRUE(ctx.openDatabase());
    shell::RestoreWindow w(ctx, prompter);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.chooseFolder = [&](const QString &) { return QFileInfo(path).absolutePath(); };
    w.openFolder();
    ASSERT_EQ(w.scriptNames(), QStringList{QFileInfo(path).fileName()});
    w.selectScript(0);
    w.setScriptText(text);
    w.saveScript();
    // Not saved: "Save" stays for another try.
    EXPECT_TRUE(w.saveEnabled());
}

void saveInMakerMonitor(const QString &path, const QString &text, core::Prompter &prompter)
{
    db::Database d(":memory:");
    shell::MakerToolsMonitor w(d, prompter);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.chooseSaveFile = [&] { return path; };
    w.sqlText()->setPlainText(text);
    w.saveSqlFile();
}

} // namespace

// A text typed in a window and saved over a file on a full disk is not taken as saved: the
// registrar is told the system's reason, the file keeps what it held (a restore runs the script
// that is in the file) and nothing half-written lies beside it. The restore window's script and
// the maker's SQL text alike.
TEST(SavedText, AFullDiskIsToldAndTheFileKeepsWhatItHeld)
{
    const struct {
        const char *what;
        SaveTyped save;
    } cases[] = {
        {"restore script", saveInRestoreWindow},
        {"maker's SQL", saveInMakerMonitor},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        testsupport::SmallDisk disk(dir.filePath(QStringLiteral("disk")), 64);
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        // In a folder of its own, as the restore lists every file of its folder.
        const QString folder = disk.path() + QStringLiteral("/TempPath/");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("Y_2566_Std_1_Student.sql");
        const QByteArray older = "INSERT INTO Y_2566_Std_1_Student VALUES ('00001','สมชาย');\n";
        testsupport::writeFile(path, older);
        ASSERT_TRUE(disk.fill());
        core::FixedPrompter prompter(true);
        c.save(path, QString::fromUtf8(older) + QString(16 * 1024, QLatin1Char('-')), prompter);
        EXPECT_EQ(prompter.told, QStringList{core::writeFailureMessage(path, core::systemReason(ENOSPC))});
        EXPECT_EQ(QString::fromUtf8(testsupport::readFile(path)), QString::fromUtf8(older));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    }
}
