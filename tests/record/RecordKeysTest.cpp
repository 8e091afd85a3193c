// Enter chains, grid numbering, the O-NET layouts, what leaving a control saves and the
// title-to-sex rule.
#include "record/RecordKeys.h"
#include "record/RecordWindowIds.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace record;

// Every check asks enterTarget for a single step, so the whole Enter path is proved link by link:
// a field's target must be its right-hand neighbour in the list.
TEST(RecordKeys, EnterChainsThroughParticularsAndSummary)
{
    // The order here is the expected order of focus, so a field added to the chain belongs at its
    // exact place, not at the end.
    const QStringList particulars = {"NOBOOK", "NOBILL", "START", "FROMSC", "FROMJUN", "FICLASS", "SNAME", "FNAME",
                                     "LNAME", "LICENSE", "IDCODE", "BDATE", "BMONTH", "BYEAR", "SEX", "NATION",
                                     "RELIGION", "FSNAME", "FFNAME", "FLNAME", "MSNAME", "MFNAME", "MLNAME"};
    // The bound stops one short because the last name has no neighbour: 23 names give 22 links,
    // and MLNAME is checked separately below.
    for (int i = 0; i + 1 < particulars.size(); ++i) {
        const EnterTarget t = enterTarget(particulars[i]);
        EXPECT_EQ(t.kind, EnterTarget::Field) << particulars[i].toStdString();
        EXPECT_EQ(t.field, particulars[i + 1]);
    }
    EXPECT_EQ(enterTarget(QStringLiteral("MLNAME")).kind, EnterTarget::FirstGrid);
    EXPECT_EQ(enterTarget(QStringLiteral("ExDecide")).field, QStringLiteral("FINISH"));
    EXPECT_EQ(enterTarget(QStringLiteral("OUTDATE")).field, QStringLiteral("OUTPROB"));
    EXPECT_EQ(enterTarget(QStringLiteral("OUTPROB")).kind, EnterTarget::NextStudent);
    // These names must give None, which keeps them apart from the fields that end a chain by
    // moving to a grid or to another student.
    for (const char *none : {"YEAR01", "LETPERCENT", "LETGP80", "LEGP", "CalLETPERCENT"})
        EXPECT_EQ(enterTarget(QLatin1String(none)).kind, EnterTarget::None) << none;
}

TEST(RecordKeys, GridsViewsAndChains)
{
    // Grids 1/2 are ป.1 basic/additional, … grids 11/12 ป.6.
    const int tables[20] = {1, 7, 2, 8, 3, 9, 4, 10, 5, 11, 6, 12, 13, 14, 15, 16, 17, 18, 19, 19};
    // Grids count from 1 and the array from 0. Odd grids up to 11 map to tables 1 to 6 and even
    // ones up to 12 to tables 7 to 12, so grid 6 reads tables[5], which is 9. Grids 19 and 20
    // share table 19.
    for (int g = 1; g <= 20; ++g)
        EXPECT_EQ(tableOfGrid(g), tables[g - 1]) << g;
    EXPECT_EQ(gradeOfGrid(6), 3);
    EXPECT_EQ(kindOfTable(9), QStringLiteral("B"));
    EXPECT_EQ(kindOfTable(15), QStringLiteral("C"));
    // The chain crosses from one grade to the next and from the subject grids into grid 13; 0
    // means that no grid follows.
    EXPECT_EQ(nextGridInChain(6), 7);
    EXPECT_EQ(nextGridInChain(12), 13);
    EXPECT_EQ(nextGridInChain(18), 0);
    EXPECT_EQ(nextGridInChain(19), 0);
}

TEST(RecordKeys, OnetLayoutsAndTheirEnterOrder)
{
    // The index is a position on the page and the value the box shown there, with 0 for a hidden
    // one. The leading space in the argument must not change the layout.
    EXPECT_EQ(onetLayout(QStringLiteral(" 5")), (QList<int>{1, 2, 4, 3, 5, 0, 0, 0}));
    EXPECT_EQ(onetLayout(QStringLiteral("4")), (QList<int>{1, 5, 4, 3, 0, 0, 0, 0}));
    for (const char *v : {"6", "Nil", "8", ""})
        EXPECT_EQ(onetLayout(QLatin1String(v)), (QList<int>{1, 6, 4, 7, 5, 8, 2, 3})) << v;
    // Down the left column, then the right one; hidden boxes are passed over.
    const QList<int> all = onetLayout(QStringLiteral("8"));
    // The walk ends only when nextOnetPosition returns -1, which is appended too and so closes the
    // expected list.
    QList<int> order{firstOnetPosition(all)};
    while (order.last() >= 0)
        order << nextOnetPosition(order.last(), all);
    EXPECT_EQ(order, (QList<int>{0, 2, 4, 6, 1, 3, 5, 7, -1}));
    const QList<int> four = onetLayout(QStringLiteral("4"));
    // In this layout positions 4 to 7 are 0. From 2 the rest of the left column is hidden, so the
    // walk jumps to 1; from 3 nothing is left.
    EXPECT_EQ(nextOnetPosition(2, four), 1);
    EXPECT_EQ(nextOnetPosition(3, four), -1);
}

TEST(RecordKeys, LeavingOrEnteringAControlFollowsWhatItHolds)
{
    namespace ids = recordwindow;
    // The two answers are independent, so each row states both: a box may chain Enter without
    // saving anything, or save without chaining.
    const struct {
        QLatin1String control;
        ControlExit exit;
        bool chainsEnter;
    } cases[] = {
        {ids::FrontYearBoxes[0], ControlExit::Year, true},
        {ids::FrontYearBoxes[5], ControlExit::Year, true},
        // Of the back page only the years of ป.2, ป.4 and ป.6 recompute; Enter goes on from all.
        {ids::BackYearBoxes[1], ControlExit::Year, true},
        {ids::BackYearBoxes[0], ControlExit::None, true},
        {ids::SchoolPercentBox, ControlExit::Weights, true},
        {ids::FinalGradeBox, ControlExit::Weights, true},
        // The test share saves the weighting but has an Enter of its own.
        {ids::TestShareBox, ControlExit::Weights, false},
        {ids::FrontTotalUnitsBox, ControlExit::Weights, false},
        {ids::BackTotalGradeBox, ControlExit::Weights, false},
        {ids::FrontBookBox, ControlExit::Particulars, true},
        {ids::MotherSurnameBox, ControlExit::Particulars, true},
        {ids::ActivitiesDecisionBox, ControlExit::Particulars, true},
        {ids::LeavingReasonBox, ControlExit::Particulars, true},
        {ids::TestPercentBox, ControlExit::Particulars, true},
        // The O-NET marks are the window's own; the back page's book number is not chained.
        {ids::OnetBoxes[0][3], ControlExit::None, false},
        {ids::BackBookBox, ControlExit::None, false},
        {QLatin1String("LEAUNIT"), ControlExit::None, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(exitOfControl(c.control), c.exit) << c.control.data();
        EXPECT_EQ(chainsEnter(c.control), c.chainsEnter) << c.control.data();
    }
}

TEST(RecordKeys, SexFollowsTheTitleExactly)
{
    // The last two rows rule out looser matching: "นาง" is only the beginning of "นางสาว", and "
    // นาย" differs from a known title by a space.
    const struct {
        const char *title;
        const char *sex; // nullptr: unchanged
    } cases[] = {{"เด็กชาย", "ชาย"}, {"นาย", "ชาย"},     {"ด.ช.", "ชาย"},  {"เด็กหญิง", "หญิง"},
                 {"นางสาว", "หญิง"}, {"ด.ญ.", "หญิง"}, {"นาง", nullptr}, {" นาย", nullptr}};
    for (const auto &c : cases) {
        const auto sex = sexOfTitle(QString::fromUtf8(c.title));
        if (c.sex)
            EXPECT_EQ(sex, QString::fromUtf8(c.sex)) << c.title;
        else
            EXPECT_FALSE(sex) << c.title;
    }
}
