// The exchange commands of a class window: what their menus share, and the menus registered in
// order. Each menu's items and commands are in the file named after the menu (listed in
// ExchangeCommands.h).

#include "exchange/ui/ExchangeCommands.h"
#include "exchange/ui/CommandSupport.h"

#include "classwin/ui/ClassWindow.h"
#include "curriculum/ui/CurriculumCommands.h"
#include "exchange/ColumnMapping.h"
#include "exchange/classio/MisreadText.h"
#include "exchange/ui/ImportDialogs.h"
#include "school/AppContext.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace exchange::ui {

// Attaches one command object to a class window and gives the menus their common helpers. The
// constructor fills the replaceable dialog functions with Qt dialogs, then install() lets each
// menu add its items through addCommand. The window is the QObject parent, so it owns this object,
// and the lambdas may capture this and m_w.
ExchangeCommands::ExchangeCommands(classwin::ClassWindow &window) : QObject(&window), m_w(window)
{
    setObjectName(QStringLiteral("ExchangeCommands"));
    openFiles = [this](bool several) {
        const QString dir = m_w.app().appPath();
        if (several)
            return QFileDialog::getOpenFileNames(&m_w, QString(), dir, importFilter());
        const QString one = QFileDialog::getOpenFileName(&m_w, QString(), dir, importFilter());
        // A cancelled dialog returns an empty string; wrapping it would give a list of one empty
        // name, which a caller's isEmpty() test would take for a chosen file.
        return one.isEmpty() ? QStringList() : QStringList{one};
    };
    saveFile = [this](const QString &proposed) {
        // Qt's own overwrite prompt is turned off because the exports ask that question
        // themselves; otherwise the user would be asked twice.
        return QFileDialog::getSaveFileName(&m_w, QString(), proposed, saveFilter(proposed), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    showMapping = [](ImportDataDialog &d) { return d.exec() == QDialog::Accepted; };
    chooseFolder = [this](const QString &start) { return QFileDialog::getExistingDirectory(&m_w, QString(), start); };
    showRegisDialog = [](RegisExportDialog &d) { return d.exec() == QDialog::Accepted; };
    install();
}

QString ExchangeCommands::importFilter()
{
    return QStringLiteral("Excel (*.Xls* *.xls* *.csv *.CSV);;*.* (*)");
}

QString ExchangeCommands::saveFilter(const QString &proposed)
{
    const QString all = QStringLiteral("ทุกแฟ้ม (*)");
    // Lower-casing lets "Scores.XLSX" select the xlsx filter; only the text after the last dot
    // counts, so "a.b.csv" is CSV.
    const QString suffix = QFileInfo(proposed).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return QStringLiteral("CSV (*.csv);;") + all;
    if (suffix == QLatin1String("xlsx"))
        return QStringLiteral("Excel (*.xlsx);;") + all;
    if (suffix == QLatin1String("xls"))
        return QStringLiteral("Excel 97-2003 (*.xls);;") + all;
    return all;
}

void ExchangeCommands::install()
{
    addImportMenu();
    addSchoolMisMenus();
    addRegisExportsMenu();
    addPp3OnlineItem();
    addTakeOverLeavers();
    addExportMenu();
    addONetImportMenu();
}

void ExchangeCommands::addCommand(const QString &menu, const char *name, const QString &caption,
                                  std::function<void()> fn)
{
    m_w.addItem(menu, QLatin1String(name), caption);
    // An empty fn leaves the item in the menu without a command.
    if (fn)
        m_w.setCommand(QLatin1String(name), std::move(fn));
}

bool ExchangeCommands::refusedAsMisreadUtf8(const QString &file, const formats::StringGrid &grid)
{
    // The extension is tested first, so the grid of a file that isn't CSV is not examined.
    if (!isCsvFile(file) || !looksLikeMisreadUtf8(grid))
        return false;
    m_w.prompter().warn(QStringLiteral("ไม่ได้นำเข้าข้อมูลจากแฟ้ม %1 ไม่มีข้อมูลใดถูกบันทึก\n").arg(QFileInfo(file).fileName()) +
                        misreadUtf8Advice());
    return true;
}

void ExchangeCommands::recomputeAll()
{
    curriculum::ui::recomputeAll(m_w);
}

void ExchangeCommands::reportRegisFiles(const QStringList &written, const QStringList &skipped)
{
    // The + binds tighter than ?:, so the names are joined only to the second text.
    QString text = written.isEmpty() ? QStringLiteral("ไม่ได้บันทึกแฟ้มใด") : QStringLiteral("บันทึกแฟ้มแล้ว\n") + written.join(u'\n');
    if (!skipped.isEmpty())
        text += QStringLiteral("\n\nไม่ได้บันทึก\n") + skipped.join(u'\n');
    m_w.prompter().inform(text);
}

void installExchangeCommands()
{
    classwin::ClassWindow::addExtension([](classwin::ClassWindow &w) {
        // The object name set in the constructor is the key of this search; changing only one of
        // them would let a second run attach a duplicate.
        if (!w.findChild<ExchangeCommands *>(QStringLiteral("ExchangeCommands"), Qt::FindDirectChildrenOnly))
            new ExchangeCommands(w);
    });
}

} // namespace exchange::ui
