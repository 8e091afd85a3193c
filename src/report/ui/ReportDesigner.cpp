/*
 * Runs the designer window, in which a report template is edited on a page scene, in a property
 * table and in a script editor. Changes go through the document object with its undo stack, and
 * refresh() then rebuilds the scene, the page list, the data tree and the property table from it.
 * The script editor is the exception: its text reaches the document only through commitScript(),
 * so the code that saves, previews or closes calls that first. Opening and saving go through an
 * optional store; without one the window still edits and previews.
 */
#include "report/ui/ReportDesigner.h"
#include "report/ui/Log.h"

#include "report/DesignStore.h"
#include "report/Report.h"
#include "report/ui/PreviewWindow.h"
#include "ui/ScreenFit.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QGraphicsItem>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace report::ui {

namespace {

// The data tree drags "[dataset."field"]".
class FieldTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
protected:
    // Drags the text stored under Qt::UserRole. A dataset's row has none, and the null returned
    // for it keeps Qt from starting a drag.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        const QString text = items.isEmpty() ? QString() : items.first()->data(0, Qt::UserRole).toString();
        if (text.isEmpty())
            return nullptr;
        auto *m = new QMimeData;
        m->setText(text);
        return m;
    }
};

// Properties shown for every object of a kind, before its other attributes.
QStringList commonKeys(Object *o)
{
    // The order of each list is the order of the rows in the table. A key the object has no
    // attribute for still gets a row, so that it can be set there.
    switch (o->kind()) {
    case Kind::Memo:
        return {"Name", "Left", "Top", "Width", "Height", "Text", "DataSet", "DataField", "Font.Name", "Font.Size", "Font.Style",
                "HAlign", "VAlign", "WordWrap", "AutoWidth", "Rotation", "Frame.Typ", "Frame.Style", "Frame.Width", "Color",
                "DisplayFormat.Kind", "DisplayFormat.FormatStr", "StretchMode", "Visible", "OnBeforePrint"};
    case Kind::Band: {
        QStringList keys{"Name",      "Top",           "Height",      "DataSet",
                         "Stretched", "StartNewPage",  "Child",       "PrintChildIfInvisible",
                         "Visible",   "OnBeforePrint", "OnAfterPrint"};
        // A group's head: what groups the rows, whether the group is kept on one page and whether
        // the head prints again on each page the group runs onto (a data band's head too).
        if (o->bandType() == BandType::GroupHeader)
            keys << "Condition"
                 << "KeepTogether"
                 << "ReprintOnNewPage";
        else if (o->bandType() == BandType::Header)
            keys << "ReprintOnNewPage";
        return keys;
    }
    case Kind::Page:
        return {"Name", "PaperWidth", "PaperHeight", "LeftMargin", "RightMargin", "TopMargin", "BottomMargin", "Columns",
                "ColumnWidth", "DataSet", "Visible", "OnBeforePrint"};
    case Kind::Shape:
        return {"Name", "Left", "Top", "Width", "Height", "Shape", "Frame.Width", "Frame.Color", "Color", "Visible", "OnBeforePrint"};
    case Kind::Line:
        return {"Name", "Left", "Top", "Width", "Height", "Diagonal", "Frame.Style", "Frame.Width", "Frame.Color", "Visible", "OnBeforePrint"};
    case Kind::Picture:
        return {"Name", "Left", "Top", "Width", "Height", "DataSet", "DataField", "Stretched", "KeepAspectRatio", "Center",
                "Frame.Typ", "Visible", "OnBeforePrint"};
    case Kind::Rich:
        return {"Name", "Left", "Top", "Width", "Height", "DataSet", "DataField", "StretchMode", "Frame.Typ", "Visible", "OnBeforePrint"};
    case Kind::Barcode:
        return {"Name", "Left", "Top", "Width", "Height", "Text", "Expression", "DataSet", "DataField", "ShowText", "Visible", "OnBeforePrint"};
    default:
        return {"Name"};
    }
}

// Font.Size is read from the object's font and not from an attribute, because setProperty() stores
// a typed size as Font.Height.
QString propertyValue(Object *o, const QString &key)
{
    if (key == QLatin1String("Font.Size"))
        return QString::number(o->font().size);
    return o->attr(key);
}

} // namespace

// ---------------------------------------------------------------- window

ReportDesigner::ReportDesigner(Report &report, DesignStore *store, const QString &name, const QByteArray &storedXml, QWidget *parent)
    : QMainWindow(parent), m_report(report), m_doc(report, storedXml), m_store(store), m_name(name)
{
    ::ui::resizeToScreen(this, QSize(1400, 900));
    m_scene = new DesignScene(m_doc, this);
    m_view = new DesignView(*this, m_scene);

    m_script = new QPlainTextEdit;
    m_script->setObjectName(QStringLiteral("ScriptEditor"));
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_script->setFont(mono);
    m_script->setLineWrapMode(QPlainTextEdit::NoWrap);

    m_tabs = new QTabWidget;
    m_tabs->addTab(m_view, QStringLiteral("หน้ารายงาน"));
    m_tabs->addTab(m_script, QStringLiteral("สคริปต์"));
    setCentralWidget(m_tabs);
    // Hands typed script text to the document on each change of tab, so the page view and the undo
    // stack do not lag behind the editor.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) { commitScript(); });

    m_data = new FieldTree;
    m_data->setHeaderLabel(QStringLiteral("ข้อมูล (ลากฟิลด์ไปวางบนหน้า)"));
    m_data->setDragEnabled(true);
    m_data->setDragDropMode(QAbstractItemView::DragOnly);
    auto *dataDock = new QDockWidget(QStringLiteral("ข้อมูล"), this);
    dataDock->setObjectName(QStringLiteral("DataDock"));
    dataDock->setWidget(m_data);
    addDockWidget(Qt::LeftDockWidgetArea, dataDock);

    m_props = new QTableWidget(0, 2);
    m_props->setHorizontalHeaderLabels({QStringLiteral("คุณสมบัติ"), QStringLiteral("ค่า")});
    m_props->horizontalHeader()->setStretchLastSection(true);
    m_props->verticalHeader()->hide();
    m_props->setColumnWidth(0, 150);
    auto *propDock = new QDockWidget(QStringLiteral("คุณสมบัติ"), this);
    propDock->setObjectName(QStringLiteral("PropertyDock"));
    propDock->setWidget(m_props);
    addDockWidget(Qt::RightDockWidgetArea, propDock);
    resizeDocks({dataDock, propDock}, {230, 330}, Qt::Horizontal);
    // cellChanged is also emitted when the code fills the table; m_filling tells propertyEdited()
    // to pass over those.
    connect(m_props, &QTableWidget::cellChanged, this, &ReportDesigner::propertyEdited);

    m_pageBox = new QComboBox;
    m_status = new QLabel;
    statusBar()->addWidget(m_status, 1);
    buildActions();

    connect(&m_doc.undoStack(), &QUndoStack::indexChanged, this, [this] {
        // Several changes in one turn of the event loop lead to one queued refresh. It is queued
        // because a change can come from inside propertyEdited(), while the table is still
        // reporting the edited cell, and refresh() empties that table.
        if (m_refreshQueued)
            return;
        m_refreshQueued = true;
        QMetaObject::invokeMethod(this, [this] { refresh(); }, Qt::QueuedConnection);
    });
    connect(&m_doc.undoStack(), &QUndoStack::cleanChanged, this, [this] { updateTitle(); });
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] { fillProperties(); });

    const QList<Object *> pages = m_doc.pages();
    // Null when the template has no page; the methods that use m_page allow for that.
    m_page = pages.value(0);
    refresh();
    m_script->setPlainText(m_doc.script());
    // Comes after refresh(), and only informs: the script stays in the editor and can be changed
    // and saved.
    if (!m_report.scriptRuns() && !m_doc.script().trimmed().isEmpty())
        m_status->setText(QStringLiteral("สคริปต์ของแบบฟอร์มนี้เป็นภาษา %1 ซึ่งโปรแกรมไม่รองรับ เมื่อพิมพ์จะข้ามสคริปต์").arg(m_report.scriptLanguage()));
}

ReportDesigner::~ReportDesigner()
{
    // Items point into the template; they go before the history that owns removed objects.
    m_scene->clear();
}

// Fills the tool bar. Opening and saving are switched off without a store; the other actions do
// not need one.
void ReportDesigner::buildActions()
{
    QToolBar *tb = addToolBar(QStringLiteral("ออกแบบ"));
    tb->setObjectName(QStringLiteral("DesignerToolBar"));
    tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *open = tb->addAction(QStringLiteral("เปิด"), this, &ReportDesigner::askOpen);
    open->setEnabled(m_store);
    QAction *saveAction = tb->addAction(QStringLiteral("บันทึก"), this, [this] { save(); });
    saveAction->setShortcut(QKeySequence::Save);
    saveAction->setEnabled(m_store);
    QAction *saveAsAction = tb->addAction(QStringLiteral("บันทึกเป็น"), this, &ReportDesigner::askSaveAs);
    saveAsAction->setEnabled(m_store);
    tb->addSeparator();
    // This action and the redo action work on the stack directly, not through undo() and redo()
    // below. The window follows them by the indexChanged connection made in the constructor.
    QAction *undo = m_doc.undoStack().createUndoAction(this, QStringLiteral("เลิกทำ"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_doc.undoStack().createRedoAction(this, QStringLiteral("ทำซ้ำ"));
    redo->setShortcut(QKeySequence::Redo);
    tb->addAction(undo);
    tb->addAction(redo);
    tb->addSeparator();

    auto *bandButton = new QToolButton;
    bandButton->setText(QStringLiteral("เพิ่มแถบ"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto *bandMenu = new QMenu(bandButton);
    for (const BandKind &k : designBandKinds()) {
        // Copied into a string that the lambda keeps by value, since `k` is gone when the action
        // is triggered.
        const QString type = QString::fromLatin1(k.type);
        bandMenu->addAction(k.caption, this, [this, type] { addBand(type); });
    }
    bandButton->setMenu(bandMenu);
    tb->addWidget(bandButton);
    for (const ViewKind &k : designViewKinds()) {
        const QString type = QString::fromLatin1(k.type);
        tb->addAction(k.caption, this, [this, type] { addView(type); });
    }
    auto *del = tb->addAction(QStringLiteral("ลบ"), this, &ReportDesigner::deleteSelected);
    del->setShortcut(QKeySequence::Delete);
    // Limits the key to the widgets that hold this action. A shortcut for the whole window could
    // delete objects while the focus is in the property table.
    del->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    tb->addSeparator();
    tb->addAction(QStringLiteral("ดูตัวอย่าง"), this, &ReportDesigner::showPreview);
    // The two steps undo each other: 1.25 × 0.8 = 1, so zooming in and then out returns to the
    // same scale.
    tb->addAction(QStringLiteral("ขยาย"), this, [this] { m_view->scale(1.25, 1.25); });
    tb->addAction(QStringLiteral("ย่อ"), this, [this] { m_view->scale(0.8, 0.8); });
    tb->addSeparator();
    tb->addWidget(new QLabel(QStringLiteral(" หน้า ")));
    tb->addWidget(m_pageBox);
    // activated is emitted for the user's choice and not when refresh() refills the box. An index
    // past the last page gives null, which setCurrentPage() ignores.
    connect(m_pageBox, &QComboBox::activated, this, [this](int i) { setCurrentPage(m_doc.pages().value(i)); });
}

void ReportDesigner::setCurrentPage(Object *page)
{
    if (!page || page == m_page)
        return;
    // Set before the selection is cleared, because the selectionChanged that follows fills the
    // property table, which with nothing selected shows m_page.
    m_page = page;
    m_scene->clearSelection();
    refresh();
}

// Brings the window in line with the document and may be called at any time, also while a queued
// call is still waiting; that one then repeats the work without harm.
void ReportDesigner::refresh()
{
    m_refreshQueued = false;
    const QList<Object *> pages = m_doc.pages();
    // An undo or a newly loaded template can take the current page away. The pointer is only
    // compared here, not followed, and the first page takes its place.
    if (!pages.contains(m_page))
        m_page = pages.value(0);
    m_scene->rebuild(m_page);
    {
        const QSignalBlocker block(m_pageBox);
        m_pageBox->clear();
        for (Object *p : pages)
            m_pageBox->addItem(p->name());
        m_pageBox->setCurrentIndex(int(pages.indexOf(m_page)));
    }
    // While the script tab is open its text may be newer than the document's, so it is left alone.
    // The comparison avoids a needless setPlainText(), which would drop the editor's cursor
    // position and its own undo history.
    if (m_tabs->currentWidget() != m_script && m_script->toPlainText() != m_doc.script())
        m_script->setPlainText(m_doc.script());
    fillDataTree();
    fillProperties();
    updateTitle();
}

void ReportDesigner::updateTitle()
{
    QString title = QStringLiteral("ออกแบบรายงาน");
    if (m_store)
        title += QStringLiteral(" - ") + m_store->family();
    if (!m_name.isEmpty())
        title += QStringLiteral(" : ") + m_name;
    // Qt shows "[*]" as the platform's mark for unsaved changes while the window is modified, and
    // hides it otherwise. It must be in the title before setWindowModified() is called.
    setWindowTitle(title + QStringLiteral("[*]"));
    setWindowModified(m_doc.isModified());
}

void ReportDesigner::fillDataTree()
{
    m_data->clear();
    for (const auto &ds : m_doc.dataTree()) {
        auto *top = new QTreeWidgetItem(m_data, {ds.first});
        // A dataset's row can be opened and closed but neither selected nor dragged; only its
        // fields can.
        top->setFlags(Qt::ItemIsEnabled);
        for (const QString &f : ds.second) {
            auto *item = new QTreeWidgetItem(top, {f});
            // The text FieldTree::mimeData() puts on the drag, and which dropField() takes as its
            // expression.
            item->setData(0, Qt::UserRole, DesignDocument::fieldExpression(ds.first, f));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
    m_data->expandAll();
}

// Shows the first selected object, or the page when nothing is selected. Qt gives selected items
// in no particular order, so with several selected the one shown need not be the one clicked
// first.
void ReportDesigner::fillProperties()
{
    m_filling = true;
    const QList<Object *> sel = selectedObjects();
    Object *o = sel.isEmpty() ? m_page : sel.first();
    m_props->setRowCount(0);
    if (o) {
        QStringList keys = commonKeys(o);
        // Adds the object's other attributes below the common ones. Font.Height is left out where
        // Font.Size has a row, as both stand for the same stored value.
        for (const auto &a : o->attributes())
            if (!keys.contains(a.first) && !(a.first == QLatin1String("Font.Height") && keys.contains(QStringLiteral("Font.Size"))))
                keys << a.first;
        m_props->setRowCount(int(keys.size()));
        for (int i = 0; i < keys.size(); ++i) {
            auto *k = new QTableWidgetItem(keys[i]);
            // Without the editable flag the names in the first column cannot be typed over.
            k->setFlags(Qt::ItemIsEnabled);
            m_props->setItem(i, 0, k);
            auto *v = new QTableWidgetItem(propertyValue(o, keys[i]));
            // The cell carries its object, so an edit goes to the object the table was filled for,
            // whatever is selected when the edit ends.
            v->setData(Qt::UserRole, QVariant::fromValue<void *>(o));
            m_props->setItem(i, 1, v);
        }
    }
    m_filling = false;
}

// Applies an edit of the value column. A refused value is replaced by the stored one, because
// fillProperties() reads the object again.
void ReportDesigner::propertyEdited(int row, int column)
{
    if (m_filling || column != 1)
        return;
    QTableWidgetItem *v = m_props->item(row, 1);
    auto *o = static_cast<Object *>(v->data(Qt::UserRole).value<void *>());
    QString error;
    if (!setProperty(o, m_props->item(row, 0)->text(), v->text(), &error)) {
        showError(error);
        fillProperties();
    }
}

// Checks a typed value and stores it in the form the templates use. Returns false, with a Thai
// message in `error` when that is given, and leaves the object unchanged if the value does not fit
// the key. Keys without a rule here are stored as typed.
bool ReportDesigner::setProperty(Object *o, const QString &key, const QString &valueIn, QString *error)
{
    const auto fail = [&](const QString &m) {
        if (error)
            *error = m;
        return false;
    };
    QString value = valueIn;
    if (key == QLatin1String("Name")) {
        value = value.trimmed();
        if (value.isEmpty())
            return fail(QStringLiteral("ต้องระบุชื่อ"));
        // Keeps names unique within the report. Finding the object itself is allowed, so that
        // entering its present name again is no error.
        if (Object *other = m_report.find(value); other && other != o)
            return fail(QStringLiteral("ชื่อ \"%1\" ซ้ำกับวัตถุอื่นในแบบฟอร์ม").arg(value));
    }
    static const QStringList numeric = {"Left", "Top", "Width", "Height", "Font.Size", "PaperWidth", "PaperHeight", "LeftMargin",
                                        "RightMargin", "TopMargin", "BottomMargin", "Columns", "ColumnWidth", "Frame.Width"};
    // An empty entry skips the number check and is passed on as it is.
    if (numeric.contains(key) && !value.trimmed().isEmpty()) {
        bool ok = false;
        const double d = value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(d) || (d < 0 && key != QLatin1String("Left") && key != QLatin1String("Top")))
            return fail(QStringLiteral("ค่าของ %1 ต้องเป็นตัวเลข").arg(key));
        if (key == QLatin1String("Font.Size")) {
            // Points become pixels at 96 dots per inch, stored as a negative whole number: 12
            // points give -16, and 8 points give 10.67, stored as -11.
            m_doc.setAttribute(o, QStringLiteral("Font.Height"), QString::number(-int(std::lround(d * 96.0 / 72.0))));
            return true;
        }
        value = formatNumber(d);
    }
    static const QStringList switches = {"Stretched", "StartNewPage", "PrintChildIfInvisible",
                                         "Visible",   "KeepTogether", "ReprintOnNewPage",
                                         "WordWrap",  "AutoWidth"};
    if (switches.contains(key)) {
        // A switch is "True" or "False" as the templates write it; anything else would read as off.
        const QString typed = value.trimmed();
        // Spaces and letter case do not matter: " true " is stored as "True". An empty text or "1"
        // is refused.
        if (typed.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            value = QStringLiteral("True");
        else if (typed.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            value = QStringLiteral("False");
        else
            return fail(QStringLiteral("ค่าของ %1 ต้องเป็น True หรือ False").arg(key));
    }
    m_doc.setAttribute(o, key, value);
    return true;
}

// The objects behind the selected scene items. Items that stand for no object are left out.
QList<Object *> ReportDesigner::selectedObjects() const
{
    QList<Object *> out;
    for (QGraphicsItem *i : m_scene->selectedItems())
        if (Object *o = DesignScene::objectOf(i))
            out << o;
    return out;
}

// Selects the scene items of `objects`; an object without an item on the current page is passed
// over. The table is filled at the end in any case, as selecting nothing when nothing was selected
// emits no signal.
void ReportDesigner::select(const QList<Object *> &objects)
{
    m_scene->clearSelection();
    for (Object *o : objects)
        if (QGraphicsItem *i = m_scene->itemFor(o))
            i->setSelected(true);
    fillProperties();
}

// The band a new view goes into: the first selected band, or the band of the first selected object
// that has one. With neither it is the page's first band, and null when there is no page or no
// band.
Object *ReportDesigner::targetBand() const
{
    for (Object *o : selectedObjects()) {
        if (o->kind() == Kind::Band)
            return o;
        if (Object *b = o->band())
            return b;
    }
    return m_page ? m_doc.bands(m_page).value(0) : nullptr;
}

Object *ReportDesigner::addBand(const QString &type)
{
    if (!m_page)
        return nullptr;
    Object *b = m_doc.addBand(m_page, type);
    // The new band needs its scene item before select() can find it, so the refresh cannot wait
    // for the queued one.
    refresh();
    select({b});
    return b;
}

// Adds a view to the target band, with `pos` measured from the band's corner and snapped before
// use. Returns null, after telling the user, when the page has no band.
Object *ReportDesigner::addView(const QString &type, QPointF pos, const QString &text)
{
    Object *band = targetBand();
    if (!band) {
        showError(QStringLiteral("ยังไม่มีแถบบนหน้านี้ กรุณาเพิ่มแถบก่อน"));
        return nullptr;
    }
    const bool line = type == QLatin1String("TfrxLineView");
    const QSizeF size = type == QLatin1String("TfrxMemoView") ? QSizeF(120, 24) : line ? QSizeF(120, 0) : QSizeF(80, 60);
    Object *v = m_doc.addView(band, type, QRectF(QPointF(DesignDocument::snap(pos.x()), DesignDocument::snap(pos.y())), size), text);
    refresh();
    select({v});
    return v;
}

// Takes a field dropped at a point of the scene and returns the memo that now prints it, or null
// when the point lies on neither a memo nor a band.
Object *ReportDesigner::dropField(const QString &expression, const QPointF &scenePos)
{
    // Onto a memo: the memo prints the field.
    for (QGraphicsItem *i : m_scene->items(scenePos)) {
        Object *o = DesignScene::objectOf(i);
        if (o && o->kind() == Kind::Memo) {
            m_doc.setAttribute(o, QStringLiteral("Text"), expression);
            refresh();
            select({o});
            return o;
        }
    }
    Object *band = m_scene->bandAt(scenePos);
    if (!band)
        return nullptr;
    // From scene to band coordinates: a drop at (150, 90) on a band whose origin is (100, 60)
    // becomes (50, 30). A negative result is raised to 0 below.
    const QPointF at = scenePos - m_scene->bandOrigin(band);
    // addView() asks targetBand() for its band, so the band under the drop has to be the only
    // thing selected.
    m_scene->clearSelection();
    if (QGraphicsItem *bi = m_scene->itemFor(band))
        bi->setSelected(true);
    return addView(QStringLiteral("TfrxMemoView"), QPointF(std::max(0.0, at.x()), std::max(0.0, at.y())), expression);
}

void ReportDesigner::deleteSelected()
{
    const QList<Object *> sel = selectedObjects();
    if (sel.isEmpty())
        return;
    // Cleared before the objects go, with `sel` already taken. The property table then turns to
    // the page and no longer holds pointers to what is removed.
    m_scene->clearSelection();
    m_doc.remove(sel);
    refresh();
}

// Moves the selected views by the given distance. Bands are left out, so a mixed selection moves
// just its views, and a selection of bands alone changes nothing.
void ReportDesigner::moveSelectedBy(double dx, double dy)
{
    QList<Object *> views;
    for (Object *o : selectedObjects())
        if (o->isView())
            views << o;
    if (views.isEmpty())
        return;
    m_doc.moveBy(views, dx, dy);
    refresh();
}

void ReportDesigner::resizeSelectedBy(double dw, double dh)
{
    const QList<Object *> sel = selectedObjects();
    if (sel.isEmpty())
        return;
    // The macro makes the resizing of several objects one step for undo.
    m_doc.undoStack().beginMacro(QStringLiteral("ปรับขนาด"));
    for (Object *o : sel) {
        // A band keeps its width, ignores `dw` and stays at least one grid step high. A view can
        // shrink to 0 but no further: a width of 80 with `dw` of -100 becomes 0.
        if (o->kind() == Kind::Band)
            m_doc.setGeometry(o, QRectF(0, o->top(), o->width(), std::max(kDesignGrid, o->height() + dh)));
        else if (o->isView())
            m_doc.setGeometry(o, QRectF(o->left(), o->top(), std::max(0.0, o->width() + dw), std::max(0.0, o->height() + dh)));
    }
    m_doc.undoStack().endMacro();
    refresh();
}

// Refreshes at once, so a caller finds the scene and the table already up to date on return,
// without waiting for the event loop. redo() does the same.
void ReportDesigner::undo()
{
    m_doc.undoStack().undo();
    refresh();
}

void ReportDesigner::redo()
{
    m_doc.undoStack().redo();
    refresh();
}

// Passes the editor's text to the document. Nothing is set when both are equal, so calling it
// before each save, preview or close does not by itself count as a change.
void ReportDesigner::commitScript()
{
    if (m_script->toPlainText() != m_doc.script())
        m_doc.setScript(m_script->toPlainText());
}

// The status line shows the message in any case. The message box, which waits for the user, comes
// only with a visible window, so code driving a hidden designer is not held up.
void ReportDesigner::showError(const QString &message)
{
    m_status->setText(message);
    if (isVisible())
        QMessageBox::warning(this, QStringLiteral("ออกแบบรายงาน"), message);
}

// Saves under the present name and returns whether the template is now stored. closeEvent()
// depends on this result to decide whether the window may close.
bool ReportDesigner::save()
{
    if (!m_store)
        return false;
    commitScript();
    if (m_name.isEmpty()) {
        askSaveAs();
        // askSaveAs() returns nothing, and the user may cancel it or the store may refuse the
        // name. The document still being modified tells that nothing was saved.
        return !m_doc.isModified();
    }
    // Taken once, so the bytes given to the store and those marked as saved are the same. If the
    // store throws, markSaved() is not reached and the document stays modified.
    const QByteArray bytes = m_doc.xml();
    try {
        m_store->save(m_name, bytes);
    } catch (const Error &e) {
        core::logCaught(lcReportUi, QStringLiteral("ReportDesigner::save"), e);
        showError(e.message());
        return false;
    }
    m_doc.markSaved(bytes);
    m_status->setText(QStringLiteral("บันทึกแบบพิมพ์ \"%1\" แล้ว").arg(m_name));
    updateTitle();
    return true;
}

// Saves under a new name, which becomes the template's name from then on. An empty name or a store
// error returns false and keeps the old one.
bool ReportDesigner::saveAs(const QString &typedName)
{
    if (!m_store)
        return false;
    commitScript();
    if (typedName.trimmed().isEmpty()) {
        showError(QStringLiteral("กรุณาพิมพ์ชื่อแบบพิมพ์"));
        return false;
    }
    try {
        // The name comes from the store's answer, not from the typed text, and is assigned only
        // when the call did not throw.
        m_name = m_store->saveAs(typedName, m_report);
    } catch (const Error &e) {
        core::logCaught(lcReportUi, QStringLiteral("ReportDesigner::saveAs"), e);
        showError(e.message());
        return false;
    }
    // The XML is taken after the store has had the report in hand, so the saved state matches the
    // report as it stands now.
    m_doc.markSaved(m_report.toXml());
    m_status->setText(QStringLiteral("บันทึกแบบพิมพ์ \"%1\" แล้ว").arg(m_name));
    updateTitle();
    return true;
}

// Asks for a name, starting from the present one. A name that saveAs() refuses is reported there
// and the dialog does not come back; cancelling changes nothing.
void ReportDesigner::askSaveAs()
{
    QDialog dlg(this);
    dlg.setWindowTitle(QStringLiteral("บันทึกเป็น"));
    auto *lay = new QVBoxLayout(&dlg);
    lay->addWidget(new QLabel(QStringLiteral("บันทึกเป็น")));
    auto *edit = new QLineEdit(m_name);
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->setMinimumWidth(320);
    lay->addWidget(edit);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ตกลง"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("ยกเลิก"));
    lay->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() == QDialog::Accepted)
        saveAs(edit->text());
}

// Replaces the edited template by a stored one, without asking about unsaved changes; askOpen()
// does that beforehand. Returns false when the template cannot be loaded or read.
bool ReportDesigner::openTemplate(const QString &name)
{
    if (!m_store)
        return false;
    QByteArray bytes;
    try {
        bytes = m_store->load(name);
        Report probe;
        probe.loadXml(bytes); // a template the engine cannot read leaves the designer as it was
    } catch (const Error &e) {
        core::logCaught(lcReportUi, QStringLiteral("ReportDesigner::openTemplate"), e);
        showError(e.message());
        return false;
    }
    // The scene's items and m_page point into the present template, so both are let go before
    // load() replaces it.
    m_scene->clear();
    m_page = nullptr;
    m_doc.load(bytes);
    m_name = name;
    // Set here because refresh() leaves the editor alone while the script tab is open, and the old
    // template's script would stay in it.
    m_script->setPlainText(m_doc.script());
    refresh();
    return true;
}

// Lets the user pick a stored template. With unsaved changes, anything but Yes, including closing
// the question, keeps the present one.
void ReportDesigner::askOpen()
{
    if (!m_store)
        return;
    if (m_doc.isModified()
        && QMessageBox::question(this, QStringLiteral("ออกแบบรายงาน"), QStringLiteral("แบบพิมพ์นี้ยังไม่ได้บันทึก ต้องการเปิดแบบพิมพ์อื่นโดยไม่บันทึกหรือไม่"))
               != QMessageBox::Yes)
        return;
    QStringList names;
    try {
        names = m_store->names();
    } catch (const Error &e) {
        core::logCaught(lcReportUi, QStringLiteral("ReportDesigner::askOpen"), e);
        showError(e.message());
        return;
    }
    bool ok = false;
    const QString name = QInputDialog::getItem(this, QStringLiteral("เปิดแบบพิมพ์"), m_store->family(), names,
                                               int(std::max<qsizetype>(0, names.indexOf(m_name))), false, &ok);
    if (ok)
        openTemplate(name);
}

// Prepares the report with the script as now typed and returns the pages without opening a window.
// Nothing is saved by it.
PreparedReport ReportDesigner::preparePreview()
{
    commitScript();
    return m_report.prepare();
}

void ReportDesigner::showPreview()
{
    // The report is shown from memory, unsaved changes included, so the typed script has to be in
    // the document first.
    commitScript();
    showReport(m_report, this, m_name.isEmpty() ? QStringLiteral("ตัวอย่าง") : m_name);
}

void ReportDesigner::closeEvent(QCloseEvent *event)
{
    commitScript();
    // Without a store there is nowhere to save to, so the window closes without a question.
    if (m_doc.isModified() && m_store) {
        const auto answer = QMessageBox::question(this, QStringLiteral("ออกแบบรายงาน"),
                                                  QStringLiteral("แบบพิมพ์ถูกแก้ไข ต้องการบันทึกก่อนปิดหรือไม่"),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Yes closes the window only if save() succeeded. A store error or a cancelled name dialog
        // keeps it open with the changes; No closes it without saving.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save())) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace report::ui
