#include "db/Affinity.h"
#include "db/Database.h"

#include <bit>

namespace db {

Affinity affinityOf(const QString &declaredType)
{
    const QString t = declaredType.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (t.contains(QLatin1String("BLOB")) || t.trimmed().isEmpty())
        return Affinity::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

QList<Affinity> columnAffinities(Database &db, const QString &table, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << quoteIdent(c);
    Statement st =
        db.prepare(QStringLiteral("SELECT %1 FROM %2 LIMIT 0").arg(quoted.join(QStringLiteral(", ")), table));
    QList<Affinity> out;
    for (int i = 0; i < st.columnCount(); ++i)
        out << affinityOf(st.columnDeclType(i));
    return out;
}

QString storesSameSql(const QString &column, const QString &value, Affinity affinity)
{
    // `column IS value` compares numbers by value (6 IS 6.0), texts by the column's collation
    // unless told BINARY; the storage classes are compared on their own.
    const QString same = QStringLiteral("%1 IS (%2) COLLATE BINARY").arg(column, value);
    const QString sameClass = QStringLiteral("typeof(%1) = typeof(%2)").arg(column, value);
    switch (affinity) {
    case Affinity::Text:
        return QStringLiteral("(%1 AND %2)").arg(same, sameClass);
    case Affinity::Numeric:
    case Affinity::Integer:
        // A real of a whole value is stored as that integer (within 2^51 on every version).
        return QStringLiteral("(%1 AND (%2 OR (typeof(%3) = 'integer' AND typeof(%4) = 'real' AND %3 BETWEEN "
                              "-2251799813685248 AND 2251799813685248)))")
            .arg(same, sameClass, column, value);
    case Affinity::Real:
        // A zero could be stored as -0.0 or 0.0: it is written.
        return QStringLiteral("(%1 AND %2 AND (typeof(%3) <> 'real' OR %3 <> 0))").arg(same, sameClass, value);
    case Affinity::Blob:
        break;
    }
    return QStringLiteral("0");
}

bool storesSame(const Statement::Cell &stored, const Statement::Cell &written, Affinity affinity)
{
    using Kind = Statement::Kind;
    const bool numeric = affinity == Affinity::Numeric || affinity == Affinity::Integer;
    if (!numeric && affinity != Affinity::Text)
        return false;
    if (stored.kind == Kind::Null || written.kind == Kind::Null)
        return stored.kind == written.kind;
    if (affinity == Affinity::Text)
        return stored.kind == Kind::Text && written.kind == Kind::Text && stored.bytes == written.bytes;
    if (stored.kind == Kind::Integer && written.kind == Kind::Integer)
        return stored.integer == written.integer;
    if (stored.kind == Kind::Real && written.kind == Kind::Real)
        return std::bit_cast<quint64>(stored.real) == std::bit_cast<quint64>(written.real);
    // A real of a whole value is stored as that integer (within 2^51 on every version).
    constexpr qint64 kWhole = qint64(1) << 51;
    return stored.kind == Kind::Integer && written.kind == Kind::Real && stored.integer >= -kWhole &&
        stored.integer <= kWhole && double(stored.integer) == written.real;
}

} // namespace db
