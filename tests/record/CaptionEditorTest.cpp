// The caption editor: which texts it edits, where a confirmed text and font are kept (per cohort
// year, without year, or in the school record) and the record window's dialog.
#include "RecordFixture.h"

#include "record/CaptionStore.h"
#include "record/ui/RecordWindow.h"
#include "record/ui/CaptionDialog.h"
#include "school/SchoolRecord.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QPlainTextEdit>
#include <QTest>

using namespace record;

namespace {

struct CaptionFixture : recordtest::Fixture {
    curriculum::Cohort cohort() { return cw->cohort(); }
    QString read(const QString &zone, const char *key) { return school::BRead(db(), zone, QLatin1String(key)); }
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
    storeCaption(f.db(), c, QStringLiteral("Label53"), QStringLiteral("นายทะเบียนใหม่"), font("Tahoma", 14));
    storeCaption(f.db(), c, QStringLiteral("Label32"), QStringLiteral("วันที่ 31 มีนาคม 2568"), font("Tahoma", 12));
    storeCaption(f.db(), c, QStringLiteral("Label179"), QStringLiteral("ลงชื่อ"), font("Sarabun", 16));
    storeCaption(f.db(), c, QStringLiteral("Panel10"), QStringLiteral("    วิชาพื้นฐาน"), font("Tahoma", 9));
    storeCaption(f.db(), c, QStringLiteral("Label94"), QStringLiteral("เกณฑ์การประเมิน"), font("Tahoma", 11));
    storeCaption(f.db(), c, QStringLiteral("Label21"), QStringLiteral("สพฐ."), font("Tahoma", 11));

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

TEST(CaptionEditor, SignatureDialogsStartWithTheStoredFontAndABadSizeIsAnError)
{
    CaptionFixture f;
    const curriculum::Cohort c = f.cohort();
    EXPECT_EQ(storedCaptionFont(f.db(), c, QStringLiteral("Label53")).size, 0);
    EXPECT_TRUE(storedCaptionFont(f.db(), c, QStringLiteral("Label179")).family.isEmpty());
    school::BWrite(f.db(), QStringLiteral("SetFrom_1_A"), QStringLiteral("PageHeaderBand_FontName"), QStringLiteral("TH Sarabun New"));
    school::BWrite(f.db(), QStringLiteral("SetFrom_1_FS2567"), QStringLiteral("Label53"), QStringLiteral("15"));
    const StoredFont s = storedCaptionFont(f.db(), c, QStringLiteral("Label53"));
    EXPECT_EQ(s.family, QStringLiteral("TH Sarabun New"));
    EXPECT_EQ(s.size, 15);
    school::BWrite(f.db(), QStringLiteral("SetFrom_1_FS2567"), QStringLiteral("Label53"), QStringLiteral("15.5"));
    EXPECT_THROW(storedCaptionFont(f.db(), c, QStringLiteral("Label53")), db::Error);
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
    ASSERT_TRUE(school::MaSt_ini(f.db(), QString(), {}, r));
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
    QLabel *label(const char *name) { return qobject_cast<QLabel *>(win->control(QLatin1String(name))); }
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
    f.win->captionMouseDown(QStringLiteral("Label53"), Qt::RightButton);
    EXPECT_EQ(title, QStringLiteral("ชื่อนายทะเบียน"));
    EXPECT_EQ(f.label("Label53")->text(), QStringLiteral("นางสาวมาลี ศรีสุข"));
    EXPECT_EQ(f.label("Label53")->font().pointSize(), 18);
    EXPECT_EQ(f.w.context().particulars().st[8], QStringLiteral("นางสาวมาลี ศรีสุข"));
    EXPECT_EQ(f.read(QStringLiteral("SetFrom_1_FS2567"), "Label53"), QStringLiteral("18"));

    testsupport::answerNextDialog(2, [](QDialog *d) { static_cast<CaptionDialog *>(d)->memo()->setPlainText(QStringLiteral("x")); });
    f.win->captionMouseDown(QStringLiteral("Panel10"), Qt::RightButton);
    EXPECT_EQ(f.read(QStringLiteral("SetFrom_1_2567"), "Panel10"), QStringLiteral("Nil"));
    EXPECT_NE(f.label("Panel10")->text(), QStringLiteral("x"));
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
    f.win->captionMouseDown(QStringLiteral("Label29"), Qt::LeftButton);
    f.win->captionMouseDown(QStringLiteral("Label96"), Qt::RightButton);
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
    f.win->captionMouseDown(QStringLiteral("Label31"), Qt::RightButton);
    EXPECT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariable("ZORV_SCREENSHOTS");
    if (!folder.isEmpty())
        shot.save(folder + QStringLiteral("/caption-editor.png"));
}
