/*
 * Shows the national test as eight groups of four boxes and ties them to the columns of a dataset
 * row. The constructor creates the boxes and captions once and stores them by position and part;
 * bind() may then be called repeatedly to change which subject each position shows. isBox() and
 * positionOfMark() search the same array to tell a caller which box a widget is.
 */
#include "record/ui/NationalTestPanel.h"

#include "db/Dataset.h"
#include "record/RecordKeys.h"
#include "record/RecordLevel.h"
#include "record/RecordWindowIds.h"
#include "record/ui/RecordForm.h"
#include "school/Level.h"
#include "ui/FieldLink.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace record {

namespace ids = recordwindow;

NationalTestPanel::NationalTestPanel(RecordForm &form, const RecordLevel &level)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    // Wording and object name of the title come from the level, so the panel itself has no case
    // for each level.
    QLabel *onetTitle = form.label(level.onetTitle(), level.onetTitleName());
    onetTitle->setProperty("title", true);
    v->addWidget(onetTitle);
    auto *onetLine = new QHBoxLayout;
    onetLine->addWidget(form.label(level.onetHeading()));
    QLabel *id = form.label(QString(), ids::OnetIdCardText);
    QLabel *name = form.label(QString(), ids::OnetNameText);
    id->setStyleSheet(QStringLiteral("color: #00007f;"));
    name->setStyleSheet(QStringLiteral("color: #00007f;"));
    onetLine->addWidget(id);
    onetLine->addWidget(name);
    onetLine->addStretch(1);
    v->addLayout(onetLine);
    v->addWidget(buildBoxes(form));
}

QWidget *NationalTestPanel::buildBoxes(RecordForm &form)
{
    auto *w = new QWidget;
    auto *grid = new QGridLayout(w);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    for (int p = 0; p < 8; ++p) {
        auto *group = new QWidget;
        auto *h = new QHBoxLayout(group);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(3);
        const int widths[4] = {28, 88, 32, 38};
        for (int k = 0; k < 4; ++k) {
            QLineEdit *e = form.edit(ids::OnetBoxes[p][k], QString(), widths[k]);
            form.unbindField(e); // bound to the O-NET row, not to the student
            m_boxes[p][k] = e;
            // The captions come just before the full and the obtained mark, parts 2 and 3; they
            // are stored so that bind() can hide them with their boxes.
            if (k == 2) {
                m_captions[p][0] = form.label(QStringLiteral("เต็ม"), ids::OnetCaptions[p][0]);
                h->addWidget(m_captions[p][0]);
            } else if (k == 3) {
                m_captions[p][1] = form.label(QStringLiteral("ได้"), ids::OnetCaptions[p][1]);
                h->addWidget(m_captions[p][1]);
            }
            h->addWidget(e);
        }
        // Two groups to a row, filled from left to right: position 5 goes to row 2, column 1.
        grid->addWidget(group, p / 2, p % 2);
    }
    return w;
}

// Relies on the arrays filled by buildBoxes(). With a null dataset the old links are still removed
// and visibility is still set, but no new link is made.
void NationalTestPanel::bind(db::Dataset *onet, const QList<int> &layout, QObject *context,
                             const std::function<void(const QString &)> &onError)
{
    const QList<int> design = onetDesignLayout();
    static const char *const parts[4] = {"EDCODE", "DEST", "SYT", "SYE"};
    for (int p = 0; p < 8; ++p) {
        // value() gives 0 beyond the end of the list, so a layout that is too short hides the
        // remaining groups.
        const bool hidden = layout.value(p) == 0;
        // A hidden group keeps its design subject.
        const int subject = hidden ? design.value(p) : layout.value(p);
        for (int k = 0; k < 4; ++k) {
            QLineEdit *e = m_boxes[p][k];
            // Removes the link of an earlier bind before a new one is made, so the box does not
            // stay tied to the former subject. On the first call nothing is found, and deleting
            // null does nothing.
            delete e->findChild<ui::FieldLink *>(QString(), Qt::FindDirectChildrenOnly);
            e->setVisible(!hidden);
            if (onet) {
                // The column name is the part followed by the subject: part 2 of subject 4 is
                // SYT4.
                auto *link = ui::bindLineEdit(e, onet, QStringLiteral("%1%2").arg(QLatin1String(parts[k])).arg(subject));
                // With context as receiver, Qt drops the connection when that object is destroyed.
                QObject::connect(link, &ui::FieldLink::errorOccurred, context, onError);
            }
        }
        m_captions[p][0]->setVisible(!hidden);
        m_captions[p][1]->setVisible(!hidden);
    }
}

bool NationalTestPanel::isBox(const QWidget *w) const
{
    for (const auto &group : m_boxes)
        for (const QLineEdit *e : group)
            if (e == w)
                return true;
    return false;
}

// Looks at part 3 alone, so the other boxes of a group give -1 although isBox() accepts them.
int NationalTestPanel::positionOfMark(const QWidget *w) const
{
    int position = -1;
    for (int p = 0; p < 8; ++p)
        if (m_boxes[p][3] == w)
            position = p;
    return position;
}

} // namespace record
