#include "db/OpenAhead.h"
#include "db/Database.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <future>

using namespace std::chrono_literals;

namespace db {

// The start's file is read ahead on a thread at idle priority. When the machine gives that thread
// no time while the start waits for it (here: the thread held before it opens), the start does not
// wait on: the file opens as usual and the program writes to it; the thread, let go later, ends
// on its own without touching what the program wrote.
TEST(OpenAhead, AThreadGivenNoTimeIsNotWaitedForAndTheFileOpensAsUsual)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("F0000.db"));
    {
        Database d(file);
        d.execScript(QStringLiteral("CREATE TABLE T(a); INSERT INTO T VALUES(7)"));
    }
    std::promise<void> letGo;
    const std::shared_future<void> letGone = letGo.get_future().share();
    auto ahead = std::make_unique<OpenAhead>(file, [letGone] { letGone.wait(); });
    Database db;
    std::future<bool> handed = std::async(std::launch::async, [&] { return ahead->handTo(db, file); });
    if (handed.wait_for(20s) != std::future_status::ready) {
        letGo.set_value();
        FAIL() << "the start waited for a thread that was given no time";
    }
    EXPECT_FALSE(handed.get());
    EXPECT_FALSE(db.isOpen());
    ahead.reset(); // does not wait for the thread either
    letGo.set_value();

    db.open(file);
    db.exec(QStringLiteral("INSERT INTO T VALUES(8)"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(a) FROM T")).toString(), QStringLiteral("7,8"));
}

} // namespace db
