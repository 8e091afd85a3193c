/*
 * Answers the navigation and saving questions of the record window from fixed lists and number
 * ranges: where Enter goes next, which view a grid shows and what kind of save follows when a
 * control is left. Field steps go through walk(), grid steps through plain arithmetic, and O-NET
 * steps through a fixed box order filtered by the layout in use. Callers pass a name or number and
 * get a value back; the only state is constant lists. Input that matches nothing mostly gets None,
 * 0, -1 or an empty value, which callers must test for, while onetLayout() falls back to the
 * design layout.
 */
#include "record/RecordKeys.h"

#include "record/RecordWindowIds.h"

namespace record {

namespace ids = recordwindow;

namespace {

// The particulars of the front page: document numbers, enrolment, the student, the parents.
const QStringList &particularsControls()
{
    // Used only for membership tests by exitOfControl() and chainsEnter(), so the order here has
    // no effect; the order Enter follows is that of particularsChain().
    static const QStringList l = {ids::FrontBookBox,       ids::FrontNumberBox,     ids::StartDateBox,
                                  ids::FormerSchoolBox,    ids::FormerProvinceBox,  ids::FormerClassBox,
                                  ids::TitleBox,           ids::FirstNameBox,       ids::SurnameBox,
                                  ids::StudentNumberBox,   ids::IdCardBox,          ids::BirthDayBox,
                                  ids::BirthMonthBox,      ids::BirthYearBox,       ids::SexBox,
                                  ids::NationalityBox,     ids::ReligionBox,        ids::FatherTitleBox,
                                  ids::FatherFirstNameBox, ids::FatherSurnameBox,   ids::MotherTitleBox,
                                  ids::MotherFirstNameBox, ids::MotherSurnameBox};
    return l;
}

// The summary of assessments and decisions, graduation and leaving.
const QStringList &summaryControls()
{
    static const QStringList l = {ids::BasicSubjectsResultBox, ids::BasicSubjectsDecisionBox, ids::ReadingResultBox,
                                  ids::ReadingDecisionBox,     ids::CharacterResultBox,       ids::CharacterDecisionBox,
                                  ids::ActivitiesResultBox,    ids::ActivitiesDecisionBox,    ids::FinishDateBox,
                                  ids::LeavingDateBox,         ids::LeavingReasonBox};
    return l;
}

// Looks the field up in the particulars first and then in the summary, and returns its successor
// in the same list. The two lists are not joined: the end of the particulars leads to the grids,
// the end of the summary to the next student. With the level-A lists "fromsc" gives Field FROMJUN,
// MLNAME gives FirstGrid and OUTPROB gives NextStudent.
EnterTarget walk(const QStringList &particulars, const QStringList &summary, const QString &field)
{
    // The lists hold upper-case names, so callers may pass any case; a lower-case entry added to a
    // list would never be found.
    const QString f = field.toUpper();
    for (const QStringList *chain : {&particulars, &summary}) {
        const int i = chain->indexOf(f);
        if (i < 0)
            continue;
        if (i + 1 < chain->size())
            return {EnterTarget::Field, chain->at(i + 1)};
        // Comparing addresses tells which list ended, so both must stay the caller's own objects
        // and not copies.
        return {chain == &particulars ? EnterTarget::FirstGrid : EnterTarget::NextStudent, {}};
    }
    return {};
}

// Shared by enterTarget() and termEnterTarget(), so a change here moves Enter on the forms of all
// three levels. Whatever stands last is the field that leads to the first grid.
const QStringList &particularsChain()
{
    static const QStringList particulars = {
        QStringLiteral("NOBOOK"),  QStringLiteral("NOBILL"),   QStringLiteral("START"),   QStringLiteral("FROMSC"),
        QStringLiteral("FROMJUN"), QStringLiteral("FICLASS"),  QStringLiteral("SNAME"),   QStringLiteral("FNAME"),
        QStringLiteral("LNAME"),   QStringLiteral("LICENSE"),  QStringLiteral("IDCODE"),  QStringLiteral("BDATE"),
        QStringLiteral("BMONTH"),  QStringLiteral("BYEAR"),    QStringLiteral("SEX"),     QStringLiteral("NATION"),
        QStringLiteral("RELIGION"), QStringLiteral("FSNAME"),  QStringLiteral("FFNAME"),  QStringLiteral("FLNAME"),
        QStringLiteral("MSNAME"),  QStringLiteral("MFNAME"),   QStringLiteral("MLNAME")};
    return particulars;
}

} // namespace

EnterTarget enterTarget(const QString &field)
{
    static const QStringList summary = {
        QStringLiteral("LESUCCESS"), QStringLiteral("LEDECIDE"), QStringLiteral("ANSUCCESS"), QStringLiteral("ANDECIDE"),
        QStringLiteral("QUSUCCESS"), QStringLiteral("QUDECIDE"), QStringLiteral("EXSUCCESS"), QStringLiteral("EXDECIDE"),
        QStringLiteral("FINISH"),    QStringLiteral("OUTDATE"),  QStringLiteral("OUTPROB")};
    return walk(particularsChain(), summary, field);
}

EnterTarget termEnterTarget(const QString &field)
{
    static const QStringList summary = {
        QStringLiteral("LEAUNIT"),   QStringLiteral("LEAPASS"),  QStringLiteral("LEADECIDE"), QStringLiteral("LEBUNIT"),
        QStringLiteral("LEBPASS"),   QStringLiteral("LEBDECIDE"), QStringLiteral("ANSUCCESS"), QStringLiteral("ANDECIDE"),
        QStringLiteral("QUSUCCESS"), QStringLiteral("QUDECIDE"), QStringLiteral("EXSUCCESS"), QStringLiteral("EXDECIDE"),
        QStringLiteral("FINISH"),    QStringLiteral("OUTDATE"),  QStringLiteral("OUTPROB")};
    return walk(particularsChain(), summary, field);
}

// Activities follow the six subject views directly, so grid 13 gives view 7 and grid 18 gives view
// 12. Grids 7 to 12 have no view on these levels and give 0, like any other unknown number.
int termViewOfGrid(int grid)
{
    if (grid >= 1 && grid <= 6)
        return grid;
    if (grid >= 13 && grid <= 18)
        return grid - 6;
    if (grid == 19 || grid == 20)
        return 13;
    return 0;
}

// The step from 6 to 13 jumps over the unused numbers 7 to 12. Grids 18, 19 and 20 end the chain
// with 0.
int termNextGrid(int grid)
{
    if (grid >= 1 && grid <= 5)
        return grid + 1;
    if (grid == 6)
        return 13;
    if (grid >= 13 && grid <= 17)
        return grid + 1;
    return 0;
}

int tableOfGrid(int grid)
{
    // Odd grids are basic subjects and even ones additional subjects, side by side for one grade:
    // grid 5 gives (5 + 1) / 2 = view 3 and grid 6 gives 6 + 6 / 2 = view 9, both of grade 3.
    if (grid >= 1 && grid <= 12)
        return grid % 2 ? (grid + 1) / 2 : 6 + grid / 2;
    if (grid >= 13 && grid <= 18)
        return grid;
    if (grid == 19 || grid == 20)
        return 19;
    return 0;
}

int gradeOfTable(int table)
{
    // Views run in three blocks of six grades, so the remainder gives the grade: view 9 gives 8 %
    // 6 + 1 = 3 and view 18 gives 17 % 6 + 1 = 6. The learning-area view belongs to no grade and
    // gives 0.
    if (table >= 1 && table <= 18)
        return (table - 1) % 6 + 1;
    return 0;
}

QString kindOfTable(int table)
{
    if (table >= 1 && table <= 6)
        return QStringLiteral("A");
    if (table >= 7 && table <= 12)
        return QStringLiteral("B");
    if (table >= 13 && table <= 18)
        return QStringLiteral("C");
    return table == 19 ? QStringLiteral("AV") : QString();
}

int gradeOfGrid(int grid) { return gradeOfTable(tableOfGrid(grid)); }
bool isSubjectGrid(int grid) { return grid >= 1 && grid <= 12; }
bool isActivityGrid(int grid) { return grid >= 13 && grid <= 18; }

int nextGridInChain(int grid)
{
    // One range covers both kinds of grid, as 12 is followed directly by the first activity grid,
    // 13.
    if (grid >= 1 && grid <= 17)
        return grid + 1;
    return 0;
}

QList<int> onetDesignLayout() { return {1, 6, 4, 7, 5, 8, 2, 3}; }

// The result has eight entries whatever the value, with 0 for a hidden position, so an index into
// it is also a screen position. Any text other than "4" or "5" gets the design layout with nothing
// hidden.
QList<int> onetLayout(const QString &onet58)
{
    const QString v = onet58.trimmed();
    if (v == QLatin1String("4"))
        return {1, 5, 4, 3, 0, 0, 0, 0};
    if (v == QLatin1String("5"))
        return {1, 2, 4, 3, 5, 0, 0, 0};
    return onetDesignLayout();
}

namespace {
// Left column top to bottom, then the right column.
const int kOnetOrder[8] = {0, 2, 4, 6, 1, 3, 5, 7};
}

// Finds the position in the Enter order, then takes the next one whose subject is not 0. With the
// layout for "5", position 4 is followed by 1, because 6 is hidden, and position 3 gives -1,
// because 5 and 7 are hidden.
int nextOnetPosition(int position, const QList<int> &layout)
{
    int i = 0;
    while (i < 8 && kOnetOrder[i] != position)
        ++i;
    // The increment steps past the current position. For a position not in the order i is already
    // 8, so the loop does not run and the result is -1.
    for (++i; i < 8; ++i)
        if (layout.value(kOnetOrder[i]) != 0)
            return kOnetOrder[i];
    return -1;
}

int firstOnetPosition(const QList<int> &layout)
{
    for (int p : kOnetOrder)
        if (layout.value(p) != 0)
            return p;
    return -1;
}

// No trimming is done, so a title with a stray space matches nothing. An empty optional means the
// title says nothing about the sex, which differs from a sex that is blank.
std::optional<QString> sexOfTitle(const QString &title)
{
    if (title == QStringLiteral("เด็กชาย") || title == QStringLiteral("นาย") || title == QStringLiteral("ด.ช."))
        return QStringLiteral("ชาย");
    if (title == QStringLiteral("เด็กหญิง") || title == QStringLiteral("นางสาว") || title == QStringLiteral("ด.ญ."))
        return QStringLiteral("หญิง");
    return std::nullopt;
}

// Tests the lists in the order year, weights, particulars, and the first match decides. Names are
// compared exactly, unlike the field names in walk().
ControlExit exitOfControl(const QString &control)
{
    // Every front year box; of the back page those of ป.2, ป.4 and ป.6.
    static const QStringList years = [] {
        QStringList l;
        for (const QLatin1String box : ids::FrontYearBoxes)
            l << box;
        return l << ids::BackYearBoxes[1] << ids::BackYearBoxes[3] << ids::BackYearBoxes[5];
    }();
    static const QStringList weights = {ids::SchoolPercentBox,  ids::SchoolShareBox,     ids::TestShareBox,
                                        ids::FinalGradeBox,     ids::FrontTotalUnitsBox, ids::FrontTotalGradeBox,
                                        ids::BackTotalUnitsBox, ids::BackTotalGradeBox};
    // The test percentage is added here and not to the weights, so leaving it counts as a
    // particulars exit.
    static const QStringList particulars = particularsControls() + summaryControls() + QStringList{ids::TestPercentBox};
    if (years.contains(control))
        return ControlExit::Year;
    if (weights.contains(control))
        return ControlExit::Weights;
    if (particulars.contains(control))
        return ControlExit::Particulars;
    return ControlExit::None;
}

// This set is not the same as the controls with an exit rule: it takes in all the back-page year
// boxes, but leaves out the test share and the total boxes, which exitOfControl() does know.
bool chainsEnter(const QString &control)
{
    static const QStringList enters = [] {
        QStringList l = particularsControls() + summaryControls();
        for (const QLatin1String box : ids::FrontYearBoxes)
            l << box;
        for (const QLatin1String box : ids::BackYearBoxes)
            l << box;
        return l << ids::SchoolPercentBox << ids::SchoolShareBox << ids::FinalGradeBox << ids::TestPercentBox;
    }();
    return enters.contains(control);
}

} // namespace record
