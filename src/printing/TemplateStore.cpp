/*
 * Keeps report templates in a database table, grouped by family, and loads a chosen one into a
 * report. A family without rows is filled by prepareFamily, either from the template files of its
 * folder through reseedFamily or from a built-in template. loadFromStore ties this together: it
 * prepares the family, settles on a row, reads that row again and tries it on a scratch report
 * before the caller's report is touched. Writes by family and name go through storeTemplate, which
 * updates an existing row or inserts a new one.
 */
#include "printing/TemplateStore.h"
#include "printing/Log.h"

#include "core/Feedback.h"
#include "core/FileLookup.h"
#include "core/Trim.h"
#include "db/Database.h"
#include "report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace printing {

// A function and not a shared constant, because constants in other source files call it during
// static initialisation, when a constant defined here might not exist yet.
QString storedTemplateTable() { return QStringLiteral("Std_System_Form"); }

namespace {
const QString kTable = storedTemplateTable();
} // namespace

// The list is constant and lives until the program ends, so pointers into it, as
// findTemplateFamily returns them, stay valid.
const QList<TemplateFamily> &templateFamilies()
{
    // Family texts are exact as stored, "มัธมยม" included: stored templates are found only by them.
    static const QList<TemplateFamily> families = {
        {QStringLiteral("ปพ.1 : ป"), QStringLiteral("Report/PP1Std1/")},
        {QStringLiteral("ปพ.3 : ป"), QStringLiteral("Report/PP3Std1/")},
        {QStringLiteral("ปพ.6 : ป"), QStringLiteral("Report/PP6Std1/")},
        {QStringLiteral("ปพ.7 : ป"), QStringLiteral("Report/PP7Std1/")},
        {QStringLiteral("รายงานอื่นๆ_ประถมศึกษา"), QStringLiteral("Report/PPOtherStd1/")},
        {QStringLiteral("บันทึกผลการเรียน_ประถมศึกษา"), QStringLiteral("Report/EDUStd1/")},
        {QStringLiteral("ปพ.1 : บ"), QStringLiteral("Report/PP1Std2/")},
        {QStringLiteral("ปพ.2 : บ"), QStringLiteral("Report/PP2Std2/")},
        {QStringLiteral("ปพ.3 : บ"), QStringLiteral("Report/PP3Std2/")},
        {QStringLiteral("ปพ.6 : บ"), QStringLiteral("Report/PP6Std2/")},
        {QStringLiteral("ปพ.7 : บ"), QStringLiteral("Report/PP7Std2/")},
        {QStringLiteral("แบบรายงานการออกประกาศนียบัตร_ปพ_2_บ"), QStringLiteral("Report/PP2Std2_Report/")},
        {QStringLiteral("รายงานอื่นๆ_มัธยมศึกษาตอนต้น"), QStringLiteral("Report/PPOtherStd2/")},
        {QStringLiteral("บันทึกผลการเรียน_มัธมยมศึกษาตอนต้น"), QStringLiteral("Report/EDUStd2/")},
        {QStringLiteral("ปพ.1 : พ"), QStringLiteral("Report/PP1Std3/")},
        {QStringLiteral("ปพ.2 : พ"), QStringLiteral("Report/PP2Std3/")},
        {QStringLiteral("ปพ.3 : พ"), QStringLiteral("Report/PP3Std3/")},
        {QStringLiteral("ปพ.6 : พ"), QStringLiteral("Report/PP6Std3/")},
        {QStringLiteral("ปพ.7 : พ"), QStringLiteral("Report/PP7Std3/")},
        {QStringLiteral("แบบรายงานการออกประกาศนียบัตร_ปพ_2_พ"), QStringLiteral("Report/PP2Std3_Report/")},
        {QStringLiteral("รายงานอื่นๆ_มัธยมศึกษาตอนปลาย"), QStringLiteral("Report/PPOtherStd3/")},
        {QStringLiteral("แบบรายงานคะแนนเรียนเฉลี่ย 5 ภาคเรียน GPAX"), QStringLiteral("Report/PP7Std3_Report/")},
        {QStringLiteral("บันทึกผลการเรียน_มัธมยมศึกษาตอนปลาย"), QStringLiteral("Report/EDUStd3/")},
        {QStringLiteral("สรุปเกรดสาระการเรียนรู้ จำแนกรายวิชา"), QStringLiteral("Report/สรุปเกรดสาระการเรียนรู้/")},
        {QStringLiteral("สรุปเกรดสาระการเรียนรู้ จำแนกรายวิชา มัธยมศึกษา"),
         QStringLiteral("Report/สรุปเกรดสาระการเรียนรู้_มัธยมศึกษา/")},
    };
    return families;
}

// The comparison is exact, and an unknown code gives nullptr, which callers must test.
const TemplateFamily *findTemplateFamily(const QString &code)
{
    for (const TemplateFamily &f : templateFamilies())
        if (f.code == code)
            return &f;
    return nullptr;
}

TemplateRequest templateRequest(const QString &appPath, const TemplateFamily &family)
{
    // Leaves builtInXml unset; loadFromStore fills it from the caller's report when that has
    // content.
    return {appPath, family.code, family.folder};
}

// storedTemplateRow reads these columns by position, so a change of order here must be made there
// and in the members of StoredTemplate too.
QString storedTemplateColumns() { return QStringLiteral("STD_ID, FormNAME, formData, FormCODE, FormCodeWeb, FormDESC"); }

// The statement must stand on a row, that is, its last step() must have returned true.
StoredTemplate storedTemplateRow(const db::Statement &st)
{
    return {st.value(0).toLongLong(), st.value(1).toString(), st.value(2).toByteArray(),
            st.value(3).toString(), st.value(4).toString(), st.value(5).toString()};
}

QList<StoredTemplate> listTemplates(db::Database &db, const QString &family)
{
    QList<StoredTemplate> rows;
    db::Statement st = db.prepare(QStringLiteral("SELECT %2 FROM \"%1\" "
                                                 "WHERE FormCODE = ? ORDER BY STD_ID").arg(kTable, storedTemplateColumns()));
    // Parameters are counted from 1 here, while the columns read by value() are counted from 0.
    st.bind(1, family);
    while (st.step())
        rows.append(storedTemplateRow(st));
    return rows;
}

std::optional<StoredTemplate> findTemplate(db::Database &db, qint64 id)
{
    db::Statement st = db.prepare(QStringLiteral("SELECT %2 FROM \"%1\" WHERE STD_ID = ?").arg(kTable, storedTemplateColumns()));
    st.bind(1, id);
    if (!st.step())
        return std::nullopt;
    return storedTemplateRow(st);
}

void storeTemplate(db::Database &db, const QString &family, const QString &name, const QByteArray &xml)
{
    // The row found is the row written: no other write comes between them.
    db::Transaction tx(db);
    // Of several rows with the same family and name, as importServerTemplates can create, the one
    // with the lowest STD_ID is updated and the others stay unchanged. reseedFamily calls this
    // inside its own transaction, so the two nest.
    const QVariant id = db.scalar(QStringLiteral("SELECT STD_ID FROM \"%1\" WHERE FormCODE = ? AND FormNAME = ? "
                                                 "ORDER BY STD_ID LIMIT 1").arg(kTable),
                                  {family, name});
    // No valid id means there is no such row yet, and one is inserted. The update changes formData
    // alone, so description and web code survive.
    if (id.isValid() && !id.isNull())
        db.execOneRow(QStringLiteral("UPDATE \"%1\" SET formData = ? WHERE STD_ID = ?").arg(kTable), {xml, id},
                      templateNotWrittenMessage(name));
    else
        db.exec(QStringLiteral("INSERT INTO \"%1\" (FormCODE, FormNAME, formData) VALUES (?, ?, ?)").arg(kTable),
                {family, name, xml});
    tx.commit();
}

QString templateNotWrittenMessage(const QString &name)
{
    return QStringLiteral("ไม่ได้บันทึกแบบพิมพ์ \"%1\": ไม่พบแถวของแบบพิมพ์นี้ในฐานข้อมูลแล้ว (อาจมีโปรแกรมอื่นลบหรือแก้ไขอยู่)").arg(name);
}

void storeTemplate(db::Database &db, const QString &family, const QString &name, const report::Report &report)
{
    storeTemplate(db, family, name, report.toXml());
}

QString readTemplateName(const QString &typed)
{
    // The trimmed name is what gets stored. Callers use this before they write, so the exception
    // for an empty name leaves the database unchanged.
    const QString name = core::trimControl(typed);
    if (name.isEmpty())
        throw db::Error(QStringLiteral("กรุณาใส่ชื่อแบบพิมพ์"));
    return name;
}

QString saveReportAs(db::Database &db, const QString &family, const QString &typedName, const report::Report &report)
{
    const QString name = readTemplateName(typedName);
    // A template already stored under this name is overwritten without a question.
    storeTemplate(db, family, name, report);
    return name;
}

QString seedName(const QString &fileName)
{
    QString name = fileName;
    // Removes the text wherever it occurs and in either letter case, not just at the end: "A.fr3"
    // gives "A" and "A.fr3.bak" gives "A.bak".
    name.remove(QStringLiteral(".fr3"), Qt::CaseInsensitive);
    return name;
}

bool isSeedFile(const QString &fileName)
{
    // Letter case counts here, and the text may stand anywhere in the name: "A.fr3" and
    // "A.fr3.bak" are taken, "A.FR3" is not.
    return fileName.contains(QStringLiteral(".fr3"), Qt::CaseSensitive);
}

namespace {

// The seed files of a folder (empty when there is no folder), in the folder's order.
QStringList seedFiles(QString folder)
{
    QStringList out;
    // An empty folder is what findPathNoCase yields when nothing matches, so callers can pass its
    // result on without a test.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return out;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QStringList entries;
    core::listFolderEntries(folder, entries);
    // The entries are bare names and need the folder in front for the test. A subfolder called
    // "A.fr3" is passed over.
    for (const QString &entry : entries)
        if (isSeedFile(entry) && !QFileInfo(folder + entry).isDir())
            out << entry;
    return out;
}

} // namespace

SeedResult reseedFamily(db::Database &db, const TemplateRequest &request, const QByteArray &builtInXml,
                        core::Prompter &prompter)
{
    SeedResult result;
    if (!prompter.ask(QStringLiteral("ต้องการ Reset แบบพิพม์ ") + request.family))
        return result;
    result.confirmed = true;

    // The lookup returns the folder as it is spelled on disk. A new folder gets the spelling of
    // the request.
    QString folder = core::findPathNoCase(request.appPath, request.folder);
    result.folderFound = !folder.isEmpty() && QFileInfo(folder).isDir();
    if (!result.folderFound)
        QDir().mkpath(request.appPath + request.folder); // where templates can be put later
    const QStringList seeds = seedFiles(folder);
    // The argument comes before the request's own template. resetFromServer passes an empty one
    // and so leaves the choice to the request.
    const QByteArray builtIn = builtInXml.isEmpty() ? request.builtInXml : builtInXml;

    // Started after the question, so a refusal opens no transaction. Nothing is deleted: rows
    // whose names match no seed stay as they are.
    db::Transaction tx(db);
    // Any seed file rules out the built-in template here, even if every seed proves damaged.
    // prepareFamily covers that case afterwards.
    if (!seeds.isEmpty()) {
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        for (const QString &entry : seeds) {
            report::Report scratch; // the caller's report never holds a seed file
            try {
                scratch.loadFile(folder + entry);
            } catch (const report::Error &e) {
                core::logCaught(lcPrinting, QStringLiteral("reseedFamily"), e);
                const QString message = QStringLiteral("แฟ้มแบบพิมพ์ \"%1\" ของ %2 เสียหาย อ่านไม่ได้ จึงข้ามไป").arg(entry, request.family);
                result.skipped << message;
                prompter.warn(message);
                continue;
            }
            // Names come from the file names, so resetting again updates the same rows instead of
            // adding more.
            const QString name = seedName(entry);
            storeTemplate(db, request.family, name, scratch);
            result.stored << name;
        }
    } else if (!builtIn.isEmpty()) {
        // The built-in template has no file name, so it is stored under the family's own name.
        storeTemplate(db, request.family, request.family, builtIn);
        result.stored << request.family;
    } else {
        prompter.inform(QStringLiteral("ยังไม่มีแบบพิมพ์ในโฟลเดอร์ %1").arg(request.appPath + request.folder));
    }
    tx.commit();
    return result;
}

QList<StoredTemplate> prepareFamily(db::Database &db, const TemplateRequest &request,
                                    const QByteArray &builtInXml, core::Prompter &prompter)
{
    // With at least one row present, neither the disk nor the user is consulted.
    QList<StoredTemplate> rows = listTemplates(db, request.family);
    if (!rows.isEmpty())
        return rows;
    const QByteArray builtIn = builtInXml.isEmpty() ? request.builtInXml : builtInXml;
    const QString folder = core::findPathNoCase(request.appPath, request.folder);
    // Reseeding, with its question, runs when there are seed files or when there is no built-in
    // template either; in the latter case it can tell the user that the folder is empty. With only
    // a built-in template, the folder is made and the template is stored below without a question.
    if (!seedFiles(folder).isEmpty() || builtIn.isEmpty()) {
        reseedFamily(db, request, builtIn, prompter);
        rows = listTemplates(db, request.family);
    } else {
        QDir().mkpath(request.appPath + request.folder);
    }
    // Catches every way the steps above can leave the family empty: no seeds, all seeds damaged,
    // or the user's refusal. Even after a refusal the built-in template is therefore stored.
    // Without one, the returned list can be empty.
    if (rows.isEmpty() && !builtIn.isEmpty()) {
        storeTemplate(db, request.family, request.family, builtIn);
        rows = listTemplates(db, request.family);
    }
    return rows;
}

QString damagedTemplateMessage(const StoredTemplate &row)
{
    return QStringLiteral("แบบพิมพ์ \"%1\" ของ %2 เสียหาย เปิดไม่ได้\nโปรดเลือกแบบพิมพ์อื่น หรือ Reset แบบพิมพ์ของ %2")
        .arg(row.name, row.family);
}

bool loadStoredTemplate(const StoredTemplate &row, report::Report &into, QString *error)
{
    // Loading is tried on a scratch report first, so damaged data returns false with the caller's
    // report unchanged.
    report::Report scratch;
    try {
        scratch.loadXml(row.data);
    } catch (const report::Error &e) {
        core::logCaught(lcPrinting, QStringLiteral("loadStoredTemplate"), e);
        // Callers that do not need the text may pass a null error.
        if (error)
            *error = damagedTemplateMessage(row);
        return false;
    }
    into.loadXml(row.data); // already known to load
    return true;
}

LoadOutcome loadFromStore(db::Database &db, const TemplateRequest &request, report::Report &into,
                          core::Prompter &prompter, const TemplatePicker &picker, bool pickAlways)
{
    // loaded must stay false on every early return below: no choice, a vanished row, a damaged
    // template or a database error.
    LoadOutcome outcome;
    try {
        // The caller's own template seeds a family whose folder is missing; a blank report has none.
        TemplateRequest req = request;
        if (req.builtInXml.isEmpty() && !into.root()->children().empty())
            req.builtInXml = into.toXml();
        const QList<StoredTemplate> rows = prepareFamily(db, req, req.builtInXml, prompter);
        std::optional<qint64> chosen;
        // A single row is taken without asking unless pickAlways is set. Otherwise the picker
        // decides, also when there are no rows at all; without a picker nothing is chosen.
        if (rows.size() == 1 && !pickAlways)
            chosen = rows.first().id;
        else if (picker)
            chosen = picker(req);
        if (!chosen)
            return outcome;
        // Read afresh by id, because the picker returns only an id and the row may have changed or
        // gone since the list was made.
        const std::optional<StoredTemplate> row = findTemplate(db, *chosen);
        if (!row)
            return outcome;
        QString error;
        if (!loadStoredTemplate(*row, into, &error)) {
            prompter.warn(error);
            return outcome;
        }
        outcome.loaded = true;
        outcome.id = row->id;
        outcome.name = row->name;
    } catch (const db::Error &e) {
        // Covers database errors from the preparation, the picker and the final read alike. No
        // database call follows the line that sets loaded, so the outcome returned here still says
        // that nothing was loaded.
        core::logCaught(lcPrinting, QStringLiteral("loadFromStore"), e);
        prompter.warn(QStringLiteral("อ่านแบบพิมพ์จากฐานข้อมูลไม่ได้: %1").arg(e.message()));
    }
    return outcome;
}

} // namespace printing
