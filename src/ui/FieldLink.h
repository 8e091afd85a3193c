#pragma once
// Binds an edit control to one field of a dataset: the control shows the field of the current
// row and follows the dataset; typing puts the dataset in edit state, and the text is written to
// the field when the control is left or the dataset posts. Escape in a control with typing not
// yet written shows the field's value again: nothing of that typing is written. Each bind function returns the link,
// owned by the control.

#include "core/ValueReaders.h"
#include "db/Dataset.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QCheckBox;
class QComboBox;
class QDateEdit;

namespace ui {

class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QWidget *control, db::Dataset *dataset, const QString &field);
    db::Dataset *dataset() const { return m_ds; }
    QString fieldName() const { return m_field; }
    // Shows the field's value in the control.
    void load();
    // Writes the control's pending value into the field; false when the field or the reader
    // refused it.
    bool store();
    // The reader of the kind of value the field holds: the typed text is written as it reads it
    // (Thai digits as Arabic ones). A text it refuses is never written: the control keeps it,
    // errorOccurred tells the refusal once and the control has the focus again.
    using Reader = std::function<core::ReadValue(const QString &)>;
    void setReader(Reader reader) { m_reader = std::move(reader); }

protected:
    // Escape in the control drops what was typed since the field was last written.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void errorOccurred(const QString &message);
    // The user's change was written into the field (the control was left, or the row posted).
    void stored();

protected:
    db::Field field() const { return m_ds->findField(m_field); }
    // The control has a change the field does not have yet (mark it before beginEdit, whose
    // state notice would otherwise show the field's old value again).
    void markChanged();
    // Puts the dataset in edit state for the user's change; false (and the field's value shown
    // again) when it cannot be edited.
    bool beginEdit();
    virtual void show(const db::Field &field) = 0; // field invalid when there is no row
    virtual QVariant value() const = 0;

    QPointer<QWidget> m_control;
    QPointer<db::Dataset> m_ds;

private:
    QString m_field;
    bool m_changed = false;
    Reader m_reader;
    QString m_refusedText; // the text last refused, told once until it is typed again
};

// Writes every pending typed value under root into its field, a grid's open cell editor's and
// each bound control's; false at the first one that is refused (told, and the keyboard is back
// in it). A window calls it before it saves and closes.
bool storeTypedFields(QWidget *root);

FieldLink *bindLineEdit(QLineEdit *edit, db::Dataset *dataset, const QString &field);
FieldLink *bindCheckBox(QCheckBox *box, db::Dataset *dataset, const QString &field);
// The combo's text is the field's text; an editable combo accepts any text.
FieldLink *bindComboBox(QComboBox *combo, db::Dataset *dataset, const QString &field);
// A NULL date shows as an empty date edit (its minimum date with a blank special text).
FieldLink *bindDateEdit(QDateEdit *edit, db::Dataset *dataset, const QString &field);

} // namespace ui
