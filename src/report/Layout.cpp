#include "report/Layout.h"

#include "core/FormatFloat.h"
#include "report/Barcode.h"
#include "report/FontResolver.h"
#include "report/LayoutCache.h"
#include "report/Script.h"
#include "formats/Rtf.h"

#include <QDate>
#include <QDateTime>
#include <QJSEngine>
#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

namespace {

constexpr double kMm = 1.0 / kUnitsPerMm; // report units → mm
const QString kTotalMark = QStringLiteral("\uE000TotalPages\uE000");

// A memo's text in paragraphs (split at LF or CR LF). Most texts are one paragraph.
QStringList paragraphs(const QString &text)
{
    if (!text.contains(QLatin1Char('\n')))
        return {text};
    static const QRegularExpression lineEnd(QStringLiteral("\\r?\\n"));
    return text.split(lineEnd);
}

// Breaks a paragraph into lines no wider than `width` units (Thai broken between words).
QStringList wrap(FontEntry &fe, const QString &para, double width)
{
    if (para.isEmpty() || fe.surelyFits(para, width) || fe.width(para) <= width + 0.01)
        return {para};
    // Forms wrap the same labels on every page: a paragraph is broken once per width.
    const auto key = std::make_pair(para, width);
    if (const auto it = fe.wraps.constFind(key); it != fe.wraps.cend())
        return *it;
    QTextLayout tl(para, fe.font, &measuringDevice());
    QTextOption opt;
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    tl.setTextOption(opt);
    tl.beginLayout();
    QStringList lines;
    for (QTextLine line = tl.createLine(); line.isValid(); line = tl.createLine()) {
        line.setLineWidth(std::max(1.0, width * kRefScale));
        QString s = para.mid(line.textStart(), line.textLength());
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        lines << s;
    }
    tl.endLayout();
    if (fe.wraps.size() > 5000)
        fe.wraps.clear();
    fe.wraps.insert(key, lines);
    return lines;
}

// Height in report units of rich text (HTML) laid out at `width` units, as the renderers lay it
// out (96 dots per inch, no document margin).
double richTextHeight(const QString &html, double width)
{
    static QImage device = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&device);
    doc.setDocumentMargin(0);
    doc.setHtml(html);
    doc.setTextWidth(width);
    return doc.size().height();
}

Qt::PenStyle penStyle(const QString &frameStyle)
{
    if (frameStyle == QLatin1String("fsDot")) return Qt::DotLine;
    if (frameStyle == QLatin1String("fsDash")) return Qt::DashLine;
    if (frameStyle == QLatin1String("fsDashDot")) return Qt::DashDotLine;
    if (frameStyle == QLatin1String("fsDashDotDot")) return Qt::DashDotDotLine;
    return Qt::SolidLine;
}

QString variantText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return {};
        return formatNumber(d);
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return v.isNull() ? QString() : v.toString();
    }
}

// Delphi Format ("%2.2f", "%d", "%n") and FormatFloat ("#,##0.00") patterns over a number.
QString formatNumeric(const QString &fmt, double v)
{
    if (fmt.contains(QLatin1Char('%'))) {
        static const QRegularExpression re(QStringLiteral("%-?(\\d*)(?:\\.(\\d+))?([dfgenm])"), QRegularExpression::CaseInsensitiveOption);
        const auto m = re.match(fmt);
        if (!m.hasMatch())
            return formatNumber(v);
        const int prec = m.captured(2).isEmpty() ? -1 : m.captured(2).toInt();
        const QChar c = m.captured(3).at(0).toLower();
        QString s;
        if (c == QLatin1Char('d'))
            s = QString::number(qint64(std::llround(v)));
        else if (c == QLatin1Char('f') || c == QLatin1Char('m'))
            s = QString::number(v, 'f', prec < 0 ? 2 : prec);
        else if (c == QLatin1Char('n'))
            s = QLocale::c().toString(v, 'f', prec < 0 ? 2 : prec);
        else if (c == QLatin1Char('e'))
            s = QString::number(v, 'e', prec < 0 ? 6 : prec);
        else
            s = QString::number(v, 'g', prec < 0 ? 15 : prec);
        return QString(fmt).replace(m.capturedStart(), m.capturedLength(), s);
    }
    // A picture ("0.00", "#,##0.0#") with its sections for negative values and zero: a blank
    // zero section ("0.00;0.00; ") prints a zero as a blank.
    return core::FormatFloat(fmt, v);
}

} // namespace

// ---------------------------------------------------------------- Cursor

Cursor::Cursor(const QString &name, const DatasetBinding &binding)
    : m_name(name), m_binding(binding), m_src(binding.source.get())
{
    if (!m_src)
        return;
    const QStringList fields = m_src->fieldNames();
    for (int i = 0; i < fields.size(); ++i)
        m_fields.insert(fields[i].toCaseFolded(), i);
    // An alias names its field without regard to case, as field names are found.
    const QHash<QString, int> byField = m_fields;
    for (auto it = binding.aliases.constBegin(); it != binding.aliases.constEnd(); ++it) {
        const int col = byField.value(it.value().toCaseFolded(), -1);
        if (col >= 0)
            m_fields.insert(it.key().toCaseFolded(), col);
    }
}

void Cursor::setMaster(Cursor *master)
{
    m_master = master;
    if (!master || !m_src)
        return;
    m_masterCol = master->fieldIndex(m_binding.masterField);
    m_detailCol = fieldIndex(m_binding.detailField);
    if (m_masterCol < 0 || m_detailCol < 0) {
        m_master = nullptr;
        return;
    }
    if (m_src->findsRowsBy(m_detailCol))
        return; // it looks a master row's rows up itself
    for (int r = 0; r < m_src->rowCount(); ++r)
        m_index[variantText(m_src->value(r, m_detailCol))].append(r);
}

int Cursor::fieldIndex(const QString &field) const { return m_fields.value(field.toCaseFolded(), -1); }
bool Cursor::hasField(const QString &field) const { return fieldIndex(field) >= 0; }

void Cursor::sync()
{
    if (!m_master)
        return;
    const int mr = m_master->sourceRow();
    if (mr == m_seenMasterRow)
        return;
    m_seenMasterRow = mr;
    if (mr < 0)
        m_rows.clear();
    else if (const QString key = variantText(m_master->m_src->value(mr, m_masterCol)); m_src->findsRowsBy(m_detailCol))
        m_rows = m_src->rowsWith(m_detailCol, key);
    else
        m_rows = m_index.value(key);
    m_pos = 0;
}

int Cursor::count()
{
    if (!m_src)
        return 0;
    sync();
    return m_master ? int(m_rows.size()) : m_src->rowCount();
}

bool Cursor::eof() { return m_pos >= count(); }
void Cursor::first() { sync(); m_pos = 0; }
void Cursor::next() { sync(); ++m_pos; }

int Cursor::sourceRow()
{
    if (!m_src)
        return -1;
    sync();
    if (m_pos < 0 || m_pos >= count())
        return -1;
    return m_master ? m_rows[m_pos] : m_pos;
}

QVariant Cursor::value(const QString &field)
{
    return valueAt(fieldIndex(field));
}

QVariant Cursor::valueAt(int col)
{
    const int row = col < 0 ? -1 : sourceRow();
    if (row < 0)
        return {};
    return m_src->value(row, col);
}

// ---------------------------------------------------------------- Layout

struct Layout::Group {
    Object *header = nullptr;
    QList<Object *> groupHeaders;
    Object *band = nullptr;
    std::vector<Group> details;
    QList<Object *> groupFooters;
    Object *footer = nullptr;
};

Layout::Layout(Report &report, DialogRunner *dialogs)
    : m_report(report), m_dialogs(dialogs), m_cache(std::make_unique<LayoutCache>())
{
    m_report.clearOverflows();
}
Layout::~Layout() = default;

Cursor *Layout::cursor(const QString &name)
{
    const QString key = name.trimmed().toCaseFolded();
    if (key.isEmpty())
        return nullptr;
    auto it = m_cursors.constFind(key);
    return it == m_cursors.constEnd() ? nullptr : it->get();
}

void Layout::call(const QString &handler, Object *sender)
{
    if (m_script && !handler.isEmpty())
        m_script->call(handler, sender);
}

void Layout::fire(const QString &handler, Object *sender) { call(handler, sender); }

// A dataset moved to a row: the script's after-scroll handler of that dataset (the
// `OnAfterScroll` of its entry in the report's dataset list) runs with the entry as sender.
void Layout::rowChanged(Cursor *c)
{
    if (m_scrollHandlers.isEmpty())
        return;
    if (Object *item = m_scrollHandlers.value(c->name().toCaseFolded()))
        call(item->attr(QStringLiteral("OnAfterScroll")), item);
}

PreparedReport Layout::run()
{
    if (!start())
        return std::move(m_out);
    layRows(0, mainRows(), nullptr);
    m_totalPages = int(m_out.pages.size());
    const QString total = QString::number(m_totalPages);
    for (const auto &ref : m_totalRefs)
        for (TextLine &l : m_out.pages[ref.first].items[ref.second].lines)
            l.text.replace(kTotalMark, total);
    stop();
    return std::move(m_out);
}

bool Layout::start()
{
    // Cursors under every name a template may use: the bound name and, through the report's
    // dataset list, the dataset's other name (component name ↔ user name).
    const auto &bindings = m_report.datasets();
    for (auto it = bindings.constBegin(); it != bindings.constEnd(); ++it)
        m_cursors.insert(it.key(), std::make_shared<Cursor>(it.key(), it.value()));
    for (const auto &c : m_report.root()->children()) {
        if (c->type() != QLatin1String("Datasets"))
            continue;
        for (const auto &item : c->children()) {
            const QString a = item->attr(QStringLiteral("DataSet")).toCaseFolded();
            const QString b = item->attr(QStringLiteral("DataSetName")).toCaseFolded();
            if (item->hasAttr(QStringLiteral("OnAfterScroll")))
                for (const QString &n : {a, b})
                    if (!n.isEmpty())
                        m_scrollHandlers.insert(n, item.get());
            if (m_cursors.contains(a) && !m_cursors.contains(b) && !b.isEmpty())
                m_cursors.insert(b, m_cursors.value(a));
            else if (m_cursors.contains(b) && !m_cursors.contains(a) && !a.isEmpty())
                m_cursors.insert(a, m_cursors.value(b));
        }
    }
    for (auto it = bindings.constBegin(); it != bindings.constEnd(); ++it)
        if (!it->master.isEmpty())
            m_cursors.value(it.key())->setMaster(cursor(it->master));

    Object *root = m_report.root();
    if (m_report.scriptRuns()) {
        m_script = std::make_unique<ScriptHost>(m_report, *this);
        m_script->load();
    } else {
        QString body = m_report.scriptText();
        body.remove(QRegularExpression(QStringLiteral("\\b(begin|end)\\b|[.;\\s]"), QRegularExpression::CaseInsensitiveOption));
        if (!body.isEmpty())
            m_out.messages << QStringLiteral("สคริปต์ของแบบฟอร์มนี้เป็นภาษา %1 ซึ่งโปรแกรมไม่รองรับ จึงพิมพ์ตามรูปแบบโดยข้ามสคริปต์")
                                  .arg(m_report.scriptLanguage());
    }

    call(root->attr(QStringLiteral("OnStartReport")), root);

    for (const auto &c : root->children()) {
        Object *dlg = c.get();
        if (dlg->kind() != Kind::DialogPage || !dlg->visible())
            continue;
        call(dlg->attr(QStringLiteral("OnActivate")), dlg);
        bool accepted = true;
        if (m_dialogs) {
            accepted = m_dialogs->run(dlg, *this);
        } else {
            // No one to show it to: press its OK button.
            dlg->forEach([&](Object *o) {
                if (o->kind() == Kind::Control && o->number(QStringLiteral("ModalResult")) == kModalOk)
                    call(o->attr(QStringLiteral("OnClick")), o);
            });
        }
        if (!accepted) {
            m_out.cancelled = true;
            return false;
        }
    }
    return true;
}

int Layout::mainRows()
{
    Cursor *main = cursor(m_report.mainDataset());
    return main ? main->count() : 1;
}

void Layout::layRows(int from, int to, PageSink *sink)
{
    Object *root = m_report.root();
    Cursor *main = cursor(m_report.mainDataset());
    for (int r = from; r < to; ++r) {
        if (main)
            main->m_pos = r;
        if (main && m_report.mainRowHandler())
            m_report.mainRowHandler()(r);
        if (main)
            rowChanged(main);
        for (const auto &c : root->children())
            if (c->kind() == Kind::Page && c->visible())
                runPage(c.get());
        if (sink)
            flushTo(*sink);
    }
}

void Layout::flushTo(PageSink &sink)
{
    m_pageBase += int(m_out.pages.size());
    m_totalRefs.clear();
    for (PreparedPage &p : m_out.pages)
        sink.addPage(std::move(p));
    m_out.pages.clear();
}

void Layout::restartAt(int firstPage, int totalPages)
{
    m_out.pages.clear();
    m_totalRefs.clear();
    m_pageBase = firstPage;
    m_totalPages = totalPages;
}

QVector<PreparedPage> Layout::takePages()
{
    m_pageBase += int(m_out.pages.size());
    m_totalRefs.clear();
    return std::exchange(m_out.pages, {});
}

void Layout::stop()
{
    call(m_report.root()->attr(QStringLiteral("OnStopReport")), m_report.root());
}

bool Layout::printsTotal() const
{
    if (m_report.scriptText().contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
        return true;
    bool found = false;
    m_report.root()->forEach([&found](Object *o) {
        if (!found && o->isView() && o->text().contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
            found = true;
    });
    return found;
}

QList<Object *> Layout::bandsOf(Object *page, BandType type)
{
    QList<Object *> out;
    for (const auto &c : page->children())
        if (c->bandType() == type)
            out << c.get();
    return out;
}

std::vector<Layout::Group> Layout::buildGroups(Object *page)
{
    QList<Object *> bands;
    for (const auto &c : page->children())
        if (c->kind() == Kind::Band)
            bands << c.get();
    std::stable_sort(bands.begin(), bands.end(), [](Object *a, Object *b) { return a->top() < b->top(); });
    std::vector<Group> groups;
    Object *pendingHeader = nullptr;
    QList<Object *> pendingGroups;
    Group *lastData = nullptr;
    for (Object *b : bands) {
        switch (b->bandType()) {
        case BandType::Header: pendingHeader = b; break;
        case BandType::GroupHeader: pendingGroups << b; break;
        case BandType::MasterData:
            groups.push_back(Group{pendingHeader, pendingGroups, b, {}, {}, nullptr});
            lastData = &groups.back();
            pendingHeader = nullptr;
            pendingGroups.clear();
            break;
        case BandType::DetailData:
        case BandType::SubdetailData:
            if (!groups.empty()) {
                groups.back().details.push_back(Group{pendingHeader, pendingGroups, b, {}, {}, nullptr});
                lastData = &groups.back().details.back();
                pendingHeader = nullptr;
                pendingGroups.clear();
            }
            break;
        case BandType::Footer:
            if (lastData)
                lastData->footer = b;
            break;
        case BandType::GroupFooter:
            if (!groups.empty())
                groups.back().groupFooters << b;
            break;
        default: break;
        }
    }
    return groups;
}

void Layout::readPageGeometry(Object *page)
{
    m_page = page;
    m_paperW = page->number(QStringLiteral("PaperWidth"), 210);
    m_paperH = page->number(QStringLiteral("PaperHeight"), 297);
    m_marginL = page->number(QStringLiteral("LeftMargin"), 10) * kUnitsPerMm;
    m_marginR = page->number(QStringLiteral("RightMargin"), 10) * kUnitsPerMm;
    m_marginT = page->number(QStringLiteral("TopMargin"), 10) * kUnitsPerMm;
    m_marginB = page->number(QStringLiteral("BottomMargin"), 10) * kUnitsPerMm;
    m_columns = std::max(1, int(page->number(QStringLiteral("Columns"), 1)));
    const double area = m_paperW * kUnitsPerMm - m_marginL - m_marginR;
    m_colWidth = page->hasAttr(QStringLiteral("ColumnWidth")) ? page->number(QStringLiteral("ColumnWidth")) * kUnitsPerMm
                                                               : area / m_columns;
    m_colPos.clear();
    static const QRegularExpression lineEnds(QStringLiteral("[\\r\\n]+"));
    const QString positions = page->attr(QStringLiteral("ColumnPositions.Text"));
    const QStringList pos = positions.isEmpty() ? QStringList() : positions.split(lineEnds, Qt::SkipEmptyParts);
    for (int i = 0; i < m_columns; ++i)
        m_colPos << (i < pos.size() ? pos[i].toDouble() * kUnitsPerMm : i * m_colWidth);
}

double Layout::bottomLimit() const
{
    double limit = m_paperH * kUnitsPerMm - m_marginB;
    for (const auto &c : m_page->children())
        if ((c->bandType() == BandType::PageFooter || c->bandType() == BandType::ColumnFooter) && c->visible())
            limit -= c->height();
    return limit;
}

void Layout::runPage(Object *page)
{
    call(page->onBeforePrint(), page);
    readPageGeometry(page);
    Cursor *pageData = cursor(page->dataSet());
    const int runs = pageData ? pageData->count() : 1;
    const std::vector<Group> groups = buildGroups(page);
    for (int r = 0; r < runs; ++r) {
        if (pageData) {
            pageData->m_pos = r;
            rowChanged(pageData);
        }
        m_pageRunFirst = pagesMade();
        startPage();
        for (Group g : groups)
            printData(g);
        for (Object *b : bandsOf(page, BandType::ReportSummary))
            printBand(b, true);
        endPage();
    }
}

void Layout::startPage()
{
    if (m_lastPageTemplate && !m_out.pages.isEmpty())
        m_itemsPerPage.insert(m_lastPageTemplate, m_out.pages.last().items.size());
    PreparedPage p;
    p.size = QSizeF(m_paperW, m_paperH);
    p.items.reserve(m_itemsPerPage.value(m_page, 0));
    m_out.pages.append(std::move(p));
    if (m_page->flag(QStringLiteral("MirrorMargins"))) {
        // Even pages swap the left and right margins (the back of a printed sheet).
        const double left = m_page->number(QStringLiteral("LeftMargin"), 10) * kUnitsPerMm;
        const double right = m_page->number(QStringLiteral("RightMargin"), 10) * kUnitsPerMm;
        const bool even = pagesMade() % 2 == 0;
        m_marginL = even ? right : left;
        m_marginR = even ? left : right;
    }
    m_lastPageTemplate = m_page;
    m_pageOpen = true;
    m_column = 0;
    m_curY = m_marginT;
    const bool firstOfRun = pagesMade() - 1 == m_pageRunFirst;
    const bool titleFirst = m_page->flag(QStringLiteral("TitleBeforeHeader"), true);
    m_inPageBands = true;
    auto titles = [&] {
        if (firstOfRun)
            for (Object *b : bandsOf(m_page, BandType::ReportTitle))
                printBand(b, true);
    };
    if (titleFirst)
        titles();
    for (Object *b : bandsOf(m_page, BandType::PageHeader))
        if (!firstOfRun || b->flag(QStringLiteral("PrintOnFirstPage"), true))
            printBand(b, true);
    if (!titleFirst)
        titles();
    m_inPageBands = false;
    m_columnTop = m_curY;
    startColumn();
}

void Layout::startColumn()
{
    for (Object *b : bandsOf(m_page, BandType::ColumnHeader))
        printBand(b);
}

// Column footers sit at the bottom of the column they close, just above the page footer.
void Layout::endColumn()
{
    const QList<Object *> footers = bandsOf(m_page, BandType::ColumnFooter);
    if (footers.isEmpty())
        return;
    const bool saved = m_inPageBands;
    m_inPageBands = true;
    double bottom = m_paperH * kUnitsPerMm - m_marginB;
    for (Object *b : bandsOf(m_page, BandType::PageFooter))
        if (b->visible())
            bottom -= b->height();
    double total = 0;
    for (Object *b : footers)
        if (b->visible())
            total += b->height();
    double y = bottom - total;
    const double x = m_marginL + m_colPos.value(m_column);
    for (Object *b : footers) {
        call(b->onBeforePrint(), b);
        if (!b->visible())
            continue;
        printBandAt(b, x, y, m_colWidth);
        y += b->height();
        call(b->onAfterPrint(), b);
    }
    m_inPageBands = saved;
}

void Layout::endPage()
{
    if (!m_pageOpen)
        return;
    endColumn();
    m_inPageBands = true;
    for (Object *b : bandsOf(m_page, BandType::PageFooter)) {
        call(b->onBeforePrint(), b);
        if (!b->visible())
            continue;
        const double h = bandHeight(b);
        printBandAt(b, m_marginL, m_paperH * kUnitsPerMm - m_marginB - h, m_paperW * kUnitsPerMm - m_marginL - m_marginR);
    }
    for (Object *b : bandsOf(m_page, BandType::Overlay))
        if (b->visible())
            printBandAt(b, m_marginL, m_marginT, m_paperW * kUnitsPerMm - m_marginL - m_marginR);
    m_inPageBands = false;
    m_pageOpen = false;
}

void Layout::newColumn()
{
    if (!m_pageOpen)
        return;
    if (m_column + 1 < m_columns) {
        endColumn();
        ++m_column;
        m_curY = m_columnTop;
        startColumn();
    } else {
        newPage();
    }
}

void Layout::newPage()
{
    if (!m_pageOpen || m_inPageBands)
        return;
    endPage();
    startPage();
}

double Layout::bandHeight(Object *band)
{
    double h = band->height();
    if (!band->stretched(false))
        return h;
    for (const auto &c : band->children())
        if (c->visible() && c->stretchMode() == QLatin1String("smActualHeight"))
            h = std::max(h, c->top() + contentHeight(c.get()));
    return h;
}

// The height a stretching memo or rich-text view needs for what it will print (report units).
double Layout::contentHeight(Object *v)
{
    if (v->kind() == Kind::Rich)
        return richTextHeight(richHtml(v), v->width());
    if (v->kind() != Kind::Memo)
        return v->height();
    bool dummy = false;
    const QString text = memoText(v, &dummy);
    const std::shared_ptr<FontEntry> fe = m_cache->font(v->font());
    int lines = 0;
    for (const QString &para : paragraphs(text))
        lines += v->wordWrap() ? int(wrap(*fe, para, v->width() - 2 * v->gapX()).size()) : 1;
    return lines * (fe->lineHeight + v->lineSpacing()) + 2 * v->gapY();
}

// A view's height as printed in the band being printed: stretching views of a stretched band
// grow to their content (smActualHeight) or to the band's bottom (smMaxHeight).
double Layout::printedHeight(Object *v)
{
    const QString mode = v->stretchMode();
    if (m_designMode || mode.isEmpty() || mode == QLatin1String("smDontStretch") || !v->band() || !v->band()->stretched(false))
        return v->height();
    if (mode == QLatin1String("smMaxHeight"))
        return std::max(v->height(), m_bandH - v->top());
    return std::max(v->height(), contentHeight(v));
}

void Layout::printBand(Object *band, bool fullWidth)
{
    call(band->onBeforePrint(), band);
    if (!band->visible()) {
        if (band->flag(QStringLiteral("PrintChildIfInvisible")))
            printChild(band);
        return;
    }
    const double h = bandHeight(band);
    if (!fullWidth && m_curY + h > bottomLimit() + 0.01 && m_curY > m_columnTop + 0.01)
        newColumn();
    else if (fullWidth && !m_inPageBands && m_curY + h > bottomLimit() + 0.01 && m_curY > m_columnTop + 0.01)
        newPage();
    const double x = fullWidth ? m_marginL : m_marginL + m_colPos.value(m_column);
    const double w = fullWidth ? m_paperW * kUnitsPerMm - m_marginL - m_marginR : m_colWidth;
    const double y = m_curY;
    m_curY += h;
    printBandAt(band, x, y, w);
    call(band->onAfterPrint(), band);
    printChild(band);
}

void Layout::printChild(Object *band)
{
    const QString child = band->attr(QStringLiteral("Child"));
    if (child.isEmpty())
        return;
    Object *c = m_report.find(child);
    if (c && c != band && c->bandType() == BandType::Child)
        printBand(c, band->bandType() == BandType::ReportTitle || band->bandType() == BandType::PageHeader
                         || band->bandType() == BandType::ReportSummary);
}

void Layout::printBandAt(Object *band, double x, double y, double width)
{
    m_bandW = width;
    m_bandH = bandHeight(band);
    for (const auto &c : band->children())
        if (c->isView())
            emitView(c.get(), x, y);
}

void Layout::printData(Group &g)
{
    Cursor *cur = cursor(g.band->dataSet());
    int rows = 0;
    if (cur)
        rows = cur->count();
    else if (g.band->dataSet().isEmpty())
        rows = int(g.band->number(QStringLiteral("RowCount"), 1));
    if (rows <= 0)
        return;
    if (g.header)
        printBand(g.header);
    // The values of the group conditions on the current row.
    auto groupKeys = [&] {
        QVector<QString> keys(g.groupHeaders.size());
        for (int i = 0; i < g.groupHeaders.size(); ++i) {
            bool dummy = false;
            QString cond = g.groupHeaders[i]->attr(QStringLiteral("Condition"));
            if (cond.startsWith(QLatin1Char('[')) && cond.endsWith(QLatin1Char(']')))
                cond = cond.mid(1, cond.size() - 2);
            keys[i] = evalExpression(g.groupHeaders[i], cond, &dummy);
        }
        return keys;
    };
    // The footers of the groups from `outer` in, innermost first (footers stand in reverse order
    // of their headers).
    auto closeGroups = [&](int outer) {
        for (int i = int(g.groupHeaders.size()) - 1; i >= outer; --i)
            if (int fi = int(g.groupHeaders.size()) - 1 - i; fi < g.groupFooters.size())
                printBand(g.groupFooters[fi]);
    };
    QVector<QString> groupValues(g.groupHeaders.size());
    bool first = true;
    const int savedLine = m_lineNo;
    if (cur)
        cur->first();
    for (int r = 0; r < rows; ++r) {
        m_lineNo = r + 1;
        if (cur)
            rowChanged(cur);
        // Groups: a changed condition opens the groups from the outermost changed one in.
        const QVector<QString> keys = groupKeys();
        int changed = -1;
        for (int i = 0; i < keys.size(); ++i)
            if (changed < 0 && (first || keys[i] != groupValues[i]))
                changed = i;
        groupValues = keys;
        if (changed >= 0)
            for (int i = changed; i < g.groupHeaders.size(); ++i)
                printBand(g.groupHeaders[i]);
        if (g.band->flag(QStringLiteral("StartNewPage")) && !first)
            newPage();
        printBand(g.band);
        for (Group &d : g.details)
            printData(d);
        m_lineNo = r + 1;
        first = false;
        // The groups that end with this row close while it is still the current row, so that
        // their footers print its values (and a group's totals carried on its rows).
        int closing = r + 1 < rows ? -1 : 0;
        if (closing < 0 && !g.groupFooters.isEmpty() && !keys.isEmpty()) {
            if (cur)
                cur->next();
            const QVector<QString> next = groupKeys();
            if (cur)
                --cur->m_pos;
            for (int i = 0; i < next.size() && closing < 0; ++i)
                if (next[i] != keys[i])
                    closing = i;
        }
        if (closing >= 0)
            closeGroups(closing);
        if (cur)
            cur->next();
    }
    if (g.footer)
        printBand(g.footer);
    m_lineNo = savedLine;
}

// ---------------------------------------------------------------- views

QVector<DisplayItem> Layout::designItems(Object *view)
{
    m_designMode = true;
    m_out.pages = {PreparedPage{}};
    emitView(view, -view->left(), -view->top());
    return m_out.pages[0].items;
}

void Layout::emitView(Object *view, double x, double y)
{
    if (!m_designMode) {
        call(view->onBeforePrint(), view);
        if (!view->visible())
            return;
    }
    switch (view->kind()) {
    case Kind::Memo: emitMemo(view, x, y); break;
    case Kind::Picture: emitPicture(view, x, y); break;
    case Kind::Rich: emitRich(view, x, y); break;
    case Kind::Barcode: emitBarcode(view, x, y); break;
    case Kind::Line: {
        DisplayItem it;
        it.type = DisplayItem::Line;
        it.name = view->name();
        const double x0 = x + view->left(), y0 = y + view->top();
        const bool diagonal = view->flag(QStringLiteral("Diagonal"));
        double w = view->width(), h = view->height();
        if (!diagonal) {
            if (std::abs(w) >= std::abs(h)) h = 0; else w = 0;
        }
        it.rect = QRectF(QPointF(x0 * kMm, y0 * kMm), QPointF((x0 + w) * kMm, (y0 + h) * kMm));
        it.penColor = fromDelphiColor(view->frameColor());
        it.penWidth = view->frameWidth() * kMm;
        it.penStyle = penStyle(view->frameStyle());
        m_out.pages.last().items.append(std::move(it));
        break;
    }
    case Kind::Shape: {
        // skRectangle, skRoundRectangle, skEllipse, skTriangle, skDiamond, skDiagonal1 (a rising line),
        // skDiagonal2 (a falling line).
        DisplayItem it;
        const QString shape = view->attr(QStringLiteral("Shape"), QStringLiteral("skRectangle"));
        it.name = view->name();
        const QRectF r((x + view->left()) * kMm, (y + view->top()) * kMm, view->width() * kMm, view->height() * kMm);
        it.rect = r;
        it.fill = fromDelphiColor(view->fillColor());
        it.frameSides = 15;
        it.penColor = fromDelphiColor(view->frameColor());
        it.penWidth = view->frameWidth() * kMm;
        it.penStyle = penStyle(view->frameStyle());
        if (shape == QLatin1String("skEllipse")) {
            it.type = DisplayItem::Ellipse;
        } else if (shape == QLatin1String("skRoundRectangle")) {
            it.type = DisplayItem::RoundRect;
            // Curve is the corner's roundness in millimetres (2 when not given).
            it.radius = std::min(view->number(QStringLiteral("Curve"), 2), std::min(r.width(), r.height()) / 2);
        } else if (shape == QLatin1String("skTriangle")) {
            it.type = DisplayItem::Polygon;
            it.points = {QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()};
        } else if (shape == QLatin1String("skDiamond")) {
            it.type = DisplayItem::Polygon;
            it.points = {QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                         QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())};
        } else if (shape == QLatin1String("skDiagonal1") || shape == QLatin1String("skDiagonal2")) {
            it.type = DisplayItem::Line;
            it.fill = QColor();
            it.frameSides = 0;
            it.rect = shape == QLatin1String("skDiagonal1") ? QRectF(r.bottomLeft(), r.topRight()) : r;
        } else {
            it.type = DisplayItem::Rect;
        }
        m_out.pages.last().items.append(std::move(it));
        break;
    }
    default: break;
    }
}

void Layout::emitMemo(Object *m, double x, double y)
{
    FixedMemo *fixed = nullptr;
    if (!m_designMode) {
        fixed = &m_fixedMemos[m];
        if (fixed->revision != m->revision() || !fixed->revision) {
            const QString mode = m->stretchMode();
            fixed->revision = m->revision();
            fixed->stretches = !mode.isEmpty() && mode != QLatin1String("smDontStretch");
            fixed->fixed = m->dataField().isEmpty() && (!m->allowExpressions() || !m->text().contains(QLatin1Char('[')))
                        && !fixed->stretches;
            fixed->items.clear();
            if (fixed->fixed) {
                bool needsTotal = false;
                fixed->item = makeMemo(m, 0, 0, memoText(m, &needsTotal));
            }
        }
        if (!fixed->fixed) {
            // A memo of data prints few distinct values (grades, credits, subject names): the
            // item of each text is made once while the memo's attributes are unchanged.
            if (!fixed->stretches) {
                bool needsTotal = false;
                const QString text = memoText(m, &needsTotal);
                if (!needsTotal) {
                    auto found = fixed->items.constFind(text);
                    if (found == fixed->items.cend()) {
                        if (fixed->items.size() >= kMaxTextsPerMemo)
                            fixed->items.clear();
                        found = fixed->items.insert(text, makeMemo(m, 0, 0, text));
                    }
                    if (!*found)
                        return;
                    DisplayItem &item = m_out.pages.last().items.emplace_back(**found);
                    item.rect.translate(x * kMm, y * kMm);
                    if (item.overflows)
                        noteOverflow(item);
                    return;
                }
            }
            fixed = nullptr;
        }
    }
    bool needsTotal = false;
    std::optional<DisplayItem> it;
    if (fixed) {
        if (!fixed->item)
            return;
        it = fixed->item;
        it->rect.translate(x * kMm, y * kMm);
    } else {
        it = makeMemo(m, x, y, memoText(m, &needsTotal));
        if (!it)
            return;
    }
    PreparedPage &page = m_out.pages.last();
    if (needsTotal)
        m_totalRefs.append({int(m_out.pages.size()) - 1, int(page.items.size())});
    if (it->overflows && !m_designMode)
        noteOverflow(*it);
    page.items.append(std::move(*it));
}

void Layout::noteOverflow(const DisplayItem &item)
{
    QString text = item.overflowText;
    text.replace(kTotalMark, QStringLiteral("#"));
    m_report.noteOverflow({item.name, pagesMade(), text});
}

// What a memo prints: its text with the expressions worked out, or its data field's value.
QString Layout::memoText(Object *m, bool *needsTotal)
{
    QString text = m->allowExpressions() ? expand(m, m->text(), needsTotal) : m->text();
    if (text.isEmpty() && !m->dataField().isEmpty())
        text = m_designMode ? m->dataField() : formatValue(m, fieldValue(m->dataSet(), m->dataField()));
    return text;
}

// The width a left-aligned auto-width memo may take: up to the next view on its band to its right
// that it would run into (a column's rule, the next field, a frame), else the band's right edge.
double Layout::autoWidthRoom(Object *m) const
{
    Object *band = m->band();
    double right = m_bandW > 0 ? m_bandW : (band ? band->width() : m->width());
    if (!band)
        return std::max(m->width(), right - m->left());
    const double top = m->top(), bottom = m->top() + m->height();
    for (const auto &c : band->children()) {
        Object *v = c.get();
        if (v == m || !v->isView() || !v->visible())
            continue;
        const double vTop = v->top(), vBottom = v->top() + std::max(v->height(), 0.0);
        // Beside the memo: something of it lies between the memo's top and bottom edges.
        const bool beside = vBottom > top + 1 && vTop < bottom - 1;
        if (beside && v->left() >= m->left() + m->width() - 1 && v->left() < right)
            right = v->left();
    }
    return std::max(m->width(), right - m->left());
}

// The smallest font size (points) a memo may shrink to so that its text fits its box; its own
// size when it may not shrink. A memo marked `AutoShrink="FontSize"` shrinks (down to
// `AutoShrinkMinSize`, else to 3/5 of its size but not below 6 points); so does a left-aligned
// auto-width memo that the next column stops.
int Layout::shrinkFloor(Object *m, bool stopped) const
{
    const int size = m->font().size;
    const bool marked = m->attr(QStringLiteral("AutoShrink")).compare(QLatin1String("FontSize"), Qt::CaseInsensitive) == 0;
    if (!marked && !stopped)
        return size;
    const int fallback = std::max(6, int(std::lround(size * 0.6)));
    return std::min(size, std::max(1, int(m->number(QStringLiteral("AutoShrinkMinSize"), fallback))));
}

std::optional<DisplayItem> Layout::makeMemo(Object *m, double x, double y, const QString &text)
{
    DisplayItem it;
    it.type = DisplayItem::Text;
    it.name = m->name();
    it.textColor = fromDelphiColor(m->font().color);
    it.fill = fromDelphiColor(m->fillColor());
    it.frameSides = m->frameSides();
    it.penColor = fromDelphiColor(m->frameColor());
    it.penWidth = m->frameWidth() * kMm;
    it.penStyle = penStyle(m->frameStyle());
    it.rotation = (m->rotation() == 90 || m->rotation() == 270) ? 90 : 0;
    it.hAlign = m->hAlign() == HAlign::Right ? Qt::AlignRight : m->hAlign() == HAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;

    double left = x + m->left(), w = m->width(), h = printedHeight(m);
    const bool turned = it.rotation != 0;
    const double boxW = turned ? h : w, boxH = turned ? w : h;
    const double gx = m->gapX(), gy = m->gapY();
    const bool autoWidth = m->autoWidth() && !turned;
    const bool wraps = m->wordWrap() && !autoWidth;
    // The text's room: the box, or for a left-aligned auto-width memo what lies free to its right.
    const double room = autoWidth ? (m->hAlign() == HAlign::Left && !m_designMode ? autoWidthRoom(m) - 2 * gx - 1
                                                                                   : std::numeric_limits<double>::max())
                                  : boxW - 2 * gx;
    const QStringList paras = text.isEmpty() ? QStringList() : paragraphs(text);

    // The lines at one font size and whether they fit: no line wider than the room, no line below
    // the box's bottom. A text that does not fit is set again a point smaller while the memo allows.
    FontSpec spec = m->font();
    std::shared_ptr<FontEntry> fe;
    QStringList lines;
    double widest = 0;
    bool fits = true;
    const int floor = shrinkFloor(m, autoWidth && room < std::numeric_limits<double>::max());
    for (;;) {
        fe = m_cache->font(spec);
        lines.clear();
        for (const QString &p : paras) {
            if (wraps)
                lines << wrap(*fe, p, boxW - 2 * gx);
            else
                lines << p;
        }
        widest = 0;
        for (const QString &l : lines)
            widest = std::max(widest, fe->width(l));
        const double lh = fe->lineHeight + m->lineSpacing();
        const double tall = lines.size() * lh - m->lineSpacing() + (m->vAlign() == VAlign::Center ? 0 : gy);
        // A line may reach into the box's bottom edge by its leading and a little of its descent.
        fits = widest <= room + 0.5 && (lines.size() <= 1 || tall <= boxH + m->lineSpacing() + 2);
        if (fits || spec.size <= floor || text.isEmpty())
            break;
        --spec.size;
    }
    it.font = fe->font;
    // A page total is not known yet in the first pass: its mark is no measure of the text.
    it.overflows = !fits && !text.isEmpty() && !text.contains(kTotalMark);
    if (it.overflows)
        it.overflowText = text;

    double textW = boxW - 2 * gx;
    if (autoWidth && !lines.isEmpty()) {
        const double used = std::min(widest, room);
        const double newW = used + 2 * gx + 1;
        if (m->hAlign() == HAlign::Right)
            left += w - newW;
        else if (m->hAlign() == HAlign::Center)
            left += (w - newW) / 2;
        w = newW;
        textW = used + 1;
    }
    it.rect = QRectF(left * kMm, (y + m->top()) * kMm, w * kMm, h * kMm);
    if (!turned && !autoWidth && m->clipped() && widest > textW + 0.5)
        it.clip = true;

    const double lh = fe->lineHeight + m->lineSpacing();
    const double total = lines.size() * lh - m->lineSpacing();
    double y0 = gy;
    if (m->vAlign() == VAlign::Center)
        y0 = (boxH - total) / 2;
    else if (m->vAlign() == VAlign::Bottom)
        y0 = boxH - total - gy;
    it.lines.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const double ly = y0 + i * lh;
        if (i > 0 && ly >= boxH) // clipped by the memo's bottom edge
            break;
        if (lines[i].isEmpty())
            continue;
        it.lines.append({lines[i], QRectF(gx * kMm, ly * kMm, textW * kMm, fe->lineHeight * kMm)});
    }
    if (it.lines.isEmpty() && it.frameSides == 0 && !it.fill.isValid())
        return std::nullopt;
    return it;
}

void Layout::emitPicture(Object *pic, double x, double y)
{
    QImage img;
    if (pic->runtimePictureSet) {
        img = pic->runtimePicture;
    } else if (!pic->dataField().isEmpty()) {
        const QVariant v = fieldValue(pic->dataSet(), pic->dataField());
        if (v.typeId() == QMetaType::QByteArray)
            img.loadFromData(v.toByteArray());
    } else {
        const QString hex = pic->attr(QStringLiteral("Picture.PropData"));
        if (!hex.isEmpty())
            img = m_cache->templatePicture(hex);
    }
    const QRectF box((x + pic->left()) * kMm, (y + pic->top()) * kMm, pic->width() * kMm, pic->height() * kMm);
    DisplayItem it;
    it.name = pic->name();
    it.frameSides = pic->frameSides();
    it.penColor = fromDelphiColor(pic->frameColor());
    it.penWidth = pic->frameWidth() * kMm;
    if (img.isNull()) {
        if (!it.frameSides)
            return;
        it.type = DisplayItem::Rect;
        it.rect = box;
        m_out.pages.last().items.append(std::move(it));
        return;
    }
    it.type = DisplayItem::Image;
    it.image = img;
    QRectF r = box;
    const bool stretched = pic->stretched(true);
    if (!stretched) {
        r.setSize(QSizeF(img.width() * kMm, img.height() * kMm));
    } else if (pic->flag(QStringLiteral("KeepAspectRatio"), true)) {
        QSizeF s = QSizeF(img.size()).scaled(box.size(), Qt::KeepAspectRatio);
        r = QRectF(box.topLeft(), s);
        if (pic->flag(QStringLiteral("Center")))
            r.moveCenter(box.center());
    }
    it.rect = r;
    // A picture that stands for a text (the digit pictures of a document number) carries that
    // text, so that the table exports and the preview's find have it.
    const QString standsFor = pic->text().trimmed();
    if (!standsFor.isEmpty())
        it.lines = {TextLine{standsFor, QRectF(QPointF(0, 0), r.size())}};
    m_out.pages.last().items.append(std::move(it));
}

QString Layout::richHtml(Object *rich)
{
    QString rtf;
    if (!rich->dataField().isEmpty())
        rtf = variantText(fieldValue(rich->dataSet(), rich->dataField()));
    else
        rtf = QString::fromLatin1(QByteArray::fromHex(rich->attr(QStringLiteral("RichEdit.PropData")).toLatin1()));
    if (rtf.trimmed().isEmpty())
        return {};
    QTextDocument doc;
    exchange::setRichText(doc, rtf);
    FontResolver::resolveDocument(doc);
    return doc.toHtml();
}

void Layout::emitRich(Object *rich, double x, double y)
{
    const QString html = richHtml(rich);
    if (html.isEmpty())
        return;
    DisplayItem it;
    it.type = DisplayItem::Rich;
    it.name = rich->name();
    it.rect = QRectF((x + rich->left()) * kMm, (y + rich->top()) * kMm, rich->width() * kMm, printedHeight(rich) * kMm);
    it.html = html;
    it.frameSides = rich->frameSides();
    m_out.pages.last().items.append(std::move(it));
}

void Layout::emitBarcode(Object *bc, double x, double y)
{
    bool dummy = false;
    QString text = bc->attr(QStringLiteral("Text"));
    const QString expr = bc->attr(QStringLiteral("Expression"));
    if (!expr.isEmpty())
        text = evalExpression(bc, expr, &dummy);
    else if (!bc->dataField().isEmpty())
        text = variantText(fieldValue(bc->dataSet(), bc->dataField()));
    else
        text = expand(bc, text, &dummy);
    DisplayItem it;
    it.type = DisplayItem::Bars;
    it.name = bc->name();
    it.rect = QRectF((x + bc->left()) * kMm, (y + bc->top()) * kMm, bc->width() * kMm, bc->height() * kMm);
    const bool showText = bc->flag(QStringLiteral("ShowText"), true);
    const double barH = showText ? it.rect.height() * 0.78 : it.rect.height();
    it.bars = code39Bars(text, it.rect.width(), barH);
    if (it.bars.isEmpty())
        return;
    if (showText) {
        const std::shared_ptr<FontEntry> fe = m_cache->font(bc->font());
        it.font = fe->font;
        it.hAlign = Qt::AlignHCenter;
        it.lines.append({text.toUpper(), QRectF(0, barH, it.rect.width(), it.rect.height() - barH)});
    }
    m_out.pages.last().items.append(std::move(it));
}

// ---------------------------------------------------------------- expressions

QVariant Layout::fieldValue(const QString &dataset, const QString &field)
{
    Cursor *c = cursor(dataset);
    return c ? c->value(field) : QVariant();
}

QString Layout::formatValue(Object *obj, const QVariant &v) const
{
    const QString kind = obj->displayFormatKind();
    const QString fmt = obj->displayFormat();
    if (kind == QLatin1String("fkNumeric") && !fmt.isEmpty()) {
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (ok && std::isfinite(d))
            return formatNumeric(fmt, d);
    } else if (kind == QLatin1String("fkDateTime") && !fmt.isEmpty()) {
        QDateTime dt = v.toDateTime();
        if (dt.isValid()) {
            QString qfmt = fmt;
            qfmt.replace(QLatin1String("mm"), QLatin1String("MM")).replace(QLatin1String("nn"), QLatin1String("mm"));
            return dt.toString(qfmt);
        }
    }
    return variantText(v);
}

QString Layout::expand(Object *memo, const QString &text, bool *needsTotal)
{
    if (m_designMode || !text.contains(QLatin1Char('[')))
        return text;
    QString out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(QLatin1Char('['), i);
        if (open < 0) {
            out += QStringView(text).mid(i);
            break;
        }
        out += QStringView(text).mid(i, open - i);
        int depth = 0;
        bool quoted = false;
        int close = -1;
        for (int j = open; j < text.size(); ++j) {
            const QChar ch = text[j];
            if (ch == QLatin1Char('"') || ch == QLatin1Char('\''))
                quoted = !quoted;
            else if (!quoted && ch == QLatin1Char('['))
                ++depth;
            else if (!quoted && ch == QLatin1Char(']') && --depth == 0) {
                close = j;
                break;
            }
        }
        if (close < 0) {
            out += QStringView(text).mid(open);
            break;
        }
        out += evalExpression(memo, text.mid(open + 1, close - open - 1), needsTotal);
        i = close + 1;
    }
    return out;
}

QString Layout::evalExpression(Object *memo, const QString &exprIn, bool *needsTotal)
{
    static const QRegularExpression fieldRe(QStringLiteral("<?\\s*([^<>\"\\[\\]]+?)\\s*\\.\\s*\"([^\"]+)\"\\s*>?"));
    // A template prints the same few expressions on every row: each is read once.
    auto ref = m_exprRefs.constFind(exprIn);
    if (ref == m_exprRefs.cend()) {
        const QString expr = exprIn.trimmed();
        auto is = [&expr](const char *a, const char *b = nullptr) {
            return expr.compare(QLatin1String(a), Qt::CaseInsensitive) == 0 || (b && expr.compare(QLatin1String(b), Qt::CaseInsensitive) == 0);
        };
        ExprRef r;
        if (is("Page#", "Page"))
            r.kind = ExprRef::PageNo;
        else if (is("TotalPages#", "TotalPages"))
            r.kind = ExprRef::TotalPages;
        else if (is("Line#", "Line"))
            r.kind = ExprRef::LineNo;
        else if (is("Date"))
            r.kind = ExprRef::Date;
        else if (is("Time"))
            r.kind = ExprRef::Time;
        else if (const auto whole = fieldRe.match(expr);
                 whole.hasMatch() && whole.capturedStart() == 0 && whole.capturedLength() == expr.size()) {
            r.kind = ExprRef::Field;
            r.cursor = cursor(whole.captured(1));
            r.column = r.cursor ? r.cursor->fieldIndex(whole.captured(2)) : -1;
        }
        ref = m_exprRefs.insert(exprIn, r);
    }
    switch (ref->kind) {
    case ExprRef::PageNo: return QString::number(pageNo());
    case ExprRef::TotalPages:
        if (m_totalPages > 0)
            return QString::number(m_totalPages); // known from an earlier pass
        *needsTotal = true;
        return kTotalMark;
    case ExprRef::LineNo: return QString::number(m_lineNo);
    case ExprRef::Date: return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    case ExprRef::Time: return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    case ExprRef::Field: return formatValue(memo, ref->cursor ? ref->cursor->valueAt(ref->column) : QVariant());
    case ExprRef::Script: break;
    }
    const QString expr = exprIn.trimmed();

    // Anything else is evaluated as JavaScript with the field values put in as literals.
    QString js;
    int last = 0;
    auto it = fieldRe.globalMatch(expr);
    while (it.hasNext()) {
        const auto m = it.next();
        js += QStringView(expr).mid(last, m.capturedStart() - last);
        const QVariant v = fieldValue(m.captured(1), m.captured(2));
        bool isNum = false;
        const double d = v.toDouble(&isNum);
        if (isNum && v.typeId() != QMetaType::QString)
            js += formatNumber(d);
        else {
            QString s = variantText(v);
            s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\"")).replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QLatin1String("\\r"));
            js += QLatin1Char('"') + s + QLatin1Char('"');
        }
        last = m.capturedEnd();
    }
    js += QStringView(expr).mid(last);
    QJSValue result;
    bool ok;
    if (m_script) {
        ok = m_script->evaluate(js, &result);
    } else {
        if (!m_plainJs)
            m_plainJs = std::make_unique<QJSEngine>();
        result = m_plainJs->evaluate(js);
        ok = !result.isError();
    }
    if (!ok || result.isUndefined() || result.isNull() || result.isError())
        return {}; // a failing expression prints empty
    if (result.isNumber()) {
        const double d = result.toNumber();
        if (!std::isfinite(d))
            return {}; // division by zero
        return formatValue(memo, d);
    }
    return formatValue(memo, result.toVariant());
}

} // namespace report
