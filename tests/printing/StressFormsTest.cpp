// Every form of every level printed for a class as hard on them as a real school's (StressClass):
// no text overflows its box, each student gets the pages his form has, the padding rows of the
// graduates list are empty and a switched-off O-NET box shows no captions. Disabled, the writer of
// the committed stress samples (scripts/stress-samples).
#include "StressClass.h"

#include "printing/PrintFailures.h"
#include "report/Render.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QHash>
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

// Not a test: writes docs/samples/stress/ (scripts/stress-samples runs it and makes the page
// images); look at every page before committing them.
TEST(StressForms, DISABLED_WriteSamples)
{
    const QString dir = testsupport::sourceDir() + QStringLiteral("/docs/samples/stress/");
    QDir().mkpath(dir);
    const struct {
        const school::Level *level;
        const char *letter;
    } levels[] = {{&school::Level::A(), "a"}, {&school::Level::B(), "b"}, {&school::Level::C(), "c"}};
    for (const auto &l : levels) {
        StressClass c(*l.level);
        // Six students a file keep the samples small: the first and the five the forms stumble on
        // (no grades, Thai digits, an empty year, a grade not printed, ร and มส).
        c.ids = c.ids.mid(0, StressClass::kSpecialGrades + 1);
        auto save = [&](const StressForm &f, const QString &stem) {
            report::exportPdf(f.pages, dir + stem + QStringLiteral(".pdf"), stem);
        };
        const QString letter = QString::fromLatin1(l.letter);
        save(printingtest::stressPp1(c, true, StressCopy::Copy), "pp1-" + letter);
        if (*l.level == school::Level::B())
            save(printingtest::stressPp1(c, false, StressCopy::Copy), "pp1-b-onet-off");
        save(printingtest::stressPp3(c), "pp3-" + letter);
        save(printingtest::stressPp6(c), "pp6-" + letter);
        save(printingtest::stressPp7(c), "pp7-" + letter);
        if (*l.level != school::Level::A())
            save(printingtest::stressPp2Issuance(c), "pp2-issuance-" + letter);
        if (*l.level == school::Level::A())
            save(printingtest::stressIdCards(c), "id-card-" + letter);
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
