// The reset items' copies of Report/'s template files into the older form folders: each file is
// written whole or not at all, an earlier copy stays as it was when the new one cannot be
// written, and the registrar is told why in Thai.
#include "printing/TemplateFileCopy.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kCertificate = QStringLiteral("ใบรับรองนักเรียน ครุฑกลาง.fr3");
const QString kThaiDigits = QStringLiteral("ใบรับรองนักเรียน ครุฑกลาง ตัวเลขไทย.fr3");
const QString kUpper = QStringLiteral("ใบรับรองนักเรียน ผลการเรียนมัธยมศึกษาตอนปลาย.fr3");

// Report/ of the data folder holding the three files of the PP7 reset, each of `size` bytes.
QString reportFolder(const QTemporaryDir &dir, qsizetype size)
{
    const QString app = dir.path() + QStringLiteral("/app/");
    for (const QString &f : {kCertificate, kThaiDigits, kUpper})
        testsupport::writeFile(app + QStringLiteral("Report/") + f,
                               "<TfrxReport/>" + QByteArray(size, 'n') + f.toUtf8());
    return app;
}

} // namespace

// On a disk too full for the new copies: nothing is copied, the earlier copy is whole, no part of
// a copy is left, and the message tells the disk is full.
TEST(TemplateFileCopy, FullDiskKeepsTheEarlierCopyAndSaysWhy)
{
    QTemporaryDir dir;
    const QString app = reportFolder(dir, 48 * 1024);
    const auto copy = printing::templateFileCopy(school::Level::C(), QStringLiteral("N711"));
    ASSERT_TRUE(copy);
    testsupport::SmallDisk disk(app + copy->target, 64);
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QByteArray earlier = "<TfrxReport/>" + QByteArray(24 * 1024, 'e');
    testsupport::writeFile(app + copy->target + kCertificate, earlier);
    ASSERT_TRUE(disk.fill());

    const printing::TemplateCopyOutcome out = printing::copyTemplateFiles(app, *copy);
    EXPECT_TRUE(out.copied.isEmpty()) << qPrintable(out.copied.join(", "));
    ASSERT_EQ(out.failed.size(), 3);
    EXPECT_EQ(testsupport::readFile(app + copy->target + kCertificate), earlier);
    EXPECT_EQ(disk.names(), QStringList{kCertificate});
    const QString told = printing::templateCopyMessage(*copy, out);
    for (const QString &f : {kCertificate, kThaiDigits, kUpper})
        EXPECT_TRUE(told.contains(f + QStringLiteral(": ดิสก์เต็ม"))) << qPrintable(told);
}

// A name taken by a folder: that file is told unwritten with the reason, the folder stays with
// what it holds, and the other files are copied whole.
TEST(TemplateFileCopy, NameOfAFolderIsToldAndTheOthersAreCopied)
{
    QTemporaryDir dir;
    const QString app = reportFolder(dir, 1000);
    const auto copy = printing::templateFileCopy(school::Level::C(), QStringLiteral("N711"));
    ASSERT_TRUE(copy);
    testsupport::writeFile(app + copy->target + kThaiDigits + QStringLiteral("/kept.txt"), "kept");

    const printing::TemplateCopyOutcome out = printing::copyTemplateFiles(app, *copy);
    EXPECT_EQ(out.copied, (QStringList{kCertificate, kUpper}));
    EXPECT_EQ(testsupport::readFile(app + copy->target + kThaiDigits + QStringLiteral("/kept.txt")),
              QByteArray("kept"));
    for (const QString &f : {kCertificate, kUpper})
        EXPECT_EQ(testsupport::readFile(app + copy->target + f),
                  testsupport::readFile(app + QStringLiteral("Report/") + f));
    const QString told = printing::templateCopyMessage(*copy, out);
    EXPECT_TRUE(told.contains(kThaiDigits + QStringLiteral(": ชื่อนี้เป็นโฟลเดอร์ ไม่ใช่แฟ้ม"))) << qPrintable(told);
    QStringList names = QDir(app + copy->target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList wanted{kCertificate, kThaiDigits, kUpper};
    names.sort();
    wanted.sort();
    EXPECT_EQ(names, wanted);
}
