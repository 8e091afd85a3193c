/*
 * Turns source text into typed values for a target table, writes the rows in batches and finds the
 * stored values that stand in for unreadable ones. targetColumns fixes a column order that
 * RowValues, Inserter and StoredValues all index by, so a column number means the same in each.
 * Stored rows must be read before the target is emptied, or there is nothing left to keep. Rows
 * handed to the Inserter may stay pending until its flush.
 */
#include "exchange/classio/OlderImportRows.h"

#include "core/TextNumber.h"
#include "db/Database.h"

namespace exchange::older {

namespace {

// Looks for a fragment anywhere in the declared type, so "NUMERIC(5,2)" and "decimal" count as
// numbers while "VARCHAR(20)" and an empty type count as text.
bool numericType(const QString &declared)
{
    const QString t = declared.toUpper();
    return t.contains(QLatin1String("INT")) || t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("REAL")) ||
        t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("DEC"));
}

} // namespace

TargetColumns targetColumns(db::Database &db, const QString &table)
{
    TargetColumns cols;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table})) {
        const QString name = r.value(0).toString();
        // The row key is the target's own.
        if (name.compare(QLatin1String("STD_ID"), Qt::CaseInsensitive) == 0)
            continue;
        // The index is taken before the name is appended, so it equals the name's position. The
        // skipped key uses up no index, which keeps names, numeric and readers parallel.
        cols.byLower.insert(name.toLower(), int(cols.names.size()));
        cols.names << name;
        cols.numeric << numericType(r.value(1).toString());
        cols.readers.emplace_back(table, name);
    }
    return cols;
}

RowValues::Taken RowValues::take(int column, const QString &text, bool keepRefused, bool sourceForm)
{
    // A column the target lacks has nothing to lose, so it is not reported as unreadable.
    if (column < 0)
        return Taken::Set;
    const db::ColumnReader &reader = m_cols.readers[size_t(column)];
    std::optional<db::ColumnValue> read;
    if (m_cols.numeric[column]) {
        const QStringView t = QStringView(text).trimmed();
        if (t.isEmpty())
            return Taken::Blank;
        const bool readsNumbers = reader.kind() && core::isReadKind(*reader.kind());
        // Text from the source's own field must be a plain number if the column's reader is of a
        // reading kind; otherwise whatever textToDouble accepts will do.
        const std::optional<double> number =
            sourceForm && readsNumbers && !core::isPlainNumber(t) ? std::nullopt : core::textToDouble(t);
        if (!number)
            return Taken::Unreadable;
        read = reader.read(*number);
    } else {
        read = reader.read(text);
    }
    // Checked before put(), so a refused value leaves both the slot and its mark in the set mask
    // untouched.
    if (read->refused() && !keepRefused)
        return Taken::Unreadable;
    put(column, std::move(*read));
    return Taken::Set;
}

void Inserter::insert(const RowValues &row)
{
    const QByteArray &mask = row.setMask();
    // A batch has one fixed column list, so a change of mask starts a new one. Masks 110, 110, 101
    // give two batches; flushing the first before it is replaced keeps the rows in order.
    if (!m_batch || mask != m_mask) {
        flush();
        QStringList columns;
        for (int c = 0; c < mask.size(); ++c)
            if (mask[c] == '1')
                columns << m_cols.names[c];
        m_batch = std::make_unique<db::BatchInsert>(m_db, m_table, columns);
        m_batch->setRefused(db::BatchInsert::Refused::LeaveOut,
                            [this](const QString &message) { m_warnings << message; });
        m_mask = mask;
    }
    // Walks the mask in the same ascending order as the column list above, so each value meets its
    // own column.
    m_values.clear();
    for (int c = 0; c < mask.size(); ++c)
        if (mask[c] == '1')
            m_values.push_back(row.read(c));
    m_batch->addRead(m_values);
}

void UnreadValues::add(int record, const QString &field, bool keptStored)
{
    ++count;
    kept += keptStored ? 1 : 0;
    if (named.size() < 10)
        named << QStringLiteral("ระเบียนที่ %1 เขตข้อมูล %2 อ่านไม่ได้: %3")
                     .arg(record)
                     .arg(field,
                          keptStored ? QStringLiteral("คงค่าเดิมในเครื่องไว้") : QStringLiteral("ไม่มีค่าเดิม จึงเว้นว่างไว้"));
}

QStringList UnreadValues::lines() const
{
    if (count == 0)
        return {};
    QStringList out = named;
    // Only the first ten values are named: with 13 unreadable, this line says 3 more.
    if (count > named.size())
        out << QStringLiteral("และอีก %1 ค่า").arg(count - named.size());
    out << QStringLiteral("ค่าที่อ่านไม่ได้ %1 ค่า: คงค่าเดิมในเครื่องไว้ %2 ค่า ไม่มีค่าเดิม %3 ค่า")
               .arg(count)
               .arg(kept)
               .arg(count - kept);
    return out;
}

QString StoredValues::key(const formats::DbfRecord &rec) const
{
    // The separator keeps neighbouring parts apart: "1" and "23" give a different key from "12"
    // and "3". Parts are trimmed here and in storedValues alike, since padding on one side would
    // prevent a match.
    QStringList parts;
    for (int f : keyFields)
        parts << rec.values.value(f).toString().trimmed();
    return parts.join(u'\x1f');
}

QVariant StoredValues::value(const formats::DbfRecord &rec, int column) const
{
    const auto it = byKey.constFind(key(rec));
    return it == byKey.cend() ? QVariant() : it->value(column);
}

StoredValues storedValues(db::Database &db, const QString &target, const QString &where, bool subject,
                          const formats::DbfTable &dbf, const QList<int> &fieldColumn, const TargetColumns &cols)
{
    StoredValues out;
    for (int f = 0; f < dbf.fields.size(); ++f) {
        const QString name = dbf.fields[f].name.toUpper();
        // STATUS tells rows apart only in tables that are not subject tables; for those it is left
        // out of the key.
        const bool key = name == QLatin1String("SCLINK") || name == QLatin1String("PLLINK") ||
            name == QLatin1String("CLASS") || name == QLatin1String("TERM") || name == QLatin1String("EDCODE") ||
            (!subject && name == QLatin1String("STATUS"));
        if (key && fieldColumn[f] >= 0) {
            out.keyFields << f;
            out.keyColumns << fieldColumn[f];
        }
    }
    // Without a shared key field no row can be matched, so the map stays empty and value() returns
    // null for every record.
    if (out.keyFields.isEmpty())
        return out;
    QStringList select;
    for (const QString &c : cols.names)
        select << db::quoteIdent(c);
    // The select list follows cols.names, which lets value() index a stored row by target column.
    // The `where` text is appended as it stands and must bring its own keyword.
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY STD_ID")
                                             .arg(select.join(u','), db::quoteIdent(target), where))) {
        QStringList parts;
        for (int c : std::as_const(out.keyColumns))
            parts << r.value(c).toString().trimmed();
        const QString key = parts.join(u'\x1f');
        // When stored rows share a key, the one with the lowest STD_ID is kept.
        if (!out.byKey.contains(key))
            out.byKey.insert(key, r);
    }
    return out;
}

} // namespace exchange::older
