// A dataset's index of rows by value (setIndexedFields) is kept in step with every change of a
// row: after each change, the filter through the index (filterValue) lists what the same test
// gives the rows read afresh from the table, and the listed rows are counted by value the same.
#include "db/Dataset.h"
#include <gtest/gtest.h>

#include <functional>

using db::Database;
using db::Dataset;

namespace {

// Rooms containing "1", status "นักเรียน": the test as a dataset asks it of each distinct value.
bool valuePasses(const QString &field, const QVariant &value)
{
    if (field.compare(QLatin1String("ROOM01"), Qt::CaseInsensitive) == 0)
        return value.toString().contains(QLatin1Char('1'));
    return value.toString() == QStringLiteral("นักเรียน");
}

class ValueIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        d.open(QStringLiteral(":memory:"));
        d.execScript(QStringLiteral(
            "CREATE TABLE Student(SCLINK varchar(20), ROOM01 varchar(5), STATUS varchar(20), SEX varchar(5),"
            " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
            "INSERT INTO Student(SCLINK, ROOM01, STATUS, SEX) VALUES"
            " ('00001','1','นักเรียน','ชาย'), ('00002','2','นักเรียน','หญิง'), ('00003','12','นักเรียน','หญิง'),"
            " ('00004','11','ออกก่อน','ชาย'), ('00005',NULL,'นักเรียน','ชาย'), ('00006','10','นักเรียน','ชาย');"));
        // Many rows of few values besides: a filter through the index asks fewer values than rows.
        for (int i = 0; i < 40; ++i)
            d.exec(QStringLiteral("INSERT INTO Student(SCLINK, ROOM01, STATUS, SEX) VALUES (?, '3', 'นักเรียน', 'ชาย')"),
                   {QStringLiteral("1%1").arg(i, 4, 10, QLatin1Char('0'))});
        ds.setTable(QStringLiteral("Student"));
        ds.setIndexedFields({QStringLiteral("ROOM01"), QStringLiteral("status"), QStringLiteral("SEX")});
        ds.events.filterValue = [this](Dataset &s, int field, const QVariant &value) {
            ++asked;
            const QString name = s.field(field).name();
            return name.compare(QLatin1String("SEX"), Qt::CaseInsensitive) == 0 || valuePasses(name, value);
        };
        ds.setFiltered(true);
        ds.open();
    }

    QStringList listed() const
    {
        QStringList out;
        for (int r = 0; r < ds.rowCount(); ++r)
            out << ds.valueAt(r, ds.fieldIndex(QStringLiteral("SCLINK"))).toString();
        return out;
    }
    // What the test gives the stored rows, in the list's order (by STD_ID).
    QStringList stored()
    {
        QStringList out;
        for (const QVariantList &r :
             d.rows(QStringLiteral("SELECT SCLINK, ROOM01, STATUS FROM Student ORDER BY STD_ID")))
            if (valuePasses(QStringLiteral("ROOM01"), r[1]) && valuePasses(QStringLiteral("STATUS"), r[2]))
                out << r[0].toString();
        return out;
    }
    QString sexes()
    {
        QStringList out;
        for (const auto &[value, rows] : ds.countListed(ds.fieldIndex(QStringLiteral("SEX"))))
            out << QStringLiteral("%1:%2").arg(value.toString()).arg(rows);
        out.sort();
        return out.join(QLatin1Char(' '));
    }
    QString storedSexes()
    {
        const QStringList keys = stored();
        QStringList out;
        for (const QVariantList &r : d.rows(QStringLiteral("SELECT SEX, count(*) FROM Student WHERE SCLINK IN ('%1')"
                                                           " GROUP BY SEX")
                                                .arg(keys.join(QStringLiteral("','")))))
            out << QStringLiteral("%1:%2").arg(r[0].toString(), r[1].toString());
        out.sort();
        return out.join(QLatin1Char(' '));
    }
    void stand(const char *sclink) { ASSERT_TRUE(ds.locate(QStringLiteral("SCLINK"), QString::fromLatin1(sclink))); }
    void set(const char *field, const char *value)
    {
        ds.setValue(QString::fromLatin1(field), QString::fromUtf8(value));
    }

    Database d;
    Dataset ds{d};
    int asked = 0; // values asked of filterValue
};

} // namespace

TEST_F(ValueIndexTest, FilterAndCountsFollowEveryChangeOfARow)
{
    // The listed rows hide the ones a change moves in, so each change starts from the whole table.
    const struct {
        const char *name;
        std::function<void()> change;
        QStringList listed;
    } cases[] = {
        {"opened", [] {}, {"00001", "00003", "00006"}},
        {"room edited in",
         [&] {
             stand("00002");
             ds.edit();
             set("ROOM01", "21");
             ds.post();
         },
         {"00001", "00002", "00003", "00006"}},
        {"room edited out",
         [&] {
             stand("00001");
             ds.edit();
             set("ROOM01", "3");
             ds.post();
         },
         {"00002", "00003", "00006"}},
        {"status edited then cancelled",
         [&] {
             stand("00003");
             ds.edit();
             set("STATUS", "ออกก่อน");
             ds.cancel();
         },
         {"00002", "00003", "00006"}},
        {"sex edited",
         [&] {
             stand("00006");
             ds.edit();
             set("SEX", "หญิง");
             ds.post();
         },
         {"00002", "00003", "00006"}},
        {"row appended",
         [&] {
             ds.append();
             set("SCLINK", "00007");
             set("ROOM01", "1");
             set("STATUS", "นักเรียน");
             set("SEX", "ชาย");
             ds.post();
         },
         {"00002", "00003", "00006", "00007"}},
        {"row appended then cancelled",
         [&] {
             ds.append();
             set("SCLINK", "00008");
             set("ROOM01", "1");
             ds.cancel();
         },
         {"00002", "00003", "00006", "00007"}},
        {"row deleted",
         [&] {
             stand("00003");
             ds.remove();
         },
         {"00002", "00006", "00007"}},
        {"row read again after another command wrote it",
         [&] {
             d.exec(QStringLiteral("UPDATE Student SET ROOM01 = '1', STATUS = 'นักเรียน' WHERE SCLINK = '00004'"));
             stand("00004");
             ds.refreshCurrentRow();
         },
         {"00002", "00004", "00006", "00007"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ds.setFiltered(false);
        c.change();
        asked = 0;
        ds.setFiltered(true);
        // Each distinct value once (the index in use), not each row's values.
        EXPECT_LT(asked, d.scalar(QStringLiteral("SELECT count(*) FROM Student")).toInt());
        EXPECT_EQ(listed(), c.listed);
        EXPECT_EQ(listed(), stored());
        EXPECT_EQ(sexes(), storedSexes());
    }
}

TEST_F(ValueIndexTest, ARowChangedWhileListedIsTestedAgainByTheNextFilter)
{
    // Typed into a listed row (as a grid does) and posted: the next filter drops it.
    stand("00003");
    ds.edit();
    set("ROOM01", "2");
    ds.post();
    ds.applyFilter();
    EXPECT_EQ(listed(), (QStringList{"00001", "00006"}));
    EXPECT_EQ(sexes(), QStringLiteral("ชาย:2"));
    // The same rows row by row, without the index.
    Dataset plain(d);
    plain.setTable(QStringLiteral("Student"));
    plain.events.filterRecord = [](Dataset &s) {
        return valuePasses(QStringLiteral("ROOM01"), s.value(QStringLiteral("ROOM01"))) &&
            valuePasses(QStringLiteral("STATUS"), s.value(QStringLiteral("STATUS")));
    };
    plain.setFiltered(true);
    plain.open();
    EXPECT_EQ(plain.rowCount(), 2);
    EXPECT_EQ(plain.countListed(plain.fieldIndex(QStringLiteral("SEX"))).size(), 1);
}
