#pragma once
// The graduates list (ปพ.3) of every level and the certificate issuance report of levels B and C
// in the class window: "กำหนดค่าการพิมพ์" opens the chosen template in the designer with the
// staged students, "พิมพ์" and the print button's drop-down show the preview.
// installPp3Commands() registers them as a class-window extension; main() calls it once.

#include <QDialog>

namespace printing::ui {

void installPp3Commands();

// "ปพ : 3 เรียนแบบ": four stacked buttons closing with 100, 200, 300, 400 (Pp3Sort).
class Pp3SortDialog : public QDialog {
public:
    explicit Pp3SortDialog(QWidget *parent = nullptr);
};

} // namespace printing::ui
