// The report designer: its document (commands, undo, names, exact saving) and its window offscreen.
#include <gtest/gtest.h>

#include "ReportTestSupport.h"
#include "report/DesignDocument.h"
#include "report/DesignStore.h"
#include "report/ui/ReportDesigner.h"
#include "support/PrintDialogKeys.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

using namespace report;
using reporttest::itemsNamed;

namespace {

// Templates kept in memory under their names; save-as trims as the real store does.
class MemoryStore : public DesignStore {
public:
    QMap<QString, QByteArray> rows;
    int writes = 0;
    QString family() const override { return QStringLiteral("ปพ.3 : พ"); }
    QStringList names() override { return rows.keys(); }
    QByteArray load(const QString &name) override
    {
        if (!rows.contains(name))
            throw Error(QStringLiteral("ไม่พบ"));
        return rows.value(name);
    }
    void save(const QString &name, const QByteArray &xml) override
    {
        ++writes;
        rows[name] = xml;
    }
    QString saveAs(const QString &typedName, const Report &report) override
    {
        save(typedName.trimmed(), report.toXml());
        return typedName.trimmed();
    }
};

void bindStudents(Report &r)
{
    r.bindDataset(QStringLiteral("DBStudent"), std::make_shared<MemoryDataSource>(
        QStringList{"SCLINK", "NAME"}, QList<QVariantList>{{1, QStringLiteral("เด็กหญิงมาลี ใจดี")}}));
}

} // namespace

TEST(ReportDesignDocument, CommandsUndoRedoAndKeepNamesUnique)
{
    Report r;
    r.loadXml(DesignDocument::blankTemplate());
    DesignDocument doc(r);
    EXPECT_FALSE(doc.isModified());
    const QByteArray initial = doc.xml();
    Object *page = doc.pages().value(0);
    ASSERT_TRUE(page);

    Object *title = doc.addBand(page, QStringLiteral("TfrxReportTitle"));
    Object *data = doc.addBand(page, QStringLiteral("TfrxMasterData"));
    EXPECT_EQ(title->name(), QStringLiteral("ReportTitle1"));
    EXPECT_EQ(data->name(), QStringLiteral("MasterData1"));
    EXPECT_GT(data->top(), title->top() + title->height()); // stacked below, not on top
    EXPECT_EQ(doc.bands(page), (QList<Object *>{title, data}));

    Object *m1 = doc.addView(title, QStringLiteral("TfrxMemoView"), QRectF(8, 4, 120, 24), QStringLiteral("ชื่อ"));
    Object *m2 = doc.addView(title, QStringLiteral("TfrxMemoView"), QRectF(8, 40, 120, 24));
    EXPECT_EQ(m1->name(), QStringLiteral("Memo1"));
    EXPECT_EQ(m2->name(), QStringLiteral("Memo2"));
    EXPECT_EQ(m1->font().name, QStringLiteral("TH SarabunPSK")); // the page's font
    EXPECT_EQ(m1->font().size, 16);
    EXPECT_EQ(r.find(QStringLiteral("memo2")), m2);

    doc.moveBy({m1, m2}, 4, -4);
    EXPECT_DOUBLE_EQ(m1->left(), 12);
    EXPECT_DOUBLE_EQ(m2->top(), 36);
    doc.undoStack().undo(); // the move of both is one step
    EXPECT_DOUBLE_EQ(m1->left(), 8);
    EXPECT_DOUBLE_EQ(m2->top(), 40);
    doc.undoStack().redo();
    EXPECT_DOUBLE_EQ(m1->left(), 12);

    // Removing the band takes its memos with it; undo brings all back, names found again.
    doc.remove({title, m1});
    EXPECT_EQ(r.find(QStringLiteral("Memo1")), nullptr);
    EXPECT_EQ(doc.bands(page), QList<Object *>{data});
    EXPECT_EQ(doc.uniqueName(QStringLiteral("Memo")), QStringLiteral("Memo1"));
    doc.undoStack().undo();
    EXPECT_EQ(r.find(QStringLiteral("Memo1")), m1);
    EXPECT_EQ(m1->parent(), title);

    // An attribute added by a command is gone again after undo (the XML is as before).
    const QByteArray before = r.toXml();
    doc.setAttribute(m1, QStringLiteral("HAlign"), QStringLiteral("haCenter"));
    EXPECT_EQ(m1->hAlign(), HAlign::Center);
    doc.undoStack().undo();
    EXPECT_EQ(m1->hAlign(), HAlign::Left);
    EXPECT_EQ(r.toXml(), before);

    // Undo all the way gives the blank template back.
    while (doc.undoStack().canUndo())
        doc.undoStack().undo();
    EXPECT_FALSE(doc.isModified());
    EXPECT_EQ(doc.xml(), initial);
    EXPECT_EQ(r.toXml(), initial);
    EXPECT_DOUBLE_EQ(DesignDocument::snap(9.9), 8);
    EXPECT_DOUBLE_EQ(DesignDocument::snap(10.1), 12);
}

TEST(ReportDesignDocument, UnchangedTemplateSavesTheStoredBytes)
{
    // Stored by another tool: other spacing and attribute quoting than ours.
    const QByteArray stored = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
                              "<TfrxReport Version=\"4.9.32\" ScriptLanguage='PascalScript'>\r\n"
                              "<TfrxReportPage Name=\"Page1\"><TfrxMemoView Name=\"Memo1\" Text=\"ก\"/></TfrxReportPage>\r\n"
                              "</TfrxReport>\r\n";
    Report r;
    r.loadXml(stored);
    DesignDocument doc(r, stored);
    EXPECT_EQ(doc.xml(), stored);
    doc.setAttribute(r.find(QStringLiteral("Memo1")), QStringLiteral("Text"), QStringLiteral("ข"));
    EXPECT_NE(doc.xml(), stored);
    doc.undoStack().undo();
    EXPECT_EQ(doc.xml(), stored);
}

TEST(ReportDesigner, AddBindMoveUndoRedoSaveReopenAndPreview)
{
    Report r;
    r.loadXml(DesignDocument::blankTemplate());
    bindStudents(r);
    MemoryStore store;
    ui::ReportDesigner d(r, &store, QStringLiteral("ใบรายชื่อ"));
    d.resize(1400, 900);
    d.show();
    QApplication::processEvents();

    // The data tree lists the bound dataset and its fields.
    const auto tree = d.document().dataTree();
    ASSERT_EQ(tree.size(), 1);
    EXPECT_EQ(tree[0].first, QStringLiteral("DBStudent"));
    EXPECT_EQ(tree[0].second, (QStringList{"SCLINK", "NAME"}));

    Object *band = d.addBand(QStringLiteral("TfrxMasterData"));
    ASSERT_TRUE(band);
    d.setProperty(band, QStringLiteral("DataSet"), QStringLiteral("DBStudent"));
    QApplication::processEvents();
    // A field dropped on the band becomes a memo printing it, at the snapped drop point.
    const QPointF origin = d.scene()->bandOrigin(band);
    Object *memo = d.dropField(DesignDocument::fieldExpression(QStringLiteral("DBStudent"), QStringLiteral("NAME")), origin + QPointF(41, 6));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->band(), band);
    EXPECT_EQ(memo->text(), QStringLiteral("[DBStudent.\"NAME\"]"));
    EXPECT_DOUBLE_EQ(memo->left(), 40);
    EXPECT_DOUBLE_EQ(memo->top(), 8);
    EXPECT_TRUE(d.scene()->itemFor(memo));
    EXPECT_EQ(d.selectedObjects(), QList<Object *>{memo});

    // Arrow keys move the selection by the grid, Ctrl by one unit, Shift resizes.
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(d.view(), &right);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    QApplication::sendEvent(d.view(), &down);
    QKeyEvent wider(QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    QApplication::sendEvent(d.view(), &wider);
    EXPECT_DOUBLE_EQ(memo->left(), 44);
    EXPECT_DOUBLE_EQ(memo->top(), 9);
    EXPECT_DOUBLE_EQ(memo->width(), 124);
    d.undo();
    d.undo();
    EXPECT_DOUBLE_EQ(memo->left(), 44);
    EXPECT_DOUBLE_EQ(memo->top(), 8);
    EXPECT_DOUBLE_EQ(memo->width(), 120);
    d.redo();
    EXPECT_DOUBLE_EQ(memo->top(), 9);

    // Dragging on the canvas moves too (through the scene, snapped, one undo step).
    QGraphicsItem *item = d.scene()->itemFor(memo);
    ASSERT_TRUE(item);
    item->setSelected(true);
    item->setPos(QPointF(61, 17));
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    QApplication::sendEvent(d.scene(), &release);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(memo->left(), 60);
    EXPECT_DOUBLE_EQ(memo->top(), 16);

    // A name must stay unique.
    QString error;
    EXPECT_FALSE(d.setProperty(memo, QStringLiteral("Name"), QStringLiteral("masterdata1"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(d.setProperty(memo, QStringLiteral("Font.Size"), QStringLiteral("14")));
    EXPECT_EQ(memo->attr(QStringLiteral("Font.Height")), QStringLiteral("-19"));

    // The script editor's text goes into the template.
    d.findChild<QPlainTextEdit *>(QStringLiteral("ScriptEditor"))->setPlainText(QStringLiteral("function f() {}"));
    d.commitScript();
    EXPECT_EQ(r.scriptText(), QStringLiteral("function f() {}"));

    ASSERT_TRUE(d.save());
    ASSERT_TRUE(store.rows.contains(QStringLiteral("ใบรายชื่อ")));
    EXPECT_FALSE(d.document().isModified());
    ASSERT_TRUE(d.saveAs(QStringLiteral("  ใบรายชื่อ 2  ")));
    EXPECT_EQ(d.templateName(), QStringLiteral("ใบรายชื่อ 2"));
    EXPECT_EQ(store.rows.value(QStringLiteral("ใบรายชื่อ 2")), store.rows.value(QStringLiteral("ใบรายชื่อ")));

    // Reopened in a new designer: the memo is there, and the preview prints the field's value.
    Report again;
    bindStudents(again);
    again.loadXml(store.rows.value(QStringLiteral("ใบรายชื่อ")));
    ui::ReportDesigner d2(again, &store, QStringLiteral("ใบรายชื่อ"), store.rows.value(QStringLiteral("ใบรายชื่อ")));
    Object *reopened = again.find(memo->name());
    ASSERT_TRUE(reopened);
    EXPECT_DOUBLE_EQ(reopened->left(), 60);
    const PreparedReport pages = d2.preparePreview();
    ASSERT_EQ(pages.pages.size(), 1);
    const auto printed = itemsNamed(pages.pages[0], memo->name());
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0]->plainText(), QStringLiteral("เด็กหญิงมาลี ใจดี"));
    // Saved again unchanged: the very bytes.
    const int writes = store.writes;
    ASSERT_TRUE(d2.save());
    EXPECT_EQ(store.writes, writes + 1);
    EXPECT_EQ(store.rows.value(QStringLiteral("ใบรายชื่อ")), again.toXml());

    // Deleting and undoing through the window.
    d2.select({reopened});
    d2.deleteSelected();
    EXPECT_EQ(again.find(memo->name()), nullptr);
    d2.undo();
    EXPECT_EQ(again.find(memo->name()), reopened);
}

TEST(ReportDesigner, ScreenshotOfAThaiTemplate)
{
    Report r;
    r.loadFile(testsupport::fixture(QStringLiteral("report/thai.fr3")));
    r.bindDataset(QStringLiteral("Subjects"), std::make_shared<MemoryDataSource>(QStringList{"NAME", "HOURS", "GRADE"}, QList<QVariantList>{}));
    MemoryStore store;
    ui::ReportDesigner d(r, &store, QStringLiteral("ระเบียนแสดงผลการเรียน"));
    d.resize(1500, 950);
    d.show();
    const QList<ViewInfo> views = r.views();
    ASSERT_FALSE(views.isEmpty());
    d.select({views.first().object});
    QApplication::processEvents();
    const QImage shot = d.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // ZORV_SCREENSHOTS names a folder to keep the picture in (docs/screenshots when refreshed).
    const QString dir = qEnvironmentVariable("ZORV_SCREENSHOTS");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        shot.save(dir + QStringLiteral("/report-designer.png"));
    }
}

// A group header's own switches are listed for it, and a switch typed into the property grid is
// stored as the templates write it ("true" becomes "True"); a value that is no switch ("ใช่") is
// refused with its reason and the switch stays as it was. The saved template carries it.
TEST(ReportDesigner, GroupHeaderSwitchesAreTypedIntoThePropertyGrid)
{
    Report r;
    r.loadXml(DesignDocument::blankTemplate());
    bindStudents(r);
    MemoryStore store;
    ui::ReportDesigner d(r, &store, QStringLiteral("ใบรายชื่อ"));
    d.resize(1366, 768);
    d.show();
    QApplication::processEvents();
    Object *header = d.addBand(QStringLiteral("TfrxGroupHeader"));
    ASSERT_TRUE(header);
    d.select({header});
    QApplication::processEvents();
    auto *grid = d.findChild<QTableWidget *>();
    ASSERT_TRUE(grid);
    auto rowOf = [grid](const QString &key) {
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->item(row, 0) && grid->item(row, 0)->text() == key)
                return row;
        return -1;
    };
    for (const char *key : {"Condition", "KeepTogether", "ReprintOnNewPage"})
        EXPECT_GE(rowOf(QLatin1String(key)), 0) << key;
    auto type = [&](const QString &key, const QString &text) {
        const int row = rowOf(key);
        ASSERT_GE(row, 0);
        grid->setCurrentCell(row, 1);
        grid->editItem(grid->item(row, 1));
        QApplication::processEvents();
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!editor)
            editor = grid->viewport()->findChild<QLineEdit *>();
        ASSERT_TRUE(editor);
        editor->selectAll();
        testsupport::typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    type(QStringLiteral("ReprintOnNewPage"), QStringLiteral("true"));
    EXPECT_EQ(header->attr(QStringLiteral("ReprintOnNewPage")), QStringLiteral("True"));
    EXPECT_TRUE(header->flag(QStringLiteral("ReprintOnNewPage")));
    QString error;
    EXPECT_FALSE(d.setProperty(header, QStringLiteral("ReprintOnNewPage"), QStringLiteral("ใช่"), &error));
    EXPECT_EQ(error, QStringLiteral("ค่าของ ReprintOnNewPage ต้องเป็น True หรือ False"));
    EXPECT_EQ(header->attr(QStringLiteral("ReprintOnNewPage")), QStringLiteral("True"));
    ASSERT_TRUE(d.save());
    EXPECT_TRUE(store.rows.value(QStringLiteral("ใบรายชื่อ")).contains("ReprintOnNewPage=\"True\""));
}
