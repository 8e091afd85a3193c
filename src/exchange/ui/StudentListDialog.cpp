/*
 * Brings a student list from a workbook into the database in two steps, with a chooser between
 * them. importStudentList reads the sheet, stages its rows, opens the dialog over that same sheet
 * and then moves the ticked classes out of the staging table. The grid's model holds the sheet by
 * reference and lays edits and decoding over it, so the sheet itself is not altered. Class boxes,
 * count labels and listClasses() are matched by index and have to keep one order. The closing
 * message joins the results of the move with the notes of the staging.
 */
#include "exchange/ui/StudentListDialog.h"
#include "exchange/ui/Log.h"

#include "core/Cp874.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "formats/ReadError.h"
#include "ui/PleaseWait.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace exchange::ui {

namespace {

// Groups thousands the English way, 1234 as "1,234". Zero comes out as plain "0", the text the
// select-all box compares with.
QString counted(int n)
{
    return QLocale(QLocale::English).toString(n);
}

} // namespace

// The workbook as the chooser shows it, read from the loaded sheet itself (a list of tens of
// thousands of lines is not copied into the window): row 0 the captions over the list's columns,
// column 0 the row numbers, the sheet's cell (c, r) at (c + 1, r + 1); cells the user edits are
// kept beside it. Shown re-read as UTF-8 after "Decode".
class StudentListModel : public QAbstractTableModel {
public:
    StudentListModel(const formats::SheetCells &sheet, StudentList kind, QObject *parent)
        : QAbstractTableModel(parent), m_sheet(sheet), m_captions(stagingCaptions(kind))
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_sheet.rows + 1; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_sheet.cols + 1; }
    // The single source of what a cell shows, for the grid and for cellText(). An edit is looked
    // up first and so wins over caption, row number and sheet cell alike; it is returned as
    // stored.
    QString text(int row, int col) const
    {
        if (const auto it = m_edited.constFind(key(row, col)); it != m_edited.cend())
            return *it;
        if (row == 0) {
            // The column letter where the list has no caption.
            const QString head = col == 0 ? QString() : m_captions.value(col - 1);
            // Letters start over after 26 columns: column 1 without a caption shows A, column 26 Z
            // and column 27 A again.
            return col > 0 && head.isEmpty() ? QString(QChar(u'A' + (col - 1) % 26)) : head;
        }
        if (col == 0)
            return QString::number(row);
        // The caption row and the number column shift the sheet by one each way: grid row 3,
        // column 2 reads sheet column 1, row 2.
        const QString cell = m_sheet.at(col - 1, row - 1);
        // Encoding back to CP874 recovers the bytes that had been read as Thai characters, and
        // those bytes are then read as UTF-8. This happens on each read, so decoding needs no
        // second copy of the sheet.
        return m_decoded ? QString::fromUtf8(core::encodeCp874(cell)) : cell;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Display and edit roles give the same text, so an editor opens on what the cell shows.
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return text(index.row(), index.column());
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override { return QAbstractTableModel::flags(index) | Qt::ItemIsEditable; }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        m_edited.insert(key(index.row(), index.column()), value.toString());
        emit dataChanged(index, index);
        return true;
    }
    void decode()
    {
        // Any cell may change its text, so the whole model is reset instead of reporting single
        // cells.
        beginResetModel();
        m_decoded = true;
        for (QString &t : m_edited)
            t = QString::fromUtf8(core::encodeCp874(t));
        endResetModel();
    }

private:
    // Packs the row above the low 20 bits and the column into them: row 2, column 3 gives 2097155.
    // Keys stay distinct while columns number fewer than 1048576.
    static qint64 key(int row, int col) { return qint64(row) << 20 | col; }
    const formats::SheetCells &m_sheet;
    QStringList m_captions;
    QHash<qint64, QString> m_edited;
    bool m_decoded = false;
};

StudentListDialog::StudentListDialog(const formats::SheetCells &sheet, StudentList kind, const StagingResult &staged, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(kind == StudentList::Regis ? QStringLiteral("นำเข้าข้อมูลจาก Regis") : QStringLiteral("ImportDataFromSmisOnline"));
    resize(964, 491);
    auto *top = new QVBoxLayout(this);
    m_model = new StudentListModel(sheet, kind, this);
    m_grid = new QTableView(this);
    m_grid->setModel(m_model);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(21);
    const int widths[] = {64, 120, 130, 219, 266};
    // The column count also bounds the loop, as a narrow sheet has fewer columns than there are
    // widths: two sheet columns make three grid columns.
    for (int c = 0; c < 5 && c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, widths[c]);
    top->addWidget(m_grid, 1);

    auto *classes = new QGridLayout;
    const QStringList &names = listClasses();
    for (int i = 0; i < names.size(); ++i) {
        auto *box = new QCheckBox(names[i], this);
        // A class starts ticked only when the staging counted students for it.
        box->setChecked(staged.classCounts.value(i) > 0);
        auto *count = new QLabel(counted(staged.classCounts.value(i)), this);
        m_boxes << box;
        m_counts << count;
        // Classes run down three to a column, each with its count beneath: i = 4 puts the box at
        // row 2, column 1 and the count at row 3.
        classes->addWidget(box, (i % 3) * 2, i / 3);
        classes->addWidget(count, (i % 3) * 2 + 1, i / 3);
    }
    m_all = new QCheckBox(QStringLiteral("ทั้งหมด"), this);
    m_all->setChecked(true);
    // Column 5 is clear of the classes as long as there are at most 15 of them.
    classes->addWidget(m_all, 0, 5);
    classes->addWidget(new QLabel(counted(staged.total()), this), 1, 5);
    top->addLayout(classes);
    m_noOverwrite = new QCheckBox(QStringLiteral("ถ้ามีข้อมูลในเครื่องอยู่แล้วไม่ต้องเขียนข้อมูลทับ"), this);
    m_roomNo = new QCheckBox(QStringLiteral("นำเข้า ข้อมูล ห้องเรียน/เลขที่  (กรณี ข้อมูที่นำเข้า Update กว่า)"), this);
    m_roomNo->setChecked(true);
    top->addWidget(m_noOverwrite);
    top->addWidget(m_roomNo);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    QPushButton *decodeButton = buttons->addButton(QStringLiteral("Decode"), QDialogButtonBox::ActionRole);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(decodeButton, &QPushButton::clicked, this, &StudentListDialog::decode);
    // Ticking it selects only classes with a count other than zero; unticking clears them all.
    // Being tied to clicked, it acts on the user's press and not on the setChecked above.
    connect(m_all, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < m_boxes.size(); ++i)
            m_boxes[i]->setChecked(on && m_counts[i]->text() != QLatin1String("0"));
    });
}

QString StudentListDialog::countText(int classIndex) const
{
    // An index outside the list yields a null pointer from value(), and so an empty text.
    return m_counts.value(classIndex) ? m_counts[classIndex]->text() : QString();
}

QString StudentListDialog::cellText(int col, int row) const
{
    // The order of the arguments turns round here. Both count in grid coordinates, where row 0
    // holds the captions and column 0 the row numbers.
    return m_model->text(row, col);
}

void StudentListDialog::decode()
{
    m_model->decode();
}

// Runs the import in a fixed order: file, reading and staging, chooser, move, commit, summary.
// Leaving the file choice empty ends it before the transaction is opened, and an error in reading
// or staging returns without a commit.
void importStudentList(db::Database &db, StudentList kind, int academicYear, core::Prompter &prompter, QWidget *owner,
                       const StudentListRun &run)
{
    const QString file = run.chooseFile ? run.chooseFile() : QFileDialog::getOpenFileName(owner);
    if (file.isEmpty())
        return;
    // Both are declared outside the reading block because they are needed after it: the chooser
    // reads the sheet for as long as it lives, and the staging's notes close the summary.
    formats::SheetCells sheet;
    StagingResult staged;
    // The staging and the move are written in one transaction, flushed to disk once; a cancelled
    // chooser commits the staging alone.
    db::Transaction write(db);
    {
        // From the start of reading: a large list takes a while to read and stage.
        ::ui::PleaseWait reading(owner);
        reading.begin(QString(), 0);
        try {
            sheet = formats::readWorkbook(file, &reading);
            staged = stageStudentList(db, kind, academicYear, sheet, &reading);
        } catch (const formats::ReadError &e) {
            core::logCaught(lcExchangeUi, QStringLiteral("importStudentList"), e);
            reading.end();
            prompter.warn(e.message());
            return;
        } catch (const db::Error &e) {
            core::logCaught(lcExchangeUi, QStringLiteral("importStudentList"), e);
            reading.end();
            prompter.warn(QStringLiteral("นำเข้าข้อมูลไม่สำเร็จ ไม่มีข้อมูลใดถูกบันทึก\n") + e.message());
            return;
        }
    }
    StudentListDialog chooser(sheet, kind, staged, owner);
    const bool ok = run.showChooser ? run.showChooser(chooser) : chooser.exec() == QDialog::Accepted;
    if (!ok) {
        try {
            write.commit();
        } catch (const db::Error &e) {
            core::logCaught(lcExchangeUi, QStringLiteral("importStudentList"), e);
        }
        return;
    }
    const QString table = stagingTableName(kind, academicYear);
    QStringList ticked;
    // The boxes were made in the order of listClasses(), so the same index gives the class name.
    for (int i = 0; i < chooser.classBoxes().size(); ++i)
        if (chooser.classBoxes()[i]->isChecked())
            ticked << listClasses()[i];
    QStringList summary;
    QString rooms;
    QHash<int, RowFate> fates;
    ::ui::PleaseWait wait(owner);
    try {
        const ListMove moved = moveStagedClasses(db, table, ticked, academicYear, chooser.noOverwriteBox()->isChecked(),
                                                 chooser.roomAndNumberBox()->isChecked(), &wait);
        // The results are read only after the commit. If it throws, rooms and summary are still
        // empty, and the message carries the failure without any success lines beside it.
        write.commit();
        rooms = roomCountSummary(moved.rooms);
        // A class not found gets a message of its own and no summary line. The row fates of the
        // others are merged into one table for the staging's notes.
        for (const auto &[cls, m] : moved.classes) {
            if (!m.found) {
                prompter.inform(QStringLiteral("ไม่พบข้อมูล"));
                continue;
            }
            summary << m.summary(cls);
            fates.insert(m.fates);
        }
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("importStudentList"), e);
        wait.end();
        summary << QStringLiteral("ย้ายข้อมูลไม่สำเร็จ ไม่มีข้อมูลใดถูกบันทึก (จำนวนห้องเรียนและนักเรียนทุกชั้นคงเดิม)\n") + e.message();
    }
    wait.end();
    // The classes' lines, then the room counts and each note as a paragraph of its own.
    QStringList paragraphs;
    if (!summary.isEmpty())
        paragraphs << summary.join(u'\n');
    if (!rooms.isEmpty())
        paragraphs << rooms;
    paragraphs << staged.notes(fates);
    prompter.inform(paragraphs.join(QStringLiteral("\n\n")));
}

} // namespace exchange::ui
