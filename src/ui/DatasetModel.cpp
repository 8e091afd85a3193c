/*
 * Shows a dataset's fetched rows to Qt views and carries cell edits back into the dataset. The
 * dataset's paired before and after signals are turned into Qt's begin and end calls, and m_rows
 * moves between the two, so a view is never told of a row count early. Reads go from a model
 * column through m_fieldIndex, which runs parallel to m_columns and is rebuilt on each reset, to
 * the dataset's field. setData takes the opposite path: move to the row, start an edit, set the
 * value.
 */
#include "ui/DatasetModel.h"
#include "ui/Log.h"

namespace ui {

// The delegated constructor has already run with an empty list and m_allFields false, so the flag
// is set here and the columns are resolved a second time. No view can be attached yet, so no reset
// is signalled.
DatasetModel::DatasetModel(db::Dataset *dataset, QObject *parent) : DatasetModel(dataset, {}, parent)
{
    m_allFields = true;
    resolveColumns();
}

DatasetModel::DatasetModel(db::Dataset *dataset, const QList<Column> &columns, QObject *parent)
    : QAbstractTableModel(parent), m_ds(dataset), m_columns(columns), m_allFields(false)
{
    m_rows = m_ds->rowCount();
    resolveColumns();
    connect(m_ds, &db::Dataset::aboutToReset, this, [this] { beginResetModel(); });
    // Field positions may differ after a reset, so the columns are resolved again before
    // endResetModel lets the views read.
    connect(m_ds, &db::Dataset::reset, this, [this] {
        m_rows = m_ds->rowCount();
        resolveColumns();
        endResetModel();
    });
    connect(m_ds, &db::Dataset::aboutToInsertRow, this, [this](int row) { beginInsertRows({}, row, row); });
    // Qt expects rowCount() to give the old count at beginInsertRows and the new one at
    // endInsertRows: with 3 rows, 3 at the first and 4 at the second. Removal mirrors this.
    connect(m_ds, &db::Dataset::rowInserted, this, [this](int) {
        ++m_rows;
        endInsertRows();
    });
    connect(m_ds, &db::Dataset::aboutToRemoveRow, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(m_ds, &db::Dataset::rowRemoved, this, [this](int) {
        --m_rows;
        endRemoveRows();
    });
    connect(m_ds, &db::Dataset::rowChanged, this, [this](int row) {
        // Without columns the last index would be column -1, which is not valid.
        if (row >= 0 && row < m_rows && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    });
}

void DatasetModel::setColumns(const QList<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    // From now on a dataset reset keeps this list instead of rebuilding it from every field.
    m_allFields = false;
    resolveColumns();
    endResetModel();
}

void DatasetModel::resolveColumns()
{
    if (m_allFields) {
        m_columns.clear();
        for (const QString &name : m_ds->fieldNames())
            m_columns.append({name, QString(), false});
    }
    m_fieldIndex.clear();
    for (const auto &c : std::as_const(m_columns))
        m_fieldIndex.push_back(m_ds->fieldIndex(c.field));
}

int DatasetModel::fieldIndex(int column) const
{
    // An invalid index has column -1 and so gives -1 here, which lets callers look up the field
    // before they test the index.
    return column >= 0 && column < int(m_fieldIndex.size()) ? m_fieldIndex[column] : -1;
}

int DatasetModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DatasetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }
int DatasetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    const int fi = fieldIndex(index.column());
    // The row is checked against the dataset itself, since m_rows changes only with its signals
    // and could still count a row that is gone.
    if (!index.isValid() || fi < 0 || index.row() >= m_ds->rowCount())
        return {};
    const db::FieldType type = m_ds->field(fi).type();
    switch (role) {
    case Qt::DisplayRole:
        // A Boolean cell has no text; its value shows as the check box of CheckStateRole.
        if (type == db::FieldType::Boolean)
            return {};
        return m_ds->displayTextAt(index.row(), fi);
    case Qt::EditRole:
        if (type == db::FieldType::Boolean)
            return m_ds->valueAt(index.row(), fi).toBool();
        return m_ds->displayTextAt(index.row(), fi);
    case Qt::CheckStateRole:
        if (type != db::FieldType::Boolean)
            return {};
        return m_ds->valueAt(index.row(), fi).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (type == db::FieldType::Integer || type == db::FieldType::Float)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columns.size())
        return {};
    const Column &c = m_columns[section];
    if (!c.title.isEmpty())
        return c.title;
    const int fi = fieldIndex(section);
    return fi >= 0 ? m_ds->field(fi).displayLabel() : c.field;
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int fi = fieldIndex(index.column());
    // The test of fi also keeps the access to m_columns within range, so it has to come first.
    if (m_readOnly || fi < 0 || m_columns[index.column()].readOnly)
        return f;
    const db::Field field = m_ds->field(fi);
    if (!field.isWritable() || fi == m_ds->idField())
        return f;
    return f | (field.type() == db::FieldType::Boolean ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int fi = fieldIndex(index.column());
    if (!index.isValid() || fi < 0 || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    QVariant v = value;
    // A partly checked state counts as false.
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    try {
        if (index.row() != m_ds->row())
            m_ds->setRow(index.row());
        // The dataset may stay where it was without throwing; going on would write the value into
        // another row.
        if (index.row() != m_ds->row())
            return false;
        const db::Field field = m_ds->field(fi);
        // A cell merely opened and closed again changes nothing and starts no edit.
        const bool unchanged = field.type() != db::FieldType::Boolean &&
                               (field.isNull() ? v.toString().isEmpty() : field.asString() == v.toString());
        // An empty text over a null field, or "15" over a stored 15, ends here as a success,
        // without fieldEdited. The move to the row has already happened by then.
        if (unchanged)
            return true;
        if (!m_ds->isEditing())
            m_ds->edit();
        field.setValue(v);
        emit fieldEdited(index, field.name());
        return true;
    } catch (const db::Abort &) {
        // An Abort is a silent refusal: the view gets false, but no message is emitted.
        return false;
    } catch (const db::Error &e) {
        core::logCaught(lcUi, QStringLiteral("DatasetModel::setData"), e);
        emit errorOccurred(e.message());
        return false;
    }
}

} // namespace ui
