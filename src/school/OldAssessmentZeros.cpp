/*
 * Finds student rows whose assessment columns are all 0 and, after one question to the user, sets
 * those columns to NULL. allZeroSql builds the row condition from the columns a table really has,
 * and find, countAmong and clear all select by it, so they agree on which rows are meant.
 * offerOnce drives the sequence: check the marker setting, find, ask, clear, then write the
 * marker. The order matters, because an exception from clear must leave the marker unwritten.
 */
#include "school/OldAssessmentZeros.h"

#include "core/Feedback.h"
#include "db/Database.h"
#include "school/Catalogue.h"
#include "school/Log.h"
#include "school/Settings.h"
#include "school/TableEngine.h"

#include <QDate>
#include <QSet>

namespace school {

namespace {

const QString MarkerZone = QStringLiteral("DATABASE");
const QString MarkerKey = QStringLiteral("UnassessedZeros");
// The question names at most this many cohorts; the rest are summed on one line.
constexpr int ListedGroups = 20;

// Tries the level's classes in turn and returns the first whose cohort year, reckoned from the
// academic year, equals the cohort; empty when no class matches, for example a cohort that has
// left the level.
QString classOf(const Level &level, int cohort, int academicYear)
{
    for (const QString &c : level.classTexts())
        if (cohortYear(c, academicYear) == cohort)
            return c;
    return {};
}

} // namespace

QString OldAssessmentZeros::allZeroSql(const QString &table) const
{
    // Names are folded to upper case, so a table whose columns are spelled in another case still
    // matches the catalogue's list.
    QSet<QString> have;
    for (const QString &c : m_db.columns(table))
        have.insert(c.toUpper());
    QStringList terms;
    for (const QString &c : assessmentColumns())
        if (have.contains(c.toUpper()))
            terms << db::quoteIdent(c) + QStringLiteral(" = 0");
    // A NULL never satisfies "= 0", so a single unassessed term keeps a row out of the condition.
    // The result is empty when the table has none of the columns, and callers must test for that
    // before putting it after WHERE.
    return terms.join(QStringLiteral(" AND "));
}

QList<ZeroAssessmentGroup> OldAssessmentZeros::find(int academicYear) const
{
    QList<ZeroAssessmentGroup> out;
    for (const CohortRef &c : findCohorts(m_db)) {
        const QString table = c.level->tableName(c.year, QStringLiteral("Student"));
        const QString zero = allZeroSql(table);
        if (zero.isEmpty())
            continue;
        const int n = m_db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(db::quoteIdent(table), zero)).toInt();
        if (n > 0)
            out.append({*c.level, c.year, classOf(*c.level, c.year, academicYear), n});
    }
    return out;
}

int OldAssessmentZeros::countAmong(const Level &level, int cohortYear, const QStringList &sclinks) const
{
    const QString table = level.tableName(cohortYear, QStringLiteral("Student"));
    // The table is checked first because this cohort comes from the caller, not from findCohorts,
    // and may have no student table.
    if (sclinks.isEmpty() || !m_db.tableExists(table))
        return 0;
    const QString zero = allZeroSql(table);
    if (zero.isEmpty())
        return 0;
    db::Statement st(m_db, QStringLiteral("SELECT count(*) FROM %1 WHERE trim(SCLINK) = ? AND %2").arg(db::quoteIdent(table), zero));
    int n = 0;
    // The set drops repeated links, so a student listed twice is counted once.
    for (const QString &s : QSet<QString>(sclinks.cbegin(), sclinks.cend())) {
        st.reset();
        st.bind(1, s.trimmed());
        // Adds at most 1 per link: the result counts students, even if two rows share one SCLINK.
        if (st.step())
            n += st.value(0).toInt() > 0 ? 1 : 0;
    }
    return n;
}

int OldAssessmentZeros::clear()
{
    int n = 0;
    db::Transaction tx(m_db);
    // Walks the cohorts afresh instead of taking the groups shown in the question, so it also
    // covers those summed on the last line.
    for (const CohortRef &c : findCohorts(m_db)) {
        const QString table = c.level->tableName(c.year, QStringLiteral("Student"));
        const QString zero = allZeroSql(table);
        if (zero.isEmpty())
            continue;
        QStringList set;
        // Uses the table's own column names. The list cannot be empty here, since a non-empty
        // condition means at least one column matched.
        for (const QString &col : m_db.columns(table))
            if (assessmentColumns().contains(col, Qt::CaseInsensitive))
                set << db::quoteIdent(col) + QStringLiteral(" = NULL");
        // SQLite evaluates WHERE on a row before changing it, so setting the very columns it tests
        // is sound.
        n += m_db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(db::quoteIdent(table), set.join(QLatin1Char(',')), zero));
    }
    tx.commit();
    return n;
}

QString OldAssessmentZeros::question(const QList<ZeroAssessmentGroup> &groups)
{
    int total = 0;
    for (const ZeroAssessmentGroup &g : groups)
        total += g.count;
    QStringList lines{QStringLiteral("พบนักเรียน %1 คนที่ผลประเมินการอ่าน คิด วิเคราะห์และเขียน และคุณลักษณะอันพึงประสงค์ "
                                     "เป็น 0 ทุกภาคเรียน ซึ่งเป็นค่าเริ่มต้นของโปรแกรมรุ่นก่อน (ยังไม่เคยประเมิน) "
                                     "ไม่ใช่ผลที่ครูให้ ปพ.6 จึงพิมพ์ว่า \"ไม่ผ่าน\"")
                          .arg(total)};
    int rest = 0, restGroups = 0;
    for (int i = 0; i < groups.size(); ++i) {
        const ZeroAssessmentGroup &g = groups[i];
        // With 25 groups the first 20 get a line each and the other 5 share one; the total in the
        // opening line still covers all 25.
        if (i >= ListedGroups) {
            rest += g.count;
            ++restGroups;
            continue;
        }
        const QString cls = g.classText.isEmpty() ? QString() : QStringLiteral(" ชั้น ") + g.classText;
        lines << QStringLiteral("- ระดับ%1%2 รุ่นปี %3: %4 คน").arg(g.level->name(), cls).arg(g.cohortYear).arg(g.count);
    }
    if (restGroups > 0)
        lines << QStringLiteral("- และอีก %1 รุ่น: %2 คน").arg(restGroups).arg(rest);
    lines << QStringLiteral("ต้องการล้างค่า 0 เหล่านี้ให้เป็นว่าง (ยังไม่ประเมิน) หรือไม่");
    return lines.join(QLatin1Char('\n'));
}

QString OldAssessmentZeros::printNote(int count)
{
    return QStringLiteral("นักเรียน %1 คนในแบบพิมพ์นี้มีผลประเมินเป็น 0 ทุกภาคเรียน ซึ่งเป็นค่าเริ่มต้นของโปรแกรมรุ่นก่อน "
                          "จึงพิมพ์ว่า \"ไม่ผ่าน\" ทั้งที่อาจยังไม่เคยประเมิน")
        .arg(count);
}

// Any stored value counts as offered; offerOnce stores the date, but nothing here reads it back.
bool OldAssessmentZeros::offered() const { return readSetting(m_db, MarkerZone, MarkerKey) != Nil; }

int OldAssessmentZeros::offerOnce(core::Prompter &prompter, int academicYear)
{
    if (offered())
        return 0;
    const QList<ZeroAssessmentGroup> groups = find(academicYear);
    int cleared = 0;
    if (!groups.isEmpty() && prompter.askDefaultNo(question(groups))) {
        cleared = clear();
        qCInfo(lcSchool) << "emptied the assessments of" << cleared << "student rows that held only the old default 0";
    }
    // Reached after a refusal too, so answering no also ends the asking for this database.
    writeSetting(m_db, MarkerZone, MarkerKey, QDate::currentDate().toString(Qt::ISODate));
    return cleared;
}

} // namespace school
