#pragma once
// The dataset fields a template prints, checked against the datasets a form's binding gave it:
// a field renamed in the template, or a dataset or field renamed in the code, would otherwise
// print as an empty box without a word.

#include "report/Cursor.h"
#include "report/Report.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <memory>

namespace testsupport {

// What the template reads that no dataset bound to `r` holds, sorted and each once: a dataset
// nobody bound as its name, a field a bound dataset lacks as `dataset."field"`. Read are each
// `[dataset."field"]` and `<dataset."field">` of a memo's text, the DataSet and DataField of a
// view and the DataSet of a band. Datasets and fields are found as the engine finds them: a
// dataset by the name it was bound under or, through the template's list of datasets, by its
// other name; a field by its name or an alias, without regard to case.
inline QStringList unboundFields(const report::Report &r)
{
    QHash<QString, std::shared_ptr<report::Cursor>> bound;
    for (auto it = r.datasets().cbegin(); it != r.datasets().cend(); ++it)
        bound.insert(it.key(), std::make_shared<report::Cursor>(it.key(), it.value()));
    QHash<QString, std::shared_ptr<report::Cursor>> cursors;
    const QHash<QString, QString> names = r.boundDatasetNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        cursors.insert(it.key(), bound.value(it.value()));
    QSet<QString> out;
    auto read = [&](const QString &dataset, const QString &field) {
        const auto cursor = cursors.constFind(dataset.trimmed().toCaseFolded());
        if (cursor == cursors.cend())
            out.insert(dataset.trimmed());
        else if (!field.isEmpty() && !(*cursor)->hasField(field))
            out.insert(QStringLiteral("%1.\"%2\"").arg(dataset.trimmed(), field));
    };
    // `[dataset."field"]` as a memo's whole expression, `<dataset."field">` inside a longer one.
    static const QRegularExpression fieldRe(QStringLiteral(
        "\\[\\s*([^<>\"\\[\\]]+?)\\s*\\.\\s*\"([^\"]+)\"\\s*\\]|<\\s*([^<>\"\\[\\]]+?)\\s*\\.\\s*\"([^\"]+)\"\\s*>"));
    r.root()->forEach([&](report::Object *o) {
        if ((o->isView() || o->kind() == report::Kind::Band) && !o->dataSet().isEmpty())
            read(o->dataSet(), o->isView() ? o->dataField() : QString());
        if (o->kind() == report::Kind::Memo)
            for (auto m = fieldRe.globalMatch(o->text()); m.hasNext();) {
                const QRegularExpressionMatch f = m.next();
                const int whole = f.capturedStart(1) >= 0 ? 1 : 3;
                read(f.captured(whole), f.captured(whole + 1));
            }
    });
    QStringList sorted(out.cbegin(), out.cend());
    sorted.sort();
    return sorted;
}

} // namespace testsupport
