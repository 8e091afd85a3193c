// The certificates of results (ปพ.7, every level) and of completion (ปพ.2, levels B and C): the
// layout memos, the class averages of the work tables, the staging by the view showing, the
// datasets and their aliases, the memos filled by name, the photo, the failure message, the
// template's own save, and the PDFs read back.
#include "classwin/ClassWindowIds.h"
#include "Pp1SampleClass.h"
#include "PreparedText.h"
#include "core/Feedback.h"
#include "printing/CertificatePrint.h"
#include "printing/Pp1WorkTables.h"
#include "printing/Pp3Print.h"
#include "printing/PrintFailures.h"
#include "printing/TemplateStore.h"
#include "report/Dialog.h"
#include "report/Render.h"
#include "report/Report.h"

#include <QDir>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace printing;
using printingtest::Pp1Cohort;
using printingtest::Pp1SampleClass;
using printingtest::pdfPages;
using printingtest::squeezed;

namespace {

// The first pair with the key wins. The default "(none)" tells a key that is absent from one that
// is there with an empty value, so a test can demand either.
QString valueOf(const QList<QPair<QString, QString>> &pairs, const QString &key, const QString &missing = "(none)")
{
    for (const auto &[k, v] : pairs)
        if (k == key)
            return v;
    return missing;
}

// A sample class with certificate numbers and dates; the students' certificates prepared.
report::PreparedReport certificatePages(Pp1SampleClass &c, CertificateForm form, int students, report::Report &r,
                                        report::DialogRunner *dialogs = nullptr)
{
    // Each student's numbers are made from the student's own STD_ID, so they differ from page to
    // page: STD_ID 1 gives PP7No "01/2568" and NOPP2 "ก 01", which the PDF test looks for. The
    // update has to run before the staging and the preparing, so that the values are there to be
    // printed.
    c.db().exec(QStringLiteral("UPDATE %1 SET PP7No = '0' || STD_ID || '/2568', PP7Date = '15 พฤษภาคม 2568', NOPP2 = 'ก 0' || STD_ID, "
                               "BLOOD = 'O'")
                    .arg(db::quoteIdent(c.table("Student"))));
    c.app.particulars().name = QStringLiteral("บ้านหนองบัววิทยา");
    // The template is loaded before anything is filled in, because the memos are found by name in
    // the loaded report; filling first would find none of them.
    r.loadXml(certificateBuiltInTemplate(c.level, form));
    fillCertificateMemos(r, c.app, c.level, certificateFamily(c.level, form).code, QStringLiteral("ชั้นมัธยมศึกษาปีที่ 3 ปีการศึกษา 2567"));
    // Both forms are staged as from the PP7 view, one of the views that stage their selection. The
    // cut to the first `students` ids sets how many certificates come out, and mid() gives fewer
    // when the class is smaller.
    stageCertificate(c.db(), c.level, c.year, classwin::ids::Pp7Page, c.ids.mid(0, students));
    bindCertificate(r, c.app, c.level, form, c.year, schoolHeader(c.app, c.level.classTexts().last(), c.year));
    return r.prepare(dialogs);
}

// Text as pdftotext gives Thai back, compared without blanks and tone marks (it moves tone marks
// after the next letter and puts blanks before some) and with "ำ" whole (it gives the nikhahit
// and sara aa apart).
QString comparable(QString s)
{
    // The pair U+0E4D U+0E32 has to become U+0E33 before the removal below: U+0E4D lies in the
    // removed range U+0E47 to U+0E4E, so the other order would leave a bare "า" where the expected
    // text has "ำ". Both sides of a comparison must go through here, since the expected words lose
    // their marks too.
    s.replace(QString::fromUtf8("\u0e4d\u0e32"), QString::fromUtf8("\u0e33"));
    return s.remove(QRegularExpression(QString::fromUtf8("[\\s\u0e47-\u0e4e]")));
}

// Presses the named buttons of the certificate's dialog page, then prints.
class PressButtons : public report::DialogRunner {
public:
    // An empty height or size leaves that box of the page as the template has it; only a value
    // given here is typed in.
    explicit PressButtons(QStringList buttons, QString height = {}, QString size = {})
        : m_buttons(std::move(buttons)), m_height(std::move(height)), m_size(std::move(size)) {}
    bool run(report::Object *page, report::DialogEvents &events) override
    {
        // Activation is fired before the boxes are set, as it is when a page opens. What the
        // page's own handler writes into a box then cannot overwrite the values typed afterwards.
        events.fire(page->attr("OnActivate"), page);
        for (const auto &child : page->children()) {
            if (!m_height.isEmpty() && child->name() == "Edit1")
                child->setAttr("Text", m_height);
            if (!m_size.isEmpty() && child->name() == "Edit2")
                child->setAttr("Text", m_size);
        }
        // The outer loop runs over the given names, so the buttons are pressed in the order of the
        // list and not in that of the page. Only direct children of the page are looked at, and a
        // name that matches none presses nothing without any error; the tests see it by the sizes
        // that did not change.
        for (const QString &b : m_buttons)
            for (const auto &child : page->children())
                if (child->name() == b)
                    events.fire(child->attr("OnClick"), child.get());
        // The page is accepted whatever was pressed, so the preparing goes on after a save or a
        // reset.
        return true;
    }

private:
    QStringList m_buttons;
    QString m_height, m_size;
};

} // namespace

// Checks the layout memos in three steps on one cohort: with nothing stored, with settings stored,
// and written into a template. The order matters, since the stored settings stay for the steps
// after them.
TEST(Certificate, LayoutMemosTakeTheFrontPageSettingsOrTheirDefaults)
{
    Pp1Cohort c;
    const struct {
        const char *key, *stored, *memo, *expected;
    } cases[] = {
        {"TypeColum", nullptr, "TypeColumA", "0"},
        {"DetailBand_Height", nullptr, "P1DetailBand_Height", "18"},
        {"Topmargin", nullptr, "P1Topmargin", "0.29"},
        {"Bottommargin", nullptr, "P1Bottommargin", "0.29"},
        {"PageHeaderBand_FontName", nullptr, "P1PageHeaderBand_FontName", "TH SarabunPSK"},
        {"PageHeaderBand_FontSize", nullptr, "P1PageHeaderBand_FontSize", "10"},
        {"DetailBand_FontName", nullptr, "P1DetailBand_FontName", "TH SarabunPSK"},
        {"DetailBand_FontSize", nullptr, "P1DetailBand_FontSize", "10"},
    };
    // Read before any c.set below, so every value here is a default. The size is checked apart
    // from the values, as a lookup by name would not notice a memo too many.
    const auto defaults = certificateLayoutMemos(c.db(), c.level);
    ASSERT_EQ(defaults.size(), 8);
    for (const auto &k : cases)
        EXPECT_EQ(valueOf(defaults, k.memo), QString::fromUtf8(k.expected)) << k.memo;

    // Stored values are taken as stored, also where they are no number; other zones do not count.
    const struct {
        // The last two rows must have no effect. SetFrom_1_B is another zone, so its size 14 is
        // passed over and 10 stays; SetFrom_1_a differs from the right zone in one capital only,
        // so the zone is matched by case and the margin stays 0.29 and not 9.
        const char *zone, *key, *stored, *memo, *expected;
    } stored[] = {
        {"SetFrom_1_A", "TypeColum", "2", "TypeColumA", "2"},
        {"SetFrom_1_A", "DetailBand_Height", "x", "P1DetailBand_Height", "x"},
        {"SetFrom_1_A", "DetailBand_FontName", "Laksaman", "P1DetailBand_FontName", "Laksaman"},
        {"SetFrom_1_B", "DetailBand_FontSize", "14", "P1DetailBand_FontSize", "10"},
        {"SetFrom_1_a", "Topmargin", "9", "P1Topmargin", "0.29"},
    };
    for (const auto &k : stored)
        c.set(k.zone, k.key, k.stored);
    const auto values = certificateLayoutMemos(c.db(), c.level);
    for (const auto &k : stored)
        EXPECT_EQ(valueOf(values, k.memo), QString::fromUtf8(k.expected)) << k.zone << " " << k.key;

    // Written into the template by name at level A only.
    report::Report r;
    // The cohort's settings from above are still stored, so the memos must show "2" and the
    // unparsed "x", proving that the text reaches the template without being turned into a number.
    r.loadXml(certificateBuiltInTemplate(school::Level::A(), CertificateForm::Pp7));
    fillCertificateMemos(r, c.app, c.level, "x", "y");
    EXPECT_EQ(r.find("TypeColumA")->text(), "2");
    EXPECT_EQ(r.find("P1DetailBand_Height")->text(), "x");
}

// Runs each of the six classes on a cohort of its own, so that no work table or student of one
// round is left for the next.
TEST(Certificate, AClassWithoutHoursHasAnEmptyAverageAtEveryClass)
{
    for (int n = 1; n <= 6; ++n) {
        SCOPED_TRACE(n);
        Pp1Cohort c;
        // One slot a class, with only the tested one filled: for n = 3 the list is "", "", "2562",
        // "", "", "". The student therefore has a single class year to be averaged.
        QStringList years(6, QString());
        years[n - 1] = "2562";
        const qint64 id = c.addStudent("00001", "ก", years);
        c.addSubject(n, "00001", "A", "ท1101", "ภาษาไทย", 0, "4", 1);
        stageStudents(c.db(), c.level, c.year, {id});
        buildLineTables(c.db(), c.level, c.year, BuildMode::PP7);
        QStringList classAverage;
        // The pattern has no % at its end, so it takes the lines that end in these words, the
        // class lines. The line of the total ends in "รวม" and is asked for by its full text
        // below.
        for (const QVariantList &r : c.db().rows("SELECT Col10, Col20 FROM FrxGP WHERE Col00 LIKE '%มีผลการเรียนเฉลี่ย' ORDER BY rowid"))
            classAverage << r[0].toString() + "|" + r[1].toString();
        // A single "|" says two things: there is just one class line, and both its columns are
        // empty. An average of 0 would show as "0|0", and a line for another class as a second
        // entry.
        EXPECT_EQ(classAverage, QStringList{"|"});
        EXPECT_EQ(c.db().scalar("SELECT Col20 FROM FrxGP WHERE Col00 = 'ผลการเรียนเฉลี่ย รวม'").toString(), "");
    }
}

// Staging is judged both by the count it returns and by the rows it leaves in FrxStudent, so a
// count that does not match the table fails as well.
TEST(Certificate, StagesTheSelectionOfTheViewsThatListStudentsOnly)
{
    Pp1Cohort c(school::Level::B());
    const qint64 a = c.addStudent("00001", "ก", {"2565"});
    const qint64 b = c.addStudent("00002", "ข", {"2565"});
    namespace ids = classwin::ids;
    // The views that stage come first, so the evaluation view meets a table still holding 2 rows
    // and must bring it to 0. The last row is a known page in small letters: page ids are matched
    // by case.
    const struct {
        QString page;
        int staged;
    } cases[] = {{ids::Pp3Page, 2}, {ids::RoomPage, 2}, {ids::Pp1Page, 2}, {ids::Pp7Page, 2}, {ids::AddressPage, 2},
                 {ids::EvaluationPage, 0}, {"TabSheet4", 0}, {"", 0}, {ids::Pp3Page.toLower(), 0}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.page.toStdString());
        EXPECT_EQ(stageCertificate(c.db(), c.level, c.year, k.page, {b, a}), k.staged);
        EXPECT_EQ(c.db().scalar("SELECT COUNT(*) FROM FrxStudent").toInt(), k.staged) << "earlier staging is emptied";
    }
    // Staged once more because the last case above left the table empty. The selection is b, a,
    // the reverse of the order the students were added in, so the row order shows which of the two
    // orders was followed.
    stageCertificate(c.db(), c.level, c.year, classwin::ids::Pp3Page, {b, a});
    QStringList order;
    for (const QVariantList &r : c.db().rows("SELECT SCLINK FROM FrxStudent ORDER BY rowid"))
        order << r[0].toString();
    EXPECT_EQ(order, (QStringList{"00002", "00001"})) << "in the selection's order";
}

// The place of a dataset in the list counts as well as its name: the cases below pick one by its
// index, 1 being the students.
TEST(Certificate, DatasetsAndAliasesOfEveryLevel)
{
    const QStringList names{"รายละเอียดโรงเรียน", "ข้อมูลนักเรียน", "รายวิชาสาระการเรียนรู้", "กลุ่มสาระการเรียนรู้",
                            "รายวิชากิจกรรมพัฒนาผู้เรียน", "StudentSubPicture"};
    // One column can go by different names: COL10 of dataset 2 is "เวลา" at level A but "หน่วยกิต"
    // at level B, where "เวลา" must not be offered at all.
    const struct {
        const school::Level *level;
        int dataset;
        const char *alias, *column; // column "" = the alias is not offered
    } cases[] = {
        {&school::Level::A(), 1, "ชื่อ-นามสกุล", "CalName"},        {&school::Level::A(), 1, "หน่วยกิตรวม (ป.4-6)", "LETUNIT"},
        {&school::Level::A(), 1, "ความสามารถพิเศษ", "PP7EXTRA"},    {&school::Level::A(), 1, "ปพ.2 เลขที่", ""},
        {&school::Level::A(), 2, "เวลา", "COL10"},                 {&school::Level::A(), 2, "ชั้น", "COL18"},
        {&school::Level::A(), 3, "COL19", "COL19"},                {&school::Level::A(), 4, "ผลการประเมิน", "COL30"},
        {&school::Level::B(), 1, "ปพ.2 เลขที่", "NOPP2"},           {&school::Level::B(), 1, "วันอนุมัติการจบ", "FINISH"},
        {&school::Level::B(), 1, "ผลการเรียนเฉลี่ยรวม", "LETGP"},   {&school::Level::B(), 1, "เลขที่ ปพ.7", "PP7NO"},
        {&school::Level::B(), 2, "หน่วยกิต", "COL10"},             {&school::Level::B(), 2, "เวลา", ""},
        {&school::Level::C(), 1, "วันออกจากโรงเรียน", "OUTDATE"},  {&school::Level::C(), 3, "COL50", "COL50"},
        {&school::Level::C(), 4, "กิจกรรม", "COL10"},              {&school::Level::C(), 5, "Pic3", "Pic3"},
    };
    for (const school::Level *level : school::Level::all()) {
        const auto sets = certificateDatasets(*level);
        ASSERT_EQ(sets.size(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(sets[i].name, names[i]);
        EXPECT_EQ(sets[1].aliases.size(), level->perTerm() ? 31 : 27);
    }
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.alias));
        // Here a missing alias reads as "" instead of "(none)", which is how the rows with an
        // empty column ask for an alias that is not there.
        const auto aliases = certificateDatasets(*k.level)[k.dataset].aliases;
        EXPECT_EQ(valueOf(aliases, QString::fromUtf8(k.alias), ""), QString::fromUtf8(k.column));
    }
}

// Looks first at the name and value pairs themselves, then at the printed pages, since a pair can
// be right and still land in a memo meant for something else.
TEST(Certificate, NamedMemosOfEachLevelAndTheStudentNameNeverTakesTheProvince)
{
    Pp1SampleClass c(school::Level::B(), 1);
    const auto b = certificateMemoValues(c.app, school::Level::B(), "แบบ 1", "ชั้น");
    EXPECT_EQ(valueOf(b, "Memo7"), c.app.particulars().st[5]);
    EXPECT_EQ(valueOf(b, "Memo8"), c.app.particulars().st[2]);
    EXPECT_EQ(valueOf(b, "Stname2"), "โรงเรียน" + c.app.particulars().name);
    EXPECT_EQ(valueOf(b, "Register"), c.app.particulars().st[8]);
    EXPECT_EQ(valueOf(b, "StFilename"), "แบบ 1");
    // The default "(none)" matters here: the pair must be absent at this level, and an empty value
    // would not pass.
    EXPECT_EQ(valueOf(certificateMemoValues(c.app, school::Level::C(), "", ""), "Stname2"), "(none)");
    EXPECT_EQ(valueOf(certificateMemoValues(c.app, school::Level::A(), "", ""), "Memo7"), "(none)");

    // The built-in certificates print the student's name where the name belongs, whichever memos
    // the program fills.
    for (const CertificateForm form : {CertificateForm::Pp7, CertificateForm::Pp2}) {
        report::Report r;
        const report::PreparedReport out = certificatePages(c, form, 1, r);
        ASSERT_EQ(out.pages.size(), 1);
        EXPECT_EQ(squeezed(printingtest::printedText(out.pages[0], "StudentName")), "เด็กชายธนกฤต ศรีสุข");
        // Goes through every printed item, whatever its name, and compares whole texts: one that
        // consists of just st[5] or st[2] may only come from St5 or Stname. A value inside a
        // longer text is not caught by this.
        for (const auto &item : out.pages[0].items) {
            if (item.plainText() == c.app.particulars().st[5] || item.plainText() == c.app.particulars().st[2]) {
                EXPECT_TRUE(item.name == "St5" || item.name == "Stname") << qPrintable(item.name);
            }
        }
    }
}

// Follows the photo from the file in the folder, through the lookup of its path, to the pixels of
// the printed page. Only the first of the two students gets a file.
TEST(Certificate, LevelBPrintsThePhotoFileOfThePictureFolder)
{
    Pp1SampleClass c(school::Level::B(), 2);
    // A file of the cohort's picture folder, its folder and name in other capitals.
    const QString dir = c.app.appPath() + c.level.tableName(c.year, "picture");
    QDir().mkpath(dir);
    QImage red(60, 80, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(dir + "/00001p.jpg", "JPG"));
    EXPECT_EQ(certificatePhotoFile(c.app.appPath(), c.level, c.year, "00001"), dir + "/00001p.jpg");
    // No file is an ordinary case, answered with an empty path and not with an error.
    EXPECT_EQ(certificatePhotoFile(c.app.appPath(), c.level, c.year, "00002"), "");

    report::Report r;
    const report::PreparedReport out = certificatePages(c, CertificateForm::Pp7, 2, r);
    ASSERT_EQ(out.pages.size(), 2);
    // Takes the first STPicture image that holds a picture and looks at its centre pixel. The
    // limit is 200 and not 255 because JPEG does not keep colours exactly; a page without such a
    // picture gives false.
    auto photo = [](const report::PreparedPage &p) {
        for (const auto &it : p.items)
            if (const QImage img = it.picture(); it.name == "STPicture" && it.type == report::DisplayItem::Image && !img.isNull())
                return img.pixelColor(img.width() / 2, img.height() / 2).red() > 200;
        return false;
    };
    EXPECT_TRUE(photo(out.pages[0]));
    EXPECT_FALSE(photo(out.pages[1])) << "the second student has no file: an empty frame";
}

// A photo stored through the record window's photo dialog (the cohort's picture table) is on the
// certificate of results of level A (its box names the field) and of level C (its box names
// none: the program fills it); a student without one gets an empty frame.
TEST(Certificate, StoredPhotoIsOnTheCertificateOfLevelsAAndC)
{
    for (const school::Level *level : {&school::Level::A(), &school::Level::C()}) {
        SCOPED_TRACE(level->code().toStdString());
        Pp1SampleClass c(*level, 2);
        QImage blue(60, 80, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QByteArray jpeg;
        // The buffer writes straight into `jpeg`, which is declared first and so outlives it. It
        // has to be open for writing before save() is given it.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(blue.save(&buffer, "JPG"));
        const QString photos = c.level.tableName(c.year, "Student_SubPicture");
        // The photo goes in as a bound value, being binary. The table and column names cannot be
        // bound in SQL, so they are put into the text, and the column is asked of the level.
        c.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, %2) VALUES ('00001', ?)")
                        .arg(db::quoteIdent(photos), c.level.photoColumn()),
                    {jpeg});
        // The second student gets a row without a photo, so the empty frame is tested for a null
        // column and not for a missing row.
        c.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK) VALUES ('00002')").arg(db::quoteIdent(photos)));

        report::Report r;
        const report::PreparedReport out = certificatePages(c, CertificateForm::Pp7, 2, r);
        ASSERT_EQ(out.pages.size(), 2);
        auto photo = [](const report::PreparedPage &p) {
            for (const auto &it : p.items)
                if (const QImage img = it.picture();
                    it.name == "STPicture" && it.type == report::DisplayItem::Image && !img.isNull())
                    return img.pixelColor(img.width() / 2, img.height() / 2).blue() > 200;
            return false;
        };
        EXPECT_TRUE(photo(out.pages[0]));
        EXPECT_FALSE(photo(out.pages[1])) << "the second student has no photo: an empty frame";
    }
}

// Level C's certificate of completion (PP2) loads no photo into its frame, stored or not: the frame
// is where the school puts the photo; the certificate of results (PP7) of the same student shows
// the stored one.
TEST(Certificate, LevelCsCertificateOfCompletionLoadsNoPhoto)
{
    Pp1SampleClass c(school::Level::C(), 1);
    QImage blue(60, 80, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(blue.save(&buffer, "JPG"));
    c.db().exec(QStringLiteral("INSERT INTO %1 (SCLINK, %2) VALUES ('00001', ?)")
                    .arg(db::quoteIdent(c.level.tableName(c.year, "Student_SubPicture")), c.level.photoColumn()),
                {jpeg});
    // Both forms are printed from the same cohort, so the PP7 round proves that the stored photo
    // can be found and the empty PP2 frame is not due to missing data. Running certificatePages
    // again is harmless: it writes the same values and stages anew.
    for (const CertificateForm form : {CertificateForm::Pp2, CertificateForm::Pp7}) {
        SCOPED_TRACE(form == CertificateForm::Pp2 ? "PP2" : "PP7");
        report::Report r;
        const report::PreparedReport out = certificatePages(c, form, 1, r);
        ASSERT_FALSE(out.pages.isEmpty());
        bool photo = false;
        // Gathered over all pages and items, so a photo anywhere counts, and PP2 passes only when
        // none of its frames holds one.
        for (const auto &page : out.pages)
            for (const auto &it : page.items)
                photo = photo || (it.name == "STPicture" && !it.picture().isNull());
        EXPECT_EQ(photo, form == CertificateForm::Pp7);
    }
}

TEST(Certificate, FailuresAreToldWithTheLevelsMessage)
{
    // Levels A and B put the name of the certificate into the message; level C leaves it out and
    // keeps the blank after "แฟ้ม", so the same argument gives a different text.
    EXPECT_EQ(certificateFailure(school::Level::B(), "ใบรับรอง"), "แฟ้มใบรับรองไม่สามารถเปิดได้");
    EXPECT_EQ(certificateFailure(school::Level::A(), "ใบรับรอง"), "แฟ้มใบรับรองไม่สามารถเปิดได้");
    EXPECT_EQ(certificateFailure(school::Level::C(), "ใบรับรอง"), "แฟ้ม ไม่สามารถเปิดได้");

    // A cohort whose subject table is gone: the build fails and the user is told so.
    Pp1SampleClass c(school::Level::C(), 1);
    // Dropped after the class is filled and before anything is staged or built, so the failure
    // comes from the printing and not from the set-up.
    c.db().exec(QStringLiteral("DROP TABLE %1").arg(db::quoteIdent(c.table("Edu_1A1"))));
    core::FixedPrompter prompter;
    report::Report r;
    // The wording is handed over as a function beside the work. A failure in the work ends as
    // false and one message to the prompter, and does not leave tellFailures as an exception.
    const bool ok = tellFailures(prompter, [&] { return certificateFailure(c.level, "x"); },
                                 [&] { certificatePages(c, CertificateForm::Pp7, 1, r); });
    EXPECT_FALSE(ok);
    ASSERT_EQ(prompter.told.size(), 1);
    EXPECT_TRUE(prompter.told[0].startsWith("แฟ้ม ไม่สามารถเปิดได้\n")) << qPrintable(prompter.told[0]);
    // The message is the level's line, a line break and then the error's text; being longer than
    // the first two proves that the third is there.
    EXPECT_GT(prompter.told[0].size(), QString("แฟ้ม ไม่สามารถเปิดได้\n").size()) << "with the error's own text";
}

TEST(Certificate, DialogSavesTheLineSizesIntoTheTemplateStore)
{
    Pp1SampleClass c(school::Level::A(), 1);
    const TemplateFamily family = certificateFamily(c.level, CertificateForm::Pp7);
    report::Report r;
    // Set before certificatePages loads the template into the same report, so the handler has to
    // survive loadXml. It stores the report it is given, under the family's code, and returns true
    // to say that the save succeeded.
    r.setSaveHandler([&](const report::Report &rep) {
        storeTemplate(c.db(), family.code, "ของโรงเรียน", rep);
        return true;
    });
    // "20" goes into Edit1, the row height, and "12" into Edit2, the font size, before Button3 is
    // pressed.
    PressButtons dialog({"Button3"}, "20", "12");
    const report::PreparedReport out = certificatePages(c, CertificateForm::Pp7, 1, r, &dialog);
    ASSERT_FALSE(out.pages.isEmpty());
    const auto rows = listTemplates(c.db(), family.code);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, "ของโรงเรียน");
    // The sizes are read from a second report loaded from the stored row, so they show what was
    // saved and not just what the dialog changed in `r`.
    report::Report saved;
    ASSERT_TRUE(loadStoredTemplate(rows[0], saved));
    EXPECT_EQ(saved.find("Description")->height(), 20);
    EXPECT_EQ(saved.find("Times")->font().size, 12);
    EXPECT_TRUE(QDir(c.app.appPath()).entryList({"*.fr3"}, QDir::Files).isEmpty()) << "no file beside the data";

    // Reset gives the design's sizes back.
    report::Report again;
    // The same 20 and 12 are typed before Button4, yet 16 and 10 are expected: a reset does not
    // take over what the boxes hold. The report starts from the built-in template again, so the
    // row stored above plays no part.
    PressButtons reset({"Button4"}, "20", "12");
    certificatePages(c, CertificateForm::Pp7, 1, again, &reset);
    EXPECT_EQ(again.find("Description")->height(), 16);
    EXPECT_EQ(again.find("Result")->font().size, 10);
}

// The row height and font size typed into the certificate's dialog are read as every typed number
// is: in Thai digits or with a blank pasted around them they are the sizes printed and saved.
TEST(Certificate, DialogReadsSizesTypedInThaiDigits)
{
    for (const school::Level *level : {&school::Level::A(), &school::Level::B(), &school::Level::C()}) {
        SCOPED_TRACE(level->code().toStdString());
        Pp1SampleClass c(*level, 1);
        report::Report r;
        // Nothing is stored here; the handler only reports success, so that the button's save has
        // somewhere to go.
        r.setSaveHandler([](const report::Report &) { return true; });
        // "๒๐" is 20 with a zero-width space after it, "๑๒" is 12 with a no-break space before it.
        // Qt does not count U+200B as a space, so trimmed() alone would leave it in place and the
        // number would not be read.
        PressButtons dialog({"Button3"}, QStringLiteral("๒๐\u200b"), QStringLiteral("\u00a0๑๒"));
        ASSERT_FALSE(certificatePages(c, CertificateForm::Pp7, 1, r, &dialog).pages.isEmpty());
        // Asserted before use, as find() is dereferenced in the next lines and the templates of
        // three levels are tried.
        ASSERT_TRUE(r.find("Description"));
        EXPECT_EQ(r.find("Description")->height(), 20);
        EXPECT_EQ(r.find("Times")->font().size, 12);
    }
}

TEST(Certificate, PdfOfEveryLevelAndFormReadsBack)
{
    // The expected texts belong to the first student's page. "01/2568", "ก 01" and "15 พฤษภาคม
    // 2568" are written by certificatePages itself, so they prove that stored values reach the
    // paper and not only the template's fixed words.
    const struct {
        const school::Level *level;
        CertificateForm form;
        QStringList expected;
    } cases[] = {
        {&school::Level::A(), CertificateForm::Pp7,
         {"ใบรับรองผลการเรียน", "เด็กชายธนกฤต ศรีสุข", "ชั้นประถมศึกษาปีที่ 6 มีผลการเรียนเฉลี่ย", "ผลการเรียนเฉลี่ย รวม", "01/2568",
          "อุดรธานี เขต 1", "ใบรับรองนี้มีอายุ 120 วัน"}},
        {&school::Level::B(), CertificateForm::Pp7,
         {"ใบรับรองผลการเรียน", "ปพ.7 : บ", "เด็กชายธนกฤต ศรีสุข", "ปีการศึกษา 2567", "ภาษาอังกฤษเพื่อการสื่อสาร", "หน่วยกิตรวม",
          "15 พฤษภาคม 2568"}},
        {&school::Level::C(), CertificateForm::Pp7, {"ใบรับรองผลการเรียน", "นายธนกฤต ศรีสุข", "ปีการศึกษา 2565", "ผลการเรียนเฉลี่ยรวม"}},
        {&school::Level::B(), CertificateForm::Pp2,
         {"ประกาศนียบัตร", "ปพ.2 : บ", "เด็กชายธนกฤต ศรีสุข", "มัธยมศึกษาปีที่ 3", "31 มีนาคม 2568", "ก 01"}},
        {&school::Level::C(), CertificateForm::Pp2, {"ประกาศนียบัตร", "นายธนกฤต ศรีสุข", "ระดับมัธยมศึกษาตอนปลาย", "นายทะเบียน"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.level->code().toStdString() + (k.form == CertificateForm::Pp7 ? " pp7" : " pp2"));
        Pp1SampleClass c(*k.level, 2);
        report::Report r;
        const QStringList pages = pdfPages(certificatePages(c, k.form, 2, r), c.app.appPath() + "out.pdf");
        // An assertion and not an expectation, because both pages are indexed below.
        ASSERT_EQ(pages.size(), 2) << "one page a student";
        const QString first = comparable(pages[0]);
        for (const QString &e : k.expected)
            EXPECT_TRUE(first.contains(comparable(e))) << qPrintable(e) << "\n" << qPrintable(squeezed(pages[0]));
        // The second page must carry the second student, which rules out the first one printed
        // twice. The title goes with the level: "นางสาว" at C, "เด็กหญิง" at A and B.
        EXPECT_TRUE(comparable(pages[1]).contains(comparable(k.level == &school::Level::C() ? "นางสาวพิมพ์ชนก" : "เด็กหญิงพิมพ์ชนก")));
    }
}
