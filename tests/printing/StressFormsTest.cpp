// Every form of every level printed for a class as hard on them as a real school's (StressClass):
// no text overflows its box, each student gets the pages his form has, the padding rows of the
// graduates list are empty, a switched-off O-NET box shows no captions, every identity card
// has its barcode and every object a form fills is in its built-in template. Disabled, the writer of the committed stress samples (scripts/stress-samples).
#include "StressClass.h"

#include "printing/CertificatePrint.h"
#include "printing/PrintFailures.h"
#include "report/Render.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using printingtest::StressClass;
using printingtest::StressCopy;
using printingtest::StressForm;

namespace {

QString overflowList(const StressForm &f)
{
    // Each object once, with how often and its first text.
    QStringList out;
    QHash<QString, int> times;
    for (const report::Overflow &o : f.overflows)
        if (times[o.object]++ == 0)
            out << QStringLiteral("%1 p%2: %3").arg(o.object).arg(o.page).arg(o.text.simplified());
    for (QString &line : out)
        line.prepend(QStringLiteral("%1× ").arg(times.value(line.section(QLatin1Char(' '), 0, 0))));
    return out.join(QLatin1Char('\n'));
}

// Pages each student's form takes, where the form has a page count per student.
int pagesPerStudent(const QString &form)
{
    if (form == QLatin1String("pp1"))
        return 2;
    if (form == QLatin1String("pp7") || form == QLatin1String("pp2") || form == QLatin1String("pp6"))
        return 1;
    return 0;
}

// The texts printed in the graduates list's rows after the students (the padding up to whole
// sheets): each row ends at its rule `Line7`.
QStringList paddingTexts(const report::PreparedReport &pages, int students)
{
    QStringList found;
    int row = 0;
    for (const report::PreparedPage &p : pages.pages) {
        QList<double> bottoms;
        for (const report::DisplayItem &it : p.items)
            if (it.name == QLatin1String("Line7"))
                bottoms << it.rect.top();
        std::sort(bottoms.begin(), bottoms.end());
        for (double bottom : bottoms) {
            if (row++ < students)
                continue;
            const double top = bottom - 36 * 25.4 / 96;
            for (const report::DisplayItem &it : p.items)
                if (it.type == report::DisplayItem::Text && it.rect.center().y() > top && it.rect.center().y() < bottom
                    && !it.plainText().trimmed().isEmpty())
                    found << it.name + QStringLiteral(": ") + it.plainText();
        }
    }
    return found;
}

} // namespace

TEST(StressForms, EveryFormOfEveryLevelFitsALargeClassWithLongNames)
{
    for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE("level " + level->code().toStdString());
        StressClass c(*level);
        ASSERT_GE(c.ids.size(), 45);
        for (const QString &n : c.fullNames) {
            ASSERT_GE(n.size(), 40) << n.toStdString();
            ASSERT_LE(n.size(), 50) << n.toStdString();
        }
        const QList<StressForm> forms = printingtest::stressForms(c);
        int onetOff = 0;
        for (const StressForm &f : forms) {
            SCOPED_TRACE(f.name.toStdString());
            ASSERT_FALSE(f.pages.cancelled);
            ASSERT_GT(f.pages.pages.size(), 0);
            EXPECT_TRUE(f.overflows.isEmpty()) << f.overflows.size() << " texts do not fit:\n" << overflowList(f).toStdString();
            if (const int per = pagesPerStudent(f.name)) {
                EXPECT_EQ(f.pages.pages.size(), per * f.students);
            }
            if (f.name == QLatin1String("pp3")) {
                EXPECT_EQ(paddingTexts(f.pages, f.students), QStringList());
            }
            // Level A's certificate runs its lines on through the columns: they are made lower
            // only when the page's three columns are full at their own height.
            if (f.name == QLatin1String("pp7") && *level == school::Level::A()) {
                report::Report blank;
                blank.loadXml(printing::certificateBuiltInTemplate(*level, printing::CertificateForm::Pp7));
                const double rowMm = blank.find(QStringLiteral("Description"))->height() * 25.4 / 96;
                for (const report::PreparedPage &p : f.pages.pages) {
                    QSet<int> columns;
                    double lowest = rowMm;
                    for (const report::DisplayItem &it : p.items)
                        if (it.name == QLatin1String("Description")) {
                            columns.insert(qRound(it.rect.left()));
                            lowest = std::min(lowest, it.rect.height());
                        }
                    if (lowest < rowMm - 0.01) {
                        EXPECT_EQ(columns.size(), 3) << "lines made " << lowest << " mm high in " << columns.size() << " column(s)";
                    }
                }
            }
            // Every identity card has its bars, the card of the student whose numbers are in Thai digits too.
            if (f.name == QLatin1String("id-card")) {
                int barcodes = 0;
                for (const report::PreparedPage &p : f.pages.pages)
                    for (const report::DisplayItem &it : p.items)
                        barcodes += it.name == QLatin1String("StudentBarcode") && !it.bars.isEmpty();
                EXPECT_EQ(barcodes, f.students);
            }
            // The second transcript is printed with the O-NET box switched off: no caption in the box.
            if (f.name == QLatin1String("pp1") && ++onetOff == 2) {
                QStringList captions;
                for (const report::PreparedPage &p : f.pages.pages)
                    for (const report::DisplayItem &it : p.items)
                        if (it.name.startsWith(QLatin1String("OBMEMO")) && it.plainText().trimmed() == QStringLiteral("ได้"))
                            captions << it.name;
                EXPECT_EQ(captions, QStringList());
            }
        }
    }
}

namespace {

// The names a form fills that its built-in template leaves out on purpose, one a line with the
// forms it may be absent from and why: the fills serve the layouts schools bring from the older
// program.
struct AbsentOnPurpose {
    const char *name;
    QStringList forms;
    const char *why;
};
const QStringList Certificates{"pp7", "pp2"}, Results{"pp7"}, Completion{"pp2"};
const QStringList Sheets{"assessment", "assessment-landscape"};
const AbsentOnPurpose kAbsentOnPurpose[] = {
    {"StGrade", Certificates, "a school's own line of class and year; the built-in certificates print none"},
    {"Stname2", Certificates, "level B's older certificates: \"โรงเรียน\" and the name; built-in: Stname"},
    {"Memo7", Certificates, "the province on older ones, where it was the student's name; built-in: StudentName"},
    {"Memo8", Certificates, "the affiliation on older ones, where it was the number's label; built-in: NumberCaption"},
    {"Register", Results, "the registrar on older certificates of results; the built-in one signs with St8"},
    {"Possessed", Results, "the head on older certificates of results; the built-in one signs with St7"},
    {"Description", Completion, "the subject cells the lines are fitted by; a certificate of completion has none"},
    {"St3", Sheets, "the sub-district on a school's own sheet; the built-in sheets omit it"},
    {"St4", Sheets, "the district on a school's own sheet; the built-in sheets omit it"},
    {"St5", Sheets, "the province on a school's own sheet; the built-in sheets omit it"},
    {"St6", Sheets, "the service area on a school's own sheet; the built-in sheets omit it"},
    {"St7", Sheets, "the head of school on a school's own sheet; the built-in sheets sign with Possessed"},
    {"St8", Sheets, "the registrar on a school's own sheet; the built-in sheets sign with Register"},
};

bool absentOnPurpose(const QString &form, const QString &name)
{
    return std::any_of(std::begin(kAbsentOnPurpose), std::end(kAbsentOnPurpose), [&](const AbsentOnPurpose &a) {
        return name == QLatin1String(a.name) && a.forms.contains(form);
    });
}

} // namespace

// Every name a form's staging and binding look up (memos filled, objects shown or hidden, pages)
// is an object of the form's built-in template, but for those left out on purpose above; and
// every dataset field the template prints is one the form's binding gives it. An object or a
// field renamed in a template, or a name mistyped in the code, would otherwise be passed over
// without a word.
TEST(StressForms, EveryObjectAFormFillsIsInItsBuiltInTemplate)
{
    for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE("level " + level->code().toStdString());
        StressClass c(*level, 8);
        for (const StressForm &f : printingtest::stressForms(c)) {
            QStringList absent;
            for (const QString &name : f.missingNames)
                if (!absentOnPurpose(f.name, name))
                    absent << name;
            EXPECT_EQ(absent, QStringList())
                << f.name.toStdString() << " fills objects its built-in template does not have";
            EXPECT_EQ(f.unboundFields, QStringList())
                << f.name.toStdString() << " prints dataset fields its binding does not give it";
        }
    }
}

namespace {

// One committed sample: its file stem, the students it is printed for (positions in the class;
// empty: the forms of the whole class print every student anyway) and the form.
struct Sample {
    const char *stem;
    QList<int> students;
    StressForm (*form)(StressClass &);
};

StressForm pp1Copy(StressClass &c) { return printingtest::stressPp1(c, true, StressCopy::Copy); }
StressForm pp1CopyOnetOff(StressClass &c) { return printingtest::stressPp1(c, false, StressCopy::Copy); }

// Prints each sample from the class to `dir`/stem.pdf; a form whose texts do not fit fails here
// too, so no such page is ever written.
void writeSamples(StressClass &c, const QString &dir, const QList<Sample> &samples)
{
    QDir().mkpath(dir);
    const QList<qint64> all = c.ids;
    for (const Sample &s : samples) {
        const QString stem = QString::fromLatin1(s.stem);
        SCOPED_TRACE(stem.toStdString());
        c.ids.clear();
        for (int i : s.students)
            c.ids << all.at(i);
        if (c.ids.isEmpty())
            c.ids = all;
        const StressForm f = s.form(c);
        EXPECT_TRUE(f.overflows.isEmpty()) << overflowList(f).toStdString();
        ASSERT_FALSE(f.pages.pages.isEmpty());
        report::exportPdf(f.pages, dir + stem + QStringLiteral(".pdf"), stem);
    }
    c.ids = all;
}

} // namespace

// Not a test: writes the samples of docs/samples/ and docs/samples/stress/ from the stress
// classes (scripts/stress-samples runs it and makes the page images); look at every page before
// committing them.
TEST(StressForms, DISABLED_WriteSamples)
{
    using printingtest::stressAssessment, printingtest::stressGpax, printingtest::stressIdCards, printingtest::stressPp2,
        printingtest::stressPp2Issuance, printingtest::stressPp3, printingtest::stressPp6, printingtest::stressPp7;
    const QString dir = testsupport::sourceDir() + QStringLiteral("/docs/samples/");
    // The stress samples: the whole class of 46 on the class lists; on the forms of one student
    // each, the first and the six the forms stumble on (no grades, Thai digits, an empty year, a
    // grade not printed, ร and มส, real scores of 0).
    const QList<int> stumbling{0, StressClass::kUngraded, StressClass::kThaiDigits, StressClass::kEmptyYear, StressClass::kNotPrinted,
                         StressClass::kSpecialGrades, StressClass::kZeroScores};
    {
        StressClass c(school::Level::A());
        writeSamples(c, dir + QStringLiteral("stress/"),
                     {{"pp1-a", stumbling, pp1Copy}, {"pp3-a", {}, stressPp3}, {"pp6-a", stumbling, stressPp6}, {"pp7-a", stumbling, stressPp7},
                      {"id-card-a", stumbling, stressIdCards}});
    }
    for (const school::Level *level : {&school::Level::B(), &school::Level::C()}) {
        StressClass c(*level);
        const bool b = *level == school::Level::B();
        QList<Sample> samples{{b ? "pp1-b" : "pp1-c", stumbling, pp1Copy},
                              {b ? "pp3-b" : "pp3-c", {}, stressPp3},
                              {b ? "pp6-b" : "pp6-c", stumbling, stressPp6},
                              {b ? "pp7-b" : "pp7-c", stumbling, stressPp7},
                              {b ? "pp2-issuance-b" : "pp2-issuance-c", {}, stressPp2Issuance}};
        if (b)
            samples.append({"pp1-b-onet-off", stumbling, pp1CopyOnetOff});
        writeSamples(c, dir + QStringLiteral("stress/"), samples);
    }
    // The samples beside them: a class of 14 of each level (the same kinds of students), two or
    // three students on the forms of one student each.
    const QList<int> two{0, StressClass::kSpecialGrades}, three{0, StressClass::kThaiDigits, StressClass::kSpecialGrades};
    {
        StressClass c(school::Level::A(), 14);
        writeSamples(c, dir,
                     {{"pp1-copy", three, pp1Copy}, {"pp3-a", {}, stressPp3}, {"pp6-a", two, stressPp6}, {"pp7-a", two, stressPp7},
                      {"id-card-a", {0, 1, 2, 3, 4}, stressIdCards}});
    }
    {
        StressClass c(school::Level::B(), 14);
        writeSamples(c, dir,
                     {{"pp1-b", two, pp1Copy}, {"pp2-b", two, stressPp2}, {"pp3-b", {}, stressPp3}, {"pp2-issuance-b", {}, stressPp2Issuance},
                      {"pp6-b", two, stressPp6}, {"pp7-b", two, stressPp7}, {"assessment-b", {}, stressAssessment}});
    }
    {
        StressClass c(school::Level::C(), 14);
        writeSamples(c, dir,
                     {{"pp1-c", two, pp1Copy}, {"pp2-c", two, stressPp2}, {"pp3-c", {}, stressPp3}, {"pp6-c", two, stressPp6},
                      {"pp7-c", two, stressPp7}, {"gpax-c", {}, stressGpax}});
    }
}

// What a print job logs of a layout whose texts do not fit: each record with the form, the object,
// the page and the text, under "zorv.printing".
TEST(StressForms, PrintJobLogsTheTextsThatDoNotFit)
{
    const QString name = QStringLiteral("เด็กชายวรวิทย์ศักดิ์สิทธิ์ชัย ศรีสุวรรณวงศ์ไพบูลย์ทรัพย์");
    report::Report r;
    r.loadXml(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><TfrxReport><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" "
                             "PaperHeight=\"297\"><TfrxReportTitle Name=\"Title\" Height=\"100\" Width=\"700\">"
                             "<TfrxMemoView Name=\"StudentName\" Left=\"0\" Top=\"0\" Width=\"60\" Height=\"20\" WordWrap=\"False\" "
                             "Font.Name=\"TH SarabunPSK\" Font.Height=\"-19\" Text=\"%1\"/>"
                             "<TfrxMemoView Name=\"Short\" Left=\"0\" Top=\"40\" Width=\"200\" Height=\"20\" Text=\"ชุมนุม\"/>"
                             "</TfrxReportTitle></TfrxReportPage></TfrxReport>")
                  .arg(name)
                  .toUtf8());
    r.prepare();
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
        if (QLatin1String(context.category) == QLatin1String("zorv.printing"))
            logged << message;
    });
    const int n = printing::logOverflows(r, QStringLiteral("ปพ.7 : ป"));
    qInstallMessageHandler(previous);
    EXPECT_EQ(n, 1);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QStringLiteral("ปพ.7 : ป"))) << logged[0].toStdString();
    EXPECT_TRUE(logged[0].contains(QStringLiteral("StudentName, page 1: ") + name)) << logged[0].toStdString();
}
