/*
 * Runs small report templates with scripts in them and checks what the scripts may do and what
 * they leave behind, both on the prepared pages and on disk. The tests share one path: build a
 * template with smallTemplate, attach handlers, datasets, folder or time limit to the Report, then
 * call prepare, which is where the script runs, so settings made after it would have no effect. A
 * script usually reports back by joining its results into the text of a memo, which the test reads
 * from the prepared page with itemsNamed. Tests that touch files work in their own TempHome,
 * passed to the report as its application folder.
 */
#include <gtest/gtest.h>
#include <QFileInfo>
#include <QTemporaryDir>

#include "ReportTestSupport.h"
#include "core/Cp874.h"
#include "report/Script.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace report;
using reporttest::itemsNamed;
using reporttest::smallTemplate;

namespace {

// Preparing fails with a message that holds `part`.
void expectFailure(Report &r, const QString &part)
{
    // Only report::Error counts as the expected failure; another exception type would leave this
    // helper and fail the test by itself. If prepare returns normally, ADD_FAILURE records that
    // and the test goes on.
    try {
        r.prepare();
        ADD_FAILURE() << "expected an error";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().contains(part)) << e.message().toStdString();
    }
}

} // namespace

// Two ways for a script to stop a report: never ending, and throwing inside a handler. In both,
// prepare throws rather than returning pages.
TEST(ReportScript, RunawayOrFailingScriptStopsTheReportWithAMessage)
{
    Report runaway;
    runaway.loadXml(smallTemplate({}, QStringLiteral("while (true) {}")));
    // The limit is in milliseconds and has to be set before prepare. The endless loop stands at
    // the top level of the script, outside a function, so the limit must cover that code as well
    // as handlers.
    runaway.setScriptTimeLimit(200);
    // A fragment of the Thai message, saying that the time allowed was exceeded. Matching a part
    // leaves the rest of the wording free to change.
    expectFailure(runaway, QStringLiteral("นานเกินกำหนด"));

    Report failing;
    // The name nosuch is undefined, so the handler throws when the memo is about to print. This
    // differs from a failing expression in a memo's text, which prints as empty: a failing handler
    // ends the report, and the message must name it so that it can be found.
    failing.loadXml(smallTemplate(QStringLiteral("<TfrxMemoView Name=\"M\" Width=\"10\" Height=\"10\" Text=\"x\" OnBeforePrint=\"MOnBeforePrint\"/>"),
                                  QStringLiteral("function MOnBeforePrint(s) { nosuch.call(); }")));
    expectFailure(failing, QStringLiteral("MOnBeforePrint"));
}

// File access from scripts: INI values and pictures are reachable under the application folder
// whatever the case or separators of the path, while a path leading elsewhere gives false instead
// of an exception.
TEST(ReportScript, FilesOnlyInsideTheApplicationFolder)
{
    testsupport::TempHome home;
    // QImage::save does not create folders, so the path is made first. File names are appended to
    // home.path() without a slash, which relies on that path ending in one.
    QDir(home.path()).mkpath(QStringLiteral("REPPP1/Picture"));
    QImage digit(8, 12, QImage::Format_RGB32);
    digit.fill(Qt::black);
    ASSERT_TRUE(digit.save(home.path() + QStringLiteral("REPPP1/Picture/A1.bmp")));

    // The script writes and reads an INI file, loads a digit picture by a path of another case
    // and "\" separators, and is refused a file outside the folder.
    Report r;
    // Topmargin is written twice to show that the second value replaces the first, and is read
    // back in another case to show that section and key names ignore case. The backslashes pass
    // through two levels of escaping: four in this source are two in the script, which JavaScript
    // reads as one. The path reppp1\picture\a1.BMP must then find REPPP1/Picture/A1.bmp.
    r.loadXml(smallTemplate(
        QStringLiteral("<TfrxMemoView Name=\"Out\" Width=\"300\" Height=\"20\" Text=\"\"/>"
                       "<TfrxPictureView Name=\"Pic\" Top=\"30\" Width=\"20\" Height=\"30\"/>"),
        QStringLiteral("function start(s) {\n"
                       "  iniWrite(appPath + 'Startup.set', 'SetFrom_1_PP1A', 'Topmargin', '7.94');\n"
                       "  iniWrite(appPath + 'Startup.set', 'SetFrom_1_PP1A', 'Columns', 'True');\n"
                       "  iniWrite(appPath + 'Startup.set', 'SetFrom_1_PP1A', 'Topmargin', '8.5');\n"
                       "  var a = iniRead(appPath + 'Startup.set', 'setfrom_1_pp1a', 'TOPMARGIN');\n"
                       "  var missing = iniRead('Startup.set', 'SetFrom_1_PP1A', 'Nokey');\n"
                       "  var outside = iniWrite('/tmp/../etc/zorv-test.ini', 'a', 'b', 'c');\n"
                       "  var up = Pic.LoadFromFile('../outside.bmp');\n"
                       "  var ok = Pic.LoadFromFile(appPath + 'reppp1\\\\picture\\\\a1.BMP');\n"
                       "  Out.Text = [a, missing == null ? 'Nil' : missing, outside, up, ok].join(',');\n"
                       "}\n")));
    // The template has no attribute for a start event, so the handler is attached here by name.
    // Without it the script would define start and nothing would call it.
    r.root()->setAttr(QStringLiteral("OnStartReport"), QStringLiteral("start"));
    r.setAppPath(home.path());
    const PreparedReport out = r.prepare();
    // In order: the second Topmargin, the absent key as null and so Nil, the refused write, the
    // refused picture, and the picture that loaded.
    EXPECT_EQ(itemsNamed(out.pages[0], QStringLiteral("Out"))[0]->plainText(), QStringLiteral("8.5,Nil,false,false,true"));
    EXPECT_EQ(itemsNamed(out.pages[0], QStringLiteral("Pic")).size(), 1);
    QFile ini(home.path() + QStringLiteral("Startup.set"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Compared byte for byte, in a file opened without text translation, so the CRLF line ends
    // count. Topmargin keeps its place before Columns although it was written again last, and the
    // section appears once.
    EXPECT_EQ(ini.readAll(), QByteArray("[SetFrom_1_PP1A]\r\nTopmargin=8.5\r\nColumns=True\r\n"));

    // An empty result means refused. With no base folder even a plain relative name is refused, so
    // a report without an application folder cannot reach files by this route.
    EXPECT_TRUE(confinedPath(home.path(), QStringLiteral("/etc/passwd")).isEmpty());
    EXPECT_TRUE(confinedPath(QString(), QStringLiteral("x")).isEmpty());
}

// Startup.set as the older program left it, in its Thai code page: a script's write changes its
// own line and keeps every other line byte for byte, Thai included.
TEST(ReportScript, IniWriteKeepsAStartupFileInTheOlderThaiCodePage)
{
    testsupport::TempHome home;
    // The file holds a comment, the section to be changed and a second section with Thai names, so
    // there is text both before and after the changed line that could be damaged.
    const QString older = QStringLiteral("; ระยะขอบของ ปพ.1 ด้านหน้า\r\n[SetFrom_1_PP1A]\r\nTopmargin=7.94\r\n"
                                         "[หมายเหตุ]\r\nครู=สมศรี ใจดี\r\n");
    // In this code page a Thai letter is one byte, so rewriting the file as UTF-8 would change
    // every Thai line.
    testsupport::writeFile(home.path() + QStringLiteral("Startup.set"), core::encodeCp874(older));
    Report r;
    // The Thai section is read after the write, so the file must still be decoded correctly once
    // the script has changed it.
    r.loadXml(smallTemplate(
        QStringLiteral("<TfrxMemoView Name=\"Out\" Width=\"300\" Height=\"20\" Text=\"\"/>"),
        QStringLiteral("function start(s) {\n"
                       "  var w = iniWrite(appPath + 'Startup.set', 'SetFrom_1_PP1A', 'Topmargin', '8.5');\n"
                       "  Out.Text = [w, iniRead(appPath + 'Startup.set', 'หมายเหตุ', 'ครู')].join(',');\n"
                       "}\n")));
    r.root()->setAttr(QStringLiteral("OnStartReport"), QStringLiteral("start"));
    r.setAppPath(home.path());
    const PreparedReport out = r.prepare();
    EXPECT_EQ(itemsNamed(out.pages[0], QStringLiteral("Out"))[0]->plainText(), QStringLiteral("true,สมศรี ใจดี"));
    // The expected file is the old text with one value replaced, encoded the same way. A reordered
    // line, a lost comment or a changed encoding would all show as a difference.
    QString written = older;
    written.replace(QStringLiteral("Topmargin=7.94"), QStringLiteral("Topmargin=8.5"));
    EXPECT_EQ(testsupport::readFile(home.path() + QStringLiteral("Startup.set")), core::encodeCp874(written));
}

// A page setup saved as "Unicode" by an older Notepad (UTF-16 with its byte-order mark): read, and
// written back in UTF-16 with its other lines kept.
TEST(ReportScript, IniWriteKeepsAStartupFileSavedAsUtf16)
{
    testsupport::TempHome home;
    const QString saved = QStringLiteral("[SetFrom_1_PP1A]\r\nTopmargin=7.94\r\n[หมายเหตุ]\r\nครู=สมศรี ใจดี\r\n");
    const core::TextFileCoding utf16{core::TextFileCoding::Utf16LE, true};
    testsupport::writeFile(home.path() + QStringLiteral("Startup.set"), core::encodeSettingsText(saved, utf16));
    Report r;
    // Reading comes first, to show that the encoding is recognised in an untouched file; the
    // second read, of a Thai key, shows that it is still recognised after the write.
    r.loadXml(smallTemplate(
        QStringLiteral("<TfrxMemoView Name=\"Out\" Width=\"300\" Height=\"20\" Text=\"\"/>"),
        QStringLiteral("function start(s) {\n"
                       "  var before = iniRead(appPath + 'Startup.set', 'SetFrom_1_PP1A', 'Topmargin');\n"
                       "  var w = iniWrite(appPath + 'Startup.set', 'SetFrom_1_PP1A', 'Topmargin', '8.5');\n"
                       "  Out.Text = [before, w, iniRead(appPath + 'Startup.set', 'หมายเหตุ', 'ครู')].join(',');\n"
                       "}\n")));
    r.root()->setAttr(QStringLiteral("OnStartReport"), QStringLiteral("start"));
    r.setAppPath(home.path());
    const PreparedReport out = r.prepare();
    EXPECT_EQ(itemsNamed(out.pages[0], QStringLiteral("Out"))[0]->plainText(), QStringLiteral("7.94,true,สมศรี ใจดี"));
    QString written = saved;
    written.replace(QStringLiteral("Topmargin=7.94"), QStringLiteral("Topmargin=8.5"));
    // The same coding value encodes both the starting file and the expected one, so a write that
    // switched to another encoding would fail here.
    EXPECT_EQ(testsupport::readFile(home.path() + QStringLiteral("Startup.set")),
              core::encodeSettingsText(written, utf16));
}

// A path can look as if it lies inside the folder and still lead out through a symbolic link, so
// comparing path text is not enough.
TEST(ReportScript, IniWriteDoesNotFollowALinkOutOfTheDataFolder)
{
    testsupport::TempHome home;
    QTemporaryDir outside;
    ASSERT_TRUE(QFile::link(outside.path(), home.path() + QStringLiteral("out")));
    // The target of this link does not exist. A plain existence check follows the link and reports
    // nothing there, so the path could be mistaken for a new folder that may be created.
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/gone"), home.path() + QStringLiteral("dangling")));
    Report r;
    // Four cases: a missing folder below a link, a file directly below a link, a path through the
    // dangling link, and a missing folder truly inside. The last one must succeed, which shows
    // that new folders as such are not refused.
    r.loadXml(smallTemplate(
        QStringLiteral("<TfrxMemoView Name=\"Out\" Width=\"300\" Height=\"20\" Text=\"\"/>"),
        QStringLiteral("function start(s) {\n"
                       "  var a = iniWrite(appPath + 'out/new/x.ini', 'a', 'b', 'c');\n"
                       "  var b = iniWrite(appPath + 'out/y.ini', 'a', 'b', 'c');\n"
                       "  var c = iniWrite(appPath + 'dangling/z.ini', 'a', 'b', 'c');\n"
                       "  var d = iniWrite(appPath + 'inside/new/w.ini', 'a', 'b', 'c');\n"
                       "  Out.Text = [a, b, c, d].join(',');\n"
                       "}\n")));
    r.root()->setAttr(QStringLiteral("OnStartReport"), QStringLiteral("start"));
    r.setAppPath(home.path());
    const PreparedReport out = r.prepare();
    EXPECT_EQ(itemsNamed(out.pages[0], QStringLiteral("Out"))[0]->plainText(), QStringLiteral("false,false,false,true"));
    // Returning false is not enough: the refused writes must not have left even an empty folder
    // outside, such as the one named new.
    EXPECT_TRUE(QDir(outside.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(home.path() + QStringLiteral("inside/new/w.ini")));
}

// A band's handler can change other objects, its own band and the page, and can walk a dataset.
// The checks separate what takes effect on the page being printed from what is stored on the
// report's objects.
TEST(ReportScript, ScriptChangesGeometryFontsAndReadsDatasetsRowByRow)
{
    Report r;
    r.loadXml(smallTemplate(
        QStringLiteral("<TfrxMemoView Name=\"Rows\" Width=\"300\" Height=\"20\" Text=\"\" Font.Name=\"TH SarabunPSK\" Font.Height=\"-13\"/>"),
        QStringLiteral("function ReportTitle1OnBeforePrint(s) {\n"
                       "  var names = []; var d = dataset('Lines');\n"
                       "  for (d.First(); !d.Eof(); d.Next()) names.push(d.value('TEXT'));\n"
                       "  Rows.Text = names.join('|') + ':' + Lines.RecordCount;\n"
                       "  Rows.Left = 50; Rows.Font.Size = 16; Rows.Font.Bold = true;\n"
                       "  s.Height = 400; Page1.LeftMargin = 20;\n"
                       "}\n")));
    r.find(QStringLiteral("ReportTitle1"))->setAttr(QStringLiteral("OnBeforePrint"), QStringLiteral("ReportTitle1OnBeforePrint"));
    // No main dataset is set, so the title band prints once and the script walks the two rows
    // itself, giving a|b and a RecordCount of 2.
    r.bindDataset(QStringLiteral("Lines"), std::make_shared<MemoryDataSource>(QStringList{"TEXT"}, QList<QVariantList>{{"a"}, {"b"}}));
    const PreparedReport out = r.prepare();
    const DisplayItem *rows = itemsNamed(out.pages[0], QStringLiteral("Rows"))[0];
    EXPECT_EQ(rows->plainText(), QStringLiteral("a|b:2"));
    EXPECT_NEAR(rows->rect.left(), 10 + 50 * 25.4 / 96, 0.01); // margins were read before the band's event
    EXPECT_TRUE(rows->font.bold());
    // The script set Font.Size to 16 but the printed font has 10.64 points, a factor of 0.665, so
    // a size given by a script is scaled before printing.
    EXPECT_NEAR(rows->font.pointSizeF(), 10.64, 0.005);
    // The script's changes stay on the report's own objects after prepare. LeftMargin is therefore
    // 20 here, although the page just made still used 10.
    EXPECT_EQ(r.find(QStringLiteral("ReportTitle1"))->height(), 400);
    EXPECT_EQ(r.find(QStringLiteral("Page1"))->attr(QStringLiteral("LeftMargin")), QStringLiteral("20"));
}

TEST(ReportScript, AFieldOfEveryRowAtOnceFollowsTheMasterRowAndLeavesThePosition)
{
    // A detail dataset's values(): the rows of the master's current row, in order, a null for
    // no value or an unknown field, and the position where the script left it.
    Report r;
    r.loadXml(smallTemplate(
        QStringLiteral("<TfrxMemoView Name=\"Out\" Width=\"600\" Height=\"20\" Text=\"\"/>"),
        QStringLiteral(
            "function ReportTitle1OnBeforePrint(s) {\n"
            "  var d = dataset('Lines'); d.First(); d.Next();\n"
            "  var v = d.values('text'), none = d.values('nosuch');\n"
            "  Out.Text = v.length + ':' + v.map(function (x) { return x == null ? 'null' : x; }).join('|')\n"
            "    + ':' + none.length + (none.length && none[0] == null ? ' nulls' : '') + ':' + d.RecNo;\n"
            "}\n")));
    r.find(QStringLiteral("ReportTitle1"))
        ->setAttr(QStringLiteral("OnBeforePrint"), QStringLiteral("ReportTitle1OnBeforePrint"));
    r.bindDataset(QStringLiteral("Students"),
                  std::make_shared<MemoryDataSource>(QStringList{"SID"}, QList<QVariantList>{{1}, {2}, {3}}));
    // The rows of the two students are interleaved on purpose: values() has to pick them by SID
    // and keep their order. Student 2 has a null in the middle, and student 3 has no rows.
    r.bindDataset(QStringLiteral("Lines"),
                  DatasetBinding{std::make_shared<MemoryDataSource>(
                                     QStringList{"SID", "TEXT"},
                                     QList<QVariantList>{{2, "b1"}, {1, "a1"}, {2, QVariant()}, {1, "a2"}, {2, "b3"}}),
                                 {},
                                 QStringLiteral("Students"),
                                 QStringLiteral("SID"),
                                 QStringLiteral("SID")});
    r.setMainDataset(QStringLiteral("Students"));
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 3);
    // For student 2 there are three values with the empty one kept as null, three nulls for the
    // unknown field, and position 1, since First then Next moves a zero-based RecNo to the second
    // row. Student 3 has no rows, so both lists are empty and Next leaves RecNo at 0.
    const QStringList want{"2:a1|a2:2 nulls:1", "3:b1|null|b3:3 nulls:1", "0::0:1"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(itemsNamed(out.pages[i], QStringLiteral("Out"))[0]->plainText(), want[i]);
}

TEST(ReportScript, APictureFileLoadedAgainIsTheSameImageUntilTheFileChanges)
{
    testsupport::TempHome home;
    const QString file = home.path() + QStringLiteral("B1.bmp");
    QImage digit(8, 12, QImage::Format_RGB32);
    digit.fill(Qt::black);
    ASSERT_TRUE(digit.save(file));
    // Every call builds a new Report, so P1 against P2 compares two loads within one report, while
    // two calls of load compare separate reports.
    auto load = [&] {
        Report r;
        r.loadXml(smallTemplate(QStringLiteral("<TfrxPictureView Name=\"P1\" Width=\"20\" Height=\"30\"/>"
                                               "<TfrxPictureView Name=\"P2\" Left=\"30\" Width=\"20\" Height=\"30\"/>"),
                                QStringLiteral("function start(s) { P1.LoadFromFile(appPath + 'B1.bmp'); P2.LoadFromFile(appPath + 'B1.bmp'); }")));
        r.root()->setAttr(QStringLiteral("OnStartReport"), QStringLiteral("start"));
        r.setAppPath(home.path());
        const PreparedReport out = r.prepare();
        return std::pair{itemsNamed(out.pages[0], QStringLiteral("P1"))[0]->image, itemsNamed(out.pages[0], QStringLiteral("P2"))[0]->image};
    };
    const auto [a, b] = load();
    // Equal cache keys mean that both items share the same image data, which is stricter than
    // equal pixels. The next check uses ==, which compares content, as separate reports need not
    // share data.
    EXPECT_EQ(a.cacheKey(), b.cacheKey()); // one image: the PDF embeds it once
    EXPECT_EQ(load().first, a); // another report reads the file itself, to the same picture
    // A changed file is read again.
    QImage wider(16, 12, QImage::Format_RGB32);
    wider.fill(Qt::white);
    ASSERT_TRUE(wider.save(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The time is moved five seconds ahead because both saves may fall within the same tick of the
    // file system's clock, leaving the change invisible to a comparison of times. Setting it
    // requires the file to be open.
    f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    f.close();
    EXPECT_EQ(load().first.width(), 16);
}

TEST(ReportScript, CallsEachWithinTheTimeLimitDoNotAddUpToATimeout)
{
    // Six rows, each call busy for a third of the limit: the report runs twice the limit.
    Report r;
    // The handler spins for 100 ms of wall-clock time. The quotes around N are written as &quot;
    // because the memo's text is itself an XML attribute.
    r.loadXml(smallTemplate(QStringLiteral("<TfrxMemoView Name=\"M\" Width=\"100\" Height=\"20\" Text=\"[Rows.&quot;N&quot;]\"/>"),
                            QStringLiteral("function ReportTitle1OnBeforePrint(s) { var t = Date.now(); while (Date.now() - t < 100) {} }")));
    r.find(QStringLiteral("ReportTitle1"))->setAttr(QStringLiteral("OnBeforePrint"), QStringLiteral("ReportTitle1OnBeforePrint"));
    r.bindDataset(QStringLiteral("Rows"), std::make_shared<MemoryDataSource>(QStringList{"N"}, QList<QVariantList>{{1}, {2}, {3}, {4}, {5}, {6}}));
    r.setMainDataset(QStringLiteral("Rows"));
    // Six calls of 100 ms take about 600 ms against a limit of 300, so prepare succeeds only if
    // the limit is measured anew for each call and not over the whole report.
    r.setScriptTimeLimit(300);
    EXPECT_EQ(r.prepare().pages.size(), 6);
}

// Guards against remembered answers: repeating a request must not return an earlier row's value,
// nor let a refused path through the second time.
TEST(ReportScript, RepeatedFieldAndPictureRequestsFollowTheRowAndStayConfined)
{
    testsupport::TempHome home;
    QTemporaryDir outside;
    QImage digit(8, 12, QImage::Format_RGB32);
    digit.fill(Qt::black);
    ASSERT_TRUE(digit.save(home.path() + QStringLiteral("A1.bmp")));
    // A valid picture lies behind the link, so when the path through out is refused, it is because
    // of where it leads and not because the file is missing.
    ASSERT_TRUE(digit.save(outside.path() + QStringLiteral("/B1.bmp")));
    ASSERT_TRUE(QFile::link(outside.path(), home.path() + QStringLiteral("out")));
    // The same requests on every row: fields read the row's value whatever the spelling, and a
    // picture outside the folder (by "..", by a link) is refused each time.
    Report r;
    // The loop asks for the same three pictures twice within one call, and the three rows repeat
    // all of it. The dataset name with a leading space and lower-case letters must find the same
    // field as the exact spelling.
    r.loadXml(smallTemplate(
        QStringLiteral("<TfrxMemoView Name=\"Out\" Width=\"600\" Height=\"20\" Text=\"\"/>"
                       "<TfrxPictureView Name=\"Pic\" Top=\"30\" Width=\"20\" Height=\"30\"/>"),
        QStringLiteral("function ReportTitle1OnBeforePrint(s) {\n"
                       "  var a = [field('Rows', 'N'), field(' rows', 'n'), field('Rows', 'nosuch') == null];\n"
                       "  for (var i = 0; i < 2; i++)\n"
                       "    a.push(Pic.LoadFromFile('../B1.bmp'), Pic.LoadFromFile(appPath + 'out/B1.bmp'), Pic.LoadFromFile('a1.bmp'));\n"
                       "  Out.Text = a.join(',');\n"
                       "}\n")));
    r.find(QStringLiteral("ReportTitle1"))->setAttr(QStringLiteral("OnBeforePrint"), QStringLiteral("ReportTitle1OnBeforePrint"));
    r.bindDataset(QStringLiteral("Rows"), std::make_shared<MemoryDataSource>(QStringList{"N"}, QList<QVariantList>{{7}, {8}, {9}}));
    r.setMainDataset(QStringLiteral("Rows"));
    r.setAppPath(home.path());
    const PreparedReport out = r.prepare();
    ASSERT_EQ(out.pages.size(), 3);
    // Both %1 places take the row's value, so page 1 starts with 7,7, page 2 with 8,8 and page 3
    // with 9,9. The true after them is the unknown field being null, and false,false,true then
    // appears once for each pass of the loop.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(itemsNamed(out.pages[i], QStringLiteral("Out"))[0]->plainText(),
                  QStringLiteral("%1,%1,true,false,false,true,false,false,true").arg(7 + i));
}
