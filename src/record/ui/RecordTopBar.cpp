/*
 * Lays out the bar above the record pages and turns its clicks into signals that carry a page
 * number, an item name or a step name. The constructor adds the parts from left to right; the
 * print button and the student navigator append themselves through layout(), so the order of the
 * calls is their order on the bar. The print menu is made once with the items its level can need,
 * and showPrintItemsFor() later finds them by object name to show, rename or disable them for the
 * cohort.
 */
#include "record/ui/RecordTopBar.h"

#include "printing/Pp1Print.h"
#include "record/RecordWindowIds.h"
#include "record/ui/RecordForm.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace record {

namespace ids = recordwindow;

RecordTopBar::RecordTopBar(RecordForm &form, bool primary, bool canPrint)
{
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(2, 2, 2, 2);
    QToolButton *front = form.speedButton(ids::FrontPageButton, QStringLiteral("หน้าแรก"));
    QToolButton *back = form.speedButton(ids::BackPageButton, QStringLiteral("หน้าหลัง"));
    for (QToolButton *b : {front, back}) {
        b->setCheckable(true);
        b->setAutoExclusive(true);
        b->setMinimumWidth(form.px(90));
        h->addWidget(b);
    }
    // setChecked() does not emit clicked, so no page is asked for while the bar is being made.
    front->setChecked(true);
    connect(front, &QToolButton::clicked, this, [this] { emit pageChosen(0); });
    connect(back, &QToolButton::clicked, this, [this] { emit pageChosen(1); });
    h->addSpacing(20);
    auto *defaults = new QPushButton(QStringLiteral("กำหนดเป็นค่าเริ่มต้น"));
    form.keep(defaults, ids::SetAsDefaultButton);
    defaults->setAutoDefault(false);
    connect(defaults, &QPushButton::clicked, this, &RecordTopBar::setAsDefaultClicked);
    h->addWidget(defaults);
    addPrintButton(form, primary, canPrint);
    h->addSpacing(20);
    addStudentNavigator(form);
    h->addStretch(1);
    auto *saveExit = new QPushButton(QStringLiteral("บันทึกออก"));
    form.keep(saveExit, ids::SaveAndCloseButton);
    connect(saveExit, &QPushButton::clicked, this, &RecordTopBar::saveAndCloseClicked);
    h->addWidget(saveExit);
}

void RecordTopBar::addPrintButton(RecordForm &form, bool primary, bool canPrint)
{
    auto *print = new QPushButton(QStringLiteral("พิมพ์"));
    form.keep(print, ids::PrintButton);
    m_printMenu = new QMenu(print);
    m_printMenu->setObjectName(ids::PrintMenu);
    // One row for each submenu: its title, the name of its four-column item and the names of its
    // front, back and both-pages items, in the order of the captions below.
    const struct {
        const char *menu;
        QLatin1String fourColumns;
        QLatin1String items[3];
    } menus[] = {{"ต้นฉบับ", ids::PrintOriginalFourColumns, {ids::PrintOriginalFront, ids::PrintOriginalBack, ids::PrintOriginalBoth}},
                 {"สำเนา", ids::PrintCopyFourColumns, {ids::PrintCopyFront, ids::PrintCopyBack, ids::PrintCopyBoth}}};
    for (const auto &m : menus) {
        QMenu *sub = m_printMenu->addMenu(QString::fromUtf8(m.menu));
        // What each choice prints, beside the choice.
        const QString hint = printing::pp1CopyHint(QString::fromUtf8(m.menu));
        // A QMenu does not show the tool tips of its actions unless told to, and each submenu
        // needs this for itself.
        m_printMenu->setToolTipsVisible(true);
        sub->setToolTipsVisible(true);
        sub->menuAction()->setToolTip(hint);
        sub->menuAction()->setStatusTip(hint);
        const char *captions[3] = {"หน้าแรก", "หน้าหลัง", primary ? "หน้าแรกและหน้าหลัง" : "หน้าแรกสลับหน้าหลัง"};
        // Levels B and C: the four-column front page of the forms before 2555 (showPrintItemsFor()).
        if (!primary) {
            QAction *four = sub->addAction(QStringLiteral("หน้าแรก 4 แถว"));
            four->setObjectName(m.fourColumns);
            // Hidden and disabled until showPrintItemsFor() decides; the item has no slot, so it
            // cannot ask for a print.
            four->setVisible(false);
            four->setEnabled(false);
        }
        for (int i = 0; i < 3; ++i) {
            // The separator before the third item gets a name of its own, so that it can be hidden
            // together with that item.
            if (i == 2)
                sub->addSeparator()->setObjectName(QStringLiteral("Separator") + m.items[i]);
            QAction *a = sub->addAction(QString::fromUtf8(captions[i]));
            a->setObjectName(m.items[i]);
            a->setToolTip(hint);
            // Copied into the slot, because the table is local and gone when the item is chosen.
            const QString item = m.items[i];
            connect(a, &QAction::triggered, this, [this, item] { emit printChosen(item); });
            a->setEnabled(canPrint);
        }
    }
    // popup() returns at once; the point (0, height) puts the menu right under the button.
    connect(print, &QPushButton::clicked, this,
            [this, print] { m_printMenu->popup(print->mapToGlobal(QPoint(0, print->height()))); });
    // A right click opens the same menu at the pointer.
    print->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(print, &QWidget::customContextMenuRequested, this,
            [this, print](const QPoint &at) { m_printMenu->popup(print->mapToGlobal(at)); });
    layout()->addWidget(print);
}

void RecordTopBar::addStudentNavigator(RecordForm &form)
{
    // The student navigator over the class window's students.
    auto *nav = new QWidget;
    form.keep(nav, ids::StudentNavigator);
    auto *nh = new QHBoxLayout(nav);
    nh->setContentsMargins(0, 0, 0, 0);
    nh->setSpacing(0);
    const struct {
        const char *name, *text, *hint;
    } buttons[] = {{"First", "|◀", "คนแรก"},
                   {"Prior", "◀", "เลื่อนกลับ"},
                   {"Next", "▶", "เลื่อนไป"},
                   {"Last", "▶|", "คนสุดท้าย"},
                   {"Insert", "+", "เพิ่มนักเรียน"}};
    for (const auto &b : buttons) {
        auto *tb = new QToolButton;
        // The navigator is filed in the form, its buttons are not: they are found as children by
        // names such as the navigator's own plus "First".
        tb->setObjectName(ids::StudentNavigator + QLatin1String(b.name));
        tb->setText(QString::fromUtf8(b.text));
        tb->setToolTip(QString::fromUtf8(b.hint));
        tb->setMinimumWidth(form.px(32));
        nh->addWidget(tb);
        // The step name is what the window compares, so a changed name here must change in
        // RecordWindow::studentStep() too.
        const QString which = QLatin1String(b.name);
        connect(tb, &QToolButton::clicked, this, [this, which] { emit studentStep(which); });
    }
    layout()->addWidget(nav);
}

void RecordTopBar::showPrintItemsFor(bool older, bool canPrint)
{
    const QString hint = QStringLiteral("ระเบียนของรุ่นก่อนปีการศึกษา 2555 พิมพ์จากเมนู พิมพ์ ของหน้าต่างชั้นเรียน");
    // The search goes down into the submenus. For an older cohort the four-column items appear,
    // the front items read "หน้าแรก 3 แถว", the both-pages items and their separators go, and what
    // remains is disabled with a hint. For a later cohort this is turned back, and canPrint
    // decides what is enabled.
    for (QAction *a : m_printMenu->findChildren<QAction *>()) {
        const QString name = a->objectName();
        if (name == ids::PrintOriginalFourColumns || name == ids::PrintCopyFourColumns) {
            a->setVisible(older);
        } else if (name == ids::PrintOriginalFront || name == ids::PrintCopyFront) {
            a->setText(older ? QStringLiteral("หน้าแรก 3 แถว") : QStringLiteral("หน้าแรก"));
        } else if (name == ids::PrintOriginalBoth || name == ids::PrintCopyBoth || name.startsWith(QLatin1String("Separator"))) {
            a->setVisible(!older);
            // These are only shown or hidden; they keep the tip and the enabled state they were
            // made with.
            continue;
        } else if (name != ids::PrintOriginalBack && name != ids::PrintCopyBack) {
            // Actions with other names, such as those that open the submenus, are left alone.
            continue;
        }
        a->setEnabled(!older && canPrint);
        // An action made by a submenu's addAction() has that submenu as parent, and its title
        // gives back the hint the item started with.
        auto *menu = qobject_cast<QMenu *>(a->parent());
        const QString tip = older ? hint : printing::pp1CopyHint(menu ? menu->title() : QString());
        a->setToolTip(tip);
        a->setStatusTip(tip);
    }
}

} // namespace record
