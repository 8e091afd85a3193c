/*
 * Creates, rebuilds and indexes the tables from catalogue specifications, with makeTable as the
 * one point that every route passes through. The mode decides what happens to a table that already
 * exists: Modi rebuilds it, Index runs the index statement without looking first, and Check adds
 * just what is missing. The global tables form one group and each cohort another, and each group
 * runs in its own transaction with its own Steps object to drive the progress bar.
 * upgradeStructure and checkIndexes walk the global group first and then every cohort that
 * findCohorts reads from the schema.
 */
#include "TableEngine.h"
#include "NameTitles.h"
#include "core/Feedback.h"

#include <QSet>

namespace shell {

namespace {

QString q(const QString &name) { return db::quoteIdent(name); }

// Puts STD_ID after the catalogue's columns. createTable, rebuildTable and the temporary branch of
// makeTable share this text, so a table has the same columns however it was made.
QString definitionBody(const TableSpec &spec)
{
    QStringList defs;
    for (const ColumnDef &c : spec.columns)
        defs << q(c.name) + QLatin1Char(' ') + c.declaration;
    defs << QStringLiteral("STD_ID ") + StdIdDeclaration;
    return QStringLiteral("(\n  ") + defs.join(QStringLiteral(",\n  ")) + QStringLiteral(")");
}

// The stored spelling of a table, or empty when missing.
QString storedName(db::Database &db, const QString &table)
{
    // SQLite treats table names as equal regardless of ASCII case, so a stored "std_stroom" must
    // be found for "Std_StRoom"; otherwise makeTable would try to create it again and fail.
    return db.scalar(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND upper(name)=upper(?) LIMIT 1"),
                     {table})
        .toString();
}

void createTable(db::Database &db, const TableSpec &spec, const QString &name)
{
    db.execScript(QStringLiteral("CREATE TABLE ") + q(name) + definitionBody(spec));
}

// Rebuilds an existing table to the catalogue's columns, keeping every column the new list still
// has. All steps run in one transaction: a failure leaves the old table and its data unchanged.
void rebuildTable(db::Database &db, const TableSpec &spec, const QString &stored)
{
    QSet<QString> present;
    for (const QString &c : db.columns(stored))
        present.insert(c.toLower());
    QStringList common;
    // STD_ID is left out of the copy, so the new table fills it by its own declaration. Names are
    // compared in lower case because the old table may spell a column differently.
    for (const ColumnDef &c : spec.columns)
        if (present.contains(c.name.toLower()) && c.name.compare(QLatin1String("STD_ID"), Qt::CaseInsensitive) != 0)
            common << q(c.name);
    // Without a shared column the INSERT would have an empty column list, and dropping the old
    // table would lose all its rows.
    if (common.isEmpty())
        throw db::Error(QStringLiteral("ปรับปรุงโครงสร้างตาราง %1 ไม่ได้: ไม่มีคอลัมน์ที่ตรงกับโครงสร้างใหม่").arg(stored));

    const QString work = stored + QStringLiteral("_tmp");
    const QString cols = common.join(QStringLiteral(" , "));
    // When makeTable is called from globalTables or cohortTables, their transaction is already
    // open and this one starts inside it.
    db::Transaction tx(db);
    // Every step names the main schema because SQLite resolves a bare name to a temporary table
    // first. Dropping the work name beforehand keeps the CREATE from failing on a table that
    // already has it.
    db.execScript(QStringLiteral("DROP TABLE IF EXISTS main.") + q(work));
    db.execScript(QStringLiteral("CREATE TABLE main.") + q(work) + definitionBody(spec));
    // ORDER BY rowid inserts the rows in their old order, so the new row numbers follow the same
    // sequence.
    db.execScript(QStringLiteral("INSERT INTO main.") + q(work) + QStringLiteral(" (") + cols + QStringLiteral(") SELECT ")
                  + cols + QStringLiteral(" FROM main.") + q(stored) + QStringLiteral(" ORDER BY rowid"));
    // Dropping the table drops its indexes too, which is why makeTable calls runIndex after the
    // rebuild.
    db.execScript(QStringLiteral("DROP TABLE main.") + q(stored));
    db.execScript(QStringLiteral("ALTER TABLE main.") + q(work) + QStringLiteral(" RENAME TO ") + q(stored));
    tx.commit();
}

void runIndex(db::Database &db, const TableSpec &spec, const QString &name, Mode mode)
{
    if (!spec.index)
        return;
    const QString index = name + spec.index->nameSuffix;
    // MSFindindex reads sqlite_master, which does not list the indexes of temporary tables, so
    // Temp skips the look-up. Index mode skips it as well, and IF NOT EXISTS makes the statement
    // harmless for an index that is already there.
    if (mode != Mode::Index && mode != Mode::Temp && MSFindindex(db, name, index))
        return;
    QStringList cols;
    for (const QString &c : spec.index->columns)
        cols << q(c);
    try {
        db.execScript(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + q(index) + QStringLiteral(" ON ") + q(name)
                      + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(")"));
    } catch (const db::Error &) {
        // A table without its index still works; the next check tries again.
    }
}

} // namespace

// Blanks around the word and its case do not matter, so " modi " gives Modi; an empty or unknown
// word falls back to Check, which never rebuilds a table.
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

bool MSFindTable(db::Database &db, const QString &table)
{
    return db.tableExists(table.trimmed());
}

// Both names are compared exactly, case included, so callers have to pass the table's stored
// spelling, as makeTable does with storedName.
bool MSFindindex(db::Database &db, const QString &table, const QString &index)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND tbl_name=? AND name=? LIMIT 1"),
                     {table, index})
        .isValid();
}

void makeTable(db::Database &db, TableKind kind, const QString &rawName, Mode mode)
{
    const TableSpec &spec = tableSpec(kind);
    const QString name = rawName.trimmed();
    // A temporary table always starts empty, and this branch returns before the name titles are
    // seeded, even for the Surname kind.
    if (mode == Mode::Temp) {
        // Only a temporary table of that name is dropped: a regular table that happens to carry
        // the same name keeps its data.
        db.execScript(QStringLiteral("DROP TABLE IF EXISTS temp.") + q(name));
        db.execScript(QStringLiteral("CREATE TEMPORARY TABLE ") + q(name) + definitionBody(spec));
        runIndex(db, spec, name, mode);
        return;
    }
    // An existing table keeps its spelling; its index is named after that spelling.
    QString actual = storedName(db, name);
    if (actual.isEmpty()) {
        createTable(db, spec, name);
        actual = name;
    } else if (mode == Mode::Modi) {
        // Modi rebuilds without first comparing the columns, so a table that already matches the
        // catalogue is copied as well.
        rebuildTable(db, spec, actual);
    }
    runIndex(db, spec, actual, mode);
    // The titles go in last because the table has to exist under its final name; this runs on each
    // call for the Surname kind, not just when the table is new.
    if (kind == TableKind::Surname)
        seedNameTitles(db, actual);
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

// Drives a progress bar with a fixed range of 14, whatever the real number of tables. The
// constructor takes the first step and the destructor fills and ends the bar, also when an
// exception leaves the scope. With a null progress every call does nothing.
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
        // The cap keeps a group with more than 13 tables inside the range. The global group takes
        // only 1 + 6 = 7 steps, and the destructor jumps from there to 14.
        m_p->setValue(qMin(m_value, 14));
    }
    core::Progress *m_p;
    int m_value = 0;
};

void globalTables(db::Database &db, Mode mode, Steps &steps)
{
    db::Transaction tx(db);
    const struct { TableKind kind; const char *name; } tables[] = {
        {TableKind::Station, "Std_Station_Ini"}, {TableKind::Room, "Std_StRoom"},
        {TableKind::Option, "Std_Option_Ini"},   {TableKind::StartupSet, "Std_Startup_set"},
        {TableKind::SystemForm, "Std_System_Form"},
    };
    for (const auto &t : tables) {
        const QString name = QLatin1String(t.name);
        steps.step(name);
        makeTable(db, t.kind, name, mode);
    }
    // An empty caption moves the bar and leaves the previous table's name showing.
    steps.step({});
    makeTable(db, TableKind::Surname, global::Surname, mode);
    tx.commit();
}

void cohortTables(db::Database &db, const Level &level, int year, Mode mode, Steps &steps)
{
    // One transaction for each cohort: when a walk fails at a later cohort, those finished before
    // it stay committed.
    db::Transaction tx(db);
    const QString y = yearText(year);
    for (const CohortTableDef &t : level.cohortTables()) {
        steps.step(y + level.infix() + t.suffix);
        makeTable(db, tableKind(t.kind), level.tableName(year, t.suffix), mode);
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

void TestDataBase(db::Database &db, const QString &header, const QString &mode, const QString &group,
                  const QString &year, core::Progress *progress)
{
    Steps steps(progress, header);
    const Mode m = parseMode(mode);
    const QString g = group.trimmed();
    if (g.compare(QLatin1String("std"), Qt::CaseInsensitive) == 0) {
        globalTables(db, m, steps);
        return;
    }
    // The year is read only once a level's infix matches, so the "std" group ignores it. A group
    // that matches nothing changes no table; the bar just begins and ends.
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
    // In "Y_2567_STD_1_STUDENT" characters 3 to 6 give the year 2567 and character 12 the level
    // code 1. GLOB is case-sensitive, hence upper(), and it takes "_" literally, unlike LIKE.
    // Tables of years outside 2540 to 2640 are passed over.
    const QList<QVariantList> rows = db.rows(QStringLiteral(
        "SELECT DISTINCT CAST(substr(name, 3, 4) AS INTEGER) AS y, substr(name, 12, 1) AS l FROM sqlite_master "
        "WHERE type = 'table' AND upper(name) GLOB 'Y_[0-9][0-9][0-9][0-9]_STD_[123]_STUDENT' "
        "AND CAST(substr(name, 3, 4) AS INTEGER) BETWEEN 2540 AND 2640 ORDER BY y, l"));
    for (const QVariantList &r : rows)
        out << CohortRef{r.at(0).toInt(), Level::byCode(r.at(1).toString())};
    return out;
}

namespace {

void walk(db::Database &db, const QString &header, Mode mode, core::Progress *progress)
{
    {
        // The inner scope ends the bar of the global tables before the first cohort begins its own
        // on the same progress object.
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

} // namespace shell
