#pragma once
// The dataset layer every window binds to: a SELECT whose rows are all fetched into memory, with
// named fields, a current row, browse/edit/insert states and the usual event hooks.
//
// Event order (each "before" hook may throw db::Abort to stop the operation quietly):
//   open      beforeOpen, [fetch; onCalcFields and filterRecord per row], afterOpen, afterScroll
//   scroll    [pending edit: posted when modified, else cancelled], beforeScroll, move, afterScroll
//   append    [pending edit as above], beforeInsert, beforeScroll, new row, onNewRecord,
//             afterInsert, afterScroll   (values set by onNewRecord do not count as modified)
//   edit      beforeEdit, afterEdit      (edit on an empty dataset appends instead)
//   post      updateRecord signal, beforePost, one INSERT or UPDATE, afterPost
//   cancel    beforeCancel, afterCancel
//   delete    beforeDelete, beforeScroll, DELETE, afterDelete, afterScroll   (in insert: cancel)
//   refresh   beforeRefresh, [pending edit as above], re-read, afterRefresh  (keeps the row by STD_ID)
//   close     beforeClose, afterClose    (a pending edit is dropped)
// Details (setMaster) follow their master before the master's afterOpen/afterScroll/afterInsert
// hooks run; a detail that follows fires its own afterScroll.
//
// Every table has STD_ID INTEGER PRIMARY KEY AUTOINCREMENT as its last column: post writes one
// UPDATE ... WHERE STD_ID = ? or one INSERT of the changed columns and reads STD_ID back.

#include "db/Database.h"

#include "core/ValueKind.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {

namespace detail {
class ValueIndex;
}

// Field types follow the declared column types: varchar/char text, text memo, int* integer,
// decimal/numeric/real/float/double number, Boolean/bit check value, date/datetime date,
// blob binary data.
enum class FieldType { Text, Memo, Integer, Float, Boolean, Date, Blob };
FieldType fieldTypeFromDeclaration(const QString &declaredType);

// Thrown by a hook to stop the operation under way without an error message.
class Abort : public Error {
public:
    Abort();
};

class Dataset;

// Makes the process keep freed heap memory instead of giving it back to the system at once, so
// that datasets opened again and again (filters, re-sorts, class windows) reuse it rather than
// fault fresh pages in. Call once at program start.
void keepFreedMemory();

// A handle on one field of a dataset. It stays valid while the dataset keeps its fields (until
// the next open with another statement) and reads the dataset's active row: the current row,
// or the row under examination inside onCalcFields and filterRecord.
class Field {
public:
    Field() = default;
    bool isValid() const { return m_ds != nullptr; }
    Dataset *dataset() const { return m_ds; }
    int index() const { return m_index; }

    QString name() const;
    FieldType type() const;
    bool isCalculated() const;
    // The n of varchar(n); 0 when not declared.
    int size() const;
    // Whether post writes this field (it comes from the update table).
    bool isWritable() const;

    QString displayLabel() const; // the name unless set
    void setDisplayLabel(const QString &label) const;
    QString displayFormat() const; // a formatNumberPattern format for number fields
    void setDisplayFormat(const QString &format) const;

    QVariant value() const; // null QVariant for NULL
    bool isNull() const;
    QString asString() const; // NULL gives ""
    qint64 asInteger() const; // NULL or text that is no number gives 0
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    // The text a grid shows: numbers through the display format when set.
    QString displayText() const;

    // Needs edit or insert state (calculated fields: also inside onCalcFields). A field of a
    // table column is read by the reader of the column's kind (db/ColumnKinds.h): a refused
    // value throws db::RefusedValue naming the field (its display label) and the value, and
    // nothing is set. The value is converted to the field's type; "" sets a number or date
    // field to NULL; text that is no number throws db::Error.
    void setValue(const QVariant &value) const;
    // A value the database holds already, copied from another row as it is (a student's ID into
    // his detail row): not read again, so a value stored before its reader existed still goes
    // with him. Never for what a registrar types or a file gives.
    void copyStoredValue(const QVariant &value) const;
    void clear() const { setValue(QVariant()); }

private:
    friend class Dataset;
    Field(Dataset *ds, int index) : m_ds(ds), m_index(index) {}
    Dataset *m_ds = nullptr;
    int m_index = -1;
};

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Hook = std::function<void(Dataset &)>;

    struct Events {
        Hook beforeOpen, afterOpen, beforeClose, afterClose;
        Hook beforeInsert, onNewRecord, afterInsert;
        Hook beforeEdit, afterEdit;
        Hook beforePost, afterPost;
        // Runs right after the row is written by post(), in one savepoint with that write: what
        // it writes goes with the row. A throw rolls back both, keeps the row in edit as it was
        // and reaches post()'s caller.
        Hook afterWrite;
        Hook beforeCancel, afterCancel;
        Hook beforeDelete, afterDelete;
        Hook beforeScroll, afterScroll;
        Hook beforeRefresh, afterRefresh;
        // Sets the calculated fields of the row under examination.
        Hook onCalcFields;
        // Decides whether the row under examination is listed while the filter is on.
        std::function<bool(Dataset &)> filterRecord;
        // Decides, while the filter is on, whether a value of an indexed field (setIndexedFields)
        // lets its rows be listed: asked once for each distinct value of each indexed field in a
        // filter, before filterRecord, which is asked only about the rows whose indexed values
        // all pass.
        std::function<bool(Dataset &, int fieldIndex, const QVariant &value)> filterValue;
    } events;

    struct SortKey {
        QString field;
        bool descending = false;
        bool textNumber = false; // shorter text first, then by text ("9" before "10")
    };

    explicit Dataset(Database &db, QObject *parent = nullptr);
    ~Dataset() override;

    Database &database() const { return m_db; }

    // ---- what to read (set while closed, or reopen)
    // Every row of one table ("SELECT * FROM table"); the table is also the update table.
    void setTable(const QString &table);
    // Any SELECT with positional (?) or named (:name) values.
    void setQuery(const QString &select, const QVariantList &values = {});
    void setParam(const QString &name, const QVariant &value);
    QString tableName() const { return m_table; }
    QString query() const { return m_query; }
    // SQL ordering terms ("Length(LICENSE),LICENSE"); empty for the natural order. An open
    // dataset reads its rows again in the new order and stands on the first row.
    void setOrderBy(const QString &terms);
    QString orderBy() const { return m_orderBy; }
    // The table post writes to. Without one, a table dataset writes its table and a query
    // dataset the single table its columns come from.
    void setUpdateTable(const QString &table) { m_updateTableGiven = table; }
    QString updateTable() const { return m_updateTable; }
    // A field computed by events.onCalcFields, after the columns of the statement.
    void addCalculatedField(const QString &name, FieldType type = FieldType::Text);
    // Calculated fields are computed again after every change of a field (on by default).
    void setAutoCalcFields(bool on) { m_autoCalc = on; }
    // After an INSERT the row is read back, so that it shows the table's defaults (on by default).
    void setRefreshAfterInsert(bool on) { m_refreshAfterInsert = on; }

    // ---- master-detail: this dataset lists only the rows whose detailField equals the
    // master's masterField on the master's current row, reads them again whenever that value
    // changes, and gives new rows that value.
    void setMaster(Dataset *master, const QString &masterField, const QString &detailField = {});
    Dataset *master() const { return m_master; }

    // ---- open and close
    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // Reads every row again and stands on the row with the same STD_ID (or the same position).
    void refresh();
    // Reads the current row again.
    void refreshCurrentRow();

    // ---- fields
    int fieldCount() const { return int(m_fields.size()); }
    Field field(int index) const;
    // Throws db::Error when there is no such field; names are compared without regard to case.
    Field field(const QString &name) const;
    // An invalid Field when there is no such field.
    Field findField(const QString &name) const;
    int fieldIndex(const QString &name) const;
    QStringList fieldNames() const;
    QVariant value(const QString &name) const { return field(name).value(); }
    void setValue(const QString &name, const QVariant &value) { field(name).setValue(value); }
    void copyStoredValue(const QString &name, const QVariant &value) { field(name).copyStoredValue(value); }

    // ---- rows
    int rowCount() const { return int(m_view.size()); }
    bool isEmpty() const { return m_view.empty(); }
    int row() const { return m_cur; } // the current row, -1 when there is none
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance); // returns the distance moved
    void setRow(int row);
    struct LocateOptions {
        bool caseInsensitive = false;
        bool partialKey = false; // the field starts with the value
        // Both sides as the line reader reads them (core::nameKey): a name stored before names were
        // read, with a pasted zero-width or no-break space, and the same name stored since match.
        bool asLine = false;
    };
    // Moves to the first row whose field matches; false (and no move) when none does.
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options);
    bool locate(const QString &fieldName, const QVariant &value) { return locate(fieldName, value, LocateOptions{}); }
    bool locateId(qint64 stdId);

    // Random access for views; does not move the current row.
    QVariant valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;
    qint64 idAt(int row) const; // STD_ID, 0 when none
    qint64 currentId() const { return idAt(m_cur); }
    int rowOfId(qint64 stdId) const;
    int idField() const { return m_idField; }

    // ---- editing
    void edit();
    void append();
    void insert();
    // Throws Abort, writing nothing, when a bound control refused its typed value during the
    // updateRecord signal (refuseTypedValue): the row stays in edit for the correction.
    void post();
    // Called by a bound control, within updateRecord, whose typed value its reader refused.
    void refuseTypedValue() { m_typedRefused = true; }
    void cancel();
    void remove();
    // A value was set since edit began; in a new row, one that is not blank (values set while
    // the row was made, NULL and text of blanks only do not count).
    bool isModified() const;
    // Whether a field was set since edit began or the new row was made (until post or cancel).
    bool isFieldChanged(int index) const
    {
        return index >= 0 && size_t(index) < m_changed.size() && m_changed[size_t(index)];
    }
    // Leaves edit or insert state: posts a modified row, cancels an unmodified one (a new row
    // holding only blanks is cancelled like an untouched one); then does the same in every
    // detail that follows this dataset (and in theirs). A row being browsed sends updateRecord
    // first: what a control holds that has not reached the row (a grid's open cell editor) goes
    // in and is posted; a value its reader refuses is told by the control and not written.
    void checkBrowseMode();

    // ---- filter and in-memory order
    // The fields whose values filterValue tests and countListed counts: the rows are indexed by
    // their values (kept in step with every change of a row), so that a filter reads a column of
    // value ids instead of every row. Names are looked up at each open (a name that is no column
    // of the statement is left out).
    void setIndexedFields(const QStringList &names);
    // The listed rows counted by their value of a field: each value held by a listed row with its
    // number of listed rows (values told apart by storage type and text; read from the index when
    // the field is indexed and the rows listed are those the last filter gave).
    QList<QPair<QVariant, int>> countListed(int fieldIndex) const;
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }
    // When the details and the after-scroll hook learn of the row a filter leaves current.
    enum class Follow { Now, Later };
    // Evaluates the filter again over the fetched rows (stands on the first row). With
    // Follow::Later the details and the after-scroll hook are told only by catchUp() (once for
    // any number of filters in between), so that views may show the list first; the details'
    // pending edits are posted before the list moves, on the row they were made in.
    void applyFilter(Follow follow = Follow::Now);
    // Tells the details and the after-scroll hook of the current row when a filter left them
    // behind; nothing otherwise (any other move tells them itself).
    void catchUp();
    bool followersBehind() const { return m_followersBehind; }
    // Orders the listed rows in memory (stable; an empty list keeps the fetched order).
    void sortBy(const QList<SortKey> &keys);

    // While disabled, views get no notices; enabling sends one reset.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

signals:
    void aboutToReset();
    void reset();
    void aboutToInsertRow(int row);
    void rowInserted(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentChanged(int row);
    void stateChanged();
    // Sent before a post, and before a row being browsed is left (checkBrowseMode): bound
    // controls write their pending text into the fields.
    void updateRecord();

private:
    friend class Field;
    using Row = QVector<QVariant>;

    struct FieldInfo {
        QString name;
        FieldType type = FieldType::Text;
        int size = 0;
        bool calculated = false;
        QString origin; // column in the update table; empty when not written
        std::optional<core::ValueKind> kind; // of the origin column (db/ColumnKinds.h)
        QString label;
        QString format;
    };

    Row *activeRow() const;
    QString displayOf(int fieldIndex, const QVariant &value) const;
    QString buildSql(bool withOrder) const;
    void bindValues(Statement &st) const;
    void fetch();
    void readFields(Statement &st);
    void deriveUpdateTable(Statement &st);
    void calcRow(Row &row);
    bool passesFilter(Row &row);
    // The index of the rows by value: rebuilt from every fetched row, told of a row's changed
    // values, of a row added or dropped (positions in m_rows).
    void buildIndex();
    void reindexRow(const Row &row);
    int rowPosition(const Row *row) const;
    // The listed rows are no longer those the last filter gave (m_listed).
    void forgetListed() { m_listedValid = false; }
    void rebuildView();
    void sortView();
    void setState(State s);
    // Takes the row at `pos` out of the view and the rows, telling views before and after.
    void dropRow(int pos);
    // The end of a cancel or a delete: no backup, nothing modified, browsing at the current row.
    void backToBrowse();
    void moveTo(int row, bool scrollEvents);
    void beginInsert(bool append);
    void writeRow();
    bool readRowById(qint64 id, Row &out);
    void requireOpen() const;
    void requireUpdateTable() const;
    QVariant convert(const FieldInfo &f, const QVariant &value) const;
    void setFieldValue(int index, const QVariant &value, bool read = true);
    // Replaces the listed rows by what `work` leaves, telling views before and after; `pick`
    // gives the new current row (the first when not given). A failure leaves no rows.
    void replaceRows(const std::function<void()> &work, const std::function<int()> &pick = {});
    void notifyDetails(bool force);
    void followMaster(bool force);
    QVariant masterKey() const;
    // A prepared statement kept for the dataset's repeated writes and re-reads.
    Statement &cached(const QString &sql);
    void fire(const Hook &h) { if (h) h(*this); }
    // Fires the after-scroll hook: the details and the hook are up to date with the row.
    void fireAfterScroll()
    {
        m_followersBehind = false;
        fire(events.afterScroll);
    }
    bool quiet() const { return m_disabled > 0; }

    Database &m_db;
    QString m_table;
    QString m_query;
    QVariantList m_values;
    QHash<QString, QVariant> m_named;
    QString m_orderBy;
    QString m_updateTableGiven;
    QString m_updateTable;
    QList<SortKey> m_sort;

    std::vector<FieldInfo> m_fields;
    QHash<QString, int> m_byName; // lower-case name -> index
    mutable QHash<QString, int> m_bySpelling; // name as asked -> index (or -1), filled by fieldIndex
    QList<QPair<QString, FieldType>> m_calcDefs;
    int m_dataCount = 0;
    int m_idField = -1;

    std::vector<std::unique_ptr<Row>> m_rows; // every fetched row
    std::vector<Row *> m_view;                // the listed rows, in order
    QStringList m_indexedNames;
    std::unique_ptr<detail::ValueIndex> m_index;
    std::vector<int> m_listed; // positions in m_rows of the listed rows, as the last filter gave them
    bool m_listedValid = false;
    int m_cur = -1;
    bool m_bof = true;
    bool m_eof = true;

    State m_state = State::Inactive;
    Row m_backup;            // the row as it was before edit
    std::vector<bool> m_changed; // fields changed since edit/insert began
    std::vector<bool> m_typed;   // fields set since edit began or the new row was made
    bool m_modified = false;
    bool m_typedRefused = false;
    int m_rowBeforeInsert = -1;
    Row *m_examined = nullptr; // row under onCalcFields/filterRecord
    bool m_inCalc = false;
    bool m_autoCalc = true;
    bool m_refreshAfterInsert = true;
    bool m_filtered = false;
    int m_disabled = 0;

    Dataset *m_master = nullptr;
    QString m_masterField;
    QString m_detailField;
    QVariant m_lastKey;
    bool m_haveLastKey = false;
    bool m_followersBehind = false; // a Follow::Later filter has not told them yet
    QList<Dataset *> m_details;
    QHash<QString, std::shared_ptr<Statement>> m_statements;
};

} // namespace db
