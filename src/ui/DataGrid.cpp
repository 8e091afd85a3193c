#include "ui/DataGrid.h"
#include "ui/Log.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <memory>
#include <utility>

namespace ui {

namespace {

// The line edit that takes an editor's keys: the editor itself or the edit of an editable
// combo box.
QLineEdit *textOf(QWidget *editor)
{
    if (!editor)
        return nullptr;
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        return line;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        return combo->lineEdit();
    return editor->findChild<QLineEdit *>();
}

// How long a refused cell waits, each time, for the message of the refusal to be answered.
constexpr int kRefusalPollMs = 50;

} // namespace

DataGrid::DataGrid(QWidget *parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void DataGrid::setDataset(db::Dataset *dataset, const QList<DatasetModel::Column> &columns)
{
    auto *old = m_model;
    if (old && old->dataset())
        disconnect(old->dataset(), nullptr, this, nullptr);
    m_model = columns.isEmpty() ? new DatasetModel(dataset, this) : new DatasetModel(dataset, columns, this);
    m_model->setReadOnly(m_readOnly);
    // While the dataset adds or removes a row the view moves its cursor by itself; those moves
    // must not scroll the dataset in the middle of its own change (connected before the view's
    // own handlers, so that the guard is up when the view moves).
    auto changing = [this] { ++m_changing; };
    auto changed = [this] { --m_changing; };
    connect(m_model, &QAbstractItemModel::rowsAboutToBeInserted, this, changing);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this, changing);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, changed);
    setModel(m_model);
    delete old;
    connect(m_model, &DatasetModel::errorOccurred, this, [this] { m_valueRefused = true; });
    connect(m_model, &DatasetModel::errorOccurred, this, &DataGrid::errorOccurred);
    connect(dataset, &db::Dataset::currentChanged, this, &DataGrid::followDataset);
    // Before the dataset leaves its row or posts it, what an open cell editor holds goes into
    // that row (the editor stays open): the typing belongs to the row it was typed on.
    connect(dataset, &db::Dataset::updateRecord, this, &DataGrid::storeOpenEditor);
    // Selected rows survive a re-read by their STD_ID.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_keptIds = selectedIds(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        const QList<qint64> ids = m_keptIds;
        m_keptIds.clear();
        if (ids.size() > 1)
            selectIds(ids);
        followDataset(this->dataset()->row());
    });
    followDataset(dataset->row());
}

void DataGrid::setColumns(const QList<DatasetModel::Column> &columns)
{
    if (m_model)
        m_model->setColumns(columns);
}

void DataGrid::setReadOnly(bool on)
{
    m_readOnly = on;
    if (m_model)
        m_model->setReadOnly(on);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
}

QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    for (const QModelIndex &i : selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    // One row picked is the current one: what a command does goes to the student the pointer names.
    if (rows.size() <= 1 && dataset() && dataset()->row() >= 0)
        rows = {dataset()->row()};
    return rows;
}

QList<qint64> DataGrid::selectedIds() const
{
    QList<qint64> ids;
    if (!dataset())
        return ids;
    for (int r : selectedRows())
        if (const qint64 id = dataset()->idAt(r))
            ids << id;
    return ids;
}

void DataGrid::selectIds(const QList<qint64> &ids)
{
    if (!m_model)
        return;
    QItemSelection selection;
    const QSet<qint64> wanted(ids.begin(), ids.end());
    const int last = m_model->columnCount() - 1;
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (wanted.contains(dataset()->idAt(r)))
            selection.select(m_model->index(r, 0), m_model->index(r, last));
    m_syncing = true;
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

void DataGrid::selectCurrentAlone()
{
    if (!m_model || !selectionModel())
        return;
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.size() > 1 || (rows.size() == 1 && rows.first().row() == cur.row()))
        return;
    m_syncing = true;
    selectionModel()->select(cur, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void DataGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    selectCurrentAlone();
}

void DataGrid::followDataset(int row)
{
    if (!m_model || m_syncing)
        return;
    const QModelIndex cur = currentIndex();
    if (row < 0 || row >= m_model->rowCount() || (cur.isValid() && cur.row() == row))
        return;
    m_syncing = true;
    const int column = cur.isValid() ? cur.column() : 0;
    // With several rows picked the selection stays; otherwise the current row is the selection.
    const bool keepSelection = selectionModel()->selectedRows().size() > 1;
    selectionModel()->setCurrentIndex(m_model->index(row, column),
                                      keepSelection ? QItemSelectionModel::NoUpdate
                                                    : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(m_model->index(row, column));
    m_syncing = false;
}

bool DataGrid::run(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const db::Abort &) {
    } catch (const db::Error &e) {
        core::logCaught(lcUi, QStringLiteral("DataGrid::run"), e);
        emit errorOccurred(e.message());
    }
    return false;
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    db::Dataset *ds = dataset();
    if (m_syncing || m_changing || !ds || !current.isValid() || !ds->isOpen())
        return;
    m_syncing = true;
    bool ok;
    bool refusedInRow = false;
    if (current.row() != ds->row()) {
        ok = run([&] { ds->setRow(current.row()); }); // posts a pending edit first
        m_refusedInRow = false;
    } else if (!m_refusedInRow) {
        // Leaving a cell for another column of the same row posts a modified row.
        ok = run([&] {
            if (ds->isEditing() && ds->isModified() && previous.isValid() && previous.column() != current.column())
                ds->post();
        });
        m_refusedInRow = refusedInRow = !ok;
        ok = true; // the row stays in edit for the correction, in the cell that was refused
    } else {
        ok = true;
    }
    m_syncing = false;
    m_moveRefused = refusedInRow || !ok;
    if (refusedInRow)
        reopenRefused(refusedCell());
    if (!ok || current.row() != ds->row()) {
        // The move was refused (or an unmodified new row vanished): show where the dataset is.
        const int row = ds->row();
        if (row >= 0 && row < m_model->rowCount()) {
            m_syncing = true;
            selectionModel()->setCurrentIndex(m_model->index(row, current.column()),
                                              QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_syncing = false;
            if (!ok)
                reopenRefused(refusedCell());
        }
    }
}

QModelIndex DataGrid::refusedCell() const
{
    const db::Dataset *ds = dataset();
    if (!m_model || !ds || ds->row() < 0 || ds->row() >= m_model->rowCount())
        return {};
    if (m_lastTyped.isValid() && m_lastTyped.row() == ds->row())
        return m_lastTyped;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    return m_model->index(ds->row(), column);
}

void DataGrid::reopenRefused(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const QPersistentModelIndex cell(index);
    const QPointer<DataGrid> self(this);
    // Waits while a message of the refusal stands over the window (a modal box of its own).
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [self, cell, weak = std::weak_ptr<std::function<void()>>(attempt)] {
        if (!self || !cell.isValid() || !self->isVisible())
            return;
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal != self->window()) {
            if (auto again = weak.lock())
                QTimer::singleShot(kRefusalPollMs, self, [again] { (*again)(); });
            return;
        }
        self->openRefused(cell);
    };
    QTimer::singleShot(0, this, [attempt] { (*attempt)(); });
}

void DataGrid::openRefused(const QModelIndex &cell)
{
    if (state() == QAbstractItemView::EditingState)
        if (QWidget *open = indexWidget(currentIndex()))
            QTableView::closeEditor(open, QAbstractItemDelegate::RevertModelCache);
    m_syncing = true;
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
    scrollTo(cell);
    activateWindow();
    setFocus(Qt::OtherFocusReason);
    if (QTableView::edit(cell, QAbstractItemView::AllEditTriggers, nullptr))
        if (QLineEdit *text = textOf(indexWidget(cell))) {
            text->setFocus(Qt::OtherFocusReason);
            text->selectAll();
        }
}

bool DataGrid::postRow()
{
    commitPendingEdit();
    db::Dataset *ds = dataset();
    if (!ds || !ds->isOpen() || !ds->isEditing())
        return true;
    if (run([&] { ds->checkBrowseMode(); })) // an unmodified row is let go
        return true;
    reopenRefused(refusedCell());
    return false;
}

void DataGrid::setTabColumns(const QStringList &fields)
{
    m_tabColumns.clear();
    if (!m_model)
        return;
    for (const QString &f : fields)
        if (const int c = m_model->columnOf(f); c >= 0)
            m_tabColumns << c;
    std::sort(m_tabColumns.begin(), m_tabColumns.end());
}

QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (m_tabColumns.isEmpty() || !m_model || (cursorAction != MoveNext && cursorAction != MovePrevious))
        return QTableView::moveCursor(cursorAction, modifiers);
    const QModelIndex cur = currentIndex();
    const int row = cur.isValid() ? cur.row() : 0;
    const int column = cur.isValid() ? cur.column() : -1;
    // The next typed column of the row, else the first of the next row (backwards alike); the
    // last cell of the sheet stays.
    if (cursorAction == MoveNext) {
        const auto next = std::upper_bound(m_tabColumns.begin(), m_tabColumns.end(), column);
        if (next != m_tabColumns.end())
            return m_model->index(row, *next);
        return row + 1 < m_model->rowCount() ? m_model->index(row + 1, m_tabColumns.first()) : cur;
    }
    const auto before = std::lower_bound(m_tabColumns.begin(), m_tabColumns.end(), column);
    if (before != m_tabColumns.begin())
        return m_model->index(row, *std::prev(before));
    return row > 0 ? m_model->index(row - 1, m_tabColumns.last()) : cur;
}

bool DataGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The first key typed on a cell opens its editor with the text selected and goes into it:
    // typing replaces what the cell holds, whatever editor the column has (a drop-down too).
    auto *key = event && event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    if (trigger != AnyKeyPressed || !key || key->text().isEmpty() || indexWidget(index))
        return QTableView::edit(index, trigger, event);
    if (!QTableView::edit(index, trigger, nullptr))
        return false;
    QLineEdit *text = textOf(indexWidget(index));
    if (!text)
        return true;
    text->selectAll();
    QKeyEvent typed(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
    QApplication::sendEvent(text, &typed);
    return true;
}

void DataGrid::commitData(QWidget *editor)
{
    // The editor stands on its cell; the cursor may already have left it.
    const QModelIndex index = indexAt(editor->geometry().center());
    const QVariant before = index.isValid() ? index.data(Qt::EditRole) : QVariant();
    m_valueRefused = false;
    QTableView::commitData(editor);
    // A new value: the row may be saved again.
    if (index.isValid() && index.data(Qt::EditRole) != before)
        m_refusedInRow = false;
    if (index.isValid())
        m_lastTyped = index;
    if (m_valueRefused && index.isValid()) {
        // Told already (errorOccurred); the cell opens again for the correction, and the Enter
        // that closes the editor goes no further.
        reopenRefused(index);
        return;
    }
    if (index.isValid())
        emit cellEdited(index);
}

bool DataGrid::handlesEnter() const { return isSignalConnected(QMetaMethod::fromSignal(&DataGrid::enterPressed)); }

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A delegate closes its editor with this hint for Enter only, after it wrote the value into
    // the editor's row; the view's own moves call closeEditor directly, not through a delegate.
    const bool enter = hint == QAbstractItemDelegate::SubmitModelCache &&
        qobject_cast<QAbstractItemDelegate *>(sender()) && editor &&
        indexWidget(indexAt(editor->geometry().center())) == editor;
    const bool refused = std::exchange(m_valueRefused, false);
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        // Tab and Shift+Tab out of an editor. The view would open the next cell's editor even
        // when the move was refused, and the keys would then go on in a cell of another column
        // or row while the refused cell waits: the next cell opens only once the move is made.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        if (refused)
            return; // the refused cell opens again for the correction
        const QPersistentModelIndex next(
            moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier));
        if (!next.isValid() || next == currentIndex())
            return;
        m_moveRefused = false;
        setCurrentIndex(next); // posts the row it leaves; a refusal goes back to the refused cell
        if (!m_moveRefused && next.isValid() && currentIndex() == next && (next.flags() & Qt::ItemIsEditable))
            edit(next);
        return;
    }
    QTableView::closeEditor(editor, hint);
    if (enter && handlesEnter() && !refused)
        emit enterPressed();
}

void DataGrid::storeOpenEditor()
{
    db::Dataset *ds = dataset();
    if (m_storingEditor || state() != QAbstractItemView::EditingState || !ds)
        return;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor || currentIndex().row() != ds->row())
        return;
    const bool posting = ds->isEditing();
    m_storingEditor = true;
    commitData(editor); // a refused value is told (errorOccurred) and not written
    m_storingEditor = false;
    if (!m_valueRefused)
        return;
    // Within a post the row stays in edit for the correction; a row being left goes on without
    // the refused typing (told once).
    if (posting)
        ds->refuseTypedValue();
    else
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

bool DataGrid::commitPendingEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return true;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    commitData(editor);
    const bool refused = m_valueRefused;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return !refused;
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && handlesEnter()) {
        // In a cell being typed this is the editor's Enter passed on: the delegate writes the
        // value and closes the editor after it, and closeEditor goes on from there.
        if (state() != QAbstractItemView::EditingState)
            emit enterPressed();
        return;
    }
    if (enter) {
        // The view's own Enter; it never goes on to the window's default button.
        QTableView::keyPressEvent(event);
        event->accept();
        return;
    }
    db::Dataset *ds = dataset();
    const bool plain = event->modifiers() == Qt::NoModifier;
    const bool downFromLastRow = ds && ds->isOpen() && !m_readOnly && plain && event->key() == Qt::Key_Down &&
        (ds->isEmpty() || ds->row() == ds->rowCount() - 1);
    // Down in a cell being typed on the last row: what it holds goes into its row first, as Down
    // does on every other row, and Down goes on as it does on the cell (a refusal keeps the cell).
    if (downFromLastRow && state() == QAbstractItemView::EditingState && !commitPendingEdit())
        return;
    if (ds && ds->isOpen() && !m_readOnly && state() != QAbstractItemView::EditingState) {
        if (plain && event->key() == Qt::Key_Escape && ds->isEditing()) {
            run([&] { ds->cancel(); });
            return;
        }
        // A new row takes no other below it until something is typed into it.
        if (downFromLastRow && !(ds->state() == db::Dataset::State::Insert && !ds->isModified())) {
            const int column = currentIndex().isValid() ? currentIndex().column() : 0;
            if (run([&] { ds->append(); })) {
                m_syncing = true;
                setCurrentIndex(m_model->index(ds->row(), column));
                m_syncing = false;
            }
            return;
        }
    }
    QTableView::keyPressEvent(event);
    // Ctrl with an arrow moves the cursor alone in Qt's grid: the single highlight follows it.
    selectCurrentAlone();
}

QString DataGrid::cutTextAt(const QPoint &pos) const
{
    const QModelIndex index = indexAt(pos);
    if (!index.isValid())
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return {};
    // The text and the cell's margins on both sides, as the item delegate draws them.
    const QVariant font = index.data(Qt::FontRole);
    const QFontMetrics metrics = font.isValid() ? QFontMetrics(font.value<QFont>()) : fontMetrics();
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    return metrics.horizontalAdvance(text) + margins > visualRect(index).width() ? text : QString();
}

bool DataGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        // A tip of the model's own goes first.
        if (!index.isValid() || !index.data(Qt::ToolTipRole).isValid()) {
            const QString whole = cutTextAt(help->pos());
            if (whole.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), whole, viewport(), visualRect(index));
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

} // namespace ui
