#pragma once
// A class of a level as hard on the forms as a real school's: the level's learning areas and
// default plan as the program seeds them (every class and term full), 46 students added as the
// class window adds them with the plan's subject rows, scores whose grades, averages and credits the program computes,
// names and parents' names of 40-50 Thai characters, and the students the forms stumble on: one
// without any grade, one with Thai digits in his numbers, one with an empty year, one with a
// grade not printed (PGPA), one with "ร" and "มส", one with real scores of 0 (graded "0") in a few
// subjects; and school particulars as long as a real school's (staff names of 47-56 characters, a
// school name of 57, a long area office and affiliation). The stress test renders every form of every
// level from it and scripts/stress-samples writes the committed samples from the same classes.

#include "Pp1Fixture.h"

#include "report/Prepared.h"
#include "report/Report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace printingtest {

struct StressClass : Pp1Cohort {
    static constexpr int kStudents = 46;
    // The students the forms stumble on (positions in `ids`).
    static constexpr int kUngraded = 1, kThaiDigits = 2, kEmptyYear = 3, kNotPrinted = 4, kSpecialGrades = 5,
                         kZeroScores = 6;

    QList<qint64> ids;    // STD_IDs in the order added
    QStringList sclinks;  // their keys
    QStringList fullNames; // title, first name, a blank and surname, as the forms print them

    explicit StressClass(const school::Level &level, int students = kStudents);

    // The class of the level's last grade ("ป.6", "ม.3", "ม.6") and its last class-term for the
    // report card ("ป.6", "ม.3-2", "ม.6-2").
    QString lastClass() const;
    QString lastClassTerm() const;
};

// One form of the stress class rendered: its name ("pp1", "pp3", …), the pages, the overflow
// records the engine made, how many students it was for, the names the form's filling looked up
// that its built-in template does not hold, and the dataset fields the template prints that the
// form's binding did not give it (testsupport::unboundFields).
struct StressForm {
    QString name;
    report::PreparedReport pages;
    QVector<report::Overflow> overflows;
    int students = 0;
    QStringList missingNames;
    QStringList unboundFields;
};

enum class StressCopy { Original, Copy };

// The transcript (both pages) of every student, with O-NET shown or not, as an original or a copy.
StressForm stressPp1(StressClass &c, bool onetShown, StressCopy copy);
// The certificate of results (every level) and of completion (levels B and C).
StressForm stressPp7(StressClass &c);
StressForm stressPp2(StressClass &c);
// The graduates list (every level) and the certificate issuance report (levels B and C).
StressForm stressPp3(StressClass &c);
StressForm stressPp2Issuance(StressClass &c);
// The report card of the last class-term, a card per student.
StressForm stressPp6(StressClass &c);
// The assessment sheet of level B's last term (the portrait template of 15 subjects, or the
// landscape one of 25), the identity cards of level A, the GPAX report of level C, the grade
// distribution of the last class (and term).
StressForm stressAssessment(StressClass &c);
StressForm stressAssessmentLandscape(StressClass &c);
StressForm stressIdCards(StressClass &c);
StressForm stressGpax(StressClass &c);
StressForm stressGradeDistribution(StressClass &c);

// Every form the level has, in the order above (PP1 as a copy with O-NET shown and as an original
// without).
QList<StressForm> stressForms(StressClass &c);

} // namespace printingtest
