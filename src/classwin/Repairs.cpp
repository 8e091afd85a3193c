/*
 * Finds and writes corrections to the student and subject tables of one cohort. For most repairs
 * readStudents loads the wanted columns, then a rule run by repairRows, or one of the renumbering
 * functions, works out new values, and applyChanges writes them in a single transaction. The value
 * rules do not touch the database and give nothing back for input they cannot read. Duplicates
 * take another path: findDuplicateStudents only reads and sorts rows into removals, held rows and
 * conflicts, the two text builders put those findings into words, and removeDuplicateStudents
 * deletes the removals alone. Subject codes are cleaned table by table under a transaction of
 * their own.
 */
#include "Repairs.h"

#include "classwin/ClassLevel.h"
#include "classwin/Students.h"
#include "core/Feedback.h"
#include "core/TextNumber.h"
#include "core/ThaiDate.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "curriculum/Results.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "school/Level.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace classwin {

namespace {

const QString kCaption = QStringLiteral("กำลังแก้ไขข้อมูล");

// The width is a minimum, never a cut: with width 6, 45 becomes "000045" and 1234567 keeps its
// seven digits.
QString padded(qint64 n, int width)
{
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

// Runs fn(i) for i < count under the progress bar.
void walk(core::Progress *progress, const QString &caption, int count, const std::function<void(int)> &fn)
{
    if (progress)
        progress->begin(caption.isEmpty() ? kCaption : caption, count);
    try {
        for (int i = 0; i < count; ++i) {
            // Set before the work, so the bar counts the item in hand and stands at count during
            // the last one.
            if (progress)
                progress->setValue(i + 1);
            fn(i);
        }
    } catch (...) {
        // The bar is closed on failure too. The exception then goes on to the caller, which
        // therefore never reaches its commit.
        if (progress)
            progress->end();
        throw;
    }
    if (progress)
        progress->end();
}

// A stored PP1 or PP2 number as its column's reader reads it ("๐๐๐๐๔๕", "000045" pasted with a
// zero-width space); the text as stored when the reader refuses it.
QString storedDocumentNumber(const QString &stored)
{
    const core::ReadValue read = core::readDocumentNumber(stored);
    return read.ok() ? read.text : stored;
}

} // namespace

// The whole-number value of a stored document number, read as its column's reader reads it.
std::optional<qint64> documentNumber(const QString &stored) { return wholeNumber(storedDocumentNumber(stored)); }

// Accepts leading blanks, one optional sign and then digits up to the very end. So " 12" and "-5"
// are numbers, while "12 ", "- 5" and "12a" give nothing instead of a partial value.
std::optional<qint64> wholeNumber(const QString &text)
{
    // Digits of other scripts (Thai ones typed or pasted) are digits, as every reader takes them.
    const QString t = core::arabicDigits(text);
    qsizetype at = 0;
    while (at < t.size() && core::isBlankChar(t.at(at)))
        ++at;
    if (at < t.size() && (t.at(at) == QLatin1Char('+') || t.at(at) == QLatin1Char('-')))
        ++at;
    // Stops empty text, text of blanks alone and a lone sign, which the digit loop below would let
    // through for want of a character to reject.
    if (at == t.size())
        return std::nullopt;
    for (qsizetype i = at; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return std::nullopt;
    // Digits alone do not ensure a value: a number too large for 64 bits fails here and gives
    // nothing.
    bool ok = false;
    const qint64 v = core::trimControl(t).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Writes all changes or none, since the commit comes after the last row. Values pass through their
// column's reader once more here, so callers that skip repairRows, such as those with a
// renumbering list, still store what the reader would.
void applyChanges(db::Database &db, const curriculum::Cohort &cohort, const QList<RowChange> &changes, const QString &caption,
                  core::Progress *progress)
{
    db::Transaction tx(db);
    // Both forms of the name are needed: the plain one for looking up column kinds and for the
    // message, the quoted one for the SQL.
    const QString name = cohort.table(QStringLiteral("Student"));
    const QString table = db::quoteIdent(name);
    walk(progress, caption, int(changes.size()), [&](int i) {
        const RowChange &c = changes[i];
        // Without values the SET list would be empty and the statement invalid.
        if (c.values.isEmpty())
            return;
        QStringList sets;
        QVariantList values;
        for (auto it = c.values.cbegin(); it != c.values.cend(); ++it) {
            sets << db::quoteIdent(it.key()) + QStringLiteral(" = ?");
            values << db::readColumnValue(db::columnKindOf(name, it.key()), it.key(), it.value());
        }
        // The id is added last because its placeholder follows those of the SET list.
        values << c.id;
        db.execOneRow(QStringLiteral("UPDATE %1 SET %2 WHERE STD_ID = ?").arg(table, sets.join(QLatin1String(", "))),
                      values,
                      QStringLiteral("ไม่พบแถวของนักเรียนที่จะแก้ไขในตาราง %1 แล้ว (อาจมีโปรแกรมอื่นลบไป) "
                                     "กรุณาเปิดหน้าต่างชั้นเรียนใหม่แล้วทำอีกครั้ง")
                          .arg(name));
    });
    tx.commit();
}

// Gives one change per id in the order received, for repairs that set the same values on a whole
// selection.
QList<RowChange> sameValues(const QList<qint64> &ids, const QVariantMap &values)
{
    QList<RowChange> out;
    for (qint64 id : ids)
        out << RowChange{id, values};
    return out;
}

// A null ids pointer reads the whole table in STD_ID order, whereas an empty list reads nothing.
// With a list, rows come back in its order and ids no longer in the table are left out, so the
// result can be shorter than the list and must not be matched to it by position.
QList<StudentRow> readStudents(db::Database &db, const curriculum::Cohort &cohort, const QStringList &columns,
                               const QList<qint64> *ids)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << db::quoteIdent(c);
    // STD_ID always comes first, which is why toRow finds column i at position i + 1. The comma is
    // dropped when no columns are asked for.
    const QString select = QStringLiteral("SELECT STD_ID%1%2 FROM %3")
                               .arg(columns.isEmpty() ? QString() : QStringLiteral(", "), quoted.join(QLatin1String(", ")),
                                    cohort.quoted(QStringLiteral("Student")));
    const auto toRow = [&](const QVariantList &r) {
        StudentRow row;
        row.id = r.at(0).toLongLong();
        // NULL is turned into empty text so that rules see text in its place. In repairRows a NULL
        // therefore compares equal to an empty string and is not rewritten as one.
        for (int i = 0; i < columns.size(); ++i)
            row.values.insert(columns[i], r.at(i + 1).isNull() ? QVariant(QString()) : r.at(i + 1));
        return row;
    };
    QList<StudentRow> out;
    if (!ids) {
        for (const QVariantList &r : db.rows(select + QStringLiteral(" ORDER BY STD_ID")))
            out << toRow(r);
        return out;
    }
    db::Statement st = db.prepare(select + QStringLiteral(" WHERE STD_ID = ?"));
    for (qint64 id : *ids) {
        // One prepared statement serves every id, so it is reset before the next id is bound, as
        // the previous turn may have left it standing on a row.
        st.reset();
        st.bind(1, id);
        if (st.step()) {
            QVariantList r;
            for (int i = 0; i < st.columnCount(); ++i)
                r << st.value(i);
            out << toRow(r);
        }
    }
    return out;
}

// Applies the rule to each row and returns how many rows had something to write. The rows must
// have been read with all columns the rule returns: a missing one compares as an invalid value and
// counts as changed even if the table already holds the result. One row can be both written and
// listed as refused, when one of its values is accepted and another is not.
int repairRows(db::Database &db, const curriculum::Cohort &cohort, const QList<StudentRow> &rows, const RowRule &rule,
               const QString &caption, core::Progress *progress, QList<RefusedRow> *refused)
{
    const QString table = cohort.table(QStringLiteral("Student"));
    // Remembers each column's kind, so that it is looked up once and not again for every row.
    QHash<QString, std::optional<core::ValueKind>> kinds;
    // QVariant calls an integer 5 and a double 5.0 equal, so the type is compared as well and a
    // value stored under another type is written anew.
    const auto differs = [](const QVariant &stored, const QVariant &value) {
        return stored != value || stored.typeId() != value.typeId();
    };
    QList<RowChange> changes;
    for (const StudentRow &r : rows) {
        const std::optional<QVariantMap> v = rule(r);
        if (!v)
            continue;
        // Only values that differ, as their column's reader reads them, are written.
        QVariantMap changed;
        QStringList refusals;
        for (auto it = v->cbegin(); it != v->cend(); ++it) {
            auto kind = kinds.constFind(it.key());
            if (kind == kinds.cend())
                kind = kinds.insert(it.key(), db::columnKindOf(table, it.key()));
            const db::ColumnValue read = db::ColumnReader(*kind, it.key()).read(it.value());
            const QVariant &stored = r.values.value(it.key());
            if (read.refused()) {
                // A refused value is reported only if it would have changed the row. One the row
                // already holds is passed over in silence.
                if (differs(stored, it.value()))
                    refusals << read.refusal();
            } else if (differs(stored, read.value())) {
                changed.insert(it.key(), read.value());
            }
        }
        // Rows without a difference stay out of the list, which keeps the returned count to rows
        // really changed.
        if (!changed.isEmpty())
            changes << RowChange{r.id, changed};
        if (refused && !refusals.isEmpty())
            *refused << RefusedRow{r.id, refusals.join(QLatin1Char('\n'))};
    }
    // Writing starts only after the rule has run on all rows, so an exception thrown by a rule
    // leaves the table as it was.
    applyChanges(db, cohort, changes, caption, progress);
    return int(changes.size());
}

// Returns empty text when nothing was refused, so the count of written rows is told only along
// with refusals.
QString refusedRowsReport(db::Database &db, const curriculum::Cohort &cohort, int written,
                          const QList<RefusedRow> &refused)
{
    if (refused.isEmpty())
        return {};
    QList<qint64> ids;
    for (const RefusedRow &r : refused)
        ids << r.id;
    QHash<qint64, QString> who;
    // The names are read from the table at this point, so they show any corrections already
    // written. The final simplified() closes the gaps that empty name parts leave.
    for (const StudentRow &s : readStudents(
             db, cohort,
             {QStringLiteral("LICENSE"), QStringLiteral("SNAME"), QStringLiteral("FNAME"), QStringLiteral("LNAME")},
             &ids))
        who.insert(s.id,
                   QStringLiteral("เลขประจำตัว %1 %2%3 %4")
                       .arg(s.text(QStringLiteral("LICENSE")).trimmed(), s.text(QStringLiteral("SNAME")).trimmed(),
                            s.text(QStringLiteral("FNAME")).trimmed(), s.text(QStringLiteral("LNAME")).trimmed())
                       .simplified());
    QStringList lines{QStringLiteral("แก้ไขข้อมูลแล้ว %1 รายการ").arg(written),
                      QStringLiteral("ไม่ได้แก้ไข %1 รายการ เพราะค่าใหม่ไม่ถูกต้อง กรุณาแก้ไขเอง").arg(refused.size())};
    for (const RefusedRow &r : refused)
        lines << who.value(r.id) + QStringLiteral(": ") + r.message;
    return lines.join(QLatin1Char('\n'));
}

// The first row supplies the book for every filled row and the starting bill number, 0 if that
// cannot be read, so the order of the rows decides the result. With onlyEmpty, byBook chooses
// whether a blank book or a blank bill marks a row to fill.
QList<RowChange> renumberPp1(const QList<StudentRow> &rows, bool onlyEmpty, bool byBook)
{
    QList<RowChange> out;
    if (rows.isEmpty())
        return out;
    const QString book = storedDocumentNumber(rows.first().text(QStringLiteral("NOBOOK")));
    qint64 n = documentNumber(rows.first().text(QStringLiteral("NOBILL"))).value_or(0);
    for (const StudentRow &r : rows) {
        const QString tested = r.text(byBook ? QStringLiteral("NOBOOK") : QStringLiteral("NOBILL"));
        const bool fill = !onlyEmpty || core::isBlankText(tested);
        if (fill)
            out << RowChange{r.id, {{QStringLiteral("NOBOOK"), book}, {QStringLiteral("NOBILL"), padded(n, 6)}}};
        // Skipped rows normally use up a number, so that a filled row gets the number of its
        // place: bills "5", "", "9", "" give the second row 000006 and the fourth 000008. When
        // blank books are being filled, skipped rows use none and the filled rows are numbered
        // without gaps.
        if (fill || !(byBook && onlyEmpty))
            ++n;
    }
    return out;
}

// Numbers only rows whose status is exactly kEnrolled, without padding. The start is read from the
// first row whatever its status, or is 1 if unreadable. Skipped rows use no number: starting at 7,
// an enrolled, a not enrolled and another enrolled row give 7, none and 8.
QList<RowChange> renumberPp2(const QList<StudentRow> &rows, bool onlyEmpty)
{
    QList<RowChange> out;
    if (rows.isEmpty())
        return out;
    qint64 n = documentNumber(rows.first().text(QStringLiteral("NoPP2"))).value_or(1);
    for (const StudentRow &r : rows) {
        if (r.text(QStringLiteral("Status")) != curriculum::kEnrolled)
            continue;
        if (onlyEmpty && !core::isBlankText(r.text(QStringLiteral("NoPP2"))))
            continue;
        out << RowChange{r.id, {{QStringLiteral("NoPP2"), QString::number(n)}}};
        ++n;
    }
    return out;
}

// Rewrites the number from its value, so "0012" becomes "00012" with fiveDigits and "12" without.
// Numbers of more than five digits stay whole.
std::optional<QString> formatLicense(const QString &license, bool fiveDigits)
{
    const std::optional<qint64> v = wholeNumber(license);
    if (!v)
        return std::nullopt;
    // Negative numbers are not padded, since the minus sign would take part in the width.
    if (fiveDigits && *v >= 0)
        return padded(*v, 5);
    return QString::number(*v);
}

namespace {

// Title and first name run together, with two spaces before the last name. Trimming removes those
// spaces again when the last name is empty.
QString personName(const QVariant &title, const QVariant &first, const QVariant &last)
{
    return (title.toString() + first.toString() + QStringLiteral("  ") + last.toString()).trimmed();
}

// A student row of a number that more than one row holds, with what it carries besides itself.
struct NumberRow {
    DuplicateRow row;
    QString person;  // first and last name and the digits of the identity number: one student's
    QString remarks; // STUDY and MEMO, trimmed; empty when both are blank
};

// The graded rows that go with each removal: those of a key that no remaining row holds.
void countGoingResults(db::Database &db, const curriculum::Cohort &cohort, QList<DuplicateRow> &removals)
{
    const QString table = cohort.quoted(QStringLiteral("Student"));
    QHash<QString, int> removedPerKey;
    QStringList keys;
    for (const DuplicateRow &d : std::as_const(removals)) {
        if (!removedPerKey.contains(d.sclink))
            keys << d.sclink;
        ++removedPerKey[d.sclink];
    }
    QStringList gone;
    // A key is gone only if the table holds exactly as many rows of it as are to be removed. With
    // two rows in the table and one removal, 2 differs from 1, the key lives on and its removal
    // counts 0 graded rows.
    for (const QString &k : std::as_const(keys))
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SCLINK = ?").arg(table), {k}).toInt() == removedPerKey[k])
            gone << k;
    const QHash<QString, int> counts = curriculum::resultRowCounts(db, cohort, gone);
    for (DuplicateRow &d : removals)
        d.resultRows = counts.value(d.sclink);
}

// The keys of the cohort whose photo row holds a picture.
QSet<QString> keysWithPhoto(db::Database &db, const curriculum::Cohort &cohort)
{
    QSet<QString> out;
    const QString table = cohort.table(QStringLiteral("Student_SubPicture"));
    if (!db.tableExists(table))
        return out;
    QStringList pictures;
    // Picture columns are found by their prefix in any letter case, so the table may have any
    // number of them. One that is not NULL is enough for the key to count.
    for (const QString &c : db.columns(table))
        if (c.startsWith(QLatin1String("Pic"), Qt::CaseInsensitive))
            pictures << db::quoteIdent(c) + QStringLiteral(" IS NOT NULL");
    // Without such a column the WHERE clause below would be empty.
    if (pictures.isEmpty())
        return out;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT DISTINCT SCLINK FROM %1 WHERE %2")
                                             .arg(db::quoteIdent(table), pictures.join(QStringLiteral(" OR ")))))
        out.insert(r.value(0).toString());
    return out;
}

// One student's rows of one number, in storage order, parted into the rows to remove and those
// to keep. The row kept is the last whose key carries grades or a photo, else the last with
// remarks, else the last row. Another row stays too when removing it would lose what it alone
// carries: grades or a photo under a key no kept row holds, or remarks no kept row has.
void partStudentRows(const QList<NumberRow> &rows, const QSet<QString> &keysWithData, QList<DuplicateRow> &removals,
                     QList<DuplicateRow> &kept)
{
    // There must be at least one row, or this index would be -1. The last row is the fallback when
    // none carries data or remarks.
    qsizetype first = rows.size() - 1;
    const auto lastWhere = [&rows](const std::function<bool(const NumberRow &)> &holds) -> qsizetype {
        for (qsizetype i = rows.size() - 1; i >= 0; --i)
            if (holds(rows[i]))
                return i;
        return -1;
    };
    if (const qsizetype withData = lastWhere([&](const NumberRow &r) { return keysWithData.contains(r.row.sclink); });
        withData >= 0)
        first = withData;
    else if (const qsizetype withRemarks = lastWhere([](const NumberRow &r) { return !r.remarks.isEmpty(); });
             withRemarks >= 0)
        first = withRemarks;
    QList<const NumberRow *> keeping{&rows[first]};
    // Example: rows A, B and C have keys k1, k2 and k1, only k1 carries grades, and there are no
    // remarks. C is kept as the last row with data, B goes because its key carries nothing, and A
    // goes because C already holds k1.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        if (i == first)
            continue;
        const NumberRow &r = rows[i];
        // Blank remarks count as held from the start, since removing them loses nothing.
        bool keyHeld = false, remarksHeld = r.remarks.isEmpty();
        for (const NumberRow *k : std::as_const(keeping)) {
            keyHeld |= k->row.sclink == r.row.sclink;
            remarksHeld |= k->remarks == r.remarks;
        }
        if ((keysWithData.contains(r.row.sclink) && !keyHeld) || !remarksHeld)
            keeping << &r;
        else
            removals << r.row;
    }
    // The preferred row was put in first and the others were added from the back, so id order is
    // restored here. The caller relies on it when it takes the last kept row to stand for the
    // person.
    std::sort(keeping.begin(), keeping.end(),
              [](const NumberRow *a, const NumberRow *b) { return a->row.id < b->row.id; });
    for (const NumberRow *k : std::as_const(keeping))
        kept << k->row;
}

} // namespace

// Changes nothing in the database. One number can land in several lists: if two rows belong to one
// student and a third to another, a spare row of the first goes to removals while the two students
// also form a conflict.
DuplicateFindings findDuplicateStudents(db::Database &db, const curriculum::Cohort &cohort)
{
    const QString table = cohort.quoted(QStringLiteral("Student"));
    // Numbers are compared as their reader reads them: "๐๐๑๒", "0012" and "12" pasted with a
    // no-break space are one number.
    QStringList numbers; // keys of the numbers, in the order of their first row
    QHash<QString, QList<NumberRow>> rowsOfNumber;
    for (const QVariantList &r :
         db.rows(QStringLiteral("SELECT STD_ID, SCLINK, LICENSE, SNAME, FNAME, LNAME, IDCODE, STUDY, MEMO "
                                "FROM %1 WHERE LICENSE IS NOT NULL ORDER BY STD_ID")
                     .arg(table))) {
        // Rows with a blank number are left out, otherwise all students without a number would
        // look like duplicates of one another.
        const QString number = core::studentNumberKey(r.at(2).toString());
        if (number.isEmpty())
            continue;
        if (!rowsOfNumber.contains(number))
            numbers << number;
        // The title is not part of the person key, so the same student entered under two titles is
        // still one person. Line breaks between the parts keep "ab" with "c" apart from "a" with
        // "bc", and the outer trim of the remarks removes the separator when both are blank.
        rowsOfNumber[number] << NumberRow{
            {r.at(0).toLongLong(), r.at(1).toString(), r.at(2).toString(), personName(r.at(3), r.at(4), r.at(5)),
             r.at(6).toString(), 0},
            r.at(4).toString().trimmed() + QLatin1Char('\n') + r.at(5).toString().trimmed() + QLatin1Char('\n') +
                core::digitsOf(r.at(6).toString()),
            (r.at(7).toString().trimmed() + QLatin1Char('\n') + r.at(8).toString().trimmed()).trimmed()};
    }
    // Keys that carry grades or a photo.
    QStringList shared;
    // Only keys of repeated numbers are gathered, so grades are not counted for the rest of the
    // cohort.
    for (const QString &number : std::as_const(numbers))
        if (rowsOfNumber[number].size() > 1)
            for (const NumberRow &r : rowsOfNumber[number])
                shared << r.row.sclink;
    QSet<QString> keysWithData = keysWithPhoto(db, cohort);
    const QHash<QString, int> graded = curriculum::resultRowCounts(db, cohort, shared);
    for (auto it = graded.cbegin(); it != graded.cend(); ++it)
        if (it.value() > 0)
            keysWithData.insert(it.key());

    DuplicateFindings out;
    for (const QString &number : std::as_const(numbers)) {
        const QList<NumberRow> &rows = rowsOfNumber[number];
        if (rows.size() < 2)
            continue;
        // Per person (in the order of his first row), his rows in storage order.
        QStringList persons;
        QHash<QString, QList<NumberRow>> rowsOfPerson;
        for (const NumberRow &r : rows) {
            const QString &person = r.person;
            if (!rowsOfPerson.contains(person))
                persons << person;
            rowsOfPerson[person] << r;
        }
        // Takes one row per person, so more than one entry at the end means that different people
        // share the number.
        QList<DuplicateRow> kept;
        for (const QString &person : std::as_const(persons)) {
            QList<DuplicateRow> his;
            partStudentRows(rowsOfPerson[person], keysWithData, out.removals, his);
            // Several rows left for one person means that each holds something the others lack, so
            // they are reported for merging by hand.
            if (his.size() > 1)
                out.held << his;
            kept << his.last();
        }
        if (kept.size() > 1)
            out.conflicts << kept;
    }
    std::sort(out.removals.begin(), out.removals.end(),
              [](const DuplicateRow &a, const DuplicateRow &b) { return a.id < b.id; });
    // Must wait until the removals of every number are known, because a key disappears only when
    // all of its rows are among them.
    countGoingResults(db, cohort, out.removals);
    return out;
}

QString duplicateRemovalQuestion(const DuplicateFindings &findings)
{
    int graded = 0;
    QStringList lines;
    for (const DuplicateRow &d : findings.removals) {
        graded += d.resultRows;
        lines << QStringLiteral("เลขประจำตัว %1  %2  ผลการเรียน %3 รายการ").arg(d.license.trimmed(), d.name).arg(d.resultRows);
    }
    // The student lines are joined on after the placeholders are filled, so a percent sign in a
    // name cannot be taken for one.
    return QStringLiteral("พบนักเรียนที่บันทึกซ้ำ จะลบข้อมูลซ้ำ %1 รายการ พร้อมผลการเรียน %2 รายการ\n")
               .arg(findings.removals.size())
               .arg(graded) +
           lines.join(QLatin1Char('\n')) + QStringLiteral("\nต้องการลบข้อมูลซ้ำหรือไม่");
}

// Returns empty text when there are neither conflicts nor held rows. Each group shows the number
// as its first row spells it, though the other rows may write it differently.
QString duplicateConflictReport(const DuplicateFindings &findings)
{
    QStringList lines;
    if (!findings.conflicts.isEmpty()) {
        lines << QStringLiteral("เลขประจำตัวนักเรียนต่อไปนี้ใช้ซ้ำกับนักเรียนต่างคนกัน ไม่ได้ลบ กรุณาแก้ไข");
        for (const QList<DuplicateRow> &group : findings.conflicts) {
            QStringList names;
            for (const DuplicateRow &d : group)
                names << d.name;
            lines << QStringLiteral("เลขประจำตัว %1: %2")
                         .arg(group.first().license.trimmed(), names.join(QStringLiteral(", ")));
        }
    }
    if (!findings.held.isEmpty()) {
        if (!lines.isEmpty())
            lines << QString();
        lines << QStringLiteral("นักเรียนต่อไปนี้บันทึกซ้ำ แต่แต่ละแถวมีผลการเรียน รูปถ่าย หรือหมายเหตุของตนเอง ไม่ได้ลบ "
                                "กรุณารวมข้อมูลไว้แถวเดียวแล้วลบแถวที่เหลือ");
        // The keys are listed because number and name can be the same on all of these rows and
        // would not tell them apart.
        for (const QList<DuplicateRow> &rows : findings.held) {
            QStringList keys;
            for (const DuplicateRow &d : rows)
                keys << d.sclink;
            lines << QStringLiteral("เลขประจำตัว %1  %2 (รหัส %3)")
                         .arg(rows.first().license.trimmed(), rows.first().name, keys.join(QStringLiteral(", ")));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

// Deletes by the row ids in the findings and leaves conflicts and held rows alone. Only rows that
// deleteStudentRow confirms are returned, and if it throws, neither the commit nor the return is
// reached.
QList<RemovedStudent> removeDuplicateStudents(db::Database &db, const curriculum::Cohort &cohort,
                                              const DuplicateFindings &findings, core::Progress *progress)
{
    QList<RemovedStudent> removed;
    db::Transaction tx(db);
    walk(progress, kCaption, int(findings.removals.size()), [&](int i) {
        const DuplicateRow &d = findings.removals[i];
        if (deleteStudentRow(db, cohort, d.id))
            removed << RemovedStudent{d.sclink, d.license, d.name};
    });
    tx.commit();
    return removed;
}

// Turns day/month/year into day, Thai month name and Buddhist year. Both slashes are required, and
// the day is copied as it stands without a check.
std::optional<QString> enrolmentDate(const QString &start)
{
    if (start.isEmpty())
        return std::nullopt;
    const int first = start.indexOf(QLatin1Char('/'));
    const int second = first < 0 ? -1 : start.indexOf(QLatin1Char('/'), first + 1);
    if (second < 0)
        return std::nullopt;
    const std::optional<qint64> month = wholeNumber(start.mid(first + 1, second - first - 1));
    // Reads up to ten characters after the second slash, so a time following the year, as in "2550
    // 10:00", makes the whole date unreadable.
    const std::optional<qint64> year = wholeNumber(start.mid(second + 1, 10));
    if (!month || !year)
        return std::nullopt;
    qint64 y = *year;
    // Years below 2400 are taken as Christian era, 2007 becoming 2550. Years above 2642 are taken
    // as converted twice, 3093 becoming 2550. Those from 2400 to 2642 stay.
    if (y < 2400)
        y += 543;
    else if (y > 2642)
        y -= 543;
    return start.left(first) + QLatin1Char(' ') + core::thaiMonthName(int(*month)) + QLatin1Char(' ') + padded(y, 4);
}

// Brings a year into the Buddhist era with narrower bounds than enrolmentDate: 3093 and 2007 both
// become "2550", while 2500 to 2600 come back exactly as stored, so repairRows finds no difference
// from the rule itself.
std::optional<QString> birthYear(const QString &byear)
{
    const std::optional<qint64> y = wholeNumber(byear);
    if (!y)
        return std::nullopt;
    if (*y > 2600)
        return padded(*y - 543, 4);
    if (*y < 2500)
        return padded(*y + 543, 4);
    return byear;
}

std::optional<QString> sexOfTitle(const QString &title)
{
    static const struct {
        const char *title, *sex;
    } table[] = {{"เด็กชาย", "ชาย"}, {"นาย", "ชาย"},   {"เด็กหญิง", "หญิง"}, {"นางสาว", "หญิง"},
                 {"นาง", "หญิง"},    {"ด.ช.", "ชาย"}, {"ด.ญ.", "หญิง"}};
    // The whole title must match, so "นาง" is not found inside "นางสาว" and the order of the table
    // does not matter. An unlisted title gives nothing.
    const QString t = core::trimControl(title);
    for (const auto &e : table)
        if (t == QString::fromUtf8(e.title))
            return QString::fromUtf8(e.sex);
    return std::nullopt;
}

// Picks the title by sex and by age on the given date, and gives nothing if any part of the birth
// date is unreadable.
std::optional<QString> titleFromAge(const QString &sex, const QString &bdate, const QString &bmonth, const QString &byear,
                                    const QDate &date)
{
    // The sex as its reader reads it: one stored with a pasted blank around it is still a sex.
    const QString read = core::lineText(sex);
    const bool male = read == QStringLiteral("ชาย");
    const bool female = read == QStringLiteral("หญิง");
    if (!male && !female)
        return std::nullopt;
    const std::optional<qint64> day = wholeNumber(bdate);
    const std::optional<qint64> year = wholeNumber(byear);
    const int month = core::monthOfThaiName(bmonth);
    if (!day || !year || month == 0)
        return std::nullopt;
    // The stored year is Buddhist, so 2550 becomes 2007 for QDate. An impossible day, such as 31
    // February, makes the date invalid and ends here.
    const QDate birth(int(*year - 543), month, int(*day));
    if (!birth.isValid())
        return std::nullopt;
    const QString age = core::ageText(birth, date);
    // Only the first word of the age text is used, as the full years.
    const std::optional<qint64> years = wholeNumber(age.section(QLatin1Char(' '), 0, 0));
    if (!years)
        return std::nullopt;
    // The fifteenth birthday is the border: 14 gives a child's title, 15 an adult's.
    if (*years < 15)
        return male ? QStringLiteral("เด็กชาย") : QStringLiteral("เด็กหญิง");
    return male ? QStringLiteral("นาย") : QStringLiteral("นางสาว");
}

QString codeWithoutBlanks(const QString &code)
{
    // Every blank, also a no-break or zero-width space pasted inside the code.
    QString out = core::trimControl(code);
    out.removeIf([](QChar c) { return core::blanksBesideControls().contains(c); });
    return out;
}

// Lists table suffixes, subjects first and activities last, with the shared and older tables
// between. Three grades with two term tables each give 6 + 1 + 6 = 13 suffixes, and six more where
// the level also cleans the older tables. A listed table need not exist, so callers must check.
QStringList subjectCodeTables(const curriculum::Cohort &cohort)
{
    const school::Level &lvl = cohort.shellLevel();
    QStringList out;
    for (bool activity : {false, true}) {
        for (int g = 1; g <= lvl.gradeCount(); ++g)
            for (int t = 1; t <= lvl.termTables(); ++t)
                out << lvl.subjectSuffix(g, t, activity);
        if (!activity) {
            out << QStringLiteral("Edu_AB");
            if (ClassLevel::of(lvl).cleansOlderSubjectTables)
                for (int g = 1; g <= 6; ++g)
                    out << QStringLiteral("Edu_%1B").arg(g);
        }
    }
    return out;
}

// Cleans all tables in one transaction, so a failure in a later table also keeps the earlier ones
// from being committed. Returns the number of rows changed over all tables.
int removeBlanksFromSubjectCodes(db::Database &db, const curriculum::Cohort &cohort, core::Progress *progress)
{
    db::Transaction tx(db);
    int changed = 0;
    for (const QString &suffix : subjectCodeTables(cohort)) {
        const QString name = cohort.table(suffix);
        if (!db.tableExists(name))
            continue;
        const QString table = db::quoteIdent(name);
        const std::optional<core::ValueKind> kind = db::columnKindOf(name, QStringLiteral("EDCODE"));
        // The rows are fetched in full before the first update, so the table is not being read
        // while it is changed.
        const QList<QVariantList> rows =
            db.rows(QStringLiteral("SELECT STD_ID, EDCODE FROM %1 WHERE EDCODE IS NOT NULL ORDER BY STD_ID").arg(table));
        walk(progress, kCaption + name, int(rows.size()), [&](int i) {
            const QString code = rows[i].at(1).toString();
            // Stored as the code's reader reads it (Thai digits as Arabic ones).
            const QString clean =
                db::readColumnValue(kind, QStringLiteral("EDCODE"), codeWithoutBlanks(code)).toString();
            // Comparing with the stored text means that codes already in order are neither written
            // nor counted.
            if (clean != code) {
                db.exec(QStringLiteral("UPDATE %1 SET EDCODE = ? WHERE STD_ID = ?").arg(table), {clean, rows[i].at(0)});
                ++changed;
            }
        });
    }
    tx.commit();
    return changed;
}

} // namespace classwin
