/*
 * Shows a searchable grid of print templates and lets the user choose one, rename, add, delete or
 * design them, save them to disk, or exchange them with a server. The same class also runs as a
 * picker over a ready-made list of server rows, and then it neither queries nor edits the
 * database. m_rows is the shared state: search() loads it, fill() copies it to the grid, and a
 * grid row number is used directly as an index into it, so the two must change together. Most
 * operations that alter the store end in search() to bring both back in line. The server commands
 * first fetch the offered rows, then run a nested picker, then write the choice to the database.
 */
#include "printing/ui/TemplateLibraryDialog.h"
#include "printing/ui/Log.h"

#include "printing/ui/PrintCall.h"
#include "report/Report.h"

#include "core/Feedback.h"
#include "db/Database.h"
#include "platform/RemoteServer.h"
#include "printing/TemplateLibrary.h"
#include "ui/MessageDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace printing::ui {

namespace {
QString joinLines(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}
} // namespace

TemplateLibraryDialog::TemplateLibraryDialog(db::Database &db, const TemplateRequest &request, Options options,
                                             QWidget *parent)
    : QDialog(parent), m_db(&db), m_request(request), m_options(std::move(options))
{
    // The options are already set by the initializer list, and build() reads them to decide which
    // controls to show. search() comes last because it reads the search box and fills the grid
    // that build() creates.
    build(false);
    search();
}

// Picker mode: the rows come from the caller, and search() filters this copy instead of querying a
// database.
TemplateLibraryDialog::TemplateLibraryDialog(const QList<StoredTemplate> &serverRows, const QString &caption,
                                             QWidget *parent)
    : QDialog(parent), m_picker(true), m_serverRows(serverRows)
{
    // Must be cleared before build(), which attaches the server context menu only when online is
    // set.
    m_options.online = false;
    build(true);
    setWindowTitle(caption);
    // build() has already set a title and a size for the normal window, so both are replaced
    // afterwards; the height from build() is kept.
    resize(540, height());
    search();
}

TemplateLibraryDialog::~TemplateLibraryDialog() = default;

// Creates the widgets for both modes. The All and Edit boxes exist in the picker too, only hidden,
// because fill() and accept() read their state there as well.
void TemplateLibraryDialog::build(bool picker)
{
    setWindowTitle(QStringLiteral("แบบพิมพ์"));
    QFont f = font();
    f.setFamily(QStringLiteral("Tahoma"));
    f.setPixelSize(15);
    setFont(f);
    resize(463, 451);

    auto *top = new QHBoxLayout;
    // Adds one tool button to the top row, in call order, so the order of the calls below is the
    // order on screen.
    auto navButton = [this, top](QStyle::StandardPixmap icon, const QString &tip, auto slot) {
        auto *b = new QToolButton(this);
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        top->addWidget(b);
        return b;
    };
    // The four navigation buttons pass raw positions and rely on setCurrentRow() to clamp them:
    // "previous" on row 0 asks for -1 and stays on 0, "next" on the last row stays there.
    navButton(QStyle::SP_MediaSkipBackward, QStringLiteral("แรกสุด"), [this] { setCurrentRow(0); });
    navButton(QStyle::SP_MediaSeekBackward, QStringLiteral("ก่อนหน้า"), [this] { setCurrentRow(m_grid->currentRow() - 1); });
    navButton(QStyle::SP_MediaSeekForward, QStringLiteral("ถัดไป"), [this] { setCurrentRow(m_grid->currentRow() + 1); });
    navButton(QStyle::SP_MediaSkipForward, QStringLiteral("ท้ายสุด"), [this] { setCurrentRow(m_grid->rowCount() - 1); });
    if (!picker)
        navButton(QStyle::SP_TrashIcon, QStringLiteral("ลบ"), [this] { deleteCurrent(); });
    navButton(QStyle::SP_BrowserReload, QStringLiteral("อ่านใหม่"), [this] { search(); });
    m_search = new QLineEdit(this);
    connect(m_search, &QLineEdit::returnPressed, this, &TemplateLibraryDialog::search);
    top->addWidget(m_search, 1);
    m_all = new QCheckBox(QStringLiteral("All"), this);
    m_all->setVisible(!picker && m_options.makerGroup);
    // Connected to clicked, which a setChecked() from code does not emit; setAllFamilies()
    // therefore runs the search itself, and runs it just once.
    connect(m_all, &QCheckBox::clicked, this, &TemplateLibraryDialog::search);
    top->addWidget(m_all);
    auto *find = new QToolButton(this);
    find->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    find->setToolTip(QStringLiteral("ค้นหา"));
    connect(find, &QToolButton::clicked, this, &TemplateLibraryDialog::search);
    top->addWidget(find);

    auto *heading = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("แบบพิมพ์"), this);
    title->setAlignment(Qt::AlignCenter);
    title->setFrameShape(QFrame::StyledPanel);
    heading->addWidget(title, 1);
    m_add = new QToolButton(this);
    m_add->setText(QStringLiteral("เพิ่ม"));
    // Shown and hidden by setEditMode(), so rows can be added from this button only while editing.
    m_add->setVisible(false);
    connect(m_add, &QToolButton::clicked, this, &TemplateLibraryDialog::addRow);
    heading->addWidget(m_add);
    m_edit = new QCheckBox(QStringLiteral("Edit"), this);
    m_edit->setVisible(!picker);
    // Uses toggled rather than clicked, because setEditMode() changes the box from code and
    // depends on being called back.
    connect(m_edit, &QCheckBox::toggled, this, &TemplateLibraryDialog::setEditMode);
    heading->addWidget(m_edit);

    m_grid = new QTableWidget(this);
    m_grid->setColumnCount(1);
    m_grid->horizontalHeader()->setVisible(false);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // cellChanged also fires when fill() sets items from code; m_filling is what tells those apart
    // from a user's edit.
    connect(m_grid, &QTableWidget::cellChanged, this, &TemplateLibraryDialog::renamed);

    m_menu = new QMenu(this);
    m_menu->addAction(QStringLiteral("Update From Dafault"), this, &TemplateLibraryDialog::updateFromServer);
    m_menu->addAction(QStringLiteral("Import From Dafault"), this, &TemplateLibraryDialog::importFromServer);
    m_pushAction = m_menu->addAction(QStringLiteral("Save to Dafault(Admin)"), this, &TemplateLibraryDialog::pushToServer);
    m_pushAction->setVisible(m_options.makerGroup);
    // The menu is opened only from the grid of the normal window with a server available;
    // otherwise it is built but never attached.
    if (!picker && m_options.online) {
        m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_grid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &pos) { m_menu->popup(m_grid->viewport()->mapToGlobal(pos)); });
    } else {
        m_grid->setContextMenuPolicy(Qt::NoContextMenu);
    }

    auto *bottom = new QHBoxLayout;
    if (!picker) {
        m_reset = new QPushButton(QStringLiteral("Reset"), this);
        connect(m_reset, &QPushButton::clicked, this, &TemplateLibraryDialog::reset);
        bottom->addWidget(m_reset);
        m_disk = new QPushButton(QStringLiteral("Save to Disk"), this);
        connect(m_disk, &QPushButton::clicked, this, &TemplateLibraryDialog::saveToDisk);
        bottom->addWidget(m_disk);
        if (hasDesigner()) {
            auto *design = new QPushButton(QStringLiteral("แก้ไขแบบพิมพ์"), this);
            design->setObjectName(QStringLiteral("DesignButton"));
            connect(design, &QPushButton::clicked, this, &TemplateLibraryDialog::designCurrent);
            bottom->addWidget(design);
        }
    }
    bottom->addStretch(1);
    auto *choose = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("เลือก"), this);
    choose->setDefault(true);
    connect(choose, &QPushButton::clicked, this, &TemplateLibraryDialog::accept);
    bottom->addWidget(choose);
    auto *cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("ยกเลิก"), this);
    connect(cancel, &QPushButton::clicked, this, &TemplateLibraryDialog::reject);
    bottom->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(heading);
    layout->addWidget(m_grid, 1);
    layout->addLayout(bottom);
}

// Returns the prompter that was set, or else creates a message box prompter on first use and keeps
// it for the life of the dialog.
core::Prompter &TemplateLibraryDialog::prompter()
{
    if (m_prompter)
        return *m_prompter;
    // The leading :: is needed: inside printing::ui a plain ui:: would name this namespace, not
    // the global one.
    if (!m_ownPrompter)
        m_ownPrompter = std::make_unique<::ui::MessagePrompter>(this);
    return *m_ownPrompter;
}

// Only fills the box; setText() does not emit returnPressed, so the list stays as it is until
// search() runs.
void TemplateLibraryDialog::setSearchText(const QString &text)
{
    m_search->setText(text);
}

void TemplateLibraryDialog::setAllFamilies(bool all)
{
    // The wider list is granted only to the maker group; for others a request for all families
    // leaves the box unchecked.
    m_all->setChecked(all && m_options.makerGroup);
    search();
}

// Reloads m_rows from its source and redraws the grid. In the picker an empty text keeps each row,
// otherwise the name must contain the text in either case of letters.
void TemplateLibraryDialog::search()
{
    const QString text = m_search->text();
    if (m_picker) {
        m_rows.clear();
        for (const StoredTemplate &row : m_serverRows)
            if (text.isEmpty() || row.name.contains(text, Qt::CaseInsensitive))
                m_rows << row;
    } else {
        try {
            m_rows = searchTemplates(*m_db, m_request.family, text, m_all->isChecked());
        } catch (const db::Error &e) {
            core::logCaught(lcPrintingUi, QStringLiteral("TemplateLibraryDialog::search"), e);
            prompter().warn(QStringLiteral("อ่านรายการแบบพิมพ์ไม่ได้: %1").arg(e.message()));
            // Drops the rows of the previous search, so that a failed read shows an empty grid
            // rather than stale templates that could still be acted on.
            m_rows.clear();
        }
    }
    fill();
}

void TemplateLibraryDialog::fill()
{
    // Read before the row count changes, since shrinking the table can move or lose the current
    // cell.
    const int keep = m_grid->currentRow();
    // Holds off renamed() while items are set; without it each filled cell would be written back
    // to the database as a rename.
    m_filling = true;
    const bool withFamily = m_all->isChecked();
    m_grid->setColumnCount(withFamily ? 2 : 1);
    m_grid->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(m_rows[i].name));
        if (withFamily) {
            auto *fam = new QTableWidgetItem(m_rows[i].family);
            // The family is shown for information, so the column stays read-only even when the
            // grid's edit triggers are on.
            fam->setFlags(fam->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(i, 1, fam);
        }
    }
    m_filling = false;
    layoutColumns();
    // Keeps the user's position where possible: after deleting the last of 5 rows, keep is 4 and
    // is clamped to 3; with no earlier current row, -1 becomes 0. The empty check matters because
    // the upper bound would be -1, below the lower one, which std::clamp does not allow.
    if (!m_rows.isEmpty())
        setCurrentRow(std::clamp(keep, 0, int(m_rows.size()) - 1));
}

// Fits the columns to the visible width with one pixel to spare: at 441 pixels the name gets 260
// and the family 180. The name never goes below 60, so a very narrow grid scrolls sideways
// instead.
void TemplateLibraryDialog::layoutColumns()
{
    const int width = m_grid->viewport()->width();
    if (m_grid->columnCount() == 2) {
        m_grid->setColumnWidth(0, std::max(60, width - 181));
        m_grid->setColumnWidth(1, 180);
    } else {
        m_grid->setColumnWidth(0, std::max(60, width - 1));
    }
}

void TemplateLibraryDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    layoutColumns();
}

// Accepts any number and moves to the nearest existing row; does nothing on an empty list.
void TemplateLibraryDialog::setCurrentRow(int row)
{
    if (m_rows.isEmpty())
        return;
    row = std::clamp(row, 0, int(m_rows.size()) - 1);
    m_grid->setCurrentCell(row, 0);
}

// The template under the cursor. The range check covers both the -1 of a grid without a current
// cell and an index beyond m_rows.
std::optional<StoredTemplate> TemplateLibraryDialog::currentRow() const
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    return m_rows[row];
}

// Returns the selected templates in grid order, whatever order they were clicked in: choosing row
// 5 and then row 2 gives 2, 5. With nothing selected it falls back to the current row, so the
// result is empty only when there is neither.
QList<StoredTemplate> TemplateLibraryDialog::selectedRows() const
{
    QList<int> indexes;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        indexes << index.row();
    std::sort(indexes.begin(), indexes.end());
    QList<StoredTemplate> out;
    for (int i : indexes)
        if (i >= 0 && i < m_rows.size())
            out << m_rows[i];
    if (out.isEmpty())
        if (auto row = currentRow())
            out << *row;
    return out;
}

// Switches renaming in the grid on or off and keeps the Edit box in step; the picker ignores it.
void TemplateLibraryDialog::setEditMode(bool on)
{
    if (m_picker)
        return;
    // When called from code the box still has the old state. Setting it emits toggled, which calls
    // this method again with both equal, and that second call does the work.
    if (m_edit->isChecked() != on) {
        m_edit->setChecked(on); // comes back through toggled
        return;
    }
    m_grid->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                     | QAbstractItemView::AnyKeyPressed
                               : QAbstractItemView::NoEditTriggers);
    m_add->setVisible(on);
    if (!on) {
        // Moving off the cell commits a rename still being typed.
        const QModelIndex current = m_grid->currentIndex();
        m_grid->setCurrentIndex(QModelIndex());
        // Puts the cursor back, so that accept(), which leaves edit mode first, still finds the
        // user's row.
        m_grid->setCurrentIndex(current);
    }
}

// Stores an edited name. It lets pass only user edits of the name column in the normal window;
// changes made by fill() or by the correction below are stopped by m_filling.
void TemplateLibraryDialog::renamed(int row, int column)
{
    if (m_filling || m_picker || column != 0 || row < 0 || row >= m_rows.size())
        return;
    try {
        const QString name = renameTemplate(*m_db, m_rows[row].id, m_grid->item(row, 0)->text());
        // Keeps m_rows equal to the store without a new search, so the row does not move under the
        // user while editing.
        m_rows[row].name = name;
        if (m_grid->item(row, 0)->text() != name) {
            // The cell shows the name as stored.
            m_filling = true;
            m_grid->item(row, 0)->setText(name);
            m_filling = false;
        }
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("TemplateLibraryDialog::renamed"), e);
        prompter().warn(QStringLiteral("เปลี่ยนชื่อแบบพิมพ์ไม่ได้: %1").arg(e.message()));
        // Reloads the list, so the cell does not go on showing a name that was not stored.
        search();
    }
}

void TemplateLibraryDialog::addRow()
{
    try {
        const qint64 id = addBlankTemplate(*m_db, m_request.family);
        search();
        // The new row is found by its id, as its place in the list is not known. If the refreshed
        // list does not contain it, the cursor stays where fill() put it.
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].id == id)
                setCurrentRow(i);
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("TemplateLibraryDialog::addRow"), e);
        prompter().warn(QStringLiteral("เพิ่มแบบพิมพ์ไม่ได้: %1").arg(e.message()));
    }
}

void TemplateLibraryDialog::designCurrent()
{
    const std::optional<StoredTemplate> row = currentRow();
    if (!row || m_picker || !m_db)
        return;
    // The row is read afresh: the list may be older than the store.
    const std::optional<StoredTemplate> stored = findTemplate(*m_db, row->id);
    if (!stored)
        return;
    report::Report rep;
    QString error;
    if (!loadStoredTemplate(*stored, rep, &error)) {
        prompter().warn(error);
        return;
    }
    PrintRequest request;
    request.templates = m_request;
    // Takes the family of the stored row, not of the dialog: with All checked the two can differ.
    request.templates.family = stored->family;
    request.action = PrintAction::Design;
    showOrDesign(*m_db, request, rep, this, {true, stored->id, stored->name});
    search();
}

// Deletes the current row alone, even when several are selected, and only after the user confirms.
void TemplateLibraryDialog::deleteCurrent()
{
    const std::optional<StoredTemplate> row = currentRow();
    if (!row || m_picker)
        return;
    if (!prompter().ask(QStringLiteral("ต้องการ ลบแบบพิมพ์ \"%1\"").arg(row->name)))
        return;
    try {
        deleteTemplate(*m_db, row->id);
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("TemplateLibraryDialog::deleteCurrent"), e);
        prompter().warn(QStringLiteral("ลบแบบพิมพ์ไม่ได้: %1").arg(e.message()));
    }
    // Runs after a failure too, so the grid shows what the store really holds.
    search();
}

void TemplateLibraryDialog::saveToDisk()
{
    // Writes the listed rows, not the selected ones, so a search text narrows what is saved.
    const DiskResult result = saveTemplatesToDisk(m_request, m_rows);
    QStringList lines;
    lines << QStringLiteral("บันทึกแบบพิมพ์ %1 ไฟล์ ลงใน %2").arg(result.written.size()).arg(result.folder);
    lines << result.collisions << result.failed;
    // Collisions and failures are listed under the count of written files, and a single one of
    // either turns the message into a warning.
    if (result.collisions.isEmpty() && result.failed.isEmpty())
        prompter().inform(joinLines(lines));
    else
        prompter().warn(joinLines(lines));
    setCurrentRow(int(m_rows.size()) - 1);
}

// Always returns an object: when no factory is set, or it yields null, a NullRemoteServer stands
// in, so callers need no null check. The caller owns the result.
std::unique_ptr<platform::RemoteServer> TemplateLibraryDialog::openServer()
{
    std::unique_ptr<platform::RemoteServer> server = m_options.server ? m_options.server() : nullptr;
    if (!server)
        server = std::make_unique<platform::NullRemoteServer>();
    return server;
}

void TemplateLibraryDialog::reset()
{
    // Offline, a null pointer is passed on instead of a NullRemoteServer, so this call differs
    // from the other server commands. The object stays owned here and must outlive the call below.
    std::unique_ptr<platform::RemoteServer> server = m_options.online ? openServer() : nullptr;
    try {
        const LibraryResetResult r = resetFromServer(*m_db, m_request, server.get(), prompter());
        if (r.fromServer)
            prompter().inform(QStringLiteral("ปรับแบบพิมพ์จากเซิร์ฟเวอร์แล้ว: แทนที่ %1 เพิ่ม %2")
                                  .arg(r.replaced.size()).arg(r.added.size()));
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("TemplateLibraryDialog::reset"), e);
        prompter().warn(QStringLiteral("Reset แบบพิมพ์ไม่สำเร็จ: %1").arg(e.message()));
    }
    search();
}

// Lets the user choose among server rows. No value means cancelled or, for a single choice, no
// current row; with multiple set, an accepted empty list comes back as an empty list.
std::optional<QList<StoredTemplate>> TemplateLibraryDialog::runPicker(const QList<StoredTemplate> &rows, bool multiple)
{
    // A picker function that was set replaces the dialog entirely, and its answer is returned
    // unchanged.
    if (m_serverPicker)
        return m_serverPicker(rows, multiple);
    TemplateLibraryDialog picker(rows, m_request.family, this);
    picker.move(pos() + QPoint(40, 40));
    // build() allows extended selection, so it is narrowed here for commands that can use one
    // template only.
    if (!multiple)
        picker.grid()->setSelectionMode(QAbstractItemView::SingleSelection);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    if (multiple)
        return picker.selectedRows();
    if (auto row = picker.currentRow())
        return QList<StoredTemplate>{*row};
    return std::nullopt;
}

// Opens a server, reads the rows it offers for this family and closes it again. No value means
// that connecting or reading failed and the user has already been told, so callers just return; an
// empty list is a valid answer.
std::optional<QList<StoredTemplate>> TemplateLibraryDialog::fetchServerTemplates()
{
    std::unique_ptr<platform::RemoteServer> server = openServer();
    if (!server->open()) {
        prompter().warn(QStringLiteral("ติดต่อเซิร์ฟเวอร์แบบพิมพ์ไม่ได้: %1").arg(server->lastError()));
        return std::nullopt;
    }
    std::optional<QList<StoredTemplate>> offered;
    try {
        offered = serverTemplates(*server, m_request.family);
    } catch (const platform::RemoteError &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("TemplateLibraryDialog::fetchServerTemplates"), e);
        prompter().warn(QStringLiteral("อ่านแบบพิมพ์จากเซิร์ฟเวอร์ไม่ได้: %1").arg(e.message()));
    }
    // Reached after a read error as well, because the RemoteError is handled above; the connection
    // is not held while the user chooses.
    server->close();
    return offered;
}

void TemplateLibraryDialog::importFromServer()
{
    const std::optional<QList<StoredTemplate>> offered = fetchServerTemplates();
    if (!offered)
        return;
    const std::optional<QList<StoredTemplate>> chosen = runPicker(*offered, true);
    if (!chosen)
        return;
    try {
        importServerTemplates(*m_db, m_request.family, *chosen, prompter());
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("TemplateLibraryDialog::importFromServer"), e);
        prompter().warn(QStringLiteral("นำเข้าแบบพิมพ์ไม่ได้: %1").arg(e.message()));
    }
    search();
}

void TemplateLibraryDialog::updateFromServer()
{
    // The row to overwrite is fixed before the server is contacted, so an empty list ends here
    // without a connection.
    const std::optional<StoredTemplate> target = currentRow();
    if (!target)
        return;
    const std::optional<QList<StoredTemplate>> offered = fetchServerTemplates();
    if (!offered)
        return;
    const std::optional<QList<StoredTemplate>> chosen = runPicker(*offered, false);
    // A replaced picker may answer with an empty list, on which first() would not be valid.
    if (!chosen || chosen->isEmpty())
        return;
    try {
        updateFromServerTemplate(*m_db, target->id, chosen->first(), prompter());
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("TemplateLibraryDialog::updateFromServer"), e);
        prompter().warn(QStringLiteral("ปรับแบบพิมพ์ไม่ได้: %1").arg(e.message()));
    }
    search();
}

void TemplateLibraryDialog::pushToServer()
{
    // Checked here too, since hiding the menu action only removes it from view and does not stop a
    // direct call.
    if (!m_options.makerGroup)
        return;
    const QList<StoredTemplate> rows = selectedRows();
    if (rows.isEmpty())
        return;
    std::unique_ptr<platform::RemoteServer> server = openServer();
    const QStringList pushed = pushTemplates(*server, rows, m_options.schoolName, prompter());
    if (!pushed.isEmpty())
        prompter().inform(QStringLiteral("ส่งแบบพิมพ์ไปยังเซิร์ฟเวอร์แล้ว %1 รายการ").arg(pushed.size()));
}

void TemplateLibraryDialog::accept()
{
    // Leaving edit mode commits a name still being typed, so it is stored before the dialog
    // closes.
    if (m_edit && m_edit->isChecked())
        setEditMode(false);
    if (const std::optional<StoredTemplate> row = currentRow())
        m_chosen = row->id;
    else
        m_chosen.reset();
    QDialog::accept();
}

// Runs the dialog modally. The caller gets no value both on cancel and when the accepted list had
// no current row.
std::optional<qint64> TemplateLibraryDialog::pick(db::Database &db, const TemplateRequest &request,
                                                  const Options &options, QWidget *parent)
{
    TemplateLibraryDialog dialog(db, request, options, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenId();
}

} // namespace printing::ui
