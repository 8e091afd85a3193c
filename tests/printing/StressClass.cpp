/*
 * Builds a school class that strains the printed forms and renders each form from it. The
 * StressClass constructor fills the database of its Pp1Cohort base in dependency order: subjects
 * and plan, students, scores, computed results, then settings and school particulars. Each stress
 * function then takes that class, stages its rows in the same database, loads a template, binds
 * the data and hands the report to rendered(), which runs it and gathers pages, overflows and
 * unresolved names into a StressForm. Values are derived from a student's position and a row
 * counter rather than from random numbers, so the same input gives the same pages. The class is
 * passed by non-const reference because staging and settings change it.
 */
#include "StressClass.h"

#include "classwin/ClassWindowIds.h"
#include "classwin/DigitPictures.h"
#include "classwin/Students.h"
#include "curriculum/Cohort.h"
#include "curriculum/DefaultCatalogue.h"
#include "curriculum/GradeEntry.h"
#include "curriculum/GradePoints.h"
#include "printing/AssessmentSheet.h"
#include "printing/CertificatePrint.h"
#include "printing/GpaxReport.h"
#include "printing/OtherReports.h"
#include "printing/Pp1Print.h"
#include "printing/Pp3Print.h"
#include "printing/Pp3Staging.h"
#include "printing/Pp6Data.h"
#include "printing/Pp6Print.h"
#include "printing/SideReports.h"
#include "report/DataSource.h"
#include "report/Dialog.h"
#include "school/CohortSeed.h"
#include "support/TemplateFields.h"

#include <QDate>
#include <QFile>
#include <stdexcept>

namespace printingtest {

namespace {

// Syllables of long Thai names; a name is made of them until it is long enough.
const char *const kGiven[] = {"วรวิทย์", "ศักดิ์", "สิทธิ์", "ชัย", "ปัณณ", "วัฒน์", "ธนา", "กร", "เกียรติ", "ภูมิ", "พัฒน์", "ณัฐ",
                              "ธิดา", "พรรณ", "ราย", "รุ่ง", "โรจน์", "กิตติ", "พิชญ์", "อนันต์"};
const char *const kFamily[] = {"ศรีสุวรรณ", "วงศ์", "ไพบูลย์", "ทรัพย์", "เจริญ", "รุ่งเรือง", "กิจ", "พาณิชย์", "อัคร", "วิทยา",
                               "ภิรมย์", "สุข", "เกษม", "ประเสริฐ", "ตระกูล", "ไพศาล", "ธนสาร", "มงคล"};

// A name of `target` to 50 characters: the title, a first name and a surname of
// syllables taken from `seed` on.
struct Name {
    QString title, given, family;
    QString full() const { return title + given + QStringLiteral(" ") + family; }
};
// Alternates nothing at random: the same seed and target give the same name. With title "นาย",
// seed 0 and target 40, three given syllables bring title and first name to 22, past the half mark
// of 20; the blank and three family syllables then end the name at 43. Lengths are QString sizes,
// so Thai vowel and tone marks count as characters too.
Name longName(const QString &title, int seed, int target)
{
    Name n{title, {}, {}};
    int k = seed;
    while ((n.title + n.given).size() < target / 2)
        n.given += QString::fromUtf8(kGiven[k++ % std::size(kGiven)]);
    // The surname starts at another place in its own table, so that it does not run in step with
    // the first name: seed 21 starts the given syllables at 21 % 20 = 1 and the family ones at 63
    // % 18 = 9.
    k = seed * 3;
    while (n.full().size() < target) {
        const QString syllable = QString::fromUtf8(kFamily[k++ % std::size(kFamily)]);
        // A syllable that would pass 50 is skipped, but k has already moved on, so a shorter one
        // gets its turn: at 43 characters one of eight would make 51. The callers ask for 40 to
        // 44, and that distance from the cap is what lets the loop end.
        if (n.full().size() + syllable.size() <= 50)
            n.family += syllable;
    }
    return n;
}

// Takes its string by value, so the caller's text stays as it was and must be assigned from the
// result. Characters other than 0 to 9 pass through.
QString thaiDigits(QString s)
{
    for (QChar &c : s)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(0x0E50 + (c.unicode() - '0'));
    return s;
}

// Picks 31 March 2568 in the first date box of a form's own dialog (the approval date of the
// graduates list, the issue date of the identity cards), so that the pages do not depend on the
// day they are made, and presses the start button ("เริ่มพิมพ์"), as the user does.
class StartButton : public report::DialogRunner {
public:
    bool run(report::Object *page, report::DialogEvents &events) override
    {
        // Controls are found by name while the page's objects are walked, and a control without a
        // handler is passed over. A dialog that has neither of them is still answered with true.
        page->forEach([&](report::Object *o) {
            if (o->name() == QLatin1String("DateEdit1")) {
                // The attribute holds the Gregorian year: 2568 - 543 = 2025. The OnChange handler
                // is then fired by hand, as a user's choice of a date would do, so that script
                // code hanging on it runs.
                o->setAttr(QStringLiteral("Date"), QStringLiteral("2025-03-31"));
                if (!o->attr(QStringLiteral("OnChange")).isEmpty())
                    events.fire(o->attr(QStringLiteral("OnChange")), o);
            }
            if (o->name() == QLatin1String("Button1") && !o->attr(QStringLiteral("OnClick")).isEmpty())
                events.fire(o->attr(QStringLiteral("OnClick")), o);
        });
        return true;
    }
};

// The last step of every form: expects a report that is already loaded and bound. missingBefore
// carries names that were looked up on another report object, such as the stored template a print
// copy was made from; duplicates between the two lists are dropped.
StressForm rendered(const QString &name, report::Report &r, int students, const QStringList &missingBefore = {})
{
    QStringList missing = missingBefore + r.missingNames(); // before the script looks anything up
    missing.removeDuplicates();
    // Taken before prepare(), like the missing names, so the list describes the binding the form's
    // own code made.
    const QStringList unbound = testsupport::unboundFields(r);
    StartButton start;
    // The values follow the member order of StressForm. The overflows stay empty here because the
    // engine's records are read after prepare() has laid out the pages.
    StressForm f{name, r.prepare(&start), {}, students, missing, unbound};
    f.overflows = r.overflows();
    return f;
}

} // namespace

// The steps depend on each other: students need a plan, scores need the students' subject rows,
// and the computed results need the scores. Failures to seed a plan or to compute a result are
// thrown, so a half-built class never reaches a form.
StressClass::StressClass(const school::Level &lvl, int students) : Pp1Cohort(lvl)
{
    classwin::writeDigitPictures(app.appPath());
    const curriculum::Cohort cohort{level, year};
    db::Database &d = db();
    // The level's learning areas and default plan as the class window seeds them on its first
    // opening.
    school::seedStandardLearningAreas(d, level, year.toInt());
    // Stopping here on 0 also protects plans.first() below, which needs a list that is not empty.
    if (curriculum::fillEmptyTemplate(d, cohort) == 0)
        throw std::runtime_error("no default plan");
    const QList<classwin::StudyPlan> plans = classwin::studyPlans(d, cohort);
    // Levels without terms count as primary; this choice drives the score layout, the birth year
    // and the previous class further down.
    const bool primary = !level.perTerm();
    const bool upper = level == school::Level::C();
    const int grades = level.gradeCount();
    const QString student = db::quoteIdent(table(QStringLiteral("Student")));

    // One transaction spans the students, their scores and the activities. The averages are
    // computed after the commit, from the rows written here.
    db::Transaction tx(d);
    for (int i = 0; i < students; ++i) {
        // The returned key is the SCLINK by which all later updates find this student.
        const QString sc = classwin::addStudent(d, cohort, plans.first());
        const bool girl = i % 2 == 1;
        const QString title = upper ? (girl ? QStringLiteral("นางสาว") : QStringLiteral("นาย"))
                                    : (girl ? QStringLiteral("เด็กหญิง") : QStringLiteral("เด็กชาย"));
        // The target lengths run from 40 to 44 and are shifted for the parents, so one record
        // mixes lengths: student 0 asks for 40, 42 and 44, student 3 for 43, 40 and 42. The seeds
        // are shifted by 7 and 11 so that the parents' names start at other syllables.
        const Name n = longName(title, i, 40 + i % 5);
        const Name father = longName(QStringLiteral("นาย"), i + 7, 40 + (i + 2) % 5);
        const Name mother = longName(QStringLiteral("นาง"), i + 11, 40 + (i + 4) % 5);
        // The number is padded to eight digits behind the fixed prefix, which makes 13 in all:
        // student 0 gets 1103700010300, student 1 gets 1103700010337.
        QString license = QString::number(23001 + i), idcode = QStringLiteral("11037%1").arg(10300 + i * 37, 8, 10, QLatin1Char('0'));
        // Ten students share a book number while each has a bill number of his own: students 0 to
        // 9 are in book 00100, student 10 opens 00101, and their bills run from 002001.
        QString nobook = QStringLiteral("%1").arg(100 + i / 10, 5, 10, QLatin1Char('0'));
        QString nobill = QStringLiteral("%1").arg(2001 + i, 6, 10, QLatin1Char('0'));
        if (i == kThaiDigits) {
            license = thaiDigits(license);
            idcode = thaiDigits(idcode);
            nobook = thaiDigits(nobook);
            nobill = thaiDigits(nobill);
        }
        // The list has six entries at every level, since the update below reads years[0] to
        // years[5]. With year 2567 and three grades it holds 2565, 2566, 2567 and three blanks.
        QStringList years;
        const int last = year.toInt();
        for (int g = 1; g <= 6; ++g)
            years << (g <= grades ? QString::number(last - grades + g) : QString());
        // Blanks the second grade's year, one that falls between two filled ones.
        if (i == kEmptyYear)
            years[1].clear();
        // The values are bound by position, so a column added with a "?" needs its value at the
        // same place in the list, and the key stays last. The day of birth runs from 1 to 28,
        // which exists in every month, and the year of birth lies 12, 15 or 18 years before the
        // class's year, depending on the level.
        d.exec(QStringLiteral("UPDATE %1 SET SNAME = ?, FNAME = ?, LNAME = ?, FSNAME = ?, FFNAME = ?, FLNAME = ?, MSNAME = ?, MFNAME = ?, "
                              "MLNAME = ?, SEX = ?, LICENSE = ?, IDCODE = ?, NOBOOK = ?, NOBILL = ?, BDATE = ?, BMONTH = ?, BYEAR = ?, "
                              "NATION = 'ไทย', RELIGION = 'พุทธ', BLOOD = 'O', Year01 = ?, Year02 = ?, Year03 = ?, Year04 = ?, "
                              "Year05 = ?, Year06 = ?, PGPA02 = ?, FROMSC = ?, FROMJUN = 'อุดรธานี', FICLASS = ?, "
                              "START = '16 พฤษภาคม 2565', FINISH = '31 มีนาคม 2568', LETPERCENT = 100, ANSUCCESS = 'ดีเยี่ยม', "
                              "ANDECIDE = 'ผ่าน', QUSUCCESS = 'ดีเยี่ยม', QUDECIDE = 'ผ่าน', EXSUCCESS = 'ผ่าน', EXDECIDE = 'ผ่าน', "
                              "LESUCCESS = 'ผ่านทุกรายวิชา', LEDECIDE = 'ผ่าน', LEADECIDE = 'ผ่าน', LEBDECIDE = 'ผ่าน', NOPP2 = ?, PP7No = ?, PP7Date = '15 พฤษภาคม 2568', "
                              "STMEMO = ?, MADD0 = '128/45', MADD1 = 'หนองบัว', MADD2 = 'เมืองอุดรธานี', MADD3 = 'อุดรธานี', MPOST = '41000' WHERE SCLINK = ?")
                  .arg(student),
              {n.title, n.given, n.family, father.title, father.given, father.family, mother.title, mother.given, mother.family,
               girl ? QStringLiteral("หญิง") : QStringLiteral("ชาย"), license, idcode, nobook, nobill, QString::number(1 + i % 28),
               QStringLiteral("กันยายน"), QString::number(last - (upper ? 18 : primary ? 12 : 15)), years[0], years[1], years[2],
               years[3], years[4], years[5], i == kNotPrinted ? QStringLiteral("True") : QStringLiteral("False"),
               QStringLiteral("โรงเรียนอนุบาลวัดศรีสุวรรณประชาสามัคคีวิทยา"), primary ? QStringLiteral("อ.3") : upper ? QStringLiteral("ม.3") : QStringLiteral("ป.6"),
               QStringLiteral("ก %1").arg(2001 + i), QStringLiteral("%1/2568").arg(i + 1),
               i % 9 == 0 ? QStringLiteral("ย้ายเข้าภาคเรียนที่ 2") : QString(), sc});
        // Room and number in the class of every grade, as the class lists print them; levels B
        // and C: the reading and character assessments of every term (3 excellent … 1 passed).
        for (int g = 1; g <= grades; ++g) {
            // Both places marked %2 take the grade, so grade 2 fills NO_02 and ROOM02.
            d.exec(QStringLiteral("UPDATE %1 SET NO_0%2 = ?, ROOM0%2 = ? WHERE SCLINK = ?").arg(student).arg(g),
                   {QString::number(i + 1), QStringLiteral("12"), sc});
            // The column names carry grade and term, AN21 being grade 2, term 1. The first value
            // moves through 3, 2 and 1 with student and term, the second is 3 or 2; student 0 has
            // 2 and then 1 in the first, and 3 in the second. The ungraded student is left without
            // any.
            if (!primary && i != kUngraded)
                for (int t = 1; t <= 2; ++t)
                    d.exec(QStringLiteral("UPDATE %1 SET AN%2%3 = ?, QU%2%3 = ? WHERE SCLINK = ?").arg(student).arg(g).arg(t),
                           {3 - (i + t) % 3, 3 - i % 2, sc});
        }
        // ids, sclinks and fullNames grow together, one entry per student, so a position means the
        // same student in all three. The constants such as kUngraded rely on this.
        ids << d.scalar(QStringLiteral("SELECT STD_ID FROM %1 WHERE SCLINK = ?").arg(student), {sc}).toLongLong();
        sclinks << sc;
        fullNames << n.full();
        // The ungraded student has no test scores either. The first and fourth scores vary with
        // the position, the others are the same for the whole class.
        if (i != kUngraded)
            addONet(sc, {52.5 + i % 40, 38.75, 41.2, 33.5 + i % 30, 45.75, 29, 61.5, 47});
    }

    // Scores of every subject row, their grades by the program's score rule; activities passed.
    const bool calGpa = !primary || curriculum::levelAScoresOn(d);
    // Either layout adds up to 100, so a percentage applied to each part gives the same percentage
    // as the total.
    curriculum::FullMarks marks;
    if (primary)
        marks = curriculum::FullMarks{{25, 25, 25, 25}};
    else
        marks = curriculum::FullMarks{{20, 20, 60, 0}};
    for (int g = 1; g <= grades; ++g)
        for (int t = 1; t <= level.termTables(); ++t) {
            const QString subjects = db::quoteIdent(table(level.subjectSuffix(g, t, false)));
            const QString activities = db::quoteIdent(table(level.subjectSuffix(g, t, true)));
            int k = 0;
            // The fixed order matters: k, and with it every score, depends on the sequence in
            // which the rows arrive.
            for (const QVariantList &row : d.rows(QStringLiteral("SELECT STD_ID, SCLINK FROM %1 WHERE Status IN ('A', 'B') ORDER BY STD_ID").arg(subjects))) {
                // Rows whose key is not among the students added here give -1 and are left alone.
                // The ungraded student's rows are skipped before k is raised, so they do not shift
                // the scores of those after him.
                const int s = int(sclinks.indexOf(row.value(1).toString()));
                if (s < 0 || s == kUngraded)
                    continue;
                // k counts through the whole table and does not start again for each student. The
                // remainder by 58 lies between 0 and 57, which gives 42 to 99: for student 0, the
                // first row of grade 1, term 1 has 7 + 0 + 5 + 3 = 15 and so 57 %.
                ++k;
                // From 42 % to 99 %: every grade appears, a few 0s among them; the student of
                // zero scores has nothing at all in every third subject (graded "0").
                const double percent = s == kZeroScores && k % 3 == 1 ? 0 : 42 + (k * 7 + s * 13 + g * 5 + t * 3) % 58;
                curriculum::ScoreRow r;
                if (primary)
                    for (int p = 0; p < 4; ++p)
                        r.sy[p] = std::round(marks.f[p] * percent) / 100.0;
                else {
                    // Dividing by 100 after rounding keeps two decimals: at 57 % the parts are
                    // 11.4, 11.4 and 34.2, together 57.
                    r.syp = std::round(marks.f[0] * percent) / 100.0;
                    r.sys = std::round(marks.f[1] * percent) / 100.0;
                    r.syf = std::round(marks.f[2] * percent) / 100.0;
                }
                // Works on r in place: the raw scores go in, and the totals and grades stored
                // below are read back from it.
                curriculum::applyScoreRule(primary, calGpa, marks, r);
                QString gp = r.gp;
                // Only the final grade is replaced; the scores and part grades keep what the rule
                // gave. Of the rows where k leaves 1 on division by 5, the odd ones get "ร" and
                // the even ones "มส": k = 11 gives "ร", k = 16 gives "มส".
                if (s == kSpecialGrades && k % 5 == 1)
                    gp = k % 2 ? QStringLiteral("ร") : QStringLiteral("มส");
                d.exec(QStringLiteral("UPDATE %1 SET SY1 = ?, SY2 = ?, SY3 = ?, SY4 = ?, SYT1 = ?, SYT2 = ?, SYT3 = ?, SYT4 = ?, "
                                      "SYP = ?, SYS = ?, SYF = ?, SYT = ?, GPP = ?, GPS = ?, GP = ? WHERE STD_ID = ?")
                           .arg(subjects),
                       {r.sy[0], r.sy[1], r.sy[2], r.sy[3], r.syt[0], r.syt[1], r.syt[2], r.syt[3], r.syp, r.sys, r.syf, r.syt_,
                        r.gpp, r.gps, gp, row.value(0)});
            }
            // Leaves the ungraded student's activities unmarked. value() is used rather than an
            // index so that a class built with a single student does not read past the list.
            d.exec(QStringLiteral("UPDATE %1 SET GP = 'ผ' WHERE SCLINK <> ?").arg(activities), {sclinks.value(kUngraded)});
        }
    tx.commit();
    // The averages, credits and learning areas, as the record window's save computes them.
    for (const QString &sc : sclinks) {
        // Has to follow the scores, since the results are made from them. An outcome that is not
        // ok but carries no error text is accepted; only one with a text stops the build.
        const curriculum::GpaOutcome out = curriculum::recomputeResults(d, cohort, sc);
        if (!out.ok && !out.error.isEmpty())
            throw std::runtime_error(out.error.toStdString());
    }
    set(level.settingsZone("A"), "DisplayClass", "True");
    set(level.settingsZone("B"), "DisplayClass", "True");
    set(level.settingsZone(QStringLiteral("A") + year), "ONET_5_8", primary ? "4" : "5");
    set(level.settingsZone(year), "Label32", "วันที่ 31 มีนาคม 2568");
    // A reference into the application object, so the long texts are seen by every form that reads
    // the particulars later. st[5] and st[11] are not set here and keep their values.
    school::SchoolRecord &p = app.particulars();
    p.name = QStringLiteral("บ้านหนองบัวประชาสามัคคีวิทยาคารเฉลิมพระเกียรติพระชนมพรรษา");
    p.st[2] = QStringLiteral("สำนักงานคณะกรรมการการศึกษาขั้นพื้นฐาน กระทรวงศึกษาธิการ");
    p.st[3] = QStringLiteral("หนองบัวประชาสามัคคีพัฒนา");
    p.st[4] = QStringLiteral("เมืองอุดรธานี");
    p.st[6] = QStringLiteral("มัธยมศึกษาอุดรธานี หนองบัวลำภู เขต 20");
    p.st[7] = QStringLiteral("ว่าที่ร้อยตรีสมศักดิ์ศรีวัฒนา รักเรียนยิ่งชีพประเสริฐกุล");
    p.st[8] = QStringLiteral("นางสาวจันทร์เพ็ญพรรณ ศรีสุวรรณวงศ์ไพบูลย์ทรัพย์");
    p.st[9] = QStringLiteral("ผู้อำนวยการโรงเรียนบ้านหนองบัวประชาสามัคคีวิทยา");
    p.st[10] = QStringLiteral("ครูชำนาญการพิเศษ ปฏิบัติหน้าที่นายทะเบียน");
    p.st[12] = QStringLiteral("สำนักงานเขตพื้นที่การศึกษามัธยมศึกษา");
}

QString StressClass::lastClass() const { return level.classTexts().constLast(); }

// Levels that count by term take term 2 as the last one; the others use the class text alone.
QString StressClass::lastClassTerm() const { return level.perTerm() ? lastClass() + QStringLiteral("-2") : lastClass(); }

StressForm stressPp1(StressClass &c, bool onetShown, StressCopy copy)
{
    // The setting stays in the class after the call. It is therefore written in both cases, or a
    // call without O-NET would inherit the state of the one before.
    c.set(c.level.settingsZone("B"), "DisplayO-NET", onetShown ? "True" : "False");
    printing::stagePp1(c.db(), c.level, c.year, c.ids);
    auto r = printing::pp1Report(printing::pp1BuiltInTemplate(c.level), c.app, c.level, c.year, QStringLiteral("AB"),
                                 copy == StressCopy::Copy ? QStringLiteral("สำเนา") : QStringLiteral("ต้นฉบับ"));
    return rendered(QStringLiteral("pp1"), *r, int(c.ids.size()));
}

namespace {
// Shared by both certificates, which differ in the form value alone; template and family code are
// chosen from level and form. The template must be loaded first, because the memos are filled and
// the data bound on its objects.
StressForm certificate(StressClass &c, printing::CertificateForm form, const QString &name)
{
    report::Report r;
    r.loadXml(printing::certificateBuiltInTemplate(c.level, form));
    printing::fillCertificateMemos(r, c.app, c.level, printing::certificateFamily(c.level, form).code,
                                   QStringLiteral("ชั้นมัธยมศึกษาปีที่ 6 ปีการศึกษา 2567"));
    printing::stageCertificate(c.db(), c.level, c.year, classwin::ids::Pp7Page, c.ids);
    printing::bindCertificate(r, c.app, c.level, form, c.year, printing::schoolHeader(c.app, c.lastClass(), c.year));
    return rendered(name, r, int(c.ids.size()));
}
} // namespace

StressForm stressPp7(StressClass &c) { return certificate(c, printing::CertificateForm::Pp7, QStringLiteral("pp7")); }
StressForm stressPp2(StressClass &c) { return certificate(c, printing::CertificateForm::Pp2, QStringLiteral("pp2")); }

StressForm stressPp3(StressClass &c)
{
    // Staging comes first because its counts are needed to fill the form, and n.all becomes the
    // student count of the result.
    const printing::Pp3Counts n = printing::stagePp3(c.db(), c.level, c.year, printing::pp3OrderText(printing::Pp3ByStudentNumber, {}));
    report::Report stored;
    stored.loadXml(printing::pp3BuiltInTemplate(c.level));
    // What is printed is a copy made from the stored template. Names that were not found on the
    // stored one are recorded there and not on the copy, so they are passed to rendered()
    // separately.
    auto print = printing::pp3PrintCopy(stored, c.db(), c.level);
    // A fixed date, the same day StartButton sets in dialogs, keeps the pages independent of the
    // day of the run.
    printing::fillPp3(*print, c.app, c.level, c.year, n, printing::Pp3Entry::PrintButton, QDate(2025, 3, 31),
                      printing::schoolHeader(c.app, c.lastClass(), c.year));
    return rendered(QStringLiteral("pp3"), *print, n.all, stored.missingNames());
}

StressForm stressPp2Issuance(StressClass &c)
{
    // Follows the same path as the graduates list: stage, load the stored template, make a print
    // copy, fill it, and report the missing names of both. The order text is left empty here.
    const printing::Pp3Counts n = printing::stagePp2Issue(c.db(), c.level, c.year, {});
    report::Report stored;
    stored.loadXml(printing::pp2IssueBuiltInTemplate(c.level));
    auto print = printing::pp2IssuePrintCopy(stored, c.db(), c.level);
    printing::fillPp2Issue(*print, c.app, c.year, n, QDate(2025, 3, 31), printing::schoolHeader(c.app, c.lastClass(), c.year));
    return rendered(QStringLiteral("pp2-issuance"), *print, n.all, stored.missingNames());
}

StressForm stressPp6(StressClass &c)
{
    printing::makePp6Tables(c.db());
    // Needs the tables made on the line above. The dereference relies on pp6Columns() knowing the
    // class-term that lastClassTerm() returns for this level. The count it returns is the one
    // reported for the form.
    const int n = printing::gatherPp6(c.db(), c.level, c.year, *printing::pp6Columns(c.level, c.lastClassTerm()), c.ids,
                                      QDate(2025, 3, 31), c.app.particulars().name);
    report::Report r;
    r.loadXml(printing::pp6BuiltInTemplate(c.level));
    printing::bindPp6(r, c.app, c.level, c.year, printing::schoolHeader(c.app, c.lastClass(), c.year));
    return rendered(QStringLiteral("pp6"), r, n);
}

namespace {
// The sheet as the class window prints it: through the template file the program put into the
// Report folder.
StressForm assessment(StressClass &c, bool landscape)
{
    // Grade 3 and term 2 are fixed here and the level is not passed, so this suits level B alone;
    // stressForms() calls it for no other.
    printing::buildAssessmentSheet(c.db(), c.year, 3, 2);
    // The template file must be in place before loadFile() reads it from the same application
    // folder.
    printing::installAssessmentTemplates(c.app.appPath());
    report::Report r;
    r.loadFile(printing::assessmentTemplatePath(c.app.appPath(), landscape));
    const auto &p = c.app.particulars();
    // The particulars are matched by position, the school name first and then st[3] to st[10] with
    // the gap at st[2].
    printing::bindAssessmentSheet(r, c.db(), printing::assessmentTitle(3, 2),
                                  {p.name, p.st[3], p.st[4], p.st[5], p.st[6], p.st[7], p.st[8], p.st[9], p.st[10]});
    return rendered(landscape ? QStringLiteral("assessment-landscape") : QStringLiteral("assessment"), r,
                    int(c.ids.size()));
}
} // namespace

StressForm stressAssessment(StressClass &c) { return assessment(c, false); }
StressForm stressAssessmentLandscape(StressClass &c) { return assessment(c, true); }

StressForm stressIdCards(StressClass &c)
{
    report::Report r;
    r.loadXml(printing::otherReportsBuiltInTemplate(c.level));
    // Stages the students listed in c.ids before the binding, and its return value becomes the
    // student count.
    const int n = printing::stageOtherReports(c.db(), c.level, c.year, c.ids);
    printing::bindOtherReports(r, c.db(), c.level, c.year, printing::schoolHeader(c.app, c.lastClass(), c.year));
    r.setAppPath(c.app.appPath());
    return rendered(QStringLiteral("id-card"), r, n);
}

StressForm stressGpax(StressClass &c)
{
    const curriculum::Cohort cohort{c.level, c.year};
    report::Report r;
    r.loadXml(printing::gpaxBuiltInTemplate());
    // Works from the cohort rather than from c.ids, so the count reported is what the staging
    // returned and not the size of the list.
    const int n = printing::stageGpax(c.db(), cohort);
    printing::prepareGpaxReport(r, c.app, cohort);
    return rendered(QStringLiteral("gpax"), r, n);
}

StressForm stressGradeDistribution(StressClass &c)
{
    // The term is set to 2 for every level; for a level without terms the printed heading leaves
    // it blank further down.
    printing::DistributionRequest request;
    request.academicYear = c.year;
    request.classText = c.lastClass();
    request.term = 2;
    request.filter = QStringLiteral("ทั้งหมด");
    const printing::DistributionResult result = printing::runDistribution(c.db(), request);
    const bool primary = !c.level.perTerm();
    report::Report r;
    QFile f(QStringLiteral(":/printing/GradeDistribution.fr3"));
    // The template is a Qt resource built into the program, so a failure to open it means it was
    // not linked in. Throwing keeps an empty form out of the results.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no distribution template");
    r.loadXml(f.readAll());
    // Bound as the distribution window binds its printout.
    const printing::DistributionPrintRows rows = printing::distributionPrintRows(result);
    r.bindDataset(QStringLiteral("ข้อมูลผลการเรียนรวมทุกวิชา"), std::make_shared<report::MemoryDataSource>(rows.fields, rows.rows));
    // A dataset of one row for the heading. Names and values are two lists matched by position, so
    // both must be changed together.
    r.bindDataset(QStringLiteral("หัวตาราง"),
                  std::make_shared<report::MemoryDataSource>(
                      QStringList{QStringLiteral("ปีการศึกษา"), QStringLiteral("ชื่อสถานศึกษา"), QStringLiteral("ตำแหน่งผู้บริหาร"),
                                  QStringLiteral("ชื่อผู้บริหาร"), QStringLiteral("ภาคเรียนที่"), QStringLiteral("ชั้น")},
                      QList<QVariantList>{{request.academicYear, c.app.particulars().name, c.app.particulars().st[9],
                                           c.app.particulars().st[7], primary ? QString() : QString::number(request.term),
                                           printing::distributionTables(request).classCaption}}));
    r.setAppPath(c.app.appPath());
    // Here the student count holds the number of result rows of the distribution.
    return rendered(QStringLiteral("grade-distribution"), r, int(result.rows.size()));
}

// Each form is rendered to pages before the next is staged, so the forms can share one database.
// Level A gives 7 forms, level B 10 and level C 9, the transcript counting twice. After the call
// the O-NET setting is whatever the transcript rendered last had written.
QList<StressForm> stressForms(StressClass &c)
{
    const bool a = c.level == school::Level::A(), b = c.level == school::Level::B(), upper = c.level == school::Level::C();
    QList<StressForm> out;
    out << stressPp1(c, true, StressCopy::Copy) << stressPp1(c, false, StressCopy::Original);
    if (!a)
        out << stressPp2(c);
    out << stressPp7(c) << stressPp3(c);
    if (!a)
        out << stressPp2Issuance(c);
    out << stressPp6(c);
    if (b)
        out << stressAssessment(c) << stressAssessmentLandscape(c);
    if (a)
        out << stressIdCards(c);
    if (upper)
        out << stressGpax(c);
    out << stressGradeDistribution(c);
    return out;
}

} // namespace printingtest
