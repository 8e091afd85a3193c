/*
 * Builds two read-only rich-text boxes with their headings and a signature grid below, in one
 * vertical layout. The form supplies the labels, and the level supplies the two headings' names
 * and the first one's text. The constructor creates the widgets once. After that showTexts refills
 * the boxes from the dataset's current row, and remarkOf turns a box back into its index, the same
 * index that picks the field.
 */
#include "record/ui/RemarksPanel.h"

#include "db/Dataset.h"
#include "formats/Rtf.h"
#include "record/RecordLevel.h"
#include "record/RecordWindowIds.h"
#include "record/ui/RecordForm.h"
#include "school/Level.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace record {

namespace ids = recordwindow;

RemarksPanel::RemarksPanel(RecordForm &form, const RecordLevel &level)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Level B's criteria and remarks headings are edited like level A's criteria title.
    QLabel *studyTitle = form.label(level.criteriaHeading(), level.criteriaTitleName());
    studyTitle->setProperty("title", true);
    column->addWidget(studyTitle);
    for (int i = 0; i < 2; ++i) {
        if (i == 1) {
            QLabel *memoTitle = form.label(QStringLiteral("หมายเหตุ"), level.memoTitleName());
            memoTitle->setProperty("title", true);
            column->addWidget(memoTitle);
        }
        m_remarks[i] = new QTextEdit;
        form.keep(m_remarks[i], i == 0 ? ids::CriteriaRemark : ids::MemoRemark);
        m_remarks[i]->setReadOnly(true);
        m_remarks[i]->setMinimumHeight(52);
        // Qt delivers a text edit's mouse events to its viewport, so watching the box itself would
        // miss the clicks on the text.
        form.watch(m_remarks[i]->viewport());
        column->addWidget(m_remarks[i], 1);
    }
    // Must come after the column is installed on this widget, because addSignatures fetches it
    // through layout().
    addSignatures(form);
}

void RemarksPanel::addSignatures(RecordForm &form)
{
    auto *signs = new QGridLayout;
    signs->setHorizontalSpacing(20);
    signs->setVerticalSpacing(0);
    auto signatory = [&form, signs](int column, const QString &caption, const QString &nameLabel, const QString &title,
                                    const QString &design) {
        QLabel *free = form.label(QString(), caption);
        QLabel *person = form.label(QString(), nameLabel);
        QLabel *position = form.label(design, title);
        free->setAlignment(Qt::AlignCenter);
        position->setAlignment(Qt::AlignCenter);
        auto *nameRow = new QHBoxLayout;
        // The equal stretches on both sides keep the brackets tight around the name and centred in
        // the column, whatever the name's length.
        nameRow->addStretch(1);
        nameRow->addWidget(form.label(QStringLiteral("(")));
        nameRow->addWidget(person);
        nameRow->addWidget(form.label(QStringLiteral(")")));
        nameRow->addStretch(1);
        signs->addWidget(free, 0, column);
        signs->addLayout(nameRow, 1, column);
        signs->addWidget(position, 2, column);
    };
    signatory(0, ids::RegistrarCaption, ids::RegistrarName, ids::RegistrarTitle, QStringLiteral("นายทะเบียน"));
    signatory(1, ids::DirectorCaption, ids::DirectorName, ids::DirectorTitle, QStringLiteral("ผู้อำนวยการ/อาจารย์ใหญ่/ครูใหญ่"));
    QLabel *date = form.label(QStringLiteral("วันที่..............................."), ids::SignatureDate);
    date->setAlignment(Qt::AlignCenter);
    // Row 3 follows the three rows of each signatory; column 1 puts the date under the director's
    // block only.
    signs->addWidget(date, 3, 1);
    static_cast<QVBoxLayout *>(layout())->addLayout(signs);
}

// Compares with the text edits themselves: a box's viewport, the widget being watched, gives -1,
// so pass its parent.
int RemarksPanel::remarkOf(const QWidget *w) const
{
    for (int i = 0; i < 2; ++i)
        if (w == m_remarks[i])
            return i;
    return -1;
}

void RemarksPanel::showTexts(db::Dataset &students)
{
    const bool row = students.isOpen() && students.row() >= 0;
    const char *fields[2] = {"STUDY", "MEMO"};
    for (int i = 0; i < 2; ++i) {
        const db::Field f = row ? students.findField(QLatin1String(fields[i])) : db::Field();
        // Without a row or the field an empty text is set, which clears what the previous student
        // left in the box.
        formats::setRichText(*m_remarks[i]->document(), f.isValid() ? f.asString() : QString());
    }
}

} // namespace record
