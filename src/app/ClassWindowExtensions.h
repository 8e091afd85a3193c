#pragma once
// The commands every subsystem puts on the class window, registered once at start-up: the
// program does it in main(), and the class window benchmark does the same so that it opens the
// window the program opens.

#include "curriculum/ui/CurriculumCommands.h"
#include "exchange/ui/ExchangeCommands.h"
#include "printing/ui/CertificateCommands.h"
#include "printing/ui/GpaxCommands.h"
#include "printing/ui/OtherReportCommands.h"
#include "printing/ui/Pp1Commands.h"
#include "printing/ui/Pp3Commands.h"
#include "printing/ui/Pp6Commands.h"
#include "record/ui/RecordWindow.h"

namespace app {

inline void installClassWindowExtensions()
{
    curriculum::ui::installCurriculumCommands();
    record::installRecordWindow();
    printing::ui::installPp1Commands();
    printing::ui::installPp3Commands();
    printing::ui::installPp6Commands();
    printing::ui::installOtherReportCommands();
    printing::ui::installCertificateCommands();
    printing::ui::installGpaxCommands();
    exchange::ui::installExchangeCommands();
}

} // namespace app
