// Default subject catalogues: row counts, the worked examples of levels B and C, the year- and
// class-dependent names of level A, and how the catalogue reaches the template.

#include "CohortFixture.h"
#include "curriculum/DefaultCatalogue.h"
#include <gtest/gtest.h>

using namespace curriculum;
using curriculumtest::CohortDb;

namespace {
// Picks one class term and keeps the catalogue order, so callers may index the result. Level A
// rows are asked for with a null term, which QString treats as equal to an empty one.
QStringList codesAndNames(const QList<CatalogueRow> &rows, const QString &cls, const QString &term)
{
    QStringList out;
    for (const CatalogueRow &r : rows)
        if (r.cls == cls && r.term == term)
            out << r.edcode + QLatin1Char(' ') + r.dest;
    return out;
}
// The condition is joined to the plan test with AND, so one with a bare OR would also count rows
// of other plans; such a condition needs its own parentheses.
int countWhere(CohortDb &t, const char *where)
{
    return t.value(QStringLiteral("SELECT count(*) FROM %1 WHERE PLLINK = '0001' AND %2")
                       .arg(t.c.quoted(QStringLiteral("Edu_00")), QString::fromUtf8(where)))
        .toInt();
}
} // namespace

TEST(DefaultCatalogue, FirstOpeningFillsEveryEmptyGroupOnce)
{
    // Expected rows per group for a whole level, summed over its classes and terms: level 1 gives
    // 54 + 12 + 24 = 90 in all.
    const struct { const char *level; int a, b, c; } cases[] = {{"1", 54, 12, 24}, {"2", 66, 24, 24}, {"3", 60, 42, 18}};
    for (const auto &k : cases) {
        CohortDb t(QString::fromLatin1(k.level));
        EXPECT_EQ(fillEmptyTemplate(t.db, t.c), k.a + k.b + k.c) << k.level;
        EXPECT_EQ(countWhere(t, "Status = 'A'"), k.a) << k.level;
        EXPECT_EQ(countWhere(t, "Status = 'B'"), k.b) << k.level;
        EXPECT_EQ(countWhere(t, "Status = 'C'"), k.c) << k.level;
        // Subjects carry their area letter, activities none.
        EXPECT_EQ(countWhere(t, "Status <> 'C' AND DESCODE = substr(EDCODE, 1, 1)"), k.a + k.b) << k.level;
        EXPECT_EQ(countWhere(t, "Status = 'C' AND DESCODE IS NULL"), k.c) << k.level;

        // A group with any row left is not filled again; an emptied group is.
        t.db.exec(QStringLiteral("DELETE FROM %1 WHERE Status = 'C' OR (Status = 'B' AND STD_ID % 2 = 0)").arg(t.c.quoted(QStringLiteral("Edu_00"))));
        // Only the B rows with odd ids remain, which leaves the group thinned out but not empty,
        // while C has lost all its rows.
        const int left = countWhere(t, "Status = 'B'");
        // The return value counts only what this call wrote: the activities, 24 for level 1. The
        // gaps in group B stay open.
        EXPECT_EQ(fillEmptyTemplate(t.db, t.c), k.c) << k.level;
        EXPECT_EQ(countWhere(t, "Status = 'B'"), left) << k.level;
    }
}

TEST(DefaultCatalogue, WorkedExamplesOfLevelsBAndC)
{
    const Cohort b{school::Level::B(), QStringLiteral("2569")};
    // The names contain no comma, so one string can hold the expected list. The comparison is
    // exact, including the missing space in สังคมศึกษา3.
    EXPECT_EQ(codesAndNames(defaultCatalogue(b, kGroupSubjects), QStringLiteral("ม.2"), QStringLiteral("1")),
              QStringLiteral("ท22101 ภาษาไทย 3,ค22101 คณิตศาสตร์ 3,ค20203 คณิตศาสตร์เสริม 3,ว22101 วิทยาศาสตร์ 3,"
                             "ว20203 สนุกกับอิเล็กทรอนิกส์ 1,ส22101 สังคมศึกษา3,ส22102 ประวัติศาสตร์ 3,พ22101 สุขศึกษา 3,"
                             "พ22102 วอลเลย์บอล 3,ศ22101 ทัศนศิลป์ 3,ศ22102 ดนตรี-นาฎศิลป์ 3,ง22101 การงานอาชีพ 3,"
                             "ง20203 คอมพิวเตอร์ 3,อ22101 ภาษาอังกฤษ 3,ส22201 หน้าที่พลเมือง 3")
                  .split(QLatin1Char(',')));
    const QList<CatalogueRow> bAct = defaultCatalogue(b, kGroupActivities);
    EXPECT_EQ(bAct.first().edcode, QStringLiteral("ก21901"));
    EXPECT_EQ(codesAndNames(bAct, QStringLiteral("ม.2"), QStringLiteral("1")).first(), QStringLiteral("ก22909 แนะแนว"));
    EXPECT_EQ(bAct.last().edcode, QStringLiteral("ก23924"));
    const QList<CatalogueRow> bSub = defaultCatalogue(b, kGroupSubjects);
    // Each class term of level B has 15 subjects (90 rows over six class terms), so index 8 is the
    // ninth subject of the first one.
    EXPECT_EQ(bSub[8].dese, QStringLiteral("Volleyball"));
    EXPECT_EQ(bSub[8].encode, QStringLiteral("HP21102"));
    // Index 83 is the same ninth place in the last class term, where the sport has changed.
    // Joining the English and Thai names checks both at once.
    EXPECT_EQ(bSub[5 * 15 + 8].dese + bSub[5 * 15 + 8].dest, QStringLiteral("Basketballบาสเกตบอล 2"));

    const Cohort c{school::Level::C(), QStringLiteral("2569")};
    // Level C has 17 subjects a class term, and 6 times 17 is the 102 of its A and B rows. ฟิสิกส์
    // and เคมี end in a space and ชีววิทยา does not; the comparison is exact here too.
    EXPECT_EQ(codesAndNames(defaultCatalogue(c, kGroupSubjects), QStringLiteral("ม.6"), QStringLiteral("2")),
              QStringLiteral("ท33102 ภาษาไทย 6,ค33102 คณิตศาสตร์ 6,ค30206 คณิตศาสตร์เพิ่มเติม 6,ว33102 วิทยาศาสตร์ 6,"
                             "ว33206 ฟิสิกส์ ,ว33226 เคมี ,ว33246 ชีววิทยา,ส33103 สังคมศึกษา6,ส33104 ประวัติศาสตร์ 6,"
                             "พ33103 สุขศึกษา 6,พ33104 ปิงปอง 2,ศ33103 ดนตรี 3,ง33102 การงานอาชีพ 6,ง30206 คอมพิวเตอร์,"
                             "อ33102 ภาษาอังกฤษ 6,อ33026 ภาษาอังกฤษอ่าน-เขียน,ส33202 หน้าที่พลเมือง 6")
                  .split(QLatin1Char(',')));
    EXPECT_EQ(codesAndNames(defaultCatalogue(c, kGroupActivities), QStringLiteral("ม.6"), QStringLiteral("2")),
              QStringList({QStringLiteral("ก33916 แนะแนว"), QStringLiteral("ก33917 ชุมนุมส่งเสริมวิชาการ"),
                           QStringLiteral("ก33918 กิจกรรมเพื่อสังคม")}));
    // Level C's first subject has no English code, whereas the level B subject checked above has
    // one.
    EXPECT_TRUE(defaultCatalogue(c, kGroupSubjects).first().encode.isEmpty());
}

TEST(DefaultCatalogue, LevelANamesFollowYearAndClass)
{
    // The class is given twice: once to limit the catalogue and once to pick its rows. The term is
    // null because level A has none.
    const auto names = [](const char *year, const QString &group, const char *cls) {
        return codesAndNames(
            defaultCatalogue({school::Level::A(), QString::fromLatin1(year)}, group, QString::fromUtf8(cls)),
            QString::fromUtf8(cls), QString());
    };
    // Between 2562 and 2563 the words และเทคโนโลยี move from ง13101 to ว13101. The codes and their
    // places in the list, 2 and 7, stay the same.
    EXPECT_EQ(names("2562", kGroupBasic, "ป.3")[2], QStringLiteral("ว13101 วิทยาศาสตร์"));
    EXPECT_EQ(names("2562", kGroupBasic, "ป.3")[7], QStringLiteral("ง13101 การงานอาชีพ และเทคโนโลยี"));
    EXPECT_EQ(names("2563", kGroupBasic, "ป.3")[2], QStringLiteral("ว13101 วิทยาศาสตร์ และเทคโนโลยี"));
    EXPECT_EQ(names("2563", kGroupBasic, "ป.3")[7], QStringLiteral("ง13101 การงานอาชีพ"));
    // The trailing space is part of the catalogue's name.
    EXPECT_EQ(names("2563", kGroupBasic, "ป.3")[1], QStringLiteral("ค13101 คณิตศาสตร์ "));
    EXPECT_EQ(names("2563", kGroupAdditional, "ป.5"),
              QStringList({QStringLiteral("ส15235 หน้าที่พลเมือง 5"), QStringLiteral("ส15205 ต้านทุจริตศึกษา 5")}));
    // The second activity depends on the class: ลูกเสือสำรอง in ป.3, ลูกเสือ-เนตรนารี in ป.4.
    EXPECT_EQ(names("2563", kGroupActivities, "ป.3")[1], QStringLiteral("ก13902 ลูกเสือสำรอง"));
    EXPECT_EQ(names("2563", kGroupActivities, "ป.4")[1], QStringLiteral("ก14902 ลูกเสือ-เนตรนารี"));
}

TEST(DefaultCatalogue, NewReplacesOnlyTheListedRowsOfTheGroup)
{
    CohortDb t(QStringLiteral("1"));
    ASSERT_EQ(fillEmptyTemplate(t.db, t.c), 90);
    ASSERT_EQ(countWhere(t, "1"), 90);
    // Every row gets the mark, so any row without it afterwards was written by the replacement.
    t.set(QStringLiteral("Edu_00"), QStringLiteral("DEST = 'แก้ไข'"));
    // The editor lists ป.3 basic subjects of plan 0001 (and, by mistake, an activity row).
    QList<qint64> listed;
    for (const QVariantList &r : t.db.rows(QStringLiteral("SELECT STD_ID FROM %1 WHERE (Class = 'ป.3' AND Status = 'A') OR STD_ID = 60")
                                               .arg(t.c.quoted(QStringLiteral("Edu_00")))))
        listed << r.value(0).toLongLong();
    // Ten ids are handed over but nine rows written: the activity's id is not of the basic group.
    EXPECT_EQ(replaceWithDefaultCatalogue(t.db, t.c, kGroupBasic, QStringLiteral("0001"), listed, QStringLiteral("ป.3")), 9);
    EXPECT_EQ(countWhere(t, "Class = 'ป.3' AND Status = 'A' AND DEST <> 'แก้ไข'"), 9);
    // Nine in total, and nine unmarked just above, so no old row was left beside the new ones.
    EXPECT_EQ(countWhere(t, "Class = 'ป.3' AND Status = 'A'"), 9);
    // The 81 rows still marked include the activity that was listed by mistake.
    EXPECT_EQ(countWhere(t, "DEST = 'แก้ไข'"), 90 - 9);
}
