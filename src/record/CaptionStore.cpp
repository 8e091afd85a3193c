#include "record/CaptionStore.h"

#include "db/Database.h"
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

void add(Targets &h, QLatin1String name, CaptionTarget::Kind kind, const char *title)
{
    h.insert(name, CaptionTarget{kind, QString::fromUtf8(title)});
}

// The controls every level has, then each level's own.
Targets levelTargets(int level)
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
    switch (level) {
    case 1:
        for (int g = 0; g < 6; ++g) {
            add(h, ids::BasicSubjectsHeadings[g], CaptionTarget::Heading, "");
            add(h, ids::AdditionalSubjectsHeadings[g], CaptionTarget::Heading, "");
        }
        add(h, ids::WeightingTitle, CaptionTarget::Title, "");
        add(h, ids::CriteriaTitle, CaptionTarget::Title, "");
        add(h, ids::OnetTitle, CaptionTarget::None, "");
        add(h, ids::BackAreasTotalCaption, CaptionTarget::None, "");
        break;
    case 2:
        add(h, ids::TermOnetTitle, CaptionTarget::Title, "");
        add(h, ids::TermCriteriaTitle, CaptionTarget::Title, "");
        add(h, ids::TermMemoTitle, CaptionTarget::Title, "");
        add(h, ids::WeightingTitleB, CaptionTarget::None, "");
        break;
    default:
        add(h, ids::WeightingTitleC, CaptionTarget::None, "");
        break;
    }
    return h;
}

const Targets &targets(const QString &levelCode)
{
    static const Targets byLevel[3] = {levelTargets(1), levelTargets(2), levelTargets(3)};
    const int i = levelCode == school::Level::C().code() ? 2 : levelCode == school::Level::B().code() ? 1 : 0;
    return byLevel[i];
}

int wholeNumber(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("ขนาดตัวอักษรที่เก็บไว้ไม่ถูกต้อง: '%1'").arg(text));
    return v;
}

} // namespace

std::optional<CaptionTarget> captionTarget(const QString &control, const QString &levelCode)
{
    const Targets &t = targets(levelCode);
    const auto it = t.constFind(control);
    if (it == t.cend())
        return std::nullopt;
    return *it;
}

QStringList captionControls(const QString &levelCode)
{
    return targets(levelCode).keys();
}

QHash<QString, QString> storedHeadings(db::Database &db, const curriculum::Cohort &cohort)
{
    QHash<QString, QString> out;
    const QString zone = cohort.zone(cohort.year);
    const Targets &t = targets(cohort.level);
    for (auto it = t.cbegin(); it != t.cend(); ++it) {
        if (it->kind != CaptionTarget::Heading && it->kind != CaptionTarget::Title)
            continue;
        const QString v = school::readSetting(db, zone, it.key());
        if (v != school::Nil)
            out.insert(it.key(), v);
    }
    return out;
}

StoredFont storedCaptionFont(db::Database &db, const curriculum::Cohort &cohort, const QString &control)
{
    StoredFont f;
    const auto t = captionTarget(control, cohort.level);
    if (!t)
        return f;
    QString family, size;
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

void storeCaption(db::Database &db, const curriculum::Cohort &cohort, const QString &control, const QString &text,
                  const QFont &font)
{
    const auto t = captionTarget(control, cohort.level);
    if (!t)
        return;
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

void storeDateLine(db::Database &db, const curriculum::Cohort &cohort, const QString &text)
{
    school::writeSetting(db, cohort.zone(cohort.year), ids::SignatureDate, text);
}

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
