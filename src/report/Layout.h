#pragma once
// Layout of a report into prepared pages (internal to the engine; the program calls
// Report::prepare()).

#include "report/Cursor.h"
#include "report/Dialog.h"
#include "report/Prepared.h"
#include "report/Report.h"

#include <QFontMetricsF>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace report {

class LayoutCache;
class ScriptHost;
class ScriptEngine;

// What the script reaches of the running layout.
class EngineApi {
public:
    virtual ~EngineApi() = default;
    virtual void newColumn() = 0;
    virtual void newPage() = 0;
    virtual int pageNo() const = 0;
    virtual int totalPages() const = 0;
    // The column the next band goes into, counted from 1.
    virtual int curColumn() const = 0;
    virtual double curY() const = 0;
    virtual void setCurY(double y) = 0;
    virtual Cursor *cursor(const QString &name) = 0;
    // Fonts and pictures of this run.
    virtual LayoutCache &cache() = 0;
};

class Layout : public EngineApi, public DialogEvents {
public:
    Layout(Report &report, DialogRunner *dialogs);
    ~Layout() override;
    // The whole report in memory: start(), every row, the page totals, stop().
    PreparedReport run();

    // The same in steps, for reports made a few rows at a time. start() binds the cursors,
    // loads the script, runs the start event and the dialog pages; false when a dialog was
    // cancelled.
    bool start();
    // Rows of the main dataset (1 without one).
    int mainRows();
    // Lays out main rows [from, to): their pages are kept (takePages()) or, with a sink, handed
    // to it as each row is done. Pages are numbered on from the pages made before.
    void layRows(int from, int to, PageSink *sink);
    QVector<PreparedPage> takePages();
    // The next pages are numbered from firstPage (0-based) of a report of totalPages pages
    // (0 when not known: a page total prints as a mark that run() replaces).
    void restartAt(int firstPage, int totalPages);
    int pagesMade() const { return m_pageBase + int(m_out.pages.size()); }
    // Whether a text or the script uses the page total.
    bool printsTotal() const;
    void stop();
    const PreparedReport &notes() const { return m_out; }
    // How one view looks in the designer: its display items with the view's top left corner at
    // (0, 0), texts unexpanded, hidden views drawn too, no script run.
    QVector<DisplayItem> designItems(Object *view);

    // EngineApi
    void newColumn() override;
    void newPage() override;
    int pageNo() const override { return pagesMade(); }
    int totalPages() const override { return m_totalPages; }
    int curColumn() const override { return m_column + 1; }
    double curY() const override { return m_curY; }
    void setCurY(double y) override { m_curY = y; }
    Cursor *cursor(const QString &name) override;
    LayoutCache &cache() override { return *m_cache; }
    // DialogEvents
    void fire(const QString &handler, Object *sender) override;

private:
    struct Group; // a data band with its header, footer, details and groups
    void runPage(Object *page);
    void flushTo(PageSink &sink);
    void readPageGeometry(Object *page);
    void startPage();
    void endPage();
    void startColumn();
    void endColumn();
    void printBand(Object *band, bool fullWidth = false);
    void breakBefore(bool fullWidth);
    double columnLeft(bool fullWidth) const;
    void printBandAt(Object *band, double x, double y, double width);
    void printData(Group &g);
    void openGroup(Object *header, bool first);
    void endKeep(const QList<Object *> &closed);
    void closeHeaders(const QList<Object *> &closed);
    void printHeadersAgain();
    void printChild(Object *band);
    double bandHeight(Object *band);
    double contentHeight(Object *view);
    double printedHeight(Object *view);
    QString richHtml(Object *rich);
    void emitView(Object *view, double x, double y);
    void emitMemo(Object *memo, double x, double y);
    struct ParsedText;
    QString memoText(Object *memo, bool *needsTotal, ParsedText *parsed = nullptr);
    std::optional<DisplayItem> makeMemo(Object *memo, double x, double y, const QString &text);
    double autoWidthRoom(Object *memo) const;
    int shrinkFloor(Object *memo, bool stopped) const;
    void noteOverflow(const DisplayItem &item);
    void emitPicture(Object *pic, double x, double y);
    void emitRich(Object *rich, double x, double y);
    void emitBarcode(Object *bc, double x, double y);
    QString expand(Object *memo, const QString &text, bool *needsTotal, ParsedText *parsed = nullptr);
    QString evalExpression(Object *memo, const QString &expr, bool *needsTotal);
    struct ExprRef;
    ExprRef exprRef(const QString &expr);
    QString evalRef(Object *memo, const ExprRef &ref, const QString &expr, bool *needsTotal);
    void parseText(const QString &text, ParsedText &parsed);
    QString formatValue(Object *memo, const QVariant &v) const;
    QVariant fieldValue(const QString &dataset, const QString &field);
    void call(const QString &handler, Object *sender);
    void rowChanged(Cursor *c);
    std::vector<Group> buildGroups(Object *page);
    QList<Object *> bandsOf(Object *page, BandType type);
    double bottomLimit() const;

    Report &m_report;
    DialogRunner *m_dialogs;
    std::unique_ptr<LayoutCache> m_cache;
    std::unique_ptr<ScriptHost> m_script;
    std::unique_ptr<ScriptEngine> m_plainJs; // expressions of a report without a script
    QHash<QString, std::shared_ptr<Cursor>> m_cursors;
    QHash<QString, Object *> m_scrollHandlers; // case-folded dataset name → its dataset-list entry
    PreparedReport m_out;
    int m_totalPages = 0;
    QList<QPair<int, int>> m_totalRefs; // (page, item) of such items

    // Current page state (report units, from the paper's top left corner).
    Object *m_page = nullptr;
    double m_paperW = 210, m_paperH = 297; // mm
    double m_marginL = 0, m_marginR = 0, m_marginT = 0, m_marginB = 0; // units
    int m_columns = 1;
    QVector<double> m_colPos; // units from the left margin
    double m_colWidth = 0;
    // The geometry read from each template page, at a revision of its attributes.
    struct PageGeometry {
        quint64 revision = 0;
        double paperW = 0, paperH = 0, marginL = 0, marginR = 0, marginT = 0, marginB = 0;
        int columns = 1;
        double colWidth = 0;
        QVector<double> colPos;
    };
    std::unordered_map<Object *, PageGeometry> m_pageGeometry;
    int m_column = 0;
    double m_curY = 0, m_columnTop = 0;
    // Where the column's room for data begins: below its column headers and the headers printed
    // again. A band that does not fit there runs on instead of breaking again and again.
    double m_bodyTop = 0;
    // Headers of the groups and data bands now open that print again at the top of each page or
    // column their group runs onto (`ReprintOnNewPage`), outermost first; a break that carries a
    // kept group along prints only the first m_reprintLimit of them (the rest move with it).
    QList<Object *> m_reprinted;
    qsizetype m_reprintLimit = -1;
    bool m_pageOpen = false;
    // The most items on a page made from each template page: the next such page reserves as many
    // (a student's pages hold more or fewer lines than the last one's; growing a page's list
    // moves all its items).
    QHash<Object *, qsizetype> m_itemsPerPage;
    // Expressions already read (as the template writes them): what each is, and for one
    // dataset field its cursor and column.
    struct ExprRef {
        enum Kind { Script, Field, PageNo, TotalPages, LineNo, Date, Time } kind = Script;
        Cursor *cursor = nullptr;
        int column = -1;
    };
    QHash<QString, ExprRef> m_exprRefs;
    // A memo's text as expand() was last given it, cut into its plain parts and its expressions
    // (the text itself of a plain part, the expression's as the template writes it).
    struct ParsedText {
        QString text;
        struct Part {
            QString text;
            ExprRef ref;
            bool expression = false;
        };
        std::vector<Part> parts;
    };
    // What layout made of each memo at (0, 0) (none when it prints nothing): the item of each
    // text it printed, unless it stretches (the page total apart, which is known later), for the
    // attributes it had besides its text. A script that styles a memo by its row (a heading line
    // bold, the others plain) or sets its text turns it back and forth between a few sets of
    // attributes: the last kStatesPerMemo are kept, each with its own items, so that each text
    // is made once for each style. An auto-width memo's items are also those of the room its
    // neighbours leave it.
    static constexpr int kMaxTextsPerMemo = 128;
    static constexpr size_t kStatesPerMemo = 4;
    struct MemoState {
        QList<QPair<QString, QString>> attributes;
        double room = 0; // an auto-width memo's (units)
        bool stretches = false;
        QHash<QString, std::optional<DisplayItem>> items;
        // The text printed last and its item in `items` (a label prints the same text on every
        // page: the very same string, found without hashing it).
        QString lastText;
        const std::optional<DisplayItem> *lastItem = nullptr;
    };
    struct FixedMemo {
        ParsedText parsed; // its text as expand() was last given it
        quint64 revision = 0, revisionBesidesText = 0;
        std::vector<MemoState> states; // the present one first
        // An auto-width memo's room, measured at a geometry revision in a band of a width.
        double room = 0, roomBandWidth = 0;
        quint64 roomGeometry = 0;
    };
    // By memo (a node map: an entry stays where it is while a script run from the memo's
    // expressions lays out others).
    std::unordered_map<Object *, FixedMemo> m_fixedMemos;
    MemoState &memoState(Object *memo, FixedMemo &fixed);
    bool m_inPageBands = false;
    int m_lineNo = 0;
    double m_bandH = 0; // height of the band being printed
    double m_bandW = 0; // width of the band being printed
    bool m_designMode = false;
    int m_pageRunFirst = 0;
    int m_pageBase = 0; // pages made before those held in m_out
    // A group whose header asks to keep it together: where it began (index into m_out.pages, its
    // first item, its top and column) and the overflow records made before it. A group that
    // does not fit where it began moves whole to the next column or page.
    struct Keep {
        Object *header = nullptr;
        int page = 0;
        qsizetype item = 0;
        double y = 0;
        int column = 0;
        qsizetype overflows = 0;
        qsizetype reprinted = 0; // headers printed again that were open before the group began
    };
    std::optional<Keep> m_keep;
    Keep keepHere(Object *header) const;
};

} // namespace report
