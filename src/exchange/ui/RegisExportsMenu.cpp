// The class window's menu เครื่องมือ → Regis Exports (ids::RegisMenuA on level A, ids::RegisMenu on
// levels B and C): the registration system's workbooks, ส่งออก ImportFamily and ส่งออก ImportSubject ,
// ImportGrade, with the folder and class-term dialog of levels B and C (RegisExportDialog).

#include "exchange/ui/CommandSupport.h"
#include "exchange/ui/ExchangeCommands.h"

#include "classwin/ClassWindowIds.h"
#include "classwin/ui/ClassWindow.h"
#include "curriculum/MakerScript.h"
#include "exchange/classio/RegisExports.h"
#include "formats/ReadError.h"
#include "exchange/ui/ExchangeIds.h"
#include "school/AppContext.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace exchange::ui {

// Adds the two export commands to the submenu of the window's level. The submenu is made only when
// the window has none under that id, so an existing one is filled rather than doubled. The
// handlers capture no cohort; each export reads the window's cohort when it runs.
void ExchangeCommands::addRegisExportsMenu()
{
    const curriculum::Cohort cohort = m_w.cohort();
    const QString &regis = cohort.shellLevel().isPrimary() ? ids::RegisMenuA : ids::RegisMenu;
    if (!m_w.menu(regis))
        m_w.addSubmenu(classwin::ids::ToolsMenu, regis, QStringLiteral("Regis Exports"));
    m_w.addItem(regis, ids::RegisFamily, QStringLiteral("ส่งออก ImportFamily"));
    m_w.setCommand(ids::RegisFamily, [this] { exportRegisFamily(); });
    m_w.addItem(regis, ids::RegisSubjectsAndGrades,
                cohort.shellLevel().isPrimary() ? QStringLiteral("ส่งออก ImportSubject , ImportGrade ")
                                                : QStringLiteral("ส่งออก ImportSubject , ImportGrade"));
    m_w.setCommand(ids::RegisSubjectsAndGrades, [this] { exportRegisSubjectsAndGrades(); });
}

// Builds the dialog with all six class-terms ticked. The radio buttons are shortcuts that set the
// boxes; classTerms() reads the boxes alone, so ticks changed by hand afterwards count and the
// radio state does not.
RegisExportDialog::RegisExportDialog(const curriculum::Cohort &cohort, const QString &appPath, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("ส่งออก ImportSubject , ImportGrade"));
    auto *top = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("ส่งออกแฟ้มที่ Folder"), this));
    m_folder = new QLineEdit(appPath, this);
    row->addWidget(m_folder, 1);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    row->addWidget(browse);
    top->addLayout(row);
    auto *radios = new QHBoxLayout;
    auto *six = new QRadioButton(QStringLiteral("6 ภาคเรียน"), this);
    auto *five = new QRadioButton(QStringLiteral("5 ภาคเรียน"), this);
    auto *none = new QRadioButton(QStringLiteral("ไม่เลือก"), this);
    // Set before any signal is connected; the boxes get their own initial ticks below. The three
    // radios exclude each other because they share the dialog as parent.
    six->setChecked(true);
    for (QRadioButton *r : {six, five, none})
        radios->addWidget(r);
    top->addLayout(radios);
    auto *boxes = new QGridLayout;
    // Box k stands for class k / 2 + 1 and term k % 2 + 1, one class to a grid row: k = 3 is class
    // 2, term 2. classTerms() repeats this arithmetic, so the two must change together.
    for (int k = 0; k < 6; ++k) {
        auto *b = new QCheckBox(QStringLiteral("%1 ภาคเรียนที่ %2").arg(cohort.classText(k / 2 + 1)).arg(k % 2 + 1), this);
        b->setChecked(true);
        m_boxes << b;
        boxes->addWidget(b, k / 2, k % 2);
    }
    top->addLayout(boxes);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("ตกลง"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("ยกเลิก"), QDialogButtonBox::RejectRole);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Ticks the first upTo boxes and clears the rest: 5 leaves only class 3, term 2 unticked, and
    // 0 clears all six.
    const auto tick = [this](int upTo) {
        for (int k = 0; k < 6; ++k)
            m_boxes[k]->setChecked(k < upTo);
    };
    // clicked comes from the user's press, also on a radio that is already chosen, so pressing it
    // again restores its ticks after changes by hand.
    connect(six, &QRadioButton::clicked, this, [tick] { tick(6); });
    connect(five, &QRadioButton::clicked, this, [tick] { tick(5); });
    connect(none, &QRadioButton::clicked, this, [tick] { tick(0); });
    connect(browse, &QPushButton::clicked, this, [this] {
        // A cancelled folder dialog returns an empty string, and the typed folder then stays.
        const QString d = QFileDialog::getExistingDirectory(this, QString(), m_folder->text());
        if (!d.isEmpty())
            m_folder->setText(d);
    });
}

// Gives the path with forward slashes, since exportRegisSubjectsAndGrades tests for a trailing '/'
// before it joins file names to the folder.
QString RegisExportDialog::folder() const
{
    return QDir::fromNativeSeparators(m_folder->text());
}

void RegisExportDialog::setFolder(const QString &folder)
{
    m_folder->setText(folder);
}

// Lists the ticked class-terms in box order; k = 4 gives {3, 1}. With nothing ticked the list is
// empty, which is also what the primary level passes on, as it has no such dialog.
QList<exchange::ClassTerm> RegisExportDialog::classTerms() const
{
    QList<exchange::ClassTerm> out;
    for (int k = 0; k < m_boxes.size(); ++k)
        if (m_boxes[k]->isChecked())
            out.append({k / 2 + 1, k % 2 + 1});
    return out;
}

// Writes one workbook and files the outcome: the path goes to written, or the path or error text
// to skipped. The result is true only when the file was written, and the subject export relies on
// that before it starts on grades. kind is a RegisFileKind passed as int.
bool ExchangeCommands::writeRegisFile(const QString &path, int kind, const exchange::RegisFile &file, QStringList &written,
                                      QStringList &skipped, bool ask)
{
    if (ask && QFile::exists(path) && !m_w.prompter().ask(kOverwriteQuestion)) {
        skipped << QDir::toNativeSeparators(path);
        return false;
    }
    // Only file errors are turned into a skipped entry here; a database error passes through to
    // the calling command's own catch.
    try {
        exchange::writeRegisWorkbook(path, exchange::RegisFileKind(kind), *m_w.cohort().level, file);
    } catch (const formats::FileError &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::writeRegisFile"), e);
        skipped << e.message();
        return false;
    }
    written << QDir::toNativeSeparators(path);
    return true;
}

// Keeps a Regis file's script for the maker's group when the command ends, what ran of it also
// when it failed, under the name the file kind and the clicked item give.
struct ExchangeCommands::ScriptKeeper {
    ScriptKeeper(ExchangeCommands &c, exchange::RegisFileKind kind, const QString &item, const QString &script)
        : commands(c), kind(kind), item(item), script(script) {}
    // Runs on every way out of the command, early returns and caught errors included. The name is
    // worked out only now, from the window's current cohort and the clicked item's caption; a
    // missing action counts as an empty caption.
    ~ScriptKeeper()
    {
        const school::AppContext &app = commands.m_w.app();
        const QAction *clicked = commands.m_w.action(item);
        const QString name =
            exchange::regisScriptName(kind, *commands.m_w.cohort().level, clicked ? clicked->text() : QString());
        // Nothing is saved without a name or when no script text was gathered, for example when
        // the command returned before the query function was called.
        if (!name.isEmpty() && !script.isEmpty())
            curriculum::MakerScript{app.appPath(), app.userGroup()}.save(commands.m_w.cohort().componentName(), name, script);
    }
    ExchangeCommands &commands;
    exchange::RegisFileKind kind;
    QString item;
    // A reference, because the text is filled in after the keeper is made. The string must be
    // declared before its keeper so that it is still alive when the destructor reads it.
    const QString &script;
};

void ExchangeCommands::exportRegisFamily()
{
    const curriculum::Cohort cohort = m_w.cohort();
    const QString name = QStringLiteral("ImportFamily_%1.xlsx").arg(exchange::regisLevelWord(*cohort.level));
    QString path = saveFile(m_w.app().appPath() + name);
    if (path.isEmpty())
        return;
    // A name typed without the extension gets it: "list" becomes "list.xlsx", while "LIST.XLSX"
    // stays. The path can therefore differ from the one confirmed in the save dialog, and
    // writeRegisFile asks about the final one.
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    QString script;
    const ScriptKeeper keeper(*this, exchange::RegisFileKind::Family, ids::RegisFamily, script);
    try {
        const exchange::RegisFile file = exchange::regisFamilyFile(m_w.app().database(), cohort, &script);
        if (file.rows.isEmpty()) {
            m_w.prompter().inform(kNoData);
            return;
        }
        QStringList written, skipped;
        writeRegisFile(path, int(exchange::RegisFileKind::Family), file, written, skipped, true);
        reportRegisFiles(written, skipped);
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportRegisFamily"), e);
        m_w.prompter().warn(e.message());
    }
}

// Writes the subject file first and the grades after it. Both go into one folder and share the
// level word and the class-term suffix in their names, and what was written or skipped is gathered
// for a single report at the end.
void ExchangeCommands::exportRegisSubjectsAndGrades()
{
    const curriculum::Cohort cohort = m_w.cohort();
    QString folder;
    QList<exchange::ClassTerm> terms;
    // The primary level chooses a folder only and leaves terms empty; the other levels take the
    // folder and the class-terms from the dialog.
    if (cohort.shellLevel().isPrimary()) {
        folder = chooseFolder(m_w.app().appPath());
        if (folder.isEmpty())
            return;
    } else {
        RegisExportDialog dialog(cohort, m_w.app().appPath(), &m_w);
        if (!showRegisDialog(dialog))
            return;
        folder = dialog.folder();
        terms = dialog.classTerms();
    }
    // File names are appended directly to the folder, so it has to end in a slash.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    if (!QDir(folder).exists()) {
        m_w.prompter().warn(QStringLiteral("ไม่พบโฟลเดอร์ %1").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    db::Database &db = m_w.app().database();
    const QString word = exchange::regisLevelWord(*cohort.level);
    const QString suffix = exchange::regisClassTermSuffix(cohort, terms);
    QStringList written, skipped;
    QString subjectScript, gradeScript;
    // Both keepers name the same menu item and differ in file kind, so one click can leave two
    // scripts.
    const ScriptKeeper subjectKeeper(*this, exchange::RegisFileKind::Subject, ids::RegisSubjectsAndGrades, subjectScript);
    const ScriptKeeper gradeKeeper(*this, exchange::RegisFileKind::Grade, ids::RegisSubjectsAndGrades, gradeScript);
    try {
        const exchange::RegisFile subjects = exchange::regisSubjectFile(db, cohort, terms, &subjectScript);
        if (subjects.rows.isEmpty()) {
            m_w.prompter().inform(kNoData);
            return;
        }
        // Grades go out only beside the subject file whose codes they carry.
        if (!writeRegisFile(folder + QStringLiteral("ImportSubject_%1%2.xlsx").arg(word, suffix), int(exchange::RegisFileKind::Subject),
                            subjects, written, skipped, true)) {
            skipped << QStringLiteral("แฟ้มผลการเรียน (ไม่ได้บันทึกแฟ้มรายวิชา)");
            reportRegisFiles(written, skipped);
            return;
        }
        // Builds and writes one grade file. An empty one is listed as skipped under its name and
        // does not stop the next.
        const auto grades = [&](const QString &name, int lastGrade, bool ask) {
            // The script is cleared for each file, so the keeper saves that of the last one run:
            // at the primary level, the run for 6.
            gradeScript.clear();
            const exchange::RegisFile g = exchange::regisGradeFile(db, cohort, terms, lastGrade, &gradeScript);
            if (g.rows.isEmpty()) {
                skipped << name + QStringLiteral(": ") + kNoData;
                return;
            }
            writeRegisFile(folder + name, int(exchange::RegisFileKind::Grade), g, written, skipped, ask);
        };
        if (cohort.shellLevel().isPrimary()) {
            grades(QStringLiteral("ImportGrade_primary_5.xlsx"), 5, false);
            grades(QStringLiteral("ImportGrade_primary_6.xlsx"), 6, false);
        } else {
            grades(QStringLiteral("ImportGrade_%1%2.xlsx").arg(word, suffix), 6, true);
        }
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportRegisSubjectsAndGrades"), e);
        // The error joins the skipped list instead of ending in a warning of its own, so files
        // written before it still appear in the report.
        skipped << e.message();
    }
    reportRegisFiles(written, skipped);
}

} // namespace exchange::ui
