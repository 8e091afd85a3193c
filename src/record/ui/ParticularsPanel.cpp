/*
 * Lays out the student's particulars in a grid of three columns: school and enrolment, then the
 * student with the plan below, then the photo. The constructor calls one function per section, and
 * these share the grid and the form reference but use separate cells. Edits and combos are tied to
 * fields by the names given to the form. Date, plan and score buttons emit signals and leave the
 * work to whoever is connected.
 */
#include "record/ui/ParticularsPanel.h"

#include "record/RecordWindowIds.h"
#include "record/ui/FormParts.h"
#include "record/ui/RecordForm.h"
#include "record/ui/StudentPhoto.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace record {

namespace ids = recordwindow;

// The form is kept as a reference, so it has to outlive any use of m_form. It is set before the
// body runs, which the add functions need.
ParticularsPanel::ParticularsPanel(RecordForm &form, const QStringList &titles) : m_form(form)
{
    setProperty("box", true);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    // The sections place themselves at fixed rows: addSchool() fills column 0, rows 0 to 7,
    // addStudent() column 1, rows 0 to 5, and addPlan() rows 6 and 7 below it. A line inserted in
    // one of them means renumbering what follows in that column.
    addSchool(grid);
    addStudent(grid, titles);
    addPlan(grid);

    // Photo (right column).
    m_photo = new StudentPhoto(form);
    // Spans rows 0 to 5, beside the student's lines, and is aligned to the top so that it is not
    // stretched over them.
    grid->addWidget(m_photo, 0, 2, 6, 1, Qt::AlignTop | Qt::AlignHCenter);
    // The two text columns share spare width equally; the photo's column has no stretch and gets
    // none of it.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

// The school's labels are created empty, under their own names, because their texts are not known
// while the panel is built. The boxes further down are tied to student fields instead.
void ParticularsPanel::addSchool(QGridLayout *grid)
{
    RecordForm &f = m_form;
    const auto line = lineOf;
    // School (left column).
    QLabel *school = f.label(QString(), ids::SchoolName);
    QLabel *affiliation = f.label(QString(), ids::Affiliation);
    QLabel *subdistrict = f.label(QString(), ids::Subdistrict);
    QLabel *district = f.label(QString(), ids::District);
    QLabel *province = f.label(QString(), ids::Province);
    QLabel *areaCaption = f.label(QStringLiteral("สำนักงานเขตพื้นที่การศึกษา"), ids::ServiceAreaCaption);
    QLabel *area = f.label(QString(), ids::ServiceArea);
    // Colours the values and leaves the captions as they are, which is why areaCaption is not in
    // the list.
    for (QLabel *l : {school, affiliation, subdistrict, district, province, area})
        l->setStyleSheet(QStringLiteral("color: #00007f;"));
    grid->addWidget(line({f.label(QStringLiteral("โรงเรียน")), school}), 0, 0);
    grid->addWidget(line({f.label(QStringLiteral("สังกัด")), affiliation}), 1, 0);
    grid->addWidget(line({f.label(QStringLiteral("ตำบล/แขวง")), subdistrict, f.label(QStringLiteral("อำเภอ/เขต")), district}), 2, 0);
    grid->addWidget(line({f.label(QStringLiteral("จังหวัด")), province}), 3, 0);
    grid->addWidget(line({areaCaption, area}), 4, 0);
    // Enrolment (left column, below).
    QToolButton *startDate = f.speedButton(ids::StartDateButton, QStringLiteral("..."));
    // The signal carries which date is meant, so one handler can serve this button and the birth
    // date button.
    connect(startDate, &QToolButton::clicked, this, [this] { emit dateAsked(RecordData::DateField::Start); });
    grid->addWidget(line({f.label(QStringLiteral("วันเข้าเรียน")), f.edit(ids::StartDateBox, QStringLiteral("START"), 150), startDate}), 5, 0);
    grid->addWidget(line({f.label(QStringLiteral("โรงเรียนเดิม")), f.edit(ids::FormerSchoolBox, QStringLiteral("FROMSC"), 230)}), 6, 0);
    grid->addWidget(line({f.label(QStringLiteral("จังหวัด")), f.edit(ids::FormerProvinceBox, QStringLiteral("FROMJUN"), 130),
                          f.label(QStringLiteral("ชั้นเรียนสุดท้าย")), f.edit(ids::FormerClassBox, QStringLiteral("FICLASS"), 70)}),
                    7, 0);
}

// The titles come from the caller, while the months and the two sexes are fixed lists here. The
// texts offered are in Thai, so anything that compares these fields must use the same spelling.
void ParticularsPanel::addStudent(QGridLayout *grid, const QStringList &titles)
{
    RecordForm &f = m_form;
    const auto line = lineOf;
    // Student (middle column).
    QStringList months;
    // The literals are plain char strings and are decoded as UTF-8. They stand in calendar order,
    // so the index of a month is its number less one: เมษายน is at index 3.
    for (const char *m : {"มกราคม", "กุมภาพันธ์", "มีนาคม", "เมษายน", "พฤษภาคม", "มิถุนายน", "กรกฎาคม", "สิงหาคม", "กันยายน",
                          "ตุลาคม", "พฤศจิกายน", "ธันวาคม"})
        months << QString::fromUtf8(m);
    grid->addWidget(line({f.combo(ids::TitleBox, QStringLiteral("SNAME"), titles, 95),
                          f.label(QStringLiteral("ชื่อ")), f.edit(ids::FirstNameBox, QStringLiteral("FNAME"), 150),
                          f.label(QStringLiteral("ชื่อสกุล")), f.edit(ids::SurnameBox, QStringLiteral("LNAME"), 160)}),
                    0, 1);
    grid->addWidget(line({f.label(QStringLiteral("เลขประจำตัวนักเรียน")), f.edit(ids::StudentNumberBox, QStringLiteral("LICENSE"), 80),
                          f.label(QStringLiteral("เลขประจำตัวประชาชน")), f.edit(ids::IdCardBox, QStringLiteral("IDCODE"), 140)}),
                    1, 1);
    // One button serves the whole birth date, although it is spread over three fields: BDATE,
    // BMONTH and BYEAR.
    QToolButton *birth = f.speedButton(ids::BirthDateButton, QStringLiteral("..."));
    connect(birth, &QToolButton::clicked, this, [this] { emit dateAsked(RecordData::DateField::Birth); });
    grid->addWidget(line({f.label(QStringLiteral("เกิดวันที่")), f.edit(ids::BirthDayBox, QStringLiteral("BDATE"), 36),
                          f.label(QStringLiteral("เดือน")), f.combo(ids::BirthMonthBox, QStringLiteral("BMONTH"), months, 110),
                          f.label(QStringLiteral("พ.ศ.")), f.edit(ids::BirthYearBox, QStringLiteral("BYEAR"), 56), birth}),
                    2, 1);
    grid->addWidget(line({f.label(QStringLiteral("เพศ")),
                          f.combo(ids::SexBox, QStringLiteral("SEX"), {QStringLiteral("ชาย"), QStringLiteral("หญิง")}, 70),
                          f.label(QStringLiteral("สัญชาติ")), f.edit(ids::NationalityBox, QStringLiteral("NATION"), 80),
                          f.label(QStringLiteral("ศาสนา")), f.edit(ids::ReligionBox, QStringLiteral("RELIGION"), 80)}),
                    3, 1);
    // Each parent's name is held in three separate fields, title, first name and surname; the
    // mother's line below follows the same pattern.
    grid->addWidget(line({f.label(QStringLiteral("ชื่อ-ชื่อสกุลบิดา")), f.edit(ids::FatherTitleBox, QStringLiteral("FSNAME"), 60),
                          f.edit(ids::FatherFirstNameBox, QStringLiteral("FFNAME"), 130),
                          f.edit(ids::FatherSurnameBox, QStringLiteral("FLNAME"), 140)}),
                    4, 1);
    grid->addWidget(line({f.label(QStringLiteral("ชื่อ-ชื่อสกุลมารดา")), f.edit(ids::MotherTitleBox, QStringLiteral("MSNAME"), 60),
                          f.edit(ids::MotherFirstNameBox, QStringLiteral("MFNAME"), 130),
                          f.edit(ids::MotherSurnameBox, QStringLiteral("MLNAME"), 140)}),
                    5, 1);
}

// Name and code of the plan are labels, not boxes, so the plan cannot be typed in here; the button
// beside them asks for it through planAsked.
void ParticularsPanel::addPlan(QGridLayout *grid)
{
    RecordForm &f = m_form;
    // Plan and score entry (middle column, below).
    auto *planName = f.label(QString(), ids::PlanNameText);
    auto *planKey = f.label(QString(), ids::PlanCodeText);
    planName->setStyleSheet(QStringLiteral("color: #00007f;"));
    planKey->setStyleSheet(QStringLiteral("color: #00007f;"));
    auto *planButton = new QPushButton(QStringLiteral("..."));
    // This button is made directly and not by a form helper, so keep() has to register it with the
    // form under its name. The scores button below needs the same.
    f.keep(planButton, ids::PlanButton);
    // The width goes through the form's px(), like the other sizes given in design pixels, so it
    // should not be set as a bare number.
    planButton->setFixedWidth(f.px(30));
    connect(planButton, &QPushButton::clicked, this, &ParticularsPanel::planAsked);
    grid->addWidget(lineOf({f.label(QStringLiteral("แผนการศึกษา")), planName, planKey, planButton}), 6, 1);
    auto *scores = new QPushButton(QStringLiteral("บันทึกข้อมูลแบบคะแนน"));
    f.keep(scores, ids::ScoresButton);
    connect(scores, &QPushButton::clicked, this, &ParticularsPanel::scoresAsked);
    grid->addWidget(lineOf({scores}), 7, 1);
}

} // namespace record
