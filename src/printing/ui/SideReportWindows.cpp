/*
 * Shows grade results in windows opened from the main window's commands: the distribution of
 * grades in one class, and yearly averages or characteristics by level. A distribution count reads
 * the choice boxes into a request, runs it, and keeps the result together with that request; the
 * grid, the printout and the saved files are all made from this kept pair, so a count must succeed
 * before anything can be printed or saved. Sorting changes the order shown, not the kept result.
 * The summary window puts its rows straight into its grid and, for characteristics, also keeps an
 * editable note that is read when the window opens and written when it closes.
 */
#include "printing/ui/SideReportWindows.h"
#include "printing/ui/PrintingIds.h"
#include "printing/ui/Log.h"

#include "core/Feedback.h"
#include "core/NumberPattern.h"
#include "core/Trim.h"
#include "core/UserError.h"
#include "core/ValueReaders.h"
#include "curriculum/MakerScript.h"
#include "db/Database.h"
#include "formats/Rtf.h"
#include "printing/ui/PrintJob.h"
#include "report/Render.h"
#include "report/Report.h"
#include "report/ReportPages.h"
#include "school/AppContext.h"
#include "shell/ui/MainMenu.h"
#include "shell/ui/MainWindow.h"
#include "ui/MessageDialog.h"
#include "ui/PleaseWait.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace printing::ui {

namespace {

const QString kNotFound = QStringLiteral("ไม่พบแฟ้มข้อมูล");

// Runs work; what fails in it is logged under `where` and told to the user.
void tellFailure(core::Prompter &prompter, const char *where, const std::function<void()> &work)
{
    // The work stops at the point of the throw, and whatever it had done by then stays done.
    // Exceptions of other types pass on to the caller.
    try {
        work();
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QLatin1String(where), e);
        prompter.warn(e.message());
    } catch (const core::UserError &e) {
        core::logCaught(lcPrintingUi, QLatin1String(where), e);
        prompter.warn(e.message());
    } catch (const report::Error &e) {
        core::logCaught(lcPrintingUi, QLatin1String(where), e);
        prompter.warn(e.message());
    }
}

// The item has no owner until setItem() hands it to a table.
QTableWidgetItem *cell(const QString &text, bool centred = true)
{
    auto *it = new QTableWidgetItem(text);
    if (centred)
        it->setTextAlignment(Qt::AlignCenter);
    return it;
}

QByteArray distributionBuiltInTemplate()
{
    // The template is compiled in as a resource; an empty array comes back when it cannot be
    // opened.
    QFile f(QStringLiteral(":/printing/GradeDistribution.fr3"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The printout's two datasets: the counted rows with each room's sums, and the heading.
void bindDistributionPrintout(report::Report &rep, const PrintContext &ctx, bool primary, const DistributionResult &result,
                              const DistributionRequest &request)
{
    const DistributionPrintRows rows = distributionPrintRows(result);
    const school::SchoolRecord &school = ctx.particulars();
    rep.bindDataset(QStringLiteral("ข้อมูลผลการเรียนรวมทุกวิชา"), std::make_shared<report::MemoryDataSource>(rows.fields, rows.rows));
    // The heading is a single row whose values are matched to the field names by position, so a
    // new field needs its value at the same place in the second list. The term is left empty for
    // the primary level, whose request still carries a term number.
    rep.bindDataset(QStringLiteral("หัวตาราง"),
                    std::make_shared<report::MemoryDataSource>(
                        QStringList{QStringLiteral("ปีการศึกษา"), QStringLiteral("ชื่อสถานศึกษา"), QStringLiteral("ตำแหน่งผู้บริหาร"),
                                    QStringLiteral("ชื่อผู้บริหาร"), QStringLiteral("ภาคเรียนที่"), QStringLiteral("ชั้น")},
                        QList<QVariantList>{{request.academicYear, school.name.trimmed(), school.st[9], school.st[7],
                                             primary ? QString() : QString::number(request.term),
                                             distributionTables(request).classCaption}}));
    // A long subject name shrinks within its row, also on a template stored before the built-in
    // one did so.
    rep.shrinkToFit(QStringLiteral("DSubject"));
    rep.setAppPath(ctx.appPath());
}

// The distribution last counted in a window, printed from its family (the level's own; the
// library shows only when the family has several templates).
class DistributionForm : public PrintForm {
public:
    DistributionForm(bool primary, const DistributionResult &result, const DistributionRequest &request)
        : m_primary(primary), m_result(result), m_request(request)
    {
    }

    // Family and seed folder both follow from the level, so primary and secondary templates are
    // kept apart.
    TemplateFamily family() const override { return {distributionFamily(m_primary), distributionFolder(m_primary)}; }
    QByteArray builtInTemplate() const override { return distributionBuiltInTemplate(); }
    void shapeRequest(PrintRequest &request) const override { request.pickAlways = false; }
    // The rows were counted when the window computed them.
    bool stage(PrintJob &job) override
    {
        (void)job;
        return true;
    }
    // Runs after the template choice, so the shrinking set by the binding applies to the template
    // that will be shown.
    report::Report &bind(PrintJob &job) override
    {
        bindDistributionPrintout(job.report, job.context, m_primary, m_result, m_request);
        return job.report;
    }

private:
    bool m_primary;
    // Both are references to the window's own members, not copies: the window must outlive the
    // form, and a new count must not replace them while a job runs.
    const DistributionResult &m_result;
    const DistributionRequest &m_request;
};

} // namespace

// The distribution window asks for this at each count, so it follows a change of year in the
// program; the summary window takes it once, as the first text of its year box.
QString chosenAcademicYear(const school::AppContext &app) { return app.academicYear().trimmed(); }

DistributionWindow::DistributionWindow(school::AppContext &app, bool primary, core::Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_app(app), m_prompter(prompter), m_primary(primary)
{
    setObjectName(primary ? ids::distribution::WindowA : ids::distribution::Window);
    // The window deletes itself when closed, so whoever opened it with new must not delete it or
    // use the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    buildMenus();
    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    v->addLayout(buildChoiceRow(central));
    v->addWidget(buildGrid(central));
    setCentralWidget(central);

    // saveResult() calls this with a proposed path and a filter; an empty answer means that the
    // user cancelled.
    m_chooseFile = [this](const QString &proposed, const QString &filter) {
        return QFileDialog::getSaveFileName(this, QString(), proposed, filter);
    };
}

void DistributionWindow::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("แฟ้ม"));
    file->addAction(QStringLiteral("แก้ไขแบบพิมพ์"), this, [this] { print(true); })->setObjectName(ids::distribution::Design);
    file->addAction(QStringLiteral("พิมพ์"), this, [this] { print(false); })->setObjectName(ids::distribution::Print);
    if (!m_primary) {
        // Levels B and C: the result saved as a workbook, a PDF of the printout or a CSV file,
        // and a workbook with a sheet for each room.
        QMenu *saveAs = file->addMenu(QStringLiteral("บันทึกเป็น"));
        saveAs->menuAction()->setObjectName(ids::distribution::SaveAs);
        saveAs->addAction(QStringLiteral("Excel"), this, [this] { saveResult(SaveKind::Workbook); })->setObjectName(ids::distribution::SaveExcel);
        saveAs->addAction(QStringLiteral("PDF"), this, [this] { saveResult(SaveKind::Pdf); })->setObjectName(ids::distribution::SavePdf);
        saveAs->addAction(QStringLiteral("CSV"), this, [this] { saveResult(SaveKind::Csv); })->setObjectName(ids::distribution::SaveCsv);
    }
    file->addSeparator();
    file->addAction(QStringLiteral("ออก"), this, &QWidget::close)->setObjectName(ids::distribution::Close);
    if (!m_primary) {
        QMenu *tools = menuBar()->addMenu(QStringLiteral("Tools"));
        tools->addAction(QStringLiteral("ส่งออกเป็น Excel ทุกห้องเรียน"), this, [this] { saveResult(SaveKind::WorkbookPerRoom); })
            ->setObjectName(ids::distribution::ExportRooms);
    }
}

// The class, the term (levels B and C), the extra filter and the commands.
QHBoxLayout *DistributionWindow::buildChoiceRow(QWidget *central)
{
    auto *top = new QHBoxLayout;
    auto *classGroup = new QGroupBox(QStringLiteral("ชั้น"), central);
    auto *cg = new QHBoxLayout(classGroup);
    m_class = new QComboBox(classGroup);
    m_class->setObjectName(ids::distribution::ClassBox);
    // The caption itself goes into the request as the class text, for example "ม.3" for the third
    // entry of the secondary window, so changing these captions changes what is counted.
    for (int g = 1; g <= 6; ++g)
        m_class->addItem((m_primary ? QStringLiteral("ป.%1") : QStringLiteral("ม.%1")).arg(g));
    cg->addWidget(m_class);
    top->addWidget(classGroup);

    m_termGroup = new QGroupBox(QStringLiteral("ภาคเรียน"), central);
    m_termGroup->setObjectName(ids::distribution::Terms);
    auto *tg = new QHBoxLayout(m_termGroup);
    m_term1 = new QRadioButton(QStringLiteral("1"), m_termGroup);
    m_term2 = new QRadioButton(QStringLiteral("2"), m_termGroup);
    // The term buttons are made for the primary level too, where their group is hidden, because
    // compute() reads them in either case. With this default a primary request carries term 2.
    m_term2->setChecked(true);
    tg->addWidget(m_term1);
    tg->addWidget(m_term2);
    top->addWidget(m_termGroup);
    m_termGroup->setVisible(!m_primary);

    m_filterGroup = new QGroupBox(QStringLiteral("ตัวกรอง Extra"), central);
    m_filterGroup->setObjectName(ids::distribution::FilterGroup);
    auto *fg = new QHBoxLayout(m_filterGroup);
    m_filter = new QComboBox(m_filterGroup);
    m_filter->setObjectName(ids::distribution::Filter);
    // The first entry is the same text that compute() puts in the request when the filter is
    // hidden; the two must stay equal.
    m_filter->addItems({QStringLiteral("ทั้งหมด"), QStringLiteral("ปรกติ"), QStringLiteral("LD")});
    fg->addWidget(m_filter);
    top->addWidget(m_filterGroup);
    m_filterGroup->setVisible(false); // shown when the class's student table has the LD marker

    auto *ok = new QPushButton(QStringLiteral("ตกลง"), central);
    ok->setObjectName(ids::distribution::Count);
    auto *printButton = new QPushButton(QStringLiteral("พิมพ์"), central);
    printButton->setObjectName(ids::distribution::PrintButton);
    auto *closeButton = new QPushButton(QStringLiteral("ปิด"), central);
    closeButton->setObjectName(ids::distribution::CloseButton);
    top->addWidget(ok);
    top->addWidget(printButton);
    top->addWidget(closeButton);
    top->addStretch();
    connect(ok, &QPushButton::clicked, this, &DistributionWindow::compute);
    connect(printButton, &QPushButton::clicked, this, [this] { print(false); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    // The activated signal comes from the user's choice, not from code that sets the box, and it
    // also comes when the same class is chosen again, which then counts afresh.
    connect(m_class, qOverload<int>(&QComboBox::activated), this, &DistributionWindow::compute);
    if (!m_primary) {
        // The clicked signal is not sent by setChecked(), so the default set above starts no count
        // while the window is being built.
        connect(m_term1, &QRadioButton::clicked, this, &DistributionWindow::compute);
        connect(m_term2, &QRadioButton::clicked, this, &DistributionWindow::compute);
    }
    return top;
}

QTableWidget *DistributionWindow::buildGrid(QWidget *central)
{
    m_grid = new QTableWidget(central);
    m_grid->setObjectName(ids::distribution::Grid);
    // A table made from no rows still gives the headings. The columns are set here once, and
    // fillGrid() changes just the rows.
    const DistributionTable empty = distributionTable({});
    m_grid->setColumnCount(int(empty.titles.size()));
    m_grid->setHorizontalHeaderLabels(empty.titles);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click on a heading sorts the rows by that column (again: the other way round); the totals
    // row stays last.
    m_grid->setSortingEnabled(false);
    // The table's own sorting would compare cell texts, putting "10" before "2", and would move
    // the totals row among the others. The clicks therefore go to sortBy(), which orders the
    // result's rows and fills the grid again.
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 shows no arrow; shownRows() likewise takes a negative column to mean the counted
    // order.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &DistributionWindow::sortBy);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    // This sets the mode of all columns, so it has to come before the exception for column 2 on
    // the next line, and the column count must already be set for that column to exist.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    return m_grid;
}

void DistributionWindow::compute()
{
    DistributionRequest r;
    r.academicYear = chosenAcademicYear(m_app);
    r.classText = m_class->currentText();
    // Reads as 2 unless the first button is checked, which is how the hidden buttons of the
    // primary level give 2.
    r.term = m_term1->isChecked() ? 1 : 2;
    db::Database &db = m_app.database();
    const DistributionTables tables = distributionTables(r);
    // The marker is looked up for both levels because the script below needs it; the filter box
    // depends on the level as well.
    const bool rankMemo = hasRankMemo(db, tables);
    const bool filterShown = !m_primary && rankMemo;
    m_filterGroup->setVisible(filterShown);
    // A hidden filter must not go on working. If "LD" was chosen for a class with the marker and
    // the next class has none, the box keeps its text but the request says "ทั้งหมด".
    r.filter = filterShown ? m_filter->currentText() : QStringLiteral("ทั้งหมด");
    try {
        // The script is saved before the count runs, and just when the subject table exists. It is
        // saved under the window's object name and its caption, trimmed because the distribution
        // captions end in blanks.
        if (!tables.subject.isEmpty() && db.tableExists(tables.subject))
            curriculum::MakerScript{m_app.appPath(), m_app.userGroup()}.save(objectName(), windowTitle().trimmed(),
                                                                            distributionScript(r, tables, rankMemo));
        DistributionResult out = runDistribution(db, r);
        // Leaving here keeps the earlier result and its request, so the grid and later prints
        // still belong to the last count that found data.
        if (!out.found) {
            m_prompter.inform(kNotFound);
            return;
        }
        // Result, request and flag change together, after the count has succeeded. Printing and
        // saving read the stored request rather than the boxes, so a class chosen later cannot put
        // a wrong heading over these rows.
        m_result = std::move(out);
        m_request = r;
        m_computed = true;
        // The sort column is kept between counts, so the new rows appear in the order the user
        // last chose.
        fillGrid();
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("DistributionWindow::compute"), e);
        m_prompter.warn(QStringLiteral("คำนวณไม่สำเร็จ\n") + e.message());
    }
}

void DistributionWindow::sortBy(int gridColumn)
{
    if (gridColumn < 0 || gridColumn >= m_grid->columnCount())
        return;
    // This must come before the column is stored, since it compares with the previous one.
    // Clicking column 3 for the first time gives ascending, a second click descending, a third
    // ascending again; a click on another column starts with ascending.
    m_sortDescending = gridColumn == m_sortColumn && !m_sortDescending;
    m_sortColumn = gridColumn;
    m_grid->horizontalHeader()->setSortIndicator(gridColumn, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    fillGrid();
}

QList<QVariantList> DistributionWindow::shownRows() const
{
    if (m_sortColumn < 0)
        return m_result.rows;
    // The grid's column number is turned into the result's own column through the same table
    // definition that made the headings, so the two stay in step. A sorted list is returned and
    // m_result keeps its counted order, which the printout and the PDF are given.
    return sortedDistributionRows(m_result.rows, distributionTable({}).columns.value(m_sortColumn), m_sortDescending);
}

void DistributionWindow::fillGrid()
{
    const DistributionTable t = distributionTable(shownRows());
    const int rows = int(t.rows.size());
    // Rows must exist before setItem() can fill them; rows left over from a longer result are
    // dropped here together with their cells.
    m_grid->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        // Relies on distributionTable() putting the totals last. With 12 rows, row 11 is the bold
        // one.
        const bool totals = r == rows - 1;
        for (int c = 0; c < t.rows[r].size(); ++c) {
            // Column 2 is the one that stretches in buildGrid(); its text stays at the left while
            // the others are centred.
            auto *it = cell(t.rows[r][c], c != 2);
            if (totals) {
                QFont f = it->font();
                f.setBold(true);
                it->setFont(f);
            }
            // The table takes over the item and deletes the one that was in the cell.
            m_grid->setItem(r, c, it);
        }
    }
}

void DistributionWindow::saveResult(SaveKind kind)
{
    if (!m_computed) {
        m_prompter.inform(QStringLiteral("ยังไม่ได้คำนวณ: กด ตกลง เพื่อคำนวณก่อน"));
        return;
    }
    // The proposed name describes the counted request. Class ม.2, term 1, year 2567 gives
    // "สรุปเกรด ม.2 เทอม 1 2567"; the primary level leaves the term out, and the export of every
    // room adds its own ending.
    QString name = QStringLiteral("สรุปเกรด %1").arg(m_request.classText);
    if (!m_primary)
        name += QStringLiteral(" เทอม %1").arg(m_request.term);
    name += QStringLiteral(" %1").arg(m_request.academicYear);
    // The entry is picked by int(kind), so the order here must match the values of SaveKind, and a
    // new kind needs its entry at the same position.
    const struct {
        const char *suffix, *filter;
    } kinds[] = {{".xlsx", "Excel (*.xlsx)"}, {".xlsx", "Excel (*.xlsx)"}, {".pdf", "PDF (*.pdf)"}, {".csv", "CSV (*.csv)"}};
    const auto &k = kinds[int(kind)];
    if (kind == SaveKind::WorkbookPerRoom)
        name += QStringLiteral(" ทุกห้องเรียน");
    // The folder and the name are joined without a separator, so appPath() has to end with one.
    QString path = m_chooseFile(m_app.appPath() + name + QLatin1String(k.suffix), QString::fromUtf8(k.filter));
    if (path.isEmpty())
        return;
    // A name typed as "grades" becomes "grades.xlsx", while "grades.XLSX" is left alone because
    // case is ignored.
    if (!path.endsWith(QLatin1String(k.suffix), Qt::CaseInsensitive))
        path += QLatin1String(k.suffix);
    tellFailure(m_prompter, "DistributionWindow::saveResult", [&] {
        switch (kind) {
        case SaveKind::Workbook:
        case SaveKind::WorkbookPerRoom:
            // Both workbook kinds write the rows in the order the grid shows; the last argument
            // asks for a sheet for each room.
            writeDistributionWorkbook(path, shownRows(), kind == SaveKind::WorkbookPerRoom);
            break;
        case SaveKind::Csv:
            writeDistributionCsv(path, shownRows());
            break;
        case SaveKind::Pdf: {
            report::Report rep;
            // The PDF is laid out from the built-in template without asking the store, so a
            // template the user designed does not change it. Loading comes before binding because
            // the binding also adjusts the loaded template.
            rep.loadXml(distributionBuiltInTemplate());
            bindDistributionPrintout(rep, m_app, m_primary, m_result, m_request);
            // Laid out as the printout is, the page total known before the footer is.
            report::ReportPages pages(rep);
            pages.open();
            report::exportPdf(pages, path, name);
            break;
        }
        }
        // Kept inside the guarded work so that it is reached just when writing did not throw.
        m_prompter.inform(QStringLiteral("บันทึกแฟ้มแล้ว\n") + QDir::toNativeSeparators(path));
    });
}

void DistributionWindow::print(bool design)
{
    // Without a count there is nothing to bind, so the command does nothing.
    if (!m_computed)
        return;
    DistributionForm form(m_primary, m_result, m_request);
    // Failures go to the window's prompter, so the form needs no message title. The form lives on
    // the stack and serves until this call returns.
    runPrintJob(form, {m_app, this, &m_prompter, design ? PrintAction::Design : PrintAction::Preview});
}

SummaryWindow::SummaryWindow(school::AppContext &app, bool characteristics, core::Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_app(app), m_prompter(prompter), m_characteristics(characteristics)
{
    setObjectName(characteristics ? ids::summary::CharacteristicsWindow : ids::summary::AveragesWindow);
    setAttribute(Qt::WA_DeleteOnClose);
    QMenu *file = menuBar()->addMenu(QStringLiteral("แฟ้ม"));
    QAction *calc = file->addAction(QStringLiteral("คำนวณ"), this, &SummaryWindow::compute);
    calc->setObjectName(ids::summary::Compute);
    file->addSeparator();
    QAction *quit = file->addAction(QStringLiteral("ออก"), this, &QWidget::close);
    quit->setObjectName(ids::summary::Close);
    QToolBar *bar = addToolBar(ids::summary::ToolBar);
    // The menu and the tool bar share the same actions, so a change to one of them shows in both
    // places.
    bar->addAction(calc);
    bar->addAction(quit);
    static const char *const levels[] = {"ประถมศึกษา", "มัธยมศึกษาตอนต้น", "มัธยมศึกษาตอนปลาย"};
    for (int i = 0; i < 3; ++i) {
        m_levels[i] = new QCheckBox(QString::fromUtf8(levels[i]), bar);
        // Names count from 1 while the array counts from 0: the primary box is m_levels[0] and
        // carries number 1. compute() passes the boxes on in this order.
        m_levels[i]->setObjectName(ids::summary::levelBox(i + 1));
        bar->addWidget(m_levels[i]);
    }
    m_levels[0]->setChecked(true);

    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    auto *title = new QHBoxLayout;
    auto *heading = new QLabel(characteristics ? QStringLiteral("ข้อมูลผลสัมฤทธิ์ทางการประเมินคุณลักษณะอันพึงประสงค์นักเรียน ปีการศึกษา")
                                              : QStringLiteral("ข้อมูลผลสัมฤทธิ์ทางการเรียนที่เป็นระดับผลการเรียนเฉลี่ย ปีการศึกษา"),
                              central);
    m_year = new QComboBox(central);
    m_year->setObjectName(ids::summary::Year);
    // The list is a convenience. Because the box can be edited, a year outside it, such as 2567,
    // can be typed or set as the current text; compute() checks whatever stands there.
    m_year->setEditable(true);
    for (int y = 2546; y <= 2560; ++y)
        m_year->addItem(QString::number(y));
    m_year->setCurrentText(chosenAcademicYear(app));
    title->addStretch();
    title->addWidget(heading);
    title->addWidget(m_year);
    title->addStretch();
    v->addLayout(title);
    for (const QString &t : {QStringLiteral("โรงเรียน") + app.particulars().name + QStringLiteral("    อำเภอ ") + app.particulars().st[4],
                             QStringLiteral("สำนักงานเขตพื้นที่การศึกษา ") + app.particulars().st[6]}) {
        auto *l = new QLabel(t, central);
        l->setAlignment(Qt::AlignCenter);
        v->addWidget(l);
    }
    m_grid = new QTableWidget(central);
    m_grid->setObjectName(ids::summary::Grid);
    // The note belongs to the characteristics window alone, and closeEvent() uses the presence of
    // this editor to decide whether there is something to save.
    if (characteristics) {
        m_note = new QTextEdit(central);
        m_note->setObjectName(ids::summary::Note);
        m_note->setMinimumHeight(220);
        // The note saved at an earlier closing comes first. The built-in text is used when there
        // is no file, and also when the file cannot be read, which is logged without a message so
        // that the window still opens.
        try {
            if (QFile::exists(noteFile()))
                formats::readRtfFile(noteFile(), *m_note->document());
            else
                m_note->setPlainText(characteristicsNoteText());
        } catch (const formats::ReadError &caught) {
            core::logCaught(lcPrintingUi, QStringLiteral("SummaryWindow::SummaryWindow"), caught);
            m_note->setPlainText(characteristicsNoteText());
        }
        v->addWidget(m_note);
        v->addWidget(new QLabel(QString(15, QLatin1Char(' ')) + QStringLiteral("2. ร้อยละของนักเรียนที่ผ่านเกณฑ์การประเมิน"), central));
        // Column 0 holds the class, and the last column, for remarks, is filled with empty cells
        // by compute().
        m_grid->setColumnCount(4);
        m_grid->setHorizontalHeaderLabels({QStringLiteral("ชั้น"), QStringLiteral("ร้อยละของจำนวนนักเรียนที่ผ่านเกณฑ์การประเมิน"),
                                           QStringLiteral("นักเรียนที่ได้รับการประเมิน"), QStringLiteral("หมายเหตุ")});
    } else {
        // The class level and four bands of averages; the bands take their values in the order
        // that gpaBands() returns them.
        m_grid->setColumnCount(5);
        m_grid->setHorizontalHeaderLabels({QStringLiteral("ระดับชั้น"), QStringLiteral("0.00-1.50\n(ควรปรับปรุง)"),
                                           QStringLiteral("1.51-2.50\n(พอใช้)"), QStringLiteral("2.51-3.50\n(ดี)"),
                                           QStringLiteral("3.51-4.00\n(ดีมาก)")});
    }
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    v->addWidget(m_grid);
    setCentralWidget(central);
}

// Reading and writing share this path. The "Report" folder may not exist yet; closeEvent() creates
// it before it writes.
QString SummaryWindow::noteFile() const { return m_app.appPath() + QStringLiteral("Report/Sh_ReportH00.Rtf"); }

void SummaryWindow::compute()
{
    // The year as every Buddhist-era year is read: Thai digits and pasted blanks give it, and the
    // box shows it as read; a Christian year or a word is refused.
    const QString typed = m_year->currentText();
    const core::ReadValue read = core::readBuddhistYear(typed);
    // An empty box and an unusable year get different messages, and in both cases the grid keeps
    // what it showed.
    if (read.blank || !read.ok()) {
        m_prompter.warn(read.blank ? QStringLiteral("ใส่ปีการศึกษา พ.ศ. เช่น 2567")
                                   : QStringLiteral("ปีการศึกษา %1 %2").arg(core::trimControl(typed), read.refusal));
        return;
    }
    m_year->setCurrentText(read.text);
    // Converted from the text as read, not as typed: "๒๕๖๗" has already become "2567" here, which
    // toInt() can take.
    const int year = read.text.toInt();
    const QList<ClassSlot> classList = classSlots(m_levels[0]->isChecked(), m_levels[1]->isChecked(), m_levels[2]->isChecked());
    QList<SlotRow> rows;
    // The waiting box lives inside the try block, so when the database fails it is destroyed
    // before the handler shows its message and does not stand in front of it.
    try {
        ::ui::PleaseWait wait(this);
        rows = m_characteristics ? characteristics(m_app.database(), year, classList, &wait) : gpaBands(m_app.database(), year, classList, &wait);
        wait.end();
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("SummaryWindow::compute"), e);
        m_prompter.warn(QStringLiteral("คำนวณไม่สำเร็จ\n") + e.message());
        // The grid has not been touched yet, so the previous figures stay on show after a failure.
        return;
    }
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        m_grid->setItem(r, 0, cell(rows[r].label));
        // Column 0 is taken by the label, so value c goes to column c + 1; four bands fill columns
        // 1 to 4.
        for (int c = 0; c < rows[r].values.size(); ++c)
            m_grid->setItem(r, c + 1, cell(rows[r].values[c]));
        if (m_characteristics)
            m_grid->setItem(r, 3, cell(QString()));
    }
}

void SummaryWindow::closeEvent(QCloseEvent *event)
{
    // The note is written at each closing, changed or not. After the first closing the file
    // therefore exists, and later windows read it instead of the built-in text, so a change to
    // that text does not reach a school that already has the file.
    if (m_note) {
        QDir().mkpath(m_app.appPath() + QStringLiteral("Report"));
        // A failed save is told to the user but does not keep the window open.
        try {
            formats::writeRtfFile(noteFile(), *m_note->document());
        } catch (const std::exception &caught) {
            core::logCaught(lcPrintingUi, QStringLiteral("SummaryWindow::closeEvent"), caught);
            m_prompter.warn(QStringLiteral("บันทึกเกณฑ์การประเมินลงแฟ้ม %1 ไม่ได้").arg(noteFile()));
        }
    }
    // The base class accepts the event, and the window is then deleted, so the note has to be
    // written before this call.
    QMainWindow::closeEvent(event);
}

void installSideReports(shell::MainWindow &main)
{
    shell::MainWindow *m = &main;
    // The windows keep a reference to this prompter and live on after this function returns, so it
    // must be static.
    static ::ui::MessagePrompter prompter;
    // The commands run long after this function has ended, so they hold copies of this helper and
    // of the pointer rather than references to locals. The main window itself has to outlive them.
    const auto open = [m](QMainWindow *w, const QString &caption) {
        w->setWindowTitle(caption);
        m->openChild(w, w->menuBar());
    };
    // Each use of a command makes a new window with its own result; the flag passed here is true
    // for the primary level.
    main.setCommand(shell::menu::PrimaryAchievement, [m, open] {
        open(new DistributionWindow(m->context(), true, prompter), QStringLiteral("ข้อมูลผลสัมฤทธิ์ทางการเรียนที่เป็นระดับผลการเรียน            "));
    });
    main.setCommand(shell::menu::SecondaryAchievement, [m, open] {
        open(new DistributionWindow(m->context(), false, prompter), QStringLiteral("ข้อมูลผลสัมฤทธิ์ทางการเรียนที่เป็นระดับผลการเรียน            "));
    });
    // For the summary window the flag means characteristics, not the level, so false opens the
    // averages.
    main.setCommand(shell::menu::PrimaryGradeAverages, [m, open] {
        open(new SummaryWindow(m->context(), false, prompter), QStringLiteral("ข้อมูลผลสัมฤทธิ์ทางการเรียนที่เป็นระดับผลการเรียนเฉลี่ย"));
    });
    main.setCommand(shell::menu::PrimaryCharacteristics, [m, open] {
        open(new SummaryWindow(m->context(), true, prompter), QStringLiteral("ข้อมูลการประเมินคุณลักษณะอันพึงประสงค์นักเรียน"));
    });
}

} // namespace printing::ui
