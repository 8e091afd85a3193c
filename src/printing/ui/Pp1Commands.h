#pragma once
// The PP1 transcript commands of the class windows of the three levels: "พิมพ์" → "ปพ.1 : ป"
// ("ปพ.1 : บ", "ปพ.1 : พ") → "ต้นฉบับ"/"สำเนา" → front page, back page, both (also in the
// drop-down of the "พิมพ์" button), and "กำหนดค่าการพิมพ์" → the level's family (the
// print-settings dialog; on levels B and C with its four sample prints of the current student).
// installPp1Commands() registers them as a class-window extension; main() calls it once.
//
// The record window prints its one student with printPp1Student().

#include "printing/PrintContext.h"

#include <QString>

class QWidget;

namespace school { class Level; }
namespace report { class Report; }

namespace printing::ui {

void installPp1Commands();

// Prints the level's transcript of the students (STD_IDs of the cohort's Student table, in the
// order given): Pages "หน้าแรก", "หน้าหลัง" or anything else for both; Copys "ต้นฉบับ" or
// "สำเนา". The designer user group is offered the store's templates first (before anything is
// staged) and gets the designer. Errors are shown over `parent`. `templateXml` is the template to print and is
// replaced by a template the designer group loads; empty means the built-in one.
bool printPp1(const PrintContext &ctx, const school::Level &level, const QString &cohortYear, const QList<qint64> &studentIds,
              const QString &pages, const QString &copys, QWidget *parent, QByteArray *templateXml = nullptr);

// The record window's print command: the one student of that SCLINK, on any level.
// `templateXml` as with printPp1 (null: the level's built-in template).
bool printPp1Student(const PrintContext &ctx, const school::Level &level, const QString &cohortYear, const QString &sclink,
                     const QString &pages, const QString &copys, QWidget *parent, QByteArray *templateXml = nullptr);

} // namespace printing::ui
