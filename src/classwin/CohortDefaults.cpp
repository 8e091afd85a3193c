#include "classwin/CohortDefaults.h"

#include "classwin/ClassLevel.h"
#include "db/Database.h"
#include "school/Level.h"
#include "school/Settings.h"

#include <utility>
#include <vector>

namespace classwin {

namespace {

using Entries = std::vector<std::pair<const char *, const char *>>;

const QString True = QStringLiteral("True");

bool absent(db::Database &db, const QString &zone, const QString &key)
{
    return school::readSetting(db, zone, key).compare(school::Nil, Qt::CaseInsensitive) == 0;
}

void writeAll(db::Database &db, const QString &zone, const Entries &entries)
{
    for (const auto &[key, value] : entries)
        school::writeSetting(db, zone, QString::fromUtf8(key), QString::fromUtf8(value));
}

// The PP1 page layout keys shared by the front and back pages, without `TypeColum`.
const Entries &bodyLayout()
{
    static const Entries e{{"PageHeaderBand_FontName", "TH SarabunPSK"},
                           {"PageHeaderBand_FontSize", "13"},
                           {"DetailBand_FontName", "TH SarabunPSK"},
                           {"DetailBand_FontSize", "11"},
                           {"DetailBand_Height", "16"},
                           {"Topmargin", "7.94"},
                           {"Bottommargin", "7.94"},
                           {"Pen", "1"}};
    return e;
}

Entries frontLayout(const char *typeColum)
{
    Entries e{{"PageHeaderBand_FontNameTop1", "TH SarabunPSK"},
              {"PageHeaderBand_FontSizeTop1", "18"},
              {"PageHeaderBand_FontNameTop2", "TH SarabunPSK"},
              {"PageHeaderBand_FontSizeTop2", "15"}};
    e.insert(e.end(), bodyLayout().begin(), bodyLayout().end());
    e.emplace_back("TypeColum", typeColum);
    return e;
}

Entries backLayout(const char *typeColum)
{
    Entries e{{"PrintPA", "False"}, {"DisplayClass", "True"}};
    e.insert(e.end(), bodyLayout().begin(), bodyLayout().end());
    e.emplace_back("TypeColum", typeColum);
    return e;
}

const QString CalGPA = QStringLiteral("CalGPA");
const QString CutAV = QStringLiteral("CutAV");
const QString ONet = QStringLiteral("ONET_5_8");

} // namespace

void writeEarlyDefaults(db::Database &db, const school::Level &level)
{
    if (!ClassLevel::of(level).writesGradeSwitchEarly)
        return;
    const QString zoneA = level.settingsZone(QStringLiteral("A"));
    if (school::readSetting(db, zoneA, CalGPA) == school::Nil)
        school::writeSetting(db, zoneA, CalGPA, True);
}

void writeCohortDefaults(db::Database &db, const school::Level &level, int cohortYear)
{
    const QString zoneA = level.settingsZone(QStringLiteral("A"));
    const QString zoneB = level.settingsZone(QStringLiteral("B"));
    const QString zoneCohort = zoneA + school::yearText(cohortYear);
    const QString four = QStringLiteral("4");
    // A block is written whole or not at all: a guard stored without the rest of its block would
    // keep the missing keys from ever being written.
    db::Transaction transaction(db);

    // Level A's transcript has two years a column and the choice of the grades its average
    // counts; the secondary levels' a year a column.
    if (level.isPrimary()) {
        if (absent(db, zoneA, QStringLiteral("CalGPA16")))
            writeAll(db, zoneA, {{"CalGPA16", "46"}, {"CalGPA", "True"}, {"DisplayClass", "True"}});
        if (absent(db, zoneA, CutAV)) {
            Entries e{{"CutAV", "1"}};
            const Entries layout = frontLayout("2");
            e.insert(e.end(), layout.begin(), layout.end());
            writeAll(db, zoneA, e);
        }
        if (absent(db, zoneB, QStringLiteral("PrintPA")))
            writeAll(db, zoneB, backLayout("2"));
    } else if (absent(db, zoneA, CutAV)) {
        school::writeSetting(db, zoneA, CutAV, QStringLiteral("1"));
        school::writeSetting(db, zoneCohort, ONet, four);
        Entries e{{"CalGPA", "True"}, {"DisplayClass", "True"}};
        const Entries layout = frontLayout("1");
        e.insert(e.end(), layout.begin(), layout.end());
        writeAll(db, zoneA, e);
        writeAll(db, zoneB, backLayout("1"));
    }

    // The cohort's national-test count; level C has none of its own.
    if (ClassLevel::of(level).defaultsNationalTest && absent(db, zoneCohort, ONet)) {
        school::writeSetting(db, zoneB, QStringLiteral("DisplayO-NET"), True);
        school::writeSetting(db, zoneCohort, ONet, four);
    }
    transaction.commit();
}

} // namespace classwin
