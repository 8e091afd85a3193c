#pragma once
// An item delegate that keeps each cell as the style drew it: a cell shown again with the same
// text, size, state, colours and font is copied from the picture kept instead of being laid out
// and drawn anew (the style lays a cell's text out two or three times, shaping Thai text each
// time). The pictures of all grids share 24 MB, the least recently used given up first. The
// picture is drawn over the view's base colour, as the cell lies on the view, so the copy is the
// same pixels; selected cells are kept as well (their highlight a plain colour). A cell on
// anything else (alternating rows, a base that is no plain colour), the focused one and one being
// edited are drawn by the style each time.

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QStyledItemDelegate>

#include <memory>

namespace ui {

class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CellDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Off: every cell is drawn by the style (for comparing the two).
    void setKeepsPictures(bool on) { m_keeps = on; }

private:
    // Draws a cell by the style into the scratch image (one painter kept open on it: a painter
    // begun for each cell would cost more than the cell) and returns its picture.
    QImage drawnPicture(const QStyleOptionViewItem &option, const QColor &base, qreal ratio) const;

    bool m_keeps = true;
    mutable QImage m_scratch;
    mutable std::unique_ptr<QPainter> m_scratchPainter;
    mutable QFont m_font; // the last cell's font and its key
    mutable QString m_fontKey;
};

} // namespace ui
