// The end of the program with job news open, tried on the program itself: "บันทึก ▸ ออก" ends it
// at once though the news window shows a line of each kind of news and the print job watch waits on a print
// server that takes the connection and never answers.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(JobNewsQuit, ExitEndsTheProgramAtOnceWithNewsOpenAndAServerThatNeverAnswers)
{
    // A print server that takes connections (the system does, without the test's help) and
    // never says a word.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
    env.insert(QStringLiteral("ZORV_HOME"), home.path());
    // Its single-copy lock of its own, whatever else runs.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("ZORV_TEST_JOB_NEWS"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(ZORV_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(30000));
    ASSERT_TRUE(program.waitForReadyRead(60000)) << "the program never showed its news";
    EXPECT_EQ(program.readLine().trimmed(), QByteArray("ready"));
    // The watch is now waiting on the server.
    QElapsedTimer clock;
    clock.start();
    program.write("\n");
    const bool ended = program.waitForFinished(20000);
    const qint64 took = clock.elapsed();
    if (!ended)
        program.kill();
    ASSERT_TRUE(ended) << "the program is still running 20 s after ออก";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // About a second at most (the watch gives its question up within a fifth of one), with room
    // for a loaded machine.
    EXPECT_LT(took, 3000);
}
