#include "school/Catalogue.h"
#include "school/TableEngine.h"

#include "db/BatchInsert.h"
#include "db/ColumnKinds.h"
#include "db/Dataset.h"

#include "support/HostileTexts.h"

#include <gtest/gtest.h>

using namespace school;

namespace {

// Every table the program makes: the global tables, the cohort tables of the three levels, the
// staging tables of the student lists and the print and entry work tables (temporary).
void makeEveryTable(db::Database &d)
{
    ensureGlobalTables(d);
    for (const Level *level : {&Level::A(), &Level::B(), &Level::C()})
        ensureCohortTables(d, *level, 2569);
    for (const char *staging : {"Y_2569_Regis", "Y_2569_DMC"})
        makeTable(d, TableKind::Student, QLatin1String(staging), Mode::Check);
    for (const char *work : {"EDU", "FrxStudent", "FrxGP", "FrxGPT", "FrxGPExp", "Student001", "Student002",
                             "Student003", "Student004", "Achievement", "StudentExcel", "Sh_ReportG00", "Sh_ReportH00"})
        makeWorkTable(d, QLatin1String(work));
}

} // namespace

// A column made without a declared kind would take any text its window or import hands it.
TEST(ColumnKinds, EveryColumnOfEveryTableDeclaresItsKind)
{
    for (TableKind kind : allTableKinds()) {
        for (const ColumnDef &c : tableSpec(kind).columns) {
            EXPECT_TRUE(c.kind.has_value()) << tableSpec(kind).routine.toStdString() << ' ' << c.name.toStdString();
        }
    }

    db::Database d(QStringLiteral(":memory:"));
    makeEveryTable(d);
    const QList<QVariantList> tables = d.rows(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
        "UNION ALL SELECT name FROM sqlite_temp_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    QStringList names;
    for (const QVariantList &t : tables)
        names << t.first().toString();
    ASSERT_EQ(tables.size(), 6 + 3 * 20 + 2 + 13) << names.join(u' ').toStdString();
    for (const QVariantList &t : tables) {
        const QString table = t.first().toString();
        ASSERT_TRUE(tableKindOfName(table)) << table.toStdString();
        const QStringList columns = d.columns(table);
        ASSERT_FALSE(columns.isEmpty()) << table.toStdString();
        for (const QString &c : columns) {
            if (c != QLatin1String("STD_ID")) {
                EXPECT_TRUE(columnKind(table, c).has_value()) << table.toStdString() << '.' << c.toStdString();
            }
        }
    }
}

TEST(ColumnKinds, EachColumnHasTheKindOfWhatItHolds)
{
    using K = core::ValueKind;
    const struct {
        const char *table, *column;
        K kind;
    } cases[] = {
        {"Y_2569_Std_1_Student", "IDCODE", K::NationalId},
        {"y_2569_std_3_studenteng", "license", K::StudentNumber},
        {"\"Y_2569_Std_2_Student\"", "BDate", K::Day},
        {"Y_2569_Regis", "Room01", K::Room},
        {"FrxStudent", "BMONTH", K::Month},
        {"Y_2569_Std_1_Student_Default", "YearB1", K::BuddhistYear},
        {"Y_2569_Std_2_Student", "CGPA03", K::Flag},
        {"Y_2569_Std_2_Student", "Finish", K::DateText},
        {"Y_2569_Std_2_Student", "NoBill", K::DocumentNumber},
        {"Y_2569_Std_3_Student", "nobook", K::DocumentNumber},
        {"Y_2569_Std_1_Student", "NoPP2", K::DocumentNumber},
        {"Y_2569_Std_2_Student", "leAUnit", K::Credit},
        {"Y_2569_Std_2_Edu_1A1", "SYP", K::Score},
        {"Y_2569_Std_2_Edu_1A1", "SYT1", K::FullMark},
        {"Y_2569_Std_2_Edu_1A1", "EdUnit", K::Credit},
        {"Y_2569_Std_2_Edu_1A1", "GP", K::Grade},
        {"Y_2569_Std_2_Edu_1A1", "EDCODE", K::Code},
        {"Y_2569_Std_1_Edu_00", "DESCODE", K::Code},
        {"Y_2569_Std_3_Edu_AB", "OBCODE", K::Code},
        {"Y_2569_Std_1_Edu_6A", "GPP", K::Grade},
        {"Y_2569_Std_2_Edu_AB", "GP", K::Grade},
        {"Y_2569_Std_2_Edu_1C1", "GP", K::ActivityGrade},
        {"Y_2569_Std_1_Edu_3C", "GP", K::ActivityGrade},
        {"Y_2569_Std_2_Edu_00", "GP", K::ActivityGrade},
        {"FrxGP", "GP", K::ActivityGrade},
        {"EDU", "SY1", K::Score},
        {"Y_2569_Std_2_Edu_O_NET", "SYE3", K::Score},
        {"Y_2569_Std_2_Edu_O_NET", "SYT3", K::FullMark},
        {"Std_StRoom", "CountA1", K::Number},
        {"Y_2569_Std_2_Student_SubPicture", "Pic3", K::Binary},
        {"Y_2569_Std_2_Student", "FNAME", K::LineText},
        {"Y_2569_Std_2_Student", "STMEMO", K::FreeText},
        {"Std_Station_ini", "MaSt7", K::LineText},
        {"Std_Station_ini", "MaStNAME", K::FreeText},
    };
    // Twice: the second answers are the ones kept from the first (the same column name in
    // tables of other kinds among them).
    for (const char *pass : {"judged", "kept"}) {
        for (const auto &c : cases) {
            EXPECT_EQ(columnKind(QString::fromUtf8(c.table), QLatin1String(c.column)), c.kind)
                << pass << ' ' << c.table << '.' << c.column;
        }
        for (const char *other : {"QueryExport", "Y_2569_Std_2_Unknown", "Student", "Y_2569_Std_2_Student"}) {
            EXPECT_FALSE(columnKind(QLatin1String(other), QStringLiteral("NoSuchColumn"))) << pass << ' ' << other;
        }
    }
}

namespace {

// What one path left in a column: the stored value, or the refusal that stopped it.
struct Outcome {
    QVariant stored;
    QString refusal;
};

// The text written into the column of a row through the dataset's field, as a grid or a bound
// control writes it; the row holds NULL there before.
Outcome throughDataset(db::Database &d, const QString &table, const QString &column, const QString &text)
{
    d.exec(QStringLiteral("DELETE FROM ") + db::quoteIdent(table));
    d.exec(QStringLiteral("INSERT INTO %1 (SCLINK, %2) VALUES ('00001', NULL)")
               .arg(db::quoteIdent(table), db::quoteIdent(column)));
    db::Dataset ds(d);
    ds.setTable(table);
    ds.open();
    ds.edit();
    Outcome out;
    try {
        ds.setValue(column, text);
        ds.post();
    } catch (const db::RefusedValue &e) {
        out.refusal = e.message();
        ds.cancel();
    }
    out.stored = d.scalar(QStringLiteral("SELECT %1 FROM %2").arg(db::quoteIdent(column), db::quoteIdent(table)));
    return out;
}

// The same text in a row of an import (BatchInsert).
Outcome throughImport(db::Database &d, const QString &table, const QString &column, const QString &text)
{
    d.exec(QStringLiteral("DELETE FROM ") + db::quoteIdent(table));
    Outcome out;
    try {
        db::BatchInsert add(d, table, {QStringLiteral("SCLINK"), column});
        add.add({QStringLiteral("00001"), text});
        add.flush();
    } catch (const db::RefusedValue &e) {
        out.refusal = e.message();
    }
    out.stored = d.scalar(QStringLiteral("SELECT %1 FROM %2").arg(db::quoteIdent(column), db::quoteIdent(table)));
    return out;
}

} // namespace

// Every kind's hostile texts end the same way through a grid's field write and through an import:
// stored as the kind's reader reads them, or refused with its message naming the field and the
// value, and nothing stored.
TEST(ColumnKinds, TheSameTextEndsTheSameWayThroughTheDatasetAndTheImports)
{
    db::Database d(QStringLiteral(":memory:"));
    ensureCohortTables(d, Level::B(), 2569);
    const auto student = [](const char *c) {
        return std::pair{QStringLiteral("Y_2569_Std_2_Student"), QLatin1String(c)};
    };
    const auto subject = [](const char *t, const char *c) {
        return std::pair{QStringLiteral("Y_2569_Std_2_") + QLatin1String(t), QLatin1String(c)};
    };
    const std::pair<QString, QLatin1String> columns[] = {
        student("LICENSE"),
        student("IDCODE"),
        student("BDate"),
        student("BMONTH"),
        student("BYEAR"),
        student("Room01"),
        student("CGPA01"),
        student("Finish"),
        student("No_01"),
        student("leAUnit"),
        student("FNAME"),
        student("Year01"),
        student("NoBill"),
        student("NoPP2"),
        subject("Edu_1A1", "SYP"),
        subject("Edu_1A1", "SYT1"),
        subject("Edu_1A1", "GP"),
        subject("Edu_1A1", "EdUnit"),
        subject("Edu_1C1", "GP"),
        subject("Edu_O_NET", "SYE1"),
        subject("Edu_1A1", "EDCODE"),
        subject("Edu_00", "DESCODE"),
    };
    for (const auto &[table, column] : columns) {
        const core::ValueKind kind = *columnKind(table, column);
        const bool number =
            d.scalar(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ?"), {table, QString(column)})
                .toString()
                .startsWith(QLatin1String("decimal"));
        for (const QString &text : testsupport::hostileTexts(kind)) {
            const std::string what = (QString(column) + QStringLiteral(" \"") + text + QLatin1Char('"')).toStdString();
            const core::ReadValue read = core::readValueOfKind(kind, text);
            const Outcome grid = throughDataset(d, table, column, text);
            const Outcome import = throughImport(d, table, column, text);
            if (!read.ok()) {
                EXPECT_TRUE(grid.stored.isNull()) << what;
                EXPECT_TRUE(import.stored.isNull()) << what; // no row
                EXPECT_TRUE(grid.refusal.contains(QString(column) + QStringLiteral(" \""))) << what;
                EXPECT_TRUE(grid.refusal.endsWith(read.refusal)) << what;
            } else if (read.blank) {
                // No value: NULL or an empty text, on either path.
                EXPECT_TRUE(grid.stored.toString().isEmpty()) << what;
                EXPECT_TRUE(import.stored.toString().isEmpty()) << what;
                continue;
            } else if (number) {
                EXPECT_EQ(grid.stored.toDouble(), read.number) << what;
            } else {
                EXPECT_EQ(grid.stored.toString(), read.text) << what;
            }
            EXPECT_EQ(import.refusal, grid.refusal) << what;
            EXPECT_EQ(import.stored, grid.stored) << what;
        }
    }
}
