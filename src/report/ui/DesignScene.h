#pragma once
// The report designer's canvas (ReportDesigner.h): the sheet of one page with the template's
// bands and views drawn by the engine, and the view over it that the keys and drops go to.

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>

namespace report {
class DesignDocument;
class Object;
}

namespace report::ui {

// The sheet of one report page: paper, margins, bands and their views, drawn from the document
// it edits (items dragged or resized on it change the document).
class DesignScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit DesignScene(report::DesignDocument &document, QObject *parent = nullptr);
    void rebuild(report::Object *page);
    // The canvas item of an object, or nullptr.
    QGraphicsItem *itemFor(report::Object *o) const { return m_items.value(o); }
    // The band whose area holds the scene point, or nullptr.
    report::Object *bandAt(const QPointF &scenePos) const;
    // Scene position of a band's top left corner.
    QPointF bandOrigin(report::Object *band) const;
    report::DesignDocument &document() const { return m_document; }
    // The object a canvas item draws (a band or a view), or nullptr.
    static report::Object *objectOf(const QGraphicsItem *item);

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    report::DesignDocument &m_document;
    report::Object *m_page = nullptr;
    QHash<report::Object *, QGraphicsItem *> m_items;
};

// What the canvas asks of the window that holds it (the designer): the commands of its keys and
// drops on the selection.
class DesignCommands {
public:
    virtual ~DesignCommands() = default;
    // A memo printing a field, dropped at a point of the sheet (scene coordinates); nullptr when
    // nothing took it.
    virtual report::Object *dropField(const QString &expression, const QPointF &scenePos) = 0;
    virtual void deleteSelected() = 0;
    virtual void moveSelectedBy(double dx, double dy) = 0;
    virtual void resizeSelectedBy(double dw, double dh) = 0;
};

// The canvas: arrow keys move (Shift: resize, Ctrl: by one unit), Delete removes, fields dropped
// from the data tree become memos; each through the commands it is given.
class DesignView : public QGraphicsView {
    Q_OBJECT
public:
    DesignView(DesignCommands &commands, DesignScene *scene);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    DesignCommands &m_commands;
};

} // namespace report::ui
