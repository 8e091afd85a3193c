#pragma once
// A table model over a db::Dataset. It reads the dataset's fetched rows (no query per cell) and
// follows the dataset's notices; edits go through the dataset (edit, setValue), so its hooks run.

#include "db/Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>

namespace ui {

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Column {
        QString field;
        QString title; // the field's display label when empty
        bool readOnly = false;
    };

    explicit DatasetModel(db::Dataset *dataset, QObject *parent = nullptr);
    // A model showing only these columns from the start (as setColumns, without a first
    // model of every field that views would lay out and then throw away).
    DatasetModel(db::Dataset *dataset, const QList<Column> &columns, QObject *parent = nullptr);

    db::Dataset *dataset() const { return m_ds; }
    // The columns shown, in order; without a call every field of the dataset is shown.
    void setColumns(const QList<Column> &columns);
    QList<Column> columns() const { return m_columns; }
    // The dataset field index of a model column (-1 when the field is missing).
    int fieldIndex(int column) const;
    // The model column showing a field (-1 when none).
    int columnOf(const QString &field) const;
    void setReadOnly(bool on) { m_readOnly = on; }
    bool isReadOnly() const { return m_readOnly; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Moves the dataset to the row (posting a pending edit), puts it in edit state and sets the
    // field. A refused value leaves the field as it was and reports through errorOccurred.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    void errorOccurred(const QString &message);
    // The user changed a field through a cell (the cell's editor was left).
    void fieldEdited(const QModelIndex &index, const QString &field);

private:
    void resolveColumns();

    QPointer<db::Dataset> m_ds;
    QList<Column> m_columns;
    bool m_allFields = true;
    std::vector<int> m_fieldIndex; // per column
    int m_rows = 0;                // as the views know it
    bool m_readOnly = false;
};

} // namespace ui
