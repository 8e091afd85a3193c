/*
 * Replaces local cohort tables with those a MySQL server holds, and builds the texts and
 * statements of a few service tools. A download goes year by year and level by level:
 * downloadCopies lists a cohort's tables, downloadFromServer keeps those the server has and groups
 * them by local table, and copyRemoteTable copies each group in a transaction of its own. A
 * database or server error is noted in the report and the run goes on with the next table or
 * cohort. The remaining functions keep no state between calls.
 */
#include "shell/MakerTools.h"
#include "shell/Log.h"

#include "core/Feedback.h"
#include "db/BatchInsert.h"
#include "db/Database.h"
#include "platform/OnlineState.h"
#include "platform/RemoteServer.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <QHash>
#include <algorithm>
#include <QLocale>

#include <unistd.h>

namespace shell {

using namespace school;

QList<DownloadCopy> downloadCopies(const Level &level, int cohortYear)
{
    const QString server = QStringLiteral("Y_%1_std_%2_").arg(yearText(cohortYear), level.code());
    QList<DownloadCopy> out;
    // An empty target means that the local table has the same suffix as the server's.
    auto same = [&](const QString &suffix, bool append = false, const QString &target = {}) {
        out.append({server + suffix, level.tableName(cohortYear, target.isEmpty() ? suffix : target), append});
    };
    for (const char *s : {"Student", "Student_Default", "Edu_O_NET", "Edu_Plan", "Edu_00", "Edu_AB"})
        same(QString::fromLatin1(s));
    for (int g = 1; g <= level.gradeCount(); ++g) {
        if (!level.perTerm()) {
            const QString a = level.subjectSuffix(g, 1, false);
            same(a);
            // With g = 1 this reads the server's Edu_1B into the local table of suffix a. It must
            // stay after same(a): that copy empties the table first, and this one adds to it.
            same(QStringLiteral("Edu_%1B").arg(g), true, a);
            same(level.subjectSuffix(g, 1, true));
        } else {
            for (int t = 1; t <= 2; ++t) {
                same(level.subjectSuffix(g, t, false));
                same(level.subjectSuffix(g, t, true));
            }
        }
    }
    return out;
}

QString DownloadReport::message() const
{
    if (complete())
        return QStringLiteral("Download Data complete.");
    QStringList lines;
    for (const DownloadFailure &f : failures)
        lines << f.table + QStringLiteral(": ") + f.error;
    return QStringLiteral("Download Data ไม่สมบูรณ์ ตารางต่อไปนี้ยังคงข้อมูลเดิม\n") + lines.join(QLatin1Char('\n'));
}

namespace {

// Quotes a name for the server's SQL, doubling each backquote inside it so that it cannot end the
// name early; local names go through db::quoteIdent instead.
QString backquote(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

// The rows of one server table into a local table that is already inside a transaction, each
// value read by its local column's reader (db/ColumnKinds.h) as every import reads it: Thai
// digits, blanks pasted around a value and a dashed identity number are stored as the program
// stores them. A value the reader refuses throws db::RefusedValue naming it; the caller's
// transaction then leaves the local table as it was.
void copyRows(platform::RemoteServer &server, const QString &serverName, db::Database &db, const QString &target)
{
    const platform::RemoteResult rows = server.query(QStringLiteral("SELECT * FROM ") + backquote(serverName));
    QStringList targetCols;
    QList<int> sourceIndex;
    // targetCols and sourceIndex grow together, so entry k of both describes one column; the rows
    // below rely on that.
    for (const QString &col : db.columns(target)) {
        if (col.compare(QLatin1String("STD_ID"), Qt::CaseInsensitive) == 0)
            continue;
        const int i = rows.column(col);
        if (i < 0)
            continue;
        targetCols << col;
        sourceIndex << i;
    }
    db::BatchInsert insert(db, target, targetCols);
    QVariantList values;
    for (const QVariantList &row : rows.rows) {
        values.clear();
        for (const int i : sourceIndex)
            values << row.value(i);
        insert.add(values);
    }
    insert.flush();
}

// Every copy into one local table (a replacing copy and the copies appended after it) inside one
// transaction: when any of them fails the local table keeps what it had.
void copyRemoteTable(platform::RemoteServer &server, db::Database &db, const QString &target,
               const QList<QPair<QString, bool>> &sources)
{
    if (!db.tableExists(target))
        throw db::Error(QStringLiteral("ไม่พบแฟ้มข้อมูล %1").arg(target));
    db::Transaction tx(db);
    for (const auto &[serverName, append] : sources) {
        if (!append)
            db.exec(QStringLiteral("DELETE FROM ") + db::quoteIdent(target));
        copyRows(server, serverName, db, target);
    }
    tx.commit();
}

} // namespace

DownloadReport downloadFromServer(platform::RemoteServer &server, db::Database &db, core::Progress *progress,
                                  const QString &caption)
{
    DownloadReport report;
    // The server's tables by upper-case name: names are looked up without regard to case.
    QHash<QString, QString> onServer;
    // The value keeps the server's own spelling for the query, because MySQL may treat table names
    // as case-sensitive. Of two names that differ only in case the later one stays.
    for (const QString &t : server.tables())
        onServer.insert(t.toUpper(), t);
    if (progress)
        progress->begin(caption, 100);
    int step = 0;
    for (int year = 2500; year <= 2600; ++year) {
        if (progress)
            progress->setValue(++step);
        for (const Level *level : Level::all()) {
            const QString student = QStringLiteral("Y_%1_std_%2_Student").arg(yearText(year), level->code());
            if (!onServer.contains(student.toUpper()))
                continue;
            report.cohorts << QStringLiteral("%1/%2").arg(year).arg(level->code());
            // Without its local tables the cohort cannot be copied, so a failure here is reported
            // once, under the Student table, and the whole cohort is skipped.
            try {
                ensureCohortTables(db, *level, year, Mode::Check);
            } catch (const db::Error &e) {
                core::logCaught(lcShell, QStringLiteral("downloadFromServer"), e);
                report.failures.append({level->tableName(year, QStringLiteral("Student")), e.message()});
                continue;
            }
            // The copies grouped by local table, in order (level A's Edu_gB follows its Edu_gA).
            QStringList targets;
            // A QHash has no fixed order, so targets remembers the order in which the local tables
            // first appear.
            QHash<QString, QList<QPair<QString, bool>>> sources;
            for (const DownloadCopy &c : downloadCopies(*level, year)) {
                const QString serverName = onServer.value(c.from.toUpper());
                if (serverName.isEmpty())
                    continue;
                // Must be asked before sources[c.to] below, which creates the entry; otherwise
                // targets would stay empty and nothing would be copied.
                if (!sources.contains(c.to))
                    targets << c.to;
                sources[c.to].append({serverName, c.append});
            }
            for (const QString &to : targets) {
                // The try block is inside the loop so that a table that fails costs only itself;
                // copied gets the name only after copyRemoteTable has committed.
                try {
                    copyRemoteTable(server, db, to, sources.value(to));
                    report.copied << to;
                } catch (const db::Error &e) {
                    core::logCaught(lcShell, QStringLiteral("downloadFromServer"), e);
                    report.failures.append({to, e.message()});
                } catch (const platform::RemoteError &e) {
                    core::logCaught(lcShell, QStringLiteral("downloadFromServer"), e);
                    report.failures.append({to, e.message()});
                }
            }
        }
    }
    if (progress)
        progress->end();
    return report;
}

namespace {

// Windows locale identifiers of the locales a school computer may run in.
int localeId(const QLocale &l)
{
    struct Entry {
        QLocale::Language language;
        QLocale::Territory territory;
        int id;
    };
    static const Entry entries[] = {
        {QLocale::Thai, QLocale::AnyTerritory, 0x041E},        {QLocale::English, QLocale::UnitedKingdom, 0x0809},
        {QLocale::English, QLocale::AnyTerritory, 0x0409},     {QLocale::Lao, QLocale::AnyTerritory, 0x0454},
        {QLocale::Chinese, QLocale::AnyTerritory, 0x0804},     {QLocale::Japanese, QLocale::AnyTerritory, 0x0411},
        {QLocale::C, QLocale::AnyTerritory, 0x0409},
    };
    // The first match wins, so the United Kingdom entry has to stand before the one for English
    // anywhere: English (UK) gives 0x0809, English (Australia) 0x0409. A language without an
    // entry, such as Korean, falls through to the value below.
    for (const Entry &e : entries)
        if (e.language == l.language() && (e.territory == QLocale::AnyTerritory || e.territory == l.territory()))
            return e.id;
    return 0x0400; // the user's default language, no particular sublanguage
}

QString flag(bool b) { return b ? QStringLiteral("-1") : QStringLiteral("0"); }

} // namespace

QStringList adminInfoLines()
{
    const QLocale user;
    const int id = localeId(user);
    bool farEast = false;
    for (QLocale::Language lang : {QLocale::Chinese, QLocale::Japanese, QLocale::Korean})
        farEast = farEast || user.language() == lang;
    // A locale identifier holds the primary language in its low 10 bits and the sublanguage above
    // them: 0x041E gives 30 and 1, 0x0809 gives 9 and 2. The GetLocaleInfo line is the length of
    // the language's English name plus one, so "Thai" gives 5.
    return {
        QStringLiteral("SysLocale.DefaultLCID ") + QString::number(id),
        QStringLiteral("SysLocale.PriLangID ") + QString::number(id & 0x3FF),
        QStringLiteral("SysLocale.SubLangID ") + QString::number(id >> 10),
        QStringLiteral("SysLocale.FarEast ") + flag(farEast),
        QStringLiteral("SysLocale.MiddleEast ") + flag(user.textDirection() == Qt::RightToLeft),
        QStringLiteral("GetLocaleInfo ") + QString::number(QLocale::languageToString(user.language()).size() + 1),
        QStringLiteral("GetSystemDefaultLCID ") + QString::number(localeId(QLocale::system())),
    };
}

QStringList environmentLines()
{
    QStringList out;
    // environ ends with a null pointer, and can itself be null when the environment has been
    // cleared.
    for (char **e = environ; e && *e; ++e)
        out << QString::fromLocal8Bit(*e);
    return out;
}

QStringList internetStateMessages(const platform::OnlineState &state)
{
    QStringList out;
    if (!state.connected)
        return out;
    if (state.modem)
        out << QStringLiteral("Modem");
    if (state.lan)
        out << QStringLiteral("LAN");
    if (state.proxy)
        out << QStringLiteral("Proxy");
    return out;
}

} // namespace shell

namespace shell {

int monitorFindTable(const QStringList &names, const QString &text)
{
    // Every string contains the empty string, so without this test an empty search would pick row
    // 0.
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].contains(text, Qt::CaseSensitive))
            return i;
    return -1;
}

int monitorMove(int current, int count, MonitorKey key)
{
    if (count <= 0)
        return -1;
    if (current < 0)
        return 0;
    int next = current;
    switch (key) {
    case MonitorKey::PageUp: next = current - 20; break;
    case MonitorKey::PageDown: next = current + 20; break;
    case MonitorKey::Home: next = 0; break;
    case MonitorKey::End: next = count - 1; break;
    case MonitorKey::Up: next = current - 1; break;
    case MonitorKey::Down: next = current + 1; break;
    case MonitorKey::Left:
    case MonitorKey::Right: break;
    }
    // Moves past either end stop there: with 30 rows, PageDown from 25 gives 45 and then 29,
    // PageUp from 5 gives -15 and then 0. The bounds are in order because count is at least 1
    // here. Left and Right keep the row, but one beyond the list is still pulled back to the last.
    return std::clamp(next, 0, count - 1);
}

QString monitorBrowseSql(const QString &table)
{
    return QStringLiteral("Select * from ") + db::quoteIdent(table) + QStringLiteral(" ;");
}

QString monitorDropSql(const QString &table)
{
    // main stays outside the quotes as the schema; quoted together with the table it would become
    // part of one name.
    return QStringLiteral("drop table main.") + db::quoteIdent(table) + QStringLiteral(";");
}

} // namespace shell
