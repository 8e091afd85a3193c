// db::storesSameSql and db::storesSame against what SQLite really stores: for columns of every affinity (and a
// collation that folds case), each stored value and each written one, the condition may hold
// only when the write leaves the stored value as it was, storage class, bits and bytes.
#include "db/Affinity.h"
#include "db/Database.h"

#include <QVariant>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// A value as text that tells its storage class and every bit of a real.
QString shown(const db::Statement::Cell &c)
{
    quint64 bits = 0;
    std::memcpy(&bits, &c.real, sizeof bits);
    switch (c.kind) {
    case db::Statement::Kind::Integer:
        return QStringLiteral("integer %1").arg(c.integer);
    case db::Statement::Kind::Real:
        return QStringLiteral("real %1").arg(bits, 16, 16, QLatin1Char('0'));
    case db::Statement::Kind::Text:
        return QStringLiteral("text ") + QString::fromLatin1(c.bytes.toByteArray().toHex());
    case db::Statement::Kind::Blob:
        return QStringLiteral("blob ") + QString::fromLatin1(c.bytes.toByteArray().toHex());
    case db::Statement::Kind::Null:
        break;
    }
    return QStringLiteral("null");
}

QString stored(db::Database &d)
{
    db::Statement st = d.prepare(QStringLiteral("SELECT c FROM t"));
    return st.step() ? shown(st.cellAt(0)) : QStringLiteral("no row");
}

// Whether db::storesSame holds for the stored value and a value as it is bound.
bool sameInCpp(db::Database &d, const QVariant &written, db::Affinity affinity)
{
    db::Statement st = d.prepare(QStringLiteral("SELECT c, ?1 FROM t"));
    st.bind(1, written);
    return st.step() && db::storesSame(st.cellAt(0), st.cellAt(1), affinity);
}

} // namespace

TEST(Affinity, DeclaredTypesByTheRulesOfSqlite)
{
    using db::Affinity;
    const struct {
        const char *declared;
        Affinity affinity;
    } cases[] = {{"decimal(7,2) DEFAULT 0", Affinity::Numeric},
                 {"varchar(5) DEFAULT NULL", Affinity::Text},
                 {"Boolean DEFAULT false", Affinity::Numeric},
                 {"INTEGER", Affinity::Integer},
                 {"CHARINT", Affinity::Integer},
                 {"MEDIUMBLOB NULL", Affinity::Blob},
                 {"", Affinity::Blob},
                 {"double precision", Affinity::Real},
                 {"Float", Affinity::Real},
                 {"text NULL", Affinity::Text}};
    for (const auto &c : cases)
        EXPECT_EQ(db::affinityOf(QString::fromLatin1(c.declared)), c.affinity) << c.declared;
}

TEST(Affinity, StoresSameHoldsOnlyWhenTheWriteChangesNothing)
{
    const char *declarations[] = {"decimal(7,2)", "INTEGER", "varchar(5)", "varchar(5) COLLATE NOCASE", "REAL", ""};
    const QVariantList values = {QVariant(),
                                 qint64(0),
                                 0.0,
                                 -0.0,
                                 qint64(6),
                                 6.0,
                                 6.5,
                                 6.5000000000000009,
                                 QStringLiteral("6.5"),
                                 QStringLiteral(" 7 "),
                                 QStringLiteral("abc"),
                                 QStringLiteral("ABC"),
                                 QStringLiteral("-"),
                                 QByteArray("abc"),
                                 qint64(1) << 52,
                                 double(qint64(1) << 52),
                                 1e300,
                                 qint64(9223372036854775807LL)};
    int held = 0, heldInCpp = 0, numericWholeReal = 0;
    for (const char *declared : declarations) {
        db::Database d(QStringLiteral(":memory:"));
        d.execScript(QStringLiteral("CREATE TABLE t (c %1)").arg(QString::fromLatin1(declared)));
        const db::Affinity affinity = db::columnAffinities(d, QStringLiteral("t"), {QStringLiteral("c")}).value(0);
        const QString same = db::storesSameSql(QStringLiteral("c"), QStringLiteral("?1"), affinity);
        for (const QVariant &before : values)
            for (const QVariant &written : values) {
                d.execScript(QStringLiteral("DELETE FROM t"));
                d.exec(QStringLiteral("INSERT INTO t (c) VALUES (?)"), {before});
                const QString was = stored(d);
                const bool holds = d.scalar(QStringLiteral("SELECT %1, ?1 FROM t").arg(same), {written}).toInt() == 1;
                const bool holdsInCpp = sameInCpp(d, written, affinity);
                d.exec(QStringLiteral("UPDATE t SET c = ?"), {written});
                const QString now = stored(d);
                const std::string context = std::string("column ") + declared + ", stored " + was.toStdString() +
                    ", written " + written.toString().toStdString();
                if (holdsInCpp) {
                    ++heldInCpp;
                    EXPECT_EQ(was, now) << "C++: " << context;
                    EXPECT_TRUE(holds) << "the C++ test holds where the SQL one does not: " << context;
                }
                if (!holds)
                    continue;
                ++held;
                EXPECT_EQ(was, now) << context;
                if (affinity == db::Affinity::Numeric && before.typeId() == QMetaType::Double &&
                    written.typeId() == QMetaType::Double && was.startsWith(QLatin1String("integer")))
                    ++numericWholeReal;
            }
    }
    // It does hold where the values stay: equal values of one class, and at a decimal column a
    // whole real (stored as its integer) written again.
    EXPECT_GT(held, 60);
    EXPECT_GT(heldInCpp, 40);
    EXPECT_GT(numericWholeReal, 3);
}
