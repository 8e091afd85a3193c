/*
 * Answers questions about the school levels, their classes and the tables of a cohort from one
 * fixed class list and three level objects. A class text goes through classInfo to its entry,
 * whose level and offset then give the cohort year, the table infix, the caption and the column
 * ending. The levels and lists are static and constant, so the pointers and references handed out
 * stay valid while the program runs. An unknown class text yields a null pointer, an empty string
 * or 0, never an exception, and callers have to check for it.
 */
#include "school/Level.h"

#include "core/TextNumber.h"
#include "core/Trim.h"

#include <algorithm>

namespace school {

namespace {

ClassInfo makeClass(const char *text, const Level &level, int number, int offset, bool kg, int grade)
{
    return ClassInfo{QString::fromUtf8(text), level, number, offset, kg, grade};
}

} // namespace

// The offset counts the years a class still has before the last grade of its level: ป.6 has 0 and
// อ.1 has 8, so อ.1 in 2567 belongs to cohort 2575. อ.1 and ป.1 agree in level, number and grade;
// only the text, the offset and the kindergarten flag tell them apart.
const QList<ClassInfo> &allClasses()
{
    static const QList<ClassInfo> classes = {
        makeClass("อ.1", Level::A(), 1, 8, true, 1),  makeClass("อ.2", Level::A(), 2, 7, true, 2),
        makeClass("อ.3", Level::A(), 3, 6, true, 3),  makeClass("ป.1", Level::A(), 1, 5, false, 1),
        makeClass("ป.2", Level::A(), 2, 4, false, 2), makeClass("ป.3", Level::A(), 3, 3, false, 3),
        makeClass("ป.4", Level::A(), 4, 2, false, 4), makeClass("ป.5", Level::A(), 5, 1, false, 5),
        makeClass("ป.6", Level::A(), 6, 0, false, 6), makeClass("ม.1", Level::B(), 1, 2, false, 1),
        makeClass("ม.2", Level::B(), 2, 1, false, 2), makeClass("ม.3", Level::B(), 3, 0, false, 3),
        makeClass("ม.4", Level::C(), 4, 2, false, 1), makeClass("ม.5", Level::C(), 5, 1, false, 2),
        makeClass("ม.6", Level::C(), 6, 0, false, 3),
    };
    return classes;
}

const ClassInfo *classInfo(const QString &classText)
{
    const QString t = classText.trimmed();
    for (const ClassInfo &c : allClasses())
        if (c.text == t)
            return &c;
    // Second try with Arabic digits and without blanks, so "ม. ๑" is found as "ม.1". When this
    // changes nothing, the first search has already settled the answer.
    QString plain = core::arabicDigits(classText);
    plain.removeIf(core::isBlankChar);
    if (plain == t)
        return nullptr;
    for (const ClassInfo &c : allClasses())
        if (c.text == plain)
            return &c;
    return nullptr;
}

QString yearText(int year)
{
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

// Each level is built on its first call, so static data elsewhere can use the levels without
// depending on the order in which source files are initialised.
const Level &Level::A() { static const Level l("1", "A"); return l; }
const Level &Level::B() { static const Level l("2", "B"); return l; }
const Level &Level::C() { static const Level l("3", "C"); return l; }

const QList<const Level *> &Level::all()
{
    static const QList<const Level *> levels = {&A(), &B(), &C()};
    return levels;
}

const Level *Level::byCode(const QString &code)
{
    const QString c = code.trimmed();
    for (const Level *l : all())
        if (l->code() == c)
            return l;
    return nullptr;
}

const Level *Level::ofClass(const QString &classText)
{
    const ClassInfo *c = classInfo(classText);
    return c ? c->level.get() : nullptr;
}

QString Level::name() const
{
    if (*this == A())
        return QStringLiteral("ประถมศึกษา");
    return *this == B() ? QStringLiteral("มัธยมศึกษาตอนต้น") : QStringLiteral("มัธยมศึกษาตอนปลาย");
}

QString Level::transcriptFamily() const { return QStringLiteral("ปพ.1 : ") + formLetter(); }

QList<ClassInfo> Level::classes() const
{
    QList<ClassInfo> out;
    for (const ClassInfo &c : allClasses())
        if (*c.level == *this)
            out << c;
    return out;
}

QStringList Level::classTexts() const
{
    QStringList out;
    for (const ClassInfo &c : classes())
        out << c.text;
    return out;
}

QString Level::infix() const
{
    return QStringLiteral("_Std_") + m_code + QLatin1Char('_');
}

QString Level::tableName(int cohortYear, const QString &suffix) const
{
    return QStringLiteral("Y_") + yearText(cohortYear) + infix() + suffix;
}

QString Level::tableName(const QString &cohortYear, const QString &suffix) const
{
    bool ok = false;
    const int y = cohortYear.trimmed().toInt(&ok);
    // Text that is no whole number becomes year 0, which gives a name beginning with "Y_0000" and
    // raises no error.
    return tableName(ok ? y : 0, suffix);
}

QString Level::subjectSuffix(int grade, int term, bool activity) const
{
    QString s = QStringLiteral("Edu_") + QString::number(grade) + (activity ? QLatin1Char('C') : QLatin1Char('A'));
    if (perTerm())
        s += QString::number(term);
    return s;
}

QList<CohortTableDef> Level::cohortTables() const
{
    QList<CohortTableDef> t = {
        {QStringLiteral("Student"), CohortKind::Student},
        {QStringLiteral("Student_SubPicture"), CohortKind::Photo},
        {QStringLiteral("Student_Default"), CohortKind::Student},
        {QStringLiteral("StudentEng"), CohortKind::Student, true},
        {QStringLiteral("Edu_O_NET"), CohortKind::ONet},
        {QStringLiteral("Edu_Plan"), CohortKind::Plan},
        {QStringLiteral("Edu_00"), CohortKind::Group},
    };
    // The subject tables of all grades come first, then Edu_AB, then the activity tables. With the
    // seven fixed ones this makes 20 on every level: 6 grades × 1 term on level A and 3 × 2 on the
    // others both give 6 subject and 6 activity tables.
    for (bool activity : {false, true}) {
        for (int g = 1; g <= gradeCount(); ++g)
            for (int term = 1; term <= termTables(); ++term)
                t << CohortTableDef{subjectSuffix(g, term, activity), CohortKind::Subject};
        if (!activity)
            t << CohortTableDef{QStringLiteral("Edu_AB"), CohortKind::Group};
    }
    return t;
}

QString Level::formLetter() const
{
    return m_code == QLatin1String("1") ? QStringLiteral("ป") : m_code == QLatin1String("2") ? QStringLiteral("บ") : QStringLiteral("พ");
}

QString Level::photoColumn() const
{
    return m_code == QLatin1String("1") ? QStringLiteral("Pic6") : QStringLiteral("Pic3");
}

QString Level::classWord() const { return isPrimary() ? QStringLiteral("ประถมศึกษาปีที่") : QStringLiteral("มัธยมศึกษาปีที่"); }

bool Level::issuesCertificate() const { return !isPrimary(); }

bool Level::hasEnglishTest() const { return *this == B(); }

// The values stand in the order A, B, C, so each level picks the one before it.
const Level *Level::levelBelow() const { return PerLevel<const Level *>{nullptr, &A(), &B()}.of(*this); }

QStringList Level::learningResultColumns() const
{
    if (isPrimary())
        return {QStringLiteral("LESUCCESS"), QStringLiteral("LEDECIDE")};
    return {QStringLiteral("LEADECIDE"), QStringLiteral("LEBDECIDE")};
}

QString Level::settingsZone(const QString &part) const
{
    return QStringLiteral("SetFrom_") + m_code + QLatin1Char('_') + part;
}

QString levelInfix(const QString &classText)
{
    const ClassInfo *c = classInfo(classText);
    if (!c)
        return {};
    // classInfo forgives blanks and Thai digits, so the text as given is compared again here:
    // "อ.๑" finds its class but gets no infix, while "ป.๑" gets "_Std_1_".
    if (c->kindergarten && classText != c->text)
        return {};
    return c->level->infix();
}

int cohortYear(const QString &classText, int academicYear)
{
    const ClassInfo *c = classInfo(classText);
    // For ม.4 in 2567 this is 2567 + 2 = 2569, the year that class reaches ม.6.
    return c ? academicYear + c->offset : 0;
}

QString cohortYearText(const QString &classText, const QString &academicYear)
{
    const ClassInfo *c = classInfo(classText);
    bool ok = false;
    const int year = academicYear.trimmed().toInt(&ok);
    // The class and the year must both be understood; unlike Level::tableName, a bad year gives an
    // empty text here, not year 0.
    if (!c || !ok)
        return {};
    return yearText(year + c->offset);
}

// No class has an offset below 0, so this comes to FirstCohortYear itself, 2540.
int firstAcademicYear()
{
    int least = 0;
    for (const ClassInfo &c : allClasses())
        least = std::min(least, c.offset);
    return FirstCohortYear - least;
}

int lastAcademicYear()
{
    int most = 0;
    for (const ClassInfo &c : allClasses())
        most = std::max(most, c.offset);
    // The class furthest from its last grade sets the limit: อ.1 with offset 8 gives 2640 - 8 =
    // 2632, and a year later its cohort would fall outside the range.
    return LastCohortYear - most;
}

QString classCaption(const QString &classText, const QString &academicYear)
{
    const ClassInfo *c = classInfo(classText);
    if (!c)
        return {};
    const QString head =
        c->kindergarten ? QStringLiteral("ชั้นอนุบาล ") : QStringLiteral("ชั้น") + c->level->classWord() + QLatin1Char(' ');
    // Uses the class number, not the grade within the level: ม.5 shows 5 although its gradeInLevel
    // is 2. The year is appended as given, without a check.
    return head + QString::number(c->number) + QStringLiteral(" ปีการศึกษา ") + academicYear;
}

QString gradeColumnEnding(const QString &classText)
{
    const ClassInfo *c = classInfo(classText);
    if (!c)
        return {};
    if (c->kindergarten)
        return QStringLiteral("B") + QString::number(c->gradeInLevel);
    // Counts within the level, so ม.1 and ม.4 both end in "01"; อ.2 has left above with "B2",
    // which keeps it apart from the "02" of ป.2 in the same level. The fixed "0" gives two digits
    // because grades stop at 6.
    return QStringLiteral("0") + QString::number(c->gradeInLevel);
}

} // namespace school
