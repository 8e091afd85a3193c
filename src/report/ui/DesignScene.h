#pragma once
// The report designer's canvas (ReportDesigner.h): the sheet of one page with the template's
// bands and views drawn by the engine, and the view over it that the keys and drops go to.

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHash>

namespace report { class Object; }

namespace report::ui {

class ReportDesigner;

// The sheet of one report page: paper, margins, bands and their views.
class DesignScene : public QGraphicsScene {
    Q_OBJECT
public:
    DesignScene(ReportDesigner *designer, QObject *parent = nullptr);
    void rebuild(report::Object *page);
    // The canvas item of an object, or nullptr.
    QGraphicsItem *itemFor(report::Object *o) const { return m_items.value(o); }
    // The band whose area holds the scene point, or nullptr.
    report::Object *bandAt(const QPointF &scenePos) const;
    // Scene position of a band's top left corner.
    QPointF bandOrigin(report::Object *band) const;
    ReportDesigner *designer() const { return m_designer; }
    // The object a canvas item draws (a band or a view), or nullptr.
    static report::Object *objectOf(const QGraphicsItem *item);

protected:
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    ReportDesigner *m_designer;
    report::Object *m_page = nullptr;
    QHash<report::Object *, QGraphicsItem *> m_items;
};

// The canvas: arrow keys move (Shift: resize, Ctrl: by one unit), Delete removes, fields dropped
// from the data tree become memos.
class DesignView : public QGraphicsView {
    Q_OBJECT
public:
    DesignView(ReportDesigner *designer, DesignScene *scene);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    ReportDesigner *m_designer;
};

} // namespace report::ui
