#pragma once
// Parts the curriculum windows share around their grids: the row of header panels that stands
// in for a grid's title row (each grid column one pixel narrower than its panel, panels grouped
// under a common caption, a control such as a full-mark edit under a panel's title), pick lists
// in grid cells, and the dataset navigator with its chooser and editor button sets.

#include "ui/DatasetModel.h"

#include <QHash>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

class QToolButton;

namespace ui { class DataGrid; }

namespace curriculum::ui {

struct HeaderColumn {
    QString field;
    QStringList title;    // lines of the panel
    int width = 60;       // the panel's width; the grid column is one pixel narrower
    QString group = {};   // caption over consecutive columns of the same group ("ภาคเรียนที่ 1")
    bool readOnly = false;
    QStringList pickList = {}; // a drop-down of these values when the cell is edited
    bool stretch = false; // takes the width the others leave
    bool tinted = false;  // cells drawn on a tint (full marks beside the scores they limit)
};

// The width a header panel needs to show its title lines, and a group caption spread over
// `groupColumns` panels, whole at the widget's font.
int headerWidthFor(const QWidget *widget, const QStringList &title, const QString &group = {}, int groupColumns = 1);

class HeaderBand : public QWidget {
    Q_OBJECT
public:
    explicit HeaderBand(::ui::DataGrid *grid, QWidget *parent = nullptr);
    void setColumns(const QList<HeaderColumn> &columns);
    const QList<HeaderColumn> &columns() const { return m_columns; }
    // Drops the columns of these fields (panels and grid columns).
    void removeColumns(const QStringList &fields);
    void setTitle(const QString &field, const QStringList &title);
    // A control shown under the panel's title (owned by the band).
    void setCellWidget(const QString &field, QWidget *widget);
    // Gives the grid its columns (after every open of the dataset) and the widths.
    void apply();
    // On resizing: lays the panels out and sizes the grid's columns from them.
    void relayout();
    // The width of all panels (what a window needs).
    int totalWidth() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<int> widths() const;
    int left() const;
    int lineHeight() const;
    bool hasGroups() const;

    ::ui::DataGrid *m_grid;
    QList<HeaderColumn> m_columns;
    QHash<QString, QPointer<QWidget>> m_widgets;
};

// Cells on the tint of full-mark columns.
class TintDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QColor tint();

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// A drop-down of fixed values for one grid column (free text still allowed).
class PickListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PickListDelegate(QStringList values, QObject *parent) : QStyledItemDelegate(parent), m_values(std::move(values)) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList m_values;
};

// DBNavigator: first, prior, next, last, insert, delete, post, refresh. In chooser mode only the
// movement buttons and refresh. Delete asks first; errors are shown over the window.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget *parent = nullptr);
    void setDataset(db::Dataset *dataset);
    void setChooser(bool chooser);
    QToolButton *button(const QString &name) const; // "first" … "refresh"
    // Runs work; a database error is shown and false returned.
    static bool guarded(QWidget *parent, const std::function<void()> &work);

signals:
    // Before insert: the window may refuse (returns through the flag).
    void insertRequested(bool *allowed);

private:
    QPointer<db::Dataset> m_ds;
    QHash<QString, QToolButton *> m_buttons;
};

} // namespace curriculum::ui
