#include "printing/ui/SideReportWindows.h"
#include "printing/ui/PrintingIds.h"
#include "printing/ui/Log.h"

#include "core/Feedback.h"
#include "core/FormatFloat.h"
#include "curriculum/MakerScript.h"
#include "db/Database.h"
#include "exchange/Rtf.h"
#include "printing/ui/PrintCall.h"
#include "report/Report.h"
#include "school/AppContext.h"
#include "shell/ui/MainWindow.h"
#include "shell/ui/MainMenu.h"
#include "ui/MessageDialog.h"
#include "ui/PleaseWait.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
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

// Grid columns of the distribution: result column, heading.
struct GridColumn {
    const char *field, *title;
};
const GridColumn kDistributionColumns[] = {
    {"Room", "ห้อง"}, {"EDCODE", "รหัส"}, {"DEST", "วิชา"}, {"Status", "ประเภท"},
    {"H4", "ผลการเรียน\n4"}, {"G35", "ผลการเรียน\n3.5"}, {"F3", "ผลการเรียน\n3"}, {"E25", "ผลการเรียน\n2.5"},
    {"D2", "ผลการเรียน\n2"}, {"C15", "ผลการเรียน\n1.5"}, {"B1", "ผลการเรียน\n1"}, {"A0", "ผลการเรียน\n0"},
    {"w", "ผลการเรียน\nร"}, {"x", "ผลการเรียน\nมส"}, {"oth", "ผลการเรียน\nอื่นๆ"}, {"S", "นักเรียนรวม"},
    {"S34", "ผลการเรียน 3 ขึ้นไป\nจำนวน"}, {"S34Percent", "ผลการเรียน 3 ขึ้นไป\nร้อยละ"},
};

QTableWidgetItem *cell(const QString &text, bool centred = true)
{
    auto *it = new QTableWidgetItem(text);
    if (centred)
        it->setTextAlignment(Qt::AlignCenter);
    return it;
}

QString blankZero(const QVariant &v) { return v.toLongLong() == 0 ? QString() : core::FormatFloat(QStringLiteral(",0"), v.toDouble()); }

} // namespace

QString chosenAcademicYear(const school::AppContext &app) { return app.academicYear().trimmed(); }

DistributionWindow::DistributionWindow(school::AppContext &app, bool primary, core::Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), m_app(app), m_prompter(prompter), m_primary(primary)
{
    setObjectName(primary ? ids::distribution::WindowA : ids::distribution::Window);
    setAttribute(Qt::WA_DeleteOnClose);
    QMenu *file = menuBar()->addMenu(QStringLiteral("แฟ้ม"));
    file->addAction(QStringLiteral("แก้ไขแบบพิมพ์"), this, [this] { print(true); })->setObjectName(ids::distribution::Design);
    file->addAction(QStringLiteral("พิมพ์"), this, [this] { print(false); })->setObjectName(ids::distribution::Print);
    file->addSeparator();
    file->addAction(QStringLiteral("ออก"), this, &QWidget::close)->setObjectName(ids::distribution::Close);

    auto *central = new QWidget(this);
    auto *v = new QVBoxLayout(central);
    auto *top = new QHBoxLayout;
    auto *classGroup = new QGroupBox(QStringLiteral("ชั้น"), central);
    auto *cg = new QHBoxLayout(classGroup);
    m_class = new QComboBox(classGroup);
    m_class->setObjectName(ids::distribution::ClassBox);
    for (int g = 1; g <= 6; ++g)
        m_class->addItem((primary ? QStringLiteral("ป.%1") : QStringLiteral("ม.%1")).arg(g));
    cg->addWidget(m_class);
    top->addWidget(classGroup);

    m_termGroup = new QGroupBox(QStringLiteral("ภาคเรียน"), central);
    m_termGroup->setObjectName(ids::distribution::Terms);
    auto *tg = new QHBoxLayout(m_termGroup);
    m_term1 = new QRadioButton(QStringLiteral("1"), m_termGroup);
    m_term2 = new QRadioButton(QStringLiteral("2"), m_termGroup);
    m_term2->setChecked(true);
    tg->addWidget(m_term1);
    tg->addWidget(m_term2);
    top->addWidget(m_termGroup);
    m_termGroup->setVisible(!primary);

    m_filterGroup = new QGroupBox(QStringLiteral("ตัวกรอง Extra"), central);
    m_filterGroup->setObjectName(ids::distribution::FilterGroup);
    auto *fg = new QHBoxLayout(m_filterGroup);
    m_filter = new QComboBox(m_filterGroup);
    m_filter->setObjectName(ids::distribution::Filter);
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
    v->addLayout(top);

    m_grid = new QTableWidget(central);
    m_grid->setObjectName(ids::distribution::Grid);
    m_grid->setColumnCount(int(std::size(kDistributionColumns)));
    QStringList titles;
    for (const GridColumn &c : kDistributionColumns)
        titles << QString::fromUtf8(c.title);
    m_grid->setHorizontalHeaderLabels(titles);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSortingEnabled(false);
    m_grid->verticalHeader()->setDefaultSectionSize(24);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    v->addWidget(m_grid);
    setCentralWidget(central);

    connect(ok, &QPushButton::clicked, this, &DistributionWindow::compute);
    connect(printButton, &QPushButton::clicked, this, [this] { print(false); });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_class, qOverload<int>(&QComboBox::activated), this, &DistributionWindow::compute);
    if (!primary) {
        connect(m_term1, &QRadioButton::clicked, this, &DistributionWindow::compute);
        connect(m_term2, &QRadioButton::clicked, this, &DistributionWindow::compute);
    }
}

void DistributionWindow::compute()
{
    DistributionRequest r;
    r.academicYear = chosenAcademicYear(m_app);
    r.classText = m_class->currentText();
    r.term = m_term1->isChecked() ? 1 : 2;
    db::Database &db = m_app.database();
    const DistributionTables tables = distributionTables(r);
    const bool rankMemo = hasRankMemo(db, tables);
    const bool filterShown = !m_primary && rankMemo;
    m_filterGroup->setVisible(filterShown);
    r.filter = filterShown ? m_filter->currentText() : QStringLiteral("ทั้งหมด");
    try {
        if (!tables.subject.isEmpty() && db.tableExists(tables.subject))
            curriculum::MakerScript{m_app.appPath(), m_app.userGroup()}.save(objectName(), windowTitle().trimmed(),
                                                                            distributionScript(r, tables, rankMemo));
        DistributionResult out = runDistribution(db, r);
        if (!out.found) {
            m_prompter.inform(kNotFound);
            return;
        }
        m_result = std::move(out);
        m_request = r;
        m_computed = true;
        fillGrid();
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("DistributionWindow::compute"), e);
        m_prompter.warn(QStringLiteral("คำนวณไม่สำเร็จ\n") + e.message());
    }
}

void DistributionWindow::fillGrid()
{
    const QStringList fields = distributionColumns();
    const int rows = int(m_result.rows.size());
    m_grid->setRowCount(rows + 1);
    qint64 sums[std::size(kDistributionColumns)] = {};
    for (int r = 0; r < rows; ++r) {
        const QVariantList &row = m_result.rows[r];
        const bool total = row.value(0).toString() == QStringLiteral("ทั้งหมด");
        for (int c = 0; c < int(std::size(kDistributionColumns)); ++c) {
            const int f = int(fields.indexOf(QLatin1String(kDistributionColumns[c].field)));
            const QVariant v = row.value(f);
            QString text;
            if (c < 4)
                text = v.toString();
            else if (c == int(std::size(kDistributionColumns)) - 1)
                text = core::FormatFloat(QStringLiteral(",0.00"), v.toDouble());
            else {
                text = blankZero(v);
                if (total)
                    sums[c] += v.toLongLong();
            }
            m_grid->setItem(r, c, cell(text, c != 2));
        }
    }
    // The summary row: the subjects' totals over all rooms.
    m_grid->setItem(rows, 0, cell(QStringLiteral("รวม")));
    for (int c = 1; c < int(std::size(kDistributionColumns)); ++c) {
        const bool sum = c >= 4 && c < int(std::size(kDistributionColumns)) - 1;
        auto *it = cell(sum ? blankZero(sums[c]) : QString());
        QFont f = it->font();
        f.setBold(true);
        it->setFont(f);
        m_grid->setItem(rows, c, it);
    }
}

void DistributionWindow::print(bool design)
{
    if (!m_computed)
        return;
    // The family of this window, set now (never left over from another window).
    PrintRequest request = printRequest(m_app, distributionFamily(m_primary));
    request.templates.folder = distributionFolder(m_primary);
    request.action = design ? PrintAction::Design : PrintAction::Preview;
    request.pickAlways = false;
    const DistributionTables tables = distributionTables(m_request);
    try {
        report::Report rep;
        QFile f(QStringLiteral(":/printing/GradeDistribution.fr3"));
        if (f.open(QIODevice::ReadOnly))
            rep.loadXml(f.readAll());
        const LoadOutcome loaded = loadTemplate(m_app.database(), request, rep, this);
        if (!loaded.loaded)
            return;
        QStringList fields = distributionColumns();
        for (const char *c : {"A0", "B1", "C15", "D2", "E25", "F3", "G35", "H4"})
            fields << QLatin1String(c) + QStringLiteral("T");
        fields << QStringLiteral("TotalT") << QStringLiteral("S3T") << QStringLiteral("PctT");
        QList<QVariantList> rows;
        for (QVariantList r : m_result.rows) {
            qint64 total = 0;
            for (int i = 4; i < 12; ++i) {
                total += r.value(i).toLongLong();
                r << blankZero(r.value(i));
            }
            const qint64 up = r.value(9).toLongLong() + r.value(10).toLongLong() + r.value(11).toLongLong();
            r << blankZero(total) << blankZero(up) << (total == 0 ? QString() : QString::number(up * 100.0 / double(total), 'f', 2));
            rows << r;
        }
        rep.bindDataset(QStringLiteral("ข้อมูลผลการเรียนรวมทุกวิชา"), std::make_shared<report::MemoryDataSource>(fields, rows));
        rep.bindDataset(QStringLiteral("หัวตาราง"),
                        std::make_shared<report::MemoryDataSource>(
                            QStringList{QStringLiteral("ปีการศึกษา"), QStringLiteral("ชื่อสถานศึกษา"), QStringLiteral("ตำแหน่งผู้บริหาร"),
                                        QStringLiteral("ชื่อผู้บริหาร"), QStringLiteral("ภาคเรียนที่"), QStringLiteral("ชั้น")},
                            QList<QVariantList>{{m_request.academicYear, m_app.particulars().name.trimmed(), m_app.particulars().st[9], m_app.particulars().st[7],
                                                 m_primary ? QString() : QString::number(m_request.term), tables.classCaption}}));
        rep.setAppPath(m_app.appPath());
        showOrDesign(m_app.database(), request, rep, this, loaded);
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("DistributionWindow::print"), e);
        m_prompter.warn(e.message());
    } catch (const report::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("DistributionWindow::print"), e);
        m_prompter.warn(e.message());
    }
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
    bar->addAction(calc);
    bar->addAction(quit);
    static const char *const levels[] = {"ประถมศึกษา", "มัธยมศึกษาตอนต้น", "มัธยมศึกษาตอนปลาย"};
    for (int i = 0; i < 3; ++i) {
        m_levels[i] = new QCheckBox(QString::fromUtf8(levels[i]), bar);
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
    if (characteristics) {
        m_note = new QTextEdit(central);
        m_note->setObjectName(ids::summary::Note);
        m_note->setMinimumHeight(220);
        try {
            if (QFile::exists(noteFile()))
                exchange::readRtfFile(noteFile(), *m_note->document());
            else
                m_note->setPlainText(characteristicsNoteText());
        } catch (const exchange::ReadError &caught) {
            core::logCaught(lcPrintingUi, QStringLiteral("SummaryWindow::SummaryWindow"), caught);
            m_note->setPlainText(characteristicsNoteText());
        }
        v->addWidget(m_note);
        v->addWidget(new QLabel(QString(15, QLatin1Char(' ')) + QStringLiteral("2. ร้อยละของนักเรียนที่ผ่านเกณฑ์การประเมิน"), central));
        m_grid->setColumnCount(3);
        m_grid->setHorizontalHeaderLabels({QStringLiteral("ชั้น"), QStringLiteral("ร้อยละของจำนวนนักเรียนที่ผ่านเกณฑ์การประเมิน"),
                                           QStringLiteral("หมายเหตุ")});
    } else {
        m_grid->setColumnCount(5);
        m_grid->setHorizontalHeaderLabels({QStringLiteral("ระดับชั้น"), QStringLiteral("0.00-1.50\n(ควรปรับปรุง)"),
                                           QStringLiteral("1.51-2.50\n(พอใช้)"), QStringLiteral("2.51-3.50\n(ดี)"),
                                           QStringLiteral("3.51-4.00\n(ดีมาก)")});
    }
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    v->addWidget(m_grid);
    setCentralWidget(central);
}

QString SummaryWindow::noteFile() const { return m_app.appPath() + QStringLiteral("Report/Sh_ReportH00.Rtf"); }

void SummaryWindow::compute()
{
    bool ok = false;
    const int year = m_year->currentText().trimmed().toInt(&ok);
    if (!ok) {
        m_prompter.warn(QStringLiteral("ปีการศึกษาต้องเป็นตัวเลข"));
        return;
    }
    const QList<ClassSlot> classList = classSlots(m_levels[0]->isChecked(), m_levels[1]->isChecked(), m_levels[2]->isChecked());
    QList<SlotRow> rows;
    try {
        ::ui::PleaseWait wait(this);
        rows = m_characteristics ? characteristics(m_app.database(), year, classList, &wait) : gpaBands(m_app.database(), year, classList, &wait);
        wait.end();
    } catch (const db::Error &e) {
        core::logCaught(lcPrintingUi, QStringLiteral("SummaryWindow::compute"), e);
        m_prompter.warn(QStringLiteral("คำนวณไม่สำเร็จ\n") + e.message());
        return;
    }
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        m_grid->setItem(r, 0, cell(rows[r].label));
        for (int c = 0; c < rows[r].values.size(); ++c)
            m_grid->setItem(r, c + 1, cell(rows[r].values[c]));
        if (m_characteristics)
            m_grid->setItem(r, 2, cell(QString()));
    }
}

void SummaryWindow::closeEvent(QCloseEvent *event)
{
    if (m_note) {
        QDir().mkpath(m_app.appPath() + QStringLiteral("Report"));
        try {
            exchange::writeRtfFile(noteFile(), *m_note->document());
        } catch (const std::exception &caught) {
            core::logCaught(lcPrintingUi, QStringLiteral("SummaryWindow::closeEvent"), caught);
            m_prompter.warn(QStringLiteral("บันทึกเกณฑ์การประเมินลงแฟ้ม %1 ไม่ได้").arg(noteFile()));
        }
    }
    QMainWindow::closeEvent(event);
}

void installSideReports(shell::MainWindow &main)
{
    shell::MainWindow *m = &main;
    static ::ui::MessagePrompter prompter;
    const auto open = [m](QMainWindow *w, const QString &caption) {
        w->setWindowTitle(caption);
        m->openChild(w, w->menuBar());
    };
    main.setCommand(shell::menu::PrimaryAchievement, [m, open] {
        open(new DistributionWindow(m->context(), true, prompter), QStringLiteral("ข้อมูลผลสัมฤทธิ์ทางการเรียนที่เป็นระดับผลการเรียน            "));
    });
    main.setCommand(shell::menu::SecondaryAchievement, [m, open] {
        open(new DistributionWindow(m->context(), false, prompter), QStringLiteral("ข้อมูลผลสัมฤทธิ์ทางการเรียนที่เป็นระดับผลการเรียน            "));
    });
    main.setCommand(shell::menu::PrimaryGradeAverages, [m, open] {
        open(new SummaryWindow(m->context(), false, prompter), QStringLiteral("ข้อมูลผลสัมฤทธิ์ทางการเรียนที่เป็นระดับผลการเรียนเฉลี่ย"));
    });
    main.setCommand(shell::menu::PrimaryCharacteristics, [m, open] {
        open(new SummaryWindow(m->context(), true, prompter), QStringLiteral("ข้อมูลการประเมินคุณลักษณะอันพึงประสงค์นักเรียน"));
    });
}

} // namespace printing::ui
