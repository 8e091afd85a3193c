/*
 * Maps each caption control of a record window to a kind, and lets that kind decide where its text
 * and font are read and written. One table per level is built by levelTargets and looked up
 * through captionTarget; storedHeadings, storedCaptionFont and storeCaption all branch on the kind
 * found there. Zones made from the cohort, mostly with its year in them, keep the settings of
 * different cohorts apart. storeConfirmedCaption joins the settings write and the school record
 * write in one transaction, and also puts back the in-memory particulars, which a database
 * rollback does not touch.
 */
#include "record/CaptionStore.h"

#include "db/Database.h"
#include "record/RecordLevel.h"
#include "record/RecordWindowIds.h"
#include "school/AppContext.h"
#include "school/Level.h"
#include "school/SchoolRecord.h"
#include "school/Settings.h"

#include <QHash>

#include <cmath>

namespace record {

namespace ids = recordwindow;

namespace {

using Targets = QHash<QString, CaptionTarget>;

// The title goes through fromUtf8 because the literals are Thai; read as Latin-1 they would be
// garbled. Adding a name twice replaces the earlier entry, since the table holds one target per
// control.
void add(Targets &h, QLatin1String name, CaptionTarget::Kind kind, const char *title)
{
    h.insert(name, CaptionTarget{kind, QString::fromUtf8(title)});
}

// A level without such a title gives an empty name, which is skipped so that no target is stored
// under an empty key.
void addNamed(Targets &h, const QString &name, CaptionTarget::Kind kind)
{
    if (!name.isEmpty())
        h.insert(name, CaptionTarget{kind, QString()});
}

// The controls every level has, then each level's own.
Targets levelTargets(const RecordLevel &level)
{
    Targets h;
    add(h, ids::Affiliation, CaptionTarget::School, "สังกัด");
    add(h, ids::Subdistrict, CaptionTarget::School, "ตำบล/แขวง");
    add(h, ids::ServiceArea, CaptionTarget::School, "สำนักงานเขตพื้นที่การศึกษา");
    add(h, ids::DirectorName, CaptionTarget::Signature, "ชื่อผู้บริหาร");
    add(h, ids::RegistrarName, CaptionTarget::Signature, "ชื่อนายทะเบียน");
    add(h, ids::DirectorTitle, CaptionTarget::Signature, "ตำแหน่งผู้บริหาร");
    add(h, ids::RegistrarTitle, CaptionTarget::Signature, "ตำแหน่งนายทะเบียน");
    add(h, ids::SignatureDate, CaptionTarget::DateLine, "วันที่ผู้บริหารลงนาม");
    add(h, ids::RegistrarCaption, CaptionTarget::Free, "");
    add(h, ids::DirectorCaption, CaptionTarget::Free, "");
    if (level.isPrimary()) {
        // Six grades with two headings each give the twelve grid headings. They carry no title
        // here, so the dialog keeps its own.
        for (int g = 0; g < 6; ++g) {
            add(h, ids::BasicSubjectsHeadings[g], CaptionTarget::Heading, "");
            add(h, ids::AdditionalSubjectsHeadings[g], CaptionTarget::Heading, "");
        }
        add(h, ids::BackAreasTotalCaption, CaptionTarget::None, "");
    }
    // The back page's headings: the criteria and remarks headings open the title dialog, and so
    // do level A's weighting title and level B's national-test heading; level A's national-test
    // title and the weighting headings of levels B and C have none.
    const CaptionTarget::Kind primaryOnly = level.isPrimary() ? CaptionTarget::Title : CaptionTarget::None;
    const CaptionTarget::Kind secondaryOnly = level.isPrimary() ? CaptionTarget::None : CaptionTarget::Title;
    addNamed(h, level.weightingTitleName(), primaryOnly);
    addNamed(h, level.criteriaTitleName(), CaptionTarget::Title);
    addNamed(h, level.memoTitleName(), CaptionTarget::Title);
    addNamed(h, level.onetTitleName(), secondaryOnly);
    return h;
}

// The three tables are built together on the first call and live until the program ends, so
// callers may keep the returned reference and iterate over it. The order A, B, C must match what
// PerLevel expects, as lookup goes by the level alone.
const Targets &targets(const RecordLevel &level)
{
    static const school::PerLevel<Targets> byLevel{levelTargets(RecordLevel::A()), levelTargets(RecordLevel::B()),
                                                   levelTargets(RecordLevel::C())};
    return byLevel.of(level.level());
}

// The record's description of a level; level A's for none.
const RecordLevel &levelOf(const school::Level *level) { return level ? RecordLevel::of(*level) : RecordLevel::A(); }

const RecordLevel &levelOfCode(const QString &levelCode) { return levelOf(school::Level::byCode(levelCode)); }

// A bad stored size throws instead of falling back to 0, because 0 in StoredFont already means
// that no size is stored.
int wholeNumber(const QString &text)
{
    const std::optional<int> v = school::settingWholeNumber(text);
    if (!v)
        throw db::Error(QStringLiteral("ขนาดตัวอักษรที่เก็บไว้ไม่ถูกต้อง: '%1'").arg(text));
    return *v;
}

} // namespace

std::optional<CaptionTarget> captionTarget(const QString &control, const QString &levelCode)
{
    return captionTarget(control, levelOfCode(levelCode));
}

QStringList captionControls(const QString &levelCode) { return captionControls(levelOfCode(levelCode)); }

std::optional<CaptionTarget> captionTarget(const QString &control, const RecordLevel &level)
{
    const Targets &t = targets(level);
    const auto it = t.constFind(control);
    if (it == t.cend())
        return std::nullopt;
    return *it;
}

// The keys come from a hash, so their order is arbitrary and must not be relied on for display or
// tab order.
QStringList captionControls(const RecordLevel &level) { return targets(level).keys(); }

// Walks the level's table instead of the settings, so only controls of this cohort's level are
// looked up, with one read for each heading or title.
QHash<QString, QString> storedHeadings(db::Database &db, const curriculum::Cohort &cohort)
{
    QHash<QString, QString> out;
    const QString zone = cohort.zone(cohort.year);
    const Targets &t = targets(RecordLevel::of(cohort.level));
    for (auto it = t.cbegin(); it != t.cend(); ++it) {
        if (it->kind != CaptionTarget::Heading && it->kind != CaptionTarget::Title)
            continue;
        const QString v = school::readSetting(db, zone, it.key());
        // Nil marks a setting that is not stored; leaving it out lets the caller tell a missing
        // heading from a stored one.
        if (v != school::Nil)
            out.insert(it.key(), v);
    }
    return out;
}

// Only free captions, signatures and the date line have a starting font here. An unknown control
// or any other kind gives the empty family and size 0, without reading a setting.
StoredFont storedCaptionFont(db::Database &db, const curriculum::Cohort &cohort, const QString &control)
{
    StoredFont f;
    const auto t = captionTarget(control, RecordLevel::of(cohort.level));
    if (!t)
        return f;
    QString family, size;
    // Free captions use zones without the year, so one font serves the cohort in every year,
    // whereas the size of a signature or date line is kept per year.
    if (t->kind == CaptionTarget::Free) {
        family = school::readSetting(db, cohort.zone(QStringLiteral("FN")), control);
        size = school::readSetting(db, cohort.zone(QStringLiteral("FS")), control);
    } else if (t->kind == CaptionTarget::Signature || t->kind == CaptionTarget::DateLine) {
        family = school::readSetting(db, cohort.zone(QStringLiteral("A")), QStringLiteral("PageHeaderBand_FontName"));
        size = school::readSetting(db, cohort.zone(QStringLiteral("FS") + cohort.year), control);
    } else {
        return f;
    }
    if (family != school::Nil)
        f.family = family;
    if (size != school::Nil)
        f.size = wholeNumber(size);
    return f;
}

// A control unknown on the cohort's level is ignored before a transaction is opened. School and
// None reach the default branch and write no setting: the text of a school caption is kept by
// writeSchoolCaptions instead.
void storeCaption(db::Database &db, const curriculum::Cohort &cohort, const QString &control, const QString &text,
                  const QFont &font)
{
    const auto t = captionTarget(control, RecordLevel::of(cohort.level));
    if (!t)
        return;
    // Sizes are stored as whole numbers because wholeNumber refuses anything else when they are
    // read back. Halves round away from zero, so 10.5 points is kept as "11".
    const QString size = QString::number(std::lround(font.pointSizeF() > 0 ? font.pointSizeF() : font.pointSize()));
    const QString yearZone = cohort.zone(cohort.year);
    db::Transaction tx(db);
    switch (t->kind) {
    case CaptionTarget::Free:
        school::writeSetting(db, cohort.zone(QStringLiteral("FC")), control, text);
        school::writeSetting(db, cohort.zone(QStringLiteral("FN")), control, font.family());
        school::writeSetting(db, cohort.zone(QStringLiteral("FS")), control, size);
        break;
    case CaptionTarget::DateLine:
        // The date line has no place among the nine school captions, so its text is stored here
        // per year; it then falls through to share the signature's font and size writes.
        storeDateLine(db, cohort, text);
        [[fallthrough]];
    case CaptionTarget::Signature:
        school::writeSetting(db, cohort.zone(QStringLiteral("FN") + cohort.year), control, font.family());
        school::writeSetting(db, cohort.zone(QStringLiteral("FS") + cohort.year), control, size);
        break;
    case CaptionTarget::Heading:
    case CaptionTarget::Title:
        school::writeSetting(db, yearZone, control, text);
        break;
    default:
        break;
    }
    tx.commit();
}

std::optional<QString> storeConfirmedCaption(db::Database &db, school::AppContext &app,
                                             const curriculum::Cohort &cohort, const QString &control,
                                             const QString &text, const QFont &font, const QStringList &schoolCaptions)
{
    // The copy must be taken before either write, since it is what both failure paths restore.
    const school::SchoolRecord before = app.particulars();
    try {
        db::Transaction tx(db);
        storeCaption(db, cohort, control, text, font);
        // A refused school record also undoes the settings that storeCaption has just written. The
        // refusal is returned as nothing, while exceptions are passed on after the particulars are
        // restored.
        if (!writeSchoolCaptions(db, app, schoolCaptions)) {
            tx.rollback();
            app.particulars() = before;
            return std::nullopt;
        }
        tx.commit();
    } catch (...) {
        // Needed even though writeSchoolCaptions replaces the particulars only on success: a
        // commit that fails afterwards would otherwise leave the program showing values the
        // database does not hold.
        app.particulars() = before;
        throw;
    }
    // A caption of the school record as its line reads it (the record was loaded again).
    static const QLatin1String schoolLines[] = {ids::Affiliation,   ids::Subdistrict,   ids::District,
                                                ids::Province,      ids::ServiceArea,   ids::DirectorName,
                                                ids::RegistrarName, ids::DirectorTitle, ids::RegistrarTitle};
    // The array order must stay that of the captions given to writeSchoolCaptions, because the
    // index finds the line: Province is index 3, so its text is read from st[5].
    for (int i = 0; i < 9; ++i)
        if (control == schoolLines[i])
            return app.particulars().st[2 + i];
    return text;
}

void storeDateLine(db::Database &db, const curriculum::Cohort &cohort, const QString &text)
{
    school::writeSetting(db, cohort.zone(cohort.year), ids::SignatureDate, text);
}

// Builds the full set of lines the record loader takes, and replaces the program's particulars
// only after the loader succeeds. It opens no transaction of its own; a caller that needs one must
// provide it.
bool writeSchoolCaptions(db::Database &db, school::AppContext &app, const QStringList &captions)
{
    QStringList lines;
    for (int i = 0; i < 21; ++i)
        lines << QString();
    lines[1] = app.particulars().st[1];
    lines[11] = app.particulars().st[11];
    lines[12] = app.particulars().st[12];
    for (int i = 0; i < 10 && i < captions.size(); ++i)
        lines[2 + i] = captions[i];
    school::SchoolRecord r;
    if (!school::loadSchoolRecord(db, QStringLiteral("Write"), lines, r))
        return false;
    app.particulars() = r;
    return true;
}

} // namespace record
