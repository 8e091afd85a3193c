// The grade-entry menus built from the template, the template editor's list statement, its
// "ใหม่" and renumbering.

#include "CohortFixture.h"
#include "curriculum/CurriculumLists.h"
#include "curriculum/DefaultCatalogue.h"
#include "curriculum/GradeMenus.h"
#include "support/TestSupport.h"
#include <gtest/gtest.h>

using namespace curriculum;
using curriculumtest::CohortDb;

namespace {

// Writes one row straight into the cohort's Edu_00 table, past any editor, so a test can store
// exactly the text it wants. The table name goes in through arg() because SQL cannot bind an
// identifier; the values are bound. A null term becomes SQL NULL, as the level A rows need. The
// class is read as UTF-8 because it is Thai, plan and status as Latin-1.
void addPlanRow(CohortDb &t, const char *plan, const char *cls, const char *term, const char *status, const QString &code,
         const QString &dest, double sort)
{
    t.db.exec(QStringLiteral("INSERT INTO %1 (PLLINK, Class, Term, Status, EDCODE, DEST, EduSort) VALUES (?, ?, ?, ?, ?, ?, ?)")
                  .arg(t.c.quoted(QStringLiteral("Edu_00"))),
              {QLatin1String(plan), QString::fromUtf8(cls), term ? QVariant(QLatin1String(term)) : QVariant(),
               QLatin1String(status), code, dest, sort});
}

// Keeps the order of the items, so comparing the result with a list checks order and count as well
// as text.
QStringList menuCaptions(const GradeMenuParent &p)
{
    QStringList out;
    for (const GradeMenuItem &i : p.items)
        out << i.caption;
    return out;
}

// The reference points into ps, so the list has to outlive it; a list fresh from a call may be
// passed only if the result is used up within the same expression. A missing name throws, which
// fails the test at once.
const GradeMenuParent &parent(const QList<GradeMenuParent> &ps, const QString &name)
{
    for (const GradeMenuParent &p : ps)
        if (p.name == name)
            return p;
    throw std::runtime_error("no parent");
}

// The condition is pasted into the SQL and its ? marks are filled from values in order. Both arg()
// texts are replaced in one pass, so a percent sign in the condition is not taken for a place
// marker.
int countRows(CohortDb &t, const QString &where, const QVariantList &values = {})
{
    return t.value(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(t.c.quoted(QStringLiteral("Edu_00")), where), values).toInt();
}

} // namespace

// The four ป.1 subject rows give three items, because ท11101 stands in two plans. The activity (C)
// and the learning area (AV) must give none.
TEST(GradeMenus, LevelAListsEachCodeOncePerClassWithEveryName)
{
    CohortDb t{QStringLiteral("1")};
    addPlanRow(t, "0001", "ป.1", nullptr, "B", QStringLiteral("ส11201"), QStringLiteral("หน้าที่พลเมือง"), 1);
    addPlanRow(t, "0001", "ป.1", nullptr, "A", QStringLiteral("ท11101"), QStringLiteral("ภาษาไทย"), 2);
    addPlanRow(t, "0002", "ป.1", nullptr, "A", QStringLiteral("ท11101"), QStringLiteral("ภาษาไทยเสริม"), 1);
    addPlanRow(t, "0001", "ป.1", nullptr, "A", QStringLiteral("ค11101"), QStringLiteral("คณิตศาสตร์"), 10);
    addPlanRow(t, "0001", "ป.2", nullptr, "A", QStringLiteral("ท11101"), QStringLiteral("ภาษาไทย"), 1);
    addPlanRow(t, "0001", "ป.1", nullptr, "C", QStringLiteral("ก11901"), QStringLiteral("แนะแนว"), 1);
    addPlanRow(t, "0001", "", nullptr, "AV", QStringLiteral("ท"), QStringLiteral("ภาษาไทย"), 1);

    const QList<GradeMenuParent> ps = buildGradeMenus(t.db, t.c);
    QStringList names;
    for (const GradeMenuParent &p : ps)
        names << p.name + QLatin1Char(' ') + p.caption;
    // All six classes get a parent, highest class first, including those without a single row.
    EXPECT_EQ(names, (QStringList{QStringLiteral("N061 ป.6"), QStringLiteral("N051 ป.5"), QStringLiteral("N041 ป.4"),
                                  QStringLiteral("N031 ป.3"), QStringLiteral("N021 ป.2"), QStringLiteral("N011 ป.1")}));
    // Basic before additional, by sort number; the code once with both of its names.
    EXPECT_EQ(menuCaptions(parent(ps, QStringLiteral("N011"))),
              (QStringList{QStringLiteral("ท11101 ภาษาไทย ภาษาไทยเสริม"), QStringLiteral("ค11101 คณิตศาสตร์"), QStringLiteral("ส11201 หน้าที่พลเมือง")}));
    // The ป.2 row itself is named only ภาษาไทย, yet the caption holds both names: they are
    // gathered by code over all classes and plans, not per menu.
    EXPECT_EQ(menuCaptions(parent(ps, QStringLiteral("N021"))), (QStringList{QStringLiteral("ท11101 ภาษาไทย ภาษาไทยเสริม")}));
    // Item names count on from class to class, starting at ป.1 although ป.6 is listed first. ป.1
    // takes M0001 to M0003, so ท11101 in ป.2 is M0004, the stamp its three rows end up with.
    EXPECT_EQ(parent(ps, QStringLiteral("N011")).items.first().name, QStringLiteral("M0001"));
    EXPECT_EQ(parent(ps, QStringLiteral("N011")).items.first().code, QStringLiteral("ท11101"));
    // The last item of a code stamps all its rows.
    EXPECT_EQ(countRows(t, QStringLiteral("EDCODE = 'ท11101' AND Sclink = 'M0004'")), 3);
}

// A code's item names each of its names once as read: another plan's row whose name was stored,
// before names were read, with a zero-width space and a no-break space pasted into it is the same
// name; a name of its own is listed.
TEST(GradeMenus, LevelANamesEachNameOfACodeOnceAsRead)
{
    CohortDb t{QStringLiteral("1")};
    addPlanRow(t, "0001", "ป.1", nullptr, "A", QStringLiteral("ท11101"), QStringLiteral("ภาษาไทย"), 1);
    // Differs from the name above only by the two invisible characters, so a plain text comparison
    // would list ภาษาไทย twice.
    addPlanRow(t, "0002", "ป.1", nullptr, "A", QStringLiteral("ท11101"), QStringLiteral("ภาษา\u200Bไทย\u00A0"), 1);
    addPlanRow(t, "0003", "ป.1", nullptr, "A", QStringLiteral("ท11101"), QStringLiteral("ภาษาไทยเสริม"), 1);
    EXPECT_EQ(menuCaptions(parent(buildGradeMenus(t.db, t.c), QStringLiteral("N011"))),
              QStringList{QStringLiteral("ท11101 ภาษาไทย ภาษาไทยเสริม")});
}

TEST(GradeMenus, LevelsBAndCListEachCodeUnderItsFirstClassTerm)
{
    for (const char *level : {"2", "3"}) {
        CohortDb t{QLatin1String(level)};
        // Class names are asked of the cohort, so the same rows and checks serve both levels.
        const QString m1 = t.c.classText(1), m2 = t.c.classText(2);
        // Named arrays, because the pointers from constData() are valid only while the arrays
        // live.
        const QByteArray c1 = m1.toUtf8(), c2 = m2.toUtf8();
        addPlanRow(t, "0001", c1.constData(), "1", "B", QStringLiteral("ค'201"), QStringLiteral("คณิตเพิ่ม"), 2);
        addPlanRow(t, "0001", c1.constData(), "1", "A", QStringLiteral("ท101"), QStringLiteral("ภาษาไทย 1"), 1);
        // The same code again in the second term. It was listed in the first, so N121 below must
        // stay empty.
        addPlanRow(t, "0001", c1.constData(), "2", "A", QStringLiteral("ท101"), QStringLiteral("ภาษาไทย 2"), 1);
        addPlanRow(t, "0001", c2.constData(), "1", "A", QStringLiteral("ว201"), QStringLiteral("วิทย์"), 1);
        addPlanRow(t, "0001", c1.constData(), "1", "C", QStringLiteral("ก901"), QStringLiteral("แนะแนว"), 1);

        const QList<GradeMenuParent> ps = buildGradeMenus(t.db, t.c);
        EXPECT_EQ(ps.first().caption, t.c.classText(3) + QStringLiteral(" เทอม 1"));
        EXPECT_EQ(ps.last().name, QStringLiteral("N121"));
        const GradeMenuParent &first = parent(ps, QStringLiteral("N112"));
        EXPECT_EQ(first.caption, m1 + QStringLiteral(" เทอม 1"));
        EXPECT_EQ(menuCaptions(first), (QStringList{QStringLiteral("ท101-ภาษาไทย 1"), QStringLiteral("ค'201-คณิตเพิ่ม")}));
        EXPECT_EQ(first.items.first().name, QStringLiteral("M001"));
        EXPECT_TRUE(parent(ps, QStringLiteral("N121")).items.isEmpty());
        EXPECT_EQ(menuCaptions(parent(ps, QStringLiteral("N213"))), (QStringList{QStringLiteral("ว201-วิทย์")}));
        // Five rows went in and three items came out, with one stamped row each. Unlike level A,
        // the later row of ท101 is not stamped along with the first.
        EXPECT_EQ(countRows(t, QStringLiteral("Sclink <> 'M000'")), 3);
    }
}

TEST(TemplateList, FiltersAreBoundAndOrdered)
{
    CohortDb t{QStringLiteral("2")};
    addPlanRow(t, "0001", "ม.1", "2", "A", QStringLiteral("ท21102"), QStringLiteral("ภาษาไทย"), 1);
    addPlanRow(t, "0001", "ม.1", "1", "A", QStringLiteral("ท21101"), QStringLiteral("ภาษา'ไทย"), 10);
    addPlanRow(t, "0001", "ม.1", "1", "B", QStringLiteral("ค21201"), QStringLiteral("คณิต"), 9);
    addPlanRow(t, "0002", "ม.1", "1", "A", QStringLiteral("ว21101"), QStringLiteral("วิทย์"), 1);
    addPlanRow(t, "0001", "ม.1", "1", "C", QStringLiteral("ก21901"), QStringLiteral("แนะแนว"), 1);
    // Runs the statement with its own bound values and joins the codes, so one string shows both
    // which rows are listed and in what order. The outer SELECT adds no ORDER BY; the order seen
    // is that of the inner statement.
    const auto codes = [&](const TemplateFilter &f) {
        const SqlText s = templateListSql(t.c, f);
        QStringList out;
        for (const QVariantList &r : t.db.rows(QStringLiteral("SELECT EDCODE FROM (%1)").arg(s.sql), s.values))
            out << r.at(0).toString();
        return out.join(QLatin1Char(','));
    };
    TemplateFilter f{kGroupSubjects, kAllClasses, QStringLiteral("0001"), {}};
    // Term comes before sort number, so ท21102 is last despite its 1. Sort numbers compare as
    // numbers: 9 precedes 10, which as text would be the other way round. The other plan's row and
    // the activity are left out.
    EXPECT_EQ(codes(f), QStringLiteral("ค21201,ท21101,ท21102"));
    // A class filter may carry a term after the hyphen: here ม.1, second term.
    f.classFilter = QStringLiteral("ม.1-2");
    EXPECT_EQ(codes(f), QStringLiteral("ท21102"));
    f.classFilter = QString(); // the empty item lists nothing
    EXPECT_EQ(codes(f), QString());
    f.classFilter = kAllClasses;
    // This text occurs only in the subject's name, not in its code, so the search has to cover
    // both.
    f.search = QStringLiteral("'ไทย");
    EXPECT_EQ(codes(f), QStringLiteral("ท21101"));
    f.search = QStringLiteral("'); DROP TABLE x; --");
    EXPECT_EQ(codes(f), QString());
    // '%', '_' and '\' are found as themselves, never as wildcards.
    addPlanRow(t, "0001", "ม.1", "1", "A", QStringLiteral("ส21_01"), QStringLiteral("สังคม 100%"), 2);
    // The doubled backslash is C++ escaping; the stored code holds one.
    addPlanRow(t, "0001", "ม.1", "1", "A", QStringLiteral("ส21\\02"), QStringLiteral("สังคม"), 3);
    // With live wildcards, 1_0 would also match the 110 in ท21101, and 0% any text with a zero.
    // The last case looks for a backslash followed by a percent sign, which no row has.
    const struct { const char *search, *codes; } wild[] = {
        {"%", "ส21_01"}, {"_", "ส21_01"}, {"1_0", "ส21_01"}, {"0%", "ส21_01"}, {"\\", "ส21\\02"}, {"\\%", ""}};
    for (const auto &w : wild) {
        f.search = QString::fromUtf8(w.search);
        EXPECT_EQ(codes(f), QString::fromUtf8(w.codes)) << w.search;
    }
    f = TemplateFilter{kGroupActivities, kAllClasses, kAllPlans, {}};
    EXPECT_EQ(codes(f), QStringLiteral("ก21901"));
}

TEST(TemplateList, NewCatalogueUnderAClassTermFilterRegeneratesOnlyThatClassTerm)
{
    CohortDb t{QStringLiteral("2")};
    ASSERT_GT(fillEmptyTemplate(t.db, t.c), 0);
    const int all = countRows(t, QStringLiteral("Status IN ('A', 'B')"));
    const int m11 = countRows(t, QStringLiteral("Status IN ('A', 'B') AND Class = 'ม.1' AND Term = '1'"));
    // Marks every row of the class term, activities included, so that the rows replaced can be
    // told from those kept.
    t.set(QStringLiteral("Edu_00"), QStringLiteral("DEST = 'แก้ไข' WHERE Class = 'ม.1' AND Term = '1'"));
    // A search text does not narrow what is cleared: nothing is generated twice.
    const int written = renewTemplateGroup(t.db, t.c, TemplateFilter{kGroupSubjects, QStringLiteral("ม.1-1"), QStringLiteral("0001"), QStringLiteral("ท")});
    EXPECT_EQ(written, m11);
    // An unchanged total shows that as many subjects were cleared as were written.
    EXPECT_EQ(countRows(t, QStringLiteral("Status IN ('A', 'B')")), all);
    EXPECT_EQ(countRows(t, QStringLiteral("DEST = 'แก้ไข' AND Status <> 'C'")), 0);
    EXPECT_GT(countRows(t, QStringLiteral("DEST = 'แก้ไข' AND Status = 'C'")), 0); // other groups untouched
}

TEST(TemplateList, NewCatalogueNeedsOnePlan)
{
    CohortDb t{QStringLiteral("1")};
    // Neither "all plans" nor an empty plan names an owner for the new rows, so both are refused
    // before anything is written, as the zero count confirms.
    for (const QString &plan : {kAllPlans, QString()})
        EXPECT_THROW(renewTemplateGroup(t.db, t.c, TemplateFilter{kGroupBasic, kAllClasses, plan, {}}), db::Error);
    EXPECT_EQ(countRows(t, QStringLiteral("1 = 1")), 0);
    // Works on an empty template too: there is nothing to clear, and the nine basic subjects of
    // ป.3 are written.
    EXPECT_EQ(renewTemplateGroup(t.db, t.c, TemplateFilter{kGroupBasic, QStringLiteral("ป.3"), QStringLiteral("0002"), {}}), 9);
    EXPECT_EQ(countRows(t, QStringLiteral("PLLINK = '0002' AND Class = 'ป.3' AND Status = 'A'")), 9);
}

TEST(TemplateList, RenumberFollowsTheListOrder)
{
    CohortDb t{QStringLiteral("1")};
    // Sort numbers fall from 50 to 40 while the rows are added, so the list order is the reverse
    // of insertion within each class: S4 to S0, then S10 to S5. Eleven rows also bring in
    // two-digit numbers, which would sort wrongly as text.
    for (int i = 0; i < 11; ++i)
        addPlanRow(t, "0001", i < 5 ? "ป.1" : "ป.2", nullptr, "A", QStringLiteral("S%1").arg(i), QStringLiteral("x"), 50 - i);
    const SqlText s = templateListSql(t.c, TemplateFilter{kGroupBasic, kAllClasses, QStringLiteral("0001"), {}});
    QList<qint64> ids;
    QStringList before;
    for (const QVariantList &r : t.db.rows(QStringLiteral("SELECT STD_ID, EDCODE FROM (%1)").arg(s.sql), s.values)) {
        ids << r.at(0).toLongLong();
        before << r.at(1).toString();
    }
    // The position of an id in the list becomes its sort number, so the ids have to be collected
    // in list order: S4 gets 1, S0 gets 5, S10 gets 6 and S5 gets 11.
    renumberTemplate(t.db, t.c, ids);
    QStringList after;
    for (const QVariantList &r : t.db.rows(QStringLiteral("SELECT EDCODE, EduSort FROM (%1)").arg(s.sql), s.values))
        after << r.at(0).toString();
    EXPECT_EQ(after, before);
    // Numbering runs on over the class boundary instead of starting again at ป.2. The text
    // comparison also demands whole numbers; 1.0 would fail.
    EXPECT_EQ(t.value(QStringLiteral("SELECT group_concat(EduSort) FROM (SELECT EduSort FROM %1 ORDER BY Class, EduSort)")
                          .arg(t.c.quoted(QStringLiteral("Edu_00"))))
                  .toString(),
              QStringLiteral("1,2,3,4,5,6,7,8,9,10,11"));
}

// A search typed with Thai digits or pasted with invisible blanks finds the subjects as the
// program stores their codes (Arabic digits, nothing invisible); the text as typed is still
// searched for.
TEST(TemplateList, SearchTypedInThaiDigitsOrPastedWithBlanksFindsTheStoredCodes)
{
    CohortDb t{QStringLiteral("2")};
    addPlanRow(t, "0001", "ม.1", "1", "A", QStringLiteral("ท21101"), QStringLiteral("ภาษาไทย ๑"), 1);
    addPlanRow(t, "0001", "ม.1", "1", "B", QStringLiteral("ค21201"), QStringLiteral("คณิต"), 9);
    addPlanRow(t, "0001", "ม.1", "2", "A", QStringLiteral("ว21102"), QStringLiteral("วิทย์"), 2);
    // "๑" becomes 1 and so finds all three codes. "ไทย ๑" matches only as typed, since the stored
    // name keeps its Thai digit. "๒๑๑๐" becomes 2110, which ค21201 does not contain.
    const struct {
        const char *search, *codes;
    } cases[] = {
        {"ท๒๑๑๐๑", "ท21101"}, {"\u200bค212\u00a0", "ค21201"}, {"๑", "ท21101,ค21201,ว21102"},
        {"ไทย ๑", "ท21101"},  {"๒๑๑๐", "ท21101,ว21102"},
    };
    for (const auto &k : cases) {
        const SqlText s = templateListSql(
            t.c, TemplateFilter{kGroupSubjects, kAllClasses, QStringLiteral("0001"), QString::fromUtf8(k.search)});
        QStringList found;
        for (const QVariantList &r : t.db.rows(QStringLiteral("SELECT EDCODE FROM (%1)").arg(s.sql), s.values))
            found << r.at(0).toString();
        EXPECT_EQ(found.join(QLatin1Char(',')), QString::fromUtf8(k.codes)) << k.search;
    }
}
