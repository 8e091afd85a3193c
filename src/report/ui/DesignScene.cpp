// The designer's canvas: the sheet of one page with its bands and views drawn by the engine, and
// the view that moves, resizes and takes dropped fields.
#include "report/ui/DesignScene.h"

#include "report/DesignDocument.h"
#include "report/Layout.h"
#include "report/Render.h"
#include "report/Report.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QUndoStack>
#include <cmath>

namespace report::ui {

namespace {

// The square is centred on a view's bottom right corner, so half of it, 3 units, stands outside
// the view.
constexpr double kHandle = 6;   // size of the resize handle, scene units
// The data key under which band and view items keep their Object pointer. The paper and margin
// rectangles set nothing there, which is how objectOf tells them apart.
constexpr int kObjectRole = 0x7a01;

const QColor kSelection(0, 120, 215);

// Page geometry in report units.
struct Sheet {
    double width, height, left, top, right, bottom;
    // The page properties are in millimetres and everything after this is in report units. With
    // the fallback values the printable width is 210 - 10 - 10 = 190 mm.
    explicit Sheet(Object *page)
        : width(page->number(QStringLiteral("PaperWidth"), 210) * kUnitsPerMm),
          height(page->number(QStringLiteral("PaperHeight"), 297) * kUnitsPerMm),
          left(page->number(QStringLiteral("LeftMargin"), 10) * kUnitsPerMm),
          top(page->number(QStringLiteral("TopMargin"), 10) * kUnitsPerMm),
          right(page->number(QStringLiteral("RightMargin"), 10) * kUnitsPerMm),
          bottom(page->number(QStringLiteral("BottomMargin"), 10) * kUnitsPerMm)
    {
    }
    double areaWidth() const { return width - left - right; }
};

// The small font of the band captions and the room a caption takes above its band: the whole
// line of the font, whose Thai marks stand higher than Latin letters.
const QFont &captionFont()
{
    // Built on the first call, when the QApplication already exists, and then kept: a later change
    // of the application font does not reach the captions.
    static const QFont f = [] {
        QFont font = QApplication::font();
        font.setPixelSize(11);
        return font;
    }();
    return f;
}

double captionSpace()
{
    static const double space = std::ceil(QFontMetricsF(captionFont()).height()) + 1;
    return space;
}

QString bandCaption(Object *band)
{
    QString kind;
    // A type that is not in the list leaves kind empty, and the caption then shows the raw type
    // name.
    for (const BandKind &k : designBandKinds())
        if (band->type() == QLatin1String(k.type))
            kind = k.caption;
    QString s = band->name() + QStringLiteral(" (") + (kind.isEmpty() ? band->type() : kind) + QLatin1Char(')');
    if (!band->dataSet().isEmpty())
        s += QStringLiteral(" : ") + band->dataSet();
    return s;
}

// A band: a tinted strip across the printable width with its caption above it. Its bottom edge
// drags to change the height.
class BandItem : public QGraphicsRectItem {
public:
    // The rectangle starts at (0, 0), so the item's position is the band's top left corner and the
    // views inside are placed relative to it. The minimum height of 1 keeps a band of no height
    // visible.
    BandItem(DesignScene *scene, Object *band, double width)
        : QGraphicsRectItem(0, 0, width, std::max(1.0, band->height())), m_scene(scene), m_band(band)
    {
        setFlag(ItemIsSelectable);
        setAcceptHoverEvents(true);
        // Stored as void *, and objectOf reads the same type back; another type here would make it
        // return nullptr.
        setData(kObjectRole, QVariant::fromValue<void *>(band));
        // A pen of width 0 is cosmetic: it stays one pixel wide at every zoom.
        setPen(QPen(QColor(150, 160, 180), 0));
        setBrush(QColor(246, 248, 252));
    }
    Object *band() const { return m_band; }

    // The caption is painted above rect(), so its room has to be part of the bounds, or Qt would
    // leave traces of it when repainting.
    QRectF boundingRect() const override { return rect().adjusted(-1, -captionSpace(), 1, 1); }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        p->setPen(isSelected() ? QPen(kSelection, 0) : pen());
        p->setBrush(brush());
        p->drawRect(rect());
        p->setFont(captionFont());
        p->setPen(isSelected() ? kSelection : QColor(90, 100, 120));
        // The baseline on a whole pixel: a small font between two pixel rows reads blurred.
        const QTransform t = p->transform();
        // The point is mapped to device pixels, rounded there and mapped back, because rounding in
        // item units would miss the pixel grid once the view is scrolled or zoomed. A baseline
        // that falls on device row 41.6 is drawn on row 42.
        const QPointF base = t.map(QPointF(0, -1 - QFontMetricsF(captionFont()).descent()));
        p->drawText(t.inverted().map(QPointF(std::round(base.x()), std::round(base.y()))), bandCaption(m_band));
    }

protected:
    bool nearBottom(const QPointF &pos) const { return std::abs(pos.y() - rect().bottom()) <= 3; }
    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override
    {
        setCursor(nearBottom(e->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    }
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        m_resizing = e->button() == Qt::LeftButton && nearBottom(e->pos());
        QGraphicsRectItem::mousePressEvent(e);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        // Bands are not movable, so a drag that began away from the bottom edge does nothing.
        if (!m_resizing)
            return;
        prepareGeometryChange();
        QRectF r = rect();
        // The rectangle's top is 0, so the cursor's y is the new height. Only the canvas changes
        // here; the document hears of it on release.
        r.setHeight(std::max(kDesignGrid, DesignDocument::snap(e->pos().y())));
        setRect(r);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override
    {
        QGraphicsRectItem::mouseReleaseEvent(e);
        // The whole drag reaches the document as one change. The width handed over is the drawn
        // one, which for a band without a width of its own is the printable width.
        if (m_resizing && std::abs(rect().height() - m_band->height()) > 1e-6)
            m_scene->document().setGeometry(m_band, QRectF(0, m_band->top(), rect().width(), rect().height()));
        m_resizing = false;
    }

private:
    DesignScene *m_scene;
    Object *m_band;
    bool m_resizing = false;
};

// A view drawn by the engine's own painter from its design display items.
class ViewItem : public QGraphicsItem {
public:
    ViewItem(DesignScene *scene, Object *view, QGraphicsItem *parent) : QGraphicsItem(parent), m_scene(scene), m_view(view)
    {
        // ItemSendsGeometryChanges is what makes Qt call itemChange for a move; without it dragged
        // views would not snap to the grid.
        setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
        setAcceptHoverEvents(true);
        setData(kObjectRole, QVariant::fromValue<void *>(view));
        setPos(view->left(), view->top());
        m_size = QSizeF(view->width(), view->height());
        // The display items are made once, here. A later change of the object shows only after the
        // scene builds a new item for it.
        Layout layout(scene->document().report(), nullptr);
        m_page.size = QSizeF(view->width() / kUnitsPerMm, view->height() / kUnitsPerMm);
        m_page.items = layout.designItems(view);
        // A hidden view is drawn faint instead of left out, so it can still be selected and
        // edited.
        setOpacity(view->visible() ? 1.0 : 0.45);
    }
    Object *object() const { return m_view; }
    QSizeF size() const { return m_size; }

    QRectF boundingRect() const override
    {
        // The handle reaches 3 units past the corner and its grab area 2 more, so the 6 units
        // added at the right and bottom hold both. A negative width or height is turned round
        // first.
        return QRectF(QPointF(0, 0), m_size).normalized().adjusted(-2, -2, kHandle, kHandle);
    }
    void paint(QPainter *p, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const QRectF r = QRectF(QPointF(0, 0), m_size).normalized();
        // The prepared items still have the old size during a resize, so only the outlines are
        // drawn until the button is released.
        if (!m_resizing)
            paintPage(*p, m_page, 96.0);
        // A view without a frame gets a dotted outline, as an empty one could not be seen on the
        // white paper.
        if (m_view->kind() != Kind::Line && !m_view->frameSides()) {
            p->setPen(QPen(QColor(170, 170, 170), 0, Qt::DotLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
        }
        if (isSelected()) {
            p->setPen(QPen(kSelection, 0, Qt::DashLine));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r);
            p->fillRect(handleRect(), kSelection);
        }
    }

protected:
    QRectF handleRect() const
    {
        const QRectF r = QRectF(QPointF(0, 0), m_size).normalized();
        // For a view of 100 by 20 the square runs from (97, 17) to (103, 23).
        return QRectF(r.right() - kHandle / 2, r.bottom() - kHandle / 2, kHandle, kHandle);
    }
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
    {
        if (change == ItemPositionChange && !m_placing) {
            // Qt asks before it moves the item and uses the returned point instead, so a dragged
            // view jumps from one grid point to the next, counted from its band's corner.
            const QPointF p = value.toPointF();
            return QPointF(DesignDocument::snap(p.x()), DesignDocument::snap(p.y()));
        }
        return QGraphicsItem::itemChange(change, value);
    }
    void hoverMoveEvent(QGraphicsSceneHoverEvent *e) override
    {
        setCursor(isSelected() && handleRect().adjusted(-2, -2, 2, 2).contains(e->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
    }
    void mousePressEvent(QGraphicsSceneMouseEvent *e) override
    {
        // The same area as in hoverMoveEvent, so the cursor shape tells what a press will do. The
        // view must already be selected: the first click selects, a later one can resize.
        m_resizing = e->button() == Qt::LeftButton && isSelected() && handleRect().adjusted(-2, -2, 2, 2).contains(e->pos());
        if (m_resizing) {
            // Accepting makes this item receive the moves and the release that follow. The base
            // handler is skipped, as it would start to drag the view.
            e->accept();
            return;
        }
        QGraphicsItem::mousePressEvent(e);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (!m_resizing) {
            QGraphicsItem::mouseMoveEvent(e);
            return;
        }
        // boundingRect depends on m_size, so the scene must be told before it changes, or its
        // index keeps the old bounds.
        prepareGeometryChange();
        const bool line = m_view->kind() == Kind::Line;
        double w = std::max(line ? 0.0 : kDesignGrid, DesignDocument::snap(e->pos().x()));
        double h = std::max(line ? 0.0 : kDesignGrid, DesignDocument::snap(e->pos().y()));
        // A line of 80 by 0 dragged to (100, 32) becomes 100 by 0; one of 0 by 80 becomes 0 by 32.
        if (line && !m_view->flag(QStringLiteral("Diagonal"))) // a straight line keeps its direction
            (m_size.height() == 0 ? h : w) = 0;
        m_size = QSizeF(w, h);
        update();
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e) override
    {
        if (m_resizing) {
            m_resizing = false;
            if (m_size != QSizeF(m_view->width(), m_view->height()))
                m_scene->document().setGeometry(m_view, QRectF(m_view->left(), m_view->top(), m_size.width(), m_size.height()));
            update();
            return;
        }
        QGraphicsItem::mouseReleaseEvent(e);
    }

private:
    DesignScene *m_scene;
    Object *m_view;
    // The size shown on the canvas. It runs ahead of the object's own size during a resize, until
    // mouseReleaseEvent hands it to the document.
    QSizeF m_size;
    PreparedPage m_page;
    bool m_resizing = false;
    bool m_placing = false;
};
} // namespace

Object *DesignScene::objectOf(const QGraphicsItem *item)
{
    return item ? static_cast<Object *>(item->data(kObjectRole).value<void *>()) : nullptr;
}

// ---------------------------------------------------------------- scene

DesignScene::DesignScene(DesignDocument &document, QObject *parent) : QGraphicsScene(parent), m_document(document) {}

// Makes all items anew from the document. Item pointers obtained earlier, from itemFor for
// example, are dangling afterwards.
void DesignScene::rebuild(Object *page)
{
    // The selection is remembered by object, because clear() deletes the items. The pointers serve
    // only as lookup keys below, so an object that has left the page is simply not found.
    QList<Object *> selected;
    for (QGraphicsItem *i : selectedItems())
        if (Object *o = objectOf(i))
            selected << o;
    // Clearing and reselecting would otherwise send selectionChanged for each intermediate state.
    // The earlier blocking state is put back on both ways out.
    const bool blocked = blockSignals(true);
    clear();
    m_items.clear();
    m_page = page;
    if (!page) {
        blockSignals(blocked);
        return;
    }
    const Sheet s(page);
    DesignDocument &doc = m_document;
    // Bands stack at their design places; the sheet grows to hold them.
    double bottom = s.height;
    // With a paper height of 1000, margins of 40 and a band at 950 that is 60 high, the sheet
    // becomes 40 + 950 + 60 + 40 = 1090 high.
    for (Object *b : doc.bands(page))
        bottom = std::max(bottom, s.top + b->top() + b->height() + s.bottom);
    auto *paper = addRect(0, 0, s.width, bottom, QPen(QColor(120, 120, 120), 0), Qt::white);
    // Negative z values keep the paper behind the margin frame and both behind the bands, which
    // stay at 0.
    paper->setZValue(-2);
    auto *margins = addRect(s.left, s.top, s.areaWidth(), bottom - s.top - s.bottom, QPen(QColor(200, 200, 210), 0, Qt::DashLine));
    margins->setZValue(-1);
    for (Object *b : doc.bands(page)) {
        auto *bi = new BandItem(this, b, b->width() > 0 ? b->width() : s.areaWidth());
        bi->setPos(s.left, s.top + b->top());
        addItem(bi);
        m_items.insert(b, bi);
        // Each view is a child item of its band: it moves with the band, is deleted with it and
        // needs no addItem.
        for (const auto &c : b->children())
            if (c->isView())
                m_items.insert(c.get(), new ViewItem(this, c.get(), bi));
    }
    setSceneRect(QRectF(-20, -20, s.width + 40, bottom + 40));
    for (Object *o : selected)
        if (QGraphicsItem *i = m_items.value(o))
            i->setSelected(true);
    blockSignals(blocked);
}

QPointF DesignScene::bandOrigin(Object *band) const
{
    // Before a page is shown the band's own page gives the margins. The sum must match the
    // position rebuild gives the band item.
    const Sheet s(m_page ? m_page : band->page());
    return QPointF(s.left, s.top + band->top());
}

Object *DesignScene::bandAt(const QPointF &scenePos) const
{
    if (!m_page)
        return nullptr;
    for (Object *b : m_document.bands(m_page)) {
        const QGraphicsItem *i = m_items.value(b);
        // The item's bounds include the caption, which is cut off here: a point on a caption does
        // not count as inside that band.
        if (i && i->sceneBoundingRect().adjusted(0, captionSpace(), 0, 0).contains(scenePos))
            return b;
    }
    return nullptr;
}

void DesignScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The base class goes first: it passes the release to the item, so a finished resize is in the
    // document before positions are compared.
    QGraphicsScene::mouseReleaseEvent(event);
    // Views dragged to a new place: one undo step for all of them.
    QList<QPair<Object *, QRectF>> moved;
    // Until now a drag has moved only the items. Objects and rectangles are collected before the
    // first change to the document, and no item is used after that.
    for (QGraphicsItem *i : selectedItems()) {
        auto *v = dynamic_cast<ViewItem *>(i);
        if (!v)
            continue;
        Object *o = v->object();
        if (std::abs(v->pos().x() - o->left()) > 1e-6 || std::abs(v->pos().y() - o->top()) > 1e-6)
            moved.append({o, QRectF(v->pos(), QSizeF(o->width(), o->height()))});
    }
    // Leaving here on a plain click keeps an empty macro off the undo stack.
    if (moved.isEmpty())
        return;
    QUndoStack &stack = m_document.undoStack();
    stack.beginMacro(QStringLiteral("ย้าย"));
    for (const auto &m : moved)
        m_document.setGeometry(m.first, m.second);
    stack.endMacro();
}

// ---------------------------------------------------------------- view

DesignView::DesignView(DesignCommands &commands, DesignScene *scene) : QGraphicsView(scene), m_commands(commands)
{
    setAcceptDrops(true);
    setDragMode(QGraphicsView::RubberBandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setBackgroundBrush(QColor(210, 214, 220));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void DesignView::keyPressEvent(QKeyEvent *event)
{
    // Ctrl and Shift combine: Ctrl+Shift+Right widens the selection by 1 unit. Arrow keys do not
    // reach the base class, so they never scroll the canvas.
    const double step = event->modifiers() & Qt::ControlModifier ? 1 : kDesignGrid;
    double dx = 0, dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_Delete:
        m_commands.deleteSelected();
        return;
    default:
        QGraphicsView::keyPressEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        m_commands.resizeSelectedBy(dx, dy);
    else
        m_commands.moveSelectedBy(dx, dy);
}

void DesignView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void DesignView::dragMoveEvent(QDragMoveEvent *event)
{
    // Needed besides dragEnterEvent: the base class would pass the move to the scene, where no
    // item accepts drops, and the drag would be refused.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void DesignView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasText())
        return;
    // The event gives a position in the viewport, while dropField expects scene coordinates. The
    // drop is accepted only when an object came of it.
    if (m_commands.dropField(event->mimeData()->text(), mapToScene(event->position().toPoint())))
        event->acceptProposedAction();
}

} // namespace report::ui
