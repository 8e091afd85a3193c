#include "record/ui/ScoreWindow.h"
#include "record/ui/Log.h"

#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "record/RecordData.h"
#include "record/RecordLevel.h"
#include "record/ui/RecordGrid.h"
#include "record/ui/RecordWindow.h"
#include "record/ui/ScoreWindowIds.h"
#include "ui/DatasetModel.h"
#include "ui/FieldLink.h"
#include "ui/ScreenFit.h"
#include "curriculum/ui/GridParts.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace record {

namespace scoreids = scorewindow;

namespace {

struct ScoreColumn {
    const char *field;
    const char *title; // lines split by '\n'
    const char *group; // caption over the full mark and the score it limits
    bool fullMark;
};

// The columns of the secondary levels' grid and of level A's two grids, each full mark beside
// the score it limits under their common caption.
const ScoreColumn kTermColumns[] = {
    {"DESCODE", "กลุ่ม\nสาระ", "", false}, {"Status", "ประเภท", "", false},        {"EDCODE", "รหัส", "", false},
    {"DEST", "รายวิชา", "", false},        {"EDUNIT", "หน่วย\nกิต", "", false},    {"SYT1", "เต็ม", "ระหว่างเรียน", true},
    {"SYP", "ได้", "ระหว่างเรียน", false}, {"SYT2", "เต็ม", "กลางภาค", true},      {"SYS", "ได้", "กลางภาค", false},
    {"SYT3", "เต็ม", "ปลายภาค", true},     {"SYF", "ได้", "ปลายภาค", false},       {"SYT", "รวม\n(100%)", "", false},
    {"GP", "ผลการ\nเรียน", "", false}};
const ScoreColumn kYearColumns[] = {
    {"EDCODE", "รหัส", "", false},
    {"DEST", "รายวิชา", "", false},
    {"EDUNIT", "เวลา\n(ชั่วโมง)", "", false},
    {"SYT1", "เต็ม", "ภาค 1 ระหว่างเรียน", true},
    {"SY1", "ได้", "ภาค 1 ระหว่างเรียน", false},
    {"SYT2", "เต็ม", "ภาค 1 ปลายภาค", true},
    {"SY2", "ได้", "ภาค 1 ปลายภาค", false},
    {"SYP", "ภาค 1\n(100%)", "", false},
    {"SYT3", "เต็ม", "ภาค 2 ระหว่างเรียน", true},
    {"SY3", "ได้", "ภาค 2 ระหว่างเรียน", false},
    {"SYT4", "เต็ม", "ภาค 2 ปลายภาค", true},
    {"SY4", "ได้", "ภาค 2 ปลายภาค", false},
    {"SYS", "ภาค 2\n(100%)", "", false},
    {"SYT", "รวม\n100", "", false},
    {"GP", "ผลการ\nเรียน", "", false}};

// The header panels of a grid, each wide enough for its title and its share of the group
// caption at the window's font; the subject name takes the width left.
template <size_t N>
QList<curriculum::ui::HeaderColumn> headerColumns(const ScoreColumn (&columns)[N], const QWidget *window)
{
    QList<curriculum::ui::HeaderColumn> out;
    for (const ScoreColumn &c : columns) {
        curriculum::ui::HeaderColumn h;
        h.field = QLatin1String(c.field);
        h.title = QString::fromUtf8(c.title).split(QLatin1Char('\n'));
        h.group = QString::fromUtf8(c.group);
        h.width = curriculum::ui::headerWidthFor(window, h.title, h.group, h.group.isEmpty() ? 1 : 2);
        h.tinted = c.fullMark;
        if (h.field == QLatin1String("DEST")) {
            h.width = std::max(h.width, 170);
            h.stretch = true;
        } else if (h.field == QLatin1String("EDCODE")) {
            h.width = std::max(h.width, 64);
        }
        h.width = std::max(h.width, 44);
        out << h;
    }
    return out;
}

} // namespace

ScoreWindow::ScoreWindow(RecordWindow &record, QWidget *parent) : QDialog(parent ? parent : &record), m_record(record)
{
    const RecordLevel &level = record.level();
    setObjectName(scoreids::windowName(level.letter()));
    setWindowTitle(QStringLiteral("บันทึกข้อมูลแบบคะแนน"));
    auto *v = new QVBoxLayout(this);
    v->addLayout(buildStudentStrip());
    auto *group = new QButtonGroup(this);
    v->addLayout(buildChoiceBar(group));

    auto *caption = new QLabel;
    caption->setObjectName(scoreids::ChoiceCaption);
    v->addWidget(caption);
    connect(group, &QButtonGroup::idClicked, caption, [caption, group](int id) { caption->setText(group->button(id)->text()); });
    addGrids(v);
    // Every column whole at the opening size, as far as the screen allows.
    const int frame = 2 * layout()->contentsMargins().left() + gridFrameWidth();
    ::ui::resizeToScreen(this, QSize(m_headers[0]->sizeHint().width() + frame, level.isPrimary() ? 620 : 560));
    m_choices[0]->setChecked(true);
    choose(0);
}

// The student: previous, particulars, next.
QHBoxLayout *ScoreWindow::buildStudentStrip()
{
    const RecordLevel &level = m_record.level();
    db::Dataset *students = &m_record.data().students();
    auto *strip = new QHBoxLayout;
    auto *prior = new QToolButton;
    prior->setObjectName(scoreids::PriorStudentButton);
    prior->setText(QStringLiteral("◀"));
    auto *next = new QToolButton;
    next->setObjectName(scoreids::NextStudentButton);
    next->setText(QStringLiteral("▶"));
    connect(prior, &QToolButton::clicked, this, [this, students] { stepStudent(*students, false); });
    connect(next, &QToolButton::clicked, this, [this, students] { stepStudent(*students, true); });
    strip->addWidget(prior);
    strip->addWidget(new QLabel(QStringLiteral("ชื่อ - ชื่อสกุล")));
    auto *title = new QComboBox;
    title->setObjectName(scoreids::TitleBox);
    title->setEditable(true);
    title->addItems(level.titles());
    ui::bindComboBox(title, students, QStringLiteral("SNAME"));
    strip->addWidget(title);
    const struct {
        QLatin1String name;
        const char *field, *caption;
        int width;
    } edits[] = {{scoreids::FirstNameBox, "FNAME", nullptr, 120},
                 {scoreids::SurnameBox, "LNAME", nullptr, 140},
                 {scoreids::StudentNumberBox, "LICENSE", "เลขประจำตัวนักเรียน", 70},
                 {scoreids::IdCardBox, "IDCODE", "เลขประจำตัวประชาชน", 130}};
    for (const auto &e : edits) {
        if (e.caption)
            strip->addWidget(new QLabel(QString::fromUtf8(e.caption)));
        auto *box = new QLineEdit;
        box->setObjectName(e.name);
        box->setFixedWidth(e.width);
        ui::bindLineEdit(box, students, QLatin1String(e.field));
        strip->addWidget(box);
    }
    strip->addStretch(1);
    strip->addWidget(next);
    return strip;
}

// The class-term (grade) buttons of `group` and "ออก".
QHBoxLayout *ScoreWindow::buildChoiceBar(QButtonGroup *group)
{
    const RecordLevel &level = m_record.level();
    auto *bar = new QHBoxLayout;
    const QList<int> subjects = level.subjectViews();
    for (int i = 0; i < 6; ++i) {
        auto *b = new QToolButton;
        b->setObjectName(scoreids::ChoiceButtons[i]);
        b->setText(level.classTermCaption(subjects.value(i)));
        b->setCheckable(true);
        b->setMinimumWidth(80);
        group->addButton(b, i);
        bar->addWidget(b);
        m_choices[i] = b;
    }
    connect(group, &QButtonGroup::idClicked, this, &ScoreWindow::choose);
    bar->addStretch(1);
    auto *exit = new QPushButton(QStringLiteral("ออก"));
    exit->setObjectName(scoreids::ExitButton);
    exit->setAutoDefault(false);
    connect(exit, &QPushButton::clicked, this, [this] { done(1); });
    bar->addWidget(exit);
    return bar;
}

// The grids: one on levels B and C, basic and additional subjects on level A.
void ScoreWindow::addGrids(QVBoxLayout *v)
{
    const RecordLevel &level = m_record.level();
    const int gridCount = level.isPrimary() ? 2 : 1;
    m_columns = level.isPrimary() ? headerColumns(kYearColumns, this) : headerColumns(kTermColumns, this);
    for (int k = 0; k < gridCount; ++k) {
        if (level.isPrimary()) {
            auto *heading = new QLabel(k == 0 ? QStringLiteral("    รายวิชาพื้นฐาน") : QStringLiteral("    รายวิชาเพิ่มเติม"));
            v->addWidget(heading);
        }
        auto *g = new RecordGrid(k + 1, this);
        g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 4);
        m_grids[k] = g;
        m_headers[k] = new curriculum::ui::HeaderBand(g, this);
        m_headers[k]->setObjectName(QStringLiteral("ScoreHeader%1").arg(k + 1));
        showView(k);
        connect(g, &RecordGrid::enterPressed, this, [this, k] { enterIn(k); });
        // Leaving a column saves a changed row (the grid does it), so the total and grade show
        // at once. A refusal is told once, after the grid has finished with its cell editor.
        connect(
            g, &ui::DataGrid::errorOccurred, this, [this](const QString &message) { m_record.classWindow().prompter().warn(message); },
            Qt::QueuedConnection);
        v->addWidget(m_headers[k]);
        v->addWidget(g, 1);
    }
    if (!level.isPrimary()) {
        v->addWidget(new QLabel(QStringLiteral("หมายเหตุ")));
        v->addWidget(new QLabel(QStringLiteral("ตัวอักษรช่องกลุ่มสาระ  ต้องตรงกับ กลุ่มสาระการเรียนรู้ที่คำนวณผลการเรียนเฉลี่ย")));
        v->addWidget(new QLabel(QStringLiteral("ตัวอักษรช่องประเภท A = รายวิชาพื้นฐาน B = รายวิชาเพิ่มเติม")));
    }
}

int ScoreWindow::viewOf(int k) const
{
    const RecordLevel &level = m_record.level();
    return level.isPrimary() ? m_choice + 1 + 6 * k : m_choice + 1;
}

void ScoreWindow::choose(int i)
{
    if (i < 0 || i > 5)
        return;
    if (m_grids[0] && !saveChosen()) {
        m_choices[m_choice]->setChecked(true);
        return;
    }
    m_choice = i;
    m_choices[i]->setChecked(true);
    if (auto *caption = findChild<QLabel *>(scoreids::ChoiceCaption))
        caption->setText(m_choices[i]->text());
    for (int k = 0; k < 2; ++k)
        if (m_grids[k])
            showView(k);
}

int ScoreWindow::gridFrameWidth() const
{
    // The grid's frame and its vertical scroll bar beside the columns.
    return 2 * m_grids[0]->frameWidth() + m_grids[0]->verticalScrollBar()->sizeHint().width() + 4;
}

void ScoreWindow::showView(int k)
{
    RecordGrid *g = m_grids[k];
    g->setDataset(&m_record.data().table(viewOf(k)));
    m_headers[k]->setColumns(m_columns);
}

void ScoreWindow::stepStudent(db::Dataset &students, bool forward)
{
    if (!saveChosen())
        return;
    // Moving saves the student's row and his views: a row the database refuses is told here, the
    // window stays on him.
    try {
        if (forward)
            students.next();
        else
            students.prior();
    } catch (const db::Abort &) {
    } catch (const db::Error &e) {
        core::logCaught(lcRecordUi, QStringLiteral("ScoreWindow::stepStudent"), e);
        m_record.classWindow().prompter().warn(e.message());
    }
}

bool ScoreWindow::saveChosen()
{
    try {
        for (int k = 0; k < 2; ++k) {
            if (!m_grids[k])
                continue;
            db::Dataset &ds = m_record.data().table(viewOf(k));
            if (ds.isOpen() && ds.isEditing()) {
                emit ds.updateRecord();
                ds.post();
            }
        }
    } catch (const db::Error &e) {
        core::logCaught(lcRecordUi, QStringLiteral("ScoreWindow::saveChosen"), e);
        m_record.classWindow().prompter().warn(e.message());
        return false;
    }
    return true;
}

void ScoreWindow::enterIn(int k)
{
    RecordGrid *g = m_grids[k];
    db::Dataset *ds = g->dataset();
    if (!ds || !ds->isOpen())
        return;
    const bool primary = m_record.level().isPrimary();
    const int column = qMax(0, g->currentColumn());
    // The first two columns lead to the third; from there on Enter goes down the column.
    if (!primary && column < 2 && ds->rowCount() > 0) {
        g->selectColumn(column + 1);
        return;
    }
    // A row that cannot be saved keeps the cursor on it; the refusal is told once.
    if (!saveChosen())
        return;
    bool past = false;
    try {
        for (;;) {
            if (ds->row() >= ds->rowCount() - 1) {
                past = true;
                break;
            }
            ds->next();
            if (ds->field(QStringLiteral("EDUNIT")).asFloat() != 0)
                break;
        }
    } catch (const db::Error &e) {
        core::logCaught(lcRecordUi, QStringLiteral("ScoreWindow::enterIn"), e);
        m_record.classWindow().prompter().warn(e.message());
        return;
    }
    if (!past) {
        g->selectColumn(column);
        return;
    }
    if (!primary) {
        // The end of the list: the cursor stays on the last subject with credits.
        g->selectColumn(column);
        return;
    }
    if (k == 0) {
        // Past the last basic subject: on in the additional ones.
        m_grids[1]->setFocus();
        m_grids[1]->dataset()->first();
        m_grids[1]->selectColumn(column);
        return;
    }
    // Past the last additional subject: the next student, back in the basic subjects.
    db::Dataset &students = m_record.data().students();
    const int before = students.row();
    students.next();
    if (students.row() != before) {
        m_grids[0]->setFocus();
        m_grids[0]->dataset()->first();
        m_grids[0]->selectColumn(column);
    }
}

} // namespace record
