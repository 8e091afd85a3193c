/*
 * Keeps, for each indexed field, a list of distinct values and one small id per row that points
 * into it. setFields lays out the columns, the row methods keep the ids of every column in line
 * with the row positions, and idOf turns a value into its id through valueKey. passingRows and
 * countByValue then work on ids alone, so their cost in value tests grows with the distinct values
 * and not with the rows.
 */
#include "db/ValueIndex.h"

#include <algorithm>

namespace db::detail {

QString valueKey(const QVariant &value)
{
    // The type id leads, so the text "80" gives "10=80" and a 64-bit 80 gives "4=80"; a null text
    // is "10N", an empty one "10=". Bytes go in as hex, since decoding them as text could make
    // different bytes look alike.
    QString key = QString::number(value.typeId());
    if (value.isNull())
        return key + QLatin1Char('N');
    key += QLatin1Char('=');
    if (value.typeId() == QMetaType::QByteArray)
        return key + QString::fromLatin1(value.toByteArray().toHex());
    return key + value.toString();
}

void ValueIndex::setFields(const std::vector<int> &fields)
{
    m_fields = fields;
    m_columns.assign(fields.size(), Column{});
    m_rowCount = 0;
}

void ValueIndex::clear()
{
    for (Column &c : m_columns)
        c = Column{};
    m_rowCount = 0;
}

int ValueIndex::columnOf(int field) const
{
    const auto it = std::find(m_fields.begin(), m_fields.end(), field);
    return it == m_fields.end() ? -1 : int(it - m_fields.begin());
}

quint32 ValueIndex::idOf(Column &c, const QVariant &value)
{
    const QString key = valueKey(value);
    const auto it = c.idOfKey.constFind(key);
    if (it != c.idOfKey.cend())
        return *it;
    // The id is the value's index in c.values, so values are only appended: one that no row holds
    // any more keeps its place until clear or setFields.
    const auto id = quint32(c.values.size());
    c.values.push_back(value);
    c.idOfKey.insert(key, id);
    return id;
}

void ValueIndex::insertRow(int position, const RowValues &rowValues)
{
    // Without indexed fields no rows are counted, so rowCount stays 0 and passingRows returns
    // nothing.
    if (m_columns.empty())
        return;
    for (size_t k = 0; k < m_columns.size(); ++k) {
        Column &c = m_columns[k];
        c.ids.insert(c.ids.begin() + position, idOf(c, rowValues(m_fields[k])));
    }
    ++m_rowCount;
}

void ValueIndex::updateRow(int position, const RowValues &rowValues)
{
    for (size_t k = 0; k < m_columns.size(); ++k) {
        Column &c = m_columns[k];
        c.ids[size_t(position)] = idOf(c, rowValues(m_fields[k]));
    }
}

void ValueIndex::eraseRow(int position)
{
    if (m_columns.empty())
        return;
    for (Column &c : m_columns)
        c.ids.erase(c.ids.begin() + position);
    --m_rowCount;
}

std::vector<int> ValueIndex::passingRows(const ValueTest &passes) const
{
    // Per field, whether each distinct value passes; a field whose every value passes is not read.
    std::vector<const Column *> tested;
    std::vector<std::vector<char>> passing;
    for (size_t k = 0; k < m_columns.size(); ++k) {
        const Column &c = m_columns[k];
        std::vector<char> ok(c.values.size());
        bool all = true;
        // This also asks about values no row holds any longer; a failing one merely makes the
        // field be read below, without changing which rows pass.
        for (size_t id = 0; id < c.values.size(); ++id) {
            ok[id] = passes(m_fields[k], c.values[id]) ? 1 : 0;
            all = all && ok[id];
        }
        if (!all) {
            tested.push_back(&c);
            passing.push_back(std::move(ok));
        }
    }
    std::vector<int> rows;
    rows.reserve(size_t(m_rowCount));
    for (int r = 0; r < m_rowCount; ++r) {
        bool ok = true;
        for (size_t t = 0; ok && t < tested.size(); ++t)
            ok = passing[t][tested[t]->ids[size_t(r)]] != 0;
        if (ok)
            rows.push_back(r);
    }
    return rows;
}

QList<QPair<QVariant, int>> ValueIndex::countByValue(int field, const std::vector<int> &positions) const
{
    const int k = columnOf(field);
    if (k < 0)
        return {};
    const Column &c = m_columns[size_t(k)];
    std::vector<int> counts(c.values.size());
    for (int p : positions)
        ++counts[c.ids[size_t(p)]];
    QList<QPair<QVariant, int>> out;
    // A count of 0 belongs to a value that none of the given rows holds. The output follows the
    // ids, that is, the order in which the values were first seen.
    for (size_t id = 0; id < counts.size(); ++id)
        if (counts[id] > 0)
            out.append({c.values[id], counts[id]});
    return out;
}

} // namespace db::detail
