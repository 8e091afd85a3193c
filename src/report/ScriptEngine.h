#pragma once
// The JavaScript engine of report scripts and of memo expressions, in a module of its own
// (src/report/script, built on Qt Qml): loaded the first time a report needs JavaScript, so that
// Qt Qml and what it brings (Qt Network, Kerberos, libproxy) are not mapped at the program's start.
// Plain C++ across the module's edge: the objects a script reaches stay QObjects of the report
// engine (ScriptProxies.h), which the JavaScript engine reads through their meta-objects.

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>

class QObject;

namespace report {

// What an evaluation or a call gave.
struct ScriptValue {
    enum Kind {
        Empty, // undefined or null
        Error, // an exception: `message` its text, `line` its line number
        Number,
        Other, // `value` as the engine converts it (QJSValue::toVariant) when asked for
    } kind = Empty;
    double number = 0;
    QVariant value;
    QString message, line;
};

class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;
    // Whether the global object has (or inherits) a property of that name.
    virtual bool hasGlobal(const QString &name) const = 0;
    // Globals: an object (the caller keeps it, alive as long as the engine), a text, and a plain
    // object whose properties are the given objects.
    virtual void setGlobal(const QString &name, QObject *object) = 0;
    virtual void setGlobal(const QString &name, const QString &text) = 0;
    virtual void setGlobalTable(const QString &name, const QList<std::pair<QString, QObject *>> &members) = 0;
    // Runs `program` (errors and the value in `result`; the value converted only with `wantValue`).
    virtual void evaluate(const QString &program, const QString &fileName, bool wantValue, ScriptValue *result) = 0;
    // Calls the global function `name` with `argument` (errors in `result`); false, with nothing
    // run, when the script defines no function of that name.
    virtual bool call(const QString &name, QObject *argument, ScriptValue *result) = 0;
    // Stops what runs (from any thread) until cleared with false.
    virtual void setInterrupted(bool interrupted) = 0;
};

// The module's exported function: a new engine, which the caller owns.
using MakeScriptEngine = ScriptEngine *(*)();
inline constexpr char ScriptModuleEntry[] = "zorvMakeScriptEngine";
inline constexpr char ScriptModuleFile[] = "zorv-script.so";

// A new engine; throws report::Error, which says so in Thai, when the module cannot be loaded.
std::unique_ptr<ScriptEngine> makeScriptEngine();

} // namespace report
