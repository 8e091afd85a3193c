#include <gtest/gtest.h>
#include "db/Dataset.h"

using db::Dataset;
using db::Database;

namespace {

class DatasetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.open(QStringLiteral(":memory:"));
        d.execScript(QStringLiteral(
            "CREATE TABLE Student(SCLINK varchar(20) DEFAULT NULL, FNAME varchar(80) DEFAULT NULL,"
            " LICENSE varchar(20) DEFAULT NULL, NO_01 decimal(18,2) DEFAULT 0, CGPA01 Boolean DEFAULT false,"
            " BDAY datetime, PIC Blob, STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
            "INSERT INTO Student(SCLINK, FNAME, LICENSE) VALUES('00001','สมชาย','10'),('00002','สมหญิง','9'),"
            " ('00003','มานี','100');"
            "CREATE TABLE Onet(SCLINK varchar(20), SYE1 varchar(7), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
            "INSERT INTO Onet(SCLINK, SYE1) VALUES('00001','50'),('00001','51'),('00002','60');"));
    }

    // Records every hook of a dataset into `log` as "name" (prefixed when given).
    void record(Dataset &ds, const QString &prefix = {})
    {
        auto hook = [this, prefix](const char *name) {
            return [this, prefix, name](Dataset &) { log << prefix + QString::fromLatin1(name); };
        };
        auto &e = ds.events;
        e.beforeOpen = hook("beforeOpen");
        e.afterOpen = hook("afterOpen");
        e.beforeInsert = hook("beforeInsert");
        e.onNewRecord = hook("onNewRecord");
        e.afterInsert = hook("afterInsert");
        e.beforeEdit = hook("beforeEdit");
        e.afterEdit = hook("afterEdit");
        e.beforePost = hook("beforePost");
        e.afterPost = hook("afterPost");
        e.beforeCancel = hook("beforeCancel");
        e.afterCancel = hook("afterCancel");
        e.beforeDelete = hook("beforeDelete");
        e.afterDelete = hook("afterDelete");
        e.beforeScroll = hook("beforeScroll");
        e.afterScroll = hook("afterScroll");
    }

    int count(const QString &table) { return d.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt(); }

    Database d;
    QStringList log;
};

} // namespace

TEST_F(DatasetTest, AppendRunsNewRowThenAfterScrollWhoseSaveStoresTheRow)
{
    Dataset ds(d);
    ds.setTable(QStringLiteral("student"));
    ds.open();
    record(ds);
    // As the class window does: the new-row event gives the keys, after-scroll saves a pending row.
    ds.events.onNewRecord = [&](Dataset &s) {
        log << QStringLiteral("onNewRecord");
        s.setValue(QStringLiteral("SCLINK"), QStringLiteral("00004"));
        s.setValue(QStringLiteral("FNAME"), QStringLiteral("ใหม่"));
    };
    ds.events.afterScroll = [&](Dataset &s) {
        log << QStringLiteral("afterScroll");
        if (s.isEditing())
            s.post();
    };
    ds.append();

    EXPECT_EQ(log, (QStringList{"beforeInsert", "beforeScroll", "onNewRecord", "afterInsert", "afterScroll",
                                "beforePost", "afterPost"}));
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(ds.row(), 3);
    const qint64 id = ds.field(QStringLiteral("std_id")).asInteger();
    EXPECT_GT(id, 3);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT FNAME FROM Student WHERE STD_ID=?"), {id}).toString(), QStringLiteral("ใหม่"));
    // Columns the row did not set take the table's defaults, read back after the insert.
    EXPECT_FALSE(ds.field(QStringLiteral("CGPA01")).isNull());
    EXPECT_FALSE(ds.field(QStringLiteral("CGPA01")).asBoolean());
}

TEST_F(DatasetTest, OpenEditAndScrollFireInTheDocumentedOrder)
{
    Dataset ds(d);
    ds.setTable(QStringLiteral("Student"));
    record(ds);
    ds.open();
    EXPECT_EQ(log, (QStringList{"beforeOpen", "afterOpen", "afterScroll"}));

    log.clear();
    ds.edit();
    ds.setValue(QStringLiteral("FNAME"), QStringLiteral("แก้"));
    ds.next(); // a modified row is posted before the move
    EXPECT_EQ(log, (QStringList{"beforeEdit", "afterEdit", "beforePost", "afterPost", "beforeScroll", "afterScroll"}));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT FNAME FROM Student WHERE SCLINK='00001'")).toString(), QStringLiteral("แก้"));

    log.clear();
    ds.edit();
    ds.prior(); // an unmodified edit is cancelled
    EXPECT_EQ(log, (QStringList{"beforeEdit", "afterEdit", "beforeCancel", "afterCancel", "beforeScroll", "afterScroll"}));

    // Walking with next(): after-scroll for every row reached, once more at the end (eof).
    log.clear();
    QStringList keys;
    ds.first();
    while (!ds.eof()) {
        keys << ds.field(QStringLiteral("SCLINK")).asString();
        ds.next();
    }
    EXPECT_EQ(keys, (QStringList{"00001", "00002", "00003"}));
    EXPECT_EQ(log.count(QStringLiteral("afterScroll")), 4);
    EXPECT_EQ(ds.row(), 2);
}

TEST_F(DatasetTest, PostWritesOnlyTheChangedColumns)
{
    Dataset ds(d);
    ds.setTable(QStringLiteral("Student"));
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("FNAME"), QStringLiteral("ชื่อใหม่"));
    // Somebody else changes another column meanwhile; the post must not overwrite it.
    d.exec(QStringLiteral("UPDATE Student SET LICENSE='77' WHERE SCLINK='00001'"));
    ds.post();
    const auto row = d.rows(QStringLiteral("SELECT FNAME, LICENSE FROM Student WHERE SCLINK='00001'")).value(0);
    EXPECT_EQ(row.value(0).toString(), QStringLiteral("ชื่อใหม่"));
    EXPECT_EQ(row.value(1).toString(), QStringLiteral("77"));
}

TEST_F(DatasetTest, CancelledOrAbortedWorkWritesNothing)
{
    Dataset ds(d);
    ds.setTable(QStringLiteral("Student"));
    ds.open();
    record(ds);

    ds.append();
    ds.setValue(QStringLiteral("FNAME"), QStringLiteral("ยกเลิก"));
    EXPECT_EQ(ds.rowCount(), 4);
    ds.cancel();
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(count(QStringLiteral("Student")), 3);
    EXPECT_FALSE(log.contains(QStringLiteral("beforePost")));

    // A new row nobody typed into disappears when the user moves away.
    ds.append();
    ds.first();
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(count(QStringLiteral("Student")), 3);

    // A before-post hook that aborts leaves the row in edit state and the table as it was.
    ds.events.beforePost = [](Dataset &) { throw db::Abort(); };
    ds.edit();
    ds.setValue(QStringLiteral("FNAME"), QStringLiteral("ไม่บันทึก"));
    EXPECT_THROW(ds.post(), db::Abort);
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    ds.cancel();
    EXPECT_EQ(ds.field(QStringLiteral("FNAME")).asString(), QStringLiteral("สมชาย"));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT FNAME FROM Student WHERE SCLINK='00001'")).toString(), QStringLiteral("สมชาย"));

    // A failing new-row event undoes the new row.
    ds.events.onNewRecord = [](Dataset &) { throw db::Error(QStringLiteral("no plan")); };
    EXPECT_THROW(ds.append(), db::Error);
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
}

TEST_F(DatasetTest, DeleteRemovesTheRowAndStandsOnTheNext)
{
    Dataset ds(d);
    ds.setTable(QStringLiteral("Student"));
    ds.open();
    record(ds);
    ds.next();
    log.clear();
    ds.remove();
    EXPECT_EQ(log, (QStringList{"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}));
    EXPECT_EQ(ds.field(QStringLiteral("SCLINK")).asString(), QStringLiteral("00003"));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT group_concat(SCLINK) FROM Student")).toString(),
              QStringLiteral("00001,00003"));
}

TEST_F(DatasetTest, DetailFollowsTheMasterRow)
{
    Dataset master(d), detail(d);
    master.setTable(QStringLiteral("Student"));
    detail.setTable(QStringLiteral("Onet"));
    detail.setMaster(&master, QStringLiteral("SCLINK"));
    QStringList seenByMaster;
    // The master's after-scroll sees the detail already on the new student.
    master.events.afterScroll = [&](Dataset &) {
        seenByMaster << QString::number(detail.rowCount());
    };
    detail.open();
    master.open();
    EXPECT_EQ(detail.rowCount(), 2);
    master.next();
    EXPECT_EQ(detail.rowCount(), 1);
    EXPECT_EQ(detail.field(QStringLiteral("SYE1")).asString(), QStringLiteral("60"));
    master.next();
    EXPECT_TRUE(detail.isEmpty());
    EXPECT_EQ(seenByMaster, (QStringList{"2", "1", "0"}));

    // A new detail row takes the master's key; a pending detail edit is saved when the master moves.
    detail.append();
    EXPECT_EQ(detail.field(QStringLiteral("SCLINK")).asString(), QStringLiteral("00003"));
    detail.setValue(QStringLiteral("SYE1"), QStringLiteral("70"));
    master.first();
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT SYE1 FROM Onet WHERE SCLINK='00003'")).toString(), QStringLiteral("70"));
    EXPECT_EQ(detail.rowCount(), 2);

    master.close();
    EXPECT_TRUE(detail.isEmpty());
}

// A master leaves edit with the rows that follow it: what was typed into a detail is written
// when the master's pending edit is, before a caller's own statements read or remove the rows.
TEST_F(DatasetTest, AMastersPendingEditIncludesWhatItsDetailsHold)
{
    Dataset master(d), detail(d);
    master.setTable(QStringLiteral("Student"));
    detail.setTable(QStringLiteral("Onet"));
    detail.setMaster(&master, QStringLiteral("SCLINK"));
    detail.open();
    master.open();
    master.next();
    ASSERT_EQ(detail.rowCount(), 1);
    // A typed score is written, an untouched new row dropped; the master itself was not in edit.
    detail.edit();
    detail.setValue(QStringLiteral("SYE1"), QStringLiteral("61"));
    master.checkBrowseMode();
    EXPECT_FALSE(detail.isEditing());
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT SYE1 FROM Onet WHERE SCLINK = '00002'")).toString(),
              QStringLiteral("61"));
    detail.append();
    master.checkBrowseMode();
    EXPECT_FALSE(detail.isEditing());
    EXPECT_EQ(count(QStringLiteral("Onet")), 3);
    // A score typed, then the student removed by statements: nothing of his is left and the
    // master moves on.
    detail.edit();
    detail.setValue(QStringLiteral("SYE1"), QStringLiteral("62"));
    master.checkBrowseMode();
    d.exec(QStringLiteral("DELETE FROM Onet WHERE SCLINK = '00002'"));
    d.exec(QStringLiteral("DELETE FROM Student WHERE SCLINK = '00002'"));
    EXPECT_NO_THROW(master.refresh());
    EXPECT_NO_THROW(master.first());
    EXPECT_EQ(count(QStringLiteral("Onet")), 2);
}

TEST_F(DatasetTest, ApostropheThaiAndBlobRoundTripUnchanged)
{
    const QString text = QStringLiteral("ด.ญ. O'Brien \"ดวงใจ\" ๑๒๓");
    const QByteArray blob("\xff\xd8\x00\x01jpeg\x00", 9);
    {
        Dataset ds(d);
        ds.setTable(QStringLiteral("Student"));
        ds.open();
        ds.append();
        ds.setValue(QStringLiteral("FNAME"), text);
        ds.setValue(QStringLiteral("PIC"), blob);
        ds.setValue(QStringLiteral("BDAY"), QDate(2012, 8, 15));
        ds.post();
    }
    Dataset ds(d);
    ds.setQuery(QStringLiteral("SELECT FNAME, PIC, BDAY, STD_ID FROM Student WHERE FNAME = ?"), {text});
    ds.open();
    ASSERT_EQ(ds.rowCount(), 1);
    EXPECT_EQ(ds.field(QStringLiteral("fname")).asString(), text);
    EXPECT_EQ(ds.field(QStringLiteral("PIC")).asBytes(), blob);
    EXPECT_EQ(ds.field(QStringLiteral("BDAY")).asDate(), QDate(2012, 8, 15));
    EXPECT_EQ(ds.field(QStringLiteral("PIC")).type(), db::FieldType::Blob);
}

TEST_F(DatasetTest, FieldValuesFollowTheDeclaredTypes)
{
    Dataset ds(d);
    ds.setTable(QStringLiteral("Student"));
    ds.open();
    ds.edit();
    const auto no = ds.field(QStringLiteral("NO_01"));
    const auto flag = ds.field(QStringLiteral("CGPA01"));
    EXPECT_EQ(no.type(), db::FieldType::Float);
    EXPECT_EQ(flag.type(), db::FieldType::Boolean);
    EXPECT_EQ(ds.field(QStringLiteral("FNAME")).size(), 80);

    no.setValue(QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(no.asFloat(), 12.5);
    no.setValue(QStringLiteral(""));
    EXPECT_TRUE(no.isNull());
    EXPECT_THROW(no.setValue(QStringLiteral("สิบ")), db::Error);
    // A number field reads a text as the imports do: Thai digits yes; exponents, thousands
    // separators, decimal commas, "nan" and "inf" never (they are refused, the field keeps its value).
    no.setValue(QStringLiteral(" ๓๘.๕ "));
    EXPECT_DOUBLE_EQ(no.asFloat(), 38.5);
    for (const char *text : {"nan", "inf", "-inf", "1e2", "1,000", "12,5", "0x10"}) {
        EXPECT_THROW(no.setValue(QString::fromLatin1(text)), db::Error) << text;
        EXPECT_DOUBLE_EQ(no.asFloat(), 38.5) << text;
    }
    no.setValue(QStringLiteral(""));
    flag.setValue(true);
    ds.post();
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT CGPA01 FROM Student WHERE SCLINK='00001'")).toInt(), 1);
    EXPECT_TRUE(d.scalar(QStringLiteral("SELECT NO_01 FROM Student WHERE SCLINK='00001'")).isNull());
    // Outside edit state a field cannot change.
    EXPECT_THROW(no.setValue(1), db::Error);
}

TEST_F(DatasetTest, CalculatedFieldsFilterAndOrder)
{
    Dataset ds(d);
    ds.setTable(QStringLiteral("Student"));
    ds.addCalculatedField(QStringLiteral("CalName"));
    ds.events.onCalcFields = [](Dataset &s) {
        s.setValue(QStringLiteral("CalName"), QStringLiteral("ด.ช.") + s.field(QStringLiteral("FNAME")).asString());
    };
    ds.setOrderBy(QStringLiteral("Length(LICENSE),LICENSE"));
    ds.open();
    auto column = [&](const QString &name) {
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.displayTextAt(r, ds.fieldIndex(name));
        return out;
    };
    EXPECT_EQ(column(QStringLiteral("LICENSE")), (QStringList{"9", "10", "100"}));
    EXPECT_EQ(column(QStringLiteral("CalName")).first(), QStringLiteral("ด.ช.สมหญิง"));

    // Changing a field recomputes the calculated fields of the row.
    ds.edit();
    ds.setValue(QStringLiteral("FNAME"), QStringLiteral("กล้า"));
    EXPECT_EQ(ds.field(QStringLiteral("CalName")).asString(), QStringLiteral("ด.ช.กล้า"));
    ds.post();

    // In-memory order: text numbers by length first, descending.
    ds.sortBy({{QStringLiteral("LICENSE"), true, true}});
    EXPECT_EQ(column(QStringLiteral("LICENSE")), (QStringList{"100", "10", "9"}));
    EXPECT_EQ(ds.field(QStringLiteral("FNAME")).asString(), QStringLiteral("กล้า")); // same current row

    ds.events.filterRecord = [](Dataset &s) { return s.field(QStringLiteral("FNAME")).asString().contains(QStringLiteral("ม")); };
    ds.setFiltered(true);
    EXPECT_EQ(column(QStringLiteral("FNAME")), (QStringList{"มานี", "สมชาย"}));
    ds.setFiltered(false);
    EXPECT_EQ(ds.rowCount(), 3);
}

TEST_F(DatasetTest, RefreshKeepsTheCurrentRowByStdId)
{
    Dataset ds(d);
    ds.setTable(QStringLiteral("Student"));
    ds.setOrderBy(QStringLiteral("SCLINK DESC"));
    ds.open();
    ds.locate(QStringLiteral("SCLINK"), QStringLiteral("00002"));
    const qint64 id = ds.currentId();
    d.exec(QStringLiteral("INSERT INTO Student(SCLINK) VALUES('00009')"));
    ds.refresh();
    EXPECT_EQ(ds.rowCount(), 4);
    EXPECT_EQ(ds.currentId(), id);
    EXPECT_EQ(ds.row(), 2);
}

TEST_F(DatasetTest, QueryDatasetsWriteToTheirSingleTable)
{
    Dataset ds(d);
    ds.setQuery(QStringLiteral("SELECT s.FNAME, upper(s.SCLINK) AS K, s.STD_ID FROM Student s WHERE s.LICENSE <> :lic"));
    ds.setParam(QStringLiteral("lic"), QStringLiteral("9"));
    ds.open();
    EXPECT_EQ(ds.updateTable(), QStringLiteral("Student"));
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_FALSE(ds.field(QStringLiteral("K")).isWritable());
    ds.edit();
    ds.setValue(QStringLiteral("FNAME"), QStringLiteral("ก"));
    ds.setValue(QStringLiteral("K"), QStringLiteral("XXX")); // an expression is never written
    ds.post();
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT FNAME || SCLINK FROM Student WHERE STD_ID=1")).toString(), QStringLiteral("ก00001"));

    Dataset joined(d);
    joined.setQuery(QStringLiteral("SELECT s.FNAME, o.SYE1 FROM Student s JOIN Onet o USING(SCLINK)"));
    joined.open();
    EXPECT_TRUE(joined.updateTable().isEmpty());
    EXPECT_THROW(joined.edit(), db::Error);
}

TEST_F(DatasetTest, FieldNamesResolveInAnySpellingAndFollowANewQuery)
{
    Dataset ds(d);
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("FNAME")), -1); // closed: no fields yet
    ds.setQuery(QStringLiteral("SELECT SCLINK, FNAME, STD_ID FROM Student"));
    ds.open();
    for (const char *spelling : {"FNAME", "fname", " FName ", "FNAME"})
        EXPECT_EQ(ds.fieldIndex(QLatin1String(spelling)), 1) << spelling;
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("LICENSE")), -1);
    // Opened again on other columns: the names asked before answer for the new columns.
    ds.close();
    ds.setQuery(QStringLiteral("SELECT LICENSE, SCLINK, STD_ID FROM Student"));
    ds.open();
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("FNAME")), -1);
    EXPECT_EQ(ds.fieldIndex(QStringLiteral(" FName ")), -1);
    EXPECT_EQ(ds.fieldIndex(QStringLiteral("LICENSE")), 0);
    EXPECT_EQ(ds.field(QStringLiteral("sclink")).asString(), QStringLiteral("00001"));
}
