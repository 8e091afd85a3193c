/*
 * Edits a report template in place, with undoable commands behind the editing calls. An edit
 * either swaps an object's whole attribute list or moves an object between the tree and a command
 * that owns it while it is out, and the report is re-indexed after redo and undo alike. The
 * editing methods work out the new state first and then push a command; the push itself runs redo,
 * so nothing changes before it. The undo stack's clean mark decides whether the stored bytes or
 * freshly written XML is returned, so the bytes and the mark must be updated together.
 */
#include "report/DesignDocument.h"

#include "report/Report.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

using Attrs = QList<QPair<QString, QString>>;

// Replaces an object's attributes; undo puts the old ones back.
class AttributesCommand : public QUndoCommand {
public:
    // The old attributes are captured here, at construction, so a command must be built while the
    // object still holds the state that undo should bring back.
    AttributesCommand(Report &r, Object *o, Attrs after, const QString &label, QUndoCommand *parent = nullptr)
        : QUndoCommand(label, parent), m_report(r), m_o(o), m_before(o->attributes()), m_after(std::move(after)) {}
    void redo() override { m_o->setAttributes(m_after); m_report.reindex(); }
    void undo() override { m_o->setAttributes(m_before); m_report.reindex(); }
private:
    Report &m_report;
    Object *m_o;
    Attrs m_before, m_after;
};

// Puts a detached object into the tree (inserting) or takes one out and keeps it; undo does the
// opposite.
class PlaceCommand : public QUndoCommand {
public:
    // For an insertion `held` carries the object; for a removal it is null and is filled by the
    // first redo. `obj` names the object in both cases, because `held` is empty while the tree
    // owns it.
    PlaceCommand(Report &r, Object *parent, int index, Object *obj, std::unique_ptr<Object> held, bool inserting,
                 const QString &label, QUndoCommand *parentCommand = nullptr)
        : QUndoCommand(label, parentCommand), m_report(r), m_parent(parent), m_index(index), m_obj(obj),
          m_held(std::move(held)), m_inserting(inserting) {}
    void redo() override { m_inserting ? put() : take(); }
    void undo() override { m_inserting ? take() : put(); }
private:
    void put()
    {
        // Ownership passes to the tree and leaves m_held null until the next take().
        m_parent->insertChild(m_index, std::move(m_held));
        m_report.reindex();
    }
    void take()
    {
        // The command becomes the owner, so the object keeps its address and other pointers to it
        // stay valid. If the command is destroyed in this state, the object goes with it.
        m_held = m_parent->takeChild(m_obj);
        m_report.reindex();
    }
    Report &m_report;
    Object *m_parent;
    int m_index;
    Object *m_obj;
    std::unique_ptr<Object> m_held;
    bool m_inserting;
};

// Appends the object as the parent's last child through an undoable command and returns it,
// already in the tree.
Object *insertInto(QUndoStack &stack, Report &r, Object *parent, std::unique_ptr<Object> o, const QString &label)
{
    // The raw pointer is taken before the move: the label below needs the name, and `o` may
    // already be empty when that argument is evaluated.
    Object *obj = o.get();
    stack.push(new PlaceCommand(r, parent, int(parent->children().size()), obj, std::move(o), true, label.arg(obj->name())));
    return obj;
}

// Works on a copy of the list. A null value removes the key, while an empty but non-null value is
// stored as an empty attribute. Existing keys keep their position and new ones go to the end, so
// writing back the same values yields an equal list, which setAttributes relies on to detect a
// no-op.
Attrs withValues(Attrs attrs, const QList<QPair<QString, QString>> &changes)
{
    for (const auto &c : changes) {
        auto it = std::find_if(attrs.begin(), attrs.end(), [&](const auto &a) { return a.first == c.first; });
        if (c.second.isNull()) {
            if (it != attrs.end())
                attrs.erase(it);
        } else if (it != attrs.end()) {
            it->second = c.second;
        } else {
            attrs.append(c);
        }
    }
    return attrs;
}

// The name prefix of an element type: "TfrxMemoView" → "Memo", "TfrxMasterData" → "MasterData".
QString namePrefix(const QString &type)
{
    QString p = type;
    if (p.startsWith(QLatin1String("Tfrx")))
        p = p.mid(4);
    if (p.endsWith(QLatin1String("View")))
        p.chop(4);
    return p;
}

} // namespace

const QList<BandKind> &designBandKinds()
{
    static const QList<BandKind> kinds = {
        {"TfrxReportTitle", QStringLiteral("หัวรายงาน")},
        {"TfrxPageHeader", QStringLiteral("หัวกระดาษ")},
        {"TfrxColumnHeader", QStringLiteral("หัวคอลัมน์")},
        {"TfrxHeader", QStringLiteral("หัวข้อมูล")},
        {"TfrxGroupHeader", QStringLiteral("หัวกลุ่ม")},
        {"TfrxMasterData", QStringLiteral("ข้อมูลหลัก")},
        {"TfrxDetailData", QStringLiteral("ข้อมูลย่อย")},
        {"TfrxGroupFooter", QStringLiteral("ท้ายกลุ่ม")},
        {"TfrxFooter", QStringLiteral("ท้ายข้อมูล")},
        {"TfrxColumnFooter", QStringLiteral("ท้ายคอลัมน์")},
        {"TfrxPageFooter", QStringLiteral("ท้ายกระดาษ")},
        {"TfrxReportSummary", QStringLiteral("สรุปท้ายรายงาน")},
        {"TfrxChild", QStringLiteral("แถบต่อ")},
        {"TfrxOverlay", QStringLiteral("แถบซ้อนทับ")},
    };
    return kinds;
}

const QList<ViewKind> &designViewKinds()
{
    static const QList<ViewKind> kinds = {
        {"TfrxMemoView", QStringLiteral("ข้อความ")},
        {"TfrxLineView", QStringLiteral("เส้น")},
        {"TfrxShapeView", QStringLiteral("รูปทรง")},
        {"TfrxPictureView", QStringLiteral("รูปภาพ")},
        {"TfrxRichView", QStringLiteral("ข้อความจัดรูปแบบ")},
        {"TfrxBarCodeView", QStringLiteral("บาร์โค้ด")},
    };
    return kinds;
}

// With no stored bytes, the XML is written out now, before any edit, so an unchanged document
// returns this snapshot.
DesignDocument::DesignDocument(Report &report, const QByteArray &storedXml)
    : m_report(report), m_cleanXml(storedXml.isEmpty() ? report.toXml() : storedXml)
{
}

QByteArray DesignDocument::blankTemplate()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<TfrxReport ScriptLanguage=\"JavaScript\" ScriptText.Text=\"\">\n"
        "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" LeftMargin=\"10\" "
        "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\" Font.Name=\"TH SarabunPSK\" Font.Height=\"-21\" "
        "Font.Style=\"0\" Font.Color=\"0\"/>\n"
        "</TfrxReport>\n");
}

void DesignDocument::load(const QByteArray &xml)
{
    // The commands hold raw pointers into the tree that is about to be replaced, so the history is
    // dropped first.
    m_stack.clear();
    m_report.loadXml(xml);
    m_cleanXml = xml;
    m_stack.setClean();
}

QByteArray DesignDocument::xml() const
{
    // The stack is also clean after undoing or redoing back to the saved point, and then the
    // stored bytes are returned again.
    return m_stack.isClean() ? m_cleanXml : m_report.toXml();
}

void DesignDocument::markSaved(const QByteArray &xml)
{
    // The history is kept, so undoing past this point makes the document count as modified.
    m_cleanXml = xml;
    m_stack.setClean();
}

// Names are compared without regard to case: with "Memo1" and "memo2" in the tree, the prefix
// "Memo" gives "Memo3". Only objects in the tree count, so the number of a removed object can be
// used again.
QString DesignDocument::uniqueName(const QString &prefix) const
{
    QSet<QString> used;
    m_report.root()->forEach([&](Object *o) { used.insert(o->name().toCaseFolded()); });
    for (int i = 1;; ++i) {
        const QString n = prefix + QString::number(i);
        if (!used.contains(n.toCaseFolded()))
            return n;
    }
}

// With a grid of 4, 45 becomes 44 (11.25 rounds to 11) and 46 becomes 48 (11.5 rounds to 12). A
// grid of zero or less leaves the value as it is.
double DesignDocument::snap(double v, double grid)
{
    return grid > 0 ? std::round(v / grid) * grid : v;
}

QList<Object *> DesignDocument::pages() const { return m_report.pages(); }

QList<Object *> DesignDocument::bands(Object *page) const
{
    QList<Object *> out;
    for (const auto &c : page->children())
        if (c->kind() == Kind::Band)
            out << c.get();
    // A stable sort keeps bands with the same Top in their child order.
    std::stable_sort(out.begin(), out.end(), [](Object *a, Object *b) { return a->top() < b->top(); });
    return out;
}

Object *DesignDocument::addBand(Object *page, const QString &type)
{
    double bottom = 0;
    for (Object *b : bands(page))
        bottom = std::max(bottom, b->top() + b->height());
    // The width between the side margins: with the fallback values, 210 - 10 - 10 = 190 mm,
    // converted to report units.
    const double areaWidth = (page->number(QStringLiteral("PaperWidth"), 210) - page->number(QStringLiteral("LeftMargin"), 10)
                              - page->number(QStringLiteral("RightMargin"), 10)) * kUnitsPerMm;
    auto band = std::make_unique<Object>(type, nullptr);
    const bool data = band->bandType() == BandType::MasterData || band->bandType() == BandType::DetailData;
    band->setAttr(QStringLiteral("Name"), uniqueName(namePrefix(type)));
    band->setNumber(QStringLiteral("Height"), data ? 20 : 40);
    // The first band goes to 20. If it is 40 high it ends at 60, so the next one starts at 60 + 24
    // = 84, which is already on the grid.
    band->setNumber(QStringLiteral("Top"), snap(bottom + (bottom > 0 ? 24 : 20)));
    band->setNumber(QStringLiteral("Width"), std::round(areaWidth * 100) / 100);
    return insertInto(m_stack, m_report, page, std::move(band), QStringLiteral("เพิ่มแถบ %1"));
}

// The geometry is taken as given, without snapping. `text` is used for memos and barcodes only.
Object *DesignDocument::addView(Object *band, const QString &type, const QRectF &g, const QString &text)
{
    auto view = std::make_unique<Object>(type, nullptr);
    view->setAttr(QStringLiteral("Name"), uniqueName(namePrefix(type)));
    view->setNumber(QStringLiteral("Left"), g.left());
    view->setNumber(QStringLiteral("Top"), g.top());
    view->setNumber(QStringLiteral("Width"), g.width());
    // A line starts with zero height whatever rectangle was passed, which makes it horizontal.
    view->setNumber(QStringLiteral("Height"), view->kind() == Kind::Line ? 0 : g.height());
    if (view->kind() == Kind::Memo) {
        // Memos take the font of their page (the designer's default when the page names none).
        Object *page = band->page();
        // The page's values are copied into the memo, so a later change of the page's font does
        // not reach memos that already exist.
        const auto font = [&](const char *key, const char *fallback) {
            const QString k = QString::fromLatin1(key);
            const QString v = page ? page->attr(k) : QString();
            view->setAttr(k, v.isEmpty() ? QString::fromLatin1(fallback) : v);
        };
        font("Font.Charset", "1");
        font("Font.Color", "0");
        font("Font.Height", "-21");
        font("Font.Name", "TH SarabunPSK");
        font("Font.Style", "0");
        view->setAttr(QStringLiteral("ParentFont"), QStringLiteral("False"));
        view->setAttr(QStringLiteral("Text"), text);
    } else if (view->kind() == Kind::Barcode) {
        view->setAttr(QStringLiteral("BarType"), QStringLiteral("bcCode39"));
        view->setAttr(QStringLiteral("Text"), text.isEmpty() ? QStringLiteral("12345678") : text);
    }
    return insertInto(m_stack, m_report, band, std::move(view), QStringLiteral("เพิ่ม %1"));
}

// Null entries, pages, the report itself and objects without a parent are skipped, and duplicates
// count once. If nothing is left, no undo step is made.
void DesignDocument::remove(const QList<Object *> &objects)
{
    // An object inside another one that goes too goes with it.
    QList<Object *> top;
    for (Object *o : objects) {
        if (!o || !o->parent() || o->kind() == Kind::Page || o->kind() == Kind::Report)
            continue;
        bool inside = false;
        // Looks at all ancestors, not just the parent. Taking a nested object out separately would
        // detach it from the object that is removed with it.
        for (Object *p = o->parent(); p && !inside; p = p->parent())
            inside = objects.contains(p);
        if (!inside && !top.contains(o))
            top << o;
    }
    if (top.isEmpty())
        return;
    auto *macro = new QUndoCommand(QStringLiteral("ลบ %1").arg(top.size() == 1 ? top[0]->name() : QString::number(top.size())));
    // Each command registers itself with the macro, which owns it. Nothing leaves the tree until
    // the push below runs them in list order.
    for (Object *o : top)
        new PlaceCommand(m_report, o->parent(), o->parent()->indexOf(o), o, nullptr, false, {}, macro);
    m_stack.push(macro);
}

void DesignDocument::setAttributes(Object *o, const QList<QPair<QString, QString>> &changes, const QString &label)
{
    Attrs after = withValues(o->attributes(), changes);
    // Without this check an unchanged value would add an empty undo step and mark the document as
    // modified.
    if (after == o->attributes())
        return;
    m_stack.push(new AttributesCommand(m_report, o, std::move(after), label));
}

// For a band only Top and Height are taken; the rectangle's left and width are ignored. All
// changes go into one undo step.
void DesignDocument::setGeometry(Object *o, const QRectF &g)
{
    QList<QPair<QString, QString>> changes;
    if (o->kind() != Kind::Band)
        changes << qMakePair(QStringLiteral("Left"), formatNumber(g.left()));
    changes << qMakePair(QStringLiteral("Top"), formatNumber(g.top()));
    if (o->kind() != Kind::Band)
        changes << qMakePair(QStringLiteral("Width"), formatNumber(g.width()));
    changes << qMakePair(QStringLiteral("Height"), formatNumber(g.height()));
    setAttributes(o, changes, QStringLiteral("ย้าย %1").arg(o->name()));
}

void DesignDocument::moveBy(const QList<Object *> &objects, double dx, double dy)
{
    auto *macro = new QUndoCommand(QStringLiteral("ย้าย"));
    for (Object *o : objects) {
        if (!o->isView())
            continue;
        const Attrs after = withValues(o->attributes(), {{QStringLiteral("Left"), formatNumber(o->left() + dx)},
                                                         {QStringLiteral("Top"), formatNumber(o->top() + dy)}});
        // The new position is computed from attributes that stay untouched until the push, so an
        // object listed twice still moves by (dx, dy) once.
        new AttributesCommand(m_report, o, after, {}, macro);
    }
    // The stack owns a command only once it is pushed, so an unused macro is deleted here.
    if (macro->childCount() == 0) {
        delete macro;
        return;
    }
    m_stack.push(macro);
}

void DesignDocument::setAttribute(Object *o, const QString &key, const QString &value)
{
    // An empty value is turned into a null one, which withValues takes as removal.
    setAttributes(o, {{key, value.isEmpty() ? QString() : value}}, QStringLiteral("แก้ %1.%2").arg(o->name(), key));
}

void DesignDocument::setScript(const QString &text)
{
    if (text == script())
        return;
    // The opposite of setAttribute: null becomes an empty string, so that clearing the script
    // keeps the attribute instead of removing it.
    setAttributes(m_report.root(), {{QStringLiteral("ScriptText.Text"), text.isNull() ? QStringLiteral("") : text}},
                  QStringLiteral("แก้สคริปต์"));
}

QString DesignDocument::script() const { return m_report.scriptText(); }

// Bound datasets come first, sorted by key, followed by those that only the template lists, which
// have no fields to show. `seen` holds case-folded names, so a dataset that is both bound and
// listed appears once.
QList<QPair<QString, QStringList>> DesignDocument::dataTree() const
{
    QList<QPair<QString, QStringList>> out;
    QSet<QString> seen;
    const auto &names = m_report.datasetNames();
    QStringList keys = names.keys();
    std::sort(keys.begin(), keys.end());
    for (const QString &key : keys) {
        const DatasetBinding &b = m_report.datasets()[key];
        QStringList fields = b.source ? b.source->fieldNames() : QStringList();
        // An alias is added only when the source has no field of exactly that name. Aliases come
        // from a hash, so their order is not fixed.
        for (auto it = b.aliases.constBegin(); it != b.aliases.constEnd(); ++it)
            if (!fields.contains(it.key()))
                fields << it.key();
        out.append({names.value(key), fields});
        seen.insert(key);
    }
    for (const auto &c : m_report.root()->children()) {
        if (c->type() != QLatin1String("Datasets"))
            continue;
        for (const auto &item : c->children()) {
            const QString n = item->attr(QStringLiteral("DataSetName"), item->attr(QStringLiteral("DataSet")));
            if (!n.isEmpty() && !seen.contains(n.toCaseFolded())) {
                seen.insert(n.toCaseFolded());
                out.append({n, {}});
            }
        }
    }
    return out;
}

QString DesignDocument::fieldExpression(const QString &dataset, const QString &field)
{
    // Students and Name give [Students."Name"]. The two-argument arg() fills both places in one
    // pass, so a "%2" inside the dataset name is not replaced.
    return QStringLiteral("[%1.\"%2\"]").arg(dataset, field);
}

} // namespace report
