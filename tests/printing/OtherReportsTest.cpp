// The "other reports" of every level: the Thai field names of the staged students, the level-A
// identity card (its dates, one card per student, barcode, photo, cutting marks), the empty seed of
// levels B and C, and the special-abilities file.
#include "FormsFixture.h"
#include "PreparedText.h"
#include "core/Cp874.h"
#include "core/UserError.h"
#include "printing/OtherReports.h"
#include "printing/Pp3Print.h"
#include "printing/Pp7AbilityList.h"
#include "report/Dialog.h"
#include "report/Render.h"
#include "report/Report.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace printing;
using printingtest::FormsCohort;
using printingtest::named;
using printingtest::printedText;

namespace {

// Answers the card's dialog: records the dates it proposes, then presses "เริ่มพิมพ์" or cancels.
class CardDialog : public report::DialogRunner {
public:
    // Both are kept as the ISO text of the "Date" attribute, in Gregorian years, for example
    // "2024-03-31".
    QString issue, expiry;
    QDate issueOn; // typed over the proposed issue date when valid
    bool accept = true;
    // The click fires in the middle of the walk over the page. A date from issueOn is therefore in
    // place for the click only if DateEdit1 comes before Button1 in that walk. Returning false is
    // what makes the prepared report count as cancelled.
    bool run(report::Object *page, report::DialogEvents &events) override
    {
        page->forEach([&](report::Object *o) {
            if (o->name() == QLatin1String("DateEdit1")) {
                // Read before issueOn is written over it, so issue holds the proposed date even
                // when another one is typed.
                issue = o->attr("Date");
                if (issueOn.isValid())
                    o->setAttr("Date", issueOn.toString(Qt::ISODate));
            }
            else if (o->name() == QLatin1String("DateEdit2"))
                expiry = o->attr("Date");
            else if (accept && o->name() == QLatin1String("Button1"))
                events.fire(o->attr("OnClick"), o);
        });
        return accept;
    }
};

// Runs the whole path to a printed card: template, staging, binding, then prepare with the dialog.
// The students have to be staged before the binding, which reads the staged rows, and the cards
// come out in the order of ids.
report::PreparedReport printCards(FormsCohort &c, const QList<qint64> &ids, CardDialog &dialog)
{
    report::Report r;
    r.loadXml(otherReportsBuiltInTemplate(c.level));
    stageOtherReports(c.db(), c.level, c.year, ids);
    bindOtherReports(r, c.db(), c.level, c.year, schoolHeader(c.app, "ป.6", c.year));
    r.setAppPath(c.app.appPath());
    return r.prepare(&dialog);
}

// A class of five with particulars, addresses and a drawn photo each.
QList<qint64> sampleClass(FormsCohort &c)
{
    const char *first[] = {"กัญญารัตน์", "ธนกฤต", "พิมพ์ชนก", "ณัฐวุฒิ", "ศิริพร"};
    const char *last[] = {"แก้วมณี", "ศรีสุข", "ใจดี", "บุญมา", "ทองดี"};
    const char *months[] = {"มีนาคม", "กรกฎาคม", "ธันวาคม", "มกราคม", "สิงหาคม"};
    const char *blood[] = {"O", "A", "B", "AB", "O"};
    QList<qint64> ids;
    for (int i = 0; i < 5; ++i) {
        // Girls are the even ones (0, 2 and 4), which fits the first names above.
        const bool girl = i % 2 == 0;
        // Five digits filled with zeros: i = 0 gives "00001".
        const QString sc = QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'));
        // The numbers are worked out from i so that no two students share them. 50 + 7 * i runs
        // from 50 to 78 and so keeps two digits, which makes each IDCODE 13 digits long; the first
        // is 1419900123450, which the PDF test looks for.
        ids << c.addStudent(sc, QString::fromUtf8(first[i]),
                            {{"SNAME", girl ? "เด็กหญิง" : "เด็กชาย"}, {"LNAME", QString::fromUtf8(last[i])},
                             {"SEX", girl ? "หญิง" : "ชาย"}, {"LICENSE", QString::number(2301 + i)},
                             {"IDCODE", QStringLiteral("14199001234%1").arg(50 + 7 * i)}, {"BDATE", QString::number(5 + 4 * i)},
                             {"BMONTH", QString::fromUtf8(months[i])}, {"BYEAR", "2555"}, {"BLOOD", blood[i]},
                             {"MADD0", QStringLiteral("%1/2").arg(45 + i)}, {"MADD1", "หนองบัว"}, {"MADD2", "เมืองอุดรธานี"},
                             {"MADD3", "อุดรธานี"}, {"MPOST", "41000"}, {"YEAR05", "2566"}, {"YEAR06", "2567"}});
        QImage photo(240, 300, QImage::Format_RGB32);
        // The colours change with i so that the photos can be told apart, and stay within 255: the
        // largest value here is 200 + 10 * 4 = 240.
        photo.fill(QColor(200 + 10 * i, 220, 240));
        QPainter p(&photo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60 + 30 * i, 70, 110));
        p.drawEllipse(QPointF(120, 115), 58, 68);
        // Centred below the bottom edge of the 300 pixel high picture, so only its top is seen,
        // like shoulders under the head.
        p.drawEllipse(QPointF(120, 330), 115, 120);
        // The painter has to be finished before the picture is encoded.
        p.end();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "JPG", 85);
        // The photo goes into a table of its own and is tied to its student by SCLINK.
        c.insert("Student_SubPicture", {{"SCLINK", sc}, {"Pic6", jpeg}});
    }
    return ids;
}

// The date as the card prints it: day and month without leading zeros and the Buddhist year, which
// is the Gregorian one plus 543. 31 March 2024 becomes "31/3/2567".
QString cardDate(const QDate &d) { return QStringLiteral("%1/%2/%3").arg(d.day()).arg(d.month()).arg(d.year() + 543); }

} // namespace

TEST(OtherReports, AliasListsOfEveryLevelNameTheirOwnClassesAndReadStagedColumns)
{
    // The same column goes by another class name at each level: ROOM01 is ป.1 at level A, ม.1 at
    // level B and ม.4 at level C. The absent lists therefore hold pairs that would be right, or
    // nearly so, at another level.
    const struct {
        const school::Level &level;
        int count;
        QStringList present, absent; // "alias=column"
    } cases[] = {
        {school::Level::A(), 69,
         {"หน้าชื่อ ชื่อ นามสกุล=CalName", "SCLINK=SCLINK", "ชั้น ป.1 ห้อง=ROOM01", "ชั้น ป.6 ปีการศึกษา=YEAR06", "ชั้น ป.6 เลขที่=No_06",
          "กรุ๊ฟเลือด=BLOOD", "คำอธิบายเกณฑ์การประเมิน=STUDY", "หมายเหตุ=MEMO", "ที่อยู่ ปณ.=MPOST"},
         {"อายุ=CalOld", "ชั้น ม.1 ห้อง=ROOM01"}},
        {school::Level::B(), 58,
         {"อายุ=CalOld", "ชั้น ม.1 ห้อง=ROOM01", "ชั้น ม.3 เลขที่=No_03", "ชั้น ม.2 ปีการศึกษา=YEAR02", "มารดา อาชีพ=MOCCU"},
         {"SCLINK=SCLINK", "ชั้น ม.4 ห้อง=ROOM01", "หมายเหตุ=MEMO", "ชั้น ป.4 ห้อง=ROOM04"}},
        {school::Level::C(), 58,
         {"อายุ=CalOld", "ชั้น ม.4 ห้อง=ROOM01", "ชั้น ม.6 ปีการศึกษา=YEAR03", "เลขทะเบียน=LICENSE"},
         {"ชั้น ม.1 ห้อง=ROOM01", "ชั้น ม.3 ห้อง=ROOM03"}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.level.code().toStdString());
        const auto list = otherStudentAliases(k.level);
        QStringList pairs;
        // A set drops repeated names, so a size equal to the list's shows that no alias occurs
        // twice. With two equal names a template could reach only one of the columns.
        QSet<QString> names;
        for (const auto &[alias, column] : list) {
            pairs << alias + "=" + column;
            names.insert(alias);
        }
        EXPECT_EQ(list.size(), k.count);
        EXPECT_EQ(names.size(), list.size()) << "every name once";
        for (const QString &p : k.present)
            EXPECT_TRUE(pairs.contains(p)) << qPrintable(p);
        for (const QString &p : k.absent)
            EXPECT_FALSE(pairs.contains(p)) << qPrintable(p);

        // Every name reads a field of the staged students (level C has no age: that one is empty).
        FormsCohort c(k.level, "2567");
        const qint64 id = c.addStudent("00001", "สมชาย", {{"BLOOD", "O"}});
        report::Report r;
        // One student is enough here, since only the names of the fields are looked at, not their
        // values.
        stageOtherReports(c.db(), c.level, c.year, {id});
        bindOtherReports(r, c.db(), c.level, c.year, nullptr);
        const auto &bound = r.datasets();
        // The datasets are kept under case-folded names, so the constant has to be folded before
        // it is looked up.
        ASSERT_TRUE(bound.contains(OtherStudentsDataset.toCaseFolded()));
        QSet<QString> fields;
        // Field names are folded on both sides, as the alias list and the table may differ in
        // letter case.
        for (const QString &f : bound.value(OtherStudentsDataset.toCaseFolded()).source->fieldNames())
            fields.insert(f.toCaseFolded());
        for (const auto &[alias, column] : list) {
            // Code "3" is level C. Its list still offers the age, as the pairs above require; only
            // the check for a field behind it is left out.
            if (!(k.level.code() == "3" && column == "CalOld")) {
                EXPECT_TRUE(fields.contains(column.toCaseFolded())) << qPrintable(alias) << " → " << qPrintable(column);
            }
        }
        EXPECT_TRUE(bound.contains(QStringLiteral("studentsubpicture")));
        EXPECT_EQ(bound.size(), 2) << "no header given: the students and their photos only";

        // Level A's class list under the same names, for templates of earlier installations.
        auto classList = std::make_shared<report::MemoryDataSource>(QStringList{"FNAME", "YEAR06"},
                                                               QList<QVariantList>{{"สมชาย", "2567"}, {"สมหญิง", "2567"}});
        // Binds the same report a second time, now with a class list as the last argument. Level A
        // adds it as one more dataset with the Thai aliases; levels B and C take the argument and
        // add nothing.
        bindOtherReports(r, c.db(), c.level, c.year, nullptr, classList);
        const bool a = k.level.code() == "1";
        EXPECT_EQ(r.datasets().contains(QStringLiteral("ข้อมูลนักเรียน")), a);
        if (a) {
            EXPECT_EQ(r.datasets().value(QStringLiteral("ข้อมูลนักเรียน")).aliases.value("ชั้น ป.6 ปีการศึกษา"), "YEAR06");
        }
    }
}

// The card runs out on 31 March of the year after the student's ป.6 year. A class year known only
// for an earlier class is carried forward one year per class: ป.4 in 2565 means ป.6 in 2567, so
// the card ends in March 2568, which is 2025. If no year can be read, the expiry proposed is
// today.
TEST(OtherReports, IdCardExpiresThirtyFirstMarchAfterTheLastPrimaryYear)
{
    const QDate today = QDate::currentDate();
    const struct {
        const char *what;
        // YEAR01 to YEAR06 hold the Buddhist school year of ป.1 to ป.6. Where a row gives two of
        // them they lead to the same ป.6 year, so these cases don't settle which of the two is
        // used.
        printingtest::Columns years;
        QDate expiry;
    } cases[] = {
        {"ป.6 in 2566", {{"YEAR06", "2566"}, {"YEAR05", "2565"}}, QDate(2024, 3, 31)},
        {"ป.6 with blanks", {{"YEAR06", " 2566 "}}, QDate(2024, 3, 31)},
        // Kept from before the year reader: Thai digits, a pasted zero-width space.
        {"ป.6 in Thai digits", {{"YEAR06", "๒๕๖๖"}}, QDate(2024, 3, 31)},
        {"ป.4 pasted", {{"YEAR04", QStringLiteral("2565\u200b")}}, QDate(2025, 3, 31)},
        {"ป.6 in 2567", {{"YEAR06", "2567"}}, QDate(2025, 3, 31)},
        {"ป.4 in 2565: ป.6 in 2567", {{"YEAR04", "2565"}, {"YEAR03", "2564"}}, QDate(2025, 3, 31)},
        {"ป.1 in 2567: ป.6 in 2572", {{"YEAR01", "2567"}}, QDate(2030, 3, 31)},
        {"no class year", {}, today},
        {"not a year", {{"YEAR06", "ไม่ทราบ"}}, today},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        FormsCohort c(school::Level::A(), "2567");
        const qint64 id = c.addStudent("00001", "สมชาย", k.years);
        CardDialog dialog;
        const report::PreparedReport out = printCards(c, {id}, dialog);
        // Each date is checked twice: as the dialog proposes it, in ISO form with a Gregorian
        // year, and below as the card prints it, with a Buddhist year.
        EXPECT_EQ(dialog.issue, today.toString(Qt::ISODate));
        EXPECT_EQ(dialog.expiry, k.expiry.toString(Qt::ISODate));
        ASSERT_EQ(out.pages.size(), 1);
        EXPECT_EQ(printedText(out.pages[0], "Memo21"), cardDate(today));
        EXPECT_EQ(printedText(out.pages[0], "Memo22"), cardDate(k.expiry));
    }
}

TEST(OtherReports, IdCardsFiveASheetWithBarcodePhotoPlaceAndCuttingMarks)
{
    FormsCohort c(school::Level::A(), "2567");
    // A long name on purpose: its end is looked for below, so a name cut short on the card would
    // fail.
    c.app.particulars().st[2] = QStringLiteral("สำนักงานเขตพื้นที่การศึกษาประถมศึกษาอุดรธานี เขต 1");
    // Six students for sheets of five: the first page is full and the second holds one card.
    QList<qint64> ids;
    for (int i = 0; i < 6; ++i)
        ids << c.addStudent(QStringLiteral("0000%1").arg(i + 1), QStringLiteral("นักเรียน%1").arg(i + 1),
                            {{"SNAME", "เด็กชาย"}, {"LICENSE", QString::number(2301 + i)}, {"YEAR06", "2567"}, {"BLOOD", "B"},
                             {"MADD0", "12/3"}, {"MADD1", "หนองบัว"}});
    // Turned round so that the order of ids differs from the order in the table. Student 6 must
    // then come first, with number 2306, and student 1 must be alone on the second page.
    std::reverse(ids.begin(), ids.end()); // staged in the order given
    CardDialog dialog;
    const report::PreparedReport out = printCards(c, ids, dialog);
    ASSERT_EQ(out.pages.size(), 2);
    const auto names = named(out.pages[0], "StudentName");
    ASSERT_EQ(names.size(), 5);
    // The last name, like the school and the head below, is not set in this test but comes from
    // the fixture.
    EXPECT_EQ(names[0]->plainText(), "เด็กชายนักเรียน6  ใจดี");
    EXPECT_EQ(printedText(out.pages[1], "StudentName"), "เด็กชายนักเรียน1  ใจดี");
    EXPECT_EQ(printedText(out.pages[0], "StudentNumber"), "2306");
    EXPECT_EQ(printedText(out.pages[0], "SchoolName"), "โรงเรียนบ้านหนองบัววิทยา");
    EXPECT_EQ(printedText(out.pages[0], "Address1"), "บ้านเลขที่ 12/3 ตำบลหนองบัว");
    EXPECT_EQ(printedText(out.pages[0], "HeadName"), "(นายสมศักดิ์ รักเรียน)");
    EXPECT_TRUE(printedText(out.pages[0], "Affiliation").endsWith("อุดรธานี เขต 1"));
    const auto bars = named(out.pages[0], "StudentBarcode");
    ASSERT_EQ(bars.size(), 5);
    // Code 39 draws five bars for each character. Four digits with start and stop are six
    // characters, so 30 bars; fewer than 21 would mean that some were lost.
    EXPECT_GT(bars[0]->bars.size(), 20) << "Code 39 of a four-digit number with start and stop";
    EXPECT_TRUE(bars[0]->lines.isEmpty()) << "bars without text";
    // No photo is stored for these students, and every card still has its photo item.
    EXPECT_EQ(named(out.pages[0], "StudentPhoto").size(), 5);
    // The second page is held to the same 18 marks although it has only one card: the marks belong
    // to the sheet, not to the cards.
    for (const report::PreparedPage &p : out.pages) {
        int marks = 0;
        // startsWith gives a bool, so each item whose name begins with "Cut" adds one.
        for (const auto &it : p.items)
            marks += it.name.startsWith("Cut");
        EXPECT_EQ(marks, 6 + 12) << "three at the top and bottom, six a side";
    }

    CardDialog cancel;
    cancel.accept = false;
    // Cancelling shows in the returned report as a flag, not as an exception.
    EXPECT_TRUE(printCards(c, ids, cancel).cancelled);
}

TEST(OtherReports, SecondaryLevelsSeedAnEmptyReportOverTheSameThreeDatasets)
{
    for (const school::Level *level : {&school::Level::B(), &school::Level::C()}) {
        FormsCohort c(*level, "2567");
        const qint64 id = c.addStudent("00001", "สมชาย");
        report::Report r;
        r.loadXml(otherReportsBuiltInTemplate(*level));
        EXPECT_TRUE(r.pages().isEmpty());
        stageOtherReports(c.db(), c.level, c.year, {id});
        bindOtherReports(r, c.db(), c.level, c.year, schoolHeader(c.app, "ม.3", c.year));
        // The students, their photos and the school header. Without a header there are two, as the
        // alias test expects.
        EXPECT_EQ(r.datasets().size(), 3);
        // No dialog runner is needed, as a report without pages has nothing to ask.
        EXPECT_TRUE(r.prepare().pages.isEmpty());
        // The level's code is part of the folder name, which keeps the reports of the levels
        // apart: level C has "Report/PPOtherStd3/".
        EXPECT_EQ(otherReportsFamily(*level).folder, QStringLiteral("Report/PPOtherStd%1/").arg(level->code()));
    }
    EXPECT_EQ(otherReportsFamily(school::Level::A()).code, "รายงานอื่นๆ_ประถมศึกษา");
    EXPECT_EQ(otherReportsFamily(school::Level::C()).code, "รายงานอื่นๆ_มัธยมศึกษาตอนปลาย");
}

// A list that is there but cannot be read (here: a file the program's user may not read, in a
// folder it may write) is not taken as missing: reading it says so in Thai, and the editor's
// ensure does not write the defaults over it. Run in a child process as a user other than root,
// whom no file permission stops.
TEST(SpecialAbilities, AListThatCannotBeReadIsNotWrittenOver)
{
    testsupport::TempHome home;
    const QString dir = home.path();
    // The folder's path ends in a slash, so the file name can be added directly.
    const QString path = dir + SpecialAbilitiesFile;
    const QByteArray kept = "ดนตรีไทย\r\nวาดภาพ\r\n";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kept);
    }
    // The folder is open to everyone so that the child, as another user, could write a new file
    // there. If ensure holds back, it is then because of the unreadable list and not because of
    // the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child is a copy of the whole test program. It has to leave through _exit: a normal
    // return would run the rest of the tests a second time and delete the temporary folder under
    // the parent.
    if (child == 0) {
        // The group is changed first, because after giving up root the process may no longer
        // change it. A run that is not root stays as it is: mode 0 keeps the file's own owner from
        // reading it too.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        // Each failure sets a bit of its own, so one exit code can tell of several: 5 means that
        // the list was read and that ensure went on as well.
        int code = 0;
        try {
            readSpecialAbilities(dir);
            code |= 1; // read as if it were there, or as missing
        } catch (const core::UserError &e) {
            if (!e.message().startsWith(QStringLiteral("อ่านรายการความสามารถพิเศษไม่ได้ จึงไม่ได้เปลี่ยนรายการ\n") + path))
                code |= 2;
        }
        try {
            ensureSpecialAbilities(dir);
            code |= 4;
        } catch (const core::UserError &) {
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child ended by a signal has no exit code to look at, so this comes before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no refusal, 2: another message, 4: ensure went on, 10: no other user";
    ::chmod(QFile::encodeName(path).constData(), 0600);
    // The mode was put back just above, as a parent that is not root could not read the file
    // either.
    EXPECT_EQ(testsupport::readFile(path), kept);
    // Hidden files are listed too, so a temporary file left behind by a write would be seen.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{SpecialAbilitiesFile});
}

TEST(SpecialAbilities, MissingEmptyAndWrittenFiles)
{
    const QStringList defaults{"นักกีฬาวอลเลย์บอล", "นักกีฬาฟุตบอล", "นักกีฬาว่ายน้ำ", "นักกีฬาขี่จักรยาน", "นักกีฬาบาสเกตบอล"};
    EXPECT_EQ(defaultSpecialAbilities(), defaults);
    // Only the missing file is written. A file that is there keeps its bytes exactly, be it with
    // bare line feeds, without a last line end or in the older code page; reading it does not
    // convert it.
    const struct {
        const char *what;
        const char *file;     // name on disk; nullptr: no file
        QByteArray bytes;
        QStringList lines;
        QByteArray after;     // the file after ensureSpecialAbilities
    } cases[] = {
        {"missing: written with the defaults", nullptr, {}, defaults, defaults.join("\r\n").toUtf8() + "\r\n"},
        {"empty: stays empty", "PP7ExTra.ini", "", {}, ""},
        {"lines", "PP7ExTra.ini", "ดนตรีไทย\r\nวาดภาพ\r\n", {"ดนตรีไทย", "วาดภาพ"}, "ดนตรีไทย\r\nวาดภาพ\r\n"},
        {"no final line end", "PP7ExTra.ini", "ดนตรีไทย\nวาดภาพ", {"ดนตรีไทย", "วาดภาพ"}, "ดนตรีไทย\nวาดภาพ"},
        {"another letter case", "pp7extra.INI", "ดนตรีไทย\r\n", {"ดนตรีไทย"}, "ดนตรีไทย\r\n"},
        {"the older program's code page", "PP7ExTra.ini", core::encodeCp874(u"ขับร้อง\r\n"), {"ขับร้อง"},
         core::encodeCp874(u"ขับร้อง\r\n")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        testsupport::TempHome home;
        const QString dir = home.path();
        QString path = dir + "PP7ExTra.ini";
        if (k.file) {
            path = dir + k.file;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(k.bytes);
        } else {
            // A missing file gives no value at all, while an empty one gives an empty list. This
            // difference is what lets ensure write the defaults for the first and leave the second
            // empty.
            EXPECT_FALSE(readSpecialAbilities(dir).has_value());
        }
        EXPECT_EQ(ensureSpecialAbilities(dir), k.lines);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), k.after);
        // Where file names differ by letter case, a search for the exact name only would pass over
        // pp7extra.INI and put PP7ExTra.ini beside it, which makes two.
        EXPECT_EQ(QDir(dir).entryList({"*.ini", "*.INI"}, QDir::Files).size(), 1) << "never a second file";
    }

    testsupport::TempHome home;
    // The blank line in the middle has to survive being saved and read again.
    saveSpecialAbilities(home.path(), {"ดนตรีไทย", "", "วาดภาพ"});
    EXPECT_EQ(readSpecialAbilities(home.path()), QStringList({"ดนตรีไทย", "", "วาดภาพ"}));
    saveSpecialAbilities(home.path(), {});
    // QFile::size is 0 for a missing file too. It is the next check, expecting an empty list and
    // not no value, that shows the file is there.
    EXPECT_EQ(QFile(home.path() + "PP7ExTra.ini").size(), 0);
    EXPECT_EQ(readSpecialAbilities(home.path()), QStringList());
    // A folder that does not exist is not created for the list; saving there is refused with a
    // message for the user.
    EXPECT_THROW(saveSpecialAbilities(home.path() + "missing-folder/", {"x"}), core::UserError);

    // A line end closes its line and does not open another. "b\n" therefore ends the list with
    // "b", and only the second line end of "a\n\n" adds an empty line.
    EXPECT_EQ(textLines(""), QStringList());
    EXPECT_EQ(textLines("a\r\nb\n"), QStringList({"a", "b"}));
    EXPECT_EQ(textLines("a\n\n"), QStringList({"a", ""}));
}

TEST(OtherReports, IdCardPdfReadsBack)
{
    FormsCohort c(school::Level::A(), "2567");
    CardDialog dialog;
    // A fixed issue date keeps the expected text the same on whatever day the test runs: 16 May
    // 2024 prints as 16/5/2567. The expiry 31/3/2568 follows from YEAR06, which is 2567 for the
    // whole sample class.
    dialog.issueOn = QDate(2024, 5, 16);
    const report::PreparedReport out = printCards(c, sampleClass(c), dialog);
    ASSERT_EQ(out.pages.size(), 1);
    EXPECT_EQ(named(out.pages[0], "StudentPhoto").size(), 5);
    const QString pdf = c.app.appPath() + "id-card.pdf";
    report::exportPdf(out, pdf);
    QProcess p;
    // The last "-" sends the text to standard output, where it is read below.
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    // Also false if pdftotext cannot be started, so the test needs that program on the machine.
    ASSERT_TRUE(p.waitForFinished(30000));
    // Read back without blanks (the text layer breaks lines and words at marks) and with the
    // nikhahit + sara aa the font draws for sara am joined again.
    auto plain = [](QString t) { return t.remove(QRegularExpression("\\s+")).replace(QString::fromUtf8("\u0E4D\u0E32"), QString::fromUtf8("\u0E33")); };
    const QString text = plain(QString::fromUtf8(p.readAllStandardOutput()));
    // The expected texts go through plain() as well, because some hold blanks that the text read
    // back no longer has. The name and numbers are those of the first student of sampleClass.
    for (const char *expected : {"บัตรประจำตัวนักเรียน", "เด็กหญิงกัญญารัตน์", "2301", "1419900123450", "16/5/2567", "31/3/2568",
                                 "โรงเรียนบ้านหนองบัววิทยา", "ประถมศึกษาปีที่ 1 - 6", "นายสมศักดิ์ รักเรียน"})
        EXPECT_TRUE(text.contains(plain(QString::fromUtf8(expected)))) << expected;
}
