/*
 * Runs the table engine on in-memory SQLite databases: which tables the global and cohort checks
 * make, how an older table is rebuilt to the declared columns, how cohorts are found and upgraded,
 * and whether a reading of the schema foretells the result of the cohort checks. A parameterised
 * suite compares tables with a list of expected columns on one shared database; the tests after it
 * each make their own. Many results are read back from SQLite's own catalogue, so they do not
 * depend on the engine's account of what it did.
 */
#include <gtest/gtest.h>
#include "school/TableEngine.h"
#include "core/Feedback.h"

#include <QSet>

using namespace school;

namespace {

struct ColumnInfo {
    QString name, type, dflt;
    bool pk;
};

// The columns come in the order of the table, so the first and last entries can be checked by
// place. No schema is named, so temporary tables are found as well; a table that does not exist
// gives an empty list.
QList<ColumnInfo> tableInfo(db::Database &d, const QString &table)
{
    QList<ColumnInfo> out;
    for (const QVariantList &r : d.rows(QStringLiteral("SELECT name, type, dflt_value, pk FROM pragma_table_info(?)"), {table}))
        out << ColumnInfo{r[0].toString(), r[1].toString(), r[2].isNull() ? QStringLiteral("<none>") : r[2].toString(),
                          r[3].toInt() == 1};
    return out;
}

// The columns in key order, since the leading ones decide which searches can use the index. An
// index that does not exist gives an empty list.
QStringList indexColumns(db::Database &d, const QString &index)
{
    QStringList out;
    for (const QVariantList &r : d.rows(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {index}))
        out << r[0].toString();
    return out;
}

// A column as the table must hold it: name, declared type, default ("<none>" for no default).
struct Col {
    const char *name, *type, *dflt;
};

// One expected table: the count with the first and last names fixes its outline, and cols checks
// chosen columns in full. A null index means that the table must have no index at all.
struct KindCase {
    const char *table;       // table made by the global check, the ม.1 cohort of 2567 or a work table
    int columns;             // with STD_ID
    const char *first;       // first column
    const char *lastData;    // last column before STD_ID
    const char *index;       // index name or nullptr
    const char *indexCols;   // comma-separated
    std::vector<Col> cols;   // further columns to check
    // Names that must not be there, in any letter case. Some mark the gaps in a numbered run:
    // FrxGP has Col35 and Col40 but neither Col36 nor Col39.
    std::vector<const char *> absent;
};

// The database is made once and shared by all cases through the static pointer. A case can also be
// run alone or in another order, so it must leave the tables as it found them.
class CatalogueKinds : public ::testing::TestWithParam<KindCase> {
protected:
    static void SetUpTestSuite()
    {
        d = new db::Database(QStringLiteral(":memory:"));
        ensureGlobalTables(*d);
        // The class ม.1 of 2567 belongs to the cohort named two years later, so this check makes
        // the Y_2569_Std_2_ tables that the cases list.
        checkTables(*d, CheckHeader, QStringLiteral("0"), QStringLiteral("_std_2_"),
                     cohortYearText(QStringLiteral("ม.1"), QStringLiteral("2567")));
        // Work tables go into the temporary schema of this connection, so they last as long as the
        // shared database stays open.
        makeWorkTable(*d, QStringLiteral("EDU"));
        makeWorkTable(*d, QStringLiteral("FrxGP"));
        makeWorkTable(*d, QStringLiteral("FrxStudent"));
    }
    static void TearDownTestSuite() { delete d; d = nullptr; }
    static db::Database *d;
};
db::Database *CatalogueKinds::d = nullptr;

TEST_P(CatalogueKinds, TableMatchesTheDeclaredColumns)
{
    const KindCase &c = GetParam();
    const QList<ColumnInfo> info = tableInfo(*d, QString::fromUtf8(c.table));
    // Stops the case here on a wrong count, because the lines below take entries by position.
    ASSERT_EQ(info.size(), c.columns) << c.table;
    EXPECT_EQ(info.first().name, QLatin1String(c.first));
    // STD_ID comes last, so the last data column is one before it: in Std_Startup_set, with 4
    // columns, that is info[2], St.
    EXPECT_EQ(info[info.size() - 2].name, QLatin1String(c.lastData));
    EXPECT_EQ(info.last().name, QStringLiteral("STD_ID"));
    EXPECT_EQ(info.last().type.toUpper(), QStringLiteral("INTEGER"));
    EXPECT_TRUE(info.last().pk);
    // Lower-cased because SQLite takes column names that differ only in ASCII letter case as the
    // same. The set also serves the search for absent columns below.
    QSet<QString> names;
    for (const ColumnInfo &i : info)
        names.insert(i.name.toLower());
    EXPECT_EQ(names.size(), info.size()) << "duplicate column in " << c.table;
    for (const Col &col : c.cols) {
        auto it = std::find_if(info.begin(), info.end(), [&](const ColumnInfo &i) { return i.name == QLatin1String(col.name); });
        ASSERT_NE(it, info.end()) << c.table << " lacks " << col.name;
        // The type is compared without regard to letter case, the default exactly, since its text
        // is a value.
        EXPECT_EQ(it->type.toLower(), QString::fromUtf8(col.type).toLower()) << col.name;
        EXPECT_EQ(it->dflt, QString::fromUtf8(col.dflt)) << col.name;
    }
    for (const char *a : c.absent)
        EXPECT_FALSE(names.contains(QString::fromLatin1(a).toLower())) << a;
    // a table made from the catalogue is up to date: the structure upgrade leaves it in place
    const QString table = QString::fromUtf8(c.table);
    // sqlite_master covers the main schema only, so the temporary work tables give no entry and
    // skip the upgrade step. The rowid stands for the table's identity: a table dropped and made
    // again is entered anew.
    const auto entry = d->rows(QStringLiteral("SELECT rowid FROM sqlite_master WHERE name = ?"), {table});
    if (!entry.isEmpty()) {
        // The kind is found by its shape: the listed columns plus STD_ID must give the table's
        // count, and the first names must agree. A table with 146 columns thus fits a kind that
        // lists 145.
        for (TableKind k : allTableKinds())
            if (tableSpec(k).columns.size() + 1 == info.size() && tableSpec(k).columns.first().name == info.first().name)
                makeTable(*d, k, table, Mode::Modi);
        EXPECT_EQ(d->rows(QStringLiteral("SELECT rowid FROM sqlite_master WHERE name = ?"), {table}), entry);
    }
    if (c.index) {
        EXPECT_EQ(indexColumns(*d, QString::fromUtf8(c.index)).join(QLatin1Char(',')), QLatin1String(c.indexCols));
    } else {
        // The names are compared in upper case because = on text minds letter case. An INTEGER
        // PRIMARY KEY makes no index of its own, so the count can really be 0.
        EXPECT_EQ(d->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND upper(tbl_name)=upper(?)"),
                            {QString::fromUtf8(c.table)}).toInt(), 0);
    }
}

// Tables of the same shape appear more than once under different names, since the index name
// follows the table name. Edu_00 and Edu_AB share 38 columns and an index without SCLINK, while
// Edu_1A1 and Edu_3C2 have 31 columns and SCLINK second in the index.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, CatalogueKinds,
    ::testing::Values(
        KindCase{"Std_Startup_set", 4, "ZoneForm", "St", nullptr, nullptr,
                 {{"BillMode", "varchar(100)", "<none>"}}, {}},
        KindCase{"Std_Station_Ini", 81, "MaStCODE", "set_ctc_Year_Term", nullptr, nullptr,
                 {{"MaStCODE", "varchar(10)", "<none>"}, {"MaStNAME", "Blob", "<none>"},
                  {"MaSt12", "varchar(100)", "<none>"}, {"SC_Type", "varchar(100)", "'Normal'"},
                  {"AnuB2", "varchar(100)", "'อ.2'"}, {"Mess_sy4", "varchar(100)", "'ปลายภาค'"},
                  {"Mess_C_syT", "varchar(100)", "'รวม'"}, {"MaStLogo", "MEDIUMBLOB", "<none>"},
                  {"set_TimeTable_Start", "varchar(100)", "'8:30'"}, {"set_SYT_Decimal", "varchar(4)", "'0'"},
                  {"set_good_Edu_A", "varchar(1)", "'1'"}, {"set_good_Edu_B", "varchar(1)", "'0'"}},
                 {}},
        KindCase{"Std_Option_Ini", 3, "ZoneForm", "Option_Desc", nullptr, nullptr, {}, {}},
        KindCase{"Std_System_Form", 6, "FormCODE", "formData", nullptr, nullptr,
                 {{"FormDESC", "text", "<none>"}, {"formData", "MEDIUMBLOB", "<none>"}}, {}},
        KindCase{"Std_StRoom", 16, "Count01", "CountC3", nullptr, nullptr,
                 {{"CountA6", "decimal(5,0)", "0"}, {"CountB1", "decimal(5,0)", "0"}}, {}},
        KindCase{"Std_Regis_Surname", 4, "Number", "surname", nullptr, nullptr,
                 {{"surcode", "varchar(10)", "<none>"}, {"surname", "varchar(200)", "<none>"}}, {}},
        KindCase{"EDU", 29, "SCLINK", "GP", nullptr, nullptr,
                 {{"CalNAME", "varchar(160)", "NULL"}, {"Room", "varchar(5)", "NULL"}, {"No", "decimal(18,2)", "0"},
                  {"EdUnit", "decimal(7,2)", "0"}},
                 {"GPSTR"}},
        KindCase{"FrxGP", 173, "SCLINK", "EduAV", nullptr, nullptr,
                 {{"Col35", "varchar(80)", "NULL"}, {"Col40", "varchar(80)", "NULL"}, {"Col50", "varchar(80)", "NULL"},
                  {"Co089", "varchar(10)", "NULL"}, {"Edu11", "decimal(7,2)", "0"}, {"EduSum", "decimal(9,2)", "0"}},
                 {"Col36", "Col39", "Col60", "Co090"}},
        KindCase{"FrxStudent", 146, "PLLINK", "QU62", "FrxStudent_index", "PLLINK,SCLINK,LICENSE,IDCODE",
                 {}, {}},
        KindCase{"Y_2569_Std_2_Student", 146, "PLLINK", "QU62", "Y_2569_Std_2_Student_index",
                 "PLLINK,SCLINK,LICENSE,IDCODE",
                 {{"SCYEAR", "varchar(4)", "NULL"}, {"NoPage", "decimal(5,0)", "0"}, {"No_B1", "decimal(18,2)", "0"},
                  {"YearB3", "varchar(10)", "NULL"}, {"CGPA01", "Boolean", "false"}, {"PGPA06", "Boolean", "false"},
                  {"IDCODE", "varchar(40)", "NULL"}, {"MAdd3", "varchar(80)", "NULL"}, {"leAPass", "decimal(5,2)", "0"},
                  {"QuSUCCESS", "varchar(30)", "NULL"}, {"LeGP", "decimal(7,2)", "0"}, {"PP7FDate", "varchar(60)", "NULL"},
                  {"STMEMO", "varchar(100)", "NULL"}, {"STUDY", "text", "<none>"}, {"MEMO", "text", "<none>"},
                  {"AN62", "decimal(7,2)", "NULL"}},
                 {"AN13", "Col00"}},
        KindCase{"Y_2569_Std_2_Student_Default", 146, "PLLINK", "QU62", "Y_2569_Std_2_Student_Default_index",
                 "PLLINK,SCLINK,LICENSE,IDCODE", {}, {}},
        KindCase{"Y_2569_Std_2_StudentEng", 146, "PLLINK", "QU62", "Y_2569_Std_2_StudentEng_index",
                 "PLLINK,SCLINK,LICENSE,IDCODE", {}, {}},
        KindCase{"Y_2569_Std_2_Student_SubPicture", 11, "SCLINK", "Pic6", "Y_2569_Std_2_Student_SubPicture_index",
                 "SCLINK", {{"SCLINK", "Varchar(20)", "<none>"}, {"PicB1", "MEDIUMBLOB", "<none>"}}, {}},
        KindCase{"Y_2569_Std_2_Edu_O_NET", 47, "SCLINK", "SYE10", "Y_2569_Std_2_Edu_O_NET_Index", "SCLINK",
                 {{"EDCODE1", "varchar(20)", "NULL"}, {"DEST5", "varchar(50)", "NULL"}, {"SYT10", "varchar(7)", "NULL"}},
                 {}},
        KindCase{"Y_2569_Std_2_Edu_Plan", 4, "PLLINK", "DESE", "Y_2569_Std_2_Edu_Plan_Index", "PLLINK", {}, {}},
        KindCase{"Y_2569_Std_2_Edu_00", 38, "Status", "GPSTR", "Y_2569_Std_2_Edu_00_Index", "PLLINK,Status,EduSort,EDCODE",
                 {{"SGP0", "decimal(7,2)", "0"}, {"SGP8", "decimal(7,2)", "0"}, {"Term", "varchar(2)", "NULL"}},
                 {"GPP", "GPS"}},
        KindCase{"Y_2569_Std_2_Edu_AB", 38, "Status", "GPSTR", "Y_2569_Std_2_Edu_AB_Index", "PLLINK,Status,EduSort,EDCODE",
                 {}, {}},
        KindCase{"Y_2569_Std_2_Edu_1A1", 31, "Status", "GPSTR", "Y_2569_Std_2_Edu_1A1_Index",
                 "PLLINK,SCLINK,Status,EduSort,EDCODE",
                 {{"Class", "varchar(10)", "NULL"}, {"SYE", "decimal(7,2)", "0"}, {"GPP", "varchar(5)", "NULL"}}, {"SGP0"}},
        KindCase{"Y_2569_Std_2_Edu_3C2", 31, "Status", "GPSTR", "Y_2569_Std_2_Edu_3C2_Index",
                 "PLLINK,SCLINK,Status,EduSort,EDCODE", {}, {}}),
    [](const ::testing::TestParamInfo<KindCase> &info) {
        // gtest wants test names of letters and digits and advises against underscores, so
        // Y_2569_Std_2_Edu_00 becomes Y2569Std2Edu00. The names must still differ once the
        // underscores are gone.
        QString n = QString::fromUtf8(info.param.table);
        n.remove(QLatin1Char('_'));
        return n.toStdString();
    });

} // namespace

TEST(TableEngine, GlobalAndOneCohortGiveExactlyTheirTables)
{
    db::Database d(QStringLiteral(":memory:"));
    ensureGlobalTables(d);
    checkTables(d, CheckHeader, QStringLiteral("0"), QStringLiteral("_std_2_"), QStringLiteral("2569"));
    QStringList names;
    // Leaves out SQLite's own tables, such as sqlite_sequence, which comes with AUTOINCREMENT.
    for (const QString &t : d.tables())
        if (!t.startsWith(QLatin1String("sqlite_")))
            names << t.toLower();
    names.sort();
    // Six global tables and the 20 of one cohort, 26 in all. The lists are compared whole, so a
    // surplus table fails the test just as a missing one does.
    QStringList expected = {QStringLiteral("std_station_ini"), QStringLiteral("std_stroom"), QStringLiteral("std_option_ini"),
                            QStringLiteral("std_startup_set"), QStringLiteral("std_system_form"),
                            QStringLiteral("std_regis_surname")};
    for (const char *s : {"Student", "Student_SubPicture", "Student_Default", "StudentEng", "Edu_O_NET", "Edu_Plan",
                          "Edu_00", "Edu_1A1", "Edu_1A2", "Edu_2A1", "Edu_2A2", "Edu_3A1", "Edu_3A2", "Edu_AB", "Edu_1C1",
                          "Edu_1C2", "Edu_2C1", "Edu_2C2", "Edu_3C1", "Edu_3C2"})
        expected << (QStringLiteral("y_2569_std_2_") + QLatin1String(s)).toLower();
    expected.sort();
    EXPECT_EQ(names, expected);
}

TEST(TableEngine, ChecksThatFindEverythingChangeNothing)
{
    db::Database d(QStringLiteral(":memory:"));
    ensureGlobalTables(d);
    ensureCohortTables(d, Level::A(), 2572);
    const auto schema = [&] { return d.rows(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")); };
    const auto before = schema();
    // total_changes() counts the rows inserted, updated or deleted since the connection was
    // opened. An equal count afterwards shows that no row was written, not even with the value it
    // already had.
    const int changes = d.scalar(QStringLiteral("SELECT total_changes()")).toInt();
    ensureGlobalTables(d);
    // The group and the mode word come in other letter cases here and below, and must still find
    // the existing tables instead of making new ones.
    checkTables(d, CheckHeader, QStringLiteral("0"), QStringLiteral("_Std_1_"), QStringLiteral("2572"));
    checkTables(d, IndexHeader, QStringLiteral("index"), QStringLiteral("_STD_1_"), QStringLiteral("2572"));
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT total_changes()")).toInt(), changes);

    // a group that names nothing makes nothing, but still shows and closes its window
    struct Recorder : core::Progress {
        void begin(const QString &c, int m) override { log << QStringLiteral("begin %1 %2").arg(c).arg(m); }
        void end() override { log << QStringLiteral("end"); }
        QStringList log;
    } rec;
    checkTables(d, CheckHeader, QStringLiteral("0"), QStringLiteral("_std_4_"), QStringLiteral("2572"), &rec);
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(rec.log, QStringList({QStringLiteral("begin กำลังตรวจสอบแฟ้มข้อมูล 14"), QStringLiteral("end")}));
}

TEST(TableEngine, ProgressNamesEachCohortTable)
{
    struct Recorder : core::Progress {
        void setCaption(const QString &c) override { captions << c; }
        void setValue(int v) override { maxValue = std::max(maxValue, v); }
        QStringList captions;
        int maxValue = 0;
    } rec;
    db::Database d(QStringLiteral(":memory:"));
    ensureCohortTables(d, Level::C(), 2569, Mode::Check, &rec);
    // Twenty captions but a highest value of 14: each table is named, yet the bar does not advance
    // by one for each of them.
    ASSERT_EQ(rec.captions.size(), 20);
    // The caption is the table's name without its leading "Y_".
    EXPECT_EQ(rec.captions.first(), QStringLiteral("2569_Std_3_Student"));
    EXPECT_EQ(rec.captions.last(), QStringLiteral("2569_Std_3_Edu_3C2"));
    EXPECT_EQ(rec.maxValue, 14);
}

TEST(TableEngine, ModiKeepsValuesAddsDefaultsAndRenumbers)
{
    db::Database d(QStringLiteral(":memory:"));
    const QString t = QStringLiteral("Y_2561_Std_1_Student");
    // an older student table: lower-case spelling of SCLINK, no NoPage / CGPA01 / DEST, an extra column
    d.execScript(QStringLiteral(
        "CREATE TABLE Y_2561_Std_1_Student (PLLINK varchar(20), sclink varchar(20), FNAME varchar(80), "
        "OldCol varchar(10), LeTGP decimal(7,2), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
        "INSERT INTO Y_2561_Std_1_Student VALUES ('0001', '00007', 'สมชาย', 'x', 3.25, 5);"
        "INSERT INTO Y_2561_Std_1_Student VALUES ('0002', '00003', 'สมหญิง', 'y', NULL, 9);"
        "INSERT INTO Y_2561_Std_1_Student VALUES ('0001', '00012', 'ก''ข', 'z', 1.5, 12);"));
    // The name is given with a small "std" while the table has "Std"; the upgrade must find it all
    // the same and keep the table's own spelling.
    makeTable(d, TableKind::Student, QStringLiteral("Y_2561_std_1_Student"), QStringLiteral("Modi"));

    const QStringList cols = d.columns(t);
    ASSERT_EQ(cols.size(), 146);
    EXPECT_EQ(cols.at(1), QStringLiteral("DEST"));
    EXPECT_EQ(cols.at(4), QStringLiteral("SCLINK")); // the list's spelling wins
    EXPECT_FALSE(cols.contains(QStringLiteral("OldCol")));
    EXPECT_EQ(d.tables().filter(QStringLiteral("2561"), Qt::CaseInsensitive), QStringList{t}); // spelling kept, no _tmp left

    const auto rows = d.rows(QStringLiteral("SELECT STD_ID, PLLINK, SCLINK, FNAME, LeTGP, DEST, NoPage, CGPA01 FROM ") + t);
    ASSERT_EQ(rows.size(), 3);
    // The ids 5, 9 and 12 become 1, 2 and 3 in the same order. The added NoPage and CGPA01 take
    // their defaults, 0 and false, which reads as 0; the NULL already in LeTGP stays NULL, and the
    // quote in ก'ข survives the copying.
    const QList<QVariantList> expected = {
        {1, QStringLiteral("0001"), QStringLiteral("00007"), QStringLiteral("สมชาย"), 3.25, QVariant(), 0, 0},
        {2, QStringLiteral("0002"), QStringLiteral("00003"), QStringLiteral("สมหญิง"), QVariant(), QVariant(), 0, 0},
        {3, QStringLiteral("0001"), QStringLiteral("00012"), QStringLiteral("ก'ข"), 1.5, QVariant(), 0, 0},
    };
    // Values are compared as text, so a NULL and an empty string count as equal here.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < expected[r].size(); ++c)
            EXPECT_EQ(rows[r][c].toString(), expected[r][c].toString()) << "row " << r << " column " << c;
    // The rebuilt table must have its index again, because dropping a table drops its indexes too.
    EXPECT_TRUE(hasIndex(d, t, t + QStringLiteral("_index")));
}

TEST(TableEngine, FailedModiLeavesOldTableAndData)
{
    db::Database d(QStringLiteral(":memory:"));
    d.execScript(QStringLiteral(
        "CREATE TABLE Y_2561_Std_2_Edu_00 (EDCODE varchar(20), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO Y_2561_Std_2_Edu_00 (EDCODE) SELECT printf('ท%05d', i) FROM n;"));
    // Both are functions so that the same reading can be taken again after each attempt and
    // compared with the first.
    const auto schema = [&] { return d.rows(QStringLiteral("SELECT name, sql FROM sqlite_master ORDER BY name")); };
    const auto data = [&] { return d.rows(QStringLiteral("SELECT * FROM Y_2561_Std_2_Edu_00 ORDER BY STD_ID")); };
    const auto before = schema();
    const auto rows = data();
    // the wider rows of the new table no longer fit: the copy back fails after the old table was dropped
    const int pages = d.scalar(QStringLiteral("PRAGMA page_count")).toInt();
    // Two more pages are all the database may grow by, far too few for 3000 rows of the wider
    // table, so SQLite reports it as full.
    d.scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
    EXPECT_THROW(makeTable(d, TableKind::Group, QStringLiteral("Y_2561_Std_2_Edu_00"), Mode::Modi), db::Error);
    // The old table was already dropped when the copy failed, so its definition and rows can come
    // back only if the whole rebuild is rolled back as one.
    EXPECT_EQ(schema(), before);
    EXPECT_EQ(data(), rows);
    // The temporary schema is empty too: no helper copy of the rows is left behind.
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master")).toInt(), 0);

    // With the limit raised the same call succeeds, which shows that the failed attempt left
    // nothing in its way.
    d.scalar(QStringLiteral("PRAGMA max_page_count = 1000000"));
    makeTable(d, TableKind::Group, QStringLiteral("Y_2561_Std_2_Edu_00"), Mode::Modi);
    EXPECT_EQ(d.columns(QStringLiteral("Y_2561_Std_2_Edu_00")).size(), 38);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM Y_2561_Std_2_Edu_00")).toInt(), 3000);

    // no column in common: refused, nothing changed
    d.execScript(QStringLiteral("CREATE TABLE Y_2561_Std_2_Edu_AB (Foo text, STD_ID INTEGER PRIMARY KEY); "
                                "INSERT INTO Y_2561_Std_2_Edu_AB (Foo) VALUES ('k')"));
    const auto before2 = schema();
    // Foo is not among the declared columns, so a rebuild would lose all the data. Sharing STD_ID
    // alone is not enough for the upgrade to go ahead.
    EXPECT_THROW(makeTable(d, TableKind::Group, QStringLiteral("Y_2561_Std_2_Edu_AB"), Mode::Modi), db::Error);
    EXPECT_EQ(schema(), before2);
}

TEST(TableEngine, ModiOnAnUpToDateTableOnlyRenumbers)
{
    db::Database d(QStringLiteral(":memory:"));
    ensureCohortTables(d, Level::A(), 2567);
    const QString t = QStringLiteral("Y_2567_Std_1_Edu_Plan");
    // The ids are out of order and have gaps, so the result tells numbering by old id from
    // numbering by order of insertion.
    d.exec(QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (STD_ID, PLLINK) VALUES (4, '0001'), (2, '0002'), (9, '0003')"));
    const auto entry = d.rows(QStringLiteral("SELECT rowid, sql FROM sqlite_master WHERE name = ?"), {t});
    makeTable(d, TableKind::Plan, t, Mode::Modi);
    // The rows are numbered by their old ids: 2 becomes 1, 4 becomes 2 and 9 becomes 3, each
    // keeping its PLLINK.
    EXPECT_EQ(d.rows(QStringLiteral("SELECT STD_ID, PLLINK FROM ") + t + QStringLiteral(" ORDER BY STD_ID")),
              (QList<QVariantList>{{1, QStringLiteral("0002")}, {2, QStringLiteral("0001")}, {3, QStringLiteral("0003")}}));
    EXPECT_EQ(d.rows(QStringLiteral("SELECT rowid, sql FROM sqlite_master WHERE name = ?"), {t}), entry); // not made again
    EXPECT_TRUE(hasIndex(d, t, t + QStringLiteral("_Index")));
}

TEST(TableEngine, ModesOnMissingTablesAndTemp)
{
    db::Database d(QStringLiteral(":memory:"));
    // On a missing table each of these modes makes the table together with its index.
    for (const char *mode : {"INDEX", "Modi", "0", "2"}) {
        const QString t = QStringLiteral("Y_2570_Std_1_Student_") + QLatin1String(mode);
        makeTable(d, TableKind::Photo, t, QString::fromLatin1(mode));
        EXPECT_TRUE(hasTable(d, t.toUpper())) << mode;
        EXPECT_TRUE(hasIndex(d, t, t + QStringLiteral("_index"))) << mode;
        // hasTable finds a table in any letter case, but hasIndex wants the table's name as it is
        // spelled, so the upper-case name finds nothing.
        EXPECT_FALSE(hasIndex(d, t.toUpper(), t + QStringLiteral("_index"))) << mode;
    }

    // a regular table of the same name survives two "Temp" makes; the temporary one is empty
    d.execScript(QStringLiteral("CREATE TABLE FrxGP (keep text); INSERT INTO FrxGP VALUES ('mine')"));
    makeWorkTable(d, QStringLiteral("FrxGP"));
    // The schema is named because a plain FrxGP would mean the temporary table, which hides the
    // one in main. The row is there to show that the next make empties the table.
    d.exec(QStringLiteral("INSERT INTO temp.FrxGP (SCLINK) VALUES ('00001')"));
    // Small letters mean the same work table: it replaces the first one, so the count below stays
    // at one.
    makeWorkTable(d, QStringLiteral("frxgp"));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM temp.FrxGP")).toInt(), 0);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT keep FROM main.FrxGP")).toString(), QStringLiteral("mine"));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type='table' AND name NOT LIKE 'sqlite%'")).toInt(), 1);
    // A name that is no known work table is refused with an error.
    EXPECT_THROW(makeWorkTable(d, QStringLiteral("NoSuchWork")), db::Error);
}

TEST(TableEngine, CohortDiscoveryMatchesYearByYearWalk)
{
    db::Database d(QStringLiteral(":memory:"));
    ensureCohortTables(d, Level::A(), 2561);
    ensureCohortTables(d, Level::B(), 2561);
    ensureCohortTables(d, Level::C(), 2566);
    ensureCohortTables(d, Level::A(), 2539); // outside the walked years
    // Only the first of these counts, as letter case does not matter and 2640 is the last year
    // walked. The others fail by one thing each: the year 2641, the level code 4, the ending Eng,
    // the ending _x and a year that is no number.
    d.execScript(QStringLiteral("CREATE TABLE y_2640_STD_3_student (a); CREATE TABLE Y_2641_Std_1_Student (a);"
                                "CREATE TABLE Y_2562_Std_4_Student (a); CREATE TABLE Y_2563_Std_1_StudentEng (a);"
                                "CREATE TABLE Y_2564_Std_1_Student_x (a); CREATE TABLE Y_25a5_Std_1_Student (a);"));
    // The plain way as a yardstick: ask for each year from 2540 to 2640 and each level whether the
    // student table is there. findCohorts must give the same list in the same order, by year and
    // then by level.
    QList<CohortRef> walked;
    for (int y = 2540; y <= 2640; ++y)
        for (const Level *l : Level::all())
            if (hasTable(d, QStringLiteral("Y_%1_std_%2_Student").arg(y).arg(l->code())))
                walked << CohortRef{y, l};
    const QList<CohortRef> found = findCohorts(d);
    EXPECT_EQ(found, walked);
    // These are 2561 with levels A and B, 2566 with C and 2640 with C.
    ASSERT_EQ(found.size(), 4);
    EXPECT_EQ(found[0], (CohortRef{2561, &Level::A()}));
    EXPECT_EQ(found[3], (CohortRef{2640, &Level::C()}));
}

TEST(TableEngine, UpgradeRebuildsFoundCohortsOnly)
{
    db::Database d(QStringLiteral(":memory:"));
    ensureGlobalTables(d);
    // Two data columns and the id, far fewer than declared, so a rebuild shows in the column
    // count.
    const char *old = "(SCLINK varchar(20), FNAME varchar(80), STD_ID INTEGER PRIMARY KEY AUTOINCREMENT)";
    d.execScript(QStringLiteral("CREATE TABLE Y_2561_Std_1_Student ") + QLatin1String(old));
    d.execScript(QStringLiteral("CREATE TABLE Y_2539_Std_1_Student ") + QLatin1String(old));
    d.exec(QStringLiteral("INSERT INTO Y_2561_Std_1_Student (SCLINK, FNAME) VALUES ('00001', 'ก')"));
    // the school record lacks a column: the upgrade adds it with its default and keeps the name
    d.execScript(QStringLiteral("ALTER TABLE Std_Station_Ini DROP COLUMN SC_Type"));
    // The name column is a blob; control bytes in the value show whether the upgrade carries it
    // over byte for byte. The length 8 is the two control bytes and the six letters.
    d.exec(QStringLiteral("INSERT INTO Std_Station_Ini (MaStNAME) VALUES (?)"), {QByteArray("\x01\x02secret", 8)});

    upgradeStructure(d);
    EXPECT_EQ(d.columns(QStringLiteral("Y_2561_Std_1_Student")).size(), 146);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT FNAME FROM Y_2561_Std_1_Student WHERE SCLINK='00001'")).toString(), QStringLiteral("ก"));
    // The upgrade also makes the tables that a found cohort lacks, not just the student table.
    EXPECT_TRUE(hasTable(d, QStringLiteral("Y_2561_Std_1_Edu_6C")));
    // 2539 lies before the years in which cohorts are looked for, so its table keeps its three
    // columns and gets no companions.
    EXPECT_EQ(d.columns(QStringLiteral("Y_2539_Std_1_Student")).size(), 3);
    EXPECT_FALSE(hasTable(d, QStringLiteral("Y_2539_Std_1_Edu_6C")));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT SC_Type FROM Std_Station_Ini")).toString(), QStringLiteral("Normal"));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT MaStNAME FROM Std_Station_Ini")).toByteArray(), QByteArray("\x01\x02secret", 8));
}

// The English particulars are read by SCLINK on every move of the class list: whatever makes or
// checks the cohort's tables leaves them an index that such a read uses, also on a file made
// before the index (under its own spelling) and after an upgrade rebuilt the table.
TEST(TableEngine, StudentEngReadsBySclinkThroughAnIndex)
{
    struct Case {
        const char *mode;
        bool olderFile; // the table was there without the index
        const char *spelling;
    };
    for (const Case &c :
         {Case{"0", false, "Y_2569_Std_2_StudentEng"}, Case{"0", true, "y_2569_std_2_studenteng"},
          Case{"Modi", true, "Y_2569_Std_2_StudentEng"}, Case{"INDEX", true, "Y_2569_Std_2_StudentEng"}}) {
        SCOPED_TRACE(std::string(c.mode) + (c.olderFile ? " older file " : " new file ") + c.spelling);
        db::Database d(QStringLiteral(":memory:"));
        const QString t = QString::fromLatin1(c.spelling);
        if (c.olderFile) {
            // Made directly as a Student table, so it stands there with data but without the
            // SCLINK index that the cohort check has to add.
            makeTable(d, TableKind::Student, t, Mode::Check);
            d.exec(QStringLiteral("INSERT INTO %1 (SCLINK, FNAME) VALUES ('00007', 'สมชาย')").arg(t));
        }
        checkTables(d, CheckHeader, QString::fromLatin1(c.mode), QStringLiteral("_std_2_"), QStringLiteral("2569"));
        EXPECT_EQ(indexColumns(d, t + QStringLiteral("_SCLINK")), QStringList{QStringLiteral("SCLINK")});
        // The fourth column of a query plan row is its text, which names the index used. value()
        // gives an empty result if a row or column is missing, so the test fails with a message
        // instead of reading past the end.
        const QString plan = d.rows(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1 WHERE SCLINK = ?").arg(t),
                                    {QStringLiteral("00007")})
                                 .value(0)
                                 .value(3)
                                 .toString();
        // The table's main index starts with PLLINK and cannot serve a search by SCLINK alone.
        // contains() minds letter case, so the index must also carry the table's own spelling.
        EXPECT_TRUE(plan.contains(t + QStringLiteral("_SCLINK"))) << plan.toStdString();
        if (c.olderFile) {
            EXPECT_EQ(d.scalar(QStringLiteral("SELECT FNAME FROM %1 WHERE SCLINK = '00007'").arg(t)).toString(),
                      QStringLiteral("สมชาย"));
        }
    }
}

namespace {

// Whether the cohorts' own check, run as the restore would run it, ends without an error; what
// it makes is undone.
bool cohortChecksPass(db::Database &d, QString &error)
{
    // Never committed, so leaving the function by either return undoes the tables made so far. It
    // stands outside the try block to cover the failing path as well.
    db::Transaction undo(d);
    try {
        for (const CohortRef &c : findCohorts(d))
            ensureCohortTables(d, *c.level, c.year);
    } catch (const db::Error &e) {
        error = e.message();
        return false;
    }
    return true;
}

} // namespace

// The reading of the schema must never say "passes" where the check itself fails, and must say
// so for the schools a restore meets (a school made by the program, a school whose cohorts lack
// most tables), or it saves nothing.
TEST(TableEngine, SchemaReadingTellsWhenTheCohortChecksPass)
{
    // passes and told differ in the last case alone: the check succeeds with the trigger there,
    // but the reading says no. That is the allowed side to err on, as it claims no success that
    // the check would not have.
    const struct {
        const char *name;
        const char *schema; // over a program-made ม.1 cohort of 2566 and a bare ม.2 cohort of 2567
        bool passes;        // the check itself
        bool told;          // the schema reading says it passes
    } cases[] = {
        {"program-made and bare cohorts", "", true, true},
        {"a cohort's table in other letters", "CREATE TABLE y_2567_std_2_edu_plan (SCLINK, STD_ID INTEGER PRIMARY KEY)",
         true, true},
        {"a view where a table is missing",
         "CREATE VIEW y_2567_std_2_student_subpicture AS SELECT * FROM Y_2567_Std_2_Student", false, false},
        {"an index where a table is missing", "CREATE INDEX \"Y_2567_STD_2_EDU_O_NET\" ON Y_2567_Std_2_Student(SCLINK)",
         false, false},
        {"a view with a letter SQLite does not fold", "CREATE VIEW \"Y_2567_\u017Ftd_2_Edu_00\" AS SELECT 1", true,
         true},
        {"a table named as an index the check makes", "CREATE TABLE Y_2567_Std_2_StudentEng_SCLINK (x)", true, true},
        {"a trigger named as a missing table",
         "CREATE TRIGGER Y_2567_Std_2_Edu_AB AFTER INSERT ON Y_2567_Std_2_Student BEGIN SELECT 1; END", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::Database d(QStringLiteral(":memory:"));
        // Two cohorts: level A of 2566 with all its tables, and one of 2567 with nothing but a
        // two-column student table, for which the check has to make the rest.
        ensureCohortTables(d, Level::A(), 2566);
        d.execScript(QStringLiteral("CREATE TABLE Y_2567_Std_2_Student (SCLINK varchar(20), STD_ID INTEGER PRIMARY KEY "
                                    "AUTOINCREMENT)"));
        // SQLite keeps tables, views and indexes under one set of names, so a view or an index can
        // block the making of a table. Triggers have names of their own and do not.
        if (*c.schema)
            d.execScript(QString::fromUtf8(c.schema));
        const QList<CohortRef> cohorts = findCohorts(d);
        // The added object must not be taken for a cohort, or the two answers below would be about
        // something else.
        ASSERT_EQ(cohorts.size(), 2);
        const int before = d.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt();
        // Asked before the check runs, while the missing tables are still missing; the count of
        // catalogue entries shows that asking made nothing.
        const bool told = cohortChecksWouldPass(d, cohorts);
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master")).toInt(), before); // nothing made
        QString error;
        const bool passes = cohortChecksPass(d, error);
        EXPECT_EQ(passes, c.passes) << error.toStdString();
        EXPECT_EQ(told, c.told);
        // States the rule apart from the expected values above, so that a wrong entry in the list
        // of cases cannot excuse a false "passes".
        EXPECT_FALSE(told && !passes) << "told it passes where the check fails: " << error.toStdString();
    }
}
