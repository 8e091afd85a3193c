#pragma once
// A cache that keeps at most a number of entries and a total cost (for example bytes of image
// data): past either bound the least recently used entries go.

#include <QHash>
#include <QtGlobal>

#include <list>
#include <utility>

namespace report {

template<typename Key, typename Value>
class BoundedCache {
public:
    BoundedCache(qsizetype maxEntries, qint64 maxCost = -1) : m_maxEntries(maxEntries), m_maxCost(maxCost) {}
    BoundedCache(const BoundedCache &) = delete;
    BoundedCache &operator=(const BoundedCache &) = delete;

    // The entry of `key` (now the most recently used), or nullptr.
    Value *find(const Key &key)
    {
        const auto it = m_where.constFind(key);
        if (it == m_where.cend())
            return nullptr;
        m_entries.splice(m_entries.begin(), m_entries, *it);
        return &m_entries.front().value;
    }
    // Stores `value` under `key` (replacing what was there) and drops what no longer fits. An
    // entry that alone costs more than the bound is kept until the next insert.
    Value &insert(const Key &key, Value value, qint64 cost = 0)
    {
        if (const auto it = m_where.constFind(key); it != m_where.cend()) {
            m_cost -= (*it)->cost;
            m_entries.erase(*it);
            m_where.erase(it);
        }
        m_entries.push_front(Entry{key, std::move(value), cost});
        m_where.insert(key, m_entries.begin());
        m_cost += cost;
        while (m_entries.size() > 1
               && (qsizetype(m_entries.size()) > m_maxEntries || (m_maxCost >= 0 && m_cost > m_maxCost))) {
            m_cost -= m_entries.back().cost;
            m_where.remove(m_entries.back().key);
            m_entries.pop_back();
        }
        return m_entries.front().value;
    }
    void clear()
    {
        m_where.clear();
        m_entries.clear();
        m_cost = 0;
    }
    qsizetype size() const { return m_where.size(); }
    qint64 cost() const { return m_cost; }
    qsizetype maxEntries() const { return m_maxEntries; }
    qint64 maxCost() const { return m_maxCost; }

private:
    struct Entry {
        Key key;
        Value value;
        qint64 cost;
    };
    qsizetype m_maxEntries;
    qint64 m_maxCost;
    qint64 m_cost = 0;
    std::list<Entry> m_entries; // most recently used first
    QHash<Key, typename std::list<Entry>::iterator> m_where;
};

} // namespace report
