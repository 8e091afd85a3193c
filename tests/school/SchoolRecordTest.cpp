/*
 * Checks how the school record travels between a SchoolRecord and the one row of Std_Station_Ini.
 * loadSchoolRecord makes the table and its default row when they are missing, stores the given
 * lines if the mode says so, and fills the record; writeSchoolName stores the name on its own,
 * enciphered. The tests start from an empty in-memory database and make no table beforehand, so
 * both functions have to cope with that.
 */
#include <gtest/gtest.h>
#include "school/SchoolRecord.h"
#include "school/TableEngine.h"

using namespace school;

TEST(SchoolRecord, FirstLoadWritesTheDefaults)
{
    db::Database d(QStringLiteral(":memory:"));
    SchoolRecord r;
    ASSERT_TRUE(loadSchoolRecord(d, QString(), {}, r));
    EXPECT_EQ(r.code, QStringLiteral("0000"));
    EXPECT_EQ(r.name, QStringLiteral("vัavezadีuv"));
    EXPECT_EQ(r.st[1], QString());
    EXPECT_EQ(r.st[2], QStringLiteral("สำนักงานคณะกรรมการการศึกษาขั้นพื้นฐาน"));
    EXPECT_EQ(r.st[9], QStringLiteral("ผู้อำนวยการ"));
    EXPECT_EQ(r.st[12], QStringLiteral("สำนักงานเขตพื้นที่การศึกษา"));
    ASSERT_TRUE(loadSchoolRecord(d, QStringLiteral("Read"), {}, r));
    // The second load finds the row of the first and adds none.
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM Std_Station_Ini")).toInt(), 1);
    // the school's table carries its other defaults too
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT SC_Type || AnuB1 FROM Std_Station_Ini")).toString(), QStringLiteral("Normalอ.1"));
}

TEST(SchoolRecord, WriteStoresLinesOneToTwelveOnlyWhenSpelledExactly)
{
    db::Database d(QStringLiteral(":memory:"));
    SchoolRecord r;
    QStringList lines;
    for (int i = 0; i < 21; ++i)
        lines << QStringLiteral("บรรทัด %1").arg(i);
    lines[1].clear();
    lines[12].clear();
    ASSERT_TRUE(loadSchoolRecord(d, QStringLiteral("write"), lines, r)); // other letter case: no write
    EXPECT_EQ(r.st[3], QStringLiteral("ตำบล/แขวง"));
    ASSERT_TRUE(loadSchoolRecord(d, QStringLiteral("Write"), lines, r));
    EXPECT_EQ(r.st[1], QString());
    EXPECT_EQ(r.st[3], QStringLiteral("บรรทัด 3"));
    EXPECT_EQ(r.st[12], QString());
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT MaSt11 FROM Std_Station_Ini")).toString(), QStringLiteral("บรรทัด 11"));
    // The lines carry no name, so writing them leaves the stored name as it was.
    EXPECT_EQ(r.name, QStringLiteral("vัavezadีuv"));

    SchoolRecord before = r;
    EXPECT_FALSE(loadSchoolRecord(d, QStringLiteral("Write"), lines.mid(0, 12), r)); // too few lines: nothing written
    EXPECT_EQ(r.st[3], before.st[3]);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT MaSt3 FROM Std_Station_Ini")).toString(), QStringLiteral("บรรทัด 3"));

    // With a view in the table's place the row can be neither read nor added; the failure comes
    // back as false, not as an exception.
    d.execScript(QStringLiteral("DROP TABLE Std_Station_Ini; CREATE VIEW Std_Station_Ini AS SELECT 1 AS x"));
    EXPECT_FALSE(loadSchoolRecord(d, QString(), {}, r));
}

TEST(SchoolRecord, NameIsEncipheredAndReadsBack)
{
    db::Database d(QStringLiteral(":memory:"));
    // The names go into the same database one after another, so each write must replace the name
    // before it. The quotes must survive, and the empty name must read back empty instead of as
    // the default.
    for (const QString &name : {QStringLiteral("โรงเรียนบ้าน'หนองบัว' วิทยา"), QStringLiteral("O'Neil's \"School\""),
                                QString()}) {
        writeSchoolName(d, name);
        const QByteArray stored = d.scalar(QStringLiteral("SELECT MaStNAME FROM Std_Station_Ini")).toByteArray();
        // A byte array always contains the empty one, so the search for plain text makes sense
        // only for a name that has text.
        if (!name.isEmpty()) {
            EXPECT_FALSE(stored.contains(name.toUtf8()));
            EXPECT_FALSE(stored.contains(QStringLiteral("หนองบัว").toUtf8()));
        }
        SchoolRecord r;
        ASSERT_TRUE(loadSchoolRecord(d, QString(), {}, r));
        EXPECT_EQ(r.name, name);
    }
    // a fresh salt each time: the same name never gives the same stored bytes
    EXPECT_NE(encryptField(QStringLiteral("ก")), encryptField(QStringLiteral("ก")));
    // Bytes that were not enciphered come back as they are.
    EXPECT_EQ(decryptField(QByteArray("plain")), QStringLiteral("plain"));
}

// The record's lines as the record window's captions write them, pasted with invisible blanks:
// each is stored as a line of text reads it; the name keeps no zero-width space inside it.
TEST(SchoolRecord, PastedLinesAndNameAreStoredWithoutInvisibleBlanks)
{
    db::Database d(QStringLiteral(":memory:"));
    SchoolRecord r;
    const struct {
        int line;
        QString written;
        QString stored;
    } cases[] = {
        {3, QStringLiteral("\u00A0หนองบัว\u200B"), QStringLiteral("หนองบัว")},
        {7, QStringLiteral("\uFEFFนายประเสริฐ\u00A0มั่นคง"), QStringLiteral("นายประเสริฐ มั่นคง")},
        {9, QStringLiteral("ผู้อำนวยการ\nโรงเรียน\u200D"), QStringLiteral("ผู้อำนวยการ\nโรงเรียน")},
        {11, QStringLiteral("วันที่  1 \u2060"), QStringLiteral("วันที่  1")},
        {12, QStringLiteral("\u200B\u00A0"), QString()},
    };
    QStringList lines(13);
    for (const auto &c : cases)
        lines[c.line] = c.written;
    ASSERT_TRUE(loadSchoolRecord(d, QStringLiteral("Write"), lines, r));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(r.st[c.line], c.stored);
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT MaSt%1 FROM Std_Station_Ini").arg(c.line)).toString(), c.stored);
    }
    writeSchoolName(d, QStringLiteral("\u00A0โรงเรียน\u200Bบ้านหนองบัว\uFEFF"));
    ASSERT_TRUE(loadSchoolRecord(d, QString(), {}, r));
    EXPECT_EQ(r.name, QStringLiteral("โรงเรียนบ้านหนองบัว"));
}
