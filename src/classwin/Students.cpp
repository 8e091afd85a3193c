/*
 * Adds and deletes a cohort's students together with the rows that other cohort tables hold under
 * their SCLINK key. addStudents gathers keys and starting values, writes the Student rows in one
 * batch, reads their ids back and then gives each key its subject rows; deletion walks the same
 * tables, which studentRowTables finds by looking at the schema. Work over several tables runs in
 * a Transaction or Savepoint that must be committed at the end. Keys from nextStudentKeys are only
 * read, not reserved, so they hold until another student is written.
 */
#include "Students.h"
#include "core/ValueReaders.h"
#include "curriculum/ONet.h"
#include "curriculum/SubjectTemplate.h"
#include "db/BatchInsert.h"
#include "db/Database.h"
#include "school/Catalogue.h"
#include "school/Keys.h"
#include "school/Level.h"
#include "school/TableEngine.h"

#include <optional>

namespace classwin {

namespace {

const QString kSclinkFormat = QStringLiteral("00000");
// Only the length of this format is used: it is the least number of digits BillCounter::next
// writes.
const QString kNobillFormat = QStringLiteral("000000");
// The plan written into an empty plan table, and the one choosePlan falls back to.
const StudyPlan kRegularPlan{QStringLiteral("0001"), QStringLiteral("สามัญ")};

// Columns copied from the cohort defaults row under the same name.
QStringList defaultColumns(const curriculum::Cohort &cohort)
{
    // cohortDefaultValues selects these columns in this order and pairs the values back by index.
    // Each name must exist in Student_Default as well as in Student, since the same name is read
    // from one and written to the other.
    QStringList cols = {QStringLiteral("START"),    QStringLiteral("FROMSC"),   QStringLiteral("FROMJUN"),
                        QStringLiteral("FICLASS"),  QStringLiteral("NATION"),   QStringLiteral("RELIGION")};
    const school::Level &level = cohort.shellLevel();
    for (int y = 1; y <= level.gradeCount(); ++y)
        cols << QStringLiteral("YEAR%1").arg(y, 2, 10, QLatin1Char('0'));
    cols << level.learningResultColumns();
    cols << QStringLiteral("ANSUCCESS") << QStringLiteral("ANDECIDE") << QStringLiteral("QUSUCCESS")
         << QStringLiteral("QUDECIDE") << QStringLiteral("EXSUCCESS") << QStringLiteral("EXDECIDE")
         << QStringLiteral("FINISH") << QStringLiteral("OUTDATE") << QStringLiteral("OUTPROB")
         << QStringLiteral("LETPERCENT") << QStringLiteral("STUDY") << QStringLiteral("MEMO");
    return cols;
}

// A document number as a whole number: read as the column's reader reads it (Thai digits, blanks
// around it, pasted ones too), then digits only, small enough that one more still fits the column.
std::optional<qulonglong> billNumber(const QString &raw)
{
    const core::ReadValue read = core::readDocumentNumber(raw);
    const QString &v = read.text;
    // A text the reader refuses, an empty one or one with a letter, such as "12A", is no number
    // and leaves the highest bill as it was.
    if (!read.ok() || v.isEmpty())
        return std::nullopt;
    for (QChar c : v)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    // Leading zeros go before the length is checked, so a heavily padded number is not taken as
    // too long. The last digit is kept in any case: "000" gives 0.
    qsizetype first = 0;
    while (first < v.size() - 1 && v.at(first) == QLatin1Char('0'))
        ++first;
    // The largest number let through is 999999999999999999; one more is 10^18, still below the
    // signed 64-bit limit of about 9.2 × 10^18.
    if (v.size() - first > 18)
        return std::nullopt;
    return v.mid(first).toULongLong();
}

// NOBILL is the highest digit-only number plus one, written with at least six digits: a large
// number typed by mistake widens it but never stops enrolment. The book comes from the first row
// holding that highest number.
struct BillCounter {
    std::optional<qulonglong> highest;
    QString book;

    void see(const QString &nobill, const QString &nobook)
    {
        const std::optional<qulonglong> n = billNumber(nobill);
        // Strictly greater, so the first of equal numbers keeps its book: after "000012" in one
        // book, "12" in another changes nothing.
        if (n && (!highest || *n > *highest)) {
            highest = n;
            const core::ReadValue read = core::readDocumentNumber(nobook);
            // A book the reader refuses is carried on as it is written rather than lost.
            book = read.ok() ? read.text : nobook;
        }
    }
    // With no number seen this gives "000001", and 120 gives "000121". Padding does not shorten,
    // so 1234567 gives "1234568" with seven digits.
    QString next() const { return QString::number(highest.value_or(0) + 1).rightJustified(kNobillFormat.size(), QLatin1Char('0')); }
};

BillCounter readBills(db::Database &db, const curriculum::Cohort &cohort)
{
    // The rows are read in rowid order because see() lets the first of equal numbers decide the
    // book; without the order that choice would be arbitrary.
    BillCounter bills;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT NOBILL, NOBOOK FROM %1 WHERE NOBILL IS NOT NULL ORDER BY rowid")
                                             .arg(cohort.quoted(QStringLiteral("Student")))))
        bills.see(r.at(0).toString(), r.at(1).toString());
    return bills;
}

// A new student's subject and learning-area rows; `tables` are the cohort's student-row tables.
void giveRows(db::Database &db, const curriculum::Cohort &cohort, const QString &sclink, const QString &plan,
              const QStringList &tables)
{
    // Clearing the old rows and applying the template belong together. A savepoint can nest, so
    // this works inside the transaction of addStudents as well as called alone.
    db::Savepoint sp(db);
    // Rows left under a freed key (by a student deleted before his rows were) are nobody's: the
    // new student starts without them.
    for (const QString &t : tables)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = ?").arg(db::quoteIdent(t)), {sclink});
    // The plan code is trimmed just as newStudentValues trims it for PLLINK, so both use the same
    // code.
    curriculum::applyTemplateToNewStudent(db, cohort, sclink, plan.trimmed());
    sp.commit();
}

// The rows of a student are found by his key, but the cohort's subject tables are indexed by plan
// first: a look-up by key alone reads the whole table, and adding a class of students one after
// another would read each table once per student. For many students at once every such table gets
// an index by key for the length of the work; it is dropped before the work ends, so the schema
// stays as it was (and a rollback takes it away with everything else).
class KeyIndexes {
public:
    static constexpr int kWorthFrom = 8; // students; fewer read the tables faster than indexing them

    // Must be created inside a transaction or savepoint. There is no destructor that drops the
    // indexes: after an error it is the rollback that removes them. The names depend on the table
    // alone, so a second instance over the same tables fails while the first still has its
    // indexes.
    KeyIndexes(db::Database &db, const QStringList &tables) : m_db(db)
    {
        for (const QString &t : tables) {
            const QString name = QStringLiteral("zorv_bulk_key_") + t;
            m_db.exec(QStringLiteral("CREATE INDEX %1 ON %2 (SCLINK)").arg(db::quoteIdent(name), db::quoteIdent(t)));
            m_names << name;
        }
    }
    void drop()
    {
        for (const QString &name : std::as_const(m_names))
            m_db.exec(QStringLiteral("DROP INDEX %1").arg(db::quoteIdent(name)));
        // Forgetting the names makes a second drop() do nothing.
        m_names.clear();
    }

private:
    db::Database &m_db;
    QStringList m_names;
};

} // namespace

StudentKeys nextStudentKeys(db::Database &db, const curriculum::Cohort &cohort)
{
    StudentKeys keys;
    keys.sclink = school::nextKeyInTable(db, cohort.table(QStringLiteral("Student")), kSclinkFormat, QString(),
                                    QStringLiteral("SCLINK"));
    // This reads the bills of the whole table, which is why addStudents keeps a BillCounter of its
    // own instead of calling here for each student.
    const BillCounter bills = readBills(db, cohort);
    keys.nobill = bills.next();
    keys.nobook = bills.book;
    return keys;
}

QList<StudyPlan> studyPlans(db::Database &db, const curriculum::Cohort &cohort)
{
    const QString table = cohort.quoted(QStringLiteral("Edu_Plan"));
    QList<QVariantList> rows = db.rows(QStringLiteral("SELECT PLLINK, DEST FROM %1 ORDER BY rowid").arg(table));
    // Asking for the plans can write: an empty plan table gets the regular plan. The returned list
    // is therefore never empty.
    if (rows.isEmpty()) {
        db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, DEST) VALUES (?, ?)").arg(table), {kRegularPlan.code, kRegularPlan.name});
        return {kRegularPlan};
    }
    QList<StudyPlan> plans;
    for (const QVariantList &r : rows)
        plans << StudyPlan{r.at(0).toString(), r.at(1).toString()};
    return plans;
}

StudyPlan choosePlan(const QList<StudyPlan> &plans, const PlanChooser &chooser)
{
    // A single plan is taken without asking, even if it is not the regular one.
    if (plans.size() == 1)
        return plans.first();
    if (chooser) {
        if (const std::optional<StudyPlan> chosen = chooser(plans))
            return *chosen;
    }
    // Reached when there is no chooser or it returned nothing. The regular plan is used then
    // whether or not it is among `plans`.
    return kRegularPlan;
}

QList<QPair<QString, QVariant>> newStudentValues(db::Database &db, const curriculum::Cohort &cohort, const StudyPlan &plan)
{
    const StudentKeys keys = nextStudentKeys(db, cohort);
    // SCLINK, NOBILL and NOBOOK must stay the first three entries: addStudents replaces them by
    // index for each further student.
    QList<QPair<QString, QVariant>> out = {{QStringLiteral("SCLINK"), keys.sclink},
                                           {QStringLiteral("NOBILL"), keys.nobill},
                                           {QStringLiteral("NOBOOK"), keys.nobook},
                                           {QStringLiteral("STATUS"), curriculum::kEnrolled},
                                           {QStringLiteral("SNAME"), QString(QLatin1String(""))},
                                           {QStringLiteral("FNAME"), QStringLiteral("ใหม่")},
                                           {QStringLiteral("FSNAME"), QStringLiteral("นาย")},
                                           {QStringLiteral("MSNAME"), QStringLiteral("นาง")},
                                           {QStringLiteral("PLLINK"), plan.code.trimmed()},
                                           {QStringLiteral("DEST"), plan.name}};
    for (int i = 1; i <= 6; ++i) {
        out.append({QStringLiteral("CGPA%1").arg(i, 2, 10, QLatin1Char('0')), false});
        out.append({QStringLiteral("PGPA%1").arg(i, 2, 10, QLatin1Char('0')), false});
    }
    out.append(cohortDefaultValues(db, cohort));
    out.append(school::unassessedValues(db.columns(cohort.table(QStringLiteral("Student")))));
    return out;
}

QList<QPair<QString, QVariant>> cohortDefaultValues(db::Database &db, const curriculum::Cohort &cohort)
{
    const QStringList defaults = defaultColumns(cohort);
    QStringList quotedDefaults;
    for (const QString &c : defaults)
        quotedDefaults << db::quoteIdent(c);
    // Only the first row by rowid counts as the cohort's defaults. With no row the result is
    // empty, and the columns are simply left out of the new student's values.
    const QList<QVariantList> def = db.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1")
                                                .arg(quotedDefaults.join(QLatin1String(", ")),
                                                     cohort.quoted(QStringLiteral("Student_Default"))));
    QList<QPair<QString, QVariant>> out;
    if (!def.isEmpty())
        for (int i = 0; i < defaults.size(); ++i)
            out.append({defaults[i], def.first().value(i)});
    return out;
}

void giveNewStudentRows(db::Database &db, const curriculum::Cohort &cohort, const QString &sclink, const QString &plan)
{
    // Searches the schema for this one student; addStudents does that once and calls giveRows
    // directly.
    giveRows(db, cohort, sclink, plan, studentRowTables(db, cohort));
}

QList<NewStudent> addStudents(db::Database &db, const curriculum::Cohort &cohort, const StudyPlan &plan, int count)
{
    QList<NewStudent> out;
    // Returns before the transaction starts, so a count of zero or less writes nothing.
    if (count <= 0)
        return out;
    db::Transaction tx(db);
    QList<QPair<QString, QVariant>> values = newStudentValues(db, cohort, plan);
    const QString table = cohort.table(QStringLiteral("Student"));
    // Each student's keys are those nextStudentKeys gives once the one before is written.
    BillCounter bills = readBills(db, cohort);
    QStringList columns;
    QVariantList bound;
    for (const auto &v : values) {
        columns << v.first;
        bound << v.second;
    }
    // Marks where the new rows begin: those with a higher STD_ID are the ones added here. An empty
    // table gives 0.
    const qint64 lastBefore = db.scalar(QStringLiteral("SELECT ifnull(max(STD_ID), 0) FROM %1").arg(db::quoteIdent(table))).toLongLong();
    db::BatchInsert insert(db, table, columns);
    // A new student's values are the cohort's defaults, as the database holds them.
    insert.setRefused(db::BatchInsert::Refused::KeepAsStored);
    for (int i = 0; i < count; ++i) {
        // The first student keeps the keys from newStudentValues. For each later one the counter
        // must see the previous bill before it is overwritten: after "000120" the next is
        // "000121", with the book carried along. All other values are the same for the whole
        // batch.
        if (i > 0) {
            bills.see(bound[1].toString(), bound[2].toString());
            bound[0] = school::nextKey({bound[0].toString()}, kSclinkFormat, QString());
            bound[1] = bills.next();
            bound[2] = bills.book;
        }
        insert.add(bound);
        // The id is unknown until the rows are written, so 0 holds its place until they are read
        // back below.
        out.append({0, bound[0].toString()});
    }
    // The batch has to be written out before the ids are read; rows still waiting in it would be
    // missing from the query.
    insert.flush();
    const QList<QVariantList> ids =
        db.rows(QStringLiteral("SELECT STD_ID FROM %1 WHERE STD_ID > ? ORDER BY STD_ID").arg(db::quoteIdent(table)), {lastBefore});
    // Ids are given to students by position, so a differing count would attach them to the wrong
    // keys. The throw leaves before the commit.
    if (ids.size() != out.size())
        throw db::Error(QStringLiteral("%1 new students read back, %2 added").arg(ids.size()).arg(out.size()));
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i].id = ids[i].value(0).toLongLong();
    const QStringList tables = studentRowTables(db, cohort);
    std::optional<KeyIndexes> byKey;
    // A class of 30 gets the temporary indexes, an addition of 3 does not. They are made once the
    // table list is known and dropped before the commit.
    if (count >= KeyIndexes::kWorthFrom)
        byKey.emplace(db, tables);
    for (const NewStudent &s : std::as_const(out))
        giveRows(db, cohort, s.sclink, plan.code, tables);
    if (byKey)
        byKey->drop();
    tx.commit();
    return out;
}

QString addStudent(db::Database &db, const curriculum::Cohort &cohort, const StudyPlan &plan)
{
    // first() is valid because a count of 1 either returns one student or throws.
    return addStudents(db, cohort, plan, 1).first().sclink;
}

std::optional<NumberHolder> studentNumberHolder(db::Database &db, const curriculum::Cohort &cohort, const QString &license,
                                                const QString &sclink)
{
    // One number however it is written, typed or stored: "๐๐๑๒", "12" and "12" pasted with a
    // no-break space are one student's.
    const QString number = core::studentNumberKey(license);
    // A student without a number duplicates nobody, so blank numbers never clash with each other.
    if (number.isEmpty())
        return std::nullopt;
    // Numbers are compared here rather than in SQL, because stored ones need studentNumberKey too.
    // The student's own row is left out by key. When he has no key yet, a text that is not a
    // normal key is bound instead: an empty one would also leave out the rows whose SCLINK is NULL
    // or empty. With several holders the lowest STD_ID is reported.
    const QList<QVariantList> rows =
        db.rows(QStringLiteral(
                    "SELECT SCLINK, ifnull(SNAME,'') || ifnull(FNAME,'') || '  ' || ifnull(LNAME,''), LICENSE FROM %1 "
                    "WHERE ifnull(SCLINK,'') <> ? AND LICENSE IS NOT NULL ORDER BY STD_ID")
                    .arg(cohort.quoted(QStringLiteral("Student"))),
                {sclink.trimmed().isEmpty() ? QStringLiteral("\x01") : sclink.trimmed()});
    for (const QVariantList &r : rows)
        if (core::studentNumberKey(r.value(2).toString()) == number)
            return NumberHolder{r.value(0).toString(), r.value(1).toString().trimmed()};
    return std::nullopt;
}

QString deleteStudentQuestion(const QString &license, const QString &name)
{
    // studentNumberHolder joins names with two blanks; simplified() reduces such runs to one.
    QString who = name.simplified();
    if (!license.trimmed().isEmpty())
        who = QStringLiteral("เลขประจำตัว %1 %2").arg(license.trimmed(), who);
    return QStringLiteral("ต้องการลบข้อมูล %1\nพร้อมผลการเรียนและข้อมูลอื่นทั้งหมดของนักเรียนคนนี้").arg(who.trimmed());
}

QString duplicateNumberMessage(const QString &license, const NumberHolder &holder)
{
    // The three texts go into one arg() call, which fills all places in a single pass, so a "%2"
    // inside a name is not taken for a place to fill.
    return QStringLiteral("เลขประจำตัวนักเรียน %1 ซ้ำกับ %2 (รหัส %3)\nกรุณาตรวจสอบและแก้ไข หากไม่ใช่นักเรียนคนเดียวกัน")
        .arg(license.trimmed(), holder.name, holder.sclink);
}

QStringList studentRowTables(db::Database &db, const curriculum::Cohort &cohort)
{
    // Both sides are lowercased, so the prefix and the kept names match however the schema writes
    // them.
    const QString prefix = cohort.table(QString()).toLower();
    // Student is left out because its own rows are deleted separately and must not be cleared when
    // a new student gets his rows. Any other cohort table with an SCLINK column is picked up
    // without being registered, so its rows are deleted with the student and cleared for a new
    // one; a table for which that is wrong has to be listed here.
    const QStringList kept = {QStringLiteral("student"), QStringLiteral("student_default"), QStringLiteral("edu_plan"),
                              QStringLiteral("edu_00")};
    QStringList out;
    for (const QString &t : db.tables()) {
        if (!t.toLower().startsWith(prefix) || kept.contains(t.mid(prefix.size()).toLower()))
            continue;
        if (db.columns(t).contains(QStringLiteral("SCLINK"), Qt::CaseInsensitive))
            out << t;
    }
    return out;
}

int deleteStudent(db::Database &db, const curriculum::Cohort &cohort, const QString &sclink)
{
    db::Transaction tx(db);
    for (const QString &t : studentRowTables(db, cohort))
        db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = ?").arg(db::quoteIdent(t)), {sclink});
    // The Student row goes last and its count is the result: 0 when no student holds the key, more
    // than 1 when several rows share it.
    const int students =
        db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = ?").arg(cohort.quoted(QStringLiteral("Student"))), {sclink});
    tx.commit();
    return students;
}

bool deleteStudentRow(db::Database &db, const curriculum::Cohort &cohort, qint64 stdId)
{
    const QString table = cohort.quoted(QStringLiteral("Student"));
    db::Transaction tx(db);
    // The key is read first, since it cannot be found once the row is gone. A row whose SCLINK is
    // NULL loses only itself, as no detail rows can be matched to it.
    const QVariant key = db.scalar(QStringLiteral("SELECT SCLINK FROM %1 WHERE STD_ID = ?").arg(table), {stdId});
    // No such row: the function leaves without a commit, having changed nothing.
    if (db.exec(QStringLiteral("DELETE FROM %1 WHERE STD_ID = ?").arg(table), {stdId}) == 0)
        return false;
    // Rows of a key that another student row still holds are his too.
    if (!key.isNull()
        && db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SCLINK = ?").arg(table), {key}).toInt() == 0) {
        // The count above runs after the delete, so it sees only other holders of the key. At 0
        // the detail rows belong to nobody and go too.
        for (const QString &t : studentRowTables(db, cohort))
            db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = ?").arg(db::quoteIdent(t)), {key});
    }
    tx.commit();
    return true;
}

bool keepDetailRows(db::Database &db, const curriculum::Cohort &cohort, const QString &sclink)
{
    // An empty key names no student, so no detail rows are made for it.
    if (sclink.isEmpty())
        return false;
    db::Savepoint sp(db);
    // The result tells whether anything was written, by this step or by the English test rows
    // below.
    bool changed = curriculum::ensureONetRow(db, cohort, sclink, curriculum::readONetSet(db, cohort));
    if (cohort.shellLevel().hasEnglishTest()) {
        const QString eng = cohort.quoted(QStringLiteral("StudentEng"));
        const QList<QVariantList> ids =
            db.rows(QStringLiteral("SELECT STD_ID FROM %1 WHERE SCLINK = ? ORDER BY STD_ID").arg(eng), {sclink});
        // The missing row is copied from Student. LIMIT 1 keeps it to a single row when two
        // students share the key, and if no student holds it nothing is inserted and the result
        // stays as it was.
        if (ids.isEmpty()) {
            changed |= db.exec(QStringLiteral("INSERT INTO %1 (SCLINK, IDCODE, LICENSE) SELECT SCLINK, IDCODE, LICENSE FROM %2 "
                                              "WHERE SCLINK = ? ORDER BY STD_ID LIMIT 1")
                                   .arg(eng, cohort.quoted(QStringLiteral("Student"))),
                               {sclink}) > 0;
        } else if (ids.size() > 1) {
            // Of several rows the one with the lowest STD_ID is kept, the first in the order they
            // were read.
            db.exec(QStringLiteral("DELETE FROM %1 WHERE SCLINK = ? AND STD_ID <> ?").arg(eng), {sclink, ids.first().first()});
            changed = true;
        }
    }
    sp.commit();
    return changed;
}

void keepDetailRows(db::Database &db, const curriculum::Cohort &cohort, const QStringList &sclinks)
{
    // The outer savepoint holds the indexes and all students together; each keepDetailRows call
    // below nests its own inside it.
    db::Savepoint sp(db);
    std::optional<KeyIndexes> byKey;
    if (sclinks.size() >= KeyIndexes::kWorthFrom) {
        QStringList tables;
        // Student is indexed too, because the copy into StudentEng looks it up by key. A cohort
        // may lack one of these tables, and creating an index on a missing table would fail.
        for (const char *suffix : {"Student", "Edu_O_NET", "StudentEng"})
            if (school::hasTable(db, cohort.table(QLatin1String(suffix))))
                tables << cohort.table(QLatin1String(suffix));
        byKey.emplace(db, tables);
    }
    for (const QString &sclink : sclinks)
        keepDetailRows(db, cohort, sclink);
    // The indexes are dropped before the savepoint is committed, so the schema ends as it began.
    if (byKey)
        byKey->drop();
    sp.commit();
}

} // namespace classwin
