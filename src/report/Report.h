#pragma once
// A report: a template (the platform's XML, root `TfrxReport`) with the datasets the program binds
// to it. This is the program-side API of the report engine:
//
//   report::Report r;
//   r.loadXml(bytes);                               // or loadFile(path); throws report::Error
//   r.setMemoText("MaStNAME", schoolName);          // a missing or non-text view is ignored
//   if (auto *p = r.find("Picture1")) p->setVisible(copy);   // names without regard to case
//   r.setPageVisible("Page2", false);
//   r.bindDataset("DBStudent", report::queryDataSource(db, "SELECT * FROM FrxStudent"));
//   r.bindDataset("DBTableGP", {report::queryDataSource(db, "SELECT * FROM FrxGP"), {},
//                               "DBStudent", "SCLINK", "SCLINK"});   // detail of DBStudent
//   r.setMainDataset("DBStudent");                  // the whole report once per student
//   r.setAppPath(appPath);                          // folder the script may read and write
//   report::PreparedReport pages = r.prepare(&dialogs);  // runs the script and the dialog pages
//   report::exportPdf(pages, "out.pdf");            // Render.h; preview: report::ui::PreviewWindow
//
// Reports of many students are not held whole: r.prepareTo(sink) hands pages over as they are
// made (report::PdfFile writes them to a file), and report::ReportPages makes them a few rows at
// a time for the preview.
//
// Templates keep their attributes verbatim: toXml() of an unchanged template gives the text
// that was loaded (in the engine's own spacing).

#include "report/DataSource.h"
#include "report/Model.h"
#include "report/Prepared.h"

#include <QHash>
#include <QSet>
#include <functional>
#include <stdexcept>

namespace report {

// A report that cannot be loaded or run; message() is for the user (Thai), detail() the
// technical text for the log (what() holds both).
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message, const QString &detail = {})
        : std::runtime_error((detail.isEmpty() ? message : message + QStringLiteral(" (") + detail + QLatin1Char(')')).toStdString()),
          m_message(message), m_detail(detail)
    {
    }
    QString message() const { return m_message; }
    QString detail() const { return m_detail; }
private:
    QString m_message;
    QString m_detail;
};

class DialogRunner;

// What a streamed run leaves besides its pages.
struct StreamedReport {
    int pageCount = 0;
    QStringList messages; // as PreparedReport::messages
    bool cancelled = false;
};

struct ViewInfo {
    QString name;
    Kind kind;
    QString type; // element name, e.g. "TfrxMemoView"
    QString page; // name of its page
    QString band; // name of its band (empty on a dialog page)
    Object *object;
};

class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    void loadXml(const QByteArray &xml);
    void loadFile(const QString &path);
    // The template came from the school's store and is not the program's own (set by whoever
    // loads it from the store; a new load clears it): what the preview may blame for texts that
    // do not fit (overflowNote).
    void setStoredTemplate(bool stored) { m_storedTemplate = stored; }
    // Notes of the program about the data it bound (rows it doubts, say): the preview shows them
    // above the page, before the engine's own. A new load keeps them; clearNotes() empties them.
    void addNote(const QString &note) { m_notes << note; }
    void clearNotes() { m_notes.clear(); }
    const QStringList &notes() const { return m_notes; }
    bool storedTemplate() const { return m_storedTemplate; }
    QByteArray toXml() const;
    void saveFile(const QString &path) const;

    Object *root() const { return m_root.get(); }
    // Looks names up afresh after objects were added, removed or renamed (the designer).
    void reindex() { rebuildIndex(); }
    // The object of this name (compared without regard to case), or nullptr.
    Object *find(const QString &name) const;
    // Replaces the text of a memo with the single line `text`; a missing name or an object that
    // is not a text view is ignored. Returns whether a memo was changed.
    bool setMemoText(const QString &name, const QString &text);
    // The names find() (and so setMemoText) was asked for since the template was loaded that it
    // does not hold, sorted: what a form's filling looked for in vain.
    QStringList missingNames() const;
    // The same for a text the template's author could not foresee the length of (the school's
    // particulars): the memo's font shrinks until the text fits its box, as the name memos of
    // the built-in templates do, unless the template sets its own shrinking.
    bool setFittedMemoText(const QString &name, const QString &text);
    // Lets a memo's font shrink until its text fits its box, unless the template sets its own
    // shrinking: for data whose length the template's author could not foresee (a subject's
    // name). Returns whether the memo exists.
    bool shrinkToFit(const QString &name);
    // Every view and dialog control, in template order.
    QList<ViewInfo> views() const;
    // The report pages (`TfrxReportPage`) in order.
    QList<Object *> pages() const;
    void setPageVisible(const QString &name, bool visible);

    // Datasets are found by the names the template uses (a band's `DataSet`/`DataSetName`,
    // `[name."field"]` in texts), without regard to case. Binding again replaces.
    void bindDataset(const QString &name, DatasetBinding binding);
    void bindDataset(const QString &name, std::shared_ptr<DataSource> source,
                     const QHash<QString, QString> &aliases = {});
    void clearDatasets();
    // Case-folded name → the name as bound.
    const QHash<QString, QString> &datasetNames() const { return m_datasetNames; }
    // Every name the template may use for a bound dataset → the name it was bound under, both
    // case-folded: the bound names and, through the template's list of datasets, each one's
    // other name (component name ↔ user name).
    QHash<QString, QString> boundDatasetNames() const;
    const QHash<QString, DatasetBinding> &datasets() const { return m_datasets; }
    // The dataset over which the whole report repeats (every page, once per row).
    void setMainDataset(const QString &name) { m_mainDataset = name; }
    QString mainDataset() const { return m_mainDataset; }
    // Called when the main dataset moves to a row (from 0), before that row's pages are built:
    // the program's after-scroll work (for example loading a photo into a picture view with
    // Object::runtimePicture).
    void setMainRowHandler(std::function<void(int row)> handler) { m_mainRowHandler = std::move(handler); }
    const std::function<void(int)> &mainRowHandler() const { return m_mainRowHandler; }

    // Where the script's saveReport() stores the template (the print command's template store
    // row); without a handler saveReport() stores nothing. Returns whether it was stored.
    using SaveHandler = std::function<bool(const Report &)>;
    void setSaveHandler(SaveHandler handler) { m_saveHandler = std::move(handler); }
    const SaveHandler &saveHandler() const { return m_saveHandler; }

    // The template's script and its language (`ScriptLanguage`); only JavaScript runs.
    QString scriptText() const;
    QString scriptLanguage() const;
    bool scriptRuns() const;

    // Folder that scripts may read and write (APP_PATH); other files are refused.
    void setAppPath(const QString &path) { m_appPath = path; }
    QString appPath() const { return m_appPath; }
    // Longest time one script call may take before the report is stopped.
    void setScriptTimeLimit(int milliseconds) { m_scriptTimeLimit = milliseconds; }
    int scriptTimeLimit() const { return m_scriptTimeLimit; }

    // Lays out the report: runs the script's start event and the dialog pages (through
    // `dialogs`; without one they are passed as if accepted), then every visible page once per
    // row of the main dataset. Throws Error for a script that fails or runs too long.
    PreparedReport prepare(DialogRunner *dialogs = nullptr);
    // The same pages handed to `sink` as each row of the main dataset is done, so that memory
    // holds one row's pages, not the whole report's (report::PdfFile writes them as they come).
    // A template that prints the page total is laid out twice, the first time only to count.
    StreamedReport prepareTo(PageSink &sink, DialogRunner *dialogs = nullptr);

    // The text objects of the last layout (prepare, prepareTo or a ReportPages) whose text did not
    // fit their box, each once, in the order met. Layout adds to them; a new layout starts afresh.
    const QVector<Overflow> &overflows() const { return m_overflows; }
    void clearOverflows() { m_overflows.clear(); m_overflowKeys.clear(); }
    void noteOverflow(const Overflow &o);
    // The records from the `from`th on are of texts layout moved onto `page` (a group kept
    // together that went on to the next page).
    void moveOverflows(qsizetype from, int page);

private:
    void rebuildIndex();

    std::unique_ptr<Object> m_root;
    QHash<QString, Object *> m_byName; // case-folded name → object
    mutable QSet<QString> m_missingNames;
    QHash<QString, DatasetBinding> m_datasets; // case-folded name → binding
    QHash<QString, QString> m_datasetNames;
    QString m_mainDataset;
    std::function<void(int)> m_mainRowHandler;
    SaveHandler m_saveHandler;
    QString m_appPath;
    int m_scriptTimeLimit = 10000;
    QVector<Overflow> m_overflows;
    QSet<QString> m_overflowKeys;
    QStringList m_notes;
    bool m_storedTemplate = false;
};

} // namespace report
