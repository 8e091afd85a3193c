#include "printing/Pp3Staging.h"

#include "core/Feedback.h"
#include "curriculum/Cohort.h"
#include "db/Database.h"
#include "printing/Pp1WorkTables.h"

namespace printing {

namespace {
const QString Boy = QStringLiteral("ชาย");
const QString Girl = QStringLiteral("หญิง");
} // namespace

QString pp3OrderText(int modalResult, const QString &listOrder)
{
    switch (modalResult) {
    case Pp3ByPp1Number:
        return QStringLiteral("length(NoBook), NoBook , length(NoBill), NoBill");
    case Pp3ByIdCode:
        return QStringLiteral("length(IDCODE), IDCODE");
    case Pp3AsListed:
        return listOrder;
    default:
        return QStringLiteral("length(License), License");
    }
}

Pp3Counts stagePp3Students(db::Database &db, const school::Level &level, const QString &cohortYear, const QString &sortBy,
                     const QString &finish, core::Progress *progress)
{
    core::Progress quiet;
    core::Progress &p = progress ? *progress : quiet;
    const QString source = db::quoteIdent(level.tableName(cohortYear, QStringLiteral("Student")));
    QString where = QStringLiteral(" WHERE STATUS = ?");
    QVariantList values{curriculum::kEnrolled};
    if (finish.trimmed() != QLatin1String("All")) {
        where += QStringLiteral(" AND Finish = ?");
        values << finish.trimmed();
    }
    const QString order = QStringLiteral(" ORDER BY ")
                          + (sortBy.trimmed().isEmpty() ? QStringLiteral("length(License) , License") : sortBy);

    db::Transaction tx(db);
    const QList<QVariantList> sexes = db.rows(QStringLiteral("SELECT SEX FROM %1%2").arg(source, where), values);
    p.begin(QStringLiteral("กำลังสร้าง ข้อมูลการพิมพ์"), int(sexes.size()));
    Pp3Counts n;
    for (const QVariantList &r : sexes) {
        const QString sex = r.value(0).toString();
        n.boys += sex == Boy;
        n.girls += sex == Girl;
        ++n.all;
        p.setValue(n.all);
    }
    // The work table numbers its rows itself, so its row order is the order of staging.
    const QString list = sharedStudentColumns(db, level, cohortYear);
    db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3%4%5").arg(db::quoteIdent(FrxStudent), list, source, where, order),
            values);
    tx.commit();
    p.end();
    return n;
}

int pp3Padding(int count)
{
    const int rest = count % Pp3RowsPerSheet;
    return rest == 0 ? 0 : Pp3RowsPerSheet - rest;
}

void appendBlankStudents(db::Database &db, int rows)
{
    if (rows <= 0)
        return;
    db::Transaction tx(db);
    db::Statement st(db, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(db::quoteIdent(FrxStudent)));
    for (int i = 0; i < rows; ++i) {
        st.reset();
        st.exec();
    }
    tx.commit();
}

} // namespace printing
