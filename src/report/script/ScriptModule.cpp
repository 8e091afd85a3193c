// The report scripts' JavaScript engine (ScriptEngine.h) on QJSEngine: the module zorv-script.so.
#include "report/ScriptEngine.h"

#include <QJSEngine>
#include <QJSValue>
#include <QObject>
#include <unordered_map>

namespace report {

namespace {

class JsEngine final : public ScriptEngine {
public:
    JsEngine() : m_pins(m_js.newArray(kPins)) {}

    bool hasGlobal(const QString &name) const override { return m_js.globalObject().hasProperty(name); }

    void setGlobal(const QString &name, QObject *object) override
    {
        m_js.globalObject().setProperty(name, arguments(object).first());
    }

    void setGlobal(const QString &name, const QString &text) override { m_js.globalObject().setProperty(name, text); }

    void setGlobalTable(const QString &name, const QList<std::pair<QString, QObject *>> &members) override
    {
        QJSValue table = m_js.newObject();
        for (const auto &[key, object] : members)
            table.setProperty(key, arguments(object).first());
        m_js.globalObject().setProperty(name, table);
    }

    void evaluate(const QString &program, const QString &fileName, bool wantValue, ScriptValue *result) override
    {
        read(m_js.evaluate(program, fileName), wantValue, result);
    }

    bool call(const QString &name, QObject *argument, ScriptValue *result) override
    {
        // A band's handler runs for each of its lines: the one called last is found again by
        // its very name (the template's string), without hashing it.
        Handler *handler = m_lastHandler;
        if (!handler || name.constData() != m_lastName.constData() || name.size() != m_lastName.size()) {
            auto it = m_functions.find(name);
            if (it == m_functions.end()) {
                QJSValue fn = m_js.globalObject().property(name);
                const bool callable = fn.isCallable();
                it = m_functions.emplace(name, Handler{std::move(fn), callable}).first;
            }
            handler = &it->second; // a node map: it stays where it is
            m_lastName = name;
            m_lastHandler = handler;
        }
        if (!handler->callable)
            return false; // the template names a handler its script does not define
        if (++m_pinned % kPinEvery == 0)
            m_pins.setProperty(quint32(m_pinned / kPinEvery % kPins), m_js.newObject());
        read(handler->function.call(arguments(argument)), false, result);
        return true;
    }

    void setInterrupted(bool interrupted) override { m_js.setInterrupted(interrupted); }

private:
    static void read(const QJSValue &v, bool wantValue, ScriptValue *out)
    {
        *out = ScriptValue();
        if (v.isError()) {
            out->kind = ScriptValue::Error;
            out->message = v.toString();
            out->line = v.property(QStringLiteral("lineNumber")).toString();
        } else if (v.isUndefined() || v.isNull()) {
            out->kind = ScriptValue::Empty;
        } else if (v.isNumber()) {
            out->kind = ScriptValue::Number;
            out->number = v.toNumber();
        } else {
            out->kind = ScriptValue::Other;
            if (wantValue)
                out->value = v.toVariant();
        }
    }

    // The argument list of a call with `o` (also the global's value when `o` is one). Kept: a
    // QJSValue made or copied costs a slot in the engine, and handlers run for every band and row.
    const QJSValueList &arguments(QObject *o)
    {
        auto it = m_arguments.find(o);
        if (it == m_arguments.end())
            it = m_arguments.emplace(o, QJSValueList{m_js.newQObject(o)}).first;
        return it->second;
    }

    QJSEngine m_js;
    std::unordered_map<QObject *, QJSValueList> m_arguments;
    struct Handler {
        QJSValue function;
        bool callable;
    };
    std::unordered_map<QString, Handler> m_functions;
    QString m_lastName; // kept, so that no other string comes at its address
    Handler *m_lastHandler = nullptr;
    // The script heap is collected every few students, and a collection gives the system back
    // every block left empty, which the next students then take again: each time costs a flush
    // of the processor's address tables, slow on virtual machines. A small object kept alive
    // every few calls (the last kPins of them) leaves no block of recent calls empty, so the
    // blocks stay and are reused. Bounded: at most kPins blocks are held this way.
    static constexpr int kPinEvery = 16, kPins = 256;
    QJSValue m_pins;
    int m_pinned = 0;
};

} // namespace

} // namespace report

extern "C" Q_DECL_EXPORT report::ScriptEngine *zorvMakeScriptEngine() { return new report::JsEngine; }
