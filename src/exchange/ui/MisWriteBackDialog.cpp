/*
 * Fills School MIS CSV files with a cohort's grades and writes the results as new files. Picking a
 * file sets the folder and lists its CSV files; choosing a row reads that file into m_grid,
 * filling changes m_grid in memory, and saving writes it under a name derived from m_loaded. The
 * two members belong together: m_loaded is set after a good read and emptied when a file is
 * refused, and while it is empty neither fill nor save does anything to a file. The table is only
 * a view, redrawn from m_grid.
 */
#include "exchange/ui/MisWriteBackDialog.h"
#include "exchange/classio/MisreadText.h"
#include "exchange/ui/Log.h"

#include "core/Feedback.h"
#include "db/Database.h"
#include "formats/ReadError.h"
#include "ui/PleaseWait.h"
#include "ui/ScreenFit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace exchange::ui {

// The database and the prompter are kept by reference and must outlive the dialog; the cohort and
// the path are copies.
MisWriteBackDialog::MisWriteBackDialog(db::Database &db, const curriculum::Cohort &cohort, const QString &openClass,
                                       const QString &appPath, core::Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_db(db), m_cohort(cohort), m_appPath(appPath), m_prompter(prompter), m_classes(misClassBoxes(cohort))
{
    ::ui::resizeToScreen(this, QSize(1235, 547));
    auto *top = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    m_files = new QListWidget(split);
    m_table = new QTableWidget(split);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setColumnCount(20);
    m_table->horizontalHeader()->setDefaultSectionSize(64);
    split->setStretchFactor(1, 4);
    top->addWidget(split, 1);

    auto *row = new QHBoxLayout;
    auto *open = new QPushButton(QStringLiteral("Open"), this);
    row->addWidget(open);
    const QList<bool> initial = misInitialTicks(cohort, openClass);
    // Boxes are made in the order of m_classes, so box i stands for class i when ticks() is handed
    // on beside that list. value(i) gives false if there are fewer initial ticks than classes.
    for (int i = 0; i < m_classes.size(); ++i) {
        auto *box = new QCheckBox(m_classes[i].caption, this);
        box->setChecked(initial.value(i));
        m_boxes << box;
        row->addWidget(box);
    }
    m_all = new QCheckBox(QStringLiteral("ทั้งหมด"), this);
    row->addWidget(m_all);
    auto *put = new QPushButton(QStringLiteral("ใส่ผลการเรียน"), this);
    auto *saveButton = new QPushButton(QStringLiteral("save"), this);
    auto *auto_ = new QPushButton(QStringLiteral("Auto ทั้งหมด"), this);
    auto *close = new QPushButton(QStringLiteral("ออก"), this);
    for (QPushButton *b : {put, saveButton, auto_, close})
        row->addWidget(b);
    top->addLayout(row);

    connect(open, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QString(), m_appPath, QStringLiteral("School MIS (*.csv *.CSV)"));
        if (!file.isEmpty())
            setFolder(QFileInfo(file).absolutePath());
    });
    connect(m_files, &QListWidget::currentRowChanged, this, [this](int r) {
        if (r >= 0)
            loadFile(r);
    });
    // Works one way: switching this box sets or clears each class box, but changing a class box
    // leaves this one as it is.
    connect(m_all, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox *b : std::as_const(m_boxes))
            b->setChecked(on);
    });
    connect(put, &QPushButton::clicked, this, &MisWriteBackDialog::putGrades);
    connect(saveButton, &QPushButton::clicked, this, &MisWriteBackDialog::save);
    connect(auto_, &QPushButton::clicked, this, &MisWriteBackDialog::saveAll);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this] { headerFromCatalogue(); });
}

void MisWriteBackDialog::setFolder(const QString &folder)
{
    // loadFile joins folder and file name directly, so the folder must end in a slash: on Windows,
    // D:\mis is kept as D:/mis/.
    m_folder = QDir::fromNativeSeparators(folder);
    if (!m_folder.endsWith(u'/'))
        m_folder += u'/';
    // QDir matches name filters without regard to case, so GRADES.CSV is listed too.
    QStringList names = QDir(m_folder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // Our own output files are not School MIS files to fill again.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &n) { return n.endsWith(QLatin1String("_Out.csv"), Qt::CaseInsensitive); }),
                names.end());
    // Refilling the list must not start a load; a file is read when a row is chosen afterwards.
    m_files->blockSignals(true);
    m_files->clear();
    m_files->addItems(names);
    m_files->blockSignals(false);
}

// Returns true only when the file is in the grid and ready to fill. A row outside the list changes
// nothing; a file that is refused leaves an empty grid and no loaded file.
bool MisWriteBackDialog::loadFile(int row)
{
    const QListWidgetItem *item = m_files->item(row);
    if (!item)
        return false;
    const QString file = m_folder + item->text();
    try {
        m_grid = readMisFile(file);
    } catch (const formats::ReadError &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("MisWriteBackDialog::loadFile"), e);
        m_prompter.warn(e.message());
        // Without this reset, the file loaded earlier would stay in the grid, and a save would
        // write it although another row was chosen.
        m_grid = {};
        m_loaded.clear();
        showGrid();
        return false;
    }
    // UTF-8 without a byte-order mark comes out garbled; written back, every Thai text of the
    // file would stay garbled. Told with the remedy; nothing is filled or written.
    if (looksLikeMisreadUtf8(m_grid.rows)) {
        m_prompter.warn(QStringLiteral("ไม่ได้อ่านแฟ้ม %1 ไม่มีแฟ้มใดถูกบันทึก\n").arg(item->text()) + misreadUtf8Advice());
        m_grid = {};
        m_loaded.clear();
        showGrid();
        return false;
    }
    // Set last, once the text has passed the check, because fill and save take a non-empty name as
    // leave to work on the grid.
    m_loaded = file;
    showGrid();
    return true;
}

QList<bool> MisWriteBackDialog::ticks() const
{
    QList<bool> t;
    for (const QCheckBox *b : m_boxes)
        t << b->isChecked();
    return t;
}

// Changes the grid in memory only; save must follow to write it. An empty result means no file is
// loaded or the database failed, and only the failure is told.
std::optional<MisFillOutcome> MisWriteBackDialog::fill()
{
    if (m_loaded.isEmpty())
        return std::nullopt;
    std::optional<MisFillOutcome> out;
    ::ui::PleaseWait wait(this);
    try {
        out = fillMisGrades(m_db, m_cohort, m_classes, ticks(), m_grid, &wait);
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("MisWriteBackDialog::putGrades"), e);
        // The wait window would otherwise last until the function returns, and so still be up
        // while the warning is shown.
        wait.end();
        m_prompter.warn(e.message());
    }
    // Redrawn after a failure as well, so the table shows whatever the fill left in the grid.
    showGrid();
    return out;
}

void MisWriteBackDialog::putGrades()
{
    const std::optional<MisFillOutcome> out = fill();
    if (out && !out->report().isEmpty())
        m_prompter.inform(QFileInfo(m_loaded).fileName() + u'\n' + out->report());
}

// Writes the grid as it stands and does not fill it first. The file stays loaded, so it can be
// filled and saved again.
bool MisWriteBackDialog::save()
{
    if (m_loaded.isEmpty()) {
        m_prompter.warn(QStringLiteral("กรุณาเลือกแฟ้มก่อนบันทึก"));
        return false;
    }
    const QString out = misOutputName(m_loaded);
    try {
        writeMisFile(m_grid, out);
    } catch (const formats::WriteError &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("MisWriteBackDialog::save"), e);
        m_prompter.warn(e.message());
        return false;
    }
    return true;
}

// Each loadFile replaces the grid, so a file has to be filled and saved before the next row is
// read. Files that fail are told one by one and skipped; the closing message is left out when
// there is nothing to list.
void MisWriteBackDialog::saveAll()
{
    QStringList written, reports;
    for (int i = 0; i < m_files->count(); ++i) {
        if (!loadFile(i))
            continue;
        // A file whose fill failed (told) is not written: its output would lack the grades.
        const std::optional<MisFillOutcome> out = fill();
        if (!out)
            continue;
        if (!out->report().isEmpty())
            reports << QFileInfo(m_loaded).fileName() + u'\n' + out->report();
        if (save())
            written << QFileInfo(misOutputName(m_loaded)).fileName();
    }
    QStringList message;
    // One arg call fills both places in a single pass, so a folder name containing "%2" is not
    // mistaken for the place of the file list.
    if (!written.isEmpty())
        message << QStringLiteral("บันทึกแฟ้มใน %1\n%2").arg(QDir::toNativeSeparators(m_folder), written.join(u'\n'));
    message << reports;
    if (!message.isEmpty())
        m_prompter.inform(message.join(QStringLiteral("\n\n")));
}

// Runs on a double click in any cell. It alters only the grid in memory, which is redrawn even
// after a database error.
void MisWriteBackDialog::headerFromCatalogue()
{
    try {
        fillMisHeaderFromCatalogue(m_db, m_cohort, m_grid);
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("MisWriteBackDialog::headerFromCatalogue"), e);
        m_prompter.warn(e.message());
    }
    showGrid();
}

void MisWriteBackDialog::showGrid()
{
    // The table never has fewer than 20 columns, so after a 20-column file a 7-column one would
    // still show old text in columns 7 to 19 if the cells were not cleared first.
    m_table->clearContents();
    m_table->setRowCount(int(m_grid.rows.size()));
    m_table->setColumnCount(std::max(20, m_grid.columns));
    // Mind the order: the grid's cell takes the column first, the table's setItem the row.
    for (int r = 0; r < m_grid.rows.size(); ++r)
        for (int c = 0; c < m_grid.columns; ++c)
            m_table->setItem(r, c, new QTableWidgetItem(m_grid.cell(c, r)));
}

} // namespace exchange::ui
