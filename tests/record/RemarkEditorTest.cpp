// The remark editor: zoom steps, the "New" text (prepared file of the level, else the default
// record), Save and Close with their question, and its opening from the record window.
#include "RecordFixture.h"

#include "formats/ReadError.h"
#include "formats/Rtf.h"
#include "record/RecordWindowIds.h"
#include "record/RichRemark.h"
#include "record/ui/RecordWindow.h"
#include "record/ui/RemarkEditor.h"
#include "record/ui/RemarkEditorIds.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

using namespace record;
namespace ids = record::recordwindow;
using recordtest::t;

namespace {

// Extends the shared fixture with a dataset on Student_Default and moves the class window to
// student 00001, so a test starts with one known student row and one default record to copy from.
struct RemarkFixture : recordtest::Fixture {
    db::Dataset defaults{db()};
    RemarkFixture()
    {
        defaults.setTable(t("Student_Default"));
        defaults.open();
        // The tests call edit() on the default record at once, so a row has to exist. An empty
        // table gets one blank row; a table that already has rows is left as it is.
        if (defaults.isEmpty()) {
            defaults.append();
            defaults.post();
        }
        cw->locateStudent(QStringLiteral("00001"));
    }
    db::Dataset &student() { return cw->students(); }
    // Reads the column from the table by SQL instead of through the student dataset, so text that
    // is typed but not yet posted does not show here. NULL comes back as an empty string and
    // compares equal to QString(). The field name is spliced into the statement, so pass a plain
    // column name; sclink is bound.
    QString stored(const char *field, const char *sclink = "00001")
    {
        return scalar(QStringLiteral("SELECT ifnull(%1, '') FROM %2 WHERE SCLINK = ?").arg(QLatin1String(field), db::quoteIdent(t("Student"))),
                      {QLatin1String(sclink)})
            .toString();
    }
    // The relative path is joined to appPath without adding a separator. Missing folders are
    // created, and WriteOnly truncates, so a second call with the same path replaces the file. A
    // failed ASSERT_TRUE leaves just this helper; the calling test runs on.
    void writeFile(const QString &relative, const QByteArray &bytes)
    {
        const QString path = w.context().appPath() + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Hands out pointers to the fixture's own datasets, so an editor built from it must be gone
    // before the fixture is. Declaring the editor after the fixture takes care of that.
    RemarkEditor::Opening opening(const QString &title, const QString &letter = QStringLiteral("A"))
    {
        return {&student(), title, letter, w.context().appPath(), &defaults};
    }
    // Types text as a keyboard would, one character at a time.
    static void type(QWidget *w, const QString &text) { recordtest::typeText(w, text); }
    // Loads the RTF into a scratch document and returns its text, so checks compare words and not
    // markup.
    static QString plain(const QString &rtf)
    {
        QTextDocument doc;
        formats::setRichText(doc, rtf);
        return doc.toPlainText();
    }
};

} // namespace

TEST(RemarkEditor, ZoomStepsAreClampedAndTypedValuesTakenAsTheyAre)
{
    // Step 0 shows the limits by themselves: 2 rises to 40 and 5000 drops to 1000. With a step the
    // result is held at the same limits, so 1000 + 20 stays 1000 and 40 - 20 stays 40. Text that
    // is no number counts as 100, which is why an empty box with step 20 gives 120.
    const struct {
        const char *text;
        int step;
        int zoom;
    } cases[] = {{"120", 20, 140}, {"1000", 20, 1000}, {"40", -20, 40}, {"80", 0, 80},
                 {"abc", 0, 100}, {"", 20, 120},      {"2", 0, 40},    {"5000", 0, 1000}};
    for (const auto &c : cases)
        EXPECT_EQ(nextZoom(QLatin1String(c.text), c.step), c.zoom) << c.text << " " << c.step;
}

TEST(RemarkEditor, TitlesSelectTheField)
{
    EXPECT_EQ(remarkField(StudyTitle), QStringLiteral("STUDY"));
    EXPECT_EQ(remarkField(MemoTitle), QStringLiteral("MEMO"));
    // A title other than the two constants yields an empty field name. The way back, from field to
    // title, also takes the field name in lower case.
    EXPECT_EQ(remarkField(QStringLiteral("หมายเหตุ ")), QString());
    EXPECT_EQ(remarkTitle(QStringLiteral("memo")), MemoTitle);
}

TEST(RemarkEditor, NewTakesTheLevelsPreparedFileElseTheDefaultRecordAndNeverTheOtherField)
{
    RemarkFixture f;
    // The two fields get different words, so the checks below can tell which one was copied.
    f.defaults.edit();
    f.defaults.setValue(QStringLiteral("STUDY"), QStringLiteral("เกณฑ์ของโรงเรียน"));
    f.defaults.setValue(QStringLiteral("MEMO"), QStringLiteral("หมายเหตุของโรงเรียน"));
    f.defaults.post();
    const QString appPath = f.w.context().appPath();
    // Only a level-B file: level A falls back to the default record.
    f.writeFile(QStringLiteral("report/studyB.rtf"), QByteArray("{\\rtf1\\ansi\\ansicpg874 \\'e0\\'a1\\'b3\\'11 B}"));
    // The file was written in lower case, report/studyB.rtf, while a later step writes
    // Report/MEMOA.Rtf. Where the file system tells case apart, finding both needs a lookup that
    // ignores it.
    EXPECT_TRUE(remarkTemplateFile(appPath, QStringLiteral("STUDY"), QStringLiteral("B")).has_value());
    EXPECT_FALSE(remarkTemplateFile(appPath, QStringLiteral("STUDY"), QStringLiteral("A")).has_value());

    newRemark(f.student(), QStringLiteral("STUDY"), appPath, QStringLiteral("B"), &f.defaults);
    // The default STUDY text begins with the same letters as the file's text, so the comparison of
    // the first letters cannot tell the two sources apart. isRtf does: the default was set as
    // plain words, the file is RTF.
    EXPECT_TRUE(formats::isRtf(f.student().field(QStringLiteral("STUDY")).asString()));
    EXPECT_TRUE(f.plain(f.student().field(QStringLiteral("STUDY")).asString()).startsWith(QStringLiteral("เกณ")));
    // Drops the new text and ends the edit, so the next call starts again from the stored row.
    f.student().cancel();

    // Level A has no prepared MEMO file yet, so the default record's MEMO is expected word for
    // word, and its filled STUDY must not come along.
    newRemark(f.student(), QStringLiteral("MEMO"), appPath, QStringLiteral("A"), &f.defaults);
    EXPECT_EQ(f.student().field(QStringLiteral("MEMO")).asString(), QStringLiteral("หมายเหตุของโรงเรียน"));
    EXPECT_EQ(f.student().field(QStringLiteral("STUDY")).asString(), QString());
    // Nothing is posted by New.
    EXPECT_TRUE(f.student().isEditing());
    // The dataset already holds the new text while the table is still empty: posting is left to
    // the caller.
    EXPECT_EQ(f.stored("MEMO"), QString());
    f.student().cancel();

    // A prepared file that is refused is not passed over for the default record: it throws before
    // the row is touched (the editor's "&New" tells it; below).
    f.writeFile(QStringLiteral("Report/MEMOA.Rtf"), QByteArray("plain words"));
    EXPECT_THROW(newRemark(f.student(), QStringLiteral("MEMO"), appPath, QStringLiteral("A"), &f.defaults),
                 formats::ReadError);
    // This proves something because the cancel above ended the earlier edit; an edit state found
    // here could come from the refused call alone.
    EXPECT_FALSE(f.student().isEditing());
}

// "&New" with the level's prepared file refused (not RTF, or cut short by a copy broken off):
// the refusal naming the file is told, and the remark stays as it is, shown and stored; nothing
// of the file or of the default record goes in.
TEST(RemarkEditor, NewWithARefusedPreparedFileTellsAndKeepsTheRemark)
{
    RemarkFixture f;
    f.defaults.edit();
    f.defaults.setValue(QStringLiteral("MEMO"), QStringLiteral("หมายเหตุของโรงเรียน"));
    f.defaults.post();
    // The student needs a stored remark of his own, different from the default record's, so that a
    // loss or a replacement would show.
    f.student().edit();
    f.student().setValue(QStringLiteral("MEMO"), QStringLiteral("ย้ายมาจากโรงเรียนอื่น"));
    f.student().post();
    // One complete document serves twice: shortened as the broken copy, and whole at the end to
    // show that the same content is accepted once it is complete.
    const QByteArray whole("{\\rtf1\\ansi\\ansicpg874{\\fonttbl{\\f0\\fcharset222 Tahoma;}}"
                           "{\\f0\\fs28 \\'c3\\'d0\\'b4\\'d1\\'ba\\par}{\\f0\\b \\'b4\\'d5\\par}}\r\n");
    // The cut keeps five characters from the match, which is exactly \par} with its brace. The
    // first inner group is therefore closed and the outer one still open, so the file looks like
    // RTF and has readable text but lacks its end.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *told;
    } cases[] = {{"not RTF", QByteArray("plain words"), "ไม่ใช่แฟ้ม RTF"},
                 {"cut short", whole.left(whole.indexOf("\\par}{") + 5), "แฟ้ม RTF ไม่ครบ"}};
    for (const auto &c : cases) {
        f.writeFile(QStringLiteral("Report/MEMOA.Rtf"), c.bytes);
        // Cleared for each case, so the count of one below belongs to this refusal and not to the
        // one before.
        f.prompter.told.clear();
        RemarkEditor ed(f.opening(MemoTitle), f.prompter);
        ed.show();
        ed.newCommand();
        ASSERT_EQ(f.prompter.told.size(), 1) << c.name;
        EXPECT_TRUE(f.prompter.told[0].contains(QStringLiteral("MEMOA.Rtf"))) << f.prompter.told[0].toStdString();
        EXPECT_TRUE(f.prompter.told[0].contains(QString::fromUtf8(c.told))) << f.prompter.told[0].toStdString();
        EXPECT_EQ(ed.editor()->toPlainText(), QStringLiteral("ย้ายมาจากโรงเรียนอื่น")) << c.name;
        // A refused file must not mark the remark as changed, for then closing would ask about
        // saving and the row could stay in edit.
        EXPECT_FALSE(ed.isModified()) << c.name;
        ed.close();
        EXPECT_FALSE(f.student().isEditing()) << c.name;
        EXPECT_EQ(f.stored("MEMO"), QStringLiteral("ย้ายมาจากโรงเรียนอื่น")) << c.name;
    }
    // The whole file is taken.
    f.writeFile(QStringLiteral("Report/MEMOA.Rtf"), whole);
    f.prompter.told.clear();
    RemarkEditor ed(f.opening(MemoTitle), f.prompter);
    ed.show();
    ed.newCommand();
    EXPECT_TRUE(f.prompter.told.isEmpty()) << f.prompter.told.join(u'\n').toStdString();
    // The file has two \par but the text one line break: the closing \par adds no empty last line.
    EXPECT_EQ(ed.editor()->toPlainText(), QStringLiteral("ระดับ\nดี"));
}

TEST(RemarkEditor, SaveAsksWritesRichTextAndPostsOnlyThisField)
{
    RemarkFixture f;
    // Emptied first so that entry 0 below is the question put by Save. value(0) gives an empty
    // string when nothing was asked, so a missing question fails the comparison instead of reading
    // past the list.
    f.prompter.asked.clear();
    RemarkEditor ed(f.opening(MemoTitle), f.prompter);
    ed.show();
    EXPECT_EQ(ed.windowTitle(), MemoTitle);
    EXPECT_EQ(ed.panelText(3), QStringLiteral("A"));
    EXPECT_EQ(ed.panelText(4), MemoTitle);
    // Panel 2 stays empty until the first change and then reads Modified; the typing below flips
    // it.
    EXPECT_EQ(ed.panelText(2), QString());
    f.type(ed.editor(), QStringLiteral("ย้ายไปโรงเรียนอื่น"));
    EXPECT_EQ(ed.panelText(2), QStringLiteral("Modified"));
    ed.saveCommand();
    EXPECT_EQ(f.prompter.asked.value(0), SaveRemarkQuestion);
    EXPECT_FALSE(ed.isVisible());
    // Save has posted the row, so the dataset is out of edit and the SQL reads below see the
    // result.
    EXPECT_FALSE(f.student().isEditing());
    const QString memo = f.stored("MEMO");
    EXPECT_TRUE(formats::isRtf(memo));
    EXPECT_EQ(f.plain(memo), QStringLiteral("ย้ายไปโรงเรียนอื่น"));
    EXPECT_EQ(f.stored("STUDY"), QString());
}

TEST(RemarkEditor, ZoomChangesOnlyTheViewNotTheStoredSizes)
{
    RemarkFixture f;
    // The remark goes in behind the dataset's back by SQL, so the current row must be reloaded
    // before the editor is opened on it. RTF counts sizes in half points: \fs32 is 16 points.
    f.db().exec(QStringLiteral("UPDATE %1 SET STUDY = ? WHERE SCLINK = '00001'").arg(db::quoteIdent(t("Student"))),
                {QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs32 abc}")});
    f.student().refreshCurrentRow();
    RemarkEditor ed(f.opening(StudyTitle), f.prompter);
    ed.show();
    // The editor opens at 120, so two steps of 20 lead to 160, and the box shows the same number.
    EXPECT_EQ(ed.zoom(), 120);
    ed.zoomStep(20);
    ed.zoomStep(20);
    EXPECT_EQ(ed.zoom(), 160);
    EXPECT_EQ(ed.findChild<QComboBox *>(remarkeditor::ZoomBox)->currentText(), QStringLiteral("160"));
    // Zooming is no edit.
    EXPECT_EQ(ed.panelText(2), QString());
    // End puts the cursor behind abc, so the typed letter makes abcd.
    QTest::keyClick(ed.editor(), Qt::Key_End);
    f.type(ed.editor(), QStringLiteral("d"));
    ed.saveCommand();
    const QString study = f.stored("STUDY");
    // If the view's zoom leaked into the saved text, 160 percent would turn 32 into about 51 and
    // \fs32 would be gone.
    EXPECT_TRUE(study.contains(QStringLiteral("\\fs32"))) << study.toStdString();
    EXPECT_EQ(f.plain(study), QStringLiteral("abcd"));
}

TEST(RemarkEditor, CloseAfterTypingAsksAndNoDiscardsTheTyping)
{
    RemarkFixture f;
    f.db().exec(QStringLiteral("UPDATE %1 SET STUDY = 'เดิม' WHERE SCLINK = '00001'").arg(db::quoteIdent(t("Student"))));
    f.student().refreshCurrentRow();
    // New on a student is dropped too when the answer to the closing question is No.
    f.defaults.edit();
    f.defaults.setValue(QStringLiteral("STUDY"), QStringLiteral("แม่แบบ"));
    f.defaults.post();
    {
        // RemarkEditor::edit runs modally and returns after the dialog has closed, so the steps
        // are queued beforehand and run inside its event loop.
        QTimer::singleShot(0, [&] {
            auto *ed = qobject_cast<RemarkEditor *>(QApplication::activeModalWidget());
            ASSERT_NE(ed, nullptr);
            ed->newCommand(); // asked and answered yes
            RemarkFixture::type(ed->editor(), QStringLiteral("x"));
            ed->close();
        });
        // Says yes to the New question and no to anything else, and keeps the questions in order.
        // The closing question is thus answered No.
        struct Answers : core::Prompter {
            QStringList asked;
            bool ask(const QString &q) override { asked << q; return q == NewRemarkQuestion; }
            void inform(const QString &) override {}
        } answers;
        RemarkEditor::edit(f.opening(StudyTitle), answers, nullptr);
        // The exact list shows that each question came once and that typing x asked nothing in
        // between.
        EXPECT_EQ(answers.asked, (QStringList{NewRemarkQuestion, SaveRemarkQuestion}));
    }
    // No has to undo both the template text and the x: the row leaves edit, and dataset and table
    // agree on the old remark.
    EXPECT_FALSE(f.student().isEditing());
    EXPECT_EQ(f.student().field(QStringLiteral("STUDY")).asString(), QStringLiteral("เดิม"));
    EXPECT_EQ(f.stored("STUDY"), QStringLiteral("เดิม"));

    // Save with nothing typed asks, changes nothing and closes.
    RemarkEditor ed(f.opening(StudyTitle), f.prompter);
    ed.show();
    ed.saveCommand();
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(f.stored("STUDY"), QStringLiteral("เดิม"));
}

TEST(RemarkEditor, ALeftClickOnARemarkOfTheRecordWindowOpensItsEditor)
{
    RemarkFixture f;
    RecordWindow win(*f.cw);
    win.prepare();
    win.show();
    win.showPage(1);
    QString seenTitle, seenField;
    // Queued before the click because the editor may hold the click in its modal loop. If no
    // editor has come up by then, the strings stay empty and the comparisons at the end fail.
    QTimer::singleShot(50, [&] {
        auto *ed = qobject_cast<RemarkEditor *>(QApplication::activeModalWidget());
        if (!ed)
            return;
        seenTitle = ed->windowTitle();
        seenField = ed->field();
        ed->close();
    });
    auto *memo = qobject_cast<QTextEdit *>(win.control(ids::MemoRemark));
    ASSERT_NE(memo, nullptr);
    // A QTextEdit receives its mouse events on the viewport, so the click is sent there.
    QTest::mouseClick(memo->viewport(), Qt::LeftButton);
    // Keeps the event loop turning well past the 50 ms timer, in case the click returns before the
    // editor has been opened.
    QTest::qWait(200);
    EXPECT_EQ(seenTitle, MemoTitle);
    EXPECT_EQ(seenField, QStringLiteral("MEMO"));
    win.reject();
}

TEST(RemarkEditor, ShowsFormattedThaiRemarks)
{
    RemarkFixture f;
    // Builds a remark with a bold 14 point heading and two 12 point paragraphs, then stores it as
    // RTF, so the editor loads it as it would a saved one.
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(14);
    c.insertText(QStringLiteral("เกณฑ์การจบระดับประถมศึกษา"), bold);
    c.insertBlock();
    QTextCharFormat normal;
    normal.setFontPointSize(12);
    c.insertText(QStringLiteral("1. ผู้เรียนเรียนรายวิชาพื้นฐานและรายวิชาเพิ่มเติม โดยเป็นรายวิชาพื้นฐาน 840 ชั่วโมง"), normal);
    c.insertBlock();
    c.insertText(QStringLiteral("2. ผู้เรียนต้องมีผลการประเมินรายวิชาพื้นฐานผ่านทุกรายวิชา"), normal);
    f.db().exec(QStringLiteral("UPDATE %1 SET STUDY = ? WHERE SCLINK = '00001'").arg(db::quoteIdent(t("Student"))),
                {formats::documentToRtf(doc)});
    f.student().refreshCurrentRow();
    RemarkEditor ed(f.opening(StudyTitle), f.prompter);
    ed.show();
    // Lets pending show and layout events run before the text is read and the window is grabbed.
    QApplication::processEvents();
    // left(5) counts UTF-16 units: the word shows as four letters, and the mark above the last one
    // is the fifth unit.
    EXPECT_EQ(ed.editor()->toPlainText().left(5), QStringLiteral("เกณฑ์"));
    const QPixmap shot = ed.grab();
    EXPECT_FALSE(shot.isNull());
    // The picture is written when the variable names a folder; otherwise the test leaves no file
    // behind.
    const QString folder = qEnvironmentVariable("ZORV_SCREENSHOTS");
    if (!folder.isEmpty())
        shot.save(folder + QStringLiteral("/remark-editor.png"));
    ed.saveCommand();
}

// A remark typed into the editor opened from the record window, whose row the database refuses
// on "Save" (another program writing the file; here a trigger): told once, the program goes on,
// the editor stays open with the typing and nothing is stored; the next "Save" once the database
// takes it stores the remark and closes the editor.
TEST(RemarkEditor, ASaveTheDatabaseRefusesIsToldAndKeepsTheTyping)
{
    RemarkFixture f;
    RecordWindow win(*f.cw);
    win.prepare();
    win.show();
    win.showPage(1);
    // The trigger fires for updates that set MEMO, and ABORT undoes the statement with the text
    // refused, which is looked for in the message below.
    f.db().exec(QStringLiteral(
                    "CREATE TRIGGER refuse_memo BEFORE UPDATE OF MEMO ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .arg(db::quoteIdent(t("Student"))));
    QStringList told;
    // Both flags start at the opposite of what is expected, so the test fails if the callback
    // below never runs.
    bool openAfterRefusal = false, openAfterSave = true;
    QString typingKept;
    // Registered before the click, since the editor's modal loop is where these steps have to run.
    testsupport::whenModalShows([&](QWidget *w) {
        auto *ed = qobject_cast<RemarkEditor *>(w);
        if (!ed)
            return;
        f.type(ed->editor(), QStringLiteral("ย้ายไปโรงเรียนอื่น"));
        auto *save = ed->findChild<QPushButton *>(QLatin1String(record::remarkeditor::SaveButton));
        save->click();
        openAfterRefusal = ed->isVisible();
        typingKept = ed->editor()->toPlainText();
        // Copied between the two saves, so a message from the second one would not be counted as
        // part of the refusal.
        told = f.prompter.told;
        f.db().exec(QStringLiteral("DROP TRIGGER refuse_memo"));
        save->click();
        openAfterSave = ed->isVisible();
        // An editor still open here would keep its modal loop running and the test would hang, so
        // it is ended by force; openAfterSave has already recorded the failure.
        if (ed->isVisible())
            ed->done(QDialog::Rejected);
    });
    f.prompter.told.clear();
    QTest::mouseClick(qobject_cast<QTextEdit *>(win.control(ids::MemoRemark))->viewport(), Qt::LeftButton);
    QTest::qWait(300);
    ASSERT_EQ(told.size(), 1) << told.join(u'\n').toStdString();
    EXPECT_TRUE(told.first().contains(QStringLiteral("refused"))) << told.first().toStdString();
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(typingKept, QStringLiteral("ย้ายไปโรงเรียนอื่น"));
    EXPECT_FALSE(openAfterSave);
    EXPECT_EQ(f.plain(f.stored("MEMO")), QStringLiteral("ย้ายไปโรงเรียนอื่น"));
    win.reject();
}
