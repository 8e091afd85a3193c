#include "formats/Dbf.h"
#include "support/TestSupport.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace formats;

namespace {
QString dbfFixture(const QString &name) { return testsupport::fixture(QStringLiteral("exchange/") + name); }
}

// The fixture: three records (the second deleted), C/N/D/L/M fields, Thai text in CP874, a memo
// file named "Student.DBT" found without regard to case.
TEST(DbfReader, ReadsTheGeneratedTableExactly)
{
    const DbfTable t = readDbf(dbfFixture("student.DBF"));
    ASSERT_EQ(t.fields.size(), 7);
    EXPECT_EQ(t.fields[2].name, QStringLiteral("SCORE"));
    EXPECT_EQ(t.fields[2].type, 'N');
    EXPECT_EQ(t.fields[2].decimals, 2);
    EXPECT_EQ(t.fieldIndex(QStringLiteral("memo")), 6);
    EXPECT_TRUE(t.warnings.isEmpty()) << t.warnings.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(t.records.size(), 3);

    const QVariantList r0 = t.records[0].values;
    EXPECT_FALSE(t.records[0].deleted);
    EXPECT_EQ(r0[0].toString(), QStringLiteral("101"));
    EXPECT_EQ(r0[1].toString(), QStringLiteral("สมหญิง"));
    EXPECT_EQ(r0[2].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(r0[2].toDouble(), 85.5);
    EXPECT_EQ(r0[3].typeId(), QMetaType::LongLong);
    EXPECT_EQ(r0[3].toLongLong(), 3);
    EXPECT_EQ(r0[4].toDate(), QDate(2010, 5, 7));
    EXPECT_EQ(r0[5], QVariant(true));
    EXPECT_EQ(r0[6].toString(), QStringLiteral("บันทึก\r\nบรรทัดสอง"));

    EXPECT_TRUE(t.records[1].deleted);
    EXPECT_EQ(t.records[1].values[1].toString(), QStringLiteral("ลบแล้ว"));
    EXPECT_EQ(t.records[1].values[5], QVariant(false));
    EXPECT_EQ(t.records[1].values[6].toString(), QString());

    const QVariantList r2 = t.records[2].values;
    EXPECT_EQ(r2[0].toString(), QStringLiteral("103")); // trailing blanks cut
    EXPECT_TRUE(r2[2].isNull());
    EXPECT_TRUE(r2[4].isNull());
    EXPECT_TRUE(r2[5].isNull());
    EXPECT_EQ(r2[6].toString(), QStringLiteral("second memo"));

    const auto live = t.liveRecords();
    ASSERT_EQ(live.size(), 2);
    EXPECT_EQ(live[1].values[0].toString(), QStringLiteral("103"));
}

TEST(DbfReader, ToleratesAWrongRecordCountAndAMissingMemoFile)
{
    const DbfTable t = readDbf(dbfFixture("wrongcount.dbf"));
    ASSERT_EQ(t.records.size(), 2); // the header claims 9
    EXPECT_EQ(t.records[1].values[1].toString(), QStringLiteral("Somsak"));

    // The same table bytes with no memo file: memo fields empty and a warning.
    QFile f(dbfFixture("Student.dbf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const DbfTable noMemo = readDbfData(f.readAll(), {}, QStringLiteral("x.dbf"), false);
    EXPECT_EQ(noMemo.records[0].values[6].toString(), QString());
    EXPECT_EQ(noMemo.warnings.size(), 1);
}

TEST(DbfReader, LongCharacterFieldKeepsItsLengthHighByte)
{
    const DbfTable t = readDbf(dbfFixture("longchar.dbf"));
    ASSERT_EQ(t.fields.size(), 2);
    EXPECT_EQ(t.fields[0].length, 300);
    ASSERT_EQ(t.records.size(), 1);
    EXPECT_EQ(t.records[0].values[0].toString(), QStringLiteral("ยาว").repeated(100));
    EXPECT_EQ(t.records[0].values[1].toLongLong(), 7);
}

TEST(DbfReader, MemoWithoutEndMarkStopsAtItsPaddingAndABlankPointerIsNull)
{
    // One memo field of 10 characters; the first record points at block 1, the second is blank.
    QByteArray dbf;
    const int headerLen = 32 + 32 + 1;
    const int recordLen = 1 + 10;
    dbf += char(0x83);
    dbf += QByteArray("\x7c\x01\x02", 3);
    dbf += QByteArray("\x02\x00\x00\x00", 4); // two records
    dbf += char(headerLen & 0xFF);
    dbf += char(headerLen >> 8);
    dbf += char(recordLen);
    dbf += char(0);
    dbf += QByteArray(20, '\0');
    dbf += QByteArray("MEMO").leftJustified(11, '\0') + 'M' + QByteArray(4, '\0') + char(10) + char(0) + QByteArray(14, '\0');
    dbf += char(0x0D);
    dbf += ' ' + QByteArray("1").rightJustified(10, ' ');
    dbf += ' ' + QByteArray(10, ' ');
    dbf += char(0x1A);
    // The memo block holds its text and then NULs, with no 0x1A mark.
    QByteArray memo(512, '\0');
    memo[16] = 0x03;
    memo += QByteArray("note").leftJustified(512, '\0');

    const DbfTable t = readDbfData(dbf, memo, QStringLiteral("m.dbf"), true);
    ASSERT_EQ(t.records.size(), 2);
    EXPECT_EQ(t.records[0].values[0], QVariant(QStringLiteral("note")));
    EXPECT_TRUE(t.records[1].values[0].isNull());
    EXPECT_TRUE(t.warnings.isEmpty());
}

// Every fault the reader reads around is told, and a table that lost records says so. The files
// are those of the older-program fixture (tests/fixtures/exchange/older/make_older.py).
TEST(DbfReader, WarnsOfWhatItReadAroundAndMarksLostRecords)
{
    struct Case {
        const char *file;
        int records;
        bool complete;
        QStringList warningsContain;
    };
    const Case cases[] = {
        {"student.DBF", 3, true, {}},
        {"wrongcount.dbf", 2, false, {QStringLiteral("ส่วนหัวระบุ 9 ระเบียน แต่อ่านได้ 2 ระเบียน")}},
        {"older/Faulty/E0000/2565/Std_1/Student.dbf", 2, true, {QStringLiteral(".dbt")}},
        // The end-of-file mark and three bytes of the last record cut off.
        {"older/Faulty/E0000/2566/Std_1/Edu_1A.dbf", 1, false,
         {QStringLiteral("ระเบียนสุดท้ายไม่ครบ (18 จาก 21 ไบต์)"), QStringLiteral("ส่วนหัวระบุ 2 ระเบียน แต่อ่านได้ 1 ระเบียน")}},
        // A record length of 60000 that no record of the file fits.
        {"older/Faulty/E0000/2567/Std_2/Student.dbf", 0, false,
         {QStringLiteral("ความยาวระเบียนในส่วนหัว (60000 ไบต์) ไม่ตรงกับเขตข้อมูล (103 ไบต์)"), QStringLiteral("ระเบียนสุดท้ายไม่ครบ"),
          QStringLiteral("ส่วนหัวระบุ 1 ระเบียน แต่อ่านได้ 0 ระเบียน")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const DbfTable t = readDbf(dbfFixture(QLatin1String(c.file)));
        EXPECT_EQ(t.records.size(), c.records);
        EXPECT_EQ(t.complete, c.complete);
        ASSERT_EQ(t.warnings.size(), c.warningsContain.size()) << t.warnings.join(QLatin1Char('|')).toStdString();
        for (int i = 0; i < c.warningsContain.size(); ++i)
            EXPECT_TRUE(t.warnings[i].contains(c.warningsContain[i])) << t.warnings[i].toStdString();
    }
}

// A memo file that holds fewer blocks than the table points at (another table's, or cut short):
// one warning, however many records lost their memo, naming the first ten.
TEST(DbfReader, DamagedMemosAreToldInOneLine)
{
    const int records = 12;
    const int headerLen = 32 + 32 + 1;
    const int recordLen = 1 + 10;
    QByteArray dbf;
    dbf += char(0x83);
    dbf += QByteArray("\x7c\x01\x02", 3);
    dbf += char(records) + QByteArray(3, '\0');
    dbf += char(headerLen) + QByteArray(1, '\0') + char(recordLen) + QByteArray(1, '\0');
    dbf += QByteArray(20, '\0');
    dbf += QByteArray("MEMO").leftJustified(11, '\0') + 'M' + QByteArray(4, '\0') + char(10) + char(0) + QByteArray(14, '\0');
    dbf += char(0x0D);
    for (int i = 0; i < records; ++i)
        dbf += ' ' + QByteArray::number(i == 0 ? 1 : 50 + i).rightJustified(10, ' ');
    dbf += char(0x1A);
    QByteArray memo(512, '\0');
    memo[16] = 0x03;
    memo += QByteArray("kept\x1A\x1A").leftJustified(512, '\0');

    const DbfTable t = readDbfData(dbf, memo, QStringLiteral("m.dbf"), true);
    ASSERT_EQ(t.records.size(), records);
    EXPECT_TRUE(t.complete);
    EXPECT_EQ(t.records[0].values[0].toString(), QStringLiteral("kept"));
    EXPECT_EQ(t.warnings, QStringList{QStringLiteral("บันทึกช่วยจำเสียหาย 11 ระเบียน (ระเบียนที่ 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 …)")});
    // A memo that could not be read is null and marked, never an empty text.
    EXPECT_TRUE(t.records[0].unreadable.isEmpty());
    EXPECT_TRUE(t.records[1].values[0].isNull());
    EXPECT_EQ(t.records[1].unreadable, QList<int>{0});

    // The memo file cut inside the text (no end mark, no padding): the text is not read, not cut.
    const DbfTable cut = readDbfData(dbf, memo.left(512 + 3), QStringLiteral("m.dbf"), true);
    EXPECT_TRUE(cut.records[0].values[0].isNull());
    EXPECT_EQ(cut.records[0].unreadable, QList<int>{0});
    EXPECT_TRUE(cut.warnings.value(0).startsWith(QStringLiteral("บันทึกช่วยจำเสียหาย 12 ระเบียน (ระเบียนที่ 1, 2,")));
    // No memo file at all: every memo is unreadable.
    const DbfTable none = readDbfData(dbf, {}, QStringLiteral("m.dbf"), false);
    EXPECT_TRUE(none.records[0].values[0].isNull());
    EXPECT_EQ(none.records[0].unreadable, QList<int>{0});
}

// What an interrupted copy leaves: a memo file of its full size whose end is zeros. A memo block
// that begins with NUL holds no text, and in a file whose texts carry the end mark a text ended
// by NUL is what is left of a longer one: both are unreadable (null, marked and warned of),
// never an empty or cut text. A file whose writer never writes the mark still ends its texts at
// their padding.
TEST(DbfReader, ZeroFilledMemosAreUnreadable)
{
    // Three records, one memo field each, pointing at blocks 1, 2 and 3.
    const int headerLen = 32 + 32 + 1;
    const int recordLen = 1 + 10;
    QByteArray dbf;
    dbf += char(0x83);
    dbf += QByteArray("\x7c\x01\x02", 3);
    dbf += char(3) + QByteArray(3, '\0');
    dbf += char(headerLen) + QByteArray(1, '\0') + char(recordLen) + QByteArray(1, '\0');
    dbf += QByteArray(20, '\0');
    dbf += QByteArray("MEMO").leftJustified(11, '\0') + 'M' + QByteArray(4, '\0') + char(10) + char(0) + QByteArray(14, '\0');
    dbf += char(0x0D);
    for (int i = 1; i <= 3; ++i)
        dbf += ' ' + QByteArray::number(i).rightJustified(10, ' ');
    dbf += char(0x1A);
    const auto memoFile = [](const QList<QByteArray> &blocks) {
        QByteArray memo(512, '\0');
        memo[16] = 0x03;
        for (const QByteArray &b : blocks)
            memo += b.leftJustified(512, '\0');
        return memo;
    };
    // A dBASE IV block: its header, then the text; the length counts the header.
    const auto dbase4 = [](const QByteArray &text) {
        const int len = int(text.size()) + 8;
        return QByteArray("\xFF\xFF\x08\x00", 4) + char(len & 0xFF) + char(len >> 8) + QByteArray(2, '\0') + text;
    };
    const QByteArray zeros(512, '\0');
    struct Case {
        const char *what;
        QByteArray memo;
        QList<QVariant> values; // null: unreadable
        const char *warning;    // empty: none
    };
    const QVariant unreadable;
    const Case cases[] = {
        {"marked texts, then a text cut by zeros, then a block of zeros",
         memoFile({"first\x1A\x1A", "seco", zeros}), {QStringLiteral("first"), unreadable, unreadable},
         "บันทึกช่วยจำเสียหาย 2 ระเบียน (ระเบียนที่ 2, 3)"},
        {"the first text cut by zeros, the later ones marked",
         memoFile({"fir", "second\x1A\x1A", "third\x1A\x1A"}), {unreadable, QStringLiteral("second"), QStringLiteral("third")},
         "บันทึกช่วยจำเสียหาย 1 ระเบียน (ระเบียนที่ 1)"},
        {"a writer that never writes the mark", memoFile({"first", "second", "third"}),
         {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}, ""},
        {"no mark anywhere, the last block zeros", memoFile({"first", "second", zeros}),
         {QStringLiteral("first"), QStringLiteral("second"), unreadable}, "บันทึกช่วยจำเสียหาย 1 ระเบียน (ระเบียนที่ 3)"},
        {"an empty text carries its mark", memoFile({"\x1A\x1A", "second\x1A\x1A", zeros}),
         {QString(), QStringLiteral("second"), unreadable}, "บันทึกช่วยจำเสียหาย 1 ระเบียน (ระเบียนที่ 3)"},
        {"a dBASE IV text with zeros where its text was", memoFile({dbase4("first"), dbase4(QByteArray("se\0\0\0\0", 6)), zeros}),
         {QStringLiteral("first"), unreadable, unreadable}, "บันทึกช่วยจำเสียหาย 2 ระเบียน (ระเบียนที่ 2, 3)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DbfTable t = readDbfData(dbf, c.memo, QStringLiteral("m.dbf"), true);
        ASSERT_EQ(t.records.size(), 3);
        EXPECT_TRUE(t.complete);
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            const QVariant &v = t.records[r].values[0];
            EXPECT_EQ(v.isNull(), c.values[r].isNull());
            if (!c.values[r].isNull()) {
                EXPECT_EQ(v.toString(), c.values[r].toString());
            }
            EXPECT_EQ(t.records[r].unreadable, c.values[r].isNull() ? QList<int>{0} : QList<int>{});
        }
        EXPECT_EQ(t.warnings, *c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList{});
    }
}

// What a damaged disk or copy leaves in a value: a memo pointer that is no block number or that
// lands in another memo's text, a memo block of no text (a dBASE IV text without its block header,
// random bytes, control bytes), a number, date or logical value of other characters. Each is
// unreadable (null and marked, told in one line per kind), never an empty text, a 0 or a guess.
TEST(DbfReader, GarbledValuesAreUnreadable)
{
    // Fields: a memo pointer (10 characters), a number N(6,2), a date, a logical.
    const auto table = [](const QList<QByteArray> &records) {
        const int headerLen = 32 + 4 * 32 + 1;
        const int recordLen = 1 + 10 + 6 + 8 + 1;
        QByteArray dbf;
        dbf += char(0x83);
        dbf += QByteArray("\x7c\x01\x02", 3);
        dbf += char(records.size()) + QByteArray(3, '\0');
        dbf += char(headerLen & 0xFF) + QByteArray(1, char(headerLen >> 8)) + char(recordLen) + QByteArray(1, '\0');
        dbf += QByteArray(20, '\0');
        const auto field = [](const char *name, char type, int length, int decimals) {
            return QByteArray(name).leftJustified(11, '\0') + type + QByteArray(4, '\0') + char(length) +
                char(decimals) + QByteArray(14, '\0');
        };
        dbf +=
            field("MEMO", 'M', 10, 0) + field("SCORE", 'N', 6, 2) + field("BORN", 'D', 8, 0) + field("OK", 'L', 1, 0);
        dbf += char(0x0D);
        for (const QByteArray &r : records)
            dbf += ' ' + r;
        dbf += char(0x1A);
        return dbf;
    };
    const auto record = [](const QByteArray &pointer, const QByteArray &score, const QByteArray &date = "20100507",
                           char flag = 'T') {
        return pointer.rightJustified(10, ' ') + score.rightJustified(6, ' ') + date + flag;
    };
    // Blocks: 1 a text of two blocks, 3 a dBASE IV text without its header, 4 random bytes, 5
    // control bytes, 6 a good text.
    QByteArray memo(512, '\0');
    memo[16] = 0x03;
    memo += (QByteArray(600, 'a') + "\x1A\x1A").leftJustified(1024, '\0');
    memo += (QByteArray("\x14\x00\x00\x00", 4) + "twelve bytes\x1A\x1A").leftJustified(512, '\0');
    QByteArray random;
    for (int i = 0; i < 512; ++i)
        random += char((i * 7919 + 13) % 251 + 2);
    memo += random;
    memo += QByteArray("\x01\x02\x03\x1A\x1A").leftJustified(512, '\0');
    memo += QByteArray("good\x1A\x1A").leftJustified(512, '\0');
    const QList<QByteArray> records{
        record("1", "75.50"),                 // 1: good
        record("1x#", "3#25"),                // 2: pointer and number garbled
        record("2", "7?.50"),                 // 3: into the first text; score garbled
        record("3", "*****", "2010x507"),     // 4: dBASE IV text without header; overflow; date
        record("4", "", "        ", 'Q'),     // 5: random bytes; logical garbled
        record("5", "12", "00000000", '?'),   // 6: control bytes; no date, no flag
        record("6", "0.00", "20100507", 'F'), // 7: good
    };
    const DbfTable t = readDbfData(table(records), memo, QStringLiteral("g.dbf"), true);
    ASSERT_EQ(t.records.size(), 7);
    const QList<QList<int>> unreadable{{}, {0, 1}, {0, 1}, {0, 1, 2}, {0, 3}, {0}, {}};
    for (int r = 0; r < 7; ++r) {
        SCOPED_TRACE(r + 1);
        EXPECT_EQ(t.records[r].unreadable, unreadable[r]);
        for (int f : unreadable[r])
            EXPECT_TRUE(t.records[r].values[f].isNull());
    }
    EXPECT_EQ(t.records[0].values[0].toString(), QString(600, u'a'));
    EXPECT_DOUBLE_EQ(t.records[0].values[1].toDouble(), 75.5);
    EXPECT_TRUE(t.records[4].values[1].isNull()); // a blank number is no value, not unreadable
    EXPECT_TRUE(t.records[5].values[2].isNull());
    EXPECT_TRUE(t.records[5].values[3].isNull());
    EXPECT_EQ(t.records[6].values[0].toString(), QStringLiteral("good"));
    EXPECT_DOUBLE_EQ(t.records[6].values[1].toDouble(), 0);
    EXPECT_EQ(t.records[6].values[3], QVariant(false));
    EXPECT_EQ(t.warnings,
              (QStringList{QStringLiteral("บันทึกช่วยจำเสียหาย 5 ระเบียน (ระเบียนที่ 2, 3, 4, 5, 6)"),
                           QStringLiteral("ตัวเลข วันที่ หรือค่าจริงเท็จที่อ่านไม่ได้ 5 ค่า (ระเบียนที่ 2 SCORE, ระเบียนที่ 3 SCORE, "
                                          "ระเบียนที่ 4 SCORE, ระเบียนที่ 4 BORN, ระเบียนที่ 5 OK)")}));

    // A dBASE IV memo file: a block without its header holds no text; one with it reads.
    QByteArray dbase4(512, '\0');
    dbase4[20] = 0x00;
    dbase4[21] = 0x02; // 512-byte blocks
    dbase4 += (QByteArray("\xFF\xFF\x08\x00\x0C\x00\x00\x00", 8) + "text").leftJustified(512, '\0');
    dbase4 += QByteArray("text\x1A\x1A").leftJustified(512, '\0');
    const DbfTable d4 =
        readDbfData(table({record("1", "1"), record("2", "1")}), dbase4, QStringLiteral("d4.dbf"), true);
    EXPECT_EQ(d4.records[0].values[0].toString(), QStringLiteral("text"));
    EXPECT_EQ(d4.records[1].unreadable, QList<int>{0});
}

// Two records whose pointers name one block: the text belongs to one of them, and which is not
// known, so neither takes it.
TEST(DbfReader, AMemoBlockTwoRecordsPointAtIsNeithers)
{
    QByteArray dbf;
    const int headerLen = 32 + 32 + 1;
    dbf += char(0x83) + QByteArray("\x7c\x01\x02", 3) + char(3) + QByteArray(3, '\0');
    dbf += char(headerLen) + QByteArray(1, '\0') + char(11) + QByteArray(1, '\0') + QByteArray(20, '\0');
    dbf += QByteArray("MEMO").leftJustified(11, '\0') + 'M' + QByteArray(4, '\0') + char(10) + char(0) +
        QByteArray(14, '\0');
    dbf += char(0x0D);
    for (const char *p : {"1", "2", "1"})
        dbf += ' ' + QByteArray(p).rightJustified(10, ' ');
    dbf += char(0x1A);
    QByteArray memo(512, '\0');
    memo[16] = 0x03;
    memo += QByteArray("one\x1A\x1A").leftJustified(512, '\0');
    memo += QByteArray("two\x1A\x1A").leftJustified(512, '\0');
    const DbfTable t = readDbfData(dbf, memo, QStringLiteral("s.dbf"), true);
    EXPECT_EQ(t.records[0].unreadable, QList<int>{0});
    EXPECT_EQ(t.records[1].values[0].toString(), QStringLiteral("two"));
    EXPECT_EQ(t.records[2].unreadable, QList<int>{0});
}
