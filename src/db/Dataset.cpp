#include "db/Dataset.h"

#include "core/FormatFloat.h"
#include "core/TextNumber.h"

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

bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn)
        return an == bn;
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() != b.typeId())
        return false;
    return a == b;
}

bool isTrueText(const QString &text)
{
    const QString s = text.trimmed().toLower();
    return s == QLatin1String("true") || s == QLatin1String("t") || s == QLatin1String("1") ||
           s == QLatin1String("y") || s == QLatin1String("yes");
}

QString numberText(double d)
{
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(qint64(d));
    return QString::number(d, 'g', 15);
}

// Text of a stored value as the field type reads it.
QString textOf(FieldType type, const QVariant &v)
{
    if (isNullValue(v))
        return QString();
    switch (type) {
    case FieldType::Boolean:
        if (isNumber(v))
            return v.toDouble() != 0 ? QStringLiteral("True") : QStringLiteral("False");
        return v.toString();
    case FieldType::Blob:
        return v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
    default:
        if (v.typeId() == QMetaType::Double)
            return numberText(v.toDouble());
        if (v.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(v.toByteArray());
        return v.toString();
    }
}

double doubleOf(const QVariant &v, bool *ok = nullptr)
{
    if (ok)
        *ok = true;
    if (isNullValue(v))
        return 0;
    if (isNumber(v))
        return v.toDouble();
    bool good = false;
    const QString s = v.toString().trimmed();
    double d = s.toDouble(&good);
    if (!good)
        d = QLocale().toDouble(s, &good);
    if (ok)
        *ok = good;
    return good ? d : 0;
}

QDate dateOf(const QVariant &v)
{
    if (isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    return QDate::fromString(s.left(10), Qt::ISODate);
}

int compareValues(const QVariant &a, const QVariant &b, bool textNumber)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    if (textNumber) {
        const QString sa = a.toString(), sb = b.toString();
        return core::textNumberLess(sa, sb) ? -1 : (core::textNumberLess(sb, sa) ? 1 : 0);
    }
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return a.toString().compare(b.toString());
}

} // namespace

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
// Field

QString Field::name() const { return m_ds->m_fields[m_index].name; }
FieldType Field::type() const { return m_ds->m_fields[m_index].type; }
bool Field::isCalculated() const { return m_ds->m_fields[m_index].calculated; }
int Field::size() const { return m_ds->m_fields[m_index].size; }
bool Field::isWritable() const { return !m_ds->m_fields[m_index].origin.isEmpty(); }

QString Field::displayLabel() const
{
    const auto &f = m_ds->m_fields[m_index];
    return f.label.isEmpty() ? f.name : f.label;
}

void Field::setDisplayLabel(const QString &label) const { m_ds->m_fields[m_index].label = label; }
QString Field::displayFormat() const { return m_ds->m_fields[m_index].format; }
void Field::setDisplayFormat(const QString &format) const { m_ds->m_fields[m_index].format = format; }

QVariant Field::value() const
{
    const auto *row = m_ds->activeRow();
    return row ? row->at(m_index) : QVariant();
}

bool Field::isNull() const { return isNullValue(value()); }
QString Field::asString() const { return textOf(type(), value()); }

qint64 Field::asInteger() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return 0;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    bool ok = false;
    const qint64 i = v.toString().trimmed().toLongLong(&ok);
    if (ok)
        return i;
    return qint64(std::llround(doubleOf(v)));
}

double Field::asFloat() const { return doubleOf(value()); }

bool Field::asBoolean() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return false;
    if (isNumber(v))
        return v.toDouble() != 0;
    return isTrueText(v.toString());
}

QDate Field::asDate() const { return dateOf(value()); }

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    const QString s = v.toString().trimmed();
    QDateTime dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid()) {
        const QDate d = dateOf(v);
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return v.toString().toUtf8();
}

QString Field::displayText() const { return m_ds->displayOf(m_index, value()); }

void Field::setValue(const QVariant &value) const { m_ds->setFieldValue(m_index, value); }

// ---------------------------------------------------------------------------------------------
// Dataset: set-up

Dataset::Dataset(Database &db, QObject *parent) : QObject(parent), m_db(db) {}

Dataset::~Dataset()
{
    if (m_master)
        m_master->m_details.removeAll(this);
    for (Dataset *d : std::as_const(m_details))
        d->m_master = nullptr;
}

void Dataset::setTable(const QString &table)
{
    m_statements.clear();
    m_table = table.trimmed();
    m_query.clear();
}

void Dataset::setQuery(const QString &select, const QVariantList &values)
{
    m_statements.clear();
    m_query = select;
    m_values = values;
    m_table.clear();
}

void Dataset::setParam(const QString &name, const QVariant &value) { m_named.insert(name, value); }

void Dataset::setOrderBy(const QString &terms)
{
    m_orderBy = terms.trimmed();
    if (isOpen()) {
        close();
        open();
    }
}

void Dataset::addCalculatedField(const QString &name, FieldType type) { m_calcDefs.append({name, type}); }

void Dataset::setMaster(Dataset *master, const QString &masterField, const QString &detailField)
{
    if (m_master)
        m_master->m_details.removeAll(this);
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField.isEmpty() ? masterField : detailField;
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
    if (m_master)
        st.bind(st.parameterCount(), masterKey());
}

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
    for (const auto &f : m_fields)
        kept.insert(f.name.toLower(), {f.label, f.format});
    m_fields.clear();
    m_byName.clear();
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
            const auto m = sizeRe.match(decl);
            if (m.hasMatch())
                f.size = m.captured(1).toInt();
        }
        m_fields.push_back(f);
    }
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
    m_idField = -1;
    for (int i = 0; i < m_dataCount; ++i)
        if (m_fields[i].name.compare(kIdName, Qt::CaseInsensitive) == 0) {
            m_idField = i;
            break;
        }
    deriveUpdateTable(st);
}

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
                break;
            }
        }
    }
    m_updateTable = table;
    for (int i = 0; i < m_dataCount; ++i) {
        const QString t = st.columnTableName(i);
        const QString o = st.columnOriginName(i);
        m_fields[i].origin = (!table.isEmpty() && !o.isEmpty() && t.compare(table, Qt::CaseInsensitive) == 0) ? o : QString();
    }
}

void Dataset::fetch()
{
    Statement st(m_db, buildSql(true));
    bindValues(st);
    readFields(st);
    m_view.clear();
    m_rows.clear();
    const int total = int(m_fields.size());
    const int n = m_dataCount;
    std::vector<bool> untyped(n);
    for (int i = 0; i < n; ++i)
        untyped[i] = st.columnDeclType(i).isEmpty();
    // A text equal to the one above it in the same column shares that one's storage: lists
    // repeat status, sex, plan, years and rooms on row after row.
    std::vector<std::string> lastText(n);
    std::vector<QVariant> lastValue(n);
    sqlite3_stmt *h = st.handle();
    while (st.step()) {
        auto row = std::make_unique<Row>(total);
        QVariant *v = row->data();
        for (int i = 0; i < n; ++i) {
            if (sqlite3_column_type(h, i) != SQLITE_TEXT) {
                v[i] = st.value(i);
                continue;
            }
            const char *t = reinterpret_cast<const char *>(sqlite3_column_text(h, i));
            const int len = sqlite3_column_bytes(h, i);
            std::string &last = lastText[i];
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
        for (const auto &r : m_rows) {
            const QVariant &v = r->at(i);
            if (isNullValue(v))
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
        m_lastKey = masterKey();
        m_haveLastKey = true;
    }
    for (auto &r : m_rows)
        calcRow(*r);
    rebuildView();
}

void Dataset::calcRow(Row &row)
{
    if (m_fields.size() == size_t(m_dataCount) || !events.onCalcFields)
        return;
    for (int i = m_dataCount; i < int(m_fields.size()); ++i)
        row[i] = QVariant();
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

void Dataset::rebuildView()
{
    m_view.clear();
    m_view.reserve(m_rows.size());
    for (auto &r : m_rows)
        if (passesFilter(*r))
            m_view.push_back(r.get());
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
    std::vector<Key> keys;
    for (const auto &k : std::as_const(m_sort)) {
        const int i = fieldIndex(k.field);
        if (i < 0)
            throw Error(QStringLiteral("ไม่พบฟิลด์ %1").arg(k.field));
        keys.push_back({i, k.descending, k.textNumber});
    }
    std::stable_sort(m_view.begin(), m_view.end(), [&](const Row *a, const Row *b) {
        for (const auto &k : keys) {
            int c = compareValues(a->at(k.index), b->at(k.index), k.textNumber);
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
    if (m_cur >= 0 && m_cur < int(m_view.size()))
        return m_view[m_cur];
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Open, close, refresh

void Dataset::replaceRows(const std::function<void()> &work, const std::function<int()> &pick)
{
    const bool emitting = !quiet();
    if (emitting)
        emit aboutToReset();
    try {
        work();
    } catch (...) {
        m_view.clear();
        m_rows.clear();
        m_cur = -1;
        m_bof = m_eof = true;
        if (emitting)
            emit reset();
        throw;
    }
    const int row = pick ? pick() : 0;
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
    setState(State::Browse);
    notifyDetails(true);
    fire(events.afterOpen);
    fire(events.afterScroll);
}

void Dataset::close()
{
    if (!isOpen())
        return;
    fire(events.beforeClose);
    const bool emitting = !quiet();
    if (emitting)
        emit aboutToReset();
    m_view.clear();
    m_rows.clear();
    m_statements.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_state = State::Inactive;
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
    checkBrowseMode();
    const qint64 id = currentId();
    const int pos = m_cur;
    replaceRows([this] { fetch(); },
                [&] {
                    const int at = id ? rowOfId(id) : -1;
                    return at >= 0 ? at : pos;
                });
    notifyDetails(true);
    fire(events.afterRefresh);
}

void Dataset::refreshRecord()
{
    requireOpen();
    if (m_cur < 0 || m_idField < 0)
        return;
    checkBrowseMode();
    Row fresh;
    if (readRowById(currentId(), fresh)) {
        Row &r = *m_view[m_cur];
        for (int i = 0; i < m_dataCount; ++i)
            r[i] = fresh[i];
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
    if (wrapped && m_master)
        st.bind(count - 1, masterKey());
    st.bind(count, id);
    if (!st.step() || st.columnCount() < m_dataCount) {
        st.reset();
        return false;
    }
    out = Row(int(m_fields.size()));
    for (int i = 0; i < m_dataCount; ++i)
        out[i] = st.value(i);
    st.reset();
    return true;
}

Statement &Dataset::cached(const QString &sql)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        if (m_statements.size() > 32)
            m_statements.clear();
        it = m_statements.insert(sql, std::make_shared<Statement>(m_db, sql));
    }
    return **it;
}

// ---------------------------------------------------------------------------------------------
// Fields

Field Dataset::field(int index) const
{
    if (index < 0 || index >= int(m_fields.size()))
        throw Error(QStringLiteral("ไม่พบฟิลด์ลำดับที่ %1").arg(index));
    return Field(const_cast<Dataset *>(this), index);
}

Field Dataset::field(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error(QStringLiteral("ไม่พบฟิลด์ %1").arg(name));
    return Field(const_cast<Dataset *>(this), i);
}

Field Dataset::findField(const QString &name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? Field() : Field(const_cast<Dataset *>(this), i);
}

int Dataset::fieldIndex(const QString &name) const
{
    // Calculated fields and filters ask for the same names row after row, in the same
    // spelling: the answer for a spelling is kept, so the name is folded once per opening.
    if (const auto it = m_bySpelling.constFind(name); it != m_bySpelling.cend())
        return *it;
    const int i = m_byName.value(name.trimmed().toLower(), -1);
    m_bySpelling.insert(name, i);
    return i;
}

QStringList Dataset::fieldNames() const
{
    QStringList out;
    for (const auto &f : m_fields)
        out << f.name;
    return out;
}

QVariant Dataset::convert(const FieldInfo &f, const QVariant &value) const
{
    if (isNullValue(value))
        return QVariant();
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString() : QString();
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        if (value.typeId() == QMetaType::Double)
            return numberText(value.toDouble());
        if (value.typeId() == QMetaType::QByteArray)
            return QString::fromUtf8(value.toByteArray());
        return value.toString();
    case FieldType::Integer: {
        if (isText && text.trimmed().isEmpty())
            return QVariant();
        if (value.typeId() == QMetaType::Bool)
            return qlonglong(value.toBool() ? 1 : 0);
        bool ok = false;
        const qint64 i = isText ? text.trimmed().toLongLong(&ok) : 0;
        if (ok)
            return qlonglong(i);
        const double d = doubleOf(value, &ok);
        if (!ok || d != std::floor(d))
            throw Error(QStringLiteral("'%1' ไม่ใช่จำนวนเต็ม").arg(value.toString()));
        return qlonglong(d);
    }
    case FieldType::Float: {
        if (isText && text.trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        const double d = doubleOf(value, &ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' ไม่ใช่ตัวเลข").arg(value.toString()));
        return d;
    }
    case FieldType::Boolean:
        if (isText) {
            if (text.trimmed().isEmpty())
                return QVariant();
            return qlonglong(isTrueText(text) ? 1 : 0);
        }
        return qlonglong(value.toDouble() != 0 || (value.typeId() == QMetaType::Bool && value.toBool()) ? 1 : 0);
    case FieldType::Date:
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(Qt::ISODate);
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                            : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        if (isText && text.trimmed().isEmpty())
            return QVariant();
        return value.toString();
    case FieldType::Blob:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        return value.toString().toUtf8();
    }
    return value;
}

void Dataset::setFieldValue(int index, const QVariant &value)
{
    const FieldInfo &f = m_fields[index];
    if (m_inCalc && m_examined) {
        if (!f.calculated)
            throw Error(QStringLiteral("แก้ไขฟิลด์ %1 ระหว่างคำนวณไม่ได้").arg(f.name));
        (*m_examined)[index] = convert(f, value);
        return;
    }
    if (!isEditing() || m_cur < 0)
        throw Error(QStringLiteral("ชุดข้อมูลไม่ได้อยู่ในสถานะแก้ไข (ฟิลด์ %1)").arg(f.name));
    Row &r = *m_view[m_cur];
    r[index] = convert(f, value);
    if (!f.calculated) {
        m_changed[index] = true;
        m_typed[index] = true;
        m_modified = true;
        if (m_autoCalc)
            calcRow(r);
    }
    if (!quiet())
        emit rowChanged(m_cur);
    if (!m_details.isEmpty())
        notifyDetails(false);
}

// ---------------------------------------------------------------------------------------------
// Rows and scrolling

QVariant Dataset::valueAt(int row, int fieldIndex) const
{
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
    if (!f.format.isEmpty() && !isNullValue(v) && (f.type == FieldType::Float || f.type == FieldType::Integer)) {
        bool ok = false;
        const double d = doubleOf(v, &ok);
        if (ok)
            return core::FormatFloat(f.format, d);
    }
    return textOf(f.type, v);
}

qint64 Dataset::idAt(int row) const
{
    if (m_idField < 0)
        return 0;
    return valueAt(row, m_idField).toLongLong();
}

int Dataset::rowOfId(qint64 stdId) const
{
    if (m_idField < 0)
        return -1;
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

void Dataset::moveTo(int row, bool scrollEvents)
{
    if (scrollEvents)
        fire(events.beforeScroll);
    m_cur = row;
    if (!quiet())
        emit currentChanged(m_cur);
    notifyDetails(false);
    if (scrollEvents)
        fire(events.afterScroll);
}

void Dataset::first()
{
    requireOpen();
    checkBrowseMode();
    fire(events.beforeScroll);
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    if (!quiet())
        emit currentChanged(m_cur);
    notifyDetails(false);
    fire(events.afterScroll);
}

void Dataset::last()
{
    requireOpen();
    checkBrowseMode();
    fire(events.beforeScroll);
    m_cur = int(m_view.size()) - 1;
    m_eof = true;
    m_bof = m_view.empty();
    if (!quiet())
        emit currentChanged(m_cur);
    notifyDetails(false);
    fire(events.afterScroll);
}

int Dataset::moveBy(int distance)
{
    requireOpen();
    checkBrowseMode();
    fire(events.beforeScroll);
    if (!((distance > 0 && !m_eof) || (distance < 0 && !m_bof)))
        return 0;
    m_bof = m_eof = false;
    int target = m_cur + distance;
    if (target >= int(m_view.size())) {
        target = int(m_view.size()) - 1;
        m_eof = true;
    }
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
    fire(events.afterScroll);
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
    const int fi = field(fieldName).index();
    checkBrowseMode();
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString wanted = textOf(m_fields[fi].type, value);
    const bool wantNull = isNullValue(value);
    for (int i = 0; i < int(m_view.size()); ++i) {
        const QVariant &v = m_view[i]->at(fi);
        bool hit;
        if (wantNull)
            hit = isNullValue(v);
        else if (isNumber(value) && isNumber(v))
            hit = value.toDouble() == v.toDouble();
        else if (options.partialKey)
            hit = textOf(m_fields[fi].type, v).startsWith(wanted, cs);
        else
            hit = !isNullValue(v) && textOf(m_fields[fi].type, v).compare(wanted, cs) == 0;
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
// Editing

void Dataset::checkBrowseMode()
{
    if (!isEditing())
        return;
    emit updateRecord();
    if (isModified())
        post();
    else
        cancel();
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
    fire(events.afterScroll);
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
        if (m_state == State::Edit && sameValue(r[i], m_backup[i]))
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
        if (st.exec() == 0)
            throw Error(QStringLiteral("บันทึกไม่ได้: ไม่พบแถวนี้ในตาราง %1 แล้ว").arg(m_updateTable));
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
        if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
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
    emit updateRecord();
    fire(events.beforePost);
    writeRow();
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

void Dataset::cancel()
{
    if (!isEditing())
        return;
    fire(events.beforeCancel);
    if (m_state == State::Insert) {
        const int pos = m_cur;
        Row *row = m_view[pos];
        if (!quiet())
            emit aboutToRemoveRow(pos);
        m_view.erase(m_view.begin() + pos);
        m_rows.erase(std::find_if(m_rows.begin(), m_rows.end(), [row](const auto &p) { return p.get() == row; }));
        if (!quiet())
            emit rowRemoved(pos);
        m_cur = m_view.empty() ? -1 : std::clamp(m_rowBeforeInsert, 0, int(m_view.size()) - 1);
    } else {
        *m_view[m_cur] = m_backup;
        if (!quiet())
            emit rowChanged(m_cur);
    }
    m_backup.clear();
    m_modified = false;
    setState(State::Browse);
    if (!quiet())
        emit currentChanged(m_cur);
    notifyDetails(false);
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
    Row *row = m_view[pos];
    const QVariant id = m_state == State::Edit ? m_backup[m_idField] : row->at(m_idField);
    m_db.exec(QStringLiteral("DELETE FROM ") + quoteIdent(m_updateTable) + QStringLiteral(" WHERE ") +
                  quoteIdent(m_fields[m_idField].origin) + QStringLiteral(" = ?"),
              {id});
    if (!quiet())
        emit aboutToRemoveRow(pos);
    m_view.erase(m_view.begin() + pos);
    m_rows.erase(std::find_if(m_rows.begin(), m_rows.end(), [row](const auto &p) { return p.get() == row; }));
    if (!quiet())
        emit rowRemoved(pos);
    m_cur = m_view.empty() ? -1 : std::min(pos, int(m_view.size()) - 1);
    m_bof = m_eof = m_view.empty();
    m_backup.clear();
    m_modified = false;
    setState(State::Browse);
    if (!quiet())
        emit currentChanged(m_cur);
    notifyDetails(false);
    fire(events.afterDelete);
    fire(events.afterScroll);
}

// ---------------------------------------------------------------------------------------------
// Filter, order, controls

void Dataset::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (isOpen())
        applyFilter();
}

void Dataset::applyFilter()
{
    requireOpen();
    checkBrowseMode();
    fire(events.beforeScroll);
    replaceRows([this] { rebuildView(); });
    notifyDetails(false);
    fire(events.afterScroll);
}

void Dataset::sortBy(const QList<SortKey> &keys)
{
    m_sort = keys;
    if (!isOpen())
        return;
    checkBrowseMode();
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
    if (!force && m_haveLastKey && sameValue(key, m_lastKey) && isNullValue(key) == isNullValue(m_lastKey))
        return;
    checkBrowseMode();
    replaceRows([this] { fetch(); });
    notifyDetails(true);
    fire(events.afterScroll);
}

} // namespace db
