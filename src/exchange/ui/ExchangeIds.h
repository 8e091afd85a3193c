#pragma once
// The object names of the items the exchange commands put on the class window and of the
// controls of the import dialogs, one section per window. They are the names these items and
// controls have always had: tests and other commands find them by them. The export and O-NET
// items of the class come with their lists (ClassExportMenu, onetImportItems).

#include "school/Level.h"

#include <QString>

namespace exchange::ui::ids {

// ---- the items on the class window (ExchangeCommands)
// In นำเข้า / ส่งออกข้อมูล.
inline const QString ImportMenu = QStringLiteral("ImportData1"); // นำเข้าข้อมูล
inline const QString ExportMenu = QStringLiteral("ExportData1"); // ส่งออกข้อมูล
inline const QString MisImportMenu = QStringLiteral("Schoolmis1"); // School MIS (Quellan), levels A and B
inline const QString GpaxExport = QStringLiteral("GPAX1");        // level C, hidden

// The import items by level (A, B, C) with their captions; level C has no School MIS items.
struct ImportItems {
    const char *scores, *scoresCaption;
    const char *particulars, *particularsCaption;
    const char *misScores;      // School MIS → นำเข้าผลการเรียน
    const char *misParticulars; // School MIS → นำเข้าข้อมูลรายละเอียด (no command)
};
inline const school::PerLevel<ImportItems> ImportItemsByLevel{
    {"CSV1", "นำเข้าผลการเรียนจากแฟ้ม CSV", "csv2", "นำเข้ารายละเอียดของนักเรียน จากแฟ้ม CSV", "N138", "N137"},
    {"XlsDbf1", "นำเข้าผลการเรียนจากแฟ้ม  (*.Xls)", "DbaseIIIDbf1", "นำเข้ารายละเอียดของนักเรียน จากแฟ้ม (*.Xls)", "N141",
     "N140"},
    {"XlsDbf1", "นำเข้าผลการเรียนจากแฟ้ม  (*.Xls.*.Dbf)", "DbaseIIIDbf1", "นำเข้ารายละเอียดของนักเรียน จากแฟ้ม (*.Xls.*.Dbf)",
     nullptr, nullptr},
};

// In เครื่องมือ.
inline const QString MisToolsMenu = QStringLiteral("SchoolMisTools1"); // School MIS (Quellan), levels A and B
inline const QString MisWriteBackA = QStringLiteral("Quellan2");       //   grades into the MIS files, level A
inline const QString MisWriteBack = QStringLiteral("Quellan1");        //   level B
inline const QString RegisMenuA = QStringLiteral("RegisExport1");      // Regis Exports, level A
inline const QString RegisMenu = QStringLiteral("RegisExports1");      //   levels B and C
inline const QString RegisFamily = QStringLiteral("ImportFamily1");
inline const QString RegisSubjectsAndGrades = QStringLiteral("ImportSubject1");
// บันทึก ปพ.3 ลงแฟ้ม BookPPxxxx.xlsx, by level.
inline const school::PerLevel<const char *> Pp3OnlineByLevel{"N3BookPPxxxxXlsx1", "N3Excel1", "N128"};
// นำเข้าผลการสอบ O-NET แฟ้ม Excel จาก สทศ. and its submenu of the older years.
inline const QString ONetMenu = QStringLiteral("ONETExcel1");
inline const QString ONetOlderMenu = QStringLiteral("ONET2554");

// ---- the target chooser of the column-mapping imports
namespace chooser {
inline const QString Dialog = QStringLiteral("SetFieldToFieldNew");
inline const QString Heading = QStringLiteral("Label2");
inline const QString Targets = QStringLiteral("ComboBox1");
inline const QString Ok = QStringLiteral("OKBtn");
inline const QString Cancel = QStringLiteral("CancelBtn");
} // namespace chooser

// ---- the column-mapping dialog
namespace mapping {
inline const QString DialogA = QStringLiteral("ImportDataOTH"); // level A
inline const QString Dialog = QStringLiteral("ImportDataOTHB"); // levels B and C
inline const QString Table = QStringLiteral("StringGrid1");
inline const QString BottomPanel = QStringLiteral("Panel1");
inline const QString Options = QStringLiteral("Panel2");
inline const QString IntoLabel = QStringLiteral("Label1");
// The score options, numbered from 1 in their order; the grade option is GradeOption on every level.
inline QString option(int number) { return QStringLiteral("RadioButton%1").arg(number); }
inline const QString GradeOption = QStringLiteral("RadioButton6");
inline const QString FullMarksLabel = QStringLiteral("Label2");
inline const QString FullMarks = QStringLiteral("CurrencyEdit1");
inline const QString Status = QStringLiteral("Label3");
inline const QString Instruction = QStringLiteral("LabelHowTo");
inline const QString Ok = QStringLiteral("BitBtn1");
inline const QString Cancel = QStringLiteral("BitBtn2");
} // namespace mapping

} // namespace exchange::ui::ids
