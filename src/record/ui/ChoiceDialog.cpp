/*
 * Offers a fixed column of commands and returns the chosen one as a number. The constructor builds
 * the buttons from a table, each click ends the dialog through done(), and choose() wraps
 * building, recaptioning and running it in one call.
 */
#include "record/ui/ChoiceDialog.h"

#include "record/RecordMenus.h"
#include "record/ui/ChoiceDialogIds.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace record {

namespace choiceids = choicedialog;

ChoiceDialog::ChoiceDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(choiceids::WindowName);
    QFont f(QStringLiteral("Segoe UI"));
    f.setPixelSize(13);
    setFont(f);
    setFixedSize(356, 290);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(2);
    const struct {
        QLatin1String name;
        const char *caption;
        int result;
    } buttons[] = {{choiceids::ToDefaultButton, "กำหนดเป็นค่าเริ่มต้น", ToDefault},
                   {choiceids::ToAllButton, "ใช้กับนักเรียนทุกคน", ToAll},
                   {choiceids::ToSamePlanButton, "ใช้กับนักเรียนที่มีแผนการศึกษาเหมือนกัน", ToSamePlan},
                   {choiceids::ToSamePlanEmptyButton, "กำหนดค่าเรียง 1234....", ToSamePlanEmpty},
                   {choiceids::DeleteTermButton, "ลบวิชาในภาคเรียนนี้ออกทั้งหมด", Other50},
                   {choiceids::ExitButton, "ออก", MenuExit}};
    for (const auto &b : buttons) {
        auto *p = new QPushButton(QString::fromUtf8(b.caption));
        p->setObjectName(b.name);
        p->setFixedHeight(30);
        p->setAutoDefault(false);
        // Copied by value because the click comes after the constructor has returned, when the
        // table and b no longer exist.
        const int result = b.result;
        connect(p, &QPushButton::clicked, this, [this, result] { done(result); });
        v->addWidget(p);
    }
    auto *note = new QLabel(QStringLiteral("หมายเหตุ\r\n   การใช้ เมนูพิเศษ ถ้าใช้กับผลการเรียน \r\n   หรือตัวเลขที่เกี่ยวข้องกับผลการเรียน\r\n"
                                           "   ควร ใช้เครื่องมือ -> คำนวณผลการเรียนใหม่ทั้งหมด "));
    note->setObjectName(choiceids::Note);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    v->addWidget(note, 1);
}

// Gives null when no button has that name; choose() can use the result unchecked because the
// constructor has made both buttons it asks for.
QPushButton *ChoiceDialog::button(const QString &name) const
{
    return findChild<QPushButton *>(name);
}

// QDialog's own reject() would end with 0; this way Esc counts as the exit button.
void ChoiceDialog::reject()
{
    done(MenuExit);
}

// Blocks until the dialog is closed. An empty string keeps the text that the constructor set, so
// callers pass just what differs.
int ChoiceDialog::choose(QWidget *owner, const QString &caption, const QString &okCaption, const QString &button1Caption)
{
    ChoiceDialog d(owner);
    if (!caption.isEmpty())
        d.setWindowTitle(caption);
    if (!okCaption.isEmpty())
        d.button(choiceids::ToDefaultButton)->setText(okCaption);
    if (!button1Caption.isEmpty())
        d.button(choiceids::ToAllButton)->setText(button1Caption);
    return d.exec();
}

} // namespace record
