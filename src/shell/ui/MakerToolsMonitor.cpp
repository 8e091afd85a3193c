/*
 * Lets the user browse, edit and drop the tables of one open database and run SQL typed by hand. A
 * table chosen in the list becomes SQL text in the editor; runSql() hands that text to
 * MonitorResultModel::run(), which loads the whole result into memory for the grid. A text that
 * browses one table is read together with its rowids, and through these the model writes cell
 * edits and deletions straight back to the database. The list, editor, grid and status label are
 * shared by the slots, so the constructor builds them before the user can trigger anything.
 */
#include "shell/ui/MakerToolsMonitor.h"
#include "shell/ui/ShellIds.h"
#include "shell/ui/Log.h"

#include "core/CheckedFile.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "shell/MakerTools.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace shell {

// ---------------------------------------------------------------------------------------------

namespace {

// The table of a statement that browses exactly one table, or empty.
QString browsedTable(const QString &sql)
{
    // Matches a bare "select * from name", in any letter case and with an optional semicolon. A
    // WHERE, a join or a column list does not match, because a row of such a result need not stand
    // for one whole table row.
    static const QRegularExpression re(QStringLiteral(R"(^\s*select\s+\*\s+from\s+("(?:[^"]|"")+"|[A-Za-z_][A-Za-z0-9_]*)\s*;?\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    if (!m.hasMatch())
        return {};
    QString t = m.captured(1);
    // A quoted name is reduced to the real one: the outer quotes go and doubled quotes become
    // single, so "my""table" gives my"table. Callers must quote it again with quoteIdent().
    if (t.startsWith(QLatin1Char('"')))
        t = t.mid(1, t.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return t;
}

} // namespace

// Empties columns, rows, rowids and the remembered statement within one reset, so the grid never
// sees them out of step.
void MonitorResultModel::clear()
{
    beginResetModel();
    m_sql.clear();
    m_table.clear();
    m_columns.clear();
    m_rows.clear();
    m_rowids.clear();
    endResetModel();
}

// Loads the result of sql, replacing the old one. A database error passes on to the caller, which
// may then find part of the rows loaded; runSql() clears them.
void MonitorResultModel::run(const QString &sql)
{
    clear();
    beginResetModel();
    // Ends the reset on each way out, including the early return below and a thrown error; without
    // it the views would stay in the middle of a reset.
    struct End {
        MonitorResultModel *m;
        ~End() { m->endResetModel(); }
    } end{this};
    QString table = browsedTable(sql);
    // A name that is not a table falls back to running the text as it was typed.
    if (!table.isEmpty() && !m_db.tableExists(table))
        table.clear();
    std::optional<db::Statement> st;
    if (!table.isEmpty()) {
        try {
            // Putting rowid first fixes its place at column 0, whatever columns the table has.
            st.emplace(m_db.prepare(QStringLiteral("SELECT rowid, * FROM ") + db::quoteIdent(table)));
        } catch (const db::Error &caught) {
            core::logCaught(lcShellUi, QStringLiteral("MonitorResultModel::run"), caught);
            table.clear(); // a table without rowid is shown read-only
        }
    }
    if (!st)
        st.emplace(m_db.prepare(sql));
    // Number of leading columns to hide. For a table with id and name the query gives rowid, id,
    // name: column 0 goes to m_rowids, and columns 1 and 2 are shown.
    const int first = table.isEmpty() ? 0 : 1;
    if (st->columnCount() == 0) {
        m_db.execScript(sql); // a statement that gives no rows (every statement of the text)
        return;
    }
    for (int c = first; c < st->columnCount(); ++c)
        m_columns << st->columnName(c);
    while (st->step()) {
        QVariantList row;
        for (int c = first; c < st->columnCount(); ++c)
            row << st->value(c);
        m_rows << row;
        // m_rows and m_rowids share their index: the rowid at position n belongs to row n.
        // Inserting and deleting must keep them the same length.
        if (first)
            m_rowids << st->value(0).toLongLong();
    }
    // Set after the last row has been read, so a failure in step() leaves both as empty as clear()
    // made them.
    m_sql = sql;
    m_table = table;
}

// Adds a row made of the table's default values. A table that needs a value without having a
// default refuses it, and the error goes to the caller before the model has changed.
void MonitorResultModel::insertEmptyRow()
{
    if (!editable())
        return;
    m_db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(db::quoteIdent(m_table)));
    const qint64 id = m_db.lastInsertRowId();
    // Reads the new row back so that the grid shows the defaults the database filled in, not
    // blanks.
    const QVariantList values = m_db.rows(QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(db::quoteIdent(m_table)), {id})
                                    .value(0);
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows << values;
    m_rowids << id;
    endInsertRows();
}

void MonitorResultModel::deleteRow(int row)
{
    if (!editable() || row < 0 || row >= m_rows.size())
        return;
    // The database goes first: if it refuses, the error leaves the model with the row still in
    // place.
    m_db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(db::quoteIdent(m_table)), {m_rowids[row]});
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    m_rowids.removeAt(row);
    endRemoveRows();
}

// A valid parent means a cell, and cells of a table have no children.
int MonitorResultModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int MonitorResultModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_columns.size()); }

QVariant MonitorResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QVariant v = m_rows[index.row()].value(index.column());
    // Only the displayed text is replaced: 2048 bytes show as "(BLOB 2048 bytes)", while the edit
    // role still gives the raw value.
    if (role == Qt::DisplayRole && v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("(BLOB %1 bytes)").arg(v.toByteArray().size());
    return v;
}

QVariant MonitorResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_columns.value(section);
    // Rows are counted from 1 on screen, so section 0 is headed 1.
    return section + 1;
}

Qt::ItemFlags MonitorResultModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // BLOB cells stay closed to typing, because text from a cell editor would overwrite the bytes.
    if (editable() && m_rows[index.row()].value(index.column()).typeId() != QMetaType::QByteArray)
        f |= Qt::ItemIsEditable;
    return f;
}

bool MonitorResultModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!editable() || role != Qt::EditRole || !index.isValid())
        return false;
    const QString col = m_columns[index.column()];
    // Posted at once; the table's own affinity types the value.
    m_db.exec(QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?").arg(db::quoteIdent(m_table), db::quoteIdent(col)),
              {value, m_rowids[index.row()]});
    // Reads the stored value back, since the column may have converted it: the text "12" written
    // to an INTEGER column returns as the number 12.
    m_rows[index.row()][index.column()] =
        m_db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(db::quoteIdent(col), db::quoteIdent(m_table)),
                    {m_rowids[index.row()]});
    emit dataChanged(index, index);
    return true;
}

// ---------------------------------------------------------------------------------------------

MakerToolsMonitor::MakerToolsMonitor(db::Database &db, core::Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(ids::monitor::Window);
    setWindowTitle(QStringLiteral("Tools DBMonitor"));
    // The window deletes itself when closed, so it must be created with new, and a pointer kept
    // elsewhere dangles after that.
    setAttribute(Qt::WA_DeleteOnClose);

    QMenu *file = menuBar()->addMenu(QStringLiteral("แฟ้ม"));
    QAction *open = file->addAction(QStringLiteral("เปิด"), this, &MakerToolsMonitor::openSqlFile);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    file->addAction(QStringLiteral("บันทึก"), this, &MakerToolsMonitor::saveSqlFile);
    file->addAction(QStringLiteral("ออก"), this, &QWidget::close);

    auto *split = new QSplitter(Qt::Horizontal);
    QWidget *left = buildTablePanel();
    auto *right = new QSplitter(Qt::Vertical);
    right->addWidget(buildSqlPanel());
    right->addWidget(buildResultPanel());
    // Index 1 is the result panel, so it takes the extra height when the window grows; the outer
    // splitter favours the right side in the same way.
    right->setStretchFactor(1, 3);

    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(1, 4);
    setCentralWidget(split);
    m_list->clear();
    m_sql->clear();
    // Held in a replaceable function so that saveSqlFile() can get its path without this dialog.
    // An empty string means cancelled; a name typed without an ending gets one, so "query" becomes
    // "query.txt".
    chooseSaveFile = [this] {
        QFileDialog dlg(this);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("txt"));
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                                 : QString();
    };
}

// The table search above the list of tables with its commands (browse, modify, delete, CSV).
QWidget *MakerToolsMonitor::buildTablePanel()
{
    auto *left = new QWidget;
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    m_search = new QLineEdit;
    // eventFilter() sees the keys of the search box first, which lets them move through the table
    // list while the focus stays in the text.
    m_search->installEventFilter(this);
    auto *find = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString());
    searchRow->addWidget(m_search, 1);
    searchRow->addWidget(find);
    m_list = new QListWidget;
    m_list->setSortingEnabled(true);
    // With this policy the list shows its own actions as the context menu, so adding an action to
    // m_list is enough to put it there.
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *browse = new QAction(QStringLiteral("Browse Table"), m_list);
    auto *modify = new QAction(QStringLiteral("Modify Table"), m_list);
    auto *drop = new QAction(QStringLiteral("Delete Table"), m_list);
    auto *csv = new QAction(QStringLiteral("Export to CSV"), m_list);
    m_list->addActions({browse, modify, drop, csv});
    leftLayout->addLayout(searchRow);
    leftLayout->addWidget(m_list, 1);

    connect(find, &QPushButton::clicked, this, &MakerToolsMonitor::searchTable);
    connect(m_search, &QLineEdit::returnPressed, this, &MakerToolsMonitor::searchTable);
    connect(browse, &QAction::triggered, this, &MakerToolsMonitor::browseTable);
    // A double click has already made the item current, which is the one browseTable() reads.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &MakerToolsMonitor::browseTable);
    connect(drop, &QAction::triggered, this, &MakerToolsMonitor::deleteTables);
    return left;
}

// Open, save and run above the SQL text.
QWidget *MakerToolsMonitor::buildSqlPanel()
{
    auto *top = new QWidget;
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new QHBoxLayout;
    auto *openButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton), QString());
    auto *saveButton = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QString());
    auto *runButton = new QPushButton(style()->standardIcon(QStyle::SP_MediaPlay), QString());
    runButton->setObjectName(ids::monitor::Run);
    m_fetchAll = new QCheckBox(QStringLiteral("Fetch All"));
    m_fetchAll->setChecked(true);
    buttons->addWidget(openButton);
    buttons->addWidget(saveButton);
    buttons->addWidget(runButton);
    buttons->addWidget(m_fetchAll);
    buttons->addStretch();
    m_sql = new QPlainTextEdit;
    topLayout->addLayout(buttons);
    topLayout->addWidget(m_sql, 1);

    connect(openButton, &QPushButton::clicked, this, &MakerToolsMonitor::openSqlFile);
    connect(saveButton, &QPushButton::clicked, this, &MakerToolsMonitor::saveSqlFile);
    connect(runButton, &QPushButton::clicked, this, &MakerToolsMonitor::runSql);
    return top;
}

// The result grid above its navigator, the status and "ออก".
QWidget *MakerToolsMonitor::buildResultPanel()
{
    auto *bottom = new QWidget;
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    m_model = new MonitorResultModel(m_db, this);
    m_grid = new QTableView;
    m_grid->setModel(m_model);
    QToolBar *nav = buildNavigator();
    auto *closeButton = new QPushButton(QStringLiteral("ออก"));
    m_status = new QLabel;
    auto *navRow = new QHBoxLayout;
    navRow->addWidget(nav);
    navRow->addWidget(m_status, 1);
    navRow->addWidget(closeButton);
    bottomLayout->addWidget(m_grid, 1);
    bottomLayout->addLayout(navRow);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // Must follow setModel(), which gives the grid a new selection model. A model reset drops the
    // current cell without this signal, so runSql() updates the status itself.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { updateStatus(); });
    return bottom;
}

// First, prior, next, last; add and delete a row, edit a cell; refresh (runs the SQL again).
QToolBar *MakerToolsMonitor::buildNavigator()
{
    auto *nav = new QToolBar;
    // Goes to a row, held within the result, and keeps the column. With 5 rows, Next on row 4 asks
    // for 5 and stays on 4; with no current cell, Prior asks for -2 and lands on 0. The buttons
    // capture it by value because it is a local of this method.
    auto move = [this](int to) {
        const int n = m_model->rowCount();
        if (n > 0)
            m_grid->setCurrentIndex(m_model->index(std::clamp(to, 0, n - 1), std::max(0, m_grid->currentIndex().column())));
        updateStatus();
    };
    nav->addAction(style()->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("First"), this, [move] { move(0); });
    nav->addAction(style()->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Prior"), this,
                   [this, move] { move(m_grid->currentIndex().row() - 1); });
    nav->addAction(style()->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Next"), this,
                   [this, move] { move(m_grid->currentIndex().row() + 1); });
    nav->addAction(style()->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Last"), this,
                   [this, move] { move(m_model->rowCount() - 1); });
    // Runs a change and reports a database error in a message box, because an exception must not
    // travel through Qt's event handling.
    auto guarded = [this](const std::function<void()> &f) {
        try {
            f();
        } catch (const db::Error &e) {
            core::logCaught(lcShellUi, QStringLiteral("MakerToolsMonitor::MakerToolsMonitor"), e);
            QMessageBox::critical(this, windowTitle(), e.message());
        }
        updateStatus();
    };
    nav->addAction(QStringLiteral("+"), this, [this, guarded, move] {
        guarded([this] { m_model->insertEmptyRow(); });
        // insertEmptyRow() appends, so the last row is the new one.
        move(m_model->rowCount() - 1);
    });
    nav->addAction(QStringLiteral("−"), this, [this, guarded] {
        // Without a current cell there is no row to delete.
        if (m_grid->currentIndex().isValid())
            guarded([this] { m_model->deleteRow(m_grid->currentIndex().row()); });
    });
    nav->addAction(QStringLiteral("Edit"), this, [this] {
        // The grid opens an editor just where flags() allows it, so a read-only result stays
        // closed.
        if (m_grid->currentIndex().isValid())
            m_grid->edit(m_grid->currentIndex());
    });
    nav->addAction(style()->standardIcon(QStyle::SP_BrowserReload), QStringLiteral("Refresh"), this, [this] { runSql(); });
    return nav;
}

// Tables are read when the window is shown, not in the constructor, and again at a later show.
void MakerToolsMonitor::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    fillTables();
}

// Rebuilds the list from the database. The items start unticked, so earlier ticks and the current
// row are lost.
void MakerToolsMonitor::fillTables()
{
    m_list->clear();
    for (const QString &t : m_db.tables()) {
        auto *item = new QListWidgetItem(t, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

// Ticks or unticks by exact name; a name that is not in the list changes nothing.
void MakerToolsMonitor::setTicked(const QString &table, bool on)
{
    for (QListWidgetItem *item : m_list->findItems(table, Qt::MatchExactly))
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void MakerToolsMonitor::searchTable()
{
    QStringList names;
    // Names are taken in the list's own sorted order, so the index found can be used directly as a
    // row.
    for (int i = 0; i < m_list->count(); ++i)
        names << m_list->item(i)->text();
    const int row = monitorFindTable(names, m_search->text());
    if (row < 0)
        m_prompter.inform(QStringLiteral("Not Found: ") + m_search->text());
    else
        m_list->setCurrentRow(row);
}

// Turns navigation keys typed in the search box into moves in the table list. Returning true
// swallows the key; other keys go on to the box as usual.
bool MakerToolsMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        static const QHash<int, MonitorKey> keys = {
            {Qt::Key_PageUp, MonitorKey::PageUp}, {Qt::Key_PageDown, MonitorKey::PageDown}, {Qt::Key_Home, MonitorKey::Home},
            {Qt::Key_End, MonitorKey::End},       {Qt::Key_Up, MonitorKey::Up},             {Qt::Key_Down, MonitorKey::Down},
            {Qt::Key_Left, MonitorKey::Left},     {Qt::Key_Right, MonitorKey::Right}};
        const auto it = keys.find(static_cast<QKeyEvent *>(event)->key());
        if (it != keys.end()) {
            const int row = monitorMove(m_list->currentRow(), m_list->count(), *it);
            // A negative row means no move, and the current table stays.
            if (row >= 0)
                m_list->setCurrentRow(row);
            // Left and Right still move the text cursor.
            return *it != MonitorKey::Left && *it != MonitorKey::Right;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Goes through the editor instead of calling the model directly, so the user sees the SQL, and
// Refresh repeats it.
void MakerToolsMonitor::browseTable()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    m_sql->setPlainText(monitorBrowseSql(item->text()));
    runSql();
}

void MakerToolsMonitor::runSql()
{
    m_model->clear();
    try {
        m_model->run(m_sql->toPlainText());
    } catch (const db::Error &e) {
        core::logCaught(lcShellUi, QStringLiteral("MakerToolsMonitor::runSql"), e);
        // The error may have come halfway through the rows, so what was loaded is dropped before
        // the message appears.
        m_model->clear();
        QMessageBox::critical(this, windowTitle(), e.message());
    }
    // The reset left no current cell; starting at the first one gives the navigator a position,
    // and the status reads "1 / n".
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    updateStatus();
}

// Works on the ticked tables, not on the highlighted one, and asks once for all of them.
void MakerToolsMonitor::deleteTables()
{
    if (!m_prompter.ask(QStringLiteral("ต้องการ ลบแฟ้มข้อมูล ")))
        return;
    QStringList ticked;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            ticked << m_list->item(i)->text();
    try {
        for (const QString &t : ticked) {
            // The grid may be showing the table about to be dropped, so it is emptied first.
            m_model->clear();
            m_db.execScript(monitorDropSql(t));
        }
    } catch (const db::Error &e) {
        core::logCaught(lcShellUi, QStringLiteral("MakerToolsMonitor::deleteTables"), e);
        // The loop stops at the first failure: if the second of three fails, the third is not
        // tried. The list is read again because the first may be gone already.
        fillTables();
        m_prompter.warn(e.message());
        return;
    }
    fillTables();
}

void MakerToolsMonitor::updateStatus()
{
    const int n = m_model->rowCount();
    // Counts from 1, with 0 for no current cell: the third of ten rows gives "3 / 10", an empty
    // result "0 / 0".
    const int at = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() + 1 : 0;
    m_status->setText(QStringLiteral("%1 / %2").arg(at).arg(n));
}

QString MakerToolsMonitor::statusText() const { return m_status->text(); }

void MakerToolsMonitor::openSqlFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("*.txt;;*.*"));
    if (path.isEmpty())
        return;
    QFile f(path);
    // Read as UTF-8, the encoding saveSqlFile() writes. The text is placed in the editor but not
    // run.
    if (f.open(QIODevice::ReadOnly))
        m_sql->setPlainText(QString::fromUtf8(f.readAll()));
}

void MakerToolsMonitor::saveSqlFile()
{
    const QString path = chooseSaveFile ? chooseSaveFile() : QString();
    if (path.isEmpty())
        return;
    // writeFileWhole() returns the reason for a failure, and an empty string means the file was
    // written.
    if (const QString reason = core::writeFileWhole(path, m_sql->toPlainText().toUtf8()); !reason.isEmpty())
        m_prompter.warn(core::writeFailureMessage(path, reason));
}

} // namespace shell
