/*
 * Runs a typed search against the database and shows the matches in a grid. A search has two
 * steps: searchStudents looks for the text, then foundStudents reads back the lines it found.
 * These are kept in m_rows in grid order, which lets chosen() go from the current row straight to
 * its record. Searching, showing and resizing all end in fitColumns, which also puts the caption
 * above the header back in place.
 */
#include "shell/ui/FindStudentDialog.h"
#include "shell/ui/ShellIds.h"
#include "shell/ui/Log.h"

#include "db/Database.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shell {

FindStudentDialog::FindStudentDialog(db::Database &db, int academicYear, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_db(db), m_year(academicYear)
{
    setObjectName(ids::findstudent::Dialog);
    setFixedSize(900, 520);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *close = new QPushButton(QStringLiteral("ออก"));
    m_text = new QLineEdit;
    m_text->setPlaceholderText(QStringLiteral("เลขประจำตัว เลขประจำตัวประชาชน หรือ ชื่อ"));
    auto *find = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), QString());
    find->setToolTip(QStringLiteral("ค้นหา"));
    top->addWidget(close);
    top->addWidget(m_text, 1);
    top->addWidget(find);
    outer->addLayout(top);

    // "กำลังศึกษา" stands over the class, room and number columns.
    auto *spanRow = new QWidget;
    // This row has no layout, because placeSpanCaption sets the label's position and width by
    // hand. The height of 22 is repeated there and must be changed in both places.
    spanRow->setFixedHeight(22);
    m_span = new QLabel(QStringLiteral("กำลังศึกษา"), spanRow);
    m_span->setAlignment(Qt::AlignCenter);
    m_span->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(spanRow);

    m_grid = new QTableWidget(0, 7);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("รุ่นปีการศึกษา"), QStringLiteral("ชั้น"), QStringLiteral("ห้อง"),
                                       QStringLiteral("เลขที่"), QStringLiteral("เลขประจำตัว\r\nนักเรียน"),
                                       QStringLiteral("เลขประจำตัว\r\nประชาชน"), QStringLiteral("ชื่อ-นามสกุล")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    outer->addWidget(m_grid, 1);

    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(find, &QPushButton::clicked, this, &FindStudentDialog::search);
    connect(m_text, &QLineEdit::returnPressed, this, &FindStudentDialog::search);
    // A double-click is OK, also on an empty grid.
    m_grid->viewport()->installEventFilter(this);
    // Dragging a column border, or any other width change, moves the caption along with its
    // columns.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placeSpanCaption(); });
}

// An empty text, or an error from searchStudents, returns before m_rows is touched, so the former
// result stays in the grid and can still be chosen.
void FindStudentDialog::search()
{
    const QString text = m_text->text();
    if (text.isEmpty())
        return;
    try {
        searchStudents(m_db, text, m_year);
    } catch (const db::Error &e) {
        core::logCaught(lcShellUi, QStringLiteral("FindStudentDialog::search"), e);
        QMessageBox::warning(this, windowTitle(), e.message());
        return;
    }
    m_rows = foundStudents(m_db);
    m_grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const FoundStudent &f = m_rows[r];
        const QStringList cells = {f.scYear, f.className, f.room, f.number.isNull() ? QString() : f.number.toString(),
                                   f.license, f.idCode, f.calName};
        for (int c = 0; c < cells.size(); ++c)
            m_grid->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // Selecting the row also makes it the current one, so chosen() has an answer before the user
    // clicks anything.
    if (!m_rows.isEmpty())
        m_grid->selectRow(0);
    fitColumns();
}

bool FindStudentDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Mouse events of a table go to its viewport, not to the table itself, so the filter sits
    // there. Returning true keeps the double-click from the grid.
    if (watched == m_grid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

std::optional<FoundStudent> FindStudentDialog::chosen() const
{
    // currentRow is -1 when no cell is current, as on a grid that was never filled. Callers must
    // therefore expect an empty result even after the dialog was accepted.
    const int r = m_grid->currentRow();
    if (r < 0 || r >= m_rows.size())
        return std::nullopt;
    return m_rows[r];
}

void FindStudentDialog::fitColumns()
{
    // Each column as wide as its caption or its text; the name takes the rest of the grid.
    m_grid->resizeColumnsToContents();
    int used = 0;
    for (int c = 0; c < 6; ++c)
        used += m_grid->columnWidth(c);
    // With a viewport 880 wide and 500 used by the first six columns, the name column gets 380. If
    // its text needs 420 it keeps 420, and the grid scrolls sideways.
    m_grid->setColumnWidth(6, qMax(m_grid->columnWidth(6), m_grid->viewport()->width() - used));
    placeSpanCaption();
}

void FindStudentDialog::placeSpanCaption()
{
    QHeaderView *h = m_grid->horizontalHeader();
    // The header begins inside the grid's frame, hence frameWidth. With a frame of 1 and a first
    // column of 100 the caption starts at 101, and three columns of 50 make it 150 wide. The sum
    // relies on the hidden vertical header, which takes no room at the left.
    const int x = m_grid->frameWidth() + h->sectionViewportPosition(1);
    const int w = h->sectionSize(1) + h->sectionSize(2) + h->sectionSize(3);
    m_span->setGeometry(x, 0, w, 22);
}

void FindStudentDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a dialog that is a window of its own is centred on the screen; one embedded in another
    // widget stays where its parent put it.
    if (parentWidget() == nullptr || isWindow()) {
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    fitColumns();
}

void FindStudentDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitColumns();
}

} // namespace shell
