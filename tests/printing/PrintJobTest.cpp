// The print-job runner every form goes through: the template is chosen before the form asks or
// writes anything, and a choice that comes to nothing ends the job with nothing written.
#include "printing/ui/PrintJob.h"
#include "FormsFixture.h"
#include "Pp1Fixture.h"
#include "TemplateFixture.h"
#include "core/Feedback.h"
#include "printing/Pp1Print.h"
#include "printing/Pp6Data.h"
#include "printing/Pp6Print.h"
#include "printing/TemplateStore.h"
#include "printing/ui/Pp1Commands.h"
#include "printing/ui/TemplateLibraryDialog.h"
#include "report/ui/PreviewWindow.h"
#include "support/DialogAnswers.h"

#include <QLabel>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

using printing::ui::PrintJob;

const QString ProbeFamily = QStringLiteral("แบบทดสอบงานพิมพ์");

// A form that keeps what it was asked to do; its staging writes a row into Probe (or runs a
// statement that fails).
class RecordingForm : public printing::ui::PrintForm {
public:
    printing::TemplateFamily family() const override { return {ProbeFamily, QStringLiteral("Report/Probe/")}; }
    QByteArray builtInTemplate() const override { return printingtest::templateXml(QStringLiteral("ในโปรแกรม")); }

    bool prepare(PrintJob &job) override
    {
        steps << QStringLiteral("prepare:") + job.report.find(QStringLiteral("Memo1"))->text();
        return goOn;
    }
    bool stage(PrintJob &job) override
    {
        steps << QStringLiteral("stage");
        job.context.database().exec(stagingFails ? QStringLiteral("INSERT INTO Missing VALUES (1)") : QStringLiteral("INSERT INTO Probe VALUES (1)"));
        return true;
    }
    report::Report &bind(PrintJob &job) override
    {
        steps << QStringLiteral("bind");
        return job.report;
    }

    bool goOn = true;
    bool stagingFails = false;
    QStringList steps;
};

// What a dialog the job showed was: "preview", or the text of a message box.
QString dialogKind(QDialog *d)
{
    if (qobject_cast<report::ui::PreviewWindow *>(d))
        return QStringLiteral("preview");
    QString text;
    for (QLabel *l : d->findChildren<QLabel *>())
        text += l->text();
    return text;
}

} // namespace

TEST(PrintJob, TemplateIsChosenBeforeTheFormAsksOrWritesAnything)
{
    printingtest::Pp1Cohort c;
    c.db().exec(QStringLiteral("CREATE TABLE Probe (n INTEGER)"));
    printing::storeTemplate(c.db(), ProbeFamily, QStringLiteral("ดี"), printingtest::templateXml(QStringLiteral("ดี")));
    printing::storeTemplate(c.db(), ProbeFamily, QStringLiteral("เสีย"), QByteArray("garbage"));
    const QString damaged = printing::damagedTemplateMessage({0, QStringLiteral("เสีย"), {}, ProbeFamily});

    const struct {
        const char *what;
        int row;          // the library's row chosen; -1 cancels the library
        bool goOn;        // the form's own question answered yes
        bool stagingFails;
        QStringList steps;
        int probeRows;
        QStringList shown; // the dialogs after the library
        QStringList told;  // failures
    } cases[] = {
        {"library cancelled", -1, true, false, {}, 0, {}, {}},
        {"damaged template chosen", 1, true, false, {}, 0, {damaged}, {}},
        {"form's question declined", 0, false, false, {"prepare:ดี"}, 0, {}, {}},
        {"staging fails", 0, true, true, {"prepare:ดี", "stage"}, 0, {}, {"พิมพ์ไม่สำเร็จ\nno such table: Missing"}},
        {"printed", 0, true, false, {"prepare:ดี", "stage", "bind"}, 1, {"preview"}, {}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        c.db().exec(QStringLiteral("DELETE FROM Probe"));
        RecordingForm form;
        form.goOn = k.goOn;
        form.stagingFails = k.stagingFails;
        core::FixedPrompter failures;
        QStringList shown;
        bool shownResult = true;
        auto record = [&](QDialog *d) {
            shown << dialogKind(d);
            d->reject();
        };
        testsupport::answerDialogs(
            [&] { shownResult = printing::ui::runPrintJob(form, {c.app, nullptr, &failures, printing::ui::PrintAction::Preview}); },
            {[&](QDialog *d) {
                 auto *library = qobject_cast<printing::ui::TemplateLibraryDialog *>(d);
                 ASSERT_NE(library, nullptr) << "the library shows first";
                 if (k.row < 0)
                     return library->reject();
                 library->setCurrentRow(k.row);
                 library->accept();
             },
             record, record});
        EXPECT_EQ(form.steps, k.steps);
        EXPECT_EQ(c.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Probe")).toInt(), k.probeRows);
        EXPECT_EQ(shown, k.shown);
        ASSERT_EQ(failures.told.size(), k.told.size()) << qPrintable(failures.told.join(" / "));
        for (qsizetype i = 0; i < k.told.size(); ++i)
            EXPECT_TRUE(failures.told[i].startsWith(k.told[i])) << qPrintable(failures.told[i]);
        EXPECT_EQ(shownResult, k.shown == QStringList{"preview"});
    }
}

// The transcript of the designer group: the store's templates are offered before any student is
// staged, and whether one is chosen or not the transcript is printed.
TEST(PrintJob, TranscriptOffersTheStoreBeforeStagingAnyStudent)
{
    printingtest::Pp1Cohort c;
    const qint64 id = c.addStudent("00001", "สมชาย", {"2562", "2563", "2564", "2565", "2566", "2567"});
    c.app.setUserGroup(QStringLiteral("VuzeDE3"));
    const QString family = QStringLiteral("ปพ.1 : ป");
    printing::storeTemplate(c.db(), family, family, printing::pp1BuiltInTemplate(c.level));
    printing::ui::setDesignerOpener({});
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "chosen" : "library cancelled");
        c.db().exec(QStringLiteral("DELETE FROM FrxStudent"));
        int stagedWhenAsked = -1;
        QStringList shown;
        // The template's own dialog is answered "go on"; the preview is closed.
        auto goOn = [&](QDialog *d) {
            shown << dialogKind(d);
            shown.last() == "preview" ? d->reject() : d->accept();
        };
        testsupport::answerDialogs(
            [&] { printing::ui::printPp1(c.app, c.level, c.year, {id}, QStringLiteral("AB"), QStringLiteral("สำเนา"), nullptr); },
            {[&](QDialog *d) {
                 ASSERT_NE(qobject_cast<printing::ui::TemplateLibraryDialog *>(d), nullptr);
                 stagedWhenAsked = c.db().scalar(QStringLiteral("SELECT COUNT(*) FROM FrxStudent")).toInt();
                 choose ? d->accept() : d->reject();
             },
             goOn, goOn});
        EXPECT_EQ(stagedWhenAsked, 0);
        EXPECT_EQ(shown.value(shown.size() - 1), "preview") << "after the template's own dialog";
        EXPECT_EQ(c.db().scalar(QStringLiteral("SELECT COUNT(*) FROM FrxStudent")).toInt(), 1);
    }
}

namespace {

// The report card of the chosen students, printed from whichever template of its family the
// library gives.
class CardForm : public printing::ui::PrintForm {
public:
    // `builtIn`: the template the program carries in place of the card's own (empty: its own).
    CardForm(printingtest::FormsCohort &c, QList<qint64> ids, QByteArray builtIn = {})
        : m_c(c), m_ids(std::move(ids)), m_builtIn(std::move(builtIn))
    {
    }
    printing::TemplateFamily family() const override { return printing::pp6Family(m_c.level); }
    QByteArray builtInTemplate() const override
    {
        return m_builtIn.isEmpty() ? printing::pp6BuiltInTemplate(m_c.level) : m_builtIn;
    }
    bool stage(PrintJob &job) override
    {
        printing::makePp6Tables(job.context.database());
        return printing::gatherPp6(job.context.database(), m_c.level, m_c.year,
                                   *printing::pp6Columns(m_c.level, "ม.5-2"), m_ids, QDate(2025, 3, 31),
                                   m_c.app.particulars().name) > 0;
    }
    report::Report &bind(PrintJob &job) override
    {
        printing::bindPp6(job.report, job.context, m_c.level, m_c.year,
                          printing::schoolHeader(job.context, "ม.5", m_c.year));
        return job.report;
    }

private:
    printingtest::FormsCohort &m_c;
    QList<qint64> m_ids;
    QByteArray m_builtIn;
};

} // namespace

// The library's row of the school's own template of the card.
void chooseSchoolTemplate(QDialog *d)
{
    auto *library = qobject_cast<printing::ui::TemplateLibraryDialog *>(d);
    ASSERT_NE(library, nullptr);
    for (int i = 0; i < library->rows().size(); ++i)
        if (library->rows()[i].name == QStringLiteral("แบบของโรงเรียน"))
            library->setCurrentRow(i);
    ASSERT_EQ(library->currentRow().value_or(printing::StoredTemplate{}).name, QStringLiteral("แบบของโรงเรียน"));
    library->accept();
}

// A report card template the school stored before the names shrank to fit their boxes: its
// student's long name does not fit. The preview says so as it opens (how many, on which page,
// the text), the log has the record by then, printing asks first and "ไม่ใช่" prints nothing;
// the stored template is left as it was.
TEST(PrintJob, AnOldStoredTemplateWhoseTextsDoNotFitIsToldBeforePrinting)
{
    printingtest::FormsCohort c(school::Level::C());
    const QString given = "วรวิทย์ศักดิ์สิทธิ์ชัยปัณณวัฒน์ธนากร", family = "ศรีสุวรรณวงศ์ไพบูลย์ทรัพย์";
    const QList<qint64> ids{c.addStudent("00001", given, {{"YEAR02", "2566"}, {"LNAME", family}, {"SNAME", "เด็กชาย"}})};
    const QString name = "เด็กชาย" + given + "  " + family;
    ASSERT_GE(name.size(), 56);
    QByteArray old = printing::pp6BuiltInTemplate(c.level);
    old.replace(" AutoShrink=\"FontSize\"", "");
    ASSERT_FALSE(old.contains("AutoShrink"));
    const QString code = printing::pp6Family(c.level).code;
    printing::storeTemplate(c.db(), code, "แบบของโรงเรียน", old);
    const auto stored = [&] {
        for (const printing::StoredTemplate &t : printing::listTemplates(c.db(), code))
            if (t.name == QStringLiteral("แบบของโรงเรียน"))
                return t.data;
        return QByteArray();
    };
    const QByteArray storedBefore = stored();

    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &message) {
            if (QLatin1String(context.category) == QLatin1String("zorv.printing"))
                logged << message;
        });
    CardForm form(c, ids);
    core::FixedPrompter failures;
    QString note, asked;
    bool noteShown = false;
    int loggedAtOpening = -1, overflows = 0;
    testsupport::answerDialogs(
        [&] {
            printing::ui::runPrintJob(form, {c.app, nullptr, &failures, printing::ui::PrintAction::Preview});
        },
        {chooseSchoolTemplate, [&](QDialog *d) {
             auto *preview = qobject_cast<report::ui::PreviewWindow *>(d);
             ASSERT_NE(preview, nullptr) << d->metaObject()->className() << " " << dialogKind(d).toStdString();
             loggedAtOpening = int(logged.size());
             overflows = preview->overflowCount();
             if (auto *label = preview->findChild<QLabel *>("overflowNote")) {
                 note = label->text();
                 noteShown = !label->isHidden();
             }
             // Printing asks first; "ไม่ใช่" ends it before the print dialog.
             testsupport::answerDialogs([&] { preview->print(); }, {[&](QDialog *question) {
                                            asked = dialogKind(question);
                                            question->reject();
                                        }});
             preview->reject();
         }});
    qInstallMessageHandler(previous);
    EXPECT_EQ(failures.told, QStringList());
    EXPECT_EQ(overflows, 1);
    EXPECT_TRUE(noteShown);
    EXPECT_TRUE(note.startsWith("ข้อความ 1 รายการยาวเกินช่องของแบบฟอร์ม")) << note.toStdString();
    EXPECT_TRUE(note.contains("(หน้า 1)")) << note.toStdString();
    EXPECT_TRUE(note.contains(name.simplified())) << note.toStdString();
    EXPECT_EQ(loggedAtOpening, 1) << "logged when the preview opens";
    EXPECT_TRUE(asked.contains("พิมพ์ต่อหรือไม่")) << asked.toStdString();
    EXPECT_EQ(stored(), storedBefore);

    // The program's own template stored in its place: nothing to tell, printing does not ask.
    printing::storeTemplate(c.db(), code, "แบบของโรงเรียน", printing::pp6BuiltInTemplate(c.level));
    overflows = -1;
    testsupport::answerDialogs(
        [&] {
            printing::ui::runPrintJob(form, {c.app, nullptr, &failures, printing::ui::PrintAction::Preview});
        },
        {chooseSchoolTemplate, [&](QDialog *d) {
             if (auto *preview = qobject_cast<report::ui::PreviewWindow *>(d))
                 overflows = preview->overflowCount();
             d->reject();
         }});
    EXPECT_EQ(overflows, 0);
}

// The note on texts that do not fit blames a template stored before the texts shrank only when
// the template printed is the school's own, never when it is the program's (a stored copy of it
// included): a name too long for the program's own box is the name's length, not an old template.
TEST(PrintJob, TheOverflowNoteBlamesAStoredTemplateOnlyWhenItIsTheSchoolsOwn)
{
    const QString sentence = QStringLiteral("แบบฟอร์มที่เลือกอาจเป็นแบบที่เก็บไว้ก่อนมีการย่อตัวอักษร");
    printingtest::FormsCohort c(school::Level::C());
    const QString given = "วรวิทย์ศักดิ์สิทธิ์ชัยปัณณวัฒน์ธนากร", family = "ศรีสุวรรณวงศ์ไพบูลย์ทรัพย์";
    const QList<qint64> ids{c.addStudent("00001", given, {{"YEAR02", "2566"}, {"LNAME", family}, {"SNAME", "เด็กชาย"}})};
    // Without shrinking the name does not fit its box.
    QByteArray unshrunk = printing::pp6BuiltInTemplate(c.level);
    unshrunk.replace(" AutoShrink=\"FontSize\"", "");
    const struct {
        const char *what;
        QByteArray builtIn; // the program's own template
        QByteArray stored;  // the template of the store the library gives
        bool blamed;
    } cases[] = {
        {"the program's own template, stored as it is", unshrunk, unshrunk, false},
        {"the school's own template", printing::pp6BuiltInTemplate(c.level), unshrunk, true},
    };
    const QString code = printing::pp6Family(c.level).code;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        printing::storeTemplate(c.db(), code, "แบบของโรงเรียน", k.stored);
        CardForm form(c, ids, k.builtIn);
        core::FixedPrompter failures;
        QString note;
        testsupport::answerDialogs(
            [&] {
                printing::ui::runPrintJob(form, {c.app, nullptr, &failures, printing::ui::PrintAction::Preview});
            },
            {chooseSchoolTemplate, [&](QDialog *d) {
                 if (auto *label = d->findChild<QLabel *>("overflowNote"); label && !label->isHidden())
                     note = label->text();
                 d->reject();
             }});
        EXPECT_EQ(failures.told, QStringList());
        EXPECT_TRUE(note.startsWith("ข้อความ 1 รายการยาวเกินช่องของแบบฟอร์ม")) << note.toStdString();
        EXPECT_EQ(note.contains(sentence), k.blamed) << note.toStdString();
    }
}
