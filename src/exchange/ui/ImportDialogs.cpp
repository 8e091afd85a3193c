/*
 * Lets the user pair the columns of a loaded file with import targets, using a mapping table and a
 * small chooser. A caller fills the chooser, builds the mapping dialog on it and calls setGrid,
 * with targets in row 0 and the file's headings in row 1. A click in row 0 passes through
 * selectCell and chooseTarget to the chooser, and the answer is written back into the cell. After
 * acceptance the caller reads the grid, score kind and full marks. The m_filling flag keeps the
 * dialog's own table changes from being handled as user edits.
 */
#include "exchange/ui/ImportDialogs.h"
#include "exchange/ui/ExchangeIds.h"
#include "ui/NumberSpinBox.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace exchange::ui {

// ---------------------------------------------------------------- chooser

TargetChooser::TargetChooser(QWidget *owner) : QDialog(owner)
{
    setObjectName(ids::chooser::Dialog);
    setWindowTitle(QStringLiteral(" "));
    auto *lay = new QGridLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(ids::chooser::Heading);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(ids::chooser::Targets);
    m_combo->setEditable(true);
    // Typed text is returned by choose() but not added to the list, so targets() keeps giving what
    // setTargets put there.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMaxVisibleItems(20);
    m_combo->setMinimumWidth(220);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(ids::chooser::Ok);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(ids::chooser::Cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The list stands 5 pixels after the label's end.
    lay->setHorizontalSpacing(5);
    lay->addWidget(m_label, 0, 0);
    lay->addWidget(m_combo, 0, 1, 1, 3);
    lay->addWidget(ok, 1, 2);
    lay->addWidget(cancel, 1, 3);
    // Column 1 takes the spare width, which keeps both buttons at the right while the list,
    // spanning columns 1 to 3, grows with the window.
    lay->setColumnStretch(1, 1);
    resize(380, 74);
}

void TargetChooser::setTargets(const QStringList &targets)
{
    m_combo->clear();
    m_combo->addItems(targets);
}

QStringList TargetChooser::targets() const
{
    QStringList out;
    for (int i = 0; i < m_combo->count(); ++i)
        out << m_combo->itemText(i);
    return out;
}

std::optional<QString> TargetChooser::choose(const QString &label)
{
    m_label->setText(label);
    // One chooser serves every column, so the previous answer is wiped first. Pressing OK straight
    // away therefore returns an empty text.
    m_combo->setCurrentIndex(-1);
    m_combo->setEditText(QString());
    m_combo->setFocus();
    // Cancel and an empty answer differ: nullopt leaves the column's target as it was, while an
    // empty text clears it, so the column is not imported.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return m_combo->currentText();
}

// ---------------------------------------------------------------- mapping dialog

QString mappingInstruction()
{
    return QStringLiteral("แถวแรก (สีเหลือง) บอกว่าแต่ละคอลัมน์ของแฟ้มจะนำเข้าเป็นข้อมูลใด แถวที่สองคือหัวคอลัมน์ในแฟ้ม "
                          "คลิกช่องในแถวแรกเพื่อเลือกหรือเปลี่ยน คอลัมน์ที่แถวแรกว่างจะไม่นำเข้า "
                          "ตรวจแล้วกด \"ตกลง\" เพื่อนำเข้า");
}

QString mappingStatus(int column, int row, const QString &target)
{
    const QString into = target.trimmed().isEmpty() ? QStringLiteral("ไม่นำเข้า") : QStringLiteral("นำเข้าเป็น ") + target.trimmed();
    // The target is inserted last because each arg() fills the lowest marker still in the text; a
    // target containing %1 would otherwise be altered by the numbers that follow.
    return QStringLiteral("คอลัมน์ %1 แถว %2 : %3").arg(column + 1).arg(row + 1).arg(into);
}

ImportDataDialog::ImportDataDialog(const curriculum::Cohort &cohort, TargetChooser &chooser, QWidget *owner)
    : QDialog(owner)
{
    const bool a = cohort.shellLevel().isPrimary();
    // setGrid compares this object name to decide on the preset column widths, so changing a name
    // here also changes the layout.
    setObjectName(a ? ids::mapping::DialogA : ids::mapping::Dialog);
    setWindowTitle(QStringLiteral("จับคู่คอลัมน์ของแฟ้มกับข้อมูลที่จะนำเข้า"));
    // The chooser is held by reference and must outlive this dialog, unless chooseTarget is
    // replaced.
    chooseTarget = [&chooser](const QString &label) { return chooser.choose(label); };

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *howTo = new QLabel(mappingInstruction(), this);
    howTo->setObjectName(ids::mapping::Instruction);
    howTo->setWordWrap(true);
    howTo->setContentsMargins(8, 6, 8, 6);
    lay->addWidget(howTo);
    m_table = new QTableWidget(this);
    m_table->setObjectName(ids::mapping::Table);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setDefaultSectionSize(100);
    m_table->verticalHeader()->setDefaultSectionSize(21);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    // A single click is left out of the edit triggers, because in row 0 it opens the chooser;
    // typing, a double click or the edit key still edits in place.
    m_table->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    lay->addWidget(m_table, 1);

    auto *panel = new QFrame(this);
    panel->setObjectName(ids::mapping::BottomPanel);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *bottom = new QHBoxLayout(panel);
    bottom->addWidget(buildScoreOptions(panel, cohort));
    bottom->addStretch(1);
    // Both build helpers also set members: m_status must exist before the handlers connected below
    // can run.
    bottom->addLayout(buildStatusAndButtons(panel));
    lay->addWidget(panel);

    // Moving by keyboard updates the status too, but does not open the chooser. The row or column
    // is -1 when the table has no current cell.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
        if (row >= 0 && col >= 0)
            m_status->setText(mappingStatus(col, row, m_table->item(0, col) ? m_table->item(0, col)->text() : QString()));
    });
    // The signal gives row then column, whereas selectCell takes column then row.
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int col) { selectCell(col, row); });
    // Typing in row 0 restyles it. Styling changes items and so raises this signal again;
    // m_filling stops that from recursing.
    connect(m_table, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (row == 0 && !m_filling)
            styleTargetRow();
    });
    if (a)
        resize(876, 664);
    else
        resize(866, 458);
}

// What the score import writes: the kind of score and its full marks (hidden for other imports).
QWidget *ImportDataDialog::buildScoreOptions(QFrame *panel, const curriculum::Cohort &cohort)
{
    m_options = new QFrame(panel);
    m_options->setObjectName(ids::mapping::Options);
    auto *opts = new QGridLayout(m_options);
    opts->setContentsMargins(0, 0, 0, 0);
    auto *into = new QLabel(QStringLiteral("นำเข้าไปที่"), m_options);
    into->setObjectName(ids::mapping::IntoLabel);
    opts->addWidget(into, 0, 0);
    const QList<ScoreOption> options = scoreOptions(cohort);
    const int perRow = 3;
    for (int i = 0; i < options.size(); ++i) {
        auto *rb = new QRadioButton(options[i].caption, m_options);
        const bool grade = options[i].kind == ScoreKind::Grade;
        // The grade button keeps its fixed name wherever it stands in the list; the others are
        // numbered by position, so the first, at i = 0, is RadioButton1.
        rb->setObjectName(grade ? ids::mapping::GradeOption : ids::mapping::option(i + 1));
        rb->setChecked(grade);
        m_kinds << qMakePair(rb, options[i].kind);
        // Column 0 belongs to the label. With three per row, the option at i = 4 lands in row 1,
        // column 2.
        opts->addWidget(rb, i / perRow, 1 + i % perRow);
    }
    auto *marks = new QLabel(QStringLiteral("คะแนนเต็ม"), m_options);
    marks->setObjectName(ids::mapping::FullMarksLabel);
    m_fullMarks = new ::ui::NumberSpinBox(m_options);
    m_fullMarks->setObjectName(ids::mapping::FullMarks);
    // The range comes before the value: QDoubleSpinBox starts with a maximum of 99.99 and would
    // clamp 100.
    m_fullMarks->setRange(0, 100000);
    m_fullMarks->setDecimals(2);
    m_fullMarks->setValue(100);
    opts->addWidget(marks, 0, 1 + perRow);
    opts->addWidget(m_fullMarks, 1, 1 + perRow);
    return m_options;
}

// The status of the current cell above "ตกลง" and "ยกเลิก".
QVBoxLayout *ImportDataDialog::buildStatusAndButtons(QFrame *panel)
{
    auto *right = new QVBoxLayout;
    m_status = new QLabel(panel);
    m_status->setObjectName(ids::mapping::Status);
    m_status->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->addWidget(m_status);
    auto *buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("ตกลง"), panel);
    m_ok->setDefault(true);
    m_ok->setObjectName(ids::mapping::Ok);
    auto *cancel = new QPushButton(QStringLiteral("ยกเลิก"), panel);
    cancel->setObjectName(ids::mapping::Cancel);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    right->addLayout(buttons);
    return right;
}

// Replaces the table's contents. Each cell gets an item, even for empty text, so that row 0 can be
// clicked and filled in any column. The table owns the items, and clear() deletes the former ones.
void ImportDataDialog::setGrid(const formats::StringGrid &grid)
{
    m_windows874 = grid.windows874;
    m_filling = true;
    m_table->clear();
    m_table->setRowCount(grid.rowCount());
    m_table->setColumnCount(grid.colCount());
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.colCount(); ++c)
            m_table->setItem(r, c, new QTableWidgetItem(grid.cell(c, r)));
    if (objectName() == QLatin1String("ImportDataOTHB")) {
        const int widths[] = {64, 120, 130, 219, 266};
        // The widths stop at the fifth column or the last one present: a grid of three columns
        // gets 64, 120 and 130.
        for (int c = 0; c < 5 && c < grid.colCount(); ++c)
            m_table->setColumnWidth(c, widths[c]);
    }
    // Overrides the width just set when the corner cell has text, as it does once the score import
    // has put its caption there.
    if (!grid.cell(0, 0).isEmpty())
        m_table->setColumnWidth(0, 120);
    // Called directly, since the cellChanged handler is silent while m_filling is set.
    styleTargetRow();
    m_filling = false;
}

formats::StringGrid ImportDataDialog::grid() const
{
    // StringGrid is addressed by column then row, the table by row then column. The windows874
    // flag has no cell to live in, so it travels through the member.
    formats::StringGrid g(m_table->columnCount(), m_table->rowCount());
    for (int r = 0; r < m_table->rowCount(); ++r)
        for (int c = 0; c < m_table->columnCount(); ++c)
            if (const QTableWidgetItem *it = m_table->item(r, c))
                g.setCell(c, r, it->text());
    g.windows874 = m_windows874;
    return g;
}

void ImportDataDialog::styleTargetRow()
{
    // The former value is restored rather than false, so that a call from within setGrid does not
    // end its filling early.
    const bool was = m_filling;
    m_filling = true;
    for (int c = 0; c < m_table->columnCount(); ++c) {
        QTableWidgetItem *target = m_table->item(0, c);
        if (!target)
            continue;
        QFont f = target->font();
        f.setBold(true);
        target->setFont(f);
        target->setBackground(QColor(255, 244, 200));
        target->setToolTip(QStringLiteral("คลิกเพื่อเลือกตัวแปรที่ต้องการ"));
        if (QTableWidgetItem *heading = m_table->item(1, c))
            heading->setBackground(QColor(230, 236, 245));
    }
    m_filling = was;
}

// The controls are only hidden, so scoreKind() and fullMarks() still answer with their current
// values.
void ImportDataDialog::hideOptions()
{
    m_options->hide();
}

ScoreKind ImportDataDialog::scoreKind() const
{
    for (const auto &k : m_kinds)
        if (k.first->isChecked())
            return k.second;
    return ScoreKind::Grade;
}

double ImportDataDialog::fullMarks() const
{
    return m_fullMarks->value();
}

// A kind that this level does not offer matches no button and leaves the selection unchanged.
void ImportDataDialog::setScoreKind(ScoreKind kind)
{
    for (const auto &k : m_kinds)
        if (k.second == kind)
            k.first->setChecked(true);
}

void ImportDataDialog::setFullMarks(double value)
{
    m_fullMarks->setValue(value);
}

void ImportDataDialog::selectCell(int col, int row)
{
    QTableWidgetItem *target = m_table->item(0, col);
    m_status->setText(mappingStatus(col, row, target ? target->text() : QString()));
    if (row != 0 || !target || !chooseTarget)
        return;
    const QTableWidgetItem *heading = m_table->item(1, col);
    // For a column headed "Math" the chooser shows "Math ->>"; without a second row just the arrow
    // remains.
    const std::optional<QString> chosen = chooseTarget((heading ? heading->text() : QString()) + QStringLiteral(" ->>"));
    if (!chosen)
        return;
    target->setText(*chosen);
    // The status set above still names the old target, so it is written again with the new one.
    m_status->setText(mappingStatus(col, row, *chosen));
}

} // namespace exchange::ui
