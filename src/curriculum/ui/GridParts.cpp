/*
 * Draws a row of header panels over a data grid and supplies the cell editors and row buttons that
 * go with it. The band's column list is the source for the grid's columns, delegates and widths,
 * so panels and cells stay aligned. Changes to the list pass through apply(), which sets up the
 * grid once it has a dataset model, and then relayout(), which computes the widths again; painting
 * uses the same widths. The navigator runs its button actions on a dataset through guarded(),
 * which turns database errors into a message and a false result.
 */
#include "curriculum/ui/GridParts.h"
#include "curriculum/ui/CurriculumIds.h"
#include "curriculum/ui/Log.h"
#include "db/Dataset.h"
#include "ui/DataGrid.h"
#include "ui/MessageDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

namespace curriculum::ui {

// ---------------------------------------------------------------- HeaderBand

int headerWidthFor(const QWidget *widget, const QStringList &title, const QString &group, int groupColumns)
{
    // Each title line needs its own width plus the padding. A group caption is shared by its
    // panels and the division rounds up: a 100 px caption with 12 px padding over 3 columns gives
    // (112 + 2) / 3 = 38, and 3 × 38 = 114 holds it, where 37 would leave 111.
    const QFontMetrics fm = widget->fontMetrics();
    const int pad = fm.horizontalAdvance(QLatin1Char('0')) + 4;
    int w = 0;
    for (const QString &line : title)
        w = std::max(w, fm.horizontalAdvance(line) + pad);
    if (!group.isEmpty())
        w = std::max(w, (fm.horizontalAdvance(group) + pad + groupColumns - 1) / std::max(1, groupColumns));
    return w;
}

QColor TintDelegate::tint()
{
    return QColor(0xff, 0xf4, 0xd6);
}

void TintDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call fills the option from the index, background included, so the tint has to be
    // set after it.
    QStyledItemDelegate::initStyleOption(option, index);
    option->backgroundBrush = tint();
}

HeaderBand::HeaderBand(::ui::DataGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid)
{
    // The band takes the place of the grid's own title row. Its vertical size policy is fixed, so
    // its height follows sizeHint(), and a change that alters the hint needs updateGeometry().
    grid->horizontalHeader()->hide();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void HeaderBand::setColumns(const QList<HeaderColumn> &columns)
{
    m_columns = columns;
    apply();
    updateGeometry();
    update();
}

// A control under a dropped panel is hidden and taken out of m_widgets but not deleted; it stays a
// child of the band. Once out of the hash it no longer adds to the height.
void HeaderBand::removeColumns(const QStringList &fields)
{
    QList<HeaderColumn> kept;
    for (const HeaderColumn &c : std::as_const(m_columns))
        if (!fields.contains(c.field, Qt::CaseInsensitive))
            kept << c;
        else if (QWidget *w = m_widgets.take(c.field))
            w->hide();
    setColumns(kept);
}

void HeaderBand::setTitle(const QString &field, const QStringList &title)
{
    for (HeaderColumn &c : m_columns)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0)
            c.title = title;
    update();
}

// relayout() finds the control by the column's exact field text, so the field must be spelled here
// as it is in the column list.
void HeaderBand::setCellWidget(const QString &field, QWidget *widget)
{
    widget->setParent(this);
    m_widgets.insert(field, widget);
    updateGeometry();
    relayout();
}

void HeaderBand::apply()
{
    QList<::ui::DatasetModel::Column> cols;
    for (const HeaderColumn &c : std::as_const(m_columns))
        cols.append({c.field, c.title.join(QLatin1Char(' ')), c.readOnly});
    // Until the grid has a dataset model there is nothing to give columns to; only the layout
    // runs, and apply() must be called again after the dataset is set.
    if (m_grid->datasetModel()) {
        m_grid->setColumns(cols);
        for (int i = 0; i < m_columns.size(); ++i) {
            // A view does not own its delegates, so the previous one is deleted here, after its
            // replacement is in place. A null delegate returns the column to the grid's default. A
            // pick list wins over the tint when a column has both.
            QAbstractItemDelegate *old = m_grid->itemDelegateForColumn(i);
            QAbstractItemDelegate *own = nullptr;
            if (!m_columns[i].pickList.isEmpty())
                own = new PickListDelegate(m_columns[i].pickList, m_grid);
            else if (m_columns[i].tinted)
                own = new TintDelegate(m_grid);
            m_grid->setItemDelegateForColumn(i, own);
            delete old;
        }
    }
    relayout();
}

int HeaderBand::left() const
{
    // Panels start where the grid's first column does: past its frame and, when shown, its row
    // header.
    return m_grid->frameWidth() + (m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0);
}

int HeaderBand::lineHeight() const { return fontMetrics().height() + 2; }

bool HeaderBand::hasGroups() const
{
    for (const HeaderColumn &c : m_columns)
        if (!c.group.isEmpty())
            return true;
    return false;
}

QList<int> HeaderBand::widths() const
{
    QList<int> out;
    int fixed = 0, stretch = -1;
    for (int i = 0; i < m_columns.size(); ++i) {
        out << m_columns[i].width;
        if (m_columns[i].stretch)
            stretch = i;
        else
            fixed += m_columns[i].width;
    }
    if (stretch >= 0) {
        // The stretch column gets what is left beside the others and a vertical scroll bar, but
        // never less than its own width. With a 400 px band, left 1, fixed 70 and a 17 px scroll
        // bar the room is 308, so a 260 px column grows to 308; at 300 px the room is 208 and it
        // stays at 260.
        const int room = width() - left() - fixed - m_grid->verticalScrollBar()->sizeHint().width() - 4;
        out[stretch] = std::max(m_columns[stretch].width, room);
    }
    return out;
}

int HeaderBand::totalWidth() const
{
    int w = 0;
    for (const HeaderColumn &c : m_columns)
        w += c.width;
    return w;
}

// With a 16 px font a line is 18 px: two title lines give 40, a group row makes it 60 and a row of
// controls 86. The paint code subtracts the same amounts, so the figures must change together.
QSize HeaderBand::sizeHint() const
{
    int lines = 1;
    for (const HeaderColumn &c : m_columns)
        lines = std::max(lines, int(c.title.size()));
    int h = lines * lineHeight() + 4;
    if (hasGroups())
        h += lineHeight() + 2;
    bool widgets = false;
    for (const auto &w : m_widgets)
        widgets |= !w.isNull();
    if (widgets)
        h += fontMetrics().height() + 10;
    return {left() + totalWidth(), h};
}

void HeaderBand::relayout()
{
    const QList<int> ws = widths();
    int x = left();
    const QSize hint = sizeHint();
    int widgetHeight = fontMetrics().height() + 8;
    for (int i = 0; i < m_columns.size(); ++i) {
        m_grid->setColumnWidth(i, ws[i]);
        if (QWidget *w = m_widgets.value(m_columns[i].field)) {
            // The control sits at the bottom of its panel with one pixel free on each side. In an
            // 86 px band with a 16 px font it is 24 px high and starts at 61. show() is needed
            // because a child added to a visible parent stays hidden.
            w->setGeometry(x + 1, hint.height() - widgetHeight - 1, ws[i] - 2, widgetHeight);
            w->show();
        }
        x += ws[i];
    }
    update();
}

void HeaderBand::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void HeaderBand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QList<int> ws = widths();
    const int lh = lineHeight();
    const int groupH = hasGroups() ? lh + 2 : 0;
    bool widgets = false;
    for (const auto &w : m_widgets)
        widgets |= !w.isNull();
    // Titles are centred above the row of controls, so the space kept for it is left out even in
    // panels without a control.
    const int bottom = height() - (widgets ? fontMetrics().height() + 10 : 0);
    p.setPen(palette().color(QPalette::Mid));
    int x = left();
    for (int i = 0; i < m_columns.size();) {
        const HeaderColumn &c = m_columns[i];
        if (!c.group.isEmpty()) {
            int j = i, w = 0;
            // A caption spans neighbouring columns with the same group; the same group appearing
            // again after another column gets a caption of its own.
            while (j < m_columns.size() && m_columns[j].group == c.group)
                w += ws[j++];
            const QRect r(x, 0, w - 1, groupH - 1);
            p.fillRect(r, palette().button());
            p.drawRect(r);
            p.setPen(palette().color(QPalette::ButtonText));
            p.drawText(r, Qt::AlignCenter, c.group);
            // The pen is shared by frames and text, so it goes back to the frame colour before the
            // next drawRect().
            p.setPen(palette().color(QPalette::Mid));
            for (int k = i; k < j; ++k) {
                const QRect cell(x, groupH, ws[k] - 1, height() - groupH - 1);
                p.fillRect(cell, palette().button());
                p.drawRect(cell);
                p.setPen(palette().color(QPalette::ButtonText));
                p.drawText(QRect(x, groupH, ws[k], bottom - groupH), Qt::AlignCenter, m_columns[k].title.join(QLatin1Char('\n')));
                p.setPen(palette().color(QPalette::Mid));
                x += ws[k];
            }
            i = j;
            continue;
        }
        const QRect cell(x, 0, ws[i] - 1, height() - 1);
        p.fillRect(cell, palette().button());
        p.drawRect(cell);
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(QRect(x, 0, ws[i], bottom), Qt::AlignCenter, c.title.join(QLatin1Char('\n')));
        p.setPen(palette().color(QPalette::Mid));
        x += ws[i];
        ++i;
    }
}

// ---------------------------------------------------------------- PickListDelegate

QWidget *PickListDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    // Being editable lets the cell take text outside the list, and lets setEditorData() show a
    // stored value the list does not have.
    box->setEditable(true);
    box->addItems(m_values);
    return box;
}

void PickListDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    static_cast<QComboBox *>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
}

void PickListDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
}

// ---------------------------------------------------------------- Navigator

Navigator::Navigator(QWidget *parent) : QWidget(parent)
{
    setObjectName(ids::Navigator);
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    // The name serves as object name and as the key by which the handlers below, setChooser() and
    // button() find the button, so these must agree.
    const struct { const char *name, *text, *tip; } items[] = {
        {"first", "|◀", "แรกสุด"}, {"prior", "◀", "ก่อนหน้า"}, {"next", "▶", "ถัดไป"}, {"last", "▶|", "ท้ายสุด"},
        {"insert", "+", "เพิ่ม"},  {"delete", "−", "ลบ"},      {"post", "✓", "บันทึก"}, {"refresh", "↻", "ปรับปรุง"},
    };
    for (const auto &it : items) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(it.name));
        b->setText(QString::fromUtf8(it.text));
        b->setToolTip(QString::fromUtf8(it.tip));
        b->setAutoRaise(false);
        b->setMinimumWidth(28);
        lay->addWidget(b);
        m_buttons.insert(QLatin1String(it.name), b);
    }
    lay->addStretch();
    const auto on = [this](const char *name, std::function<void(db::Dataset &)> work) {
        connect(m_buttons.value(QLatin1String(name)), &QToolButton::clicked, this, [this, work] {
            // The dataset is looked up at the click, so a later setDataset() takes effect without
            // new connections, and a missing, destroyed or closed dataset makes the click do
            // nothing.
            if (m_ds && m_ds->isOpen())
                guarded(window(), [&] { work(*m_ds); });
        });
    };
    on("first", [](db::Dataset &d) { d.first(); });
    on("prior", [](db::Dataset &d) { d.prior(); });
    on("next", [](db::Dataset &d) { d.next(); });
    on("last", [](db::Dataset &d) { d.last(); });
    on("insert", [this](db::Dataset &d) {
        // The flag is a local passed by pointer, so a slot must be connected directly and answer
        // before it returns. With no slot connected the insert goes ahead.
        bool allowed = true;
        emit insertRequested(&allowed);
        if (allowed)
            d.insert();
    });
    on("delete", [this](db::Dataset &d) {
        if (!d.isEmpty() && ::ui::confirm(QStringLiteral("ต้องการลบข้อมูลนี้"), window()))
            d.remove();
    });
    on("post", [](db::Dataset &d) {
        if (d.isEditing())
            d.post();
    });
    on("refresh", [](db::Dataset &d) { d.refresh(); });
}

void Navigator::setDataset(db::Dataset *dataset) { m_ds = dataset; }

void Navigator::setChooser(bool chooser)
{
    for (const char *n : {"insert", "delete", "post"})
        m_buttons.value(QLatin1String(n))->setVisible(!chooser);
}

QToolButton *Navigator::button(const QString &name) const { return m_buttons.value(name); }

// An Abort ends the work quietly, while an Error is logged and shown; both return false.
// Exceptions of other types pass on to the caller.
bool Navigator::guarded(QWidget *parent, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const db::Abort &) {
        return false;
    } catch (const db::Error &e) {
        core::logCaught(lcCurriculumUi, QStringLiteral("Navigator::guarded"), e);
        QMessageBox::warning(parent, QStringLiteral("ผิดพลาด"), e.message());
        return false;
    }
}

} // namespace curriculum::ui
