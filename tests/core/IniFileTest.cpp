/*
 * Exercises settings files on disk: a test puts a file in place, opens an IniFile on it, reads
 * values or changes keys, and compares the bytes that result. The same object is often read again
 * after its own writes, so its answers must follow what it wrote. UTF-8, UTF-16 and CP874 content
 * is covered, because a write has to keep the file's coding as long as that can hold the text.
 * Plain list files go through readTextLines and writeTextLines, without an object.
 */
#include "core/IniFile.h"
#include "core/Cp874.h"

#include "support/TestSupport.h"
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;

namespace {



class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Must stay below dir: members are initialised in the order they are declared, and this one
    // calls dir. The name is only computed here; a test creates the file itself. GoogleTest builds
    // a new fixture for each test, so no file carries over.
    QString path = dir.filePath(QStringLiteral("PPWork.ini"));
};

} // namespace

TEST_F(IniFileTest, ReadsLikeTheOriginal)
{
    testsupport::writeFile(path, "; comment=not a key\n"
                   "[Style]\n"
                   "  StyleName  =  Windows10 Dark  \n"
                   "Quoted=\" padded \"\n"
                   "Empty=\n"
                   "Number=42\n"
                   "Hex=$1F\n"
                   "Bad=4x\n"
                   "\n"
                   "[style]\n"
                   "StyleName=second section loses\n"
                   "[ชุด]\n"
                   "ค่า=ไทย\n");
    IniFile ini(path);
    // Names match whatever their case, spaces around key and value are dropped, and [Style] wins
    // over the later [style], whose value must not appear.
    EXPECT_EQ(ini.readString("STYLE", "stylename", "Windows"), QStringLiteral("Windows10 Dark"));
    // The quotes go but the spaces inside them stay, which is how a value keeps its padding.
    EXPECT_EQ(ini.readString("Style", "Quoted"), QStringLiteral(" padded "));
    // A key that is present with no value gives an empty string; the default is only for a missing
    // key or section.
    EXPECT_EQ(ini.readString("Style", "Empty", "def"), QString());
    EXPECT_EQ(ini.readString("Style", "Missing", "def"), QStringLiteral("def"));
    EXPECT_EQ(ini.readString("Nope", "StyleName", "def"), QStringLiteral("def"));
    EXPECT_EQ(ini.readString("; comment", "x", "def"), QStringLiteral("def"));
    EXPECT_EQ(ini.readString(QStringLiteral("ชุด"), QStringLiteral("ค่า")), QStringLiteral("ไทย"));
    EXPECT_EQ(ini.readInteger("Style", "Number", 0), 42);
    // A "$" marks hexadecimal: 1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.readInteger("Style", "Hex", 0), 31);
    // "4x" must not be read as 4: a value that is not a number as a whole gives the default.
    EXPECT_EQ(ini.readInteger("Style", "Bad", 7), 7);
    EXPECT_EQ(ini.readInteger("Style", "Missing", 7), 7);
    EXPECT_TRUE(ini.valueExists("style", "EMPTY"));
    EXPECT_FALSE(ini.valueExists("style", "comment"));
    // Both spellings are listed as they stand in the file, although lookups by name treat them as
    // the same.
    EXPECT_EQ(ini.readSections(), (QStringList{"Style", "style", QStringLiteral("ชุด")}));
    EXPECT_EQ(ini.readSection("STYLE"), (QStringList{"StyleName", "Quoted", "Empty", "Number", "Hex", "Bad"}));

    // A file that does not exist reads as an empty one, without an exception.
    IniFile missing(dir.filePath("none.ini"));
    EXPECT_EQ(missing.readString("Style", "StyleName", "Windows"), QStringLiteral("Windows"));
    EXPECT_FALSE(missing.sectionExists("Style"));
}

TEST_F(IniFileTest, WritesChangeOnlyTheirOwnLine)
{
    // The byte-order mark, the CRLF line ends, the spaces in "Other = 1" and the blank line are
    // there so that a rewrite of any untouched line shows in the byte comparison.
    testsupport::writeFile(path, "\xEF\xBB\xBF; kept\r\n[Style]\r\nStyleName=Windows\r\nOther = 1\r\n\r\n[Backup]\r\nLastBackup=2024-01-02\r\n");
    IniFile ini(path);
    ini.writeString("style", "STYLENAME", "Sky");
    ini.writeString("Style", "New", "x");
    ini.writeString("Extra", "Key", "ค่า");
    // The changed key keeps the file's spelling, not the caller's "STYLENAME". The new key goes
    // after the last key of its section, ahead of the blank line, and the new section goes at the
    // end, both with the file's CRLF.
    EXPECT_EQ(testsupport::readFile(path), QByteArray("\xEF\xBB\xBF; kept\r\n[Style]\r\nStyleName=Sky\r\nOther = 1\r\nNew=x\r\n\r\n"
                                        "[Backup]\r\nLastBackup=2024-01-02\r\n[Extra]\r\nKey=") + QStringLiteral("ค่า").toUtf8() + "\r\n");

    ini.deleteKey("STYLE", "other");
    ini.eraseSection("backup");
    EXPECT_EQ(ini.readSections(), (QStringList{"Style", "Extra"}));
    EXPECT_FALSE(ini.valueExists("Style", "Other"));
    EXPECT_EQ(ini.readString("Style", "StyleName"), QStringLiteral("Sky"));
}

// A file the older program wrote in its Thai code page (CP874): its Thai reads as Thai, and a
// write keeps every other line byte for byte in that code page; a value the code page cannot hold
// turns the file into UTF-8 whole, with its Thai kept.
TEST_F(IniFileTest, FileInTheOlderThaiCodePageKeepsItsLinesWhenAKeyIsWritten)
{
    const QString older = QStringLiteral("; ตั้งค่าของเครื่องห้องธุรการ\r\n[Style]\r\nStyleName=Windows\r\n"
                                         "[โรงเรียน]\r\nชื่อ=บ้านหนองบัว\r\n");
    testsupport::writeFile(path, core::encodeCp874(older));
    IniFile ini(path);
    EXPECT_EQ(ini.readString(QStringLiteral("โรงเรียน"), QStringLiteral("ชื่อ")), QStringLiteral("บ้านหนองบัว"));
    ini.writeDate("Backup", "LastBackup", QDate(2024, 6, 5));
    // The added section is plain ASCII, which CP874 can hold, so the whole file is expected in
    // that code page still.
    EXPECT_EQ(testsupport::readFile(path),
              core::encodeCp874(older + QStringLiteral("[Backup]\r\nLastBackup=2024-06-05\r\n")));
    EXPECT_EQ(readTextLines(path).first(), QStringLiteral("; ตั้งค่าของเครื่องห้องธุรการ"));

    ini.writeString("Style", "StyleName", QStringLiteral("Sky ✓"));
    // "✓" has no CP874 byte, so from here the file is compared as UTF-8. The date from the earlier
    // write must survive the change too.
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(path)),
              QStringLiteral("; ตั้งค่าของเครื่องห้องธุรการ\r\n[Style]\r\nStyleName=Sky ✓\r\n[โรงเรียน]\r\nชื่อ=บ้านหนองบัว\r\n"
                             "[Backup]\r\nLastBackup=2024-06-05\r\n"));
    // The same object must now read the file in its new coding, not the one it first found.
    EXPECT_EQ(ini.readString(QStringLiteral("โรงเรียน"), QStringLiteral("ชื่อ")), QStringLiteral("บ้านหนองบัว"));
}

// A settings file saved by another editor: an older Notepad's "Unicode" (UTF-16 with its
// byte-order mark, either byte order) or UTF-8 with a byte-order mark. Its keys are read, a write
// keeps every other line and the file's coding, and a list file reads as its lines.
TEST_F(IniFileTest, FileSavedByAnotherEditorKeepsItsCodingWhenAKeyIsWritten)
{
    const QString saved = QStringLiteral("; ตั้งค่าของเครื่องห้องธุรการ\r\n[Style]\r\nStyleName=Sky\r\n"
                                         "[Backup]\r\nLastBackup=2024-06-05\r\n");
    const struct {
        const char *editor;
        TextFileCoding coding;
    } cases[] = {
        {"UTF-16 little-endian", {TextFileCoding::Utf16LE, true}},
        {"UTF-16 big-endian", {TextFileCoding::Utf16BE, true}},
        {"UTF-8 with a byte-order mark", {TextFileCoding::Utf8, true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.editor);
        const QByteArray bytes = encodeSettingsText(saved, c.coding);
        // The input and the expected bytes come from the same encoder, so a mark missing from both
        // would go unnoticed without this check.
        ASSERT_TRUE(bytes.startsWith(c.coding.kind == TextFileCoding::Utf16LE       ? QByteArray("\xFF\xFE")
                                         : c.coding.kind == TextFileCoding::Utf16BE ? QByteArray("\xFE\xFF")
                                                                                    : QByteArray("\xEF\xBB\xBF")));
        testsupport::writeFile(path, bytes);
        IniFile ini(path);
        EXPECT_EQ(ini.readString("Style", "StyleName", "Windows"), QStringLiteral("Sky"));
        EXPECT_EQ(ini.readDate("Backup", "LastBackup"), QDate(2024, 6, 5));
        EXPECT_EQ(ini.readSections(), (QStringList{"Style", "Backup"}));
        EXPECT_EQ(readTextLines(path).first(), QStringLiteral("; ตั้งค่าของเครื่องห้องธุรการ"));

        ini.writeDate("Backup", "LastBackup", QDate(2024, 7, 1));
        // The date occurs once in the text, so the replacement yields exactly the one changed
        // line.
        QString written = saved;
        written.replace(QStringLiteral("2024-06-05"), QStringLiteral("2024-07-01"));
        EXPECT_EQ(testsupport::readFile(path), encodeSettingsText(written, c.coding));
        EXPECT_EQ(ini.readString("Style", "StyleName", "Windows"), QStringLiteral("Sky"));
    }
}

TEST_F(IniFileTest, CreatesFileAndFailsLoudly)
{
    IniFile ini(path);
    ini.writeInteger("Backup", "Days", 3);
    ini.writeDate("Backup", "LastBackup", QDate(2024, 6, 5));
    // A file made from nothing gets plain "\n" line ends, and the second key joins the section the
    // first one created.
    EXPECT_EQ(testsupport::readFile(path), QByteArray("[Backup]\nDays=3\nLastBackup=2024-06-05\n"));
    EXPECT_EQ(ini.readDate("Backup", "LastBackup"), QDate(2024, 6, 5));
    EXPECT_EQ(ini.readInteger("backup", "days", 0), 3);

    IniFile unwritable(dir.filePath("no/such/folder/x.ini"));
    // The parent folder does not exist; the write must throw, so that a setting is not lost
    // silently.
    EXPECT_THROW(unwritable.writeString("A", "B", "C"), IniError);
}

TEST_F(IniFileTest, ReadsDatesInEitherForm)
{
    testsupport::writeFile(path, "[Backup]\nIso=2024-06-05\nThai=5/6/2567\nGregorian=05/06/2024\nJunk=yesterday\n");
    IniFile ini(path);
    const QDate fallback(2000, 1, 1);
    EXPECT_EQ(ini.readDate("Backup", "Iso", fallback), QDate(2024, 6, 5));
    // Slashed dates are day first, so this is 5 June, and the year is Buddhist Era: 2567 - 543 =
    // 2024. The next one has a Gregorian year, which is taken as it is.
    EXPECT_EQ(ini.readDate("Backup", "Thai", fallback), QDate(2024, 6, 5));
    EXPECT_EQ(ini.readDate("Backup", "Gregorian", fallback), QDate(2024, 6, 5));
    EXPECT_EQ(ini.readDate("Backup", "Junk", fallback), fallback);
    EXPECT_EQ(ini.readDate("Backup", "Missing", fallback), fallback);
}

TEST_F(IniFileTest, TextLines)
{
    const QString years = dir.filePath("Year.ini");
    EXPECT_TRUE(readTextLines(years).isEmpty());
    ASSERT_TRUE(writeTextLines(years, {"2565", "2566"}));
    EXPECT_EQ(testsupport::readFile(years), QByteArray("2565\n2566\n"));
    testsupport::writeFile(years, "2565\r\n2566\r\n\r\n2567");
    // The blank line in the middle counts as an item, and the last line is read although no line
    // end follows it.
    EXPECT_EQ(readTextLines(years), (QStringList{"2565", "2566", "", "2567"}));
    // Failure is reported by the return value here, whereas IniFile throws.
    EXPECT_FALSE(writeTextLines(dir.filePath("no/such/Year.ini"), {"1"}));
}
