/*
 * Walks the rows of a bound dataset: all of them or, under a master, those whose key matches the
 * master's current row. setMaster() links two cursors; after that, sync() compares the master's
 * row with the one last seen and finds the detail's rows anew when it differs. Moving a master
 * tells its details nothing: they catch up when next used.
 */
#include "report/Cursor.h"

#include "report/LayoutText.h"

namespace report {

Cursor::Cursor(const QString &name, const DatasetBinding &binding)
    : m_name(name), m_binding(binding), m_src(binding.source.get())
{
    if (!m_src)
        return;
    const QStringList fields = m_src->fieldNames();
    for (int i = 0; i < fields.size(); ++i)
        m_fields.insert(fields[i].toCaseFolded(), i);
    // An alias names its field without regard to case, as field names are found.
    const QHash<QString, int> byField = m_fields;
    // Looked up in the copy, so an alias resolves to a real field and never to another alias; one
    // spelt like a field takes that name over.
    for (auto it = binding.aliases.constBegin(); it != binding.aliases.constEnd(); ++it) {
        const int col = byField.value(it.value().toCaseFolded(), -1);
        if (col >= 0)
            m_fields.insert(it.key().toCaseFolded(), col);
    }
}

void Cursor::setMaster(Cursor *master)
{
    m_master = master;
    if (!master || !m_src)
        return;
    m_masterCol = master->fieldIndex(m_binding.masterField);
    m_detailCol = fieldIndex(m_binding.detailField);
    // Without both key columns the link is dropped and the cursor walks every row.
    if (m_masterCol < 0 || m_detailCol < 0) {
        m_master = nullptr;
        return;
    }
    if (m_src->findsRowsBy(m_detailCol))
        return; // it looks a master row's rows up itself
    // Grouped once by key text, in source order, to spare a scan for each master row.
    for (int r = 0; r < m_src->rowCount(); ++r)
        m_index[detail::variantText(m_src->value(r, m_detailCol))].append(r);
}

int Cursor::fieldIndex(const QString &field) const { return m_fields.value(field.toCaseFolded(), -1); }
bool Cursor::hasField(const QString &field) const { return fieldIndex(field) >= 0; }

void Cursor::sync()
{
    if (!m_master)
        return;
    // Asking the master for its row syncs it first, so a chain of details follows from the top
    // down.
    const int mr = m_master->sourceRow();
    // On the same master row the position must stay, or next() would never get past the second
    // row.
    if (mr == m_seenMasterRow)
        return;
    m_seenMasterRow = mr;
    if (mr < 0)
        m_rows.clear();
    else if (const QString key = detail::variantText(m_master->m_src->value(mr, m_masterCol)); m_src->findsRowsBy(m_detailCol))
        m_rows = m_src->rowsWith(m_detailCol, key);
    else
        m_rows = m_index.value(key);
    m_pos = 0;
}

int Cursor::count()
{
    if (!m_src)
        return 0;
    sync();
    return m_master ? int(m_rows.size()) : m_src->rowCount();
}

bool Cursor::eof() { return m_pos >= count(); }
void Cursor::first() { sync(); m_pos = 0; }
void Cursor::next() { sync(); ++m_pos; }

int Cursor::sourceRow()
{
    // Asked for each value read: the master's row is found once (count() would find it again).
    if (!m_src)
        return -1;
    if (m_master) {
        sync();
        return m_pos >= 0 && m_pos < int(m_rows.size()) ? m_rows[m_pos] : -1;
    }
    return m_pos >= 0 && m_pos < m_src->rowCount() ? m_pos : -1;
}

QVariant Cursor::value(const QString &field)
{
    return valueAt(fieldIndex(field));
}

QVariant Cursor::valueAt(int col)
{
    const int row = col < 0 ? -1 : sourceRow();
    if (row < 0)
        return {};
    return m_src->value(row, col);
}

QVariantList Cursor::values(const QString &field)
{
    const int col = fieldIndex(field);
    const int rows = count();
    QVariantList out;
    out.reserve(rows);
    // count() has synced, so m_rows belongs to the master's current row.
    for (int i = 0; i < rows; ++i)
        out.append(col < 0 ? QVariant() : m_src->value(m_master ? m_rows[i] : i, col));
    return out;
}

} // namespace report
