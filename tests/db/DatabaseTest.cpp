#include "db/Database.h"
#include "db/BatchInsert.h"
#include "db/ColumnKinds.h"

#include "core/TextNumber.h"
#include <QFile>
#include <QTemporaryDir>
#include <bit>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

using db::Database;

TEST(Database, FailingStatementInsideTransactionLeavesDatabaseUnchanged)
{
    Database d(QStringLiteral(":memory:"));
    d.execScript(QStringLiteral("CREATE TABLE t(a TEXT UNIQUE, STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)"));
    d.exec(QStringLiteral("INSERT INTO t(a) VALUES(?)"), {QStringLiteral("x")});
    try {
        db::Transaction tx(d);
        d.exec(QStringLiteral("INSERT INTO t(a) VALUES(?)"), {QStringLiteral("y")});
        d.exec(QStringLiteral("INSERT INTO t(a) VALUES(?)"), {QStringLiteral("x")}); // violates UNIQUE
        tx.commit();
        FAIL() << "expected an error";
    } catch (const db::Error &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
    EXPECT_FALSE(d.inTransaction());
}

TEST(Database, NestedGuardsRollBackOnlyTheirOwnWork)
{
    Database d(QStringLiteral(":memory:"));
    d.execScript(QStringLiteral("CREATE TABLE t(a)"));
    db::Transaction outer(d);
    d.exec(QStringLiteral("INSERT INTO t VALUES(1)"));
    {
        db::Savepoint inner(d);
        d.exec(QStringLiteral("INSERT INTO t VALUES(2)"));
    }
    outer.commit();
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT group_concat(a) FROM t")).toString(), QStringLiteral("1"));
}

TEST(Database, ValuesRoundTripUnchanged)
{
    Database d(QStringLiteral(":memory:"));
    d.execScript(QStringLiteral("CREATE TABLE t(a TEXT, b BLOB, c REAL, d INTEGER)"));
    const QString thai = QStringLiteral("ด.ช. O'Brien \"สมชาย\"");
    QByteArray blob("\x00\xff\x10jpeg", 8);
    auto st = d.prepare(QStringLiteral("INSERT INTO t VALUES(:a, :b, :c, :d)"));
    st.bind(QStringLiteral("a"), thai).bind(QStringLiteral(":b"), blob).bind(QStringLiteral("c"), 2.5).bind(QStringLiteral("d"), QVariant());
    st.exec();
    auto row = d.rows(QStringLiteral("SELECT a, b, c, d FROM t")).value(0);
    EXPECT_EQ(row[0].toString(), thai);
    EXPECT_EQ(row[1].toByteArray(), blob);
    EXPECT_DOUBLE_EQ(row[2].toDouble(), 2.5);
    EXPECT_TRUE(row[3].isNull());
}

TEST(Database, TableExistsIgnoresCaseIndexExistsDoesNot)
{
    Database d(QStringLiteral(":memory:"));
    d.execScript(QStringLiteral("CREATE TABLE Std_StRoom(x); CREATE INDEX IdxRoom ON Std_StRoom(x);"
                                "CREATE TEMP TABLE FrxStudent(x); CREATE VIEW RoomView AS SELECT x FROM Std_StRoom;"
                                "CREATE TABLE \"ห้อง ก\"(x)"));
    EXPECT_TRUE(d.tableExists(QStringLiteral("STD_STROOM")));
    EXPECT_FALSE(d.tableExists(QStringLiteral("FrxStudent"))); // temporary tables do not count
    // Nor do views and indexes; a name of other letters than ASCII is found as it is spelled.
    EXPECT_FALSE(d.tableExists(QStringLiteral("RoomView")));
    EXPECT_FALSE(d.tableExists(QStringLiteral("IdxRoom")));
    EXPECT_TRUE(d.tableExists(QStringLiteral("ห้อง ก")));
    EXPECT_FALSE(d.tableExists(QStringLiteral("ห้อง")));
    EXPECT_FALSE(d.tableExists(QString()));
    EXPECT_FALSE(d.tableExists(QStringLiteral("Std_StRoom ")));
    EXPECT_TRUE(d.indexExists(QStringLiteral("IdxRoom")));
    EXPECT_FALSE(d.indexExists(QStringLiteral("idxroom")));
}

// A table made or dropped through another connection is seen: the schema this connection read
// before is not the answer.
TEST(Database, TableExistsSeesTheChangesOfAnotherConnection)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/school.db");
    Database a(path), b(path);
    a.execScript(QStringLiteral("CREATE TABLE Std_StRoom(x)"));
    EXPECT_TRUE(a.tableExists(QStringLiteral("Std_StRoom")));
    EXPECT_FALSE(a.tableExists(QStringLiteral("Std_Option_Ini")));
    b.execScript(QStringLiteral("CREATE TABLE Std_Option_Ini(x); DROP TABLE Std_StRoom"));
    EXPECT_TRUE(a.tableExists(QStringLiteral("Std_Option_Ini")));
    EXPECT_FALSE(a.tableExists(QStringLiteral("Std_StRoom")));
}

TEST(Database, OpeningAFileThatIsNotADatabaseFails)
{
    QTemporaryDir dir;
    const QString p = dir.path() + QStringLiteral("/bad.db");
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    Database d;
    EXPECT_THROW(d.open(p), db::Error);
    EXPECT_FALSE(d.isOpen());
}

// Rows written many to a statement come back in the order they were added, with their types,
// whatever the count against the statement's size; a statement that fails writes none of its
// rows and says so; without columns each row is a row of defaults.
TEST(BatchInsert, RowsKeepTheirOrderTypesAndCount)
{
    Database db(QStringLiteral(":memory:"));
    // A wide table, as the student tables are.
    QStringList columns, defs;
    for (int c = 0; c < 200; ++c) {
        columns << QStringLiteral("c%1").arg(c);
        defs << QStringLiteral("c%1").arg(c);
    }
    db.execScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, %1)").arg(defs.join(u',')));
    int per = 0;
    {
        db::BatchInsert probe(db, QStringLiteral("t"), columns);
        per = probe.rowsPerStatement();
    }
    ASSERT_GT(per, 1);
    for (int count : {0, 1, per - 1, per, per + 1, 2 * per + 3}) {
        db.execScript(QStringLiteral("DELETE FROM t"));
        const qint64 before = db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 't'")).toLongLong();
        db::Transaction tx(db);
        db::BatchInsert rows(db, QStringLiteral("t"), columns);
        for (int r = 0; r < count; ++r) {
            QVariantList v;
            for (int c = 0; c < 200; ++c)
                v << (c == 0 ? QVariant(r) : c == 1 ? QVariant(r + 0.5) : c == 2 ? QVariant(QByteArray(1, char(r))) : c == 3 ? QVariant() : QVariant(QStringLiteral("ข้อความ %1").arg(r)));
            rows.add(v);
        }
        rows.flush();
        tx.commit();
        const QList<QVariantList> back = db.rows(QStringLiteral("SELECT id, c0, typeof(c1), c1, typeof(c2), typeof(c3), c199 FROM t ORDER BY id"));
        ASSERT_EQ(back.size(), count) << count;
        for (int r = 0; r < count; ++r) {
            EXPECT_EQ(back[r][0].toLongLong(), before + r + 1) << count;
            EXPECT_EQ(back[r][1].toInt(), r);
            EXPECT_EQ(back[r][2].toString(), QStringLiteral("real"));
            EXPECT_DOUBLE_EQ(back[r][3].toDouble(), r + 0.5);
            EXPECT_EQ(back[r][4].toString(), QStringLiteral("blob"));
            EXPECT_EQ(back[r][5].toString(), QStringLiteral("null"));
            EXPECT_EQ(back[r][6].toString(), QStringLiteral("ข้อความ %1").arg(r));
        }
    }
}

// A text goes in as the bytes QString::toUtf8 gives, whatever it holds and whatever texts share
// its statement: letters of one, two and three bytes, a pair of surrogates (an emoji), a lone
// surrogate, an empty text (stored as '') beside a number and a NULL.
TEST(BatchInsert, TextsGoInAsTheirUtf8)
{
    Database db(QStringLiteral(":memory:"));
    db.execScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT, b, c TEXT)"));
    const QString texts[] = {
        QStringLiteral("plain"),
        QStringLiteral("café ñ"),
        QStringLiteral("นายสมชาย ใจดี ๑๒๓"),
        QStringLiteral("ok \U0001F600 ok"),
        QString(QChar(0xD83D)) + QStringLiteral("lone"),
        QStringLiteral("end") + QChar(0xDC00),
        QString(),
        QStringLiteral(""),
    };
    db::BatchInsert rows(db, QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    for (const QString &t : texts)
        rows.add({t, 7, t + t});
    rows.add({QVariant(), 1.5, QStringLiteral("ก")});
    rows.flush();
    const QList<QVariantList> back = db.rows(QStringLiteral("SELECT hex(a), typeof(a), b, hex(c) FROM t ORDER BY id"));
    ASSERT_EQ(back.size(), qsizetype(std::size(texts)) + 1);
    for (qsizetype i = 0; i < qsizetype(std::size(texts)); ++i) {
        const QString &t = texts[i];
        EXPECT_EQ(back[i][0].toString(), QString::fromLatin1(t.toUtf8().toHex().toUpper())) << i;
        EXPECT_EQ(back[i][1].toString(), QStringLiteral("text")) << i;
        EXPECT_EQ(back[i][2].toInt(), 7) << i;
        EXPECT_EQ(back[i][3].toString(), QString::fromLatin1((t + t).toUtf8().toHex().toUpper())) << i;
    }
    EXPECT_EQ(back.last(), (QVariantList{QString(), QStringLiteral("null"), 1.5, QStringLiteral("E0B881")}));
}

TEST(BatchInsert, FailedStatementWritesNoneOfItsRows)
{
    Database db(QStringLiteral(":memory:"));
    db.execScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT NOT NULL, b TEXT DEFAULT 'x')"));
    db::BatchInsert rows(db, QStringLiteral("t"), {QStringLiteral("a")});
    rows.add({QStringLiteral("one")});
    rows.add({QVariant()}); // refused when the statement runs
    EXPECT_THROW(rows.flush(), db::Error);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 0);
    rows.add({QStringLiteral("two")}); // the refused rows are gone, the next go in
    rows.flush();
    EXPECT_EQ(db.rows(QStringLiteral("SELECT a, b FROM t")), (QList<QVariantList>{{QStringLiteral("two"), QStringLiteral("x")}}));
    EXPECT_THROW(rows.add({QStringLiteral("a"), QStringLiteral("b")}), db::Error); // two values for one column

    db.execScript(QStringLiteral("CREATE TABLE d (id INTEGER PRIMARY KEY AUTOINCREMENT, b TEXT DEFAULT 'x')"));
    db::BatchInsert blank(db, QStringLiteral("d"), {});
    blank.add({});
    blank.add({});
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM d WHERE b = 'x'")).toInt(), 2);
}

// A number stored as such is judged by its written form, which for a small one has no exponent:
// a score of 0.00001 moved with its student is a score, not "1e-05".
TEST(ColumnReader, ASmallStoredNumberIsReadAsTheNumberItIs)
{
    db::setColumnKindResolver([](const QString &, const QString &) { return std::optional(core::ValueKind::Score); });
    const db::ColumnReader score(QStringLiteral("t"), QStringLiteral("score"));
    for (const double n : {0.00001, 0.0000333333333333333, 0.5}) {
        const db::ColumnValue read = score.read(n);
        EXPECT_FALSE(read.refused()) << n << read.refusal().toStdString();
        EXPECT_EQ(read.value(), QVariant(n));
    }
    EXPECT_TRUE(score.read(-0.00001).refused());
    db::setColumnKindResolver({});
}

// A number handed over as a number is taken or refused exactly as the reader of its written
// form takes or refuses that text, with the same message, for every kind: a grade of 5 or 0.5, a
// negative score or credit, a year or a day out of range, a number too large or not finite.
TEST(ColumnReader, ANumberIsJudgedAsTheReaderOfItsTextJudgesIt)
{
    using core::ValueKind;
    const QList<ValueKind> kinds{ValueKind::Number, ValueKind::Score,         ValueKind::FullMark,
                                 ValueKind::Credit, ValueKind::Grade,         ValueKind::ActivityGrade,
                                 ValueKind::Day,    ValueKind::BuddhistYear,  ValueKind::Room,
                                 ValueKind::Code,   ValueKind::StudentNumber, ValueKind::Flag};
    const double inf = std::numeric_limits<double>::infinity();
    const QList<QVariant> numbers{0.0,
                                  -0.0,
                                  1.0,
                                  1.5,
                                  0.5,
                                  2.25,
                                  3.5000000000000004,
                                  4.0,
                                  4.5,
                                  5.0,
                                  -1.0,
                                  -2.5,
                                  70.0,
                                  70.25,
                                  1e-5,
                                  0.001,
                                  31.0,
                                  32.0,
                                  2555.,
                                  1e13,
                                  1e15,
                                  999999999999999.0,
                                  12345678901234.5,
                                  inf,
                                  -inf,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  3,
                                  -3,
                                  qlonglong(1) << 60,
                                  qlonglong(999999999999999),
                                  4u};
    for (const ValueKind kind : kinds) {
        const db::ColumnReader reader(kind, QStringLiteral("SCORE"));
        for (const QVariant &n : numbers) {
            const QString text = n.typeId() == QMetaType::Double ? core::numberText(n.toDouble()) : n.toString();
            const db::ColumnValue asNumber = reader.read(n), asText = reader.read(text);
            EXPECT_EQ(asNumber.refusal(), asText.refusal())
                << core::valueKindName(kind).toStdString() << ' ' << text.toStdString();
            if (!asNumber.refused()) {
                // As given (NaN compares unequal to itself: by type and text).
                EXPECT_TRUE(asNumber.value().typeId() == n.typeId() && asNumber.value().toString() == n.toString())
                    << core::valueKindName(kind).toStdString() << ' ' << text.toStdString();
            }
        }
    }
}

// Values read once on their way in (db::ColumnReader) go in as read, a refused one as the
// policy says; a value read by the reader of another kind than its column's is refused with its
// row, so that no path writes a value its column's reader did not see.
// Values given as they come go in as their columns' readers read them: a free text as it is
// (blanks and Thai digits kept), a score and a student number in Arabic digits and trimmed,
// no value as NULL; a refused value throws before anything of its row is pending.
TEST(BatchInsert, AddedValuesGoInAsTheirColumnsReadersReadThem)
{
    db::setColumnKindResolver([](const QString &, const QString &column) {
        return std::optional(column == QLatin1String("score")    ? core::ValueKind::Score
                                 : column == QLatin1String("no") ? core::ValueKind::StudentNumber
                                                                 : core::ValueKind::FreeText);
    });
    Database db(QStringLiteral(":memory:"));
    db.execScript(
        QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, score NUMERIC, no TEXT)"));
    db::BatchInsert rows(db, QStringLiteral("t"),
                         {QStringLiteral("name"), QStringLiteral("score"), QStringLiteral("no")});
    rows.add({QStringLiteral(" ก ๑ "), QStringLiteral(" ๗๐ "), QStringLiteral(" ๐๓๐๐๔ ")});
    rows.add({QVariant(), QVariant(), QVariant()});
    EXPECT_THROW(rows.add({QStringLiteral("ข"), QStringLiteral("-5"), QStringLiteral("1")}), db::RefusedValue);
    rows.add({QStringLiteral("ค"), 80, QStringLiteral("3009.0")});
    rows.flush();
    EXPECT_EQ(db.rows(QStringLiteral("SELECT name, score, no FROM t ORDER BY id")),
              (QList<QVariantList>{{QStringLiteral(" ก ๑ "), 70, QStringLiteral("03004")},
                                   {QVariant(), QVariant(), QVariant()},
                                   {QStringLiteral("ค"), 80, QStringLiteral("3009")}}));
    db::setColumnKindResolver({});
}

TEST(BatchInsert, ReadValuesGoInAsReadAndOnlyThroughTheirColumnsReader)
{
    db::setColumnKindResolver([](const QString &, const QString &column) {
        return std::optional(column == QLatin1String("score") ? core::ValueKind::Score : core::ValueKind::FreeText);
    });
    Database db(QStringLiteral(":memory:"));
    db.execScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, score NUMERIC)"));
    const QStringList columns{QStringLiteral("name"), QStringLiteral("score")};
    const db::ColumnReader name(QStringLiteral("t"), columns[0]), score(QStringLiteral("t"), columns[1]);
    using R = db::BatchInsert::Refused;
    const struct {
        R policy;
        QList<QVariantList> rows; // after a good row and a row with a score of -5
        int notes;
    } cases[] = {
        {R::Throw, {{QStringLiteral("ก"), 70}}, 0},
        {R::LeaveOut, {{QStringLiteral("ก"), 70}, {QStringLiteral("ข"), QVariant()}}, 1},
        {R::KeepAsStored, {{QStringLiteral("ก"), 70}, {QStringLiteral("ข"), -5}}, 1},
    };
    for (const auto &c : cases) {
        db.exec(QStringLiteral("DELETE FROM t"));
        int notes = 0;
        db::BatchInsert rows(db, QStringLiteral("t"), columns);
        rows.setRefused(c.policy, [&](const QString &message) {
            ++notes;
            EXPECT_EQ(message, QStringLiteral("คะแนน score \"-5\" ไม่ถูกต้อง: คะแนน -5 ติดลบ คะแนนต้องไม่ต่ำกว่า 0"));
        });
        rows.addRead(std::vector{name.read(QStringLiteral("ก")), score.read(QStringLiteral(" ๗๐ "))});
        const std::vector refused{name.read(QStringLiteral("ข")), score.read(QStringLiteral("-5"))};
        if (c.policy == R::Throw)
            EXPECT_THROW(rows.addRead(refused), db::RefusedValue);
        else
            rows.addRead(refused);
        rows.flush();
        EXPECT_EQ(db.rows(QStringLiteral("SELECT name, score FROM t ORDER BY id")), c.rows) << int(c.policy);
        EXPECT_EQ(notes, c.notes) << int(c.policy);
    }

    db.exec(QStringLiteral("DELETE FROM t"));
    db::BatchInsert rows(db, QStringLiteral("t"), columns);
    rows.setRefused(R::LeaveOut);
    // The score read by the name's reader, which reads nothing: the whole row is refused.
    try {
        rows.addRead(std::vector{name.read(QStringLiteral("ค")), name.read(QStringLiteral("-5"))});
        ADD_FAILURE() << "a value read by another kind's reader went in";
    } catch (const db::RefusedValue &) {
        ADD_FAILURE() << "refused as a value, not as a value read by the wrong reader";
    } catch (const db::Error &) {
    }
    EXPECT_THROW(rows.addRead(std::vector{name.read(QStringLiteral("ค"))}), db::Error); // one value for two columns
    rows.addRead(std::vector{name.read(QStringLiteral("ง")), score.read(QStringLiteral("80"))});
    rows.flush();
    EXPECT_EQ(db.rows(QStringLiteral("SELECT name, score FROM t")), (QList<QVariantList>{{QStringLiteral("ง"), 80}}));
    db::setColumnKindResolver({});
}

// Columns named to be left NULL are NULL in every row, whatever their defaults, in full and
// partial statements alike and in rows of no other column; the other columns keep theirs.
TEST(BatchInsert, ColumnsLeftNullIgnoreTheirDefaults)
{
    Database db(QStringLiteral(":memory:"));
    db.execScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, a TEXT, b TEXT DEFAULT 'x', "
                                 "c INTEGER DEFAULT 0, d TEXT DEFAULT 'kept')"));
    db::Transaction tx(db);
    db::BatchInsert rows(db, QStringLiteral("t"), {QStringLiteral("a")}, {QStringLiteral("b"), QStringLiteral("c")});
    const int count = rows.rowsPerStatement() + 2; // a full statement and a partial one
    for (int r = 0; r < count; ++r)
        rows.add({QStringLiteral("แถว %1").arg(r)});
    rows.flush();
    db::BatchInsert blank(db, QStringLiteral("t"), {}, {QStringLiteral("b")});
    blank.add({});
    tx.commit();
    const QList<QVariantList> back = db.rows(QStringLiteral("SELECT a, typeof(b), typeof(c), d FROM t ORDER BY id"));
    ASSERT_EQ(back.size(), count + 1);
    for (int r = 0; r < count; ++r)
        EXPECT_EQ(back[r],
                  (QVariantList{QStringLiteral("แถว %1").arg(r), QStringLiteral("null"), QStringLiteral("null"),
                                QStringLiteral("kept")}))
            << r;
    EXPECT_EQ(back[count],
              (QVariantList{QVariant(), QStringLiteral("null"), QStringLiteral("integer"), QStringLiteral("kept")}));
}

namespace {

// Each storage class bound without a QVariant and read back through the raw reads.
void rawReadsAndBinds(Database &d)
{
    d.execScript(QStringLiteral("CREATE TABLE t(v)"));
    const QByteArray thai = QStringLiteral("สมชาย O'Brien").toUtf8();
    const QByteArray blob("\x00\xff\x10jpeg", 8);
    {
        auto ins = d.prepare(QStringLiteral("INSERT INTO t VALUES(?)"));
        ins.bindInteger(1, Q_INT64_C(9007199254740993)); // beyond a double's exact integers
        ins.exec();
        ins.bindReal(1, 2.5);
        ins.exec();
        ins.bindUtf8View(1, thai);
        ins.exec();
        ins.bindUtf8View(1, QByteArrayView()); // no bytes: an empty text, not NULL
        ins.exec();
        ins.bindNull(1);
        ins.exec();
        ins.bindBlobView(1, blob);
        ins.exec();
        ins.bindBlobView(1, QByteArrayView()); // no bytes: an empty blob, not NULL
        ins.exec();
    }
    using Kind = db::Statement::Kind;
    const struct {
        Kind kind;
        qint64 integer;
        double real;
        QByteArray bytes;
    } expected[] = {
        {Kind::Integer, Q_INT64_C(9007199254740993), 9007199254740992.0, "9007199254740993"},
        {Kind::Real, 2, 2.5, "2.5"},
        {Kind::Text, 0, 0, thai},
        {Kind::Text, 0, 0, ""},
        {Kind::Null, 0, 0, ""},
        {Kind::Blob, 0, 0, blob},
        {Kind::Blob, 0, 0, ""},
    };
    auto st = d.prepare(QStringLiteral("SELECT v FROM t ORDER BY rowid"));
    for (const auto &e : expected) {
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.kind(0), e.kind);
        if (e.kind == Kind::Text || e.kind == Kind::Blob) {
            EXPECT_EQ(st.bytesAt(0).toByteArray(), e.bytes);
            const db::Statement::Cell cell = st.cellAt(0);
            EXPECT_EQ(cell.kind, e.kind);
            EXPECT_EQ(cell.bytes.toByteArray(), e.bytes);
            if (e.kind == Kind::Text) { // an empty text is no null view
                EXPECT_FALSE(st.bytesAt(0).isNull() || cell.bytes.isNull());
            }
            continue;
        }
        EXPECT_EQ(st.integerAt(0), e.integer);
        EXPECT_DOUBLE_EQ(st.realAt(0), e.real);
        EXPECT_EQ(st.textAt(0).toUtf8(), e.bytes);
    }
    EXPECT_FALSE(st.step());
    st.reset();
    st.step();
    st.step();
    st.step();
    EXPECT_EQ(st.textAt(0), QString::fromUtf8(thai));
}

} // namespace

// In a file of UTF-8 texts and in one of UTF-16 texts (read as UTF-8 all the same).
TEST(Database, RawReadsAndBindsKeepEveryStorageClass)
{
    for (const char *encoding : {"UTF-8", "UTF-16le"}) {
        SCOPED_TRACE(encoding);
        Database d(QStringLiteral(":memory:"));
        d.execScript(QStringLiteral("PRAGMA encoding = '%1'").arg(QLatin1String(encoding)));
        rawReadsAndBinds(d);
    }
}

TEST(Database, RawBindOutsideTheParametersFailsAndTotalChangesCountsEveryWrite)
{
    Database d(QStringLiteral(":memory:"));
    d.execScript(QStringLiteral("CREATE TABLE t(v)"));
    const qint64 before = d.totalChanges();
    d.exec(QStringLiteral("INSERT INTO t VALUES(1), (2), (3)"));
    d.exec(QStringLiteral("UPDATE t SET v = v + 1 WHERE v > 1"));
    EXPECT_EQ(d.totalChanges() - before, 5);
    d.rows(QStringLiteral("SELECT * FROM t")); // reading writes nothing
    EXPECT_EQ(d.totalChanges() - before, 5);

    auto ins = d.prepare(QStringLiteral("INSERT INTO t VALUES(?)"));
    EXPECT_THROW(ins.bindInteger(2, 1), db::Error);
    EXPECT_THROW(ins.bindReal(0, 1), db::Error);
    EXPECT_THROW(ins.bindNull(2), db::Error);
    EXPECT_THROW(ins.bindUtf8View(2, "x"), db::Error);
    EXPECT_THROW(ins.bindBlobView(2, "x"), db::Error);
    EXPECT_EQ(Database().totalChanges(), 0); // a closed connection
}

TEST(Database, RealReaderGivesTheBitsSQLiteGivesALiteral)
{
    Database d(QStringLiteral(":memory:"));
    db::RealReader reader(d);
    // Each literal also as SQLite reads it inside a statement: the two must agree to the bit.
    for (const char *literal : {"0.1", "-2.5", "1e-7", "12345678901234567890", "4.35", "2.2250738585072014e-308",
                                "1.7976931348623157e308", "0.30000000000000004", "1e999", "99.99"}) {
        const double read = reader.read(literal);
        const double sqlite = d.scalar(QStringLiteral("SELECT ") + QLatin1String(literal)).toDouble();
        EXPECT_EQ(std::bit_cast<quint64>(read), std::bit_cast<quint64>(sqlite)) << literal;
    }
    EXPECT_GT(d.variableLimit(), 998);
    EXPECT_EQ(Database().variableLimit(), 0);
}

// Rows encoded on another thread (as a list's rows are read beside their writing) go in as the
// same rows added here would: every kind of value, texts of every width, refusals told in the
// same order under each policy, a row refused whole under Throw and the rows around it kept,
// across full and partial statements.
TEST(BatchInsert, RowsEncodedOnAnotherThreadGoInAsAddedRowsDo)
{
    db::setColumnKindResolver([](const QString &, const QString &column) {
        return std::optional(column == QLatin1String("score") ? core::ValueKind::Score : core::ValueKind::FreeText);
    });
    const QStringList columns{QStringLiteral("name"), QStringLiteral("score"), QStringLiteral("other")};
    const auto row = [](int r) {
        const QVariant other = r % 4 == 0 ? QVariant(r)
            : r % 4 == 1                  ? QVariant(r + 0.25)
            : r % 4 == 2                  ? QVariant(QByteArray(3, char(r)))
                                          : QVariant();
        const QString name = r % 3 == 0 ? QStringLiteral("นักเรียน %1 \U0001F600").arg(r)
            : r % 3 == 1                ? QStringLiteral("café %1").arg(r)
                                        : QString();
        // Every fifth score is refused; a blank one is stored as ''.
        const QVariant score = r % 5 == 4 ? QVariant(QStringLiteral("-%1").arg(r))
            : r % 5 == 3                  ? QVariant(QStringLiteral(" "))
                                          : QVariant(QStringLiteral(" ๗%1 ").arg(r % 10));
        return QVariantList{name, score, other};
    };
    using R = db::BatchInsert::Refused;
    for (const R policy : {R::Throw, R::LeaveOut, R::KeepAsStored}) {
        QList<QList<QVariantList>> stored;
        QList<QStringList> told;
        QList<QList<int>> thrown;
        int refusals = 0; // rows with a refused score
        for (const bool encoded : {false, true}) {
            Database db(QStringLiteral(":memory:"));
            db.execScript(QStringLiteral(
                "CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, score NUMERIC, other)"));
            db::BatchInsert rows(db, QStringLiteral("t"), columns);
            QStringList notes;
            rows.setRefused(policy, [&](const QString &message) { notes << message; });
            const int count = 2 * rows.rowsPerStatement() + 5;
            refusals = (count + 1) / 5;
            db::EncodedRows read;
            if (encoded)
                std::thread([&] {
                    for (int r = 0; r < count; ++r)
                        rows.encode(row(r), read);
                }).join();
            ASSERT_EQ(read.rows(), encoded ? count : 0);
            QList<int> refusedRows;
            for (int r = 0; r < count; ++r) {
                try {
                    if (encoded)
                        rows.addEncoded(read, r);
                    else
                        rows.add(row(r));
                } catch (const db::RefusedValue &) {
                    refusedRows << r;
                }
            }
            rows.flush();
            stored << db.rows(QStringLiteral("SELECT id, hex(name), typeof(name), quote(score), quote(other) FROM t"));
            told << notes;
            thrown << refusedRows;
        }
        EXPECT_EQ(stored[1], stored[0]) << int(policy);
        EXPECT_EQ(told[1], told[0]) << int(policy);
        EXPECT_EQ(thrown[1], thrown[0]) << int(policy);
        EXPECT_EQ(thrown[0].size(), policy == R::Throw ? refusals : 0) << int(policy);
        EXPECT_EQ(told[0].size(), policy == R::Throw ? 0 : refusals) << int(policy);
    }
    Database db(QStringLiteral(":memory:"));
    db.execScript(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, score NUMERIC)"));
    db::BatchInsert two(db, QStringLiteral("t"), columns.mid(0, 2));
    db::EncodedRows read;
    EXPECT_THROW(two.encode(row(1), read), db::Error); // three values for two columns
    db::setColumnKindResolver({});
}
