#include "record/CaptionStore.h"

#include "db/Database.h"
#include "record/RecordWindowIds.h"
#include "school/AppContext.h"
#include "school/SchoolRecord.h"
#include "school/Settings.h"

#include <QHash>

#include <cmath>

namespace record {

namespace ids = recordwindow;

namespace {

const QHash<QString, CaptionTarget> &targets()
{
    static const QHash<QString, CaptionTarget> t = [] {
        QHash<QString, CaptionTarget> h;
        auto add = [&h](QLatin1String name, CaptionTarget::Kind kind, const char *title) {
            h.insert(name, CaptionTarget{kind, QString::fromUtf8(title)});
        };
        add(ids::Affiliation, CaptionTarget::School, "สังกัด");
        add(ids::Subdistrict, CaptionTarget::School, "ตำบล/แขวง");
        add(ids::ServiceArea, CaptionTarget::School, "สำนักงานเขตพื้นที่การศึกษา");
        add(ids::DirectorName, CaptionTarget::Signature, "ชื่อผู้บริหาร");
        add(ids::RegistrarName, CaptionTarget::Signature, "ชื่อนายทะเบียน");
        add(ids::DirectorTitle, CaptionTarget::Signature, "ตำแหน่งผู้บริหาร");
        add(ids::RegistrarTitle, CaptionTarget::Signature, "ตำแหน่งนายทะเบียน");
        add(ids::SignatureDate, CaptionTarget::DateLine, "วันที่ผู้บริหารลงนาม");
        add(ids::RegistrarCaption, CaptionTarget::Free, "");
        add(ids::DirectorCaption, CaptionTarget::Free, "");
        for (int g = 0; g < 6; ++g) {
            add(ids::BasicSubjectsHeadings[g], CaptionTarget::Heading, "");
            add(ids::AdditionalSubjectsHeadings[g], CaptionTarget::Heading, "");
        }
        add(ids::WeightingTitle, CaptionTarget::Title, "");
        add(ids::CriteriaTitle, CaptionTarget::Title, "");
        add(ids::OnetTitle, CaptionTarget::None, "");
        add(ids::BackAreasTotalCaption, CaptionTarget::None, "");
        return h;
    }();
    return t;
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

std::optional<CaptionTarget> captionTarget(const QString &control)
{
    const auto it = targets().constFind(control);
    if (it == targets().cend())
        return std::nullopt;
    return *it;
}

QStringList captionControls()
{
    return targets().keys();
}

StoredFont storedCaptionFont(db::Database &db, const curriculum::Cohort &cohort, const QString &control)
{
    StoredFont f;
    const auto t = captionTarget(control);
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
    const auto t = captionTarget(control);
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
        school::writeSetting(db, yearZone, control, text);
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

bool writeSchoolCaptions(db::Database &db, school::AppContext &app, const QStringList &nineCaptions)
{
    QStringList lines;
    for (int i = 0; i < 21; ++i)
        lines << QString();
    for (int i = 0; i < 9 && i < nineCaptions.size(); ++i)
        lines[2 + i] = nineCaptions[i];
    lines[1] = app.particulars().st[1];
    lines[11] = app.particulars().st[11];
    lines[12] = app.particulars().st[12];
    school::SchoolRecord r;
    if (!school::loadSchoolRecord(db, QStringLiteral("Write"), lines, r))
        return false;
    app.particulars() = r;
    return true;
}

} // namespace record
