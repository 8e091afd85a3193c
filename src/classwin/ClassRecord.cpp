/*
 * Holds the data behind one class window: the cohort's student list, the detail datasets that
 * follow its current row, the print work tables and the report header. open() creates what is
 * missing, opens the list before its details and ends with the first count. Later,
 * setFilterInput() stores the tests and applyFilter() runs them, comparing the database's change
 * count with m_writtenAtFilter to choose between reading the rows again and testing the rows held.
 * Details may lag behind the list after a filter, until a queued event or a call of dataset()
 * brings them up.
 */
#include "classwin/ClassRecord.h"
#include "classwin/ClassLevel.h"
#include "classwin/ClassWindowIds.h"

#include "classwin/CohortDefaults.h"
#include "classwin/DigitPictures.h"
#include "classwin/Log.h"
#include "classwin/StudentFields.h"
#include "core/Feedback.h"
#include "curriculum/DefaultCatalogue.h"
#include "curriculum/GradeEntry.h"
#include "curriculum/ONet.h"
#include "db/ColumnKinds.h"
#include "school/AppContext.h"
#include "school/CohortSeed.h"
#include "school/Level.h"
#include "school/Settings.h"
#include "school/TableEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <stdexcept>

namespace classwin {

namespace {

const QString Regular = QStringLiteral("0001");
const QString RegularName = QStringLiteral("สามัญ");
// Compared as text in subjectOrderUpgrade(): "31" and "32" count as done, "30" does not.
const QString UpgradeDone = QStringLiteral("31");

// Today's date for the ages of a list: asked of the clock once a second, not once a row.
QDate today()
{
    // Kept between calls, so just after midnight the old date can still be returned for up to a
    // second.
    static QDate date;
    static QElapsedTimer asked;
    if (!asked.isValid() || asked.elapsed() > 1000) {
        date = QDate::currentDate();
        asked.start();
    }
    return date;
}

// The object name set here is the one dataset() searches by.
std::unique_ptr<db::Dataset> makeDataset(db::Database &db, const QString &name)
{
    auto ds = std::make_unique<db::Dataset>(db);
    ds->setObjectName(name);
    return ds;
}

} // namespace

// Throws std::invalid_argument for an unknown class or a year that gives no cohort, so a context
// that is returned has both. The class text is the one from the class table, not the caller's
// spelling.
ClassContext classContext(const QString &classText, const QString &academicYear)
{
    const school::ClassInfo *c = school::classInfo(classText);
    if (!c)
        throw std::invalid_argument("unknown class");
    const QString cohort = school::cohortYearText(c->text, academicYear);
    if (cohort.isEmpty())
        throw std::invalid_argument("the academic year is not a whole number");
    return {c->level, c->text, cohort, academicYear.trimmed()};
}

// The datasets are only created and named here; open() gives them their tables. m_english stays
// null on a level without the English test, so code that uses it has to check first.
ClassRecord::ClassRecord(school::AppContext &app, ClassContext context, core::Prompter &prompter, QObject *parent)
    : QObject(parent), m_app(app), m_ctx(std::move(context)), m_prompter(prompter)
{
    db::Database &db = m_app.database();
    m_students = makeDataset(db, ids::data::Students);
    m_defaults = makeDataset(db, ids::data::Defaults);
    m_photo = makeDataset(db, ids::data::Photos);
    m_onet = makeDataset(db, ids::data::ONet);
    if (m_ctx.level->hasEnglishTest())
        m_english = makeDataset(db, ids::data::English);
    m_printStudent = makeDataset(db, ids::data::PrintStudent);
    m_printGP = makeDataset(db, ids::data::PrintGP);
    m_printGPT = makeDataset(db, ids::data::PrintGPT);
    m_printGPExp = makeDataset(db, ids::data::PrintGPExp);
    m_printONet = makeDataset(db, ids::data::PrintONet);
    m_header = makeDataset(db, ids::data::Header);
}

// The explicit resets fix the order of destruction whatever order the members are declared in.
ClassRecord::~ClassRecord()
{
    // Details go before their masters.
    m_printGP.reset();
    m_printGPT.reset();
    m_printGPExp.reset();
    m_printONet.reset();
    m_photo.reset();
    m_onet.reset();
    m_english.reset();
}

QString ClassRecord::table(const QString &suffix) const
{
    return m_ctx.level->tableName(m_ctx.cohortYear, suffix);
}

// The details are brought up to the list's current student first, so a caller does not meet the
// rows of the student before. The pointer stays owned by the record; it is null for an unknown
// name, and for the English dataset on a level that has none.
db::Dataset *ClassRecord::dataset(const QString &componentName) const
{
    followList();
    for (db::Dataset *ds : {m_students.get(), m_defaults.get(), m_photo.get(), m_onet.get(), m_english.get(),
                            m_printStudent.get(), m_printGP.get(), m_printGPT.get(), m_printGPExp.get(),
                            m_printONet.get(), m_header.get()}) {
        if (ds && ds->objectName() == componentName)
            return ds;
    }
    return nullptr;
}

// The list has to be open before the photo, O-NET and English datasets, which take it as their
// master. The seeding steps come before the cohort defaults and the print tables, and firstShow()
// runs last because it counts the opened list.
void ClassRecord::open(core::Progress *progress)
{
    db::Database &db = m_app.database();
    const school::Level &lvl = level();
    const int year = m_ctx.cohortYear.toInt();
    auto step = [&](const QString &caption, int value) {
        if (progress) {
            progress->setCaption(caption);
            progress->setValue(value);
        }
    };
    if (progress)
        progress->begin(QStringLiteral("กำลังเปิดข้อมูลชั้นเรียน"), 8);
    // Ends the progress display on leaving the method, also when one of the steps throws.
    struct End {
        core::Progress *p;
        ~End() { if (p) p->end(); }
    } end{progress};

    writeEarlyDefaults(db, lvl);
    writeDigitPictures(m_app.appPath());
    step(QStringLiteral("กำลังเปิดข้อมูลนักเรียน"), 1);
    ensureDefaultRow();
    openStudents();
    step(QStringLiteral("กำลังเปิดรูปนักเรียน"), 2);
    const QString photoTable = table(QStringLiteral("Student_SubPicture"));
    if (!school::hasTable(db, photoTable))
        school::makeTable(db, school::TableKind::Photo, photoTable, school::Mode::Index);
    // The photo column's name differs by level, so it is put into the query text.
    m_photo->setQuery(QStringLiteral("SELECT SCLINK, %1, STD_ID FROM %2")
                          .arg(lvl.photoColumn(), db::quoteIdent(photoTable)));
    m_photo->setMaster(m_students.get(), QStringLiteral("SCLINK"), QStringLiteral("SCLINK"));
    m_photo->open();
    step(QStringLiteral("กำลังตรวจสอบกลุ่มสาระการเรียนรู้"), 3);
    seedLearningAreas();
    step(QStringLiteral("กำลังตรวจสอบรายวิชา"), 4);
    seedDefaultSubjects();
    step(QStringLiteral("กำลังตรวจสอบค่าเริ่มต้น"), 5);
    writeCohortDefaults(db, lvl, year);
    openDetails();
    step(QStringLiteral("กำลังเตรียมแฟ้มพิมพ์"), 6);
    makePrintTables();
    applyStudentFieldCaptions(*m_students, lvl);
    step(QStringLiteral("กำลังเตรียมหัวรายงาน"), 7);
    firstShow();
    step(QString(), 8);
}

// Does nothing unless the list is open with an edit under way. close() calls it first, so that the
// edit is settled while the datasets are still open.
void ClassRecord::savePending()
{
    if (m_students && m_students->isOpen() && m_students->isEditing())
        m_students->checkBrowseMode();
}

void ClassRecord::close()
{
    savePending();
    // Details are closed before the list they follow, and the print details before m_printStudent.
    for (db::Dataset *ds : {m_printGP.get(), m_printGPT.get(), m_printGPExp.get(), m_printONet.get(),
                            m_printStudent.get(), m_photo.get(), m_onet.get(), m_english.get(), m_defaults.get(),
                            m_header.get(), m_students.get()}) {
        if (ds && ds->isOpen())
            ds->close();
    }
    // The texts are kept by row id, so they must not outlive the rows they were built from.
    m_searchTexts.clear();
}

void ClassRecord::ensureDefaultRow()
{
    db::Database &db = m_app.database();
    const QString name = table(QStringLiteral("Student_Default"));
    if (!school::hasTable(db, name))
        school::makeTable(db, school::TableKind::Student, name, school::Mode::Check);
    m_defaults->setQuery(QStringLiteral("SELECT * FROM ") + db::quoteIdent(name));
    // The rows come from a query, so the table that takes the appended row is named separately.
    m_defaults->setUpdateTable(name);
    m_defaults->open();
    if (m_defaults->isEmpty()) {
        // One row of NULLs: the INSERT needs a column, and SCLINK stays empty in the defaults.
        m_defaults->append();
        m_defaults->setValue(QStringLiteral("SCLINK"), QVariant());
        m_defaults->setValue(QStringLiteral("STATUS"), QString());
        m_defaults->post();
    }
}

// The handler holds the level and not the record. openStudents() replaces it on the list with one
// that also forgets the row's search text; m_printStudent keeps this one.
void ClassRecord::addCalculatedFields(db::Dataset &ds)
{
    addStudentCalculatedFields(ds, level());
    const school::LevelRef lvl = m_ctx.level;
    ds.events.onCalcFields = [lvl](db::Dataset &d) { calcStudentFields(d, *lvl, today()); };
}

void ClassRecord::openStudents()
{
    db::Database &db = m_app.database();
    db::Dataset &ds = *m_students;
    ds.setTable(table(QStringLiteral("Student")));
    addCalculatedFields(ds);
    QString order = storedSortOrder(db, level());
    // A stored "nil", in any case and with blanks around it, means no order, just as a blank text
    // does.
    if (order.trimmed().compare(QStringLiteral("nil"), Qt::CaseInsensitive) == 0)
        order.clear();
    ds.setOrderBy(order.trimmed().isEmpty() ? QString() : order);
    const school::LevelRef lvl = m_ctx.level;
    // A row read or changed is computed again: its search text is built again when next asked for.
    ds.events.onCalcFields = [this, lvl](db::Dataset &d) {
        calcStudentFields(d, *lvl, today());
        if (d.idField() >= 0)
            m_searchTexts.forget(d.field(d.idField()).asInteger());
    };
    filterByIndex(ds);
    keepPostedEdits(ds);
    // A deleted row changes the boys and girls shown, so they are counted again.
    ds.events.afterDelete = [this](db::Dataset &) { recount(); };
    ds.open();
    // The rows as read: the first filter tests them unless something is written after this.
    m_writtenAtFilter = db.totalChanges();
    setStudentFieldFormats(ds);
    // Comes after the opening because it refreshes the list. When it does seed, its writes raise
    // the change count above m_writtenAtFilter, so the first filter reads the rows again.
    if (ClassLevel::of(level()).seedsRegularPlan)
        seedRegularPlan();
}

// Splits the filter into two handlers that read m_columnTests and m_filter at the time of the
// test. Changing those members is therefore enough for the next filter run, and the handlers need
// not be set again.
void ClassRecord::filterByIndex(db::Dataset &ds)
{
    const school::LevelRef lvl = m_ctx.level;
    // The status and room tests go by the list's index of those columns (each distinct value
    // tested once); the row itself is read only for its search text. The sexes are counted from
    // the same index.
    QStringList indexed{QStringLiteral("STATUS"), QStringLiteral("SEX")};
    indexed += roomFilterColumns(level());
    ds.setIndexedFields(indexed);
    ds.events.filterValue = [this](db::Dataset &d, int field, const QVariant &value) {
        const QString name = d.field(field).name();
        // Tests on one column are joined by "and": the first that fails refuses the value, and a
        // column without a test passes.
        for (const ColumnTest &t : std::as_const(m_columnTests))
            if (t.column.compare(name, Qt::CaseInsensitive) == 0 && !t.passes(value))
                return false;
        return true;
    };
    ds.events.filterRecord = [this, lvl](db::Dataset &d) {
        // A tested column the list does not have reads as NULL in every row.
        for (const ColumnTest &t : std::as_const(m_columnTests))
            if (d.fieldIndex(t.column) < 0 && !t.passes(QVariant()))
                return false;
        if (!searchTextAsked(m_filter))
            return true;
        // The row id is the key of the kept search text. The inner function builds the text from
        // the row's fields, and a column the list does not have counts as a null value.
        const qint64 id = d.idField() >= 0 ? d.field(d.idField()).asInteger() : 0;
        return textTestPasses(m_filter, m_searchTexts.text(id, [&] {
            return searchText(*lvl, [&d](const QString &column) {
                const db::Field f = d.findField(column);
                return f.isValid() ? f.value() : QVariant();
            });
        }));
    };
}

void ClassRecord::keepPostedEdits(db::Dataset &ds)
{
    // An edit of a listed student writes his row alone, and the list holds the row as written
    // (its index of status, sex and rooms follows every field write): the next filter tests the
    // rows held instead of reading the list again, unless the stored order names a changed field
    // (read again, the list would show him elsewhere) or anything else was written.
    ds.events.beforePost = [this](db::Dataset &d) {
        // -1 means that this post does not qualify. It stays so for a new row, and for an edit
        // that touches a field of the sort order.
        m_changesBeforeEdit = -1;
        if (d.state() != db::Dataset::State::Edit)
            return;
        for (int i = 0; i < d.fieldCount(); ++i) {
            if (!d.isFieldChanged(i))
                continue;
            // Matched as a whole word: with the order "ROOM01, NO_01" a change of NO_01 is found,
            // while a field called NO would not be, since the underscore belongs to the word.
            const QRegularExpression named(
                QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(d.field(i).name())),
                QRegularExpression::CaseInsensitiveOption);
            if (named.match(d.orderBy()).hasMatch())
                return;
        }
        m_changesBeforeEdit = m_app.database().totalChanges();
    };
    ds.events.afterPost = [this](db::Dataset &) {
        const qint64 now = m_app.database().totalChanges();
        // The mark moves only if the list was current before the edit and the post made at most
        // one change. With 500 at the filter and before the edit, 501 afterwards moves it to 501;
        // 503 means something else was written too, so it stays at 500 and the next filter reads
        // the list again.
        if (m_changesBeforeEdit >= 0 && m_writtenAtFilter == m_changesBeforeEdit && now <= m_changesBeforeEdit + 1)
            m_writtenAtFilter = now;
        m_changesBeforeEdit = -1;
        recount();
    };
}

// Any row in the cohort's plan table ends this at once, so plans the user has made are left as
// they are.
void ClassRecord::seedRegularPlan()
{
    db::Database &db = m_app.database();
    const QString plans = db::quoteIdent(table(QStringLiteral("Edu_Plan")));
    if (db.scalar(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(plans)).isValid())
        return;
    // A cohort without plans belongs wholly to the regular plan.
    db::Transaction tx(db);
    // The three writes are committed together. A plan row saved alone would make the check above
    // return at the next opening, and the subjects and students would never be given the plan.
    db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, DEST) VALUES (?, ?)").arg(plans), {Regular, RegularName});
    db.exec(QStringLiteral("UPDATE %1 SET PLLINK = ?").arg(db::quoteIdent(table(QStringLiteral("Edu_00")))), {Regular});
    db.exec(QStringLiteral("UPDATE %1 SET PLLINK = ?, DEST = ?").arg(db::quoteIdent(table(QStringLiteral("Student")))),
            {Regular, RegularName});
    tx.commit();
    // The students were changed by SQL behind the dataset's back, so its rows are read again.
    m_students->refresh();
}

// One row with status AV is enough to count as seeded, so areas the user has removed singly are
// not put back.
void ClassRecord::seedLearningAreas()
{
    db::Database &db = m_app.database();
    const QString groups = db::quoteIdent(table(QStringLiteral("Edu_00")));
    if (!db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE Status = 'AV' LIMIT 1").arg(groups)).isValid())
        school::seedStandardLearningAreas(db, level(), m_ctx.cohortYear.toInt());
}

// Each group of subjects is checked, and asked about, on its own: a cohort that lacks only one
// group is asked one question, and its filled groups stay untouched.
void ClassRecord::seedDefaultSubjects()
{
    db::Database &db = m_app.database();
    const curriculum::Cohort c = cohort();
    const QString templates = db::quoteIdent(table(QStringLiteral("Edu_00")));
    for (const QString &group : curriculum::catalogueGroups(c)) {
        const QStringList statuses = curriculum::groupStatuses(c, group);
        QStringList marks;
        // The plan's key is bound first and the statuses after it, in the order of the question
        // marks: two statuses give "?,?" and three values.
        QVariantList values{Regular};
        for (const QString &s : statuses) {
            marks << QStringLiteral("?");
            values << s;
        }
        const bool empty = !db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE PLLINK = ? AND Status IN (%2) LIMIT 1")
                                          .arg(templates, marks.join(QLatin1Char(','))),
                                      values)
                                .isValid();
        // "ยกเลิก" leaves the kind empty; the question comes back at the next opening.
        if (empty && m_prompter.confirm(NewDataQuestion))
            curriculum::replaceWithDefaultCatalogue(db, c, group, Regular, {});
    }
}

// Both details are tied to the list by SCLINK, so they show the rows of the current student. The
// English part is skipped on levels where the constructor made no dataset for it.
void ClassRecord::openDetails()
{
    if (m_english) {
        m_english->setTable(table(QStringLiteral("StudentEng")));
        m_english->setMaster(m_students.get(), QStringLiteral("SCLINK"), QStringLiteral("SCLINK"));
        m_english->open();
    }
    m_onet->setTable(table(QStringLiteral("Edu_O_NET")));
    m_onet->setMaster(m_students.get(), QStringLiteral("SCLINK"), QStringLiteral("SCLINK"));
    m_onet->open();
}

void ClassRecord::makePrintTables()
{
    db::Database &db = m_app.database();
    const struct {
        db::Dataset *ds;
        const char *table;
    } work[] = {{m_printStudent.get(), "FrxStudent"},
                {m_printGP.get(), "FrxGP"},
                {m_printGPT.get(), "FrxGPT"},
                {m_printGPExp.get(), "FrxGPExp"}};
    for (const auto &w : work) {
        // Closed first, so that the dataset does not hold the work table open while it is made
        // ready.
        if (w.ds->isOpen())
            w.ds->close();
        school::makeWorkTable(db, QLatin1String(w.table));
        w.ds->setTable(QLatin1String(w.table));
    }
    // Keeps a second run from adding the calculated fields to the same dataset again.
    if (m_printStudent->fieldCount() == 0 && !m_printStudent->findField(QStringLiteral("CalName")).isValid())
        addCalculatedFields(*m_printStudent);
    // The print details follow the student in m_printStudent, not the one selected in the window's
    // list.
    for (db::Dataset *d : {m_printGP.get(), m_printGPT.get(), m_printGPExp.get(), m_printONet.get()})
        d->setMaster(m_printStudent.get(), QStringLiteral("SCLINK"), QStringLiteral("SCLINK"));
}

void ClassRecord::firstShow()
{
    db::Database &db = m_app.database();
    if (ClassLevel::of(level()).checksOnFirstShow) {
        const curriculum::Cohort c = cohort();
        const QString stored = curriculum::readONetSet(db, c);
        // The answer is not looked at: if the user declines, the stored set stays and the opening
        // goes on.
        if (curriculum::offerFourSubjects(c, stored))
            switchONetSet(QStringLiteral("4"));
        subjectOrderUpgrade();
    }
    QVariantList values;
    m_header->setQuery(headerSql(values), values);
    m_header->open();
    // Sends the first countsChanged, so the receiver has to be connected before open() if it is to
    // show these numbers.
    recount();
}

// Returns false both when the user declines and when the switch fails; only a failure shows a
// warning.
bool ClassRecord::switchONetSet(const QString &set, core::Progress *progress)
{
    if (!m_prompter.ask(curriculum::onetQuestion(set)))
        return false;
    // The students are taken from the rows of the list, so the switch is handed those the list
    // holds at that moment.
    QStringList sclinks;
    const int f = m_students->fieldIndex(QStringLiteral("SCLINK"));
    for (int r = 0; r < m_students->rowCount(); ++r)
        sclinks << m_students->valueAt(r, f).toString();
    const curriculum::BulkOutcome out = curriculum::switchONetSet(m_app.database(), cohort(), set, sclinks, progress);
    if (!out.ok) {
        m_prompter.warn(out.error);
        return false;
    }
    // The switch writes through the database and not through this dataset, so its rows are read
    // again.
    if (m_onet->isOpen())
        m_onet->refresh();
    return true;
}

void ClassRecord::subjectOrderUpgrade()
{
    // The upgrade renumbers the whole cohort's templates, so one marker of the cohort (with or
    // without a class) that says done keeps it from running again over the user's own order.
    db::Database &db = m_app.database();
    const QString zone = QStringLiteral("DATABASE");
    const QString base = QStringLiteral("UPDATE") + m_ctx.cohortYear;
    // For cohort 2560 the keys are "UPDATE2560" and the same text followed by each class text of
    // the level.
    QStringList keys{base};
    for (const QString &cls : level().classTexts())
        keys << base + cls;
    for (const QString &key : keys) {
        const QString v = school::readSetting(db, zone, key);
        // One key at "31" or above is enough to stop. Nil is ruled out by name, because as text it
        // could sort after the digits.
        if (v != school::Nil && !(v < UpgradeDone))
            return;
    }
    const QString groups = db::quoteIdent(table(QStringLiteral("Edu_00")));
    db::Transaction tx(db);
    // The rows are fetched in full before the first update, so the table is not changed under an
    // open read.
    const QList<QVariantList> rows = db.rows(QStringLiteral("SELECT STD_ID, Dest FROM %1 ORDER BY rowid").arg(groups));
    db::Statement upd = db.prepare(QStringLiteral("UPDATE %1 SET EduSort = ? WHERE STD_ID = ?").arg(groups));
    for (const QVariantList &r : rows) {
        // One prepared statement serves the whole loop; SQLite takes new values only after a
        // reset.
        upd.reset();
        upd.bindAll({school::defaultSubjectPosition(r.at(1).toString()), r.at(0)});
        upd.exec();
    }
    // Written in the same transaction as the new order, so neither is saved without the other. The
    // key carries this window's class, but the check above goes through the keys of the level's
    // other classes too, so opening one of those does not renumber again.
    school::writeSetting(db, zone, base + m_ctx.classText, UpgradeDone);
    tx.commit();
}

// Fills values to match the three question marks in order: the class in words, the academic year,
// the school's name. Moving one of these columns in the query means moving its value as well.
QString ClassRecord::headerSql(QVariantList &values) const
{
    values = {curriculum::classInWords(m_ctx.classText), m_ctx.academicYear.trimmed(), m_app.particulars().name.trimmed()};
    // The join starts from a single constant row, so the header has exactly one row even when the
    // station table is empty; the columns taken from that table are then NULL.
    return QStringLiteral(
        "SELECT MaStCode AS `รหัสโรงเรียน`, ? AS `ชั้น`, ? AS `ปีการศึกษา`, ? AS `ชื่อสถานศึกษา`,"
        " MaSt2 AS `รร.สังกัด`, MaSt1 AS `รร.ที่อยู่`, MaSt3 AS `รร.ตำบล`, MaSt4 AS `รร.อำเภอ`,"
        " MaSt5 AS `รร.จังหวัด`, MaSt6 AS `เขตพื้นที่`, MaSt7 AS `ชื่อผู้บริหาร`, MaSt9 AS `ตำแหน่งผู้บริหาร`,"
        " MaSt8 AS `ชื่อนายทะเบียน`, MaSt10 AS `ตำแหน่งนายทะเบียน`, MaStNAME_Eng AS `SchoolName`,"
        " MaSt3_Eng AS `School Add1`, MaSt4_Eng AS `School Add2`, MaSt5_Eng AS `School Add3`"
        " FROM (SELECT 1) LEFT JOIN (SELECT * FROM std_Station_ini LIMIT 1)");
}

// Empty when the list is closed or has no current row, for example when the filter lets nobody
// through.
QString ClassRecord::currentSclink() const
{
    if (!m_students->isOpen() || m_students->row() < 0)
        return {};
    return m_students->field(QStringLiteral("SCLINK")).asString();
}

// The key is matched as a beginning, so an empty one would fit any row; it is refused before the
// search.
bool ClassRecord::locateStudent(const QString &sclink)
{
    if (sclink.isEmpty())
        return false;
    db::Dataset::LocateOptions o;
    o.partialKey = true;
    return m_students->locate(QStringLiteral("SCLINK"), sclink, o);
}

void ClassRecord::applyFilter(db::Dataset::Follow follow)
{
    db::Dataset &ds = *m_students;
    // An edit under way is settled before the change count is read. Its post may move
    // m_writtenAtFilter through keepPostedEdits(), and the comparison below must see both numbers
    // after that.
    ds.checkBrowseMode();
    const bool on = filterSwitchedOn(m_filter);
    const qint64 written = m_app.database().totalChanges();
    if (!ds.isOpen() || written != m_writtenAtFilter) {
        // Something was written since the last filter (by the list or any other command): the
        // rows are read again.
        ds.close();
        ds.setFiltered(on);
        ds.open();
    } else if (ds.isFiltered() == on) {
        // Nothing was written: the rows held are tested again, with their kept search texts.
        ds.applyFilter(follow);
    } else {
        // The rows are current and only the switch differs, so the filter is turned on or off over
        // the rows held.
        ds.setFiltered(on);
    }
    // Read afresh instead of reusing the earlier number: rows written while the list was opened or
    // moved would otherwise make the next filter read everything again.
    m_writtenAtFilter = m_app.database().totalChanges();
    recount();
    // One event at a time is enough, since followList() goes straight to the row that is current
    // when it runs.
    if (ds.followersBehind() && !m_followQueued) {
        // At the priority of a window's repaint request, after the one this filter caused.
        m_followQueued = true;
        QCoreApplication::postEvent(this, new QEvent(followEvent()), Qt::LowEventPriority);
    }
}

// For work that writes to the database but leaves the rows of the list as they are; the caller
// answers for that. If the list was already behind, the mark stays, because the earlier change
// still calls for a new reading. It also stays if the work throws.
void ClassRecord::writeBesideTheList(const std::function<void()> &work)
{
    db::Database &db = m_app.database();
    const bool current = m_writtenAtFilter == db.totalChanges();
    work();
    if (current)
        m_writtenAtFilter = db.totalChanges();
}

QEvent::Type ClassRecord::followEvent()
{
    // Registered once for the whole program, so each record shares one number that no other
    // registered event has.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool ClassRecord::event(QEvent *event)
{
    if (event->type() != followEvent())
        return QObject::event(event);
    // Cleared before the details are read, so that a filter run in the meantime can queue its own
    // event.
    m_followQueued = false;
    followList();
    return true;
}

void ClassRecord::followList() const
{
    db::Dataset &ds = *m_students;
    // dataset() may have brought the details up before the queued event arrives; that event then
    // ends here.
    if (!ds.followersBehind())
        return;
    db::Database &db = m_app.database();
    const qint64 before = db.totalChanges();
    // A database error is logged and shown instead of passed on: this also runs from event(), and
    // Qt does not support exceptions leaving an event handler.
    try {
        ds.catchUp();
    } catch (const db::Error &e) {
        core::logCaught(lcClasswin, QStringLiteral("ClassRecord::followList"), e);
        m_prompter.warn(e.message());
    }
    // The detail rows written for him are no change of the list's rows.
    if (m_writtenAtFilter == before)
        m_writtenAtFilter = db.totalChanges();
}

void ClassRecord::setSortOrder(const QString &orderText)
{
    db::Database &db = m_app.database();
    storeSortOrder(db, level(), orderText);
    const QString order = storedSortOrder(db, level());
    // An edit under way is settled before the order changes, so keepPostedEdits() judges it by the
    // order its list was read in.
    m_students->checkBrowseMode();
    m_students->setOrderBy(order.trimmed().isEmpty() ? QString() : order);
}

// Only stores the input; the list changes when applyFilter() runs. The column tests are derived
// from the filter, so the two are always set together.
void ClassRecord::setFilterInput(const FilterInput &input)
{
    m_filter = comparedInput(input);
    m_columnTests = columnTests(level(), m_filter);
}

// Counts by distinct value instead of by row: 18 rows of one sex and 20 of the other take two
// steps. A list without the SEX column is counted under an empty value.
Counts ClassRecord::recount()
{
    Counter counter(level());
    const db::Dataset &ds = *m_students;
    const int sex = ds.fieldIndex(QStringLiteral("SEX"));
    if (sex < 0)
        counter.add(QString(), ds.rowCount());
    for (const auto &[value, rows] : ds.countListed(sex))
        counter.add(value.toString(), rows);
    m_counts = counter.counts();
    emit countsChanged(m_counts);
    return m_counts;
}

// Writes to the whole student table of the cohort, including students the filter hides. An unknown
// column throws db::Error before anything changes.
void ClassRecord::writeToAll(const QString &column, const QString &value)
{
    db::Database &db = m_app.database();
    const QString name = table(QStringLiteral("Student"));
    QString real;
    for (const QString &c : db.columns(name)) {
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            real = c;
    }
    // A column name cannot be bound as a value, so the name put into the SQL is the table's own
    // spelling, found without regard to case, and not the caller's text.
    if (real.isEmpty())
        throw db::Error(QStringLiteral("ไม่พบช่อง %1 ในตารางนักเรียน").arg(column));
    // Read by the column's reader, as an edit of one student's cell is; refused before anything is written.
    const QVariant read = db::readColumnValue(db::columnKindOf(name, real), real, value);
    // An open edit is settled first, so that it cannot be posted later over the value written
    // here.
    m_students->checkBrowseMode();
    db.exec(QStringLiteral("UPDATE %1 SET %2 = ?").arg(db::quoteIdent(name), db::quoteIdent(real)), {read});
    m_students->refresh();
}

} // namespace classwin
