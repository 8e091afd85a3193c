#pragma once
// The report designer's document: a template being edited, every change an undoable command.
//
// The designer window (report::ui::ReportDesigner) draws and edits through this class; tests call
// it directly. Objects keep their identity through undo and redo (a removed object is kept by its
// command), so pointers held by the window stay valid while the command history holds them.

#include "report/Model.h"

#include <QByteArray>
#include <QRectF>
#include <QUndoStack>

namespace report {

class Report;

// Grid of the designer's snapping, in report units (1/96 inch).
constexpr double kDesignGrid = 4;

struct BandKind {
    const char *type;    // element name, e.g. "TfrxMasterData"
    QString caption;     // Thai caption for menus
};
struct ViewKind {
    const char *type;
    QString caption;
};
// Bands and views the designer can add, in menu order.
const QList<BandKind> &designBandKinds();
const QList<ViewKind> &designViewKinds();

class DesignDocument {
public:
    // Edits `report` in place. `storedXml` is the template as it was stored (kept so that saving
    // an unchanged template writes back the very same bytes); empty means the report's own XML.
    explicit DesignDocument(Report &report, const QByteArray &storedXml = {});

    Report &report() const { return m_report; }
    QUndoStack &undoStack() { return m_stack; }

    // A new blank template: A4 portrait, margins of 10 mm, "TH SarabunPSK" 16 pt, JavaScript.
    static QByteArray blankTemplate();
    // Replaces the template (open from the store); the history starts afresh.
    void load(const QByteArray &xml);
    // What to store: the stored bytes themselves while nothing changed since they were loaded
    // or saved, else the template written afresh.
    QByteArray xml() const;
    bool isModified() const { return !m_stack.isClean(); }
    // The document was stored as `xml` (the current state is the clean one).
    void markSaved(const QByteArray &xml);

    // A name not used in the template: prefix + the lowest free number ("Memo7").
    QString uniqueName(const QString &prefix) const;
    static double snap(double v, double grid = kDesignGrid);

    // The report pages (`TfrxReportPage`).
    QList<Object *> pages() const;
    // Bands of a page ordered by their place on the design sheet.
    QList<Object *> bands(Object *page) const;
    // Adds a band of that element type below the page's lowest band.
    Object *addBand(Object *page, const QString &type);
    // Adds a view of that element type to a band at `geometry` (report units, relative to the
    // band); a memo gets `text` and the font of its page.
    Object *addView(Object *band, const QString &type, const QRectF &geometry, const QString &text = {});
    // Removes objects (with what they hold); one undo step.
    void remove(const QList<Object *> &objects);
    // Geometry of a view (relative to its band) or a band (Top is its place on the sheet).
    void setGeometry(Object *o, const QRectF &geometry);
    // Moves views by (dx, dy) units; one undo step.
    void moveBy(const QList<Object *> &objects, double dx, double dy);
    // Sets one attribute (an empty value removes it); a no-op when it already holds the value.
    void setAttribute(Object *o, const QString &key, const QString &value);
    void setScript(const QString &text);
    QString script() const;

    // The datasets bound to the report and the template's dataset list, with their fields (bound
    // field names and aliases), for the data tree.
    QList<QPair<QString, QStringList>> dataTree() const;
    // The memo text that prints a field: [dataset."field"].
    static QString fieldExpression(const QString &dataset, const QString &field);

private:
    void setAttributes(Object *o, const QList<QPair<QString, QString>> &attrs, const QString &label);

    Report &m_report;
    QUndoStack m_stack;
    QByteArray m_cleanXml;
};

} // namespace report
