/*
 * Runs the record dialog of one class window: it owns the form and the RecordData, has the pages
 * built, and carries what the controls ask to the data. The constructor makes form and data first,
 * then the bar and the pages, and binds fields last, since binding walks the controls the panels
 * have filed. Each opening goes through showFor() and prepare(), which open the data and fill the
 * controls; done() stores and closes, and can refuse. guarded() turns exceptions into messages and
 * tells whether the work succeeded. installRecordWindow() ties the dialog to the activation of a
 * student.
 */
#include "record/ui/RecordWindow.h"
#include "record/ui/Log.h"

#include "classwin/Students.h"
#include "classwin/ui/ClassWindow.h"
#include "classwin/ui/ParticularWatch.h"
#include "classwin/ui/StudentCommands.h"
#include "core/Feedback.h"
#include "curriculum/GradePoints.h"
#include "curriculum/ui/CurriculumCommands.h"
#include "curriculum/ui/PlanWindows.h"
#include "curriculum/ui/SubjectTemplateEditor.h"
#include "printing/ui/Pp1Commands.h"
#include "record/CaptionStore.h"
#include "record/RecordKeys.h"
#include "record/RecordWindowIds.h"
#include "record/RichRemark.h"
#include "record/ui/ActivitiesPanel.h"
#include "record/ui/GradePages.h"
#include "record/ui/LearningAreasPanel.h"
#include "record/ui/LeavingPanel.h"
#include "record/ui/NationalTestPanel.h"
#include "record/ui/ParticularsPanel.h"
#include "record/ui/PhotoDialog.h"
#include "record/ui/PrimaryPages.h"
#include "record/ui/RecordForm.h"
#include "record/ui/RecordGrid.h"
#include "record/ui/RecordTopBar.h"
#include "record/ui/RemarksPanel.h"
#include "record/ui/RemarkEditor.h"
#include "record/ui/ScoreWindow.h"
#include "record/ui/StudentPhoto.h"
#include "record/ui/TermPages.h"
#include "record/ui/WeightsPanel.h"
#include "school/AppContext.h"
#include "ui/DatePicker.h"
#include "ui/FieldLink.h"
#include "ui/ScreenFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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

namespace record {

namespace ids = recordwindow;

namespace {

// The PP1 transcript of the window's one student.
RecordWindow::PrintFunction &printFunction()
{
    // One function shared by all record windows. With an empty one the print items are made
    // disabled and printItem() does nothing.
    static RecordWindow::PrintFunction f = [](RecordWindow &w, const QString &pages, const QString &copies) {
        RecordData &d = w.data();
        printing::ui::printPp1Student(w.classWindow().app(), d.cohort().shellLevel(), d.cohort().year,
                                      d.students().field(QStringLiteral("SCLINK")).asString(), pages, copies, &w);
    };
    return f;
}

// The selectors go by the object name paper and by dynamic properties, so a control looks like
// part of the form only inside a sheet. A label from RecordForm::cell(), for example, gets its
// border through the property cell.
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

} // namespace

// ---------------------------------------------------------------- construction

RecordWindow::RecordWindow(classwin::ClassWindow &classWindow, QWidget *parent)
    : QDialog(parent), m_class(classWindow)
{
    setObjectName(ids::WindowPrefix + classWindow.level().letter());
    // Design sizes are for 96 pixels per inch.
    const double scale = screen() ? screen()->logicalDotsPerInch() / 96.0 : 1.0;
    // The form only stores the function here. createGrid() uses m_data, so no grid may be asked
    // for until m_data is set below.
    m_form = std::make_unique<RecordForm>(this, scale, [this](int n) { return createGrid(n); });
    // A subject code ("ค21101") and the cell's margins; the rest of a row is the name's.
    m_codeWidth = qMin(m_form->px(60), fontMetrics().horizontalAdvance(QStringLiteral("ค21101")) + 12);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    ClassData cd;
    // The class window's own student dataset, not a copy: moving or editing here moves or edits
    // there, and the class window has to outlive this one.
    cd.students = &classWindow.students();
    cd.onet = classWindow.dataset(QStringLiteral("Table2"));
    cd.photo = classWindow.dataset(QStringLiteral("TableSubPicture"));
    m_data = std::make_unique<RecordData>(classWindow.app(), classWindow.cohort(), cd, classWindow.prompter());
    setWindowTitle(m_data->level().windowCaption());
    // New students through the class window's own command (plan choice, search bar, detail rows).
    if (auto *commands = classWindow.findChild<classwin::StudentCommands *>(QStringLiteral("StudentCommands")))
        m_data->setStudentAdder([commands] { return commands->newStudent(); });
    // The list offered to the chooser is not used, as PlanWindow is asked instead; an empty result
    // means that no plan was picked.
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
    m_topBar = new RecordTopBar(*m_form, level().isPrimary(), bool(printFunction()));
    wireTopBar();
    layout->addWidget(m_topBar);
    buildPages(layout);

    // After buildPages(), because this call and the next walk the controls the panels have filed
    // in the form.
    bindStudentControls();
    watchControls();
    connect(m_data.get(), &RecordData::refreshed, this, [this] { showLinkedTexts(); });
    // The signal is the application's and comes for focus moves in other windows too. Moves while
    // this window is hidden, or while done() is saving, are dropped.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Leaving a subject grid (or the cell editor inside it) saves the views.
        if (!old || !isVisible() || m_closing)
            return;
        // A cell editor is a child of its grid, so going from a cell into its editor saves
        // nothing, while going from grid 2 to grid 3 does. One save covers every view, so the
        // search stops at the first grid that was left.
        for (int n = 1; n <= 12; ++n) {
            RecordGrid *g = grid(n);
            if (!g)
                continue;
            if ((old == g || g->isAncestorOf(old)) && !(now && (now == g || g->isAncestorOf(now)))) {
                guarded([this] { m_data->saveViews(); });
                return;
            }
        }
    });

    // Push buttons in a QDialog are auto-default, and Enter in a field would press one. This has
    // to come after the pages and the bar have made their buttons.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    // The smallest size shows both pages without cutting a column off.
    setMinimumSize(1208, 680);
    // 1366 by 860 at 96 pixels per inch; on a screen of lower density the height shrinks but the
    // width does not.
    m_wanted = QSize(qMax(1366, m_form->px(1366)), m_form->px(860));
    ::ui::resizeToScreen(this, m_wanted);
}

QSize RecordWindow::openingSize(const QRect &freeArea) const
{
    // The minimum size is applied last, so the result is at least 1208 by 680 even when the free
    // area is smaller.
    return ::ui::fitWithin(m_wanted, freeArea).expandedTo(minimumSize());
}

RecordWindow::~RecordWindow()
{
    // Deleting the grids can move the focus, and the focus slot would then run on a window that is
    // half gone.
    disconnect(qApp, nullptr, this, nullptr);
    // The grids' models go before the views they show.
    m_form->deleteGrids();
}

QWidget *RecordWindow::control(const QString &name) const
{
    return m_form->control(name);
}

RecordGrid *RecordWindow::grid(int n) const
{
    return m_form->grid(n);
}

void RecordWindow::wireTopBar()
{
    connect(m_topBar, &RecordTopBar::pageChosen, this, [this](int page) { showPage(page); });
    connect(m_topBar, &RecordTopBar::setAsDefaultClicked, this, &RecordWindow::setAsDefault);
    connect(m_topBar, &RecordTopBar::printChosen, this, &RecordWindow::printItem);
    connect(m_topBar, &RecordTopBar::studentStep, this, &RecordWindow::studentStep);
    // done() does the saving, so the button needs no save of its own.
    connect(m_topBar, &RecordTopBar::saveAndCloseClicked, this, [this] { done(QDialog::Accepted); });
}

void RecordWindow::buildPages(QVBoxLayout *layout)
{
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(ids::Pages);
    QWidget *front = nullptr;
    QWidget *back = nullptr;
    if (level().isPrimary()) {
        front = new PrimaryFrontPage(*this);
        back = new PrimaryBackPage(*this);
    } else {
        // Set on levels B and C only; subPage() and showSubPage() test it to choose between the
        // term tabs and the grade pages.
        m_termFront = new TermFrontPage(*this, level());
        front = m_termFront;
        back = new TermBackPage(*this, level());
    }
    QWidget *pageWidgets[2] = {front, back};
    const QLatin1String tabNames[2] = {ids::FrontPage, ids::BackPage};
    for (int i = 0; i < 2; ++i) {
        m_scroll[i] = new QScrollArea;
        m_scroll[i]->setObjectName(tabNames[i]);
        // Lets a sheet grow with the window; the bars appear only when the area is smaller than
        // the sheet's minimum.
        m_scroll[i]->setWidgetResizable(true);
        m_scroll[i]->setWidget(pageWidgets[i]);
        m_scroll[i]->setStyleSheet(QStringLiteral("QScrollArea { background: #7a8696; }"));
        m_pages->addWidget(m_scroll[i]);
    }
    layout->addWidget(m_pages, 1);
}

void RecordWindow::watchControls()
{
    // The field menu on the right button (the controls' own context menus give way to it).
    QList<QWidget *> wired;
    // wiringOf() decides: a control that is not wired keeps its own context menu.
    for (QWidget *w : m_form->controls())
        if (wiringOf(w))
            wired << w;
    for (QWidget *w : wired) {
        w->setContextMenuPolicy(Qt::NoContextMenu);
        // The boxes already have this filter from the form. Qt moves a filter that is installed
        // twice to the front and does not call it twice.
        w->installEventFilter(this);
    }
    // Mouse events reach a table's viewport, not the table. Numbers without a grid on this level
    // give null and are passed over, and so is grid 19 on level A.
    for (int n = 1; n <= 20; ++n)
        if (grid(n) && (n != 19 || !level().isPrimary()))
            grid(n)->viewport()->installEventFilter(this);
    // The caption editor on the form's own texts.
    for (const QString &name : captionControls(level()))
        if (QWidget *w = control(name))
            w->installEventFilter(this);
}

RecordGrid *RecordWindow::createGrid(int n)
{
    auto *g = new RecordGrid(n);
    // The grid shows this one view for its whole life; which one depends on the level, through
    // viewOfGrid().
    g->setDataset(&m_data->table(viewOfGrid(n)));
    // computeLayout() sets widths by column position, so the order of these fields and the width
    // code must change together. In an activity grid column 1 is EDCODE with the code width and
    // column 2 is DEST with the rest of its heading.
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
    // A name wider than its column goes on over a second line rather than being cut; the narrow
    // learning areas beside the terms keep one line (a hover shows a cut name whole).
    if (level().isPrimary() || n != 20) {
        g->setWordWrap(true);
        g->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    connect(g, &RecordGrid::enterPressed, this, [this, n] { gridEnter(n); });
    connect(g, &ui::DataGrid::errorOccurred, this, &RecordWindow::showError);
    // Grids 19 and 20 have no double click.
    if (n <= 18)
        connect(g, &QAbstractItemView::doubleClicked, this, [this, n] { gridDoubleClicked(n); });
    // Leaving a column saves every view.
    connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &now, const QModelIndex &before) {
                // Moving down within a column saves nothing, nor does the first cell chosen, where
                // there is no cell before. While closing, close() does the saving and this must
                // not start another.
                if (before.isValid() && now.isValid() && now.column() != before.column() && !m_closing)
                    guarded([this] { m_data->saveViews(); });
            });
    return g;
}

// ---------------------------------------------------------------- panels of every level

ParticularsPanel *RecordWindow::makeParticulars()
{
    // Kept because showPhoto() reaches the photo through it.
    m_particulars = new ParticularsPanel(*m_form, m_data->level().titles());
    connect(m_particulars, &ParticularsPanel::dateAsked, this, &RecordWindow::pickDate);
    connect(m_particulars, &ParticularsPanel::planAsked, this, [this] { choosePlan(); });
    connect(m_particulars, &ParticularsPanel::scoresAsked, this, [this] { openScores(); });
    // A double click on the photo: the photo dialog over the class's students.
    onDoubleClick(m_particulars->photo(), [this] {
        PhotoDialog::openFor(this, m_class);
        // Read again after the dialog, so that a photo changed there shows at once.
        showPhoto();
    });
    return m_particulars;
}

LeavingPanel *RecordWindow::makeLeaving()
{
    auto *leaving = new LeavingPanel(*m_form);
    connect(leaving, &LeavingPanel::dateAsked, this, &RecordWindow::pickDate);
    connect(leaving, &LeavingPanel::finishDashClicked, this, [this] { guarded([this] { m_data->finishDash(); }); });
    return leaving;
}

NationalTestPanel *RecordWindow::makeNationalTest()
{
    // Kept for prepare(), which binds it once the layout of the test is known.
    m_nationalTest = new NationalTestPanel(*m_form, level());
    return m_nationalTest;
}

WeightsPanel *RecordWindow::makeWeights()
{
    return new WeightsPanel(*m_form, level());
}

RemarksPanel *RecordWindow::makeRemarks()
{
    // Kept for showLinkedTexts(), which fills it, and for wiringOf(), which asks it which remark a
    // text box is.
    m_remarks = new RemarksPanel(*m_form, level());
    return m_remarks;
}

void RecordWindow::addBackHead(QVBoxLayout *page)
{
    // The namespace is needed: inside the class the plain name would find this method and not the
    // free function.
    QToolButton *fillAll = record::addBackHead(*m_form, page, m_data->level().formHead());
    connect(fillAll, &QToolButton::clicked, this, [this] { guarded([this] { m_data->fillAllActivities(); }); });
}

// ---------------------------------------------------------------- bindings

void RecordWindow::bindStudentControls()
{
    db::Dataset *students = &m_data->students();
    const QHash<QObject *, QString> &fields = m_form->fields();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        QObject *o = it.key();
        // Stays null for a control that is neither a line edit, a combo box nor a check box, and
        // then nothing is connected below.
        ui::FieldLink *link = nullptr;
        if (auto *e = qobject_cast<QLineEdit *>(o)) {
            if (qobject_cast<QComboBox *>(e->parentWidget()))
                continue; // the combo's own line edit
            if (e->isReadOnly()) {
                // A link would be for typing; a read-only box gets its text whenever the student
                // row changes.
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
    // The texts set by showLinkedTexts() have no FieldLink, so these signals and reset are what
    // keeps them on the current student.
    for (auto signal : {&db::Dataset::currentChanged, &db::Dataset::rowChanged}) {
        connect(students, signal, this, [this] { showLinkedTexts(); });
    }
    connect(students, &db::Dataset::reset, this, [this] { showLinkedTexts(); });
    // The photo dataset may be null; there is nothing to follow then.
    if (db::Dataset *photo = m_data->photo()) {
        connect(photo, &db::Dataset::currentChanged, this, [this] { showPhoto(); });
        connect(photo, &db::Dataset::reset, this, [this] { showPhoto(); });
    }
}

void RecordWindow::showLinkedTexts()
{
    db::Dataset &s = m_data->students();
    // With no open dataset or no current row the texts are set empty, so that nothing of the
    // previous student stays on the form.
    const bool row = s.isOpen() && s.row() >= 0;
    auto text = [&](const char *field) {
        if (!row)
            return QString();
        // A field the dataset lacks gives an empty text and no error.
        const db::Field f = s.findField(QLatin1String(field));
        return f.isValid() ? f.displayText() : QString();
    };
    // The panels of the level must have made these five controls with these very types, since the
    // pointers are used untested.
    static_cast<QLabel *>(control(ids::PlanNameText))->setText(text("DEST"));
    static_cast<QLabel *>(control(ids::PlanCodeText))->setText(text("PLLINK"));
    static_cast<QLabel *>(control(ids::OnetIdCardText))->setText(text("IDCODE"));
    static_cast<QLabel *>(control(ids::OnetNameText))->setText(text("CalName"));
    static_cast<QLineEdit *>(control(ids::TestPercentBox))->setText(text("CalLETPERCENT"));
    if (m_frontAreas) {
        const curriculum::Cohort cohort = m_class.cohort();
        // The callback gives the year stored for a grade: for g = 4 it reads the field Year04, and
        // a missing field counts as empty. Without a row the hint is cleared.
        const QString hint =
            row ? curriculum::emptyYearHint(cohort, curriculum::readGpaSettings(m_class.app().database(), cohort), [&](int g) {
                      const db::Field f = s.findField(QStringLiteral("Year%1").arg(g, 2, 10, QLatin1Char('0')));
                      return f.isValid() ? f.asString() : QString();
                  })
                : QString();
        m_frontAreas->showEmptyYearHint(hint);
    }
    m_remarks->showTexts(s);
}

void RecordWindow::showPhoto()
{
    // The column that holds the photo differs by level, so the level names it.
    m_particulars->photo()->showFrom(m_data->photo(), level().level().photoColumn());
}

void RecordWindow::applyCaptions()
{
    // Captions are stored by control name; one whose name is no label on this level is passed
    // over.
    const QHash<QString, QString> captions = m_data->captions();
    for (auto it = captions.cbegin(); it != captions.cend(); ++it)
        if (auto *l = qobject_cast<QLabel *>(control(it.key())))
            l->setText(it.value());
    for (const QLatin1String name : {ids::RegistrarCaption, ids::DirectorCaption}) {
        auto *l = static_cast<QLabel *>(control(name));
        // An empty family or a size of 0 means nothing was chosen, and that part of the font stays
        // as it is.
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
    // The window is kept and opened again for later students. The last done() left this flag set,
    // and the saves on leaving a grid would stay off.
    m_closing = false;
    for (const QLatin1String name : {ids::FrontTotalUnitsBox, ids::FrontTotalGradeBox})
        if (auto *e = qobject_cast<QLineEdit *>(control(name)))
            e->setAlignment(Qt::AlignCenter);
    applyCaptions();
    // The steps below read the opened data: the print menu, the test layout, the texts and the
    // photo.
    m_data->open();
    if (!level().isPrimary())
        // Cohorts before 2555 print from the class window: their menu shows the older form's
        // items, which print nothing here.
        m_topBar->showPrintItemsFor(!m_data->printable(), bool(printFunction()));
    // Worked out on each opening, and the panel is bound anew to match it.
    m_onetLayout = onetLayout(m_data->onetSet());
    m_nationalTest->bind(m_data->onet(), m_onetLayout, this, [this](const QString &message) { showError(message); });
    showPage(0);
    // Level A opens on ป.4 - ป.6, the other levels on their first tab.
    showSubPage(level().isPrimary() ? 1 : 0);
    // The scroll areas live as long as the window and would still stand where the last student
    // left them.
    for (QScrollArea *s : m_scroll) {
        s->horizontalScrollBar()->setValue(0);
        s->verticalScrollBar()->setValue(0);
    }
    showLinkedTexts();
    showPhoto();
    // Only now, since the box is on the front page and showPage(0) has brought that page up.
    control(ids::FrontBookBox)->setFocus();
    computeLayout();
}

int RecordWindow::showFor()
{
    // The controls need a row to show, so an empty class gets its first student before anything is
    // prepared.
    if (m_data->students().isEmpty())
        m_data->addStudent();
    prepare();
    // Without a screen the window's own size is compared with itself, and it is not maximised.
    const QSize available = screen() ? screen()->availableSize() : size();
    if (available.width() < width() || available.height() < height())
        setWindowState(Qt::WindowMaximized);
    // Blocks until done() lets the dialog go; the result tells the caller whether it was accepted.
    return exec();
}

void RecordWindow::done(int result)
{
    // A typed value that is refused keeps the window open with the focus on its field.
    if (m_data->isOpen() && !ui::storeTypedFields(this))
        return;
    // Set before close(), whose work can move the focus or the current cell; those slots would
    // start saves of their own in the middle of it.
    m_closing = true;
    // Closing by any way saves the student and every view; a save that fails keeps the window.
    if (m_data->isOpen() && !guarded([this] { m_data->close(); })) {
        // The window stays open, so leaving a grid has to save again.
        m_closing = false;
        return;
    }
    QDialog::done(result);
}

// ---------------------------------------------------------------- pages and layout

int RecordWindow::page() const { return m_pages->currentIndex(); }
int RecordWindow::subPage() const
{
    // showSubPage() sets the three columns to the same tab, so the first one answers for them.
    if (m_termFront)
        return m_termFront->termTabs(0)->currentIndex();
    return m_gradePages->currentIndex();
}

void RecordWindow::showPage(int page)
{
    m_pages->setCurrentIndex(page);
    // The page's sizes are known once it shows.
    QTimer::singleShot(0, this, [this] { computeLayout(); });
    // Keeps the button right when the page is changed from code. setChecked() emits no clicked, so
    // this does not come back here.
    static_cast<QToolButton *>(control(page == 0 ? ids::FrontPageButton : ids::BackPageButton))
        ->setChecked(true);
}

void RecordWindow::showSubPage(int subPage)
{
    if (m_termFront) {
        for (int c = 0; c < 3; ++c)
            m_termFront->termTabs(c)->setCurrentIndex(subPage);
        // The term levels choose their sub-page by tabs and have no buttons to check, so the work
        // ends here.
        computeLayout();
        return;
    }
    m_gradePages->setCurrentIndex(subPage);
    static_cast<QToolButton *>(control(subPage == 0 ? ids::LowerGradesButton : ids::UpperGradesButton))
        ->setChecked(true);
    // currentChanged is emitted only when the index really changes; this call covers a sub-page
    // that was already up.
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
    // Levels B and C have their own column rules, which need only the form and the code width.
    if (!level().isPrimary()) {
        layOutTermColumns(*m_form, m_codeWidth);
        return;
    }
    // A call that comes before the front page has made its grade pages, such as an early resize,
    // ends here.
    if (!m_gradePages)
        return;
    const int k = m_codeWidth;
    m_gradePages->layOutColumns(*m_form, k);
    // Five columns stand under four heading cells, because the second heading covers both the code
    // and the name. With that heading 200 pixels wide and a code width of 60 the name gets 139:
    // the two make 199, one less than the heading, like the other columns. The name never falls
    // under 20.
    const QList<QWidget *> c = m_form->heads(QStringLiteral("C1"));
    for (int n = 13; n <= 18; ++n) {
        RecordGrid *g = grid(n);
        g->setColumnWidth(0, c[0]->width() - 1);
        g->setColumnWidth(1, k);
        g->setColumnWidth(2, qMax(20, c[1]->width() - k - 1));
        g->setColumnWidth(3, c[2]->width() - 1);
        g->setColumnWidth(4, c[3]->width() - 1);
    }
    // Grid 19 takes the full widths of its headings, grid 20 below takes one pixel less for each
    // column.
    const QList<QWidget *> back = m_form->heads(QStringLiteral("AB"));
    for (int i = 0; i < 4; ++i)
        grid(19)->setColumnWidth(i, back[i]->width());
    // The caption of the totals spans the first two columns.
    if (QWidget *caption = control(ids::BackAreasTotalCaption))
        caption->setFixedWidth(back[0]->width() + back[1]->width());
    const QList<QWidget *> front = m_form->heads(QStringLiteral("AF"));
    for (int i = 0; i < 4; ++i)
        grid(20)->setColumnWidth(i, front[i]->width() - 1);
}

// ---------------------------------------------------------------- commands

bool RecordWindow::guarded(const std::function<void()> &work)
{
    // The handlers are tried in order. An Abort ends the work without a message, an Error shows
    // its own text, and another standard exception its what(). Each of them gives false, so a
    // caller can stop before its next step.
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
    // A name that stands for no print choice is ignored.
    const std::optional<PrintChoice> choice = printChoiceOf(item);
    if (!choice)
        return;
    // The print function gets the student's key and not the typed values, so an open edit is
    // posted first. If the post fails, nothing is printed.
    if (!guarded([this] {
            db::Dataset &s = m_data->students();
            if (s.isEditing())
                s.post();
        }))
        return;
    // Tested here as well as in the menu, since the function can be replaced while the window
    // exists.
    if (!m_data->printable() || !printFunction())
        return;
    guarded([&] { printFunction()(*this, choice->pages, choice->copies); });
}

void RecordWindow::pickDate(RecordData::DateField field)
{
    const std::optional<QDate> date = ui::DatePicker::pick(this, QDate::currentDate(), QStringLiteral("เลือกวันที่"));
    // A cancelled picker leaves the stored date as it was.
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
    // Errors go up to the guarded() in studentStep(); the front page comes up only when the
    // student was added.
    m_data->addStudent();
    showPage(0);
}

void RecordWindow::studentStep(const QString &which)
{
    db::Dataset &s = m_data->students();
    guarded([&] {
        // Four names move in the class's students. Whatever else comes, such as "Insert", adds a
        // student.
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
}

int RecordWindow::viewOfGrid(int grid) const
{
    // The same grid number shows different views on level A and on the term levels, so each has
    // its own map. createGrid() takes a grid's dataset by this one.
    return level().isPrimary() ? tableOfGrid(grid) : termViewOfGrid(grid);
}

bool RecordWindow::isSubjectGridOf(int grid) const
{
    // On the term levels the subject grids are 1 to 6.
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
    // Level A finds the wiring by the control's name, the other levels by the student field it is
    // bound to.
    if (level().isPrimary())
        return wiredField(w->objectName());
    // A combo box's own line edit and the remark's viewport are not wired themselves.
    if (auto *r = qobject_cast<QTextEdit *>(w)) {
        // Remark 0 is wired as STUDY and a higher one as MEMO; a negative number means the text
        // box is no remark.
        const int remark = m_remarks->remarkOf(r);
        if (remark < 0)
            return std::nullopt;
        return wiredTermField(remark == 0 ? QStringLiteral("STUDY") : QStringLiteral("MEMO"));
    }
    if (qobject_cast<QComboBox *>(w->parentWidget()))
        return std::nullopt;
    return wiredTermField(m_form->fieldOf(w));
}

void RecordWindow::openScores()
{
    // Everything is stored before the score window opens on the same record; if that fails, it
    // does not open.
    if (!guarded([this] { m_data->saveAll(); }))
        return;
    ScoreWindow scores(*this);
    scores.exec();
    // The read-only texts may rest on what was changed in the score window.
    showLinkedTexts();
}

void RecordWindow::setPrintFunction(PrintFunction print)
{
    // Holds for later prints from any record window. On level A the items' enabled state was
    // settled when the bar was made, on the other levels it is set again at each opening.
    printFunction() = std::move(print);
}

RecordWindow::PrintFunction RecordWindow::currentPrintFunction()
{
    return printFunction();
}

// ---------------------------------------------------------------- install

void installRecordWindow()
{
    // A second call would add the extension twice, and one activation would then be handled twice.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    classwin::ClassWindow::addExtension([](classwin::ClassWindow &cw) {
        // The record window is built when the first student is opened, not with the class
        // window: it was most of a class's opening time, for a window that may never show.
        QObject::connect(&cw, &classwin::ClassWindow::studentActivated, &cw, [&cw] {
            // One record window per class window: a student added from an open one stays there.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *open = qobject_cast<RecordWindow *>(w); open && open->isVisible() && &open->classWindow() == &cw)
                    return;
            try {
                // The record window is a direct child of its class window, so a later activation
                // finds it here and uses it again.
                auto *window = cw.findChild<RecordWindow *>(QString(), Qt::FindDirectChildrenOnly);
                if (!window) {
                    window = new RecordWindow(cw, &cw);
                    // No other window of the program takes input while the record is open.
                    window->setWindowModality(Qt::ApplicationModal);
                }
                // done() has already saved; this posts an edit of the student row that is still
                // open after an accepted close.
                if (window->showFor() == QDialog::Accepted && cw.students().isEditing())
                    cw.students().post();
            } catch (const db::Error &e) {
                // showFor() adds a student and prepares the window outside guarded(), so their
                // database errors arrive here.
                core::logCaught(lcRecordUi, QStringLiteral("installRecordWindow"), e);
                cw.prompter().warn(e.message());
            }
        });
        // The record window goes before the class window's datasets do.
        QObject::connect(&cw, &classwin::ClassWindow::closing, &cw,
                         [&cw] { delete cw.findChild<RecordWindow *>(QString(), Qt::FindDirectChildrenOnly); });
    });
}

} // namespace record
