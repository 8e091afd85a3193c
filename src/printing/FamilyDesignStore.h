#pragma once
// The report designer's view of one template family of the store (`Std_System_Form`): what the
// main window and the print commands hand to report::ui::ReportDesigner.
//
//   printing::FamilyDesignStore store(db, QStringLiteral("ปพ.3 : พ"));
//   report::ui::ReportDesigner designer(report, &store, row.name, row.data, parent);

#include "report/DesignStore.h"

namespace db { class Database; }

namespace printing {

class FamilyDesignStore : public report::DesignStore {
public:
    FamilyDesignStore(db::Database &db, const QString &family) : m_db(db), m_family(family) {}
    QString family() const override { return m_family; }
    QStringList names() override;
    // Database errors reach the caller as report::Error with the database's message.
    QByteArray load(const QString &name) override;
    void save(const QString &name, const QByteArray &xml) override;
    QString saveAs(const QString &typedName, const report::Report &report) override;

private:
    db::Database &m_db;
    QString m_family;
};

} // namespace printing
