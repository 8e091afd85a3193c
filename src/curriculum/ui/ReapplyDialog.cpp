/*
 * Composes the captions and warnings of the re-apply commands and shows them above a grid of
 * twenty numbered check boxes. Boxes 1 to 6 pick the rows, 7 to 12 are the hidden delete boxes, 13
 * to 18 are the "ผ" column, and 19 and 20 tick a whole column at once. The constructor builds
 * every widget once; setItem and setOrderMode only change texts and visibility afterwards. rows
 * and ticked turn the boxes back into six answers, one per row.
 */
#include "curriculum/ui/ReapplyDialog.h"
#include "curriculum/ui/CurriculumIds.h"
#include "school/Level.h"
#include "curriculum/SubjectOrder.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace curriculum::ui {

namespace {

// The wording depends on the level only for the basic item: a primary level names basic subjects
// alone, the others name basic and additional subjects together.
QString itemWords(const Cohort &c, ReapplyItem item)
{
    switch (item) {
    case ReapplyItem::Basic:
        return c.shellLevel().isPrimary() ? QStringLiteral("รายวิชาพื้นฐาน") : QStringLiteral("รายวิชาพื้นฐาน/รายวิชาเพิ่มเติม");
    case ReapplyItem::Additional: return QStringLiteral("รายวิชาเพิ่มเติม");
    case ReapplyItem::Activities: return QStringLiteral("รายวิชากิจกรรมพัฒนาผู้เรียน");
    }
    // Reached only by a value outside the three cases, which then gives an empty text.
    return {};
}

const QString kDeleteLine = QStringLiteral("-  ถ้าเลือกลบข้อมูล ข้อมูลรายวิชาเก่าจะถูกลบออกและแทนที่ด้วย ค่าเริ่มต้นใหม่ ผลการเรียนที่กรอกไว้จะถูกลบไปด้วย");
const QString kBackupLine = QStringLiteral("-  หากไม่แน่ใจในการแทนค่าด้วยค่าเริ่มต้น กรุณาสำรองข้อมูลก่อนดำเนินการ");

} // namespace

QString reapplyCaption(const Cohort &cohort, ReapplyItem item)
{
    return QStringLiteral("เปลี่ยน ") + itemWords(cohort, item) + QStringLiteral(" จากค่าเริ่มต้นให้นักเรียนทุกคน");
}

QString reapplyWarning(const Cohort &cohort, ReapplyItem item)
{
    // The number of lines depends on level and item: primary basic gives six (three of them the
    // example of a changed code), the other primary items five, and the remaining levels three.
    QStringList lines;
    lines << QStringLiteral("-  การ \"เปลี่ยน") + itemWords(cohort, item) +
                 QStringLiteral(" จากค่าเริ่มต้นให้นักเรียนทุกคน\"  จะทำให้เฉพาะที่เลือกไว้เท่านั้น");
    lines << kDeleteLine;
    if (cohort.shellLevel().isPrimary() && item == ReapplyItem::Basic)
        lines << QStringLiteral("-  ถ้ามีการเปลี่ยนรหัสรายวิชาหรือชื่อวิชา ต้องทำอย่างใดอย่างหนี่งก่อน แล้วค่อยทำซ้ำอีกครั้ง")
              << QStringLiteral("   เช่น ท11101 ภาษาไทย เปลี่ยนเป็น ท22001 ภาษาไทยเสริม ให้เปลี่ยน ท22001 ภาษาไทย ก่อน")
              << QStringLiteral("   แล้วค่อยเปลี่ยนเป็น ท22001 ภาษาไทยเสริม");
    else if (cohort.shellLevel().isPrimary())
        lines << QStringLiteral("-  ถ้ามีการเปลี่ยนรหัสรายวิชาหรือชื่อวิชา ต้องทำอย่างใดอย่างหนี่งก่อน แล้วค่อยทำซ้ำอีกครั้ง เช่น ท11101 ภาษาไทย เปลี่ยนเป็น ท22001 ภาษาไทยเสริม")
              << QStringLiteral("   ให้เปลี่ยน ท22001 ภาษาไทย ก่อน แล้วค่อยเปลี่ยนเป็น ท22001 ภาษาไทยเสริม");
    lines << kBackupLine;
    return lines.join(QLatin1Char('\n'));
}

ReapplyDialog::ReapplyDialog(const Cohort &cohort, QWidget *owner) : QDialog(owner), m_cohort(cohort)
{
    setObjectName(ids::reapply::window(cohort.shellLevel().letter()));
    auto *lay = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("คำเตือน"), this);
    title->setObjectName(ids::reapply::Title);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lay->addWidget(title);
    m_warning = new QLabel(this);
    m_warning->setObjectName(ids::reapply::Warning);
    // The warning of the order command, until a re-apply item replaces it.
    m_warning->setText(QStringList{QStringLiteral("-  แก้ไขรายวิชาพื้นฐานจากค่าเริ่มต้นให้กับนักเรียนทุกคน  จะทำให้เฉพาะที่เลือกไว้เท่านั้น"),
                                   kDeleteLine, kBackupLine}
                           .join(QLatin1Char('\n')));
    lay->addWidget(m_warning);

    auto *grid = new QGridLayout;
    // The array index is the box number, so m_boxes[0] stays null and the loops below can use the
    // numbers directly.
    for (int n = 1; n <= 20; ++n) {
        m_boxes[n] = new QCheckBox(this);
        m_boxes[n]->setObjectName(ids::reapply::box(n));
    }
    m_boxes[19]->setText(QStringLiteral("ทั้งหมด"));
    m_boxes[20]->setText(QStringLiteral("ทั้งหมด"));
    grid->addWidget(m_boxes[19], 0, 1);
    grid->addWidget(m_boxes[20], 0, 3);
    for (int k = 1; k <= 6; ++k) {
        QString text;
        if (!cohort.shellLevel().perTerm()) {
            text = cohort.classText(k);
        } else {
            // Two rows per class: k = 1 gives class 1 term 1, k = 2 gives (2 + 1) / 2 = 1 and term
            // 2, k = 5 gives class 3 term 1, k = 6 class 3 term 2.
            const int g = (k + 1) / 2, t = 2 - k % 2;
            text = cohort.classText(g) + QStringLiteral(" เทอม ") + QString::number(t);
        }
        auto *l = new QLabel(text, this);
        l->setObjectName(ids::reapply::RowCaptions[k - 1]);
        grid->addWidget(l, k, 0);
        grid->addWidget(m_boxes[k], k, 1);
        grid->addWidget(m_boxes[k + 6], k, 2); // delete boxes: never shown, always ticked
        m_boxes[k + 6]->setText(QStringLiteral("ลบข้อมูลเก่าด้วย"));
        m_boxes[k + 6]->setChecked(true);
        m_boxes[k + 6]->hide();
        m_boxes[k + 12]->setText(QStringLiteral("ใส่ \"ผ\" ให้ด้วย"));
        grid->addWidget(m_boxes[k + 12], k, 3);
    }
    lay->addLayout(grid);
    // clicked comes from a user's click, not from setChecked, so the rows follow this box only
    // when it is pressed. Changing a single row leaves this box as it is.
    connect(m_boxes[19], &QCheckBox::clicked, this, [this](bool on) {
        for (int k = 1; k <= 6; ++k)
            m_boxes[k]->setChecked(on);
    });
    connect(m_boxes[20], &QCheckBox::clicked, this, [this](bool on) {
        for (int k = 13; k <= 18; ++k)
            m_boxes[k]->setChecked(on);
    });
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    lay->addWidget(buttons);
    // Has to come after the boxes and m_warning exist, since it writes to both; it also replaces
    // the warning set above.
    setItem(ReapplyItem::Basic);
    // setItem has just set a caption; the title stays blank until the caller selects an item or
    // the order mode.
    setWindowTitle(QString());
}

// Changes texts and visibility but no ticks, so a box ticked for one item is still ticked after
// switching to another.
void ReapplyDialog::setItem(ReapplyItem item)
{
    setWindowTitle(reapplyCaption(m_cohort, item));
    m_warning->setText(reapplyWarning(m_cohort, item));
    const bool activities = item == ReapplyItem::Activities;
    for (int k = 1; k <= 6; ++k) {
        m_boxes[k]->setText(itemWords(m_cohort, item));
        m_boxes[k + 12]->setVisible(activities);
    }
    m_boxes[20]->setVisible(activities);
    m_boxes[8]->hide();
}

// Hiding the "ผ" boxes also settles their answer: rows reports false for a hidden box whatever its
// tick.
void ReapplyDialog::setOrderMode(const QString &caption)
{
    setWindowTitle(QStringLiteral("ต้องการ ") + caption);
    m_warning->setText(QStringList{QStringLiteral("-  แก้ไขรายวิชาพื้นฐานจากค่าเริ่มต้นให้กับนักเรียนทุกคน  จะทำให้เฉพาะที่เลือกไว้เท่านั้น"),
                                   kDeleteLine, kBackupLine}
                           .join(QLatin1Char('\n')));
    for (int k = 1; k <= 6; ++k) {
        m_boxes[k]->setText(!m_cohort.shellLevel().perTerm() ? QStringLiteral("รายวิชา")
                                                             : QStringLiteral("รายวิชา ") + reapplyClass(m_cohort, k));
        m_boxes[k + 12]->hide();
    }
    m_boxes[8]->hide();
    m_boxes[20]->hide();
}

// Numbers outside 1 to 20, such as 0 or 21, give null, so a caller with a computed number must
// check the result.
QCheckBox *ReapplyDialog::box(int number) const { return number >= 1 && number <= 20 ? m_boxes[number] : nullptr; }

void ReapplyDialog::rows(ReapplyRow (&out)[6]) const
{
    // isHidden is asked rather than isVisible, because isVisible is also false whenever the dialog
    // itself is not on screen, for instance after it has closed, and the ticks would be lost.
    for (int k = 1; k <= 6; ++k)
        out[k - 1] = ReapplyRow{m_boxes[k]->isChecked(), !m_boxes[k + 12]->isHidden() && m_boxes[k + 12]->isChecked()};
}

// Reads boxes 1 to 6 alone, for a caller that has no use for the "ผ" column; row k lands in out[k
// - 1].
void ReapplyDialog::ticked(bool (&out)[6]) const
{
    for (int k = 1; k <= 6; ++k)
        out[k - 1] = m_boxes[k]->isChecked();
}

} // namespace curriculum::ui
