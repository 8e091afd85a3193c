#include "report/Script.h"

#include "core/CheckedFile.h"
#include "core/Cp874.h"
#include "core/ValueReaders.h"
#include "report/Layout.h"
#include "report/LayoutCache.h"
#include "report/Log.h"
#include "report/Report.h"
#include "report/ScriptEngine.h"
#include "report/ScriptProxies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace report {

// ---------------------------------------------------------------- files

namespace {

// Finds an existing path whose components match `path`'s without regard to case (files brought
// over from the old system keep their own spelling). Returns `path` when nothing matches.
QString caseInsensitivePath(const QString &path)
{
    if (QFileInfo::exists(path))
        return path;
    const QStringList parts = path.split(QLatin1Char('/'));
    QString cur = parts.value(0).isEmpty() ? QStringLiteral("/") : parts.value(0);
    for (int i = 1; i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        QDir dir(cur);
        QString match;
        for (const QString &e : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (e.compare(parts[i], Qt::CaseInsensitive) == 0) {
                match = e;
                break;
            }
        if (match.isEmpty())
            return path;
        cur = (cur.endsWith(QLatin1Char('/')) ? cur : cur + QLatin1Char('/')) + match;
    }
    return cur;
}

// The lines of a text file in UTF-8, UTF-16 or the older program's CP874 (`coding` tells which).
QStringList readLines(const QString &path, core::TextFileCoding *coding = nullptr)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return core::decodeSettingsText(f.readAll(), coding).split(QRegularExpression(QStringLiteral("\\r?\\n")));
}

} // namespace

QString confinedPath(const QString &appPath, const QString &nameIn)
{
    if (appPath.isEmpty())
        return {};
    QString name = nameIn.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString base = QDir::cleanPath(QFileInfo(appPath).absoluteFilePath());
    const QString full = QDir::cleanPath(QDir::isAbsolutePath(name) ? name : base + QLatin1Char('/') + name);
    if (full != base && !full.startsWith(base + QLatin1Char('/')))
        return {};
    const QString found = caseInsensitivePath(full);
    // A link inside the folder must not lead outside it: the path itself, or for a file still to
    // be written its nearest existing folder, must really lie inside.
    QString existing = found;
    while (!QFileInfo::exists(existing) && !QFileInfo(existing).isSymLink() && existing != base
           && existing.size() > base.size())
        existing = QFileInfo(existing).absolutePath();
    const QString real = QFileInfo(existing).canonicalFilePath();
    const QString realBase = QFileInfo(base).canonicalFilePath();
    if (realBase.isEmpty())
        return found;
    if (real.isEmpty() || (real != realBase && !real.startsWith(realBase + QLatin1Char('/'))))
        return {};
    return found;
}

// ---------------------------------------------------------------- proxies

bool ObjectProxy::LoadFromFile(const QString &path)
{
    QImage img;
    if (!m_services->loadPicture(path, &img))
        return false;
    m_o->runtimePicture = img;
    m_o->runtimePictureSet = true;
    return true;
}

int DatasetProxy::recNo() const { return m_c->recNo(); }
int DatasetProxy::recordCount() const { return m_c->count(); }
void DatasetProxy::First() { m_c->first(); }
void DatasetProxy::Next() { m_c->next(); }
bool DatasetProxy::Eof() const { return m_c->eof(); }
QVariant DatasetProxy::value(const QString &field) const { return m_c->value(field); }
QVariantList DatasetProxy::values(const QString &field) const { return m_c->values(field); }

void EngineProxy::NewColumn() { m_e->newColumn(); }
void EngineProxy::NewPage() { m_e->newPage(); }
double EngineProxy::curY() const { return m_e->curY(); }
void EngineProxy::setCurY(double v) { m_e->setCurY(v); }
int EngineProxy::pageNo() const { return m_e->pageNo(); }
int EngineProxy::totalPages() const { return m_e->totalPages(); }
int EngineProxy::curColumn() const { return m_e->curColumn(); }

QVariant HostProxy::field(const QString &dataset, const QString &field) const
{
    auto same = [](const QString &a, const QString &b) {
        return a.constData() == b.constData() && a.size() == b.size();
    };
    for (const Recent &r : m_recent)
        if (r.cursor && same(r.dataset, dataset) && same(r.field, field))
            return r.cursor->valueAt(r.column);
    // Scripts ask for the same few fields row after row, spelled the same way each time.
    const auto key = std::make_pair(dataset, field);
    auto it = m_fields.constFind(key);
    if (it == m_fields.cend()) {
        if (m_fields.size() >= 4096)
            m_fields.clear();
        Cursor *c = m_e->cursor(dataset);
        it = m_fields.insert(key, {c, c ? c->fieldIndex(field) : -1});
    }
    if (!it->first)
        return {};
    m_recent[m_nextRecent++ % m_recent.size()] = Recent{dataset, field, it->first, it->second};
    return it->first->valueAt(it->second);
}

bool HostProxy::fileExists(const QString &path) const
{
    const QString p = m_services->confine(path);
    return !p.isEmpty() && QFileInfo(p).isFile();
}

QVariant HostProxy::number(const QString &text) const
{
    const core::ReadValue read = core::readNumber(text);
    return read.ok() && !read.blank ? QVariant(read.number) : QVariant();
}

QVariant HostProxy::iniRead(const QString &path, const QString &section, const QString &key) const
{
    const QString p = m_services->confine(path);
    if (p.isEmpty())
        return {};
    bool inSection = false;
    for (const QString &raw : readLines(p)) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

bool HostProxy::iniWrite(const QString &path, const QString &section, const QString &key, const QString &value) const
{
    const QString p = m_services->confine(path);
    if (p.isEmpty())
        return false;
    core::TextFileCoding coding;
    QStringList lines = readLines(p, &coding);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    int sectionAt = -1, end = int(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            if (sectionAt >= 0) {
                end = i;
                break;
            }
            if (line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0)
                sectionAt = i;
        }
    }
    const QString entry = key + QLatin1Char('=') + value;
    if (sectionAt < 0) {
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    } else {
        bool done = false;
        for (int i = sectionAt + 1; i < end; ++i) {
            const int eq = lines[i].indexOf(QLatin1Char('='));
            if (eq > 0 && lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = entry;
                done = true;
                break;
            }
        }
        if (!done) {
            while (end > sectionAt + 1 && lines[end - 1].trimmed().isEmpty())
                --end;
            lines.insert(end, entry);
        }
    }
    QDir().mkpath(QFileInfo(p).absolutePath());
    // The folders just made may not be links out of the data folder: checked again before writing.
    if (m_services->confine(path) != p)
        return false;
    const QString reason = core::writeFileWhole(
        p, core::encodeSettingsText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), coding));
    if (!reason.isEmpty())
        qCWarning(lcReport).noquote() << "cannot write" << p << ":" << reason;
    return reason.isEmpty();
}

// ---------------------------------------------------------------- host

struct ScriptHost::Impl {
    Report &report;
    EngineApi &engine;
    std::unique_ptr<ScriptEngine> js; // made first: the watchdog stops its calls
    QObject owner; // parent of every proxy, so that the JS side never deletes them
    ScriptServices services;
    // Node map: a handler may call further handlers while its own entry is in use.
    std::unordered_map<Object *, ObjectProxy *> proxies;
    int depth = 0;

    // Watchdog: stops a call that runs past the time limit. A call costs no clock reading: each
    // outermost call gets a number, and the watchdog, waking every 20 ms, times a number it keeps
    // seeing (a call is stopped between the limit and the limit plus 40 ms).
    std::thread watchdog;
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<quint64> running{0}; // number of the outermost call running, 0 = none
    quint64 calls = 0;
    std::atomic<int> limitMs{0};
    std::atomic<bool> timedOut{false};
    bool stop = false;
    // Handlers the template names and the script does not define (a few).
    static constexpr size_t kMissingKept = 16;
    std::vector<QString> missing;
    // Picture files the script loaded, by the name it gave: the confined path (checked once a run).
    QHash<QString, QString> picturePaths;

    Impl(Report &r, EngineApi &e) : report(r), engine(e), js(makeScriptEngine())
    {
        services.confine = [this](const QString &name) { return confinedPath(report.appPath(), name); };
        services.save = [this] { return report.saveHandler() ? report.saveHandler()(report) : false; };
        services.loadPicture = [this](const QString &name, QImage *out) { return loadPicture(name, out); };
        watchdog = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            quint64 seen = 0;
            auto seenAt = std::chrono::steady_clock::now();
            while (!stop) {
                wake.wait_for(lock, std::chrono::milliseconds(20));
                const quint64 call = running.load();
                const auto now = std::chrono::steady_clock::now();
                if (call != seen) {
                    seen = call;
                    seenAt = now;
                } else if (call && now - seenAt > std::chrono::milliseconds(limitMs.load()) && running.load() == call
                           && !timedOut.exchange(true)) {
                    js->setInterrupted(true);
                }
            }
        });
    }
    ~Impl()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        watchdog.join();
    }

    bool loadPicture(const QString &name, QImage *out)
    {
        auto it = picturePaths.constFind(name);
        const QString path = it != picturePaths.cend() ? *it : services.confine(name);
        if (path.isEmpty() || !engine.cache().pictureFile(path, out))
            return false;
        if (it == picturePaths.cend()) {
            if (picturePaths.size() >= 4096)
                picturePaths.clear();
            picturePaths.insert(name, path);
        }
        return true;
    }

    ObjectProxy *proxy(Object *o)
    {
        auto it = proxies.find(o);
        if (it == proxies.end())
            it = proxies.emplace(o, new ObjectProxy(o, &services, &owner)).first;
        return it->second;
    }

    void begin()
    {
        if (depth++ == 0) {
            timedOut = false;
            limitMs = report.scriptTimeLimit();
            running = ++calls;
        }
    }
    void end(const ScriptValue &result, const QString &where)
    {
        if (--depth == 0)
            running = 0;
        if (timedOut.load()) {
            js->setInterrupted(false);
            if (depth == 0)
                timedOut = false;
            throw Error(QStringLiteral("สคริปต์ของรายงานทำงานนานเกินกำหนด (%1 วินาที) จึงหยุดการพิมพ์")
                            .arg(report.scriptTimeLimit() / 1000.0));
        }
        if (result.kind == ScriptValue::Error)
            throw Error(
                QStringLiteral("สคริปต์ของรายงานผิดพลาด (%1 บรรทัด %2): %3").arg(where, result.line, result.message));
    }
};

ScriptHost::ScriptHost(Report &report, EngineApi &engine) : d(std::make_unique<Impl>(report, engine)) {}
ScriptHost::~ScriptHost() = default;

void ScriptHost::load()
{
    ScriptEngine &js = *d->js;
    // Named objects first, then datasets under names no object has.
    d->report.root()->forEach([&](Object *o) {
        const QString n = o->name();
        if (n.isEmpty() || o == d->report.root() || js.hasGlobal(n))
            return;
        js.setGlobal(n, d->proxy(o));
    });
    QList<std::pair<QString, QObject *>> datasets;
    const auto names = d->report.datasetNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        Cursor *c = d->engine.cursor(it.key());
        if (!c)
            continue;
        auto *proxy = new DatasetProxy(c, &d->owner);
        datasets.append({it.key(), proxy});
        if (!js.hasGlobal(it.value())) // DBTableGPT.First() where no object has the name
            js.setGlobal(it.value(), proxy);
    }
    js.setGlobalTable(QStringLiteral("__datasets"), datasets);
    js.setGlobal(QStringLiteral("Engine"), new EngineProxy(&d->engine, &d->owner));
    js.setGlobal(QStringLiteral("__host"), new HostProxy(&d->engine, &d->services, &d->owner));
    js.setGlobal(QStringLiteral("appPath"), d->report.appPath());
    ScriptValue helpers;
    js.evaluate(QStringLiteral(
                    // The host's method is taken once (reading it makes a new function object each
                    // time) and called as it is: a script asks for a field a few times a row.
                    "var field = __host.field;\n"
                    "function dataset(n) { return __datasets[String(n).toLowerCase()] || null; }\n"
                    "function fileExists(p) { return __host.fileExists(p); }\n"
                    "function iniRead(p, s, k) { return __host.iniRead(p, s, k); }\n"
                    "function iniWrite(p, s, k, v) { return __host.iniWrite(p, s, k, String(v)); }\n"
                    "function saveReport() { return __host.saveReport(); }\n"
                    // A typed number as the program reads one; NaN for a blank or no number.
                    "function readNumber(t) { var v = __host.number(String(t)); "
                    "return (v === null || v === undefined) ? NaN : v; }\n"),
                QString(), false, &helpers);
    Q_ASSERT(helpers.kind != ScriptValue::Error);
    d->begin();
    ScriptValue r;
    js.evaluate(d->report.scriptText(), QStringLiteral("script"), false, &r);
    d->end(r, QStringLiteral("script"));
}

void ScriptHost::call(const QString &handler, Object *sender)
{
    // Templates name handlers their scripts do not define (a memo's, on every row): once found
    // missing, a handler is passed over at once.
    for (const QString &missing : d->missing)
        if (missing == handler)
            return;
    ScriptValue r;
    d->begin();
    const bool defined = d->js->call(handler, d->proxy(sender), &r);
    d->end(r, handler);
    if (!defined && d->missing.size() < Impl::kMissingKept)
        d->missing.push_back(handler);
}

bool ScriptHost::evaluate(const QString &expression, ScriptValue *result)
{
    d->begin();
    d->js->evaluate(expression, QString(), true, result);
    d->end(ScriptValue(), QStringLiteral("expression"));
    return result->kind != ScriptValue::Error;
}

} // namespace report
