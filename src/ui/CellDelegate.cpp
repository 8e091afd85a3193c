#include "ui/CellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCache>
#include <QPainter>

#include <cstring>

namespace ui {

namespace {

// The palette's group the style draws a cell of this state with.
QPalette::ColorGroup paletteGroup(QStyle::State state)
{
    return !(state & QStyle::State_Enabled) ? QPalette::Disabled
        : (state & QStyle::State_Active)    ? QPalette::Active
                                            : QPalette::Inactive;
}

// Everything of the option that the style's drawing of a cell reads, and the ground it is drawn
// on, packed as raw numbers (the key is made for every cell a repaint draws).
QString pictureKey(const QStyleOptionViewItem &o, qreal ratio, QRgb ground, const QString &fontKey)
{
    const QPalette::ColorGroup g = paletteGroup(o.state);
    QString key;
    key.reserve(o.text.size() + fontKey.size() + 48);
    const auto put = [&key](quint32 v) {
        key += QChar(ushort(v & 0xffffu));
        key += QChar(ushort(v >> 16));
    };
    put(quint32(o.text.size()));
    key += o.text;
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText, QPalette::Highlight,
                                           QPalette::Base, QPalette::Window, QPalette::WindowText})
        put(o.palette.color(g, role).rgba());
    quint64 ratioBits = 0;
    static_assert(sizeof ratioBits == sizeof ratio);
    std::memcpy(&ratioBits, &ratio, sizeof ratio);
    for (const quint32 v :
         {quint32(o.rect.width()), quint32(o.rect.height()), quint32(ratioBits), quint32(ratioBits >> 32),
          quint32(o.state), quint32(o.features), quint32(o.displayAlignment), quint32(o.textElideMode),
          quint32(o.direction), quint32(o.viewItemPosition), quint32(o.backgroundBrush.style()),
          o.backgroundBrush.color().rgba(), ground})
        put(v);
    key += fontKey;
    return key;
}

// The pictures of every grid's cells, shared (their keys hold all that the drawing reads).
QCache<QString, QImage> &pictures()
{
    static QCache<QString, QImage> kept(24 * 1024 * 1024); // bytes: some 3,000 cells of 90 by 22 pixels
    return kept;
}

} // namespace

CellDelegate::CellDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const auto *view = qobject_cast<const QAbstractItemView *>(opt.widget);
    const QBrush base = view ? view->viewport()->palette().brush(view->viewport()->backgroundRole()) : QBrush();
    // A selected cell is kept too (the current row of a list the registrar filters, typed into
    // elsewhere): the style fills it with the palette's highlight, a plain colour in its key.
    const bool plainHighlight = !(opt.state & QStyle::State_Selected) ||
        opt.palette.brush(paletteGroup(opt.state), QPalette::Highlight).style() == Qt::SolidPattern;
    const bool plain = m_keeps && view && !view->alternatingRowColors() && base.style() == Qt::SolidPattern &&
        base.color().alpha() == 255 && !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) &&
        plainHighlight &&
        opt.features == (opt.features & (QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::WrapText)) &&
        (opt.backgroundBrush.style() == Qt::NoBrush || opt.backgroundBrush.style() == Qt::SolidPattern) &&
        painter->transform().type() <= QTransform::TxTranslate && opt.rect.isValid();
    if (!plain) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    // The font's key (its family, size, weight and the rest) is spelt once for each font in turn.
    if (m_fontKey.isEmpty() || !(opt.font == m_font)) {
        m_font = opt.font;
        m_fontKey = opt.font.key();
    }
    const QString key = pictureKey(opt, ratio, base.color().rgba(), m_fontKey);
    const QImage *kept = pictures().object(key);
    if (!kept) {
        auto *picture = new QImage(drawnPicture(opt, base.color(), ratio));
        const qint64 bytes = picture->sizeInBytes();
        kept = pictures().insert(key, picture, bytes) ? picture : nullptr;
    }
    if (kept)
        painter->drawImage(opt.rect.topLeft(), *kept);
    else
        QStyledItemDelegate::paint(painter, option, index);
}

QImage CellDelegate::drawnPicture(const QStyleOptionViewItem &option, const QColor &base, qreal ratio) const
{
    const QSize size = option.rect.size() * ratio;
    if (!m_scratchPainter || m_scratch.width() < size.width() || m_scratch.height() < size.height() ||
        m_scratch.devicePixelRatio() != ratio) {
        m_scratchPainter.reset();
        m_scratch = QImage(size.expandedTo(QSize(512, 64)), QImage::Format_RGB32);
        m_scratch.setDevicePixelRatio(ratio);
        m_scratchPainter = std::make_unique<QPainter>(&m_scratch);
    }
    QPainter &p = *m_scratchPainter;
    const QRect at(QPoint(0, 0), option.rect.size());
    p.save();
    p.setClipRect(at);
    p.fillRect(at, base);
    QStyleOptionViewItem cell = option;
    cell.rect = at;
    QStyle *style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, &p, option.widget);
    p.restore();
    QImage picture = m_scratch.copy(QRect(QPoint(0, 0), size));
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace ui
