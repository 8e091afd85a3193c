#pragma once
// Where the report designer opens and saves templates: one family of the template store
// (printing::FamilyDesignStore over `Std_System_Form`), or anything else that keeps named
// templates (tests keep them in memory).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace report {

class Report;

class DesignStore {
public:
    virtual ~DesignStore() = default;
    // Caption of the family (shown in the designer's title).
    virtual QString family() const = 0;
    // Names of the family's templates, in the store's order.
    virtual QStringList names() = 0;
    // The stored bytes of a template; throws report::Error (Thai message) when it is missing.
    virtual QByteArray load(const QString &name) = 0;
    // Writes the template under `name` (updating a template of that name, else adding one).
    // Throws report::Error or the store's own error on failure.
    virtual void save(const QString &name, const QByteArray &xml) = 0;
    // "บันทึกเป็น": stores under the typed name as the store names it (blanks around it removed)
    // and returns that name.
    virtual QString saveAs(const QString &typedName, const Report &report) = 0;
};

} // namespace report
