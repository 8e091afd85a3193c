/*
 * Lets the user type the scores of one subject into a grid over the work table EDU and keeps the
 * computed columns in step. Each post in the grid goes through m_table's events, which check the
 * typed scores against the full marks and apply the score rule; a changed full mark or a save runs
 * the same rule over every row through a second dataset. m_marks holds the last readable full
 * marks, m_roomShown the room the filter lets through, and m_typedSinceSave whether posted scores
 * still wait for the save handler. Changing the room and leaving both consult that state before
 * going on. Saving posts the open row, recomputes, calls the handler and only then closes.
 */
#include "curriculum/ui/ScoreEntryWindow.h"
#include "core/NumberPattern.h"
#include "core/TextNumber.h"
#include "core/ValueReaders.h"
#include "curriculum/ui/CurriculumIds.h"
#include "curriculum/ui/GridParts.h"
#include "curriculum/ui/PlanWindows.h"
#include "db/Dataset.h"
#include "school/Level.h"
#include "ui/DataGrid.h"
#include "ui/MessageDialog.h"
#include "ui/PleaseWait.h"
#include "ui/ScreenFit.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace curriculum::ui {

namespace {

// Sheets this long show the please-wait window while every row is recomputed.
constexpr int kWaitRows = 150;

// The flag selects the level A layout. The same field names serve different columns: SYP and SYS
// are the percentages of the two terms on level A, but the during-term and mid-term scores on the
// other levels, so code that uses them must know the level.
QList<HeaderColumn> sheetColumns(bool a)
{
    QList<HeaderColumn> c = {{QStringLiteral("ROOM"), {QStringLiteral("ห้อง")}, 40},
                             {QStringLiteral("NO"), {QStringLiteral("เลขที่")}, 44},
                             {QStringLiteral("LICENSE"), {QStringLiteral("เลขประจำตัว"), QStringLiteral("นักเรียน")}, 74, {}, true},
                             {QStringLiteral("CalName"), {QStringLiteral("ชื่อ-นามสกุล")}, 210, {}, true, {}, true}};
    if (a) {
        // Each pass adds four columns for a term, so level A has 4 + 2 × 4 + 2 = 14 columns
        // against nine on the other levels.
        for (int t = 1; t <= 2; ++t) {
            const QString g = QStringLiteral("ภาคเรียนที่ %1").arg(t);
            const QString p1 = t == 1 ? QStringLiteral("SY1") : QStringLiteral("SY3");
            const QString p2 = t == 1 ? QStringLiteral("SY2") : QStringLiteral("SY4");
            c << HeaderColumn{p1, {QStringLiteral("ระหว่าง"), QStringLiteral("เรียน")}, 56, g}
              << HeaderColumn{p2, {QStringLiteral("ปลาย"), QStringLiteral("ภาค")}, 56, g}
              << HeaderColumn{t == 1 ? QStringLiteral("SYP") : QStringLiteral("SYS"), {QStringLiteral("ร้อยละ")}, 56, g}
              << HeaderColumn{t == 1 ? QStringLiteral("GPP") : QStringLiteral("GPS"), {QStringLiteral("ผลการ"), QStringLiteral("เรียน")}, 48, g};
        }
        c << HeaderColumn{QStringLiteral("SYT"), {QStringLiteral("รวม"), QStringLiteral("100")}, 56}
          << HeaderColumn{QStringLiteral("GP"), {QStringLiteral("ผลการ"), QStringLiteral("เรียน")}, 48};
        return c;
    }
    const QString g = QStringLiteral("คะแนน");
    c << HeaderColumn{QStringLiteral("SYP"), {QStringLiteral("ระหว่างเรียน")}, 76, g}
      << HeaderColumn{QStringLiteral("SYS"), {QStringLiteral("กลางภาค")}, 76, g}
      << HeaderColumn{QStringLiteral("SYF"), {QStringLiteral("ปลายภาค")}, 76, g}
      << HeaderColumn{QStringLiteral("SYT"), {QStringLiteral("รวม"), QStringLiteral("(100%)")}, 60}
      << HeaderColumn{QStringLiteral("GP"), {QStringLiteral("ผลการ"), QStringLiteral("เรียน")}, 52};
    return c;
}

// A full mark as a Thai keyboard types it: its Thai digits go into the box as Arabic ones (one
// for one, so the cursor stays). What the box holds is judged by the full marks' reader when it
// is left or read ("12,5" is refused, never read as 125).
class FullMarkValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = core::arabicDigits(input);
        // Accepting every text is deliberate: QLineEdit withholds editingFinished on Enter while
        // its validator is not satisfied, and the refusal message hangs on that signal.
        return Acceptable;
    }
};

} // namespace

QString fullMarkText(double value)
{
    // The third section of the pattern is a blank used for zero, and trimming turns it into an
    // empty text. An empty box is read back as 0, so both directions agree; 12.5 shows as "12.5"
    // and 70 as "70".
    return core::formatNumberPattern(QStringLiteral("0.##;-0.##; "), value).trimmed();
}

// The order of the steps matters: the grid exists before the header band that is built on it, the
// full-mark boxes and columns before the table is opened and the header applied, and the width is
// taken once the columns are known.
ScoreEntryWindow::ScoreEntryWindow(db::Database &db, const Cohort &cohort, QWidget *owner)
    : QDialog(owner), m_db(db), m_cohort(cohort), m_table(new db::Dataset(db, this))
{
    setObjectName(ids::scores::window(cohort.shellLevel().letter()));
    setWindowTitle(QStringLiteral("บันทึกผลการเรียน"));
    m_table->setObjectName(ids::scores::Table);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(buildLabels());
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("LeftOutHint"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: #8a4b00;"));
    m_hint->hide();
    lay->addWidget(m_hint);

    m_grid = new ::ui::DataGrid(this);
    m_grid->setObjectName(ids::scores::Grid);
    m_header = new HeaderBand(m_grid, this);
    lay->addWidget(m_header);
    lay->addWidget(m_grid, 1);
    lay->addLayout(buildButtons());
    // Connected only after buildLabels has filled the box, because adding the first item already
    // changes the current text and chooseRoom needs the grid and the table.
    connect(m_room, &QComboBox::currentTextChanged, this, [this](const QString &t) { chooseRoom(t); });
    // A grid error is thrown again inside guarded so that it is handled the same way as errors
    // from the window's own database steps.
    connect(m_grid, &::ui::DataGrid::errorOccurred, this, [this](const QString &m) { Navigator::guarded(this, [&] { throw db::Error(m); }); });

    addFullMarkEdits();
    openTable();
    ::ui::resizeToScreen(this, QSize(m_header->totalWidth() + 70, 560));
}

// The class, room filter, year, subject, study time and (levels B and C) term at the top.
QGridLayout *ScoreEntryWindow::buildLabels()
{
    auto *labels = new QGridLayout;
    const auto label = [this](const QString &name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    m_class = label(ids::scores::ClassLabel);
    m_subject = label(ids::scores::SubjectLabel);
    m_time = label(ids::scores::TimeLabel);
    m_year = label(ids::scores::YearLabel);
    m_room = new QComboBox(this);
    m_room->setObjectName(ids::scores::RoomFilter);
    // Editable, so a room outside the fifteen listed can be entered as well. The list is a
    // shortcut, not a limit.
    m_room->setEditable(true);
    m_room->addItem(QStringLiteral("ทั้งหมด"));
    for (int i = 1; i <= 15; ++i)
        m_room->addItem(QString::number(i));
    labels->addWidget(new QLabel(QStringLiteral("นักเรียนชั้น :"), this), 0, 0);
    labels->addWidget(m_class, 0, 1);
    labels->addWidget(new QLabel(QStringLiteral("ห้อง"), this), 0, 2);
    labels->addWidget(m_room, 0, 3);
    labels->addWidget(new QLabel(QStringLiteral("ปีการศึกษา :"), this), 0, 4);
    labels->addWidget(m_year, 0, 5);
    labels->addWidget(new QLabel(QStringLiteral("วิชา :"), this), 1, 0);
    labels->addWidget(m_subject, 1, 1, 1, 3);
    labels->addWidget(new QLabel(QStringLiteral("เวลาเรียน :"), this), 1, 4);
    labels->addWidget(m_time, 1, 5);
    // On levels without terms m_term stays null, which setLabels tests before writing to it.
    if (m_cohort.shellLevel().perTerm()) {
        m_term = label(ids::scores::TermLabel);
        labels->addWidget(new QLabel(QStringLiteral("เทอม :"), this), 0, 6);
        labels->addWidget(m_term, 0, 7);
    }
    // The widgets occupy columns 0 to 7; the empty column 8 takes the spare width and keeps the
    // labels together on the left.
    labels->setColumnStretch(8, 1);
    return labels;
}

// "พิมพ์" and "แบบพิมพ์" (enabled once a print handler is set), "บันทึก" and "ออก".
QHBoxLayout *ScoreEntryWindow::buildButtons()
{
    auto *buttons = new QHBoxLayout;
    m_print = new QPushButton(QStringLiteral("พิมพ์"), this);
    m_print->setObjectName(ids::scores::Print);
    m_design = new QPushButton(QStringLiteral("แบบพิมพ์"), this);
    m_design->setObjectName(ids::scores::Design);
    auto *saveButton = new QPushButton(QStringLiteral("บันทึก"), this);
    saveButton->setObjectName(ids::scores::Save);
    auto *leave = new QPushButton(QStringLiteral("ออก"), this);
    leave->setObjectName(ids::scores::Leave);
    buttons->addWidget(m_print);
    buttons->addWidget(m_design);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(leave);
    m_print->setEnabled(false);
    m_design->setEnabled(false);
    // Enter in the room box or a full-mark box presses no button (it opened the template
    // library); the buttons are pressed by a click or the space bar.
    for (QPushButton *b : {m_print, m_design, saveButton, leave}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Both buttons share one handler: false asks for the print, true for the design of the form.
    connect(m_print, &QPushButton::clicked, this, [this] { if (m_printHandler) m_printHandler(false); });
    connect(m_design, &QPushButton::clicked, this, [this] { if (m_printHandler) m_printHandler(true); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    // Goes through the overridden done, so this button gets the same question about unsaved scores
    // as Escape.
    connect(leave, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    return buttons;
}

// Full-mark edits under their columns' titles.
void ScoreEntryWindow::addFullMarkEdits()
{
    const int parts = m_cohort.shellLevel().isPrimary() ? 4 : 3;
    // Row 0 lists the level A fields, row 1 those of the other levels. The null in row 1 is never
    // read, because parts is 3 there and the loop ends at index 2.
    const char *const fields[2][4] = {{"SY1", "SY2", "SY3", "SY4"}, {"SYP", "SYS", "SYF", nullptr}};
    m_header->setColumns(sheetColumns(m_cohort.shellLevel().isPrimary()));
    for (int i = 0; i < parts; ++i) {
        auto *e = new QLineEdit(this);
        e->setObjectName(ids::scores::fullMark(i + 1));
        e->setAlignment(Qt::AlignRight);
        e->setValidator(new FullMarkValidator(e));
        m_edits[i] = e;
        m_header->setCellWidget(QLatin1String(fields[m_cohort.shellLevel().isPrimary() ? 0 : 1][i]), e);
        // textEdited is sent for typing, not for setText, and m_settingMarks guards the same path,
        // so filling the boxes from code does not recompute once per box.
        connect(e, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            // Only a full mark its reader reads counts; the last one read stays until then.
            const core::ReadValue read = core::readFullMark(text);
            if (m_settingMarks || !read.ok())
                return;
            // An emptied box counts as a full mark of 0.
            m_marks.f[i] = read.blank ? 0.0 : read.number;
            recomputeAll();
        });
        // While typing, an unreadable text is passed over in silence; the message waits until the
        // box is left, when the text is meant to be complete. The focus then returns with the text
        // selected, ready to be overwritten.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            if (const QString refusal = fullMarkRefusal(); !refusal.isEmpty()) {
                ::ui::MessagePrompter boxes(this);
                (m_prompter ? *m_prompter : boxes).warn(refusal);
                e->setFocus();
                e->selectAll();
            }
        });
    }
}

// The subject rows of the sheet: only the fill adds rows; what is typed is checked and scored.
void ScoreEntryWindow::openTable()
{
    // The event handlers are in place before the table is opened, so no row can be added or posted
    // without them.
    m_table->setTable(QStringLiteral("EDU"));
    // Throwing here stops the insert itself, so the grid cannot add a row below the last student.
    // setFilling(true) lifts this while the rows are copied in, and must be turned off again
    // afterwards.
    m_table->events.beforeInsert = [this](db::Dataset &) {
        if (!m_filling)
            throw db::Abort(); // rows come from the students' subject rows only
    };
    m_table->events.beforePost = [this](db::Dataset &d) {
        // What is typed is checked; the rows as stored are listed as they are.
        if (!m_filling)
            refuseScoreOutsideFullMarks(levelA(), fullMarks(), d);
        applyScoreRule(levelA(), computationOn(), fullMarks(), d);
    };
    // Counts posts made by hand only; rows posted during the fill are not unsaved work.
    m_table->events.afterPost = [this](db::Dataset &) {
        if (!m_filling)
            m_typedSinceSave = true;
    };
    // Reads m_roomShown at the time of each test, so a new room takes effect when the filter is
    // applied again, without setting this handler anew.
    m_table->events.filterRecord = [this](db::Dataset &d) {
        return core::sameRoom(d.value(QStringLiteral("Room")).toString(), m_roomShown);
    };
    m_table->open();
    m_grid->setDataset(m_table);
    m_header->apply();
    // The list covers the fields of all levels; one that the opened table lacks gives an invalid
    // field and is passed over.
    for (const char *f : {"SY1", "SY2", "SY3", "SY4", "SYP", "SYS", "SYF", "SYT"})
        if (db::Field fld = m_table->findField(QLatin1String(f)); fld.isValid())
            fld.setDisplayFormat(QStringLiteral("0.##"));
    // Enter, on a cell or in its editor, posts the row and goes down the column; Tab walks the
    // score cells, row after row (room and number are changed by a click).
    connect(m_grid, &::ui::DataGrid::enterPressed, this, &ScoreEntryWindow::enterPressed);
    // The computed columns are left out, so Tab stops only where something can be typed.
    m_grid->setTabColumns(levelA() ? QStringList{QStringLiteral("SY1"), QStringLiteral("SY2"), QStringLiteral("SY3"),
                                                 QStringLiteral("SY4")}
                                   : QStringList{QStringLiteral("SYP"), QStringLiteral("SYS"), QStringLiteral("SYF")});
}

// The grid is deleted while the dataset it shows still exists. Left to the base class, the
// children would go in their order of creation, and the dataset was created before the grid. A
// deleted child leaves its parent's list, so it is not deleted twice.
ScoreEntryWindow::~ScoreEntryWindow() { delete m_grid; }

void ScoreEntryWindow::setLabels(const QString &cls, const QString &subject, const QString &studyTime, const QString &year,
                                 const QString &term)
{
    m_class->setText(cls);
    m_subject->setText(subject);
    m_time->setText(studyTime);
    m_year->setText(year);
    if (m_term)
        m_term->setText(term);
}

void ScoreEntryWindow::setHint(const QString &hint)
{
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
}

QString ScoreEntryWindow::hintText() const { return m_hint->text(); }

QString ScoreEntryWindow::subjectText() const { return m_subject->text(); }
QString ScoreEntryWindow::studyTimeText() const { return m_time->text(); }
QString ScoreEntryWindow::yearText() const { return m_year->text(); }
QString ScoreEntryWindow::classText() const { return m_class->text(); }

// Levels other than A always compute; level A asks its setting each time, so a change of the
// setting counts from the next post or recomputation.
bool ScoreEntryWindow::computationOn() const { return !levelA() || levelAScoresOn(m_db); }

// All marks are put in place before the single recomputation, so no row is scored with a mixture
// of old and new ones. m_marks takes the given values themselves, not the formatted texts of the
// boxes.
void ScoreEntryWindow::setFullMarks(const FullMarks &marks)
{
    m_settingMarks = true;
    for (int i = 0; i < 4; ++i)
        if (m_edits[i])
            m_edits[i]->setText(fullMarkText(marks.f[i]));
    m_marks = marks;
    m_settingMarks = false;
    recomputeAll();
}

FullMarks ScoreEntryWindow::fullMarks() const
{
    // Only marks that have a box are copied. On levels with three boxes the fourth keeps the
    // default of FullMarks, even if setFullMarks was given a value for it.
    FullMarks m;
    for (int i = 0; i < 4; ++i)
        if (m_edits[i])
            m.f[i] = m_marks.f[i];
    return m;
}

QString ScoreEntryWindow::fullMarkRefusal() const
{
    // Slots without a box are null and are skipped. An empty result means that every box can be
    // read, and callers use it as that test.
    for (QLineEdit *e : m_edits)
        if (e)
            if (const core::ReadValue read = core::readFullMark(e->text()); !read.ok())
                return QStringLiteral("คะแนนเต็ม \"%1\" ไม่ถูกต้อง: %2").arg(e->text().trimmed(), read.refusal);
    return {};
}

void ScoreEntryWindow::setRoomFilter(const QString &room)
{
    // Brings the box in line when the filter is set from code. Its signals are blocked, since the
    // change would otherwise call chooseRoom and come back here.
    if (m_room->currentText() != room) {
        const QSignalBlocker block(m_room);
        m_room->setCurrentText(room);
    }
    const QString t = room.trimmed();
    Navigator::guarded(this, [&] {
        // Stands before the assignment because the filter handler reads m_roomShown; if this
        // throws, the rest is skipped and the room and filter stay as they were.
        m_table->checkBrowseMode();
        m_roomShown = t;
        m_table->setFiltered(!t.isEmpty() && t != QStringLiteral("ทั้งหมด"));
        // Going from room 1 to room 2 leaves the filtered state true both times, so the rows have
        // to be tested again explicitly.
        if (m_table->isFiltered())
            m_table->applyFilter();
    });
}

bool ScoreEntryWindow::hasUnsavedScores() const
{
    // Scores can wait in two places: in rows already posted to the work table, or in the row still
    // being edited, which has not been through afterPost yet.
    return m_typedSinceSave || (m_table->isEditing() && m_table->isModified());
}

void ScoreEntryWindow::chooseRoom(const QString &room)
{
    // Brings the ways of saying "every room" to one form: "ทั้งหมด", an empty text and blanks all
    // become empty, so moving between them raises no question.
    const auto rows = [](const QString &text) {
        const QString t = text.trimmed();
        return t == QStringLiteral("ทั้งหมด") ? QString() : t;
    };
    // Without a save handler there is nothing to save through, so the filter simply changes. The
    // same happens when the answer is no, but m_typedSinceSave then stays set and the question
    // returns at the next change or on leaving.
    if (rows(room) != rows(m_roomShown) && hasUnsavedScores() && m_saveHandler) {
        if (askToSaveTyped(QStringLiteral("เปลี่ยนห้อง"))) {
            // The open row is posted first so that it takes part in the recomputation and the
            // save. A refused row counts as a failed save and the handler is not called.
            bool saved = m_grid->postRow();
            if (saved) {
                recomputeAll();
                saved = m_saveHandler();
            }
            if (!saved) {
                // The room shown stays; the scores stay typed.
                const QSignalBlocker block(m_room);
                // An empty m_roomShown stands for every room and is shown as "ทั้งหมด". Blocking
                // the signals keeps this reset from being taken for another choice of room.
                m_room->setCurrentText(m_roomShown.isEmpty() ? QStringLiteral("ทั้งหมด") : m_roomShown);
                return;
            }
            m_typedSinceSave = false;
        }
    }
    setRoomFilter(room);
}

// Works through its own dataset, which has no room filter, so students of hidden rooms are
// recomputed too. Its posts do not pass m_table's events and therefore do not mark the sheet as
// typed.
void ScoreEntryWindow::recomputeAll()
{
    if (!computationOn() || !m_table->isOpen())
        return;
    Navigator::guarded(this, [&] {
        db::Dataset all(m_db);
        all.setTable(QStringLiteral("EDU"));
        const FullMarks marks = fullMarks();
        const bool a = levelA();
        // The flag is simply true because computationOn was tested at the start; the marks are one
        // snapshot taken for all rows.
        all.events.beforePost = [&](db::Dataset &d) { applyScoreRule(a, true, marks, d); };
        all.open();
        std::unique_ptr<::ui::PleaseWait> wait;
        // The limit itself is included: 150 rows show the wait window, 149 do not.
        if (all.rowCount() >= kWaitRows) {
            wait = std::make_unique<::ui::PleaseWait>(this);
            wait->begin(QStringLiteral("กำลังคำนวณ..."), all.rowCount());
        }
        for (all.first(); !all.eof(); all.next()) {
            if (wait)
                wait->step();
            // Nothing is changed between edit and post; the pair exists to make beforePost run on
            // the row.
            all.edit();
            all.post(); // the rule runs before the post
        }
        all.close();
        // A row still being edited in the grid is left alone, so the grid may show older computed
        // values until its next refresh.
        if (!m_table->isEditing())
            m_table->refresh();
    });
}

void ScoreEntryWindow::save()
{
    // A row that cannot be posted ends the save here, with the window open and nothing handed to
    // the handler.
    if (!m_grid->postRow())
        return;
    recomputeAll();
    // The sheet is written before the window closes: a save the database refuses (another
    // program writing the file, a full disk) is told and leaves the typed scores in the window.
    if (m_saveHandler) {
        if (!m_saveHandler())
            return;
        // Set only when a handler has written the sheet. Without one the window still closes as
        // accepted, and savedOnClose stays false to tell the caller that the saving is left to it.
        m_savedOnClose = true;
        m_typedSinceSave = false;
    }
    QDialog::done(QDialog::Accepted);
}

void ScoreEntryWindow::setPrintHandler(std::function<void(bool)> handler)
{
    // An empty function is allowed and disables both buttons again.
    m_printHandler = std::move(handler);
    m_print->setEnabled(bool(m_printHandler));
    m_design->setEnabled(bool(m_printHandler));
}

bool ScoreEntryWindow::askToSaveTyped(const QString &before)
{
    ::ui::MessagePrompter boxes(this);
    // A prompter set from outside takes precedence over message boxes on this window. The action
    // in `before` is fitted into the sentence, so it has to read on from "ก่อน".
    core::Prompter &ask = m_prompter ? *m_prompter : boxes;
    return ask.ask(QStringLiteral("คะแนนที่พิมพ์ไว้ยังไม่ได้บันทึก ต้องการบันทึกก่อน%1หรือไม่").arg(before));
}

void ScoreEntryWindow::done(int result)
{
    if (result != QDialog::Accepted) {
        // "ออก", Escape or the frame with typed scores: asked first, standing on keeping them.
        m_grid->commitPendingEdit();
        if (hasUnsavedScores() && askToSaveTyped(QStringLiteral("ออก"))) {
            // save closes the window itself or leaves it open after a refusal, so done must not go
            // on to close it a second time.
            save();
            return;
        }
        if (m_table->isEditing())
            m_table->cancel(); // leaving drops the sheet's edits
    }
    QDialog::done(result);
}

void ScoreEntryWindow::showEvent(QShowEvent *event)
{
    // The header band is a widget apart from the grid, so its titles and full-mark boxes have to
    // be laid out again once the window has its real size; resizeEvent does the same for later
    // changes.
    QDialog::showEvent(event);
    m_header->relayout();
}

void ScoreEntryWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    m_header->relayout();
}

void ScoreEntryWindow::enterPressed()
{
    // Remembered before the post, which can refresh the grid and move its cursor.
    const QModelIndex cur = m_grid->currentIndex();
    // A refused row keeps the cursor, and the keyboard, in the refused cell for the correction.
    if (!m_grid->postRow())
        return;
    // With 30 rows the last index is 29, and 29 + 1 < 30 is false, so Enter on the last row posts
    // it and stays there.
    if (cur.isValid() && cur.row() + 1 < m_grid->model()->rowCount())
        m_grid->setCurrentIndex(m_grid->model()->index(cur.row() + 1, cur.column()));
}

} // namespace curriculum::ui
