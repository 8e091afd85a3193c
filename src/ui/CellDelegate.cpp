#include "ui/CellDelegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCache>
#include <QPainter>

namespace ui {

namespace {

// Everything of the option that the style's drawing of a cell reads.
QString pictureKey(const QStyleOptionViewItem &o, qreal ratio)
{
    const QPalette::ColorGroup g = !(o.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (o.state & QStyle::State_Active)                            ? QPalette::Active
                                                                      : QPalette::Inactive;
    QString key;
    key.reserve(o.text.size() + 96);
    key += o.text;
    key += QChar(0);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::HighlightedText, QPalette::Highlight,
                                           QPalette::Base, QPalette::Window, QPalette::WindowText})
        key += QString::number(o.palette.color(g, role).rgba(), 16) + QLatin1Char(',');
    key += QStringLiteral("%1x%2@%3 s%4 f%5 a%6 e%7 d%8 p%9")
               .arg(o.rect.width())
               .arg(o.rect.height())
               .arg(ratio)
               .arg(int(o.state))
               .arg(int(o.features))
               .arg(int(o.displayAlignment))
               .arg(int(o.textElideMode))
               .arg(int(o.direction))
               .arg(int(o.viewItemPosition));
    key += QStringLiteral(" b%1:%2 ").arg(int(o.backgroundBrush.style())).arg(o.backgroundBrush.color().rgba(), 0, 16);
    key += o.font.key();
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
    const bool plain = m_keeps && view && !view->alternatingRowColors() && base.style() == Qt::SolidPattern &&
        base.color().alpha() == 255 &&
        !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing | QStyle::State_Selected)) &&
        opt.features == (opt.features & (QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::WrapText)) &&
        (opt.backgroundBrush.style() == Qt::NoBrush || opt.backgroundBrush.style() == Qt::SolidPattern) &&
        painter->transform().type() <= QTransform::TxTranslate && opt.rect.isValid();
    if (!plain) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const qreal ratio = painter->device()->devicePixelRatio();
    const QString key = pictureKey(opt, ratio) + QString::number(base.color().rgba(), 16);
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
