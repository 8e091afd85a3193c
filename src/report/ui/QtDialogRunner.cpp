/*
 * Builds a Qt dialog from the child objects of a report's dialog page and runs it until a button
 * or a script error closes it. Each control object is paired with a widget, and the values travel
 * both ways between them: before a handler runs the widgets are copied into the objects, and after
 * it the objects are copied back, so the script works on the objects alone. A script error is held
 * in the dialog while Qt's event loop runs and is thrown again once the loop has ended.
 */
#include "report/ui/QtDialogRunner.h"

#include "report/Report.h"
#include "ui/ThaiDateEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cmath>

namespace report::ui {

namespace {

// Pairs an object with the widget that shows it. Neither pointer owns: the object belongs to the
// dialog page and the widget to its Qt parent.
struct Bound {
    report::Object *obj;
    QWidget *widget;
};

class PageDialog : public QDialog {
public:
    // The order matters: toWidgets() sets which controls are hidden, and place() sizes the dialog
    // by childrenRect(), which leaves hidden children out. A page without a positive width or
    // height counts as 400 by 300.
    PageDialog(report::Object *page, report::DialogEvents &events, QWidget *parent) : QDialog(parent), m_events(events)
    {
        setWindowTitle(page->attr(QStringLiteral("Caption")));
        build(page, this);
        toWidgets();
        place(QSizeF(page->width() > 0 ? page->width() : 400, page->height() > 0 ? page->height() : 300));
    }

private:
    // Makes one widget per control object and calls itself for group boxes. The group becomes the
    // Qt parent of its controls, so their Left and Top are read from the group's corner, as the
    // nested objects hold them.
    void build(report::Object *parent, QWidget *into)
    {
        for (const auto &c : parent->children()) {
            report::Object *o = c.get();
            if (o->kind() != report::Kind::Control)
                continue;
            const QString type = o->type();
            const QString caption = o->attr(QStringLiteral("Caption"));
            QWidget *w = nullptr;
            if (type == QLatin1String("TfrxButtonControl")) {
                auto *b = new QPushButton(caption, into);
                connect(b, &QPushButton::clicked, this, [this, o] { clicked(o); });
                // Enter presses the button that closes with OK (as "เริ่มพิมพ์"), never one that
                // only changes the boxes, such as "Reset".
                b->setAutoDefault(false);
                b->setDefault(int(o->number(QStringLiteral("ModalResult"))) == report::kModalOk);
                w = b;
            } else if (type == QLatin1String("TfrxEditControl")) {
                w = new QLineEdit(into);
            } else if (type == QLatin1String("TfrxMemoControl")) {
                w = new QPlainTextEdit(into);
            } else if (type == QLatin1String("TfrxCheckBoxControl")) {
                auto *b = new QCheckBox(caption, into);
                // clicked comes from the user and not from setChecked(), so toWidgets() can set
                // the box without running OnClick again. The radio button below relies on the
                // same.
                connect(b, &QCheckBox::clicked, this, [this, o] { fire(o, QStringLiteral("OnClick")); });
                w = b;
            } else if (type == QLatin1String("TfrxRadioButtonControl")) {
                auto *b = new QRadioButton(caption, into);
                connect(b, &QRadioButton::clicked, this, [this, o] { fire(o, QStringLiteral("OnClick")); });
                w = b;
            } else if (type == QLatin1String("TfrxComboBoxControl")) {
                auto *cb = new QComboBox(into);
                // Splits on either line ending and drops empty lines, so ItemIndex counts the
                // non-empty entries from 0.
                cb->addItems(o->attr(QStringLiteral("Items.Text")).split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts));
                w = cb;
            } else if (type == QLatin1String("TfrxDateEditControl")) {
                // The date is kept in the object's `Date` attribute as yyyy-MM-dd; the box shows
                // it with its Buddhist-era year.
                auto *d = new ::ui::ThaiDateEdit(into);
                d->setCalendarPopup(true);
                connect(d, &QDateEdit::dateChanged, this, [this, o] { fire(o, QStringLiteral("OnChange")); });
                w = d;
            } else if (type == QLatin1String("TfrxGroupBoxControl")) {
                auto *g = new QGroupBox(caption, into);
                build(o, g);
                w = g;
            } else {
                w = new QLabel(caption, into); // TfrxLabelControl and anything unknown
            }
            w->setObjectName(o->name());
            m_bound.append({o, w});
        }
    }

    // Designs are drawn for a small 8-point font at 96 dots per inch (13-pixel lines). Places
    // and sizes grow with this screen's font: heights by its line height, widths also as far as
    // the widest text needs against its designed width (at most three times), so that no text
    // is cut and controls keep their order without overlapping.
    void place(const QSizeF &page)
    {
        // With a line height of 20 pixels the scale is 20 / 13 = 1.54; a smaller font never
        // shrinks the design below its drawn size.
        const double sy = std::max(1.0, fontMetrics().height() / 13.0);
        double sx = sy;
        for (const Bound &b : std::as_const(m_bound)) {
            const double designed = b.obj->width();
            if (designed <= 0 || !b.obj->visible())
                continue;
            int needed = 0;
            if (qobject_cast<QLabel *>(b.widget) || qobject_cast<QAbstractButton *>(b.widget))
                needed = b.widget->sizeHint().width();
            else if (auto *g = qobject_cast<QGroupBox *>(b.widget))
                needed = g->fontMetrics().horizontalAdvance(g->title()) + 24;
            // The widest need sets one scale for the whole dialog. A caption needing 180 pixels in
            // a width of 100 gives 1.8; one needing 100 in a width of 20 would give 5 and is held
            // at 3.
            sx = std::max(sx, std::min(3.0, needed / designed));
        }
        for (const Bound &b : std::as_const(m_bound)) {
            const report::Object *o = b.obj;
            QSize size(int(std::lround(o->width() * sx)), int(std::lround(o->height() * sy)));
            // Single-line controls get at least the height their style needs. Group boxes and
            // memos keep the scaled height.
            if (!qobject_cast<QGroupBox *>(b.widget) && !qobject_cast<QPlainTextEdit *>(b.widget))
                size = size.expandedTo(QSize(0, b.widget->minimumSizeHint().height()));
            b.widget->setGeometry(QRect(QPoint(int(std::lround(o->left() * sx)), int(std::lround(o->top() * sy))), size));
        }
        // Grows past the scaled page when controls reach further, with 8 pixels to spare at the
        // right and bottom.
        setFixedSize(QSize(int(std::lround(page.width() * sx)), int(std::lround(page.height() * sy)))
                         .expandedTo(QSize(childrenRect().right() + 8, childrenRect().bottom() + 8)));
    }

    // Widget state → objects, so that the script reads what the user entered.
    void fromWidgets()
    {
        // Labels, push buttons and group boxes match no branch, as the user cannot change a value
        // in them.
        for (const Bound &b : m_bound) {
            if (auto *de = qobject_cast<QDateEdit *>(b.widget)) b.obj->setAttr(QStringLiteral("Date"), de->date().toString(Qt::ISODate));
            else if (auto *e = qobject_cast<QLineEdit *>(b.widget)) b.obj->setText(e->text());
            else if (auto *m = qobject_cast<QPlainTextEdit *>(b.widget)) b.obj->setText(m->toPlainText());
            else if (auto *c = qobject_cast<QCheckBox *>(b.widget)) b.obj->setFlag(QStringLiteral("Checked"), c->isChecked());
            else if (auto *r = qobject_cast<QRadioButton *>(b.widget)) b.obj->setFlag(QStringLiteral("Checked"), r->isChecked());
            else if (auto *cb = qobject_cast<QComboBox *>(b.widget)) b.obj->setNumber(QStringLiteral("ItemIndex"), cb->currentIndex());
        }
    }

    // Objects → widgets, after the script has run.
    void toWidgets()
    {
        for (const Bound &b : m_bound) {
            const QString caption = b.obj->attr(QStringLiteral("Caption"));
            if (auto *de = qobject_cast<QDateEdit *>(b.widget)) {
                // setDate() emits dateChanged, which would run OnChange from inside the copy that
                // follows a handler, and could go round without end.
                const QSignalBlocker quiet(de);
                const QDate d = QDate::fromString(b.obj->attr(QStringLiteral("Date")), Qt::ISODate);
                // An empty or unreadable date shows today, and the next fromWidgets() writes that
                // day into the object.
                de->setDate(d.isValid() ? d : QDate::currentDate());
            } else if (auto *e = qobject_cast<QLineEdit *>(b.widget)) {
                e->setText(b.obj->text());
                // Shows the start of a text longer than the box; setText() leaves the cursor at
                // the end.
                e->setCursorPosition(0);
            }
            else if (auto *m = qobject_cast<QPlainTextEdit *>(b.widget)) m->setPlainText(b.obj->text());
            else if (auto *c = qobject_cast<QCheckBox *>(b.widget)) { c->setChecked(b.obj->flag(QStringLiteral("Checked"))); c->setText(caption); }
            else if (auto *r = qobject_cast<QRadioButton *>(b.widget)) { r->setChecked(b.obj->flag(QStringLiteral("Checked"))); r->setText(caption); }
            else if (auto *cb = qobject_cast<QComboBox *>(b.widget)) cb->setCurrentIndex(int(b.obj->number(QStringLiteral("ItemIndex"), 0)));
            else if (auto *l = qobject_cast<QLabel *>(b.widget)) l->setText(caption);
            else if (auto *p = qobject_cast<QPushButton *>(b.widget)) p->setText(caption);
            else if (auto *g = qobject_cast<QGroupBox *>(b.widget)) g->setTitle(caption);
            b.widget->setVisible(b.obj->visible());
            b.widget->setEnabled(b.obj->flag(QStringLiteral("Enabled"), true));
        }
    }

    // Runs the script handler named by the object's `event` attribute. Without a handler nothing
    // is copied in either direction, which is why clicked() copies once more itself.
    void fire(report::Object *o, const QString &event)
    {
        const QString handler = o->attr(event);
        if (handler.isEmpty())
            return;
        fromWidgets();
        try {
            m_events.fire(handler, o);
        } catch (const report::Error &e) {
            // Not thrown through the event loop: the dialog closes and run() throws it.
            error = std::make_unique<report::Error>(e);
            reject();
            return;
        }
        toWidgets();
    }

public:
    // Set when a handler failed; run() looks at it after exec() and before it uses the dialog's
    // result.
    std::unique_ptr<report::Error> error;

private:
    // Runs OnClick first and reads ModalResult afterwards, so a value the handler changes counts.
    // A result other than OK or Cancel leaves the dialog open.
    void clicked(report::Object *o)
    {
        fire(o, QStringLiteral("OnClick"));
        // fire() has already closed the dialog with reject(); the button's own result must not
        // follow it.
        if (error)
            return;
        const int result = int(o->number(QStringLiteral("ModalResult")));
        // Needed for a button without OnClick, where fire() returned before copying. Cancel copies
        // the entries too.
        fromWidgets();
        if (result == report::kModalOk)
            accept();
        else if (result == report::kModalCancel)
            reject();
    }

    report::DialogEvents &m_events;
    QList<Bound> m_bound;
};

} // namespace

// Blocks until the dialog closes and returns true for OK. The objects of `dialogPage` then hold
// what was entered.
bool QtDialogRunner::run(report::Object *dialogPage, report::DialogEvents &events)
{
    PageDialog dlg(dialogPage, events, m_parent);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    if (dlg.error)
        throw *dlg.error;
    return accepted;
}

} // namespace report::ui
