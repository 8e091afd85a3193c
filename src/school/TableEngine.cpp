#include "school/TableEngine.h"
#include "school/Log.h"
#include "school/NameTitles.h"
#include "core/Feedback.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace school {

namespace {

QString q(const QString &name) { return db::quoteIdent(name); }

QString definitionBody(const TableSpec &spec)
{
    QStringList defs;
    for (const ColumnDef &c : spec.columns)
        defs << q(c.name) + QLatin1Char(' ') + c.declaration;
    defs << QStringLiteral("STD_ID ") + StdIdDeclaration;
    return QStringLiteral("(\n  ") + defs.join(QStringLiteral(",\n  ")) + QStringLiteral(")");
}

// The schema rows of the tables a run checks (a cohort or the global tables), looked up table by
// table through SQLite's own schema hash and remembered for the run: a check costs in
// proportion to the tables it checks, not to the whole database.
class Schema {
public:
    explicit Schema(db::Database &db)
        : m_table(db.prepare(QStringLiteral("SELECT name FROM pragma_table_list(?1) WHERE schema = 'main' AND type <> 'view'"))),
          m_index(db.prepare(QStringLiteral("SELECT name FROM pragma_index_list(?1, 'main')")))
    {
    }
    QString storedName(const QString &table)
    {
        const QString key = table.toUpper();
        auto it = m_tables.constFind(key);
        if (it != m_tables.constEnd())
            return *it;
        m_table.reset();
        m_table.bind(1, table);
        const QString stored = m_table.step() ? m_table.value(0).toString() : QString();
        m_table.reset();
        m_tables.insert(key, stored);
        return stored;
    }
    bool hasIndex(const QString &table, const QString &index)
    {
        auto it = m_indexes.find(table);
        if (it == m_indexes.end()) {
            QSet<QString> names;
            m_index.reset();
            m_index.bind(1, table);
            while (m_index.step())
                names.insert(m_index.value(0).toString());
            m_index.reset();
            it = m_indexes.insert(table, names);
        }
        return it->contains(index);
    }
    void addTable(const QString &table)
    {
        m_tables.insert(table.toUpper(), table);
        m_indexes.insert(table, {});
    }
    void addIndex(const QString &table, const QString &index) { m_indexes[table].insert(index); }

private:
    db::Statement m_table;
    db::Statement m_index;
    QHash<QString, QString> m_tables; // upper-case name → stored spelling, empty when missing
    QHash<QString, QSet<QString>> m_indexes; // stored table name → its index names
};

void createTable(db::Database &db, const TableSpec &spec, const QString &name)
{
    db.execScript(QStringLiteral("CREATE TABLE ") + q(name) + definitionBody(spec));
}

// The declared type and default of a catalogue declaration ("varchar(100) NULL DEFAULT 'Normal'"
// gives "varchar(100)" and "'Normal'"; no default gives a null default).
std::pair<QString, QVariant> typeAndDefault(const QString &declaration)
{
    static const QRegularExpression parts(QStringLiteral("^(.*?)(?:\\s+NULL)?(?:\\s+DEFAULT\\s+(.+?))?\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = parts.match(declaration.trimmed());
    return {m.captured(1).trimmed(), m.hasCaptured(2) ? QVariant(m.captured(2)) : QVariant()};
}

// The table already has exactly the catalogue's columns, in order, with their declarations, and
// STD_ID as its key.
bool matchesCatalogue(db::Database &db, const TableSpec &spec, const QString &stored)
{
    const QList<QVariantList> info = db.rows(QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(?, 'main')"),
                                             {stored});
    if (info.size() != spec.columns.size() + 1)
        return false;
    for (int i = 0; i < spec.columns.size(); ++i) {
        const auto [type, dflt] = typeAndDefault(spec.columns[i].declaration);
        const QVariantList &r = info[i];
        if (r[0].toString() != spec.columns[i].name || r[3].toInt() != 0
            || r[1].toString().compare(type, Qt::CaseInsensitive) != 0 || r[2].isNull() != dflt.isNull()
            || r[2].toString() != dflt.toString())
            return false;
    }
    const QVariantList &key = info.last();
    return key[0].toString() == QLatin1String("STD_ID") && key[1].toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0
        && key[3].toInt() == 1;
}

// Numbers the rows 1, 2, 3 … in their present order, as a rebuild does.
void renumber(db::Database &db, const QString &stored)
{
    const QString t = QStringLiteral("main.") + q(stored);
    if (db.scalar(QStringLiteral("SELECT count(*) = coalesce(max(STD_ID), 0) AND coalesce(min(STD_ID), 1) = 1 FROM ") + t).toInt() == 1)
        return;
    db.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET STD_ID = -r.n FROM (SELECT STD_ID AS old, row_number() OVER "
                                                           "(ORDER BY STD_ID) AS n FROM ") + t
            + QStringLiteral(") AS r WHERE ") + t + QStringLiteral(".STD_ID = r.old"));
    db.exec(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET STD_ID = -STD_ID"));
}

// Rebuilds an existing table to the catalogue's columns, keeping every column the new list still
// has. The rows wait in a temporary copy while the table is made again, all in one transaction: a
// failure leaves the old table and its data as they were. (No ALTER TABLE RENAME: it re-reads the
// whole schema, which costs seconds on a database of a thousand tables.)
void rebuildTable(db::Database &db, const TableSpec &spec, const QString &stored)
{
    QSet<QString> present;
    for (const QString &c : db.columns(stored))
        present.insert(c.toLower());
    QStringList common;
    for (const ColumnDef &c : spec.columns)
        if (present.contains(c.name.toLower()) && c.name.compare(QLatin1String("STD_ID"), Qt::CaseInsensitive) != 0)
            common << q(c.name);
    if (common.isEmpty())
        throw db::Error(QStringLiteral("ปรับปรุงโครงสร้างตาราง %1 ไม่ได้: ไม่มีคอลัมน์ที่ตรงกับโครงสร้างใหม่").arg(stored));

    db::Transaction tx(db);
    if (matchesCatalogue(db, spec, stored)) {
        renumber(db, stored);
        tx.commit();
        return;
    }
    const QString copy = QStringLiteral("temp.") + q(stored + QStringLiteral("_tmp"));
    const QString cols = common.join(QStringLiteral(" , "));
    db.execScript(QStringLiteral("DROP TABLE IF EXISTS ") + copy);
    db.execScript(QStringLiteral("CREATE TABLE ") + copy + QStringLiteral(" AS SELECT ") + cols + QStringLiteral(" FROM main.")
                  + q(stored) + QStringLiteral(" ORDER BY rowid"));
    db.execScript(QStringLiteral("DROP TABLE main.") + q(stored));
    db.execScript(QStringLiteral("CREATE TABLE main.") + q(stored) + definitionBody(spec));
    db.execScript(QStringLiteral("INSERT INTO main.") + q(stored) + QStringLiteral(" (") + cols + QStringLiteral(") SELECT ") + cols
                  + QStringLiteral(" FROM ") + copy + QStringLiteral(" ORDER BY rowid"));
    db.execScript(QStringLiteral("DROP TABLE ") + copy);
    tx.commit();
}

void runIndex(db::Database &db, const std::optional<IndexDef> &def, const QString &name, Mode mode, Schema *schema)
{
    if (!def)
        return;
    const QString index = name + def->nameSuffix;
    if (mode != Mode::Index && mode != Mode::Temp && (schema ? schema->hasIndex(name, index) : hasIndex(db, name, index)))
        return;
    QStringList cols;
    for (const QString &c : def->columns)
        cols << q(c);
    try {
        db.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + q(index) + QStringLiteral(" ON ") + q(name)
                      + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(")"));
        if (schema)
            schema->addIndex(name, index);
    } catch (const db::Error &caught) {
        core::logCaught(lcSchool, QStringLiteral("runIndex"), caught);
        if (caught.endedTransaction())
            throw; // the work around it is undone and must stop
        // A table without its index still works; the next check tries again.
    }
}

void makeTableIn(db::Database &db, TableKind kind, const QString &rawName, Mode mode, Schema *schema)
{
    installColumnKinds(); // what a table of the school is written with
    const TableSpec &spec = tableSpec(kind);
    const QString name = rawName.trimmed();
    if (mode == Mode::Temp) {
        // Only a temporary table of that name is dropped: a regular table that happens to carry
        // the same name keeps its data.
        db.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.") + q(name));
        db.execScript(QStringLiteral("CREATE TEMPORARY TABLE ") + q(name) + definitionBody(spec));
        runIndex(db, spec.index, name, mode, nullptr);
        return;
    }
    // An existing table keeps its spelling; its index is named after that spelling.
    QString actual = schema ? schema->storedName(name)
                            : db.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND upper(name)=upper(?) LIMIT 1"),
                                        {name}).toString();
    if (actual.isEmpty()) {
        createTable(db, spec, name);
        actual = name;
        if (schema)
            schema->addTable(name);
    } else if (mode == Mode::Modi) {
        rebuildTable(db, spec, actual);
    }
    runIndex(db, spec.index, actual, mode, mode == Mode::Modi ? nullptr : schema);
    if (kind == TableKind::Surname)
        seedNameTitles(db, actual);
}

} // namespace

Mode parseMode(const QString &mode)
{
    const QString m = mode.trimmed();
    if (m.compare(QLatin1String("Temp"), Qt::CaseInsensitive) == 0)
        return Mode::Temp;
    if (m.compare(QLatin1String("MODI"), Qt::CaseInsensitive) == 0)
        return Mode::Modi;
    if (m.compare(QLatin1String("INDEX"), Qt::CaseInsensitive) == 0)
        return Mode::Index;
    return Mode::Check;
}

bool hasTable(db::Database &db, const QString &table)
{
    return db.tableExists(table.trimmed());
}

bool hasIndex(db::Database &db, const QString &table, const QString &index)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND tbl_name=? AND name=? LIMIT 1"),
                     {table, index})
        .isValid();
}

void makeTable(db::Database &db, TableKind kind, const QString &name, Mode mode)
{
    makeTableIn(db, kind, name, mode, nullptr);
}

void makeWorkTable(db::Database &db, TableKind kind, const QString &name)
{
    makeTable(db, kind, name, Mode::Temp);
}

void makeWorkTable(db::Database &db, const QString &name)
{
    const std::optional<TableKind> kind = workTableKind(name);
    if (!kind)
        throw db::Error(QStringLiteral("ไม่รู้จักตารางชั่วคราว %1").arg(name));
    makeWorkTable(db, *kind, name);
}

void ensureStartupTables(db::Database &db)
{
    db::Transaction tx(db);
    makeTable(db, TableKind::StartupSet, global::StartupSet, Mode::Check);
    makeTable(db, TableKind::Station, global::Station, Mode::Check);
    makeTable(db, TableKind::Option, global::Option, Mode::Check);
    tx.commit();
}

namespace {

class Steps {
public:
    Steps(core::Progress *p, const QString &header) : m_p(p)
    {
        if (m_p) {
            m_p->begin(header, 14);
            advance();
        }
    }
    ~Steps()
    {
        if (m_p) {
            m_p->setValue(14);
            m_p->end();
        }
    }
    void step(const QString &caption)
    {
        if (!m_p)
            return;
        if (!caption.isEmpty())
            m_p->setCaption(caption);
        advance();
    }

private:
    void advance()
    {
        ++m_value;
        m_p->setValue(qMin(m_value, 14));
    }
    core::Progress *m_p;
    int m_value = 0;
};

void globalTables(db::Database &db, Mode mode, Steps &steps)
{
    db::Transaction tx(db);
    Schema schema(db);
    const struct { TableKind kind; const char *name; } tables[] = {
        {TableKind::Station, "Std_Station_Ini"}, {TableKind::Room, "Std_StRoom"},
        {TableKind::Option, "Std_Option_Ini"},   {TableKind::StartupSet, "Std_Startup_set"},
        {TableKind::SystemForm, "Std_System_Form"},
    };
    // A failure names the table it happened on.
    auto make = [&](TableKind kind, const QString &name) {
        try {
            makeTableIn(db, kind, name, mode, &schema);
        } catch (const db::Error &e) {
            core::logCaught(lcSchool, QStringLiteral("globalTables"), e);
            throw db::Error(QStringLiteral("แฟ้มข้อมูล %1: %2").arg(name, e.message()), e.code(), e.sql(),
                            e.endedTransaction());
        }
    };
    for (const auto &t : tables) {
        const QString name = QLatin1String(t.name);
        steps.step(name);
        make(t.kind, name);
    }
    steps.step({});
    make(TableKind::Surname, global::Surname);
    tx.commit();
}

void cohortTables(db::Database &db, const Level &level, int year, Mode mode, Steps &steps)
{
    db::Transaction tx(db);
    Schema schema(db);
    const QString y = yearText(year);
    // A table the class window reads by student on every move of its list gets an index led by
    // SCLINK beside its kind's own (made again after a rebuild, and on a file made without it).
    const std::optional<IndexDef> byStudent = IndexDef{QStringLiteral("_SCLINK"), {QStringLiteral("SCLINK")}};
    for (const CohortTableDef &t : level.cohortTables()) {
        steps.step(y + level.infix() + t.suffix);
        const QString name = level.tableName(year, t.suffix);
        makeTableIn(db, tableKind(t.kind), name, mode, &schema);
        if (t.readByStudent)
            runIndex(db, byStudent, schema.storedName(name), mode, mode == Mode::Modi ? nullptr : &schema);
    }
    tx.commit();
}

} // namespace

void ensureGlobalTables(db::Database &db, Mode mode, core::Progress *progress)
{
    Steps steps(progress, CheckHeader);
    globalTables(db, mode, steps);
}

void ensureCohortTables(db::Database &db, const Level &level, int cohortYear, Mode mode, core::Progress *progress)
{
    Steps steps(progress, CheckHeader);
    cohortTables(db, level, cohortYear, mode, steps);
}

void checkTables(db::Database &db, const QString &header, const QString &mode, const QString &group,
                  const QString &year, core::Progress *progress)
{
    Steps steps(progress, header);
    const Mode m = parseMode(mode);
    const QString g = group.trimmed();
    if (g.compare(QLatin1String("std"), Qt::CaseInsensitive) == 0) {
        globalTables(db, m, steps);
        return;
    }
    for (const Level *level : Level::all()) {
        if (g.compare(level->infix(), Qt::CaseInsensitive) != 0)
            continue;
        bool ok = false;
        const int y = year.trimmed().toInt(&ok);
        if (!ok || y < 0 || y > 9999)
            throw db::Error(QStringLiteral("ปีการศึกษาไม่ถูกต้อง: %1").arg(year));
        cohortTables(db, *level, y, m, steps);
        return;
    }
}

QList<CohortRef> findCohorts(db::Database &db)
{
    QList<CohortRef> out;
    const QList<QVariantList> rows = db.rows(QStringLiteral(
        "SELECT DISTINCT CAST(substr(name, 3, 4) AS INTEGER) AS y, substr(name, 12, 1) AS l FROM sqlite_master "
        "WHERE type = 'table' AND upper(name) GLOB 'Y_[0-9][0-9][0-9][0-9]_STD_[123]_STUDENT' "
        "AND CAST(substr(name, 3, 4) AS INTEGER) BETWEEN ? AND ? ORDER BY y, l"),
                                                 {FirstCohortYear, LastCohortYear});
    for (const QVariantList &r : rows)
        out << CohortRef{r.at(0).toInt(), Level::byCode(r.at(1).toString())};
    return out;
}

namespace {

// SQLite compares names folding ASCII letters only.
QByteArray foldedName(const QString &name)
{
    QByteArray n = name.toUtf8();
    for (char &c : n)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return n;
}

} // namespace

bool cohortChecksWouldPass(db::Database &db, const QList<CohortRef> &cohorts)
{
    // Every name of the schema: ordinary tables apart from anything else (views, indexes,
    // triggers, virtual tables), which a table the check makes may not be named after.
    QSet<QByteArray> tables;
    QSet<QByteArray> taken;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT type, name, sql FROM main.sqlite_master"))) {
        const QByteArray name = foldedName(r[1].toString());
        const bool ordinary = r[0].toString() == QLatin1String("table") &&
            r[2].toString().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive);
        (ordinary ? tables : taken).insert(name);
    }
    for (const CohortRef &c : cohorts) {
        for (const CohortTableDef &t : c.level->cohortTables()) {
            const QString name = c.level->tableName(c.year, t.suffix);
            const QByteArray key = foldedName(name);
            if (taken.contains(key))
                return false; // a view, an index or a virtual table of that name
            // Found, or made anew; the indexes made on it take their names (an index that
            // cannot be made is passed over by the check, so these are only names it may take).
            tables.insert(key);
            if (const std::optional<IndexDef> &index = tableSpec(tableKind(t.kind)).index)
                taken.insert(foldedName(name + index->nameSuffix));
            if (t.readByStudent)
                taken.insert(foldedName(name + QStringLiteral("_SCLINK")));
        }
    }
    return true;
}

namespace {

void walk(db::Database &db, const QString &header, Mode mode, core::Progress *progress)
{
    {
        Steps steps(progress, header);
        globalTables(db, mode, steps);
    }
    for (const CohortRef &c : findCohorts(db)) {
        Steps steps(progress, header);
        cohortTables(db, *c.level, c.year, mode, steps);
    }
}

} // namespace

void upgradeStructure(db::Database &db, core::Progress *progress)
{
    walk(db, CheckHeader, Mode::Modi, progress);
}

void checkIndexes(db::Database &db, core::Progress *progress)
{
    walk(db, IndexHeader, Mode::Index, progress);
}

} // namespace school
