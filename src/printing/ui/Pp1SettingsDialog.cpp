/*
 * Lets the user view, change, reset and store the transcript print settings of one level and
 * cohort year. The constructor builds the groups, which create the controls, and then fills them
 * through display(); values() is the way back from the controls to a Pp1Settings. A reset reads
 * the controls, changes one part and displays the result without storing it. save() writes to the
 * database and is reached through the save button, OK and the sample prints. Settings without a
 * control are carried in a member so that saving does not lose them.
 */
#include "printing/ui/Pp1SettingsDialog.h"
#include "printing/ui/PrintingIds.h"

#include "report/FontResolver.h"
#include "school/Level.h"
#include "ui/NumberSpinBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QGuiApplication>
#include <QSpinBox>
#include <QVBoxLayout>

namespace printing::ui {

namespace {

// What the dialog shows differently at each level: level A has wording and object names of its
// own; levels B and C show the form's year and a row of sample prints on each page.
struct DialogWording {
    QString headerTitle;        // the header group's title
    QString computationTitle;   // the grade computation group's title
    QString frontLayoutCaption; // the caption of the front page's layouts
    QString classText;          // the page groups' class check box
    QString yearText;           // the page groups' year caption
    QString onetTitle;          // the O-NET group's title
    QString onetFourName;       // the object name of the four-subject choice
    bool formYear;              // "แบบพิมพ์ปี" in the header group
    bool samplePrints;          // the sample prints before each page's reset
};

// The texts are built once, at the first call, and live until the program ends, so callers may
// keep the reference.
const DialogWording &wording(const school::Level &level)
{
    // The values are matched to the fields by position. Neighbours of the same type, such as the
    // two flags at the end, can be swapped without a compiler error.
    static const DialogWording primary{QStringLiteral("ข้อความส่วนหัว"),
                                       QStringLiteral("การคำนวณผลการเรียน"),
                                       QStringLiteral("การพิมพ์ รายวิชาพื้นฐาน/รายวิชาเพิ่มเติม"),
                                       QStringLiteral("แสดง \"ชั้นประถมศึกษาปีที่...\" ต่อท้ายปีการศึกษา..."),
                                       QStringLiteral("ข้อความ ปีการศึกษา"),
                                       QStringLiteral("ผลการประเมินระดับชาติ"),
                                       ids::pp1settings::ONetFourA,
                                       false,
                                       false};
    static const DialogWording secondary{QStringLiteral("รูปแบบตัวอักษร"),
                                         QStringLiteral("คำนวณ"),
                                         QStringLiteral("การพิมพ์ รายวิชา"),
                                         QStringLiteral("แสดง \"มัธยมศึกษาปีที่...\" ต่อท้ายปีการศึกษา..."),
                                         QStringLiteral("แสดง"),
                                         QStringLiteral("O-NET"),
                                         ids::pp1settings::ONetFour,
                                         true,
                                         true};
    // Levels B and C share one wording; a difference between them would need a third entry here.
    static const school::PerLevel<DialogWording> table{primary, secondary, secondary};
    return table.of(level);
}

// "TH SarabunPSK" counts as installed only under exactly that name.
bool sarabunInstalled() { return QFontDatabase::families().contains(QStringLiteral("TH SarabunPSK"), Qt::CaseSensitive); }

// A button's id is its position in the list, and this number is what checkedId() returns and the
// settings store. Reordering the items would therefore change the meaning of stored values. The
// position also ends the object name, after the given prefix.
QButtonGroup *radioGroup(QGroupBox *box, const QStringList &items, const QString &objectName)
{
    auto *g = new QButtonGroup(box);
    auto *lay = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], box);
        b->setObjectName(objectName + QString::number(i));
        g->addButton(b, i);
        lay->addWidget(b);
    }
    return g;
}

// An index above the last item selects the last; a negative one selects none.
void select(QButtonGroup *g, int index)
{
    // With two buttons the last id is 1, so a stored 2 selects button 1. This matters where a
    // level offers fewer layouts than the stored number assumes.
    const int last = int(g->buttons().size()) - 1;
    if (index < 0) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
        // all are cleared. Afterwards checkedId() is -1, so values() returns a negative index as
        // -1.
        g->setExclusive(false);
        for (QAbstractButton *b : g->buttons())
            b->setChecked(false);
        g->setExclusive(true);
        return;
    }
    g->button(std::min(index, last))->setChecked(true);
}

// The dialog as large as its settings, but no larger than the screen's free area (a 1366 x 768
// screen keeps OK and Cancel in sight; the settings then scroll).
void fitToScreen(QDialog *dialog, QWidget *content, QScrollArea *scroll)
{
    // The content is asked for its size, and not the scroll area, because a scroll area limits its
    // own hint and would make the dialog smaller than the settings need.
    const QSize wanted = content->sizeHint();
    const QScreen *screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
    // Room for the window frame and title bar, which the dialog's own size leaves out.
    const QSize room = free.size() - QSize(16, 48);
    // What the dialog needs in height besides the scroll area: the button bar, margins and
    // spacing. The layouts must be complete before this is called.
    const int bars = dialog->sizeHint().height() - scroll->sizeHint().height();
    // The width first allows for a vertical scroll bar. For example, content of 900 x 700, a bar
    // 17 wide and 50 for the buttons give 941 x 758. If the free area is 1366 x 728, the room is
    // 1350 x 680, and the dialog becomes 941 x 680 and scrolls.
    QSize size(wanted.width() + scroll->verticalScrollBar()->sizeHint().width() + 24, wanted.height() + bars + 8);
    // When everything fits in height no scroll bar is needed, so its width is dropped: 924 instead
    // of 941 in the same example on a higher screen.
    if (wanted.height() + bars <= room.height())
        size.setWidth(wanted.width() + 24);
    dialog->resize(size.boundedTo(room));
}

} // namespace

QSpinBox *Pp1SettingsDialog::spin(int value)
{
    auto *s = new ::ui::WholeNumberSpinBox(this);
    // The range is set before the value, since a spin box starts with 0 to 99 and would clamp
    // anything outside it. The wide limits, negative ones included, let stored numbers through
    // unchanged.
    s->setRange(-99999, 99999);
    s->setValue(value);
    return s;
}

QDoubleSpinBox *Pp1SettingsDialog::marginBox(double value)
{
    auto *s = new ::ui::NumberSpinBox(this);
    s->setRange(-9999, 9999);
    // Two decimals are all the box keeps: a stored 1.234 is shown as 1.23 and is written back as
    // 1.23 at the next save.
    s->setDecimals(2);
    s->setSingleStep(0.01);
    s->setValue(value);
    return s;
}

Pp1SettingsDialog::Pp1SettingsDialog(db::Database &db, const school::Level &level, const QString &cohortYear,
                                     const QString &academicYear, QWidget *parent)
    : QDialog(parent), m_db(db), m_level(level), m_year(cohortYear), m_academicYear(academicYear)
{
    setObjectName(ids::pp1settings::dialog(level.letter()));
    setWindowTitle(level.transcriptFamily());
    // The settings scroll inside the dialog when the screen is lower than they are; the bar of
    // buttons stays below them.
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("SettingsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *top = new QVBoxLayout(content);
    top->setContentsMargins(0, 0, 0, 0);
    // The builders assign the control pointers that display() and values() use, so all groups must
    // exist before the first display().
    top->addWidget(buildHeaderGroup(level.transcriptFamily()));
    top->addWidget(buildComputationGroup());
    auto *pages = new QHBoxLayout;
    pages->addWidget(buildFrontPageGroup());
    pages->addWidget(buildBackPageGroup());
    top->addLayout(pages);
    QHBoxLayout *bar = buildButtonBar();
    scroll->setWidget(content);
    // The stretch gives any extra height to the settings, while the button bar keeps its own.
    outer->addWidget(scroll, 1);
    outer->addLayout(bar);
    // Comes after both layouts are filled, because the size is worked out from their hints.
    fitToScreen(this, content, scroll);

    Pp1Settings designed = designedPp1Settings(level);
    display(designed);
    // Shown last, so the stored settings replace the designed ones in the controls, and also in
    // the signature size kept outside them.
    display(loadPp1Settings(db, level, cohortYear));
}

// The header texts: two sample lines with their sizes, the font and its reset.
QGroupBox *Pp1SettingsDialog::buildHeaderGroup(const QString &family)
{
    const DialogWording &w = wording(m_level);
    const Pp1Settings d = designedPp1Settings(m_level);
    auto *header = new QGroupBox(w.headerTitle, this);
    auto *hl = new QFormLayout(header);
    auto *sampleTitle = new QLabel(QStringLiteral("ระเบียนแสดงผลการเรียนหลักสูตรแกนกลางการศึกษาขั้นพื้นฐาน...."), header);
    auto *sampleForm = new QLabel(QLatin1Char(' ') + family + QStringLiteral(" ,ชุดที่ ,เลขที่"), header);
    for (QLabel *l : {sampleTitle, sampleForm})
        l->setFont(report::FontResolver::font(QStringLiteral("FreesiaUPC"), 14));
    // Created on every level, because setModeSet() and modeSet() use the label without a test.
    // Where the form's year is not shown it gets no row and is hidden, as a child outside the
    // layout would otherwise be drawn over the group.
    m_modeSet = new QLabel(QStringLiteral("2555"), header);
    m_modeSet->setObjectName(QStringLiteral("ModeSet"));
    m_modeSet->setVisible(w.formYear);
    if (w.formYear)
        hl->addRow(QStringLiteral("แบบพิมพ์ปี"), m_modeSet);
    hl->addRow(sampleTitle, m_title = spin(d.titleSize));
    hl->addRow(sampleForm, m_form = spin(d.formSize));
    m_title->setObjectName(ids::pp1settings::TitleSize);
    m_form->setObjectName(ids::pp1settings::FormSize);
    m_font = new QFontComboBox(header);
    m_font->setObjectName(ids::pp1settings::FontName);
    m_font->setFontFilters(QFontComboBox::ScalableFonts);
    // An editable box accepts a name that is not in its list, so the name of a font not installed
    // here is still shown and is returned unchanged by currentText().
    m_font->setEditable(true);
    m_font->setCurrentText(d.fontName);
    hl->addRow(QStringLiteral("รูปแบบตัวอักษร"), m_font);
    auto *resetHeaderButton = new QPushButton(QStringLiteral("Reset"), header);
    resetHeaderButton->setObjectName(ids::pp1settings::ResetHeader);
    hl->addRow(QString(), resetHeaderButton);
    connect(resetHeaderButton, &QPushButton::clicked, this, &Pp1SettingsDialog::resetHeaderGroup);
    return header;
}

// Grade computation: the GPA, on level A over which grades.
QGroupBox *Pp1SettingsDialog::buildComputationGroup()
{
    auto *calc = new QGroupBox(wording(m_level).computationTitle, this);
    auto *cl = new QHBoxLayout(calc);
    m_calGpa = new QCheckBox(QStringLiteral("คำนวณผลการเรียนเฉลี่ย(GPA)"), calc);
    m_calGpa->setObjectName(ids::pp1settings::ComputeGpa);
    m_calGpa->setChecked(true);
    cl->addWidget(m_calGpa);
    // The two span choices exist only on a level that offers them; display() and values() test
    // m_gpa16 before touching either. Having the same parent makes the two radio buttons exclude
    // each other without a button group.
    if (m_level.choosesAverageSpan()) {
        m_gpa16 = new QRadioButton(QStringLiteral("ป.1 - ป.6"), calc);
        m_gpa46 = new QRadioButton(QStringLiteral("ป.4 - ป.6"), calc);
        m_gpa16->setObjectName(ids::pp1settings::GpaOneToSix);
        m_gpa46->setObjectName(ids::pp1settings::GpaFourToSix);
        m_gpa46->setChecked(true);
        cl->addWidget(m_gpa16);
        cl->addWidget(m_gpa46);
    }
    return calc;
}

// The captions both page groups share: the layouts of the level, the class and the year texts.
Pp1SettingsDialog::PageCaptions Pp1SettingsDialog::pageCaptions() const
{
    const DialogWording &w = wording(m_level);
    PageCaptions c;
    // The list is shortened from its end, so a layout keeps its number on every level: with two
    // items, 0 and 1 mean the same as they do with three.
    c.layouts = QStringList{QStringLiteral("ต่อเนื่อง"), QStringLiteral("แถวละ 1 ปี"), QStringLiteral("แถวละ 2 ปี")}.mid(0, layoutItems(m_level));
    c.classText = w.classText;
    c.yearText = w.yearText;
    return c;
}

// Levels B and C: the two sample prints of a page (object name, caption, pages, copys) before
// the page's reset button, on a row of their own.
void Pp1SettingsDialog::addSampleRow(QWidget *box, QFormLayout *form, std::initializer_list<SampleButton> items,
                                     QPushButton *reset)
{
    auto *row = new QHBoxLayout;
    // Without sample prints the row holds the reset button alone.
    if (wording(m_level).samplePrints)
        for (const SampleButton &it : items) {
            auto *b = new QPushButton(QString::fromUtf8(it.caption), box);
            b->setObjectName(it.name);
            // Converted to strings and captured by value, because the list of buttons passed in no
            // longer exists when a button is clicked.
            const QString pages = QString::fromUtf8(it.pages), copys = QString::fromUtf8(it.copys);
            connect(b, &QPushButton::clicked, this, [this, pages, copys] { printSample(pages, copys); });
            row->addWidget(b);
        }
    row->addWidget(reset);
    form->addRow(row);
}

// The front page: its page group, the rounding of the GPA, the samples and the reset.
QGroupBox *Pp1SettingsDialog::buildFrontPageGroup()
{
    const PageCaptions c = pageCaptions();
    auto *front = new QGroupBox(QStringLiteral("หน้าแรก"), this);
    // Fills m_front with the controls it creates, so the same displayPage() and pageValues() serve
    // both pages.
    QFormLayout *fl = pageGroup(front, QStringLiteral("ขนาดตัวอักษร "), wording(m_level).frontLayoutCaption, c.layouts,
                                c.classText, c.yearText, ids::pp1settings::FrontPage, m_front);
    auto *cut = new QGroupBox(QStringLiteral("เศษผลการเรียนเฉลี่ย"), front);
    // The order fixes the stored number: 0 rounds, so 2.999 prints as 3.00, and 1 cuts off, so it
    // prints as 2.99.
    m_cutAv = radioGroup(cut, {QStringLiteral("ปัดเศษ (2.999  = 3.00, 2.991 = 2.99)"), QStringLiteral("ปัดทิ้ง (2.999  = 2.99, 2.991 = 2.99)")},
                         ids::pp1settings::RoundingPrefix);
    fl->addRow(cut);
    auto *resetFrontButton = new QPushButton(QStringLiteral("Reset หน้าแรก"), front);
    resetFrontButton->setObjectName(ids::pp1settings::ResetFront);
    addSampleRow(front, fl, {{ids::pp1settings::SampleOriginalFront, "ตัวอย่าง ต้นฉบับหน้าแรก", "หน้าแรก", "ต้นฉบับ"}, {ids::pp1settings::SampleCopyFront, "ตัวอย่าง สำเนาหน้าแรก", "หน้าแรก", "สำเนา"}},
                 resetFrontButton);
    connect(resetFrontButton, &QPushButton::clicked, this, &Pp1SettingsDialog::resetFrontPage);
    return front;
}

// The back page: its page group, the O-NET box, the original's names, the samples and the reset.
QGroupBox *Pp1SettingsDialog::buildBackPageGroup()
{
    const DialogWording &w = wording(m_level);
    const PageCaptions c = pageCaptions();
    auto *back = new QGroupBox(QStringLiteral("หน้าหลัง"), this);
    QFormLayout *bl = pageGroup(back, QStringLiteral("รูปแบบตัวอักษร รายละเอียดนักเรียน"), QStringLiteral("การพิมพ์ กิจกรรมพัฒนาผู้เรียน"),
                                c.layouts, c.classText, c.yearText, ids::pp1settings::BackPage, m_back);
    auto *onetBox = new QGroupBox(w.onetTitle, back);
    auto *ol = new QVBoxLayout(onetBox);
    // The check box does not enable or disable the choices beside it, so a chosen set of subjects
    // is kept and saved even while the results are switched off.
    m_onet = new QCheckBox(QStringLiteral("แสดง ผลการประเมินระดับชาติ (O-NET)"), onetBox);
    m_onet->setObjectName(ids::pp1settings::ShowONet);
    ol->addWidget(m_onet);
    auto *onetSets = new QHBoxLayout;
    m_onet4 = new QRadioButton(QStringLiteral("4 วิชา"), onetBox);
    m_onet5 = new QRadioButton(QStringLiteral("5 วิชา"), onetBox);
    m_onet8 = new QRadioButton(QStringLiteral("8 วิชา"), onetBox);
    // The object name comes from the wording because level A has a different one for this choice;
    // the other two names are the same on all levels.
    m_onet4->setObjectName(w.onetFourName);
    m_onet5->setObjectName(ids::pp1settings::ONetFive);
    m_onet8->setObjectName(ids::pp1settings::ONetEight);
    for (QRadioButton *r : {m_onet4, m_onet5, m_onet8})
        onetSets->addWidget(r);
    ol->addLayout(onetSets);
    bl->addRow(onetBox);
    auto *original = new QGroupBox(QStringLiteral("ตันฉบับ"), back);
    m_printNames = new QCheckBox(QStringLiteral("ต้นฉบับ พิมพ์ชื่อ ผอ.,นายทะเบียน,วันที่..."), original);
    m_printNames->setObjectName(ids::pp1settings::PrintNames);
    (new QVBoxLayout(original))->addWidget(m_printNames);
    bl->addRow(original);
    auto *resetBackButton = new QPushButton(QStringLiteral("Reset หน้าหลัง"), back);
    resetBackButton->setObjectName(ids::pp1settings::ResetBack);
    addSampleRow(back, bl, {{ids::pp1settings::SampleOriginalBack, "ตัวอย่าง ต้นฉบับหน้าหลัง", "หน้าหลัง", "ต้นฉบับ"}, {ids::pp1settings::SampleCopyBack, "ตัวอย่าง สำเนาหน้าหลัง", "หน้าหลัง", "สำเนา"}},
                 resetBackButton);
    connect(resetBackButton, &QPushButton::clicked, this, &Pp1SettingsDialog::resetBackPage);
    return back;
}

// The bottom bar: "บันทึก" at the left, OK and Cancel at the right.
QHBoxLayout *Pp1SettingsDialog::buildButtonBar()
{
    // OK goes through the overridden accept(), which stores the settings first. Cancel closes
    // without storing, but does not take back what the save button or a sample print has already
    // written.
    auto *bar = new QHBoxLayout;
    auto *saveButton = new QPushButton(QStringLiteral("บันทึก"), this);
    saveButton->setObjectName(ids::pp1settings::Save);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(ids::pp1settings::Ok);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(ids::pp1settings::Cancel);
    bar->addWidget(saveButton);
    bar->addStretch();
    bar->addWidget(ok);
    bar->addWidget(cancel);
    connect(saveButton, &QPushButton::clicked, this, &Pp1SettingsDialog::save);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    return bar;
}

// Creates the same set of controls for either page and returns the form, so the caller can add its
// own rows below. The zeros are placeholders until display() puts in the settings. Object names
// come from the caller, which keeps the controls of the two pages apart.
QFormLayout *Pp1SettingsDialog::pageGroup(QGroupBox *box, const QString &particulars, const QString &layoutCaption,
                                          const QStringList &layouts, const QString &classCaption, const QString &yearCaption,
                                          const ids::pp1settings::PageNames &names, PageControls &c)
{
    auto *form = new QFormLayout(box);
    form->addRow(QStringLiteral("หัวกระดาษ"), c.top = marginBox(0));
    form->addRow(QStringLiteral("ท้ายกระดาษ"), c.bottom = marginBox(0));
    form->addRow(new QLabel(particulars, box));
    form->addRow(QStringLiteral("รายละเอียดนักเรียน"), c.header = spin(0));
    form->addRow(QStringLiteral("ขนาดตัวอักษรรายวิชา"), c.detail = spin(0));
    form->addRow(QStringLiteral("ความสูงช่องตาราง"), c.height = spin(0));
    c.top->setObjectName(QLatin1String(names.top));
    c.bottom->setObjectName(QLatin1String(names.bottom));
    c.header->setObjectName(QLatin1String(names.header));
    c.detail->setObjectName(QLatin1String(names.detail));
    c.height->setObjectName(QLatin1String(names.height));
    auto *layoutBox = new QGroupBox(layoutCaption, box);
    // The id of the checked button is the layout number of the settings, so the captions must be
    // passed in numbering order.
    c.layout = radioGroup(layoutBox, layouts, QLatin1String(names.layoutPrefix));
    form->addRow(layoutBox);
    auto *yearBox = new QGroupBox(yearCaption, box);
    c.classText = new QCheckBox(classCaption, yearBox);
    c.classText->setObjectName(QLatin1String(names.classText));
    (new QVBoxLayout(yearBox))->addWidget(c.classText);
    form->addRow(yearBox);
    return form;
}

// The struct is const but holds pointers, so the controls themselves can still be changed.
void Pp1SettingsDialog::displayPage(const PageControls &c, const Pp1PageSettings &p)
{
    c.header->setValue(p.header);
    c.detail->setValue(p.detail);
    c.height->setValue(p.height);
    c.top->setValue(p.top);
    c.bottom->setValue(p.bottom);
    // Goes through select() because the stored number may lie outside the layouts this level
    // offers.
    select(c.layout, p.layout);
    c.classText->setChecked(p.classText);
}

// The counterpart of displayPage(). The values are placed by position, so their order must follow
// the fields of Pp1PageSettings; two sizes exchanged here would compile and be saved under each
// other's name.
Pp1PageSettings Pp1SettingsDialog::pageValues(const PageControls &c)
{
    return {c.header->value(), c.detail->value(), c.height->value(), c.top->value(), c.bottom->value(), c.layout->checkedId(),
            c.classText->isChecked()};
}

// Writes a whole Pp1Settings into the controls. A new setting has to be added both here and in
// values(), or a reset or save would drop it.
void Pp1SettingsDialog::display(const Pp1Settings &s)
{
    m_calGpa->setChecked(s.calGpa);
    if (m_gpa16) {
        m_gpa16->setChecked(s.gpa16);
        // Set from the negated flag, so exactly one of the two spans is chosen.
        m_gpa46->setChecked(!s.gpa16);
    }
    select(m_cutAv, s.cutAv);
    m_title->setValue(s.titleSize);
    m_form->setValue(s.formSize);
    m_font->setCurrentText(s.fontName);
    displayPage(m_front, s.front);
    displayPage(m_back, s.back);
    m_printNames->setChecked(s.printNames);
    m_onet->setChecked(s.onet);
    m_onet4->setChecked(s.onetSet == QLatin1String("4"));
    m_onet5->setChecked(s.onetSet == QLatin1String("5"));
    // Anything other than "4" or "5" is shown as eight subjects. A stored "6", for instance,
    // selects this choice and becomes "8" at the next save.
    m_onet8->setChecked(s.onetSet != QLatin1String("4") && s.onetSet != QLatin1String("5"));
    // Has no control in the dialog, so it is kept here for values() to put back; otherwise saving
    // would overwrite it.
    m_signatureSize = s.signatureSize;
}

Pp1Settings Pp1SettingsDialog::values() const
{
    Pp1Settings s;
    s.calGpa = m_calGpa->isChecked();
    // False on levels without the span choice, where the button was never created.
    s.gpa16 = m_gpa16 && m_gpa16->isChecked();
    s.cutAv = m_cutAv->checkedId();
    s.titleSize = m_title->value();
    s.formSize = m_form->value();
    s.fontName = m_font->currentText();
    s.front = pageValues(m_front);
    s.back = pageValues(m_back);
    s.printNames = m_printNames->isChecked();
    s.onet = m_onet->isChecked();
    // Tests the first two choices and falls back to "8", in line with how display() selects them.
    s.onetSet = m_onet4->isChecked() ? QStringLiteral("4") : m_onet5->isChecked() ? QStringLiteral("5") : QStringLiteral("8");
    s.signatureSize = m_signatureSize;
    return s;
}

// Stores the complete settings for the cohort year, not only the fields that changed. The academic
// year given to the constructor plays no part here; only the back page's reset uses it.
void Pp1SettingsDialog::save()
{
    storePp1Settings(m_db, m_level, m_year, values());
}

void Pp1SettingsDialog::printSample(const QString &pages, const QString &copys)
{
    save(); // the print job reads the settings from the store
    // No printer is set unless the caller gave one, and then a click only saves. Because the
    // settings are stored before the sample prints, cancelling the dialog afterwards does not
    // restore the former ones.
    if (m_sample)
        m_sample(pages, copys);
}

void Pp1SettingsDialog::accept()
{
    // Saves before the base class closes the dialog with the accepted result, so the caller finds
    // the new settings in the store when exec() returns.
    save();
    QDialog::accept();
}

void Pp1SettingsDialog::setModeSet(const QString &year)
{
    // Changes the label only: the year is neither stored nor part of values().
    m_modeSet->setText(year);
}

QString Pp1SettingsDialog::modeSet() const
{
    return m_modeSet->text();
}

void Pp1SettingsDialog::resetHeaderGroup()
{
    // Starts from the controls and not from the store, so unsaved edits in the other groups
    // survive the reset. The result is only shown; it reaches the database with the next save.
    Pp1Settings s = values();
    printing::resetHeader(s, sarabunInstalled());
    display(s);
}

void Pp1SettingsDialog::resetFrontPage()
{
    Pp1Settings s = values();
    // Also depends on the level, and on whether the Thai font is installed at the moment of the
    // click.
    printing::resetFront(s, m_level, sarabunInstalled());
    display(s);
}

void Pp1SettingsDialog::resetBackPage()
{
    Pp1Settings s = values();
    // The only reset that is given the academic year as well; like the others it leaves storing to
    // save().
    printing::resetBack(s, m_level, sarabunInstalled(), m_academicYear);
    display(s);
}

} // namespace printing::ui
