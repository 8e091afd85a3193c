// The caption editor: which texts it edits, where a confirmed text and font are kept (per cohort
// year, without year, or in the school record) and the record window's dialog.
#include "RecordFixture.h"

#include "record/CaptionStore.h"
#include "record/RecordWindowIds.h"
#include "record/ui/CaptionDialog.h"
#include "record/ui/CaptionDialogIds.h"
#include "record/ui/RecordWindow.h"
#include "school/SchoolRecord.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace record;
namespace ids = record::recordwindow;

namespace {

struct CaptionFixture : recordtest::Fixture {
    using Fixture::Fixture;
    curriculum::Cohort cohort() { return cw->cohort(); }
    QString read(const QString &zone, const char *key) { return school::readSetting(db(), zone, QLatin1String(key)); }
};

QFont font(const char *family, int size)
{
    QFont f{QString::fromLatin1(family)};
    f.setPointSize(size);
    return f;
}

} // namespace

TEST(CaptionEditor, EachKindKeepsItsTextAndFontWhereTheFormReadsThem)
{
    CaptionFixture f;
    const curriculum::Cohort c = f.cohort();
    storeCaption(f.db(), c, ids::RegistrarName, QStringLiteral("นายทะเบียนใหม่"), font("Tahoma", 14));
    storeCaption(f.db(), c, ids::SignatureDate, QStringLiteral("วันที่ 31 มีนาคม 2568"), font("Tahoma", 12));
    storeCaption(f.db(), c, ids::RegistrarCaption, QStringLiteral("ลงชื่อ"), font("Sarabun", 16));
    storeCaption(f.db(), c, ids::BasicSubjectsHeadings[0], QStringLiteral("    วิชาพื้นฐาน"), font("Tahoma", 9));
    storeCaption(f.db(), c, ids::CriteriaTitle, QStringLiteral("เกณฑ์การประเมิน"), font("Tahoma", 11));
    storeCaption(f.db(), c, ids::Affiliation, QStringLiteral("สพฐ."), font("Tahoma", 11));

    // The keys as the settings store holds them, written out: they are the controls' design names
    // and must stay so whatever the window calls its controls.
    const struct {
        const char *zone, *key, *value;
    } kept[] = {{"SetFrom_1_FN2567", "Label53", "Tahoma"},        {"SetFrom_1_FS2567", "Label53", "14"},
                {"SetFrom_1_2567", "Label53", "Nil"},              {"SetFrom_1_2567", "Label32", "วันที่ 31 มีนาคม 2568"},
                {"SetFrom_1_FS2567", "Label32", "12"},             {"SetFrom_1_FC", "Label179", "ลงชื่อ"},
                {"SetFrom_1_FN", "Label179", "Sarabun"},           {"SetFrom_1_FS", "Label179", "16"},
                {"SetFrom_1_2567", "Panel10", "    วิชาพื้นฐาน"}, {"SetFrom_1_FN2567", "Panel10", "Nil"},
                {"SetFrom_1_2567", "Label94", "เกณฑ์การประเมิน"}, {"SetFrom_1_FN2567", "Label94", "Nil"},
                {"SetFrom_1_2567", "Label21", "Nil"}};
    for (const auto &k : kept)
        EXPECT_EQ(f.read(QString::fromUtf8(k.zone), k.key), QString::fromUtf8(k.value)) << k.zone << " " << k.key;
    // Another cohort year keeps its own heading.
    EXPECT_EQ(f.read(QStringLiteral("SetFrom_1_2568"), "Panel10"), QStringLiteral("Nil"));
}

TEST(CaptionEditor, EditsExactlyTheCaptionsKeptUnderTheirStoredNames)
{
    // The settings store and the transcript print know these captions by these names.
    QStringList stored = {QStringLiteral("Label21"),  QStringLiteral("Label23"),  QStringLiteral("Label27"),
                          QStringLiteral("Label54"),  QStringLiteral("Label53"),  QStringLiteral("Label31"),
                          QStringLiteral("Label29"),  QStringLiteral("Label32"),  QStringLiteral("Label179"),
                          QStringLiteral("Label178"), QStringLiteral("Panel10"),  QStringLiteral("Panel29"),
                          QStringLiteral("Panel46"),  QStringLiteral("Panel63"),  QStringLiteral("Panel82"),
                          QStringLiteral("Panel99"),  QStringLiteral("Panel5"),   QStringLiteral("Panel32"),
                          QStringLiteral("Panel49"),  QStringLiteral("Panel66"),  QStringLiteral("Panel85"),
                          QStringLiteral("Panel102"), QStringLiteral("Label93"),  QStringLiteral("Label94"),
                          QStringLiteral("Label96"),  QStringLiteral("Panel172")};
    QStringList edited = captionControls();
    stored.sort();
    edited.sort();
    EXPECT_EQ(edited, stored);
}

TEST(CaptionEditor, SignatureDialogsStartWithTheStoredFontAndABadSizeIsAnError)
{
    CaptionFixture f;
    const curriculum::Cohort c = f.cohort();
    EXPECT_EQ(storedCaptionFont(f.db(), c, ids::RegistrarName).size, 0);
    EXPECT_TRUE(storedCaptionFont(f.db(), c, ids::RegistrarCaption).family.isEmpty());
    school::writeSetting(f.db(), QStringLiteral("SetFrom_1_A"), QStringLiteral("PageHeaderBand_FontName"), QStringLiteral("TH Sarabun New"));
    school::writeSetting(f.db(), QStringLiteral("SetFrom_1_FS2567"), QStringLiteral("Label53"), QStringLiteral("15"));
    const StoredFont s = storedCaptionFont(f.db(), c, ids::RegistrarName);
    EXPECT_EQ(s.family, QStringLiteral("TH Sarabun New"));
    EXPECT_EQ(s.size, 15);
    school::writeSetting(f.db(), QStringLiteral("SetFrom_1_FS2567"), QStringLiteral("Label53"), QStringLiteral("15.5"));
    EXPECT_THROW(storedCaptionFont(f.db(), c, ids::RegistrarName), db::Error);
}

TEST(CaptionEditor, SchoolCaptionsRewriteMaSt2To10AndKeepTheOthers)
{
    CaptionFixture f;
    school::AppContext &app = f.w.context();
    app.particulars().st[1] = QStringLiteral("หนึ่ง");
    app.particulars().st[11] = QStringLiteral("สิบเอ็ด");
    app.particulars().st[12] = QStringLiteral("สพป.ขอนแก่น เขต 1");
    QStringList nine;
    for (int i = 2; i <= 10; ++i)
        nine << QStringLiteral("ค่า %1").arg(i);
    ASSERT_TRUE(writeSchoolCaptions(f.db(), app, nine));
    EXPECT_EQ(app.particulars().st[8], QStringLiteral("ค่า 8"));
    EXPECT_EQ(app.particulars().st[12], QStringLiteral("สพป.ขอนแก่น เขต 1"));
    school::SchoolRecord r;
    ASSERT_TRUE(school::loadSchoolRecord(f.db(), QString(), {}, r));
    EXPECT_EQ(r.st[2], QStringLiteral("ค่า 2"));
    EXPECT_EQ(r.st[10], QStringLiteral("ค่า 10"));
    EXPECT_EQ(r.st[1], QStringLiteral("หนึ่ง"));
    EXPECT_EQ(r.st[11], QStringLiteral("สิบเอ็ด"));
}

namespace {

struct CaptionWindow : CaptionFixture {
    std::unique_ptr<RecordWindow> win;
    explicit CaptionWindow(const char *cls = "ป.6") : CaptionFixture(QString::fromUtf8(cls))
    {
        cw->locateStudent(QStringLiteral("00001"));
        win = std::make_unique<RecordWindow>(*cw);
        win->prepare();
        win->show();
    }
    ~CaptionWindow()
    {
        if (win && win->isVisible())
            win->reject();
        win.reset();
    }
    QLabel *label(const QString &name) { return qobject_cast<QLabel *>(win->control(name)); }
    // A setting of the cohort's year zone.
    QString read(const QString &key) { return school::readSetting(db(), cohort().zone(cohort().year), key); }
    using CaptionFixture::read;
};

} // namespace

TEST(CaptionEditor, RightClickEditsTheRegistrarForTheWholeSchoolAndCancelChangesNothing)
{
    CaptionWindow f;
    QString title;
    testsupport::answerNextDialog(1, [&](QDialog *d) {
        title = d->windowTitle();
        auto *memo = static_cast<CaptionDialog *>(d)->memo();
        memo->setPlainText(QStringLiteral("นางสาวมาลี ศรีสุข"));
        QFont big = memo->font();
        big.setPointSize(18);
        memo->setFont(big);
    });
    f.win->captionPressed(ids::RegistrarName, Qt::RightButton);
    EXPECT_EQ(title, QStringLiteral("ชื่อนายทะเบียน"));
    EXPECT_EQ(f.label(ids::RegistrarName)->text(), QStringLiteral("นางสาวมาลี ศรีสุข"));
    EXPECT_EQ(f.label(ids::RegistrarName)->font().pointSize(), 18);
    EXPECT_EQ(f.w.context().particulars().st[8], QStringLiteral("นางสาวมาลี ศรีสุข"));
    EXPECT_EQ(f.read(QStringLiteral("SetFrom_1_FS2567"), "Label53"), QStringLiteral("18"));

    testsupport::answerNextDialog(2, [](QDialog *d) { static_cast<CaptionDialog *>(d)->memo()->setPlainText(QStringLiteral("x")); });
    f.win->captionPressed(ids::BasicSubjectsHeadings[0], Qt::RightButton);
    EXPECT_EQ(f.read(QStringLiteral("SetFrom_1_2567"), "Panel10"), QStringLiteral("Nil"));
    EXPECT_NE(f.label(ids::BasicSubjectsHeadings[0])->text(), QStringLiteral("x"));
}

// Captions typed key by key into the dialog's memo, pasted blanks and Thai digits with them, then
// OK: a signatory's name is a line of the school record, kept as the line reader reads it, and
// the label shows it as kept (what the form prints), not the keys; a grid heading is the form's
// own text, kept as typed with the blanks that indent it.
TEST(CaptionEditor, TypedCaptionsShowWhatIsKept)
{
    CaptionWindow f;
    const struct {
        QString control;
        const char *typed, *kept;
        const char *zone, *key; // where it is kept: a setting, or the school record's line "MaSt<n>"
    } cases[] = {
        {ids::RegistrarName, "\u200b นางสาวมาลี\u00a0ศรีสุข \u00a0", "นางสาวมาลี ศรีสุข", "", "MaSt8"},
        {ids::DirectorTitle, "ผู้อำนวยการโรงเรียน\u200b", "ผู้อำนวยการโรงเรียน", "", "MaSt9"},
        {ids::BasicSubjectsHeadings[0], "    รายวิชาพื้นฐาน ป.๑", "    รายวิชาพื้นฐาน ป.๑", "SetFrom_1_2567", "Panel10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        testsupport::whenModalShows([&](QWidget *d) {
            auto *memo = d->findChild<QPlainTextEdit *>(QLatin1String(captiondialog::TextBox));
            memo->setFocus();
            QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
            recordtest::typeText(memo, QString::fromUtf8(c.typed));
            QTest::mouseClick(d->findChild<QPushButton *>(QLatin1String(captiondialog::OkButton)), Qt::LeftButton);
        });
        f.win->captionPressed(c.control, Qt::RightButton);
        const QString key = QLatin1String(c.key);
        const QString kept = *c.zone ? f.read(QString::fromUtf8(c.zone), c.key)
                                     : f.scalar(QStringLiteral("SELECT %1 FROM Std_Station_Ini").arg(key)).toString();
        EXPECT_EQ(kept, QString::fromUtf8(c.kept));
        EXPECT_EQ(f.label(c.control)->text(), kept);
    }
}

// A confirmed caption whose school record the database refuses (another program writing the
// file, a full disk; here a trigger) is told and kept nowhere: not its text in the school record,
// not its font or heading in the settings, not on the window, not in the program's school fields.
TEST(CaptionEditor, ACaptionTheSchoolRecordRefusesIsKeptNowhereAndShownAsBefore)
{
    CaptionWindow f;
    f.db().exec(QStringLiteral("CREATE TRIGGER refuse_school BEFORE UPDATE ON Std_Station_Ini "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const struct {
        QString control;
        const char *zone, *key; // the setting the confirmed caption writes
    } cases[] = {{ids::RegistrarName, "SetFrom_1_FS2567", "Label53"},
                 {ids::BasicSubjectsHeadings[0], "SetFrom_1_2567", "Panel10"},
                 {ids::Affiliation, "SetFrom_1_2567", "Label21"}};
    for (const auto &c : cases) {
        QLabel *label = f.label(c.control);
        ASSERT_NE(label, nullptr) << c.control.toStdString();
        const QString text = label->text();
        const int size = label->font().pointSize();
        const school::SchoolRecord particulars = f.w.context().particulars();
        testsupport::answerNextDialog(1, [](QDialog *d) {
            auto *memo = static_cast<CaptionDialog *>(d)->memo();
            memo->setPlainText(QStringLiteral("นางสาวมาลี ศรีสุข"));
            QFont big = memo->font();
            big.setPointSize(18);
            memo->setFont(big);
        });
        f.prompter.told.clear();
        f.win->captionPressed(c.control, Qt::RightButton);
        EXPECT_EQ(f.prompter.told, QStringList{SchoolCaptionsNotStored}) << c.control.toStdString();
        EXPECT_EQ(label->text(), text) << c.control.toStdString();
        EXPECT_EQ(label->font().pointSize(), size) << c.control.toStdString();
        EXPECT_EQ(f.read(QString::fromUtf8(c.zone), c.key), QStringLiteral("Nil")) << c.control.toStdString();
        school::SchoolRecord stored;
        ASSERT_TRUE(school::loadSchoolRecord(f.db(), QString(), {}, stored));
        for (int i = 1; i <= 12; ++i) {
            EXPECT_NE(stored.st[i], QStringLiteral("นางสาวมาลี ศรีสุข")) << c.control.toStdString() << " MaSt" << i;
            EXPECT_EQ(f.w.context().particulars().st[i], particulars.st[i]) << c.control.toStdString() << " MaSt" << i;
        }
    }
}

TEST(CaptionEditor, ALeftClickOrANoDialogTitleOnlyRewritesTheSchoolRecord)
{
    CaptionWindow f;
    const QString before = f.w.context().particulars().st[10];
    bool shown = false;
    QTimer::singleShot(0, [&] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            shown = true;
            d->done(2);
        }
    });
    f.win->captionPressed(ids::RegistrarTitle, Qt::LeftButton);
    f.win->captionPressed(ids::OnetTitle, Qt::RightButton);
    QTest::qWait(20);
    EXPECT_FALSE(shown);
    EXPECT_EQ(f.w.context().particulars().st[10], before);
    EXPECT_EQ(f.w.context().particulars().st[2], QStringLiteral("สำนักงานคณะกรรมการการศึกษาขั้นพื้นฐาน"));
}

TEST(CaptionEditor, ShowsTheTextDialogOverTheSignatureBlock)
{
    CaptionWindow f;
    f.win->showPage(1);
    QPixmap shot;
    testsupport::answerNextDialog(2, [&](QDialog *d) {
        static_cast<CaptionDialog *>(d)->memo()->setPlainText(QStringLiteral("ผู้อำนวยการโรงเรียนบ้านหนองบัว"));
        QApplication::processEvents();
        // The dialog over the window, as the user sees it.
        shot = f.win->grab();
        const QPixmap dialog = d->grab();
        QPainter p(&shot);
        p.drawPixmap((shot.width() - dialog.width()) / 2, (shot.height() - dialog.height()) / 2, dialog);
    });
    f.win->captionPressed(ids::DirectorTitle, Qt::RightButton);
    EXPECT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariable("ZORV_SCREENSHOTS");
    if (!folder.isEmpty())
        shot.save(folder + QStringLiteral("/caption-editor.png"));
}

// Level B's three back-page headings are edited in the text dialog (its own title, the label's
// font) and kept per year; level C has none of them, and its weighting heading opens nothing.
TEST(CaptionEditor, LevelBHeadingsAreEditedAndKeptPerYear)
{
    CaptionWindow f("ม.2");
    const struct {
        QLatin1String name;
        const char *designed, *typed;
    } headings[] = {{ids::TermOnetTitle, "ผลการประเมินระดับชาติ", "ผลการทดสอบ O-NET"},
                    {ids::TermCriteriaTitle, "เกณฑ์การประเมินของสถานศึกษา", "เกณฑ์ของโรงเรียน"},
                    {ids::TermMemoTitle, "หมายเหตุ", "หมายเหตุเพิ่มเติม"}};
    for (const auto &h : headings) {
        SCOPED_TRACE(h.name.data());
        ASSERT_TRUE(f.label(h.name));
        EXPECT_EQ(f.label(h.name)->text(), QString::fromUtf8(h.designed));
        QString title;
        testsupport::answerNextDialog(1, [&](QDialog *d) {
            title = d->windowTitle();
            static_cast<CaptionDialog *>(d)->memo()->setPlainText(QString::fromUtf8(h.typed));
        });
        f.win->captionPressed(h.name, Qt::RightButton);
        EXPECT_EQ(title, QStringLiteral("แก้ไขข้อความ"));
        EXPECT_EQ(f.label(h.name)->text(), QString::fromUtf8(h.typed));
        EXPECT_EQ(f.read(h.name), QString::fromUtf8(h.typed));
    }
    // Cancelled: neither the heading nor the setting changes.
    testsupport::answerNextDialog(2, [](QDialog *d) { static_cast<CaptionDialog *>(d)->memo()->setPlainText(QStringLiteral("x")); });
    f.win->captionPressed(ids::TermMemoTitle, Qt::RightButton);
    EXPECT_EQ(f.read(ids::TermMemoTitle), QStringLiteral("หมายเหตุเพิ่มเติม"));
    // A window made anew shows the kept headings.
    RecordWindow again(*f.cw);
    again.prepare();
    EXPECT_EQ(qobject_cast<QLabel *>(again.control(ids::TermCriteriaTitle))->text(), QStringLiteral("เกณฑ์ของโรงเรียน"));
    // The weighting heading only rewrites the school record.
    EXPECT_TRUE(captionTarget(ids::WeightingTitleB, "2"));
    EXPECT_EQ(captionTarget(ids::WeightingTitleB, "2")->kind, CaptionTarget::None);

    // Level C: no such headings; its weighting heading (Label94) has no dialog.
    for (const QLatin1String name : {ids::TermOnetTitle, ids::TermCriteriaTitle, ids::TermMemoTitle})
        EXPECT_FALSE(captionTarget(name, "3")) << name.data();
    EXPECT_EQ(captionTarget(ids::WeightingTitleC, "3")->kind, CaptionTarget::None);
    EXPECT_FALSE(captionTarget(ids::BasicSubjectsHeadings[0], "2"));
}

// Set as default on levels B and C: the school record takes the ten captions of the page, the
// date line included (MaSt11), keeping MaSt1 and MaSt12; the cohort keeps the date line.
TEST(CaptionEditor, SetAsDefaultOfTheSecondaryFormWritesTheSchoolRecordAndTheDateLine)
{
    for (const char *cls : {"ม.2", "ม.5"}) {
        SCOPED_TRACE(cls);
        CaptionWindow f(cls);
        school::AppContext &app = f.w.context();
        app.particulars().st[1] = QStringLiteral("99 หมู่ 1");
        app.particulars().st[12] = QStringLiteral("สพม.ขอนแก่น");
        f.label(ids::RegistrarName)->setText(QStringLiteral("นางสาวกานดา ตั้งใจ"));
        f.label(ids::DirectorTitle)->setText(QStringLiteral("ผู้อำนวยการโรงเรียน"));
        f.label(ids::SignatureDate)->setText(QStringLiteral("วันที่ 31 มีนาคม 2568"));
        f.prompter.asked.clear();
        testsupport::answerNextDialog(2); // the study-plan list: no template this time
        f.win->setAsDefault();
        EXPECT_EQ(f.prompter.asked.size(), 1);
        school::SchoolRecord stored;
        ASSERT_TRUE(school::loadSchoolRecord(f.db(), QString(), {}, stored));
        // MaSt1, MaSt8, MaSt9, MaSt11, MaSt12 as stored and as the program holds them.
        for (const school::SchoolRecord &r : {stored, app.particulars()})
            EXPECT_EQ((QStringList{r.st[1], r.st[8], r.st[9], r.st[11], r.st[12]}),
                      (QStringList{"99 หมู่ 1", "นางสาวกานดา ตั้งใจ", "ผู้อำนวยการโรงเรียน", "วันที่ 31 มีนาคม 2568", "สพม.ขอนแก่น"}));
        EXPECT_EQ(f.read(ids::SignatureDate), QStringLiteral("วันที่ 31 มีนาคม 2568"));
    }
}
