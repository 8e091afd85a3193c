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

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace record {

namespace scoreids = scorewindow;

namespace {

struct ScoreColumn {
    const char *field;
    const char *title;
};

// The columns of the secondary levels' grid and of level A's two grids, full marks beside the
// score they count.
const ScoreColumn kTermColumns[] = {{"DESCODE", "กลุ่ม\nสาระ"}, {"Status", "ประเภท"},     {"EDCODE", "รหัส"},
                                    {"DEST", "รายวิชา"},        {"EDUNIT", "หน่วย\nกิต"}, {"SYT1", "ระหว่างเรียน\nเต็ม"},
                                    {"SYP", "ระหว่างเรียน\nได้"}, {"SYT2", "กลางภาค\nเต็ม"}, {"SYS", "กลางภาค\nได้"},
                                    {"SYT3", "ปลายภาค\nเต็ม"},  {"SYF", "ปลายภาค\nได้"},  {"SYT", "รวม\n(100%)"},
                                    {"GP", "ผลการ\nเรียน"}};
const ScoreColumn kYearColumns[] = {{"EDCODE", "รหัส"},
                                    {"DEST", "รายวิชา"},
                                    {"EDUNIT", "เวลา\n(ชั่วโมง)"},
                                    {"SYT1", "ภาค 1 ระหว่าง\nเต็ม"},
                                    {"SY1", "ภาค 1 ระหว่าง\nได้"},
                                    {"SYT2", "ภาค 1 ปลาย\nเต็ม"},
                                    {"SY2", "ภาค 1 ปลาย\nได้"},
                                    {"SYP", "ภาค 1\n(100%)"},
                                    {"SYT3", "ภาค 2 ระหว่าง\nเต็ม"},
                                    {"SY3", "ภาค 2 ระหว่าง\nได้"},
                                    {"SYT4", "ภาค 2 ปลาย\nเต็ม"},
                                    {"SY4", "ภาค 2 ปลาย\nได้"},
                                    {"SYS", "ภาค 2\n(100%)"},
                                    {"SYT", "รวม\n100"},
                                    {"GP", "ผลการ\nเรียน"}};

} // namespace

ScoreWindow::ScoreWindow(RecordWindow &record, QWidget *parent) : QDialog(parent ? parent : &record), m_record(record)
{
    const RecordLevel &level = record.level();
    RecordData &data = record.data();
    db::Dataset *students = &data.students();
    setObjectName(scoreids::windowName(level.letter()));
    setWindowTitle(QStringLiteral("บันทึกข้อมูลแบบคะแนน"));
    auto *v = new QVBoxLayout(this);

    // The student: previous, particulars, next.
    auto *strip = new QHBoxLayout;
    auto *prior = new QToolButton;
    prior->setObjectName(scoreids::PriorStudentButton);
    prior->setText(QStringLiteral("◀"));
    auto *next = new QToolButton;
    next->setObjectName(scoreids::NextStudentButton);
    next->setText(QStringLiteral("▶"));
    connect(prior, &QToolButton::clicked, this, [this, students] {
        saveChosen();
        students->prior();
    });
    connect(next, &QToolButton::clicked, this, [this, students] {
        saveChosen();
        students->next();
    });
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
    v->addLayout(strip);

    // The class-term (grade) buttons and "ออก".
    auto *bar = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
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
    v->addLayout(bar);

    auto *caption = new QLabel;
    caption->setObjectName(scoreids::ChoiceCaption);
    v->addWidget(caption);
    connect(group, &QButtonGroup::idClicked, caption, [caption, group](int id) { caption->setText(group->button(id)->text()); });

    // The grids: one on levels B and C, basic and additional subjects on level A.
    const int gridCount = level.isPrimary() ? 2 : 1;
    if (level.isPrimary())
        for (const auto &c : kYearColumns)
            m_columns.append({QLatin1String(c.field), QString::fromUtf8(c.title), false});
    else
        for (const auto &c : kTermColumns)
            m_columns.append({QLatin1String(c.field), QString::fromUtf8(c.title), false});
    for (int k = 0; k < gridCount; ++k) {
        if (level.isPrimary()) {
            auto *heading = new QLabel(k == 0 ? QStringLiteral("    รายวิชาพื้นฐาน") : QStringLiteral("    รายวิชาเพิ่มเติม"));
            v->addWidget(heading);
        }
        auto *g = new RecordGrid(k + 1, this);
        g->horizontalHeader()->show();
        g->horizontalHeader()->setMinimumHeight(2 * g->fontMetrics().height() + 6);
        g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 4);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_grids[k] = g;
        showView(k);
        connect(g, &RecordGrid::enterPressed, this, [this, k] { enterIn(k); });
        connect(g, &ui::DataGrid::errorOccurred, &m_record, [this](const QString &message) {
            m_record.classWindow().prompter().warn(message);
        });
        // Leaving a column saves the row, so its total and grade show at once.
        connect(g->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this](const QModelIndex &now, const QModelIndex &before) {
                    if (before.isValid() && now.isValid() && now.column() != before.column())
                        saveChosen();
                });
        v->addWidget(g, 1);
    }
    if (!level.isPrimary()) {
        v->addWidget(new QLabel(QStringLiteral("หมายเหตุ")));
        v->addWidget(new QLabel(QStringLiteral("ตัวอักษรช่องกลุ่มสาระ  ต้องตรงกับ กลุ่มสาระการเรียนรู้ที่คำนวณผลการเรียนเฉลี่ย")));
        v->addWidget(new QLabel(QStringLiteral("ตัวอักษรช่องประเภท A = รายวิชาพื้นฐาน B = รายวิชาเพิ่มเติม")));
    }
    resize(level.isPrimary() ? 980 : 900, level.isPrimary() ? 620 : 560);
    m_choices[0]->setChecked(true);
    choose(0);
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
    saveChosen();
    m_choice = i;
    m_choices[i]->setChecked(true);
    if (auto *caption = findChild<QLabel *>(scoreids::ChoiceCaption))
        caption->setText(m_choices[i]->text());
    for (int k = 0; k < 2; ++k)
        if (m_grids[k])
            showView(k);
}

void ScoreWindow::showView(int k)
{
    RecordGrid *g = m_grids[k];
    g->setDataset(&m_record.data().table(viewOf(k)));
    g->setColumns(m_columns);
    for (int c = 0; c < m_columns.size(); ++c) {
        const QString f = m_columns[c].field;
        g->setColumnWidth(c, f == QLatin1String("DEST") ? 170 : (f == QLatin1String("EDCODE") ? 64 : 48));
    }
}

void ScoreWindow::saveChosen()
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
    }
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
    saveChosen();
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
