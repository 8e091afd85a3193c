/*
 * Lets the user pick backup scripts and run them against the open database, with the list rows,
 * the folder field and the script text as shared state. An archive is unpacked into a work folder
 * or an unpacked folder is chosen. Either way the folder's script names become tickable rows, and
 * a name is joined to the folder field whenever its file is read or written. Edits reach a restore
 * only through saveScript, because runRestore is given the folder and the names, not the text on
 * screen. Pickers are replaceable callbacks and questions go through the prompter, so the flow can
 * be driven without dialogs.
 */
#include "shell/ui/RestoreWindow.h"
#include "shell/ui/ShellIds.h"

#include "core/CheckedFile.h"
#include "core/Feedback.h"
#include "school/AppContext.h"
#include "shell/RestoredDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QVBoxLayout>

namespace shell {

using namespace school;

namespace {

const QString kDeleteCaption = QStringLiteral("Delete Temporary Folder");

// Progress of a restore in the window's own bar; the fifth status panel names the script.
class BarProgress : public core::Progress {
public:
    // The bar is borrowed, so it must outlive this object; startRestore keeps the object on its
    // stack for one run. The caption callback is called without a check and must therefore hold a
    // function.
    BarProgress(QProgressBar *bar, std::function<void(const QString &)> caption)
        : m_bar(bar), m_caption(std::move(caption)) {}
    void begin(const QString &, int maximum) override
    {
        // A QProgressBar whose minimum and maximum are both 0 shows a busy animation instead of a
        // value. A run of 0 steps therefore gets maximum 1, while a run of 12 keeps 12.
        m_bar->setMaximum(std::max(1, maximum));
        m_bar->setValue(0);
    }
    void setValue(int value) override
    {
        m_bar->setValue(value);
        QApplication::processEvents(); // the bar is drawn at its new value
    }
    void setCaption(const QString &caption) override { m_caption(caption); }
private:
    QProgressBar *m_bar;
    std::function<void(const QString &)> m_caption;
};

} // namespace

// The count goes in first and the path last. Chained arg calls search the text built so far, so a
// path holding something like "%1" would be altered if another arg followed it.
QString restoreQuestion(const QString &database, qsizetype tables)
{
    return QStringLiteral("ต้องการนำข้อมูลสำรองกลับ (Restore database) หรือไม่\n"
                          "ตารางที่ติ๊กไว้ %1 ตาราง จะถูกแทนที่ด้วยข้อมูลในแฟ้มสำรอง ตารางอื่นคงเดิม\n"
                          "ฐานข้อมูล: %2")
        .arg(tables)
        .arg(database);
}

QString deleteWorkFolderQuestion(const QString &folder, const QString &database)
{
    // Both values go in through one arg call, which replaces the markers in a single pass. A
    // percent sign in the folder name is therefore not taken as the marker for the database.
    return QStringLiteral("ต้องการลบโฟลเดอร์ชั่วคราว %1 หรือไม่\n"
                          "จะลบเฉพาะแฟ้มสคริปต์ที่แตกจากแฟ้มสำรองไว้ในโฟลเดอร์นี้\n"
                          "ฐานข้อมูล %2 ไม่ถูกลบ ข้อมูลยังอยู่ครบ")
        .arg(folder, database);
}

RestoreWindow::RestoreWindow(AppContext &ctx, core::Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_ctx(ctx), m_prompter(prompter)
{
    setObjectName(ids::restore::Window);
    setWindowTitle(QStringLiteral("Databases_Restore"));
    // Qt deletes the window once a close is accepted, and closeEvent accepts each one. The window
    // must therefore be created with new, and a pointer to it must not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);

    QMenu *file = menuBar()->addMenu(QStringLiteral("แฟ้ม"));
    file->addAction(QStringLiteral("ออก"), this, &QWidget::close);

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);

    // What the window does, in the registrar's words.
    auto *howTo = new QLabel(QStringLiteral(
        "นำข้อมูลจากแฟ้มสำรอง (Zip) กลับเข้าฐานข้อมูล: 1. กดปุ่มแฟ้ม Zip เลือกแฟ้มสำรอง (หรือปุ่มโฟลเดอร์ เลือกโฟลเดอร์ที่แตกไว้แล้ว) "
        "2. ติ๊กตารางที่ต้องการนำกลับ 3. กด \"เริ่ม Restore database\" ตารางที่ติ๊กจะถูกแทนที่ด้วยข้อมูลในแฟ้มสำรอง ตารางอื่นคงเดิม"));
    howTo->setObjectName(QStringLiteral("HowTo"));
    howTo->setWordWrap(true);
    outer->addWidget(howTo);
    // The four builders create the widgets that the rest of the constructor uses, such as m_text,
    // m_save, m_list and the selectors. They must run before the clear and the connections below.
    outer->addLayout(buildSourcePanel());
    outer->addLayout(buildSelectionRow());
    outer->addWidget(buildScriptPanel(), 1);
    outer->addLayout(buildBottomRow());
    setCentralWidget(central);

    for (int i = 0; i < 6; ++i) {
        auto *l = new QLabel;
        // Panel 4, the fifth, shows the name of the running script, so it starts at 300 pixels and
        // takes the spare width. The other five start at 80 and do not stretch.
        l->setMinimumWidth(i == 4 ? 300 : 80);
        statusBar()->addWidget(l, i == 4 ? 1 : 0);
        m_panels << l;
    }

    m_text->clear();
    // A new button is enabled, and an enabled Save means unsaved edits to eventFilter and
    // saveScript. The window has to start without any.
    m_save->setEnabled(false);

    // The defaults are set here, so a replacement has to be assigned after construction. The
    // callers treat an unset function like Cancel.
    chooseArchive = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("ReStore data ") + m_ctx.database().path(), start,
                                            QStringLiteral("Zip (*.zip*)"));
    };
    chooseFolder = [this](const QString &start) { return QFileDialog::getExistingDirectory(this, QString(), start); };
    chooseEarlier = [this](const QStringList &captions) {
        bool ok = false;
        const QString chosen =
            QInputDialog::getItem(this, QStringLiteral("ฐานข้อมูลก่อน Restore"), QStringLiteral("เลือกฐานข้อมูลที่จะนำกลับมาใช้"),
                                  captions, 0, false, &ok);
        // The dialog returns the text and not the row, so the row is found by searching the
        // captions. That works only while captions differ; putBackEarlier puts the file name into
        // each one for this.
        return ok ? int(captions.indexOf(chosen)) : -1;
    };

    connect(m_save, &QPushButton::clicked, this, &RestoreWindow::saveScript);
    connect(m_list, &QListWidget::itemClicked, this, [this] { loadScript(); });
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        // Only changes made outside loadScript count as edits. Filling the text area from a file
        // fires the same signal, and m_loading tells the two apart.
        if (!m_loading)
            m_save->setEnabled(true);
    });
    // The four boxes share one handler and are not exclusive. Ticking and unticking both reach
    // applySelector, which reads the new state from the box itself.
    for (QCheckBox *box : {m_all, m_std, m_equal, m_atLeast})
        connect(box, &QCheckBox::toggled, this, [this, box] { applySelector(box); });
}

// Server, database, work folder and the two pickers (an archive to unpack, an unpacked folder).
QGridLayout *RestoreWindow::buildSourcePanel()
{
    auto *top = new QGridLayout;
    m_server = new QLineEdit(m_ctx.computerName());
    m_server->setReadOnly(true);
    // Shows the path only. The restore, its question and the put-back take the database from
    // m_ctx, so typing here does not change which database is replaced.
    m_database = new QLineEdit(m_ctx.database().path());
    // Holds the current work folder for the whole window. loadScript, saveScript, startRestore,
    // deleteTemporaryFolder and closeEvent each read the path from this field at the time they
    // run.
    m_tempFolder = new QLineEdit;
    auto *archiveButton = new QPushButton(style()->standardIcon(QStyle::SP_DriveFDIcon), QString());
    archiveButton->setObjectName(ids::restore::ChooseArchive);
    archiveButton->setToolTip(QStringLiteral("เลือกแฟ้มสำรองข้อมูล (Zip) แล้วแตกแฟ้มไว้ในโฟลเดอร์ชั่วคราว"));
    auto *folderButton = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), QString());
    folderButton->setObjectName(ids::restore::ChooseFolder);
    folderButton->setToolTip(QStringLiteral("เลือกโฟลเดอร์ที่มีแฟ้มสคริปต์ซึ่งแตกไว้แล้ว"));
    top->addWidget(new QLabel(QStringLiteral("Server ")), 0, 0);
    top->addWidget(m_server, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Database")), 1, 0);
    top->addWidget(m_database, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Temp Floder")), 2, 0);
    top->addWidget(m_tempFolder, 2, 1);
    top->addWidget(archiveButton, 2, 2);
    top->addWidget(folderButton, 2, 3);
    connect(archiveButton, &QPushButton::clicked, this, &RestoreWindow::openArchive);
    connect(folderButton, &QPushButton::clicked, this, &RestoreWindow::openFolder);
    return top;
}

// The selectors of tables ("All", "Std", the academic year) and "go on after an error".
QHBoxLayout *RestoreWindow::buildSelectionRow()
{
    auto *select = new QHBoxLayout;
    m_all = new QCheckBox(QStringLiteral("All"));
    m_all->setToolTip(QStringLiteral("ติ๊กทุกตาราง"));
    m_all->setObjectName(ids::restore::All);
    m_std = new QCheckBox(QStringLiteral("Std"));
    m_std->setToolTip(QStringLiteral("ติ๊กตารางส่วนกลางของโรงเรียน (ที่ไม่ใช่ของรุ่นนักเรียน)"));
    m_std->setObjectName(ids::restore::StudentTables);
    auto *yearGroup = new QGroupBox(QStringLiteral("ปีการศึกษา"));
    auto *yearRow = new QHBoxLayout(yearGroup);
    m_equal = new QCheckBox(QStringLiteral("="));
    m_equal->setObjectName(ids::restore::YearEqual);
    m_atLeast = new QCheckBox(QStringLiteral(">="));
    m_atLeast->setObjectName(ids::restore::YearAtLeast);
    m_year = new QLineEdit;
    m_year->setMaximumWidth(80);
    yearRow->addWidget(m_equal);
    yearRow->addWidget(m_atLeast);
    yearRow->addWidget(m_year);
    m_continue = new QCheckBox(QStringLiteral("ทำคำสั่งถัดไปต่อเมื่อคำสั่งผิดพลาด (ไม่ย้อนกลับตาราง)"));
    m_continue->setToolTip(QStringLiteral("ปกติเมื่อคำสั่งใดของสคริปต์ผิดพลาด ตารางนั้นจะย้อนกลับเป็นข้อมูลเดิม"));
    select->addWidget(m_all);
    select->addWidget(m_std);
    select->addWidget(yearGroup);
    select->addStretch();
    select->addWidget(m_continue);
    return select;
}

// The script list beside the script's text with "Save".
QSplitter *RestoreWindow::buildScriptPanel()
{
    auto *split = new QSplitter(Qt::Horizontal);
    m_list = new QListWidget;
    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_save = new QPushButton(QStringLiteral("Save"));
    m_save->setToolTip(QStringLiteral("บันทึกสคริปต์ที่แก้ไขลงแฟ้มในโฟลเดอร์ชั่วคราว"));
    m_save->setObjectName(ids::restore::SaveScript);
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(m_save);
    saveRow->addStretch();
    m_text = new QPlainTextEdit;
    // Lets eventFilter see the text area lose focus, which is when unsaved edits are offered for
    // saving.
    m_text->installEventFilter(this);
    rightLayout->addLayout(saveRow);
    rightLayout->addWidget(m_text);
    split->addWidget(m_list);
    split->addWidget(right);
    // When the window widens, the text side takes the extra width, since the list keeps the
    // default factor of 0.
    split->setStretchFactor(1, 3);
    return split;
}

// Delete the work folder, the progress, "เริ่ม Restore database" and "ออก".
QHBoxLayout *RestoreWindow::buildBottomRow()
{
    auto *bottom = new QHBoxLayout;
    auto *deleteButton = new QPushButton(kDeleteCaption);
    deleteButton->setObjectName(ids::restore::DeleteScripts);
    deleteButton->setToolTip(QStringLiteral("ลบโฟลเดอร์ชั่วคราวที่เก็บแฟ้มสคริปต์ ฐานข้อมูลไม่ถูกลบ"));
    m_bar = new QProgressBar;
    m_bar->setValue(0);
    m_bar->setFormat(QStringLiteral("%p%"));
    auto *restoreButton = new QPushButton(QStringLiteral("เริ่ม Restore database"));
    restoreButton->setObjectName(ids::restore::Restore);
    restoreButton->setToolTip(QStringLiteral("แทนที่ตารางที่ติ๊กด้วยข้อมูลจากแฟ้มสำรอง"));
    auto *closeButton = new QPushButton(QStringLiteral("ออก"));
    closeButton->setObjectName(ids::restore::Close);
    auto *putBackButton = new QPushButton(QStringLiteral("ฐานข้อมูลก่อน Restore..."));
    putBackButton->setObjectName(ids::restore::PutBack);
    putBackButton->setToolTip(QStringLiteral("นำฐานข้อมูลที่เก็บไว้ก่อน Restore ครั้งก่อน ๆ กลับมาใช้"));
    bottom->addWidget(deleteButton);
    bottom->addWidget(putBackButton);
    bottom->addStretch();
    bottom->addWidget(m_bar, 1);
    bottom->addWidget(restoreButton);
    bottom->addWidget(closeButton);
    connect(restoreButton, &QPushButton::clicked, this, &RestoreWindow::startRestore);
    connect(deleteButton, &QPushButton::clicked, this, &RestoreWindow::deleteTemporaryFolder);
    connect(putBackButton, &QPushButton::clicked, this, &RestoreWindow::putBackEarlier);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    return bottom;
}

RestoreWindow::~RestoreWindow() = default;

// The index is not checked; it must be 0 to 5, the labels made in the constructor.
void RestoreWindow::setStatus(int panel, const QString &text) { m_panels[panel]->setText(text); }

void RestoreWindow::openArchive()
{
    m_text->clear();
    // Clearing the text fires textChanged, which enables Save if there was text to clear.
    // Disabling it has to come second, or an empty script would count as an edit.
    m_save->setEnabled(false);
    // No separator is added before "Backup/", so the application path has to end with one.
    const QString archive = chooseArchive ? chooseArchive(m_ctx.appPath() + QStringLiteral("Backup/")) : QString();
    if (archive.isEmpty())
        return;
    // The old rows go before the folder field changes. Otherwise their names would be looked up in
    // the new folder, and events processed during unpacking could let the user click them.
    m_list->clear();
    const QString work = restoreWorkFolder(m_ctx.appPath());
    m_tempFolder->setText(work);
    const UnpackResult r = unpackArchive(archive, work, [this](const QString &, int percent) {
        // An earlier restore may have left the maximum at its own number of steps, so it is set
        // back to 100 to match the percentages.
        m_bar->setMaximum(100);
        m_bar->setValue(percent);
        QApplication::processEvents();
    });
    // The folder is listed before the result is examined, so scripts that are there after a failed
    // unpacking still appear. A failure's message takes precedence over the list of refused names.
    listFolder(work, true);
    if (!r.ok())
        m_prompter.warn(r.error);
    else if (!r.refused.isEmpty())
        m_prompter.warn(QStringLiteral("ไม่แตกแฟ้มที่ชื่อชี้ออกนอกโฟลเดอร์ทำงาน:\n") + r.refused.join(QLatin1Char('\n')));
}

void RestoreWindow::openFolder()
{
    m_text->clear();
    const QString folder = chooseFolder ? chooseFolder(m_tempFolder->text()) : QString();
    if (folder.isEmpty())
        return;
    m_tempFolder->setText(folder);
    m_list->clear();
    listFolder(folder, false);
}

// Adds one unticked row per name below any rows already there, so callers clear the list first.
// After an archive the bar moves one step per row, capped at 100: from 0, three scripts give 1, 2,
// 3, and then it returns to 0.
void RestoreWindow::listFolder(const QString &folder, bool fromArchive)
{
    const QStringList names = listWorkFolder(folder);
    if (fromArchive)
        m_bar->setMaximum(100);
    for (const QString &n : names) {
        // Passing the list to the constructor both appends the item and gives the list ownership
        // of it.
        auto *item = new QListWidgetItem(n, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so the flag alone would
        // not be enough.
        item->setCheckState(Qt::Unchecked);
        if (fromArchive) {
            m_bar->setValue(std::min(100, m_bar->value() + 1));
            QApplication::processEvents();
        }
    }
    m_bar->setValue(0);
}

// Copies the ticks into a plain list, lets the chosen rule change it, and writes the whole list
// back. Names, ticks and rows match by index, so the rows must not change in between. With the box
// just unticked, on is false and the same rule runs with that value.
void RestoreWindow::applySelector(QCheckBox *box)
{
    const QStringList names = scriptNames();
    QList<bool> checked;
    for (int i = 0; i < m_list->count(); ++i)
        checked << (m_list->item(i)->checkState() == Qt::Checked);
    const bool on = box->isChecked();
    if (box == m_all)
        restoreselect::all(checked, on);
    else if (box == m_std)
        restoreselect::globals(names, checked, on);
    else if (box == m_equal)
        restoreselect::sameYear(names, checked, m_year->text(), on);
    else
        restoreselect::fromYear(names, checked, m_year->text(), on);
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(checked[i] ? Qt::Checked : Qt::Unchecked);
}

void RestoreWindow::loadScript()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    QFile f(QDir(m_tempFolder->text()).filePath(item->text()));
    // setPlainText emits textChanged before it returns, so the flag must surround the call.
    // Without it, merely viewing a script would enable Save and bring up the save question on
    // leaving the text.
    m_loading = true;
    if (f.open(QIODevice::ReadOnly))
        m_text->setPlainText(QString::fromUtf8(f.readAll()));
    m_loading = false;
    m_save->setEnabled(false);
}

// Runs from the Save button and from eventFilter when the text loses focus. An enabled Save button
// is the sign of unsaved edits, so a click that follows an already answered focus change finds it
// disabled and does nothing.
void RestoreWindow::saveScript()
{
    // The question and a failure's message take the focus from the text area.
    static bool asking = false;
    // The prompt itself moves the focus, which brings eventFilter back here while the first call
    // is still waiting. The flag turns that inner call away, so the question is not asked twice.
    if (asking || !m_save->isEnabled())
        return;
    asking = true;
    // Resets the flag on each way out, including the early return after a failed write. Otherwise
    // no later save would be possible.
    const auto asked = qScopeGuard([] { asking = false; });
    if (m_prompter.ask(QStringLiteral("ต้องการ Save Script"))) {
        if (QListWidgetItem *item = m_list->currentItem()) {
            // The restore runs the script that is in the file: it is replaced whole or not at all.
            const QString path = QDir(m_tempFolder->text()).filePath(item->text());
            // An empty reason means the file was written. The text goes out as UTF-8, the encoding
            // loadScript reads.
            if (const QString reason = core::writeFileWhole(path, m_text->toPlainText().toUtf8()); !reason.isEmpty()) {
                m_prompter.warn(core::writeFailureMessage(path, reason));
                return; // "Save" stays for another try
            }
        }
    }
    // Also reached when the answer was no: the edits stay on screen but not in the file, and the
    // question does not return until the text changes again.
    m_save->setEnabled(false);
}

bool RestoreWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::FocusOut && m_save->isEnabled())
        saveScript();
    // The event is passed on after the question, so the text area still handles its own loss of
    // focus.
    return QMainWindow::eventFilter(watched, event);
}

// The checks run from cheap to final: nothing listed, a class window open, then a question whose
// default is no. Only after these are the folder, ticks and error mode read and handed to
// runRestore, which works on the scripts as they are on disk.
void RestoreWindow::startRestore()
{
    if (m_list->count() == 0)
        return;
    if (m_ctx.classOpen()) {
        m_prompter.warn(restoreBlockedByClassWindowMessage());
        return;
    }
    if (!m_prompter.askDefaultNo(restoreQuestion(m_ctx.database().path(), checkedScripts().size())))
        return;
    const QString folder = m_tempFolder->text();
    BarProgress progress(m_bar, [this](const QString &name) { setStatus(4, name); });
    const QStringList chosen = checkedScripts(); // in list order
    const RestoreMode mode = m_continue->isChecked() ? RestoreMode::ContinueOnError : RestoreMode::RollbackOnError;
    const RestoreSummary summary = runRestore(m_ctx.database(), folder, chosen, mode, &progress,
                                              [this](const ScriptOutcome &o) {
                                                  for (const StatementFailure &f : o.failures)
                                                      m_text->appendPlainText(failureText(o.name, f));
                                                  if (o.rolledBack)
                                                      m_text->appendPlainText(
                                                          o.name + QStringLiteral(": ย้อนกลับ ข้อมูลเดิมของตารางยังอยู่"));
                                              });
    // QDir::rmdir refuses a folder that still has content, so remaining scripts survive. If the
    // folder does go, closeEvent finds no directory and asks nothing.
    if (!summary.folderMissing)
        QDir().rmdir(folder); // only when it is empty
    setStatus(4, QString());
    // The bar stays full until the next archive: the work is done.
    m_bar->setValue(m_bar->maximum());
    if (summary.complete())
        m_prompter.inform(summary.message());
    else
        m_prompter.warn(summary.message());
}

// Captions are built in the order of the earlier databases, so one index serves both lists. Having
// no copies ends the method before the class window matters, and the database is touched only
// after the final question, whose default is no.
void RestoreWindow::putBackEarlier()
{
    const QString database = m_ctx.database().path();
    const QList<EarlierDatabase> earlier = earlierDatabases(database);
    if (earlier.isEmpty()) {
        m_prompter.inform(QStringLiteral("ไม่พบฐานข้อมูลที่เก็บไว้ก่อน Restore ใน %1").arg(earlierDatabaseFolder(database)));
        return;
    }
    if (m_ctx.classOpen()) {
        m_prompter.warn(restoreBlockedByClassWindowMessage());
        return;
    }
    QStringList captions;
    for (const EarlierDatabase &e : earlier)
        captions << QStringLiteral("ก่อน Restore %1 (%2)")
                        .arg(e.when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), QFileInfo(e.path).fileName());
    const int i = chooseEarlier ? chooseEarlier(captions) : -1;
    // Covers Cancel, given as -1, and any index a replaced chooser returns beyond the list. With
    // three copies only 0 to 2 pass.
    if (i < 0 || i >= earlier.size())
        return;
    if (!m_prompter.askDefaultNo(QStringLiteral("ต้องการนำฐานข้อมูล%1 กลับมาแทนฐานข้อมูล %2").arg(captions[i], database)))
        return;
    const ReplaceResult r = putBackEarlierDatabase(m_ctx.database(), earlier[i].path);
    if (r.ok())
        m_prompter.inform(
            QStringLiteral("นำฐานข้อมูล%1 กลับมาใช้แล้ว\nฐานข้อมูลที่ถูกแทนที่เก็บไว้ที่ %2").arg(captions[i], r.keptCopy));
    else
        m_prompter.warn(r.error);
}

// Does nothing while the list is empty, so closing after an accepted deletion does not ask again.
// The folder field keeps its path; only the rows, the bar and the status panel are reset.
void RestoreWindow::deleteTemporaryFolder()
{
    if (m_list->count() == 0)
        return;
    if (!m_prompter.ask(deleteWorkFolderQuestion(m_tempFolder->text(), m_ctx.database().path())))
        return;
    deleteWorkFolder(m_tempFolder->text());
    setStatus(4, QString());
    m_bar->setValue(0);
    m_list->clear();
}

// Reached from the menu, the exit button and the window frame alike. The question about the work
// folder concerns only the folder: a no keeps it, and the window closes either way.
void RestoreWindow::closeEvent(QCloseEvent *event)
{
    const QString folder = m_tempFolder->text();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        deleteTemporaryFolder();
    event->accept();
}

// Entry i is the name in row i, which applySelector relies on to match names with ticks.
QStringList RestoreWindow::scriptNames() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        out << m_list->item(i)->text();
    return out;
}

QStringList RestoreWindow::checkedScripts() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked)
            out << m_list->item(i)->text();
    return out;
}

// A name that is not listed changes nothing. Setting the state in code does not emit itemClicked,
// so the script is not loaded.
void RestoreWindow::setChecked(const QString &name, bool on)
{
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->text() == name)
            m_list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QString RestoreWindow::scriptText() const { return m_text->toPlainText(); }
// m_loading is false here, so a change of text enables Save just as typing does.
void RestoreWindow::setScriptText(const QString &text) { m_text->setPlainText(text); }
bool RestoreWindow::saveEnabled() const { return m_save->isEnabled(); }
QString RestoreWindow::workFolder() const { return m_tempFolder->text(); }
void RestoreWindow::setContinueOnError(bool on) { m_continue->setChecked(on); }
void RestoreWindow::setYearText(const QString &year) { m_year->setText(year); }

void RestoreWindow::selectScript(int row)
{
    m_list->setCurrentRow(row);
    // Selecting a row in code does not emit itemClicked, the signal that normally loads the
    // script, so it is loaded explicitly.
    loadScript();
}

QCheckBox *RestoreWindow::selector(const QString &name) const
{
    if (name == QLatin1String("All"))
        return m_all;
    if (name == QLatin1String("Std"))
        return m_std;
    if (name == QLatin1String("="))
        return m_equal;
    // Any name other than the three above gives the ">=" box, so the result is never null.
    return m_atLeast;
}

} // namespace shell
