// The student item of the class window's menu เครื่องมือ → คำนวณ (ids::CalcMenu) on levels B and C:
// คำนวณคำนำหน้าชื่อ(นาย,นางสาว), the name titles the students' ages give at a chosen date.

#include "classwin/ui/StudentCommandSupport.h"
#include "classwin/ui/StudentCommands.h"

#include "classwin/ui/ClassWindow.h"
#include "school/AppContext.h"

namespace classwin {

void StudentCommands::addCalcItems()
{
    const ids::StudentItems &n = itemsOf(m_w.cohort());
    // A null name means the level has no such item, so nothing is added.
    if (n.titlesFromAge)
        addCommand(ids::CalcMenu, n.titlesFromAge, QStringLiteral("คำนวณคำนำหน้าชื่อ(นาย,นางสาว)"),
                   [this] { titlesFromAge(); });
}

void StudentCommands::titlesFromAge()
{
    // An unset picker counts the same as a picker left without a date: no title is worked out.
    const std::optional<QDate> date = datePicker ? datePicker() : std::nullopt;
    if (date) {
        run([&](core::Progress *p) {
            m_w.students().checkBrowseMode();
            db::Database &db = m_w.app().database();
            const QList<StudentRow> rows = readStudents(
                db, m_w.cohort(),
                {QStringLiteral("Sex"), QStringLiteral("BDate"), QStringLiteral("BMONTH"), QStringLiteral("BYEAR")});
            const QDate at = *date;
            // The new title rests on sex, the three birth fields and the chosen date. When
            // titleFromAge gives no answer the row keeps the SNAME it has.
            repairRows(db, m_w.cohort(), rows, [at](const StudentRow &r) -> std::optional<QVariantMap> {
                const std::optional<QString> t = titleFromAge(r.text(QStringLiteral("Sex")), r.text(QStringLiteral("BDate")),
                                                              r.text(QStringLiteral("BMONTH")), r.text(QStringLiteral("BYEAR")), at);
                if (!t)
                    return std::nullopt;
                return QVariantMap{{QStringLiteral("SNAME"), *t}};
            }, kWorking, p);
        });
    }
    // Runs in all cases, also when no date was chosen or the work failed, and without an id to
    // return to, unlike the repairs of the menu ปรับ.
    reread();
}

} // namespace classwin
