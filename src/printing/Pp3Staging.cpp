/*
 * Copies the enrolled students of a cohort into FrxStudent in a chosen order, counts them by sex,
 * tops the list up with blank rows and works out one approval date for it. The staging appends, so
 * the work table has to be emptied beforehand; the blank rows must come after the students,
 * because row order is print order. The approval date is taken from the staged rows, not from the
 * student table, and so can be asked for only once staging has committed. The list of students
 * left out goes the other way and reads the student table directly, since those students never
 * reach FrxStudent.
 */
#include "printing/Pp3Staging.h"

#include "core/Feedback.h"
#include "core/TextNumber.h"
#include "core/ThaiDate.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "curriculum/Cohort.h"
#include "db/ColumnKinds.h"
#include "db/Database.h"
#include "printing/Pp1WorkTables.h"
#include "school/StoredValueNote.h"

#include <QMap>

namespace printing {

namespace {
const QString Boy = QStringLiteral("ชาย");
const QString Girl = QStringLiteral("หญิง");
} // namespace

QString pp3OrderText(int modalResult, const QString &listOrder)
{
    // Pp3ByStudentNumber has no case of its own: 100 and any value not listed both end in the
    // default, so a result such as 0 still gives a usable order.
    switch (modalResult) {
    case Pp3ByPp1Number:
        return QStringLiteral("length(NoBook), NoBook , length(NoBill), NoBill");
    case Pp3ByIdCode:
        return QStringLiteral("length(IDCODE), IDCODE");
    case Pp3AsListed:
        return listOrder;
    default:
        return QStringLiteral("length(License), License");
    }
}

Pp3Counts stagePp3Students(db::Database &db, const school::Level &level, const QString &cohortYear, const QString &sortBy,
                     const QString &finish, core::Progress *progress)
{
    core::Progress quiet;
    core::Progress &p = progress ? *progress : quiet;
    const QString source = level.tableName(cohortYear, QStringLiteral("Student"));
    QString where = QStringLiteral(" WHERE STATUS = ?");
    QVariantList values{curriculum::kEnrolled};
    if (finish.trimmed() != QLatin1String("All")) {
        where += QStringLiteral(" AND Finish = ?");
        values << finish.trimmed();
    }
    const QString order = QStringLiteral(" ORDER BY ")
                          + (sortBy.trimmed().isEmpty() ? QStringLiteral("length(License) , License") : sortBy);
    // The students chosen from the stored rows, ordered by their values as their columns' readers
    // read them (a number kept in Thai digits, "๙", among the Arabic ones: before "10").
    QList<QVariantList> chosen;
    {
        // The copies live only within this block. The inner SELECT applies the WHERE to the stored
        // rows in main, while the outer one sorts the same rowids by the values in temp. Only
        // rowids are kept, so the converted values decide the order and never reach the work
        // table.
        const db::ReadCopies read(db, {source});
        chosen = db.rows(QStringLiteral("SELECT rowid FROM temp.%1 WHERE rowid IN (SELECT rowid FROM main.%1%2)%3")
                             .arg(db::quoteIdent(source), where, order),
                         values);
    }

    // The block above has to be closed by now: SQLite resolves an unqualified table name to temp
    // before main, and the query below means the stored table.
    db::Transaction tx(db);
    // The sex as its text reads, pasted blanks around it dropped.
    const QList<QVariantList> sexes =
        db.rows(QStringLiteral("SELECT SEX FROM %1%2").arg(db::quoteIdent(source), where), values);
    p.begin(QStringLiteral("กำลังสร้าง ข้อมูลการพิมพ์"), int(sexes.size()));
    Pp3Counts n;
    // A student whose SEX is neither word raises only `all`, so boys + girls can be less than all.
    for (const QVariantList &r : sexes) {
        const QString sex = core::trimControl(r.value(0).toString());
        n.boys += sex == Boy;
        n.girls += sex == Girl;
        ++n.all;
        p.setValue(n.all);
    }
    // The work table numbers its rows itself, so its row order is the order of staging.
    const QString list = sharedStudentColumns(db, level, cohortYear);
    // One INSERT per rowid keeps the order of `chosen`. The same column list serves both sides, so
    // values are matched by name and not by position.
    db::Statement copy(db,
                       QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM main.%3 WHERE rowid = ?")
                           .arg(db::quoteIdent(FrxStudent), list, db::quoteIdent(source)));
    for (const QVariantList &r : std::as_const(chosen)) {
        copy.reset();
        copy.clearBindings();
        copy.bind(1, r.value(0));
        copy.exec();
    }
    readStagedNumbers(db);
    tx.commit();
    p.end();
    return n;
}

QList<LeftOutStudent> pp3LeftOut(db::Database &db, const school::Level &level, const QString &cohortYear)
{
    QList<LeftOutStudent> out;
    const QString source = db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Student")));
    // NULL needs its own test, because in SQL NULL <> 'x' is not true and those students would
    // vanish from the result. The rowid settles the order of equal or missing student numbers.
    for (const QVariantList &r :
         db.rows(QStringLiteral(
                     "SELECT ifnull(SNAME, ''), ifnull(FNAME, ''), ifnull(LNAME, ''), trim(ifnull(LICENSE, '')), "
                     "ifnull(STATUS, '') FROM %1 WHERE STATUS IS NULL OR STATUS <> ? "
                     "ORDER BY length(License), License, rowid")
                     .arg(source),
                 {curriculum::kEnrolled})) {
        const QString name = school::studentLabel(r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                                  r.value(3).toString());
        const QString status = r.value(4).toString();
        // The status keeps its blanks, since a trailing one is enough to fail the exact match and
        // is then the very reason to show.
        out.append({name, status.trimmed().isEmpty() ? QStringLiteral("(ว่าง)") : status});
    }
    return out;
}

std::optional<QDate> approvalDateOfText(const QString &text)
{
    // The leading word is cut by its length, six UTF-16 units with the vowel and tone marks
    // counted, and what follows goes to the date reader.
    QString t = core::trimControl(text);
    if (t.startsWith(QStringLiteral("วันที่")))
        t = t.mid(6);
    const std::optional<core::ThaiDateParts> parts = core::readWrittenDate(t, core::DateYear::Buddhist);
    if (!parts)
        return std::nullopt;
    return core::dateOfParts(parts->day, parts->month, parts->year);
}

Pp3Approval pp3Approval(db::Database &db, const QDate &today)
{
    Pp3Approval out;
    // Counts the holders of each date. The key order, earliest first, is what the choice of `best`
    // below relies on.
    QMap<QDate, int> held;
    for (const QVariantList &r :
         db.rows(QStringLiteral("SELECT ifnull(Finish, ''), ifnull(SNAME, ''), ifnull(FNAME, ''), ifnull(LNAME, ''), "
                                "ifnull(LICENSE, '') FROM %1 WHERE trim(ifnull(SCLINK, '')) <> '' ORDER BY rowid")
                     .arg(db::quoteIdent(FrxStudent)))) {
        const QString finish = r.value(0).toString();
        if (core::isBlankText(finish))
            continue;
        if (const std::optional<QDate> d = approvalDateOfText(finish)) {
            ++held[*d];
            continue;
        }
        out.notes << school::storedValueNote(school::studentLabel(r.value(1).toString(), r.value(2).toString(),
                                                                  r.value(3).toString(), r.value(4).toString()),
                                             QStringLiteral("วันอนุมัติการจบ"), finish.trimmed(),
                                             QStringLiteral("ไม่ใช่วันที่ที่มีจริง เช่น 31 มีนาคม 2567"),
                                             QStringLiteral("ไม่นำมาใช้เป็นวันอนุมัติของรายงาน"));
    }
    // Dates come in ascending order and >= lets a later one replace an equal count: 31 March with
    // 10 and 5 April with 10 gives 5 April, while 10 against 3 keeps 31 March.
    std::optional<QDate> best;
    for (auto it = held.cbegin(); it != held.cend(); ++it)
        if (!best || it.value() >= held.value(*best))
            best = it.key();
    if (best)
        out.date = *best;
    else if (out.notes.isEmpty())
        out.date = today;
    else
        out.notes << QStringLiteral("ไม่มีนักเรียนคนใดมีวันอนุมัติการจบที่อ่านได้ จึงเว้นวันที่อนุมัติว่างไว้");
    return out;
}

int pp3Padding(int count)
{
    // 50 students leave a rest of 2 and need 22 blank rows. A rest of 0 must give 0 and not 24, or
    // a full sheet would be followed by an empty one.
    const int rest = count % Pp3RowsPerSheet;
    return rest == 0 ? 0 : Pp3RowsPerSheet - rest;
}

void appendBlankStudents(db::Database &db, int rows)
{
    // A list that already fills its sheets opens no transaction.
    if (rows <= 0)
        return;
    db::Transaction tx(db);
    db::Statement st(db, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(db::quoteIdent(FrxStudent)));
    for (int i = 0; i < rows; ++i) {
        st.reset();
        st.exec();
    }
    tx.commit();
}

} // namespace printing
