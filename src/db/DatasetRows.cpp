// Moving over a dataset's rows, finding rows, filter and order, and following a master.
#include "db/Dataset.h"

#include "core/NumberPattern.h"
#include "core/Trim.h"
#include "db/FieldValues.h"
#include "db/ValueIndex.h"

#include <algorithm>

namespace db {

// ---------------------------------------------------------------------------------------------
// Rows and scrolling

QVariant Dataset::valueAt(int row, int fieldIndex) const
{
    // Out-of-range positions give a null value instead of an error, so displayTextAt and idAt can
    // be called with a row of -1.
    if (row < 0 || row >= int(m_view.size()) || fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    return m_view[row]->at(fieldIndex);
}

QString Dataset::displayTextAt(int row, int fieldIndex) const { return displayOf(fieldIndex, valueAt(row, fieldIndex)); }

QString Dataset::displayOf(int fieldIndex, const QVariant &v) const
{
    if (fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    const FieldInfo &f = m_fields[fieldIndex];
    // The number pattern applies to non-null values of numeric fields. Anything else, including a
    // value that does not read as a number, falls through to the plain text form.
    if (!f.format.isEmpty() && !detail::isNullValue(v) && (f.type == FieldType::Float || f.type == FieldType::Integer)) {
        bool ok = false;
        const double d = detail::doubleOf(v, &ok);
        if (ok)
            return core::formatNumberPattern(f.format, d);
    }
    return detail::textOf(f.type, v);
}

qint64 Dataset::idAt(int row) const
{
    if (m_idField < 0)
        return 0;
    // A null id and a row out of range both read as 0 here, the same answer as for a dataset
    // without an id field.
    return valueAt(row, m_idField).toLongLong();
}

int Dataset::rowOfId(qint64 stdId) const
{
    if (m_idField < 0)
        return -1;
    // The search walks m_view, so a row that the filter leaves out is not found, and the result is
    // a position in the current order that any insert, removal or sort can make stale.
    for (int i = 0; i < int(m_view.size()); ++i)
        if (m_view[i]->at(m_idField).toLongLong() == stdId)
            return i;
    return -1;
}

void Dataset::requireOpen() const
{
    if (!isOpen())
        throw Error(QStringLiteral("ชุดข้อมูลยังไม่ได้เปิด"));
}

void Dataset::requireUpdateTable() const
{
    if (m_updateTable.isEmpty())
        throw Error(QStringLiteral("ชุดข้อมูลนี้แก้ไขไม่ได้ (ไม่ทราบตารางที่จะบันทึก)"));
}

void Dataset::setState(State s)
{
    if (m_state == s)
        return;
    m_state = s;
    if (!quiet())
        emit stateChanged();
}

// Callers settle a pending edit and set m_bof and m_eof first. beforeScroll runs while m_cur is
// still the old row, and the details are brought to the new row before the after-scroll step, so
// its handlers see matching detail rows.
void Dataset::moveTo(int row, bool scrollEvents)
{
    if (scrollEvents)
        fire(events.beforeScroll);
    m_cur = row;
    if (!quiet())
        emit currentChanged(m_cur);
    notifyDetails(false);
    if (scrollEvents)
        fireAfterScroll();
}

void Dataset::first()
{
    requireOpen();
    // This has to come before m_view is looked at, since cancelling an untouched new row removes
    // it. If posting throws, the move is abandoned and the cursor stays on the row being edited.
    checkBrowseMode();
    fire(events.beforeScroll);
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    if (!quiet())
        emit currentChanged(m_cur);
    notifyDetails(false);
    fireAfterScroll();
}

void Dataset::last()
{
    requireOpen();
    checkBrowseMode();
    fire(events.beforeScroll);
    // For an empty view this gives -1, the mark for no current row.
    m_cur = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
    if (!quiet())
        emit currentChanged(m_cur);
    notifyDetails(false);
    fireAfterScroll();
}

int Dataset::moveBy(int distance)
{
    requireOpen();
    checkBrowseMode();
    fire(events.beforeScroll);
    if (!((distance > 0 && !m_eof) || (distance < 0 && !m_bof)))
        return 0;
    m_bof = m_eof = false;
    // With five rows and m_cur at 3, moving by 4 aims at 7, is cut back to 4, sets m_eof and
    // returns 1. Landing exactly on the last row does not set m_eof; the next step beyond it does,
    // which lets a loop on next() handle that row before it ends.
    int target = m_cur + distance;
    if (target >= int(m_view.size())) {
        target = int(m_view.size()) - 1;
        m_eof = true;
    }
    // In an empty view the check above has already made target -1, so both end flags end up set.
    if (target < 0) {
        target = m_view.empty() ? -1 : 0;
        m_bof = true;
    }
    const int moved = target - m_cur;
    if (moved != 0) {
        m_cur = target;
        if (!quiet())
            emit currentChanged(m_cur);
        notifyDetails(false);
    }
    fireAfterScroll();
    return moved;
}

void Dataset::next() { moveBy(1); }
void Dataset::prior() { moveBy(-1); }

void Dataset::setRow(int row)
{
    requireOpen();
    if (row < 0 || row >= int(m_view.size()) || row == m_cur)
        return;
    // Leaving an unmodified new row removes it, which shifts the rows after it.
    Row *target = m_view[row];
    checkBrowseMode();
    // The row is looked up by pointer because its number may have changed. With A, new, B, C and
    // the untouched new row current, setRow(3) means C, which is at 2 once the new row is gone.
    const auto it = std::find(m_view.begin(), m_view.end(), target);
    if (it == m_view.end())
        return;
    const int at = int(it - m_view.begin());
    if (at == m_cur)
        return;
    m_bof = m_eof = false;
    moveTo(at, true);
}

bool Dataset::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    requireOpen();
    // An unknown field name throws here, before the pending edit is posted or cancelled.
    const int fi = field(fieldName).index();
    checkBrowseMode();
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const auto text = [&](const QVariant &v) {
        const QString t = detail::textOf(m_fields[fi].type, v);
        return options.asLine ? core::nameKey(t) : t;
    };
    const QString wanted = text(value);
    const bool wantNull = detail::isNullValue(value);
    for (int i = 0; i < int(m_view.size()); ++i) {
        const QVariant &v = m_view[i]->at(fi);
        bool hit;
        // The order of the tests matters: null matches just null, two numbers compare by value so
        // that 5 finds 5.0, and text comparison comes last, by prefix or as a whole. When both
        // values are numbers, partialKey has no effect.
        if (wantNull)
            hit = detail::isNullValue(v);
        else if (detail::isNumber(value) && detail::isNumber(v))
            hit = value.toDouble() == v.toDouble();
        else if (options.partialKey)
            hit = text(v).startsWith(wanted, cs);
        else
            hit = !detail::isNullValue(v) && text(v).compare(wanted, cs) == 0;
        // The first hit wins. If it is already the current row, the end flags are cleared but no
        // scroll events fire; if there is no hit, the cursor is not moved.
        if (hit) {
            m_bof = m_eof = false;
            if (i != m_cur)
                moveTo(i, true);
            return true;
        }
    }
    return false;
}

bool Dataset::locateId(qint64 stdId)
{
    requireOpen();
    checkBrowseMode();
    const int i = rowOfId(stdId);
    if (i < 0)
        return false;
    m_bof = m_eof = false;
    if (i != m_cur)
        moveTo(i, true);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Filter, order, controls

void Dataset::setIndexedFields(const QStringList &names)
{
    m_indexedNames = names;
    if (isOpen()) {
        buildIndex();
        forgetListed();
    }
}

QList<QPair<QVariant, int>> Dataset::countListed(int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= int(m_fields.size()))
        return {};
    // The index can count when the remembered list is valid, matches the view in size, and the
    // field is indexed. Otherwise the rows are walked.
    if (m_listedValid && m_listed.size() == m_view.size() && m_index->covers(fieldIndex))
        return m_index->countByValue(fieldIndex, m_listed);
    QHash<QString, qsizetype> at;
    QList<QPair<QVariant, int>> out;
    for (const Row *r : m_view) {
        const QVariant &v = r->at(fieldIndex);
        const QString key = detail::valueKey(v);
        auto it = at.find(key);
        if (it == at.end()) {
            // The hash maps a value's key to its place in out, which keeps first-seen order: b, a,
            // b gives b with 2, then a with 1.
            it = at.insert(key, out.size());
            out.append({v, 0});
        }
        ++out[*it].second;
    }
    return out;
}

void Dataset::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (isOpen())
        applyFilter();
}

void Dataset::applyFilter(Follow follow)
{
    requireOpen();
    checkBrowseMode();
    fire(events.beforeScroll);
    replaceRows([this] { rebuildView(); });
    // With Follow::Later the rows are already replaced, but the details still show the old master
    // row until the caller runs catchUp.
    if (follow == Follow::Later) {
        m_followersBehind = true;
        return;
    }
    notifyDetails(false);
    fireAfterScroll();
}

void Dataset::catchUp()
{
    if (!m_followersBehind)
        return;
    // Cleared before the handlers run, so a handler that calls catchUp again does not repeat the
    // work.
    m_followersBehind = false;
    if (!isOpen())
        return;
    notifyDetails(false);
    fireAfterScroll();
}

void Dataset::sortBy(const QList<SortKey> &keys)
{
    m_sort = keys;
    if (!isOpen())
        return;
    checkBrowseMode();
    // Taken after checkBrowseMode, which may destroy an untouched new row; a pointer taken earlier
    // could be left dangling.
    Row *current = m_cur >= 0 ? m_view[m_cur] : nullptr;
    // An empty list goes back to the fetched order.
    replaceRows([&] { keys.isEmpty() ? rebuildView() : sortView(); },
                [&] {
                    const auto it = std::find(m_view.begin(), m_view.end(), current);
                    return it == m_view.end() ? 0 : int(it - m_view.begin());
                });
}

void Dataset::disableControls() { ++m_disabled; }

void Dataset::enableControls()
{
    // Calls nest, and a surplus enableControls is ignored, so the count cannot drop below zero.
    // The call that brings it to zero makes listeners reload the rows, cursor and state together.
    if (m_disabled == 0)
        return;
    if (--m_disabled == 0) {
        emit aboutToReset();
        emit reset();
        emit currentChanged(m_cur);
        emit stateChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// Master-detail

void Dataset::notifyDetails(bool force)
{
    const auto details = m_details; // a detail's handler may re-link details
    for (Dataset *d : details)
        d->followMaster(force);
}

void Dataset::followMaster(bool force)
{
    if (!isOpen())
        return;
    const QVariant key = masterKey();
    // Nullness is compared separately, so a change between a null key and a real one leads to a
    // fetch even if sameValue treats them as equal.
    if (!force && m_haveLastKey && detail::sameValue(key, m_lastKey) && detail::isNullValue(key) == detail::isNullValue(m_lastKey))
        return;
    // An edit pending in the old detail rows must be settled before fetch replaces them.
    checkBrowseMode();
    replaceRows([this] { fetch(); });
    // Forced, because the rows here are new and the next level must fetch again even if its key
    // looks unchanged.
    notifyDetails(true);
    fireAfterScroll();
}

} // namespace db
