#include "record/ui/RecordWindow.h"
#include "record/ui/Log.h"

#include "classwin/Students.h"
#include "classwin/ui/ClassWindow.h"
#include "classwin/ui/ParticularWatch.h"
#include "classwin/ui/StudentCommands.h"
#include "core/Feedback.h"
#include "curriculum/GradePoints.h"
#include "curriculum/ui/GridParts.h"
#include "printing/Pp1Print.h"
#include "printing/ui/Pp1Commands.h"
#include "curriculum/ui/PlanWindows.h"
#include "curriculum/ui/SubjectTemplateEditor.h"
#include "formats/Rtf.h"
#include "record/GradeRules.h"
#include "record/RecordKeys.h"
#include "record/RichRemark.h"
#include "record/ui/FormParts.h"
#include "record/ui/RecordGrid.h"
#include "record/ui/ScoreWindow.h"
#include "record/ui/TermPages.h"
#include "record/ui/PhotoDialog.h"
#include "record/ui/RemarkEditor.h"
#include "record/ui/ChoiceDialog.h"
#include "record/RecordMenus.h"
#include "record/RecordWindowIds.h"
#include "record/CaptionStore.h"
#include "record/ui/CaptionDialog.h"
#include <QPlainTextEdit>
#include "curriculum/ui/CurriculumCommands.h"
#include "school/AppContext.h"
#include "ui/DatePicker.h"
#include "ui/FieldLink.h"
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace record {

namespace ids = recordwindow;

namespace {

// The curriculum windows in choosing mode.
Pickers curriculumPickers()
{
    Pickers p;
    p.subject = [](QWidget *owner, db::Database &db, const curriculum::Cohort &cohort,
                   const SubjectPick &pick) -> std::optional<QVariantMap> {
        curriculum::ui::TemplatePick t;
        t.plan = pick.plan;
        t.planName = pick.planName;
        t.group = pick.kind;
        t.caption = pick.caption;
        t.classFilter = pick.classText;
        t.locateField = pick.locateField;
        t.locateValue = pick.locateValue;
        const auto chosen = curriculum::ui::SubjectTemplateEditor::choose(owner, db, cohort, t);
        if (!chosen)
            return std::nullopt;
        return QVariantMap{{QStringLiteral("Class"), chosen->cls},         {QStringLiteral("Term"), chosen->term},
                           {QStringLiteral("EDCODE"), chosen->edcode},     {QStringLiteral("DESCODE"), chosen->descode},
                           {QStringLiteral("Dest"), chosen->dest},         {QStringLiteral("Status"), chosen->status},
                           {QStringLiteral("EDUNIT"), chosen->unit}};
    };
    p.area = [](QWidget *owner, db::Database &db, const curriculum::Cohort &cohort,
                const AreaPick &pick) -> std::optional<QVariantMap> {
        // Every learning-area row of every plan, as the sort-number column offers them.
        const auto code = curriculum::ui::LearningAreaWindow::chooseArea(owner, db, cohort, pick.locateCode, false);
        if (!code)
            return std::nullopt;
        return QVariantMap{{QStringLiteral("EDCODE"), *code}};
    };
    return p;
}

Pickers &pickers()
{
    static Pickers p = curriculumPickers();
    return p;
}

// The PP1 transcript of the window's one student.
RecordWindow::PrintFunction &printFunction()
{
    static RecordWindow::PrintFunction f = [](RecordWindow &w, const QString &pages, const QString &copies) {
        RecordData &d = w.data();
        printing::ui::printPp1Student(w.classWindow().app(), d.cohort().shellLevel(), d.cohort().year,
                                      d.students().field(QStringLiteral("SCLINK")).asString(), pages, copies, &w);
    };
    return f;
}

const char *const kStyle = R"(
QWidget#paper { background: white; }
QWidget#paper QLabel { color: black; background: transparent; }
QWidget#paper QLabel[cell="true"] { border: 1px solid #333; background: #eef1f6; padding: 0px 2px; }
QWidget#paper QLabel[group="true"] { border: 1px solid #333; background: #fbf6e6; padding: 0px 2px; }
QWidget#paper QLabel[title="true"] { font-weight: bold; }
QWidget#paper QLineEdit { border: none; border-bottom: 1px dotted #555; background: transparent; color: #00007f; }
QWidget#paper QLineEdit:focus { background: #fff8c8; }
QWidget#paper QComboBox { border: none; border-bottom: 1px dotted #555; background: transparent; color: #00007f; }
QWidget#paper QFrame[box="true"] { border: 1px solid #333; }
QWidget#paper QTableView { border: 1px solid #333; gridline-color: #999; background: white; color: #00007f;
                           selection-background-color: #c8dcff; selection-color: black; }
QWidget#paper QTextEdit { border: 1px solid #333; background: white; }
)";

QString gradeHeading(int g)
{
    return QStringLiteral("ป.%1  ปีการศึกษา").arg(g);
}

// Controls of the exit and Enter handlers.
// The particulars of the front page: document numbers, enrolment, the student, the parents.
const QStringList &particulars()
{
    static const QStringList l = {ids::FrontBookBox,       ids::FrontNumberBox,     ids::StartDateBox,
                                  ids::FormerSchoolBox,    ids::FormerProvinceBox,  ids::FormerClassBox,
                                  ids::TitleBox,           ids::FirstNameBox,       ids::SurnameBox,
                                  ids::StudentNumberBox,   ids::IdCardBox,          ids::BirthDayBox,
                                  ids::BirthMonthBox,      ids::BirthYearBox,       ids::SexBox,
                                  ids::NationalityBox,     ids::ReligionBox,        ids::FatherTitleBox,
                                  ids::FatherFirstNameBox, ids::FatherSurnameBox,   ids::MotherTitleBox,
                                  ids::MotherFirstNameBox, ids::MotherSurnameBox};
    return l;
}
// The summary of assessments and decisions, graduation and leaving.
const QStringList &summary()
{
    static const QStringList l = {ids::BasicSubjectsResultBox, ids::BasicSubjectsDecisionBox, ids::ReadingResultBox,
                                  ids::ReadingDecisionBox,     ids::CharacterResultBox,       ids::CharacterDecisionBox,
                                  ids::ActivitiesResultBox,    ids::ActivitiesDecisionBox,    ids::FinishDateBox,
                                  ids::LeavingDateBox,         ids::LeavingReasonBox};
    return l;
}
const QStringList &particularsExits()
{
    static const QStringList l = particulars() + summary() + QStringList{ids::TestPercentBox};
    return l;
}
const QStringList &yearExits()
{
    // Every front year box; of the back page those of ป.2, ป.4 and ป.6.
    static const QStringList l = [] {
        QStringList years;
        for (const QLatin1String box : ids::FrontYearBoxes)
            years << box;
        return years << ids::BackYearBoxes[1] << ids::BackYearBoxes[3] << ids::BackYearBoxes[5];
    }();
    return l;
}
const QStringList &weightExits()
{
    static const QStringList l = {ids::SchoolPercentBox,   ids::SchoolShareBox,     ids::TestShareBox,
                                  ids::FinalGradeBox,      ids::FrontTotalUnitsBox, ids::FrontTotalGradeBox,
                                  ids::BackTotalUnitsBox,  ids::BackTotalGradeBox};
    return l;
}
const QStringList &particularsEnters()
{
    // Also every year box and the weighting but the test share (which has its own Enter).
    static const QStringList l = [] {
        QStringList enters = particulars() + summary();
        for (const QLatin1String box : ids::FrontYearBoxes)
            enters << box;
        for (const QLatin1String box : ids::BackYearBoxes)
            enters << box;
        return enters << ids::SchoolPercentBox << ids::SchoolShareBox << ids::FinalGradeBox << ids::TestPercentBox;
    }();
    return l;
}

} // namespace

// ---------------------------------------------------------------- construction

RecordWindow::RecordWindow(classwin::ClassWindow &classWindow, QWidget *parent)
    : QDialog(parent), m_class(classWindow)
{
    setObjectName(ids::WindowPrefix + classWindow.level().letter());
    // Design sizes are for 96 pixels per inch.
    m_scale = screen() ? screen()->logicalDotsPerInch() / 96.0 : 1.0;
    m_codeWidth = px(60);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    ClassData cd;
    cd.students = &classWindow.students();
    cd.onet = classWindow.dataset(QStringLiteral("Table2"));
    cd.photo = classWindow.dataset(QStringLiteral("TableSubPicture"));
    m_data = std::make_unique<RecordData>(classWindow.app(), classWindow.cohort(), cd, classWindow.prompter());
    setWindowTitle(m_data->level().windowCaption());
    // New students through the class window's own command (plan choice, search bar, detail rows).
    if (auto *commands = classWindow.findChild<classwin::StudentCommands *>(QStringLiteral("StudentCommands")))
        m_data->setStudentAdder([commands] { return commands->newStudent(); });
    m_data->setPlanChooser([this](const QList<std::pair<QString, QString>> &) -> std::optional<std::pair<QString, QString>> {
        const auto plan = curriculum::ui::PlanWindow::choose(this, m_data->database(), m_data->cohort(), false);
        if (!plan)
            return std::nullopt;
        return std::pair{plan->code, plan->name};
    });

    setStyleSheet(QLatin1String(kStyle));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(buildTopBar());
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(ids::Pages);
    QWidget *front = nullptr;
    QWidget *back = nullptr;
    if (level().isPrimary()) {
        front = buildFrontPage();
        back = buildBackPage();
    } else {
        m_termFront = new TermFrontPage(*this, level());
        front = m_termFront;
        back = new TermBackPage(*this, level());
    }
    QWidget *pageWidgets[2] = {front, back};
    const QLatin1String tabNames[2] = {ids::FrontPage, ids::BackPage};
    for (int i = 0; i < 2; ++i) {
        m_scroll[i] = new QScrollArea;
        m_scroll[i]->setObjectName(tabNames[i]);
        m_scroll[i]->setWidgetResizable(true);
        m_scroll[i]->setWidget(pageWidgets[i]);
        m_scroll[i]->setStyleSheet(QStringLiteral("QScrollArea { background: #7a8696; }"));
        m_pages->addWidget(m_scroll[i]);
    }
    layout->addWidget(m_pages, 1);

    bindStudentControls();
    // The field menu on the right button (the controls' own context menus give way to it).
    QList<QWidget *> wired;
    for (QWidget *w : std::as_const(m_controls))
        if (wiringOf(w))
            wired << w;
    for (QWidget *w : wired) {
        w->setContextMenuPolicy(Qt::NoContextMenu);
        w->installEventFilter(this);
    }
    for (int n = 1; n <= 20; ++n)
        if (m_grids[n - 1] && (n != 19 || !level().isPrimary()))
            m_grids[n - 1]->viewport()->installEventFilter(this);
    // The caption editor on the form's own texts.
    for (const QString &name : captionControls(level().code()))
        if (QWidget *w = control(name))
            w->installEventFilter(this);
    connect(m_data.get(), &RecordData::refreshed, this, [this] { showLinkedTexts(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Leaving a subject grid (or the cell editor inside it) saves the views.
        if (!old || !isVisible() || m_closing)
            return;
        for (int n = 1; n <= 12; ++n) {
            RecordGrid *g = m_grids[n - 1];
            if (!g)
                continue;
            if ((old == g || g->isAncestorOf(old)) && !(now && (now == g || g->isAncestorOf(now)))) {
                guarded([this] { m_data->saveViews(); });
                return;
            }
        }
    });

    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    const int width = qMax(1208, px(1208));
    ::ui::resizeToScreen(this, QSize(width, px(860)));
    // The smallest size shows both pages without cutting a column off.
    setMinimumSize(1208, 680);
}

RecordWindow::~RecordWindow()
{
    disconnect(qApp, nullptr, this, nullptr);
    // The grids' models go before the views they show.
    for (RecordGrid *g : m_grids)
        delete g;
}

QWidget *RecordWindow::gridNavigator(RecordGrid *grid)
{
    auto *nav = new curriculum::ui::Navigator;
    nav->setObjectName(ids::GridNavigatorPrefix + grid->objectName());
    nav->setDataset(grid->dataset());
    for (const char *name : {"first", "prior", "next", "last", "post"})
        nav->button(QLatin1String(name))->hide();
    for (const char *name : {"insert", "delete", "refresh"}) {
        nav->button(QLatin1String(name))->setMinimumWidth(0);
        nav->button(QLatin1String(name))->setFixedSize(px(20), px(18));
    }
    return nav;
}

int RecordWindow::px(int designPixels) const
{
    return roundEven(designPixels * m_scale);
}

void RecordWindow::keep(QWidget *w, const QString &name)
{
    w->setObjectName(name);
    m_controls.insert(name, w);
}

QLabel *RecordWindow::label(const QString &text, const QString &name)
{
    auto *l = new QLabel(text);
    if (!name.isEmpty())
        keep(l, name);
    return l;
}

QLabel *RecordWindow::cell(const QString &text, const QString &name, int width)
{
    QLabel *l = label(text, name);
    l->setProperty("cell", true);
    l->setAlignment(Qt::AlignCenter);
    if (width > 0)
        l->setFixedWidth(px(width));
    return l;
}

QLineEdit *RecordWindow::edit(const QString &name, const QString &field, int width)
{
    auto *e = new QLineEdit;
    keep(e, name);
    m_fieldOf.insert(e, field);
    if (width > 0)
        e->setFixedWidth(px(width));
    e->installEventFilter(this);
    return e;
}

QToolButton *RecordWindow::speedButton(const QString &name, const QString &text)
{
    auto *b = new QToolButton;
    b->setText(text);
    keep(b, name);
    return b;
}

RecordGrid *RecordWindow::makeGrid(int n)
{
    auto *g = new RecordGrid(n);
    m_grids[n - 1] = g;
    m_controls.insert(g->objectName(), g);
    g->setDataset(&m_data->table(viewOfGrid(n)));
    QStringList fields;
    if (isSubjectGridOf(n) && !level().isPrimary())
        fields = {QStringLiteral("EduSort"), QStringLiteral("DESCODE"), QStringLiteral("Status"), QStringLiteral("EDCODE"),
                  QStringLiteral("DEST"), QStringLiteral("EDUNIT"), QStringLiteral("GP")};
    else if (isSubjectGridOf(n))
        fields = {QStringLiteral("EduSort"), QStringLiteral("DESCODE"), QStringLiteral("EDCODE"), QStringLiteral("DEST"),
                  QStringLiteral("EDUNIT"), QStringLiteral("GP")};
    else if (isActivityGrid(n))
        fields = {QStringLiteral("EduSort"), QStringLiteral("EDCODE"), QStringLiteral("DEST"), QStringLiteral("EDUNIT"),
                  QStringLiteral("GP")};
    else
        fields = {QStringLiteral("EDCODE"), QStringLiteral("DEST"), QStringLiteral("EDUNIT"), QStringLiteral("GP")};
    QList<ui::DatasetModel::Column> cols;
    for (const QString &f : fields)
        cols.append({f, QString(), false});
    g->setColumns(cols);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 4);
    connect(g, &RecordGrid::enterPressed, this, [this, n] { gridEnter(n); });
    connect(g, &ui::DataGrid::errorOccurred, this, &RecordWindow::showError);
    if (n <= 18)
        connect(g, &QAbstractItemView::doubleClicked, this, [this, n] { gridDoubleClicked(n); });
    // Leaving a column saves every view.
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &now, const QModelIndex &before) {
                if (before.isValid() && now.isValid() && now.column() != before.column() && !m_closing)
                    guarded([this] { m_data->saveViews(); });
            });
    return g;
}

// ---------------------------------------------------------------- top bar

QWidget *RecordWindow::buildTopBar()
{
    auto *bar = new QWidget;
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(2, 2, 2, 2);
    QToolButton *front = speedButton(ids::FrontPageButton, QStringLiteral("หน้าแรก"));
    QToolButton *back = speedButton(ids::BackPageButton, QStringLiteral("หน้าหลัง"));
    for (QToolButton *b : {front, back}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setMinimumWidth(px(90));
        h->addWidget(b);
    }
    front->setChecked(true);
    connect(front, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(back, &QToolButton::clicked, this, [this] { showPage(1); });
    h->addSpacing(20);
    auto *defaults = new QPushButton(QStringLiteral("กำหนดเป็นค่าเริ่มต้น"));
    keep(defaults, ids::SetAsDefaultButton);
    defaults->setAutoDefault(false);
    connect(defaults, &QPushButton::clicked, this, &RecordWindow::setAsDefault);
    h->addWidget(defaults);
    auto *print = new QPushButton(QStringLiteral("พิมพ์"));
    keep(print, ids::PrintButton);
    m_printMenu = new QMenu(print);
    m_printMenu->setObjectName(ids::PrintMenu);
    const struct {
        const char *menu;
        QLatin1String fourColumns;
        QLatin1String items[3];
    } menus[] = {{"ต้นฉบับ", ids::PrintOriginalFourColumns, {ids::PrintOriginalFront, ids::PrintOriginalBack, ids::PrintOriginalBoth}},
                 {"สำเนา", ids::PrintCopyFourColumns, {ids::PrintCopyFront, ids::PrintCopyBack, ids::PrintCopyBoth}}};
    for (const auto &m : menus) {
        QMenu *sub = m_printMenu->addMenu(QString::fromUtf8(m.menu));
        // What each choice prints, beside the choice.
        const QString hint = printing::pp1CopyHint(QString::fromUtf8(m.menu));
        m_printMenu->setToolTipsVisible(true);
        sub->setToolTipsVisible(true);
        sub->menuAction()->setToolTip(hint);
        sub->menuAction()->setStatusTip(hint);
        const char *captions[3] = {"หน้าแรก", "หน้าหลัง",
                                   level().isPrimary() ? "หน้าแรกและหน้าหลัง" : "หน้าแรกสลับหน้าหลัง"};
        // Levels B and C: the four-column front page of the forms before 2555 (setPrintMenu()).
        if (!level().isPrimary()) {
            QAction *four = sub->addAction(QStringLiteral("หน้าแรก 4 แถว"));
            four->setObjectName(m.fourColumns);
            four->setVisible(false);
            four->setEnabled(false);
        }
        for (int i = 0; i < 3; ++i) {
            if (i == 2)
                sub->addSeparator()->setObjectName(QStringLiteral("Separator") + m.items[i]);
            QAction *a = sub->addAction(QString::fromUtf8(captions[i]));
            a->setObjectName(m.items[i]);
            a->setToolTip(hint);
            const QString item = m.items[i];
            connect(a, &QAction::triggered, this, [this, item] { printItem(item); });
            a->setEnabled(bool(printFunction()));
        }
    }
    connect(print, &QPushButton::clicked, this,
            [this, print] { m_printMenu->popup(print->mapToGlobal(QPoint(0, print->height()))); });
    print->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(print, &QWidget::customContextMenuRequested, this,
            [this, print](const QPoint &at) { m_printMenu->popup(print->mapToGlobal(at)); });
    h->addWidget(print);
    h->addSpacing(20);

    // The student navigator over the class window's students.
    auto *nav = new QWidget;
    keep(nav, ids::StudentNavigator);
    auto *nh = new QHBoxLayout(nav);
    nh->setContentsMargins(0, 0, 0, 0);
    nh->setSpacing(0);
    const struct {
        const char *name, *text, *hint;
    } buttons[] = {{"First", "|◀", "คนแรก"},
                   {"Prior", "◀", "เลื่อนกลับ"},
                   {"Next", "▶", "เลื่อนไป"},
                   {"Last", "▶|", "คนสุดท้าย"},
                   {"Insert", "+", "เพิ่มนักเรียน"}};
    for (const auto &b : buttons) {
        auto *tb = new QToolButton;
        tb->setObjectName(ids::StudentNavigator + QLatin1String(b.name));
        tb->setText(QString::fromUtf8(b.text));
        tb->setToolTip(QString::fromUtf8(b.hint));
        tb->setMinimumWidth(px(32));
        nh->addWidget(tb);
        const QString which = QLatin1String(b.name);
        connect(tb, &QToolButton::clicked, this, [this, which] {
            db::Dataset &s = m_data->students();
            guarded([&] {
                if (which == QLatin1String("First"))
                    s.first();
                else if (which == QLatin1String("Prior"))
                    s.prior();
                else if (which == QLatin1String("Next"))
                    s.next();
                else if (which == QLatin1String("Last"))
                    s.last();
                else
                    insertStudent();
            });
        });
    }
    h->addWidget(nav);
    h->addStretch(1);
    auto *saveExit = new QPushButton(QStringLiteral("บันทึกออก"));
    keep(saveExit, ids::SaveAndCloseButton);
    connect(saveExit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    h->addWidget(saveExit);
    return bar;
}

// ---------------------------------------------------------------- front page

void RecordWindow::addDocumentNumbers(QHBoxLayout *line, const QString &bookBox, const QString &numberBox)
{
    QLabel *form = label(m_data->level().formHead());
    QFont big = form->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    form->setFont(big);
    line->addWidget(form);
    line->addSpacing(16);
    line->addWidget(label(QStringLiteral("ชุดที่")));
    line->addWidget(edit(bookBox, QStringLiteral("NOBOOK"), 90));
    line->addWidget(label(QStringLiteral("เลขที่")));
    line->addWidget(edit(numberBox, QStringLiteral("NOBILL"), 90));
}

QWidget *RecordWindow::buildParticulars()
{
    // Particulars: school, enrolment, student, family, photo.
    auto *box = new QFrame;
    box->setProperty("box", true);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    const auto line = lineOf;
    // School (left column).
    QLabel *school = label(QString(), ids::SchoolName);
    QLabel *affiliation = label(QString(), ids::Affiliation);
    QLabel *subdistrict = label(QString(), ids::Subdistrict);
    QLabel *district = label(QString(), ids::District);
    QLabel *province = label(QString(), ids::Province);
    QLabel *areaCaption = label(QStringLiteral("สำนักงานเขตพื้นที่การศึกษา"), ids::ServiceAreaCaption);
    QLabel *area = label(QString(), ids::ServiceArea);
    for (QLabel *l : {school, affiliation, subdistrict, district, province, area})
        l->setStyleSheet(QStringLiteral("color: #00007f;"));
    grid->addWidget(line({label(QStringLiteral("โรงเรียน")), school}), 0, 0);
    grid->addWidget(line({label(QStringLiteral("สังกัด")), affiliation}), 1, 0);
    grid->addWidget(line({label(QStringLiteral("ตำบล/แขวง")), subdistrict, label(QStringLiteral("อำเภอ/เขต")), district}), 2, 0);
    grid->addWidget(line({label(QStringLiteral("จังหวัด")), province}), 3, 0);
    grid->addWidget(line({areaCaption, area}), 4, 0);
    // Enrolment (left column, below).
    QToolButton *startDate = speedButton(ids::StartDateButton, QStringLiteral("..."));
    connect(startDate, &QToolButton::clicked, this, [this] { pickDate(RecordData::DateField::Start); });
    grid->addWidget(line({label(QStringLiteral("วันเข้าเรียน")), edit(ids::StartDateBox, QStringLiteral("START"), 150), startDate}), 5, 0);
    grid->addWidget(line({label(QStringLiteral("โรงเรียนเดิม")), edit(ids::FormerSchoolBox, QStringLiteral("FROMSC"), 230)}), 6, 0);
    grid->addWidget(line({label(QStringLiteral("จังหวัด")), edit(ids::FormerProvinceBox, QStringLiteral("FROMJUN"), 130),
                          label(QStringLiteral("ชั้นเรียนสุดท้าย")), edit(ids::FormerClassBox, QStringLiteral("FICLASS"), 70)}),
                    7, 0);

    // Student (middle column).
    auto combo = [this](const QString &name, const QString &field, const QStringList &items, int width) {
        auto *c = new QComboBox;
        c->setEditable(true);
        c->addItems(items);
        c->setFixedWidth(px(width));
        keep(c, name);
        m_fieldOf.insert(c, field);
        m_fieldOf.insert(c->lineEdit(), field);
        c->installEventFilter(this);
        c->lineEdit()->installEventFilter(this);
        return c;
    };
    QStringList months;
    for (const char *m : {"มกราคม", "กุมภาพันธ์", "มีนาคม", "เมษายน", "พฤษภาคม", "มิถุนายน", "กรกฎาคม", "สิงหาคม", "กันยายน",
                          "ตุลาคม", "พฤศจิกายน", "ธันวาคม"})
        months << QString::fromUtf8(m);
    grid->addWidget(line({combo(ids::TitleBox, QStringLiteral("SNAME"),
                                m_data->level().titles(), 95),
                          label(QStringLiteral("ชื่อ")), edit(ids::FirstNameBox, QStringLiteral("FNAME"), 150),
                          label(QStringLiteral("ชื่อสกุล")), edit(ids::SurnameBox, QStringLiteral("LNAME"), 160)}),
                    0, 1);
    grid->addWidget(line({label(QStringLiteral("เลขประจำตัวนักเรียน")), edit(ids::StudentNumberBox, QStringLiteral("LICENSE"), 80),
                          label(QStringLiteral("เลขประจำตัวประชาชน")), edit(ids::IdCardBox, QStringLiteral("IDCODE"), 140)}),
                    1, 1);
    QToolButton *birth = speedButton(ids::BirthDateButton, QStringLiteral("..."));
    connect(birth, &QToolButton::clicked, this, [this] { pickDate(RecordData::DateField::Birth); });
    grid->addWidget(line({label(QStringLiteral("เกิดวันที่")), edit(ids::BirthDayBox, QStringLiteral("BDATE"), 36),
                          label(QStringLiteral("เดือน")), combo(ids::BirthMonthBox, QStringLiteral("BMONTH"), months, 110),
                          label(QStringLiteral("พ.ศ.")), edit(ids::BirthYearBox, QStringLiteral("BYEAR"), 56), birth}),
                    2, 1);
    grid->addWidget(line({label(QStringLiteral("เพศ")),
                          combo(ids::SexBox, QStringLiteral("SEX"), {QStringLiteral("ชาย"), QStringLiteral("หญิง")}, 70),
                          label(QStringLiteral("สัญชาติ")), edit(ids::NationalityBox, QStringLiteral("NATION"), 80),
                          label(QStringLiteral("ศาสนา")), edit(ids::ReligionBox, QStringLiteral("RELIGION"), 80)}),
                    3, 1);
    grid->addWidget(line({label(QStringLiteral("ชื่อ-ชื่อสกุลบิดา")), edit(ids::FatherTitleBox, QStringLiteral("FSNAME"), 60),
                          edit(ids::FatherFirstNameBox, QStringLiteral("FFNAME"), 130),
                          edit(ids::FatherSurnameBox, QStringLiteral("FLNAME"), 140)}),
                    4, 1);
    grid->addWidget(line({label(QStringLiteral("ชื่อ-ชื่อสกุลมารดา")), edit(ids::MotherTitleBox, QStringLiteral("MSNAME"), 60),
                          edit(ids::MotherFirstNameBox, QStringLiteral("MFNAME"), 130),
                          edit(ids::MotherSurnameBox, QStringLiteral("MLNAME"), 140)}),
                    5, 1);
    // Plan and score entry (middle column, below).
    auto *planName = label(QString(), ids::PlanNameText);
    auto *planKey = label(QString(), ids::PlanCodeText);
    planName->setStyleSheet(QStringLiteral("color: #00007f;"));
    planKey->setStyleSheet(QStringLiteral("color: #00007f;"));
    auto *planButton = new QPushButton(QStringLiteral("..."));
    keep(planButton, ids::PlanButton);
    planButton->setFixedWidth(px(30));
    connect(planButton, &QPushButton::clicked, this, [this] { choosePlan(); });
    grid->addWidget(line({label(QStringLiteral("แผนการศึกษา")), planName, planKey, planButton}), 6, 1);
    auto *scores = new QPushButton(QStringLiteral("บันทึกข้อมูลแบบคะแนน"));
    keep(scores, ids::ScoresButton);
    connect(scores, &QPushButton::clicked, this, [this] { openScores(); });
    grid->addWidget(line({scores}), 7, 1);

    // Photo (right column).
    m_photo = new QLabel;
    keep(m_photo, ids::Photo);
    m_photo->setFixedSize(px(96), px(128));
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setProperty("cell", true);
    m_photo->setStyleSheet(QStringLiteral("background: white;"));
    grid->addWidget(m_photo, 0, 2, 6, 1, Qt::AlignTop | Qt::AlignHCenter);
    // A double click on the photo: the photo dialog over the class's students.
    onDoubleClick(m_photo, [this] { PhotoDialog::openFor(this, m_class); showPhoto(); });
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return box;
}

QWidget *RecordWindow::buildFrontPage()
{
    QVBoxLayout *v = nullptr;
    QWidget *paper = paperSheet(v, px(1170));

    // Document numbers, top right.
    auto *numbers = new QHBoxLayout;
    numbers->addStretch(1);
    addDocumentNumbers(numbers, ids::FrontBookBox, ids::FrontNumberBox);
    v->addLayout(numbers);

    v->addWidget(buildParticulars());

    // Title of the grades and the sub-page buttons.
    auto *gradesBar = new QHBoxLayout;
    QLabel *gradesTitle = label(QStringLiteral("ผลการเรียนรายวิชา"));
    gradesTitle->setProperty("title", true);
    gradesBar->addWidget(gradesTitle);
    QToolButton *low = speedButton(ids::LowerGradesButton, QStringLiteral("ป.1 - ป.3"));
    QToolButton *high = speedButton(ids::UpperGradesButton, QStringLiteral("ป.4 - ป.6"));
    for (QToolButton *b : {low, high}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setMinimumWidth(px(80));
        gradesBar->addWidget(b);
    }
    connect(low, &QToolButton::clicked, this, [this] { showSubPage(0); });
    connect(high, &QToolButton::clicked, this, [this] { showSubPage(1); });
    gradesBar->addStretch(1);
    v->addLayout(gradesBar);

    // Grade blocks (two sub-pages) and the learning areas beside them.
    auto *gradesRow = new QHBoxLayout;
    gradesRow->setSpacing(6);
    m_subPages = new QStackedWidget;
    m_subPages->setObjectName(ids::GradePages);
    for (int sub = 0; sub < 2; ++sub) {
        auto *page = new QWidget;
        page->setObjectName(sub == 0 ? ids::LowerGradesPage : ids::UpperGradesPage);
        auto *h = new QHBoxLayout(page);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(1);
        for (int g = sub * 3 + 1; g <= sub * 3 + 3; ++g)
            h->addWidget(buildGradeBlock(g), 1, Qt::AlignLeft);
        m_subPages->addWidget(page);
    }
    connect(m_subPages, &QStackedWidget::currentChanged, this, [this] { computeLayout(); });
    gradesRow->addWidget(m_subPages, 1);
    gradesRow->addWidget(buildLearningAreas(true));
    v->addLayout(gradesRow, 1);

    auto *note = new QHBoxLayout;
    note->addWidget(label(QStringLiteral("หมายเหตุ")));
    note->addWidget(label(QStringLiteral("ตัวอักษรช่องกลุ่มสาระ  ต้องตรงกับ กลุ่มสาระการเรียนรู้ที่คำนวณผลการเรียนเฉลี่ย")));
    note->addStretch(1);
    v->addLayout(note);
    return paper;
}

QLabel *RecordWindow::blockHeading(QWidget *block, QVBoxLayout *&column, QHBoxLayout *&heads, int g, const QString &yearBox)
{
    column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    heads = new QHBoxLayout;
    heads->setSpacing(0);
    auto *head = new QLabel;
    head->setProperty("cell", true);
    auto *hv = new QVBoxLayout(head);
    hv->setContentsMargins(3, 0, 3, 0);
    hv->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setSpacing(2);
    top->addWidget(label(gradeHeading(g)));
    top->addWidget(edit(yearBox, gradeYearField(g), 44));
    top->addStretch(1);
    hv->addLayout(top);
    return head;
}

QWidget *RecordWindow::buildGradeBlock(int g)
{
    auto *block = new QWidget;
    keep(block, ids::GradeBlocks[g - 1]);
    QVBoxLayout *v = nullptr;
    QHBoxLayout *heads = nullptr;
    QLabel *head = blockHeading(block, v, heads, g, ids::FrontYearBoxes[g - 1]);
    // Heading cells: "เรียง", "กลุ่มสาระ", the block heading with its year box, hours, result.
    QLabel *sort = cell(QStringLiteral("เรียง"), {}, 30);
    QLabel *area = cell(QStringLiteral("กลุ่มสาระ"), {}, 58);
    QLabel *hours = cell(QStringLiteral("เวลา\n(ชั่วโมง)"), {}, 50);
    QLabel *result = cell(QStringLiteral("ผลการเรียน"), {}, 48);
    result->setWordWrap(true);
    heads->addWidget(sort);
    heads->addWidget(area);
    heads->addWidget(head, 1);
    heads->addWidget(hours);
    heads->addWidget(result);
    m_heads.insert(QStringLiteral("A%1").arg(g), {sort, area, head, hours, result});
    v->addLayout(heads);
    // "ไม่คำนวณ" and "ไม่พิมพ์".
    auto *flags = new QHBoxLayout;
    flags->setContentsMargins(4, 0, 4, 0);
    auto *noCalc = new QCheckBox(QStringLiteral("ไม่คำนวณ"));
    auto *noPrint = new QCheckBox(QStringLiteral("ไม่พิมพ์"));
    keep(noCalc, ids::NoCalculationBoxes[g - 1]);
    keep(noPrint, ids::NoPrintBoxes[g - 1]);
    m_fieldOf.insert(noCalc, QStringLiteral("CGPA%1").arg(g, 2, 10, QLatin1Char('0')));
    m_fieldOf.insert(noPrint, QStringLiteral("PGPA%1").arg(g, 2, 10, QLatin1Char('0')));
    flags->addWidget(noCalc);
    flags->addWidget(noPrint);
    flags->addStretch(1);
    v->addLayout(flags);
    for (int k = 0; k < 2; ++k) {
        QLabel *group = label(k == 0 ? QStringLiteral("    รายวิชาพื้นฐาน") : QStringLiteral("    รายวิชาเพิ่มเติม"),
                              k == 0 ? ids::BasicSubjectsHeadings[g - 1] : ids::AdditionalSubjectsHeadings[g - 1]);
        group->setProperty("group", true);
        RecordGrid *grid = makeGrid(2 * g - 1 + k);
        auto *bar = new QHBoxLayout;
        bar->setSpacing(0);
        bar->addWidget(group, 1);
        bar->addWidget(gridNavigator(grid));
        v->addLayout(bar);
        grid->setMinimumHeight(px(k == 0 ? 170 : 110));
        v->addWidget(grid, k == 0 ? 3 : 2);
    }
    return block;
}

QWidget *RecordWindow::buildLearningAreas(bool front)
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QList<QWidget *> heads;
    if (front) {
        QLabel *title = cell(QStringLiteral("กลุ่มสาระการเรียนรู้ (ป.4 - ป.6)"), ids::FrontAreasTitle);
        v->addWidget(title);
        auto *h = new QHBoxLayout;
        h->setSpacing(0);
        heads = {cell(QStringLiteral("กลุ่ม"), {}, 44), cell(QStringLiteral("กลุ่มสาระการเรียนรู้"), {}, 160),
                 cell(QStringLiteral("เวลา"), {}, 50), cell(QStringLiteral("ผลการเรียน"), {}, 74)};
        for (QWidget *x : heads)
            h->addWidget(x);
        v->addLayout(h);
        m_heads.insert(QStringLiteral("AF"), heads);
        v->addWidget(makeGrid(20), 1);
        auto *totals = new QHBoxLayout;
        totals->setSpacing(0);
        QLabel *sum = cell(QStringLiteral("รวม / เฉลี่ย (ป.4 - ป.6)"), ids::FrontAreasTotalCaption, 204);
        totals->addWidget(sum);
        QLineEdit *units = edit(ids::FrontTotalUnitsBox, QStringLiteral("LETUNIT"), 50);
        QLineEdit *gpa = edit(ids::FrontTotalGradeBox, QStringLiteral("LETGP"), 74);
        units->setAlignment(Qt::AlignCenter);
        gpa->setAlignment(Qt::AlignCenter);
        totals->addWidget(units);
        totals->addWidget(gpa);
        v->addLayout(totals);
        // Why the totals stay "-": grades whose year is not filled in are not counted.
        m_emptyYearHint = new QLabel;
        m_emptyYearHint->setObjectName(QStringLiteral("EmptyYearHint"));
        m_emptyYearHint->setWordWrap(true);
        m_emptyYearHint->setStyleSheet(QStringLiteral("color: #8a4b00; border: none; background: transparent;"));
        m_emptyYearHint->hide();
        v->addWidget(m_emptyYearHint);
        w->setFixedWidth(px(330));
    } else {
        auto *h = new QHBoxLayout;
        h->setSpacing(0);
        heads = {cell(QStringLiteral("กลุ่มสาระ"), {}, 56), cell(QStringLiteral("กลุ่มสาระการเรียนรู้"), {}, 200),
                 cell(QStringLiteral("หน่วยน้ำหนัก\nที่เรียน"), {}, 86), cell(QStringLiteral("ระดับผล\nการเรียนเฉลี่ย"), {}, 100)};
        for (QWidget *x : heads)
            h->addWidget(x);
        h->addStretch(1);
        v->addLayout(h);
        m_heads.insert(QStringLiteral("AB"), heads);
        RecordGrid *g = makeGrid(19);
        g->setMinimumHeight(8 * (g->fontMetrics().height() + 4) + 4);
        g->setFixedWidth(px(56 + 200 + 86 + 100) + 2);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        v->addWidget(g, 1);
        auto *totals = new QHBoxLayout;
        totals->setSpacing(0);
        QLabel *sum = cell(QStringLiteral("ผลการเรียนเฉลี่ยตลอด 3 ปี (ป.4-6)"), ids::BackAreasTotalCaption);
        totals->addWidget(sum);
        QLineEdit *units = edit(ids::BackTotalUnitsBox, QStringLiteral("LETUNIT"), 86);
        QLineEdit *gpa = edit(ids::BackTotalGradeBox, QStringLiteral("LETGP"), 100);
        units->setAlignment(Qt::AlignCenter);
        gpa->setAlignment(Qt::AlignCenter);
        totals->addWidget(units);
        totals->addWidget(gpa);
        totals->addStretch(1);
        v->addLayout(totals);
    }
    return w;
}

// ---------------------------------------------------------------- back page

QWidget *RecordWindow::buildActivityBlock(int g)
{
    auto *block = new QWidget;
    QVBoxLayout *v = nullptr;
    QHBoxLayout *heads = nullptr;
    QLabel *head = blockHeading(block, v, heads, g, ids::BackYearBoxes[g - 1]);
    QLabel *sort = cell(QStringLiteral("เรียง"), {}, 34);
    auto *hv = static_cast<QVBoxLayout *>(head->layout());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(label(QStringLiteral("กิจกรรม")));
    bottom->addStretch(1);
    RecordGrid *grid = makeGrid(12 + g);
    bottom->addWidget(gridNavigator(grid));
    QToolButton *fill = speedButton(ids::FillActivitiesButtons[g - 1], QStringLiteral("ผ"));
    connect(fill, &QToolButton::clicked, this, [this, g] { guarded([&] { m_data->fillActivities(g); }); });
    bottom->addWidget(fill);
    hv->addLayout(bottom);
    QLabel *hours = cell(QStringLiteral("เวลา\n(ชั่วโมง)"), {}, 54);
    QLabel *result = cell(QStringLiteral("ผลการ\nประเมิน"), {}, 48);
    heads->addWidget(sort);
    heads->addWidget(head, 1);
    heads->addWidget(hours);
    heads->addWidget(result);
    m_heads.insert(QStringLiteral("C%1").arg(g), {sort, head, hours, result});
    v->addLayout(heads);
    grid->setMinimumHeight(px(110));
    v->addWidget(grid, 1);
    return block;
}

QWidget *RecordWindow::buildOnetBlock()
{
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    for (int p = 0; p < 8; ++p) {
        auto *group = new QWidget;
        auto *h = new QHBoxLayout(group);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(3);
        const int widths[4] = {28, 88, 32, 38};
        for (int k = 0; k < 4; ++k) {
            QLineEdit *e = edit(ids::OnetBoxes[p][k], QString(), widths[k]);
            m_fieldOf.remove(e); // bound to the O-NET row, not to the student
            m_onetBoxes[p][k] = e;
            if (k == 2) {
                m_onetCaptions[p][0] = label(QStringLiteral("เต็ม"), ids::OnetCaptions[p][0]);
                h->addWidget(m_onetCaptions[p][0]);
            } else if (k == 3) {
                m_onetCaptions[p][1] = label(QStringLiteral("ได้"), ids::OnetCaptions[p][1]);
                h->addWidget(m_onetCaptions[p][1]);
            }
            h->addWidget(e);
        }
        grid->addWidget(group, p / 2, p % 2);
    }
    return w;
}

QWidget *RecordWindow::buildLeaving()
{
    auto *leave = new QFrame;
    leave->setProperty("box", true);
    auto *lg = new QGridLayout(leave);
    lg->setContentsMargins(6, 4, 6, 4);
    lg->setVerticalSpacing(2);
    QToolButton *finishDate = speedButton(ids::FinishDateButton, QStringLiteral("..."));
    QToolButton *dash = speedButton(ids::FinishDashButton, QStringLiteral("-"));
    QToolButton *outDate = speedButton(ids::LeavingDateButton, QStringLiteral("..."));
    connect(finishDate, &QToolButton::clicked, this, [this] { pickDate(RecordData::DateField::Finish); });
    connect(outDate, &QToolButton::clicked, this, [this] { pickDate(RecordData::DateField::OutDate); });
    connect(dash, &QToolButton::clicked, this, [this] { guarded([this] { m_data->finishDash(); }); });
    const auto row = lineOf;
    lg->addWidget(row({label(QStringLiteral("วันอนุมัติการจบ")), edit(ids::FinishDateBox, QStringLiteral("FINISH"), 150),
                       finishDate, label(QStringLiteral("ให้เลือก->")), dash}),
                  0, 0);
    lg->addWidget(row({label(QStringLiteral("วันออกจากโรงเรียน")), edit(ids::LeavingDateBox, QStringLiteral("OUTDATE"), 150),
                       outDate}),
                  1, 0);
    lg->addWidget(row({label(QStringLiteral("สาเหตุที่ออกจากโรงเรียน")), edit(ids::LeavingReasonBox, QStringLiteral("OUTPROB"), 260)}),
                  2, 0);
    return leave;
}

QWidget *RecordWindow::buildOnetSection()
{
    auto *w = new QWidget;
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    const bool b = level().code() == QLatin1String("2");
    QLabel *onetTitle = level().isPrimary() ? label(QStringLiteral("ผลการทดสอบระดับชาติ"), ids::OnetTitle)
                                            : label(QStringLiteral("ผลการประเมินระดับชาติ"), b ? QString(ids::TermOnetTitle) : QString());
    onetTitle->setProperty("title", true);
    v->addWidget(onetTitle);
    auto *onetLine = new QHBoxLayout;
    onetLine->addWidget(label(m_data->level().onetHeading()));
    QLabel *id = label(QString(), ids::OnetIdCardText);
    QLabel *name = label(QString(), ids::OnetNameText);
    id->setStyleSheet(QStringLiteral("color: #00007f;"));
    name->setStyleSheet(QStringLiteral("color: #00007f;"));
    onetLine->addWidget(id);
    onetLine->addWidget(name);
    onetLine->addStretch(1);
    v->addLayout(onetLine);
    v->addWidget(buildOnetBlock());
    return w;
}

QWidget *RecordWindow::buildWeights()
{
    const auto row = lineOf;
    auto *weights = new QFrame;
    weights->setProperty("box", true);
    auto *wg = new QVBoxLayout(weights);
    wg->setContentsMargins(6, 4, 6, 4);
    wg->setSpacing(2);
    const QLatin1String weightName = level().isPrimary() ? ids::WeightingTitle
                                     : level().code() == QLatin1String("2") ? ids::WeightingTitleB
                                                                            : ids::WeightingTitleC;
    QLabel *weightTitle = label(QStringLiteral("สัดส่วนผลการเรียนและผลการทดสอบระดับชาติ"), weightName);
    weightTitle->setProperty("title", true);
    wg->addWidget(weightTitle);
    wg->addWidget(row({label(QStringLiteral("1. ร้อยละ")), edit(ids::SchoolPercentBox, QStringLiteral("LETPERCENT"), 40),
                       label(QStringLiteral("ของผลการเรียนเฉลี่ยตลอด 3 ปี (ป.4-6)"), ids::SchoolSpanCaption), label(QStringLiteral("=")),
                       edit(ids::SchoolShareBox, QStringLiteral("LETGP80"), 50)}));
    QLineEdit *rest = edit(ids::TestPercentBox, QStringLiteral("CalLETPERCENT"), 40);
    rest->setReadOnly(true);
    wg->addWidget(row({label(QStringLiteral("2. ร้อยละ")), rest, label(QStringLiteral("ของผลการทดสอบทางการศึกษาระดับชาติขั้นพื้นฐาน")),
                       label(QStringLiteral("=")), edit(ids::TestShareBox, QStringLiteral("LETGP20"), 50)}));
    wg->addWidget(row({label(QStringLiteral("3. ผลการเรียนเฉลี่ยรวม")), label(QStringLiteral("=")),
                       edit(ids::FinalGradeBox, QStringLiteral("LEGP"), 50)}));
    return weights;
}

void RecordWindow::addRemarksAndSignatures(QVBoxLayout *right)
{
    // Level B's criteria and remarks headings are edited like level A's criteria title.
    const bool b = level().code() == QLatin1String("2");
    QLabel *studyTitle = label(m_data->level().criteriaHeading(), level().isPrimary() ? QString(ids::CriteriaTitle)
                                                                  : b                  ? QString(ids::TermCriteriaTitle)
                                                                                       : QString());
    studyTitle->setProperty("title", true);
    right->addWidget(studyTitle);
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            QLabel *memoTitle = label(QStringLiteral("หมายเหตุ"), b ? QString(ids::TermMemoTitle) : QString());
            memoTitle->setProperty("title", true);
            right->addWidget(memoTitle);
        }
        m_rich[i] = new QTextEdit;
        keep(m_rich[i], i == 0 ? ids::CriteriaRemark : ids::MemoRemark);
        m_rich[i]->setReadOnly(true);
        m_rich[i]->setMinimumHeight(52);
        m_rich[i]->viewport()->installEventFilter(this);
        right->addWidget(m_rich[i], 1);
    }

    auto *signs = new QGridLayout;
    signs->setHorizontalSpacing(20);
    signs->setVerticalSpacing(0);
    auto signatory = [this, signs](int column, const QString &caption, const QString &nameLabel, const QString &title,
                                   const QString &design) {
        QLabel *free = label(QString(), caption);
        QLabel *person = label(QString(), nameLabel);
        QLabel *position = label(design, title);
        free->setAlignment(Qt::AlignCenter);
        position->setAlignment(Qt::AlignCenter);
        auto *nameRow = new QHBoxLayout;
        nameRow->addStretch(1);
        nameRow->addWidget(label(QStringLiteral("(")));
        nameRow->addWidget(person);
        nameRow->addWidget(label(QStringLiteral(")")));
        nameRow->addStretch(1);
        signs->addWidget(free, 0, column);
        signs->addLayout(nameRow, 1, column);
        signs->addWidget(position, 2, column);
    };
    signatory(0, ids::RegistrarCaption, ids::RegistrarName, ids::RegistrarTitle, QStringLiteral("นายทะเบียน"));
    signatory(1, ids::DirectorCaption, ids::DirectorName, ids::DirectorTitle, QStringLiteral("ผู้อำนวยการ/อาจารย์ใหญ่/ครูใหญ่"));
    QLabel *date = label(QStringLiteral("วันที่..............................."), ids::SignatureDate);
    date->setAlignment(Qt::AlignCenter);
    signs->addWidget(date, 3, 1);
    right->addLayout(signs);
}

void RecordWindow::addSummaryLines(QGridLayout *grid, int row, std::initializer_list<SummaryLine> lines)
{
    for (const SummaryLine &l : lines) {
        grid->addWidget(label(QString::fromUtf8(l.caption)), row, 0);
        grid->addWidget(edit(l.result, QLatin1String(l.resultField), 150), row, 1);
        grid->addWidget(edit(l.decision, QLatin1String(l.decisionField), 100), row, 2);
        ++row;
    }
}

void RecordWindow::addBackHead(QVBoxLayout *page)
{
    auto *numbers = new QHBoxLayout;
    QLabel *actTitle = label(QStringLiteral("ผลการประเมินกิจกรรมพัฒนาผู้เรียน"));
    actTitle->setProperty("title", true);
    numbers->addWidget(actTitle);
    QToolButton *fillAll = speedButton(ids::FillAllActivitiesButton, QStringLiteral("ผ"));
    connect(fillAll, &QToolButton::clicked, this, [this] { guarded([this] { m_data->fillAllActivities(); }); });
    numbers->addWidget(fillAll);
    numbers->addStretch(1);
    addDocumentNumbers(numbers, ids::BackBookBox, ids::BackNumberBox);
    page->addLayout(numbers);
}

QWidget *RecordWindow::buildBackPage()
{
    QVBoxLayout *v = nullptr;
    QWidget *paper = paperSheet(v, px(1170));

    addBackHead(v);

    auto *columns = new QHBoxLayout;
    columns->setSpacing(10);
    // Left: activities, summary, graduation.
    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    auto *acts = new QGridLayout;
    acts->setSpacing(2);
    for (int g = 1; g <= 6; ++g)
        // Two grades side by side, so each block keeps room for its heading at the smallest size.
        acts->addWidget(buildActivityBlock(g), (g - 1) / 2, (g - 1) % 2);
    left->addLayout(acts, 1);

    auto *summary = new QFrame;
    summary->setProperty("box", true);
    auto *sg = new QGridLayout(summary);
    sg->setContentsMargins(6, 4, 6, 4);
    sg->setVerticalSpacing(2);
    QToolButton *fillResults = speedButton(ids::FillAssessmentsButton, QStringLiteral("ผ"));
    QToolButton *fillDecisions = speedButton(ids::FillDecisionsButton, QStringLiteral("ผ่าน"));
    connect(fillResults, &QToolButton::clicked, this, [this] { guarded([this] { m_data->fillAssessments(); }); });
    connect(fillDecisions, &QToolButton::clicked, this, [this] { guarded([this] { m_data->fillDecisions(); }); });
    auto pair = [](QWidget *a, QWidget *b) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a, 1);
        h->addWidget(b);
        return w;
    };
    QLabel *sumTitle = label(QStringLiteral("สรุปผลการประเมิน"));
    sumTitle->setProperty("title", true);
    QLabel *decTitle = label(QStringLiteral("ผลการตัดสิน"));
    decTitle->setProperty("title", true);
    sg->addWidget(pair(sumTitle, fillResults), 0, 1);
    sg->addWidget(pair(decTitle, fillDecisions), 0, 2);
    addSummaryLines(sg, 1, {{"1. ผลการประเมินรายวิชาพื้นฐาน", ids::BasicSubjectsResultBox, "LESUCCESS", ids::BasicSubjectsDecisionBox, "LEDECIDE"},
                            {"2. ผลการประเมินการอ่าน คิดวิเคราะห์ และเขียน", ids::ReadingResultBox, "ANSUCCESS", ids::ReadingDecisionBox, "ANDECIDE"},
                            {"3. ผลการประเมินคุณลักษณะอันพึงประสงค์", ids::CharacterResultBox, "QUSUCCESS", ids::CharacterDecisionBox, "QUDECIDE"},
                            {"4. ผลการประเมินกิจกรรมพัฒนาผู้เรียน", ids::ActivitiesResultBox, "EXSUCCESS", ids::ActivitiesDecisionBox, "EXDECIDE"}});
    left->addWidget(summary);

    left->addWidget(buildLeaving());
    columns->addLayout(left, 1);

    // Right: national test, weighting, learning areas, remarks, signatories.
    auto *rightColumn = new QWidget;
    rightColumn->setMinimumWidth(px(440));
    rightColumn->setMaximumWidth(px(500));
    auto *right = new QVBoxLayout(rightColumn);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(4);
    right->addWidget(buildOnetSection());

    right->addWidget(buildWeights());
    right->addWidget(buildLearningAreas(false));

    addRemarksAndSignatures(right);
    columns->addWidget(rightColumn);
    v->addLayout(columns, 1);
    return paper;
}

// ---------------------------------------------------------------- bindings

void RecordWindow::bindStudentControls()
{
    db::Dataset *students = &m_data->students();
    for (auto it = m_fieldOf.cbegin(); it != m_fieldOf.cend(); ++it) {
        QObject *o = it.key();
        ui::FieldLink *link = nullptr;
        if (auto *e = qobject_cast<QLineEdit *>(o)) {
            if (qobject_cast<QComboBox *>(e->parentWidget()))
                continue; // the combo's own line edit
            if (e->isReadOnly()) {
                continue; // shown by showLinkedTexts
            }
            link = ui::bindLineEdit(e, students, it.value());
        } else if (auto *c = qobject_cast<QComboBox *>(o)) {
            link = ui::bindComboBox(c, students, it.value());
        } else if (auto *b = qobject_cast<QCheckBox *>(o)) {
            link = ui::bindCheckBox(b, students, it.value());
            // A click on "ไม่คำนวณ" or "ไม่พิมพ์": after the link stored the value.
            connect(b, &QCheckBox::clicked, this, [this] { guarded([this] { m_data->checkBoxReleased(); }); });
        }
        if (link) {
            connect(link, &ui::FieldLink::errorOccurred, this, &RecordWindow::showError);
            classwin::watchParticular(link, qobject_cast<QWidget *>(o), m_class.app().database(), m_class.cohort(),
                                      m_class.prompter());
        }
    }
    for (auto signal : {&db::Dataset::currentChanged, &db::Dataset::rowChanged}) {
        connect(students, signal, this, [this] { showLinkedTexts(); });
    }
    connect(students, &db::Dataset::reset, this, [this] { showLinkedTexts(); });
    if (db::Dataset *photo = m_data->photo()) {
        connect(photo, &db::Dataset::currentChanged, this, [this] { showPhoto(); });
        connect(photo, &db::Dataset::reset, this, [this] { showPhoto(); });
    }
}

void RecordWindow::bindOnet()
{
    db::Dataset *onet = m_data->onet();
    const QList<int> design = onetDesignLayout();
    static const char *const parts[4] = {"EDCODE", "DEST", "SYT", "SYE"};
    for (int p = 0; p < 8; ++p) {
        const bool hidden = m_onetLayout.value(p) == 0;
        // A hidden group keeps its design subject.
        const int subject = hidden ? design.value(p) : m_onetLayout.value(p);
        for (int k = 0; k < 4; ++k) {
            QLineEdit *e = m_onetBoxes[p][k];
            delete e->findChild<ui::FieldLink *>(QString(), Qt::FindDirectChildrenOnly);
            e->setVisible(!hidden);
            if (onet) {
                auto *link = ui::bindLineEdit(e, onet, QStringLiteral("%1%2").arg(QLatin1String(parts[k])).arg(subject));
                connect(link, &ui::FieldLink::errorOccurred, this, &RecordWindow::showError);
            }
        }
        m_onetCaptions[p][0]->setVisible(!hidden);
        m_onetCaptions[p][1]->setVisible(!hidden);
    }
}

void RecordWindow::showLinkedTexts()
{
    db::Dataset &s = m_data->students();
    const bool row = s.isOpen() && s.row() >= 0;
    auto text = [&](const char *field) {
        if (!row)
            return QString();
        const db::Field f = s.findField(QLatin1String(field));
        return f.isValid() ? f.displayText() : QString();
    };
    static_cast<QLabel *>(control(ids::PlanNameText))->setText(text("DEST"));
    static_cast<QLabel *>(control(ids::PlanCodeText))->setText(text("PLLINK"));
    static_cast<QLabel *>(control(ids::OnetIdCardText))->setText(text("IDCODE"));
    static_cast<QLabel *>(control(ids::OnetNameText))->setText(text("CalName"));
    static_cast<QLineEdit *>(control(ids::TestPercentBox))->setText(text("CalLETPERCENT"));
    if (m_emptyYearHint) {
        const curriculum::Cohort cohort = m_class.cohort();
        const QString hint =
            row ? curriculum::emptyYearHint(cohort, curriculum::readGpaSettings(m_class.app().database(), cohort), [&](int g) {
                      const db::Field f = s.findField(QStringLiteral("Year%1").arg(g, 2, 10, QLatin1Char('0')));
                      return f.isValid() ? f.asString() : QString();
                  })
                : QString();
        m_emptyYearHint->setText(hint);
        m_emptyYearHint->setVisible(!hint.isEmpty());
    }
    showRichTexts();
}

void RecordWindow::showRichTexts()
{
    db::Dataset &s = m_data->students();
    const bool row = s.isOpen() && s.row() >= 0;
    const char *fields[2] = {"STUDY", "MEMO"};
    for (int i = 0; i < 2; ++i) {
        const db::Field f = row ? s.findField(QLatin1String(fields[i])) : db::Field();
        exchange::setRichText(*m_rich[i]->document(), f.isValid() ? f.asString() : QString());
    }
}

void RecordWindow::showPhoto()
{
    db::Dataset *photo = m_data->photo();
    QPixmap pixmap;
    if (photo && photo->isOpen() && photo->row() >= 0) {
        const db::Field f = photo->findField(level().level().photoColumn());
        if (f.isValid())
            pixmap.loadFromData(f.asBytes());
    }
    if (pixmap.isNull()) {
        m_photo->setPixmap(QPixmap());
        m_photo->setText(QStringLiteral("ติดรูป\n3 x 4 ซม."));
    } else {
        m_photo->setPixmap(pixmap.scaled(m_photo->size() - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

void RecordWindow::setPrintMenu()
{
    if (level().isPrimary())
        return;
    // Cohorts before 2555 print from the class window: their menu shows the older form's items,
    // which print nothing here.
    const bool older = !m_data->printable();
    const QString hint = QStringLiteral("ระเบียนของรุ่นก่อนปีการศึกษา 2555 พิมพ์จากเมนู พิมพ์ ของหน้าต่างชั้นเรียน");
    for (QAction *a : m_printMenu->findChildren<QAction *>()) {
        const QString name = a->objectName();
        if (name == ids::PrintOriginalFourColumns || name == ids::PrintCopyFourColumns) {
            a->setVisible(older);
        } else if (name == ids::PrintOriginalFront || name == ids::PrintCopyFront) {
            a->setText(older ? QStringLiteral("หน้าแรก 3 แถว") : QStringLiteral("หน้าแรก"));
        } else if (name == ids::PrintOriginalBoth || name == ids::PrintCopyBoth || name.startsWith(QLatin1String("Separator"))) {
            a->setVisible(!older);
            continue;
        } else if (name != ids::PrintOriginalBack && name != ids::PrintCopyBack) {
            continue;
        }
        a->setEnabled(!older && bool(printFunction()));
        auto *menu = qobject_cast<QMenu *>(a->parent());
        const QString tip = older ? hint : printing::pp1CopyHint(menu ? menu->title() : QString());
        a->setToolTip(tip);
        a->setStatusTip(tip);
    }
}

void RecordWindow::applyCaptions()
{
    const QHash<QString, QString> captions = m_data->captions();
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        if (auto *l = qobject_cast<QLabel *>(control(it.key())))
            l->setText(it.value());
    for (const QLatin1String name : {ids::RegistrarCaption, ids::DirectorCaption}) {
        auto *l = static_cast<QLabel *>(control(name));
        const auto [family, size] = m_data->signatoryFont(name);
        QFont f = l->font();
        if (!family.isEmpty())
            f.setFamily(family);
        if (size > 0)
            f.setPointSize(size);
        l->setFont(f);
    }
}

// ---------------------------------------------------------------- opening and closing

void RecordWindow::prepare()
{
    m_closing = false;
    for (const QLatin1String name : {ids::FrontTotalUnitsBox, ids::FrontTotalGradeBox})
        if (auto *e = qobject_cast<QLineEdit *>(control(name)))
            e->setAlignment(Qt::AlignCenter);
    applyCaptions();
    m_data->open();
    setPrintMenu();
    m_onetLayout = onetLayout(m_data->onetSet());
    bindOnet();
    showPage(0);
    showSubPage(level().isPrimary() ? 1 : 0);
    for (QScrollArea *s : m_scroll) {
        s->horizontalScrollBar()->setValue(0);
        s->verticalScrollBar()->setValue(0);
    }
    showLinkedTexts();
    showPhoto();
    control(ids::FrontBookBox)->setFocus();
    computeLayout();
}

int RecordWindow::showFor()
{
    if (m_data->students().isEmpty())
        m_data->addStudent();
    prepare();
    const QSize available = screen() ? screen()->availableSize() : size();
    if (available.width() < width() || available.height() < height())
        setWindowState(Qt::WindowMaximized);
    return exec();
}

void RecordWindow::done(int result)
{
    m_closing = true;
    // Closing by any way saves the student and every view; a save that fails keeps the window.
    if (m_data->isOpen() && !guarded([this] { m_data->close(); })) {
        m_closing = false;
        return;
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------- pages and layout

int RecordWindow::page() const { return m_pages->currentIndex(); }
int RecordWindow::subPage() const
{
    if (m_termFront)
        return m_termFront->termTabs(0)->currentIndex();
    return m_subPages->currentIndex();
}

void RecordWindow::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    // The page's sizes are known once it shows.
    QTimer::singleShot(0, this, [this] { computeLayout(); });
    static_cast<QToolButton *>(control(page == 0 ? ids::FrontPageButton : ids::BackPageButton))
        ->setChecked(true);
}

void RecordWindow::showSubPage(int subPage)
{
    if (m_termFront) {
        for (int c = 0; c < 3; ++c)
            m_termFront->termTabs(c)->setCurrentIndex(subPage);
        computeLayout();
        return;
    }
    m_subPages->setCurrentIndex(subPage);
    static_cast<QToolButton *>(control(subPage == 0 ? ids::LowerGradesButton : ids::UpperGradesButton))
        ->setChecked(true);
    computeLayout();
}

void RecordWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter belongs to the fields' chains and Esc to the grids: neither presses a button or
    // closes the window here.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void RecordWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    computeLayout();
}

void RecordWindow::computeLayout()
{
    if (!level().isPrimary()) {
        // Every grid's columns follow the heading cells above the first grid of its kind.
        const int k = m_codeWidth;
        const QList<QWidget *> s = m_heads.value(QStringLiteral("S"));
        const QList<QWidget *> c = m_heads.value(QStringLiteral("C"));
        for (int n = 1; n <= 18; ++n) {
            RecordGrid *g = m_grids[n - 1];
            if (!g)
                continue;
            const QList<QWidget *> &heads = n <= 6 ? s : c;
            const int codeColumn = n <= 6 ? 3 : 1;
            for (int i = 0; i < heads.size(); ++i) {
                if (i == codeColumn) {
                    // The code takes its design width, but no more than a code needs in a narrow cell.
                    const int code = qMin(k, g->fontMetrics().horizontalAdvance(QStringLiteral("ว21101")) + 10);
                    g->setColumnWidth(i, code);
                    g->setColumnWidth(i + 1, qMax(20, heads[i]->width() - code - 1));
                } else {
                    g->setColumnWidth(i < codeColumn ? i : i + 1, qMax(10, heads[i]->width() - 1));
                }
            }
        }
        const char *areaHeads[2] = {"AB", "AF"};
        for (int i = 0; i < 2; ++i) {
            const QList<QWidget *> a = m_heads.value(QLatin1String(areaHeads[i]));
            for (int col = 0; col < a.size(); ++col)
                m_grids[18 + i]->setColumnWidth(col, qMax(10, a[col]->width() - (col == a.size() - 1 ? 2 : 1)));
        }
        return;
    }
    if (!m_subPages)
        return;
    // Three equal grade blocks per sub-page.
    const int blockWidth = roundEven(m_subPages->width() / 3.0) - 1;
    for (const QLatin1String name : ids::GradeBlocks)
        if (QWidget *b = control(name))
            b->setFixedWidth(qMax(120, blockWidth));
    if (QWidget *page = m_subPages->currentWidget())
        if (page->layout())
            page->layout()->activate();
    if (QWidget *block = control(ids::GradeBlocks[3]))
        if (block->layout())
            block->layout()->activate();
    const int k = m_codeWidth;
    const QList<QWidget *> a = m_heads.value(QStringLiteral("A4"));
    for (int n = 1; n <= 12; ++n) {
        RecordGrid *g = m_grids[n - 1];
        g->setColumnWidth(0, a[0]->width() - 1);
        g->setColumnWidth(1, a[1]->width() - 1);
        g->setColumnWidth(2, k);
        g->setColumnWidth(3, qMax(20, a[2]->width() - k - 1));
        g->setColumnWidth(4, a[3]->width() - 1);
        g->setColumnWidth(5, a[4]->width() - 1);
    }
    const QList<QWidget *> c = m_heads.value(QStringLiteral("C1"));
    for (int n = 13; n <= 18; ++n) {
        RecordGrid *g = m_grids[n - 1];
        g->setColumnWidth(0, c[0]->width() - 1);
        g->setColumnWidth(1, k);
        g->setColumnWidth(2, qMax(20, c[1]->width() - k - 1));
        g->setColumnWidth(3, c[2]->width() - 1);
        g->setColumnWidth(4, c[3]->width() - 1);
    }
    const QList<QWidget *> back = m_heads.value(QStringLiteral("AB"));
    for (int i = 0; i < 4; ++i)
        m_grids[18]->setColumnWidth(i, back[i]->width());
    if (QWidget *caption = control(ids::BackAreasTotalCaption))
        caption->setFixedWidth(back[0]->width() + back[1]->width());
    const QList<QWidget *> front = m_heads.value(QStringLiteral("AF"));
    for (int i = 0; i < 4; ++i)
        m_grids[19]->setColumnWidth(i, front[i]->width() - 1);
}

// ---------------------------------------------------------------- keys and exits

bool RecordWindow::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return QDialog::eventFilter(watched, event);
    // The combo's line edit stands for the combo.
    if (auto *c = qobject_cast<QComboBox *>(w->parentWidget()); c && c->lineEdit() == w)
        w = c;
    // The grids' menu opens on the right button's release over their cells.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        for (int n = 1; n <= 20; ++n) {
            if (m_grids[n - 1] && m_grids[n - 1]->viewport() == w && (n != 19 || !level().isPrimary())) {
                QTimer::singleShot(0, this, [this, n] { gridMenu(n); });
                return true;
            }
        }
    }
    // The rich-text boxes are watched through their viewports.
    if (auto *r = qobject_cast<QTextEdit *>(w->parentWidget()); r && r->viewport() == w)
        w = r;
    if (event->type() == QEvent::ContextMenu && wiringOf(w))
        return true; // the field menu stands in for it
    if (event->type() == QEvent::MouseButtonPress) {
        if (controlPressed(w, static_cast<QMouseEvent *>(event)->button()))
            return true;
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const QString name = w->objectName();
            bool onet = name == ids::TestShareBox;
            for (int p = 0; p < 8 && !onet; ++p)
                onet = m_onetBoxes[p][3] == w;
            if (onet) {
                onetEnter(w);
                return true;
            }
            const bool chained = level().isPrimary() ? particularsEnters().contains(name)
                                                     : (termEnterTarget(m_fieldOf.value(w)).kind != EnterTarget::None ||
                                                        particularsEnters().contains(name));
            if (chained) {
                particularsEnter(w);
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusOut && !m_closing && isVisible()) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return QDialog::eventFilter(watched, event);
        const QString name = w->objectName();
        if (m_data->isOpen()) {
            db::Dataset &s = m_data->students();
            // What the control still holds goes into the row first.
            if (s.isEditing())
                emit s.updateRecord();
            bool isOnet = false;
            for (int p = 0; p < 8 && !isOnet; ++p)
                for (int k = 0; k < 4; ++k)
                    isOnet = isOnet || m_onetBoxes[p][k] == w;
            if (isOnet) {
                if (db::Dataset *o = m_data->onet(); o && o->isEditing())
                    emit o->updateRecord();
                guarded([this] { m_data->onetLeft(); });
            } else if (yearExits().contains(name)) {
                guarded([this] { m_data->yearLeft(); });
            } else if (weightExits().contains(name)) {
                guarded([this] { m_data->areasSaved(); });
            } else if (particularsExits().contains(name)) {
                guarded([this] { m_data->particularsLeft(); });
            }
            if (m_fieldOf.value(w) == QLatin1String("LICENSE") && s.row() >= 0) {
                // A number another student holds is told, naming him; the value stays as typed.
                const QString license = s.value(QStringLiteral("LICENSE")).toString();
                guarded([&] {
                    if (const auto holder = classwin::studentNumberHolder(m_data->database(), m_data->cohort(), license,
                                                                          s.value(QStringLiteral("SCLINK")).toString()))
                        m_class.prompter().warn(classwin::duplicateNumberMessage(license, *holder));
                });
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool RecordWindow::controlPressed(QWidget *w, Qt::MouseButton button)
{
    // A left click on a remark: the remark editor over STUDY or MEMO.
    if (button == Qt::LeftButton) {
        for (int i = 0; i < 2; ++i) {
            if (w == m_rich[i]) {
                QTimer::singleShot(0, this, [this, i] { openRemark(i); });
                return true;
            }
        }
    }
    if (captionTarget(w->objectName(), level().code())) {
        const QString name = w->objectName();
        QTimer::singleShot(0, this, [this, name, button] { captionPressed(name, button); });
        return true;
    }
    if (button == Qt::RightButton && wiringOf(w)) {
        const QString name = w->objectName();
        QTimer::singleShot(0, this, [this, name] { fieldMenu(name); });
        return true;
    }
    return false;
}

void RecordWindow::captionPressed(const QString &name, Qt::MouseButton button)
{
    auto *target = qobject_cast<QLabel *>(control(name));
    const auto kind = captionTarget(name, level().code());
    if (!target || !kind)
        return;
    const curriculum::Cohort cohort = m_data->cohort();
    db::Database &db = m_data->database();
    const bool ok = guarded([&] {
        if (button != Qt::RightButton || kind->kind == CaptionTarget::None)
            return;
        CaptionDialog dialog(this);
        dialog.memo()->setPlainText(target->text());
        if (kind->kind == CaptionTarget::School || kind->kind == CaptionTarget::Title) {
            dialog.memo()->setFont(target->font());
        } else if (kind->kind != CaptionTarget::Heading) {
            const StoredFont stored = storedCaptionFont(db, cohort, name);
            QFont f = dialog.memo()->font();
            if (!stored.family.isEmpty())
                f.setFamily(stored.family);
            if (stored.size > 0)
                f.setPointSize(stored.size);
            dialog.memo()->setFont(f);
        }
        if (kind->kind == CaptionTarget::Free)
            dialog.setWindowTitle(QString());
        else if (!kind->title.isEmpty())
            dialog.setWindowTitle(kind->title);
        if (dialog.exec() != 1)
            return;
        const QString text = dialog.memo()->toPlainText();
        target->setText(text);
        if (kind->takesFont())
            target->setFont(dialog.memo()->font());
        storeCaption(db, cohort, name, text, dialog.memo()->font());
    });
    if (!ok)
        return; // a stored size that is no number: nothing more
    // The school record follows the nine header and signature captions on every click.
    guarded([&] {
        if (!writeSchoolCaptions(db, m_class.app(), schoolCaptions(false)))
            showError(QStringLiteral("บันทึกข้อมูลโรงเรียนไม่สำเร็จ"));
    });
}

QStringList RecordWindow::schoolCaptions(bool withDateLine) const
{
    QStringList out;
    const QLatin1String labels[10] = {ids::Affiliation,   ids::Subdistrict,   ids::District,       ids::Province,
                                      ids::ServiceArea,   ids::DirectorName,  ids::RegistrarName,  ids::DirectorTitle,
                                      ids::RegistrarTitle, ids::SignatureDate};
    for (int i = 0; i < (withDateLine ? 10 : 9); ++i) {
        auto *l = qobject_cast<QLabel *>(control(labels[i]));
        out << (l ? l->text() : m_class.app().particulars().st.at(2 + i));
    }
    return out;
}

void RecordWindow::fieldMenu(const QString &name)
{
    QWidget *w = control(name);
    const auto wf = w ? wiringOf(w) : std::nullopt;
    if (!wf || !w || !m_data->isOpen())
        return;
    auto *edit = qobject_cast<QLineEdit *>(w);
    if (edit && wf->kind != WiredField::Number)
        edit->setFocus();
    // What the control displays at the click.
    QString text;
    if (edit)
        text = edit->text();
    else if (auto *box = qobject_cast<QCheckBox *>(w))
        text = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    db::Dataset &s = m_data->students();
    if (!guarded([&s] {
            if (s.isEditing()) {
                emit s.updateRecord();
                s.post();
            }
        }))
        return;
    const int result = ChoiceDialog::choose(this);
    guarded([&] {
        if (result == ToDefault) {
            if (db::Dataset *defaults = m_class.dataset(QStringLiteral("UniTable1_Default")))
                copyFieldToDefault(*wf, s, *defaults);
        } else if (result == ToAll || result == ToSamePlan || (result == ToSamePlanEmpty && level().isPrimary())) {
            // Level B writes without a question, level C asks before writing to every student.
            const bool ask = level().isPrimary() || (result == ToAll && level().deletesTermRows());
            if (ask && !m_class.prompter().ask(fieldMenuQuestion(result, s)))
                return;
            applyFieldToStudents(*m_data, *wf, result, text);
        }
    });
    showLinkedTexts();
}

void RecordWindow::gridMenu(int n)
{
    const bool hasMenu = level().isPrimary() ? ((n >= 1 && n <= 18) || n == 20) : viewOfGrid(n) > 0;
    const QString title = hasMenu ? level().menuTitle(viewOfGrid(n)) : QString();
    RecordGrid *g = n >= 1 && n <= 20 ? m_grids[n - 1] : nullptr;
    db::Dataset *rows = g ? g->dataset() : nullptr;
    if (title.isEmpty() || !rows || !rows->isOpen() || !m_data->isOpen())
        return;
    db::Dataset &s = m_data->students();
    if (!guarded([&s] {
            if (s.isEditing())
                s.post();
        }))
        return;
    const bool row = rows->row() >= 0;
    const QString code = row ? rows->field(QStringLiteral("EDCODE")).asString() : QString();
    const QString name = row ? rows->field(QStringLiteral("DEST")).asString() : QString();
    const int view = viewOfGrid(n);
    const int result = level().isPrimary()
                           ? ChoiceDialog::choose(this, title, title, gridDeleteCaption(code, name))
                           : ChoiceDialog::choose(this, title, QStringLiteral("ต้องการ สร้างรายวิชาจากค่าเริ่มต้น"),
                                                  QStringLiteral("ต้องการ ลบเฉพาะวิชา  ") + name +
                                                      QStringLiteral(" ของนักเรียนทุกคน ออก"));
    if (!level().isPrimary()) {
        guarded([&] { termGridCommand(view, result); });
        showLinkedTexts();
        return;
    }
    guarded([&] {
        switch (result) {
        case ToDefault: {
            const auto plan = curriculum::ui::PlanWindow::choose(this, m_data->database(), m_data->cohort(), true);
            if (!plan || s.row() < 0 || s.field(QStringLiteral("SCLINK")).asString().trimmed().isEmpty())
                return;
            if (plan->code.trimmed() != s.field(QStringLiteral("PLLINK")).asString().trimmed() &&
                m_class.prompter().ask(planChangeQuestion(s.field(QStringLiteral("DEST")).asString(), plan->name)))
                m_data->setPlan(plan->code, plan->name);
            recreateGridRows(*m_data, view);
            break;
        }
        case ToAll:
            deleteSubjectAfterAsking(view);
            break;
        case ToSamePlanEmpty:
            renumberGrid(*m_data, view);
            break;
        default:
            break;
        }
    });
    showLinkedTexts();
}

bool RecordWindow::confirmGridDeletion(const QString &what, const GridDeletion &d)
{
    // Nothing to delete asks nothing; otherwise the question stands on No.
    return d.rows > 0 && m_class.prompter().askDefaultNo(gridDeletionQuestion(what, d));
}

void RecordWindow::deleteSubjectAfterAsking(int view)
{
    db::Dataset &rows = m_data->table(view);
    if (!rows.isOpen() || rows.row() < 0)
        return;
    const QString subject =
        (rows.field(QStringLiteral("EDCODE")).asString().trimmed() + QLatin1Char(' ') + rows.field(QStringLiteral("DEST")).asString().trimmed())
            .trimmed();
    if (confirmGridDeletion(QStringLiteral("ลบวิชา %1 ของนักเรียนทุกคน ออก").arg(subject), subjectEverywhereDeletion(*m_data, view)))
        deleteSubjectEverywhere(*m_data, view);
}

void RecordWindow::setAsDefault()
{
    if (!m_class.prompter().ask(setAsDefaultQuestion()))
        return;
    guarded([this] {
        m_data->saveAll();
        // Levels B and C: the school record takes the page's ten captions (the date line as
        // MaSt11), and the cohort keeps the date line.
        if (!level().isPrimary()) {
            if (!writeSchoolCaptions(m_data->database(), m_class.app(), schoolCaptions(true)))
                showError(QStringLiteral("บันทึกข้อมูลโรงเรียนไม่สำเร็จ"));
            storeDateLine(m_data->database(), m_data->cohort(), schoolCaptions(true).constLast());
        }
        db::Dataset *defaults = m_class.dataset(QStringLiteral("UniTable1_Default"));
        if (defaults)
            copyStudentToDefault(m_data->level(), m_data->students(), *defaults);
        if (const auto plan = curriculum::ui::PlanWindow::choose(this, m_data->database(), m_data->cohort(), false))
            saveViewsAsTemplate(*m_data, plan->code);
    });
    // The grade-entry menus follow the template, chosen or not.
    curriculum::ui::rebuildGradeMenus(m_class);
}

void RecordWindow::openRemark(int i)
{
    // The editor cancels what it did not save: the student's own pending edits go in first.
    if (!guarded([this] {
            db::Dataset &s = m_data->students();
            if (s.isEditing()) {
                emit s.updateRecord();
                s.post();
            }
        }))
        return;
    RemarkEditor::Opening o;
    o.student = &m_data->students();
    o.title = i == 0 ? StudyTitle : MemoTitle;
    o.letter = m_data->level().letter();
    o.appPath = m_class.app().appPath();
    o.defaults = m_class.dataset(QStringLiteral("UniTable1_Default"));
    guarded([&] { RemarkEditor::edit(o, m_class.prompter(), this); });
    showRichTexts();
}

void RecordWindow::particularsEnter(QWidget *w)
{
    const EnterTarget t = level().isPrimary() ? enterTarget(m_fieldOf.value(w)) : termEnterTarget(m_fieldOf.value(w));
    switch (t.kind) {
    case EnterTarget::None:
        return;
    case EnterTarget::Field:
        for (auto it = m_fieldOf.cbegin(); it != m_fieldOf.cend(); ++it) {
            auto *target = qobject_cast<QWidget *>(it.key());
            // The front page's control of a field comes first (NOBOOK and NOBILL are on both pages).
            if (target && it.value() == t.field && target->objectName() != ids::BackBookBox &&
                target->objectName() != ids::BackNumberBox && !qobject_cast<QComboBox *>(target->parentWidget())) {
                target->setFocus();
                if (auto *e = qobject_cast<QLineEdit *>(target))
                    e->selectAll();
                return;
            }
        }
        return;
    case EnterTarget::FirstGrid:
        showSubPage(0);
        m_grids[0]->setFocus();
        m_grids[0]->selectColumn(0);
        return;
    case EnterTarget::NextStudent:
        nextStudent();
        return;
    }
}

void RecordWindow::nextStudent()
{
    RecordData::NextOutcome outcome = RecordData::NextOutcome::StayedSame;
    if (!guarded([&] { outcome = m_data->nextStudent(); }))
        return;
    if (outcome == RecordData::NextOutcome::Added || outcome == RecordData::NextOutcome::Moved) {
        showPage(0);
        showSubPage(0);
        control(ids::FrontNumberBox)->setFocus();
    }
}

void RecordWindow::gridEnter(int n)
{
    RecordGrid *g = m_grids[n - 1];
    db::Dataset *ds = g->dataset();
    if (!ds || !ds->isOpen())
        return;
    if (n == 19 || (n == 20 && !level().isPrimary()))
        return;
    if (n == 20) {
        guarded([&] {
            if (ds->row() < ds->rowCount() - 1)
                ds->next();
        });
        return;
    }
    const int result = g->model()->columnCount() - 1;
    const int column = g->currentColumn();
    if (column < result && ds->rowCount() > 0) {
        g->selectColumn(column + 1);
        return;
    }
    if (ds->rowCount() > 0) {
        bool past = false;
        const bool ok = guarded([&] {
            for (;;) {
                if (ds->row() >= ds->rowCount() - 1) {
                    ds->checkBrowseMode();
                    past = true;
                    return;
                }
                ds->next();
                if (ds->field(QStringLiteral("EDUNIT")).asFloat() != 0)
                    return;
            }
        });
        if (!ok)
            return;
        if (!past) {
            g->selectColumn(result);
            return;
        }
    }
    goToGrid(nextGrid(n));
}

void RecordWindow::goToGrid(int n)
{
    if (n == 0) {
        control(level().isPrimary() ? ids::BasicSubjectsResultBox : QStringLiteral("LEAUNIT"))->setFocus();
        return;
    }
    if (n >= 13 && page() != 1)
        showPage(1);
    if (m_termFront && n <= 6) {
        m_termFront->termTabs((n - 1) / 2)->setCurrentIndex((n - 1) % 2);
    } else if (n <= 12) {
        const int sub = n >= 7 ? 1 : 0;
        if (subPage() != sub)
            showSubPage(sub);
    }
    RecordGrid *g = m_grids[n - 1];
    g->setFocus();
    g->selectColumn(g->model()->columnCount() - 1);
}

void RecordWindow::onetEnter(QWidget *w)
{
    if (w->objectName() == ids::TestShareBox) {
        // LETGP20: save, recompute, next student without a question, back to the first mark.
        guarded([this] { m_data->nextStudentQuietly(); });
        const int first = firstOnetPosition(m_onetLayout);
        if (first >= 0)
            m_onetBoxes[first][3]->setFocus();
        return;
    }
    int position = -1;
    for (int p = 0; p < 8; ++p)
        if (m_onetBoxes[p][3] == w)
            position = p;
    const int next = nextOnetPosition(position, m_onetLayout);
    QWidget *target = next >= 0 ? static_cast<QWidget *>(m_onetBoxes[next][3]) : control(ids::TestShareBox);
    target->setFocus();
}

// ---------------------------------------------------------------- commands

bool RecordWindow::guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const db::Abort &) {
    } catch (const db::Error &e) {
        core::logCaught(lcRecordUi, QStringLiteral("RecordWindow::guarded"), e);
        showError(e.message());
    } catch (const std::exception &e) {
        core::logCaught(lcRecordUi, QStringLiteral("RecordWindow::guarded"), e);
        showError(QString::fromStdString(e.what()));
    }
    return false;
}

void RecordWindow::showError(const QString &message)
{
    m_class.prompter().warn(message);
}

void RecordWindow::printItem(const QString &item)
{
    static const QHash<QString, std::pair<QString, QString>> args = {
        {ids::PrintOriginalFront, {QStringLiteral("หน้าแรก"), QStringLiteral("ต้นฉบับ")}},
        {ids::PrintOriginalBack, {QStringLiteral("หน้าหลัง"), QStringLiteral("ต้นฉบับ")}},
        {ids::PrintOriginalBoth, {QStringLiteral("AB"), QStringLiteral("ต้นฉบับ")}},
        {ids::PrintCopyFront, {QStringLiteral("หน้าแรก"), QStringLiteral("สำเนา")}},
        {ids::PrintCopyBack, {QStringLiteral("หน้าหลัง"), QStringLiteral("สำเนา")}},
        {ids::PrintCopyBoth, {QStringLiteral("AB"), QStringLiteral("สำเนา")}}};
    if (!args.contains(item))
        return;
    if (!guarded([this] {
            db::Dataset &s = m_data->students();
            if (s.isEditing())
                s.post();
        }))
        return;
    if (!m_data->printable() || !printFunction())
        return;
    const auto [pages, copies] = args.value(item);
    guarded([&] { printFunction()(*this, pages, copies); });
}

void RecordWindow::pickDate(RecordData::DateField field)
{
    const std::optional<QDate> date = ui::DatePicker::pick(this, QDate::currentDate(), QStringLiteral("เลือกวันที่"));
    if (!date)
        return;
    guarded([&] { m_data->writeDate(field, *date); });
}

void RecordWindow::choosePlan()
{
    guarded([this] {
        const auto plan = curriculum::ui::PlanWindow::choose(this, m_data->database(), m_data->cohort(), false);
        if (plan)
            m_data->setPlan(plan->code, plan->name);
    });
}

void RecordWindow::insertStudent()
{
    m_data->addStudent();
    showPage(0);
}

void RecordWindow::gridDoubleClicked(int n)
{
    RecordGrid *g = m_grids[n - 1];
    db::Dataset *ds = g->dataset();
    if (!ds || !ds->isOpen())
        return;
    const int view = viewOfGrid(n);
    const bool subject = isSubjectGridOf(n);
    const QString current = [&](const char *field) {
        return ds->row() >= 0 ? ds->field(QLatin1String(field)).asString() : QString();
    }(subject && g->currentColumn() == 0 ? "DESCODE" : (subject ? "EDCODE" : "DEST"));
    if (subject && g->currentColumn() == 0) {
        if (!pickers().area)
            return;
        const auto chosen = pickers().area(this, m_data->database(), m_data->cohort(), {QStringLiteral("กลุ่มสาระ"), current});
        if (chosen)
            guarded([&] { m_data->applyAreaChoice(view, chosen->value(QStringLiteral("EDCODE")).toString()); });
        return;
    }
    if (!pickers().subject)
        return;
    db::Dataset &s = m_data->students();
    SubjectPick pick;
    pick.plan = s.row() >= 0 ? s.field(QStringLiteral("PLLINK")).asString() : QString();
    pick.planName = s.row() >= 0 ? s.field(QStringLiteral("DEST")).asString() : QString();
    const QString kind = level().view(view).rowStatus();
    if (kind == QLatin1String("C"))
        pick.kind = QStringLiteral("กิจกรรมพัฒนาผู้เรียน");
    else if (!level().isPrimary())
        pick.kind = QStringLiteral("รายวิชา");
    else
        pick.kind = kind == QLatin1String("A") ? QStringLiteral("รายวิชาพื้นฐาน") : QStringLiteral("รายวิชาเพิ่มเติม");
    pick.caption = level().pickerCaption(view);
    pick.classText = level().classTermTag(view);
    pick.locateField = subject ? QStringLiteral("EDCODE") : QStringLiteral("Dest");
    pick.locateValue = current;
    const auto chosen = pickers().subject(this, m_data->database(), m_data->cohort(), pick);
    if (chosen)
        guarded([&] { m_data->applyCatalogueChoice(view, *chosen); });
}

int RecordWindow::viewOfGrid(int grid) const
{
    return level().isPrimary() ? tableOfGrid(grid) : termViewOfGrid(grid);
}

bool RecordWindow::isSubjectGridOf(int grid) const
{
    return level().isPrimary() ? isSubjectGrid(grid) : grid >= 1 && grid <= 6;
}

int RecordWindow::nextGrid(int grid) const
{
    return level().isPrimary() ? nextGridInChain(grid) : termNextGrid(grid);
}

std::optional<WiredField> RecordWindow::wiringOf(QWidget *w) const
{
    if (!w)
        return std::nullopt;
    if (level().isPrimary())
        return wiredField(w->objectName());
    // A combo box's own line edit and the remark's viewport are not wired themselves.
    if (auto *r = qobject_cast<QTextEdit *>(w)) {
        if (r == m_rich[0])
            return wiredTermField(QStringLiteral("STUDY"));
        if (r == m_rich[1])
            return wiredTermField(QStringLiteral("MEMO"));
        return std::nullopt;
    }
    if (qobject_cast<QComboBox *>(w->parentWidget()))
        return std::nullopt;
    return wiredTermField(m_fieldOf.value(w));
}

void RecordWindow::termGridCommand(int view, int result)
{
    db::Dataset &s = m_data->students();
    switch (result) {
    case ToDefault: {
        // Level B asks whether the old rows go first and keeps the chosen plan; level C always
        // replaces and leaves the student's plan as it is.
        bool deleteOld = true;
        if (!level().deletesTermRows())
            deleteOld = m_class.prompter().ask(QStringLiteral("ต้องการ \"ลบ\"  รายวิชาเดิมทั้งหมดในชั้นปีนี้ก่อนสร้างรายวิชาจากค่าเริ่มต้น"));
        const auto plan = curriculum::ui::PlanWindow::choose(this, m_data->database(), m_data->cohort(), false);
        if (!plan || s.row() < 0 || s.field(QStringLiteral("SCLINK")).asString().trimmed().isEmpty())
            return;
        if (level().deletesTermRows()) {
            recreateGridRows(*m_data, view, deleteOld, plan->code);
        } else {
            m_data->setPlan(plan->code, plan->name);
            recreateGridRows(*m_data, view, deleteOld);
        }
        break;
    }
    case ToAll:
        deleteSubjectAfterAsking(view);
        break;
    case ToSamePlanEmpty:
        renumberGrid(*m_data, view);
        break;
    case Other50:
        if (level().deletesTermRows() && s.row() >= 0) {
            const QString who = (s.field(QStringLiteral("SNAME")).asString() + s.field(QStringLiteral("FNAME")).asString() +
                                 QLatin1Char(' ') + s.field(QStringLiteral("LNAME")).asString())
                                    .trimmed();
            if (confirmGridDeletion(QStringLiteral("ลบรายวิชาทั้งหมดของ %1 ของ %2 ออก").arg(level().classTermCaption(view), who),
                                    studentRowsDeletion(*m_data, view)))
                deleteStudentRows(*m_data, view);
        }
        break;
    default:
        break;
    }
}

void RecordWindow::openScores()
{
    if (!guarded([this] { m_data->saveAll(); }))
        return;
    ScoreWindow scores(*this);
    scores.exec();
    showLinkedTexts();
}

void RecordWindow::setPickers(Pickers p)
{
    pickers() = std::move(p);
}

Pickers RecordWindow::currentPickers()
{
    return pickers();
}

void RecordWindow::setPrintFunction(PrintFunction print)
{
    printFunction() = std::move(print);
}

RecordWindow::PrintFunction RecordWindow::currentPrintFunction()
{
    return printFunction();
}

// ---------------------------------------------------------------- install

void installRecordWindow()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    classwin::ClassWindow::addExtension([](classwin::ClassWindow &cw) {
        QPointer<RecordWindow> window = new RecordWindow(cw, &cw);
        window->setWindowModality(Qt::ApplicationModal);
        QObject::connect(&cw, &classwin::ClassWindow::studentActivated, window, [window, &cw] {
            if (!window || window->isVisible())
                return;
            // One record window per class window: a student added from an open one stays there.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *open = qobject_cast<RecordWindow *>(w); open && open->isVisible() && &open->classWindow() == &cw)
                    return;
            try {
                if (window->showFor() == QDialog::Accepted && cw.students().isEditing())
                    cw.students().post();
            } catch (const db::Error &e) {
                core::logCaught(lcRecordUi, QStringLiteral("installRecordWindow"), e);
                cw.prompter().warn(e.message());
            }
        });
        // The record window goes before the class window's datasets do.
        QObject::connect(&cw, &classwin::ClassWindow::closing, &cw, [window] { delete window.data(); });
    });
}

} // namespace record
