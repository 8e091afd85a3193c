#include "classwin/ui/ParticularWatch.h"
#include "classwin/ui/Log.h"

#include "classwin/Particulars.h"
#include "classwin/StudentFields.h"
#include "core/Feedback.h"
#include "db/Database.h"
#include "ui/DataGrid.h"
#include "ui/FieldLink.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace classwin {

namespace {

// The fault of the field just written on the dataset's current row; empty when none.
QString faultOf(const db::Dataset &students, const QString &field, db::Database &db, const curriculum::Cohort &cohort)
{
    if (!isCheckedParticular(field))
        return {};
    try {
        return particularFault(field, particularsOf(students), cohortIdHolder(db, cohort));
    } catch (const db::Error &caught) {
        core::logCaught(lcClasswinUi, QStringLiteral("faultOf"), caught);
        return {}; // a table without the ID column: nothing to compare with
    }
}

} // namespace

void watchParticulars(ui::DataGrid *grid, db::Database &db, const curriculum::Cohort &cohort, core::Prompter &prompter)
{
    ui::DatasetModel *model = grid->datasetModel();
    QObject::connect(model, &ui::DatasetModel::fieldEdited, grid,
                     [grid, &db, cohort, &prompter](const QModelIndex &index, const QString &field) {
                         // A value of a read kind typed in Thai digits is stored in Arabic ones; a
                         // check value or number the cell gave as such stays one.
                         if (const db::Field f = grid->dataset()->findField(field);
                             f.isValid() && f.value().typeId() == QMetaType::QString) {
                             const std::optional<core::ReadValue> read = readStudentValue(field, f.asString());
                             if (read && read->ok() && !read->blank && read->text != f.asString())
                                 f.setValue(read->text);
                         }
                         const QString fault = faultOf(*grid->dataset(), field, db, cohort);
                         if (fault.isEmpty())
                             return;
                         // Told once the cell's editor has closed.
                         const QPersistentModelIndex at(index);
                         QTimer::singleShot(0, grid, [grid, at, fault, &prompter] {
                             if (prompter.keepDoubtful(fault) || !at.isValid())
                                 return;
                             grid->setFocus();
                             grid->setCurrentIndex(at);
                             grid->edit(at);
                         });
                     });
}

void watchParticular(ui::FieldLink *link, QWidget *control, db::Database &db, const curriculum::Cohort &cohort,
                     core::Prompter &prompter)
{
    if (!link)
        return;
    // A value of a read kind is written as its column's reader reads it, or refused. A check box
    // types no text: its value goes to the field's write, which reads it, as it is.
    if (const QString field = link->fieldName();
        !qobject_cast<QCheckBox *>(control) && readStudentValue(field, QString()))
        link->setReader([field](const QString &text) { return *readStudentValue(field, text); });
    if (!isCheckedParticular(link->fieldName()))
        return;
    QObject::connect(link, &ui::FieldLink::stored, link, [link, control, &db, cohort, &prompter] {
        const QString fault = faultOf(*link->dataset(), link->fieldName(), db, cohort);
        if (fault.isEmpty())
            return;
        const QPointer<QWidget> back(control);
        QTimer::singleShot(0, link, [back, fault, &prompter] {
            if (prompter.keepDoubtful(fault) || !back)
                return;
            back->setFocus();
            if (auto *edit = qobject_cast<QLineEdit *>(back.data()))
                edit->selectAll();
        });
    });
}

} // namespace classwin
