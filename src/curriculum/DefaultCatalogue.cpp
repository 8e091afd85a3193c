/*
 * Holds the default subjects and activities of each level as pattern tables and writes them into a
 * cohort's Edu_00 table. defaultCatalogue picks the table for the level and group, walks the
 * classes (and terms) the filter lets through, and has make fill in the patterns through expand;
 * append then inserts the rows. fillEmptyTemplate does this for groups that have no rows yet,
 * replaceWithDefaultCatalogue after deleting the listed ones, both inside one transaction. Status
 * ties the parts together: groupStatuses says which statuses make up a group, and the tables have
 * to agree with it.
 */
#include "curriculum/DefaultCatalogue.h"
#include "db/Database.h"
#include "school/Level.h"

namespace curriculum {

namespace {

// One catalogue line. Codes and names are patterns: {L} level digit, {g} class digit within the
// level, {t} term, {n} running class-term number (1-6), {a} = 2t-1 and {b} = 2t (the term's odd
// and even running numbers), {kk} running activity number. perN gives a name (or English name)
// per class-term instead of a pattern.
struct Line {
    // Stored as EduSort, and on level A also the key by which defaultCatalogue finds the lines it
    // renames (3 and 8 of the basic subjects, 2 of the activities). Renumbering those lines means
    // changing the checks there too.
    int sort;
    // A null name, encode or dese ends up as an empty text. The status must be one that
    // groupStatuses gives for the line's group, or the row would be missing from that group's list
    // and survive its renewal.
    const char *code, *name, *encode, *dese, *status;
    double unit;
    // Indexed with n - 1 and no bounds check, so an array needs six entries. Level A passes n = 0,
    // so its lines must leave both pointers null.
    const char *const *perN = nullptr;     // names for n = 1 … 6
    const char *const *perNDese = nullptr; // English names for n = 1 … 6
};

// Level A fills in just level and g and passes 0 for the rest, so its patterns can use only {L}
// and {g}.
struct Vars { QString level; int g, t, n, kk; };

QString expand(const char *pattern, const Vars &v)
{
    // Lines leave out names that do not exist or come from perN; the empty text returned here is
    // stored as NULL for the optional columns.
    if (!pattern)
        return {};
    QString s = QString::fromUtf8(pattern);
    s.replace(QStringLiteral("{L}"), v.level);
    s.replace(QStringLiteral("{g}"), QString::number(v.g));
    s.replace(QStringLiteral("{t}"), QString::number(v.t));
    s.replace(QStringLiteral("{n}"), QString::number(v.n));
    // {a} and {b} let two subjects share one code prefix without clashing: in term 1 they give 1
    // and 2, in term 2 they give 3 and 4. For class 2, term 2, "ส{L}{g}10{a}" ends in 2103 and
    // "ส{L}{g}10{b}" in 2104.
    s.replace(QStringLiteral("{a}"), QString::number(2 * v.t - 1));
    s.replace(QStringLiteral("{b}"), QString::number(2 * v.t));
    // Padded to two digits so activity codes keep one length: 9 becomes "09".
    s.replace(QStringLiteral("{kk}"), QStringLiteral("%1").arg(v.kk, 2, 10, QLatin1Char('0')));
    return s;
}

const char *const kB5[] = {"แสงและทัศนปกรณ์ 1", "แสงและทัศนปกรณ์ 2", "สนุกกับอิเล็กทรอนิกส์ 1",
                           "สนุกกับอิเล็กทรอนิกส์ 2", "โครงงานวิทยาศาสตร์ 1", "โครงงานวิทยาศาสตร์ 2"};
const char *const kB9[] = {"วอลเลย์บอล 1", "วอลเลย์บอล 2", "วอลเลย์บอล 3", "วอลเลย์บอล 4", "บาสเกตบอล 1", "บาสเกตบอล 2"};
const char *const kB9Dese[] = {"Volleyball", "Volleyball", "Volleyball", "Volleyball", "Basketball", "Basketball"};
const char *const kC11[] = {"วอลเลย์บอล 1", "วอลเลย์บอล 2", "แบดมิงตัน", "แบดมิงตัน", "ปิงปอง 1", "ปิงปอง 2"};
const char *const kC12[] = {"ศิลปะ 1", "ศิลปะ 2", "ศิลปะ 3", "ดนตรี 1", "ดนตรี 2", "ดนตรี 3"};

// Codes that carry no class digit, such as "ค{L}020{n}", rely on {n} to differ between the six
// class-terms: they end in 0201 to 0206. Lines that have {g} can number by term alone.
const Line kSubjectsB[] = {
    {1, "ท{L}{g}10{t}", "ภาษาไทย {n}", "TH{L}{g}10{t}", "Thai Language", "A", 1.5},
    {2, "ค{L}{g}10{t}", "คณิตศาสตร์ {n}", "MA{L}{g}10{t}", "Mathematics", "A", 1.5},
    {3, "ค{L}020{n}", "คณิตศาสตร์เสริม {n}", "MA{L}020{n}", "Mathematics Supplement", "B", 1.0},
    {4, "ว{L}{g}10{t}", "วิทยาศาสตร์ {n}", "SC{L}{g}10{t}", "Science", "A", 1.5},
    {5, "ว{L}020{n}", nullptr, "SC{L}020{n}", "Science", "B", 1.0, kB5},
    {6, "ส{L}{g}10{a}", "สังคมศึกษา{n}", "SO{L}{g}10{a}", "Social Studies,Religion and Culture", "A", 1.5},
    {7, "ส{L}{g}10{b}", "ประวัติศาสตร์ {n}", "SO{L}{g}10{b}", "History", "A", 0.5},
    {8, "พ{L}{g}10{a}", "สุขศึกษา {n}", "HP{L}{g}10{a}", "Health and Physical Education", "A", 0.5},
    {9, "พ{L}{g}10{b}", nullptr, "HP{L}{g}10{b}", nullptr, "A", 0.5, kB9, kB9Dese},
    {10, "ศ{L}{g}10{a}", "ทัศนศิลป์ {n}", "AR{L}{g}10{a}", "Arts", "A", 0.5},
    {11, "ศ{L}{g}10{b}", "ดนตรี-นาฎศิลป์ {n}", "AR{L}{g}10{b}", "Arts", "A", 0.5},
    {12, "ง{L}{g}10{t}", "การงานอาชีพ {n}", "OT{L}{g}10{t}", "Occupations and Technology", "A", 1.0},
    {13, "ง{L}020{n}", "คอมพิวเตอร์ {n}", "OT{L}020{n}", "Computer", "B", 0.5},
    {14, "อ{L}{g}10{t}", "ภาษาอังกฤษ {n}", "FO{L}{g}10{t}", "English", "A", 1.5},
    {15, "ส{L}{g}20{t}", "หน้าที่พลเมือง {n}", "SO{L}{g}20{t}", "Social Studies,Religion and Culture", "B", 0.5},
};
// The lines share one code pattern, so {kk} alone keeps activities of the same class apart. Four
// lines over six class-terms use the numbers 01 to 24.
const Line kActivitiesB[] = {
    {1, "ก{L}{g}9{kk}", "แนะแนว", nullptr, nullptr, "C", 20},
    {2, "ก{L}{g}9{kk}", "ลูกเสือ-เนตรนารีสามัญรุ่นใหญ่", nullptr, nullptr, "C", 20},
    {3, "ก{L}{g}9{kk}", "ชุมนุม", nullptr, nullptr, "C", 10},
    {4, "ก{L}{g}9{kk}", "กิจกรรมเพื่อสังคม", nullptr, nullptr, "C", 10},
};
const Line kSubjectsC[] = {
    {1, "ท{L}{g}10{t}", "ภาษาไทย {n}", nullptr, nullptr, "A", 1.0},
    {2, "ค{L}{g}10{t}", "คณิตศาสตร์ {n}", nullptr, nullptr, "A", 1.0},
    {3, "ค{L}020{n}", "คณิตศาสตร์เพิ่มเติม {n}", nullptr, nullptr, "B", 1.5},
    {4, "ว{L}{g}10{t}", "วิทยาศาสตร์ {n}", nullptr, nullptr, "A", 1.0},
    {5, "ว{L}{g}20{n}", "ฟิสิกส์ ", nullptr, nullptr, "B", 1.0},
    {6, "ว{L}{g}22{n}", "เคมี ", nullptr, nullptr, "B", 0.5},
    {7, "ว{L}{g}24{n}", "ชีววิทยา", nullptr, nullptr, "B", 0.5},
    {8, "ส{L}{g}10{a}", "สังคมศึกษา{n}", nullptr, nullptr, "A", 1.0},
    {9, "ส{L}{g}10{b}", "ประวัติศาสตร์ {n}", nullptr, nullptr, "A", 0.5},
    {10, "พ{L}{g}10{a}", "สุขศึกษา {n}", nullptr, nullptr, "A", 0.5},
    {11, "พ{L}{g}10{b}", nullptr, nullptr, nullptr, "A", 0.5, kC11},
    {12, "ศ{L}{g}10{a}", nullptr, nullptr, nullptr, "A", 1.0, kC12},
    {13, "ง{L}{g}10{t}", "การงานอาชีพ {n}", nullptr, nullptr, "A", 0.5},
    {14, "ง{L}020{n}", "คอมพิวเตอร์", nullptr, nullptr, "B", 0.5},
    {15, "อ{L}{g}10{t}", "ภาษาอังกฤษ {n}", nullptr, nullptr, "A", 1.0},
    {16, "อ{L}{g}02{n}", "ภาษาอังกฤษอ่าน-เขียน", nullptr, nullptr, "B", 1.5},
    {17, "ส{L}{g}20{t}", "หน้าที่พลเมือง {n}", nullptr, nullptr, "B", 0.5},
};
const Line kActivitiesC[] = {
    {1, "ก{L}{g}9{kk}", "แนะแนว", nullptr, nullptr, "C", 20},
    {2, "ก{L}{g}9{kk}", "ชุมนุมส่งเสริมวิชาการ", nullptr, nullptr, "C", 30},
    {3, "ก{L}{g}9{kk}", "กิจกรรมเพื่อสังคม", nullptr, nullptr, "C", 10},
};

// Level A, per class; the two year-dependent names are chosen when the rows are made.
const Line kBasicA[] = {
    {1, "ท{L}{g}101", "ภาษาไทย", "TH{L}{g}101", "Thai Language", "A", 200},
    {2, "ค{L}{g}101", "คณิตศาสตร์ ", "MA{L}{g}101", "Mathematics", "A", 200},
    {3, "ว{L}{g}101", "วิทยาศาสตร์ และเทคโนโลยี", "SC{L}{g}101", "Science and Technology", "A", 80},
    {4, "ส{L}{g}101", "สังคมศึกษา ศาสนาและวัฒนธรรม", "SO{L}{g}101", "Social Studies,Religion and Culture", "A", 80},
    {5, "ส{L}{g}102", "ประวัติศาสตร์", "SO{L}{g}102", "History", "A", 40},
    {6, "พ{L}{g}101", "สุขศึกษาและพลศึกษา", "HP{L}{g}101", "Health and Physical Education", "A", 80},
    {7, "ศ{L}{g}101", "ศิลปะ", "AR{L}{g}101", "Arts", "A", 80},
    {8, "ง{L}{g}101", "การงานอาชีพ", "OT{L}{g}101", "Occupations", "A", 40},
    {9, "อ{L}{g}101", "ภาษาอังกฤษ", "FO{L}{g}101", "Foreign Languages", "A", 40},
};
const Line kAdditionalA[] = {
    {1, "ส{L}{g}23{g}", "หน้าที่พลเมือง {g}", nullptr, nullptr, "B", 40},
    {1, "ส{L}{g}20{g}", "ต้านทุจริตศึกษา {g}", nullptr, nullptr, "B", 40},
};
// Codes are fixed here because level A has no terms and keeps no running number; {g} separates the
// classes.
const Line kActivitiesA[] = {
    {1, "ก{L}{g}901", "แนะแนว", nullptr, nullptr, "C", 40},
    {2, "ก{L}{g}902", "ลูกเสือ-เนตรนารี", nullptr, nullptr, "C", 40},
    {3, "ก{L}{g}903", "ชุมนุม", nullptr, nullptr, "C", 30},
    {4, "ก{L}{g}904", "กิจกรรมเพื่อสาธารณประโยชน์", nullptr, nullptr, "C", 10},
};

// Taking the array by reference keeps its length N, so a line added to a table is picked up
// without a count to maintain.
template <size_t N>
QList<Line> lines(const Line (&a)[N]) { return QList<Line>(a, a + N); }

CatalogueRow make(const Line &l, const Vars &v, const QString &cls, const QString &term)
{
    CatalogueRow r;
    r.cls = cls;
    r.term = term;
    r.status = QString::fromLatin1(l.status);
    r.edcode = expand(l.code, v);
    // The per-term name wins over the pattern: n = 5 takes the fifth entry, "บาสเกตบอล 1" in kB9.
    r.dest = l.perN ? QString::fromUtf8(l.perN[v.n - 1]) : expand(l.name, v);
    r.encode = expand(l.encode, v);
    r.dese = l.perNDese ? QString::fromUtf8(l.perNDese[v.n - 1]) : expand(l.dese, v);
    // The area code is the first letter of the subject code, "ท" for Thai. Activities (status C)
    // belong to no area and leave it empty. The status and code have to be set before this.
    if (r.status != QLatin1String("C"))
        r.descode = r.edcode.left(1);
    r.unit = l.unit;
    r.sort = l.sort;
    return r;
}

} // namespace

QStringList catalogueGroups(const Cohort &cohort)
{
    if (cohort.shellLevel().isPrimary())
        return {kGroupBasic, kGroupAdditional, kGroupActivities};
    return {kGroupSubjects, kGroupActivities};
}

// The activities group is the same on every level, while A and B are two groups on the primary
// level and a single one on the others. An unknown group gives an empty list, which
// templateListSql turns into a list without rows.
QStringList groupStatuses(const Cohort &cohort, const QString &group)
{
    if (group == kGroupActivities)
        return {QStringLiteral("C")};
    if (cohort.shellLevel().isPrimary())
        return group == kGroupBasic ? QStringList{QStringLiteral("A")}
               : group == kGroupAdditional ? QStringList{QStringLiteral("B")} : QStringList{};
    return group == kGroupSubjects ? QStringList{QStringLiteral("A"), QStringLiteral("B")} : QStringList{};
}

QList<CatalogueRow> defaultCatalogue(const Cohort &cohort, const QString &group, const QString &classFilter)
{
    QList<CatalogueRow> out;
    const bool activities = group == kGroupActivities;
    if (cohort.shellLevel().isPrimary()) {
        QList<Line> ls = group == kGroupBasic ? lines(kBasicA) : group == kGroupAdditional ? lines(kAdditionalA)
                       : activities ? lines(kActivitiesA) : QList<Line>{};
        // Comparing as text gives the right order because cohort years have four digits; 2563
        // itself already gets the newer names.
        const bool before2563 = cohort.year < QLatin1String("2563");
        for (int g = 1; g <= 6; ++g) {
            const QString cls = cohort.classText(g);
            if (classFilter != kAllClasses && classFilter != cls)
                continue;
            for (const Line &l : ls) {
                CatalogueRow r = make(l, {cohort.shellLevel().code(), g, 0, 0, 0}, cls, QString());
                // Cohorts before 2563 keep the older names of these two subjects; their codes and
                // units stay as in the table.
                if (group == kGroupBasic && before2563 && l.sort == 3) {
                    r.dest = QStringLiteral("วิทยาศาสตร์");
                    r.dese = QStringLiteral("Science");
                } else if (group == kGroupBasic && before2563 && l.sort == 8) {
                    r.dest = QStringLiteral("การงานอาชีพ และเทคโนโลยี");
                    r.dese = QStringLiteral("Occupations and Technology");
                } else if (activities && l.sort == 2 && g <= 3) {
                    // Classes 1 to 3 get the junior scouts' name in place of the table's, whatever
                    // the cohort year.
                    r.dest = QStringLiteral("ลูกเสือสำรอง");
                }
                out.append(r);
            }
        }
        return out;
    }
    // Levels B and C each have their own subjects and activities (level A's are above).
    const school::Level &level = cohort.shellLevel();
    // The first slot is empty because level A has already returned above. An unknown group leaves
    // the list empty, so no rows come out.
    const QList<Line> ls = activities
        ? school::PerLevel<QList<Line>>{{}, lines(kActivitiesB), lines(kActivitiesC)}.of(level)
        : group == kGroupSubjects ? school::PerLevel<QList<Line>>{{}, lines(kSubjectsB), lines(kSubjectsC)}.of(level)
                                  : QList<Line>{};
    int n = 0, kk = 0;
    for (int g = 1; g <= 3; ++g)
        for (int t = 1; t <= 2; ++t) {
            // Counted before the filter is tested, so a class-term keeps its number when it is
            // made alone: class 2, term 1 is always n = 3.
            ++n;
            const QString item = cohort.classText(g) + QLatin1Char('-') + QString::number(t);
            if (classFilter != kAllClasses && classFilter != item) {
                // Skipped class-terms still use up their activity numbers. Renewing just "ม.2-1"
                // passes over two terms of four activities, so kk stands at 8 and the first code
                // ends in 09, as in the full catalogue.
                kk += activities ? int(ls.size()) : 0;
                continue;
            }
            for (const Line &l : ls)
                out.append(make(l, {cohort.shellLevel().code(), g, t, n, activities ? ++kk : 0}, cohort.classText(g),
                                QString::number(t)));
        }
    return out;
}

namespace {

// Opens no transaction of its own: both callers hold one, so a failing insert leaves neither a
// partial catalogue nor a cleared group behind.
int append(db::Database &db, const Cohort &cohort, const QList<CatalogueRow> &rows, const QString &plan)
{
    db::Statement ins = db.prepare(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, EduSort, EDCODE, DEST, Status, EDUNIT, "
                                                  "DESCODE, ENCODE, DESE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                       .arg(cohort.quoted(QStringLiteral("Edu_00"))));
    // Optional columns get NULL instead of an empty text: the term on level A, the area code of
    // activities, and English names a line lacks.
    const auto orNull = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    for (const CatalogueRow &r : rows) {
        ins.reset();
        ins.bindAll({plan, r.cls, orNull(r.term), r.sort, r.edcode, r.dest, r.status, r.unit, orNull(r.descode),
                     orNull(r.encode), orNull(r.dese)});
        ins.exec();
    }
    return int(rows.size());
}

// Placeholders for the statuses of a group.
QString placeholders(const QStringList &statuses) { return QStringList(statuses.size(), QStringLiteral("?")).join(QStringLiteral(", ")); }

// Callers put these after their own first value, because the status placeholders come last in both
// statements.
QVariantList values(const QStringList &statuses)
{
    QVariantList v;
    for (const QString &s : statuses)
        v << s;
    return v;
}

} // namespace

// Fills plan "0001" group by group, so a group that already has even one row is left untouched
// while an empty one beside it is filled. Running it again adds nothing to the groups it filled;
// the result is then 0.
int fillEmptyTemplate(db::Database &db, const Cohort &cohort)
{
    const QString plan = QStringLiteral("0001");
    int written = 0;
    db::Transaction tx(db);
    for (const QString &group : catalogueGroups(cohort)) {
        const QStringList statuses = groupStatuses(cohort, group);
        // One row is enough to decide, hence LIMIT 1; an invalid value is taken to mean that no
        // row was found.
        const bool empty = !db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE PlLink = ? AND Status IN (%2) LIMIT 1")
                                          .arg(cohort.quoted(QStringLiteral("Edu_00")), placeholders(statuses)),
                                      QVariantList{plan} + values(statuses))
                                .isValid();
        if (empty)
            written += append(db, cohort, defaultCatalogue(cohort, group), plan);
    }
    tx.commit();
    return written;
}

// Deletes and inserts in one transaction, so an error keeps the old rows. The ids must have been
// listed with the same group, plan and class filter: rows left off the list stay and would stand
// beside their new copies. Deleted rows are not part of the returned count.
int replaceWithDefaultCatalogue(db::Database &db, const Cohort &cohort, const QString &group, const QString &plan,
                                const QList<qint64> &listedIds, const QString &classFilter)
{
    db::Transaction tx(db);
    const QStringList statuses = groupStatuses(cohort, group);
    // The status test spares a row whose id was passed in but which belongs to another group.
    db::Statement del = db.prepare(QStringLiteral("DELETE FROM %1 WHERE STD_ID = ? AND Status IN (%2)")
                                       .arg(cohort.quoted(QStringLiteral("Edu_00")), placeholders(statuses)));
    for (qint64 id : listedIds) {
        del.reset();
        del.bindAll(QVariantList{id} + values(statuses));
        del.exec();
    }
    const int written = append(db, cohort, defaultCatalogue(cohort, group, classFilter), plan);
    tx.commit();
    return written;
}

} // namespace curriculum
