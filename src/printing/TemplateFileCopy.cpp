/*
 * Answers which template files a reset item copies, performs that copy and words its result.
 * templateFileCopy looks an item up in a fixed table per level, and its result feeds both
 * resetQuestion and copyTemplateFiles. The copy sorts each file name into copied, missing or
 * failed, and templateCopyMessage turns those three lists into one text. Nothing here asks the
 * user, so the caller must put the question before it starts the copy.
 */
#include "printing/TemplateFileCopy.h"

#include "core/CheckedFile.h"
#include "core/FileLookup.h"
#include "school/Level.h"

#include <QDir>

namespace printing {

std::optional<TemplateFileCopy> templateFileCopy(const school::Level &level, const QString &item)
{
    // Only the upper-secondary class window has items that copy files; the same items of the
    // other levels copy nothing.
    static const school::PerLevel<QList<std::pair<QString, TemplateFileCopy>>> copies{
        {},
        {},
        {{QStringLiteral("N220"),
          {QStringLiteral("ปพ.2 : พ"),
           QStringLiteral("Form/PP2/Std_3/"),
           {QStringLiteral("ใบประกาศนียบัตร หลักสูตรแกนกลางการศึกษาขั้นพื้นฐาน.fr3"),
            QStringLiteral("ใบประกาศนียบัตร หลักสูตรการศึกษาขั้นพื้นฐาน.fr3")}}},
         {QStringLiteral("N711"),
          {QStringLiteral("ปพ.7 : พ"),
           QStringLiteral("Form/PP7/Std_3/"),
           {QStringLiteral("ใบรับรองนักเรียน ครุฑกลาง.fr3"), QStringLiteral("ใบรับรองนักเรียน ครุฑกลาง ตัวเลขไทย.fr3"),
            QStringLiteral("ใบรับรองนักเรียน ผลการเรียนมัธยมศึกษาตอนปลาย.fr3")}}},
         {QStringLiteral("N140"),
          {QStringLiteral("รายงานผลการเรียน"), QStringLiteral("Form/"), {QStringLiteral("รายงานผลการเรียน_M46.fr3")}}}}};
    // Item names match exactly, letter case included. An unknown item and a level with an empty
    // list both end in nullopt.
    for (const auto &[name, copy] : copies.of(level))
        if (name == item)
            return copy;
    return std::nullopt;
}

QString resetQuestion(const QString &caption)
{
    return QStringLiteral("ต้องการ Reset แบบพิมพ์ ") + caption;
}

TemplateCopyOutcome copyTemplateFiles(const QString &appPath, const TemplateFileCopy &copy)
{
    TemplateCopyOutcome out;
    // The parts are joined as plain text, so appPath must end with "/" just as target does.
    const QString folder = appPath + copy.target;
    for (const QString &file : copy.files) {
        // A lookup without a result only marks this file as missing; the remaining files are still
        // tried.
        const QString source = core::findPathNoCase(appPath, QStringLiteral("Report/") + file);
        if (source.isEmpty()) {
            out.missing << file;
            continue;
        }
        // A folder that could not be made is told by the copy's own failure.
        QDir().mkpath(folder);
        // An empty reason means the copy succeeded, so each file lands in exactly one of the three
        // lists.
        if (const QString reason = core::copyFileWhole(source, folder + file); !reason.isEmpty())
            out.failed << file + QStringLiteral(": ") + reason;
        else
            out.copied << file;
    }
    return out;
}

QString templateCopyMessage(const TemplateFileCopy &copy, const TemplateCopyOutcome &outcome)
{
    // The folder is filled in by arg() before the file names are appended, so a "%1" inside a file
    // name stays as it is.
    QString text = outcome.copied.isEmpty()
                       ? QStringLiteral("ไม่ได้คัดลอกแบบพิมพ์ใด")
                       : QStringLiteral("คัดลอกแบบพิมพ์ไปที่ %1 แล้ว\n").arg(QDir::toNativeSeparators(copy.target)) + outcome.copied.join(u'\n');
    if (!outcome.missing.isEmpty())
        text += QStringLiteral("\n\nไม่พบแฟ้มในโฟลเดอร์ Report\n") + outcome.missing.join(u'\n');
    if (!outcome.failed.isEmpty())
        text += QStringLiteral("\n\nบันทึกแฟ้มไม่ได้\n") + outcome.failed.join(u'\n');
    return text;
}

} // namespace printing
