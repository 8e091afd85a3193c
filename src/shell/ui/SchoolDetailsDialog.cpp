/*
 * Builds a form from the station field list, fills it from the database and writes the editable
 * boxes back. The constructor creates every box through addFields(), and each box is registered in
 * m_editors under its column name; text(), setText() and save() reach the boxes only through that
 * map. Saving refuses an empty school name and closes the dialog only after the database has taken
 * the values. On any refusal or database error the dialog stays open with what the user typed.
 */
#include "shell/ui/SchoolDetailsDialog.h"
#include "school/AppContext.h"
#include "school/SchoolRecord.h"
#include "shell/StationEdit.h"
#include "shell/ui/Log.h"
#include "shell/ui/ShellIds.h"
#include "shell/ui/Styles.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace shell {

using namespace school;

SchoolDetailsDialog::SchoolDetailsDialog(AppContext &ctx, QWidget *owner) : QDialog(owner), m_ctx(ctx)
{
    setObjectName(ids::schooldetails::Dialog);
    setWindowTitle(QStringLiteral("โรงเรียน"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    addFields(grid);
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *saveBtn = new QPushButton(QStringLiteral("บันทึก"), this);
    saveBtn->setObjectName(ids::schooldetails::Save);
    setIcon(saveBtn, QStringLiteral("save"));
    auto *closeBtn = new QPushButton(QStringLiteral("ออก"), this);
    closeBtn->setObjectName(ids::schooldetails::Close);
    setIcon(closeBtn, QStringLiteral("close"));
    buttons->addWidget(saveBtn);
    buttons->addWidget(closeBtn);
    outer->addLayout(buttons);
    connect(saveBtn, &QPushButton::clicked, this, &SchoolDetailsDialog::save);
    connect(closeBtn, &QPushButton::clicked, this, &QDialog::reject);

    // The height comes from the layout's hint, so this must follow the adding of every row and
    // button; the size is then frozen.
    resize(720, sizeHint().height());
    setFixedSize(size());
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

// A box of several lines, its text centred.
QPlainTextEdit *SchoolDetailsDialog::multiLineBox(const QString &column, const QString &value)
{
    auto *e = new QPlainTextEdit(this);
    e->setObjectName(column);
    e->setPlainText(value);
    // The selection covers only the paragraphs present at this moment, so the text has to be set
    // before the alignment is merged in.
    QTextCursor c(e->document());
    c.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.mergeBlockFormat(centred);
    e->setFixedHeight(64);
    m_editors.insert(column, e);
    return e;
}

// A label and a box per field of Std_Station_Ini, row by row.
void SchoolDetailsDialog::addFields(QGridLayout *grid)
{
    const QHash<QString, QString> values = loadStation(m_ctx.database());
    int row = 0;
    // Column 0 takes the label and columns 1 to 3 the box. Both lambdas capture by reference, so
    // they may be used only inside this method.
    auto addRow = [&](QWidget *label, QWidget *box) {
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1, 1, 3);
        ++row;
    };
    auto makeLine = [&](const StationField &f) {
        auto *e = new QLineEdit(values.value(f.column), this);
        e->setObjectName(f.column);
        // Read-only fields are still shown and registered, but save() leaves them out.
        e->setReadOnly(!f.editable);
        m_editors.insert(f.column, e);
        return e;
    };

    // The school name comes from the main window (deciphered) and is saved enciphered.
    auto *name = new QLineEdit(m_ctx.particulars().name, this);
    // save() asks for the name by this key, so the two literals must stay the same.
    name->setObjectName(QStringLiteral("MaStNAME"));
    m_editors.insert(QStringLiteral("MaStNAME"), name);

    for (const StationField &f : stationFields()) {
        // There is no continue here: the name row is put above and MaSt1 then gets its own row
        // below. Without a MaSt1 field the name box would never enter the grid.
        if (f.column == QLatin1String("MaSt1"))
            addRow(new QLabel(QStringLiteral("ชื่อโรงเรียน"), this), name);
        // Without this skip these fields would get a second box, and the later insert would
        // replace the earlier one in m_editors, so save() would read a different box from the one
        // placed with its partner.
        if (f.column == QLatin1String("MaSt12") || f.column == QLatin1String("MaSt4_Eng") || f.column == QLatin1String("MaSt5_Eng"))
            continue; // placed with their partners below
        // The box in the label column is taken by position, index 6 of stationFields(), so the
        // order of that list matters here.
        if (f.column == QLatin1String("MaSt6")) {
            // The label of the service area is itself editable (MaSt12).
            auto *labelBox = makeLine(stationFields().at(6));
            labelBox->setMinimumWidth(220);
            addRow(labelBox, makeLine(f));
            continue;
        }
        if (f.multiLine) {
            QPlainTextEdit *e = multiLineBox(f.column, values.value(f.column));
            addRow(new QLabel(f.label, this), e);
            continue;
        }
        if (f.column == QLatin1String("MaSt3_Eng")) {
            // A grid cell holds one widget, so the two boxes share a wrapper; its zero margins
            // keep them in line with the other rows. MaSt5_Eng follows on a row of its own with an
            // empty label.
            auto *pair = new QWidget(this);
            auto *h = new QHBoxLayout(pair);
            h->setContentsMargins(0, 0, 0, 0);
            h->addWidget(makeLine(f));
            for (const StationField &g : stationFields())
                if (g.column == QLatin1String("MaSt4_Eng"))
                    h->addWidget(makeLine(g));
            addRow(new QLabel(f.label, this), pair);
            for (const StationField &g : stationFields())
                if (g.column == QLatin1String("MaSt5_Eng"))
                    addRow(new QLabel(QString(), this), makeLine(g));
            continue;
        }
        addRow(new QLabel(f.label, this), makeLine(f));
    }
}

// An unknown column gives a null pointer, which both casts pass on, so the result is an empty
// string, the same as for an empty box.
QString SchoolDetailsDialog::text(const QString &column) const
{
    QWidget *w = m_editors.value(column);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return e->toPlainText();
    return {};
}

// Unknown columns are ignored. Read-only boxes are written too, since read-only binds the user and
// not the code.
void SchoolDetailsDialog::setText(const QString &column, const QString &value)
{
    QWidget *w = m_editors.value(column);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->setText(value);
    else if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        e->setPlainText(value);
}

void SchoolDetailsDialog::save()
{
    QHash<QString, QString> values;
    for (const StationField &f : stationFields())
        if (f.editable)
            values.insert(f.column, text(f.column));
    const QString name = text(QStringLiteral("MaStNAME"));
    // readSchoolName() serves only for the test of emptiness; the text handed to saveStation() is
    // the box's own.
    if (readSchoolName(name).isEmpty()) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("กรุณาใส่ชื่อโรงเรียน"));
        return;
    }
    values.insert(QStringLiteral("MaStNAME"), name);
    try {
        saveStation(m_ctx.database(), values);
    } catch (const db::Error &e) {
        core::logCaught(lcShellUi, QStringLiteral("SchoolDetailsDialog::save"), e);
        QMessageBox::critical(this, windowTitle(), e.message());
        return;
    }
    // Reached only when saveStation() returned without a db::Error.
    accept();
}

} // namespace shell
