/*
 * Runs the two writers of default settings against fresh in-memory databases and reads back what
 * they stored in Std_Startup_set. Both tests work through one helper, which calls the early writer
 * and then the cohort writer as a single opening. The first test opens each level twice for one
 * cohort and expects the second opening to leave the table as it was. The second changes or
 * deletes settings between openings, to show that a block is written again when its guard setting
 * is absent and is otherwise left alone.
 */
#include "classwin/CohortDefaults.h"

#include "db/Database.h"
#include "school/Level.h"
#include "school/Settings.h"
#include "school/TableEngine.h"

#include <gtest/gtest.h>

using namespace classwin;
using school::Level;

namespace {

// Each Store has its own in-memory database, so no setting passes from one case to the next. The
// startup tables are made first because both the writers and the reads below work on them.
struct Store {
    db::Database db{QStringLiteral(":memory:")};
    Store() { school::ensureStartupTables(db); }
    void open(const Level &level, int cohortYear)
    {
        writeEarlyDefaults(db, level);
        writeCohortDefaults(db, level, cohortYear);
    }
    QString read(const char *zone, const char *key) { return school::readSetting(db, QString::fromUtf8(zone), QString::fromUtf8(key)); }
    // Deletes the row itself, so the setting is absent afterwards and reads as Nil. That differs
    // from writing an empty text, which leaves a row behind.
    void remove(const char *zone, const char *key)
    {
        db.exec(QStringLiteral("DELETE FROM Std_Startup_set WHERE ZoneForm = ? AND BillMode = ?"),
                {QString::fromUtf8(zone), QString::fromUtf8(key)});
    }
    // The order by STD_ID makes two snapshots comparable row by row, so an added row shows as well
    // as a changed value.
    QList<QVariantList> all() { return db.rows(QStringLiteral("SELECT ZoneForm, BillMode, St FROM Std_Startup_set ORDER BY STD_ID")); }
};

} // namespace

TEST(CohortDefaults, FirstOpeningWritesEachLevelsBlocksOnce)
{
    struct {
        const Level *level;
        const char *zoneA, *zoneB, *cohortZone, *typeColum, *displayONet, *cohortONet;
    } const cases[] = {
        // Level B's cohort count comes with the level block, so the cohort guard finds it.
        {&Level::B(), "SetFrom_2_A", "SetFrom_2_B", "SetFrom_2_A2569", "1", "Nil", "4"},
        {&Level::C(), "SetFrom_3_A", "SetFrom_3_B", "SetFrom_3_A2569", "1", "Nil", "4"},
        {&Level::A(), "SetFrom_1_A", "SetFrom_1_B", "SetFrom_1_A2569", "2", "True", "4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level->code().toStdString());
        Store s;
        s.open(*c.level, 2569);
        EXPECT_EQ(s.read(c.zoneA, "CalGPA"), QStringLiteral("True"));
        EXPECT_EQ(s.read(c.zoneA, "CutAV"), QStringLiteral("1"));
        EXPECT_EQ(s.read(c.zoneA, "DisplayClass"), QStringLiteral("True"));
        EXPECT_EQ(s.read(c.zoneA, "PageHeaderBand_FontSizeTop1"), QStringLiteral("18"));
        EXPECT_EQ(s.read(c.zoneA, "Topmargin"), QStringLiteral("7.94"));
        EXPECT_EQ(s.read(c.zoneA, "TypeColum"), QString::fromUtf8(c.typeColum));
        EXPECT_EQ(s.read(c.zoneB, "PrintPA"), QStringLiteral("False"));
        EXPECT_EQ(s.read(c.zoneB, "DetailBand_Height"), QStringLiteral("16"));
        EXPECT_EQ(s.read(c.zoneB, "TypeColum"), QString::fromUtf8(c.typeColum));
        EXPECT_EQ(s.read(c.zoneB, "DisplayO-NET"), QString::fromUtf8(c.displayONet));
        EXPECT_EQ(s.read(c.cohortZone, "ONET_5_8"), QString::fromUtf8(c.cohortONet));
        // Of the three levels, level A alone gets this setting. For the others it stays absent and
        // reads as Nil.
        EXPECT_EQ(s.read(c.zoneA, "CalGPA16"), c.level == &Level::A() ? QStringLiteral("46") : school::Nil);

        const auto before = s.all();
        s.open(*c.level, 2569);
        EXPECT_EQ(s.all(), before) << "a second opening changes nothing";
    }
}

TEST(CohortDefaults, LaterOpeningsKeepWhatWasChanged)
{
    {   // Level B, a second cohort: only its own count and the display switch are written.
        Store s;
        s.open(Level::B(), 2569);
        // Three kinds of change are made before the next opening: a new value, an emptied value
        // and a deleted row.
        school::writeSetting(s.db, QStringLiteral("SetFrom_2_A"), QStringLiteral("Pen"), QStringLiteral("2"));
        school::writeSetting(s.db, QStringLiteral("SetFrom_2_A"), QStringLiteral("CalGPA"), QString());
        s.remove("SetFrom_2_A", "Topmargin");
        s.open(Level::B(), 2570);
        EXPECT_EQ(s.read("SetFrom_2_A", "Pen"), QStringLiteral("2"));
        EXPECT_EQ(s.read("SetFrom_2_A", "CalGPA"), QString()); // stored empty is not absent
        EXPECT_EQ(s.read("SetFrom_2_A", "Topmargin"), school::Nil); // its guard still exists
        // This switch is absent after a first opening of level B, because the count of 2569 is
        // already there. The count of 2570 is not, so this opening writes both.
        EXPECT_EQ(s.read("SetFrom_2_B", "DisplayO-NET"), QStringLiteral("True"));
        EXPECT_EQ(s.read("SetFrom_2_A2570", "ONET_5_8"), QStringLiteral("4"));
    }
    {   // Level C writes no count for a later cohort.
        Store s;
        s.open(Level::C(), 2569);
        s.open(Level::C(), 2570);
        EXPECT_EQ(s.read("SetFrom_3_A2570", "ONET_5_8"), school::Nil);
        EXPECT_EQ(s.read("SetFrom_3_B", "DisplayO-NET"), school::Nil);
    }
    {   // Level A: a deleted guard rewrites its whole block.
        Store s;
        s.open(Level::A(), 2569);
        // With the guard gone the block is written again in full, so the False stored next goes
        // back to True.
        s.remove("SetFrom_1_A", "CalGPA16");
        school::writeSetting(s.db, QStringLiteral("SetFrom_1_A"), QStringLiteral("CalGPA"), QStringLiteral("False"));
        s.open(Level::A(), 2569);
        EXPECT_EQ(s.read("SetFrom_1_A", "CalGPA16"), QStringLiteral("46"));
        EXPECT_EQ(s.read("SetFrom_1_A", "CalGPA"), QStringLiteral("True"));
    }
}
