// The summaries of a student list's import: what the move did with each line that shares its
// student number with another, the dates that could not be read, and each class's counts.
#include "exchange/classio/StudentLists.h"

#include "school/Level.h"

namespace exchange {

namespace {

// What the move did with a line of the list (`fate` null: the line was not moved), in the words
// of the summary; `sheetRowOf` turns a staged row's number into its sheet row.
template<typename SheetRowOf> QString fateText(const RowFate *fate, const QString &classCell, SheetRowOf sheetRowOf)
{
    if (!fate) {
        const school::ClassInfo *info = school::classInfo(classCell.section(u'/', 0, 0));
        return info ? QStringLiteral("ไม่ได้นำเข้า (ไม่ได้เลือกชั้น %1)").arg(info->text)
                    : QStringLiteral("ไม่ได้นำเข้า (ชั้นเรียนไม่ถูกต้อง)");
    }
    switch (fate->kind) {
    case RowFate::Added:
        return QStringLiteral("เพิ่มเป็นนักเรียนใหม่");
    case RowFate::Updated:
        return QStringLiteral("ปรับปรุงข้อมูลนักเรียนที่มีอยู่แล้ว");
    case RowFate::Overwrote:
        return QStringLiteral("เขียนทับข้อมูลที่แถว %1 เขียนไว้ (นักเรียนคนเดียวกัน)").arg(sheetRowOf(fate->earlier));
    case RowFate::Kept:
        return QStringLiteral("ไม่เปลี่ยน (มีข้อมูลในเครื่องอยู่แล้ว)");
    case RowFate::Shared:
        return QStringLiteral("ไม่ได้นำเข้า (เลขประจำตัวตรงกับนักเรียนในเครื่องมากกว่าหนึ่งคน)");
    case RowFate::Skipped:
        break;
    }
    return QStringLiteral("ไม่ได้นำเข้า (ไม่มีเลขประจำตัว)");
}

} // namespace

QStringList StagingResult::notes(const QHash<int, RowFate> &fates) const
{
    QStringList paragraphs;
    if (!duplicates.isEmpty()) {
        const auto sheetRowOf = [this](int staged) { return staged + firstSheetRow - 1; };
        QStringList lines{QStringLiteral("เลขประจำตัวซ้ำกันในแฟ้ม %1 เลข สิ่งที่ทำกับแต่ละแถว:").arg(duplicates.size())};
        for (const auto &[number, rows] : duplicates)
            for (int r : rows) {
                const auto fate = fates.constFind(r - firstSheetRow + 1);
                const QString cls = duplicateClasses.value(r);
                // In one pass: a number or class from the file may hold "%1" itself.
                lines << QStringLiteral("  เลข %1 แถว %2 (%3): %4")
                             .arg(number, QString::number(r), cls,
                                  fateText(fate == fates.cend() ? nullptr : &*fate, cls, sheetRowOf));
            }
        paragraphs << lines.join(u'\n');
    }
    if (!noClass.isEmpty())
        paragraphs << QStringLiteral("ชั้นเรียนที่ไม่รู้จัก %1 แถว ไม่ได้นำเข้า (ชั้นต้องเป็น อ.1-อ.3, ป.1-ป.6 หรือ ม.1-ม.6):\n")
                          .arg(noClass.size()) +
                noClass.join(u'\n');
    if (!refusedNumbers.isEmpty())
        paragraphs << QStringLiteral("เลขประจำตัวที่อ่านไม่ได้ %1 แถว ไม่ได้นำเข้า:\n").arg(refusedNumbers.size()) +
                refusedNumbers.join(u'\n');
    if (!refusedValues.isEmpty())
        paragraphs << QStringLiteral("ข้อมูลที่ไม่ถูกต้อง %1 ช่อง ไม่ได้นำเข้า (ข้อมูลเดิมในเครื่องคงไว้):\n").arg(refusedValues.size()) +
                refusedValues.join(u'\n');
    if (!unreadableDates.isEmpty())
        paragraphs
            << QStringLiteral("วันที่ที่อ่านไม่ได้ %1 ช่อง ไม่ได้นำเข้า (วันที่เดิมในเครื่องคงไว้):\n").arg(unreadableDates.size()) +
                unreadableDates.join(u'\n');
    return paragraphs;
}

QString MoveOutcome::summary(const QString &classText) const
{
    QString line = QStringLiteral("ชั้น %1: เพิ่ม %2 คน ปรับปรุง %3 คน ไม่เปลี่ยน %4 คน ไม่มีเลขประจำตัว %5 แถว")
                       .arg(classText)
                       .arg(added)
                       .arg(updated)
                       .arg(kept)
                       .arg(skipped);
    if (!shared.isEmpty())
        line += QStringLiteral(" ไม่ได้นำเข้า เลขประจำตัวตรงกับนักเรียนในเครื่องมากกว่าหนึ่งคน %1 แถว (%2)")
                    .arg(shared.size())
                    .arg(shared.join(QStringLiteral(", ")));
    if (!repeated.isEmpty())
        line += QStringLiteral(" เลขประจำตัวซ้ำ %1 แถว (%2)").arg(repeated.size()).arg(repeated.join(QStringLiteral(", ")));
    return line;
}

} // namespace exchange
