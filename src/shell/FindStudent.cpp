/*
 * Looks for a text in the student table of each cohort and collects the matches in the temporary
 * table TempStudent, which is the only state shared between the two steps. searchStudents rebuilds
 * that table and foundStudents reads it back, so both need the same database connection.
 * cohortClassIn decides which room and number columns are read for a cohort.
 */
#include "shell/FindStudent.h"

#include "core/TextNumber.h"
#include "core/Trim.h"
#include "core/ValueReaders.h"
#include "db/Database.h"
#include "school/Level.h"
#include "school/TableEngine.h"

namespace shell {

using namespace school;

namespace {

// The temp. prefix keeps the DROP away from a table of the same name in the main database. STD_ID
// numbers the rows as they are inserted, and foundStudents sorts by it.
const QString kCreate = QStringLiteral(
    "DROP TABLE IF EXISTS temp.TempStudent;"
    "CREATE TEMPORARY TABLE TempStudent ("
    " IDCODE varchar(40) default NULL,"
    " LICENSE varchar(20) default NULL,"
    " SCLINK varchar(20) default NULL,"
    " CalName varchar(250) default NULL,"
    " SCYEAR varchar(4) default NULL,"
    " Class varchar(5) default NULL,"
    " Room varchar(5) default NULL,"
    " No decimal(18,2) default 0,"
    " STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)");

} // namespace

// A class matches when its offset equals cohort year minus academic year: cohort 2558 in academic
// year 2561 needs offset -3. The fallback takes the last class, so the level must have at least
// one.
CohortClass cohortClassIn(const Level &level, int cohortYear, int academicYear)
{
    const QList<ClassInfo> classes = level.classes();
    for (const ClassInfo &c : classes) {
        if (c.offset == cohortYear - academicYear) {
            const QString ending = gradeColumnEnding(c.text);
            return {c.text, QStringLiteral("Room") + ending, QStringLiteral("No_") + ending};
        }
    }
    return {classes.last().text, QString(), QString()};
}

int searchStudents(db::Database &db, const QString &text, int academicYear)
{
    // -1 tells "nothing searched" from 0, "nothing found", and the previous TempStudent stays.
    if (text.isEmpty())
        return -1;
    // The text as typed, and as the readers store a number: with Arabic digits, and an identity
    // number without the blanks and dashes between its groups. Blanks a paste brought around
    // the text (a zero-width or no-break space) are no part of it.
    const QString typed = core::trimControl(text);
    QStringList patterns{db::likeContains(typed)};
    // A reading that is empty or gives a pattern already listed is skipped, so there are one to
    // three patterns. Typing ๑๒๓ adds one for 123.
    for (const QString &r : {core::arabicDigits(typed), core::nationalIdDigits(typed)})
        if (const QString p = db::likeContains(r); !r.isEmpty() && !patterns.contains(p))
            patterns << p;
    db::Transaction tx(db); // a failing search leaves even TempStudent as it was
    db.execScript(kCreate);
    int found = 0;
    // The order of this loop becomes the order of the results, through STD_ID.
    for (const CohortRef &cohort : findCohorts(db)) {
        const QString table = cohort.level->tableName(cohort.year, QStringLiteral("Student"));
        QStringList have = db.columns(table);
        for (QString &c : have)
            c = c.toUpper();
        // An older table may lack a column; it then reads as NULL instead of failing the search.
        auto col = [&](const QString &name) {
            return have.contains(name.toUpper()) ? db::quoteIdent(name) : QStringLiteral("NULL");
        };
        const CohortClass cls = cohortClassIn(*cohort.level, cohort.year, academicYear);
        // '-' marks a cohort outside its level that year, while NULL means that the class is known
        // but the table lacks its room column.
        const QString room = cls.roomColumn.isEmpty() ? QStringLiteral("'-'") : col(cls.roomColumn);
        const QString number = cls.numberColumn.isEmpty() ? QStringLiteral("NULL") : col(cls.numberColumn);
        QStringList where;
        // Only columns the table has are tested, each against each pattern. The text itself never
        // enters the SQL, only the parameter names :pattern0, :pattern1 and so on.
        for (const char *c : {"LICENSE", "IDCODE", "Sname", "Fname", "Lname"})
            if (have.contains(QString::fromLatin1(c).toUpper()))
                for (qsizetype p = 0; p < patterns.size(); ++p)
                    where << QStringLiteral("(%1 LIKE :pattern%2%3)")
                                 .arg(db::quoteIdent(QString::fromLatin1(c)))
                                 .arg(p)
                                 .arg(db::likeEscape());
        // With none of the searched columns there is no condition to put after WHERE, so the table
        // is passed over.
        if (where.isEmpty())
            continue;
        // A missing title or last name (a student just added) leaves the rest of the name shown.
        const QString sql =
            QStringLiteral("INSERT INTO temp.TempStudent (IDCODE, LICENSE, SCLINK, CalName, SCYEAR, Class, Room, No) "
                           "SELECT %1, %2, %3, ifnull(%4,'') || ifnull(%5,'') || ' ' || ifnull(%6,''), :year, :class, %7, %8 FROM %9 WHERE %10")
                .arg(col(QStringLiteral("IDCODE")), col(QStringLiteral("LICENSE")), col(QStringLiteral("SCLINK")),
                     col(QStringLiteral("Sname")), col(QStringLiteral("Fname")), col(QStringLiteral("Lname")), room,
                     number, db::quoteIdent(table))
                .arg(where.join(QStringLiteral(" OR ")));
        // The first arg call fills %1 to %9 together; the second then fills the lowest marker
        // left, %10.
        db::Statement st = db.prepare(sql);
        // Several columns share a parameter name, so one bind for each pattern serves them all.
        for (qsizetype p = 0; p < patterns.size(); ++p)
            st.bind(QStringLiteral(":pattern%1").arg(p), patterns[p]);
        st.bind(QStringLiteral(":year"), yearText(cohort.year));
        st.bind(QStringLiteral(":class"), cls.className);
        found += st.exec();
    }
    tx.commit();
    return found;
}

QList<FoundStudent> foundStudents(db::Database &db)
{
    QList<FoundStudent> out;
    // Before the first search the table does not exist, and selecting from it would fail.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE type='table' AND name='TempStudent'")).isValid())
        return out;
    db::Statement st = db.prepare(QStringLiteral(
        "SELECT IDCODE, LICENSE, SCLINK, CalName, SCYEAR, Class, Room, No FROM temp.TempStudent ORDER BY STD_ID"));
    // NULL texts become empty strings here, but the number stays a QVariant so that NULL remains
    // distinct from 0.
    while (st.step())
        out.append({st.value(0).toString(), st.value(1).toString(), st.value(2).toString(), st.value(3).toString(),
                    st.value(4).toString(), st.value(5).toString(), st.value(6).toString(), st.value(7)});
    return out;
}

} // namespace shell
