/*
 * Builds one row of widgets for each of three levels and passes the checked rows to copyCurriculum
 * in a single call. The widget arrays and school::Level::all() share the row index, so both must
 * keep the same order. The result of each copy is gathered into one message for the prompter.
 * Starting a copy does not close the dialog, so another can follow until it is left with "ออก".
 */
#include "shell/ui/CopyCurriculumDialog.h"
#include "shell/ui/ShellIds.h"

#include "core/Feedback.h"
#include "school/Level.h"
#include "shell/CopyCurriculum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

CopyCurriculumDialog::CopyCurriculumDialog(db::Database &db, const QString &startYear, core::Prompter &prompter,
                                           QWidget *parent)
    : QDialog(parent), m_db(db), m_prompter(prompter)
{
    setObjectName(ids::copycurriculum::Dialog);
    setWindowTitle(QStringLiteral("คัดลอก ค่าเริมต้น รายวิชา(หลักสูตร)"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    const QStringList years = curriculumCopyYears();
    for (int r = 0; r < 3; ++r) {
        // One row per level, named by its last class: ป.6, ม.3, ม.6.
        const QString cls = school::Level::all().at(r)->classTexts().last();
        m_check[r] = new QCheckBox(QStringLiteral("คัดลอกค่าเริ่มต้น รายวิชา(หลักสูตร) ชั้น %1 รุ่นปีการศึกษา").arg(cls));
        m_check[r]->setObjectName(ids::copycurriculum::rowBox(r));
        m_source[r] = new QComboBox;
        m_target[r] = new QComboBox;
        m_source[r]->setObjectName(ids::copycurriculum::sourceYear(r));
        m_target[r]->setObjectName(ids::copycurriculum::targetYear(r));
        // The boxes are made editable first, because setEditText has no effect on a combo box
        // without an edit field. It also comes after addItems, which would otherwise leave the
        // first listed year showing. The start year need not be in the list.
        for (QComboBox *box : {m_source[r], m_target[r]}) {
            box->setEditable(true);
            box->addItems(years);
            box->setEditText(startYear);
        }
        grid->addWidget(m_check[r], r, 0);
        grid->addWidget(m_source[r], r, 1);
        grid->addWidget(new QLabel(QStringLiteral("ไป ชั้น %1 รุ่นปีการศึกษา").arg(cls)), r, 2);
        grid->addWidget(m_target[r], r, 3);
    }
    outer->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    auto *go = new QPushButton(QStringLiteral("เริ่ม"));
    go->setObjectName(ids::copycurriculum::Start);
    auto *cancel = new QPushButton(QStringLiteral("ออก"));
    cancel->setObjectName(ids::copycurriculum::Cancel);
    buttons->addStretch();
    buttons->addWidget(go);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(go, &QPushButton::clicked, this, &CopyCurriculumDialog::start);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CopyCurriculumDialog::start()
{
    if (!m_prompter.confirm(QStringLiteral("เริ่มคัดลอก")))
        return;
    QList<CurriculumCopyRow> rows;
    // The years are passed on just as they stand in the edit fields, typed or picked. With no box
    // checked the list stays empty and copyCurriculum is still called.
    for (int r = 0; r < 3; ++r)
        if (m_check[r]->isChecked())
            rows.append({school::Level::all().at(r), m_source[r]->currentText(), m_target[r]->currentText()});
    const QList<CurriculumCopyResult> results = copyCurriculum(m_db, rows);
    const QString message = curriculumCopyMessage(results);
    // One failed row turns the whole message into a warning, even when the other rows were copied.
    bool failed = false;
    for (const CurriculumCopyResult &r : results)
        failed = failed || r.status == CurriculumCopyResult::Failed;
    if (failed)
        m_prompter.warn(message);
    else
        m_prompter.inform(message);
}

} // namespace shell
