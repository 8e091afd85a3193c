#pragma once
// A dataset's rows grouped by the values of a few fields (internal to the db library): for each
// indexed field, the id of each fetched row's value, in the order of the fetched rows, and the
// distinct values themselves. A filter over those fields then decides once per distinct value and
// reads a small column of ids instead of every row; a count of the listed rows by value reads the
// same ids. The dataset keeps it in step with every change of a row's values (fetch, the field
// write, cancel, a row read again, a row added or dropped).

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace db::detail {

class ValueIndex {
public:
    // The fields to index (dataset field positions); the rows are added with build or insertRow.
    void setFields(const std::vector<int> &fields);
    bool isEmpty() const { return m_columns.empty(); }
    bool covers(int field) const { return columnOf(field) >= 0; }
    const std::vector<int> &fields() const { return m_fields; }

    // Drops every row (the fields stay).
    void clear();
    // One row's values at the given position among the fetched rows (`rowValues` gives the value of
    // a field position).
    using RowValues = std::function<const QVariant &(int field)>;
    void insertRow(int position, const RowValues &rowValues);
    // The row at `position` holds new values.
    void updateRow(int position, const RowValues &rowValues);
    void eraseRow(int position);
    int rowCount() const { return m_rowCount; }

    // The positions, in order, of the rows whose every indexed value passes `passes` (asked once
    // for each distinct value of each field).
    using ValueTest = std::function<bool(int field, const QVariant &value)>;
    std::vector<int> passingRows(const ValueTest &passes) const;
    // The rows at `positions` counted by their value of an indexed field: each distinct value held by
    // one of them with its number of rows.
    QList<QPair<QVariant, int>> countByValue(int field, const std::vector<int> &positions) const;

private:
    struct Column {
        std::vector<quint32> ids;        // per row, in the order of the fetched rows
        std::vector<QVariant> values;    // per id
        QHash<QString, quint32> idOfKey; // valueKey(value) -> id
    };
    int columnOf(int field) const;
    quint32 idOf(Column &c, const QVariant &value);

    std::vector<int> m_fields;
    std::vector<Column> m_columns;
    int m_rowCount = 0;
};

// The key under which values are told apart: two values share it only when every test of the
// value sees the same thing (storage type, null, text or bytes).
QString valueKey(const QVariant &value);

} // namespace db::detail
