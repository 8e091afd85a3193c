/*
 * Manages stored report templates in the local database and exchanges them with disk files and a
 * remote template server. Rows travel as StoredTemplate values, whether they come from a local
 * query or from serverRows. Templates taken from the server are first loaded into a throwaway
 * report, so that unreadable bytes do not replace a usable template. resetFromServer prefers
 * server rows and falls back on reseedFamily, while pushTemplates sends rows the other way.
 * Questions and most warnings go through the caller's Prompter; failures on disk are returned as
 * lines in DiskResult.
 */
#include "printing/TemplateLibrary.h"
#include "printing/Log.h"

#include "core/CheckedFile.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "platform/RemoteServer.h"
#include "report/Report.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

namespace printing {

namespace {
// Built while static objects are initialised, an order that is not fixed between source files.
// Calling a function that makes its own string avoids reading another file's constant too early.
const QString kQuotedTable = QLatin1Char('"') + storedTemplateTable() + QLatin1Char('"');

// Whether the engine reads the bytes as a template; the Thai reason in *why when not.
bool readable(const QByteArray &data, QString *why)
{
    // The probe is thrown away, since only the success of loading counts. Only report::Error
    // becomes false; other exceptions pass through to the caller.
    try {
        report::Report probe;
        probe.loadXml(data);
        return true;
    } catch (const report::Error &e) {
        core::logCaught(lcPrinting, QStringLiteral("readable"), e);
        *why = e.message();
        return false;
    }
}

QString unreadableLine(const QString &name, const QString &why)
{
    return QStringLiteral("แบบพิมพ์ \"%1\" อ่านไม่ได้ จึงข้ามไป: %2").arg(name, why);
}

void insertRow(db::Database &db, const QString &family, const StoredTemplate &row)
{
    // The family argument is stored, not row.family, so a row can be filed under another family.
    // row.id is ignored, as STD_ID is left to the table.
    db.exec(QStringLiteral("INSERT INTO %1 (FormCODE, FormNAME, FormDESC, FormCodeWeb, formData) "
                           "VALUES (?, ?, ?, ?, ?)").arg(kQuotedTable),
            {family, row.name, row.desc, row.codeWeb, row.data});
}

QList<StoredTemplate> serverRows(platform::RemoteServer &server, const QString &where, const QVariantMap &values)
{
    // The where text becomes part of the SQL, so it must hold fixed text with placeholders;
    // changing data belongs in values.
    const platform::RemoteResult r = server.query(
        QStringLiteral("SELECT STD_ID, FormNAME, formData, FormCODE, FormCodeWeb, FormDESC FROM %1 %2 ORDER BY STD_ID")
            .arg(ServerTemplateTable, where),
        values);
    QList<StoredTemplate> rows;
    // The fields are filled by position: the SELECT's column order must match the member order of
    // StoredTemplate. Changing one without the other would put values into the wrong fields.
    for (const QVariantList &v : r.rows)
        rows.append({v.value(0).toLongLong(), v.value(1).toString(), v.value(2).toByteArray(), v.value(3).toString(),
                     v.value(4).toString(), v.value(5).toString()});
    return rows;
}
} // namespace

QList<StoredTemplate> searchTemplates(db::Database &db, const QString &family, const QString &search, bool allFamilies)
{
    // The always true condition lets each filter below start with AND, whichever of them apply.
    // The values must be added in the same order as their question marks.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 1").arg(storedTemplateColumns(), kQuotedTable);
    QVariantList values;
    if (!allFamilies) {
        sql += QStringLiteral(" AND FormCODE = ?");
        values << family;
    }
    if (!search.isEmpty()) {
        // instr() takes the text as it is ("%" and "_" typed by the user are plain characters);
        // lower() makes Latin letters match in either case, as a like-search does.
        sql += QStringLiteral(" AND instr(lower(FormNAME), lower(?)) > 0");
        values << search;
    }
    // Across families the list is sorted by family and name; within one family it keeps the order
    // of STD_ID, as listTemplates does.
    sql += allFamilies ? QStringLiteral(" ORDER BY FormCODE, FormNAME") : QStringLiteral(" ORDER BY STD_ID");
    db::Statement st = db.prepare(sql);
    st.bindAll(values);
    QList<StoredTemplate> rows;
    while (st.step())
        rows.append(storedTemplateRow(st));
    return rows;
}

QString renameTemplate(db::Database &db, qint64 id, const QString &typedName)
{
    // The name is checked before the database is touched, so a blank one throws with the row
    // unchanged.
    const QString name = readTemplateName(typedName);
    // Goes through execOneRow, with the message for a row that is no longer there, because the
    // grid may show a row that has been deleted in the meantime.
    db.execOneRow(QStringLiteral("UPDATE %1 SET FormNAME = ? WHERE STD_ID = ?").arg(kQuotedTable), {name, id},
                  templateNotWrittenMessage(name));
    return name;
}

void deleteTemplate(db::Database &db, qint64 id)
{
    // Asks no question, so a confirmation is the caller's task. An id without a row deletes
    // nothing.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE STD_ID = ?").arg(kQuotedTable), {id});
}

QByteArray blankTemplateXml()
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<TfrxReport Version=\"4.9.32\" ScriptLanguage=\"JavaScript\">"
                             "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\" "
                             "LeftMargin=\"10\" RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\" "
                             "Font.Name=\"TH SarabunPSK\" Font.Height=\"-21\"/></TfrxReport>\n");
}

qint64 addBlankTemplate(db::Database &db, const QString &family)
{
    // The id 0 is only a filler that insertRow does not read; the real id comes from
    // lastInsertRowId, which must be called before another insert.
    insertRow(db, family, {0, family, blankTemplateXml(), family, {}, {}});
    return db.lastInsertRowId();
}

QString diskFileName(const QString &name)
{
    // Dots are replaced before the extension is added, so the one in ".fr3" survives. "ปพ.1 : ป"
    // turns into "ปพ_1 : ป", then "ปพ_1:ป", then "ปพ_1_ป" and ends as "ปพ_1_ป.fr3". Different
    // names can meet in one file: "a.b" and "a:b" both give "a_b.fr3", which saveTemplatesToDisk
    // reports as a collision.
    QString n = name;
    n.replace(QLatin1Char('.'), QLatin1Char('_'));
    n.remove(QLatin1Char(' '));
    n.replace(QLatin1Char(':'), QLatin1Char('_'));
    n.replace(QLatin1Char('/'), QLatin1Char('_'));
    n.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return n + QStringLiteral(".fr3");
}

DiskResult saveTemplatesToDisk(const TemplateRequest &request, const QList<StoredTemplate> &rows)
{
    DiskResult result;
    result.folder = request.appPath + request.folder;
    // The key is the whole path, so equal file names in the folders of two families are no
    // collision.
    QHash<QString, QString> takenBy; // path written → the row name that wrote it
    QSet<QString> madeFolders, failedFolders;
    for (const StoredTemplate &row : rows) {
        // Rows of another family (the maker's "All" list) go to their own family's folder.
        QString folder = result.folder;
        // A row without a family stays in the requested family's folder. A family unknown to
        // findTemplateFamily has no folder, so its row is reported and left out.
        if (!row.family.isEmpty() && row.family != request.family) {
            const TemplateFamily *own = findTemplateFamily(row.family);
            if (!own) {
                result.failed << QStringLiteral("ไม่รู้จักโฟลเดอร์ของกลุ่มแบบพิมพ์ \"%1\" จึงไม่ได้บันทึก \"%2\"")
                                     .arg(row.family, row.name);
                continue;
            }
            folder = request.appPath + own->folder;
        }
        // Each folder is tried once per run. With ten rows for a folder that cannot be made, the
        // first adds one line to failed and the other nine are skipped without a line of their
        // own.
        if (!madeFolders.contains(folder)) {
            if (failedFolders.contains(folder))
                continue;
            if (!QDir().mkpath(folder)) {
                failedFolders.insert(folder);
                result.failed << QStringLiteral("สร้างโฟลเดอร์ %1 ไม่ได้").arg(folder);
                continue;
            }
            madeFolders.insert(folder);
        }
        const QString file = diskFileName(row.name);
        const QString path = folder + file;
        // An empty reason means the file was written. A failed write does not reach takenBy, so a
        // later row with the same path is not called a collision with it.
        if (const QString reason = core::writeFileWhole(path, row.data); !reason.isEmpty()) {
            result.failed << QStringLiteral("เขียนไฟล์ %1 ไม่ได้: %2").arg(path, reason);
            continue;
        }
        // A later row of the same file name replaced the earlier one's file: still one file.
        if (const auto earlier = takenBy.constFind(path); earlier != takenBy.cend())
            result.collisions
                << QStringLiteral("\"%1\" และ \"%2\" ใช้ไฟล์ %3 เดียวกัน: เก็บของ \"%2\"").arg(*earlier, row.name, file);
        else
            result.written << file;
        // Holds the latest writer, so each collision line names the row whose file was just
        // replaced. Rows A, B and C on one path give the lines A with B and B with C, and the file
        // keeps C.
        takenBy.insert(path, row.name);
    }
    return result;
}

platform::RemoteConfig templateServerConfig(const QString &appPath)
{
    const QString ini = appPath + QStringLiteral("Server.ini");
    // The [Template] section wins as soon as it is configured; the two sections are not mixed
    // field by field.
    platform::RemoteConfig c = platform::RemoteConfig::fromIniFile(ini, QStringLiteral("Template"));
    if (!c.isConfigured())
        c = platform::RemoteConfig::fromIniFile(ini, QStringLiteral("Update"));
    return c;
}

void ensureServerTemplateTable(platform::RemoteServer &server)
{
    // An existing table is left as it is, even if its columns differ. FormNow is not named by the
    // push's statements: an insert gets the current time by default, and an update keeps the old
    // value.
    server.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS %1 ("
        "FormScname varchar(200) DEFAULT NULL, "
        "FormCODE varchar(100) DEFAULT NULL, "
        "FormCodeWeb varchar(45) DEFAULT NULL, "
        "FormNAME varchar(100) DEFAULT NULL, "
        "FormDESC text, "
        "formData mediumblob, "
        "FormNow datetime DEFAULT CURRENT_TIMESTAMP, "
        "STD_ID bigint NOT NULL AUTO_INCREMENT, "
        "PRIMARY KEY (STD_ID), KEY Formcode (FormCODE)"
        ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4").arg(ServerTemplateTable));
}

QList<StoredTemplate> serverTemplates(platform::RemoteServer &server, const QString &family)
{
    return serverRows(server, QStringLiteral("WHERE FormCODE = :code"), {{QStringLiteral(":code"), family}});
}

LibraryResetResult resetFromServer(db::Database &db, const TemplateRequest &request, platform::RemoteServer *server,
                                   core::Prompter &prompter)
{
    // On a refusal the result goes back with confirmed false, before the server is contacted or
    // the database changed.
    LibraryResetResult result;
    if (!prompter.ask(QStringLiteral("ต้องการ Reset")))
        return result;
    result.confirmed = true;

    QList<StoredTemplate> fromServer;
    // The null test comes first because server may be null; the warning in the else branch repeats
    // it before reading lastError.
    if (server && server->open()) {
        try {
            // A RemoteError here leaves fromServer empty, which leads to the same folder seeding
            // as an unreachable server.
            fromServer = serverTemplates(*server, request.family);
        } catch (const platform::RemoteError &e) {
            core::logCaught(lcPrinting, QStringLiteral("resetFromServer"), e);
            prompter.warn(QStringLiteral("อ่านแบบพิมพ์จากเซิร์ฟเวอร์ไม่ได้ จึงใช้แบบพิมพ์จากโฟลเดอร์แทน: %1").arg(e.message()));
        }
        // All rows are in memory by now, so the connection is not held open during the local work.
        server->close();
    } else {
        prompter.warn(QStringLiteral("ติดต่อเซิร์ฟเวอร์แบบพิมพ์ไม่ได้ จึงใช้แบบพิมพ์จากโฟลเดอร์แทน%1")
                          .arg(server && !server->lastError().isEmpty() ? QStringLiteral(": ") + server->lastError()
                                                                        : QString()));
    }

    // Also taken when the server answered but has no row of this family, in which case no warning
    // was shown. fromServer stays false, and reseedFamily asks its own question, so the user can
    // still decline.
    if (fromServer.isEmpty()) {
        // An empty template never replaces a stored one: without the folder nothing is stored.
        result.seed = reseedFamily(db, request, QByteArray(), prompter);
        return result;
    }

    result.fromServer = true;
    // One transaction spans all rows and is committed after the last. An unreadable row is skipped
    // and does not undo the others.
    db::Transaction tx(db);
    for (const StoredTemplate &row : fromServer) {
        QString why;
        if (!readable(row.data, &why)) {
            result.skipped << unreadableLine(row.name, why);
            prompter.warn(result.skipped.last());
            continue;
        }
        // The first local row of that name, letter case aside.
        qint64 target = 0;
        // The list is read again for every server row, so rows written earlier in this loop are
        // seen. If the server holds "A" and "a" and there is no such local row, "A" is added and
        // "a" then replaces it; the names appear in added and replaced.
        for (const StoredTemplate &local : listTemplates(db, request.family)) {
            if (local.name.compare(row.name, Qt::CaseInsensitive) == 0) {
                target = local.id;
                break;
            }
        }
        if (target) {
            // The local row keeps its STD_ID but takes the server's spelling of the name along
            // with its description, web code and data.
            db.exec(QStringLiteral("UPDATE %1 SET FormCODE = ?, FormNAME = ?, FormDESC = ?, FormCodeWeb = ?, "
                                   "formData = ? WHERE STD_ID = ?").arg(kQuotedTable),
                    {request.family, row.name, row.desc, row.codeWeb, row.data, target});
            result.replaced << row.name;
        } else {
            insertRow(db, request.family, row);
            result.added << row.name;
        }
    }
    tx.commit();
    return result;
}

QStringList importServerTemplates(db::Database &db, const QString &family, const QList<StoredTemplate> &rows,
                                  core::Prompter &prompter)
{
    QStringList added;
    // Unlike resetFromServer, this does not look for an existing name; each readable row becomes a
    // new one in the given family, whatever family it had on the server.
    db::Transaction tx(db);
    for (const StoredTemplate &row : rows) {
        QString why;
        if (!readable(row.data, &why)) {
            prompter.warn(unreadableLine(row.name, why));
            continue;
        }
        insertRow(db, family, row);
        added << row.name;
    }
    tx.commit();
    return added;
}

bool updateFromServerTemplate(db::Database &db, qint64 id, const StoredTemplate &source, core::Prompter &prompter)
{
    QString why;
    // Tested before the update, so an unreadable source leaves the stored template in place.
    if (!readable(source.data, &why)) {
        prompter.warn(unreadableLine(source.name, why));
        return false;
    }
    // Only formData is written. The message carries the source's name, which may differ from the
    // name of the local row.
    db.execOneRow(QStringLiteral("UPDATE %1 SET formData = ? WHERE STD_ID = ?").arg(kQuotedTable), {source.data, id},
                  templateNotWrittenMessage(source.name));
    return true;
}

QStringList pushTemplates(platform::RemoteServer &server, const QList<StoredTemplate> &rows, const QString &schoolName,
                          core::Prompter &prompter)
{
    QStringList pushed;
    // Asked before the connection is opened, so a refusal does not contact the server.
    if (!prompter.ask(QStringLiteral("ต้องการ Save to Dafault(Admin)")))
        return pushed;
    if (!server.open()) {
        prompter.warn(QStringLiteral("ติดต่อเซิร์ฟเวอร์แบบพิมพ์ไม่ได้: %1").arg(server.lastError()));
        return pushed;
    }
    // Two kinds of failure end the push. An unreadable template breaks out of the loop, and a
    // RemoteError leaves it through the outer catch. Both reach the close below and return the
    // names sent so far, as the rows are sent one by one without a transaction around them.
    try {
        ensureServerTemplateTable(server);
        for (const StoredTemplate &row : rows) {
            QByteArray data;
            try {
                report::Report r;
                r.loadXml(row.data);
                data = r.toXml(); // the engine's current serialisation
            } catch (const report::Error &e) {
                core::logCaught(lcPrinting, QStringLiteral("pushTemplates"), e);
                prompter.warn(QStringLiteral("แบบพิมพ์ \"%1\" อ่านไม่ได้ จึงหยุดส่งที่แบบพิมพ์นี้: %2").arg(row.name, e.message()));
                break;
            }
            // The same two values find the row and are written to it, so the map is reused as the
            // base of the values below.
            const QVariantMap key{{QStringLiteral(":code"), row.family}, {QStringLiteral(":name"), row.name}};
            const platform::RemoteResult found = server.query(
                QStringLiteral("SELECT STD_ID FROM %1 WHERE FormCODE = :code AND FormNAME = :name ORDER BY STD_ID LIMIT 1")
                    .arg(ServerTemplateTable),
                key);
            QVariantMap values = key;
            values.insert(QStringLiteral(":school"), schoolName);
            values.insert(QStringLiteral(":web"), row.codeWeb);
            values.insert(QStringLiteral(":desc"), row.desc);
            values.insert(QStringLiteral(":data"), data);
            if (!found.isEmpty()) {
                // Added only for the update, as the INSERT has no :id placeholder.
                values.insert(QStringLiteral(":id"), found.rows.first().value(0));
                server.exec(QStringLiteral("UPDATE %1 SET FormScname = :school, FormCODE = :code, FormCodeWeb = :web, "
                                           "FormNAME = :name, FormDESC = :desc, formData = :data WHERE STD_ID = :id")
                                .arg(ServerTemplateTable),
                            values);
            } else {
                server.exec(QStringLiteral("INSERT INTO %1 (FormScname, FormCODE, FormCodeWeb, FormNAME, FormDESC, formData) "
                                           "VALUES (:school, :code, :web, :name, :desc, :data)")
                                .arg(ServerTemplateTable),
                            values);
            }
            // Reached only after the write returned, so a row whose statement threw is not listed
            // as pushed.
            pushed << row.name;
        }
    } catch (const platform::RemoteError &e) {
        core::logCaught(lcPrinting, QStringLiteral("pushTemplates"), e);
        prompter.warn(QStringLiteral("ส่งแบบพิมพ์ไปยังเซิร์ฟเวอร์ไม่ได้: %1").arg(e.message()));
    }
    server.close();
    return pushed;
}

} // namespace printing
