// The built-in templates (resources/templates/*.fr3) are written by the Python generators beside
// them: each committed template is exactly what its generator writes now, so that a template
// edited by hand, or a generator changed without writing its templates again, fails here.
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Where two texts first differ: the byte offset and a little of each text from a few bytes before.
std::string firstDifference(const QByteArray &committed, const QByteArray &generated)
{
    qsizetype at = 0;
    while (at < committed.size() && at < generated.size() && committed[at] == generated[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 40);
    return "byte " + std::to_string(at) + "\n  committed: " + committed.mid(from, 120).toStdString()
           + "\n  generated: " + generated.mid(from, 120).toStdString();
}

} // namespace

TEST(TemplateGenerators, EachBuiltInTemplateIsWhatItsGeneratorWrites)
{
    const QDir source(testsupport::sourceDir() + QStringLiteral("/resources/templates"));
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // The generators write beside themselves, so they run on copies with the scripts they embed.
    for (const QString &name : source.entryList({QStringLiteral("*.py"), QStringLiteral("*.js")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(source.filePath(name), scratch.filePath(name))) << name.toStdString();
    const QStringList generators = QDir(scratch.path()).entryList({QStringLiteral("make_*.py")}, QDir::Files);
    ASSERT_FALSE(generators.isEmpty());
    for (const QString &generator : generators) {
        QProcess p;
        p.setWorkingDirectory(scratch.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("python3"), {QStringLiteral("-B"), generator});
        ASSERT_TRUE(p.waitForFinished(120000)) << generator.toStdString();
        ASSERT_EQ(p.exitCode(), 0) << generator.toStdString() << ": " << p.readAll().toStdString();
    }

    const QStringList generated = QDir(scratch.path()).entryList({QStringLiteral("*.fr3")}, QDir::Files);
    const QStringList committed = source.entryList({QStringLiteral("*.fr3")}, QDir::Files);
    for (const QString &name : committed) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(generated.contains(name)) << "no generator writes it";
        const QByteArray want = testsupport::readFile(source.filePath(name));
        const QByteArray got = testsupport::readFile(scratch.filePath(name));
        EXPECT_TRUE(want == got) << "differs from its generator's output at " << firstDifference(want, got);
    }
    for (const QString &name : generated)
        EXPECT_TRUE(committed.contains(name)) << name.toStdString() << " is written but not committed";
}
