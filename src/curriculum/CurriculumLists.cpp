/*
 * Builds the SELECT statements over a cohort's Edu_00 table together with their bound values, and
 * changes that table by renumbering or renewing a group. Each SqlText pairs placeholders with
 * values in the same order, so a condition and its value have to be added together.
 * renewTemplateGroup reuses the editor's list statement to find the rows to clear, then hands
 * their ids to replaceWithDefaultCatalogue.
 */
#include "curriculum/CurriculumLists.h"
#include "core/ValueReaders.h"
#include "curriculum/DefaultCatalogue.h"
#include "db/Database.h"

namespace curriculum {

SqlText templateListSql(const Cohort &cohort, const TemplateFilter &f, bool withSearch)
{
    SqlText out;
    QString &s = out.sql;
    // The condition that is always true lets each later filter simply append " AND …".
    s = QStringLiteral("SELECT * FROM %1 WHERE 1 = 1").arg(cohort.quoted(QStringLiteral("Edu_00")));
    const QStringList statuses = groupStatuses(cohort, f.group);
    if (statuses.isEmpty()) {
        // A group the level does not have lists nothing, rather than rows of all statuses.
        s += QStringLiteral(" AND 0 = 1");
    } else {
        s += QStringLiteral(" AND Status IN (%1)").arg(QStringList(statuses.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        for (const QString &st : statuses)
            out.values << st;
    }
    if (f.classFilter != kAllClasses) {
        if (!cohort.shellLevel().perTerm()) {
            s += QStringLiteral(" AND Class = ?");
            out.values << f.classFilter;
        } else {
            s += QStringLiteral(" AND Class = ? AND Term = ?");
            // The filter "ม.2-1" splits into class "ม.2" (first three characters) and term "1"
            // (last character).
            out.values << f.classFilter.left(3) << f.classFilter.right(1);
        }
    }
    if (f.plan != kAllPlans) {
        s += QStringLiteral(" AND PLLINK = ?");
        out.values << f.plan;
    }
    if (withSearch && !f.search.isEmpty()) {
        // The text as typed, and as the code reader reads it (Thai digits as Arabic ones, no
        // invisible blanks) where that differs: codes and credits are stored so.
        QStringList likes{db::likeContains(f.search)};
        // A second pattern is added just when the reader changes the text; five columns then take
        // ten placeholders and ten values.
        if (const core::ReadValue read = core::readCode(f.search); !read.blank && read.text != f.search)
            likes << db::likeContains(read.text);
        QStringList terms;
        for (const QString &like : std::as_const(likes))
            for (const char *c : {"Class", "EDCODE", "DEST", "EDUNIT", "DESCODE"}) {
                terms << QLatin1String(c) + QStringLiteral(" LIKE ?") + db::likeEscape();
                out.values << like;
            }
        // AND binds tighter than OR, so without the parentheses a search hit would bypass the
        // group, class and plan filters.
        s += QStringLiteral(" AND (%1)").arg(terms.join(QStringLiteral(" OR ")));
    }
    // Sorting by length first puts 9 before 10 even where the numbers compare as text.
    s += !cohort.shellLevel().perTerm() ? QStringLiteral(" ORDER BY Class, length(EduSort), EduSort")
                                        : QStringLiteral(" ORDER BY Class, Term, length(EduSort), EduSort");
    return out;
}

SqlText planAreasSql(const Cohort &cohort, const QString &plan)
{
    return {QStringLiteral("SELECT * FROM %1 WHERE Status = 'AV' AND PLLINK = ? ORDER BY length(EduSort), EduSort")
                .arg(cohort.quoted(QStringLiteral("Edu_00"))),
            {plan}};
}

SqlText allAreasSql(const Cohort &cohort, bool onePerCode)
{
    const QString t = cohort.quoted(QStringLiteral("Edu_00"));
    // The smallest STD_ID among the 'AV' rows of a code picks its row, so a code used by several
    // plans appears once.
    if (onePerCode)
        // The first row of each code stands for it.
        return {QStringLiteral("SELECT * FROM %1 WHERE STD_ID IN (SELECT min(STD_ID) FROM %1 WHERE Status = 'AV' GROUP BY EDCODE) "
                               "ORDER BY length(EduSort), EduSort")
                    .arg(t),
                {}};
    return {QStringLiteral("SELECT * FROM %1 WHERE Status = 'AV' ORDER BY length(EduSort), EduSort").arg(t), {}};
}

void renumberTemplate(db::Database &db, const Cohort &cohort, const QList<qint64> &ids)
{
    db::Transaction tx(db);
    db::Statement st = db.prepare(QStringLiteral("UPDATE %1 SET EduSort = ? WHERE STD_ID = ?").arg(cohort.quoted(QStringLiteral("Edu_00"))));
    int n = 0;
    for (qint64 id : ids) {
        st.reset();
        st.bindAll({++n, id});
        st.exec();
    }
    tx.commit();
}

QString choosePlanFirstMessage()
{
    return QStringLiteral("กรุณาเลือกแผนการศึกษาก่อน (แผน ทั้งหมด ใช้ได้เฉพาะการดูข้อมูล)");
}

int renewTemplateGroup(db::Database &db, const Cohort &cohort, const TemplateFilter &filter)
{
    const QString plan = filter.plan.trimmed();
    if (plan.isEmpty() || plan == kAllPlans)
        throw db::Error(choosePlanFirstMessage());
    TemplateFilter f = filter;
    // The trimmed plan serves both the listing and the new rows, so what is cleared and what is
    // written belong to the same plan.
    f.plan = plan;
    const SqlText list = templateListSql(cohort, f, false);
    QList<qint64> ids;
    for (const QVariantList &r : db.rows(QStringLiteral("SELECT STD_ID FROM (%1)").arg(list.sql), list.values))
        ids << r.at(0).toLongLong();
    // The same class filter goes along, so classes whose rows were not listed get no second set.
    return replaceWithDefaultCatalogue(db, cohort, f.group, plan, ids, f.classFilter);
}

} // namespace curriculum
