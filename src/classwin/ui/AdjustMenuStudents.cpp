// The student items of the class window's menu เครื่องมือ → ปรับ (ids::AdjustMenu): the student
// numbers submenu ปรับเลขประจำตัวนักเรียน, the identity numbers, the enrolment dates, on level A
// the birth years and the sexes, on levels B and C the blanks in the subject codes.

#include "classwin/ui/StudentCommandSupport.h"
#include "classwin/ui/StudentCommands.h"

#include "classwin/ui/ClassWindow.h"
#include "core/Feedback.h"
#include "core/TextNumber.h"
#include "school/AppContext.h"

namespace classwin {

namespace {

// These captions are menu texts and also the tail of the question asked before the work starts, so
// rewording one changes both.
const QString kEnrolmentCaption = QStringLiteral("ปรับวันที่เข้าเรียน ปี พ.ศ. เกินไป 543 ปี ให้ถูกต้อง");
const QString kBirthCaption = QStringLiteral("ปรับปีเกิด ปี พ.ศ.  543 ปี ให้ถูกกต้อง");
const QString kIdCaption = QStringLiteral("ปรับเลขประจำตัวประชาชน (ทำให้เหลือแค่ตัวเลข 13 หลัก)");
const QString kPlain = QStringLiteral("Format('0',xxx)");
const QString kFive = QStringLiteral("Format('00000',xxx)  5 หลัก");

} // namespace

// Item names come from the level's StudentItems, so one method serves all levels. The submenu is
// added before its commands because items find their parent menu by name.
void StudentCommands::addAdjustItems()
{
    const ids::StudentItems &n = itemsOf(m_w.cohort());
    const QString &adjust = ids::AdjustMenu;

    // The "ปรับ" submenu: student and identity numbers, enrolment and birth years, sex, codes.
    const QString license = QLatin1String(n.studentNumbersMenu);
    m_w.addSubmenu(adjust, license, QStringLiteral("ปรับเลขประจำตัวนักเรียน"));
    addCommand(license, ids::StudentNumbersPlain, kPlain, [this] { formatLicenses(kPlain, false); });
    addCommand(license, ids::StudentNumbersFiveDigits, kFive, [this] { formatLicenses(kFive, true); });
    addCommand(adjust, n.idCodesToDigits, kIdCaption, [this] { idCodesToDigits(); });
    addCommand(adjust, n.enrolmentYears, kEnrolmentCaption, [this] { repairEnrolmentDates(kEnrolmentCaption); });
    // A null name means the level has no such item; the same test guards the sexes below.
    if (n.birthYears)
        addCommand(adjust, n.birthYears, kBirthCaption, [this] { repairBirthYears(kBirthCaption); });
    if (n.sexFromTitles)
        addCommand(adjust, n.sexFromTitles, QStringLiteral("ปรับเพศ"), [this] { sexFromTitles(); });
    if (!ClassLevel::of(m_w.level()).codesInToolsMenu)
        addCommand(adjust, n.subjectCodes, kCodesCaption, [this] { removeBlanksFromCodes(kCodesCaption); });
}

// Takes the ids from the dataset as it is now filtered and reads those students afresh from the
// database. repairColumn leaves the id argument out when it wants the whole cohort.
QList<StudentRow> StudentCommands::listedRows(const QStringList &columns) const
{
    db::Dataset &list = m_w.students();
    QList<qint64> ids;
    for (int r = 0; r < list.rowCount(); ++r)
        ids << list.idAt(r);
    return readStudents(m_w.app().database(), m_w.cohort(), columns, &ids);
}

// Common course of the column repairs: ask, read readColumn, let `rule` work out the new text,
// write it to writeColumn, reread the list, then report refusals. A rule answers nullopt to leave
// a row alone. The two columns may differ, as when SNAME decides Sex.
void StudentCommands::repairColumn(const QString &question, const QString &readColumn, const QString &writeColumn,
                                   bool listedOnly, const QString &caption, const ValueRule &rule, bool okCancel)
{
    // okCancel picks which of the prompter's two questions is put; a refusal of either ends here
    // with nothing read or written.
    if (!(okCancel ? m_w.prompter().confirm(question) : m_w.prompter().ask(question)))
        return;
    // Noted before the work, since the reread afterwards needs the id to return to the same
    // student.
    const qint64 current = m_w.students().currentId();
    QString report;
    if (run([&](core::Progress *p) {
            // The rows come from the database and not from the list, so the list must be out of
            // edit mode before they are read.
            m_w.students().checkBrowseMode();
            const QList<StudentRow> rows =
                listedOnly ? listedRows({readColumn}) : readStudents(m_w.app().database(), m_w.cohort(), {readColumn});
            QList<RefusedRow> refused;
            const int written = repairRows(
                m_w.app().database(), m_w.cohort(), rows,
                [&](const StudentRow &r) -> std::optional<QVariantMap> {
                    const std::optional<QString> v = rule(r.text(readColumn));
                    if (!v)
                        return std::nullopt;
                    return QVariantMap{{writeColumn, *v}};
                },
                caption, p, &refused);
            // Built inside run, so an error while composing it is handled like one of the repair
            // itself; `report` then stays empty and no warning follows.
            report = refusedRowsReport(m_w.app().database(), m_w.cohort(), written, refused);
        }))
        reread(current);
    // The rows left as they were, each with why, so that the registrar can mend them by hand.
    if (!report.isEmpty())
        m_w.prompter().warn(report);
}

// Works on the whole cohort, whatever the list filter shows. The caption ends the question, so the
// user sees which of the two formats he agrees to.
void StudentCommands::formatLicenses(const QString &caption, bool fiveDigits)
{
    repairColumn(QStringLiteral("ต้องการ ปรับ รูปแบบเลขประจำตัวนกเรียน ") + caption, QStringLiteral("LICENSE"),
                 QStringLiteral("LICENSE"), false, kWorking,
                 [fiveDigits](const QString &v) { return formatLicense(v, fiveDigits); });
}

// The rule gives a value for any input, so it holds no row back; rows refused in the writing still
// reach the report.
void StudentCommands::idCodesToDigits()
{
    repairColumn(QStringLiteral("ต้องการ ") + kIdCaption, QStringLiteral("IDCODE"), QStringLiteral("IDCODE"), false, kWorking,
                 [](const QString &v) { return std::optional<QString>(core::digitsOf(v)); });
}

void StudentCommands::repairEnrolmentDates(const QString &caption)
{
    // The list's own rows, as filtered.
    repairColumn(QStringLiteral("ต้องการ") + caption, QStringLiteral("Start"), QStringLiteral("Start"), true, kWorking + caption,
                 enrolmentDate);
}

// Like the enrolment dates, limited to the rows the list shows: a filter set beforehand narrows
// the repair.
void StudentCommands::repairBirthYears(const QString &caption)
{
    repairColumn(QStringLiteral("ต้องการ") + caption, QStringLiteral("BYEAR"), QStringLiteral("BYEAR"), true, kWorking + caption,
                 birthYear);
}

// Reads the title and writes another column, Sex, for the whole cohort. The last argument asks
// through confirm instead of ask.
void StudentCommands::sexFromTitles()
{
    repairColumn(QStringLiteral("ต้องการ เพศ ให้นักเรียนทุกคน เช่น เด็กชาย = เพศชาย,เด็กหญิง = เพศหญิง"), QStringLiteral("SNAME"),
                 QStringLiteral("Sex"), false, kWorking, sexOfTitle, true);
}

// Does not go through repairColumn, as it has no student column to read or write; the list is not
// reread afterwards.
void StudentCommands::removeBlanksFromCodes(const QString &caption)
{
    if (!m_w.prompter().confirm(QStringLiteral("ต้องการ ") + caption))
        return;
    run([&](core::Progress *p) { removeBlanksFromSubjectCodes(m_w.app().database(), m_w.cohort(), p); });
}

} // namespace classwin
