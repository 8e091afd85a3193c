#include "db/ColumnKinds.h"

#include "core/Log.h"
#include "core/SharedRegex.h"
#include "core/TextNumber.h"
#include "core/Trim.h"
#include "db/Log.h"

#include <QRegularExpression>

#include <utility>

namespace db {

namespace {

ColumnKindResolver &installed()
{
    static ColumnKindResolver resolver;
    return resolver;
}

// The text a reader judges a value by; nothing for a value that is no text, number or flag.
std::optional<QString> textOfValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::QByteArray: return QString::fromUtf8(value.toByteArray());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return QString::number(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        return core::numberText(value.toDouble());
    }
    default: return std::nullopt;
    }
}

// The number a value of a number type holds (the text textOfValue gives it is that number's);
// nothing for any other value and for a whole number too large to be held exactly.
std::optional<double> numberOfValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt: {
        const qint64 n = value.toLongLong();
        return n > -(qint64(1) << 53) && n < (qint64(1) << 53) ? std::optional<double>(double(n)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString refusalMessage(core::ValueKind kind, const QString &field, const QString &text, const QString &why)
{
    // A column's bare name ("IDCODE") is told with what the registrar calls its values.
    static const QRegularExpression bareName = core::sharedRegex(QStringLiteral("^[A-Za-z0-9_ ]*$"));
    const QString name =
        bareName.match(field).hasMatch() ? (core::valueKindThaiName(kind) + u' ' + field).trimmed() : field;
    return QStringLiteral("%1 \"%2\" ไม่ถูกต้อง: %3").arg(name, core::trimControl(text), why);
}

void setColumnKindResolver(ColumnKindResolver resolver) { installed() = std::move(resolver); }

std::optional<core::ValueKind> columnKindOf(const QString &table, const QString &column)
{
    const ColumnKindResolver &resolver = installed();
    if (!resolver || table.isEmpty() || column.isEmpty())
        return std::nullopt;
    return resolver(table, column);
}

ColumnValue ColumnReader::read(const QVariant &value) const
{
    if (keepsAsGiven(value))
        return {value, {}, m_kind};
    // A number its reader surely takes stays as it is: the imports hand most numbers over so.
    if (const std::optional<double> number = numberOfValue(value); number && core::numberReadAsIs(*m_kind, *number))
        return {value, {}, m_kind};
    const std::optional<QString> text = textOfValue(value);
    if (!text)
        return {value, {}, m_kind};
    const core::ReadValue read = core::readValueOfKind(*m_kind, *text);
    if (!read.ok())
        return {value, refusalMessage(*m_kind, m_field, *text, read.refusal), m_kind};
    if (read.blank)
        return {QString(), {}, m_kind};
    // A number or check value given as such stays one; a text is stored as its reader reads it.
    return {value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray ? QVariant(read.text)
                                                                                            : value,
            {},
            m_kind};
}

QVariant readColumnValue(std::optional<core::ValueKind> kind, const QString &field, const QVariant &value)
{
    const ColumnValue read = ColumnReader(kind, field).read(value);
    if (read.refused())
        throw RefusedValue(read.refusal());
    return read.value();
}

void readStoredRows(QList<QVariantList> &rows, const QString &table, const QStringList &columns)
{
    QList<ColumnReader> readers;
    for (const QString &column : columns)
        readers.append(ColumnReader(table, column));
    for (QVariantList &row : rows)
        for (qsizetype i = 0; i < row.size() && i < readers.size(); ++i)
            if (!readers[i].keepsAsGiven(row[i]))
                row[i] = readers[i].read(row[i]).value();
}

QString sameNameCondition(Database &db, const QString &table, const QString &column, const QString &name,
                          QVariantList &values)
{
    const QString key = core::nameKey(name);
    QStringList marks;
    for (const QVariantList &r :
         db.rows(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL").arg(quoteIdent(column), table)))
        if (core::nameKey(r.value(0).toString()) == key) {
            values << r.value(0);
            marks << QStringLiteral("?");
        }
    if (marks.isEmpty())
        return QStringLiteral("0");
    return QStringLiteral("%1 IN (%2)").arg(quoteIdent(column), marks.join(QStringLiteral(", ")));
}

namespace {

// The copy's values of a read kind that are text, each as its column's reader reads it.
void readCopiedValues(Database &db, const QString &table, const QStringList &columns)
{
    QStringList read, anyText;
    QList<ColumnReader> readers;
    for (const QString &c : columns) {
        const ColumnReader reader(table, c);
        if (!reader.kind() || !core::isReadKind(*reader.kind()))
            continue;
        read << quoteIdent(c);
        anyText << QStringLiteral("typeof(%1) = 'text'").arg(read.constLast());
        readers << reader;
    }
    if (read.isEmpty())
        return;
    const QString copy = QStringLiteral("temp.") + quoteIdent(table);
    // A number, check value or blob passes every reader as it is: only texts are read.
    const QList<QVariantList> rows =
        db.rows(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3")
                    .arg(read.join(QLatin1Char(',')), copy, anyText.join(QStringLiteral(" OR "))));
    for (const QVariantList &r : rows)
        for (qsizetype i = 0; i < readers.size(); ++i) {
            const QVariant &stored = r.value(i + 1);
            if (stored.typeId() != QMetaType::QString)
                continue;
            const ColumnValue value = readers[i].read(stored);
            if (!value.refused() && value.value() != stored)
                db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(copy, read[i]),
                        {value.value(), r.value(0)});
        }
}

} // namespace

ReadCopies::ReadCopies(Database &db, const QStringList &tables, const QStringList &readColumns) : m_db(db)
{
    if (db.inTransaction())
        throw Error(QStringLiteral("ReadCopies made inside a transaction: %1").arg(tables.join(QStringLiteral(", "))));
    QStringList made;
    Transaction tx(db);
    for (const QString &table : tables) {
        if (made.contains(table, Qt::CaseInsensitive) || !db.tableExists(table))
            continue;
        const QStringList columns = db.columns(table); // the stored table's, before the copy shadows it
        QStringList quoted;
        for (const QString &c : columns)
            quoted << quoteIdent(c);
        const QString copy = QStringLiteral("temp.") + quoteIdent(table);
        const QString stored = QStringLiteral("main.") + quoteIdent(table);
        db.exec(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2 WHERE 0").arg(copy, stored));
        db.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3")
                    .arg(copy, quoted.join(QLatin1Char(',')), stored));
        QStringList read = columns;
        if (!readColumns.isEmpty())
            read.removeIf([&](const QString &c) { return !readColumns.contains(c, Qt::CaseInsensitive); });
        readCopiedValues(db, table, read);
        made << table;
    }
    tx.commit();
    m_made = made;
}

ReadCopies::~ReadCopies()
{
    for (const QString &table : std::as_const(m_made)) {
        try {
            m_db.exec(QStringLiteral("DROP TABLE IF EXISTS temp.") + quoteIdent(table));
        } catch (...) {
            core::logCaught(lcDb, QStringLiteral("ReadCopies::~ReadCopies"));
        }
    }
}

} // namespace db
