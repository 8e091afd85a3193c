/*
 * Builds a page that shows a dataset in a grid beneath a header painted by hand. The leaf cells of
 * the view's header tree, taken in order, become both the grid's columns and the delegate's list,
 * so a column index names the same cell in each. On a resize or show the panel lays its cells out
 * over the new width, and the widths it returns are set on the grid, whose own horizontal header
 * is hidden. Panel and delegate refer into the page's copy of the view, so that copy must stay
 * unchanged once the page is built.
 */
#include "classwin/ui/ListPage.h"

#include "ui/CellDelegate.h"
#include "ui/DataGrid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace classwin {

namespace {

const QColor GridBackground(250, 250, 230);
// Used both to place the box and to keep the cell's text clear of it.
const int EditWidth = 34;

} // namespace

// Colours, fonts and pick lists of the view's columns.
class ColumnDelegate : public ui::CellDelegate {
public:
    // The cells are in column order and not owned; they must outlive the delegate.
    ColumnDelegate(QList<const HeaderCell *> cells, QObject *parent)
        : ui::CellDelegate(parent), m_cells(std::move(cells))
    {
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const HeaderCell *c = cellOf(index);
        // Kept apart from the list's contents: an empty replacement still gives a combo box, with
        // nothing to choose, while an empty list in the view itself falls through to the base
        // editor.
        const bool replaced = c && m_pickLists.contains(c->field);
        if (c && (replaced || !c->pickList.isEmpty())) {
            auto *combo = new QComboBox(parent);
            // Editable, so a value outside the list can be typed, and setCurrentText can show a
            // stored one that the list lacks.
            combo->setEditable(true);
            combo->addItems(replaced ? m_pickLists.value(c->field) : c->pickList);
            return combo;
        }
        return ui::CellDelegate::createEditor(parent, option, index);
    }
    // Read when an editor is created, so a box already open keeps its items. The key is
    // case-sensitive and must be spelt as in the header cell.
    void setPickList(const QString &field, const QStringList &values) { m_pickLists.insert(field, values); }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setCurrentText(index.data(Qt::EditRole).toString());
            return;
        }
        ui::CellDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            model->setData(index, combo->currentText());
            return;
        }
        ui::CellDelegate::setModelData(editor, model, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base fills the option first, so the colours and font set below win over its own.
        ui::CellDelegate::initStyleOption(option, index);
        const HeaderCell *c = cellOf(index);
        if (!c)
            return;
        if (c->colour.isValid())
            option->backgroundBrush = c->colour;
        if (c->field.compare(QLatin1String("STMEMO"), Qt::CaseInsensitive) == 0) {
            option->palette.setColor(QPalette::Text, Qt::red);
            option->font.setPixelSize(13);
        }
    }

private:
    const HeaderCell *cellOf(const QModelIndex &index) const
    {
        // An invalid index has column -1 and gives null, which callers treat as a column without
        // special looks or lists.
        return index.column() >= 0 && index.column() < m_cells.size() ? m_cells[index.column()] : nullptr;
    }
    QList<const HeaderCell *> m_cells;
    QHash<QString, QStringList> m_pickLists; // field → values that replace the view's own list
};

namespace {

// The row indicator: a mark at the current row, no row numbers (they would not fit its width).
// Its width is fixed, so the grid need not measure the numbers of a few hundred rows whenever its
// rows change (what a header does to find its size).
class RowIndicator : public QHeaderView {
public:
    RowIndicator(int width, QWidget *parent) : QHeaderView(Qt::Vertical, parent) { setFixedWidth(width); }
    QSize sizeHint() const override { return {width(), defaultSectionSize()}; }

protected:
    // Draws the whole section without calling the base class, which is what keeps the row numbers
    // out.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();
        painter->fillRect(rect, palette().color(QPalette::Button));
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        // The mark depends on the parent given at construction being the item view.
        const auto *view = qobject_cast<const QAbstractItemView *>(parentWidget());
        if (view && view->currentIndex().isValid() && view->currentIndex().row() == logicalIndex) {
            const QPointF c = QRectF(rect).center();
            // A triangle pointing right, 5 wide and 9 high: a centre of (10, 11) gives (7.5, 6.5),
            // (12.5, 11) and (7.5, 15.5).
            const QPointF tip[3] = {{c.x() - 2.5, c.y() - 4.5}, {c.x() + 2.5, c.y()}, {c.x() - 2.5, c.y() + 4.5}};
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(palette().color(QPalette::ButtonText));
            painter->drawPolygon(tip, 3);
        }
        painter->restore();
    }
};

// Walks the tree depth first and appends the cells that carry a field: a group of A and B, a blank
// cell, then C give columns 0, 1 and 2. The pointers lead into the list passed in, which must not
// be changed or freed while they are in use.
void leaves(const QList<HeaderCell> &cells, QList<const HeaderCell *> &out)
{
    for (const HeaderCell &c : cells) {
        if (c.isGroup())
            leaves(c.children, out);
        else if (!c.field.isEmpty())
            out << &c;
    }
}

} // namespace

HeaderPanel::HeaderPanel(const ListView &view, QWidget *parent) : QWidget(parent), m_view(view)
{
    setFixedHeight(view.headerHeight);
    // A std::function because the lambda calls itself; it captures by reference and is used only
    // within this constructor.
    std::function<void(const QList<HeaderCell> &)> edits = [&](const QList<HeaderCell> &cells) {
        for (const HeaderCell &c : cells) {
            if (!c.editName.isEmpty()) {
                auto *e = new QLineEdit(this);
                e->setObjectName(c.editName);
                e->setAlignment(Qt::AlignCenter);
                m_edits.insert(c.editName, e);
            }
            // Runs for groups and leaves alike, so a box may sit in a cell at either level.
            edits(c.children);
        }
    };
    edits(view.cells);
}

QSize HeaderPanel::sizeHint() const
{
    return QSize(800, m_view.headerHeight);
}

// Must run after a width change and before painting, since paintEvent draws only what is stored
// here. The caller has to apply the returned widths to the grid.
QList<int> HeaderPanel::relayout()
{
    m_placed = layoutHeader(m_view, width(), height());
    for (const PlacedCell &p : std::as_const(m_placed)) {
        if (QLineEdit *e = m_edits.value(p.cell->editName)) {
            const QRect r = p.rect;
            // With a cell at x 100, 80 wide and 24 high, right() is 179, so the box starts at 143,
            // ends at 176 and is 20 high.
            e->setGeometry(r.right() - EditWidth - 2, r.top() + 2, EditWidth, r.height() - 4);
        }
    }
    update();
    return columnWidths(m_placed);
}

void HeaderPanel::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    const QColor base = palette().color(QPalette::Button);
    for (const PlacedCell &pc : std::as_const(m_placed)) {
        const HeaderCell &c = *pc.cell;
        // One pixel short at the right and bottom, so the dark edge lies inside the cell and the
        // last pixel row and column show only the fill. A cell one pixel wide or less is skipped
        // below.
        const QRect r = pc.rect.adjusted(0, 0, -1, -1);
        // A key in a room box repaints the panel under the box alone: the other cells (their
        // texts laid out anew each time) are left as they are. A cell draws within its rect.
        if (r.width() <= 0 || !event->region().intersects(pc.rect))
            continue;
        p.fillRect(pc.rect, c.colour.isValid() ? c.colour : base);
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        // Drawn after the light edges, so dark wins at the corners they share.
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
        if (c.text.isEmpty())
            continue;
        p.setPen(palette().color(QPalette::ButtonText));
        QRect textRect = r.adjusted(2, 1, -2, -1);
        // For a cell at x 100 and 80 wide the text ends at 138, clear of the box that starts at
        // 143.
        if (!c.editName.isEmpty())
            textRect.setRight(textRect.right() - EditWidth - 4);
        if (c.upright) {
            p.save();
            p.translate(r.left(), r.bottom());
            p.rotate(-90);
            p.drawText(QRect(2, 0, r.height() - 4, r.width()), Qt::AlignCenter | Qt::TextWordWrap, c.text);
            p.restore();
        } else {
            p.drawText(textRect, Qt::AlignCenter, c.text);
        }
    }
}

ListPage::ListPage(const ListView &view, db::Dataset *students, QWidget *parent) : QWidget(parent), m_view(view)
{
    setObjectName(view.page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Given the member, not the parameter: the panel keeps a reference, and the caller's view may
    // not live as long as the page.
    m_header = new HeaderPanel(m_view, this);
    layout->addWidget(m_header);
    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(view.grid);
    // The indicator goes in before the model, so that it follows a reset of the list before the
    // grid puts the selection back.
    auto *indicator = new RowIndicator(view.cells.first().width, m_grid);
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->setVerticalHeader(indicator);
    QList<const HeaderCell *> cells;
    leaves(m_view.cells, cells);
    QList<ui::DatasetModel::Column> columns;
    for (const HeaderCell *c : std::as_const(cells))
        columns.append({c->field, c->text, c->readOnly});
    m_grid->setDataset(students, columns);
    m_delegate = new ColumnDelegate(cells, m_grid);
    // The view does not take ownership of a delegate; the grid is its parent and deletes it.
    m_grid->setItemDelegate(m_delegate);
    m_grid->horizontalHeader()->hide();
    // No frame: the columns start right after the indicator, under their header cells.
    m_grid->setFrameShape(QFrame::NoFrame);
    // Comes after setDataset because a view gets its selection model together with its model. The
    // indicator is repainted whole, which clears the mark at the old row as well as drawing the
    // new one.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, m_grid->verticalHeader(),
            [h = m_grid->verticalHeader()] { h->viewport()->update(); });
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Always shown, so the width left for the columns does not change with the number of rows.
    m_grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = m_grid->palette();
    pal.setColor(QPalette::Base, GridBackground);
    m_grid->setPalette(pal);
    if (view.roomView)
        m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    layout->addWidget(m_grid, 1);
    if (!view.note.isEmpty()) {
        m_note = new QLabel(view.note, this);
        m_note->setFixedHeight(29);
        layout->addWidget(m_note);
    }
}

void ListPage::setPickList(const QString &field, const QStringList &values)
{
    m_delegate->setPickList(field, values);
}

void ListPage::sizeColumns()
{
    // The header's width is the page's; the blank cells stand over the row indicator and the
    // scroll bar.
    // A column's width leaves out the grid line; a Qt section holds its line, hence the + 1.
    const QList<int> widths = m_header->relayout();
    // Widths are matched to columns by position, so both must follow the leaf order. A width of 40
    // becomes a section of 41.
    for (int i = 0; i < widths.size(); ++i)
        m_grid->setColumnWidth(i, widths[i] + 1);
}

void ListPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    sizeColumns();
}

// Covers a show that brings no resize event with it.
void ListPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    sizeColumns();
}

} // namespace classwin
