/*
 * Ties a single control to one field of a dataset's current row. Typing calls markChanged and then
 * beginEdit; store writes the control's value into the field when the control is left or when the
 * dataset emits updateRecord. In the other direction the dataset's signals call load, which hands
 * the field to the subclass's show(). m_changed arbitrates between the two: while it is set and
 * the dataset is editing, notices do not overwrite the control, and without it store does nothing.
 */
#include "ui/FieldLink.h"
#include "ui/DataGrid.h"
#include "ui/Log.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace ui {

// The control is the parent, so the link is deleted with it. load() is left to the subclass
// constructors, because show() is pure to the subclass and its control pointer is not set yet
// here.
FieldLink::FieldLink(QWidget *control, db::Dataset *dataset, const QString &field)
    : QObject(control), m_control(control), m_ds(dataset), m_field(field)
{
    auto reload = [this] {
        // A change the user is still typing is not overwritten by notices about other fields.
        if (!(m_changed && m_ds->isEditing()))
            load();
    };
    // The mark is dropped before loading, so what was typed for the former row cannot be stored
    // into the one now current.
    connect(m_ds, &db::Dataset::currentChanged, this, [this] {
        m_changed = false;
        load();
    });
    connect(m_ds, &db::Dataset::reset, this, [this] {
        m_changed = false;
        load();
    });
    // When an edit ends, isEditing() is false and the reload puts the field's value back, even
    // over typed text.
    connect(m_ds, &db::Dataset::stateChanged, this, reload);
    connect(m_ds, &db::Dataset::rowChanged, this, [this, reload](int row) {
        if (row == m_ds->row())
            reload();
    });
    connect(m_ds, &db::Dataset::updateRecord, this, [this] { store(); });
    control->installEventFilter(this);
}

// Esc with a change pending restores the field's value in the control and is swallowed. load()
// clears m_changed, so the next Esc passes on as usual. The dataset stays in edit state.
bool FieldLink::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_changed) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            load();
            m_refusedText.clear();
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                edit->selectAll();
            return true; // the window does not close on it
        }
    }
    return QObject::eventFilter(watched, event);
}

void FieldLink::load()
{
    if (!m_control || !m_ds)
        return;
    // Setting the control from the field must not look like input: the signals that mark a change
    // are blocked meanwhile.
    const QSignalBlocker block(m_control);
    const bool hasRow = m_ds->isOpen() && m_ds->row() >= 0;
    // Without a current row an invalid Field is passed, which the show() methods display as blank
    // and locked.
    show(hasRow ? field() : db::Field());
    m_changed = false;
}

void FieldLink::markChanged()
{
    m_changed = true;
    // After new input a refusal is told again, even if the text ends up the same as before.
    m_refusedText.clear();
}

bool FieldLink::beginEdit()
{
    if (!m_ds || !m_ds->isOpen() || !field().isValid())
        return false;
    if (m_ds->isEditing())
        return true;
    try {
        m_ds->edit();
        return true;
    } catch (const db::Abort &) {
    } catch (const db::Error &e) {
        core::logCaught(lcUi, QStringLiteral("FieldLink::beginEdit"), e);
        emit errorOccurred(e.message());
    }
    // The edit was refused, so the control goes back to the field's value and the typed change is
    // dropped.
    load();
    return false;
}

// Returns true also when there is nothing to store; false means the value was refused. A refusal
// by m_reader keeps the text and m_changed, so the next store tries it again, while a refusal by
// the field reloads the old value.
bool FieldLink::store()
{
    if (!m_changed || !m_ds || !m_ds->isEditing())
        return true;
    QVariant typed = value();
    bool reread = false;
    if (m_reader) {
        const core::ReadValue read = m_reader(typed.toString());
        // Leaving the control and a post can both call store() on the same text: the first call
        // emits the message, the second finds it in m_refusedText and stays quiet, but still stops
        // the post.
        if (!read.ok()) {
            // Told once; the control keeps the text and the focus for its correction.
            const bool told = m_refusedText == typed.toString();
            m_refusedText = typed.toString();
            if (!told)
                emit errorOccurred(read.refusal);
            m_ds->refuseTypedValue(); // a post under way stops
            if (m_control) {
                m_control->setFocus();
                if (auto *edit = qobject_cast<QLineEdit *>(m_control.data()))
                    edit->selectAll();
            }
            return false;
        }
        reread = !read.blank && read.text != typed.toString();
        if (!read.blank)
            typed = read.text;
    }
    // Cleared before the write, so a notice raised by setValue may reload the control and a nested
    // store() finds nothing to do.
    m_changed = false;
    try {
        field().setValue(typed);
    } catch (const db::Error &e) {
        core::logCaught(lcUi, QStringLiteral("FieldLink::store"), e);
        emit errorOccurred(e.message());
        load();
        return false;
    }
    if (reread)
        load(); // shows the value as stored ("15" for "๑๕")
    emit stored();
    return true;
}

// Open grid editors go first, then the linked controls, stopping at the first refusal so that its
// control or cell keeps the user's attention. It makes no post call of its own; the caller does
// that after true.
bool storeTypedFields(QWidget *root)
{
    for (DataGrid *grid : root->findChildren<DataGrid *>())
        if (!grid->commitPendingEdit())
            return false;
    for (FieldLink *link : root->findChildren<FieldLink *>())
        if (!link->store())
            return false;
    return true;
}

namespace {

class LineEditLink : public FieldLink {
public:
    LineEditLink(QLineEdit *edit, db::Dataset *ds, const QString &field) : FieldLink(edit, ds, field), m_edit(edit)
    {
        // textEdited comes from the user's typing and not from setText. The mark is set before
        // beginEdit because edit() may raise stateChanged, and the reload on it would otherwise
        // wipe the character just typed.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            markChanged();
            beginEdit();
        });
        connect(edit, &QLineEdit::editingFinished, this, [this] { store(); });
        load();
    }
    void show(const db::Field &f) override
    {
        m_edit->setText(f.isValid() ? f.asString() : QString());
        m_edit->setReadOnly(!f.isValid());
        // A value longer than the box shows its beginning, as it is read, not its end.
        if (!m_edit->hasFocus())
            m_edit->setCursorPosition(0);
    }
    QVariant value() const override { return m_edit->text(); }
private:
    QLineEdit *m_edit;
};

class CheckBoxLink : public FieldLink {
public:
    CheckBoxLink(QCheckBox *box, db::Dataset *ds, const QString &field) : FieldLink(box, ds, field), m_box(box)
    {
        // A click is complete input, so it is stored at once instead of on leaving. If the edit is
        // refused, beginEdit has already put the old tick back.
        connect(box, &QCheckBox::clicked, this, [this] {
            markChanged();
            if (beginEdit())
                store();
        });
        load();
    }
    void show(const db::Field &f) override
    {
        m_box->setChecked(f.isValid() && f.asBoolean());
        m_box->setEnabled(f.isValid());
    }
    QVariant value() const override { return m_box->isChecked(); }
private:
    QCheckBox *m_box;
};

class ComboBoxLink : public FieldLink {
public:
    ComboBoxLink(QComboBox *combo, db::Dataset *ds, const QString &field) : FieldLink(combo, ds, field), m_combo(combo)
    {
        connect(combo, &QComboBox::activated, this, [this] {
            markChanged();
            if (beginEdit())
                store();
        });
        // An editable combo box also takes typed text, which is stored when editing finishes, as
        // in a line edit. The filter on the inner line edit lets an Esc arriving there restore the
        // value and select the text.
        if (combo->lineEdit()) {
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] {
                markChanged();
                beginEdit();
            });
            connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this] { store(); });
            combo->lineEdit()->installEventFilter(this);
        }
        load();
    }
    void show(const db::Field &f) override
    {
        const QString text = f.isValid() ? f.asString() : QString();
        if (m_combo->isEditable())
            m_combo->setEditText(text);
        else
            m_combo->setCurrentIndex(m_combo->findText(text));
        m_combo->setEnabled(f.isValid());
    }
    QVariant value() const override { return m_combo->currentText(); }
private:
    QComboBox *m_combo;
};

class DateEditLink : public FieldLink {
public:
    DateEditLink(QDateEdit *edit, db::Dataset *ds, const QString &field) : FieldLink(edit, ds, field), m_edit(edit)
    {
        // A date edit cannot be empty, so its minimum date stands for null: a null field is shown
        // as 30 December 1899, which displays as a blank, and value() turns that day back into a
        // null QVariant.
        m_edit->setMinimumDate(QDate(1899, 12, 30));
        m_edit->setSpecialValueText(QStringLiteral(" "));
        connect(edit, &QDateEdit::userDateChanged, this, [this] {
            markChanged();
            beginEdit();
        });
        connect(edit, &QDateEdit::editingFinished, this, [this] { store(); });
        load();
    }
    void show(const db::Field &f) override
    {
        const QDate d = f.isValid() ? f.asDate() : QDate();
        m_edit->setDate(d.isValid() ? d : m_edit->minimumDate());
        m_edit->setReadOnly(!f.isValid());
    }
    QVariant value() const override
    {
        const QDate d = m_edit->date();
        return d == m_edit->minimumDate() ? QVariant() : QVariant(d);
    }
private:
    QDateEdit *m_edit;
};

} // namespace

// The returned link belongs to the control; the caller needs the pointer only to connect to it or
// configure it and must not delete it as its own.
FieldLink *bindLineEdit(QLineEdit *edit, db::Dataset *dataset, const QString &field)
{
    return new LineEditLink(edit, dataset, field);
}

FieldLink *bindCheckBox(QCheckBox *box, db::Dataset *dataset, const QString &field)
{
    return new CheckBoxLink(box, dataset, field);
}

FieldLink *bindComboBox(QComboBox *combo, db::Dataset *dataset, const QString &field)
{
    return new ComboBoxLink(combo, dataset, field);
}

FieldLink *bindDateEdit(QDateEdit *edit, db::Dataset *dataset, const QString &field)
{
    return new DateEditLink(edit, dataset, field);
}

} // namespace ui
