// Editing a dataset's rows: edit, insert, post, cancel and delete.
#include "core/Trim.h"
#include "db/Database.h"
#include "db/Dataset.h"

#include "db/FieldValues.h"
#include "db/ValueIndex.h"

#include <algorithm>
#include <utility>

namespace db {

// ---------------------------------------------------------------------------------------------
// Editing

void Dataset::checkBrowseMode()
{
    if (isOpen() && !isEditing() && m_cur >= 0)
        // A control whose typing has not reached the row yet (a grid's open cell editor) writes
        // it now, so that the row it was typed for keeps it (one its reader refuses is told by
        // the control and goes no further).
        emit updateRecord();
    if (isEditing()) {
        emit updateRecord();
        if (isModified())
            post();
        else
            cancel();
    }
    // What is typed into the rows that follow this one is part of its pending edit: a caller
    // that goes on to read or change the rows by statements of its own finds it written (and a
    // detail is never left in edit on a row such a statement removed).
    const auto details = m_details;
    for (Dataset *d : details)
        if (d->isOpen())
            d->checkBrowseMode();
}

void Dataset::edit()
{
    requireOpen();
    if (isEditing())
        return;
    if (m_view.empty()) {
        append();
        return;
    }
    requireUpdateTable();
    fire(events.beforeEdit);
    m_backup = *m_view[m_cur];
    m_changed.assign(m_fields.size(), false);
    m_typed.assign(m_fields.size(), false);
    m_modified = false;
    setState(State::Edit);
    fire(events.afterEdit);
}

void Dataset::append() { beginInsert(true); }
void Dataset::insert() { beginInsert(false); }

void Dataset::beginInsert(bool atEnd)
{
    requireOpen();
    requireUpdateTable();
    checkBrowseMode();
    fire(events.beforeInsert);
    fire(events.beforeScroll);
    const int pos = (atEnd || m_cur < 0) ? int(m_view.size()) : m_cur;
    m_rowBeforeInsert = m_cur;
    auto owned = std::make_unique<Row>(int(m_fields.size()));
    Row *row = owned.get();
    if (!quiet())
        emit aboutToInsertRow(pos);
    m_rows.push_back(std::move(owned));
    m_index->insertRow(int(m_rows.size()) - 1, [row](int f) -> const QVariant & { return (*row)[f]; });
    forgetListed();
    m_view.insert(m_view.begin() + pos, row);
    m_cur = pos;
    if (!quiet())
        emit rowInserted(pos);
    m_changed.assign(m_fields.size(), false);
    m_typed.assign(m_fields.size(), false);
    m_backup.clear();
    setState(State::Insert);
    try {
        if (m_master) {
            const int di = fieldIndex(m_detailField);
            if (di >= 0)
                setFieldValue(di, masterKey());
        }
        fire(events.onNewRecord);
    } catch (...) {
        // The new row is undone as if it had never been added.
        if (!quiet())
            emit aboutToRemoveRow(pos);
        m_view.erase(m_view.begin() + pos);
        m_rows.pop_back();
        m_index->eraseRow(int(m_rows.size()));
        if (!quiet())
            emit rowRemoved(pos);
        m_cur = m_rowBeforeInsert;
        m_modified = false;
        setState(State::Browse);
        if (!quiet())
            emit currentChanged(m_cur);
        throw;
    }
    m_modified = false;
    m_typed.assign(m_fields.size(), false); // the new row's defaults are not input
    calcRow(*row);
    m_bof = m_eof = false;
    if (!quiet()) {
        emit rowChanged(m_cur);
        emit currentChanged(m_cur);
    }
    notifyDetails(false);
    fire(events.afterInsert);
    fireAfterScroll();
}

void Dataset::writeRow()
{
    requireUpdateTable();
    Row &r = *m_view[m_cur];
    QStringList cols;
    QVariantList vals;
    for (int i = 0; i < m_dataCount; ++i) {
        const FieldInfo &f = m_fields[i];
        if (f.origin.isEmpty() || !m_changed[i])
            continue;
        if (m_state == State::Edit && detail::sameValue(r[i], m_backup[i]))
            continue;
        cols << quoteIdent(f.origin);
        vals << r[i];
    }
    const QString table = quoteIdent(m_updateTable);
    if (m_state == State::Edit) {
        if (cols.isEmpty())
            return;
        if (m_idField < 0 || m_fields[m_idField].origin.isEmpty())
            throw Error(QStringLiteral("บันทึกไม่ได้: ชุดข้อมูลไม่มี STD_ID"));
        QString sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
        for (int i = 0; i < cols.size(); ++i)
            sql += (i ? QStringLiteral(", ") : QString()) + cols[i] + QStringLiteral(" = ?");
        sql += QStringLiteral(" WHERE ") + quoteIdent(m_fields[m_idField].origin) + QStringLiteral(" = ?");
        vals << m_backup[m_idField];
        Statement &st = cached(sql);
        st.bindAll(vals);
        st.execOneRow(QStringLiteral("บันทึกไม่ได้: ไม่พบแถวนี้ในตาราง %1 แล้ว").arg(m_updateTable));
        return;
    }
    QString sql = QStringLiteral("INSERT INTO ") + table;
    if (cols.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        sql += QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (");
        for (int i = 0; i < cols.size(); ++i)
            sql += i ? QStringLiteral(", ?") : QStringLiteral("?");
        sql += QLatin1Char(')');
    }
    Statement &st = cached(sql);
    st.bindAll(vals);
    st.exec();
    const qint64 id = m_db.lastInsertRowId();
    if (m_idField >= 0)
        r[m_idField] = qlonglong(id);
    if (m_refreshAfterInsert && m_idField >= 0) {
        Row fresh;
        if (readRowById(id, fresh))
            for (int i = 0; i < m_dataCount; ++i)
                r[i] = fresh[i];
    }
    reindexRow(r);
}

bool Dataset::isModified() const
{
    if (!m_modified)
        return false;
    if (m_state != State::Insert || m_cur < 0)
        return true;
    // A new row counts as input only when something other than blanks was put into it.
    const Row &r = *m_view[m_cur];
    for (size_t i = 0; i < m_typed.size(); ++i) {
        if (!m_typed[i])
            continue;
        const QVariant &v = r[int(i)];
        if (v.isNull())
            continue;
        if (v.typeId() == QMetaType::QString && core::isBlankText(v.toString()))
            continue;
        return true;
    }
    return false;
}

void Dataset::post()
{
    requireOpen();
    if (!isEditing())
        return;
    m_typedRefused = false;
    emit updateRecord();
    // A control whose typed value was refused keeps the row in edit for the correction.
    if (std::exchange(m_typedRefused, false))
        throw Abort();
    fire(events.beforePost);
    if (events.afterWrite) {
        // The row and what the hook writes with it: both or neither.
        const Row before = *m_view[m_cur];
        try {
            Transaction together(m_db);
            writeRow();
            fire(events.afterWrite);
            together.commit();
        } catch (...) {
            *m_view[m_cur] = before;
            reindexRow(*m_view[m_cur]);
            throw;
        }
    } else {
        writeRow();
    }
    m_modified = false;
    m_backup.clear();
    setState(State::Browse);
    calcRow(*m_view[m_cur]);
    m_bof = m_eof = false;
    if (!quiet())
        emit rowChanged(m_cur);
    notifyDetails(false);
    fire(events.afterPost);
}

void Dataset::dropRow(int pos)
{
    Row *row = m_view[pos];
    if (!quiet())
        emit aboutToRemoveRow(pos);
    m_view.erase(m_view.begin() + pos);
    const int at = rowPosition(row);
    m_rows.erase(m_rows.begin() + at);
    m_index->eraseRow(at);
    forgetListed();
    if (!quiet())
        emit rowRemoved(pos);
}

void Dataset::backToBrowse()
{
    m_backup.clear();
    m_modified = false;
    setState(State::Browse);
    if (!quiet())
        emit currentChanged(m_cur);
    notifyDetails(false);
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    fire(events.beforeCancel);
    if (m_state == State::Insert) {
        dropRow(m_cur);
        m_cur = m_view.empty() ? -1 : std::clamp(m_rowBeforeInsert, 0, int(m_view.size()) - 1);
    } else {
        *m_view[m_cur] = m_backup;
        reindexRow(*m_view[m_cur]);
        if (!quiet())
            emit rowChanged(m_cur);
    }
    backToBrowse();
    fire(events.afterCancel);
}

void Dataset::remove()
{
    requireOpen();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_view.empty())
        throw Error(QStringLiteral("ไม่มีข้อมูลให้ลบ"));
    requireUpdateTable();
    if (m_idField < 0 || m_fields[m_idField].origin.isEmpty())
        throw Error(QStringLiteral("ลบไม่ได้: ชุดข้อมูลไม่มี STD_ID"));
    fire(events.beforeDelete);
    fire(events.beforeScroll);
    const int pos = m_cur;
    const QVariant id = m_state == State::Edit ? m_backup[m_idField] : m_view[pos]->at(m_idField);
    m_db.exec(QStringLiteral("DELETE FROM ") + quoteIdent(m_updateTable) + QStringLiteral(" WHERE ") +
                  quoteIdent(m_fields[m_idField].origin) + QStringLiteral(" = ?"),
              {id});
    dropRow(pos);
    m_cur = m_view.empty() ? -1 : std::min(pos, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    backToBrowse();
    fire(events.afterDelete);
    fireAfterScroll();
}

} // namespace db
