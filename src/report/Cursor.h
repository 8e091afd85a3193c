#pragma once
// A position over a dataset bound to a report (internal to the engine).

#include "report/DataSource.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

namespace report {

// A position over a bound dataset; a detail dataset sees only its master row's rows.
class Cursor {
public:
    Cursor(const QString &name, const DatasetBinding &binding);
    void setMaster(Cursor *master);
    QString name() const { return m_name; }

    int count();
    bool eof();
    void first();
    void next();
    int recNo() { sync(); return m_pos; }
    // The value of a field (alias or field name, without regard to case); null when unknown.
    QVariant value(const QString &field);
    QVariant valueAt(int column);
    // A field's value on every row, in order, the position left where it is (nulls when unknown).
    QVariantList values(const QString &field);
    bool hasField(const QString &field) const;
    // The column of a field (alias or field name, without regard to case), or -1.
    int fieldIndex(const QString &field) const;

private:
    void sync();
    int sourceRow();

    QString m_name;
    const DatasetBinding &m_binding;
    DataSource *m_src;
    QHash<QString, int> m_fields; // case-folded alias or field name → column
    Cursor *m_master = nullptr;
    int m_masterCol = -1, m_detailCol = -1;
    QHash<QString, QVector<int>> m_index;
    QVector<int> m_rows;
    int m_seenMasterRow = -2;
    int m_pos = 0;
    friend class Layout;
};

} // namespace report
