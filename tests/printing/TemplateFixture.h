#pragma once
// Small templates for the store's tests: one memo whose text tells the rows apart.

#include "db/Database.h"
#include "printing/TemplateStore.h"
#include "report/Report.h"
#include "school/TableEngine.h"
#include "support/TestSupport.h"

#include <QMap>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace printingtest {

// A minimal template whose one memo carries `text`.
inline QByteArray templateXml(const QString &text)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                          "<TfrxReport Version=\"4.9.32\"><TfrxReportPage Name=\"Page1\">"
                          "<TfrxMemoView Name=\"Memo1\" Text=\"%1\"/></TfrxReportPage></TfrxReport>\n")
        .arg(text)
        .toUtf8();
}

inline QString memoText(const QByteArray &xml)
{
    report::Report r;
    r.loadXml(xml);
    return r.find(QStringLiteral("Memo1"))->text();
}

using testsupport::writeFile;

// A school database in memory with the global tables, in a private data folder.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override { school::ensureGlobalTables(db); }

    // The family's rows: name → memo text.
    QMap<QString, QString> rowsOf(const QString &family)
    {
        QMap<QString, QString> out;
        for (const printing::StoredTemplate &row : printing::listTemplates(db, family))
            out.insert(row.name, memoText(row.data));
        return out;
    }

    testsupport::TempHome home;
    db::Database db{QStringLiteral(":memory:")};
    const printing::TemplateFamily &pp3 = *printing::findTemplateFamily(QStringLiteral("ปพ.3 : ป"));
};

} // namespace printingtest
