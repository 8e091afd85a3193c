/*
 * Holds a report template as a tree of objects read from XML, along with the datasets, notes and
 * overflow records gathered around it. Loading builds the tree and then a name index of raw
 * pointers into it, which lookups by name go through, so the index must be rebuilt whenever the
 * tree changes. Running a report hands this object to a Layout, which either returns finished
 * pages or passes them to a sink. Overflow records are kept as a list plus a set of keys, and both
 * must change together.
 */
#include "report/Report.h"

#include "core/CheckedFile.h"
#include "report/Layout.h"

#include <QFile>
#include <algorithm>
#include <pugixml.hpp>
#include <sstream>

namespace report {

namespace {

// Recurses through child elements, copying attributes unchanged as text. Text pieces are joined
// into one innerText, so where they stood between child elements is not kept.
void readElement(const pugi::xml_node &node, Object *obj)
{
    for (const pugi::xml_attribute &a : node.attributes())
        obj->setAttr(QString::fromUtf8(a.name()), QString::fromUtf8(a.value()));
    // With pugixml's default parsing, whitespace-only text never becomes a node, so the
    // indentation written by saving does not pile up in innerText on the next load.
    for (const pugi::xml_node &c : node.children()) {
        if (c.type() == pugi::node_element)
            readElement(c, obj->addChild(QString::fromUtf8(c.name())));
        else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            obj->innerText += QString::fromUtf8(c.value());
    }
}

// Mirrors readElement. The joined text goes out before the child elements, so text that followed a
// child in the source moves ahead of it.
void writeElement(pugi::xml_node parent, const Object *obj)
{
    pugi::xml_node node = parent.append_child(obj->type().toUtf8().constData());
    for (const auto &a : obj->attributes())
        node.append_attribute(a.first.toUtf8().constData()).set_value(a.second.toUtf8().constData());
    if (!obj->innerText.isEmpty())
        node.append_child(pugi::node_pcdata).set_value(obj->innerText.toUtf8().constData());
    for (const auto &c : obj->children())
        writeElement(node, c.get());
}

} // namespace

Report::Report() : m_root(std::make_unique<Object>(QStringLiteral("TfrxReport"), nullptr)) {}
Report::~Report() = default;

// Both checks throw before any member is touched, so a failed load leaves the earlier template
// usable. A successful one destroys the old tree, and with it each Object pointer handed out by
// find(), views() or pages(). Bound datasets and notes stay.
void Report::loadXml(const QByteArray &xml)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result res = doc.load_buffer(xml.constData(), size_t(xml.size()),
                                                        pugi::parse_default, pugi::encoding_utf8);
    if (!res)
        throw Error(QStringLiteral("แบบฟอร์มรายงานเสียหาย อ่านไม่ได้"),
                    QStringLiteral("XML: %1 at offset %2").arg(QString::fromUtf8(res.description()), QString::number(res.offset)));
    const pugi::xml_node top = doc.document_element();
    if (QString::fromUtf8(top.name()) != QLatin1String("TfrxReport"))
        throw Error(QStringLiteral("ไฟล์นี้ไม่ใช่แบบฟอร์มรายงาน"));
    // The new tree is filled aside and moved in only when complete.
    auto root = std::make_unique<Object>(QStringLiteral("TfrxReport"), nullptr);
    readElement(top, root.get());
    m_root = std::move(root);
    m_missingNames.clear();
    m_storedTemplate = false;
    // The index still points into the tree just freed, so it has to be refilled before any lookup.
    rebuildIndex();
}

void Report::loadFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("เปิดไฟล์แบบฟอร์มรายงานไม่ได้: %1").arg(path));
    loadXml(f.readAll());
}

QByteArray Report::toXml() const
{
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-8";
    writeElement(doc, m_root.get());
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

void Report::saveFile(const QString &path) const
{
    // An empty reason means the file was written; otherwise the text goes into the error shown to
    // the user.
    if (const QString reason = core::writeFileWhole(path, toXml()); !reason.isEmpty())
        throw Error(QStringLiteral("บันทึกไฟล์แบบฟอร์มรายงานไม่ได้: %1: %2").arg(path, reason));
}

// The root is left out, so find() cannot return it, and unnamed objects are skipped. Should two
// names fold to the same key, the one visited later wins.
void Report::rebuildIndex()
{
    m_byName.clear();
    m_root->forEach([this](Object *o) {
        if (!o->name().isEmpty() && o != m_root.get())
            m_byName.insert(o->name().toCaseFolded(), o); // names are unique in a template
    });
}

// Records each miss even though it is const, which is why the set is mutable. The name is kept
// trimmed but in the caller's case, so asking for "Logo" and "logo" in vain leaves two entries.
Object *Report::find(const QString &name) const
{
    const QString key = name.trimmed();
    Object *o = m_byName.value(key.toCaseFolded(), nullptr);
    if (!o)
        m_missingNames.insert(key);
    return o;
}

// Starts with each bound name mapped to itself, then lets the template's list add the other name
// of a pair. With "dbstudent" bound and an item whose DataSet is "Src1" and DataSetName is
// "DBStudent", "src1" is added and maps to "dbstudent". A pair with both names known, or neither,
// adds nothing.
QHash<QString, QString> Report::boundDatasetNames() const
{
    QHash<QString, QString> names;
    for (auto it = m_datasets.constBegin(); it != m_datasets.constEnd(); ++it)
        names.insert(it.key(), it.key());
    for (const auto &c : m_root->children()) {
        if (c->type() != QLatin1String("Datasets"))
            continue;
        for (const auto &item : c->children()) {
            const QString a = item->attr(QStringLiteral("DataSet")).toCaseFolded();
            const QString b = item->attr(QStringLiteral("DataSetName")).toCaseFolded();
            if (names.contains(a) && !names.contains(b) && !b.isEmpty())
                names.insert(b, names.value(a));
            else if (names.contains(b) && !names.contains(a) && !a.isEmpty())
                names.insert(a, names.value(b));
        }
    }
    return names;
}

QStringList Report::missingNames() const
{
    QStringList out(m_missingNames.cbegin(), m_missingNames.cend());
    out.sort();
    return out;
}

bool Report::setMemoText(const QString &name, const QString &text)
{
    Object *o = find(name);
    if (!o || o->kind() != Kind::Memo)
        return false;
    o->setText(text);
    return true;
}

// Shrinking is tried only once the text was set, so a missing or non-memo name returns false.
bool Report::setFittedMemoText(const QString &name, const QString &text)
{
    return setMemoText(name, text) && shrinkToFit(name);
}

bool Report::shrinkToFit(const QString &name)
{
    Object *o = find(name);
    if (!o || o->kind() != Kind::Memo)
        return false;
    if (!o->hasAttr(QStringLiteral("AutoShrink")))
        o->setAttr(QStringLiteral("AutoShrink"), QStringLiteral("FontSize"));
    return true;
}

QList<ViewInfo> Report::views() const
{
    QList<ViewInfo> out;
    // The stored pointers belong to the tree and last only until the next load.
    m_root->forEach([&out](Object *o) {
        if (!o->isView() && o->kind() != Kind::Control)
            return;
        Object *p = o->page();
        Object *b = o->band();
        out.append({o->name(), o->kind(), o->type(), p ? p->name() : QString(), b ? b->name() : QString(), o});
    });
    return out;
}

QList<Object *> Report::pages() const
{
    QList<Object *> out;
    for (const auto &c : m_root->children())
        if (c->kind() == Kind::Page)
            out << c.get();
    return out;
}

void Report::setPageVisible(const QString &name, bool visible)
{
    if (Object *o = find(name); o && (o->kind() == Kind::Page || o->kind() == Kind::DialogPage))
        o->setVisible(visible);
}

// Both hashes use the same folded key and are written together; QHash::emplace replaces the value
// of an existing key.
void Report::bindDataset(const QString &name, DatasetBinding binding)
{
    m_datasets.emplace(name.trimmed().toCaseFolded(), std::move(binding));
    m_datasetNames.insert(name.trimmed().toCaseFolded(), name.trimmed());
}

void Report::bindDataset(const QString &name, std::shared_ptr<DataSource> source, const QHash<QString, QString> &aliases)
{
    bindDataset(name, DatasetBinding{std::move(source), aliases, {}, {}, {}});
}

void Report::clearDatasets()
{
    m_datasets.clear();
    m_datasetNames.clear();
}

QString Report::scriptText() const { return m_root->attr(QStringLiteral("ScriptText.Text")); }
QString Report::scriptLanguage() const { return m_root->attr(QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript")); }

// A template without a ScriptLanguage attribute counts as PascalScript, so its script does not
// run.
bool Report::scriptRuns() const
{
    const QString lang = scriptLanguage();
    return lang.compare(QLatin1String("JavaScript"), Qt::CaseInsensitive) == 0
        || lang.compare(QLatin1String("JScript"), Qt::CaseInsensitive) == 0;
}

namespace {

// The separator keeps neighbouring fields apart: without it, page 1 with object "2a" and page 12
// with object "a" would give the same key.
QString overflowKey(const Overflow &o)
{
    return QString::number(o.page) + QLatin1Char('\x1f') + o.object + QLatin1Char('\x1f') + o.text;
}

} // namespace

QString overflowNote(const QVector<Overflow> &overflows, bool storedTemplate)
{
    if (overflows.isEmpty())
        return {};
    constexpr int kPagesShown = 10, kTextsShown = 3;
    QList<int> pages;
    QStringList texts;
    for (const Overflow &o : overflows) {
        if (!pages.contains(o.page))
            pages << o.page;
        // Line breaks and runs of spaces collapse first, so texts differing only in spacing are
        // shown once.
        const QString text = o.text.simplified();
        if (texts.size() < kTextsShown && !texts.contains(text))
            texts << text;
    }
    // Sorted before the cut, so the lowest numbers are the ones listed: 12 distinct pages give the
    // first ten and then "…".
    std::sort(pages.begin(), pages.end());
    QStringList pageTexts;
    for (int i = 0; i < pages.size() && i < kPagesShown; ++i)
        pageTexts << QString::number(pages[i]);
    if (pages.size() > kPagesShown)
        pageTexts << QStringLiteral("…");
    for (QString &t : texts)
        t = QStringLiteral("\u201C%1\u201D").arg(t);
    // The page list and sample texts are filled in by one two-argument arg() call, so a "%3"
    // inside a report text is not taken for a placeholder.
    const QString note = QStringLiteral("ข้อความ %1 รายการยาวเกินช่องของแบบฟอร์ม จะพิมพ์ถูกตัดหรือทับเส้นและข้อความข้างเคียง "
                                        "(หน้า %2) เช่น %3")
                             .arg(overflows.size())
                             .arg(pageTexts.join(QStringLiteral(", ")), texts.join(QStringLiteral(" ")));
    if (!storedTemplate)
        return note;
    return note + QStringLiteral("\nแบบฟอร์มที่เลือกอาจเป็นแบบที่เก็บไว้ก่อนมีการย่อตัวอักษรให้พอดีช่อง "
                                 "ควรเลือกแบบฟอร์มของโปรแกรม หรือแก้ไขแบบฟอร์มให้ย่อตัวอักษรก่อนพิมพ์");
}

void Report::noteOverflow(const Overflow &o)
{
    // A page laid out again (the page-total pass, a preview chunk made anew) is noted once.
    const QString key = overflowKey(o);
    if (m_overflowKeys.contains(key))
        return;
    m_overflowKeys.insert(key);
    m_overflows.append(o);
}

// Cuts the tail off and notes each record again under its new page. With five records and `from`
// 2, the last three are moved. The page is part of the key, so the old key must go before the page
// changes; a record already noted on the new page is dropped as a duplicate.
void Report::moveOverflows(qsizetype from, int page)
{
    QVector<Overflow> moved = m_overflows.mid(from);
    // The minimum keeps a `from` beyond the end from growing the list with empty records.
    m_overflows.resize(std::min(from, m_overflows.size()));
    for (Overflow &o : moved) {
        m_overflowKeys.remove(overflowKey(o));
        o.page = page;
        noteOverflow(o);
    }
}

PreparedReport Report::prepare(DialogRunner *dialogs)
{
    Layout layout(*this, dialogs);
    return layout.run();
}

StreamedReport Report::prepareTo(PageSink &sink, DialogRunner *dialogs)
{
    Layout layout(*this, dialogs);
    StreamedReport out;
    const bool started = layout.start();
    // Copied before the test, so a cancelled run still returns its messages.
    out.messages = layout.notes().messages;
    if (!started) {
        out.cancelled = true;
        return out;
    }
    const int rows = layout.mainRows();
    // The total must be known before the first page reaches the sink. This pass lays out all rows
    // into a sink that discards them, then gives the resulting count to restartAt() for the real
    // pass.
    if (layout.printsTotal()) {
        struct Counter : PageSink {
            void addPage(PreparedPage &&) override {}
        } counter;
        layout.layRows(0, rows, &counter);
        layout.restartAt(0, layout.pagesMade());
    }
    layout.layRows(0, rows, &sink);
    out.pageCount = layout.pagesMade();
    layout.stop();
    return out;
}

} // namespace report
