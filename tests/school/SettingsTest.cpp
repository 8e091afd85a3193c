/*
 * Checks the settings store in Std_Startup_set and the reading of numbers from it. A setting is
 * found by two keys, ZoneForm and BillMode, and its text stands in St; a pair without a row reads
 * as the word "Nil". writeSetting updates the row of a pair or adds one, and settingNumber and
 * settingWholeNumber turn the text that readSetting returns into numbers.
 */
#include <gtest/gtest.h>
#include "school/Settings.h"
#include "school/TableEngine.h"

using namespace school;

namespace {
// gtest builds a new fixture for each test, so every test begins with its own database and no
// settings in it.
struct SettingsDb : ::testing::Test {
    void SetUp() override { ensureStartupTables(d); }
    int rows() { return d.scalar(QStringLiteral("SELECT count(*) FROM Std_Startup_set")).toInt(); }
    db::Database d{QStringLiteral(":memory:")};
};
} // namespace

TEST_F(SettingsDb, NilRuleTrimmingAndCase)
{
    EXPECT_EQ(readSetting(d, QStringLiteral("StartYear"), QStringLiteral("StartYear")), QStringLiteral("Nil"));
    // Both keys are trimmed on writing and on reading, so these spellings meet in the row
    // StartYear|StartYear. Letter case does count: "startyear" is another setting and still unset.
    writeSetting(d, QStringLiteral(" StartYear "), QStringLiteral("StartYear  "), QStringLiteral("2567"));
    EXPECT_EQ(readSetting(d, QStringLiteral("StartYear"), QStringLiteral(" StartYear")), QStringLiteral("2567"));
    EXPECT_EQ(readSetting(d, QStringLiteral("startyear"), QStringLiteral("StartYear")), QStringLiteral("Nil"));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT ZoneForm || '|' || BillMode FROM Std_Startup_set")).toString(),
              QStringLiteral("StartYear|StartYear"));

    // A second write to the same pair updates its row; the count stays at 1.
    writeSetting(d, QStringLiteral("StartYear"), QStringLiteral("StartYear"), QStringLiteral("2568"));
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(readSetting(d, QStringLiteral("StartYear"), QStringLiteral("StartYear")), QStringLiteral("2568"));

    const struct { const char *value, *reads; } values[] = {
        {"  ค่า มีช่องว่าง ", "  ค่า มีช่องว่าง "}, // blanks of the value are kept
        {"", ""},                                  // the empty text is not "Nil"
        {"Nil", "Nil"},                            // writing "Nil" reads as unset
        {"O'Brien; DROP TABLE x", "O'Brien; DROP TABLE x"},
    };
    for (const auto &v : values) {
        // The keys stay the same, so each value also has to replace the one before it.
        writeSetting(d, QStringLiteral("SetFrom_2_A"), QStringLiteral("K"), QString::fromUtf8(v.value));
        EXPECT_EQ(readSetting(d, QStringLiteral("SetFrom_2_A"), QStringLiteral("K")), QString::fromUtf8(v.reads));
    }
    // A row that exists with NULL in St reads as empty text; "Nil" is the answer for a missing
    // row.
    d.exec(QStringLiteral("INSERT INTO Std_Startup_set (ZoneForm, BillMode, St) VALUES ('Z', 'N', NULL)"));
    EXPECT_EQ(readSetting(d, QStringLiteral("Z"), QStringLiteral("N")), QString());
}

TEST_F(SettingsDb, DuplicateRowsFirstAnswersAndIsUpdated)
{
    d.execScript(QStringLiteral("INSERT INTO Std_Startup_set (ZoneForm, BillMode, St) VALUES ('Backup', 'StrPath', 'a');"
                                "INSERT INTO Std_Startup_set (ZoneForm, BillMode, St) VALUES ('Backup', 'StrPath', 'b');"));
    // Of two rows with the same keys the one with the lower STD_ID is read and written: "a"
    // becomes "c", while "b" stays untouched.
    EXPECT_EQ(readSetting(d, QStringLiteral("Backup"), QStringLiteral("StrPath")), QStringLiteral("a"));
    writeSetting(d, QStringLiteral("Backup"), QStringLiteral("StrPath"), QStringLiteral("c"));
    EXPECT_EQ(d.rows(QStringLiteral("SELECT St FROM Std_Startup_set ORDER BY STD_ID")),
              (QList<QVariantList>{{QStringLiteral("c")}, {QStringLiteral("b")}}));
    // Nothing is stored under this pair yet, so the default is returned; once "False" is stored,
    // the same call returns that instead.
    EXPECT_EQ(readOrWriteDefault(d, QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA"), QStringLiteral("True")),
              QStringLiteral("True"));
    writeSetting(d, QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA"), QStringLiteral("False"));
    EXPECT_EQ(readOrWriteDefault(d, QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA"), QStringLiteral("True")),
              QStringLiteral("False"));
}

// A number kept in the store (a font size, a column kind, a margin) reads as a typed number does,
// whatever digits or pasted blanks it was stored with; a text that is no number reads as none.
TEST_F(SettingsDb, StoredNumbersReadAsTypedOnes)
{
    // whole is empty where the number has a fraction or does not fit an int: 7.94 has no whole
    // value, and 99999999999 is above 2147483647. A single comma counts as the decimal sign, but
    // "1,000.5" with both signs is no number.
    const struct {
        const char *stored;
        std::optional<double> number;
        std::optional<int> whole;
    } cases[] = {
        {"14", 14.0, 14},
        {"๑๔", 14.0, 14},
        {" 14 ", 14.0, 14},
        {"\u200b๑๔\u00a0", 14.0, 14},
        {"\ufeff2", 2.0, 2},
        {"14.0", 14.0, 14},
        {"7,94", 7.94, std::nullopt},
        {"๗.๙๔", 7.94, std::nullopt},
        {"-3", -3.0, -3},
        {"Nil", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"สิบสี่", std::nullopt, std::nullopt},
        {"1,000.5", std::nullopt, std::nullopt},
        {"99999999999", 99999999999.0, std::nullopt},
    };
    for (const auto &c : cases) {
        writeSetting(d, QStringLiteral("SetFrom_1_FS2567"), QStringLiteral("Label1"), QString::fromUtf8(c.stored));
        // The store keeps the blanks of a value, so the two number functions have to deal with
        // them.
        const QString stored = readSetting(d, QStringLiteral("SetFrom_1_FS2567"), QStringLiteral("Label1"));
        EXPECT_EQ(settingNumber(stored), c.number) << c.stored;
        EXPECT_EQ(settingWholeNumber(stored), c.whole) << c.stored;
    }
}
