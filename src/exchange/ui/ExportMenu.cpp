// The class window's menu นำเข้า / ส่งออกข้อมูล → ส่งออกข้อมูล (ids::ExportMenu): the CSV exports
// of the class (รายละเอียดของนักเรียน, the results submenu, the averages) and level C's hidden
// item ส่งออกข้อมูล GPAX, the files of the university admission system.

#include "exchange/ui/CommandSupport.h"
#include "exchange/ui/ExchangeCommands.h"

#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ClassWindow.h"
#include "curriculum/MakerScript.h"
#include "exchange/CsvDataset.h"
#include "exchange/classio/ClassExports.h"
#include "exchange/classio/GpaxFiles.h"
#include "exchange/ui/ExchangeIds.h"
#include "school/AppContext.h"
#include "school/Level.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace exchange::ui {

// Fills the export submenu from the ClassExportMenu of the cohort, so item names, captions and the
// set of result exports differ by class without any branching here. A submenu is added before the
// items that go under its name, and each item before the command attached to it.
void ExchangeCommands::addExportMenu()
{
    const curriculum::Cohort cohort = m_w.cohort();
    const QString &exchangeMenu = classwin::ids::ExchangeMenu;
    const QString &exports = ids::ExportMenu;
    m_w.addSubmenu(exchangeMenu, exports, QStringLiteral("ส่งออกข้อมูล"));
    const ClassExportMenu m = classExportMenu(cohort);
    m_w.addItem(exports, m.particularsItem, QStringLiteral("รายละเอียดของนักเรียน"));
    m_w.setCommand(m.particularsItem, [this] { exportParticulars(); });
    m_w.addSubmenu(exports, m.resultsMenuName, m.resultsMenuCaption);
    for (const ClassExportItem &i : m.results) {
        m_w.addItem(m.resultsMenuName, i.name, i.caption);
        // The item is captured by value, because both the loop variable and the local menu
        // description are gone by the time the command runs.
        m_w.setCommand(i.name, [this, i] { exportClass(i); });
    }
    m_w.addItem(exports, m.averages.name, m.averages.caption);
    // A member of a local cannot be captured by its bare name, so the averages item gets a
    // variable of its own, which the lambda then copies.
    const ClassExportItem avg = m.averages;
    m_w.setCommand(avg.name, [this, avg] { exportClass(avg); });

    // Level C: the files of the university admission system, an item kept hidden.
    const bool exportsGpax = school::PerLevel<bool>{false, false, true}.of(cohort.shellLevel());
    if (exportsGpax) {
        QAction *gpax = m_w.addItem(exports, ids::GpaxExport, QStringLiteral("ส่งออกข้อมูล GPAX"));
        m_w.setCommand(ids::GpaxExport, [this] { exportGpax(); });
        gpax->setVisible(false);
    }
}

// The note of the CSV writer follows after a blank line, and only when there is one. The path is
// turned to native separators for display; the file itself is opened with the path as given.
QString exportedMessage(const QString &path, const formats::CsvWritten &written)
{
    const QString note = written.note();
    return QStringLiteral("ส่งออกข้อมูลเรียบร้อย ที่แฟ้ม\n") + QDir::toNativeSeparators(path) +
        (note.isEmpty() ? QString() : QStringLiteral("\n\n") + note);
}

// Turns the name from the save dialog into the path to write. An empty result means either that
// nothing was chosen or that overwriting was declined, and both callers then stop without a
// message.
QString ExchangeCommands::exportTarget(const QString &chosen, bool chosenAsIs)
{
    if (chosen.isEmpty())
        return {};
    // The file written is CSV: a spreadsheet's name is not kept for it.
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    const bool sheetName = suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls");
    // The whole condition stands before the question mark. With chosenAsIs, an existing list.txt
    // is written under that very name, while an existing LIST.XLSX goes through csvFileFor, as
    // does a name that does not exist yet.
    const QString target = chosenAsIs && QFile::exists(chosen) && !sheetName ? chosen : csvFileFor(chosen);
    // The question concerns the final target, not the chosen name: csvFileFor may have led to a
    // different file that already exists.
    if (QFile::exists(target) && !m_w.prompter().ask(kOverwriteQuestion))
        return {};
    return target;
}

void ExchangeCommands::exportParticulars()
{
    // appPath() and the file name are joined directly, with no separator put between them.
    const QString chosen = saveFile(csvFileFor(m_w.app().appPath() + particularsFileName(m_w.cohort(), m_w.titleText())));
    const QString target = exportTarget(chosen, true);
    if (target.isEmpty())
        return;
    db::Dataset &list = m_w.students();
    try {
        // Runs before the file is written and inside the try, so a db::Error raised here is shown
        // as a warning and writing never starts.
        list.checkBrowseMode();
        const formats::CsvWritten written = writeCsvFile(list, target);
        m_w.prompter().inform(exportedMessage(target, written));
    } catch (const formats::FileError &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportParticulars"), e);
        m_w.prompter().warn(e.message());
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportParticulars"), e);
        m_w.prompter().warn(e.message());
    }
}

// Unlike exportParticulars, which writes the open student list, this builds a statement of its own
// and takes over the sort order of that list, so the rows of the file follow what the window
// shows.
void ExchangeCommands::exportClass(const ClassExportItem &item)
{
    db::Database &db = m_w.app().database();
    const curriculum::Cohort cohort = m_w.cohort();
    const QString chosen = saveFile(csvFileFor(m_w.app().appPath() + exportFileName(cohort, m_w.academicYear(), item)));
    const QString target = exportTarget(chosen, false);
    if (target.isEmpty())
        return;
    try {
        const ExportStatement st = classExportStatement(db, cohort, m_w.classText(), item, m_w.students().orderBy());
        // The SQL is saved under the class component and the item caption before it is run, so it
        // is on record even when the export then fails.
        curriculum::MakerScript{m_w.app().appPath(), m_w.app().userGroup()}.save(cohort.componentName(), item.caption, st.sql);
        formats::CsvWritten written;
        // A result of 0 leads to the no-data message; the details in written are used only
        // otherwise.
        if (exportStatementToCsv(db, st, target, &written) == 0)
            m_w.prompter().inform(kNoData);
        else
            m_w.prompter().inform(exportedMessage(target, written));
    } catch (const formats::FileError &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportClass"), e);
        m_w.prompter().warn(e.message());
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportClass"), e);
        m_w.prompter().warn(e.message());
    }
}

void ExchangeCommands::exportGpax()
{
    const school::AppContext &app = m_w.app();
    const QString folder = gpaxFolder(app.appPath());
    // mkpath also creates missing parent folders and accepts a folder that already exists, so
    // repeated exports go to the same place.
    QDir().mkpath(folder);
    if (!m_w.prompter().ask(gpaxQuestion(folder)))
        return;
    GpaxSchool school;
    school.code = app.particulars().code;
    school.name = app.particulars().name;
    // The slots of st are fixed positions and not in the order of the fields here: the registrar
    // is 8 with position 10, the director 7 with position 9.
    school.subDistrict = app.particulars().st[3];
    school.district = app.particulars().st[4];
    school.province = app.particulars().st[5];
    // The school record holds no telephone, fax or postcode: those columns stay empty.
    school.registrar = app.particulars().st[8];
    school.registrarPosition = app.particulars().st[10];
    school.director = app.particulars().st[7];
    school.directorPosition = app.particulars().st[9];
    ::ui::PleaseWait wait(&m_w);
    const GpaxOutcome out = writeGpaxFiles(m_w.app().database(), m_w.cohort(), folder, school, &wait);
    // Ended by hand so that the wait notice is over before the outcome message asks for the user's
    // attention.
    wait.end();
    if (out.ok)
        m_w.prompter().inform(out.message(folder));
    else
        m_w.prompter().warn(out.message(folder));
}

} // namespace exchange::ui
