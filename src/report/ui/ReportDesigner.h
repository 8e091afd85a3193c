#pragma once
// The report designer: a page canvas with the template's bands and views drawn by the engine
// itself (so what it shows is what prints), select, move and resize with snapping and arrow keys,
// add and delete bands and views, a property panel, a data tree of the bound datasets whose
// fields drag into memos, a script editor, undo and redo, preview, and open and save through a
// template store.
//
// The main window and the print commands open it for the designer user group with the report
// they would print (its datasets bound, so the data tree and the preview show real fields), the
// family's store and the name the template was loaded under:
//
//   printing::FamilyDesignStore store(db, request.family);
//   auto *d = new report::ui::ReportDesigner(report, &store, row.name, row.data, mainWindow);
//   d->setAttribute(Qt::WA_DeleteOnClose);
//   d->show();            // the report and the store must outlive the window
//
// "บันทึก" writes the template under its name; "บันทึกเป็น" asks for a name and writes under the
// name with blanks around it removed, which then becomes the template's name. A template saved
// unchanged is written back byte for byte as it was loaded.

#include "report/DesignDocument.h"
#include "report/Prepared.h"

#include "report/ui/DesignScene.h"

#include <QMainWindow>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace report {
class DesignStore;
class Report;
}

namespace report::ui {

class ReportDesigner : public QMainWindow, public DesignCommands {
    Q_OBJECT
public:
    // `report` is edited in place; `storedXml` is the template as stored under `name` (empty:
    // the report's own XML). `store` may be null (save then stays disabled).
    ReportDesigner(report::Report &report, report::DesignStore *store, const QString &name,
                   const QByteArray &storedXml = {}, QWidget *parent = nullptr);
    ~ReportDesigner() override;

    report::DesignDocument &document() { return m_doc; }
    QString templateName() const { return m_name; }
    DesignScene *scene() const { return m_scene; }
    DesignView *view() const { return m_view; }
    report::Object *currentPage() const { return m_page; }
    void setCurrentPage(report::Object *page);

    // Selection (views and bands of the current page).
    QList<report::Object *> selectedObjects() const;
    void select(const QList<report::Object *> &objects);

    // Commands of the tool bar and keys (also called by tests).
    report::Object *addBand(const QString &type);
    // A view of that element type in the selected band (or the band of the selected view, or the
    // page's first band) at `pos` (report units in the band; snapped).
    report::Object *addView(const QString &type, QPointF pos = QPointF(8, 4), const QString &text = {});
    // A memo printing a field, dropped at a point of the sheet (scene coordinates): it goes into
    // the band under the point, or sets the text of the memo there.
    report::Object *dropField(const QString &expression, const QPointF &scenePos) override;
    void deleteSelected() override;
    void moveSelectedBy(double dx, double dy) override;
    void resizeSelectedBy(double dw, double dh) override;
    void undo();
    void redo();
    // Sets a property of the selected object through the property panel's rules (a name must
    // stay unique); false with a Thai message in *error otherwise.
    bool setProperty(report::Object *o, const QString &key, const QString &value, QString *error = nullptr);

    // Store: save under the current name (save-as when it has none), save under a typed name,
    // open another template of the family. False (with a message shown) when nothing was stored.
    bool save();
    bool saveAs(const QString &typedName);
    bool openTemplate(const QString &name);
    // The pages the preview shows (dialog pages passed as accepted).
    report::PreparedReport preparePreview();
    // Commits the script editor's text to the template.
    void commitScript();

    // Rebuilds canvas, panels and title from the template (run after every change).
    void refresh();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildActions();
    void fillDataTree();
    void fillProperties();
    void propertyEdited(int row, int column);
    void askSaveAs();
    void askOpen();
    void showPreview();
    void updateTitle();
    report::Object *targetBand() const;
    void showError(const QString &message);

    report::Report &m_report;
    report::DesignDocument m_doc;
    report::DesignStore *m_store;
    QString m_name;
    report::Object *m_page = nullptr;
    DesignScene *m_scene;
    DesignView *m_view;
    QComboBox *m_pageBox;
    QTreeWidget *m_data;
    QTableWidget *m_props;
    QPlainTextEdit *m_script;
    QTabWidget *m_tabs;
    QLabel *m_status;
    bool m_filling = false;
    bool m_refreshQueued = false;
};

} // namespace report::ui
