#pragma once
// Copying the study plans (Edu_Plan) and subject templates (Edu_00) of one cohort onto another
// cohort of the same level.

#include <QList>
#include <QString>

namespace db {
class Database;
}
namespace school {
class Level;
}

namespace shell {

struct CurriculumCopyRow {
    const school::Level *level = nullptr;
    QString sourceYear; // read as a Buddhist-era year (Thai digits, blanks around ignored)
    QString targetYear;
};

struct CurriculumCopyResult {
    enum Status { Copied, SameCohort, Failed };
    const school::Level *level = nullptr;
    QString sourceYear;
    QString targetYear;
    Status status = Failed;
    QString error; // why it failed, for the user
};

// Copies each row in order. A row is one unit: the target's plans and templates are replaced by
// the source's (columns matched by name, STD_ID included) inside one transaction, after both
// cohorts' tables were found; when anything fails the target keeps what it had. A row whose
// source and target are the same cohort copies nothing.
QList<CurriculumCopyResult> copyCurriculum(db::Database &db, const QList<CurriculumCopyRow> &rows);

// "คัดลอก สมบูรณ์" when no row failed; otherwise a message naming each failed row and why.
QString curriculumCopyMessage(const QList<CurriculumCopyResult> &results);

// The years the dialog offers: 2551 … 2600.
QStringList curriculumCopyYears();

} // namespace shell
