// The transcript of a whole cohort to PDF, for each level: staging, the work-table lines, the
// built-in template with its script, layout and the PDF file, each step timed.
//
//   bench_pp1 [students=200] [levels=ABC]   (QT_QPA_PLATFORM=offscreen is set if missing;
//                                            PP1_COPY=ต้นฉบับ prints originals)

#include "printing/Pp1Fixture.h"
#include "support/TestSupport.cpp" // the fixture's private data folder (plain Qt, no test framework)
#include "classwin/DigitPictures.h"
#include "printing/Pp1Print.h"
#include "printing/Pp1WorkTables.h"
#include "report/Render.h"
#include "report/Report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int students = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 200;

    const QString levels = argc > 2 ? QString::fromLocal8Bit(argv[2]).toUpper() : QStringLiteral("ABC");
    for (const shell::Level *level : shell::Level::all()) {
        if (!levels.contains(level->letter()))
            continue;
        printingtest::Pp1Cohort c(*level);
        classwin::writeDigitPictures(c.app.APP_PATH);
        QList<qint64> ids;
        const bool primary = !level->perTerm();
        {
            db::Transaction tx(c.db());
            for (int i = 0; i < students; ++i) {
                const QString sc = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
                const QStringList years = primary ? QStringList{"2562", "2563", "2564", "2565", "2566", "2567"}
                                                  : QStringList{"2565", "2566", "2567"};
                ids << c.addStudent(sc, QStringLiteral("นักเรียน%1").arg(i + 1), years, QStringLiteral("%1").arg(10000 + i),
                                    QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')));
                for (int n = 1; n <= level->gradeCount(); ++n) {
                    if (primary)
                        c.addClass(n, sc);
                    else
                        c.addGrade(n, sc);
                }
                c.addArea(sc, "61", "ภาษาไทย", 1200, "3.75", 1, 1200, 0);
                c.addArea(sc, "62", "คณิตศาสตร์", 1200, "3.50", 2, 1200, 0);
                c.addONet(sc, {55.5, 40, 30, 38.25, 61, 0, 0, 0});
            }
            tx.commit();
        }
        c.set(level->settingsZone("A"), "TypeColum", primary ? "2" : "1");
        c.set(level->settingsZone("B"), "DisplayO-NET", "True");
        c.set(level->settingsZone(QStringLiteral("A") + c.year), "ONET_5_8", "4");

        QElapsedTimer all, t;
        all.start();
        t.start();
        printing::stagePp1(c.db(), c.level, c.year, ids);
        const qint64 staging = t.restart();
        auto r = printing::pp1Report(printing::pp1BuiltInTemplate(*level), c.app, c.level, c.year, QStringLiteral("AB"),
                                     QString::fromLocal8Bit(qgetenv("PP1_COPY").isEmpty() ? "สำเนา" : qgetenv("PP1_COPY")));
        const qint64 prepare = t.restart();
        const report::PreparedReport pages = r->prepare();
        const qint64 layout = t.restart();
        const QString pdf = c.app.APP_PATH + QStringLiteral("pp1.pdf");
        report::exportPdf(pages, pdf);
        const qint64 writing = t.restart();
        std::printf("level %s: students %d, pages %d, PDF %.1f MB\n", qPrintable(level->letter()), students, int(pages.pages.size()),
                    QFileInfo(pdf).size() / 1e6);
        std::printf("  staging %lld ms, lines and binding %lld ms, layout %lld ms, PDF %lld ms, total %lld ms\n", staging, prepare,
                    layout, writing, all.elapsed());
    }
    return 0;
}
