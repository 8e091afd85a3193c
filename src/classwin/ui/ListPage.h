#pragma once
// One view of the class window: its grouped header panel over a grid of the student list, the
// header sizing the grid's columns, and (evaluation view) the note line below.

#include "classwin/ListViews.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace db {
class Dataset;
}
namespace ui {
class DataGrid;
}

namespace classwin {

class ColumnDelegate;

class HeaderPanel : public QWidget {
    Q_OBJECT
public:
    HeaderPanel(const ListView &view, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    const QList<PlacedCell> &placed() const { return m_placed; }
    QLineEdit *roomEdit(const QString &name) const { return m_edits.value(name); }
    const QHash<QString, QLineEdit *> &roomEdits() const { return m_edits; }
    // Lays the cells out over the current width; returns the column widths.
    QList<int> relayout();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ListView &m_view;
    QList<PlacedCell> m_placed;
    QHash<QString, QLineEdit *> m_edits;
};

class ListPage : public QWidget {
    Q_OBJECT
public:
    ListPage(const ListView &view, db::Dataset *students, QWidget *parent = nullptr);
    const ListView &view() const { return m_view; }
    ::ui::DataGrid *grid() const { return m_grid; }
    HeaderPanel *header() const { return m_header; }
    // On resizing: the header's cells are laid out again and the grid's columns take their widths.
    void sizeColumns();
    // The values the column of `field` offers from now on, in place of the view's own list (an
    // empty list offers nothing).
    void setPickList(const QString &field, const QStringList &values);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    ListView m_view;
    HeaderPanel *m_header = nullptr;
    ::ui::DataGrid *m_grid = nullptr;
    QLabel *m_note = nullptr;
    ColumnDelegate *m_delegate = nullptr;
};

} // namespace classwin
