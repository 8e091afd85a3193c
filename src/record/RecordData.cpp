/*
 * Keeps the record window's grids and the current student's results in step. It holds one dataset
 * per view, linked to the student list by SCLINK, so moving in that list changes the rows of them
 * all. Saving a subject row applies the grade rule before the post and recomputes the student's
 * results after it; saving a learning-area row recomputes the weighted totals. Typed student
 * values are posted before a recompute, because the student row is read again afterwards. The
 * views need open() before use, and close() saves what is pending.
 */
#include "record/RecordData.h"

#include "record/CaptionStore.h"
#include "record/Log.h"

#include "classwin/Students.h"
#include "core/Feedback.h"
#include "core/ThaiDate.h"
#include "core/ValueReaders.h"
#include "curriculum/GradeEntry.h"
#include "curriculum/GradePoints.h"
#include "curriculum/ONet.h"
#include "curriculum/SubjectTemplate.h"
#include "record/GradeRules.h"
#include "record/RecordKeys.h"
#include "record/RecordWindowIds.h"
#include "school/AppContext.h"
#include "school/SchoolRecord.h"
#include "school/Settings.h"

#include <QPointer>

namespace record {

namespace ids = recordwindow;

namespace {

// Both sides of the master link use this field name, and newRow writes it into added rows.
const QString Sclink = QStringLiteral("SCLINK");

// Does nothing on a closed or idle dataset, so the save paths can call it without asking first.
void post(db::Dataset &ds)
{
    if (ds.isOpen() && ds.isEditing())
        ds.post();
}

// Acts in browse state only; a row being inserted stays in insert state, and its values go into
// the new row.
void editStudent(db::Dataset &s)
{
    if (s.state() == db::Dataset::State::Browse)
        s.edit();
}

} // namespace

// Sets up the datasets without opening them. The view's kind decides its hooks: posting an
// activity row starts no recompute, and learning-area rows get no defaults from newRow.
RecordData::RecordData(school::AppContext &app, curriculum::Cohort cohort, ClassData data, core::Prompter &prompter,
                       QObject *parent)
    : QObject(parent), m_app(app), m_db(app.database()), m_cohort(std::move(cohort)),
      m_level(RecordLevel::of(m_cohort.level)), m_data(data), m_prompter(prompter)
{
    // Views count from 1 and are pushed in that order, which table() relies on.
    for (int n = 1; n <= m_level.viewCount(); ++n) {
        auto ds = std::make_unique<db::Dataset>(m_db, this);
        ds->setObjectName(ids::viewName(n));
        switch (m_level.view(n).kind) {
        case RecordView::Subject:
            ds->events.onNewRecord = [this, n](db::Dataset &d) { newRow(d, n); };
            ds->events.beforePost = [this, n](db::Dataset &d) { beforeSubjectPost(d, n); };
            ds->events.afterPost = [this](db::Dataset &) { subjectsSaved(); };
            break;
        case RecordView::Activity:
            ds->events.onNewRecord = [this, n](db::Dataset &d) { newRow(d, n); };
            break;
        case RecordView::Areas:
            ds->events.afterPost = [this](db::Dataset &) { areasSaved(); };
            break;
        }
        m_tables.push_back(std::move(ds));
    }
    // The student list's own after-scroll work comes first; hooks chained after this one stay
    // in place when the record data goes.
    QPointer<RecordData> self(this);
    // The earlier hook is captured by value and still runs after this object is destroyed; self is
    // null by then, so nothing of the record data is touched.
    students().events.afterScroll = [self, previous = students().events.afterScroll](db::Dataset &d) {
        if (previous)
            previous(d);
        if (self)
            self->studentScrolled();
    };
}

// Closes the tables without calling saveAll; pending edits are posted by close(), which has to run
// before this.
RecordData::~RecordData()
{
    for (auto &t : m_tables)
        if (t->isOpen())
            t->close();
}

// View 1 is element 0; at() throws for a number outside the views.
db::Dataset &RecordData::table(int n) const
{
    return *m_tables.at(n - 1);
}

// An empty result means no current student, and the callers here then leave their work undone.
QString RecordData::currentSclink() const
{
    if (!students().isOpen() || students().row() < 0)
        return {};
    return students().field(Sclink).asString().trimmed();
}

void RecordData::saveStudent()
{
    post(students());
}

// ---------------------------------------------------------------- opening and closing

void RecordData::keepOnetRow()
{
    const QString sclink = currentSclink();
    if (sclink.isEmpty() || !m_data.onet || !m_data.onet->isOpen())
        return;
    // With exactly one row there is nothing to repair, so an ordinary scroll skips the reading of
    // the O-NET set. With none or several, ensureONetRow settles it and the refresh shows the
    // result.
    if (m_data.onet->rowCount() == 1)
        return;
    curriculum::ensureONetRow(m_db, m_cohort, sclink, curriculum::readONetSet(m_db, m_cohort));
    m_data.onet->refresh();
}

// Can be called again while the views are open: each one is closed and set up anew. The student is
// saved first, so the views open against what the table holds.
void RecordData::open()
{
    saveStudent();
    keepOnetRow();
    for (int n = 1; n <= m_level.viewCount(); ++n) {
        db::Dataset &ds = table(n);
        if (ds.isOpen())
            ds.close();
        const RecordView &v = m_level.view(n);
        const QString name = m_cohort.table(m_level.suffix(n));
        if (!v.status.isEmpty()) {
            ds.setQuery(QStringLiteral("SELECT * FROM %1 WHERE Status = ?").arg(db::quoteIdent(name)), {v.status});
            // A query names no table to write to, so it is set here; newRow also reads it to find
            // the next EduSort.
            ds.setUpdateTable(name);
        } else {
            ds.setTable(name);
        }
        ds.setOrderBy(QStringLiteral("EduSort"));
        ds.setMaster(&students(), Sclink, Sclink);
        ds.open();
        // Credits of the term grids show a blank for none.
        if (v.kind == RecordView::Subject && !m_level.isPrimary())
            ds.field(QStringLiteral("EDUNIT")).setDisplayFormat(QStringLiteral("0.0#;-0.0#; "));
    }
    db::Dataset &areas = table(m_level.areaView());
    // The part after the second semicolon is shown for zero: a dash for the credits, a blank for
    // GP.
    areas.field(QStringLiteral("EDUNIT")).setDisplayFormat(QStringLiteral("0.0#;-0.0#;-"));
    areas.field(QStringLiteral("GP")).setDisplayFormat(QStringLiteral("0.00;-0.00; "));
    // Set last, so that during a first opening a scroll of the student list does not reach views
    // that are not ready.
    m_open = true;
}

// The student goes first, because posting a subject row starts a recompute that works from the
// database.
void RecordData::saveAll()
{
    saveStudent();
    for (auto &t : m_tables)
        post(*t);
}

// Saving comes while the views are still open, as the post hooks use them. The flag falls before
// the tables close, so a scroll in between does nothing.
void RecordData::close()
{
    saveAll();
    m_open = false;
    for (auto &t : m_tables)
        if (t->isOpen())
            t->close();
}

// Runs after each move in the student list. Learning areas are filled in only when the student has
// none, so existing rows are not overwritten by a mere scroll.
void RecordData::studentScrolled()
{
    if (!m_open || m_filling)
        return;
    keepOnetRow();
    db::Dataset &areas = table(m_level.areaView());
    const QString sclink = currentSclink();
    if (!areas.isOpen() || !areas.isEmpty() || sclink.isEmpty())
        return;
    // A student without learning areas gets those of his plan.
    curriculum::Application a;
    a.target = QStringLiteral("Edu_AB");
    a.kind = QStringLiteral("AV");
    a.sclink = sclink;
    a.deleteOld = true;
    a.plan = students().field(QStringLiteral("PLLINK")).asString().trimmed();
    // Primary classes take the template's rows by replacement, the other levels by merging.
    if (m_level.isPrimary())
        curriculum::replaceTemplateRows(m_db, m_cohort, a);
    else
        curriculum::mergeTemplateRows(m_db, m_cohort, a);
    // The new rows were written past the dataset, and the results depend on them, so the recompute
    // follows at once.
    subjectsSaved();
    // subjectsSaved returns before its own refresh when the recompute fails; this one shows the
    // new rows in that case as well.
    if (!areas.isEditing())
        areas.refresh();
}

// ---------------------------------------------------------------- rules

void RecordData::newRow(db::Dataset &ds, int n)
{
    // Taken as the student row stores it, untrimmed, so that the new row matches the master link.
    const QString sclink = students().row() >= 0 ? students().field(Sclink).asString() : QString();
    double sort = 1;
    try {
        QString sql = QStringLiteral("SELECT max(ifnull(EduSort, 0)) FROM %1").arg(db::quoteIdent(ds.updateTable()));
        QVariantList values;
        if (m_level.sortsPerStudent()) {
            sql += QStringLiteral(" WHERE SCLINK = ?");
            values << sclink;
        }
        // A highest EduSort of 7 gives 8. A table without rows yields NULL, which reads as 0 and
        // gives 1.
        sort = m_db.scalar(sql, values).toDouble() + 1;
    } catch (const db::Error &caught) {
        core::logCaught(lcRecord, QStringLiteral("RecordData::newRow"), caught);
        // A failed query does not stop the insert; the row gets 1, and the user can still fill it
        // in.
        sort = 1;
    }
    const RecordView &v = m_level.view(n);
    ds.setValue(QStringLiteral("EduSort"), sort);
    ds.setValue(Sclink, sclink);
    ds.setValue(QStringLiteral("Class"), m_level.classText(n));
    // Views that do not belong to a term leave the field alone.
    if (v.term > 0)
        ds.setValue(QStringLiteral("Term"), QString::number(v.term));
    ds.setValue(QStringLiteral("Status"), v.rowStatus());
}

void RecordData::beforeSubjectPost(db::Dataset &ds, int n)
{
    // Read at each post, so a changed setting counts from the next saved row on.
    const QString calGpa = school::readSetting(m_db, m_cohort.zone(QStringLiteral("A")), QStringLiteral("CalGPA"));
    // A score above the full marks stored on the subject row is refused, naming the student and
    // the subject; the row stays in edit for the correction.
    if (students().row() >= 0) {
        // The name serves only the refusal message.
        const QString name = (students().field(QStringLiteral("SNAME")).asString() + students().field(QStringLiteral("FNAME")).asString()
                              + QLatin1Char(' ') + students().field(QStringLiteral("LNAME")).asString())
                                 .trimmed();
        // Stands before the grade rules, so that no percentage or grade is worked out from a
        // refused score.
        curriculum::refuseScoreOutsideFullMarks(m_level.isPrimary(), std::nullopt, ds, name);
    }
    // The term rule needs only the row's own marks, so it runs even without a current student.
    if (!m_level.isPrimary()) {
        applyTermGradeRule(ds, calGpa);
        return;
    }
    if (students().row() < 0)
        return;
    // The rule needs the enrolment date and the year of the view's grade: a view of grade 3 reads
    // YEAR03. It changes the row still in edit, so marks and grade are stored by the same post.
    applyGradeRule(ds, students().field(QStringLiteral("START")).asString(),
                   students().field(gradeYearField(m_level.view(n).grade)).asString(), calGpa);
}

// Recomputes the current student's results and shows them. Returns false, without the refreshed
// signal, when there is no student or the recompute fails.
bool RecordData::subjectsSaved()
{
    const QString sclink = currentSclink();
    if (sclink.isEmpty())
        return false;
    // What is typed into the student row goes in first, or re-reading it would drop it.
    saveStudent();
    curriculum::MakerScript script{m_app.appPath(), m_app.userGroup()};
    if (const curriculum::GpaOutcome out = curriculum::recomputeResults(m_db, m_cohort, sclink, script); !out) {
        // Some levels keep the message to themselves; the result is false either way.
        if (!out.error.isEmpty() && m_level.tellsRecomputeErrors())
            m_prompter.warn(out.error);
        return false;
    }
    db::Dataset &areas = table(m_level.areaView());
    // A learning-area row in edit is left as it is, since a refresh would drop what is typed
    // there.
    if (areas.isOpen() && !areas.isEditing())
        areas.refresh();
    // The recompute works on the database, so the list's copy of the row has to be read again to
    // show it.
    if (students().row() >= 0)
        students().refreshCurrentRow();
    emit refreshed();
    return true;
}

// recomputeWeighting writes through the student dataset itself, so no row is read again here. When
// the setting turns the calculation off, the signal is not sent.
bool RecordData::areasSaved()
{
    const bool done = recomputeWeighting(m_db, m_cohort, students());
    if (done)
        emit refreshed();
    return done;
}

// ---------------------------------------------------------------- field exits

void RecordData::particularsLeft()
{
    db::Dataset &s = students();
    if (!s.isOpen() || s.row() < 0)
        return;
    // A title that does not tell the sex gives no value, and the field keeps what was chosen by
    // hand.
    if (const auto sex = sexOfTitle(s.field(QStringLiteral("SNAME")).asString())) {
        // The comparison keeps an unchanged row out of edit state, so leaving the field alone
        // causes no save.
        if (s.field(QStringLiteral("SEX")).asString() != *sex) {
            editStudent(s);
            s.setValue(QStringLiteral("SEX"), *sex);
        }
    }
    saveStudent();
}

void RecordData::yearLeft()
{
    // Without a pending change the results still hold, and the recompute is spared.
    if (!students().isEditing())
        return;
    saveStudent();
    subjectsSaved();
}

// The O-NET row is not one of the views, so saveAll and saveViews do not post it. A window without
// that dataset passes null.
void RecordData::onetLeft()
{
    if (m_data.onet)
        post(*m_data.onet);
}

void RecordData::saveViews()
{
    for (auto &t : m_tables)
        post(*t);
}

// Recomputes even when nothing is pending, unlike yearLeft.
void RecordData::checkBoxReleased()
{
    saveStudent();
    subjectsSaved();
}

// ---------------------------------------------------------------- moving between students

void RecordData::refreshIdleViews()
{
    // A view in edit is skipped, since a refresh would drop its typed values.
    for (auto &t : m_tables)
        if (t->isOpen() && !t->isEditing())
            t->refresh();
}

// Moves first and asks afterwards, so the question appears with the next student already showing;
// a "no" steps back. Both moves go through the scroll hook. At the end of the list the question is
// whether to add a student.
RecordData::NextOutcome RecordData::nextStudent()
{
    db::Dataset &s = students();
    saveStudent();
    const int before = s.row();
    s.next();
    if (s.row() == before || s.eof()) {
        if (m_prompter.ask(AddStudentQuestion)) {
            // An empty key means that no student was added.
            if (!addStudent().isEmpty())
                return NextOutcome::Added;
            return NextOutcome::StayedLast;
        }
        // Already on the last student: the list did not move.
        if (s.row() != before)
            s.prior();
        return NextOutcome::StayedLast;
    }
    if (m_prompter.ask(NextStudentQuestion))
        return NextOutcome::Moved;
    s.prior();
    return NextOutcome::StayedSame;
}

// The recompute belongs to the student being left, so it has to come before the move.
void RecordData::nextStudentQuietly()
{
    saveStudent();
    subjectsSaved();
    students().next();
}

QString RecordData::addStudent()
{
    saveStudent();
    // A set adder replaces the whole procedure below, the choice of plan included; an empty key
    // from it leaves the views unread.
    if (m_adder) {
        const QString key = m_adder();
        if (!key.isEmpty())
            refreshIdleViews();
        return key;
    }
    const QList<classwin::StudyPlan> plans = classwin::studyPlans(m_db, m_cohort);
    // choosePlan is given this callback to ask the user. Without a chooser, or when the user
    // declines, it answers with no plan.
    const classwin::StudyPlan plan = classwin::choosePlan(plans, [this](const QList<classwin::StudyPlan> &list)
                                                              -> std::optional<classwin::StudyPlan> {
        if (!m_planChooser)
            return std::nullopt;
        QList<std::pair<QString, QString>> offered;
        for (const auto &p : list)
            offered.append({p.code, p.name});
        if (const auto chosen = m_planChooser(offered))
            return classwin::StudyPlan{chosen->first, chosen->second};
        return std::nullopt;
    });
    const QString key = classwin::addStudent(m_db, m_cohort, plan);
    db::Dataset &s = students();
    // The student was added in the database and not through the list, so the list must be read
    // again before the key can be found.
    s.refresh();
    if (!s.locate(Sclink, key)) {
        // A filtered list may hide the new row: list every student again.
        s.setFiltered(false);
        s.locate(Sclink, key);
    }
    refreshIdleViews();
    return key;
}

// ---------------------------------------------------------------- commands

void RecordData::fillActivities(int grade, int term)
{
    // viewOf gives 0 when the grade and term have no activity view; real views start at 1.
    if (const int n = m_level.viewOf(RecordView::Activity, grade, term))
        fillActivityViews({n});
}

void RecordData::fillActivityViews(const QList<int> &views)
{
    // One transaction: a row the database refuses leaves every row of the views as it was.
    db::Transaction tx(m_db);
    try {
        for (const int n : views) {
            db::Dataset &ds = table(n);
            if (!ds.isOpen())
                continue;
            // Comes before setRow, so that the walk does not start in the middle of an edit.
            ds.checkBrowseMode();
            for (int r = 0; r < ds.rowCount(); ++r) {
                ds.setRow(r);
                // An activity with 0 hours is passed over, except at levels that fill those as
                // well.
                if (!m_level.fillsActivitiesWithoutHours() && ds.field(QStringLiteral("EDUNIT")).asFloat() == 0)
                    continue;
                ds.edit();
                ds.setValue(QStringLiteral("GP"), QStringLiteral("ผ"));
                ds.post();
            }
        }
        tx.commit();
    } catch (...) {
        // The rollback must precede the refresh, or the rows read back would still carry the
        // undone marks.
        tx.rollback();
        // The rows show what the table holds again.
        for (const int n : views) {
            db::Dataset &ds = table(n);
            if (!ds.isOpen())
                continue;
            // Ends the failed edit first, so that the refresh starts from an idle dataset.
            if (ds.isEditing())
                ds.cancel();
            ds.refresh();
        }
        throw;
    }
    for (const int n : views)
        if (table(n).isOpen() && !table(n).isEditing())
            table(n).refresh();
}

// The views share one transaction, so a refusal in the last one also undoes the first.
void RecordData::fillAllActivities() { fillActivityViews(m_level.activityViews()); }

// Writes the level's preset texts into the student row. An existing row is left in edit for a
// later save, while a newly inserted one is posted at once.
void RecordData::fillAssessments()
{
    db::Dataset &s = students();
    // Noted before the values are set, because it decides at the end whether to post.
    const bool inserting = s.state() == db::Dataset::State::Insert;
    if (!inserting)
        editStudent(s);
    for (const auto &[field, text] : m_level.assessmentFills())
        s.setValue(field, text);
    if (inserting)
        s.post();
}

// Sets the level's decision fields to "passed", with the same handling of new and existing rows as
// fillAssessments.
void RecordData::fillDecisions()
{
    db::Dataset &s = students();
    const bool inserting = s.state() == db::Dataset::State::Insert;
    if (!inserting)
        editStudent(s);
    for (const QString &f : m_level.decisionFields())
        s.setValue(f, QStringLiteral("ผ่าน"));
    if (inserting)
        s.post();
}

// Leaves the row in edit; the dash is stored with the next save.
void RecordData::finishDash()
{
    editStudent(students());
    students().setValue(QStringLiteral("FINISH"), QStringLiteral("-"));
}

// Leaves the row in edit, so the date is stored with the next save. Three of the dates are one
// Thai text each, while the birth date is split over three fields.
void RecordData::writeDate(DateField field, const QDate &date)
{
    db::Dataset &s = students();
    editStudent(s);
    switch (field) {
    case DateField::Start:
        s.setValue(QStringLiteral("START"), core::thaiDate(date));
        break;
    case DateField::Finish:
        s.setValue(QStringLiteral("FINISH"), core::thaiDate(date));
        break;
    case DateField::OutDate:
        s.setValue(QStringLiteral("OUTDATE"), core::thaiDate(date));
        break;
    case DateField::Birth:
        // 5 March 2010 is stored as "5", the Thai month name and "2553"; the day is not padded,
        // the year has at least four digits.
        s.setValue(QStringLiteral("BDATE"), QString::number(date.day()));
        s.setValue(QStringLiteral("BMONTH"), core::thaiMonthName(date.month()));
        s.setValue(QStringLiteral("BYEAR"), QStringLiteral("%1").arg(core::buddhistYear(date.year()), 4, 10, QLatin1Char('0')));
        break;
    }
}

// Code and name are written together so that they agree, and posted at once: studentScrolled takes
// the plan for missing learning areas from PLLINK.
void RecordData::setPlan(const QString &pllink, const QString &name)
{
    db::Dataset &s = students();
    editStudent(s);
    s.setValue(QStringLiteral("PLLINK"), pllink);
    s.setValue(QStringLiteral("DEST"), name);
    s.post();
}

bool RecordData::printable() const
{
    // Compared as text, which orders four-digit years like numbers: "2554" gives false, "2555"
    // true.
    return m_cohort.year.compare(QStringLiteral("2554")) > 0;
}

// Copies a chosen catalogue row into the view's current row and posts it. In a subject view that
// post also runs the score check, the grade rule and the recompute.
void RecordData::applyCatalogueChoice(int n, const QVariantMap &choice)
{
    db::Dataset &ds = table(n);
    if (!ds.isEditing())
        ds.edit();
    // Catches the error of a single field only; one raised by the final post reaches the caller.
    auto copy = [&ds](const QString &field, const QVariant &value) {
        try {
            ds.setValue(field, value);
        } catch (const db::Error &caught) {
            core::logCaught(lcRecord, QStringLiteral("RecordData::applyCatalogueChoice"), caught);
            // A field the row lacks or a value it cannot take: the other copies go on.
        }
    };
    // The plan link comes from the student and not from the chosen row.
    copy(QStringLiteral("PLLINK"), students().field(QStringLiteral("PLLINK")).asString());
    for (const char *f : {"Class", "Term", "EDCODE", "DESCODE", "Dest", "Status"}) {
        const QString name = QLatin1String(f);
        // The catalogue's field names may differ in case, so the keys are compared one by one
        // instead of looked up.
        for (auto it = choice.cbegin(); it != choice.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                copy(name, it.value());
    }
    // Credits are handled apart from the plain copies because their text has to be read as a
    // number first.
    for (auto it = choice.cbegin(); it != choice.cend(); ++it) {
        if (it.key().compare(QLatin1String("EDUNIT"), Qt::CaseInsensitive) != 0)
            continue;
        // As the credits reader reads them (Thai digits, pasted blanks); blank or refused hours
        // are passed over.
        const core::ReadValue hours = core::readCredit(it.value().toString());
        if (hours.ok() && !hours.blank)
            copy(QStringLiteral("EDUNIT"), hours.number);
    }
    ds.post();
}

// The chosen area's code goes into DESCODE, which ties the row to that learning area; the post
// then runs the view's hooks.
void RecordData::applyAreaChoice(int n, const QString &edcode)
{
    db::Dataset &ds = table(n);
    if (!ds.isEditing())
        ds.edit();
    ds.setValue(QStringLiteral("DESCODE"), edcode);
    ds.post();
}

// ---------------------------------------------------------------- texts

QString RecordData::onetSet() const
{
    return curriculum::readONetSet(m_db, m_cohort).trimmed();
}

// Builds the texts by caption name. Inserting a name again replaces its text, so the order below
// is a ranking: built-in wording, then the stored headings, then the school's particulars and the
// settings.
QHash<QString, QString> RecordData::captions() const
{
    QHash<QString, QString> c;
    const QString zoneA = m_cohort.zone(QStringLiteral("A"));
    if (m_level.isPrimary()) {
        // Only "16" selects the six-year wording; a missing setting or any other value gives the
        // one for grades 4 to 6.
        const bool six = school::readSetting(m_db, zoneA, QStringLiteral("CalGPA16")).trimmed() == QLatin1String("16");
        c.insert(ids::SchoolSpanCaption, six ? QStringLiteral("ของผลการเรียนเฉลี่ยตลอด 6 ปี (ป.1-6)")
                                                 : QStringLiteral("ของผลการเรียนเฉลี่ยตลอด 3 ปี (ป.4-6)"));
        c.insert(ids::BackAreasTotalCaption, six ? QStringLiteral("ผลการเรียนเฉลี่ยตลอด 6 ปี (ป.1-6)")
                                                 : QStringLiteral("ผลการเรียนเฉลี่ยตลอด 3 ปี (ป.4-6)"));
        c.insert(ids::FrontAreasTitle, six ? QStringLiteral("กลุ่มสาระการเรียนรู้ (ป.1-6)")
                                                 : QStringLiteral("กลุ่มสาระการเรียนรู้ (ป.4-6)"));
        c.insert(ids::FrontAreasTotalCaption, six ? QStringLiteral("รวม / เฉลี่ย (ป.1 - ป.6)")
                                                 : QStringLiteral("รวม / เฉลี่ย (ป.4 - ป.6)"));
    } else {
        c.insert(ids::SchoolSpanCaption, QStringLiteral("ของผลการเรียนเฉลี่ยตลอดหลักสูตร"));
    }
    // The headings and titles the caption editor keeps per year.
    const QHash<QString, QString> headings = storedHeadings(m_db, m_cohort);
    for (auto it = headings.cbegin(); it != headings.cend(); ++it)
        c.insert(it.key(), it.value());
    c.insert(ids::SchoolName, m_app.particulars().name);
    c.insert(ids::Affiliation, m_app.particulars().st[2]);
    c.insert(ids::Subdistrict, m_app.particulars().st[3]);
    c.insert(ids::District, m_app.particulars().st[4]);
    c.insert(ids::Province, m_app.particulars().st[5]);
    c.insert(ids::ServiceArea, m_app.particulars().st[6]);
    c.insert(ids::DirectorName, m_app.particulars().st[7]);
    c.insert(ids::RegistrarName, m_app.particulars().st[8]);
    c.insert(ids::DirectorTitle, m_app.particulars().st[9]);
    c.insert(ids::RegistrarTitle, m_app.particulars().st[10]);
    c.insert(ids::ServiceAreaCaption, school::serviceAreaCaption(m_app.particulars().st[12]));
    for (const QLatin1String name : {ids::RegistrarCaption, ids::DirectorCaption}) {
        const QString v = school::readSetting(m_db, m_cohort.zone(QStringLiteral("FC")), name);
        // A setting that was never stored adds no entry, so a heading inserted earlier under that
        // name stays.
        if (v != school::Nil)
            c.insert(name, v);
    }
    // The date is kept per school year; without one a dotted line leaves room to write it by hand.
    const QString date = school::readSetting(m_db, m_cohort.zone(m_cohort.year), ids::SignatureDate);
    c.insert(ids::SignatureDate, date == school::Nil ? QStringLiteral("วันที่....................................") : date);
    return c;
}

// Name and size are looked up separately, so one may be set without the other. What is not set
// stays an empty name or size 0, and a size that is no whole number also gives 0.
std::pair<QString, int> RecordData::signatoryFont(const QString &label) const
{
    std::pair<QString, int> font;
    const QString name = school::readSetting(m_db, m_cohort.zone(QStringLiteral("FN")), label);
    if (name != school::Nil)
        font.first = name;
    const QString size = school::readSetting(m_db, m_cohort.zone(QStringLiteral("FS")), label);
    if (size != school::Nil)
        font.second = school::settingWholeNumber(size).value_or(0);
    return font;
}

} // namespace record
