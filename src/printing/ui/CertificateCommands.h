#pragma once
// The certificate items of the class window: ปพ.7 at every level and ปพ.2 at levels B and C, in
// the settings menu (designer), the print menu and the print button's drop-down (preview).

#include "printing/CertificatePrint.h"

namespace classwin { class ClassWindow; }

namespace printing::ui {

// Prints (or, with design, opens the designer on) the form for the students selected in the
// view showing. Failures are told in a message box.
void printCertificate(classwin::ClassWindow &window, CertificateForm form, bool design);

void installCertificateCommands();

} // namespace printing::ui
