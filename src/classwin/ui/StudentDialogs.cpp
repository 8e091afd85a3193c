/*
 * Builds a dialog of three coloured groups, one for each repair, and turns the state of its
 * controls into a FixerChoice. The constructor makes the controls and names them from fixerids.
 * The nine tick boxes sit in m_boxes, where the index is the box's number less one; the
 * constructor and choice() both rely on that order. ask() runs the dialog modally and reads
 * choice() only after it was accepted.
 */
#include "classwin/ui/StudentDialogs.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace classwin {

namespace {

// Tooltip shared by all nine tick boxes, kept as UTF-8 bytes and decoded with QString::fromUtf8
// where it is set.
const char *const kHint = "สาเหตุ  ผลการเรียน ไม่คำนวณอาเกิดขึ้นจาก\n"
                          "-ไม่ได้กำหนดให้คำนวณ (แฟ้ม-กำหนดค่าการพิมพ์ - ปพ.1 แถบสีเหลือง)\n"
                          "-ไม่มีกลุ่มสาระการเรียนรู้ (เครื่องมือ-กลุ่มสาระการเรียนรู้)\n"
                          "-รหัสกลุ่มสาระในรายวิชาไม่ตรงกับรหัสกลุ่มสาระในช่องผลรวมกลุ่มสาระ(อาจจะคำนวณได้บางส่วน)\n"
                          "-มีการบันทึกผลการเรียนแบบคะแนนแล้ว ใส่ข้อมูลไม่ครบ(สังเกตุ คีย์ผลการเรียนแล้วเด้งออก)";

QGroupBox *colouredGroup(QWidget *parent, const QString &name, const QString &title, const QColor &colour)
{
    auto *g = new QGroupBox(title, parent);
    g->setObjectName(name);
    // Has the group paint its own area with the palette's Window colour, which is replaced just
    // below.
    g->setAutoFillBackground(true);
    QPalette p = g->palette();
    p.setColor(QPalette::Window, colour);
    // The text is fixed to black along with the background, so a theme with light text stays
    // readable on these colours.
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::Text, Qt::black);
    g->setPalette(p);
    return g;
}

} // namespace

ProblemFixerDialog::ProblemFixerDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(fixerids::Dialog);
    setWindowTitle(QStringLiteral("แก้ไขปัญหาที่พบบ่อย"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    for (int i = 0; i < 9; ++i) {
        m_boxes[i] = new QCheckBox(QStringLiteral("แก้ไขปัญหา"), this);
        m_boxes[i]->setObjectName(fixerids::tickBox(i + 1));
        m_boxes[i]->setToolTip(QString::fromUtf8(kHint));
    }

    QGroupBox *g1 = colouredGroup(this, fixerids::ResultsGroup, QStringLiteral("ผลการเรียนไม่คำนวณ"), QColor(Qt::yellow));
    auto *l1 = new QHBoxLayout(g1);
    m_oneToSix = new QRadioButton(QStringLiteral("คำนวณ ป.1 - ป.6 "), g1);
    m_oneToSix->setObjectName(fixerids::GradesOneToSix);
    m_fourToSix = new QRadioButton(QStringLiteral("คำนวณ ป.4 - ป.6"), g1);
    m_fourToSix->setObjectName(fixerids::GradesFourToSix);
    // Both radio buttons have g1 as parent, so Qt keeps only one of them on; this is the one on at
    // first.
    m_fourToSix->setChecked(true);
    m_boxes[0]->setParent(g1);
    l1->addWidget(m_boxes[0]);
    l1->addWidget(m_oneToSix);
    l1->addWidget(m_fourToSix);
    layout->addWidget(g1);

    QGroupBox *g2 = colouredGroup(this, fixerids::BlankRowsGroup, QStringLiteral("มีรายวิชาที่เป็นช่องว่างทำให้บรรทัดแทรกไม่ตรง"), QColor(Qt::green));
    auto *l2 = new QGridLayout(g2);
    m_boxes[1]->setParent(g2);
    l2->addWidget(m_boxes[1], 0, 0, 2, 1);
    for (int k = 0; k < 6; ++k) {
        // Indexes 2 to 7 are the grades: k = 0 is ป.1 in m_boxes[2], k = 5 is ป.6 in m_boxes[7],
        // whose object name is CheckBox8.
        QCheckBox *b = m_boxes[2 + k];
        b->setParent(g2);
        b->setText(QStringLiteral("ป.%1").arg(k + 1));
        b->setChecked(true);
        // Fills two rows column by column, right of the box that spans both: k = 0 goes to row 0,
        // column 1, k = 1 to row 1, column 1, and k = 5 to row 1, column 3.
        l2->addWidget(b, k % 2, 1 + k / 2);
    }
    layout->addWidget(g2);

    QGroupBox *g3 = colouredGroup(this, fixerids::TrimGroup, QStringLiteral("ลบช่องว่างหน้าหลัง ข้อมูล ทำให้พิมพ์ไม่ตรง คำนวณผิด"),
                                  QColor::fromRgb(0xCA, 0xCA, 0xFF)); // 16763594 as BGR
    auto *l3 = new QHBoxLayout(g3);
    m_boxes[8]->setParent(g3);
    l3->addWidget(m_boxes[8]);
    l3->addStretch(1);
    layout->addWidget(g3);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(fixerids::Ok);
    ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(fixerids::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(353, 209);
}

// Untouched controls give results, blankRows and trim false, all six grades true, and
// gradesOneToSix false, which stands for ป.4 - ป.6.
FixerChoice ProblemFixerDialog::choice() const
{
    FixerChoice c;
    c.results = m_boxes[0]->isChecked();
    c.gradesOneToSix = m_oneToSix->isChecked();
    c.blankRows = m_boxes[1]->isChecked();
    for (int k = 0; k < 6; ++k)
        c.grades[k] = m_boxes[2 + k]->isChecked();
    c.trim = m_boxes[8]->isChecked();
    return c;
}

std::optional<FixerChoice> ProblemFixerDialog::ask(QWidget *owner)
{
    ProblemFixerDialog d(owner);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    return d.choice();
}

} // namespace classwin
