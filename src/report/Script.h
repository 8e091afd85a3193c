#pragma once
// The report script host: runs a template's JavaScript (`ScriptText.Text`) in the script module
// (ScriptEngine.h).
//
// What a script sees (names as the template spells them):
//   - every named object of the template as a global of its name, with the properties
//     Name, Text, Visible, Left, Top, Width, Height, HAlign ("haLeft", ...), VAlign, Color,
//     Rotation, WordWrap, AutoWidth, GapX, GapY, Font {Name, Size, Style, Color, Bold}, Checked,
//     Caption, ItemIndex; bands also have Height; pages Columns, ColumnWidth, LeftMargin,
//     RightMargin, TopMargin, BottomMargin, PaperWidth, PaperHeight (mm); pictures
//     LoadFromFile(path) (true when loaded) and Clear(); any other attribute through
//     attr(name) / setAttr(name, value);
//   - Engine: NewColumn(), NewPage(), CurY, PageNo, TotalPages;
//   - dataset(name): First(), Next(), Eof(), RecNo, RecordCount, value(field); and
//     field(datasetName, fieldName) for the current row's value;
//   - files, only inside the report's application folder (APP_PATH): fileExists(path),
//     iniRead(path, section, key) (null when missing), iniWrite(path, section, key, value);
//   - appPath: that folder;
//   - saveReport(): stores the template as it now stands where the program keeps it (the
//     report's save handler); false when the program gave none or the save failed.
// Handlers: the report's OnStartReport/OnStopReport, each page's, band's and view's
// OnBeforePrint/OnAfterPrint, dialog controls' events, and a dataset's after-scroll handler (the
// `OnAfterScroll` attribute of its entry under the report's `Datasets`), called with that entry
// each time the dataset moves to a row (the main dataset, a page's dataset, a data band's rows).
// A call that runs longer than the report's time limit is stopped and fails the report.

#include <QString>
#include <memory>

namespace report {

class Report;
class Object;
class EngineApi;
struct ScriptValue;

class ScriptHost {
public:
    // Throws report::Error when the script module cannot be loaded.
    ScriptHost(Report &report, EngineApi &engine);
    ~ScriptHost();
    // Runs the script text once (its top-level statements and function definitions).
    void load();
    // Calls the handler named `handler` with the sender's proxy; nothing when the script does
    // not define it. Throws report::Error for an exception or a timeout.
    void call(const QString &handler, Object *sender);
    // Evaluates an expression; false when it fails.
    bool evaluate(const QString &expression, ScriptValue *result);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// A path inside `appPath` for a script's file name (relative names are taken from appPath, "\"
// separators accepted); empty when the name leads outside it.
QString confinedPath(const QString &appPath, const QString &name);

} // namespace report
