// The record window's right-click menus (the field menu, the grid menu), the caption editor on
// the form's texts, the set-as-default command and the catalogue a double click on a grid opens.
#include "record/ui/RecordWindow.h"

#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "curriculum/ui/CurriculumCommands.h"
#include "curriculum/ui/PlanWindows.h"
#include "curriculum/ui/SubjectTemplateEditor.h"
#include "record/CaptionStore.h"
#include "record/RecordKeys.h"
#include "record/RecordWindowIds.h"
#include "record/ui/CaptionDialog.h"
#include "record/ui/ChoiceDialog.h"
#include "record/ui/RecordForm.h"
#include "record/ui/RecordGrid.h"
#include "school/AppContext.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace record {

namespace ids = recordwindow;

namespace {

// The curriculum windows in choosing mode.
Pickers curriculumPickers()
{
    Pickers p;
    // Carries the record window's request over to the catalogue editor's own request type. A
    // choice the user abandons comes back as nullopt, which gridDoubleClicked takes as leaving the
    // grid alone.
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
        // The map is keyed by field name, and gridDoubleClicked hands it on unchanged to
        // applyCatalogueChoice. A key renamed here therefore has to be renamed there too.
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
        // A single key is enough, because the double click on the area column reads back nothing
        // but EDCODE.
        return QVariantMap{{QStringLiteral("EDCODE"), *code}};
    };
    return p;
}

// Built on the first call and kept for the life of the program, so one set of pickers serves the
// record windows together. It is returned by reference because setPickers assigns through it.
Pickers &pickers()
{
    static Pickers p = curriculumPickers();
    return p;
}

} // namespace

// ---------------------------------------------------------------- captions

void RecordWindow::captionPressed(const QString &name, Qt::MouseButton button)
{
    // A control that is not a label, or a name that captionTarget does not know at this level,
    // ends the click here, before the school record is touched.
    auto *target = qobject_cast<QLabel *>(control(name));
    const auto kind = captionTarget(name, level());
    if (!target || !kind)
        return;
    const curriculum::Cohort cohort = m_data->cohort();
    db::Database &db = m_data->database();
    bool written = false; // the school record went with the confirmed caption
    // Another mouse button, a caption without an editor and a cancelled dialog all leave this
    // lambda early with written still false. Those clicks then go on to the plain school record
    // write at the end of the method.
    const bool ok = guarded([&] {
        if (button != Qt::RightButton || kind->kind == CaptionTarget::None)
            return;
        CaptionDialog dialog(this);
        dialog.memo()->setPlainText(target->text());
        // The School and Title captions open in the font the label shows now. The remaining kinds,
        // Heading excepted, open in the font stored for that caption, and Heading keeps the
        // dialog's own font.
        if (kind->kind == CaptionTarget::School || kind->kind == CaptionTarget::Title) {
            dialog.memo()->setFont(target->font());
        } else if (kind->kind != CaptionTarget::Heading) {
            const StoredFont stored = storedCaptionFont(db, cohort, name);
            QFont f = dialog.memo()->font();
            // Family and size override separately. A stored size of 16 with an empty family gives
            // the dialog's family at 16 points, and a size of 0 leaves the dialog's size.
            if (!stored.family.isEmpty())
                f.setFamily(stored.family);
            if (stored.size > 0)
                f.setPointSize(stored.size);
            dialog.memo()->setFont(f);
        }
        // A Free caption gets an empty window title. Another kind that has no title of its own
        // keeps the one the dialog came with.
        if (kind->kind == CaptionTarget::Free)
            dialog.setWindowTitle(QString());
        else if (!kind->title.isEmpty())
            dialog.setWindowTitle(kind->title);
        // The value 1 is QDialog::Accepted. Another result drops the typed text.
        if (dialog.exec() != 1)
            return;
        // The caption shows its new text and font once both its store and the school record
        // took them; a refusal keeps it as it was, nothing of it stored.
        const QString text = dialog.memo()->toPlainText();
        // Set before the store is tried, so a refused store also skips the write at the end of the
        // method and its message is not shown a second time.
        written = true;
        // The label still shows the old text at this point, so schoolCaptions is given the name
        // and the new text and puts them in that caption's place in the list.
        const auto kept = storeConfirmedCaption(db, m_class.app(), cohort, name, text, dialog.memo()->font(),
                                                schoolCaptions(false, name, text));
        if (!kept) {
            showError(SchoolCaptionsNotStored);
            return;
        }
        // The label takes the text that the store handed back, not the text as typed, so the
        // window shows what was kept.
        target->setText(*kept);
        if (kind->takesFont())
            target->setFont(dialog.memo()->font());
    });
    if (!ok || written)
        return; // a stored size that is no number or a refused store: nothing more
    // The school record follows the nine header and signature captions on every click.
    guarded([&] {
        if (!writeSchoolCaptions(db, m_class.app(), schoolCaptions(false)))
            showError(SchoolCaptionsNotStored);
    });
}

// Collects the caption texts in the fixed order of the array below. The name in edited marks a
// caption whose new text is not on its label yet, and an empty name replaces nothing.
QStringList RecordWindow::schoolCaptions(bool withDateLine, const QString &edited, const QString &text) const
{
    QStringList out;
    // The order is a contract: entry i falls back to st[2 + i], so Affiliation pairs with st[2]
    // and SignatureDate with st[11]. SignatureDate has to stay last, because a list of nine is
    // made by leaving it out and setAsDefault reads it with constLast().
    const QLatin1String labels[10] = {ids::Affiliation,   ids::Subdistrict,   ids::District,       ids::Province,
                                      ids::ServiceArea,   ids::DirectorName,  ids::RegistrarName,  ids::DirectorTitle,
                                      ids::RegistrarTitle, ids::SignatureDate};
    for (int i = 0; i < (withDateLine ? 10 : 9); ++i) {
        // A caption that this page does not show as a label is filled from the school's
        // particulars, so the list keeps its full length and its positions.
        auto *l = qobject_cast<QLabel *>(control(labels[i]));
        if (!edited.isEmpty() && labels[i] == edited)
            out << text;
        else
            out << (l ? l->text() : m_class.app().particulars().st.at(2 + i));
    }
    return out;
}

// ---------------------------------------------------------------- field and grid menus

void RecordWindow::fieldMenu(const QString &name)
{
    QWidget *w = control(name);
    // The wiring tells which field the control stands for. A control without one, or a closed
    // record, gets no menu.
    const auto wf = w ? wiringOf(w) : std::nullopt;
    if (!wf || !w || !m_data->isOpen())
        return;
    auto *edit = qobject_cast<QLineEdit *>(w);
    // Number fields are left out here, so a right click on one does not move the focus into it.
    if (edit && wf->kind != WiredField::Number)
        edit->setFocus();
    // What the control displays at the click.
    QString text;
    // The text is taken before the menu opens, and this copy is what applyFieldToStudents writes
    // later. A check box counts as "1" or "0", and a control that is neither a line edit nor a
    // check box gives an empty text.
    if (edit)
        text = edit->text();
    else if (auto *box = qobject_cast<QCheckBox *>(w))
        text = box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    db::Dataset &s = m_data->students();
    // An edit in progress is posted before the menu appears, so the commands work on a stored row.
    // updateRecord goes out while the row is still in its edit state, so whatever listens to it
    // can still put values in before post(). If this fails, no menu is shown.
    if (!guarded([&s] {
            if (s.isEditing()) {
                emit s.updateRecord();
                s.post();
            }
        }))
        return;
    const int result = ChoiceDialog::choose(this);
    // ToSamePlanEmpty has an effect only at the primary level. Elsewhere it matches no branch and
    // does nothing, just like a dialog result not named here.
    guarded([&] {
        if (result == ToDefault) {
            // Without an open default table by this name the command ends quietly.
            if (db::Dataset *defaults = m_class.dataset(QStringLiteral("UniTable1_Default")))
                copyFieldToDefault(*wf, s, *defaults);
        } else if (result == ToAll || result == ToSamePlan || (result == ToSamePlanEmpty && level().isPrimary())) {
            // Level B writes without a question, level C asks before writing to every student.
            const bool ask = level().isPrimary() || (result == ToAll && level().deletesTermRows());
            const QString caption = fieldCaption(level(), *wf);
            // The question carries the caption and the value, so the user sees what would be
            // written. At level C the ToSamePlan choice goes ahead without it, and at the primary
            // level each of the three choices is asked about.
            if (ask && !m_class.prompter().ask(fieldMenuQuestion(result, *m_data, caption, *wf, text)))
                return;
            const int changed = applyFieldToStudents(*m_data, *wf, result, text);
            if (wf->kind != WiredField::None)
                m_class.prompter().inform(fieldAppliedMessage(caption, changed));
        }
    });
    // Runs after each menu result, a cancelled one included, so the texts that depend on codes
    // match the row as it now stands.
    showLinkedTexts();
}

void RecordWindow::gridMenu(int n)
{
    // At the primary level grids 1 to 18 and 20 have a menu, so 19 has none. At the other levels a
    // grid has one when it maps to a view above 0.
    const bool hasMenu = level().isPrimary() ? ((n >= 1 && n <= 18) || n == 20) : viewOfGrid(n) > 0;
    const QString title = hasMenu ? level().menuTitle(viewOfGrid(n)) : QString();
    RecordGrid *g = grid(n);
    db::Dataset *rows = g ? g->dataset() : nullptr;
    // An empty title stands for "no menu" and covers both a grid outside the ranges above and a
    // level that names no title for the view.
    if (title.isEmpty() || !rows || !rows->isOpen() || !m_data->isOpen())
        return;
    db::Dataset &s = m_data->students();
    // The student's pending edit is posted before the menu opens, and a failure stops the command
    // there.
    if (!guarded([&s] {
            if (s.isEditing())
                s.post();
        }))
        return;
    // An empty grid still opens its menu, with code and name left blank in the captions, because
    // recreating the rows needs no current subject row.
    const bool row = rows->row() >= 0;
    const QString code = row ? rows->field(QStringLiteral("EDCODE")).asString() : QString();
    const QString name = row ? rows->field(QStringLiteral("DEST")).asString() : QString();
    const int view = viewOfGrid(n);
    const int result = level().isPrimary()
                           ? ChoiceDialog::choose(this, title, title, gridDeleteCaption(code, name))
                           : ChoiceDialog::choose(this, title, QStringLiteral("ต้องการ สร้างรายวิชาจากค่าเริ่มต้น"),
                                                  QStringLiteral("ต้องการ ลบเฉพาะวิชา  ") + name +
                                                      QStringLiteral(" ของนักเรียนทุกคน ออก"));
    // The questions and plan windows that follow run inside the guard too, so an error in the
    // middle of a command ends that command and the linked texts are still refreshed.
    guarded([&] { gridCommand(view, result); });
    showLinkedTexts();
}

// The dialog is the one the field menu uses, so its result names fit that menu and not this one.
// For a grid, ToDefault makes the rows again, ToAll deletes the subject for all students,
// ToSamePlanEmpty renumbers, and Other50 deletes the student's term rows where the level has that
// command.
void RecordWindow::gridCommand(int view, int result)
{
    switch (result) {
    case ToDefault:
        if (level().isPrimary())
            recreatePrimaryGrid(view);
        else
            recreateTermGrid(view);
        break;
    case ToAll:
        deleteSubjectAfterAsking(view);
        break;
    case ToSamePlanEmpty:
        renumberGrid(*m_data, view);
        break;
    case Other50:
        if (level().deletesTermRows())
            deleteStudentTermRowsAfterAsking(view);
        break;
    default:
        break;
    }
}

// Level A: the rows again from the plan chosen (the student's plan changed after a question).
void RecordWindow::recreatePrimaryGrid(int view)
{
    // The plan is chosen first and the student checked after. With no current student or a blank
    // SCLINK nothing is recreated, whatever plan was picked.
    db::Dataset &s = m_data->students();
    const auto plan = curriculum::ui::PlanWindow::choose(this, m_data->database(), m_data->cohort(), true);
    if (!plan || s.row() < 0 || s.field(QStringLiteral("SCLINK")).asString().trimmed().isEmpty())
        return;
    GridRecreation what;
    what.grid = view;
    // Codes are compared without surrounding blanks, so "12 " and "12" count as the same plan and
    // raise no question. On No, both plan fields of the request keep their defaults and the rows
    // are still recreated.
    if (plan->code.trimmed() != s.field(QStringLiteral("PLLINK")).asString().trimmed() &&
        m_class.prompter().ask(planChangeQuestion(s.field(QStringLiteral("DEST")).asString(), plan->name))) {
        what.plan = plan->code.trimmed();
        what.newPlan = std::make_pair(plan->code, plan->name);
    }
    recreateAfterAskingLosses(what);
}

// Level B asks whether the old rows go first and keeps the chosen plan; level C always replaces
// and leaves the student's plan as it is.
void RecordWindow::recreateTermGrid(int view)
{
    db::Dataset &s = m_data->students();
    // Level C is not asked, so deleteOld stays true there. At level B a No keeps the old rows and
    // the command goes on.
    bool deleteOld = true;
    if (!level().deletesTermRows())
        deleteOld = m_class.prompter().ask(QStringLiteral("ต้องการ \"ลบ\"  รายวิชาเดิมทั้งหมดในชั้นปีนี้ก่อนสร้างรายวิชาจากค่าเริ่มต้น"));
    // Leaving the plan window without a choice cancels the whole command, including the answer
    // just given about the old rows.
    const auto plan = curriculum::ui::PlanWindow::choose(this, m_data->database(), m_data->cohort(), false);
    if (!plan || s.row() < 0 || s.field(QStringLiteral("SCLINK")).asString().trimmed().isEmpty())
        return;
    GridRecreation what;
    what.grid = view;
    what.deleteOld = deleteOld;
    what.plan = plan->code;
    // Only this branch fills newPlan, which is what makes the student's plan follow the choice at
    // level B. At level C the plan serves as the source of the rows alone.
    if (!level().deletesTermRows()) {
        what.plan = plan->code.trimmed();
        what.newPlan = std::make_pair(plan->code, plan->name);
    }
    recreateAfterAskingLosses(what);
}

// The results the rows made afresh would remove are counted and named first, in the question the
// class window's re-apply asks; it stands on No.
void RecordWindow::recreateAfterAskingLosses(const GridRecreation &what)
{
    db::Database &db = m_data->database();
    // recreateGridRows gets the question as a callback and supplies the results at stake, so
    // counting them and asking about them happen within one call. The callback's return value is
    // the user's answer.
    recreateGridRows(*m_data, what, [&](const QList<curriculum::LostResult> &losing) {
        return m_class.prompter().askDefaultNo(curriculum::reapplyLossQuestion(db, m_data->cohort(), losing));
    });
}

// Level C: every subject row of the student in the grid's class and term.
void RecordWindow::deleteStudentTermRowsAfterAsking(int view)
{
    db::Dataset &s = m_data->students();
    if (s.row() < 0)
        return;
    // The prefix and first name are joined without a blank, as Thai names are written, and
    // trimming removes the blank left behind by an empty last name.
    const QString who = (s.field(QStringLiteral("SNAME")).asString() + s.field(QStringLiteral("FNAME")).asString() + QLatin1Char(' ') +
                         s.field(QStringLiteral("LNAME")).asString())
                            .trimmed();
    // studentRowsDeletion works out what would go, for the question, and the delete runs only
    // after a Yes.
    if (confirmGridDeletion(QStringLiteral("ลบรายวิชาทั้งหมดของ %1 ของ %2 ออก").arg(level().classTermCaption(view), who),
                            studentRowsDeletion(*m_data, view)))
        deleteStudentRows(*m_data, view);
}

// Asks and deletes nothing itself. False covers both an empty deletion and a No, so a caller may
// delete only on true.
bool RecordWindow::confirmGridDeletion(const QString &what, const GridDeletion &d)
{
    // Nothing to delete asks nothing; otherwise the question stands on No.
    return d.rows > 0 && m_class.prompter().askDefaultNo(gridDeletionQuestion(what, d));
}

void RecordWindow::deleteSubjectAfterAsking(int view)
{
    // The subject comes from the current row of the view's table, so a grid without a current row
    // has nothing to delete.
    db::Dataset &rows = m_data->table(view);
    if (!rows.isOpen() || rows.row() < 0)
        return;
    // Each part is trimmed and then the whole, so a row with no code shows just the name, without
    // a leading blank.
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
    // The steps run in order with no undo between them. An exception skips the steps after it,
    // while what was already written stays.
    guarded([this] {
        m_data->saveAll();
        // Levels B and C: the school record takes the page's ten captions (the date line as
        // MaSt11), and the cohort keeps the date line.
        if (!level().isPrimary()) {
            // A refused school record is reported, yet the date line is still stored for the
            // cohort below.
            if (!writeSchoolCaptions(m_data->database(), m_class.app(), schoolCaptions(true)))
                showError(SchoolCaptionsNotStored);
            // The list was asked for with the date line, so its last entry is the SignatureDate
            // text.
            storeDateLine(m_data->database(), m_data->cohort(), schoolCaptions(true).constLast());
        }
        // Without the default table just this copy is skipped, and the plan choice still follows.
        db::Dataset *defaults = m_class.dataset(QStringLiteral("UniTable1_Default"));
        if (defaults)
            copyStudentToDefault(m_data->level(), m_data->students(), *defaults);
        // Cancelling the plan window leaves out the template alone. The saved record and the
        // copied defaults stand.
        if (const auto plan = curriculum::ui::PlanWindow::choose(this, m_data->database(), m_data->cohort(), false))
            saveViewsAsTemplate(*m_data, plan->code);
    });
    // The grade-entry menus follow the template, chosen or not.
    curriculum::ui::rebuildGradeMenus(m_class);
}

// ---------------------------------------------------------------- catalogue

void RecordWindow::gridDoubleClicked(int n)
{
    RecordGrid *g = grid(n);
    db::Dataset *ds = g->dataset();
    if (!ds || !ds->isOpen())
        return;
    const int view = viewOfGrid(n);
    const bool subject = isSubjectGridOf(n);
    // This is the value the chooser opens on: DESCODE for the first column of a subject grid,
    // EDCODE for its other columns and DEST for the other grids. Without a current row it is
    // empty.
    const QString current = [&](const char *field) {
        return ds->row() >= 0 ? ds->field(QLatin1String(field)).asString() : QString();
    }(subject && g->currentColumn() == 0 ? "DESCODE" : (subject ? "EDCODE" : "DEST"));
    // Column 0 of a subject grid chooses a learning area, and the other cells choose from the
    // subject catalogue.
    if (subject && g->currentColumn() == 0) {
        // setPickers may have put in an empty function, and calling one would throw, so the double
        // click does nothing then.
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
    // Without a current student the catalogue opens with no plan given.
    pick.plan = s.row() >= 0 ? s.field(QStringLiteral("PLLINK")).asString() : QString();
    pick.planName = s.row() >= 0 ? s.field(QStringLiteral("DEST")).asString() : QString();
    pick.kind = catalogueGroupOf(level(), view);
    pick.caption = level().pickerCaption(view);
    pick.classText = level().classTermTag(view);
    pick.locateField = subject ? QStringLiteral("EDCODE") : QStringLiteral("Dest");
    pick.locateValue = current;
    const auto chosen = pickers().subject(this, m_data->database(), m_data->cohort(), pick);
    if (chosen)
        guarded([&] { m_data->applyCatalogueChoice(view, *chosen); });
}

// Replaces the shared set, so the change reaches the other record windows as well.
void RecordWindow::setPickers(Pickers p)
{
    pickers() = std::move(p);
}

// Hands out a copy, so a caller can keep it and give it back to setPickers later.
Pickers RecordWindow::currentPickers()
{
    return pickers();
}

} // namespace record
