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
    EXPECT_EQ(r.name, QStringLiteral("vัavezadีuv"));

    SchoolRecord before = r;
    EXPECT_FALSE(loadSchoolRecord(d, QStringLiteral("Write"), lines.mid(0, 12), r)); // too few lines: nothing written
    EXPECT_EQ(r.st[3], before.st[3]);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT MaSt3 FROM Std_Station_Ini")).toString(), QStringLiteral("บรรทัด 3"));

    d.execScript(QStringLiteral("DROP TABLE Std_Station_Ini; CREATE VIEW Std_Station_Ini AS SELECT 1 AS x"));
    EXPECT_FALSE(loadSchoolRecord(d, QString(), {}, r));
}

TEST(SchoolRecord, NameIsEncipheredAndReadsBack)
{
    db::Database d(QStringLiteral(":memory:"));
    for (const QString &name : {QStringLiteral("โรงเรียนบ้าน'หนองบัว' วิทยา"), QStringLiteral("O'Neil's \"School\""),
                                QString()}) {
        writeSchoolName(d, name);
        const QByteArray stored = d.scalar(QStringLiteral("SELECT MaStNAME FROM Std_Station_Ini")).toByteArray();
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
    EXPECT_EQ(decryptField(QByteArray("plain")), QStringLiteral("plain"));
}
