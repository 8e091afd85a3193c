/*
 * Ties a remark's title to its field, steps the editor's zoom, and puts prepared text into a
 * student's remark. For the last, newRemark tries remarkTemplateFile first and reads the default
 * record only when that gives nothing. Nothing is kept between calls; the caller's datasets hold
 * all state.
 */
#include "record/RichRemark.h"

#include "core/FileLookup.h"
#include "db/Dataset.h"
#include "formats/Rtf.h"

#include <algorithm>

namespace record {

QString remarkField(const QString &title)
{
    if (title == StudyTitle)
        return QStringLiteral("STUDY");
    if (title == MemoTitle)
        return QStringLiteral("MEMO");
    return {};
}

QString remarkTitle(const QString &field)
{
    if (field.compare(QLatin1String("STUDY"), Qt::CaseInsensitive) == 0)
        return StudyTitle;
    if (field.compare(QLatin1String("MEMO"), Qt::CaseInsensitive) == 0)
        return MemoTitle;
    return {};
}

int nextZoom(const QString &text, int step)
{
    bool ok = false;
    int v = text.trimmed().toInt(&ok);
    if (!ok)
        v = 100;
    // The sum is clamped, not the step: 990 with +20 gives 1000. Text such as "150%" is no
    // integer, so +20 gives 120.
    return std::clamp(v + step, 40, 1000);
}

std::optional<QString> remarkTemplateFile(const QString &appPath, const QString &field, const QString &letter)
{
    const QString path = core::findPathNoCase(appPath, QStringLiteral("Report/%1%2.Rtf").arg(field.toUpper(), letter));
    if (path.isEmpty())
        return std::nullopt;
    return formats::loadRtfText(path);
}

QVariant newRemark(db::Dataset &student, const QString &field, const QString &appPath, const QString &letter,
                   db::Dataset *defaults)
{
    QVariant value;
    if (const auto file = remarkTemplateFile(appPath, field, letter)) {
        value = *file;
    } else {
        // With no default row to read, the student's value comes back unchanged and edit mode is
        // not entered.
        if (!defaults || !defaults->isOpen() || defaults->row() < 0)
            return student.value(field);
        value = defaults->value(field);
    }
    if (!student.isEditing())
        student.edit();
    student.setValue(field, value);
    return value;
}

} // namespace record
