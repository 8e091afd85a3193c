// The caption editor: which texts it edits, where a confirmed text and font are kept (per cohort
// year, without year, or in the school record) and the record window's dialog.
#include "RecordFixture.h"

#include "record/CaptionStore.h"
#include "record/RecordWindowIds.h"
#include "record/ui/CaptionDialog.h"
#include "record/ui/RecordWindow.h"
#include "school/SchoolRecord.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTest>

using namespace record;
namespace ids = record::recordwindow;

namespace {

struct CaptionFixture : recordtest::Fixture {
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
    CaptionWindow()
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
