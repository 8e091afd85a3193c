#pragma once
// The level-C class window's GPAX report: "แฟ้ม" > "พิมพ์" > "แบบรายงานคะแนนเรียนเฉลี่ย 5 ภาคเรียน
// GPAX" (the preview) and "แฟ้ม" > "กำหนดค่าการพิมพ์" > the same (the designer); ids::gpax.
// installGpaxCommands() registers them as a class-window extension; main() calls it once.

#include "printing/PrintContext.h"

class QWidget;

namespace core { class Prompter; }
namespace curriculum { struct Cohort; }

namespace printing::ui {

void installGpaxCommands();

// The command: chooses the template of the family, stages the cohort's enrolled students and
// shows the preview (design: the designer). "ไม่พบข้อมูลที่ต้องการ" when nobody is staged.
bool printGpax(const PrintContext &ctx, const curriculum::Cohort &cohort, bool design, core::Prompter &prompter, QWidget *parent);

} // namespace printing::ui
