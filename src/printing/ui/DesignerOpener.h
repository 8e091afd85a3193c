#pragma once
// Connects the report designer to the print call: with it installed, the designer user group
// ("VuzeDE3") and the "แบบพิมพ์" design commands get report::ui::ReportDesigner on the report they
// would print, over the family's templates of the store (printing::FamilyDesignStore), so its
// "บันทึก" and "บันทึกเป็น" write to `Std_System_Form`. The designer runs modally: the call
// returns when it is closed. main() calls installReportDesigner() once.

namespace printing::ui {

void installReportDesigner();

} // namespace printing::ui
