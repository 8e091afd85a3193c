/*
 * Reads the rows of a table or a SELECT into memory and keeps a current position, a filtered and
 * sorted list and a value index over them. open() and refresh() both go through replaceRows(),
 * which runs fetch(): build and bind the SQL, read the field list, store the rows, compute
 * calculated fields, build the index, then list the rows. m_rows owns the rows, while m_view and
 * m_listed only refer to them and must be dropped or invalidated with it. While a hook looks at
 * one row, m_examined stands in for the current row.
 */
#include "db/Dataset.h"
#include "db/ColumnKinds.h"
#include "db/RawHandles.h"

#include "db/FieldValues.h"
#include "db/ValueIndex.h"

#include <QRegularExpression>

#include <sqlite3.h>

#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>

#include <algorithm>
#include <cmath>

namespace db {

namespace {

const QString kIdName = QStringLiteral("STD_ID");

} // namespace

// The first matching test wins, on any part of the lower-cased declaration except for "bit", which
// must be the whole of it: "varchar(30)" stops at "char", "datetime" at "date". An empty or
// unknown declaration gives Text.
FieldType fieldTypeFromDeclaration(const QString &declaredType)
{
    const QString t = declaredType.trimmed().toLower();
    if (t.contains(QLatin1String("bool")) || t == QLatin1String("bit"))
        return FieldType::Boolean;
    if (t.contains(QLatin1String("date")) || t.contains(QLatin1String("time")))
        return FieldType::Date;
    if (t.contains(QLatin1String("int")))
        return FieldType::Integer;
    if (t.contains(QLatin1String("char")))
        return FieldType::Text;
    if (t.contains(QLatin1String("blob")) || t.contains(QLatin1String("binary")) || t.contains(QLatin1String("graphic")))
        return FieldType::Blob;
    if (t.contains(QLatin1String("text")) || t.contains(QLatin1String("memo")) || t.contains(QLatin1String("clob")))
        return FieldType::Memo;
    if (t.contains(QLatin1String("dec")) || t.contains(QLatin1String("num")) || t.contains(QLatin1String("real")) ||
        t.contains(QLatin1String("floa")) || t.contains(QLatin1String("doub")) || t.contains(QLatin1String("money")) ||
        t.contains(QLatin1String("currency")))
        return FieldType::Float;
    return FieldType::Text;
}

void keepFreedMemory()
{
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    // Each growth of the heap asks the system for 16 MB more than needed, so that many small
    // growths cost few system calls.
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
    // Fixing the trim threshold also fixes the size from which blocks are mapped one by one at
    // its default (128 kB); growing buffers of that size (a PDF page's content, a dataset's row
    // list) would then be mapped, copied and unmapped on every growth. They come from the heap
    // as well, up to the largest size the allocator allows for this.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
}

Abort::Abort() : Error(QStringLiteral("Operation aborted")) {}

// ---------------------------------------------------------------------------------------------
// Dataset: set-up

Dataset::Dataset(Database &db, QObject *parent)
    : QObject(parent), m_db(db), m_index(std::make_unique<detail::ValueIndex>())
{
}

Dataset::~Dataset()
{
    // Master and details hold plain pointers to each other, so both directions are unlinked here;
    // otherwise the survivor would later reach a destroyed dataset.
    if (m_master)
        m_master->m_details.removeAll(this);
    for (Dataset *d : std::as_const(m_details))
        d->m_master = nullptr;
}

void Dataset::setTable(const QString &table)
{
    m_statements.clear();
    m_table = table.trimmed();
    // Table and query exclude each other: buildSql() and readRowById() take an empty m_table to
    // mean that m_query is to be read.
    m_query.clear();
}

void Dataset::setQuery(const QString &select, const QVariantList &values)
{
    m_statements.clear();
    m_query = select;
    m_values = values;
    m_table.clear();
}

// Only stores the value; rows already fetched stay as they are until the statement is bound again.
void Dataset::setParam(const QString &name, const QVariant &value) { m_named.insert(name, value); }

void Dataset::setOrderBy(const QString &terms)
{
    m_orderBy = terms.trimmed();
    // This is a full close and open, so the open and close hooks run again and the details are
    // told twice.
    if (isOpen()) {
        close();
        open();
    }
}

// Takes effect when the field list is next read, at an open or refresh.
void Dataset::addCalculatedField(const QString &name, FieldType type) { m_calcDefs.append({name, type}); }

void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &detailField)
{
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField.isEmpty() ? masterField : detailField;
    // The remembered key belongs to the former master and says nothing about the new one.
    m_haveLastKey = false;
    if (m_master)
        m_master->m_details.append(this);
    if (isOpen())
        followMaster(true);
}

// ---------------------------------------------------------------------------------------------
// Reading

QString Dataset::buildSql(bool withOrder) const
{
    QString sql;
    // A query may have its own WHERE, ORDER BY or LIMIT, so it becomes a subquery before anything
    // is appended. A query with neither master nor ordering runs unchanged.
    const bool wrapped = m_table.isEmpty() && (m_master || (withOrder && !m_orderBy.isEmpty()));
    if (!m_table.isEmpty())
        sql = QStringLiteral("SELECT * FROM ") + quoteIdent(m_table);
    else if (wrapped)
        sql = QStringLiteral("SELECT * FROM (\n") + m_query + QStringLiteral("\n)");
    else
        sql = m_query;
    if (m_master)
        sql += QStringLiteral(" WHERE ") + quoteIdent(m_detailField) + QStringLiteral(" = ?");
    if (withOrder && !m_orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_orderBy;
    return sql;
}

void Dataset::bindValues(Statement &st) const
{
    for (int i = 0; i < m_values.size(); ++i)
        st.bind(i + 1, m_values[i]);
    for (auto it = m_named.cbegin(); it != m_named.cend(); ++it)
        st.bind(it.key(), it.value());
    // The master's "?" is the last parameter in the text, since ORDER BY follows it without a
    // parameter of its own. A query with two "?" thus gets its values at 1 and 2 and the master's
    // key at 3.
    if (m_master)
        st.bind(st.parameterCount(), masterKey());
}

// The key comes from the master's row in memory, not from the database. Without an open master
// standing on a row it is an invalid QVariant, which stands for NULL here; in SQL "= NULL" is true
// for no row, so the detail lists nothing.
QVariant Dataset::masterKey() const
{
    if (!m_master || !m_master->isOpen() || m_master->m_cur < 0)
        return {};
    const int i = m_master->fieldIndex(m_masterField);
    if (i < 0)
        throw Error(QStringLiteral("ไม่พบฟิลด์ %1").arg(m_masterField));
    return m_master->m_view[m_master->m_cur]->at(i);
}

void Dataset::readFields(Statement &st)
{
    QHash<QString, QPair<QString, QString>> kept; // label and format by name
    // Labels and formats are set on the dataset, not in the statement, so they are carried over by
    // name to the new field list; otherwise each refresh would lose them.
    for (const auto &f : m_fields)
        kept.insert(f.name.toLower(), {f.label, f.format});
    m_fields.clear();
    m_byName.clear();
    // The cached lookups hold indexes into the old field list.
    m_bySpelling.clear();
    static const QRegularExpression sizeRe(QStringLiteral("\\(\\s*(\\d+)"));
    const int n = st.columnCount();
    m_fields.reserve(n + m_calcDefs.size());
    for (int i = 0; i < n; ++i) {
        FieldInfo f;
        f.name = st.columnName(i);
        const QString decl = st.columnDeclType(i);
        f.type = decl.isEmpty() ? FieldType::Text : fieldTypeFromDeclaration(decl);
        if (f.type == FieldType::Text) {
            // Takes the first number after an opening bracket: "varchar(30)" gives 30; without one
            // the size stays 0.
            const auto m = sizeRe.match(decl);
            if (m.hasMatch())
                f.size = m.captured(1).toInt();
        }
        m_fields.push_back(f);
    }
    // The border between the two sorts of field: indexes below m_dataCount are statement columns,
    // those from it on are calculated.
    m_dataCount = n;
    for (const auto &c : std::as_const(m_calcDefs)) {
        FieldInfo f;
        f.name = c.first;
        f.type = c.second;
        f.calculated = true;
        m_fields.push_back(f);
    }
    for (int i = 0; i < int(m_fields.size()); ++i) {
        auto &f = m_fields[i];
        const auto k = kept.constFind(f.name.toLower());
        if (k != kept.cend()) {
            f.label = k->first;
            f.format = k->second;
        }
    }
    for (int i = int(m_fields.size()) - 1; i >= 0; --i)
        m_byName.insert(m_fields[i].name.toLower(), i); // of two equal names the first wins
    // Stays -1 when the statement has no STD_ID column, which turns off reading single rows again.
    // Calculated fields are not considered.
    m_idField = -1;
    for (int i = 0; i < m_dataCount; ++i)
        if (m_fields[i].name.compare(kIdName, Qt::CaseInsensitive) == 0) {
            m_idField = i;
            break;
        }
    deriveUpdateTable(st);
}

// The update table is, in this order, the one given, the dataset's own table, or the one table
// that all columns with a known source share. Columns of expressions have no source table and do
// not count against it.
void Dataset::deriveUpdateTable(Statement &st)
{
    QString table = m_updateTableGiven.trimmed();
    if (table.isEmpty())
        table = m_table;
    if (table.isEmpty()) {
        for (int i = 0; i < m_dataCount; ++i) {
            const QString t = st.columnTableName(i);
            if (t.isEmpty())
                continue;
            if (table.isEmpty())
                table = t;
            else if (t.compare(table, Qt::CaseInsensitive) != 0) {
                table.clear(); // columns of several tables: nothing to derive
                // Without leaving the loop, the next column would find the name empty and set a
                // table again.
                break;
            }
        }
    }
    m_updateTable = table;
    for (int i = 0; i < m_dataCount; ++i) {
        const QString t = st.columnTableName(i);
        const QString o = st.columnOriginName(i);
        // Only columns of the update table get an origin. In a join with a given update table the
        // columns of the other tables stay without one, as does every column when no table could
        // be derived.
        m_fields[i].origin = (!table.isEmpty() && !o.isEmpty() && t.compare(table, Qt::CaseInsensitive) == 0) ? o : QString();
        m_fields[i].kind = columnKindOf(table, m_fields[i].origin);
    }
}

void Dataset::fetch()
{
    Statement st(m_db, buildSql(true));
    bindValues(st);
    readFields(st);
    // The view points into m_rows, so it is emptied before the rows are freed.
    m_view.clear();
    m_rows.clear();
    m_index->clear();
    forgetListed();
    const int total = int(m_fields.size());
    const int n = m_dataCount;
    std::vector<bool> untyped(n);
    for (int i = 0; i < n; ++i)
        untyped[i] = st.columnDeclType(i).isEmpty();
    // A text equal to the one above it in the same column shares that one's storage: lists
    // repeat status, sex, plan, years and rooms on row after row.
    std::vector<std::string> lastText(n);
    std::vector<QVariant> lastValue(n);
    sqlite3_stmt *h = RawHandles::of(st);
    while (st.step()) {
        auto row = std::make_unique<Row>(total);
        QVariant *v = row->data();
        for (int i = 0; i < n; ++i) {
            if (sqlite3_column_type(h, i) != SQLITE_TEXT) {
                v[i] = st.value(i);
                continue;
            }
            // The text is asked for before its length, so that the length is that of the UTF-8
            // form. The pointer lasts only until the next step, which is why the text is copied
            // into lastText below.
            const char *t = reinterpret_cast<const char *>(sqlite3_column_text(h, i));
            const int len = sqlite3_column_bytes(h, i);
            std::string &last = lastText[i];
            // The isValid() test matters for an empty text before any other text in the column:
            // its length 0 equals that of the still empty lastText, and without the test the cell
            // would get the invalid lastValue, that is NULL instead of "".
            if (lastValue[i].isValid() && size_t(len) == last.size() && std::memcmp(t, last.data(), size_t(len)) == 0) {
                v[i] = lastValue[i];
            } else {
                v[i] = QString::fromUtf8(t, len);
                last.assign(t, size_t(len));
                lastValue[i] = v[i];
            }
        }
        m_rows.push_back(std::move(row));
    }
    // Columns without a declared type (expressions) take the type of their first value.
    for (int i = 0; i < n; ++i) {
        if (!untyped[i])
            continue;
        // NULLs are skipped, so a column holding NULL, NULL, 2.5 becomes Float. A column of NULLs
        // only, or whose first value is text, stays Text.
        for (const auto &r : m_rows) {
            const QVariant &v = r->at(i);
            if (detail::isNullValue(v))
                continue;
            if (v.typeId() == QMetaType::LongLong)
                m_fields[i].type = FieldType::Integer;
            else if (v.typeId() == QMetaType::Double)
                m_fields[i].type = FieldType::Float;
            else if (v.typeId() == QMetaType::QByteArray)
                m_fields[i].type = FieldType::Blob;
            break;
        }
    }
    if (m_master) {
        // Remembers which master value these rows were read for.
        m_lastKey = masterKey();
        m_haveLastKey = true;
    }
    // Calculated fields come before the view is built, since the filter hooks and the sort may
    // read them.
    for (auto &r : m_rows)
        calcRow(*r);
    buildIndex();
    rebuildView();
}

void Dataset::buildIndex()
{
    std::vector<int> fields;
    // Names that are unknown, calculated or repeated are passed over. Rows enter the index in the
    // order of m_rows, so a position in the index is also a position in m_rows.
    for (const QString &name : std::as_const(m_indexedNames)) {
        const int i = fieldIndex(name);
        if (i >= 0 && i < m_dataCount && std::find(fields.begin(), fields.end(), i) == fields.end())
            fields.push_back(i);
    }
    m_index->setFields(fields);
    if (fields.empty())
        return;
    for (size_t p = 0; p < m_rows.size(); ++p) {
        const Row &r = *m_rows[p];
        m_index->insertRow(int(p), [&r](int f) -> const QVariant & { return r[f]; });
    }
}

// Looks for the row by address, not by content, and walks all rows in the worst case; -1 when the
// row is not in m_rows.
int Dataset::rowPosition(const Row *row) const
{
    const auto it = std::find_if(m_rows.begin(), m_rows.end(), [row](const auto &p) { return p.get() == row; });
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

void Dataset::reindexRow(const Row &row)
{
    if (m_index->isEmpty())
        return;
    const int p = rowPosition(&row);
    // A row the index has not been given yet has no entry to update.
    if (p >= 0 && p < m_index->rowCount())
        m_index->updateRow(p, [&row](int f) -> const QVariant & { return row[f]; });
}

void Dataset::calcRow(Row &row)
{
    if (m_fields.size() == size_t(m_dataCount) || !events.onCalcFields)
        return;
    // Cleared first, so that a field the hook leaves unset for this row shows NULL and not its
    // former value.
    for (int i = m_dataCount; i < int(m_fields.size()); ++i)
        row[i] = QVariant();
    // activeRow() returns m_examined first, so the hook's fields read and write this row wherever
    // the current row is. The former values are put back, also after a throw, because calls may
    // nest and a leftover pointer could outlive its row.
    Row *saved = m_examined;
    const bool savedCalc = m_inCalc;
    m_examined = &row;
    m_inCalc = true;
    try {
        events.onCalcFields(*this);
    } catch (...) {
        m_examined = saved;
        m_inCalc = savedCalc;
        throw;
    }
    m_examined = saved;
    m_inCalc = savedCalc;
}

// Works like calcRow() but leaves m_inCalc alone, as the hook here only judges the row. With the
// filter off or no hook, every row passes.
bool Dataset::passesFilter(Row &row)
{
    if (!m_filtered || !events.filterRecord)
        return true;
    Row *saved = m_examined;
    m_examined = &row;
    bool ok;
    try {
        ok = events.filterRecord(*this);
    } catch (...) {
        m_examined = saved;
        throw;
    }
    m_examined = saved;
    return ok;
}

// Builds the list anew without touching m_cur; the caller must set the current row afterwards, as
// replaceRows() does.
void Dataset::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    m_listed.clear();
    // The index is used only when it covers every fetched row; otherwise rows it does not know
    // would drop out of the list.
    if (m_filtered && events.filterValue && !m_index->isEmpty() && m_index->rowCount() == int(m_rows.size())) {
        // Each distinct value of the indexed fields is tested once; only the rows whose values all
        // pass are read.
        m_listed = m_index->passingRows(
            [this](int field, const QVariant &value) { return events.filterValue(*this, field, value); });
        if (events.filterRecord)
            std::erase_if(m_listed, [this](int p) { return !passesFilter(*m_rows[size_t(p)]); });
    } else {
        // The same decision row by row: every indexed value, then filterRecord.
        const bool byValue = m_filtered && events.filterValue;
        const auto valuesPass = [&](const Row &r) {
            for (int f : m_index->fields())
                if (!events.filterValue(*this, f, r[f]))
                    return false;
            return true;
        };
        m_listed.reserve(m_rows.size());
        // valuesPass() is reached only when byValue is true, as calling an unset filterValue would
        // throw.
        for (size_t p = 0; p < m_rows.size(); ++p)
            if ((!byValue || valuesPass(*m_rows[p])) && passesFilter(*m_rows[p]))
                m_listed.push_back(int(p));
    }
    for (int p : m_listed)
        m_view.push_back(m_rows[size_t(p)].get());
    m_listedValid = true;
    // Only m_view is sorted. m_listed keeps the same rows in the order they were listed.
    sortView();
}

void Dataset::sortView()
{
    if (m_sort.isEmpty())
        return;
    struct Key {
        int index;
        bool descending;
        bool textNumber;
    };
    // Names are resolved once, before the sort, so an unknown field throws while the view is still
    // in its former order.
    std::vector<Key> keys;
    for (const auto &k : std::as_const(m_sort)) {
        const int i = fieldIndex(k.field);
        if (i < 0)
            throw Error(QStringLiteral("ไม่พบฟิลด์ %1").arg(k.field));
        keys.push_back({i, k.descending, k.textNumber});
    }
    // The first key that differs decides. With class ascending and score descending, rows (2, 50)
    // and (2, 70) tie on class; 50 against 70 compares below zero, which descending order turns
    // into "not before", so 70 comes first. Full ties return false and keep the fetched order.
    std::stable_sort(m_view.begin(), m_view.end(), [&](const Row *a, const Row *b) {
        for (const auto &k : keys) {
            int c = detail::compareValues(a->at(k.index), b->at(k.index), k.textNumber);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

Dataset::Row *Dataset::activeRow() const
{
    if (m_examined)
        return m_examined;
    // The upper bound guards against a position left over from a longer view.
    if (m_cur >= 0 && m_cur < int(m_view.size()))
        return m_view[m_cur];
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Open, close, refresh

void Dataset::replaceRows(const std::function<void()> &work, const std::function<int()> &pick)
{
    // Read once, so that aboutToReset and reset stay paired even if controls are disabled or
    // enabled during the work.
    const bool emitting = !quiet();
    if (emitting)
        emit aboutToReset();
    try {
        work();
    } catch (...) {
        m_view.clear();
        m_rows.clear();
        m_index->clear();
        forgetListed();
        m_cur = -1;
        m_bof = m_eof = true;
        if (emitting)
            emit reset();
        throw;
    }
    // pick runs after the work, so it searches the new rows.
    const int row = pick ? pick() : 0;
    // A wanted position 9 in a list of 4 rows becomes 3, and -1 becomes 0. The empty view is
    // handled first because std::clamp needs a lower bound no greater than the upper one.
    m_cur = m_view.empty() ? -1 : std::clamp(row, 0, int(m_view.size()) - 1);
    m_bof = m_cur <= 0;
    m_eof = m_view.empty();
    if (emitting) {
        emit reset();
        emit currentChanged(m_cur);
    }
}

void Dataset::open()
{
    if (isOpen())
        return;
    fire(events.beforeOpen);
    replaceRows([this] { fetch(); });
    // The state changes only after the fetch succeeded, so a failed open leaves the dataset
    // closed. The reset signal above is therefore sent while isOpen() is still false.
    setState(State::Browse);
    notifyDetails(true);
    fire(events.afterOpen);
    fireAfterScroll();
}

void Dataset::close()
{
    if (!isOpen())
        return;
    // A throw from this hook stops the close before anything has changed.
    fire(events.beforeClose);
    const bool emitting = !quiet();
    if (emitting)
        emit aboutToReset();
    // The field list is not cleared, so labels and formats are there for readFields() at the next
    // open.
    m_view.clear();
    m_rows.clear();
    m_index->clear();
    forgetListed();
    m_statements.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_state = State::Inactive;
    // Views are told only once all members describe the closed dataset.
    if (emitting) {
        emit reset();
        emit currentChanged(m_cur);
        emit stateChanged();
    }
    notifyDetails(true);
    fire(events.afterClose);
}

void Dataset::refresh()
{
    requireOpen();
    fire(events.beforeRefresh);
    // Leaving the edit comes before the id and position are taken, since a post or cancel can
    // change both.
    checkBrowseMode();
    const qint64 id = currentId();
    const int pos = m_cur;
    replaceRows([this] { fetch(); },
                [&] {
                    // A row without STD_ID, or one that is gone after the reading, falls back to
                    // the old position, which replaceRows() brings into range.
                    const int at = id ? rowOfId(id) : -1;
                    return at >= 0 ? at : pos;
                });
    notifyDetails(true);
    fire(events.afterRefresh);
}

void Dataset::refreshCurrentRow()
{
    requireOpen();
    if (m_cur < 0 || m_idField < 0)
        return;
    checkBrowseMode();
    Row fresh;
    // When the row no longer exists in the database, the copy in memory stays and no signal is
    // sent.
    if (readRowById(currentId(), fresh)) {
        Row &r = *m_view[m_cur];
        // The values are copied into the existing Row, so the pointers in the view stay good. The
        // row is neither filtered nor sorted again and keeps its place.
        for (int i = 0; i < m_dataCount; ++i)
            r[i] = fresh[i];
        reindexRow(r);
        calcRow(r);
        if (!quiet())
            emit rowChanged(m_cur);
        notifyDetails(false);
    }
}

bool Dataset::readRowById(qint64 id, Row &out)
{
    if (m_idField < 0)
        return false;
    QString sql;
    // A table is searched by STD_ID alone, without the master's condition. A query is wrapped
    // whole, master's condition included, but without ordering, which a single row does not need.
    const bool wrapped = m_table.isEmpty();
    if (!wrapped)
        sql = QStringLiteral("SELECT * FROM ") + quoteIdent(m_table) + QStringLiteral(" WHERE ") +
              quoteIdent(m_fields[m_idField].name) + QStringLiteral(" = ?");
    else
        sql = QStringLiteral("SELECT * FROM (\n") + buildSql(false) + QStringLiteral("\n) WHERE ") +
              quoteIdent(m_fields[m_idField].name) + QStringLiteral(" = ?");
    Statement &st = cached(sql);
    st.reset();
    // The key goes last; the master's value (when any) just before it.
    for (int i = 0; i < m_values.size(); ++i)
        st.bind(i + 1, m_values[i]);
    for (auto it = m_named.cbegin(); it != m_named.cend(); ++it)
        st.bind(it.key(), it.value());
    const int count = st.parameterCount();
    // With two query values and a master there are four parameters: values at 1 and 2, the
    // master's key at 3, the id at 4.
    if (wrapped && m_master)
        st.bind(count - 1, masterKey());
    st.bind(count, id);
    // The column count is checked because the loop below reads m_dataCount columns, and the table
    // may have fewer than at the last open.
    if (!st.step() || st.columnCount() < m_dataCount) {
        st.reset();
        return false;
    }
    out = Row(int(m_fields.size()));
    for (int i = 0; i < m_dataCount; ++i)
        out[i] = st.value(i);
    // A cached statement left standing on a row would keep its read transaction open in SQLite.
    st.reset();
    return true;
}

// The returned reference is good only until the next call, which may empty the cache, or until the
// table, query or open state changes.
Statement &Dataset::cached(const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        // Checked before inserting, so the cache grows to 33 statements; the next new SQL text
        // drops them all and starts again with one.
        if (m_statements.size() > 32)
            m_statements.clear();
        it = m_statements.insert(sql, std::make_shared<Statement>(m_db, sql));
    }
    return **it;
}

} // namespace db
