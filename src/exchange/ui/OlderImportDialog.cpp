/*
 * Imports older data folders chosen by the user and shows progress, student texts and a log while
 * doing so. Setting the root lists the folders under it with a tick each, and the current folder
 * is previewed from its student table. Starting asks a question, then passes the lines and options
 * to an OlderImport job, which runs on the window's own thread and reports through the progress
 * bar and a callback. The job's log is shown when it ends, then saved, and problems are summed up
 * last. A separate function ties this dialog and the student list imports to main menu commands.
 */
#include "exchange/ui/OlderImportDialog.h"
#include "shell/ui/MainMenu.h"
#include "exchange/ui/Log.h"

#include "core/Cp874.h"
#include "core/Feedback.h"
#include "core/FileLookup.h"
#include "db/Database.h"
#include "formats/Dbf.h"
#include "formats/Rtf.h"
#include "exchange/ui/StudentListDialog.h"
#include "ui/PleaseWait.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace exchange::ui {

namespace {

// The progress of one table on the dialog's own bar.
class BarProgress : public core::Progress {
public:
    explicit BarProgress(QProgressBar *bar) : m_bar(bar) {}
    void begin(const QString &, int maximum) override
    {
        // A QProgressBar whose minimum and maximum are both 0 shows a busy animation, so an empty
        // table counts as one step.
        m_bar->setMaximum(std::max(1, maximum));
        m_bar->setValue(0);
        // The import keeps the window's thread occupied, so the bar is repainted only if events
        // are handled here. Clicks are delivered as well, which is why runImport disables its
        // buttons.
        QCoreApplication::processEvents();
    }
    void setValue(int value) override
    {
        m_bar->setValue(value);
        QCoreApplication::processEvents();
    }
    // A table done shows full; the bar is never left at 0 % after the work.
    void end() override { m_bar->setValue(m_bar->maximum()); }

private:
    // Owned by the dialog, not by this object.
    QProgressBar *m_bar;
};

// Lines no wider than the list: a long line is elided (by the view's elide mode) instead of
// running past the list's right edge behind a scroll bar.
class ListWidthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Only the width is given up; the height still comes from the normal hint, so lines keep
        // their usual spacing.
        size.setWidth(1);
        return size;
    }
};

// Applied both to the default font and to sizes set in the text; one factor for both keeps their
// proportions.
constexpr double kRichTextZoom = 0.6;

// A read-only view of one rich-text field, shown at 60 %.
QTextEdit *richTextView(const QString &name, QWidget *parent)
{
    auto *view = new QTextEdit(parent);
    view->setObjectName(name);
    view->setReadOnly(true);
    view->setMinimumHeight(60);
    return view;
}

// A field value into a view at 60 % of its own sizes (the sizes the text sets and the default).
void showRichText(QTextEdit *view, const QString &fieldValue)
{
    QTextDocument &doc = *view->document();
    QFont base(QStringLiteral("Segoe UI"));
    // With an application font of 10 points the default becomes 6.
    base.setPointSizeF(QFont().pointSizeF() * kRichTextZoom);
    doc.setDefaultFont(base);
    formats::setRichText(doc, fieldValue);
    struct Run { int position, length; double size; };
    QList<Run> sized; // fragments with a size of their own, found before any is changed
    // Changing a format can split or join fragments and upset a running iterator, so positions are
    // collected first. They stay valid afterwards because formatting does not change the text's
    // length.
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // A size of 0 means the fragment sets none and follows the default font, which is
            // already reduced.
            if (f.charFormat().fontPointSize() > 0)
                sized.append({f.position(), f.length(), f.charFormat().fontPointSize()});
        }
    QTextCursor c(&doc);
    for (const Run &r : std::as_const(sized)) {
        // The first call drops the old selection and sets the anchor; the second stretches the
        // selection over the run.
        c.setPosition(r.position);
        c.setPosition(r.position + r.length, QTextCursor::KeepAnchor);
        // Only the size is set in this format, so merging it leaves bold, colour and the rest
        // alone: a 20-point run becomes 12 points.
        QTextCharFormat smaller;
        smaller.setFontPointSize(r.size * kRichTextZoom);
        c.mergeCharFormat(smaller);
    }
}

} // namespace

OlderImportDialog::OlderImportDialog(db::Database &db, QString appPath, QString userGroup, core::Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_appPath(std::move(appPath)), m_userGroup(std::move(userGroup)), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("นำข้อมูลเข้า"));
    resize(833, 569);
    auto *top = new QVBoxLayout(this);

    auto *rootRow = new QHBoxLayout;
    rootRow->addWidget(new QLabel(QStringLiteral("Path E0000"), this));
    m_root = new QLineEdit(this);
    rootRow->addWidget(m_root, 1);
    auto *browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    rootRow->addWidget(browse);
    top->addLayout(rootRow);

    auto *middle = new QHBoxLayout;
    m_folders = new QListWidget(this);
    // Lines are full paths: a line too long for the list loses its middle, never the year or
    // "Form" at its end; the whole path is its tip.
    m_folders->setTextElideMode(Qt::ElideMiddle);
    m_folders->setItemDelegate(new ListWidthDelegate(m_folders));
    m_folders->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    middle->addWidget(m_folders, 2);
    middle->addLayout(buildOptions(), 3);
    top->addLayout(middle, 2);

    auto *rich = new QHBoxLayout;
    m_study = richTextView(QStringLiteral("studyView"), this);
    m_memo = richTextView(QStringLiteral("memoView"), this);
    // The captions are plain char pointers to UTF-8 text, hence fromUtf8 below.
    for (auto [caption, view] : {std::pair{"คำอธิบายเกณฑ์การประเมิน", m_study}, std::pair{"หมายเหตุ", m_memo}}) {
        auto *box = new QVBoxLayout;
        box->addWidget(new QLabel(QString::fromUtf8(caption), this));
        box->addWidget(view);
        rich->addLayout(box);
    }
    top->addLayout(rich, 1);

    m_log = new QPlainTextEdit(this);
    m_log->setReadOnly(true);
    top->addWidget(m_log, 2);
    m_bar = new QProgressBar(this);
    top->addWidget(m_bar);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_start = new QPushButton(QStringLiteral("เริ่มนำเข้า"), this);
    m_close = new QPushButton(QStringLiteral("ออก"), this);
    // Enter belongs to the folder box (it lists the folder); the import starts only by its button.
    for (QPushButton *b : {m_start, m_close}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addWidget(m_start);
    buttons->addWidget(m_close);
    top->addLayout(buttons);

    connect(browse, &QToolButton::clicked, this, [this] {
        const QString dir = QFileDialog::getExistingDirectory(this, QString(), m_root->text());
        if (!dir.isEmpty())
            setRoot(dir);
    });
    connect(m_root, &QLineEdit::editingFinished, this, [this] { setRoot(m_root->text()); });
    connect(m_folders, &QListWidget::currentRowChanged, this, [this] { preview(); });
    connect(m_start, &QPushButton::clicked, this, &OlderImportDialog::startImport);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // setText does not emit editingFinished, so no folder is listed until the user finishes with
    // the box or browses.
    m_root->setText(QDir::homePath());
}

// The text's encoding, what is imported, and the preview of the folder's first students.
QVBoxLayout *OlderImportDialog::buildOptions()
{
    // The layout is returned unattached; the constructor adds it beside the folder list, which
    // gives it an owner.
    auto *side = new QVBoxLayout;
    // Radio buttons with the same parent exclude each other, so these two need no button group.
    m_plain = new QRadioButton(QStringLiteral("Not Encoding"), this);
    m_recode = new QRadioButton(QStringLiteral("Encoding"), this);
    m_plain->setChecked(true);
    side->addWidget(m_plain);
    side->addWidget(m_recode);
    m_data = new QCheckBox(QStringLiteral("ข้อมูล"), this);
    m_templates = new QCheckBox(QStringLiteral("แบบพิมพ์"), this);
    m_data->setChecked(true);
    m_templates->setChecked(true);
    side->addWidget(m_data);
    side->addWidget(m_templates);
    auto *previewBox = new QGroupBox(this);
    auto *grid = new QGridLayout(previewBox);
    // Fields 0 to 2 form the upper row and 3 to 5 the lower one: field 4 lands in row 1, column 1,
    // right under field 1.
    for (int i = 0; i < 6; ++i) {
        auto *e = new QLineEdit(previewBox);
        e->setReadOnly(true);
        m_preview << e;
        grid->addWidget(e, i / 3, i % 3);
    }
    side->addWidget(previewBox);
    side->addStretch();
    return side;
}

// Builds the list anew, so ticks changed by hand give way to those that listOlderFolders proposes.
void OlderImportDialog::setRoot(const QString &root)
{
    m_root->setText(QDir::toNativeSeparators(root));
    m_folders->clear();
    for (const OlderFolder &f : listOlderFolders(root)) {
        auto *item = new QListWidgetItem(QDir::toNativeSeparators(f.path), m_folders);
        item->setToolTip(item->text());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(f.ticked ? Qt::Checked : Qt::Unchecked);
        // The line's text has native separators for reading; preview and lines take the unchanged
        // path from here.
        item->setData(Qt::UserRole, f.path);
    }
    if (m_folders->count() > 0) {
        m_folders->setFocus();
        m_folders->setCurrentRow(0);
        // Called directly because setCurrentRow emits no signal when row 0 is already current.
        preview();
    }
}

// Shows the names of the first live student twice, as read and redecoded as CP874, so the effect
// of recoding can be seen before the import. It does nothing without a current line or a student
// table.
void OlderImportDialog::preview()
{
    const QListWidgetItem *item = m_folders->currentItem();
    if (!item)
        return;
    const QString dbf = core::findPathNoCase(item->data(Qt::UserRole).toString(), QStringLiteral("Std_1/Student.dbf"));
    if (dbf.isEmpty())
        return;
    try {
        const formats::DbfTable t = formats::readDbf(dbf);
        const QList<formats::DbfRecord> live = t.liveRecords();
        const char *names[] = {"SNAME", "FNAME", "LNAME"};
        for (int i = 0; i < 3; ++i) {
            const int f = t.fieldIndex(QLatin1String(names[i]));
            // An empty table or a missing column gives an empty text, not an error.
            const QString raw = live.isEmpty() || f < 0 ? QString() : live.first().values.value(f).toString();
            m_preview[i]->setText(raw);
            // The redecoded text goes three fields further on: LNAME, with i = 2, fills field 2 as
            // read and field 5 redecoded.
            m_preview[i + 3]->setText(core::redecodeAsCp874(raw));
        }
    } catch (const formats::ReadError &caught) {
        core::logCaught(lcExchangeUi, QStringLiteral("OlderImportDialog::preview"), caught);
        // A table the preview cannot read is told by the import's log.
    }
}

// Unticked folders are returned too, with false as their second value, so whoever uses the list
// must look at the tick.
QList<OlderFolder> OlderImportDialog::lines() const
{
    QList<OlderFolder> out;
    for (int i = 0; i < m_folders->count(); ++i) {
        const QListWidgetItem *item = m_folders->item(i);
        out.append({item->data(Qt::UserRole).toString(), item->checkState() == Qt::Checked});
    }
    return out;
}

OlderImportOptions OlderImportDialog::options() const
{
    // Filled by position with three bools: recode, data, templates. A swapped pair would still
    // compile.
    return {m_recode->isChecked(), m_data->isChecked(), m_templates->isChecked()};
}

// False means the question was declined. True says that the import ran, not that it succeeded.
bool OlderImportDialog::startImport()
{
    if (!m_prompter.askDefaultNo(olderStartQuestion(lines(), options())))
        return false;
    runImport();
    return true;
}

// Asks nothing itself; startImport does that first. It returns when the job is over, since the
// work is done in this call.
void OlderImportDialog::runImport()
{
    m_start->setEnabled(false);
    m_close->setEnabled(false);
    // Declared before the job, which holds a pointer to it, so that it is destroyed after the job.
    BarProgress progress(m_bar);
    QStringList log;
    OlderImport job(m_db, m_appPath, m_userGroup, &progress);
    job.studentRowShown = [this](const QString &study, const QString &memo) {
        showRichText(m_study, study);
        showRichText(m_memo, memo);
    };
    try {
        // Turns the separators back to forward slashes, undoing what setRoot did for display.
        job.run(QDir::fromNativeSeparators(m_root->text()), lines(), options(), log);
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("OlderImportDialog::startImport"), e);
        // The log is passed by reference, so lines the job added before the error are kept and
        // this one follows them.
        log << QStringLiteral("นำเข้าข้อมูลไม่สำเร็จ: ") + e.message();
    }
    for (const QString &l : std::as_const(log))
        m_log->appendPlainText(l);
    // An error may have cut the run short before the progress was ended, so the bar is filled here
    // in any case. A maximum of 0 would show the busy animation.
    m_bar->setMaximum(std::max(1, m_bar->maximum()));
    m_bar->setValue(m_bar->maximum());
    // The log as the school can send it; a failure to save it is told, in the log and at once.
    if (const QString failure = saveOlderImportLog(m_appPath, logLines()); !failure.isEmpty()) {
        m_log->appendPlainText(failure);
        m_prompter.warn(failure);
    }
    // Reached after a database error too, as that is caught above; otherwise the user would be
    // left with both buttons disabled.
    m_start->setEnabled(true);
    m_close->setEnabled(true);
    // What went wrong is told at the end, not only in lines that scrolled by.
    if (job.hadProblems())
        m_prompter.inform(job.closingSummary());
}

// The log box is not cleared between runs, so a second import in the same dialog saves the lines
// of the first one too.
QStringList OlderImportDialog::logLines() const
{
    QString text = m_log->toPlainText();
    // Splitting an empty text would give one empty line rather than none.
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

// Numbers 0 to 2 are the texts as read, 3 to 5 the redecoded ones. For a number out of range
// value() gives a null pointer and the result is empty.
QString OlderImportDialog::previewText(int which) const
{
    return m_preview.value(which) ? m_preview[which]->text() : QString();
}

// The commands run long after this function has returned, so each keeps its own copy of the hooks.
// Database, prompter and year are asked for at the click and are therefore the current ones.
void installMainWindowImports(const MainWindowHooks &hooks)
{
    hooks.setCommand(shell::menu::OlderImport, [hooks] {
        OlderImportDialog dialog(hooks.database(), hooks.appPath(), hooks.userGroup(), hooks.prompter(), hooks.owner);
        dialog.exec();
    });
    // Makes the command for one kind of list, so the two menu entries differ only in that value. A
    // year that is not a number is passed on as 0.
    const auto list = [hooks](StudentList kind) {
        return [hooks, kind] { importStudentList(hooks.database(), kind, hooks.academicYear().toInt(), hooks.prompter(), hooks.owner); };
    };
    hooks.setCommand(shell::menu::RegisStudentList, list(StudentList::Regis));
    hooks.setCommand(shell::menu::DataCenterStudentList, list(StudentList::DataCenter));
}

} // namespace exchange::ui
