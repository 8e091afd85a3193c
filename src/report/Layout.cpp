/*
 * Turns a report template and its bound datasets into prepared pages. start() makes the cursors
 * and the script host and asks the dialogs, so it comes before layRows(), which lays the
 * template's pages once per main row; run() adds the page totals and stop() at the end. Within a
 * page, buildGroups() sorts the bands into data bands with their headers and footers, printData()
 * walks the rows, and printBand() places bands downwards, breaking to a new column or page when
 * one does not fit. They share the open page (the last of m_out.pages), the position in m_curY and
 * m_column, and m_bodyTop, below which breaks are allowed. Pages can also leave in batches through
 * flushTo() or takePages(), with m_pageBase carrying the page count on.
 */
#include "report/Layout.h"

#include "report/LayoutCache.h"
#include "report/LayoutText.h"
#include "report/Script.h"
#include "report/ScriptEngine.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace report {

// ---------------------------------------------------------------- Layout

struct Layout::Group {
    // Printed once before the first row, and not at all when there are no rows.
    Object *header = nullptr;
    // Outermost group first; printData() compares the conditions in this order.
    QList<Object *> groupHeaders;
    Object *band = nullptr;
    // Printed in full after each row of `band`. buildGroups() fills it for master bands alone, so
    // detail and subdetail bands stand side by side at one level.
    std::vector<Group> details;
    // Innermost group first, the reverse of groupHeaders: with two groups, footer 0 closes header
    // 1.
    QList<Object *> groupFooters;
    // Printed once after the last row, when the groups are already closed.
    Object *footer = nullptr;
};

Layout::Layout(Report &report, DialogRunner *dialogs)
    : m_report(report), m_dialogs(dialogs), m_cache(std::make_unique<LayoutCache>())
{
    // Overflows gathered by an earlier layout of the same report would otherwise mix with this
    // one's; breakBefore() relies on their count to tell which belong to a kept group.
    m_report.clearOverflows();
    m_out.messages = m_report.notes();
}
// Defined here because deleting the layout cache and the script host through their unique_ptrs
// needs the complete types.
Layout::~Layout() = default;

Cursor *Layout::cursor(const QString &name)
{
    // Names are compared trimmed and case-folded, so " Orders " looks for "orders". An empty or
    // unknown name gives null, which callers take as "no dataset".
    const QString key = name.trimmed().toCaseFolded();
    if (key.isEmpty())
        return nullptr;
    auto it = m_cursors.constFind(key);
    return it == m_cursors.constEnd() ? nullptr : it->get();
}

void Layout::call(const QString &handler, Object *sender)
{
    // Without a script host (a script that does not run, or start() not yet called) handlers are
    // passed over silently.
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
    // A refused dialog ends here: the result carries the cancelled mark and OnStopReport is not
    // called.
    if (!start())
        return std::move(m_out);
    // No sink, so the pages stay in memory, which the filling in of totals below depends on.
    layRows(0, mainRows(), nullptr);
    m_totalPages = int(m_out.pages.size());
    const QString total = QString::number(m_totalPages);
    // The page total is known only now, so lines that print it hold a mark until here. m_totalRefs
    // gives the page index and item index of the items concerned, which spares a search through
    // all pages.
    for (const auto &ref : m_totalRefs)
        for (TextLine &l : m_out.pages[ref.first].items[ref.second].lines)
            l.text.replace(detail::kTotalMark, total);
    stop();
    return std::move(m_out);
}

bool Layout::start()
{
    // Assigned, not appended, so the notes the constructor already copied do not appear twice.
    m_out.messages = m_report.notes();
    // Cursors under every name a template may use for a bound dataset.
    const auto &bindings = m_report.datasets();
    for (auto it = bindings.constBegin(); it != bindings.constEnd(); ++it)
        m_cursors.insert(it.key(), std::make_shared<Cursor>(it.key(), it.value()));
    const QHash<QString, QString> names = m_report.boundDatasetNames();
    // A further name shares the Cursor of its dataset, so moving the row under one name moves it
    // under the other. A name that is already a binding of its own keeps its own cursor.
    for (auto it = names.constBegin(); it != names.constEnd(); ++it)
        if (!m_cursors.contains(it.key()))
            m_cursors.insert(it.key(), m_cursors.value(it.value()));
    for (const auto &c : m_report.root()->children()) {
        if (c->type() != QLatin1String("Datasets"))
            continue;
        // An entry is filed under both its DataSet and its DataSetName, as a template may fill in
        // either. When two entries give the same name, the later one wins.
        for (const auto &item : c->children())
            if (item->hasAttr(QStringLiteral("OnAfterScroll")))
                for (const QString &attr : {QStringLiteral("DataSet"), QStringLiteral("DataSetName")})
                    if (const QString n = item->attr(attr).toCaseFolded(); !n.isEmpty())
                        m_scrollHandlers.insert(n, item.get());
    }
    // A separate pass, because a master may come later in the bindings than its detail and all
    // cursors must exist before they are linked.
    for (auto it = bindings.constBegin(); it != bindings.constEnd(); ++it)
        if (!it->master.isEmpty())
            m_cursors.value(it.key())->setMaster(cursor(it->master));

    Object *root = m_report.root();
    if (m_report.scriptRuns()) {
        m_script = std::make_unique<ScriptHost>(m_report, *this);
        m_script->load();
    } else {
        // An empty script is no reason for a warning: with begin, end, dots, semicolons and white
        // space taken out, "begin end." leaves nothing. Anything left means real code is being
        // skipped, and the user is told that the form prints without it.
        QString body = m_report.scriptText();
        body.remove(QRegularExpression(QStringLiteral("\\b(begin|end)\\b|[.;\\s]"), QRegularExpression::CaseInsensitiveOption));
        if (!body.isEmpty())
            m_out.messages << QStringLiteral("สคริปต์ของแบบฟอร์มนี้เป็นภาษา %1 ซึ่งโปรแกรมไม่รองรับ จึงพิมพ์ตามรูปแบบโดยข้ามสคริปต์")
                                  .arg(m_report.scriptLanguage());
    }

    // Runs before the dialog loop, which reads each dialog's visibility afterwards and so respects
    // what this handler changed.
    call(root->attr(QStringLiteral("OnStartReport")), root);

    for (const auto &c : root->children()) {
        Object *dlg = c.get();
        if (dlg->kind() != Kind::DialogPage || !dlg->visible())
            continue;
        call(dlg->attr(QStringLiteral("OnActivate")), dlg);
        bool accepted = true;
        if (m_dialogs) {
            // The runner gets this layout along with the dialog, so that it can run the dialog's
            // handlers.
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
    // A report without a main dataset is laid out once; one whose main dataset is empty gives no
    // pages.
    return main ? main->count() : 1;
}

void Layout::layRows(int from, int to, PageSink *sink)
{
    Object *root = m_report.root();
    Cursor *main = cursor(m_report.mainDataset());
    // Lays the rows from `from` up to but not including `to`. The position is set first, then the
    // program's row handler runs, then the script's after-scroll handler, so that the script and
    // the pages both see what the row handler prepared.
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
        // Handing the pages over after each main row keeps no more than one row's pages in memory.
        if (sink)
            flushTo(*sink);
    }
}

void Layout::flushTo(PageSink &sink)
{
    // Counted before the list is emptied, so numbering runs on: with 4 pages handed over and 3
    // more here, the base becomes 7.
    m_pageBase += int(m_out.pages.size());
    // The references are indexes into m_out.pages and would point at wrong pages once these have
    // left. Totals are therefore not filled in later on this path; the total has to be given
    // beforehand through restartAt().
    m_totalRefs.clear();
    for (PreparedPage &p : m_out.pages)
        sink.addPage(std::move(p));
    m_out.pages.clear();
}

void Layout::restartAt(int firstPage, int totalPages)
{
    m_out.pages.clear();
    m_totalRefs.clear();
    // `firstPage` is the number of pages that come before the next one, as flushTo() counts them,
    // and not a one-based page number.
    m_pageBase = firstPage;
    m_totalPages = totalPages;
}

QVector<PreparedPage> Layout::takePages()
{
    // As in flushTo(), the count moves on before the pages leave, and the references to them are
    // dropped.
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
    // A plain search for the word, so a mention in a script comment counts too. The answer leans
    // towards yes, which costs a needless count of the pages and not a missing total.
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
    // Bands come in the order they stand in the template, not by their position, and hidden ones
    // are included; callers check visibility after the before-print handler has run.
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
    // The position on the design decides which header and footer belong to which data band. The
    // stable sort keeps template order for bands at the same height.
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
            // The headers gathered since the last data band go to this one and are then cleared,
            // so that they are not given to the next band as well.
            groups.push_back(Group{pendingHeader, pendingGroups, b, {}, {}, nullptr});
            // Points into a vector that may move its elements when it grows; it holds because each
            // push_back here is followed by setting it anew.
            lastData = &groups.back();
            pendingHeader = nullptr;
            pendingGroups.clear();
            break;
        case BandType::DetailData:
        case BandType::SubdetailData:
            // A detail band with no master above it is left out, and the headers waiting for it
            // pass on to the next data band.
            if (!groups.empty()) {
                groups.back().details.push_back(Group{pendingHeader, pendingGroups, b, {}, {}, nullptr});
                lastData = &groups.back().details.back();
                pendingHeader = nullptr;
                pendingGroups.clear();
            }
            break;
        case BandType::Footer:
            // The footer goes to the nearest data band above it, which may be a detail.
            if (lastData)
                lastData->footer = b;
            break;
        case BandType::GroupFooter:
            // Group footers go to the master even when they stand below its details, since they
            // close groups of the master's rows.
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
    // A page's geometry is read again only when its attributes changed (its script may set them).
    PageGeometry &known = m_pageGeometry[page];
    // A revision of 0 is never served from the cache, so an entry just created by the lookup above
    // is not mistaken for one already read.
    if (known.revision == page->revision() && known.revision) {
        std::tie(m_paperW, m_paperH, m_marginL, m_marginR, m_marginT, m_marginB, m_columns, m_colWidth, m_colPos) =
            std::tie(known.paperW, known.paperH, known.marginL, known.marginR, known.marginT, known.marginB,
                     known.columns, known.colWidth, known.colPos);
        return;
    }
    // Paper sizes stay in millimetres while margins and column sizes are turned into report units
    // here; mixing them up is easy further down.
    m_paperW = page->number(QStringLiteral("PaperWidth"), 210);
    m_paperH = page->number(QStringLiteral("PaperHeight"), 297);
    m_marginL = page->number(QStringLiteral("LeftMargin"), 10) * kUnitsPerMm;
    m_marginR = page->number(QStringLiteral("RightMargin"), 10) * kUnitsPerMm;
    m_marginT = page->number(QStringLiteral("TopMargin"), 10) * kUnitsPerMm;
    m_marginB = page->number(QStringLiteral("BottomMargin"), 10) * kUnitsPerMm;
    m_columns = std::max(1, int(page->number(QStringLiteral("Columns"), 1)));
    const double area = m_paperW * kUnitsPerMm - m_marginL - m_marginR;
    // Without a ColumnWidth the area between the margins is shared evenly: 210 mm paper with 10 mm
    // margins and 2 columns gives 95 mm each.
    m_colWidth = page->hasAttr(QStringLiteral("ColumnWidth")) ? page->number(QStringLiteral("ColumnWidth")) * kUnitsPerMm
                                                               : area / m_columns;
    m_colPos.clear();
    static const QRegularExpression lineEnds(QStringLiteral("[\\r\\n]+"));
    const QString positions = page->attr(QStringLiteral("ColumnPositions.Text"));
    const QStringList pos = positions.isEmpty() ? QStringList() : positions.split(lineEnds, Qt::SkipEmptyParts);
    // Positions are millimetres from the left margin, one a line. Columns beyond the listed ones
    // stand at multiples of the column width, so m_colPos has an entry for each column.
    for (int i = 0; i < m_columns; ++i)
        m_colPos << (i < pos.size() ? pos[i].toDouble() * kUnitsPerMm : i * m_colWidth);
    known = PageGeometry{page->revision(), m_paperW,  m_paperH,  m_marginL,  m_marginR,
                         m_marginT,        m_marginB, m_columns, m_colWidth, m_colPos};
}

double Layout::bottomLimit() const
{
    // The lowest y a body band may reach: on 297 mm paper with a 10 mm margin and a 15 mm page
    // footer, 272 mm from the top.
    double limit = m_paperH * kUnitsPerMm - m_marginB;
    for (const auto &c : m_page->children())
        if ((c->bandType() == BandType::PageFooter || c->bandType() == BandType::ColumnFooter) && c->visible())
            limit -= c->height();
    return limit;
}

void Layout::runPage(Object *page)
{
    // Comes before the geometry and the bands are read, so that changes the handler makes to the
    // page take effect on it.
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
        // Taken before startPage() adds a page, so startPage() can recognise the first page of
        // this run, where titles print and page headers may be left out.
        m_pageRunFirst = pagesMade();
        startPage();
        // printData() takes a modifiable Group, while `groups` serves all runs of the page, so
        // each call gets a copy.
        for (Group g : groups)
            printData(g);
        for (Object *b : bandsOf(page, BandType::ReportSummary))
            printBand(b, true);
        endPage();
    }
}

void Layout::startPage()
{
    PreparedPage p;
    p.size = QSizeF(m_paperW, m_paperH);
    // Room for as many items as the fullest page of this template page so far, which endPage()
    // records.
    p.items.reserve(m_itemsPerPage.value(m_page, 0));
    m_out.pages.append(std::move(p));
    // Read from the attributes again because m_marginL and m_marginR may still hold the swapped
    // values of the page before.
    if (m_page->flag(QStringLiteral("MirrorMargins"))) {
        // Even pages swap the left and right margins (the back of a printed sheet).
        const double left = m_page->number(QStringLiteral("LeftMargin"), 10) * kUnitsPerMm;
        const double right = m_page->number(QStringLiteral("RightMargin"), 10) * kUnitsPerMm;
        const bool even = pagesMade() % 2 == 0;
        m_marginL = even ? right : left;
        m_marginR = even ? left : right;
    }
    m_pageOpen = true;
    m_column = 0;
    m_curY = m_marginT;
    // The new page is already counted, hence the minus one.
    const bool firstOfRun = pagesMade() - 1 == m_pageRunFirst;
    const bool titleFirst = m_page->flag(QStringLiteral("TitleBeforeHeader"), true);
    // Set while titles and page headers print, so that they do not break: a page started from here
    // would print the same headers again without end.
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
    // Further columns of this page start at this height, below the titles and page headers.
    m_columnTop = m_curY;
    startColumn();
}

// A column's heads: the column headers, then the headers of the groups that run on into it. None
// of them breaks to a new column, however little room is left.
void Layout::startColumn()
{
    // No position lies below this value, so printBand() sees no reason to break while the heads
    // print. The real top follows once they are down.
    m_bodyTop = std::numeric_limits<double>::max();
    for (Object *b : bandsOf(m_page, BandType::ColumnHeader))
        printBand(b);
    printHeadersAgain();
    m_bodyTop = m_curY;
}

void Layout::printHeadersAgain()
{
    // A limit of 0 or more, set by breakBefore(), lets only that many of the outermost headers
    // print again; -1 means all.
    const qsizetype count = m_reprintLimit < 0 ? m_reprinted.size() : std::min(m_reprintLimit, m_reprinted.size());
    const QList<Object *> headers = m_reprinted.mid(0, count);
    for (Object *header : headers)
        printBand(header);
}

// Column footers sit at the bottom of the column they close, just above the page footer.
void Layout::endColumn()
{
    const QList<Object *> footers = bandsOf(m_page, BandType::ColumnFooter);
    if (footers.isEmpty())
        return;
    // endPage() and newColumn() both come here, so the flag is put back as it was found.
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
    // The footers are stacked downwards from here, so the last one ends right above the page
    // footer.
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
    // Column footers first, while m_column still names the column being closed.
    endColumn();
    m_inPageBands = true;
    for (Object *b : bandsOf(m_page, BandType::PageFooter)) {
        call(b->onBeforePrint(), b);
        if (!b->visible())
            continue;
        // Placed by its bottom edge: a footer that stretches grows upwards and still ends at the
        // bottom margin.
        const double h = bandHeight(b);
        printBandAt(b, m_marginL, m_paperH * kUnitsPerMm - m_marginB - h, m_paperW * kUnitsPerMm - m_marginL - m_marginR);
    }
    for (Object *b : bandsOf(m_page, BandType::Overlay))
        if (b->visible())
            printBandAt(b, m_marginL, m_marginT, m_paperW * kUnitsPerMm - m_marginL - m_marginR);
    m_inPageBands = false;
    // From here until the next startPage(), newPage() and newColumn() do nothing.
    m_pageOpen = false;
    qsizetype &most = m_itemsPerPage[m_page];
    most = std::max(most, m_out.pages.last().items.size());
}

void Layout::newColumn()
{
    if (!m_pageOpen)
        return;
    // Moves right while columns are left; with 2 columns, column 0 goes on to column 1, and column
    // 1 to a new page.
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
    // Page bands must stay on the page being opened or closed, so a request made while they print
    // is ignored.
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
    // Only views that grow to their content push the band: a band 40 high with a memo at 5 that
    // needs 60 becomes 65. smMaxHeight views take their height from the band and so cannot add to
    // it.
    for (const auto &c : band->children())
        if (c->visible() && c->stretchMode() == QLatin1String("smActualHeight"))
            h = std::max(h, c->top() + contentHeight(c.get()));
    return h;
}

// The height a stretching memo or rich-text view needs for what it will print (report units).
double Layout::contentHeight(Object *v)
{
    if (v->kind() == Kind::Rich)
        return detail::richTextHeight(richHtml(v), v->width());
    if (v->kind() != Kind::Memo)
        return v->height();
    bool dummy = false;
    const QString text = memoText(v, &dummy);
    const std::shared_ptr<FontEntry> fe = m_cache->font(v->font());
    int lines = 0;
    // Without word wrap a paragraph is one line, however wide. The wrap width leaves out the gap
    // on both sides, which must match the drawing or lines would be cut off.
    for (const QString &para : detail::paragraphs(text))
        lines += v->wordWrap() ? int(detail::wrap(*fe, para, v->width() - 2 * v->gapX()).size()) : 1;
    // Three lines of height 18 with spacing 2 and a vertical gap of 1 need 3 × 20 + 2 = 62.
    return lines * (fe->lineHeight + v->lineSpacing()) + 2 * v->gapY();
}

// A view's height as printed in the band being printed: stretching views of a stretched band
// grow to their content (smActualHeight) or to the band's bottom (smMaxHeight).
double Layout::printedHeight(Object *v)
{
    const QString mode = v->stretchMode();
    if (m_designMode || mode.isEmpty() || mode == QLatin1String("smDontStretch") || !v->band() || !v->band()->stretched(false))
        return v->height();
    // Uses m_bandH, so it holds only for the band printBandAt() is working on. A view at 5 in a
    // band 65 high gets 60, and never less than its own height.
    if (mode == QLatin1String("smMaxHeight"))
        return std::max(v->height(), m_bandH - v->top());
    return std::max(v->height(), contentHeight(v));
}

void Layout::printBand(Object *band, bool fullWidth)
{
    // Runs before visibility and height are read, since the handler may change both.
    call(band->onBeforePrint(), band);
    if (!band->visible()) {
        if (band->flag(QStringLiteral("PrintChildIfInvisible")))
            printChild(band);
        return;
    }
    const double h = bandHeight(band);
    // Breaks when the band would pass the bottom limit, with 0.01 allowed for rounding. The last
    // condition stops a band taller than a column from breaking again and again: at the top of a
    // fresh column it prints regardless.
    if ((!fullWidth || !m_inPageBands) && m_curY + h > bottomLimit() + 0.01 && m_curY > m_bodyTop + 0.01)
        breakBefore(fullWidth);
    // Worked out after the break, which may have changed the column and, with mirrored margins,
    // the left edge.
    const double x = columnLeft(fullWidth);
    const double w = fullWidth ? m_paperW * kUnitsPerMm - m_marginL - m_marginR : m_colWidth;
    const double y = m_curY;
    m_curY += h;
    printBandAt(band, x, y, w);
    call(band->onAfterPrint(), band);
    printChild(band);
}

double Layout::columnLeft(bool fullWidth) const { return fullWidth ? m_marginL : m_marginL + m_colPos.value(m_column); }

Layout::Keep Layout::keepHere(Object *header) const
{
    // A note of where the group begins, counted in items, overflows and reprinted headers, so that
    // breakBefore() can tell what came later. A page must be open.
    return Keep{header,
                int(m_out.pages.size()) - 1,
                m_out.pages.last().items.size(),
                m_curY,
                m_column,
                m_report.overflows().size(),
                m_reprinted.size()};
}

// The next band does not fit: a new column (a new page for a band across the page). A group kept
// together that began lower down in this column goes along, its items moved below the new
// column's heads, unless it began right below them (then it is longer than a column and runs on).
void Layout::breakBefore(bool fullWidth)
{
    const int page = int(m_out.pages.size()) - 1;
    if (!m_keep || m_keep->page != page || m_keep->column != m_column || m_keep->y <= m_bodyTop + 0.01) {
        fullWidth ? newPage() : newColumn();
        return;
    }
    QVector<DisplayItem> &from = m_out.pages[page].items;
    // Taken off the old page before the break, because newPage() adds that page's footers to the
    // same list and they must stay there.
    QVector<DisplayItem> moved(std::make_move_iterator(from.begin() + m_keep->item),
                               std::make_move_iterator(from.end()));
    from.erase(from.begin() + m_keep->item, from.end());
    QList<qsizetype> totals; // moved items that wait for the page total
    for (auto it = m_totalRefs.begin(); it != m_totalRefs.end();) {
        if (it->first == page && it->second >= m_keep->item) {
            // Kept relative to the group's first item: with the group starting at item 40, item 43
            // is noted as 3 and becomes 9 if the group lands at item 6.
            totals << it->second - m_keep->item;
            it = m_totalRefs.erase(it);
        } else {
            ++it;
        }
    }
    // The old column's left edge and heights have to be saved now; the break below resets them.
    const double fromX = columnLeft(fullWidth), fromY = m_keep->y, endY = m_curY;
    // The kept group's own headers move with it; only those of the groups around it print again.
    m_reprintLimit = m_keep->reprinted;
    fullWidth ? newPage() : newColumn();
    m_reprintLimit = -1;
    // The distance from the old place to the new column's body top, across as well as down, turned
    // from report units into those of the display items.
    const QPointF shift((columnLeft(fullWidth) - fromX) * detail::kMm, (m_bodyTop - fromY) * detail::kMm);
    QVector<DisplayItem> &to = m_out.pages.last().items;
    const qsizetype at = to.size();
    for (DisplayItem &d : moved) {
        d.rect.translate(shift);
        for (QPointF &p : d.points)
            p += shift;
        to.append(std::move(d));
    }
    for (qsizetype t : totals)
        m_totalRefs.append({int(m_out.pages.size()) - 1, int(at + t)});
    m_report.moveOverflows(m_keep->overflows, pagesMade());
    // Printing goes on below the moved items: a group that began at 600 and had reached 900 goes
    // on at 400 when the new body top is 100.
    m_curY = endY + m_bodyTop - fromY;
    Keep kept = keepHere(m_keep->header);
    kept.item = at;
    // Standing at the body top, the group fails the test above on the next break, so it then runs
    // on instead of moving for ever. The older counts stay, as they mark where the group really
    // began.
    kept.y = m_bodyTop;
    kept.overflows = m_keep->overflows;
    kept.reprinted = m_keep->reprinted;
    m_keep = kept;
}

void Layout::printChild(Object *band)
{
    const QString child = band->attr(QStringLiteral("Child"));
    if (child.isEmpty())
        return;
    Object *c = m_report.find(child);
    // A child takes the width of its parent, so children of titles, page headers and summaries
    // span the page. A band naming itself is ignored.
    if (c && c != band && c->bandType() == BandType::Child)
        printBand(c, band->bandType() == BandType::ReportTitle || band->bandType() == BandType::PageHeader
                         || band->bandType() == BandType::ReportSummary);
}

void Layout::printBandAt(Object *band, double x, double y, double width)
{
    m_bandW = width;
    // Set before the views are emitted, because printedHeight() reads it. Neither m_curY nor the
    // band's handlers are touched here; callers see to those.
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
    if (g.header) {
        printBand(g.header);
        // Listed after it has printed; were it listed before, a break caused by the header itself
        // would print it twice.
        if (g.header->flag(QStringLiteral("ReprintOnNewPage")))
            m_reprinted << g.header;
    }
    // The values of the group conditions on the current row.
    auto groupKeys = [&] {
        QVector<QString> keys(g.groupHeaders.size());
        for (int i = 0; i < g.groupHeaders.size(); ++i) {
            bool dummy = false;
            QString cond = g.groupHeaders[i]->attr(QStringLiteral("Condition"));
            // A condition may be written as a bracketed expression; the outer brackets go, as the
            // evaluator gets the bare expression.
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
    // Details run through this method too and count their own rows, so the outer line number is
    // put back at the end.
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
        // An outer change reopens the inner groups even if their values are equal: from {A, 1} to
        // {B, 1} the first difference is 0 and both headers print. The first row opens all groups.
        for (int i = 0; i < keys.size(); ++i)
            if (changed < 0 && (first || keys[i] != groupValues[i]))
                changed = i;
        groupValues = keys;
        if (changed >= 0) {
            // Without group footers there is no look-ahead below, so ended groups are let go here,
            // before new ones open.
            endKeep(g.groupHeaders.mid(changed));
            closeHeaders(g.groupHeaders.mid(changed));
            for (int i = changed; i < g.groupHeaders.size(); ++i)
                openGroup(g.groupHeaders[i], first);
        }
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
            // Steps to the next row to read its keys and then back by hand. No after-scroll
            // handler runs for this peek, and the footers still see the current row.
            if (cur)
                cur->next();
            const QVector<QString> next = groupKeys();
            if (cur)
                --cur->m_pos;
            for (int i = 0; i < next.size() && closing < 0; ++i)
                if (next[i] != keys[i])
                    closing = i;
        }
        if (closing >= 0) {
            closeGroups(closing);
            endKeep(g.groupHeaders.mid(closing));
            closeHeaders(g.groupHeaders.mid(closing));
        }
        if (cur)
            cur->next();
    }
    endKeep(g.groupHeaders);
    closeHeaders(g.groupHeaders);
    if (g.footer)
        printBand(g.footer);
    // Let go after the footer, so that a footer that falls on a new page still gets the header
    // above it.
    if (g.header)
        closeHeaders({g.header});
    m_lineNo = savedLine;
}

// A group header that prints again: the group it opens starts a new page when the header asks
// to (not the first group), and is kept together when it asks to (inside an outer kept group
// it goes with that one). A header marked `ReprintOnNewPage` prints again at the top of every
// page or column its group runs onto, until the group closes.
void Layout::openGroup(Object *header, bool first)
{
    if (!first && header->flag(QStringLiteral("StartNewPage")))
        newPage();
    // Noted after a possible new page and before the header prints, so the header belongs to what
    // moves. A group kept further out is not replaced.
    if (!m_keep && header->flag(QStringLiteral("KeepTogether")))
        m_keep = keepHere(header);
    printBand(header);
    if (header->flag(QStringLiteral("ReprintOnNewPage")))
        m_reprinted << header;
}

void Layout::closeHeaders(const QList<Object *> &closed)
{
    m_reprinted.removeIf([&closed](Object *h) { return closed.contains(h); });
}

void Layout::endKeep(const QList<Object *> &closed)
{
    // The keep ends only with the group that began it; inner groups closing leave it in place.
    if (m_keep && closed.contains(m_keep->header))
        m_keep.reset();
}

} // namespace report
