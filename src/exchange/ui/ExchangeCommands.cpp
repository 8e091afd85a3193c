#include "exchange/ui/ExchangeCommands.h"
#include "exchange/ui/Log.h"

#include "classwin/ClassWindowIds.h"
#include "classwin/ProblemFixer.h"
#include "classwin/ui/ClassWindow.h"
#include "classwin/ui/StudentCommands.h"
#include "curriculum/GradePoints.h"
#include "curriculum/MakerScript.h"
#include "curriculum/ONetImport.h"
#include "curriculum/ui/CurriculumCommands.h"
#include "exchange/ColumnMapping.h"
#include "exchange/CsvDataset.h"
#include "exchange/classio/GpaxFiles.h"
#include "exchange/classio/MisreadText.h"
#include "exchange/classio/ParticularsImport.h"
#include "exchange/classio/RegisExports.h"
#include "exchange/classio/ScoreImport.h"
#include "exchange/classio/StudentLists.h"
#include "exchange/ui/ExchangeIds.h"
#include "exchange/ui/ImportDialogs.h"
#include "exchange/ui/MisWriteBackDialog.h"
#include "school/AppContext.h"
#include "school/Level.h"
#include "ui/Commands.h"
#include "ui/MenuItemColours.h"
#include "ui/PleaseWait.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>

namespace exchange::ui {

namespace {

const QString kOverwriteQuestion = QStringLiteral("ต้องการบันทึกทับข้อมูลเดิม");
const QString kNoData = QStringLiteral("ไม่มีข้อมูล");
const QString kImportFailed = QStringLiteral("นำเข้าข้อมูลไม่สำเร็จ ไม่มีข้อมูลใดถูกบันทึก\n");
const QString kNoSubjectColumn = QStringLiteral("ไม่พบคอลัมน์ที่ตรงกับรหัสวิชา ไม่มีข้อมูลใดถูกนำเข้า");

// Runs import work behind the please-wait window; a failure is told and nothing was written.
template <class Work>
bool runImport(classwin::ClassWindow &w, Work work)
{
    ::ui::PleaseWait wait(&w);
    try {
        work(&wait);
        wait.end();
        return true;
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("runImport"), e);
        wait.end();
        w.prompter().warn(kImportFailed + e.message());
    } catch (const std::exception &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("runImport"), e);
        wait.end();
        w.prompter().warn(kImportFailed + QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace

ExchangeCommands::ExchangeCommands(classwin::ClassWindow &window) : QObject(&window), m_w(window)
{
    setObjectName(QStringLiteral("ExchangeCommands"));
    openFiles = [this](bool several) {
        const QString dir = m_w.app().appPath();
        if (several)
            return QFileDialog::getOpenFileNames(&m_w, QString(), dir, importFilter());
        const QString one = QFileDialog::getOpenFileName(&m_w, QString(), dir, importFilter());
        return one.isEmpty() ? QStringList() : QStringList{one};
    };
    saveFile = [this](const QString &proposed) {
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
    const QString suffix = QFileInfo(proposed).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return QStringLiteral("CSV (*.csv);;") + all;
    if (suffix == QLatin1String("xlsx"))
        return QStringLiteral("Excel (*.xlsx);;") + all;
    if (suffix == QLatin1String("xls"))
        return QStringLiteral("Excel 97-2003 (*.xls);;") + all;
    return all;
}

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
    six->setChecked(true);
    for (QRadioButton *r : {six, five, none})
        radios->addWidget(r);
    top->addLayout(radios);
    auto *boxes = new QGridLayout;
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
    const auto tick = [this](int upTo) {
        for (int k = 0; k < 6; ++k)
            m_boxes[k]->setChecked(k < upTo);
    };
    connect(six, &QRadioButton::clicked, this, [tick] { tick(6); });
    connect(five, &QRadioButton::clicked, this, [tick] { tick(5); });
    connect(none, &QRadioButton::clicked, this, [tick] { tick(0); });
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString d = QFileDialog::getExistingDirectory(this, QString(), m_folder->text());
        if (!d.isEmpty())
            m_folder->setText(d);
    });
}

QString RegisExportDialog::folder() const
{
    return QDir::fromNativeSeparators(m_folder->text());
}

void RegisExportDialog::setFolder(const QString &folder)
{
    m_folder->setText(folder);
}

QList<exchange::ClassTerm> RegisExportDialog::classTerms() const
{
    QList<exchange::ClassTerm> out;
    for (int k = 0; k < m_boxes.size(); ++k)
        if (m_boxes[k]->isChecked())
            out.append({k / 2 + 1, k % 2 + 1});
    return out;
}

void ExchangeCommands::install()
{
    const curriculum::Cohort cohort = m_w.cohort();
    const ids::ImportItems &n = ids::ImportItemsByLevel[cohort.level.toInt() - 1];
    const QString &exchangeMenu = classwin::ids::ExchangeMenu;
    const auto item = [this](const QString &menu, const char *name, const QString &caption, std::function<void()> fn) {
        m_w.addItem(menu, QLatin1String(name), caption);
        if (fn)
            m_w.setCommand(QLatin1String(name), std::move(fn));
    };

    const QString &imports = ids::ImportMenu;
    m_w.addSubmenu(exchangeMenu, imports, QStringLiteral("นำเข้าข้อมูล"));
    item(imports, n.scores, QString::fromUtf8(n.scoresCaption), [this] { importScores(false); });
    item(imports, n.particulars, QString::fromUtf8(n.particularsCaption), [this] { importParticulars(); });

    if (n.misScores) {
        const QString &mis = ids::MisImportMenu;
        if (!m_w.menu(mis))
            m_w.addSubmenu(exchangeMenu, mis, QStringLiteral("School MIS (Quellan)"));
        item(mis, n.misScores, QStringLiteral("นำเข้าผลการเรียน"), [this] { importScores(true); });
        item(mis, n.misParticulars, QStringLiteral("นำเข้าข้อมูลรายละเอียด"), nullptr);
    }

    // The grade write-back into School MIS files (levels A and B), under the tools menu.
    if (!cohort.is(school::Level::C())) {
        const QString &tools = ids::MisToolsMenu;
        if (!m_w.menu(tools))
            m_w.addSubmenu(classwin::ids::ToolsMenu, tools, QStringLiteral("School MIS (Quellan)"));
        const QString &name = cohort.isA() ? ids::MisWriteBackA : ids::MisWriteBack;
        const QString caption = QStringLiteral("บันทึกข้อมูล ผลการเรียน ลงแฟ้ม Quellan");
        m_w.addItem(tools, name, caption);
        m_w.setCommand(name, [this, caption] {
            MisWriteBackDialog dialog(m_w.app().database(), m_w.cohort(), m_w.app().classText(), m_w.app().appPath(),
                                      m_w.prompter(), &m_w);
            dialog.setWindowTitle(caption);
            dialog.exec();
        });
    }

    // The registration system's workbooks, under the tools menu.
    {
        const QString &regis = cohort.isA() ? ids::RegisMenuA : ids::RegisMenu;
        if (!m_w.menu(regis))
            m_w.addSubmenu(classwin::ids::ToolsMenu, regis, QStringLiteral("Regis Exports"));
        m_w.addItem(regis, ids::RegisFamily, QStringLiteral("ส่งออก ImportFamily"));
        m_w.setCommand(ids::RegisFamily, [this] { exportRegisFamily(); });
        m_w.addItem(regis, ids::RegisSubjectsAndGrades,
                    cohort.isA() ? QStringLiteral("ส่งออก ImportSubject , ImportGrade ") : QStringLiteral("ส่งออก ImportSubject , ImportGrade"));
        m_w.setCommand(ids::RegisSubjectsAndGrades, [this] { exportRegisSubjectsAndGrades(); });
    }

    // The PP3-online workbooks.
    {
        const QString item = QLatin1String(ids::Pp3OnlineByLevel[cohort.level.toInt() - 1]);
        m_w.addItem(classwin::ids::ToolsMenu, item,
                    cohort.isA() ? QStringLiteral("บันทึก ปพ.3 ลงแฟ้ม BookPPxxxx.Xlsx (ปพ.3 Online)")
                                 : QStringLiteral("บันทึก ปพ.3 ลงแฟ้ม BookPPxxxx.xlsx (ปพ.3 Online)"));
        m_w.setCommand(item, [this] { exportPp3Online(); });
    }

    // The previous level's leavers into the entry class of levels B and C.
    if (!cohort.isA() && m_w.action(classwin::ids::TakeOverLeavers) && m_w.action(classwin::ids::TakeOverLeavers)->isVisible())
        m_w.setCommand(classwin::ids::TakeOverLeavers, [this] { copyFromPreviousLevel(); });

    const QString &exports = ids::ExportMenu;
    m_w.addSubmenu(exchangeMenu, exports, QStringLiteral("ส่งออกข้อมูล"));
    const ClassExportMenu m = classExportMenu(cohort);
    m_w.addItem(exports, m.particularsItem, QStringLiteral("รายละเอียดของนักเรียน"));
    m_w.setCommand(m.particularsItem, [this] { exportParticulars(); });
    m_w.addSubmenu(exports, m.resultsMenuName, m.resultsMenuCaption);
    for (const ClassExportItem &i : m.results) {
        m_w.addItem(m.resultsMenuName, i.name, i.caption);
        m_w.setCommand(i.name, [this, i] { exportClass(i); });
    }
    m_w.addItem(exports, m.averages.name, m.averages.caption);
    const ClassExportItem avg = m.averages;
    m_w.setCommand(avg.name, [this, avg] { exportClass(avg); });

    // Levels B and C: the O-NET result files of the national testing office, one entry per year.
    const QList<curriculum::ONetImportItem> onet = curriculum::onetImportItems(cohort);
    if (!onet.isEmpty()) {
        const QString &onetMenu = ids::ONetMenu;
        QMenu *onetItems = m_w.addSubmenu(classwin::ids::ToolsMenu, onetMenu, QStringLiteral("นำเข้าผลการสอบ O-NET แฟ้ม Excel จาก สทศ."));
        // Level B draws the submenu's item in yellow (blue while selected) so that it stands out.
        if (onetItems && cohort.is(school::Level::B()))
            ::ui::setItemColours(onetItems->menuAction(), {QColor(255, 255, 0), QColor(0, 0, 255), QColor(0, 0, 255), QColor(255, 255, 255)});
        for (const curriculum::ONetImportItem &i : onet) {
            QString menu = onetMenu;
            if (!i.parent.isEmpty()) {
                menu = ids::ONetOlderMenu;
                if (!m_w.menu(menu))
                    m_w.addSubmenu(onetMenu, menu, i.parent);
            }
            m_w.addItem(menu, i.name, i.caption);
            m_w.setCommand(i.name, [this, i] { importONet(i); });
        }
    }

    // Level C: the files of the university admission system, an item kept hidden.
    if (cohort.is(school::Level::C())) {
        QAction *gpax = m_w.addItem(exports, ids::GpaxExport, QStringLiteral("ส่งออกข้อมูล GPAX"));
        m_w.setCommand(ids::GpaxExport, [this] { exportGpax(); });
        gpax->setVisible(false);
    }
}

void ExchangeCommands::exportGpax()
{
    const school::AppContext &app = m_w.app();
    const QString folder = gpaxFolder(app.appPath());
    QDir().mkpath(folder);
    if (!m_w.prompter().ask(gpaxQuestion(folder)))
        return;
    GpaxSchool school;
    school.code = app.particulars().code;
    school.name = app.particulars().name;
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
    wait.end();
    if (out.ok)
        m_w.prompter().inform(out.message(folder));
    else
        m_w.prompter().warn(out.message(folder));
}

void ExchangeCommands::importScores(bool schoolMis)
{
    db::Database &db = m_w.app().database();
    const curriculum::Cohort cohort = m_w.cohort();
    // The School MIS import of level A takes several files, each without the question.
    const bool several = schoolMis && cohort.isA();
    if (m_w.students().isOpen())
        m_w.students().checkBrowseMode();

    TargetChooser chooser(&m_w);
    ImportDataDialog dialog(cohort, chooser, &m_w);
    QStringList targets;
    try {
        targets = scoreTargets(db, cohort);
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importScores"), e);
        m_w.prompter().warn(e.message());
        return;
    }
    chooser.setTargets(targets);
    const QStringList files = openFiles(several);
    bool loaded = false;
    for (const QString &file : files) {
        formats::StringGrid grid;
        try {
            loadImportFile(grid, file);
        } catch (const formats::ReadError &e) {
            core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importScores"), e);
            m_w.prompter().warn(e.message());
            break;
        }
        if (refusedAsMisreadUtf8(file, grid)) {
            if (several)
                continue;
            break;
        }
        loaded = true;
        grid.setCell(0, 0, kChooseTargetCaption);
        if (schoolMis)
            proposeMisTargets(grid, targets);
        else
            proposeTargets(grid, targets);
        dialog.setGrid(grid);
        if (!showMapping(dialog)) {
            if (several)
                continue;
            break;
        }
        if (!several && !m_w.prompter().confirm(kImportQuestion))
            break;
        const formats::StringGrid mapped = dialog.grid();
        if (studentNumberColumn(mapped) < 0) {
            m_w.prompter().warn(kNoStudentNumberMessage);
            if (several)
                continue;
            break;
        }
        const ScoreImportSettings settings{dialog.scoreKind(), dialog.fullMarks(), several};
        ScoreImportOutcome out;
        if (!runImport(m_w, [&](core::Progress *p) { out = exchange::importScores(db, cohort, mapped, settings, p); }))
            continue;
        if (out.columns == 0) {
            m_w.prompter().warn(kNoSubjectColumn);
            continue;
        }
        // Level A: every imported student's averages and GPA as the record window leaves them
        // after a post.
        if (cohort.isA())
            recomputeStudents(out.writtenKeys);
        m_w.prompter().inform(out.summary());
    }
    if (loaded && !cohort.isA())
        recomputeAll();
}

void ExchangeCommands::importONet(const curriculum::ONetImportItem &item)
{
    db::Database &db = m_w.app().database();
    const curriculum::Cohort cohort = m_w.cohort();
    const curriculum::ONetColumns cols = curriculum::onetColumns(item.layout, cohort);
    const bool mapped = curriculum::isMapped(item.layout);
    // The 5- and 4-subject entries first offer the year's subject set; the import goes on
    // whatever the answer.
    if (!cols.setFirst.isEmpty())
        curriculum::ui::switchONetSet(m_w, cols.setFirst);
    if (m_w.students().isOpen())
        m_w.students().checkBrowseMode();
    const auto run = [&]() {
        TargetChooser chooser(&m_w);
        ImportDataDialog dialog(cohort, chooser, &m_w);
        dialog.hideOptions();
        QStringList labels;
        for (const auto &l : curriculum::onetFieldLabels(cohort))
            labels << l.second;
        chooser.setTargets(labels);
        const QStringList files = openFiles(false);
        if (files.isEmpty())
            return false;
        formats::StringGrid grid;
        try {
            loadImportFile(grid, files.first());
        } catch (const formats::ReadError &e) {
            core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importONet"), e);
            m_w.prompter().warn(e.message());
            return true;
        }
        if (refusedAsMisreadUtf8(files.first(), grid))
            return true;
        if (mapped)
            curriculum::labelMappedLayout(grid, cohort, item.layout);
        else
            curriculum::labelFixedLayout(grid, cohort, item.layout);
        dialog.setGrid(grid);
        if (!showMapping(dialog) || !m_w.prompter().confirm(kImportQuestion))
            return true;
        const formats::StringGrid rows = dialog.grid();
        curriculum::ONetImportOutcome out;
        if (runImport(m_w, [&](core::Progress *p) { out = curriculum::importONet(db, cohort, rows, item.layout, p); })) {
            try {
                m_w.students().refresh();
                m_w.record().onet().refresh();
            } catch (const db::Error &caught) {
                core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importONet"), caught);
            }
            m_w.prompter().inform(out.summary());
        }
        return true;
    };
    const bool fileChosen = run();
    // The yearly layouts end with the recomputation (it asks its own question); the mapped
    // 2554 layouts leave the student rows alone and end when no file was chosen.
    if (!mapped)
        recomputeAll();
    (void)fileChosen;
}

void ExchangeCommands::recomputeAll()
{
    curriculum::ui::recomputeAll(m_w);
}

bool ExchangeCommands::writeRegisFile(const QString &path, int kind, const exchange::RegisFile &file, QStringList &written,
                                      QStringList &skipped, bool ask)
{
    if (ask && QFile::exists(path) && !m_w.prompter().ask(kOverwriteQuestion)) {
        skipped << QDir::toNativeSeparators(path);
        return false;
    }
    try {
        exchange::writeRegisWorkbook(path, exchange::RegisFileKind(kind), m_w.cohort().level, file);
    } catch (const formats::FileError &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::writeRegisFile"), e);
        skipped << e.message();
        return false;
    }
    written << QDir::toNativeSeparators(path);
    return true;
}

void ExchangeCommands::reportRegisFiles(const QStringList &written, const QStringList &skipped)
{
    QString text = written.isEmpty() ? QStringLiteral("ไม่ได้บันทึกแฟ้มใด") : QStringLiteral("บันทึกแฟ้มแล้ว\n") + written.join(u'\n');
    if (!skipped.isEmpty())
        text += QStringLiteral("\n\nไม่ได้บันทึก\n") + skipped.join(u'\n');
    m_w.prompter().inform(text);
}

// Keeps a Regis file's script for the maker's group when the command ends, what ran of it also
// when it failed, under the name the file kind and the clicked item give.
struct ExchangeCommands::ScriptKeeper {
    ScriptKeeper(ExchangeCommands &c, exchange::RegisFileKind kind, const QString &item, const QString &script)
        : commands(c), kind(kind), item(item), script(script) {}
    ~ScriptKeeper()
    {
        const school::AppContext &app = commands.m_w.app();
        const QAction *clicked = commands.m_w.action(item);
        const QString name = exchange::regisScriptName(kind, commands.m_w.cohort().level, clicked ? clicked->text() : QString());
        if (!name.isEmpty() && !script.isEmpty())
            curriculum::MakerScript{app.appPath(), app.userGroup()}.save(commands.m_w.cohort().componentName(), name, script);
    }
    ExchangeCommands &commands;
    exchange::RegisFileKind kind;
    QString item;
    const QString &script;
};

void ExchangeCommands::exportRegisFamily()
{
    const curriculum::Cohort cohort = m_w.cohort();
    const QString name = QStringLiteral("ImportFamily_%1.xlsx").arg(exchange::regisLevelWord(cohort.level));
    QString path = saveFile(m_w.app().appPath() + name);
    if (path.isEmpty())
        return;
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

void ExchangeCommands::exportRegisSubjectsAndGrades()
{
    const curriculum::Cohort cohort = m_w.cohort();
    QString folder;
    QList<exchange::ClassTerm> terms;
    if (cohort.isA()) {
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
    if (!folder.endsWith(u'/'))
        folder += u'/';
    if (!QDir(folder).exists()) {
        m_w.prompter().warn(QStringLiteral("ไม่พบโฟลเดอร์ %1").arg(QDir::toNativeSeparators(folder)));
        return;
    }
    db::Database &db = m_w.app().database();
    const QString word = exchange::regisLevelWord(cohort.level);
    const QString suffix = exchange::regisClassTermSuffix(cohort, terms);
    QStringList written, skipped;
    QString subjectScript, gradeScript;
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
        const auto grades = [&](const QString &name, int lastGrade, bool ask) {
            gradeScript.clear();
            const exchange::RegisFile g = exchange::regisGradeFile(db, cohort, terms, lastGrade, &gradeScript);
            if (g.rows.isEmpty()) {
                skipped << name + QStringLiteral(": ") + kNoData;
                return;
            }
            writeRegisFile(folder + name, int(exchange::RegisFileKind::Grade), g, written, skipped, ask);
        };
        if (cohort.isA()) {
            grades(QStringLiteral("ImportGrade_primary_5.xlsx"), 5, false);
            grades(QStringLiteral("ImportGrade_primary_6.xlsx"), 6, false);
        } else {
            grades(QStringLiteral("ImportGrade_%1%2.xlsx").arg(word, suffix), 6, true);
        }
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportRegisSubjectsAndGrades"), e);
        skipped << e.message();
    }
    reportRegisFiles(written, skipped);
}

void ExchangeCommands::exportPp3Online()
{
    const curriculum::Cohort cohort = m_w.cohort();
    const QString chosen = saveFile(m_w.app().appPath() + exchange::pp3OnlineName(cohort));
    if (chosen.isEmpty())
        return;
    const QString base = exchange::pp3OnlineBase(chosen);
    try {
        const exchange::RegisFile file = exchange::pp3OnlineFile(m_w.app().database(), cohort);
        if (file.rows.isEmpty()) {
            m_w.prompter().inform(kNoData);
            return;
        }
        const QStringList notPassed = exchange::pp3OnlineNotPassed(m_w.app().database(), cohort);
        if (!notPassed.isEmpty() && !m_w.prompter().askDefaultNo(exchange::pp3OnlineNotPassedQuestion(notPassed)))
            return;
        QStringList written, skipped;
        for (bool xls : {false, true}) {
            const QString path = base + (xls ? QStringLiteral(".xls") : QStringLiteral(".xlsx"));
            if (QFile::exists(path) && !m_w.prompter().ask(kOverwriteQuestion)) {
                skipped << QDir::toNativeSeparators(path);
                continue;
            }
            try {
                exchange::writePp3OnlineWorkbook(path, cohort.level, file, xls);
                written << QDir::toNativeSeparators(path);
            } catch (const formats::FileError &e) {
                core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportPp3Online"), e);
                skipped << e.message();
            }
        }
        reportRegisFiles(written, skipped);
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportPp3Online"), e);
        m_w.prompter().warn(e.message());
    }
}

void ExchangeCommands::copyFromPreviousLevel()
{
    const QAction *item = m_w.action(classwin::ids::TakeOverLeavers);
    if (!m_w.prompter().ask(QStringLiteral("ต้องการ ") + (item ? item->text() : QString())))
        return;
    db::Database &db = m_w.app().database();
    const curriculum::Cohort cohort = m_w.cohort();
    if (m_w.students().isOpen())
        m_w.students().checkBrowseMode();
    QVariantMap defaults;
    try {
        db::Statement st = db.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(cohort.quoted(QStringLiteral("Student_Default"))));
        if (st.step())
            for (int c = 0; c < st.columnCount(); ++c)
                defaults.insert(st.columnName(c).toUpper(), st.value(c));
    } catch (const db::Error &caught) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::copyFromPreviousLevel"), caught);
        // No defaults row: the copied students keep what the previous level had.
    }
    exchange::CopyOutcome out;
    const bool done = runImport(m_w, [&](core::Progress *p) {
        out = exchange::copyFromPreviousLevel(db, cohort.level, cohort.year, m_w.academicYear().toInt(), defaults, p);
    });
    if (!done)
        return;
    if (!out.sourceFound) {
        m_w.prompter().inform(exchange::NoFormerDataMessage);
        return;
    }
    m_w.students().refresh();
    m_w.prompter().inform(out.summary());
}

void ExchangeCommands::recomputeStudents(const QStringList &sclinks)
{
    const curriculum::MakerScript script{m_w.app().appPath(), m_w.app().userGroup()};
    for (const QString &sclink : sclinks) {
        const curriculum::GpaOutcome out =
            curriculum::recomputeResults(m_w.app().database(), m_w.cohort(), sclink, script);
        if (!out && !out.error.isEmpty()) {
            m_w.prompter().warn(out.error);
            break;
        }
    }
    if (!sclinks.isEmpty())
        m_w.students().refresh();
}

bool ExchangeCommands::refusedAsMisreadUtf8(const QString &file, const formats::StringGrid &grid)
{
    if (!isCsvFile(file) || !looksLikeMisreadUtf8(grid))
        return false;
    m_w.prompter().warn(QStringLiteral("ไม่ได้นำเข้าข้อมูลจากแฟ้ม %1 ไม่มีข้อมูลใดถูกบันทึก\n").arg(QFileInfo(file).fileName()) +
                        misreadUtf8Advice());
    return true;
}

void ExchangeCommands::importParticulars()
{
    db::Database &db = m_w.app().database();
    const curriculum::Cohort cohort = m_w.cohort();
    if (m_w.students().isOpen())
        m_w.students().checkBrowseMode();
    TargetChooser chooser(&m_w);
    ImportDataDialog dialog(cohort, chooser, &m_w);
    dialog.hideOptions();
    const QList<ParticularField> fields = particularFields(db, cohort);
    chooser.setTargets(particularTargets(fields));
    const QStringList files = openFiles(false);
    if (files.isEmpty())
        return;
    formats::StringGrid grid;
    try {
        loadImportFile(grid, files.first());
    } catch (const formats::ReadError &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importParticulars"), e);
        m_w.prompter().warn(e.message());
        return;
    }
    if (refusedAsMisreadUtf8(files.first(), grid))
        return;
    proposeParticulars(grid, fields, m_w.classText() + QLatin1Char(' ') + kRollNumberHeading);
    dialog.setGrid(grid);
    if (!showMapping(dialog))
        return;
    const formats::StringGrid mapped = dialog.grid();
    if (studentNumberColumn(mapped) < 0) {
        m_w.prompter().warn(kNoStudentNumberMessage);
        return;
    }
    // The question says what the import will do.
    ParticularsCount count;
    try {
        count = countParticulars(db, cohort, mapped);
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importParticulars"), e);
        m_w.prompter().warn(kImportFailed + e.message());
        return;
    }
    if (!m_w.prompter().confirm(particularsQuestion(count)))
        return;
    // The plan of the students the file adds is chosen before the work starts.
    classwin::PlanChooser planChooser;
    if (count.added > 0) {
        classwin::PlanChooser ask;
        if (auto *sc = m_w.findChild<classwin::StudentCommands *>(QStringLiteral("StudentCommands"), Qt::FindDirectChildrenOnly))
            ask = sc->planChooser;
        try {
            const classwin::StudyPlan plan = classwin::choosePlan(classwin::studyPlans(db, cohort), ask);
            planChooser = [plan](const QList<classwin::StudyPlan> &) { return std::optional<classwin::StudyPlan>(plan); };
        } catch (const db::Error &e) {
            core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::importParticulars"), e);
            m_w.prompter().warn(kImportFailed + e.message());
            return;
        }
    }
    ParticularsOutcome out;
    if (runImport(m_w, [&](core::Progress *p) { out = exchange::importParticulars(db, cohort, mapped, planChooser, p); }))
        m_w.prompter().inform(out.summary());
    // The list shows the students as written, standing on the last one.
    m_w.students().refresh();
    m_w.record().recount();
    if (!out.lastSclink.isEmpty())
        m_w.locateStudent(out.lastSclink);
}

QString exportedMessage(const QString &path)
{
    return QStringLiteral("ส่งออกข้อมูลเรียบร้อย ที่แฟ้ม\n") + QDir::toNativeSeparators(path);
}

QString ExchangeCommands::exportTarget(const QString &chosen, bool chosenAsIs)
{
    if (chosen.isEmpty())
        return {};
    // The file written is CSV: a spreadsheet's name is not kept for it.
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    const bool sheetName = suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls");
    const QString target = chosenAsIs && QFile::exists(chosen) && !sheetName ? chosen : csvFileFor(chosen);
    if (QFile::exists(target) && !m_w.prompter().ask(kOverwriteQuestion))
        return {};
    return target;
}

void ExchangeCommands::exportParticulars()
{
    const QString chosen = saveFile(csvFileFor(m_w.app().appPath() + particularsFileName(m_w.cohort(), m_w.titleText())));
    const QString target = exportTarget(chosen, true);
    if (target.isEmpty())
        return;
    db::Dataset &list = m_w.students();
    try {
        list.checkBrowseMode();
        writeCsvFile(list, target);
        m_w.prompter().inform(exportedMessage(target));
    } catch (const formats::FileError &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportParticulars"), e);
        m_w.prompter().warn(e.message());
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportParticulars"), e);
        m_w.prompter().warn(e.message());
    }
}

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
        curriculum::MakerScript{m_w.app().appPath(), m_w.app().userGroup()}.save(cohort.componentName(), item.caption, st.sql);
        if (exportStatementToCsv(db, st, target) == 0)
            m_w.prompter().inform(kNoData);
        else
            m_w.prompter().inform(exportedMessage(target));
    } catch (const formats::FileError &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportClass"), e);
        m_w.prompter().warn(e.message());
    } catch (const db::Error &e) {
        core::logCaught(lcExchangeUi, QStringLiteral("ExchangeCommands::exportClass"), e);
        m_w.prompter().warn(e.message());
    }
}

void installExchangeCommands()
{
    classwin::ClassWindow::addExtension([](classwin::ClassWindow &w) {
        if (!w.findChild<ExchangeCommands *>(QStringLiteral("ExchangeCommands"), Qt::FindDirectChildrenOnly))
            new ExchangeCommands(w);
    });
}

} // namespace exchange::ui
